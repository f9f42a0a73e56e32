#include "editor/app/draftwell.h"
#include "editor/foundation/gui/foundation_resources.h"
#include "editor/designview/analysis/waveformwindow.h"
#include "editor/report/markertraces.h"
#include "editor/commandframe/commandcontext.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/app/about.h"
#include "editor/app/appglobals.h"
#include "editor/app/appids.h"
#include "editor/designview/file/checkpointcmd.h"
#include "editor/designview/analysis/boardcommands.h"
#include "editor/designview/designcommands.h"
#include "editor/commandframe/designmessages.h"
#include "editor/designview/designopen.h"
#include "editor/designview/designsave.h"
#include "editor/designview/editdesignview.h"
#include "editor/designview/file/filecommands.h"
#include "editor/app/handover.h"
#include "editor/designview/partlibs.h"
#include "editor/designview/linkrequests.h"
#include "editor/designview/analysis/programsim.h"
#include "editor/designview/windowbinding.h"
#include "editor/app/designshell.h"
#include "editor/dialogs/questions.h"
#include "editor/document/autosave.h"
#include "editor/document/designchange.h"
#include "editor/document/hierstate.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/printersettings.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/symlib.h"
#include "editor/report/errhandler.h"
#include "editor/model/page.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "editor/window/showanew.h"
#include "editor/window/windowhost.h"
#include "messages/application.h"
#include "platform/base/nocase.h"
#include "platform/base/system.h"
#include "platform/base/xproc.h"
#include "platform/maker/kvocommon.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/cursor.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/paint.h"
#include "platform/ui/resources.h"
#include "runtime/companions.h"
#include "runtime/designmgrapi.h"
#include "runtime/pathname.h"

namespace {

draftwell* g_app = nullptr;

std::string appText(UINT id) {
    const std::string* s = ui::findString(0, id);
    return s ? *s : std::string();
}

// The auto-save pass's view of a design's window: the main frame's status bar and cursor.
class autosaveWindow : public designView {
public:
    explicit autosaveWindow(CMainFrame* frame) : frame_(frame) {}
    int isSchematicWindow() override { return 1; }
    void showStatus(const std::string& text) override {
        if (frame_) frame_->statusLine().setText(text.c_str());
    }
    void setWaitCursor(bool on) override { SetCursor(LoadCursor(0, on ? IDC_WAIT : IDC_ARROW)); }
    void reportError(int message) override { errorBoxIdAppend(static_cast<unsigned>(message), nullptr); }

private:
    CMainFrame* frame_;
};

// The checkpoint dialog's view of the editor: the open designs, their documents and windows.
class appCheckpointEditor : public checkpointEditor {
public:
    schematicListMgr& designs() override { return *g_app->designList(); }
    void activateWindowOf(schematic* design) override {
        CDraftwellDoc* doc = g_app->documentOf(design);
        if (!doc || doc->views().empty() || !doc->views().front()->frame()) return;
        if (CMainFrame* f = g_app->frame()) f->mdiActivate(doc->views().front()->frame());
        BringWindowToTop(doc->views().front()->frame()->hwnd());
    }
    int openInWindow(const std::string& path) override {
        return g_app->openDocumentFile(path) ? 0 : checkpointOpenFailed;
    }
    int hasModifiedView(schematic* design) override {
        CDraftwellDoc* doc = g_app->documentOf(design);
        if (!doc) return 0;
        for (ui::View* v : doc->views()) {
            auto* view = dynamic_cast<editDesignView*>(v);
            page* pg = nullptr;
            if (view && design->getPage(view->pageNumber(), &pg) == 0 && pg && (pg->state & PAGE_MODIFIED)) return 1;
        }
        return 0;
    }
    int hasWindow(schematic* design) override {
        CDraftwellDoc* doc = g_app->documentOf(design);
        return doc && !doc->views().empty() ? 1 : 0;
    }
    void closeDocument(schematic* design) override {
        if (CDraftwellDoc* doc = g_app->documentOf(design)) doc->closeAllViews();
    }
    int saveDesign(schematic* design) override { return saveDesignFile(*design, nullptr, 0); }
    std::string settingsFile() override { return globals().settingsFilePath; }
};

appCheckpointEditor g_checkpointEditor;

// The workspace manager is told of each root design the editor opens or closes (it opens the
// design's workspace); without a running manager nothing is sent.
void tellWorkspaceManager(const schematic* design, bool opened) {
    if (!design || !design->isRoot()) return;
    const std::string path = design->filePath();
    if (path.empty()) return;
    const std::unique_ptr<CDesignMgrApi> manager(CreateDesignMgrApi());
    if (!manager) return;
    if (opened) manager->workspaceFileOpened(path.c_str());
    else manager->workspaceFileClosed(path.c_str());
}

// The part libraries' messages go to the error handler (and on to the message viewer), their
// progress to the main frame's status bar.
class appPartLibraryHost : public partLibraryHost {
public:
    void report(int message, const std::string& detail) override {
        if (theErrHandler)
            theErrHandler->reportId(static_cast<unsigned>(message), 0, detail.empty() ? nullptr : detail.c_str(),
                                    nullptr, -1, HUGE_VAL, HUGE_VAL, nullptr, 1, nullptr);
    }
    void showStatus(const std::string& text) override {
        if (g_app && g_app->frame()) g_app->frame()->statusLine().setText(text.c_str());
    }
};

}  // namespace

