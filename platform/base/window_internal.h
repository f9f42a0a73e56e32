// State shared by window.cpp, msgloop.cpp and regmsg.cpp. Not for use outside platform/base.
#pragma once

#include "platform/base/msgloop.h"
#include "platform/base/window.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat::detail {

struct WindowClass {
    std::string name;    // as registered
    std::string folded;  // for lookups
    std::string menuName;
    WNDCLASS wc;  // its name pointers point into the strings above
    ATOM atom = 0;
    int windows = 0;  // live windows of the class
};

struct Window {
    HWND handle = 0;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = 0;             // child windows
    HWND owner = 0;              // top-level windows
    std::vector<HWND> children;  // z-order, top first (creation order)
    std::string text;
    RECT rect{};        // parent client coordinates, or screen coordinates for a top-level window
    int barRight = 0;   // room the presentation's scroll bars take at the right edge (scrollroom.h)
    int barBottom = 0;  // ... and at the bottom edge
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    HINSTANCE instance = 0;
    std::vector<unsigned char> extra;
    std::vector<std::pair<std::string, HANDLE>> props;  // folded names
    bool destroying = false;
    bool redraw = true;
    bool needsPaint = false;
    bool erase = false;
    bool validated = false;  // set by every validation; lets a dispatched WM_PAINT be checked
    RECT update{};
};

struct Timer {
    HWND hwnd = 0;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    std::uint64_t due = 0;
    bool ready = false;         // came due and its WM_TIMER has not been taken
    std::uint64_t readyAt = 0;  // the due time at which it came due
    std::uint64_t seq = 0;      // order of setting, to break ties
};

struct Filter {
    int id = 0;
    MessageFilter fn;
};

struct Source {
    int id = 0;
    int fd = -1;
    short events = 0;
    WaitCallback cb;
    bool busy = false;
};

struct State {
    // Windows: slot 0 is never used.
    std::vector<std::shared_ptr<Window>> slots{nullptr};
    std::vector<std::uint8_t> generations{0};
    std::deque<std::uint16_t> freeSlots;
    std::size_t live = 0;
    unsigned processPart = 0;
    std::vector<HWND> topLevel;  // z-order, top first; WS_EX_TOPMOST windows before the others
    std::vector<std::shared_ptr<WindowClass>> classes;
    unsigned nextAtom = 0xC000;
    HWND focus = 0;
    HWND active = 0;
    HWND capture = 0;
    RemoteWindowProvider* remote = nullptr;
    WindowChangeHook changeHook;
    bool inChangeHook = false;

    // Queue.
    std::deque<MSG> posted;
    bool quitRequested = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    std::uint64_t timerSeq = 0;
    UINT_PTR nextThreadTimerId = 1;
    std::vector<Filter> filters;
    int nextFilterId = 1;
    std::vector<Source> sources;
    int nextSourceId = 1;
    bool sourcesJustWaited = false;  // the pump's wait has just served the sources: no second look
    std::function<void()> wakeup;
    bool inWakeup = false;
    std::array<std::uint8_t, 256> keys{};  // 0x80 down, 0x01 toggled

    // Registered messages known to this process: folded name -> number.
    std::map<std::string, UINT> registered;
    unsigned nextLocalRegistered = 0xC000;
};

State& state();

// A live window of this process, or null.
Window* find(HWND h);
std::shared_ptr<Window> findShared(HWND h);

// Whether the user may act on the window now: it and its top-level window are enabled (a modal
// dialog disables its owner).
bool inputAllowed(HWND h);

std::string foldCase(std::string_view s);

// Tells a foreign event loop that there is new work.
void notifyWakeup();

// Tells the window-change hook (not re-entered while it runs).
void noteChange(HWND hwnd, WindowChange change);

// The window that should get WM_PAINT next among those the hwnd filter admits, or 0.
HWND nextWindowToPaint(HWND filter);
// Whether a message for `hwnd` passes the hwnd filter of GetMessage / PeekMessage.
bool passesWindowFilter(HWND hwnd, HWND filter);
// Calls the procedure with WM_PAINT and validates the window if the procedure did not.
LRESULT deliverPaint(HWND hwnd, WPARAM wParam, LPARAM lParam);

// Queue clean-up for a window being freed.
void forgetWindowInQueue(HWND hwnd);

}  // namespace plat::detail
