// The start of a reshape: a drag from a selection mark of the one selected graphic or block keeps
// the primitive as it was and a working copy in the editing state and enters the reshape state of
// the shape's kind; the shapes' own actions follow the pointer and finish it. A block takes its
// joined wires along through the rubber band, grabbed by the corner of the mark.
#include <cstdlib>
#include <memory>

#include "editor/draw/shapes.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/window/rubberband.h"
#include "editor/window/schact.h"

namespace {

bool near(point a, point b, int tolerance) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

// The reshape kind of a primitive: 1 arc, 2 box (pictures and text boxes too), 3 circle, 4
// polyline; 0 for a shape that is not reshaped by a handle.
int reshapeKind(gprim* g) {
    if (dynamic_cast<arc*>(g)) return 1;
    if (dynamic_cast<zrect*>(g)) return 2;
    if (dynamic_cast<circle*>(g)) return 3;
    if (dynamic_cast<polyline*>(g)) return 4;
    return 0;
}

// 1 when the point lies within the tolerance of one of the primitive's handles or of a corner of
// its item's bounds (the selection's marks).
bool onHandle(gprim* g, schitem* item, point p, int tolerance) {
    point* pts = nullptr;
    int* kinds = nullptr;
    const int n = g->getHandles(&pts, &kinds);
    bool hit = false;
    for (int i = 0; i < n && !hit; ++i) hit = near(pts[i], p, tolerance);
    delete[] pts;
    delete[] kinds;
    if (hit) return true;
    box b;
    item->bounds(&b);
    b.normalize();
    for (point corner : {point{b.x1, b.y1}, point{b.x2, b.y1}, point{b.x2, b.y2}, point{b.x1, b.y2}})
        if (near(corner, p, tolerance)) return true;
    return false;
}

}  // namespace

int schAct::beginHandleDrag(schAct& m, schState& st, point mark) {
    selection& s = st.first;
    if (s.count() != 1 || !s.items.head) return 0;
    auto* item = static_cast<schitem*>(s.items.head->data);
    // A block is reshaped as its box.
    std::unique_ptr<gprim> shape;
    if (item->isBlock()) {
        box b;
        item->bounds(&b);
        b.normalize();
        shape.reset(new zrect(b.x1, b.y1, b.x2, b.y2, 34));
    } else if (gprim* g = item->graphic()) {
        shape.reset(g->clone());
    }
    const int kind = shape ? reshapeKind(shape.get()) : 0;
    if (!kind || !onHandle(shape.get(), item, mark, cfg_gravity.value)) return 0;
    s.undraw();
    s.clear();
    s.refPoint = point{0, 0};
    s.offset = mark;
    delete st.savedShape;
    delete st.reshapeCopy;
    st.reshapeCopy = shape->clone();
    st.savedShape = shape.release();
    // The copy takes the grabbed corner or vertex.
    point grab = mark;
    st.reshapeCopy->beginResize(&grab, kind);
    st.setShapeState(kind);
    if (item->isBlock() && st.pg) {
        m.drag = std::make_unique<rbDragSession>(cfg_rubberband.value, cfg_orthogonal.value, cfg_schgridsize.value);
        collectRubberBand(*m.drag, *st.pg, {item}, &mark);
        m.drag->begin(mark, &mark);
    }
    st.currentGraphic = item;
    return 1;
}
