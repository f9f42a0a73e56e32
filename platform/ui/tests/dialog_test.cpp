/*
 * Runs the toolkit's Win32-style dialogs headless and checks what a program would see: return
 * values, message order, focus, fonts and window states. A test queues steps on a
 * ScriptedResponder under a dialog's name, then makes the blocking dialog call, and the steps play
 * inside that call. The script must therefore be in place before the dialog starts. Messages reach
 * uitest::loggingProc, whose shared log keeps lines for later comparison and whose handler decides
 * the answers. The fixture registers two templates and a default handler before each test, and
 * tests replace either one as they need.
 */
#include "platform/ui/dialog.h"

#include "platform/ui/help.h"
#include "platform/ui/paint.h"
#include "platform/ui/responder.h"
#include "platform/ui/tests/uitest.h"

using uitest::log;
using uitest::UiTest;

namespace {

// The one-line question dialog, as a program would register it.
ui::DialogTemplate editTemplate() {
    // Rectangles hold x, y, width and height in dialog units, not pixels. The edit field comes
    // before its label in the list, so it is the first control that can take the focus when the
    // dialog shows.
    return {"DLGEDIT1",
            "Edit",
            {0, 0, 186, 62},
            {ui::editText(301, 7, 20, 172, 12, ES_AUTOHSCROLL), ui::ltext("??", 601, 7, 7, 172, 10),
             ui::defPushButton("&OK", IDOK, 75, 41, 50, 14), ui::pushButton("&Cancel", IDCANCEL, 129, 41, 50, 14)}};
}

// Two groups of radio buttons, check boxes, a disabled and a hidden control in the tab order.
ui::DialogTemplate optionsTemplate() {
    // The list order is the tab order. WS_GROUP on 101, 110 and IDOK starts a new group each time,
    // so the arrow keys stay among 101, 102 and 103. Moving a control or its WS_GROUP changes what
    // the Tab and arrow tests expect.
    ui::DialogTemplate t{
        "DLGOPTIONS",
        "Options",
        {10, 10, 200, 120},
        {ui::autoRadioButton("&One", 101, 7, 7, 60, 10, WS_GROUP | WS_TABSTOP),
         ui::autoRadioButton("&Two", 102, 7, 19, 60, 10), ui::autoRadioButton("T&hree", 103, 7, 31, 60, 10),
         ui::autoCheckBox("&Check", 110, 7, 45, 60, 10, WS_GROUP), ui::editText(301, 7, 60, 100, 12),
         ui::editText(302, 7, 75, 100, 12, WS_DISABLED), ui::editText(303, 7, 90, 100, 12),
         ui::defPushButton("OK", IDOK, 140, 7, 50, 14, WS_GROUP), ui::pushButton("Cancel", IDCANCEL, 140, 24, 50, 14),
         ui::pushButton("&Apply", 501, 140, 41, 50, 14)}};
    // The index counts from zero through the list above, so a control inserted before 303 would
    // make this hide the wrong one.
    t.controls[6].hidden = true;  // 303
    return t;
}

// Blocks until the dialog has ended and gives back its result. The param arrives as the lParam of
// WM_INITDIALOG, which the log writes after INITDIALOG.
INT_PTR runEdit(HWND owner = 0, LPARAM param = 0) {
    return DialogBoxParam(0, "DLGEDIT1", owner, uitest::loggingProc, param);
}

// Registration by name replaces an earlier entry, so registering in SetUp gives each test the
// plain templates even when the one before changed DLGEDIT1.
class DialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ui::registerDialog(editTemplate());
        ui::registerDialog(optionsTemplate());
        // Ends a dialog with the id of the pressed button. A test that sets its own handler has to
        // pass button commands on to endOnButtons, or end the dialog some other way.
        log().handler = uitest::endOnButtons;
    }
};

