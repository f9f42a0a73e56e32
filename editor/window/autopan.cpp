/*
 * Scrolls an editing window by pages while the mouse pointer rests in a band along its edges.
 * Mouse positions go to track(), which sorts them into one of eight edge zones or zone 0, shows
 * the matching arrow cursor and starts a timer; onTimer() then scrolls and rearms the timer until
 * the pointer changes zone or the window loses the focus. With the button pressed and the pointer
 * at or past the edge, track() scrolls at once instead of waiting. The window, zone, saved cursor
 * and timer handle are shared by these steps, and stop() resets them together.
 */
#include "editor/window/autopan.h"

#include <algorithm>

#include "editor/foundation/gui/sysenv.h"
#include "editor/window/schwnd.h"
#include "platform/base/msgloop.h"
#include "platform/base/window.h"
#include "platform/ui/paint.h"

namespace {

autoPan* g_controller = nullptr;

// The scroll codes of each zone: horizontal, vertical (-1: that axis does not move).
struct zoneScroll {
    int h, v;
};
// Indexed by zone: 0 is no scrolling, then 1 to 8 run clockwise from the top edge, so 3 is the
// right edge and 8 the top left corner. The order must match zoneAt() and zoneCursorKind(). The
// vertical page codes serve for the horizontal axis too, as Windows gives SB_PAGELEFT and
// SB_PAGERIGHT the same values.
constexpr zoneScroll zoneScrolls[9] = {{-1, -1},
                                       {-1, SB_PAGEUP},
                                       {SB_PAGEDOWN, SB_PAGEUP},
                                       {SB_PAGEDOWN, -1},
                                       {SB_PAGEDOWN, SB_PAGEDOWN},
                                       {-1, SB_PAGEDOWN},
                                       {SB_PAGEUP, SB_PAGEDOWN},
                                       {SB_PAGEUP, -1},
                                       {SB_PAGEUP, SB_PAGEUP}};

int currentCursorKind() {
    cursorMgr* c = cursorMgr::current();
    return c ? c->kind() : 0;
}

void setCursorKind(int kind) {
    if (cursorMgr* c = cursorMgr::current()) c->setKind(kind);
}

}  // namespace

autoPan* edgeScroller() { return g_controller; }
void setEdgeScroller(autoPan* controller) { g_controller = controller; }

int zoneCursorKind(int zone) {
    static const int kinds[9] = {-1,
                                 curArrowNorth,
                                 curArrowNorthEast,
                                 curArrowEast,
                                 curArrowSouthEast,
                                 curArrowSouth,
                                 curArrowSouthWest,
                                 curArrowWest,
                                 curArrowNorthWest};
    return zone >= 0 && zone <= 8 ? kinds[zone] : -1;
}

autoPan::autoPan(int s, int d, int id, int m) : mode(m), timerId(id) {
    setStep(s);
    setDelay(d);
}

// Clears the shared pointer only if it still refers to this object, so a controller installed
// later stays in place.
autoPan::~autoPan() {
    killTimer();
    if (g_controller == this) g_controller = nullptr;
}

