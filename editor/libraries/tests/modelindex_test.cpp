// The model library index: blocks, kinds, offsets and texts of a model file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "editor/libraries/genericlib.h"
#include "editor/libraries/modelindex.h"
#include "platform/base/process.h"
#include "testsupport/sandbox.h"

namespace {

// Reads a file from the fixture folder, whose path is set at build time through
// SUITE_TEST_FIXTURES.
std::string fixture(const std::string& name) {
    return testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/" + name);
}

// Gives each test a sandbox folder and records what the library reports through the global hook,
// so a test can check reports as well as results.
class ModelIndexTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        setLibraryReportHook([this](const libReport& r) { hooked.push_back(r); });
    }
    // The hook holds a pointer to this fixture object, so it has to be cleared before the object
    // goes. Otherwise a later report would be pushed into a vector that no longer exists.
    void TearDown() override {
        setLibraryReportHook({});
        SandboxTest::TearDown();
    }
    // Walks the library with firstModel and nextModel until one returns nothing. The position is
    // kept inside lib, so two walks over the same library can't be interleaved. With withType 1 an
    // item reads name, tab, type word; with 0 it is the name alone.
    std::vector<std::string> listing(modLib& lib, int withType) {
        std::vector<std::string> out;
        for (auto m = lib.firstModel(withType); m; m = lib.nextModel(withType)) out.push_back(*m);
        return out;
    }
    std::vector<libReport> hooked;
};

// The fixture library is the one the simulator reads (see SimulatorReadsTheFixture); every block's
// name, kinds and byte range are checked against where its lines stand in the file.
TEST_F(ModelIndexTest, FixtureLibraryIndexesNamesKindsAndOffsets) {
    const std::string text = fixture("models.lib");
    const std::string path = sandbox.file("models.lib", text);
    modLib lib(path);
    ASSERT_TRUE(lib.isOpen());
    // Byte position of a block's first line in the fixture. The search is case-sensitive, so
    // .model and .MODEL must be spelled as they stand in the file.
    auto at = [&](const char* line) { return static_cast<long>(text.find(line)); };
    // The 3 skips the stop line itself ("*$" and the line end), because a stop line counts in the
    // block before it and the next block starts right behind it.
    const long afterFirstStop = static_cast<long>(text.find("*$\n") + 3);
    const long afterSecondStop = static_cast<long>(text.find("*$\n", afterFirstStop) + 3);
    // The end of a row is the offset of the next one, and the last ends at the file size. The
    // blocks therefore cover the file without gaps, and an entry's length must equal end minus
    // offset.
    struct Row {
        const char* name;
        long offset;
        long end;
        int deviceClass;
        int kind;
        const char* listed;
    } rows[] = {
        {"D1", 0, at(".model q2n"), 5, 1, "D1\tD"},
        {"Q2N", at(".model q2n"), afterFirstStop, 10, 2, "Q2N\tQ"},
        {"JN1", afterFirstStop, at(".MODEL MN1"), 12, 4, "JN1\tJ"},
        {"MN1", at(".MODEL MN1"), afterSecondStop, 13, 6, "MN1\tM"},
        {"BUF", afterSecondStop, static_cast<long>(text.size()), 14, 10, "BUF\tOPAMP"},
    };
    // Has to stop the test on a mismatch, because the loop below indexes entries() by the row
    // number.
    ASSERT_EQ(std::size(rows), lib.entries().size());
    std::vector<std::string> typed;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& e = lib.entries()[i];
        const Row& r = rows[i];
        EXPECT_EQ(r.name, e.name);
        EXPECT_EQ(r.offset, e.offset) << r.name;
        EXPECT_EQ(r.end - r.offset, e.length) << r.name;
        EXPECT_EQ(r.deviceClass, e.deviceClass) << r.name;
        EXPECT_EQ(r.kind, lib.modelKind(r.name)) << r.name;
        EXPECT_EQ(text.substr(r.offset, r.end - r.offset), lib.modelText(r.name).value_or("?")) << r.name;
        typed.push_back(r.listed);
    }
    EXPECT_EQ(typed, listing(lib, 1));
    EXPECT_EQ(std::vector<std::string>({"D1", "Q2N", "JN1", "MN1", "BUF"}), listing(lib, 0));
    EXPECT_EQ(10, lib.modelKind("buf"));  // names compare without regard to case
    EXPECT_EQ(-1, lib.modelKind("NONE"));
    EXPECT_FALSE(lib.modelText("NONE"));
    EXPECT_TRUE(lib.problems().empty());
}

