// Mouse messages to event codes, as the view delivers them on this system and as the toolkit
// delivers them (with the further press before a double click); grid snapping; the scroll
// distances and the thumb positions.
#include <vector>

#include "editor/window/tests/wintest.h"

namespace {

using wintest::WindowTest;

struct msg {
    UINT id;
    int x, y, keys;
};

constexpr UINT LD = WM_LBUTTONDOWN, LU = WM_LBUTTONUP, LDBL = WM_LBUTTONDBLCLK, RD = WM_RBUTTONDOWN, RU = WM_RBUTTONUP,
               RDBL = WM_RBUTTONDBLCLK, MM = WM_MOUSEMOVE;

struct sequence {
    const char* what;
    std::vector<msg> messages;
    const char* codes;
};

using Events = WindowTest;

// As the rows use them, 0 is a left release, 4 the same with Shift, 3 a double click, 8 a left
// drag, 2 a right release, 12 a plain move, and 9, 10 and 11 a Shift+right press, drag and
// release. Both right double click rows end with a Shift move and no button, which must come out
// as 12 and not 10: the double click may leave no right press behind.
TEST_F(Events, RecordedSequencesGiveTheirCodes) {
    const int S = MK_SHIFT;
    const sequence cases[] = {
        {"press and release", {{LD, 10, 10, 0}, {LU, 10, 10, 0}}, "0"},
        {"a 1-pixel move while pressed is ignored", {{LD, 10, 10, 0}, {MM, 11, 11, MK_LBUTTON}, {LU, 11, 11, 0}}, "0"},
        {"a 2-pixel move while pressed is a drag", {{LD, 10, 10, 0}, {MM, 12, 10, MK_LBUTTON}, {LU, 12, 10, 0}}, "8 0"},
        {"release with Shift", {{LD, 10, 10, 0}, {LU, 10, 10, S}}, "4"},
        {"double click as this system sends it",
         {{LD, 10, 10, 0}, {LU, 10, 10, 0}, {LDBL, 10, 10, 0}, {LU, 10, 10, 0}},
         "0 3"},
        {"double click with the toolkit's further press",
         {{LD, 10, 10, 0}, {LU, 10, 10, 0}, {LD, 10, 10, 0}, {LDBL, 10, 10, 0}, {LU, 10, 10, 0}},
         "0 3"},
        {"a move between double click and release makes it a click",
         {{LD, 10, 10, 0}, {LU, 10, 10, 0}, {LDBL, 10, 10, 0}, {MM, 10, 10, MK_LBUTTON}, {LU, 10, 10, 0}},
         "0 0"},
        {"a release without a press", {{LU, 10, 10, 0}}, ""},
        {"right click", {{RD, 10, 10, 0}, {RU, 10, 10, 0}}, "2"},
        {"right double click: the second release is swallowed",
         {{RD, 10, 10, 0}, {RU, 10, 10, 0}, {RDBL, 10, 10, 0}, {RU, 10, 10, 0}, {MM, 40, 40, S}},
         "2 12"},
        {"right double click with the toolkit's further press",
         {{RD, 10, 10, 0}, {RU, 10, 10, 0}, {RD, 10, 10, 0}, {RDBL, 10, 10, 0}, {RU, 10, 10, 0}, {MM, 40, 40, S}},
         "2 12"},
        {"Shift+right press and release", {{RD, 10, 10, S}, {RU, 10, 10, S}}, "9 11"},
        {"Shift+right drag",
         {{RD, 10, 10, S}, {MM, 11, 10, S | MK_RBUTTON}, {MM, 13, 10, S | MK_RBUTTON}, {RU, 13, 10, S}},
         "9 10 11"},
        {"right drag without Shift moves",
         {{RD, 10, 10, 0}, {MM, 20, 10, MK_RBUTTON}, {MM, 30, 10, MK_RBUTTON}, {RU, 30, 10, 0}},
         "12 12 2"},
        {"a move with no button", {{MM, 50, 60, 0}}, "12"},
    };
    for (const sequence& c : cases) {
        acts().events.clear();
        win->leftPresses = win->rightPresses = 0;
        // leftDouble and rightDouble are static, so they outlive a row and even a window; without
        // this reset a double click in one row could change how the next row's release is read.
        schWnd::leftDouble = schWnd::rightDouble = 0;
        for (const msg& m : c.messages) post(m.id, m.x, m.y, m.keys);
        EXPECT_EQ(c.codes, codes()) << c.what;
        EXPECT_EQ(0u, GetCapture()) << c.what << ": the mouse is let go";
        EXPECT_EQ(0, win->leftPresses) << c.what;
        EXPECT_EQ(0, win->rightPresses) << c.what;
    }
}

TEST_F(Events, PointsAreInPageUnitsAndClampedForMovesAndReleases) {
    post(LD, 30, 40);
    EXPECT_EQ(pageOf(30, 40).x, acts().st.x);  // the press sets the current point
    EXPECT_EQ(pageOf(30, 40).y, acts().st.y);
    post(MM, -20, 40, MK_LBUTTON);  // grabbed, outside the window
    post(LU, -20, -5);
    ASSERT_EQ("8 0", codes());
    // The drag's x of -20 is brought to 0 while its y of 40 is inside and stays, and the release's
    // y of -5 becomes 0.
    EXPECT_EQ(pageOf(0, 40).x, acts().events[0].at.x);
    EXPECT_EQ(pageOf(0, 0).y, acts().events[1].at.y);
    EXPECT_EQ(0, acts().events[1].keys);
}

TEST_F(Events, NothingIsSentBeforeAnActionManagerIsBound) {
    // This view has a window object but no action manager, so the press must be dropped before it
    // takes the capture or is counted.
    HWND bare = makeView(10, 10);
    schWnd w(0, bare, bare, nullptr, 0);
    attachEditWindow(bare, &w);
    SendMessage(bare, LD, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(0u, GetCapture());
    EXPECT_EQ(0, w.leftPresses);
    // w is a local, so the view has to let go of it before the test returns.
    attachEditWindow(bare, nullptr);
}

// Rounding goes to the nearest multiple, with halves away from zero: 15 gives 20, -15 gives -20
// and -4 gives 0. A grid of 0 or less counts as 10, so 17 gives 20.
TEST(Snap, GridRule) {
    struct Case {
        int v, grid, expect;
    };
    for (const Case& c : {Case{14, 10, 10},
                          {15, 10, 20},
                          {-15, 10, -20},
                          {5, 10, 10},
                          {-4, 10, 0},
                          {17, 0, 20},
                          {17, -5, 20},
                          {7, 5, 5},
                          {8, 5, 10}}) {
        EXPECT_EQ(c.expect, snapToGrid(c.v, c.grid)) << c.v << " on grid " << c.grid;
    }
}

TEST_F(Events, SnapPointFollowsTheDominantAxisAndTheSwitch) {
    cfg_GRIDSIZE.value = 10;
    struct Case {
        point p;
        bool withRef;
        point expect;
    };
    const point ref{0, 0};
    // With a reference point, the axis with the larger distance is snapped and the other takes the
    // reference's value: (17,4) from (0,0) becomes (20,0). Without one, both axes are snapped on
    // their own.
    for (const Case& c : {Case{{14, 15}, false, {10, 20}},
                          {{-15, 5}, false, {-20, 10}},
                          {{17, 4}, true, {20, 0}},
                          {{4, 17}, true, {0, 20}}}) {
        point p = c.p;
        win->snapPoint(&p, c.withRef ? &ref : nullptr);
        EXPECT_EQ(c.expect.x, p.x) << c.p.x << "," << c.p.y;
        EXPECT_EQ(c.expect.y, p.y) << c.p.x << "," << c.p.y;
    }
    cfg_stayOnGrid.value = 0;
    point p{14, 15};
    win->snapPoint(&p, nullptr);
    EXPECT_EQ(14, p.x);
    // The text snap has its own grid size, and it still works here although cfg_stayOnGrid was
    // just set to 0.
    cfg_TEXTGRIDSIZE.value = 5;
    point t{7, 8};
    win->snapTextPoint(&t, nullptr);
    EXPECT_EQ(5, t.x);
    EXPECT_EQ(10, t.y);
}

TEST(Scroll, DistancesOfTheCodes) {
    struct Case {
        const char* what;
        int code, pos, origin, size, extent, margin, expect;
    };
    const Case cases[] = {
        {"line forward on a narrow view is at least 1", SB_LINEDOWN, 0, 0, 5, 1000, 0, 1},
        {"line back on a narrow view is at least 1", SB_LINEUP, 0, 0, 5, 1000, 0, -1},
        {"line forward", SB_LINEDOWN, 0, 0, 200, 1000, 0, 20},
        {"page back", SB_PAGEUP, 0, 0, 200, 1000, 0, -150},
        {"page forward", SB_PAGEDOWN, 0, 0, 201, 1000, 0, 150},
        {"thumb released", SB_THUMBPOSITION, 50, 100, 200, 1000, 20, 380},
        {"thumb dragged does nothing", SB_THUMBTRACK, 50, 100, 200, 1000, 20, 0},
        {"to the start", SB_TOP, 0, 340, 200, 1000, 0, -340},
        {"to the end", SB_BOTTOM, 0, 340, 200, 1000, 0, 660},
        {"end scroll", SB_ENDSCROLL, 0, 340, 200, 1000, 0, 0},
    };
    for (const Case& c : cases) {
        // The 10 and 75 are the line and page steps in percent of the visible size: a page of 201
        // gives 201 * 75 / 100 = 150 after truncation, and a line of 5 gives 0, raised to 1. A
        // released thumb gives its place less the present origin: 50 percent of 1000, minus margin
        // 20, minus origin 100, is 380.
        EXPECT_EQ(c.expect, scrollDistance(c.code, c.pos, c.origin, c.size, 10, 75, c.extent, c.margin)) << c.what;
    }
}

TEST(Scroll, ThumbRounding) {
    struct Case {
        const char* what;
        int origin, margin, extent, expect;
    };
    const Case cases[] = {
        {"exact", 250, 0, 1000, 25},
        {"x.5 rounds down", 3, 0, 200, 1},
        {"above x.5 rounds up", 151, 0, 10000, 2},
        {"the margin counts", 0, 26, 1000, 3},
        {"below 0 is 0", -100, 0, 1000, 0},
        {"beyond the end is 100", 2000, 0, 1000, 100},
        {"an empty extent puts the thumb at the end", 10, 0, 0, 100},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expect, thumbPosition(c.origin, c.margin, c.extent)) << c.what;
}

TEST_F(Events, ScrollBarClicksMoveTheViewAndTheThumb) {
    point before, size;
    visible(&before, &size);
    SendMessage(view, WM_VSCROLL, SB_PAGEDOWN, 0);
    point after;
    visible(&after);
    EXPECT_EQ(before.y + 75 * size.y / 100, after.y);
    // A scroll saves the view it leaves, so the history grows by one; the thumb tracking below
    // must not add to it.
    EXPECT_EQ(1, acts().st.history.depth());
    int w = 0, h = 0, mx = 0, my = 0;
    acts().st.pageExtent(&w, &h, &mx, &my);
    EXPECT_EQ(thumbPosition(after.y, my, h), GetScrollPos(view, SB_VERT));
    EXPECT_EQ(after.y + size.y / 2, acts().st.centreY);
    // Dragging the thumb changes nothing until it is let go.
    SendMessage(view, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 80), 0);
    point tracked;
    visible(&tracked);
    EXPECT_EQ(after.y, tracked.y);
    EXPECT_EQ(1, acts().st.history.depth());
    SendMessage(view, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 50), 0);
    point released;
    visible(&released);
    EXPECT_EQ(w / 2 - mx, released.x);  // the thumb's place counts from the border's outer edge
}

