// The Options bodies with the dialogs' results given by the test: which settings items are stored
// (and marked for writing at exit), what is repainted, and the design's restricted operations.
#include "editor/designview/options/optioncommands.h"
#include "editor/document/schematic.h"
#include "editor/document/setupflags.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A host whose dialogs answer with what the test does to the record.
class scriptedOptions : public optionsHost {
public:
    std::function<bool(schematicDisplayRecord&)> display = [](schematicDisplayRecord&) { return true; };
    std::function<bool(panZoomRecord&)> panZoom = [](panZoomRecord&) { return true; };
    std::function<bool(restrictedOpsRecord&)> restricted = [](restrictedOpsRecord&) { return true; };
    // The -1 means the call never came, which keeps it apart from a call with 0 or false.
    int repaints = 0, cursorPane = -1, step = -1, delay = -1;

    bool runDisplayOptions(schematicDisplayRecord& r, char) override { return display(r); }
    bool runPanZoom(panZoomRecord& r) override { return panZoom(r); }
    bool runRestrictedOperations(restrictedOpsRecord& r) override { return restricted(r); }
    void repaintAllViews() override { ++repaints; }
    void showCursorPane(bool on) override { cursorPane = on; }
    void setAutoPanStep(int p) override { step = p; }
    void setAutoPanDelay(int ms) override { delay = ms; }
};

class OptionCommands : public ::testing::Test {
protected:
    // The tests compare with reset values such as a grid size of 10, so nothing stored by another
    // test may be left over.
    void SetUp() override { cfgStore::reset(); }
    void TearDown() override { cfgStore::reset(); }
    scriptedOptions host;
};

TEST_F(OptionCommands, DisplayOptionsStoresWhatChangedAndRepaintsOnlyForTheGrid) {
    struct Case {
        const char* what;
        std::function<void(schematicDisplayRecord&)> edit;
        // What each row expects: grid covers both grid size items, which must change together, and
        // repaint is set only along with it.
        bool grid, textGrid, repaint;
    };
    const Case cases[] = {
        {"text grid alone", [](schematicDisplayRecord& r) { r.textGridSize = 2; }, false, true, false},
        {"grid size", [](schematicDisplayRecord& r) { r.gridSize = 20; }, true, false, true},
        {"nothing", [](schematicDisplayRecord&) {}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the 20 stored by the second row would still be there in the third, which
        // expects 10 and no marks.
        cfgStore::reset();
        host.repaints = 0;
        host.display = [&](schematicDisplayRecord& r) {
            c.edit(r);
            return true;
        };
        optcmd::displayOptions(host);
        EXPECT_EQ(c.grid, cfg_GRIDSIZE.changed != 0);
        EXPECT_EQ(c.grid, cfg_schgridsize.changed != 0);
        EXPECT_EQ(c.grid ? 20 : 10, cfg_schgridsize.value);
        EXPECT_EQ(c.textGrid, cfg_TEXTGRIDSIZE.changed != 0);
        EXPECT_EQ(c.repaint ? 1 : 0, host.repaints);
    }
    // The cursor pane follows at once; Cancel stores nothing.
    cfgStore::reset();
    host.display = [](schematicDisplayRecord& r) {
        r.cursorXY = 0;
        return true;
    };
    optcmd::displayOptions(host);
    // 0 and not -1: the host was really told to hide the pane, besides the setting being stored.
    EXPECT_EQ(0, host.cursorPane);
    EXPECT_EQ(0, cfg_cursorxyOn.value);
    cfgStore::reset();
    host.display = [](schematicDisplayRecord& r) {
        r.gridSize = 30;
        return false;
    };
    optcmd::displayOptions(host);
    // The size is 10 after a reset, so the 30 left in the record by the cancelled dialog was
    // dropped.
    EXPECT_EQ(10, cfg_GRIDSIZE.value);
    EXPECT_FALSE(cfg_GRIDSIZE.changed);
}

TEST_F(OptionCommands, PanZoomStoresTheZoomStepAndAutoPanToggledTwiceIsNotWritten) {
    host.panZoom = [](panZoomRecord& r) {
        // The record holds a factor and the setting a percentage on top of 1: 1.25 is stored as
        // 25.
        r.zoomFactor = 1.25;
        r.hotZone = 3;
        return true;
    };
    optcmd::panZoom(host);
    EXPECT_EQ(25, cfg_zoomdelta.value);
    EXPECT_TRUE(cfg_zoomdelta.changed);
    // The step is handed to the host during the command, so it takes effect without waiting for
    // the settings to be written.
    EXPECT_EQ(3, host.step);
    EXPECT_EQ(-1, host.delay);  // not changed: not given

    cfgStore::reset();
    host.panZoom = [](panZoomRecord& r) {
        // Turns over whatever the dialog is shown, so the same lambda serves both calls: the first
        // takes 1 to 0 and sets the mark, the second takes 0 back to 1. Being at its starting
        // value again, the item has nothing to write and the mark goes.
        r.autoPan = !r.autoPan;
        return true;
    };
    optcmd::panZoom(host);
    EXPECT_EQ(0, cfg_autoPan.value);
    EXPECT_TRUE(cfg_autoPan.changed);
    optcmd::panZoom(host);
    EXPECT_EQ(1, cfg_autoPan.value);
    EXPECT_FALSE(cfg_autoPan.changed);
    EXPECT_FALSE(cfg_zoomdelta.changed);  // the factor shown came back unchanged
}

TEST_F(OptionCommands, RestrictedOperationsWritesTheFlagsAndMarksTheRootOnlyWhenChanged) {
    schematic root;
    schematic child(nullptr, &root);
    // The flag is on the root only, yet the dialog opened for the child must show autoStimulus as
    // 1.
    root.setupFlags = setupAutoGenStim;
    child.setupFlags = 0;
    optcmd::restrictedOperations(host, &child);
    EXPECT_FALSE(root.needsSave());  // OK without a change

    host.restricted = [](restrictedOpsRecord& r) {
        EXPECT_EQ(1u, r.autoStimulus);
        EXPECT_EQ(0u, r.noStimulusWarnings);
        r.wireLabelConnectivity = 1;
        r.unconnectedPinWarnings = 1;
        return true;
    };
    optcmd::restrictedOperations(host, &child);
    // The choices are split between two designs: label connectivity goes into the flags of the
    // child the command was called for, while the pin warning goes to the root, beside the
    // stimulus flag already there.
    EXPECT_EQ(unsigned(setupConnectViaLabel), child.setupFlags);
    EXPECT_EQ(unsigned(setupAutoGenStim | setupUnconnectedPins), root.setupFlags);
    // The root carries the save mark even though the command was given the child.
    EXPECT_TRUE(root.needsSave());
    // The accepted choices are also kept as settings; the stimulus warning was not touched in the
    // dialog and stays 0.
    EXPECT_EQ(1, cfg_ConnectLabels.value);
    EXPECT_EQ(1, cfg_UnconnectedPinWarnings.value);
    EXPECT_EQ(0, cfg_NoStim4ExtIFPortsWarnings.value);

    // A design without a parent, so its own flags and its own save mark would show anything a
    // cancelled dialog let through.
    schematic untouched;
    untouched.setupFlags = 0;
    host.restricted = [](restrictedOpsRecord& r) {
        r.appendPageNumber = 1;
        return false;
    };
    optcmd::restrictedOperations(host, &untouched);
    EXPECT_EQ(0u, untouched.setupFlags);
    EXPECT_FALSE(untouched.needsSave());
}

}  // namespace
