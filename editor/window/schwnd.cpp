/*
 * Turns the mouse, key, scroll, size and paint input of an editor window into page coordinates and
 * events for its action manager, and keeps the view, scroll thumbs and status bar in step. Most
 * handlers make their window current, open its device for drawing, send the event, close the
 * device and hand back to the window that was current before. The edit state is reached through
 * the action manager, so most input does nothing until a manager is set. The current window, the
 * status bar, the press point, the double-click marks and the key flags are shared between
 * windows, which is why the order of switching and restoring matters.
 */
#include "editor/window/schwnd.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/draw/devices/window.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/sysenv.h"
#include "editor/foundation/nameutil.h"
#include "editor/window/actionmgr.h"
#include "editor/window/autopan.h"
#include "editor/window/edstate.h"
#include "editor/window/selectionnotice.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/window/showanew.h"
#include "platform/base/window.h"
#include "platform/ui/controls.h"
#include "platform/ui/cursor.h"
#include "platform/ui/paint.h"
#include "runtime/bridgeclient.h"

namespace {

// The schWnd constructor copies this pointer, so setting another bar does not by itself reach
// windows already built.
editStatusBar* g_statusBar = nullptr;
schWnd* g_current = nullptr;

}  // namespace

editStatusBar* mainStatusBar() { return g_statusBar; }
void setMainStatusBar(editStatusBar* bar) { g_statusBar = bar; }

// Rounds to the nearest multiple of the grid, with halves going away from zero: on a grid of 10,
// 14 gives 10, 15 gives 20 and -15 gives -20. A grid of zero or less counts as 10.
int snapToGrid(int v, int grid) {
    const long long g = grid > 0 ? grid : 10;
    // Rounding works on the magnitude so that both signs behave alike, and in 64 bits so that the
    // lowest int can be negated.
    const long long a = std::llabs(static_cast<long long>(v));
    const long long r = (a + g / 2) / g * g;
    return static_cast<int>(v < 0 ? -r : r);
}

// Gives the signed distance to move the view, in page units, for one scroll bar code. Line and
// page steps are percentages of the visible size, so they shrink as the user zooms in: 10 percent
// of a size of 800 is 80.
int scrollDistance(int code, int pos, int origin, int size, int finePercent, int coarsePercent, int extent,
                   int margin) {
    auto step = [size](int percent) {
        // The floor of 1 keeps a tiny view or a percentage of zero from making the scroll button
        // dead, and the absolute value leaves the direction to the caller's sign.
        const long long d = std::llabs(static_cast<long long>(percent) * size / 100);
        return static_cast<int>(std::max<long long>(1, d));
    };
    switch (code) {
    case SB_LINEUP: return -step(finePercent);
    case SB_LINEDOWN: return step(finePercent);
    case SB_PAGEUP: return -step(coarsePercent);
    case SB_PAGEDOWN: return step(coarsePercent);
    // The thumb runs from 0 to 100 percent of the extent, and this undoes thumbPosition. With
    // extent 2000, position 50, origin 300 and margin 20 the move is 1000 - 300 - 20 = 680; the
    // new origin 980 then gives (980 + 20) * 100 / 2000 = 50 again.
    case SB_THUMBPOSITION: return static_cast<int>(static_cast<long long>(extent) * pos / 100 - origin - margin);
    case SB_TOP: return -origin;
    case SB_BOTTOM: return extent - origin;
    default:  // SB_THUMBTRACK: the view moves when the thumb is let go
        return 0;
    }
}

int thumbPosition(int origin, int margin, int extent) {
    if (extent == 0) return 100;
    const double v = (static_cast<double>(origin) + margin) * 100.0 / extent;
    long long whole = static_cast<long long>(v);
    if (v - static_cast<double>(whole) > 0.5) ++whole;
    return static_cast<int>(std::clamp<long long>(whole, 0, 100));
}

// ---- schWnDef -----------------------------------------------------------------------------------

namespace {

// The devices of the windows that measure the pages' texts, oldest first.
std::vector<grWindow*>& measuringWindows() {
    static std::vector<grWindow*> devices;
    return devices;
}

}  // namespace

// Registers a window's device once. The first device becomes the measuring device if none is set;
// later ones wait in the list to take over when that one is destroyed.
void measureTextsWith(schWnDef* w) {
    if (!w || !w->device) return;
    auto& list = measuringWindows();
    if (std::find(list.begin(), list.end(), w->device) == list.end()) list.push_back(w->device);
    if (!measuringDevice()) setMeasuringDevice(w->device);
}

