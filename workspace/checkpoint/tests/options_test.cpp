// Taking a checkpoint from the dialog: the options dialog's three-state category rows over the
// workspace's selection, the required items that no click deselects, the file list, and the
// description dialog, driven headless through the scripted responder.
#include "workspace/checkpoint/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/ui/backend.h"
#include "platform/ui/checklist.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/responder.h"
#include "testsupport/sandbox.h"
#include "workspace/checkpoint/checkpointdialog.h"
#include "workspace/checkpoint/markstone.h"
#include "workspace/checkpoint/resources.h"
#include "workspace/checkpoint/tests/dialogtest.h"
#include "workspace/checkpoint/tests/fakeeditor.h"
#include "workspace/engine/checkpoint.h"
#include "workspace/engine/workspace.h"

namespace fs = std::filesystem;
using namespace markstone;

namespace {

// Adds two text files beside the design, which fill the "User Files" row of the options dialog.
// The helpers read and click the lists through window messages, as the tests have no other access
// to the dialogs' controls.
class CheckpointCreateTest : public fakeeditor::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        sandbox.file("ws/notes.txt", "notes\n");
        sandbox.file("ws/todo.txt", "todo\n");
    }
    static HWND checkList(HWND d) { return GetDlgItem(d, IDC_OPT_CHECKLIST); }
    static int checkOf(HWND d, int row) {
        return static_cast<int>(SendMessage(checkList(d), CLM_GETCHECK, static_cast<WPARAM>(row), 0));
    }
    // Gives the first row that starts with the prefix, or -1. LB_GETTEXT is told no buffer size,
    // so a row's text must fit in 128 characters with its terminator.
    static int rowNamed(HWND list, const std::string& prefix) {
        const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int r = 0; r < n; ++r) {
            char text[128] = {};
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(text));
            if (std::string(text).rfind(prefix, 0) == 0) return r;
        }
        return -1;
    }
    // A click on the check box of a row, as the user makes it.
    static void clickBox(HWND list, int row) {
        RECT r;
        SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        // The point lies 8 units from the left edge, on the box, and halfway down the row: a row
        // from 16 to 32 is clicked at 24.
        const LPARAM at = MAKELPARAM(8, static_cast<WORD>((r.top + r.bottom) / 2));
        SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessage(list, WM_LBUTTONUP, 0, at);
    }
    // The row travels in wParam and the column in the item. The buffer starts zeroed, so a cell
    // that is not filled in reads as an empty string.
    static std::string listText(HWND dialog, int row, int column) {
        char buffer[256] = {};
        LVITEM item;
        item.iSubItem = column;
        item.pszText = buffer;
        item.cchTextMax = sizeof buffer;
        SendDlgItemMessage(dialog, IDC_CPLIST, LVM_GETITEMTEXT, static_cast<WPARAM>(row),
                           reinterpret_cast<LPARAM>(&item));
        return buffer;
    }
};

