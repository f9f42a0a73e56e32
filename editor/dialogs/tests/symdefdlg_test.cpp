// The symbol editor's record dialogs driven headless: Definition (aliases, the AKO name against
// the part name, a refused OK changing nothing), Add Text (what the caller reads back), Print
// (the zoom's range, the selection against Current Symbol Only, the nested-dialog guard) and
// Symbols Export (the first symbol chosen, Current Symbol Only).
#include "editor/dialogs/symdefdlg.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "editor/foundation/gui/foundation_resources.h"
#include "editor/foundation/gui/printersettings.h"
#include "editor/libraries/symlib.h"

#include <fstream>
#include <string>

namespace {

class SymbolDialogs : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        // Eight entries with ten names: a selection bit set of two bytes, one bit per row.
        std::string index, bodies;
        for (int i = 0; i < 8; ++i) {
            const std::string name = "S" + std::to_string(i);
            const std::string body =
                "*symbol " + name + "\nd d\n@type p\n@attributes\n@pins\n@graphics 40 20 0 10 10\n";
            index += "symloc " + name + (i == 7 ? ",S8,S9" : "") + " " + std::to_string(bodies.size()) + " " +
                     std::to_string(body.size()) + "\n";
            bodies += body;
        }
        const std::string path = sandbox.path() + "/print.slb";
        std::ofstream(path) << "*version 16.6 0\n@index\n" << index << bodies;
        ASSERT_EQ(0, lib.load(path));
    }
    symlib lib;
};

TEST_F(SymbolDialogs, DefinitionRefusesAnAkoNameEqualToThePartNameAndKeepsTheRecord) {
    symbolDefinitionRecord r;
    r.name = "NAND2";
    r.description = "gate";
    r.type = 'a';
    auto* d = new mgrDesc(&r);
    responder->onMessageBox(IDOK, "The AKO name cannot be the same as the part name");
    responder->onMessageBox(IDOK, "Spaces are not allowed");
    responder->onDialog("DLGDESC")
        .expectText(defName, "NAND2")
        .expectText(defDescription, "gate")
        .call([](HWND dlg) {
            // The record's type letter is the selected row; with no alias Delete is off.
            EXPECT_EQ(1, SendDlgItemMessage(dlg, defType, CB_GETCURSEL, 0, 0));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, defDeleteAlias)));
        })
        .type(defName, "NAND3")
        .type(defAko, "nand3")
        .press(IDOK)
        .type(defAko, "BASE X")
        .press(IDOK)
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;
    EXPECT_EQ("NAND2", r.name);
    EXPECT_EQ("", r.ako);
    EXPECT_EQ('a', r.type);
}

TEST_F(SymbolDialogs, DefinitionAddsAndDeletesAliasesAtOnceAndStoresTheRestOnOk) {
    symbolDefinitionRecord r;
    r.name = "R";
    r.ako = "RBASE";
    r.type = 'x';  // no row has it: the first row
    auto* d = new mgrDesc(&r);
    responder->onMessageBox(IDOK, "No name specified");
    responder->onDialog("DLGDESC")
        .call([](HWND dlg) { EXPECT_EQ(0, SendDlgItemMessage(dlg, defType, CB_GETCURSEL, 0, 0)); })
        .press(defAddAlias)  // empty
        .setText(defAliases, "RES")
        .press(defAddAlias)
        .call([](HWND dlg) { EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, defDeleteAlias))); })
        .setText(defAliases, "RESISTOR")
        .press(defAddAlias)
        .press(defDeleteAlias)  // the last, selected: the selection moves back
        .call([](HWND dlg) { EXPECT_EQ(0, SendDlgItemMessage(dlg, defAliases, CB_GETCURSEL, 0, 0)); })
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;
    // Cancel: the aliases stay as Add and Delete left them, the rest as it was.
    ASSERT_TRUE(r.aliases);
    EXPECT_EQ(std::vector<std::string>{"RES"}, *r.aliases);
    EXPECT_EQ("RBASE", r.ako);

    d = new mgrDesc(&r);
    responder->onDialog("DLGDESC")
        .select(defAliases, 0)
        .press(defDeleteAlias)  // the only alias: no list any more, Delete off
        .call([](HWND dlg) {
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, defDeleteAlias)));
            EXPECT_EQ(0, SendDlgItemMessage(dlg, defAliases, CB_GETCOUNT, 0, 0));
        })
        .type(defName, "R1")
        .type(defDescription, "resistor")
        .setText(defAko, "")  // no longer an AKO symbol
        .selectString(defType, "annotation")
        .check(defHidden)
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
    EXPECT_FALSE(r.aliases);
    EXPECT_EQ("R1", r.name);
    EXPECT_EQ("resistor", r.description);
    EXPECT_EQ("", r.ako);
    EXPECT_EQ('a', r.type);
    EXPECT_EQ(1, r.hideInBrowser);
}