// The device is owned by this object and deleted in the destructor; a window with a handle also
// takes the keyboard focus here.
schWnDef::schWnDef(int k, HWND w) : kind(k) {
    window = w;
    device = new grWindow(w);
    if (w) SetFocus(w);
}

// The device must be withdrawn from the global current device and from text measuring before it is
// deleted, or both would keep a dangling pointer.
schWnDef::~schWnDef() {
    if (currentDevice == device) setCurrentDevice(nullptr);
    auto& list = measuringWindows();
    list.erase(std::remove(list.begin(), list.end(), device), list.end());
    // This has to follow the erase above, so that the front of the list is the oldest surviving
    // device and not the one about to go.
    if (measuringDevice() == device) setMeasuringDevice(list.empty() ? nullptr : list.front());
    delete device;
}

// Returns -1 when there is no edge scroller to take the timer.
int schWnDef::timer(int id) {
    autoPan* a = edgeScroller();
    return a ? a->onTimer(static_cast<unsigned>(id)) : -1;
}

// Destroys the frame around the view, and only for kind 0; other kinds, or a view without a
// parent, are left alone.
int schWnDef::close() {
    const HWND frame = kind == 0 && view ? GetParent(view) : 0;
    if (frame) DestroyWindow(frame);
    return 0;
}

// Walks the siblings after and then before the view's frame, or the window itself when there is no
// frame. The starting window is not compared. Case is ignored, and at most 100 characters of each
// sibling's text are read.
int schWnDef::findSiblingWindow(const char* title) {
    if (!title) return 0;
    const HWND start = view && GetParent(view) ? GetParent(view) : window;
    for (UINT direction : {GW_HWNDNEXT, GW_HWNDPREV}) {
        for (HWND h = GetWindow(start, direction); h; h = GetWindow(h, direction)) {
            char text[101] = {};
            GetWindowText(h, text, sizeof text);
            if (strcasecmp(text, title) == 0) return 1;
        }
    }
    return 0;
}

// ---- schWnd: construction and state -------------------------------------------------------------

point schWnd::pressPoint;
int schWnd::leftDouble = 0;
int schWnd::rightDouble = 0;
int schWnd::keyFlags = 0;

schWnd* schWnd::current() { return g_current; }

// Swaps only the pointer and returns the old one; the device, the grid and the hidden pin switches
// change in activate().
schWnd* schWnd::setCurrent(schWnd* w) {
    schWnd* previous = g_current;
    g_current = w;
    return previous;
}

// The link to the record goes both ways: the record also points back at the window showing it, and
// the destructor has to undo that.
schWnd::schWnd(int k, HWND w, HWND v, hierLevelState* record, int) : schWnDef(k, w) {
    view = v;
    if (record) {
        windowRecord = record;
        record->shownIn = this;
    }
    statusBar = mainStatusBar();
}

schWnd::~schWnd() {
    // Another window may have taken over the record since, so the back pointer is cleared only
    // while it still names this one.
    if (windowRecord && windowRecord->shownIn == this) windowRecord->shownIn = nullptr;
    if (autoPan* a = edgeScroller(); a && a->window == this) a->stop();
    // The state is reached through the action manager, so the design is released before the
    // manager is reset. The device outlives both, because the base destructor deletes it after
    // this body.
    if (schState* st = schematicEditState(); st && st->holdsDesign) releaseDesign(st);
    actions_.reset();
    if (g_current == this) g_current = nullptr;
}

// The window takes over the manager and drops the one it held before.
void schWnd::setActions(actionMgr* manager) {
    // A state that held its design's reference gives it back with its manager.
    if (schState* st = schematicEditState(); st && st->holdsDesign && actions_.get() != manager) releaseDesign(st);
    actions_.reset(manager);
}

state* schWnd::editState() { return actions_ ? actions_->editState() : nullptr; }

// Null for any window that is not of kind 0 or whose state is not a schState. Callers use that as
// their test for a schematic window.
schState* schWnd::schematicEditState() { return kind == 0 ? dynamic_cast<schState*>(editState()) : nullptr; }

state* schWnd::symEditState() { return kind == 1 ? editState() : nullptr; }

