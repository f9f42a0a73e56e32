// The symbol wizard walked on a real screen (the test script runs this under Xvfb): the show
// program opens it as the symbol editor's command does, photographs the method, name and closing
// pages, goes on with Next and ends with Finish; every page shows its texts whole, and the walked
// symbol is read back from the library Finish saved. Skipped without a display.
#include "platform/base/process.h"
#include "platform/wx/tests/screenlock.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class SymbolWizardOnScreen : public testsupport::SandboxTest {};

TEST_F(SymbolWizardOnScreen, WalksEveryPageToFinish) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
    screentest::ScreenLock lock;
    const std::string folder = sandbox.path() + "/walk";
    std::filesystem::create_directories(folder);
    plat::Process p;
    plat::StartOptions o;
    o.arguments = {std::string(SUITE_TESTS_DIR) + "/wizards/editor_symbols_wizards_show", folder, "screen"};
    o.environment = {"KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1"};
    ASSERT_EQ(0, p.start(o));
    int code = -1;
    ASSERT_TRUE(p.waitForExit(60000, &code));
    const std::string text = testsupport::readFile(folder + "/walk-screen.txt");
    EXPECT_EQ(0, code) << text;
    for (const char* page : {"DLGWIZ_PARTWIZ", "DLGWIZNEWSYM", "DLGWIZFINISHED"}) {
        const std::string png = folder + "/" + page + "-screen.png";
        EXPECT_NE(std::string::npos, text.find(std::string("shown ") + page + " ")) << text;
        EXPECT_NE(std::string::npos, text.find("fits=1 png=" + png)) << text;
        std::ifstream picture(png, std::ios::binary);
        char magic[8] = {};
        picture.read(magic, sizeof magic);
        EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), std::string(magic, sizeof magic)) << png;
        // Kept beside the other screen tests' pictures.
        const std::string kept = std::string(SUITE_TESTS_DIR) + "/../screen-tests/wizards";
        std::filesystem::create_directories(kept);
        std::filesystem::copy_file(png, kept + "/" + page + ".png", std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_NE(std::string::npos, text.find("wizard 13 saved=1")) << text;
}

TEST_F(SymbolWizardOnScreen, ChangePinsShowsWhole) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
    screentest::ScreenLock lock;
    const std::string folder = sandbox.path() + "/pins";
    std::filesystem::create_directories(folder);
    plat::Process p;
    plat::StartOptions o;
    o.arguments = {std::string(SUITE_TESTS_DIR) + "/wizards/editor_symbols_wizards_show", folder, "screen", "change-pins"};
    o.environment = {"KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1"};
    ASSERT_EQ(0, p.start(o));
    int code = -1;
    ASSERT_TRUE(p.waitForExit(60000, &code));
    const std::string text = testsupport::readFile(folder + "/walk-screen.txt");
    EXPECT_EQ(0, code) << text;
    const std::string png = folder + "/DLGWIZCHGPINS-screen.png";
    EXPECT_NE(std::string::npos, text.find("shown DLGWIZCHGPINS ")) << text;
    EXPECT_NE(std::string::npos, text.find("fits=1 png=" + png)) << text;
    const std::string kept = std::string(SUITE_TESTS_DIR) + "/../screen-tests/wizards";
    std::filesystem::create_directories(kept);
    std::filesystem::copy_file(png, kept + "/DLGWIZCHGPINS.png", std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
