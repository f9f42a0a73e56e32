/*
 * Exercises the settings store against ini files in a scratch folder. An item puts itself in a
 * static list when constructed; load fills the listed items from the file, setValue and assign
 * mark those that now differ from what was loaded, and saveChanged writes the marked ones back and
 * clears the marks. The list, the active path and the catalogue items are shared between tests, so
 * the fixture resets them around each one. Saved files are mostly compared whole, so an unwanted
 * edit elsewhere shows up too.
 */
#include "editor/foundation/cfgstore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/foundation/cfgcatalogue.h"
#include "platform/base/system.h"
#include "testsupport/sandbox.h"

namespace {

std::string fixture(const char* name) { return testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/" + name); }

// Puts the store back as it was before each test, and forgets the items a test made.
class CfgStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        cfgStore::reset();
        mark_ = cfgStore::count;
    }
    void TearDown() override {
        // The list must be cut back to the mark before made_ deletes the items, or it would be
        // left holding pointers to freed objects. This also gives the slots back, which matters
        // after the test that fills the list.
        cfgStore::reset(mark_);
        made_.clear();
    }

    // Builds an item of class T, whose constructor puts it in the store's list. The fixture owns
    // it, so the returned pointer is good until TearDown. With prefixed set, the store's name goes
    // in front of the section: "Draftworks" and "TOOLS" give "Draftworks TOOLS".
    template <class T, class D>
    T* make(const char* key, D def, const char* section = nullptr, int prefixed = 0) {
        auto* item = new T(key, def, section, prefixed);
        made_.emplace_back(item);
        return item;
    }

    // A copy of the fixture settings file in the scratch folder.
    std::string settingsCopy() { return dir.file("Kelbor.ini", fixture("settings.ini")); }

    testsupport::Sandbox dir;

private:
    int mark_ = 0;
    std::vector<std::unique_ptr<cfgItem>> made_;
};

TEST_F(CfgStoreTest, FixtureLoadsIntoTheItems) {
    theCfgStore.load(settingsCopy().c_str(), cfgStoreName);
    EXPECT_EQ(theCfgStore.name, "Draftworks");
    EXPECT_EQ(cfgStore::activeSettingsPath(), dir / "Kelbor.ini");

    EXPECT_EQ(cfg_pageSize.value, 'A');
    EXPECT_EQ(cfg_rubberband.value, 0);
    EXPECT_EQ(cfg_autoRpt.value, 1);
    EXPECT_EQ(cfg_zoomfactor.value, 150);
    EXPECT_EQ(cfg_viewfitpercent.value, 80);
    EXPECT_EQ(cfg_symViewfitpercent.value, 80);
    EXPECT_EQ(cfg_THICKLINESIZE.value, 5);
    // The fixture has no VERYTHICKLINESIZE, so this 5 is read from THICKLINESIZE, the item's
    // former key.
    EXPECT_EQ(cfg_VERYTHICKLINESIZE.value, 5);
    EXPECT_STREQ(cfg_BASEFONTNAME.value, "Courier New");
    EXPECT_EQ(cfg_BASEFONTWEIGHT.value, 400);  // empty in the file: the default stays
    EXPECT_EQ(cfg_CIVLevel.value, 7);
    EXPECT_EQ(cfg_GRIDSIZE.value, 20);
    EXPECT_STREQ(cfg_KELBORCMD.value, "kelbor64.exe");
    EXPECT_EQ(cfg_WINDOWSKELBOR.value, 0);
    EXPECT_EQ(cfg_TABSIZE.value, 4);
    EXPECT_STREQ(cfg_LIBPATH.value, "/opt/kelbor/lib;/home/user/lib");
    EXPECT_EQ(cfg_MaxMRPListSize.value, 7);
    EXPECT_EQ(cfg_NUMTRACECOLORS.value, 16);
    // The border sections are distinct per size.
    EXPECT_EQ(cfg_borderSettings[3].hZones.value, 6);  // D
    EXPECT_EQ(cfg_borderSettings[3].rounded.value, 1);
    EXPECT_EQ(cfg_borderSettings[2].hZones.value, 4);  // C keeps its default
    EXPECT_EQ(cfg_borderSettings[2].rounded.value, 0);
    // Absent keys keep their defaults; loading marks nothing changed.
    EXPECT_EQ(cfg_orthogonal.value, 1);
    EXPECT_STREQ(cfg_nltemplate.value, "$N_%04ld");
    for (int i = 0; i < cfgStore::count; ++i) EXPECT_EQ(cfgStore::items[i]->changed, 0) << cfgStore::items[i]->key;
}

