/*
 * Checks the integer geometry types and rotatePoint on small figures that can be worked out by
 * hand, with a few at the limits of int. Borders, ends and vertices count as part of a shape,
 * distances come out as whole numbers, and several calls report 1 or 0 while passing a point or
 * box back through an argument. Output arguments are therefore often filled with marker values
 * first, to show whether a call wrote to them.
 */
#include "editor/foundation/geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

point pt(int x, int y) { return point{x, y}; }

TEST(Box, BordersBelongToTheBox) {
    box b{0, 0, 10, 10};
    EXPECT_EQ(b.containsPoint(pt(10, 5)), 1);
    EXPECT_EQ(b.containsPoint(pt(11, 5)), 0);
    box out{-1, -1, -1, -1};
    // The boxes share just the corner (10, 10), and the result is a box of zero size there.
    EXPECT_EQ(b.intersect(box{10, 10, 20, 20}, &out), 1);
    EXPECT_EQ(out.x1, 10);
    EXPECT_EQ(out.y1, 10);
    EXPECT_EQ(out.x2, 10);
    EXPECT_EQ(out.y2, 10);
    box untouched{7, 7, 7, 7};
    EXPECT_EQ(b.intersect(box{11, 0, 20, 5}, &untouched), 0);
    EXPECT_EQ(untouched.x1, 7);
    EXPECT_EQ(b.onOutline(pt(0, 4)), 1);
    EXPECT_EQ(b.onOutline(pt(4, 4)), 0);
    EXPECT_EQ((box{1, 1, 9, 9}).strictlyInside(b), 1);
    // The left side lies on x 0, the border of b, which is enough to fail the strict test.
    EXPECT_EQ((box{0, 1, 9, 9}).strictlyInside(b), 0);
}

TEST(Box, CornersInAnyOrder) {
    box r{10, 10, 0, 0};
    EXPECT_EQ(r.containsPoint(pt(10, 5)), 1);
    // Reversed corners make no difference: from (10, 10) the offsets are 3 and 4, so the distance
    // is 5.
    EXPECT_EQ(r.distanceToPoint(pt(13, 14)), 5);
    EXPECT_EQ(r.intersect(box{10, 10, 20, 20}), 1);
    r.normalize();
    EXPECT_EQ(r.x1, 0);
    EXPECT_EQ(r.y2, 10);

    // A default box is empty, so the first unite takes over the other box, sorted, and does not
    // stretch it to the origin.
    box u;
    u.unite(box{5, 6, 1, 2});
    EXPECT_EQ(u.x1, 1);
    EXPECT_EQ(u.y1, 2);
    EXPECT_EQ(u.x2, 5);
    EXPECT_EQ(u.y2, 6);
    u.unite(box{-3, 4, 2, 20});
    EXPECT_EQ(u.x1, -3);
    EXPECT_EQ(u.y2, 20);
    // Sides move outward by 2, so x1 goes from -3 to -5 and y2 from 20 to 22.
    EXPECT_EQ(u.inflate(2), 2);
    EXPECT_EQ(u.x1, -5);
    EXPECT_EQ(u.y2, 22);
}

TEST(Box, Distances) {
    box b{0, 0, 10, 10};
    // An inside point gets a positive distance to the nearest side: (5, 4) is 4 from y 0, 5 from
    // either vertical side and 6 from y 10.
    struct {
        point p;
        int distance;
        point nearest;
    } cases[] = {
        {pt(13, 14), 5, pt(10, 10)},  // corner
        {pt(5, 12), 2, pt(5, 10)},    // above
        {pt(5, 4), 4, pt(5, 0)},      // inside: straight to the nearest side
        {pt(-3, 5), 3, pt(0, 5)},     // left
        {pt(2, 5), 2, pt(0, 5)},      // inside, nearer to a vertical side
    };
    for (const auto& c : cases) {
        EXPECT_EQ(b.distanceToPoint(c.p), c.distance) << c.p.x << "," << c.p.y;
        point n;
        b.nearestOutlinePoint(c.p, n);
        EXPECT_EQ(n.x, c.nearest.x) << c.p.x << "," << c.p.y;
        EXPECT_EQ(n.y, c.nearest.y) << c.p.x << "," << c.p.y;
    }
    EXPECT_EQ(b.distanceFromCenter(pt(8, 9)), 5);
    EXPECT_EQ(pt(0, 0).distanceTo(pt(0, -7)), 7);
    EXPECT_EQ(pt(0, 0).distanceTo(pt(3, 4)), 5);
    EXPECT_EQ(pt(INT_MIN, 0).distanceTo(pt(INT_MAX, 0)), INT_MAX);  // clamped, no overflow
}

