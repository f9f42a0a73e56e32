/*
 * Tests how an analysisSetupSet is read from and written back to the "@analysis" section of a
 * design file. The fixture's reader fetches the first line itself and hands it to readSection,
 * which takes records until a line that is not its own; that line comes back to the caller. The
 * writer saves the set to a sandbox file and returns its text, so a test can compare whole
 * sections. Messages raised on the way go to a process-wide reporter, which a Reports object takes
 * over for as long as it lives.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/foundation/zfile.h"
#include "editor/netlist/aliasclient.h"
#include "editor/tools/analysisset.h"
#include "testsupport/sandbox.h"

namespace {

const std::string fixtures = std::string(SUITE_TEST_FIXTURES) + "/analysis/";

// Collects what the set and the records report.
class Reports {
public:
    // The lambda holds this object's address, so the reporter must be put back before the object
    // goes; the destructor does that with the one saved here.
    Reports() {
        before_ = setMessageReporter([this](const ReportedMessage& m) { seen.push_back(m); });
    }
    ~Reports() { setMessageReporter(std::move(before_)); }
    std::vector<ReportedMessage> seen;

private:
    MessageReporter before_;
};

// Helpers run each transfer through a real file, since the set reads and writes through zfile.
class AnalysisSetTest : public testsupport::SandboxTest {
protected:
    // Reads the section of a file whose first line is "@analysis"; the line where reading
    // stopped, or "<end>".
    std::string readFrom(const std::string& path, analysisSetupSet& set) {
        // The raw flag passed to next keeps the line ending. The status starts at -1, so a 0
        // afterwards can only have been set by readSection.
        zfile file(pathName(path), "r");
        analysisLines lines(file);
        std::string line;
        EXPECT_TRUE(lines.next(line, true));
        int status = -1;
        analysisReportContext context{nullptr, "design.sch"};
        bool more = set.readSection(file, line, status, context);
        EXPECT_EQ(status, 0);
        return more ? line : "<end>";
    }
    // The file is closed, and the close checked, before it is read back; otherwise buffered text
    // could be missing from the result.
    std::string writeSection(analysisSetupSet& set, int* rc = nullptr) {
        const std::string path = sandbox / "out.sec";
        {
            zfile file(pathName(path), "w");
            int status = set.writeSection(file);
            if (rc) *rc = status;
            EXPECT_EQ(file.close(), 0);
        }
        return testsupport::readFile(path);
    }
};

TEST_F(AnalysisSetTest, EveryKeywordReadsAndWritesBackUnchanged) {
    // The fixture goes on with another section, so the expected text is cut at "@tessary" before
    // comparing. If that marker were gone, erase would throw, because find would return npos.
    analysisSetupSet set;
    Reports reports;
    EXPECT_EQ(readFrom(fixtures + "every.sec", set), "@tessary");
    // The streamed part is evaluated only when the check fails, that is when seen has at least one
    // element, so seen[0] is valid there.
    EXPECT_TRUE(reports.seen.empty()) << reports.seen[0].number << " " << reports.seen[0].text;
    std::string expected = testsupport::readFile(fixtures + "every.sec");
    expected.erase(expected.find("@tessary"));
    EXPECT_EQ(writeSection(set), expected);

    // Keyword precedence: ".opt_param" is not the options record, ".TEMP" is not ".TF".
    auto* options = set.recordAs<analysisSetupOPTIONS>(analysisSetupSet::indexOPTIONS);
    // Switches are counted from 0, so index 3 is the fourth number on the .OPT line and index 16
    // the seventeenth and last.
    EXPECT_EQ(options->switches[3], 1);   // LIST
    EXPECT_EQ(options->switches[16], 1);  // OLDTLINETSTEP
    EXPECT_EQ(options->values[25], "0.01");
    EXPECT_EQ(options->valueSet[17], 1);
    EXPECT_EQ(set.optParamMode(), -1);
    EXPECT_EQ(set.recordAs<analysisSetupTEMP>(analysisSetupSet::indexTEMP)->temperatures, "0 27 50");
    auto* tf = set.recordAs<analysisSetupTF>(analysisSetupSet::indexTF);
    EXPECT_EQ(tf->outputVariable, "V(OUT)");
    EXPECT_EQ(tf->inputSource, "V1");
    EXPECT_STREQ(set.xilinxUserXnfFile(), "user.xnf");
    // File names are kept in one string, each in quotes and followed by a blank, so that a name
    // such as "more parts.lib" stays one entry.
    EXPECT_EQ(set.recordAs<analysisSetupINCL>(analysisSetupSet::indexINCL)->libraries,
              "\"parts.lib\" \"more parts.lib\" ");
    EXPECT_EQ(set.ostleDataCollection(), 1);
    EXPECT_EQ(set.ostleStartup(), 1);
    std::string impl;
    EXPECT_TRUE(set.implEnabledAndText(impl, nullptr));
    EXPECT_EQ(impl, "PAL16");

    auto* dc = set.recordAs<analysisSetupDC>(analysisSetupSet::indexDC);
    EXPECT_EQ(dc->blocks[1].texts[7], "0 25 50");
    EXPECT_EQ(set.recordAs<analysisSetupPARAM>(analysisSetupSet::indexPARAM)->block.texts[7], "1 2 3");
    EXPECT_EQ(set.recordAs<analysisSetupTRAN>(analysisSetupSet::indexTRAN)->texts[5], "V(OUT) V(IN)");
    EXPECT_EQ(set.recordAs<analysisSetupMC>(analysisSetupSet::indexMC)->texts[7], "kept text");
}

// The report carries the offending line without its ending, and the object name comes from the
// context that readFrom passes in.
TEST_F(AnalysisSetTest, AnUnknownLineIsReportedAndReadingGoesOnAtTheNextRecord) {
    analysisSetupSet set;
    Reports reports;
    EXPECT_EQ(readFrom(fixtures + "recovery.sec", set), "* next section");
    ASSERT_EQ(reports.seen.size(), 2u);
    EXPECT_EQ(reports.seen[0].number, msgAnalysisSectionFormat);
    EXPECT_EQ(reports.seen[0].text, "line = \".BOGUS 1 2\"");
    EXPECT_EQ(reports.seen[0].objectName, "design.sch");
    EXPECT_FALSE(reports.seen[0].warning);
    EXPECT_EQ(reports.seen[1].number, msgBadACFormat);
    EXPECT_EQ(reports.seen[1].text, "line = \".AC 1 2\"");
    EXPECT_EQ(set.recordAs<analysisSetupTEMP>(analysisSetupSet::indexTEMP)->temperatures, "50");
    EXPECT_EQ(set.recordAs<analysisSetupTF>(analysisSetupSet::indexTF)->outputVariable, "V(OUT)");
    // The short .AC line leaves its record undefined, and an undefined record writes nothing, so
    // the section below holds only the two good records.
    EXPECT_FALSE(set.record(analysisSetupSet::indexAC)->isDefined());
    EXPECT_EQ(writeSection(set), "@analysis\n.TEMP 1 50\n.TF 1 V(OUT) V1\n");
}

TEST_F(AnalysisSetTest, SectionBoundaries) {
    // The stopping line keeps its ending only when no record came before it: compare "@tessary\n"
    // in the second row with "@tessary" in the fifth. Blank lines and "#" lines are passed over,
    // and the section keyword matches in either case. An unacceptable continuation gives one
    // message in some records, such as "+17" for .SAVEBIAS, while "+9" for .TRAN is dropped
    // silently.
    struct Case {
        const char* file;
        const char* first;  // the line handed in
        const char* stopped;
        int reports;
    } cases[] = {
        {"@other\n.TEMP 1 5\n", "@other\n", "@other\n", 0},         // not ours: untouched, nothing read
        {"@analysis\n@tessary\n", "@analysis\n", "@tessary\n", 0},  // raw: the ending stays
        {"@analysis\n", "@analysis\n", "<end>", 0},                 // an empty section at the end
        {"@ANALYSIS\n.TEMP 1 5\n", "@ANALYSIS\n", "<end>", 0},
        {"@analysis\n.TEMP 1 5\n\n# note\n@tessary\n", "@analysis\n", "@tessary", 0},
        {"@analysis\n.XILINX 1 2\n", "@analysis\n", "<end>", 0},
        {"@analysis\n.OP 1 \n.ac 0 1 1\n+7 far\n.TEMP 1 9\n", "@analysis\n", "<end>", 1},
        {"@analysis\n.LOADBIAS\n.TEMP 1 9\n", "@analysis\n", "<end>", 1},  // the next record stays
        {"@analysis\n.TRAN 1 0 0 0\n+9 ignored\n+0 5ns\n", "@analysis\n", "<end>", 0},
        {"@analysis\n.DC 1 0 0 0 1 1\n+ 0 -1 x\n", "@analysis\n", "<end>", 1},
        {"@analysis\n.MC 1 2 3 4 1 3 0 2\n", "@analysis\n", "<end>", 1},
        {"@analysis\n.SAVEBIAS 1\n+17 x\n", "@analysis\n", "<end>", 1},
    };
    for (const Case& c : cases) {
        const std::string path = sandbox.file("case.sec", c.file);
        analysisSetupSet set;
        Reports reports;
        zfile file(pathName(path), "r");
        analysisLines lines(file);
        std::string line;
        ASSERT_TRUE(lines.next(line, true));
        ASSERT_EQ(line, c.first);
        // The caller's status holds an earlier failure: a section of ours ends with 0 whatever
        // stops it; a line not ours leaves it alone.
        int status = msgAnalysisSectionFormat;
        bool more = set.readSection(file, line, status, {});
        EXPECT_EQ(more ? line : std::string("<end>"), c.stopped) << c.file;
        EXPECT_EQ(int(reports.seen.size()), c.reports) << c.file;
        EXPECT_EQ(status, std::string(c.first) == "@other\n" ? msgAnalysisSectionFormat : 0) << c.file;
    }
}

// The loop builds 2000 names, 16890 characters in all, and pop_back takes off the final blank.
// Texts 2 and 3 of the .TRAN record are left out of the input and must not appear as empty "+2" or
// "+3" lines in the output.
TEST_F(AnalysisSetTest, TextFieldsOfAnyLengthRoundTrip) {
    std::string longText;
    for (int i = 0; i < 2000; ++i) longText += "V(N" + std::to_string(i) + ") ";
    longText.pop_back();
    const std::string section =
        "@analysis\n.TRAN 1 0 0 1\n+0 1ns\n+1 10us\n+4 1MEG\n+5 " + longText + "\n.TEMP 1 " + longText + "\n";
    const std::string path = sandbox.file("long.sec", section);
    analysisSetupSet set;
    EXPECT_EQ(readFrom(path, set), "<end>");
    EXPECT_EQ(set.recordAs<analysisSetupTRAN>(analysisSetupSet::indexTRAN)->texts[5], longText);
    EXPECT_EQ(set.recordAs<analysisSetupTEMP>(analysisSetupSet::indexTEMP)->temperatures, longText);
    EXPECT_EQ(writeSection(set), section);
}

TEST_F(AnalysisSetTest, NoiseAndFourierKeywordsReachTheirRecords) {
    // The number after "+" is the index of the text it fills, so "+3" lands in texts[3] of the AC
    // record and "+4" in texts[4] of the transient one.
    const std::string path = sandbox.file("k.sec", "@analysis\n.noise 1 2 1\n+3 V(OUT)\n.four 1 0 0 1\n+4 1MEG\n");
    analysisSetupSet set;
    EXPECT_EQ(readFrom(path, set), "<end>");
    auto* ac = set.recordAs<analysisSetupAC>(analysisSetupSet::indexAC);
    EXPECT_EQ(ac->noiseEnabled, 1);
    EXPECT_EQ(ac->texts[3], "V(OUT)");
    EXPECT_EQ(set.recordAs<analysisSetupTRAN>(analysisSetupSet::indexTRAN)->texts[4], "1MEG");
}

TEST_F(AnalysisSetTest, UntouchedRecordsWriteNoLineAndTheChangedFlagFollowsTheSave) {
    analysisSetupSet set;
    EXPECT_EQ(writeSection(set), "@analysis\n");
    set.setEnabled(analysisSetupSet::indexTEMP, 0);  // no change: not defined
    EXPECT_EQ(writeSection(set), "@analysis\n");
    // Enabling differs from the current state, so the record becomes defined and is written with
    // its default temperature, as ".TEMP 1 27".
    set.setEnabled(analysisSetupSet::indexTEMP, 1);
    EXPECT_FALSE(set.changed());  // switching marks the record only
    EXPECT_EQ(set.isEnabled(analysisSetupSet::indexTEMP), 1);
    // A callback result of 0 means the edit was cancelled: editSetup passes it on and the set
    // stays unchanged.
    EXPECT_EQ(set.editSetup(analysisSetupSet::indexTF, [](analysisSetup&) { return 0; }), 0);
    EXPECT_FALSE(set.changed());
    EXPECT_EQ(set.editSetup(analysisSetupSet::indexTF,
                            [](analysisSetup& r) {
                                static_cast<analysisSetupTF&>(r).outputVariable = "V(OUT)";
                                return 1;
                            }),
              1);
    EXPECT_TRUE(set.changed());
    // TF was edited but never enabled, hence the 0. The blank at the end stands before the empty
    // input source. A successful write also clears the changed flag.
    EXPECT_EQ(writeSection(set), "@analysis\n.TEMP 1 27\n.TF 0 V(OUT) \n");
    EXPECT_FALSE(set.changed());

    // With a null second argument, the one time given ends up both as the final time and in
    // texts[0].
    set.setTranTimes("5us", nullptr);
    EXPECT_EQ(set.tranFinalTime(), "5us");
    EXPECT_EQ(set.recordAs<analysisSetupTRAN>(analysisSetupSet::indexTRAN)->texts[0], "5us");
    // Indexes that name no record are answered with null or 0.
    EXPECT_EQ(set.record(17), nullptr);
    EXPECT_EQ(set.isEnabled(-1), 0);
}

TEST_F(AnalysisSetTest, AFailedWriteIsReturnedAndKeepsTheDesignChanged) {
    analysisSetupSet set;
    set.setChanged();
    // The operating point is on by default, so switching it off defines the record and gives the
    // writer a line to put out.
    set.setEnabled(analysisSetupSet::indexOP, 0);
    const std::string path = sandbox.file("readonly.sec", "");
    zfile file(pathName(path), "r");  // a file open for reading takes no writes
    int rc = set.writeSection(file);
    EXPECT_NE(rc, 0);
    EXPECT_TRUE(set.changed());
}

}  // namespace
