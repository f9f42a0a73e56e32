/*
 * Turns each drawing, erasing or invalidating call into a box and paints nothing. The overrides
 * narrow to a few that work out an area: lines end in drawLine, box shapes in drawRect, circles in
 * drawCircle, and texts in addText. These go through addBox, which grows the area by a margin,
 * into boxList::add, which drops repeats. The calls share last_, the end of the latest line, and
 * the line width that margin() reads, so the width must be set before the shape is drawn.
 */
#include "editor/draw/damage.h"

#include <algorithm>
#include <cstring>

namespace {
// inside() compares corner by corner and gives wrong answers for a box with swapped corners, so
// add() passes every new box through here before it compares or stores it.
box ordered(const box& b) {
    box r;
    r.x1 = b.xmin();
    r.y1 = b.ymin();
    r.x2 = b.xmax();
    r.y2 = b.ymax();
    return r;
}

// Touching edges count as inside, so a box equal to one held is a repeat too.
bool inside(const box& inner, const box& outer) {
    return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
}
}  // namespace

// With {0,0,10,10} held, adding {2,2,5,5} changes nothing, while adding {0,0,20,20} replaces the
// held box. Boxes that only overlap are both kept.
void boxList::add(const box& area) {
    const box b = ordered(area);
    for (const box& held : boxes_)
        if (inside(b, held)) return;
    // This has to run before b is stored: b lies inside itself and would be removed with the
    // others.
    boxes_.erase(std::remove_if(boxes_.begin(), boxes_.end(), [&](const box& held) { return inside(held, b); }),
                 boxes_.end());
    boxes_.push_back(b);
    // A step that touches a great many places is told as the one box around them all: a window
    // repaints that at once, and adding stays cheap for a step over the whole page.
    if (boxes_.size() > maxBoxes) {
        // Reached when the 65th box goes in. The union is built in a copy, because assign()
        // replaces the elements it was made from. Later boxes are then added next to this single
        // one.
        box all = boxes_.front();
        for (const box& held : boxes_) all.unite(held);
        boxes_.assign(1, all);
    }
}

// The corners may come in any order: (50,10) to (20,40) with grow 2 gives {18,8,52,42}. A single
// point passed as both corners gives a square of side 2 * grow around it.
void damageRecorder::addBox(int x1, int y1, int x2, int y2, int grow) {
    box b;
    b.x1 = std::min(x1, x2) - grow;
    b.y1 = std::min(y1, y2) - grow;
    b.x2 = std::max(x1, x2) + grow;
    b.y2 = std::max(y1, y2) + grow;
    damaged.add(b);
}

// The bounds start from the first point, so an empty or null array must be turned away before
// pts[0] is read.
void damageRecorder::addPoints(const point* pts, int n, int grow) {
    if (!pts || n <= 0) return;
    int x1 = pts[0].x, y1 = pts[0].y, x2 = x1, y2 = y1;
    for (int i = 1; i < n; ++i) {
        x1 = std::min(x1, pts[i].x);
        y1 = std::min(y1, pts[i].y);
        x2 = std::max(x2, pts[i].x);
        y2 = std::max(y2, pts[i].y);
    }
    addBox(x1, y1, x2, y2, grow);
}

// A text of any justification and angle lies within its extent of the anchor in every direction.
void damageRecorder::addText(const char* text, int x, int y, int size) {
    int h = 0, w = 0, a = 0, cw = 0;
    textExtent(text, size, 0, &h, &w, &a, &cw, nullptr, nullptr, nullptr, nullptr, 0);
    // Height 12, width 40 and character width 6 give a reach of 47, so the box runs 47 units from
    // the anchor to each side. The text is measured at angle 0, since this square does not depend
    // on the angle.
    const int reach = std::max(h, w) + cw + 1;
    addBox(x, y, x, y, reach);
}

void damageRecorder::invalidate(box* area, int) {
    if (area) damaged.add(*area);
}

void damageRecorder::textExtent(const char* text, int size, int angle, int* height, int* width, int* ascent,
                                int* charWidth, int* ascentAgain, int* descent, int* internalLeading,
                                const fontSpec* fspec, int fullWidth) {
    // Without the test against this, a recorder that is itself the measuring device would call
    // itself without end. In that case, or with no measuring device, the base class measures.
    if (drawenv* measuring = measuringDevice(); measuring && measuring != this) {
        measuring->textExtent(text, size, angle, height, width, ascent, charWidth, ascentAgain, descent,
                              internalLeading, fspec, fullWidth);
        return;
    }
    drawenv::textExtent(text, size, angle, height, width, ascent, charWidth, ascentAgain, descent, internalLeading,
                        fspec, fullWidth);
}

// The answer is yes at any height, so a caller that leaves out text too small to read still has
// its area recorded here.
int damageRecorder::isTextLegible(int) { return 1; }