// ---- lineSeg ----

struct intersectCase {
    const char* what;
    lineSeg a;
    lineSeg b;
    int meets;
    point at;
};

TEST(LineSeg, EveryBranchOfIntersect) {
    // The meeting point is cut toward zero, not rounded: the lines through (1.5, 0.5) give (1, 0)
    // and those through (-8.5, -9.5) give (-8, -9). In the last row the coordinate differences are
    // 4000000000, and a product of two of them, 1.6e19, is beyond even a signed 64-bit integer.
    const intersectCase cases[] = {
        {"A a point on B", {5, 0, 5, 0}, {0, 0, 10, 0}, 1, pt(5, 0)},
        {"A a point off B", {5, 1, 5, 1}, {0, 0, 10, 0}, 0, {}},
        {"B's ends on one side of A", {0, 0, 10, 0}, {0, 5, 10, 5}, 0, {}},
        {"A's ends on one side of B", {0, 0, 10, 0}, {20, -5, 20, 5}, 0, {}},
        {"proper crossing", {0, 0, 10, 10}, {0, 10, 10, 0}, 1, pt(5, 5)},
        {"crossing truncated", {0, 0, 3, 1}, {0, 1, 3, 0}, 1, pt(1, 0)},
        {"crossing truncated toward zero", {-10, -10, -7, -9}, {-10, -9, -7, -10}, 1, pt(-8, -9)},
        {"B's first end on A", {0, 0, 10, 0}, {5, 0, 5, 5}, 1, pt(5, 0)},
        {"B's second end on A", {0, 0, 10, 0}, {5, 5, 5, 0}, 1, pt(5, 0)},
        {"A's first end on B", {5, 0, 5, 5}, {0, 0, 10, 0}, 1, pt(5, 0)},
        {"A's second end on B", {5, 5, 5, 0}, {0, 0, 10, 0}, 1, pt(5, 0)},
        {"shared corner", {0, 0, 10, 0}, {10, 0, 10, 10}, 1, pt(10, 0)},
        {"collinear, B's first end on A", {0, 0, 10, 0}, {5, 0, 20, 0}, 1, pt(5, 0)},
        // Overlapping, but B's first end is off A: kept as 0.
        {"collinear, B's first end off A", {0, 0, 10, 0}, {-5, 0, 5, 0}, 0, {}},
        {"collinear apart", {0, 0, 10, 0}, {20, 0, 30, 0}, 0, {}},
        {"far coordinates",
         {-2000000000, -2000000000, 2000000000, 2000000000},
         {-2000000000, 2000000000, 2000000000, -2000000000},
         1,
         pt(0, 0)},
    };
    for (const intersectCase& c : cases) {
        SCOPED_TRACE(c.what);
        point out{-99, -99};
        EXPECT_EQ(c.a.intersect(c.b, &out), c.meets);
        // The output point is optional; the answer must be the same without it.
        EXPECT_EQ(c.a.intersect(c.b), c.meets);
        if (c.meets) {
            EXPECT_EQ(out.x, c.at.x);
            EXPECT_EQ(out.y, c.at.y);
        } else {
            EXPECT_EQ(out.x, -99);
        }
    }
}