TEST_F(SymbolDialogs, AddTextAnswersEmptyCutAndWhole) {
    auto* d = new mgrAddTx(nullptr);
    responder->onDialog("DLGADDTX").expectText(301, "").type(301, "Vout").press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    char small[4], large[16];
    EXPECT_EQ(1, d->getText(small, sizeof small));  // cut to "Vou"
    EXPECT_STREQ("Vou", small);
    EXPECT_EQ(0, d->getText(large, sizeof large));
    EXPECT_STREQ("Vout", large);
    delete d;
    d = new mgrAddTx("old");
    responder->onDialog("DLGADDTX").press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(1, d->getText(large, sizeof large));  // empty: nothing to place
    delete d;
}

TEST_F(SymbolDialogs, PrintTakesZoomsFrom10To1000Only) {
    struct Case {
        const char* zoom;
        bool accepted;
    };
    for (const Case c : {Case{"9", false}, Case{"1001", false}, Case{"50x", false}, Case{"", false}, Case{"10", true},
                         Case{"1000", true}}) {
        SCOPED_TRACE(c.zoom);
        symbolPrintRecord r;
        auto* d = new mgrPrSym(&lib, &r);
        if (!c.accepted) responder->onMessageBox(IDOK, "Zoom must be between 10 and 1000%");
        auto& s = responder->onDialog("DLGPRSYM").check(printZoomFactor).setText(printZoom, c.zoom).press(IDOK);
        if (!c.accepted) s.press(IDCANCEL);
        EXPECT_EQ(c.accepted ? IDOK : IDCANCEL, d->runModalHwnd(0));
        delete d;
        EXPECT_STREQ(c.accepted ? c.zoom : "100", r.zoom);
        EXPECT_EQ(c.accepted ? 2 : 1, r.scaling);
    }
}

TEST_F(SymbolDialogs, PrintSelectionAgainstCurrentSymbolOnly) {
    symbolPrintRecord r;
    r.currentOnly = 1;
    r.orientation = 2;
    auto* d = new mgrPrSym(&lib, &r);
    responder->onDialog("DLGPRSYM")
        .call([&](HWND dlg) {
            EXPECT_EQ(10, SendDlgItemMessage(dlg, printParts, LB_GETCOUNT, 0, 0));
            EXPECT_EQ(0, SendDlgItemMessage(dlg, printParts, LB_GETSELCOUNT, 0, 0));  // nothing preselected
            EXPECT_EQ(2, d->iconShown());
        })
        .check(printLandscape)
        .call([&](HWND) { EXPECT_EQ(1, d->iconShown()); })
        .select(printParts, 1)  // a row: Current Symbol Only goes off
        .call([](HWND dlg) { EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dlg, printCurrentOnly)); })
        .check(printCurrentOnly)  // and back on: the rows are deselected
        .call([](HWND dlg) {
            EXPECT_EQ(0, SendDlgItemMessage(dlg, printParts, LB_GETSELCOUNT, 0, 0));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
        })
        .check(printCurrentOnly, BST_UNCHECKED)  // nothing chosen at all: OK off
        .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK))); })
        .press(printSelectAll)
        .call([](HWND dlg) { EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK))); })
        .select(printParts, 0)  // a click on a chosen row unchooses it
        .check(printData, BST_UNCHECKED)
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
    EXPECT_EQ(0, r.currentOnly);
    EXPECT_EQ(1, r.orientation);
    EXPECT_EQ(0, r.data);
    ASSERT_EQ(2u, r.selection.size());  // a bit for each of the ten rows
    EXPECT_EQ(0xFE, r.selection[0]);
    EXPECT_EQ(0x03, r.selection[1]);
}

