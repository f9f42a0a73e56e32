// Mapping modes, coordinate conversions, arc directions and the saved state of a device.

#include "platform/gfx/tests/canvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using gfxtest::Canvas;

namespace {

// Converts a single point through the array call, which overwrites its argument in place; the copy
// leaves the caller's values alone.
POINT lp2dp(HDC dc, int x, int y) {
    POINT p{x, y};
    LPtoDP(dc, &p, 1);
    return p;
}
POINT dp2lp(HDC dc, int x, int y) {
    POINT p{x, y};
    DPtoLP(dc, &p, 1);
    return p;
}

// Sets all four parts of the mapping, so nothing of an earlier one remains. The mode has to come
// first, because extents set in MM_TEXT are ignored. Afterwards device = (logical - window origin)
// * viewport extent / window extent + viewport origin.
void anisotropic(HDC dc, POINT wOrg, SIZE wExt, POINT vOrg, SIZE vExt) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, wOrg.x, wOrg.y, nullptr);
    SetWindowExtEx(dc, wExt.cx, wExt.cy, nullptr);
    SetViewportOrgEx(dc, vOrg.x, vOrg.y, nullptr);
    SetViewportExtEx(dc, vExt.cx, vExt.cy, nullptr);
}

}  // namespace

TEST(GfxMapping, ConversionsFollowOriginsAndExtents) {
    Canvas cv(10, 10);
    EXPECT_EQ(MM_TEXT, GetMapMode(cv.dc));
    EXPECT_EQ(7, lp2dp(cv.dc, 7, -3).x);
    EXPECT_EQ(-3, lp2dp(cv.dc, 7, -3).y);
    // The scale is 200/1000 = 0.2 across and -100/500 = -0.2 down. Logical (600, 300) gives 500 *
    // 0.2 + 10 = 110 and 250 * -0.2 + 20 = -30.
    anisotropic(cv.dc, {100, 50}, {1000, 500}, {10, 20}, {200, -100});
    struct Case {
        int lx, ly, dx, dy;
    };
    const Case cases[] = {
        {100, 50, 10, 20},  // window origin -> viewport origin
        {600, 300, 110, -30}, {1100, 550, 210, -80}, {-400, -450, -90, 120}, {102, 50, 10, 20},  // 0.4 rounds down
        {103, 51, 11, 20},  // 0.6 rounds up; -0.2 rounds to 0
    };
    for (const Case& c : cases) {
        POINT d = lp2dp(cv.dc, c.lx, c.ly);
        EXPECT_EQ(c.dx, d.x) << c.lx;
        EXPECT_EQ(c.dy, d.y) << c.ly;
    }
    // The inverse of the second case: (110 - 10) / 0.2 + 100 = 600.
    POINT l = dp2lp(cv.dc, 110, -30);
    EXPECT_EQ(600, l.x);
    EXPECT_EQ(300, l.y);
    POINT o;
    // The out parameter receives the origin from before the move, so o.x is 10 while the viewport
    // origin is now (15, 15).
    OffsetViewportOrgEx(cv.dc, 5, -5, &o);
    EXPECT_EQ(10, o.x);
    EXPECT_EQ(15, lp2dp(cv.dc, 100, 50).x);
    EXPECT_EQ(15, lp2dp(cv.dc, 100, 50).y);
    // The window origin moves to (200, 50), and that point now lands on the viewport origin.
    OffsetWindowOrgEx(cv.dc, 100, 0, nullptr);
    EXPECT_EQ(15, lp2dp(cv.dc, 200, 50).x);
}