TEST_F(ModelIndexTest, SimulatorReadsTheFixture) {
    if (std::system("command -v ngspice > /dev/null 2>&1") != 0) GTEST_SKIP() << "ngspice is not installed";
    // Library and circuit both go into the sandbox, which is also the working folder of ngspice,
    // so a relative file name in the circuit can resolve there.
    sandbox.file("models.lib", fixture("models.lib"));
    const std::string cir = sandbox.file("models.cir", fixture("models.cir"));
    const std::string log = sandbox / "models.log";
    plat::Process ngspice;
    plat::StartOptions options;
    // The first argument is the program's own name. -b runs ngspice in batch mode, without a
    // prompt, and -o sends its output to the log read below.
    options.arguments = {"ngspice", "-b", "-o", log, cir};
    options.folder = sandbox.path();
    ASSERT_EQ(ngspice.start(options), 0);
    int exitCode = -1;
    ASSERT_TRUE(ngspice.waitForExit(60000, &exitCode));
    const std::string output = testsupport::readFile(log);
    EXPECT_EQ(exitCode, 0) << output;
    // The first letter is left off so that both "Error on line" and "error on line" are found.
    EXPECT_EQ(output.find("rror on line"), std::string::npos) << output;
    EXPECT_EQ(output.find("unknown"), std::string::npos) << output;
    // An empty log would pass the two checks above, so some text that the run must print is asked
    // for as well.
    EXPECT_NE(output.find("n3"), std::string::npos) << output;
}

// Small files, each showing one rule of the scan.
TEST_F(ModelIndexTest, ScanRules) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> typed;  // the typed listing
        std::vector<int> kinds;          // model kind of each, in order
        std::vector<long> offsets;
    } cases[] = {
        {"comment ahead of the first model belongs to it", "* c\n.MODEL D1 D\n", {"D1\tD"}, {1}, {0}},
        {"lower case is upper-cased", "* c\n.model q1 npn(bf=50)\n", {"Q1\tQ"}, {2}, {0}},
        {"unknown type word", ".MODEL X1 FOO(A=1)\n", {"X1\tunknown"}, {0}, {0}},
        {"device comment at the start classifies the subcircuit",
         "*DEVICE=LM741,OPAMP,NPN,INT\n.SUBCKT LM741 1 2 3 4 5\nR1 1 2 1K\n.ENDS\n",
         {"LM741\tOPAMP"},
         {10},
         {0}},
        {"device comment inside an open block goes to that block",
         ".MODEL D1 D\n*DEVICE=LM741,OPAMP,NPN,INT\n.SUBCKT LM741 1 2\n.ENDS\n",
         {"D1\tOPAMP", "LM741\tunknown"},
         {10, 0},
         {0, 40}},
        {"external opamp and comparators by the fourth field",
         "*DEVICE=A,OPAMP,NPN,EXT\n.SUBCKT A 1\n.ENDS\n*$\n*DEVICE=B,VCOMP,NPN,FLT\n.SUBCKT B 1\n.ENDS\n*$\n"
         "*DEVICE=C,VCOMP,PNP,GND\n.SUBCKT C 1\n.ENDS\n*$\n*DEVICE=E,NIGBT\n.SUBCKT E 1\n.ENDS\n",
         {"A\tOPAMP", "B\tVCOMP", "C\tVCOMP", "E\tZ"},
         {11, 22, 12, 9},
         {0, 45, 90, 135}},
        {"a stop line belongs to the block before it",
         ".MODEL A D\n*$\n.MODEL B NPN\n",
         {"A\tD", "B\tQ"},
         {1, 2},
         {0, 14}},
        {"semicolon and blank lines count in the block", "; x\n\n   \n.MODEL A PNP\n", {"A\tQ"}, {3}, {0}},
        {"a last line without a line end still counts", ".MODEL A NJF", {"A\tJ"}, {4}, {0}},
        {"device words of the .MODEL table",
         ".MODEL A GASFET\n.MODEL B CAP\n.MODEL C IND\n.MODEL E RES\n.MODEL F VSWITCH\n.MODEL G TRN\n"
         ".MODEL H ISWITCH\n.MODEL I LPNP\n.MODEL J CORE\n",
         {"A\tunknown", "B\tunknown", "C\tunknown", "E\tunknown", "F\tunknown", "G\tunknown", "H\tunknown",
          "I\tunknown", "J\tK"},
         {15, 16, 17, 18, 19, 20, 21, 23, 8},
         {0, 16, 29, 42, 55, 72, 85, 102, 116}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same file name is written anew for each case and read by a new modLib, so no entries
        // carry over from the case before.
        modLib lib(sandbox.file("m.lib", c.text));
        EXPECT_EQ(c.typed, listing(lib, 1));
        std::vector<int> kinds;
        std::vector<long> offsets;
        for (const auto& e : lib.entries()) {
            kinds.push_back(e.modelKind);
            offsets.push_back(e.offset);
        }
        EXPECT_EQ(c.kinds, kinds);
        EXPECT_EQ(c.offsets, offsets);
    }
}

