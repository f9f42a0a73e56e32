// draftwell on a real X server (the test script runs these under Xvfb): started with a settings
// file it shows an untitled design and, closed, leaves the file as it was; started on a design it
// shows the design's first page (the on-screen build of the program logs each drawn page and
// writes screenshots); a second start on another design makes the first open it and ends with 0.
// Without a display the program says so and ends with 1. Skipped without a display or xdotool.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

#include "editor/designview/tests/boardnets.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/subcktsym.h"
#include "editor/libraries/symlib.h"
#include "editor/tools/analysisset.h"
#include "platform/wx/tests/pngcheck.h"
#include "platform/wx/tests/screenlock.h"
#include "platform/base/msgloop.h"
#include "platform/base/process.h"
#include "platform/base/registry.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/base/xproc.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gdi.h"
#include "platform/ui/bars.h"
#include "runtime/bridgeclient.h"
#include "runtime/bridgetransport.h"
#include "testsupport/sandbox.h"
#include "testsupport/screen.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string program() { return std::string(SUITE_TESTS_DIR) + "/draftwell/draftwell"; }

// The designs and libraries the window tests share, among the design window's fixtures.
std::string sharedFixtures() { return ::testsupport::sourcePath("editor/designview/tests/fixtures"); }

std::string copyOf(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return to;
}

// The parts of the current design window as the test build's hook reports them: "R1.0" -> where
// pin 0 of R1 shows on the screen.
std::map<std::string, std::pair<int, int>> pagePins(const std::vector<std::string>& lines) {
    std::map<std::string, std::pair<int, int>> at;
    for (const std::string& l : lines) {
        std::istringstream in(l);
        std::string word, ref;
        int index = 0, x = 0, y = 0;
        if (in >> word >> ref >> index >> x >> y && word == "pin") at[ref + "." + std::to_string(index)] = {x, y};
    }
    return at;
}

// A started editor whose standard error goes to a file of the sandbox.
struct editorRun {
    plat::Process process;
    std::string errors;
    int code = -1;
    bool ended = false;
    bool waitForEnd(int ms) {
        if (!ended) ended = process.waitForExit(ms, &code);
        return ended;
    }
    void kill() {
        if (process.pid() > 0 && !process.ended()) {
            ::kill(process.pid(), SIGKILL);
            process.waitForExit(5000);
        }
    }
};

class DraftwellOnScreen : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
        lock = std::make_unique<screentest::ScreenLock>();
        plat::resetWindowsForTests();
        ASSERT_EQ(0, plat::connectProcesses());
        ::mkdir(plat::userConfigFolder().c_str(), 0700);
        settings = sandbox.file("config/kelbor/fixture.ini", kSettings);
        // A still caret: the tests wait for a still screen before they go on or take a picture.
        sandbox.file("config/gtk-3.0/settings.ini", "[Settings]\ngtk-cursor-blink = false\n");
        const std::string designs = sandbox.folder("designs");
        for (const char* name : {"a.sch", "b.sch", "parts.slb"})
            copyOf(sharedFixtures() + "/designs/" + name, designs + "/" + name);
    }
    void TearDown() override {
        for (editorRun* r : runs) r->kill();
        plat::disconnectProcesses();
        plat::resetWindowsForTests();
    }
    editorRun& start(std::vector<std::string> arguments, const std::string& display = "",
                     const std::string& extra = "") {
        auto* run = new editorRun;
        owned.emplace_back(run);
        runs.push_back(run);
        run->errors = sandbox / ("errors" + std::to_string(runs.size()) + ".txt");
        // The shell only sends the program's standard error to the file and its output to another
        // (so that no program it starts, a simulator still finishing, holds the test's own output
        // open after the test); the program is exec'd.
        std::vector<std::string> argv = {
            "/bin/sh", "-c", "exec \"$0\" \"$@\" 2> '" + run->errors + "' > '" + run->errors + ".out'", program()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        plat::StartOptions o;
        o.arguments = argv;
        o.folder = sandbox / "designs";
        o.environment = {"DRAFTWELL_TEST_DIR=" + sandbox.path(), "NO_AT_BRIDGE=1",
                         "KELBOR_UI_BACKEND=", "LSAN_OPTIONS=print_suppressions=0"};
        if (!display.empty()) o.environment.push_back(display);
        if (!extra.empty()) o.environment.push_back(extra);
        EXPECT_EQ(0, run->process.start(o));
        return *run;
    }
    // Where a page point shows on the screen: the test build's hook reports where page (0, 0) and
    // (1000, 1000) show, and the point lies linearly between them.
    std::pair<int, int> screenOfPagePoint(editorRun& run, int px, int py) {
        EXPECT_TRUE(ask("page.request", "", "page end")) << read(run.errors);
        std::pair<int, int> origin, far;
        for (const std::string& l : answer) {
            std::istringstream in(l);
            std::string word;
            int a = 0, b = 0, x = 0, y = 0;
            if (in >> word >> a >> b >> x >> y && word == "at") (a == 0 ? origin : far) = {x, y};
        }
        return {origin.first + px * (far.first - origin.first) / 1000,
                origin.second + py * (far.second - origin.second) / 1000};
    }
    // Asks the running editor through the test build's hook: the log emptied, the request file
    // written with `content`, and back once the answer's last line `end` is in the log (false when
    // it did not come within `ms`). The answer's lines are then in `answer`.
    bool ask(const std::string& request, const std::string& content, const std::string& end, int ms = 30000) {
        std::remove((sandbox / "log.txt").c_str());
        sandbox.file(request, content);
        const bool answered = waitForLine(end, ms);
        answer = logLines();
        return answered;
    }
    std::vector<std::string> answer;
    // The pins on the current page as the test build's hook reports them ("pin ..." lines).
    std::vector<std::string> pagePinLines() {
        std::vector<std::string> found;
        for (const std::string& l : answerTo("page.request", "", "page end"))
            if (l.rfind("pin ", 0) == 0) found.push_back(l);
        return found;
    }
    // The answer to a request (see ask); a failure of the test, naming the request and what the
    // last editor started wrote to its standard error, when it did not come.
    std::vector<std::string> answerTo(const std::string& request, const std::string& content, const std::string& end) {
        EXPECT_TRUE(ask(request, content, end))
            << request << ": " << read(runs.empty() ? std::string() : runs.back()->errors);
        return answer;
    }
    std::vector<std::string> logLines() {
        std::ifstream in(sandbox / "log.txt");
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    bool waitForLine(const std::string& line, int ms = 30000) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            for (const std::string& l : logLines())
                if (l == line) return true;
            plat::pumpPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // A screenshot through the program, kept in the build's folder of screenshots.
    std::string screenshot(const std::string& name) {
        // The page is logged when the window drew it; the toolkit's own controls (menus, bars,
        // dialogs) finish drawing on their own time: the picture is taken once the screen is still.
        // A text field's blinking caret keeps it from ever being quite still: the picture is then
        // taken at the deadline, as it is only there to be looked at.
        if (!testsupport::waitForSteadyScreen(0, 0, 0, 0, 5000))
            std::fprintf(stderr, "screenshot %s: the screen did not settle; taken as it is\n", name.c_str());
        std::remove((sandbox / "shot.done").c_str());
        sandbox.file("shot.request", "");
        const auto end = Clock::now() + std::chrono::seconds(15);
        while (Clock::now() < end && ::access((sandbox / "shot.done").c_str(), F_OK) != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::string folder = std::string(SUITE_TESTS_DIR) + "/../screen-tests";
        ::mkdir(folder.c_str(), 0755);
        const std::string kept = folder + "/" + name;
        copyOf(sandbox / "shot.png", kept);
        return kept;
    }
    // A picture of the screen as the X server shows it (a question holds the program's loop, which
    // takes the program's own pictures), kept in the build's folder of screenshots.
    void screenPicture(const std::string& name) {
        testsupport::waitForSteadyScreen(0, 0, 0, 0, 5000);
        const testsupport::ScreenPicture shot = testsupport::grabScreen();
        ASSERT_TRUE(shot.ok()) << shot.error;
        const HDC image = plat::gfx::createMemoryDevice(shot.width, shot.height);
        ASSERT_NE(0u, image);
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const std::uint32_t p = shot.at(x, y);
                SetPixelV(image, x, y, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
            }
        const std::string folder = std::string(SUITE_TESTS_DIR) + "/../screen-tests";
        ::mkdir(folder.c_str(), 0755);
        EXPECT_TRUE(plat::gfx::writePng(image, folder + "/" + name));
        DeleteDC(image);
    }
    // The editor's window with the keyboard focus as the test build's hook reports it ("focus
    // <class> <control id>", "focus none"); "" when the editor did not answer.
    std::string focused() {
        if (!ask("focus.request", "", "focus end", 15000)) return "";
        for (const std::string& l : answer)
            if (l.rfind("focus ", 0) == 0 && l != "focus end") return l;
        return "";
    }
    // Menu commands run in the editor as its menus run them, one after another; back once they have
    // run (for commands that open no dialog, which would hold the answer until it closes).
    void runCommands(const std::vector<int>& ids) {
        std::string request;
        for (int id : ids) request += std::to_string(id) + "\n";
        EXPECT_TRUE(ask("commands.request", request, "commands end"))
            << "the editor did not run the commands " << request;
    }
    // The suite's bridge, started from a folder of its own (it finds no workspace manager beside it
    // to start) with `environment` for the programs it starts. Its output goes to a file: a message
    // viewer the bridge starts outlives the test, and must not hold the test's own output open.
    int startBridge(plat::Process& liaisor, std::vector<std::string> environment = {}) {
        const std::string bridge = sandbox.folder("bin") + "/liaisor";
        copyOf(std::string(SUITE_BIN_DIR) + "/liaisor", bridge);
        ::chmod(bridge.c_str(), 0755);
        plat::StartOptions o;
        o.arguments = {"/bin/sh", "-c", "exec \"$0\" \"$@\" > '" + sandbox / "liaisor.txt" + "' 2>&1", bridge,
                       "-Embedding"};
        o.environment = std::move(environment);
        o.readyTimeoutMs = 10000;
        return liaisor.start(o);
    }
    // The settings file "fixture.ini" naming the message viewer's on-screen build (placed on the
    // screen by its own settings), which the editor starts through the bridge; its path.
    std::string useViewerSettings() {
        const std::string viewerIni = sandbox.file("viewer.ini", "[Heraldo]\nleft=30\ntop=30\nwidth=900\nheight=420\n");
        return sandbox.file("config/kelbor/fixture.ini", std::string(kSettings) +
                                                             "[KELBOR]\nHERALDOCMD=" + SUITE_TESTS_DIR +
                                                             "/heraldo/heraldo -i " + viewerIni + "\n");
    }
    // This test joins the running bridge as `name`, its window's records going to `proc`; the
    // window (0 when the bridge refused).
    HWND joinBridge(const char* name, WNDPROC proc) {
        WNDCLASS wc;
        wc.lpfnWndProc = proc;
        wc.lpszClassName = "OnScreenBridgeProbe";
        RegisterClass(&wc);
        const HWND window = CreateWindow("OnScreenBridgeProbe", name, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        char unique[200] = {};
        unsigned capacity = sizeof unique;
        return bridgeConnect(name, window, unique, &capacity, 0) != 0 ? window : 0;
    }
    // Closes the editor as its close box does.
    void closeEditor() {
        const HWND frame = FindWindow("KelborFrame", nullptr);
        ASSERT_NE(0u, frame);
        EXPECT_TRUE(PostMessage(frame, WM_CLOSE, 0, 0));
    }
    std::string read(const std::string& path) { return testsupport::readFile(path); }
    // Runs xdotool on the test's display (a move with --sync as testsupport::movePointer); its exit
    // code.
    int xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        const testsupport::ToolAnswer a = testsupport::runTool(arguments, 30000);
        if (a.code != 0) std::fprintf(stderr, "xdotool %s: %s\n", arguments[1].c_str(), a.err.c_str());
        return a.code;
    }

    static void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    // Back once the editor has handled what was typed and clicked before, and the screen shows it:
    // two rounds through the program's loop (what the first posted runs before the second answers),
    // then a still screen.
    ::testing::AssertionResult settled() {
        for (int round = 0; round < 2; ++round) {
            std::remove((sandbox / "idle.done").c_str());
            sandbox.file("idle.request", "");
            if (!testsupport::waitUntil([&] { return ::access((sandbox / "idle.done").c_str(), F_OK) == 0; }, 30000))
                return ::testing::AssertionFailure() << "the editor did not come round its loop within 30 s";
        }
        // A text field's blinking caret keeps the screen from being quite still: not a fault.
        testsupport::waitForSteadyScreen(0, 0, 0, 0, 3000);
        return ::testing::AssertionSuccess();
    }
    // The windows of the editor the test drives: the last one started that has not ended.
    testsupport::ScreenOf screen() const {
        for (auto r = runs.rbegin(); r != runs.rend(); ++r)
            if (!(*r)->ended) return testsupport::ScreenOf((*r)->process.pid());
        return testsupport::ScreenOf();
    }
    // Within `ms`, the keys typed into the editor's window of that title once it is up and has the
    // keyboard (no keys: only waits for it).
    ::testing::AssertionResult answerWindow(const std::string& title, const std::vector<std::string>& keys, int ms) {
        return keys.empty() ? screen().waitForWindow(title, ms) : screen().keys(title, keys, ms);
    }
    // The active symbol window's symbol as the test build's hook reports it ("symbol <name> <pins>",
    // "symbol none" without a symbol window); "" when the editor did not answer.
    std::string shownSymbol() {
        if (!ask("symbol.request", "", "symbol end", 15000)) return "";
        for (const std::string& l : answer)
            if (l.rfind("symbol ", 0) == 0 && l != "symbol end") return l;
        return "";
    }
    // The file dialog "Open" (up or coming up) takes the path typed into its location field; then
    // the keyboard goes back to the editor's window (the test's display has no window manager to
    // give it back) and a click on an empty place of the symbol window makes it the active one.
    // On a busy display the location field can take the keys late, or complete what was typed into
    // another name: while the dialog stays, the path is typed again over what the field holds.
    void openInFileDialog(const std::string& path) {
        ASSERT_TRUE(answerWindow("^Open$", {}, 30000)) << "the file dialog is up";
        bool gone = false;
        for (int tries = 0; tries < 3 && !gone; ++tries) {
            if (answerWindow("^Open$", {"ctrl+l", "ctrl+a"}, 5000) && screen().type("^Open$", path))
                answerWindow("^Open$", {"Return"}, 5000);
            gone = screen().waitForNoWindow("^Open$", tries < 2 ? 10000 : 30000);
        }
        ASSERT_TRUE(gone) << "the file dialog took " << path;
        EXPECT_TRUE(screen().focus("^Kelbor Draftworks"));
        EXPECT_EQ(0, xdotool({"mousemove", "--sync", "900", "650"}));
        EXPECT_EQ(0, xdotool({"click", "1"}));
    }
    // Ctrl+S on the symbol window until `saved` finds the change in the library on the disk, the
    // store's pin check ("WARNING") and the configured-list offer ("Configure") answered with Enter
    // as they come. A loaded display server now and then loses the chord: it is pressed again when
    // nothing came of it for a while and no question is up.
    void saveSymbolLibrary(const std::function<bool()>& saved) {
        const auto end = Clock::now() + std::chrono::seconds(60);
        auto again = Clock::now();
        while (Clock::now() < end && !saved()) {
            if (Clock::now() >= again && screen().windows("^(WARNING|Configure)$").empty()) {
                screen().keys("^Kelbor Draftworks", {"ctrl+s"}, 5000);
                again = Clock::now() + std::chrono::seconds(10);
            }
            answerWindow("^WARNING$", {"Return"}, 300);
            answerWindow("^Configure$", {"Return"}, 300);
        }
    }
    // Closes the editor, answering a question of a save still on its way as it comes.
    void closeSymbolEditor(editorRun& editor) {
        closeEditor();
        for (const auto end = Clock::now() + std::chrono::seconds(30); Clock::now() < end && !editor.waitForEnd(300);)
            for (const char* title : {"^WARNING$", "^Configure$"}) answerWindow(title, {"Return"}, 300);
        ASSERT_TRUE(editor.waitForEnd(5000)) << "the editor did not end";
    }
    // In the started editor: the symbol window (File > Edit Library), File > Open of the library
    // from the keyboard and Part > Get of the symbol.
    void openSymbol(const std::string& library, const std::string& symbol) {
        EXPECT_EQ(0, xdotool({"mousemove", "600", "700"}));
        ASSERT_TRUE(screen().keys("^Kelbor Draftworks", {"alt+f", "l"}));
        // The warning that editing a library loses the undo steps of the pages showing it.
        ASSERT_TRUE(answerWindow("^Draftworks$", {"Return"}, 30000)) << "File > Edit Library warned first";
        std::string shown;
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return (shown = shownSymbol()).rfind("symbol none", 0) != 0 && !shown.empty(); }, 30000))
            << "File > Edit Library opened no symbol window: " << shown << read(runs.back()->errors);
        ASSERT_TRUE(screen().keys("^Kelbor Draftworks", {"alt+f", "o"}));
        openInFileDialog(library);
        if (HasFatalFailure()) return;
        // Part > Get posted to the frame: the keyboard may not be back on the frame yet.
        const HWND frame = FindWindow("KelborFrame", nullptr);
        ASSERT_NE(0u, frame);
        EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 32922, 0));
        ASSERT_TRUE(answerWindow("^Get$", {}, 30000)) << "the Get dialog is up";
        EXPECT_TRUE(screen().type("^Get$", symbol));
        EXPECT_TRUE(answerWindow("^Get$", {"Return"}, 5000));
        ASSERT_TRUE(screen().waitForNoWindow("^Get$")) << "the Get dialog took the symbol";
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return (shown = shownSymbol()).rfind("symbol " + symbol + " ", 0) == 0; }, 30000))
            << "the symbol window shows " << symbol << ": " << shown;
    }

    // The loose gates packaged and netlisted for the board tool from the menus, then Back Annotate
    // of the change file up to the preview list on screen; the text editor of the settings notes
    // the file it is given in "viewed.txt".
    void backAnnotateUpToThePreview(const std::string& changeFile, editorRun*& started, HWND& frame) {
        const std::string designs = sandbox / "designs";
        for (const char* name : {"loose.sch", "nand.slb", "nand.plb"})
            copyOf(sharedFixtures() + "/board/" + name, designs + "/" + name);
        const std::string viewed = sandbox / "viewed.txt";
        const std::string viewer = sandbox.file(
            "view.sh", "echo \"$1\" > '" + viewed + ".part' && mv '" + viewed + ".part' '" + viewed + "'\n");
        const std::string ini = sandbox.file(
            "config/kelbor/backann.ini",
            std::string(kSettings) + "LAYOUTFORMAT=LARKSPAN\n[KELBOR]\nLARKSPANCMD=/bin/true\nTEXTEDITCMD=/bin/sh " +
                viewer + "\n[Draftworks INTERFACES]\nLARKSPAN=EXT:.lnl ECOEXT:.eco\n");
        editorRun& editor = *(started = &start({"-i", ini, designs + "/loose.sch"}));
        ASSERT_TRUE(waitForLine("page 1 of loose.sch")) << read(editor.errors);
        frame = FindWindow("KelborFrame", nullptr);
        ASSERT_NE(0u, frame);
        EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 32849, 0));  // Tools > Package
        ASSERT_TRUE(answerWindow("^Package$", {"Return"}, 30000)) << read(editor.errors);
        ASSERT_TRUE(testsupport::waitUntil([&] { return read(designs + "/loose.sch").find("U2") != std::string::npos; },
                                           60000));
        EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 32850, 0));  // Tools > Create Layout Netlist
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return read(designs + "/loose.xrf").find("U2") != std::string::npos; }, 60000))
            << "the cross-reference saved with the design" << read(editor.errors);

        const std::string changes = sandbox.file("designs/loose.eco", changeFile);
        EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 32852, 0));  // Tools > Back Annotate
        ASSERT_TRUE(answerWindow("^Back Annotate$", {"alt+e", "ctrl+a"}, 30000)) << read(editor.errors);
        EXPECT_TRUE(screen().type("^Back Annotate$", changes));
        EXPECT_TRUE(answerWindow("^Back Annotate$", {"Return"}, 5000));
        // Questions on the way (the layout netlist is newer than the one the change file names) are
        // answered Yes until the preview list comes.
        bool previewed = false;
        for (const auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end && !previewed;) {
            answerWindow("^Draftworks$", {"alt+y"}, 300);
            previewed = answerWindow("^Back Annotate Preview$", {}, 700);
        }
        ASSERT_TRUE(previewed) << "the preview list came" << read(editor.errors);
    }
    // File > Checkpoint chosen on the editor's frame: true once the checkpoint dialog is up.
    ::testing::AssertionResult openCheckpointDialog() {
        const HWND frame = FindWindow("KelborFrame", nullptr);
        if (!frame || !PostMessage(frame, WM_COMMAND, 33050, 0)) return ::testing::AssertionFailure() << "no frame";
        return answerWindow("^Checkpoints$", {}, 30000);
    }
    // Create in the checkpoint dialog (the options and the description taken as they come) until
    // the file `taken` of the new checkpoint is there; the keys pressed again when nothing came.
    bool takeCheckpointInDialog(const std::string& taken) {
        bool made = false;
        for (int tries = 0; tries < 3 && !made; ++tries) {
            EXPECT_TRUE(answerWindow("^Checkpoints$", {"alt+c"}, 5000));
            if (answerWindow("^CheckPoint Options$", {"Return"}, 10000))
                answerWindow("^CheckPoint Description$", {"Escape"}, 10000);
            made = testsupport::waitUntil([&] { return ::access(taken.c_str(), F_OK) == 0; }, 15000);
        }
        return made;
    }
    // Closes the editor, No to each save question that comes: true once it has ended.
    bool closeEditorDiscarding(editorRun& editor) {
        closeEditor();
        return testsupport::waitUntil(
            [&] {
                answerWindow("^Draftworks$", {"alt+n"}, 300);
                return editor.waitForEnd(200);
            },
            30000);
    }
    static constexpr const char* kSettings = "; settings of the on-screen test\n[Draftworks]\nAUTOSAVE=0\n";
    std::unique_ptr<screentest::ScreenLock> lock;
    std::string settings;
    std::vector<std::unique_ptr<editorRun>> owned;
    std::vector<editorRun*> runs;
};

TEST_F(DraftwellOnScreen, StartsUntitledAndQuitsLeavingTheSettingsAlone) {
    editorRun& editor = start({"-i", "fixture.ini"});
    ASSERT_TRUE(waitForLine("page 1 of new1")) << read(editor.errors);
    screenshot("draftwell-untitled.png");
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
    EXPECT_EQ(kSettings, read(settings)) << "nothing changed, nothing written";
    EXPECT_EQ("", read(editor.errors));
}

TEST_F(DraftwellOnScreen, OffersANewerAutosaveCopyAndOpensItInPlaceOfTheDesign) {
    const std::string design = sandbox / "designs/a.sch";
    const std::string copy = copyOf(sandbox / "designs/b.sch", sandbox / "designs/a.scv");
    struct timespec old[2];
    clock_gettime(CLOCK_REALTIME, &old[0]);
    old[0].tv_sec -= 100;
    old[1] = old[0];
    utimensat(AT_FDCWD, design.c_str(), old, 0);
    editorRun& editor = start({"-i", "fixture.ini", "a.sch"});
    // The question, captioned with the design's path.
    ASSERT_TRUE(screen().waitForWindow("designs/a\\.sch$")) << read(editor.errors);
    EXPECT_TRUE(screen().keys("designs/a\\.sch$", {"Return"}));
    ASSERT_TRUE(waitForLine("page 1 of a.sch")) << read(editor.errors);
    screenshot("draftwell-autosave-recovered.png");
    EXPECT_EQ(read(sandbox / "designs/b.sch"), read(design)) << "the copy took the design's place";
    EXPECT_NE(0, ::access(copy.c_str(), F_OK)) << "the copy is gone once in place";
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// A changed design and the close box: the design's save question comes once; No ends the program
// and leaves the design's file as it was.
TEST_F(DraftwellOnScreen, ClosingAChangedDesignAsksItsSaveQuestionOnce) {
    const std::string before = read(sandbox / "designs/a.sch");
    editorRun& editor = start({"-i", "fixture.ini", "a.sch"});
    ASSERT_TRUE(waitForLine("page 1 of a.sch")) << read(editor.errors);
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", "600", "700"}));
    runCommands({57642});  // Edit > Select All
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"Delete"}));
    ASSERT_TRUE(settled());
    closeEditor();
    int asked = 0;
    for (const auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end && !editor.waitForEnd(200);) {
        if (!screen().waitForWindow("^Draftworks$", 300)) continue;
        // The program's own picture waits for its loop, which a question holds: the screen is read.
        if (++asked == 1) screenPicture("draftwell-exit-save-question.png");
        EXPECT_TRUE(screen().keys("^Draftworks$", {"alt+n"}, 5000));
        EXPECT_TRUE(screen().waitForNoWindow("^Draftworks$", 10000));
    }
    ASSERT_TRUE(editor.waitForEnd(5000)) << "the editor did not end";
    EXPECT_EQ(0, editor.code);
    EXPECT_EQ(1, asked) << "the design's question, once";
    EXPECT_EQ(before, read(sandbox / "designs/a.sch")) << "No writes nothing";
}

TEST_F(DraftwellOnScreen, OpensADesignAndALaterStartHandsItsDesignOver) {
    editorRun& first = start({"-i", "fixture.ini", "a.sch"});
    ASSERT_TRUE(waitForLine("page 1 of a.sch")) << read(first.errors);
    const std::string shot = screenshot("draftwell-a-page1.png");
    struct stat st {};
    EXPECT_EQ(0, ::stat(shot.c_str(), &st));
    EXPECT_GT(st.st_size, 1000);

    editorRun& second = start({"b.sch"});
    ASSERT_TRUE(second.waitForEnd(20000));
    EXPECT_EQ(0, second.code) << read(second.errors);
    ASSERT_TRUE(waitForLine("page 1 of b.sch")) << read(first.errors);
    EXPECT_FALSE(first.process.ended()) << "the first editor goes on";

    closeEditor();
    ASSERT_TRUE(first.waitForEnd(20000));
    EXPECT_EQ(0, first.code);
    EXPECT_EQ("", read(first.errors));
}

// A design in the editing window, a second window on it (Window > New), the windows cascaded:
// each caption is its window's title, numbered among the windows of the page.
TEST_F(DraftwellOnScreen, ASecondWindowOnADesignNumbersBothTitles) {
    editorRun& editor = start({"-i", "fixture.ini", "a.sch", "b.sch"});
    ASSERT_TRUE(waitForLine("page 1 of b.sch")) << read(editor.errors);
    // The captions of the design windows through the test build's hook.
    auto titles = [&] {
        EXPECT_TRUE(ask("titles.request", "", "frames end")) << read(editor.errors);
        std::vector<std::string> frames;
        for (const std::string& l : answer)
            if (l.rfind("frame ", 0) == 0) frames.push_back(l);
        return frames;
    };
    // (The display hands the keys to the editor in the order typed: the menu is down before its
    // item is chosen.)
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"alt+w", "Return"}));  // New
    std::vector<std::string> frames;
    testsupport::waitUntil([&] { return (frames = titles()).size() == 3; }, 30000, 100);
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"alt+w", "Down", "Return"}));  // Cascade
    frames = titles();
    EXPECT_EQ(frames,
              (std::vector<std::string>{"frame  a.sch  p.1   ", "frame  b.sch:1  p.1   ", "frame  b.sch:2  p.1   "}));
    screenshot("draftwell-two-windows.png");
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// The frame with a design: the five bars (three of them shown with a design, the part and marker
// combos on theirs), the status panes, the About box over it and the symbol editor's bar when a
// symbol library's window is active; at the desktop's text size and at 1.5 times it.
TEST_F(DraftwellOnScreen, FrameBarsAboutBoxAndSymbolBarAtTwoTextSizes) {
    for (const char* scale : {"1", "1.5"}) {
        const std::string suffix = std::string(scale) == "1" ? "" : "-scaled";
        std::remove((sandbox / "log.txt").c_str());
        editorRun& editor = start({"-i", "fixture.ini", "a.sch"}, "", std::string("GDK_DPI_SCALE=") + scale);
        ASSERT_TRUE(waitForLine("page 1 of a.sch")) << read(editor.errors);
        screenshot("draftwell-frame" + suffix + ".png");
        const HWND frame = FindWindow("KelborFrame", nullptr);
        ASSERT_NE(0u, frame);
        EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 57664, 0));  // Help > About
        screenshot("draftwell-about" + suffix + ".png");
        // The box is the desktop's window titled with its caption; Enter presses OK.
        EXPECT_TRUE(screen().keys("^About Draftworks$", {"Return"})) << "the About box is up";
        EXPECT_TRUE(screen().waitForNoWindow("^About Draftworks$")) << "Enter pressed OK";
        EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 32873, 0));  // a new symbol library
        screenshot("draftwell-symbol" + suffix + ".png");
        closeEditor();
        ASSERT_TRUE(editor.waitForEnd(20000));
        EXPECT_EQ(0, editor.code);
        EXPECT_EQ("", read(editor.errors));
    }
}

// Create Netlist on a design whose part's symbol its library no longer has, without a message
// viewer: the design cannot be saved and is not netlisted, and the message list comes up over the
// window with the missing symbol and why nothing was written; F10 (File > View Messages) opens the
// list again from the keyboard.
TEST_F(DraftwellOnScreen, CreateNetlistOnAMissingSymbolShowsTheReasonInTheMessageList) {
    const std::string designs = sandbox / "designs";
    for (const char* name : {"nosym.sch", "rc.slb"})
        copyOf(std::string(SUITE_TEST_FIXTURES) + "/messages/nosym/" + name, designs + "/" + name);
    editorRun& editor = start({"-i", settings, designs + "/nosym.sch"});
    // The part without its symbol is lost on reading, which the open says at once.
    ASSERT_TRUE(answerWindow("^Error$", {"Return"}, 30000)) << read(editor.errors);
    ASSERT_TRUE(waitForLine("page 1 of nosym.sch")) << read(editor.errors);
    const HWND frame = FindWindow("KelborFrame", nullptr);
    ASSERT_NE(0u, frame);
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 5634, 0));  // Analysis > Create Netlist
    ASSERT_TRUE(answerWindow("^Messages - .*nosym\\.sch$", {}, 30000)) << read(editor.errors);
    ASSERT_TRUE(ask("messages.request", "", "messages end")) << read(editor.errors);
    std::string listed;
    for (const std::string& l : answer) listed += l + "\n";
    EXPECT_NE(listed.find("Cannot find symbol:  C"), std::string::npos) << listed;
    EXPECT_NE(listed.find("the design is not saved"), std::string::npos) << listed;
    const std::string shot = screenshot("draftwell-messages-missing-symbol.png");
    EXPECT_TRUE(screen().keys("^Messages - ", {"Return"}));
    ASSERT_TRUE(screen().waitForNoWindow("^Messages - ")) << "Close ended the list";

    // F10 in the design's window: the list again, not the menu bar.
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"F10"}));
    ASSERT_TRUE(answerWindow("^Messages - .*nosym\\.sch$", {}, 30000)) << "F10 opened the list";
    screenshot("draftwell-messages-f10.png");
    EXPECT_TRUE(screen().keys("^Messages - ", {"Escape"}));
    ASSERT_TRUE(screen().waitForNoWindow("^Messages - "));
    EXPECT_FALSE(std::ifstream(designs + "/nosym.net").good()) << "no netlist of a design with a missing symbol";
    closeEditor();
    // The design lost its part on reading: the question whether to save it is answered No.
    for (const auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end && !editor.waitForEnd(300);)
        answerWindow("^Draftworks$", {"alt+n"}, 300);
    ASSERT_TRUE(editor.waitForEnd(5000));
}

