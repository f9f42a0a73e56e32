#include "editor/foundation/geometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "runtime/textutil.h"

namespace {

// Differences of two 32-bit coordinates need 33 bits and the intersection point multiplies
// three of them, so those products are formed in 128 bits.
using wide = __int128;

std::int32_t clamp32(std::int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

int clampDistance(std::int64_t v) { return v > INT_MAX ? INT_MAX : static_cast<int>(v); }

std::int64_t absDiff(std::int64_t a, std::int64_t b) { return a > b ? a - b : b - a; }

bool between(std::int64_t v, std::int64_t a, std::int64_t b) { return a < b ? (a <= v && v <= b) : (b <= v && v <= a); }

bool strictlyBetween(std::int64_t v, std::int64_t a, std::int64_t b) {
    return a < b ? (a < v && v < b) : (b < v && v < a);
}

wide cross(wide ux, wide uy, wide vx, wide vy) { return ux * vy - uy * vx; }

int signOf(wide v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

std::int64_t distanceBetween(const point& a, const point& b) {
    std::int64_t dx = absDiff(a.x, b.x);
    std::int64_t dy = absDiff(a.y, b.y);
    if (dy == 0) return dx;
    if (dx == 0) return dy;
    return intHypotWide(dx, dy);
}

}  // namespace

// ---- point ----

int point::distanceTo(const point& q) const { return clampDistance(distanceBetween(*this, q)); }

// ---- box ----

void box::normalize() {
    if (x1 > x2) {
        std::int32_t t = x1;
        x1 = x2;
        x2 = t;
    }
    if (y1 > y2) {
        std::int32_t t = y1;
        y1 = y2;
        y2 = t;
    }
}

int box::containsPoint(const point& p) const {
    return xmin() <= p.x && p.x <= xmax() && ymin() <= p.y && p.y <= ymax() ? 1 : 0;
}

int box::onOutline(const point& p) const {
    bool onSide = (p.x == xmin() || p.x == xmax()) && ymin() <= p.y && p.y <= ymax();
    bool onTopOrBottom = (p.y == ymin() || p.y == ymax()) && xmin() <= p.x && p.x <= xmax();
    return onSide || onTopOrBottom ? 1 : 0;
}

int box::strictlyInside(const box& o) const {
    return xmin() > o.xmin() && xmax() < o.xmax() && ymin() > o.ymin() && ymax() < o.ymax() ? 1 : 0;
}

int box::intersect(const box& o, box* out) const {
    if (!(xmin() <= o.xmax() && o.xmin() <= xmax() && ymin() <= o.ymax() && o.ymin() <= ymax())) return 0;
    if (out) {
        box common;
        common.x1 = xmin() > o.xmin() ? xmin() : o.xmin();
        common.y1 = ymin() > o.ymin() ? ymin() : o.ymin();
        common.x2 = xmax() < o.xmax() ? xmax() : o.xmax();
        common.y2 = ymax() < o.ymax() ? ymax() : o.ymax();
        *out = common;
    }
    return 1;
}

void box::unite(const box& o) {
    if (x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0) {
        *this = o;
        normalize();
        return;
    }
    normalize();
    if (o.xmin() < x1) x1 = o.xmin();
    if (o.ymin() < y1) y1 = o.ymin();
    if (o.xmax() > x2) x2 = o.xmax();
    if (o.ymax() > y2) y2 = o.ymax();
}

int box::inflate(int n) {
    normalize();
    x1 = clamp32(static_cast<std::int64_t>(x1) - n);
    y1 = clamp32(static_cast<std::int64_t>(y1) - n);
    x2 = clamp32(static_cast<std::int64_t>(x2) + n);
    y2 = clamp32(static_cast<std::int64_t>(y2) + n);
    return n;
}

int box::distanceToPoint(const point& p) const {
    std::int64_t dxMin = std::min(absDiff(p.x, x1), absDiff(p.x, x2));
    std::int64_t dyMin = std::min(absDiff(p.y, y1), absDiff(p.y, y2));
    bool xInside = xmin() <= p.x && p.x <= xmax();
    bool yInside = ymin() <= p.y && p.y <= ymax();
    if (!yInside && !xInside) return clampDistance(intHypotWide(dxMin, dyMin));
    if (!yInside) return clampDistance(dyMin);
    if (!xInside) return clampDistance(dxMin);
    return clampDistance(std::min(dxMin, dyMin));
}

void box::nearestOutlinePoint(const point& p, point& out) const {
    std::int64_t dx1 = absDiff(p.x, x1), dx2 = absDiff(p.x, x2);
    std::int64_t dy1 = absDiff(p.y, y1), dy2 = absDiff(p.y, y2);
    std::int32_t nearX = dx1 <= dx2 ? x1 : x2;
    std::int32_t nearY = dy1 <= dy2 ? y1 : y2;
    std::int64_t dxMin = std::min(dx1, dx2);
    std::int64_t dyMin = std::min(dy1, dy2);
    bool xInside = xmin() <= p.x && p.x <= xmax();
    bool yInside = ymin() <= p.y && p.y <= ymax();
    if (yInside) {
        if (xInside && dyMin < dxMin) {
            out = {p.x, nearY};
        } else {
            out = {nearX, p.y};
        }
    } else if (xInside) {
        out = {p.x, nearY};
    } else {
        out = {nearX, nearY};
    }
}

int box::distanceFromCenter(const point& p) const {
    point c;
    c.x = clamp32(xmin() + (static_cast<std::int64_t>(xmax()) - xmin()) / 2);
    c.y = clamp32(ymin() + (static_cast<std::int64_t>(ymax()) - ymin()) / 2);
    return c.distanceTo(p);
}

// ---- lineSeg ----

int lineSeg::containsPoint(const point& p) const {
    if (y1 == y2) return p.y == y1 && between(p.x, x1, x2) ? 1 : 0;
    if (x1 == x2) return p.x == x1 && between(p.y, y1, y2) ? 1 : 0;
    if ((p.x < x1 && p.x < x2) || (p.x > x1 && p.x > x2)) return 0;
    if ((p.y < y1 && p.y < y2) || (p.y > y1 && p.y > y2)) return 0;
    wide lhs = (static_cast<wide>(p.y) - y1) * (static_cast<wide>(x2) - x1);
    wide rhs = (static_cast<wide>(p.x) - x1) * (static_cast<wide>(y2) - y1);
    return lhs == rhs ? 1 : 0;
}

double lineSeg::slope() const {
    if (x1 == x2) return 2147483647.0;
    return (static_cast<double>(y2) - y1) / (static_cast<double>(x2) - x1);
}

int lineSeg::intersect(const lineSeg& o, point* out) const {
    point scratch;
    point& result = out ? *out : scratch;
    if (x1 == x2 && y1 == y2) {
        point a{x1, y1};
        if (!o.containsPoint(a)) return 0;
        result = a;
        return 1;
    }
    const wide ax1 = x1, ay1 = y1, ax2 = x2, ay2 = y2;
    const wide bx1 = o.x1, by1 = o.y1, bx2 = o.x2, by2 = o.y2;
    // On which side of line A the ends of B lie, and of line B the ends of A.
    const int oB1 = signOf(cross(ax1 - bx1, ay1 - by1, ax2 - bx1, ay2 - by1));
    const int oB2 = signOf(cross(ax1 - bx2, ay1 - by2, ax2 - bx2, ay2 - by2));
    const int oA1 = signOf(cross(ax1 - bx1, ay1 - by1, ax1 - bx2, ay1 - by2));
    const int oA2 = signOf(cross(ax2 - bx1, ay2 - by1, ax2 - bx2, ay2 - by2));
    if ((oB1 != 0 && oB1 == oB2) || (oA1 != 0 && oA1 == oA2)) return 0;

    if (oB1 != 0 && oB2 != 0 && oA1 != 0 && oA2 != 0) {
        const wide aA = ay2 - ay1, bA = ax1 - ax2, cA = -(aA * ax2 + bA * ay2);
        const wide aB = by2 - by1, bB = bx1 - bx2, cB = -(aB * bx2 + bB * by2);
        const wide det = bB * aA - aB * bA;
        if (det == 0) return 0;  // parallel lines; ends on opposite sides rule this out already
        // Integer division: the meeting point is truncated toward zero.
        result = {static_cast<std::int32_t>((cB * bA - bB * cA) / det),
                  static_cast<std::int32_t>((aB * cA - cB * aA) / det)};
        return 1;
    }

    // One end lies on the other segment's line. For collinear overlapping segments this answers
    // with B's first end when it lies on A and 0 when it does not, even though the segments
    // share a stretch: the wire hit tests and junction searches were built on that answer, so
    // it is kept as it is.
    if (oB1 == 0 || oB2 == 0) {
        point candidate = oB1 == 0 ? point{o.x1, o.y1} : point{o.x2, o.y2};
        if (!containsPoint(candidate)) return 0;
        result = candidate;
        return 1;
    }
    point candidate = oA1 != 0 ? point{x2, y2} : point{x1, y1};
    if (!o.containsPoint(candidate)) return 0;
    result = candidate;
    return 1;
}

std::int64_t lineSeg::nearest(const point& p, point& out) const {
    const point e1{x1, y1};
    const point e2{x2, y2};
    if (x1 == x2 && y1 == y2) {
        out = e1;
        return distanceBetween(p, e1);
    }
    if (x1 == x2 || y1 == y2) {
        const bool vertical = x1 == x2;
        const std::int64_t along = vertical ? p.y : p.x;
        const std::int64_t a1 = vertical ? y1 : x1;
        const std::int64_t a2 = vertical ? y2 : x2;
        if (between(along, a1, a2)) {
            out = vertical ? point{x1, p.y} : point{p.x, y1};
            return vertical ? absDiff(p.x, x1) : absDiff(p.y, y1);
        }
        // The nearer end along the segment; a tie goes to the second end.
        const point& end = absDiff(along, a1) < absDiff(along, a2) ? e1 : e2;
        out = end;
        return intHypotWide(static_cast<std::int64_t>(p.x) - end.x, static_cast<std::int64_t>(p.y) - end.y);
    }

    const std::int64_t aA = static_cast<std::int64_t>(y2) - y1;
    const std::int64_t bA = static_cast<std::int64_t>(x1) - x2;
    const wide cA = -(static_cast<wide>(aA) * x2 + static_cast<wide>(bA) * y2);
    const double m = static_cast<double>(aA) / static_cast<double>(-bA);
    const double b = -static_cast<double>(cA) / static_cast<double>(bA);
    const double k = p.x / m + p.y;
    const double fx = std::trunc(m * (k - b) / (m * m + 1.0));
    const double fy = std::trunc((m * m * k + b) / (m * m + 1.0));
    if (strictlyBetween(static_cast<std::int64_t>(fx), x1, x2) &&
        strictlyBetween(static_cast<std::int64_t>(fy), y1, y2)) {
        out = {static_cast<std::int32_t>(fx), static_cast<std::int32_t>(fy)};
        wide num = static_cast<wide>(aA) * p.x + static_cast<wide>(bA) * p.y + cA;
        if (num < 0) num = -num;
        return static_cast<std::int64_t>(num / intHypotWide(aA, bA));
    }
    const std::int64_t d1 = distanceBetween(p, e1);
    const std::int64_t d2 = distanceBetween(p, e2);
    out = d1 < d2 ? e1 : e2;
    return d1 < d2 ? d1 : d2;
}

int lineSeg::distanceToPoint(const point& p) const {
    point unused;
    return clampDistance(nearest(p, unused));
}

void lineSeg::nearestPoint(const point& p, point& out) const { nearest(p, out); }

// ---- polygon ----

polygon::polygon(const point* points, int n) {
    if (points && n > 0) {
        vertices_ = new point[n];
        for (int i = 0; i < n; ++i) vertices_[i] = points[i];
        count_ = n;
    }
}

polygon::~polygon() { delete[] vertices_; }

void polygon::boundingBox(box& out) const {
    if (count_ < 1) {
        out = box{};
        return;
    }
    const point& v0 = vertices_[0];
    out = {v0.x, v0.y, v0.x, v0.y};
    for (int i = 1; i < count_; ++i) {
        const point& v = vertices_[i];
        if (v.x < out.x1) out.x1 = v.x;
        if (v.y < out.y1) out.y1 = v.y;
        if (v.x > out.x2) out.x2 = v.x;
        if (v.y > out.y2) out.y2 = v.y;
    }
}

int polygon::containsPoint(const point& p) const {
    if (count_ < 1) return 0;
    // A polygon of one vertex is that point alone.
    if (count_ == 1) return vertices_[0].equals(p);
    box bounds;
    boundingBox(bounds);
    if (!bounds.containsPoint(p)) return 0;

    // The outline belongs to the polygon, as corners and sides belong to a box.
    for (int i = 0; i < count_; ++i) {
        const point& a = vertices_[i];
        const point& b = vertices_[i + 1 < count_ ? i + 1 : 0];
        if (lineSeg{a.x, a.y, b.x, b.y}.containsPoint(p)) return 1;
    }

    // Even-odd count of the edges crossed by a ray to the right. An edge counts when one end lies
    // above the ray's line and the other on or below it, so a ray through a vertex counts once
    // where the outline passes through and not at all (or twice) where it only touches. The
    // crossing is placed exactly, never by a rounded meeting point, which could land on a vertex
    // that the ray misses and upset the count.
    int crossings = 0;
    for (int i = 0; i < count_; ++i) {
        const point& a = vertices_[i];
        const point& b = vertices_[i + 1 < count_ ? i + 1 : 0];
        if ((a.y > p.y) == (b.y > p.y)) continue;
        // Sign of the crossing's x minus p.x, times the sign of b.y - a.y.
        wide side = (static_cast<wide>(b.x) - a.x) * (static_cast<wide>(p.y) - a.y) -
                    (static_cast<wide>(p.x) - a.x) * (static_cast<wide>(b.y) - a.y);
        if (b.y > a.y ? side > 0 : side < 0) ++crossings;
    }
    return crossings % 2;
}

// ---- rotatePoint ----

int rotatePoint(point* p, const point& origin, int dx, int dy, int angle, int mirror) {
    if (!p) return 1;
    int r = angle % 3600;
    if (r < 0) r += 3600;
    if (r % 900 != 0) return 1;
    const std::int64_t rx = static_cast<std::int64_t>(p->x) - origin.x;
    const std::int64_t ry = static_cast<std::int64_t>(p->y) - origin.y;
    std::int64_t ux = rx, uy = ry;
    switch (r) {
    case 900:
        ux = ry;
        uy = -rx;
        break;
    case 1800:
        ux = -rx;
        uy = -ry;
        break;
    case 2700:
        ux = -ry;
        uy = rx;
        break;
    default: break;
    }
    if (mirror) ux = -ux;
    const std::int64_t nx = origin.x + ux + dx;
    const std::int64_t ny = origin.y + uy + dy;
    if (nx < INT16_MIN || nx > INT16_MAX || ny < INT16_MIN || ny > INT16_MAX) return 1;
    p->x = static_cast<std::int32_t>(nx);
    p->y = static_cast<std::int32_t>(ny);
    return 0;
}
