// The editing actions driven through the action manager's events on small pages: after each step
// the wires, segments, junctions, selection, action state and undo steps are checked. Wire and
// bus drawing (elbow direction, pin snapping, joined ends, double click, straight mode and F5,
// undo steps), picking and the selection box, the hover cursor, a move without movement and its
// cancel, and the zoom picks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/draw/shapes.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/editcommand.h"
#include "editor/model/refdes.h"
#include "editor/model/schgraph.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/scriptedparts.h"
#include "editor/model/testing/testsymbol.h"
#include "editor/window/schact.h"
#include "editor/window/tests/wintest.h"
#include "platform/base/msgloop.h"
#include "platform/ui/responder.h"

namespace {

class ActionsTest : public wintest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        schAct::installActions();
        act = new schAct(win.get());
        act->st.pg = &pg;
        win->setActions(act);
        b = std::make_unique<modeltest::pageBuilder>(pg);
        cfg_stayOnGrid.setValue(0);
    }
    void TearDown() override {
        plat::setKeyState(VK_SHIFT, false);
        plat::setKeyState(VK_MENU, false);
        clearActionHandlers();
        WindowTest::TearDown();
    }
    schState& st() { return act->st; }
    // One event at a page point, the device open as the window's input handlers have it; a left
    // press before a release or a drag records the press point as the window does.
    void ev(int code, point p) {
        if (code == evLeftUp || code == evLeftDrag || code == evShiftLeftUp || code == evDoubleClick) {
            if (!dragging) st().x = p.x, st().y = p.y;
            dragging = code == evLeftDrag;
        }
        win->device->beginDraw(1, nullptr, nullptr);
        act->event(code, &p);
        win->device->endDraw(1, nullptr);
    }
    void key(int vk) {
        win->device->beginDraw(1, nullptr, nullptr);
        act->keyDown(vk);
        win->device->endDraw(1, nullptr);
    }
    // A press, drags through the points and the release at the last.
    void dragThrough(point press, std::initializer_list<point> path) {
        st().x = press.x, st().y = press.y;
        dragging = true;
        point last = press;
        for (point p : path) {
            ev(evLeftDrag, p);
            last = p;
        }
        dragging = false;
        ev(evLeftUp, last);
    }
    int wires() { return pg.wires.count(); }
    int segments() {
        int n = 0;
        pageItemListIter it(&pg.wires);
        for (schitem* w = it.first(); w; w = it.next()) n += static_cast<copper*>(w)->segmentCount();
        return n;
    }
    int junctions() { return pg.junctions.count(); }
    int selected() { return st().first.count(); }
    void undo() {
        ASSERT_EQ(1, pg.undo());
        pg.commitStep();
        st().first.resync(&pg);
    }

    // The part drawn by a symbol with pins 10 to each side, which its pins follow when it moves.
    // (The symbol outlives every page, which the parts name it on.)
    part* withSymbol(part* p) {
        static modeltest::testSymbol* symbol = [] {
            auto* s = new modeltest::testSymbol;
            s->addPin("1", -10, 0);
            s->addPin("2", 10, 0);
            return s;
        }();
        p->symbol = symbol;
        p->recomputePinPositions();
        return p;
    }

    schAct* act = nullptr;
    bool dragging = false;
    std::unique_ptr<modeltest::pageBuilder> b;
};

bool same(point a, point b) { return a.x == b.x && a.y == b.y; }

// The first movement decides the elbow: its first leg keeps that direction however the pointer
// goes on; a click fixes the first leg and the second becomes the leg under construction; Esc
// ends with the last fixed segment selected; one undo takes the drawing back.
TEST_F(ActionsTest, ElbowKeepsTheFirstMovementsDirection) {
    struct {
        point first, then;
        point corner;
    } cases[] = {
        {{30, 5}, {30, 40}, {30, 0}},     // right first: horizontal, then down
        {{5, 30}, {40, 30}, {0, 30}},     // down first: vertical, then right
        {{-30, 4}, {-20, 50}, {-20, 0}},  // left first, stays horizontal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first.x << "," << c.first.y);
        const int stamp = pg.currentStamp;
        const int before = wires();
        st().actionState = 2;
        ev(evLeftUp, {0, 0});
        ASSERT_EQ(st().actionState, 3);
        ASSERT_NE(st().elbowLeg, nullptr);
        ev(evMove, c.first);
        ev(evMove, c.then);
        EXPECT_TRUE(same(st().leg->endPoint, c.corner));
        EXPECT_TRUE(same(st().elbowLeg->anchor, c.corner));
        EXPECT_TRUE(same(st().elbowLeg->endPoint, c.then));
        ev(evLeftUp, c.then);
        EXPECT_EQ(st().actionState, 3);
        EXPECT_EQ(wires(), before + 1);
        EXPECT_EQ(pg.currentStamp, stamp + 1);
        EXPECT_TRUE(same(st().leg->anchor, c.corner));  // the second leg goes on
        ev(evRightUp, c.then);
        EXPECT_EQ(st().actionState, 1);
        EXPECT_EQ(st().leg, nullptr);
        EXPECT_EQ(selected(), 1);
        undo();
        EXPECT_EQ(wires(), before);
        EXPECT_EQ(selected(), 0);
    }
}

