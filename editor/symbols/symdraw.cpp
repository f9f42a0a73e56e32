/*
 * Turns clicks and mouse moves into shapes, pins and other items of the symbol being edited. A
 * first click builds a shape in an in-progress pointer of the symbol state, mouse moves redraw its
 * rubber image, and the last click passes it to finishNew, which hands it to the symbol body. A
 * reshape runs through the same handlers on a working copy, and finishReshape then writes the
 * geometry into the existing graphic. Handlers that put the machine back to idle themselves return
 * 1. Pins and floating items live in the selection instead, where a click places them through
 * symPlaceFloating and leaves a copy floating for the next click.
 */
#include "editor/symbols/symdraw.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>

#include "editor/draw/drawenv.h"
#include "editor/draw/gprim.h"
#include "editor/draw/layers.h"
#include "editor/draw/shapes.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/sysenv.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/symbols/symact.h"
#include "editor/symbols/symedit.h"
#include "editor/window/schwnd.h"
#include "runtime/textutil.h"

using namespace symeditor;

namespace {

// ---- shared steps --------------------------------------------------------------------------------

// Takes an action's point: snapped, held at the drawing origin (strictly right of and below it for
// a circle's centre); the result is a window point.
point takePoint(symState& st, const point* at, bool strict = false) {
    // A null point falls back to st.x and st.y. The hold at the origin comes after the snap,
    // because snapping could otherwise carry the point back across it.
    point p = at ? *at : point{st.x, st.y};
    st.snapPoint(&p);
    if (strict) {
        // With the origin at 20, a centre snapped to 20 or less becomes 21. circleRadius caps the
        // radius by the centre's coordinates, so a centre on the origin line would leave no room
        // for a circle.
        if (p.x <= st.origin.x) p.x = st.origin.x + 1;
        if (p.y <= st.origin.y) p.y = st.origin.y + 1;
    } else {
        st.clampToOrigin(&p);
    }
    return p;
}

// Shows the rubber image or takes it away: handlers call it with the old geometry, change the
// shape, and call it again. Geometry changed between showing and removing would leave the old
// image on screen.
void rubber(symState& st, gprim* g) {
    drawenv* dev = st.device();
    if (!dev || !g) return;
    point o = st.origin;
    g->drawRubberBand(dev, &o);
}

// Shapes hold symbol coordinates, so the origin goes along as the drawing offset. Without a device
// nothing is drawn, but the callers still change the symbol.
void drawNormally(symState& st, gprim* g) {
    drawenv* dev = st.device();
    if (!dev || !g) return;
    point o = st.origin;
    g->draw(dev, &o, nullptr, 0, 0, 1, 0, 1, nullptr);
}

void eraseDrawn(symState& st, gprim* g) {
    drawenv* dev = st.device();
    if (!dev || !g) return;
    point o = st.origin;
    g->eraseAt(dev, &o, nullptr, 0, 0);
}

// Compares addresses only and never looks into g, so it can be asked about a graphic the symbol
// does not hold.
bool inSymbol(const symState& st, const gprim* g) {
    if (!g || !st.symbol || !st.symbol->body) return false;
    for (const auto& own : st.symbol->body->graphics)
        if (own.get() == g) return true;
    return false;
}

// A reshape's first rubber action makes the working copy the shape in progress.
void takeReshapeCopy(symState& st, std::unique_ptr<gprim>& inProgress) {
    // After the move reshapeCopy is null and further calls change nothing, so a handler may call
    // this whether or not a rubber action came first.
    if (st.reshapeCopy) inProgress = std::move(st.reshapeCopy);
}

// The raster operation goes back to plain copying so that drawing after the mode does not inherit
// the one used for rubber images.
void toIdle(symAct& m) {
    if (drawenv* dev = m.st.device()) dev->setRasterOp(ROP_COPY);
    m.setCursor(curArrow);
    m.st.actionState = stIdle;
}

// currentGraphic can name an item outside the symbol, such as a text that symPlaceText left
// floating, so ownership is checked before it is selected.
void selectCurrent(symAct& m) {
    symState& st = m.st;
    if (inSymbol(st, st.currentGraphic) && !st.selection.hasGraphic(st.currentGraphic))
        st.selection.selectGraphic(st.currentGraphic, &st, nullptr);
}

// A complete new shape goes into the symbol, becomes the current graphic and the selection.
int finishNew(symAct& m, std::unique_ptr<gprim>& shape) {
    symState& st = m.st;
    if (!shape || !st.symbol) {
        shape.reset();
        toIdle(m);
        return 1;
    }
    if (!st.symbol->body) st.symbol->body = std::make_shared<symbolBody>();
    // The bare pointer is taken before the move empties shape. From then on the body owns the
    // graphic, and currentGraphic and the selection only refer to it.
    gprim* g = shape.get();
    st.symbol->body->graphics.push_back(std::move(shape));
    symEdited(&st);
    st.currentGraphic = g;
    st.selection.selectGraphic(g, &st, nullptr);
    toIdle(m);
    return 1;
}

// The working copy's geometry has been written into the reshaped graphic by `apply`.
template <class apply>
int finishReshape(symAct& m, std::unique_ptr<gprim>& working, apply write) {
    symState& st = m.st;
    gprim* g = st.reshaped;
    st.reshaped = nullptr;
    // The old image must go before write changes the geometry it was drawn from. Only geometry is
    // copied over, so the graphic keeps its address and pointers to it stay valid.
    eraseDrawn(st, g);
    if (g && working) write(*g, *working);
    working.reset();
    drawNormally(st, g);
    st.currentGraphic = g;
    if (inSymbol(st, g)) st.selection.selectGraphic(g, &st, nullptr);
    symEdited(&st);
    toIdle(m);
    return 1;
}

// The cancel of a drawing mode; `started` is false while the mode has not taken its first point,
// `erased` when the rubber image is already gone.
int cancelShape(symAct& m, std::unique_ptr<gprim>& inProgress, bool started, bool erased = false) {
    symState& st = m.st;
    // Taking the copy first means that a reshape cancelled before any mouse move also drops its
    // working copy.
    takeReshapeCopy(st, inProgress);
    if (started && inProgress) {
        // With the image already gone, another rubber call would bring it back instead of removing
        // it.
        if (!erased) rubber(st, inProgress.get());
        inProgress.reset();
    }
    // A reshape changes only the working copy until it finishes, so cancelling needs no undo: the
    // untouched graphic just becomes current again.
    if (st.reshaped) {
        st.currentGraphic = st.reshaped;
        st.reshaped = nullptr;
    }
    selectCurrent(m);
    toIdle(m);
    return 1;
}

// The cast is unchecked, so each in-progress pointer may hold only its own class of shape. A null
// pointer stays null, which is what the handlers test for.
template <class shape>
shape* as(std::unique_ptr<gprim>& g) {
    return static_cast<shape*>(g.get());
}

// ---- polyline -----------------------------------------------------------------------------------

int polylineFirst(symAct& m, point* at) {
    symState& st = m.st;
    m.clearSelection();
    const point s = st.toSymbol(takePoint(st, at));
    auto pl = std::make_unique<polyline>(LAYER_SYMBOLS);
    // The point goes in twice: vertex 0 stays where it was clicked, and vertex 1 is the grabbed
    // one that follows the mouse.
    pl->appendVertex(s);
    pl->appendVertex(s);
    pl->grabbedVertex = 1;
    st.polylineInProgress = std::move(pl);
    return 0;
}

// Only the grabbed vertex moves. While drawing that is the last one; in a reshape it is whichever
// vertex the working copy names.
int polylineRubber(symAct& m, point* at) {
    symState& st = m.st;
    const point s = st.toSymbol(takePoint(st, at));
    takeReshapeCopy(st, st.polylineInProgress);
    auto* pl = as<polyline>(st.polylineInProgress);
    if (!pl) return 0;
    rubber(st, pl);
    if (point* v = pl->vertex(pl->grabbedVertex)) *v = s;
    rubber(st, pl);
    return 0;
}

int polylineAdd(symAct& m, point* at) {
    symState& st = m.st;
    const point s = st.toSymbol(takePoint(st, at));
    auto* pl = as<polyline>(st.polylineInProgress);
    if (!pl) return 0;
    if (pl->vertexCount() < 2) {
        st.polylineInProgress.reset();
        return 0;
    }
    const int moving = pl->grabbedVertex;
    // A click on the vertex just before the moving one adds nothing, which keeps segments of zero
    // length out of the polyline.
    if (point* before = pl->vertex(moving - 1); before && before->equals(s)) return 0;
    rubber(st, pl);
    // The moving vertex is fixed here and a new one starts on the same spot. With vertices 0 and 1
    // and vertex 1 grabbed, the click fixes 1, appends 2 and grabs 2.
    if (point* v = pl->vertex(moving)) *v = s;
    drawNormally(st, pl);
    pl->appendVertex(s);
    pl->grabbedVertex = pl->vertexCount() - 1;
    return 0;
}

// Ends a polyline being drawn: without its moving vertex, kept when 2 vertices remain.
int polylineClose(symAct& m) {
    symState& st = m.st;
    auto* pl = as<polyline>(st.polylineInProgress);
    if (!pl) {
        toIdle(m);
        return 1;
    }
    rubber(st, pl);
    // The moving vertex was never clicked, so it is dropped. After clicks at A and B the list is
    // A, B, B, and A, B is kept; after a single click only A is left and the shape is discarded.
    pl->deleteVertex(pl->grabbedVertex);
    pl->grabbedVertex = -1;
    if (pl->vertexCount() < 2) {
        st.polylineInProgress.reset();
        toIdle(m);
        return 1;
    }
    return finishNew(m, st.polylineInProgress);
}

// The same action has three outcomes: a vertex reshape is cancelled, a mode still waiting for its
// first point just goes idle, and a polyline being drawn is closed and kept if it is long enough.
int polylineEnd(symAct& m, point*) {
    symState& st = m.st;
    if (st.actionState == stPolylineVertex) return cancelShape(m, st.polylineInProgress, true);
    if (st.actionState == stPolylineFirst) {
        toIdle(m);
        return 1;
    }
    return polylineClose(m);
}

int polylineFinish(symAct& m, point*) { return polylineClose(m); }

int polylineVertexSet(symAct& m, point* at) {
    symState& st = m.st;
    const point s = st.toSymbol(takePoint(st, at));
    takeReshapeCopy(st, st.polylineInProgress);
    // The image is removed at the copy's last position. The final point goes straight into the
    // real polyline, so the copy supplies only the index of the vertex.
    rubber(st, st.polylineInProgress.get());
    return finishReshape(m, st.polylineInProgress, [&](gprim& g, gprim& w) {
        auto& target = static_cast<polyline&>(g);
        if (point* v = target.vertex(static_cast<polyline&>(w).grabbedVertex)) *v = s;
    });
}

// ---- arc ----------------------------------------------------------------------------------------

int arcFirst(symAct& m, point* at) {
    symState& st = m.st;
    m.clearSelection();
    const point s = st.toSymbol(takePoint(st, at));
    auto a = std::make_unique<arc>(LAYER_SYMBOLS);
    // All three points start on the click, so the arc is complete from the beginning and the later
    // actions only move its points.
    a->start = a->mid = a->end = s;
    st.arcInProgress = std::move(a);
    return 0;
}

int arcRubber(symAct& m, point* at) {
    symState& st = m.st;
    point s = st.toSymbol(takePoint(st, at));
    takeReshapeCopy(st, st.arcInProgress);
    auto* a = as<arc>(st.arcInProgress);
    if (!a || a->mid.equals(s)) return 0;
    rubber(st, a);
    // While the second point is sought, mid and end both follow the mouse. In other states the
    // point and the gravity setting go to resizeTo, which decides how the arc changes.
    if (st.actionState == stArcSecond) a->mid = a->end = s;
    else a->resizeTo(&s, cfg_gravity.value);
    rubber(st, a);
    return 0;
}

int arcSecond(symAct& m, point* at) {
    symState& st = m.st;
    const point s = st.toSymbol(takePoint(st, at));
    auto* a = as<arc>(st.arcInProgress);
    if (!a) return 0;
    if (a->start.equals(s)) return 1;  // a second click on the start point is ignored
    rubber(st, a);
    a->end = s;
    rubber(st, a);
    return 0;
}

int arcThird(symAct& m, point* at) {
    symState& st = m.st;
    const point s = st.toSymbol(takePoint(st, at));
    takeReshapeCopy(st, st.arcInProgress);
    auto* a = as<arc>(st.arcInProgress);
    if (!a) {
        toIdle(m);
        return 1;
    }
    rubber(st, a);
    // The last click gives the mid point; start and end come from the earlier clicks or from the
    // reshape copy.
    a->mid = s;
    if (!st.reshaped) return finishNew(m, st.arcInProgress);
    return finishReshape(m, st.arcInProgress, [](gprim& g, gprim& w) {
        auto& target = static_cast<arc&>(g);
        const auto& copy = static_cast<arc&>(w);
        // All three points are written back, so an end that was moved in the copy reaches the
        // graphic too.
        target.mid = copy.mid;
        target.end = copy.end;
        target.start = copy.start;
    });
}

int arcCancel(symAct& m, point*) { return cancelShape(m, m.st.arcInProgress, m.st.actionState != stArcFirst); }

// ---- box, bounding box and origin ---------------------------------------------------------------

int boxFirst(symAct& m, point* at) {
    symState& st = m.st;
    m.clearSelection();
    const point s = st.toSymbol(takePoint(st, at));
    // Both corners start on the click. corner1 stays fixed while rectangleRubber moves corner2,
    // which may lie left of or above it.
    st.rectangleInProgress = std::make_unique<zrect>(s.x, s.y, s.x, s.y, LAYER_SYMBOLS);
    return 0;
}

int rectangleRubber(symAct& m, point* at) {
    symState& st = m.st;
    const point s = st.toSymbol(takePoint(st, at));
    takeReshapeCopy(st, st.rectangleInProgress);
    auto* r = as<zrect>(st.rectangleInProgress);
    if (!r) return 0;
    rubber(st, r);
    r->corner2 = s;
    rubber(st, r);
    return 0;
}

// Makes corner1 the smaller and corner2 the larger in both directions: (30,5) and (10,20) become
// (10,5) and (30,20).
void orderCorners(zrect& r) {
    const point a = r.corner1, b = r.corner2;
    r.corner1 = point{std::min(a.x, b.x), std::min(a.y, b.y)};
    r.corner2 = point{std::max(a.x, b.x), std::max(a.y, b.y)};
}

int rectangleCancelWith(symAct& m, bool erased) {
    symState& st = m.st;
    // The state is read before toIdle overwrites it; it tells whether a rubber image exists and
    // whether the symbol has to be shown anew.
    const int state = st.actionState;
    takeReshapeCopy(st, st.rectangleInProgress);
    if (state != stBoxFirst && st.rectangleInProgress) {
        if (!erased) rubber(st, st.rectangleInProgress.get());
        st.rectangleInProgress.reset();
    }
    if (st.reshaped) {
        // The record letter is tested because the cast to zrect is unchecked.
        if (st.reshaped->recordLetter() == 'r') orderCorners(*static_cast<zrect*>(st.reshaped));
        st.currentGraphic = st.reshaped;
        st.reshaped = nullptr;
    }
    selectCurrent(m);
    // The range test relies on the order of the state values: the bounding-box and origin states
    // must stay between stBBoxWait and stOriginMove.
    if (state >= stBBoxWait && state <= stOriginMove && st.symbol) symShowAnew(&st);
    toIdle(m);
    return 1;
}

int rectangleCancel(symAct& m, point*) { return rectangleCancelWith(m, false); }

int boxSecond(symAct& m, point* at) {
    symState& st = m.st;
    const point s = st.toSymbol(takePoint(st, at));
    takeReshapeCopy(st, st.rectangleInProgress);
    auto* r = as<zrect>(st.rectangleInProgress);
    if (!r) return rectangleCancelWith(m, true);
    rubber(st, r);
    r->corner2 = s;
    // Corners (10,10) and (10,40) differ by 0 in x, so that box is cancelled. The image was
    // removed just above, hence the true for erased.
    if (std::abs(r->corner2.x - r->corner1.x) < 1 || std::abs(r->corner2.y - r->corner1.y) < 1)
        return rectangleCancelWith(m, true);  // a box without area leaves nothing
    if (!st.reshaped) return finishNew(m, st.rectangleInProgress);
    return finishReshape(m, st.rectangleInProgress, [](gprim& g, gprim& w) {
        auto& target = static_cast<zrect&>(g);
        target.corner1 = static_cast<zrect&>(w).corner1;
        target.corner2 = static_cast<zrect&>(w).corner2;
        orderCorners(target);
    });
}

int bboxSet(symAct& m, point* at) {
    symState& st = m.st;
    const point s = st.toSymbol(takePoint(st, at));
    if (st.symbol) {
        // The bounding box starts at symbol coordinate 0,0, so the clicked point is directly its
        // width and height.
        st.symbol->width = s.x;
        st.symbol->height = s.y;
        symEdited(&st);
    }
    st.rectangleInProgress.reset();
    symShowAnew(&st);
    toIdle(m);
    return 1;
}

int originRubber(symAct& m, point* at) {
    symState& st = m.st;
    const point s = st.toSymbol(takePoint(st, at));
    auto* r = as<zrect>(st.rectangleInProgress);
    // The origin marker reaches one unit to each side: a point (20,30) gives corners (19,29) and
    // (21,31). Comparing corner1 alone is therefore enough to see that the point has not moved.
    if (!r || r->corner1.equals(point{s.x - 1, s.y - 1})) return 0;
    rubber(st, r);
    r->corner1 = point{s.x - 1, s.y - 1};
    r->corner2 = point{s.x + 1, s.y + 1};
    rubber(st, r);
    return 0;
}

int originSet(symAct& m, point* at) {
    symState& st = m.st;
    const point s = st.toSymbol(takePoint(st, at));
    if (st.symbol) {
        st.symbol->originX = s.x;
        st.symbol->originY = s.y;
        symEdited(&st);
    }
    st.rectangleInProgress.reset();
    symShowAnew(&st);
    toIdle(m);
    return 1;
}

// ---- circle -------------------------------------------------------------------------------------

int circleCentre(symAct& m, point* at) {
    symState& st = m.st;
    m.clearSelection();
    const point s = st.toSymbol(takePoint(st, at, true));
    auto c = std::make_unique<circle>(LAYER_SYMBOLS);
    c->centre = s;
    c->radius = 1;
    // The image is shown at once with radius 1, so the first rubber call in circleRubber has an
    // image to take away.
    rubber(st, c.get());
    st.circleInProgress = std::move(c);
    return 0;
}

int circleRubber(symAct& m, point* at) {
    symState& st = m.st;
    point s = st.toSymbol(takePoint(st, at));
    takeReshapeCopy(st, st.circleInProgress);
    auto* c = as<circle>(st.circleInProgress);
    if (!c) return 0;
    rubber(st, c);
    c->resizeTo(&s, 0);
    rubber(st, c);
    return 0;
}

int circleRadius(symAct& m, point* at) {
    symState& st = m.st;
    const point s = st.toSymbol(takePoint(st, at));
    takeReshapeCopy(st, st.circleInProgress);
    auto* c = as<circle>(st.circleInProgress);
    if (!c) return cancelShape(m, st.circleInProgress, false);
    // The radius is the rounded distance to the click, capped by both centre coordinates. A centre
    // at (50,10) and a click at (80,50) give 50, which the cap on y reduces to 10.
    const double dx = double(s.x) - c->centre.x, dy = double(s.y) - c->centre.y;
    int r = static_cast<int>(std::lround(std::sqrt(dx * dx + dy * dy)));
    // The circle never reaches left of or above symbol coordinate 0.
    if (r > c->centre.x) r = c->centre.x;
    if (r > c->centre.y) r = c->centre.y;
    // The image is removed before the radius changes, while it still matches the shape. A radius
    // of 0, as from a click on the centre, then cancels without a second removal.
    rubber(st, c);
    c->radius = r;
    if (r < 1) return cancelShape(m, st.circleInProgress, true, true);
    if (!st.reshaped) return finishNew(m, st.circleInProgress);
    return finishReshape(m, st.circleInProgress, [r](gprim& g, gprim&) { static_cast<circle&>(g).radius = r; });
}

int circleCancel(symAct& m, point*) {
    return cancelShape(m, m.st.circleInProgress, m.st.actionState != stCircleCentre);
}

// ---- pins and floating items --------------------------------------------------------------------

int pinPlace(symAct& m, point* at) {
    symState& st = m.st;
    symSelection& sel = st.selection;
    if (sel.pins.empty() || !at || !st.symbol) return 0;
    pindef* floating = sel.pins.front();
    // The state keeps the texts of the pin now being placed; the raised ones go only to the copy.
    // A pin D7 with number 12 is followed by D8 with number 13.
    st.nextPinName = floating->getName();
    st.nextPinNumber = floating->getPinNumber() ? floating->getPinNumber() : "";
    // The floating image is erased while the pin still has its floating position; symPlaceFloating
    // then moves the pin and adds it to the symbol.
    sel.eraseFloating(&st);
    symPlaceFloating(st, *at);
    st.lastPlacedPin = floating;

    pindef* copy = floating->clone();
    const std::string name = nextPinText(st.nextPinName);
    const std::string number = nextPinText(st.nextPinNumber);
    copy->setName(name.c_str());
    copy->setPinNumber(number.c_str());

    // The placed pin has to leave the selection before the copy enters, or the next click would
    // place it a second time.
    sel.clear(1, &st);
    sel.addPin(copy);
    point mouse = *at;
    st.snapPoint(&mouse);
    copy->moveTo(st.toSymbol(mouse));
    // symPlaceFloating measures its offset from the anchor, so the anchor must be the same snapped
    // point the copy was just moved to.
    sel.anchor = mouse;
    sel.displacement = point{};
    sel.drawFloating(&st);
    return 0;
}

int pinEnd(symAct& m, point*) {
    symState& st = m.st;
    symSelection& sel = st.selection;
    sel.eraseFloating(&st);
    sel.discardFloating(&st);
    // The remembered pin is used only if the symbol's pin list still holds it.
    if (pindef* placed = st.lastPlacedPin;
        placed && st.symbol && st.symbol->body && st.symbol->body->pins.indexOf(placed) >= 0) {
        sel.selectPin(placed, &st);
        sel.displacement = point{};
        st.nextPinName = placed->getName();
        st.nextPinNumber = placed->getPinNumber() ? placed->getPinNumber() : "";
    }
    st.lastPlacedPin = nullptr;
    m.setCursor(curArrow);
    return 0;
}

// Moves every item of one set into another (pointers only; nothing is copied or deleted).
void moveItems(symSelection& from, symSelection& into) {
    // The owners go along with the items because placing skips whatever has an owner. The final
    // clear leaves each item in one set only.
    for (std::size_t i = 0; i < from.graphics.size(); ++i) into.addGraphic(from.graphics[i], from.graphicOwners[i]);
    for (std::size_t i = 0; i < from.attributes.size(); ++i)
        into.addAttribute(from.attributes[i], from.attributeOwners[i]);
    for (pindef* p : from.pins) into.addPin(p);
    from.clear(0, nullptr);
}

int placeAndContinue(symAct& m, point* at) {
    symState& st = m.st;
    symSelection& sel = st.selection;
    if (!at || !st.symbol) return 0;
    // The copies are taken before the placing moves the originals, while the positions still fit
    // the anchor. The originals go into the symbol and the copies float for the next click.
    symSelection copies(nullptr);
    sel.copyTo(copies, st.symbol);
    sel.eraseFloating(&st);
    symPlaceFloating(st, *at);

    // Only the latest click is remembered; endPlacement turns this set into the selection.
    st.lastPlaced.clear(0, nullptr);
    const int hadRectangle = sel.rectangleShown;
    const box placedRect = sel.rectangle;
    // What the click placed: the floating items that went into the symbol.
    const bool ako = st.symbolIsAko() != 0;
    for (std::size_t i = 0; i < sel.attributes.size(); ++i)
        if (!sel.attributeOwners[i]) st.lastPlaced.addAttribute(sel.attributes[i], nullptr);
    // A kind of another symbol takes only attributes in symPlaceFloating, so its graphics and pins
    // were not placed and are not recorded.
    if (!ako) {
        for (std::size_t i = 0; i < sel.graphics.size(); ++i)
            if (!sel.graphicOwners[i]) st.lastPlaced.addGraphic(sel.graphics[i], nullptr);
        for (pindef* p : sel.pins) st.lastPlaced.addPin(p);
    }
    if (hadRectangle) {
        st.lastPlaced.rectangleShown = 1;
        st.lastPlaced.rectangle = placedRect;
    }
    st.lastPlaced.anchor = *at;

    sel.clear(0, nullptr);
    // moveItems carries only the items and empties copies, so the anchor is saved first and set
    // again afterwards.
    const point anchor = copies.anchor;
    moveItems(copies, sel);
    sel.anchor = anchor;
    if (st.actionState == stPlacePasted && hadRectangle) {
        // The rectangle of pasted items starts from the first pin, else the first graphic, else
        // the first attribute. Adding the origin turns its place into a window point: (30,40) with
        // the origin at (20,20) gives (50,60).
        point ref{};
        if (!sel.pins.empty()) ref = point{sel.pins.front()->x, sel.pins.front()->y};
        else if (!sel.graphics.empty()) sel.graphics.front()->anchorPoint(&ref);
        else if (!sel.attributes.empty()) ref = sel.attributes.front()->anchor;
        ref = point{ref.x + st.origin.x, ref.y + st.origin.y};
        st.snapPoint(&ref);
        sel.rectangleShown = 1;
        sel.rectangle = box{ref.x, ref.y, placedRect.x2, placedRect.y2};
    }
    sel.displacement = point{at->x - sel.anchor.x, at->y - sel.anchor.y};
    sel.drawFloating(&st);
    return 0;
}

int endPlacement(symAct& m, point*) {
    symState& st = m.st;
    symSelection& sel = st.selection;
    sel.eraseFloating(&st);
    // The current graphic may be one of the floating items about to be discarded, so it is
    // forgotten first.
    st.currentGraphic = nullptr;
    if (m.window) m.window->clearStatus();
    const int wantsRectangle = sel.rectangleShown;
    sel.discardFloating(&st);
    // The rectangle is saved before moveItems empties lastPlaced. The selection then holds what
    // the last click placed, or nothing if no click came, and in that case no rectangle is shown.
    const box placedRect = st.lastPlaced.rectangle;
    moveItems(st.lastPlaced, sel);
    if (!sel.empty() && wantsRectangle) sel.rectangle = placedRect;
    sel.rectangleShown = sel.empty() ? 0 : wantsRectangle;
    sel.anchor = sel.displacement = point{};
    if (sel.rectangleShown) sel.drawRect(&st);
    sel.highlight(&st, LAYER_SELECTION);
    sel.rebuildMarks(&st);
    m.setCursor(curArrow);
    return 0;
}

}  // namespace

