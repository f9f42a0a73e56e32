// Netlist and simulation runs and their results, with a scripted simulator behind the bridge double:
// it answers the simulate command with a status record as the real one does.
#include "editor/tools/simrun.h"

#include "editor/tools/tests/toollinktest.h"
#include "editor/tools/tooldesc.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

namespace {

using toollinktest::fakeClock;
using toollinktest::fakePort;
using toollinktest::postedRecord;
using toollinktest::recordingHost;

// Distinct client ids, so that posts can be sorted by receiver; kOwn is the id the link under test
// is given for itself.
constexpr DWORD kOwn = 0x400;
constexpr DWORD kSimulator = 0x51;
constexpr DWORD kViewer = 0x52;

// A design of the sandbox: its netlist writes the circuit file and counts the runs.
class fakeDesign : public simDesign {
public:
    // results_ is built from the member path_, not from the parameter, which has been moved from
    // by then. This relies on path_ being declared before results_.
    explicit fakeDesign(std::string path) : path_(std::move(path)), results_(path_) {}
    std::string path() const override { return path_; }
    simulationResults& results() override { return results_; }
    simViewerFlags viewerFlags() const override { return flags; }
    simSignalSettings signalSettings() const override { return signal; }
    bool netlistCurrent() const override { return current; }
    // Each call is recorded, even one that is set to fail, so the length of netlists is the number
    // of attempts and not of successes.
    int createNetlist(const simToolFiles& tool, bool, bool* pldChanged) override {
        netlists.push_back(tool.name);
        *pldChanged = pldChange;
        // Warnings still leave a usable circuit. Marking the netlist current here is what lets a
        // second simulate() skip this step; any other status writes nothing and leaves the mark as
        // it was.
        if (status == 0 || status == msgNetlistWarnings) {
            testsupport::writeFile(designSidePath(path_, tool.ext.c_str()), "* circuit\n");
            current = true;
        }
        return status;
    }
    std::vector<std::string> modelLibraries() const override { return libraries; }
    int writeBoardCircuit(const std::string& output, bool withoutLines) override {
        // The suffix records which variant was asked for, so one string checks both the file name
        // and the choice of lines.
        boards.push_back(output + (withoutLines ? " without" : " with"));
        testsupport::writeFile(output, "* board\n");
        return 0;
    }
    int selectSignalsFromLines(const std::string& tln) override {
        selected.push_back(tln);
        return 0;
    }

