// The program on the test's display (the test script runs it under Xvfb): the About box is reached
// as a user reaches it, from the entry the dialog adds to its system menu (shown by the desktop as
// a menu named after the dialog), shows the program's icon, and its picture is kept in
// <build>/screen-tests/glyphkeep.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/base/process.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gdi.h"
#include "testsupport/sandbox.h"
#include "testsupport/screen.h"

namespace {

class GlyphkeepOnScreen : public testsupport::SandboxTest {};

TEST_F(GlyphkeepOnScreen, TheAboutBoxFromTheSystemMenu) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
    const std::string pictures = std::string(SUITE_BIN_DIR) + "/../screen-tests/glyphkeep";
    std::filesystem::create_directories(pictures);
    plat::Process program;
    plat::StartOptions o;
    o.arguments = {std::string(SUITE_BIN_DIR) + "/glyphkeep"};
    o.folder = sandbox.path();
    o.environment = {"KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1"};
    ASSERT_EQ(program.start(o), 0);
    const testsupport::ScreenOf screen(program.pid());
    testsupport::ScreenOf::Box main;
    ASSERT_TRUE(screen.box("^Library Expand/Compress", main));
    ASSERT_TRUE(testsupport::waitForSteadyScreen(main.x, main.y, main.width, main.height));
    // The desktop has no system menu: the entry is in the menu named after the dialog, at the top
    // of its window; a click opens it and a click on the entry chooses it.
    ASSERT_TRUE(testsupport::runTool({"xdotool", "mousemove", "--sync", std::to_string(main.x + 40),
                                      std::to_string(main.y + 12), "click", "1"})
                    .code == 0);
    ASSERT_TRUE(testsupport::waitForSteadyScreen(main.x, main.y, 200, 60));
    ASSERT_TRUE(testsupport::runTool({"xdotool", "mousemove", "--sync", std::to_string(main.x + 80),
                                      std::to_string(main.y + 38), "click", "1"})
                    .code == 0);
    ASSERT_TRUE(screen.waitForWindow("^About glyphkeep$"));
    testsupport::ScreenOf::Box about;
    ASSERT_TRUE(screen.box("^About glyphkeep$", about));
    ASSERT_TRUE(testsupport::waitForSteadyScreen(about.x, about.y, about.width, about.height));
    // The picture of the screen with the About box, kept for people to look at.
    const testsupport::ScreenPicture picture = testsupport::grabScreen();
    ASSERT_TRUE(picture.ok()) << picture.error;
    plat::gfx::ScreenBuffer image(picture.width, picture.height);
    HDC dc = image.getDC();
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.at(x, y);
            SetPixel(dc, x, y, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
        }
    DeleteDC(dc);
    EXPECT_TRUE(image.writePng(pictures + "/about.png"));
    // The program's icon at the box's top left, left of its text: more than the face's colour.
    std::set<std::uint32_t> colours;
    for (int y = about.y; y < about.y + 45 && y < picture.height; ++y)
        for (int x = about.x; x < about.x + 50 && x < picture.width; ++x) colours.insert(picture.at(x, y));
    EXPECT_GE(colours.size(), 4u) << "no icon in the About box";
    ASSERT_TRUE(screen.keys("^About glyphkeep$", {"Return"}));
    ASSERT_TRUE(screen.waitForNoWindow("^About glyphkeep$"));
    ASSERT_TRUE(screen.keys("^Library Expand/Compress", {"Escape"}));
    int code = -1;
    EXPECT_TRUE(program.waitForExit(30000, &code));
    EXPECT_EQ(code, 0);
}

}  // namespace
