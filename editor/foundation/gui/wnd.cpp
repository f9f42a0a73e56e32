// The editor's window base.
#include "editor/foundation/gui/wnd.h"

#include "platform/base/winmsg.h"
#include "platform/base/window.h"
#include "platform/ui/cursor.h"
#include "platform/ui/paint.h"
#include "runtime/textutil.h"

#include <cstring>

// Supplies neutral defaults for the virtual operations, so an editing window overrides just the
// ones it needs. Painting, coordinate conversion and activation all work on the window handle,
// while the title goes to the parent of the view. Neither handle is set here, so both must be
// filled in before these helpers run.
wnd::wnd() = default;

wnd::~wnd() { delete[] title_; }

void wnd::leftButtonDown(int, int, int) {}
void wnd::rightButtonDown(int, int, int) {}
void wnd::leftButtonUp(int, int, int) {}
void wnd::rightButtonUp(int, int, int) {}
void wnd::mouseMove(int, int, int) {}
void wnd::leftDoubleClick(int, int, int) {}
void wnd::rightDoubleClick(int, int, int) {}
void wnd::keyDown(int, int) {}
void wnd::slot9(int, int) {}

void wnd::paint() {
    // BeginPaint clears the update region; without this pair Windows would keep sending WM_PAINT.
    PAINTSTRUCT ps;
    BeginPaint(window, &ps);
    EndPaint(window, &ps);
}

int wnd::timer(int) { return -1; }
void wnd::slot12(int, int) {}
void wnd::slot13(int, int, int) {}
int wnd::hScroll(int, int) { return 0; }
int wnd::vScroll(int, int) { return 0; }
void wnd::size(int, int, int) {}
int wnd::resetState() { return 1; }
int wnd::slot19(int, int) { return 1; }
int wnd::slot20() { return 0; }
int wnd::slot21(int) { return 1; }
void wnd::slot22(int, int, int, int) {}
void wnd::slot23(int, int) {}
void wnd::slot24(int, int) {}

LRESULT wnd::scrollCommand(WPARAM wParam, LPARAM, int vertical) {
    const int code = LOWORD(wParam);
    if (code > 7) return static_cast<LRESULT>(wParam);
    // The high word carries a position only for the two thumb codes. For example, a wParam of
    // 0x00280005 gives code 5 (SB_THUMBTRACK) and position 40, while a line or page code gives -1.
    const int position = (code == SB_THUMBPOSITION || code == SB_THUMBTRACK) ? HIWORD(wParam) : -1;
    return vertical ? vScroll(code, position) : hScroll(code, position);
}

void wnd::slot26(int, int, int) {}
void wnd::slot27(int) {}
void wnd::slot28(int, int, int) {}
int wnd::makeCurrent() { return 0; }
void wnd::slot30(int, int) {}
void wnd::scrollBy(int, int, int, int) {}

void wnd::bringToFront() {
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    // Windows may refuse a foreground change; activation within the calling thread is the
    // fallback.
    if (!SetForegroundWindow(window)) SetActiveWindow(window);
}

void wnd::slot33(int) {}
void wnd::slot34() {}
void wnd::slot35(int, int) {}
void wnd::slot36(int) {}
int wnd::slot37(int) { return 1; }
void wnd::slot38(int) {}
void wnd::slot39() {}

LRESULT wnd::defWindowProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, msg, wParam, lParam);
}

int wnd::slot41(int, int, int) { return -1; }
int wnd::slot42(int) { return 0; }
int wnd::slot43() { return 0; }
int wnd::slot44() { return 0; }

void wnd::invalidate() { InvalidateRect(window, nullptr, TRUE); }

void wnd::setTitle(const char* text) {
    if (!text) return;
    // Compares with the stored copy, not the real caption. Passing title() itself also returns
    // here, before the delete below could free it.
    if (title_ && std::strcmp(title_, text) == 0) return;
    SetWindowText(GetParent(view), text);
    delete[] title_;
    title_ = strDup(text);
}

void wnd::getCursorPos(int* x, int* y) {
    POINT pt;
    GetCursorPos(&pt);
    // A mouse left of or above the client area gives negative coordinates.
    ScreenToClient(window, &pt);
    if (x) *x = pt.x;
    if (y) *y = pt.y;
}

void wnd::setCursorPos(int x, int y) {
    POINT pt;
    pt.x = x;
    pt.y = y;
    ClientToScreen(window, &pt);
    SetCursorPos(pt.x, pt.y);
}

void wnd::releaseCursorClip() { ClipCursor(nullptr); }
