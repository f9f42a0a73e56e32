// Edge scrolling: the band and delay limits, the zones, the timer (first step after the full
// delay, then every half delay), stopping when the zone changes or the focus goes, and the drag
// beyond the border that scrolls on every move without a timer.
#include "editor/foundation/gui/sysenv.h"
#include "editor/window/autopan.h"
#include "editor/window/tests/wintest.h"
#include "platform/ui/cursor.h"
#include "platform/gfx/device.h"
#include "platform/ui/paint.h"

namespace {

class EdgeScroll : public wintest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ui::setScreenMetrics(1280, 1024, 96);
        cursors = std::make_unique<cursorMgr>();
        pan = std::make_unique<autoPan>(1, 1000, 2, 0);
        setEdgeScroller(pan.get());
        SetFocus(view);
        RECT rc{};
        GetClientRect(view, &rc);
        w = rc.right;
        h = rc.bottom;
        // Start in the middle of the page, so that every direction can scroll.
        SendMessage(view, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 60), 0);
        SendMessage(view, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 60), 0);
        visible(&start, &size);
    }
    void TearDown() override {
        setEdgeScroller(nullptr);
        pan.reset();
        cursors.reset();
        WindowTest::TearDown();
    }
    // The pointer at a client point, as the backend reports it.
    void pointAt(int x, int y) {
        POINT p{x, y};
        ClientToScreen(view, &p);
        ui::setCursorPosition(p.x, p.y);
    }
    void moveTo(int x, int y, int keys = 0) {
        pointAt(x, y);
        post(WM_MOUSEMOVE, x, y, keys);
    }
    void wait(int ms) {
        plat::advanceClock(static_cast<std::uint64_t>(ms));
        plat::pumpPending();
    }
    point now() {
        point o;
        visible(&o);
        return o;
    }
    std::unique_ptr<cursorMgr> cursors;
    std::unique_ptr<autoPan> pan;
    int w = 0, h = 0;
    point start, size;
};

TEST(EdgeLimits, BandAndDelay) {
    ui::setScreenMetrics(1280, 1024, 96);
    autoPan a(1, 1000, 2, 0);
    EXPECT_EQ(6, a.band);
    struct Case {
        int step, expectStep, expectBand;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{5, 5, 32}, Case{9, 5, 32}, Case{-1, 5, 32}}) {
        a.setStep(c.step);
        EXPECT_EQ(c.expectStep, a.step) << c.step;
        EXPECT_EQ(c.expectBand, a.band) << c.step;
    }
    for (auto [ms, expect] : {std::pair{-5, 0}, {7000, 5000}, {250, 250}}) {
        a.setDelay(ms);
        EXPECT_EQ(expect, a.delay) << ms;
    }
}

TEST_F(EdgeScroll, ZonesOfThePointer) {
    pan->window = win.get();
    struct Case {
        int x, y, pressed, zone, now;
    };
    const int r = w - 3, b = h - 3;
    const Case cases[] = {
        {2, 2, 0, 8, 0},         {w / 2, 2, 0, 1, 0},   {r, 2, 0, 2, 0},       {r, h / 2, 0, 3, 0},
        {r, b, 0, 4, 0},         {w / 2, b, 0, 5, 0},   {2, b, 0, 6, 0},       {2, h / 2, 0, 7, 0},
        {w / 2, h / 2, 0, 0, 0}, {-10, h / 2, 0, 0, 0}, {-10, h / 2, 1, 7, 1}, {w / 2, h + 5, 1, 5, 1},
        {6, 6, 0, 0, 0},         {5, 5, 0, 8, 0},
    };
    for (const Case& c : cases) {
        pan->pressed = c.pressed;
        int scrollNow = -1;
        EXPECT_EQ(c.zone, pan->zoneAt(c.x, c.y, &scrollNow)) << c.x << "," << c.y;
        EXPECT_EQ(c.now, scrollNow) << c.x << "," << c.y;
    }
}

