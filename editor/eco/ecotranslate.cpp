/*
 * Chooses the translator for a named layout tool and carries out the board tool's back-annotation.
 * ecoTranslatorHandle builds the translator; its translate then works on the design and change
 * file held by the base class. The board tool's run reads the records, asks the installed preview
 * what to do, applies or discards them, and finally updates the design's change record. That
 * record supplies the time the next read starts from, so paths that return early leave it alone.
 */
#include "editor/eco/ecotranslate.h"

#include "editor/document/schematic.h"
#include "editor/eco/ecomessages.h"
#include "editor/eco/ecoreaders.h"
#include "editor/eco/ecosynth.h"
#include "platform/base/nocase.h"

namespace {

// Shared by all translators and never deleted here; an installed preview must stay alive until
// another, or null, replaces it.
ecoPreview* g_preview = nullptr;

constexpr const char* boardTool = "LARKSPAN";

}  // namespace

ecoPreview* setEcoPreview(ecoPreview* preview) {
    ecoPreview* before = g_preview;
    g_preview = preview;
    return before;
}

// A null tool name is stored as an empty string, since a std::string must not be built from a null
// pointer.
namedEcoTranslator::namedEcoTranslator(schematic* target, zfile* changes, const char* tool)
    : design(target), file(changes), toolName(tool ? tool : "") {}

namedEcoTranslator::~namedEcoTranslator() = default;

// Operations handed over win. Otherwise one object is built at first use and kept, which
// dereferences design, so a translator without a design needs operations set beforehand.
ecoDesign& namedEcoTranslator::operations() {
    if (operations_) return *operations_;
    if (!own_) own_ = std::make_unique<schematicEcoDesign>(*design);
    return *own_;
}

void namedEcoTranslator::report(unsigned number, const std::string& text) {
    if (ecoReporter* r = currentEcoReporter()) r->report(number, text);
}

unsupportedEcoTranslator::unsupportedEcoTranslator(schematic* target, zfile* changes, const char* tool, const char* why)
    : namedEcoTranslator(target, changes, tool), why_(why) {}

int unsupportedEcoTranslator::translate(int*) {
    report(ecomsg::undefinedFormat, why_);
    return ecomsg::undefinedFormat;
}

LarkspanEcoTranslator::LarkspanEcoTranslator(schematic* target, zfile* changes, const char* tool,
                                             std::unique_ptr<trowECOReader> reader)
    : namedEcoTranslator(target, changes, tool), reader_(std::move(reader)) {}

// Steps must keep their order: read, prepare, preview, apply or discard, report, change record.
// reader_ is released on every way out.
int LarkspanEcoTranslator::translate(int* status) {
    if (status) *status = 0;
    changeRecord* record = design ? design->changes.find('b', boardTool) : nullptr;
    if (!reader_) {
        // Only when no reader was handed over. Without an earlier record the start time is 0.
        reader_ = std::make_unique<trowECOReader>(file);
        const int rc = reader_->read(trowECOReader::backward, record ? record->time : 0);
        reader_->close();
        // The reader has closed its file, so the pointer is dropped.
        file = nullptr;
        if (rc) {
            reader_.reset();
            return rc;
        }
    }
    reader_->prepare();

    std::vector<ecoObj*> unselected;
    const int choice =
        g_preview ? g_preview->show(*reader_, ecomsg::previewCaption, reader_->warning, previewHelpId, &unselected)
                  : previewCancel;
    // A cancel, or no preview installed, ends here before the report and the change record are
    // touched.
    if (choice != previewApply && choice != previewDiscardAll) {
        reader_.reset();
        return ecomsg::noUnprocessed;
    }
    int firstError = 0;
    if (choice == previewApply) {
        // The unselected records must leave the list first, or they would be applied with the
        // rest.
        reader_->discardRecords(unselected);
        firstError = applyEcoRecords(*reader_, operations());
        // This failure alone stops the run without a report or a new record; other errors go on
        // and are stored as the record's status.
        if (firstError == ecomsg::cannotUpdate) {
            reader_.reset();
            return firstError;
        }
    } else {
        reader_->discardThrough(reader_->newestStamp);
    }
    int result = firstError;
    const std::int64_t now = changeNow();
    // With all three lists empty no report is written, and the result says so unless applying
    // failed. Discarding everything always counts as work done.
    if (reader_->automatic.empty() && reader_->manual.empty() && reader_->discarded.empty() &&
        choice != previewDiscardAll) {
        if (!firstError) result = ecomsg::noUnprocessed;
    } else if (design) {
        const std::string path = design->pathWithExtension(".blg");
        if (!path.empty())
            reader_->writeReport(path.c_str(), ecomsg::reportTitle, ecomsg::reportIncorporated, ecomsg::reportNote,
                                 now);
    }
    if (design) {
        if (!record) {
            design->changes.append(
                std::make_unique<changeRecord>(now, nullptr, 'b', firstError, boardTool, reader_->newestStamp));
        } else {
            // This time is what the next run passes to the reader as its starting point.
            record->setTime(now);
            record->extraTime = reader_->newestStamp;
            record->status = firstError;
        }
        design->markNeedsSave();
        design->touch();
    }
    // Also 1 when all lists were empty, although the result is then noUnprocessed.
    if (status && reader_->manual.empty() && !firstError) *status = 1;
    reader_.reset();
    return result;
}

ecoTranslatorHandle::ecoTranslatorHandle(schematic* target, zfile* changes, const char* tool,
                                         std::unique_ptr<trowECOReader> reader)
    : design(target) {
    // A null name becomes empty, matches no tool and ends at the unknown-format translator.
    const std::string name = tool ? tool : "";
    auto is = [&name](const char* n) { return plat::equalNoCase(name, n); };
    // Only this translator takes the reader over; for the other tools a reader passed in is
    // destroyed along with the parameter.
    if (is(boardTool)) translator = std::make_unique<LarkspanEcoTranslator>(target, changes, tool, std::move(reader));
    else if (is("PADS")) translator = std::make_unique<PadsEcoTranslator>(target, changes, tool);
    else if (is("PCAD")) translator = std::make_unique<PcadEcoTranslator>(target, changes, tool);
    else if (is("TANGO") || is("PROTEL")) translator = std::make_unique<TangoEcoTranslator>(target, changes, tool);
    else if (is("CADSTAR")) translator = std::make_unique<CadstarEcoTranslator>(target, changes, tool);
    else if (is("SCICARDS")) translator = std::make_unique<ScicardsEcoTranslator>(target, changes, tool);
    else if (is("MORIK")) translator = std::make_unique<MincEcoTranslator>(target, changes, tool);
    else translator = std::make_unique<unknownEcoTranslator>(target, changes, tool);
}
