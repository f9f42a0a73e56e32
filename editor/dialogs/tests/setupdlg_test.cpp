// The analysis setup dialogs: the setup list enabling against the design's set (at once, the design
// marked changed), the records' own dialogs and the busy notice; the digital setup's clamping,
// required fields and the record it gives back; the viewer choice.
#include "editor/dialogs/setupdlg.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "editor/document/schematic.h"
#include "editor/tools/analysisset.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives the analysis setup list, the digital setup and the viewer choice through scripts queued
// on the responder. A test queues the expected message boxes and the dialog's steps first, then
// runs the dialog, and deletes it only after reading its results. The setup list's nested dialogs
// are replaced by callbacks that log to `asked` and return a fixed answer, so a test decides
// whether a record's dialog changed something (1) or was cancelled (0). The set and the design
// belong to the fixture and outlive each dialog.
class SetupDialog : public DialogsTest {
protected:
    // The records' dialogs: answer `answer` and note which record was asked for.
    analysisRecordDialogs dialogs(int answer) {
        analysisRecordDialogs d;
        d.record = [this, answer](int index, analysisSetup&, HWND owner) {
            asked.push_back(index);
            EXPECT_NE(HWND(0), owner);
            return answer;
        };
        d.digital = [this, answer](analysisSetup&, analysisSetupIMPL&, HWND) {
            // The digital callback gets no index, so 100 stands for it; both kinds of call then
            // share one list and their order can be checked.
            asked.push_back(100);
            return answer;
        };
        return d;
    }
    int run(mgrSetup& d) { return d.runModalHwnd(0); }
    analysisSetupSet set;
    schematic design;
    std::vector<int> asked;
};

// The boxes used here are 201 for AC, 204 for DC, 210 for TEMP and 212 for TRAN.
TEST_F(SetupDialog, TheBoxesShowTheSetAndSwitchARecordAtOnce) {
    set.setEnabled(analysisSetupSet::indexTRAN, 1);
    set.setEnabled(analysisSetupSet::indexAC, 1);
    // Starts from an unmodified design, so that needsSave at the end can only come from the boxes
    // switched in the dialog.
    design.modified = 0;
    auto* d = new mgrSetup(set, &design, dialogs(0));
    responder->onDialog("DLGSETUP")
        .call([](HWND dlg) {
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, 201));
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, 212));
            EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dlg, 204));
            EXPECT_EQ(GetDlgItem(dlg, IDOK), GetFocus());
        })
        .check(201, BST_UNCHECKED)
        .call([this](HWND) { EXPECT_EQ(0, set.isEnabled(analysisSetupSet::indexAC)); })
        .check(210)
        .press(IDOK);
    EXPECT_EQ(IDOK, run(*d));
    delete d;
    EXPECT_EQ(0, set.isEnabled(analysisSetupSet::indexAC));
    EXPECT_EQ(1, set.isEnabled(analysisSetupSet::indexTEMP));
    EXPECT_EQ(1, set.isEnabled(analysisSetupSet::indexTRAN));
    EXPECT_TRUE(design.needsSave());
    // Switching a box on or off goes straight to the set and opens no record's dialog.
    EXPECT_TRUE(asked.empty());
}

// Button 504 opens the DC record and 502 the LBIAS one. The same press is tried with the answer 0
// and then 1.
TEST_F(SetupDialog, ARecordsDialogThatChangedEnablesItsRowAndACancelledOneChangesNothing) {
    auto* d = new mgrSetup(set, &design, dialogs(0));
    responder->onDialog("DLGSETUP").press(504).press(IDOK);
    run(*d);
    delete d;
    EXPECT_EQ(std::vector<int>{analysisSetupSet::indexDC}, asked);
    // The list itself was closed with OK, so it is the record's answer of 0 that kept DC off and
    // the design unchanged.
    EXPECT_EQ(0, set.isEnabled(analysisSetupSet::indexDC));
    EXPECT_FALSE(design.needsSave());

    // The first run left DC in the list; without this the order checked below would start with it
    // twice.
    asked.clear();
    d = new mgrSetup(set, &design, dialogs(1));
    responder->onDialog("DLGSETUP")
        .press(504)
        .call([](HWND dlg) { EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, 204)); })
        .press(mgrSetup::idOptions)
        .press(mgrSetup::idDigitalSetup)
        .press(502)
        .press(IDOK);
    run(*d);
    delete d;
    // One entry for each of the four buttons, in the order pressed: 504, Options, Digital Setup,
    // 502.
    EXPECT_EQ((std::vector<int>{analysisSetupSet::indexDC, analysisSetupSet::indexOPTIONS, 100,
                                analysisSetupSet::indexLBIAS}),
              asked);
    EXPECT_EQ(1, set.isEnabled(analysisSetupSet::indexDC));
    EXPECT_EQ(1, set.isEnabled(analysisSetupSet::indexLBIAS));
    EXPECT_TRUE(design.needsSave());
}