// Create Netlist on a two-level design whose Netlist Setting is "Hierarchical": the netlist has
// the top design calling the block's subcircuit, the block's parts written once inside it.
TEST_F(DraftwellOnScreen, CreateNetlistOfAHierarchicalDesignWritesTheBlockAsASubcircuit) {
    const std::string designs = sandbox / "designs";
    for (const char* name : {"hrc.slb", "hrcblk.sch"})
        copyOf(std::string(SUITE_TEST_FIXTURES) + "/hier/" + name, designs + "/" + name);
    std::string top = read(std::string(SUITE_TEST_FIXTURES) + "/hier/htop.sch");
    const std::string title = "a TITLE=htop\n";
    ASSERT_NE(top.find(title), std::string::npos);
    top.insert(top.find(title) + title.size(), "a NetlistFormat=Hierarchical\n");
    testsupport::writeFile(designs + "/htop.sch", top);
    editorRun& editor = start({"-i", settings, designs + "/htop.sch"});
    ASSERT_TRUE(waitForLine("page 1 of htop.sch")) << read(editor.errors);
    const HWND frame = FindWindow("KelborFrame", nullptr);
    ASSERT_NE(0u, frame);
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 5634, 0));  // Analysis > Create Netlist
    std::string net;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return (net = read(designs + "/htop.net")).find(".ENDS") != std::string::npos; }, 60000, 100))
        << net << read(editor.errors);
    EXPECT_EQ(net.rfind("* Draftworks Hierarchical Netlist *\n", 0), 0u) << net;
    EXPECT_NE(net.find("X_X1          IN MID hrcblk"), std::string::npos) << net;
    EXPECT_NE(net.find(".SUBCKT hrcblk IN OUT"), std::string::npos) << net;
    EXPECT_TRUE(testsupport::waitUntil([&] { return std::ifstream(designs + "/htop.cir").good(); }, 30000));
    screenshot("draftwell-hierarchical-netlist.png");
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// The board flow from the menus on five loose NAND gates: Tools > Package numbers them into two
// packages (the design saved with them), Create Layout Netlist writes the Protel netlist, then, in
// a second start configured for EDIF, the EDIF one; each time Run Layout Editor starts pcb-rnd
// with the netlist it imports (the shipped command line's importer options, run in batch form
// here so that it saves the board and ends), and the board holds every net with every part's
// terminals. The Package, Reports, Bill of Materials and Configure Layout Editor dialogs are shown
// on the way.
TEST_F(DraftwellOnScreen, PackageLayoutNetlistsAndTheLayoutEditorsBoardFromTheMenus) {
    if (std::system("command -v pcb-rnd > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pcb-rnd is not installed (scripts/deps.sh installs it)";
    const std::string designs = sandbox / "designs";
    for (const char* name : {"loose.sch", "nand.slb", "nand.plb"})
        copyOf(sharedFixtures() + "/board/" + name, designs + "/" + name);
    const std::string layout =
        sandbox.file("layout.sh", "exec pcb-rnd --gui batch \"$@\" < /dev/null > /dev/null 2>&1\n");
    struct format {
        const char* name;
        const char* importer;
        const char* ext;
    };
    bool first = true;
    for (const format& f : {format{"PROTEL", "protel_net", ".pro"}, format{"EDIF", "edif", ".edn"}}) {
        SCOPED_TRACE(f.name);
        const std::string board = sandbox / (std::string(f.name) + ".lht");
        const std::string ini =
            sandbox.file("config/kelbor/board.ini",
                         std::string(kSettings) + "LAYOUTFORMAT=" + f.name + "\n[KELBOR]\nLARKSPANCMD=/bin/sh " +
                             layout + " -c plugins/import_sch/import_fmt=" + f.importer +
                             " -c plugins/import_sch/args=%f -c rc/action_string=ImportSch();SaveTo(LayoutAs," + board +
                             ")\n[Draftworks INTERFACES]\nPROTEL=EXT:.pro ECOEXT:.was\nEDIF=EXT:.edn\n");
        std::remove((sandbox / "log.txt").c_str());
        editorRun& editor = start({"-i", ini, designs + "/loose.sch"});
        ASSERT_TRUE(waitForLine("page 1 of loose.sch")) << read(editor.errors);
        const HWND frame = FindWindow("KelborFrame", nullptr);
        ASSERT_NE(0u, frame);
        if (first) {
            EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 32849, 0));  // Tools > Package
            ASSERT_TRUE(answerWindow("^Package$", {}, 30000)) << read(editor.errors);
            screenshot("draftwell-package-dialog.png");
            EXPECT_TRUE(answerWindow("^Package$", {"Return"}, 5000));
            ASSERT_TRUE(testsupport::waitUntil(
                [&] { return read(designs + "/loose.sch").find("U2") != std::string::npos; }, 60000))
                << "the packaged design was saved" << read(editor.errors);
            // File > Reports, Display: the bill of materials of the two packages.
            EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 4113, 0));
            ASSERT_TRUE(answerWindow("^Reports$", {}, 30000)) << read(editor.errors);
            EXPECT_TRUE(answerWindow("^Reports$", {"alt+d"}, 5000));
            ASSERT_TRUE(answerWindow("^Bill of Materials$", {}, 60000)) << read(editor.errors);
            screenshot("draftwell-bill-of-materials.png");
            EXPECT_TRUE(answerWindow("^Bill of Materials$", {"Escape"}, 5000));
            ASSERT_TRUE(screen().waitForNoWindow("^Bill of Materials$"));
            EXPECT_TRUE(answerWindow("^Reports$", {"Escape"}, 5000));
            ASSERT_TRUE(screen().waitForNoWindow("^Reports$"));
        }
        const std::string netlist = designs + "/loose" + f.ext;
        EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 32850, 0));  // Tools > Create Layout Netlist
        ASSERT_TRUE(testsupport::waitUntil([&] { return read(netlist).find("U2") != std::string::npos; }, 60000))
            << netlist << read(editor.errors);
        if (first) {
            EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 32853, 0));  // Tools > Configure Layout Editor
            ASSERT_TRUE(answerWindow("^Configure Tools$", {}, 30000)) << read(editor.errors);
            screenshot("draftwell-configure-layout-editor.png");
            EXPECT_TRUE(answerWindow("^Configure Tools$", {"Escape"}, 5000));
            ASSERT_TRUE(screen().waitForNoWindow("^Configure Tools$"));
        }
        EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 32851, 0));  // Tools > Run Layout Editor
        ASSERT_TRUE(testsupport::waitUntil([&] { return !boardtest::boardNets(read(board)).empty(); }, 120000))
            << "pcb-rnd saved no board " << board << read(editor.errors);
        EXPECT_EQ(boardtest::boardNets(read(board)), boardtest::looseGateNets());
        // The editor still serves other programs once the layout editor it started has ended.
        closeEditor();
        for (const auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end && !editor.waitForEnd(300);)
            answerWindow("^Draftworks$", {"alt+n"}, 300);
        ASSERT_TRUE(editor.waitForEnd(5000));
        first = false;
    }
}

// The shipped digital and board parts (two gates of a 74HC00, a 74HC74, two resistors, an LED, a
// five-pin header) packaged from the menu, then Tools > Run Layout Editor with the shipped command
// line: pcb-rnd opens with the board handed over, every part placed with its footprint inside the
// board's outline (as pcb-rnd's own centroid export reads the board it saved) and every net with its
// pins, shown zoomed onto its parts. pcb-rnd's backups go to the user's state folder: the design's
// folder keeps only what the editor wrote.
TEST_F(DraftwellOnScreen, RunLayoutEditorOpensPcbRndWithThePartsOfTheBoard) {
    if (std::system("command -v pcb-rnd > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pcb-rnd is not installed (scripts/deps.sh installs it)";
    const std::string designs = sandbox / "designs";
    copyOf(sharedFixtures() + "/board/starter.sch", designs + "/starter.sch");
    // pcb-rnd as the shipped settings start it, through a stand-in that tells the test its process
    // and has pcb-rnd back the board up every second.
    const std::string pidFile = sandbox / "pcb-rnd.pid";
    const std::string program =
        sandbox.file("bin/pcb-rnd", "#!/bin/sh\necho $$ > '" + pidFile +
                                        "'\nexec pcb-rnd --gui gtk2_gdk -c rc/backup_interval=1 \"$@\"\n");
    ::chmod(program.c_str(), 0755);
    const std::string board = sandbox / "starter.lht";
    std::string shipped;
    {
        std::istringstream lines(read(std::string(SUITE_TESTS_DIR) + "/../share/kelbor/Kelbor.ini"));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("LARKSPANCMD=pcb-rnd ", 0) == 0) shipped = line.substr(std::strlen("LARKSPANCMD=pcb-rnd "));
    }
    ASSERT_NE(shipped.find("rc/action_string="), std::string::npos) << "the shipped command line runs actions";
    const std::string ini =
        sandbox.file("config/kelbor/starter.ini",
                     std::string(kSettings) + "LAYOUTFORMAT=PROTEL\n[KELBOR]\nLIBPATH=" + SUITE_TESTS_DIR +
                         "/../share/kelbor/lib\nLARKSPANCMD=" + program + " " + shipped + ";SaveTo(LayoutAs," + board +
                         ")\n[Draftworks INTERFACES]\nPROTEL=EXT:.pro ECOEXT:.was\n");
    editorRun& editor = start({"-i", ini, designs + "/starter.sch"});
    ASSERT_TRUE(waitForLine("page 1 of starter.sch")) << read(editor.errors);
    const HWND frame = FindWindow("KelborFrame", nullptr);
    ASSERT_NE(0u, frame);
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 32849, 0));  // Tools > Package
    ASSERT_TRUE(answerWindow("^Package$", {"Return"}, 30000)) << read(editor.errors);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return read(designs + "/starter.sch").find("U2") != std::string::npos; }, 60000))
        << "the packaged design was saved" << read(editor.errors);
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 32851, 0));  // Tools > Run Layout Editor
    std::string saved;
    ASSERT_TRUE(testsupport::waitUntil([&] { return !boardtest::boardNets(saved = read(board)).empty(); }, 120000, 100))
        << "pcb-rnd saved no board " << board << read(editor.errors);
    EXPECT_EQ(boardtest::boardNets(saved).size(), 8u) << saved;
    for (const char* part : {"refdes=U1", "refdes=U2", "refdes=R1", "refdes=R2", "refdes=D1", "refdes=J1",
                             "footprint=dip(14)", "footprint=acy(400)", "footprint=LED5", "footprint=connector(1,5)"})
        EXPECT_NE(saved.find(part), std::string::npos) << part;
    // Every part's place inside the board: the board's size as pcb-rnd saved it, the places as its
    // centroid export (XY, in mm) reads the saved board.
    double width = 0, height = 0;
    {
        const std::size_t size = saved.find("ha:size {");
        ASSERT_NE(size, std::string::npos) << saved;
        std::istringstream meta(saved.substr(size, saved.find('}', size) - size));
        for (std::string word, equals, value; meta >> word;)
            if ((word == "x" || word == "y") && meta >> equals >> value)
                (word == "x" ? width : height) = std::atof(value.c_str());
    }
    ASSERT_GT(width, 0.0);
    ASSERT_GT(height, 0.0);
    const std::string xy = sandbox / "starter.xy";
    const testsupport::ToolAnswer exported =
        testsupport::runTool({"pcb-rnd", "-x", "XY", "--xy-unit", "mm", "--xyfile", xy, board}, 60000);
    ASSERT_EQ(exported.code, 0) << exported.err;
    std::map<std::string, std::pair<double, double>> places;
    {
        std::istringstream lines(read(xy));
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line[0] == '#') continue;
            // "refdes,\"description\",\"value\",x,y,rotation,side": the description may hold commas.
            std::vector<std::string> fields;
            for (std::size_t end = line.size(), comma;
                 fields.size() < 4 && (comma = line.rfind(',', end - 1)) != std::string::npos; end = comma)
                fields.push_back(line.substr(comma + 1, end - comma - 1));
            ASSERT_EQ(fields.size(), 4u) << line;
            places[line.substr(0, line.find(','))] = {std::atof(fields[3].c_str()), std::atof(fields[2].c_str())};
        }
    }
    EXPECT_EQ(places.size(), 6u) << read(xy);
    for (const auto& [part, at] : places)
        EXPECT_TRUE(at.first > 0 && at.first < width && at.second > 0 && at.second < height)
            << part << " at (" << at.first << ", " << at.second << ") mm, the board " << width << " x " << height
            << " mm";

    // pcb-rnd's window, made large and zoomed onto the parts with its own command line (":"). The
    // size is asked for once pcb-rnd takes commands: until then it gives its window the size it
    // remembers, undoing one asked for earlier; asked again until the window has it.
    const int pid = std::atoi(read(pidFile).c_str());
    ASSERT_GT(pid, 0);
    const testsupport::ScreenOf layout(pid);
    unsigned long window = 0;
    ASSERT_TRUE(layout.waitForWindow("pcb-rnd$", 60000, &window));
    auto command = [&](const char* action) {
        EXPECT_TRUE(layout.keys("pcb-rnd$", {"colon"}));
        EXPECT_TRUE(layout.type("pcb-rnd$", action));
        EXPECT_TRUE(layout.keys("pcb-rnd$", {"Return"}));
    };
    command("Select(All)");
    testsupport::ScreenOf::Box box;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            xdotool({"windowsize", std::to_string(window), "1200", "900"});
            return layout.box("pcb-rnd$", box, 5000) && box.width == 1200 && box.height == 900;
        },
        30000, 500))
        << "pcb-rnd's window stays " << box.width << "x" << box.height;
    command("Zoom(Selected)");
    command("Zoom(+1.5)");  // a margin round the parts, their labels inside the window
    command("Unselect(All)");
    screenshot("pcb-rnd-board-after-run-layout-editor.png");
    // pcb-rnd's backup of the board, in the user's state folder.
    const std::string state = sandbox / "state/kelbor/pcb-rnd";
    auto named = [](const std::string& folder, const std::string& ending) {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
            const std::string name = e.path().filename().string();
            if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                found.push_back(name);
        }
        return found;
    };
    EXPECT_TRUE(testsupport::waitUntil([&] { return !named(state, ".backup").empty(); }, 30000))
        << "no backup in " << state;
    ::kill(pid, SIGTERM);
    EXPECT_TRUE(layout.waitForNoWindow("pcb-rnd$", 30000));
    for (const char* ending : {".backup", ".save"})
        EXPECT_EQ(named(designs, ending), std::vector<std::string>{}) << "pcb-rnd's files in the design's folder";
    // Killed within the editor's watch of the programs it starts, pcb-rnd ends with a failure the
    // editor says in a box; a slower run has let the watch go by then and says nothing.
    answerWindow("^(Error|Draftworks)$", {"Return"}, 5000);
    closeEditor();
    for (const auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end && !editor.waitForEnd(300);)
        answerWindow("^Draftworks$", {"alt+n"}, 300);
    ASSERT_TRUE(editor.waitForEnd(5000));
}

// F10 in the symbol window (File > Edit Library): the program's own message list (the symbol
// editor's messages belong to no design), not the menu bar.
TEST_F(DraftwellOnScreen, F10InTheSymbolWindowOpensTheProgramsMessageList) {
    editorRun& editor = start({"-i", "fixture.ini"});
    ASSERT_TRUE(waitForLine("page 1 of new1")) << read(editor.errors);
    EXPECT_EQ(0, xdotool({"mousemove", "600", "700"}));
    ASSERT_TRUE(screen().keys("^Kelbor Draftworks", {"alt+f", "l"}));
    ASSERT_TRUE(answerWindow("^Draftworks$", {"Return"}, 30000)) << "File > Edit Library warned first";
    std::string shown;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return (shown = shownSymbol()).rfind("symbol ", 0) == 0 && shown != "symbol none"; }, 30000))
        << "no symbol window: " << shown;
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"F10"}));
    ASSERT_TRUE(answerWindow("^Messages$", {}, 30000)) << "F10 opened the program's list";
    screenshot("draftwell-symbol-f10.png");
    EXPECT_TRUE(screen().keys("^Messages$", {"Escape"}));
    ASSERT_TRUE(screen().waitForNoWindow("^Messages$"));
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000)) << read(editor.errors);
}

// The desktop neither highlights a greyed menu item nor reports the pointer over it, so its prompt
// must be its tooltip: Undo with nothing to take back carries it; View Messages, which can be
// chosen, carries none.
TEST_F(DraftwellOnScreen, AGreyedMenuItemShowsWhyInItsTooltip) {
    editorRun& editor = start({"-i", "fixture.ini"});
    ASSERT_TRUE(waitForLine("page 1 of new1")) << read(editor.errors);
    const int undo = 57643, viewMessages = 4107;
    std::map<int, std::string> tips;
    // The menu bar is made again after the states change: asked again until it shows them.
    testsupport::waitUntil(
        [&] {
            if (!ask("menutips.request", std::to_string(undo) + "\n" + std::to_string(viewMessages) + "\n",
                     "menutips end", 15000))
                return false;
            tips.clear();
            for (const std::string& l : answer) {
                std::istringstream in(l);
                std::string word;
                int id = 0;
                if (in >> word >> id && word == "menutip") {
                    std::string tip;
                    std::getline(in, tip);
                    tips[id] = tip.empty() ? tip : tip.substr(1);
                }
            }
            return !tips[undo].empty();
        },
        30000, 500);
    std::string states;
    for (const std::string& l : answer)
        if (l.rfind("menustate", 0) == 0) states += l + "\n";
    EXPECT_EQ(tips[undo], "Undoes the last action") << states;
    EXPECT_EQ(tips[viewMessages], "") << "an item that can be chosen has no tooltip";
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000)) << read(editor.errors);
}

// The File menu with eight recent files and the Window menu with its list of windows open at the
// height their items need, the first time as later: the items the program adds as a menu opens
// are there before the desktop measures it (the File menu was cut short with scroll arrows over
// Exit, the Window menu two rows high). Opened from the keyboard, so keyboard use of the menus goes
// on working.
TEST_F(DraftwellOnScreen, MenusOpenAtTheHeightTheirItemsNeed) {
    // Eight recent files, kept where the program keeps them between sessions.
    sandbox.file("config/kelbor/fixture.ini", std::string(kSettings) + "MRUListLength=8\n");
    for (int i = 1; i <= 8; ++i)
        ASSERT_EQ(ERROR_SUCCESS, plat::regSetString(HKEY_CURRENT_USER, "Software\\Kelbor\\Draftworks\\Recent File List",
                                                    "File" + std::to_string(i),
                                                    sandbox.file("designs/recent" + std::to_string(i) + ".sch", "")));
    editorRun& editor = start({"-i", "fixture.ini"});
    ASSERT_TRUE(waitForLine("page 1 of new1")) << read(editor.errors);
    auto openMenus = [&] {
        std::vector<std::string> open;
        // Asked again by the caller while the menu is still opening.
        if (!ask("openmenus.request", "", "openmenus end", 5000)) return open;
        for (const std::string& l : answer)
            if (l.rfind("openmenu ", 0) == 0) open.push_back(l);
        return open;
    };
    // The key, the least number of items the menu opens with (the File menu's eight recent files
    // among them) and its picture.
    for (const auto& [key, least, shot] :
         {std::tuple<std::string, int, std::string>{"alt+f", 24, "draftwell-file-menu-recent.png"},
          {"alt+w", 4, "draftwell-window-menu.png"},
          {"alt+f", 24, ""}}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {key}));
        std::vector<std::string> open;
        testsupport::waitUntil([&] { return !(open = openMenus()).empty(); }, 30000, 200);
        ASSERT_EQ(1u, open.size()) << "one menu open";
        std::istringstream in(open[0]);
        std::string word;
        int items = 0, shown = 0, needed = 0;
        in >> word >> items >> shown >> needed;
        EXPECT_GE(shown, needed) << open[0];
        EXPECT_GE(items, least) << open[0];
        if (!shot.empty()) screenPicture(shot);
        EXPECT_TRUE(testsupport::pressKeys({"Escape"}));
        ASSERT_TRUE(testsupport::waitUntil([&] { return openMenus().empty(); }, 30000, 200)) << "the menu closes";
    }
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000)) << read(editor.errors);
}

// The program's window opens where it was when the program was last closed, start after start,
// with no window manager and under one that puts a title bar above the window: the place kept is
// the client area's, and the window manager's border is not added to it at each start.
TEST_F(DraftwellOnScreen, TheWindowOpensWhereItWasWhenTheProgramWasClosed) {
    const bool openbox = testsupport::runTool({"sh", "-c", "command -v openbox"}).code == 0;
    for (const bool managed : {false, true}) {
        SCOPED_TRACE(managed ? "under openbox" : "with no window manager");
        if (managed && !openbox) GTEST_SKIP() << "openbox is not installed";
        testsupport::PlainWindowManager manager;
        if (managed) {
            ASSERT_TRUE(manager.start(sandbox.path()));
        }
        std::vector<std::pair<int, int>> places;
        for (int run = 0; run < 3; ++run) {
            editorRun& editor = start({"-i", "fixture.ini"});
            ASSERT_TRUE(waitForLine("page 1 of new1")) << read(editor.errors);
            ASSERT_TRUE(settled());
            testsupport::ScreenOf::Box frame;
            ASSERT_TRUE(screen().box("^Kelbor Draftworks", frame));
            places.emplace_back(frame.x, frame.y);
            closeEditor();
            ASSERT_TRUE(editor.waitForEnd(20000)) << read(editor.errors);
            EXPECT_EQ(0, editor.code) << read(editor.errors);
        }
        EXPECT_EQ(places[0], places[1]) << "the second start";
        EXPECT_EQ(places[0], places[2]) << "the third start";
    }
}

// On a desktop with a window manager and no settings daemon (openbox alone), the toolkit's own
// menu-bar key would take F10 before the window hears it: the program turns it off for its
// windows, so F10 is View Messages there too.
TEST_F(DraftwellOnScreen, F10OpensTheMessageListUnderAPlainWindowManager) {
    if (testsupport::runTool({"sh", "-c", "command -v openbox"}).code != 0) GTEST_SKIP() << "openbox is not installed";
    testsupport::PlainWindowManager manager;
    ASSERT_TRUE(manager.start(sandbox.path()));
    editorRun& editor = start({"-i", "fixture.ini"});
    ASSERT_TRUE(waitForLine("page 1 of new1")) << read(editor.errors);
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"F10"}));
    ASSERT_TRUE(answerWindow("^Messages$", {}, 30000)) << "F10 opened the list, not the File menu";
    screenshot("draftwell-f10-openbox.png");
    EXPECT_TRUE(screen().keys("^Messages$", {"Escape"}));
    ASSERT_TRUE(screen().waitForNoWindow("^Messages$"));
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000)) << read(editor.errors);
}

// Alt with a menu's letter, typed in the moment a window goes or comes, opens the frame's menu: the
// About box closed with Enter, a design window opened with File > New and one closed with File >
// Close, each followed at once by Help > About from the keyboard in one run of keys, the pointer
// over the frame (the keyboard falls to it as the box goes). Random input once found such a menu
// putting its grab on a window that no longer existed; with the toolkit's criticals fatal (the
// test script's environment) the editor lives through all of it, writes no toolkit complaint and
// ends as asked.
TEST_F(DraftwellOnScreen, MenuLettersTypedAsAWindowGoesOrComesOpenTheMenu) {
    editorRun& editor = start({"-i", "fixture.ini", "a.sch"});
    ASSERT_TRUE(waitForLine("page 1 of a.sch")) << read(editor.errors);
    testsupport::ScreenOf::Box frame;
    ASSERT_TRUE(screen().box("^Kelbor Draftworks", frame));
    EXPECT_EQ(0, xdotool({"mousemove", std::to_string(frame.x + frame.width / 2),
                          std::to_string(frame.y + frame.height / 2)}));
    ASSERT_TRUE(screen().keys("^Kelbor Draftworks", {"alt+h", "a"}));
    unsigned long box = 0;
    ASSERT_TRUE(screen().waitForWindow("^About Draftworks$", 30000, &box))
        << "Help > About from the keyboard" << read(editor.errors);
    const std::vector<std::vector<std::string>> runs = {
        {"Return", "alt+h", "a"},                // the box closed, and at once opened again
        {"Return", "alt+f", "n", "alt+h", "a"},  // a new design window, and at once the menu
        {"Return", "alt+f", "c", "alt+h", "a"},  // that window closed, and at once the menu
    };
    for (const std::vector<std::string>& keys : runs) {
        ASSERT_TRUE(screen().keys("^About Draftworks$", keys));
        // The box the menu brought is a window of its own: the one Enter closed is gone.
        std::vector<unsigned long> shown;
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return (shown = screen().windows("^About Draftworks$")).size() == 1 && shown.front() != box; },
            30000))
            << "the menu opened after " << keys[1] << " " << keys[2] << read(editor.errors);
        box = shown.front();
        ASSERT_TRUE(settled());
        ASSERT_FALSE(editor.waitForEnd(0)) << read(editor.errors);
    }
    EXPECT_TRUE(screen().keys("^About Draftworks$", {"Return"}));
    ASSERT_TRUE(screen().waitForNoWindow("^About Draftworks$"));
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000)) << read(editor.errors);
    EXPECT_EQ(0, editor.code);
    const std::string errors = read(editor.errors);
    EXPECT_EQ(std::string::npos, errors.find("CRITICAL **")) << errors;
    EXPECT_EQ(std::string::npos, errors.find("WARNING **")) << errors;
}

// File > Open and File > Save As ended by Escape just as a name is typed into the file dialog's
// location or name field: the dialog's chooser sets a short timer of its own on each letter, and a
// question it has put to the file system (a Return on a name, a folder being read) keeps the
// chooser past its dialog's end; the test holds it as such a question does. The editor keeps
// working with no toolkit critical (fatal here, as in the soak), and the chooser is let go.
TEST_F(DraftwellOnScreen, AFileDialogEndedAsANameIsTypedLeavesTheEditorRunning) {
    editorRun& editor = start({"-i", "fixture.ini", "a.sch"});
    ASSERT_TRUE(waitForLine("page 1 of a.sch")) << read(editor.errors);
    ASSERT_TRUE(ask("holdchooser.request", "", "choosers held")) << read(editor.errors);
    struct dialogCase {
        const char* letter;  // of the File menu
        const char* title;
        const char* toTheField;  // the key that puts the keyboard in the field typed into
        int escapes;             // that end the dialog from the field (Open's first closes the field)
    };
    int dialogs = 0;
    for (const dialogCase& c : {dialogCase{"o", "^Open$", "ctrl+l", 2}, dialogCase{"a", "^Save As$", "ctrl+a", 1}}) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(screen().keys("^Kelbor Draftworks", {"alt+f", c.letter}));
        ASSERT_TRUE(answerWindow(c.title, {c.toTheField}, 30000)) << read(editor.errors);
        // The letters and the Escapes in one go: the chooser's timer is still to run as the dialog
        // ends.
        std::vector<std::string> keys = {"key", "--delay", "1", "z", "z"};
        keys.insert(keys.end(), c.escapes, "Escape");
        EXPECT_EQ(0, xdotool(keys));
        ASSERT_TRUE(screen().waitForNoWindow(c.title)) << read(editor.errors);
        ASSERT_TRUE(waitForLine("chooser let go " + std::to_string(++dialogs))) << read(editor.errors);
        ASSERT_TRUE(settled());
        ASSERT_FALSE(editor.waitForEnd(0)) << read(editor.errors);
    }
    ASSERT_TRUE(closeEditorDiscarding(editor)) << read(editor.errors);
    const std::string errors = read(editor.errors);
    EXPECT_EQ(std::string::npos, errors.find("CRITICAL **")) << errors;
}

// File > Open with a design's path typed into the dialog's location field, Open pressed from the
// keyboard and at once the dialog's own search (Alt+S): the desktop answers the press a moment
// later, once the search shows with nothing selected, an Open that names no file. The editor lives
// through it (it ended there, on a toolkit critical) and the dialog stays, showing the search;
// the path typed again opens the design.
TEST_F(DraftwellOnScreen, OpenPressedAsTheFileDialogGoesToItsSearchIsRefusedAndTheDialogStays) {
    editorRun& editor = start({"-i", "fixture.ini", "a.sch"});
    ASSERT_TRUE(waitForLine("page 1 of a.sch")) << read(editor.errors);
    const std::string other = sandbox / "designs/b.sch";
    ASSERT_TRUE(screen().keys("^Kelbor Draftworks", {"alt+f", "o"}));
    ASSERT_TRUE(answerWindow("^Open$", {"ctrl+l"}, 30000)) << read(editor.errors);
    ASSERT_TRUE(screen().type("^Open$", other));
    // The dialog takes the name typed a moment after the last letter, and its file list then shows
    // no selected file any more (no row in the selection's blue).
    testsupport::ScreenOf::Box dialog;
    ASSERT_TRUE(screen().box("^Open$", dialog));
    const auto noRowSelected = [&](const testsupport::ScreenPicture& now) {
        for (int y = dialog.y + 75; y < dialog.y + dialog.height - 100; y += 2)
            for (int x = dialog.x + 170; x < dialog.x + dialog.width - 10; x += 8) {
                const std::uint32_t p = now.at(x, y);
                const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                if (b > 200 && r < 90 && g > 100 && g < 170) return false;
            }
        return true;
    };
    ASSERT_TRUE(
        testsupport::waitForSteadyScreen(dialog.x, dialog.y, dialog.width, dialog.height, 15000, noRowSelected));
    ASSERT_TRUE(answerWindow("^Open$", {"alt+o", "alt+s"}, 5000));
    // The toolkit answers the press a quarter of a second after it: the editor and its dialog are
    // still there a while after that.
    EXPECT_FALSE(editor.waitForEnd(2000)) << read(editor.errors);
    ASSERT_FALSE(editor.ended) << read(editor.errors);
    EXPECT_FALSE(screen().windows("^Open$").empty());
    screenPicture("draftwell-open-search-refused.png");
    bool gone = false;
    for (int tries = 0; tries < 3 && !gone; ++tries) {
        if (answerWindow("^Open$", {"ctrl+l", "ctrl+a"}, 5000) && screen().type("^Open$", other))
            answerWindow("^Open$", {"Return"}, 5000);
        gone = screen().waitForNoWindow("^Open$", 10000);
    }
    ASSERT_TRUE(gone) << read(editor.errors);
    ASSERT_TRUE(waitForLine("page 1 of b.sch")) << read(editor.errors);
    ASSERT_TRUE(closeEditorDiscarding(editor)) << read(editor.errors);
    const std::string errors = read(editor.errors);
    EXPECT_EQ(std::string::npos, errors.find("CRITICAL **")) << errors;
}

// Tools > Back Annotate from the menu on the packaged gates: the board tool's layout netlist with
// its cross-reference, then a hand-written change file of the board tool (U2 renamed U7, pins 1
// and 2 of U1 swapped) chosen in the Back Annotate dialog and applied from the preview list; the
// ".blg" report goes to the text editor of the settings, and the design saved with File > Save
// reads back with the new reference and the swap.
TEST_F(DraftwellOnScreen, BackAnnotateAppliesARenameAndAPinSwapFromTheBoardToolsChangeFile) {
    const std::string designs = sandbox / "designs";
    const std::string viewed = sandbox / "viewed.txt";
    editorRun* started = nullptr;
    HWND frame = 0;
    backAnnotateUpToThePreview(
        "*Tellurow backwardECO\n*ECOgroupheader 200\n150\n*refrename 201\nU2 U7\n"
        "*pinswap 201\nU1.1 U1.2\n",
        started, frame);
    if (HasFatalFailure()) return;
    editorRun& editor = *started;
    screenshot("draftwell-back-annotate-preview.png");
    EXPECT_TRUE(answerWindow("^Back Annotate Preview$", {"Return"}, 5000));  // Apply
    ASSERT_TRUE(testsupport::waitUntil([&] { return !read(viewed).empty(); }, 60000)) << "the report was shown";
    EXPECT_EQ(read(viewed), designs + "/loose.blg\n");
    const std::string report = read(designs + "/loose.blg");
    EXPECT_NE(report.find("U7"), std::string::npos) << report;

    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 57603, 0));  // File > Save
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return read(designs + "/loose.sch").find("U7") != std::string::npos; }, 60000))
        << read(designs + "/loose.sch");
    const std::string saved = read(designs + "/loose.sch");
    EXPECT_NE(saved.find("PKGREF=U7"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("PKGREF=U2"), std::string::npos) << saved;
    EXPECT_NE(saved.find("SWAP=I1 I2"), std::string::npos) << saved;
    closeEditor();
    for (const auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end && !editor.waitForEnd(300);)
        answerWindow("^Draftworks$", {"alt+n"}, 300);
    ASSERT_TRUE(editor.waitForEnd(5000));
}

// A change file whose second record names a package the design does not have: Back Annotate
// fails half way, and the rename it applied first is taken back, so the design saved afterwards
// is as it was.
TEST_F(DraftwellOnScreen, BackAnnotateThatFailsHalfWayLeavesTheDesignAsItWas) {
    const std::string designs = sandbox / "designs";
    const std::string viewed = sandbox / "viewed.txt";
    editorRun* started = nullptr;
    HWND frame = 0;
    backAnnotateUpToThePreview(
        "*Tellurow backwardECO\n*ECOgroupheader 200\n150\n*refrename 201\nU2 U7\n"
        "*pinswap 201\nU9.1 U9.2\n",
        started, frame);
    if (HasFatalFailure()) return;
    editorRun& editor = *started;
    EXPECT_TRUE(answerWindow("^Back Annotate Preview$", {"Return"}, 5000));  // Apply
    // The swap names a package the design does not have: the run fails after the rename, the
    // message list says so, and the rename is taken back.
    ASSERT_TRUE(answerWindow("^Messages - ", {}, 60000)) << read(editor.errors);
    EXPECT_TRUE(answerWindow("^Messages - ", {"Escape"}, 5000));
    ASSERT_TRUE(screen().waitForNoWindow("^Messages - "));
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 57603, 0));  // File > Save
    ASSERT_TRUE(ask("page.request", "", "page end")) << "the editor took the save and answered after it";
    const std::string saved = read(designs + "/loose.sch");
    EXPECT_NE(saved.find("PKGREF=U2"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("U7"), std::string::npos) << saved;
    closeEditor();
    for (const auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end && !editor.waitForEnd(300);)
        answerWindow("^Draftworks$", {"alt+n"}, 300);
    ASSERT_TRUE(editor.waitForEnd(5000));
}

