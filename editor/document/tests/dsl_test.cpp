/*
 * Writes small DSL files into the sandbox and checks how dslFile indexes their procedures, reads
 * the ports of a header, compares ports with a symbol's pins and appends a template for a new
 * procedure. Messages go to a reporter set for the whole process, which the fixture points at its
 * own recorder, so tests can check numbers, texts and lines as well as return codes. Most tests
 * share one source text whose line numbers are part of the expected results. Name conversion and
 * the name-value list are checked without a file.
 */
#include "editor/document/dsl.h"

#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Recorder : dslReporter {
    void report(int number, const std::string& text, const dslLocation* where) override {
        // A report without a location is kept as line -1, which no real line can be.
        messages.push_back({number, text, where ? where->line : -1});
    }
    struct Entry {
        int number;
        std::string text;
        long line;
    };
    std::vector<Entry> messages;
};

class Dsl : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        // The recorder is a member of the fixture and goes with it, so TearDown takes the pointer
        // out again.
        setDslReporter(&recorder);
    }
    void TearDown() override { setDslReporter(nullptr); }
    // Each call writes the same file name, which lets the template tests read the result back as
    // logic.dsl.
    pathName file(const std::string& text) { return pathName(sandbox.file("logic.dsl", text)); }
    Recorder recorder;
};

const char* const kFile =
    "\" a comment line PROCEDURE Commented(\n"                              // 1
    "PROCEDURE\n"                                                           // 2
    "  Split ( INPUT a; OUTPUT y);\n"                                       // 3
    "END Split;\n"                                                          // 4
    "PROCEDURE Count( INPUT A, B CLOCKED_BY clk;\n"                         // 5
    "   OUTPUT Q ENABLED_BY en; BIPUT D[7..0];\n"                           // 6
    "   OUTPUT Z, W\n"                                                      // 7
    ");\n"                                                                  // 8
    "END Count;\n"                                                          // 9
    "COMP_OFF PROCEDURE Hidden ( INPUT x );\n"                              // 10
    "PROCEDURE AlsoHidden (INPUT x); COMP_ON PROCEDURE Shown (INPUT s);\n"  // 11
    "PROCEDURE Late\n"                                                      // 12
    "  (INPUT late);\n";                                                    // 13

TEST_F(Dsl, IndexFollowsCommentsAndCompSwitches) {
    dslFile dsl(file(kFile));
    std::vector<std::pair<std::string, long>> got;
    for (const dslProcedure& p : dsl.procedures()) got.push_back({p.name, p.line});
    const std::vector<std::pair<std::string, long>> want = {{"Split", 3}, {"Count", 5}, {"Shown", 11}, {"Late", 12}};
    EXPECT_EQ(want, got);
    // Look-up ignores case and the blanks around the name.
    ASSERT_NE(nullptr, dsl.findProcedure(" count "));
    EXPECT_EQ(nullptr, dsl.findProcedure("Hidden"));
}

TEST_F(Dsl, HeaderPortsAndQualifiers) {
    dslFile dsl(file(kFile));
    std::vector<dslPin> ports;
    ASSERT_EQ(0, dsl.procedurePorts("count", ports));
    std::string got;
    for (const dslPin& p : ports) got += p.name + ":" + p.kind + " ";
    // ENABLED_BY turns the output Q into kind 'h', while CLOCKED_BY leaves A and B plain inputs;
    // neither clk nor en becomes a port.
    EXPECT_EQ("A:i B:i Q:h D[7..0]:b Z:o W:o ", got);
    ports.clear();
    EXPECT_EQ(0, dsl.procedurePorts("Late", ports));
    EXPECT_TRUE(ports.empty()) << "the first header line holds no parenthesis: the header ends there";
    // An unknown procedure and a file that does not exist give the same code, 3406.
    EXPECT_EQ(3406, dsl.procedurePorts("nothing", ports));
    dslFile missing(pathName(sandbox / "none.dsl"));
    EXPECT_FALSE(missing.fileExists());
    EXPECT_EQ(3406, missing.procedurePorts("Count", ports));
}

// A single index loses its brackets and joins the name, a range is written with "..", and '-' or
// '.' in the name itself becomes '_'. So "n.1[2]" turns into "n_1" followed by "2".
TEST(DslNames, PinNamesAndKinds) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"A[3]", "A3"},
        {"D[7:0]", "D[7..0]"},
        {"D[7-0]", "D[7..0]"},
        {"X[1..2]", "X[1..2]"},
        {"a-b", "a_b"},
        {"n.1[2]", "n_12"},
        {"Q", "Q"},
    };
    for (const auto& [pin, want] : cases) EXPECT_EQ(want, dslPinName(pin)) << pin;
    EXPECT_STREQ("HighZ", dslKindName('h'));
    EXPECT_STREQ("Unknown", dslKindName('?'));
}

