// The tool link on the bridge double: the tool table, links, starting tools (with the clock
// injected), the receive queue, the dispatch of records and the text commands.
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "editor/tools/tests/toollinktest.h"
#include "editor/tools/toollink.h"

#include <gtest/gtest.h>

#include "testsupport/sandbox.h"

#include <cerrno>
#include <string>
#include <vector>

namespace {

using namespace toollinktest;

// Works on the fixture's fake port, host and clock. The link is built from the settings when
// make() runs, so a test that changes a setting calls make() again before relying on it.
class ToolLinkTest : public linkFixture {
protected:
    void SetUp() override { make(); }
    // Goes straight to the command interpreter, past the receive queue and the dispatch by record
    // code.
    long command(const std::string& text, DWORD sender) { return link->executeCommand(text, sender); }
    static ipcRecord record(DWORD sender, const std::string& text) {
        ipcRecord r{};
        r.sender = sender;
        r.reply = -1;
        // snprintf cuts a text that is too long for the record and still ends it with a null.
        std::snprintf(r.text, sizeof r.text, "%s", text.c_str());
        return r;
    }
};

// Only bit 1 looks at the setting: it picks one of three simulators, ignoring case, and an unknown
// setting such as "other" falls back to KelborAD. Bits without a tool, and a combination such as
// 3, give false.
TEST(ToolTable, BitsNamesAndSlots) {
    struct row {
        int bit;
        const char* setting;
        const char* name;  // null: no tool
        int slot;
    };
    const row rows[] = {
        {1, "GAVRIN", "Gavrin", 1},  {1, "kelbor", "Kelbor", 1}, {1, "KelborAD", "KelborAD", 1},
        {1, "other", "KelborAD", 1}, {2, "", "Ostle", 0},        {8, "", "Optimizer", 5},
        {16, "", "Wavor", 2},        {32, "", "Fettle", 6},      {256, "", "Tessary", 3},
        {512, "", "Larkspan", 7},    {2048, "", "Morik", 4},     {4096, "", "TextEdit", 8},
        {8192, "", "XNF2KL", 9},     {4, "", nullptr, 0},        {64, "", nullptr, 0},
        {3, "", nullptr, 0},
    };
    for (const row& r : rows) {
        std::string name;
        // Starting from -1 makes a slot that was never filled in fail the comparison, since 0 is a
        // real slot.
        int slot = -1;
        EXPECT_EQ(r.name != nullptr, toolOfBit(r.bit, r.setting, &name, &slot)) << r.bit;
        if (!r.name) continue;
        EXPECT_EQ(r.name, name) << r.bit;
        EXPECT_EQ(r.slot, slot) << r.bit;
    }
}

// The instance number after the semicolon is cut off and case is ignored, but the rest must match
// as a whole: "ostle;2" is slot 0 while "OstleViewer" has none. Several simulator names share slot
// 1, and the editor's own name has no slot.
TEST(ToolTable, SlotOfRegisteredName) {
    const std::pair<const char*, int> rows[] = {
        {"Ostle", 0},     {"ostle;2", 0},     {"OWKelbor;1", 1},
        {"KelborAD", 1},  {"Kelbor;3", 1},    {"GAVRIN", 1},
        {"Wavor;1", 2},   {"Tessary", 3},     {"Morik;2", 4},
        {"Optimizer", 5}, {"Fettle", 6},      {"Larkspan;1", 7},
        {"textedit", 8},  {"XNF2KL;1", 9},    {"Draftworks;1", noToolSlot},
        {"", noToolSlot}, {";1", noToolSlot}, {"OstleViewer", noToolSlot},
    };
    for (const auto& [name, slot] : rows) EXPECT_EQ(slot, linkSlotOfName(name)) << name;
    EXPECT_EQ(noToolSlot, linkSlotOfName(nullptr));
}

// The configuration store is global, so it is emptied on both sides of each test to keep one
// test's values out of the next.
class ToolLinkSettingsTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        cfgStore::reset();
    }
    void TearDown() override { cfgStore::reset(); }
};

