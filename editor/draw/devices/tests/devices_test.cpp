// The GDI drawing base and the window devices: the zoom, scroll and grid rules, a fixture page
// rendered into a memory device against its reference image, and drawing in the invert mode.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "editor/draw/devices/tests/devtest.h"
#include "editor/draw/devices/window.h"
#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/draw/shapes.h"
#include "editor/model/testing/pagefixture.h"
#include "platform/gfx/device.h"
#include "testsupport/sandbox.h"

using namespace modeltest;

namespace {

// A preview device drawing into a memory device of w x h pixels, the logical view (0, 0)-(lw, lh)
// mapped onto it.
struct memoryView {
    HDC mem;
    grODWin dev{0};
    memoryView(int w, int h, int lw, int lh) : mem(plat::gfx::createMemoryDevice(w, h)) {
        dev.attachDC(mem);
        dev.beginDraw(1, nullptr, nullptr);
        dev.pageWidth = lw;
        dev.pageHeight = lh;
        dev.viewWidth = lw;
        dev.viewHeight = lh;
        dev.viewportWidth = w;
        dev.viewportHeight = h;
        dev.applyMapping();
    }
    ~memoryView() {
        dev.endDraw(0, nullptr);
        DeleteDC(mem);
    }
    plat::gfx::PixelView pixels() {
        plat::gfx::PixelView v;
        plat::gfx::devicePixels(mem, v);
        return v;
    }
};

struct cfgScope {
    int grid = cfg_GRIDSIZE.value, on = cfg_GRIDON.value;
    ~cfgScope() {
        cfg_GRIDSIZE.value = grid;
        cfg_GRIDON.value = on;
    }
};

TEST(Zoom, StepsRefusalsAndTheSixteenBitExtent) {
    struct Case {
        const char* what;
        int pageW, pageH, zoomBefore, percent, zoomAfter;
    };
    const Case cases[] = {
        {"zoom 10 does not go lower", 1000, 800, 10, -50, 10},
        {"100 + 50", 1000, 800, 100, 50, 150},
        {"150 - 50", 1000, 800, 150, -50, 100},
        {"never below 10", 1000, 800, 12, -50, 10},
        {"an extent below 10 is refused", 100, 100, 1000, 50, 1000},
        {"an extent beyond 16 bits is refused, never wrapped", 30000, 30000, 20, -50, 20},
        {"the largest extent that fits", 32767, 100, 100, 0, 100},
        {"a fit's zoom below 10 steps out no further", 1000, 800, 4, -50, 4},
        {"a step in from a few percent moves", 1000, 800, 4, 20, 5},
    };
    for (const Case& c : cases) {
        memoryView v(400, 300, 1000, 800);
        v.dev.pageWidth = c.pageW;
        v.dev.pageHeight = c.pageH;
        v.dev.zoom = c.zoomBefore;
        const int widthBefore = v.dev.viewWidth;
        v.dev.zoomBy(c.percent, nullptr);
        EXPECT_EQ(c.zoomAfter, v.dev.zoom) << c.what;
        if (c.zoomAfter == c.zoomBefore && c.percent != 0) EXPECT_EQ(widthBefore, v.dev.viewWidth) << c.what;
        EXPECT_GE(v.dev.viewWidth, 0) << c.what;
        EXPECT_LE(v.dev.viewWidth, 32767) << c.what;
    }
}

TEST(Zoom, PreviewCentresWithoutOverscroll) {
    memoryView v(400, 300, 1000, 750);
    point centre{100, 100};
    v.dev.zoomBy(0, &centre);
    // 400 pixels show 1000 units: the visible half-width is 500.
    EXPECT_EQ(-400, v.dev.viewOrigin.x);
    EXPECT_EQ(0, v.dev.overscroll.x);
}

class WindowDevice : public devtest::DeviceTest {
protected:
    HWND makeWindow() {
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "DeviceTestWindow";
        RegisterClass(&wc);
        return CreateWindowEx(0, "DeviceTestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0, nullptr);
    }
    // One unit a pixel at 100 percent, as the editing window sets its page size (in a pass).
    static void unitAPixel(grWindow& dev) {
        dev.pageWidth = GetDeviceCaps(dev.dc, HORZRES);
        dev.pageHeight = GetDeviceCaps(dev.dc, VERTRES);
        dev.zoomBy(0, nullptr);
    }
};

TEST_F(WindowDevice, ZoomCentresAndCountsOverscroll) {
    HWND w = makeWindow();
    ASSERT_NE(0u, w);
    grWindow dev(w);
    ASSERT_EQ(1, dev.beginDraw(1, nullptr, nullptr));
    dev.pageWidth = 1000;
    dev.pageHeight = 750;
    dev.setViewportOrigin(1000, 1000);  // a generous scroll margin
    point centre{100, 100};
    dev.zoomBy(0, &centre);
    EXPECT_EQ(0, dev.viewOrigin.x);
    EXPECT_LT(dev.overscroll.x, 0);
    point far{20000, 10000};
    dev.zoomBy(0, &far);
    EXPECT_GT(dev.viewOrigin.x, 10000);
    EXPECT_EQ(0, dev.overscroll.x);
    // A nested pass gets the outer context back at its end.
    HDC outer = dev.dc;
    ASSERT_EQ(1, dev.beginDraw(1, nullptr, nullptr));
    EXPECT_NE(outer, dev.dc);
    dev.endDraw(1, nullptr);
    EXPECT_EQ(outer, dev.dc);
    dev.endDraw(1, nullptr);
    EXPECT_EQ(0u, dev.dc);
    EXPECT_EQ(0, dev.ownDCCount);
    DestroyWindow(w);
}

// A zoom to an area far taller than the window at 10 percent (a page whose items run far past
// its sheet, as Fit asks for) shows the whole area: the zoom goes below 10 as far as it needs.
TEST_F(WindowDevice, ZoomToATallAreaShowsAllOfIt) {
    HWND w = makeWindow();
    ASSERT_NE(0u, w);
    grWindow dev(w);
    ASSERT_EQ(1, dev.beginDraw(1, nullptr, nullptr));
    unitAPixel(dev);
    box area{0, 0, 4100, 15400};
    dev.zoomToArea(&area);
    point origin, size;
    dev.getView(&origin, &size, 0);
    EXPECT_LE(origin.y, 0);
    EXPECT_GE(origin.y + size.y, 15400) << "zoom " << dev.zoom;
    EXPECT_LE(origin.x, 0);
    EXPECT_GE(origin.x + size.x, 4100);
    EXPECT_LT(dev.zoom, 10);
    const int fitted = dev.zoom;
    dev.zoomBy(25, nullptr);  // and a step in from there moves
    EXPECT_GT(dev.zoom, fitted);
    dev.endDraw(1, nullptr);
    DestroyWindow(w);
}

// Zoomed out to a pixel of several page units, a paint's area holds every page point that falls in
// the pixels to paint: an item whose point rounds into them from just outside is drawn again there
// (its pixels are erased with the rest). At each zoom step out, for painted columns and rows
// along the window.
TEST_F(WindowDevice, APaintsAreaHoldsEveryPointThatFallsInItsPixels) {
    HWND w = makeWindow();
    ASSERT_NE(0u, w);
    grWindow dev(w);
    ASSERT_EQ(1, dev.beginDraw(1, nullptr, nullptr));
    unitAPixel(dev);
    dev.endDraw(1, nullptr);
    for (const int zoom : {100, 40, 17, 9}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        ASSERT_EQ(1, dev.beginDraw(1, nullptr, nullptr));
        box all{0, 0, 40000 * 10 / zoom, 30000 * 10 / zoom};
        dev.zoomToArea(&all);
        dev.endDraw(1, nullptr);
        for (int left = 5; left < 300; left += 37) {
            RECT strip{left, left / 2, left + 6, left / 2 + 5};
            InvalidateRect(w, &strip, FALSE);
            box asked;
            ASSERT_EQ(1, dev.beginDraw(0, &asked, nullptr));
            int missed = 0;
            for (int x = asked.x1 - 60; x <= asked.x2 + 60; ++x) {
                point p{x, asked.y1 + 1};
                dev.logicalToDevice(&p);
                if (p.x >= strip.left && p.x < strip.right && (x < asked.x1 || x > asked.x2)) ++missed;
            }
            for (int y = asked.y1 - 60; y <= asked.y2 + 60; ++y) {
                point p{asked.x1 + 1, y};
                dev.logicalToDevice(&p);
                if (p.y >= strip.top && p.y < strip.bottom && (y < asked.y1 || y > asked.y2)) ++missed;
            }
            dev.endDraw(0, nullptr);
            EndPaint(w, &dev.paintInfo);
            EXPECT_EQ(0, missed) << "strip at " << left << " (area " << asked.x1 << "," << asked.y1 << "-" << asked.x2
                                 << "," << asked.y2 << ")";
        }
    }
    DestroyWindow(w);
}

namespace {
// The window buffers made while it is installed, by size.
std::vector<std::pair<int, int>> buffersMade;
std::uint32_t* countBuffer(int width, int height) {
    buffersMade.emplace_back(width, height);
    return nullptr;  // the buffer then lies on the heap as without a display
}
void releaseNothing(std::uint32_t*) {}
}  // namespace

// A window not on screen yet (the editing window binds its design before its frame is shown and
// sized) measures and maps in a pass of its own without a buffer of its size; shown, it gets one.
// What the pass measures is the same either way.
TEST_F(WindowDevice, APassOnAWindowNotShownMakesNoBufferAndMeasuresAlike) {
    struct Measured {
        int height = 0, width = 0, ascent = 0, charWidth = 0, zoom = 0;
        bool operator==(const Measured&) const = default;
    };
    std::vector<Measured> seen;
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "not shown");
        HWND w = makeWindow();
        ASSERT_NE(0u, w);
        if (!shown) ShowWindow(w, SW_HIDE);
        buffersMade.clear();
        plat::gfx::setScreenPixelMemory({countBuffer, releaseNothing});
        grWindow dev(w);
        ASSERT_EQ(1, dev.beginDraw(1, nullptr, nullptr));
        Measured m;
        int again = 0, descent = 0, leading = 0;
        dev.textExtent("R1234 1k", 12, 0, &m.height, &m.width, &m.ascent, &m.charWidth, &again, &descent, &leading,
                       nullptr, 0);
        dev.pageWidth = GetDeviceCaps(dev.dc, HORZRES);
        dev.pageHeight = GetDeviceCaps(dev.dc, VERTRES);
        dev.zoomBy(0, nullptr);
        m.zoom = dev.zoom;
        seen.push_back(m);
        dev.endDraw(1, nullptr);
        EXPECT_EQ(0, dev.ownDCCount);
        plat::gfx::setScreenPixelMemory({});
        const bool windowSized = std::count(buffersMade.begin(), buffersMade.end(), std::make_pair(400, 300)) > 0;
        EXPECT_EQ(shown, windowSized);
        DestroyWindow(w);
    }
    EXPECT_TRUE(seen[0] == seen[1]);
    EXPECT_GT(seen[0].width, 0);
}