// Tools > Back Annotate from the menu: the Back Annotate dialog offers the layout tools of the
// settings, the configured one chosen; Cancel changes nothing. Then the synthesis and FPGA tools,
// which this system lacks, say what is missing.
TEST_F(DraftwellOnScreen, BackAnnotateDialogAndTheMissingSynthesisAndFpgaTools) {
    const std::string designs = sandbox / "designs";
    for (const char* name : {"loose.sch", "nand.slb", "nand.plb"})
        copyOf(sharedFixtures() + "/board/" + name, designs + "/" + name);
    const std::string before = read(designs + "/loose.sch");
    const std::string ini =
        sandbox.file("config/kelbor/backann.ini", std::string(kSettings) +
                                                      "LAYOUTFORMAT=LARKSPAN\n[KELBOR]\nLARKSPANCMD=/bin/true\n"
                                                      "[Draftworks INTERFACES]\nLARKSPAN=EXT:.lnl ECOEXT:.eco\n"
                                                      "PROTEL=EXT:.pro ECOEXT:.was\n");
    editorRun& editor = start({"-i", ini, designs + "/loose.sch"});
    ASSERT_TRUE(waitForLine("page 1 of loose.sch")) << read(editor.errors);
    const HWND frame = FindWindow("KelborFrame", nullptr);
    ASSERT_NE(0u, frame);
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 32852, 0));  // Tools > Back Annotate
    ASSERT_TRUE(answerWindow("^Back Annotate$", {}, 30000)) << read(editor.errors);
    screenshot("draftwell-back-annotate-dialog.png");
    EXPECT_TRUE(answerWindow("^Back Annotate$", {"Escape"}, 5000));
    ASSERT_TRUE(screen().waitForNoWindow("^Back Annotate$"));
    EXPECT_EQ(read(designs + "/loose.sch"), before);

    // Tools > FPGA Settings: the design's FPGA settings in their dialog; Cancel keeps them.
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 33049, 0));
    ASSERT_TRUE(answerWindow("^FPGA Settings$", {}, 30000)) << read(editor.errors);
    screenshot("draftwell-fpga-settings.png");
    EXPECT_TRUE(answerWindow("^FPGA Settings$", {"Escape"}, 5000));
    ASSERT_TRUE(screen().waitForNoWindow("^FPGA Settings$"));
    EXPECT_EQ(read(designs + "/loose.sch"), before);

    // Tools > Run Tessary: the signal-integrity panel over the design's settings (no layout
    // netlist yet, so nothing to extract); Cancel keeps the design as it was.
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 32857, 0));
    ASSERT_TRUE(answerWindow("^Tessary$", {}, 30000)) << read(editor.errors);
    screenshot("draftwell-tessary-panel.png");
    EXPECT_TRUE(answerWindow("^Tessary$", {"Escape"}, 5000));
    ASSERT_TRUE(screen().waitForNoWindow("^Tessary$"));
    EXPECT_EQ(read(designs + "/loose.sch"), before);

    // Run Morik and Run XACTstep: neither tool exists here; each says which program is missing
    // and which setting names it. Ctrl+K says that the board tool it would highlight in is not
    // running.
    for (const UINT id : {32858u, 33019u, 33022u}) {
        EXPECT_TRUE(PostMessage(frame, WM_COMMAND, id, 0));
        ASSERT_TRUE(answerWindow("^Draftworks$", {}, 30000)) << id << read(editor.errors);
        EXPECT_TRUE(answerWindow("^Draftworks$", {"Return"}, 5000));
        ASSERT_TRUE(screen().waitForNoWindow("^Draftworks$"));
    }
    closeEditor();
    for (const auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end && !editor.waitForEnd(300);)
        answerWindow("^Draftworks$", {"alt+n"}, 300);
    ASSERT_TRUE(editor.waitForEnd(5000));
}

// The FPGA commands from the menu on a design implemented as XILINX logic: Create All XNF writes
// its XNF netlist, and Find Xilinx Net's dialog finds the net typed in it.
TEST_F(DraftwellOnScreen, CreateAllXnfAndFindXilinxNetFromTheMenu) {
    const std::string designs = sandbox / "designs";
    for (const char* name : {"fpga.sch", "nand.slb", "nand.plb"})
        copyOf(sharedFixtures() + "/board/" + name, designs + "/" + name);
    const std::string ini =
        sandbox.file("config/kelbor/fpga.ini", std::string(kSettings) + "[Draftworks INTERFACES]\nXILINX=EXT:.xnf\n");
    editorRun& editor = start({"-i", ini, designs + "/fpga.sch"});
    ASSERT_TRUE(waitForLine("page 1 of fpga.sch")) << read(editor.errors);
    const HWND frame = FindWindow("KelborFrame", nullptr);
    ASSERT_NE(0u, frame);
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 33020, 0));  // Tools > Create All XNF
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return read(designs + "/fpga/fpga.xnf").find("U1") != std::string::npos; }, 60000))
        << read(editor.errors);
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 33021, 0));  // Tools > Find Xilinx Net
    ASSERT_TRUE(answerWindow("^Find Xilinx Net$", {}, 30000)) << read(editor.errors);
    EXPECT_TRUE(screen().type("^Find Xilinx Net$", "N1"));
    screenshot("draftwell-find-xilinx-net.png");
    EXPECT_TRUE(answerWindow("^Find Xilinx Net$", {"Return"}, 5000));
    ASSERT_TRUE(screen().waitForNoWindow("^Find Xilinx Net$"));
    closeEditor();
    for (const auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end && !editor.waitForEnd(300);)
        answerWindow("^Draftworks$", {"alt+n"}, 300);
    ASSERT_TRUE(editor.waitForEnd(5000));
}

// The menus of a design's window on screen, read back from the menus: on the first page of a
// design at its root, with nothing selected and no step to undo.
TEST_F(DraftwellOnScreen, DesignMenusAreEnabledAndCheckedByTheRules) {
    editorRun& editor = start({"-i", "fixture.ini", "a.sch"});
    ASSERT_TRUE(waitForLine("page 1 of a.sch")) << read(editor.errors);
    ASSERT_TRUE(
        ask("menus.request", "57643\n4358\n57642\n4865\n4609\n4612\n4877\n4876\n4874\n32850\n5121\n", "menus end"))
        << read(editor.errors);
    std::vector<std::string> menus;
    for (const std::string& l : answer)
        if (l.rfind("menu ", 0) == 0) menus.push_back(l);
    EXPECT_EQ(menus,
              (std::vector<std::string>{"menu 57643 off -", "menu 4358 off -", "menu 57642 on -", "menu 4865 off -",
                                        "menu 4609 off -", "menu 4612 on -", "menu 4877 on checked", "menu 4876 off -",
                                        "menu 4874 off -", "menu 32850 off -", "menu 5121 on -"}));
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"alt+n"}));  // Navigate dropped down
    screenshot("draftwell-navigate-menu.png");
    EXPECT_TRUE(testsupport::pressKeys({"Escape"}));
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// The toolbar's Print on the design's window prints the page on show at once on the program's
// printer, here one whose port is a file of the sandbox (the system profile's default printer).
TEST_F(DraftwellOnScreen, ToolbarPrintWritesThePageOnShowIntoThePrintersFile) {
    copyOf(sharedFixtures() + "/designs/three.sch", sandbox / "designs/three.sch");
    const std::string pdf = sandbox / "printed.pdf";
    sandbox.file("config/kelbor/system-profile.ini", "[windows]\ndevice=File Printer,pdf," + pdf + "\n");
    editorRun& editor = start({"-i", "fixture.ini", "three.sch"});
    ASSERT_TRUE(waitForLine("page 1 of three.sch")) << read(editor.errors);
    const HWND frame = FindWindow("KelborFrame", nullptr);
    ASSERT_NE(0u, frame);
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 33009, 0));
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < end && ::access(pdf.c_str(), F_OK) != 0) {
        plat::pumpPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(0, ::access(pdf.c_str(), F_OK)) << read(editor.errors);
    plat::Process text;
    plat::StartOptions o;
    o.arguments = {"pdftotext", pdf, sandbox / "printed.txt"};
    if (text.start(o) != 0) GTEST_SKIP() << "pdftotext is not installed";
    int code = -1;
    ASSERT_TRUE(text.waitForExit(30000, &code));
    // One sheet with the sheet's border and its zone labels (the text box's text is not drawn by
    // the program's windows either, so it is not looked for here).
    const std::string printed = read(sandbox / "printed.txt");
    EXPECT_EQ(1, std::count(printed.begin(), printed.end(), '\f')) << "one sheet: " << printed;
    for (const char* label : {"A", "B", "1", "4"}) EXPECT_NE(std::string::npos, printed.find(label)) << label;
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// Navigate > Next Page and Previous Page in a design's window: the window's title and the
// program's follow the page shown, the page is shown fitted, and Previous Page is enabled on
// page 2.
TEST_F(DraftwellOnScreen, NextAndPreviousPageMoveTheWindowsPage) {
    editorRun& editor = start({"-i", "fixture.ini", "a.sch"});
    ASSERT_TRUE(waitForLine("page 1 of a.sch")) << read(editor.errors);
    const HWND frame = FindWindow("KelborFrame", nullptr);
    ASSERT_NE(0u, frame);
    // The captions of the design windows, read through the test build's hook (the log starts
    // afresh after each read).
    auto titles = [this, &editor] {
        EXPECT_TRUE(ask("titles.request", "", "frames end")) << read(editor.errors);
        std::vector<std::string> frames;
        for (const std::string& l : answer)
            if (l.rfind("frame ", 0) == 0) frames.push_back(l);
        return frames;
    };
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 4866, 0));  // Next Page
    std::vector<std::string> shown;
    testsupport::waitUntil([&] { return (shown = titles()) == std::vector<std::string>{"frame  a.sch  p.2   "}; },
                           30000);
    EXPECT_EQ(shown, std::vector<std::string>{"frame  a.sch  p.2   "});
    // The program's own title names the page too, as the desktop shows it.
    EXPECT_TRUE(screen().waitForWindow("^Kelbor Draftworks.*a\\.sch  p\\.2"));
    // The page is shown fitted: its part's two pins lie well apart inside the window.
    ASSERT_TRUE(ask("page.request", "", "page end")) << read(editor.errors);
    std::vector<std::pair<int, int>> pins;
    for (const std::string& l : answer) {
        std::istringstream in(l);
        std::string word, ref;
        int index = 0, x = 0, y = 0;
        if (in >> word >> ref >> index >> x >> y && word == "pin") pins.emplace_back(x, y);
    }
    std::remove((sandbox / "log.txt").c_str());
    testsupport::ScreenOf::Box window;
    ASSERT_TRUE(screen().box("^Kelbor Draftworks", window));
    ASSERT_EQ(pins.size(), 2u);
    for (const auto& [x, y] : pins) {
        EXPECT_GT(x, window.x);
        EXPECT_LT(x, window.x + window.width);
        EXPECT_GT(y, window.y);
        EXPECT_LT(y, window.y + window.height);
    }
    EXPECT_GT(std::abs(pins[1].first - pins[0].first), window.width / 4) << "the page's items fill the window";
    ASSERT_TRUE(ask("menus.request", "4865\n4866\n", "menus end")) << read(editor.errors);
    std::vector<std::string> menus;
    for (const std::string& l : answer)
        if (l.rfind("menu ", 0) == 0) menus.push_back(l);
    EXPECT_EQ(menus, (std::vector<std::string>{"menu 4865 on -", "menu 4866 off -"}));
    screenshot("draftwell-next-page.png");
    std::remove((sandbox / "log.txt").c_str());
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 4865, 0));  // Previous Page
    testsupport::waitUntil([&] { return (shown = titles()) == std::vector<std::string>{"frame  a.sch  p.1   "}; },
                           30000);
    EXPECT_EQ(shown, std::vector<std::string>{"frame  a.sch  p.1   "});
    EXPECT_TRUE(screen().waitForWindow("^Kelbor Draftworks.*a\\.sch  p\\.1"));
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// Edit > Select All and Edit > Copy to Clipboard: the window's picture of the selection is on the
// desktop's clipboard while the editor runs, as a PNG image another program reads.
TEST_F(DraftwellOnScreen, CopyToClipboardPutsTheSelectionsPictureOnTheDesktopClipboard) {
    editorRun& editor = start({"-i", "fixture.ini", "a.sch"});
    ASSERT_TRUE(waitForLine("page 1 of a.sch")) << read(editor.errors);
    ASSERT_TRUE(ask("commands.request", "57642\n4357\n", "commands end")) << read(editor.errors);
    const std::string png = sandbox / "clipboard.png";
    plat::Process xclip;
    plat::StartOptions o;
    o.arguments = {"/bin/sh", "-c", "exec xclip -selection clipboard -t image/png -o > \"$0\"", png};
    ASSERT_EQ(0, xclip.start(o));
    int code = -1;
    ASSERT_TRUE(xclip.waitForExit(10000, &code));
    EXPECT_EQ(0, code);
    const std::string bytes = read(png);
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(std::string("\x89PNG", 4), bytes.substr(0, 4));
    const std::string folder = std::string(SUITE_TESTS_DIR) + "/../screen-tests";
    ::mkdir(folder.c_str(), 0755);
    copyOf(png, folder + "/draftwell-copy-to-clipboard.png");
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// Drawing a wire with the mouse: Draw > Wire, a click on R1's right pin, the pointer right and
// down to R2's left pin and a click there; the wire ends at the pin with an elbow. Saved (through
// the test build's hook until File > Save writes designs), the design read afresh and walked as the netlister walks it
// has the two pins on one net (apart before); undo takes the wire away again. Pictures before, drawn and undone.
TEST_F(DraftwellOnScreen, AWireDrawnWithTheMouseJoinsTwoPinsAndUndoTakesItAway) {
    copyOf(sharedFixtures() + "/designs/pins.sch", sandbox / "designs/pins.sch");
    editorRun& editor = start({"-i", "fixture.ini", "pins.sch"});
    ASSERT_TRUE(waitForLine("page 1 of pins.sch")) << read(editor.errors);
    // The log is read afresh for each answer of the program.
    auto nets = [&]() {
        std::map<std::string, std::string> of;
        for (const std::string& l : answerTo("netlist.request", sandbox / "designs/pins.sch", "netlist end")) {
            std::istringstream in(l);
            std::string word, ref, pin, number;
            if (in >> word >> ref >> pin >> number && word == "net") of[ref + "." + pin] = number;
        }
        return of;
    };
    std::map<std::string, std::pair<int, int>> pins;
    int wires = -1;
    std::vector<std::string> segments;
    auto readPage = [&]() {
        segments.clear();
        for (const std::string& l : answerTo("page.request", "", "page end")) {
            if (l.rfind("segment ", 0) == 0) segments.push_back(l);
            std::istringstream in(l);
            std::string word, ref;
            int index = 0, x = 0, y = 0;
            if (in >> word && word == "pin" && in >> ref >> index >> x >> y)
                pins[ref + "." + std::to_string(index)] = {x, y};
            if (word == "wires") wires = std::stoi(l.substr(6));
        }
    };
    std::map<std::string, std::string> before = nets();
    ASSERT_TRUE(before.count("R1.1") && before.count("R2.0"));
    EXPECT_NE(before["R1.1"], before["R2.0"]);
    readPage();
    ASSERT_TRUE(pins.count("R1.1") && pins.count("R2.0"));
    EXPECT_EQ(wires, 0);
    screenshot("draftwell-wire-before.png");

    runCommands({4612});  // Draw > Wire
    const auto [x1, y1] = pins["R1.1"];
    const auto [x2, y2] = pins["R2.0"];
    auto at = [](int v) { return std::to_string(v); };
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(x1), at(y1)}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    // Right first, so that the first leg runs horizontally; then down to the pin.
    for (int step = 1; step <= 4; ++step)
        EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(x1 + (x2 - x1) * step / 4), at(y1 + step)}));
    for (int step = 1; step <= 4; ++step)
        EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(x2), at(y1 + (y2 - y1) * step / 4)}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"Escape"}));
    testsupport::waitUntil(
        [&] {
            readPage();
            return wires == 1 && segments.size() == 2;
        },
        30000);
    EXPECT_EQ(wires, 1);
    // R1's right pin (240, 200) right to the corner above R2's left pin (340, 300), then down.
    EXPECT_EQ(segments, (std::vector<std::string>{"segment 240 200 340 200", "segment 340 200 340 300"}));
    screenshot("draftwell-wire-drawn.png");

    answerTo("save.request", "", "saved 0");
    std::map<std::string, std::string> after = nets();
    EXPECT_EQ(after["R1.1"], after["R2.0"]) << "the saved design joins the two pins:\n"
                                            << read(sandbox / "designs/pins.sch");
    EXPECT_NE(after["R1.0"], after["R1.1"]);

    answerTo("undo.request", "", "undone");
    readPage();
    EXPECT_EQ(wires, 0);
    screenshot("draftwell-wire-undone.png");
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// Keys typed to a design's window go through its accelerators to the commands: with everything
// selected (Edit > Select All has no key; Ctrl+A is View > Area), Delete takes both parts off the
// page and Ctrl+Z puts them back where they were. Pictures before, deleted and undone.
TEST_F(DraftwellOnScreen, DeleteAndCtrlZTypedToTheWindowChangeAndRestoreThePage) {
    copyOf(sharedFixtures() + "/designs/pins.sch", sandbox / "designs/pins.sch");
    editorRun& editor = start({"-i", "fixture.ini", "pins.sch"});
    ASSERT_TRUE(waitForLine("page 1 of pins.sch")) << read(editor.errors);
    auto pins = [&]() { return pagePinLines(); };
    const std::vector<std::string> before = pins();
    ASSERT_EQ(before.size(), 4u) << "two resistors of two pins";
    screenshot("draftwell-keys-before.png");

    // The pointer over the page (as a user's before typing), away from the parts.
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", "600", "700"}));
    runCommands({57642});  // Edit > Select All
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"Delete"}));
    std::vector<std::string> now;
    testsupport::waitUntil([&] { return (now = pins()).empty(); }, 30000);
    EXPECT_TRUE(now.empty()) << "Delete took the selected parts away";
    screenshot("draftwell-keys-deleted.png");

    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"ctrl+z"}));
    testsupport::waitUntil([&] { return (now = pins()) == before; }, 30000);
    EXPECT_EQ(now, before) << "Ctrl+Z put the parts back in place";
    screenshot("draftwell-keys-undone.png");
    // Saved as it now is (the design as it started), so that closing asks nothing.
    EXPECT_TRUE(ask("save.request", "", "saved 0")) << read(editor.errors);
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// Ctrl held, then S pressed and Ctrl let go while the editor is busy (as after a move of a whole
// large page): the editor takes the keys together once it is free, and still saves. The process is
// held (SIGSTOP) while S and Ctrl's release come and let go after, so that they wait for it as
// they do for a program at work.
TEST_F(DraftwellOnScreen, CtrlSFinishedWhileTheEditorIsBusySavesOnceItIsFree) {
    copyOf(sharedFixtures() + "/designs/pins.sch", sandbox / "designs/pins.sch");
    const std::string design = sandbox / "designs/pins.sch";
    editorRun& editor = start({"-i", "fixture.ini", "pins.sch"});
    ASSERT_TRUE(waitForLine("page 1 of pins.sch")) << read(editor.errors);
    ASSERT_EQ(pagePinLines().size(), 4u) << "two resistors of two pins";
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", "600", "700"}));
    runCommands({57642});  // Edit > Select All
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"Delete"}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return pagePinLines().empty(); }, 30000)) << "Delete took the parts";

    ASSERT_TRUE(screen().focus("^Kelbor Draftworks"));
    EXPECT_EQ(0, xdotool({"keydown", "ctrl"}));
    ASSERT_TRUE(settled());
    const int pid = editor.process.pid();
    ASSERT_EQ(0, ::kill(pid, SIGSTOP));
    const int pressed = xdotool({"key", "s", "keyup", "ctrl"});
    ASSERT_EQ(0, ::kill(pid, SIGCONT));
    EXPECT_EQ(0, pressed);
    const bool written = testsupport::waitUntil(
        [&] {
            const std::string text = read(design);
            return text.find("*page 1") != std::string::npos && text.find("REFDES=R") == std::string::npos;
        },
        30000);
    EXPECT_TRUE(written) << "Ctrl+S saved the page without its parts:\n" << read(design);
    screenshot("draftwell-busy-ctrl-s.png");
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000)) << read(editor.errors);
    EXPECT_EQ(0, editor.code);
}

// Edit > Undo and Redo read back from the native menu bar after each key, once the program has
// brought the items up to date as a dropping menu does (the bar follows in place): the one with a
// step names it beside its key, the one without is greyed and says why in its tooltip. Delete, Ctrl+Z, Ctrl+Y, Ctrl+Z,
// Ctrl+Y, then Ctrl+S: the design saved and opened again is the page as the last Redo left it, with no part.
TEST_F(DraftwellOnScreen, UndoAndRedoNameTheirStepOnTheMenuBarAndTheSaveKeepsTheLastRedo) {
    const std::string design = copyOf(sharedFixtures() + "/designs/pins.sch", sandbox / "designs/pins.sch");
    editorRun& editor = start({"-i", "fixture.ini", "pins.sch"});
    ASSERT_TRUE(waitForLine("page 1 of pins.sch")) << read(editor.errors);
    auto pins = [&]() { return pagePinLines(); };
    // Undo's and Redo's items on the bar: "<on|off> <label>\t<key> | <tooltip>".
    const int undo = 57643, redo = 57644;
    auto bar = [&]() {
        std::vector<std::string> items;
        if (!ask("nativemenus.request", std::to_string(undo) + "\n" + std::to_string(redo) + "\n", "nativemenus end"))
            return items;
        std::map<std::string, std::string> tips;
        for (const std::string& l : answer) {
            if (l.rfind("nativemenu ", 0) == 0) items.push_back(l.substr(11));
            if (l.rfind("nativetip ", 0) == 0) {
                const std::size_t space = l.find(' ', 10);
                tips[l.substr(10, space - 10)] = space == std::string::npos ? "" : l.substr(space + 1);
            }
        }
        for (std::string& item : items) {
            const std::string id = item.substr(0, item.find(' '));
            item = item.substr(item.find(' ') + 1) + " | " + tips[id];
        }
        return items;
    };
    const std::vector<std::string> before = pins();
    ASSERT_EQ(before.size(), 4u) << "two resistors of two pins";
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", "600", "700"}));
    runCommands({57642});  // Edit > Select All
    const std::vector<std::string> stepTaken = {"on &Undo Delete\tCtrl+Z | ",
                                                "off &Redo\tCtrl+Y | Redoes the previously undone action"};
    const std::vector<std::string> stepBack = {"off &Undo\tCtrl+Z | Undoes the last action",
                                               "on &Redo Delete\tCtrl+Y | "};
    // Each key, the parts it leaves and the bar it leaves.
    for (const auto& [key, partsLeft, shown] :
         {std::tuple<std::string, bool, std::vector<std::string>>{"Delete", false, stepTaken},
          {"ctrl+z", true, stepBack},
          {"ctrl+y", false, stepTaken},
          {"ctrl+z", true, stepBack},
          {"ctrl+y", false, stepTaken}}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {key}));
        std::vector<std::string> now;
        testsupport::waitUntil([&] { return (now = pins()) == (partsLeft ? before : std::vector<std::string>{}); },
                               30000);
        EXPECT_EQ(now.size(), partsLeft ? 4u : 0u);
        std::vector<std::string> items;
        testsupport::waitUntil([&] { return (items = bar()) == shown; }, 30000, 200);
        EXPECT_EQ(items, shown);
    }
    screenshot("draftwell-undo-redo-bar.png");
    bool written = false;
    for (int tries = 0; tries < 3 && !written; ++tries) {
        EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"ctrl+s"}));
        written = testsupport::waitUntil(
            [&] {
                const std::string text = read(design);
                return text.find("*page 1") != std::string::npos && text.find("REFDES=R") == std::string::npos;
            },
            10000);
    }
    EXPECT_TRUE(written) << "the saved design lost its parts:\n" << read(design);
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000)) << read(editor.errors);
    EXPECT_EQ(0, editor.code);

    editorRun& again = start({"-i", "fixture.ini", "pins.sch"});
    ASSERT_TRUE(waitForLine("page 1 of pins.sch")) << read(again.errors);
    EXPECT_TRUE(pins().empty()) << "opened again as it was saved";
    closeEditor();
    ASSERT_TRUE(again.waitForEnd(20000));
    EXPECT_EQ(0, again.code);
}

// Edit > Paste with the pointer over the page: the copy's ghost stands at the pointer and goes
// with it, and the screen differs from the page only where the ghost now stands; Esc leaves the
// screen as it was (pixels compared before, during and after). Then Edit > Find of R2 typed into
// its dialog: R2 drawn selected and the count on the status line (a picture to look at).
TEST_F(DraftwellOnScreen, APastesGhostFollowsThePointerAndFindShowsWhatItSelects) {
    copyOf(sharedFixtures() + "/designs/pins.sch", sandbox / "designs/pins.sch");
    editorRun& editor = start({"-i", "fixture.ini", "pins.sch"});
    ASSERT_TRUE(waitForLine("page 1 of pins.sch")) << read(editor.errors);
    ASSERT_TRUE(settled());  // the window placed and drawn before points on it are taken
    auto at = [](int v) { return std::to_string(v); };
    const auto [r2x, r2y] = screenOfPagePoint(editor, 360, 300);
    const auto [ox, oy] = screenOfPagePoint(editor, 0, 0);
    const auto [gx, gy] = screenOfPagePoint(editor, 10, 10);
    const int grid = std::max(4, gx - ox);
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(r2x), at(r2y)}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    ASSERT_TRUE(settled());
    runCommands({57634});  // Edit > Copy
    // A click on an empty place lets R2 go; the pointer then waits over the page.
    const auto [ex, ey] = screenOfPagePoint(editor, 260, 280);
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(ex), at(ey)}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    ASSERT_TRUE(settled());
    const testsupport::ScreenPicture page = testsupport::grabScreen();
    ASSERT_TRUE(page.ok()) << page.error;
    // Where the screen differs from the page, in the part of the page the window shows (the
    // status line shows where the pointer is, and changes with it).
    struct area {
        int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
    };
    const auto [left, top] = screenOfPagePoint(editor, 185, 185);
    const auto [right, bottom] = screenOfPagePoint(editor, 395, 318);
    auto differing = [&, left = left, top = top, right = right,
                      bottom = bottom](const testsupport::ScreenPicture& now) {
        area d;
        for (int y = top; y < std::min({now.height, page.height, bottom}); ++y)
            for (int x = left; x < std::min({now.width, page.width, right}); ++x)
                if (now.at(x, y) != page.at(x, y)) {
                    d.x1 = std::min(d.x1, x), d.y1 = std::min(d.y1, y), d.x2 = std::max(d.x2, x),
                    d.y2 = std::max(d.y2, y);
                }
        return d;
    };
    // The resistor's ghost: its corner within a grid step of the pointer, no wider than the part.
    const auto [cx, cy] = screenOfPagePoint(editor, 340, 295);
    const auto [fx, fy] = screenOfPagePoint(editor, 380, 305);
    const int width = fx - cx, height = fy - cy;
    auto ghostAt = [&](int px, int py, area& seen) {
        return testsupport::waitUntil(
            [&] {
                seen = differing(testsupport::grabScreen());
                return seen.x2 >= seen.x1 && std::abs(seen.x1 - px) <= 2 * grid && std::abs(seen.y1 - py) <= 2 * grid &&
                       seen.x2 - seen.x1 <= width + 2 * grid && seen.y2 - seen.y1 <= height + 4 * grid;
            },
            20000);
    };
    runCommands({57637});  // Edit > Paste
    area seen;
    EXPECT_TRUE(ghostAt(ex, ey, seen)) << "the ghost at the pointer " << ex << "," << ey << ": the screen differs in "
                                       << seen.x1 << "," << seen.y1 << "-" << seen.x2 << "," << seen.y2;
    screenshot("draftwell-paste-ghost.png");
    const auto [nx, ny] = screenOfPagePoint(editor, 290, 215);
    // The pointer goes in steps, each handled before the next (as a hand moves it).
    for (int step = 1; step <= 5; ++step) {
        EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(ex + (nx - ex) * step / 5), at(ey + (ny - ey) * step / 5)}));
        EXPECT_TRUE(settled());
    }
    EXPECT_TRUE(ghostAt(nx, ny, seen)) << "the ghost went with the pointer to " << nx << "," << ny
                                       << " and left nothing behind: the screen differs in " << seen.x1 << ","
                                       << seen.y1 << "-" << seen.x2 << "," << seen.y2;
    screenshot("draftwell-paste-ghost-moved.png");
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"Escape"}));
    EXPECT_TRUE(testsupport::waitUntil([&] { return differing(testsupport::grabScreen()).x2 < 0; }, 20000))
        << "Esc took the ghost away and left the page as it was";

    const HWND frame = FindWindow("KelborFrame", nullptr);
    ASSERT_NE(0u, frame);
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 57636, 0));  // Edit > Find
    ASSERT_TRUE(answerWindow("^Find$", {}, 30000)) << read(editor.errors);
    EXPECT_TRUE(screen().type("^Find$", "REFDES"));
    EXPECT_TRUE(answerWindow("^Find$", {"Tab"}, 5000));
    EXPECT_TRUE(screen().type("^Find$", "R2"));
    EXPECT_TRUE(answerWindow("^Find$", {"Return"}, 5000));
    ASSERT_TRUE(screen().waitForNoWindow("^Find$")) << "the Find dialog took the criterion";
    ASSERT_TRUE(settled());
    // R2 in the selection's colour (red) where its body shows, after the fit Find makes.
    const auto [bx, by] = screenOfPagePoint(editor, 360, 300);
    const auto [bx2, by2] = screenOfPagePoint(editor, 380, 305);
    const testsupport::ScreenPicture found = testsupport::grabScreen();
    int red = 0;
    for (int y = by - 2 * (by2 - by) - 2; y <= by2 + 2; ++y)
        for (int x = bx - (bx2 - bx) - 2; x <= bx2 + 2; ++x) red += found.at(x, y) == 0xFF0000;
    EXPECT_GT(red, 5) << "R2 is drawn selected";
    screenshot("draftwell-find-selected.png");

    // R1 dragged with the mouse, then let go: the screen shows what View > Redraw shows (no box,
    // ghost or text left behind, none cut off).
    const auto [r1x, r1y] = screenOfPagePoint(editor, 220, 200);
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(r1x), at(r1y)}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(0, xdotool({"mousedown", "1"}));
    for (int step = 1; step <= 4; ++step) {
        EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(r1x + step * grid), at(r1y + step * grid)}));
        EXPECT_TRUE(settled());
    }
    EXPECT_EQ(0, xdotool({"mouseup", "1"}));
    ASSERT_TRUE(settled());
    const auto [qx, qy] = screenOfPagePoint(editor, 320, 250);
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(qx), at(qy)}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    ASSERT_TRUE(settled());
    // The window's pixels that only View > Redraw puts right.
    auto staleAfter = [&](const char* what) {
        const testsupport::ScreenPicture shown = testsupport::grabScreen();
        runCommands({5128});  // View > Redraw
        EXPECT_TRUE(settled()) << what;
        const testsupport::ScreenPicture again = testsupport::grabScreen();
        int stale = 0;
        for (int y = 170; y < std::min({shown.height, again.height, 745}); ++y)
            for (int x = 70; x < std::min({shown.width, again.width, 990}); ++x)
                stale += shown.at(x, y) != again.at(x, y);
        return stale;
    };
    EXPECT_EQ(0, staleAfter("moved")) << "pixels that only a Redraw put right after the move";
    screenshot("draftwell-moved-part.png");
    // A box dragged around R2 picks it and shows the box; a click elsewhere lets go of both.
    const auto [b1x, b1y] = screenOfPagePoint(editor, 330, 285);
    const auto [b2x, b2y] = screenOfPagePoint(editor, 390, 312);
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(b1x), at(b1y)}));
    EXPECT_EQ(0, xdotool({"mousedown", "1"}));
    for (int step = 1; step <= 3; ++step) {
        EXPECT_EQ(0,
                  xdotool({"mousemove", "--sync", at(b1x + (b2x - b1x) * step / 3), at(b1y + (b2y - b1y) * step / 3)}));
        EXPECT_TRUE(settled());
    }
    EXPECT_EQ(0, xdotool({"mouseup", "1"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(0, staleAfter("boxed")) << "pixels that only a Redraw put right with R2 boxed";
    screenshot("draftwell-boxed-part.png");
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(qx), at(qy)}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(0, staleAfter("let go")) << "pixels that only a Redraw put right once R2 is let go";
    closeEditor();
    answerWindow("^Draftworks$", {"alt+n"}, 5000);
    ASSERT_TRUE(editor.waitForEnd(20000));
}

// Edit > Attributes from the menu on everything of a page: the global edit question answered with
// Enter (Yes), the Global Edit Attributes dialog filled by typed keys (LABEL, Tab, N9, Enter);
// saved, the design's file gives the three ports of the page the label. Pictures of the filled
// dialog and of the page afterwards.
TEST_F(DraftwellOnScreen, AttributesFromTheMenuSetsTheTypedValueOnEverySelectedItem) {
    for (const char* name : {"c.sch", "cmd.slb"})
        copyOf(sharedFixtures() + "/commands/" + name, sandbox / ("designs/" + std::string(name)));
    editorRun& editor = start({"-i", "fixture.ini", "c.sch"});
    ASSERT_TRUE(waitForLine("page 1 of c.sch")) << read(editor.errors);
    ASSERT_EQ(std::string::npos, read(sandbox / "designs/c.sch").find("LABEL=N9"));
    const HWND frame = FindWindow("KelborFrame", nullptr);
    ASSERT_NE(0u, frame);
    runCommands({57642});                                   // Edit > Select All
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 32972, 0));  // Edit > Attributes...
    EXPECT_TRUE(screen().keys("^Edit Attributes$", {"Return"})) << "the global edit question";
    const std::string dialog = "^Global Edit Attributes$";
    EXPECT_TRUE(screen().type(dialog, "LABEL", 50));
    EXPECT_TRUE(testsupport::pressKeys({"Tab"}));
    EXPECT_TRUE(testsupport::typeText("N9", 50));
    screenshot("draftwell-attributes-global-edit.png");
    EXPECT_TRUE(screen().keys(dialog, {"Return"}));
    EXPECT_TRUE(screen().waitForNoWindow(dialog)) << "Enter pressed OK";
    screenshot("draftwell-attributes-done.png");
    ASSERT_TRUE(ask("save.request", "", "saved 0")) << read(editor.errors);
    const std::string saved = read(sandbox / "designs/c.sch");
    std::size_t count = 0;
    for (std::size_t at = saved.find("LABEL=N9"); at != std::string::npos; at = saved.find("LABEL=N9", at + 1)) ++count;
    EXPECT_EQ(3u, count) << saved;
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// The symbol editor reached from the menus: File > Edit Library opens a symbol window on a new
// library, its File > Open reads parts.slb through the file dialog, Part > Get (Ctrl+G) puts R on
// the drawing area; a click on a pin selects it, Delete takes it away and Ctrl+S writes the
// library, which is read back from the disk. Pictures of each step.
TEST_F(DraftwellOnScreen, SymbolWindowOpensALibraryAndSavesAPinDeletedWithTheMouse) {
    const std::string library = sandbox / "designs/parts.slb";
    editorRun& editor = start({"-i", "fixture.ini"});
    ASSERT_TRUE(waitForLine("page 1 of new1")) << read(editor.errors);
    // The symbol window's symbol as the test build's hook reports it: "symbol <name> <pins>" and
    // each pin's place on the screen.
    std::map<std::string, std::pair<int, int>> pins;
    std::string shownLibrary;
    auto symbol = [&]() {
        EXPECT_TRUE(ask("symbol.request", "", "symbol end")) << read(editor.errors);
        std::string shown;
        pins.clear();
        for (const std::string& l : answer) {
            std::istringstream in(l);
            std::string word, name;
            int x = 0, y = 0;
            if (!(in >> word)) continue;
            if (word == "symbol" && l != "symbol end") shown = l;
            if (word == "library") shownLibrary = l.substr(8);
            if (word == "sympin" && in >> name >> x >> y) pins[name] = {x, y};
        }
        return shown;
    };
    // The symbol the window shows once it is `wanted` (the last answer when it never was).
    auto symbolBecomes = [&](const std::string& wanted) {
        std::string shown;
        testsupport::waitUntil([&] { return (shown = symbol()) == wanted; }, 30000);
        return shown;
    };

    // File > Edit Library (the design window's menu): a symbol window on a new library.
    EXPECT_EQ(0, xdotool({"mousemove", "600", "700"}));
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"alt+f", "l"}));
    // First the warning that editing a library loses the undo steps of the pages showing it, with
    // its "Don't show this dialog again." box.
    ASSERT_TRUE(answerWindow("^Draftworks$", {}, 30000)) << "File > Edit Library warned first";
    screenshot("draftwell-edit-library-warning.png");
    EXPECT_TRUE(answerWindow("^Draftworks$", {"Return"}, 5000));
    EXPECT_EQ("symbol  0", symbolBecomes("symbol  0")) << "a new library's unnamed symbol";
    screenshot("draftwell-symbol-new.png");

    // File > Open... of the symbol window: the file dialog takes the library's path.
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"alt+f", "o"}));
    openInFileDialog(library);
    if (HasFatalFailure()) return;
    testsupport::waitUntil([&] { return symbol() != "" && shownLibrary == library; }, 30000);
    EXPECT_EQ(library, shownLibrary) << "the window edits the library chosen";
    screenshot("draftwell-symbol-opened.png");

    // Part > Get: R on the drawing area.
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"ctrl+g"}));
    ASSERT_TRUE(answerWindow("^Get$", {"R"}, 30000)) << "the Get dialog is up";
    EXPECT_TRUE(answerWindow("^Get$", {"Return"}, 5000));
    EXPECT_TRUE(screen().waitForNoWindow("^Get$")) << "the Get dialog took the symbol";
    EXPECT_EQ("symbol R 2", symbolBecomes("symbol R 2"));
    ASSERT_TRUE(pins.count("2")) << "R's second pin";
    screenshot("draftwell-symbol-r.png");

    // A click on the pin selects it; Delete takes it away.
    auto at = [](int v) { return std::to_string(v); };
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(pins["2"].first), at(pins["2"].second)}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    screenshot("draftwell-symbol-pin-selected.png");
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"Delete"}));
    EXPECT_EQ("symbol R 1", symbolBecomes("symbol R 1"));
    screenshot("draftwell-symbol-pin-deleted.png");

    // Ctrl+S writes the library.
    int savedPins = -1;
    saveSymbolLibrary([&] {
        symlib back;
        if (back.load(library) == 0)
            if (libsymdef* r = back.loadSymbol("R")) savedPins = r->body ? r->body->pins.count() : -1;
        return savedPins == 1;
    });
    EXPECT_EQ(1, savedPins) << "R is written with one pin:\n" << read(library);
    symlib back;
    ASSERT_EQ(0, back.load(library));
    EXPECT_NE(nullptr, back.loadSymbol("C")) << "the other symbol stays";
    screenshot("draftwell-symbol-saved.png");
    closeSymbolEditor(editor);
    EXPECT_EQ(0, editor.code);
}

