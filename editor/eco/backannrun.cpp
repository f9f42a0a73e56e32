/*
 * Brings the changes in a layout tool's change file back into an open schematic. For the board
 * tool, the command first reads the file, weighs its stamps against the change records kept in the
 * design and asks the user when netlist and layout may disagree. It then hands its reader to the
 * shared run, which saves the design, translates, reloads the pages and may netlist again. Other
 * tools enter that shared run directly and have their file opened there. The automatic offer only
 * posts a request through the tool link, and leaves the busy counter raised until the resulting
 * command clears it.
 */
#include "editor/eco/backannrun.h"

#include "editor/document/schematic.h"
#include "editor/eco/ecomessages.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/zfile.h"
#include "editor/tools/toollink.h"

#include <strings.h>
#include <sys/stat.h>

namespace {

constexpr const char* boardTool = "LARKSPAN";

// A null on either side, or on both, counts as different.
bool sameText(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// The change file's own time stamp: when the board tool last wrote it.
std::int64_t fileStamp(const std::string& path) {
    struct stat st {};
    // A file that cannot be examined gets stamp 0, so backAnnotate sees it as no newer than a
    // recorded time of 0 or later.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_mtime) : 0;
}

// Records the board tool has not settled yet (group headers and markers are no records here).
int unprocessedCount(const trowECOReader& reader) {
    int n = 0;
    for (const auto& r : reader.all) {
        if (r->code == ecoGroupHeader || r->code == ecoSynchronized) continue;
        // Statuses 2 and 3 count as settled: records with status 0, 2 and 3 give a count of 1.
        if (r->status != 2 && r->status != 3) ++n;
    }
    return n;
}

void report(unsigned number, const char* detail) {
    if (ecoReporter* r = currentEcoReporter()) r->report(number, detail);
}

}  // namespace

const char* backann::messageText(int id) {
    static const struct {
        int id;
        const char* text;
    } texts[] = {
        {ecomsg::cannotOpen, "Cannot open file: "},
        {ecomsg::cannotUpdate, "Unable to make ECO updates"},
        {couldNotStart, "Could not start back annotation, check cross reference file"},
        {ecomsg::undefinedFormat, "Undefined layout format chosen: "},
        {cancelledByUser, "Operation canceled by user"},
        {notInSyncPreview,
         "The schematic and layout may not be in sync.\r\nBack annotation has been found which may not include \r\n"
         "changes made since the latest layout netlist was generated.\r\nPreview the back annotation?"},
        {notInSyncNote, "Changes have been made since the layout netlist."},
        {notComparedPreview,
         "The schematic and layout may not be in sync.\r\nBack annotation has been found which does not include \r\n"
         "possible changes in the latest layout netlist.\r\nPreview the back annotation?"},
        {notComparedNote, "The latest layout netlist was not compared against."},
        {saveAllChanges, "All changes will be saved.  Continue?"},
        {readError, "Error reading backannotation file.  See message viewer."},
        {crossReferenceMissing,
         "Could not preview/start back annotation. \r\nThe cross reference file may be "
         "unavailable. \r\nRegenerate the layout netlist and try again."},
        {ecomsg::noUnprocessed, "No unprocessed back annotation were found."},
        {ecomsg::successful, "Successful back annotation."},
    };
    for (const auto& t : texts) {
        if (t.id == id) return t.text;
    }
    // Not null, so callers can build a std::string from the answer or append to it directly.
    return "";
}

// ---- One translation ----------------------------------------------------------------------------

ecoRun::ecoRun(std::unique_ptr<namedEcoTranslator> translator, schematic* design, backAnnotationHost* host)
    : translator_(std::move(translator)), design_(design), host_(host) {}

ecoRun::~ecoRun() = default;

int ecoRun::readCrossReference() { return design_ ? design_->readXref() : msgNoXrfFile; }
int ecoRun::writeCrossReference() { return design_ ? design_->writeXref() : msgNoXrfFile; }

// Without a translator the answer is 0 and *needNetlist stays untouched, so the caller has to
// initialise it.
int ecoRun::run(int* needNetlist) {
    if (!translator_) return 0;
    if (!translator_->needsCrossReference()) return translator_->translate(needNetlist);
    if (readCrossReference() != 0) {
        report(backann::couldNotStart, "(start)");
        if (host_) host_->box(backann::crossReferenceMissing, backann::messageText(backann::crossReferenceMissing));
        if (needNetlist) *needNetlist = 0;
        return backann::couldNotStart;
    }
    const int status = translator_->translate(needNetlist);
    // Written back whatever the translation gave: what it changed is in the list.
    if (writeCrossReference() != 0) {
        // This failure replaces the translator's own status, but *needNetlist keeps what the
        // translator set, so the caller may still build a netlist.
        report(ecomsg::cannotUpdate, "(end)");
        return ecomsg::cannotUpdate;
    }
    return status;
}

// ---- The editor's side --------------------------------------------------------------------------

bool backAnnotationHost::hasUnsavedChanges(schematic* design) { return design && design->needsSave(); }

// The translator is moved out of the local handle and belongs to the run afterwards. The change
// file stays the caller's; backAnnotateWith passes null for it when it passes a reader.
std::unique_ptr<ecoRun> backAnnotationHost::makeRun(schematic* design, zfile* changes, const std::string& tool,
                                                    std::unique_ptr<trowECOReader> reader) {
    ecoTranslatorHandle handle(design, changes, tool.c_str(), std::move(reader));
    return std::make_unique<ecoRun>(std::move(handle.translator), design, this);
}

std::string backAnnotationHost::layoutFormat() { return cfg_LAYOUTFORMAT.value; }

// ---- The runs -----------------------------------------------------------------------------------

backAnnotationRuns::backAnnotationRuns(backAnnotationHost& host, toolLink* link) : host_(host), link_(link) {}

int backAnnotationRuns::backAnnotate(const std::string& designFile, const char* tool, const std::string& changeFile) {
    // Whatever way the command ends, the back-annotation it stands for is over: the counter the
    // automatic offer raised goes back to 0 with it.
    struct settle {
        int& busy;
        // Runs on every return. After an offer the counter goes 1, then 2 inside backAnnotateWith,
        // back to 1 as that returns, and 0 here.
        ~settle() { busy = 0; }
    } settled{busy_};
    if (!tool || !*tool) return 1;
    // Other tools get no freshness check: with no reader passed, the shared run opens the change
    // file itself.
    if (!sameText(tool, boardTool)) return backAnnotateWith(designFile, tool, changeFile);

    if (!host_.toolDescribed(tool)) {
        host_.box(ecomsg::undefinedFormat, std::string(backann::messageText(ecomsg::undefinedFormat)) + tool);
        return 0;
    }
    schematic* design = host_.findDesign(designFile);
    if (!design) return backann::designNotOpen;

    auto reader = std::make_unique<trowECOReader>();
    host_.routeReporter(design, true);
    // This early exit has to route the reporter back itself, because the regular call for that
    // comes only after reading.
    if (reader->open(changeFile.c_str(), "rt") != 0) {
        host_.routeReporter(design, false);
        return 0;
    }
    // Assigned, not incremented, so a count left by the offer that led here is absorbed. While it
    // is nonzero, an offer arriving during one of the questions below is refused.
    busy_ = 1;
    changeRecord* processed = design->changes.find('b', boardTool);
    // The stamp remembered from the last settled file is the starting point; without a record it
    // is 0.
    const int readResult = reader->read(trowECOReader::backward, processed ? processed->time : 0);
    reader->close();
    host_.routeReporter(design, false);

    if (readResult != 0) {
        host_.status(design, backann::messageText(backann::readError));
        return readResult;
    }
    // Group headers are read whatever their stamp: a file with nothing newer still has them.
    if (reader->all.empty()) return 0;

    const std::int64_t stamp = fileStamp(changeFile);
    if (unprocessedCount(*reader) == 0) {
        // Everything in the file is settled: remember the file so that it is not looked at again.
        const std::int64_t now = changeNow();
        if (!processed) {
            processed = design->changes.append(std::make_unique<changeRecord>(stamp, nullptr, 'b', 0, boardTool, now));
        }
        // A later call hands this stamp to the reader and compares it with the file's, so it must
        // be the file's own time and not the current one.
        processed->setTime(stamp);
        processed->extraTime = now;
        processed->status = 0;
        design->markNeedsSave();
        design->touch();
        return 0;
    }
    // With a recorded time of 500, a file stamped 500 ends here and one stamped 501 goes on.
    // Without a record the run goes on whatever the stamp.
    if (processed && stamp <= processed->time) return 0;

    // At most one of the two questions is asked, the outdated netlist first. Declining returns
    // before anything is saved or translated; accepting leaves a warning number on the reader,
    // which travels with it into the translator.
    if (!design->isNetlistCurrent(tool)) {
        if (!host_.ask(backann::notInSyncPreview, backann::messageText(backann::notInSyncPreview))) return 0;
        reader->warning = backann::notInSyncNote;
    } else if (changeRecord* layoutNetlist = design->changes.find('i', tool);
               layoutNetlist && reader->newestNetlistStamp < layoutNetlist->time) {
        // Reached when the newest netlist stamp in the change file is older than the layout
        // netlist's record, for example 100 against 120.
        if (!host_.ask(backann::notComparedPreview, backann::messageText(backann::notComparedPreview))) return 0;
        reader->warning = backann::notComparedNote;
    }
    // The reader moves on with its records, so the file is not opened a second time. It must not
    // be used after this call.
    int result = backAnnotateWith(designFile, tool, changeFile, std::move(reader));
    // The shared run answers 0 for success; it becomes a message number here, which the report
    // test below relies on.
    if (result == 0) result = ecomsg::successful;
    if (host_.isTopLevelWindow(design)) {
        if (result == static_cast<int>(ecomsg::successful)) {
            host_.showBackAnnotationReport(design);
        } else if (result != static_cast<int>(ecomsg::noUnprocessed) && result != backann::couldNotStart) {
            // The two excluded results stay quiet; for couldNotStart, the run has already shown a
            // box of its own.
            host_.bringViewerToFront();
        }
    }
    return result;
}

// Takes either a filled reader or, without one, a file it opens itself. The file and the design
// are checked before the counter is raised or anything is saved.
int backAnnotationRuns::backAnnotateWith(const std::string& designFile, const char* tool, const std::string& changeFile,
                                         std::unique_ptr<trowECOReader> reader) {
    if (designFile.empty() || !tool || !*tool || changeFile.empty()) return 0;
    std::unique_ptr<zfile> opened;
    if (!reader) {
        int error = 0;
        opened = std::make_unique<zfile>(pathName(changeFile.c_str()), "rt", &error);
        if (error || opened->state() == zfile::stateFailed) return ecomsg::cannotOpen;
    }
    schematic* design = host_.findDesign(designFile);
    if (!design) return backann::designNotOpen;

    ++busy_;
    struct release {
        int& busy;
        ~release() { --busy; }
    } released{busy_};
    host_.clearSelection(design);

    // For this one tool the saving is skipped. For the others child designs are saved first, and
    // the design itself only if that worked and it has unsaved changes.
    if (!sameText(tool, "MORIK")) {
        int saved = host_.saveChildDesigns(design);
        if (saved == 0 && host_.hasUnsavedChanges(design)) {
            if (!host_.ask(backann::saveAllChanges, backann::messageText(backann::saveAllChanges))) {
                return backann::cancelledByUser;
            }
            saved = host_.saveDesign(design);
        }
        if (saved != 0) {
            // The save's result is returned either way; this one value only suppresses the box.
            if (saved != backann::saveSilently) host_.box(saved, "");
            return saved;
        }
    }

    host_.busyCursor(true);
    int needNetlist = 0;
    int status = 0;
    // The run lives only inside this block. It is destroyed before the change file it may still
    // point to is closed below. A null run leaves the status at 0.
    if (std::unique_ptr<ecoRun> run = host_.makeRun(design, opened.get(), tool, std::move(reader))) {
        status = run->run(&needNetlist);
    }
    opened.reset();
    const int reloaded = host_.reloadPages(design);
    // The pages are reloaded whatever the translation gave, but its problem takes precedence over
    // one from reloading.
    int result = status != 0 ? status : reloaded;
    if (needNetlist) {
        if (!host_.toolDescribed(tool)) {
            host_.box(ecomsg::undefinedFormat, std::string(backann::messageText(ecomsg::undefinedFormat)) + tool);
            result = 0;
        } else {
            host_.createNetlist(design, tool);
        }
    }
    host_.status(design, "");
    host_.refreshWindows(design);
    host_.busyCursor(false);
    return result;
}

// Answers 1 when no offer applies (busy, no link, no design window, another layout tool), 0 when
// the request was posted or the root design does not qualify, and otherwise the link's own error.
int backAnnotationRuns::offerBackAnnotation() {
    if (busy_ != 0 || !link_) return 1;
    schematic* shown = host_.currentWindowDesign();
    if (!shown || !sameText(host_.layoutFormat().c_str(), boardTool)) return 1;
    // Raised before the post, so a second offer arriving meanwhile is turned away by the first
    // test.
    ++busy_;
    schematic* root = shown->root();
    const std::string file = root->filePath();
    if (host_.schematicListHolds(root) && !file.empty()) {
        // The request comes back through the bridge once the window has finished opening; its
        // command puts the counter back. A request that did not go out never will, so its count
        // is given back now.
        const long posted =
            link_->requestBackAnnotation(file.c_str(), boardTool, root->pathWithExtension(".bco").c_str());
        if (posted != 0) --busy_;
        return static_cast<int>(posted);
    }
    --busy_;
    return 0;
}