levelWindowState* schWnd::copyCurrentState() {
    state* st = editState();
    return st ? st->copyFor(this) : nullptr;
}

int schWnd::resetState() {
    if (schState* st = schematicEditState()) st->reset();
    return 0;
}

int schWnd::setToolCommand(int command) {
    if (state* st = editState()) st->toolCommand = command;
    return 1;
}

// Answers 1 only when a holder of the file is found and its name starts with one of two prefixes,
// in any case. A failed query also gives 0, so 0 does not prove that nobody holds the file.
int schWnd::isHeldBySimulator(const char* path) {
    if (!path || !*path) return 0;
    int isFree = 0;
    DWORD holder = 0;
    if (!bridgeFileHolder(path, 3, &isFree, &holder) || !holder) return 0;
    char name[101] = {};
    // One byte less than the buffer, so that the zero fill still terminates a name of full length.
    unsigned length = sizeof name - 1;
    if (!bridgeAppName(holder, name, &length)) return 0;
    return strncasecmp(name, "Kelbor", 6) == 0 || strncasecmp(name, "Gavrin", 6) == 0 ? 1 : 0;
}

int schWnd::showsDesign(schematic* design) {
    schState* st = schematicEditState();
    return st && st->design == design ? 1 : 0;
}

// A null page matches whichever page of the design is showing.
int schWnd::showsPage(schematic* design, page* pg) {
    schState* st = schematicEditState();
    return st && st->design == design && (!pg || st->pg == pg) ? 1 : 0;
}

// ---- becoming current ---------------------------------------------------------------------------

schWnd* schWnd::activate() {
    // Beyond the pointer swap, this loads the settings that differ between schematic and symbol
    // windows into shared places, so it must run each time another window takes over. It returns
    // the former current window, which temporary users activate again when they are done.
    if (device) setCurrentDevice(device);
    const bool sch = kind == 0;
    const int display = sch ? cfg_SchHiddenPinDisplay.value : cfg_SymedHiddenPinDisplay.value;
    const int print = sch ? cfg_SchHiddenPinPrint.value : cfg_SymedHiddenPinPrint.value;
    const int grid = sch ? cfg_schgridsize.value : cfg_symgridsize.value;
    // The layer is marked changed only when its switches really change.
    const layerProps& hidden = theLayers().layer(LAYER_HIDDENPINS);
    if (hidden.display != display || hidden.print != print) {
        layerProps r = hidden;
        r.display = display;
        r.print = print;
        theLayers().setLayer(LAYER_HIDDENPINS, r);
    }
    // snapPoint() reads this shared value, so it has to be the grid of the window that is now
    // current.
    if (cfg_GRIDSIZE.value != grid) cfg_GRIDSIZE.setValue(grid);
    return setCurrent(this);
}

// Ends an operation as a right click would, with a null point in place of a position. A machine
// state of 1 means nothing is under way, and then no event is sent.
void schWnd::cancelOperation() {
    state* st = editState();
    if (!st || !actions_ || st->machineState() == 1) return;
    beginDrawing();
    actions_->event(evRightUp, nullptr);
    endDrawing();
}

// Makes the window current for good, unlike framed(), which hands back afterwards. An operation
// still running in the other window is cancelled first, and if that window has no edit state the
// switch ends with activate().
int schWnd::makeCurrent() {
    schWnd* other = current();
    if (other == this) return 0;
    if (other) {
        state* os = other->editState();
        if (!os) {
            activate();
            return 0;
        }
        if (os->machineState() != 1) {
            // The operation under way in the other window is cancelled on its own device.
            schWnd* previous = other->activate();
            other->cancelOperation();
            if (previous) previous->activate();
        }
    }
    activate();
    if (state* st = editState()) {
        std::string dir;
        st->workingDirectory(&dir);
        screenInfo::setWorkingDir(dir.c_str());
        // The edge scroller is not tied to one window, so its step and delay are read again from
        // the settings at each switch.
        if (autoPan* a = edgeScroller()) {
            a->setStep(cfg_AutoPanSize.value);
            a->setDelay(cfg_AutoPanSensitivity.value);
        }
    }
    return 0;
}

// ---- input --------------------------------------------------------------------------------------

void schWnd::beginDrawing() { device->beginDraw(1, nullptr, nullptr); }
void schWnd::endDrawing() { device->endDraw(1, nullptr); }

