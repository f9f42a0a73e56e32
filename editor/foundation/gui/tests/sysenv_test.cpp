/*
 * Checks the cursor table and show counter of cursorMgr, the help key and working folder calls of
 * screenInfo, and the Shift state kept by inputState. cursorMgr and screenInfo act on state
 * outside themselves, so several tests put them in an inner scope to see what their destruction
 * undoes. inputState is used without an object: what one noteMessage() call stores is what
 * shiftDown() reads later.
 */
#include "editor/foundation/gui/sysenv.h"

#include "editor/foundation/gui/tests/dlgtest.h"
#include "platform/base/msgloop.h"
#include "platform/ui/cursor.h"
#include "platform/ui/paint.h"

#include <cstring>

namespace {

using dlgtest::DialogTest;

using Cursors = DialogTest;

TEST_F(Cursors, TableHoldsSystemShapesAndProgramCursors) {
    cursorMgr cursors;
    EXPECT_EQ(cursors.kind(), curArrow);
    // System shapes are reported as # and their resource number, the program's own cursors by
    // resource name.
    EXPECT_EQ(ui::cursorKind(GetCursor()), "#32512");
    const struct {
        int kind;
        const char* shape;
    } table[] = {{curWait, "#32514"},   {curIBeam, "#32513"},  {curCross, "#32515"},   {curPencil, "PENCIL"},
                 {curMove4D, "MOVE4D"}, {curSizeNS, "#32645"}, {curSizeAll, "#32646"}, {curConnWarn, "CONNWARN"}};
    for (const auto& t : table) {
        cursors.setKind(t.kind);
        EXPECT_EQ(ui::cursorKind(GetCursor()), t.shape) << t.kind;
    }
}

TEST_F(Cursors, SetKindReturnsThePreviousKindSoNestedSwitchesRestore) {
    cursorMgr cursors;
    const int outer = cursors.setKind(curWait);
    EXPECT_EQ(outer, curArrow);
    const int inner = cursors.setKind(curPencil);
    EXPECT_EQ(inner, curWait);
    // inner holds curWait, the kind in force before the pencil, so the kinds run arrow, wait,
    // pencil, wait, arrow. Restoring in any other order would leave the wrong shape.
    cursors.setKind(inner);
    EXPECT_EQ(cursors.kind(), curWait);
    cursors.setKind(outer);
    EXPECT_EQ(cursors.kind(), curArrow);
    EXPECT_EQ(ui::cursorKind(GetCursor()), "#32512");
    // A kind outside the table changes nothing.
    EXPECT_EQ(cursors.setKind(cursorKindCount), curArrow);
    EXPECT_EQ(cursors.kind(), curArrow);
}

TEST_F(Cursors, ShowCounterAndRestoreOnDeletion) {
    {
        cursorMgr cursors;
        cursors.hide();
        cursors.hide();
        cursors.hide();
        cursors.show();
        EXPECT_EQ(cursors.isVisible(), 0);
        // Three hides and one show give 0 - 3 + 1 = -2, and the cursor is visible only from 0 up.
        EXPECT_EQ(cursors.showCount(), -2);
        EXPECT_EQ(ui::cursorShowCount(), -2);
    }
    // The destructor takes back the two hides still open, since the system's counter outlives the
    // object.
    EXPECT_EQ(ui::cursorShowCount(), 0);
}

TEST_F(Cursors, SecondObjectIsReportedAndStillMade) {
    cursorMgr first;
    // Scripted before the second object is made, because its constructor already opens the message
    // box.
    responder->onMessageBox(IDOK, "Illegal duplicate object");
    {
        cursorMgr second;
        EXPECT_EQ(lastBox().text, "Illegal duplicate object in cursor");
        EXPECT_EQ(cursorMgr::current(), &second);
    }
    // Deleting the second object clears current() and does not hand it back to first, which is
    // still alive. That is why third raises no box.
    EXPECT_EQ(cursorMgr::current(), nullptr);
    cursorMgr third;  // allowed again: no box
    EXPECT_EQ(cursorMgr::current(), &third);
}

using Environment = DialogTest;

TEST_F(Environment, HelpKeyInAMenuPostsTheRequestToTheActiveWindow) {
    screenInfo screen;
    EXPECT_EQ(screen.width(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_NE(screen.startMessage(), 0u);
    const HWND main = makeMainWindow();
    SetActiveWindow(main);
    for (int code : {MSGF_MENU, MSGF_DIALOGBOX, MSGF_USER}) {
        MSG key{};
        key.hwnd = main;
        key.message = WM_KEYDOWN;
        key.wParam = VK_F1;
        // Calls the message filter as the modal loop of a menu or dialog would, with the code
        // telling which loop it is.
        EXPECT_FALSE(CallMsgFilter(&key, code));  // the key goes on
        MSG posted{};
        // Removing the message leaves the queue empty for the next code, so a post from one pass
        // cannot satisfy another.
        const bool got = PeekMessage(&posted, main, WM_USER + 101, WM_USER + 101, PM_REMOVE);
        EXPECT_EQ(got, code != MSGF_USER) << code;
        if (got) {
            EXPECT_EQ(posted.wParam, static_cast<WPARAM>(code));
        }
    }
}

TEST_F(Environment, HelpKeyGoesWithTheObject) {
    const HWND main = makeMainWindow();
    SetActiveWindow(main);
    { screenInfo screen; }
    MSG key{};
    key.hwnd = main;
    key.message = WM_KEYDOWN;
    key.wParam = VK_F1;
    CallMsgFilter(&key, MSGF_MENU);
    MSG posted{};
    // The same key and code as in the test above post nothing, because the filter went with the
    // object.
    EXPECT_FALSE(PeekMessage(&posted, main, WM_USER + 101, WM_USER + 101, PM_REMOVE));
}

TEST_F(Environment, WorkingFolderFitsOrIsRefused) {
    ASSERT_EQ(screenInfo::setWorkingDir(dir.c_str()), 1);
    char buffer[1024];
    ASSERT_NE(screenInfo::getWorkingDir(buffer, sizeof buffer), nullptr);
    EXPECT_EQ(std::string(buffer), plat::currentFolder());
    char small[4];
    // A path that does not fit gives null, not a cut path.
    EXPECT_EQ(screenInfo::getWorkingDir(small, sizeof small), nullptr);
    EXPECT_EQ(screenInfo::setWorkingDir((dir + "/missing").c_str()), 0);
    EXPECT_EQ(screenInfo::windowsPlatform(), 1);
}

TEST_F(Environment, ShiftOfTheMouseMessageNotedLast) {
    inputState::noteMessage(WM_LBUTTONDOWN, MK_SHIFT | MK_LBUTTON);
    EXPECT_NE(inputState::shiftDown(), 0);
    // Its wParam of 0 would clear the Shift state if key messages were read like mouse messages.
    inputState::noteMessage(WM_KEYDOWN, 0);  // not a mouse message
    EXPECT_NE(inputState::shiftDown(), 0);
    inputState::noteMessage(WM_MOUSEMOVE, 0);
    EXPECT_EQ(inputState::shiftDown(), 0);
}

}  // namespace
