// The editing window on a real screen (the test script runs this under Xvfb): the fixture design's
// page shows, two wheel notches with Ctrl scroll it down, a notch with Shift sideways, two plain ones zoom in
// about the pointer, the zoom-out key zooms out and Backspace goes back to the view before it.
// Pictures are kept in <build>/screen-tests/window. A real double click (xdotool) gives the
// events 0 then 3 through the toolkit. A dragged part's wires turn into Z wires and the rubber
// band, drawn twice, leaves the picture as it was. Skipped without a display (or xdotool).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/base/process.h"
#include "platform/wx/tests/screenlock.h"
#include "testsupport/sandbox.h"
#include "testsupport/screen.h"

namespace {

struct shownView {
    int x = 0, y = 0, zoom = 0, paints = 0;
};

std::map<std::string, shownView> stepsOf(const std::string& text) {
    std::map<std::string, shownView> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        char name[64] = {};
        shownView v;
        int hx = 0, vy = 0;
        if (std::sscanf(line.c_str(), "step %63s origin=%d,%d zoom=%d thumbs=%d,%d paints=%d", name, &v.x, &v.y,
                        &v.zoom, &hx, &vy, &v.paints) == 7)
            out[name] = v;
    }
    return out;
}

class WindowOnScreen : public testsupport::SandboxTest {
protected:
    // Runs the show program on a fixture design with its pictures going to `pictures` under the
    // prefix "editing-window" (and a mode word when given); what it printed, and its exit code.
    std::string runShow(const char* design, const std::string& pictures, const char* mode, int* code) {
        for (const char* name : {design, "parts.slb"})
            std::filesystem::copy_file(std::string(SUITE_TEST_FIXTURES) + "/" + name, sandbox / name);
        const std::string out = sandbox / "shown.txt";
        plat::Process p;
        plat::StartOptions o;
        o.arguments = {"/bin/sh",
                       "-c",
                       std::string("exec \"$0\" \"$1\" \"$2\" \"$3\" ") + (mode ? mode : "") + " > '" + out + "' 2>&1",
                       std::string(SUITE_TESTS_DIR) + "/window/editor_window_show",
                       sandbox / design,
                       pictures,
                       "editing-window"};
        o.folder = sandbox.path();
        o.environment = {"KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1", "LSAN_OPTIONS=print_suppressions=0"};
        *code = -1;
        if (p.start(o) != 0 || !p.waitForExit(60000, code)) ADD_FAILURE() << "the show program did not run";
        return testsupport::readFile(out);
    }
};

TEST_F(WindowOnScreen, ShowsThePageAndFollowsWheelAndKeys) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
    screentest::ScreenLock lock;
    const std::string pictures = std::string(SUITE_TESTS_DIR) + "/../screen-tests/window";
    std::filesystem::create_directories(pictures);
    int code = -1;
    const std::string text = runShow("ladder.sch", pictures, nullptr, &code);
    ASSERT_EQ(code, 0) << text;
    std::map<std::string, shownView> s = stepsOf(text);
    ASSERT_EQ(6u, s.size()) << text;
    EXPECT_GT(s["shown"].paints, 0) << text;
    EXPECT_GT(s["ctrl-wheel-down"].y, s["shown"].y) << text;
    EXPECT_EQ(s["ctrl-wheel-down"].x, s["shown"].x) << text;
    EXPECT_GT(s["shift-wheel"].x, s["ctrl-wheel-down"].x) << text;
    EXPECT_EQ(s["shown"].zoom * 144 / 100, s["wheel-zoom"].zoom) << text;
    EXPECT_EQ(s["wheel-zoom"].zoom * 100 / 120, s["key-zoom-out"].zoom) << text;
    EXPECT_EQ(s["wheel-zoom"].zoom, s["key-previous"].zoom) << text;
    EXPECT_EQ(s["wheel-zoom"].x, s["key-previous"].x) << text;
    EXPECT_GT(s["key-previous"].paints, s["shown"].paints) << text;
    for (const char* picture : {"page", "zoomed"}) {
        const std::string png = pictures + "/editing-window-" + picture + ".png";
        EXPECT_NE(text.find("picture " + std::string(picture) + " " + png), std::string::npos) << text;
        std::ifstream in(png, std::ios::binary);
        char magic[8] = {};
        in.read(magic, sizeof magic);
        EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), std::string(magic, sizeof magic)) << png;
    }
}