void autoPan::setStep(int s) {
    // The unsigned comparison also catches negative values: both -1 and 9 become 5.
    step = static_cast<unsigned>(s) > 5u ? 5 : s;
    const unsigned side = static_cast<unsigned>(std::max(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    // Each step is half a percent of the longer screen side: step 5 on a 1920 pixel side gives 5 *
    // 1920 / 200 = 48 pixels.
    band = static_cast<int>(static_cast<unsigned>(step) * side / 200u);
}

void autoPan::setDelay(int ms) { delay = std::clamp(ms, 0, 5000); }

int autoPan::zoneAt(int x, int y, int* scrollNow) {
    RECT rc{};
    if (window) GetClientRect(window->window, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top, b = band;
    int z = 0;
    // Without a button a pointer outside the client area is in no zone; with one pressed it keeps
    // the zone of the edge it crossed, so a drag can go on scrolling.
    if (!pressed && (x < 0 || x >= w || y < 0 || y >= h)) {
        z = 0;
    } else if (x < b) {
        z = y < b ? 8 : y < h - b ? 7 : 6;
    } else if (x >= w - b) {
        // With an 800 by 600 client area and a band of 48, the point (760, 10) is in zone 2 and
        // (760, 300) in zone 3.
        z = y < b ? 2 : y >= h - b ? 4 : 3;
    } else {
        z = y < b ? 1 : y >= h - b ? 5 : 0;
    }
    if (scrollNow) *scrollNow = (z != 0 && pressed && (x <= 0 || x > w || y <= 0 || y > h)) ? 1 : 0;
    return z;
}

void autoPan::showZoneCursor() {
    if (zone == 0) {
        // Back to the kind saved on entering the zones, unless something else set another.
        const int k = currentCursorKind();
        if (savedCursor >= 0 && k >= curArrowNorth && k <= curArrowWest) setCursorKind(savedCursor);
        savedCursor = -1;
        return;
    }
    setCursorKind(zoneCursorKind(zone));
}

int autoPan::startTimer(int ms) {
    if (!window) return 419;
    // Setting a timer with the same window and id replaces the running one, so a call while it
    // runs restarts the wait.
    const UINT_PTR t = SetTimer(window->window, static_cast<UINT_PTR>(timerId), static_cast<UINT>(ms), nullptr);
    if (!t) return 419;  // "There are no more timers available from the operating system."
    timerHandle = static_cast<unsigned>(t);
    return 0;
}

void autoPan::killTimer() {
    if (window && timerHandle) KillTimer(window->window, static_cast<UINT_PTR>(timerId));
    timerHandle = 0;
}

void autoPan::stop() {
    // The timer must go while window is still set, because KillTimer needs the window that owns
    // it. Likewise zone is zeroed before showZoneCursor(), which restores the saved cursor only
    // for zone 0.
    killTimer();
    window = nullptr;
    pressed = 0;
    zone = 0;
    showZoneCursor();
}

int autoPan::track(schWnd* w, int x, int y, int isPressed, int) {
    if (!enabled) {
        zone = 0;
        return 0;
    }
    // Calls that arrive while onTimer() is scrolling change nothing, so the zone and window it
    // works with stay as they are.
    if (inTick) return zone;
    if (w && w != window) {
        killTimer();
        window = w;
    }
    if (!window) return zone;
    if (GetFocus() != window->window) {
        stop();
        return zone;
    }
    pressed = isPressed;
    int now = 0;
    const int z = zoneAt(x, y, &now);
    const int old = zone;
    zone = z;
    if (now) {
        // killTimer() leaves timerHandle at 0, which is what lets the direct onTimer(0) call pass
        // its handle check. That call ends in stop(), so the zone returned here is 0 and the next
        // call must pass the window again.
        killTimer();
        onTimer(0);
        return zone;
    }
    if (z != old) {
        // Saved only when coming from zone 0; on a move from one zone to another the current
        // cursor is already an arrow.
        if (old == 0) savedCursor = currentCursorKind();
        showZoneCursor();
        if (z == 0) {
            killTimer();
        } else {
            startTimer(delay);
        }
    }
    return zone;
}

int autoPan::onTimer(unsigned handle) {
    // Turns away a timer message that was already queued when its timer was killed, as KillTimer
    // does not remove it.
    if (handle != timerHandle) return -1;
    if (!window) return 0;
    inTick = 1;
    int x = 0, y = 0;
    window->getCursorPos(&x, &y);
    int now = 0;
    if (GetFocus() != window->window || zoneAt(x, y, &now) != zone) {
        stop();
        inTick = 0;
        return 0;
    }
    if (now) active = 1;
    const zoneScroll s = zoneScrolls[zone];
    window->scrollBy(s.h, 0, s.v, 0);
    if (now) {
        active = 0;
        stop();
    } else if (window) {
        // The first scroll waits the full delay and the repeats half of it: 500 ms, then every 250
        // ms. The window is tested again because a stop() during the scroll would have cleared it.
        startTimer(delay / 2);
    }
    inTick = 0;
    return 0;
}
