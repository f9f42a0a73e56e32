/*
 * Runs the manager's main window and its hidden link window, from creation to the last saved
 * setting. createFrame builds the frame, the link window and the bridge endpoint in that order,
 * then binds commands to lambdas that test for the endpoint where they need the bridge. Bridge
 * records reach the endpoint through linkWindowProc, which finds the frame through g_frame;
 * requests going out pass mostly through bridgeWord. Closing is a small state machine: close()
 * asks the bridge who is running, may minimise and wait on a timer, and ends in finalClose(),
 * which saves state and hands WM_CLOSE to the base class. m_closingAll holds off a second close
 * while a close-all is under way.
 */
#include "workspace/manager/mainframe.h"
#include "workspace/manager/opdialogs.h"

#include "platform/base/system.h"
#include "platform/base/xproc.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"
#include "runtime/bridgetransport.h"
#include "runtime/shellutil.h"
#include "workspace/manager/mgrids.h"
#include "workspace/manager/options.h"
#include "workspace/manager/resources/mgrresources.h"

#include <chrono>
#include <thread>

namespace mgr {

int CMainFrame::closePauseMs = 200;

namespace {

// linkWindowProc is a free function with no object of its own, so it reaches the frame through
// this pointer. The constructor sets it and the destructor clears it; it is null outside that
// span.
CMainFrame* g_frame = nullptr;
constexpr UINT_PTR kCloseRetryTimer = 2;
constexpr UINT kCloseRetryMs = 2000;

// A missing string gives an empty text rather than an error, so callers use the result unchecked.
std::string text(UINT id) {
    const std::string* s = ui::findString(0, id);
    return s ? *s : std::string();
}

// The hidden link window: bridge records go to the endpoint; a later instance's request to come
// forward restores the main window; a close request is refused (only the frame closes it).
LRESULT linkWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Asked each time, not kept: the number belongs to the window layer's table (answered from its
    // cache after the first time), which may be another one by the time this window runs.
    const UINT comeForward = RegisterWindowMessage(kComeForwardMessage);
    // RegisterWindowMessage gives 0 on failure, and 0 is also WM_NULL. Without the second test, a
    // failed registration would make every WM_NULL bring the frame forward.
    if (msg == comeForward && comeForward != 0) {
        if (g_frame) {
            const HWND frame = g_frame->hwnd();
            if (IsIconic(frame)) ShowWindow(frame, SW_RESTORE);
            // Minimised or covered by the user through the window manager, which the window layer
            // does not hear of: the frame is brought to the top of the screen whatever the layer
            // thinks it is, out of the minimised state with it.
            BringWindowToTop(frame);
            SetForegroundWindow(frame);
        }
        // The message number itself is the answer, so a sender can tell this window from one that
        // leaves the message to default handling and returns 0. It is given even while no frame
        // exists.
        return static_cast<LRESULT>(comeForward);
    }
    if (g_frame && g_frame->endpoint()) {
        ipcRecord* record = nullptr;
        WORD code = 0;
        if (bridgeReceive(msg, wParam, lParam, &record, &code)) {
            // The message belonged to the bridge but carries no record: it counts as handled, and
            // there is nothing to release.
            if (!record) return 0;
            const long result = g_frame->endpoint()->handle(code, record);
            // The record must outlive handle() and is released once here, so the endpoint must not
            // keep the pointer.
            bridgeReleaseRecord(record);
            return result;
        }
    }
    // DefWindowProc would destroy the window on WM_CLOSE, and the endpoint with its bridge
    // identity depends on it.
    if (msg == WM_CLOSE) return 0;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Turns a stored dock bar id into an alignment, the inverse of the switch in saveState. An unknown
// id, such as the 0 that loadState uses for a missing "DockID", docks on the left.
DWORD barSide(int dockBarId) {
    switch (dockBarId) {
    case static_cast<int>(kDockTop): return CBRS_ALIGN_TOP;
    case static_cast<int>(kDockRight): return CBRS_ALIGN_RIGHT;
    case static_cast<int>(kDockBottom): return CBRS_ALIGN_BOTTOM;
    default: return CBRS_ALIGN_LEFT;
    }
}

}  // namespace

bool registerLinkWindowClass() {
    // A later start in the same process finds the class already there. The window layer's class
    // table is asked rather than a flag of our own, which would go on saying "registered" after
    // the table was emptied and leave the next frame without its link window.
    WNDCLASS known;
    // A class of this name counts as registered if it carries our window procedure. With another
    // procedure the result is false, since a window made from it would not serve the bridge.
    if (GetClassInfo(0, kFindWindowName, &known)) return known.lpfnWndProc == linkWindowProc;
    WNDCLASS wc{};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = linkWindowProc;
    wc.lpszClassName = kFindWindowName;
    return RegisterClass(&wc) != 0;
}

// ---- Toolbar state ------------------------------------------------------------------------------

void CDmToolBar::loadState(const ui::Application& app, const std::string& section) {
    m_stateLoaded = 0;
    // saveState writes 0 or 1 here, so -1 can stand for "nothing saved". In that case the other
    // fields keep their values and m_stateLoaded stays 0, which sends restoreToolBars to the
    // default layout.
    const int floating = app.getProfileInt(section, "Floating", -1);
    if (floating == -1) return;
    m_floating = floating;
    m_dockBarId = app.getProfileInt(section, "DockID", 0);
    m_dockRect.left = app.getProfileInt(section, "DockLeftPos", 0);
    m_dockRect.top = app.getProfileInt(section, "DockTopPos", 0);
    m_dockRect.right = app.getProfileInt(section, "DockRightPos", 0);
    m_dockRect.bottom = app.getProfileInt(section, "DockBottomPos", 0);
    m_floatStyle = app.getProfileInt(section, "FloatStyle", 0);
    m_floatPos.x = app.getProfileInt(section, "FloatXPos", 0);
    m_floatPos.y = app.getProfileInt(section, "FloatYPos", 0);
    m_floatWidth = app.getProfileInt(section, "FloatWidth", -1);
    m_stateLoaded = 1;
}

void CDmToolBar::saveState(const ui::Application& app, const std::string& section, const ui::MainFrame& frame) {
    const ui::BarInfo* info = frame.barInfo(bar);
    if (!info) return;
    RECT r;
    // A floating bar sits inside a window of its own, and that outer window's position is the one
    // to keep. For a docked bar the bar itself is measured.
    GetWindowRect(info->floating && info->floatWindow ? info->floatWindow : bar, &r);
    m_floating = info->floating ? 1 : 0;
    if (info->floating) {
        m_floatPos = POINT{r.left, r.top};
        // The width comes from screen coordinates: a float window from left 100 to right 340 is
        // stored as 240.
        m_floatWidth = r.right - r.left;
        m_floatStyle = 0x2000;
    } else {
        m_dockRect = r;
        switch (info->dock) {
        case CBRS_ALIGN_TOP: m_dockBarId = static_cast<int>(kDockTop); break;
        case CBRS_ALIGN_RIGHT: m_dockBarId = static_cast<int>(kDockRight); break;
        case CBRS_ALIGN_BOTTOM: m_dockBarId = static_cast<int>(kDockBottom); break;
        default: m_dockBarId = static_cast<int>(kDockLeft); break;
        }
    }
    // Both sets of values are written whichever state the bar is in. The set not refreshed above
    // keeps what loadState read, so saving a floating bar leaves its last docked place in the
    // profile.
    app.writeProfileInt(section, "Floating", m_floating);
    app.writeProfileInt(section, "DockLeftPos", m_dockRect.left);
    app.writeProfileInt(section, "DockTopPos", m_dockRect.top);
    app.writeProfileInt(section, "DockRightPos", m_dockRect.right);
    app.writeProfileInt(section, "DockBottomPos", m_dockRect.bottom);
    app.writeProfileInt(section, "FloatStyle", m_floatStyle);
    app.writeProfileInt(section, "FloatXPos", m_floatPos.x);
    app.writeProfileInt(section, "FloatYPos", m_floatPos.y);
    app.writeProfileInt(section, "DockID", m_dockBarId);
    app.writeProfileInt(section, "FloatWidth", m_floatWidth);
}

// ---- The frame ----------------------------------------------------------------------------------

CMainFrame::CMainFrame() { g_frame = this; }

CMainFrame::~CMainFrame() {
    // The endpoint was created on the link window, so it goes first. After finalClose both are
    // already gone, and these two lines do nothing.
    m_ipc.reset();
    if (m_ipcWindow && IsWindow(m_ipcWindow)) DestroyWindow(m_ipcWindow);
    // The test keeps an old frame's destruction from clearing the pointer of a newer one.
    if (g_frame == this) g_frame = nullptr;
}

bool CMainFrame::createFrame() {
    CDesignMgrApp* app = CDesignMgrApp::get();
    // Taken before launchTool can change the current folder; currentWorkspacePath falls back on it
    // when no saved document is active.
    m_startDirectory = plat::currentFolder();
    if (!create(text(IDS_MAIN_TITLE), kMainResource, settings().showRect, true, {ui::StatusPane{0, 200, true}}))
        return false;

    // The link window is the manager's identity at the bridge and for a later instance.
    m_ipcWindow = CreateWindowEx(0, kFindWindowName, kLinkWindowTitle, WS_BORDER, 0, 0, 0, 0, 0, 0, 0, nullptr);
    if (m_ipcWindow) {
        plat::publishWindow(m_ipcWindow);
        m_ipc = std::make_unique<CIpcDesignMgr>(m_ipcWindow);
        // Without a name from the bridge the endpoint is dropped, and a null m_ipc is what the
        // rest of the class reads as "no bridge". The link window stays, so a later instance can
        // still bring this one forward.
        if (!m_ipc->connected()) m_ipc.reset();
    }
    plat::publishWindow(hwnd());

    m_mainToolBar.bar = addToolBar(kToolBarId, kMainToolBarResource, text(IDS_WORKSPACE_TOOLBAR), CBRS_ALIGN_TOP);
    if (!m_mainToolBar.bar || !statusBar()) return false;

    // The application toolbar exists only with a bridge link and at least one available tool.
    // m_appsToolBarCreated records this, and code touching the bar tests it first.
    if (m_ipc) {
        bool any = false;
        for (int i = 0; i < kToolRows; ++i) any = any || isToolAvailable(i, app->m_settingsFile);
        if (any) {
            m_appsToolBar.bar =
                addToolBar(kAppsToolBarId, kAppsToolBarResource, text(IDS_APPS_TOOLBAR), CBRS_ALIGN_LEFT);
            if (m_appsToolBar.bar) {
                m_appsToolBarCreated = 1;
                for (int i = 0; i < kToolRows; ++i) {
                    if (!isToolAvailable(i, app->m_settingsFile))
                        ui::setToolButtonState(m_appsToolBar.bar, toolTable[i].command, TBSTATE_HIDDEN);
                }
            }
        }
    }
    restoreToolBars();
    DragAcceptFiles(hwnd(), TRUE);

    // Commands of the frame.
    for (int i = 0; i < kToolRows; ++i) {
        const UINT command = toolTable[i].command;
        // The command is captured by value because the loop variable is gone by the time the
        // handler runs.
        onCommand(command, [this, command] {
            if (m_ipc) launchToolByCommand(command);
        });
    }
    onUpdateCommand(ID_TOOL_DRAFTWORKS, [this](ui::CommandState& s) { s.enable(m_editorInstalled != 0); });
    onCommand(ID_OPTIONS, [this] {
        // The active document may be missing or of another type; the cast then gives null and the
        // sheet opens without a workspace.
        CWksTreeDoc* doc = dynamic_cast<CWksTreeDoc*>(activeDocument());
        if (runOptionsSheet(hwnd(), doc ? doc->m_workspace : nullptr) == IDOK) showBars();
    });
    onCommand(ID_SHOW_BRIDGE, [this] {
        if (m_ipc) bridgePost(IPC_COMMAND, "SW_SHOW", 0);
    });
    onCommand(ID_TOGGLE_OS_VERSION, [] { MessageBeep(0); });
    onCommand(ID_RESTORE, [this] {
        auto* view = dynamic_cast<CWksTreeView*>(activeView());
        auto* doc = view ? dynamic_cast<CWksTreeDoc*>(view->document()) : nullptr;
        restore(std::string(), doc ? doc->path() : std::string());
    });
    onCommand(ID_APPS_TOOLBAR, [this] {
        if (m_appsToolBarCreated) showBar(m_appsToolBar.bar, !isBarVisible(m_appsToolBar.bar));
    });
    onUpdateCommand(ID_APPS_TOOLBAR, [this](ui::CommandState& s) {
        s.setCheck(m_appsToolBarCreated && isBarVisible(m_appsToolBar.bar) ? 1 : 0);
    });
    onCommand(ID_VIEW_TOOLBAR, [this] { showBar(m_mainToolBar.bar, !isBarVisible(m_mainToolBar.bar)); });
    onUpdateCommand(ID_VIEW_TOOLBAR,
                    [this](ui::CommandState& s) { s.setCheck(isBarVisible(m_mainToolBar.bar) ? 1 : 0); });
    onCommand(ID_VIEW_STATUS_BAR, [this] { showBar(statusBar(), !isBarVisible(statusBar())); });
    onUpdateCommand(ID_VIEW_STATUS_BAR, [this](ui::CommandState& s) { s.setCheck(isBarVisible(statusBar()) ? 1 : 0); });
    onCommand(ID_CLOSE_ALL, [this] {
        if (!m_ipc) return;
        closeViewerLinks();
        // While this is set close() returns at once, so a WM_CLOSE that reaches the frame during
        // the request does not end the manager along with the other programs.
        m_closingAll = 1;
        bridgeWord("LIAISOR_CLOSE_ALL_APPS");
        m_closingAll = 0;
    });
    onUpdateCommand(ID_CLOSE_ALL,
                    [this](ui::CommandState& s) { s.enable(m_ipc && bridgeWord("LIAISOR_ANY_APPS_RUNNING") >= 2); });
    for (UINT page : {ID_CUSTOMER_SUPPORT, ID_HOME_PAGE}) {
        onCommand(page, [this, page] {
            const std::string address =
                page == ID_CUSTOMER_SUPPORT ? text(kSupportAddressString) : text(kHomeAddressString);
            if (openDocument(address.c_str()) != 0) {
                MessageBox(hwnd(), text(IDS_BROWSER_ERROR).c_str(), text(IDS_APP_TITLE).c_str(),
                           MB_OK | MB_ICONEXCLAMATION);
            }
        });
    }
    // Posted rather than called, so the command handler has returned before the frame starts to
    // close. It then takes the same path as the window's close button.
    onCommand(ID_APP_EXIT, [this] { PostMessage(hwnd(), WM_CLOSE, 0, 0); });
    return true;
}

void CMainFrame::restoreToolBars() {
    const CDesignMgrApp* app = CDesignMgrApp::get();
    m_mainToolBar.loadState(*app, "MainToolBar");
    if (m_appsToolBarCreated) m_appsToolBar.loadState(*app, "AppsToolBar");
    // The layout is restored as a whole: if either existing bar has no saved state, both go to
    // their default sides, even when the other one was loaded.
    if (!m_mainToolBar.m_stateLoaded || (m_appsToolBarCreated && !m_appsToolBar.m_stateLoaded)) {
        dockBar(m_mainToolBar.bar, CBRS_ALIGN_TOP);
        if (m_appsToolBarCreated) dockBar(m_appsToolBar.bar, CBRS_ALIGN_LEFT);
        return;
    }
    for (CDmToolBar* b : {&m_mainToolBar, &m_appsToolBar}) {
        if (!b->bar || (b == &m_appsToolBar && !m_appsToolBarCreated)) continue;
        if (b->m_floating) {
            floatBar(b->bar, b->m_floatPos);
        } else {
            dockBar(b->bar, barSide(b->m_dockBarId));
        }
    }
    recalcLayout();
}

void CMainFrame::showBars() {
    showBar(statusBar(), settings().statusBar != 0);
    showBar(m_mainToolBar.bar, settings().toolbar != 0);
    if (m_appsToolBarCreated) showBar(m_appsToolBar.bar, settings().appToolbar != 0);
}

// The returned pointer refers to a member string. It can become invalid when a later call stores
// another path, so callers should use it at once or copy it. Null means that there is neither a
// document path nor a start folder.
const char* CMainFrame::currentWorkspacePath() {
    if (ui::Document* doc = activeDocument(); doc && !doc->path().empty()) {
        m_currentPath = doc->path();
        return m_currentPath.c_str();
    }
    if (!m_startDirectory.empty()) return m_startDirectory.c_str();
    return nullptr;
}

// The answer is the request's return value; the reply text is received into a small buffer and
// dropped. Without an endpoint the result is 0, which callers comparing with 2 read as no other
// programs running.
long CMainFrame::bridgeWord(const char* word) {
    if (!m_ipc) return 0;
    char reply[10] = {};
    unsigned length = sizeof reply;
    return bridgeRequest(IPC_COMMAND, word, 0, reply, &length);
}

// Returns 1 when the tool was started or took the file, and 0 after telling the user why not. The
// process's current folder is moved to the active workspace first and is not moved back.
int CMainFrame::launchTool(const char* iniKey, const char* file, DWORD* id) {
    if (const char* folder = currentWorkspacePath()) plat::setCurrentFolder(folder);
    std::string application;
    const int result = openFileWithTool(iniKey, file, CDesignMgrApp::get()->m_settingsFile, application, id);
    UINT message = 0;
    switch (result) {
    case toolFailed: message = IDS_FAILED_EXECUTE; break;
    case toolNotInstalled: message = IDS_NOT_INSTALLED; break;
    case toolNotEnabled: message = IDS_OPTION_NOT_ENABLED; break;
    case toolUnknown: message = IDS_UNKNOWN_PROGRAM; break;
    default: return 1;
    }
    std::string box = text(message);
    // The first "%1" in the message is replaced by the application name that openFileWithTool
    // filled in. A message without the mark is shown as it stands.
    const std::size_t at = box.find("%1");
    if (at != std::string::npos) box.replace(at, 2, application);
    MessageBox(hwnd(), box.c_str(), text(IDS_OPEN).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

int CMainFrame::launchToolByCommand(UINT command) {
    const int row = toolRowOfCommand(command);
    // A command outside the tool table gives row -1, which must not be used as an index.
    if (row < 0) return 0;
    return launchTool(toolTable[row].iniKey, nullptr, nullptr);
}

// The message-viewer links belong to the tree views; a frame without them has none to close.
void CMainFrame::closeViewerLinks() {}

// Called each time the Tools menu is about to open, so it has to give the same menu when repeated.
// It also refreshes m_editorInstalled, which the update handler for the first item reads.
void CMainFrame::updateToolsPopup(HMENU popup) {
    if (!m_ipc) {
        m_editorInstalled = 0;
        return;
    }
    const std::string& ini = CDesignMgrApp::get()->m_settingsFile;
    m_editorInstalled = isToolAvailable(0, ini) ? 1 : 0;
    EnableMenuItem(popup, ID_TOOL_DRAFTWORKS, MF_BYCOMMAND | (m_editorInstalled ? MF_ENABLED : MF_GRAYED));
    // Row 0 is the editor, whose item is enabled or greyed above; the other rows are added when
    // their tool is available.
    for (int i = 1; i < kToolRows; ++i) {
        if (!isToolAvailable(i, ini)) continue;
        // GetMenuState gives -1 for a command that is not in the menu. Any other value means that
        // an earlier opening added the item, and appending again would show it twice.
        if (GetMenuState(popup, toolTable[i].command, MF_BYCOMMAND) != static_cast<UINT>(-1)) continue;
        AppendMenu(popup, MF_STRING, toolTable[i].command, text(toolTable[i].textId).c_str());
    }
}

// Decides whether the manager may end now. With no bridge it ends at once. If the first word
// answers 1, the user is asked, and anything but Yes leaves everything open. Otherwise a count
// below 2 ends it directly. In the remaining cases the other programs are told to close and the
// timer in windowProc tries again.
void CMainFrame::close() {
    if (m_closingAll) return;
    closeViewerLinks();
    if (closePauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(closePauseMs));
    if (m_ipc) {
        if (bridgeWord("LIAISOR_IS_DRAFTWELL_RUNNING") == 1) {
            if (MessageBox(hwnd(), text(IDS_CANNOT_EXIT).c_str(), "Workspace Manager", MB_YESNO | MB_ICONQUESTION) !=
                IDYES)
                return;
        } else if (bridgeWord("LIAISOR_ANY_APPS_RUNNING") < 2) {
            finalClose();
            return;
        }
        // Close all: the frame waits, minimised, for the other programs to go.
        m_closingAll = 1;
        // Noted before minimising, because finalClose leaves showState alone for a minimised
        // frame. Without this, a maximised frame that waits here would lose that state for the
        // next start.
        if (!IsIconic(hwnd())) settings().showState = IsZoomed(hwnd()) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        ShowWindow(hwnd(), SW_MINIMIZE);
        bridgeWord("LIAISOR_CLOSE_ALL_APPS");
        // m_closingAll stays set after this return, so further close requests are ignored until
        // the timer message clears it.
        SetTimer(hwnd(), kCloseRetryTimer, kCloseRetryMs, nullptr);
        return;
    }
    finalClose();
}

// The order matters: the bridge link is taken down first, then the layout and settings are read
// while the frame's windows still exist, and the base class gets WM_CLOSE last.
void CMainFrame::finalClose() {
    CDesignMgrApp* app = CDesignMgrApp::get();
    if (app) app->releaseInstanceLock();
    // The viewer keeps each workspace's list once told it ended: told while the bridge link lives.
    closeViewerLinks();
    m_ipc.reset();
    if (m_ipcWindow && IsWindow(m_ipcWindow)) DestroyWindow(m_ipcWindow);
    // Cleared so that the destructor does not try to destroy the same window again.
    m_ipcWindow = 0;
    const bool minimized = IsIconic(hwnd()) != 0;
    // Bar rectangles and the zoom state of a minimised frame do not describe its normal layout, so
    // the values saved earlier are kept.
    if (!minimized && app) {
        m_mainToolBar.saveState(*app, "MainToolBar", *this);
        if (m_appsToolBarCreated) m_appsToolBar.saveState(*app, "AppsToolBar", *this);
        settings().showState = IsZoomed(hwnd()) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    }
    settings().showRect = normalRect();
    // The frame keeps whether its children show maximised, with or without a child open.
    settings().viewMaximized = childrenMaximized() ? 1 : 0;
    ui::Document* doc = activeDocument();
    // With no document open an empty path is stored, which replaces the workspace remembered from
    // before.
    settings().openWorkspace = doc ? doc->path() : std::string();
    if (OpenClipboard(hwnd())) {
        // Registering the same name again gives the same format number, so this finds data in the
        // manager's own format. EmptyClipboard then removes every format on the clipboard, while
        // content without that format is left in place.
        if (IsClipboardFormatAvailable(RegisterClipboardFormat(kClipboardFormatName))) EmptyClipboard();
        CloseClipboard();
    }
    // Calls the base class directly. Sending WM_CLOSE to the window would come back through the
    // override below and start close() again.
    ui::MainFrame::windowProc(WM_CLOSE, 0, 0);
}

LRESULT CMainFrame::windowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CLOSE: close(); return 0;
    case WM_TIMER:
        if (wParam == kCloseRetryTimer) {
            // A window timer repeats until it is killed, and this one is meant to fire once per
            // close attempt; close() sets it again if it has to wait further.
            KillTimer(hwnd(), kCloseRetryTimer);
            const long running = bridgeWord("LIAISOR_ANY_APPS_RUNNING");
            // Must be cleared before close(), which would otherwise return at once. With a count
            // of 3 the frame stays open, minimised, and accepts a new close request; with 1
            // close() runs again and asks the bridge afresh.
            m_closingAll = 0;
            if (running < 2) close();
            return 0;
        }
        break;
    case WM_INITMENUPOPUP: {
        const HMENU popup = reinterpret_cast<HMENU>(wParam);
        // The Tools menu is recognised by its first item, so that item has to stay first in the
        // menu resource. The items are added before the message goes on to the base class.
        if (GetMenuItemID(popup, 0) == ID_TOOL_DRAFTWORKS) updateToolsPopup(popup);
        break;
    }
    case WM_ACTIVATEAPP:
        // The user came back to the program: the workspace in front shows its folder as it is now.
        if (wParam)
            if (ui::View* view = activeView()) view->onActivateView(true);
        break;
    case WM_DROPFILES:
        // Files dropped on the frame itself open nothing (the tree views take their own drops).
        SetActiveWindow(hwnd());
        // Frees the memory the system allocated for the drop, which is needed even though the
        // files are not used.
        DragFinish(reinterpret_cast<HDROP>(wParam));
        return 0;
    default: break;
    }
    return ui::MainFrame::windowProc(msg, wParam, lParam);
}

// Cancelling the dialog changes nothing. After OK the folder and archive are read back from the
// dialog, since the user may have altered the presets. The archive is unpacked through the
// document's first view, so a folder that does not open, or a document without a tree view there,
// ends the restore quietly.
void CMainFrame::restore(const std::string& archive, const std::string& folder) {
    CRestoreWksDlg dlg(hwnd());
    dlg.setArchive(archive);
    dlg.setDestination(folder);
    if (dlg.DoModal() != IDOK) return;
    CDesignMgrApp* app = CDesignMgrApp::get();
    ui::Document* doc = app ? app->openWorkspaceFolder(dlg.m_destination, nullptr) : nullptr;
    if (!doc || doc->views().empty()) return;
    if (auto* view = dynamic_cast<CWksTreeView*>(doc->views()[0])) view->restoreFromArchive(dlg.getArchive());
}

}  // namespace mgr