// ---- Documents ------------------------------------------------------------------------------------

CDraftwellDoc::CDraftwellDoc() = default;

CDraftwellDoc::~CDraftwellDoc() {
    // The documents of the designs below go first: each of those designs refers to this one.
    if (design && g_app) g_app->closeDocumentsBelow(design);
    if (design && design->isRoot()) {
        tellWorkspaceManager(design, false);
        designmessages::end(*design);
    }
    setDesign(nullptr);
}

void CDraftwellDoc::setDesign(schematic* d) {
    if (design == d) return;
    schematicListMgr* list = g_app ? g_app->designList() : nullptr;
    if (design && list) list->release(design);
    design = d;
    // The document's windows show its design.
    if (!views().empty()) updateAllViews(nullptr);
}

bool CDraftwellDoc::onNewDocument() {
    schematicListMgr* list = g_app ? g_app->designList() : nullptr;
    if (!list) return false;
    schematic* d = nullptr;
    list->createUntitled(&d);
    d->insertPage(1, "");
    setDesign(d);
    return true;
}

bool CDraftwellDoc::onOpenDocument(const std::string& path) {
    schematicListMgr* list = g_app ? g_app->designList() : nullptr;
    if (!list) return false;
    if (!path.empty()) g_app->loadPartLibraries();
    designOpenHost host;
    openedDesign opened;
    const int rc = openDesignFile(*list, host, path, nullptr, nullptr, nullptr, 1, opened);
    if (opened.untitled) {
        // An auto-save question cancelled: the program gives a new untitled design instead.
        if (rc == 0 && g_app) g_app->openingCancelled = 1;
        list->release(opened.design);
        if (rc == msgDesignInvalid) {
            // The reader's messages have no viewer to go to yet: the box names the design.
            char number[32];
            std::snprintf(number, sizeof number, "%d", rc);
            const std::string problem = "The design " + path + " could not be read (message " + number + ").";
            MessageBox(g_app ? g_app->mainWindowHandle() : 0, problem.c_str(), productName, MB_OK | MB_ICONEXCLAMATION);
        }
        return false;
    }
    setDesign(opened.design);
    tellWorkspaceManager(design, true);
    updateAllViews(nullptr);
    return true;
}

bool CDraftwellDoc::saveModified() {
    page* shown = nullptr;
    auto* view = views().empty() ? nullptr : dynamic_cast<editDesignView*>(views().front());
    if (design && view) design->getPage(view->pageNumber(), &shown);
    return askSaveDesignOf(design, shown, 0, programFileHost()) == 0;
}

bool CDraftwellDoc::onSaveDocument(const std::string& path) {
    if (!design) return true;
    if (path.empty() || path == design->filePath()) return saveDesignCommand(design, programFileHost()) == 0;
    return saveDesignFile(*design, path.c_str(), 1) == 0;
}

// ---- The application ------------------------------------------------------------------------------

CDraftwellApp::CDraftwellApp()
    : ui::Application("Kelbor", productName), designList_(std::make_unique<draftwellSchematicListMgr>()) {
    registerDraftwellResources();
    // The foundation's boxes the program shows: the progress box of netlist runs and printing.
    registerFoundationResources();
    addCommands();
}

CDraftwellApp::~CDraftwellApp() {
    if (windowHost_) setWindowHost(nullptr);
    if (actionHost_) setActionHost(nullptr);
}

