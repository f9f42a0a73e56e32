// The Navigate menu's page and hierarchy commands of a design's window: moving between pages,
// creating, deleting and copying pages, and the checks of Push and Pop. The bodies work on the
// window's editing state (`schState`); what they need of the program (questions, the page
// dialogs, the other windows of a page, the status line, drawing the page) comes through
// `pageCommandHost`, so that they run headless in the tests.
//
// A page change always passes through `confirmLeavePage`; the state then holds no page until the
// new one is loaded or made, and `showCurrentPage` shows it.
#pragma once

#include <string>
#include <vector>

class schState;
class schematic;
class schitem;

namespace pagecmd {

constexpr int answerYes = 701;
constexpr int answerNo = 702;
constexpr int answerCancel = 2;

constexpr int msgPageShownElsewhere = 2646;
constexpr const char* textSaveChanges = "Save changes to current page?    ";
constexpr const char* textSavingPage = "Saving page...";
constexpr const char* textPageSaved = "Page saved.";
constexpr const char* textLoadingPage = "Loading page...";
constexpr const char* textPageLoaded = "Page loaded.";
constexpr const char* captionLoadPage = "Load Page";
constexpr const char* captionNewPage = "New Page";
constexpr const char* textDeleteMultipleWindows =
    "Unable to delete because there are multiple windows open for this page.\nPlease close all but this windows.";
constexpr const char* textCopyPageInUse =
    "The specified page is in use and cannot be copied:\r\n%s p.%.1d\r\nPlease close all views before copying.";
constexpr const char* textNoBlockFolder =
    "Non-existent directory specified for the subschematic .\nUse Edit/Views to correct: \n";
constexpr const char* textNoPartFolder =
    "Non-existent directory specified for the subschematic.\nEdit the symbol and use Edit/Set Schematic to correct: "
    "\n ";

}  // namespace pagecmd

// What the page commands need of the program.
class pageCommandHost {
public:
    virtual ~pageCommandHost() = default;
    // Yes/No/Cancel on "Save changes to current page?    " with the caption: 701, 702 or 2.
    virtual int askSavePage(const std::string& caption) = 0;
    // The Select Page dialog on the design with `current` marked: the chosen number, below 1 for
    // Cancel.
    virtual int selectPage(schematic& design, int current) = 0;
    // The New Page dialog: number (proposed in *number) and title (100 characters); false for
    // Cancel.
    virtual bool newPageDialog(int* number, std::string* title) = 0;
    // The Delete Page question: true for Yes.
    virtual bool askDeletePage(schematic& design, int number) = 0;
    // How many windows, this one included, show page `number` of the design.
    virtual int windowsShowingPage(schematic& design, int number) = 0;
    // The page the window leaves, which no other window shows, is let go when a read of it gives
    // it back as it is (nothing of it lives only in memory): it is read again when next shown.
    virtual void releasePage(schematic& /*design*/, int /*number*/) {}
    // The other windows of the design number their pages again (pages were inserted or removed).
    virtual void renumberWindows(schematic& /*design*/) {}
    virtual void status(const std::string& /*text*/) {}
    virtual void busy(bool /*on*/) {}
    // A message number (with an appended text) in an error box.
    virtual void reportError(int /*id*/, const std::string& /*extra*/) {}
    virtual void information(const std::string& /*text*/) {}
    // A load result that the message viewer holds the details of.
    virtual void bringViewerToFront() {}
    // The Page Info dialog on the page's title (80 characters) and simulation-only mark: false for
    // Cancel.
    virtual bool pageInfoDialog(std::string* /*title*/, bool* /*simulationOnly*/) { return false; }
    // The state's page into its window: title, page units, zoom reset, fit unless noFit, the
    // page's symbols refreshed, drawn unless noRedraw.
    virtual void showPage(schState& /*st*/, bool /*noRedraw*/, bool /*noFit*/) {}
};

// The check made before the window leaves its page: 0, a write error, or 2646 when another
// window shows the same page (nothing asked). *answer 701, 702 or 2 (701 when nothing was asked).
// Only a page with changes is asked about. Yes writes the page into its temporary page file: the
// design file is written only by a save. No keeps the page, changes and all, in the open design.
int confirmLeavePage(schState& st, pageCommandHost& host, const char* caption, int* answer);
// Before a window's page is unloaded: a page never written (a new page) goes into its temporary
// page file, so that it can be read back. 0 or the write's failure.
int keepUnwrittenPage(schState& st);
// Navigate > Create Page; with noDialog page 1 without a title. 0, 1 when cancelled, or a
// message number.
int newPage(schState& st, pageCommandHost& host, bool noDialog, bool noRedraw = false, bool noFit = false);
// Shows the state's current page after a page change, reporting the load result.
int showCurrentPage(schState& st, pageCommandHost& host, int loadResult, bool noRedraw = false, bool noFit = false);
// Next, Previous and Select Page: a number outside 1..page count opens Select Page.
int goToPage(schState& st, pageCommandHost& host, int number);
// Navigate > Delete Page. 0, 1 when refused or declined, or a message number.
int deleteCurrentPage(schState& st, pageCommandHost& host);
// Navigate > Copy Page: the chosen pages of `source` (ascending) are inserted after the current
// page. 0, 1 when cancelled or refused, or the first error.
int copyPages(schState& st, pageCommandHost& host, schematic& source, std::vector<int> pages);

