// The model text rules on a small hand-written library: loading a definition with the comments
// above it, one model parameter a line, packing back within 78 columns, replacing in place and
// appending; a replacement killed midway leaves the old or the new library whole; the global
// library lines of the settings section.
#include "editor/dialogs/modeltext.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace modeltext;

// Tests address this library by the 1-based line numbers noted at the right, so a line added or
// removed here shifts the expected firstLine and lastLine values and the numbers passed to
// loadDefinition. It holds a model with comments and continuations, a subcircuit with a trailing
// comment, and two models with no separator after them, so that each way a definition can end is
// covered.
const char* const kLibrary =
    "* hand-made test library\n"                                       // 1
    "*$\n"                                                             // 2
    "* small signal diode\n"                                           // 3
    "* second comment\n"                                               // 4
    ".model D1N4148 D (IS=2.52n RS=.568 N=1.752 CJO=4p M=.4 TT=20n\n"  // 5
    "+ BV=100 IBV=100u dev=5% ; tuned\n"                               // 6
    "+ XTI=3)\n"                                                       // 7
    "*$\n"                                                             // 8
    ".subckt OPAMP inp inn out\n"                                      // 9
    "R1 inp inn 1meg\n"                                                // 10
    "E1 out 0 inp inn 1e5\n"                                           // 11
    ".ends OPAMP\n"                                                    // 12
    "* end of opamp\n"                                                 // 13
    "*$\n"                                                             // 14
    ".model Q2 NPN(BF = 200)\n"                                        // 15
    ".model Q3 PNP(BF=100)\n";                                         // 16

std::vector<std::string> library() { return splitLines(kLibrary); }

TEST(ModelText, LoadsModelOneParameterALineWithCommentsAbove) {
    loadedDefinition d;
    ASSERT_TRUE(loadDefinition(library(), 5, "", d));
    EXPECT_TRUE(d.isModel);
    EXPECT_FALSE(d.truncated);
    EXPECT_EQ(3, d.firstLine);
    EXPECT_EQ(8, d.lastLine);  // the separator goes with it
    // The continuation marks are dropped and each parameter gets its own row, but "dev=5% ; tuned"
    // stays on the row of IBV, although it contains an equals sign too.
    EXPECT_EQ(
        "* small signal diode\r\n* second comment\r\n.model D1N4148 D (\r\nIS=2.52n\r\nRS=.568\r\n"
        "N=1.752\r\nCJO=4p\r\nM=.4\r\nTT=20n\r\nBV=100\r\nIBV=100u dev=5% ; tuned\r\nXTI=3\r\n)\r\n*$\r\n",
        d.text);
}

TEST(ModelText, LoadsSubcircuitAndItsTrailingComments) {
    loadedDefinition d;
    ASSERT_TRUE(loadDefinition(library(), 9, "", d));
    EXPECT_FALSE(d.isModel);
    EXPECT_EQ(9, d.firstLine);  // the statements above stop the comment collecting
    EXPECT_EQ(14, d.lastLine);
    EXPECT_EQ(
        ".subckt OPAMP inp inn out\r\nR1 inp inn 1meg\r\nE1 out 0 inp inn 1e5\r\n.ends OPAMP\r\n"
        "* end of opamp\r\n*$\r\n",
        d.text);

    // A non-empty third argument renames the definition while loading. The name after .ends is
    // dropped as well, otherwise the copy would open as MYAMP and close as OPAMP.
    ASSERT_TRUE(loadDefinition(library(), 9, "MYAMP", d));  // a copy of a base model
    EXPECT_EQ(0u, d.text.find(".subckt MYAMP inp inn out\r\n"));
    EXPECT_NE(std::string::npos, d.text.find("\r\n.ends\r\n"));
    EXPECT_EQ("MYAMP", definitionName(d.text));
}