    // The public fields are set by the tests to steer the next call; the vectors below collect
    // what the runs asked for.
    simViewerFlags flags;
    simSignalSettings signal;
    bool current = false;
    bool pldChange = false;
    int status = 0;
    std::vector<std::string> netlists, libraries, boards, selected;

private:
    std::string path_;
    simulationResults results_;
};

// The editor: one design; every call written down.
class fakeSimHost : public simHost {
public:
    fakeDesign* design = nullptr;
    std::vector<std::string> calls;
    int answer = answerYes;
    bool window = true;
    std::function<void()> onAsk;
    simDesign* findDesign(const std::string& path) override {
        if (!design) return nullptr;
        // Compares paths up to the last dot, so amp.cir, amp.dat and amp.sch all find the same
        // design, while amp.board.net would not, its stem being amp.board.
        const auto stem = [](const std::string& p) { return p.substr(0, p.rfind('.')); };
        return stem(path) == stem(design->path()) ? design : nullptr;
    }
    void showMessage(int id, const std::string& text) override {
        calls.push_back("box " + std::to_string(id) + " " + text);
    }
    void statusText(const std::string& text) override {
        // Empty texts are dropped so that tests comparing the whole call list need not account for
        // them.
        if (!text.empty()) calls.push_back("status " + text);
    }
    int ask(const std::string& text) override {
        calls.push_back("ask " + text);
        // Runs before the answer is read, so a hook may still change the answer it belongs to.
        if (onAsk) onAsk();
        return answer;
    }
    bool confirm(int id) override {
        calls.push_back("confirm " + std::to_string(id));
        // Every confirmation is declined; a test sees only that the question was put.
        return false;
    }
    void showBias(simDesign&, biasPointResults& values) override {
        calls.push_back("bias " + std::to_string(values.size()));
        biasOnPage.clear();
        for (const char* node : {"OUT", "IN"}) {
            // Only the first value of a node is kept, and a node without values gets no entry, so
            // absence from the map means nothing was shown.
            biasPointEntry e;
            if (values.find(node, &e) && !e.items.empty()) biasOnPage[node] = e.items[0].value;
        }
    }
    void resendViewMarkers(simDesign&) override { calls.push_back("resend"); }
    void sendMarkersToViewer(simDesign&) override { calls.push_back("markers"); }
    bool hasCurrentWindow(simDesign&) override { return window; }
    std::map<std::string, std::string> biasOnPage;
};

// The tool link's editor side hands the simulator's status to the runs, as the program does.
class forwardingHost : public recordingHost {
public:
    // Null until the fixture has built the runs; until then a status is recorded but goes no
    // further.
    simulationRuns* runs = nullptr;
    void onSimulationComplete(const std::string& f, int s) override {
        // Recorded first, so the call list shows the status ahead of whatever the runs do in
        // response.
        recordingHost::onSimulationComplete(f, s);
        if (runs) runs->onSimulationComplete(f, s);
    }
};

toolDescArray* builtInTools() {
    // Built on the first call and kept for the life of the process, so all tests share one array
    // and must not alter it.
    static toolDescArray* tools = [] {
        auto* a = new toolDescArray;
        struct d {
            const char* name;
            const char* ext;
            const char* outputs[5];
        } rows[] = {{"KELBOR", ".cir", {".net", ".als", ".out", ".dat", ".csd"}},
                    {"TESSARY", ".pcr", {".pnt", ".pas", ".pot", ".pdt", ".ptt"}},
                    {"LARKSPAN", ".lay", {}}};
        // LARKSPAN lists no outputs, so its five entries are null pointers.
        for (const d& r : rows) {
            auto* t = new toolDesc(r.name);
            t->setExt(r.ext);
            for (int i = 0; i < 5; ++i) t->outputExt[i] = r.outputs[i];
            a->appendDesc(t);
        }
        return a;
    }();
    return tools;
}

class SimRunTest : public testsupport::SandboxTest {
protected:
    // The order of the members matters: the port takes the clock's address, and destruction runs
    // backwards, so the runs go before the link, the host and the port they were built over.
    fakeClock clock;
    fakePort port{&clock};
    forwardingHost linkHost;
    fakeSimHost host;
    std::unique_ptr<toolLink> link;
    std::unique_ptr<simulationRuns> runs;
    std::unique_ptr<fakeDesign> design;
    simRunSettings settings;
    simToolFiles kelbor = simToolFiles::of(*builtInTools()->findByName("KELBOR"));
    simToolFiles tessary = simToolFiles::of(*builtInTools()->findByName("TESSARY"));

