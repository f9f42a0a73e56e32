// The program foliant on a real X server (the test script runs the tests under Xvfb), with the real
// bridge beside it: one instance per user, its registration as "foliant" at the bridge, the main
// frame with its toolbars and status bar on screen, and the close sequence while a stand-in
// schematic editor (the runtime's test peer, registered as "Draftworks") is connected. Skipped
// without a display or xdotool.
#include "platform/base/msgloop.h"
#include "platform/base/process.h"
#include "platform/base/window.h"
#include "platform/base/xproc.h"
#include "platform/ui/frame.h"
#include "runtime/bridgeclient.h"
#include "testsupport/sandbox.h"
#include "testsupport/screen.h"
#include "workspace/manager/mgrids.h"
#include "workspace/manager/tests/displaylock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string d;
    while (std::getline(dirs, d, ':')) {
        if (::access((d + "/" + name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

HWND linkWindow() { return FindWindow(mgr::kFindWindowName, mgr::kLinkWindowTitle); }

// Found by its class: the title gains the open workspace's path once one is loaded, and a reloaded
// last workspace may be open before the test first looks.
HWND mainFrame() { return FindWindow("KelborFrame", nullptr); }

// The test's own link to the bridge, to ask who is registered.
class TestLink : public ipc {
public:
    explicit TestLink(HWND w) : ipc("managertest", w, nullptr, 0, 0) {}
    long handle(WORD, ipcRecord*) override { return 0; }
};

class FoliantOnScreen : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        testsupport::SandboxTest::SetUp();
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
        if (!onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/deps.sh installs it)";
        lock_ = std::make_unique<testscreen::DisplayLock>();
        ASSERT_EQ(plat::connectProcesses(), 0);
        settingsFile_ = sandbox.file("Kelbor.ini",
                                     "[KELBOR]\nDRAFTWORKSCMD=/bin/true\nKELBORCMD=/bin/true\nTEXTEDITCMD=/bin/true\n");
    }

    void TearDown() override {
        link_.reset();
        for (plat::Process* p : {&first_, &second_, &editor_}) {
            if (p->pid() > 0 && !p->ended()) {
                ::kill(p->pid(), SIGKILL);
                p->waitForExit(5000);
            }
        }
        // The bridge ends by itself once its programs have gone; make sure it does not outlive us.
        if (bridge_) {
            for (int i = 0; i < 100 && FindWindow(bridgeWindowClass, bridgeWindowTitle); ++i) wait(100);
        }
        // The test's own link window goes too: a process with windows cannot connect again, so the
        // next test of this program would fail to start.
        if (testWindow_ && IsWindow(testWindow_)) DestroyWindow(testWindow_);
        testWindow_ = 0;
        plat::disconnectProcesses();
    }

    // `more` is added to the program's environment ("G_DEBUG=fatal-criticals").
    int startFoliant(plat::Process& p, const std::string& errors, const std::vector<std::string>& more = {}) {
        plat::StartOptions o;
        o.arguments = {
            "/bin/sh", "-c",         "exec \"$0\" \"$@\" 2>'" + errors + "'", std::string(SUITE_BIN_DIR) + "/foliant",
            "-i",      settingsFile_};
        o.environment = {"KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1"};
        o.environment.insert(o.environment.end(), more.begin(), more.end());
        return p.start(o);
    }

    // Serves other processes while waiting.
    static void wait(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            MSG m;
            while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    static bool waitUntil(const std::function<bool()>& test, int ms) {
        for (int waited = 0; waited < ms; waited += 100) {
            if (test()) return true;
            wait(100);
        }
        return test();
    }

    std::string run(std::vector<std::string> args) {
        // xdotool as every on-screen test runs it (a move with --sync as testsupport::movePointer).
        if (!args.empty() && args[0] == "xdotool") {
            const testsupport::ToolAnswer a = testsupport::runTool(args, 30000);
            EXPECT_EQ(a.code, 0) << args[1] << ": " << a.err;
            return a.out;
        }
        const std::string out = sandbox / "out.txt";
        std::vector<std::string> shell = {"/bin/sh", "-c", "exec \"$0\" \"$@\" > '" + out + "'"};
        shell.insert(shell.end(), args.begin(), args.end());
        plat::Process p;
        plat::StartOptions o;
        o.arguments = shell;
        EXPECT_EQ(p.start(o), 0);
        int code = -1;
        EXPECT_TRUE(p.waitForExit(120000, &code)) << args[0];
        EXPECT_EQ(code, 0) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        return testsupport::readFile(out);
    }

    // Starts the manager, waits for its frame and its registration at the bridge it started, and
    // connects the test to that bridge.
    void startRegistered(const std::string& errors) {
        ASSERT_EQ(startFoliant(first_, errors), 0);
        ASSERT_TRUE(waitUntil([] { return linkWindow() != 0 && mainFrame() != 0; }, 30000))
            << testsupport::readFile(errors);
        joinBridge();
        ASSERT_TRUE(waitUntil([] { return bridgeFindApp("foliant") != 0; }, 10000));
    }

    // Connects the test to the running bridge (never starting one).
    void joinBridge() {
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "ManagerTestLink";
        RegisterClass(&wc);
        testWindow_ = CreateWindowEx(0, "ManagerTestLink", "manager test", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        ASSERT_NE(testWindow_, 0u);
        plat::publishWindow(testWindow_);
        ASSERT_TRUE(FindWindow(bridgeWindowClass, bridgeWindowTitle)) << "no bridge runs";
        bridge_ = true;
        link_ = std::make_unique<TestLink>(testWindow_);
        ASSERT_NE(link_->id(), 0u);
    }

    // Starts the manager (with `more` in its environment) and opens File > Open Workspace's folder
    // chooser ("..."): the location field has the focus and the button after it opens the chooser.
    void openWorkspaceFolderChooser(const std::string& errors, const std::vector<std::string>& more = {}) {
        ASSERT_EQ(startFoliant(first_, errors, more), 0);
        ASSERT_TRUE(waitUntil([] { return linkWindow() != 0 && mainFrame() != 0; }, 30000))
            << testsupport::readFile(errors);
        const testsupport::ScreenOf manager(first_.pid());
        ASSERT_TRUE(manager.keys("^Kelbor Workspace Manager", {"alt+f", "o"}));
        ASSERT_TRUE(manager.waitForWindow("^Open Workspace$")) << testsupport::readFile(errors);
        ASSERT_TRUE(manager.keys("^Open Workspace$", {"Tab", "space"}));
        ASSERT_TRUE(manager.waitForWindow(kFolderChooser)) << testsupport::readFile(errors);
    }

    // Closes the manager as a user asks it to: it ends with code 0 and no toolkit complaint on its
    // standard error.
    void closeQuietly(const std::string& errors) {
        PostMessage(mainFrame(), WM_CLOSE, 0, 0);
        int code = -1;
        ASSERT_TRUE(first_.waitForExit(120000, &code)) << "the manager did not end: " << testsupport::readFile(errors);
        EXPECT_EQ(code, 0);
        const std::string said = testsupport::readFile(errors);
        EXPECT_EQ(std::string::npos, said.find("CRITICAL **")) << said;
    }

    static constexpr const char* kFolderChooser = "^Select a +Workspace folder";

    std::unique_ptr<testscreen::DisplayLock> lock_;
    std::unique_ptr<TestLink> link_;
    std::string settingsFile_;
    HWND testWindow_ = 0;
    bool bridge_ = false;
    plat::Process first_, second_, editor_;
};

// Places in the frame with two cascaded workspace windows (from the frame's corner): the expand
// button of the upper window's "User Files" category, the row its first file takes when it is
// open, and a point of the lower window's tree left of the upper window. The tree's rows are as
// high as the desktop's dialog font makes them (20 pixels at text scale 1 under the test's X server).
constexpr POINT kUserFilesButton{78, 179}, kReadmeRow{150, 199}, kOtherTree{38, 300};

}  // namespace

TEST_F(FoliantOnScreen, SingleInstanceRegistrationFrameAndCloseWithTheEditorRunning) {
    const std::string errors = sandbox / "foliant-errors.txt";
    ASSERT_EQ(startFoliant(first_, errors), 0);
    ASSERT_TRUE(waitUntil([] { return linkWindow() != 0 && mainFrame() != 0; }, 30000))
        << testsupport::readFile(errors);

    // Registered at the bridge it started, under the name "foliant".
    joinBridge();
    ASSERT_TRUE(waitUntil([] { return bridgeFindApp("foliant") != 0; }, 10000));
    char name[64] = {};
    unsigned length = sizeof name;
    ASSERT_EQ(bridgeAppName(bridgeFindApp("foliant"), name, &length), 1);
    EXPECT_EQ(std::string(name).substr(0, 8), "foliant;");

    // The main frame with its toolbars and status bar, on screen once drawn.
    ASSERT_TRUE(testsupport::ScreenOf(first_.pid()).waitForWindow("^Kelbor Workspace Manager"));
    EXPECT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0));
    const std::string shot = sandbox / "foliant.png";
    run({std::string(SUITE_TESTS_DIR) + "/manager/foliant_screenshot", shot});
    const std::string png = testsupport::readFile(shot);
    ASSERT_GT(png.size(), 1000u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    if (const char* keep = std::getenv("FOLIANT_SCREENSHOT")) std::ofstream(keep, std::ios::binary) << png;

    // A second instance finds the first and ends without registering; the first keeps running.
    // (No window manager runs under Xvfb, so minimised and restored look alike there; the
    // application tests check that the first comes forward.)
    const HWND frame = mainFrame();
    const DWORD firstId = bridgeFindApp("foliant");
    ASSERT_EQ(startFoliant(second_, sandbox / "second-errors.txt"), 0);
    int code = -1;
    ASSERT_TRUE(second_.waitForExit(120000, &code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(first_.ended());
    EXPECT_EQ(mainFrame(), frame);
    EXPECT_EQ(bridgeFindApp("foliant"), firstId);
    EXPECT_EQ(bridgeFindApp("foliant;2"), 0u);

    // The stand-in editor connects; closing the manager asks first, then has the bridge close every
    // program and ends once only the manager is left.
    plat::StartOptions o;
    o.arguments = {std::string(SUITE_TESTS_DIR) + "/bridgekit/bridgepeer", "serve", "Draftworks"};
    ASSERT_EQ(editor_.start(o), 0);
    ASSERT_TRUE(waitUntil([] { return bridgeFindApp("Draftworks") != 0; }, 10000));
    link_.reset();  // the test itself leaves, so the manager counts only itself and the editor
    PostMessage(frame, WM_CLOSE, 0, 0);
    // The question is the manager's own box; Enter answers Yes, the default answer. (The bridge's
    // messages are served meanwhile.)
    const testsupport::ScreenOf manager(first_.pid());
    ASSERT_TRUE(waitUntil([&] { return !manager.windows("^Workspace Manager$").empty(); }, 30000))
        << "no question was asked";
    EXPECT_TRUE(manager.keys("^Workspace Manager$", {"Return"}));

    ASSERT_TRUE(editor_.waitForExit(120000, &code)) << "the bridge did not close the editor";
    ASSERT_TRUE(first_.waitForExit(120000, &code)) << "the manager did not end: " << testsupport::readFile(errors);
    EXPECT_EQ(code, 0);

    // What the final close kept: the show state taken before minimising, never a minimised one.
    ui::Application profile(mgr::kRegistryKey, "Workspace Manager\\16.6.0");
    EXPECT_EQ(profile.getProfileInt("Settings", "Show State", -1), SW_SHOWNORMAL);
    EXPECT_FALSE(profile.getProfileString("Settings", "Show Rect").empty());
}

// Two workspaces open in the program: the tree of the one opened last shows its categories with
// their icons; a file dragged from that tree to the tree of the other moves it there.
TEST_F(FoliantOnScreen, WorkspacesShowCategoriesAndADraggedFileMoves) {
    namespace fs = std::filesystem;
    const std::string amp = sandbox / "amp";
    fs::copy(std::string(SUITE_TEST_FIXTURES) + "/wks", amp, fs::copy_options::recursive);
    const std::string other = sandbox.folder("other");
    sandbox.file("other/kept.txt", "kept\n");
    {
        ui::Application profile(mgr::kRegistryKey, "Workspace Manager\\16.6.0");
        profile.writeProfileString("Settings", "Open Workspace", other);
        profile.writeProfileInt("Options", "Reload Last Wks", 1);
        profile.writeProfileInt("Options", "Edit Confirm Loc", 0);
    }
    const std::string errors = sandbox / "foliant-errors.txt";
    ASSERT_EQ(startFoliant(first_, errors), 0);
    ASSERT_TRUE(waitUntil([] { return linkWindow() != 0 && mainFrame() != 0; }, 30000))
        << testsupport::readFile(errors);
    joinBridge();
    ASSERT_TRUE(waitUntil([] { return bridgeFindApp("foliant") != 0; }, 10000));
    // The second workspace is opened as another program asks for it; its window comes on top.
    ASSERT_NE(bridgePostCommand(("DSNMGR_WKS_FILE_OPEN " + amp + "/top.sch").c_str(), bridgeFindApp("foliant")), 0);
    // The frame's title names the workspace in front.
    EXPECT_TRUE(testsupport::ScreenOf(first_.pid()).waitForWindow("^Kelbor Workspace Manager - +" + amp + "$"));
    EXPECT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0));
    const HWND frame = mainFrame();

    const std::string shot = sandbox / "workspaces.png";
    run({std::string(SUITE_TESTS_DIR) + "/manager/foliant_screenshot", shot});
    const std::string png = testsupport::readFile(shot);
    ASSERT_GT(png.size(), 1000u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    if (const char* keep = std::getenv("FOLIANT_WORKSPACES_SCREENSHOT")) std::ofstream(keep, std::ios::binary) << png;

    // The places below are counted from the frame's corner: the windows are cascaded, the later one
    // lower and to the right, so a strip of the earlier one's tree shows at its left.
    testsupport::ScreenOf::Box placed;
    ASSERT_TRUE(testsupport::ScreenOf(first_.pid()).box("^Kelbor Workspace Manager", placed));
    const int x = placed.x, y = placed.y;
    ASSERT_GE(x, 0);
    auto click = [&](int cx, int cy) {
        run({"xdotool", "mousemove", "--sync", std::to_string(x + cx), std::to_string(y + cy)});
        run({"xdotool", "click", "1"});
        EXPECT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0));
    };
    // "User Files" opens with its button; README is the row below it.
    click(kUserFilesButton.x, kUserFilesButton.y);
    const int fromX = x + kReadmeRow.x, fromY = y + kReadmeRow.y, toX = x + kOtherTree.x, toY = y + kOtherTree.y;
    run({"xdotool", "mousemove", "--sync", std::to_string(fromX), std::to_string(fromY)});
    run({"xdotool", "mousedown", "1"});
    for (int step = 1; step <= 8; ++step) {
        run({"xdotool", "mousemove", std::to_string(fromX + (toX - fromX) * step / 8),
             std::to_string(fromY + (toY - fromY) * step / 8)});
        wait(50);
    }
    run({"xdotool", "mouseup", "1"});
    ASSERT_TRUE(waitUntil([&] { return fs::exists(other + "/README") && !fs::exists(amp + "/README"); }, 10000))
        << "the dragged file did not move; " << testsupport::readFile(errors);
    EXPECT_EQ(testsupport::readFile(other + "/README"), "data of README\n");
    if (const char* keep = std::getenv("FOLIANT_WORKSPACES_SCREENSHOT")) {
        run({std::string(SUITE_TESTS_DIR) + "/manager/foliant_screenshot", std::string(keep) + ".after.png"});
    }

    // The program is ended by the fixture: closing with two workspaces open does not finish
    // under the test's bridge yet (see the design notes).
    (void)frame;
}

// A modal dialog over a workspace window shown maximised: the tree's rows below the dialog stay
// drawn while it is open.
TEST_F(FoliantOnScreen, TheTreeStaysDrawnWhileADialogIsOpen) {
    namespace fs = std::filesystem;
    const std::string amp = sandbox / "amp";
    fs::copy(std::string(SUITE_TEST_FIXTURES) + "/wks", amp, fs::copy_options::recursive);
    {
        ui::Application profile(mgr::kRegistryKey, "Workspace Manager\\16.6.0");
        profile.writeProfileString("Settings", "Open Workspace", amp);
        profile.writeProfileInt("Options", "Reload Last Wks", 1);
    }
    const std::string errors = sandbox / "foliant-errors.txt";
    ASSERT_EQ(startFoliant(first_, errors), 0);
    const testsupport::ScreenOf manager(first_.pid());
    const std::string title = "^Kelbor Workspace Manager - +" + amp + "$";
    ASSERT_TRUE(manager.waitForWindow(title)) << testsupport::readFile(errors);
    run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(first_.pid()), "--name", title, "windowsize",
         "%@", "1200", "900"});
    ASSERT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0));
    testsupport::ScreenOf::Box placed;
    ASSERT_TRUE(manager.box(title, placed));
    ASSERT_TRUE(manager.focus(title));
    // A double click on the workspace window's caption maximises it; "User Files" then takes a
    // click and the keyboard; from the root every node is opened and the last row chosen, so the
    // rows reach below where the dialog will stand.
    auto click = [&](int x, int y, const char* times) {
        run({"xdotool", "mousemove", "--sync", std::to_string(placed.x + x), std::to_string(placed.y + y), "click",
             "--repeat", times, "1"});
        ASSERT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0));
    };
    click(300, 58, "2");
    click(118, 157, "1");
    // One key at a time, each once the screen has settled (a menu is open before its letter).
    auto press = [&](std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            ASSERT_TRUE(testsupport::pressKeys({key}));
            ASSERT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0));
        }
    };
    press({"Home", "alt+v", "e", "End"});
    const testsupport::ScreenPicture before = testsupport::grabScreen();
    ASSERT_TRUE(before.ok()) << before.error;
    // The rows between the dialog's place and the chosen row (whose focus mark goes with the focus).
    const int left = placed.x + 30, right = placed.x + 360, top = placed.y + 500, bottom = placed.y + 605;
    int text = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) text += (before.at(x, y) & 0xFFFFFF) < 0x606060 ? 1 : 0;
    ASSERT_GT(text, 50) << "the opened tree does not reach below the dialog";

    press({"alt+o", "c"});
    ASSERT_TRUE(manager.waitForWindow("^Copy Workspace$"));
    testsupport::ScreenOf::Box dialog;
    ASSERT_TRUE(manager.box("^Copy Workspace$", dialog));
    ASSERT_LT(dialog.y + dialog.height, top) << "the dialog stands over the rows compared";
    ASSERT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0));
    const testsupport::ScreenPicture during = testsupport::grabScreen();
    ASSERT_TRUE(during.ok()) << during.error;
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) changed += before.at(x, y) != during.at(x, y) ? 1 : 0;
    EXPECT_EQ(changed, 0) << "the tree's rows changed while the dialog was open";
    const std::string kept = std::string(SUITE_TESTS_DIR) + "/../screen-tests";
    fs::create_directories(kept);
    run({std::string(SUITE_TESTS_DIR) + "/manager/foliant_screenshot", kept + "/foliant-tree-under-dialog.png"});
    ASSERT_TRUE(manager.keys("^Copy Workspace$", {"Escape"}));
    EXPECT_TRUE(manager.waitForNoWindow("^Copy Workspace$"));
}