TEST(ModelText, ModelEndedByAStatementLeavesThatStatement) {
    loadedDefinition d;
    ASSERT_TRUE(loadDefinition(library(), 15, "", d));
    EXPECT_EQ(15, d.firstLine);
    EXPECT_EQ(15, d.lastLine);
    EXPECT_EQ(".model Q2 NPN (\r\nBF=200\r\n)\r\n*$\r\n", d.text);
    ASSERT_TRUE(loadDefinition(library(), 16, "", d));  // the end of the file ends it
    EXPECT_EQ(16, d.lastLine);
    EXPECT_FALSE(loadDefinition(library(), 17, "", d));
}

TEST(ModelText, LookBackIsLimitedTo120Lines) {
    std::vector<std::string> lines(200, "* note");
    lines.push_back(".model R1 RES(R=1)");
    loadedDefinition d;
    ASSERT_TRUE(loadDefinition(lines, 201, "", d));
    EXPECT_EQ(81, d.firstLine);
}

TEST(ModelText, TooLargeDefinitionIsCutAndMarked) {
    std::vector<std::string> lines{".model BIG D("};
    // Uncut, these rows would come to nearly 41,000 characters with their line ends, enough to
    // exceed textLimit.
    for (int i = 0; i < 3000; ++i) lines.push_back("+ P" + std::to_string(i) + "=1.0000");
    lines.back() += ")";
    loadedDefinition d;
    ASSERT_TRUE(loadDefinition(lines, 1, "", d));
    EXPECT_TRUE(d.truncated);
    EXPECT_LT(d.text.size(), textLimit);
}

// The keyword is matched in either case, leading comments are skipped and both line endings are
// accepted. A statement without a name gives an empty string, the same as no statement at all, so
// a caller has to tell the two apart by other means.
TEST(ModelText, NameOfTheFirstStatement) {
    bool isModel = false;
    EXPECT_EQ("Q9", definitionName("* c\r\n.MODEL Q9 NPN (\r\n)", &isModel));
    EXPECT_TRUE(isModel);
    EXPECT_EQ("AMP", definitionName(".SUBCKT AMP a b\n.ends", &isModel));
    EXPECT_FALSE(isModel);
    EXPECT_EQ("", definitionName("* only comments\r\n"));
    EXPECT_EQ("", definitionName(".model    \r\n"));
}

TEST(ModelText, PacksWithin78ColumnsWithContinuations) {
    loadedDefinition d;
    ASSERT_TRUE(loadDefinition(library(), 5, "", d));
    const std::string packed = packModelText(d.text);
    // The first model line is 69 characters up to BV=100, and the 23 characters of the IBV row
    // would take it past 78, so that row starts a continuation. XTI=3 would fit after it, but the
    // semicolon opens a comment that runs to the end of the line and would swallow the parameter,
    // so the line is ended there.
    EXPECT_EQ(
        "* small signal diode\n* second comment\n"
        ".model D1N4148 D ( IS=2.52n RS=.568 N=1.752 CJO=4p M=.4 TT=20n BV=100 \n"
        "+ IBV=100u dev=5% ; tuned \n"
        "+ XTI=3 ) \n*$\n",
        packed);

    std::string text = ".model LONG NPN (\r\n";
    for (int i = 0; i < 30; ++i) text += "PARAM" + std::to_string(i) + "=1.25e-3\r\n";
    text += ")\r\n";
    const std::vector<std::string> lines = splitLines(packModelText(text));
    ASSERT_GT(lines.size(), 3u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        // The width is measured without the trailing blank that each packed model line carries, so
        // a line may be 79 characters long in the file.
        EXPECT_LE(lines[i].find_last_not_of(' ') + 1, packWidth);
        EXPECT_EQ(' ', lines[i].back());
        // Every line after the first needs the plus sign, or a simulator would read it as a new
        // statement.
        if (i > 0) EXPECT_EQ(0u, lines[i].rfind("+ ", 0));
    }

    // The head is 7 + 80 + 4 = 91 characters. Breaks fall only between rows, so it exceeds the
    // limit and the first parameter moves to a continuation.
    const std::string head = ".model " + std::string(80, 'X') + " D (";  // a long head stays whole
    EXPECT_EQ(head + " \n+ IS=1 ) \n", packModelText(head + "\r\nIS=1\r\n)\r\n"));
}