// A release and a double click at the same point: the release fixes the first leg, the double
// click the elbow's second leg, both in one undo step; the drawing ends.
TEST_F(ActionsTest, DoubleClickFixesTheSecondLegInTheSameStep) {
    const int stamp = pg.currentStamp;
    st().actionState = 2;
    ev(evLeftUp, {0, 0});
    ev(evMove, {40, 3});
    ev(evMove, {40, 60});
    ev(evLeftUp, {40, 60});
    ev(evDoubleClick, {40, 60});
    EXPECT_EQ(st().actionState, 1);
    EXPECT_EQ(wires(), 1);
    EXPECT_EQ(segments(), 2);
    EXPECT_EQ(pg.currentStamp, stamp + 1);
    EXPECT_EQ(selected(), 1);
    undo();
    EXPECT_EQ(wires(), 0);
}

// Straight mode: each click fixes one segment; a pointer move between two clicks makes the next
// segment a step of its own, a click on the leg's start changes nothing, and a right click before
// the first point leaves the page alone.
TEST_F(ActionsTest, StraightSegmentsStepsAndZeroLength) {
    cfg_orthogonal.setValue(0);
    st().actionState = 2;
    ev(evRightUp, {0, 0});
    EXPECT_EQ(st().actionState, 1);
    const int stamp = pg.currentStamp;
    st().actionState = 2;
    ev(evLeftUp, {0, 0});
    EXPECT_EQ(st().elbowLeg, nullptr);
    ev(evLeftUp, {0, 0});  // on the start: nothing
    EXPECT_EQ(wires(), 0);
    EXPECT_EQ(pg.currentStamp, stamp);
    ev(evMove, {50, 20});
    EXPECT_TRUE(same(st().leg->endPoint, {50, 20}));
    ev(evLeftUp, {50, 20});
    ev(evMove, {50, 80});
    ev(evLeftUp, {50, 80});
    ev(evRightUp, {50, 80});
    EXPECT_EQ(wires(), 1);
    EXPECT_EQ(segments(), 2);
    EXPECT_EQ(pg.currentStamp, stamp + 2);
    undo();
    EXPECT_EQ(segments(), 1);
    undo();
    EXPECT_EQ(wires(), 0);
}

// F5 while drawing in straight mode shows the elbow at once; Shift+F5 merges the two legs into
// one straight leg ending at the pointer.
TEST_F(ActionsTest, OrthogonalSwitchWhileDrawing) {
    cfg_orthogonal.setValue(0);
    st().actionState = 2;
    ev(evLeftUp, {0, 0});
    ev(evMove, {50, 20});
    key(VK_F5);
    EXPECT_EQ(cfg_orthogonal.value, 1);
    ASSERT_NE(st().elbowLeg, nullptr);
    EXPECT_TRUE(same(st().elbowLeg->anchor, {50, 20}));
    ev(evMove, {70, 60});
    ASSERT_NE(st().elbowLeg, nullptr);
    plat::setKeyState(VK_SHIFT, true);
    key(VK_F5);
    plat::setKeyState(VK_SHIFT, false);
    EXPECT_EQ(cfg_orthogonal.value, 0);
    EXPECT_EQ(st().elbowLeg, nullptr);
    EXPECT_TRUE(same(st().leg->anchor, {0, 0}));
    EXPECT_TRUE(same(st().leg->endPoint, {70, 60}));
    ev(evRightUp, {70, 60});
    EXPECT_EQ(wires(), 0);
}

// The start snaps onto a pin within the gravity; a click on the other part's pin ends a joined
// wire there (back to the first-point state, the wire joined to both pins); with "EndJoinedWire"
// off the drawing goes on through the pin.
TEST_F(ActionsTest, PinSnapAndJoinedEnd) {
    b->addPart("R", {100, 100}, "R1");  // pins (90,100) (110,100)
    b->addPart("R", {200, 100}, "R2");  // pins (190,100) (210,100)
    cfg_orthogonal.setValue(0);
    for (int endJoined : {1, 0}) {
        SCOPED_TRACE(endJoined);
        cfg_EndJoinedWire.setValue(endJoined);
        st().actionState = 2;
        ev(evLeftUp, {111, 101});
        ASSERT_NE(st().leg, nullptr);
        EXPECT_TRUE(same(st().leg->anchor, {110, 100}));
        ev(evMove, {190, 100});
        ev(evLeftUp, {190, 100});
        if (endJoined) {
            EXPECT_EQ(st().actionState, 2);
            EXPECT_EQ(st().leg, nullptr);
            EXPECT_EQ(selected(), 1);
            EXPECT_EQ(wires(), 1);
            EXPECT_EQ(junctions(), 2);
            undo();
            EXPECT_EQ(junctions(), 0);
        } else {
            EXPECT_EQ(st().actionState, 3);
            ev(evRightUp, {190, 100});
            EXPECT_EQ(wires(), 1);
        }
        st().actionState = 1;
    }
}

