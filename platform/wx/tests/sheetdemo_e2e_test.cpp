// End to end on the test script's Xvfb: a wizard stepped with the mouse and the keyboard, a tree
// with suite icons and an overlay and a check list in a screenshot, and the print preview of two
// pages turned by its button and closed with Escape. Fails on any output of the toolkit to standard
// error. Skipped without a display or xdotool.
#include "platform/base/process.h"
#include "platform/wx/tests/pngcheck.h"
#include "platform/wx/tests/screenlock.h"
#include "platform/wx/tests/screentest.h"
#include "testsupport/sandbox.h"
#include "testsupport/screen.h"
#include "testsupport/tools.h"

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
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class SheetDemoOnScreen : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
        if (!testsupport::onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/deps.sh installs it)";
        screenLock = std::make_unique<screentest::ScreenLock>();
        logPath = sandbox.path() + "/log.txt";
        shotPath = sandbox.path() + "/screen.png";
        errPath = sandbox.path() + "/errors.txt";
    }
    void TearDown() override {
        if (program.pid() > 0 && !program.ended()) {
            ::kill(program.pid(), SIGKILL);
            program.waitForExit(5000);
        }
    }
    std::vector<std::string> lines() { return screentest::readLines(logPath); }
    bool waitFor(const std::string& line, int ms = 20000) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        do {
            for (const std::string& l : lines()) {
                if (l == line) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < end && !program.ended());
        for (const std::string& l : lines()) {
            if (l == line) return true;
        }
        return false;
    }
    std::map<std::string, screentest::Place> places() { return screentest::placesIn(logPath); }
    void xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        EXPECT_EQ(0, screentest::runTool(args)) << "xdotool " << args[1];
    }
    // Without --sync: it waits for the pointer to move, which it does not when it is there already
    // (Finish stands where Next stood). The click follows once the server has the pointer there.
    void click(int x, int y) {
        xdotool({"mousemove", std::to_string(x), std::to_string(y)});
        const std::string there = "x:" + std::to_string(x) + " y:" + std::to_string(y) + " ";
        EXPECT_TRUE(testsupport::waitUntil(
            [&] {
                return testsupport::runTool({"xdotool", "getmouselocation"}).out.rfind(there, 0) == 0;
            },
            10000))
            << "the pointer did not come to " << there;
        xdotool({"click", "1"});
    }

    std::string logPath, shotPath, errPath;
    std::unique_ptr<screentest::ScreenLock> screenLock;
    plat::Process program;
};

TEST_F(SheetDemoOnScreen, WizardViewsAndPrintPreview) {
    plat::StartOptions o;
    o.arguments = {
        std::string(SUITE_BIN_DIR) + "/wxsheetdemo", "--log", logPath, "--screenshot", shotPath, "--errors", errPath};
    // The program ends by itself: the leak checker then runs, and only a real leak may show.
    o.environment = {"KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1", "LSAN_OPTIONS=print_suppressions=0"};
    ASSERT_EQ(program.start(o), 0);

    // The wizard: Next, Next, Back by the mouse; Return presses the focused button (Back again);
    // Next, Next, and Finish in Next's place.
    ASSERT_TRUE(waitFor("wizard page 1")) << "the wizard never showed";
    auto step = [&](const char* button, const std::string& then) {
        const auto at = places();
        ASSERT_TRUE(at.count(button)) << button;
        click(at.at(button).cx(), at.at(button).cy());
        if (!then.empty()) ASSERT_TRUE(waitFor(then)) << then;
    };
    auto pagesSeen = [&] {
        std::vector<std::string> pages;
        for (const std::string& l : lines()) {
            if (l.rfind("wizard page", 0) == 0) pages.push_back(l.substr(12));
        }
        return pages;
    };
    // Each page turned is logged: the next step waits for it.
    auto pagesCome = [&](std::size_t count) {
        EXPECT_TRUE(testsupport::waitUntil([&] { return pagesSeen().size() >= count; }, 30000))
            << "page " << count << " never came";
    };
    step("next", "wizard page 2");
    step("next", "wizard page 3");
    step("back", "");
    pagesCome(4);
    xdotool({"key", "Return"});
    pagesCome(5);
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "2", "1"}), pagesSeen());
    step("next", "");
    pagesCome(6);
    step("next", "");
    pagesCome(7);
    step("finish", "wizard ended 1");
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "2", "1", "2", "3"}), pagesSeen());
    auto at = places();

    // The views: a click on the first row's check box; the program then writes a screenshot.
    ASSERT_TRUE(waitFor("views ready"));
    at = places();
    ASSERT_TRUE(at.count("checks") && at.count("tree"));
    EXPECT_TRUE(testsupport::waitForSteadyScreen(at["checks"].x, at["checks"].y, at["checks"].w, at["checks"].h));
    int rowTop = 0, rowBottom = 0;
    for (const std::string& l : lines()) {
        if (l.rfind("row ", 0) == 0) std::istringstream(l.substr(4)) >> rowTop >> rowBottom;
    }
    click(at["checks"].x + 8, at["checks"].y + (rowTop + rowBottom) / 2);
    EXPECT_TRUE(waitFor("check 0 1"));
    ASSERT_TRUE(waitFor("screenshot written"));
    const pngcheck::Picture shot = pngcheck::inspect(shotPath);
    ASSERT_TRUE(shot.ok) << shot.error;
    EXPECT_GE(shot.distinctColours, 12u) << "the screenshot shows no icons";

    // The print preview of two pages: Next Page, then Escape.
    ASSERT_TRUE(waitFor("preview ready"));
    EXPECT_TRUE(waitFor("preview page 1 of 2"));
    at = places();
    ASSERT_TRUE(at.count("preview-next"));
    {
        const screentest::Place next = at["preview-next"];
        EXPECT_TRUE(testsupport::waitForSteadyScreen(next.x, next.y, next.w, next.h));
    }
    click(at["preview-next"].cx(), at["preview-next"].cy());
    EXPECT_TRUE(waitFor("preview page 2 of 2"));
    xdotool({"key", "Escape"});
    EXPECT_TRUE(waitFor("preview closed"));
    EXPECT_TRUE(waitFor("exit 0"));
    program.waitForExit(10000);
    std::ifstream err(errPath);
    std::ostringstream s;
    s << err.rdbuf();
    EXPECT_EQ(s.str(), "") << "the toolkit complained";
}

}  // namespace
