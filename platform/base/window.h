// Windows as the platform layer's own objects, headless: window classes with procedures, a parent
// and owner tree, window text, enable and show state, plain-number geometry, focus, activation and
// capture bookkeeping, the update area that produces WM_PAINT, and synchronous SendMessage.
// The queue, pumping and timers are in msgloop.h. The presentation backend mirrors these windows
// on screen; nothing here knows about a screen.
//
// Handles. A window handle is a 32-bit number:
//
//     bits 31..22  process part   10 bits: which process of the user owns the window
//     bits 21..14  generation      8 bits: 1..255, advanced each time the slot is freed
//     bits 13..0   slot            14 bits: 1..16382, the window's slot in its process
//
// Process part 0 is "this process, not published to other processes"; the cross-process layer
// gives a process a part from 1 to 1022 (plat::setProcessPart) before it makes its first window.
// Part 1023 is never given, so 0xFFFFFFFF (and the other HWND_ values near it) is never a window;
// generation 0 is never used, so a live handle is never 0, 1 or any number below 0x4000. A freed
// slot goes to the back of a queue and is taken again only when at least 1024 others are free and
// the table is full, so a destroyed window's number comes back only after hundreds of thousands
// of windows have been made.
//
// Windows of other processes. A handle whose process part is neither 0 nor this process's part
// names another process's window. SendMessage, PostMessage, IsWindow, FindWindow and EnumWindows
// pass such handles (or the search) to the remote-window provider that the cross-process layer
// installs (plat::setRemoteWindowProvider); without one, they fail as for a dead window. Every
// other function here works on this process's windows only.
//
// Text is bytes (the suite's 8-bit text). Everything runs on the program's one thread.
#pragma once

#include "platform/base/winmsg.h"
#include "platform/base/types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;  // bytes of GetWindowLongPtr(hwnd, offset) per window, zeroed at creation
    HINSTANCE hInstance = 0;
    HANDLE hIcon = 0;
    HANDLE hCursor = 0;
    HANDLE hbrBackground = 0;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
};

// lParam of WM_NCCREATE and WM_CREATE.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = 0;
    HMENU hMenu = 0;
    HWND hwndParent = 0;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

// ---- Classes ----------------------------------------------------------------------------------
// Class names compare without regard to case; a name can be registered once (0 the second time).
// The instance handle is kept but not part of the class's identity.
ATOM RegisterClass(const WNDCLASS* wc);
// Fails while a window of the class exists.
BOOL UnregisterClass(const char* className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* out);
// Copies the class name of a window like GetWindowText; returns the characters copied.
int GetClassName(HWND hwnd, char* buffer, int maxCount);

// ---- Creation and destruction -----------------------------------------------------------------
// Sends WM_NCCREATE (FALSE fails the creation) and WM_CREATE (-1 fails it) with a CREATESTRUCT,
// then WM_SIZE and WM_MOVE, then shows the window when WS_VISIBLE was given. A failed creation
// destroys the half-made window (WM_DESTROY after a failed WM_CREATE, then WM_NCDESTROY) and
// returns 0. With WS_CHILD the parent is required and `menu` is the control id; without it
// `parent` names the owner, whose top-level ancestor becomes the owner. DefWindowProc's
// WM_NCCREATE sets the window text from `windowName`. CW_USEDEFAULT places a top-level window at
// 0,0 with size 640x480 and a child at 0,0 with size 0x0.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
inline HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x, int y, int width,
                         int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
// Destroys the windows it owns first, then sends WM_DESTROY to the window and then to each of
// its descendants (parents before children), then WM_NCDESTROY to the descendants (children
// before parents) and last to the window. Each window's handle is dead once its WM_NCDESTROY has
// returned: IsWindow fails and every call on it fails or returns 0. Its timers, properties and
// posted messages go with it. A window may destroy itself from inside its own procedure. FALSE
// for a dead handle or a window already being destroyed.
BOOL DestroyWindow(HWND hwnd);
// True for a live window of this process (also while it is being destroyed), or, through the
// remote-window provider, of another process.
BOOL IsWindow(HWND hwnd);

