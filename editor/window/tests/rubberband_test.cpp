// The drag engine on hand-made proxies: the wire shapes a drag meets (straight, L, T, two
// parallel wires, a narrow band), the connection warning, a block reshaped by its corner, the
// switches, the handle tests and the feedback's dirty rectangle on a fake device.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/draw/recdev.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/window/rubberband.h"

namespace {

// Makes a distinct non-null address from a number above 0. Nothing lives there, so it may be
// compared but not read through.
schitem* fake(std::uintptr_t n) { return reinterpret_cast<schitem*>(n * 16); }

// A drag built by hand: wires by number, pins moving or still.
struct dragFixture {
    rbDragSession drag;
    explicit dragFixture(int rubber = 1, int ortho = 1, int grid = 10) : drag(rubber, ortho, grid) {}
    // Pieces added with the same n share both made-up addresses, so n says which pieces belong to
    // one wire.
    void wire(int n, point a, point b) { drag.add(new rbWireSeg(a, b, fake(n), fake(100 + n), nullptr, 0)); }
    void pin(point at, int moving) { drag.add(new rbPin(at, fake(500), 0, 1, moving)); }
    std::string changed() {
        std::vector<rbBaseObj*> out;
        drag.collectChanged(out);
        std::string s;
        // The ends are written in the order the drag holds them, so an expected string also fixes
        // which end comes first and the order of the objects.
        for (rbBaseObj* o : out)
            s += "(" + std::to_string(o->x1) + "," + std::to_string(o->y1) + ")-(" + std::to_string(o->x2) + "," +
                 std::to_string(o->y2) + ") ";
        return s;
    }
    std::string run(point by) {
        // The drag starts at (0,0), so the point given to moveTo is also the distance moved. The
        // null device means nothing is drawn.
        drag.begin(point{0, 0}, nullptr);
        drag.moveTo(nullptr, by);
        return changed();
    }
};

struct shapeCase {
    const char* name;
    point by;
    const char* expected;
};

// The wire becomes a Z of three legs, listed from the moving pin back to the still one. For a move
// of (30,20) the pin goes from (110,0) to (140,20), the crossing leg stands at x 50, and the last
// leg runs home to (0,0). When y does not change the crossing leg has no length and is not
// reported, which leaves two entries.
TEST(RubberBandShapes, StraightWireBetweenTwoPinsStretchesOrTurnsIntoAZ) {
    const shapeCase cases[] = {
        {"stretch", {30, 0}, "(140,0)-(50,0) (50,0)-(0,0) "},
        {"diagonal", {30, 20}, "(140,20)-(50,20) (50,20)-(50,0) (50,0)-(0,0) "},
        {"no move: the legs are still reported", {0, 0}, "(110,0)-(50,0) (50,0)-(0,0) "},
    };
    for (const shapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        dragFixture f;
        f.pin({0, 0}, 0);
        f.pin({110, 0}, 1);
        f.wire(1, {0, 0}, {110, 0});  // midpoint 55 is off the grid: the middle goes to 50
        EXPECT_EQ(f.run(c.by), c.expected);
        EXPECT_EQ(f.drag.horizontalZ.size(), 1u);
    }
}

// A midpoint of 55 becomes 50 and -55 becomes -50, so mirrored drawings get mirrored wires;
// rounding down would give -60.
TEST(RubberBandShapes, OffGridMidpointGoesTowardsZeroOnBothSides) {
    for (int sign : {1, -1}) {
        dragFixture f;
        f.pin({0, 0}, 0);
        f.pin({sign * 110, 0}, 1);
        f.wire(1, {0, 0}, {sign * 110, 0});
        f.drag.begin({0, 0}, nullptr);
        ASSERT_EQ(f.drag.horizontalZ.size(), 1u);
        EXPECT_EQ(f.drag.horizontalZ[0]->middle(), sign * 50);
    }
}

// The far end (200,100) is held by a still pin. Moving down by 30 carries the corner to (200,30)
// and shortens the upright piece to 70; moving along by 30 shortens just the horizontal piece and
// leaves the corner where it was.
TEST(RubberBandShapes, LCornerSlidesWithThePart) {
    const shapeCase cases[] = {
        {"down", {0, 30}, "(100,30)-(200,30) (200,30)-(200,100) "},
        {"along", {30, 0}, "(130,0)-(200,0) (200,0)-(200,100) "},
    };
    for (const shapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        dragFixture f;
        f.pin({100, 0}, 1);
        f.wire(1, {100, 0}, {200, 0});
        f.wire(1, {200, 0}, {200, 100});
        f.pin({200, 100}, 0);
        EXPECT_EQ(f.run(c.by), c.expected);
        EXPECT_EQ(f.drag.conflicts.size(), 0u);
    }
}

// Moving the pin by 30 along the bar takes the stem to x 130, and the junction goes with it: the
// left half of the bar grows to 130 and the right half shrinks to 70. Moving away lengthens the
// stem from 50 to 70 and leaves the junction in place.
TEST(RubberBandShapes, TJunctionSlidesAlongItsBar) {
    const shapeCase cases[] = {
        {"along the bar", {30, 0}, "(130,50)-(130,0) (0,0)-(130,0) (130,0)-(200,0) "},
        {"away from the bar (the bar is free to slide, so reported unmoved)",
         {0, 20},
         "(100,70)-(100,0) (0,0)-(100,0) (100,0)-(200,0) "},
    };
    for (const shapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        dragFixture f;
        f.pin({100, 50}, 1);
        f.wire(1, {100, 50}, {100, 0});
        f.wire(1, {0, 0}, {100, 0});
        f.wire(1, {100, 0}, {200, 0});
        f.pin({0, 0}, 0);
        f.pin({200, 0}, 0);
        std::string got = f.run(c.by);
        EXPECT_EQ(got, c.expected);
    }
}

// In the wide case both wires have their midpoint at 50. After the move by 30 their crossing legs
// would cover y 0..30 and y 20..50 there and overlap between 20 and 30; instead the middles are
// set a grid step apart, at 20 and 10. In the narrow case the midpoint 5 goes to 0 and both stay
// there.
TEST(RubberBandShapes, TwoZWiresSpreadAGridApartAndANarrowBandIsLeftAlone) {
    struct {
        const char* name;
        int width;
        int middle1, middle2;
    } cases[] = {{"wide", 100, 20, 10}, {"narrow", 10, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dragFixture f;
        f.pin({0, 0}, 0);
        f.pin({0, 20}, 0);
        f.pin({c.width, 0}, 1);
        f.pin({c.width, 20}, 1);
        f.wire(1, {0, 0}, {c.width, 0});
        f.wire(2, {0, 20}, {c.width, 20});
        f.run({0, 30});
        ASSERT_EQ(f.drag.horizontalZ.size(), 2u);
        rbZWire* z1 = f.drag.horizontalZ[0]->leg1->wire == fake(1) ? f.drag.horizontalZ[0] : f.drag.horizontalZ[1];
        rbZWire* z2 = z1 == f.drag.horizontalZ[0] ? f.drag.horizontalZ[1] : f.drag.horizontalZ[0];
        EXPECT_EQ(z1->middle(), c.middle1);
        EXPECT_EQ(z2->middle(), c.middle2);
        EXPECT_GT(f.drag.hSpreading, 0);
        // The legs stay joined: first leg at the moved pin's height, last at the still pin's.
        EXPECT_EQ(z1->leg1->y1, 30);
        EXPECT_EQ(z1->leg2->y1, 30);
        EXPECT_EQ(z1->leg2->y2, 0);
        EXPECT_EQ(z2->leg1->y1, 50);
        EXPECT_EQ(z2->leg3->y2, 20);
    }
}

// The loose end at 200 moves with the part. A step of 100 puts it on the pin at 300, which is
// recorded as a conflict and switches the cursor to 22; a step of 50 leaves it at 250, clear of
// the pin, and the cursor goes back to the saved 3.
TEST(RubberBandConflicts, WireDraggedOntoAnotherNetsPinWarnsAndMovingAwayRestores) {
    dragFixture f;
    f.pin({100, 0}, 1);
    f.wire(1, {100, 0}, {200, 0});  // dangling: moves whole with the part
    f.pin({300, 0}, 0);             // another part's pin, no wire
    f.drag.savedCursor = 3;
    f.drag.begin({0, 0}, nullptr);
    f.drag.moveTo(nullptr, {100, 0});
    ASSERT_EQ(f.drag.conflicts.size(), 1u);
    EXPECT_EQ(f.drag.conflicts[0].x, 300);
    EXPECT_EQ(f.drag.cursorKind, 22);
    f.drag.moveTo(nullptr, {50, 0});
    EXPECT_EQ(f.drag.conflicts.size(), 0u);
    EXPECT_EQ(f.drag.cursorKind, 3);
}

TEST(RubberBandBlock, CornerReshapeMovesEdgesInTwoPassesAndBorderPinsAreExempt) {
    for (bool strangerOnBorder : {false, true}) {
        SCOPED_TRACE(strangerOnBorder ? "a stranger's pin on the new border" : "own pins only");
        rbDragSession d(1, 1, 10);
        point handle{200, 180};
        auto* blk = new rbBlock(box{100, 100, 200, 180}, fake(400), 1, &handle);
        d.add(blk);
        auto* right = new rbPin({200, 140}, fake(400), 0, 1, 1);
        auto* bottom = new rbPin({150, 180}, fake(400), 1, 1, 1);
        auto* left = new rbPin({100, 140}, fake(400), 2, 1, 1);
        d.add(right), d.add(bottom), d.add(left);
        d.add(new rbWireSeg({200, 140}, {300, 140}, fake(1), fake(101), nullptr, 0));
        d.add(new rbWireSeg({150, 180}, {150, 250}, fake(2), fake(102), nullptr, 0));
        d.add(new rbWireSeg({100, 140}, {50, 140}, fake(3), fake(103), nullptr, 0));
        d.add(new rbPin({300, 140}, fake(501), 0, 1, 0));
        d.add(new rbPin({150, 250}, fake(502), 0, 1, 0));
        d.add(new rbPin({50, 140}, fake(503), 0, 1, 0));
        if (strangerOnBorder) d.add(new rbPin({230, 120}, fake(504), 0, 1, 0));
        d.begin(handle, &handle);
        EXPECT_EQ(rbDragSession::handleMode, 1);
        EXPECT_EQ(rbDragSession::handleCorner, 2);
        EXPECT_EQ(rbDragSession::borderPins.size(), 3u);
        d.moveTo(nullptr, {230, 200});
        EXPECT_EQ(blk->x1, 100);
        EXPECT_EQ(blk->y1, 100);
        EXPECT_EQ(blk->x2, 230);
        EXPECT_EQ(blk->y2, 200);
        // A pin on the right edge takes just the new x and one on the bottom edge just the new y;
        // the pin on the left edge stays, since that edge does not move.
        EXPECT_EQ(right->x1, 230);
        EXPECT_EQ(right->y1, 140);
        EXPECT_EQ(bottom->x1, 150);
        EXPECT_EQ(bottom->y1, 200);
        EXPECT_EQ(left->x1, 100);
        EXPECT_EQ(left->y1, 140);
        ASSERT_EQ(d.horizontalZ.size(), 2u);
        ASSERT_EQ(d.verticalZ.size(), 1u);
        EXPECT_EQ(d.verticalZ[0]->leg1->y1, 200);  // the bottom wire follows its pin down
        // The new right edge at x 230 runs from y 100 to 200, so the stranger at (230,120) lies on
        // it. The block's own pin at (230,140) lies there too but raises no conflict.
        EXPECT_EQ(d.conflicts.size(), strangerOnBorder ? 1u : 0u);
    }
}

TEST(RubberBandSwitches, RubberbandOffStretchesNothing) {
    dragFixture f(0, 1, 10);
    f.pin({0, 0}, 0);
    f.pin({110, 0}, 1);
    f.wire(1, {0, 0}, {110, 0});
    EXPECT_EQ(f.run({30, 20}), "");
    EXPECT_TRUE(f.drag.horizontalZ.empty());
    EXPECT_EQ(f.drag.objects.size(), 3u);  // no stubs or legs made
    EXPECT_EQ(f.drag.findConflicts(), 0);
    std::vector<rbBaseObj*> moved;
    f.drag.collectMoving(moved);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0]->x1, 140);
}

