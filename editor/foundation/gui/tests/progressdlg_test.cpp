/*
 * Drives progressDlg through opening, updating, cancelling and closing a box whose parent window
 * is disabled while it is up. Clicks, keys and texts are posted to the message queue, so they take
 * effect only when a later pump() runs them, and that call's answer carries the run state: 0
 * running, 1 cancelled, 2 closed. Control 601 shows the message, 602 the percent label and 603 the
 * number. The tests also cover nested operations, skipped parent paints and a box that cannot be
 * made.
 */
#include "editor/foundation/gui/progressdlg.h"

#include "editor/foundation/gui/tests/dlgtest.h"
#include "platform/base/msgloop.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

#include <string>

namespace {

using dlgtest::DialogTest;

// The zeroed buffer makes an item that yields no text read as an empty string; longer texts are
// cut at 127 characters.
std::string itemText(HWND box, int id) {
    char text[128] = {};
    GetDlgItemText(box, id, text, sizeof text);
    return text;
}

class ProgressBox : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        main = makeMainWindow();
    }
    // What the user's click on Cancel does: the button's click goes through the queue.
    void clickCancel(progressDlg& p) { PostMessage(GetDlgItem(p.box(), IDOK), BM_CLICK, 0, 0); }
    HWND main = 0;
};