TEST_F(Events, WheelZoomsAboutThePointerAndScrollsLinesWithCtrlOrShift) {
    point before, size;
    visible(&before, &size);
    // A delta of -240 is two notches down, each a line of 10 percent. The line is truncated before
    // it is doubled, hence the brackets in the expected value below.
    SendMessage(view, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-240)), MAKELPARAM(100, 100));
    point after;
    visible(&after);
    EXPECT_EQ(before.y + 2 * (10 * size.y / 100), after.y);
    SendMessage(view, WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-120)), MAKELPARAM(100, 100));
    visible(&after);
    EXPECT_EQ(before.x + 10 * size.x / 100, after.x);
    const point under = pageOf(200, 150);
    const int zoom = win->device->zoom;
    SendMessage(view, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(200, 150));
    EXPECT_EQ(zoom * 120 / 100, win->device->zoom);
    // The page point under the pointer stays there (within a unit of rounding).
    EXPECT_NEAR(under.x, pageOf(200, 150).x, 1);
    EXPECT_NEAR(under.y, pageOf(200, 150).y, 1);
}

TEST_F(Events, KeysReachTheActionManagerOncePerRepeat) {
    // The low word of lParam is the repeat count, so this one message stands for three key
    // presses.
    SendMessage(view, WM_KEYDOWN, 'A', 3);
    EXPECT_EQ(3u, acts().keys.size());
}

TEST_F(Events, PaintGoesThroughTheActionManager) {
    InvalidateRect(view, nullptr, TRUE);
    UpdateWindow(view);
    EXPECT_EQ(1, acts().paints);
    RECT r{};
    // Painting must validate the window; an update region left over would bring WM_PAINT again and
    // again.
    EXPECT_FALSE(GetUpdateRect(view, &r, FALSE));
}

}  // namespace