HWND CDraftwellApp::mainWindowHandle() const { return frame_ ? frame_->hwnd() : 0; }

schematic* CDraftwellApp::currentDesign() const {
    ui::View* view = frame_ ? frame_->activeView() : nullptr;
    // The design the active window shows, whatever level Push or Pop left it on.
    if (auto* edit = dynamic_cast<editDesignView*>(view)) {
        if (schState* st = edit->editState(); st && st->design) return st->design;
    }
    auto* doc = view ? dynamic_cast<CDraftwellDoc*>(view->document()) : nullptr;
    return doc ? doc->design : nullptr;
}

void CDraftwellApp::addCommands() {
    onCommand(ID_FILE_NEW_SCHEMATIC, [this] { fileNewSchematic(); });
    onCommand(ID_FILE_OPEN_SCHEMATIC, [this] { fileOpen(); });
    onCommand(ID_FILE_EDIT_LIBRARY, [this] { editLibrary(); });
    onCommand(ID_FILE_NEW_SYMBOL_LIBRARY, [this] { fileNewSymbolLibrary(); });
    onCommand(ID_FILE_OPEN_SYMBOL_LIBRARY, [this] { fileOpenSymbolLibrary(); });
    for (UINT id : {ID_FILE_PRINT_SETUP, ID_FILE_PRINT_SETUP_SYMBOL}) {
        onCommand(id, [] {
            if (printerSettings* p = appPrinterSettings()) p->runDriverSetup(1);
        });
    }
    onCommand(ID_HELP_ABOUT, [this] { onAbout(); });
    onCommand(ID_FILE_CHECKPOINT, [this] { runCheckpointDialog(currentDesign()); });
    onUpdateCommand(ID_FILE_CHECKPOINT,
                    [this](ui::CommandState& state) { state.enable(!checkpointDesignPath(currentDesign()).empty()); });
    onCommand(ID_VIEW_FIT, [this] {
        if (frame_ && frame_->activeView()) showAnew(frame_->activeView()->hwnd());
    });
}

bool CDraftwellApp::initInstanceCheck(const std::vector<std::string>& arguments) {
    exitCode = 1;
    instance_ = std::make_unique<plat::SingleInstance>(kInstanceLockName);
    if (!instance_->first()) {
        // Another editor runs: it opens this start's files and comes forward.
        CDraftwellCmdLineInfo line;
        line.parse(arguments);
        instance_.reset();
        const HWND running = plat::findRunningInstance(kInstanceWindowClass, kInstanceWindowTitle, 3000);
        if (!running) {
            std::fprintf(stderr, "draftwell: another editor is starting but does not answer\n");
            return false;
        }
        const long pid = static_cast<long>(::getpid());
        if (!line.files.empty() && !writeHandover(line.files, pid)) {
            std::fprintf(stderr, "draftwell: the files could not be handed to the running editor\n");
            return false;
        }
        PostMessage(running, RegisterWindowMessage(kInstanceMessage), static_cast<WPARAM>(pid), 0);
        exitCode = 0;
        return false;
    }
    return true;
}

