// What the command bodies of the program's windows reach of the running program, through one
// interface rather than the application object: the open designs, the simulation runs, the main
// window and its status line, the part and marker libraries, the auto-save timer, the windows of a
// design and the symbol libraries' documents. The program installs its own for the time it runs
// (`draftwell`, from its making to its end); without one (a test without the program) a command
// does what it does without the program: no owner window, no status text, no open-design list.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

class curlibs;
class libsymdef;
class openDesigns;
class programSimulation;
class schematic;
class schematicListMgr;
namespace ui {
class ChildFrame;
class DocTemplate;
}  // namespace ui

class commandContext {
public:
    virtual ~commandContext() = default;
    // The open designs of the process.
    virtual schematicListMgr* designList() = 0;
    // The tool link and the simulation runs (null outside the start-up to the exit).
    virtual programSimulation* simulation() = 0;
    // The main window, owner of the commands' boxes and dialogs.
    virtual HWND mainWindow() = 0;
    // The status line's message pane, and its cursor-position pane shown or hidden.
    virtual void status(const std::string& text) = 0;
    virtual void showCursorPosition(bool on) = 0;
    // The child windows of the main frame.
    virtual std::vector<ui::ChildFrame*> windows() = 0;
    // The marker libraries of the settings file (their symbols belong to the library manager).
    virtual curlibs* markerLibraries() = 0;
    // The part libraries of the settings file: loaded once (1 when something was reported), or let
    // go so that the next load reads the configured list again.
    virtual int loadPartLibraries() = 0;
    virtual void releaseLibraries() = 0;
    // Starts (0 stops) the auto-save timer: 0, or 2630 when no timer is available.
    virtual int setAutoSaveInterval(int minutes) = 0;
    // The windows of the design's document (on that page when page > 0).
    virtual int countWindows(const schematic* design, int page) = 0;
    // The document template of the symbol libraries (null before the start-up).
    virtual ui::DocTemplate* symbolTemplate() = 0;
    // File > New of a design.
    virtual void newSchematic() = 0;
    // A design took a new file name (Save As): its document shows it, and the untitled design of
    // the start is no longer replaced by the next design opened.
    virtual void designPathChanged(schematic& design) = 0;
    // The settings file the program read at its start ("" for the defaults).
    virtual std::string settingsFile() = 0;
    // Shows the symbol in the symbol library window (the window of that library brought forward,
    // else the library opened in it); false when the library or the symbol could not be opened.
    virtual bool openSymbolWindow(const std::string& libraryPath, const std::string& name) = 0;
    // The symbol library window as File > Edit Library opens it (no symbol chosen).
    virtual void editLibrary() {}
    // The open designs and their windows as the library changes see them (null: none).
    virtual openDesigns* designShell() { return nullptr; }
    // Push from the symbol window: the symbol's schematic in a design window (a new one made with a
    // port per pin and written under `path`); 1 when a window opened.
    virtual int openSymbolSchematic(const std::string& path, const libsymdef& symbol, bool isNew) {
        (void)path;
        (void)symbol;
        (void)isNew;
        return 0;
    }
};

// The program's name, the caption of its boxes.
extern const char* const productName;

// The running program's context; null when none is installed.
commandContext* programContext();
// Installs the program's context (null takes it away).
void setProgramContext(commandContext* context);