TEST_F(ToolLinkSettingsTest, FromTheConfigurationAndTheViewerSection) {
    const std::string path = sandbox.file("Kelbor.ini", "[OSTLE CHECKPOINT]\nAutoLoad=1\nPlotOption=2\n");
    theCfgStore.load(path.c_str(), cfgStoreName);
    // These values are assigned after the load, directly to the catalogue entries. The stimulus
    // editor's command is left alone, so the check below sees its default.
    cfg_simulator.assign("GAVRIN");
    cfg_inifile.assign("/home/u/k.ini");
    cfg_WaitForApp.setValue(12);
    cfg_TEXTEDITCMD.assign("ted");
    toolLinkSettings s = loadToolLinkSettings();
    EXPECT_EQ("GAVRIN", s.simulator);
    EXPECT_EQ("/home/u/k.ini", s.settingsFile);
    EXPECT_EQ(12, s.waitForAppSeconds);
    EXPECT_EQ("wavor.exe", s.stimulusEditorCommand);
    EXPECT_EQ("ted", s.textEditorCommand);
    EXPECT_EQ(1, s.viewerAutoLoad);
    EXPECT_EQ(2, s.viewerPlotOption);

    // Emptying the store first makes the earlier AutoLoad=1 disappear; the second file does not
    // name it, and the setting comes back as 0.
    cfgStore::reset();
    theCfgStore.load(sandbox.file("Other.ini", "[OSTLE CHECKPOINT]\nPlotOption=9\n").c_str(), cfgStoreName);
    s = loadToolLinkSettings();
    EXPECT_EQ(0, s.viewerAutoLoad);
    EXPECT_EQ(3, s.viewerPlotOption) << "any other value counts as 3";
}

// Asking for a link looks the tool up by name, and a tool that is not registered gives 0. Once
// found it is kept in its slot, and the second question does not watch it again: the watch list
// holds a single entry. The editor's bit gives the link's own id.
TEST_F(ToolLinkTest, LinkForFindsWatchesAndKeeps) {
    EXPECT_EQ(0u, link->linkFor(bitViewer));
    port.add("Ostle;1", 0x10);
    EXPECT_EQ(0x10u, link->linkFor(bitViewer));
    EXPECT_EQ(0x10u, link->linkFor(bitViewer));
    EXPECT_EQ(std::vector<DWORD>{0x10}, port.watched);
    EXPECT_EQ(0x10u, link->slotId(0));
    EXPECT_EQ(kOwn, link->linkFor(bitEditor));
    EXPECT_EQ(0u, link->linkFor(64));
}

// A registered tool is taken over as it is, and the caller gets its id. A bit without a tool
// succeeds without doing anything.
TEST_F(ToolLinkTest, StartToolLinksARunningToolWithoutStartingIt) {
    port.add("Ostle;1", 0x10);
    DWORD id = 0;
    EXPECT_EQ(0, link->startTool("ostle", bitViewer, 0, &id));
    EXPECT_EQ(0x10u, id);
    EXPECT_TRUE(port.starts.empty());
    EXPECT_EQ(0, link->startTool("ostle", 64, 0, &id)) << "no tool: nothing to do";
}

// The editor is registered already, yet both calls start a program, unlike the viewer in the test
// before. The id pointer may be null.
TEST_F(ToolLinkTest, StartToolAlwaysStartsAnotherTextEditor) {
    port.add("TEXTEDIT;1", 0x30);
    EXPECT_EQ(0, link->startTool("ted", bitTextEditor, 0, nullptr));
    EXPECT_EQ(0, link->startTool("ted", bitTextEditor, 0, nullptr));
    EXPECT_EQ(2u, port.starts.size());
}

// The bridge reads its start request as one line with double quotes grouping: an argument that
// quotes cannot carry whole is refused rather than sent as something else.
TEST(ToolLinkPort, RefusesArgumentsQuotesCannotCarry) {
    // This is the real port, not the double; each request is turned down for its arguments alone.
    // An empty list, an empty argument and a quote anywhere, the program name included, give
    // EINVAL.
    toolLinkPort& port = bridgeToolPort();
    EXPECT_EQ(EINVAL, port.startProgram({}));
    // Put between quotes, this argument would read as "a" -x "b", which is three arguments instead
    // of one.
    EXPECT_EQ(EINVAL, port.startProgram({"tool", "a\" -x \"b"}));
    EXPECT_EQ(EINVAL, port.startProgram({"tool", ""}));
    EXPECT_EQ(EINVAL, port.startProgram({"to\"ol"}));
}