TEST_F(CfgStoreTest, SavingChangesExactlyTheChangedKeys) {
    const std::string path = settingsCopy();
    const std::string before = testsupport::readFile(path);
    theCfgStore.load(path.c_str(), cfgStoreName);

    cfg_zoomfactor.setValue(200);
    cfg_zoomfactor.setValue(210);  // changed twice: still written
    cfg_WINDOWSKELBOR.setValue(1);
    cfg_BASEFONTNAME.assign("Arial Narrow");
    cfg_autoRpt.setValue(0);  // and back: nothing to write
    cfg_autoRpt.setValue(1);
    cfg_orthogonal.setValue(1);  // the value it has
    // Going round setValue sets the mark although the text equals the file's. Saving it must leave
    // that line as it stands, which is why no replacement for it appears below.
    cfg_pageSize.value = 'A';    // stored directly as the file has it, marked changed
    cfg_pageSize.changed = 1;
    EXPECT_EQ(cfg_autoRpt.changed, 0);
    EXPECT_EQ(cfg_zoomfactor.changed, 1);

    EXPECT_EQ(theCfgStore.saveChanged(), 0);
    std::string want = before;
    // Edits the expected text in step with the save. The newline in the search text makes the
    // whole value match, so 150 cannot match the start of 1500. ASSERT_NE returns from the lambda
    // alone, so the test goes on after a miss.
    auto replace = [&](const std::string& from, const std::string& to) {
        size_t at = want.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        want.replace(at, from.size(), to);
    };
    replace("zoomfactor=150\n", "zoomfactor=210\n");
    // A written switch takes the store's own spelling, ON or OFF, while an untouched one keeps the
    // spelling it had in the file.
    replace("WINDOWSKELBOR=off\n", "WINDOWSKELBOR=ON\n");
    replace("BASEFONTNAME=Courier New\n", "BASEFONTNAME=Arial Narrow\n");
    EXPECT_EQ(testsupport::readFile(path), want);
    for (int i = 0; i < cfgStore::count; ++i) EXPECT_EQ(cfgStore::items[i]->changed, 0) << cfgStore::items[i]->key;

    // Nothing changed since: a second save leaves the file alone.
    EXPECT_EQ(theCfgStore.saveChanged(), 0);
    EXPECT_EQ(testsupport::readFile(path), want);
}

TEST_F(CfgStoreTest, SwitchAndNumberParsing) {
    auto* sw = make<cfgbool>("sw", 1);
    // In these rows on, yes and true count in the letter cases tried, and so does exactly 1. The
    // rest are 0, with no trimming and no number parsing: " ON", "01" and "2" switch off.
    const struct {
        const char* text;
        int value;
    } switches[] = {{"ON", 1}, {"on", 1}, {"Yes", 1}, {"true", 1}, {"TRUE", 1}, {"1", 1}, {"OFF", 0}, {"no", 0},
                    {"0", 0},  {"01", 0}, {"1.0", 0}, {"2", 0},    {" ON", 0},  {"", 0},  {"yes!", 0}};
    for (const auto& c : switches) {
        // Start from the opposite value, so that a fromString that did nothing would fail the
        // check.
        sw->value = 1 - c.value;
        sw->fromString(c.text);
        EXPECT_EQ(sw->value, c.value) << c.text;
        char text[8];
        sw->toString(text, sizeof text);
        EXPECT_STREQ(text, c.value ? "ON" : "OFF");
    }

    auto* n = make<cfgint>("n", 5);
    // Parsing skips leading white space, takes an optional sign and stops at the first character
    // that is not a digit, so "12 34" gives 12 and text without digits gives 0. Values outside int
    // are clamped: 99999999999 becomes 2147483647.
    const struct {
        const char* text;
        int value;
    } numbers[] = {{"42", 42},
                   {"  -17", -17},
                   {"+8x", 8},
                   {"abc", 0},
                   {"", 0},
                   {"12 34", 12},
                   {"\t9", 9},
                   {"-", 0},
                   {"2147483647", 2147483647},
                   {"99999999999", 2147483647},
                   {"-99999999999", -2147483647 - 1}};
    for (const auto& c : numbers) {
        n->fromString(c.text);
        EXPECT_EQ(n->value, c.value) << c.text;
    }
    char text[16];
    n->value = -3;
    n->toString(text, sizeof text);
    EXPECT_STREQ(text, "-3");
}

