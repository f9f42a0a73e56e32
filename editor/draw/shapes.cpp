/*
 * Implements the polyline, arc and circle primitives and the scope objects that set up a device
 * for them. A shape stores its own points; drawing and distance measuring place copies of them by
 * offset, pivot, angle and mirroring, while translate, rotate90 and mirror change the stored
 * points. Drawing tests the clip, places the points, opens a pen scope and calls the device; the
 * scope's end puts the pen back. Each record parser begins with its record in the line buffer and
 * leaves the following line there, so records can be read one after another.
 */
#include "editor/draw/shapes.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "editor/draw/drawenv.h"
#include "editor/draw/drawhooks.h"
#include "editor/draw/layers.h"
#include "editor/draw/records.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/zfile.h"

namespace {

// Without a clip box nothing is skipped. The test uses the shape and its offset only, not pivot or
// angle.
bool clipSkips(gprim* g, point* offset, box* clip) { return clip && !g->intersectsRect(offset, clip); }

// Callers compute in 64 bits and saturate here, so a coordinate near the int limits stops at the
// limit instead of wrapping to the other sign.
int clampInt(long long v) { return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v)); }

int absInt(long long v) { return clampInt(v < 0 ? -v : v); }

// Handles as arrays the caller frees with delete[].
int handles(const std::vector<point>& pts, const std::vector<int>& kinds, point** outPts, int** outKinds) {
    // Either output may be null; the count is returned regardless. An empty list still allocates
    // an array that the caller must free.
    const int n = int(pts.size());
    if (outPts) {
        *outPts = new point[std::size_t(n)];
        std::copy(pts.begin(), pts.end(), *outPts);
    }
    if (outKinds) {
        *outKinds = new int[std::size_t(n)];
        std::copy(kinds.begin(), kinds.end(), *outKinds);
    }
    return n;
}

// A quarter turn, 900 in tenths of a degree, about the pivot, or about the origin when there is
// none.
void turn(point& p, const point* pivot) { rotatePoint(&p, pivot ? *pivot : point{0, 0}, 0, 0, 900, 0); }

}  // namespace

// --- device state scopes ----------------------------------------------------------------------

penScope::penScope(drawenv* dev, const displayInfo& d, int keepColour) : dev_(dev), keep_(keepColour) {
    // Without a device nothing is saved, and the destructor tests the same pointer before
    // restoring anything.
    if (!dev) return;
    width_ = dev->setLineWidth(d.LineWidth);
    style_ = dev->setLineStyle(d.LineStyle);
    fill_ = dev->setFillColor(d.FillColor);
    // Keeping the colour concerns the pen only; width, style and fill colour still come from the
    // properties.
    if (!keep_) pen_ = dev->setPenColor(d.LineColor);
}

// Restores in the reverse order of setting. The device must outlive the scope.
penScope::~penScope() {
    if (!dev_) return;
    if (!keep_) dev_->setPenColor(pen_);
    dev_->setFillColor(fill_);
    dev_->setLineStyle(style_);
    dev_->setLineWidth(width_);
}

rubberBandScope::rubberBandScope(drawenv* dev, bool zeroWidth) : dev_(dev) {
    if (!dev) return;
    const displayInfo& rb = theLayers().layer(LAYER_RUBBERBAND).info;
    // Under not-xor, drawing the same figure a second time brings the old pixels back, which is
    // how a rubber band is removed.
    rop_ = dev->setRasterOp(ROP_NOTXOR);
    pen_ = dev->setPenColor(rb.LineColor);
    width_ = dev->setLineWidth(zeroWidth ? 0 : rb.LineWidth);
    // Dashes replace the layer's own style when the device asks for dashed highlighting or the
    // configuration forces monochrome.
    style_ = dev->setLineStyle((dev->highlightDashed || cfg_FORCEMONO.value) ? DASHEDLINE : rb.LineStyle);
}

rubberBandScope::~rubberBandScope() {
    if (!dev_) return;
    dev_->setLineStyle(style_);
    dev_->setLineWidth(width_);
    dev_->setPenColor(pen_);
    dev_->setRasterOp(rop_);
}

// --- polyline ---------------------------------------------------------------------------------

point* polyline::vertex(int i) { return (i >= 0 && i < vertexCount()) ? &vertices_[std::size_t(i)] : nullptr; }

// An index out of range is ignored. Erasing shifts the later vertices down, so pointers obtained
// from `vertex` must not be kept across this call.
void polyline::deleteVertex(int i) {
    if (i >= 0 && i < vertexCount()) vertices_.erase(vertices_.begin() + i);
}

// The caller owns the new object. The vertices are copied by value, so later edits of one shape do
// not show in the other.
gprim* polyline::clone() const {
    auto* p = new polyline(LAYER_SYMBOLS);
    p->assign(*this);
    p->vertices_ = vertices_;
    p->grabbedVertex = grabbedVertex;
    return p;
}