TEST(Scroll, LimitsAndMargins) {
    struct Case {
        const char* what;
        int originX, margin, dx, expectOrigin, expectOverscroll;
    };
    const Case cases[] = {
        {"the 32700 limit", 0, 0, 40000, 32700 - 1000, 0}, {"at the limit already", 31700, 0, 10, 31700, 0},
        {"left of 0 without a margin", 0, 0, -30, 0, 0},   {"left of 0 within the margin", 0, 50, -30, 0, -30},
        {"an ordinary step", 100, 0, 250, 350, 0},
    };
    for (const Case& c : cases) {
        memoryView v(400, 300, 1000, 750);
        v.dev.setViewportOrigin(c.margin, c.margin);
        v.dev.viewOrigin.x = c.originX;
        v.dev.applyMapping();
        v.dev.scrollBy(c.dx, 0);
        EXPECT_EQ(c.expectOrigin, v.dev.viewOrigin.x) << c.what;
        EXPECT_EQ(c.expectOverscroll, v.dev.overscroll.x) << c.what;
    }
}

TEST(Scroll, ForwardFromPastTheCornerUsesTheAllowanceFirst) {
    memoryView v(400, 300, 1000, 750);
    v.dev.setViewportOrigin(100, 100);
    v.dev.applyMapping();
    v.dev.scrollBy(-60, 0);
    ASSERT_EQ(-60, v.dev.overscroll.x);
    v.dev.scrollBy(40, 0);  // 40 of the 60 past the corner
    EXPECT_EQ(0, v.dev.viewOrigin.x);
    EXPECT_EQ(-20, v.dev.overscroll.x);
    v.dev.scrollBy(50, 0);  // the remaining 20, then 30 into the page
    EXPECT_EQ(30, v.dev.viewOrigin.x);
    EXPECT_EQ(0, v.dev.overscroll.x);
    v.dev.scrollBy(-500, 0);  // never further past the corner than the margin
    EXPECT_EQ(-100, v.dev.overscroll.x);
}

