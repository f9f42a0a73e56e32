// The symbol editor's View commands on a state without a window, drawing on the recording device:
// the rectangles Fit and Entire Symbol zoom to, the fit share held within 50..100, the zoom modes
// that wait for a point and the centre zooms that zoom at once, and Previous going back.
#include "editor/symbols/symviewcmds.h"

#include "editor/symbols/tests/symtest.h"

namespace {

class SymbolView : public symtest::SymbolTest {
protected:
    void SetUp() override {
        SymbolTest::SetUp();
        st = std::make_unique<symState>(nullptr);
        st->setDevice(&device);
    }
    void TearDown() override {
        st->setSymbol(nullptr, false);
        st.reset();
        SymbolTest::TearDown();
    }
    std::string last() const { return device.calls.empty() ? std::string() : device.calls.back(); }
    std::unique_ptr<symState> st;
};

TEST_F(SymbolView, FitZoomsToTheDrawingWithTheFitShareWithin50To100) {
    auto sym = symtest::makeSymbol();
    // The extent holds the rectangle, the pins' lines (with their names) and REFDES laid out below.
    const box e = symDrawnExtent(*sym);
    EXPECT_LE(e.x1, 0);
    EXPECT_GE(e.x2, 60);
    EXPECT_LE(e.y1, 10);
    EXPECT_GE(e.y2, 62);
    const libsymdef nothing("N", nullptr, nullptr);
    const box n = symDrawnExtent(nothing);
    EXPECT_TRUE(n.x1 == 0 && n.y1 == 0 && n.x2 == 0 && n.y2 == 0) << "an empty symbol";
    struct fitCase {
        box extent;
        int width, height, percent;
        box expected;
    };
    // W = max(x2, width) - min(x1, 0); x1' = x1 + int(-0.5 (1 - s) W); x2' = int(W / s + x1');
    // the rectangle runs from (0, 0) to (x2' + origin).
    const fitCase cases[] = {
        // An empty symbol shows its bounding box with the margin: s = 1 at 100.
        {{0, 0, 0, 0}, 40, 20, 100, {0, 0, 60, 40}},
        // 30 is taken as 50 (s = 0.7071): W = 40, x1' = -5, x2' = 51; H = 20, y1' = -2, y2' = 26.
        {{0, 0, 0, 0}, 40, 20, 30, {0, 0, 71, 46}},
        {{0, 0, 0, 0}, 40, 20, 50, {0, 0, 71, 46}},
        // 120 is taken as 100.
        {{0, 0, 0, 0}, 40, 20, 120, {0, 0, 60, 40}},
        // A drawing beyond the box and left of the origin: W = 90 - (-10) = 100, s = 0.9747,
        // x1' = -10 + int(-1.26) = -11, x2' = int(102.59 - 11) = 91; H = 30, y2' = int(30.78) = 30.
        {{-10, 5, 90, 30}, 40, 20, 95, {0, 0, 111, 50}},
    };
    for (const fitCase& c : cases) {
        const box r = symFitArea(c.extent, c.width, c.height, point{20, 20}, c.percent);
        EXPECT_EQ(c.expected.x1, r.x1) << c.percent;
        EXPECT_EQ(c.expected.y1, r.y1) << c.percent;
        EXPECT_EQ(c.expected.x2, r.x2) << c.percent << " " << c.extent.x1;
        EXPECT_EQ(c.expected.y2, r.y2) << c.percent << " " << c.extent.x1;
    }
    // The command zooms the device to that rectangle and remembers the view before.
    auto empty = std::make_unique<libsymdef>("E", nullptr, nullptr);
    empty->width = 40;
    empty->height = 20;
    st->setSymbol(empty.get(), false);
    cfg_symViewfitpercent.value = 120;
    symViewFit(st.get(), 0);
    EXPECT_EQ("zoomto 0 0 60 40", last());
    EXPECT_NE(nullptr, st->history.top());
    symViewEntire(st.get(), 0);
    EXPECT_EQ("zoomto 0 0 70 60", last()) << "the box with the origin and 10, 20 beyond";
}

TEST_F(SymbolView, ZoomModesWaitForAPointAndTheCentreZoomsZoomAtOnce) {
    struct zoomCase {
        int (*command)(symState*, int);
        int atPoint;
        int startState;
        int stateAfter;
        std::string call;  // what the device was asked, "" for nothing
    };
    cfg_symZoomdelta.value = 30;
    const zoomCase cases[] = {
        {symZoomIn, 0, 1, symeditor::stZoomIn, ""},
        {symZoomOut, 0, 1, symeditor::stZoomOut, ""},
        // The toolbar's centre zooms: about the remembered point, at once.
        {symZoomIn, 1, 1, 1, "zoomby 30 7 9"},
        {symZoomOut, 1, 1, 1, "zoomby -30 7 9"},
        // From the menu while a mode runs: at once (without a window the point stays).
        {symZoomIn, 0, symeditor::stPin, symeditor::stPin, "zoomby 30 7 9"},
        {symZoomArea, 0, 1, symeditor::stZoomAreaWait, ""},
        {symPanToCenter, 0, 1, symeditor::stPan, ""},
    };
    for (const zoomCase& c : cases) {
        device.clear();
        st->x = 7;
        st->y = 9;
        st->actionState = c.startState;
        c.command(st.get(), c.atPoint);
        EXPECT_EQ(c.stateAfter, st->actionState) << c.call;
        EXPECT_EQ(c.call, last());
    }
}

TEST_F(SymbolView, PreviousGoesBackToTheViewBeforeTheZoom) {
    auto sym = symtest::makeSymbol();
    st->setSymbol(sym.get(), false);
    EXPECT_EQ(nullptr, st->history.top());
    device.zoom = 100;
    symZoomIn(st.get(), 1);
    ASSERT_NE(nullptr, st->history.top());
    EXPECT_EQ(100, st->history.top()->zoom);
    device.zoom = 130;  // what the window's device would show now
    device.clear();
    symViewPrevious(st.get(), 0);
    ASSERT_FALSE(device.calls.empty());
    EXPECT_EQ("zoomby -30 -", device.calls.front()) << "back down to the remembered zoom";
    EXPECT_EQ(nullptr, st->history.top()) << "the view went back and left the history";
    EXPECT_EQ(device.zoom, st->zoomFactor) << "the state keeps the device's zoom";
}

}  // namespace