// At the drop a moved object pushes its ends into its vertices: what stands still there follows
// with its free coordinates, and the vertex takes the new point.
TEST(RubberBandShapes, ApplyPushesTheMovedEndsIntoTheirVertices) {
    dragFixture f(1, 0, 10);  // not orthogonal: the wire's end at the pin is free both ways
    f.pin({100, 0}, 1);
    f.wire(1, {0, 0}, {100, 0});
    f.pin({0, 0}, 0);
    f.drag.begin({0, 0}, nullptr);
    rbBaseObj* pin = f.drag.objects[0];
    ASSERT_TRUE(pin->moving());
    // A pin is a single point held as two equal ends, so both ends are set. The test moves it by
    // hand to reach apply without moveTo.
    pin->x1 = pin->x2 = 130;
    pin->y1 = pin->y2 = 20;
    std::vector<rbBaseObj*> moved{pin};
    f.drag.apply(moved);
    EXPECT_EQ(f.changed(), "(0,0)-(130,20) ");
    EXPECT_EQ(pin->vertexA->x, 130);
    EXPECT_EQ(pin->vertexA->y, 20);
}

TEST(RubberBandSwitches, GridOfZeroOrLessIsTen) {
    for (int grid : {0, -5, 10}) {
        dragFixture f(1, 1, grid);
        EXPECT_EQ(f.drag.gridStep, 10);
        f.pin({0, 0}, 0);
        f.pin({110, 0}, 1);
        f.wire(1, {0, 0}, {110, 0});
        f.drag.begin({0, 0}, nullptr);
        EXPECT_EQ(f.drag.horizontalZ.at(0)->middle(), 50);
    }
}

