/*
 * Turns library reports into text commands for the program registered as Draftworks. Each report
 * is posted to a hidden child of the main window and forwarded when that message is dispatched, so
 * the caller returns first. Paths wait in pending_ under a numeric key that travels in lParam.
 * Without the child window, reports are dropped and the methods still return 0.
 */
#include "bridge/librarystatus.h"

#include "bridge/ipcdes.h"
#include "platform/base/msgloop.h"
#include "platform/base/window.h"

namespace {

constexpr const char* kWindowClass = "LiaisorLibraryStatusWnd";
constexpr WPARAM kListChanged = 1;
constexpr WPARAM kLibraryChanged = 2;
constexpr WPARAM kCloseFile = 3;

int liveCount = 0;

}  // namespace

int CLibraryStatus::liveObjects() { return liveCount; }

CLibraryStatus::CLibraryStatus(ipcDes* link, HWND mainWindow) : link_(link), mainWindow_(mainWindow) {
    ++liveCount;
    message_ = RegisterWindowMessage(libraryStatusMessageName);
    if (!mainWindow_ || !IsWindow(mainWindow_) || message_ == 0) return;
    WNDCLASS known;
    if (!GetClassInfo(0, kWindowClass, &known)) {
        WNDCLASS wc;
        wc.lpfnWndProc = windowProc;
        wc.lpszClassName = kWindowClass;
        if (!RegisterClass(&wc)) return;
    }
    window_ = CreateWindow(kWindowClass, libraryStatusWindowName, WS_CHILD | WS_BORDER, 0, 0, 0, 0, mainWindow_,
                           static_cast<HMENU>(libraryStatusControlId), 0, nullptr);
    // Set only after creation, so messages sent during CreateWindow take the default path.
    if (window_) SetWindowLongPtr(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CLibraryStatus::~CLibraryStatus() {
    if (window_ && IsWindow(window_)) {
        // Clearing the pointer first keeps messages sent during destruction away from the dying
        // object.
        SetWindowLongPtr(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    --liveCount;
    if (mainWindow_ && IsWindow(mainWindow_)) PostMessage(mainWindow_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

long CLibraryStatus::LibraryListChanged() {
    post(kListChanged, nullptr);
    return 0;
}

long CLibraryStatus::LibraryChanged(const char* path) {
    // Null becomes an empty path, because null in post means a report that has no path and travels
    // with key 0.
    post(kLibraryChanged, path ? path : "");
    return 0;
}

long CLibraryStatus::CloseFile(const char* path) {
    post(kCloseFile, path ? path : "");
    return 0;
}

void CLibraryStatus::post(WPARAM kind, const char* path) {
    if (!window_) return;
    LPARAM key = 0;
    // The message is handled later, when the caller's string may be gone, so a copy is kept.
    if (path) {
        key = nextKey_++;
        pending_.emplace(key, path);
    }
    // After a failed post no message would ever collect the path, so it is removed here.
    if (!PostMessage(window_, message_, kind, key) && key != 0) pending_.erase(key);
}

LRESULT CLibraryStatus::windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CLibraryStatus*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (self && msg != 0 && msg == self->message_) {
        self->onStatus(wParam, lParam);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void CLibraryStatus::onStatus(WPARAM kind, LPARAM key) {
    std::string path;
    if (key != 0) {
        // A key works once: its entry is taken out here, and an unknown key ends the report.
        const auto it = pending_.find(key);
        if (it == pending_.end()) return;
        path = std::move(it->second);
        pending_.erase(it);
    }
    std::string text;
    if (kind == kListChanged) {
        text = "LibraryListChanged";
    } else if (kind == kLibraryChanged) {
        text = "LibraryChange \"" + path + "\"";
    } else if (kind == kCloseFile) {
        text = "CloseFile \"" + path + "\"";
    } else {
        return;
    }
    if (!link_) return;
    // An id of 0 means no entry matched, and the report is dropped; 0 as the sender is the bridge
    // itself.
    if (const DWORD editor = link_->findAppId(draftwellLinkName)) link_->postAs(0, IPC_COMMAND, text, editor);
}
