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
#include <vector>

namespace {

class SymbolWizardOnScreen : public testsupport::SandboxTest {};

// The walk at a text scale: every page whole and clear, photographed, and the symbol saved.
class SymbolWizardWalkOnScreen : public testsupport::SandboxTest, public ::testing::WithParamInterface<const char*> {};

// Runs the show program into `folder` with the mode's words (none: the whole walk) at a text scale
// (empty: the display's own); its record of the pages shown into *text, its exit code into *code.
void runShow(const std::string& folder, const std::string& suffix, const std::vector<std::string>& mode,
             const std::string& scale, std::string* text, int* code) {
    std::filesystem::create_directories(folder);
    plat::Process p;
    plat::StartOptions o;
    o.arguments = {std::string(SUITE_TESTS_DIR) + "/wizards/editor_symbols_wizards_show", folder, suffix};
    o.arguments.insert(o.arguments.end(), mode.begin(), mode.end());
    o.environment = {"KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1"};
    if (!scale.empty()) o.environment.push_back("GDK_DPI_SCALE=" + scale);
    ASSERT_EQ(0, p.start(o));
    ASSERT_TRUE(p.waitForExit(60000, code));
    *text = testsupport::readFile(folder + "/walk-" + suffix + ".txt");
}

// A page's picture, kept under `name` beside the other screen tests' pictures.
void keepPicture(const std::string& png, const std::string& name) {
    const std::string kept = std::string(SUITE_TESTS_DIR) + "/../screen-tests/wizards";
    std::filesystem::create_directories(kept);
    std::filesystem::copy_file(png, kept + "/" + name, std::filesystem::copy_options::overwrite_existing);
}

// Each page was shown whole and photographed; the pictures are kept.
void expectPagesWhole(const std::string& text, const std::string& folder, const std::string& suffix,
                      const std::vector<const char*>& pages) {
    for (const char* page : pages) {
        const std::string png = folder + "/" + page + "-" + suffix + ".png";
        EXPECT_NE(std::string::npos, text.find(std::string("shown ") + page + " whole=1 png=" + png)) << text;
        keepPicture(png, std::string(page) + "-" + suffix + ".png");
    }
}

TEST_P(SymbolWizardWalkOnScreen, WalksEveryPageToFinish) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
    screentest::ScreenLock lock;
    const std::string scale = GetParam();
    const std::string folder = sandbox.path() + "/walk";
    const std::string suffix = "scale" + scale;
    std::string text;
    int code = -1;
    ASSERT_NO_FATAL_FAILURE(runShow(folder, suffix, {}, scale, &text, &code));
    EXPECT_EQ(0, code) << text;
    const std::vector<const char*> pages = {
        "DLGWIZ_PARTWIZ",  "DLGWIZNEWSYM",      "DLGWIZSELSHAPE",       "DLGWIZBASADDPINS", "DLGWIZREVPINS",
        "DLGWIZPACKSETUP", "DLGWIZPACKSELFOOT", "DLGWIZPACKASSIGNPINS", "DLGWIZLIBRARY",    "DLGWIZFINISHED"};
    for (const char* page : pages) {
        const std::string png = folder + "/" + page + "-" + suffix + ".png";
        std::ifstream picture(png, std::ios::binary);
        char magic[8] = {};
        picture.read(magic, sizeof magic);
        EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), std::string(magic, sizeof magic)) << png;
    }
    expectPagesWhole(text, folder, suffix, pages);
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
    std::string text;
    int code = -1;
    ASSERT_NO_FATAL_FAILURE(runShow(folder, suffix, {"model-library"}, scale, &text, &code));
    EXPECT_EQ(0, code) << text;
    EXPECT_EQ(std::string::npos, text.find("whole=0")) << text;
    EXPECT_NE(std::string::npos, text.find("wizard 13 saved=1")) << text;
    expectPagesWhole(text, folder, suffix,
                     {"DLGWIZ_CHOOSE_MOD_LIB", "DLGWIZ_CHOOSE_SYM_LIB", "DLGWIZ_CRNEWLIB", "DLGWIZ_CRSUBCKTSYM",
                      "DLGWIZ_SYM_DESC", "DLGWIZ_SYMBOL_BROWSER", "DLGWIZ_TEMPLATE_GEN", "DLGWIZ_SAVESYMLIB"});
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
    std::string text;
    int code = -1;
    ASSERT_NO_FATAL_FAILURE(runShow(folder, suffix, {"package-pages"}, scale, &text, &code));
    EXPECT_EQ(0, code) << text;
    expectPagesWhole(text, folder, suffix,
                     {"DLGWIZPACKSETUPFULL", "DLGWIZPACKMULTIGATE", "DLGWIZPACKASSIGNSHARED", "DLGWIZPACKASSIGNMGPINS",
                      "DLGWIZPACKPINSWAPS"});
}

// The from-scratch branch's library page, whole at both scales; Next keeps the library named.
TEST_P(SymbolWizardWalkOnScreen, ShowsTheSetupLibraryPage) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
    screentest::ScreenLock lock;
    const std::string scale = GetParam();
    const std::string folder = sandbox.path() + "/setup";
    const std::string suffix = "scale" + scale;
    std::string text;
    int code = -1;
    ASSERT_NO_FATAL_FAILURE(runShow(folder, suffix, {"setup-library"}, scale, &text, &code));
    EXPECT_EQ(0, code) << text;
    expectPagesWhole(text, folder, suffix, {"DLGWIZLIBRARY"});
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
    std::string text;
    int code = -1;
    ASSERT_NO_FATAL_FAILURE(runShow(folder, "screen", {"change-pins"}, "", &text, &code));
    EXPECT_EQ(0, code) << text;
    const std::string png = folder + "/DLGWIZCHGPINS-screen.png";
    EXPECT_NE(std::string::npos, text.find("shown DLGWIZCHGPINS ")) << text;
    EXPECT_NE(std::string::npos, text.find("whole=1 png=" + png)) << text;
    keepPicture(png, "DLGWIZCHGPINS.png");
}

}  // namespace