TEST(RubberBandSwitches, WithoutOrthogonalTheWireTurnsDiagonal) {
    dragFixture f(1, 0, 10);
    f.pin({0, 0}, 0);
    f.pin({110, 0}, 1);
    f.wire(1, {0, 0}, {110, 0});
    EXPECT_EQ(f.run({30, 20}), "(0,0)-(140,20) ");
}

// For each corner, one call says whether a point at v takes the x change and the other whether it
// takes the y change, given the handle h. With corner 2, the lower right, a point right of and
// above h goes with the right edge and takes x, one left of and below h takes y, and one exactly
// at h takes both. A corner outside 1..4 takes neither.
TEST(RubberBandHandles, TruthTable) {
    const point h{100, 100};
    struct {
        int corner;
        point v;
        int x, y;
    } rows[] = {
        {1, {150, 150}, 1, 0}, {1, {50, 50}, 0, 1},   {1, {100, 100}, 1, 1}, {1, {150, 50}, 0, 0},
        {2, {150, 50}, 1, 0},  {2, {50, 150}, 0, 1},  {2, {100, 100}, 1, 1}, {2, {150, 150}, 0, 0},
        {3, {50, 50}, 1, 0},   {3, {150, 150}, 0, 1}, {3, {100, 100}, 1, 1}, {3, {50, 150}, 0, 0},
        {4, {50, 150}, 1, 0},  {4, {150, 50}, 0, 1},  {4, {100, 100}, 1, 1}, {4, {50, 50}, 0, 0},
        {0, {100, 100}, 0, 0}, {5, {100, 100}, 0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE("corner " + std::to_string(r.corner) + " at " + std::to_string(r.v.x) + "," +
                     std::to_string(r.v.y));
        EXPECT_EQ(rbHandleTestX(r.corner, h, r.v, 1), r.x);
        EXPECT_EQ(rbHandleTestY(r.corner, h, r.v, 1), r.y);
        EXPECT_EQ(rbHandleTestX(r.corner, h, r.v, 0), 0);  // a pass that does not move x
        EXPECT_EQ(rbHandleTestY(r.corner, h, r.v, 0), 0);
    }
}

TEST(RubberBandObjects, BasicRules) {
    rbAnnotation still(box{0, 0, 10, 10}, nullptr, 0);
    still.translate(5, 5);
    // The same offset goes through both objects: the still one leaves it at -50, and the moving
    // one at (20,30) then cuts it to (-20,-30), the farthest it can go without a negative
    // coordinate.
    point off{-50, -50};
    still.clampOffset(&off);
    EXPECT_EQ(still.x1, 0);
    EXPECT_EQ(off.x, -50);  // a still object neither moves nor clamps
    rbAnnotation moving(box{20, 30, 40, 50}, nullptr, 1);
    moving.clampOffset(&off);
    EXPECT_EQ(off.x, -20);
    EXPECT_EQ(off.y, -30);  // clamped at the page origin
    rbPin p({5, 5}, nullptr, 0, 1, 0);
    EXPECT_EQ(p.orientation(), 2);

    rbDragSession d(1, 1, 10);
    rbVertex* v = d.vertexAt({0, 0}, 1);
    rbPin src({0, 0}, nullptr, 0, 1, 1);
    std::vector<rbBaseObj*> made;
    EXPECT_NE(v->insertStub(0, &src, made), nullptr);
    EXPECT_EQ(v->insertStub(0, &src, made), nullptr);
    EXPECT_EQ(v->insertStub(2, &src, made), nullptr);  // both only while neither exists
    EXPECT_EQ(made.size(), 2u);                        // a pin's stub comes with a second leg
    for (rbBaseObj* o : made) delete o;

    std::vector<rbBaseObj*> out;
    // Three wires show what counts as changed: an untouched fixed one does not, an engine-made leg
    // of no length does not, and an engine-made leg with length does. This is why zero legs are
    // absent from the strings in the shape tests.
    rbWireSeg fixed({0, 0}, {10, 0}, fake(1), fake(2), nullptr, 0);
    fixed.collectChanged(out);
    rbWireSeg zeroLeg({0, 0}, {0, 0}, fake(1), nullptr, nullptr, 0);
    zeroLeg.freedom |= RB_ENGINE_MADE;
    zeroLeg.collectChanged(out);
    rbWireSeg leg({0, 0}, {10, 0}, fake(1), nullptr, nullptr, 0);
    leg.freedom |= RB_ENGINE_MADE;
    leg.collectChanged(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], &leg);
}

