// The bridge's link to the simulator family's programs, with fake outside programs behind the
// seam: starts, finds, records addressed to them, their events in their own names, ending links,
// lock questions and the library-status object.
#include "bridge/comlink.h"
#include "bridge/filelock.h"
#include "bridge/librarystatus.h"
#include "bridge/shell.h"
#include "bridge/tests/bridgecore.h"

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

using bridgecore::CoreTest;
using bridgecore::hexOf;

namespace {

// What the fake outside programs were asked, and how they answer.
struct fakeWorld {
    // One journal shared by the fakes, in call order. Tests compare it whole, so an extra, missing
    // or reordered call fails them.
    std::vector<std::string> calls;
    // Handed out by fakePrograms::present(). When false, a start of "kelbor" is treated as an
    // ordinary program start.
    bool present = true;
    // The three start results are returned as they stand by the fakes' start(). 0 lets the start
    // succeed; the refusal test uses 5, 1 and -1 to show that positive and negative values alike
    // count as refused.
    int uiStart = 0;
    int modelStart = 0;
    int stimulusStart = 0;
    // The optimizer fake has no start() whose result could fail, so its refusal is a null object
    // from the factory.
    bool makeOptimizer = true;
    // False makes ipcLink() return null. The simulator still starts then, and its events come
    // through simCallback instead of sink.
    bool makeLink = true;
    std::string firstText;
    std::string secondText;
    // Not owned. Set by advise() and null again after unadvise(), so a test may raise events
    // through it only while the link is advised.
    kelborIpcSink* sink = nullptr;
    // The callback and its context are kept as a pair, because a test has to hand the same context
    // back when it raises an event.
    wavebridge::simEventCallback simCallback = nullptr;
    void* simContext = nullptr;
    wavebridge::optimizerEventCallback optimizerCallback = nullptr;
    void* optimizerContext = nullptr;