// In orthogonal mode a click on a pin fixes both legs of the elbow: one wire from pin to pin,
// joined to both, in one step, and the page's windows are told to repaint along both legs.
TEST_F(ActionsTest, JoinedEndFixesTheElbowsSecondLeg) {
    b->addPart("R", {100, 100}, "R1");  // pins (90,100) (110,100)
    b->addPart("R", {200, 150}, "R2");  // pins (190,150) (210,150)
    // The windows of the page are told to repaint along both legs.
    struct notices : pageObserver {
        std::vector<box> boxes;
        void pageChanged(page&, const pageChange& c) override {
            boxes.insert(boxes.end(), c.boxes.begin(), c.boxes.end());
        }
        bool covers(point p) const {
            for (const box& b : boxes)
                if (p.x >= b.x1 && p.x <= b.x2 && p.y >= b.y1 && p.y <= b.y2) return true;
            return false;
        }
    } told;
    pg.subscribe(&told);
    const int stamp = pg.currentStamp;
    st().actionState = 2;
    ev(evLeftUp, {110, 100});
    ev(evMove, {150, 102});
    ev(evMove, {190, 150});
    ev(evLeftUp, {190, 150});
    EXPECT_EQ(st().actionState, 2);
    EXPECT_EQ(wires(), 1);
    EXPECT_EQ(segments(), 2);
    EXPECT_EQ(junctions(), 2);
    EXPECT_EQ(pg.currentStamp, stamp + 1);
    EXPECT_EQ(selected(), 1);
    EXPECT_TRUE(told.covers({150, 100}));
    EXPECT_TRUE(told.covers({190, 125}));
    pg.unsubscribe(&told);
}

// Picking: a click selects, a click on empty space empties, a click on a selected item keeps the
// selection, Shift+click toggles, Alt+click takes the wire's other segments along; a press and
// release without a move leaves no undo step.
// A click on a part's designator (its text measured by the editing window) selects the designator
// alone; the double click there opens the designator's own editor (cancelled here: nothing
// changes).
TEST_F(ActionsTest, DoubleClickOnADesignatorOpensItsEditor) {
    modeltest::scriptedRefdesDialog dialog;
    dialog.answer = 0;
    measureTextsWith(win.get());
    part* r1 = b->addPart("R", {100, 100}, "R1");
    attribute* refdes = r1->attributes->findById(ATTR_REFDES);
    ASSERT_NE(nullptr, refdes);
    refdes->setDisplay(13, 0, 'h', 'l', 'n', 100);
    refdes->anchor = point{0, -20};
    box shown;
    point origin{100, 100};
    win->device->beginDraw(1, nullptr, nullptr);
    refdes->layout(&origin, nullptr, 0, 0, &shown);
    win->device->endDraw(1, nullptr);
    // The window measures the designator's text: it has an extent, away from the part's body.
    ASSERT_GT(shown.xmax() - shown.xmin(), 0);
    ASSERT_GT(shown.ymax() - shown.ymin(), 0);
    const point at{(shown.x1 + shown.x2) / 2, (shown.y1 + shown.y2) / 2};
    ev(evLeftUp, at);
    EXPECT_EQ(0, selected());
    EXPECT_EQ(0, st().first.entries.last) << "the designator alone is selected";
    ev(evDoubleClick, at);
    EXPECT_EQ(1, dialog.runs);
    EXPECT_EQ("R1", dialog.shown.refdes);
    EXPECT_STREQ("R1", r1->attributes->getValueById(ATTR_REFDES));
}

TEST_F(ActionsTest, ClickShiftClickAndAltClick) {
    part* r1 = b->addPart("R", {100, 100}, "R1");
    part* r2 = b->addPart("R", {200, 100}, "R2");
    wire* w = b->addWire({0, 300}, {100, 300});
    auto* s1 = static_cast<segment*>(w->segments.head->data);
    auto* s2 = new wireseg(&s1->endPoint);
    s2->endPoint = point{100, 400};
    s2->itemId = pg.nextItemId();
    w->addSegment(s2);
    const int stamp = pg.currentStamp;
    ev(evLeftUp, {100, 100});
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(r1->selection(), 1);
    ev(evLeftUp, {100, 100});
    EXPECT_EQ(selected(), 1);
    ev(evShiftLeftUp, {200, 100});
    EXPECT_EQ(selected(), 2);
    ev(evShiftLeftUp, {200, 100});
    EXPECT_EQ(r2->selection(), 0);
    EXPECT_EQ(selected(), 1);
    ev(evLeftUp, {600, 600});
    EXPECT_EQ(selected(), 0);
    EXPECT_EQ(r1->selection(), 0);
    ev(evLeftUp, {50, 300});
    EXPECT_EQ(selected(), 1);
    plat::setKeyState(VK_MENU, true);
    ev(evLeftUp, {50, 300});
    plat::setKeyState(VK_MENU, false);
    EXPECT_EQ(selected(), 2);
    EXPECT_EQ(s2->selection(), 1);
    EXPECT_EQ(pg.currentStamp, stamp);
}

