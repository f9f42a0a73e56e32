// The symbol editor's window state: what a new state holds, the scroll extent, the reshape states,
// taking a snapshot of another state ("viewfitpercent" clamped, names from the library and the
// symbol, settings taken), releasing twice, grid snapping, and the text grid that leaves the
// schematic editor's "TEXTGRIDSIZE" alone.
#include <filesystem>

#include "editor/symbols/tests/symtest.h"

namespace {

using symtest::SymbolTest;
using SymbolState = SymbolTest;

// Fixes what the other tests here start from: action state 1 is idle, and (20, 20) is the origin
// added to symbol points.
TEST_F(SymbolState, ANewStateStartsIdleAtTheDefaultOriginWithItsDefaults) {
    symState st(nullptr);
    EXPECT_EQ(1, st.actionState);
    EXPECT_EQ(1, st.machineState());
    EXPECT_EQ(20, st.origin.x);
    EXPECT_EQ(20, st.origin.y);
    EXPECT_EQ("pin0", st.nextPinName);
    EXPECT_EQ("", st.nextPinNumber);
    EXPECT_EQ('n', st.pinType);
    EXPECT_EQ(400, st.zoomFactor);
    EXPECT_EQ(nullptr, st.symbol);
    EXPECT_TRUE(st.selection.empty() && st.lastPlaced.empty() && st.deleted.empty());
    // The settings are the symbol editor's own items.
    cfg_symStayOnGrid.value = 0;
    // The two stay-on-grid items get opposite values, so the 0 expected from snapOption() can come
    // from the symbol editor's item and not from the schematic's.
    cfg_stayOnGrid.value = 1;
    cfg_symCoarsePanDelta.value = 60;
    EXPECT_EQ(0, st.snapOption());
    EXPECT_EQ(60, st.coarsePanPercent());
    EXPECT_EQ(1, st.hiddenSnapOption());
    EXPECT_EQ(1, st.textSnapOption());
    EXPECT_EQ(1, st.autoPanOption());
    EXPECT_EQ(10, st.finePanPercent());
}

// The axes are judged apart. A symbol of 60 by 70 at (20, 20) gives 60 + 20 + 40 = 120 and 70 + 20
// + 40 = 130; one of -70 by 30 at (30, 20) falls back to 30 + 100 = 130 across but keeps 30 + 20 +
// 40 = 90 down.
TEST_F(SymbolState, TheScrollExtentFollowsTheSymbolBoxAndTheOrigin) {
    struct Case {
        const char* name;
        bool withSymbol;
        int width, height;
        point origin;
        int x, y;
    } cases[] = {
        {"no symbol: origin + 100", false, 0, 0, {20, 20}, 120, 120},
        {"a symbol: its corner + origin + 40", true, 60, 70, {20, 20}, 120, 130},
        {"an axis below 2: origin + 100", true, -70, 30, {30, 20}, 130, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        symState st(nullptr);
        st.origin = c.origin;
        std::unique_ptr<libsymdef> sym = symtest::makeSymbol();
        sym->width = c.width;
        sym->height = c.height;
        // False leaves the symbol owned by the unique_ptr; the tests that pass true hand over a
        // released pointer instead.
        if (c.withSymbol) st.setSymbol(sym.get(), false);
        int x = 0, y = 0, mx = -1, my = -1;
        st.pageExtent(&x, &y, &mx, &my);
        EXPECT_EQ(c.x, x);
        EXPECT_EQ(c.y, y);
        EXPECT_EQ(0, mx + my);
        // sym is declared after st and is therefore destroyed first, so the state has to let go of
        // it while it still exists.
        st.setSymbol(nullptr, false);
    }
}

// Kinds 1 to 4 lead to state 6 + 2 * kind, so kind 3 gives 12; the kinds 0, 5 and -1 outside that
// range go back to idle, 1.
TEST_F(SymbolState, AReshapeKindChoosesItsMachineState) {
    symState st(nullptr);
    const int expected[][2] = {{1, 8}, {2, 10}, {3, 12}, {4, 14}, {0, 1}, {5, 1}, {-1, 1}};
    int previous = 1;
    for (const auto& e : expected) {
        // The call returns the state it replaces, which is why the loop carries the last expected
        // value forward, starting from the idle 1 of a new state.
        EXPECT_EQ(previous, st.setReshapeState(e[0])) << "kind " << e[0];
        EXPECT_EQ(e[1], st.actionState) << "kind " << e[0];
        previous = e[1];
    }
}

// copyFrom writes the clamped percentage back into the shared setting and marks it changed just
// when the value moved: 30 becomes 50 and is marked, while 50 is already on the limit and stays
// unmarked.
TEST_F(SymbolState, ASnapshotKeepsNamesAndViewDataAndClampsTheFitPercent) {
    struct Case {
        int fit, expected;
        bool changed;
    } cases[] = {{30, 50, true}, {120, 100, true}, {70, 70, false}, {50, 50, false}};
    for (const Case& c : cases) {
        cfgStore::reset();
        cfg_symViewfitpercent.value = c.fit;
        cfg_symViewfitpercent.changed = false;
        symState other(nullptr), snap(nullptr);
        snap.copyFrom(&other);
        EXPECT_EQ(c.expected, cfg_symViewfitpercent.value) << c.fit;
        EXPECT_EQ(c.changed, cfg_symViewfitpercent.changed) << c.fit;
    }

    // Names: the buffers when set, else the library's path and the symbol's name; empty without.
    symState empty(nullptr), fromEmpty(nullptr);
    fromEmpty.copyFrom(&empty);
    EXPECT_EQ("", fromEmpty.libraryName);
    EXPECT_EQ("", fromEmpty.partName);

    const std::string path = sandbox.file("parts.slb", "*version 8.0 0\n@index\n");
    symState live(nullptr);
    live.library = std::make_unique<symlib>();
    ASSERT_EQ(0, live.library->load(path));
    live.setSymbol(symtest::makeSymbol("NAND").release(), true);
    // Pin name, pin number, origin and action state differ from those of a new state, so the equal
    // values below prove a copy.
    live.nextPinName = "pin7";
    live.nextPinNumber = "7";
    live.origin = point{40, 50};
    live.actionState = 25;
    live.x = 33;
    cfg_symSnapToGrid.value = 1;
    symState snap(nullptr);
    snap.copyFrom(&live);
    EXPECT_EQ(live.library->fileName(), snap.libraryName);
    EXPECT_EQ("NAND", snap.partName);
    EXPECT_EQ("pin7", snap.nextPinName);
    EXPECT_EQ("7", snap.nextPinNumber);
    EXPECT_EQ(40, snap.origin.x);
    EXPECT_EQ(50, snap.origin.y);
    EXPECT_EQ(25, snap.actionState);
    EXPECT_EQ(33, snap.x);
    EXPECT_EQ(nullptr, snap.symbol);  // the snapshot owns nothing
    EXPECT_EQ(nullptr, snap.library);
    // The library is still loaded, so this shows that a filled name buffer wins over the library's
    // path.
    live.libraryName = "kept.slb";
    symState again(nullptr);
    again.copyFrom(&live);
    EXPECT_EQ("kept.slb", again.libraryName);
    again.copyFrom(nullptr);  // nothing
    EXPECT_EQ("kept.slb", again.libraryName);

    // The file directory: the library's folder, else the working folder.
    std::string dir;
    live.fileDirectory(dir);
    EXPECT_EQ(std::filesystem::path(path).parent_path().string() + "/", dir);
    empty.fileDirectory(dir);
    EXPECT_EQ(empty.workingDir, dir);
}

TEST_F(SymbolState, ReleasingTwiceIsHarmless) {
    symState st(nullptr);
    st.library = std::make_unique<symlib>();
    st.setSymbol(symtest::makeSymbol().release(), true);
    // The selection points at a graphic inside the symbol's body, so release() has to empty it
    // together with the symbol.
    st.selection.addGraphic(symtest::rectOf(*st.symbol), nullptr);
    st.release();
    EXPECT_EQ(nullptr, st.symbol);
    EXPECT_EQ(nullptr, st.library);
    EXPECT_TRUE(st.selection.empty());
    st.release();
    EXPECT_EQ(nullptr, st.symbol);
}

// With a grid of 10, 23 and 37 go to 20 and 40; with the text grid of 2 they go to 24 and 38,
// halfway values rounding up. Stay off frees points but not texts, text off frees texts but not
// points, and snap off frees both.
TEST_F(SymbolState, PointsSnapToTheSymbolGridAndTextsToTheSymbolTextGrid) {
    symState st(nullptr);
    cfg_symgridsize.value = 10;
    struct Case {
        int stay, snap, text;
        point in, grid, textGrid;
    } cases[] = {
        {1, 1, 1, {23, 37}, {20, 40}, {24, 38}},
        {0, 1, 1, {23, 37}, {23, 37}, {24, 38}},
        {1, 0, 1, {23, 37}, {23, 37}, {23, 37}},
        {1, 1, 0, {23, 37}, {20, 40}, {23, 37}},
    };
    for (const Case& c : cases) {
        cfg_symStayOnGrid.value = c.stay;
        cfg_symSnapToGrid.value = c.snap;
        cfg_symTextStayOnGrid.value = c.text;
        point g = c.in, t = c.in;
        st.snapPoint(&g);
        st.snapTextPoint(&t);
        EXPECT_EQ(c.grid.x, g.x) << c.stay << c.snap << c.text;
        EXPECT_EQ(c.grid.y, g.y) << c.stay << c.snap << c.text;
        EXPECT_EQ(c.textGrid.x, t.x) << c.stay << c.snap << c.text;
        EXPECT_EQ(c.textGrid.y, t.y) << c.stay << c.snap << c.text;
    }
    // Both coordinates lie below the origin's 20 and are raised to it.
    point p{5, -3};
    st.clampToOrigin(&p);
    EXPECT_EQ(20, p.x);
    EXPECT_EQ(20, p.y);
}

// Mend: a symbol window keeps its own text grid; the schematic editor's "TEXTGRIDSIZE" is neither
// forced to 2 nor marked to be written at exit.
TEST_F(SymbolState, OpeningAndClosingASymbolWindowLeavesTheSchematicTextGridAlone) {
    cfg_TEXTGRIDSIZE.value = 5;
    cfg_TEXTGRIDSIZE.changed = false;
    {
        // The inner block ends the state's life before the checks after it, so that its destructor
        // is covered as well.
        symState st(nullptr);
        EXPECT_EQ(2, st.textGridSize());
        EXPECT_EQ(5, cfg_TEXTGRIDSIZE.value);
    }
    EXPECT_EQ(5, cfg_TEXTGRIDSIZE.value);
    EXPECT_FALSE(cfg_TEXTGRIDSIZE.changed);
    schState schematic(nullptr);
    EXPECT_EQ(5, schematic.textGridSize());
}

}  // namespace
