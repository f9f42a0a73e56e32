// The symbol editor's Options bodies with the dialogs' results given by the test: which settings
// items are stored (and marked for writing at exit), what is repainted, and the zoom factor stored
// as a step.
#include "editor/symbols/window/symoptions.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Runs the symbol editor's option commands against a host whose dialogs are scripted, then checks
// the settings items and the calls the host recorded. A test puts an edit into one of the function
// members, and the command's record passes through it before ok is returned as the dialog's
// answer. The tests then read value and changed in the global cfg items, and the repaint count,
// cursor pane and scrolling values in the host. Those items outlive a test, so the store is reset
// around each test and again wherever a loop needs independent cases.
class scriptedSymOptions : public symOptionsHost {
public:
    // The default edits leave the record as the command filled it, like a user who presses OK at
    // once.
    std::function<void(symbolDisplayRecord&)> display = [](symbolDisplayRecord&) {};
    std::function<void(autoRepeatRecord&)> repeat = [](autoRepeatRecord&) {};
    std::function<void(panZoomRecord&)> panZoom = [](panZoomRecord&) {};
    bool ok = true;
    // The -1 means the setter was not called. showCursorPane stores a bool, so after a call
    // cursorPane is 0 or 1.
    int repaints = 0, cursorPane = -1, step = -1, delay = -1;
    char unit = 0;

    // The edit runs even when ok is false. A cancelled case therefore hands back an altered
    // record, and the test shows that the command ignores it.
    bool runSymbolDisplay(symbolDisplayRecord& r, char u) override {
        unit = u;
        display(r);
        return ok;
    }
    bool runAutoRepeat(autoRepeatRecord& r, char u) override {
        unit = u;
        repeat(r);
        return ok;
    }
    bool runPanZoom(panZoomRecord& r) override {
        panZoom(r);
        return ok;
    }
    void repaintAllViews() override { ++repaints; }
    void showCursorPane(bool on) override { cursorPane = on; }
    void setAutoPanStep(int p) override { step = p; }
    void setAutoPanDelay(int ms) override { delay = ms; }
};

class SymbolOptions : public ::testing::Test {
protected:
    void SetUp() override { cfgStore::reset(); }
    void TearDown() override { cfgStore::reset(); }
    scriptedSymOptions host;
};

TEST_F(SymbolOptions, DisplayOptionsStoresWhatChangedAndRepaintsForTheGrid) {
    struct displayCase {
        const char* what;
        std::function<void(symbolDisplayRecord&)> edit;
        bool ok;
        // The complete set of items expected to be marked; a watched item missing from this list
        // must stay unmarked.
        std::vector<const cfgItem*> stored;
        int repaints;
    };
    const displayCase cases[] = {
        {"grid size: the window's and the symbol editor's",
         [](symbolDisplayRecord& r) { r.gridSpacing = 20; },
         true,
         {&cfg_GRIDSIZE, &cfg_symgridsize},
         1},
        {"grid off", [](symbolDisplayRecord& r) { r.gridOn = 0; }, true, {&cfg_GRIDON}, 1},
        {"text grid alone", [](symbolDisplayRecord& r) { r.textSpacing = 2; }, true, {&cfg_TEXTGRIDSIZE}, 0},
        {"snap and gravity",
         [](symbolDisplayRecord& r) { r.snapToGrid = 0, r.gravity = 5; },
         true,
         {&cfg_symSnapToGrid, &cfg_gravity},
         0},
        {"changes cancelled", [](symbolDisplayRecord& r) { r.gridSpacing = 20, r.gridOn = 0; }, false, {}, 0},
        {"nothing", [](symbolDisplayRecord&) {}, true, {}, 0},
    };
    // Includes three items that no case stores (cfg_symStayOnGrid, cfg_symTextStayOnGrid,
    // cfg_symCursorXYOn), so a stray mark on them fails the test.
    const std::vector<const cfgItem*> watched = {&cfg_GRIDSIZE,      &cfg_symgridsize,       &cfg_GRIDON,
                                                 &cfg_TEXTGRIDSIZE,  &cfg_symSnapToGrid,     &cfg_gravity,
                                                 &cfg_symStayOnGrid, &cfg_symTextStayOnGrid, &cfg_symCursorXYOn};
    for (const displayCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this reset, a grid size of 20 stored by the first case would still be marked in
        // the cases after it.
        cfgStore::reset();
        host.repaints = 0;
        host.display = c.edit;
        host.ok = c.ok;
        symoptcmd::displayOptions(host, nullptr);
        for (const cfgItem* item : watched) {
            const bool expected = std::find(c.stored.begin(), c.stored.end(), item) != c.stored.end();
            EXPECT_EQ(expected, item->changed != 0) << item->key;
        }
        EXPECT_EQ(c.repaints, host.repaints);
        EXPECT_EQ('i', host.unit);
    }
    // The last case edits nothing after a reset, so this is the initial value. It also shows that
    // the 20 used above is a real change.
    EXPECT_EQ(10, cfg_GRIDSIZE.value);
    host.display = [](symbolDisplayRecord& r) { r.gridSpacing = 20; };
    host.ok = true;
    symoptcmd::displayOptions(host, nullptr);
    EXPECT_EQ(20, cfg_GRIDSIZE.value);
    EXPECT_EQ(20, cfg_symgridsize.value);
}

