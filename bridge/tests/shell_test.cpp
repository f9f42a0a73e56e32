// The bridge shell's pieces that need no running program: its command line, the activity list's
// lines and the command lines it keeps for outside programs.
#include "bridge/monitorlist.h"
#include "bridge/shell.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

namespace {

// Feeds argument lists to the parser and checks three results at once: the two switches and the
// arguments left for passing on. A switch counts with either a slash or a dash and in any letter
// case seen here, and it is removed from the list. "Regserver" without a prefix is an ordinary
// argument, and "-i" is passed on together with its value, in the original order.
TEST(LiaisorCommandLine, SwitchesAreCutOutAndTheRestPassedOn) {
    struct {
        std::vector<std::string> args;
        bool registerOnly;
        bool automation;
        std::vector<std::string> passOn;
    } cases[] = {
        {{}, false, false, {}},
        {{"/Regserver"}, true, false, {}},
        {{"-REGSERVER", "x"}, true, false, {"x"}},
        {{"Regserver"}, false, false, {"Regserver"}},
        {{"/Embedding"}, false, true, {}},
        {{"-automation", "a b.sch"}, false, true, {"a b.sch"}},
        {{"design.sch", "-i", "Kelbor.ini"}, false, false, {"design.sch", "-i", "Kelbor.ini"}},
    };
    for (const auto& k : cases) {
        const liaisorCommandLine c = parseLiaisorCommandLine(k.args);
        EXPECT_EQ(k.registerOnly, c.registerOnly);
        EXPECT_EQ(k.automation, c.automation);
        EXPECT_EQ(k.passOn, c.passOn);
    }
}

using MonitorLineTest = testsupport::SandboxTest;

TEST_F(MonitorLineTest, LineTable) {
    const std::string spaced = sandbox.file("my design.sch", "x");
    const std::string plain = sandbox.file("plain.sch", "x");
    const std::string missing = sandbox / "gone dir/missing.sch";
    // The name is padded to 11 characters and followed by a blank, so the 13 characters of
    // "Draftworks;10" push the rest to the right. The id is hexadecimal with at least four digits:
    // 0x12 gives 0012, while 0x12345 keeps all five. Bit 0 of the flags puts a star in place of
    // the last blank before the file, so flags 1 and 3 show it and 2 does not. Names holding a
    // blank are quoted, and an empty path leaves out both file and mode.
    struct {
        const char* name;
        DWORD id;
        std::string path;
        int mode;
        int flags;
        std::string line;
    } cases[] = {
        {"foo;0", 0x12, "", 0, 0, " foo;0       (0012)           "},
        {"foo;1", 0x12345, plain, 1, 0, " foo;1       (12345)         plain.sch  (r)"},
        {"Draftworks;10", 0xabc, spaced, 2, 1, " Draftworks;10 (0abc)        *\"my design.sch\"  (w)"},
        {"x;0", 1, plain, 3, 2, " x;0         (0001)         plain.sch  (r/w)"},
        {"x;0", 1, missing, 3, 3, " x;0         (0001)        *\"" + missing + "\"  (r/w)"},
    };
    for (const auto& k : cases) EXPECT_EQ(k.line, monitorList::format(k.name, k.id, k.path, k.mode, k.flags));

    // One program may have several lines, one for each file, so id 2 appears twice here. The lines
    // come out ordered by their text, not by when they were added: "a;1" is added last but stands
    // second.
    monitorList list;
    list.show("b;0", 2, plain, 1, 0);
    list.show("A;0", 1, "", 0, 0);
    list.show("b;0", 2, spaced, 1, 0);
    list.show("a;1", 3, "", 0, 0);
    ASSERT_EQ(4u, list.lines().size());
    EXPECT_EQ(" A;0", list.texts()[0].substr(0, 4));
    EXPECT_EQ(" a;1", list.texts()[1].substr(0, 4));
    // Removal answers 1 when no line matches both id and path, and 0 when one was taken out.
    EXPECT_EQ(1, list.remove(2, &missing));
    EXPECT_EQ(0, list.remove(2, &plain));
    ASSERT_EQ(3u, list.lines().size());
    EXPECT_NE(std::string::npos, list.texts()[2].find("my design"));
    // A null path matches by id alone; the second call finds nothing left for id 2.
    EXPECT_EQ(0, list.remove(2, nullptr));
    EXPECT_EQ(1, list.remove(2, nullptr));
}

using StartCmdLineTest = testsupport::SandboxTest;

// Each label keeps its own command line, so clearing one leaves the other in place. An unset or
// cleared label reads as an empty string, and an empty label is refused with a nonzero result.
TEST_F(StartCmdLineTest, KeptPerProgramLabel) {
    EXPECT_EQ("", startCmdLine("Kelbor"));
    EXPECT_EQ(0, setStartCmdLine("Kelbor", "\"/opt/kelbor/bin/kelbor\" -x"));
    EXPECT_EQ(0, setStartCmdLine("Model Editor", "parts"));
    EXPECT_EQ("\"/opt/kelbor/bin/kelbor\" -x", startCmdLine("Kelbor"));
    EXPECT_EQ("parts", startCmdLine("Model Editor"));
    EXPECT_EQ(0, clearStartCmdLine("Kelbor"));
    EXPECT_EQ("", startCmdLine("Kelbor"));
    EXPECT_EQ("parts", startCmdLine("Model Editor"));
    EXPECT_NE(0, setStartCmdLine("", "x"));
}

}  // namespace