bool CDraftwellApp::initInstance(const std::vector<std::string>& arguments, int show) {
    if (!instance_ && !initInstanceCheck(arguments)) return false;
    exitCode = 1;
    char program[] = "kelbor.exe";
    char* kvoArguments[] = {program, nullptr};
    int kvoCount = 1;
    kvoInit(&kvoCount, kvoArguments);

    CDraftwellCmdLineInfo line;
    line.parse(arguments);
    sym = line.sym;
    globalInit(line.settingsFile);
    loadStdProfileSettings(cfg_MRUListLength.value);

    auto schematicTpl = std::make_unique<ui::DocTemplate>(
        ui::DocTemplateInfo{kSchematicMenu, appText(IDS_NEW_DOCUMENT), "Schematic Files (*.sch)", ".sch"},
        [] { return std::make_unique<CDraftwellDoc>(); }, [] { return new editDesignView; });
    auto symbolTpl = std::make_unique<ui::DocTemplate>(
        ui::DocTemplateInfo{kSymbolMenu, appText(IDS_NEW_DOCUMENT), "Symbol Libraries (*.slb)", ".slb"},
        [] { return std::make_unique<CSymDoc>(); }, [] { return new CSymView; });
    if (sym) {
        symbolTemplate = &addTemplate(std::move(symbolTpl));
        schematicTemplate = &addTemplate(std::move(schematicTpl));
    } else {
        schematicTemplate = &addTemplate(std::move(schematicTpl));
        symbolTemplate = &addTemplate(std::move(symbolTpl));
    }

    // The design windows are editing windows bound through the open-design list; the document
    // holds its own reference on its design, each window one more.
    levels_ = std::make_unique<hierLevelList>();
    opening_ = std::make_unique<designOpenHost>();
    windowHost_ = std::make_unique<listWindowHost>(*designList_, *opening_, *levels_);
    windowHost_->onDocumentDesign = [this](schWnd* window, schematic* design) {
        for (ui::Document* d : schematicTemplate ? schematicTemplate->documents() : std::vector<ui::Document*>{}) {
            auto* doc = dynamic_cast<CDraftwellDoc*>(d);
            for (ui::View* v : doc ? doc->views() : std::vector<ui::View*>{}) {
                auto* view = dynamic_cast<editDesignView*>(v);
                if (!view || view->editing() != window || doc->design == design) continue;
                if (design) designList_->addRef(design);
                doc->setDesign(design);
                return;
            }
        }
    };
    setWindowHost(windowHost_.get());
    actionHost_ = std::make_unique<listActionHost>();
    actionHost_->windowsOf = [this](schematic* design) {
        std::vector<schWnd*> windows;
        if (auto* self = dynamic_cast<draftwell*>(this); self && self->documentOf(design)) {
            for (ui::View* v : self->documentOf(design)->views()) {
                if (auto* view = dynamic_cast<editDesignView*>(v); view && view->editing())
                    windows.push_back(view->editing());
            }
        }
        return windows;
    };
    actionHost_->titleOf = [this](schWnd* window) {
        schState* st = window ? window->schematicEditState() : nullptr;
        auto* self = dynamic_cast<draftwell*>(this);
        return self && st ? self->documentTitle(st->design) : std::string("new1");
    };
    setActionHost(actionHost_.get());
    // A change of a design's own records shows as the change mark in the titles of its windows
    // (and of its top design's).
    setDesignChangeReceiver([](schematic& design) {
        theActionHost().refreshWindowsOf(&design);
        if (schematic* top = design.root(); top && top != &design) theActionHost().refreshWindowsOf(top);
    });
    // The symbol windows' dialogs, library host and save questions.
    draftwellsym::installSymbolEditor();

    frame_ = new CMainFrame;
    if (!frame_->createFrame(show)) {
        delete frame_;
        frame_ = nullptr;
        return false;
    }
    setMainFrame(frame_);
    // The owner of the dialogs opened without one: a modal dialog disables the frame while it
    // runs, so no click on a design window acts on what the dialog is editing.
    msgSetMainWindow(frame_->hwnd());
    showCommand = frame_->restorePlacement("Settings", show);
    pruneMenus();
    DragAcceptFiles(frame_->hwnd(), TRUE);
    createSessionObjects(frame_->hwnd());
    ShowWindow(frame_->hwnd(), showCommand);
    registerLocalServers(0, 1, nullptr);
    // The tool link (over the bridge when one runs) and the simulation runs on the open designs.
    simulation_ = std::make_unique<programSimulation>(*designList_, frame_->hwnd(), true,
                                                      std::make_unique<programLinkRequests>(*designList_));
    // The markers' traces go to the editor's own waveform window (the suite's viewer is absent).
    setMarkerTraceLink(&waveformTraceLink());
    if (!startDocument(line)) return false;
    endStartupCursor();
    if (auto* self = dynamic_cast<draftwell*>(this)) self->setAutoSaveInterval(cfg_AUTOSAVE.value);
    return true;
}

void CDraftwellApp::pruneMenus() {
    // The import translator is a library of the system the designs came from; File > Import
    // stays only where it can be found along the program's folder, the current folder and PATH.
    std::string list = plat::programFolder() + ";" + plat::currentFolder();
    if (const char* path = std::getenv("PATH")) {
        for (const char* p = path; *p; ++p) list += *p == ':' ? ';' : *p;
    }
    if (list.size() > 1024) list.resize(1024);
    pathName found;
    if (!findInSearchPath(nullptr, list.c_str(), "qo2trow.dll", nullptr, found) && schematicTemplate) {
        if (HMENU menu = schematicTemplate->menu()) DeleteMenu(menu, ID_FILE_IMPORT, MF_BYCOMMAND);
    }
    if (frame_) DrawMenuBar(frame_->hwnd());
}