// View Messages (F10) in a workspace window with the message viewer running: the viewer comes in
// front of the manager with the workspace's own list ("<workspace>/foliant.mvl").
TEST_F(FoliantOnScreen, F10BringsTheMessageViewerWithTheWorkspacesList) {
    namespace fs = std::filesystem;
    const std::string amp = sandbox / "amp";
    fs::copy(std::string(SUITE_TEST_FIXTURES) + "/wks", amp, fs::copy_options::recursive);
    {
        ui::Application profile(mgr::kRegistryKey, "Workspace Manager\\16.6.0");
        profile.writeProfileString("Settings", "Open Workspace", amp);
        profile.writeProfileInt("Options", "Reload Last Wks", 1);
    }
    const std::string errors = sandbox / "foliant-errors.txt";
    ASSERT_EQ(startFoliant(first_, errors), 0);
    ASSERT_TRUE(waitUntil([] { return linkWindow() != 0 && mainFrame() != 0; }, 30000))
        << testsupport::readFile(errors);
    joinBridge();
    ASSERT_TRUE(waitUntil([] { return bridgeFindApp("foliant") != 0; }, 10000));
    // The viewer (its on-screen build, which logs the rows of its list on request) joins the bridge.
    const std::string viewerDir = sandbox.folder("viewer");
    const std::string viewerIni = sandbox.file("viewer.ini", "[Heraldo]\nleft=30\ntop=30\nwidth=900\nheight=420\n");
    plat::StartOptions v;
    v.arguments = {std::string(SUITE_TESTS_DIR) + "/heraldo/heraldo", "-i", viewerIni};
    v.environment = {"HERALDO_TEST_DIR=" + viewerDir, "KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1"};
    ASSERT_EQ(second_.start(v), 0);
    ASSERT_TRUE(waitUntil([] { return bridgeFindApp("Heraldo") != 0; }, 30000)) << "the viewer did not register";
    const testsupport::ScreenOf manager(first_.pid());
    ASSERT_TRUE(manager.waitForWindow("^Kelbor Workspace Manager", 30000));

    // F10, pressed again while the viewer has shown no list of the workspace.
    std::string rows;
    const bool shown = waitUntil(
        [&] {
            manager.keys("^Kelbor Workspace Manager", {"F10"}, 5000);
            std::remove((viewerDir + "/log.txt").c_str());
            testsupport::writeFile(viewerDir + "/rows.request", "");
            if (!waitUntil(
                    [&] { return testsupport::readFile(viewerDir + "/log.txt").find("rows end") != std::string::npos; },
                    5000))
                return false;
            rows = testsupport::readFile(viewerDir + "/log.txt");
            return rows.find("rows " + amp + "/foliant") != std::string::npos;
        },
        60000);
    EXPECT_TRUE(shown) << rows << testsupport::readFile(errors);
    std::remove((viewerDir + "/shot.done").c_str());
    testsupport::writeFile(viewerDir + "/shot.request", "");
    EXPECT_TRUE(waitUntil([&] { return fs::exists(viewerDir + "/shot.done"); }, 15000));
    const std::string kept = std::string(SUITE_TESTS_DIR) + "/../screen-tests";
    fs::create_directories(kept);
    fs::copy_file(viewerDir + "/shot.png", kept + "/foliant-view-messages.png", fs::copy_options::overwrite_existing);
}