// A blank command and a null one are treated alike. The message names the tool, since there is no
// command to show, and nothing is started.
TEST_F(ToolLinkTest, StartToolWithoutCommandLine) {
    EXPECT_EQ(msgUnableToStart, link->startTool("  ", bitStimulusEditor, 0, nullptr));
    EXPECT_EQ(msgUnableToStart, link->startTool(nullptr, bitStimulusEditor, 0, nullptr));
    EXPECT_EQ((std::vector<std::string>{"box(2695,Wavor)", "box(2695,Wavor)"}), host.calls);
    EXPECT_TRUE(port.starts.empty());
}

// Every argument reaches the tool as one argument of its own: the settings file's name, the
// configured command's quoted arguments and the caller's, whatever blanks, quotes or shell words
// they hold.
TEST_F(ToolLinkTest, StartToolPassesArgumentsSeparately) {
    settings.settingsFile = "/home/u/my settings; rm x.ini";
    make();
    // The hook runs at each lookup and registers the tool only after a start was recorded. The
    // first question therefore finds nothing, and the link has to start the program.
    port.onFind = [this](const std::string&) {
        if (!port.starts.empty()) port.add("Wavor;1", 0x22);
    };
    DWORD id = 0;
    EXPECT_EQ(0, link->startTool("\"/opt/my tools/wavor\" -q", bitStimulusEditor, msgStartingStimulusEditor, &id,
                                 {"a file $(x).stl", "/G3"}));
    EXPECT_EQ(0x22u, id);
    ASSERT_EQ(1u, port.starts.size());
    // The configured command is split with its quotes removed, the caller's arguments follow, and
    // the settings file comes last.
    EXPECT_EQ((std::vector<std::string>{"/opt/my tools/wavor", "-q", "a file $(x).stl", "/G3", "-i",
                                        "/home/u/my settings; rm x.ini"}),
              port.starts[0]);
    EXPECT_EQ((std::vector<std::string>{"status(Starting Stimulus Editor...)"}), host.calls);
}

TEST_F(ToolLinkTest, StartToolAddsTheSettingsFileOnce) {
    settings.settingsFile = "/home/u/k.ini";
    make();
    // "-i" is added only if the command has no such option already, in either case, joined to its
    // value or quoted. The converter's bit is used because its start is not waited for, so no row
    // needs a tool to register.
    const std::pair<const char*, std::vector<std::string>> rows[] = {
        {"wavor", {"wavor", "-i", "/home/u/k.ini"}},
        {"wavor -I other.ini", {"wavor", "-I", "other.ini"}},
        {"wavor -ifile.ini", {"wavor", "-ifile.ini"}},
        {"wavor \"-i\" x", {"wavor", "-i", "x"}},
    };
    for (const auto& [command, argv] : rows) {
        port.starts.clear();
        link->startTool(command, bitXnfConverter, 0, nullptr);
        ASSERT_EQ(1u, port.starts.size()) << command;
        EXPECT_EQ(argv, port.starts[0]) << command;
    }
    // Without a settings file there is nothing to pass, and the option itself is left out too.
    settings.settingsFile.clear();
    make();
    port.starts.clear();
    link->startTool("wavor", bitXnfConverter, 0, nullptr);
    EXPECT_EQ((std::vector<std::string>{"wavor"}), port.starts[0]);
}

// An error from the port ends the attempt at once, without any waiting. The message shows the
// program's path with its quotes removed.
TEST_F(ToolLinkTest, StartToolFailureIsSaid) {
    port.startResult = 2;
    EXPECT_EQ(msgUnableToStart, link->startTool("\"/no such/wavor\"", bitStimulusEditor, 0, nullptr));
    EXPECT_EQ((std::vector<std::string>{"box(2641,/no such/wavor)"}), host.calls);
    EXPECT_TRUE(clock.sleeps.empty());
}