TEST(LineSeg, ContainsAndSlope) {
    lineSeg d{0, 0, 10, 5};
    EXPECT_EQ(d.containsPoint(pt(4, 2)), 1);
    EXPECT_EQ(d.containsPoint(pt(4, 3)), 0);
    // (12, 6) is on the line through the segment but past its end at x 10.
    EXPECT_EQ(d.containsPoint(pt(12, 6)), 0);
    EXPECT_EQ((lineSeg{3, 3, 3, 3}).containsPoint(pt(3, 3)), 1);
    EXPECT_EQ((lineSeg{0, 10, 0, 0}).containsPoint(pt(0, 10)), 1);
    EXPECT_DOUBLE_EQ(d.slope(), 0.5);
    // A vertical segment has no finite slope, so this large number is returned in its place.
    EXPECT_DOUBLE_EQ((lineSeg{1, 0, 1, 9}).slope(), 2147483647.0);
    lineSeg huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    EXPECT_EQ(huge.containsPoint(pt(0, 0)), 1);  // no product overflows
    EXPECT_EQ(huge.containsPoint(pt(0, 1)), 0);
    EXPECT_EQ(huge.containsPoint(pt(INT_MAX, INT_MAX)), 1);
}

TEST(LineSeg, DistanceAndNearestPoint) {
    // When the foot of the perpendicular falls outside the segment, the nearer end is used: (15,
    // 4) is the root of 41 from (10, 0), about 6.4, which comes out as 6. For (0, 10) the foot (5,
    // 5) is on the segment, and the root of 50 gives 7.
    struct {
        lineSeg s;
        point p;
        int distance;
        point nearest;
    } cases[] = {
        {{0, 0, 10, 0}, pt(15, 4), 6, pt(10, 0)},  // beyond the end
        {{0, 0, 10, 0}, pt(4, -3), 3, pt(4, 0)},   // above the middle
        {{0, 0, 0, 10}, pt(2, 5), 2, pt(0, 5)},    // vertical, alongside
        {{0, 0, 0, 10}, pt(0, 5), 0, pt(0, 5)},       {{0, 0, 0, 10}, pt(3, 14), 5, pt(0, 10)},
        {{0, 10, 0, 0}, pt(0, 5), 0, pt(0, 5)},       {{0, 0, 0, 0}, pt(3, 4), 5, pt(0, 0)},  // one point
        {{0, 0, 10, 10}, pt(0, 10), 7, pt(5, 5)},      // diagonal: foot on the segment
        {{0, 0, 10, 10}, pt(20, 20), 14, pt(10, 10)},  // diagonal: beyond the end
        {{10, 10, 0, 0}, pt(-3, -4), 5, pt(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
        EXPECT_EQ(c.s.distanceToPoint(c.p), c.distance);
        point n{-99, -99};
        c.s.nearestPoint(c.p, n);
        EXPECT_EQ(n.x, c.nearest.x);
        EXPECT_EQ(n.y, c.nearest.y);
    }
    // A tie between the ends goes to the second end.
    point n;
    (lineSeg{0, 0, 0, 0}).nearestPoint(pt(1, 1), n);
    EXPECT_EQ(n.x, 0);
}

// ---- polygon ----

TEST(Polygon, ContainmentAtVerticesAndAcrossThem) {
    const point square[] = {pt(0, 0), pt(10, 0), pt(10, 10), pt(0, 10)};
    polygon sq(square, 4);
    EXPECT_EQ(sq.containsPoint(pt(5, 5)), 1);
    EXPECT_EQ(sq.containsPoint(pt(5, 3)), 1);
    EXPECT_EQ(sq.containsPoint(pt(15, 5)), 0);
    EXPECT_EQ(sq.containsPoint(pt(5, -1)), 0);
    for (const point& v : square) EXPECT_EQ(sq.containsPoint(v), 1) << v.x << "," << v.y;

    // A diamond whose right vertex (10, 5) lies on the ray of every point at y 5: the crossing
    // at the vertex is met by both edges there and must be counted once.
    const point diamond[] = {pt(5, 0), pt(10, 5), pt(5, 10), pt(0, 5)};
    polygon dm(diamond, 4);
    EXPECT_EQ(dm.containsPoint(pt(2, 5)), 1);
    EXPECT_EQ(dm.containsPoint(pt(5, 5)), 1);
    EXPECT_EQ(dm.containsPoint(pt(1, 1)), 0);
    EXPECT_EQ(dm.containsPoint(pt(9, 9)), 0);
    for (const point& v : diamond) EXPECT_EQ(dm.containsPoint(v), 1) << v.x << "," << v.y;

    box b;
    dm.boundingBox(b);
    EXPECT_EQ(b.x1, 0);
    EXPECT_EQ(b.y1, 0);
    EXPECT_EQ(b.x2, 10);
    EXPECT_EQ(b.y2, 10);
}

TEST(Polygon, OutlineBelongsToThePolygon) {
    const point triangle[] = {pt(0, 0), pt(20, 0), pt(0, 20)};
    polygon tri(triangle, 3);
    const point outline[] = {pt(7, 0), pt(0, 13), pt(10, 10), pt(19, 1), pt(20, 0), pt(0, 20)};
    for (const point& p : outline) EXPECT_EQ(tri.containsPoint(p), 1) << p.x << "," << p.y;
    // The slanted side is the line x + y = 20: this point has the sum 21 and is outside, the next
    // has 19 and is inside.
    EXPECT_EQ(tri.containsPoint(pt(11, 10)), 0);
    EXPECT_EQ(tri.containsPoint(pt(9, 10)), 1);
}

TEST(Polygon, RaysThroughVerticesCountOnlyRealCrossings) {
    // A notch whose lowest vertex (5, 5) only touches the ray of points at y 5.
    const point notch[] = {pt(0, 0), pt(10, 0), pt(10, 10), pt(5, 5), pt(0, 10)};
    polygon n(notch, 5);
    EXPECT_EQ(n.containsPoint(pt(2, 5)), 1);
    EXPECT_EQ(n.containsPoint(pt(7, 5)), 1);
    EXPECT_EQ(n.containsPoint(pt(5, 8)), 0);  // in the notch
    // At y 8 the left horn reaches from x 0 to x 2, so this point is on its slanted edge and
    // counts as inside.
    EXPECT_EQ(n.containsPoint(pt(2, 8)), 1);  // in a horn
    // A point well outside, beside the leftmost vertex, whose slanted ray a rounded meeting
    // point would have confused with a vertex.
    const point star[] = {pt(92, 67), pt(63, 60), pt(17, 56), pt(23, 51), pt(20, 18), pt(75, 28), pt(65, 49)};
    polygon s(star, 7);
    EXPECT_EQ(s.containsPoint(pt(17, 62)), 0);
    EXPECT_EQ(s.containsPoint(pt(18, 61)), 0);
    EXPECT_EQ(s.containsPoint(pt(40, 40)), 1);
    // A ray through the first vertex, whose two edges are the first and the closing one.
    const point kite[] = {pt(10, 5), pt(5, 10), pt(0, 5), pt(5, 0)};
    polygon k(kite, 4);
    EXPECT_EQ(k.containsPoint(pt(3, 5)), 1);
    EXPECT_EQ(k.containsPoint(pt(9, 9)), 0);
}

TEST(Polygon, DegenerateOnes) {
    // A polygon without vertices is accepted: the point tried is not in it, and boundingBox still
    // writes b, whose x2 goes from 3 to 0.
    polygon empty(nullptr, 0);
    EXPECT_EQ(empty.containsPoint(pt(0, 0)), 0);
    box b{1, 2, 3, 4};
    empty.boundingBox(b);
    EXPECT_EQ(b.x2, 0);

    const point one[] = {pt(3, 4)};
    // One vertex encloses no area, so the polygon is just that point and its box has no extent.
    polygon single(one, 1);
    EXPECT_EQ(single.containsPoint(pt(3, 4)), 1);
    EXPECT_EQ(single.containsPoint(pt(3, 5)), 0);
    single.boundingBox(b);
    EXPECT_EQ(b.x1, 3);
    EXPECT_EQ(b.y2, 4);
}

// ---- rotatePoint ----

TEST(RotatePoint, QuarterTurnsAndMirrors) {
    // Angles are in tenths of a degree and full turns drop out, so 4500 acts as 900 and -900 as
    // 2700. A quarter turn takes (x, y) to (y, -x), here (10, 5) to (5, -10); the mirror then
    // negates x, giving (-5, -10). A return of 0 means the point was turned, 1 that the angle was
    // refused.
    struct {
        int angle;
        int mirror;
        int rc;
        point result;
    } cases[] = {
        {0, 0, 0, pt(10, 5)},           {900, 0, 0, pt(5, -10)},   {900, 1, 0, pt(-5, -10)}, {1800, 0, 0, pt(-10, -5)},
        {1800, 1, 0, pt(10, -5)},       {2700, 0, 0, pt(-5, 10)},  {2700, 1, 0, pt(5, 10)},  {0, 1, 0, pt(-10, 5)},
        {3600 + 900, 0, 0, pt(5, -10)}, {-900, 0, 0, pt(-5, 10)},  // a negative quarter turn is the same as 2700
        {-2700, 0, 0, pt(5, -10)},      {-3600, 1, 0, pt(-10, 5)}, {450, 0, 1, pt(10, 5)},  // refused, point unchanged
        {1, 1, 1, pt(10, 5)},           {-450, 0, 1, pt(10, 5)},
    };
    for (const auto& c : cases) {
        point p = pt(10, 5);
        EXPECT_EQ(rotatePoint(&p, pt(0, 0), 0, 0, c.angle, c.mirror), c.rc) << c.angle << " " << c.mirror;
        EXPECT_EQ(p.x, c.result.x) << c.angle << " " << c.mirror;
        EXPECT_EQ(p.y, c.result.y) << c.angle << " " << c.mirror;
    }
}

TEST(RotatePoint, OriginOffsetAndRange) {
    point p = pt(110, 105);
    EXPECT_EQ(rotatePoint(&p, pt(100, 100), 3, 4, 900, 0), 0);
    EXPECT_EQ(p.x, 108);  // 100 + 5 + 3
    EXPECT_EQ(p.y, 94);   // 100 - 10 + 4

    // The final coordinates have to lie within -32768 to 32767, both ends included. One step past
    // returns 1 and the point is left untouched.
    struct {
        point p;
        int dx;
        int dy;
        int rc;
    } cases[] = {
        {pt(32767, 0), 0, 0, 0},  {pt(32767, 0), 1, 0, 1},   // x 32768
        {pt(0, 0), -32768, 0, 0}, {pt(0, 0), -32769, 0, 1},  // below the range too
        {pt(0, 0), -40000, 0, 1}, {pt(0, 32767), 0, 0, 0},  {pt(0, 32767), 0, 1, 1}, {pt(0, 0), 0, -40000, 1},
    };
    for (const auto& c : cases) {
        point q = c.p;
        EXPECT_EQ(rotatePoint(&q, pt(0, 0), c.dx, c.dy, 0, 0), c.rc)
            << c.p.x << "," << c.p.y << " +" << c.dx << "," << c.dy;
        if (c.rc) {
            EXPECT_EQ(q.x, c.p.x);
            EXPECT_EQ(q.y, c.p.y);
        }
    }
    // The offsets from the origin already exceed int here, so the result must be refused as out of
    // range and not wrap round into it.
    point far = pt(INT_MAX, INT_MIN);
    EXPECT_EQ(rotatePoint(&far, pt(INT_MIN, INT_MAX), INT_MAX, INT_MIN, 1800, 1), 1);
    // A null point is reported like the other refusals.
    EXPECT_EQ(rotatePoint(nullptr, pt(0, 0), 0, 0, 0, 0), 1);
}

}  // namespace
