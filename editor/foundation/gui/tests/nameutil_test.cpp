/*
 * Checks the helpers for bus names, name rules, conversions, templates and file kinds against
 * tables of inputs and results, then the searches through library, include and stimulus files. The
 * fixture routes the core's messages into boxes that the scripted responder answers, so a test can
 * demand a message or its absence. The settings store is shared state and is reset before and
 * after a test. Search tests load settings lines or name a starting file, and read back the result
 * code, the path found and the names gathered in the fixture's list.
 */
#include "editor/foundation/nameutil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/foundation/cfgstore.h"
#include "editor/foundation/itemlist.h"
#include "editor/foundation/gui/nameutil_gui.h"
#include "editor/foundation/gui/progressdlg.h"
#include "editor/foundation/gui/utilresources.h"
#include "editor/foundation/gui/tests/dlgtest.h"
#include "runtime/pathname.h"

namespace {

// Library files the tests read but do not write; files made by a test go under the fixture's own
// folder instead.
std::string libFixtures() { return std::string(SUITE_TEST_FIXTURES) + "/spicelib"; }

// Copies the texts in list order, so the result stays valid after deleteAll. It suits lists whose
// items are C strings, since the items come as untyped pointers.
std::vector<std::string> strings(stringList& list) {
    std::vector<std::string> out;
    list2pIter it(&list);
    for (void* p = it.first(); p; p = it.next()) out.emplace_back(static_cast<const char*>(p));
    return out;
}

class NameUtilTest : public dlgtest::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        registerUtilityResources();
        cfgStore::reset();
        foundationInstallGuiHooks();  // the core's messages in boxes, the progress box's Cancel
    }
    void TearDown() override {
        // The two hooks are process-wide, so they are removed before the ui layer they report to
        // is torn down.
        setNameErrorReport(nullptr);
        setSearchCancelTest(nullptr);
        list.deleteAll();
        cfgStore::reset();
        DialogTest::TearDown();
    }
    // A settings file whose "KELBOR NETLIST" section holds the lines, loaded into the store.
    void settingsWith(const std::vector<std::string>& lines) {
        // The keys count from 1: the lines ".lib a" and ".inc b" become LINE1=.lib a and
        // LINE2=.inc b.
        std::string text = "[KELBOR NETLIST]\n";
        for (std::size_t i = 0; i < lines.size(); ++i) text += "LINE" + std::to_string(i + 1) + "=" + lines[i] + "\n";
        const std::string path = dir + "/Kelbor.ini";
        dlgtest::writeFile(path, text);
        theCfgStore.load(path.c_str(), "Draftworks");
    }
    stringList list;
};

// The count is the sum over the names between commas: D[1..3],EN,A[5] gives 3 + 1 + 1 = 5, and
// D[0-3,8,10..9] gives 4 + 1 + 2 = 7. A range may run downwards. A malformed part makes the whole
// result 0, even when other parts are good, but a trailing comma adds nothing and does no harm.
TEST_F(NameUtilTest, BitRangeCountReadsBusSyntax) {
    struct Case {
        const char* text;
        int count;
    } cases[] = {
        {"D[0-7]", 8},
        {"D[7:0]", 8},
        {"D[1..3],EN,A[5]", 5},
        {"A,B", 2},
        {"A[3]", 1},
        {"A", 1},
        {"", 0},
        {"D[1-3", 0},
        {"D[a-3]", 0},
        {"A[1],A[1]", 2},
        {"D[0-3,8,10..9]", 7},
        {"A,", 1},
        {"D[0-3]X,EN", 5},
        {"D[1-]", 0},
        {"D[1;2],E", 0},
        {"D[2000000000]", 1},
        {"D[99999999999-1]", 0},
        {"D[1;2]", 1},  // one bracket without a range or list: taken as a single name, unread
    };
    for (const Case& c : cases) EXPECT_EQ(bitRangeCount(c.text), c.count) << c.text;
    EXPECT_EQ(bitRangeCount(nullptr), 0);
    // Malformed text gives 0 without a message. A[1],A[1] is not reported either: a repeat counts
    // as an error inside one bracket, as the next test shows.
    EXPECT_TRUE(responder->boxes().empty());
}