point schWnd::toPage(int x, int y) {
    point p{x, y};
    device->deviceToLogical(&p);
    return p;
}

point schWnd::pointerOnPage() {
    int x = 0, y = 0;
    getCursorPos(&x, &y);
    return toPage(x, y);
}

// The event receives the address of this call's own copy, which is good only until the event
// returns.
void schWnd::send(int code, point at) { actions_->event(code, &at); }

// Runs f with this window current, its device open and the key flags set for the handlers to read.
// An early return inside f leaves only f, so the device is still closed and the former window
// restored. If no window was current before, this one stays current.
template <class F>
void schWnd::framed(int keys, F f) {
    schWnd* previous = activate();
    beginDrawing();
    keyFlags = keys;
    f();
    endDrawing();
    if (previous) previous->activate();
}

// A press sends no event: it records where it happened and is counted, and the later move or
// release decides whether it was a drag or a click.
void schWnd::leftButtonDown(int x, int y, int keys) {
    if (!actions_) return;
    pressPoint = point{x, y};
    leftDouble = 0;
    // The device is open just for the conversion to page coordinates.
    beginDrawing();
    const point p = toPage(x, y);
    endDrawing();
    state* st = editState();
    st->x = p.x;
    st->y = p.y;
    keyFlags = keys;
    // Only the first button down grabs the mouse, so that a drag leaving the window still reports
    // its moves and its release here.
    if (leftPresses == 0 && rightPresses == 0) SetCapture(window);
    ++leftPresses;
}

void schWnd::rightButtonDown(int x, int y, int keys) {
    if (!actions_) return;
    keyFlags = keys;
    // With Shift the operation starts at the press itself, while a plain right press is only
    // counted and acts on release. The press point is renewed only here because mouseMove() tests
    // right drags against it only when Shift is held.
    if (keys & MK_SHIFT) {
        pressPoint = point{x, y};
        framed(keys, [&] {
            const point p = toPage(x, y);
            state* st = editState();
            st->x = p.x;
            st->y = p.y;
            send(evShiftRightDown, p);
        });
    }
    ++rightPresses;
    rightDouble = 0;
}

void schWnd::leftButtonUp(int x, int y, int keys) {
    if (!actions_) return;
    // A release without a counted press, such as one whose press went to another window, is
    // dropped.
    if (leftPresses == 0) {
        leftDouble = 0;
        return;
    }
    framed(keys, [&] {
        // A double click arrives as press, release, double click, release: the first release sends
        // evLeftUp and the second, marked by leftDouble, sends evDoubleClick instead.
        if (leftDouble) {
            leftPresses = 0;
            leftDouble = 0;
            send(evDoubleClick, toPage(x, y));
            return;
        }
        ReleaseCapture();
        leftPresses = 0;
        if (autoPan* a = edgeScroller(); a && editState()->autoPanOption()) a->track(this, x, y, 0, 0);
        // While the mouse is grabbed the pointer can lie left of or above the window, so negative
        // coordinates are raised to 0 for the event. The edge scroller above gets them unchanged.
        send(keys & MK_SHIFT ? evShiftLeftUp : evLeftUp, toPage(std::max(0, x), std::max(0, y)));
        ClipCursor(nullptr);
    });
}

void schWnd::rightButtonUp(int x, int y, int keys) {
    // This release ends a right double click, whose first release already sent its event.
    if (rightDouble) {
        rightDouble = 0;
        return;
    }
    if (!actions_) return;
    rightPresses = 0;
    framed(keys, [&] { send(keys & MK_SHIFT ? evShiftRightUp : evRightUp, toPage(std::max(0, x), std::max(0, y))); });
}

void schWnd::leftDoubleClick(int, int, int) {
    leftDouble = 1;
    // A toolkit that delivers a further press before the double click has counted it and grabbed
    // the mouse; the release that follows ends the double click and never lets go of the grab.
    if (leftPresses > 0 && GetCapture() == window) ReleaseCapture();
    // Set rather than incremented, so the coming release finds a counted press and gets as far as
    // the double click test.
    leftPresses = 1;
}

void schWnd::rightDoubleClick(int, int, int) {
    rightDouble = 1;
    // The swallowed release leaves no press counted, whether or not a further press came first.
    rightPresses = 0;
}

