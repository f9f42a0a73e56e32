/*
 * Builds a working design window environment for tests and takes it down again. The constructor
 * makes the session objects first, then the document template, the hosts that tie windows to
 * designs, the main frame and the simulation runs, and finally publishes itself as the program
 * context and frame. Opening a file goes through the template to a hostDocument, which gets its
 * design from the open-design list and holds one reference on it. Commands reach back through the
 * parts object, which answers as the command context. The destructor depends on a strict order,
 * since documents, hosts and simulation runs all refer to the list.
 */
#include "editor/designview/testing/designhost.h"

#include <cmath>

#include "editor/designview/page/closelevel.h"
#include "editor/designview/commandbodies.h"
#include "editor/commandframe/commandcontext.h"
#include "editor/designview/designhooks.h"
#include "editor/commandframe/designmessages.h"
#include "editor/designview/designopen.h"
#include "editor/designview/designsave.h"
#include "editor/designview/edit/editcommands.h"
#include "editor/designview/editdesignview.h"
#include "editor/designview/file/filecommands.h"
#include "editor/designview/linkrequests.h"
#include "editor/designview/partlibs.h"
#include "editor/commandframe/programframe.h"
#include "editor/designview/analysis/programsim.h"
#include "editor/designview/draw/recentparts.h"
#include "editor/designview/windowbinding.h"
#include "editor/document/hierstate.h"
#include "editor/document/schematic.h"
#include "editor/document/schematiclist.h"
#include "editor/draw/devices/window.h"
#include "editor/draw/layers.h"
#include "editor/draw/pictures/pictures.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "editor/foundation/gui/dialog.h"
#include "editor/foundation/gui/foundation_resources.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/sysenv.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/pkgclass.h"
#include "editor/model/page.h"
#include "editor/report/errhandler.h"
#include "editor/tools/tooldesc.h"
#include "editor/window/autopan.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "messages/application.h"
#include "platform/base/window.h"
#include "platform/ui/frame.h"

namespace {

// The host now alive, through which the library host below, having no host reference of its own,
// reaches the status texts.
designHost* g_host = nullptr;

// The main frame with the program's side a window asks of it.
class hostFrame : public ui::MainFrame, public programFrame {
public:
    explicit hostFrame(designHost& host) : host_(host) {}
    // An index outside barsShown answers 0, so a test may shorten the vector.
    int isBarVisible(int index) const override {
        return index >= 0 && static_cast<std::size_t>(index) < host_.barsShown.size() ? host_.barsShown[index] : 0;
    }
    void showRepeatCommand(UINT id) override { host_.repeatCommand = id; }
    void viewActivated(ui::View*, bool) override {}

private:
    designHost& host_;
};

// A design's document: it holds one reference on its design, taken from and given back to the
// host's open-design list.
class hostDocument : public designDocument {
public:
    explicit hostDocument(schematicListMgr& list) : list_(list) {}
    ~hostDocument() override { setDesign(nullptr); }
    // Takes over a reference the caller already holds and adds none itself. The old design's
    // reference goes back to the list, and null just lets go of the old one.
    void setDesign(schematic* d) {
        if (design == d) return;
        if (design) {
            // Messages of a root design are ended while this document's reference still holds the
            // design.
            if (design->isRoot()) designmessages::end(*design);
            list_.release(design);
        }
        design = d;
        // A document without views, as in its destructor after the windows have closed, has nobody
        // to tell.
        if (!views().empty()) updateAllViews(nullptr);
    }
    bool onNewDocument() override {
        schematic* d = nullptr;
        list_.createUntitled(&d);
        if (!d) return false;
        // The page goes in before setDesign, so that views told of the design find page 1.
        d->insertPage(1, "");
        setDesign(d);
        return true;
    }
    bool onOpenDocument(const std::string& path) override {
        // Part libraries are loaded before the design is read; after the first load this call
        // returns at once.
        if (programContext()) programContext()->loadPartLibraries();
        designOpenHost opening;
        openedDesign opened;
        openDesignFile(list_, opening, path, nullptr, nullptr, nullptr, 1, opened);
        // An untitled result here counts as a refused opening: its reference is given back and the
        // document keeps what it had.
        if (opened.untitled) {
            list_.release(opened.design);
            return false;
        }
        setDesign(opened.design);
        // setDesign returns early when the design is the same, so the views are told here in any
        // case.
        updateAllViews(nullptr);
        return true;
    }
    bool saveModified() override {
        // The page in the first window goes along with the question; it stays null when there is
        // no view or no design.
        page* shown = nullptr;
        auto* view = views().empty() ? nullptr : dynamic_cast<editDesignView*>(views().front());
        if (design && view) design->getPage(view->pageNumber(), &shown);
        return askSaveDesignOf(design, shown, 0, programFileHost()) == 0;
    }
    bool onSaveDocument(const std::string& path) override {
        if (!design) return true;
        // Saving to the design's own path takes the ordinary save command, while a different path
        // writes the file directly.
        if (path.empty() || path == design->filePath()) return saveDesignCommand(design, programFileHost()) == 0;
        return saveDesignFile(*design, path.c_str(), 1) == 0;
    }

private:
    schematicListMgr& list_;
};

// The part libraries' messages go to the error handler, their progress to the status line.
class hostLibraryHost : public partLibraryHost {
public:
    void report(int message, const std::string& detail) override {
        if (theErrHandler)
            theErrHandler->reportId(static_cast<unsigned>(message), 0, detail.empty() ? nullptr : detail.c_str(),
                                    nullptr, -1, HUGE_VAL, HUGE_VAL, nullptr, 1, nullptr);
    }
    void showStatus(const std::string& text) override {
        if (g_host) g_host->statuses.push_back(text);
    }
};

}  // namespace