TEST_F(CfgStoreTest, TextsAreCutAt511Characters) {
    const std::string long600(600, 'x');
    const struct {
        std::string text;
        size_t kept;
    } cases[] = {{"", 0}, {"short", 5}, {std::string(511, 'y'), 511}, {std::string(512, 'z'), 511}, {long600, 511}};
    auto* s = make<cfgstr>("s", long600.c_str());
    EXPECT_EQ(std::string(s->value), long600.substr(0, 511));  // the default is cut too
    for (const auto& c : cases) {
        s->fromString(c.text.c_str());
        EXPECT_EQ(std::string(s->value), c.text.substr(0, c.kept));
        s->assign(c.text.c_str());
        EXPECT_EQ(std::string(s->value), c.text.substr(0, c.kept));
    }
    char small[10];
    s->assign("abcdefghijklmnop");
    s->toString(small, sizeof small);
    EXPECT_STREQ(small, "abcdefg");  // size - 3 characters

    // A 600-character value in the file loads as its first 511 characters.
    const std::string path = dir.file("long.ini", "[Draftworks]\ns=" + long600 + "\n");
    theCfgStore.load(path.c_str(), cfgStoreName);
    EXPECT_EQ(std::string(s->value), long600.substr(0, 511));
    // The cut value is not marked, so a later save would leave the long text in the file alone.
    EXPECT_EQ(s->changed, 0);
}

TEST_F(CfgStoreTest, ChangedMeansDifferentFromTheValueLoaded) {
    const std::string path = dir.file("k.ini", "[Draftworks]\nsw=yes\nn=3\n");
    auto* sw = make<cfgbool>("sw", 0);
    auto* n = make<cfgint>("n", 0);
    auto* s = make<cfgstr>("s", "d");
    theCfgStore.load(path.c_str(), cfgStoreName);
    ASSERT_EQ(sw->value, 1);

    sw->setValue(1);
    EXPECT_EQ(sw->changed, 0);
    sw->setValue(0);
    EXPECT_EQ(sw->changed, 1);
    // The comparison is with the loaded 1, not with the value just before, so repeating 0 does not
    // clear the mark.
    sw->setValue(0);
    EXPECT_EQ(sw->changed, 1);
    sw->setValue(1);
    EXPECT_EQ(sw->changed, 0);  // back: "yes" stays in the file as it is
    sw->setValue(7);            // any non-zero is 1
    EXPECT_EQ(sw->value, 1);

    n->setValue(4);
    n->setValue(5);
    EXPECT_EQ(n->changed, 1);
    s->assign("d");
    EXPECT_EQ(s->changed, 0);
    s->assign("e");
    EXPECT_EQ(s->changed, 1);
    // A null text is stored as an empty string, which differs from "d" and is therefore written as
    // "s=" below.
    s->assign(nullptr);
    EXPECT_STREQ(s->value, "");
    EXPECT_EQ(s->changed, 1);

    EXPECT_EQ(theCfgStore.saveChanged(), 0);
    // sw is back at 1 and keeps its "yes", n is replaced where it stands, and s, which had no
    // line, is added at the end of the section.
    EXPECT_EQ(testsupport::readFile(path), "[Draftworks]\nsw=yes\nn=5\ns=\n");
}