int polyline::translate(point* delta) {
    if (!delta) return 0;
    for (point& v : vertices_) {
        v.x += delta->x;
        v.y += delta->y;
    }
    return 0;
}

int polyline::moveTo(point* p) {
    if (!p || vertices_.empty()) return 0;
    // The first vertex is the reference point: moving a shape that starts at 10,10 to 15,12 shifts
    // every vertex by 5,2.
    point d{p->x - vertices_[0].x, p->y - vertices_[0].y};
    return translate(&d);
}

int polyline::rotate90(point* pivot, int) {
    for (point& v : vertices_) turn(v, pivot);
    return 0;
}

// Returns 1 and changes nothing when a mirrored vertex would fall left of the limit, which is 0 by
// default. With the pivot at x 50, a vertex at 30 goes to 70, but one at 120 would go to -20 and
// the whole mirroring is refused.
int polyline::mirror(point* pivot, int* minX) {
    const int limit = minX ? *minX : 0;
    const int px = pivot ? pivot->x : 0;
    // Works on a copy, because a later vertex may still fail after earlier ones have been
    // mirrored.
    std::vector<point> m = vertices_;
    for (point& v : m) {
        v.x = clampInt(2LL * px - v.x);
        if (v.x < limit) return 1;
    }
    vertices_ = m;
    return 0;
}

// An empty polyline leaves the outputs untouched, which is why `boundsBox` clears its box before
// calling.
int polyline::getBounds(int* x1, int* y1, int* x2, int* y2) {
    if (vertices_.empty()) return 0;
    box b{vertices_[0].x, vertices_[0].y, vertices_[0].x, vertices_[0].y};
    for (const point& v : vertices_) {
        b.x1 = std::min(b.x1, v.x);
        b.y1 = std::min(b.y1, v.y);
        b.x2 = std::max(b.x2, v.x);
        b.y2 = std::max(b.y2, v.y);
    }
    if (x1) *x1 = b.x1;
    if (y1) *y1 = b.y1;
    if (x2) *x2 = b.x2;
    if (y2) *y2 = b.y2;
    return 0;
}

box* polyline::boundsBox(box* out) {
    if (out) {
        *out = box{};
        getBounds(&out->x1, &out->y1, &out->x2, &out->y2);
    }
    return out;
}

// Testing the vertices is enough: a rectangle is convex, so a segment between two points inside it
// cannot leave it.
int polyline::insideBox(box* r) {
    if (!r || vertices_.empty()) return 0;
    for (const point& v : vertices_)
        if (!r->containsPoint(v)) return 0;
    return 1;
}

// A filled polyline is hit anywhere in its interior with rank 0. Otherwise, or when the point is
// outside the fill, each segment is tested and the smallest distance becomes the rank. Fewer than
// two vertices never give a hit.
int polyline::hitTest(point* p, int t, pickRecord* out) {
    pickRecord local;
    if (!out) out = &local;
    clearPick(out);
    if (!p || vertices_.size() <= 1) return 0;
    if (display.fill()) {
        polygon poly(vertices_.data(), vertexCount());
        if (poly.containsPoint(*p)) {
            out->rank = 0;
            return 1;
        }
    }
    long long best = pickUnset;
    bool hit = false;
    for (std::size_t i = 1; i < vertices_.size(); ++i) {
        const point a = vertices_[i - 1], b = vertices_[i];
        box seg{a.x, a.y, b.x, b.y};
        // The grown box limits the hit to the segment's own stretch; the slanted case below
        // measures to the endless line through it.
        seg.inflate(t);
        if (!seg.containsPoint(*p)) continue;
        long long dist;
        bool counts;
        // For vertical and horizontal segments the box test has already kept the point within the
        // tolerance, so the distance needs no further check.
        if (a.x == b.x) {
            dist = std::llabs((long long)a.x - p->x);
            counts = true;
        } else if (a.y == b.y) {
            dist = std::llabs((long long)a.y - p->y);
            counts = true;
        } else {
            long long x0 = a.x, y0 = a.y, x1 = b.x, y1 = b.y;
            // Distance to a line as cross product over length. For a segment from 0,0 to 30,40 and
            // the point 30,30 the length is 50 and the product 300, so the distance is 6. A length
            // of 0 would divide by zero and counts as distance 0.
            long long L = intHypot(y1 - y0, x0 - x1);
            dist = L ? std::llabs(((p->y - y1) * (x0 - x1) + (p->x - x1) * (y1 - y0)) / L) : 0;
            counts = dist <= t;
        }
        if (counts) {
            hit = true;
            best = std::min(best, dist);
        }
    }
    if (hit) {
        fillPickDistances(out, p, nullptr, nullptr, 0, 0);
        // Set after `fillPickDistances`, so the rank is the segment distance whatever that call
        // stores.
        out->rank = clampInt(best);
    }
    return hit ? 1 : 0;
}