    void call(const std::string& what) { calls.push_back(what); }
    // Empties the journal while returning it, so the next expectation covers only the calls made
    // since this one.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

// As in the other fakes, construction writes a "+" entry and destruction a "-" entry. This lets a
// test see from the journal whether an object was kept or was only temporary.
struct fakeUi : wKelborUserInterface {
    explicit fakeUi(fakeWorld& w) : w(w) { w.call("ui+"); }
    ~fakeUi() override { w.call("ui-"); }
    int start() override {
        w.call("ui.start");
        return w.uiStart;
    }
    void prepareForFile() override { w.call("ui.prepare"); }
    void showFile(const char* path) override { w.call(std::string("ui.show ") + path); }
    void finishFile(int flag) override { w.call("ui.finish " + std::to_string(flag)); }
    fakeWorld& w;
};

struct fakeSim : wSimObjInterface {
    explicit fakeSim(fakeWorld& w) : w(w) { w.call("sim+"); }
    ~fakeSim() override { w.call("sim-"); }
    int load(const char* path, int flag) override {
        w.call(std::string("sim.load ") + path + " " + std::to_string(flag));
        return 0;
    }
    // Only the mask goes into the journal, so removing the callback shows up as "sim.callback 0".
    // The pointer is stored even when null, which leaves nothing to call after removal.
    void setEventCallback(wavebridge::simEventCallback cb, unsigned mask, void* context) override {
        w.call("sim.callback " + std::to_string(mask));
        w.simCallback = cb;
        w.simContext = context;
    }
    fakeWorld& w;
};

struct fakeOptimizer : wOptimizerInterface {
    explicit fakeOptimizer(fakeWorld& w) : w(w) { w.call("opt+"); }
    ~fakeOptimizer() override { w.call("opt-"); }
    int open(const char* path, const char* settings) override {
        w.call(std::string("opt.open ") + path + "|" + settings);
        return 0;
    }
    // Here the journal tells setting from clearing by the pointer; the integer argument is
    // ignored.
    void setEventCallback(wavebridge::optimizerEventCallback cb, int, void* context) override {
        w.call(cb ? "opt.callback" : "opt.nocallback");
        w.optimizerCallback = cb;
        w.optimizerContext = context;
    }
    fakeWorld& w;
};

struct fakeModelEditor : wSchShaperyInterface {
    explicit fakeModelEditor(fakeWorld& w) : w(w) { w.call("model+"); }
    ~fakeModelEditor() override { w.call("model-"); }
    int start() override {
        w.call("model.start");
        return w.modelStart;
    }
    int openLibrary(const char* n) override { return log("openLib", n); }
    int saveLibraryAs(const char* n) override { return log("saveAsLib", n); }
    int getPart(const char* n, int f) override { return log("getPart", std::string(n) + "|" + std::to_string(f)); }
    int createPart(const char* n, int f) override {
        return log("createPart", std::string(n) + "|" + std::to_string(f));
    }
    // The arguments are written in the order they arrive. For the command lines R3, /w/to.lib,
    // /w/from.lib the entry is "/w/to.lib|/w/from.lib|R3|2", so the part name that comes first in
    // the text is passed third.
    int copyPart(const char* a, const char* b, const char* c, int f) override {
        return log("copyPart", std::string(a) + "|" + b + "|" + c + "|" + std::to_string(f));
    }
    // Shared by the library and part calls: writes "model.<op> <args>" and reports success with 0.
    int log(const char* op, const std::string& args) {
        w.call(std::string("model.") + op + " " + args);
        return 0;
    }
    fakeWorld& w;
};

struct fakeStimulusEditor : wSchWavorInterface {
    explicit fakeStimulusEditor(fakeWorld& w) : w(w) { w.call("stim+"); }
    ~fakeStimulusEditor() override { w.call("stim-"); }
    int start() override {
        w.call("stim.start");
        return w.stimulusStart;
    }
    int command(const char* text) override {
        w.call(std::string("stim.command ") + text);
        return 0;
    }
    fakeWorld& w;
};

struct fakeIpcLink : kelborIpcLinkObject {
    explicit fakeIpcLink(fakeWorld& w) : w(w) { w.call("link+"); }
    ~fakeIpcLink() override { w.call("link-"); }
    // Both texts are read from the world at the moment of the call, so a test can change them
    // between two events on the same link.
    std::string firstText() override { return w.firstText; }
    std::string secondText() override { return w.secondText; }
    long sendToViewer(const char* text) override {
        w.call(std::string("link.send ") + text);
        return 0;
    }
    // Keeps the sink so that the test can play the simulator. The fixed cookie 77 lets the
    // teardown journal prove that the same value comes back in unadvise().
    long advise(kelborIpcSink* sink, long events, long* cookie) override {
        w.call("link.advise " + std::to_string(events));
        w.sink = sink;
        *cookie = 77;
        return 0;
    }
    long unadvise(long cookie) override {
        w.call("link.unadvise " + std::to_string(cookie));
        w.sink = nullptr;
        return 0;
    }
    fakeWorld& w;
};

// The factory handed to CComLink. Each call makes a new object that the caller owns, while all of
// them share one fakeWorld by reference.
struct fakePrograms : outsidePrograms {
    explicit fakePrograms(fakeWorld& w) : w(w) {}
    bool present() override { return w.present; }
    std::unique_ptr<wKelborUserInterface> userInterface() override { return std::make_unique<fakeUi>(w); }
    std::unique_ptr<wSimObjInterface> simObject() override { return std::make_unique<fakeSim>(w); }
    std::unique_ptr<wOptimizerInterface> optimizer() override {
        return w.makeOptimizer ? std::make_unique<fakeOptimizer>(w) : nullptr;
    }
    std::unique_ptr<wSchShaperyInterface> modelEditor() override { return std::make_unique<fakeModelEditor>(w); }
    std::unique_ptr<wSchWavorInterface> stimulusEditor() override { return std::make_unique<fakeStimulusEditor>(w); }
    std::unique_ptr<kelborIpcLinkObject> ipcLink() override {
        return w.makeLink ? std::make_unique<fakeIpcLink>(w) : nullptr;
    }
    fakeWorld& w;
};

class ComLinkTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        auto made = std::make_unique<CComLink>(link.get(), std::make_unique<fakePrograms>(world));
        ASSERT_TRUE(made->setUp());
        // The plain pointer must be taken before the move below, which leaves `made` empty. From
        // then on the link owns the object and `com` only looks at it.
        com = made.get();
        link->setComLink(std::move(made));
    }

