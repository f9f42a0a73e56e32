#include "workspace/manager/app.h"

#include "platform/base/nocase.h"
#include "platform/base/system.h"
#include "platform/base/xproc.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/paint.h"
#include "platform/ui/resources.h"
#include "runtime/settingsfile.h"
#include "runtime/usersettings.h"
#include "workspace/engine/library.h"
#include "workspace/engine/workspace.h"
#include "workspace/manager/mainframe.h"
#include "workspace/manager/mgrutil.h"
#include "workspace/manager/opdialogs.h"
#include "workspace/manager/resources/mgrresources.h"

namespace mgr {

namespace {

CDesignMgrApp* g_app = nullptr;

std::string text(UINT id) {
    const std::string* s = ui::findString(0, id);
    return s ? *s : std::string();
}

// The profile's program name: the application title and the version.
std::string programName() {
    registerManagerResources();
    return text(IDS_APP_TITLE) + "\\" + kVersion;
}

std::string& settingsFileInUse() {
    static std::string path;
    return path;
}

bool mainWindowMinimized() {
    CDesignMgrApp* app = CDesignMgrApp::get();
    return app && app->mainFrame() && IsIconic(app->mainFrame()->hwnd());
}

HWND mainWindow() {
    CDesignMgrApp* app = CDesignMgrApp::get();
    return app && app->mainFrame() ? app->mainFrame()->hwnd() : 0;
}

std::string withForwardSlashes(std::string path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

}  // namespace

const std::string& librarySettingsFile() { return settingsFileInUse(); }

bool isSystemLibraryFolder(const std::string& folder) {
    if (folder.empty()) return false;
    std::string f = folder;
    if (f.back() != '/' && f.back() != '\\') f += '/';
    return isSystemLibraryPath(f.c_str());
}

// ---- Documents ------------------------------------------------------------------------------------

CWksTreeDoc::~CWksTreeDoc() { delete m_workspace; }

bool CWksTreeDoc::onOpenDocument(const std::string& path) {
    const std::string problem = path + "\n\n" + text(IDS_NOT_VALID_LOCATION);
    if (!plat::setCurrentFolder(path)) {
        if (!mainWindowMinimized())
            MessageBox(mainWindow(), problem.c_str(), text(IDS_OPEN_WKS_ERROR).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (isSystemLibraryFolder(path) &&
        MessageBox(mainWindow(), text(IDS_SYSTEM_LIBRARY_WKS).c_str(), text(IDS_OPEN_WORKSPACE).c_str(),
                   MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return false;
    }
    DME_Status status;
    workspace* w = OpenWorkspace(status, path.c_str());
    if (!w) w = CreateWorkspace(status, path.c_str());
    if (!w) {
        if (!mainWindowMinimized())
            MessageBox(mainWindow(), problem.c_str(), text(IDS_OPEN_WKS_ERROR).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    delete m_workspace;
    m_workspace = w;
    return true;
}

void CWksTreeDoc::rescanWorkspace() {
    if (m_workspace) m_workspace->scan();
}

// ---- The application ------------------------------------------------------------------------------

CDesignMgrApp::CDesignMgrApp() : ui::Application(kRegistryKey, programName()) { g_app = this; }

CDesignMgrApp::~CDesignMgrApp() {
    if (g_app == this) g_app = nullptr;
}

CDesignMgrApp* CDesignMgrApp::get() { return g_app; }

CMainFrame* CDesignMgrApp::frame() const { return dynamic_cast<CMainFrame*>(mainFrame()); }

bool CDesignMgrApp::initInstance(const std::vector<std::string>& arguments, int showCommand) {
    m_quietExit = 0;
    // One manager per user: a second one brings the first forward and ends without touching the
    // profile. The running one is found through its published link window.
    instance_ = std::make_unique<plat::SingleInstance>(kIpcName);
    if (!instance_->first()) {
        if (const HWND running = plat::findRunningInstance(kFindWindowName, kLinkWindowTitle, 3000)) {
            SendMessage(running, RegisterWindowMessage(kComeForwardMessage), 0, 0);
        }
        instance_.reset();
        m_quietExit = 1;
        return false;
    }
    findMutex_.open(kFindWindowName);
    if (!registerLinkWindowClass()) {
        m_quietExit = 1;
        return false;
    }

    CDmCmdLineInfo cmd;
    cmd.parse(arguments);
    m_settingsFile = !cmd.m_settingsFile.empty() ? cmd.m_settingsFile : kelborIniPath();
    // A new user's first start, the manager before the editor: the user's own settings file is made
    // from the installation's defaults (the editor beside it among them).
    if (m_settingsFile.empty())
        m_settingsFile = makeUserSettingsFile(userSettingsFilePath(), shippedFilesFolder()).path;

    settings().reset();
    settings().load(*this);
    loadStdProfileSettings(4);

    addTemplate(std::make_unique<ui::DocTemplate>(
        ui::DocTemplateInfo{kWorkspaceResource, "Design", "", ""}, [] { return std::make_unique<CWksTreeDoc>(); },
        [] { return new CWksTreeView; }));

    addCommands();
    // The words other programs send reach the application through the link.
    LinkServices words;
    words.remoteOpenAllowed = [this](const std::string& path) { return isRemoteOpenAllowed(path); };
    words.openWorkspaceFolder = [this](const std::string& folder) { openWorkspaceFolder(folder, nullptr); };
    words.useSettingsFile = [this](const std::string& path) { useSettingsFile(path.c_str()); };
    setLinkServices(words);
    auto* f = new CMainFrame;
    if (!f->createFrame()) {
        delete f;
        return false;
    }
    setMainFrame(f);
    // Workspace windows open maximised when they were so at the last end.
    if (settings().viewMaximized) f->mdiMaximize(nullptr, true);

    int show = showCommand;
    if (!isMinimizedShow(show) && !isMinimizedShow(settings().showState)) show = settings().showState;
    showCommand_ = show;

    if (!settings().statusBar && f->statusBar()) f->showBar(f->statusBar(), false);
    if (!settings().toolbar && f->mainToolBar()) f->showBar(f->mainToolBar(), false);
    if (!settings().appToolbar && f->appsToolBar()) f->showBar(f->appsToolBar(), false);
    ShowWindow(f->hwnd(), show);
    UpdateWindow(f->hwnd());

    useSettingsFile(nullptr);
    if (settings().reloadLastWks && !settings().openWorkspace.empty())
        openWorkspaceFolder(settings().openWorkspace, nullptr);
    return true;
}

namespace {

// The about box: the main title and the version fields.
INT_PTR aboutProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        SetDlgItemText(dlg, 1099, text(IDS_MAIN_TITLE).c_str());
        return TRUE;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void CDesignMgrApp::addCommands() {
    onCommand(ID_APP_ABOUT, [] { DialogBoxParam(0, MAKEINTRESOURCE(IDD_ABOUTBOX), mainWindow(), aboutProc, 0); });
    // New Workspace: the folder made from the name and location (or one already there, when the
    // user chose to open it) opens as a workspace.
    onCommand(ID_NEW_WORKSPACE, [this] {
        CNewWorkspaceDlg dlg(mainWindow());
        const INT_PTR result = dlg.DoModal();
        if (result == IDOK || result == kOpenExistingWorkspace) openWorkspaceFolder(dlg.m_location, nullptr);
    });
    onCommand(ID_OPEN_WORKSPACE, [this] {
        COpenWorkspaceDlg dlg(mainWindow());
        if (dlg.DoModal() == IDOK) openWorkspaceFolder(dlg.m_location, nullptr);
    });
    // The platform's New and Open have no meaning here.
    for (UINT id : {ID_FILE_NEW, ID_FILE_OPEN}) {
        onCommand(id, [] {});
        onUpdateCommand(id, [](ui::CommandState& s) { s.enable(false); });
    }
}

int CDesignMgrApp::exitInstance() {
    if (!m_quietExit) {
        RemoveIniFileContext();
        settingsFileInUse().clear();
        if (recentFiles()) recentFiles()->write(*this);
        settings().save(*this);
    }
    releaseInstanceLock();
    return 0;
}

void CDesignMgrApp::releaseInstanceLock() {
    findMutex_.close();
    instance_.reset();
}

int CDesignMgrApp::openWorkspaceCount() const {
    int n = 0;
    for (const auto& t : templates()) n += static_cast<int>(t->documents().size());
    return n;
}

bool CDesignMgrApp::isRemoteOpenAllowed(const std::string& path) const {
    return mgr::isRemoteOpenAllowed(path, settings().remoteWksOpen, openWorkspaceCount());
}

// The library context (search path, part libraries) is loaded from the settings file: deletes warn
// about global libraries and a copy that localizes knows what to write from it.
void CDesignMgrApp::useSettingsFile(const char* path) {
    HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
    settingsFileInUse() = path ? std::string(path) : m_settingsFile;
    SetIniFileContext(settingsFileInUse().c_str(), nullptr);
    SetCursor(old);
}

void CDesignMgrApp::addToRecentFileList(const std::string& path) {
    if (path.empty()) return;
    ui::Application::addToRecentFileList(path);
    settings().openWorkspace = path;
}

namespace {

// The file named is selected in the workspace's window when the window shows it.
void selectInView(ui::Document* doc, const std::string& folder, const char* fileToSelect) {
    if (!doc || !fileToSelect || !*fileToSelect || doc->views().empty()) return;
    auto* view = dynamic_cast<CWksTreeView*>(doc->views().front());
    if (!view) return;
    if (!SendMessage(view->treeControl(), TVM_GETNEXTITEM, TVGN_ROOT, 0)) view->rebuildTree();
    view->selectPath(folder + "/" + fileToSelect);
}

}  // namespace

ui::Document* CDesignMgrApp::openWorkspaceFolder(const std::string& given, const char* fileToSelect) {
    std::string folder = withForwardSlashes(trimmed(given));
    if (folder.empty()) {
        if (mainWindowMinimized()) return nullptr;
        MessageBox(mainWindow(), text(IDS_NOT_VALID_LOCATION).c_str(), text(IDS_OPEN_WKS_ERROR).c_str(),
                   MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    if (folder.back() == ':') folder += '/';
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // A relative folder is read once, from the current folder now: opening it moves the program
    // into it, and the same text read again from there would name another folder.
    if (folder[0] != '/' && !(folder.size() >= 2 && folder[1] == ':')) {
        const std::string here = plat::currentFolder();
        if (!here.empty()) folder = (here == "/" ? std::string() : here) + "/" + folder;
    }
    if (templates().empty()) return nullptr;
    ui::DocTemplate& tpl = *templates().front();
    ui::Document* doc = nullptr;
    for (ui::Document* d : tpl.documents()) {
        if (plat::equalNoCase(d->path(), folder) || tpl.findDocument(folder) == d) {
            doc = d;
            break;
        }
    }
    if (doc) {
        if (!doc->views().empty() && doc->views().front()->frame() && mainFrame()) {
            ui::ChildFrame* child = doc->views().front()->frame();
            mainFrame()->mdiActivate(child);
        }
        selectInView(doc, folder, fileToSelect);
        return doc;
    }
    doc = tpl.openDocumentFile(folder);
    if (doc) {
        doc->setTitle(" " + ui::abbreviatePath(doc->path(), 30));
        settings().openWorkspace = doc->path();
        selectInView(doc, doc->path(), fileToSelect);
    }
    return doc;
}

}  // namespace mgr