void schWnd::mouseMove(int x, int y, int keys) {
    // Any move between a double click and its release cancels the mark, and the release is then
    // sent as an ordinary evLeftUp.
    leftDouble = 0;
    if (!actions_) return;
    schWnd* previous = activate();
    if (autoPan* a = edgeScroller(); a && editState()->autoPanOption())
        a->track(this, x, y, leftPresses || rightPresses ? 1 : 0, 0);
    x = std::max(0, x);
    y = std::max(0, y);
    int code = evMove;
    // A right button held without Shift does not drag: its moves are sent as plain evMove.
    const bool rightShift = rightPresses && (keys & MK_SHIFT);
    if (leftPresses || rightShift) {
        // Jitter of less than 2 pixels on both axes is not a drag. After a press at (100, 100), a
        // move to (101, 101) sends nothing and one to (102, 100) does. The test is against the
        // press point, so a drag coming back that close also falls silent.
        if (std::abs(x - pressPoint.x) < 2 && std::abs(y - pressPoint.y) < 2) {
            // This method does not use framed(), so each way out has to restore the former window
            // itself.
            if (previous) previous->activate();
            return;
        }
        code = rightShift ? evShiftRightDrag : evLeftDrag;
    }
    beginDrawing();
    const point p = toPage(x, y);
    // The status bar shows a copy scaled to display units, while the event keeps the page
    // coordinates.
    point shown = p;
    scaleByGrid(pageScale, metric ? 'm' : 'i', &shown.x, &shown.y);
    keyFlags = keys;
    send(code, p);
    if (statusBar) statusBar->setCursorPos(shown.x, shown.y);
    endDrawing();
    if (previous) previous->activate();
}

void schWnd::keyDown(int vk, int flags) {
    if (!actions_) return;
    framed(flags, [&] { actions_->keyDown(vk); });
}

// ---- scrolling ----------------------------------------------------------------------------------

int schWnd::hScrollStep(int code, int pos, int origin, int size) {
    state* st = editState();
    if (!st) return 0;
    int w = 0, h = 0, mx = 0, my = 0;
    st->pageExtent(&w, &h, &mx, &my);
    return scrollDistance(code, pos, origin, size, st->finePanPercent(), st->coarsePanPercent(), w, mx);
}

int schWnd::vScrollStep(int code, int pos, int origin, int size) {
    state* st = editState();
    if (!st) return 0;
    int w = 0, h = 0, mx = 0, my = 0;
    st->pageExtent(&w, &h, &mx, &my);
    return scrollDistance(code, pos, origin, size, st->finePanPercent(), st->coarsePanPercent(), h, my);
}

void schWnd::scrollAxis(int code, int pos, bool vertical) {
    if (!actions_) return;
    framed(0, [&] {
        actions_->refresh();
        point o, s;
        device->getView(&o, &s, 0);
        const int d = vertical ? vScrollStep(code, pos, o.y, s.y) : hScrollStep(code, pos, o.x, s.x);
        // Thumb tracking gives 0, so dragging the thumb leaves the view history alone until it is
        // let go.
        if (d == 0) return;
        state* st = editState();
        // Must come before the scroll, while the device still has the view being left.
        st->history.pushCurrent(*st, device);
        device->scrollBy(vertical ? 0 : d, vertical ? d : 0);
        updateScrollBars();
    });
}

int schWnd::hScroll(int code, int position) {
    scrollAxis(code, position, false);
    return 0;
}

int schWnd::vScroll(int code, int position) {
    scrollAxis(code, position, true);
    return 0;
}