    void SetUp() override {
        SandboxTest::SetUp();
        // Has to be set before make(), which passes the settings to the runs.
        settings.mixedCommand = "kelbor.exe";  // the scripted simulator, a link client
        design = std::make_unique<fakeDesign>(sandbox / "amp.sch");
        host.design = design.get();
        port.add("KelborAD;1", kSimulator);
        port.add("Ostle;1", kViewer);
        make();
    }
    void make() {
        // The link comes first because the runs are built on it. The host learns of the runs last,
        // closing the loop: a status dispatched to the link reaches linkHost, which hands it to
        // the runs.
        link = std::make_unique<toolLink>(port, linkHost, clock, toolLinkSettings{}, kOwn);
        runs = std::make_unique<simulationRuns>(*link, port, clock, host, builtInTools(), settings);
        linkHost.runs = runs.get();
    }
    std::string file(const char* ext) const { return designSidePath(design->path(), ext); }
    // The simulator finishes: it leaves its data and reports the status.
    void simulatorReports(const std::string& circuit, int status, const char* dataExt = ".dat") {
        // The data must be on disk before the status is dispatched, since handling the status
        // looks for it at once. A null extension leaves no data behind.
        if (dataExt) testsupport::writeFile(file(dataExt), "data");
        link->dispatch(IPC_TOOL_STATUS, kSimulator, "\"" + circuit + "\" " + std::to_string(status));
    }
    std::vector<postedRecord> postsTo(DWORD id) const {
        std::vector<postedRecord> out;
        for (const auto& p : port.posts) {
            if (p.target == id) out.push_back(p);
        }
        return out;
    }
    bool called(const std::string& what) const {
        return std::find(host.calls.begin(), host.calls.end(), what) != host.calls.end();
    }
};

TEST_F(SimRunTest, CreateNetlistClaimsTheCircuitAndARefusedClaimLeavesItAlone) {
    bool changed = false;
    EXPECT_EQ(runs->runCreateNetlist(*design, false, kelbor, &changed), 0);
    // Both the claim and the release are listed, in that order, so a claim left standing after a
    // good run would show up here.
    EXPECT_EQ(port.claims, (std::vector<std::string>{"claim 2 " + file(".cir"), "release 2 " + file(".cir")}));
    EXPECT_TRUE(called("status Netlist complete."));

    // A run under way holds the circuit: the box, no netlist, no release of a claim not granted.
    port.claims.clear();
    port.refused = {file(".cir")};
    EXPECT_EQ(runs->runCreateNetlist(*design, false, kelbor, &changed), 1);
    EXPECT_TRUE(called("box 2611 " + file(".cir")));
    EXPECT_EQ(design->netlists.size(), 1u);
    // The single entry is the refused attempt itself; a release would make it two.
    EXPECT_EQ(port.claims.size(), 1u);

    // Status texts: aborted, and another status left to the netlister's own report.
    port.refused.clear();
    struct row {
        int status;
        const char* text;
    } rows[] = {{msgNetlistAborted, "status Netlisting aborted."}, {2402, nullptr}};
    for (const row& r : rows) {
        host.calls.clear();
        design->status = r.status;
        EXPECT_EQ(runs->runCreateNetlist(*design, false, kelbor, &changed), r.status);
        // The whole list is compared, so for 2402 any status text or message box at all fails the
        // test.
        EXPECT_EQ(host.calls, r.text ? std::vector<std::string>{r.text} : std::vector<std::string>{});
    }
}

TEST_F(SimRunTest, SimulatePostsTheFilesAndSkipsACurrentNetlist) {
    ASSERT_EQ(runs->simulate(design.get(), kelbor), 0);
    // Circuit, listing and data in this order, each in its own quotes so that a path with blanks
    // stays one argument.
    const std::string command = "\"" + file(".cir") + "\" \"" + file(".out") + "\" \"" + file(".dat") + "\"";
    ASSERT_EQ(postsTo(kSimulator).size(), 1u);
    EXPECT_EQ(postsTo(kSimulator)[0].text, command);
    EXPECT_EQ(postsTo(kSimulator)[0].code, IPC_COMMAND);
    EXPECT_TRUE(link->isRunning(file(".cir").c_str()));
    EXPECT_EQ(design->results().state(), simLaunched);

    // Again without changes: no netlist; the signal-integrity tool always netlists.
    ASSERT_EQ(runs->simulate(design.get(), kelbor), 0);
    // Four runs give three netlists. The first KELBOR run marks the netlist current and the second
    // skips it, while TESSARY netlists twice although the mark is already set.
    EXPECT_EQ(design->netlists, std::vector<std::string>{"KELBOR"});
    ASSERT_EQ(runs->simulate(design.get(), tessary), 0);
    ASSERT_EQ(runs->simulate(design.get(), tessary), 0);
    EXPECT_EQ(design->netlists, (std::vector<std::string>{"KELBOR", "TESSARY", "TESSARY"}));

    // A failed netlist after the programmable-logic netlist changed: no run, its ".cnl" goes.
    testsupport::writeFile(file(".cnl"), "pld");
    // Without clearing the mark the netlist would be skipped and the failing status below would
    // never be returned.
    design->current = false;
    design->status = 2402;
    design->pldChange = true;
    const std::size_t posted = postsTo(kSimulator).size();
    EXPECT_EQ(runs->simulate(design.get(), kelbor), 2402);
    EXPECT_FALSE(std::filesystem::exists(file(".cnl")));
    EXPECT_EQ(postsTo(kSimulator).size(), posted);
    // No design at all is answered with 1 and not dereferenced.
    EXPECT_EQ(runs->simulate(nullptr, kelbor), 1);
}

TEST_F(SimRunTest, TextDataDeletesTheOldBinaryDataAndIsPassed) {
    design->flags.csdf = true;
    // Binary data is preferred when the viewer is opened, so a leftover .dat would hide the new
    // text results.
    testsupport::writeFile(file(".dat"), "old run");
    ASSERT_EQ(runs->simulate(design.get(), kelbor), 0);
    EXPECT_FALSE(std::filesystem::exists(file(".dat")));
    ASSERT_EQ(postsTo(kSimulator).size(), 1u);
    EXPECT_NE(postsTo(kSimulator)[0].text.find("\"" + file(".csd") + "\""), std::string::npos);
}

TEST_F(SimRunTest, StatusOutcomesLoadResultsAndOpenTheViewer) {
    design->flags.autoRun = true;
    struct row {
        const char* circuitExt;
        int status;
        int state;
        // Status 3 counts as a finished run just as 0 does, whereas 5 marks the results failed and
        // keeps the viewer shut.
        bool viewerOpened;
    } rows[] = {
        {".cir", 0, simLoaded, true},
        {".cir", 3, simLoaded, true},
        {".cir", 5, simFailed, false},
        {".xyz", 0, simLoaded, false},  // not a simulator's circuit: results, no viewer
    };
    for (const row& r : rows) {
        port.posts.clear();
        // Each round launches again, so every status meets freshly launched results and not the
        // state the previous row left.
        ASSERT_EQ(runs->simulate(design.get(), kelbor), 0);
        testsupport::writeFile(file(".out"), "listing\n");
        simulatorReports(file(r.circuitExt), r.status);
        EXPECT_EQ(design->results().state(), r.state) << r.circuitExt << " " << r.status;
        const auto opened = postsTo(kViewer);
        EXPECT_EQ(!opened.empty(), r.viewerOpened) << r.circuitExt << " " << r.status;
        if (r.viewerOpened) {
            EXPECT_NE(opened.back().text.find(file(".dat")), std::string::npos);
        }
    }
    // Without binary data the text data is opened.
    std::filesystem::remove(file(".dat"));
    port.posts.clear();
    // With the .dat removed above, only the .csd written by this call is there to open.
    simulatorReports(file(".cir"), 0, ".csd");
    ASSERT_FALSE(postsTo(kViewer).empty());
    EXPECT_NE(postsTo(kViewer).back().text.find(file(".csd")), std::string::npos);
}

TEST_F(SimRunTest, AnAbsentViewerIsReportedOnce) {
    port.registered.erase("Ostle;1");
    // The viewer is neither registered nor startable, so opening it must fail.
    port.startResult = ENOENT;
    design->flags.autoRun = true;
    link->linkFor(bitSimulator);
    // Three finished runs each want the viewer, yet one start attempt and one message are
    // expected: the failure is remembered and not retried for every status.
    for (int i = 0; i < 3; ++i) simulatorReports(file(".cir"), 0);
    EXPECT_EQ(std::count_if(linkHost.calls.begin(), linkHost.calls.end(),
                            [](const std::string& c) { return c.rfind("box(2641", 0) == 0; }),
              1);
    EXPECT_EQ(port.starts.size(), 1u);
}

TEST_F(SimRunTest, ViewerStartupModes) {
    // Each row gives the startup mode, the exact host calls and the number of posts to the viewer.
    // Modes 0 and 4 do nothing, and none of the modes is an error.
    struct row {
        int mode;
        std::vector<std::string> calls;
        std::size_t viewerPosts;
    } rows[] = {
        {1, {"resend"}, 0}, {2, {"status Searching for markers...", "markers"}, 0},
        {3, {}, 2},  // select the file's window, restore the display
        {0, {}, 0},         {4, {}, 0},
    };
    for (const row& r : rows) {
        host.calls.clear();
        port.posts.clear();
        design->flags.startup = r.mode;
        EXPECT_EQ(runs->onViewerReady(file(".dat")), 0);
        EXPECT_EQ(host.calls, r.calls) << r.mode;
        EXPECT_EQ(postsTo(kViewer).size(), r.viewerPosts) << r.mode;
    }
    // A start on request needs the monitor flag.
    port.posts.clear();
    // Returns 0 even though nothing is posted, so the status alone does not tell whether the
    // viewer was asked.
    EXPECT_EQ(runs->startViewerOnFile(file(".dat")), 0);
    EXPECT_TRUE(postsTo(kViewer).empty());
    design->flags.monitor = true;
    EXPECT_EQ(runs->startViewerOnFile(file(".dat")), 0);
    EXPECT_EQ(postsTo(kViewer).size(), 1u);
}

TEST_F(SimRunTest, CombinedDataIsMergedUnderClaimsAndARefusedClaimOpensNothing) {
    design->flags.autoRun = true;
    design->signal.present = design->signal.combineData = true;
    // Contents that can be told apart, so the merged file also shows the order of its halves.
    testsupport::writeFile(file(".pdt"), "SI;");
    // The signal-integrity half still runs: nothing is opened.
    ASSERT_EQ(runs->simulate(design.get(), tessary), 0);
    // Dispatched directly because no .dat is to be written yet. The TESSARY circuit is still
    // listed as running, which is what holds the viewer back.
    link->dispatch(IPC_TOOL_STATUS, kSimulator, "\"" + file(".cir") + "\" 0");
    EXPECT_TRUE(postsTo(kViewer).empty());
    // Stands for the end of the signal-integrity run; from here on the next KELBOR status may
    // merge.
    link->removeRunning(file(".pcr").c_str());

    simulatorReports(file(".cir"), 0);
    // The signal-integrity data comes first and the finished run's "data" is appended to it.
    EXPECT_EQ(sandbox.read("amp.cat"), "SI;data");
    ASSERT_FALSE(postsTo(kViewer).empty());
    EXPECT_NE(postsTo(kViewer).back().text.find(file(".cat")), std::string::npos);
    // The file to be written is claimed with 2 and the two that are read with 1. All three claims
    // come before any release, so the merge works on files that are held together.
    const std::vector<std::string> claimed = {"claim 2 " + file(".cat"),   "claim 1 " + file(".pdt"),
                                              "claim 1 " + file(".dat"),   "release 2 " + file(".cat"),
                                              "release 1 " + file(".pdt"), "release 1 " + file(".dat")};
    // Only the last six entries are compared because the simulate() call above has left claims of
    // its own in the list.
    EXPECT_EQ(std::vector<std::string>(port.claims.end() - 6, port.claims.end()), claimed);

    // Any of the three refused: no merge, and the viewer is not asked to open a stale ".cat".
    for (const char* ext : {".cat", ".pdt", ".dat"}) {
        port.posts.clear();
        port.claims.clear();
        port.refused = {file(ext)};
        // Planted anew for each case, so finding it unchanged proves that no merge was written.
        testsupport::writeFile(file(".cat"), "stale");
        simulatorReports(file(".cir"), 0);
        EXPECT_EQ(sandbox.read("amp.cat"), "stale") << ext;
        EXPECT_TRUE(postsTo(kViewer).empty()) << ext;
        EXPECT_EQ(std::count_if(port.claims.begin(), port.claims.end(),
                                [](const std::string& c) { return c.rfind("release", 0) == 0; }),
                  3)
            << ext;
    }
    // The last refusal, on .dat, is still in force here, and the merge reports it by an empty file
    // name. Clearing the refusals earlier would defeat this check.
    EXPECT_EQ(runs->mergeWaveformData(*design), "");

    // The other half left no binary data: the finished run's own data is opened.
    port.refused.clear();
    port.posts.clear();
    std::filesystem::remove(file(".pdt"));
    simulatorReports(file(".cir"), 0);
    ASSERT_FALSE(postsTo(kViewer).empty());
    EXPECT_NE(postsTo(kViewer).back().text.find(file(".dat")), std::string::npos);
}

TEST_F(SimRunTest, TheViewerUnloadWaitSleepsAndEndsAfterTwentySeconds) {
    port.holders[file(".dat")] = kViewer;
    EXPECT_EQ(runs->unloadViewerData(file(".dat")), msgUnableToUnloadData);
    ASSERT_FALSE(postsTo(kViewer).empty());
    EXPECT_NE(postsTo(kViewer)[0].text.find("File Close"), std::string::npos);
    EXPECT_GT(clock.now, 20000);
    EXPECT_LE(clock.now, 20000 + 250);
    // Eighty sleeps of 250 ms reach exactly 20000, which is not yet past the limit; the
    // eighty-first ends the wait at 20250, the upper bound checked above.
    EXPECT_EQ(clock.sleeps.size(), 81u) << "sleeps between questions, no spinning";

    // The viewer lets go during the wait.
    clock.sleeps.clear();
    // The clock is not set back after the first wait, so this one only works if the limit is
    // counted from its own start and not from zero.
    clock.onSleep = [&] {
        if (clock.sleeps.size() == 3) port.holders.clear();
    };
    port.holders[file(".dat")] = kViewer;
    EXPECT_EQ(runs->unloadViewerData(file(".dat")), 0);
    EXPECT_EQ(clock.sleeps.size(), 3u);

    // Held by another program: left alone; a simulation is not started while the viewer holds on.
    clock.onSleep = nullptr;
    port.holders[file(".dat")] = 0x77;
    port.posts.clear();
    EXPECT_EQ(runs->unloadViewerData(file(".dat")), 0);
    EXPECT_TRUE(port.posts.empty());
    port.holders[file(".dat")] = kViewer;
    // The result is 0 although nothing was launched; the message box is the only sign that the run
    // was given up.
    EXPECT_EQ(runs->simulate(design.get(), kelbor), 0);
    EXPECT_TRUE(postsTo(kSimulator).empty());
    EXPECT_TRUE(called("box 2617 "));
}

TEST_F(SimRunTest, TheWaitForAModifiedLibraryIsBounded) {
    const std::string lib = sandbox / "models.lib";
    testsupport::writeFile(lib, "* models\n");
    // The second library does not exist on disk; having it in the list must not turn the result
    // into a failure.
    design->libraries = {lib, sandbox / "missing.lib"};
    port.holders[lib] = 0x61;
    // Flag 1 marks the library as modified in the program holding it, which is what triggers the
    // question.
    port.flags[lib] = 1;
    // The holder never saves: the wait ends after its limit with a message, and the run goes on.
    EXPECT_EQ(runs->saveModifiedModelLibraries(*design), 0);
    EXPECT_TRUE(called("ask " + lib + " has been modified.  Save it?"));
    EXPECT_TRUE(called("box 2618 " + lib));
    EXPECT_GE(clock.now, settings.librarySaveWaitMs);
    // The holder is asked again once a second, so the wait may overshoot its limit by one such
    // step at most.
    EXPECT_LE(clock.now, settings.librarySaveWaitMs + 1000);
    ASSERT_FALSE(postsTo(0x61).empty());
    EXPECT_NE(postsTo(0x61)[0].text.find("SaveAsLib"), std::string::npos);

    // It saves after two seconds; No and Cancel send nothing.
    host.calls.clear();
    // Emptied so that the hook counts the sleeps of the second call only: the flag falls during
    // the second one, and exactly two are expected.
    clock.sleeps.clear();
    clock.onSleep = [&] {
        if (clock.sleeps.size() == 2) port.flags[lib] = 0;
    };
    EXPECT_EQ(runs->saveModifiedModelLibraries(*design), 0);
    EXPECT_EQ(clock.sleeps, (std::vector<int>{1000, 1000}));
    EXPECT_FALSE(called("box 2618 " + lib));
    for (int answer : {simHost::answerNo, simHost::answerCancel}) {
        // Set again each time because the flag was cleared above; an unmodified library would
        // raise no question and the check would pass for the wrong reason.
        port.flags[lib] = 1;
        port.posts.clear();
        host.answer = answer;
        // Cancel returns 0 just like No, so it declines the saving but does not stop the run.
        EXPECT_EQ(runs->saveModifiedModelLibraries(*design), 0);
        EXPECT_TRUE(port.posts.empty());
    }
}

TEST_F(SimRunTest, ExtractionInExternalModeNeverOverwritesTheSimulatorNetlist) {
    testsupport::writeFile(file(".tln"), "lines");
    testsupport::writeFile(file(".net"), "* the design's simulator netlist\n");
    design->signal.present = true;
    design->signal.opMode = 1;
    EXPECT_EQ(runs->onParasiticsExtracted(design->path(), 0), 0);
    // The circuit with lines goes to .pnt and the one without to .board.net. The second name keeps
    // it apart from amp.net, which belongs to the design's own netlist.
    EXPECT_EQ(design->boards, (std::vector<std::string>{file(".pnt") + " with", file(".board.net") + " without"}));
    EXPECT_EQ(sandbox.read("amp.net"), "* the design's simulator netlist\n");
    EXPECT_EQ(design->selected, std::vector<std::string>{file(".tln")});

    // Follow-up simulations: with lines, then without.
    design->signal.autoWith = design->signal.autoWithout = true;
    port.posts.clear();
    EXPECT_EQ(runs->onParasiticsExtracted(design->path(), 0), 0);
    const auto posted = postsTo(kSimulator);
    // The order counts: the .pcr run with lines is posted before the .cir run without them.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_NE(posted[0].text.find(file(".pcr")), std::string::npos);
    EXPECT_NE(posted[1].text.find(file(".cir")), std::string::npos);

    // No ".tln": 2651; no window and no reload: nothing.
    std::filesystem::remove(file(".tln"));
    EXPECT_EQ(runs->onParasiticsExtracted(design->path(), 0), msgTlnMissing);
    // With no current window the reload is put as a question, which the fake host declines, so
    // even the absent .tln is no longer an error.
    host.window = false;
    EXPECT_EQ(runs->onParasiticsExtracted(design->path(), 0), 0);
    EXPECT_TRUE(called("confirm 29096"));
}

// Does not use the fixture, whose SetUp replaces the mixed command and would hide the stock value.
TEST(SimRunSettings, TheStockSimulatorCommandRunsTheBatchSimulator) {
    const simRunSettings s = loadSimRunSettings();
    EXPECT_EQ(s.analogCommand, ngspiceCommand);
    EXPECT_EQ(s.mixedCommand, ngspiceCommand);
    EXPECT_EQ(s.viewerCommand, "ostle.exe");
    EXPECT_TRUE(s.linkedSimulator);
    // Ties the stock command to the recogniser: if the two drifted apart, the default simulator
    // would no longer be taken for ngspice.
    EXPECT_TRUE(isNgspiceCommand(s.mixedCommand));
}

}  // namespace