// Ctrl+F12 in the manager: the bridge it started, hidden until now, shows its window "Application
// Bridge". The picture is kept as <build>/screen-tests/foliant-show-bridge.png.
TEST_F(FoliantOnScreen, CtrlF12ShowsTheApplicationBridge) {
    const std::string errors = sandbox / "foliant-errors.txt";
    startRegistered(errors);
    if (HasFatalFailure()) return;
    const testsupport::ScreenOf manager(first_.pid());
    ASSERT_TRUE(manager.waitForWindow("^Kelbor Workspace Manager"));
    // The bridge is a program of its own (no process id of ours): any program's window of that title.
    const testsupport::ScreenOf anyProgram;
    EXPECT_TRUE(anyProgram.windows("^Application Bridge$").empty()) << "the bridge shows itself unasked";

    ASSERT_TRUE(manager.keys("^Kelbor Workspace Manager", {"ctrl+F12"}));
    ASSERT_TRUE(anyProgram.waitForWindow("^Application Bridge$")) << testsupport::readFile(errors);
    testsupport::ScreenOf::Box box;
    ASSERT_TRUE(anyProgram.box("^Application Bridge$", box));
    EXPECT_TRUE(testsupport::waitForSteadyScreen(box.x, box.y, box.width, box.height));
    const std::string kept = std::string(SUITE_TESTS_DIR) + "/../screen-tests";
    std::filesystem::create_directories(kept);
    run({std::string(SUITE_TESTS_DIR) + "/manager/foliant_screenshot", kept + "/foliant-show-bridge.png"});
}