TEST_F(SymbolDialogs, PrintRefusesASecondNestedDialogAndTakesTheMarginsBack) {
    symbolPrintRecord r;
    std::snprintf(r.margins[0], sizeof r.margins[0], "0.50");
    auto* d = new mgrPrSym(&lib, &r);
    int runs = 0;
    d->pageSetup = [&](pageMarginsRecord& m, dialog* over) {
        ++runs;
        EXPECT_STREQ("0.50", m.margins[0]);
        // A second request while this one runs is refused; any other command is ignored.
        SendMessage(over->window, WM_COMMAND, printPrinter, 0);
        SendMessage(over->window, WM_COMMAND, IDOK, 0);
        std::snprintf(m.margins[2], sizeof m.margins[2], "1.25");
        return 1;
    };
    responder->onMessageBox(IDOK, "Nested dialog must be closed before you can do this.");
    responder->onDialog("DLGPRSYM").press(printPageSetup).press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;
    EXPECT_EQ(1, runs);
    EXPECT_STREQ("1.25", r.margins[2]);

    // Without a Page Setup dialog the button is off.
    d = new mgrPrSym(&lib, &r);
    responder->onDialog("DLGPRSYM")
        .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, printPageSetup))); })
        .press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;
}

// A printer the program prints on, changed by the Printer Select dialog.
class StandInPrinter : public printerSettings {
public:
    bool loadDefault() override {
        ++loads;
        deviceName = loads > 1 ? "Plotter" : "Laser";
        portName = loads > 1 ? "COM2:" : "LPT1:";
        return true;
    }
    void runDriverSetup(int) override {}
    int loads = 0;
};

TEST_F(SymbolDialogs, PrinterSelectShowsAndStoresTheNewPrinter) {
    registerFoundationResources();
    StandInPrinter printer;
    setAppPrinterSettings(&printer);
    symbolPrintRecord r;
    auto* d = new mgrPrSym(&lib, &r);
    responder->onDialog("DLGPRSYM").expectText(printPrinterText, "Laser on LPT1:").press(printPrinter).press(IDCANCEL);
    responder->onDialog("DLGPRSETUP").press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;
    setAppPrinterSettings(nullptr);
    EXPECT_STREQ("Plotter on COM2:", r.printer);
}

TEST_F(SymbolDialogs, SymbolsExportOpensWithTheFirstSymbolAndFollowsCurrentSymbolOnly) {
    symbolExportOptions o;
    auto* d = new mgrSymExport(&lib, &o);
    responder->onDialog("DLGSYMEXPORT")
        .call([](HWND dlg) {
            EXPECT_EQ(1, SendDlgItemMessage(dlg, exportSymbols, LB_GETSEL, 0, 0));
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dlg, exportPins));
        })
        .select(exportSymbols, 0)  // unchosen: no symbol left, OK off
        .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK))); })
        .check(exportCurrentOnly)
        .call([](HWND dlg) {
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, exportSymbols)));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
        })
        .check(exportCurrentOnly, BST_UNCHECKED)
        .call([](HWND dlg) {
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, exportSymbols)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
        })
        .select(exportSymbols, 3)
        .select(exportSymbols, 5)
        .check(exportAttributes, BST_UNCHECKED)
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(0, d->currentOnly());
    EXPECT_EQ(0, o.attributes);
    EXPECT_EQ(1, o.image);
    int flags[12] = {};
    ASSERT_EQ(10, d->getSelection(flags, 12));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 0, 1, 0, 0, 0, 0}), std::vector<int>(flags, flags + 10));
    delete d;

    d = new mgrSymExport(&lib, &o);
    responder->onDialog("DLGSYMEXPORT").check(exportCurrentOnly).press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(1, d->currentOnly());
    ASSERT_EQ(10, d->getSelection(flags, 12));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(0, flags[i]) << i;
    delete d;
}

}  // namespace
