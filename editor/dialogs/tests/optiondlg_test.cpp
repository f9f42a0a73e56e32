// The option dialogs driven headless: the display options' size checks (every failure said), the
// Auto-Repeat offsets, Pan & Zoom's clamping questions, Auto Naming's start number, Restricted
// Operations' dependent boxes and warning, the pin shape picker and the mismatch report.
#include "editor/dialogs/optiondlg.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "platform/ui/dialog.h"

#include <string>

namespace {

// Plays scripted answers against the option dialogs and checks what they store. A test builds a
// dialog on the heap from a record, queues the expected message boxes and the dialog's steps on
// the responder, and only then calls runModalHwnd, which works through them. The outcome is read
// from the dialog's own record() or letter(), so the delete has to come after those checks. A
// refused OK leaves the dialog open, which is why the scripts that provoke a refusal go on with
// corrected input or a Cancel.
bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != 0; }
bool ticked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

TEST(ZoomSettings, FactorStepAndFit) {
    // The delta is the percentage above 1, so 1.3 gives 30. In a double, 1.2 minus 1 falls just
    // short of 0.2, so a conversion that subtracts and then truncates would give 19 in the next
    // check.
    EXPECT_EQ(30, zoomDeltaOf(1.3));
    EXPECT_EQ(20, zoomDeltaOf(1.2));
    EXPECT_DOUBLE_EQ(1.2, zoomFactorOf(20));
    // The fit is clamped to 50 - 100: 10 rises to 50, 95 passes through and 140 drops to 100.
    EXPECT_EQ(50, viewFitPercentOf(10));
    EXPECT_EQ(95, viewFitPercentOf(95));
    EXPECT_EQ(100, viewFitPercentOf(140));
}

class OptionDialogs : public DialogsTest {};