// The converter runs as a batch step: it is not looked for after its start.
TEST_F(ToolLinkTest, StartToolDoesNotWaitForTheConverter) {
    // A nonzero start value shows that the id is set to 0 and not merely left alone.
    DWORD id = 7;
    EXPECT_EQ(0, link->startTool("xnf2kl", bitXnfConverter, 0, &id));
    EXPECT_EQ(0u, id);
    EXPECT_EQ(1, port.findCalls) << "only the question before the start";
    EXPECT_TRUE(clock.sleeps.empty());
}

// The wait for a started tool: asked every half second until it registers, within "WaitForApp"
// seconds counted by the clock from the start on.
TEST_F(ToolLinkTest, StartToolWaitsOnTheClock) {
    settings.waitForAppSeconds = 3;
    make();
    // Counts only the questions asked after the start. The fourth one finds the tool, so three
    // waits of 500 ms lie between them, 1500 of the 3000 ms allowed.
    int after = 0;
    port.onFind = [&](const std::string&) {
        if (!port.starts.empty() && ++after == 4) port.add("Morik;1", 0x44);
    };
    DWORD id = 0;
    EXPECT_EQ(0, link->startTool("morik", bitSynthesis, 0, &id));
    EXPECT_EQ(0x44u, id);
    EXPECT_EQ((std::vector<int>{500, 500, 500}), clock.sleeps);
    EXPECT_EQ(std::vector<DWORD>{0x44}, port.watched);
    EXPECT_EQ(0x44u, link->slotId(4));
}

TEST_F(ToolLinkTest, StartToolGivesUpAtItsLimit) {
    settings.waitForAppSeconds = 2;
    make();
    EXPECT_EQ(msgUnableToStart, link->startTool("morik", bitSynthesis, 0, nullptr));
    // The questions fall at 0, 500, 1000, 1500 and 2000 ms, with four waits between them; the one
    // at the limit is still asked.
    EXPECT_EQ(2000, clock.now);
    EXPECT_EQ(4u, clock.sleeps.size());
    EXPECT_EQ((std::vector<std::string>{"box(2641,morik)"}), host.calls);

    // Questions that take long count against the limit too: it is not the sum of the sleeps.
    clock = fakeClock();
    clock.now = 1000;
    // Every lookup now moves the clock by 700 ms, the one before the start included.
    port.findCostMs = 700;
    host.calls.clear();
    EXPECT_EQ(msgUnableToStart, link->startTool("morik", bitSynthesis, 0, nullptr));
    // Start at 1700 (after the first question): asked at 2400, 3600 and 4400, slept 500 and 100.
    EXPECT_EQ(4400, clock.now);
    // The limit is 1700 + 2000 = 3700. After the answer at 2400 a full 500 is slept; after the one
    // at 3600 only 100 is left, so the wait is shortened to that.
    EXPECT_EQ((std::vector<int>{500, 100}), clock.sleeps);

    // No time at all: asked once after the start.
    settings.waitForAppSeconds = -5;
    make();
    clock = fakeClock();
    port.findCostMs = 0;
    port.findCalls = 0;
    EXPECT_EQ(msgUnableToStart, link->startTool("morik", bitSynthesis, 0, nullptr));
    // One question comes before the start and one after it.
    EXPECT_EQ(2, port.findCalls);
    EXPECT_TRUE(clock.sleeps.empty());
}