// Without a display the program says so and ends at once with exit code 1 (it used to go on and
// wait for ever).
TEST(FoliantStart, WithoutADisplayItSaysSoAndEnds) {
    testsupport::Sandbox sandbox;
    for (const char* display : {"DISPLAY=", "DISPLAY=:987"}) {
        const std::string errors = sandbox.path() + "/errors.txt";
        plat::Process program;
        plat::StartOptions o;
        o.arguments = {"/bin/sh", "-c", "exec \"$0\" 2>'" + errors + "'", std::string(SUITE_BIN_DIR) + "/foliant"};
        o.environment = {display, "WAYLAND_DISPLAY=", "NO_AT_BRIDGE=1", "KELBOR_UI_BACKEND=", "HOME=" + sandbox.path()};
        ASSERT_EQ(program.start(o), 0);
        int code = -1;
        const bool ended = program.waitForExit(5000, &code);
        if (!ended) {
            ::kill(program.pid(), SIGKILL);
            program.waitForExit(2000);
        }
        ASSERT_TRUE(ended) << display << ": the program waits without a screen";
        EXPECT_EQ(code, 1) << display;
        EXPECT_NE(testsupport::readFile(errors).find("foliant: cannot open"), std::string::npos)
            << display << ": " << testsupport::readFile(errors);
    }
}