// The box selects what it encloses whole; with "rubberband" off too, a segment with one end
// outside stays out; Shift at the start keeps the earlier selection.
TEST_F(ActionsTest, BoxSelectsWhatItEncloses) {
    b->addPart("R", {100, 100}, "R1");
    b->addPart("R", {300, 100}, "R2");
    b->addWire({110, 100}, {250, 100});
    for (int rubber : {1, 0}) {
        SCOPED_TRACE(rubber);
        cfg_rubberband.setValue(rubber);
        ev(evLeftUp, {600, 600});
        dragThrough({60, 60}, {{100, 100}, {140, 140}});
        EXPECT_EQ(st().actionState, 1);
        EXPECT_EQ(selected(), 1);  // R1 only: the wire runs out of the box
        plat::setKeyState(VK_SHIFT, true);
        dragThrough({260, 60}, {{340, 140}});
        plat::setKeyState(VK_SHIFT, false);
        EXPECT_EQ(selected(), 2);
    }
}

// The hover cursor: over a segment's end mark the sizing cursor of its mark kind, over the
// rectangle's top-left corner the diagonal one, over the selected item the four-way move, off
// it the arrow again; nothing without a selection.
TEST_F(ActionsTest, HoverCursorsOverMarksAndItems) {
    wire* w = b->addWire({0, 100}, {100, 100});
    b->addRectangle({300, 300}, {400, 380});
    ev(evMove, {50, 100});
    EXPECT_EQ(act->cursorKind, 0);
    st().first.add(static_cast<segment*>(w->segments.head->data), 0);
    struct {
        point at;
        int cursor;
        bool kept;
    } cases[] = {{{0, 100}, 18, true}, {{100, 100}, 17, true}, {{50, 100}, 13, false}, {{50, 200}, 0, false}};
    for (const auto& c : cases) {
        ev(evMove, c.at);
        EXPECT_EQ(act->cursorKind, c.cursor) << c.at.x << "," << c.at.y;
        EXPECT_EQ(act->keptMark != nullptr, c.kept);
    }
    ev(evLeftUp, {350, 300});
    ASSERT_EQ(selected(), 1);
    ev(evMove, {300, 300});
    EXPECT_EQ(act->cursorKind, 20);
}

// A press and release on a selected item without a move keeps the selection and the page; a
// right click during a move cancels it and the following release does nothing more.
TEST_F(ActionsTest, MoveWithoutMovementAndCancel) {
    part* r1 = b->addPart("R", {100, 100}, "R1");
    ev(evLeftUp, {100, 100});
    const int stamp = pg.currentStamp;
    dragThrough({100, 100}, {{100, 100}});
    EXPECT_EQ(st().actionState, 1);
    EXPECT_EQ(r1->selection(), 1);
    EXPECT_EQ(pg.currentStamp, stamp);
    st().x = 100, st().y = 100;
    dragging = true;
    ev(evLeftDrag, {130, 100});
    EXPECT_EQ(st().actionState, 12);
    ev(evRightUp, {130, 100});
    EXPECT_EQ(st().actionState, 19);
    dragging = false;
    ev(evLeftUp, {130, 100});
    EXPECT_EQ(st().actionState, 1);
    EXPECT_TRUE(same(r1->anchor, {100, 100}));
    EXPECT_EQ(pg.currentStamp, stamp);
}

// Zoom in at a point zooms by "zoomdelta"; a double click keeps the zoom-in state for another
// pick, a release returns to idle.
TEST_F(ActionsTest, ZoomPicks) {
    const int zoom = win->device->zoom;
    st().actionState = 13;
    ev(evDoubleClick, {100, 100});
    EXPECT_EQ(st().actionState, 13);
    EXPECT_GT(win->device->zoom, zoom);
    ev(evLeftUp, {100, 100});
    EXPECT_EQ(st().actionState, 1);
    EXPECT_EQ(st().savedZoom, win->device->zoom);
}

}  // namespace