TEST(ModelText, ReplacesInPlaceAndAppends) {
    testsupport::Sandbox box;
    ASSERT_TRUE(box.ok());
    const std::string lib = box.file("models.lib", kLibrary);
    const std::vector<std::string> lines = library();
    // The name is compared without regard to case, and 0 means not found, which cannot clash with
    // a line because lines count from 1.
    EXPECT_EQ(15, findDefinitionLine(lines, "q2"));
    EXPECT_EQ(9, findDefinitionLine(lines, "OPAMP"));
    EXPECT_EQ(0, findDefinitionLine(lines, "Q4"));

    loadedDefinition d;
    ASSERT_TRUE(loadDefinition(lines, 15, "", d));
    ASSERT_EQ(
        0, replaceDefinition(lib, d.firstLine, d.lastLine, packModelText(".model Q2 NPN (\r\nBF=250\r\n)\r\n*$\r\n")));
    // One line becomes two because the separator in the saved text is written too. Everything
    // before and after Q2 must come through unchanged.
    std::string expected = kLibrary;
    expected.replace(expected.find(".model Q2"), std::string(".model Q2 NPN(BF = 200)\n").size(),
                     ".model Q2 NPN ( BF=250 ) \n*$\n");
    EXPECT_EQ(expected, box.read("models.lib"));

    const std::string fresh = box / "sub/new.lib";
    EXPECT_NE(0, appendDefinition(fresh, "x\n"));  // no folder: refused, nothing made
    // The first append creates the library and the second adds to its end without disturbing what
    // is there.
    ASSERT_EQ(0, appendDefinition(box / "new.lib", ".model N1 D ( IS=1 ) \n"));
    ASSERT_EQ(0, appendDefinition(box / "new.lib", ".model N2 D ( IS=2 ) \n"));
    EXPECT_EQ(".model N1 D ( IS=1 ) \n.model N2 D ( IS=2 ) \n", box.read("new.lib"));
    EXPECT_EQ(EINVAL, replaceDefinition(lib, 40, 41, "x\n"));
    EXPECT_EQ(expected, box.read("models.lib"));
}

TEST(ModelText, ReplacementKilledMidwayLeavesOneWholeLibrary) {
    testsupport::Sandbox box;
    ASSERT_TRUE(box.ok());
    std::string big;
    // The 20,000 filler lines make each replacement slow enough for the kill to have a fair chance
    // of landing inside one.
    for (int i = 0; i < 20000; ++i) big += "* filler line " + std::to_string(i) + "\n";
    const std::string before = big + ".model A D ( IS=1 ) \n";
    const std::string lib = box.file("big.lib", before);
    const int line = findDefinitionLine(splitLines(before), "A");
    // Both versions have the same length and differ in one digit, so the contents have to be
    // compared, not just the size.
    const std::string after = big + ".model A D ( IS=2 ) \n";

    for (int round = 0; round < 3; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child never leaves this loop and is ended only by the signal. Each replacement
            // is one line for one line, so the line number found before the fork stays right on
            // every pass.
            for (int i = 0;; ++i)
                replaceDefinition(lib, line, line, i % 2 ? ".model A D ( IS=1 ) \n" : ".model A D ( IS=2 ) \n");
        }
        // The delays are 30, 50 and 70 ms, to hit different moments of the writing.
        usleep(30000 + 20000 * round);
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child makes sure nothing writes to the library any more when it is read,
        // and leaves no zombie behind.
        waitpid(child, &status, 0);
        const std::string now = box.read("big.lib");
        // Either version is accepted, since the kill may fall before or after the new contents
        // take effect. The next round goes on from whichever one was left.
        EXPECT_TRUE(now == before || now == after) << "library damaged, size " << now.size();
    }
}