// Records arriving while a command runs (it pumps messages under a progress dialog) wait for it;
// only "abort" overtakes.
TEST_F(ToolLinkTest, ReceiveQueueKeepsArrivalOrder) {
    port.add("Morik;1", 0x44);
    const ipcRecord check = record(0x44, "CheckNetlist \"top.sch\"");
    const ipcRecord later = record(0x44, "MakeDatabase \"top.sch\" 0");
    const ipcRecord abort = record(0x44, "ABORT");
    std::vector<long> nested;
    // The hook runs inside checkNetlist and plays the records that come in while the command is
    // still busy. Both nested calls return 0 straight away, whatever their records lead to later.
    host.during = [&](const std::string& op) {
        if (op != "checkNetlist") return;
        nested.push_back(link->receive(IPC_COMMAND, &later));
        nested.push_back(link->receive(IPC_COMMAND, &abort));
        EXPECT_EQ(2u, link->queued());
    };
    host.results["checkNetlist"] = 5;
    EXPECT_EQ(0, link->receive(IPC_COMMAND, &check)) << "the last record's result";
    EXPECT_EQ((std::vector<long>{0, 0}), nested);
    // The abort is carried out before MakeDatabase although it arrived after it; the latter's two
    // calls come last.
    EXPECT_EQ((std::vector<std::string>{"checkNetlist(top.sch,Kelbor)", "abort()", "closeProgress()",
                                        "dbChecked(top.sch,0)"}),
              host.calls);
    EXPECT_EQ(0u, link->queued());
    // The check's result 5 does not come back through receive, which returns the last record's 0,
    // but goes to the sender in this answer.
    ASSERT_EQ(1u, port.posts.size());
    EXPECT_EQ("CheckNetlist \"top.sch\" 5", port.posts[0].text);
}

// "Close" is not a known word after File, so the error comes back as the result. A null record is
// ignored with 0.
TEST_F(ToolLinkTest, ReceiveReturnsTheResultAndIgnoresNoRecord) {
    const ipcRecord bad = record(0, "File Close x");
    EXPECT_EQ(msgInvalidIpcText, link->receive(IPC_COMMAND, &bad));
    EXPECT_EQ(0, link->receive(IPC_COMMAND, nullptr));
}

TEST_F(ToolLinkTest, AnnouncementsAndEnds) {
    port.add("Ostle;2", 0x10);
    port.add("Draftworks;1", 0x11);
    EXPECT_EQ(0, link->dispatch(IPC_CHILD_STARTED, 0x10, ""));
    EXPECT_EQ(0x10u, link->slotId(0));
    // The editor's own name has no slot and 0x99 is not registered, so neither announcement links
    // anything.
    link->dispatch(IPC_CHILD_STARTED, 0x11, "");
    link->dispatch(IPC_CHILD_STARTED, 0x99, "");
    for (int s = 1; s < toolSlotCount; ++s) EXPECT_EQ(0u, link->slotId(s));

    // The linked instance's end clears the link and nothing else.
    link->dispatch(IPC_APP_ENDED, 0, "1,10,Ostle;2");
    EXPECT_EQ(0u, link->slotId(0));
    EXPECT_TRUE(host.calls.empty());

    // Another instance of the synthesis tool ends a check; the linked one only unlinks.
    port.add("Morik;1", 0x44);
    link->linkFor(bitSynthesis);
    // Id 45 is not the linked 0x44, so this is another instance. The linked one ends in the next
    // line with 0 as its first number, which makes the expected pldEnded(1) tell the two apart.
    link->dispatch(IPC_APP_ENDED, 0, "1,45,Morik;2");
    link->dispatch(IPC_APP_ENDED, 0, "0,44,Morik;1");
    link->dispatch(IPC_APP_ENDED, 0, "1,77,XNF2KL;1");
    link->dispatch(IPC_APP_ENDED, 0, "1,0,Morik;3");
    link->dispatch(IPC_APP_ENDED, 0, "1,78,Nobody");
    // Text that does not have the three parts is ignored without an error.
    link->dispatch(IPC_APP_ENDED, 0, "garbage");
    EXPECT_EQ((std::vector<std::string>{"pldEnded(1)", "closeProgress()"}), host.calls);
    EXPECT_EQ(0u, link->slotId(4));
}