// Placing a part twice with the mouse: the part follows the pointer, each click puts a copy on
// the page, and the copies take the design's next reference designators (the design's counter
// stands at R3): R3, then R4. Pictures while placing and after.
TEST_F(DraftwellOnScreen, APartPlacedTwiceTakesTheNextTwoReferenceDesignators) {
    copyOf(sharedFixtures() + "/designs/pins.sch", sandbox / "designs/pins.sch");
    editorRun& editor = start({"-i", "fixture.ini", "pins.sch"});
    ASSERT_TRUE(waitForLine("page 1 of pins.sch")) << read(editor.errors);
    // The whole sheet in the window (View > Entire Page): the page points used below show, however
    // closely the design opened fitted to its items.
    runCommands({5126});
    // The parts' pins on the screen, by reference and pin.
    auto pins = [&]() { return pagePins(answerTo("page.request", "", "page end")); };
    const auto before = pins();
    ASSERT_TRUE(before.count("R1.1") && before.count("R2.0"));
    // Page points to the screen from R1's right pin (240, 200) and R2's left pin (340, 300).
    const auto [ax, ay] = before.at("R1.1");
    const auto [bx, by] = before.at("R2.0");
    auto screenOf = [&](int x, int y) {
        return std::pair<int, int>{ax + (x - 240) * (bx - ax) / 100, ay + (y - 200) * (by - ay) / 100};
    };
    auto text = [](int v) { return std::to_string(v); };
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", text(screenOf(300, 260).first), text(screenOf(300, 260).second)}));
    answerTo("place.request", "R", "placing R 1");
    // Below R1 and left of R2, then to the right of R2's column: both in the window. (The display
    // hands the moves and clicks to the editor in the order they were made.)
    for (const auto& [x, y] : {std::pair<int, int>{180, 260}, std::pair<int, int>{420, 260}}) {
        const auto [sx, sy] = screenOf(x, y);
        for (int step = 1; step <= 3; ++step)
            EXPECT_EQ(0, xdotool({"mousemove", "--sync", text(sx - 30 + 10 * step), text(sy)}));
        EXPECT_EQ(0, xdotool({"click", "1"}));
    }
    screenshot("draftwell-place-placing.png");
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"Escape"}));
    std::map<std::string, std::pair<int, int>> after;
    testsupport::waitUntil([&] { return (after = pins()).count("R4.0") > 0; }, 30000);
    EXPECT_TRUE(after.count("R3.0")) << "the first copy is R3";
    EXPECT_TRUE(after.count("R4.0")) << "the second copy is R4";
    EXPECT_FALSE(after.count("R?.0")) << "no copy kept the template";
    EXPECT_EQ(after.size(), before.size() + 4);
    if (after.count("R3.0") && after.count("R4.0")) EXPECT_LT(after.at("R3.0").first, after.at("R4.0").first);
    screenshot("draftwell-place-placed.png");
    answerTo("save.request", "", "saved 0");
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// Draw > Get New Part (Ctrl+G), R typed into the part browser's name field and Enter, the browser
// left open over the window's left: the part follows the pointer over the page beside the browser,
// and a click there places it as R3, which Ctrl+S writes to the design. Pictures while placing and
// after.
TEST_F(DraftwellOnScreen, EnterInThePartBrowsersNameFieldPlacesThePart) {
    copyOf(sharedFixtures() + "/designs/pins.sch", sandbox / "designs/pins.sch");
    editorRun& editor = start({"-i", "fixture.ini", "pins.sch"});
    ASSERT_TRUE(waitForLine("page 1 of pins.sch")) << read(editor.errors);
    runCommands({5126});  // View > Entire Page
    auto pins = [&]() { return pagePins(answerTo("page.request", "", "page end")); };
    const auto before = pins();
    ASSERT_TRUE(before.count("R1.1") && before.count("R2.0"));
    // Below R2 on the screen; the browser covers both parts.
    const int y = before.at("R2.0").second + 40;
    auto text = [](long v) { return std::to_string(v); };
    const std::string browser = "^Part Browser";
    bool up = false;
    for (int tries = 0; tries < 3 && !up; ++tries) {
        EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"ctrl+g"}));
        up = screen().focus(browser, 10000);
    }
    ASSERT_TRUE(up) << read(editor.errors);
    EXPECT_EQ("focus Edit 301", focused()) << "the browser opens in its name field";
    // The page shows right of the browser: a button's width past its Place button (102), whose right
    // edge lies a margin short of the browser's.
    RECT place{};
    for (const std::string& l : answerTo("field.request", "102", "field end")) {
        std::istringstream in(l);
        std::string word, what;
        if (in >> word >> what && what == "rect") in >> place.left >> place.top >> place.right >> place.bottom;
    }
    ASSERT_LT(place.left, place.right) << "the browser shows its Place button";
    const long x = place.right + (place.right - place.left);
    EXPECT_TRUE(screen().keys(browser, {"ctrl+a"}));
    EXPECT_TRUE(screen().type(browser, "R"));
    EXPECT_TRUE(screen().keys(browser, {"Return"}));
    ASSERT_TRUE(settled());
    for (int step = 1; step <= 3; ++step)
        EXPECT_EQ(0, xdotool({"mousemove", "--sync", text(x + 30 - 10 * step), text(y)}));
    ASSERT_TRUE(settled());
    screenshot("draftwell-browser-enter-placing.png");
    EXPECT_EQ(0, xdotool({"click", "1"}));
    std::map<std::string, std::pair<int, int>> after;
    EXPECT_TRUE(testsupport::waitUntil([&] { return (after = pins()).count("R3.0") > 0; }, 30000))
        << "Enter in the name field placed R as R3" << read(editor.errors);
    if (after.count("R3.0")) {
        EXPECT_NEAR(x, after.at("R3.0").first, 20) << "R3 stands where the page was clicked";
        EXPECT_NEAR(y, after.at("R3.0").second, 20);
    }
    screenshot("draftwell-browser-enter-placed.png");
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"Escape"}));
    // Ctrl+S, pressed again when the design on the disk did not take R3 for a while: a loaded display
    // server now and then loses the chord.
    const std::string design = sandbox / "designs/pins.sch";
    auto saved = [&] {
        for (const std::string& l : answerTo("netlist.request", design, "netlist end")) {
            std::istringstream in(l);
            std::string word, ref;
            if (in >> word >> ref && word == "net" && ref == "R3") return true;
        }
        return false;
    };
    bool written = false;
    for (int tries = 0; tries < 3 && !written; ++tries) {
        EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"ctrl+s"}));
        written = testsupport::waitUntil(saved, 10000);
    }
    if (!written) screenshot("draftwell-browser-enter-not-saved.png");
    EXPECT_TRUE(written) << "the saved design holds R3:\n" << read(design) << read(editor.errors);
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// Draw > Text Box with the mouse, then typing: the text goes into the box in place. "é" is a
// character of the suite's Windows-1252 and is kept; "→" is not, and the field refuses it where it
// is typed. A click outside ends the entry, and Esc the entry of a second box; the texts show on
// the page, are saved, and a new start of the editor on the design shows them again. Pictures
// while typing, after the entry, reopened.
TEST_F(DraftwellOnScreen, TextTypedIntoANewTextBoxIsSavedAndReopened) {
    copyOf(sharedFixtures() + "/designs/pins.sch", sandbox / "designs/pins.sch");
    editorRun& editor = start({"-i", "fixture.ini", "pins.sch"});
    ASSERT_TRUE(waitForLine("page 1 of pins.sch")) << read(editor.errors);
    // The whole sheet in the window (View > Entire Page): the page points used below show, however
    // closely the design opened fitted to its items.
    runCommands({5126});
    auto readPage = [&](editorRun& run, std::map<int, std::pair<int, int>>* at) {
        EXPECT_TRUE(ask("page.request", "", "page end")) << read(run.errors);
        std::vector<std::string> boxes;
        for (const std::string& l : answer) {
            if (l.rfind("textbox ", 0) == 0) boxes.push_back(l);
            std::istringstream in(l);
            std::string word;
            int px = 0, py = 0, sx = 0, sy = 0;
            if (at && in >> word && word == "at" && in >> px >> py >> sx >> sy) (*at)[px] = {sx, sy};
        }
        return boxes;
    };
    std::map<int, std::pair<int, int>> at;
    EXPECT_TRUE(readPage(editor, &at).empty());
    ASSERT_TRUE(at.count(0) && at.count(1000));
    // The screen point of a page point.
    auto screenAt = [&](int x, int y) {
        const auto [x0, y0] = at[0];
        const auto [x1, y1] = at[1000];
        return std::pair<std::string, std::string>{std::to_string(x0 + (x1 - x0) * x / 1000),
                                                   std::to_string(y0 + (y1 - y0) * y / 1000)};
    };
    // The pointer's moves, its clicks and the keys reach the editor in the order they were made: a
    // key typed after a click goes to what the click opened. The keyboard is on the frame first.
    auto clickAt = [&](const std::pair<std::string, std::string>& p) {
        EXPECT_EQ(0, xdotool({"mousemove", "--sync", p.first, p.second}));
        EXPECT_EQ(0, xdotool({"click", "1"}));
    };
    EXPECT_TRUE(screen().focus("^Kelbor Draftworks"));
    runCommands({33055});  // Draw > Text Box
    // Above R1 (200, 195), in the part of the page the window shows.
    clickAt(screenAt(30, 20));
    for (int step = 1; step <= 4; ++step) {
        auto [mx, my] = screenAt(30 + 40 * step, 20 + 15 * step);
        EXPECT_EQ(0, xdotool({"mousemove", "--sync", mx, my}));
    }
    EXPECT_EQ(0, xdotool({"click", "1"}));
    EXPECT_TRUE(testsupport::typeText("Hi caf\xC3\xA9", 60));
    EXPECT_TRUE(testsupport::typeText("\xE2\x86\x92", 60));  // refused
    EXPECT_TRUE(testsupport::typeText(" ok", 60));
    screenshot("draftwell-textbox-typing.png");
    clickAt(screenAt(300, 100));  // outside: the entry ends
    const std::string typed = "Hi caf\\xE9 ok";
    std::vector<std::string> boxes;
    testsupport::waitUntil(
        [&] {
            boxes = readPage(editor, nullptr);
            return boxes.size() == 1 && boxes[0].size() >= typed.size() &&
                   boxes[0].substr(boxes[0].size() - typed.size()) == typed;
        },
        30000);
    ASSERT_EQ(boxes.size(), 1u) << read(editor.errors);
    EXPECT_EQ(boxes[0].substr(boxes[0].size() - typed.size()), typed) << boxes[0];
    screenshot("draftwell-textbox-entered.png");
    // A second box whose entry Esc ends.
    runCommands({33055});
    clickAt(screenAt(30, 110));
    clickAt(screenAt(190, 150));
    EXPECT_TRUE(testsupport::typeText("Esc", 60));
    EXPECT_TRUE(testsupport::pressKeys({"Escape"}));
    testsupport::waitUntil(
        [&] {
            const std::vector<std::string> now = readPage(editor, nullptr);
            return now.size() == 2 && (now[0].size() > 4 && now[0].substr(now[0].size() - 4) == " Esc" ||
                                       now[1].size() > 4 && now[1].substr(now[1].size() - 4) == " Esc");
        },
        30000);
    const std::vector<std::string> both = readPage(editor, nullptr);
    ASSERT_EQ(both.size(), 2u) << read(editor.errors);
    EXPECT_TRUE(both[0].size() > 4 && both[0].substr(both[0].size() - 4) == " Esc" ||
                both[1].size() > 4 && both[1].substr(both[1].size() - 4) == " Esc")
        << both[0] << "\n"
        << both[1];
    EXPECT_TRUE(ask("save.request", "", "saved 0")) << read(editor.errors);
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);

    std::remove((sandbox / "log.txt").c_str());
    editorRun& again = start({"-i", "fixture.ini", "pins.sch"});
    ASSERT_TRUE(waitForLine("page 1 of pins.sch")) << read(again.errors);
    EXPECT_EQ(readPage(again, nullptr), both) << "the boxes and their texts as saved";
    screenshot("draftwell-textbox-reopened.png");
    closeEditor();
    ASSERT_TRUE(again.waitForEnd(20000));
    EXPECT_EQ(0, again.code);
}

// Graphics > Box from the symbol window's menu, the two corners clicked with the mouse, Ctrl+S:
// the library read back holds one box more in R.
TEST_F(DraftwellOnScreen, SymbolWindowDrawsABoxWithTheMouseAndSavesIt) {
    const std::string library = sandbox / "designs/parts.slb";
    auto boxesOfR = [&library]() {
        symlib lib;
        libsymdef* r = lib.load(library) == 0 ? lib.loadSymbol("R") : nullptr;
        if (!r || !r->body) return -1;
        int boxes = 0;
        for (const auto& g : r->body->graphics) boxes += dynamic_cast<const zrect*>(g.get()) ? 1 : 0;
        return boxes;
    };
    const int before = boxesOfR();
    ASSERT_GE(before, 0);
    editorRun& editor = start({"-i", "fixture.ini"});
    ASSERT_TRUE(waitForLine("page 1 of new1")) << read(editor.errors);
    openSymbol(library, "R");
    if (HasFatalFailure()) return;

    // Graphics > Box, then the first corner clicked, the pointer moved and the second clicked.
    // The clicks wait until the editor has taken the menu's choice and the menu has closed: with
    // every core busy the menu can still hold the pointer when the first click comes.
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"alt+g"}));
    screenshot("draftwell-symbol-graphics-menu.png");
    EXPECT_TRUE(testsupport::pressKeys({"b"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", "700", "450"}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", "760", "500"}));
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", "820", "540"}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    screenshot("draftwell-symbol-box-drawn.png");

    int boxes = before;
    saveSymbolLibrary([&] { return (boxes = boxesOfR()) == before + 1; });
    EXPECT_EQ(before + 1, boxes) << "R is written with the new box:\n" << read(library);
    screenshot("draftwell-symbol-box-saved.png");
    closeSymbolEditor(editor);
    EXPECT_EQ(0, editor.code);
}

// Edit > Model and Edit > Check Schematic from the symbol window's menu: the chooser, the model's
// text (OK writes it back into the model library), then the pin/port check of BLK against its
// schematic listing the pin without a port and the port without a pin.
TEST_F(DraftwellOnScreen, SymbolWindowEditsTheModelTextAndChecksTheSchematic) {
    for (const char* name : {"hier.slb", "hier.lib", "blk.sch"})
        copyOf(std::string(SUITE_TEST_FIXTURES) + "/symmodel/" + name, sandbox / ("designs/" + std::string(name)));
    const std::string models = sandbox / "designs/hier.lib";
    editorRun& editor = start({"-i", "fixture.ini"});
    ASSERT_TRUE(waitForLine("page 1 of new1")) << read(editor.errors);
    openSymbol(sandbox / "designs/hier.slb", "BLK");
    if (HasFatalFailure()) return;
    screenshot("draftwell-symbol-blk.png");

    // Edit > Model: the chooser, "Edit Model (Text)", OK.
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"alt+e"}));
    screenshot("draftwell-symbol-edit-menu.png");
    EXPECT_TRUE(testsupport::pressKeys({"m"}));
    ASSERT_TRUE(answerWindow("^Edit Model$", {}, 30000)) << "the chooser is up";
    screenshot("draftwell-symbol-model-chooser.png");
    EXPECT_TRUE(answerWindow("^Edit Model$", {"alt+e"}, 5000));
    ASSERT_TRUE(answerWindow("^Edit Model Text$", {}, 30000)) << "the model text is up";
    // OK writes the definition back packed into simulator lines (the fixture has it on one line
    // without blanks round its parenthesis).
    screenshot("draftwell-symbol-model-text.png");
    EXPECT_TRUE(answerWindow("^Edit Model Text$", {"alt+o"}, 5000));
    std::string written;
    testsupport::waitUntil([&] { return (written = read(models)).find(".model BMOD D (") != std::string::npos; }, 30000,
                           200);
    EXPECT_NE(written.find(".model BMOD D ("), std::string::npos) << written;
    EXPECT_NE(written.find("IS=1e-14"), std::string::npos) << written;
    EXPECT_EQ(written.find("D(IS"), std::string::npos) << "replaced, not added:\n" << written;

    // Edit > Check Schematic, its command posted to the frame (the keyboard does not come back to
    // the frame by itself once the dialogs are gone): B has no port and C no pin.
    EXPECT_TRUE(screen().waitForNoWindow("^Edit Model")) << "OK closed the model's dialogs";
    const HWND frame = FindWindow("KelborFrame", nullptr);
    ASSERT_NE(0u, frame);
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 32917, 0));
    if (::testing::AssertionResult up = answerWindow("^Pin/port mismatch: BLK$", {}, 30000); !up) {
        screenshot("draftwell-symbol-check-missing.png");
        FAIL() << "the check's result is not up: " << up.message();
    }
    screenshot("draftwell-symbol-check-schematic.png");
    EXPECT_TRUE(answerWindow("^Pin/port mismatch: BLK$", {"Return"}, 5000));
    EXPECT_TRUE(screen().waitForNoWindow("^Pin/port mismatch: BLK$")) << "Enter closed the check's result";

    // The symbol changed (MODEL set again): closing asks, and No leaves the library as it was.
    closeEditor();
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < end && !editor.waitForEnd(300)) answerWindow("^Draftworks Symbol Editor$", {"alt+n"}, 300);
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// A design open on R1 and R2 of parts.slb; the symbol window on parts.slb (File > Edit Library,
// File > Open, Part > Get R), R's second pin clicked and deleted, Ctrl+S: the design window (Ctrl+F6)
// shows R1 and R2 with the one pin left, at once and without a sanitizer report from the program.
// Pictures of the symbol saved and of the design redrawn.
TEST_F(DraftwellOnScreen, SavingASymbolTheOpenDesignUsesRedrawsTheDesignWithIt) {
    copyOf(sharedFixtures() + "/designs/pins.sch", sandbox / "designs/pins.sch");
    const std::string library = sandbox / "designs/parts.slb";
    editorRun& editor = start({"-i", "fixture.ini", "pins.sch"});
    ASSERT_TRUE(waitForLine("page 1 of pins.sch")) << read(editor.errors);
    const auto before = pagePins(answerTo("page.request", "", "page end"));
    ASSERT_TRUE(before.count("R1.1") && before.count("R2.1")) << "R has two pins on the page";
    screenshot("draftwell-libedit-design-before.png");

    openSymbol(library, "R");
    if (HasFatalFailure()) return;
    std::pair<int, int> second{-1, -1};
    for (const std::string& l : answerTo("symbol.request", "", "symbol end")) {
        std::istringstream in(l);
        std::string word, name;
        int x = 0, y = 0;
        if (in >> word >> name >> x >> y && word == "sympin" && name == "2") second = {x, y};
    }
    ASSERT_GE(second.first, 0) << "R's second pin on the screen";
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", std::to_string(second.first), std::to_string(second.second)}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"Delete"}));
    EXPECT_TRUE(testsupport::waitUntil([&] { return shownSymbol() == "symbol R 1"; }, 30000)) << shownSymbol();
    int savedPins = -1;
    saveSymbolLibrary([&] {
        symlib back;
        if (back.load(library) == 0)
            if (libsymdef* r = back.loadSymbol("R")) savedPins = r->body ? r->body->pins.count() : -1;
        return savedPins == 1;
    });
    ASSERT_EQ(1, savedPins) << "R is written with one pin";
    screenshot("draftwell-libedit-symbol-saved.png");

    // The design window: R1 and R2 each with one pin, as the library has R now.
    std::map<std::string, std::pair<int, int>> after;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            screen().keys("^Kelbor Draftworks", {"ctrl+F6"}, 5000);
            after = pagePins(answerTo("page.request", "", "page end"));
            return after.count("R1.0") && !after.count("R1.1");
        },
        30000))
        << "the design shows R as saved";
    EXPECT_TRUE(after.count("R2.0") && !after.count("R2.1"));
    screenshot("draftwell-libedit-design-after.png");
    closeEditor();
    for (const auto end = Clock::now() + std::chrono::seconds(30); Clock::now() < end && !editor.waitForEnd(300);)
        for (const char* title : {"^Draftworks$", "^Draftworks Symbol Editor$"}) answerWindow(title, {"alt+n"}, 300);
    ASSERT_TRUE(editor.waitForEnd(5000)) << "the editor did not end";
    EXPECT_EQ(0, editor.code) << read(editor.errors);
    EXPECT_EQ(std::string::npos, read(editor.errors).find("AddressSanitizer")) << read(editor.errors);
}

// Part > Symbol Wizard from the symbol window's menu on parts.slb, with the keyboard: a symbol AMP
// from scratch, a pin added on the left and one on the right, the package pages passed, Finish. AMP
// is saved with its pins on its body; then it is placed into the open design, which is saved and
// netlisted with AMP's two pins on nets. Pictures of the pages and of the placed part.
TEST_F(DraftwellOnScreen, SymbolWizardFromTheMenuMakesASymbolThatPlacesAndNetlists) {
    copyOf(sharedFixtures() + "/designs/pins.sch", sandbox / "designs/pins.sch");
    const std::string library = sandbox / "designs/parts.slb";
    // The shipped shape library along the library path.
    sandbox.file("config/kelbor/fixture.ini",
                 std::string(kSettings) + "[KELBOR]\nLIBPATH=" + SUITE_TESTS_DIR + "/../share/kelbor/lib\n");
    editorRun& editor = start({"-i", "fixture.ini", "pins.sch"});
    ASSERT_TRUE(waitForLine("page 1 of pins.sch")) << read(editor.errors);
    openSymbol(library, "R");
    if (HasFatalFailure()) return;
    const HWND frame = FindWindow("KelborFrame", nullptr);
    ASSERT_NE(0u, frame);
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 33035, 0));
    struct step {
        const char* title;
        std::vector<std::string> keys;
        const char* picture;
    };
    const step steps[] = {
        {"^Symbol Wizard$", {"alt+n"}, "draftwell-wizard-method.png"},
        {"^Create New Symbol$", {}, nullptr},  // the name is typed below
        {"^Select Symbol Shape$", {"alt+n"}, "draftwell-wizard-shape.png"},
        {"^Add Pins$", {"alt+a", "alt+r", "alt+a"}, nullptr},
        {"^Add Pins$", {"alt+n"}, "draftwell-wizard-pins.png"},
        {"^Review Pins$", {"alt+n"}, nullptr},
        {"^Set Up Packaging$", {"alt+n"}, nullptr},
        {"^Specify Footprint$", {"alt+n"}, nullptr},
        {"^Assign Pins", {"alt+n"}, nullptr},
        {"^Setup Library$", {"alt+n"}, "draftwell-wizard-library.png"},
        {"^Finished$", {"alt+f"}, nullptr},
    };
    for (const step& s : steps) {
        SCOPED_TRACE(s.title);
        // A question on the way (the shape library, a footprint not configured) is answered with Enter.
        ::testing::AssertionResult up = answerWindow(s.title, {}, 30000);
        if (!up) {
            screenshot("draftwell-wizard-missing.png");
            FAIL() << up.message() << read(editor.errors);
        }
        if (std::string(s.title) == "^Create New Symbol$") {
            EXPECT_TRUE(screen().type(s.title, "AMP"));
            screenshot("draftwell-wizard-name.png");
            // Enter in the name field is Next, the page's default button.
            EXPECT_TRUE(answerWindow(s.title, {"Return"}, 5000));
            continue;
        }
        if (s.picture) screenshot(s.picture);
        EXPECT_TRUE(answerWindow(s.title, s.keys, 5000));
    }
    EXPECT_TRUE(screen().waitForNoWindow("^Finished$")) << "Finish ended the wizard";
    std::string shown;
    EXPECT_TRUE(testsupport::waitUntil([&] { return (shown = shownSymbol()) == "symbol AMP 2"; }, 30000)) << shown;
    screenshot("draftwell-wizard-amp.png");

    {
        symlib back;
        ASSERT_EQ(0, back.load(library));
        libsymdef* amp = back.loadSymbol("AMP");
        ASSERT_NE(amp, nullptr) << read(library);
        ASSERT_EQ(2, amp->body->pins.count());
        std::string named;
        EXPECT_EQ(0, amp->checkPins(10, &named)) << "the pin check finds nothing: " << named;
        EXPECT_STREQ("X^@REFDES %pin1 %pin2 @MODEL", amp->attributes.getValueByName("TEMPLATE"));
    }

    // Into the design: Ctrl+F6 to its window, AMP placed with a click, saved and netlisted.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            screen().keys("^Kelbor Draftworks", {"ctrl+F6"}, 5000);
            return answerTo("page.request", "", "page end").front() != "page none";
        },
        30000));
    runCommands({5126});  // View > Entire Page
    const auto pins = pagePins(answerTo("page.request", "", "page end"));
    ASSERT_TRUE(pins.count("R1.1") && pins.count("R2.0"));
    const auto [ax, ay] = pins.at("R1.1");
    const auto [bx, by] = pins.at("R2.0");
    const int x = (ax + bx) / 2, y = by + (by - ay);
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", std::to_string(x - 20), std::to_string(y)}));
    answerTo("place.request", "AMP", "placing AMP 1");
    for (int step = 1; step <= 2; ++step)
        EXPECT_EQ(0, xdotool({"mousemove", "--sync", std::to_string(x - 20 + 10 * step), std::to_string(y)}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"Escape"}));
    std::map<std::string, std::pair<int, int>> placed;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return (placed = pagePins(answerTo("page.request", "", "page end"))).count("U1.1"); }, 30000))
        << "AMP placed as U1";
    screenshot("draftwell-wizard-placed.png");
    answerTo("save.request", "", "saved 0");
    const std::vector<std::string> nets = answerTo("netlist.request", sandbox / "designs/pins.sch", "netlist end");
    int ampNets = 0;
    for (const std::string& l : nets) ampNets += l.rfind("net U1 ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(2, ampNets) << "both of AMP's pins are netlisted";
    closeEditor();
    for (const auto end = Clock::now() + std::chrono::seconds(30); Clock::now() < end && !editor.waitForEnd(300);)
        for (const char* title : {"^Draftworks$", "^Draftworks Symbol Editor$"}) answerWindow(title, {"alt+n"}, 300);
    ASSERT_TRUE(editor.waitForEnd(5000)) << "the editor did not end";
    EXPECT_EQ(0, editor.code) << read(editor.errors);
}

