// The sample dialog and the do-not-show question on a real screen (the test script runs this under
// Xvfb) at text scale 1 and 1.5: each shows, every native control shows its whole text, no control
// leaves the dialog or covers another, and a picture of it is kept in <build>/screen-tests/dialogs.
// Skipped without a display.
#include "editor/dialogs/tests/onscreencheck.h"

namespace {

using dialogcheck::Shown;

class DialogsOnScreen : public testsupport::SandboxTest, public ::testing::WithParamInterface<Shown> {};

TEST_P(DialogsOnScreen, ShowsWholeAndClear) {
    dialogcheck::expectShownWholeAndClear(sandbox, std::string(SUITE_TESTS_DIR) + "/dialogs/editor_dialogs_sample",
                                          std::string(SUITE_TESTS_DIR) + "/../screen-tests/dialogs", GetParam());
}

INSTANTIATE_TEST_SUITE_P(Scales, DialogsOnScreen,
                         ::testing::Values(Shown{"1", "sample-pin"}, Shown{"1.5", "sample-pin"},
                                           Shown{"1", "check-4-line"}, Shown{"1.5", "check-4-line"}),
                         dialogcheck::shownName);

}  // namespace
