// The question dialogs: the template the do-not-show question takes by the length and lines of its
// message, the question's run (the box counts whichever button closes it), the do-not-show rule of
// the editor's warnings, and the yes/no, yes/no/cancel and OK/cancel questions through the box.
#include "editor/dialogs/tests/dlgfixture.h"

#include "editor/dialogs/questions.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/utilresources.h"
#include "platform/ui/msgbox.h"

#include <functional>
#include <string>

namespace {

class Questions : public DialogsTest {};

// Length and line breaks each set a minimum size: up to 120 characters and two breaks fit the
// 2-line template, up to 240 characters and four breaks the 4-line one, and anything above takes
// the 6-line one. Either measure can raise the size alone, as in "a\nb\nc\nd", which has only 7
// characters but three breaks. A break at the very end opens no new line of text and is not
// counted. Cancel only decides between the two families of names.
TEST(CheckTemplate, ChosenByLengthAndLineBreaks) {
    struct Case {
        const char* what;
        std::string message;
        int withCancel;
        const char* name;
    };
    const std::string a120(120, 'a');
    const Case cases[] = {
        {"120 characters on one line", a120, 1, "DLGCHECK_2_LINE"},
        {"121 characters", a120 + "a", 1, "DLGCHECK_4_LINE"},
        {"240 characters", a120 + a120, 1, "DLGCHECK_4_LINE"},
        {"241 characters", a120 + a120 + "a", 1, "DLGCHECK_6_LINE"},
        {"two line breaks", "a\nb\nc", 1, "DLGCHECK_2_LINE"},
        {"three line breaks", "a\nb\nc\nd", 1, "DLGCHECK_4_LINE"},
        {"a break that ends the message is not counted", "a\nb\nc\n", 1, "DLGCHECK_2_LINE"},
        {"four line breaks", "a\nb\nc\nd\ne", 1, "DLGCHECK_4_LINE"},
        {"five line breaks", "a\nb\nc\nd\ne\nf", 1, "DLGCHECK_6_LINE"},
        {"empty", "", 1, "DLGCHECK_2_LINE"},
        {"without Cancel, short", "Continue?", 0, "DLGCHECKOK_2_LINE"},
        {"without Cancel, medium", a120 + "a", 0, "DLGCHECKOK_4_LINE"},
        {"without Cancel, long", a120 + a120 + "a", 0, "DLGCHECKOK_6_LINE"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.name, checkTemplateFor(c.message.c_str(), c.withCancel)) << c.what;
}

// The tick is an answer of its own: it must be kept even when the question is cancelled or closed
// with Escape, since the do-not-show rule relies on it in both cases.
TEST_F(Questions, TheQuestionRunsInItsTemplateAndTheBoxCountsWhicheverButtonClosesIt) {
    struct Case {
        const char* what;
        bool tick;
        int close;  // IDOK, IDCANCEL, or 0 for Escape
        int result;
        int checked;
    };
    const Case cases[] = {{"OK", false, IDOK, IDOK, 0},
                          {"ticked, OK", true, IDOK, IDOK, 1},
                          {"ticked, Cancel", true, IDCANCEL, IDCANCEL, 1},
                          {"ticked, Escape", true, 0, IDCANCEL, 1},
                          {"Escape", false, 0, IDCANCEL, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A caption id of 0 selects the default caption, which the script checks once the dialog
        // is open.
        auto* q = new mgrCheck(msgCannotUndo, 0, 1);
        ui::DialogScript& s = responder->onDialog("DLGCHECK_2_LINE");
        s.expectText(mgrCheck::messageId, "This operation cannot be undone.\r\nContinue?");
        s.call([](HWND dlg) {
            char caption[64];
            GetWindowText(dlg, caption, sizeof caption);
            EXPECT_STREQ(defaultCaption(), caption);
        });
        if (c.tick) s.check(mgrCheck::checkId);
        // A close value of 0 sends the Escape key instead of pressing a button, and the run must
        // then answer IDCANCEL just as the Cancel button does.
        if (c.close) s.press(c.close);
        else s.key(VK_ESCAPE);
        EXPECT_EQ(c.result, q->runModalHwnd(0));
        // The state of the box is read from the object after the window has closed, so the
        // question must not be deleted before this.
        EXPECT_EQ(c.checked, q->checkState);
        delete q;
    }
}

TEST_F(Questions, OtherCommandsLeaveTheQuestionOpenAndTheCaptionComesFromItsId) {
    ui::registerStrings({{9100, "Library Edit"}});
    // The last argument, 0, leaves out the Cancel button and so picks the DLGCHECKOK template.
    // Pressing the box twice ticks and clears it, which shows both that this does not close the
    // dialog and that the final state, 0, is the one kept.
    auto* q = new mgrCheck(msgLibraryChangeLosesUndo, 9100, 0);
    responder->onDialog("DLGCHECKOK_2_LINE")
        .press(mgrCheck::checkId)
        .press(mgrCheck::checkId)
        .call([](HWND dlg) {
            char caption[64];
            GetWindowText(dlg, caption, sizeof caption);
            EXPECT_STREQ("Library Edit", caption);
            EXPECT_FALSE(GetDlgItem(dlg, IDCANCEL));  // OK only
        })
        .press(IDOK);
    EXPECT_EQ(IDOK, q->runModalHwnd(0));
    EXPECT_EQ(0, q->checkState);
    delete q;
}

// Two results are followed separately: whether the operation goes on, and whether the warning
// stays on. A tick with Cancel shows why: the operation stops (0), and the warning is switched off
// for next time (0) as well.
TEST_F(Questions, DoNotShowRule) {
    struct Case {
        const char* what;
        int itemBefore;
        bool asked;
        bool tick;
        int close;
        int goesOn;
        int itemAfter;
        int changed;
    };
    const Case cases[] = {
        {"switched off: not asked, goes on", 0, false, false, 0, 1, 0, 1},
        {"asked and confirmed", 1, true, false, IDOK, 1, 1, 0},
        {"ticked and confirmed: off from now on", 1, true, true, IDOK, 1, 0, 1},
        {"ticked and cancelled: off, and the operation stops", 1, true, true, IDCANCEL, 0, 0, 1},
        {"cancelled: stays on, the operation stops", 1, true, false, IDCANCEL, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The item is global, so every row starts from its default value with the changed mark
        // cleared, whatever the row before it did.
        cfg_WarnUndoRedo.restoreDefault();
        cfg_WarnUndoRedo.changed = 0;
        if (!c.itemBefore) {
            cfg_WarnUndoRedo.setValue(0);
        }
        // Taken after the warning may have been switched off by setValue. In the row that asks
        // nothing, the call must leave this mark as it finds it.
        const int changedBefore = cfg_WarnUndoRedo.changed;
        // Only rows that expect a question queue a script; with the warning off, the call has to
        // answer 1 without opening a dialog.
        if (c.asked) {
            ui::DialogScript& s = responder->onDialog("DLGCHECK_2_LINE");
            if (c.tick) s.check(mgrCheck::checkId);
            s.press(c.close);
        }
        EXPECT_EQ(c.goesOn, askUnlessTurnedOff(cfg_WarnUndoRedo, msgCannotUndo, 0, 1));
        EXPECT_EQ(c.itemAfter, cfg_WarnUndoRedo.value);
        // The item is marked changed (to be written at exit) when it differs from the default.
        EXPECT_EQ(c.asked ? c.changed : changedBefore, cfg_WarnUndoRedo.changed);
    }
    // Leaves the global item at its default so that tests run later in the same program are not
    // affected by the last row.
    cfg_WarnUndoRedo.restoreDefault();
    cfg_WarnUndoRedo.changed = 0;
}

// Yes and No are translated into the editor's own answer numbers, whereas OK and Cancel keep the
// values of the message box. Each row holds a function and not a finished answer, because the box
// reply must be queued before the question is asked.
TEST_F(Questions, QuestionsThroughTheBoxAnswerTheEditorsNumbers) {
    ui::registerStrings({{9101, "Replace"}, {9102, "Replace every part?"}});
    struct Case {
        const char* what;
        int boxAnswer;
        int expected;
        std::function<int()> ask;
        UINT buttons;
    };
    const Case cases[] = {
        {"yes/no: yes", IDYES, answerYes, [] { return mgrYN("Save?", "Save").ask(); }, MB_YESNO},
        {"yes/no: no", IDNO, answerNo, [] { return mgrYN("Save?", "Save").ask(); }, MB_YESNO},
        {"yes/no/cancel: cancel", IDCANCEL, IDCANCEL, [] { return mgrYNC("Save?", "Save").ask(); }, MB_YESNOCANCEL},
        {"yes/no/cancel: yes", IDYES, answerYes, [] { return mgrYNC("Save?", "Save").ask(); }, MB_YESNOCANCEL},
        {"OK/cancel: OK", IDOK, IDOK, [] { return mgrOKCancel(9101, 9102).ask(); }, MB_OKCANCEL},
        {"OK/cancel: cancel", IDCANCEL, IDCANCEL, [] { return mgrOKCancel(9101, 9102).ask(); }, MB_OKCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        responder->onMessageBox(c.boxAnswer);
        EXPECT_EQ(c.expected, c.ask());
        const ui::ShownBox& box = responder->boxes().back();
        // The low four bits of a message box type hold its set of buttons, and the icon has a mask
        // of its own, so each part is compared without the other flags.
        EXPECT_EQ(c.buttons, box.type & 0xF);
        EXPECT_EQ(static_cast<UINT>(MB_ICONQUESTION), box.type & MB_ICONMASK);
    }
    // The last row asked with string ids, so the latest box must show the texts registered as 9101
    // and 9102, caption first.
    EXPECT_EQ("Replace", responder->boxes().back().caption);
    EXPECT_EQ("Replace every part?", responder->boxes().back().text);
    // This question is kept in a variable, unlike the temporaries in the table, so that its stored
    // result can be read after ask() has returned.
    mgrOKCancel ok(9101, 9102);
    responder->onMessageBox(IDCANCEL);
    ok.ask();
    EXPECT_EQ(IDCANCEL, ok.result);  // the answer is also the result
    EXPECT_STREQ("DLGOKCAN", ok.templateName);
}

TEST_F(Questions, ThreeButtonsFromStringIdsAndTheDefaultButtonAnswersEnter) {
    registerUtilityResources();
    ui::registerStrings(
        {{9110, "Stimulus"}, {9111, "Run the stimulus editor?"}, {9112, "Run"}, {9113, "Continue"}, {9114, "Cancel"}});
    struct Case {
        int defaultButton;
        int enterAnswers;
    };
    // Buttons 1 to 3 answer 101 to 103, and Enter gives the answer of the default one. A default
    // of 7 lies outside that range and falls back to the first button, so Enter answers 101.
    for (const Case& c : {Case{1, 101}, Case{2, 102}, Case{3, 103}, Case{7, 101}}) {
        SCOPED_TRACE(c.defaultButton);
        // The rows also spread over the three ways of giving the caption and message: both as
        // text, an id with a text, and both as ids. The same script serves them all, so each must
        // show identical words.
        mgr3Buttons* q = c.defaultButton == 2
                             ? newThreeButtons("Stimulus", "Run the stimulus editor?", 2, 9112, 9113, 9114)
                         : c.defaultButton == 3 ? newThreeButtons(9110, "Run the stimulus editor?", 3, 9112, 9113, 9114)
                                                : newThreeButtons(9110, 9111, c.defaultButton, 9112, 9113, 9114);
        responder->onDialog("DLG3BUT")
            .expectText(mgr3Buttons::messageId, "Run the stimulus editor?")
            .expectText(mgr3Buttons::firstButton, "Run")
            .expectText(mgr3Buttons::firstButton + 2, "Cancel")
            .call([](HWND dlg) {
                char caption[32];
                GetWindowText(dlg, caption, sizeof caption);
                EXPECT_STREQ("Stimulus", caption);
            })
            .key(VK_RETURN);
        EXPECT_EQ(c.enterAnswers, q->runModalHwnd(0));
        delete q;
    }
}

}  // namespace
