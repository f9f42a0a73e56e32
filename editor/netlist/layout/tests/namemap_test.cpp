/*
 * Checks how a map of name patterns is read from text, searched, and found on disk. Text cases
 * feed lines to a map and compare the translations, following aliases to their end, including
 * default, circular and very long ones. File cases build folders in a sandbox, first asking for
 * the chosen path alone and then loading a map through the global library path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/netlist/layout/namemap.h"
#include "testsupport/sandbox.h"

namespace {

struct lookup {
    const char* name;
    const char* translation;
};

TEST(NameMap, LinesAndLookups) {
    nameMap map;
    map.readText(
        "# a comment\n"
        "\n"
        "N*      GND\n"
        "NET5    FIVE\n"
        "a,b     ako c\n"
        "c       RES %1 %2\tx\n"
        "d       AKO\n"  // an alias without its name: no line
        "e\n"            // no translation: the empty text
        "Default DEF\n"
        "   \n"
        "VCC*x   PWR\n"  // what follows the "*" is not compared
        "vcc1    ONE\n");
    // Names compare without regard to case, and a "*" also matches nothing, so "vcc" gives PWR.
    // "B" shares the line of "a" and goes on through "c" to its text, inner tab included. "d" has
    // no line and falls to DEF.
    const std::vector<lookup> cases = {
        {"N1", "GND"}, {"nq", "GND"}, {"NET5", "FIVE"}, {"net5", "FIVE"}, {"a", "RES %1 %2\tx"}, {"B", "RES %1 %2\tx"},
        {"d", "DEF"},  {"e", ""},     {"zz", "DEF"},    {"VCC2", "PWR"},  {"VCC1", "ONE"},       {"vcc", "PWR"},
    };
    for (const lookup& c : cases) EXPECT_EQ(map.translation(c.name), c.translation) << c.name;
    EXPECT_EQ(map.find(nullptr), nullptr);
    // A later line wins, whether pattern or name.
    map.readText("NET*  LATER\n");
    // The newer pattern hides the exact NET5 line but does not remove it: the reverse search below
    // still finds it by its text.
    EXPECT_EQ(map.translation("NET5"), "LATER");
    EXPECT_EQ(map.translation("N1"), "GND");
    // The name of a translation, newest first; otherwise the text itself.
    EXPECT_EQ(map.findNameOf("five"), "NET5");
    EXPECT_EQ(map.findNameOf("nothing"), "nothing");
    std::string out;
    EXPECT_TRUE(map.translate("a", out));
    EXPECT_EQ(out, "RES %1 %2\tx");
    // "e" has a line, but its translation is empty, and that counts as not translated.
    EXPECT_FALSE(map.translate("e", out));
}

TEST(NameMap, WithoutEntriesEveryNameGetsTheDefault) {
    nameMap empty;
    EXPECT_EQ(empty.translation("R1"), "");
    nameMap onlyDefault;
    onlyDefault.readText("default  ako  x\nx  XX\n");
    EXPECT_EQ(onlyDefault.translation("anything"), "XX");
}

TEST(NameMap, CircularAliasesGiveErrorAndSaySoOnce) {
    nameMap map;
    // "z" is outside the circle but leads into it: z, x, y, x.
    map.readText("x ako y\ny ako x\nz ako x\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(map.translation("x"), "error");
    EXPECT_EQ(map.translation("y"), "error");
    EXPECT_EQ(map.translation("z"), "error");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "circular ako!\n");
}

TEST(NameMap, ALongAliasChainResolvesWithoutRecursion) {
    std::string text;
    const int length = 100000;
    // From n0 the lookup follows 100000 links, a depth that one nested call per link could not be
    // relied on to survive.
    for (int i = 0; i < length; ++i) text += "n" + std::to_string(i) + " ako n" + std::to_string(i + 1) + "\n";
    text += "n" + std::to_string(length) + " END\n";
    nameMap map;
    map.readText(text);
    EXPECT_EQ(map.translation("n0"), "END");
    EXPECT_EQ(map.translation("n5000"), "END");
}

class NameMapFiles : public testsupport::SandboxTest {
protected:
    // The setting is global and would carry this sandbox's folders into later tests.
    void TearDown() override { cfg_LIBPATH.fromString(""); }
};

TEST_F(NameMapFiles, ExactNameFirstThenCaseFoldedFolderByFolder) {
    sandbox.file("design/PADS.XMP", "R* FOLDED\n");
    sandbox.file("lib1/pads.xmp", "R* LIB1\n");
    sandbox.file("lib2/pads.xmp", "R* LIB2\n");
    sandbox.file("lib3/Pads.xmp", "R* B\n");
    sandbox.file("lib3/PADS.xmp", "R* A\n");
    const std::string path = sandbox / "lib1" + ";" + sandbox / "lib2";
    // The design's folder comes first, even when only a name differing in case is there.
    EXPECT_EQ(nameMap::locate("pads.xmp", sandbox / "design", path), sandbox / "design/PADS.XMP");
    EXPECT_EQ(nameMap::locate("pads.xmp", sandbox / "nowhere", path), sandbox / "lib1/pads.xmp");
    // Exact before folded in one folder; among folded names, the first in byte order.
    sandbox.file("lib1/PADS.XMP", "R* UPPER\n");
    // Both spellings now stand in lib1, so the file system must tell case apart.
    EXPECT_EQ(nameMap::locate("pads.xmp", "", path), sandbox / "lib1/pads.xmp");
    EXPECT_EQ(nameMap::locate("PADS.XMP", "", path), sandbox / "lib1/PADS.XMP");
    // "A" (65) sorts before "a" (97), so PADS.xmp wins although Pads.xmp was created first.
    EXPECT_EQ(nameMap::locate("pads.xmp", "", sandbox / "lib3"), sandbox / "lib3/PADS.xmp");
    EXPECT_EQ(nameMap::locate("cadstar.xmp", sandbox / "design", path), "");

    cfg_LIBPATH.fromString(path.c_str());
    nameMap found("pads.xmp", sandbox / "design");
    EXPECT_EQ(found.translation("R1"), "FOLDED");
    // A file found nowhere leaves a map without lines.
    nameMap missing("none.xnt", sandbox / "design");
    EXPECT_EQ(missing.path(), "");
    EXPECT_EQ(missing.translation("R1"), "");
}

}  // namespace