// Scrolls both axes in one step; a code of -1 means that axis does not move. While the edge
// scroller is active, the pointer is moved along with the page.
void schWnd::scrollBy(int hCode, int hPosition, int vCode, int vPosition) {
    if (!actions_) return;
    autoPan* a = edgeScroller();
    const bool active = a && a->active;
    bool scrolled = false;
    framed(0, [&] {
        actions_->refresh();
        point o, s;
        device->getView(&o, &s, 0);
        const int dx = hCode == -1 ? 0 : hScrollStep(hCode, hPosition, o.x, s.x);
        const int dy = vCode == -1 ? 0 : vScrollStep(vCode, vPosition, o.y, s.y);
        if (dx == 0 && dy == 0) return;
        point under;
        if (active) {
            int cx = 0, cy = 0;
            getCursorPos(&cx, &cy);
            under = toPage(cx, cy);
        }
        state* st = editState();
        int w = 0, h = 0;
        st->pageExtent(&w, &h, nullptr, nullptr);
        // Outside edge scrolling, a view already at the right or bottom edge goes no further. With
        // width 2000, origin 1200 and size 800, a move of (80, 0) is refused, but (80, -50) still
        // scrolls because it also goes up.
        if (!active && ((o.x + s.x >= w && dx > 0 && dy >= 0) || (o.y + s.y >= h && dy > 0 && dx >= 0))) return;
        st->history.pushCurrent(*st, device);
        device->scrollBy(dx, dy);
        if (active) {
            // The pointer stays over the same page point where the display lets the program
            // move it; where it does not, the view scrolls under a still pointer.
            device->logicalToDevice(&under);
            setCursorPos(under.x, under.y);
        }
        updateScrollBars();
        scrolled = true;
    });
    // The page has moved under the pointer, so a move is sent to let a running operation follow.
    // It comes after the frame is closed, since mouseMove() activates the window and opens the
    // device itself.
    if (!scrolled) return;
    int cx = 0, cy = 0;
    getCursorPos(&cx, &cy);
    mouseMove(cx, cy, 0);
}

void schWnd::updateScrollBars() {
    state* st = editState();
    if (!st) return;
    // Callers may or may not have the device open. It is opened and closed here only when it was
    // shut, so a surrounding frame is not ended early.
    const bool open = device->dc == 0;
    if (open) beginDrawing();
    point o, s;
    device->getView(&o, &s, 0);
    if (open) endDrawing();
    int w = 0, h = 0, mx = 0, my = 0;
    st->pageExtent(&w, &h, &mx, &my);
    st->centreX = o.x + s.x / 2;
    st->centreY = o.y + s.y / 2;
    int hp = 100, vp = 100;
    if (w != 0 && h != 0) {
        hp = thumbPosition(o.x, mx, w);
        vp = thumbPosition(o.y, my, h);
    }
    SetScrollPos(view, SB_HORZ, hp, TRUE);
    SetScrollPos(view, SB_VERT, vp, TRUE);
}

// Keeps the page point at (x, y) in place: the zoom shifts it, and the scroll takes the shift
// back. If 500 was under the pointer before and 450 is after, the view moves by 50.
void schWnd::zoomAbout(int steps, int x, int y) {
    if (!actions_ || steps == 0) return;
    framed(keyFlags, [&] {
        state* st = editState();
        st->history.pushCurrent(*st, device);
        const point before = toPage(x, y);
        // The setting is a total factor, so 150 means 50 percent a step; at 100 or below the step
        // is 20 percent.
        const int percent = cfg_zoomfactor.value > 100 ? cfg_zoomfactor.value - 100 : 20;
        for (int i = 0; i < std::abs(steps); ++i) device->zoomBy(steps > 0 ? percent : -percent, nullptr);
        const point after = toPage(x, y);
        device->scrollBy(before.x - after.x, before.y - after.y);
        showAnew(window);
        updateScrollBars();
    });
}

void schWnd::size(int sizeKind, int, int) {
    if (sizeKind != 0 && sizeKind != 1) return;
    beginDrawing();
    device->zoomBy(0, nullptr);
    // The frame lays a new window out after the design was bound: the start view is made
    // readable again at the window's real size, while the user has not zoomed.
    if (readableStartZoom_ < 0 || (readableStartZoom_ > 0 && device->zoom == readableStartZoom_)) zoomToReadableStart();
    endDrawing();
}

