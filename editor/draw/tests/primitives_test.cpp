/*
 * Checks the drawing primitives: reading and writing their text records, hit tests, bounds,
 * transformations, drawing and display defaults. The record tests pass text through a file in the
 * sandbox, where the letter at the start picks the class and parseRecord then fills the object and
 * moves on to the next line. The geometry tests work on primitives built in memory, with y growing
 * downwards and orientations in tenths of a degree. Drawing is checked through a recordingDevice.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/draw/drawhooks.h"
#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/draw/shapes.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/zfile.h"
#include "runtime/list2p.h"
#include "testsupport/sandbox.h"

// It has to stand in the global namespace, outside the unnamed one below: EXPECT_EQ compares
// inside googletest's templates, which find the operator through the namespace of point.
static bool operator==(const point& a, const point& b) { return a.x == b.x && a.y == b.y; }

namespace {

// Helpers that take a record through a real file in both directions. read gives back null for an
// unknown letter, and then leaves the error at 0.
class Records : public testsupport::SandboxTest {
protected:
    // Reads the first record of `text` (followed by a line "END"): the primitive, its error, and
    // whether the reader left the next line in the buffer.
    std::unique_ptr<gprim> read(const std::string& text, int* err, bool* nextIsEnd) {
        std::string path = sandbox.file("in.txt", text + "END\n");
        zfile f(pathName(path), "r");
        char line[256];
        int e = 0;
        EXPECT_NE(nullptr, f.readLine(line, sizeof line, &e));
        std::unique_ptr<gprim> g(makePrimitiveForRecord(line, LAYER_ANN_GRAPHICS));
        *err = 0;
        // The reader gets the line already in the buffer and the open file, since a polyline goes
        // on over several lines. It finishes with the next unread line in the same buffer, and the
        // added END line makes that visible.
        if (g) g->parseRecord(&f, line, sizeof line, err);
        *nextIsEnd = std::string(line) == "END";
        return g;
    }
    std::string write(gprim* g) {
        std::string path = sandbox / "out.txt";
        {
            zfile f(pathName(path), "w");
            EXPECT_EQ(0, g->writeRecord(&f));
            // The file has to be closed before it is read back, or buffered text could be missing.
            f.close();
        }
        return sandbox.read("out.txt");
    }
};

TEST_F(Records, RoundTripTable) {
    // A record with a bad number is dropped as a whole: "1 2 x 4" leaves a rectangle of zeros, not
    // one that starts with 1 2. A polyline instead keeps the vertices before the bad one: after "x
    // y" the good line "5 6" is lost too, and reading still goes on past the ";". An arc whose
    // middle lies on the other side has its ends swapped, so that it runs counter-clockwise on
    // screen.
    const struct {
        const char* name;
        const char* in;
        int err;
        const char* out;  // written back
    } cases[] = {
        {"rectangle", "r 0 10 20 30 40\n", 0, "r 0 10 20 30 40\n"},
        {"rectangle stored in order", "r 0 100 80 20 10\n", 0, "r 0 20 10 100 80\n"},
        {"rectangle with a red line", "r 0 1 2 3 4 d_info:,255/0/0,,,,,,,,,,,,,\n", 0,
         "r 0 1 2 3 4 d_info:,255/0/0,,,,,,,,,,,,, \n"},
        {"rectangle too short", "r 0 1 2 3\n", 2212, "r 0 0 0 0 0\n"},
        {"rectangle with a word for a number", "r 0 1 2 x 4\n", 2212, "r 0 0 0 0 0\n"},
        {"polyline", "v 0 1 2\n3 4\n5 6\n;\n", 0, "v 0 1 2\n3 4\n5 6\n;\n"},
        {"polyline with display", "v 0 1 2 d_info:,,3,,,,,,,,,,,,\n3 4\n;\n", 0,
         "v 0 1 2 d_info:,,3,,,,,,,,,,,, \n3 4\n;\n"},
        {"polyline of one vertex", "v 0 1 2\n;\n", 2210, "v 0 1 2\n;\n"},
        {"polyline with a bad vertex", "v 0 1 2\n3 4\nx y\n5 6\n;\n", 2210, "v 0 1 2\n3 4\n;\n"},
        {"polyline head too short", "v 0 1\n", 2210, ""},
        {"arc", "a 0 20 10 10 0 0 10 \n", 0, "a 0 20 10 10 0 0 10 \n"},
        {"arc with mid on the other side", "a 0 0 10 10 0 20 10 \n", 0, "a 0 20 10 10 0 0 10 \n"},
        {"arc too short", "a 0 1 2 3 4 5\n", 2209, "a 0 0 0 0 0 0 0 \n"},
        {"circle", "c 0 50 60 7\n", 0, "c 0 50 60 7\n"},
        {"circle filled", "c 0 50 60 7 d_info:,,,,,ON,,,,,,,,,\n", 0, "c 0 50 60 7 d_info:,,,,,ON,,,,,,,,, \n"},
        {"circle too short", "c 0 50 60\n", 2211, "c 0 0 0 0\n"},
        {"bitmap whose file is missing", "i b 0 0 300 200 \"nosuch.bmp\"\n", 0, "i - 0 0 300 200 \"nosuch.bmp\"\n"},
        {"metafile whose file is missing", "i m 1 2 3 4 \"x y.wmf\"\n", 0, "i - 1 2 3 4 \"x y.wmf\"\n"},
        {"picture without a name", "i b 1 2 3 4\n", 2213, "i - 0 0 0 0 \"\"\n"},
        {"picture of another kind", "i - 1 2 3 4 \"a.bmp\"\n", 2212, "i - 0 0 0 0 \"\"\n"},
    };
    for (const auto& c : cases) {
        int err = -1;
        bool nextIsEnd = false;
        std::unique_ptr<gprim> g = read(c.in, &err, &nextIsEnd);
        ASSERT_TRUE(g) << c.name;
        EXPECT_EQ(c.err, err) << c.name;
        // Leaves out the polyline whose head is too short: "v 0 1" has its only newline at index
        // 5, and 5 + 1 equals the size 6. The other records with error 2210 have more lines, and
        // their reader must still arrive at END.
        if (c.err != 2210 || std::string(c.in).find('\n') + 1 < std::string(c.in).size())
            EXPECT_TRUE(nextIsEnd) << c.name;
        EXPECT_EQ(c.out, write(g.get())) << c.name;
    }
}

TEST_F(Records, ReadersDispatchByLetter) {
    EXPECT_EQ('r', std::unique_ptr<gprim>(makePrimitiveForRecord("r 0 1 2 3 4", 34))->recordLetter());
    // The class is chosen from the letters alone, so the incomplete "i b 1" still gives a bitmap
    // object; missing fields are found later by parseRecord. Leading blanks are skipped.
    EXPECT_NE(nullptr, dynamic_cast<dibitmap*>(std::unique_ptr<gprim>(makePrimitiveForRecord("i b 1", 34)).get()));
    EXPECT_NE(nullptr, dynamic_cast<metafile*>(std::unique_ptr<gprim>(makePrimitiveForRecord(" i m", 34)).get()));
    EXPECT_EQ(nullptr, makePrimitiveForRecord("z 1 2", 34));
    EXPECT_EQ(nullptr, makePrimitiveForRecord("", 34));
}

TEST(PrimitiveGeometry, HitTable) {
    circle c;
    c.centre = {100, 100};
    c.radius = 20;
    polyline v;
    v.appendVertex({0, 0});
    v.appendVertex({100, 0});
    v.appendVertex({100, 50});
    arc a;  // upper half: (0,10) over (10,0) to (20,10), counter-clockwise on screen
    a.start = {20, 10};
    a.mid = {10, 0};
    a.end = {0, 10};
    zrect r(0, 0, 50, 20, 34);
    arc straight;
    straight.start = {0, 0};
    straight.mid = {5, 5};
    straight.end = {10, 10};
    // Distances are whole numbers. For (119, 101) the distance to the centre is 19.03, one less
    // than the radius 20, so the rank is 1. The point (5, 6) lies 0.71 from the straight arc's
    // line and ranks 0. The point (10, 20) is exactly on the circle of the arc but outside its
    // sweep, so it misses.
    const struct {
        const char* name;
        gprim* g;
        point p;
        int tolerance, hit, distance;
    } cases[] = {
        {"circle on the outline", &c, {120, 100}, 3, 1, 0},
        {"circle just off", &c, {119, 101}, 3, 1, 1},
        {"circle miss at r+1 (outside its square)", &c, {121, 100}, 3, 0, pickUnset},
        {"circle centre, not filled", &c, {100, 100}, 3, 0, pickUnset},
        {"polyline horizontal", &v, {50, 2}, 3, 1, 2},
        {"polyline vertical", &v, {98, 30}, 3, 1, 2},
        {"polyline far", &v, {50, 20}, 3, 0, pickUnset},
        {"arc top", &a, {10, 1}, 2, 1, 1},
        {"arc lower half is not on it", &a, {10, 20}, 2, 0, pickUnset},
        {"arc end point", &a, {0, 10}, 2, 1, 0},
        {"collinear arc is its line", &straight, {5, 6}, 3, 1, 0},
        {"rectangle left edge", &r, {1, 10}, 3, 1, 1},
        {"rectangle inside, not filled", &r, {25, 10}, 3, 0, pickUnset},
    };
    for (const auto& t : cases) {
        pickRecord out;
        point p = t.p;
        EXPECT_EQ(t.hit, t.g->hitTest(&p, t.tolerance, &out)) << t.name;
        if (t.hit && t.distance != pickUnset) EXPECT_EQ(t.distance, out.rank) << t.name;
        // A miss has to leave the record untouched, so that the caller can see that nothing was
        // picked.
        if (!t.hit) EXPECT_EQ(pickUnset, out.rank) << t.name;
    }
    // The same centre point missed while the circle had no fill; with a fill the inside counts as
    // a hit at distance 0.
    c.display.setFillColor(0x00FFFF);
    point centre{100, 100};
    pickRecord out;
    EXPECT_EQ(1, c.hitTest(&centre, 3, &out));
    EXPECT_EQ(0, out.rank);
}

TEST(PrimitiveGeometry, BoundsTable) {
    arc flat;  // a horizontal extent gets ±5
    flat.start = {0, 0};
    flat.mid = {5, 0};
    flat.end = {10, 0};
    arc half;
    half.start = {20, 10};
    half.mid = {10, 0};
    half.end = {0, 10};
    circle c;
    c.centre = {10, 10};
    c.radius = 4;
    polyline v;
    v.appendVertex({5, 9});
    v.appendVertex({-3, 2});
    zrect r(30, 40, 10, 20, 34);
    // The half circle's box covers just the drawn half: its full circle would reach y = 20, but
    // the box ends at 10. A rectangle built from swapped corners reports them in order.
    const struct {
        const char* name;
        gprim* g;
        box expect;
    } cases[] = {
        {"flat arc", &flat, {0, -5, 10, 5}},
        {"half circle", &half, {0, 0, 20, 10}},
        {"circle", &c, {6, 6, 14, 14}},
        {"polyline", &v, {-3, 2, 5, 9}},
        {"rectangle in order", &r, {10, 20, 30, 40}},
    };
    for (const auto& t : cases) {
        box b;
        t.g->getBounds(&b.x1, &b.y1, &b.x2, &b.y2);
        EXPECT_EQ(t.expect.x1, b.x1) << t.name;
        EXPECT_EQ(t.expect.y1, b.y1) << t.name;
        EXPECT_EQ(t.expect.x2, b.x2) << t.name;
        EXPECT_EQ(t.expect.y2, b.y2) << t.name;
    }
    box all{0, 0, 100, 100};
    // Without a clip box everything counts as visible. With one, the origin shifts the shape
    // before the test: an offset of 1000 takes this rectangle far outside 0 to 100.
    EXPECT_EQ(1, r.intersectsRect(nullptr, nullptr));
    point far{1000, 1000};
    EXPECT_EQ(0, r.intersectsRect(&far, &all));
    EXPECT_EQ(1, half.insideBox(&all));
}

TEST(PrimitiveGeometry, TransformTable) {
    // Turning a rectangle in place about corner1.
    zrect r(0, 0, 50, 20, 34);
    // The pivot is a copy because the turn changes corner1 itself. About (0, 0) a point (x, y)
    // goes to (y, -x), so (50, 20) becomes (20, -50), and sorting the corners gives (0, -50) and
    // (20, 0).
    point pivot = r.corner1;
    EXPECT_EQ(0, r.rotate90(&pivot, 0));
    EXPECT_EQ(900, r.orientation);
    EXPECT_EQ((point{0, -50}), r.corner1);
    EXPECT_EQ((point{20, 0}), r.corner2);
    point anchor;
    zrect a(0, 0, 50, 20, 34);
    a.orientation = 900;
    // A quarter turn carries the original corner1 to the left edge at the larger y, which is (0,
    // 20) in this box.
    EXPECT_EQ((point{0, 20}), *a.anchorPoint(&anchor));
    // A refused mirror keeps the orientation and the corners.
    zrect m(10, 0, 50, 20, 34);
    // Mirroring about x = 20 sends x to 40 - x, so the edge at 50 would land on -10, below minX,
    // and the call returns 1. About x = 60 the rectangle covers 70 to 110 and is accepted.
    point axis{20, 0};
    int minX = 0;
    EXPECT_EQ(1, m.mirror(&axis, &minX));
    EXPECT_EQ(0, m.orientation);
    EXPECT_EQ(10, m.corner1.x);
    point axis2{60, 0};
    EXPECT_EQ(0, m.mirror(&axis2, &minX));
    EXPECT_EQ(1800, m.orientation);
    // Resizing grabs the nearest corner.
    zrect g(0, 0, 50, 20, 34);
    point near{2, 19};
    // The grabbed corner becomes corner2, here the one at (0, 20), which is nearest to (2, 19).
    EXPECT_EQ(2, g.beginResize(&near, 0));
    EXPECT_EQ((point{0, 20}), g.corner2);
    // Arc mirror swaps its ends and adds 1800.
    arc arcm;
    arcm.start = {20, 10};
    arcm.mid = {10, 0};
    arcm.end = {0, 10};
    point ap{30, 0};
    EXPECT_EQ(0, arcm.mirror(&ap, nullptr));
    EXPECT_EQ(1800, arcm.orientation);
    // About x = 30 the old end at x = 0 lands on 60 and the old start at 20 lands on 40. Mirroring
    // reverses the direction of travel, so the ends trade places to keep the arc
    // counter-clockwise.
    EXPECT_EQ((point{60, 10}), arcm.start);
    EXPECT_EQ((point{40, 10}), arcm.end);
    // Circles never resize into negative coordinates; mirrors refuse left of the limit.
    circle c;
    c.centre = {10, 50};
    point drag{100, 50};
    // The drag asks for a radius of 90, but the centre is at x = 10, so the radius stops at 10
    // where the circle touches x = 0.
    c.resizeTo(&drag, 0);
    EXPECT_EQ(10, c.radius);
    point cp{0, 0};
    EXPECT_EQ(1, c.mirror(&cp, nullptr));
    // Pictures refuse to turn or mirror.
    zPicture pic;
    EXPECT_EQ(1, pic.rotate90(&cp, 0));
    EXPECT_EQ(0, pic.canMirror());
    EXPECT_EQ(2, pic.kind());
    // Fits: with a null min, a turn that reaches negative coordinates does not fit.
    zrect f(0, 0, 50, 20, 34);
    EXPECT_EQ(0, f.rotateFits(nullptr, nullptr, nullptr));
    point centre{100, 100};
    // About (100, 100) the turned rectangle covers (0, 150) to (20, 200), with no negative
    // coordinate, so it fits.
    EXPECT_EQ(1, f.rotateFits(&centre, nullptr, nullptr));
}

TEST(PrimitiveDrawing, PolylineArrowsAndFill) {
    recordingDevice dev;
    currentDeviceScope scope(&dev);
    polyline two;
    two.appendVertex({0, 0});
    two.appendVertex({10, 0});
    two.display.setArrowHead(3, 1, 5, 5);
    two.display.setFillColor(0x00FFFF);
    point origin{0, 0};
    two.draw(currentDevice, &origin, nullptr, 0, 0, 1, 0, 1, nullptr);
    EXPECT_EQ(1, dev.count("polyline"));  // two vertices are never filled
    EXPECT_EQ(0, dev.count("fillpolygon"));
    polyline three(two);
    three.appendVertex({10, 10});
    dev.clear();
    three.draw(currentDevice, &origin, nullptr, 0, 0, 1, 0, 1, nullptr);
    EXPECT_EQ(1, dev.count("fillpolygon"));
    // Clip test: nothing drawn, 1.
    box clip{1000, 1000, 2000, 2000};
    dev.clear();
    // The three calls report a clipped shape differently: draw and drawClipped return 1, while
    // drawSelected returns 0.
    EXPECT_EQ(1, three.draw(currentDevice, &origin, nullptr, 0, 0, 1, 0, 1, &clip));
    EXPECT_EQ("", dev.text());
    EXPECT_EQ(0, three.drawSelected(currentDevice, &origin, &clip));
    EXPECT_EQ(1, three.drawClipped(currentDevice, &origin, &clip));
    // The pen colour, style and width are put back.
    EXPECT_EQ(0u, dev.penColor);
    EXPECT_EQ(1, dev.lineWidth);
}

TEST(PrimitiveDrawing, ListsAndLayerDefaults) {
    zrect r(0, 0, 1, 1, LAYER_ANN_GRAPHICS);
    circle c;
    polyline v;
    list2p l;
    l.append(&r);
    l.append(&c);
    EXPECT_EQ(0, graphicsListKind(l));
    zPicture p;
    l.append(&p);
    // One picture is enough to change the kind of the whole list from 0 to 2, the value that a
    // picture's own kind() returns.
    EXPECT_EQ(2, graphicsListKind(l));
    displayMask m = 0;
    displayInfo common;
    c.display.setLineColor(0x0000FF);
    graphicsListDisplay(&m, l, &common);
    // The circle's own line colour clears just that bit in the mask for the list; the other
    // properties stay set.
    EXPECT_EQ(DM_ALL & ~DM_LINECOLOR, m);
    l.clear();
    // A primitive that overrides nothing follows its layer.
    displayInfo& layer = theLayers().layer(LAYER_ANN_GRAPHICS).info;
    const COLORREF old = layer.LineColor;
    layer.LineColor = 0x112233;
    EXPECT_EQ(0x112233u, r.display.effective().LineColor);
    layer.LineColor = old;
    std::string d;
    EXPECT_EQ("Annotation Graphics", *r.layerDescription(&d));
    EXPECT_EQ(1, r.resetDisplay());
}

}  // namespace
