// Analysis > Ostle Setup with the sheet's answer given by the test: how the record fills the pages,
// what OK stores in the record, the design and the checkpoint options, what Cancel keeps, and the
// record read from and written back to the design's "@analysis" lines.
#include "editor/designview/analysis/ostlecommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/designview/designnetlist.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgstore.h"
#include "editor/tools/analysisset.h"
#include "editor/window/edstate.h"

namespace {

// Runs the Ostle setup command against a host that opens the sheet's pages and then answers in
// place of the user. runSheet keeps a copy of the opened pages and fills the result as an
// untouched sheet would leave it; the test's lambda changes single fields and returns true for OK
// or false for Cancel. The tests then look at the record, the root's save mark and the number of
// checkpoint writes. Most pass a record directly, while the last goes through the design's text
// lines.
class scriptedOstle : public ostleSetupHost {
public:
    std::function<bool(ostleSetup::sheet&, unsigned, ostleSheetResult*)> sheet;
    // windowMode is kept in the option's numbering, one above the page's: this 3 is shown as 2 and
    // stored as 3 again, so an untouched sheet causes no write.
    int autoLoad = 0, windowMode = 3;
    int written = 0;
    ostleSetup::sheet given;  // the pages as they were opened
    bool runSheet(ostleSetup::sheet& values, unsigned mask, ostleSheetResult* out) override {
        // Must come before the copies below: opening fills the page values that given and the
        // result are taken from.
        values.open(mask);
        given = values;
        // The result starts as what the pages show, so a lambda that does nothing stands for OK
        // without a change.
        out->start = values.start;
        out->textFormat = values.data.textFormat;
        out->mask = mask;
        out->autoLoad = values.checkpoint.autoLoad;
        out->windowMode = values.checkpoint.windowMode;
        return sheet ? sheet(values, mask, out) : true;
    }
    void readCheckpointOptions(int* a, int* m) override {
        *a = autoLoad;
        *m = windowMode;
    }
    void writeCheckpointOptions(int a, int m) override {
        ++written;
        autoLoad = a;
        windowMode = m;
    }
};

class OstleSetup : public ::testing::Test {
protected:
    void SetUp() override { cfgStore::reset(); }
    void TearDown() override { cfgStore::reset(); }
    scriptedOstle host;
};

TEST_F(OstleSetup, TheRecordFillsThePages) {
    struct row {
        // These four go into the record; the three on the next line are what the pages must show
        // for them.
        int csdf, autoRun, startup, monitor;
        int shownAutoRun, shownStartup, shownTextFormat;
    } rows[] = {
        {0, 1, 2, 0, 0, 1, 0},   // run after simulation, all markers
        {0, 0, 0, 0, 2, 3, 0},   // no run, nothing shown
        {0, 1, 3, 1, 1, 0, -1},  // monitoring: the text format is not available
        {1, 1, 1, 1, 0, 2, 1},   // the text format wins over monitoring
    };
    for (const row& r : rows) {
        analysisSetupSet set;
        // The -1 goes with a mask in the present form; a record in the older form has 0 or more
        // there and is converted when the sheet opens.
        set.setOstle(r.csdf, 0x111110, -1, r.autoRun, r.startup, r.monitor);
        host.sheet = [](ostleSetup::sheet&, unsigned, ostleSheetResult*) { return false; };
        optcmd::ostleSetup(host, set, nullptr);
        // One page choice covers two record fields: 0 is run after simulation, 1 is monitoring and
        // 2 is neither. The last row has monitor set but shows 0, because the text format rules
        // monitoring out.
        EXPECT_EQ(r.shownAutoRun, host.given.start.autoRun) << r.csdf << r.autoRun << r.startup << r.monitor;
        // The page counts the other way round, 3 minus the stored value: 2 is shown as 1, 0 as 3,
        // 3 as 0 and 1 as 2.
        EXPECT_EQ(r.shownStartup, host.given.start.atStartup) << r.csdf << r.autoRun << r.startup << r.monitor;
        EXPECT_EQ(r.shownTextFormat, host.given.data.textFormat) << r.csdf << r.autoRun << r.startup << r.monitor;
    }
}

TEST_F(OstleSetup, OkStoresWhatChangedAndTouchesTheDesignOnlyForOtherResults) {
    struct row {
        const char* what;
        std::function<void(ostleSheetResult&)> edit;
        // Two separate outcomes: whether the record differs, and whether the root is marked for
        // saving.
        bool recordChanged, resimulate;
        int csdf, mask, autoRun, startup, monitor;
    } rows[] = {
        {"nothing changed", [](ostleSheetResult&) {}, false, false, 0, 0x111110, 1, 2, 0},
        {"start-up only", [](ostleSheetResult& r) { r.start.atStartup = 0; }, true, false, 0, 0x111110, 1, 3, 0},
        {"monitor", [](ostleSheetResult& r) { r.start.autoRun = 1; }, true, false, 0, 0x111110, 0, 2, 1},
        {"monitor beside the text format",
         [](ostleSheetResult& r) {
             // Monitoring and the text format are asked for together. The format is stored and
             // monitoring dropped, and autoRun ends at 0 as well, so the choice does not fall back
             // to running after simulation.
             r.start.autoRun = 1;
             r.textFormat = 1;
         },
         true, true, 1, 0x111110, 0, 2, 0},
        {"no run", [](ostleSheetResult& r) { r.start.autoRun = 2; }, true, false, 0, 0x111110, 0, 2, 0},
        {"mask", [](ostleSheetResult& r) { r.mask = 0x888880; }, true, true, 0, 0x888880, 1, 2, 0},
        {"text format not available counts as off", [](ostleSheetResult& r) { r.textFormat = -1; }, false, false, 0,
         0x111110, 1, 2, 0},
    };
    for (const row& r : rows) {
        analysisSetupSet set;
        // A fresh record for every row, so each expected set of values is this one with only that
        // row's edit applied.
        set.setOstle(0, 0x111110, -1, 1, 2, 0);
        schematic root;
        host.sheet = [&](ostleSetup::sheet&, unsigned, ostleSheetResult* out) {
            r.edit(*out);
            return true;
        };
        const optcmd::ostleOutcome o = optcmd::ostleSetup(host, set, &root);
        EXPECT_TRUE(o.ok) << r.what;
        EXPECT_EQ(r.recordChanged, o.recordChanged) << r.what;
        // Only another mask or another text format marks the root. The rows that change just the
        // start choices change the record and leave the root unmarked.
        EXPECT_EQ(r.resimulate, root.needsSave()) << r.what;
        EXPECT_EQ(r.csdf, set.ostleCsdf()) << r.what;
        EXPECT_EQ(r.mask, set.ostleDataCollection()) << r.what;
        EXPECT_EQ(r.autoRun, set.ostleAutoRun()) << r.what;
        EXPECT_EQ(r.startup, set.ostleStartup()) << r.what;
        EXPECT_EQ(r.monitor, set.ostleMonitor()) << r.what;
        EXPECT_EQ(0, host.written) << r.what;
    }
}

TEST_F(OstleSetup, AnOlderRecordIsStoredConvertedOnlyWithAnotherChange) {
    analysisSetupSet set;
    set.setOstle(0, 1, 0, 1, 2, 0);  // markers only, in the older form
    host.sheet = [](ostleSetup::sheet& values, unsigned mask, ostleSheetResult*) {
        // The pages never see the older form: the stored 1 arrives as 0x444440, with the first
        // choice at markers.
        EXPECT_EQ(0x444440u, mask);
        EXPECT_EQ(ostleSetup::atMarkers, values.data.choice[0]);
        return true;
    };
    EXPECT_FALSE(optcmd::ostleSetup(host, set, nullptr).recordChanged);
    // Conversion alone is not a change, so after a plain OK the record still holds the older 1 and
    // 0.
    EXPECT_EQ(1, set.ostleDataCollection());
    EXPECT_EQ(0, set.ostleCollectAll());

    host.sheet = [](ostleSetup::sheet&, unsigned, ostleSheetResult* out) {
        out->start.atStartup = 3;
        return true;
    };
    EXPECT_TRUE(optcmd::ostleSetup(host, set, nullptr).recordChanged);
    // One real change, the start-up choice, brings the converted mask and the -1 into the record
    // with it.
    EXPECT_EQ(0x444440, set.ostleDataCollection());
    EXPECT_EQ(-1, set.ostleCollectAll());
    EXPECT_EQ(0, set.ostleStartup());
}

TEST_F(OstleSetup, CheckpointOptionsAreWrittenWhenTheyChangeAndCancelKeepsEverything) {
    analysisSetupSet set;
    set.setOstle(0, 0x111110, -1, 1, 2, 0);
    host.autoLoad = 1;
    host.windowMode = 2;
    host.sheet = [](ostleSetup::sheet& values, unsigned, ostleSheetResult*) {
        EXPECT_EQ(1, values.checkpoint.autoLoad);
        // The option's 2 is the page's 1.
        EXPECT_EQ(1, values.checkpoint.windowMode);
        return true;
    };
    optcmd::ostleSetup(host, set, nullptr);
    EXPECT_EQ(0, host.written) << "the same options";

    host.sheet = [](ostleSetup::sheet&, unsigned, ostleSheetResult* out) {
        out->autoLoad = 0;
        out->windowMode = 2;
        return true;
    };
    optcmd::ostleSetup(host, set, nullptr);
    // Both options changed but were written in one call; the page's 2 is stored as 3.
    EXPECT_EQ(1, host.written);
    EXPECT_EQ(0, host.autoLoad);
    EXPECT_EQ(3, host.windowMode);

    schematic root;
    host.sheet = [](ostleSetup::sheet&, unsigned, ostleSheetResult* out) {
        // Edits both the mask and a checkpoint option before cancelling, to show that neither the
        // record nor the options take anything over.
        out->mask = 0x888880;
        out->autoLoad = 1;
        return false;
    };
    EXPECT_FALSE(optcmd::ostleSetup(host, set, &root).ok);
    EXPECT_EQ(0x111110, set.ostleDataCollection());
    // Still the one write from the OK before.
    EXPECT_EQ(1, host.written);
    EXPECT_FALSE(root.needsSave());
}

TEST_F(OstleSetup, TheBodyWritesTheRecordBackIntoTheDesignsLines) {
    schematic root;
    root.analysisLines = {"@analysis", ".OSTLE 0 2 1 1 0 2"};  // collect nothing, older form
    schState st(nullptr);
    st.design = &root;
    host.sheet = [](ostleSetup::sheet&, unsigned, ostleSheetResult*) { return true; };
    optcmd::viewOstleSetup(host, &st);
    // The line keeps its older form word for word: an OK without a change does not rewrite it.
    EXPECT_EQ((std::vector<std::string>{"@analysis", ".OSTLE 0 2 1 1 0 2"}), root.analysisLines) << "nothing changed";
    EXPECT_FALSE(root.needsSave());

    host.sheet = [](ostleSetup::sheet&, unsigned, ostleSheetResult* out) {
        // The page's 2 is no run, which the record read back below shows as an autoRun of 0.
        out->start.autoRun = 2;
        return true;
    };
    optcmd::viewOstleSetup(host, &st);
    EXPECT_TRUE(root.needsSave());
    // The lines are read back into a new record, so the check covers what the design would give
    // the next time it is read.
    analysisSetupSet back;
    ASSERT_EQ(0, readDesignSetups(root, back));
    // The 2 and 1 of the older line come back as the converted mask and -1, stored along with the
    // changed run choice.
    EXPECT_EQ(0x888880, back.ostleDataCollection());
    EXPECT_EQ(-1, back.ostleCollectAll());
    EXPECT_EQ(0, back.ostleAutoRun());
    // Not edited: the page showed it as 1 and it went back as 3 minus 1.
    EXPECT_EQ(2, back.ostleStartup());
}

}  // namespace