TEST_F(Dsl, CheckReportsEveryMismatchThenFails) {
    dslFile dsl(file(kFile));
    // B has the wrong direction, E has no port and the port W has no pin. D[7:0] still matches the
    // port D[7..0], and listing D before Q raises no message.
    std::vector<dslPin> pins = {{"A", 'i'}, {"B", 'o'}, {"D[7:0]", 'b'}, {"E", 'i'}, {"Q", 'h'}, {"Z", 'o'}};
    dslLocation where;
    where.source = "U1";
    EXPECT_EQ(3409, dsl.checkProcedure("Count", pins, where));
    std::vector<int> numbers;
    for (auto& m : recorder.messages) numbers.push_back(m.number);
    // 3404 comes before the mismatches. The pins are then reported in their order (B, E), and
    // ports left without a pin (W) come last.
    EXPECT_EQ((std::vector<int>{3404, 3410, 3402, 3401}), numbers);
    EXPECT_EQ("  Pin/port direction mismatch: pin 'B' (Output) does not match DSL port 'B' (Input)",
              recorder.messages[1].text);
    EXPECT_EQ(5, recorder.messages[2].line) << "a missing pin points at the procedure's line";
    EXPECT_EQ("  No corresponding pin for port 'W'", recorder.messages[3].text);

    recorder.messages.clear();
    std::vector<dslPin> good = {{"A", 'i'}, {"B", 'i'}, {"Q", 'h'}, {"D[7:0]", 'b'}, {"Z", 'o'}, {"W", 'o'}};
    EXPECT_EQ(0, dsl.checkProcedure("Count", good, where));
    // A check without mismatches still leaves one message, so an empty recorder is not the sign of
    // success.
    EXPECT_EQ(1u, recorder.messages.size());
}

TEST_F(Dsl, TemplateIsAppendedAndIndexed) {
    dslFile dsl(file(""));
    // The pin of kind 'p' is left out of the template, hence three ports below.
    std::vector<dslPin> pins = {{"A", 'i'}, {"B", 'i'}, {"Y", 'o'}, {"P", 'p'}};
    ASSERT_EQ(0, dsl.writeTemplate("Gate", pins, dslLocation()));
    EXPECT_EQ(
        "\nPROCEDURE Gate ( \n\tINPUT A, B ;\n\tOUTPUT Y ;\n); \n\t\" TODO: add your DSL code below.\n\n\nEND Gate; \n",
        sandbox.read("logic.dsl"));
    ASSERT_NE(nullptr, dsl.findProcedure("Gate"));
    EXPECT_EQ(2, dsl.findProcedure("Gate")->line);
    EXPECT_EQ(6, dsl.bodyLine()) << "the TODO line";
    std::vector<dslPin> ports;
    ASSERT_EQ(0, dsl.procedurePorts("Gate", ports));
    EXPECT_EQ(3u, ports.size());
}

TEST_F(Dsl, LongPinListsWrap) {
    dslFile dsl(file(""));
    std::vector<dslPin> pins;
    for (int i = 0; i < 12; ++i) pins.push_back({"INPUT_SIGNAL_" + std::to_string(i), 'i'});
    pins.push_back({"OE", 'h'});
    ASSERT_EQ(0, dsl.writeTemplate("Wide", pins, dslLocation()));
    const std::string text = sandbox.read("logic.dsl");
    // Twelve long names do not fit on one line, so the list is closed and a second INPUT clause
    // begins.
    EXPECT_NE(std::string::npos, text.find(" ; \n\tINPUT INPUT_SIGNAL_"));
    EXPECT_NE(std::string::npos, text.find("\n\tOUTPUT OE ENABLED_BY   ; \"enter Enable signal for this HighZ port."));
    std::vector<dslPin> ports;
    ASSERT_EQ(0, dsl.procedurePorts("Wide", ports));
    EXPECT_EQ(13u, ports.size());
    // The enable signal is still blank in the template, yet ENABLED_BY alone makes OE read back as
    // 'h'.
    EXPECT_EQ('h', ports.back().kind);
}

TEST_F(Dsl, AFileThatCannotBeWrittenIsReported) {
    dslFile dsl(pathName(sandbox / "no-folder/logic.dsl"));
    // The caller gets 2439, while the reporter hears 3408.
    EXPECT_EQ(2439, dsl.writeTemplate("X", {{"A", 'i'}}, dslLocation()));
    ASSERT_EQ(1u, recorder.messages.size());
    EXPECT_EQ(3408, recorder.messages[0].number);
}

TEST(NameValueList, LooksUpWithoutRegardToCase) {
    nameValueList list;
    list.pairs = {{"pkgref", "U1"}, {"Gate", "A"}, {"PKGREF", "U2"}};
    ASSERT_NE(nullptr, list.value("PkgRef"));
    // Where names differ only in case, the first pair wins: U1, not U2.
    EXPECT_EQ("U1", *list.value("PkgRef"));
    EXPECT_EQ(nullptr, list.find("refnum"));
}

}  // namespace