void schWnd::zoomToReadableStart() {
    // The zoom keeps the text's pixel height in proportion: measured over a hundred texts for
    // precision, raised to the height wanted and never lowered (a large window reads already).
    constexpr int kReadablePixels = 12;
    const int textHeight = std::max(1, theLayers().layer(LAYER_REFDES).info.FontHeight);
    auto pixels = [&] {
        // The result is a hundred times the pixel height, which is why the limit below is
        // multiplied by 100 too.
        int across = textHeight * 100, down = 0;
        device->logicalToDeviceDistance(&across, &down);
        return across;
    };
    // Before the window has its size the view is made readable when it gets it.
    readableStartZoom_ = -1;
    RECT client{};
    // A window under 50 pixels either way does not have its real size yet. The mark stays at -1,
    // and size() tries again.
    if (!window || !GetClientRect(window, &client) || client.right < 50 || client.bottom < 50) return;
    // Zero stops size() from trying again, and it stays if the height cannot be measured. A
    // positive value is the start zoom, which size() compares to see whether the user has zoomed
    // since.
    readableStartZoom_ = 0;
    device->zoomBy(0, nullptr);
    int now = pixels();
    if (now <= 0) return;
    for (int tries = 0; tries < 8 && now < kReadablePixels * 100; ++tries) {
        // The percentage is rounded up so that the target is reached: a measured 700 needs 120000
        // / 700 = 171.4, taken as 172, so the zoom grows by 72 percent.
        const long long percent = (static_cast<long long>(kReadablePixels) * 100 * 100 + now - 1) / now - 100;
        const int before = device->zoom;
        device->zoomBy(static_cast<int>(std::clamp<long long>(percent, 1, 10000)), nullptr);
        // A zoom that no longer changes has hit the device's limit, and more tries would not help.
        if (device->zoom == before) break;
        now = pixels();
    }
    readableStartZoom_ = device->zoom;
}

// ---- painting, snapping, units, status ----------------------------------------------------------

void schWnd::paint(const box* area) {
    // The current device is saved apart from the current window, because it need not be that
    // window's own, and it is put back last since activate() changes it.
    drawenv* saved = currentDevice;
    schWnd* previous = activate();
    box asked;
    if (device->beginDraw(0, &asked, nullptr)) {
        if (area) asked = *area;
        if (actions_) {
            actions_->paint(&asked);
        } else {
            device->eraseBackground(nullptr);
        }
        // Copied before endDraw(), because EndPaint still needs it afterwards.
        PAINTSTRUCT ps = device->paintInfo;
        device->endDraw(0, nullptr);
        EndPaint(window, &ps);
    }
    if (previous && IsWindow(previous->window)) previous->activate();
    setCurrentDevice(saved);
}

namespace {

// Snaps both coordinates, or with a reference point only the coordinate of the move's dominant
// axis (the other keeps the reference's).
void snapOnGrid(point* p, const point* ref, int g) {
    // With reference (100, 100) and grid 10, the point (137, 112) becomes (140, 100), since the
    // move is mostly horizontal. Equal distances count as horizontal.
    if (!ref) {
        *p = point{snapToGrid(p->x, g), snapToGrid(p->y, g)};
    } else if (std::abs(p->x - ref->x) >= std::abs(p->y - ref->y)) {
        *p = point{snapToGrid(p->x, g), ref->y};
    } else {
        *p = point{ref->x, snapToGrid(p->y, g)};
    }
}

}  // namespace

void schWnd::snapPoint(point* p, const point* ref) {
    state* st = editState();
    if (p && st && st->snapOption()) snapOnGrid(p, ref, cfg_GRIDSIZE.value);
}

void schWnd::snapTextPoint(point* p, const point* ref) {
    state* st = editState();
    if (p && st && st->textSnapOption()) snapOnGrid(p, ref, st->textGridSize());
}

int schWnd::stateOption2() {
    state* st = editState();
    return st ? st->hiddenSnapOption() : 0;
}

void schWnd::toDisplayUnits(point p, int* x, int* y) {
    int px = p.x, py = p.y;
    scaleByGrid(pageScale, metric ? 'm' : 'i', &px, &py);
    if (x) *x = px;
    if (y) *y = py;
}

// Scales in 64 bits and cuts fractions toward zero; a page scale below 1 counts as 1. With base 2,
// metric units and scale 4, 100 becomes 100 * 8 / 4 = 200.
void schWnd::pageToWindow(point* p) {
    if (!p) return;
    const long long num = static_cast<long long>(base) * (metric ? 4 : 1);
    const long long den = pageScale >= 1 ? pageScale : 1;
    p->x = static_cast<int>(p->x * num / den);
    p->y = static_cast<int>(p->y * num / den);
}