// Gapped and erased lines come through here too, so they also move last_. The margin is the line
// width plus 1: a width of 4 grows the box by 5, and a width of 0 counts as 1 and grows it by 2.
int damageRecorder::drawLine(int x1, int y1, int x2, int y2) {
    addBox(x1, y1, x2, y2, margin());
    last_ = point{x2, y2};
    return 0;
}
int damageRecorder::lineTo(int x, int y) { return drawLine(last_.x, last_.y, x, y); }
int damageRecorder::drawGappedLine(int x1, int y1, int x2, int y2) { return drawLine(x1, y1, x2, y2); }

// Records the square around the whole circle through the three points, which is larger than the
// arc needs but spares working out which quarters it crosses.
int damageRecorder::drawArc(point* start, point* mid, point* end) {
    if (!start || !mid || !end) return 0;
    int cx = 0, cy = 0, r = 0;
    circleThrough3Points(start, mid, end, &cx, &cy, &r);
    addBox(cx, cy, cx, cy, r + margin());
    return 0;
}
int damageRecorder::drawRect(box* r) {
    if (r) addBox(r->x1, r->y1, r->x2, r->y2, margin());
    return 0;
}
int damageRecorder::drawCircle(point* centre, int radius) {
    if (centre) addBox(centre->x, centre->y, centre->x, centre->y, radius + margin());
    return 0;
}
int damageRecorder::drawText(const char* text, int x, int y, int size, int, int, int, int, int) {
    addText(text, x, y, size);
    return 0;
}
// With a clip box the text is not measured: the clip box, grown by 1, is the area. Otherwise the
// size comes from fspec, or from the device's current font when that is null.
int damageRecorder::drawTextClipped(const char* text, int x, int y, int, int, const fontSpec* fspec, box* clip, int) {
    if (clip) addBox(clip->x1, clip->y1, clip->x2, clip->y2, 1);
    else addText(text, x, y, fspec ? fspec->size : font.size);
    return 0;
}
int damageRecorder::drawRoundRect(box* r, int, int) { return drawRect(r); }
int damageRecorder::fillRoundRect(box* r, int, const COLORREF*) { return drawRect(r); }
int damageRecorder::fillTriangle(point* a, point* b, point* c, const COLORREF*) {
    if (!a || !b || !c) return 0;
    const point pts[3] = {*a, *b, *c};
    addPoints(pts, 3, margin());
    return 0;
}
int damageRecorder::fillRect(box* r, const COLORREF*) { return drawRect(r); }
// Null or empty input is turned away in addPoints. A polyline shares this path because its
// bounding box is the same whether the shape is open or closed.
int damageRecorder::fillPolygon(point* pts, int n, const COLORREF*) {
    addPoints(pts, n, margin());
    return 0;
}
int damageRecorder::drawPolyline(point* pts, int n) { return fillPolygon(pts, n, nullptr); }
int damageRecorder::fillCircle(point* centre, int radius, const COLORREF*) { return drawCircle(centre, radius); }
int damageRecorder::drawBitmap(XDibImage*, box* r) { return drawRect(r); }
int damageRecorder::drawMetafile(XMetafile*, box* r) { return drawRect(r); }
// The larger side counts in every direction: a 6 by 4 handle grows the point by 7 each way.
int damageRecorder::drawHandle(point* p, int w, int h) {
    if (p) addBox(p->x, p->y, p->x, p->y, std::max(w, h) + 1);
    return 0;
}

// Erasing records the same box as drawing, so an item that is erased, moved and drawn again leaves
// both its old and its new place in the list.
int damageRecorder::eraseLine(int x1, int y1, int x2, int y2) { return drawLine(x1, y1, x2, y2); }
int damageRecorder::eraseLineTo(int x, int y) { return lineTo(x, y); }
int damageRecorder::eraseGappedLine(int x1, int y1, int x2, int y2) { return drawLine(x1, y1, x2, y2); }
int damageRecorder::eraseArc(point* start, point* mid, point* end) { return drawArc(start, mid, end); }
int damageRecorder::eraseRect(box* r) { return drawRect(r); }
int damageRecorder::eraseRoundRect(box* r, int, int) { return drawRect(r); }
int damageRecorder::eraseFilledRect(box* r) { return drawRect(r); }
int damageRecorder::eraseFilledRoundRect(box* r, int) { return drawRect(r); }
int damageRecorder::eraseFilledCircle(point* centre, int radius) { return drawCircle(centre, radius); }
int damageRecorder::eraseCircle(point* centre, int radius) { return drawCircle(centre, radius); }
int damageRecorder::eraseText(const char* text, int x, int y, int size, int, int, int, int) {
    addText(text, x, y, size);
    return 0;
}
