/*
 * Runs the bridge's two windows and ties their messages to the link, the dialogs and the start of
 * the workspace manager. Once create() has made the windows and then the link, work arrives
 * through the message loop: mainProc takes the timer, closing and the registered messages, while
 * ipcProc hands request records to the link. An ordinary end goes from WM_CLOSE through onClose()
 * to WM_DESTROY, which stops the loop; destroy() clears up whatever is left. The functions at the
 * end need no shell and keep one command line per label in the registry.
 */
#include "bridge/shell.h"

#include "bridge/librarystatus.h"

#include "platform/base/msgloop.h"
#include "platform/base/namedmutex.h"
#include "platform/base/nocase.h"
#include "platform/base/registry.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/base/xproc.h"

#include <cstdio>
#include <set>

namespace {

// The bridge's windows find their shell here: one bridge a process.
liaisorShell* theShell = nullptr;

// The longest command the workspace manager is started with, as a command line would be.
constexpr std::size_t kManagerLineLimit = 1039;

constexpr const char* kBridgeKey = "software\\Quaro\\Kelbor Bridge\\16.6.0";

bool isSwitch(const std::string& arg, const char* word) {
    return arg.size() > 1 && (arg[0] == '-' || arg[0] == '/') && plat::equalNoCase(arg.substr(1), word);
}

}  // namespace

// Switches match in any letter case after '-' or '/'. What is not recognised, a lone "-" included,
// goes to passOn unchanged and in its order.
liaisorCommandLine parseLiaisorCommandLine(const std::vector<std::string>& arguments) {
    liaisorCommandLine out;
    for (const std::string& arg : arguments) {
        if (isSwitch(arg, "Regserver")) {
            out.registerOnly = true;  // cut out of the line
        } else if (isSwitch(arg, "Embedding") || isSwitch(arg, "Automation")) {
            out.automation = true;
        } else {
            out.passOn.push_back(arg);
        }
    }
    return out;
}

int liaisorShell::create(const liaisorCommandLine& commandLine) {
    if (theShell) return 1;
    // Set before the windows exist, since their procedures find the shell only through it. A
    // failure further down leaves it set until destroy() runs, which the destructor sees to.
    theShell = this;
    passOn_ = commandLine.passOn;
    showMessage_ = RegisterWindowMessage(liaisorShowMessageName);
    closeAppsMessage_ = RegisterWindowMessage(liaisorCloseAppsMessageName);
    startDsnMgrMessage_ = RegisterWindowMessage(liaisorStartDsnMgrMessageName);

    WNDCLASS mainClass;
    mainClass.lpfnWndProc = mainProc;
    mainClass.lpszClassName = liaisorMainWindowClass;
    WNDCLASS ipcClass;
    ipcClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    ipcClass.lpfnWndProc = ipcProc;
    ipcClass.lpszClassName = bridgeWindowClass;
    if (!RegisterClass(&mainClass) || !RegisterClass(&ipcClass)) return 2;

    main_ = CreateWindow(liaisorMainWindowClass, "Application Bridge", WS_OVERLAPPED, 0, 0, 0, 0, 0, 0, 0, nullptr);
    ipc_ = CreateWindow(bridgeWindowClass, bridgeWindowTitle, WS_BORDER, 0, 0, 0, 0, 0, 0, 0, nullptr);
    if (!main_ || !ipc_) return 3;

    link_ = std::make_unique<ipcDes>(ipc_, main_, &table_, &lines_, &connectedOnce_);
    if (!ipcSlotsAreOpen()) return 4;
    SetTimer(main_, liaisorSweepTimer, liaisorSweepMs, nullptr);
    if (!commandLine.automation) startDesignManager(0);
    return 0;
}

// A shell whose create() returned 1 is not theShell, so its destructor leaves the running one
// alone. The link goes before the table and lines because it was given pointers to both.
void liaisorShell::destroy() {
    if (theShell != this) return;
    if (main_) KillTimer(main_, liaisorSweepTimer);
    dialogs_.reset();
    link_.reset();
    table_.clear();
    lines_.clear();
    if (ipc_ && IsWindow(ipc_)) DestroyWindow(ipc_);
    if (main_ && IsWindow(main_)) DestroyWindow(main_);
    ipc_ = main_ = 0;
    theShell = nullptr;
}