TEST_F(ProgressBox, StartShowsTheBoxAndDisablesTheParentWhileOpen) {
    progressDlg p("Netlisting", main);
    // Construction alone makes the object current; no box exists until start().
    EXPECT_EQ(progressDlg::current(), &p);
    // A percentage of -1 means none, so 602 and 603 stay empty until setPercent() gets a real
    // value.
    ASSERT_EQ(p.start("Reading pages", -1, 0), 0);
    ASSERT_NE(p.box(), 0u);
    EXPECT_TRUE(IsWindowVisible(p.box()));
    EXPECT_FALSE(IsWindowEnabled(main));
    char caption[64];
    GetWindowText(p.box(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Netlisting");
    EXPECT_EQ(itemText(p.box(), 601), "Reading pages");
    EXPECT_EQ(itemText(p.box(), 602), "");
    EXPECT_EQ(itemText(p.box(), 603), "");

    EXPECT_EQ(p.setPercent(7), 0);
    EXPECT_EQ(itemText(p.box(), 602), "Percent Complete:");
    // The number is right-aligned in four places before the sign: three blanks and 7, or one blank
    // and 100.
    EXPECT_EQ(itemText(p.box(), 603), "   7%");
    EXPECT_EQ(p.setPercent(100), 0);
    EXPECT_EQ(itemText(p.box(), 603), " 100%");
    EXPECT_EQ(p.setPercent(-1), 0);
    EXPECT_EQ(itemText(p.box(), 602), "");
    EXPECT_EQ(p.setMessage("Writing netlist"), 0);
    EXPECT_EQ(itemText(p.box(), 601), "Writing netlist");

    // A second start while open neither reopens the box nor changes its message.
    const HWND box = p.box();
    EXPECT_EQ(p.start("Other", 50, 0), 0);
    EXPECT_EQ(p.box(), box);
    EXPECT_EQ(itemText(box, 601), "Writing netlist");

    EXPECT_EQ(p.close(), 0);
    EXPECT_EQ(p.runState(), 2);
    // The handle was saved before close(), so the check is on the window itself and not on what
    // box() answers afterwards.
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(p.pump(), 2);
}

TEST_F(ProgressBox, CancelStopsEveryLaterPumpUntilTheNextStart) {
    // A null title selects the default caption checked below.
    progressDlg p(nullptr, main);
    ASSERT_EQ(p.start("Working", 10, 0), 0);
    char caption[64];
    GetWindowText(p.box(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Work in Progress");
    const HWND box = p.box();
    clickCancel(p);
    // The click was only posted, so the box is still up until this pump handles it, destroys the
    // window and enables the parent again.
    EXPECT_EQ(p.pump(), 1);
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(IsWindowEnabled(main));
    // Messages wait: every later call answers at once.
    PostMessage(main, WM_USER + 7, 0, 0);
    EXPECT_EQ(p.pump(), 1);
    EXPECT_EQ(p.setMessage("more"), 1);
    EXPECT_EQ(p.setPercent(20), 1);
    MSG m;
    // Finding the message still queued shows that the cancelled pump() returned before touching
    // the queue. PM_NOREMOVE leaves it there for the pump after the restart.
    EXPECT_TRUE(PeekMessage(&m, main, WM_USER + 7, WM_USER + 7, PM_NOREMOVE));
    ASSERT_EQ(p.start("Again", -1, 0), 0);
    EXPECT_EQ(p.runState(), 0);
    EXPECT_EQ(p.pump(), 0);
    p.close();
}

TEST_F(ProgressBox, EscapeInTheBoxCancelsAndOtherMessagesAreDispatched) {
    progressDlg p("Run", main);
    ASSERT_EQ(p.start("Working", -1, 0), 0);
    SetFocus(GetDlgItem(p.box(), IDOK));
    // Posted ahead of Escape, so it must be dispatched before the cancel ends the pump. The
    // pointer stays valid until then because a string literal lives as long as the program.
    PostMessage(main, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Dispatched"));
    // The key goes to the button that has the focus, not to the box, so the pump has to treat keys
    // of the box's children as the box's own.
    PostMessage(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(p.pump(), 1);
    char text[32];
    GetWindowText(main, text, sizeof text);
    EXPECT_STREQ(text, "Dispatched");
}

TEST_F(ProgressBox, LaterBoxesOpenWhereThePreviousOneWasClosedOrCancelled) {
    progressDlg p("Run", main);
    ASSERT_EQ(p.start("first", -1, 0), 0);
    RECT first;
    GetWindowRect(p.box(), &first);
    // SWP_NOSIZE makes the two zero sizes ignored, so only the position changes.
    SetWindowPos(p.box(), 0, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    p.close();
    ASSERT_EQ(p.start("second", -1, 0), 0);
    RECT second;
    GetWindowRect(p.box(), &second);
    EXPECT_EQ(second.left, 123);
    EXPECT_EQ(second.top, 77);
    EXPECT_EQ(second.right - second.left, first.right - first.left);
    SetWindowPos(p.box(), 0, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Cancelling destroys the box inside pump() and not through close(), so the position has to be
    // kept on this path too.
    clickCancel(p);
    ASSERT_EQ(p.pump(), 1);
    ASSERT_EQ(p.start("third", -1, 0), 0);
    RECT third;
    GetWindowRect(p.box(), &third);
    EXPECT_EQ(third.left, 40);
    EXPECT_EQ(third.top, 50);
    p.close();
}

TEST_F(ProgressBox, SuppressedKeepsTheOuterBoxAndItsTexts) {
    progressDlg p("Outer", main);
    ASSERT_EQ(p.start("outer step", 30, 0), 0);
    const HWND box = p.box();
    // While this is set, the nested calls answer 0 as if they had worked but leave the outer box
    // alone: 603 still shows the 30 from the outer start, neither 5 nor 90.
    p.suppressed = 1;
    EXPECT_EQ(p.start("inner", 5, 0), 0);
    EXPECT_EQ(p.setMessage("inner step"), 0);
    EXPECT_EQ(p.setPercent(90), 0);
    EXPECT_EQ(p.box(), box);
    EXPECT_EQ(itemText(box, 601), "outer step");
    EXPECT_EQ(itemText(box, 603), "  30%");
    p.suppressed = 0;
    p.close();
}

int parentPaints = 0;
// DefWindowProc validates the window on WM_PAINT, so one invalidation is counted once and does not
// come back.
LRESULT countingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) ++parentPaints;
    return DefWindowProc(h, m, w, l);
}

TEST_F(ProgressBox, SkippedParentPaintsAreValidatedNotDrawn) {
    WNDCLASS wc;
    wc.lpfnWndProc = countingProc;
    wc.lpszClassName = "CountingParent";
    RegisterClass(&wc);
    const HWND parent =
        CreateWindowEx(0, "CountingParent", "P", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 0, nullptr);
    // Handles the paints left from making the window, which would otherwise count in the first
    // pass.
    plat::pumpPending();
    for (int skip : {1, 0}) {
        parentPaints = 0;
        progressDlg p("Run", parent);
        ASSERT_EQ(p.start("x", -1, skip), 0);
        InvalidateRect(parent, nullptr, TRUE);
        EXPECT_EQ(p.pump(), 0);
        RECT r;
        // No update region may remain in either pass: with skip 1 the pump validates it without
        // calling the window procedure, with skip 0 the procedure does.
        EXPECT_FALSE(GetUpdateRect(parent, &r, FALSE));
        EXPECT_EQ(parentPaints, skip ? 0 : 1) << skip;
        p.close();
    }
}

TEST_F(ProgressBox, WithoutATemplateTheOperationGoesOnWithoutABox) {
    // With no dialog templates left the box cannot be made. The parent must then stay enabled, and
    // pump() must still dispatch and answer 0, so that the 1 from start() is not taken for a
    // cancel.
    ui::clearResources();
    progressDlg p("Run", main);
    EXPECT_EQ(p.start("x", -1, 0), 1);
    EXPECT_EQ(p.box(), 0u);
    EXPECT_TRUE(IsWindowEnabled(main));
    PostMessage(main, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("pumped"));
    EXPECT_EQ(p.pump(), 0);
    char text[32];
    GetWindowText(main, text, sizeof text);
    EXPECT_STREQ(text, "pumped");
}

}  // namespace