TEST_F(DialogTest, ControlsComeFromTheTemplateInDialogUnits) {
    ui::ScriptedResponder r;
    HWND seen = 0;
    // The name is in lower case on purpose: the template is registered in capitals and must still
    // match.
    r.onDialog("dlgedit1")
        .call([&](HWND dlg) {
            // Kept beyond the script, so that the checks after the run can tell that this step ran
            // and that the window was destroyed.
            seen = dlg;
            char cls[32];
            GetClassName(GetDlgItem(dlg, 301), cls, sizeof cls);
            EXPECT_STREQ("Edit", cls);
            char text[32];
            GetDlgItemText(dlg, IDOK, text, sizeof text);
            EXPECT_STREQ("&OK", text);
            GetWindowText(dlg, text, sizeof text);
            EXPECT_STREQ("Edit", text);
            EXPECT_EQ("DLGEDIT1", ui::dialogName(dlg));
            EXPECT_TRUE(ui::isModalDialog(dlg));
            // The control sits where its dialog units say.
            RECT want{7, 20, 7 + 172, 20 + 12};
            // Turns the units into client pixels. GetWindowRect answers in screen pixels, so the
            // client origin is subtracted below before the two are compared.
            MapDialogRect(dlg, &want);
            RECT got;
            GetWindowRect(GetDlgItem(dlg, 301), &got);
            POINT origin{0, 0};
            ClientToScreen(dlg, &origin);
            EXPECT_EQ(want.left, got.left - origin.x);
            EXPECT_EQ(want.top, got.top - origin.y);
            EXPECT_EQ(want.right - want.left, got.right - got.left);
            EXPECT_EQ(want.bottom - want.top, got.bottom - got.top);
            // The font of the dialog went to every control.
            EXPECT_NE(0, SendMessage(dlg, WM_GETFONT, 0, 0));
            EXPECT_EQ(SendMessage(dlg, WM_GETFONT, 0, 0), SendDlgItemMessage(dlg, 301, WM_GETFONT, 0, 0));
            // A horizontal unit is a quarter of the average character width, a vertical an eighth of the height.
            RECT units{0, 0, 4, 8};
            MapDialogRect(dlg, &units);
            EXPECT_GT(units.right, 2);
            // Eight vertical units make a full character height and four horizontal ones an
            // average character width, and a character is taller than it is wide.
            EXPECT_GT(units.bottom, units.right);
        })
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, runEdit());
    EXPECT_NE(0u, seen);
    EXPECT_FALSE(IsWindow(seen));
}

// On screen the backend names the font the toolkit draws with; the dialog takes its units from it,
// so a larger text scale gives a larger dialog, and a template's size in points scales alike.
TEST_F(DialogTest, DialogUnitsFollowTheScreensDialogFont) {
    // Runs the dialog once and returns the pixel size of a 4 by 8 unit rectangle, which is one
    // average character. The font is read within the script, while the dialog still exists, and
    // handed back through lf.
    auto unitsAndFont = [&](LOGFONT& lf) {
        SIZE units{};
        ui::ScriptedResponder r;
        r.onDialog("dlgedit1")
            .call([&](HWND dlg) {
                RECT u{0, 0, 4, 8};
                MapDialogRect(dlg, &u);
                units = SIZE{u.right, u.bottom};
                // Cleared first, so a failed GetObject cannot pass with the values of the previous
                // run.
                lf = LOGFONT{};
                GetObject(static_cast<HFONT>(SendMessage(dlg, WM_GETFONT, 0, 0)), sizeof lf, &lf);
            })
            .press(IDCANCEL);
        runEdit();
        return units;
    };
    LOGFONT lf;
    const SIZE plain = unitsAndFont(lf);
    // 8 * 96 / 72 is 10.67, rounded to 11. The minus sign is the LOGFONT way to ask for a
    // character height instead of a cell height.
    EXPECT_EQ(-11, lf.lfHeight) << "8 points at 96 dpi";

    // 11 pixels is the height the plain run had, so the units must come out the same although the
    // face is now named.
    ui::setScreenDialogFont("DejaVu Sans", 11);
    const SIZE same = unitsAndFont(lf);
    EXPECT_STREQ("DejaVu Sans", lf.lfFaceName);
    EXPECT_EQ(plain.cx, same.cx);
    EXPECT_EQ(plain.cy, same.cy);

    ui::setScreenDialogFont("DejaVu Sans", 22);  // text at twice the size
    const SIZE large = unitsAndFont(lf);
    EXPECT_EQ(-22, lf.lfHeight);
    // Units are whole pixels and font metrics are rounded, so doubling is only exact to within a
    // pixel or so.
    EXPECT_NEAR(2.0 * plain.cx, large.cx, 1.5);
    EXPECT_NEAR(2.0 * plain.cy, large.cy, 1.5);

    ui::DialogTemplate big = editTemplate();
    big.pointSize = 12;  // 12 points: one and a half times the screen's 8
    ui::registerDialog(big);
    unitsAndFont(lf);
    // The screen font's 22 pixels stand for 8 points, so 12 points give 22 * 12 / 8 = 33.
    EXPECT_EQ(-33, lf.lfHeight);

    ui::setScreenDialogFont("", 0);  // headless again: the template's own font
    // Replaces the 12 point template, which was registered under the same name.
    ui::registerDialog(editTemplate());
    unitsAndFont(lf);
    EXPECT_EQ(-11, lf.lfHeight);
}

