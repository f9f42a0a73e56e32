// Buttons, statics and edit controls.
#include "platform/ui/controls.h"

#include "platform/gfx/device.h"
#include "platform/ui/cursor.h"
#include "platform/ui/paint.h"
#include "platform/ui/tests/uitest.h"

#include <algorithm>
#include <cstring>

using uitest::log;
using uitest::UiTest;

namespace {

// Drives buttons, statics and edit controls through window messages and checks two things: the
// state each control reports afterwards and the notifications its parent receives. Each test
// builds a small dialog from control templates, sends clicks, keys or text with SendMessage, which
// returns only once the message is handled, and then reads the result straight back. Notifications
// are compared as lines of a shared log, and the string built here is the form a command takes
// there, control id before notification code. The log keeps growing during a test, so it is
// cleared wherever earlier lines, such as those from showing the dialog, would upset an exact
// comparison.
std::string cmd(int id, WORD code) { return "COMMAND " + std::to_string(id) + ":" + std::to_string(code); }

// Text longer than 255 characters would come back cut, since the buffer also holds the terminating
// null.
std::string textOf(HWND h) {
    char buf[256];
    GetWindowText(h, buf, sizeof buf);
    return buf;
}

using ControlsTest = UiTest;

TEST_F(ControlsTest, CheckBoxesCycleTheirStatesAndNotifyClicks) {
    HWND d = makeDialog({ui::autoCheckBox("A", 100, 0, 0, 50, 10),
                         ui::control("B", 101, WC_BUTTON, BS_AUTO3STATE | WS_TABSTOP, 0, 12, 50, 10),
                         ui::checkBox("C", 102, 0, 24, 50, 10), ui::pushButton("P", 500, 0, 36, 50, 14)});
    ASSERT_NE(0u, d);
    HWND a = GetDlgItem(d, 100), b = GetDlgItem(d, 101), c = GetDlgItem(d, 102);
    SendMessage(a, BM_CLICK, 0, 0);
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, 100));
    SendMessage(a, BM_CLICK, 0, 0);
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(d, 100));
    std::vector<UINT> states;
    // Starting from unchecked, three clicks go through checked and indeterminate and return to
    // unchecked, so the loop covers one full cycle.
    for (int i = 0; i < 3; ++i) {
        SendMessage(b, BM_CLICK, 0, 0);
        states.push_back(IsDlgButtonChecked(d, 101));
    }
    EXPECT_EQ((std::vector<UINT>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}), states);
    // A plain check box only notifies; its owner sets the state.
    SendMessage(c, BM_CLICK, 0, 0);
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(d, 102));
    CheckDlgButton(d, 102, BST_CHECKED);
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, 102));
    // A two-state box takes "indeterminate" as checked; a push button has no check.
    SendMessage(a, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, 100));
    SendDlgItemMessage(d, 500, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(0u, IsDlgButtonChecked(d, 500));
    // Setting states sends nothing; each click one BN_CLICKED.
    EXPECT_EQ((std::vector<std::string>{cmd(100, BN_CLICKED), cmd(100, BN_CLICKED), cmd(101, BN_CLICKED),
                                        cmd(101, BN_CLICKED), cmd(101, BN_CLICKED), cmd(102, BN_CLICKED)}),
              uitest::linesStartingWith({"COMMAND"}));
    // A disabled button ignores clicks.
    EnableWindow(a, FALSE);
    // The box is still checked from the BM_SETCHECK above, so a click that got through would show
    // as unchecked. The log has already been compared, which leaves the state as the evidence
    // here.
    SendMessage(a, BM_CLICK, 0, 0);
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, 100));
    DestroyWindow(d);
}