namespace {

// A part made as the place command makes one: not on the page, two pins beside its anchor.
part* newPart(point at) {
    auto* p = new part;
    p->setSymbolName("R");
    p->anchor = at;
    p->placedBox = box{at.x - 10, at.y - 10, at.x + 10, at.y + 10};
    p->attributes = new attrList;
    p->allocatePins(2);
    p->pins[0].at = point{at.x - 10, at.y};
    p->pins[1].at = point{at.x + 10, at.y};
    return p;
}

// Dragging a selected part moves it in one undo step and the wire joined to its pin follows (it
// still joins both parts' pins); with "rubberband" off the wire stays where it was and no longer
// reaches the part. Undo puts everything back.
TEST_F(ActionsTest, DragMovesTheSelectionAndWiresFollow) {
    for (int rubber : {1, 0}) {
        SCOPED_TRACE(rubber);
        st().first.clear();
        pg.deleteEveryItem();
        cfg_rubberband.setValue(rubber);
        part* r1 = withSymbol(b->addPart("R", {100, 100}, "R1"));
        withSymbol(b->addPart("R", {300, 100}, "R2"));
        st().actionState = 2;
        ev(evLeftUp, {110, 100});
        ev(evMove, {290, 100});
        ev(evLeftUp, {290, 100});
        ASSERT_EQ(junctions(), 2);
        st().actionState = 1;
        ev(evLeftUp, {600, 600});
        ev(evLeftUp, {100, 100});
        ASSERT_EQ(r1->selection(), 1);
        const int stamp = pg.currentStamp;
        dragThrough({100, 100}, {{110, 120}, {120, 140}});
        EXPECT_EQ(st().actionState, 1);
        EXPECT_EQ(pg.currentStamp, stamp + 1);
        ASSERT_EQ(pg.parts.count(), 2);
        part* moved = nullptr;
        pageItemListIter it(&pg.parts);
        for (schitem* p = it.first(); p; p = it.next()) {
            if (p->itemId == r1->itemId) moved = static_cast<part*>(p);
        }
        ASSERT_NE(moved, nullptr);
        EXPECT_TRUE(same(moved->anchor, {120, 140}));
        EXPECT_EQ(moved->selection(), 1);
        EXPECT_EQ(selected(), 1);
        EXPECT_EQ(wires(), 1);
        EXPECT_EQ(junctions(), rubber ? 2 : 1);

        if (rubber) {
            auto* w = static_cast<copper*>(pageItemListIter(&pg.wires).first());
            EXPECT_NE(w->segmentAt(point{130, 140}), nullptr);  // from the moved pin
            EXPECT_NE(w->segmentAt(point{290, 100}), nullptr);
        }
        undo();
        EXPECT_TRUE(same(pageItemListIter(&pg.parts).first()->anchor, {100, 100}));
        EXPECT_EQ(junctions(), 2);
        EXPECT_EQ(wires(), 1);
    }
}

// Placing: each click places one copy and a new copy follows; ending places nothing more and
// selects the copy placed last; a copy that would land off the page is refused with the message
// and nothing changes.
TEST_F(ActionsTest, PlacingCopiesAndOffThePage) {
    part* floating = newPart({0, 0});
    st().first.add(floating, 0);
    st().first.refPoint = point{0, 0};
    st().actionState = 8;
    const int stamp = pg.currentStamp;
    ev(evMove, {100, 100});
    ev(evLeftUp, {100, 100});
    EXPECT_EQ(pg.parts.count(), 1);
    EXPECT_EQ(pg.currentStamp, stamp + 1);
    EXPECT_EQ(st().actionState, 8);
    ASSERT_EQ(selected(), 1);
    EXPECT_NE(st().first.items.head->data, floating);  // the next copy follows
    ev(evMove, {200, 100});
    ev(evLeftUp, {200, 100});
    EXPECT_EQ(pg.parts.count(), 2);
    EXPECT_EQ(pg.currentStamp, stamp + 2);
    {
        ui::ScriptedResponder r;
        r.onMessageBox(IDOK, "Placement not done. Items were about to be placed off the page.");
        ev(evMove, {-50, 100});
        ev(evLeftUp, {-50, 100});
        EXPECT_EQ(r.boxes().size(), 1u);
    }
    EXPECT_EQ(pg.parts.count(), 2);
    EXPECT_EQ(pg.currentStamp, stamp + 2);
    ev(evRightUp, {0, 0});
    EXPECT_EQ(st().actionState, 1);
    ASSERT_EQ(selected(), 1);
    EXPECT_TRUE(same(static_cast<schitem*>(st().first.items.head->data)->anchor, {200, 100}));
    undo();
    EXPECT_EQ(pg.parts.count(), 1);
}

}  // namespace

namespace {

// Rewire: the end nearer the pick moves; a pick in the middle takes the start; new legs run from
// the end's old place; the whole rewire is one undo step, or none when every click stayed on the
// picked segment. A pick away from any segment stays in the pick state.
TEST_F(ActionsTest, RewireMovesTheNearEndInOneStep) {
    cfg_orthogonal.setValue(0);
    b->addWire({0, 0}, {100, 0});
    const int stamp = pg.currentStamp;
    st().actionState = 4;
    ev(evLeftUp, {50, 300});
    EXPECT_EQ(st().actionState, 4);
    ev(evLeftUp, {80, 0});
    ASSERT_EQ(st().actionState, 5);
    ASSERT_NE(st().stretched, nullptr);
    EXPECT_TRUE(same(st().stretched->anchor, {0, 0}));  // the far end stays
    EXPECT_TRUE(same(st().leg->anchor, {100, 0}));
    ev(evMove, {100, 60});
    EXPECT_TRUE(same(st().stretched->endPoint, {100, 60}));
    ev(evLeftUp, {100, 60});
    ev(evDoubleClick, {100, 60});
    EXPECT_EQ(st().actionState, 1);
    EXPECT_EQ(wires(), 1);
    EXPECT_EQ(segments(), 2);  // (0,0)-(100,60) and the leg (100,0)-(100,60)
    EXPECT_EQ(pg.currentStamp, stamp + 1);
    undo();
    EXPECT_EQ(segments(), 1);

    // Every click on the picked segment itself: no step is left.
    const int again = pg.currentStamp;
    st().actionState = 4;
    ev(evLeftUp, {50, 0});
    ASSERT_EQ(st().actionState, 5);
    EXPECT_TRUE(same(st().stretched->anchor, {100, 0}));  // a middle pick takes the start
    ev(evRightUp, {50, 0});
    EXPECT_EQ(st().actionState, 1);
    EXPECT_EQ(segments(), 1);
    EXPECT_EQ(pg.currentStamp, again);
}

// The first click of a bus starts on the pin within the gravity, with the elbow in orthogonal
// mode; the bus is drawn as a wire is.
TEST_F(ActionsTest, BusStartsOnAPin) {
    b->addPart("R", {100, 100}, "R1");
    st().actionState = 6;
    ev(evLeftUp, {91, 101});
    ASSERT_EQ(st().actionState, 7);
    ASSERT_NE(st().leg, nullptr);
    EXPECT_NE(dynamic_cast<busseg*>(st().leg), nullptr);
    EXPECT_NE(st().elbowLeg, nullptr);
    EXPECT_TRUE(same(st().leg->anchor, {90, 100}));
    ev(evMove, {40, 101});
    ev(evLeftUp, {40, 150});
    ev(evRightUp, {40, 150});
    EXPECT_EQ(st().actionState, 1);
    EXPECT_EQ(pg.buses.count(), 1);
}

}  // namespace