TEST_F(DialogTest, ModalRunTypesPressesAndReturnsInWin32Order) {
    // Filled while IDOK is being handled, before endOnButtons ends the dialog; after the run there
    // is no edit field left to read.
    std::string atOk;
    log().handler = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> std::optional<INT_PTR> {
        if (m == WM_COMMAND && LOWORD(wp) == IDOK) {
            char buf[64];
            GetDlgItemText(h, 301, buf, sizeof buf);
            atOk = buf;
        }
        return uitest::endOnButtons(h, m, wp, lp);
    };
    ui::ScriptedResponder r;
    r.onDialog("DLGEDIT1").type(301, "ab").expectText(301, "ab").press(IDOK);
    EXPECT_EQ(IDOK, runEdit(0, 42));
    EXPECT_EQ("ab", atOk);
    // The 42 is the param of runEdit. COMMAND lines hold the control id and the notification code,
    // so 1:0 is a click on IDOK. The missing CLOSE line shows that a button press does not pass
    // through WM_CLOSE.
    EXPECT_EQ((std::vector<std::string>{"INITDIALOG 42", "COMMAND 1:0", "DESTROY", "NCDESTROY"}),
              uitest::linesStartingWith({"INITDIALOG", "COMMAND 1:", "COMMAND 2:", "CLOSE", "DESTROY", "NCDESTROY"}));
    // The edit field: focus when the dialog shows, update and change for each character, and
    // the focus goes to OK when it is clicked.
    const std::string setFocus = "COMMAND 301:" + std::to_string(EN_SETFOCUS);
    const std::string update = "COMMAND 301:" + std::to_string(EN_UPDATE);
    const std::string change = "COMMAND 301:" + std::to_string(EN_CHANGE);
    const std::string killFocus = "COMMAND 301:" + std::to_string(EN_KILLFOCUS);
    EXPECT_EQ((std::vector<std::string>{setFocus, update, change, update, change, killFocus}),
              uitest::linesStartingWith({"COMMAND 301:"}));
    EXPECT_EQ((std::vector<std::string>{"dialog DLGEDIT1"}), r.events());
    // Nothing left over means that each scripted step was reached before the dialog ended.
    EXPECT_TRUE(r.unused().empty());
}

