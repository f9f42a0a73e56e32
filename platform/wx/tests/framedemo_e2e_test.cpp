// The frame demonstration on a real X server (the test script runs the tests under Xvfb): xdotool
// opens a menu and chooses an item, presses accelerators, clicks a toolbar button and switches MDI
// children; the program's log tells what the ui layer saw, another X client (xclip) reads the text
// the program copied, a screenshot shows the frame, and the program's standard error must stay
// empty (a toolkit warning fails the test). Skipped without a display, xdotool or xclip.
#include "platform/wx/tests/pngcheck.h"
#include "platform/wx/tests/screenlock.h"
#include "platform/wx/tests/screentest.h"

#include "platform/base/process.h"
#include "testsupport/sandbox.h"
#include "testsupport/screen.h"
#include "testsupport/tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using testsupport::onPath;

using screentest::Place;
using screentest::readLines;

class FrameDemoOnScreen : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
        if (!onPath("xdotool") || !onPath("xclip"))
            GTEST_SKIP() << "xdotool or xclip is not installed (scripts/deps.sh installs them)";
        screenLock = std::make_unique<screentest::ScreenLock>();
        logPath = sandbox / "log.txt";
        shotPath = sandbox / "screen.png";
        errPath = sandbox / "errors.txt";
    }

    void TearDown() override {
        if (program.pid() > 0 && !program.ended()) {
            ::kill(program.pid(), SIGKILL);
            program.waitForExit(5000);
        }
    }

    bool waitFor(const std::string& line, int ms = 20000) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            for (const std::string& l : readLines(logPath)) {
                if (l == line) return true;
            }
            if (program.ended()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        for (const std::string& l : readLines(logPath)) {
            if (l == line) return true;
        }
        return false;
    }

    // How often the log has the line: an action logged before as well is waited for as one more.
    std::size_t times(const std::string& line) {
        const std::vector<std::string> lines = readLines(logPath);
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }

    std::map<std::string, Place> places() { return screentest::placesIn(logPath); }

    std::string run(std::vector<std::string> args) {
        const std::string out = sandbox / "out.txt";
        std::vector<std::string> shell = {"/bin/sh", "-c", "exec \"$0\" \"$@\" > '" + out + "'"};
        shell.insert(shell.end(), args.begin(), args.end());
        plat::Process p;
        plat::StartOptions o;
        o.arguments = shell;
        EXPECT_EQ(p.start(o), 0);
        int code = -1;
        if (!p.waitForExit(15000, &code)) {
            ::kill(p.pid(), SIGKILL);
            p.waitForExit(2000);
            ADD_FAILURE() << args[0] << " did not finish";
        }
        EXPECT_EQ(code, 0) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        std::ifstream in(out);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    void click(int x, int y) {
        EXPECT_TRUE(testsupport::movePointer(x, y));
        run({"xdotool", "click", "1"});
    }

    std::string logPath, shotPath, errPath;
    std::unique_ptr<screentest::ScreenLock> screenLock;
    plat::Process program;
};

