// Footprint libraries: the index line with pin count and technology, the list from the settings,
// names sorted and made unique, and a large index.
#include <gtest/gtest.h>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "editor/libraries/footprints.h"
#include "editor/libraries/tests/libfiles.h"
#include "platform/base/nocase.h"
#include "testsupport/sandbox.h"

namespace {

// Checks how footprint index lines are parsed and how a footprint list is built from the settings.
// The table test hands single lines to indexpfp. The fixture tests write .flb files into a sandbox
// folder, write a settings file that names them and load it into the global store, from which a
// pfpliblist learns its libraries. The settings must therefore be loaded before a list is built,
// and the store is reset after a test so that its libraries do not reach the next one.
struct FootprintLineCase {
    const char* line;
    int rc;
    const char* name;
    int pins;
    const char* technology;
};

TEST(FootprintLine, Table) {
    // Pin count and technology are optional: a line that stops after the two numbers gives 0 pins
    // and THRU, and `smt` is expected back in upper case.
    const FootprintLineCase cases[] = {
        {"symloc SO8 0 0 8 smt", 0, "SO8", 8, "SMT"},
        {"symloc DIP14 10 0", 0, "DIP14", 0, "THRU"},
        {"symloc QFP,QFP44 3 4 44 THRU b", 0, "QFP", 44, "THRU"},
        {"symloc X 1", msgLibBadIndexEntry, "", 0, "THRU"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        indexpfp e;
        EXPECT_EQ(c.rc, e.parseIndexLine(c.line, nullptr));
        EXPECT_EQ(c.name, e.name);
        EXPECT_EQ(c.pins, e.pinCount);
        EXPECT_EQ(c.technology, e.technology);
        // Holds for the line ending in `b` too, although that word hides an entry when it directly
        // follows the two numbers of an ordinary index line.
        EXPECT_FALSE(e.hidden());
    }
}

class Footprints : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        testsupport::SandboxTest::SetUp();
        lib = sandbox.folder("lib");
    }
    void TearDown() override { cfgStore::reset(); }
    void settings(const std::string& section) {
        const std::string path = sandbox.path() + "/settings.ini";
        testsupport::writeFile(path, "[KELBOR]\nLIBPATH=" + lib + "\n[LARKSPAN FOOTPRINTS]\n" + section);
        theCfgStore.load(path.c_str(), cfgStoreName);
    }
    std::string lib;
};

// The pin count follows the loop counter and not first, so entry 1499 of a library starting at 0
// has 1499 % 100 = 99 pins.
std::string footprintLibrary(int count, int first, const char* technology) {
    std::string index, body;
    for (int i = 0; i < count; ++i)
        index += "symloc FP" + std::to_string(first + i) + " 0 0 " + std::to_string(i % 100) + " " + technology + "\n";
    return "*version 16.6 0\n@index\n" + index;
}

TEST_F(Footprints, ListFromSettingsWithSortedUniqueNames) {
    testsupport::writeFile(lib + "/one.flb", "*version 16.6 0\n@index\nsymloc SO8 0 0 8 SMT\nsymloc DIP8 0 0 8\n");
    testsupport::writeFile(lib + "/two lib.flb",
                           "*version 16.6 0\n@index\nsymloc so8 0 0 8 SMT\nsymloc BGA 0 0 64 SMT\n");
    settings("LIB1=one\nLIB2=\"two lib\"\n");
    {
        pfpliblist list;
        EXPECT_EQ(0, list.buildFootprintList());
        ASSERT_EQ(2u, list.libraries.size());
        const auto& names = list.getFootprintNames(false);
        ASSERT_EQ(4u, names.size());
        // Unsorted names keep library order, then index order: SO8, DIP8, so8, BGA. Index 2 is
        // thus the second library's first name.
        EXPECT_EQ("SO8", names[0].name);
        EXPECT_EQ("so8", names[2].name);
        EXPECT_NE(names[0].library, names[2].library);
        indexpfp* so8 = list.findFootprint("so8");
        ASSERT_NE(nullptr, so8);
        EXPECT_EQ(8, so8->pinCount);
        EXPECT_EQ("SMT", so8->technology);
    }
    pfpliblist sorted;
    // No buildFootprintList call comes before this, so asking for the names must load the
    // libraries by itself.
    const auto& names = sorted.getFootprintNames(true);
    ASSERT_EQ(3u, names.size());
    EXPECT_EQ("BGA", names[0].name);
    EXPECT_EQ("DIP8", names[1].name);
    // Compared without case, because either spelling may be the one that is kept.
    EXPECT_TRUE(plat::equalNoCase(names[2].name, "SO8"));
}

TEST_F(Footprints, MissingLibraryIsReported) {
    settings("LIB1=absent\n");
    pfpliblist list;
    EXPECT_EQ(1, list.buildFootprintList());
    ASSERT_EQ(1u, list.reports.size());
    EXPECT_EQ(msgLibNotFound, list.reports[0].id);
    EXPECT_EQ("absent.flb", list.reports[0].text);
}

TEST_F(Footprints, FifteenHundredEntries) {
    testsupport::writeFile(lib + "/big.flb", footprintLibrary(1500, 0, "SMT"));
    settings("LIB1=big.flb\n");
    pfpliblist list;
    ASSERT_EQ(0, list.buildFootprintList());
    EXPECT_EQ(1500, list.libraries[0]->index().liveTotal());
    int cursor = 0, i = 0;
    for (indexlib* e = list.libraries[0]->index().first(cursor); e; e = list.libraries[0]->index().next(cursor), ++i)
        ASSERT_EQ("FP" + std::to_string(i), e->name);
    EXPECT_EQ(1500, i);
    indexpfp* last = list.findFootprint("FP1499");
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(99, last->pinCount);
    EXPECT_EQ("SMT", last->technology);
    EXPECT_EQ(1500u, list.getFootprintNames(false).size());
}

}  // namespace
