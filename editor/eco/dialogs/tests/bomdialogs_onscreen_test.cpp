// The Bill of Materials and Report Setup dialogs on a real screen (the test script runs this under
// Xvfb) at text scale 1 and 1.5: each shows, every native control shows its whole text, no control
// leaves the dialog or covers another, and a picture of it is kept in
// <build>/screen-tests/report-dialogs. Skipped without a display.
#include "editor/dialogs/tests/onscreencheck.h"

namespace {

using dialogcheck::Shown;

class ReportDialogsOnScreen : public testsupport::SandboxTest, public ::testing::WithParamInterface<Shown> {};

TEST_P(ReportDialogsOnScreen, ShowsWholeAndClear) {
    dialogcheck::expectShownWholeAndClear(sandbox, std::string(SUITE_TESTS_DIR) + "/dialogs/editor_eco_dialogs_show",
                                          std::string(SUITE_TESTS_DIR) + "/../screen-tests/report-dialogs", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Scales, ReportDialogsOnScreen,
                         ::testing::Values(Shown{"1", "bom"}, Shown{"1.5", "bom"}, Shown{"1", "setup"},
                                           Shown{"1.5", "setup"}, Shown{"1", "reports"}, Shown{"1.5", "reports"}),
                         dialogcheck::shownName);

}  // namespace
