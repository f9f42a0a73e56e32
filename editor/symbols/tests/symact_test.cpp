// The symbol editor's action machine: the table's rows and their dispatch, then event scripts
// ((event, point) sequences) for every kind of row, each checked for the machine state, the
// selection and what happened to the symbol: clicks, Shift+clicks, box and Shift+box selection,
// drags (snapped, unmoved, held at the window's edge, cancelled), the drawing origin dragged, the
// hover's cursors and the reshape start, the zoom and pan modes on a recording device, the
// properties command of a double click, and the refusal 3005 for a kind of another symbol.
#include <sstream>

#include "editor/foundation/gui/sysenv.h"
#include "editor/symbols/symact.h"
#include "editor/symbols/symservices.h"
#include "editor/symbols/tests/symtest.h"
#include "platform/base/winmsg.h"
#include "platform/ui/responder.h"

namespace {

using symtest::SymbolTest;

// One step of a script: an event at a window point, or (code press) the left press that the
// window notes before a drag.
constexpr int press = -1;
struct step {
    int code;
    int x, y;
    int keys = 0;
};

class SymbolActions : public SymbolTest {
protected:
    void SetUp() override {
        SymbolTest::SetUp();
        sym = symtest::makeSymbol();
        act.st.setDevice(&device);
        act.st.setSymbol(sym.get(), false);
        sym->state = libdef::stateRead;
    }
    void TearDown() override {
        act.st.setSymbol(nullptr, false);
        clearSymActionHandlers();
        theSymSelectionCommands() = symSelectionCommands{};
        SymbolTest::TearDown();
    }
    void run(const std::vector<step>& steps) {
        for (const step& s : steps) {
            if (s.code == press) {
                act.st.x = s.x;
                act.st.y = s.y;
                continue;
            }
            schWnd::keyFlags = s.keys;
            point p{s.x, s.y};
            act.event(s.code, &p);
        }
        schWnd::keyFlags = 0;
    }
    // The selection as names in a fixed order: rect, pinA, pinB, refdes, name:A, name:B.
    std::string selected() {
        const symSelection& s = act.st.selection;
        std::vector<std::string> out;
        if (s.hasGraphic(symtest::rectOf(*sym))) out.push_back("rect");
        for (int i = 0; i < 2; ++i)
            if (s.hasPin(symtest::pinOf(*sym, i)))
                out.push_back(std::string("pin") + symtest::pinOf(*sym, i)->getName());
        if (s.hasAttribute(symtest::refdesOf(*sym))) out.push_back("refdes");
        for (int i = 0; i < 2; ++i)
            if (s.hasGraphic(&symtest::pinOf(*sym, i)->name))
                out.push_back(std::string("name:") + symtest::pinOf(*sym, i)->getName());
        std::string joined;
        for (const std::string& n : out) joined += (joined.empty() ? "" : " ") + n;
        if (s.count() != static_cast<int>(out.size())) joined += " +others";
        return joined;
    }
    // The rectangle's corners in symbol coordinates.
    std::string rectAt() {
        auto* r = static_cast<zrect*>(symtest::rectOf(*sym));
        std::ostringstream o;
        o << r->corner1.x << "," << r->corner1.y << " " << r->corner2.x << "," << r->corner2.y;
        return o.str();
    }
    std::string views() {
        std::string out;
        for (const std::string& c : device.calls)
            if (c.rfind("zoom", 0) == 0) out += (out.empty() ? "" : "; ") + c;
        return out;
    }

