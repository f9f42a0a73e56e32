// The drawing and placing actions driven through the action machine by event scripts: the shapes
// each mode leaves in the symbol (clamped at the drawing origin, a zero box and a zero circle
// dropped, a repeated polyline point taken once), reshapes committed and cancelled, the bounding
// box and origin, pins numbered on, and floating items placed click by click.
#include <functional>
#include <sstream>

#include "editor/draw/shapes.h"
#include "editor/foundation/gui/sysenv.h"
#include "editor/symbols/symact.h"
#include "editor/symbols/symdraw.h"
#include "editor/symbols/tests/symtest.h"

namespace {

using symtest::SymbolTest;
using namespace symeditor;

// A step with this code sends no event; run() only records its point as the place where the left
// button went down. Because it is negative, it must stay distinct from the event codes handed to
// act.event().
constexpr int press = -1;
struct step {
    int code;
    int x, y;
};
// Clicks are scripted as button releases, so L and R alone make a full click. DRAG is a move with
// the left button held and needs a press step before it, since the drag is measured from the point
// noted there.
constexpr int L = evLeftUp, R = evRightUp, DC = evDoubleClick, MV = evMove, DRAG = evLeftDrag;

// A graphic as text: "v x,y x,y ...", "a s m e", "r c1 c2", "c centre radius".
std::string describe(gprim* g) {
    // Coordinates come out as the graphic stores them, in symbol units, so a click at window point
    // (40, 40) reads as 20,20 when the drawing origin is (20, 20).
    std::ostringstream o;
    auto pt = [&](point p) { o << " " << p.x << "," << p.y; };
    // The record letter decides which cast is valid, so a new kind of graphic needs its own case
    // here. Without one it is described by its letter alone and its geometry goes unchecked.
    switch (g->recordLetter()) {
    case 'v': {
        auto* pl = static_cast<polyline*>(g);
        o << "v";
        for (int i = 0; i < pl->vertexCount(); ++i) pt(*pl->vertex(i));
        break;
    }
    case 'a': {
        auto* a = static_cast<arc*>(g);
        // The order is start, mid, end as stored, which need not be the order of the clicks: the
        // arc clicked first at 20,20 and then at 60,20 is stored starting at 60,20.
        o << "a";
        pt(a->start);
        pt(a->mid);
        pt(a->end);
        break;
    }
    case 'r': {
        auto* r = static_cast<zrect*>(g);
        o << "r";
        pt(r->corner1);
        pt(r->corner2);
        break;
    }
    case 'c': {
        auto* c = static_cast<circle*>(g);
        o << "c";
        pt(c->centre);
        o << " " << c->radius;
        break;
    }
    default: o << g->recordLetter();
    }
    return o.str();
}

// Fixture that joins a fresh symbol to an action machine with the drawing handlers installed.
// Tests usually enter a mode by writing actionState directly, then feed window points through
// run() and read the result from the symbol's body and the selection.
class SymbolDrawing : public SymbolTest {
protected:
    void SetUp() override {
        SymbolTest::SetUp();
        // The handlers are registered outside the machine object, so they are installed for each
        // test and cleared again in TearDown; left in place, they would also answer events in
        // tests that expect an action without a handler.
        installSymDrawActions();
        sym = symtest::makeSymbol();
        act.st.setDevice(&device);
        act.st.setSymbol(sym.get(), false);
        // Set last, so that a later stateModified can come only from the steps of the test and not
        // from building or attaching the symbol.
        sym->state = libdef::stateRead;
    }
    void TearDown() override {
        // The machine lets go of the symbol while the symbol, the device and the handlers still
        // exist.
        act.st.setSymbol(nullptr, false);
        clearSymActionHandlers();
        SymbolTest::TearDown();
    }
    void run(const std::vector<step>& steps) {
        for (const step& s : steps) {
            if (s.code == press) {
                // The point goes straight into the machine's state, because a drag is judged by
                // where the button went down and not by the first DRAG point.
                act.st.x = s.x;
                act.st.y = s.y;
                continue;
            }
            point p{s.x, s.y};
            act.event(s.code, &p);
        }
    }
    std::size_t graphicCount() const { return sym->body->graphics.size(); }
    gprim* lastGraphic() const { return sym->body->graphics.back().get(); }