TEST_F(DialogTest, EnterEscapeAndTheDefaultButton) {
    // A script here must close the dialog itself, because the loop below adds no step of its own;
    // result is the value the dialog then returns.
    struct Case {
        const char* what;
        std::function<void(ui::DialogScript&)> script;
        INT_PTR result;
    };
    const Case cases[] = {
        {"Enter presses the default button", [](ui::DialogScript& s) { s.key(VK_RETURN); }, IDOK},
        {"Escape presses Cancel", [](ui::DialogScript& s) { s.key(VK_ESCAPE); }, IDCANCEL},
        {"Enter on a focused push button presses it",
         [](ui::DialogScript& s) {
             // With TRUE as lParam, WM_NEXTDLGCTL takes wParam as the window to focus. With the
             // focus on Apply, Enter must give 501 and not the template's default, IDOK.
             s.call([](HWND d) {
                  SendMessage(d, WM_NEXTDLGCTL, static_cast<WPARAM>(GetDlgItem(d, 501)), TRUE);
              }).key(VK_RETURN);
         },
         501},
        {"DM_SETDEFID moves the default",
         [](ui::DialogScript& s) {
             s.call([](HWND d) {
                  SendMessage(d, DM_SETDEFID, 501, 0);
                  // The answer carries the id in the low word and DC_HASDEFID in the high word.
                  // The button styles have to follow: 501 gains the default look and IDOK loses
                  // it.
                  EXPECT_EQ(MAKELRESULT(501, DC_HASDEFID), SendMessage(d, DM_GETDEFID, 0, 0));
                  EXPECT_EQ(BS_DEFPUSHBUTTON, GetWindowLongPtr(GetDlgItem(d, 501), GWL_STYLE) & BS_TYPEMASK);
                  EXPECT_EQ(BS_PUSHBUTTON, GetWindowLongPtr(GetDlgItem(d, IDOK), GWL_STYLE) & BS_TYPEMASK);
              }).key(VK_RETURN);
         },
         501},
        {"the close box is Cancel", [](ui::DialogScript& s) { s.close(); }, IDCANCEL},
        {"a disabled Cancel keeps Escape from closing",
         [](ui::DialogScript& s) {
             // The later press of IDOK tells the outcomes apart. Had Escape closed the dialog, the
             // result would be IDCANCEL and that step would stay unused.
             s.call([](HWND d) { EnableWindow(GetDlgItem(d, IDCANCEL), FALSE); }).key(VK_ESCAPE).press(IDOK);
         },
         IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One responder for each case, so no steps carry over from one run to the next.
        ui::ScriptedResponder r;
        c.script(r.onDialog("DLGOPTIONS"));
        EXPECT_EQ(c.result, DialogBoxParam(0, "DLGOPTIONS", 0, uitest::loggingProc, 0));
        EXPECT_TRUE(r.unused().empty());
    }
    // The default id is the template's default push button at first.
    ui::ScriptedResponder r;
    r.onDialog("DLGOPTIONS")
        .call([](HWND d) { EXPECT_EQ(MAKELRESULT(IDOK, DC_HASDEFID), SendMessage(d, DM_GETDEFID, 0, 0)); })
        .press(IDCANCEL);
    DialogBoxParam(0, "DLGOPTIONS", 0, uitest::loggingProc, 0);
}

TEST_F(DialogTest, CloseBoxGoesThroughWmClose) {
    ui::ScriptedResponder r;
    r.onDialog("DLGEDIT1").close();
    EXPECT_EQ(IDCANCEL, runEdit());
    // The close box sends WM_CLOSE, which turns into the command of IDCANCEL (2), and that command
    // ends the dialog. A handler for Cancel therefore covers the close box too.
    EXPECT_EQ((std::vector<std::string>{"CLOSE", "COMMAND 2:0", "DESTROY", "NCDESTROY"}),
              uitest::linesStartingWith({"CLOSE", "COMMAND 2:", "DESTROY", "NCDESTROY"}));
}

TEST_F(DialogTest, TabSkipsDisabledHiddenAndStaticControls) {
    ui::ScriptedResponder r;
    std::vector<int> focus;
    // Records the id of the control that has the focus at this point of the script.
    auto note = [&](HWND d) {
        focus.push_back(GetDlgCtrlID(GetFocus()));
        (void)d;
    };
    // Six Tabs make a full round. Shift is a key state held by the platform layer, so it is set
    // before the last Tab and released again before Cancel is pressed.
    r.onDialog("DLGOPTIONS")
        .call(note)
        .key(VK_TAB)
        .call(note)
        .key(VK_TAB)
        .call(note)
        .key(VK_TAB)
        .call(note)
        .key(VK_TAB)
        .call(note)
        .key(VK_TAB)
        .call(note)
        .key(VK_TAB)
        .call(note)
        .call([](HWND) { plat::setKeyState(VK_SHIFT, true); })
        .key(VK_TAB)
        .call(note)
        .call([](HWND) { plat::setKeyState(VK_SHIFT, false); })
        .press(IDCANCEL);
    DialogBoxParam(0, "DLGOPTIONS", 0, uitest::loggingProc, 0);
    // 101 first (the group's tab stop), then the check box, the edit, OK, Cancel, Apply, back to
    // 101; Shift+Tab goes back to Apply.
    EXPECT_EQ((std::vector<int>{101, 110, 301, IDOK, IDCANCEL, 501, 101, 501}), focus);
}

TEST_F(DialogTest, ArrowsMoveWithinARadioGroupAndCheck) {
    ui::ScriptedResponder r;
    r.onDialog("DLGOPTIONS")
        .check(101)
        .key(VK_DOWN)
        .call([](HWND d) {
            // One arrow press does three things: it moves the focus, checks the new button and
            // unchecks the old one.
            EXPECT_EQ(102, GetDlgCtrlID(GetFocus()));
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, 102));
            EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(d, 101));
            // The checked radio button is the group's tab stop now.
            EXPECT_TRUE(GetWindowLongPtr(GetDlgItem(d, 102), GWL_STYLE) & WS_TABSTOP);
            EXPECT_FALSE(GetWindowLongPtr(GetDlgItem(d, 101), GWL_STYLE) & WS_TABSTOP);
        })
        .key(VK_DOWN)
        .key(VK_DOWN)  // wraps within the group
        .call([](HWND d) {
            // From 102, the first Down goes to 103 and the second back to 101, not on to the check
            // box 110, which starts the next group.
            EXPECT_EQ(101, GetDlgCtrlID(GetFocus()));
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, 101));
            EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(d, 103));
        })
        .press(IDOK);
    EXPECT_EQ(IDOK, DialogBoxParam(0, "DLGOPTIONS", 0, uitest::loggingProc, 0));
}