// File > Open Workspace's folder chooser ("..."), Open pressed from the keyboard and at once the
// chooser's own search (Alt+S): the desktop answers the press a moment later, when the search shows
// and no folder is selected, an Open that names no folder. The manager lives through it (it ended
// there, reading the first of no folders), the chooser stays until Escape closes it, Open on the
// folder shown still fills the location, which then opens as the workspace, and the manager then
// closes as asked with no toolkit complaint on its standard error.
TEST_F(FoliantOnScreen, OpenPressedAsTheFolderDialogGoesToItsSearchIsRefused) {
    const std::string errors = sandbox / "foliant-errors.txt";
    const std::string chooser = kFolderChooser;
    openWorkspaceFolderChooser(errors);
    if (HasFatalFailure()) return;
    const testsupport::ScreenOf manager(first_.pid());
    ASSERT_TRUE(manager.keys(chooser, {"alt+o", "alt+s"}));
    // The toolkit answers the press a quarter of a second after it; the manager is still there a
    // while after that, and so is its chooser.
    EXPECT_FALSE(waitUntil([&] { return first_.ended(); }, 2000)) << testsupport::readFile(errors);
    ASSERT_FALSE(first_.ended()) << testsupport::readFile(errors);
    EXPECT_FALSE(manager.windows(chooser).empty());
    // Escape leaves the search, then closes the chooser; the Open Workspace dialog stays.
    EXPECT_TRUE(waitUntil(
        [&] {
            manager.keys(chooser, {"Escape"}, 5000);
            return manager.windows(chooser).empty();
        },
        30000));
    ASSERT_FALSE(manager.windows("^Open Workspace$").empty());
    // Open on the folder the chooser shows fills the location; Open makes it the workspace (the
    // frame's title names it).
    ASSERT_TRUE(manager.keys("^Open Workspace$", {"space"}));
    ASSERT_TRUE(manager.waitForWindow(chooser)) << testsupport::readFile(errors);
    ASSERT_TRUE(manager.keys(chooser, {"alt+o"}));
    ASSERT_TRUE(waitUntil([&] { return manager.windows(chooser).empty(); }, 30000));
    ASSERT_TRUE(manager.keys("^Open Workspace$", {"alt+o"}));
    EXPECT_TRUE(manager.waitForWindow("^Kelbor Workspace Manager.*/")) << testsupport::readFile(errors);
    closeQuietly(errors);
}