// Edit > Push, Packaging > New and File > View Messages of the symbol window, from its menu ids
// posted to the frame as the menu posts them: Push on BLK opens its schematic blk.sch in a design
// window; Packaging > New brings up the package wizard's first page (cancelled); View Messages
// shows the program's message list. Pictures of each.
TEST_F(DraftwellOnScreen, SymbolWindowPushNewPackageAndViewMessagesAct) {
    for (const char* name : {"hier.slb", "hier.lib", "blk.sch"})
        copyOf(std::string(SUITE_TEST_FIXTURES) + "/symmodel/" + name, sandbox / ("designs/" + std::string(name)));
    editorRun& editor = start({"-i", "fixture.ini"});
    ASSERT_TRUE(waitForLine("page 1 of new1")) << read(editor.errors);
    openSymbol(sandbox / "designs/hier.slb", "BLK");
    if (HasFatalFailure()) return;
    const HWND frame = FindWindow("KelborFrame", nullptr);
    ASSERT_NE(0u, frame);
    auto frames = [&] {
        EXPECT_TRUE(ask("titles.request", "", "frames end")) << read(editor.errors);
        std::string all;
        for (const std::string& l : answer) all += l + "\n";
        return all;
    };

    // Edit > Push: blk.sch in a design window of its own.
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 32901, 0));
    std::string shown;
    EXPECT_TRUE(testsupport::waitUntil([&] { return (shown = frames()).find("blk.sch") != std::string::npos; }, 30000))
        << shown;
    EXPECT_TRUE(testsupport::waitUntil([&] { return shownSymbol().rfind("symbol none", 0) == 0; }, 30000))
        << "the schematic's window is the active one";
    screenshot("draftwell-symbol-push.png");

    // Back to the symbol window: Packaging > New shows the package wizard's first page.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            screen().keys("^Kelbor Draftworks", {"ctrl+F6"}, 5000);
            return shownSymbol().rfind("symbol BLK ", 0) == 0;
        },
        30000))
        << "the symbol window is the active one again";
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 32931, 0));
    ASSERT_TRUE(answerWindow("^Set Up Packaging$", {}, 30000)) << "the package wizard is up";
    screenshot("draftwell-symbol-new-package.png");
    EXPECT_TRUE(answerWindow("^Set Up Packaging$", {"Escape"}, 5000));
    EXPECT_TRUE(screen().waitForNoWindow("^Set Up Packaging$")) << "Escape cancelled the wizard";

    // File > View Messages: the program's own list.
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 32919, 0));
    ASSERT_TRUE(answerWindow("^Messages$", {}, 30000)) << "the message list is up";
    screenshot("draftwell-symbol-view-messages.png");
    EXPECT_TRUE(answerWindow("^Messages$", {"Return"}, 5000));
    EXPECT_TRUE(screen().waitForNoWindow("^Messages$"));

    closeEditor();
    for (const auto end = Clock::now() + std::chrono::seconds(30); Clock::now() < end && !editor.waitForEnd(300);)
        for (const char* title : {"^Draftworks$", "^Draftworks Symbol Editor$"}) answerWindow(title, {"alt+n"}, 300);
    ASSERT_TRUE(editor.waitForEnd(5000)) << "the editor did not end";
    EXPECT_EQ(0, editor.code) << read(editor.errors);
}

TEST(DraftwellNoDisplay, SaysItCannotOpenTheDisplayAndEnds) {
    testsupport::Sandbox sandbox;
    for (const char* display : {"DISPLAY=", "DISPLAY=:987"}) {
        const std::string errors = sandbox / "errors.txt";
        plat::Process editor;
        plat::StartOptions o;
        o.arguments = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2> '" + errors + "'", program()};
        o.environment = {display, "WAYLAND_DISPLAY=", "NO_AT_BRIDGE=1", "KELBOR_UI_BACKEND="};
        ASSERT_EQ(0, editor.start(o));
        int code = -1;
        const bool ended = editor.waitForExit(30000, &code);
        if (!ended) {
            ::kill(editor.pid(), SIGKILL);
            editor.waitForExit(2000);
        }
        ASSERT_TRUE(ended) << display;
        EXPECT_EQ(1, code) << display;
        const std::string said = testsupport::readFile(errors);
        EXPECT_NE(std::string::npos, said.find("draftwell: cannot open")) << display << ": " << said;
    }
}

// Options > Netlist Setting from the menu, filled from the keyboard: Hierarchical and the
// make-global box by their mnemonics, a template typed after NEW. OK puts them into the design,
// and the saved file holds the three keys (the templates in the reverse of the order shown). Then
// Options > Restricted Operations: "Connectivity via wire labels" by its mnemonic, saved too.
TEST_F(DraftwellOnScreen, OptionsDialogsFromTheMenuKeepTheTypedChoicesInTheSavedDesign) {
    for (const char* name : {"c.sch", "cmd.slb"})
        copyOf(sharedFixtures() + "/commands/" + name, sandbox / ("designs/" + std::string(name)));
    editorRun& editor = start({"-i", "fixture.ini", "c.sch"});
    ASSERT_TRUE(waitForLine("page 1 of c.sch")) << read(editor.errors);
    ASSERT_EQ(std::string::npos, read(sandbox / "designs/c.sch").find("Hierarchical"));
    const HWND frame = FindWindow("KelborFrame", nullptr);
    ASSERT_NE(0u, frame);
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 33077, 0));  // Options > Netlist Setting...
    ASSERT_TRUE(screen().waitForWindow("^Netlist Setting$")) << read(editor.errors);
    screenshot("draftwell-netlist-setting-opened.png");
    // From the check box the next stop is NEW, which opens the empty row for typing. Each key goes
    // once the one before has moved the keyboard: a letter's focus and Tab's are taken in turn.
    std::string focus;
    EXPECT_TRUE(screen().keys("^Netlist Setting$", {"alt+r", "alt+m"}));
    EXPECT_TRUE(testsupport::waitUntil([&] { return (focus = focused()) == "focus Button 1086"; }, 30000))
        << "the check box did not take the keyboard with its letter: " << focus;
    EXPECT_TRUE(screen().keys("^Netlist Setting$", {"Tab"}));
    EXPECT_TRUE(testsupport::waitUntil([&] { return (focus = focused()) == "focus Button 1009"; }, 30000))
        << "Tab from the check box did not go to NEW: " << focus;
    EXPECT_TRUE(screen().keys("^Netlist Setting$", {"space"}));
    // The row's field opens once the dialog has handled the button's press, which may come after
    // the keys typed next: they are typed once the field has the keyboard.
    EXPECT_TRUE(testsupport::waitUntil([&] { return (focus = focused()).rfind("focus Edit ", 0) == 0; }, 30000))
        << "the new row's field never took the keyboard: " << focus;
    EXPECT_TRUE(testsupport::typeText("mine", 50));
    EXPECT_TRUE(testsupport::pressKeys({"Return"}));
    screenshot("draftwell-netlist-setting-filled.png");
    EXPECT_TRUE(screen().keys("^Netlist Setting$", {"Return"}));
    EXPECT_TRUE(screen().waitForNoWindow("^Netlist Setting$")) << "Enter pressed OK";
    ASSERT_NE(std::string::npos, read(sandbox / "designs/c.sch").find("connectViaLabel 0"));
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 5389, 0));  // Options > Restricted Operations...
    EXPECT_TRUE(screen().keys("^Restricted Operations$", {"alt+c"})) << read(editor.errors);
    screenshot("draftwell-restricted-operations.png");
    EXPECT_TRUE(screen().keys("^Restricted Operations$", {"Return"}));
    EXPECT_TRUE(screen().waitForNoWindow("^Restricted Operations$")) << "Enter pressed OK";
    ASSERT_TRUE(ask("save.request", "", "saved 0")) << read(editor.errors);
    const std::string saved = read(sandbox / "designs/c.sch");
    for (const char* text : {"Hierarchical", "TRUE", "mine,template", "connectViaLabel 1"})
        EXPECT_NE(std::string::npos, saved.find(text)) << text << "\n" << saved;
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// Edit > Symbol from the menu: everything of the parts design selected, the library question
// answered with Enter; the symbol window comes up on the first selected part's symbol in its
// library (the test build's "symbol.request" hook). A picture of the symbol window.
TEST_F(DraftwellOnScreen, EditSymbolFromTheMenuOpensThePartsSymbolInTheSymbolWindow) {
    for (const char* name : {"p.sch", "p.slb", "p.lib"})
        copyOf(sharedFixtures() + "/partcmds/" + name, sandbox / ("designs/" + std::string(name)));
    editorRun& editor = start({"-i", "fixture.ini", "p.sch"});
    ASSERT_TRUE(waitForLine("page 1 of p.sch")) << read(editor.errors);
    const HWND frame = FindWindow("KelborFrame", nullptr);
    ASSERT_NE(0u, frame);
    runCommands({57642});  // Edit > Select All
    screenshot("draftwell-edit-symbol-selected.png");
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 4362, 0));  // Edit > Symbol
    // The question (captioned with the program's name) whether to go on losing the steps to undo.
    EXPECT_TRUE(screen().focus("^Draftworks$")) << read(editor.errors);
    screenshot("draftwell-edit-symbol-question.png");
    EXPECT_TRUE(screen().keys("^Draftworks$", {"Return"}));
    std::string shownLibrary, shown;
    testsupport::waitUntil(
        [&] {
            shown = shownSymbol();
            for (const std::string& l : answer)
                if (l.rfind("library ", 0) == 0) shownLibrary = l.substr(8);
            return !shown.empty() && shown != "symbol none";
        },
        30000);
    EXPECT_EQ(sandbox / "designs/p.slb", shownLibrary);
    EXPECT_TRUE(shown == "symbol Q 2" || shown == "symbol R 2" || shown == "symbol VS 1" || shown == "symbol HPORT 1")
        << shown;
    screenshot("draftwell-edit-symbol-window.png");
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// Analysis > Simulate from the keyboard: F11 on an RC design (a 5 V source over 1k and 3k with a
// capacitor) writes the circuit and runs the batch simulator, whose listing and data appear beside
// the design; the program sees the run's end on its own.
TEST_F(DraftwellOnScreen, F11SimulatesTheDesignAndTheSimulatorsOutputAppears) {
    if (std::system("command -v ngspice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ngspice";
    for (const char* name : {"rc.sch", "rc.slb"})
        copyOf(std::string(SUITE_TEST_FIXTURES) + "/sim/" + name, sandbox / ("designs/" + std::string(name)));
    editorRun& editor = start({"-i", "fixture.ini", "rc.sch"});
    ASSERT_TRUE(waitForLine("page 1 of rc.sch")) << read(editor.errors);
    screenshot("draftwell-simulate-before.png");
    const std::string output = sandbox / "designs/rc.out", data = sandbox / "designs/rc.dat";
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"F11"}));
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end && (::access(output.c_str(), F_OK) != 0 || ::access(data.c_str(), F_OK) != 0))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(0, ::access(output.c_str(), F_OK)) << read(editor.errors);
    EXPECT_NE(std::string::npos, read(sandbox / "designs/rc.cir").find("rc.net"));
    EXPECT_NE(std::string::npos, read(sandbox / "designs/rc.net").find("R_R2"));
    screenshot("draftwell-simulate-after.png");
    EXPECT_EQ(std::string::npos, read(output).find("rror")) << read(output);
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// The simulation road on screen: the inverting amplifier whose op-amp part the subcircuit wizard's
// generator made from a macro model, the wizard's library line in the settings and a transient
// setup in the design; F11 simulates and the bias values appear on the page, F12 opens the
// waveform window with the run's node voltages. Pictures of both.
TEST_F(DraftwellOnScreen, F11ShowsTheBiasOnThePageAndF12TheWaveforms) {
    if (std::system("command -v ngspice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ngspice";
    const std::string designs = sandbox / "designs";
    for (const char* name : {"rc.slb", "opamp.lib"})
        copyOf(std::string(SUITE_TEST_FIXTURES) + "/sim/" + name, designs + "/" + name);
    ASSERT_EQ(generateModelSymbol(designs + "/opamp.lib", designs + "/opamp.slb", "OPAMP"), symGenOk);
    // The design with a transient run of 5 ms besides its bias point, as Setup stores it.
    std::string setups;
    {
        analysisSetupSet set;
        set.setTranTimes("5ms", nullptr);
        set.recordAs<analysisSetupTRAN>(analysisSetupSet::indexTRAN)->texts[0] = "10us";
        set.setEnabled(analysisSetupSet::indexTRAN, 1);
        zfile f(pathName(sandbox / "setups.txt"), "w");
        ASSERT_EQ(set.writeSection(f), 0);
        f.close();
        setups = read(sandbox / "setups.txt");
    }
    std::string design = read(std::string(SUITE_TEST_FIXTURES) + "/sim/amp.sch");
    const std::size_t at = design.find("@analysis\n");
    ASSERT_NE(at, std::string::npos);
    design.replace(at, 10, setups);
    sandbox.file("designs/amp.sch", design);
    sandbox.file("config/kelbor/fixture.ini", std::string(kSettings) + "[KELBOR NETLIST]\nLINE1=.lib \"opamp.lib\"\n");

    editorRun& editor = start({"-i", "fixture.ini", "amp.sch"});
    ASSERT_TRUE(waitForLine("page 1 of amp.sch")) << read(editor.errors);
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"F11"}));
    const std::string bias = designs + "/amp.1op";
    ASSERT_TRUE(testsupport::waitUntil([&] { return ::access(bias.c_str(), F_OK) == 0; }, 60000))
        << read(editor.errors) << read(designs + "/amp.out");
    screenshot("draftwell-simulate-bias-on-page.png");
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"F12"}));
    EXPECT_TRUE(screen().waitForWindow("^Transient Analysis")) << read(editor.errors);
    screenshot("draftwell-simulate-waveforms.png");
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// View points on screen: F11 on the RC design with a view point on its OUT wire shows the run's
// voltage there (the divider's 3.75 V), drawn beside the view point's arrow where its symbol places
// the value; page 2, read only when the user goes to it, shows the same value on its own view
// point. Before the run both are empty and draw nothing. Pictures of both pages.
TEST_F(DraftwellOnScreen, F11ShowsTheSimulatedVoltageOnViewPointsOfEveryPage) {
    if (std::system("command -v ngspice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ngspice";
    const std::string designs = sandbox / "designs";
    // The design's library holds the view point's symbol beside the parts'.
    for (const char* name : {"rcview.sch", "rcview.slb"})
        copyOf(std::string(SUITE_TEST_FIXTURES) + "/sim/" + name, designs + "/" + name);
    editorRun& editor = start({"-i", "fixture.ini", "rcview.sch"});
    ASSERT_TRUE(waitForLine("page 1 of rcview.sch")) << read(editor.errors);
    auto viewPoints = [&] {
        std::vector<std::string> found;
        EXPECT_TRUE(ask("page.request", "", "page end")) << read(editor.errors);
        for (const std::string& l : answer)
            if (l.rfind("viewpoint ", 0) == 0) found.push_back(l);
        return found;
    };
    EXPECT_EQ(viewPoints(), (std::vector<std::string>{"viewpoint - - hidden"})) << "no value before a run";
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"F11"}));
    const std::string bias = designs + "/rcview.1op";
    ASSERT_TRUE(testsupport::waitUntil([&] { return ::access(bias.c_str(), F_OK) == 0; }, 60000))
        << read(editor.errors) << read(designs + "/rcview.out");
    std::vector<std::string> shown;
    testsupport::waitUntil([&] { return (shown = viewPoints()) != std::vector<std::string>{"viewpoint - - hidden"}; },
                           30000);
    ASSERT_EQ(1u, shown.size());
    EXPECT_NE(std::string::npos, shown[0].find(" 3.75")) << shown[0];
    EXPECT_TRUE(shown[0].ends_with(" shown")) << "the page draws the value: " << shown[0];
    screenshot("draftwell-viewpoint-page1.png");
    runCommands({4866});  // Navigate > Next Page
    // The window's caption names the page it shows.
    auto onPageTwo = [&] {
        if (!ask("titles.request", "", "frames end")) return false;
        for (const std::string& l : answer)
            if (l.rfind("frame ", 0) == 0 && l.find("p.2") != std::string::npos) return true;
        return false;
    };
    ASSERT_TRUE(testsupport::waitUntil(onPageTwo, 30000)) << read(editor.errors);
    const std::vector<std::string> second = viewPoints();
    ASSERT_EQ(1u, second.size());
    EXPECT_EQ(shown[0], second[0]) << "the page read after the run shows the run's value";
    screenshot("draftwell-viewpoint-page2.png");
    closeEditorDiscarding(editor);
}

// The toolbar's New, clicked with the mouse, opens a new design whose page takes the keys at once:
// Ctrl+G, typed with no click on the page, brings the part browser up.
TEST_F(DraftwellOnScreen, AfterTheToolbarsNewTheKeysGoToTheNewPage) {
    editorRun& editor = start({"-i", settings, "a.sch"});
    ASSERT_TRUE(waitForLine("page 1 of a.sch")) << read(editor.errors);
    EXPECT_TRUE(screen().focus("^Kelbor Draftworks"));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(ask("button.request", "4097", "button end")) << read(editor.errors);  // File > New's button
    int left = 0, top = 0, right = 0, bottom = 0;
    for (const std::string& l : answer) {
        std::istringstream in(l);
        std::string word, what;
        if (in >> word >> what && what == "rect") in >> left >> top >> right >> bottom;
    }
    ASSERT_LT(left, right) << "the bar shows New";
    EXPECT_EQ(0, xdotool({"mousemove", std::to_string((left + right) / 2), std::to_string((top + bottom) / 2)}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    ASSERT_TRUE(waitForLine("page 1 of new1")) << read(editor.errors);
    ASSERT_TRUE(settled());
    EXPECT_EQ(0, xdotool({"key", "ctrl+g"}));
    const bool up = answerWindow("^Part Browser", {}, 10000);
    screenshot("draftwell-toolbar-new-keys.png");
    EXPECT_TRUE(up) << "Ctrl+G reached the new page";
    EXPECT_TRUE(closeEditorDiscarding(editor));
}

// The part browser's Full List on screen: Ctrl+G opens it over the shipped libraries, its list with
// its scroll bar, which the screen shows over every part (the list holds only the rows on screen);
// the wheel over the list moves its rows, and the bar's thumb dragged to the bottom brings the last
// parts and moves the bar; End in the list brings the last part of all to the screen and into the
// name field; Advanced >> shows the browser's advanced form and << Basic the basic one. Pictures of
// the list opened, dragged and at its end, and of the advanced form.
TEST_F(DraftwellOnScreen, PartBrowserFullListReachesItsLastPartFromTheKeyboard) {
    // A first start with the installed settings: the shipped libraries.
    editorRun& editor = start({}, "", "KELBOR_INSTALL_ROOT=" + std::string(SUITE_TESTS_DIR) + "/..");
    ASSERT_TRUE(waitForLine("page 1 of new1")) << read(editor.errors);
    EXPECT_TRUE(screen().focus("^Kelbor Draftworks"));
    const std::string browser = "^Part Browser";
    bool up = false;
    for (int tries = 0; tries < 3 && !up; ++tries) {
        EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"ctrl+g"}));
        up = screen().focus(browser);
    }
    ASSERT_TRUE(up) << read(editor.errors);
    struct ListState {
        int bar = -1, barMax = 0, native = -1, thumb = 0, range = 0;
        bool shown = false;
        RECT rect{};
        std::string row;
    };
    auto listState = [&] {
        ListState state;
        EXPECT_TRUE(ask("vlist.request", "", "vlist end")) << read(editor.errors);
        for (const std::string& l : answer) {
            std::istringstream in(l);
            std::string word, what, flag;
            in >> word >> what;
            if (what == "bar") {
                int low = 0;
                in >> state.bar >> low >> state.barMax >> flag;
                state.shown = flag == "shown";
            } else if (what == "native") {
                in >> state.native >> state.thumb >> state.range;
            } else if (what == "rect") {
                in >> state.rect.left >> state.rect.top >> state.rect.right >> state.rect.bottom;
            } else if (what == "row") {
                state.row = l.size() > 10 ? l.substr(10) : "";
            }
        }
        return state;
    };
    const ListState opened = listState();
    screenshot("draftwell-part-browser-full-list.png");
    EXPECT_TRUE(opened.shown);
    EXPECT_EQ(opened.barMax, 100 + opened.thumb - 1);
    EXPECT_EQ(opened.native, 0) << "the screen shows the list's bar";
    EXPECT_GE(opened.thumb, 1);
    EXPECT_EQ(opened.range, 100 + opened.thumb) << "the thumb is the rows on screen's share, the places 0 to 100";
    EXPECT_FALSE(opened.row.empty());
    ASSERT_GT(opened.rect.bottom - opened.rect.top, 40);
    auto text = [](long v) { return std::to_string(v); };
    // The wheel over the rows: the list moves on, the first row is another part.
    const long midX = (opened.rect.left + opened.rect.right) / 2, midY = (opened.rect.top + opened.rect.bottom) / 2;
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", text(midX), text(midY)}));
    EXPECT_EQ(0, xdotool({"click", "5"}));
    ListState wheeled;
    EXPECT_TRUE(testsupport::waitUntil([&] { return (wheeled = listState()).row != opened.row; }, 20000))
        << "the wheel moves the rows: " << wheeled.row;
    // The bar's thumb, at the top of the bar beside the rows, dragged to the bottom.
    const long barX = opened.rect.right - 6;
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", text(barX), text(opened.rect.top + 4)}));
    EXPECT_EQ(0, xdotool({"mousedown", "1"}));
    for (int step = 1; step <= 4; ++step) {
        const long y = opened.rect.top + 4 + step * (opened.rect.bottom - opened.rect.top) / 4;
        EXPECT_EQ(0, xdotool({"mousemove", "--sync", text(barX), text(y)}));
    }
    EXPECT_EQ(0, xdotool({"mouseup", "1"}));
    ListState dragged;
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return (dragged = listState()).bar >= 90 && dragged.native >= 90; }, 20000))
        << "the drag moves the list to its end: bar " << dragged.bar << ", on screen " << dragged.native;
    EXPECT_NE(dragged.row, wheeled.row);
    screenshot("draftwell-part-browser-dragged.png");
    // From the name field past the description to the list.
    EXPECT_TRUE(screen().keys(browser, {"Tab", "Tab", "End"}));
    screenshot("draftwell-part-browser-last-part.png");
    // "Advanced >>" (Alt+A) shows the advanced form in its place, "<< Basic" (Alt+B) the basic one.
    EXPECT_TRUE(screen().keys(browser, {"alt+a"}));
    EXPECT_TRUE(answerWindow("^Part Browser Advanced$", {}, 15000)) << read(editor.errors);
    EXPECT_TRUE(settled());
    screenshot("draftwell-part-browser-advanced.png");
    EXPECT_TRUE(screen().keys("^Part Browser Advanced$", {"alt+b"}));
    EXPECT_TRUE(answerWindow("^Part Browser Basic$", {}, 15000)) << read(editor.errors);
    EXPECT_TRUE(screen().keys(browser, {"Escape"}));
    EXPECT_TRUE(screen().waitForNoWindow(browser));
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// What the long list of the active dialog shows ("vlist.request"), and a control of the active
// window ("field.request"), read through the program's hooks by `ask` (request, content, last line).
struct LongListState {
    int entries = -1, rows = -1;
    RECT rect{};
    std::string first, selected;
};
struct DialogProbe {
    std::function<std::vector<std::string>(const std::string&, const std::string&, const std::string&)> ask;
    LongListState list() const {
        LongListState state;
        for (const std::string& l : ask("vlist.request", "", "vlist end")) {
            std::istringstream in(l);
            std::string word, what;
            in >> word >> what;
            if (what == "rect") in >> state.rect.left >> state.rect.top >> state.rect.right >> state.rect.bottom;
            else if (what == "count") in >> state.entries >> state.rows;
            else if (what == "row") state.first = l.size() > 10 ? l.substr(10) : "";
            else if (what == "selected") state.selected = l.size() > 15 ? l.substr(15) : "";
        }
        return state;
    }
    std::string text(int id) const {
        for (const std::string& l : ask("field.request", std::to_string(id), "field end"))
            if (l.rfind("field ", 0) == 0 && l.rfind("field rect ", 0) != 0 && l.rfind("field rows ", 0) != 0)
                return l.substr(6);
        return "?";
    }
    // Where the control shows on the screen, and a list box's row height (0 for other controls).
    RECT rect(int id, int* rowHeight = nullptr) const {
        RECT r{};
        for (const std::string& l : ask("field.request", std::to_string(id), "field end")) {
            std::istringstream in(l);
            std::string word, what;
            in >> word >> what;
            if (what == "rect") in >> r.left >> r.top >> r.right >> r.bottom;
            else if (what == "rows" && rowHeight) in >> *rowHeight;
        }
        return r;
    }
};

// Packaging > New from the symbol window, Next to the footprint page and its B&rowse: the footprint
// browser over a footprint library of 10,000 entries beside one of ten, its list holding only the
// rows on screen. A click on the first row chooses it into the name field; a letter typed in the
// list goes past the whole first library to the next footprint beginning with it; End brings the
// last; a double click on a row chooses it and closes the browser, and the footprint page's field
// takes it. Pictures of the browser and of the page.
TEST_F(DraftwellOnScreen, FootprintBrowserOverTenThousandFootprintsChoosesByKeyboardAndDoubleClick) {
    for (const char* name : {"hier.slb", "hier.lib", "blk.sch"})
        copyOf(std::string(SUITE_TEST_FIXTURES) + "/symmodel/" + name, sandbox / ("designs/" + std::string(name)));
    const std::string lib = sandbox.folder("footprints");
    auto footprints = [](int count, const char* prefix) {
        std::string index;
        for (int i = 0; i < count; ++i)
            index += "symloc " + std::string(prefix) + std::to_string(i) + " 0 0 " + std::to_string(i % 50 + 1) + " " +
                     (i % 3 == 0 ? "SMT" : "THRU") + "\n";
        return "*version 16.6 0\n@index\n" + index;
    };
    testsupport::writeFile(lib + "/many.flb", footprints(10000, "FP"));
    testsupport::writeFile(lib + "/small.flb", footprints(10, "SO"));
    sandbox.file("config/kelbor/fixture.ini", std::string(kSettings) + "[KELBOR]\nLIBPATH=" + lib +
                                                  "\n[LARKSPAN FOOTPRINTS]\nLIB1=many\nLIB2=small\n");
    editorRun& editor = start({"-i", "fixture.ini"});
    ASSERT_TRUE(waitForLine("page 1 of new1")) << read(editor.errors);
    openSymbol(sandbox / "designs/hier.slb", "BLK");
    if (HasFatalFailure()) return;
    const HWND frame = FindWindow("KelborFrame", nullptr);
    ASSERT_NE(0u, frame);
    const DialogProbe probe{[&](const std::string& request, const std::string& content, const std::string& end) {
        return answerTo(request, content, end);
    }};
    auto text = [](long v) { return std::to_string(v); };
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 32931, 0));  // Packaging > New
    const std::string setup = "^Set Up Packaging$";
    ASSERT_TRUE(screen().focus(setup)) << read(editor.errors);
    // The package's name, typed into its field.
    const RECT name = probe.rect(301);
    EXPECT_EQ(0,
              xdotool({"mousemove", "--sync", text((name.left + name.right) / 2), text((name.top + name.bottom) / 2)}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    EXPECT_TRUE(screen().type(setup, "BLKPKG"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return probe.text(301) == "BLKPKG"; }, 20000)) << probe.text(301);
    EXPECT_TRUE(answerWindow(setup, {"alt+n"}, 5000));
    if (!answerWindow("^Specify Footprint$", {"alt+r"}, 30000)) {
        screenPicture("draftwell-footprint-page-missing.png");
        FAIL() << "the footprint page is not up" << read(editor.errors);
    }
    const std::string browser = "^Footprint Browser$";
    ASSERT_TRUE(screen().focus(browser)) << read(editor.errors);
    auto list = [&] { return probe.list(); };
    auto field = [&](int id) { return probe.text(id); };
    const LongListState opened = list();
    screenshot("draftwell-footprint-browser.png");
    EXPECT_EQ(10010, opened.entries);
    ASSERT_GT(opened.rows, 2);
    EXPECT_LT(opened.rows, 100) << "the list holds the rows on screen, not one a footprint";
    EXPECT_EQ("FP0", opened.first);
    ASSERT_GT(opened.rect.bottom - opened.rect.top, 40);
    const long rowHeight = (opened.rect.bottom - opened.rect.top) / opened.rows;
    const long x = opened.rect.left + 30;
    // A click on the first row.
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", text(x), text(opened.rect.top + rowHeight / 2)}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    LongListState now;
    EXPECT_TRUE(testsupport::waitUntil([&] { return (now = list()).selected == "FP0"; }, 20000)) << now.selected;
    EXPECT_EQ("FP0", field(301));
    // A letter: past the 10,000 footprints of the first library.
    EXPECT_TRUE(screen().keys(browser, {"s"}));
    EXPECT_TRUE(testsupport::waitUntil([&] { return (now = list()).selected == "SO0"; }, 20000)) << now.selected;
    EXPECT_EQ("SO0", field(301));
    EXPECT_EQ("SMT", field(303));
    EXPECT_TRUE(screen().keys(browser, {"End"}));
    EXPECT_TRUE(testsupport::waitUntil([&] { return (now = list()).selected == "SO9"; }, 20000)) << now.selected;
    EXPECT_EQ("SO9", field(301));
    EXPECT_LE(now.rows, opened.rows);
    screenshot("draftwell-footprint-browser-typed.png");
    // Home, then a double click on the second row.
    EXPECT_TRUE(screen().keys(browser, {"Home"}));
    EXPECT_TRUE(testsupport::waitUntil([&] { return (now = list()).selected == "FP0"; }, 20000)) << now.selected;
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", text(x), text(opened.rect.top + rowHeight + rowHeight / 2)}));
    EXPECT_EQ(0, xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
    EXPECT_TRUE(screen().waitForNoWindow(browser)) << "the double click chose and closed";
    ASSERT_TRUE(screen().focus("^Specify Footprint$"));
    std::string footprint;
    EXPECT_TRUE(testsupport::waitUntil([&] { return (footprint = field(301)).ends_with("FP1"); }, 20000)) << footprint;
    screenshot("draftwell-footprint-page-chosen.png");
    EXPECT_TRUE(answerWindow("^Specify Footprint$", {"Escape"}, 5000));
    closeEditor();
    for (const auto end = Clock::now() + std::chrono::seconds(30); Clock::now() < end && !editor.waitForEnd(300);)
        for (const char* title : {"^Draftworks$", "^Draftworks Symbol Editor$", "^Specify Footprint$"})
            answerWindow(title, {std::string(title).rfind("^Draftworks", 0) == 0 ? "alt+n" : "Escape"}, 300);
    ASSERT_TRUE(editor.waitForEnd(5000)) << "the editor did not end";
    EXPECT_EQ(0, editor.code) << read(editor.errors);
}

// Part > Symbol Wizard from the symbol window, from a model library: its subcircuit GATE by an
// existing symbol (the group row clicked, then Existing Symbol) brings the symbol browser over the
// editor's library of 10,000 symbols, its list holding only the rows on screen. A name typed into
// the name field selects it from the far end of the list; End in the list brings the last symbol;
// a double click on a row chooses it into the name field. Pictures of the browser.
TEST_F(DraftwellOnScreen, SymbolWizardSymbolBrowserOverTenThousandSymbolsChoosesByKeyboardAndDoubleClick) {
    for (const char* name : {"hier.slb", "hier.lib", "blk.sch"})
        copyOf(std::string(SUITE_TEST_FIXTURES) + "/symmodel/" + name, sandbox / ("designs/" + std::string(name)));
    const std::string lib = sandbox.folder("symbols");
    {
        std::string index, bodies;
        for (int i = 0; i < 10000; ++i) {
            const std::string n = "S" + std::to_string(10000 + i);
            const std::string body = "*symbol " + n + "\nd part " + n +
                                     "\n@type p\n@attributes\n@pins\n@graphics 40 20 0 10 10\nr 0 10 0 30 20\n";
            index += "symloc " + n + " " + std::to_string(bodies.size()) + " " + std::to_string(body.size()) + "\n";
            bodies += body;
        }
        testsupport::writeFile(lib + "/many.slb", "*version 16.6 0\n@index\n" + index + bodies);
    }
    const std::string models = sandbox / "designs/gate.lib";
    testsupport::writeFile(models, ".subckt GATE A B\nR1 A B 1k\n.ends\n");
    sandbox.file("config/kelbor/fixture.ini",
                 std::string(kSettings) + "[KELBOR]\nLIBPATH=" + lib + "\n[PART LIBS]\nLIB1=many [.slb]\n");
    editorRun& editor = start({"-i", "fixture.ini"});
    ASSERT_TRUE(waitForLine("page 1 of new1")) << read(editor.errors);
    openSymbol(sandbox / "designs/hier.slb", "BLK");
    if (HasFatalFailure()) return;
    const HWND frame = FindWindow("KelborFrame", nullptr);
    ASSERT_NE(0u, frame);
    const DialogProbe probe{[&](const std::string& request, const std::string& content, const std::string& end) {
        return answerTo(request, content, end);
    }};
    auto text = [](long v) { return std::to_string(v); };
    auto click = [&](long x, long y, int times) {
        EXPECT_EQ(0, xdotool({"mousemove", "--sync", text(x), text(y)}));
        EXPECT_EQ(0, xdotool({"click", "--repeat", text(times), "--delay", "80", "1"}));
    };
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 33035, 0));  // Part > Symbol Wizard
    ASSERT_TRUE(answerWindow("^Symbol Wizard$", {"alt+m", "alt+n"}, 30000)) << read(editor.errors);
    const std::string modelPage = "^Symbol Wizard: Select a model library$";
    ASSERT_TRUE(answerWindow(modelPage, {}, 30000)) << read(editor.errors);
    EXPECT_TRUE(screen().type(modelPage, models));
    EXPECT_TRUE(testsupport::waitUntil([&] { return probe.text(301) == models; }, 20000)) << probe.text(301);
    EXPECT_TRUE(answerWindow(modelPage, {"alt+n"}, 5000));
    ASSERT_TRUE(answerWindow("^Symbol Wizard: Select a symbol library$", {"alt+n"}, 30000)) << read(editor.errors);
    ASSERT_TRUE(answerWindow("^Symbol Wizard: Create a new symbol library", {"alt+n"}, 30000)) << read(editor.errors);
    const std::string subcircuits = "^Symbol Wizard: Create subcircuit symbols$";
    ASSERT_TRUE(screen().focus(subcircuits)) << read(editor.errors);
    // GATE's group row, the first of the list of subcircuits without symbols, then Existing Symbol.
    int rowHeight = 0;
    const RECT without = probe.rect(401, &rowHeight);
    ASSERT_GT(without.bottom - without.top, 20);
    click(without.left + 30, without.top + (rowHeight > 0 ? rowHeight / 2 : 6), 1);
    const RECT existing = probe.rect(103);
    click((existing.left + existing.right) / 2, (existing.top + existing.bottom) / 2, 1);
    const std::string browser = "^Symbol Wizard: Select an existing symbol$";
    if (!screen().focus(browser)) {
        screenPicture("draftwell-symbol-browser-missing.png");
        FAIL() << "the symbol browser is not up" << read(editor.errors);
    }
    LongListState now;
    EXPECT_TRUE(testsupport::waitUntil([&] { return (now = probe.list()).entries == 10000; }, 20000)) << now.entries;
    screenshot("draftwell-symbol-browser.png");
    ASSERT_GT(now.rows, 2);
    EXPECT_LT(now.rows, 100) << "the list holds the rows on screen, not one a symbol";
    EXPECT_EQ("S10000", now.first);
    const LongListState opened = now;
    // The name field has the keyboard, its text selected: a name typed replaces it.
    EXPECT_TRUE(screen().type(browser, "S19998"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return (now = probe.list()).selected == "S19998"; }, 20000))
        << now.selected;
    EXPECT_EQ("part S19998", probe.text(302));
    EXPECT_LE(now.rows, opened.rows);
    screenshot("draftwell-symbol-browser-typed.png");
    // A click on the list's first row, End: the last symbol.
    const long rowPixels = (opened.rect.bottom - opened.rect.top) / opened.rows;
    click(opened.rect.left + 30, opened.rect.top + rowPixels / 2, 1);
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return !(now = probe.list()).selected.empty() && now.selected != "S19998"; }, 20000));
    EXPECT_EQ(now.selected, probe.text(301));
    EXPECT_TRUE(screen().keys(browser, {"End"}));
    EXPECT_TRUE(testsupport::waitUntil([&] { return (now = probe.list()).selected == "S19999"; }, 20000))
        << now.selected;
    EXPECT_EQ("S19999", probe.text(301));
    // Home, then a double click on the second row.
    EXPECT_TRUE(screen().keys(browser, {"Home"}));
    EXPECT_TRUE(testsupport::waitUntil([&] { return (now = probe.list()).selected == "S10000"; }, 20000))
        << now.selected;
    click(opened.rect.left + 30, opened.rect.top + rowPixels + rowPixels / 2, 2);
    EXPECT_TRUE(testsupport::waitUntil([&] { return (now = probe.list()).selected == "S10001"; }, 20000))
        << now.selected;
    EXPECT_EQ("S10001", probe.text(301));
    EXPECT_EQ("part S10001", probe.text(302));
    screenshot("draftwell-symbol-browser-chosen.png");
    // Escape leaves the browser for the subcircuit page; Escape there ends the wizard.
    EXPECT_TRUE(answerWindow(browser, {"Escape"}, 5000));
    EXPECT_TRUE(screen().waitForNoWindow(browser));
    if (!answerWindow(subcircuits, {"Escape"}, 30000)) screenPicture("draftwell-symbol-browser-after.png");
    EXPECT_TRUE(screen().waitForNoWindow(subcircuits)) << "Escape ended the wizard";
    closeEditor();
    for (const auto end = Clock::now() + std::chrono::seconds(30); Clock::now() < end && !editor.waitForEnd(300);)
        for (const char* title : {"^Draftworks$", "^Draftworks Symbol Editor$", "^Symbol Wizard"})
            answerWindow(title, {std::string(title).rfind("^Draftworks", 0) == 0 ? "alt+n" : "Escape"}, 300);
    if (!editor.waitForEnd(5000)) screenPicture("draftwell-symbol-browser-not-ended.png");
    ASSERT_TRUE(editor.waitForEnd(5000)) << "the editor did not end";
    EXPECT_EQ(0, editor.code) << read(editor.errors);
}