TEST_F(DialogTest, MnemonicsPressButtonsAndFocusAfterLabels) {
    ui::ScriptedResponder r;
    r.onDialog("DLGOPTIONS")
        .call([](HWND d) {
            // Alt with a letter arrives as WM_SYSCHAR. The message goes straight to
            // IsDialogMessage, without the queue. The lower-case c matches "&Check"; "Cancel" has
            // no mnemonic in this template, so there is no clash.
            MSG m;
            m.hwnd = GetFocus();
            m.message = WM_SYSCHAR;
            m.wParam = 'c';
            EXPECT_TRUE(IsDialogMessage(d, &m));
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, 110));
            m.wParam = 'h';
            IsDialogMessage(d, &m);
            // For a radio button the mnemonic both moves the focus and checks it.
            EXPECT_EQ(103, GetDlgCtrlID(GetFocus()));
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, 103));
        })
        .call([](HWND d) {
            MSG m;
            m.hwnd = GetFocus();
            m.message = WM_SYSCHAR;
            // A capital letter works as the small ones did above. It presses Apply, and
            // endOnButtons then ends the dialog with 501, which is why the script needs no closing
            // step.
            m.wParam = 'A';
            IsDialogMessage(d, &m);
        });
    EXPECT_EQ(501, DialogBoxParam(0, "DLGOPTIONS", 0, uitest::loggingProc, 0));
}

TEST_F(DialogTest, NestedModalDialogDisablesItsOwnerAndEnablesItAgain) {
    HWND main = makeMainWindow();
    HWND outer = 0;
    INT_PTR innerResult = 0;
    log().handler = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> std::optional<INT_PTR> {
        // Caught before endOnButtons, which would end the outer dialog with 501. The inner dialog
        // runs inside this command with the outer one as owner, so the outer call waits here until
        // the inner has returned.
        if (m == WM_COMMAND && LOWORD(wp) == 501) {
            innerResult = DialogBoxParam(0, "DLGEDIT1", h, uitest::loggingProc, 7);
            return TRUE;
        }
        return uitest::endOnButtons(h, m, wp, lp);
    };
    ui::ScriptedResponder r;
    // The step after press(501) runs only once the inner dialog is over. It checks that the outer
    // one is enabled and active again while the main window is still disabled.
    r.onDialog("DLGOPTIONS")
        .call([&](HWND d) {
            outer = d;
            EXPECT_FALSE(IsWindowEnabled(main));
            EXPECT_TRUE(IsWindowEnabled(d));
        })
        .press(501)
        .call([&](HWND d) {
            EXPECT_TRUE(IsWindowEnabled(d));
            EXPECT_EQ(d, GetActiveWindow());
            EXPECT_FALSE(IsWindowEnabled(main));
        })
        .press(IDOK);
    r.onDialog("DLGEDIT1")
        .call([&](HWND d) {
            // While the inner dialog runs, both windows below it are disabled: its owner, and the
            // main window that the outer dialog had disabled before.
            EXPECT_FALSE(IsWindowEnabled(outer));
            EXPECT_FALSE(IsWindowEnabled(main));
            EXPECT_EQ(outer, GetWindow(d, GW_OWNER));
            EXPECT_EQ(2u, ui::modalDialogs().size());
        })
        .type(301, "inner")
        .press(IDOK);
    EXPECT_EQ(IDOK, DialogBoxParam(0, "DLGOPTIONS", main, uitest::loggingProc, 0));
    EXPECT_EQ(IDOK, innerResult);
    EXPECT_TRUE(IsWindowEnabled(main));
    // Ending the last modal dialog gives activation back to its owner as well as enabling it.
    EXPECT_EQ(main, GetActiveWindow());
    EXPECT_TRUE(ui::modalDialogs().empty());
    EXPECT_EQ((std::vector<std::string>{"dialog DLGOPTIONS", "dialog DLGEDIT1"}), r.events());
}