bool CDraftwellApp::startDocument(const CDraftwellCmdLineInfo& line) {
    if (!frame_) return false;
    auto* self = dynamic_cast<draftwell*>(this);
    if (line.newFile()) {
        if (sym) {
            fileNewSymbolLibrary();
        } else {
            fileNewSchematic();
            if (self) self->freshStartFlag = 1;
        }
        return true;
    }
    bool any = false;
    for (const std::string& file : line.files) any = openDocumentFile(file) != nullptr || any;
    // A start whose files could not be opened (each named in its box) shows an untitled design
    // rather than an empty frame (one already there when an auto-save question was cancelled).
    if (!any) {
        if (!schematicTemplate || schematicTemplate->documents().empty()) fileNewSchematic();
        if (self) self->freshStartFlag = 1;
    }
    return true;
}

CSymDoc* CDraftwellApp::openSymbolLibrary() const {
    if (!symbolTemplate) return nullptr;
    const auto docs = symbolTemplate->documents();
    return docs.empty() ? nullptr : dynamic_cast<CSymDoc*>(docs.front());
}

ui::Document* CDraftwellApp::openDocumentFile(const std::string& name) {
    if (name.empty()) return nullptr;
    const std::string path = pathName(name).path;
    for (const auto& t : templates()) {
        if (ui::Document* d = t->findDocument(path)) {
            if (!d->views().empty() && d->views().front()->frame() && frame_) {
                frame_->mdiActivate(d->views().front()->frame());
                BringWindowToTop(d->views().front()->frame()->hwnd());
            }
            addToRecentFileList(path);
            return d;
        }
    }
    auto* self = dynamic_cast<draftwell*>(this);
    if (self && self->freshStartFlag && schematicTemplate && schematicTemplate->matchesExtension(path)) {
        // The untouched design of the start is replaced in its window.
        const auto docs = schematicTemplate->documents();
        auto* doc = docs.empty() ? nullptr : dynamic_cast<CDraftwellDoc*>(docs.front());
        editDesignView* view =
            doc && doc->views().size() == 1 ? dynamic_cast<editDesignView*>(doc->views().front()) : nullptr;
        page* pg = nullptr;
        // A window in the middle of a command (waiting in a dialog while another program asks for
        // a design) keeps its design: the design opens beside it, and the start is no longer
        // untouched.
        if (view && view->busy()) {
            view = nullptr;
            self->freshStartFlag = 0;
        }
        if (view && doc->design && doc->design->getPage(view->pageNumber(), &pg) == 0 && pg &&
            !(pg->state & PAGE_MODIFIED) && !doc->design->needsSave() && doc->path().empty()) {
            if (!doc->onOpenDocument(path)) return openingRefused();
            rememberFileDialogFolder(path);
            doc->setPath(path, true);
            view->setPageNumber(1);
            self->freshStartFlag = 0;
            if (frame_) SendMessage(frame_->hwnd(), WM_COMMAND, ID_VIEW_FIT, 0);
            autoBackAnnotate(*view);
            return doc;
        }
    }
    if (symbolTemplate && symbolTemplate->matchesExtension(path)) {
        CSymDoc* previous = openSymbolLibrary();
        if (previous && !previous->saveModified()) return nullptr;
        ui::Document* opened = symbolTemplate->openDocumentFile(path);
        if (!opened) return nullptr;
        // One library is open at a time: the one open before is closed (a window of it in the
        // middle of a command, waiting in a dialog, once the command is done).
        if (previous && previous != opened) previous->closeAllViews();
        return opened;
    }
    ui::Document* opened = ui::Application::openDocumentFile(path);
    if (!opened) return openingRefused();
    // However a design was opened (a file dialog, the command line, the recent files, another
    // program), its folder is the last one used: a new design's Save As starts there.
    rememberFileDialogFolder(path);
    if (frame_) SendMessage(frame_->hwnd(), WM_COMMAND, ID_VIEW_FIT, 0);
    // The board tool's changes waiting beside a design are applied as it opens.
    auto* doc = dynamic_cast<CDraftwellDoc*>(opened);
    if (auto* view = doc && !doc->views().empty() ? dynamic_cast<editDesignView*>(doc->views().front()) : nullptr)
        autoBackAnnotate(*view);
    return opened;
}