TEST_F(ToolLinkTest, StatusTextsAndToolStatuses) {
    port.add("KelborAD;1", 0x50);
    port.add("Tessary;1", 0x51);
    link->linkFor(bitSimulator);
    link->linkFor(bitSignalIntegrity);
    // Each simulated circuit is remembered as running. Quotes around the name are dropped and case
    // is ignored in comparisons, so /D/A.cir is found although /d/a.cir was sent.
    link->sendSimulate("run a", "\"/d/a.cir\"");
    link->sendSimulate("run b", "/d/b.cir");
    link->sendSimulate("run c", "/d/c.cir");
    EXPECT_TRUE(link->isRunning("/D/A.cir"));

    EXPECT_EQ(0, link->dispatch(34, 0x50, "Simulating..."));
    // Status 0 ends only the circuit it names; the host gets the name as the tool spelled it,
    // without quotes.
    EXPECT_EQ(0, link->dispatch(IPC_TOOL_STATUS, 0x50, "\"/d/A.cir\" 0"));
    EXPECT_FALSE(link->isRunning("/d/a.cir"));
    EXPECT_TRUE(link->isRunning("/d/b.cir"));
    EXPECT_EQ(0, link->dispatch(IPC_TOOL_STATUS, 0x50, "/d/b.cir 3"));
    EXPECT_TRUE(link->runningCircuits().empty()) << "status 3 ends every run";
    EXPECT_EQ(3, link->lastStatus());
    link->dispatch(IPC_TOOL_STATUS, 0x51, "/d/top.sch 2");
    link->dispatch(IPC_TOOL_STATUS, 0x60, "/d/top.xnf 7");
    EXPECT_EQ(7, link->lastStatus());
    // A status text without a number counts as status 0 and replaces the earlier 7, while a text
    // of blanks alone is refused.
    link->dispatch(IPC_TOOL_STATUS, 0x60, "/d/top.xnf");
    EXPECT_EQ(0, link->lastStatus());
    EXPECT_EQ(msgInvalidIpcText, link->dispatch(IPC_TOOL_STATUS, 0x60, " \t"));
    // Record codes with no meaning here are accepted with 0 and reach neither the host nor the
    // status.
    EXPECT_EQ(0, link->dispatch(60, 0x60, "x"));
    EXPECT_EQ(0, link->dispatch(14, 0x60, "x"));
    EXPECT_EQ(
        (std::vector<std::string>{"status(Simulating...)", "simDone(/d/A.cir,0)", "simDone(/d/b.cir,3)",
                                  "resultsLoaded()", "parasitics(/d/top.sch,2)", "closeProgress()", "closeProgress()"}),
        host.calls);
}