int polyline::distanceToShape(point* p, point* offset, point* pivot, int angle, int mirrored) {
    if (!p || vertices_.empty()) return pickUnset;
    if (vertices_.size() == 1) return p->distanceTo(vertices_[0]);
    std::vector<point> pts = placed(offset, pivot, angle, mirrored);
    int best = pickUnset;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        int d = lineSeg{pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y}.distanceToPoint(*p);
        // Nothing can be nearer than 0, so the remaining segments need no look.
        if (d == 0) return 0;
        best = std::min(best, d);
    }
    return best;
}

int polyline::getHandles(point** points, int** kinds) {
    return handles(vertices_, std::vector<int>(vertices_.size(), 8), points, kinds);
}

// Grabs the first vertex that equals the point exactly; there is no tolerance. Without a match
// grabbedVertex stays -1, and `resizeTo` then moves nothing.
int polyline::beginResize(point* grab, int) {
    if (vertices_.empty()) return 0;
    grabbedVertex = -1;
    for (int i = 0; grab && i < vertexCount(); ++i)
        if (vertices_[std::size_t(i)].equals(*grab)) {
            grabbedVertex = i;
            break;
        }
    return 4;
}

int polyline::resizeTo(point* p, int) {
    if (p && grabbedVertex >= 0 && grabbedVertex < vertexCount()) vertices_[std::size_t(grabbedVertex)] = *p;
    return 1;
}

// Returns placed copies in vertex order and leaves the stored vertices alone, so one shape can be
// drawn at many places.
std::vector<point> polyline::placed(point* offset, point* pivot, int angle, int mirrored) const {
    std::vector<point> pts;
    pts.reserve(vertices_.size());
    for (const point& v : vertices_) pts.push_back(placePoint(v, offset, pivot, angle, mirrored));
    return pts;
}

// ArrowEnds 1 puts a head at the first vertex, 2 at the last and 3 at both. Each call passes the
// later point of the segment first, and the number after the length tells the device which end is
// meant.
void polyline::drawArrows(drawenv* dev, const displayInfo& d, std::vector<point>& pts) {
    const std::size_t n = pts.size();
    if (!dev || n < 2) return;
    switch (d.ArrowEnds) {
    case 1: dev->drawArrow(&pts[1], &pts[0], d.ArrowWidth, d.ArrowLength, 1, d.ArrowStyle, 1); break;
    case 2: dev->drawArrow(&pts[n - 1], &pts[n - 2], d.ArrowWidth, d.ArrowLength, 2, d.ArrowStyle, 1); break;
    case 3:
        // With three or more points the first and last segments differ and need a call each; a
        // single segment gets both heads from one call with end code 3.
        if (n > 2) {
            dev->drawArrow(&pts[n - 1], &pts[n - 2], d.ArrowWidth, d.ArrowLength, 2, d.ArrowStyle, 1);
            dev->drawArrow(&pts[1], &pts[0], d.ArrowWidth, d.ArrowLength, 1, d.ArrowStyle, 1);
        } else {
            dev->drawArrow(&pts[1], &pts[0], d.ArrowWidth, d.ArrowLength, 3, d.ArrowStyle, 1);
        }
        break;
    default: break;
    }
}

// Returns 1 when the clip box excludes the shape, and 0 after drawing or when there is nothing to
// draw.
int polyline::drawWith(drawenv* dev, const displayInfo* d, point* offset, point* pivot, int angle, int mirrored,
                       int copyMode, int keepColour, int fill, box* clip) {
    if (!d || !dev) return 0;
    if (clipSkips(this, offset, clip)) return 1;
    if (vertices_.size() < 2) return 0;
    int rop = copyMode ? dev->setRasterOp(ROP_COPY) : 0;
    std::vector<point> pts = placed(offset, pivot, angle, mirrored);
    {
        // The block closes the pen scope before the raster operation is put back, so the settings
        // are undone in reverse order.
        penScope scope(dev, *d, keepColour);
        // Filling needs the caller's flag, the property and at least three points; otherwise the
        // outline is drawn. The null colour selects the device's fill colour, which the scope has
        // just set.
        if (fill && d->Fill && pts.size() > 2) dev->fillPolygon(pts.data(), int(pts.size()), nullptr);
        else dev->drawPolyline(pts.data(), int(pts.size()));
        drawArrows(dev, *d, pts);
    }
    if (copyMode) dev->setRasterOp(rop);
    return 0;
}

int polyline::drawRubberBand(drawenv* dev, point* offset) {
    if (vertices_.size() < 2 || !dev) return 0;
    rubberBandScope scope(dev);
    std::vector<point> pts = placed(offset, nullptr, 0, 0);
    dev->drawPolyline(pts.data(), int(pts.size()));
    return 1;
}