    // A request addressed to `target` through the bridge.
    long askTo(HWND as, WORD code, const std::string& text, DWORD target) {
        // The request is sent under the bridge link's ownId, so it is swapped for the pretended
        // sender and put back afterwards. Without the restore, later requests in this process
        // would go out in the wrong name.
        const DWORD saved = bridgeLink().ownId;
        bridgeLink().ownId = as;
        char reply[8] = {};
        // Holds the buffer's size when the request is made. The reply text is dropped, as the
        // tests need only the numeric answer.
        unsigned length = sizeof reply;
        const long r = bridgeRequest(code, text.c_str(), target, reply, &length);
        bridgeLink().ownId = saved;
        return r;
    }
    // Builds the start form: 1, the quoted folder, the quoted program, then optional arguments.
    // With "parts" and no arguments it gives 1 "<sandbox>" "parts". The quotes around the program
    // matter, since an unquoted one is not claimed as an outside program.
    std::string startText(const std::string& program, const std::string& arguments = "") {
        return "1 \"" + sandbox.path() + "\" \"" + program + "\"" + (arguments.empty() ? "" : " " + arguments);
    }
    // Asks again on every call, because a dummy can go away during a test; the answer is then 0.
    DWORD id(outsideProgram which) const { return com->dummyId(which); }
    std::string hex(outsideProgram which) const { return hexOf(id(which)); }
    // Starts the simulator for `as`; the calls it made are dropped.
    void startSimulator(HWND as) {
        // A failed ASSERT in a helper leaves only the helper, so the calling test would run on;
        // this is why tests check again what they depend on, such as world.sink.
        ASSERT_EQ(0, ask(as, IPC_START_APP, startText("kelbor")));
        world.take();
    }
    // Returns the records a client has received and empties its journal, so that each step is
    // compared on its own.
    std::vector<std::string> taken(HWND w) { return std::exchange(journal[w], {}); }

    fakeWorld world;
    CComLink* com = nullptr;
};

using calls = std::vector<std::string>;