TEST_F(CfgStoreTest, FailedWriteIsReportedAndKept) {
    const std::string path = dir.file("ro.ini", "[Draftworks]\nn=1\n");
    auto* n = make<cfgint>("n", 0);
    theCfgStore.load(path.c_str(), cfgStoreName);
    n->setValue(2);
    ::chmod(path.c_str(), 0444);
    // saveChanged reports a failed write as 801 and success as 0, whereas writeItem below returns
    // 0 for failure.
    EXPECT_EQ(theCfgStore.saveChanged(), 801);
    // The mark survives the failure, which is what lets the save after the second chmod write the
    // value without another setValue.
    EXPECT_EQ(n->changed, 1);
    EXPECT_EQ(theCfgStore.writeItem(n), 0);
    EXPECT_EQ(testsupport::readFile(path), "[Draftworks]\nn=1\n");
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ(theCfgStore.saveChanged(), 0);
    EXPECT_EQ(n->changed, 0);
    EXPECT_EQ(testsupport::readFile(path), "[Draftworks]\nn=2\n");
}

TEST_F(CfgStoreTest, SharedKeysKeepTheLaterItemsValue) {
    const std::string path = settingsCopy();
    theCfgStore.load(path.c_str(), cfgStoreName);
    // Marked items are written in list order, and cfg_symViewfitpercent comes after
    // cfg_viewfitpercent, so 70 is written first and then replaced by 90.
    cfg_viewfitpercent.setValue(70);
    cfg_symViewfitpercent.setValue(90);
    cfg_THICKLINESIZE.setValue(6);  // the very-thick width unchanged
    EXPECT_EQ(theCfgStore.saveChanged(), 0);
    const std::string text = testsupport::readFile(path);
    EXPECT_NE(text.find("viewfitpercent=90\n"), std::string::npos);
    EXPECT_NE(text.find("THICKLINESIZE=6\n"), std::string::npos);

    cfgStore::reset();
    theCfgStore.load(path.c_str(), cfgStoreName);
    EXPECT_EQ(cfg_viewfitpercent.value, 90);
    // The save wrote THICKLINESIZE alone, as the very-thick item was not marked; on reload that
    // item finds no key of its own and takes the 6.
    EXPECT_EQ(cfg_VERYTHICKLINESIZE.value, 6);
}

// The very-thick width once shared THICKLINESIZE with the thick one, so writing one clobbered the
// other. It has its own key now; a file of the old form still gives it the shared value.
TEST_F(CfgStoreTest, VeryThickWidthHasItsOwnKeyAndReadsTheFormerOne) {
    const std::string path = dir.file("widths.ini", "[Draftworks]\nTHICKLINESIZE=5\n");
    theCfgStore.load(path.c_str(), cfgStoreName);
    EXPECT_EQ(cfg_THICKLINESIZE.value, 5);
    EXPECT_EQ(cfg_VERYTHICKLINESIZE.value, 5) << "an older file's value";
    cfg_VERYTHICKLINESIZE.setValue(8);
    cfg_THICKLINESIZE.setValue(3);
    EXPECT_EQ(theCfgStore.saveChanged(), 0);
    EXPECT_EQ(testsupport::readFile(path), "[Draftworks]\nTHICKLINESIZE=3\nVERYTHICKLINESIZE=8\n");

    cfgStore::reset();
    theCfgStore.load(path.c_str(), cfgStoreName);
    EXPECT_EQ(cfg_THICKLINESIZE.value, 3);
    EXPECT_EQ(cfg_VERYTHICKLINESIZE.value, 8) << "neither width clobbers the other";

    cfgStore::reset();
    theCfgStore.load(dir.file("none.ini", "[Draftworks]\n").c_str(), cfgStoreName);
    EXPECT_EQ(cfg_THICKLINESIZE.value, 3);
    EXPECT_EQ(cfg_VERYTHICKLINESIZE.value, 4);
}

TEST_F(CfgStoreTest, TheThousandAndFirstItemIsIgnored) {
    const std::string path = dir.file("many.ini", "[Draftworks]\nextra=9\n");
    while (cfgStore::count < cfgStore::maxItems) make<cfgint>("filler", 0);
    // With the list full, construction still succeeds but the item is not listed. Loading and
    // saving pass it by, so the 9 in the file is not read and the 5 set below is not written.
    auto* extra = make<cfgint>("extra", 1);
    EXPECT_EQ(cfgStore::count, cfgStore::maxItems);
    EXPECT_NE(cfgStore::items[cfgStore::maxItems - 1], extra);
    theCfgStore.load(path.c_str(), cfgStoreName);
    EXPECT_EQ(extra->value, 1);
    extra->setValue(5);
    EXPECT_EQ(theCfgStore.saveChanged(), 0);
    EXPECT_EQ(testsupport::readFile(path), "[Draftworks]\nextra=9\n");
}