// An unfilled polyline is left to the base class. A filled one is painted over in the background
// colour with pen and fill alike, arrows included, and then all four device settings are restored.
int polyline::eraseAt(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) {
    if (!display.fill() || !dev) return gprim::eraseAt(dev, offset, pivot, angle, mirrored);
    displayInfo d = display.effective();
    int rop = dev->setRasterOp(ROP_COPY);
    int width = dev->setLineWidth(d.LineWidth);
    COLORREF bg = dev->backgroundColor();
    COLORREF pen = dev->setPenColor(bg);
    COLORREF fillc = dev->setFillColor(bg);
    if (vertices_.size() >= 2) {
        std::vector<point> pts = placed(offset, pivot, angle, mirrored);
        dev->fillPolygon(pts.data(), int(pts.size()), nullptr);
        drawArrows(dev, d, pts);
    }
    dev->setLineWidth(width);
    dev->setPenColor(pen);
    dev->setFillColor(fillc);
    dev->setRasterOp(rop);
    return 0;
}

int polyline::invalidate(drawenv* dev, point* offset) {
    if (!dev || vertices_.empty()) return 0;
    box b;
    boundsBox(&b);
    if (offset) {
        b.x1 += offset->x;
        b.x2 += offset->x;
        b.y1 += offset->y;
        b.y2 += offset->y;
    }
    // The stroke and the arrow heads reach beyond the vertices, so the box grows by the line width
    // plus 1, and by a[2] as well unless a[0] is 4. Line width 3 with an a[2] of 10 gives 14.
    int grow = display.lineWidth() + 1;
    int a[4];
    display.arrowHead(a);
    if (a[0] != 4) grow += a[2];
    b.inflate(grow);
    dev->invalidate(&b, 0);
    return 0;
}

// The lines "v 0 10 20", "30 40" and ";" give the vertices 10,20 and 30,40. The number after the v
// is checked but not used, and a fifth field holds display properties. Vertices are appended, so
// the polyline should be empty at the start. The result is 1 when a further line was read and 0 at
// the end of the file.
int polyline::parseRecord(zfile* f, char* line, int len, int* err) {
    std::vector<std::string> fl = primrecord::fields(line);
    int v[3];
    if (primrecord::numbers(fl, 1, 3, v) < 3) {
        if (err) *err = msgInvalidLineData;
        return primrecord::readNext(f, line, len);
    }
    if (fl.size() > 4) display.parseText(fl[4].c_str());
    vertices_.push_back(point{v[1], v[2]});
    bool first = true;
    for (;;) {
        // The file may not end inside the list; the vertices read so far are kept.
        if (!primrecord::readNext(f, line, len)) {
            if (err) *err = msgInvalidLineData;
            return 0;
        }
        if (line[0] == ';') {
            // A list that ends at once holds just the vertex of the first line, which is reported
            // as invalid, though reading goes on normally.
            if (first && err) *err = msgInvalidLineData;
            break;
        }
        first = false;
        std::vector<std::string> vl = primrecord::fields(line);
        int xy[2];
        // After a bad vertex line the rest of the list is skipped, so that its coordinates are not
        // taken for records and the caller continues at the next one.
        if (primrecord::numbers(vl, 0, 2, xy) < 2) {
            if (err) *err = msgInvalidLineData;
            // Skip up to and including the list's end.
            while (primrecord::readNext(f, line, len))
                if (line[0] == ';') break;
            return primrecord::readNext(f, line, len);
        }
        vertices_.push_back(point{xy[0], xy[1]});
    }
    return primrecord::readNext(f, line, len);
}

// Writes the form `parseRecord` reads, with the first vertex on the record line and the closing
// semicolon on its own. The first non-zero result of a write ends the work and is returned; an
// empty polyline writes nothing.
int polyline::writeRecord(zfile* f) {
    if (!f || vertices_.empty()) return 0;
    if (int e = f->printf("v 0 %d %d", vertices_[0].x, vertices_[0].y)) return e;
    if (int e = display.writeText(f)) return e;
    if (int e = f->printf("\n")) return e;
    for (std::size_t i = 1; i < vertices_.size(); ++i)
        if (int e = f->printf("%d %d\n", vertices_[i].x, vertices_[i].y)) return e;
    return f->printf(";\n");
}

// --- arc --------------------------------------------------------------------------------------

gprim* arc::clone() const {
    auto* a = new arc(LAYER_SYMBOLS);
    a->assign(*this);
    a->start = start;
    a->mid = mid;
    a->end = end;
    return a;
}

// True when the three points fix no circle: mid coincides with an end, or all lie on one line. The
// last test compares the cross products of start and mid with the chord: for 0,0 to 10,10 a mid of
// 5,5 gives 0 on both sides, while 5,0 gives 0 and 50. Equal start and end also count as
// degenerate.
bool arc::degenerate() const {
    if (mid.equals(start) || mid.equals(end)) return true;
    long long dx = (long long)end.x - start.x, dy = (long long)end.y - start.y;
    return (long long)start.x * dy - (long long)start.y * dx == (long long)mid.x * dy - (long long)mid.y * dx;
}