// The answer is 1 and would be logged if a callback ran, so the empty `asked` shows that the
// button enables OP, box 206, by itself.
TEST_F(SetupDialog, BiasPointDetailEnablesTheRecordWithoutADialog) {
    design.modified = 0;
    auto* d = new mgrSetup(set, &design, dialogs(1));
    responder->onDialog("DLGSETUP")
        .press(mgrSetup::idBiasPointDetail)
        .call([](HWND dlg) { EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, 206)); })
        .press(IDOK);
    run(*d);
    delete d;
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(1, set.isEnabled(analysisSetupSet::indexOP));
    EXPECT_EQ(1, design.modified);
}

TEST_F(SetupDialog, ACommandWhileARecordsDialogIsOpenIsTheNestedDialogNotice) {
    analysisRecordDialogs nested;
    // Declared ahead of the dialog because the callback captures it by reference and reads it only
    // once the dialog runs.
    mgrSetup* outer = nullptr;
    nested.record = [&](int, analysisSetup&, HWND owner) {
        // The user reaches the setup list while the record's dialog is still open.
        SendMessage(owner, WM_COMMAND, IDOK, 0);
        // SendMessage returns only after the command is handled, so both commands arrive while
        // busy is still 1. Neither the OK nor the other record's button gets through; each uses up
        // one of the two notices queued below.
        SendMessage(owner, WM_COMMAND, 505, 0);
        EXPECT_EQ(1, outer->busy);
        return 0;
    };
    outer = new mgrSetup(set, &design, nested);
    responder->onMessageBox(IDOK, "Nested dialog must be closed before you can do this.");
    responder->onMessageBox(IDOK, "Nested dialog must be closed before you can do this.");
    responder->onDialog("DLGSETUP").press(501).press(IDOK);
    // This IDOK comes from the scripted press after the callback returned, when the list takes
    // commands again.
    EXPECT_EQ(IDOK, run(*outer));
    EXPECT_EQ(0, outer->busy);
    delete outer;
}

class DigitalSetup : public DialogsTest {
protected:
    // Modes are passed as text because the record stores them so, which lets a test pass "abc" or
    // an empty string. The duration is filled in since OK refuses an empty one.
    static digitalSetupRecord make(const char* timing, const char* init, int vectors, const char* window) {
        digitalSetupRecord r;
        std::strcpy(r.duration, "1us");
        std::strcpy(r.timingMode, timing);
        std::strcpy(r.flipFlopInit, init);
        r.testVectors = vectors;
        std::strcpy(r.sampleWindow, window);
        return r;
    }
};

// Timing buttons are 100 plus a mode of 1 to 4, and init buttons 105 plus a value of 0 to 2. So
// "7" becomes 4 and checks 104, "-3" becomes 0 and checks 105, "9" becomes 2 and checks 107; text
// without a number ends at the lowest button.
TEST_F(DigitalSetup, OutOfRangeModesAreClampedToTheNearestButton) {
    const struct {
        const char* timing;
        int timingButton;
        const char* init;
        int initButton;
    } cases[] = {{"0", 101, "-3", 105}, {"abc", 101, "9", 107}, {"7", 104, "1", 106}, {"3", 103, "", 105}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.timing) + " " + c.init);
        // Test vectors are off, so the box shows "0" although the record holds "5ns".
        const digitalSetupRecord r = make(c.timing, c.init, 0, "5ns");
        auto* d = new mgrSetD(nullptr, &r);
        responder->onDialog("DLGSETD")
            .call([&](HWND dlg) {
                EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, c.timingButton));
                EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, c.initButton));
                EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dlg, mgrSetD::idTestVectors));
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 599)));  // no help topic
            })
            .expectText(mgrSetD::idSampleWindow, "0")
            .press(IDOK);
        ASSERT_EQ(IDOK, d->runModalHwnd(0));
        // The clamped mode is what comes back: "7" went in, button 104 was checked, and the record
        // now holds "4".
        EXPECT_EQ(std::to_string(c.timingButton - 100), d->record().timingMode);
        EXPECT_EQ(std::to_string(c.initButton - 105), d->record().flipFlopInit);
        // With test vectors off, the sample window is stored as the field holds it.
        EXPECT_STREQ("0", d->record().sampleWindow);
        delete d;
    }
}

