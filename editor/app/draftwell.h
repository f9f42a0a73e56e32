// The editor's application: the single instance, the command line, the start-up and the exit, the
// two document templates (designs and symbol libraries), the application's commands, opening
// documents by name, the auto-save timer, and the application-state questions the commands ask
// (the documents and windows of a design).
//
//   CDraftwellApp   the application object of the frame layer with the start-up and commands
//   draftwell       the editor's application state on top of it (one per process)
//   CDraftwellDoc   one open design (a `schematic`)
//   CSymDoc         the open symbol library (at most one at a time)
//   CMainFrame      the main window (mainframe.h)
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/app/cmdline.h"
#include "editor/app/mainframe.h"
#include "editor/designview/editdesignview.h"
#include "editor/document/schematiclist.h"
#include "editor/symbols/window/symbolview.h"
#include "editor/libraries/liblist.h"
#include "platform/base/instance.h"
#include "platform/ui/frame.h"

class designOpenHost;
class hierLevelList;
class listActionHost;
class listWindowHost;
class programSimulation;
class schematic;
class symlib;
class editDesignView;

class CDraftwellDoc : public designDocument {
public:
    CDraftwellDoc();
    // Gives its reference on the design back to the open-design list (`design`, the one shown).
    ~CDraftwellDoc() override;
    // Takes the design (and its reference) in place of the one held.
    void setDesign(schematic* d);
    // An untitled design with one empty page.
    bool onNewDocument() override;
    // Opens the design through the open-design list (an auto-save copy newer than the file is
    // offered first); a design that cannot be read is named in a box and not opened, nor is one
    // whose auto-save question was cancelled.
    bool onOpenDocument(const std::string& path) override;
    // Closing: the design's own save question (filecommands.h); Save writes the design.
    bool saveModified() override;
    bool onSaveDocument(const std::string& path) override;
};

class CDraftwellApp : public ui::Application {
public:
    CDraftwellApp();
    ~CDraftwellApp() override;

    // The single-instance check, first of the start-up: true when this is the only editor. A later
    // start hands its files to the running editor and answers false with `exitCode` 0 (1 when no
    // running editor answers).
    bool initInstanceCheck(const std::vector<std::string>& arguments);
    // The rest of the start-up (the check first when it has not run); false ends the program with
    // `exitCode`.
    bool initInstance(const std::vector<std::string>& arguments, int showCommand);
    int exitInstance();
    int exitCode = 1;
    // Space and Delete typed into a text or combo control stay in the control: the program's loops
    // hand such a key to the control before the accelerators see it (after installLoopHooks).
    void keepControlKeys();

    ui::Document* openDocumentFile(const std::string& path) override;
    // The idle pass; with no window of a document left the frame shows the design bars again.
    void onIdle() override;
    void fileNewSchematic();
    void fileOpen();
    // The file of the design in the active window ("" for none or an untitled one).
    std::string activeDesignPath();
    void fileNewSymbolLibrary();
    void fileOpenSymbolLibrary();
    void editLibrary();
    void onAbout();
    void pruneMenus();
    // FALSE when there is no main window.
    bool startDocument(const CDraftwellCmdLineInfo& line);
    HWND mainWindowHandle() const;
    CMainFrame* frame() const { return frame_; }
    // The design of the active window; null when none.
    schematic* currentDesign() const;
    // The open designs of the process (gone after exitInstance).
    schematicListMgr* designList() const { return designList_.get(); }
    // The tool link and the simulation runs over the open designs (from the start-up to the
    // exit; null outside).
    programSimulation* simulation() const { return simulation_.get(); }

    ui::DocTemplate* schematicTemplate = nullptr;
    ui::DocTemplate* symbolTemplate = nullptr;
    int sym = 0;
    int showCommand = 0;

protected:
    CMainFrame* frame_ = nullptr;

private:
    int keyFilter_ = 0;
    void addCommands();
    CSymDoc* openSymbolLibrary() const;
    // An opening that gave no document: after a cancelled auto-save question a window with a new
    // untitled design stands in (newDesignWindow). Null.
    ui::Document* openingRefused();
    std::unique_ptr<plat::SingleInstance> instance_;
    std::unique_ptr<schematicListMgr> designList_;
    // What the design windows are bound through (installed from the start-up to the exit).
    std::unique_ptr<hierLevelList> levels_;
    std::unique_ptr<designOpenHost> opening_;
    std::unique_ptr<listWindowHost> windowHost_;
    std::unique_ptr<listActionHost> actionHost_;
    std::unique_ptr<programSimulation> simulation_;
};

class draftwell : public CDraftwellApp {
public:
    draftwell();
    ~draftwell() override;
    static draftwell* get();

    int freshStartFlag = 1;
    // Set by a design's opening whose auto-save question was cancelled (taken by the opening).
    int openingCancelled = 0;
    int autoSaveMinutes = 0;
    int librariesLoadedFlag = 0;
    // The marker libraries: the process's list, which the page reader asks for markers (their
    // objects belong to the symbol library manager).
    curlibs& markerLibraries = theMarkerLibraries();

    // The part libraries of the settings file, once per process (partlibs.h): 1 when something
    // was reported while loading; later calls answer 0 at once.
    int loadPartLibraries();
    // The part libraries let go (the marker list emptied), so that the next load reads the
    // configured list again.
    void releaseLibraries();

    // Starts (or with 0 stops) the auto-save timer: 0, or 2630 when no timer is available (then
    // auto-save stays off).
    int setAutoSaveInterval(int minutes);
    // One auto-save pass over the open designs.
    void autoSaveAll();

    // Every schematic document whose design lies below `design` (its root) is closed.
    void closeDocumentsBelow(schematic* design);
    // The document of a design (null when none shows it).
    CDraftwellDoc* documentOf(const schematic* design) const;
    // The number of windows of the design's document (on that page when page > 0); 0 for no
    // design or a negative page.
    int countWindows(const schematic* design, int page) const;
    // The ordinal (1...) of the window among the windows of the design's document on that page;
    // 0 when only one window counts.
    int viewNumber(const editDesignView* window, const schematic* design, int page) const;
    // The title of the design's document, else "new1".
    std::string documentTitle(const schematic* design) const;
};

// A key press that belongs to the control with the focus rather than to the window's keys: Space or
// Delete while the focus is a text or combo control.
bool keyStaysInControl(const MSG& m);