// Page units to pixels: half size, 5 pixels in.
class halfDevice : public recordingDevice {
public:
    void logicalToDevice(point* p) override { p->x = p->x / 2 + 5, p->y = p->y / 2 + 5; }
    void deviceToLogical(point* p) override { p->x = (p->x - 5) * 2, p->y = (p->y - 5) * 2; }
    void logicalToDeviceDistance(int* dx, int* dy) override { *dx /= 2, *dy /= 2; }
};

TEST(RubberBandFeedback, DirtyRectangleAndInvertedStrokesThatEraseReplays) {
    halfDevice dev;
    dragFixture f;
    f.drag.erase();  // nothing drawn yet: nothing happens
    EXPECT_TRUE(dev.calls.empty());
    f.pin({0, 0}, 0);
    f.pin({110, 0}, 1);
    f.wire(1, {0, 0}, {110, 0});
    f.drag.begin({0, 0}, nullptr);
    f.drag.moveTo(&dev, {30, 20});
    // Legs (140,20)-(50,20), (50,20)-(50,0), (50,0)-(0,0): pixels x 5..75, y 5..15, one more right and down.
    EXPECT_EQ(f.drag.dirty.left, 5);
    EXPECT_EQ(f.drag.dirty.top, 5);
    EXPECT_EQ(f.drag.dirty.right, 76);
    EXPECT_EQ(f.drag.dirty.bottom, 16);
    EXPECT_EQ(dev.count("line"), 3);
    EXPECT_NE(dev.text().find("rop 8"), std::string::npos);
    std::string first = dev.text();
    dev.clear();
    // erase repeats the strokes it remembers rather than repainting; in invert mode a second pass
    // restores the pixels. It must then forget them, since a third pass would draw the picture
    // again.
    f.drag.erase();
    EXPECT_EQ(dev.text(), first);  // the same strokes in the same invert mode take the picture away
    dev.clear();
    f.drag.erase();
    EXPECT_TRUE(dev.calls.empty());

    f.drag.client = rbDragSession::rect{0, 0, 40, 40};
    // Uncut, the moved end at x 170 would map to pixel 90 and the right edge to 91.
    f.drag.moveTo(&dev, {60, 20});
    EXPECT_EQ(f.drag.dirty.right, 40);  // cut to the client area
}