ui::Document* CDraftwellApp::openingRefused() {
    auto* self = dynamic_cast<draftwell*>(this);
    if (!self || !self->openingCancelled) return nullptr;
    self->openingCancelled = 0;
    ui::View* active = frame_ ? frame_->activeView() : nullptr;
    auto* view = dynamic_cast<editDesignView*>(active);
    newDesignWindow(view ? view->editState() : nullptr);
    return nullptr;
}

void CDraftwellApp::fileNewSchematic() {
    if (!schematicTemplate) return;
    schematicTemplate->openDocumentFile(std::string());
    auto* self = dynamic_cast<draftwell*>(this);
    ui::View* view = frame_ ? frame_->activeView() : nullptr;
    if (!view || !self || !self->freshStartFlag) {
        if (self) self->freshStartFlag = 0;
        return;
    }
    // The settings' title block goes on the new design's page; only then are the part libraries
    // needed this early.
    auto* designView = dynamic_cast<editDesignView*>(view);
    schState* st = designView ? designView->editState() : nullptr;
    if (st && st->design && st->pg && cfg_dfltTitleSym.value && *cfg_dfltTitleSym.value) {
        self->loadPartLibraries();
        // A title block the libraries do not hold is named in the design's message list.
        if (st->design->placeTitleBlock(st->pg)) designmessages::showWhenAny(st->design, frame_ ? frame_->hwnd() : 0);
    }
    if (frame_) UpdateWindow(frame_->hwnd());
    self->freshStartFlag = 0;
}

namespace {

// The Open dialog with the filter pairs given and an initial name; the chosen file, "" on Cancel.
// It starts in the active design's folder, else the last folder used (fileDialogFolder).
std::string promptFileName(HWND owner, const std::string& filter, const char* initialName,
                           const std::string& activePath) {
    char file[4096] = {};
    std::snprintf(file, sizeof file, "%s", initialName);
    const std::string title = appText(IDS_OPEN_TITLE);
    const std::string start = fileDialogFolder(activePath);
    OPENFILENAME ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = title.c_str();
    ofn.lpstrInitialDir = start.c_str();
    ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST;
    if (!GetOpenFileName(&ofn)) return std::string();
    rememberFileDialogFolder(file);
    return file;
}

std::string filterOf(const ui::DocTemplate& t) {
    std::string f = t.info().filterName;
    f.push_back('\0');
    f += "*" + t.info().extension;
    f.push_back('\0');
    return f;
}

}  // namespace

std::string CDraftwellApp::activeDesignPath() {
    auto* view = dynamic_cast<editDesignView*>(frame_ ? frame_->activeView() : nullptr);
    schState* st = view ? view->editState() : nullptr;
    return st && st->design ? st->design->filePath() : std::string();
}

void CDraftwellApp::fileOpen() {
    std::string filter;
    for (const auto& t : templates()) filter += filterOf(*t);
    filter.push_back('\0');
    const std::string file = promptFileName(mainWindowHandle(), filter, "", activeDesignPath());
    if (!file.empty()) openDocumentFile(file);
}

void CDraftwellApp::fileOpenSymbolLibrary() {
    if (!symbolTemplate) return;
    const std::string file =
        promptFileName(mainWindowHandle(), filterOf(*symbolTemplate) + '\0', "*.slb", activeDesignPath());
    if (!file.empty()) openDocumentFile(file);
}

void CDraftwellApp::fileNewSymbolLibrary() {
    if (!symbolTemplate) return;
    CSymDoc* previous = openSymbolLibrary();
    if (previous && !previous->saveModified()) return;
    ui::Document* made = symbolTemplate->openDocumentFile(std::string());
    if (previous && made && previous != made) previous->closeAllViews();
}

void CDraftwellApp::editLibrary() {
    if (confirmLibraryEditing(mainWindowHandle())) fileNewSymbolLibrary();
}

void CDraftwellApp::onAbout() {
    registerFrameDialogs();
    auto* box =
        new mgrAboutPlain(appText(IDS_PRODUCT_TEXT).c_str(), appText(IDS_ABOUT_TITLE).c_str(), "program-draftwell");
    box->runModalHwnd(mainWindowHandle());
    delete box;
}