TEST(ModelText, PackedModelIsReadBySimulator) {
    if (std::system("command -v ngspice >/dev/null 2>&1") != 0) GTEST_SKIP() << "ngspice is not installed";
    testsupport::Sandbox box;
    ASSERT_TRUE(box.ok());
    const std::vector<std::string> lines =
        splitLines(".model DX D (IS=2.52n RS=.568 N=1.752 CJO=4p M=.4 TT=20n BV=100 IBV=100u\n+ XTI=3 EG=1.11)\n");
    loadedDefinition d;
    // The model is renamed to DSIM while loading because the diode D1 in the deck below refers to
    // it by that name.
    ASSERT_TRUE(loadDefinition(lines, 1, "DSIM", d));
    std::string packed = packModelText(d.text);
    // This cuts from the separator to the end. The loaded text must contain one, although the
    // source lines have none, because erase throws when find returns npos.
    packed.erase(packed.find("*$"));
    // Without a continuation in the packed text the simulator would not be testing the line breaks
    // at all.
    EXPECT_NE(std::string::npos, packed.find("\n+ ")) << packed;
    // The first line of a SPICE deck is its title and is not parsed as a statement, hence the
    // words in front of V1.
    const std::string deck =
        box.file("deck.cir", "packed model check\nV1 a 0 0.6\nD1 a 0 DSIM\n" + packed + ".op\n.end\n");
    const std::string out = box / "out.txt";
    const int rc = std::system(("ngspice -b " + deck + " >" + out + " 2>&1").c_str());
    const std::string log = box.read("out.txt");
    EXPECT_EQ(0, rc) << log;
    // The branch current of V1 shows up only if the operating point was solved, so this proves
    // more than a zero exit code.
    EXPECT_NE(std::string::npos, log.find("v1#branch")) << log;
    // The first letters are left off so that both capitalised and lower-case messages match.
    for (const char* fault : {"rror", "arning", "nrecognized"}) EXPECT_EQ(std::string::npos, log.find(fault)) << log;
}

// Plays the user's reply to the overwrite question. The context is an array of two ints: the first
// counts the questions, the second is the reply to give.
bool answer(const std::string&, void* context) {
    ++static_cast<int*>(context)[0];
    return static_cast<int*>(context)[1] != 0;
}

TEST(ModelText, SavingChoosesReplaceAskOrAppend) {
    testsupport::Sandbox box;
    ASSERT_TRUE(box.ok());
    const std::string lib = box.file("models.lib", kLibrary);
    loadedDefinition d;
    ASSERT_TRUE(loadDefinition(library(), 15, "", d));
    // The origin records where the text was loaded from. Saving compares the name and library with
    // it to decide between replacing silently and asking.
    modelOrigin origin{"Q2", lib, d.firstLine, d.lastLine, false};
    int asked[2] = {0, 0};

    // Same name, same library: replaced in place, packed.
    modelSaveResult r = saveModelText(".model Q2 NPN (\r\nBF=300\r\n)\r\n*$\r\n", lib, origin, answer, asked);
    EXPECT_TRUE(r.saved);
    EXPECT_NE(std::string::npos, box.read("models.lib").find(".model Q2 NPN ( BF=300 ) \n*$\n.model Q3"));

    // The flag stays set for the rest of the test, yet the later saves under other names succeed:
    // it guards only the model that was loaded.
    origin.protectedBase = true;  // a base model of a design is not overwritten
    r = saveModelText(".model Q2 NPN (\r\nBF=1\r\n)\r\n", lib, origin, answer, asked);
    EXPECT_FALSE(r.saved);
    EXPECT_EQ(modelmsg::baseModel, r.message);

    // Another name that the library defines: asked; declined changes nothing, agreed replaces.
    const std::string before = box.read("models.lib");
    r = saveModelText(".subckt OPAMP a b c\r\n.ends\r\n", lib, origin, answer, asked);
    EXPECT_FALSE(r.saved);
    // Declining is not an error, so saved is false while no message is set. A caller must not take
    // message 0 for success.
    EXPECT_EQ(0u, r.message);
    EXPECT_EQ(1, asked[0]);
    EXPECT_EQ(before, box.read("models.lib"));
    asked[1] = 1;
    r = saveModelText(".subckt OPAMP a b c\r\n.ends\r\n", lib, origin, answer, asked);
    EXPECT_TRUE(r.saved);
    EXPECT_EQ("OPAMP", r.name);
    EXPECT_NE(std::string::npos, box.read("models.lib").find("*$\n.subckt OPAMP a b c\n.ends\n.model Q2"));

    // A new name goes to the end of a new library; no statement or no name saves nothing.
    r = saveModelText(".model NEWD D (\r\nIS=1\r\n)\r\n", box / "new.lib", origin, answer, asked);
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(".model NEWD D ( IS=1 ) \n", box.read("new.lib"));
    // A .model without a name is reported, while a text with no statement at all gives no message.
    EXPECT_EQ(modelmsg::noModelName, saveModelText(".model\r\n", lib, origin, answer, asked).message);
    EXPECT_EQ(0u, saveModelText("* just a comment\r\n", lib, origin, answer, asked).message);
}