// The folder chooser of File > Open Workspace ("...") in its "Other Locations" view (Alt+P takes
// the keyboard to its places, End to the last of them), then Ctrl+L and a folder typed: the
// chooser gives the focus to a location field it makes in a header that shows only at its next
// drawing, and the key's release came before that, to a field the toolkit refuses keys to (a
// critical, which ended the manager where criticals are fatal, as here). The keys now go into the
// field, Return chooses the folder typed, and Open makes it the workspace; the manager then closes
// as asked, with no toolkit complaint.
TEST_F(FoliantOnScreen, AFolderTypedAfterCtrlLInTheChoosersOtherLocationsIsChosen) {
    const std::string errors = sandbox / "foliant-errors.txt";
    const std::string chooser = kFolderChooser;
    const std::string typed = sandbox.folder("typed");
    openWorkspaceFolderChooser(errors, {"G_DEBUG=fatal-criticals"});
    if (HasFatalFailure()) return;
    const testsupport::ScreenOf manager(first_.pid());
    // One key at a time, each once the chooser has drawn what the one before did.
    for (const char* key : {"alt+p", "End", "Return", "Tab"}) {
        ASSERT_TRUE(manager.keys(chooser, {key})) << key << ": " << testsupport::readFile(errors);
        ASSERT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0)) << key;
    }
    // Ctrl+L pressed and let go at once, as a quick hand does: the release is there before the
    // chooser draws again.
    ASSERT_TRUE(manager.focus(chooser));
    run({"xdotool", "key", "--delay", "0", "ctrl+l"});
    ASSERT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0));
    ASSERT_FALSE(first_.ended()) << "the manager ended at Ctrl+L: " << testsupport::readFile(errors);
    ASSERT_TRUE(manager.type(chooser, typed));
    ASSERT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0));
    ASSERT_FALSE(first_.ended()) << testsupport::readFile(errors);
    const std::string kept = std::string(SUITE_TESTS_DIR) + "/../screen-tests";
    std::filesystem::create_directories(kept);
    run({std::string(SUITE_TESTS_DIR) + "/manager/foliant_screenshot", kept + "/foliant-chooser-other-locations.png"});
    ASSERT_TRUE(manager.keys(chooser, {"Return"}));
    ASSERT_TRUE(manager.waitForNoWindow(chooser)) << testsupport::readFile(errors);
    ASSERT_TRUE(manager.keys("^Open Workspace$", {"alt+o"}));
    EXPECT_TRUE(manager.waitForWindow("^Kelbor Workspace Manager - +" + typed + "$")) << testsupport::readFile(errors);
    closeQuietly(errors);
}