void CDraftwellApp::onIdle() {
    ui::Application::onIdle();
    // Batch simulations that ended are completed.
    if (simulation_) simulation_->poll();
    if (frame_ && frame_->children().empty() && CMainFrame::currentMode() != 0) frame_->setMode(0, 1, 1);
}

bool keyStaysInControl(const MSG& m) {
    if (m.message != WM_KEYDOWN || (m.wParam != VK_SPACE && m.wParam != VK_DELETE)) return false;
    const HWND focus = GetFocus();
    char name[100] = {};
    if (!focus || GetClassName(focus, name, sizeof name) <= 0) return false;
    for (const char* kind : {"RICHEDIT", "Edit", "RICHEDIT20A", "ComboBox"})
        if (plat::equalNoCase(name, kind)) return true;
    return false;
}

void CDraftwellApp::keepControlKeys() {
    if (keyFilter_) return;
    keyFilter_ = plat::addMessageFilter([](MSG& m, int code) {
        if (code != MSGF_USER || !keyStaysInControl(m)) return false;
        TranslateMessage(&m);
        DispatchMessage(&m);
        return true;
    });
}

int CDraftwellApp::exitInstance() {
    // The program's trace link goes with it; one a caller installed since stays.
    if (markerTraceLink* installed = setMarkerTraceLink(nullptr); installed != &waveformTraceLink())
        setMarkerTraceLink(installed);
    if (keyFilter_) plat::removeMessageFilter(keyFilter_);
    keyFilter_ = 0;
    if (frame_) {
        frame_->stopAutoSave();
        frame_->savePlacement("Settings");
    }
    // The documents go before the objects they use (files, libraries, devices).
    closeAllDocuments();
    // The viewer keeps each design's list once told it ended: told while the tool link still
    // holds the bridge connection.
    designmessages::endAll();
    simulation_.reset();
    draftwellsym::removeSymbolEditor();
    setCheckpointEditor(nullptr);
    // Designs still listed (held by no document) go before the libraries they use.
    setWindowHost(nullptr);
    setDesignChangeReceiver(nullptr);
    setActionHost(nullptr);
    actionHost_.reset();
    windowHost_.reset();
    levels_.reset();
    designList_.reset();
    if (auto* self = dynamic_cast<draftwell*>(this)) {
        self->markerLibraries.libraries.clear();
        self->librariesLoadedFlag = 0;
    }
    globalTeardown();
    instance_.reset();
    return 0;
}

// ---- The application state ------------------------------------------------------------------------

namespace {

// What the commands reach of the program (commandcontext.h): the running editor's.
class programCommandContext : public commandContext {
public:
    schematicListMgr* designList() override { return g_app ? g_app->designList() : nullptr; }
    programSimulation* simulation() override { return g_app ? g_app->simulation() : nullptr; }
    HWND mainWindow() override { return g_app ? g_app->mainWindowHandle() : 0; }
    void status(const std::string& text) override {
        if (g_app && g_app->frame()) g_app->frame()->statusLine().setText(text.c_str());
    }
    void showCursorPosition(bool on) override {
        if (g_app && g_app->frame()) g_app->frame()->statusLine().showPosition(on ? 1 : 0);
    }
    std::vector<ui::ChildFrame*> windows() override {
        return g_app && g_app->frame() ? g_app->frame()->children() : std::vector<ui::ChildFrame*>{};
    }
    curlibs* markerLibraries() override { return g_app ? &g_app->markerLibraries : nullptr; }
    int loadPartLibraries() override { return g_app ? g_app->loadPartLibraries() : 0; }
    void releaseLibraries() override {
        if (g_app) g_app->releaseLibraries();
    }
    int setAutoSaveInterval(int minutes) override { return g_app ? g_app->setAutoSaveInterval(minutes) : 0; }
    int countWindows(const schematic* design, int page) override {
        return g_app ? g_app->countWindows(design, page) : 0;
    }
    ui::DocTemplate* symbolTemplate() override { return g_app ? g_app->symbolTemplate : nullptr; }
    void newSchematic() override {
        if (g_app) g_app->fileNewSchematic();
    }
    void designPathChanged(schematic& design) override {
        if (!g_app) return;
        g_app->freshStartFlag = 0;
        if (CDraftwellDoc* doc = g_app->documentOf(&design)) doc->setPath(design.filePath(), true);
    }
    std::string settingsFile() override { return globals().settingsFilePath; }
    bool openSymbolWindow(const std::string& libraryPath, const std::string& name) override {
        return draftwellsym::openSymbolWindow(libraryPath, name) != nullptr;
    }
    void editLibrary() override {
        if (g_app) g_app->editLibrary();
    }
    openDesigns* designShell() override { return &programOpenDesigns(); }
    int openSymbolSchematic(const std::string& path, const libsymdef& symbol, bool isNew) override {
        return ::openSymbolSchematic(path, symbol, isNew);
    }
};

programCommandContext g_context;

}  // namespace

