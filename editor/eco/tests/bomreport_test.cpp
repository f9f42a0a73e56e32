/*
 * Checks the bill of materials from settings and a layout netlist to the text, database and dialog
 * output. A bomReport takes its descriptions and columns from the global settings, load reads a
 * netlist and groups its parts into items, and the output methods format those items. The fixture
 * therefore sets the settings before a test builds its report, and puts fixed values back
 * afterwards. Larger outputs are compared with stored files, while other tests feed in bad input
 * or generate a design, run the netlister over it and load the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "editor/eco/bomreport.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/timestamp.h"
#include "editor/netlist/netlistdriver.h"
#include "editor/netlist/testing/designgen.h"
#include "editor/netlist/tests/simrunfixture.h"
#include "platform/base/clock.h"
#include "testsupport/sandbox.h"

namespace {

// Ends in a slash, so file names are appended to it directly.
const std::string fixtures = std::string(SUITE_TEST_FIXTURES) + "/bom/";

class BomReportTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        sandbox.setEnv("TZ", "UTC");
        // The C library picks up the changed TZ when tzset is called; together with zeroTime this
        // keeps the golden texts independent of the place and time of the run.
        tzset();
        timeStamp::zeroTime = 1;
        cfg_BOMATTRS.fromString("@PKGTYPE,@VALUE,Desc: @DESC");
        cfg_COMPDESCFILE.fromString("parts");
        // The first folder of the list does not exist, so finding the descriptions also needs the
        // search to go on to the second entry.
        cfg_LIBPATH.fromString((sandbox / "nowhere;" + fixtures).c_str());
        cfg_BOMOUTPUTTYPE.fromString("Text");
    }
    void TearDown() override {
        // These are process-wide values, which would otherwise reach the next test.
        timeStamp::zeroTime = 0;
        cfg_BOMATTRS.fromString("@PKGTYPE,@VALUE");
        cfg_COMPDESCFILE.fromString("user.cdf");
        cfg_LIBPATH.fromString("");
        cfg_BOMOUTPUTTYPE.fromString("Text");
    }
    void expectGolden(const std::string& text, const std::string& golden) {
        const std::string path = fixtures + golden;
        // With this variable set the golden file is rewritten from the current output and nothing
        // is compared, so such a run says nothing about correctness.
        if (std::getenv("NETLIST_GOLDEN_UPDATE")) {
            testsupport::writeFile(path, text);
            return;
        }
        EXPECT_EQ(text, testsupport::readFile(path)) << golden;
    }
};

TEST_F(BomReportTest, GoldenReportDatabaseAndDialogLines) {
    bomReport report;
    // The descriptions are there before load, read by the constructor according to the
    // COMPDESCFILE setting; a count other than 2 means the fixture was not found as expected.
    ASSERT_EQ(report.descriptions.size(), 2u);
    ASSERT_EQ(report.load(fixtures + "design.lnl", "/designs/amp.sch"), 0);
    expectGolden(report.textReport(), "design.rpt");
    expectGolden(report.databaseText(), "design.db");
    std::string lines;
    for (const std::string& l : report.dialogLines()) lines += l + "\n";
    expectGolden(lines, "design.dlg");

    // 1k and 1K are one item with R1, R2, R10 in natural order; the tolerance makes another.
    ASSERT_EQ(report.rawItems.size(), 18u);
    const bomItem* crcw = nullptr;
    for (const auto& item : report.items)
        if (item->mfgId == "CRCW1K") crcw = item.get();
    ASSERT_TRUE(crcw);
    EXPECT_EQ(crcw->refs, (std::vector<std::string>{"R1", "R2", "R10"}));
    EXPECT_TRUE(crcw->described);
    // Items follow their Mfg IDs; without a description the part name stands in.
    std::vector<std::string> order;
    for (const auto& item : report.items) order.push_back(item->mfgId);
    EXPECT_EQ(order, (std::vector<std::string>{"1N4148", "C", "CRCW1K", "L", "R", "U", "X"}));
    // Nine two-character references on three lines, the first two ending ", "; the 20-character
    // reference cut on a line of its own; 40 characters without blanks as 32 and 8.
    const std::string text = report.textReport();
    EXPECT_NE(text.find("D1, D2, D3, D4, \n"), std::string::npos);
    EXPECT_NE(text.find("U_ABCDEFGHIJKLMN\n"), std::string::npos);
    EXPECT_NE(text.find("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"), std::string::npos);
    // The package type NONE is not shown.
    EXPECT_EQ(text.find("NONE"), std::string::npos);
}

TEST_F(BomReportTest, TheDatabaseFileReadsBackWithPythonsCsvModule) {
    bomReport report;
    ASSERT_EQ(report.load(fixtures + "design.lnl", "amp"), 0);
    ASSERT_EQ(report.writeDatabase(sandbox / "bom.db"), 0);
    // Fields as a CSV reader sees them, the closing ";" of each line taken off the last field.
    const std::string script =
        "import csv,sys\n"
        "for row in csv.reader(open(sys.argv[1], newline='')):\n"
        "    row[-1] = row[-1][:-1] if row[-1].endswith(';') else row[-1]\n"
        "    print('|'.join(row))\n";
    sandbox.file("read.py", script);
    const std::string cmd =
        "python3 '" + sandbox / "read.py" + "' '" + sandbox / "bom.db" + "' > '" + sandbox / "rows.txt" + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string expected;
    for (const auto& item : report.items)
        for (const std::string& ref : item->refs) {
            // One row per reference and attribute is expected; an item without attributes still
            // gives a row per reference, with two empty fields at its end.
            if (item->outputAttributes.empty()) expected += item->mfgId + "|" + ref + "||\n";
            for (const auto& [name, value] : item->outputAttributes)
                expected += item->mfgId + "|" + ref + "|" + name + "|" + value + "\n";
        }
    EXPECT_EQ(sandbox.read("rows.txt"), expected);
    // A comma and double quotes inside a value are what the quoting has to carry through the CSV
    // reader.
    EXPECT_NE(expected.find("CRCW1K|R1|DESC|film, 1%\n"), std::string::npos);
    EXPECT_NE(expected.find("1N4148|D1|DESC|small signal \"fast\" diode\n"), std::string::npos);
}

TEST(BomColumns, BomattrsTexts) {
    struct columnCase {
        const char* text;
        int result;
        std::vector<bomColumn> columns;
    };
    // A label is the text before the @ and keeps its blanks, as in " x ", but one made of blanks
    // and tabs alone becomes empty. One bad entry spoils the whole list: "@PKGTYPE,,@VALUE" yields
    // no columns, not even the good first one.
    const std::vector<columnCase> cases = {
        {"@PKGTYPE,@VALUE", 0, {{"PKGTYPE", ""}, {"VALUE", ""}}},
        {" \t@VALUE", 0, {{"VALUE", ""}}},
        {"Tol: @TOLERANCE", 0, {{"TOLERANCE", "Tol: "}}},
        {"@VALUE,Value=@VALUE, x @DESC", 0, {{"VALUE", ""}, {"VALUE", "Value="}, {"DESC", " x "}}},
        {"", 1, {}},
        {"@PKGTYPE,,@VALUE", 1, {}},
        {"label only", 1, {}},
        {"@", 1, {}},
    };
    for (const columnCase& c : cases) {
        std::vector<bomColumn> got;
        EXPECT_EQ(parseBomColumns(c.text, got), c.result) << c.text;
        ASSERT_EQ(got.size(), c.columns.size()) << c.text;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.columns[i].name) << c.text;
            EXPECT_EQ(got[i].label, c.columns[i].label) << c.text;
        }
    }
}

TEST_F(BomReportTest, BadInputIsRefusedAndKeepsWhatWasLoaded) {
    bomReport report;
    ASSERT_EQ(report.descriptions.size(), 2u);
    // A description line without its identifier stops the reading; the lines above it stay.
    sandbox.file("bad.cdf", "R,RC05,CRCW1K,VALUE,1k;\nR,RC05;\nC,C1,X;\n");
    // The file replaces the two descriptions from the settings: its first line is kept, the second
    // is refused and the third is not reached, which leaves 1.
    EXPECT_EQ(report.loadDescriptions(sandbox / "bad.cdf"), bommsg::badLine);
    ASSERT_EQ(report.descriptions.size(), 1u);
    // So does an attribute without a value.
    sandbox.file("empty.cdf", "C,C1,X;\nR,RC05,CRCW1K,VALUE,;\n");
    EXPECT_EQ(report.loadDescriptions(sandbox / "empty.cdf"), bommsg::badLine);
    ASSERT_EQ(report.descriptions.size(), 1u);
    sandbox.file("good.cdf", "R,RC05,CRCW1K,VALUE,1k;\n");
    ASSERT_EQ(report.loadDescriptions(sandbox / "good.cdf"), 0);
    // An empty COMPDESCFILE keeps the descriptions; a bad BOMATTRS leaves no columns and keeps them.
    cfg_COMPDESCFILE.fromString("");
    EXPECT_EQ(report.applySettings(), 0);
    EXPECT_EQ(report.descriptions.size(), 1u);
    cfg_BOMATTRS.fromString("oops");
    EXPECT_EQ(report.applySettings(), 1);
    EXPECT_TRUE(report.columns.empty());
    EXPECT_EQ(report.descriptions.size(), 1u);

    struct netlistCase {
        const char* what;
        std::string text;
        int result;
    };
    const std::vector<netlistCase> cases = {
        {"empty", "", 1},
        {"another header", "*PADS-PCB*\n*component R RC05 R1\n", 1},
        {"a short component line", "*Larkspan Netlist\n*component R RC05\n", bommsg::badLine},
        {"an attribute without a name", "*Larkspan Netlist\n*component R RC05 R1\n@attribute =1k\n", bommsg::badLine},
        {"the last line a component", "*Larkspan Netlist\n*component R RC05 R1", 0},
        // A line longer than any piece a reader might cut it into is one line: the "*component"
        // inside its text does not start a component.
        {"a long line",
         ("*Larkspan Netlist\n*component R RC05 R1\n@attribute VALUE=" + std::string(200, 'x') +
          "*component R RC05 R2\n"),
         0},
    };
    for (const netlistCase& c : cases) {
        sandbox.file("n.lnl", c.text);
        EXPECT_EQ(report.load(sandbox / "n.lnl", "d"), c.result) << c.what;
    }
    // One item shows that load replaces earlier contents and that the *component within the long
    // attribute was not taken for a second part.
    EXPECT_EQ(report.rawItems.size(), 1u);
    EXPECT_EQ(report.load(sandbox / "missing.lnl", "d"), 1);
    // A file that cannot be read to its end is no netlist (a folder opens but does not read).
    EXPECT_EQ(report.load(sandbox.folder("folder.lnl"), "d"), 1);
    // A load that cannot read its file also drops the items of the load before.
    EXPECT_TRUE(report.rawItems.empty());
}

TEST_F(BomReportTest, SaveAsFollowsTheOutputTypeAndPrintingAlwaysWritesText) {
    bomReport report;
    ASSERT_EQ(report.load(fixtures + "design.lnl", "amp"), 0);
    // The setting decides the format, here written in lower case and against the .txt ending of
    // the file name.
    cfg_BOMOUTPUTTYPE.fromString("database");
    ASSERT_EQ(report.saveTo(sandbox / "out.txt"), 0);
    EXPECT_EQ(sandbox.read("out.txt"), report.databaseText());
    std::string printed;
    // The output type is still database at this point, yet the printed file must match the text
    // report.
    ASSERT_EQ(report.print([&](const std::string& file, const std::string& document) {
        printed = testsupport::readFile(file);
        EXPECT_EQ(document, "Bill of Materials Report");
        return 0;
    }),
              0);
    EXPECT_EQ(printed, report.textReport());
    // Described again after the settings change, the items keep their order.
    std::vector<std::string> before;
    // References identify the items, as describing again may give an item another Mfg ID but
    // leaves its references alone. The emptied COMPDESCFILE keeps the descriptions, so the IDs
    // stay too.
    for (const auto& item : report.items) before.push_back(item->refs.front());
    cfg_COMPDESCFILE.fromString("");
    report.applySettings();
    report.describeAll();
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(report.items[i]->refs.front(), before[i]);
    EXPECT_EQ(report.items[0]->mfgId, "1N4148");
}

// The report of a design: its layout netlist for the board tool, written by the netlister, read back.
TEST_F(BomReportTest, TheReportOfADesignThroughItsLayoutNetlist) {
    using nlgen::partSpec;
    // R2 is placed before R1 and the values differ in case; the report has to merge them and sort
    // the references.
    ASSERT_EQ(nlgen::writeDesign(sandbox / "amp.sch",
                                 {{{"P", "R2", {"A", "B"}, {{"PART", "R"}, {"PKGTYPE", "RC05"}, {"VALUE", "1k"}}},
                                   {"P", "R1", {"B", "C"}, {{"PART", "R"}, {"PKGTYPE", "RC05"}, {"VALUE", "1K"}}},
                                   {"P", "C1", {"C", "A"}, {{"PART", "C"}, {"PKGTYPE", "C0603"}, {"VALUE", "1n"}}}}}),
              0);
    nlgen::openedDesign d;
    ASSERT_EQ(d.open(sandbox / "amp.sch"), 0);
    netlistTool tool;
    class silentShell : public netlistShell {
    public:
        void progressText(const std::string&) override {}
        bool cancelled(int) override { return false; }
        void message(int, const std::string&) override {}
        void box(int, const std::string&, const std::string&) override {}
    } shell;
    std::string path;
    // The netlist carries the time of its run.
    timeStamp::zeroTime = 0;
    // A driven clock gives the netlist a known time to look for; it takes effect because zeroTime
    // was switched off just above.
    plat::driveClock(0, 1767225600);
    const int rc = layoutNetlistSource(d.design(), tool, shell, path);
    // Clock and zeroTime are restored before the assertion, which would leave the function on
    // failure and pass the driven clock to later tests.
    plat::releaseClock();
    timeStamp::zeroTime = 1;
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(path, sandbox / "amp.tmp");
    EXPECT_NE(sandbox.read("amp.tmp").find("*timestamp: netlist 1767225600\n"), std::string::npos);
    bomReport report;
    ASSERT_EQ(report.load(path, sandbox / "amp.sch"), 0);
    ASSERT_EQ(report.items.size(), 2u);
    // Items are in Mfg ID order: the capacitor has no description and stands under its part name
    // C, which sorts before CRCW1K.
    EXPECT_EQ(report.items[1]->mfgId, "CRCW1K");
    EXPECT_EQ(report.items[1]->refs, (std::vector<std::string>{"R1", "R2"}));
    EXPECT_EQ(report.items[0]->mfgId, "C");
}

// The report of a hierarchical design: the parts inside its blocks are counted too.
TEST_F(BomReportTest, TheReportOfAHierarchicalDesignCountsThePartsOfItsBlocks) {
    // The port names in blk.sch match the pins IN and OUT of the symbol, which ties the block's
    // inside to nets A and B of the top page.
    nlgen::defineBlockSymbol("BBLK", {"IN", "OUT"}, "blk.sch");
    ASSERT_EQ(nlgen::writeDesign(sandbox / "blk.sch",
                                 {{{"PORT", "IN", {}, {}},
                                   {"PORT", "OUT", {}, {}},
                                   {"P", "R5", {"IN", "OUT"}, {{"PART", "R"}, {"PKGTYPE", "RC05"}, {"VALUE", "1k"}}}}}),
              0);
    ASSERT_EQ(nlgen::writeDesign(sandbox / "top.sch",
                                 {{{"BBLK", "X1", {"A", "B"}, {}},
                                   {"P", "R1", {"A", "B"}, {{"PART", "R"}, {"PKGTYPE", "RC05"}, {"VALUE", "1k"}}}}}),
              0);
    nlgen::openedDesign d;
    ASSERT_EQ(d.open(sandbox / "top.sch"), 0);
    netlistTool tool;
    nltest::quietShell shell;
    std::string path;
    ASSERT_EQ(layoutNetlistSource(d.design(), tool, shell, path), 0);
    bomReport report;
    ASSERT_EQ(report.load(path, sandbox / "top.sch"), 0);
    ASSERT_EQ(report.items.size(), 1u);
    // R1 comes from the top page and R5 from inside block X1; equal part, package and value make
    // them one item.
    EXPECT_EQ(report.items[0]->refs, (std::vector<std::string>{"R1", "R5"}));
}

}  // namespace