// Tests a point against the counter-clockwise run from start to end. A degenerate arc is tested as
// the straight line between its ends. Otherwise the point must lie within t of the circle and then
// between the two ends in turning order.
int arc::isOnArc(const point& p, int t, pickRecord* out) {
    pickRecord local;
    if (!out) out = &local;
    clearPick(out);
    if (degenerate()) {
        polyline line;
        line.appendVertex(start);
        line.appendVertex(end);
        point q = p;
        return line.hitTest(&q, t, out);
    }
    int cx, cy, r;
    circleThrough3Points(&start, &mid, &end, &cx, &cy, &r);
    if (r <= 0) return 0;
    // The enclosing square grown by t rejects far points cheaply, before the distance is computed.
    long long lx = (long long)cx - r - t, hx = (long long)cx + r + t;
    long long ly = (long long)cy - r - t, hy = (long long)cy + r + t;
    if (p.x < lx || p.x > hx || p.y < ly || p.y > hy) return 0;
    long long dr = std::llabs((long long)intHypot((long long)p.x - cx, (long long)p.y - cy) - r);
    if (dr > t) return 0;
    // Gives a number that grows counter-clockwise on screen, 1000 per quadrant, from the height
    // above or below the centre; comparing needs no true angle. With centre 0,0 and radius 100,
    // the point 100,0 gives 0, 0,-100 gives 999, -100,0 gives 1999 and 0,100 gives 2999. The caps
    // keep each boundary point in the quadrant it ends.
    auto theta = [&](const point& q) -> long long {
        long long v;
        if (q.x >= cx && q.y <= cy) {
            v = ((long long)cy - q.y) * 1000 / r;
            return std::min(v, 999LL);
        }
        if (q.x <= cx && q.y <= cy) {
            v = ((long long)q.y - cy) * 1000 / r + 2000;
            return std::min(v, 1999LL);
        }
        if (q.x <= cx && q.y >= cy) {
            v = ((long long)q.y - cy) * 1000 / r + 2000;
            return std::min(v, 2999LL);
        }
        return ((long long)cy - q.y) * 1000 / r + 4000;
    };
    long long a = theta(start), b = theta(end), c = theta(p);
    bool hit;
    // When the start value is the larger one, the arc passes through zero: from 3500 to 500 it
    // contains 3800 and 200 but not 1000.
    if (a < b) hit = a <= c && c <= b;
    else if (a > b) hit = c >= a || c <= b;
    else if (c == a) hit = true;
    else
        hit = (start.x < end.x && start.y < cy) || (start.x > end.x && start.y > cy) ||
              (start.y < end.y && (long long)start.x == (long long)cx + r) ||
              (start.y > end.y && (long long)start.x == (long long)cx - r);
    if (!hit) return 0;
    out->rank = clampInt(dr);
    return 1;
}

int arc::translate(point* d) {
    if (!d) return 0;
    for (point* q : {&start, &mid, &end}) {
        q->x += d->x;
        q->y += d->y;
    }
    return 0;
}

int arc::moveTo(point* p) {
    if (!p) return 0;
    point d{p->x - start.x, p->y - start.y};
    return translate(&d);
}

int arc::rotate90(point* pivot, int) {
    for (point* q : {&start, &mid, &end}) turn(*q, pivot);
    return 0;
}

// Mirroring reverses the turning direction, so for orientations 0 and 1800 the ends trade places
// and the arc still runs counter-clockwise. With the pivot at x 50, an arc from 70,50 over 50,30
// to 30,50 maps onto itself, again starting at 70,50.
int arc::mirror(point* pivot, int* minX) {
    const int limit = minX ? *minX : 0;
    long long axis = pivot ? pivot->x : 0;
    // After one mirroring the original start is stored in `end`, so a pivot on the stored start is
    // replaced by that point.
    if (orientation == 1800 && pivot && pivot->equals(start)) axis = end.x;
    point A = start, B = end;
    if (orientation == 1800) std::swap(A, B);
    int nm = clampInt(2 * axis - mid.x), nb = clampInt(2 * axis - B.x), na = clampInt(2 * axis - A.x);
    // All three points are checked before any is stored, so a refused mirroring leaves the arc as
    // it was.
    if (std::min({nm, nb, na}) < limit) return 1;
    orientation = (orientation + 1800) % 3600;
    if (orientation != 1800) {
        start = point{na, A.y};
        end = point{nb, B.y};
    } else {
        start = point{nb, B.y};
        end = point{na, A.y};
    }
    mid = point{nm, mid.y};
    return 0;
}

