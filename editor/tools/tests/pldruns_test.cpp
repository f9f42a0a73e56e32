// The programmable-logic and FPGA runs on the bridge double: the synthesis tool's checks and
// answers, the vendor merge program (a fake written by each test and started by path), and the
// XNF converter's models.
#include "editor/tools/pldruns.h"
#include "editor/tools/tests/toollinktest.h"

#include <gtest/gtest.h>

#include "testsupport/sandbox.h"

#include <algorithm>
#include <chrono>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

using namespace toollinktest;

// The fixture registers the two fake tools on the bridge under these ids, and postsTo filters by
// them, so they must differ from each other.
constexpr DWORD kMorik = 0x501;
constexpr DWORD kConverter = 0x502;

// The editor's side of the runs: records what it is asked and answers from its fields.
class fakePldHost : public pldRunHost {
public:
    // One entry per logged call, in call order, written "op(args)" by log. The tests compare whole
    // strings, so a change to a format here breaks their expectations.
    std::vector<std::string> calls;
    std::vector<std::string> open;
    std::vector<std::string> pld;  // the programmable-logic files (none: no such netlist)
    bool unsaved = false;
    bool current = false;
    // Given to each question whatever its id; a test that needs a different answer sets this
    // before the run.
    int answer = answerYes;
    int netlistResult = 0;
    std::string family;
    fpgaDesignSettings settings;
    bool designFiles = false;
    std::vector<std::string> changed;
    std::string xnf;
    // What one turn of the progress dialog returns: 0 goes on waiting, 1 is the user's cancel, and
    // 2 means the dialog is closed. With the default of 2 a wait ends at its first turn, so tests
    // that need the wait to last replace this.
    std::function<int()> pump = [] { return 2; };
    // Set by closeProgress and cleared when the dialog is opened or given a new text. While it is
    // set, pumpProgress returns 2 without calling pump.
    bool closed = false;

    bool isDesignOpen(const std::string& d) override { return std::find(open.begin(), open.end(), d) != open.end(); }
    bool hasUnsavedChanges(const std::string&) override { return unsaved; }
    int saveChildDesigns(const std::string&, bool ask) override { return log("children", ask ? "ask" : ""); }
    int saveDesign(const std::string& d) override { return log("save", d); }
    bool isNetlistCurrent(const std::string&, const std::string&) override { return current; }
    std::string toolExtension(const std::string& tool) override { return tool == "XILINX" ? ".xnf" : ".cir"; }
    bool hasToolDescriptions() override { return true; }
    bool pldFiles(const std::string&, std::vector<std::string>* files) override {
        *files = pld;
        return !pld.empty();
    }
    // The call is logged before the preset result is returned, so a failing netlist would still
    // show up in calls.
    int createNetlist(const std::string& d, const std::string& tool, int changed) override {
        log("netlist", d + "," + tool + "," + std::to_string(changed));
        return netlistResult;
    }
    int startPendingSimulation(const std::string& d) override { return log("simulate", d); }
    std::string netlistFileName(const std::string&, const std::string&) override { return xnf; }
    std::vector<std::string> changedFpgaDesigns(const std::string&) override { return changed; }
    int createFpgaNetlist(const std::string& d, bool changedOnly, bool all) override {
        return log("fpgaNetlist", d + (changedOnly ? ",changed" : "") + (all ? ",all" : ""));
    }
    std::string designAttribute(const std::string&, const std::string&) override { return family; }
    bool isDesignFile(const std::string&) override { return designFiles; }
    fpgaDesignSettings fpgaSettings(const std::string&, const std::string&) override { return settings; }
    bool hasTopLevelWindow() override { return true; }
    int ask(int id, const std::string&) override {
        log("ask", std::to_string(id));
        return answer;
    }
    void box(int id, const std::string& text) override { log("box", std::to_string(id) + "," + text); }
    void status(const std::string&, const std::string& text) override { log("status", text); }
    void report(const std::string&, int id, const std::string& text) override {
        log("report", std::to_string(id) + "," + text);
    }
    int openInTextEditor(const std::string& f) override { return log("edit", f); }
    void openProgress(const std::string& text) override {
        closed = false;
        log("progress", text);
    }
    void progressText(const std::string& text) override {
        closed = false;
        log("progressText", text);
    }
    void closeProgress() override {
        closed = true;
        log("closeProgress", "");
    }
    // Closing wins over pump: a pump that returns 0 for ever still ends its wait once something it
    // triggered has closed the dialog.
    int pumpProgress() override { return closed ? 2 : pump(); }

