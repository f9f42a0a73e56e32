// The free graphics of a page drawn with the mouse: boxes, circles, arcs, text boxes and
// polylines, the end of a reshape of a graphic (or a block) by its mark, the move of one polyline
// vertex, and the in-place text entry of a text box. A shape under way lives in the editing
// state as a primitive drawn only in rubber mode (inverting, so that a second drawing takes it
// away); it becomes a page item at its finish, in one edit step, or is deleted when cancelled.
#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "editor/document/schematic.h"
#include "editor/draw/devices/window.h"
#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/draw/shapes.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/editcommand.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/schgraph.h"
#include "editor/model/symitems.h"
#include "editor/model/textbox.h"
#include "editor/window/rubberband.h"
#include "editor/window/schact.h"
#include "editor/window/schwnd.h"
#include "editor/window/textentry.h"

namespace {

// The prompts of the shapes.
namespace shapeText {
constexpr const char* endBox = "Select point to end the box";
constexpr const char* endCircle = "Select point to end the circle";
constexpr const char* arcEnd = "Select second point as end of the arc";
constexpr const char* arcThird = "Select thrid point on the arc";
constexpr const char* endSegment = "Select point to end the segment";
constexpr const char* textEntry = "Ready for text entry.  Press <ESC> or click outside to finish";
}  // namespace shapeText

// A block lifted for its reshape (its rubber band draws it meanwhile).
constexpr std::uint32_t liftedFlag = 0x10;

drawenv* deviceOf(schAct& m) { return m.window ? m.window->device : nullptr; }

// The event point snapped to the grid when "stayOnGrid" is on; with `least` 0 or 1 neither
// coordinate stays below it (-1: no clamping).
point prepared(schAct& m, schState& st, const point& at, int least) {
    point p = at;
    if (m.window && st.snapOption()) m.window->snapPoint(&p, nullptr);
    if (least >= 0) {
        p.x = std::max(p.x, least);
        p.y = std::max(p.y, least);
    }
    return p;
}

void rubber(schAct& m, gprim* g) {
    point zero;
    if (g && deviceOf(m)) g->drawRubberBand(deviceOf(m), &zero);
}

void drawPlain(schAct& m, gprim* g) {
    point zero;
    if (g && deviceOf(m)) g->drawClipped(deviceOf(m), &zero, nullptr);
}

box normalised(point a, point b) {
    return box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The reshape-acceptance question of the item whose mark is dragged: a graphic takes any
// rectangle; a block refuses one its pins do not fit.
bool acceptsReshape(schitem* item, point dragged, const box& r) {
    auto* b = item && item->isBlock() ? dynamic_cast<block*>(item) : nullptr;
    return !b || b->acceptsShape(dragged, r) != 0;
}

// A new shape: the working selection emptied, a text entry still open committed first (its
// text belongs to the text box, not to what is drawn next), the primitive under way replaced.
void beginShape(schAct& m, schState& st, gprim* g, const char* prompt) {
    m.refresh();
    st.first.undraw();
    st.first.clear();
    delete st.shapeInProgress;
    st.shapeInProgress = g;
    m.showStatus(prompt);
}

// The primitive put on the page as a new graphic item in the scope's step; it becomes the
// current graphic item, drawn and selected.
schGraph* addGraphicItem(schAct& m, schState& st, editCommand& scope, const gprim* prim) {
    scope.begin();
    auto* g = new schGraph(prim);
    g->addToPage(st.pg, 0);
    st.pg->stampItem(g);
    st.pg->addTouched(g);
    scope.commit();
    st.currentGraphic = g;
    if (drawenv* d = deviceOf(m)) g->draw(d, 0);
    st.first.add(g, 0);
    return g;
}

// The end of a shape: no prompt, the arrow cursor.
void endShape(schAct& m) {
    m.showStatus(nullptr);
    m.setCursor(0);
}

// A reshaped graphic's new version for the step takes the working copy; copy and saved
// primitive go. The new version becomes the current graphic item, drawn and selected.
void finishReshape(schAct& m, schState& st, editCommand& scope) {
    schitem* item = st.currentGraphic;
    drawenv* d = deviceOf(m);
    scope.begin();
    if (d) {
        item->erase(d, 0);
        item->invalidate(d);
    }
    schitem* v = item->makeNewVersion(st.pg);
    if (v) {
        v->setGraphic(st.reshapeCopy, 0);
        scope.commit();
        st.currentGraphic = v;
    }
    delete st.reshapeCopy;
    delete st.savedShape;
    st.reshapeCopy = st.savedShape = nullptr;
    if (d && st.currentGraphic) st.currentGraphic->draw(d, 0);
    if (st.currentGraphic) st.first.add(st.currentGraphic, 0);
}

// A block resized to the rectangle: the wires its rubber band stretched are made again from the
// band's geometry, the block's new version takes the rectangle (its edge pins follow) and joins
// what lies at its pins. The block becomes the current graphic item.
void finishBlockReshape(schAct& m, schState& st, block* blk, const box& r, point corner, editCommand& scope) {
    page* pg = st.pg;
    blk->flags &= ~liftedFlag;
    std::vector<copper*> wires;
    std::map<copper*, std::vector<std::pair<point, point>>> geometry;
    if (m.drag) {
        m.drag->erase();
        m.drag->moveTo(nullptr, corner);
        std::vector<rbBaseObj*> changed;
        m.drag->collectChanged(changed);
        std::set<copper*> touched;
        for (rbBaseObj* o : changed) {
            if (auto* c = dynamic_cast<copper*>(o->wireOf())) touched.insert(c);
        }
        for (rbBaseObj* o : m.drag->objects) {
            rbWireSeg* seg = o->asSegment();
            auto* c = seg ? dynamic_cast<copper*>(seg->wireOf()) : nullptr;
            if (!c || !touched.count(c)) continue;
            if (!geometry.count(c)) wires.push_back(c);
            geometry[c].push_back({point{seg->x1, seg->y1}, point{seg->x2, seg->y2}});
        }
        m.drag.reset();
    }
    scope.begin();
    if (drawenv* d = deviceOf(m)) blk->invalidate(d);
    auto* v = dynamic_cast<block*>(blk->makeNewVersion(pg));
    if (v) {
        v->flags &= ~liftedFlag;
        v->resizeTo(r, pg);
        std::vector<schAct::wireLegs> remade;
        for (copper* c : wires) remade.push_back({c, geometry[c]});
        schAct::remakeWires(pg, remade);
        v->connectPinsOnPage(pg);
        // The resize joined the pins and made the wires again itself.
        scope.setJoins(editCommand::joins::asPlanned);
        scope.commit();
        st.currentGraphic = v;
        if (drawenv* d = deviceOf(m)) v->invalidate(d);
    }
    delete st.reshapeCopy;
    delete st.savedShape;
    st.reshapeCopy = st.savedShape = nullptr;
    if (st.currentGraphic) st.first.add(st.currentGraphic, 0);
}

// The end of a shape, in one step: a new item made from the primitive under way, or the
// reshaped item's new version; then no prompt and the arrow.
void finishShape(schAct& m, schState& st, gprim* g, bool reshape) {
    editCommand scope("Draw", st.pg);
    if (!reshape) {
        addGraphicItem(m, st, scope, g);
        delete st.shapeInProgress;
        st.shapeInProgress = nullptr;
    } else if (st.currentGraphic) {
        finishReshape(m, st, scope);
    }
    endShape(m);
    scope.end();
}

}  // namespace

// --- boxes and text boxes ----------------------------------------------------------------------

int schAct::startBox(schAct& m, schState& st, point* at) {
    if (!at) return 0;
    const point p = prepared(m, st, *at, 0);
    beginShape(m, st, new zrect(p.x, p.y, p.x, p.y, LAYER_ANN_GRAPHICS), shapeText::endBox);
    return 0;
}

int schAct::startTextBox(schAct& m, schState& st, point* at) {
    if (!at) return 0;
    const point p = prepared(m, st, *at, 0);
    beginShape(m, st, new zrect(p.x, p.y, p.x, p.y, LAYER_TEXT2), shapeText::endBox);
    return 0;
}

int schAct::trackCorner(schAct& m, schState& st, point* at) {
    gprim* g = st.reshapeCopy ? st.reshapeCopy : st.shapeInProgress;
    auto* r = dynamic_cast<zrect*>(g);
    if (!r || !at) return 0;
    point p = prepared(m, st, *at, -1);
    const bool reshape = g == st.reshapeCopy;
    // A size the item refuses is not taken: the outline stays at the last one it took.
    if (reshape && !acceptsReshape(st.currentGraphic, p, normalised(r->corner1, p))) return 0;
    rubber(m, r);
    r->setSecondCorner(p);
    if (reshape) dragTrack(m, st, &p);  // the wires of a block being resized follow
    rubber(m, r);
    return 0;
}

int schAct::finishBox(schAct& m, schState& st, point* at) {
    gprim* g = st.reshapeCopy ? st.reshapeCopy : st.shapeInProgress;
    auto* r = dynamic_cast<zrect*>(g);
    if (!r || !st.pg) return 0;
    const bool reshape = g == st.reshapeCopy;
    point p = at ? prepared(m, st, *at, -1) : r->corner2;
    if (reshape && !acceptsReshape(st.currentGraphic, p, normalised(r->corner1, p)))
        p = prepared(m, st, st.first.offset, -1);  // the last corner the item took
    const box b = normalised(r->corner1, p);
    if (b.x2 - b.x1 < 1 || b.y2 - b.y1 < 1) return cancelBox(m, st, at);
    rubber(m, r);
    r->setSecondCorner(p);
    auto* blk = reshape && st.currentGraphic && st.currentGraphic->isBlock() ? dynamic_cast<block*>(st.currentGraphic)
                                                                             : nullptr;
    if (!blk) {
        finishShape(m, st, r, reshape);
        return 0;
    }
    editCommand scope("Reshape Block", st.pg);
    finishBlockReshape(m, st, blk, b, p, scope);
    endShape(m);
    scope.end();
    return 0;
}

int schAct::cancelBox(schAct& m, schState& st, point* at) {
    if (m.drag) {
        m.drag->erase();
        m.drag.reset();
    }
    if (!st.savedShape && !st.shapeInProgress) {
        endShape(m);
        return 0;
    }
    const bool reshape = st.reshapeCopy != nullptr;
    discardShape(m, st, at, 20);
    st.first.refPoint = point{0, 0};
    st.first.offset = point{0, 0};
    if (reshape && st.currentGraphic && deviceOf(m)) st.currentGraphic->draw(deviceOf(m), 0);
    return 0;
}

int schAct::finishTextBox(schAct& m, schState& st, point* at) {
    auto* r = dynamic_cast<zrect*>(st.shapeInProgress);
    if (!r || !st.pg) return 0;
    const point p = at ? prepared(m, st, *at, -1) : r->corner2;
    const box b = normalised(r->corner1, p);
    if (b.x2 - b.x1 <= 0 || b.y2 - b.y1 <= 0) return cancelBox(m, st, at);
    rubber(m, r);
    editCommand scope("Text Box", st.pg);
    const textbox empty("", &b, LAYER_TEXT2);
    schGraph* g = addGraphicItem(m, st, scope, &empty);
    delete st.shapeInProgress;
    st.shapeInProgress = nullptr;
    endShape(m);
    delete st.savedShape;
    st.savedShape = g->makeGraphic();
    startTextEntry(m, st);
    scope.end();
    return 0;
}

// --- circles -----------------------------------------------------------------------------------

int schAct::startCircle(schAct& m, schState& st, point* at) {
    if (!at) return 0;
    const point p = prepared(m, st, *at, 1);
    auto* c = new circle(LAYER_ANN_GRAPHICS);
    c->centre = p;
    c->radius = 1;
    beginShape(m, st, c, shapeText::endCircle);
    rubber(m, c);
    return 0;
}

int schAct::trackRadius(schAct& m, schState& st, point* at) {
    auto* c = dynamic_cast<circle*>(st.reshapeCopy ? st.reshapeCopy : st.shapeInProgress);
    if (!c || !at) return 0;
    point p = prepared(m, st, *at, 0);
    rubber(m, c);
    c->resizeTo(&p, 0);
    rubber(m, c);
    return 0;
}

int schAct::finishCircle(schAct& m, schState& st, point* at) {
    auto* c = dynamic_cast<circle*>(st.reshapeCopy ? st.reshapeCopy : st.shapeInProgress);
    if (!c || !st.pg) return 0;
    const bool reshape = c == st.reshapeCopy;
    const point p = at ? prepared(m, st, *at, 0) : c->centre;
    int radius = intHypot(static_cast<long long>(c->centre.x) - p.x, static_cast<long long>(c->centre.y) - p.y);
    // The circle stays inside the first quadrant.
    radius = std::min({radius, c->centre.x, c->centre.y});
    if (radius < 1) return discardShape(m, st, at, 22);
    rubber(m, c);
    c->radius = radius;
    finishShape(m, st, c, reshape);
    return 0;
}

int schAct::cancelCircle(schAct& m, schState& st, point* at) { return discardShape(m, st, at, 22); }

// --- arcs --------------------------------------------------------------------------------------

int schAct::startArc(schAct& m, schState& st, point* at) {
    if (!at) return 0;
    const point p = prepared(m, st, *at, 0);
    auto* a = new arc(LAYER_ANN_GRAPHICS);
    a->start = a->mid = a->end = p;
    beginShape(m, st, a, shapeText::arcEnd);
    return 0;
}

int schAct::setArcEnd(schAct& m, schState& st, point* at) {
    auto* a = dynamic_cast<arc*>(st.shapeInProgress);
    if (!a || !at) return 0;
    const point p = prepared(m, st, *at, 0);
    // An end on the start would make no arc: the second point is asked for again.
    if (p.equals(a->start)) return 1;
    rubber(m, a);
    a->end = p;
    rubber(m, a);
    m.showStatus(shapeText::arcThird);
    return 0;
}

int schAct::trackArc(schAct& m, schState& st, point* at) {
    auto* a = dynamic_cast<arc*>(st.reshapeCopy ? st.reshapeCopy : st.shapeInProgress);
    if (!a || !at) return 0;
    point p = prepared(m, st, *at, 0);
    if (p.equals(a->mid)) return 0;
    rubber(m, a);
    if (st.actionState == 28) {
        a->resizeTo(&p, cfg_gravity.value);
    } else {
        a->mid = a->end = p;
    }
    rubber(m, a);
    return 0;
}

int schAct::finishArc(schAct& m, schState& st, point* at) {
    auto* a = dynamic_cast<arc*>(st.reshapeCopy ? st.reshapeCopy : st.shapeInProgress);
    if (!a || !st.pg) return 0;
    const bool reshape = a == st.reshapeCopy;
    const point p = at ? prepared(m, st, *at, 0) : a->mid;
    rubber(m, a);
    a->mid = p;
    finishShape(m, st, a, reshape);
    return 0;
}

int schAct::cancelArc(schAct& m, schState& st, point* at) { return discardShape(m, st, at, 26); }

// --- the common cancel ---------------------------------------------------------------------------

int schAct::discardShape(schAct& m, schState& st, point*, int startState) {
    endShape(m);
    if (!st.reshapeCopy) {
        if (st.shapeInProgress) {
            rubber(m, st.shapeInProgress);
            delete st.shapeInProgress;
            st.shapeInProgress = nullptr;
        }
    } else {
        // The working copy shows only once the pointer has moved it.
        const bool shown = startState == 20   ? st.actionState != 20
                           : startState == 22 ? st.actionState != 22
                                              : st.actionState == 28;
        if (shown) rubber(m, st.reshapeCopy);
        drawPlain(m, st.savedShape);
        delete st.reshapeCopy;
        delete st.savedShape;
        st.reshapeCopy = st.savedShape = nullptr;
    }
    if (st.currentGraphic && st.currentGraphic->isBlock()) st.currentGraphic->flags &= ~liftedFlag;
    return 0;
}

// --- polylines -----------------------------------------------------------------------------------

int schAct::startPolyline(schAct& m, schState& st, point* at) {
    if (!at) return 0;
    const point p = prepared(m, st, *at, 0);
    auto* pl = new polyline(LAYER_ANN_GRAPHICS);
    pl->appendVertex(p);  // the first fixed vertex
    pl->appendVertex(p);  // the rubber vertex that follows the pointer
    pl->grabbedVertex = 1;
    beginShape(m, st, pl, shapeText::endSegment);
    return 0;
}

int schAct::addPolylineVertex(schAct& m, schState& st, point* at) {
    auto* pl = dynamic_cast<polyline*>(st.shapeInProgress);
    if (!pl || !at) return 0;
    const point p = prepared(m, st, *at, 0);
    const int n = pl->vertexCount() - 1;
    if (n <= 0) {
        delete pl;
        st.shapeInProgress = nullptr;
        return 0;
    }
    if (p.equals(*pl->vertex(n - 1))) return 0;  // a click on the last fixed vertex adds nothing
    rubber(m, pl);
    drawPlain(m, pl);
    *pl->vertex(n) = p;
    pl->appendVertex(p);
    pl->grabbedVertex = pl->vertexCount() - 1;
    m.showStatus(shapeText::endSegment);
    return 0;
}

int schAct::trackVertex(schAct& m, schState& st, point* at) {
    gprim* g = st.reshapeCopy ? st.reshapeCopy : st.shapeInProgress;
    auto* pl = dynamic_cast<polyline*>(g);
    if (!pl || !at) return 0;
    point p = prepared(m, st, *at, 0);
    rubber(m, pl);
    pl->resizeTo(&p, 0);
    rubber(m, pl);
    return 0;
}

namespace {

// The polyline drawn so far becomes a page item when it has two vertices or more; it is deleted
// either way, with the prompt and the cursor put back.
void endDrawnPolyline(schAct& m, schState& st) {
    auto* pl = static_cast<polyline*>(st.shapeInProgress);
    if (pl->vertexCount() >= 2 && st.pg) {
        editCommand scope("Polyline", st.pg);
        addGraphicItem(m, st, scope, pl);
        scope.end();
    }
    delete pl;
    st.shapeInProgress = nullptr;
    endShape(m);
}

}  // namespace

int schAct::finishPolylineAtPoint(schAct& m, schState& st, point* at) {
    auto* pl = dynamic_cast<polyline*>(st.shapeInProgress);
    if (!pl) return 0;
    rubber(m, pl);
    pl->deleteVertex(pl->vertexCount() - 1);
    if (pl->vertexCount() >= 2 && at) {
        // The double click's point ends the line. Its first click has already fixed a vertex
        // there, so the last vertex takes the point and no second vertex is added at the same
        // place: a polyline never ends in a segment of no length.
        const point p = prepared(m, st, *at, 0);
        const int n = pl->vertexCount() - 1;
        if (!p.equals(*pl->vertex(n - 1))) *pl->vertex(n) = p;
    }
    endDrawnPolyline(m, st);
    return 0;
}

int schAct::endPolyline(schAct& m, schState& st, point*) {
    endShape(m);
    if (st.shapeInProgress && st.actionState != 24) {
        auto* pl = dynamic_cast<polyline*>(st.shapeInProgress);
        if (!pl) return 0;
        rubber(m, pl);
        pl->deleteVertex(pl->vertexCount() - 1);
        endDrawnPolyline(m, st);
    } else if (st.reshapeCopy) {
        // A vertex move given up: the item shows as it was, and no step is left.
        rubber(m, st.reshapeCopy);
        delete st.reshapeCopy;
        st.reshapeCopy = nullptr;
        drawPlain(m, st.savedShape);
        delete st.savedShape;
        st.savedShape = nullptr;
    }
    return 0;
}

int schAct::finishVertexMove(schAct& m, schState& st, point* at) {
    if (!st.reshapeCopy || !st.currentGraphic || !st.pg) return 0;
    point p = at ? prepared(m, st, *at, 0) : point{};
    rubber(m, st.reshapeCopy);
    if (at) st.reshapeCopy->resizeTo(&p, 0);
    editCommand scope("Reshape", st.pg);
    finishReshape(m, st, scope);
    m.setCursor(0);
    scope.end();
    return 0;
}

// --- in-place text entry -------------------------------------------------------------------------

void schAct::startTextEntry(schAct& m, schState& st) {
    // A design showing its instance attributes is not written from its pages: no text is taken.
    designLink* d = st.pg ? st.pg->design : nullptr;
    if ((d && d->targetsApplied()) || !st.savedShape) return;
    if (st.savedShape->beginTextEdit()) m.showStatus(shapeText::textEntry);
}

void schAct::refresh() {
    if (!st.savedShape || st.reshapeCopy) return;
    // Taken first: what the commit draws or asks may come back here.
    gprim* edited = st.savedShape;
    st.savedShape = nullptr;
    showStatus(nullptr);
    const int changed = edited->endTextEdit();
    point zero;
    if (drawenv* d = deviceOf(*this)) edited->invalidate(d, &zero);
    if (changed && st.currentGraphic && st.pg) {
        editCommand scope("Edit Text", st.pg);
        scope.begin();
        if (schitem* v = st.currentGraphic->makeNewVersion(st.pg)) {
            v->setGraphic(edited, 0);
            scope.commit();
            st.currentGraphic = v;
            if (drawenv* d = deviceOf(*this)) v->draw(d, 0);
            st.first.undraw();
            st.first.clear();
            st.first.add(v, 0);
        }
        scope.end();
    }
    delete edited;
}

// --- feedback and the table's numbers ------------------------------------------------------------

void schAct::drawShapeFeedback() {
    switch (st.actionState) {
    case 21:
    case 23:
    case 25:
    case 27:
    case 28:
    case 29:
    case 31: rubber(*this, st.reshapeCopy ? st.reshapeCopy : st.shapeInProgress); break;
    default: break;
    }
}

void schAct::installShapeActions() {
    using handler = int (*)(schAct&, schState&, point*);
    static const std::pair<unsigned, handler> entries[] = {
        {schedit::actStartBox, startBox},
        {schedit::actTrackCorner, trackCorner},
        {schedit::actFinishBox, finishBox},
        {schedit::actCancelBox, cancelBox},
        {schedit::actStartCircle, startCircle},
        {schedit::actTrackRadius, trackRadius},
        {schedit::actFinishCircle, finishCircle},
        {schedit::actCancelCircle, cancelCircle},
        {schedit::actStartArc, startArc},
        {schedit::actSetArcEnd, setArcEnd},
        {schedit::actTrackArc, trackArc},
        {schedit::actFinishArc, finishArc},
        {schedit::actCancelArc, cancelArc},
        {schedit::actStartTextBox, startTextBox},
        {schedit::actTrackTextBoxCorner, trackCorner},
        {schedit::actFinishTextBox, finishTextBox},
        {schedit::actCancelTextBox, cancelBox},
        {schedit::actStartPolyline, startPolyline},
        {schedit::actAddPolylineVertex, addPolylineVertex},
        {schedit::actFinishPolylineAtPoint, finishPolylineAtPoint},
        {schedit::actEndPolyline, endPolyline},
        {schedit::actTrackVertex, trackVertex},
        {schedit::actFinishVertexMove, finishVertexMove},
    };
    for (const auto& [action, run] : entries) {
        setActionHandler(action, [run = run](schAct& m, point* at) { return run(m, m.st, at); });
    }
    installTextEntryEditor();
}