// The conflict check looks candidates up by their boxes; it finds what a walk over every pair finds,
// in the same order.
TEST(RubberBandConflicts, LookupFindsWhatEveryPairFinds) {
    unsigned seed = 7;
    // A fixed seed gives the same layout on each run. The low 8 bits are dropped because they
    // repeat after short periods in such a generator.
    auto next = [&seed](int n) { return static_cast<int>((seed = seed * 1103515245u + 12345u) >> 8) % n; };
    rbDragSession d(1, 1, 10);
    for (int i = 0; i < 300; ++i) {
        point a{next(700) - 200, next(700) - 200};
        point b = next(2) ? point{a.x + next(400), a.y} : point{a.x, a.y + next(400)};
        int moving = next(3) == 0;
        if (next(4) == 0) d.add(new rbPin(a, fake(600 + i), 0, 1, moving));
        else d.add(new rbWireSeg(a, b, fake(1 + i), fake(1000 + i), nullptr, moving));
    }
    d.begin({0, 0}, nullptr);
    d.moveTo(nullptr, {37, -23});
    std::vector<point> expected;
    point p;
    // begin puts the affected objects first, so the walk stops at the first one that is not, and
    // pairs of two unaffected objects are left out. Starting j after i takes each pair once.
    for (size_t i = 0; i < d.objects.size() && d.objects[i]->isAffected(); ++i)
        for (size_t j = i + 1; j < d.objects.size(); ++j)
            if (d.collides(d.objects[i], d.objects[j], &p)) expected.push_back(p);
    // Without enough hits, two nearly empty lists could agree and prove nothing.
    ASSERT_GT(expected.size(), 5u);
    ASSERT_EQ(d.conflicts.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(d.conflicts[k].x, expected[k].x);
        EXPECT_EQ(d.conflicts[k].y, expected[k].y);
    }
}