// ---- Procedures and synchronous messages ------------------------------------------------------
// Calls the window's procedure at once and returns its result; re-entrant (a procedure may send
// to any window, itself included). 0 for a dead handle. A handle of another process goes to the
// remote-window provider.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The default handling: WM_NCCREATE sets the text (TRUE); WM_SETTEXT, WM_GETTEXT and
// WM_GETTEXTLENGTH keep the text; WM_CLOSE destroys the window; WM_PAINT validates the window;
// WM_ERASEBKGND answers 1 when the class has a background brush; WM_ACTIVATE gives the focus to a
// window being activated; WM_SYSCOMMAND closes (SC_CLOSE, by WM_CLOSE), minimises, maximises and
// restores; WM_SETREDRAW stops and restarts invalidation; WM_MOUSEACTIVATE, WM_SETCURSOR and
// WM_MOUSEWHEEL ask the parent of a child first; WM_VKEYTOITEM and WM_CHARTOITEM answer -1;
// everything else 0.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- Tree -------------------------------------------------------------------------------------
// The parent of a child window; the owner of a WS_POPUP window; else 0.
HWND GetParent(HWND hwnd);
// Makes `child` a child of `newParent` (0: a top-level window); returns the old parent.
HWND SetParent(HWND child, HWND newParent);
// GW_HWNDFIRST/LAST/NEXT/PREV among siblings (z-order, top first; children in creation order),
// GW_OWNER, GW_CHILD (the first child), GW_ENABLEDPOPUP (an enabled, visible window it owns).
HWND GetWindow(HWND hwnd, UINT cmd);
BOOL IsChild(HWND parent, HWND hwnd);  // true for any descendant
// Every descendant, depth first, parents before their children; stops when the callback returns
// FALSE. A null parent enumerates the top-level windows as EnumWindows does.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
// The top-level windows of this process (z-order), then those of other processes the remote-window
// provider lists.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
// A top-level window whose class and title match (null: any), without regard to case; this
// process's windows first, then the remote-window provider's.
HWND FindWindow(const char* className, const char* windowName);
HWND GetDlgItem(HWND parent, int id);  // a direct child with that control id
int GetDlgCtrlID(HWND hwnd);

// ---- Text and state ---------------------------------------------------------------------------
// Through WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH, so procedures may answer them. GetWindowText
// copies at most maxCount - 1 characters and a NUL (nothing at all when maxCount is 0 or less) and
// returns the characters copied.
BOOL SetWindowText(HWND hwnd, const char* text);
int GetWindowText(HWND hwnd, char* buffer, int maxCount);
int GetWindowTextLength(HWND hwnd);

// Returns whether the window was disabled before; sends WM_ENABLE when the state changes. A window
// being disabled loses the focus if it or a descendant had it.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
// Returns whether the window was visible before. Sends WM_SHOWWINDOW when visibility changes and
// WM_SIZE when the minimised or maximised state changes; a top-level window shown with a command
// that activates becomes the active window; hiding the active window activates another one.
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL IsWindowVisible(HWND hwnd);  // the window and all its ancestors have WS_VISIBLE
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);

// ---- Geometry (plain numbers: a window's rectangle is in its parent's client coordinates, a
// top-level window's in screen coordinates; the client area is the window less scrollroom.h's room)
BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* rect);  // 0, 0, width, height
BOOL ClientToScreen(HWND hwnd, POINT* pt);
BOOL ScreenToClient(HWND hwnd, POINT* pt);
// Sends WM_MOVE and WM_SIZE when position or size change.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// SWP_ flags as on Windows; without SWP_NOACTIVATE a visible top-level window is activated.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL BringWindowToTop(HWND hwnd);

// ---- Window longs and properties --------------------------------------------------------------
// GWLP_WNDPROC (replace to subclass; call the old one with CallWindowProc), GWLP_USERDATA,
// GWLP_ID, GWL_STYLE, GWL_EXSTYLE, GWLP_HINSTANCE, GWLP_HWNDPARENT (the owner of a top-level
// window), and offsets 0.. into the class's window extra bytes. The setters return the old value;
// a bad handle or index gives 0.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLong(HWND hwnd, int index);  // 4 bytes at an offset; the low 32 bits otherwise
LONG SetWindowLong(HWND hwnd, int index, LONG value);
// Named values of a window; names compare without regard to case.
BOOL SetProp(HWND hwnd, const char* name, HANDLE value);
HANDLE GetProp(HWND hwnd, const char* name);
HANDLE RemoveProp(HWND hwnd, const char* name);