std::string nextPinText(const std::string& text) {
    // The buffer has one character more than the limit and starts zeroed, so strncpy always leaves
    // a terminator.
    char buffer[pinTextLimit + 1] = {};
    std::strncpy(buffer, text.c_str(), pinTextLimit);
    const std::size_t n = std::strlen(buffer);
    // An empty text gives "1" and "CLK" gives "CLK1"; at 100 characters there is no room and the
    // text comes back unchanged. The cast is needed because isdigit is undefined for negative char
    // values.
    if (n == 0 || !std::isdigit(static_cast<unsigned char>(buffer[n - 1]))) {
        if (n + 1 > pinTextLimit) return text;
        return std::string(buffer) + "1";
    }
    if (incrementNumberSuffix(buffer, static_cast<int>(sizeof buffer)) != 0) return text;
    return buffer;
}

void symPlaceFloating(symState& st, point at) {
    symSelection& sel = st.selection;
    libsymdef* sym = st.symbol;
    if (!sym) return;
    drawenv* dev = st.device();
    point o = st.origin;
    point d{at.x - sel.anchor.x, at.y - sel.anchor.y};
    // The raw offset is copied before either snap, so the text grid works on the real distance and
    // not on one already rounded to the other grid.
    point dt = d;
    st.snapPoint(&d);
    st.snapTextPoint(&dt);

    for (std::size_t i = 0; i < sel.attributes.size(); ++i) {
        if (sel.attributeOwners[i]) continue;  // a pin's attribute moves with its pin
        attribute* a = sel.attributes[i];
        a->translate(&dt);
        // An attribute already in the symbol is only moved. A new one replaces another of the same
        // name, which is erased from the screen before it is deleted, while it can still be asked
        // to do so.
        if (!sym->attributes.contains(a)) {
            if (attribute* same = sym->attributes.findByName(a->name()); same && same != a) {
                if (dev) same->eraseAt(dev, &o, nullptr, 0, 0);
                sym->attributes.deleteOne(same);
            }
            sym->attributes.append(a);
        }
        if (dev) a->draw(dev, &o, nullptr, 0, 0, nullptr, 1);
        symEdited(&st);
    }
    if (!sym->isAko()) {
        if (!sym->body) sym->body = std::make_shared<symbolBody>();
        for (std::size_t i = 0; i < sel.graphics.size(); ++i) {
            if (sel.graphicOwners[i]) continue;
            gprim* g = sel.graphics[i];
            point delta = g->kind() == 1 ? dt : d;
            g->translate(&delta);
            // The body takes ownership of the bare pointer here, so a graphic may pass this line
            // only once; a second time would give it two owners.
            sym->body->graphics.emplace_back(g);
            drawNormally(st, g);
            symEdited(&st);
        }
        for (pindef* p : sel.pins) {
            p->translate(d);
            sym->body->pins.add(p);
            if (dev) p->draw(dev, o, point{}, 0, 0, 0, LAYER_PIN, 0, nullptr, nullptr);
            symEdited(&st);
        }
    }
    if (sel.rectangleShown) {
        // The rectangle is drawn at its old place and again at the new one, as rubber images are.
        // It moves by the grid offset, not the text one.
        sel.drawRect(&st);
        sel.rectangle =
            box{sel.rectangle.x1 + d.x, sel.rectangle.y1 + d.y, sel.rectangle.x2 + d.x, sel.rectangle.y2 + d.y};
        sel.drawRect(&st);
    }
}

