// The symbol wizard walked on a real screen (the test script runs this under Xvfb): the show
// program opens it as the symbol editor's command does, photographs each page (method, name, shape,
// the pin pages, the package pages run inside it and the closing page), goes on with Next and ends
// with Finish; at text scales 1 and
// 1.5 every page shows its texts whole with its controls clear of each other and inside the page,
// and the walked symbol is read back from the library Finish saved. Skipped without a display.
#include "platform/base/process.h"
#include "platform/wx/tests/screenlock.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class SymbolWizardOnScreen : public testsupport::SandboxTest {};

// The walk at a text scale: every page whole and clear, photographed, and the symbol saved.
class SymbolWizardWalkOnScreen : public testsupport::SandboxTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SymbolWizardWalkOnScreen, WalksEveryPageToFinish) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
    screentest::ScreenLock lock;
    const std::string scale = GetParam();
    const std::string folder = sandbox.path() + "/walk";
    const std::string suffix = "scale" + scale;
    std::filesystem::create_directories(folder);
    plat::Process p;
    plat::StartOptions o;
    o.arguments = {std::string(SUITE_TESTS_DIR) + "/wizards/editor_symbols_wizards_show", folder, suffix};
    o.environment = {"KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1", "GDK_DPI_SCALE=" + scale};
    ASSERT_EQ(0, p.start(o));
    int code = -1;
    ASSERT_TRUE(p.waitForExit(60000, &code));
    const std::string text = testsupport::readFile(folder + "/walk-" + suffix + ".txt");
    EXPECT_EQ(0, code) << text;
    for (const char* page : {"DLGWIZ_PARTWIZ", "DLGWIZNEWSYM", "DLGWIZSELSHAPE", "DLGWIZBASADDPINS", "DLGWIZREVPINS",
                             "DLGWIZPACKSETUP", "DLGWIZPACKSELFOOT", "DLGWIZPACKASSIGNPINS", "DLGWIZLIBRARY", "DLGWIZFINISHED"}) {
        const std::string png = folder + "/" + page + "-" + suffix + ".png";
        EXPECT_NE(std::string::npos, text.find(std::string("shown ") + page + " whole=1 png=" + png)) << text;
        std::ifstream picture(png, std::ios::binary);
        char magic[8] = {};
        picture.read(magic, sizeof magic);
        EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), std::string(magic, sizeof magic)) << png;
        // Kept beside the other screen tests' pictures.
        const std::string kept = std::string(SUITE_TESTS_DIR) + "/../screen-tests/wizards";
        std::filesystem::create_directories(kept);
        std::filesystem::copy_file(png, kept + "/" + page + "-" + suffix + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_NE(std::string::npos, text.find("wizard 13 saved=1")) << text;
    EXPECT_NE(std::string::npos, text.find("package IN=1")) << text;  // the package saved beside it
}