// onClose() tests the same condition again, because a program may register between the post and
// its handling.
bool liaisorShell::closeAsked() {
    if (!table_.empty() || CLibraryStatus::liveObjects() > 0) return false;
    // The main window ends the bridge one turn later, not inside the dialog that asked.
    PostMessage(main_, WM_CLOSE, 0, 0);
    return true;
}

void liaisorShell::showWindows() {
    if (screenReady_ && !screenReady_()) {
        // The loop that runs now serves no screen: it ends, the program starts the screen and
        // comes back here; the requests wait in the queue meanwhile.
        showPending_ = true;
        PostQuitMessage(0);
        return;
    }
    if (!dialogs_) dialogs_ = std::make_unique<liaisorDialogs>(lines_, [this] { return closeAsked(); });
    dialogs_->showMain();
}

// Clearing the flag lets the caller tell the next end of the loop, when no show is waiting, as the
// end of the bridge.
bool liaisorShell::takeShowPending() {
    const bool pending = showPending_;
    showPending_ = false;
    return pending;
}

LRESULT liaisorShell::onClose() {
    // Programs still registered, and library-status objects still held, keep the bridge up.
    if (!table_.empty() || CLibraryStatus::liveObjects() > 0) return 0;
    KillTimer(main_, liaisorSweepTimer);
    dialogs_.reset();
    link_.reset();
    if (ipc_) DestroyWindow(ipc_);
    ipc_ = 0;
    // main_ keeps its value here: mainProc compares it with the window of the WM_DESTROY sent now,
    // and without a match the quit message would not be posted.
    DestroyWindow(main_);
    return 0;
}