TEST_F(EdgeScroll, HoveringInACornerScrollsAfterTheDelayThenEveryHalfDelay) {
    moveTo(2, 2);
    EXPECT_EQ(8, pan->zone);
    EXPECT_EQ(curArrowNorthWest, cursors->kind());
    wait(999);
    EXPECT_EQ(start.x, now().x);
    wait(1);
    const int step = 75 * size.x / 100, stepY = 75 * size.y / 100;
    EXPECT_EQ(start.x - step, now().x);
    EXPECT_EQ(start.y - stepY, now().y);
    wait(499);
    EXPECT_EQ(start.x - step, now().x);
    wait(1);
    EXPECT_EQ(start.x - 2 * step, now().x);
    // Back in the middle: the timer stops and the cursor comes back.
    moveTo(w / 2, h / 2);
    EXPECT_EQ(0, pan->zone);
    EXPECT_EQ(curArrow, cursors->kind());
    const point rest = now();
    wait(2000);
    EXPECT_EQ(rest.x, now().x);
}

TEST_F(EdgeScroll, AZoneChangeSeenAtTheTickStopsScrolling) {
    moveTo(w / 2, 2);
    EXPECT_EQ(1, pan->zone);
    pointAt(2, h / 2);  // the pointer is in the left band now, no move reported yet
    wait(1000);
    EXPECT_EQ(start.y, now().y);
    EXPECT_EQ(nullptr, pan->window);
    EXPECT_EQ(0u, pan->timerHandle);
}

TEST_F(EdgeScroll, DraggingBeyondTheBorderScrollsOnEveryMoveWithoutATimer) {
    post(WM_LBUTTONDOWN, 50, h / 2);
    moveTo(-10, h / 2, MK_LBUTTON);
    const int step = 75 * size.x / 100;
    EXPECT_EQ(start.x - step, now().x);
    EXPECT_EQ(0u, pan->timerHandle);
    moveTo(-12, h / 2, MK_LBUTTON);
    EXPECT_EQ(start.x - 2 * step, now().x);
    post(WM_LBUTTONUP, -12, h / 2);
    EXPECT_EQ(start.y, now().y);
}

TEST_F(EdgeScroll, ThePointerFollowsThePageWhereItCanBeMovedElseItStaysStill) {
    struct stillPointer : ui::HeadlessBackend {
        bool moveCursor(int, int) override { return false; }
    };
    for (bool movable : {true, false}) {
        stillPointer still;
        if (!movable) ui::setBackend(&still);
        post(WM_LBUTTONDOWN, 50, 40);
        moveTo(w + 10, 40, MK_LBUTTON);  // dragged out to the right: one step right
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(view, &p);
        const int stepPixels = 75 * size.x / 100 * w / size.x;
        if (movable) {
            EXPECT_NEAR(w + 10 - stepPixels, p.x, 2);  // over the same page point
        } else {
            EXPECT_EQ(w + 10, p.x);  // where the user holds it
        }
        post(WM_LBUTTONUP, p.x, 40);
        ui::setBackend(nullptr);
    }
}

TEST_F(EdgeScroll, AWindowThatLosesTheFocusStops) {
    moveTo(2, 2);
    ASSERT_NE(0u, pan->timerHandle);
    otherView = makeView(20, 20);
    SetFocus(otherView);
    wait(1000);
    EXPECT_EQ(start.x, now().x);
    EXPECT_EQ(nullptr, pan->window);
    EXPECT_EQ(-1, pan->onTimer(77));  // another timer is not the controller's
}

TEST_F(EdgeScroll, OffWhenTheSwitchIsOff) {
    cfg_autoPan.value = 0;
    moveTo(2, 2);
    EXPECT_EQ(0, pan->zone);
    wait(2000);
    EXPECT_EQ(start.x, now().x);
}

}  // namespace