// Marker Color with the simulation bar on the window's left side, where the user docked it in an
// earlier session: the bar's colour command opens the Marker Color dialog, and the colour picked
// there colours the selected marker, which the saved design keeps. A picture of the dialog.
TEST_F(DraftwellOnScreen, MarkerColorDialogOfTheSideBarColoursTheSelectedMarker) {
    for (const char* name : {"c.sch", "cmd.slb"})
        copyOf(sharedFixtures() + "/commands/" + name, sandbox / ("designs/" + std::string(name)));
    // The bars as the program keeps them between sessions, the simulation bar on the left.
    const std::string key = "Software\\Kelbor\\Draftworks\\";
    const std::pair<DWORD, DWORD> bars[] = {{59408, CBRS_ALIGN_TOP},
                                            {59409, CBRS_ALIGN_TOP},
                                            {59412, CBRS_ALIGN_LEFT},
                                            {59413, CBRS_ALIGN_LEFT},
                                            {59410, CBRS_ALIGN_TOP}};
    ASSERT_EQ(ERROR_SUCCESS, plat::regSetDword(HKEY_CURRENT_USER, key + "Toolbar-NumberCreated", "Bars", 5));
    ASSERT_EQ(ERROR_SUCCESS, plat::regSetDword(HKEY_CURRENT_USER, key + "Toolbar-Summary", "Bars", 5));
    for (int i = 0; i < 5; ++i) {
        const std::string section = key + "Toolbar-Bar" + std::to_string(i);
        plat::regSetDword(HKEY_CURRENT_USER, section, "BarID", bars[i].first);
        plat::regSetDword(HKEY_CURRENT_USER, section, "Docking", bars[i].second);
        plat::regSetDword(HKEY_CURRENT_USER, section, "Visible", bars[i].first == 59410 ? 0 : 1);
    }
    editorRun& editor = start({"-i", "fixture.ini", "c.sch"});
    ASSERT_TRUE(waitForLine("page 1 of c.sch")) << read(editor.errors);
    runCommands({57642});  // Edit > Select All
    std::remove((sandbox / "log.txt").c_str());
    sandbox.file("commands.request", "116\n");  // the simulation bar's Marker Color
    const std::string dialog = "^Marker Color$";
    ASSERT_TRUE(screen().focus(dialog)) << read(editor.errors);
    screenshot("draftwell-marker-color.png");
    // The list opens on the bar's None; the second colour after it, then OK once the field shows
    // the colour (on a busy machine a Return typed at once could close the dialog on None).
    testsupport::ScreenOf::Box box;
    ASSERT_TRUE(screen().box(dialog, box));
    ASSERT_TRUE(testsupport::waitForSteadyScreen(box.x, box.y, box.width, box.height));
    const testsupport::ScreenPicture onNone = testsupport::grabScreen();
    ASSERT_TRUE(onNone.ok()) << onNone.error;
    EXPECT_TRUE(screen().keys(dialog, {"Down", "Down"}));
    EXPECT_TRUE(testsupport::waitForSteadyScreen(box.x, box.y, box.width, box.height, 15000,
                                                 [&](const testsupport::ScreenPicture& now) {
                                                     for (int y = box.y; y < box.y + box.height; ++y)
                                                         for (int x = box.x; x < box.x + box.width; ++x)
                                                             if (now.at(x, y) != onNone.at(x, y)) return true;
                                                     return false;
                                                 }))
        << "the field shows the colour picked";
    EXPECT_TRUE(screen().keys(dialog, {"Return"}));
    EXPECT_TRUE(screen().waitForNoWindow(dialog)) << "OK closed the dialog";
    ASSERT_TRUE(waitForLine("commands end")) << read(editor.errors);
    screenshot("draftwell-marker-colored.png");
    ASSERT_TRUE(ask("save.request", "", "saved 0")) << read(editor.errors);
    const std::string saved = read(sandbox / "designs/c.sch");
    const std::size_t marker = saved.find("part 4 nodeMarker");
    ASSERT_NE(std::string::npos, marker) << saved;
    const std::size_t colour = saved.find("COLOR=", marker);
    EXPECT_LT(colour, saved.find("@conn", marker))
        << "the marker keeps its colour: " << saved.substr(marker, 200) << read(editor.errors);
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// The simulation bar's marker colours drop down on a click, each drawn with its colour; a colour
// picked there colours the selected marker, which the saved design keeps. Pictures of the list
// dropped down and of the marker coloured.
TEST_F(DraftwellOnScreen, TheSimulationBarsMarkerColoursDropDownOnAClick) {
    for (const char* name : {"c.sch", "cmd.slb"})
        copyOf(sharedFixtures() + "/commands/" + name, sandbox / ("designs/" + std::string(name)));
    editorRun& editor = start({"-i", "fixture.ini", "c.sch"});
    ASSERT_TRUE(waitForLine("page 1 of c.sch")) << read(editor.errors);
    runCommands({57642});  // Edit > Select All
    RECT list{};
    for (const std::string& l : answerTo("button.request", "116\n", "button end")) {
        std::istringstream in(l);
        std::string word, what;
        if (in >> word >> what && what == "rect") in >> list.left >> list.top >> list.right >> list.bottom;
    }
    ASSERT_GT(list.right - list.left, 20) << "the marker colours stand on the simulation bar";
    ASSERT_TRUE(settled());
    const testsupport::ScreenPicture closed = testsupport::grabScreen();
    ASSERT_TRUE(closed.ok()) << closed.error;
    const int height = list.bottom - list.top;
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", std::to_string((list.left + list.right) / 2),
                          std::to_string((list.top + list.bottom) / 2)}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    // The list below the field: rows of other pixels than before the click.
    auto changedBelow = [&](const testsupport::ScreenPicture& now) {
        int changed = 0;
        for (int y = list.bottom + 2; y < list.bottom + 4 * height; ++y)
            for (int x = list.left + 2; x < list.right - 2; ++x) changed += now.at(x, y) != closed.at(x, y);
        return changed > (list.right - list.left) * height;
    };
    EXPECT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0, 15000, changedBelow)) << "the list dropped down";
    screenPicture("draftwell-marker-colours-dropped.png");
    EXPECT_TRUE(testsupport::pressKeys({"Down", "Down", "Return"}));
    ASSERT_TRUE(settled());
    screenshot("draftwell-marker-colours-picked.png");
    ASSERT_TRUE(ask("save.request", "", "saved 0")) << read(editor.errors);
    const std::string saved = read(sandbox / "designs/c.sch");
    const std::size_t marker = saved.find("part 4 nodeMarker");
    ASSERT_NE(std::string::npos, marker) << saved;
    EXPECT_LT(saved.find("COLOR=", marker), saved.find("@conn", marker))
        << "the marker takes the colour picked: " << saved.substr(marker, 200) << read(editor.errors);
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
}

// Analysis > Display Results on Schematic > Display Options from its key (Ctrl+Shift+C): the
// dialog shows the design's digits; 6 typed and OK give the design the count, which the saved
// design keeps. A picture of the dialog.
TEST_F(DraftwellOnScreen, BiasDisplayOptionsFromTheKeyGiveTheDesignItsDigits) {
    for (const char* name : {"rc.sch", "rc.slb"})
        copyOf(std::string(SUITE_TEST_FIXTURES) + "/sim/" + name, sandbox / ("designs/" + std::string(name)));
    editorRun& editor = start({"-i", "fixture.ini", "rc.sch"});
    ASSERT_TRUE(waitForLine("page 1 of rc.sch")) << read(editor.errors);
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"ctrl+shift+c"}));
    const std::string dialog = "^Bias Point Data Display Options$";
    ASSERT_TRUE(screen().focus(dialog)) << read(editor.errors);
    screenshot("draftwell-bias-options.png");
    std::vector<std::string> clear = {"End"};
    clear.insert(clear.end(), 4, "BackSpace");
    EXPECT_TRUE(screen().keys(dialog, clear));
    EXPECT_TRUE(testsupport::typeText("6", 40));
    EXPECT_TRUE(screen().keys(dialog, {"Return"}));
    EXPECT_TRUE(screen().waitForNoWindow(dialog)) << "OK closed the dialog";
    ASSERT_TRUE(ask("save.request", "", "saved 0")) << read(editor.errors);
    EXPECT_NE(std::string::npos, read(sandbox / "designs/rc.sch").find("SimDataSigDigits=6"));
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// Optimizer Parameters on screen: a double click on the optimizer part of opt.sch opens its
// dialog (the part's own edit); a parameter GAIN typed into the fields and added reaches the saved
// design as the second parameter, after the RLOAD of the part's symbol. Pictures of the dialog
// opened and filled.
TEST_F(DraftwellOnScreen, OptimizerPartDialogAddsTheTypedParameterToTheSavedDesign) {
    for (const char* name : {"opt.sch", "pd.slb"})
        copyOf(sharedFixtures() + "/partdialogs/" + name, sandbox / ("designs/" + std::string(name)));
    auto text = [](int v) { return std::to_string(v); };
    editorRun& editor = start({"-i", "fixture.ini", "opt.sch"});
    ASSERT_TRUE(waitForLine("page 1 of opt.sch")) << read(editor.errors);
    ASSERT_TRUE(settled());  // the window placed and drawn before points on it are taken
    // The middle of the part's body, at page (230, 215), on the screen.
    const auto [bx, by] = screenOfPagePoint(editor, 230, 215);
    // The pointer comes over the window first, as a user's does.
    for (int step = 3; step >= 0; --step)
        EXPECT_EQ(0, xdotool({"mousemove", "--sync", text(bx - 10 * step), text(by)}));
    EXPECT_EQ(0, xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
    const std::string dialog = "^Optimizer Parameters$";
    ASSERT_TRUE(screen().focus(dialog)) << read(editor.errors);
    screenshot("draftwell-optimizer-opened.png");
    // From the list (the focus) back to the name field, then each value field in turn.
    EXPECT_TRUE(screen().keys(dialog, std::vector<std::string>(6, "shift+Tab")));
    const char* typed[6] = {"GAIN", "2", "3", "1", "10", "0.1"};
    for (int field = 0; field < 6; ++field) {
        std::vector<std::string> clear = {"End"};
        clear.insert(clear.end(), 8, "BackSpace");
        EXPECT_TRUE(testsupport::pressKeys(clear));
        EXPECT_TRUE(testsupport::typeText(typed[field], 40));
        if (field < 5) EXPECT_TRUE(testsupport::pressKeys({"Tab"}));
    }
    EXPECT_TRUE(screen().keys(dialog, {"alt+a"}));  // Add Param
    screenshot("draftwell-optimizer-added.png");
    EXPECT_TRUE(screen().keys(dialog, {"alt+o"}));  // OK
    EXPECT_TRUE(screen().waitForNoWindow(dialog)) << "OK closed the dialog";
    screenshot("draftwell-optimizer-done.png");
    ASSERT_TRUE(ask("save.request", "", "saved 0")) << read(editor.errors);
    const std::string design = read(sandbox / "designs/opt.sch");
    for (const char* t : {"name2=GAIN", "initval2=2", "curval2=3", "loval2=1", "hival2=10", "tol2=0.1"})
        EXPECT_NE(std::string::npos, design.find(t)) << t << "\n" << design;
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// Analysis > Ostle Setup from the menu: the sheet "Ostle Setup Options" opens on its start-up
// page; Alt+N chooses "Do not auto-run Ostle" and OK stores the viewer's record in the design:
// saved, the "@analysis" lines hold it with auto-run off and the collection converted to a mask.
// Pictures of the sheet opened and chosen.
TEST_F(DraftwellOnScreen, OstleSetupFromTheMenuStoresTheChoiceInTheSavedDesign) {
    for (const char* name : {"c.sch", "cmd.slb"})
        copyOf(sharedFixtures() + "/commands/" + name, sandbox / ("designs/" + std::string(name)));
    editorRun& editor = start({"-i", "fixture.ini", "c.sch"});
    ASSERT_TRUE(waitForLine("page 1 of c.sch")) << read(editor.errors);
    ASSERT_EQ(std::string::npos, read(sandbox / "designs/c.sch").find(".OSTLE"));
    const HWND frame = FindWindow("KelborFrame", nullptr);
    ASSERT_NE(0u, frame);
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 5640, 0));  // Analysis > Ostle Setup...
    const std::string sheet = "^Ostle Setup Options$";
    ASSERT_TRUE(screen().focus(sheet)) << read(editor.errors);
    screenshot("draftwell-ostle-setup-opened.png");
    EXPECT_TRUE(screen().keys(sheet, {"alt+n"}));
    screenshot("draftwell-ostle-setup-chosen.png");
    EXPECT_TRUE(screen().keys(sheet, {"Return"}));
    EXPECT_TRUE(screen().waitForNoWindow(sheet)) << "OK closed the sheet";
    ASSERT_TRUE(ask("save.request", "", "saved 0")) << read(editor.errors);
    const std::string saved = read(sandbox / "designs/c.sch");
    // csdf 0, the mask of "All" everywhere (0x111110), converted (-1), auto-run 0, monitor 0.
    EXPECT_NE(std::string::npos, saved.find(".OSTLE 0 1118480 -1 0 0 ")) << saved;
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// With the suite's bridge running the editor joins it at start-up: another program finds it by
// its link name, and F11 still simulates (the circuit file is claimed at the bridge).
TEST_F(DraftwellOnScreen, WithTheBridgeRunningTheEditorIsLinkedAndF11StillSimulates) {
    if (std::system("command -v ngspice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ngspice";
    for (const char* name : {"rc.sch", "rc.slb"})
        copyOf(std::string(SUITE_TEST_FIXTURES) + "/sim/" + name, sandbox / ("designs/" + std::string(name)));
    plat::Process liaisor;
    ASSERT_EQ(0, startBridge(liaisor));
    // The message viewer the editor starts through the bridge when it first has something to say
    // (reading the design it warns that no library path is set).
    useViewerSettings();
    editorRun& editor = start({"-i", "fixture.ini", "rc.sch"});
    ASSERT_TRUE(waitForLine("page 1 of rc.sch")) << read(editor.errors);
    // This test joins the bridge too and asks for the editor by name.
    ASSERT_NE(0u, joinBridge("OnScreenProbe", DefWindowProc));
    EXPECT_NE(0u, bridgeFindApp("Draftworks")) << "the editor registered at the bridge";
    EXPECT_TRUE(testsupport::waitUntil([] { return bridgeFindApp("Heraldo") != 0; }, 30000))
        << "the editor started the message viewer for its message";
    bridgeDisconnect();
    const std::string output = sandbox / "designs/rc.out";
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"F11"}));
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < end && ::access(output.c_str(), F_OK) != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(0, ::access(output.c_str(), F_OK)) << read(editor.errors);
    screenshot("draftwell-simulate-bridge.png");
    // File > Exit from the keyboard (the viewer's frame is of the same class as the editor's).
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"alt+f", "x"}));
    ASSERT_TRUE(editor.waitForEnd(20000)) << read(editor.errors);
    EXPECT_EQ(0, editor.code);
    ::kill(liaisor.pid(), SIGTERM);
    if (!liaisor.waitForExit(5000)) ::kill(liaisor.pid(), SIGKILL), liaisor.waitForExit(5000);
}

// The texts this test was sent as a program joined to the bridge (the workspace manager's or the
// layout tool's stand-in).
std::vector<std::string>& managerTexts() {
    static std::vector<std::string> texts;
    return texts;
}

LRESULT managerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ipcRecord* record = nullptr;
    WORD code = 0;
    if (bridgeReceive(msg, wParam, lParam, &record, &code)) {
        if (!record) return 0;
        managerTexts().emplace_back(record->text, strnlen(record->text, sizeof record->text));
        bridgeReleaseRecord(record);
        return 1;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The text commands another program of the suite (this test, joined to the bridge as the layout
// tool) sends the editor over the bridge, answered: File Open opens the design named, a message's
// GOTO shows page 2 of a.sch (and then page 1 again), FIND selects the net labelled IN there and
// Locate a simulator's device, Clear_Selection takes the selection away, LibraryChange after the
// symbol library changed shows the new symbol, and BackAnnotate with a tool the settings do not
// describe says so and answers the sender with the result.
TEST_F(DraftwellOnScreen, TheToolLinksTextCommandsFromAnotherProgramAreAnswered) {
    const std::string designs = sandbox / "designs";
    plat::Process liaisor;
    ASSERT_EQ(0, startBridge(liaisor));
    // The message viewer the editor starts through the bridge when it first has something to say.
    useViewerSettings();
    editorRun& editor = start({"-i", "fixture.ini", "a.sch"});
    ASSERT_TRUE(waitForLine("page 1 of a.sch")) << read(editor.errors);
    managerTexts().clear();
    ASSERT_NE(0u, joinBridge("Larkspan", managerProc));
    DWORD editorId = 0;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (editorId = bridgeFindApp("Draftworks")) != 0; }, 20000));
    auto send = [&](const std::string& text) { EXPECT_NE(0, bridgePostCommand(text.c_str(), editorId)) << text; };
    auto titles = [&] {
        EXPECT_TRUE(ask("titles.request", "", "frames end")) << read(editor.errors);
        std::string frames;
        for (const std::string& l : answer)
            if (l.rfind("frame ", 0) == 0) frames += l + "\n";
        return frames;
    };
    auto selected = [&] {
        EXPECT_TRUE(ask("page.request", "", "page end")) << read(editor.errors);
        for (const std::string& l : answer)
            if (l.rfind("selected ", 0) == 0) return std::atoi(l.c_str() + 9);
        return -1;
    };
    std::string shown;
    send("File Open \"" + designs + "/b.sch\"");
    EXPECT_TRUE(testsupport::waitUntil([&] { return (shown = titles()).find("b.sch") != std::string::npos; }, 30000))
        << shown << read(editor.errors);
    send("GOTO \"" + designs + "/a.sch\" X=100 Y=100 PAGE=2 ");
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return (shown = titles()).find("a.sch") != std::string::npos && shown.find("p.2") != std::string::npos; },
        30000))
        << shown << read(editor.errors);
    screenshot("draftwell-toollink-goto.png");
    // Back to page 1 (its window comes forward), where FIND selects the net labelled IN.
    send("GOTO \"" + designs + "/a.sch\" X=200 Y=200 PAGE=1 ");
    send("FIND \"" + designs + "/a.sch\" NET WITH HASSIGNAL=IN ");
    int count = -1;
    EXPECT_TRUE(testsupport::waitUntil([&] { return (count = selected()) > 0; }, 30000)) << count;
    screenshot("draftwell-toollink-find.png");
    send("Clear_Selection \"" + designs + "/a.sch\"");
    EXPECT_TRUE(testsupport::waitUntil([&] { return (count = selected()) == 0; }, 30000)) << count;
    // A simulator's device name located: R2 selected; cleared again.
    send("Locate DEVICE - \"" + designs + "/a.sch\" R2");
    EXPECT_TRUE(testsupport::waitUntil([&] { return (count = selected()) == 1; }, 30000)) << count;
    send("Clear_Selection \"" + designs + "/a.sch\"");
    EXPECT_TRUE(testsupport::waitUntil([&] { return (count = selected()) == 0; }, 30000)) << count;
    // Another program changed the symbol library (R's second pin ten units further right) and says
    // so: the page shows the new symbol.
    const auto before = pagePins(answer);
    ASSERT_EQ(before.count("R1.1"), 1u) << read(editor.errors);
    std::string library = read(designs + "/parts.slb");
    const std::size_t pin = library.find("p 2 38 3 hrn 100 2 n 40 5 u");
    ASSERT_NE(pin, std::string::npos);
    library.replace(pin, 27, "p 2 38 3 hrn 100 2 n 50 5 u");
    sandbox.file("designs/parts.slb", library);
    send("LibraryChange \"" + designs + "/parts.slb\"");
    std::map<std::string, std::pair<int, int>> after;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            answerWindow("^Draftworks$", {"Return"}, 100);
            selected();
            after = pagePins(answer);
            return after.count("R1.1") && after["R1.1"].first > before.at("R1.1").first;
        },
        30000))
        << read(editor.errors);
    EXPECT_EQ(after["R1.0"], before.at("R1.0"));
    // A layout tool's back-annotation with a tool the settings do not describe: the editor says so
    // and answers the tool with the run's result.
    send("BackAnnotate \"" + designs + "/a.sch\" NOSUCH \"" + designs + "/a.was\"");
    const bool answered = testsupport::waitUntil(
        [&] {
            plat::pumpPending();
            answerWindow("^Draftworks$", {"Return"}, 200);
            return !managerTexts().empty();
        },
        60000, 100);
    ASSERT_TRUE(answered) << read(editor.errors);
    EXPECT_EQ(managerTexts().front().rfind("BackAnnotate \"" + designs + "/a.sch\" ", 0), 0u) << managerTexts().front();
    EXPECT_NE(managerTexts().front(), "BackAnnotate \"" + designs + "/a.sch\" 0");
    bridgeDisconnect();
    // File > Exit from the keyboard (the viewer's frame is of the same class as the editor's).
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"alt+f", "x"}));
    for (const auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end && !editor.waitForEnd(300);)
        answerWindow("^Draftworks$", {"alt+n"}, 300);
    ASSERT_TRUE(editor.waitForEnd(5000)) << read(editor.errors);
    ::kill(liaisor.pid(), SIGTERM);
    if (!liaisor.waitForExit(5000)) ::kill(liaisor.pid(), SIGKILL), liaisor.waitForExit(5000);
}

// Whether the workspace manager's stand-in was sent `text` (its messages served first).
bool told(const std::string& text) {
    plat::pumpPending();
    return std::find(managerTexts().begin(), managerTexts().end(), text) != managerTexts().end();
}

// Create Netlist on a design whose part's symbol its library no longer has, with the bridge
// running: the editor starts the message viewer and the reason shows as rows of the design's list
// in the viewer's window. The workspace manager (here the test, joined as "foliant") is told the
// design opened and closed, and when the editor ends the viewer keeps the design's list beside the
// design (nosym.MVL) and, with no list left, ends.
TEST_F(DraftwellOnScreen, CreateNetlistOnAMissingSymbolShowsTheReasonInTheViewersWindow) {
    const std::string designs = sandbox / "designs";
    for (const char* name : {"nosym.sch", "rc.slb"})
        copyOf(std::string(SUITE_TEST_FIXTURES) + "/messages/nosym/" + name, designs + "/" + name);
    const std::string viewerDir = sandbox.folder("viewer");
    plat::Process liaisor;
    ASSERT_EQ(0, startBridge(liaisor, {"HERALDO_TEST_DIR=" + viewerDir}));  // handed on to the viewer it starts
    useViewerSettings();
    managerTexts().clear();
    const HWND manager = joinBridge("foliant", managerProc);
    ASSERT_NE(0u, manager);
    auto viewerLog = [&] {
        std::ifstream in(viewerDir + "/log.txt");
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    };

    editorRun& editor = start({"-i", "fixture.ini", designs + "/nosym.sch"});
    // The part without its symbol is lost on reading, which the open says at once.
    ASSERT_TRUE(answerWindow("^Error$", {"Return"}, 30000)) << read(editor.errors);
    ASSERT_TRUE(waitForLine("page 1 of nosym.sch")) << read(editor.errors);
    EXPECT_TRUE(testsupport::waitUntil([&] { return told("DSNMGR_WKS_FILE_OPEN " + designs + "/nosym.sch"); }, 20000))
        << "the workspace manager was not told the design opened";
    // Analysis > Create Netlist, run in the editor (the viewer's frame is of the same class as the
    // editor's: the editor is not looked up by its class).
    runCommands({5634});
    // The viewer's rows of the design's list, asked for until the reason is among them.
    std::string rows;
    const bool listed = testsupport::waitUntil(
        [&] {
            plat::pumpPending();
            std::remove((viewerDir + "/log.txt").c_str());
            testsupport::writeFile(viewerDir + "/rows.request", "");
            if (!testsupport::waitUntil(
                    [&] {
                        plat::pumpPending();
                        const auto lines = viewerLog();
                        return std::find(lines.begin(), lines.end(), "rows end") != lines.end();
                    },
                    5000))
                return false;
            rows.clear();
            for (const std::string& l : viewerLog()) rows += l + "\n";
            return rows.find("Cannot find symbol:  C") != std::string::npos &&
                   rows.find("the design is not saved") != std::string::npos;
        },
        60000, 500);
    if (!listed) screenshot("draftwell-heraldo-missing-symbol-editor.png");
    EXPECT_TRUE(listed) << rows << read(editor.errors);
    // The list is the design's (its title the design's path without the extension).
    EXPECT_NE(rows.find("rows " + designs + "/nosym\n"), std::string::npos) << rows;
    EXPECT_TRUE(screen().windows("^Messages - ").empty()) << "the viewer took the messages, not the editor's list";
    // The viewer's own screenshot.
    std::remove((viewerDir + "/shot.done").c_str());
    testsupport::writeFile(viewerDir + "/shot.request", "");
    EXPECT_TRUE(testsupport::waitUntil([&] { return ::access((viewerDir + "/shot.done").c_str(), F_OK) == 0; }, 15000));
    const std::string folder = std::string(SUITE_TESTS_DIR) + "/../screen-tests";
    ::mkdir(folder.c_str(), 0755);
    copyOf(viewerDir + "/shot.png", folder + "/draftwell-heraldo-missing-symbol.png");

    // File > Exit from the keyboard. The design lost its part on reading: the question whether to
    // save it is answered No.
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"alt+f", "x"}));
    for (const auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end && !editor.waitForEnd(300);) {
        plat::pumpPending();
        answerWindow("^Draftworks$", {"alt+n"}, 300);
    }
    ASSERT_TRUE(editor.waitForEnd(5000)) << read(editor.errors);
    EXPECT_TRUE(testsupport::waitUntil([&] { return told("DSNMGR_WKS_FILE_CLOSE " + designs + "/nosym.sch"); }, 20000))
        << "the workspace manager was not told the design closed";
    // The viewer saved the design's list beside it, and ended with no list left.
    const std::string saved = designs + "/nosym.MVL";
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            plat::pumpPending();
            return read(saved).find("Cannot find symbol:  C") != std::string::npos;
        },
        20000))
        << "no list saved as " << saved;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            plat::pumpPending();
            return bridgeFindApp("Heraldo") == 0;
        },
        20000))
        << "the viewer is still running";
    bridgeDisconnect();
    DestroyWindow(manager);
    ::kill(liaisor.pid(), SIGTERM);
    if (!liaisor.waitForExit(5000)) ::kill(liaisor.pid(), SIGKILL), liaisor.waitForExit(5000);
}