TEST_F(DialogTest, EndDialogDuringInitNeverShowsTheDialog) {
    HWND main = makeMainWindow();
    bool shown = false;
    log().handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<INT_PTR> {
        if (m == WM_INITDIALOG) {
            // The owner is disabled before WM_INITDIALOG arrives, so ending the dialog this early
            // must still enable it again.
            EXPECT_FALSE(IsWindowEnabled(main));
            // 77 is the id of no control in the template, so the result can only come from this
            // call.
            EndDialog(h, 77);
            return TRUE;
        }
        if (m == WM_SHOWWINDOW) shown = true;
        return std::nullopt;
    };
    EXPECT_EQ(77, runEdit(main));
    EXPECT_FALSE(shown);
    EXPECT_TRUE(IsWindowEnabled(main));
    // No script was set, yet nothing is reported: a dialog that ends during its initialization
    // never gets as far as asking for one.
    EXPECT_TRUE(ui::takeFailures().empty());
}

TEST_F(DialogTest, UnexpectedDialogFailsWithItsNameAndIsCancelled) {
    expectFailures();
    HWND main = makeMainWindow();
    // With no responder in place, the dialog is cancelled instead of waiting for input that would
    // never come, so the call returns.
    EXPECT_EQ(IDCANCEL, runEdit(main));
    EXPECT_EQ((std::vector<std::string>{"unexpected dialog DLGEDIT1"}), ui::takeFailures());
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_EQ(1u, plat::windowCount());  // the dialog and its controls are gone
}

TEST_F(DialogTest, ScriptThatLeavesTheDialogOpenFails) {
    expectFailures();
    ui::ScriptedResponder r;
    // The script types but never closes the dialog. The run cancels it and reports the failure, so
    // a forgotten closing step cannot hang a test.
    r.onDialog("DLGEDIT1").type(301, "x");
    EXPECT_EQ(IDCANCEL, runEdit());
    EXPECT_EQ((std::vector<std::string>{"dialog DLGEDIT1 still open after its script"}), ui::takeFailures());
}

TEST_F(DialogTest, StepOnAMissingControlFails) {
    expectFailures();
    ui::ScriptedResponder r;
    // Neither template has a control 399. The failed step cancels the dialog, and the press of
    // IDOK after it no longer counts: the result is IDCANCEL.
    r.onDialog("DLGEDIT1").type(399, "x").press(IDOK);
    EXPECT_EQ(IDCANCEL, runEdit());
    const auto failures = ui::takeFailures();
    ASSERT_EQ(1u, failures.size());
    EXPECT_EQ("dialog DLGEDIT1: type: no control 399", failures[0]);
}

TEST_F(DialogTest, MissingTemplateFails) {
    // The two calls fail differently, as in Win32: a modal call returns -1 and a modeless one a
    // null window.
    EXPECT_EQ(-1, DialogBoxParam(0, "DLGNONE", 0, uitest::loggingProc, 0));
    EXPECT_EQ(0u, CreateDialogParam(0, "DLGNONE", 0, uitest::loggingProc, 0));
    EXPECT_EQ(-1, DialogBoxParam(0, MAKEINTRESOURCE(136), 0, uitest::loggingProc, 0));
    ui::DialogTemplate numbered = editTemplate();
    // A numeric resource id is looked up as "#" and its decimal digits, so this name makes the
    // call for 136, which failed above, succeed.
    numbered.name = "#136";
    ui::registerDialog(numbered);
    ui::ScriptedResponder r;
    r.onDialog("#136").press(IDOK);
    EXPECT_EQ(IDOK, DialogBoxParam(0, MAKEINTRESOURCE(136), 0, uitest::loggingProc, 0));
}