bool onPath(const char* program) {
    return std::system((std::string("command -v ") + program + " > /dev/null 2>&1").c_str()) == 0;
}

TEST_F(WindowOnScreen, ARealDoubleClickGivesAClickThenADoubleClick) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
    if (!onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed (scripts/deps.sh installs it)";
    screentest::ScreenLock lock;
    for (const char* name : {"ladder.sch", "parts.slb"})
        std::filesystem::copy_file(std::string(SUITE_TEST_FIXTURES) + "/" + name, sandbox / name);
    const std::string out = sandbox / "clicks.txt";
    plat::Process p;
    plat::StartOptions o;
    o.arguments = {"/bin/sh",
                   "-c",
                   "exec \"$0\" \"$1\" \"$2\" \"$3\" \"$4\" > '" + out + "' 2>&1",
                   std::string(SUITE_TESTS_DIR) + "/window/editor_window_show",
                   sandbox / "ladder.sch",
                   sandbox.path(),
                   "clicks",
                   "clicks"};
    o.folder = sandbox.path();
    o.environment = {"KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1", "LSAN_OPTIONS=print_suppressions=0"};
    ASSERT_EQ(p.start(o), 0);
    int x = -1, y = -1;
    for (int i = 0; i < 300 && x < 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::sscanf(testsupport::readFile(out).c_str(), "ready %d %d", &x, &y);
    }
    ASSERT_GE(x, 0) << testsupport::readFile(out);
    // The window on the screen (mapped), so that the clicks reach it.
    ASSERT_TRUE(testsupport::ScreenOf(p.pid()).waitForWindow("^Editing window$")) << testsupport::readFile(out);
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    EXPECT_EQ(0, std::system(("xdotool mousemove --sync " + at + " click --repeat 2 --delay 80 1").c_str()));
    int code = -1;
    ASSERT_TRUE(p.waitForExit(60000, &code));
    const std::string text = testsupport::readFile(out);
    EXPECT_EQ(code, 0) << text;
    EXPECT_NE(text.find("events 0 3\n"), std::string::npos) << text;
}

// A part dragged on the screen: its two wires, each straight between two parts' pins, become Z
// wires whose middles sit on the grid line at or towards zero from the old midpoints; the
// feedback is pictured (<build>/screen-tests/window/editing-window-drag.png).
TEST_F(WindowOnScreen, DraggedPartsWiresTurnIntoZWires) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
    screentest::ScreenLock lock;
    const std::string pictures = std::string(SUITE_TESTS_DIR) + "/../screen-tests/window";
    std::filesystem::create_directories(pictures);
    int code = -1;
    const std::string text = runShow("drag.sch", pictures, "drag", &code);
    ASSERT_EQ(code, 0) << text;
    EXPECT_NE(text.find("drag conflicts=0 changed=6"), std::string::npos) << text;
    for (const char* leg : {"segment 390,240 300,240", "segment 300,240 300,200", "segment 300,200 240,200",
                            "segment 430,240 460,240", "segment 460,240 460,200", "segment 460,200 520,200"})
        EXPECT_NE(text.find(leg), std::string::npos) << leg << "\n" << text;
    const std::string png = pictures + "/editing-window-drag.png";
    EXPECT_NE(text.find("picture drag " + png), std::string::npos) << text;
    EXPECT_NE(text.find("restored yes"), std::string::npos) << text;
}

}  // namespace