// The folder chooser of File > Open Workspace ("...") with folders in the desktop's recent files,
// taken from its "Other Locations" view (which drops the folder's listing) towards the recent
// files, by Alt+R or by the side bar's top place, then Ctrl+L and a click on the list's first row.
// The chooser took Ctrl+L back to browsing a folder but left the recent files in its list, and read
// the row clicked from a folder listing that was gone (a critical, which ended the manager where
// criticals are fatal, as here; a segmentation fault where the listing was shorter than the list).
// The manager lives through it, the chooser closes on Escape leaving the location as it was, and
// the chooser opened again from that folder chooses the folder clicked in its list, which Open
// makes the workspace; the manager then closes as asked, with no toolkit complaint.
TEST_F(FoliantOnScreen, AClickInTheFolderChoosersListAfterCtrlLFromTheRecentPlaceChoosesAFolder) {
    // The chooser's list and side bar, from the chooser's corner (it is the size the toolkit gives
    // it under the test's X server, with no window manager): its first row and its top place.
    constexpr POINT kFirstRow{213, 83}, kTopPlace{63, 21};
    struct Route {
        const char* name;
        std::vector<std::string> keys;  // after "Other Locations" is shown
        bool clickTopPlace;
    };
    for (const Route& route : {Route{"alt+r", {"alt+r"}, false}, Route{"the top place", {}, true}}) {
        SCOPED_TRACE(route.name);
        const std::string errors =
            sandbox / (std::string("foliant-errors-") + (route.clickTopPlace ? "b" : "a") + ".txt");
        const std::string start = sandbox.folder("start");
        sandbox.folder("start/picked");
        std::string recent =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
            "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
            "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
        for (const char* name : {"alpha", "beta", "gamma"}) {
            const std::string file = sandbox.file(std::string("recent/") + name + "/notes.txt", "notes\n");
            const char* when = "2026-01-01T00:00:00Z";
            recent += std::string("<bookmark href=\"file://") + file + "\" added=\"" + when + "\" modified=\"" + when +
                      "\" visited=\"" + when +
                      "\"><info><metadata owner=\"http://freedesktop.org\"><mime:mime-type type=\"text/plain\"/>"
                      "<bookmark:applications><bookmark:application name=\"foliant\" exec=\"foliant %u\" "
                      "modified=\"" +
                      when + "\" count=\"1\"/></bookmark:applications></metadata></info></bookmark>\n";
        }
        sandbox.file("data/recently-used.xbel", recent + "</xbel>\n");
        // A fresh manager for each way, once the bridge the one before started has gone.
        first_ = plat::Process();
        ASSERT_TRUE(waitUntil([] { return !FindWindow(bridgeWindowClass, bridgeWindowTitle); }, 20000));

        ASSERT_EQ(startFoliant(first_, errors, {"G_DEBUG=fatal-criticals"}), 0);
        ASSERT_TRUE(waitUntil([] { return linkWindow() != 0 && mainFrame() != 0; }, 30000))
            << testsupport::readFile(errors);
        const testsupport::ScreenOf manager(first_.pid());
        const std::string chooser = kFolderChooser;
        ASSERT_TRUE(manager.keys("^Kelbor Workspace Manager", {"alt+f", "o"}));
        ASSERT_TRUE(manager.waitForWindow("^Open Workspace$")) << testsupport::readFile(errors);
        ASSERT_TRUE(manager.keys("^Open Workspace$", {"ctrl+a"}));
        ASSERT_TRUE(manager.type("^Open Workspace$", start));
        ASSERT_TRUE(manager.keys("^Open Workspace$", {"Tab", "space"}));
        ASSERT_TRUE(manager.waitForWindow(chooser)) << testsupport::readFile(errors);
        ASSERT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0));
        testsupport::ScreenOf::Box box;
        ASSERT_TRUE(manager.box(chooser, box));
        auto click = [&](POINT at) {
            run({"xdotool", "mousemove", std::to_string(box.x + at.x), std::to_string(box.y + at.y), "click", "1"});
            ASSERT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0));
        };
        // One key at a time, each once the chooser has drawn what the one before did.
        std::vector<std::string> keys = {"alt+p", "End", "Return"};
        keys.insert(keys.end(), route.keys.begin(), route.keys.end());
        for (const std::string& key : keys) {
            ASSERT_TRUE(manager.keys(chooser, {key})) << key << ": " << testsupport::readFile(errors);
            ASSERT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0)) << key;
        }
        if (route.clickTopPlace) click(kTopPlace);
        ASSERT_TRUE(manager.keys(chooser, {"ctrl+l"}));
        ASSERT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0));
        click(kFirstRow);
        ASSERT_FALSE(waitUntil([&] { return first_.ended(); }, 1000))
            << "the manager ended at the click: " << testsupport::readFile(errors);
        if (!route.clickTopPlace) {
            const std::string kept = std::string(SUITE_TESTS_DIR) + "/../screen-tests";
            std::filesystem::create_directories(kept);
            run({std::string(SUITE_TESTS_DIR) + "/manager/foliant_screenshot",
                 kept + "/foliant-chooser-after-recent.png"});
        }
        // Escape closes the chooser (after whatever it has open); the location stays as typed.
        EXPECT_TRUE(waitUntil(
            [&] {
                manager.keys(chooser, {"Escape"}, 5000);
                return manager.windows(chooser).empty();
            },
            30000));
        ASSERT_FALSE(first_.ended()) << testsupport::readFile(errors);
        // Opened again from that folder: its one folder, clicked and opened, becomes the location and
        // then the workspace.
        ASSERT_TRUE(manager.keys("^Open Workspace$", {"space"}));
        ASSERT_TRUE(manager.waitForWindow(chooser)) << testsupport::readFile(errors);
        ASSERT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0));
        ASSERT_TRUE(manager.box(chooser, box));
        click(kFirstRow);
        ASSERT_TRUE(manager.keys(chooser, {"alt+o"}));
        ASSERT_TRUE(manager.waitForNoWindow(chooser)) << testsupport::readFile(errors);
        ASSERT_TRUE(manager.keys("^Open Workspace$", {"alt+o"}));
        // (The title shortens a long path to its last two folders.)
        EXPECT_TRUE(manager.waitForWindow("^Kelbor Workspace Manager - .*/start/picked$"))
            << testsupport::readFile(errors);
        // A closed chooser is kept until the work it queued has run, ten seconds at most; the first
        // one, kept past its Open Workspace dialog, ends without it.
        EXPECT_FALSE(waitUntil([&] { return first_.ended(); }, 11000)) << testsupport::readFile(errors);
        closeQuietly(errors);
        if (HasFatalFailure()) return;
    }
}

// File > Open Workspace on a folder that does not exist asks whether to make it, in a message box.
// A message box's text once took the keyboard like a field: Shift+Tab reached it, and Ctrl+Right
// after its last word put the caret past the end of a text ending in a question mark; the next
// arrow key then met a toolkit critical, which ended the manager where criticals are fatal (as
// here). The keys now move between the box's buttons only; Escape answers No, so no folder is made
// and the Open Workspace dialog stays for another location.
TEST_F(FoliantOnScreen, ArrowAndWordKeysInAMessageBoxLeaveItsButtonsWorking) {
    const std::string errors = sandbox / "foliant-errors.txt";
    const std::string missing = sandbox / "not-there";
    const std::string box = "^Open Workspace Error$";
    ASSERT_EQ(startFoliant(first_, errors, {"G_DEBUG=fatal-criticals"}), 0);
    ASSERT_TRUE(waitUntil([] { return linkWindow() != 0 && mainFrame() != 0; }, 30000))
        << testsupport::readFile(errors);
    const testsupport::ScreenOf manager(first_.pid());
    ASSERT_TRUE(manager.keys("^Kelbor Workspace Manager", {"alt+f", "o"}));
    ASSERT_TRUE(manager.waitForWindow("^Open Workspace$")) << testsupport::readFile(errors);
    // The location field has the keyboard as the dialog opens.
    ASSERT_TRUE(manager.keys("^Open Workspace$", {"ctrl+a"}));
    ASSERT_TRUE(manager.type("^Open Workspace$", missing));
    ASSERT_TRUE(manager.keys("^Open Workspace$", {"alt+o"}));
    ASSERT_TRUE(manager.waitForWindow(box)) << testsupport::readFile(errors);
    ASSERT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0));
    const std::string kept = std::string(SUITE_TESTS_DIR) + "/../screen-tests";
    std::filesystem::create_directories(kept);
    run({std::string(SUITE_TESTS_DIR) + "/manager/foliant_screenshot", kept + "/foliant-open-workspace-question.png"});
    ASSERT_TRUE(manager.keys(
        box, {"shift+Tab", "End", "Left", "ctrl+Right", "ctrl+Right", "Right", "Left", "Home", "shift+End", "ctrl+c"}));
    // Escape comes after every key before it: once the box has gone, all of them were heard.
    ASSERT_TRUE(manager.keys(box, {"Escape"})) << testsupport::readFile(errors);
    ASSERT_TRUE(manager.waitForNoWindow(box)) << testsupport::readFile(errors);
    ASSERT_FALSE(first_.ended()) << testsupport::readFile(errors);
    EXPECT_FALSE(std::filesystem::exists(missing));
    ASSERT_FALSE(manager.windows("^Open Workspace$").empty());
    ASSERT_TRUE(manager.keys("^Open Workspace$", {"Escape"}));
    ASSERT_TRUE(manager.waitForNoWindow("^Open Workspace$")) << testsupport::readFile(errors);
    closeQuietly(errors);
}