// The text commands: token counts, what the editor is asked, and the answers sent back.
TEST_F(ToolLinkTest, TextCommands) {
    constexpr DWORD kTool = 0x44;
    // The sender is registered under a suite name; otherwise the guarded commands in the table
    // would be refused.
    port.add("Morik;1", kTool);
    struct row {
        const char* text;
        int result;  // the host's calls answer 0 unless `hostResult` is set
        std::vector<std::string> calls;
        const char* answer;  // the record answered to the sender, null: none
        // Given to the six host calls listed in the loop below; the others keep answering 0.
        int hostResult = 0;
    };
    // Command words ignore case, an unknown one is ignored with 0, and a wrong number of words
    // gives 2634. MakeDatabase closes the progress dialog even then, since the tool has finished.
    // LibraryDelete goes on after a failing file and updates the designs once. Find accepts root
    // and instance in either order but passes the root first, and keeps the quotes in "I 1". GoTo
    // leaves out the trailing path. A failing Find or Locate also shows a message.
    const std::vector<row> rows = {
        {"", 2634, {}, nullptr},
        {"NoSuchWord a b", 0, {}, nullptr},
        {"STARTOSTLEFILE /d/a.dat", 0, {"startViewer(/d/a.dat)"}, nullptr},
        {"startostlefile", 2634, {}, nullptr},
        {"OKtoAddTraces \"/d/a b.dat\"", 0, {"viewerReady(/d/a b.dat)"}, nullptr},
        {"CheckNetlist top.sch", 0, {"checkNetlist(top.sch,Kelbor)"}, nullptr},
        {"CheckNetlist top.sch Morik", 9, {"checkNetlist(top.sch,Morik)"}, "CheckNetlist \"top.sch\" 9", 9},
        {"checknetlist top.sch a b", 2634, {}, "checknetlist \"top.sch\" 2634"},
        {"BackAnnotate top.sch lay top.was", 0, {"backAnnotate(top.sch,lay,top.was)"}, "BackAnnotate \"top.sch\" 0"},
        {"BackAnnotate top.sch lay", 2634, {}, "BackAnnotate \"top.sch\" 2634"},
        {"MakeDatabase top.sch 2", 0, {"closeProgress()", "dbChecked(top.sch,2)"}, nullptr},
        {"MakeDatabase top.sch", 2634, {"closeProgress()"}, nullptr},
        {"CheckSyntax a.pld 1", 0, {"closeProgress()", "syntaxChecked(a.pld,1)"}, nullptr},
        {"Abort anything at all", 0, {"abort()"}, nullptr},
        {"File Open \"/d/my top.sch\"", 0, {"front()", "open(/d/my top.sch)"}, nullptr},
        {"File Close /d/top.sch", 2634, {}, nullptr},
        {"File Open", 2634, {}, nullptr},
        {"optparam top.sch", 0, {"optparam(top.sch)"}, nullptr},
        {"LibraryDelete a.slb b.slb", 4, {"libDeleted(a.slb)", "libDeleted(b.slb)", "updateDesigns()"}, nullptr, 4},
        {"LibraryDelete", 2634, {}, nullptr},
        {"LibraryChange", 0, {}, nullptr},
        {"LibraryChange \"/l/a b.slb\"", 0, {"libChanged(/l/a b.slb)"}, nullptr},
        {"CloseFile /l/a.slb", 0, {"release(/l/a.slb)"}, nullptr},
        {"CloseFile", 2634, {}, nullptr},
        {"LibraryListChanged", 0, {"libListChanged()"}, nullptr},
        {"GoTo top.sch X=1 Y=2", 2634, {}, nullptr},
        {"GOTO \"top.sch\" X=10 Y=20 PAGE=2 ", 0, {"front()", "goTo(top.sch,X=10,Y=20,PAGE=2,,,)"}, nullptr},
        {"GoTo sub.sch X=1 Y=2 PAGE=1 IN top.sch U1 \"U2 x\" /U1/U2",
         0,
         {"front()", "goTo(sub.sch,X=1,Y=2,PAGE=1,top.sch,U1,U2 x)"},
         nullptr},
        {"Find top.sch LABEL x label", 0, {"front()", "find(top.sch,LABEL,HASSIGNAL,,,)"}, nullptr},
        {"Find top.sch PART x R1 y I1 root.sch /a/b",
         0,
         {"front()", "find(top.sch,PART,R1,root.sch,I1,/a/b)"},
         nullptr},
        {"Find top.sch PART x R1 root.sch \"I 1\" /a/b",
         0,
         {"front()", "find(top.sch,PART,R1,root.sch,\"I 1\",/a/b)"},
         nullptr},
        {"Find top.sch PART x R1", 3, {"front()", "find(top.sch,PART,R1,,,)", "box(3,)"}, nullptr, 3},
        {"Clear_Selection top.sch", 0, {"clearSelection(top.sch)"}, nullptr},
        {"Locate DEVICE x top.sch U1", 0, {"front()", "locate(DEVICE,top.sch,U1)"}, nullptr},
        {"Locate PINNODE x top.sch U1 pin3", 6, {"front()", "locate(PINNODE,top.sch,U1)", "box(6,pin3)"}, nullptr, 6},
        {"Locate NET x top.sch N1", 0, {}, nullptr},
        {"Locate DEVICE x top.sch", 2634, {}, nullptr},
    };
    for (const row& r : rows) {
        // Calls, posts and results are cleared for each row because all rows share one link and
        // one host.
        host.calls.clear();
        port.posts.clear();
        host.results.clear();
        for (const char* op : {"checkNetlist", "backAnnotate", "find", "locate", "updateDesigns", "libDeleted"})
            host.results[op] = r.hostResult;
        EXPECT_EQ(r.result, command(r.text, kTool)) << r.text;
        EXPECT_EQ(r.calls, host.calls) << r.text;
        // CheckNetlist is answered only when its result is not 0, BackAnnotate in either case. The
        // answer repeats the command word as it was typed, puts the file name in quotes and adds
        // the result.
        if (r.answer) {
            ASSERT_EQ(1u, port.posts.size()) << r.text;
            EXPECT_EQ((postedRecord{kTool, IPC_COMMAND, r.answer}), port.posts[0]) << r.text;
        } else {
            EXPECT_TRUE(port.posts.empty()) << r.text;
        }
    }
}

