// The services a symbol-editor window needs besides the action machine: its title, the function
// keys, painting by machine state, the auto-save files of the symbol and package libraries, and the
// bracket every command of the symbol view runs in (it ends a running mode first and refreshes
// the title afterwards). `installSymWindowServices` hangs them on a window's action manager.
//
// Auto-save files: beside a library that has a file, its name with ".slv" (".plv" for the package
// library); a library that has no file yet is auto-saved in the user's auto-save folder
// (`symAutosaveFolder`) under a generated name, never into the working folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/foundation/geometry.h"

class actionMgr;
class schWnd;
class symAct;
class symState;

namespace symeditor {
// Texts of the window services.
constexpr const char* newNameText = "<new>";                                             // message 29066
constexpr const char* autosavingText = "Autosaving...";                                  // message 29088
constexpr const char* autosaveDoneText = "Autosaving complete.";                         // message 29089
constexpr const char* autosaveErrorsText = "Errors occured during autosaving.";          // message 29090
constexpr const char* fileInUseText = "The file is being used by another application ";  // 2610
constexpr int msgFileInUse = 2610;
constexpr const char* symbolAutosaveExtension = ".slv";
constexpr const char* packageAutosaveExtension = ".plv";
// The name a symbol without a name is written under in an auto-save file.
constexpr const char* unnamedSymbolName = "newsym";
}  // namespace symeditor

// "%s: %s" of the library's file title (or "<new>") and the symbol's name (or "<new>"), with a
// leading "*" when the library or the symbol is modified.
std::string symWindowTitle(const symState& st);

// F2 (grid display, redrawn), F4 "symTextStayOnGrid", F5 "symAutoPan", F6 "symStayOnGrid", F8
// "symAutoRpt": on without Shift, off with it. 1 when the key was one of them.
int symKeyDown(symAct& manager, int vk);

// Erases the area (null: the device's visible area) and draws the symbol clipped to it, then what
// the machine state has in progress (the shape being drawn, the floating items) or the
// highlighted selection, then the selection rectangle.
int symPaint(symAct& manager, const box* area);

// What one auto-save pass did: the files written, and the status text last shown.
struct symAutosaveReport {
    std::vector<std::string> written;
    std::string status;
    int error = 0;  // the first failure (2610 for a refused claim), 0 when none
};
// The folder for auto-save files of libraries without a file: "autosave" in the user's
// configuration folder (the temporary folder when the user has none). Created on demand (0700).
std::string symAutosaveFolder();
// One auto-save pass of the window's libraries. A second call while one runs returns at once.
// A library is written when it has changes not yet auto-saved, or when the symbol on the drawing
// area is new, modified and not yet auto-saved since its last change; an untouched new symbol
// writes nothing.
symAutosaveReport symAutosaveNow(symAct& manager);

// Hangs the services on a window's action manager: keys, title, auto-save and the close query;
// the HIDDENPINS switches as they are now are what the close puts back.
void installSymWindowServices(symAct& manager);

// May the window close? 1 at once for a window that is not a symbol window; otherwise the save
// questions of the part and then of the library (`symCommands`), each with the flag (nonzero: a
// two-button question, 0: Yes/No/Cancel); 0 when either says stop. On 1 the HIDDENPINS display
// and print switches are put back as they were when the window was made.
int symQueryClose(symAct& manager, int withCancel);

// ---- the command bracket of the symbol view -------------------------------------------------------

// The application's symbol-editor command object: the modified states remembered when a command
// begins, the last repeatable command, and the commands that let a running mode go on (Rotate,
// Flip, the zoom accelerators and Redraw; the command layer lists their ids).
struct symCommands {
    int libraryWasModified = 0;
    int symbolWasModified = 0;
    int lastCommand = 0;
    std::vector<int> keepModeCommands;
    // The save questions of the library commands: 1 to go on, 0 to stop. None: go on.
    std::function<int(symState&, int withCancel)> askSavePart, askSaveLibrary;
};
symCommands& theSymCommands();

// The application's current editing window, and its action manager when it is a symbol window.
schWnd* currentEditWindow();
symAct* currentSymbolActionMgr();

// Opens the bracket: remembers the modified states, makes the window current and opens drawing on
// its device; with `cancel` (the command really runs) and a command that does not keep the mode,
// stops edge scrolling and ends any running mode as a right click would.
void symViewCommandBegin(symState* st, schWnd* window, int cancel, int commandId = 0);
// Closes the bracket: the title is refreshed when a modified state changed; a repeatable command
// becomes the last command, which Edit > Repeat issues again.
void symViewCommandEnd(symState* st, schWnd* window, int repeatable, int commandId);