    // Returns 0 so that an override can record itself and report success in a single return
    // statement.
    int log(const std::string& op, const std::string& args) {
        calls.push_back(op + "(" + args + ")");
        return 0;
    }
    // Matches a whole entry and says nothing about order or count; tests that care about those
    // compare calls directly.
    bool saw(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

// The tool link hands the synthesis tool's answers to the runs, as the program does.
class answeringHost : public recordingHost {
public:
    // Neither pointer is owned. The fixture's make sets both and has to do so again whenever it
    // replaces the runs, or answers from the link would reach a destroyed object.
    pldRuns* runs = nullptr;
    fakePldHost* pld = nullptr;
    // A close coming through the link marks the runs' own dialog as closed, so the next
    // pumpProgress returns 2 and the waiting run continues.
    void closeProgress() override { pld->closeProgress(); }
    int onPldDatabaseChecked(const std::string& f, int s) override { return runs->onPldDatabaseChecked(f, s); }
};

// Joins a real toolLink and real pldRuns with a fake clock, port and host. Member order matters:
// the port holds the clock's address, the link is built on the port, linkHost and clock, and the
// runs on the link and host. Destruction goes in reverse, so the runs go first and the link next,
// before what they were built on.
class PldRunsTest : public testsupport::SandboxTest {
protected:
    fakeClock clock;
    fakePort port{&clock};
    answeringHost linkHost;
    fakePldHost host;
    std::unique_ptr<toolLink> link;
    std::unique_ptr<pldRuns> runs;
    std::string design;

    void SetUp() override {
        SandboxTest::SetUp();
        link = std::make_unique<toolLink>(port, linkHost, clock, toolLinkSettings{}, 0x400);
        make({});
        // This is just a path: SetUp writes no such file. The design counts as open because
        // host.open lists it.
        design = sandbox / "d.sch";
        host.open = {design};
        // A tool the link starts registers with the bridge.
        port.onFind = [this](const std::string& name) {
            // Nothing registers until a program start has been recorded, so the link's first
            // search fails and it has to launch the tool. A later search then finds it, which lets
            // one run cover both the start and the posts.
            if (port.starts.empty()) return;
            if (name == "Morik") port.add("Morik;1", kMorik);
            if (name == "XNF2KL") port.add("XNF2KL;1", kConverter);
        };
    }
    // Replaces the runs to apply other settings. The assignment destroys the previous object, so
    // the link host is pointed at the new one straight away. State set on the old runs, such as
    // the check state, is lost.
    void make(pldRunSettings s) {
        runs = std::make_unique<pldRuns>(*link, host, clock, std::move(s));
        linkHost.runs = runs.get();
        linkHost.pld = &host;
    }
    // Keeps the order of posting, so the tests can check the sequence of commands as well as their
    // text.
    std::vector<std::string> postsTo(DWORD id) const {
        std::vector<std::string> out;
        for (const auto& p : port.posts) {
            if (p.target == id) out.push_back(p.text);
        }
        return out;
    }
    // A fake program: a script run directly by path (its first line names the interpreter).
    std::string program(const std::string& name, const std::string& body) {
        // The interpreter line and the execute permission set below are both needed, because the
        // script is started by its path and not handed to a shell.
        const std::string path = sandbox.file(name, "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), 0755);
        return path;
    }
};

TEST_F(PldRunsTest, CheckNetlistOfACurrentDesignStartsTheToolWithoutNetlisting) {
    // Both netlist files exist and the host calls the netlist current, so none is made. The next
    // test has neither and expects a createNetlist call.
    sandbox.file("d.cir", "* circuit\n");
    sandbox.file("d.edf", "(edif)\n");
    host.pld = {"a.pld", "b.pld"};
    host.current = true;
    int changed = 1;
    EXPECT_EQ(0, runs->checkPldNetlist(design, "morik", &changed));
    EXPECT_FALSE(host.saw("netlist(" + design + ",KELBOR,1)"));
    ASSERT_EQ(1u, port.starts.size());
    EXPECT_EQ((std::vector<std::string>{"morik.exe", "-min"}), port.starts[0]);
    // One Compile per programmable-logic file, in the order the host lists them, then one
    // MakeDatabase for the design. The comparison is exact, including the blank after the final 1.
    EXPECT_EQ(
        (std::vector<std::string>{"Compile \"a.pld\"", "Compile \"b.pld\"", "MakeDatabase \"" + design + "\" 1 "}),
        postsTo(kMorik));
    EXPECT_TRUE(host.saw("status(Checking netlist...)"));
    EXPECT_TRUE(host.saw("status(Netlist complete.)"));
    EXPECT_EQ(0, runs->checkState());
}

TEST_F(PldRunsTest, CheckNetlistMakesAMissingNetlistAndSavesTheDesign) {
    host.pld = {"a.pld"};
    int changed = 0;
    EXPECT_EQ(0, runs->checkPldNetlist(design, "KELBOR", &changed));
    EXPECT_TRUE(host.saw("netlist(" + design + ",KELBOR,0)"));
    EXPECT_TRUE(host.saw("children(ask)"));  // the design itself had nothing unsaved
    EXPECT_TRUE(host.saw("save(" + design + ")"));
    // One file gives two posts: its Compile and the MakeDatabase.
    EXPECT_EQ(2u, postsTo(kMorik).size());

    // Without a programmable-logic netlist: 2444, no tool.
    host.pld.clear();
    // The first half also saved the design, so without clearing the calls the save expected below
    // would be met by the old entry. The posts are cleared for the same reason.
    host.calls.clear();
    port.posts.clear();
    EXPECT_EQ(msgNoPldNetlist, runs->checkPldNetlist(design, "KELBOR", &changed));
    EXPECT_TRUE(host.saw("save(" + design + ")"));
    EXPECT_TRUE(port.posts.empty());
}

TEST_F(PldRunsTest, CheckNetlistRefusals) {
    int changed = 0;
    // This path is not in host.open, so the run is refused before a tool is started; the next call
    // is refused for its tool name.
    EXPECT_EQ(msgLayoutDesignNotOpen, runs->checkPldNetlist(sandbox / "other.sch", "KELBOR", &changed));
    EXPECT_EQ(msgUnknownCheckTool, runs->checkPldNetlist(design, "PADS", &changed));
    EXPECT_TRUE(port.starts.empty());
    // Declining 29168 netlists nothing and leaves the check state as it was.
    host.unsaved = true;
    host.answer = answerNo;
    // A state other than 0 is set first, so that the last check can tell "left alone" from
    // "reset".
    runs->setCheckState(2);
    EXPECT_EQ(0, runs->checkPldNetlist(design, "KELBOR", &changed));
    EXPECT_TRUE(host.saw("ask(29168)"));
    EXPECT_FALSE(host.saw("netlist(" + design + ",KELBOR,0)"));
    EXPECT_EQ(2, runs->checkState());
}

TEST_F(PldRunsTest, DatabaseCheckWithAPendingSimulationStartsItOnTheAnswer) {
    host.pld = {"a.pld"};
    // While the progress dialog waits, the synthesis tool answers "MakeDatabase" with status 0.
    host.pump = [this] {
        // The answer takes the real route from inside the wait: the link parses the command and
        // linkHost passes it to onPldDatabaseChecked, while checkPldDatabase is still pumping the
        // dialog. Returning 0 means the pump itself does not end the wait.
        link->executeCommand("MakeDatabase \"" + design + "\" 0", kMorik);
        return 0;
    };
    runs->setCheckState(2);
    // Starts at a value the run must overwrite, so the 0 expected below cannot be a leftover.
    int out = 7;
    EXPECT_EQ(0, runs->checkPldDatabase(design, 1, &out));
    EXPECT_EQ(0, out);
    EXPECT_TRUE(host.saw("progress(Checking Morik database...)"));
    EXPECT_TRUE(host.saw("simulate(" + design + ")"));
    // Starting the simulation takes the place of the up-to-date message; the next test shows that
    // message for states 0 and 1.
    EXPECT_FALSE(host.saw("status(Morik database up-to-date.)"));
    EXPECT_EQ(0, runs->checkState());
}

// State 2 stands for a pending simulation. With status 0 it would start, but a failed check
// (status 3) gives the error text instead and drops it. In each row the state is back at 0
// afterwards.
TEST_F(PldRunsTest, DatabaseAnswersWithoutAPendingSimulation) {
    struct row {
        int state;
        int status;
        const char* said;
    };
    for (const row& r :
         {row{0, 0, "status(Morik database up-to-date.)"}, row{1, 0, "status(Morik database up-to-date.)"},
          row{2, 3, "status(Errors occurred during checking of Morik database.)"}}) {
        host.calls.clear();
        runs->setCheckState(r.state);
        EXPECT_EQ(0, runs->onPldDatabaseChecked(design, r.status));
        // Comparing the whole list also proves that no simulation was started and no second
        // message given.
        EXPECT_EQ((std::vector<std::string>{r.said}), host.calls) << r.state;
        EXPECT_EQ(0, runs->checkState());
    }
    // A pending simulation of a design closed meanwhile starts nothing.
    host.calls.clear();
    // State 2 and status 0 would normally start the simulation; the path is not in host.open, so
    // here nothing is logged at all.
    runs->setCheckState(2);
    runs->onPldDatabaseChecked(sandbox / "gone.sch", 0);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(PldRunsTest, DatabaseCheckAbortedFromTheProgressBox) {
    host.pld = {"a.pld"};
    int turns = 0;
    // Turns 1 and 2 return 0 and keep the wait going; turn 3 returns 1, the cancel. The run must
    // then tell the tool to stop, so Abort is the last post.
    host.pump = [&turns] { return ++turns < 3 ? 0 : 1; };
    int out = 0;
    EXPECT_EQ(msgDatabaseCheckAborted, runs->checkPldDatabase(design, 0, &out));
    const auto posts = postsTo(kMorik);
    ASSERT_FALSE(posts.empty());
    EXPECT_EQ("Abort \"" + design + "\"", posts.back());
}

TEST_F(PldRunsTest, SyntaxAnswerAndEndOfTheTool) {
    runs->onPldSyntaxChecked(design, 0);
    runs->onPldSyntaxChecked(design, 1);
    EXPECT_TRUE(host.saw("status(Syntax check successful.)"));
    EXPECT_TRUE(host.saw("status(Errors occurred during syntax check.)"));
    host.calls.clear();
    runs->onPldCheckEnded(17);  // idle: nothing
    EXPECT_TRUE(host.calls.empty());
    // The same call that did nothing when idle now reports the abort, because a check is under
    // way; it also resets the state.
    runs->setCheckState(2);
    runs->onPldCheckEnded(17);
    EXPECT_TRUE(host.saw("status(Morik database checking aborted.)"));
    EXPECT_EQ(0, runs->checkState());
}

// ---- The vendor merge program ----

class XnfMergeTest : public PldRunsTest {
protected:
    std::string folder, xnf;
    // The base SetUp comes first, since it prepares the sandbox and the runs that the lines below
    // rely on. The XNF file lies in a subfolder so that the tests can see which folder the merge
    // program runs in.
    void SetUp() override {
        PldRunsTest::SetUp();
        folder = sandbox.folder("fpga");
        xnf = sandbox.file("fpga/top.xnf", "LCANET, 4\n");
        host.xnf = xnf;
        host.family = "XC4000";
        host.pump = [] { return 0; };  // the progress dialog goes on
    }
    void merge(const std::string& command) {
        pldRunSettings s;
        s.mergeCommand = command;
        // "X" is accepted on purpose: a name of one character has to pass the family check to
        // reach the refusal for being too short.
        s.knownFamily = [](const std::string& f) { return f == "XC4000" || f == "X"; };
        make(std::move(s));
    }
};

TEST_F(XnfMergeTest, CountsTheErrorLinesOfTheLog) {
    // The fake merge program notes its arguments and folder, then writes the log and the xff.
    const std::string fake = program("xnfmerge",
                                     "printf '%s\\n' \"$@\" > args.txt\npwd > where.txt\n"
                                     "printf 'ERROR: one\\nwarning\\nerror two\\n  ERROR not first\\n' > top.mrg\n"
                                     "echo xff > top.xff\n");
    // The setting is a command line, not just a path: "-q" reaches the program as its first
    // argument, ahead of those the run adds.
    merge(fake + " -q");
    std::string log;
    int errors = -1;
    // Of the four log lines, "ERROR: one" and "error two" count. "warning" does not, nor does the
    // last, where blanks come before ERROR. The count 2 comes back both as the result and through
    // errors.
    EXPECT_EQ(2, runs->runXnfMerge(design, sandbox / "fpga.sch", xnf, &log, &errors));
    EXPECT_EQ(2, errors);
    EXPECT_EQ(folder + "/top.mrg", log);
    // "-p" and the family without its first two characters; names without their folder.
    EXPECT_EQ("-q\n-p4000\ntop.xnf\ntop.xff\n", sandbox.read("fpga/args.txt"));
    EXPECT_EQ(folder + "\n", sandbox.read("fpga/where.txt"));
    EXPECT_TRUE(host.saw("report(2681,There were 2 errors in the XNFMERGE log file (" + log +
                         ")\nPlease check the merge file in the TextEditor.)"));
}

TEST_F(XnfMergeTest, TheProgramIsWaitedForBeforeItsLogIsRead) {
    // A slow merge: its log appears only after a while (the waits of the runs' own clock take no
    // time here, so only waiting for the program's end finds the errors).
    merge(program("xnfmerge", "sleep 1\nprintf 'ERROR late\\n' > top.mrg\necho xff > top.xff\n"));
    std::string log;
    int errors = 0;
    EXPECT_EQ(1, runs->runXnfMerge(design, sandbox / "fpga.sch", xnf, &log, &errors));
    EXPECT_EQ(1, errors);
}

TEST_F(XnfMergeTest, FamilyRules) {
    // The script would leave ran.txt in the XNF file's folder, so the file's absence at the end
    // shows that neither refusal started the program.
    const std::string fake = program("xnfmerge", "touch ran.txt\n");
    merge(fake);
    std::string log;
    int errors = 0;
    host.family = "XC9999";  // not configured
    EXPECT_EQ(-1, runs->runXnfMerge(design, sandbox / "fpga.sch", xnf, &log, &errors));
    EXPECT_TRUE(host.saw("report(2682,This schematic specifies an unknown Xilinx Family XC9999)"));
    host.family = "X";  // configured, but one character: refused, not cut
    EXPECT_EQ(-1, runs->runXnfMerge(design, sandbox / "fpga.sch", xnf, &log, &errors));
    EXPECT_TRUE(host.saw("report(2701,The Xilinx family name is too short for the merge: X)"));
    EXPECT_NE(0, ::access((folder + "/ran.txt").c_str(), F_OK));
}

TEST_F(XnfMergeTest, AProgramThatCannotStartIsSaid) {
    merge(sandbox / "no-such-merge");
    std::string log;
    int errors = 0;
    EXPECT_EQ(-1, runs->runXnfMerge(design, sandbox / "fpga.sch", xnf, &log, &errors));
    ASSERT_FALSE(host.calls.empty());
    // rfind with position 0 can match only at the start, which makes this a prefix test; the rest
    // of the message is left open.
    EXPECT_EQ(0u, host.calls.back().rfind("box(2700,", 0));
}

TEST_F(XnfMergeTest, ALogThatStopsGrowingIsReadWithoutTheXff) {
    merge(program("xnfmerge", "echo 'ERROR x' > top.mrg\n"));
    std::string log;
    int errors = 0;
    // The script has ended before the log is watched, so the size changes just once and the number
    // of pauses is exact: 1 + 25 + 1 = 27.
    EXPECT_EQ(1, runs->runXnfMerge(design, sandbox / "fpga.sch", xnf, &log, &errors));
    // One change of size (0 to the log's), 25 unchanged checks with a pause after each, the 26th
    // ends the wait; then the last half second.
    ASSERT_EQ(27u, clock.sleeps.size());
    EXPECT_EQ(500, clock.sleeps.back());
}

TEST_F(XnfMergeTest, CancelledMergeLeavesNoHalfWrittenFile) {
    // The xff is written before the log, so once the pump sees the log both partial files exist
    // and both removals are really tested. With exec the sleep replaces the shell, so stopping the
    // started process stops the sleep too.
    merge(program("xnfmerge", "echo partial > top.xff\necho 'started' > top.mrg\nexec sleep 30\n"));
    int turns = 0;
    host.pump = [&turns, this] {
        // Cancelled once the program has begun writing.
        if (::access((folder + "/top.mrg").c_str(), F_OK) == 0) ++turns;
        return turns > 0 ? 1 : 0;
    };
    std::string log;
    int errors = 0;
    // Real time is needed here because the runs use the fake clock. The script would sleep for 30
    // seconds, so finishing within 10 shows that the cancel did not wait for its natural end.
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(-1, runs->runXnfMerge(design, sandbox / "fpga.sch", xnf, &log, &errors));
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
    EXPECT_NE(0, ::access((folder + "/top.xff").c_str(), F_OK));
    EXPECT_NE(0, ::access((folder + "/top.mrg").c_str(), F_OK));
}

TEST(MergeLog, CountsErrorLinesAndOverlongLines) {
    testsupport::Sandbox box;
    ASSERT_TRUE(box.ok());
    // Long enough to be treated as an overlong line; it holds no "ERROR", so its count in the
    // third row comes from its length alone.
    const std::string longLine(1500, 'x');
    struct row {
        std::string text;
        int errors;
    };
    // The test is a prefix without regard to case, not a whole word: in the second row "ERROR a",
    // "Error b" and "errorless" give 3, while " ERROR" fails for its leading blank. In the third
    // row "ERROR a" and the long line give 2, and "ERROR after" is not reached.
    const row rows[] = {
        {"", 0},
        {"ERROR a\nError b\nerrorless\nWARNING\n ERROR\n", 3},
        {"ERROR a\n" + longLine + "\nERROR after\n", 2},  // the long line counts and ends the reading
        {"ERROR last without line end", 1},
    };
    for (const row& r : rows) {
        const std::string path = box.file("log.mrg", r.text);
        EXPECT_EQ(r.errors, countMergeLogErrors(path)) << r.text.substr(0, 40);
    }
    // A log that cannot be read gives -1, so it stays distinct from an empty log with 0 errors.
    EXPECT_EQ(-1, countMergeLogErrors(box / "missing.mrg"));
}

// ---- FPGA simulation models ----

TEST_F(PldRunsTest, ModelsStopConvertingAfterAMissingXnfFile) {
    // This second file does exist, so the empty list of starts below shows that the run stopped at
    // the first block and did not merely skip it.
    const std::string second = sandbox.file("b.xnf", "LCANET\n");
    const std::vector<fpgaBlock> blocks = {{"XILINX", sandbox / "a.xnf"}, {"XILINX", second}};
    EXPECT_EQ(msgErcGeneral, runs->createFpgaModels(design, blocks));
    EXPECT_TRUE(host.saw("report(2675,Cannot find XNF file " + sandbox / "a.xnf" + ")"));
    EXPECT_TRUE(port.starts.empty());
    EXPECT_TRUE(host.saw("closeProgress()"));
}

TEST_F(PldRunsTest, ModelConverterStatusAndArguments) {
    const std::string source = sandbox.file("blk.xnf", "LCANET\n");
    // The converter ends with a non-zero status (its status record closes the progress dialog).
    host.pump = [this, &source] {
        // The link treats this as the converter's status record for the source, with status 1.
        // Handling it closes the dialog through linkHost, so the next turn returns 2 although this
        // pump returns 0.
        link->dispatch(IPC_TOOL_STATUS, kConverter, "\"" + source + "\" 1");
        return 0;
    };
    EXPECT_EQ(msgXnfTranslationErrors, runs->createFpgaModels(design, {{"XILINX", source}, {"OTHER", source}}));
    ASSERT_EQ(1u, port.starts.size());
    // The arguments derive from the source path: -s takes its name without folder or extension,
    // and -O puts the .sub file beside it. -D names the design.
    EXPECT_EQ(
        (std::vector<std::string>{"xnf2kl.exe", "-x" + source, "-sblk", "-O" + sandbox / "blk.sub", "-D" + design}),
        port.starts[0]);
    EXPECT_TRUE(host.saw("report(29189,Creating Xilinx simulation model from user-specified XNF file...)"));
    EXPECT_TRUE(host.saw("report(2673,Error(s) occured during XNF translation)"));
}

TEST_F(PldRunsTest, ModelRunCancelledLeavesNoHalfWrittenModel) {
    const std::string source = sandbox.file("blk.xnf", "LCANET\n");
    int turns = 0;
    host.pump = [&] {
        // The converter has begun its model when the user cancels.
        if (++turns == 2) sandbox.file("blk.sub", "* half a model");
        return turns < 3 ? 0 : 1;
    };
    EXPECT_EQ(msgFpgaModelsCancelled, runs->createFpgaModels(design, {{"XILINX", source}}));
    // The converter's Abort carries the source path without quotes, unlike the one sent for a
    // database check.
    EXPECT_EQ("Abort " + source, postsTo(kConverter).back());
    EXPECT_NE(0, ::access((sandbox / "blk.sub").c_str(), F_OK));
}

TEST_F(PldRunsTest, ModelSourceOfEachMode) {
    // The source each FPGA mode takes, seen in the 2675 report when it is missing.
    host.designFiles = true;
    const std::string block = sandbox / "blk.sch";
    struct row {
        int mode;
        std::string xnf;
        std::string source;
    };
    // Mode 2 derives its source from the block: blk.sch gives xnfba.xnf in the folder blk. Mode 3
    // takes the name from the settings, even an empty one. None of these files exists yet, so each
    // row ends in the 2675 report.
    const row rows[] = {
        {2, "", sandbox / "blk/xnfba.xnf"},
        {3, sandbox / "user.xnf", sandbox / "user.xnf"},
        {3, "", ""},
        {4, "", ""},  // no X-BLOX result found
    };
    for (const row& r : rows) {
        host.calls.clear();
        host.settings = {r.mode, r.xnf};
        // The vendor name is in lower case here and in capitals elsewhere; both are accepted.
        EXPECT_EQ(msgErcGeneral, runs->createFpgaModels(design, {{"xilinx", block}})) << r.mode;
        EXPECT_TRUE(host.saw("report(2675,Cannot find XNF file " + r.source + ")")) << r.mode;
    }
    // A source older than its implementation is converted with a warning.
    const std::string source = sandbox.file("user.xnf", "LCANET\n");
    sandbox.file("blk.sch", "design\n");
    // Access and modification time are both set to 1000 seconds after the epoch, far older than
    // the blk.sch just written. The age gives a warning only: the run returns 0 and the converter
    // is started.
    timeval t[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(0, utimes(source.c_str(), t));
    host.settings = {3, source};
    host.calls.clear();
    EXPECT_EQ(0, runs->createFpgaModels(design, {{"XILINX", block}}));
    EXPECT_TRUE(host.saw("report(2674,The XNF netlist is later than " + source + ")"));
    ASSERT_EQ(1u, port.starts.size());
    EXPECT_EQ("-x" + source, port.starts[0][1]);
}

TEST_F(PldRunsTest, FunctionalModelMergesFirst) {
    // A functional FPGA design: its merge fails (no XNF to merge), 2678 and the run ends.
    host.designFiles = true;
    host.settings.mode = 1;
    const std::string block = sandbox / "blk.sch";
    // host.xnf is still empty, so the merge has no input. The same block is listed twice, but the
    // first failure ends the run.
    EXPECT_EQ(-1, runs->createFpgaModels(design, {{"XILINX", block}, {"XILINX", block}}));
    EXPECT_TRUE(host.saw("box(2678,Unable to generate XFF file " + sandbox / "blk/blk.xff" + ")"));
    EXPECT_TRUE(port.starts.empty());
}

TEST_F(PldRunsTest, MergeErrorsOfAFunctionalModelOpenTheLog) {
    host.designFiles = true;
    host.settings.mode = 1;
    host.family = "XC4000";
    // The default pump would report the dialog closed at once; 0 keeps the wait going while the
    // merge program runs.
    host.pump = [] { return 0; };
    sandbox.folder("blk");
    host.xnf = sandbox.file("blk/blk.xnf", "LCANET\n");
    pldRunSettings s;
    s.mergeCommand = program("xnfmerge", "echo 'ERROR: no pads' > blk.mrg\necho xff > blk.xff\n");
    s.knownFamily = [](const std::string&) { return true; };
    make(std::move(s));
    // The script does write blk.xff, yet the one error line in its log is enough to fail the run.
    // The converter is not started, and the log is opened for the user.
    EXPECT_EQ(-1, runs->createFpgaModels(design, {{"XILINX", sandbox / "blk.sch"}}));
    EXPECT_TRUE(host.saw("box(2678,Unable to generate XFF file " + sandbox / "blk/blk.xff" + ")"));
    EXPECT_TRUE(host.saw("edit(" + sandbox / "blk/blk.mrg" + ")"));
    EXPECT_TRUE(port.starts.empty());
}

TEST_F(PldRunsTest, RefreshOfTheFpgaNetlist) {
    host.xnf = sandbox.file("top.xnf", "LCANET\n");
    // The design alone changed and its record is current: nothing to do.
    host.changed = {design};
    // This stays true for the rest of the test, so the question asked later comes from the other
    // design in the changed list.
    host.current = true;
    EXPECT_EQ(0, runs->refreshFpgaNetlist(design, false, true));
    EXPECT_FALSE(host.saw("ask(29185)"));
    // Another design changed: asked; Cancel gives 1, No netlists nothing, Yes the changed ones.
    host.changed = {sandbox / "sub.sch"};
    host.answer = answerCancel;
    EXPECT_EQ(1, runs->refreshFpgaNetlist(design, false, true));
    host.answer = answerNo;
    EXPECT_EQ(0, runs->refreshFpgaNetlist(design, false, true));
    // The calls are not cleared between the steps, so this must come before the Yes step, which
    // logs this very entry.
    EXPECT_FALSE(host.saw("fpgaNetlist(" + design + ",changed)"));
    host.answer = answerYes;
    runs->refreshFpgaNetlist(design, false, true);
    EXPECT_TRUE(host.saw("fpgaNetlist(" + design + ",changed)"));
    // Forced: the whole design again.
    runs->refreshFpgaNetlist(design, true, false);
    EXPECT_TRUE(host.saw("fpgaNetlist(" + design + ",all)"));
}

}  // namespace
