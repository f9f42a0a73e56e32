// Print, Page Setup and Export driven headless: the zoom bounds, the page flags, the selected-area
// box, the nested dialogs and the margins handed back.
#include "editor/dialogs/printdlg.h"

#include "editor/dialogs/tests/dlgfixture.h"

#include <cstdio>
#include <cstring>

namespace {

using PrintDialogs = DialogsTest;

const std::vector<std::string> threePages = {"Inputs", "Core", "Outputs"};

// Scaling 1 is automatic fit and orientation 2 is portrait, as the button checks below confirm.
// The top and right margins are not set, so a test can tell an untouched margin from an entered
// one.
printRecord sampleRecord() {
    printRecord r;
    r.scaling = 1;
    r.orientation = 2;
    std::snprintf(r.zoom, sizeof r.zoom, "100");
    std::snprintf(r.printer, sizeof r.printer, "Laser on /tmp/out.pdf");
    std::snprintf(r.left, sizeof r.left, "0.50");
    std::snprintf(r.bottom, sizeof r.bottom, "0.75");
    return r;
}

// The number may have blanks and a sign in front and a percent sign behind. Empty text counts as 0
// and so falls below the range. Automatic fit is ticked in the sample record, yet the zoom is
// checked all the same.
TEST_F(PrintDialogs, ZoomMustLieFromTenToFourHundredWhateverTheScaling) {
    EXPECT_EQ(0, zoomTextValue(""));
    EXPECT_EQ(-5, zoomTextValue(" -5"));
    EXPECT_EQ(150, zoomTextValue("  +150%"));
    EXPECT_GT(zoomTextValue("99999999999999999999999"), 400);  // no overflow into the range
    // The bounds belong to the range: 10 and 400 pass, 9 and 401 do not.
    const struct {
        const char* zoom;
        bool accepted;
    } cases[] = {{"10", true},   {"400", true}, {" 250 %", true}, {"9", false},
                 {"401", false}, {"", false},   {"abc", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        auto* d = new mgrPrint(threePages, 1, 0, sampleRecord());
        // The script is held by reference so that a refused case can be extended: OK leaves the
        // dialog open with the text as typed, and Cancel must then end it.
        auto& script = responder->onDialog("DLGPRINT").setText(schPrintZoom, c.zoom).press(IDOK);
        if (!c.accepted) {
            responder->onMessageBox(IDOK, "Zoom must be between 10% and 400%");
            script.expectText(schPrintZoom, c.zoom).press(IDCANCEL);
        }
        EXPECT_EQ(c.accepted ? IDOK : IDCANCEL, d->runModalHwnd(0));
        // Accepted text is stored as typed, so " 250 %" keeps its blanks. After Cancel the record
        // still has the 100 it started with.
        if (c.accepted) EXPECT_STREQ(c.zoom, d->record().zoom);
        else EXPECT_STREQ("100", d->record().zoom);
        delete d;
    }
}

TEST_F(PrintDialogs, PrintOpensOnTheCurrentPageAndFlagsFollowTheClicks) {
    auto* d = new mgrPrint(threePages, 2, 0, sampleRecord());
    responder->onDialog("DLGPRINT")
        .call([&](HWND dlg) {
            // Pages count from 1 and list rows from 0, so current page 2 is row 1 and has its flag
            // at index 1.
            EXPECT_EQ(1, SendDlgItemMessage(dlg, schPrintPages, LB_GETSEL, 1, 0));
            EXPECT_EQ(1u, d->pageFlags()[1]);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, schPrintSelectedOnly)));  // no selection
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, schPrintAutoFit));
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, schPrintPortrait));
            EXPECT_EQ(2, d->iconShown());
        })
        .expectText(schPrintPrinter, "Laser on /tmp/out.pdf")
        .select(schPrintPages, 1)  // the current page clicked again: its flag goes
        .call([&](HWND) { EXPECT_EQ(0u, d->pageFlags()[1]); })
        .select(schPrintPages, 2)
        .check(schPrintLandscape)
        .call([&](HWND) { EXPECT_EQ(1, d->iconShown()); })
        .check(schPrintUserZoom)
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    printRecord out;
    // The array starts with a value that is no flag, so an element getResult failed to write would
    // show up in the comparison.
    std::uint32_t flags[3] = {9, 9, 9};
    d->getResult(&out, flags);
    delete d;
    EXPECT_EQ((std::vector<std::uint32_t>{0, 0, 1}), std::vector<std::uint32_t>(flags, flags + 3));
    // The two radio choices come back in the record: user zoom turns scaling 1 into 2, and
    // landscape turns orientation 2 into 1.
    EXPECT_EQ(2u, out.scaling);
    EXPECT_EQ(1u, out.orientation);
    EXPECT_EQ(0u, out.selectedOnly);
    EXPECT_STREQ("0.75", out.bottom);

    // With a selection: the area box starts ticked, the list stays usable until it is ticked.
    d = new mgrPrint(threePages, 1, 1, sampleRecord());
    responder->onDialog("DLGPRINT")
        .call([](HWND dlg) {
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, schPrintSelectedOnly));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, schPrintPages)));
        })
        .check(schPrintSelectedOnly, BST_UNCHECKED)
        .check(schPrintSelectedOnly)
        .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, schPrintPages))); })
        .press(schPrintSelectAll)
        .call([](HWND dlg) {
            // Select All works although the list is disabled, and it leaves the area box ticked.
            // The result therefore carries both the selected-area mark and all three page flags.
            EXPECT_EQ(3, SendDlgItemMessage(dlg, schPrintPages, LB_GETSELCOUNT, 0, 0));
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, schPrintSelectedOnly));  // keeps its state
        })
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    d->getResult(&out, flags);
    delete d;
    EXPECT_EQ(1u, out.selectedOnly);
    EXPECT_EQ((std::vector<std::uint32_t>{1, 1, 1}), std::vector<std::uint32_t>(flags, flags + 3));
}