// A template registered by its maker is made at its first look-up, once; registering a template
// or a maker under the same name (in any case) replaces what was there.
TEST_F(DialogTest, ADialogMakerRunsAtTheFirstLookUpOnly) {
    // Counts the maker's runs: 0 after registration, 1 after the first look-up, and still 1 after
    // a second look-up and a whole dialog run.
    int made = 0;
    ui::registerDialogMaker("DLGLATER", [&made] {
        ++made;
        ui::DialogTemplate t = editTemplate();
        t.name = "DLGLATER";
        t.caption = "Later";
        return t;
    });
    EXPECT_EQ(made, 0);
    const ui::DialogTemplate* t = ui::findDialog(0, "dlglater");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->caption, "Later");
    // The same pointer again: the template made the first time is kept and handed out.
    EXPECT_EQ(ui::findDialog(0, "DLGLATER"), t);
    ui::ScriptedResponder r;
    r.onDialog("DLGLATER").press(IDOK);
    EXPECT_EQ(IDOK, DialogBoxParam(0, "DLGLATER", 0, uitest::loggingProc, 0));
    EXPECT_EQ(made, 1);
    // A maker replaces the template of its name, and a template the maker.
    ui::registerDialogMaker("DLGEDIT1", [] {
        ui::DialogTemplate t = editTemplate();
        t.caption = "Made";
        return t;
    });
    EXPECT_EQ(ui::findDialog(0, "DLGEDIT1")->caption, "Made");
    // Left without a look-up, so the template registered below has to replace a maker that is
    // still waiting. If the maker won, the caption would be "Edit" and not "Plain".
    ui::registerDialogMaker("DLGEDIT1", [] { return editTemplate(); });
    ui::registerDialog(optionsTemplate());
    ui::DialogTemplate plain = editTemplate();
    plain.caption = "Plain";
    ui::registerDialog(plain);
    EXPECT_EQ(ui::findDialog(0, "DLGEDIT1")->caption, "Plain");
    EXPECT_EQ(ui::findDialog(0, "DLGNONE"), nullptr);
}

TEST_F(DialogTest, UnknownControlClassFailsTheDialog) {
    expectFailures();
    ui::DialogTemplate t = editTemplate();
    t.name = "DLGBAD";
    // Stands last in the list, behind four good controls. The window count of 0 below shows that a
    // failure this late leaves neither the dialog nor those controls behind.
    t.controls.push_back(ui::control("", 700, "NoSuchClass", 0, 0, 0, 10, 10));
    EXPECT_EQ(-1, DialogBoxIndirectParam(0, &t, 0, uitest::loggingProc, 0));
    EXPECT_EQ(1u, ui::takeFailures().size());
    EXPECT_EQ(0u, plat::windowCount());
}

TEST_F(DialogTest, WmQuitEndsTheModalLoopAndStaysQueued) {
    ui::ScriptedResponder r;
    // There is no closing step, as WM_QUIT itself ends the modal loop, with IDCANCEL as the
    // result.
    r.onDialog("DLGEDIT1").call([](HWND) { PostQuitMessage(3); });
    EXPECT_EQ(IDCANCEL, runEdit());
    MSG m;
    // The message must still be in the queue with its exit code of 3, so that the program's own
    // message loop can end too.
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(WM_QUIT, m.message);
    EXPECT_EQ(3u, m.wParam);
}