struct designHost::parts : public commandContext {
    explicit parts(designHost& h) : host(h) {}
    designHost& host;
    std::string settings;
    // The default caption found at the start, put back by the destructor.
    const char* caption = nullptr;
    // The session objects, as the program makes them at its start.
    std::unique_ptr<screenInfo> screen;
    std::unique_ptr<cursorMgr> cursor;
    std::unique_ptr<modelessDialogs> modeless;
    std::unique_ptr<autoPan> edgeScroll;
    // The frame layer.
    std::unique_ptr<ui::Application> application;
    ui::DocTemplate* designs = nullptr;
    hostFrame* frame = nullptr;
    // The binding of the windows to the open designs.
    std::unique_ptr<schematicListMgr> list;
    std::unique_ptr<hierLevelList> levels;
    std::unique_ptr<designOpenHost> opening;
    std::unique_ptr<listWindowHost> windowHost;
    std::unique_ptr<listActionHost> actionHost;
    // The tool link (never over the bridge) and the simulation runs.
    std::unique_ptr<programSimulation> simulationRuns;
    // The process's marker list, which the page reader asks as in the program.
    curlibs& markers = theMarkerLibraries();
    int librariesLoaded = 0;
    int loads = 0;

    // A null design finds nothing; without that test it would match a document that has no design
    // yet.
    hostDocument* documentOf(const schematic* design) const {
        for (ui::Document* d : designs ? designs->documents() : std::vector<ui::Document*>{}) {
            auto* doc = dynamic_cast<hostDocument*>(d);
            if (doc && design && doc->design == design) return doc;
        }
        return nullptr;
    }

    // ---- commandContext ----
    schematicListMgr* designList() override { return list.get(); }
    programSimulation* simulation() override { return simulationRuns.get(); }
    HWND mainWindow() override { return frame ? frame->hwnd() : 0; }
    void status(const std::string& text) override { host.statuses.push_back(text); }
    void showCursorPosition(bool) override {}
    std::vector<ui::ChildFrame*> windows() override {
        return frame ? frame->children() : std::vector<ui::ChildFrame*>{};
    }
    curlibs* markerLibraries() override { return &markers; }
    int loadPartLibraries() override {
        if (librariesLoaded) return 0;
        // Set before the load, so a failed load is not tried again until releaseLibraries clears
        // the flag. Later calls return 0 whatever the first one returned.
        librariesLoaded = 1;
        ++loads;
        hostLibraryHost libraryHost;
        // The leading colons pick the free function; the plain name would find this method.
        return ::loadPartLibraries(settings, markers, libraryHost);
    }
    void releaseLibraries() override {
        markers.libraries.clear();
        librariesLoaded = 0;
    }
    int setAutoSaveInterval(int) override { return 0; }
    // Page 0 counts the windows on every page. With windows on pages 1, 1 and 2, page 1 gives 2,
    // page 0 gives 3 and a negative page gives 0.
    int countWindows(const schematic* design, int page) override {
        if (!design || page < 0) return 0;
        hostDocument* doc = documentOf(design);
        int n = 0;
        for (ui::View* v : doc ? doc->views() : std::vector<ui::View*>{}) {
            auto* view = dynamic_cast<editDesignView*>(v);
            if (view && (page == 0 || view->pageNumber() == page)) ++n;
        }
        return n;
    }
    ui::DocTemplate* symbolTemplate() override { return nullptr; }
    void newSchematic() override {
        if (designs) designs->openDocumentFile(std::string());
    }
    void designPathChanged(schematic& design) override {
        if (hostDocument* doc = documentOf(&design)) doc->setPath(design.filePath(), true);
    }
    std::string settingsFile() override { return settings; }
    bool openSymbolWindow(const std::string&, const std::string&) override { return false; }
};