void symEditBBox(symAct& m) {
    symState& st = m.st;
    m.clearSelection();
    const int w = st.symbol ? st.symbol->width : 0, h = st.symbol ? st.symbol->height : 0;
    // corner1 is the fixed corner at 0,0 and corner2 shows the present size, or 0 by 0 without a
    // symbol.
    st.rectangleInProgress = std::make_unique<zrect>(0, 0, w, h, LAYER_SYMBOLS);
    rubber(st, st.rectangleInProgress.get());
    st.actionState = stBBoxWait;
    m.setCursor(curPencil);
}

void symMoveOrigin(symAct& m) {
    symState& st = m.st;
    m.clearSelection();
    const int x = st.symbol ? st.symbol->originX : 0, y = st.symbol ? st.symbol->originY : 0;
    // The marker has the same shape as in originRubber, whose test for an unmoved point therefore
    // holds from the first mouse move.
    st.rectangleInProgress = std::make_unique<zrect>(x - 1, y - 1, x + 1, y + 1, LAYER_SYMBOLS);
    rubber(st, st.rectangleInProgress.get());
    st.actionState = stOriginWait;
    m.setCursor(curPencil);
}

void installSymDrawActions() {
    struct entry {
        unsigned number;
        int (*action)(symAct&, point*);
    };
    // Each entry carries its own number, so the order is free. A new handler must be entered here
    // to be reached through the machine.
    static const entry actions[] = {
        {actEndPlacement, endPlacement},
        {actPolylineFirst, polylineFirst},
        {actPolylineAdd, polylineAdd},
        {actPolylineEnd, polylineEnd},
        {actPolylineRubber, polylineRubber},
        {actPolylineFinish, polylineFinish},
        {actPinPlace, pinPlace},
        {actPinEnd, pinEnd},
        {actPlaceAndContinue, placeAndContinue},
        {actArcFirst, arcFirst},
        {actArcThird, arcThird},
        {actArcSecond, arcSecond},
        {actArcCancel, arcCancel},
        {actArcRubber, arcRubber},
        {actBoxFirst, boxFirst},
        {actBoxSecond, boxSecond},
        {actRectangleCancel, rectangleCancel},
        {actRectangleRubber, rectangleRubber},
        {actCircleCentre, circleCentre},
        {actCircleRadius, circleRadius},
        {actCircleCancel, circleCancel},
        {actCircleRubber, circleRubber},
        {actBBoxSet, bboxSet},
        {actOriginSet, originSet},
        {actOriginRubber, originRubber},
        {actPolylineVertexSet, polylineVertexSet},
    };
    for (const entry& e : actions) setSymActionHandler(e.number, e.action);
}
