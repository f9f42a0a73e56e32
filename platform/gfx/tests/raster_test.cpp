// Pixels of lines, shapes, raster operations, block transfers and clipping on memory devices.

#include "platform/gfx/tests/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

using gfxtest::Canvas;

namespace {

// Draws on small Canvas devices and checks the pixels, either against values worked out by hand or
// against a second canvas where the same shape is drawn another way. For such pairs, prepare gives
// the canvases the same noise, operation, clip and pen, the test draws on them, and deletePens
// takes the pens back out. Lines leave out their last point, and rectangles leave out their right
// and bottom edges, and many expected numbers rest on that. Canvases are made afresh for the
// cases, so a mode set in one does not reach the next.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Draws with an object selected, then puts the device's previous one back and deletes it.
void withObject(HDC dc, HGDIOBJ object, const std::function<void()>& draw) {
    HGDIOBJ o = SelectObject(dc, object);
    draw();
    // Selecting the old object first makes the device let go, so the delete frees the object at
    // once. The caller gives up the handle by passing it in.
    SelectObject(dc, o);
    DeleteObject(object);
}
void withPen(HDC dc, int width, const std::function<void()>& draw) {
    withObject(dc, CreatePen(PS_SOLID, width, RGB(200, 10, 110)), draw);
}

// How two canvases are drawn on when two ways of drawing the same pixels are compared.
struct PenSetup {
    const char* name;
    int rop;
    int penStyle;
    // Whether prepare cuts the drawing to the clip rectangle it is given.
    bool clip;
};

// Each canvas noisy alike, with the operation, a one-pixel pen of the style and, when the setup
// asks for one, the clip selected.
void prepare(std::initializer_list<Canvas*> canvases, const PenSetup& setup, unsigned seed, const RECT& clip) {
    for (Canvas* cv : canvases) {
        // The same seed gives the canvases the same starting pixels, without which comparing their
        // snapshots would mean nothing.
        cv->noise(seed);
        SetROP2(cv->dc, setup.rop);
        if (setup.clip) IntersectClipRect(cv->dc, clip.left, clip.top, clip.right, clip.bottom);
        // The pen's handle is not stored anywhere but in the device. deletePens gets it back as
        // the return value of selecting the stock pen, so it must run while the canvas still
        // exists.
        SelectObject(cv->dc, CreatePen(setup.penStyle, 0, RGB(200, 10, 110)));
    }
}

void deletePens(std::initializer_list<Canvas*> canvases) {
    for (Canvas* cv : canvases) DeleteObject(SelectObject(cv->dc, GetStockObject(BLACK_PEN)));
}

// Collects the positions with exactly this colour. A set makes the comparison independent of the
// order in which a line was drawn.
std::set<std::pair<int, int>> pixelsOf(const Canvas& c, COLORREF color) {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (c.at(x, y) == color) s.insert({x, y});
    return s;
}

}  // namespace

TEST(GfxRop2, EverySixteenCodesCombinesPenAndDestination) {
    struct Case {
        int code;
        // The expected result, given pen and destination. The operations work bit by bit, so whole
        // colour values can be combined at once; inverting also sets the unused top byte, which
        // the check masks off with 0xFFFFFF.
        std::function<COLORREF(COLORREF, COLORREF)> f;
    };
    // In the order of the codes, 1 to 16. For example R2_MASKPEN on the first pair below gives red
    // 0x33 & 0x12 = 0x12, green 0xC0 & 0x34 = 0 and blue 0x0F & 0x56 = 0x06.
    const std::vector<Case> cases = {
        {R2_BLACK, [](COLORREF, COLORREF) { return 0u; }},
        {R2_NOTMERGEPEN, [](COLORREF p, COLORREF d) { return ~(p | d); }},
        {R2_MASKNOTPEN, [](COLORREF p, COLORREF d) { return ~p & d; }},
        {R2_NOTCOPYPEN, [](COLORREF p, COLORREF) { return ~p; }},
        {R2_MASKPENNOT, [](COLORREF p, COLORREF d) { return p & ~d; }},
        {R2_NOT, [](COLORREF, COLORREF d) { return ~d; }},
        {R2_XORPEN, [](COLORREF p, COLORREF d) { return p ^ d; }},
        {R2_NOTMASKPEN, [](COLORREF p, COLORREF d) { return ~(p & d); }},
        {R2_MASKPEN, [](COLORREF p, COLORREF d) { return p & d; }},
        {R2_NOTXORPEN, [](COLORREF p, COLORREF d) { return ~(p ^ d); }},
        {R2_NOP, [](COLORREF, COLORREF d) { return d; }},
        {R2_MERGENOTPEN, [](COLORREF p, COLORREF d) { return ~p | d; }},
        {R2_COPYPEN, [](COLORREF p, COLORREF) { return p; }},
        {R2_MERGEPENNOT, [](COLORREF p, COLORREF d) { return p | ~d; }},
        {R2_MERGEPEN, [](COLORREF p, COLORREF d) { return p | d; }},
        {R2_WHITE, [](COLORREF, COLORREF) { return 0xFFFFFFu; }},
    };
    // The first pair alone contains the four possible combinations of a pen bit and a destination
    // bit, which is enough to tell the sixteen operations apart.
    const std::pair<COLORREF, COLORREF> values[] = {
        {RGB(0x33, 0xC0, 0x0F), RGB(0x12, 0x34, 0x56)},
        {RGB(0xFF, 0x00, 0xAA), RGB(0x0F, 0xF0, 0x55)},
        {RGB(0, 0, 0), RGB(0xFF, 0xFF, 0xFF)},
    };
    for (const Case& c : cases) {
        for (auto [p, d] : values) {
            Canvas cv(4, 3, d);
            HPEN pen = CreatePen(PS_SOLID, 0, p);
            HGDIOBJ old = SelectObject(cv.dc, pen);
            // SetROP2 returns the previous mode, and a new device starts with R2_COPYPEN.
            EXPECT_EQ(R2_COPYPEN, SetROP2(cv.dc, c.code));
            EXPECT_EQ(c.code, GetROP2(cv.dc));
            MoveToEx(cv.dc, 1, 1, nullptr);
            LineTo(cv.dc, 2, 1);  // exactly pixel (1, 1)
            SCOPED_TRACE("code " + std::to_string(c.code));
            EXPECT_EQ(c.f(p, d) & 0xFFFFFF, cv.at(1, 1));
            // (2, 1) is the end point of the line, which is left out; the other two show that
            // nothing beside the line was touched.
            EXPECT_EQ(d, cv.at(2, 1));
            EXPECT_EQ(d, cv.at(0, 1));
            EXPECT_EQ(d, cv.at(1, 0));
            SelectObject(cv.dc, old);
            DeleteObject(pen);
        }
    }
    Canvas cv(2, 2);
    // Codes run from 1 to 16; the values just outside are refused with 0.
    EXPECT_EQ(0, SetROP2(cv.dc, 0));
    EXPECT_EQ(0, SetROP2(cv.dc, 17));
}

