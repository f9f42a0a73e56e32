// Every operation dialog in each of its modes opened on a real screen (the test script runs this
// under Xvfb) by the program foliant_dialogs: each shows, with its caption, and every native
// control shows its whole text; the options sheet's pages show their controls and Escape closes
// it; a destination typed with a letter beyond US ASCII reaches the program as UTF-8. Skipped
// without a display; screenshots are kept in <build>/screen-tests/foliant-dialogs/.
#include "platform/base/process.h"
#include "testsupport/sandbox.h"
#include "workspace/manager/tests/displaylock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class OperationDialogsOnScreen : public testsupport::SandboxTest {};

TEST_F(OperationDialogsOnScreen, EachDialogOpensInEachMode) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
    testscreen::DisplayLock lock;
    const std::string out = sandbox / "dialogs.txt";
    plat::Process p;
    plat::StartOptions o;
    const std::string shots = std::string(SUITE_BIN_DIR) + "/../screen-tests/foliant-dialogs";
    std::filesystem::create_directories(shots);
    o.arguments = {"/bin/sh", "-c", "exec \"$0\" \"$1\" > '" + out + "' 2>&1",
                   std::string(SUITE_TESTS_DIR) + "/manager/foliant_dialogs", shots};
    o.environment = {"KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1"};
    ASSERT_EQ(p.start(o), 0);
    int code = -1;
    ASSERT_TRUE(p.waitForExit(120000, &code));
    const std::string text = testsupport::readFile(out);
    EXPECT_EQ(code, 0) << text;
    for (const char* line : {"shown workspace-0 'Copy Workspace' fits=1",
                             "shown workspace-1 'Move Workspace' fits=1",
                             "shown workspace-2 'Delete Workspace' fits=1",
                             "shown workspace-3 'Archive Workspace' fits=1",
                             "shown include-0 'Include in Copy' fits=1",
                             "shown include-1 'Include in Cut' fits=1",
                             "shown include-2 'Include in Delete' fits=1",
                             "shown include-3 'Include in Localize' fits=1",
                             "shown include-4 'Include in Move' fits=1",
                             "shown confirm-0 'Confirm Move' fits=1",
                             "shown confirm-1 'Confirm Cut' fits=1",
                             "shown delete-warning 'Warning' fits=1",
                             "shown add-object 'Add Object' fits=1",
                             "shown new-workspace 'New Workspace' fits=1",
                             "shown open-workspace 'Open Workspace' fits=1",
                             "shown replace-0 'File Replace' fits=1",
                             "shown replace-1 'File Replace' fits=1",
                             "shown replace-2 'File Conflict' fits=1",
                             "shown replace-3 'Access Error' fits=1",
                             "shown replace-4 'Access Error' fits=1",
                             "shown warning-0 'Warning' fits=1",
                             "shown warning-1 'Error Processing File...' fits=1",
                             "shown error-0 'Error Processing File...' fits=1",
                             "shown error-1 'Error Processing File...' fits=1",
                             "shown rename 'Rename' fits=1",
                             "shown restore 'Restore Workspace' fits=1",
                             "shown progress 'Archiving...' fits=1",
                             "shown options 'Options' fits=1",
                             "options closed by Escape",
                             "restore destination typed: /tmp/restored ws \\xC3\\xA4\n",
                             "dialogs shown: 28"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // No control lies on another (the include prompt's check box once sat under its buttons).
    EXPECT_EQ(text.find("overlap:"), std::string::npos) << text;
    // Each page of the options sheet shows its own check boxes and labels, not a blank tab.
    for (int page = 0; page < 3; ++page) {
        const std::string key = "options page " + std::to_string(page) + " shows ";
        const std::size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_GE(std::atoi(text.c_str() + at + key.size()), 5) << text.substr(at, 60);
    }
}