TEST_F(NameUtilTest, RepeatedIndexIsReportedWithTheName) {
    responder->onMessageBox(IDOK, "signal multiply specified in name: D[1,1]");
    // The ranges 0-4 and 3..6 share 3 and 4.
    responder->onMessageBox(IDOK, "signal multiply specified in name: X[0-4,3..6]");
    EXPECT_EQ(bitRangeCount("D[1,1]"), 0);
    // A repeat gives 0, the same result as malformed text; the box is what tells them apart.
    EXPECT_EQ(bitRangeCount("X[0-4,3..6]"), 0);
    EXPECT_EQ(responder->boxes().size(), 2u);
    EXPECT_NE(lastBox().type & MB_ICONEXCLAMATION, 0u);
}

// The index counts from 0 through the expanded names in written order. D[7:0] runs 7, 6, 5, so
// index 2 is D[5]; D[2,7..5] runs 2, 7, 6, 5, so index 3 is D[5] too. An index outside the
// expansion, or a malformed name, gives null.
TEST_F(NameUtilTest, MemberNamesAndBaseNames) {
    struct Case {
        const char* text;
        int index;
        const char* member;  // null: no member
    } cases[] = {
        {"D[7:0]", 2, "D[5]"},    {"D[0-3],EN", 4, "EN"},  {"D[0-3],EN", 0, "D[0]"}, {"A,B", 2, nullptr},
        {"A,B", 1, "B"},          {"A[3]", 0, "A[3]"},     {"A[3]", 1, nullptr},     {"D[1..3],EN,A[5]", 4, "A[5]"},
        {"D[2,7..5]", 3, "D[5]"}, {"D[0-3]", -1, nullptr}, {"D[a-3],B", 0, nullptr},
    };
    char out[64];
    for (const Case& c : cases) {
        const char* got = busMemberName(c.text, c.index, out, sizeof out);
        if (!c.member) {
            EXPECT_EQ(got, nullptr) << c.text << " " << c.index;
        } else {
            ASSERT_NE(got, nullptr) << c.text << " " << c.index;
            EXPECT_STREQ(got, c.member) << c.text << " " << c.index;
        }
    }
    EXPECT_STREQ(busBaseName("DATA[0-7]", out, sizeof out), "DATA");
    // A base name that does not fit is cut, here to two letters and the terminator, whereas
    // busMemberName in the next test refuses.
    EXPECT_STREQ(busBaseName("DATA[0-7]", out, 3), "DA");
    EXPECT_STREQ(busBaseName("CLK", out, sizeof out), "CLK");
    EXPECT_EQ(busBaseName(nullptr, out, sizeof out), nullptr);
}

TEST_F(NameUtilTest, MemberNameThatDoesNotFitIsReported) {
    // One answer for each of the three calls below. A member name that does not fit is an error,
    // because a shortened one could name a different signal.
    for (int i = 0; i < 3; ++i) responder->onMessageBox(IDOK, "Name too long: ADDRESS[0-15]");
    char out[9];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(busMemberName("ADDRESS[0-15]", 12, out, sizeof out), nullptr);  // "ADDRESS[12]" needs 12
    EXPECT_EQ(busMemberName("ADDRESS[0-15]", 3, out, 8), nullptr);            // not even "ADDRESS["
    EXPECT_EQ(busMemberName("ADDRESS[0-15]", 3, out, 9), nullptr);            // "ADDRESS[3]" needs 11
    EXPECT_EQ(responder->boxes().size(), 3u);
}

