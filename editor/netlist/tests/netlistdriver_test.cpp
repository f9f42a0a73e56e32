/*
 * Tests the netlist driver from its status rules up to whole runs on designs read from disk or
 * built in code. The fixture puts a recording writer in place of a real one and a fake shell in
 * place of the editor, so a test calls runNetlister and then compares the returned status, what
 * the writer saw and what the user was told. One recording serves all runs of a test, so a test
 * with several runs clears its call count between them. The cancel test uses a real writer and
 * compares the files left in the sandbox.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/document/changelog.h"
#include "editor/foundation/timestamp.h"
#include "editor/model/pageservices.h"
#include "editor/netlist/flatnetlist.h"
#include "editor/netlist/netlistdriver.h"
#include "editor/netlist/testing/designgen.h"
#include "editor/netlist/tests/netlistfake.h"
#include "testsupport/sandbox.h"

namespace {

// The editor's shell as a run sees it: the progress texts, message lines and boxes are recorded;
// Cancel is pressed at the given poll (0: never).
class fakeShell : public netlistShell {
public:
    std::vector<std::string> progress;
    std::vector<std::pair<int, std::string>> messages;
    std::vector<std::pair<std::string, std::string>> boxes;  // caption, text
    int cancelAt = 0;
    int polls = 0;
    void progressText(const std::string& t) override { progress.push_back(t); }
    // Polls are counted only while cancelAt is above 0, because the && stops before the increment.
    // Once the given poll is reached, every later one answers true as well, like a button that
    // stays pressed.
    bool cancelled(int) override { return cancelAt > 0 && ++polls >= cancelAt; }
    void message(int n, const std::string& t) override { messages.emplace_back(n, t); }
    void box(int, const std::string& caption, const std::string& t) override { boxes.emplace_back(caption, t); }
    std::string lastMessage() const { return messages.empty() ? std::string() : messages.back().second; }
};

// A writer that keeps what it was given.
struct recording {
    int calls = 0;
    std::size_t parts = 0;
    std::vector<std::string> netNames;
    std::string object;
    bool subcircuit = false;
    // The one field a test sets beforehand: the status the writer hands back to the driver. The
    // others are filled in by write().
    int result = 0;
};
// The driver gets the writer in a unique_ptr, so the test can't count on it after the run. What it
// saw goes to a recording that the fixture owns, and which has to outlive the writer.
class recordingWriter : public netlist {
public:
    recordingWriter(const netlistTool& t, recording& r) : netlist(t), rec_(r) {}
    int write(netlistRunData& run) override {
        ++rec_.calls;
        rec_.parts = run.ctx.parts.records.size();
        for (net* n : run.ctx.nets.liveNets()) rec_.netNames.push_back(n->name);
        // Read during the run, since this is the reporter's idea of the current design at the time
        // of writing.
        rec_.object = theNetlistReporter().currentObject();
        rec_.subcircuit = run.subcircuit;
        return rec_.result;
    }

private:
    recording& rec_;
};

class DriverTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        timeStamp::zeroTime = 1;
        // The reporter is shared by the whole process and keeps a plain pointer to a member of
        // this fixture, so TearDown has to take it out again before the fixture goes.
        theNetlistReporter().setErrorHandler(&capture);
        tool.name = "KELBOR";
        // Each run builds a new writer on the same rec. A test that sets the factory to null
        // leaves the choice of writer to the driver.
        options.writerFactory = [this](const netlistTool& t) { return std::make_unique<recordingWriter>(t, rec); };
    }
    void TearDown() override {
        theNetlistReporter().setErrorHandler(nullptr);
        timeStamp::zeroTime = 0;
    }
    // The R/C/V fixture: V1 drives IN against ground, R1 from IN to OUT, R2 and C1 from OUT to
    // ground.
    std::string writeDivider(const std::string& name) {
        const std::string path = sandbox / name;
        using nlgen::partSpec;
        const std::vector<std::vector<partSpec>> pages = {{
            {"V", "V1", {"IN", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
            {"R", "R1", {"IN", "OUT"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
            {"R", "R2", {"OUT", "0"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
            {"C", "C1", {"OUT", "0"}, {{"VALUE", "1p"}, {"TEMPLATE", nlgen::capacitorTemplate}}},
        }};
        EXPECT_EQ(nlgen::writeDesign(path, pages), 0);
        return path;
    }
    nltest::captureHandler capture;
    fakeShell shell;
    netlistTool tool;
    netlistRunOptions options;
    recording rec;
};

// An abort (2431) wins over everything, whichever side it is on. Otherwise an error wins over a
// warning (2453) and a warning over 0. Between two errors the first stays: 2402 followed by 2533
// gives 2402.
TEST(DriverRules, StatusMergeTable) {
    struct row {
        int status, step, merged;
    } rows[] = {
        {0, 0, 0},          {0, 2453, 2453},    {0, 2402, 2402},    {2453, 0, 2453},
        {2453, 2402, 2402}, {2402, 2453, 2402}, {2402, 2533, 2402}, {2402, 2431, 2431},
        {2431, 2402, 2431}, {2453, 2431, 2431}, {2431, 0, 2431},
    };
    for (const row& r : rows) EXPECT_EQ(mergeStatus(r.status, r.step), r.merged) << r.status << " + " << r.step;
}

// The rule check flag decides before the tool type: type 1 gives 'n' without it and 'e' with it.
// Only kinds 'i' and 'u' carry the tool's name.
TEST(DriverRules, ChangeRecordKindPerToolType) {
    struct row {
        int type;
        bool erc;
        char kind;
        const char* name;
    } rows[] = {
        {0, false, 'p', ""},  {1, false, 'n', ""},  {7, false, 'n', ""},  {2, false, 'i', "T"}, {3, false, 'i', "T"},
        {5, false, 'i', "T"}, {4, false, 'u', "T"}, {6, false, 'u', "T"}, {1, true, 'e', ""},
    };
    for (const row& r : rows) {
        // Starts with a leftover value to show that the name is also cleared for kinds that have
        // none.
        std::string name = "stale";
        EXPECT_EQ(netlistRecordKind(r.type, r.erc, "T", name), r.kind) << r.type;
        EXPECT_EQ(name, r.name) << r.type;
    }
    // A run adds its record once and then only updates it; simulator runs that end well clear the
    // changed-since-netlisting flag, others do not.
    changeLog log;
    EXPECT_TRUE(recordNetlistRun(log, 1, false, "KELBOR", 100, 0));
    // Same kind as the call before, so the record is overwritten with the new time and status
    // instead of a second one being added. A warning still counts as ending well.
    EXPECT_TRUE(recordNetlistRun(log, 1, false, "KELBOR", 200, 2453));
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0]->kind, 'n');
    EXPECT_EQ(log.records[0]->status, 2453);
    EXPECT_EQ(log.records[0]->time, 200);
    // An error status gives false even for a simulator run, though the existing record is updated
    // all the same.
    EXPECT_FALSE(recordNetlistRun(log, 1, false, "KELBOR", 300, 2402));
    EXPECT_FALSE(recordNetlistRun(log, 4, false, "pads", 300, 0));
    EXPECT_FALSE(recordNetlistRun(log, 4, false, "PADS", 300, 0));  // the name ignoring case
    EXPECT_FALSE(recordNetlistRun(log, 1, true, "KELBOR", 300, 0));
    // Six calls leave three records: three runs share 'n', "pads" and "PADS" share 'u' under the
    // first spelling, and the rule check has its own 'e'.
    ASSERT_EQ(log.records.size(), 3u);
    EXPECT_EQ(log.records[1]->kind, 'u');
    EXPECT_EQ(log.records[1]->name, "pads");
    EXPECT_EQ(log.records[2]->kind, 'e');
}

// The reported flag matters only for status 0, which it raises from completed to a warning. An
// error stays an error with the flag set, and an abort gives its message but no box. A box shows
// its caption, a blank and the message text.
TEST(DriverRules, OutcomeTextsAndBoxes) {
    struct row {
        int status;
        bool reported;
        const char* text;
        const char* caption;  // null: no box
    } rows[] = {
        {2431, false, "Netlisting aborted.", nullptr},
        {0, false, "Netlist completed.", nullptr},
        {0, true, "Netlist/ERC warnings occurred", "ERC Warning:"},
        {2453, false, "Netlist/ERC warnings occurred", "ERC Warning:"},
        {2402, false, "Netlist/ERC errors - netlist not created.", "ERC:"},
        {2533, true, "Netlist/ERC errors - netlist not created.", "ERC:"},
    };
    for (const row& r : rows) {
        fakeShell s;
        reportNetlistOutcome(s, r.status, r.reported);
        ASSERT_EQ(s.messages.size(), 1u);
        EXPECT_EQ(s.messages[0].second, r.text);
        if (!r.caption) {
            EXPECT_TRUE(s.boxes.empty());
        } else {
            ASSERT_EQ(s.boxes.size(), 1u);
            EXPECT_EQ(s.boxes[0].first, r.caption);
            EXPECT_EQ(s.boxes[0].second, std::string(r.caption) + " " + r.text);
        }
    }
}

TEST_F(DriverTest, ForwardPassFromADesignFile) {
    const std::string path = writeDivider("divider.sch");
    nlgen::openedDesign d;
    ASSERT_EQ(d.open(path), 0);
    EXPECT_EQ(runNetlister(tool, d.design(), shell, options), 0);
    EXPECT_EQ(rec.calls, 1);
    EXPECT_EQ(rec.parts, 4u);
    // The nets come in the order the parts first name them: V1 brings IN and 0, then R1 adds OUT.
    EXPECT_EQ(rec.netNames, (std::vector<std::string>{"IN", "0", "OUT"}));
    EXPECT_EQ(rec.object, path);
    EXPECT_EQ(shell.progress, (std::vector<std::string>{"Netlisting...", "Writing netlist..."}));
    EXPECT_EQ(shell.lastMessage(), "Netlist completed.");
    EXPECT_TRUE(shell.boxes.empty());
}

TEST_F(DriverTest, WarningsStillWriteErrorsDoNot) {
    // A writer's warning-free error replaces the status; a run with errors before the writer never
    // reaches it.
    nltest::board b;
    auto r = nltest::twoPinSymbol('p');
    page& p = b.addPage();
    b.join(p, b.addPart(p, *r, point{100, 0}, "R1"), 0, b.addWire(p, point{90, 0}, point{50, 0}, "A"));
    // The second part repeats the reference R1 on another net, and that is what fails the run: a
    // single R1 wired the same way gives status 0 in UnnamedDesignRunsAsNew.
    b.join(p, b.addPart(p, *r, point{300, 0}, "R1"), 0, b.addWire(p, point{290, 0}, point{250, 0}, "B"));
    const int st = runNetlister(tool, b.design, shell, options);
    EXPECT_NE(st, 0);
    EXPECT_NE(st, 2453);
    EXPECT_EQ(rec.calls, 0);
    EXPECT_EQ(shell.lastMessage(), "Netlist/ERC errors - netlist not created.");
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(shell.boxes[0].first, "ERC:");

    // A warnings-only run: the writer runs, the outcome is the warning with its box.
    nltest::board ok;
    ok.design.setup = setupConnectViaLabel;
    page& q = ok.addPage();
    // R1 and R2 lie 100 units apart, each with its own A wire and B wire, so only the labels tie
    // the two parts together.
    for (int i = 0; i < 2; ++i) {
        part* ri = ok.addPart(q, *r, point{100, 100 * i}, i ? "R2" : "R1", {{"PART", "R"}});
        ok.join(q, ri, 0, ok.addWire(q, point{90, 100 * i}, point{50, 100 * i}, "A"));
        ok.join(q, ri, 1, ok.addWire(q, point{110, 100 * i}, point{150, 100 * i}, "B"));
    }
    // The warning comes from the writer alone; the same design gives 0 in the runs below, where no
    // writer is called.
    rec.result = 2453;
    fakeShell s2;
    EXPECT_EQ(runNetlister(tool, ok.design, s2, options), 2453);
    EXPECT_EQ(rec.calls, 1);
    EXPECT_EQ(s2.lastMessage(), "Netlist/ERC warnings occurred");
    ASSERT_EQ(s2.boxes.size(), 1u);
    EXPECT_EQ(s2.boxes[0].first, "ERC Warning:");

    // Packaging collects and writes nothing; a tool with no writer ends well.
    tool.type = toolPackager;
    // Cleared because the count still holds the run before; otherwise the check for no calls would
    // fail.
    rec.calls = 0;
    fakeShell s3;
    EXPECT_EQ(runNetlister(tool, ok.design, s3, options), 0);
    EXPECT_EQ(rec.calls, 0);
    EXPECT_EQ(s3.progress, (std::vector<std::string>{"Collecting parts...", "Packaging..."}));
    tool.type = toolLayout;
    // Without the factory the driver picks the writer itself, and for a layout tool it has none,
    // so the run completes with nothing written.
    options.writerFactory = nullptr;
    fakeShell s4;
    EXPECT_EQ(runNetlister(tool, ok.design, s4, options), 0);
    EXPECT_EQ(s4.lastMessage(), "Netlist completed.");
}

// The page's connection checks run with every netlist run, not only with the rule check: an
// unlabelled interface port is an error that refuses the netlist, a labelled one joined to nothing
// a warning that still writes it.
TEST_F(DriverTest, PageChecksRunWithEveryRun) {
    class findings : public checkFindingReporter {
    public:
        // Installing a reporter returns the one it replaces, and the destructor puts that back.
        // Being local to the loop body, each row starts with an empty list of numbers.
        findings() : before_(setCheckFindingReporter(this)) {}
        ~findings() override { setCheckFindingReporter(before_); }
        void report(const checkFinding& f) override { numbers.push_back(f.number); }
        std::vector<unsigned> numbers;

    private:
        checkFindingReporter* before_;
    };
    struct row {
        const char* label;
        int status;
        int writes;
        unsigned finding;
    };
    // The run's status is not the number of the finding: the unlabelled port reports 2908 but the
    // run ends with 2911, and the labelled one reports 2918 and ends with the general warning
    // 2453.
    const row rows[] = {{nullptr, 2911, 0, 2908}, {"EN", 2453, 1, 2918}};
    auto r = nltest::twoPinSymbol('p');
    auto h = nltest::twoPinSymbol('h', "1", nullptr);
    for (const row& rw : rows) {
        SCOPED_TRACE(rw.label ? rw.label : "(no label)");
        findings seen;
        nltest::board b;
        page& p = b.addPage();
        b.join(p, b.addPart(p, *r, point{100, 0}, "R1"), 0, b.addWire(p, point{90, 0}, point{50, 0}, "A"));
        b.addPort(p, *h, point{300, 0}, rw.label);
        rec.calls = 0;
        fakeShell s;
        EXPECT_EQ(runNetlister(tool, b.design, s, options), rw.status);
        EXPECT_EQ(rec.calls, rw.writes);
        // The whole list is compared, so the open second pin of R1 must not add a finding of its
        // own.
        EXPECT_EQ(seen.numbers, std::vector<unsigned>{rw.finding});
    }
}

TEST_F(DriverTest, UnnamedDesignRunsAsNew) {
    nltest::board b;
    b.design.file.clear();
    auto r = nltest::twoPinSymbol('p');
    page& p = b.addPage();
    b.join(p, b.addPart(p, *r, point{100, 0}, "R1"), 0, b.addWire(p, point{90, 0}, point{50, 0}, "A"));
    EXPECT_EQ(runNetlister(tool, b.design, shell, options), 0);
    EXPECT_EQ(rec.object, "<new>");
    EXPECT_EQ(designFileWithExtension(b.design, ".cir"), "<new>.cir");
    // The dot in the folder name x.y must not be taken for an extension. Cutting at the last dot
    // of the whole path would give /d/x.cir.
    b.design.file = "/d/x.y/top";
    EXPECT_EQ(designFileWithExtension(b.design, ".cir"), "/d/x.y/top.cir");
}

TEST_F(DriverTest, NetlistFolderIsMadeOr2510) {
    // The argument is the path of the netlist, not of its folder: a, b and c are created and
    // top.net is not.
    EXPECT_EQ(makeNetlistFolder(sandbox / "a/b/c/top.net", shell), 0);
    EXPECT_TRUE(std::filesystem::is_directory(sandbox / "a/b/c"));
    // A plain file stands where a folder is needed, so creating sub below it has to fail.
    const std::string blocker = sandbox.file("plain", "x");
    EXPECT_EQ(makeNetlistFolder(blocker + "/sub/top.net", shell), msgCantCreateFolder);
    ASSERT_FALSE(shell.messages.empty());
    EXPECT_EQ(shell.messages.back().first, msgCantCreateFolder);
    EXPECT_EQ(shell.messages.back().second, "Can't create directory " + blocker + "/sub");
}

TEST_F(DriverTest, CancelLeavesNothingHalfWritten) {
    const std::string path = writeDivider("cancel.sch");
    options.writerFactory = nullptr;  // the flat simulator writer
    // First a good run leaves its files; then runs cancelled at every poll leave them as they were
    // and no temporary file behind.
    {
        nlgen::openedDesign d;
        ASSERT_EQ(d.open(path), 0);
        ASSERT_EQ(runNetlister(tool, d.design(), shell, options), 0);
    }
    const std::string cir = sandbox.read("cancel.cir"), net = sandbox.read("cancel.net"),
                      als = sandbox.read("cancel.als");
    ASSERT_FALSE(net.empty());
    int polls = 0;
    {
        fakeShell counting;
        // High enough not to be reached, but above 0, so the shell counts the polls of a complete
        // run.
        counting.cancelAt = 1000000;
        nlgen::openedDesign d;
        ASSERT_EQ(d.open(path), 0);
        runNetlister(tool, d.design(), counting, options);
        polls = counting.polls;
    }
    // With no polls the loop below would run zero times and prove nothing.
    ASSERT_GT(polls, 2);
    // Has to come after the counting run, which writes the netlist again. The different text makes
    // a cancelled run that replaces the file show up, where an identical netlist would go
    // unnoticed.
    testsupport::writeFile(sandbox / "cancel.net", "old netlist\n");
    // Goes up to and including the last poll, so a cancel just before the end must also leave the
    // old files in place.
    for (int at = 1; at <= polls; ++at) {
        fakeShell s;
        s.cancelAt = at;
        nlgen::openedDesign d;
        ASSERT_EQ(d.open(path), 0);
        EXPECT_EQ(runNetlister(tool, d.design(), s, options), msgNetlistAborted) << "poll " << at;
        EXPECT_EQ(s.lastMessage(), "Netlisting aborted.");
        EXPECT_EQ(sandbox.read("cancel.net"), "old netlist\n");
        EXPECT_EQ(sandbox.read("cancel.cir"), cir);
        EXPECT_EQ(sandbox.read("cancel.als"), als);
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(sandbox.path()))
        if (e.is_regular_file()) names.push_back(e.path().filename());
    // A directory is listed in no fixed order, so the names are sorted before comparing. A
    // leftover temporary file would appear as a fifth name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"cancel.als", "cancel.cir", "cancel.net", "cancel.sch"}));
}

}  // namespace
