/*
 * Checks how default model libraries are read from the settings and how library files are searched
 * through their include lines. The settings section supplies starting names; scanIncludeFiles
 * follows them to a model or subcircuit, and collectIncludedFiles gathers the names met. The
 * settings store is shared, so the fixture resets it before and after each test.
 */
#include "editor/foundation/modelscan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/foundation/cfgstore.h"
#include "testsupport/sandbox.h"

namespace {

class ModelScanTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        cfgStore::reset();
    }
    void TearDown() override {
        cfgStore::reset();
        SandboxTest::TearDown();
    }
};

TEST_F(ModelScanTest, TheSettingsSectionNamesTheDefaultLibraries) {
    EXPECT_EQ(netlistSectionLibraries(), std::vector<std::string>{"nom.lib"});
    const std::string settings =
        sandbox.file("Kelbor.ini",
                     "[KELBOR NETLIST]\nLINE1=.lib \"site lib.lib\"\nLINE2=* a comment line\nLINE3=.INC extra.inc\n"
                     "LINE5=.lib skipped.lib\n");
    theCfgStore.load(settings.c_str(), "Draftworks");
    // Quotes are stripped, the comment is passed over and .INC works in any case. LINE4 is absent,
    // which ends the reading, so LINE5 is not seen.
    EXPECT_EQ(netlistSectionLibraries(), (std::vector<std::string>{"site lib.lib", "extra.inc"}));

    sandbox.file("lib/site lib.lib", "* site\n.inc \"extra.inc\"\n.Model   SiteD  D\n");
    sandbox.file("lib/extra.inc", ".stmlib stim.stl\n.subckt AMP 1 2\n.ends\n");
    const std::string path = sandbox / "lib";
    std::string found = "untouched";
    // Model names match in any case. The answer is 4 for a .model and 3 for a .subckt, 0 for
    // neither.
    EXPECT_EQ(scanIncludeFiles(nullptr, path, "sited", found, nullptr, 0), 4);
    EXPECT_EQ(found, path + "/site lib.lib");
    EXPECT_EQ(scanIncludeFiles(nullptr, path, "AMP", found, nullptr, 0), 3);
    EXPECT_EQ(found, path + "/extra.inc");
    found = "untouched";
    EXPECT_EQ(scanIncludeFiles(nullptr, path, "NONE", found, nullptr, 1), 0);
    EXPECT_EQ(found, "untouched");

    // Names already in the list count as read; a name met again in another case is not added.
    std::vector<std::string> list{"done.lib"}, missing;
    collectIncludedFiles(nullptr, path, list, missing);
    EXPECT_EQ(list, (std::vector<std::string>{"done.lib", "site lib.lib", "extra.inc", "stim.stl"}));
    EXPECT_EQ(missing, std::vector<std::string>{"stim.stl"});
    collectIncludedFiles("Extra.INC", path, list, missing);
    EXPECT_EQ(list.size(), 4u);
}

}  // namespace