// The model-library branch to a saved library: every page whole at both scales.
TEST_P(SymbolWizardWalkOnScreen, WalksTheModelLibraryPages) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
    screentest::ScreenLock lock;
    const std::string scale = GetParam();
    const std::string folder = sandbox.path() + "/models";
    const std::string suffix = "scale" + scale;
    std::filesystem::create_directories(folder);
    plat::Process p;
    plat::StartOptions o;
    o.arguments = {std::string(SUITE_TESTS_DIR) + "/wizards/editor_symbols_wizards_show", folder, suffix,
                   "model-library"};
    o.environment = {"KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1", "GDK_DPI_SCALE=" + scale};
    ASSERT_EQ(0, p.start(o));
    int code = -1;
    ASSERT_TRUE(p.waitForExit(60000, &code));
    const std::string text = testsupport::readFile(folder + "/walk-" + suffix + ".txt");
    EXPECT_EQ(0, code) << text;
    EXPECT_EQ(std::string::npos, text.find("whole=0")) << text;
    EXPECT_NE(std::string::npos, text.find("wizard 13 saved=1")) << text;
    for (const char* page : {"DLGWIZ_CHOOSE_MOD_LIB", "DLGWIZ_CHOOSE_SYM_LIB", "DLGWIZ_CRNEWLIB", "DLGWIZ_CRSUBCKTSYM",
                             "DLGWIZ_SYM_DESC", "DLGWIZ_SYMBOL_BROWSER", "DLGWIZ_TEMPLATE_GEN", "DLGWIZ_SAVESYMLIB"}) {
        const std::string png = folder + "/" + page + "-" + suffix + ".png";
        EXPECT_NE(std::string::npos, text.find(std::string("shown ") + page + " whole=1 png=" + png)) << text;
        const std::string kept = std::string(SUITE_TESTS_DIR) + "/../screen-tests/wizards";
        std::filesystem::create_directories(kept);
        std::filesystem::copy_file(png, kept + "/" + page + "-" + suffix + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// The package wizard's pages the walk does not reach, shown on a two-gate package with shared pins
// and swaps: whole at both scales.
TEST_P(SymbolWizardWalkOnScreen, ShowsThePackagePagesWhole) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
    screentest::ScreenLock lock;
    const std::string scale = GetParam();
    const std::string folder = sandbox.path() + "/package";
    const std::string suffix = "scale" + scale;
    std::filesystem::create_directories(folder);
    plat::Process p;
    plat::StartOptions o;
    o.arguments = {std::string(SUITE_TESTS_DIR) + "/wizards/editor_symbols_wizards_show", folder, suffix,
                   "package-pages"};
    o.environment = {"KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1", "GDK_DPI_SCALE=" + scale};
    ASSERT_EQ(0, p.start(o));
    int code = -1;
    ASSERT_TRUE(p.waitForExit(60000, &code));
    const std::string text = testsupport::readFile(folder + "/walk-" + suffix + ".txt");
    EXPECT_EQ(0, code) << text;
    for (const char* page : {"DLGWIZPACKSETUPFULL", "DLGWIZPACKMULTIGATE", "DLGWIZPACKASSIGNSHARED",
                             "DLGWIZPACKASSIGNMGPINS", "DLGWIZPACKPINSWAPS"}) {
        const std::string png = folder + "/" + page + "-" + suffix + ".png";
        EXPECT_NE(std::string::npos, text.find(std::string("shown ") + page + " whole=1 png=" + png)) << text;
        const std::string kept = std::string(SUITE_TESTS_DIR) + "/../screen-tests/wizards";
        std::filesystem::create_directories(kept);
        std::filesystem::copy_file(png, kept + "/" + page + "-" + suffix + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// The from-scratch branch's library page, whole at both scales; Next keeps the library named.
TEST_P(SymbolWizardWalkOnScreen, ShowsTheSetupLibraryPage) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
    screentest::ScreenLock lock;
    const std::string scale = GetParam();
    const std::string folder = sandbox.path() + "/setup";
    const std::string suffix = "scale" + scale;
    std::filesystem::create_directories(folder);
    plat::Process p;
    plat::StartOptions o;
    o.arguments = {std::string(SUITE_TESTS_DIR) + "/wizards/editor_symbols_wizards_show", folder, suffix,
                   "setup-library"};
    o.environment = {"KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1", "GDK_DPI_SCALE=" + scale};
    ASSERT_EQ(0, p.start(o));
    int code = -1;
    ASSERT_TRUE(p.waitForExit(60000, &code));
    const std::string text = testsupport::readFile(folder + "/walk-" + suffix + ".txt");
    EXPECT_EQ(0, code) << text;
    const std::string png = folder + "/DLGWIZLIBRARY-" + suffix + ".png";
    EXPECT_NE(std::string::npos, text.find("shown DLGWIZLIBRARY whole=1 png=" + png)) << text;
    const std::string kept = std::string(SUITE_TESTS_DIR) + "/../screen-tests/wizards";
    std::filesystem::create_directories(kept);
    std::filesystem::copy_file(png, kept + "/DLGWIZLIBRARY-" + suffix + ".png",
                               std::filesystem::copy_options::overwrite_existing);
}

INSTANTIATE_TEST_SUITE_P(TextScales, SymbolWizardWalkOnScreen, ::testing::Values("1", "1.5"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string("scale") + (std::string(i.param) == "1" ? "1" : "1_5");
                         });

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
    EXPECT_NE(std::string::npos, text.find("whole=1 png=" + png)) << text;
    const std::string kept = std::string(SUITE_TESTS_DIR) + "/../screen-tests/wizards";
    std::filesystem::create_directories(kept);
    std::filesystem::copy_file(png, kept + "/DLGWIZCHGPINS.png", std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