TEST_F(ControlsTest, AutoRadioButtonsCheckOnePerGroup) {
    // WS_GROUP starts a group that runs until the next control with that style: 101 to 103 form
    // one, and 104 opens another that 105 falls into.
    HWND d = makeDialog({ui::autoRadioButton("1", 101, 0, 0, 40, 10, WS_GROUP),
                         ui::autoRadioButton("2", 102, 0, 10, 40, 10), ui::autoRadioButton("3", 103, 0, 20, 40, 10),
                         ui::autoRadioButton("x", 104, 0, 30, 40, 10, WS_GROUP),
                         ui::radioButton("plain", 105, 0, 40, 40, 10)});
    SendDlgItemMessage(d, 104, BM_CLICK, 0, 0);
    SendDlgItemMessage(d, 101, BM_CLICK, 0, 0);
    SendDlgItemMessage(d, 103, BM_CLICK, 0, 0);
    // Clicking 103 clears 101, its group's earlier choice, while 104 stays checked because it
    // belongs to the other group.
    EXPECT_EQ((std::vector<UINT>{0, 0, 1, 1}),
              (std::vector<UINT>{IsDlgButtonChecked(d, 101), IsDlgButtonChecked(d, 102), IsDlgButtonChecked(d, 103),
                                 IsDlgButtonChecked(d, 104)}));
    // The arguments are the first id, the last id and the one to check. The range covers 101 to
    // 103, so 102 takes over from 103.
    CheckRadioButton(d, 101, 103, 102);
    EXPECT_EQ((std::vector<UINT>{0, 1, 0}),
              (std::vector<UINT>{IsDlgButtonChecked(d, 101), IsDlgButtonChecked(d, 102), IsDlgButtonChecked(d, 103)}));
    // Without the auto style a click does not check the button, even though it sits in a group
    // with 104.
    SendDlgItemMessage(d, 105, BM_CLICK, 0, 0);
    EXPECT_EQ(0u, IsDlgButtonChecked(d, 105));
    DestroyWindow(d);
}