// The result is the position in the expansion, or -1. In EN,D[3..0] the order is EN, D3, D2, D1,
// so d1 is at 3. Letter case and the brackets around a single index do not matter, but a name that
// is itself a range matches no member.
TEST_F(NameUtilTest, MemberIndexAndComparison) {
    struct Case {
        const char* bus;
        const char* name;
        int index;
    } cases[] = {
        {"D[0-7]", "D[5]", 5},  {"D[0-7]", "D5", 5},   {"D[7:0]", "D[5]", 2},   {"A,B,Q", "Q", 2},
        {"D[0-7]", "Q[1]", -1}, {"d[0-7]", "D[3]", 3}, {"EN,D[3..0]", "d1", 3}, {"D[0-7]", "D[0-2]", -1},
        {"CLK", "clk", 0},      {"CLK", "CLK2", -1},   {"A,D[1,4]", "D4", 2},   {"", "A", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(busMemberIndex(c.bus, c.name), c.index) << c.bus << " " << c.name;

    // Zero means equal, as with strcmp. A3 and A[3] are the same name, while a bracket without a
    // number, as in A[x], is compared as it stands.
    EXPECT_EQ(compareBusNames("A[3]", "a3"), 0);
    EXPECT_EQ(compareBusNames("A[x]", "A[x]"), 0);
    EXPECT_NE(compareBusNames("A3", "A[x]"), 0);
    EXPECT_NE(compareBusNames("A[3]", "A4"), 0);

    // Sharing some members is not enough: D[0-3] and D[2..5] have 2 and 3 in common and still give
    // 0. The second name's members have to be in the first, so the order of the arguments matters.
    EXPECT_EQ(busNamesOverlap("D[0-7]", "D[2..4]"), 1);
    EXPECT_EQ(busNamesOverlap("D[0-7],EN", "EN,D6"), 1);
    EXPECT_EQ(busNamesOverlap("D[0-3]", "D[2..5]"), 0);
    EXPECT_EQ(busNamesOverlap("D[0-3]", "D[0-7]"), 0);
    EXPECT_EQ(busNamesOverlap(nullptr, "D[0-7]"), 0);
}

TEST_F(NameUtilTest, NameChecks) {
    struct Case {
        const char* name;
        int noBlanks;
        int symbol;
    } cases[] = {
        {"NET\\A\\", 0, 0},  {"NET\\A", 1210, 0},  {"D[0", 1209, 0}, {"D]0", 1209, 0}, {"D[0]]", 1209, 0},
        {"A B", 1208, 1212}, {"A\tB", 1208, 1212}, {"", 0, 1213},    {"D[0-7]", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkNoBlanks(c.name), c.noBlanks) << c.name;
        EXPECT_EQ(checkName(c.name), c.symbol) << c.name;
    }
    EXPECT_EQ(checkName(nullptr), 1213);
}

TEST_F(NameUtilTest, Conversions) {
    char out[32];
    // With 'i' the value counts hundredths, padded to two digits before the point: 150 gives
    // 01.50. With 'm' 40 gives 10.00. A short buffer cuts the text, as the size of 3 shows.
    EXPECT_STREQ(gridValueText(150, 'i', out, sizeof out), "01.50");
    EXPECT_STREQ(gridValueText(-150, 'i', out, sizeof out), "-01.50");
    EXPECT_STREQ(gridValueText(40, 'm', out, sizeof out), "10.00");
    EXPECT_STREQ(gridValueText(150, 'i', out, 3), "01");

    int x = 15, y = -15;
    scaleByGrid(10, 'i', &x, &y);
    EXPECT_EQ(x, 15);
    // Half of 15 is 7.5, which is cut toward zero for both signs: 7 and -7.
    scaleByGrid(5, 'i', &x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, -7);
    x = 3, y = -3;
    scaleByGrid(4, 'm', &x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, -30);
    unscaleByGrid(4, 'm', &x, &y);
    EXPECT_EQ(x, 300);
    unscaleByGrid(0, 'i', &x, &y);  // no grid: nothing to divide by
    EXPECT_EQ(x, 300);

    struct Version {
        const char* text;
        int ok, major, minor, patch;
    } versions[] = {{"8.0", 1, 8, 0, 0},     {"16.6.0 release", 1, 16, 6, 0}, {"16", 0, -1, -1, -1},
                    {"9.2 1.5", 1, 9, 2, 0}, {"a.b", 0, -1, -1, -1},          {"1.2.x", 0, -1, -1, -1}};
    for (const Version& v : versions) {
        // Preset to -1 to show that a failed parse leaves the outputs alone. "1.2.x" fails as a
        // whole and does not even store the 1 and the 2. A minor number is required, so "16"
        // fails, but a missing patch number counts as 0.
        int a = -1, b = -1, c = -1;
        EXPECT_EQ(parseVersion(v.text, &a, &b, &c), v.ok) << v.text;
        EXPECT_EQ(a, v.major) << v.text;
        EXPECT_EQ(b, v.minor) << v.text;
        EXPECT_EQ(c, v.patch) << v.text;
    }
    // The outputs are optional, so a caller can ask just whether the text is a version.
    EXPECT_EQ(parseVersion("2.1", nullptr, nullptr, nullptr), 1);

    int errors = 0;
    EXPECT_EQ(orientCode('u', &errors), 'u');
    EXPECT_EQ(errors, 0);
    // An unknown code is replaced by a default and adds one to the error counter. The counter may
    // be null, as in the alignment calls below.
    EXPECT_EQ(orientCode('x', &errors), 'h');
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(vertAlignCode('t', nullptr), 't');
    EXPECT_EQ(vertAlignCode('q', nullptr), 'n');
    EXPECT_EQ(horzAlignCode('r', nullptr), 'r');
    EXPECT_EQ(horzAlignCode('z', nullptr), 'c');

    EXPECT_STREQ(nextIndexedName("*R", 1, out, sizeof out), "R1");
    // The star marks a name to be numbered and is dropped. The step is added to the number already
    // there, 9 + 2 = 11, or to nothing, as with *R. A name without a star gives null.
    EXPECT_STREQ(nextIndexedName("*U9", 2, out, sizeof out), "U11");
    EXPECT_EQ(nextIndexedName("R5", 1, out, sizeof out), nullptr);
    EXPECT_EQ(isStarNamePtr(nullptr), 0);
    EXPECT_EQ(isStarName("*N"), 1);

    // The hyphen, point and slash turn into underscores. A long result is cut to fit, but an empty
    // input gives null rather than an empty identifier.
    EXPECT_STREQ(toIdentifier("a-b.c/1", out, sizeof out), "a_b_c_1");
    EXPECT_STREQ(toIdentifier("abcdef", out, 4), "abc");
    EXPECT_EQ(toIdentifier("", out, sizeof out), nullptr);
}

TEST_F(NameUtilTest, NameTemplatesAreBoundedAndTerminated) {
    char out[32];
    EXPECT_STREQ(expandNameTemplate("X1", "^_@refdes", "R5", out, sizeof out), "X1_R5");
    EXPECT_STREQ(expandNameTemplate("X1", "^_@REFDES", "R5", out, sizeof out), "X1_R5");
    EXPECT_STREQ(expandNameTemplate("X1", "A B", "R5", out, sizeof out), "A");
    EXPECT_STREQ(expandNameTemplate("X1", "N@x", "R5", out, sizeof out), "Nx");
    EXPECT_STREQ(expandNameTemplate("X1", nullptr, "R5", out, sizeof out), "??");
    EXPECT_STREQ(expandNameTemplate("X1", "", "R5", out, sizeof out), "");
    char small[5];
    // With no zero byte left in the buffer, a forgotten terminator would make the comparison fail.
    std::memset(small, 'x', sizeof small);
    EXPECT_STREQ(expandNameTemplate("TOP.SUB", "^_@refdes", "R5", small, sizeof small), "TOP.");
    // Three carets ask for 9000 characters, of which 15 and a terminator fit.
    const std::string longPath(3000, 'p');
    char big[16];
    EXPECT_EQ(std::strlen(expandNameTemplate(longPath.c_str(), "^^^", "R", big, sizeof big)), 15u);
}

TEST_F(NameUtilTest, FileNameKinds) {
    EXPECT_EQ(isSchematicFile("top.sch"), 1);
    EXPECT_EQ(isSchematicFile("TOP.SCH"), 1);
    // A name without an extension counts as a schematic, but not as a Xilinx netlist below. A
    // leading star rules a name out even with the right extension.
    EXPECT_EQ(isSchematicFile("top"), 1);
    EXPECT_EQ(isSchematicFile("top.lib"), 0);
    EXPECT_EQ(isSchematicFile("*top.sch"), 0);
    EXPECT_EQ(isSchematicFile(nullptr), 0);
    EXPECT_EQ(isXilinxNetFile("chip.xnf"), 1);
    EXPECT_EQ(isXilinxNetFile("chip.XTF"), 1);
    EXPECT_EQ(isXilinxNetFile("chip"), 0);
    EXPECT_EQ(isXilinxLibName("xc4000"), 1);
    EXPECT_EQ(isXilinxLibName("XBLOX"), 1);
    EXPECT_EQ(isXilinxLibName("XILINXLIB"), 0);
    // The store was reset in SetUp and this test loads no settings, so there is no extension for
    // the name to match.
    EXPECT_EQ(extensionMatchesSetting("a.sch"), 0);
}

TEST_F(NameUtilTest, DialogMessages) {
    responder->onMessageBox(IDOK, "Warning: data is required for field 'Part Name'.");
    // The ampersand and colon of a dialog label are taken off before the field is named in the
    // message.
    EXPECT_EQ(warnFieldRequired("&Part Name:", nullptr), 1);
    EXPECT_NE(lastBox().type & MB_ICONASTERISK, 0u);

    ui::registerStrings({{29001, "Changes were made to"}});
    responder->onMessageBox(IDYES, "Changes were made to 'U1'. Continue exiting dialog?");
    // The result is 0 when the user agrees to leave and 1 when the dialog should stay open. A null
    // name appears as a single blank between the quotes.
    EXPECT_EQ(confirmExitDialog(29001, "U1", nullptr), 0);
    responder->onMessageBox(IDCANCEL, "Changes were made to ' '. Continue exiting dialog?");
    EXPECT_EQ(confirmExitDialog(29001, nullptr, nullptr), 1);
}

// ---- Library and include files ------------------------------------------------------------------

TEST_F(NameUtilTest, FindsTheModelOfTheSecondLibraryLine) {
    // The lines are searched in order, and quotes around a file name are dropped. A nonzero result
    // comes with found set to the file that holds the definition; 0 means no such model. Letter
    // case is ignored.
    settingsWith({".lib first.lib", ".lib \"second.lib\""});
    pathName found;
    // first.lib's subcircuit AMP holds a model of that name too, which the search passes over.
    EXPECT_EQ(findModelDefinition(nullptr, libFixtures().c_str(), "q2n2222", found, nullptr, nullptr), 12);
    EXPECT_EQ(found.path, pathName(libFixtures() + "/second.lib").path);
    EXPECT_EQ(findModelDefinition(nullptr, libFixtures().c_str(), "DB", found, nullptr, nullptr), 10);
    EXPECT_EQ(found.path, pathName(libFixtures() + "/first.lib").path);
    EXPECT_EQ(findModelDefinition(nullptr, libFixtures().c_str(), "BUF", found, nullptr, nullptr), 5);
    EXPECT_EQ(findModelDefinition(nullptr, libFixtures().c_str(), "NOSUCH", found, nullptr, nullptr), 0);
}

TEST_F(NameUtilTest, CollectsEveryNameWithThePrefixOnce) {
    // second.lib is named twice, by .lib and by .inc, yet its models must appear once in the list.
    settingsWith({".lib first.lib", ".lib second.lib", ".inc second.lib"});
    pathName found;
    EXPECT_EQ(findModelDefinition(nullptr, libFixtures().c_str(), "Q2N2222", found, nullptr, &list), 12);
    EXPECT_EQ(strings(list), (std::vector<std::string>{"Q2N2222", "Q2N2222A"}));
    list.deleteAll();
    // No model is called exactly q2n, so the result is 0, but the list still receives the four
    // names that begin with it. The exact name above gave both a result and a list.
    EXPECT_EQ(findModelDefinition(nullptr, libFixtures().c_str(), "q2n", found, nullptr, &list), 0);
    EXPECT_EQ(strings(list), (std::vector<std::string>{"Q2N2222", "Q2N2222A", "Q2N3904", "Q2N3906"}));
}

TEST_F(NameUtilTest, SearchEndsOnLibrariesThatNameEachOther) {
    pathName found;
    // A name that is nowhere forces the search through both libraries, which refer to each other;
    // it ends because a file already visited is not entered again.
    EXPECT_EQ(findModelDefinition("loopa.lib", libFixtures().c_str(), "NOSUCH", found, nullptr, nullptr), 0);
    EXPECT_EQ(findModelDefinition("loopa.lib", libFixtures().c_str(), "dloopb", found, nullptr, nullptr), 3);
    EXPECT_EQ(found.path, pathName(libFixtures() + "/loopb.lib").path);
    EXPECT_EQ(findModelDefinition("loopa.lib", libFixtures().c_str(), "DLOOP", found, nullptr, &list), 0);
    EXPECT_EQ(strings(list), (std::vector<std::string>{"DLOOPA", "DLOOPB"}));
    EXPECT_TRUE(responder->boxes().empty());
}

TEST_F(NameUtilTest, MissingLibraryIsReportedAndTheSearchGoesOn) {
    // A directive without a file name stands for nom.lib. Two lines lack a name here, but the
    // missing nom.lib is reported once, so two boxes appear in total.
    settingsWith({".lib missing.lib", ".lib", ".inc", ".lib second.lib"});
    responder->onMessageBox(IDOK, "Cannot open file: missing.lib");
    responder->onMessageBox(IDOK, "Cannot open file: nom.lib");
    pathName found;
    EXPECT_EQ(findModelDefinition(nullptr, libFixtures().c_str(), "DZ5V1", found, nullptr, nullptr), 11);
    EXPECT_EQ(responder->boxes().size(), 2u);
}

TEST_F(NameUtilTest, CancelledSearchFindsNothing) {
    settingsWith({".lib second.lib"});
    progressDlg box("Search", 0);
    box.start("Searching", -1, 0);
    // Posted, not sent, so the press waits in the queue until the running search looks for a
    // cancel.
    PostMessage(box.box(), WM_COMMAND, IDOK, 0);  // the user presses Cancel
    pathName found;
    // A value set beforehand shows that a cancelled search leaves found untouched.
    found = pathName(std::string("/old"));
    EXPECT_EQ(findModelDefinition(nullptr, libFixtures().c_str(), "Q2N2222", found, nullptr, nullptr), 0);
    EXPECT_EQ(found.path, "/old");
}

TEST_F(NameUtilTest, IncludeFilesOneLevelAndAllLevels) {
    const std::string libs = dir + "/libs";
    std::filesystem::create_directories(libs);
    // The names cover the default endings: mid becomes mid.lib, clocks becomes clocks.stl and the
    // star becomes nom.lib. mid.lib names top.lib in return, so collecting across levels meets a
    // loop.
    dlgtest::writeFile(libs + "/top.lib", ".lib mid\n* comment\n.inc parts.inc\n.stmlib clocks\n.lib *\n");
    dlgtest::writeFile(libs + "/mid.lib", ".inc deep\n.lib top.lib\n");
    dlgtest::writeFile(libs + "/parts.inc", "");
    dlgtest::writeFile(libs + "/deep.inc", "");
    dlgtest::writeFile(libs + "/clocks.stl", "");
    dlgtest::writeFile(libs + "/nom.lib", "");

    // With 0 the list holds the starting file and the files it names. With 1, below, deep.inc from
    // mid.lib is added, at the end because files are taken level by level, and top.lib is not
    // listed again.
    collectIncludeFiles("top.lib", libs.c_str(), list, 0);
    EXPECT_EQ(strings(list), (std::vector<std::string>{"top.lib", "mid.lib", "parts.inc", "clocks.stl", "nom.lib"}));
    list.deleteAll();
    collectIncludeFiles("top.lib", libs.c_str(), list, 1);
    EXPECT_EQ(strings(list),
              (std::vector<std::string>{"top.lib", "mid.lib", "parts.inc", "clocks.stl", "nom.lib", "deep.inc"}));

    list.deleteAll();
    // Without a starting file the settings lines take its place. Both empty directives give
    // nom.lib, listed once, and the files named in top.lib come after those of the settings.
    settingsWith({".lib top.lib", ".inc", ".lib"});
    collectIncludeFiles(nullptr, libs.c_str(), list, 0);
    EXPECT_EQ(strings(list), (std::vector<std::string>{"top.lib", "nom.lib", "mid.lib", "parts.inc", "clocks.stl"}));
}

// Callers hand in a line of their own buffer or a constant text alike; the line stays as it was.
TEST_F(NameUtilTest, IncludeDirectiveTakesAnyLineAndLeavesItAlone) {
    // A writable array, so that a change made while splitting the line would show. Just the first
    // word after the directive is taken as the file, and "more" is ignored.
    char line[] = ".inc parts more";
    addIncludeDirective(line, list);
    EXPECT_STREQ(line, ".inc parts more");
    const char* constant = ".stmlib clocks";
    addIncludeDirective(constant, list);
    addIncludeDirective(".lib", list);
    // A directive that names no file adds nothing, and the parts.inc of the next call is in the
    // list already.
    addIncludeDirective(".model x", list);
    addIncludeDirective(".inc parts.inc", list);
    EXPECT_EQ(strings(list), (std::vector<std::string>{"parts.inc", "clocks.stl", "nom.lib"}));
}

TEST_F(NameUtilTest, StimulusNamesMatchThePatternOnce) {
    const std::string path = dir + "/clocks.stl";
    // Covers the forms a line can take: a keyword in either letter case, a parenthesis before the
    // name, a comment line, and Clk1, which repeats CLK1 in other letters and keeps the first
    // spelling. RESET does not fit the pattern.
    dlgtest::writeFile(path,
                       ".STIMULUS CLK1 STIM(1,1) +0s 0\n.stimulus(clk2 STIM(1,1))\n"
                       "* .stimulus COMMENT\n.stimulus Clk1 STIM(1,1)\n.stimulus RESET STIM(1,1)\n");
    EXPECT_EQ(collectStimulusNames(path.c_str(), "DIGITAL", "clk*", list), 0);
    EXPECT_EQ(strings(list), (std::vector<std::string>{"CLK1", "clk2"}));
    // A file that does not exist and an empty path both give -1, which tells them from a readable
    // file, whose result is 0.
    EXPECT_EQ(collectStimulusNames((dir + "/none.stl").c_str(), nullptr, "*", list), -1);
    EXPECT_EQ(collectStimulusNames("", nullptr, "*", list), -1);
}

}  // namespace
