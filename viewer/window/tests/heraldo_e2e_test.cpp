// heraldo on a real X server (the test script runs the tests under Xvfb), with the test bridge:
// the viewer connects, this process connects as a client and sends MW_SET_DESIGN and MW_DISPLAY
// packets, the rows show (the on-screen build of the program logs them and writes a screenshot),
// a click on the Message Text heading sorts them, a click on the first row and Ctrl+C put that
// message's text on the desktop's clipboard (read with xclip), MW_EXIT ends the viewer, and its
// settings file changed only in the viewer's own section. Skipped without a display, xdotool or xclip.
#include "platform/base/msgloop.h"
#include "platform/base/namedmutex.h"
#include "platform/base/process.h"
#include "platform/base/profile.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/base/xproc.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gdi.h"
#include "runtime/bridgeclient.h"
#include "runtime/bridgetransport.h"
#include "testsupport/sandbox.h"
#include "testsupport/screen.h"
#include "viewer/message.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');)
        if (!d.empty() && ::access((d + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

// The on-screen tests of the suite take the display one at a time (the same lock file as theirs).
class displayLock {
public:
    displayLock() {
        const char* display = std::getenv("DISPLAY");
        std::string name = "/tmp/kelbor-screen-" + std::to_string(::getuid()) + "-";
        for (const char* p = display ? display : ""; *p; ++p) name += (*p == '/' ? '_' : *p);
        fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~displayLock() {
        if (fd_ >= 0) ::close(fd_);
    }

private:
    int fd_ = -1;
};

LRESULT clientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ipcRecord* record = nullptr;
    WORD code = 0;
    if (bridgeReceive(msg, wParam, lParam, &record, &code)) {
        bridgeReleaseRecord(record);
        return record ? 1 : 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class HeraldoOnScreen : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
        if (!onPath("xdotool") || !onPath("xclip")) GTEST_SKIP() << "xdotool or xclip is not installed";
        lock = std::make_unique<displayLock>();
        plat::resetWindowsForTests();
        bridgeLink() = bridgeLinkState();
        ASSERT_EQ(0, plat::connectProcesses());
    }
    void TearDown() override {
        if (bridgeLink().messageId) bridgeDisconnect();
        // A bridge that the viewer started is not ours to kill: it ends on WM_CLOSE.
        if (startedBridge)
            if (HWND b = FindWindow(bridgeWindowClass, bridgeWindowTitle)) PostMessage(b, WM_CLOSE, 0, 0);
        ipcSlotsClose();
        bridgeLink() = bridgeLinkState();
        for (plat::Process* p : {&viewer, &bridge}) {
            if (p->pid() > 0 && !p->ended()) {
                ::kill(p->pid(), SIGKILL);
                p->waitForExit(5000);
            }
        }
        plat::disconnectProcesses();
        plat::resetWindowsForTests();
    }
    std::vector<std::string> logLines() {
        std::ifstream in(sandbox / "log.txt");
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // The last log line starting with `prefix` once `ok` holds for it.
    std::string waitForLine(const std::string& prefix, const std::function<bool(const std::string&)>& ok,
                            int ms = 20000) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            const auto lines = logLines();
            for (auto it = lines.rbegin(); it != lines.rend(); ++it)
                if (it->rfind(prefix, 0) == 0) {
                    if (ok(*it)) return *it;
                    break;
                }
            if (viewer.ended()) break;
            plat::pumpPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return {};
    }
    std::string run(std::vector<std::string> args) {
        // xdotool as every on-screen test runs it (a move with --sync as testsupport::movePointer).
        if (!args.empty() && args[0] == "xdotool") return testsupport::runTool(args, 30000).out;
        const std::string out = sandbox / "out.txt";
        std::vector<std::string> shell = {"/bin/sh", "-c", "exec \"$0\" \"$@\" > '" + out + "'"};
        shell.insert(shell.end(), args.begin(), args.end());
        plat::Process p;
        plat::StartOptions o;
        o.arguments = shell;
        EXPECT_EQ(p.start(o), 0);
        int code = -1;
        if (!p.waitForExit(120000, &code)) {
            ::kill(p.pid(), SIGKILL);
            p.waitForExit(2000);
        }
        return testsupport::readFile(out);
    }
    void post(DWORD viewerId, const std::string& packet) {
        EXPECT_NE(bridgePostCommand(packet.c_str(), viewerId), 0) << packet;
    }

    // This process as a client of the bridge, through a receiving window of its own.
    DWORD connectClient() {
        WNDCLASS wc;
        wc.lpfnWndProc = clientProc;
        wc.lpszClassName = "HeraldoTestClient";
        RegisterClass(&wc);
        HWND window = CreateWindowEx(0, "HeraldoTestClient", "Tester", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        char name[100] = {};
        unsigned capacity = sizeof name;
        return bridgeConnect("Tester", window, name, &capacity, 0);
    }

    std::unique_ptr<displayLock> lock;
    plat::Process bridge, viewer;
    bool startedBridge = false;
};

TEST_F(HeraldoOnScreen, ConnectsListsSortsCopiesAndKeepsOtherSettings) {
    const std::string tests = SUITE_TESTS_DIR;
    const std::string ini = sandbox.file(
        "fixture.ini",
        "[Kelbor]\nDraftworksCMD=draftwell\n\n[Heraldo]\nleft=20\ntop=20\nwidth=900\nheight=500\n\n[Tail]\nx=1\n");
    const std::string before = testsupport::readFile(ini);
    const std::string design = sandbox.folder("d") + "/amp.sch";

    plat::StartOptions b;
    b.arguments = {tests + "/bridgekit/liaisor"};
    b.readyTimeoutMs = 120000;
    ASSERT_EQ(bridge.start(b), 0);
    ASSERT_EQ(bridge.readyState(), plat::ReadyState::Ready);

    plat::StartOptions v;
    v.arguments = {tests + "/heraldo/heraldo", "-i", ini};
    v.environment = {"HERALDO_TEST_DIR=" + sandbox.path()};
    v.folder = sandbox.path();
    v.readyTimeoutMs = 120000;
    ASSERT_EQ(viewer.start(v), 0);
    ASSERT_EQ(viewer.readyState(), plat::ReadyState::Ready);
    ASSERT_FALSE(waitForLine("connected", [](const std::string&) { return true; }).empty());

    ASSERT_NE(connectClient(), 0u);
    const DWORD viewerId = bridgeFindApp("Heraldo");
    ASSERT_NE(viewerId, 0u);

    const std::string head = "APP~=draftwell;1\nDES~=" + design + "\nHLP~=dw.hlp\n";
    post(viewerId, "CMD~=MW_SET_DESIGN\n" + head + "TXT~=\nAR~=FALSE\n");
    for (const char* text : {"charlie is third", "alpha comes first", "bravo is second"})
        post(viewerId, "CMD~=MW_DISPLAY\n" + head + "SEV~=WARNING\nHID~=0\nTXT~=" + text +
                           "\nEXT~=\"more\"CMD~=~SELECT~OBJ~=" + design + "\nTGT~=Draftworks\nFLG~=2");
    const std::string listLine =
        waitForLine("list", [](const std::string& l) { return l.size() > 2 && l.substr(l.size() - 2) == " 3"; });
    ASSERT_FALSE(listLine.empty()) << "the three rows were not listed";
    int x = 0, y = 0, rows = 0;
    std::istringstream(listLine.substr(5)) >> x >> y >> rows;

    // A screenshot with the rows.
    testsupport::writeFile(sandbox / "shot.request", "");
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (::access((sandbox / "shot.done").c_str(), F_OK) != 0 && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(sandbox.read("shot.done"), "ok\n");
    EXPECT_GT(sandbox.read("shot.png").size(), 1000u);
    // Kept for people to look at, beside the other on-screen tests' screenshots.
    const std::string kept = std::string(SUITE_BIN_DIR) + "/../screen-tests";
    std::filesystem::create_directories(kept);
    testsupport::writeFile(kept + "/heraldo-rows.png", sandbox.read("shot.png"));

    // The Message Text heading sorts; the first row is then "alpha", which Ctrl+C copies. (The
    // display hands the clicks and the keys to the viewer in the order they were made.)
    const testsupport::ScreenOf screen(viewer.pid());
    EXPECT_TRUE(screen.focus("Message Viewer"));
    run({"xdotool", "mousemove", "--sync", std::to_string(x + 100 + 90 + 80 + 40), std::to_string(y + 8)});
    run({"xdotool", "click", "1"});
    run({"xdotool", "mousemove", "--sync", std::to_string(x + 150), std::to_string(y + 34)});
    run({"xdotool", "click", "1"});
    EXPECT_TRUE(testsupport::pressKeys({"ctrl+c"}));
    std::string copied;
    for (int i = 0; i < 40 && copied.find("alpha") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        copied = run({"xclip", "-o", "-selection", "clipboard"});
    }
    EXPECT_EQ(copied.rfind("WARNING  draftwell  ", 0), 0u) << copied;
    EXPECT_NE(copied.find("    alpha comes first\nmore\n"), std::string::npos) << copied;

    // File > Print with no printer set up anywhere: the desktop's print dialog opens, and its
    // "Print to File" (the printer it offers first when the desktop has none) writes a PDF of the
    // list into the user's folder.
    // The dialog's "Print to File" writes into the program's current folder by default.
    const std::string pdf = sandbox / "output.pdf";
    auto pdfWritten = [&] {
        std::error_code e;
        return std::filesystem::exists(pdf, e) && std::filesystem::file_size(pdf, e) > 0;
    };
    // A busy display now and then delivers the chord as its plain key: Ctrl+P again while no print
    // dialog came.
    bool printUp = false;
    for (int tries = 0; tries < 3 && !printUp; ++tries) {
        EXPECT_TRUE(screen.keys("Message Viewer", {"ctrl+p"}));
        printUp = screen.waitForWindow("^Print$", tries < 2 ? 10000 : 30000);
    }
    // The dialog lists the desktop's printers once it has asked for them, a while after it shows:
    // Down chooses "Print to File" (the one printer of a desktop without any) and Enter prints,
    // again while the dialog is still up and nothing was written (Down on the one row stays there).
    ASSERT_TRUE(printUp) << "the print dialog did not open";
    testsupport::waitUntil(
        [&] {
            if (pdfWritten()) return true;
            if (!screen.windows("^Print$").empty()) screen.keys("^Print$", {"Down", "Return"}, 2000);
            return testsupport::waitUntil(pdfWritten, 3000, 100);
        },
        60000, 100);
    ASSERT_TRUE(pdfWritten()) << "the print dialog wrote no file";
    run({"pdftotext", "-layout", pdf, sandbox / "output.txt"});
    const std::string printed = sandbox.read("output.txt");
    EXPECT_NE(printed.find("alpha comes first"), std::string::npos) << printed;
    EXPECT_NE(printed.find("charlie is third"), std::string::npos) << printed;

    // File > Print Preview: the printout's pages in a preview window of their own; Escape closes it.
    EXPECT_TRUE(screen.keys("Message Viewer", {"alt+f", "v"}));
    ASSERT_TRUE(screen.waitForWindow("^Print Preview"));
    testsupport::ScreenOf::Box preview;
    ASSERT_TRUE(screen.box("^Print Preview", preview));
    EXPECT_TRUE(testsupport::waitForSteadyScreen(preview.x, preview.y, preview.width, preview.height));
    std::filesystem::remove(sandbox / "shot.done");
    testsupport::writeFile(sandbox / "shot.request", "");
    EXPECT_TRUE(testsupport::waitUntil([&] { return ::access((sandbox / "shot.done").c_str(), F_OK) == 0; }, 10000));
    EXPECT_EQ(sandbox.read("shot.done"), "ok\n");
    testsupport::writeFile(kept + "/heraldo-preview.png", sandbox.read("shot.png"));
    EXPECT_TRUE(screen.keys("^Print Preview", {"Escape"}));
    EXPECT_TRUE(screen.waitForNoWindow("^Print Preview"));

    // MW_EXIT from the last sender: the list is saved and the viewer quits.
    post(viewerId, "CMD~=MW_EXIT\n" + head);
    int code = -1;
    ASSERT_TRUE(viewer.waitForExit(120000, &code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(sandbox.read("d/amp.MVL").empty());
    const std::string after = testsupport::readFile(ini);
    auto outside = [](const std::string& s) {
        const std::size_t a = s.find("[Heraldo]");
        const std::size_t b = s.find("[Tail]");
        return s.substr(0, a) + s.substr(b);
    };
    EXPECT_EQ(outside(after), outside(before));
    EXPECT_EQ(plat::profileGet(ini, "Heraldo", "autoclose", ""), "1");
}

// The menu bar answers the keyboard as the desktop's menus do: Alt with a menu's letter, or F10,
// opens it, and the item's letter or the arrows choose in it (here File > Exit, which ends the
// viewer).
TEST_F(HeraldoOnScreen, MenusOpenWithAltLetterAndF10) {
    const std::string tests = SUITE_TESTS_DIR;
    const std::string ini = sandbox.file("keys.ini", "[Heraldo]\nleft=20\ntop=20\nwidth=700\nheight=400\n");
    plat::StartOptions b;
    b.arguments = {tests + "/bridgekit/liaisor"};
    b.readyTimeoutMs = 120000;
    ASSERT_EQ(bridge.start(b), 0);
    struct Way {
        const char* opener;
        std::vector<std::string> choose;  // keys that choose File > Exit in the open menu
    };
    const Way ways[] = {{"alt+f", {"x"}}, {"F10", {"Up", "Return"}}};
    for (const Way& way : ways) {
        const char* opener = way.opener;
        ::unlink((sandbox / "log.txt").c_str());
        plat::Process program;
        plat::StartOptions v;
        v.arguments = {tests + "/heraldo/heraldo", "-i", ini};
        v.environment = {"HERALDO_TEST_DIR=" + sandbox.path()};
        v.readyTimeoutMs = 120000;
        ASSERT_EQ(program.start(v), 0);
        viewer = std::move(program);
        ASSERT_FALSE(waitForLine("", [](const std::string&) { return true; }).empty()) << "the viewer did not start";
        // The menu is open before the keys that choose in it come: the display hands them to the
        // viewer in the order typed.
        EXPECT_TRUE(testsupport::ScreenOf(viewer.pid()).keys("Message Viewer", {opener}));
        EXPECT_TRUE(testsupport::pressKeys(way.choose));
        int code = -1;
        EXPECT_TRUE(viewer.waitForExit(120000, &code)) << opener << " did not open the File menu";
        EXPECT_EQ(code, 0) << opener;
    }
}

// The installed program with the application bridge of the suite: started without a bridge, the
// viewer starts bin/liaisor itself, a client finds it there, and its messages reach the list file.
TEST_F(HeraldoOnScreen, InstalledProgramStartsTheBridgeAndTakesPackets) {
    // The bridge starts the workspace manager beside it unless one runs; the named object a
    // running manager holds says one does, so this test's bridge starts none (a manager would
    // keep the bridge, and the test's output, open after the test).
    plat::NamedMutex managerRunning;
    ASSERT_EQ(0, managerRunning.open("QuaroKelborDsnMgrFindWnd16.6.0"));
    const std::string ini = sandbox.file("fixture.ini", "[Heraldo]\nwidth=700\n");
    const std::string design = sandbox.folder("d") + "/filter.sch";
    plat::StartOptions v;
    v.arguments = {std::string(SUITE_BIN_DIR) + "/heraldo", "-i", ini};
    v.readyTimeoutMs = 120000;
    ASSERT_EQ(viewer.start(v), 0);
    ASSERT_EQ(viewer.readyState(), plat::ReadyState::Ready);
    startedBridge = true;
    DWORD viewerId = 0;
    const auto end = Clock::now() + std::chrono::seconds(15);
    while (Clock::now() < end) {
        if (FindWindow(bridgeWindowClass, bridgeWindowTitle) && (bridgeLink().messageId || connectClient() != 0) &&
            (viewerId = bridgeFindApp("Heraldo")) != 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_NE(viewerId, 0u) << "the viewer is not known to the bridge";
    const std::string head = "APP~=checker;1\nDES~=" + design + "\nHLP~=\n";
    post(viewerId, "CMD~=MW_DISPLAY\n" + head + "SEV~=FATAL\nHID~=0\nTXT~=Reached through the bridge\nEXT~=\"\"");
    post(viewerId, "CMD~=MW_EXIT\n" + head);
    int code = -1;
    ASSERT_TRUE(viewer.waitForExit(120000, &code));
    EXPECT_EQ(code, 0);
    EXPECT_NE(sandbox.read("d/filter.MVL").find("Reached through the bridge"), std::string::npos);
}

// A box naming a path of 100,000 characters (a list file the viewer is asked to open) stays within
// the screen: its lines are broken and the path shortened in its middle.
TEST_F(HeraldoOnScreen, ABoxNamingAHundredThousandCharacterPathFitsTheScreen) {
    plat::NamedMutex managerRunning;  // the bridge the viewer starts starts no manager
    ASSERT_EQ(0, managerRunning.open("QuaroKelborDsnMgrFindWnd16.6.0"));
    std::string path = sandbox.path();
    while (path.size() < 100000) path += "/a-folder-of-the-design-archive";
    path += "/list.mvl";
    const std::string ini = sandbox.file("fixture.ini", "[Heraldo]\nwidth=700\n");
    plat::StartOptions v;
    v.arguments = {std::string(SUITE_BIN_DIR) + "/heraldo", "-i", ini, path};
    v.environment = {"HERALDO_TEST_DIR=" + sandbox.path()};
    ASSERT_EQ(viewer.start(v), 0);
    startedBridge = true;
    // The box comes while the viewer opens the list, before its loop starts: two windows then.
    const auto end = Clock::now() + std::chrono::seconds(30);
    std::vector<std::string> windows;
    while (Clock::now() < end && windows.size() < 2) {
        windows.clear();
        std::istringstream ids(run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(viewer.pid())}));
        for (std::string id; ids >> id;) windows.push_back(id);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_GE(windows.size(), 2u) << "the box did not show";
    testsupport::waitForSteadyScreen(0, 0, 0, 0, 5000);
    std::istringstream screen(run({"xdotool", "getdisplaygeometry"}));
    int screenWidth = 0, screenHeight = 0;
    screen >> screenWidth >> screenHeight;
    ASSERT_GT(screenWidth, 0);
    for (const std::string& id : windows) {
        const std::string geometry = run({"xdotool", "getwindowgeometry", "--shell", id});
        auto field = [&](const std::string& name) {
            const std::size_t at = geometry.find(name + "=");
            return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + name.size() + 1);
        };
        EXPECT_GT(field("WIDTH"), 0) << geometry;
        EXPECT_LE(field("WIDTH"), screenWidth) << geometry;
        EXPECT_LE(field("HEIGHT"), screenHeight) << geometry;
    }
    // The screen kept in the build's folder of screenshots, to be looked at.
    const testsupport::ScreenPicture shot = testsupport::grabScreen();
    if (shot.ok()) {
        const HDC image = plat::gfx::createMemoryDevice(shot.width, shot.height);
        for (int y = 0; image && y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const std::uint32_t p = shot.at(x, y);
                SetPixelV(image, x, y, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
            }
        const std::string folder = std::string(SUITE_TESTS_DIR) + "/../screen-tests";
        std::filesystem::create_directories(folder);
        if (image) EXPECT_TRUE(plat::gfx::writePng(image, folder + "/heraldo-long-path-box.png"));
        if (image) DeleteDC(image);
    }
}

// Without a display the program says so and ends at once with exit code 1 (it used to go on and
// wait for ever).
TEST(HeraldoStart, WithoutADisplayItSaysSoAndEnds) {
    testsupport::Sandbox sandbox;
    for (const char* display : {"DISPLAY=", "DISPLAY=:987"}) {
        const std::string errors = sandbox.path() + "/errors.txt";
        plat::Process program;
        plat::StartOptions o;
        o.arguments = {"/bin/sh", "-c", "exec \"$0\" 2>'" + errors + "'", std::string(SUITE_BIN_DIR) + "/heraldo"};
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
        EXPECT_NE(testsupport::readFile(errors).find("heraldo: cannot open"), std::string::npos)
            << display << ": " << testsupport::readFile(errors);
    }
}

}  // namespace