// Begins with the box of the two ends and widens it to each outermost point of the circle that
// lies on the arc. For 70,50 over 50,30 to 30,50 the circle has centre 50,50 and radius 20; the
// top at y 30 is on the arc and the bottom is not, so the bounds are 30,30 to 70,50.
int arc::getBounds(int* x1, int* y1, int* x2, int* y2) {
    box b{start.x, start.y, end.x, end.y};
    b.normalize();
    if (!degenerate()) {
        int cx, cy, r;
        circleThrough3Points(&start, &mid, &end, &cx, &cy, &r);
        const point left{clampInt((long long)cx - r), cy}, top{cx, clampInt((long long)cy - r)};
        const point right{clampInt((long long)cx + r), cy}, bottom{cx, clampInt((long long)cy + r)};
        if (isOnArc(left, 0, nullptr)) b.x1 = left.x;
        if (isOnArc(top, 0, nullptr)) b.y1 = top.y;
        if (isOnArc(right, 0, nullptr)) b.x2 = right.x;
        if (isOnArc(bottom, 0, nullptr)) b.y2 = bottom.y;
    }
    // A box without width or height is opened by 5 on each side, so a straight arc still has an
    // area.
    if (b.x1 == b.x2) {
        b.x1 -= 5;
        b.x2 += 5;
    }
    if (b.y1 == b.y2) {
        b.y1 -= 5;
        b.y2 += 5;
    }
    if (x1) *x1 = b.x1;
    if (y1) *y1 = b.y1;
    if (x2) *x2 = b.x2;
    if (y2) *y2 = b.y2;
    return 0;
}

// The box of the full circle, which can be larger than the extent `getBounds` finds for the drawn
// part.
box* arc::boundsBox(box* out) {
    if (!out) return out;
    int cx, cy, r;
    circleThrough3Points(&start, &mid, &end, &cx, &cy, &r);
    *out = box{clampInt((long long)cx - r), clampInt((long long)cy - r), clampInt((long long)cx + r),
               clampInt((long long)cy + r)};
    out->normalize();
    return out;
}

int arc::insideBox(box* r) {
    if (!r || !r->containsPoint(start) || !r->containsPoint(end) || !r->containsPoint(mid)) return 0;
    box whole;
    boundsBox(&whole);
    // When the full circle fits, every part of it does, and the exact extent need not be worked
    // out.
    if (r->containsPoint(point{whole.x1, whole.y1}) && r->containsPoint(point{whole.x2, whole.y2})) return 1;
    // Decided before `getBounds`, whose padding of flat boxes could push a straight arc out of a
    // rectangle that holds its points.
    if (degenerate()) return 1;
    box extent;
    getBounds(&extent.x1, &extent.y1, &extent.x2, &extent.y2);
    return r->containsPoint(point{extent.x1, extent.y1}) && r->containsPoint(point{extent.x2, extent.y2});
}

int arc::hitTest(point* p, int t, pickRecord* out) {
    pickRecord local;
    if (!out) out = &local;
    if (!p) return 0;
    if (isOnArc(*p, t, out)) {
        // The distance from `isOnArc` is saved across `fillPickDistances` and put back as the
        // rank.
        int keep = out->rank;
        fillPickDistances(out, p, nullptr, nullptr, 0, 0);
        out->rank = keep;
        return 1;
    }
    // The defining points count as hits even when integer rounding puts them off the computed
    // circle.
    if (p->equals(start) || p->equals(end) || p->equals(mid)) {
        clearPick(out);
        out->rank = 0;
        return 1;
    }
    return 0;
}

int arc::distanceToShape(point* p, point* offset, point* pivot, int angle, int mirrored) {
    if (!p) return pickUnset;
    point s = placePoint(start, offset, pivot, angle, mirrored);
    point m = placePoint(mid, offset, pivot, angle, mirrored);
    point e = placePoint(end, offset, pivot, angle, mirrored);
    int cx, cy, r;
    circleThrough3Points(&s, &m, &e, &cx, &cy, &r);
    // Measures to the circle through the three placed points; a point 3 from the centre of a
    // radius 5 circle is 2 away.
    return absInt((long long)intHypot((long long)p->x - cx, (long long)p->y - cy) - r);
}

// The middle point is the only handle, and `beginResize` accepts only an exact grab of it.
int arc::getHandles(point** points, int** kinds) { return handles({mid}, {8}, points, kinds); }

int arc::beginResize(point* grab, int) { return grab && grab->equals(mid) ? 1 : 0; }

int arc::resizeTo(point* p, int t) {
    if (!p) return 1;
    mid = *p;
    // Dragging mid across the chord puts it on the other side of the circle; swapping the ends
    // makes the counter-clockwise run pass through it again.
    if (!isOnArc(mid, t, nullptr)) std::swap(start, end);
    return 1;
}