TEST(RubberBandPage, APartDraggedAlongItsWireStretchesTheWireOfThePage) {
    modeltest::testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    modeltest::pageBuilder b(pg);
    b.addPart("R", {100, 100}, "R1");  // pins at 90 and 110
    part* r2 = b.addPart("R", {300, 100}, "R2");
    wire* w = b.addWire({110, 100}, {290, 100});
    b.addWire({500, 500}, {600, 500});  // not joined: not in the drag
    auto* seg = static_cast<segment*>(w->segments.head->data);
    rbDragSession d(1, 1, 10);
    collectRubberBand(d, pg, {r2});
    EXPECT_EQ(d.objects.size(), 1u + 2u + 1u + 2u);  // body and pins, the wire, the other part's pins
    // R2 moves by 30, taking its left pin from 290 to 320. The wire from 110 to 290 has its
    // midpoint 200 on the grid, so the legs are 320 to 200 and 200 to 110.
    d.begin({300, 100}, nullptr);
    d.moveTo(nullptr, {330, 100});
    std::vector<rbBaseObj*> changed;
    d.collectChanged(changed);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0]->item, seg);  // the first leg stands for the page's segment
    EXPECT_EQ(changed[0]->x1, 320);
    EXPECT_EQ(changed[0]->x2, 200);
    EXPECT_EQ(changed[1]->x2, 110);
    EXPECT_EQ(d.conflicts.size(), 0u);
    std::vector<rbBaseObj*> moved;
    d.collectMoving(moved);
    EXPECT_EQ(moved.size(), 3u);
}

}  // namespace
