/*
 * Hosts an editing window inside a platform window: the window procedure looks up the attached
 * object and turns each message into a call on it. The link is a raw pointer in the view's user
 * data, so messages that come before attaching or after detaching get default handling. The
 * forwarding function's answer decides the rest: true ends the message with its result, false lets
 * the default procedure run too. An editing window must therefore be detached before it is deleted
 * while its view lives on.
 */
#include "editor/window/editview.h"

#include <algorithm>

#include "editor/foundation/gui/sysenv.h"
#include "editor/window/autopan.h"
#include "editor/window/schwnd.h"
#include "platform/base/msgloop.h"
#include "platform/base/window.h"
#include "platform/ui/controls.h"
#include "platform/ui/cursor.h"

namespace {

LRESULT editViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (forwardToEditWindow(attachedEditWindow(hwnd), hwnd, msg, wParam, lParam, &result)) return result;
    // Creation messages arrive inside CreateWindowEx, before a caller can attach anything, so the
    // scroll ranges are set here.
    if (msg == WM_CREATE) {
        SetScrollRange(hwnd, SB_HORZ, 0, 100, FALSE);
        SetScrollRange(hwnd, SB_VERT, 0, 100, FALSE);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int wheelLines(WPARAM wParam) {
    // The remainder is shared by all views and keeps its sign: three events of 40 give 0, 0 and
    // then 1 notch, while -50 gives 0 and leaves -50.
    static int rest = 0;  // notches of high-resolution wheels come in parts
    rest += static_cast<short>(HIWORD(wParam));
    const int notches = rest / 120;
    rest %= 120;
    return notches;
}

}  // namespace

bool registerEditViewClass() {
    WNDCLASS wc{};
    if (GetClassInfo(0, editViewClassName, &wc)) return true;  // classes go with a reset window layer

    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = editViewProc;
    wc.lpszClassName = editViewClassName;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    return RegisterClass(&wc) != 0;
}

HWND createEditView(HWND parent, DWORD style, int x, int y, int width, int height) {
    if (!registerEditViewClass()) return 0;
    return CreateWindowEx(0, editViewClassName, "", style | WS_HSCROLL | WS_VSCROLL, x, y, width, height, parent, 0, 0,
                          nullptr);
}

void attachEditWindow(HWND view, wnd* editing) {
    SetWindowLongPtr(view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(editing));
}

wnd* attachedEditWindow(HWND view) { return reinterpret_cast<wnd*>(GetWindowLongPtr(view, GWLP_USERDATA)); }

bool forwardToEditWindow(wnd* w, HWND view, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (!w) return false;
    *result = 0;
    // The signed macros keep positions left of or above the view negative during a captured drag.
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam), keys = static_cast<int>(wParam);
    switch (msg) {
    case WM_LBUTTONDOWN: w->leftButtonDown(x, y, keys); return true;
    case WM_LBUTTONUP: w->leftButtonUp(x, y, keys); return true;
    case WM_LBUTTONDBLCLK: w->leftDoubleClick(x, y, keys); return true;
    case WM_RBUTTONDOWN: w->rightButtonDown(x, y, keys); return true;
    case WM_RBUTTONUP: w->rightButtonUp(x, y, keys); return true;
    case WM_RBUTTONDBLCLK: w->rightDoubleClick(x, y, keys); return true;
    case WM_MOUSEMOVE: w->mouseMove(x, y, keys); return true;
    case WM_KEYDOWN: {
        // For a key message wParam is the key code, so the modifiers must be asked for; a negative
        // state means the key is down.
        int flags = 0;
        if (GetKeyState(VK_SHIFT) < 0) flags |= MK_SHIFT;
        if (GetKeyState(VK_CONTROL) < 0) flags |= MK_CONTROL;
        // One message can stand for several held-key repeats; a count of 3 makes three calls, a
        // count of 0 still one.
        const int repeat = std::max(1, static_cast<int>(LOWORD(lParam)));
        for (int i = 0; i < repeat; ++i) w->keyDown(static_cast<int>(wParam), flags);
        return true;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (LOWORD(wParam) != SB_ENDSCROLL) w->scrollCommand(wParam, lParam, msg == WM_VSCROLL ? 1 : 0);
        return true;
    case WM_TIMER: return w->timer(static_cast<int>(wParam)) != -1;
    // False on purpose: the default procedure sees the size change as well.
    case WM_SIZE: w->size(static_cast<int>(wParam), LOWORD(lParam), HIWORD(lParam)); return false;
    case WM_ERASEBKGND:
        *result = 1;  // the paint draws the background with the page
        return true;
    case WM_PAINT:
        if (auto* s = dynamic_cast<schWnd*>(w)) {
            s->paint(static_cast<const box*>(nullptr));
        } else {
            w->paint();
        }
        return true;
    case WM_SETFOCUS:
        if (auto* s = dynamic_cast<schWnd*>(w)) s->makeCurrent();
        return false;
    case WM_SETCURSOR:
        // Only the client area takes the program's cursor; borders and scroll bars keep the
        // default ones.
        if (LOWORD(lParam) == HTCLIENT) {
            if (cursorMgr* c = cursorMgr::current()) {
                c->refresh();
                *result = TRUE;
                return true;
            }
        }
        return false;
    case WM_MOUSEWHEEL: {
        const int notches = wheelLines(wParam);
        if (notches == 0) return true;
        // The plain wheel zooms about the pointer; with Shift it scrolls across, with Ctrl up and
        // down.
        const int wheelKeys = LOWORD(wParam);
        if (!(wheelKeys & (MK_CONTROL | MK_SHIFT))) {
            if (auto* s = dynamic_cast<schWnd*>(w)) {
                // Wheel messages carry screen coordinates, unlike the button and move messages, so
                // they are converted first.
                POINT at{x, y};
                ScreenToClient(view, &at);
                s->zoomAbout(notches, at.x, at.y);
            }
            return true;
        }
        const int code = notches > 0 ? SB_LINEUP : SB_LINEDOWN;
        for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
            if (wheelKeys & MK_SHIFT) {
                w->hScroll(code, 0);
            } else {
                w->vScroll(code, 0);
            }
        }
        return true;
    }
    case WM_DESTROY:
        // The one controller may be scrolling another window; it is stopped only if it points at
        // this one.
        if (autoPan* a = edgeScroller(); a && a->window == dynamic_cast<schWnd*>(w)) a->stop();
        return false;
    default: return false;
    }
}
