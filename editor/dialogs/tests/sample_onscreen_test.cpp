// The sample dialog, the do-not-show question and the library and symbol editor dialogs on a real
// screen (the test script runs this under Xvfb) at text scale 1 and 1.5: each shows, every native control shows its whole text, no control
// leaves the dialog or covers another, and a picture of it is kept in <build>/screen-tests/dialogs.
// Skipped without a display.
#include "platform/base/process.h"
#include "platform/wx/tests/screenlock.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Shown {
    const char* scale;
    const char* dialog;
};

void PrintTo(const Shown& s, std::ostream* os) { *os << s.dialog << " at " << s.scale; }

class DialogsOnScreen : public testsupport::SandboxTest, public ::testing::WithParamInterface<Shown> {};

TEST_P(DialogsOnScreen, ShowsWholeAndClear) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
    screentest::ScreenLock lock;
    const std::string pictures = std::string(SUITE_TESTS_DIR) + "/../screen-tests/dialogs";
    std::filesystem::create_directories(pictures);
    const std::string suffix = std::string("scale") + GetParam().scale;
    const std::string png = pictures + "/" + GetParam().dialog + "-" + suffix + ".png";
    std::filesystem::remove(png);
    const std::string out = sandbox.path() + "/shown.txt";
    plat::Process p;
    plat::StartOptions o;
    o.arguments = {"/bin/sh", "-c", "exec \"$0\" \"$1\" \"$2\" \"$3\" > '" + out + "' 2>&1",
                   std::string(SUITE_TESTS_DIR) + "/dialogs/editor_dialogs_sample", pictures, suffix,
                   GetParam().dialog};
    o.environment = {"KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1", std::string("GDK_DPI_SCALE=") + GetParam().scale};
    ASSERT_EQ(p.start(o), 0);
    int code = -1;
    ASSERT_TRUE(p.waitForExit(60000, &code));
    const std::string text = testsupport::readFile(out);
    EXPECT_EQ(code, 0) << text;
    const std::string line = std::string("shown ") + GetParam().dialog + " ";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_NE(text.find("fits=1 clear=1 png=" + png), std::string::npos) << text;
    std::ifstream picture(png, std::ios::binary);
    char magic[8] = {};
    picture.read(magic, sizeof magic);
    EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), std::string(magic, sizeof magic)) << png;
}

// Every dialog kind at text scale 1 and 1.5.
std::vector<Shown> allShown() {
    std::vector<Shown> all;
    for (const char* dialog : {"sample-pin", "check-4-line", "get-part", "copy-part", "remove", "merge", "export",
                               "import", "browser", "definition", "add-text", "print", "symbols-export", "attributes",
                               "pin-list", "find", "replace", "setup", "digital-setup", "ostle", "tools", "package",
                               "class-priorities", "ac-noise", "transient", "dc-sweep", "dc-nested", "parametric",
                               "monte-carlo", "save-bias", "load-bias", "options", "digital-options",
                               "global-parametric", "temperature", "transfer-function", "bias-detail", "ostle-setup",
                               "sensitivity", "impl-advanced", "advanced-setup"})
        for (const char* scale : {"1", "1.5"}) all.push_back({scale, dialog});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Scales, DialogsOnScreen,
                         ::testing::ValuesIn(allShown()),
                         [](const ::testing::TestParamInfo<Shown>& i) {
                             std::string name = std::string(i.param.dialog) + "_" + i.param.scale;
                             for (char& c : name)
                                 if (c == '-' || c == '.') c = '_';
                             return name;
                         });

}  // namespace