int arc::drawWith(drawenv* dev, const displayInfo* d, point* offset, point* pivot, int angle, int mirrored,
                  int copyMode, int keepColour, int, box* clip) {
    if (!d || !dev) return 0;
    if (clipSkips(this, offset, clip)) return 1;
    if (copyMode) dev->setRasterOp(ROP_COPY);
    point s = placePoint(start, offset, pivot, angle, mirrored);
    point m = placePoint(mid, offset, pivot, angle, mirrored);
    point e = placePoint(end, offset, pivot, angle, mirrored);
    penScope scope(dev, *d, keepColour);
    // Mirrored placing turns the direction round, so the ends are passed in exchanged order to
    // keep the arc counter-clockwise for the device.
    if (mirrored) dev->drawArc(&e, &m, &s);
    else dev->drawArc(&s, &m, &e);
    return 0;
}

int arc::drawRubberBand(drawenv* dev, point* offset) {
    if (!dev) return 0;
    rubberBandScope scope(dev, true);
    point s = placePoint(start, offset, nullptr, 0, 0);
    point m = placePoint(mid, offset, nullptr, 0, 0);
    point e = placePoint(end, offset, nullptr, 0, 0);
    dev->drawArc(&s, &m, &e);
    return 1;
}

int arc::rotateFits(point* pivot, point* anchor, point* min) {
    point centre = orientation == 900 ? end : start;
    return transformFits(pivot, anchor ? anchor : &centre, min, 900, 0);
}

int arc::mirrorFits(point* pivot, point* anchor, point* min) {
    point centre = orientation == 1800 ? end : start;
    return transformFits(pivot, anchor ? anchor : &centre, min, 0, 1);
}

// After the a come seven numbers: one that is not used, then start, mid and end as x and y, with
// optional display properties as the ninth field. With fewer numbers the arc keeps its old points,
// the error is set, and the next line is still read.
int arc::parseRecord(zfile* f, char* line, int len, int* err) {
    std::vector<std::string> fl = primrecord::fields(line);
    int v[7];
    if (primrecord::numbers(fl, 1, 7, v) < 7) {
        if (err) *err = msgInvalidArcData;
        return primrecord::readNext(f, line, len);
    }
    start = point{v[1], v[2]};
    mid = point{v[3], v[4]};
    end = point{v[5], v[6]};
    if (fl.size() > 8) display.parseText(fl[8].c_str());
    // The arc runs counter-clockwise from start to end through mid.
    if (!isOnArc(mid, 2, nullptr)) std::swap(start, end);
    return primrecord::readNext(f, line, len);
}

int arc::writeRecord(zfile* f) {
    if (!f) return 0;
    if (int e = f->printf("a 0 %d %d %d %d %d %d ", start.x, start.y, mid.x, mid.y, end.x, end.y)) return e;
    if (int e = display.writeText(f)) return e;
    return f->printf("\n");
}

// --- circle -----------------------------------------------------------------------------------

gprim* circle::clone() const {
    auto* c = new circle(LAYER_SYMBOLS);
    c->assign(*this);
    c->centre = centre;
    c->radius = radius;
    return c;
}

int circle::translate(point* d) {
    if (d) {
        centre.x += d->x;
        centre.y += d->y;
    }
    return 0;
}

// The centre is the reference point and lands on p itself.
int circle::moveTo(point* p) {
    if (p) centre = *p;
    return 0;
}

int circle::rotate90(point* pivot, int) {
    turn(centre, pivot);
    return 0;
}

// The left edge decides, not the centre: centre x 30 and radius 10 mirrored at 18 give a centre at
// 6 and an edge at -4, which is refused with 1 under the default limit 0.
int circle::mirror(point* pivot, int* minX) {
    int nx = clampInt(2LL * (pivot ? pivot->x : 0) - centre.x);
    if ((long long)nx - radius < (minX ? *minX : 0)) return 1;
    centre.x = nx;
    return 0;
}

int circle::getBounds(int* x1, int* y1, int* x2, int* y2) {
    if (x1) *x1 = clampInt((long long)centre.x - radius);
    if (y1) *y1 = clampInt((long long)centre.y - radius);
    if (x2) *x2 = clampInt((long long)centre.x + radius);
    if (y2) *y2 = clampInt((long long)centre.y + radius);
    return 0;
}

box* circle::boundsBox(box* out) {
    if (out) {
        getBounds(&out->x1, &out->y1, &out->x2, &out->y2);
        out->normalize();
    }
    return out;
}

int circle::insideBox(box* r) {
    if (!r) return 0;
    box b;
    boundsBox(&b);
    // Two opposite corners inside the rectangle are enough to have the whole box inside.
    return r->containsPoint(point{b.x1, b.y1}) && r->containsPoint(point{b.x2, b.y2});
}