TEST(GfxMapping, RoundTripsHoldInTheDirectionThatLosesNothing) {
    // Magnifying, every logical point comes back from its device point; reducing, every device
    // point comes back from its logical point.
    Canvas cv(10, 10);
    // The scale is v / w on both axes. An ASSERT in here leaves only this call of the lambda, so
    // the remaining pairs still run after a failure.
    auto roundTrip = [&](int w, int v, bool fromLogical) {
        anisotropic(cv.dc, {-17, 23}, {w, w}, {5, -9}, {v, v});
        for (int x = -60; x <= 60; x += 7)
            for (int y = -45; y <= 45; y += 3) {
                POINT there = fromLogical ? lp2dp(cv.dc, x, y) : dp2lp(cv.dc, x, y);
                POINT back = fromLogical ? dp2lp(cv.dc, there.x, there.y) : lp2dp(cv.dc, there.x, there.y);
                ASSERT_EQ(x, back.x) << w << "/" << v;
                ASSERT_EQ(y, back.y) << w << "/" << v;
            }
    };
    // No viewport extent here is smaller in size than its window extent, so the rounding error
    // shrinks on the way back. With 3 and 7, one unit from the origin is 2.33 pixels, rounded to
    // 2, and 2 * 3 / 7 = 0.86 rounds to 1 again.
    for (auto [w, v] : {std::pair{100, 250}, std::pair{3, 7}, std::pair{10, 10}, std::pair{-4, 9}})
        roundTrip(w, v, true);
    for (auto [w, v] : {std::pair{250, 100}, std::pair{7, 3}, std::pair{1000, -333}}) roundTrip(w, v, false);
    // Arrays convert element by element.
    SetMapMode(cv.dc, MM_TEXT);
    POINT pts[3] = {{1, 2}, {3, 4}, {5, 6}};
    // MM_TEXT with its origins still offset shifts points without scaling, so going there and back
    // is exact. Checking the last element shows that the whole array was converted.
    EXPECT_TRUE(LPtoDP(cv.dc, pts, 3));
    EXPECT_TRUE(DPtoLP(cv.dc, pts, 3));
    EXPECT_EQ(5, pts[2].x);
    EXPECT_FALSE(LPtoDP(cv.dc, nullptr, 2));
}

TEST(GfxMapping, IsotropicKeepsUnitsSquareByShrinkingOneViewportExtent) {
    Canvas cv(10, 10);
    SetMapMode(cv.dc, MM_ISOTROPIC);
    SetWindowExtEx(cv.dc, 1000, 1000, nullptr);
    // The axis with the larger scale gives way: 400/1000 is more than 300/1000, so the width
    // shrinks to 300.
    SetViewportExtEx(cv.dc, 400, 300, nullptr);
    SIZE v;
    GetViewportExtEx(cv.dc, &v);
    EXPECT_EQ(300, v.cx);
    EXPECT_EQ(300, v.cy);
    // The shrunken extent keeps its sign: 500 is cut to 200 and stays negative, so y still runs
    // upwards.
    SetViewportExtEx(cv.dc, 200, -500, nullptr);
    GetViewportExtEx(cv.dc, &v);
    EXPECT_EQ(200, v.cx);
    EXPECT_EQ(-200, v.cy);
    SetWindowExtEx(cv.dc, 100, 200, nullptr);
    // Square units do not mean equal extents. The scales would be 4 and 2, so the width drops to
    // 200, and ten units are 20 pixels on both axes.
    SetViewportExtEx(cv.dc, 400, 400, nullptr);
    GetViewportExtEx(cv.dc, &v);
    EXPECT_EQ(200, v.cx);
    EXPECT_EQ(400, v.cy);
    EXPECT_EQ(20, lp2dp(cv.dc, 10, 10).x);
    EXPECT_EQ(20, lp2dp(cv.dc, 10, 10).y);
}

