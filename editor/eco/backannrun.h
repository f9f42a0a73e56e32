// The editor's back-annotation runs: the Back Annotate command (and the "BackAnnotate" word of the
// tool link), the check whether the board tool's change file holds anything new, the automatic
// offer when a design window comes up, and the run of a translator with the design saved before
// and its cross-reference file read and written around it.
//
// What belongs to the editor's windows and documents (finding an open design, saving, questions,
// boxes, the status bar, reloading pages, netlisting, the report) the runs ask of a
// `backAnnotationHost`; the change records and the cross-reference are the design's own.
//
// The busy counter keeps the automatic offer quiet while a back-annotation runs or has been
// requested. A requested back-annotation that was posted resets it when its command runs; one
// whose post failed gives its count back at once, so a lost request never silences the offer.
#pragma once

#include "editor/eco/ecotranslate.h"

#include <memory>
#include <string>

class schematic;
class toolLink;
class zfile;

namespace backann {
enum : int {
    couldNotStart = 2004,  // "Could not start back annotation, check cross reference file"
    designNotOpen = 2636,
    cancelledByUser = 2669,    // "Operation canceled by user"
    saveSilently = 2624,       // a save result returned without a box
    notInSyncPreview = 29161,  // question: changes made since the layout netlist
    notInSyncNote = 29162,     // "Changes have been made since the layout netlist."
    notComparedPreview = 29163,
    notComparedNote = 29164,  // "The latest layout netlist was not compared against."
    saveAllChanges = 29168,   // "All changes will be saved.  Continue?"
    readError = 29194,        // "Error reading backannotation file.  See message viewer."
    crossReferenceMissing = 29466,
};
// The text of one of these messages (and of 2003, 2623, 805, 29452, 29453); "" for another.
const char* messageText(int id);
}  // namespace backann

class backAnnotationHost;

// One translation: the translator made for the tool, on its design.
class ecoRun {
public:
    ecoRun(std::unique_ptr<namedEcoTranslator> translator, schematic* design, backAnnotationHost* host = nullptr);
    virtual ~ecoRun();
    ecoRun(const ecoRun&) = delete;
    ecoRun& operator=(const ecoRun&) = delete;

    // The translator's status, 2003 when the cross-reference could not be written back after it,
    // or 2004 when a translator that needs the cross-reference cannot read it (nothing is
    // translated and *needNetlist becomes 0).
    int run(int* needNetlist);

    namedEcoTranslator* translator() { return translator_.get(); }

protected:
    // The design's cross-reference file: 0 or a problem.
    virtual int readCrossReference();
    virtual int writeCrossReference();

private:
    std::unique_ptr<namedEcoTranslator> translator_;
    schematic* design_;
    backAnnotationHost* host_;
};

// What the runs ask of the editor. Every operation does nothing by default and answers 0/false.
class backAnnotationHost {
public:
    virtual ~backAnnotationHost() = default;
    // The open design of a file; null when it is not open.
    virtual schematic* findDesign(const std::string& /*file*/) { return nullptr; }
    // True when the tool description exists with a name and an "EXT".
    virtual bool toolDescribed(const std::string& /*tool*/) { return false; }
    // Questions: true for Yes or OK.
    virtual bool ask(int /*id*/, const std::string& /*text*/) { return true; }
    virtual void box(int /*id*/, const std::string& /*text*/) {}
    virtual void status(schematic* /*design*/, const std::string& /*text*/) {}
    // The error reporter goes to the design's message-viewer link while `on`.
    virtual void routeReporter(schematic* /*design*/, bool /*on*/) {}
    virtual int saveChildDesigns(schematic* /*design*/) { return 0; }
    virtual int saveDesign(schematic* /*design*/) { return 0; }
    virtual bool hasUnsavedChanges(schematic* design);
    virtual void clearSelection(schematic* /*design*/) {}
    virtual void busyCursor(bool /*on*/) {}
    // Reloads the pages the design's windows show; on success the design's hierarchy is refreshed
    // and its windows repainted. 0 or a problem.
    virtual int reloadPages(schematic* /*design*/) { return 0; }
    virtual void refreshWindows(schematic* /*design*/) {}
    virtual int createNetlist(schematic* /*design*/, const std::string& /*tool*/) { return 0; }
    // The design's window is a top-level one (not embedded, the editor has its main window).
    virtual bool isTopLevelWindow(schematic* /*design*/) { return false; }
    virtual void showBackAnnotationReport(schematic* /*design*/) {}
    virtual void bringViewerToFront() {}
    // The translation of one run (by default the translator factory's).
    virtual std::unique_ptr<ecoRun> makeRun(schematic* design, zfile* changes, const std::string& tool,
                                            std::unique_ptr<trowECOReader> reader);
    // The automatic offer: the design of the current window when it is not embedded; whether the
    // schematic list holds a design; the layout tool in use ("LAYOUTFORMAT").
    virtual schematic* currentWindowDesign() { return nullptr; }
    virtual bool schematicListHolds(schematic* /*design*/) { return false; }
    virtual std::string layoutFormat();
};

class backAnnotationRuns {
public:
    // `link` posts the automatic offer to the editor itself (may be null: no offer is posted).
    backAnnotationRuns(backAnnotationHost& host, toolLink* link);

    int backAnnotate(const std::string& designFile, const char* tool, const std::string& changeFile);
    int backAnnotateWith(const std::string& designFile, const char* tool, const std::string& changeFile,
                         std::unique_ptr<trowECOReader> reader = nullptr);
    int offerBackAnnotation();

    int busy() const { return busy_; }

private:
    backAnnotationHost& host_;
    toolLink* link_;
    int busy_ = 0;
};