// Under a window manager, the user minimises the program through it and then starts the program
// again: the second start ends, and the first window comes back out of the minimised state to the
// front, with the keyboard.
TEST_F(FoliantOnScreen, StartedAgainTheProgramBringsItsMinimisedWindowBack) {
    if (testsupport::runTool({"sh", "-c", "command -v openbox"}).code != 0) GTEST_SKIP() << "openbox is not installed";
    testsupport::PlainWindowManager manager;
    ASSERT_TRUE(manager.start(sandbox.path()));
    const std::string errors = sandbox / "foliant-errors.txt";
    ASSERT_EQ(startFoliant(first_, errors), 0);
    const testsupport::ScreenOf screen(first_.pid());
    const std::string title = "^Kelbor Workspace Manager";
    ASSERT_TRUE(screen.waitForWindow(title)) << testsupport::readFile(errors);
    ASSERT_TRUE(testsupport::waitForSteadyScreen(0, 0, 0, 0));
    const std::vector<unsigned long> shown = screen.windows(title);
    ASSERT_EQ(shown.size(), 1u);
    const std::string window = std::to_string(shown[0]);
    run({"xdotool", "windowminimize", "--sync", window});
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen.windows(title).empty(); }, 30000)) << "not minimised";

    ASSERT_EQ(startFoliant(second_, sandbox / "second-errors.txt"), 0);
    int code = -1;
    ASSERT_TRUE(second_.waitForExit(20000, &code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !screen.windows(title).empty(); }, 30000))
        << "the first window stays minimised";
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            return testsupport::runTool({"xdotool", "getactivewindow"}).out.find(window) == 0;
        },
        30000))
        << "the first window is not the active one: " << testsupport::runTool({"xdotool", "getactivewindow"}).out;
    const std::string kept = std::string(SUITE_TESTS_DIR) + "/../screen-tests";
    std::filesystem::create_directories(kept);
    run({std::string(SUITE_TESTS_DIR) + "/manager/foliant_screenshot", kept + "/foliant-brought-back.png"});
    closeQuietly(errors);
}

// Workspace > Delete of a design another program holds (it claimed the design at the bridge, as
// the editor does with a design it has open): nothing is deleted and the user is told.
TEST_F(FoliantOnScreen, WorkspaceDeleteLeavesADesignAnotherProgramHolds) {
    namespace fs = std::filesystem;
    const std::string board = sandbox.folder("board");
    fs::copy_file(std::string(SUITE_TEST_FIXTURES) + "/board/starter.sch", board + "/starter.sch");
    sandbox.file("board/notes.xyz", "n\n");
    {
        ui::Application profile(mgr::kRegistryKey, "Workspace Manager\\16.6.0");
        profile.writeProfileString("Settings", "Open Workspace", board);
        profile.writeProfileInt("Options", "Reload Last Wks", 1);
    }
    const std::string errors = sandbox / "foliant-errors.txt";
    startRegistered(errors);
    if (HasFatalFailure()) return;
    int granted = 0;
    DWORD holder = 0;
    bridgeClaimFile((board + "/starter.sch").c_str(), 3, &granted, &holder);
    ASSERT_EQ(granted, 1);
    const testsupport::ScreenOf manager(first_.pid());
    const std::string title = "^Kelbor Workspace Manager - +" + board + "$";
    ASSERT_TRUE(manager.waitForWindow(title)) << testsupport::readFile(errors);
    ASSERT_TRUE(manager.keys(title, {"alt+o", "d"}));
    ASSERT_TRUE(manager.waitForWindow("^Delete Workspace$")) << testsupport::readFile(errors);
    ASSERT_TRUE(manager.keys("^Delete Workspace$", {"Return"}));
    const bool told = waitUntil([&] { return !manager.windows("^Delete Files$").empty(); }, 30000);
    const std::string kept = std::string(SUITE_TESTS_DIR) + "/../screen-tests";
    fs::create_directories(kept);
    run({std::string(SUITE_TESTS_DIR) + "/manager/foliant_screenshot", kept + "/foliant-delete-held.png"});
    EXPECT_TRUE(told) << "nothing was said";
    EXPECT_TRUE(fs::exists(board + "/starter.sch"));
    EXPECT_TRUE(fs::exists(board + "/notes.xyz"));
    if (told) EXPECT_TRUE(manager.keys("^Delete Files$", {"Return"}));
    bridgeReleaseFile((board + "/starter.sch").c_str(), 3);
}