namespace {

// The status line as the window shows it.
struct recordingBar : editStatusBar {
    void setText(const char* t) override { last = t ? t : ""; }
    void setTextId(int) override {}
    void setCursorPos(int, int) override {}
    std::string last;
};

// A marker symbol: one pin at the origin.
modeltest::testSymbol* markerSymbol() {
    static modeltest::testSymbol* symbol = [] {
        auto* s = new modeltest::testSymbol('e');
        s->addPin("1", 0, 0);
        return s;
    }();
    return symbol;
}

class MarkerActionsTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        win->statusBar = &bar;
    }
    void TearDown() override {
        win->statusBar = nullptr;
        ActionsTest::TearDown();
    }
    // A new marker of the kind following the mouse, as the marker commands leave it.
    void floatMarker(int kind, int side) {
        st().first.clear();
        auto* m = new marker(design.nextItemId(), kind, markerSymbol());
        m->setSymbolName("MARKER");
        m->flags |= 1u;
        st().first.add(m, 0);
        st().first.refPoint = point{0, 0};
        st().actionState = 9;
        st().markerSide = side;
    }
    // A click while placing at the point; the box that it is expected to show (none: null).
    void clickAt(point p, const char* box) {
        ui::ScriptedResponder r;
        if (box) r.onMessageBox(IDOK, box);
        ev(evMove, p);
        ev(evLeftUp, p);
        ASSERT_EQ(r.boxes().size(), box ? 1u : 0u);
        if (box) EXPECT_EQ(r.boxes()[0].text, box);
    }
    marker* lastPlaced() {
        return st().third.items.head ? dynamic_cast<marker*>(static_cast<schitem*>(st().third.items.head->data))
                                     : nullptr;
    }
    static std::string value(schitem* item, int id) {
        const char* v = item && item->attributes ? item->attributes->getValueById(id) : nullptr;
        return v ? v : "";
    }
    recordingBar bar;
};

// The two sides of a voltage pair: the first click joins the first side to its wire and asks
// for the second, the second takes the first's label and the other sign and asks for a first
// side again; a click on nothing is refused with its message, leaves no step and asks for the
// same side again. Each placed side is one undo step.
TEST_F(MarkerActionsTest, PairMarkersPromptForEachSideAndJoinWhatTheyDropOn) {
    b->addWire({0, 100}, {200, 100}, "A");
    b->addWire({0, 300}, {200, 300}, "B");
    floatMarker(MARKER_VOLTAGEDIFF, 1);
    const int stamp = pg.currentStamp;
    clickAt({50, 100}, nullptr);
    ASSERT_EQ(pg.markers.count(), 1);
    EXPECT_EQ(bar.last, "Connect second side to a pin or wire");
    EXPECT_EQ(st().markerSide, 0);
    EXPECT_EQ(st().actionState, 9);
    EXPECT_EQ(selected(), 1);  // the next marker follows
    marker* first = lastPlaced();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pinJunctions.count(), 1);
    EXPECT_EQ(value(first, ATTR_NODE), "+");

    clickAt({80, 300}, nullptr);
    ASSERT_EQ(pg.markers.count(), 2);
    EXPECT_EQ(bar.last, "Connect first side to a pin or wire");
    EXPECT_EQ(st().markerSide, 1);
    marker* second = lastPlaced();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(value(second, ATTR_NODE), "-");
    EXPECT_EQ(value(second, ATTR_LABEL), value(first, ATTR_LABEL));
    EXPECT_FALSE(value(first, ATTR_LABEL).empty());
    EXPECT_EQ(value(second, ATTR_OSTLEVAR), "V(A,B)");
    EXPECT_EQ(pg.currentStamp, stamp + 2);

    clickAt({500, 500}, "Node markers must be placed on a device pin or wire");
    EXPECT_EQ(pg.markers.count(), 2);
    EXPECT_EQ(pg.currentStamp, stamp + 2);
    EXPECT_EQ(st().markerSide, 1);
    EXPECT_EQ(st().actionState, 9);
    EXPECT_EQ(selected(), 1);
    ev(evRightUp, {500, 500});
    EXPECT_EQ(st().actionState, 1);
    ASSERT_EQ(selected(), 1);
    EXPECT_EQ(st().first.items.head->data, second);
    undo();
    EXPECT_EQ(pg.markers.count(), 1);
}