TEST(GfxMapping, FixedModesAndTheirRules) {
    Canvas cv(10, 10);
    // Extents cannot be set in MM_TEXT, and zero extents are refused where they can.
    EXPECT_TRUE(SetWindowExtEx(cv.dc, 5, 5, nullptr));
    SIZE w;
    GetWindowExtEx(cv.dc, &w);
    EXPECT_EQ(1, w.cx);
    SetMapMode(cv.dc, MM_ANISOTROPIC);
    EXPECT_FALSE(SetWindowExtEx(cv.dc, 0, 5, nullptr));
    // Hundredths of an inch with y upwards, on a 96-pixel-per-inch screen.
    EXPECT_EQ(MM_ANISOTROPIC, SetMapMode(cv.dc, MM_LOENGLISH));
    POINT d = lp2dp(cv.dc, 100, -100);
    EXPECT_EQ(96, d.x);
    EXPECT_EQ(96, d.y);
    SetMapMode(cv.dc, MM_TEXT);
    EXPECT_EQ(5, lp2dp(cv.dc, 5, 5).y);
    // An unknown mode is answered with 0, which no valid previous mode equals.
    EXPECT_EQ(0, SetMapMode(cv.dc, 99));
}

TEST(GfxMapping, SaveAndRestoreBringBackMappingAttributesAndObjects) {
    Canvas cv(10, 10);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    int level = SaveDC(cv.dc);
    EXPECT_EQ(1, level);
    anisotropic(cv.dc, {3, 3}, {2, 2}, {1, 1}, {5, 5});
    SetTextColor(cv.dc, RGB(9, 9, 9));
    SetBkMode(cv.dc, TRANSPARENT);
    SelectObject(cv.dc, pen);
    MoveToEx(cv.dc, 4, 4, nullptr);
    EXPECT_EQ(2, SaveDC(cv.dc));
    SetMapMode(cv.dc, MM_TEXT);
    // A negative level is relative: -1 undoes only the latest save, so the anisotropic mapping set
    // before it returns.
    EXPECT_TRUE(RestoreDC(cv.dc, -1));
    EXPECT_EQ(MM_ANISOTROPIC, GetMapMode(cv.dc));
    // A positive level is absolute and is used up by the restore. The state from before the first
    // save returns, including the stock pen, so the created pen is no longer selected and can be
    // deleted below.
    EXPECT_TRUE(RestoreDC(cv.dc, level));
    EXPECT_EQ(MM_TEXT, GetMapMode(cv.dc));
    EXPECT_EQ(RGB(0, 0, 0), GetTextColor(cv.dc));
    EXPECT_EQ(OPAQUE, GetBkMode(cv.dc));
    EXPECT_EQ(GetStockObject(BLACK_PEN), GetCurrentObject(cv.dc, OBJ_PEN));
    POINT p;
    GetCurrentPositionEx(cv.dc, &p);
    EXPECT_EQ(0, p.x);
    // Both saves have been used up, so neither an absolute nor a relative level finds anything to
    // restore.
    EXPECT_FALSE(RestoreDC(cv.dc, 1));
    EXPECT_FALSE(RestoreDC(cv.dc, -1));
    DeleteObject(pen);
}

