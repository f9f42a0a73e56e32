// The view history (no duplicate push, the limit, Previous after zooming either way), copying a
// state, shape states, and what becoming current does to the grid, the hidden-pin layer and a
// busy window that loses the focus.
#include "editor/model/zborder.h"
#include "editor/window/tests/wintest.h"

namespace {

using wintest::WindowTest;
using History = WindowTest;

// Opens drawing on the window's device for a test body.
struct drawing {
    drawenv* dev;
    explicit drawing(drawenv* d) : dev(d) { dev->beginDraw(1, nullptr, nullptr); }
    // Ending the drawing in the destructor keeps beginDraw and endDraw paired even when a failed
    // ASSERT returns from the test body early.
    ~drawing() { dev->endDraw(1, nullptr); }
};

TEST_F(History, ScrollingPushesOnceForEachPlace) {
    drawing open(win->device);
    state& st = acts().st;
    viewStack& h = st.history;
    h.pushCurrent(st, win->device);
    win->device->scrollBy(100, 0);
    h.pushCurrent(st, win->device);
    EXPECT_EQ(2, h.depth());
    // A push is compared with the newest entry alone. Going back to the first place therefore adds
    // a third entry, although the oldest one holds the same view.
    win->device->scrollBy(-100, 0);
    h.pushCurrent(st, win->device);
    EXPECT_EQ(3, h.depth());
    h.pushCurrent(st, win->device);  // the same view again: not pushed twice
    EXPECT_EQ(3, h.depth());
}

TEST_F(History, KeepsTheNewestTwenty) {
    drawing open(win->device);
    state& st = acts().st;
    // 21 pushes, each 10 further down, overflow the limit by one.
    for (int i = 0; i < 21; ++i) {
        win->device->scrollBy(0, 10);
        st.history.pushCurrent(st, win->device);
    }
    EXPECT_EQ(20, st.history.depth());
    point o;
    win->device->getView(&o, nullptr, 0);
    EXPECT_EQ(o.y, st.history.top()->y);
    // peek counts from 1 at the newest entry, so 20 is the oldest one kept. It lies 19 scrolls of
    // 10, or 190, above the present view.
    EXPECT_EQ(o.y - 19 * 10, static_cast<viewEntry*>(st.history.peek(20))->y);  // the first one is gone
}

TEST_F(History, PreviousAfterZoomingEitherWayRestoresTheZoomExactly) {
    drawing open(win->device);
    state& st = acts().st;
    struct Case {
        // The percent is a relative step: 120 by 20 gives 144. A negative step divides where the
        // positive one multiplies, so 200 by -100 gives 100 and not 0.
        int from, percent;
    };
    // 100 -> 200 and back; 200 -> 100 (a zoom-out) and back; 120 -> 144.
    for (const Case& c : {Case{100, 100}, Case{200, -100}, Case{120, 20}}) {
        win->device->zoom = c.from;
        win->device->zoomBy(0, nullptr);
        win->device->scrollBy(50, 30);
        point before;
        win->device->getView(&before, nullptr, 0);
        // Only the view before the zoom is pushed. The view after it differs from that entry, so
        // restorePrevious goes straight to the entry and takes it off, which leaves the depth at
        // 0.
        st.history.pushCurrent(st, win->device);
        win->device->zoomBy(c.percent, nullptr);
        win->device->scrollBy(70, 10);
        ASSERT_NE(c.from, win->device->zoom);
        EXPECT_EQ(1, st.history.restorePrevious(st, win->device));
        EXPECT_EQ(c.from, win->device->zoom) << "from " << c.from << " by " << c.percent;
        point after;
        win->device->getView(&after, nullptr, 0);
        EXPECT_EQ(before.x, after.x) << "from " << c.from;
        EXPECT_EQ(before.y, after.y) << "from " << c.from;
        EXPECT_EQ(0, st.history.depth());
        // Takes back the scroll made before the push, so that the offsets do not add up from case
        // to case.
        win->device->scrollBy(-50, -30);
    }
}

TEST_F(History, PreviousWithNothingElseRememberedChangesNothing) {
    drawing open(win->device);
    state& st = acts().st;
    // An empty history is no error: the result 0 says that no view was restored.
    EXPECT_EQ(0, st.history.restorePrevious(st, win->device));
    st.history.pushCurrent(st, win->device);
    EXPECT_EQ(0, st.history.restorePrevious(st, win->device));  // only the present view: dropped
    EXPECT_EQ(0, st.history.depth());
}

TEST_F(History, EntriesCarryThePageVersion) {
    drawing open(win->device);
    pg.currentStamp = 7;
    // pushCurrent returns the entry for the present view; its id is the page's step counter at the
    // time of the push.
    EXPECT_EQ(7, acts().st.history.pushCurrent(acts().st, win->device)->id);
}

using States = WindowTest;

TEST_F(States, CopyClampsTheFitPercentAndTakesTheDesignFileName) {
    schState from(win.get()), to(win.get());
    from.fileName = "amp.sch";
    from.actionState = 21;
    from.pageNumber = 3;
    std::snprintf(from.symbolName, sizeof from.symbolName, "%s", "R");
    struct Case {
        int value, expect, changed;
    };
    // The percent is held between 50 and 100: 30 is raised to 50, 130 is cut to 100, and both mark
    // the setting changed. 75 is within the range and leaves the mark alone.
    for (const Case& c : {Case{30, 50, 1}, Case{130, 100, 1}, Case{75, 75, 0}}) {
        cfg_viewfitpercent.value = c.value;
        // The mark is cleared for each case; otherwise the one left by 130 would still be set when
        // 75 is checked.
        cfg_viewfitpercent.changed = 0;
        to.copyFrom(from);
        EXPECT_EQ(c.expect, cfg_viewfitpercent.value) << c.value;
        EXPECT_EQ(c.changed, cfg_viewfitpercent.changed) << c.value;
    }
    EXPECT_EQ("amp.sch", to.fileName);
    EXPECT_EQ(21, to.actionState);
    EXPECT_EQ(3, to.pageNumber);
    EXPECT_STREQ("R", to.symbolName);
    // A copy made for a hierarchy record is a schematic state with the same settings.
    std::unique_ptr<levelWindowState> kept(from.copyFor(win.get()));
    // copyFor returns the base type, so the cast checks which kind of state was made. The pointer
    // is only borrowed; kept owns the copy.
    auto* copy = dynamic_cast<schState*>(kept.get());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(21, copy->actionState);
}

TEST_F(States, ShapeKindsChooseTheActionState) {
    schState st(win.get());
    struct Case {
        int kind, expect;
    };
    int previous = st.actionState;
    for (const Case& c : {Case{1, 28}, Case{2, 21}, Case{3, 23}, Case{4, 29}, Case{7, 1}, Case{0, 1}}) {
        // 5 is none of the expected results, so it shows both that the old state is returned and
        // that kinds 7 and 0 really set the idle state 1.
        st.actionState = 5;
        EXPECT_EQ(5, st.setShapeState(c.kind));
        EXPECT_EQ(c.expect, st.actionState) << "kind " << c.kind;
    }
    (void)previous;
}

TEST_F(States, PageExtentIsTheSheetInWindowUnitsWithTheBorderMargins) {
    // The sizes start at -1, which no real extent gives, so an output left unwritten can be told
    // from one set to 0.
    int w = -1, h = -1, mx = -1, my = -1;
    schState empty(win.get());
    empty.pageExtent(&w, &h, &mx, &my);
    EXPECT_EQ(-1, w);  // no page: untouched
    int sw = 0, sh = 0, letter = 0;
    pg.getSheetSize(&sw, &sh, &letter, nullptr);
    int hm = 0, vm = 0;
    getBorderMetrics(letter, nullptr, nullptr, nullptr, nullptr, &hm, &vm, nullptr, nullptr, nullptr, nullptr);
    // With a margin of 0 the extents with and without the border would be equal, and the checks
    // below would prove nothing.
    ASSERT_GT(hm, 0);
    acts().st.pageExtent(&w, &h, &mx, &my);
    EXPECT_EQ(hm, mx);
    EXPECT_EQ(vm, my);
    // The margin counts on both sides of the sheet, hence twice in each direction.
    EXPECT_EQ(sw + 2 * hm, w);
    EXPECT_EQ(sh + 2 * vm, h);
    win->setPageUnits(1, 10);  // metric: four times the units
    // The margin outputs may be null. The factor of four applies to the sheet and its margins
    // together.
    acts().st.pageExtent(&w, &h, nullptr, nullptr);
    EXPECT_EQ(4 * (sw + 2 * hm), w);
    // Without the page boundary shown, the sheet alone.
    layerProps r = theLayers().layer(LAYER_PAGEBOUNDARY);
    // With the boundary layer hidden the margins are neither added to the size nor written, so mx
    // keeps its -1.
    r.display = 0;
    theLayers().setLayer(LAYER_PAGEBOUNDARY, r);
    win->setPageUnits(0, 10);
    mx = my = -1;
    acts().st.pageExtent(&w, &h, &mx, &my);
    EXPECT_EQ(sw, w);
    EXPECT_EQ(sh, h);
    EXPECT_EQ(-1, mx);
}

// The oldest editing window given measures the pages' texts; closed, it hands the measuring to the
// oldest one left, and the last one closed leaves none.
TEST_F(States, TheOldestWindowMeasuresTextsAndHandsOverWhenClosed) {
    otherView = makeView(20, 20);
    other = bind(otherView, nullptr, 1);
    EXPECT_EQ(nullptr, measuringDevice()) << "only windows given measure";
    measureTextsWith(win.get());
    measureTextsWith(other.get());
    EXPECT_EQ(win->device, measuringDevice()) << "a later window leaves the measuring where it is";
    // The view lets go of its editing window before that window is destroyed, so that no later
    // message to the view reaches a deleted object.
    attachEditWindow(view, nullptr);
    win.reset();
    EXPECT_EQ(other->device, measuringDevice());
    attachEditWindow(otherView, nullptr);
    other.reset();
    EXPECT_EQ(nullptr, measuringDevice());
}

TEST_F(States, ASymbolWindowTakesItsGridAndHiddenPinsOnActivation) {
    // Two different sizes, so that the shared grid setting shows which window set it last.
    cfg_schgridsize.value = 10;
    cfg_symgridsize.value = 5;
    otherView = makeView(20, 20);
    other = bind(otherView, nullptr, 1);
    EXPECT_EQ(5, cfg_GRIDSIZE.value);
    // The layer table is shared by the windows too: a symbol window turns hidden pins on, and
    // activating the schematic window turns their display off again.
    EXPECT_EQ(1, theLayers().layer(LAYER_HIDDENPINS).display);
    EXPECT_EQ(1, theLayers().layer(LAYER_HIDDENPINS).print);
    win->activate();
    EXPECT_EQ(10, cfg_GRIDSIZE.value);
    EXPECT_EQ(0, theLayers().layer(LAYER_HIDDENPINS).display);
    EXPECT_EQ(win.get(), schWnd::current());
}

TEST_F(States, BecomingCurrentWithTheSameSettingsMarksNothingChanged) {
    theLayers().load("");
    cfg_GRIDSIZE.changed = 0;
    // The grid and the layer already hold this window's values; setting them again to the same
    // values must not count as a change.
    win->activate();
    EXPECT_EQ(0u, theLayers().changedWord(LAYER_HIDDENPINS));
    EXPECT_EQ(0, cfg_GRIDSIZE.changed);
}

TEST_F(States, ABusyWindowIsCancelledWhenAnotherBecomesCurrent) {
    otherView = makeView(20, 20);
    other = bind(otherView, nullptr);
    auto& busy = *static_cast<browseAct*>(other->actions());
    busy.st.actionState = 21;
    // The busy window has to be current first, because the cancel goes to the window that is being
    // left.
    other->makeCurrent();
    win->makeCurrent();
    ASSERT_EQ(1u, busy.events.size());
    EXPECT_EQ(2, busy.events[0].code);
    // The cancel comes without a point, so whatever handles this event cannot count on a pointer
    // position.
    EXPECT_FALSE(busy.events[0].hasPoint);
    EXPECT_EQ(win.get(), schWnd::current());
    // An idle window is left alone.
    busy.st.actionState = 1;
    other->makeCurrent();
    win->makeCurrent();
    // The count is still the one from the first switch: leaving in state 1 sent nothing more.
    EXPECT_EQ(1u, busy.events.size());
}

}  // namespace