LRESULT liaisorShell::mainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    liaisorShell* shell = theShell;
    // While CreateWindow is still running main_ is 0, so the first messages of the main window
    // take this default path too.
    if (!shell || hwnd != shell->main_) return DefWindowProc(hwnd, msg, wParam, lParam);
    if (msg == WM_TIMER && wParam == liaisorSweepTimer) {
        if (shell->link_) shell->link_->checkWindows();
        return 0;
    }
    if (msg == WM_CLOSE) return shell->onClose();
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    // An id of 0 means the message was not registered; without the first test WM_NULL, which is
    // also 0, would match it.
    if (msg != 0 && msg == shell->showMessage_) {
        if (wParam == 1) shell->showWindows();
        return 0;
    }
    if (msg != 0 && msg == shell->closeAppsMessage_) {
        shell->closeAllApps(static_cast<DWORD>(lParam));
        return 0;
    }
    if (msg != 0 && msg == shell->startDsnMgrMessage_) {
        shell->startDesignManager(0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT liaisorShell::ipcProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ipcRecord* record = nullptr;
    WORD code = 0;
    if (bridgeReceive(msg, wParam, lParam, &record, &code)) {
        liaisorShell* shell = theShell;
        if (!record) return 0;
        // With no link the request is answered with 0, yet the record is still released below.
        const long result = shell && shell->link_ ? shell->link_->handleRequest(code, record) : 0;
        bridgeReleaseRecord(record);
        return result;
    }
    if (msg == WM_CLOSE) return 0;  // the receiving window is never closed by a message
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The ids are copied out first, so table_ may change while programs close without disturbing the
// loop. A program with several entries counts once: ids 5, 7, 5 with requester 7 leave just 5.
void liaisorShell::closeAllApps(DWORD requester) {
    std::vector<DWORD> ids;
    std::set<DWORD> seen;
    for (const appEntry& e : table_) {
        if (e.id != requester && seen.insert(e.id).second) ids.push_back(e.id);
    }
    // One after the other, synchronously: each program has closed (or refused) before the next.
    for (DWORD id : ids) {
        // A window may have gone by its turn, as earlier closes are waited for.
        if (!IsWindow(id)) continue;
        SetForegroundWindow(id);
        SendMessage(id, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

int liaisorShell::isDesignManagerRunning() {
    // One the bridge started and that has not ended yet counts, also before it has made its mutex.
    if (designManager_.pid() > 0 && !designManager_.ended()) return 1;
    plat::NamedMutex mutex;
    if (mutex.open(designManagerMutexName) != 0) {
        return FindWindow(designManagerWindowClass, designManagerWindowTitle) ? 1 : 0;
    }
    // If this probe had to create the mutex, nobody else held it and no manager runs.
    return mutex.created() ? 0 : 1;
}

int liaisorShell::startDesignManager(int report) {
    if (isDesignManagerRunning()) return 1;
    plat::StartOptions options;
    options.showCommand = SW_SHOWMINNOACTIVE;
    const std::string folder = plat::programFolder();
    const std::string beside = folder.empty() ? std::string() : folder + "/" + designManagerProgram;
    // The bridge's own arguments go along when the whole line stays within its limit.
    std::size_t line = beside.size();
    // Each argument counts one more for its separating blank: a path of 20 with arguments of 4 and
    // 6 gives 20 + 5 + 7 = 32. Over the limit, all arguments are dropped rather than some cut off.
    for (const std::string& arg : passOn_) line += 1 + arg.size();
    const bool withArguments = !passOn_.empty() && line <= kManagerLineLimit;

    int error = -1;
    // The copy in the bridge's own folder is tried first, then the bare name. The first start that
    // succeeds ends the loop, so the error reported below is that of the last attempt.
    for (const std::string& program : {beside, std::string(designManagerProgram)}) {
        if (program.empty()) continue;
        options.arguments = {program};
        if (withArguments) options.arguments.insert(options.arguments.end(), passOn_.begin(), passOn_.end());
        error = designManager_.start(options);
        if (error == 0) return 1;
    }
    if (report) std::fprintf(stderr, "Cannot start Workspace Manager. (Error %x)\n", static_cast<unsigned>(error));
    return 0;
}

// ---- Command lines for outside programs ---------------------------------------------------------

namespace {

// Opens the key of a label, creating it when absent, so even a read leaves a key behind. A null or
// empty label gives 0; otherwise the caller must close the key.
HKEY bridgeProgramKey(const char* label) {
    if (!label || !*label) return 0;
    HKEY key = 0;
    const std::string path = std::string(kBridgeKey) + "\\" + label;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                       nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return 0;
    }
    return key;
}

}  // namespace

// A null text deletes the value, whereas an empty one is stored. The size includes the ending
// zero: "abc" is written as 4 bytes. ERROR_ACCESS_DENIED stands for any failure to get the key, an
// empty label included.
long setStartCmdLine(const char* label, const char* text) {
    if (!text) return clearStartCmdLine(label);
    HKEY key = bridgeProgramKey(label);
    if (!key) return ERROR_ACCESS_DENIED;
    const long rc = RegSetValueEx(key, "CmdLine", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                  static_cast<DWORD>(std::string(text).size() + 1));
    RegCloseKey(key);
    return rc;
}

long clearStartCmdLine(const char* label) {
    HKEY key = bridgeProgramKey(label);
    if (!key) return ERROR_ACCESS_DENIED;
    const long rc = RegDeleteValue(key, "CmdLine");
    RegCloseKey(key);
    return rc;
}

std::string startCmdLine(const char* label) {
    HKEY key = bridgeProgramKey(label);
    if (!key) return std::string();
    DWORD type = 0;
    DWORD size = 0;
    std::string out;
    // The first query passes no buffer and just learns type and size; a value that is not REG_SZ
    // counts as none.
    if (RegQueryValueEx(key, "CmdLine", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ &&
        size > 0) {
        // The extra zero byte ends the string even if the value was stored without one, and
        // c_str() then cuts at the first zero: "abc" stored in 4 bytes is read into 5 and comes
        // back as 3 characters.
        std::string buffer(size + 1, '\0');
        if (RegQueryValueEx(key, "CmdLine", nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) ==
            ERROR_SUCCESS) {
            out = buffer.c_str();
        }
    }
    RegCloseKey(key);
    return out;
}
