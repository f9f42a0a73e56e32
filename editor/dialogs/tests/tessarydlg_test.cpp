// The signal-integrity panel and its dialogs driven headless, with the tool link on the bridge's
// double (a fake clock, a recording port): which commands the panel offers, the control and
// options files it writes, the argument vector the tool is started with, the refusals before an
// extraction, the setup's questions, the selection dialogs and the coupled choice of signals.
#include "editor/dialogs/tessarydlg.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "editor/foundation/cfgstore.h"
#include "editor/tools/tests/toollinktest.h"
#include "editor/tools/tooldesc.h"
#include "platform/ui/dialog.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using toollinktest::fakeClock;
using toollinktest::fakePort;
using toollinktest::recordingHost;

std::string golden(const std::string& name) {
    return testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/tessary/" + name);
}

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// text is not replaced again. The searched text must not be empty: an empty one matches at each
// position and the loop would not end.
std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Stands in for the panel's owner and logs the calls that do something, in order, with their
// arguments in the entry. Tests compare the whole log, so an additional or reordered call fails
// them. Asking for the design path or the settings leaves no entry.
class panelHost : public tessaryPanelHost {
public:
    std::string design;
    tessarySettings s;
    std::vector<tessaryMarked> markers;
    bool analysisEnabled = false;
    std::vector<std::string> calls;

    std::string designPath() override { return design; }
    // Hands out the member itself, so what the panel writes to the settings can be read from the
    // host after the dialog has closed.
    tessarySettings& settings() override { return s; }
    std::vector<tessaryMarked> collectMarkers() override {
        calls.push_back("markers");
        return markers;
    }
    bool runAnalysisSetup() override {
        calls.push_back("analysis");
        return analysisEnabled;
    }
    void simulate(const std::string& tool) override { calls.push_back("simulate " + tool); }
    void markChanged() override { calls.push_back("changed"); }
    void clearMessages() override { calls.push_back("clear"); }
    void reportMessage(unsigned id, const std::string& text) override {
        calls.push_back("message " + std::to_string(id) + " " + text);
    }
    void showMessageList() override { calls.push_back("list"); }
    void statusText(const std::string& text) override { calls.push_back("status " + text); }
    void launchTextEditor(const std::string& command, const std::string& file) override {
        calls.push_back("edit " + command + "|" + file);
    }
};

// Each test queues the dialog scripts and message box answers first and then runs the dialog
// modally, because the modal call returns only when a script has closed it.
class TessaryPanel : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        // The link works on the fixture's own port, host and clock, so time passes and tools
        // register only as the fakes say.
        link = std::make_unique<toolLink>(port, linkHost, clock, toolLinkSettings{}, 0x400);
        // The description is a named string because the parser is given its writable buffer
        // through data().
        std::string items = "EXT:.pnl PAREX:PADS REFPINSEP:0 RDBEXT:.asc";
        pads.parse(items.data());
        // A started tool registers with the bridge.
        port.onFind = [this](const std::string&) {
            // The tool appears only after a start has been recorded, so a lookup before the start
            // finds nothing running. The second condition keeps repeated lookups from registering
            // it again.
            if (!port.starts.empty() && !port.registered.count("Tessary;1")) port.add("Tessary;1", 0x900);
        };
        folder = sandbox / "Routed Boards Of The Project";
        std::filesystem::create_directories(folder);
        // The blank, the semicolon and the $(...) would split or change this path if a command
        // line went through a shell. The control, error and transmission-line paths derived from
        // it carry the same characters.
        board = folder + "/main board; $(rm x).asc";
        stack = sandbox.file("layers.bst", "stack\n");
        host.design = sandbox.file("design.sch", "");
        testsupport::writeFile(board, "*SIGNAL* CLK\n1 2 R\n*SIGNAL* DATA\n1 2 R\n");
    }

    // The services point at the fixture's members but take the configuration by assignment, so a
    // test has to change config before it calls this.
    tessaryServices services() {
        tessaryServices s;
        s.host = &host;
        s.link = link.get();
        s.port = &port;
        s.clock = &clock;
        s.layoutTool = &pads;
        s.config = config;
        return s;
    }

    // An external-mode record whose setup is complete.
    tessaryPanelRecord externalRecord() {
        // Only the board and the stack exist as files here. The .tln and .err paths are merely
        // derived from the board's name, so a test that needs their contents writes them itself.
        tessaryPanelRecord r;
        r.maxCond = 8;
        r.maxRadius = "20mils";
        r.minParLength = "500mils";
        r.minLength = "250mils";
        r.pcbFile = board;
        r.boardStack = stack;
        r.opMode = 1;
        r.setupDone = 1;
        r.analysisEnabled = 1;
        r.tlnPath = tessaryWithExtension(board, ".tln");
        r.errPath = tessaryWithExtension(board, ".err");
        return r;
    }

    // The result is the id the dialog closed with, for example IDOK or IDCANCEL. The record is
    // passed by reference and shows afterwards what the dialog kept; null names mean that no
    // signals are handed in.
    int runPanel(tessaryPanelRecord& record, const std::vector<std::string>* names) {
        auto* d = new mgrTessary(record, names, services());
        const int r = d->runModalHwnd(0);
        delete d;
        return r;
    }

    fakeClock clock;
    fakePort port{&clock};
    recordingHost linkHost;
    // Declared after the clock, the port and the host it was built with, so it is destroyed before
    // them.
    std::unique_ptr<toolLink> link;
    toolDesc pads{"pads"};
    tessaryConfig config;
    panelHost host;
    std::string folder, board, stack;
};

bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != 0; }
bool checked(HWND dlg, int id) { return SendDlgItemMessage(dlg, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Each row prepares a record, opens the panel and compares the enabled state of six controls. A
// transmission-line path whose file is absent turns With and Select off, as in the third row,
// while the rows with an empty path expect Select to stay on.
TEST_F(TessaryPanel, CommandsAreOfferedByTheRecordsState) {
    testsupport::writeFile(tessaryWithExtension(host.design, ".pnl"), "netlist\n");
    const std::string designLines = sandbox.file("design.tln", "*CLK\n");
    struct row {
        const char* what;
        std::function<void(tessaryPanelRecord&)> set;
        bool simulateSignal;
        // 501 extract, 502 with, 503 without, 506 select, 507 mode, 201 auto
        std::vector<bool> on;
        const char* netlistText;
    };
    using m = mgrTessary;
    // The order has to match the flags in each row, since both are read with the same index. For
    // example, {true, false, true, false, false, true} means that Extract, Without and the
    // automatic With box are enabled and the other three are not.
    const std::vector<int> ids{m::extractButton, m::withButton, m::withoutButton,
                               m::selectButton,  m::modeButton, m::autoWithBox};
    const row rows[] = {
        {"native, nothing set",
         [](tessaryPanelRecord&) {},
         false,
         {false, false, false, true, false, false},
         "PCB Layout Netlist: NONE"},
        {"native, all there",
         [&](tessaryPanelRecord& r) {
             r = externalRecord();
             r.opMode = 0;
             r.layoutNetlist = tessaryWithExtension(host.design, ".pnl");
             r.tlnPath = designLines;
         },
         true,
         {true, true, true, true, false, true},
         "PCB Layout Netlist: design.pnl"},
        {"native, no transmission lines yet",
         [&](tessaryPanelRecord& r) {
             // The record keeps the .tln path beside the board, a file this test does not write.
             // That absence is what separates this row from the one before it, which names the
             // existing design.tln.
             r = externalRecord();
             r.opMode = 0;
             r.layoutNetlist = tessaryWithExtension(host.design, ".pnl");
         },
         true,
         {true, false, true, false, false, true},
         "PCB Layout Netlist: design.pnl"},
        {"external, no routed board",
         [&](tessaryPanelRecord& r) {
             r.opMode = 1;
             r.analysisEnabled = 1;
         },
         false,
         {false, false, false, true, true, false},
         "PCB Layout Netlist: NONE"},
        {"external, no analysis enabled",
         [&](tessaryPanelRecord& r) {
             // The complete external record leaves the layout netlist unset, hence the NONE text
             // although a routed board is there.
             r = externalRecord();
             r.analysisEnabled = 0;
         },
         false,
         {true, false, false, false, true, false},
         "PCB Layout Netlist: NONE"},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        tessaryPanelRecord record;
        c.set(record);
        // The host is shared by the rows, so signals left by an earlier row would enable the
        // simulate buttons in a later one.
        host.s.simulateSignals.clear();
        if (c.simulateSignal) host.s.simulateSignals.push_back({"CLK", "", 1});
        responder->onDialog("DLGTESSARY")
            .call([&](HWND dlg) {
                for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(enabled(dlg, ids[i]), c.on[i]) << ids[i];
                EXPECT_EQ(checked(dlg, m::setupBox), record.setupDone != 0);
            })
            .expectText(m::netlistText, c.netlistText)
            .press(m::setupBox)  // an indicator: the click does not change it
            .call([&](HWND dlg) { EXPECT_EQ(checked(dlg, m::setupBox), record.setupDone != 0); })
            .press(IDCANCEL);
        EXPECT_EQ(runPanel(record, nullptr), IDCANCEL);
    }
}

// Simulating: native mode runs the simulate command only; external mode first builds the board
// circuit, and a circuit that could not be built as the layout says is asked about.
TEST_F(TessaryPanel, SimulateWithAndWithoutParasitics) {
    struct row {
        const char* what;
        int opMode;
        int button;
        int answer;  // to "may not be accurate"; 0: not asked
        // The full expected log. In both external rows "list" comes first, so the message list is
        // shown even when the user then answers No; only Yes goes on to "changed" and the simulate
        // command.
        std::vector<std::string> calls;
    };
    const row rows[] = {
        {"native without", 0, mgrTessary::withoutButton, 0, {"changed", "simulate KELBOR"}},
        {"native with", 0, mgrTessary::withButton, 0, {"changed", "simulate TESSARY", "changed"}},
        {"external, no libraries, No", 1, mgrTessary::withoutButton, IDNO, {"list"}},
        {"external, no libraries, Yes", 1, mgrTessary::withoutButton, IDYES, {"list", "changed", "simulate KELBOR"}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        host.calls.clear();
        // Set anew for each row because the With row overwrites it with the record's length, and
        // the rows after it expect 250mils again.
        host.s.minLength = "250mils";
        host.s.simulateSignals = {{"CLK", "", 1}};
        tessaryPanelRecord record = externalRecord();
        record.opMode = c.opMode;
        record.layoutNetlist = host.design;
        record.minLength = "300MILS";
        record.tlnPath = sandbox.file("design.tln", "*CLK\n");
        // The answer is queued only for rows that expect the question; a row with 0 must run
        // through without one.
        if (c.answer) responder->onMessageBox(c.answer, "may not be accurate");
        responder->onDialog("DLGTESSARY").press(c.button).press(IDCANCEL);
        EXPECT_EQ(runPanel(record, nullptr), IDCANCEL);
        EXPECT_EQ(host.calls, c.calls);
        // Simulating with parasitics copies the record's minimum length, 300MILS, into the
        // design's settings. Simulating without them leaves the 250mils in place.
        EXPECT_EQ(host.s.minLength, c.button == mgrTessary::withButton ? "300MILS" : "250mils");
    }
}

// Both passes make the same edits on a fresh record and differ only in the closing button, so any
// difference in the record comes from OK or Cancel. After Cancel the two options must be back at 0
// although the boxes were changed.
TEST_F(TessaryPanel, CancelRestoresTheOptionsAndOkTakesTheAutoBoxes) {
    for (int button : {IDCANCEL, IDOK}) {
        tessaryPanelRecord record = externalRecord();
        responder->onDialog("DLGTESSARY")
            .press(mgrTessary::combineBox)
            .check(mgrTessary::autoWithoutBox)
            .press(mgrTessary::externalRadio)
            .press(button);
        EXPECT_EQ(runPanel(record, nullptr), button);
        EXPECT_EQ(record.combineData, button == IDOK ? 1 : 0);
        EXPECT_EQ(record.autoWithout, button == IDOK ? 1 : 0);
    }
}

// Extract writes the control file and starts the tool with an argument vector: the control file's
// path (blanks, ";" and "$(...)" in it, in a folder of a long name) and the switches are
// arguments of their own. The last run's error and transmission-line files stay as they were.
TEST_F(TessaryPanel, ExtractWritesTheControlFileAndStartsTheTool) {
    sandbox.file("Kelbor.ini", "[TESSARY]\nMIN_COUPLED_LEN=50%\n");
    // The store is loaded before loadTessaryConfig runs in the loop. It is global to the program,
    // so it is reset at the end to keep these settings out of other tests.
    theCfgStore.load((sandbox / "Kelbor.ini").c_str(), "Draftworks");
    struct row {
        const char* command;
        std::vector<std::string> program;
    };
    // An empty command falls back to tessary.exe. In the second row the quotes hold the path with
    // its blank together as one argument and are dropped, and -q becomes an argument of its own.
    const row rows[] = {{"", {"tessary.exe"}}, {"\"/opt/si tools/tess\" -q", {"/opt/si tools/tess", "-q"}}};
    for (const row& c : rows) {
        SCOPED_TRACE(c.command);
        // Both records of the previous start must go. With the old start still listed, the find
        // hook would register the tool again at once, and the next extraction would meet a running
        // tool before starting its own.
        port.starts.clear();
        port.registered.clear();
        config = loadTessaryConfig();
        config.toolCommand = c.command;
        tessaryPanelRecord record = externalRecord();
        testsupport::writeFile(record.tlnPath, "*OLD\n");
        testsupport::writeFile(record.errPath, "old errors\n");
        host.s.simulateSignals = {{"OLD", "", 1}};
        const std::vector<std::string> names{"CLK", "U1:3"};
        // No closing button follows: a successful extraction ends the dialog by itself, with IDOK.
        responder->onDialog("DLGTESSARY").press(mgrTessary::extractButton);
        EXPECT_EQ(runPanel(record, &names), IDOK);
        const std::string control = tessaryWithExtension(board, ".pdx");
        // The expected file holds placeholders for the two paths that depend on the sandbox. The
        // board is inserted without its extension, the stack with its full path.
        EXPECT_EQ(
            testsupport::readFile(control),
            replaceAll(replaceAll(golden("board.pdx"), "@BOARD@", tessaryWithExtension(board, "")), "@STACK@", stack));
        std::vector<std::string> argv = c.program;
        // The program's own arguments come first, then the control file as a single element, then
        // the two switches.
        argv.insert(argv.end(), {control, "/FT", "/RC"});
        ASSERT_EQ(port.starts.size(), 1u);
        EXPECT_EQ(port.starts[0], argv);
        EXPECT_NE(std::find(linkHost.calls.begin(), linkHost.calls.end(), "status(Starting Tessary...)"),
                  linkHost.calls.end());
        EXPECT_EQ(testsupport::readFile(record.tlnPath), "*OLD\n");
        EXPECT_EQ(testsupport::readFile(record.errPath), "old errors\n");
        // The signals chosen for the previous extraction, here OLD, do not survive a new one.
        EXPECT_TRUE(host.s.simulateSignals.empty());
    }
    cfgStore::reset();
}

// What stops an extraction before anything is started; the panel stays open each time.
TEST_F(TessaryPanel, ExtractionRefusals) {
    struct row {
        const char* what;
        std::function<void(tessaryPanelRecord&)> set;
        std::vector<std::string> names;
        const char* box;  // empty: none
        std::vector<std::string> hostCalls;
    };
    const row rows[] = {
        {"the tool does not exit",
         [&](tessaryPanelRecord&) { port.add("Tessary;1", 0x900); },
         {"CLK"},
         "Tessary will not exit - Please close it before beginning extraction",
         {}},
        {"native victim mode without markers",
         [&](tessaryPanelRecord& r) {
             // In this mode the signals come from markers in the design, and the host has none.
             // The CLK passed as a name does not help, which the single "markers" call and the
             // refusal show.
             r.opMode = 0;
             r.xtalkMode = 0;
             r.layoutNetlist = host.design;
         },
         {"CLK"},
         "Please specify one or more signals",
         {"markers"}},
        {"external without names", [](tessaryPanelRecord&) {}, {}, "Please specify one or more signals", {}},
        {"a criterion that is no number",
         [](tessaryPanelRecord& r) { r.maxRadius = "wide"; },
         {"CLK"},
         "",
         {"clear", "message 1404 wide", "list"}},
        {"the viewer keeps the data file",
         [&](tessaryPanelRecord& r) {
             r.autoWith = 1;
             port.add("Ostle;1", 0x700);
             // The viewer is registered and also holds the design's .dat file; Cancel to the
             // question about unloading it must stop the extraction. The answer is queued here and
             // not through the row's box text because it needs a button of its own.
             port.holders[tessaryWithExtension(host.design, ".dat")] = 0x700;
             responder->onMessageBox(IDCANCEL, "unloaded from Ostle");
         },
         {"CLK"},
         "",
         {}},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        // The port is replaced in place, so its address stays valid for the services. The new one
        // has none of the earlier row's registrations or file holders, nor the find hook from
        // SetUp.
        port = fakePort(&clock);
        host.calls.clear();
        tessaryPanelRecord record = externalRecord();
        testsupport::writeFile(record.tlnPath, "*OLD\n");
        testsupport::writeFile(record.errPath, "old errors\n");
        c.set(record);
        if (*c.box) expectBoxes(c.box);
        // The fake clock keeps running from row to row, so the wait is measured as a difference.
        const std::int64_t before = clock.now;
        responder->onDialog("DLGTESSARY")
            .check(mgrTessary::autoWithBox, record.autoWith ? BST_CHECKED : BST_UNCHECKED)
            .press(mgrTessary::extractButton)
            .press(IDCANCEL);
        // IDCANCEL shows that the panel was still open after Extract, because a started extraction
        // would have closed it with IDOK.
        EXPECT_EQ(runPanel(record, &c.names), IDCANCEL);
        EXPECT_TRUE(port.starts.empty());
        EXPECT_EQ(host.calls, c.hostCalls);
        EXPECT_FALSE(std::filesystem::exists(tessaryWithExtension(board, ".pdx")));
        EXPECT_EQ(testsupport::readFile(record.tlnPath), "*OLD\n");
        EXPECT_EQ(testsupport::readFile(record.errPath), "old errors\n");
        if (std::string(c.what) == "the tool does not exit") {
            // The wait for the tool takes just over 20000 and under 21000 units of the fake clock
            // before the refusal. The first post must go to the tool's window, 0x900.
            EXPECT_GT(clock.now - before, 20000);
            EXPECT_LT(clock.now - before, 21000);
            ASSERT_FALSE(port.posts.empty());
            EXPECT_EQ(port.posts[0], (toollinktest::postedRecord{0x900, 12, ""}));
        }
    }
}

// The setup's OK: a length that is no number and a path the volume cannot hold are refused; a
// missing routed board or board stack is said and asked about (No keeps the dialog, Yes takes the
// path). Create board stack opens the typed file in the text editor. Its 504 then writes the options
// file beside the routed board.
TEST_F(TessaryPanel, SetupQuestionsAndTheOptionsFile) {
    tessarySetupRecord record;
    record.minLength = "250mils";
    // A single name of 300 characters is longer than the 255 that common file systems allow for
    // one path component.
    const std::string tooLong = "/tmp/" + std::string(300, 'n');
    config.textEditorCommand = "gedit --new-window";
    // OK is pressed four times. The first is refused for the length "long", the second for the
    // path, the third is answered with No and keeps the dialog, and the fourth is answered with
    // Yes and closes it.
    responder->onDialog("DLGTESYSETUP")
        .setText(mgrTesySetup::minLengthField, "long")
        .press(IDOK)
        .setText(mgrTesySetup::minLengthField, "1mil")
        .setText(mgrTesySetup::pcbField, tooLong)
        .press(IDOK)
        .setText(mgrTesySetup::stackField, "new stack.bst")
        .press(mgrTesySetup::createStack)
        .setText(mgrTesySetup::minLengthField, " 300mils")
        .setText(mgrTesySetup::pcbField, "")
        .setText(mgrTesySetup::stackField, stack)
        .press(IDOK)
        .press(IDOK);
    // The boxes are queued in the order the script brings them up. The missing board is announced
    // twice, once for each of the last two OKs, and each announcement is followed by its own
    // question.
    expectBoxes("Incorrect number format long");
    expectBoxes(tooLong);
    expectBoxes("No routed PCB file found");
    responder->onMessageBox(IDNO, "Continue exiting dialog?");
    expectBoxes("No routed PCB file found");
    responder->onMessageBox(IDYES, "Continue exiting dialog?");
    auto* d = new mgrTesySetup(record, services());
    EXPECT_EQ(d->runModalHwnd(0), IDOK);
    delete d;
    // The leading blank typed before 300mils is gone from the record, and the empty board path was
    // accepted after Yes.
    EXPECT_EQ(record.minLength, "300mils");
    EXPECT_EQ(record.pcbFile, "");
    EXPECT_EQ(record.boardStack, stack);
    // The editor gets the configured command and the typed file name as two separate values, so
    // the blank in the name needs no quoting. Nothing else reaches the host from this dialog.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"edit gedit --new-window|new stack.bst"}));

    config.excludedNets = {"GND", "VCC"};
    config.pinRadius = "55";
    config.useApn = "on";
    tessaryPanelRecord panel = externalRecord();
    // With the setup not done, Extract stays disabled. It becomes available within the same panel
    // session once the setup dialog has been closed with OK.
    panel.setupDone = 0;
    responder->onDialog("DLGTESSARY")
        .call([](HWND dlg) { EXPECT_FALSE(enabled(dlg, mgrTessary::extractButton)); })
        .press(mgrTessary::setupButton)
        .call([](HWND dlg) {
            EXPECT_TRUE(enabled(dlg, mgrTessary::extractButton));
            EXPECT_TRUE(checked(dlg, mgrTessary::setupBox));
        })
        .press(IDOK);
    // This script is queued after the panel's but runs inside it, while the press of the setup
    // button is still being handled.
    responder->onDialog("DLGTESYSETUP").press(IDOK);
    EXPECT_EQ(runPanel(panel, nullptr), IDOK);
    EXPECT_EQ(panel.setupDone, 1);
    EXPECT_EQ(testsupport::readFile(tessaryWithExtension(board, ".snf")), golden("board.snf"));
    EXPECT_EQ(panel.tlnPath, tessaryWithExtension(board, ".tln"));
}

// The neighbour count may have a leading blank but not a trailing one, and an empty field counts
// as 0. Since the record starts at 8, an 8 afterwards means that the refused text changed nothing.
TEST_F(TessaryPanel, CrosstalkNumbersAndModes) {
    struct row {
        const char* neighbours;
        const char* box;
        int maxCond;
    };
    for (const row& c : {row{" 12", "", 12}, row{"12 ", "Improper number 12 ", 8}, row{"", "", 0}}) {
        SCOPED_TRACE(c.neighbours);
        tessaryCrosstalk record{8, "20mils", "500mils", 0};
        if (*c.box) expectBoxes(c.box);
        auto& script =
            responder->onDialog("DLGTESYXTALK").setText(mgrTesyXTalk::neighboursField, c.neighbours).press(IDOK);
        // A refused number leaves the dialog open, so the script needs one more press to end the
        // modal run.
        if (*c.box) script.press(IDCANCEL);
        auto* d = new mgrTesyXTalk(record, false);
        EXPECT_EQ(d->runModalHwnd(0), *c.box ? IDCANCEL : IDOK);
        delete d;
        EXPECT_EQ(record.maxCond, c.maxCond);
    }
    // "All nets" in native mode leaves nothing to choose: Extract signals is disabled.
    tessarySetupRecord setup;
    setup.xtalkMode = 0;
    setup.maxRadius = "20mils";
    setup.minParLength = "500mils";
    responder->onDialog("DLGTESYSETUP")
        .call([](HWND dlg) { EXPECT_TRUE(enabled(dlg, mgrTesySetup::extractButton)); })
        .press(mgrTesySetup::crosstalkButton)
        .call([](HWND dlg) { EXPECT_FALSE(enabled(dlg, mgrTesySetup::extractButton)); })
        .press(IDCANCEL);
    responder->onDialog("DLGTESYXTALK").check(mgrTesyXTalk::allRadio).press(IDOK);
    auto* d = new mgrTesySetup(setup, services());
    EXPECT_EQ(d->runModalHwnd(0), IDCANCEL);
    delete d;
    // The setup was cancelled, yet the mode is 2: the crosstalk dialog's OK writes its choice to
    // the record at once, and cancelling the setup does not take it back.
    EXPECT_EQ(setup.xtalkMode, 2);
}

TEST_F(TessaryPanel, SignalAndPinChoices) {
    // The list starts with OLD and each press of All appends both signals, giving OLD, CLK, DATA,
    // CLK, DATA. Deleting row 0 removes OLD, and the duplicates are kept.
    std::vector<std::string> names{"OLD"};
    responder->onDialog("DLGSELSIGS")
        .press(mgrSelSigs::allButton)
        .press(mgrSelSigs::allButton)
        .select(mgrSelSigs::extractList, 0)
        .press(mgrSelSigs::deleteButton)
        .press(IDOK);
    auto* s = new mgrSelSigs({"CLK", "DATA"}, names);
    EXPECT_EQ(s->runModalHwnd(0), IDOK);
    delete s;
    EXPECT_EQ(names, (std::vector<std::string>{"CLK", "DATA", "CLK", "DATA"}));

    std::vector<std::string> pins;
    // Row 1 is U3, whose 14 pins are added in one step. Row 0 is u1, where Select opens the
    // package dialog to pick single pins.
    responder->onDialog("DLGSELSIGPIN")
        .select(mgrSelSigPin::packageList, 1)
        .press(mgrSelSigPin::allButton)
        .select(mgrSelSigPin::packageList, 0)
        .press(mgrSelSigPin::selectButton)
        .press(IDOK);
    // List rows count from 0 and pins from 1, so rows 0, 3 and 6 are u1:1, u1:4 and u1:7. Pin 4 is
    // added twice, and one Delete removes both entries as well as the leading blank of the text.
    responder->onDialog("DLGSELPKGPIN")
        .select(mgrSelPkgPin::pinList, 0)
        .press(mgrSelPkgPin::selectButton)
        .select(mgrSelPkgPin::pinList, 3)
        .press(mgrSelPkgPin::selectButton)
        .press(mgrSelPkgPin::selectButton)
        .select(mgrSelPkgPin::pinList, 6)
        .press(mgrSelPkgPin::selectButton)
        .expectText(mgrSelPkgPin::pinField, " u1:1 u1:4 u1:4 u1:7")
        .select(mgrSelPkgPin::pinList, 3)
        .press(mgrSelPkgPin::deleteButton)
        .expectText(mgrSelPkgPin::pinField, "u1:1 u1:7")
        .press(IDOK);
    auto* p = new mgrSelSigPin({{"u1", 8}, {"U3", 14}}, pins);
    EXPECT_EQ(p->runModalHwnd(0), IDOK);
    delete p;
    // 14 pins of U3 and 2 of u1, in the order they were added and not in the order of the
    // packages. The size is asserted first because the checks below index up to 15.
    ASSERT_EQ(pins.size(), 16u);
    EXPECT_EQ(pins[0], "U3:1");
    EXPECT_EQ(pins[13], "U3:14");
    EXPECT_EQ(pins[14], "u1:1");
    EXPECT_EQ(pins[15], "u1:7");

    int mode = 0;
    responder->onDialog("DLGTESYMODSEL").check(mgrSigSelMode::pinRadio).press(IDOK);
    auto* m = new mgrSigSelMode(mode);
    EXPECT_EQ(m->runModalHwnd(0), IDOK);
    delete m;
    EXPECT_EQ(mode, 1);
}

// Each added pin costs a blank and its name, four characters for Q:1. From 1018 the first addition
// gives 1022 and the second would give 1026, so the two presses fall on either side of the limit.
TEST_F(TessaryPanel, PackagePinTextHasARoom) {
    std::string text = std::string(1018, 'x');
    responder->onDialog("DLGSELPKGPIN")
        .select(mgrSelPkgPin::pinList, 0)
        .press(mgrSelPkgPin::selectButton)  // 1,022 characters: fits
        .select(mgrSelPkgPin::pinList, 0)
        .press(mgrSelPkgPin::selectButton)  // 1,026: refused, the text stays
        .press(IDOK);
    expectBoxes("Cannot add any more pin names");
    auto* d = new mgrSelPkgPin({"Q:1"}, text);
    EXPECT_EQ(d->runModalHwnd(0), IDOK);
    delete d;
    // The refused name is left out as a whole; no part of it is cut off and appended.
    EXPECT_EQ(text, std::string(1018, 'x') + " Q:1");
}

// Coupled mode: clicking a signal not chosen yet chooses it and every signal coupled to it; in
// single mode a click toggles one signal. OK replaces the design's simulate signals.
TEST_F(TessaryPanel, CoupledSignalsAreChosenTogether) {
    tessaryPanelRecord record = externalRecord();
    record.opMode = 0;
    record.layoutNetlist = host.design;
    record.coupled = 1;
    // The K lines couple T1 with T2 and T2 with T3, so BETA is coupled directly to both ALPHA and
    // GAMMA. DELTA's T4 is in no K line and must stay out of the group.
    record.tlnPath = sandbox.file(
        "design.tln",
        "*ALPHA\nT1 A1 0 A2 0 len=0.01 r=1 l=1e-7 g=0 c=1e-10\n*BETA\nT2 B1 0 B2 0 len=0.01 r=1 l=1e-7 g=0 c=1e-10\n"
        "*GAMMA\nT3 C1 0 C2 0 len=0.01 r=1 l=1e-7 g=0 c=1e-10\n*DELTA\nT4 D1 0 D2 0 len=0.01 r=1 l=1e-7 g=0 c=1e-10\n"
        "K1 T1 T2 lm=1e-8 cm=1e-11\nK2 T2 T3 lm=1e-8 cm=1e-11\n");
    host.analysisEnabled = true;
    std::vector<std::string> order;
    // The first run only reads the names in the order the list shows them and checks that nothing
    // is selected yet. The second run then clicks rows by name, without assuming that the list
    // follows the file's order.
    responder->onDialog("DLGTESSARY").press(mgrTessary::selectButton).press(IDOK);
    responder->onDialog("DLGVIEWSIGS")
        .call([&](HWND dlg) {
            EXPECT_TRUE(checked(dlg, mgrViewSigs::coupledRadio));
            for (int i = 0; i < 4; ++i) {
                char text[256] = {};
                SendDlgItemMessage(dlg, 401, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                order.push_back(std::string(text).substr(0, std::string(text).find(' ')));
                EXPECT_EQ(SendDlgItemMessage(dlg, 401, LB_GETSEL, static_cast<WPARAM>(i), 0), 0);
            }
        })
        .press(IDOK);
    EXPECT_EQ(runPanel(record, nullptr), IDOK);
    ASSERT_EQ(order.size(), 4u);

    // An unknown name gives order.size(), which is 4 here and one past the last row.
    const auto rowOf = [&](const std::string& name) {
        return static_cast<int>(std::find(order.begin(), order.end(), name) - order.begin());
    };
    responder->onDialog("DLGTESSARY").press(mgrTessary::selectButton).press(IDOK);
    responder->onDialog("DLGVIEWSIGS")
        .select(mgrViewSigs::entryList, rowOf("BETA"))
        .call([&](HWND dlg) {
            for (const char* name : {"ALPHA", "BETA", "GAMMA"})
                EXPECT_GT(SendDlgItemMessage(dlg, 401, LB_GETSEL, static_cast<WPARAM>(rowOf(name)), 0), 0) << name;
            EXPECT_EQ(SendDlgItemMessage(dlg, 401, LB_GETSEL, static_cast<WPARAM>(rowOf("DELTA")), 0), 0);
        })
        .check(mgrViewSigs::singlyRadio)
        .select(mgrViewSigs::entryList, rowOf("DELTA"))
        .select(mgrViewSigs::entryList, rowOf("GAMMA"))
        .press(IDOK);
    EXPECT_EQ(runPanel(record, nullptr), IDOK);
    std::vector<std::string> chosen;
    // Entries can be present without being selected, so only the flagged ones count. They are
    // sorted because their order in the settings is not part of what is checked.
    for (const auto& s : host.s.simulateSignals)
        if (s.selected) chosen.push_back(s.name);
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (std::vector<std::string>{"ALPHA", "BETA", "DELTA"}));
    // The change to single mode made in the selection dialog is kept in the panel's record after
    // OK.
    EXPECT_EQ(record.coupled, 0);
}

}  // namespace