// Navigate > Edit Page Info: on OK the selection is emptied and the page takes the title and
// the mark (modified when either changed). 0, or 1 without a page or for Cancel.
int editPageInfo(schState& st, pageCommandHost& host);

// What Pop and Top need of the window: the save offer of a design and the designs below it (0 go
// on, 1 Cancel) and the window's move up (0, or the refusal).
class levelCommandHost {
public:
    virtual ~levelCommandHost() = default;
    virtual int offerSave(schematic& design) = 0;
    virtual int popLevel() = 0;
    virtual int popToTop() = 0;
};
// Navigate > Pop: after the save offer the design's instance targets are marked off and the
// window returns to the level above. 0, 1 without a design or for Cancel, or the refusal.
int popOneLevel(schState& st, levelCommandHost& host);
// Navigate > Top: after the save offer the selection is emptied, the root's instance targets are
// marked on and the window returns to the root's level.
int popToRootLevel(schState& st, levelCommandHost& host);

// Edit Schematic Instance and Edit Schematic Definition: what they need of the program.
constexpr const char* textOtherInstancesOpen = "Close other windows showing other  instances of this subschematc.";
constexpr const char* textSaveAllChanges = "Save all changes to %s?    ";
class instanceModeHost {
public:
    virtual ~instanceModeHost() = default;
    // How many windows show the design; how often the design list holds its file.
    virtual int windowsShowing(schematic& design) = 0;
    virtual int timesListed(schematic& design) = 0;
    virtual void information(const std::string& /*text*/) {}
    virtual bool askYesNo(const std::string& /*text*/) { return false; }
    // Saves the design: 0 or the failure.
    virtual int save(schematic& design) = 0;
    virtual void redraw() {}
};
// Navigate > Edit Schematic Instance: the design's instance targets attached (edits then apply to
// the one instance the window was pushed into). 0, 1 when refused or declined, or a save failure.
int editSchematicInstance(schState& st, instanceModeHost& host);
// Navigate > Edit Schematic Definition: the targets detached (edits apply to the design itself).
int editSchematicDefinition(schState& st, instanceModeHost& host);

// Push: the item pushed into and the level below it.
struct lowerLevel {
    schitem* item = nullptr;
    std::string file;  // the lower level's file, found beside the design or along LIBPATH
    bool isBlock = false;
    std::string instance;  // the item's REFDES, "?" without one
};
constexpr const char* textSaveBeforePush = "New draftworks must first be saved.";
constexpr const char* textViewNetlistQuestion =
    "You are attempting to push into an XNF (Xilinx Netlist Format) file view.\n\nDo you want to view the netlist?";
// What Push needs of the window.
class pushHost {
public:
    virtual ~pushHost() = default;
    virtual void information(const std::string& /*text*/) {}
    // Save As on the design: true when it has a file afterwards.
    virtual bool saveAs(schematic& /*design*/) { return false; }
    virtual void reportText(const std::string& /*text*/) {}
    virtual bool askYesNo(const std::string& /*text*/) { return false; }
    // The file in the text editor through the tool link.
    virtual void openInTextEditor(const std::string& /*file*/) {}
    // The root design's message list emptied for what follows, and shown when it holds any.
    virtual void startMessages() {}
    virtual void showMessages() {}
    // The window goes down to the level: 0 or the opening's message number.
    virtual int descend(const lowerLevel& level) = 0;
};
// The first of the items with a level below (a part or block whose DEFAULT view names a file; a
// "*" view is no file): true and *out.
bool findLowerLevel(const std::vector<schitem*>& items, lowerLevel* out);
// A selected block that has no level below yet is set up (its Set Up Block dialog, through the
// block's descent) as one step of the page: true and *out with the level it now names; false
// when there is none or the dialog was cancelled (the page as it was).
bool setUpBlockLevel(schState& st, const std::vector<schitem*>& items, lowerLevel* out);
// Navigate > Push into the first selected item with a level below (a block without one is set up
// first). 0, 1 when nothing was pushed into, or the descent's result; a procedure (".dsl") level
// is pushProcedure's.
int pushInto(schState& st, pushHost& host, const std::vector<schitem*>& selected);
constexpr const char* textProcedureMismatch = "Mismatch between DSL procedure interface nodes and DSL pins.";
// Push into an item whose level below is a procedure file: the procedure its "plmodel" (else
// "model") attribute names, else its symbol's name; a "plmodel" is added to the item (one step)
// when it had none. A procedure the file lacks gets a template (the file made when missing);
// one it has is checked against the item's pins, the problems listed in the design's messages.
// The file then opens in the text editor. 0, or the file's error (2439).
int pushProcedure(schState& st, pushHost& host, const lowerLevel& level);

// Push: the lower level's file must lie in an existing folder. 0, else 1 with the message (the
// block's or the part's, with the path appended) in *message.
int checkLowerLevelFolder(const std::string& file, bool isBlock, std::string* message);
// A lower level that is a gate-array netlist file (.XNF, .XFF, .XTF in any case).
bool isGateArrayNetlistFile(const std::string& file);