TEST_F(DialogTest, ModelessDialogsKeepKeyboardRouting) {
    ui::DialogTemplate t = optionsTemplate();
    // Creating a modeless dialog shows it only if its template has this style, and the focus
    // checks below need a visible one.
    t.style |= WS_VISIBLE;
    HWND first = CreateDialogParam(0, nullptr, 0, uitest::loggingProc, 0);
    EXPECT_EQ(0u, first);
    first = CreateDialogIndirectParam(0, &t, 0, uitest::loggingProc, 0);
    HWND second = CreateDialogIndirectParam(0, &t, 0, uitest::loggingProc, 0);
    ASSERT_NE(0u, first);
    ASSERT_NE(0u, second);
    EXPECT_FALSE(ui::isModalDialog(first));
    // Puts both dialogs on the list whose keyboard messages the pump routes, so that Tab and
    // Escape work without a modal loop.
    ui::addModelessDialog(first);
    ui::addModelessDialog(second);
    EXPECT_EQ(second, GetActiveWindow());
    EXPECT_EQ(101, GetDlgCtrlID(GetFocus()));

    // Posts a key press to whatever has the focus now and pumps it through before returning, so
    // the focus can be checked straight after. The key-up's lParam has a repeat count of 1 and the
    // two top bits set, which mark a key that was down and is being released.
    auto pressKey = [](UINT vk) {
        PostMessage(GetFocus(), WM_KEYDOWN, vk, 1);
        PostMessage(GetFocus(), WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
        plat::pumpPending();
    };
    pressKey(VK_TAB);
    EXPECT_EQ(110, GetDlgCtrlID(GetFocus()));
    // Both dialogs use the same control ids, so the id alone would not tell which of them moved
    // its focus.
    EXPECT_TRUE(IsChild(second, GetFocus()));

    // Closing the first keeps the routing of the second.
    DestroyWindow(first);
    pressKey(VK_TAB);
    EXPECT_EQ(301, GetDlgCtrlID(GetFocus()));

    // Escape in a modeless dialog is its Cancel command; this one destroys itself on it.
    log().handler = [](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<INT_PTR> {
        if (m == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
            // A modeless dialog has no loop for EndDialog to end, so it has to be destroyed, and
            // this handler replaces endOnButtons for that.
            DestroyWindow(h);
            return TRUE;
        }
        return std::nullopt;
    };
    pressKey(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(0u, plat::windowCount());
}

TEST_F(DialogTest, GetDlgItemIntReadsNumbersStrictly) {
    ui::DialogTemplate t = editTemplate();
    // Created without WS_VISIBLE and without a script: the text functions need the window to
    // exist, not to be shown.
    HWND d = CreateDialogIndirectParam(0, &t, 0, uitest::loggingProc, 0);
    ASSERT_NE(0u, d);
    struct Case {
        const char* text;
        BOOL isSigned;
        BOOL ok;
        UINT value;
    };
    // Spaces around a number are accepted, letters after it are not. The limits are those of 32
    // bits: 4294967295 fits unsigned and one more fails; 2147483648 is one too many for signed,
    // while -2147483648 just fits and comes back as 0x80000000. Failures give 0, which is why ok
    // is checked as well.
    const Case cases[] = {
        {"42", FALSE, TRUE, 42},
        {"  -7 ", TRUE, TRUE, static_cast<UINT>(-7)},
        {"-7", FALSE, FALSE, 0},
        {"12x", TRUE, FALSE, 0},
        {"", TRUE, FALSE, 0},
        {"4294967295", FALSE, TRUE, 4294967295u},
        {"4294967296", FALSE, FALSE, 0},
        {"2147483648", TRUE, FALSE, 0},
        {"-2147483648", TRUE, TRUE, 0x80000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetDlgItemText(d, 301, c.text);
        // Neither TRUE nor FALSE, so a call that leaves the flag unset is noticed.
        BOOL ok = -1;
        EXPECT_EQ(c.value, GetDlgItemInt(d, 301, &ok, c.isSigned));
        EXPECT_EQ(c.ok, ok);
    }
    // The signed flag decides the text: unsigned, the same bits would read 4294967284.
    SetDlgItemInt(d, 301, static_cast<UINT>(-12), TRUE);
    char buf[16];
    GetDlgItemText(d, 301, buf, sizeof buf);
    EXPECT_STREQ("-12", buf);
    DestroyWindow(d);
}

TEST_F(DialogTest, F1InADialogPostsTheHelpRequestToTheActiveWindow) {
    ui::installHelpKeyHook();
    std::vector<WPARAM> requests;
    log().handler = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> std::optional<INT_PTR> {
        // Taken here and kept away from endOnButtons. The dialog has no owner and is itself the
        // active window, so the request comes to its own procedure.
        if (m == ui::WM_HELPREQUEST) {
            requests.push_back(wp);
            return TRUE;
        }
        return uitest::endOnButtons(h, m, wp, lp);
    };
    ui::ScriptedResponder r;
    r.onDialog("DLGEDIT1").key(VK_F1).press(IDOK);
    EXPECT_EQ(IDOK, runEdit());
    // Exactly one request for one key press, with MSGF_DIALOGBOX telling that F1 was pressed in a
    // dialog.
    EXPECT_EQ((std::vector<WPARAM>{static_cast<WPARAM>(MSGF_DIALOGBOX)}), requests);
}

}  // namespace