// One-sided markers: what each kind measures decides where it may go; a refusal shows the kind's
// message and changes nothing.
TEST_F(MarkerActionsTest, MarkersGoWhereTheirKindMeasures) {
    b->addWire({0, 100}, {200, 100}, "A");
    part* r1 = withSymbol(b->addPart("R", {300, 100}, "R1"));  // pins (290,100) (310,100)
    r1->allocatePins(0);                                       // the pin records of the symbol, so that pins meet pins
    r1->recomputePinPositions();
    const struct {
        int kind;
        point at;
        const char* refusal;
    } cases[] = {
        {MARKER_CURRENT, {50, 100}, "Current markers must be placed on a 2,3 or 4 terminal Kelbor device"},
        {MARKER_DEVICE, {60, 100}, "This type of marker must be placed on a device pin"},
        {MARKER_NODE, {500, 500}, "Node markers must be placed on a device pin or wire"},
        {MARKER_CURRENT, {290, 100}, nullptr},
        {MARKER_DEVICE, {310, 100}, nullptr},
        {MARKER_NODE, {70, 100}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << marker::kindName(c.kind) << " at " << c.at.x << "," << c.at.y);
        floatMarker(c.kind, -1);
        const int markers = pg.markers.count(), stamp = pg.currentStamp;
        clickAt(c.at, c.refusal);
        EXPECT_EQ(pg.markers.count(), markers + (c.refusal ? 0 : 1));
        EXPECT_EQ(pg.currentStamp, stamp + (c.refusal ? 0 : 1));
        EXPECT_EQ(st().markerSide, -1);
        ev(evRightUp, c.at);
        EXPECT_EQ(st().actionState, 1);
    }
}

// A design whose reference counters number what is placed.
struct numberingDesign : modeltest::testDesign {
    refdesCounters counters;
    refdesCounters* referenceCounters() override { return &counters; }
};

// Each click while placing a part gives the copy the next reference designator of its template
// (R1, then R2) and a new id; with "autorefdes" off the copy keeps the template.
TEST_F(ActionsTest, PlacedPartsTakeTheNextReferenceDesignator) {
    numberingDesign numbering;
    pg.design = &numbering;
    static modeltest::testSymbol* resistor = [] {
        auto* s = new modeltest::testSymbol;
        s->addPin("1", -10, 0);
        s->addPin("2", 10, 0);
        s->addDefault("REFDES", "R?");
        return s;
    }();
    auto* p = new part;
    p->setSymbolName("R");
    p->setSymbol(resistor, 1);
    p->recomputePinPositions();
    p->flags |= 1u;
    st().first.add(p, 0);
    st().first.refPoint = point{0, 0};
    st().actionState = 8;
    std::vector<std::string> refs;
    std::vector<std::uint32_t> ids;
    for (int autoRef : {1, 1, 0}) {
        cfg_autorefdes.setValue(autoRef);
        const point at{100 + 100 * static_cast<int>(refs.size()), 100};
        ev(evMove, at);
        ev(evLeftUp, at);
        ASSERT_NE(st().third.items.head, nullptr);
        auto* placed = static_cast<part*>(st().third.items.head->data);
        refs.push_back(placed->getRefdes() ? placed->getRefdes() : "");
        ids.push_back(placed->itemId);
    }
    ev(evRightUp, {0, 0});
    EXPECT_EQ(refs, (std::vector<std::string>{"R1", "R2", "R?"}));
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    pg.design = &design;
}

// Align: every selected part takes the reference's y (horizontal) or x (vertical) in one undo
// step, and the wire joined to the moved part follows, still joining both parts; with
// "rubberband" off the wire stays behind. An alignment on x = 0 is not read as one on y.
TEST_F(ActionsTest, AlignMovesTheSelectionAndItsWiresFollow) {
    const struct {
        int vertical;
        int rubber;
        point r2;  // R2's place; the wire runs from R1's right pin through `via` to `wireEnd`
        point via;
        point wireEnd;
        point target;
        point aligned;  // where R2 ends
        int junctions;
    } cases[] = {
        {0, 1, {300, 160}, {290, 103}, {290, 160}, {0, 100}, {300, 100}, 2},
        {1, 1, {300, 400}, {310, 103}, {310, 400}, {100, 0}, {100, 400}, 2},
        {0, 0, {300, 160}, {113, 160}, {290, 160}, {0, 100}, {300, 100}, 1},  // the wire stays below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "vertical " << c.vertical << " rubberband " << c.rubber);
        st().first.clear();
        pg.deleteEveryItem();
        cfg_rubberband.setValue(c.rubber);
        part* r1 = withSymbol(b->addPart("R", {100, 100}, "R1"));
        part* r2 = withSymbol(b->addPart("R", c.r2, "R2"));
        st().actionState = 2;
        ev(evLeftUp, {110, 100});
        ev(evMove, c.via);
        ev(evLeftUp, c.wireEnd);
        ev(evRightUp, c.wireEnd);
        ASSERT_EQ(junctions(), 2);
        st().first.clear();
        st().first.add(r1, 0);
        st().first.add(r2, 0);
        const int stamp = pg.currentStamp;
        schAct::alignTo(*act, st(), c.target, c.vertical);
        EXPECT_EQ(pg.currentStamp, stamp + 1);
        schitem* moved = pg.findItem(r2->itemId);
        ASSERT_NE(moved, nullptr);
        EXPECT_TRUE(same(moved->anchor, c.aligned));
        EXPECT_TRUE(same(pg.findItem(r1->itemId)->anchor, {100, 100}));
        EXPECT_EQ(junctions(), c.junctions);
        EXPECT_EQ(wires(), 1);
        EXPECT_EQ(selected(), 2);
        undo();
        EXPECT_TRUE(same(pg.findItem(r2->itemId)->anchor, c.r2));
        EXPECT_EQ(junctions(), 2);
    }
    // Vertical on x = 0: both go to x = 0 (through dropDrag a zero x would mean an alignment on y).
    st().first.clear();
    pg.deleteEveryItem();
    part* left = b->addPart("R", {20, 100}, "R3");
    part* right = b->addPart("R", {200, 300}, "R4");
    st().first.add(left, 0);
    st().first.add(right, 0);
    schAct::alignTo(*act, st(), {0, 0}, 1);
    EXPECT_TRUE(same(pg.findItem(left->itemId)->anchor, {0, 100}));
    EXPECT_TRUE(same(pg.findItem(right->itemId)->anchor, {0, 300}));
}

