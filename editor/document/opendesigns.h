// What the document needs of the editor's shell, which keeps the list of open designs and their
// windows: the library change propagation and the periodic autosave walk the open designs through
// this interface, and reach the windows, the status bar, the questions and the workspace engine
// only through it. The shell implements it; tests use a fake.
#pragma once

#include <string>
#include <vector>

class curlibs;
class page;
class schematic;

// The first window (view) of an open design, as the autosave pass sees it.
class designView {
public:
    virtual ~designView() = default;
    // 1 for a schematic window in its editing mode (mode 0); other windows are not autosaved.
    virtual int isSchematicWindow() = 0;
    // The window's status bar text.
    virtual void showStatus(const std::string& text) = 0;
    // The wait cursor on or off.
    virtual void setWaitCursor(bool on) = 0;
    // A failure reported to the user (message box), with its message number.
    virtual void reportError(int message) = 0;
};

class openDesigns {
public:
    virtual ~openDesigns() = default;

    // Every open design (each document: roots and designs opened below blocks), in window order.
    virtual std::vector<schematic*> designs() = 0;

    // --- library changes ----------------------------------------------------------------------
    // The status bar of the current window, when there is one: the text of a message number;
    // 0 clears it.
    virtual void showStatus(int message) = 0;
    // Every window showing the page is redrawn.
    virtual void invalidateWindowsShowing(page* pg) = 0;
    // The windows of every design refreshed.
    virtual void refreshWindows() = 0;
    // Every schematic window's selection brought up to date with its page and its editing state
    // refreshed; the first error.
    virtual int resyncWindows() = 0;
    // The recently-placed-part list learns that the libraries changed.
    virtual void markLibrariesChanged() = 0;
    // The editor's marker-library list; null without one.
    virtual curlibs* markerLibraries() = 0;
    // The application's "library lists need rebuilding" flag, cleared by the asking.
    virtual bool takeListsNeedRebuild() = 0;
    // The library lists reloaded from the settings and the index caches; 1 when something was
    // reported.
    virtual int reloadLibraryLists() = 0;
    // A failure shown to the user (message box and message viewer); 1 when it was reported.
    virtual int reportError(int message) = 0;
    // The message viewer brought to the top, when a viewer link exists.
    virtual void raiseViewer() = 0;
    // The file of the library of the current window when that is a symbol-editor window, else "".
    virtual std::string symbolEditorLibrary() = 0;
    // The question box with its "Don't show this dialog again." box: the dialog's result (2
    // cancel) and, in *checked, whether the box was checked.
    virtual int askDontShowAgain(int message, const char* text, int* checked) = 0;
    // The workspace engine told that the library setting (the settings file) changed; nothing
    // happens when its notification interface cannot be made.
    virtual void updateLibraryPath(const std::string& settingsPath) = 0;

    // --- autosave -----------------------------------------------------------------------------
    // The first view of an open design; null when it has none.
    virtual designView* firstView(schematic* design) = 0;
    // The symbol editor's first window autosaves its library (nothing without one).
    virtual void autosaveSymbolEditor() = 0;
};
