// The Netlist Setting templates (stored in the reverse of the shown order, empty meaning
// "template") and its defaults; the waveform viewer's setup pages and data-collection mask.
#include "editor/dialogs/netlistsetting.h"
#include "editor/dialogs/ostlesetup.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "editor/netlist/oslcollection.h"

#include <deque>
#include <string>
#include <vector>

namespace {

using names = std::deque<std::string>;

// Each text is read into the shown order, written back from the rows and read again, which must
// give the same rows. The stored text itself need not survive: empty items vanish, so ",a,,b," is
// shown as b, a and comes back as "a,b".
TEST(NetlistTemplates, TextAndDisplayOrder) {
    struct Case {
        std::string text;
        names shown;
    };
    const Case cases[] = {{"", {"template"}},
                          {"third,second,first", {"first", "second", "third"}},
                          {",a,,b,", {"b", "a"}},
                          {"only", {"only"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const names shown = netlistSetting::namesFromText(c.text);
        EXPECT_EQ(c.shown, shown);
        // Writing the rows as shown gives the stored order back (empty text: "template").
        std::string text = "unchanged";
        netlistSetting::templatesText(netlistSetting::namesFromRows({shown.begin(), shown.end()}), text);
        EXPECT_EQ(c.text.empty() ? "template" : c.text == ",a,,b," ? "a,b" : c.text, text);
        EXPECT_EQ(shown, netlistSetting::namesFromText(text));
    }
    std::string kept = "kept";
    // With no rows the output string is left untouched and not cleared, so the caller keeps its
    // former value.
    netlistSetting::templatesText({}, kept);
    EXPECT_EQ("kept", kept);
    // Format 0 is flat and 1 hierarchical, as the saved defaults below show. The global option is
    // offered only for the latter.
    EXPECT_FALSE(netlistSetting::makeGlobalEnabled(0));
    EXPECT_TRUE(netlistSetting::makeGlobalEnabled(1));
}

// Resets the configuration store after each test, before the base class tears down, so that keys
// loaded from one test's file do not reach the next.
class NetlistDefaults : public DialogsTest {
protected:
    void TearDown() override {
        cfgStore::reset();
        DialogsTest::TearDown();
    }
};

TEST_F(NetlistDefaults, SaveAsDefaultWritesTheThreeKeys) {
    const std::string ini = sandbox.file("draftworks.ini", "");
    theCfgStore.load(ini.c_str(), cfgStoreName);
    // Returns an empty string both for a missing key and for an empty value, so a check against ""
    // does not tell them apart.
    auto key = [](const char* name) {
        char value[200] = {};
        return std::string(theCfgStore.getString("NETLIST SETTING", name, value, sizeof value) ? value : "");
    };
    netlistSetting::saveDefaults(theCfgStore, 1, {"first", "second"}, true);
    EXPECT_EQ("Hierarchical", key("NetlistFormat"));
    // The names are passed in shown order and stored reversed, as the template text is.
    EXPECT_EQ("second,first", key("UseTemplates"));
    EXPECT_EQ("TRUE", key("MakeDotParamGlobal"));
    netlistSetting::saveDefaults(theCfgStore, 0, {}, false);
    EXPECT_EQ("Flat", key("NetlistFormat"));
    EXPECT_EQ("", key("UseTemplates"));
    EXPECT_EQ("FALSE", key("MakeDotParamGlobal"));
}

TEST(OstleCollection, MarkersOnlySpecsAndLegacyConversion) {
    struct Kind {
        int kind;
        unsigned bit;
    };
    for (const Kind k :
         {Kind{0, 0x40}, Kind{2, 0x40}, Kind{1, 0x400}, Kind{5, 0x4000}, Kind{6, 0x40000}, Kind{7, 0x400000}}) {
        SCOPED_TRACE(k.kind);
        EXPECT_TRUE(oslCollection::isAtMarkersOnly(k.bit, k.kind));
        // With every other bit set the answer is still no, so only the bit of that kind counts.
        // Kinds 0 and 2 share one bit.
        EXPECT_FALSE(oslCollection::isAtMarkersOnly(0xFFFFFFFFu & ~k.bit, k.kind));
    }
    EXPECT_FALSE(oslCollection::isAtMarkersOnly(0xFFFFFFFFu, 3));

    std::string text;
    // The last three arguments are the bits for everything, for everything through alias, and for
    // nothing. The third call has only its last bit set and so adds no text.
    oslCollection::appendSpec(0x10, text, "V", 0x10, 0x20, 0x80);
    oslCollection::appendSpec(0x200, text, "I", 0x100, 0x200, 0x800);
    oslCollection::appendSpec(0x8000, text, "W", 0x1000, 0x2000, 0x8000);
    EXPECT_EQ("V(*) I(alias(*)) ", text);

    struct Legacy {
        int mode, all;
        int converted;
    };
    // A legacy mode becomes one choice repeated in five hex digits: mode 1 gives 4s, mode 2 gives
    // 8s, and mode 0 gives 1s or 2s depending on the second value. A second value of -1 marks a
    // record that is already converted, whose mode is kept.
    const Legacy cases[] = {{1, 0, 0x444440}, {2, 1, 0x888880}, {0, 1, 0x111110},
                            {0, 0, 0x222220}, {0, -1, 0},       {0x20, -1, 0x20}};
    for (const Legacy& c : cases) {
        int mode = c.mode, all = c.all;
        oslCollection::convertLegacy(&mode, &all);
        EXPECT_EQ(c.converted, mode);
        EXPECT_EQ(-1, all);
        oslCollection::convertLegacy(&mode, &all);  // a converted record stays as it is
        EXPECT_EQ(c.converted, mode);
    }
}

TEST(OstleSetupPages, StartUpTextFormatAndCoupling) {
    ostleSetup::sheet s;
    // One bit for each of the five classes, four bits apart: all, all but internal, all, all,
    // none. The mask must come back unchanged.
    s.open(0x10 | 0x200 | 0x1000 | 0x10000 | 0x800000);
    EXPECT_EQ(0x10u | 0x200 | 0x1000 | 0x10000 | 0x800000, s.mask());

    s.chooseAutoRun(1);  // monitor: the text format is not available
    EXPECT_EQ(-1, s.data.textFormat);
    EXPECT_FALSE(s.data.textFormatEnabled);
    s.chooseAutoRun(2);
    EXPECT_EQ(0, s.data.textFormat);
    EXPECT_TRUE(s.data.textFormatEnabled);
    // The exclusion works both ways: monitoring disables the text format, and the text format
    // disables monitoring.
    s.setTextFormat(true);
    EXPECT_FALSE(s.start.monitorEnabled);
    s.setTextFormat(false);
    EXPECT_TRUE(s.start.monitorEnabled);

    s.chooseCollect(3, ostleSetup::none);
    s.chooseCollect(0, ostleSetup::atMarkers);
    EXPECT_FALSE(s.data.digitalEnabled);
    EXPECT_EQ(ostleSetup::none, s.data.choice[3]);  // kept while disabled
    s.chooseCollect(0, ostleSetup::allButInternal);
    EXPECT_TRUE(s.data.digitalEnabled);
    // Enabling the digital class again sets it to all and does not bring back the earlier choice
    // of none.
    EXPECT_EQ(ostleSetup::all, s.data.choice[3]);
    s.chooseCollect(2, ostleSetup::atMarkers);  // Power has no markers-only entry
    EXPECT_EQ(ostleSetup::all, s.data.choice[2]);

    // A class without a bit, or with a bit its combo lacks, opens at "All".
    ostleSetup::sheet t;
    t.open(0x40 | 0x4000);
    EXPECT_EQ(ostleSetup::atMarkers, t.data.choice[0]);
    EXPECT_EQ(ostleSetup::all, t.data.choice[2]);
    EXPECT_FALSE(t.data.digitalEnabled);
    // Opening and reading the mask back fills the gaps: the classes without a bit get their all
    // bit, Power trades 0x4000 for 0x1000, and the disabled digital class still contributes
    // 0x10000.
    EXPECT_EQ(0x40u | 0x100 | 0x1000 | 0x10000 | 0x100000, t.mask());
}

TEST(OstleSetupPages, CheckpointWindowFollowsAutoLoad) {
    ostleSetup::sheet s;
    s.checkpoint.autoLoad = 1;
    s.checkpoint.windowMode = 1;
    s.open(0);
    EXPECT_EQ(1, s.checkpoint.windowMode);
    s.setAutoLoad(false);
    // Switching auto load off forces mode 2, and the choice of mode 1 below is ignored until auto
    // load is on again.
    EXPECT_EQ(2, s.checkpoint.windowMode);
    EXPECT_FALSE(s.checkpoint.perWorkingEnabled);
    s.chooseWindowMode(1);
    EXPECT_EQ(2, s.checkpoint.windowMode);
    s.setAutoLoad(true);
    s.chooseWindowMode(0);
    EXPECT_EQ(0, s.checkpoint.windowMode);

    ostleSetup::sheet off;
    off.checkpoint.windowMode = 1;
    off.open(0);
    EXPECT_EQ(2, off.checkpoint.windowMode);
    ostleSetup::sheet unavailable;
    // A value of -1 means auto load is not available. Unlike the off state, it leaves the stored
    // window mode alone.
    unavailable.checkpoint.autoLoad = -1;
    unavailable.checkpoint.windowMode = 1;
    unavailable.open(0);
    EXPECT_FALSE(unavailable.checkpoint.autoLoadEnabled);
    EXPECT_EQ(1, unavailable.checkpoint.windowMode);
}

}  // namespace