designHost::designHost(const std::string& settingsFile) : p_(std::make_unique<parts>(*this)) {
    g_host = this;
    parts& p = *p_;
    p.settings = settingsFile;
    // The session, as the program's start makes it.
    p.caption = defaultCaption();
    setDefaultCaption(productName);
    // The settings must be loaded before the edge scroller is made below, as its size and
    // sensitivity are read from them.
    theCfgStore.load(settingsFile.c_str(), productName);
    theLayers().load(settingsFile.c_str());
    setRecentParts(new recentParts);
    installPictureCodec();
    p.screen = std::make_unique<screenInfo>();
    p.cursor = std::make_unique<cursorMgr>();
    p.modeless = std::make_unique<modelessDialogs>();
    p.edgeScroll = std::make_unique<autoPan>(cfg_AutoPanSize.value, cfg_AutoPanSensitivity.value, 2, 0);
    // The scroller stays owned here; the destructor takes this pointer back before freeing it.
    setEdgeScroller(p.edgeScroll.get());
    thePackageClassIndex().clear();
    loadToolDescriptions();
    startErrorReporting();
    installErrorReporters();
    designmessages::install();
    installDesignWindowHooks();
    registerFoundationResources();
    // The texts of the design window's bodies and of closing a level, which the program registers.
    registerCommandBodyStrings();
    registerCloseLevelStrings();

    // The frame layer: the application with one template, the main frame.
    p.list = std::make_unique<draftwellSchematicListMgr>();
    p.application = std::make_unique<ui::Application>("Kelbor", productName);
    // Every document the template makes keeps this reference, so the list has to outlive the
    // documents.
    schematicListMgr& list = *p.list;
    p.designs = &p.application->addTemplate(std::make_unique<ui::DocTemplate>(
        ui::DocTemplateInfo{"", "new", "Schematic Files (*.sch)", ".sch"},
        [&list] { return std::make_unique<hostDocument>(list); }, [] { return new editDesignView; }));
    p.levels = std::make_unique<hierLevelList>();
    p.opening = std::make_unique<designOpenHost>();
    p.windowHost = std::make_unique<listWindowHost>(list, *p.opening, *p.levels);
    parts* self = &p;
    // Gives the document that shows this window another design. Documents are searched for the
    // view whose editing window matches, and one already on that design is passed over.
    p.windowHost->onDocumentDesign = [self](schWnd* window, schematic* design) {
        for (ui::Document* d : self->designs->documents()) {
            auto* doc = dynamic_cast<hostDocument*>(d);
            for (ui::View* v : doc ? doc->views() : std::vector<ui::View*>{}) {
                auto* view = dynamic_cast<editDesignView*>(v);
                if (!view || view->editing() != window || doc->design == design) continue;
                // setDesign takes over a reference, so one is added for the document first; a null
                // design has none to add.
                if (design) self->list->addRef(design);
                doc->setDesign(design);
                return;
            }
        }
    };
    setWindowHost(p.windowHost.get());
    p.actionHost = std::make_unique<listActionHost>();
    // Views that have no editing window yet are left out, so callers get no null entries.
    p.actionHost->windowsOf = [self](schematic* design) {
        std::vector<schWnd*> windows;
        if (hostDocument* doc = self->documentOf(design)) {
            for (ui::View* v : doc->views())
                if (auto* view = dynamic_cast<editDesignView*>(v); view && view->editing())
                    windows.push_back(view->editing());
        }
        return windows;
    };
    // A window without an edit state, or whose design has no document here, gets the fixed title.
    p.actionHost->titleOf = [self](schWnd* window) {
        schState* st = window ? window->schematicEditState() : nullptr;
        hostDocument* doc = st ? self->documentOf(st->design) : nullptr;
        return doc ? doc->title() : std::string("new1");
    };
    setActionHost(p.actionHost.get());

    p.frame = new hostFrame(*this);
    if (p.frame->create("Design window host", "", RECT{40, 40, 1000, 760}, true)) {
        p.application->setMainFrame(p.frame);
        // The owner of the dialogs opened without one: a modal dialog disables the frame while it
        // runs, as in the program.
        msgSetMainWindow(p.frame->hwnd());
        ShowWindow(p.frame->hwnd(), SW_SHOWNORMAL);
    }
    // Made after the frame, whose window handle it is given.
    p.simulationRuns =
        std::make_unique<programSimulation>(list, p.frame->hwnd(), false, std::make_unique<programLinkRequests>(list));
    // Published last, when the members that the context's answers draw on are in place.
    setProgramContext(&p);
    setProgramFrame(p.frame);
}