// Commands that change or save a design come only from programs of the suite registered at the
// bridge (the bridge itself and the editor included); any other sender is refused and reported.
TEST_F(ToolLinkTest, DesignChangingCommandsOnlyFromTheSuite) {
    port.add("Larkspan;1", 0x70);
    port.add("foliant;1", 0x71);
    port.add("Stranger;1", 0x72);
    port.add("Heraldo;1", 0x73);
    const char* guarded[] = {"BackAnnotate a.sch lay a.was", "LibraryDelete a.slb", "LibraryChange a.slb",
                             "LibraryListChanged",           "CloseFile a.slb",     "optparam a.sch"};
    for (const char* text : guarded) {
        // One sender is registered under a name the suite does not have, the other is not
        // registered at all.
        for (DWORD stranger : {DWORD(0x72), DWORD(0x999)}) {
            host.calls.clear();
            port.posts.clear();
            EXPECT_EQ(msgRefusedCommand, command(text, stranger)) << text;
            ASSERT_EQ(1u, host.calls.size()) << text;
            // rfind with position 0 tests the beginning of the string, so only the message number
            // is fixed here and not the wording after it.
            EXPECT_EQ(0u, host.calls[0].rfind("box(29196,", 0)) << host.calls[0];
            EXPECT_TRUE(port.posts.empty()) << "no answer to a stranger: " << text;
        }
        // A suite name is recognised in any case, as "foliant;1" shows. Id 0 stands for the bridge
        // and kOwn for the editor.
        for (DWORD suite : {DWORD(0x70), DWORD(0x71), DWORD(0), kOwn}) {
            host.calls.clear();
            // The result is compared only with the refusal; what each command does with its
            // arguments is covered by the table test.
            EXPECT_NE(msgRefusedCommand, command(text, suite)) << text;
            EXPECT_TRUE(host.calls.empty() || host.calls[0].rfind("box(", 0) != 0) << text;
        }
    }
    // Navigation and opening change nothing: any sender.
    host.calls.clear();
    EXPECT_EQ(0, command("GoTo a.sch X=1 Y=2 PAGE=1", 0x72));
    EXPECT_EQ(0, command("File Open a.sch", 0x999));
    // Each of the two commands brings the editor to the front and then makes its own call.
    EXPECT_EQ(4u, host.calls.size());
    // The editor's own back-annotation gets no answer.
    port.posts.clear();
    command("BackAnnotate a.sch lay a.was", kOwn);
    EXPECT_TRUE(port.posts.empty());
}

// The handler sees each record before the link does. A nonzero return means it is dealt with and
// goes no further; 0 lets the normal dispatch continue.
TEST_F(ToolLinkTest, ViewerRecordsGoToTheirHandlerFirst) {
    std::vector<std::string> seen;
    link->setViewerRecordHandler([&](WORD code, const char* text) {
        seen.push_back(std::to_string(code) + ":" + text);
        return std::string(text).rfind("GOTO", 0) == 0 ? 1 : 0;
    });
    EXPECT_EQ(0, link->dispatch(IPC_COMMAND, 0x73, "GOTO \"a.sch\" X=1 Y=2 PAGE=1"));
    EXPECT_TRUE(host.calls.empty()) << "handled by the viewer's handler";
    // The handler returns 0 for this text and the next, so both still reach the host.
    link->dispatch(34, 0x73, "ERROR: x");
    link->dispatch(IPC_COMMAND, 0x73, "File Open a.sch");
    EXPECT_EQ((std::vector<std::string>{"status(ERROR: x)", "front()", "open(a.sch)"}), host.calls);
    EXPECT_EQ(3u, seen.size());
    // Setting a null handler removes it, and the same GOTO that was held back at the top now
    // arrives at the host.
    link->setViewerRecordHandler(nullptr);
    link->dispatch(IPC_COMMAND, 0x73, "GOTO \"a.sch\" X=1 Y=2 PAGE=1");
    EXPECT_EQ("goTo(a.sch,X=1,Y=2,PAGE=1,,,)", host.calls.back());
}

}  // namespace