TEST_F(DigitalSetup, EmptyRequiredFieldsAreRefusedWithTheirLabels) {
    // Test vectors are on here, so the sample window is shown as stored.
    const digitalSetupRecord r = make("2", "2", 1, "10ns");
    auto* d = new mgrSetD(nullptr, &r);
    // One field is refused at a time, duration first. Each refused OK shows one message and puts
    // the focus on the empty field, so the script mends it and presses OK again.
    responder->onMessageBox(IDOK, "Warning: data is required for field 'Simulation Duration'.");
    responder->onMessageBox(IDOK, "Warning: data is required for field 'Sample Window'.");
    responder->onDialog("DLGSETD")
        .expectText(mgrSetD::idSampleWindow, "10ns")
        .setText(mgrSetD::idDuration, "")
        .press(IDOK)
        .call([](HWND dlg) { EXPECT_EQ(GetDlgItem(dlg, mgrSetD::idDuration), GetFocus()); })
        .setText(mgrSetD::idDuration, "2ms")
        .setText(mgrSetD::idSampleWindow, "")
        .press(IDOK)
        .call([](HWND dlg) { EXPECT_EQ(GetDlgItem(dlg, mgrSetD::idSampleWindow), GetFocus()); })
        .setText(mgrSetD::idSampleWindow, "20ns")
        .check(104)
        .press(IDOK);
    ASSERT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_STREQ("2ms", d->record().duration);
    // Button 104 replaced the mode "2" the record came with.
    EXPECT_STREQ("4", d->record().timingMode);
    EXPECT_EQ(1u, d->record().testVectors);
    EXPECT_STREQ("20ns", d->record().sampleWindow);
    delete d;
}

TEST_F(DigitalSetup, TheRecordComesFromTheSetAndGoesBackIntoIt) {
    analysisSetupSet set;
    // A fresh set yields these defaults: mode "2", init "2", no test vectors and, as no transient
    // analysis is on, an empty duration.
    digitalSetupRecord r = digitalSetupFrom(set);
    EXPECT_STREQ("", r.duration);  // the transient analysis is off
    EXPECT_STREQ("2", r.timingMode);
    EXPECT_STREQ("2", r.flipFlopInit);
    EXPECT_EQ(0u, r.testVectors);

    // OK with an empty duration writes nothing back; the caller only stores after OK.
    auto* d = new mgrSetD(nullptr, &r);
    responder->onMessageBox(IDOK, "Simulation Duration");
    responder->onDialog("DLGSETD").press(IDOK).press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;

    // The empty duration taken from the set was just refused, so the way back is tried with a full
    // record, each mode differing from its default.
    r = make("3", "0", 1, "5ns");
    storeDigitalSetup(set, r);
    const digitalSetupRecord back = digitalSetupFrom(set);
    EXPECT_STREQ("1us", back.duration);
    EXPECT_STREQ("3", back.timingMode);
    EXPECT_STREQ("0", back.flipFlopInit);
    EXPECT_EQ(1u, back.testVectors);
    EXPECT_STREQ("5ns", back.sampleWindow);
    // Storing a record with a duration also switches the transient analysis on, which is why the
    // duration can be read back above.
    EXPECT_EQ(1, set.isEnabled(analysisSetupSet::indexTRAN));
    EXPECT_TRUE(set.changed());

    EXPECT_EQ(1, usesDigitalSetup("gavrin"));
    EXPECT_EQ(0, usesDigitalSetup("KelborAD"));
    // A null name is accepted and counts as not using the digital setup.
    EXPECT_EQ(0, usesDigitalSetup(nullptr));
}

TEST_F(DigitalSetup, AdvancedRunsOverTheDialogWhileItIsBusy) {
    const digitalSetupRecord r = make("2", "2", 0, "");
    schematic design;
    int runs = 0;
    // Set to null first and assigned next, because the callback captures the variable by reference
    // and compares its window with the owner while the dialog runs.
    mgrSetD* d = nullptr;
    d = new mgrSetD(&design, &r, [&](schematic* s, HWND owner) {
        EXPECT_EQ(&design, s);
        EXPECT_EQ(d->window, owner);
        // The dialog counts as busy for as long as the callback runs.
        EXPECT_EQ(1, d->busy);
        ++runs;
    });
    responder->onDialog("DLGSETD").press(mgrSetD::idAdvanced).press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    // Cancel closes the dialog after Advanced, and the callback ran once for the one press.
    EXPECT_EQ(1, runs);
    delete d;
}

// A button of 0 means nothing is clicked, so that case checks that the preselected 103 gives
// `both`.
TEST_F(DigitalSetup, TheViewerChoiceAlwaysOpensWithBoth) {
    const struct {
        int button;
        int choice;
    } cases[] = {{0, mgrOslCh::both}, {101, mgrOslCh::withParasitics}, {102, mgrOslCh::withoutParasitics}};
    for (const auto& c : cases) {
        // A new dialog each round: after the round that chose 101, the next one must open with 103
        // checked again.
        auto* d = new mgrOslCh;
        // The script is kept by reference so that the optional click can be added before the OK.
        auto& script = responder->onDialog("DLGOSTLECH").call([](HWND dlg) {
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, 103));
            EXPECT_EQ(GetDlgItem(dlg, IDOK), GetFocus());
        });
        if (c.button) script.check(c.button);
        script.press(IDOK);
        ASSERT_EQ(IDOK, d->runModalHwnd(0));
        EXPECT_EQ(c.choice, d->choice());
        delete d;
    }
}

}  // namespace