    std::unique_ptr<libsymdef> sym;
    symAct act{nullptr};
};

// Window points: symbol point + (20, 20); the grid is 10.
TEST_F(SymbolDrawing, EventScriptsLeaveTheShapesClampedAndDropEmptyOnes) {
    // Expected shapes are in symbol units: subtract 20, then clamp at 0. A polyline click at (0,
    // 40) gives -20,20 and lands on 0,20. A circle centred at 10,20 and clicked 50 away keeps
    // radius 10, the smaller coordinate of its centre. Centred at the origin it is moved to 1,1,
    // which leaves room for radius 1. Boxes and circles take their size from the last click, not
    // from the move before it: the box moved to (70, 60) but clicked at (90, 70) ends at 70,50.
    struct Case {
        const char* name;
        int startState;
        std::vector<step> script;
        const char* shape;  // the new graphic, or "" when none is left
    } cases[] = {
        {"polyline ended by a double click, a point clicked twice taken once",
         stPolylineFirst,
         {{L, 40, 40}, {MV, 60, 40}, {L, 60, 40}, {L, 60, 40}, {MV, 60, 60}, {L, 60, 60}, {DC, 60, 60}},
         "v 20,20 40,20 40,40"},
        {"polyline ended by the right button",
         stPolylineFirst,
         {{L, 40, 40}, {L, 60, 40}, {MV, 80, 80}, {R, 80, 80}},
         "v 20,20 40,20"},
        {"polyline of one point is dropped", stPolylineFirst, {{L, 40, 40}, {R, 40, 40}}, ""},
        {"polyline points left of the origin land on it",
         stPolylineFirst,
         {{L, 0, 40}, {L, 50, 0}, {DC, 50, 0}},
         "v 0,20 30,0"},
        {"arc: a second click on the start is ignored",
         stArcFirst,
         {{L, 40, 40}, {L, 40, 40}, {MV, 80, 40}, {L, 80, 40}, {MV, 60, 30}, {L, 60, 30}},
         "a 60,20 40,10 20,20"},
        {"arc cancelled by the right button", stArcFirst, {{L, 40, 40}, {L, 80, 40}, {R, 60, 30}}, ""},
        {"box", stBoxFirst, {{L, 40, 40}, {MV, 70, 60}, {L, 90, 70}}, "r 20,20 70,50"},
        {"box from left of and above the origin", stBoxFirst, {{L, 0, 0}, {L, 50, 50}}, "r 0,0 30,30"},
        {"box of zero width is dropped", stBoxFirst, {{L, 40, 40}, {MV, 40, 70}, {L, 40, 70}}, ""},
        {"box of zero height is dropped", stBoxFirst, {{L, 40, 40}, {L, 90, 40}}, ""},
        {"circle with its radius cut to the centre's smaller coordinate",
         stCircleCentre,
         {{L, 30, 40}, {MV, 50, 40}, {L, 80, 40}},
         "c 10,20 10"},
        {"circle of radius 0 is dropped", stCircleCentre, {{L, 40, 40}, {L, 40, 40}}, ""},
        {"circle centred on the origin moves strictly inside", stCircleCentre, {{L, 10, 20}, {L, 60, 60}}, "c 1,1 1"},
        {"circle cancelled before its centre", stCircleCentre, {{R, 40, 40}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one symbol and earlier shapes stay in it, so the count is taken afresh
        // and the state reset for every case.
        const std::size_t before = graphicCount();
        sym->state = libdef::stateRead;
        act.st.actionState = c.startState;
        run(c.script);
        EXPECT_EQ(stIdle, act.st.actionState);
        // Whichever way a mode ends, by completion, cancel or a dropped shape, no working shape
        // may stay behind in the machine.
        EXPECT_EQ(nullptr, act.st.polylineInProgress);
        EXPECT_EQ(nullptr, act.st.arcInProgress);
        EXPECT_EQ(nullptr, act.st.rectangleInProgress);
        EXPECT_EQ(nullptr, act.st.circleInProgress);
        // A dropped or cancelled shape must leave no trace: the count is unchanged and the symbol
        // does not become modified.
        if (*c.shape == 0) {
            EXPECT_EQ(before, graphicCount());
            EXPECT_EQ(libdef::stateRead, sym->state);
            continue;
        }
        ASSERT_EQ(before + 1, graphicCount());
        EXPECT_EQ(c.shape, describe(lastGraphic()));
        // Display layer 10, as the fixture's rectangle.
        EXPECT_EQ(symtest::rectOf(*sym)->display.getLayerDefault(), lastGraphic()->display.getLayerDefault());
        EXPECT_EQ(libdef::stateModified, sym->state);
        // The new shape is the current graphic and the whole selection.
        EXPECT_EQ(lastGraphic(), act.st.currentGraphic);
        EXPECT_EQ(1, act.st.selection.count());
        EXPECT_TRUE(act.st.selection.hasGraphic(lastGraphic()));
        EXPECT_EQ(curArrow, act.cursorKind);
    }
}

// A reshape works on a copy, so the rectangle itself changes only when the left button commits.
// The hover before the press is essential: it remembers the handle, and without it the drag would
// move the selection instead of reshaping.
TEST_F(SymbolDrawing, AReshapeCommitsWithTheLeftButtonAndTheRightButtonLeavesTheGraphic) {
    auto* r = static_cast<zrect*>(symtest::rectOf(*sym));
    // Select the rectangle, hover its bottom-right handle, drag it and let the right button go.
    run({{L, 30, 45}, {MV, 70, 60}, {press, 70, 60}, {DRAG, 90, 80}, {DRAG, 100, 90}, {R, 100, 90}});
    EXPECT_EQ(stIdle, act.st.actionState);
    EXPECT_EQ("r 10,10 50,40", describe(r));
    EXPECT_TRUE(act.st.selection.hasGraphic(r));
    EXPECT_EQ(nullptr, act.st.reshaped);
    EXPECT_EQ(nullptr, act.st.rectangleInProgress);
    // Cancelling must not mark the symbol modified, and the rectangle must still be selected,
    // because the next script hovers its handle without selecting it again.
    EXPECT_EQ(libdef::stateRead, sym->state);

    // The same drag ended by the left button gives the rectangle its new corner, corners ordered.
    run({{MV, 70, 60}, {press, 70, 60}, {DRAG, 90, 80}, {L, 90, 80}});
    EXPECT_EQ(stIdle, act.st.actionState);
    // The corner was released at window (90, 80), which is 70,60 in the symbol; the opposite
    // corner keeps its 10,10.
    EXPECT_EQ("r 10,10 70,60", describe(r));
    EXPECT_TRUE(act.st.selection.hasGraphic(r));
    EXPECT_EQ(libdef::stateModified, sym->state);
    EXPECT_EQ(1u, sym->body->graphics.size());  // no graphic was added
}

// Both commands take two clicks, one to begin and one to set the value, and a coordinate beyond
// the drawing origin's lines becomes 0.
TEST_F(SymbolDrawing, TheBoundingBoxAndOriginLandOnTheOriginsLinesWhenSetBeyondThem) {
    symEditBBox(act);
    EXPECT_EQ(stBBoxWait, act.st.actionState);
    EXPECT_EQ(curPencil, act.cursorKind);
    run({{L, 50, 50}, {MV, 5, 60}, {L, 5, 60}});
    EXPECT_EQ(stIdle, act.st.actionState);
    // The second click at (5, 60) is -15,40 from the drawing origin, so the width is held at 0 and
    // the height is 40.
    EXPECT_EQ(0, sym->width);
    EXPECT_EQ(40, sym->height);
    EXPECT_EQ(nullptr, act.st.rectangleInProgress);
    EXPECT_EQ(libdef::stateModified, sym->state);

    symMoveOrigin(act);
    run({{L, 50, 50}, {MV, 60, 0}, {L, 60, 0}});
    EXPECT_EQ(stIdle, act.st.actionState);
    // Here the click at (60, 0) is 40,-20 from the drawing origin: x is kept and y is held at 0.
    EXPECT_EQ(40, sym->originX);
    EXPECT_EQ(0, sym->originY);

    // The right button leaves both as they were.
    symMoveOrigin(act);
    run({{L, 50, 50}, {MV, 90, 90}, {R, 90, 90}});
    EXPECT_EQ(stIdle, act.st.actionState);
    // A commit at (90, 90) would have given 70, so 40 shows that the cancelled move was discarded.
    EXPECT_EQ(40, sym->originX);
    EXPECT_EQ(nullptr, act.st.rectangleInProgress);
}

// A click places the floating pin and leaves another floating, with name and number counted on, so
// the mode goes on until the right button ends it.
TEST_F(SymbolDrawing, PinsArePlacedWithNamesAndNumbersCountingOn) {
    auto* floating = new pindef("pin1", 'n', "1");
    act.st.selection.addPin(floating);
    act.st.selection.anchor = act.st.origin;  // the pin's point (0, 0) under the mouse
    act.st.actionState = stPin;
    const int before = sym->body->pins.count();
    // The placing click decides the position: (40, 60) lies 20,40 from the anchor at (20, 20), and
    // the pin, which started at 0,0, lands on 20,40.
    run({{MV, 30, 40}, {L, 40, 60}});
    ASSERT_EQ(before + 1, sym->body->pins.count());
    pindef* first = sym->body->pins.pinAt(before);
    EXPECT_STREQ("pin1", first->getName());
    EXPECT_STREQ("1", first->getPinNumber());
    EXPECT_EQ(20, first->x);
    EXPECT_EQ(40, first->y);
    ASSERT_EQ(1u, act.st.selection.pins.size());
    pindef* next = act.st.selection.pins.front();
    EXPECT_STREQ("pin2", next->getName());
    EXPECT_STREQ("2", next->getPinNumber());
    EXPECT_EQ(stPin, act.st.actionState);

    run({{MV, 40, 80}, {L, 40, 80}, {R, 40, 80}});
    ASSERT_EQ(before + 2, sym->body->pins.count());
    pindef* second = sym->body->pins.pinAt(before + 1);
    EXPECT_STREQ("pin2", second->getName());
    EXPECT_EQ(60, second->y);
    // The floating "pin3" is gone; the last placed pin is the selection and names the next.
    EXPECT_EQ(stIdle, act.st.actionState);
    EXPECT_EQ(std::vector<pindef*>{second}, act.st.selection.pins);
    EXPECT_EQ("pin2", act.st.nextPinName);
    EXPECT_EQ("2", act.st.nextPinNumber);
    EXPECT_EQ(libdef::stateModified, sym->state);
}

// Digits at the end are counted up, with a carry that may lengthen the text (D9 to D10); a text
// without them gets a 1 appended. The 100-letter name is the exception and comes back unchanged
// instead of growing.
TEST_F(SymbolDrawing, NextPinTextsCountOn) {
    const std::string longName(100, 'x');
    struct Case {
        std::string in, out;
    } cases[] = {
        {"pin1", "pin2"}, {"1", "2"}, {"A", "A1"}, {"", "1"}, {"D9", "D10"}, {"x099", "x100"}, {longName, longName},
    };
    for (const Case& c : cases) EXPECT_EQ(c.out, nextPinText(c.in)) << c.in;
}

TEST_F(SymbolDrawing, PastingTwiceWithTwoClicksPlacesTwoCopiesAndSelectsTheSecond) {
    auto* floating = new circle(LAYER_SYMBOLS);
    floating->centre = point{10, 10};
    floating->radius = 5;
    act.st.selection.addGraphic(floating, nullptr);
    // Items move by the distance from this anchor to the mouse, so the click at (50, 50) shifts
    // the circle by 20,20, from 10,10 to 30,30.
    act.st.selection.anchor = point{30, 30};  // the circle's centre in window points
    act.st.actionState = stPlacePasted;
    const std::size_t before = graphicCount();
    run({{MV, 50, 50}, {L, 50, 50}, {MV, 90, 50}, {L, 90, 50}});
    ASSERT_EQ(before + 2, graphicCount());
    EXPECT_EQ("c 30,30 5", describe(sym->body->graphics[before].get()));
    EXPECT_EQ("c 70,30 5", describe(sym->body->graphics[before + 1].get()));
    EXPECT_EQ(stPlacePasted, act.st.actionState);
    ASSERT_EQ(1u, act.st.selection.graphics.size());  // a third copy floats on
    run({{R, 90, 50}});
    EXPECT_EQ(stIdle, act.st.actionState);
    EXPECT_EQ(before + 2, graphicCount());
    // The right button discards the third copy and hands the selection to the last one placed,
    // after which lastPlaced must be empty.
    EXPECT_EQ(std::vector<gprim*>{sym->body->graphics[before + 1].get()}, act.st.selection.graphics);
    EXPECT_TRUE(act.st.lastPlaced.empty());
}

// The fixture already has a REFDES, so a count of 1 after placing means that the old attribute
// gave way to the new one.
TEST_F(SymbolDrawing, PlacingAnAttributeReplacesTheOneOfTheSameName) {
    attribute* refdes = attribute::attributeByName("REFDES", "R?");
    refdes->anchor = point{0, 0};
    act.st.selection.addAttribute(refdes, nullptr);
    act.st.selection.anchor = act.st.origin;
    act.st.actionState = stPlaceFloating;
    run({{L, 40, 30}, {R, 40, 30}});
    EXPECT_EQ(1, sym->attributes.count());
    EXPECT_STREQ("R?", sym->attributes.findByName("REFDES")->value);
    EXPECT_EQ(20, sym->attributes.findByName("REFDES")->anchor.x);
    EXPECT_EQ(10, sym->attributes.findByName("REFDES")->anchor.y);
}

// Every kind of graphic reshaped by its first handle: the right button leaves it as it was and
// selected; the left button gives it the new geometry.
TEST_F(SymbolDrawing, ReshapesOfEveryKindCancelWithTheRightButtonAndCommitWithTheLeft) {
    auto makePolyline = [] {
        auto* g = new polyline(LAYER_SYMBOLS);
        g->appendVertex(point{60, 60});
        g->appendVertex(point{100, 60});
        return static_cast<gprim*>(g);
    };
    auto makeArc = [] {
        auto* g = new arc(LAYER_SYMBOLS);
        g->start = point{60, 80};
        g->mid = point{80, 60};
        g->end = point{100, 80};
        return static_cast<gprim*>(g);
    };
    auto makeCircle = [] {
        auto* g = new circle(LAYER_SYMBOLS);
        g->centre = point{80, 80};
        g->radius = 20;
        return static_cast<gprim*>(g);
    };
    struct Case {
        const char* name;
        std::function<gprim*()> make;
        int reshapeState;
        const char* committed;  // after the handle went 10 right and 10 down
    } cases[] = {
        {"polyline vertex", makePolyline, stPolylineVertex, "v 70,70 100,60"},
        {"arc", makeArc, stArcThird, "a 100,80 90,70 60,80"},
        {"circle", makeCircle, stCircleRadius, "c 80,80 14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The symbol's list takes ownership of the new graphic; g merely points into it.
        sym->body->graphics.emplace_back(c.make());
        gprim* g = lastGraphic();
        const std::string before = describe(g);
        // Cleared first, so that the first mark belongs to this graphic and not to the one left
        // selected by the previous case.
        act.clearSelection();
        act.st.selection.selectGraphic(g, &act.st, nullptr);
        ASSERT_FALSE(act.st.selection.marks.empty());
        // Copied, because the marks may be rebuilt during the reshape while both scripts need the
        // handle's starting point. Marks are in window points and can be fed to run() as they are.
        const point h = act.st.selection.marks.front().at;
        run({{MV, h.x, h.y}, {press, h.x, h.y}, {DRAG, h.x + 5, h.y + 5}});
        // Reshapes run in the same states as drawing: an arc goes on as if waiting for its third
        // click, a circle as if waiting for its radius.
        ASSERT_EQ(c.reshapeState, act.st.actionState);
        run({{DRAG, h.x + 10, h.y + 10}, {R, h.x + 10, h.y + 10}});
        EXPECT_EQ(stIdle, act.st.actionState);
        EXPECT_EQ(before, describe(g));
        EXPECT_EQ(std::vector<gprim*>{g}, act.st.selection.graphics);
        EXPECT_EQ(nullptr, act.st.reshaped);
        EXPECT_EQ(nullptr, act.st.reshapeCopy);

        run({{MV, h.x, h.y},
             {press, h.x, h.y},
             {DRAG, h.x + 5, h.y + 5},
             {DRAG, h.x + 10, h.y + 10},
             {L, h.x + 10, h.y + 10}});
        EXPECT_EQ(stIdle, act.st.actionState);
        // For the arc the handle is the mid point, 80,60 to 90,70, and the ends come back swapped.
        // The circle's handle ends 10 from the centre on both axes, and the root of 200 gives
        // radius 14.
        EXPECT_EQ(c.committed, describe(g));
        EXPECT_EQ(std::vector<gprim*>{g}, act.st.selection.graphics);
        EXPECT_EQ(nullptr, act.st.polylineInProgress);
        EXPECT_EQ(nullptr, act.st.arcInProgress);
        EXPECT_EQ(nullptr, act.st.circleInProgress);
    }
}

// A mixed paste into a symbol linked to a base is split: the attribute goes in and becomes the
// selection, while the circle is left out of both the symbol and the selection.
TEST_F(SymbolDrawing, AKindOfAnotherSymbolTakesPastedAttributesButNoGraphics) {
    libsymdef base("BASE", nullptr, nullptr);
    base.body = sym->body;
    ASSERT_EQ(0, sym->linkAkoBase("BASE", nullptr, &base));
    auto floatingCircle = std::make_unique<circle>(LAYER_SYMBOLS);  // never the symbol's
    floatingCircle->centre = point{10, 10};
    floatingCircle->radius = 5;
    attribute* value = attribute::attributeByName("VALUE", "10k");
    value->anchor = point{10, 10};
    act.st.selection.addGraphic(floatingCircle.get(), nullptr);
    act.st.selection.addAttribute(value, nullptr);
    act.st.selection.anchor = point{30, 30};
    act.st.actionState = stPlacePasted;
    const std::size_t graphics = graphicCount();
    const int attributes = sym->attributes.count();
    run({{L, 50, 50}, {R, 50, 50}});
    EXPECT_EQ(graphics, graphicCount());
    EXPECT_EQ(attributes + 1, sym->attributes.count());
    EXPECT_EQ(value, sym->attributes.findByName("VALUE"));
    EXPECT_EQ(std::vector<attribute*>{value}, act.st.selection.attributes);
    EXPECT_TRUE(act.st.selection.graphics.empty());
    // The machine releases the symbol first, then the link is undone. Both must happen here and
    // not in TearDown, because base and floatingCircle are locals and are gone by then.
    act.st.setSymbol(nullptr, false);
    sym->detachAkoBase(false);
}

// The shown rectangle is in window points and shifts with the items: the click at (50, 50) is
// 20,20 from the anchor, so 25,25 40,40 becomes 45,45 60,60.
TEST_F(SymbolDrawing, APastedSelectionRectangleMovesWithTheItemsAndStaysWithTheLastPlaced) {
    auto* floating = new circle(LAYER_SYMBOLS);
    floating->centre = point{10, 10};
    floating->radius = 5;
    symSelection& sel = act.st.selection;
    sel.addGraphic(floating, nullptr);
    sel.anchor = point{30, 30};
    sel.rectangleShown = 1;
    sel.rectangle = box{25, 25, 40, 40};
    act.st.actionState = stPlacePasted;
    run({{L, 50, 50}});
    EXPECT_EQ(1, act.st.lastPlaced.rectangleShown);
    EXPECT_EQ(45, act.st.lastPlaced.rectangle.x1);
    EXPECT_EQ(60, act.st.lastPlaced.rectangle.y2);
    // The floating copies' rectangle runs from their first graphic's point to the placed corner.
    EXPECT_EQ(1, sel.rectangleShown);
    EXPECT_EQ(60, sel.rectangle.x2);
    EXPECT_EQ(60, sel.rectangle.y2);
    run({{R, 50, 50}});
    // The original object is what was placed, and the copy was the one left floating, so after the
    // cancel the selection holds the original again, together with the rectangle kept in
    // lastPlaced.
    EXPECT_EQ(std::vector<gprim*>{floating}, sel.graphics);
    EXPECT_EQ(1, sel.rectangleShown);
    EXPECT_EQ(45, sel.rectangle.x1);
    EXPECT_EQ(45, sel.rectangle.y1);
    EXPECT_EQ(60, sel.rectangle.x2);
    EXPECT_EQ(60, sel.rectangle.y2);
}

}  // namespace