// Snap-to-grid turned off and on again in two runs leaves the item unchanged, unwritten.
TEST_F(SymbolOptions, ASwitchTurnedOffAndOnAgainIsNotWritten) {
    host.display = [](symbolDisplayRecord& r) { r.snapToGrid = 0; };
    symoptcmd::displayOptions(host, nullptr);
    EXPECT_TRUE(cfg_symSnapToGrid.changed);
    // The second run starts from the stored 0. Setting 1 brings the item back to its initial
    // value, and the mark must go away again.
    host.display = [](symbolDisplayRecord& r) { r.snapToGrid = 1; };
    symoptcmd::displayOptions(host, nullptr);
    EXPECT_FALSE(cfg_symSnapToGrid.changed);
    EXPECT_EQ(1, cfg_symSnapToGrid.value);
    host.display = [](symbolDisplayRecord& r) { r.cursorXY = 0; };
    symoptcmd::displayOptions(host, nullptr);
    EXPECT_EQ(0, host.cursorPane) << "the cursor pane follows its switch";
}

TEST_F(SymbolOptions, PanZoomStoresTheFactorAsAStepAndAppliesEdgeScrollingAtOnce) {
    struct panCase {
        const char* what;
        std::function<void(panZoomRecord&)> edit;
        // The values expected after the run; -1 for step and delay means the host must not be told
        // about edge scrolling.
        int zoomdelta, step, delay, fit;
    };
    // The stored step is (factor - 1) * 100, so 1.25 gives 25. Cases that leave the factor alone
    // keep 30.
    const panCase cases[] = {
        {"factor 1.3", [](panZoomRecord& r) { r.zoomFactor = 1.3; }, 30, -1, -1, 95},
        {"factor 1.25", [](panZoomRecord& r) { r.zoomFactor = 1.25; }, 25, -1, -1, 95},
        {"edge scrolling", [](panZoomRecord& r) { r.hotZone = 3, r.sensitivity = 500; }, 30, 3, 500, 95},
        {"fit share", [](panZoomRecord& r) { r.zoomFit = 80; }, 30, -1, -1, 80},
    };
    for (const panCase& c : cases) {
        SCOPED_TRACE(c.what);
        cfgStore::reset();
        // One host serves all the cases, so the 3 and 500 of the edge scrolling case would
        // otherwise show up in the next one.
        host.step = host.delay = -1;
        double offered = 0;
        // Notes the factor before the case's edit can replace it. The lambda refers to locals of
        // this pass, so it must be replaced before panZoomOptions is called in another.
        host.panZoom = [&](panZoomRecord& r) {
            offered = r.zoomFactor;
            c.edit(r);
        };
        symoptcmd::panZoomOptions(host, nullptr);
        EXPECT_DOUBLE_EQ(1.3, offered) << "the dialog gets 1 + symZoomdelta / 100";
        EXPECT_EQ(c.zoomdelta, cfg_symZoomdelta.value);
        EXPECT_EQ(c.step, host.step);
        EXPECT_EQ(c.delay, host.delay);
        EXPECT_EQ(c.fit, cfg_symViewfitpercent.value);
        EXPECT_FALSE(cfg_zoomdelta.changed) << "the schematic editor's step stays";
    }
}

TEST_F(SymbolOptions, AutoRepeatStoresItsThreeItemsAfterOk) {
    // The expectations inside the edit check what the command offers before any change: repeat off
    // and a vertical offset of 10.
    host.repeat = [](autoRepeatRecord& r) {
        EXPECT_EQ(0u, r.enabled);
        EXPECT_EQ(10, r.vOffset);
        r.enabled = 1;
        r.hOffset = 20;
    };
    symoptcmd::autoRepeatOptions(host, nullptr);
    EXPECT_EQ(1, cfg_symAutoRpt.value);
    EXPECT_EQ(20, cfg_symAutoRptX.value);
    EXPECT_TRUE(cfg_symAutoRptX.changed);
    // vOffset went back as the 10 it came with, so its item is not marked even though OK was
    // given.
    EXPECT_FALSE(cfg_symAutoRptY.changed);
    host.ok = false;
    // A new edit is needed because the first one expects enabled to be 0, and the first run has
    // stored 1.
    host.repeat = [](autoRepeatRecord& r) { r.vOffset = 50; };
    symoptcmd::autoRepeatOptions(host, nullptr);
    EXPECT_EQ(10, cfg_symAutoRptY.value) << "Cancel stores nothing";
}

}  // namespace
