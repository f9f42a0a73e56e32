/*
 * Checks the settings, pin files and output search behind the FPGA tools. The settings tests go
 * through the global cfgStore: settings() writes an ini file and loads it into the store, and
 * xilinxConfig::load() then takes the [XILINX] section from there, so the store must be filled
 * first. The pin file and folder tests work on sandbox files alone.
 */
#include "editor/tools/fpga/xilinxconfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "editor/foundation/itemlist.h"
#include "runtime/filequeries.h"
#include "runtime/list2p.h"
#include "testsupport/sandbox.h"

namespace {

class FpgaTest : public testsupport::SandboxTest {
protected:
    // The store is global, so it is emptied before and after each test; otherwise settings from
    // one test would show up in another.
    void SetUp() override {
        SandboxTest::SetUp();
        cfgStore::reset();
    }
    void TearDown() override { cfgStore::reset(); }
    void settings(const std::string& content) {
        const std::string path = sandbox.file("Kelbor.ini", content);
        theCfgStore.load(path.c_str(), cfgStoreName);
    }
    // Copies the strings before deleteAll() and leaves the list empty, so the same list can serve
    // the next familyParts() call.
    static std::vector<std::string> take(stringList& list) {
        std::vector<std::string> out;
        list2pIter it(&list);
        for (void* p = it.first(); p; p = it.next()) out.emplace_back(static_cast<char*>(p));
        list.deleteAll();
        return out;
    }
};

TEST_F(FpgaTest, SectionGivesFamiliesAndCommandLines) {
    settings("[XILINX]\nCMDLINE=dsgnmgr -v\nXC4000E=a;b;;c\nmrgcmdline=xnfmerge -q\nXC3000=x; y ;z\n");
    xilinxConfig config;
    EXPECT_FALSE(config.hasFamilyList());
    EXPECT_EQ(config.load(), 0);
    EXPECT_EQ(config.commandLine, "dsgnmgr -v");
    EXPECT_EQ(config.mergeCommandLine, "xnfmerge -q");
    // The section has four keys, but the two command lines are not families, whatever their case.
    EXPECT_EQ(config.familyCount(), 2);
    EXPECT_EQ(config.hasFamily("xc4000e"), 1);
    EXPECT_EQ(config.hasFamily("CMDLINE"), 0);
    EXPECT_EQ(config.hasFamily(nullptr), 0);

    list2p names;
    EXPECT_EQ(config.copyFamilies(&names), 2);
    EXPECT_STREQ(static_cast<char*>(names.head->data), "XC4000E");
    EXPECT_EQ(config.copyFamilies(nullptr), 0);

    stringList parts;
    EXPECT_EQ(config.familyParts("XC4000E", &parts), 0);
    // The empty part between two semicolons is dropped. Blanks around a part are kept, as " y "
    // below shows.
    EXPECT_EQ(take(parts), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(config.familyParts("XC3000", &parts), 0);
    EXPECT_EQ(take(parts), (std::vector<std::string>{"x", " y ", "z"}));
    EXPECT_EQ(config.familyParts("XC9500", &parts), msgFamilyNotConfigured);
    // A null family is no error: the call returns 0 and adds nothing, so last stays at -1.
    EXPECT_EQ(config.familyParts(nullptr, &parts), 0);
    EXPECT_EQ(parts.last, -1);

    // Loading again reads the section anew instead of adding the families twice.
    EXPECT_EQ(config.load(), 0);
    EXPECT_EQ(config.familyCount(), 2);
}

TEST_F(FpgaTest, DefaultsWithoutCommandLines) {
    settings("[XILINX]\nXC4000E=4003e\n");
    xilinxConfig config;
    config.load();
    EXPECT_EQ(config.commandLine, "dsgnmgr ");
    EXPECT_EQ(config.mergeCommandLine, "xnfmerge ");
    EXPECT_EQ(config.familyCount(), 1);
}

TEST_F(FpgaTest, MissingSectionAndNoList) {
    settings("[Other]\nA=1\n");
    xilinxConfig config;
    stringList parts;
    // Before load() there is no list to check against, so any family passes with 0. After load() a
    // list exists even when the section is missing, and the same family is then refused.
    EXPECT_EQ(config.familyParts("XC4000E", &parts), 0);  // no list yet
    config.load();
    EXPECT_EQ(config.familyCount(), 0);
    EXPECT_EQ(config.familyParts("XC4000E", &parts), msgFamilyNotConfigured);
    EXPECT_EQ(config.commandLine, "dsgnmgr ");
}

struct pinCase {
    const char* name;
    std::string content;
    std::vector<std::pair<std::string, char>> pins;
};

TEST_F(FpgaTest, PinFileTable) {
    // A single pin that lies within a bus is absorbed, whether it comes before or after the bus:
    // A<0-2> takes in a1 and a2, while a3 is outside and stays. Direction T and SIG lines give no
    // pin. The huge range must remain one entry, and the line after an overlong one must still be
    // read.
    const pinCase cases[] = {
        {"bus and member", "EXT D<3-0> I\nEXT D0 I\n", {{"D[3:0]", 'i'}}},
        {"directions and case",
         "ext clk,i\nEXT\tq O\nEXT io B\nEXT t T\nSIG x I\n",
         {{"CLK", 'i'}, {"Q", 'o'}, {"IO", 'b'}}},
        {"members both ways", "EXT a1 o\nEXT A<0-2> O\nEXT a2 o\nEXT a3 o\n", {{"A[0:2]", 'o'}, {"A3", 'o'}}},
        {"comments and short lines", "# EXT c I\n\nEXT\nEXT only\n", {}},
        {"huge range", "EXT W<999999999-0> I\nEXT W5 I\n", {{"W[999999999:0]", 'i'}}},
        {"long line", "EXT " + std::string(3000, 'L') + " I\nEXT ok I\n", {{"OK", 'i'}}},
    };
    for (const pinCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = sandbox.file("block.pin", c.content);
        const std::vector<fpgaPin> pins = readFpgaPinFile(pathName(path));
        std::vector<std::pair<std::string, char>> got;
        for (const fpgaPin& p : pins) got.emplace_back(p.name, p.direction);
        EXPECT_EQ(got, c.pins);
    }
    EXPECT_TRUE(readFpgaPinFile(pathName(sandbox / "missing.pin")).empty());
}

TEST_F(FpgaTest, NewestFileInATree) {
    const std::string root = sandbox.folder("out");
    sandbox.folder("out/a/deep");
    sandbox.folder("out/b");
    const struct {
        const char* name;
        long long time;
    } files[] = {{"out/block.tim", 1000},
                 {"out/a/block.tim", 3000},
                 {"out/a/deep/block.tim", 2000},
                 {"out/b/block.tim", 500},
                 {"out/b/other.tim", 9000}};
    for (const auto& f : files) {
        // The times are set explicitly because files written one after another could get the same
        // time.
        fileSpec fspec(sandbox.file(f.name, "x"));
        ASSERT_EQ(fspec.setModifyTime(f.time), 0);
    }
    pathName result;
    // Only the file name of the first path matters; the search runs in the tree given second.
    EXPECT_EQ(findNewestFile(pathName(std::string("/x/block.tim")), pathName(root), result), 1);
    EXPECT_STREQ(result.getPath(), (sandbox / "out/a/block.tim").c_str());

    pathName none;
    EXPECT_EQ(findNewestFile(pathName(std::string("/x/none.tim")), pathName(root), none), 0);
    EXPECT_TRUE(none.isEmpty());

    pathName kept(std::string("/kept"));
    // With no such folder the call returns 1 and leaves the result as it was, so 1 alone does not
    // mean that a file was found. An existing tree without a match gives 0.
    EXPECT_EQ(findNewestFile(pathName(std::string("/x/block.tim")), pathName(sandbox / "absent"), kept), 1);
    EXPECT_STREQ(kept.getPath(), "/kept");

    pathName p;
    pathFromText(p, "/a//b/./c");
    EXPECT_STREQ(p.getPath(), "/a/b/c");
}

}  // namespace