designHost::~designHost() {
    parts& p = *p_;
    // The documents go before what they use (files, libraries, devices); a document below another
    // in a hierarchy first.
    if (p.designs) {
        for (;;) {
            // A fresh copy each turn, because closing a document changes the template's list. The
            // last document that is not a root goes first, else the last of all: with root A,
            // lower design B and root C the order is B, C, A.
            const std::vector<ui::Document*> docs = p.designs->documents();
            if (docs.empty()) break;
            ui::Document* deepest = docs.back();
            for (ui::Document* d : docs) {
                auto* doc = dynamic_cast<hostDocument*>(d);
                if (doc && doc->design && !doc->design->isRoot()) deepest = d;
            }
            const std::size_t before = docs.size();
            deepest->closeAllViews();
            // A document still listed after its views closed, such as one that had no views, is
            // removed by hand; otherwise the loop would not end.
            if (p.designs->documents().size() == before) p.designs->removeDocument(deepest);
        }
    }
    // The global pointers to the frame are cleared before the frame is deleted, so nothing can
    // reach it through them.
    setProgramFrame(nullptr);
    msgSetMainWindow(0);
    if (p.frame) {
        // The window may be gone already, while the frame object is still this host's to delete.
        if (IsWindow(p.frame->hwnd())) DestroyWindow(p.frame->hwnd());
        delete p.frame;
        p.frame = nullptr;
    }
    designmessages::endAll();
    // The runs and their link requests refer to the design list and go before it.
    p.simulationRuns.reset();
    // Both hosts are unhooked before they are freed. The window host goes before the levels and
    // the list, which it was built on.
    setWindowHost(nullptr);
    setActionHost(nullptr);
    p.actionHost.reset();
    p.windowHost.reset();
    p.levels.reset();
    p.list.reset();
    // The marker list belongs to the process, so it is emptied here to keep libraries from
    // reaching the next host.
    p.markers.libraries.clear();
    p.application.reset();
    setProgramContext(nullptr);
    // The session objects, as at the program's exit.
    thePackageClassIndex().clear();
    freeToolDescriptions();
    // Allocated in the constructor and reached through the global pointer alone, so it is deleted
    // before that pointer is cleared.
    delete theRecentParts();
    setRecentParts(nullptr);
    clearClipboardSet();
    theSymbolLibraries().clear();
    thePackageLibraries().clear();
    setCurrentDevice(nullptr);
    schWnd::setCurrent(nullptr);
    uninstallDesignWindowHooks();
    if (theErrHandler) {
        designmessages::uninstall();
        endErrorReporting();
    }
    // Scrolling is stopped and the global pointer cleared before the object goes.
    if (p.edgeScroll) p.edgeScroll->stop();
    setEdgeScroller(nullptr);
    p.edgeScroll.reset();
    p.cursor.reset();
    p.modeless.reset();
    zfilePool::destroyAll();
    p.screen.reset();
    theLayers().load("");
    setDefaultCaption(p.caption);
    if (g_host == this) g_host = nullptr;
}

editDesignView* designHost::open(const std::string& path) {
    if (!p_->designs) return nullptr;
    ui::Document* doc = p_->designs->findDocument(path);
    // A design that already has a framed window is brought forward and not opened a second time.
    if (doc && !doc->views().empty() && doc->views().front()->frame() && p_->frame) {
        p_->frame->mdiActivate(doc->views().front()->frame());
        return activeView();
    }
    if (!p_->designs->openDocumentFile(path)) return nullptr;
    return activeView();
}

editDesignView* designHost::openNew() {
    if (!p_->designs || !p_->designs->openDocumentFile(std::string())) return nullptr;
    return activeView();
}

ui::MainFrame* designHost::frame() const { return p_->frame; }

// Null when no window is active or the active view is of another kind.
editDesignView* designHost::activeView() const {
    return p_->frame ? dynamic_cast<editDesignView*>(p_->frame->activeView()) : nullptr;
}

ui::DocTemplate* designHost::designTemplate() const { return p_->designs; }

schematicListMgr& designHost::designList() { return *p_->list; }

// This is the process's own list, so what a test adds stays until releaseLibraries or the
// destructor empties it.
curlibs& designHost::markerLibraries() { return p_->markers; }

int designHost::libraryLoads() const { return p_->loads; }

programSimulation* designHost::simulation() const { return p_->simulationRuns.get(); }