TEST_F(OptionDialogs, SchematicDisplayChecksEveryField) {
    struct Case {
        const char* grid;
        const char* gravity;
        std::vector<const char*> boxes;
    };
    // Each case is one press of OK. The last has a fault in both fields and expects two boxes,
    // grid before gravity, so checking must not stop at the first failure.
    const std::vector<Case> cases = {
        {"0", "0.01", {"Please enter a grid size greater than 0"}},
        {"5.01", "0.01", {"no greater than 5.00"}},
        {"0.105", "9", {"two decimal places:  0.105", "no greater than 5.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        auto* d = new mgrDsply(schematicDisplayRecord{}, 'i');
        // The boxes come up while runModalHwnd handles OK, so their answers must be queued before
        // it runs.
        for (const char* box : c.boxes) responder->onMessageBox(IDOK, box);
        responder->onDialog("DLGDSPLY")
            .expectText(301, "00.10")
            .expectText(302, "00.05")
            .expectText(601, "in")
            .check(203, BST_UNCHECKED)
            .setText(301, c.grid)
            .setText(303, c.gravity)
            .press(IDOK)
            .press(IDCANCEL);
        EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
        // Box 203 was unticked and a new grid typed, yet the record still holds 1 and 10: neither
        // the refused OK nor the Cancel stores anything.
        EXPECT_EQ(1u, d->record().orthogonal);
        EXPECT_EQ(10u, d->record().gridSize);
        delete d;
    }
    auto* d = new mgrDsply(schematicDisplayRecord{}, 'm');
    responder->onDialog("DLGDSPLY")
        .expectText(301, "02.50")  // ten quarter millimetres
        .expectText(601, "mm")
        .check(203, BST_UNCHECKED)
        .setText(301, "5")
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(0u, d->record().orthogonal);
    // In millimetres a grid unit is a quarter, so the typed 5 is stored as 5 / 0.25 = 20.
    EXPECT_EQ(20u, d->record().gridSize);
    EXPECT_EQ(std::uint32_t('m'), d->record().unit);
    delete d;
}

TEST_F(OptionDialogs, SymbolDisplayReportsEachFieldThenTheZeroGrid) {
    auto* d = new mgrDisp(symbolDisplayRecord{}, 'm');
    // The first OK raises two boxes, because 2.54 is no multiple of .25 and 200 is over the limit.
    // The zero grid is reported on the second OK, and the third is accepted.
    responder->onMessageBox(IDOK, "size must be in .25 millimeter increments:  2.54");
    responder->onMessageBox(IDOK, "no greater than 125.00");
    responder->onMessageBox(IDOK, "Please enter a grid size greater than 0");
    responder->onDialog("DLGDISP")
        .setText(301, "2.54")
        .setText(302, "200")
        .press(IDOK)
        .setText(301, "0")
        .setText(302, "1")
        .press(IDOK)
        .setText(301, "5")
        .check(207, BST_UNCHECKED)
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(20u, d->record().gridSpacing);
    // The gravity of 1 typed before the second OK is still in its field at the third: 1 / 0.25 =
    // 4.
    EXPECT_EQ(4u, d->record().gravity);
    EXPECT_EQ(0u, d->record().textStayOnGrid);
    delete d;
}

TEST_F(OptionDialogs, AutoRepeatParsesBothOffsets) {
    autoRepeatRecord start;
    start.hOffset = 0;
    start.vOffset = 10;
    auto* d = new mgrRep(start, 'i');
    // The text form is ready before the dialog runs: an offset of 10 hundredths of an inch reads
    // 00.10.
    EXPECT_STREQ("00.10", d->record().vertical);
    responder->onMessageBox(IDOK, "two decimal places:  1.234");
    responder->onMessageBox(IDOK, "two decimal places:  0.555");
    responder->onDialog("DLGREP")
        .expectText(301, "00.00")
        .setText(301, "1.234")
        .setText(302, "0.555")
        .press(IDOK)
        .setText(301, "-0.5")
        .setText(302, "2")
        .check(201)
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    // Offsets may be negative, and are stored in hundredths: -0.5 becomes -50 and 2 becomes 200.
    EXPECT_EQ(-50, d->record().hOffset);
    EXPECT_EQ(200, d->record().vOffset);
    EXPECT_EQ(1u, d->record().enabled);
    delete d;
}

TEST_F(OptionDialogs, PanAndZoomClampsOnlyWhenTheUserAgrees) {
    auto* d = new mgrPanZoom(panZoomRecord{});
    // Cancel on the zoom question ends that OK at once, so the fine pan question is not reached.
    // The second OK asks about the zoom again and then goes on to the fine pan.
    responder->onMessageBox(IDCANCEL, "Zoom factor = 30,\r\n should be 1 - 20,\r\n setting to 20.");
    responder->onMessageBox(IDOK, "Zoom factor = 30,");
    responder->onMessageBox(IDOK, "Fine pan delta = 80,\r\n should be 1 - 75,\r\n setting to 75.");
    responder->onDialog("DLGPANZOOM")
        .expectText(301, " 1.20")
        .expectText(302, "95")
        .setText(301, "30")
        .setText(306, "80")
        .press(IDOK)
        .expectText(301, "30")  // Cancel: still open as typed
        .check(201, BST_UNCHECKED)
        .call([](HWND dlg) {
            EXPECT_FALSE(enabled(dlg, 303));
            EXPECT_FALSE(enabled(dlg, 304));
        })
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_DOUBLE_EQ(20.0, d->record().zoomFactor);
    EXPECT_EQ(75, d->record().fineDelta);
    EXPECT_EQ(1u, d->record().autoPan);  // the tick only enables the fields
    delete d;
    // Text that is no number counts as 0.
    d = new mgrPanZoom(panZoomRecord{});
    // A value below the range is set to the lower limit, where the 30 and the 80 above went to the
    // upper one.
    responder->onMessageBox(IDOK, "Zoom fit = 0,\r\n should be 50 - 100,\r\n setting to 50.");
    responder->onDialog("DLGPANZOOM").setText(302, "abc").press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(50, d->record().zoomFit);
    delete d;
}

TEST_F(OptionDialogs, AutoNamingNeedsAPositiveStartNumber) {
    // Text without a number gets the same refusal as a typed 0.
    for (const char* typed : {"0", "abc"}) {
        SCOPED_TRACE(typed);
        auto* d = new mgrLabel();
        responder->onMessageBox(IDOK, "Must be greater than 0");
        responder->onDialog("DLGLABEL")
            .call([](HWND dlg) {
                EXPECT_TRUE(ticked(dlg, 201));
                EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDCANCEL));
            })
            .expectText(301, "1")
            .setText(301, typed)
            .press(IDOK)
            .press(IDCANCEL);
        EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
        delete d;
    }
    autoNamingRecord r;
    std::snprintf(r.labelTemplate, sizeof r.labelTemplate, "D0");
    auto* d = new mgrLabel(r);
    responder->onDialog("DLGLABEL").expectText(302, "D0").setText(301, "12").setText(302, "A1").check(202).press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(12, d->record().startNumber);
    EXPECT_STREQ("A1", d->record().labelTemplate);
    EXPECT_EQ(1u, d->record().autoIncrement);
    delete d;
}