// One Create runs through the whole chain: save question, options, checkpoint, description. The
// scripts are set up before run(), each tied to the dialog or message it answers, so they need not
// stand in the order of opening.
TEST_F(CheckpointCreateTest, CreateSavesTheDesignTakesTheChosenFilesAndKeepsTheProposedDescription) {
    // State 3 is what brings up the save question. The fake editor's command 4 then turns it into
    // 1, as its answer is left at 0.
    fakeeditor::editor().state[design] = 3;
    responder->onMessageBox(IDYES, "has been modified. Save it?");
    int rows = 0;
    responder->onDialog("#135")
        .call([&](HWND d) {
            rows = static_cast<int>(SendMessage(checkList(d), LB_GETCOUNT, 0, 0));
            EXPECT_GT(rows, 0);
        })
        .press(IDOK);
    // Cancel here drops the typed text but not the checkpoint, which keeps the description
    // proposed for it.
    responder->onDialog("#137").setText(IDC_DESCRIPTION, "typed, then cancelled").press(IDCANCEL);
    responder->onDialog("#132")
        .press(IDC_CREATE)
        .call([&](HWND d) {
            // By this step the dialogs opened by Create have closed and the list already holds the
            // new row. The assertion leaves only the lambda.
            ASSERT_EQ(SendDlgItemMessage(d, IDC_CPLIST, LVM_GETITEMCOUNT, 0, 0), 1);
            EXPECT_EQ(listText(d, 0, 0), "  1");
            EXPECT_EQ(listText(d, 0, 2), "CheckPoint 1 for " + design);
            EXPECT_EQ(controlText(d, IDC_STATUS), "1 CheckPoints Found.");
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_JOURNAL)));
        })
        .press(IDCANCEL);
    run();
    EXPECT_EQ(sandbox.read("ws/amp/chkpoint.001/amp.sch"), "*version 9.1\namp\n");
    // Opens the checkpoint again from its folder, so the description checked is the stored one and
    // not what the dialog shows.
    CheckPoint taken(sandbox / "ws/amp/chkpoint.001");
    EXPECT_EQ(std::string(taken.getDescription()), "CheckPoint 1 for " + design);
    const auto& cmds = fakeeditor::editor().commands;
    // The callback records a command as its number, a space and the path. Finding number 4 shows
    // that Yes made the dialog ask the editor to save.
    EXPECT_NE(std::find(cmds.begin(), cmds.end(), "4 " + design), cmds.end());
}

TEST_F(CheckpointCreateTest, CancelAtTheSaveQuestionOrInTheOptionsTakesNothing) {
    // Neither Cancel nor No saves, so the state stays 3 and the second Create asks the question
    // again.
    fakeeditor::editor().state[design] = 3;
    responder->onMessageBox(IDCANCEL, "has been modified. Save it?");
    // The two answers are used in turn: the first Create stops at the question, while the second
    // passes it with No and stops in the options.
    responder->onMessageBox(IDNO, "has been modified. Save it?");
    responder->onDialog("#135").press(IDCANCEL);
    // The status is overwritten between the two tries, so the second check passes only if the
    // cancelled Create writes the text anew.
    responder->onDialog("#132")
        .press(IDC_CREATE)
        .expectText(IDC_STATUS, "0 CheckPoints Found.")
        .call([](HWND d) { SetDlgItemText(d, IDC_STATUS, "untouched"); })
        .press(IDC_CREATE)
        .expectText(IDC_STATUS, "0 CheckPoints Found.")
        .press(IDCANCEL);
    run();
    EXPECT_FALSE(fs::exists(sandbox / "ws/amp/chkpoint.001"));
}

