// The waveform viewer's setup sheet driven headless: the pages' controls follow the values and the
// rules between the pages, OK gives back what the pages hold, a page never shown keeps its values,
// Cancel gives nothing.
#include "editor/dialogs/ostlesetupdlg.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "platform/ui/controls.h"

namespace {

class OstleSheet : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        registerOstleSetupPages();
    }
    static HWND page(HWND sheet, int index) { return PropSheet_IndexToHwnd(sheet, index); }
    static void click(HWND pageWindow, int id) { SendMessage(GetDlgItem(pageWindow, id), BM_CLICK, 0, 0); }
    static bool enabled(HWND pageWindow, int id) { return IsWindowEnabled(GetDlgItem(pageWindow, id)) != 0; }
    static bool isChecked(HWND pageWindow, int id) { return IsDlgButtonChecked(pageWindow, id) == BST_CHECKED; }
    // A combo's row chosen as the user's closing of its list does.
    static void choose(HWND pageWindow, int id, int row) {
        SendDlgItemMessage(pageWindow, id, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessage(pageWindow, WM_COMMAND, MAKEWPARAM(id, CBN_CLOSEUP),
                    static_cast<LPARAM>(GetDlgItem(pageWindow, id)));
    }
    static int row(HWND pageWindow, int id) {
        return static_cast<int>(SendDlgItemMessage(pageWindow, id, CB_GETCURSEL, 0, 0));
    }
};

TEST_F(OstleSheet, MonitoringAndTheTextFormatExcludeEachOtherAcrossThePages) {
    ostleSetup::sheet values;
    values.data.textFormat = 1;
    responder->onDialog(ostlemsg::sheetCaption)
        .call([](HWND sheet) {
            HWND start = page(sheet, 0);
            ASSERT_NE(HWND{0}, start);
            EXPECT_FALSE(enabled(start, ostleIds::monitor)) << "the text format is on";
            EXPECT_TRUE(isChecked(start, ostleIds::autoRun));
            EXPECT_TRUE(isChecked(start, ostleIds::allMarkers));
        })
        .select(IDC_PSTAB, 1)
        .call([](HWND sheet) {
            HWND data = page(sheet, 1);
            EXPECT_TRUE(isChecked(data, ostleIds::textFormat));
            EXPECT_EQ(4, static_cast<int>(SendDlgItemMessage(data, ostleIds::collectCombos[0], CB_GETCOUNT, 0, 0)));
            EXPECT_EQ(3, static_cast<int>(SendDlgItemMessage(data, ostleIds::collectCombos[2], CB_GETCOUNT, 0, 0)));
            click(data, ostleIds::textFormat);  // off: monitoring may be chosen again
            EXPECT_TRUE(enabled(page(sheet, 0), ostleIds::monitor));
            click(page(sheet, 0), ostleIds::monitor);
            EXPECT_FALSE(enabled(data, ostleIds::textFormat));
            EXPECT_FALSE(isChecked(data, ostleIds::textFormat));
            // Voltages at markers only: Digital is disabled, then back at All with Voltages.
            choose(data, ostleIds::collectCombos[3], 2);  // Digital: None
            choose(data, ostleIds::collectCombos[0], 2);
            EXPECT_FALSE(enabled(data, ostleIds::collectCombos[3]));
            EXPECT_EQ(2, row(data, ostleIds::collectCombos[3])) << "kept while disabled";
            choose(data, ostleIds::collectCombos[1], 1);  // Currents: all but internal
        })
        .press(IDOK);
    ostleSheetResult r;
    ASSERT_EQ(1, CHelpPropSheet().runOstleSetup(values, 0x111110, &r));
    EXPECT_EQ(1, r.start.autoRun);
    EXPECT_EQ(0, r.textFormat) << "the box as it stands at OK";
    EXPECT_EQ(0x40u | 0x200u | 0x1000u | 0x80000u | 0x100000u, r.mask);
}

TEST_F(OstleSheet, PagesNeverShownKeepTheirValuesAndCancelGivesNothing) {
    ostleSetup::sheet values;
    values.checkpoint.autoLoad = 0;
    values.checkpoint.windowMode = 1;
    responder->onDialog(ostlemsg::sheetCaption)
        .call([](HWND sheet) { click(page(sheet, 0), ostleIds::noMarkers); })
        .press(IDOK);
    ostleSheetResult r;
    ASSERT_EQ(1, CHelpPropSheet().runOstleSetup(values, 0x888880, &r));
    EXPECT_EQ(3, r.start.atStartup);
    EXPECT_EQ(0x888880u, r.mask) << "the data page was not shown";
    EXPECT_EQ(1, r.windowMode) << "the checkpoint page was not shown";

    // The checkpoint page shown: auto-load off moves the per-working choice to the last one;
    // turned on, the choice is offered again.
    ostleSetup::sheet again;
    again.checkpoint.autoLoad = 0;
    again.checkpoint.windowMode = 1;
    responder->onDialog(ostlemsg::sheetCaption)
        .select(IDC_PSTAB, 2)
        .call([](HWND sheet) {
            HWND c = page(sheet, 2);
            EXPECT_TRUE(isChecked(c, ostleIds::perSchematic));
            EXPECT_FALSE(enabled(c, ostleIds::perWorking));
            click(c, ostleIds::autoLoad);
            EXPECT_TRUE(enabled(c, ostleIds::perWorking));
            click(c, ostleIds::perWorking);
        })
        .press(IDOK);
    ASSERT_EQ(1, CHelpPropSheet().runOstleSetup(again, 0x111110, &r));
    EXPECT_EQ(1, r.autoLoad);
    EXPECT_EQ(1, r.windowMode);

    ostleSheetResult untouched;
    untouched.mask = 7;
    responder->onDialog(ostlemsg::sheetCaption).press(IDCANCEL);
    EXPECT_EQ(0, CHelpPropSheet().runOstleSetup(again, 0x111110, &untouched));
    EXPECT_EQ(7u, untouched.mask);
}

}  // namespace
