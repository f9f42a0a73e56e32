/*
 * Checks the circle geometry, device state, composed shapes and display inheritance of the drawing
 * code without real output. Drawing goes to a recordingDevice, which keeps its calls as lines of
 * text, so an expected result is plain text and depends on the order of the calls. A check on that
 * text needs an empty record, hence a new device or a clear() before it. The layer table behind
 * theLayers() is shared by the process; the tests here read it and leave it unchanged.
 */
#include "editor/draw/drawenv.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/draw/zrect.h"
#include "runtime/list2p.h"

namespace {

// The radii in the table fit a distance taken from the rounded centre to p1. For the large arc the
// exact centre is (-0.5, -0.5) with radius 46340.24, but from (-1, -1) to (32767, 32767) it is
// 46340.95, hence 46341. In the last row the x difference of p1 and p3 is 4000000000, which does
// not fit in a 32-bit int, so the calculation needs a wider type.
struct CircleCase {
    const char* name;
    point p1, p2, p3;
    int cx, cy, radius;
};

TEST(CircleThrough3Points, Table) {
    const CircleCase cases[] = {
        {"textbook", {0, 0}, {10, 10}, {20, 0}, 10, 0, 10},
        {"collinear gives p2", {0, 0}, {5, 5}, {10, 10}, 5, 5, 0},
        {"repeated gives p2", {3, 4}, {3, 4}, {3, 4}, 3, 4, 0},
        {"two equal ends collinear", {0, 0}, {7, 1}, {0, 0}, 7, 1, 0},
        {"centre off origin", {10, 20}, {20, 30}, {30, 20}, 20, 20, 10},
        {"near the 16-bit limits", {-32768, 0}, {0, 32767}, {32767, 0}, -1, -1, 32767},
        {"large arc far out", {32767, 32767}, {32767, -32768}, {-32768, 32767}, -1, -1, 46341},
        {"32-bit corners", {-2000000000, 0}, {0, 2000000000}, {2000000000, 0}, 0, 0, 2000000000},
    };
    for (const CircleCase& c : cases) {
        // No row expects a radius of -1, so an output that was never written shows up at least
        // there. Collinear or repeated points still return 0 and fill the outputs with p2 and
        // radius 0.
        int cx = -1, cy = -1, r = -1;
        EXPECT_EQ(0, circleThrough3Points(&c.p1, &c.p2, &c.p3, &cx, &cy, &r)) << c.name;
        EXPECT_EQ(c.cx, cx) << c.name;
        EXPECT_EQ(c.cy, cy) << c.name;
        EXPECT_EQ(c.radius, r) << c.name;
    }
}

TEST(CircleThrough3Points, RoundsHalvesAwayFromZero) {
    // Centre of (0,0), (1,1), (2,0) is (1,0); of (0,0), (0,1), (1,0) it is (0.5, 0.5) -> (1, 1).
    point a{0, 0}, b{0, 1}, c{1, 0};
    int cx, cy, r;
    circleThrough3Points(&a, &b, &c, &cx, &cy, &r);
    EXPECT_EQ(1, cx);
    EXPECT_EQ(1, cy);
    // The negative half tells the rounding rules apart: the centre is (-0.5, -0.5), and both
    // truncation and floor(v + 0.5) would give 0 instead of -1.
    point d{0, 0}, e{0, -1}, f{-1, 0};
    circleThrough3Points(&d, &e, &f, &cx, &cy, &r);
    EXPECT_EQ(-1, cx);
    EXPECT_EQ(-1, cy);
}

// The base setters keep the state and return it; the null device stores and returns the previous.
TEST(DrawenvSetters, BaseKeepsStateDeviceReturnsPrevious) {
    drawenv base;
    EXPECT_EQ(0u, base.setPenColor(0x123456));
    EXPECT_EQ(0u, base.penColor);
    EXPECT_EQ(0, base.setRasterOp(ROP_XOR));
    EXPECT_EQ(ROP_COPY, base.rasterOp);

    recordingDevice dev;
    struct Step {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers, and their casts
        // give the COLORREF and int setters one common signature for the loop.
        int (*set)(recordingDevice&, int);
        int initial;
        int value;
    };
    const Step steps[] = {
        {"pen", [](recordingDevice& d, int v) { return int(d.setPenColor(COLORREF(v))); }, 0, 0xFF},
        {"fill", [](recordingDevice& d, int v) { return int(d.setFillColor(COLORREF(v))); }, 0, 0xFF00},
        {"style", [](recordingDevice& d, int v) { return d.setLineStyle(v); }, SOLIDLINE, DOTTEDLINE},
        {"rop", [](recordingDevice& d, int v) { return d.setRasterOp(v); }, ROP_COPY, ROP_XOR},
        {"width", [](recordingDevice& d, int v) { return d.setLineWidth(v); }, 1, 7},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(s.initial, s.set(dev, s.value)) << s.name;
        EXPECT_EQ(s.value, s.set(dev, s.initial)) << s.name;  // restoring gives the new value back
        // The call above returned the value it replaced, which does not show what it stored. This
        // third call does, because it returns the initial value.
        EXPECT_EQ(s.initial, s.set(dev, s.initial)) << s.name;
    }
}

TEST(DrawenvState, ViewUnitsAndFont) {
    drawenv d;
    d.viewOrigin = {5, 6};
    d.viewWidth = 100;
    d.viewHeight = 50;
    d.getView(nullptr, nullptr, 0);  // writes nothing, does not crash
    point o, s;
    d.getView(&o, &s, 0);
    EXPECT_EQ(5, o.x);
    EXPECT_EQ(50, s.y);
    EXPECT_EQ(100, d.toLogical(100));
    // The unit letter takes effect although the scale in the same call is refused: 100 converted
    // to 100 before and converts to 400 now, with the scale still 10.
    d.setUnits('m', 0);
    EXPECT_EQ(10, d.scale);  // a scale below 1 is ignored
    EXPECT_EQ(400, d.toLogical(100));
    d.setUnits('i', 20);
    EXPECT_EQ(50, d.toLogical(100));
    EXPECT_EQ(theLayers().layer(LAYER_TEXT1).info.FontName, d.font.face);
    fontSpec f{"COURIER", 12, 900};
    d.setFont(&f);
    // The face was given in capitals and still equals the lower-case name, so the case of a font
    // name makes no difference here.
    EXPECT_TRUE(d.font == (fontSpec{"courier", 12, 900}));
    EXPECT_EQ(theLayers().layer(LAYER_BACKGROUND).info.LineColor, d.backgroundColor());
    // A mil is a thousandth of an inch and a point is 1/72 inch, so 1000 mils are 72 points.
    EXPECT_NEAR(72.0, milsToPoints(1000.0), 1e-9);
}

// `ends` is a set of bits: 1 puts a head at the end point, 2 at the start point, 3 at both. With 0
// the style has no effect.
struct ArrowCase {
    const char* name;
    int ends, style, noShaft;
    const char* expected;
};

TEST(DrawArrow, Table) {
    // A horizontal arrow from (0,0) to (100,0), head 10 wide and 20 long.
    const ArrowCase cases[] = {
        {"shaft only", 0, 1, 0, "line 0 0 100 0"},
        {"head at start, filled", 2, 1, 0, "line 0 0 100 0\ntriangle 20 -5 20 5 0 0 000000"},
        {"head at end, filled", 1, 1, 0, "line 0 0 100 0\ntriangle 80 5 80 -5 100 0 000000"},
        {"two heads, no shaft, outline", 3, 2, 1, "polyline 20 -5 20 5 0 0 20 -5\npolyline 80 5 80 -5 100 0 80 5"},
        {"open barbs", 2, 3, 1, "line 20 -5 0 0\nlineto 20 5"},
        {"hollow head in the background colour", 2, 0, 1, "triangle 20 -5 20 5 0 0 FFFFFF"},
    };
    // The base of a head lies 20 back from its tip, with corners 5 to either side: x = 20 for the
    // start, 100 - 20 = 80 for the end. The corners turn with the direction of the head, so the
    // start lists -5 first and the end lists 5 first. The outline style repeats its first point to
    // close the triangle.
    for (const ArrowCase& c : cases) {
        recordingDevice dev;
        point from{0, 0}, to{100, 0};
        EXPECT_EQ(1, dev.drawArrow(&from, &to, 10, 20, c.ends, c.style, c.noShaft)) << c.name;
        EXPECT_EQ(c.expected, dev.text()) << c.name;
    }
}

TEST(RoundRect, OutlineAndFill) {
    recordingDevice dev;
    box r{0, 0, 90, 60};
    // Each corner arc passes through the 45 degree point of its ellipse. At the top left the
    // centre is (9, 6), so the middle is 9 - 9 * 0.707 = 2.64 and 6 - 6 * 0.707 = 1.76, rounded to
    // (3, 2).
    EXPECT_EQ(1, dev.drawRoundRect(&r, 9, 6));
    EXPECT_EQ(
        "arc 9 0 3 2 0 6\nline 9 0 81 0\n"
        "arc 90 6 87 2 81 0\nline 90 6 90 54\n"
        "arc 0 54 3 58 9 60\nline 81 60 9 60\n"
        "arc 81 60 87 58 90 54\nline 0 54 0 6",
        dev.text());

    dev.clear();
    dev.setPenColor(0x0000FF);
    dev.setFillColor(0x00FF00);
    // The setters leave records of their own, which would shift the indexes into calls used below.
    // Clearing drops the records but keeps the two colours, which are compared again at the end.
    dev.clear();
    COLORREF red = 0x0000CC;
    EXPECT_EQ(1, dev.fillRoundRect(&r, 10, &red));
    EXPECT_EQ(2, dev.count("fillrect"));
    EXPECT_EQ(4, dev.count("fillcircle"));
    EXPECT_EQ(4, dev.count("arc"));
    // The band across the full width leaves out the radius at top and bottom, so y runs from 10 to
    // 60 - 10 = 50. The last circle is centred one radius inside the far corner, at (90 - 10, 60 -
    // 10).
    EXPECT_EQ("fillrect 0 10 90 50 0000CC", dev.calls[2]);
    EXPECT_EQ("fillcircle 80 50 10 0000CC", dev.calls[7]);
    EXPECT_EQ(0x0000FFu, dev.penColor);  // both colours restored
    EXPECT_EQ(0x00FF00u, dev.fillColor);
}

TEST(CurrentDevice, ScopePutsPreviousBack) {
    // The devices are declared before the scopes and so outlive them; currentDevice does not point
    // to a destroyed device while the scopes unwind.
    recordingDevice a, b;
    currentDeviceScope outer(&a);
    {
        currentDeviceScope inner(&b);
        EXPECT_EQ(&b, currentDevice);
    }
    EXPECT_EQ(&a, currentDevice);
}

TEST(ListMergeUnique, AppendsMissingAndEmptiesSource) {
    int x = 1, y = 2, z = 3;
    list2p into, from;
    into.append(&x);
    from.append(&y);
    from.append(&x);
    from.append(&z);
    // `last` is the index of the last entry, so 2 means three entries and -1 an empty list. x is
    // in both lists and is not added twice; y and z follow in their source order.
    listMergeUnique(&into, &from);
    EXPECT_EQ(2, into.last);
    EXPECT_EQ(-1, from.last);
    EXPECT_EQ(&y, into.head->next->data);
}

TEST(NullDevice, FixedTextMetrics) {
    nullDevice d;
    int h = -1, w = -1, a = -1, cw = -1, desc = -1;
    // The fixed metrics follow from the height 10: four characters of half the height give a width
    // of 20, and the ascent 8 and descent 2 add up to the height. Outputs that are not wanted may
    // be null.
    d.textExtent("abcd", 10, 0, &h, &w, &a, &cw, nullptr, &desc, nullptr, nullptr, 0);
    EXPECT_EQ(10, h);
    EXPECT_EQ(20, w);
    EXPECT_EQ(8, a);
    EXPECT_EQ(2, desc);
    d.textExtent("", 10, 0, &h, &w, &a, &cw, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(0, h + w + a + cw);
}

}  // namespace

namespace {

TEST(DisplayRef, InheritsFromTheLayerUntilOverridden) {
    displayRef ref;
    ref.setLayerDefault(&theLayers().layer(LAYER_WIRE).info);
    EXPECT_EQ(0x008000u, ref.effective().LineColor);
    displayRef full;
    // copyAll turns inherited values into own ones: the target has no inherit bits left and
    // carries the layer's colour in its own record.
    ref.copyAll(full);
    EXPECT_EQ(0u, full.inherit);
    ASSERT_NE(nullptr, full.own);
    EXPECT_EQ(0x008000u, full.own->LineColor);
    // A copy duplicates the own record.
    full.own->LineColor = 0x0000FF;
    displayRef copy(full);
    full.own->LineColor = 0;
    EXPECT_EQ(0x0000FFu, copy.effective().LineColor);
    // The arrow head comes from the own record unless all its bits inherit.
    displayRef arrows;
    arrows.own = new displayInfo;
    arrows.own->ArrowEnds = 3;
    // A set bit means the property comes from the layer. Clearing the one arrow style bit is
    // enough for ArrowEnds to come from the own record.
    arrows.inherit = DM_ALL & ~DM_ARROWSTYLE;
    EXPECT_EQ(3, arrows.effective().ArrowEnds);
}

// A primitive draws with the values in effect: the layer's record read in place when nothing is
// taken from its own record, and the own values wherever a property does not inherit.
TEST(DisplayRef, DrawingTakesTheValuesInEffect) {
    // Flipping the low byte gives a colour that differs from the layer's whatever that is, so the
    // two sources cannot be confused.
    const COLORREF layerColour = theLayers().layer(34).info.LineColor, ownColour = layerColour ^ 0x0000FF;
    struct drawCase {
        const char* name;
        bool own;
        displayMask inherit;
        COLORREF pen;
    } cases[] = {
        {"no own record", false, DM_ALL, layerColour},
        {"own record, every property inherited", true, DM_ALL, layerColour},
        {"own colour", true, DM_ALL & ~DM_LINECOLOR, ownColour},
        {"own width only", true, DM_ALL & ~DM_LINEWIDTH, layerColour},
        {"nothing inherited", true, 0, ownColour},
    };
    for (const drawCase& c : cases) {
        zrect r(0, 0, 50, 20, 34);
        if (c.own) {
            // The own record starts as a copy of the layer's and then gets another colour and
            // width. The rows that inherit the colour therefore fail if the own colour is used
            // just because a record exists.
            r.display.own = new displayInfo(theLayers().layer(34).info);
            r.display.own->LineColor = ownColour;
            r.display.own->LineWidth = 3;
        }
        r.display.inherit = c.inherit;
        EXPECT_EQ(c.pen, r.display.effective().LineColor) << c.name;
        recordingDevice dev;
        point origin{0, 0};
        r.draw(&dev, &origin, nullptr, 0, 0, 1, 0, 1, nullptr);
        char pen[16];
        std::snprintf(pen, sizeof pen, "pen %06X", static_cast<unsigned>(c.pen));
        EXPECT_EQ(1, dev.count(pen)) << c.name << "\n" << dev.text();
        EXPECT_EQ(1, dev.count("rect")) << c.name;
    }
}

}  // namespace