TEST_F(ControlsTest, ButtonNotifyStyleReportsFocusAndDoubleClicks) {
    HWND d = makeDialog({ui::pushButton("N", 500, 0, 0, 40, 14, BS_NOTIFY), ui::pushButton("P", 501, 0, 20, 40, 14)});
    // Drops the lines logged while the dialog was being shown, so that the first line expected
    // below is 500 losing the focus to 501.
    log().lines.clear();
    SetFocus(GetDlgItem(d, 501));
    SetFocus(GetDlgItem(d, 500));
    SetFocus(GetDlgItem(d, 501));
    // With BS_NOTIFY the second press is reported at once as BN_DBLCLK. No button-up is sent to
    // 500, so no BN_CLICKED from it is expected.
    SendDlgItemMessage(d, 500, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    SendDlgItemMessage(d, 501, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);  // a second press of a push button
    // The click completes on release. An lParam of 0 is the client point 0,0, which lies inside
    // the button.
    SendDlgItemMessage(d, 501, WM_LBUTTONUP, 0, 0);
    // The dialog gave 500 the focus when it showed.
    EXPECT_EQ((std::vector<std::string>{cmd(500, BN_KILLFOCUS), cmd(500, BN_SETFOCUS), cmd(500, BN_KILLFOCUS),
                                        cmd(500, BN_DBLCLK), cmd(501, BN_CLICKED)}),
              uitest::linesStartingWith({"COMMAND"}));
    DestroyWindow(d);
}

TEST_F(ControlsTest, StaticTextIconAndNotify) {
    ui::registerIconName("APPICON");
    HWND d = makeDialog({ui::ltext("Label", 600, 0, 0, 40, 10), ui::icon("APPICON", 601, 0, 12),
                         ui::ltext("Click", 602, 0, 30, 40, 10, SS_NOTIFY)});
    HWND icon = GetDlgItem(d, 601);
    const HICON app = static_cast<HICON>(SendMessage(icon, STM_GETICON, 0, 0));
    EXPECT_NE(0u, app);
    EXPECT_EQ("APPICON", ui::iconKind(app));
    const HICON other = LoadIcon(0, IDI_QUESTION);
    // STM_SETICON returns the icon it replaces, so the handle expected here is the earlier one;
    // the next line confirms the new one.
    EXPECT_EQ(app, static_cast<HICON>(SendMessage(icon, STM_SETICON, other, 0)));
    EXPECT_EQ(other, static_cast<HICON>(SendMessage(icon, STM_GETICON, 0, 0)));
    SetDlgItemText(d, 600, "New");
    EXPECT_EQ("New", textOf(GetDlgItem(d, 600)));
    EXPECT_EQ(DLGC_STATIC, SendDlgItemMessage(d, 600, WM_GETDLGCODE, 0, 0));
    log().lines.clear();
    // Both labels get the same press, but 600 lacks SS_NOTIFY, so only 602 may report it.
    SendDlgItemMessage(d, 600, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendDlgItemMessage(d, 602, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ((std::vector<std::string>{cmd(602, STN_CLICKED)}), uitest::linesStartingWith({"COMMAND"}));
    DestroyWindow(d);
}

// The system's icons are drawn by the layer (the screen shows a static's pixels): the exclamation
// mark on its yellow triangle, the other kinds on a disc; an icon of the program's is only marked.
TEST_F(ControlsTest, StaticsDrawTheSystemIcons) {
    ui::registerIconName("APPICON");
    struct Case {
        const char* icon;
        COLORREF inside;  // the shape's colour low on its left, clear of the mark
    };
    // The last case expects the dialog face colour, because at the sampled point a program icon
    // leaves the background showing.
    for (const Case& c : {Case{IDI_EXCLAMATION, RGB(246, 196, 40)}, Case{IDI_HAND, RGB(204, 32, 32)},
                          Case{IDI_ASTERISK, RGB(32, 96, 200)}, Case{"APPICON", GetSysColor(COLOR_3DFACE)}}) {
        HWND d = makeDialog({ui::icon("", 601, 0, 0, 20, 20)});
        HWND icon = GetDlgItem(d, 601);
        const HICON h = LoadIcon(0, c.icon);
        SendMessage(icon, STM_SETICON, h, 0);
        RECT r;
        GetClientRect(icon, &r);
        HDC mem = plat::gfx::createMemoryDevice(r.right, r.bottom);
        // WM_PRINTCLIENT makes the control paint into the device context passed in wParam, so its
        // pixels can be read from memory.
        SendMessage(icon, WM_PRINTCLIENT, static_cast<WPARAM>(mem), PRF_CLIENT);
        plat::gfx::PixelView px;
        ASSERT_TRUE(plat::gfx::devicePixels(mem, px));
        // The sample point scales with the shorter side, in whole numbers: a size of 32 would give
        // x = 9 and y = 24.
        const int size = std::min(r.right, r.bottom);
        EXPECT_EQ(c.inside, px.colorAt(size * 3 / 10, size * 3 / 4)) << ui::iconKind(h);
        DeleteDC(mem);
        DestroyWindow(d);
    }
}

// Gives each edit test a fresh dialog with one edit per style combination: 301 plain, 302
// multi-line, 303 digits only, 304 upper-case and read-only. The base SetUp runs before the dialog
// is made, and the log is cleared last so that tests see only the notifications they cause. A
// fatal assertion in SetUp keeps the test body from running with a null dialog.
class EditTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dlg_ = makeDialog({ui::editText(301, 0, 0, 100, 12),
                           ui::editText(302, 0, 20, 100, 40, ES_MULTILINE | ES_WANTRETURN),
                           ui::editText(303, 0, 70, 100, 12, ES_NUMBER),
                           ui::editText(304, 0, 90, 100, 12, ES_UPPERCASE | ES_READONLY),
                           ui::pushButton("OK", IDOK, 120, 0, 40, 14)});
        ASSERT_NE(0u, dlg_);
        edit_ = GetDlgItem(dlg_, 301);
        log().lines.clear();
    }
    // Sends characters straight to the control, past the dialog's keyboard handling. Going through
    // unsigned char keeps bytes above 127 from turning into huge sign-extended WPARAM values.
    void type(HWND h, const std::string& text) {
        for (unsigned char c : text) SendMessage(h, WM_CHAR, c, 0);
    }
    // Uses the two output pointers because they carry full 32-bit positions, whereas the message's
    // return value packs each into 16 bits.
    std::pair<DWORD, DWORD> sel(HWND h) {
        DWORD a = 0, b = 0;
        SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return {a, b};
    }
    HWND dlg_ = 0;
    HWND edit_ = 0;
};

TEST_F(EditTest, SetTextNotifiesForOneLineOnly) {
    SetWindowText(edit_, "abc");
    SetDlgItemText(dlg_, 302, "x\r\ny");
    EXPECT_EQ((std::vector<std::string>{cmd(301, EN_UPDATE), cmd(301, EN_CHANGE)}),
              uitest::linesStartingWith({"COMMAND"}));
    EXPECT_EQ("abc", textOf(edit_));
    EXPECT_EQ(3, GetWindowTextLength(edit_));
    // Setting the text leaves the modified flag clear and the caret at 0, which is why the "d"
    // typed next lands in front and gives "dabc".
    EXPECT_EQ(FALSE, SendMessage(edit_, EM_GETMODIFY, 0, 0));
    EXPECT_EQ(std::make_pair(DWORD{0}, DWORD{0}), sel(edit_));
    type(edit_, "d");
    EXPECT_EQ(TRUE, SendMessage(edit_, EM_GETMODIFY, 0, 0));
    EXPECT_EQ("dabc", textOf(edit_));
}

TEST_F(EditTest, LimitKeepsWhatFitsAndSaysSoOnce) {
    SendMessage(edit_, EM_LIMITTEXT, 10, 0);
    EXPECT_EQ(10, SendMessage(edit_, EM_GETLIMITTEXT, 0, 0));
    // Eleven characters against a limit of ten: the last one is refused, and that refusal is the
    // single EN_MAXTEXT counted below.
    type(edit_, "0123456789A");
    EXPECT_EQ("0123456789", textOf(edit_));
    EXPECT_EQ(1u, std::count(log().lines.begin(), log().lines.end(), cmd(301, EN_MAXTEXT)));
    // A caller's buffer of 10 gets the first 9 characters.
    char buf[10];
    EXPECT_EQ(9u, GetDlgItemText(dlg_, 301, buf, sizeof buf));
    EXPECT_STREQ("012345678", buf);
    // A text set by the program is not cut to the limit.
    SetWindowText(edit_, "this is longer than ten");
    EXPECT_EQ(23, GetWindowTextLength(edit_));
    // A replacement only takes what fits.
    SetWindowText(edit_, "abc");
    SendMessage(edit_, EM_SETSEL, 3, 3);
    // The limit of 10 still applies. "abc" leaves room for 7 characters, so "defghij" goes in and
    // "kl" is dropped.
    SendMessage(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("defghijkl"));
    EXPECT_EQ("abcdefghij", textOf(edit_));
    // A limit of 0 asks for the largest one, which reads back as 0x7FFFFFFE for this one-line
    // edit.
    SendMessage(edit_, EM_LIMITTEXT, 0, 0);
    EXPECT_EQ(0x7FFFFFFE, SendMessage(edit_, EM_GETLIMITTEXT, 0, 0));
}

TEST_F(EditTest, SelectionReplacementAndUndo) {
    SetWindowText(edit_, "hello world");
    struct Case {
        int start;
        int end;
        DWORD a;
        DWORD b;
    };
    // The text is 11 characters long. An end of -1 means the end of the text, reversed ends are
    // swapped (8,3 gives 3,8) and 400 is cut to 11. A start of -1 drops the selection; it follows
    // the case that left 4 to 11 selected and expects the caret at 11, so the order of the cases
    // matters.
    const Case cases[] = {{0, -1, 0, 11}, {6, 11, 6, 11}, {8, 3, 3, 8}, {4, 400, 4, 11}, {-1, 0, 11, 11}};
    SendMessage(edit_, EM_SETSEL, 11, 11);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.end));
        SendMessage(edit_, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
        EXPECT_EQ(std::make_pair(c.a, c.b), sel(edit_));
    }
    // With null pointers the answer comes only from the return value: start in the low word, end
    // in the high word.
    EXPECT_EQ(MAKELRESULT(11, 11), SendMessage(edit_, EM_GETSEL, 0, 0));
    SendMessage(edit_, EM_SETSEL, 6, 11);
    // The TRUE in wParam makes the replacement undoable, which the EM_CANUNDO and EM_UNDO checks
    // depend on.
    SendMessage(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("there"));
    EXPECT_EQ("hello there", textOf(edit_));
    EXPECT_EQ(TRUE, SendMessage(edit_, EM_CANUNDO, 0, 0));
    SendMessage(edit_, EM_UNDO, 0, 0);
    EXPECT_EQ("hello world", textOf(edit_));
    // Backspace over a selection removes it; Delete removes the next character.
    SendMessage(edit_, EM_SETSEL, 0, 6);
    type(edit_, "\b");
    EXPECT_EQ("world", textOf(edit_));
    SendMessage(edit_, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ("orld", textOf(edit_));
    // A key message carries no Shift state, so it is set separately. With it down, End extends the
    // selection from the caret at 0 to 4, the length of "orld". It is released again so that later
    // keys are not taken as shifted.
    plat::setKeyState(VK_SHIFT, true);
    SendMessage(edit_, WM_KEYDOWN, VK_END, 0);
    plat::setKeyState(VK_SHIFT, false);
    EXPECT_EQ(std::make_pair(DWORD{0}, DWORD{4}), sel(edit_));
}

