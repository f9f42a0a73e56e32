// The back-annotation dialogs on a real screen (the test script runs this under Xvfb): the preview
// list and the Back Annotate dialog, each at text scale 1 and 1.5, show every native control's
// whole text, inside the dialog and clear of the others; the pictures are kept in
// <build>/screen-tests/dialogs. Skipped without a display.
#include "platform/wx/tests/screenlock.h"
#include "platform/wx/tests/screentest.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class EcoDialogsOnScreen : public testsupport::SandboxTest {};

TEST_F(EcoDialogsOnScreen, PreviewAndBackAnnotateShowWholeAtTwoTextScales) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
    screentest::ScreenLock lock;
    const std::string pictures = std::string(SUITE_TESTS_DIR) + "/../screen-tests/dialogs";
    std::filesystem::create_directories(pictures);
    for (const char* dialog : {"preview", "bkann"}) {
        for (const char* scale : {"1", "1.5"}) {
            SCOPED_TRACE(std::string(dialog) + " at " + scale);
            const std::string suffix = std::string("scale") + scale;
            const std::string png = pictures + "/eco-" + dialog + "-" + suffix + ".png";
            std::filesystem::remove(png);
            const std::string out = sandbox.path() + "/shown.txt";
            const std::string program = std::string(SUITE_TESTS_DIR) + "/dialogs/editor_eco_backann_show";
            const int code = screentest::runAtScale({program, pictures, suffix, dialog}, scale, out);
            const std::string text = testsupport::readFile(out);
            EXPECT_EQ(0, code) << text;
            EXPECT_NE(std::string::npos, text.find("fits=1 clear=1 png=" + png)) << text;
            EXPECT_TRUE(std::filesystem::exists(png));
        }
    }
}

}  // namespace