// Options > Editor Configuration with a new library path, with the bridge running: the workspace
// manager (the test, joined as "foliant") is told the library path changed, with the settings
// file that holds it.
TEST_F(DraftwellOnScreen, ANewLibraryPathIsToldToTheWorkspaceManager) {
    for (const char* name : {"rc.sch", "rc.slb"})
        copyOf(std::string(SUITE_TEST_FIXTURES) + "/sim/" + name, sandbox / ("designs/" + std::string(name)));
    plat::Process liaisor;
    ASSERT_EQ(0, startBridge(liaisor));
    const std::string settingsFile = useViewerSettings();
    managerTexts().clear();
    const HWND manager = joinBridge("foliant", managerProc);
    ASSERT_NE(0u, manager);
    editorRun& editor = start({"-i", "fixture.ini", "rc.sch"});
    ASSERT_TRUE(waitForLine("page 1 of rc.sch")) << read(editor.errors);
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return told("DSNMGR_WKS_FILE_OPEN " + sandbox / "designs/rc.sch"); }, 20000));

    // The dialog from the menu, the library path typed over the field, OK.
    std::remove((sandbox / "log.txt").c_str());
    sandbox.file("commands.request", "5384\n");  // Options > Editor Configuration
    ASSERT_TRUE(answerWindow("^Editor Configuration$", {}, 30000)) << read(editor.errors);
    EXPECT_TRUE(answerWindow("^Editor Configuration$", {"alt+y", "ctrl+a"}, 5000));
    EXPECT_TRUE(screen().type("^Editor Configuration$", sandbox / "designs"));
    EXPECT_TRUE(answerWindow("^Editor Configuration$", {"Return"}, 5000));
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            answerWindow("^Draftworks$", {"Return"}, 300);  // a note the reload may show
            return told("DSNMGR_UPDATE_LIBPATH " + settingsFile);
        },
        30000))
        << "the workspace manager was not told the library path changed";
    EXPECT_NE(read(settingsFile).find("LIBPATH=" + sandbox / "designs"), std::string::npos) << read(settingsFile);

    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"alt+f", "x"}));
    for (const auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end && !editor.waitForEnd(300);) {
        plat::pumpPending();
        answerWindow("^Draftworks$", {"alt+n"}, 300);
    }
    ASSERT_TRUE(editor.waitForEnd(5000)) << read(editor.errors);
    bridgeDisconnect();
    DestroyWindow(manager);
    ::kill(liaisor.pid(), SIGTERM);
    if (!liaisor.waitForExit(5000)) ::kill(liaisor.pid(), SIGKILL), liaisor.waitForExit(5000);
}

// Options > Editor Configuration > App Settings names the settings file in use in a radio's text;
// a path longer than the radio's box shows cut at its end, and the box opens and closes with the
// editor running (the toolkit's layout check used to end it, criticals being fatal here).
TEST_F(DraftwellOnScreen, AppSettingsShowALongSettingsPathCutToItsRadio) {
    const std::string longSettings =
        sandbox.file("config/kelbor/" + std::string(70, 'd') + "/" + std::string(70, 'e') + "/long.ini", kSettings);
    editorRun& editor = start({"-i", longSettings, "a.sch"});
    ASSERT_TRUE(waitForLine("page 1 of a.sch")) << read(editor.errors);
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"alt+o", "e"}));
    ASSERT_TRUE(screen().waitForWindow("^Editor Configuration$", 30000)) << read(editor.errors);
    EXPECT_TRUE(screen().keys("^Editor Configuration$", {"alt+a"}));
    ASSERT_TRUE(screen().waitForWindow("^App Settings$", 30000)) << read(editor.errors);
    screenPicture("draftwell-app-settings-long-path.png");
    EXPECT_TRUE(screen().keys("^App Settings$", {"Escape"}));
    EXPECT_TRUE(screen().waitForNoWindow("^App Settings$", 10000)) << read(editor.errors);
    EXPECT_TRUE(screen().keys("^Editor Configuration$", {"Escape"}));
    EXPECT_TRUE(screen().waitForNoWindow("^Editor Configuration$", 10000)) << read(editor.errors);
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000)) << read(editor.errors);
    EXPECT_EQ(0, editor.code) << read(editor.errors);
    EXPECT_EQ(std::string::npos, read(editor.errors).find("CRITICAL")) << read(editor.errors);
}

// The whole way from the editor to the workspace manager: the bridge, started from the build's
// folder with the manager beside it, starts the manager when the editor joins it, and the manager
// opens the workspace of the design the editor opens (its frame's title names the folder).
TEST_F(DraftwellOnScreen, TheWorkspaceManagerOpensTheWorkspaceOfTheDesignTheEditorOpens) {
    for (const char* name : {"rc.sch", "rc.slb"})
        copyOf(std::string(SUITE_TEST_FIXTURES) + "/sim/" + name, sandbox / ("designs/" + std::string(name)));
    plat::Process liaisor;
    plat::StartOptions o;
    o.arguments = {"/bin/sh", "-c", "exec \"$0\" \"$@\" > '" + sandbox / "liaisor.txt" + "' 2>&1",
                   std::string(SUITE_BIN_DIR) + "/liaisor", "-Embedding"};
    o.readyTimeoutMs = 10000;
    ASSERT_EQ(0, liaisor.start(o));
    useViewerSettings();
    // The editor joins the bridge, which starts the manager; the design is opened once the
    // manager is up (its window shows once it is registered: a design opened before finds no
    // manager to tell), handed over by a later start as a double click on the design would.
    editorRun& editor = start({"-i", "fixture.ini"});
    ASSERT_TRUE(waitForLine("page 1 of new1")) << read(editor.errors);
    const testsupport::ScreenOf anyProgram;
    ASSERT_TRUE(anyProgram.waitForWindow("^Kelbor Workspace Manager", 60000)) << "the bridge started no manager";
    editorRun& later = start({"-i", "fixture.ini", "rc.sch"});
    ASSERT_TRUE(later.waitForEnd(30000));
    ASSERT_TRUE(waitForLine("page 1 of rc.sch")) << read(editor.errors);
    const bool opened = static_cast<bool>(anyProgram.waitForWindow("^Kelbor Workspace Manager.*designs", 60000));
    // The manager the bridge started is this test's to end: its process found by its window.
    const std::string pidFile = sandbox / "manager.pid";
    plat::Process search;
    plat::StartOptions so;
    so.arguments = {"/bin/sh", "-c",
                    "xdotool search --onlyvisible --name 'Kelbor Workspace Manager' getwindowpid > '" + pidFile + "'"};
    if (search.start(so) == 0) search.waitForExit(10000);
    const int managerPid = std::atoi(read(pidFile).c_str());
    EXPECT_TRUE(opened) << "the manager opened no workspace of the design's folder";
    if (opened) screenshot("draftwell-manager-opens-workspace.png");
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"alt+f", "x"}));
    ASSERT_TRUE(editor.waitForEnd(20000)) << read(editor.errors);
    if (managerPid > 0) ::kill(managerPid, SIGKILL);
    ::kill(liaisor.pid(), SIGTERM);
    if (!liaisor.waitForExit(5000)) ::kill(liaisor.pid(), SIGKILL), liaisor.waitForExit(5000);
}

// ---- Windows read back from the X server and screenshots --------------------------------------------

// A window's place and size on the screen.
struct screenBox {
    int x = 0, y = 0, width = 0, height = 0;
};

// The pixels of a box of a screenshot, row by row.
std::vector<std::uint32_t> pixelsIn(const pngcheck::Picture& shot, const screenBox& b) {
    std::vector<std::uint32_t> out;
    for (int y = std::max(b.y, 0); y < std::min(b.y + b.height, shot.height); ++y)
        for (int x = std::max(b.x, 0); x < std::min(b.x + b.width, shot.width); ++x) out.push_back(shot.at(x, y));
    return out;
}

// How many pixels differ from the commonest colour: none where a box shows only its background.
std::size_t markedPixels(const std::vector<std::uint32_t>& pixels) {
    std::map<std::uint32_t, std::size_t> count;
    for (std::uint32_t p : pixels) ++count[p];
    std::size_t most = 0;
    for (const auto& [colour, n] : count) most = std::max(most, n);
    return pixels.size() - most;
}

std::size_t differingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    std::size_t n = a.size() == b.size() ? 0 : std::max(a.size(), b.size());
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
    return n;
}

// Analysis > Ostle Setup: each of the sheet's three pages shows its controls on the screen, turned
// to with the Right key on the tabs (which have the focus) and back to the first by a click on its
// tab. The middle of the sheet, where the page lies, is read from screenshots: it is never plain
// background, each page looks different from the others, and the first looks as it did.
TEST_F(DraftwellOnScreen, OstleSetupPagesEachShowTheirControlsOnScreen) {
    for (const char* name : {"c.sch", "cmd.slb"})
        copyOf(sharedFixtures() + "/commands/" + name, sandbox / ("designs/" + std::string(name)));
    editorRun& editor = start({"-i", "fixture.ini", "c.sch"});
    ASSERT_TRUE(waitForLine("page 1 of c.sch")) << read(editor.errors);
    const HWND frame = FindWindow("KelborFrame", nullptr);
    ASSERT_NE(0u, frame);
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 5640, 0));  // Analysis > Ostle Setup...
    const std::string title = "^Ostle Setup Options$";
    testsupport::ScreenOf::Box sheet;
    ASSERT_TRUE(screen().box(title, sheet, 30000)) << read(editor.errors);
    // Inside the tab control's body, clear of the tabs above and the buttons below.
    const screenBox middle{sheet.x + sheet.width / 20, sheet.y + sheet.height * 3 / 20, sheet.width * 9 / 10,
                           sheet.height * 6 / 10};
    // The middle of the sheet once the screen shows what `shown` wants of it (a page drawn after a
    // key or a click reaches the screen a little later): the last picture when it never did.
    auto pageShown = [&](const std::string& shotName,
                         const std::function<bool(const std::vector<std::uint32_t>&)>& shown) {
        std::vector<std::uint32_t> pixels;
        const bool came = testsupport::waitUntil(
            [&] {
                const pngcheck::Picture shot = pngcheck::inspect(screenshot(shotName), true);
                pixels = shot.ok ? pixelsIn(shot, middle) : std::vector<std::uint32_t>{};
                return shot.ok && shown(pixels);
            },
            30000, 200);
        EXPECT_TRUE(came) << shotName << ": the screen never showed the page wanted";
        return pixels;
    };
    std::vector<std::vector<std::uint32_t>> pages;
    for (int page = 0; page < 3; ++page) {
        // Right on the tabs (which have the focus) turns to the next page.
        if (page > 0) EXPECT_TRUE(screen().keys(title, {"Right"}));
        pages.push_back(pageShown("draftwell-ostle-setup-page" + std::to_string(page + 1) + ".png",
                                  [&](const std::vector<std::uint32_t>& now) {
                                      if (markedPixels(now) < 400) return false;
                                      for (const auto& before : pages)
                                          if (differingPixels(before, now) < 400) return false;
                                      return true;
                                  }));
        EXPECT_GE(markedPixels(pages.back()), 400u) << "page " << page + 1 << " shows nothing";
        for (int before = 0; before < page; ++before)
            EXPECT_GE(differingPixels(pages[before], pages.back()), 400u)
                << "pages " << before + 1 << " and " << page + 1;
    }
    // The first tab, at the sheet's top left.
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", std::to_string(sheet.x + 40), std::to_string(sheet.y + 20)}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    const std::vector<std::uint32_t> again =
        pageShown("draftwell-ostle-setup-page1-again.png",
                  [&](const std::vector<std::uint32_t>& now) { return differingPixels(pages[0], now) < 400; });
    EXPECT_LT(differingPixels(pages[0], again), 400u) << "the first page came back";
    EXPECT_GE(differingPixels(pages[2], again), 400u);
    EXPECT_TRUE(screen().keys(title, {"Escape"}));
    EXPECT_TRUE(screen().waitForNoWindow(title)) << "Escape closed the sheet";
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// A double click on a part's reference designator opens "Edit Reference Designator" on it: the
// designator typed over the selected one and OK give the part its new designator, which the saved
// design holds; a designator with a space in it is refused with "Reference designators can not
// have spaces in them" (an "Error" box), the dialog stays, and Escape leaves the design as it was.
TEST_F(DraftwellOnScreen, ReferenceDesignatorTypedOverTheDesignatorIsSavedAndOneWithASpaceIsRefused) {
    for (const char* name : {"ref.sch", "cmd.slb"})
        copyOf(sharedFixtures() + "/commands/" + name, sandbox / ("designs/" + std::string(name)));
    editorRun& editor = start({"-i", "fixture.ini", "ref.sch"});
    ASSERT_TRUE(waitForLine("page 1 of ref.sch")) << read(editor.errors);
    ASSERT_TRUE(settled());  // the window placed and drawn before points on it are taken
    // Where page points show, for the designator's text: the part stands at page (200, 200), its
    // designator's baseline starts at (212, 190) and the text (three times the usual size, an easy
    // target) rises above it.
    const auto [tx, ty] = screenOfPagePoint(editor, 215, 188);
    const std::string title = "^Edit Reference Designator$";
    auto openOnTheDesignator = [&](const std::string& shotName) {
        for (int step = 3; step >= 0; --step)
            EXPECT_EQ(0, xdotool({"mousemove", "--sync", std::to_string(tx - 10 * step), std::to_string(ty)}));
        EXPECT_EQ(0, xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
        ::testing::AssertionResult up = screen().focus(title);
        screenshot(shotName);
        return up;
    };
    auto saved = [&]() {
        EXPECT_TRUE(ask("save.request", "", "saved 0")) << read(editor.errors);
        return read(sandbox / "designs/ref.sch");
    };
    auto typeOver = [&](const std::string& text) {
        std::vector<std::string> clear = {"End"};
        clear.insert(clear.end(), 6, "BackSpace");
        EXPECT_TRUE(screen().keys(title, clear));
        EXPECT_TRUE(testsupport::typeText(text, 40));
    };

    ASSERT_TRUE(openOnTheDesignator("draftwell-refdes-opened.png")) << read(editor.errors);
    typeOver("R7");
    EXPECT_TRUE(screen().keys(title, {"Return"}));
    EXPECT_TRUE(screen().waitForNoWindow(title)) << "OK closed the dialog";
    screenshot("draftwell-refdes-renamed.png");
    std::string design = saved();
    EXPECT_NE(std::string::npos, design.find("=R7\n")) << design;
    EXPECT_EQ(std::string::npos, design.find("=R1\n")) << design;

    ASSERT_TRUE(openOnTheDesignator("draftwell-refdes-reopened.png")) << read(editor.errors);
    typeOver("R 8");
    EXPECT_TRUE(screen().keys(title, {"Return"}));
    ASSERT_TRUE(answerWindow("^Error$", {}, 30000)) << "the refusal is shown";
    EXPECT_TRUE(answerWindow("^Error$", {"Return"}, 5000));
    EXPECT_TRUE(screen().waitForNoWindow("^Error$")) << "Enter closed the refusal";
    EXPECT_TRUE(screen().waitForWindow(title, 1000)) << "the dialog stays after the refusal";
    // (The program's screenshots wait while the box is up: this one shows the dialog it went back to.)
    screenshot("draftwell-refdes-space-refused.png");
    EXPECT_TRUE(answerWindow(title, {"Escape"}, 5000));
    EXPECT_TRUE(screen().waitForNoWindow(title)) << "Escape closed the dialog";
    design = saved();
    EXPECT_NE(std::string::npos, design.find("=R7\n")) << design;
    EXPECT_EQ(std::string::npos, design.find("R 8")) << design;
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// A new user's first circuit, as the user makes it: a fresh home folder (no settings file) and the
// build's installation. An RC low pass is drawn with the mouse from the shipped library through the
// part browser (a pulse source, a resistor, a capacitor, a ground), wired, its output net labelled
// OUT, R and C given their values, a transient analysis set up, the design saved, the editor closed
// and started again on the design, and F11 runs ngspice: v(OUT) one time constant after the step is
// 1 - 1/e of the step, as the hand calculation says. The settings file is in the user's
// configuration folder afterwards. Every user action is counted (printed with the test's output).
TEST_F(DraftwellOnScreen, ANewUserDrawsAnRcLowPassAndSimulatesIt) {
    if (std::system("command -v ngspice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ngspice";
    const std::string own = plat::userConfigFolder() + "/Kelbor.ini";
    ASSERT_NE(0, ::access(own.c_str(), F_OK)) << "a fresh home";
    const std::string root = "KELBOR_INSTALL_ROOT=" + std::string(SUITE_TESTS_DIR) + "/..";
    editorRun& editor = start({}, "", root);
    ASSERT_TRUE(waitForLine("page 1 of new1")) << read(editor.errors);
    EXPECT_EQ(0, ::access(own.c_str(), F_OK)) << "made on the first start";
    int actions = 0;
    // (A key that opens the desktop's file dialog is not followed by a round through the editor's
    // loop: the dialog holds it until it closes. The dialog's window is waited for instead.)
    auto key = [&](const std::string& k, bool settle = true) {
        ++actions;
        EXPECT_EQ(0, xdotool({"key", k}));
        if (settle) EXPECT_TRUE(settled());
    };
    auto type = [&](const std::string& text) {
        ++actions;
        EXPECT_EQ(0, xdotool({"type", "--delay", "40", text}));
        EXPECT_TRUE(settled());
    };
    // The pointer glides to a page point (a few steps, as a hand moves it), then clicks.
    int lastX = 640, lastY = 600;
    auto glideTo = [&](int x, int y) {
        for (int step = 1; step <= 4; ++step) {
            EXPECT_EQ(0, xdotool({"mousemove", std::to_string(lastX + (x - lastX) * step / 4),
                                  std::to_string(lastY + (y - lastY) * step / 4)}));
            // The pace of a hand, not a wait for the editor: each step is a motion of its own.
            pause(80);
        }
        lastX = x, lastY = y;
    };
    auto clickAt = [&](int px, int py, int clicks = 1) {
        const auto [x, y] = screenOfPagePoint(editor, px, py);
        glideTo(x, y);
        ++actions;
        EXPECT_EQ(0, xdotool({"click", "--repeat", std::to_string(clicks), "--delay", "80", "1"}));
        EXPECT_TRUE(settled());
    };
    // The desktop gives the new program's window the keyboard (Xvfb has no window manager to do it).
    // The new design opens at its sheet's corner, where the page points below show.
    EXPECT_TRUE(screen().focus("^Kelbor Draftworks"));
    EXPECT_TRUE(settled());
    screenshot("draftwell-first-circuit-new.png");

    // Four parts from the part browser (Ctrl+G, the name, Place & Close), each dropped with a click
    // (its first pin lands on the point) and the placing ended with Esc.
    struct placed {
        const char* name;
        int x, y;
    };
    for (const placed& p :
         {placed{"VPULSE", 100, 100}, placed{"R", 140, 100}, placed{"C", 220, 100}, placed{"GND", 100, 170}}) {
        // Ctrl+G again when the browser did not come: on a busy display a chord can arrive as its
        // plain key, which the window ignores.
        ++actions;
        bool up = false;
        for (int tries = 0; tries < 3 && !up; ++tries) {
            EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"ctrl+g"}));
            up = answerWindow("^Part Browser", {}, 10000);
        }
        if (!up) screenshot("draftwell-first-circuit-no-browser.png");
        ASSERT_TRUE(up) << p.name << read(editor.errors);
        EXPECT_TRUE(settled());
        if (std::string(p.name) == "VPULSE") screenshot("draftwell-first-circuit-browser.png");
        type(p.name);
        key("alt+c");
        clickAt(p.x, p.y);
        key("Escape");
    }
    screenshot("draftwell-first-circuit-placed.png");

    // The wires, with the wire tool: V+ to R, R to C, C down and left to the ground, V- down to it.
    key("ctrl+w");
    const std::vector<std::vector<std::pair<int, int>>> wires = {{{100, 100}, {140, 100}},
                                                                 {{180, 100}, {220, 100}},
                                                                 {{260, 100}, {260, 170}, {100, 170}},
                                                                 {{100, 140}, {100, 170}}};
    for (const auto& w : wires) {
        clickAt(w.front().first, w.front().second);
        for (std::size_t i = 1; i + 1 < w.size(); ++i) {
            const auto [x, y] = screenOfPagePoint(editor, w[i].first, w[i].second);
            glideTo(x, y);
        }
        clickAt(w.back().first, w.back().second);
    }
    key("Escape");
    screenshot("draftwell-first-circuit-wired.png");

    // The output net named: a double click on the wire from R to C opens its label, OUT.
    clickAt(200, 100, 2);
    ASSERT_TRUE(answerWindow("^Set Attribute Value$", {}, 15000)) << read(editor.errors);
    EXPECT_TRUE(settled());
    type("OUT");
    screenshot("draftwell-first-circuit-label.png");
    key("Return");

    // The values: a double click on R's and on C's value opens its editor.
    for (const auto& [px, py, value] : {std::tuple<int, int, const char*>{152, 112, "2k"}, {233, 114, "100n"}}) {
        clickAt(px, py, 2);
        ASSERT_TRUE(answerWindow("^Set Attribute Value$", {}, 15000)) << value << read(editor.errors);
        EXPECT_TRUE(settled());
        key("ctrl+a");
        type(value);
        key("Return");
    }
    screenshot("draftwell-first-circuit-values.png");

    // Analysis > Setup: a transient analysis of 1 ms, printed every microsecond.
    key("alt+a");
    key("t");
    ASSERT_TRUE(answerWindow("^Analysis Setup$", {}, 15000)) << read(editor.errors);
    EXPECT_TRUE(settled());
    key("alt+t");
    ASSERT_TRUE(answerWindow("^Transient$", {}, 15000)) << read(editor.errors);
    EXPECT_TRUE(settled());
    type("1u");
    key("Tab");
    type("1m");
    key("Return");
    EXPECT_TRUE(settled());
    screenshot("draftwell-first-circuit-setup.png");
    key("Return");

    // Saved as rc.sch in the designs folder (File > Save asks the name of a new design).
    key("ctrl+s", false);
    ASSERT_TRUE(answerWindow("^Save As$", {"ctrl+l"}, 15000)) << read(editor.errors);
    ++actions;
    EXPECT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0)) << "the file dialog's name field";
    EXPECT_TRUE(screen().type("^Save As$", sandbox / "designs/rc.sch", 20));
    ++actions;
    EXPECT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0)) << "the typed name";
    screenshot("draftwell-first-circuit-save-as.png");
    EXPECT_TRUE(answerWindow("^Save As$", {"Return"}, 5000));
    ++actions;
    const std::string design = sandbox / "designs/rc.sch";
    for (const auto end = Clock::now() + std::chrono::seconds(15);
         Clock::now() < end && ::access(design.c_str(), F_OK);)
        pause(100);
    ASSERT_EQ(0, ::access(design.c_str(), F_OK)) << read(editor.errors);
    EXPECT_NE(std::string::npos, read(design).find("LABEL=OUT")) << read(design);
    ++actions;  // the editor closed
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);

    // Started again on the design; F11.
    ++actions;
    editorRun& again = start({"rc.sch"}, "", root);
    ASSERT_TRUE(waitForLine("page 1 of rc.sch")) << read(again.errors);
    screenshot("draftwell-first-circuit-reopened.png");
    const std::string data = sandbox / "designs/rc.dat", output = sandbox / "designs/rc.out";
    EXPECT_TRUE(screen().focus("^Kelbor Draftworks"));
    key("F11");
    for (const auto end = Clock::now() + std::chrono::seconds(60);
         Clock::now() < end && (::access(data.c_str(), F_OK) != 0 || ::access(output.c_str(), F_OK) != 0);)
        pause(100);
    ASSERT_EQ(0, ::access(data.c_str(), F_OK)) << read(again.errors) << read(sandbox / "designs/rc.cir");
    screenshot("draftwell-first-circuit-simulated.png");
    closeEditor();
    ASSERT_TRUE(again.waitForEnd(20000));

    // ngspice's v(out) at one time constant (2 kohm, 100 nF: 200 us) after the 5 V step: the
    // transient plot of the raw file (plots one after another: a text header, "Binary:", then
    // points times variables doubles).
    const std::string raw = read(data);
    double found = -1;
    for (std::size_t at = 0; at < raw.size() && found < 0;) {
        const std::size_t body = raw.find("Binary:\n", at);
        if (body == std::string::npos) break;
        std::istringstream header(raw.substr(at, body - at));
        std::vector<std::string> names;
        std::size_t points = 0;
        bool transient = false;
        for (std::string line; std::getline(header, line);) {
            if (line.rfind("Plotname:", 0) == 0) transient = line.find("Transient") != std::string::npos;
            if (line.rfind("No. Points:", 0) == 0) points = std::stoul(line.substr(11));
            if (line.size() > 1 && line[0] == '\t') {
                std::istringstream in(line);
                std::string index, name;
                in >> index >> name;
                names.push_back(name);
            }
        }
        const std::size_t values = body + 8, size = points * names.size() * sizeof(double);
        ASSERT_LE(values + size, raw.size());
        auto value = [&](std::size_t point, std::size_t var) {
            double v = 0;
            std::memcpy(&v, raw.data() + values + (point * names.size() + var) * sizeof(double), sizeof v);
            return v;
        };
        const auto column = static_cast<std::size_t>(std::find(names.begin(), names.end(), "v(out)") - names.begin());
        if (transient) {
            ASSERT_LT(column, names.size()) << ::testing::PrintToString(names);
            for (std::size_t p = 1; p < points; ++p) {
                const double t0 = value(p - 1, 0), t1 = value(p, 0);
                if (t0 <= 200e-6 && t1 >= 200e-6) {
                    found =
                        value(p - 1, column) + (value(p, column) - value(p - 1, column)) * (200e-6 - t0) / (t1 - t0);
                    break;
                }
            }
        }
        at = values + size;
    }
    const double hand = 5.0 * (1.0 - std::exp(-1.0));
    EXPECT_NEAR(hand, found, 0.02 * hand) << "v(OUT) at t = RC";
    EXPECT_EQ(0, ::access(own.c_str(), F_OK)) << "the settings file stays";
    std::printf("first circuit: %d user actions\n", actions);
    EXPECT_LT(actions, 58) << "fewer actions than the 58 it once took";
}

// After every ordinary command the window shows what View > Redraw shows: a scripted sequence on
// htop.sch (a part placed, one turned while it floats, a wire drawn and labelled by a double click
// and again by Edit > Label, that undone and redone, a part moved so its wires follow with a jog,
// that undone and redone, the part rotated, flipped and deleted, undo and redo, a copy pasted,
// push into a block and pop, the bias display on and off) compares, after each step, the design
// window's client area on the screen with the same area once Redraw has painted it afresh, pixel
// for pixel.
TEST_F(DraftwellOnScreen, AfterEveryCommandTheWindowShowsWhatRedrawShows) {
    const std::string designs = sandbox / "designs";
    for (const char* name : {"hrc.slb", "hrcblk.sch", "htop.sch"})
        copyOf(std::string(SUITE_TEST_FIXTURES) + "/hier/" + name, designs + "/" + name);
    editorRun& editor = start({"-i", settings, designs + "/htop.sch"});
    ASSERT_TRUE(waitForLine("page 1 of htop.sch")) << read(editor.errors);
    EXPECT_TRUE(screen().focus("^Kelbor Draftworks"));
    runCommands({5126});  // View > Entire Page: the page points below show
    ASSERT_TRUE(settled());
    struct area {
        int x = 0, y = 0, width = 0, height = 0;
    };
    auto clientArea = [&] {
        area a;
        screenOfPagePoint(editor, 0, 0);
        for (const std::string& l : answer) {
            std::istringstream in(l);
            std::string word;
            if (in >> word && word == "client") in >> a.x >> a.y >> a.width >> a.height;
        }
        return a;
    };
    std::vector<std::string> differing;
    int steps = 0;
    // The window now and once Redraw painted it: the same pixels.
    auto sameAsRedrawn = [&](const std::string& step) {
        ++steps;
        EXPECT_TRUE(settled()) << step;
        const area a = clientArea();
        const testsupport::ScreenPicture shown = testsupport::grabScreen();
        ASSERT_TRUE(shown.ok()) << shown.error;
        runCommands({5128});  // View > Redraw
        EXPECT_TRUE(settled()) << step;
        const testsupport::ScreenPicture redrawn = testsupport::grabScreen();
        ASSERT_TRUE(redrawn.ok()) << redrawn.error;
        int count = 0, x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
        for (int y = a.y; y < a.y + a.height; ++y)
            for (int x = a.x; x < a.x + a.width; ++x)
                if (shown.at(x, y) != redrawn.at(x, y)) {
                    ++count;
                    x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
                }
        if (count) {
            differing.push_back(step + ": " + std::to_string(count) + " pixels in " + std::to_string(x1) + "," +
                                std::to_string(y1) + "-" + std::to_string(x2) + "," + std::to_string(y2));
            screenPicture("draftwell-redraw-" + std::to_string(steps) + "-after.png");
        }
    };
    auto at = [&](int px, int py) {
        const auto [x, y] = screenOfPagePoint(editor, px, py);
        EXPECT_EQ(0, xdotool({"mousemove", std::to_string(x), std::to_string(y)}));
    };
    auto click = [&](int px, int py, int clicks = 1) {
        at(px, py);
        EXPECT_EQ(0, xdotool({"click", "--repeat", std::to_string(clicks), "--delay", "80", "1"}));
    };
    auto keys = [&](const std::vector<std::string>& k) { EXPECT_TRUE(screen().keys("^Kelbor Draftworks", k)); };
    sameAsRedrawn("opened");

    // A part placed as the part browser places it, put down with a click, the placing ended.
    ASSERT_TRUE(ask("place.request", "R", "placing R 1")) << read(editor.errors);
    at(160, 300);
    sameAsRedrawn("a part floating");
    keys({"ctrl+r"});
    sameAsRedrawn("the floating part turned");
    click(160, 300);
    sameAsRedrawn("the turned part put down");
    keys({"Escape"});
    sameAsRedrawn("placing ended");

    // A wire drawn with the mouse, and labelled by a double click on it.
    runCommands({4612});  // Draw > Wire
    click(500, 200);
    at(560, 200);
    click(560, 200);
    keys({"Escape"});
    sameAsRedrawn("a wire drawn");
    click(530, 200, 2);
    ASSERT_TRUE(answerWindow("^Set Attribute Value$", {}, 15000)) << read(editor.errors);
    EXPECT_TRUE(settled());
    EXPECT_TRUE(screen().type("^Set Attribute Value$", "N1"));
    EXPECT_TRUE(answerWindow("^Set Attribute Value$", {"Return"}, 5000));
    ASSERT_TRUE(screen().waitForNoWindow("^Set Attribute Value$"));
    sameAsRedrawn("the wire labelled");
    // Labelled again by Edit > Label (Ctrl+E), let go; the label undone and redone.
    click(530, 200);
    keys({"ctrl+e"});
    ASSERT_TRUE(answerWindow("^Set Attribute Value$", {}, 15000)) << read(editor.errors);
    EXPECT_TRUE(settled());
    EXPECT_TRUE(answerWindow("^Set Attribute Value$", {"ctrl+a"}, 5000));
    EXPECT_TRUE(screen().type("^Set Attribute Value$", "N2"));
    EXPECT_TRUE(answerWindow("^Set Attribute Value$", {"Return"}, 5000));
    ASSERT_TRUE(screen().waitForNoWindow("^Set Attribute Value$"));
    click(50, 50);
    sameAsRedrawn("labelled by Edit > Label");
    keys({"ctrl+z"});
    sameAsRedrawn("the label undone");
    keys({"ctrl+y"});
    sameAsRedrawn("the label redone");

    // R1 picked, moved with the mouse (its wires follow with a jog), let go, the move undone and
    // redone; R1 picked again, rotated, flipped, deleted; undo and redo.
    click(420, 400);
    sameAsRedrawn("R1 picked");
    EXPECT_EQ(0, xdotool({"mousedown", "1"}));
    for (int i = 1; i <= 4; ++i) at(420 + 10 * i, 400 + 10 * i);
    EXPECT_EQ(0, xdotool({"mouseup", "1"}));
    sameAsRedrawn("R1 moved");
    click(50, 50);
    sameAsRedrawn("R1 let go");
    keys({"ctrl+z"});
    sameAsRedrawn("the move undone");
    keys({"ctrl+y"});
    sameAsRedrawn("the move redone");
    click(460, 440);
    sameAsRedrawn("R1 picked again");
    keys({"ctrl+r"});
    sameAsRedrawn("R1 rotated");
    keys({"ctrl+f"});
    sameAsRedrawn("R1 flipped");
    keys({"Delete"});
    sameAsRedrawn("R1 deleted");
    keys({"ctrl+z"});
    sameAsRedrawn("undone");
    keys({"ctrl+y"});
    sameAsRedrawn("redone");

    // V1 copied and pasted: the copy follows the pointer and lands where clicked.
    click(120, 200);
    keys({"ctrl+c"});
    sameAsRedrawn("V1 copied");
    keys({"ctrl+v"});
    at(600, 400);
    sameAsRedrawn("the paste floating");
    click(600, 400);
    sameAsRedrawn("the paste put down");
    keys({"Escape"});
    sameAsRedrawn("the paste ended");
    click(50, 50);
    sameAsRedrawn("nothing picked");

    // Into X1's design and back.
    click(220, 200);
    keys({"F2"});
    ASSERT_TRUE(waitForLine("page 1 of hrcblk.sch") || settled()) << read(editor.errors);
    sameAsRedrawn("pushed into X1");
    keys({"F3"});
    for (const auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;)
        if (!answerWindow("^Draftworks$", {"alt+n"}, 500)) break;
    sameAsRedrawn("popped back");

    // The bias display on and off.
    runCommands({33072});
    sameAsRedrawn("bias display switched");
    runCommands({33072});
    sameAsRedrawn("bias display switched back");

    EXPECT_TRUE(differing.empty()) << ::testing::PrintToString(differing);
    EXPECT_TRUE(closeEditorDiscarding(editor));
}