TEST_F(EditTest, StylesFilterWhatIsTyped) {
    HWND number = GetDlgItem(dlg_, 303);
    type(number, "1a2");
    EXPECT_EQ("12", textOf(number));
    HWND upper = GetDlgItem(dlg_, 304);
    type(upper, "ab");
    EXPECT_EQ("", textOf(upper));  // read-only
    SendMessage(upper, EM_SETREADONLY, FALSE, 0);
    type(upper, "ab");
    EXPECT_EQ("AB", textOf(upper));
    // The edit was created without ES_PASSWORD; setting a mask character must turn that style on
    // as well.
    SendMessage(edit_, EM_SETPASSWORDCHAR, '#', 0);
    EXPECT_EQ('#', SendMessage(edit_, EM_GETPASSWORDCHAR, 0, 0));
    EXPECT_TRUE(GetWindowLongPtr(edit_, GWL_STYLE) & ES_PASSWORD);
    type(edit_, "pw");
    EXPECT_EQ("pw", textOf(edit_));  // the text is kept; only the display is masked
}

TEST_F(EditTest, MultiLineLines) {
    HWND m = GetDlgItem(dlg_, 302);
    // The typed "\r" is stored as "\r\n", two characters, so "two" starts at 3 + 2 = 5.
    type(m, "one\rtwo");
    EXPECT_EQ("one\r\ntwo", textOf(m));
    EXPECT_EQ(2, SendMessage(m, EM_GETLINECOUNT, 0, 0));
    EXPECT_EQ(5, SendMessage(m, EM_LINEINDEX, 1, 0));
    EXPECT_EQ(-1, SendMessage(m, EM_LINEINDEX, 2, 0));
    // EM_LINELENGTH takes a character position, not a line number. Position 6 is within "two",
    // hence 3.
    EXPECT_EQ(3, SendMessage(m, EM_LINELENGTH, 6, 0));
    EXPECT_EQ(1, SendMessage(m, EM_LINEFROMCHAR, 6, 0));
    char buf[8] = {};
    // EM_GETLINE reads the buffer's capacity from its first WORD and then overwrites it with text.
    // A capacity of 2 yields "tw" with no terminating null promised, so the bytes are compared by
    // count.
    const WORD size = 2;
    std::memcpy(buf, &size, sizeof size);
    EXPECT_EQ(2, SendMessage(m, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)));
    EXPECT_EQ(0, std::memcmp(buf, "tw", 2));
    // Backspace at a line start removes the whole line break.
    SendMessage(m, EM_SETSEL, 5, 5);
    // The caret is at 5, just after the break, so one backspace has to remove both characters 3
    // and 4. Removing only one would leave half a line break in the text.
    type(m, "\b");
    EXPECT_EQ("onetwo", textOf(m));
    // Enter reaches a multi-line edit with ES_WANTRETURN; a one-line edit leaves it to the dialog.
    MSG enter;
    enter.hwnd = m;
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    // A dialog asks this before acting on a key, passing the pending message in lParam.
    // DLGC_WANTMESSAGE in the answer claims that key for the control.
    EXPECT_TRUE(SendMessage(m, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTMESSAGE);
    enter.hwnd = edit_;
    EXPECT_FALSE(SendMessage(edit_, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTMESSAGE);
}

}  // namespace