TEST_F(PrintDialogs, PageSetupShowsTheUnitAndOnlyOkChangesTheMargins) {
    printRecord r = sampleRecord();
    r.unit = 'm';
    auto* d = new mgrPrint(threePages, 1, 0, r);
    // Two presses open Page Setup twice, and the two DLGPAGE scripts serve them in order: the
    // first enters a top margin and cancels, the second enters a right margin and confirms.
    responder->onDialog("DLGPRINT").press(schPrintPageSetup).press(schPrintPageSetup).press(IDOK);
    responder->onDialog("DLGPAGE")
        .expectText(pageSetupUnitFirst, "mm")
        .expectText(pageSetupUnitFirst + 3, "mm")
        .expectText(pageSetupLeft, "0.50")
        .expectText(pageSetupBottom, "0.75")
        .setText(pageSetupTop, "20")
        .press(IDCANCEL);
    responder->onDialog("DLGPAGE").setText(pageSetupRight, "12").press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    printRecord out;
    // The page flags are optional: a null pointer asks for the record alone.
    d->getResult(&out, nullptr);
    delete d;
    EXPECT_STREQ("", out.top);  // Cancel changed nothing
    EXPECT_STREQ("12", out.right);
    EXPECT_STREQ("0.50", out.left);
    EXPECT_EQ(static_cast<std::uint32_t>('m'), out.unit);

    // Inch pages keep the template's "in"; a request while Page Setup runs is refused.
    d = new mgrPrint(threePages, 1, 0, sampleRecord());
    int runs = 0;
    d->pageSetup = [&](pageMarginsRecord& m, dialog* over) {
        ++runs;
        // SendMessage returns only after the print dialog has handled the command, so the refusal
        // box appears before runPageSetup opens the nested dialog. The print dialog already counts
        // as busy while this hook runs.
        SendMessage(over->window, WM_COMMAND, schPrintPrinterSelect, 0);
        return runPageSetup(m, over);
    };
    responder->onMessageBox(IDOK, "Nested dialog must be closed before you can do this.");
    responder->onDialog("DLGPRINT").press(schPrintPageSetup).press(IDCANCEL);
    responder->onDialog("DLGPAGE").expectText(pageSetupUnitFirst + 1, "in").press(IDOK);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    EXPECT_EQ(1, runs);
    delete d;
    EXPECT_STREQ("0.50", defaultMarginText('i'));
    EXPECT_STREQ("15", defaultMarginText('m'));
}

TEST_F(PrintDialogs, ExportFollowsTheFlagsAndTheSelectedArea) {
    // The current page is 2, yet Export starts with row 0 flagged, unlike Print, which opens on
    // the current page.
    auto* d = new mgrSchExport(threePages, 2, 0);
    responder->onDialog("DLGSCHEXPORT")
        .call([](HWND dlg) {
            EXPECT_EQ(1, SendDlgItemMessage(dlg, schExportPages, LB_GETSEL, 0, 0));  // page 1, not the current one
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, schExportSelectedOnly)));
        })
        .select(schExportPages, 0)  // the last flag cleared: OK off
        .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK))); })
        .select(schExportPages, 2)
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    std::uint32_t flags[3];
    d->getPageFlags(flags);
    EXPECT_EQ((std::vector<std::uint32_t>{0, 0, 1}), std::vector<std::uint32_t>(flags, flags + 3));
    EXPECT_EQ(0u, d->selectedOnly);
    delete d;

    d = new mgrSchExport(threePages, 1, 1);
    responder->onDialog("DLGSCHEXPORT")
        .call([](HWND dlg) {
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, schExportSelectedOnly));
            EXPECT_EQ(0, SendDlgItemMessage(dlg, schExportPages, LB_GETSELCOUNT, 0, 0));
        })
        .check(schExportSelectedOnly, BST_UNCHECKED)  // nothing flagged: OK off
        .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK))); })
        .check(schExportSelectedOnly)  // the area again: OK on, the list off
        .call([](HWND dlg) {
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, schExportPages)));
        })
        .press(schExportSelectAll)
        .call([](HWND dlg) {
            // Here Select All and the area exclude each other, unlike in Print: selecting all
            // pages unticks the box, and ticking it again clears the flags. That is why the final
            // flags are 0,0,0.
            EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dlg, schExportSelectedOnly));
            EXPECT_EQ(3, SendDlgItemMessage(dlg, schExportPages, LB_GETSELCOUNT, 0, 0));
        })
        .check(schExportSelectedOnly)
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(1u, d->selectedOnly);
    d->getPageFlags(flags);
    EXPECT_EQ((std::vector<std::uint32_t>{0, 0, 0}), std::vector<std::uint32_t>(flags, flags + 3));
    delete d;

    // The extension is compared without regard to case, and 0 means accepted. Only the file name
    // counts: the ".dxf" in the directory of the last path does not help "board", which has no
    // extension.
    EXPECT_EQ(0u, checkExportFileName("/home/u/board.DXF"));
    EXPECT_EQ(2662u, checkExportFileName("/home/u/board.dwg"));
    EXPECT_EQ(2662u, checkExportFileName("/home/u.dxf/board"));
}

}  // namespace