TEST(GfxMapping, PenWidthsAndFontHeightsScaleWithTheMapping) {
    Canvas cv(60, 60);
    anisotropic(cv.dc, {0, 0}, {1, 1}, {0, 0}, {3, 3});
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    SelectObject(cv.dc, pen);
    MoveToEx(cv.dc, 2, 10, nullptr);
    LineTo(cv.dc, 18, 10);  // device y 30, nine pixels wide
    int rows = 0;
    // Column 30 lies well between the line's ends at device x 6 and 54, so the count is the pen's
    // width alone: 3 units * 3 = 9 rows.
    for (int y = 0; y < 60; ++y)
        if (cv.at(30, y) == RGB(0, 0, 0)) ++rows;
    EXPECT_EQ(9, rows);
    HFONT f = CreateFont(-10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(cv.dc, f);
    TEXTMETRIC scaled;
    GetTextMetrics(cv.dc, &scaled);
    // The font stays selected while the scale drops from 3 to 1, so the same font is measured
    // under both mappings. Rounding to whole pixels and back allows a difference of one.
    SetMapMode(cv.dc, MM_TEXT);
    TEXTMETRIC plain;
    GetTextMetrics(cv.dc, &plain);
    // Metrics come back in logical units: about the same numbers either way.
    EXPECT_NEAR(plain.tmHeight, scaled.tmHeight, 1);
    // GDI objects should not be deleted while selected into a device, so stock ones take their
    // place first.
    SelectObject(cv.dc, GetStockObject(BLACK_PEN));
    SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(pen);
    DeleteObject(f);
}

TEST(GfxArcs, GoCounterClockwiseUnlessToldOtherwise) {
    // From the right end of the box's middle to the top: a quarter up and to the right.
    auto draw = [](int direction, bool yUp) {
        auto cv = std::make_unique<Canvas>(41, 41);
        if (yUp) anisotropic(cv->dc, {0, 0}, {1, 1}, {0, 40}, {1, -1});
        // The setter returns the previous direction, which on a new device is counter-clockwise.
        EXPECT_EQ(AD_COUNTERCLOCKWISE, SetArcDirection(cv->dc, direction));
        EXPECT_EQ(direction, GetArcDirection(cv->dc));
        int top = yUp ? 40 : 0, bottom = yUp ? 0 : 40;
        // Start on the right, end straight above the centre (as seen).
        Arc(cv->dc, 0, top, 41, bottom, 40, 20, 20, yUp ? 40 : 0);
        return cv;
    };
    const COLORREF black = RGB(0, 0, 0);
    for (bool yUp : {false, true}) {
        SCOPED_TRACE(yUp ? "y upwards" : "y downwards");
        auto ccw = draw(AD_COUNTERCLOCKWISE, yUp);
        // The same regions are checked for both y directions, so the arc direction is as seen on
        // the screen, not as computed in logical coordinates.
        EXPECT_GT(ccw->count(black, 21, 0, 41, 20), 20);  // upper right
        EXPECT_EQ(0, ccw->count(black, 0, 22, 41, 41));   // nothing below
        EXPECT_EQ(0, ccw->count(black, 0, 0, 19, 41));    // nothing on the left
        auto cw = draw(AD_CLOCKWISE, yUp);
        EXPECT_GT(cw->count(black, 0, 22, 41, 41), 30);  // the long way round
        EXPECT_GT(cw->count(black, 0, 0, 19, 41), 30);
        // The region stays clear of the arc's two ends, and a single stray pixel is tolerated.
        EXPECT_LE(cw->count(black, 22, 1, 40, 18), 1);
    }
    Canvas c(10, 10);
    // A value that is neither direction is refused with 0.
    EXPECT_EQ(0, SetArcDirection(c.dc, 3));
}

TEST(GfxArcs, PieAndChordCloseTheirShapes) {
    Canvas pie(41, 41), chord(41, 41);
    // A filled brush makes the closed shape visible at inner points, where an outline alone would
    // leave white.
    for (Canvas* c : {&pie, &chord}) SelectObject(c->dc, GetStockObject(BLACK_BRUSH));
    // The pie closes through the centre (20, 20), leaving a quarter. The chord runs from the right
    // end to the left and closes with a straight line along y = 20, leaving the upper half. Point
    // (12, 12) is therefore white in one and black in the other.
    Pie(pie.dc, 0, 0, 41, 41, 40, 20, 20, 0);
    Chord(chord.dc, 0, 0, 41, 41, 40, 20, 0, 20);
    EXPECT_EQ(RGB(0, 0, 0), pie.at(28, 12));  // inside the upper-right quarter
    EXPECT_EQ(RGB(255, 255, 255), pie.at(12, 12));
    EXPECT_EQ(RGB(0, 0, 0), chord.at(12, 12));  // upper half
    EXPECT_EQ(RGB(255, 255, 255), chord.at(20, 30));
    // Equal start and end give the whole ellipse.
    Canvas full(41, 41);
    // The bottom and left ends of the ellipse are checked because an arc of no length at the right
    // end would miss both.
    Arc(full.dc, 0, 0, 41, 41, 40, 20, 40, 20);
    EXPECT_EQ(RGB(0, 0, 0), full.at(20, 40));
    EXPECT_EQ(RGB(0, 0, 0), full.at(0, 20));
}