draftwell::draftwell() {
    g_app = this;
    setCheckpointEditor(&g_checkpointEditor);
    setProgramContext(&g_context);
}

draftwell::~draftwell() {
    if (g_app != this) return;
    setProgramContext(nullptr);
    setCheckpointEditor(nullptr);
    g_app = nullptr;
}

draftwell* draftwell::get() { return g_app; }

int draftwell::loadPartLibraries() {
    if (librariesLoadedFlag) return 0;
    SetCursor(LoadCursor(0, IDC_WAIT));
    if (frame_) UpdateWindow(frame_->hwnd());
    appPartLibraryHost host;
    const int reported = ::loadPartLibraries(globals().settingsFilePath, markerLibraries, host);
    SetCursor(LoadCursor(0, IDC_ARROW));
    librariesLoadedFlag = 1;
    return reported;
}

void draftwell::releaseLibraries() {
    markerLibraries.libraries.clear();
    librariesLoadedFlag = 0;
}

int draftwell::setAutoSaveInterval(int minutes) {
    int result = 0;
    if (frame_) {
        result = frame_->startAutoSave(minutes);
        if (result) minutes = 0;
    }
    autoSaveMinutes = minutes;
    return result;
}

void draftwell::autoSaveAll() {
    if (!schematicTemplate) return;
    autosaveWindow window(frame_);
    for (ui::Document* d : schematicTemplate->documents()) {
        auto* doc = dynamic_cast<CDraftwellDoc*>(d);
        if (doc && doc->design && !doc->path().empty()) autosaveDesignWindow(*doc->design, window);
    }
}

void draftwell::closeDocumentsBelow(schematic* design) {
    if (!design || !schematicTemplate) return;
    // One at a time, the deepest first (a design refers to its parent while it goes); closing a
    // document changes the template's list.
    for (;;) {
        CDraftwellDoc* deepest = nullptr;
        int deepestLevel = 0;
        for (ui::Document* d : schematicTemplate->documents()) {
            auto* doc = dynamic_cast<CDraftwellDoc*>(d);
            if (!doc || !doc->design || doc->design == design || doc->design->root() != design) continue;
            // One whose window closes once its command returns is left to that.
            if (doc->closing()) continue;
            const int level = designDepth(doc->design);
            if (level > deepestLevel) {
                deepest = doc;
                deepestLevel = level;
            }
        }
        if (!deepest) return;
        deepest->closeAllViews();
    }
}

CDraftwellDoc* draftwell::documentOf(const schematic* design) const {
    if (!design || !schematicTemplate) return nullptr;
    for (ui::Document* d : schematicTemplate->documents()) {
        auto* doc = dynamic_cast<CDraftwellDoc*>(d);
        if (doc && doc->design == design) return doc;
    }
    return nullptr;
}

int draftwell::countWindows(const schematic* design, int page) const {
    if (!design || page < 0) return 0;
    CDraftwellDoc* doc = documentOf(design);
    if (!doc) return 0;
    int n = 0;
    for (ui::View* v : doc->views()) {
        auto* view = dynamic_cast<editDesignView*>(v);
        if (view && (page == 0 || view->pageNumber() == page)) ++n;
    }
    return n;
}

int draftwell::viewNumber(const editDesignView* window, const schematic* design, int page) const {
    if (countWindows(design, page) <= 1) return 0;
    int n = 0;
    for (ui::View* v : documentOf(design)->views()) {
        auto* view = dynamic_cast<editDesignView*>(v);
        if (!view || (page != 0 && view->pageNumber() != page)) continue;
        ++n;
        if (view == window) return n;
    }
    return 0;
}

std::string draftwell::documentTitle(const schematic* design) const {
    if (CDraftwellDoc* doc = documentOf(design)) return doc->title();
    return appText(IDS_NEW_DOCUMENT) + "1";
}