// ---- Focus, activation, capture ---------------------------------------------------------------
// WM_KILLFOCUS (wParam = the new window) to the old focus, then WM_SETFOCUS (wParam = the old
// one) to the new; a window whose top-level window is not active activates it first. Returns the
// previous focus.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// Activates the top-level window of hwnd: WM_ACTIVATE(WA_INACTIVE, new) to the old active window,
// whose focus is taken away, then WM_ACTIVATE(WA_ACTIVE, old) to the new one. 0 deactivates.
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
// Without a screen of other programs' windows these are activation within the program.
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND SetCapture(HWND hwnd);  // WM_CAPTURECHANGED to the window losing the capture
BOOL ReleaseCapture();
HWND GetCapture();

// ---- Painting ---------------------------------------------------------------------------------
// A window's update area is one rectangle (the union of what was invalidated) and an erase flag.
// WM_PAINT is generated for a visible window with an update area when the queue holds nothing
// else to do but timers (msgloop.h); a procedure that answers WM_PAINT without validating is
// validated after it returns, so an unhandled paint never repeats forever.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);  // null hwnd: every window
BOOL ValidateRect(HWND hwnd, const RECT* rect);                // a rect that does not cover the area keeps it
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);         // whether there is an update area
// Sends WM_PAINT at once when the window has an update area.
BOOL UpdateWindow(HWND hwnd);

namespace plat {

// ---- Handle layout (see the top of this file) -------------------------------------------------
constexpr unsigned kHandleSlotBits = 14;
constexpr unsigned kHandleGenerationBits = 8;
constexpr unsigned kHandleProcessShift = kHandleSlotBits + kHandleGenerationBits;  // 22
constexpr unsigned kMaxProcessPart = 1022;                         // parts 1..1022 are given to processes; 1023 never
constexpr unsigned kMaxWindowSlots = (1u << kHandleSlotBits) - 2;  // slots 1..16382

constexpr unsigned handleProcessPart(HWND h) { return h >> kHandleProcessShift; }

// This process's part of the handles it makes; 0 until the cross-process layer sets it. Setting it
// fails while the process has windows (their handles would change) or for a part above 1022.
unsigned processPart();
bool setProcessPart(unsigned part);
// Whether `h` names a window of another process (its part is neither 0 nor this process's).
bool isRemoteHandle(HWND h);

// What the cross-process layer supplies for windows of other processes. Messages whose
// parameters are pointers (WM_SETTEXT, WM_GETTEXT, CREATESTRUCT...) mean nothing in another
// process: the provider must carry or refuse them, never pass an address along.
class RemoteWindowProvider {
public:
    virtual ~RemoteWindowProvider() = default;
    // Synchronous; 0 when the window is gone or cannot be reached.
    virtual LRESULT send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    virtual bool post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) = 0;
    virtual bool isWindow(HWND hwnd) = 0;
    // A published top-level window of another process with that class and title (null: any).
    virtual HWND findWindow(const char* className, const char* windowName) = 0;
    // The published top-level windows of the other processes.
    virtual std::vector<HWND> topLevelWindows() = 0;
    // Told when a window of this process gets a new text, and when one is freed (its handle still
    // valid), so that what other processes find of it stays true.
    virtual void localWindowTextChanged(HWND) {}
    virtual void localWindowFreed(HWND) {}
};
// Not owned; null removes it.
void setRemoteWindowProvider(RemoteWindowProvider* provider);
RemoteWindowProvider* remoteWindowProvider();

// The update area of a window for painting: its rectangle and erase flag, and the window is
// validated. False (and nothing changed) when there is none. BeginPaint is built on this.
bool takeUpdateRegion(HWND hwnd, RECT& rect, bool& erase);

// Live windows of this process (tests check for leaks with it).
std::size_t windowCount();

// What changed in a window of this process, for the presentation backend that mirrors windows on
// screen. `created` comes once the window is made (after WM_CREATE and before it is first shown),
// `destroying` before its WM_DESTROY; `focus`, `activation` and `capture` name the window that
// gains them (0 when none does).
enum class WindowChange {
    created,
    destroying,
    text,
    style,
    visibility,
    enabled,
    geometry,
    parent,
    zOrder,
    invalidated,
    focus,
    activation,
    capture,
};
using WindowChangeHook = std::function<void(HWND hwnd, WindowChange change)>;
// One hook for the process (the presentation layer's); an empty function removes it. The hook must
// not destroy windows; it may read any window state.
void setWindowChangeHook(WindowChangeHook hook);

// Drops every window (no messages are sent), class, timer, posted message, message filter, wait
// source, remote-window provider, wake-up callback, key state and the quit request, and the cached
// registered messages; the process part returns to 0. For tests.
void resetWindowsForTests();

}  // namespace plat