TEST_F(WindowDevice, CentringNearTheCornerTwiceSetsTheAllowanceAfresh) {
    HWND w = makeWindow();
    grWindow dev(w);
    ASSERT_EQ(1, dev.beginDraw(1, nullptr, nullptr));
    dev.pageWidth = 1000;
    dev.pageHeight = 750;
    dev.setViewportOrigin(1000, 1000);
    point centre{100, 100};
    dev.zoomBy(0, &centre);
    const point first = dev.overscroll;
    dev.zoomBy(0, &centre);  // the same centre again: the same view
    EXPECT_EQ(first.x, dev.overscroll.x);
    EXPECT_EQ(first.y, dev.overscroll.y);
    dev.endDraw(1, nullptr);
    DestroyWindow(w);
}

TEST(Grid, ShowsOnlyAboveFiveHundredOverTheGridStep) {
    cfgScope keep;
    cfg_GRIDSIZE.value = 10;
    cfg_GRIDON.value = 1;
    const COLORREF gridColour = theLayers().layer(LAYER_GRID).info.LineColor;
    struct Case {
        int zoom;
        bool dots;
    };
    for (const Case& c : {Case{50, false}, Case{51, true}, Case{100, true}}) {
        memoryView v(200, 200, 200, 200);
        v.dev.zoom = c.zoom;
        const COLORREF back = v.dev.backgroundColor();
        v.dev.eraseBackground(nullptr);
        v.dev.drawGrid(nullptr);
        auto px = v.pixels();
        EXPECT_EQ(c.dots ? gridColour : back, px.colorAt(10, 10)) << "zoom " << c.zoom;
        EXPECT_EQ(back, px.colorAt(15, 15)) << "zoom " << c.zoom;  // between the dots
    }
    memoryView off(200, 200, 200, 200);
    cfg_GRIDON.value = 0;
    off.dev.zoom = 100;
    EXPECT_EQ(0, off.dev.drawGrid(nullptr));
    EXPECT_EQ(off.dev.backgroundColor() == 0xFFFFFF ? 0xFFFFFFu : 0xFFFFFFu, off.pixels().colorAt(10, 10));
}

