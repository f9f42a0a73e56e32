/*
 * Changes the zoom of the device a symbol window draws on and keeps the state's copy of it in
 * step. A zoom that needs no more input runs in a fixed order: push the present view on the
 * history, change the device, copy its resulting zoom into `zoomFactor`, then redisplay. When a
 * point or an area is still missing, the command only sets a waiting machine state, and the
 * transition table decides what the next mouse event does. Going back restores from the history
 * instead of pushing, and a redraw touches neither history nor zoom.
 */
#include "editor/symbols/symviewcmds.h"

#include <algorithm>
#include <cmath>

#include "editor/draw/drawenv.h"
#include "editor/draw/gprim.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/sysenv.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/symbols/symact.h"
#include "editor/symbols/symextent.h"
#include "editor/symbols/symedit.h"
#include "editor/window/schwnd.h"
#include "platform/base/window.h"

using namespace symviewcmd;

namespace {

// Null without a state or window, or when the window's action manager is not a `symAct`, so
// callers must test the result.
symAct* managerOf(symState* st) { return st && st->window ? dynamic_cast<symAct*>(st->window->actions()) : nullptr; }

// A mode that waits for a point of the user: the machine state, the cross cursor and the prompt.
void waitForPoint(symState* st, int machineState, const char* prompt) {
    st->actionState = machineState;
    if (symAct* m = managerOf(st)) m->setCursor(pointCursor);
    if (st->window) st->window->showStatusText(prompt);
}

// The mouse position in drawing units; false without a window.
bool mousePoint(symState* st, point* out) {
    drawenv* dev = st->device();
    // `out` is written only on success, so a caller's preset point survives a failure.
    if (!st->window || !st->window->window || !dev) return false;
    point q{};
    st->window->getCursorPos(&q.x, &q.y);
    dev->deviceToLogical(&q);
    *out = q;
    return true;
}

// The end of every zoom: the window drawn again (the symbol, the highlighted selection and an area
// selection's mark come with the paint) and its scroll bars brought up to date.
void redisplay(symState* st) {
    if (!st->window) return;
    if (cursorMgr* c = cursorMgr::current()) c->hide();
    symShowAnew(st);
    if (cursorMgr* c = cursorMgr::current()) c->show();
    st->window->updateScrollBars();
}

// While idle, a call without `atPoint` only starts the wait and one with it zooms about the stored
// x and y. In any other machine state the mouse position is used, whatever `atPoint` says; if it
// can't be read, the stored point serves.
int zoomStep(symState* st, int atPoint, int machineState, const char* prompt, int sign) {
    if (!st) return 0;
    const bool idle = st->actionState == symeditor::stIdle;
    if (!atPoint && idle) {
        waitForPoint(st, machineState, prompt);
        return 0;
    }
    drawenv* dev = st->device();
    if (!dev) return 0;
    point remembered{st->x, st->y};
    if (!(atPoint && idle) && mousePoint(st, &remembered)) {
        st->x = remembered.x;
        st->y = remembered.y;
    }
    // Must come before the device changes, or the history would hold the new view instead of the
    // one to return to.
    st->history.pushCurrent(*st, dev);
    dev->zoomBy(sign * cfg_symZoomdelta.value, &remembered);
    st->zoomFactor = dev->zoom;
    redisplay(st);
    return 0;
}

}  // namespace

box symFitArea(const box& extent, int bboxWidth, int bboxHeight, point origin, int percent) {
    // The origin is always inside.
    const double x1 = std::min(extent.x1, 0), y1 = std::min(extent.y1, 0);
    const int p = std::clamp(percent, 50, 100);
    // `percent` is a share of area, so each side scales by its square root.
    const double s = std::sqrt(p / 100.0);
    const double m = 1.0 - s;
    const double w = std::max(extent.x2, bboxWidth) - x1;
    const double h = std::max(extent.y2, bboxHeight) - y1;
    // int() drops the fraction toward zero, as the fit always did.
    const int fx1 = static_cast<int>(x1 + static_cast<int>(-0.5 * m * w));
    const int fy1 = static_cast<int>(y1 + static_cast<int>(-0.5 * m * h));
    const int fx2 = static_cast<int>(w / s + fx1);
    const int fy2 = static_cast<int>(h / s + fy1);
    // With extent (0, 0)-(100, 50), bounding box 80 by 60, origin (20, 20) and 50 percent, w is
    // 100 and h is 60; fx1 is -14, fy1 -8, fx2 127 and fy2 76, giving (0, 0)-(147, 96).
    return box{0, 0, fx2 + origin.x, fy2 + origin.y};
}

int symViewFit(symState* st, int) {
    drawenv* dev = st ? st->device() : nullptr;
    if (!dev) return 0;
    st->history.pushCurrent(*st, dev);
    const box extent = st->symbol ? symDrawnExtent(*st->symbol) : box{0, 0, 0, 0};
    const int w = st->symbol ? st->symbol->width : 0;
    const int h = st->symbol ? st->symbol->height : 0;
    box area = symFitArea(extent, w, h, st->origin, cfg_symViewfitpercent.value);
    dev->zoomToArea(&area);
    st->zoomFactor = dev->zoom;
    redisplay(st);
    return 0;
}

int symZoomIn(symState* st, int atPoint) { return zoomStep(st, atPoint, symeditor::stZoomIn, zoomInPointText, 1); }

int symZoomOut(symState* st, int atPoint) { return zoomStep(st, atPoint, symeditor::stZoomOut, zoomOutPointText, -1); }

int symZoomArea(symState* st, int) {
    if (!st) return 0;
    drawenv* dev = st->device();
    // Without a shown selection rectangle there is no area yet, so the drag that supplies one is
    // awaited.
    if (!st->selection.rectangleShown || !dev) {
        waitForPoint(st, symeditor::stZoomAreaWait, zoomAreaText);
        return 0;
    }
    st->history.pushCurrent(*st, dev);
    // Normalizing works on a copy; the selection's own rectangle keeps its corners as they were.
    box r = st->selection.rectangle;
    r.normalize();
    dev->zoomToArea(&r);
    st->zoomFactor = dev->zoom;
    redisplay(st);
    return 0;
}

int symViewPrevious(symState* st, int) {
    drawenv* dev = st ? st->device() : nullptr;
    if (!dev) return 0;
    st->history.restorePrevious(*st, dev);
    st->zoomFactor = dev->zoom;
    redisplay(st);
    return 0;
}

int symViewEntire(symState* st, int) {
    drawenv* dev = st ? st->device() : nullptr;
    if (!dev) return 0;
    st->history.pushCurrent(*st, dev);
    const int w = st->symbol ? st->symbol->width : 0;
    const int h = st->symbol ? st->symbol->height : 0;
    // Uses the symbol's width and height, not its drawn extent: 100 by 60 at origin (20, 20) gives
    // (0, 0)-(130, 100).
    box area{0, 0, w + st->origin.x + 10, h + st->origin.y + 20};
    dev->zoomToArea(&area);
    st->zoomFactor = dev->zoom;
    redisplay(st);
    return 0;
}

// Moves nothing itself: in `stPan` a left release or double click runs the pan, and a right
// release cancels it.
int symPanToCenter(symState* st, int) {
    if (st) waitForPoint(st, symeditor::stPan, panPointText);
    return 0;
}

int symViewRedraw(symState* st, int) {
    if (st) redisplay(st);
    return 0;
}