// The hierarchy from the window, as a user builds it: Draw > Block dropped with a click, Push (F2)
// on it asks Set Up Block for its child, a new file, and goes down into the empty child; two
// interface ports placed there and labelled; Pop (F3) saves the child and comes back, where the
// block now has a pin for each port. Pictures: the block placed, the child with its ports, the
// block with its pins.
TEST_F(DraftwellOnScreen, ABlockSetUpToANewChildTakesItsPortsAsPinsAfterPop) {
    const std::string root = "KELBOR_INSTALL_ROOT=" + std::string(SUITE_TESTS_DIR) + "/..";
    editorRun& editor = start({"top.sch"}, "", root);
    ASSERT_TRUE(waitForLine("page 1 of top.sch")) << read(editor.errors);
    EXPECT_TRUE(screen().focus("^Kelbor Draftworks"));
    runCommands({5126});  // View > Entire Page: the page points below show
    auto blocks = [&] {
        std::vector<std::string> out;
        for (const std::string& l : answerTo("page.request", "", "page end"))
            if (l.rfind("block ", 0) == 0) out.push_back(l);
        return out;
    };
    auto titles = [&] {
        std::string all;
        for (const std::string& l : answerTo("titles.request", "", "frames end"))
            if (l.rfind("frame ", 0) == 0) all += l + "\n";
        return all;
    };
    auto text = [](int v) { return std::to_string(v); };
    auto moveTo = [&](int px, int py) {
        const auto [x, y] = screenOfPagePoint(editor, px, py);
        for (int step = 3; step >= 0; --step)
            EXPECT_EQ(0, xdotool({"mousemove", "--sync", text(x - 6 * step), text(y)}));
    };
    auto clickAt = [&](int px, int py) {
        moveTo(px, py);
        EXPECT_EQ(0, xdotool({"click", "1"}));
    };

    // Draw > Block follows the pointer; a click drops it, Esc ends the placing.
    moveTo(300, 300);
    runCommands({4616});
    clickAt(300, 300);
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"Escape"}));
    std::vector<std::string> shown;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (shown = blocks()).size() == 1; }, 30000))
        << "one block on the page: " << shown.size();
    EXPECT_EQ(shown[0].substr(shown[0].rfind(' ')), " -") << shown[0] << ": no child yet, no pins";
    screenshot("draftwell-block-placed.png");

    // Selected with a click inside it, F2: the Set Up Block dialog names the new child.
    clickAt(320, 350);
    bool asked = false;
    for (int tries = 0; tries < 3 && !asked; ++tries) {
        EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"F2"}));
        asked = answerWindow("^Set Up Block$", {}, 10000);
    }
    ASSERT_TRUE(asked) << "Push asked for the block's child" << read(editor.errors);
    EXPECT_TRUE(screen().type("^Set Up Block$", "child"));
    EXPECT_TRUE(answerWindow("^Set Up Block$", {"Return"}, 5000));
    ASSERT_TRUE(screen().waitForNoWindow("^Set Up Block$"));
    std::string frames;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (frames = titles()).find("child") != std::string::npos; }, 30000))
        << "the window went down into the child: " << frames;

    // Two interface ports, each dropped with a click; then all selected (Edit > Select All) and
    // labelled one after the other (Edit > Label asks for each).
    EXPECT_TRUE(screen().focus("^Kelbor Draftworks"));
    runCommands({5126});
    struct portAt {
        const char* symbol;
        int x, y;
    };
    for (const portAt& p : {portAt{"IF_IN", 200, 200}, portAt{"IF_OUT", 400, 200}}) {
        moveTo(p.x, p.y);
        answerTo("place.request", p.symbol, std::string("placing ") + p.symbol + " 1");
        clickAt(p.x, p.y);
        EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"Escape"}));
    }
    runCommands({57642});
    for (const char* label : {"DATA", "RESULT"}) {
        bool labelling = false;
        for (int tries = 0; tries < 3 && !labelling; ++tries) {
            if (std::string(label) == "DATA") EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"ctrl+e"}));
            labelling = answerWindow("^Set Attribute Value$", {}, 10000);
        }
        if (!labelling) screenshot("draftwell-block-no-label.png");
        ASSERT_TRUE(labelling) << label << read(editor.errors);
        unsigned long asking = 0;
        EXPECT_TRUE(screen().waitForWindow("^Set Attribute Value$", 5000, &asking));
        // Typed once the dialog's field has the keyboard (a dialog just up can lose the first key).
        std::string field;
        EXPECT_TRUE(testsupport::waitUntil(
            [&] { return (field = focused()).rfind("focus ", 0) == 0 && field != "focus none"; }, 10000))
            << field;
        EXPECT_TRUE(screen().type("^Set Attribute Value$", label));
        EXPECT_TRUE(answerWindow("^Set Attribute Value$", {"Return"}, 5000));
        // The next port's dialog may already be up: this one has gone.
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                const auto up = screen().windows("^Set Attribute Value$");
                return std::find(up.begin(), up.end(), asking) == up.end();
            },
            30000))
            << "the dialog took " << label;
    }
    ASSERT_TRUE(screen().waitForNoWindow("^Set Attribute Value$"));
    screenshot("draftwell-block-child-ports.png");

    // F3: the child's changes are offered for saving (Yes), and the window is back on the top page.
    bool offered = false;
    for (int tries = 0; tries < 3 && !offered; ++tries) {
        EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"F3"}));
        offered = answerWindow("^Draftworks$", {}, 10000);
    }
    ASSERT_TRUE(offered) << "Pop offered the child's changes" << read(editor.errors);
    screenshot("draftwell-block-pop-question.png");
    EXPECT_TRUE(answerWindow("^Draftworks$", {"Return"}, 5000));
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return ::access((sandbox / "designs/child.sch").c_str(), F_OK) == 0; }, 30000))
        << "the child was saved beside the design";
    const bool back = testsupport::waitUntil(
        [&] { return (shown = blocks()).size() == 1 && shown[0].find("DATA") != std::string::npos; }, 30000);
    if (!back) screenshot("draftwell-block-not-back.png");
    ASSERT_TRUE(back) << (shown.empty() ? std::string("no block") : shown[0]) << "\n"
                      << titles() << read(editor.errors);
    EXPECT_NE(shown[0].find(" child.sch "), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find(" RESULT"), std::string::npos) << shown[0] << ": a pin for each port";
    runCommands({5121});  // View > Fit: the block and its pins fill the window
    screenshot("draftwell-block-pins.png");
    answerTo("save.request", "", "saved 0");
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(30000)) << "the editor did not end";
    EXPECT_NE(read(sandbox / "designs/top.sch").find("child.sch"), std::string::npos) << "the block names its child";
}

// A page whose parts run far past its sheet (one part near the sheet's corner, one 15,000 units
// down, as a page of 10,000 parts 40 to a row has them): at the start and after View > Fit both
// parts show in the window and are drawn where they are. The fit used to stop at 10 percent and
// leave the view wholly below the sheet, where nothing at all was drawn.
TEST_F(DraftwellOnScreen, APageWhosePartsRunFarPastItsSheetShowsThemAll) {
    const std::string symbol =
        "*symbol R\nd resistor\n@type p\n@attributes\na 0 sp 9 0 12 -4 hln 100 REFDES=R?\n"
        "a 0 sp 11 0 12 18 hln 100 VALUE=1k\na 0 s 0 0 0 0 hln 100 PART=R\n@pins\n"
        "p 2 2 3 hln 100 1 n 0 5 h\na 0 u 0 0 0 10 hln 100 PIN=1\np 2 38 3 hrn 100 2 n 40 5 u\n"
        "a 0 u 0 0 0 10 hln 100 PIN=2\n@graphics 40 10 0 0\nr 0 10 0 30 10\n";
    sandbox.file("designs/far.slb",
                 "*version 16.6 0\n@index\nsymloc R 0 " + std::to_string(symbol.size()) + "\n" + symbol);
    const std::string page =
        "*page 1 0 0 0 iB\n@ports\n@parts\npart 1 R 100 100 h\na 0 ap 13 0 0 0 hln 100 REFDES=R1\n"
        "part 2 R 100 15000 h\na 0 ap 13 0 0 0 hln 100 REFDES=R2\n@conn\n@junction\n@attributes\n"
        "a 0 s 0:13 0 0 0 hln 100 PAGENO=1\n@graphics\n";
    sandbox.file("designs/far.sch",
                 "*version 16.6 0\nlib \"far.slb\" 0\nu 3\nR? 3\n@libraries\nfar [.slb]\n@analysis\n"
                 "@tessary\n@targets\n@attributes\n@translators\n@setup\n@index\npageloc 1 0 " +
                     std::to_string(page.size()) + " generated\n@status\n" + page);
    editorRun& editor = start({"-i", "fixture.ini", "far.sch"});
    ASSERT_TRUE(waitForLine("page 1 of far.sch")) << read(editor.errors);
    // Each part's first pin on the screen, from the test build's hook.
    auto pins = [&] {
        EXPECT_TRUE(ask("page.request", "", "page end")) << read(editor.errors);
        std::map<std::string, std::pair<int, int>> at;
        for (const std::string& l : answer) {
            std::istringstream in(l);
            std::string word, ref;
            int n = -1, x = 0, y = 0;
            if (in >> word >> ref >> n >> x >> y && word == "pin" && n == 0) at[ref] = {x, y};
        }
        return at;
    };
    for (const bool fit : {false, true}) {
        SCOPED_TRACE(fit ? "after View > Fit" : "at the start");
        if (fit) runCommands({5121});  // View > Fit
        const auto at = pins();
        ASSERT_EQ(2u, at.size());
        const pngcheck::Picture shot = pngcheck::inspect(
            screenshot(fit ? "draftwell-far-past-sheet-fit.png" : "draftwell-far-past-sheet.png"), true);
        ASSERT_TRUE(shot.ok) << shot.error;
        for (const auto& [ref, p] : at) {
            EXPECT_TRUE(p.first > 0 && p.first < shot.width && p.second > 0 && p.second < shot.height)
                << ref << " shows on the screen at " << p.first << ", " << p.second;
            EXPECT_GT(markedPixels(pixelsIn(shot, screenBox{p.first - 2, p.second - 6, 12, 12})), 0u)
                << ref << " is drawn at " << p.first << ", " << p.second;
        }
    }
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
    EXPECT_EQ(0, editor.code);
}

// File > Checkpoint on the design window: the checkpoint library's dialog comes up on the open
// design and takes a checkpoint of it (Create, the options and the description taken as they come).
TEST_F(DraftwellOnScreen, FileCheckpointTakesACheckpointOfTheOpenDesign) {
    editorRun& editor = start({"-i", "fixture.ini", "a.sch"});
    ASSERT_TRUE(waitForLine("page 1 of a.sch")) << read(editor.errors);
    ASSERT_TRUE(settled());  // the window placed and drawn before points on it are taken
    const HWND frame = FindWindow("KelborFrame", nullptr);
    ASSERT_NE(0u, frame);
    ASSERT_TRUE(ask("menus.request", "33050\n", "menus end")) << read(editor.errors);
    EXPECT_TRUE(waitForLine("menu 33050 on -", 1000)) << "File > Checkpoint is on the menu, enabled";
    // The design window's client area, and how much of it the design covers.
    int cx = 0, cy = 0, cw = 0, ch = 0;
    screenOfPagePoint(editor, 0, 0);
    for (const std::string& l : answer) {
        std::istringstream in(l);
        std::string word;
        if (in >> word && word == "client") in >> cx >> cy >> cw >> ch;
    }
    ASSERT_GT(cw * ch, 0);
    auto drawn = [&](const testsupport::ScreenPicture& shot, const testsupport::ScreenOf::Box& hidden) {
        std::map<std::uint32_t, int> colours;
        for (int y = cy; y < cy + ch; ++y)
            for (int x = cx; x < cx + cw; ++x)
                if (x < hidden.x || y < hidden.y || x >= hidden.x + hidden.width || y >= hidden.y + hidden.height)
                    ++colours[shot.at(x, y)];
        int most = 0, all = 0;
        for (const auto& [colour, n] : colours) most = std::max(most, n), all += n;
        return all - most;  // pixels not of the background
    };
    ASSERT_TRUE(settled());
    const testsupport::ScreenPicture before = testsupport::grabScreen();
    ASSERT_TRUE(openCheckpointDialog()) << "the checkpoint dialog came" << read(editor.errors);
    screenshot("draftwell-checkpoint-dialog.png");
    // The design stays drawn in the window behind the dialog (where the dialog does not cover it).
    testsupport::ScreenOf::Box dialog;
    ASSERT_TRUE(screen().box("^Checkpoints$", dialog));
    ASSERT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0));
    const int shownBefore = drawn(before, dialog), shownWith = drawn(testsupport::grabScreen(), dialog);
    EXPECT_GT(shownBefore, 0);
    EXPECT_GE(shownWith, shownBefore * 9 / 10) << "the design window is not blank behind the dialog";
    const std::string taken = sandbox / "designs/a/chkpoint.001/a.sch";
    ASSERT_TRUE(takeCheckpointInDialog(taken)) << "no checkpoint was taken" << read(editor.errors);
    EXPECT_NE(read(taken).find("RC low-pass filter"), std::string::npos) << "the copy holds the design";
    EXPECT_TRUE(answerWindow("^Checkpoints$", {"Escape"}, 5000));
    ASSERT_TRUE(screen().waitForNoWindow("^Checkpoints$"));
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
}

// File > Checkpoint, Restore: a checkpoint taken of the open design; the first page then emptied
// and saved, the second emptied and left unsaved. Restore on the checkpoint's row asks about the
// unsaved changes and about a checkpoint of the working design (No to both), closes the design,
// copies the checkpoint's files back and opens the design again: the window shows the first page
// as the checkpoint holds it.
TEST_F(DraftwellOnScreen, FileCheckpointRestoresACheckpointIntoTheOpenDesign) {
    editorRun& editor = start({"-i", "fixture.ini", "a.sch"});
    ASSERT_TRUE(waitForLine("page 1 of a.sch")) << read(editor.errors);
    ASSERT_TRUE(openCheckpointDialog()) << "the checkpoint dialog came" << read(editor.errors);
    ASSERT_TRUE(takeCheckpointInDialog(sandbox / "designs/a/chkpoint.001/a.sch"))
        << "no checkpoint was taken" << read(editor.errors);
    EXPECT_TRUE(answerWindow("^Checkpoints$", {"Escape"}, 5000));
    ASSERT_TRUE(screen().waitForNoWindow("^Checkpoints$"));

    // The first page emptied and saved; the second emptied and not saved.
    runCommands({57642, 4358});  // Edit > Select All, Edit > Delete
    EXPECT_EQ(0u, pagePins(answerTo("page.request", "", "page end")).size()) << "the page was emptied";
    answerTo("save.request", "", "saved 0");
    ASSERT_EQ(read(sandbox / "designs/a.sch").find("REFDES=R1"), std::string::npos);
    runCommands({4866});  // Navigate > Next Page
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            for (const std::string& l : answerTo("titles.request", "", "frames end"))
                if (l.find(" p.2") != std::string::npos) return true;
            return false;
        },
        30000))
        << "the second page came" << read(editor.errors);
    EXPECT_EQ(1u, pagePins(answerTo("page.request", "", "page end")).count("C2.0")) << "C2 is on the second page";
    runCommands({57642, 4358});  // Edit > Select All, Edit > Delete
    EXPECT_EQ(0u, pagePins(answerTo("page.request", "", "page end")).size()) << "the second page was emptied";

    // Restore: the checkpoint's row clicked, Restore, No to both questions.
    ASSERT_TRUE(openCheckpointDialog()) << read(editor.errors);
    testsupport::ScreenOf::Box dialog;
    ASSERT_TRUE(screen().box("^Checkpoints$", dialog));
    // The list's first row: the list starts 20 of the dialog's 200 height units down, 7 of its 372
    // width units in; its header is about a row high.
    const int rowX = dialog.x + dialog.width * 30 / 372;
    const int rowY = dialog.y + dialog.height * 20 / 200 + dialog.height * 18 / 200;
    EXPECT_TRUE(screen().focus("^Checkpoints$"));
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", std::to_string(rowX), std::to_string(rowY)}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    ASSERT_TRUE(settled());
    screenshot("draftwell-checkpoint-row.png");
    // A place of the dialog's own face (between its Journal and Close buttons), as it shows now.
    const int faceX = dialog.x + dialog.width * 335 / 372, faceY = dialog.y + dialog.height * 128 / 200;
    const testsupport::ScreenPicture before = testsupport::grabScreen();
    ASSERT_TRUE(before.ok()) << before.error;
    bool asked = false;
    for (int tries = 0; tries < 3 && !asked; ++tries) {
        EXPECT_TRUE(answerWindow("^Checkpoints$", {"alt+r"}, 5000));
        asked = answerWindow("^Checkpoint$", {}, 10000);
    }
    ASSERT_TRUE(asked) << "Restore asked about the unsaved changes" << read(editor.errors);
    std::vector<std::string> editorQuestions;
    const bool restored = testsupport::waitUntil(
        [&] {
            answerWindow("^Checkpoint$", {"alt+n"}, 300);
            if (!screen().windows("^Draftworks$").empty()) {
                editorQuestions.push_back("Draftworks");
                answerWindow("^Draftworks$", {"alt+n"}, 300);
            }
            return read(sandbox / "designs/a.sch").find("REFDES=R1") != std::string::npos;
        },
        60000, 200);
    ASSERT_TRUE(restored) << "the checkpoint's design was copied back" << read(editor.errors);
    EXPECT_TRUE(editorQuestions.empty()) << "closing the design for the restore asked nothing further";
    // The design window shows the restored page (the design is opened again once every file is
    // back and the checkpoint's description file taken away).
    std::map<std::string, std::pair<int, int>> shown;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return (shown = pagePins(answerTo("page.request", "", "page end"))).count("R1.0"); }, 30000))
        << "the open design shows the restored page" << read(editor.errors);
    EXPECT_FALSE(::access((sandbox / "designs/a.dsc").c_str(), F_OK) == 0) << "no description file is left behind";
    EXPECT_TRUE(shown.count("R2.0") && shown.count("C1.0"));
    screenshot("draftwell-checkpoint-restored-dialog.png");
    // The design window opened again under the dialog leaves the dialog above it.
    EXPECT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0, 10000, [&](const testsupport::ScreenPicture& now) {
        return now.at(faceX, faceY) == before.at(faceX, faceY);
    })) << "the checkpoint dialog stays above the design window";
    EXPECT_TRUE(answerWindow("^Checkpoints$", {"Escape"}, 5000));
    ASSERT_TRUE(screen().waitForNoWindow("^Checkpoints$"));
    ASSERT_TRUE(settled());
    screenshot("draftwell-checkpoint-restored.png");
    closeEditor();
    ASSERT_TRUE(editor.waitForEnd(20000));
}

// A drag held past the window's edge scrolls the view towards it, a step for each move out there:
// a selection box dragged out past the right edge, then a part (R1) dragged out past the bottom
// edge, which the view follows and where the part is dropped.
TEST_F(DraftwellOnScreen, ADragHeldPastTheWindowsEdgeScrollsTheView) {
    editorRun& editor = start({"-i", "fixture.ini", "a.sch"});
    ASSERT_TRUE(waitForLine("page 1 of a.sch")) << read(editor.errors);
    ASSERT_TRUE(settled());  // the window placed and drawn before points on it are taken
    auto at = [](int v) { return std::to_string(v); };
    testsupport::ScreenOf::Box frame;
    ASSERT_TRUE(screen().box("^Kelbor Draftworks", frame));
    screenshot("draftwell-edge-before.png");
    auto pointerX = [] {
        const testsupport::ToolAnswer where = testsupport::runTool({"xdotool", "getmouselocation"});
        return where.out.rfind("x:", 0) == 0 ? std::atoi(where.out.c_str() + 2) : 0;
    };
    // Nothing of a drag is left behind in the box of the screen: it shows what View > Redraw
    // paints afresh there.
    auto countLeftBehind = [&](int y1, int y2, int x1, int x2, const char* what) {
        const testsupport::ScreenPicture dropped = testsupport::grabScreen();
        runCommands({5128});  // View > Redraw
        ASSERT_TRUE(settled());
        const testsupport::ScreenPicture redrawn = testsupport::grabScreen();
        ASSERT_TRUE(dropped.ok() && redrawn.ok()) << dropped.error << redrawn.error;
        int left = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) left += dropped.at(x, y) != redrawn.at(x, y);
        EXPECT_EQ(0, left) << "pixels " << what << " left behind until Redraw";
    };
    // Held past the edge, the mouse moves to and fro out there until the page has moved under it
    // (every move beyond the border is one step).
    auto dragOut = [&](int fromX, int fromY, int outX, int outY, const std::function<bool()>& scrolled) {
        EXPECT_EQ(0, xdotool({"mousemove", at(fromX), at(fromY)}));
        EXPECT_EQ(0, xdotool({"mousedown", "1"}));
        for (int step = 1; step <= 4; ++step)
            EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(fromX + (outX - fromX) * step / 4),
                                  at(fromY + (outY - fromY) * step / 4)}));
        int wiggle = 0;
        const bool moved = testsupport::waitUntil(
            [&] {
                ++wiggle;
                xdotool({"mousemove", "--sync", at(outX + wiggle % 2 * (outX > fromX ? 3 : 0)),
                         at(outY + wiggle % 2 * (outY > fromY ? 3 : 0))});
                return scrolled();
            },
            30000, 100);
        return moved;
    };
    const auto origin = screenOfPagePoint(editor, 0, 0);
    // The selection box: from an empty place right of the circuit to past the window's right edge.
    const auto [sx, sy] = screenOfPagePoint(editor, 500, 80);
    ASSERT_TRUE(sx > frame.x && sx < frame.x + frame.width && sy > frame.y && sy < frame.y + frame.height)
        << sx << ", " << sy << " lies in the window";
    const bool right = dragOut(sx, sy, frame.x + frame.width + 30, sy,
                               [&] { return screenOfPagePoint(editor, 0, 0).first < origin.first; });
    screenshot("draftwell-edge-scrolled-right.png");
    EXPECT_EQ(0, xdotool({"mouseup", "1"}));
    ASSERT_TRUE(right) << "the view did not scroll while the selection box was held past the right edge"
                       << read(editor.errors);
    ASSERT_TRUE(settled());
    EXPECT_EQ(screenOfPagePoint(editor, 0, 0).second, origin.second) << "scrolled right only";
    screenshot("draftwell-edge-after-box.png");
    // The box ends where the pointer let go (the scrolling keeps the pointer over its page point);
    // right of it on the box's row nothing is left of the box as it was before a scroll step.
    countLeftBehind(sy - 1, sy + 1, pointerX() + 4, frame.x + frame.width - 4, "the selection box");

    // R1 selected with a click, then dragged down past the bottom edge: the view follows it down,
    // and R1 is dropped below the sheet's box, where it never showed before.
    runCommands({5121});  // View > Fit
    const auto fitted = screenOfPagePoint(editor, 0, 0);
    const auto [rx, ry] = screenOfPagePoint(editor, 220, 200);  // R1's body
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(rx), at(ry)}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    ASSERT_TRUE(settled());
    const bool down = dragOut(rx, ry, rx, frame.y + frame.height + 30,
                              [&] { return screenOfPagePoint(editor, 0, 0).second < fitted.second; });
    screenshot("draftwell-edge-scrolled-down.png");
    EXPECT_EQ(0, xdotool({"mouseup", "1"}));
    ASSERT_TRUE(down) << "the view did not scroll while R1 was held past the bottom edge" << read(editor.errors);
    ASSERT_TRUE(settled());
    screenshot("draftwell-edge-after-move.png");
    // The page area below the bars, above the status line.
    countLeftBehind(frame.y + 140, frame.y + frame.height - 30, frame.x, frame.x + frame.width, "the moved part");
    // Where R1's first pin is on the page now, from where it shows.
    const auto o = screenOfPagePoint(editor, 0, 0), far = screenOfPagePoint(editor, 1000, 1000);
    const auto pin = pagePins(answerTo("page.request", "", "page end")).at("R1.0");
    ASSERT_NE(far.second, o.second);
    EXPECT_GT((pin.second - o.second) * 1000 / (far.second - o.second), 340) << "R1 was dropped below the sheet's box";
    // The moved part is not kept.
    EXPECT_TRUE(closeEditorDiscarding(editor));
}

// Edit > Graphics Properties on a box selected with a click on its edge: the dialog shows, a wider
// line and another colour are chosen, and the box is drawn with them and saved with them.
TEST_F(DraftwellOnScreen, GraphicsPropertiesChangesTheLineOfASelectedBox) {
    editorRun& editor = start({"-i", "fixture.ini", "a.sch"});
    ASSERT_TRUE(waitForLine("page 1 of a.sch")) << read(editor.errors);
    ASSERT_TRUE(settled());  // the window placed and drawn before points on it are taken
    auto at = [](int v) { return std::to_string(v); };
    // The sheet's box runs from (60, 120) to (560, 340); its left edge is clicked.
    const auto [ex, ey] = screenOfPagePoint(editor, 60, 260);
    const testsupport::ScreenPicture before = testsupport::grabScreen();
    ASSERT_TRUE(before.ok()) << before.error;
    const std::uint32_t line = before.at(ex, ey);
    // The display server may hand the click on after the editor last came round its loop: asked
    // until the box is picked (Graphics Properties comes on), not once. A click that reaches the
    // window before it is made the active one at start, with no move of the pointer since, only
    // activates it: the hand moves onto the edge again and clicks once more, as a user does.
    bool picked = false;
    for (int tries = 0; tries < 3 && !picked; ++tries) {
        EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(ex + 8), at(ey)}));
        EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(ex), at(ey)}));
        EXPECT_EQ(0, xdotool({"click", "1"}));
        ASSERT_TRUE(settled());
        picked = testsupport::waitUntil(
            [&] {
                return ask("menus.request", "4373\n", "menus end") &&
                       std::find(answer.begin(), answer.end(), "menu 4373 on -") != answer.end();
            },
            10000);
    }
    EXPECT_TRUE(picked) << "Edit > Graphics Properties is enabled for the box: " << read(editor.errors);
    const HWND frame = FindWindow("KelborFrame", nullptr);
    ASSERT_NE(0u, frame);
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 4373, 0));
    ASSERT_TRUE(answerWindow("^Graphics Properties$", {}, 30000)) << read(editor.errors);
    screenshot("draftwell-graphics-properties.png");
    EXPECT_TRUE(answerWindow("^Graphics Properties$", {"alt+w", "Down", "Down", "Down"}, 5000));
    EXPECT_TRUE(answerWindow("^Graphics Properties$", {"alt+c", "Down", "Down"}, 5000));
    ASSERT_TRUE(settled());
    screenshot("draftwell-graphics-properties-changed.png");
    EXPECT_TRUE(answerWindow("^Graphics Properties$", {"Return"}, 5000));
    ASSERT_TRUE(screen().waitForNoWindow("^Graphics Properties$"));
    // Let go of (a click on an empty place), the box's edge is drawn in another colour, and wider:
    // several pixels across it show the colour.
    const auto [nx, ny] = screenOfPagePoint(editor, 500, 80);
    auto letGo = [&] {
        EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(nx), at(ny)}));
        EXPECT_EQ(0, xdotool({"click", "1"}));
        ASSERT_TRUE(settled());
    };
    letGo();
    std::uint32_t drawn = line;
    int across = 0;
    EXPECT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0, 30000,
                                                 [&](const testsupport::ScreenPicture& now) {
                                                     drawn = now.at(ex, ey);
                                                     across = 0;
                                                     for (int x = ex - 6; x <= ex + 6; ++x)
                                                         across += now.at(x, ey) == drawn;
                                                     return drawn != line && across >= 3;
                                                 }))
        << std::hex << "the edge shows " << drawn << " (was " << line << ") " << std::dec << across << " pixels wide";
    screenshot("draftwell-graphics-properties-drawn.png");
    // Saved with the line it was given: the box's record is no longer the one it had.
    ASSERT_TRUE(ask("save.request", "", "saved 0")) << read(editor.errors);
    const std::string saved = read(sandbox / "designs/a.sch");
    // Its display record names the colour the screen shows and a width.
    const std::string colour = std::to_string(drawn >> 16 & 0xff) + "/" + std::to_string(drawn >> 8 & 0xff) + "/" +
                               std::to_string(drawn & 0xff);
    const std::size_t box = saved.find("r 30 r 0 60 120 560 340 d_info:," + colour + ",");
    ASSERT_NE(box, std::string::npos) << "the box saved in " << colour << ":\n" << saved;
    EXPECT_GT(std::atoi(saved.c_str() + saved.find(colour + ",", box) + colour.size() + 1), 0) << "saved wider";

    // Back to the thinnest line, which lets a style be chosen: the next style (a broken line) is
    // drawn with gaps along the edge and saved with the box.
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(ex), at(ey)}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(PostMessage(frame, WM_COMMAND, 4373, 0));
    ASSERT_TRUE(answerWindow("^Graphics Properties$", {}, 30000)) << read(editor.errors);
    EXPECT_TRUE(answerWindow("^Graphics Properties$", {"alt+w", "Home", "alt+y", "Down"}, 5000));
    ASSERT_TRUE(settled());
    screenshot("draftwell-graphics-properties-style.png");
    EXPECT_TRUE(answerWindow("^Graphics Properties$", {"Return"}, 5000));
    ASSERT_TRUE(screen().waitForNoWindow("^Graphics Properties$"));
    letGo();
    int gaps = 0;
    EXPECT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0, 30000,
                                                 [&](const testsupport::ScreenPicture& now) {
                                                     gaps = 0;
                                                     for (int y = ey - 40; y <= ey + 40; ++y)
                                                         gaps += now.at(ex, y) != drawn && now.at(ex, y - 1) == drawn;
                                                     return now.at(ex + 3, ey) != drawn && gaps >= 3;
                                                 }))
        << gaps << " gaps along the edge";
    screenshot("draftwell-graphics-properties-broken.png");
    ASSERT_TRUE(ask("save.request", "", "saved 0")) << read(editor.errors);
    const std::string again = read(sandbox / "designs/a.sch");
    // The thinnest line is the layer's own width (kept as it, or named); the style is the box's.
    const std::string record = "r 30 r 0 60 120 560 340 d_info:," + colour + ",";
    EXPECT_TRUE(again.find(record + ",1,") != std::string::npos || again.find(record + "0,1,") != std::string::npos)
        << again;
    EXPECT_TRUE(closeEditorDiscarding(editor));
}

// Drawing a wire, the pointer resting in the band along the window's right edge: after the delay
// the view scrolls right on its own, a step each half delay, and the wire's leg follows.
TEST_F(DraftwellOnScreen, ThePointerRestingAtTheWindowsEdgeWhileDrawingAWireScrollsTheView) {
    editorRun& editor = start({"-i", "fixture.ini", "a.sch"});
    ASSERT_TRUE(waitForLine("page 1 of a.sch")) << read(editor.errors);
    ASSERT_TRUE(settled());  // the window placed and drawn before points on it are taken
    auto at = [](int v) { return std::to_string(v); };
    testsupport::ScreenOf::Box frame;
    ASSERT_TRUE(screen().box("^Kelbor Draftworks", frame));
    runCommands({4612});  // Draw > Wire
    const auto origin = screenOfPagePoint(editor, 0, 0);
    const auto [px, py] = screenOfPagePoint(editor, 380, 260);  // an empty place below the wires
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(px), at(py)}));
    EXPECT_EQ(0, xdotool({"click", "1"}));
    // Into the band (a few pixels wide) inside the window's right edge, and left there.
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(frame.x + frame.width - 3), at(py)}));
    const bool scrolled =
        testsupport::waitUntil([&] { return screenOfPagePoint(editor, 0, 0).first < origin.first; }, 30000, 200);
    screenshot("draftwell-edge-wire.png");
    ASSERT_TRUE(scrolled) << "the view did not scroll with the pointer resting at the right edge"
                          << read(editor.errors);
    EXPECT_EQ(screenOfPagePoint(editor, 0, 0).second, origin.second) << "scrolled right only";
    // Away from the edge the scrolling stops: the view stays where it came to.
    EXPECT_EQ(0, xdotool({"mousemove", "--sync", at(frame.x + frame.width / 2), at(py)}));
    ASSERT_TRUE(settled());
    const auto stopped = screenOfPagePoint(editor, 0, 0);
    ASSERT_TRUE(settled());
    EXPECT_EQ(screenOfPagePoint(editor, 0, 0), stopped);
    EXPECT_TRUE(screen().keys("^Kelbor Draftworks", {"Escape", "Escape"}));
    EXPECT_TRUE(closeEditorDiscarding(editor));
}

}  // namespace