TEST_F(CfgStoreTest, SectionsAndPlainAccess) {
    auto* own = make<cfgint>("own", 1, nullptr, 1);
    auto* plain = make<cfgint>("plain", 1, "TOOLS", 0);
    auto* pre = make<cfgint>("pre", 1, "TOOLS", 1);
    const std::string path = dir.file("s.ini",
                                      "[Draftworks]\nown=2\n[TOOLS]\nplain=3\nempty=\n"
                                      "[Draftworks TOOLS]\npre=4\nsecond=x\n");
    theCfgStore.load(path.c_str(), cfgStoreName);
    EXPECT_EQ(own->sectionName(theCfgStore), "Draftworks");  // no blank, nothing after it
    EXPECT_EQ(plain->sectionName(theCfgStore), "TOOLS");
    EXPECT_EQ(pre->sectionName(theCfgStore), "Draftworks TOOLS");
    EXPECT_EQ(own->value, 2);
    EXPECT_EQ(plain->value, 3);
    EXPECT_EQ(pre->value, 4);

    char buffer[64];
    EXPECT_STREQ(theCfgStore.getString("TOOLS", "plain", buffer, sizeof buffer), "3");
    EXPECT_STREQ(theCfgStore.getString("TOOLS", "second", buffer, sizeof buffer, 1), "x");
    // An empty value and a missing key give the same null, so a caller cannot tell them apart by
    // this call.
    EXPECT_EQ(theCfgStore.getString("TOOLS", "empty", buffer, sizeof buffer), nullptr);
    EXPECT_EQ(theCfgStore.getString("TOOLS", "missing", buffer, sizeof buffer), nullptr);

    EXPECT_EQ(theCfgStore.getSectionKeys("TOOLS", buffer, sizeof buffer, 1), 1);
    // Keys come back one after another, each with its terminator: "pre" takes 4 bytes and "second"
    // 7, hence 11, and one more zero byte closes the list. The lengths are given because the text
    // has zero bytes inside.
    EXPECT_EQ(std::string(buffer, 11), std::string("pre\0second\0", 11));
    EXPECT_EQ(buffer[11], '\0');
    EXPECT_EQ(theCfgStore.getSectionKeys("NONE", buffer, sizeof buffer), 0);

    // A store made for a moment uses the same file.
    cfgStore moment;
    // moment has no name and has loaded nothing, yet it writes to the file theCfgStore loaded,
    // since the active path belongs to the class and not to one store.
    EXPECT_EQ(moment.writeString("NETLIST SETTING", "NetlistFormat", "Flat"), 1);
    EXPECT_STREQ(theCfgStore.getString("NETLIST SETTING", "NetlistFormat", buffer, sizeof buffer), "Flat");
    EXPECT_EQ(theCfgStore.deleteSection("TOOLS", 1), 1);
    EXPECT_EQ(testsupport::readFile(path).find("Draftworks TOOLS"), std::string::npos);
    EXPECT_NE(testsupport::readFile(path).find("[TOOLS]"), std::string::npos);
}

