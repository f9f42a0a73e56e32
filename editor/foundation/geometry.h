// Integer plane geometry on the page grid: points, rectangles, straight segments and polygons,
// with containment, intersection and distance tests, and the quarter-turn transform used to
// place, turn and mirror items. Every Euclidean length is rounded to the nearest integer.
// Products are formed wide enough that no 32-bit coordinate can overflow them.
#pragma once

#include <cstdint>

struct point {
    std::int32_t x = 0;
    std::int32_t y = 0;

    int equals(const point& q) const { return x == q.x && y == q.y ? 1 : 0; }
    // |dx| when dy is 0, |dy| when dx is 0, otherwise the rounded length.
    int distanceTo(const point& q) const;
};

// Two corners in any order; every test orders them on the fly unless it says otherwise.
// Corners and sides belong to the box.
struct box {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;

    std::int32_t xmin() const { return x1 < x2 ? x1 : x2; }
    std::int32_t xmax() const { return x1 < x2 ? x2 : x1; }
    std::int32_t ymin() const { return y1 < y2 ? y1 : y2; }
    std::int32_t ymax() const { return y1 < y2 ? y2 : y1; }

    void normalize();
    int containsPoint(const point& p) const;
    int onOutline(const point& p) const;
    int strictlyInside(const box& other) const;
    // 1 when the boxes overlap or touch; `out` (when given) receives the common part.
    int intersect(const box& other, box* out = nullptr) const;
    // An all-zero box takes the other's corners; otherwise widens to include the other.
    void unite(const box& other);
    int inflate(int n);
    int distanceToPoint(const point& p) const;  // to the outline; inside, to the nearest side
    void nearestOutlinePoint(const point& p, point& out) const;
    int distanceFromCenter(const point& p) const;
};

// A straight segment; both ends belong to it.
struct lineSeg {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;

    int containsPoint(const point& p) const;
    double slope() const;  // 2147483647.0 for a vertical segment
    // 1 when the segments meet, with the meeting point in `out` (when given).
    int intersect(const lineSeg& other, point* out = nullptr) const;
    int distanceToPoint(const point& p) const;
    void nearestPoint(const point& p, point& out) const;

private:
    std::int64_t nearest(const point& p, point& out) const;
};

// A closed polygon: the last vertex joins the first.
class polygon {
public:
    polygon(const point* points, int n);
    ~polygon();
    polygon(const polygon&) = delete;
    polygon& operator=(const polygon&) = delete;

    int count() const { return count_; }
    const point* vertices() const { return vertices_; }
    void boundingBox(box& out) const;
    // 1 when p lies inside or on the outline.
    int containsPoint(const point& p) const;

private:
    point* vertices_ = nullptr;
    int count_ = 0;
};

// Turns *p about `origin` by `angle` tenths of a degree (a multiple of 900, negative ones too),
// negates x about the origin when `mirror` is set, then adds (dx, dy). 0 done; 1 when the angle
// is not a quarter turn or the result leaves the 16-bit coordinate range (-32768 .. 32767), and
// the point is then left as it was.
int rotatePoint(point* p, const point& origin, int dx, int dy, int angle, int mirror);