TEST(Base, ShapesWithoutAContextDoNothing) {
    grODWin dev(0);
    EXPECT_EQ(0, dev.beginDraw(1, nullptr, nullptr));  // nothing attached
    box r{0, 0, 10, 10};
    EXPECT_EQ(0, dev.drawRect(&r));
    EXPECT_EQ(0x123456u, dev.nearestColor(0x123456));
    const int before = dev.rasterOp;
    EXPECT_EQ(before, dev.setRasterOp(ROP_XOR));
    int h = 5, w = 5, a = 5, cw = 5;
    dev.textExtent("abc", 10, 0, &h, &w, &a, &cw, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(0, h + w + a + cw);
}

TEST(Base, RasterOperationsAndLines) {
    memoryView v(100, 100, 100, 100);
    EXPECT_EQ(ROP_COPY, v.dev.setRasterOp(9));  // unknown operation: copy
    v.dev.setRasterOp(ROP_COPY);
    v.dev.setPenColor(RGB(255, 0, 0));
    box vertical{20, 10, 20, 50};
    v.dev.drawRect(&vertical);  // equal x: one line
    auto px = v.pixels();
    EXPECT_EQ(RGB(255, 0, 0), px.colorAt(20, 30));
    EXPECT_EQ(RGB(255, 255, 255), px.colorAt(21, 30));
    point c{60, 60};
    v.dev.drawCircle(&c, 0);  // radius 0: one pixel
    EXPECT_EQ(RGB(255, 0, 0), v.pixels().colorAt(60, 60));
    point collinear[3] = {{0, 80}, {40, 80}, {90, 80}};
    v.dev.drawArc(&collinear[0], &collinear[1], &collinear[2]);  // the chord
    EXPECT_EQ(RGB(255, 0, 0), v.pixels().colorAt(50, 80));
}

TEST(Base, TextIsMeasuredAndDrawnUpright) {
    memoryView v(300, 200, 300, 200);
    currentDeviceScope scope(&v.dev);
    fontSpec f{"Arial", 20, 0};
    v.dev.setFont(&f);
    int h = 0, w = 0, a = 0, cw = 0, again = 0, d = 0, lead = 0;
    v.dev.textExtent("Hello", 100, 0, &h, &w, &a, &cw, &again, &d, &lead, nullptr, 0);
    EXPECT_GT(h, 10);
    EXPECT_GT(w, 2 * cw);
    EXPECT_EQ(a, again);
    EXPECT_GT(a, d);
    int eh = 1, ew = 1, ea = 1, ec = 1;
    v.dev.textExtent("", 100, 0, &eh, &ew, &ea, &ec, nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(0, eh + ew + ea + ec);
    v.dev.setPenColor(RGB(0, 0, 255));
    v.dev.drawText("MMMM", 50, 50, 100, 'l', 't', 0, 0, 0);
    int blue = 0;
    auto px = v.pixels();
    for (int y = 50; y < 80; ++y)
        for (int x = 50; x < 150; ++x) blue += px.colorAt(x, y) == RGB(0, 0, 255);
    EXPECT_GT(blue, 20);
    // Upside-down text is drawn upright, left of and above its anchor.
    fontSpec turned{"Arial", 20, 1800};
    v.dev.setFont(&turned);
    v.dev.setPenColor(RGB(255, 0, 0));
    v.dev.drawText("MMMM", 250, 150, 100, 'l', 'b', 1800, 0, 0);
    EXPECT_EQ(1800, v.dev.font.angle);  // the caller's font is put back
    int red = 0, redRightOf = 0;
    px = v.pixels();
    for (int y = 100; y < 200; ++y)
        for (int x = 150; x < 300; ++x) {
            if (px.colorAt(x, y) != RGB(255, 0, 0)) continue;
            ++red;
            if (x > 252) ++redRightOf;
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(0, redRightOf);
}

// A text too small to read is a line as long as the text, from its anchor the way the text runs:
// turned with the text, and back from the anchor when the text ends there.
TEST(Base, ATextTooSmallToReadIsALineTheWayItRuns) {
    struct unreadable : nullDevice {
        int isTextLegible(int) override { return 0; }
    } judge;
    struct lineCase {
        const char* name;
        int angle, hJust, dx, dy;
    } cases[] = {
        {"level", 0, 'l', 1, 0},
        {"up", 900, 'l', 0, -1},
        {"upside down", 1800, 'l', -1, 0},
        {"down", 2700, 'l', 0, 1},
        {"level, ending there", 0, 'r', -1, 0},
        {"up, ending there", 900, 'r', 0, 1},
    };
    for (const lineCase& c : cases) {
        memoryView v(300, 200, 300, 200);
        currentDeviceScope scope(&judge);
        fontSpec f{"Arial", 20, 0};
        v.dev.setFont(&f);
        v.dev.setPenColor(RGB(0, 0, 255));
        v.dev.drawText("MMMM", 150, 100, 100, c.hJust, 'b', c.angle, 0, 0);
        auto px = v.pixels();
        auto blueAt = [&](int step, int sx, int sy) {
            return px.colorAt(150 + step * sx, 100 + step * sy) == RGB(0, 0, 255);
        };
        for (int step = 0; step < 4; ++step) EXPECT_TRUE(blueAt(step, c.dx, c.dy)) << c.name << ", " << step;
        for (int step = 1; step < 4; ++step) {
            EXPECT_FALSE(blueAt(step, -c.dx, -c.dy)) << c.name << ", back " << step;
            EXPECT_FALSE(blueAt(step, c.dy, c.dx)) << c.name << ", across " << step;
            EXPECT_FALSE(blueAt(step, -c.dy, -c.dx)) << c.name << ", across " << step;
        }
    }
}

// A device measures a text as a device fresh at the same mapping and font would, however often
// the zoom, the font and the pen change between its measurings and lines.
TEST(Base, MeasuringsAndPensFollowEveryChange) {
    struct extents {
        int h = 0, w = 0, a = 0, cw = 0, d = 0, lead = 0;
        bool operator==(const extents&) const = default;
    };
    auto measure = [](grODWin& dev, const fontSpec& f, const char* text, int angle) {
        dev.setFont(&f);
        extents e;
        dev.textExtent(text, 100, angle, &e.h, &e.w, &e.a, &e.cw, nullptr, &e.d, &e.lead, nullptr, 0);
        return e;
    };
    const fontSpec arial{"Arial", 20, 0}, courier{"Courier New", 30, 0};
    const std::pair<fontSpec, const char*> texts[] = {{arial, "R1"}, {courier, "R1"}, {arial, "100k"}, {arial, "R1"}};
    memoryView v(300, 200, 300, 200);
    for (int logicalWidth : {300, 150, 600, 300}) {
        v.dev.viewWidth = logicalWidth;
        v.dev.viewHeight = logicalWidth * 2 / 3;
        v.dev.applyMapping();
        memoryView fresh(300, 200, logicalWidth, logicalWidth * 2 / 3);
        for (const auto& [font, text] : texts)
            for (int angle : {0, 900}) {
                memoryView once(300, 200, logicalWidth, logicalWidth * 2 / 3);
                EXPECT_EQ(measure(once.dev, font, text, angle), measure(v.dev, font, text, angle))
                    << text << " at " << logicalWidth << ", angle " << angle;
            }
    }
    // Many texts, short and long (past what a slot holds), twice over: every one as measured alone,
    // as the kept extents grow and after they were let go at a new mapping.
    for (int logicalWidth : {300, 600})
        for (int round = 0; round < 2; ++round) {
            v.dev.viewWidth = logicalWidth;
            v.dev.viewHeight = logicalWidth * 2 / 3;
            v.dev.applyMapping();
            memoryView once(300, 200, logicalWidth, logicalWidth * 2 / 3);  // each text new to it
            for (int i = 0; i < 3000; i += 7) {
                const std::string text = (i % 2 ? "R" : "A much longer value text ") + std::to_string(i);
                ASSERT_EQ(measure(once.dev, arial, text.c_str(), 0), measure(v.dev, arial, text.c_str(), 0))
                    << text << " at " << logicalWidth << ", round " << round;
            }
        }
    // Lines in colours and widths that come back: each in its own.
    v.dev.viewWidth = 300;
    v.dev.viewHeight = 200;
    v.dev.applyMapping();
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 128, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 128, 0)};
    for (int i = 0; i < 5; ++i) {
        v.dev.setPenColor(colours[i]);
        v.dev.setLineWidth(i % 2);
        v.dev.drawLine(10, 20 + 30 * i, 200, 20 + 30 * i);
    }
    auto px = v.pixels();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(colours[i], px.colorAt(100, 20 + 30 * i)) << "line " << i;
}

// A text measured anew (in pixels, then turned into logical units) leaves the mapping as it found
// it, whatever the view's origins: a point maps to the same pixel after as before, and the sizes
// are those at the origins 0.
TEST(Base, AMeasuringLeavesTheViewsOriginsWhereTheyWere) {
    const fontSpec arial{"Arial", 20, 0};
    int atZero = 0;
    {
        memoryView plain(300, 200, 600, 400);
        plain.dev.setFont(&arial);
        plain.dev.textExtent("R17", 100, 0, nullptr, &atZero, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    }
    ASSERT_GT(atZero, 0);
    const struct {
        point window;
        int viewX, viewY;
    } origins[] = {{{0, 0}, 0, 0}, {{50, 30}, 0, 0}, {{0, 0}, 12, 7}, {{-40, 90}, 25, 3}};
    for (const auto& o : origins) {
        memoryView v(300, 200, 600, 400);
        v.dev.viewOrigin = o.window;
        v.dev.viewportX = o.viewX;
        v.dev.viewportY = o.viewY;
        v.dev.applyMapping();
        v.dev.setFont(&arial);
        point before{200, 100};
        v.dev.logicalToDevice(&before);
        for (const char* text : {"R17", "1k", "R17"}) {  // new, new, then kept
            int w = 0;
            v.dev.textExtent(text, 100, 0, nullptr, &w, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
            if (std::string(text) == "R17") EXPECT_EQ(atZero, w) << o.window.x << "," << o.window.y;
            point after{200, 100};
            v.dev.logicalToDevice(&after);
            EXPECT_EQ(before.x, after.x) << text << " at " << o.window.x << "," << o.window.y << " " << o.viewX;
            EXPECT_EQ(before.y, after.y) << text << " at " << o.window.x << "," << o.window.y << " " << o.viewY;
        }
    }
}

// A new text of a font the device has measured with is measured off the device's context and its
// pixels turned by the sizes turned before at that mapping: every text, at fonts of several sizes,
// upright and vertical, at several zooms and origins, and after the zoom changed under the same
// device, has the sizes a device fresh at that mapping gives it (its first text goes through its
// own context), and leaves the mapping as it found it. Texts of equal pixel widths follow each
// other, so that the turned sizes are used; the second zoom, a few percent from the first, draws
// the fonts at the same pixel sizes, so that sizes turned at the first would be stale there.
TEST(Base, ANewTextOfAKnownFontMeasuresAsOnAFreshDevice) {
    struct mapping {
        int logicalWidth, logicalHeight;
        point window;
        int viewX, viewY;
    };
    const mapping mappings[] = {{600, 400, {0, 0}, 0, 0},
                                {628, 419, {0, 0}, 0, 0},
                                {1334, 1066, {-40, 90}, 25, 3},
                                {7411, 5922, {100, 50}, 0, 0},
                                {211, 139, {13, 7}, 4, 9}};
    const char* texts[] = {"R1", "R2", "R7", "1k", "R10000", "R99999", "iii", "WWW", "R1"};
    auto measure = [](memoryView& v, const fontSpec& f, int angle, const char* text) {
        int h = 0, w = 0;
        v.dev.setFont(&f);
        v.dev.textExtent(text, 100, angle, &h, &w, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
        return std::pair{h, w};
    };
    auto setMapping = [](memoryView& v, const mapping& m) {
        v.dev.viewWidth = v.dev.pageWidth = m.logicalWidth;
        v.dev.viewHeight = v.dev.pageHeight = m.logicalHeight;
        v.dev.viewOrigin = m.window;
        v.dev.viewportX = m.viewX;
        v.dev.viewportY = m.viewY;
        v.dev.applyMapping();
    };
    for (int size : {8, 13, 20, 40})
        for (int angle : {0, 900}) {
            const fontSpec f{"Arial", size, angle};
            memoryView kept(300, 200, 600, 400);
            for (const mapping& m : mappings) {
                setMapping(kept, m);
                measure(kept, f, angle, "W");  // the font is known from here on
                point before{200, 100};
                kept.dev.logicalToDevice(&before);
                for (const char* text : texts) {
                    memoryView fresh(300, 200, 600, 400);
                    setMapping(fresh, m);
                    const auto expected = measure(fresh, f, angle, text);
                    EXPECT_EQ(expected, measure(kept, f, angle, text))
                        << text << " size " << size << " angle " << angle << " view " << m.logicalWidth;
                    point after{200, 100};
                    kept.dev.logicalToDevice(&after);
                    EXPECT_EQ(before.x, after.x) << text << " view " << m.logicalWidth;
                    EXPECT_EQ(before.y, after.y) << text << " view " << m.logicalWidth;
                }
            }
        }
}

// The kept extents of many texts, of every length from none to past a slot's worth, at two fonts:
// a text measured again after the table has grown (twice) and moved its entries answers what its
// first measuring found, and another font's text of the same bytes its own.
TEST(Base, TextsMeasuredAgainAfterTheKeptExtentsGrewAnswerAsAtFirst) {
    memoryView v(300, 200, 600, 400);
    const fontSpec fonts[] = {{"Arial", 13, 0}, {"Arial", 20, 0}};
    std::vector<std::string> texts;
    for (int i = 0; i < 1500; ++i)
        texts.push_back(std::string(static_cast<std::size_t>(i % 23), 'W') + std::to_string(i) +
                        std::string(static_cast<std::size_t>(i % 5), 'i'));
    texts.push_back("");
    // Too long to keep, measured first: it measures as itself, and a kept text it begins with as
    // that text, when the kept extents have grown after it.
    texts.insert(texts.begin(), texts[1400] + std::string(65536, 'W'));
    auto measure = [&](const fontSpec& f, const std::string& text) {
        int h = 0, w = 0;
        v.dev.setFont(&f);
        v.dev.textExtent(text.c_str(), 100, 0, &h, &w, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
        return std::pair{h, w};
    };
    std::vector<std::pair<int, int>> first;
    for (const fontSpec& f : fonts)
        for (const std::string& t : texts) first.push_back(measure(f, t));
    EXPECT_NE(first.front(), first[texts.size()]);  // the fonts measure apart
    EXPECT_GT(first[0].second, first[1401].second);
    std::size_t i = 0;
    for (const fontSpec& f : fonts)
        for (const std::string& t : texts) {
            EXPECT_EQ(first[i], measure(f, t)) << "'" << t << "' size " << f.size;
            ++i;
        }
}

TEST(Base, ModernFacesAreHalfAsWideAsHigh) {
    memoryView v(300, 200, 300, 200);
    fontSpec f{"modern", 20, 0};
    v.dev.setFont(&f);
    v.dev.selectFont(100, 0);
    EXPECT_EQ((v.dev.fontHeight + 1) / 2, v.dev.fontCharWidth);
    v.dev.selectFont(100, 1);
    EXPECT_EQ(0, v.dev.fontCharWidth);
}

// ---- The fixture page ---------------------------------------------------------------------------

std::string referencePath() { return std::string(SUITE_TEST_FIXTURES) + "/fixture_page.ppm"; }

void writePpm(const std::string& path, const plat::gfx::PixelView& px) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << px.width << " " << px.height << "\n255\n";
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) {
            const std::uint32_t p = px.at(x, y);
            const char rgb[3] = {char((p >> 16) & 0xFF), char((p >> 8) & 0xFF), char(p & 0xFF)};
            out.write(rgb, 3);
        }
}

bool readPpm(const std::string& path, int& w, int& h, std::vector<unsigned char>& rgb) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxv = 0;
    if (!(in >> magic >> w >> h >> maxv) || magic != "P6" || maxv != 255 || w <= 0 || h <= 0) return false;
    in.get();
    rgb.resize(static_cast<std::size_t>(w) * h * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    return static_cast<std::size_t>(in.gcount()) == rgb.size();
}

class FixturePage : public testsupport::SandboxTest {
protected:
    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    pageBuilder build{pg};

    void SetUp() override {
        testsupport::SandboxTest::SetUp();
        build.addOneOfEach();
        build.addRectangle(point{600, 400}, point{900, 600});
        build.addWire(point{100, 500}, point{500, 500}, "OUT");
        build.addWire(point{500, 500}, point{500, 650});
        polyline zigzag;
        for (point p : {point{100, 200}, point{200, 300}, point{300, 200}, point{400, 300}}) zigzag.appendVertex(p);
        addGraphic(zigzag);
        arc bow;
        bow.start = {500, 100};
        bow.mid = {600, 50};
        bow.end = {700, 100};
        addGraphic(bow);
        circle ring;
        ring.centre = {800, 250};
        ring.radius = 60;
        addGraphic(ring);
    }
    void addGraphic(const gprim& prim) {
        auto* g = new schGraph(&prim);
        g->itemId = design.nextItemId();
        g->addToPage(&pg, 0);
    }
    // Every graphic drawn as its selection feedback, in the invert mode.
    void drawInverted() {
        pageItemListIter it(&pg.graphics);
        for (schitem* item = it.first(); item; item = it.next())
            static_cast<schGraph*>(item)->drawSelectedAt(currentDevice, 0, 0);
    }
    void render(memoryView& v) {
        currentDeviceScope scope(&v.dev);
        v.dev.eraseBackground(nullptr);
        pg.draw(currentDevice, 0);
    }
};

TEST_F(FixturePage, MatchesItsReferenceImage) {
    cfgScope keep;
    cfg_GRIDON.value = 0;
    memoryView v(500, 375, 1000, 750);
    render(v);
    const auto px = v.pixels();
    if (std::getenv("SUITE_UPDATE_REFERENCE")) writePpm(referencePath(), px);
    int w = 0, h = 0;
    std::vector<unsigned char> ref;
    ASSERT_TRUE(readPpm(referencePath(), w, h, ref));
    ASSERT_EQ(px.width, w);
    ASSERT_EQ(px.height, h);
    int differing = 0, inked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = px.at(x, y);
            const unsigned char* r = &ref[(static_cast<std::size_t>(y) * w + x) * 3];
            const int d = std::max({std::abs(int((p >> 16) & 0xFF) - r[0]), std::abs(int((p >> 8) & 0xFF) - r[1]),
                                    std::abs(int(p & 0xFF) - r[2])});
            if (d > 48) ++differing;
            if ((p & 0xFFFFFF) != 0xFFFFFF) ++inked;
        }
    // Text may be laid out a pixel apart with other fonts installed; the drawing itself may not.
    const int tolerance = w * h / 200;
    if (differing > tolerance) plat::gfx::writePng(v.mem, sandbox.path() + "/fixture_page_actual.png");
    EXPECT_LE(differing, tolerance) << "actual image written to the test's folder";
    EXPECT_GT(inked, 200) << "the page drew something";
}

TEST_F(FixturePage, InvertingTwiceRestoresTheImage) {
    memoryView v(500, 375, 1000, 750);
    render(v);
    const auto px = v.pixels();
    std::vector<std::uint32_t> before;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x) before.push_back(px.at(x, y));
    currentDeviceScope scope(&v.dev);
    drawInverted();
    const auto once = v.pixels();
    int changed = 0;
    for (int y = 0; y < once.height; ++y)
        for (int x = 0; x < once.width; ++x)
            if (once.at(x, y) != before[static_cast<std::size_t>(y) * once.width + x]) ++changed;
    EXPECT_GT(changed, 100);
    drawInverted();
    const auto twice = v.pixels();
    int different = 0;
    for (int y = 0; y < twice.height; ++y)
        for (int x = 0; x < twice.width; ++x)
            if (twice.at(x, y) != before[static_cast<std::size_t>(y) * twice.width + x]) ++different;
    EXPECT_EQ(0, different);
}

// A text's bound holds the text: at fonts of several sizes, upright and vertical, at several
// zooms, every text of printable ASCII characters (each character repeated, and mixed ones) is no
// larger in either size than its bound, of the same sign, with the font's figures the same; a
// text outside ASCII and a text in a narrowed font are their own bound.
TEST(Base, ATextsBoundHoldsItAtEveryFontAndZoom) {
    struct extents {
        int h = 0, w = 0, a = 0, cw = 0, d = 0, lead = 0;
        bool operator==(const extents&) const = default;
    };
    auto measure = [](memoryView& v, const fontSpec& f, int angle, const std::string& text, bool bound) {
        extents e;
        v.dev.setFont(&f);
        if (bound)
            v.dev.textExtentBound(text.c_str(), 100, angle, &e.h, &e.w, &e.a, &e.cw, nullptr, &e.d, &e.lead, nullptr,
                                  0);
        else v.dev.textExtent(text.c_str(), 100, angle, &e.h, &e.w, &e.a, &e.cw, nullptr, &e.d, &e.lead, nullptr, 0);
        return e;
    };
    auto holds = [](int inner, int outer) { return (inner >= 0 && outer >= inner) || (inner <= 0 && outer <= inner); };
    std::vector<std::string> texts = {"R1", "R10000", "1k", "iiii", "WWWW", "M@%W", "Wire W12, R7 ~ fig."};
    for (char c = 0x20; c <= 0x7E; ++c) texts.push_back(std::string(3, c));
    for (int logicalWidth : {600, 628, 7411, 211})
        for (int size : {8, 13, 40})
            for (int angle : {0, 900}) {
                SCOPED_TRACE(std::to_string(logicalWidth) + " " + std::to_string(size) + " " + std::to_string(angle));
                memoryView v(300, 200, logicalWidth, logicalWidth * 2 / 3);
                const fontSpec arial{"Arial", size, angle};
                for (const std::string& text : texts) {
                    const extents own = measure(v, arial, angle, text, false);
                    const extents bound = measure(v, arial, angle, text, true);
                    EXPECT_TRUE(holds(own.h, bound.h)) << text << ": " << own.h << " " << bound.h;
                    EXPECT_TRUE(holds(own.w, bound.w)) << text << ": " << own.w << " " << bound.w;
                    EXPECT_EQ(own.a, bound.a) << text;
                    EXPECT_EQ(own.cw, bound.cw) << text;
                    EXPECT_EQ(own.d, bound.d) << text;
                    EXPECT_EQ(own.lead, bound.lead) << text;
                }
                EXPECT_EQ(measure(v, arial, angle, "\xe9t\xe9", false), measure(v, arial, angle, "\xe9t\xe9", true));
                const fontSpec narrowed{"Modern", size, angle};
                EXPECT_EQ(measure(v, narrowed, angle, "iii", false), measure(v, narrowed, angle, "iii", true));
            }
}

}  // namespace