    std::unique_ptr<libsymdef> sym;
    symAct act{nullptr};
};

// Window points of the fixture symbol (origin (20, 20)).
constexpr int rectEdgeX = 30, rectEdgeY = 45;  // on the rectangle's left edge
constexpr int pinAX = 22, pinAY = 40;          // on pin A's line
constexpr int emptyX = 150, emptyY = 150;

TEST_F(SymbolActions, TheTableHasItsRowsAndEveryRowReachesItsNextState) {
    int rows = 0;
    while (symbolTransitions[rows].state != 0) ++rows;
    EXPECT_EQ(symbolTransitionCount, rows);
    // A double click in Pan to New Center stays in the pan mode, as in the zoom modes.
    for (unsigned mode : {25u, 26u, 29u}) {
        const symTransitionRow* r = findSymbolTransition(mode, 3);
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(22u, r->action);
        EXPECT_EQ(mode, r->next);
    }
    EXPECT_EQ(nullptr, findSymbolTransition(1, 9));  // Shift+right press has no row
    EXPECT_EQ(nullptr, findSymbolTransition(24, 12));

    // Each row runs its action (recorded here) and, when the action answers 0, takes its next
    // state; the first row of a pair wins.
    struct recorder : symAct {
        using symAct::symAct;
        int runAction(unsigned action, point*) override {
            ran.push_back(action);
            return 0;
        }
        std::vector<unsigned> ran;
    } rec(nullptr);
    for (int i = 0; i < rows; ++i) {
        const symTransitionRow& r = symbolTransitions[i];
        if (findSymbolTransition(r.state, r.event) != &r) continue;
        rec.st.actionState = static_cast<int>(r.state);
        rec.ran.clear();
        point p{5, 5};
        rec.event(static_cast<int>(r.event), &p);
        const int expectedState = r.next ? static_cast<int>(r.next) : static_cast<int>(r.state);
        EXPECT_EQ(expectedState, rec.st.actionState) << "row " << i;
        if (r.action == 24) EXPECT_TRUE(rec.ran.empty()) << "row " << i;
        else EXPECT_EQ(std::vector<unsigned>{r.action}, rec.ran) << "row " << i;
    }
    // An event without a row changes nothing.
    rec.st.actionState = 24;
    rec.ran.clear();
    point p{1, 1};
    rec.event(12, &p);
    EXPECT_EQ(24, rec.st.actionState);
    EXPECT_TRUE(rec.ran.empty());
}

TEST_F(SymbolActions, TheHitTestFindsOneKindOrNothing) {
    struct Case {
        const char* name;
        int x, y;
        int kind;
    } cases[] = {
        {"the rectangle's edge", rectEdgeX, rectEdgeY, symHit::aGraphic},
        {"pin A's line", pinAX, pinAY, symHit::aPin},
        {"the symbol attribute's text", 55, 78, symHit::anAttribute},
        {"empty space", emptyX, emptyY, symHit::none},
        {"inside the rectangle, away from its edges", 50, 45, symHit::none},
    };
    for (const Case& c : cases) EXPECT_EQ(c.kind, act.hitAt(point{c.x, c.y}).kind) << c.name;
}

// A symbol whose own origin is not (0, 0), as the shipped R and every wizard symbol: it is drawn
// with its point (0, 0) at the drawing origin, where the hit test and the selection count from, so
// the pin a click finds is the pin drawn under it (a double click edited the pin drawn one grid row
// above, and the edited pin was drawn over the clicked one).
TEST_F(SymbolActions, APinIsHitWhereItIsDrawnWhateverTheSymbolsOrigin) {
    auto stacked = symtest::makeSymbol("STACK");
    pindef* a = symtest::pinOf(*stacked, 0);
    pindef* b = symtest::pinOf(*stacked, 1);
    b->direction = a->direction;
    b->moveTo(point{0, 30});  // A at (0, 20), B one grid row below it
    stacked->originX = 0;
    stacked->originY = 10;
    act.st.setSymbol(stacked.get(), false);
    device.calls.clear();
    symPaint(act, nullptr);
    for (pindef* pin : {a, b}) {
        const point at{act.st.origin.x + pin->x, act.st.origin.y + pin->y};
        const std::string end = std::to_string(at.x) + " " + std::to_string(at.y);
        bool drawn = false;
        for (const std::string& c : device.calls) {
            if (c.rfind("line ", 0) != 0) continue;
            const bool starts = c.rfind("line " + end + " ", 0) == 0;
            const bool ends =
                c.size() > end.size() + 1 && c.compare(c.size() - end.size() - 1, std::string::npos, " " + end) == 0;
            drawn = drawn || starts || ends;
        }
        EXPECT_TRUE(drawn) << pin->getName() << " is drawn through " << end;
        EXPECT_EQ(pin, act.hitAt(at).pin) << pin->getName();
    }
    act.st.setSymbol(sym.get(), false);
}

TEST_F(SymbolActions, ClicksAndShiftClicksSelect) {
    struct Case {
        const char* name;
        std::vector<step> steps;
        std::string selection;
    } cases[] = {
        {"a click selects the item under it", {{0, rectEdgeX, rectEdgeY}}, "rect"},
        {"a click on empty space clears", {{0, rectEdgeX, rectEdgeY}, {0, emptyX, emptyY}}, ""},
        {"a click on another item selects it alone", {{0, rectEdgeX, rectEdgeY}, {0, pinAX, pinAY}}, "pinA"},
        {"a Shift+click adds", {{0, rectEdgeX, rectEdgeY}, {4, pinAX, pinAY}}, "rect pinA"},
        {"a click on a selected item keeps the whole selection",
         {{0, rectEdgeX, rectEdgeY}, {4, pinAX, pinAY}, {0, rectEdgeX, rectEdgeY}},
         "rect pinA"},
        {"a Shift+click on a selected item takes it out and keeps the others",
         {{0, rectEdgeX, rectEdgeY}, {4, pinAX, pinAY}, {4, rectEdgeX, rectEdgeY}},
         "pinA"},
        {"a Shift+click on empty space changes nothing", {{0, rectEdgeX, rectEdgeY}, {4, emptyX, emptyY}}, "rect"},
        {"event 1 deselects the item at the point",
         {{0, rectEdgeX, rectEdgeY}, {4, pinAX, pinAY}, {1, pinAX, pinAY}},
         "rect"},
        {"the attribute is selected by its text", {{0, 55, 78}}, "refdes"},
    };
    for (const Case& c : cases) {
        act.st.selection.clear(1, &act.st);
        run(c.steps);
        EXPECT_EQ(1, act.st.actionState) << c.name;
        EXPECT_EQ(c.selection, selected()) << c.name;
        EXPECT_EQ(libdef::stateRead, sym->state) << c.name;
    }
}

TEST_F(SymbolActions, BoxesSelectWhatLiesInsideAndShiftBoxesAdd) {
    struct Case {
        const char* name;
        std::vector<step> steps;
        std::string selection;
        int rectangleShown;
    } cases[] = {
        {"a box around the rectangle and pin B",
         {{press, 25, 25}, {8, 60, 50}, {8, 85, 65}, {0, 85, 65}},
         "rect pinB",
         1},
        {"a box without Shift starts afresh",
         {{0, pinAX, pinAY}, {press, 25, 25}, {8, 85, 65}, {0, 85, 65}},
         "rect pinB",
         1},
        {"a Shift box adds to the selection",
         {{0, pinAX, pinAY}, {press, 25, 25}, {8, 85, 65, MK_SHIFT}, {0, 85, 65}},
         "rect pinA pinB",
         1},
        {"an empty box selects nothing and stays shown", {{press, 100, 100}, {8, 120, 120}, {0, 120, 120}}, "", 1},
        {"a right release cancels the box", {{press, 25, 25}, {8, 85, 65}, {2, 85, 65}}, "", 0},
    };
    for (const Case& c : cases) {
        act.st.selection.clear(1, &act.st);
        run(c.steps);
        EXPECT_EQ(1, act.st.actionState) << c.name;
        EXPECT_EQ(c.selection, selected()) << c.name;
        EXPECT_EQ(c.rectangleShown, act.st.selection.rectangleShown) << c.name;
    }
    // While the box is stretched the machine is in state 23.
    act.st.selection.clear(1, &act.st);
    run({{press, 25, 25}, {8, 60, 50}});
    EXPECT_EQ(23, act.st.actionState);
}

TEST_F(SymbolActions, DragsMoveTheSelectionSnappedAndHeldAtTheWindowEdge) {
    struct Case {
        const char* name;
        std::vector<step> steps;
        std::string rect;
        int state;
        bool modified;
        bool arrow;  // the cursor was set to the arrow
    } cases[] = {
        {"moved by the snapped distance",
         {{0, rectEdgeX, rectEdgeY}, {press, rectEdgeX, rectEdgeY}, {8, 33, 47}, {8, 52, 56}, {0, 52, 56}},
         "30,20 70,50",
         1,
         true,
         false},
        {"a drag that ends where it started moves nothing",
         {{0, rectEdgeX, rectEdgeY},
          {press, rectEdgeX, rectEdgeY},
          {8, 36, 45},
          {8, rectEdgeX, rectEdgeY},
          {0, rectEdgeX, rectEdgeY}},
         "10,10 50,40",
         1,
         false,
         false},
        {"held back at window x = 0 and y = 0, left of and above the origin",
         {{0, rectEdgeX, rectEdgeY}, {press, rectEdgeX, rectEdgeY}, {8, 0, 0}, {0, 0, 0}},
         "-20,-20 20,10",
         1,
         true,
         false},
        {"the right button puts the selection back and waits for the left release",
         {{0, rectEdgeX, rectEdgeY}, {press, rectEdgeX, rectEdgeY}, {8, 60, 60}, {2, 60, 60}},
         "10,10 50,40",
         30,
         false,
         false},
        {"the left release after a cancel only resets the cursor",
         {{0, rectEdgeX, rectEdgeY}, {press, rectEdgeX, rectEdgeY}, {8, 60, 60}, {2, 60, 60}, {0, 60, 60}},
         "10,10 50,40",
         1,
         false,
         true},
    };
    for (const Case& c : cases) {
        auto* r = static_cast<zrect*>(symtest::rectOf(*sym));
        r->corner1 = point{10, 10};
        r->corner2 = point{50, 40};
        sym->state = libdef::stateRead;
        act.st.selection.clear(1, &act.st);
        act.cursorKind = -1;
        run(c.steps);
        EXPECT_EQ(c.rect, rectAt()) << c.name;
        EXPECT_EQ(c.state, act.st.actionState) << c.name;
        EXPECT_EQ(c.modified, sym->state == libdef::stateModified) << c.name;
        EXPECT_EQ("rect", selected()) << c.name;
        EXPECT_EQ(c.arrow, act.cursorKind == curArrow) << c.name;
    }
    // While the drag runs the machine is in state 24 and the selection floats.
    act.st.selection.clear(1, &act.st);
    run({{0, rectEdgeX, rectEdgeY}, {press, rectEdgeX, rectEdgeY}, {8, 50, 50}});
    EXPECT_EQ(24, act.st.actionState);
    EXPECT_EQ(20, act.st.selection.displacement.x);
    EXPECT_EQ(5, act.st.selection.displacement.y);
    EXPECT_GT(device.count("rop 8"), 0);  // the floating image is inverted
}

TEST_F(SymbolActions, APressNearTheOriginDragsTheOriginInsteadOfABox) {
    struct Case {
        const char* name;
        int pressX, pressY;
        int toX, toY;
        int snap;
        point origin;
        int boxState;
    } cases[] = {
        {"within gravity, snapped", 21, 19, 47, 33, 1, {50, 30}, 0},
        {"within gravity, not snapped", 23, 17, 47, 33, 0, {47, 33}, 0},
        {"outside gravity on one axis: a box", 24, 20, 47, 33, 1, {20, 20}, 1},
    };
    for (const Case& c : cases) {
        act.st.origin = point{20, 20};
        act.st.selection.clear(1, &act.st);
        cfg_symSnapToGrid.value = c.snap;
        run({{press, c.pressX, c.pressY}, {8, c.toX, c.toY}});
        EXPECT_EQ(c.boxState ? 23 : 24, act.st.actionState) << c.name;
        run({{0, c.toX, c.toY}});
        EXPECT_EQ(c.origin.x, act.st.origin.x) << c.name;
        EXPECT_EQ(c.origin.y, act.st.origin.y) << c.name;
        EXPECT_EQ("10,10 50,40", rectAt()) << c.name;  // the symbol itself does not change
        EXPECT_EQ(0, act.st.selection.originDrag) << c.name;
    }
}

TEST_F(SymbolActions, TheHoverSetsTheCursorAndAHandleDragStartsAReshape) {
    run({{0, rectEdgeX, rectEdgeY}});
    struct Case {
        const char* name;
        int x, y;
        int cursor;
        bool pending;
    } cases[] = {
        {"over the top-left handle", 30, 30, curSizeNWSE, true},
        {"over the top-right handle", 70, 30, curSizeNESW, true},
        {"over the selected rectangle's edge", 50, 30, curMove4, false},
        {"away from the selection", emptyX, emptyY, curArrow, false},
    };
    for (const Case& c : cases) {
        run({{12, c.x, c.y}});
        EXPECT_EQ(c.cursor, act.cursorKind) << c.name;
        EXPECT_EQ(c.pending, act.pendingHandle != nullptr) << c.name;
    }
    // A drag from a handle reshapes the rectangle: state 10 with a working copy.
    run({{12, 70, 60}, {press, 70, 60}, {8, 90, 80}});
    EXPECT_EQ(10, act.st.actionState);
    EXPECT_EQ(symtest::rectOf(*sym), act.st.reshaped);
    ASSERT_NE(nullptr, act.st.reshapeCopy);
    EXPECT_EQ("", selected());
    EXPECT_EQ(nullptr, act.pendingHandle);
}

// Mend: a handle remembered by the hover that names no selected graphic any more (the selection
// changed since) does not leave the machine dragging nothing: the press drags the selection.
TEST_F(SymbolActions, AStaleHandleDragsTheSelectionInstead) {
    run({{0, rectEdgeX, rectEdgeY}, {12, 30, 30}});
    ASSERT_NE(nullptr, act.pendingHandle);
    run({{4, rectEdgeX, rectEdgeY}, {4, pinAX, pinAY}});
    ASSERT_EQ("pinA", selected());
    run({{press, pinAX, pinAY}, {8, pinAX + 20, pinAY}});
    EXPECT_EQ(24, act.st.actionState);
    run({{0, pinAX + 20, pinAY}});
    EXPECT_EQ(20, symtest::pinOf(*sym, 0)->x);
    EXPECT_EQ(20, symtest::pinOf(*sym, 0)->y);
    EXPECT_EQ(nullptr, act.st.reshaped);
}

TEST_F(SymbolActions, ZoomAndPanModesWorkAtThePoint) {
    struct Case {
        const char* name;
        int mode;
        std::vector<step> steps;
        std::string views;
        int state;
        int cursor = curArrow;
    } cases[] = {
        {"Zoom In zooms in about the click and ends", 25, {{0, 40, 50}}, "zoomby 30 40 50", 1},
        {"a right click ends Zoom In without zooming", 25, {{2, 40, 50}}, "", 1},
        {"Zoom Out zooms out about the click", 26, {{0, 40, 50}}, "zoomby -30 40 50", 1},
        {"Pan to New Center centres the click", 29, {{0, 40, 50}}, "zoomby 0 40 50", 1},
        {"a double click in Pan to New Center pans and stays in the mode", 29, {{3, 40, 50}}, "zoomby 0 40 50", 29},
        {"a double click in Zoom In zooms and stays", 25, {{3, 40, 50}}, "zoomby 30 40 50", 25},
        {"Zoom Area zooms to the dragged rectangle",
         27,
         {{press, 10, 10}, {8, 60, 40}, {8, 80, 70}, {0, 80, 70}},
         "zoomto 10 10 80 70",
         1},
        {"a right release ends Zoom Area (the box is cancelled, the cursor stays)",
         27,
         {{press, 10, 10}, {8, 60, 40}, {2, 60, 40}},
         "",
         1,
         -1},
        {"a click without a drag ends Zoom Area", 27, {{0, 10, 10}}, "", 1},
    };
    for (const Case& c : cases) {
        device.clear();
        act.st.selection.clear(0, &act.st);
        act.st.actionState = c.mode;
        act.cursorKind = -1;
        run(c.steps);
        EXPECT_EQ(c.views, views()) << c.name;
        EXPECT_EQ(c.state, act.st.actionState) << c.name;
        EXPECT_EQ(c.cursor, act.cursorKind) << c.name;
    }
    cfg_symZoomdelta.value = 50;
    act.st.actionState = 25;
    device.clear();
    run({{0, 7, 9}});
    EXPECT_EQ("zoomby 50 7 9", views());
}

TEST_F(SymbolActions, ADoubleClickRunsGraphicsPropertiesForShapesAndChangeOtherwise) {
    std::vector<std::string> ran;
    theSymSelectionCommands().graphicsProperties = [&](symState&) { ran.push_back("properties"); };
    theSymSelectionCommands().change = [&](symState&) { ran.push_back("change"); };
    struct Case {
        int x, y;
        const char* command;
    } cases[] = {{rectEdgeX, rectEdgeY, "properties"}, {pinAX, pinAY, "change"}, {55, 78, "change"}};
    for (const Case& c : cases) {
        ran.clear();
        run({{0, c.x, c.y}, {3, c.x, c.y}});
        EXPECT_EQ(std::vector<std::string>{c.command}, ran) << c.command;
        EXPECT_EQ(1, act.st.actionState);
    }
}

TEST_F(SymbolActions, DraggingPinsOfAKindOfAnotherSymbolIsRefusedWith3005) {
    libsymdef base("BASE", nullptr, nullptr);
    base.body = sym->body;
    ASSERT_EQ(0, sym->linkAkoBase("BASE", nullptr, &base));
    ui::ScriptedResponder responder;
    responder.onMessageBox(IDOK, "Cannot modify pins or graphics - current symbol is A Kind Of (AKO): BASE");
    attribute* refdes = symtest::refdesOf(*sym);
    const point before = refdes->anchor;
    run({{0, pinAX, pinAY}, {4, 55, 78}, {press, pinAX, pinAY}, {8, 60, 60}});
    EXPECT_EQ(1u, responder.boxes().size());
    EXPECT_TRUE(responder.unused().empty());
    EXPECT_EQ(1, act.st.actionState);
    EXPECT_EQ("refdes", selected());
    // The symbol's own attribute still drags.
    run({{press, 55, 78}, {8, 75, 98}, {0, 75, 98}});
    EXPECT_EQ(1u, responder.boxes().size());
    EXPECT_EQ(before.x + 20, refdes->anchor.x);
    EXPECT_EQ(before.y + 20, refdes->anchor.y);
    EXPECT_EQ(0, symtest::pinOf(*sym, 0)->x);
    act.st.selection.clear(0, &act.st);
    sym->detachAkoBase(false);
}

TEST_F(SymbolActions, EscCancelsTheModeAndInstalledHandlersRunTheDrawingActions) {
    std::vector<std::string> ran;
    setSymActionHandler(12, [&](symAct&, point* at) {
        ran.push_back("first point " + std::to_string(at->x));
        return 0;
    });
    act.st.actionState = 2;
    run({{0, 40, 40}});
    EXPECT_EQ(std::vector<std::string>{"first point 40"}, ran);
    EXPECT_EQ(3, act.st.actionState);
    // Action 13 has no handler: the arrow cursor and the row's next state.
    act.cursorKind = -1;
    run({{0, 50, 40}});
    EXPECT_EQ(curArrow, act.cursorKind);
    EXPECT_EQ(3, act.st.actionState);
    act.keyDown(VK_ESCAPE);
    EXPECT_EQ(1, act.st.actionState);
}

TEST_F(SymbolActions, TheTitleIsRebuiltWhenAnEventChangesTheModifiedState) {
    int titles = 0;
    act.titleHandler = [&](symAct&) { ++titles; };
    run({{0, rectEdgeX, rectEdgeY}});
    EXPECT_EQ(0, titles);
    run({{press, rectEdgeX, rectEdgeY}, {8, 50, 45}, {0, 50, 45}});
    EXPECT_EQ(libdef::stateModified, sym->state);
    EXPECT_EQ(1, titles);
    run({{press, 50, 45}, {8, 70, 45}, {0, 70, 45}});  // modified already: no new title
    EXPECT_EQ(1, titles);
}

}  // namespace
