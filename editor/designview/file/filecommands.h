// The File commands of a design's window: Save, Save As, the question whether to save a design
// (also asked when its document closes), Import (nothing) and the drawing exchange (DXF) export of
// chosen pages or of the selected area.
//
// What the commands ask of the user and show go through `fileCommandHost`: the program fills it
// with its prompts, boxes, status bar and cursor (`programFileHost`), the tests with scripted
// answers, so every path of the commands runs headless.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"

class drawenv;
class grDXF;
class page;
class schematic;
class schematicListMgr;
class schState;
namespace ui {
class View;
}

namespace filecmd {
constexpr unsigned msgSaveAllChanges = 29054;  // "Save all changes to %s?    "
constexpr unsigned msgSaveNewDesign = 29146;   // "Save new schematic?    "
constexpr unsigned msgMixedPageModes = 2661;   // inch and metric pages in one export
constexpr unsigned msgNameNotLegal = 2662;     // the export file is not a ".dxf" file
constexpr unsigned msgPageNotLoaded = 2663;    // "Could not load page for display/print/export"
constexpr unsigned msgCannotOpenFile = 805;    // "Cannot open file: "
constexpr unsigned msgCannotWrite = 801;       // the export could not be written whole
constexpr unsigned msgFileDidNotOpen = 2808;   // the save's file did not open
constexpr unsigned msgExporting = 29178;       // "Exporting..."
constexpr unsigned msgExportComplete = 29179;  // "Export complete. "
constexpr unsigned msgExportingPage = 29180;   // "Exporting page %d"
constexpr int questionWidth = 98;              // the save question fits this many characters
constexpr int borderLayer = 24;                // the sheet border's layer
}  // namespace filecmd

// The folder the file dialogs of Open and Save As start in: the folder of the active design's
// file (activePath; "" for none or an untitled design), else the last folder a file was opened
// from or saved in (kept in the settings file, "LastFolder" of [Draftworks]), else the user's home.
// Never the folder the program was started from.
std::string fileDialogFolder(const std::string& activePath);
// The folder of a file the user chose to open or save in, kept as the last folder used.
void rememberFileDialogFolder(const std::string& path);

// The program's side of the File commands.
struct fileCommandHost {
    // The Save As prompt with the proposed name; "" when cancelled.
    std::function<std::string(const std::string& proposed)> askSavePath;
    // The export file prompt with the proposed name; "" when cancelled.
    std::function<std::string(const std::string& proposed)> askExportPath;
    // A question: IDYES, IDNO or IDCANCEL (Yes/No only: never IDCANCEL).
    std::function<int(const std::string& question, int yesNoOnly)> ask;
    // An error box with the message's text and `extra` after it.
    std::function<void(unsigned message, const std::string& extra)> error;
    // The status bar's text.
    std::function<void(const std::string& text)> status;
    std::function<void(bool on)> waitCursor;
    // The export dialog over the state's design: false when cancelled; else whether only the
    // selected area is written and one flag per page.
    std::function<bool(schState& st, int* selectedOnly, std::vector<std::uint32_t>* flags)> exportDialog;
    // The design's document takes the design's new path (after Save As).
    std::function<void(schematic& design)> pathChanged;
    // The open designs, whose `releaseFile` gives up the hold on a file (null: none held).
    schematicListMgr* designs = nullptr;
};

// The program's host: the common dialogs, error and question boxes, the main frame's status bar
// and the wait cursor, the application's open-design list.
fileCommandHost& programFileHost();
// The texts of the commands' messages (once per process).
void registerFileCommandStrings();

// The save question for the design: "Save all changes to <path>?" with the path shortened so
// that the whole question fits `filecmd::questionWidth` characters, or the question for a new
// design.
std::string saveQuestion(const schematic& design);
std::string saveQuestionFor(const std::string& path);
// Whether Save As from `oldPath` to `newPath` gives up the hold on the old path: not for a new
// design, nor when the two differ only in case.
bool releasesOldHold(const std::string& oldPath, const std::string& newPath);

// File > Save: 0 saved (or nothing to do), 1 after a reported error. A design without a file runs
// Save As and answers its result.
int fileSave(schState* st, fileCommandHost& host);
int saveDesignCommand(schematic* design, fileCommandHost& host);
// File > Save As: 0 saved, 1 cancelled or nothing to do, else the message number of the failure.
int fileSaveAs(schState* st, fileCommandHost& host);
int saveDesignAsCommand(schematic* design, fileCommandHost& host);
// Whether to save the design before it goes: 0 go on (saved, nothing to save, or No), 1 stop
// (Cancel, or the save failed). `shown` is the page on show (may be null).
int askSaveDesign(schState* st, int yesNoOnly, fileCommandHost& host);
int askSaveDesignOf(schematic* design, page* shown, int yesNoOnly, fileCommandHost& host);

// File > Export: 1 when a file was written, 0 when cancelled, refused or failed. Only a written
// file is reported as "Export complete.".
int fileExportDxf(schState* st, fileCommandHost& host);
// The flagged pages (flags[i] for page i + 1) drawn onto the DXF device, from the last to the
// first; 0, or 2663 when a page could not be loaded (shown; the export stops). Mixed inch and
// metric pages are warned of (2661) at the end.
int exportPages(schematic& design, grDXF& dev, const std::vector<std::uint32_t>& flags, fileCommandHost& host);
// The selected area of the state's page drawn onto the device; 0 (nothing without an area).
int exportSelection(schState& st, drawenv& dev);
// The whole export into `path` (no prompt): 0 written, else the failure's message number (the
// file at `path` is then as it was before).
int writeDxfExport(const std::string& path, schState* st, schematic& design, int selectedOnly,
                   const std::vector<std::uint32_t>& flags, fileCommandHost& host);

// An opening whose auto-save question was cancelled: the new-design counter counts one more (with
// a state) and a window with a new untitled design takes the opening's place, linked to the
// message viewer. 0.
int newDesignWindow(schState* st);

// Save, Save As, Export, Import (which has nothing to do), Print and the toolbar's Print as the
// design window's table names them, run with the window's editing state (null: none).
namespace filebody {
void save(ui::View& view, UINT id, int repeat);
void saveAs(ui::View& view, UINT id, int repeat);
void exportDxf(ui::View& view, UINT id, int repeat);
void import(ui::View& view, UINT id, int repeat);
}  // namespace filebody
