// Back-annotation: the translators that bring a layout tool's changes into the schematic. The
// back-annotation command asks the factory for the translator of the chosen tool and runs it once
// on the open design:
//
//   LARKSPAN            the suite's board tool: its backward change-order file, shown in the
//                       preview list, the accepted records applied, the ".blg" report written
//   PADS, TANGO/PROTEL, the other layout tools' change files (ecoreaders.h): what the schematic
//   CADSTAR, SCICARDS   can do by itself is applied at once, the rest reported as unsupported
//   MORIK               the synthesis tool: schematic pages generated from the ".cnl" file
//                       (ecosynth.h)
//   PCAD, anything else 2623, nothing read
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/eco/ecoapply.h"
#include "editor/eco/ecofile.h"

class schematic;
class zfile;

// The base of every translator.
class namedEcoTranslator {
public:
    schematic* design = nullptr;  // the design to change (may be null in the tests of a reader)
    zfile* file = nullptr;        // the opened change file (the caller's), or none
    std::string toolName;

    namedEcoTranslator(schematic* target, zfile* changes, const char* tool);
    virtual ~namedEcoTranslator();
    namedEcoTranslator(const namedEcoTranslator&) = delete;
    namedEcoTranslator& operator=(const namedEcoTranslator&) = delete;

    // Runs the translation: 0 or a message number. *status as each translator says.
    virtual int translate(int* status) = 0;
    // 1 when the caller reads the design's cross-reference before and writes it after.
    virtual int needsCrossReference() { return 1; }

    // The operations the translator changes the design through: the design's own unless the
    // caller hands others over (not owned).
    ecoDesign& operations();
    void setOperations(ecoDesign* ops) { operations_ = ops; }

protected:
    // The message number followed by the text, through the change-order reporter.
    static void report(unsigned number, const std::string& text);

private:
    ecoDesign* operations_ = nullptr;
    std::unique_ptr<ecoDesign> own_;
};

// A tool the editor cannot back-annotate from: 2623 with its text, nothing changed.
class unsupportedEcoTranslator : public namedEcoTranslator {
public:
    unsupportedEcoTranslator(schematic* target, zfile* changes, const char* tool, const char* why);
    int translate(int* status) override;

private:
    std::string why_;
};

class PcadEcoTranslator : public unsupportedEcoTranslator {
public:
    PcadEcoTranslator(schematic* target, zfile* changes, const char* tool)
        : unsupportedEcoTranslator(target, changes, tool, "P-CAD: no ECO available") {}
};

class unknownEcoTranslator : public unsupportedEcoTranslator {
public:
    unknownEcoTranslator(schematic* target, zfile* changes, const char* tool)
        : unsupportedEcoTranslator(target, changes, tool, "Unknown format") {}
};

// What the preview list answers (see mgrECOLst).
enum ecoPreviewOutcome : int { previewApply = 1, previewDiscardAll = 2, previewCancel = 3 };

// The preview list of the board tool's records. The dialogs install the one the program shows;
// the setter gives back the one it replaces. Without one, a translation shows nothing and ends as
// a Cancel does.
class ecoPreview {
public:
    virtual ~ecoPreview() = default;
    // Shows the prepared records; on Apply, the records of entries the user left unselected go
    // into *unselected. The outcome.
    virtual int show(trowECOReader& records, unsigned captionId, unsigned warningId, int helpId,
                     std::vector<ecoObj*>* unselected) = 0;
};
ecoPreview* setEcoPreview(ecoPreview* preview);

// The suite's board tool: its backward change-order file.
class LarkspanEcoTranslator : public namedEcoTranslator {
public:
    // `reader` already read (may be null: the translator reads the change file itself).
    LarkspanEcoTranslator(schematic* target, zfile* changes, const char* tool, std::unique_ptr<trowECOReader> reader);
    // 0 set at the start; 1 when everything was applied and nothing is left for a manual change.
    // The result: 0 (the command says 29453), 29452 when nothing was taken over, 2003 when the
    // cross-reference could not be committed, a reading failure, or the first failure applying.
    int translate(int* status) override;

    // Help topic of the preview.
    static constexpr int previewHelpId = 4237;

private:
    std::unique_ptr<trowECOReader> reader_;
};

// The translator of a tool, and its end.
class ecoTranslatorHandle {
public:
    schematic* design = nullptr;
    std::unique_ptr<namedEcoTranslator> translator;

    // The translator chosen by the tool name (any case): LARKSPAN (the reader is passed on), PADS,
    // PCAD, TANGO, PROTEL, CADSTAR, SCICARDS, MORIK; any other gets the unknown-format one.
    ecoTranslatorHandle(schematic* target, zfile* changes, const char* tool,
                        std::unique_ptr<trowECOReader> reader = nullptr);
};