// The journals also show how long objects live: the simulator's and optimizer's have no "-" entry
// because they are kept, while the editors' objects are dropped as soon as start() has returned.
TEST_F(ComLinkTest, StartCommandsOfEveryOutsideProgramAreClaimedAndRegistered) {
    HWND a = connect("a");
    struct {
        const char* program;
        outsideProgram which;
        const char* label;
        calls made;
    } cases[] = {
        {"C:\\Sim\\KELBOR.EXE", OUTSIDE_SIMULATOR, "Kelbor", {"ui+", "ui.start", "sim+", "link+", "link.advise 65535"}},
        {"/opt/suite/bin/optimize", OUTSIDE_OPTIMIZER, "Optimizer", {"opt+", "opt.open |"}},
        {"/opt/suite/bin/Shapery.exe", OUTSIDE_MODEL_EDITOR, "Model Editor", {"model+", "model.start", "model-"}},
        {"wavor", OUTSIDE_STIMULUS_EDITOR, "Stimulus Editor", {"stim+", "stim.start", "stim-"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.program);
        // The arguments hold two blanks and a quoted name on purpose. The command line must keep
        // both unchanged, with one blank added at each end.
        EXPECT_EQ(0, ask(a, IPC_START_APP_WAIT, startText(k.program, "-r  \"my file.cir\"")));
        EXPECT_EQ(k.made, world.take());
        EXPECT_EQ(id(k.which), link->findAppId(outsideInfo(k.which).linkName));
        EXPECT_EQ(static_cast<DWORD>(a), com->requesterOf(k.which));
        EXPECT_EQ(" -r  \"my file.cir\" ", startCmdLine(k.label));
    }
    EXPECT_EQ(id(OUTSIDE_VIEWER), link->findAppId("Ostle")) << "the viewer comes with the simulator";
    // Client a, the four started programs and the viewer make six entries.
    EXPECT_EQ(6u, table.size());

    // Started again: brought up, never registered twice.
    EXPECT_EQ(0, ask(a, IPC_START_APP, startText("/x/Gavrin.exe")));
    // A second simulator start makes a temporary user interface object, starts it and drops it.
    // The simulation object and the link from the first start stay, so neither is made again.
    EXPECT_EQ((calls{"ui+", "ui.start", "ui-"}), world.take());
    EXPECT_EQ(0, ask(a, IPC_START_APP, startText("/x/ostle")));
    EXPECT_EQ(0, ask(a, IPC_START_APP, startText("OPTIMIZE.exe")));
    EXPECT_EQ(0, ask(a, IPC_START_APP, startText("parts")));
    EXPECT_EQ(6u, table.size());

    // Not an outside program, or not in the start form: an ordinary start.
    for (const std::string& text : {startText(sandbox.path() + "/kelbor2"), "1 \"" + sandbox.path() + "\" kelbor"}) {
        // ENOENT shows that the ordinary start path was taken and looked for a file that does not
        // exist. "kelbor2" is no known program name, and the second text lacks the quotes around
        // the program.
        EXPECT_EQ(ENOENT, ask(a, IPC_START_APP, text)) << text;
    }
}

TEST_F(ComLinkTest, ARefusedStartIsAnsweredWithAnError) {
    HWND a = connect("a");
    world.uiStart = 5;
    world.modelStart = 1;
    world.stimulusStart = -1;
    world.makeOptimizer = false;
    for (const char* program : {"kelbor", "optimize", "parts", "wavor"}) {
        EXPECT_EQ(comLinkStartRefused, ask(a, IPC_START_APP_WAIT, startText(program))) << program;
    }
    // The one entry left is client a itself.
    EXPECT_EQ(1u, table.size()) << "nothing registered";
    for (int i = 0; i < OUTSIDE_COUNT; ++i) EXPECT_EQ(0u, com->requesterOf(static_cast<outsideProgram>(i)));
    EXPECT_EQ(0, ask(a, IPC_FIND_APP, "Kelbor"));

    // Without the simulator family's library the bridge starts the program as any other.
    world.present = false;
    // Drops what the refused attempts wrote, so the empty journal below proves that the absent
    // library led to no object being made.
    world.take();
    EXPECT_EQ(ENOENT, ask(a, IPC_START_APP, startText(sandbox.path() + "/kelbor")));
    EXPECT_TRUE(world.calls.empty());
}

TEST_F(ComLinkTest, FindAppAnswersForTheOutsidePrograms) {
    HWND a = connect("a");
    EXPECT_EQ(0, ask(a, IPC_FIND_APP, "kelbor")) << "not started yet";
    startSimulator(a);
    const DWORD simulator = id(OUTSIDE_SIMULATOR);
    struct {
        const char* name;
        DWORD expected;
    } cases[] = {
        {"Gavrin", simulator},  // the digital simulator's name
        {"KELBOR", simulator},
        {"kelborad", simulator},
        {"Kelbor;0", simulator},
        {"ostle", id(OUTSIDE_VIEWER)},
        {"Optimizer", 0},
        {"Parts", 0},
        {"Wavor", 0},
        {"a", static_cast<DWORD>(a)},
    };
    // The three programs not yet started answer 0 although the bridge knows their names, and the
    // last row shows that an ordinary client is still found beside them.
    for (const auto& k : cases) EXPECT_EQ(k.expected, static_cast<DWORD>(ask(a, IPC_FIND_APP, k.name))) << k.name;
}

TEST_F(ComLinkTest, SimulatorEventsAreSentInTheSimulatorsName) {
    HWND a = connect("a");
    startSimulator(a);
    // Stops the test here if no sink was advised, since the steps below call through the pointer.
    ASSERT_NE(nullptr, world.sink);
    const std::string sim = hex(OUTSIDE_SIMULATOR);
    const std::string viewer = hex(OUTSIDE_VIEWER);
    world.firstText = "/w/run one.dat";
    world.secondText = "/w/run one.cir";
    // The rows depend on their order. Kind 6 is silent after kind 3, but after kind 4 the same
    // kind 6 reports status 2. Kind 8 reports 3 only when there is a second text, and kind 7 goes
    // out in the viewer's name, not the simulator's.
    struct {
        long kind;
        const char* secondText;
        std::vector<std::string> expected;
    } steps[] = {
        {3, "/w/run one.cir", {"50 " + sim + " \"/w/run one.cir\" 0"}},
        {6, "/w/run one.cir", {}},  // loading: nothing until the next start
        {4, "/w/run one.cir", {"30 " + sim + " StartOstleFile \"/w/run one.dat\""}},
        {6, "/w/run one.cir", {"50 " + sim + " \"/w/run one.cir\" 2"}},
        {4, "", {"30 " + sim + " StartOstleFile \"/w/run one.dat\""}},
        {8, "", {}},  // no second text
        {8, "/w/b.cir", {"50 " + sim + " \"/w/b.cir\" 3"}},
        {7, "", {"30 " + viewer + " OKtoAddTraces \"/w/run one.dat\""}},
        {5, "x", {}},
        {12, "x", {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.kind);
        world.secondText = s.secondText;
        world.sink->notifyChange(s.kind);
        EXPECT_TRUE(journal[a].empty()) << "told one turn of the loop later";
        pump();
        EXPECT_EQ(s.expected, taken(a));
    }

    // Kind 9: the simulator ended; its link ends and the viewer's with it.
    HWND watcher = connect("watcher");
    // The leading "a" says that a program name follows.
    ASSERT_EQ(1, ask(watcher, IPC_WATCH_APP, "aKelbor"));
    ASSERT_EQ(1, ask(watcher, IPC_WATCH_APP, "aOstle"));
    world.take();
    world.sink->notifyChange(9);
    pump();
    EXPECT_EQ((std::vector<std::string>{"17 0 1," + sim + ",Kelbor;0", "17 0 1," + viewer + ",Ostle;0"}),
              taken(watcher));
    // The order matters: the callback is removed before the simulation object is destroyed, and
    // the sink is unadvised with its cookie before the link object goes, so neither is left
    // pointing at something that has ended.
    EXPECT_EQ((calls{"ui-", "sim.callback 0", "sim-", "link.unadvise 77", "link-"}), world.take());
    EXPECT_EQ(0, ask(a, IPC_FIND_APP, "Kelbor"));
    EXPECT_EQ(0u, com->requesterOf(OUTSIDE_SIMULATOR));
}

TEST_F(ComLinkTest, RecordsToTheOutsideProgramsBecomeCallsOneTurnLater) {
    // Must be set before the simulator starts, because the link object is asked for during the
    // start.
    world.makeLink = false;
    HWND a = connect("a");
    HWND b = connect("b");
    startSimulator(a);
    const DWORD sim = id(OUTSIDE_SIMULATOR);

    // The simulator: the first word is the file to load; the sender becomes its requester.
    EXPECT_EQ(1, askTo(b, IPC_COMMAND, "\"" + sandbox.path() + "/my design.cir\" out.txt", sim));
    EXPECT_EQ(0, askTo(b, IPC_TOOL_STATUS, "x 1", sim)) << "only commands act";
    EXPECT_TRUE(world.calls.empty());
    pump();
    const std::string cir = sandbox.path() + "/my design.cir";
    // The callback is off while the file loads and is set again, with mask 3, before the user
    // interface is told to show the file.
    EXPECT_EQ((calls{"sim.callback 0", "sim.load " + cir + " 1", "sim.callback 3", "ui.prepare", "ui.show " + cir,
                     "ui.finish 0"}),
              world.take());
    EXPECT_EQ(cir, com->simulationFile());
    EXPECT_EQ(static_cast<DWORD>(b), com->requesterOf(OUTSIDE_SIMULATOR));
    // Without a link object the simulation object's events are told.
    ASSERT_NE(nullptr, world.simCallback);
    // Three events give two records, with status 0 and 2. They go to b, not to a who started the
    // simulator, because b sent the last command.
    world.simCallback(1, world.simContext);
    world.simCallback(2, world.simContext);
    world.simCallback(4, world.simContext);
    pump();
    EXPECT_EQ((std::vector<std::string>{"50 " + hexOf(sim) + " \"" + cir + "\" 0",
                                        "50 " + hexOf(sim) + " \"" + cir + "\" 2"}),
              taken(b));
    // The viewer without a link object: accepted, nothing done.
    EXPECT_EQ(1, askTo(a, IPC_COMMAND, "Trace", id(OUTSIDE_VIEWER)));

    // The optimizer: "File Open" and a path; a single line does nothing.
    EXPECT_EQ(0, askTo(a, IPC_COMMAND, "File Open\n/w/a.opt", id(OUTSIDE_OPTIMIZER))) << "not started: forwarded";
    ASSERT_EQ(0, ask(a, IPC_START_APP, startText("optimize")));
    world.take();
    EXPECT_EQ(0, askTo(b, IPC_COMMAND, "file open", id(OUTSIDE_OPTIMIZER)));
    // The line break here is a carriage return and a line feed; the path in the expected call
    // carries neither. The same path is passed as the settings argument too.
    EXPECT_EQ(1, post(b, IPC_COMMAND, "file open\r\n/w/a.opt", id(OUTSIDE_OPTIMIZER)));
    pump();
    EXPECT_EQ((calls{"opt.nocallback", "opt.open /w/a.opt|/w/a.opt", "opt.callback"}), world.take());
    world.optimizerCallback(1, world.optimizerContext);
    pump();
    // The record goes to b, whose command opened the file, although a started the optimizer.
    EXPECT_EQ((std::vector<std::string>{"30 " + hex(OUTSIDE_OPTIMIZER) + " OPTPARAM \"/w/a.opt\""}), taken(b));
    // Event 2 is the optimizer's end: once it has been handled, the name is no longer found.
    world.optimizerCallback(2, world.optimizerContext);
    pump();
    EXPECT_EQ(0, ask(a, IPC_FIND_APP, "Optimizer")) << "the optimizer ended";

    // The editors get the whole text, one temporary object each.
    ASSERT_EQ(0, ask(a, IPC_START_APP, startText("parts")));
    ASSERT_EQ(0, ask(a, IPC_START_APP, startText("wavor")));
    world.take();
    const DWORD model = id(OUTSIDE_MODEL_EDITOR);
    // The first line selects the call in any letter case, and the lines after it are its
    // arguments, with surrounding quotes removed. If a line is missing, as in the last two rows,
    // the object is made and dropped without a call, yet the record is still answered with 1.
    struct {
        const char* text;
        calls expected;
    } commands[] = {
        {"File OpenLib\n\"/w/lib one.lib\"", {"model+", "model.openLib /w/lib one.lib", "model-"}},
        {"file saveaslib\n/w/b.lib", {"model+", "model.saveAsLib /w/b.lib", "model-"}},
        {"Part Get_Part\nR1", {"model+", "model.getPart R1|2", "model-"}},
        {"Part Create_Part\nR2", {"model+", "model.createPart R2|2", "model-"}},
        {"Part Copy_Part\nR3\n/w/to.lib\n/w/from.lib",
         {"model+", "model.copyPart /w/to.lib|/w/from.lib|R3|2", "model-"}},
        {"Part Copy_Part\nR3\n/w/to.lib", {"model+", "model-"}},
        {"File OpenLib", {"model+", "model-"}},
    };
    for (const auto& c : commands) {
        EXPECT_EQ(1, askTo(a, IPC_COMMAND, c.text, model)) << c.text;
        pump();
        EXPECT_EQ(c.expected, world.take()) << c.text;
    }
    // Posted one way through the bridge, as programs send their commands.
    EXPECT_EQ(1, post(a, IPC_COMMAND, "Load \"x.stl\"", id(OUTSIDE_STIMULUS_EDITOR)));
    pump();
    // Unlike the model editor's commands, this text is passed on unparsed, quotes included.
    EXPECT_EQ((calls{"stim+", "stim.command Load \"x.stl\"", "stim-"}), world.take());
}

TEST_F(ComLinkTest, ARequesterThatGoesEndsItsLinksAndTheirWatchersAreTold) {
    HWND a = connect("a");
    HWND c = connect("c");
    HWND watcher = connect("watcher");
    startSimulator(a);
    // The second program belongs to c, so that a's leaving can be shown to end only a's links.
    ASSERT_EQ(0, ask(c, IPC_START_APP, startText("parts")));
    ASSERT_EQ(1, ask(watcher, IPC_WATCH_APP, "aKelbor"));
    ASSERT_EQ(1, ask(watcher, IPC_WATCH_APP, "aParts"));
    const std::string sim = hex(OUTSIDE_SIMULATOR);

    EXPECT_EQ(1, ask(a, IPC_DISCONNECT, ""));
    pump();
    // Only the simulator is reported, as Parts still has its requester c. The viewer has gone too,
    // but nobody watches it here.
    EXPECT_EQ((std::vector<std::string>{"17 0 1," + sim + ",Kelbor;0"}), taken(watcher));
    EXPECT_EQ(0u, link->findAppId("Kelbor"));
    EXPECT_EQ(0u, link->findAppId("Ostle"));

    // One whose window dies without a word: found by the sweep.
    DestroyWindow(c);
    link->checkWindows();
    pump();
    // The record names the editor and not c, and its flag is 1, as for a disconnect.
    EXPECT_EQ((std::vector<std::string>{"17 0 1," + hex(OUTSIDE_MODEL_EDITOR) + ",Parts;0"}), taken(watcher));
    EXPECT_EQ(1u, table.size());
}

TEST_F(ComLinkTest, ClosingADummyEndsItsProgramsLink) {
    HWND a = connect("a");
    startSimulator(a);
    ASSERT_EQ(0, ask(a, IPC_START_APP, startText("wavor")));
    // Both handles are saved now because id() no longer returns them once the dummies are gone.
    const HWND viewer = id(OUTSIDE_VIEWER);
    const HWND stimulus = id(OUTSIDE_STIMULUS_EDITOR);
    // As the bridge's close-all asks every registered program.
    SendMessage(viewer, WM_SYSCOMMAND, SC_CLOSE, 0);
    SendMessage(stimulus, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(viewer)) << "closed when the request runs";
    pump();
    EXPECT_FALSE(IsWindow(viewer));
    EXPECT_FALSE(IsWindow(stimulus));
    // Only the viewer was closed, but the simulator shares its link and loses its dummy as well.
    EXPECT_EQ(0u, id(OUTSIDE_SIMULATOR));
    EXPECT_EQ(1u, table.size());
    // The simulator's dummy is gone: its start is an ordinary one now; the editor's is made again.
    EXPECT_EQ(ENOENT, ask(a, IPC_START_APP, startText(sandbox.path() + "/kelbor")));
    EXPECT_EQ(0, ask(a, IPC_START_APP, startText("wavor")));
    EXPECT_NE(0u, link->findAppId("Wavor"));
}

TEST_F(ComLinkTest, LockQuestionsNameTheProgramOwningTheExtension) {
    HWND a = connect("a");
    for (const char* program : {"optimize", "parts", "wavor"}) ASSERT_EQ(0, ask(a, IPC_START_APP, startText(program)));
    struct {
        const char* name;
        DWORD holder;
    } cases[] = {
        {"models.LIB", id(OUTSIDE_MODEL_EDITOR)},
        {"input.Stl", id(OUTSIDE_STIMULUS_EDITOR)},
        {"run.opt", id(OUTSIDE_OPTIMIZER)},
        {"design.sch", 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string path = sandbox / k.name;
        // The lock is taken directly on the file, so no client has a claim recorded in the bridge.
        // The holder named in the answer can then come only from the file's extension, whatever
        // its letter case.
        fileLock outside(path.c_str());
        ASSERT_EQ(FL_DONE, outside.lock(nullptr, 0, 2));
        EXPECT_EQ(k.holder, static_cast<DWORD>(ask(a, IPC_FILE_OPEN, file(path, 1))));
        ASSERT_EQ(FL_DONE, outside.setModify(1));
        // The modify mark set above must lead to the same program as the lock did. For design.sch
        // both answers are 0, since none of the outside programs owns that extension.
        EXPECT_EQ(k.holder, static_cast<DWORD>(ask(a, IPC_FILE_QUERY_FLAGS, file(path, 1) + " 0")));
        // Released in each round, before the next file is tried.
        outside.unlock();
    }
}

TEST_F(ComLinkTest, LibraryStatusCallsReachTheEditorOneTurnLater) {
    HWND editor = connect("Draftworks");
    // Counts are compared with this starting value, so the test does not depend on there being no
    // other objects.
    const int before = CLibraryStatus::liveObjects();
    {
        // Lives in its own block so that its destruction, with one call still waiting, happens
        // before the pump below.
        CLibraryStatus status(link.get(), mainWindow);
        EXPECT_EQ(before + 1, CLibraryStatus::liveObjects());
        EXPECT_EQ(0, status.LibraryChanged("/w/lib one.lib"));
        EXPECT_EQ(0, status.LibraryListChanged());
        EXPECT_EQ(0, status.CloseFile("/w/x.sch"));
        EXPECT_TRUE(journal[editor].empty());
        pump();
        // The calls arrive in the order they were made, with sender 0 and with paths in quotes.
        EXPECT_EQ((std::vector<std::string>{"30 0 LibraryChange \"/w/lib one.lib\"", "30 0 LibraryListChanged",
                                            "30 0 CloseFile \"/w/x.sch\""}),
                  taken(editor));
        // Gone before its call was passed on: nothing is sent, nothing is left.
        status.CloseFile("/w/late.sch");
    }
    pump();
    EXPECT_TRUE(journal[editor].empty());
    EXPECT_EQ(before, CLibraryStatus::liveObjects());
    bool closeAsked = false;
    // The main window's log may hold other messages, so it is searched for the close request
    // instead of being compared whole.
    for (const auto& p : mainLog) closeAsked = closeAsked || (p.msg == WM_SYSCOMMAND && p.wParam == SC_CLOSE);
    EXPECT_TRUE(closeAsked) << "the last object gone asks the bridge to close";

    // Without an editor: nothing, and still 0.
    ask(editor, IPC_DISCONNECT, "");
    CLibraryStatus alone(link.get(), mainWindow);
    EXPECT_EQ(0, alone.LibraryListChanged());
    pump();
    EXPECT_TRUE(journal[editor].empty());
}

}  // namespace