TEST_F(CheckpointCreateTest, RequiredItemsKeepTheirRowCheckedAndTheirFilesDisabled) {
    // Used last, when the Details button of the options dialog opens the file list. The design
    // must be there, checked and disabled.
    responder->onDialog("#136")
        .call([&](HWND d) {
            HWND files = GetDlgItem(d, IDC_FILES);
            const int n = static_cast<int>(SendMessage(files, LB_GETCOUNT, 0, 0));
            ASSERT_GT(n, 0);
            const int sch = rowNamed(files, "amp.sch");
            ASSERT_GE(sch, 0);
            EXPECT_FALSE(SendMessage(files, CLM_ISENABLED, static_cast<WPARAM>(sch), 0));
            EXPECT_EQ(SendMessage(files, CLM_GETCHECK, static_cast<WPARAM>(sch), 0), BST_CHECKED);
        })
        .press(IDOK);
    // The button's caption follows its effect: text 13 at first, 14 once everything is selected,
    // and 13 again after the second press.
    responder->onDialog("#135")
        .expectText(IDC_OPT_SELECTALL, loadText(13))
        .press(IDC_OPT_SELECTALL)
        .call([&](HWND d) {
            EXPECT_EQ(controlText(d, IDC_OPT_SELECTALL), loadText(14));
            const int n = static_cast<int>(SendMessage(checkList(d), LB_GETCOUNT, 0, 0));
            for (int r = 0; r < n; ++r) EXPECT_EQ(checkOf(d, r), BST_CHECKED) << r;
        })
        .press(IDC_OPT_SELECTALL)
        .call([&](HWND d) {
            EXPECT_EQ(controlText(d, IDC_OPT_SELECTALL), loadText(13));
            // After "deselect all" only the required items stay: the design's row is partly or
            // wholly checked, and a click on its box cannot uncheck it (the owner refuses).
            HWND list = checkList(d);
            const int n = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
            int designRow = -1;
            for (int r = 0; r < n; ++r) {
                // With everything else deselected, a row that is still checked or partly checked
                // must hold required items. The last such row is taken.
                if (checkOf(d, r) != BST_UNCHECKED) designRow = r;
            }
            ASSERT_GE(designRow, 0);
            // The row may be partly or wholly checked, so the state after the click is compared
            // with the one before it and not with a fixed value.
            const int before = checkOf(d, designRow);
            clickBox(list, designRow);
            EXPECT_EQ(checkOf(d, designRow), before);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_OPT_DETAILS)));
            // Makes this row the current one, so that Details opens the file list of the row
            // holding the design.
            SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(designRow), 0);
        })
        .press(IDC_OPT_DETAILS)
        .press(IDCANCEL);
    // No description dialog is scripted, because the options end with Cancel and no checkpoint is
    // taken.
    responder->onDialog("#132").press(IDC_CREATE).press(IDCANCEL);
    run();
}

TEST_F(CheckpointCreateTest, ARowCheckedAndNarrowedInItsFileListDecidesWhatTheCheckpointHolds) {
    // The other files' row starts unchecked; its box checks it (all its files), the file list
    // then takes one file out again, which leaves the row partly checked.
    responder->onDialog("#136")
        .call([&](HWND d) {
            HWND files = GetDlgItem(d, IDC_FILES);
            const int todo = rowNamed(files, "todo.txt");
            ASSERT_GE(todo, 0);
            EXPECT_TRUE(SendMessage(files, CLM_ISENABLED, static_cast<WPARAM>(todo), 0));
            clickBox(files, todo);
            EXPECT_EQ(SendMessage(files, CLM_GETCHECK, static_cast<WPARAM>(todo), 0), BST_UNCHECKED);
        })
        .press(IDOK);
    // Set by the first step and read by a later one. It is captured by reference, so it must live
    // until run() has returned.
    int userRow = -1;
    responder->onDialog("#135")
        .call([&](HWND d) {
            userRow = rowNamed(checkList(d), "User Files");
            ASSERT_GE(userRow, 0);
            EXPECT_EQ(checkOf(d, userRow), BST_UNCHECKED);
            // Details is disabled until a row is chosen; the click on the box both checks the row
            // and makes Details available.
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_OPT_DETAILS)));
            clickBox(checkList(d), userRow);
            EXPECT_EQ(checkOf(d, userRow), BST_CHECKED);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_OPT_DETAILS)));
        })
        .press(IDC_OPT_DETAILS)
        .call([&](HWND d) { EXPECT_EQ(checkOf(d, userRow), BST_INDETERMINATE); })
        .press(IDOK);
    responder->onDialog("#137").press(IDOK);
    responder->onDialog("#132").press(IDC_CREATE).press(IDCANCEL);
    run();
    // The design is in the checkpoint though its row was never touched, since it is a required
    // item. Of the two text files only the one left checked is there.
    EXPECT_TRUE(fs::exists(sandbox / "ws/amp/chkpoint.001/amp.sch"));
    EXPECT_TRUE(fs::exists(sandbox / "ws/amp/chkpoint.001/notes.txt"));
    EXPECT_FALSE(fs::exists(sandbox / "ws/amp/chkpoint.001/todo.txt"));
}

}  // namespace