// A drag from a mark of the one selected graphic starts its reshape: the state keeps the
// primitive as it was and a working copy and enters the reshape state of the shape's kind
// (box 21, circle 23, arc 28, polyline 29); the selection is let go. A drag from a segment's end
// mark still moves the selection.
TEST_F(ActionsTest, DraggingAMarkStartsTheShapesReshape) {
    zrect rect(34);
    rect.corner1 = point{300, 300};
    rect.corner2 = point{400, 380};
    circle ring(34);
    ring.centre = point{300, 300};
    ring.radius = 40;
    arc bend(34);
    bend.start = point{300, 300};
    bend.mid = point{340, 260};
    bend.end = point{380, 300};
    polyline line(34);
    line.appendVertex(point{300, 300});
    line.appendVertex(point{360, 340});
    const struct {
        gprim* shape;
        point mark;
        int state;
    } cases[] = {{&rect, {300, 300}, 21}, {&ring, {260, 260}, 23}, {&bend, {340, 260}, 28}, {&line, {360, 340}, 29}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        st().actionState = 1;
        st().first.clear();
        auto* g = new schGraph(c.shape);
        g->itemId = pg.nextItemId();
        g->addToPage(&pg, 0);
        st().first.add(g, 0);
        ASSERT_EQ(schAct::beginHandleDrag(*act, st(), c.mark), 1);
        EXPECT_EQ(st().actionState, c.state);
        ASSERT_NE(st().savedShape, nullptr);
        ASSERT_NE(st().reshapeCopy, nullptr);
        EXPECT_NE(st().savedShape, g->graphic());
        EXPECT_EQ(st().currentGraphic, g);
        EXPECT_EQ(selected(), 0);
        EXPECT_EQ(schAct::beginHandleDrag(*act, st(), {900, 900}), 0) << "nothing selected any more";
    }
    // Through the events: hover over the box's corner, then drag from it.
    st().actionState = 1;
    st().first.clear();
    schGraph* r = b->addRectangle({500, 100}, {600, 180});
    ev(evLeftUp, {550, 100});
    ASSERT_EQ(selected(), 1);
    ev(evMove, {600, 180});
    ASSERT_NE(act->keptMark, nullptr);
    st().x = 600, st().y = 180;
    dragging = true;
    ev(evLeftDrag, {620, 200});
    EXPECT_EQ(st().actionState, 21);
    EXPECT_EQ(st().currentGraphic, r);
    auto* copy = dynamic_cast<zrect*>(st().reshapeCopy);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(same(copy->corner2, {600, 180})) << "the grabbed corner is the one that follows";
    dragging = false;
}

// Wires made again (a move, an align, a rewire, a block's resize): a wire new in the very step
// is deleted rather than kept for undo, and the wire made again still takes its label; wires
// made again together all leave the page before any leg is placed.
TEST_F(ActionsTest, WiresMadeAgainKeepTheirLabelsThoughNewInTheStep) {
    editCommand scope("Move", &pg);
    scope.begin();
    wire* w = b->addWire(point{0, 0}, point{100, 0}, "A");
    wire* other = b->addWire(point{0, 50}, point{100, 50}, "B");
    schAct::remakeWires(&pg, {{w, {{point{0, 0}, point{100, 0}}}}, {other, {{point{0, 50}, point{100, 100}}}}});
    pg.updateTouched(1);
    scope.commit();
    scope.end();
    std::vector<std::string> labels;
    pageItemListIter it(&pg.wires);
    for (schitem* c = it.first(); c; c = it.next()) {
        const char* label = c->attributes ? c->attributes->getValueById(ATTR_LABEL) : nullptr;
        labels.push_back(label ? label : "");
    }
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), labels);
}

}  // namespace