// The units go to the current device, which may belong to another window. Without one, only this
// window's own values change.
void schWnd::setPageUnits(int isMetric, int scale) {
    metric = isMetric;
    pageScale = scale;
    drawenv* dev = currentDevice;
    if (!dev) return;
    // Only this window's own device is opened here; another's is left as it is.
    const bool open = dev == device && device->dc == 0;
    if (open) beginDrawing();
    dev->setUnits(isMetric ? 'm' : 'i', scale);
    int wmm = 0, hmm = 0;
    dev->getDeviceSize(&wmm, &hmm);
    // At base 1 and scale 1, a width of 300 gives 300 * 1000 / 250 = 1200 metric units, and 254
    // gives 1000 in inches.
    const unsigned den = static_cast<unsigned>(scale >= 1 ? scale : 1) * (isMetric ? 250u : 254u);
    const unsigned b = static_cast<unsigned>(base);
    dev->setPageSize(static_cast<int>(b * static_cast<unsigned>(wmm) * 1000u / den),
                     static_cast<int>(b * static_cast<unsigned>(hmm) * 1000u / den));
    if (open) endDrawing();
}

void schWnd::showStatusId(int id) {
    if (cfg_PROMPT.value && statusBar) statusBar->setTextId(id);
}

void schWnd::showStatusText(const char* text) {
    if (cfg_PROMPT.value && statusBar) statusBar->setText(text ? text : "");
}

void schWnd::clearStatus() { showStatusText(""); }

void schWnd::refreshTitle() {
    if (actions_) actions_->updateTitle();
}

// --- the working selection ----------------------------------------------------------------------

void schWnd::markSelection(int mark, int noRedraw) {
    // Marks or unmarks the first set, skipping items whose selection value is 2 or 3. Redrawing
    // goes straight to the device, as this method opens no drawing bracket itself.
    schState* st = schematicEditState();
    if (!st) return;
    list2pIter it(&st->first.items);
    for (void* e = it.first(); e; e = it.next()) {
        auto* item = static_cast<schitem*>(e);
        if (item->selection() == 2 || item->selection() == 3) continue;
        item->flags = (item->flags & ~ITEM_SELECTION) | (mark ? 1u : 0u);
        if (!noRedraw) item->draw(device, 0);
    }
}

void schWnd::refreshSelection() {
    schState* st = schematicEditState();
    if (!st) return;
    schWnd* previous = activate();
    beginDrawing();
    page* pg = st->pg;
    pageItemFinder current(pg);
    // Matches the picked items to the page's present objects by item id and drops those no longer
    // there. The ids are read from the old objects, so these must still exist at this point.
    for (list2pNode* n = st->first.items.head; n;) {
        list2pNode* next = n->next;
        auto* item = static_cast<schitem*>(n->data);
        schitem* now = current.find(item->itemId);
        // A segment's id can lead to the copper that contains it, so the segment itself is fetched
        // from there.
        if (auto* c = dynamic_cast<copper*>(now); c && dynamic_cast<segment*>(item)) now = c->segmentById(item->itemId);
        if (now) {
            n->data = now;
        } else {
            list2pPos pos = n;
            st->first.items.list2p::removeAt(pos);
        }
        n = next;
    }
    // Nodes took other items: the set's look-up is made again when next asked.
    st->first.items.changed();
    for (list2pNode* n = st->second.items.head; n;) {
        list2pNode* next = n->next;
        auto* item = static_cast<schitem*>(n->data);
        if (!current.find(item->itemId)) {
            list2pPos pos = n;
            st->second.items.removeAt(pos);
        }
        n = next;
    }
    // What stays picked is drawn plain again: its notice repaints it, as a cleared selection's does
    // (what the undo or redo changed came with the page's own notice).
    list2pIter it(&st->first.items);
    for (void* e = it.first(); e; e = it.next()) {
        auto* item = static_cast<schitem*>(e);
        // The notice comes before the flag is cleared, because the cleared flag would no longer
        // show that the item was picked.
        if (item->selection()) announcePicked(st->first, item);
        item->flags &= ~ITEM_SELECTION;
    }
    clearStatus();
    endDrawing();
    setCurrent(previous);
}

// Picks the page's items that match the criteria. Without clearFirst they join what is already
// picked. The result is 0 when there is no schematic state, no page or no match.
int schWnd::findSelect(int clearFirst, schitem* start, attrList* criteria) {
    schState* st = schematicEditState();
    if (!st || !st->pg) return 0;
    if (clearFirst) st->first.clear();
    list2p found;
    // A local copy, so the search can move it without changing the caller's pointer.
    schitem* cursor = start;
    int n = st->pg->findMatching(criteria, &found, &cursor, true);
    list2pIter it(&found);
    for (void* e = it.first(); e; e = it.next()) st->first.add(static_cast<schitem*>(e), 0);
    return n > 0 ? found.last + 1 : 0;
}
