// End to end on a real X server (the test script runs the tests under Xvfb): the showcase program
// shows its dialog and painted window through the wx backend, xdotool clicks and types as a user
// does, and the program's log tells what the ui layer saw. Skipped where there is no display or no
// xdotool. Every wait is bounded, and the program is killed whatever happens.
#include "platform/wx/tests/pngcheck.h"
#include "testsupport/sandbox.h"
#include "testsupport/tools.h"
#include "platform/wx/tests/screenlock.h"
#include "platform/wx/tests/screentest.h"
#include "platform/wx/tests/showcase.h"

#include "platform/base/process.h"

#include <gtest/gtest.h>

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

class ShowcaseOnScreen : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
        if (!onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/deps.sh installs it)";
        screenLock = std::make_unique<screentest::ScreenLock>();
        testsupport::SandboxTest::SetUp();
        dir = sandbox.path();
        logPath = dir + "/log.txt";
        shotPath = dir + "/screen.png";
    }

    void TearDown() override {
        if (program.pid() > 0 && !program.ended()) {
            ::kill(program.pid(), SIGKILL);
            program.waitForExit(5000);
        }
    }

    void startProgram() {
        plat::StartOptions o;
        o.arguments = {std::string(SUITE_BIN_DIR) + "/wxshowcase", "--log", logPath, "--screenshot", shotPath};
        // No accessibility bus: there is none on a virtual screen, and looking for it only delays.
        o.environment = {"KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1"};
        ASSERT_EQ(program.start(o), 0);
    }

    // Waits (bounded) until the log has a line starting with `prefix`; the line, or "" on time-out.
    std::string waitForLine(const std::string& prefix, int ms = 20000) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            for (const std::string& l : readLines(logPath)) {
                if (l.rfind(prefix, 0) == 0) return l;
            }
            if (program.ended()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        for (const std::string& l : readLines(logPath)) {
            if (l.rfind(prefix, 0) == 0) return l;
        }
        return std::string();
    }

    std::map<std::string, Place> places() { return screentest::placesIn(logPath); }

    void xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        EXPECT_EQ(0, screentest::runTool(args)) << "xdotool " << args[1];
    }

    void click(const Place& p) {
        xdotool({"mousemove", "--sync", std::to_string(p.cx()), std::to_string(p.cy())});
        xdotool({"click", "1"});
    }

    std::string dir, logPath, shotPath;
    std::unique_ptr<screentest::ScreenLock> screenLock;
    plat::Process program;
};

TEST_F(ShowcaseOnScreen, DialogAndPaintedWindowTakeClicksAndTyping) {
    startProgram();
    ASSERT_FALSE(waitForLine("dialog ready").empty()) << "the dialog never showed";
    auto at = places();
    for (const char* id : {"301", "101", "501", "1"}) ASSERT_TRUE(at.count(id)) << "no place for control " << id;
    for (const auto& [id, p] : at) EXPECT_GT(p.w * p.h, 0) << id;

    click(at["301"]);
    xdotool({"type", "--delay", "80", "hello"});
    click(at["101"]);
    click(at["501"]);
    ASSERT_FALSE(waitForLine("apply ").empty());
    EXPECT_EQ(waitForLine("screenshot "), "screenshot written");
    click(at["1"]);
    ASSERT_FALSE(waitForLine("canvas ready").empty()) << "the dialog did not end";
    EXPECT_EQ(showcase::dialogEvents(readLines(logPath)), showcase::expectedSession());

    at = places();
    ASSERT_TRUE(at.count("canvas"));
    const Place c = at["canvas"];
    xdotool({"mousemove", "--sync", std::to_string(c.x + 40), std::to_string(c.y + 50)});
    xdotool({"mousedown", "1"});
    xdotool({"mousemove", "--sync", std::to_string(c.x + 160), std::to_string(c.y + 140)});
    xdotool({"mouseup", "1"});
    EXPECT_EQ(waitForLine("canvas down"), "canvas down 40 50");
    EXPECT_EQ(waitForLine("canvas up"), "canvas up 160 140");
    xdotool({"key", "a"});
    EXPECT_EQ(waitForLine("canvas char"), "canvas char a");
    // A native message box over the canvas; Enter takes its default button (Yes).
    xdotool({"key", "m"});
    xdotool({"search", "--sync", "--name", "^Keep drawing$", "windowfocus", "--sync"});
    xdotool({"key", "Return"});
    EXPECT_EQ(waitForLine("box "), "box 6");
    xdotool({"key", "Escape"});
    int code = -1;
    EXPECT_TRUE(program.waitForExit(20000, &code)) << "the program did not end on Escape";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(waitForLine("exit "), "exit 0");

    const pngcheck::Picture shot = pngcheck::inspect(shotPath);
    ASSERT_TRUE(shot.ok) << shot.error;
    EXPECT_GT(shot.width, 400);
    EXPECT_GT(shot.height, 300);
    EXPECT_GE(shot.distinctColours, 16u) << "the screenshot is blank";
}

}  // namespace