int circle::hitTest(point* p, int t, pickRecord* out) {
    pickRecord local;
    if (!out) out = &local;
    clearPick(out);
    if (!p) return 0;
    long long dx = std::llabs((long long)p->x - centre.x), dy = std::llabs((long long)p->y - centre.y);
    if (dx > radius || dy > radius) return 0;
    if (display.fill()) {
        out->rank = 0;
        return 1;
    }
    long long dr = std::llabs((long long)intHypot(dx, dy) - radius);
    // The outline is hit only when the distance is strictly below t: with radius 10 and t 2, a
    // point 9 from the centre hits with rank 1, one 8 from it misses.
    if (dr >= t) return 0;
    fillPickDistances(out, p, nullptr, nullptr, 0, 0);
    out->rank = clampInt(dr);
    return 1;
}

int circle::distanceToShape(point* p, point* offset, point* pivot, int angle, int mirrored) {
    if (!p) return pickUnset;
    point c = placePoint(centre, offset, pivot, angle, mirrored);
    return absInt((long long)intHypot((long long)c.x - p->x, (long long)c.y - p->y) - radius);
}

int circle::getHandles(point** points, int** kinds) {
    const int x = centre.x, y = centre.y, r = radius;
    // Top, bottom, left and right, in that order, each with its own kind.
    return handles({{x, y - r}, {x, y + r}, {x - r, y}, {x + r, y}}, {0, 1, 3, 2}, points, kinds);
}

// The centre stays and the radius becomes the distance to p. Each limit only shrinks it: centre
// 30,20 dragged to 70,20 gives 40, then 30 for the x axis and 20 for the y axis.
int circle::resizeTo(point* p, int) {
    if (!p) return 1;
    radius = intHypot((long long)centre.x - p->x, (long long)centre.y - p->y);
    // A circle never reaches negative coordinates by resizing.
    if ((long long)centre.x - radius < 0) radius = centre.x;
    if ((long long)centre.y - radius < 0) radius = centre.y;
    return 1;
}

int circle::drawWith(drawenv* dev, const displayInfo* d, point* offset, point* pivot, int angle, int mirrored,
                     int copyMode, int keepColour, int fill, box* clip) {
    if (!d || !dev) return 0;
    if (clipSkips(this, offset, clip)) return 1;
    point c = placePoint(centre, offset, pivot, angle, mirrored);
    if (copyMode) dev->setRasterOp(ROP_COPY);
    penScope scope(dev, *d, keepColour);
    // Both the caller's flag and the property must ask for filling; otherwise only the outline is
    // drawn.
    if (fill && d->Fill) dev->fillCircle(&c, radius, nullptr);
    else dev->drawCircle(&c, radius);
    return 0;
}

int circle::drawRubberBand(drawenv* dev, point* offset) {
    if (!dev) return 0;
    rubberBandScope scope(dev);
    point c = placePoint(centre, offset, nullptr, 0, 0);
    dev->drawCircle(&c, radius);
    return 1;
}

int circle::eraseAt(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) {
    if (!display.fill() || !dev) return gprim::eraseAt(dev, offset, pivot, angle, mirrored);
    point c = placePoint(centre, offset, pivot, angle, mirrored);
    dev->setRasterOp(ROP_COPY);
    // Uses the line width of the shape, so the erased area also covers the outline drawn around
    // the fill.
    int width = dev->setLineWidth(display.lineWidth());
    dev->eraseFilledCircle(&c, radius);
    dev->setLineWidth(width);
    return 0;
}

// Erases with the properties the caller passes instead of the circle's own, for a circle that was
// drawn with others.
int circle::eraseWith(drawenv* dev, const displayInfo* d, point* offset, point* pivot, int angle, int mirrored) {
    if (!d || !d->Fill || !dev) return gprim::eraseAt(dev, offset, pivot, angle, mirrored);
    point c = placePoint(centre, offset, pivot, angle, mirrored);
    dev->setRasterOp(ROP_COPY);
    int width = dev->setLineWidth(d->LineWidth);
    COLORREF bg = dev->backgroundColor();
    dev->setPenColor(bg);
    // The fill takes the background colour as an argument; the outline after it takes it from the
    // pen colour set above.
    dev->fillCircle(&c, radius, &bg);
    dev->drawCircle(&c, radius);
    dev->setLineWidth(width);
    return 0;
}

// After the c come an unused number, the centre and the radius, with display properties as the
// optional sixth field. A short or non-numeric record sets the error, leaves the circle unchanged
// and moves to the next line.
int circle::parseRecord(zfile* f, char* line, int len, int* err) {
    std::vector<std::string> fl = primrecord::fields(line);
    int v[4];
    if (primrecord::numbers(fl, 1, 4, v) < 4) {
        if (err) *err = msgInvalidCircleData;
        return primrecord::readNext(f, line, len);
    }
    centre = point{v[1], v[2]};
    radius = v[3];
    if (fl.size() > 5) display.parseText(fl[5].c_str());
    return primrecord::readNext(f, line, len);
}

int circle::writeRecord(zfile* f) {
    if (!f) return 0;
    if (int e = f->printf("c 0 %d %d %d", centre.x, centre.y, radius)) return e;
    if (int e = display.writeText(f)) return e;
    return f->printf("\n");
}