TEST_F(FrameDemoOnScreen, MenusAcceleratorsToolbarChildrenAndClipboard) {
    const std::string sch = sandbox / "amp.sch";
    const std::string sym = sandbox / "parts.sym";
    std::ofstream(sch) << "amplifier";
    std::ofstream(sym) << "resistor";
    plat::StartOptions o;
    o.arguments = {std::string(SUITE_BIN_DIR) + "/wxframedemo",
                   "--log",
                   logPath,
                   "--screenshot",
                   shotPath,
                   "--errors",
                   errPath,
                   sch,
                   sym};
    o.environment = {"KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1"};
    ASSERT_EQ(program.start(o), 0);
    ASSERT_TRUE(waitFor("ready")) << "the frame never showed";
    auto at = places();
    for (const char* part : {"frame", "tool-32801", "child-1", "child-2"})
        ASSERT_TRUE(at.count(part)) << "no place for " << part;
    EXPECT_TRUE(waitFor("activate parts.sym"));

    // File > New from the menu bar (just above the client area), chosen with the keyboard.
    click(at["frame"].x + 30, at["frame"].y - 12);
    run({"xdotool", "key", "Down", "Return"});
    EXPECT_TRUE(waitFor("new Schematic1"));
    // An accelerator.
    // As with the copy below: pressed again only while the new child has not come (the menu just
    // closed can still be giving the keyboard back when the chord arrives).
    bool made = false;
    for (int attempt = 0; attempt < 3 && !made; ++attempt) {
        run({"xdotool", "key", "ctrl+n"});
        made = waitFor("new Schematic2", 10000);
    }
    EXPECT_TRUE(made) << "log:\n" << testsupport::readFile(logPath);
    // Another child comes to the front when its caption is clicked (it was the active one once
    // before, at the start).
    const std::size_t activated = times("activate amp.sch");
    click(at["child-1"].x + 20, at["child-1"].y + 5);
    EXPECT_TRUE(testsupport::waitUntil([&] { return times("activate amp.sch") > activated; }, 30000))
        << "the click on its caption did not activate amp.sch";
    // A toolbar button.
    const Place grid = at["tool-32801"];
    // Clicked again only when the first click reached no button (neither state logged): on a busy
    // display the button can still be taking the pointer's arrival when the press comes.
    EXPECT_TRUE(testsupport::waitForSteadyScreen(grid.x, grid.y, grid.w, grid.h));
    bool toggled = false;
    for (int attempt = 0; attempt < 3 && !toggled; ++attempt) {
        click(grid.x + grid.w / 2, grid.y + grid.h / 2);
        toggled = testsupport::waitUntil([&] { return times("grid on") + times("grid off") > 0; }, 10000);
    }
    EXPECT_TRUE(waitFor("grid on"));
    // Copy, and another program reads the text from the desktop's clipboard.
    // On a busy server the chord can come apart (the letter typed without its Control); the copy
    // is asked for again while it has not come, which copying twice does not change.
    bool copied = false;
    for (int attempt = 0; attempt < 3 && !copied; ++attempt) {
        run({"xdotool", "key", "ctrl+c"});
        copied = waitFor("copy amp.sch", 10000);
    }
    ASSERT_TRUE(copied) << "log:\n" << testsupport::readFile(logPath);
    EXPECT_EQ(run({"xclip", "-o", "-selection", "clipboard"}), "amplifier");
    run({"xdotool", "key", "ctrl+v"});
    std::string paste;
    testsupport::waitUntil(
        [&] {
            for (const std::string& l : readLines(logPath)) {
                if (l.rfind("paste", 0) == 0) paste = l;
            }
            return !paste.empty();
        },
        30000);
    EXPECT_NE(paste.find("private=items of amp.sch"), std::string::npos) << paste;
    EXPECT_NE(paste.find("text=amplifier"), std::string::npos) << paste;
    run({"xdotool", "key", "ctrl+p"});
    EXPECT_TRUE(waitFor("screenshot written"));

    const pngcheck::Picture shot = pngcheck::inspect(shotPath);
    ASSERT_TRUE(shot.ok) << shot.error;
    EXPECT_GE(shot.distinctColours, 8u) << "the screenshot is blank";

    ::kill(program.pid(), SIGTERM);
    program.waitForExit(10000);
    std::ifstream err(errPath);
    std::ostringstream s;
    s << err.rdbuf();
    EXPECT_EQ(s.str(), "") << "the toolkit complained";
}

// Ctrl held, and the letter of a chord and Ctrl's release typed while the program is at work (as
// after a command on a large page): the program takes them together once it is free, and the
// letter still comes with its Control. Ctrl+F7 (Help > Busy) holds the program until the test lets
// it go, after xdotool has typed N and let Ctrl go.
TEST_F(FrameDemoOnScreen, AChordFinishedWhileTheProgramIsBusyKeepsItsControl) {
    const std::string sch = sandbox / "amp.sch";
    const std::string free = sandbox / "free";
    std::ofstream(sch) << "amplifier";
    plat::StartOptions o;
    o.arguments = {
        std::string(SUITE_BIN_DIR) + "/wxframedemo", "--log", logPath, "--errors", errPath, "--busy-until", free, sch};
    o.environment = {"KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1"};
    ASSERT_EQ(program.start(o), 0);
    ASSERT_TRUE(waitFor("ready")) << "the frame never showed";
    ASSERT_TRUE(waitFor("activate amp.sch"));
    auto at = places();
    // The keyboard to the frame: a click on the child's caption, which is active already.
    click(at["child-1"].x + 20, at["child-1"].y + 5);
    run({"xdotool", "keydown", "ctrl", "key", "F7"});
    ASSERT_TRUE(waitFor("busy")) << "Ctrl+F7 did not reach Help > Busy; log:\n" << testsupport::readFile(logPath);
    run({"xdotool", "key", "n", "keyup", "ctrl"});
    std::ofstream(free) << "";
    ASSERT_TRUE(waitFor("free"));
    EXPECT_TRUE(waitFor("new Schematic1")) << "Ctrl+N came as N; log:\n" << testsupport::readFile(logPath);
    EXPECT_EQ(times("char n"), 0u) << testsupport::readFile(logPath);

    ::kill(program.pid(), SIGTERM);
    program.waitForExit(10000);
}

}  // namespace