TEST_F(CfgStoreTest, CatalogueItemsSectionsAndDefaults) {
    ASSERT_EQ(cfgStore::count, cfgCatalogueItemCount);
    // Nothing is loaded here, so the name that sectionName puts into the result is set by hand.
    theCfgStore.name = cfgStoreName;
    std::map<std::string, int> sections;
    for (int i = 0; i < cfgStore::count; ++i) ++sections[cfgStore::items[i]->sectionName(theCfgStore)];
    // Counts of items by section; adding, removing or moving a catalogue item means changing the
    // numbers here. Each border size contributes ten more through the loop.
    std::map<std::string, int> want = {
        {"Draftworks", 220}, {"KELBOR", 22}, {"Draftworks MRP LIST", 1}, {"OSTLE DISPLAY COLORS", 1}};
    for (const char* size : cfgBorderSizeNames) want[std::string("Draftworks SIZE ") + size + " BORDER SETTINGS"] = 10;
    EXPECT_EQ(sections, want);

    // Registration order: the shared key's later item is the symbol editor's; the very-thick width after the thick one.
    int sch = -1, sym = -1, thick = -1, veryThick = -1;
    for (int i = 0; i < cfgStore::count; ++i) {
        if (cfgStore::items[i] == &cfg_viewfitpercent) sch = i;
        if (cfgStore::items[i] == &cfg_symViewfitpercent) sym = i;
        if (cfgStore::items[i] == &cfg_THICKLINESIZE) thick = i;
        if (cfgStore::items[i] == &cfg_VERYTHICKLINESIZE) veryThick = i;
    }
    // This order decides which item wins a shared key on saving, so it must hold when the
    // catalogue is rearranged.
    EXPECT_LT(sch, sym);
    EXPECT_LT(thick, veryThick);
    EXPECT_STREQ(cfg_VERYTHICKLINESIZE.key, "VERYTHICKLINESIZE");
    EXPECT_STREQ(cfg_VERYTHICKLINESIZE.formerKey, "THICKLINESIZE");
    EXPECT_EQ(cfg_VERYTHICKLINESIZE.value, 4);

    EXPECT_EQ(cfg_pageSize.value, 'B');
    EXPECT_STREQ(cfg_edifindent.value, "\" \"");
    EXPECT_STREQ(cfg_partBrowserDefaultPlaceButton.value, "Place & Close");
    EXPECT_EQ(cfg_RTEXTVERSION.value, -1);
    EXPECT_EQ(cfg_borderSettings[4].hMargin.value, 100);  // E
    EXPECT_EQ(cfg_borderSettings[11].vMargin.value, 6);   // User0
    EXPECT_EQ(win32sMode, 0);
}

TEST_F(CfgStoreTest, FileTypeLookupFallsBackToAllFiles) {
    const struct {
        int kind;
        const char* extension;
        int filter;
    } cases[] = {{0, ".adf", 32200}, {7, ".fpr", 32208}, {13, ".tdf", 32211}, {9, ".ypk", 32231},
                 {34, ".*", 32232},  {31, ".*", 32232},  {-1, ".*", 32232}};
    for (const auto& c : cases) {
        const fileTypeRecord& r = fileTypeFor(c.kind);
        EXPECT_STREQ(r.extension, c.extension) << c.kind;
        EXPECT_EQ(r.filterId, c.filter) << c.kind;
    }
    // The fallback record has to stay last in the table, so records for new kinds go before it.
    EXPECT_EQ(fileTypeTable[fileTypeCount - 1].kind, fileTypeFallbackKind);
}

TEST_F(CfgStoreTest, WithoutASettingsFileOnlyChangesAreWritten) {
    // This only composes the path; unlike dir.file it creates nothing, so load finds no file and
    // the defaults stay.
    const std::string path = dir / "new.ini";
    theCfgStore.load(path.c_str(), cfgStoreName);
    EXPECT_EQ(cfg_zoomfactor.value, 120);
    EXPECT_EQ(cfg_TABSIZE.value, 8);
    cfg_TABSIZE.setValue(2);
    EXPECT_EQ(theCfgStore.saveChanged(), 0);
    EXPECT_EQ(testsupport::readFile(path), "[KELBOR]\nTABSIZE=2\n");
}

TEST_F(CfgStoreTest, ResetRestoresDefaults) {
    theCfgStore.load(settingsCopy().c_str(), cfgStoreName);
    cfg_GRIDON.setValue(0);
    // Besides the values, reset drops the marks, the path and the name, so the store no longer
    // points at the file loaded here.
    cfgStore::reset();
    EXPECT_EQ(cfg_zoomfactor.value, 120);
    EXPECT_EQ(cfg_GRIDON.value, 1);
    EXPECT_EQ(cfg_GRIDON.changed, 0);
    EXPECT_STREQ(cfg_KELBORCMD.value, "kelbor.exe");
    EXPECT_TRUE(cfgStore::activeSettingsPath().empty());
    EXPECT_TRUE(theCfgStore.name.empty());
}

}  // namespace