// The three operations undo themselves: with pen 0x5A, a destination of 0x12 becomes 0x48 in XOR
// and then 0x12 again. A shape may hit a pixel several times, as long as its second drawing hits
// the same pixels equally often. What would break this is drawing that depends on what is already
// there, or on state left by the first pass.
TEST(GfxRop2, DrawingTwiceInXorNotXorOrNotRestoresEveryPixel) {
    struct Shape {
        const char* name;
        std::function<void(HDC)> draw;
    };
    POINT star[] = {{10, 60}, {60, 120}, {110, 60}, {20, 100}, {100, 100}};
    POINT zig[] = {{5, 5}, {90, 50}, {5, 50}, {90, 5}, {5, 5}};
    // One advance width for each of the six letters of "spaced".
    int dx[] = {9, 9, 12, 7, 8, 9};
    const std::vector<Shape> shapes = {
        {"line",
         [](HDC dc) {
             MoveToEx(dc, 3, 7, nullptr);
             LineTo(dc, 117, 91);
         }},
        {"steep line",
         [](HDC dc) {
             MoveToEx(dc, 50, 2, nullptr);
             LineTo(dc, 43, 118);
         }},
        {"dashed opaque line",
         [](HDC dc) {
             withObject(dc, CreatePen(PS_DASHDOT, 0, RGB(10, 200, 30)), [&] {
                 // In opaque mode the gaps are painted too, in the background colour, so they have
                 // to be undone just like the dashes.
                 SetBkMode(dc, OPAQUE);
                 MoveToEx(dc, 0, 0, nullptr);
                 LineTo(dc, 119, 77);
             });
         }},
        {"self-crossing polyline", [&](HDC dc) { Polyline(dc, zig, 5); }},
        {"rectangle", [](HDC dc) { Rectangle(dc, 10, 12, 90, 70); }},
        {"hollow rectangle",
         [](HDC dc) {
             HGDIOBJ o = SelectObject(dc, GetStockObject(NULL_BRUSH));
             Rectangle(dc, 10, 12, 90, 70);
             SelectObject(dc, o);
         }},
        {"hatched rectangle",
         [](HDC dc) {
             withObject(dc, CreateHatchBrush(HS_DIAGCROSS, RGB(0, 90, 200)), [&] {
                 SetBkMode(dc, OPAQUE);
                 Rectangle(dc, 10, 12, 90, 70);
             });
         }},
        {"ellipse", [](HDC dc) { Ellipse(dc, 5, 5, 105, 75); }},
        {"wide ellipse", [](HDC dc) { withPen(dc, 6, [&] { Ellipse(dc, 5, 5, 105, 75); }); }},
        {"wide polyline", [&](HDC dc) { withPen(dc, 4, [&] { Polyline(dc, zig, 5); }); }},
        {"round rectangle", [](HDC dc) { RoundRect(dc, 8, 8, 100, 80, 30, 20); }},
        {"arc", [](HDC dc) { Arc(dc, 10, 10, 100, 90, 100, 50, 10, 20); }},
        {"pie", [](HDC dc) { Pie(dc, 10, 10, 100, 90, 100, 50, 55, 10); }},
        {"chord", [](HDC dc) { Chord(dc, 10, 10, 100, 90, 10, 50, 100, 50); }},
        {"winding polygon",
         [&](HDC dc) {
             // The mode stays set after the first drawing, but it is set before the polygon, so
             // both passes fill alike.
             SetPolyFillMode(dc, WINDING);
             Polygon(dc, star, 5);
         }},
        {"text",
         [](HDC dc) {
             HFONT f = CreateFont(-17, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
             withObject(dc, f, [&] {
                 SetBkMode(dc, TRANSPARENT);
                 TextOut(dc, 4, 30, "Wire W12 g&y", 12);
             });
         }},
        {"opaque rotated text",
         [](HDC dc) {
             // The third argument is the text angle in tenths of a degree, so 450 tilts the text
             // by 45 degrees.
             HFONT f = CreateFont(-15, 0, 450, 0, FW_NORMAL, 1, 1, 0, 0, 0, 0, 0, 0, "Times New Roman");
             withObject(dc, f, [&] {
                 SetBkMode(dc, OPAQUE);
                 TextOut(dc, 10, 110, "Rotated", 7);
             });
         }},
        {"spaced text", [&](HDC dc) { ExtTextOut(dc, 3, 3, 0, nullptr, "spaced", 6, dx); }},
        {"word-broken text",
         [](HDC dc) {
             // The rectangle is made anew in each call, so both passes lay the text out in the
             // same box.
             RECT r{5, 5, 80, 120};
             DrawText(dc, "A few words that need breaking", -1, &r, DT_WORDBREAK | DT_CENTER);
         }},
    };
    for (int rop : {R2_XORPEN, R2_NOTXORPEN, R2_NOT}) {
        for (const Shape& s : shapes) {
            SCOPED_TRACE(std::string(s.name) + " rop " + std::to_string(rop));
            Canvas cv(120, 125);
            // Noise gives the shapes many different destination colours to restore, not just a
            // flat background.
            cv.noise(static_cast<unsigned>(rop));
            HPEN pen = CreatePen(PS_SOLID, 0, RGB(0x5A, 0xA5, 0x3C));
            HBRUSH brush = CreateSolidBrush(RGB(0x81, 0x18, 0xE7));
            SelectObject(cv.dc, pen);
            SelectObject(cv.dc, brush);
            SetTextColor(cv.dc, RGB(0x10, 0x77, 0xFE));
            SetBkColor(cv.dc, RGB(0xEE, 0x22, 0x44));
            SetROP2(cv.dc, rop);
            std::vector<std::uint32_t> before = cv.snapshot();
            s.draw(cv.dc);
            // Without this check a shape that drew nothing would pass the comparison after it.
            EXPECT_NE(before, cv.snapshot()) << "drawing changed nothing";
            s.draw(cv.dc);
            EXPECT_EQ(before, cv.snapshot());
            // The device goes first so that it no longer holds the pen and the brush when they are
            // deleted. The handle is then cleared because it names nothing any more.
            DeleteDC(cv.dc);
            cv.dc = 0;
            DeleteObject(pen);
            DeleteObject(brush);
        }
    }
}

TEST(GfxLines, OnePixelPenSetsTheLinePixelsWithoutTheLastPoint) {
    struct Case {
        int x0, y0, x1, y1;
        std::set<std::pair<int, int>> pixels;
    };
    // In the line to (4, 2) the exact heights at x 0 to 3 are 0, 0.5, 1 and 1.5, and a tie stays
    // on the row nearer the start: 0, 0, 1, 1. Equal ends set no pixel at all, and the line from x
    // = -3 keeps only the part on the canvas.
    const std::vector<Case> cases = {
        {0, 0, 5, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        {5, 1, 0, 1, {{5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 1}}},
        {0, 0, 0, 3, {{0, 0}, {0, 1}, {0, 2}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {2, 5, 2, 5, {}},
        {-3, 2, 3, 2, {{0, 2}, {1, 2}, {2, 2}}},
    };
    for (const Case& c : cases) {
        Canvas cv(8, 8);
        MoveToEx(cv.dc, c.x0, c.y0, nullptr);
        LineTo(cv.dc, c.x1, c.y1);
        EXPECT_EQ(c.pixels, pixelsOf(cv, kBlack)) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
        POINT p;
        // The current position becomes the given end point, although that pixel was not drawn.
        GetCurrentPositionEx(cv.dc, &p);
        EXPECT_EQ(c.x1, p.x);
        EXPECT_EQ(c.y1, p.y);
    }
}

TEST(GfxLines, FarAwayEndsAreClippedWithoutWalkingThemAndStayOnTheLine) {
    Canvas cv(50, 50);
    MoveToEx(cv.dc, -100000000, 25, nullptr);
    LineTo(cv.dc, 100000000, 25);
    // The line is 200 million pixels long, but only the 50 columns of the canvas are painted. The
    // second count, limited to row 25, shows that they all lie on that row.
    EXPECT_EQ(50, cv.count(kBlack));
    EXPECT_EQ(50, cv.count(kBlack, 0, 25, 50, 26));
    Canvas diag(50, 50);
    MoveToEx(diag.dc, -50000000, -50000000, nullptr);
    LineTo(diag.dc, 50000000, 50000000);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(kBlack, diag.at(i, i));
    // The loop found 50 black pixels on the diagonal, so a total of 50 means none lies beside it.
    EXPECT_EQ(50, diag.count(kBlack));
}

// A straight line along a row or a column is painted as one run; the pixels must be those of the
// same line walked step by step as part of a path (a polyline whose last point repeats).
TEST(GfxLines, RowAndColumnLinesPaintTheSamePixelsAsTheSameLineInAPath) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1;
    };
    // The canvas is 32 by 24, so the last column is 31 and the last row 23. The cases cross each
    // edge, run along the last row and column, and lie just outside at -1, 24 and 32.
    const std::vector<Case> cases = {
        {"rightwards", 3, 9, 17, 9},
        {"leftwards", 17, 9, 3, 9},
        {"downwards", 6, 2, 6, 20},
        {"upwards", 6, 20, 6, 2},
        {"one pixel", 4, 4, 5, 4},
        {"one pixel back", 5, 4, 4, 4},
        {"past the left", -9, 11, 8, 11},
        {"past the right", 10, 12, 90, 12},
        {"past both", 40, 13, -40, 13},
        {"past the top", 2, -6, 2, 7},
        {"past the bottom", 25, 20, 25, 60},
        {"on the last row", 0, 23, 31, 23},
        {"on the last column", 31, 0, 31, 24},
        {"above", 0, -1, 20, -1},
        {"below", 0, 24, 20, 24},
        {"left of it", -1, 0, -1, 20},
        {"right of it", 32, 0, 32, 20},
        {"far", -100000000, 5, 100000000, 5},
    };
    // XOR and NOT would show a pixel painted twice, which plain copying hides.
    const std::vector<PenSetup> setups = {{"copy", R2_COPYPEN, PS_SOLID, false},
                                          {"xor", R2_XORPEN, PS_SOLID, false},
                                          {"not", R2_NOT, PS_SOLID, true},
                                          {"copy clipped", R2_COPYPEN, PS_SOLID, true}};
    for (const PenSetup& setup : setups)
        for (const Case& c : cases) {
            Canvas line(32, 24), path(32, 24);
            // The clip spans columns 4 to 26 and rows 3 to 20; it is used only in the setups that
            // ask for it.
            prepare({&line, &path}, setup, 7, RECT{4, 3, 27, 21});
            MoveToEx(line.dc, c.x0, c.y0, nullptr);
            LineTo(line.dc, c.x1, c.y1);
            // The repeated point adds a second piece of no length, which sets no pixels but makes
            // this a path and not a single straight line.
            const POINT pts[] = {{c.x0, c.y0}, {c.x1, c.y1}, {c.x1, c.y1}};
            Polyline(path.dc, pts, 3);
            EXPECT_EQ(path.snapshot(), line.snapshot()) << setup.name << ", " << c.name;
            deletePens({&line, &path});
        }
}

// A rectangle's one-pixel outline sets the pixels of the same outline drawn as a path of lines:
// each corner once, the clip and the device's edges cut it, whatever the operation and pen.
TEST(GfxShapes, RectangleOutlinesPaintTheSamePixelsAsTheSameOutlineAsLines) {
    struct Case {
        const char* name;
        int left, top, right, bottom;
    };
    // A box one pixel wide folds the path back on itself. In "one column" the way down covers rows
    // 2 to 7 and the way up rows 8 to 3, so in XOR rows 3 to 7 are combined twice and end
    // unchanged. The rectangle has to give the same result.
    const std::vector<Case> cases = {
        {"inside", 3, 4, 17, 12},
        {"two by two", 6, 6, 8, 8},
        {"one column", 5, 2, 6, 9},
        {"one row", 2, 5, 9, 6},
        {"two by three", 9, 9, 11, 12},
        {"corners given turned", 17, 12, 3, 4},
        {"past the left", -5, 3, 9, 8},
        {"past the right", 20, 2, 40, 7},
        {"past every side", -3, -4, 40, 30},
        {"on the last row", 4, 10, 12, 24},
        {"outside", 40, 2, 50, 9},
    };
    // The dotted pen also requires the pattern to start and run as it does in the path, from the
    // top left corner to the right and on around.
    const std::vector<PenSetup> setups = {{"copy", R2_COPYPEN, PS_SOLID, false},
                                          {"or", R2_MERGEPEN, PS_SOLID, false},
                                          {"xor", R2_XORPEN, PS_SOLID, false},
                                          {"copy clipped", R2_COPYPEN, PS_SOLID, true},
                                          {"dotted", R2_COPYPEN, PS_DOT, false}};
    for (const PenSetup& setup : setups)
        for (const Case& c : cases) {
            Canvas box(32, 24), lines(32, 24);
            prepare({&box, &lines}, setup, 5, RECT{4, 3, 15, 21});
            // The hollow brush leaves the inside alone, since the path of lines has no filling to
            // compare it with.
            SelectObject(box.dc, GetStockObject(HOLLOW_BRUSH));
            Rectangle(box.dc, c.left, c.top, c.right, c.bottom);
            // Corners are put in order, then one is taken off because the right and bottom edges
            // are left out. The turned box 17, 12, 3, 4 becomes l = 3, t = 4, r = 16, b = 11.
            const int l = std::min(c.left, c.right), t = std::min(c.top, c.bottom);
            const int r = std::max(c.left, c.right) - 1, b = std::max(c.top, c.bottom) - 1;
            const POINT pts[] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
            Polyline(lines.dc, pts, 5);
            EXPECT_EQ(lines.snapshot(), box.snapshot()) << setup.name << ", " << c.name;
            deletePens({&box, &lines});
        }
}

TEST(GfxLines, StyledAndWidePens) {
    Canvas cv(60, 20);
    HPEN dash = CreatePen(PS_DASH, 0, kRed);
    SelectObject(cv.dc, dash);
    SetBkMode(cv.dc, TRANSPARENT);
    MoveToEx(cv.dc, 0, 2, nullptr);
    LineTo(cv.dc, 60, 2);
    // 18 on, 6 off, from the start of the line.
    for (int x = 0; x < 60; ++x) EXPECT_EQ((x % 24) < 18 ? kRed : kWhite, cv.at(x, 2)) << x;
    SetBkMode(cv.dc, OPAQUE);
    SetBkColor(cv.dc, kBlue);
    MoveToEx(cv.dc, 0, 4, nullptr);
    LineTo(cv.dc, 60, 4);
    // The pattern repeats every 18 + 6 = 24 pixels as before, but the gaps now show the background
    // colour instead of leaving the canvas white.
    for (int x = 0; x < 60; ++x) EXPECT_EQ((x % 24) < 18 ? kRed : kBlue, cv.at(x, 4)) << x;

    HPEN wide = CreatePen(PS_SOLID, 5, kBlack);
    SelectObject(cv.dc, wide);
    // The dash pen can go now, because selecting the wide pen took it out of the device.
    DeleteObject(dash);
    MoveToEx(cv.dc, 20, 12, nullptr);
    LineTo(cv.dc, 40, 12);
    // Five pixels centred on row 12 are rows 10 to 14, so rows 9 and 15 stay white.
    for (int y = 10; y <= 14; ++y) EXPECT_EQ(kBlack, cv.at(30, y)) << y;
    EXPECT_EQ(kWhite, cv.at(30, 9));
    EXPECT_EQ(kWhite, cv.at(30, 15));
    // Round ends reach past the end points by half the width.
    EXPECT_EQ(kBlack, cv.at(41, 12));
    EXPECT_EQ(kWhite, cv.at(44, 12));
    SelectObject(cv.dc, GetStockObject(BLACK_PEN));
    DeleteObject(wide);

    // A styled pen wider than one unit draws solid.
    Canvas c2(30, 10);
    HPEN wideDash = CreatePen(PS_DOT, 3, kRed);
    SelectObject(c2.dc, wideDash);
    MoveToEx(c2.dc, 0, 5, nullptr);
    LineTo(c2.dc, 30, 5);
    // The loop starts and stops two pixels from the canvas edges, so it tests for gaps along the
    // line and not the shape of its ends.
    for (int x = 2; x < 28; ++x) EXPECT_EQ(kRed, c2.at(x, 5));
    SelectObject(c2.dc, GetStockObject(BLACK_PEN));
    DeleteObject(wideDash);
}

TEST(GfxShapes, RectangleOutlineAndFillLeaveRightAndBottomEdgesOut) {
    Canvas cv(8, 7, kBlue);
    Rectangle(cv.dc, 1, 1, 5, 4);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 8; ++x) {
            bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 3;
            bool border = inside && (x == 1 || x == 4 || y == 1 || y == 3);
            // The outline takes the default black pen and the inside the default white brush; what
            // remains is the blue the canvas began with.
            COLORREF want = border ? kBlack : inside ? kWhite : kBlue;
            EXPECT_EQ(want, cv.at(x, y)) << x << "," << y;
        }
    // Without a pen the filled area is one smaller.
    Canvas c2(8, 7, kBlue);
    SelectObject(c2.dc, GetStockObject(NULL_PEN));
    Rectangle(c2.dc, 1, 1, 5, 4);
    // The box spans columns 1 to 4 and rows 1 to 3. Without a pen the last of each is missing,
    // which leaves 3 * 2 = 6 pixels.
    EXPECT_EQ(6, c2.count(kWhite));
    EXPECT_EQ(6, c2.count(kWhite, 1, 1, 4, 3));
    // Corners given the other way round are the same rectangle.
    Canvas c3(8, 7, kBlue);
    Rectangle(c3.dc, 5, 4, 1, 1);
    EXPECT_EQ(cv.snapshot(), c3.snapshot());
}

TEST(GfxShapes, EllipseStaysInItsBoxAndTouchesItsSides) {
    Canvas cv(25, 25);
    SelectObject(cv.dc, GetStockObject(GRAY_BRUSH));
    Ellipse(cv.dc, 2, 3, 23, 22);
    // The box around what is not white. Its right and bottom are exclusive, so it must equal the
    // rectangle given to Ellipse.
    RECT ink = cv.inkBox(kWhite);
    EXPECT_EQ(2, ink.left);
    EXPECT_EQ(3, ink.top);
    EXPECT_EQ(23, ink.right);
    EXPECT_EQ(22, ink.bottom);
    EXPECT_EQ(RGB(128, 128, 128), cv.at(12, 12));
    EXPECT_EQ(kBlack, cv.at(12, 3));
    EXPECT_EQ(kBlack, cv.at(12, 21));
    EXPECT_EQ(kWhite, cv.at(2, 3));  // corner of the box is outside
    // Each row the ellipse spans is closed by outline pixels on both sides.
    for (int y = 3; y < 22; ++y) {
        // Both stay at -1 in a row without outline pixels, and the checks below then fail.
        // Otherwise the outline must lie on both sides of the middle column 12.
        int first = -1, last = -1;
        for (int x = 0; x < 25; ++x)
            if (cv.at(x, y) == kBlack) {
                if (first < 0) first = x;
                last = x;
            }
        EXPECT_GE(first, 2);
        EXPECT_LE(last, 22);
        EXPECT_LT(first, 12);
        EXPECT_GT(last, 12);
    }
}

TEST(GfxShapes, PolygonFillModesAndSmallCounts) {
    POINT star[] = {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
    Canvas alt(21, 21), wind(21, 21);
    for (Canvas* c : {&alt, &wind}) {
        // Without outlines the black pixels come from the filling alone, so the counts compare
        // just the two fill modes.
        SelectObject(c->dc, GetStockObject(NULL_PEN));
        SelectObject(c->dc, GetStockObject(BLACK_BRUSH));
    }
    SetPolyFillMode(wind.dc, WINDING);
    EXPECT_EQ(ALTERNATE, GetPolyFillMode(alt.dc));
    Polygon(alt.dc, star, 5);
    Polygon(wind.dc, star, 5);
    EXPECT_EQ(kWhite, alt.at(10, 10));  // the centre is crossed twice
    // The star's edges go around the centre twice in the same direction, so the winding number is
    // not zero and the centre is filled, while alternate filling sees an even number of crossings.
    EXPECT_EQ(kBlack, wind.at(10, 10));
    EXPECT_GT(wind.count(kBlack), alt.count(kBlack));
    // Too few points or no point array make the call fail.
    EXPECT_FALSE(Polygon(alt.dc, star, 1));
    EXPECT_FALSE(Polyline(alt.dc, star, 1));
    EXPECT_FALSE(Polygon(alt.dc, nullptr, 3));
}

TEST(GfxShapes, FillFrameInvertAndFocusRectangles) {
    Canvas cv(20, 20);
    HBRUSH red = CreateSolidBrush(kRed);
    RECT r{2, 3, 8, 7};
    SetROP2(cv.dc, R2_XORPEN);  // rectangle fills take no raster operation
    EXPECT_EQ(1, FillRect(cv.dc, &r, red));
    // The rectangle is 6 wide and 4 high, so 24 pixels; the second count shows that they all lie
    // inside it.
    EXPECT_EQ(24, cv.count(kRed));
    EXPECT_EQ(24, cv.count(kRed, 2, 3, 8, 7));
    RECT f{10, 10, 15, 14};
    FrameRect(cv.dc, &f, red);
    // The frame of a 5 by 4 rectangle has 2 * 5 + 2 * 4 - 4 = 14 pixels, as the corners belong to
    // two sides.
    EXPECT_EQ(24 + 14, cv.count(kRed));
    EXPECT_EQ(kWhite, cv.at(12, 12));
    RECT inv{0, 0, 20, 20};
    InvertRect(cv.dc, &inv);
    // Inverting turns red into (0, 255, 255), so the number of red pixels is now found under that
    // colour.
    EXPECT_EQ(24 + 14, cv.count(RGB(0, 255, 255)));
    InvertRect(cv.dc, &inv);
    std::vector<std::uint32_t> before = cv.snapshot();
    RECT focus{1, 1, 18, 19};
    DrawFocusRect(cv.dc, &focus);
    EXPECT_NE(before, cv.snapshot());
    // The last column of the rectangle is 17, so column 16 lies just inside the border and must be
    // untouched.
    EXPECT_EQ(kWhite, cv.at(16, 5));
    DrawFocusRect(cv.dc, &focus);
    EXPECT_EQ(before, cv.snapshot());
    // A system colour index + 1 stands for a brush of that colour (window: white by default).
    Canvas c2(4, 4, kBlack);
    RECT all{0, 0, 4, 4};
    EXPECT_EQ(1, FillRect(c2.dc, &all, static_cast<HBRUSH>(5 + 1)));
    EXPECT_EQ(16, c2.count(kWhite));
    // A brush handle of 0 stands for no colour index, and the fill is refused.
    EXPECT_EQ(0, FillRect(c2.dc, &all, 0));
    DeleteObject(red);
}

TEST(GfxShapes, SetPixelIgnoresTheRasterOperationAndGetPixelReadsBack) {
    Canvas cv(4, 4);
    SetROP2(cv.dc, R2_XORPEN);
    // In XOR, red over white would give (0, 255, 255); getting red shows that the operation is not
    // applied.
    EXPECT_EQ(kRed, SetPixel(cv.dc, 1, 2, kRed));
    EXPECT_EQ(kRed, GetPixel(cv.dc, 1, 2));
    EXPECT_EQ(CLR_INVALID, GetPixel(cv.dc, 4, 0));
    EXPECT_EQ(CLR_INVALID, SetPixel(cv.dc, -1, 0, kRed));
    EXPECT_EQ(CLR_INVALID, GetPixel(0, 0, 0));
}

TEST(GfxClipping, DrawingStaysInsideTheClipAndTheBoxIsReported) {
    Canvas cv(40, 30);
    RECT box;
    EXPECT_EQ(SIMPLEREGION, GetClipBox(cv.dc, &box));
    EXPECT_EQ(0, box.left);
    EXPECT_EQ(40, box.right);
    EXPECT_EQ(30, box.bottom);
    EXPECT_EQ(SIMPLEREGION, IntersectClipRect(cv.dc, 5, 6, 20, 15));
    SelectObject(cv.dc, GetStockObject(BLACK_BRUSH));
    Rectangle(cv.dc, 0, 0, 40, 30);
    // The clip is 20 - 5 = 15 wide and 15 - 6 = 9 high. Pen and brush are both black, so it is
    // filled completely.
    EXPECT_EQ(15 * 9, cv.count(kBlack));
    EXPECT_EQ(15 * 9, cv.count(kBlack, 5, 6, 20, 15));
    GetClipBox(cv.dc, &box);
    EXPECT_EQ(5, box.left);
    EXPECT_EQ(6, box.top);
    EXPECT_EQ(20, box.right);
    EXPECT_EQ(15, box.bottom);
    // IntersectClipRect can only shrink the clip, so the state is saved before the next call makes
    // it empty.
    int saved = SaveDC(cv.dc);
    EXPECT_EQ(NULLREGION, IntersectClipRect(cv.dc, 30, 0, 35, 5));
    EXPECT_EQ(NULLREGION, GetClipBox(cv.dc, &box));
    RestoreDC(cv.dc, saved);
    EXPECT_EQ(SIMPLEREGION, GetClipBox(cv.dc, &box));
    EXPECT_EQ(5, box.left);

    HRGN rgn = CreateRectRgn(30, 20, 35, 25);
    // Selecting a region replaces the clip: this one does not overlap the old clip, and an
    // intersection would have been empty.
    EXPECT_EQ(SIMPLEREGION, SelectClipRgn(cv.dc, rgn));
    DeleteObject(rgn);  // the device keeps its own copy
    SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
    SelectObject(cv.dc, GetStockObject(NULL_PEN));
    Rectangle(cv.dc, 0, 0, 41, 31);
    // The white rectangle reaches only the new region, away from the black area, so the black
    // count stays the same.
    EXPECT_EQ(15 * 9, cv.count(kBlack));
    // A region of 0 removes the clip, and the box is the whole device again.
    SelectClipRgn(cv.dc, 0);
    GetClipBox(cv.dc, &box);
    EXPECT_EQ(40, box.right);

    // The clip follows the mapping: logical units in, device pixels cut.
    Canvas c2(40, 40);
    SetMapMode(c2.dc, MM_ANISOTROPIC);
    // The extents take effect only after MM_ANISOTROPIC is set. They scale by 20 / 10 = 2, so the
    // logical clip 1, 1, 3, 4 is 2, 2, 6, 8 in pixels, which is 4 by 6. GetClipBox still answers
    // in logical units.
    SetWindowExtEx(c2.dc, 10, 10, nullptr);
    SetViewportExtEx(c2.dc, 20, 20, nullptr);
    IntersectClipRect(c2.dc, 1, 1, 3, 4);
    GetClipBox(c2.dc, &box);
    EXPECT_EQ(1, box.left);
    EXPECT_EQ(4, box.bottom);
    SelectObject(c2.dc, GetStockObject(BLACK_BRUSH));
    PatBlt(c2.dc, 0, 0, 20, 20, PATCOPY);
    EXPECT_EQ(4 * 6, c2.count(kBlack));
    EXPECT_EQ(4 * 6, c2.count(kBlack, 2, 2, 6, 8));
}

TEST(GfxBlits, TernaryOperationsCombineSourcePatternAndDestination) {
    const COLORREF s = RGB(0x0F, 0xF0, 0x3C), d = RGB(0x55, 0x33, 0xAA), p = RGB(0x81, 0x7E, 0x18);
    struct Case {
        DWORD rop;
        COLORREF want;
    };
    // The expected values follow from s, d and p bit by bit, with the top byte masked off after an
    // inversion. SRCERASE for example gives red 0x0F & 0xAA = 0x0A, green 0xF0 & 0xCC = 0xC0 and
    // blue 0x3C & 0x55 = 0x14.
    const std::vector<Case> cases = {
        {SRCCOPY, s},
        {SRCPAINT, s | d},
        {SRCAND, s & d},
        {SRCINVERT, s ^ d},
        {SRCERASE, s & (~d & 0xFFFFFF)},
        {NOTSRCCOPY, ~s & 0xFFFFFF},
        {NOTSRCERASE, ~(s | d) & 0xFFFFFF},
        {MERGECOPY, s & p},
        {MERGEPAINT, (~s | d) & 0xFFFFFF},
        {PATCOPY, p},
        {PATPAINT, (p | ~s | d) & 0xFFFFFF},
        {PATINVERT, p ^ d},
        {DSTINVERT, ~d & 0xFFFFFF},
        {BLACKNESS, 0},
        {WHITENESS, 0xFFFFFF},
        {0x00CA0749, (s & p) | (d & ~p & 0xFFFFFF)},  // pattern picks source or destination
    };
    Canvas src(3, 3, s);
    for (const Case& c : cases) {
        Canvas dst(3, 3, d);
        HBRUSH b = CreateSolidBrush(p);
        SelectObject(dst.dc, b);
        // Just the middle pixel is written, so the corners checked below show whether the transfer
        // kept to its rectangle.
        EXPECT_TRUE(BitBlt(dst.dc, 1, 1, 1, 1, src.dc, 0, 0, c.rop));
        EXPECT_EQ(c.want, dst.at(1, 1)) << std::hex << c.rop;
        EXPECT_EQ(d, dst.at(0, 0));
        EXPECT_EQ(d, dst.at(2, 2));
        SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(b);
    }
}

TEST(GfxBlits, StretchingMirroringAndOverlappingCopies) {
    Canvas src(2, 2);
    SetPixel(src.dc, 0, 0, kRed);
    SetPixel(src.dc, 1, 0, kBlue);
    SetPixel(src.dc, 0, 1, kBlack);
    Canvas big(4, 4);
    // Each source pixel becomes a block of two by two. The source pixel at (1, 1) was never set
    // and is still white.
    StretchBlt(big.dc, 0, 0, 4, 4, src.dc, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(kRed, big.at(1, 1));
    EXPECT_EQ(kBlue, big.at(2, 0));
    EXPECT_EQ(kBlue, big.at(3, 1));
    EXPECT_EQ(kBlack, big.at(0, 3));
    EXPECT_EQ(kWhite, big.at(3, 3));
    Canvas mirror(2, 2);
    // A negative width runs leftwards from x = 1, so the first source column lands in column 1 and
    // the second in column 0.
    StretchBlt(mirror.dc, 1, 0, -2, 2, src.dc, 0, 0, 2, 2, SRCCOPY);
    EXPECT_EQ(kBlue, mirror.at(0, 0));
    EXPECT_EQ(kRed, mirror.at(1, 0));
    EXPECT_EQ(kBlack, mirror.at(1, 1));
    // A copy within one image reads the source before writing.
    Canvas row(6, 1);
    SetPixel(row.dc, 0, 0, kRed);
    SetPixel(row.dc, 1, 0, kBlue);
    // Copying pixel by pixel from the left without reading ahead would spread the red: column 1
    // would be overwritten before it was copied to column 2.
    BitBlt(row.dc, 1, 0, 3, 1, row.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(kRed, row.at(1, 0));
    EXPECT_EQ(kBlue, row.at(2, 0));
    EXPECT_EQ(kWhite, row.at(3, 0));
    // Combining an image twice with SRCINVERT gives the window back.
    Canvas win(30, 30);
    win.noise(7);
    std::vector<std::uint32_t> before = win.snapshot();
    // Black is zero in XOR and leaves the window as it is, while the white line inverts what lies
    // under it.
    Canvas ghost(30, 30, kBlack);
    HPEN white = CreatePen(PS_SOLID, 3, kWhite);
    SelectObject(ghost.dc, white);
    MoveToEx(ghost.dc, 2, 2, nullptr);
    LineTo(ghost.dc, 27, 20);
    BitBlt(win.dc, 0, 0, 30, 30, ghost.dc, 0, 0, SRCINVERT);
    EXPECT_NE(before, win.snapshot());
    BitBlt(win.dc, 0, 0, 30, 30, ghost.dc, 0, 0, SRCINVERT);
    EXPECT_EQ(before, win.snapshot());
    SelectObject(ghost.dc, GetStockObject(BLACK_PEN));
    DeleteObject(white);
    // SRCCOPY needs a source, so a source device of 0 makes the call fail.
    EXPECT_FALSE(BitBlt(win.dc, 0, 0, 3, 3, 0, 0, 0, SRCCOPY));
}