TEST_F(OptionDialogs, RestrictedOperationsDependentBoxesAndWarning) {
    restrictedOpsRecord start;
    start.wireLabelConnectivity = 1;
    start.appendPageNumber = 1;
    auto* d = new mgrRestrictedOps(start);
    // The warning is queued twice because declining it does not silence it: the next OK asks
    // again.
    responder->onMessageBox(IDCANCEL, "compatibility with translated designs");
    responder->onMessageBox(IDOK, "compatibility with translated designs");
    responder->onDialog("DLGRSOP")
        .call([](HWND dlg) {
            EXPECT_TRUE(enabled(dlg, 202));
            EXPECT_TRUE(ticked(dlg, 205));
        })
        .check(204, BST_UNCHECKED)
        .call([](HWND dlg) {
            // The two dependent boxes behave differently. Clearing 204 disables 205 and also
            // unticks it, while clearing 201 further down only disables 202.
            EXPECT_FALSE(enabled(dlg, 205));
            EXPECT_FALSE(ticked(dlg, 205));
        })
        .check(201, BST_UNCHECKED)
        .call([](HWND dlg) {
            EXPECT_FALSE(enabled(dlg, 202));
            EXPECT_TRUE(ticked(dlg, 202));  // disabled, its tick kept
        })
        .press(IDOK)  // asked, Cancel: still open
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(0u, d->record().wireLabelConnectivity);
    // The starting 1 survives OK although box 205 ended up disabled and unticked.
    EXPECT_EQ(1u, d->record().appendPageNumber);
    EXPECT_EQ(0u, d->record().autoStimulus);
    EXPECT_EQ(0u, d->record().noStimulusWarnings);
    delete d;
}

TEST_F(OptionDialogs, PinTypeAndMismatchReport) {
    auto* d = new mgrPinType('q');
    responder->onDialog("DLGPINTP").call([](HWND dlg) { EXPECT_TRUE(ticked(dlg, 101)); }).check(104).press(IDOK);
    // The letter and the button convert both ways: 'q' opened with 101 ticked, and choosing 104
    // gives back 'k'.
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ('k', d->letter());
    delete d;
    d = new mgrPinType('u');
    responder->onDialog("DLGPINTP").call([](HWND dlg) { EXPECT_TRUE(ticked(dlg, 112)); }).press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;

    auto* m = new mgrChkSch({"A", "B"}, {"VCC"}, {"CLK"}, {}, "COUNTER");
    responder->onDialog("DLGCHKSCH")
        .call([](HWND dlg) {
            char caption[64] = {};
            GetWindowText(dlg, caption, sizeof caption);
            EXPECT_STREQ("Pin/port mismatch: COUNTER", caption);
            // The lists fill the boxes in argument order: two names in 401, one in 403, and the
            // empty fourth list leaves 404 without rows.
            EXPECT_EQ(2, SendDlgItemMessage(dlg, 401, LB_GETCOUNT, 0, 0));
            EXPECT_EQ(1, SendDlgItemMessage(dlg, 403, LB_GETCOUNT, 0, 0));
            EXPECT_EQ(0, SendDlgItemMessage(dlg, 404, LB_GETCOUNT, 0, 0));
        })
        .press(IDOK);
    EXPECT_EQ(IDOK, m->runModalHwnd(0));
    delete m;
}

}  // namespace