// An inner .SUBCKT opens no entry of its own: its lines stay in OUTER's block. The problem is both
// kept in problems() and passed to the hook, once each.
TEST_F(ModelIndexTest, NestedSubcircuitIsReportedAndKeepsTheOuterBlock) {
    modLib lib(sandbox.file("n.lib", ".SUBCKT OUTER 1 2\n.SUBCKT INNER 3\nR1 3 0 1\n.ENDS\n.ENDS\n"));
    ASSERT_EQ(1u, lib.entries().size());
    EXPECT_EQ("OUTER", lib.entries()[0].name);
    ASSERT_EQ(1u, lib.problems().size());
    EXPECT_EQ("ERROR DETECTED - SUBCKT within subckt <OUTER>", lib.problems()[0].text);
    ASSERT_EQ(1u, hooked.size());
}

// Names and lines far past the old line and name fields are read whole.
TEST_F(ModelIndexTest, LongNamesAndLinesAreReadWhole) {
    const std::string name(300, 'N');
    std::string text = ".SUBCKT " + name + " 1 2\n* " + std::string(5000, 'c') + "\nR1 1 2 1K\n.ENDS\n";
    text += ".MODEL " + std::string(100, 'M') + " D(" + std::string(3000, ' ') + ")\n";
    modLib lib(sandbox.file("long.lib", text));
    ASSERT_EQ(2u, lib.entries().size());
    EXPECT_EQ(name, lib.entries()[0].name);
    // The first block runs up to the .MODEL line, so its text is everything before that, including
    // the comment line of over 5000 characters.
    EXPECT_EQ(text.substr(0, text.find(".MODEL")), lib.modelText(name).value_or(""));
    EXPECT_EQ(std::string(100, 'M'), lib.entries()[1].name);
    EXPECT_EQ(1, lib.entries()[1].modelKind);
}

TEST_F(ModelIndexTest, MissingFileIsReportedAndEmpty) {
    modLib lib(sandbox / "absent.lib");
    EXPECT_FALSE(lib.isOpen());
    EXPECT_EQ(0, lib.count());
    ASSERT_EQ(1u, hooked.size());
    EXPECT_EQ(805, hooked[0].id);
    EXPECT_FALSE(lib.firstModel(1));
    // On Linux a folder can be opened for reading much like a file, so it is tried separately from
    // a missing path. The count of hooked reports is checked before this, so a report about the
    // folder doesn't disturb it.
    modLib folder(sandbox.path());
    EXPECT_FALSE(folder.isOpen());
}

}  // namespace