TEST(GlobalLines, ReadAsTheListShowsThem) {
    // Six lines give three entries: the first two yield a single nom.lib between them, the include
    // with an empty name is skipped and .options is not a library line. Keywords match in either
    // case, and the quotes let a name contain a blank.
    const std::vector<globalEntry> e = readGlobalLines(
        {".lib \"\"", ".lib", ".inc \"\"", ".STMLIB \"s.stl\"", ".options ITL1=400", ".inc \"my dir/a.inc\""});
    ASSERT_EQ(3u, e.size());
    EXPECT_EQ("nom.lib", e[0].file);
    EXPECT_EQ(globalKind::library, e[0].kind);
    EXPECT_EQ("s.stl", e[1].file);
    EXPECT_EQ(globalKind::stimulus, e[1].kind);
    EXPECT_EQ("my dir/a.inc", e[2].file);
}

TEST(GlobalLines, RewriteKeepsOtherKeysAndQuotesNames) {
    const std::vector<std::string> before{".lib \"old.lib\"", ".OPTIONS ITL1=400", ".inc \"a.inc\"",
                                          ".LIB \"gone.lib\"", ".stmlib \"x.stl\""};
    std::vector<std::string> refused;
    const std::vector<std::string> after = rewriteGlobalLines(before,
                                                              {{globalKind::library, "my libs/new.lib"},
                                                               {globalKind::library, "bad\"name.lib"},
                                                               {globalKind::include, "b.inc"}},
                                                              &refused);
    EXPECT_EQ((std::vector<std::string>{".lib \"my libs/new.lib\"", ".OPTIONS ITL1=400", ".inc \"b.inc\"", "", ""}),
              after);
    EXPECT_EQ(std::vector<std::string>{"bad\"name.lib"}, refused);
    // What was written reads back as the same names.
    const std::vector<globalEntry> back = readGlobalLines(after);
    // The emptied lines are not read back as entries.
    ASSERT_EQ(2u, back.size());
    EXPECT_EQ("my libs/new.lib", back[0].file);

    // More entries than keys: new keys follow; a key that is not a library line is stepped over.
    EXPECT_EQ((std::vector<std::string>{".OPTIONS X", ".lib", ".stmlib \"s\""}),
              rewriteGlobalLines({".OPTIONS X"}, {{globalKind::library, ""}, {globalKind::stimulus, "s"}}));
    // A line break would split the setting in two, so such a name gives no line at all.
    EXPECT_EQ("", globalLine({globalKind::include, "two\nlines"}));
}

}  // namespace
