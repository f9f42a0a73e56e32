// The package definition editor and its list dialogs, driven headless: package types (white space
// removed, copies of the first type), gate types (fewer gates shorten the number lists), pin
// assignment rows and the duplicate-number warning, pin swaps, the package classes, and the save
// check with its warning lines. A package built through the dialogs is read by the packager's view.
#include "editor/dialogs/pkgdefdlg.h"
#include "editor/dialogs/pkgdlgs.h"
#include "editor/dialogs/tests/dlgfixture.h"
#include "editor/libraries/pkgdef.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/attribute.h"
#include "editor/model/pagelists.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/testsymbol.h"
#include "editor/netlist/packager.h"
#include "editor/netlist/schematicdesign.h"
#include "editor/netlist/testing/designgen.h"

#include <map>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two NAND gates A and B in DIP8, VCC shared.
constexpr const char* kDual =
    "*package DUAL\n@types 2\ng NAND A,B\n@pinout\nt DIP8\ng NAND\np I1 1,4\np I2 2,5\np O 3,6\ns VCC 8\n";

// The read is checked with EXPECT rather than ASSERT because ASSERT returns without a value and
// does not compile in a function that returns one. A record that fails to read therefore marks the
// test failed but still hands back the package.
std::unique_ptr<pkgdef> readPackage(const char* text, const char* name = "DUAL") {
    auto p = std::make_unique<pkgdef>(name, nullptr, nullptr);
    EXPECT_EQ(0, p->readText(text, nullptr));
    return p;
}

// Looks only at the first gate group of the type, so it suits packages whose interesting pin
// belongs to their first gate type. For kDual, type DIP8 and pin O it gives {"3", "6"}, the
// numbers for gates A and B in that order.
std::vector<std::string> numbersOf(const pkgdef& p, const char* type, const char* pin) {
    const pinOut* t = p.findPackageType(type);
    const pinNoList* l = t && !t->groups.empty() ? t->groups.front()->findPin(pin) : nullptr;
    // A type, group or pin that is not found gives the single entry "missing", so a comparison
    // fails with readable text instead of following a null pointer.
    return l ? l->numbers : std::vector<std::string>{"missing"};
}

// Each test queues its answers on the responder first and then calls edit, which blocks until the
// scripted steps have closed the dialog. A nested dialog runs its own script inside the press that
// opens it, so the next step of the outer script already sees its result.
class PackageDialogs : public DialogsTest {
protected:
    // Runs the package editor on the package; the warning lines go to `lines`.
    int edit(pkgdef& p, const std::vector<pkgdef*>* symbols = nullptr) {
        // The dialog gets the address of acceptedName and works on the caller's package directly,
        // so both can be examined after the dialog is deleted. Without a symbols list the save
        // check has no symbols to compare the pins with.
        auto* d = new mgrPkg(&p, &acceptedName, "Package", false, nullptr, symbols);
        // Lines are appended and not cleared between checks or between calls of edit, so a test
        // that presses OK twice on a faulty package finds the whole report twice.
        d->report = [this](int id, const std::string& line) { lines.push_back({id, line}); };
        d->showMessages = [this] { ++viewerRaised; };
        const int r = d->runModalHwnd(0);
        delete d;
        return r;
    }
    std::string listText(HWND dlg, int id, int row) {
        // LB_GETTEXT writes nothing when the row does not exist, so the zeroed buffer turns such a
        // row into an empty string. The message takes no buffer size either; the rows read here
        // must stay below 512 characters.
        char text[512] = {};
        SendDlgItemMessage(dlg, id, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text));
        return text;
    }
    std::vector<packageFinding> lines;
    std::string acceptedName;
    int viewerRaised = 0;
};

// Two presses of OK meet one message box: "MY PART" is refused for the blank inside it and the
// dialog stays open, then "MYPART" is accepted. The accepted name arrives both in acceptedName and
// in the package's entry.
TEST_F(PackageDialogs, ANewPackageOpensWithGateTypeOneAndDip14AndABlankNameIsRefused) {
    pkgdef p("NEW", nullptr, nullptr);
    responder->onDialog("DLGPKG")
        .call([&](HWND dlg) {
            char text[64] = {};
            SendDlgItemMessage(dlg, mgrPkg::idGateType, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
            EXPECT_STREQ("1", text);
            SendDlgItemMessage(dlg, mgrPkg::idPackageTypes, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
            EXPECT_STREQ("  DIP14", text);
        })
        .expectText(mgrPkg::idGateTypeCount, "1")
        .setText(mgrPkg::idName, "MY PART")
        .press(IDOK)
        .setText(mgrPkg::idName, "MYPART")
        .press(IDOK);
    responder->onMessageBox(IDOK, pkgdlg::specifyName);
    EXPECT_EQ(IDOK, edit(p));
    EXPECT_EQ("MYPART", acceptedName);
    EXPECT_EQ("MYPART", p.entry->name);
    EXPECT_TRUE(lines.empty());  // a package without pins is clean
}

// Blanks are removed before the name is compared with the list. "  so 8 " becomes "so8" and is
// new, while "Dip 8" becomes "Dip8" and matches DIP8 because case is ignored.
TEST_F(PackageDialogs, AddedPackageTypesLoseTheirBlanksAndCopyTheFirstType) {
    auto p = readPackage(kDual);
    responder->onDialog("DLGPKG").press(mgrPkg::idEditPackageTypes).press(IDOK);
    responder->onDialog("DLGPACK1")
        .call([&](HWND dlg) { EXPECT_EQ("  DIP8", listText(dlg, mgrPack1::idList, 0)); })
        .setText(mgrPack1::idName, "  so 8 ")
        .press(mgrPack1::idAdd)
        .expectText(mgrPack1::idName, "so8")
        .setText(mgrPack1::idName, "DIP8")
        .press(mgrPack1::idAdd)  // already listed in another case? the same: refused
        .setText(mgrPack1::idName, "Dip 8")
        .press(mgrPack1::idAdd)
        .setText(mgrPack1::idName, "")
        .press(IDOK);
    // One box for each refused name, "DIP8" and then "Dip 8". The name field is emptied before OK,
    // so no third entry is pending when the dialog closes.
    responder->onMessageBox(IDOK, pkgdlg::entryInList);
    responder->onMessageBox(IDOK, pkgdlg::entryInList);
    EXPECT_EQ(IDOK, edit(*p));
    // The size is asserted, not just expected, because the lines below index the second type and
    // would read past the end if the add had failed.
    ASSERT_EQ(2u, p->packageTypes.size());
    EXPECT_EQ("so8", p->packageTypes[1]->names);
    // Nobody typed numbers for so8: 3 and 6 for pin O, and 8 for the shared pin below, come from
    // DIP8, the first type in the record.
    EXPECT_EQ((std::vector<std::string>{"3", "6"}), numbersOf(*p, "so8", "O"));
    ASSERT_TRUE(p->packageTypes[1]->shared);
    EXPECT_EQ("8", p->packageTypes[1]->shared->pins.front()->numbers.front());
    // The copy is the package's own: the groups follow its gate type, the numbers are separate.
    EXPECT_EQ(p->gateTypes.front(), p->packageTypes[1]->groups.front()->gate);
    // Writing to the copy and then reading the original shows that the pin lists are not shared.
    // If both types pointed at one list, I1 of DIP8 would now read "9".
    p->packageTypes[1]->groups.front()->pins.front()->numbers[0] = "9";
    EXPECT_EQ("1", numbersOf(*p, "DIP8", "I1")[0]);
    // Two identical package types hold one number twice each: the save check finds nothing new.
    EXPECT_TRUE(lines.empty());
}

// Pin numbers are stored by gate position, so removing gates from the end of the list cuts the
// same number of entries from each pin. With A,B,C,D reduced to A,B, the list 3,6,8,11 becomes 3,6
// in both package types.
TEST_F(PackageDialogs, FewerGatesShortenTheNumberListsOfEveryPackageType) {
    auto p = readPackage(
        "*package Q\n@types 4\ng NAND A,B,C,D\n@pinout\nt DIP14\ng NAND\np Y 3,6,8,11\n"
        "t SO14\ng NAND\np Y 3,6,8,11\n");
    // The count is read after the nested gate type dialog has closed: two gates left in NAND plus
    // the one gate of INV make 3, where the record started with 4.
    responder->onDialog("DLGPKG").press(mgrPkg::idEditGateTypes).expectText(mgrPkg::idGateCount, "3").press(IDOK);
    responder->onDialog("DLGGTYPE")
        .call([&](HWND dlg) { EXPECT_EQ("NAND = A,B,C,D", listText(dlg, mgrGType::idList, 0)); })
        .select(mgrGType::idList, 0)
        .expectText(mgrGType::idGates, "A,B,C,D")
        .setText(mgrGType::idGates, "A,B")
        .press(mgrGType::idChange)
        .select(mgrGType::idList, 1)
        .setText(mgrGType::idName, "INV")
        .setText(mgrGType::idGates, "C")
        .press(mgrGType::idAdd)
        .press(IDOK);
    EXPECT_EQ(IDOK, edit(*p));
    for (const char* type : {"DIP14", "SO14"})
        EXPECT_EQ((std::vector<std::string>{"3", "6"}), numbersOf(*p, type, "Y"));
    ASSERT_EQ(2u, p->gateTypes.size());
    EXPECT_EQ("INV", p->gateTypes[1]->name);
    // Groups run parallel to the package's gate types, so a gate type added in the dialog needs a
    // group at the same index in each package type, even before it has pins.
    for (const auto& t : p->packageTypes) {
        ASSERT_EQ(2u, t->groups.size());  // the new gate type has an empty group in every type
        EXPECT_EQ(p->gateTypes[1], t->groups[1]->gate);
    }
    EXPECT_EQ(3, p->gateCount);
}

// The saves build up one state. Gate B's O takes 6, three entries are refused, I2 takes 2 for gate
// A, and I2 takes 6 for gate B. That last number clashes with O, which OK then reports.
TEST_F(PackageDialogs, PinRowsAreGroupedByGateAndSavedDeletedAndChecked) {
    gateDesc dual("NAND", 2);
    dual.setGateNames("A,B");
    pinAssignRecord r;
    // The position in each number list is the gate: I1 has 1 for A and 4 for B, while O has 3 for
    // A and nothing for B. The empty string holds B's place, which is why its row can be selected
    // and filled in.
    r.pins = {{"I1", {"1", "4"}}, {"O", {"3", ""}}};
    r.packageTypeName = "DIP8";
    const std::vector<std::string> symbolPins = {"I1", "I2", "O"};
    // The record stores only the address of the name list, so the vector has to live as long as
    // the dialog uses the record.
    r.symbolPins = &symbolPins;
    auto* d = new mgrPinAssign(&dual, r, "DUAL Pin Assignments - Gate Type NAND");
    responder->onDialog("DLGPACK2")
        .call([&](HWND dlg) {
            // The gate's name stands only on the first row of its group, and the rows after it
            // begin with a blank. The last row is empty, behind the pins of gate B.
            const std::vector<std::string> want = {"GATE A\tI1 = 1", " \tO = 3", "GATE B\tI1 = 4", " \tO = ", ""};
            for (std::size_t i = 0; i < want.size(); ++i)
                EXPECT_EQ(want[i], listText(dlg, mgrPinAssign::idList, int(i)));
        })
        .expectText(mgrPinAssign::idType, "DIP8")
        .select(mgrPinAssign::idList, 3)
        .expectText(mgrPinAssign::idGate, "B")
        .setText(mgrPinAssign::idPinNumber, "6")
        .press(mgrPinAssign::idSave)  // gate B's O takes 6
        .setText(mgrPinAssign::idGate, "C")
        .press(mgrPinAssign::idSave)  // 1056
        .setText(mgrPinAssign::idGate, "A")
        .setText(mgrPinAssign::idPinNumber, "1,2")
        .press(mgrPinAssign::idSave)  // 1046
        .setText(mgrPinAssign::idPinName, "EN")
        .setText(mgrPinAssign::idPinNumber, "7")
        .press(mgrPinAssign::idSave)  // not on the symbol: Cancel saves nothing
        .setText(mgrPinAssign::idPinName, "I2")
        .setText(mgrPinAssign::idPinNumber, "2")
        .press(mgrPinAssign::idSave)
        .call([&](HWND dlg) { EXPECT_EQ(" \tI2 = 2", listText(dlg, mgrPinAssign::idList, 2)); })
        .setText(mgrPinAssign::idGate, "B")
        .setText(mgrPinAssign::idPinName, "I2")
        .setText(mgrPinAssign::idPinNumber, "6")
        .press(mgrPinAssign::idSave)
        .setText(mgrPinAssign::idPinName, "")
        .press(IDOK);  // 6 twice: one warning, then Save pin assignment? OK
    // The boxes are listed in the order the script provokes them: gate C, the number "1,2", the
    // pin EN, and finally the two that follow OK.
    responder->onMessageBox(IDOK, "Valid gates are: A,B");
    responder->onMessageBox(IDOK, pkgdlg::noCommas);
    responder->onMessageBox(IDCANCEL, pkgdlg::pinNotOnSymbol);
    responder->onMessageBox(IDOK, "Warning:  duplicate pinumber 6");
    responder->onMessageBox(IDOK, pkgdlg::savePinAssignment);
    ASSERT_EQ(IDOK, d->runModalHwnd(0));
    // The result goes back into the record the dialog was built with, so r must outlive the dialog
    // and is read after it has been deleted.
    d->getResult();
    delete d;
    EXPECT_EQ(1, boxesSaying("duplicate pinumber"));
    // I1 and O were there before and I2 was appended behind them. EN would have made a fourth pin,
    // but its question was answered with Cancel.
    ASSERT_EQ(3u, r.pins.size());
    EXPECT_EQ("I1", r.pins[0].name);
    EXPECT_EQ("O", r.pins[1].name);
    EXPECT_EQ((std::vector<std::string>{"3", "6"}), r.pins[1].numbers);
    EXPECT_EQ((std::vector<std::string>{"2", "6"}), r.pins[2].numbers);

    // Deleting the only row of a gate leaves an empty row for it; the shared form has no gate.
    pinAssignRecord shared;
    shared.pins = {{"VCC", {"8"}}};
    // A null gate type selects the shared form: the template is DLGPACK3 instead of DLGPACK2, and
    // a row shows a pin with one number and no gate column.
    d = new mgrPinAssign(nullptr, shared, "DUAL Shared Pin Assignments");
    responder->onDialog("DLGPACK3")
        .call([&](HWND dlg) { EXPECT_EQ("VCC\t=8", listText(dlg, mgrPinAssign::idList, 0)); })
        .select(mgrPinAssign::idList, 0)
        .press(mgrPinAssign::idDelete)
        .call([&](HWND dlg) {
            // The placeholder row keeps the list at two rows after the delete. It is display only:
            // getResult below returns no pin for it.
            EXPECT_EQ("\t ", listText(dlg, mgrPinAssign::idList, 0));
            EXPECT_EQ(2, static_cast<int>(SendDlgItemMessage(dlg, mgrPinAssign::idList, LB_GETCOUNT, 0, 0)));
        })
        .press(IDOK);
    ASSERT_EQ(IDOK, d->runModalHwnd(0));
    d->getResult();
    delete d;
    EXPECT_TRUE(shared.pins.empty());
}

TEST_F(PackageDialogs, PinSwapsNeedTwoPinsAndAreStoredOnOk) {
    auto p = readPackage(kDual);
    auto* d = new mgrPinSwap("NAND", p.get());
    // The rows are captured by value because the returned step runs later, inside runModalHwnd,
    // when the argument of choose no longer exists. LB_SETSEL adds to the selection of a
    // multiple-selection list, so each row is set by its own message.
    auto choose = [](std::vector<int> rows) {
        return [rows](HWND dlg) {
            for (int r : rows) SendDlgItemMessage(dlg, mgrPinSwap::idPins, LB_SETSEL, TRUE, r);
        };
    };
    responder->onDialog("DLGPSWAP")
        .expectText(mgrPinSwap::idPackage, "DUAL")
        .expectText(mgrPinSwap::idGates, "A,B")
        .call(choose({0}))
        .press(mgrPinSwap::idAssign)  // 1061
        .call(choose({0, 1}))
        .press(mgrPinSwap::idAssign)
        .call([](HWND dlg) {
            // Pins that have been assigned to a swap leave the list. NAND has I1, I2 and O, so
            // only O remains; the shared pin VCC is not offered.
            EXPECT_EQ(1, static_cast<int>(SendDlgItemMessage(dlg, mgrPinSwap::idPins, LB_GETCOUNT, 0, 0)));
        })
        .press(IDOK);
    responder->onMessageBox(IDOK, pkgdlg::twoPinsForSwap);
    ASSERT_EQ(IDOK, d->runModalHwnd(0));
    delete d;
    // No result call is needed here: OK writes the swap into the gate type of the package given to
    // the constructor, as one comma-separated entry.
    EXPECT_EQ((std::vector<std::string>{"I1,I2"}), p->findGateType("NAND")->swaps);
}

// With no classes the user is told to enter one first, and OK stays disabled until the nested
// class dialog has supplied THROUGH. Both lists ignore case when they look for duplicates, so
// "through" and "dip14" are refused.
TEST_F(PackageDialogs, PackageClassesStartDisabledWithoutClassesAndGuardTheirTypes) {
    std::vector<classEntry> entries;
    bool changed = false;
    responder->onMessageBox(IDOK, pkgdlg::enterClassFirst);
    responder->onDialog("DLGPACKT")
        .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK))); })
        .press(mgrPackageClasses::idEditClasses)
        .call([](HWND dlg) { EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK))); })
        .setText(mgrPackageClasses::idText, "DIP14")
        .press(mgrPackageClasses::idAdd)
        .setText(mgrPackageClasses::idText, "dip14")
        .press(mgrPackageClasses::idAdd)  // 1013
        .press(IDOK);
    responder->onDialog("DLGSTRS")
        .expectText(mgrPackClasses::idLabel, pkgdlg::classLabel)
        .setText(mgrPackClasses::idText, "THROUGH")
        .press(mgrPackClasses::idAdd)
        .setText(mgrPackClasses::idText, "through")
        .press(mgrPackClasses::idAdd)  // 1011
        .setText(mgrPackClasses::idText, "")
        .press(IDOK);
    // The class dialog closes before the first package type is typed, so its duplicate message
    // comes ahead of the one for the type.
    responder->onMessageBox(IDOK, pkgdlg::entryInList);
    responder->onMessageBox(IDOK, pkgdlg::typeInList);
    // 301 still says dip14, the class's own row in another case: OK closes without a question.
    ASSERT_EQ(IDOK, runConfigurePackageTypes(entries, changed));
    EXPECT_TRUE(changed);
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("THROUGH", entries[0].name);
    EXPECT_EQ((std::vector<std::string>{"DIP14"}), entries[0].types);

    // Deleting a class that still has package types asks; Cancel keeps it.
    responder->onDialog("DLGPACKT").press(mgrPackageClasses::idEditClasses).press(IDOK);
    // THROUGH still holds DIP14 from the first run, and that makes the delete ask. A class without
    // types would give the question nothing to protect.
    responder->onDialog("DLGSTRS")
        .select(mgrPackClasses::idList, 0)
        .press(mgrPackClasses::idDelete)
        .setText(mgrPackClasses::idText, "")
        .press(IDOK);
    responder->onMessageBox(IDCANCEL, pkgdlg::classTypesGo);
    ASSERT_EQ(IDOK, runConfigurePackageTypes(entries, changed));
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(1u, entries[0].types.size());
}

// DIP8 has pin O and SO8 does not, which gives the two consistency lines. Number 1 is used by I1
// and VCC in DIP8, and number 4 by I1 and GND in SO8, so a duplicate can lie between a gate pin
// and a shared pin.
TEST_F(PackageDialogs, TheSaveCheckReportsItsWarningLinesAndNoKeepsTheDialogOpen) {
    auto p = readPackage(
        "*package BAD\n@types 2\ng NAND A,B\n@pinout\nt DIP8\ng NAND\n"
        "p I1 1,4\np I2 2,5\np O 3,6\ns VCC 1\ns GND 9\nt SO8\ng NAND\np I1 1,4\np I2 2,5\n"
        "s VCC 8\ns GND 4\n",
        "BAD");
    // What the record reader would refuse is made in place: a swap pin twice, missing numbers.
    p->findGateType("NAND")->swaps = {"I1,I2", "I2,O"};
    // O keeps 3 for gate A and loses 6 for gate B. The slot is emptied rather than removed, so the
    // list still has one entry for each gate.
    p->packageTypes[0]->groups[0]->findPin("O")->numbers[1].clear();
    p->packageTypes[0]->shared->findPin("GND")->numbers.clear();
    const std::vector<std::string> want = {
        "Warning(s) encountered in package: BAD",
        "      Pin names are not consistent between package types. (gate type = NAND)",
        "            Pin does not exist in all package types: O (gate type = NAND)",
        "      Duplicate pin assignment:  1 (pkg type = DIP8)",
        "      Duplicate pin assignment:  4 (pkg type = SO8)",
        "      Pin exists in more than one swap entry: I2 (gate type = NAND)",
        "      Incomplete pin definition(s) for package type:  DIP8",
        "            Shared pin does not contain an assignment:  GND (pkg type = DIP8)",
        "            Pin does not contain assignments for all gates:  O (gate type = NAND, pkg type = DIP8)",
    };
    std::vector<std::string> got;
    // The findings are computed here without a dialog, which checks their order separately from
    // the reporting through the editor below.
    for (const auto& f : packageFindings(*p, nullptr)) got.push_back(f.text);
    // The swap finding stands where the duplicates step puts it: after the pins, before numbers.
    std::vector<std::string> ordered = {want[0], want[1], want[2], want[5], want[3],
                                        want[4], want[6], want[7], want[8]};
    EXPECT_EQ(ordered, got);

    // OK asks; No brings the message viewer forward and keeps the dialog; Yes accepts.
    responder->onDialog("DLGPKG").press(IDOK).press(IDOK);
    responder->onMessageBox(IDNO, "Warning(s) encountered in package: BAD.\nContinue saving package definition ?");
    responder->onMessageBox(IDYES, "Continue saving");
    EXPECT_EQ(IDOK, edit(*p));
    EXPECT_EQ(1, viewerRaised);
    // Each press of OK runs the check anew and reports all nine lines, the heading included, so
    // two presses leave 18. Only the No answer raises the viewer.
    EXPECT_EQ(2 * ordered.size(), lines.size());
    EXPECT_EQ(1099, lines.front().id);
}

// Shared pins of the package are compared with hidden pins of the symbol, which its record writes
// as "s" lines. VCC is shared here but visible there, O is the reverse, Z and GND exist only on
// the symbol, and I2 only on the package. I1 agrees and gives no line.
TEST_F(PackageDialogs, PackagePinsAreCheckedAgainstTheirSymbols) {
    auto p = readPackage(kDual);
    auto sym = readPackage(
        "*package DUAL\n@types 1\ng NAND A\n@pinout\nt DIP14\ng NAND\np I1 1\np VCC 2\np Z 3\n"
        "s O 9\ns GND 10\n");
    auto other = readPackage("*package X\n@types 1\ng INV A\n@pinout\nt DIP14\ng INV\np A 1\n", "X");
    // The INV symbol stands first, so the check has to pass over it to reach the one with NAND. It
    // adds no lines of its own.
    std::vector<pkgdef*> symbols = {other.get(), sym.get()};
    std::vector<std::string> got;
    for (const auto& f : packageFindings(*p, &symbols)) got.push_back(f.text);
    const std::vector<std::string> want = {
        "Warning(s) encountered in package: DUAL",
        "      Pins on the package do not match pins on corresponding symbol:  NAND",
        "            Pin is shared on package but not hidden on symbol:  VCC (gate type = NAND)",
        "            Pin is hidden on symbol but non-shared on package:  O (gate type = NAND)",
        "            Package missing pin:  Z (gate type = NAND)",
        "            Symbol missing pin:  I2 (gate type = NAND)",
        "            Package missing shared pin:  GND (gate type = NAND)",
    };
    EXPECT_EQ(want, got);
    // With only the INV symbol left there is nothing to compare NAND with, so a single line
    // replaces all the pin findings.
    std::vector<pkgdef*> none = {other.get()};
    got.clear();
    for (const auto& f : packageFindings(*p, &none)) got.push_back(f.text);
    EXPECT_EQ((std::vector<std::string>{"Warning(s) encountered in package: DUAL",
                                        "      No symbol has been designated for gate type:  NAND"}),
              got);
}

// Change AKO: the own name is refused; a base hides the editing buttons and shows Edit AKO and
// Create Instance; Create Instance takes a copy of the base; an empty name detaches the package.
TEST_F(PackageDialogs, ChangeAkoSwitchesTheButtonsAndCreateInstanceCopiesTheBase) {
    pkglib lib;
    auto* entry = lib.index().newEntry();
    entry->name = "DUAL";
    lib.index().appendAdopt(entry, &lib);
    auto* base = new pkgdef("DUAL", &lib, entry);  // the entry owns it
    ASSERT_EQ(0, base->readText(kDual, &lib));
    // Declared after the library so that it is destroyed before it, since the package holds the
    // library's address. It has no entry in the index, unlike the base.
    pkgdef child("CHILD", &lib, nullptr);
    auto shown = [](int id, bool on) {
        // IsWindowVisible returns any nonzero value for true, so it is reduced to a bool before
        // the comparison. The control's id is added to the message because the same step serves
        // several buttons.
        return [id, on](HWND dlg) { EXPECT_EQ(on, IsWindowVisible(GetDlgItem(dlg, id)) != 0) << id; };
    };
    responder->onDialog("DLGPKG")
        .call(shown(mgrPkg::idEditPins, true))
        .call(shown(mgrPkg::idCreateInstance, false))
        .press(mgrPkg::idChangeAko)
        .expectText(mgrPkg::idAko, "DUAL")
        .call(shown(mgrPkg::idEditPins, false))
        .call(shown(mgrPkg::idEditAko, true))
        .press(mgrPkg::idCreateInstance)
        .call(shown(mgrPkg::idEditPins, true))
        .expectText(mgrPkg::idAko, "")
        .press(IDOK);
    // One press of Change AKO leads to both name dialogs: "child" equals the package's own name
    // apart from case, so after the message the question is put again and takes DUAL.
    responder->onDialog("DLGEDIT1").setText(301, "child").press(IDOK);
    responder->onMessageBox(IDOK, pkgdlg::akoSameName);
    responder->onDialog("DLGEDIT1").setText(301, "DUAL").press(IDOK);
    EXPECT_EQ(IDOK, edit(child));
    EXPECT_FALSE(child.isAko());
    // Both records are written under the same name, so any difference must lie in the contents and
    // not in the heading line.
    EXPECT_EQ(child.recordText("DUAL"), base->recordText("DUAL"));
    EXPECT_NE(child.gateTypes.front(), base->gateTypes.front());  // its own copy

    // Back to no base: the default gate type and package type come again.
    ASSERT_EQ(0, child.linkAkoBase("DUAL", &lib, base));
    responder->onDialog("DLGPKG").press(mgrPkg::idChangeAko).call(shown(mgrPkg::idEditPins, true)).press(IDOK);
    responder->onDialog("DLGEDIT1").expectText(301, "DUAL").setText(301, "").press(IDOK);
    EXPECT_EQ(IDOK, edit(child));
    EXPECT_FALSE(child.isAko());
    // Nothing of DUAL is left, neither NAND nor DIP8. The record has gate type 1 and DIP14, the
    // same defaults a new package opens with.
    EXPECT_EQ("*package CHILD\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\n", child.recordText("CHILD"));
}

// A package made through the dialogs from nothing, read as the packager reads a part's package.
TEST_F(PackageDialogs, APackageBuiltInTheDialogsServesThePackager) {
    pkgdef p("HEX", nullptr, nullptr);
    // The gate types must be edited before the pins: only after the default type has been changed
    // to INV with gates A,B does the pin dialog accept those gate names.
    responder->onDialog("DLGPKG").press(mgrPkg::idEditGateTypes).press(mgrPkg::idEditPins).press(IDOK);
    responder->onDialog("DLGGTYPE")
        .select(mgrGType::idList, 0)
        .setText(mgrGType::idName, "INV")
        .setText(mgrGType::idGates, "A,B")
        .press(mgrGType::idChange)
        .press(IDOK);
    responder->onDialog("DLGPACK2")
        .setText(mgrPinAssign::idGate, "A")
        .setText(mgrPinAssign::idPinName, "IN")
        .setText(mgrPinAssign::idPinNumber, "1")
        .press(mgrPinAssign::idSave)
        .setText(mgrPinAssign::idGate, "A")
        .setText(mgrPinAssign::idPinName, "OUT")
        .setText(mgrPinAssign::idPinNumber, "2")
        .press(mgrPinAssign::idSave)
        .setText(mgrPinAssign::idGate, "B")
        .setText(mgrPinAssign::idPinName, "IN")
        .setText(mgrPinAssign::idPinNumber, "3")
        .press(mgrPinAssign::idSave)
        .setText(mgrPinAssign::idGate, "B")
        .setText(mgrPinAssign::idPinName, "OUT")
        .setText(mgrPinAssign::idPinNumber, "4")
        .press(mgrPinAssign::idSave)
        .press(IDOK);
    ASSERT_EQ(IDOK, edit(p));
    EXPECT_TRUE(lines.empty());
    const packageView& view = p;
    packageViewAdapter pkg(view);
    EXPECT_EQ("DIP14", pkg.defaultPackageType());
    std::vector<std::string> gates;
    EXPECT_EQ(0, pkg.gatesOf("INV", gates));
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), gates);
    std::string gate, number;
    // The lookup goes from number to gate: 3 is the second number of IN, and the second position
    // belongs to gate B.
    EXPECT_EQ(0, pkg.gateOfPin("DIP14", "INV", "3", gate));
    EXPECT_EQ("B", gate);
    EXPECT_EQ(0, pkg.pinNumberOf("DIP14", "B", "OUT", "INV", number));
    EXPECT_EQ("4", number);
    EXPECT_EQ(2, pkg.gateCount());
    // The package keeps its numbers by pin, IN 1,3 and OUT 2,4, yet the packager's view delivers
    // them as 1,2,3,4.
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4"}), pkg.packagePinNumbers("DIP14"));

    // Three parts of that package in a design: the packager fills the two gates of U1, then U2.
    class hexDesign : public schematicNetlistDesign {
    public:
        hexDesign(schematic& doc, const netlistPackage& p) : schematicNetlistDesign(doc), package_(p) {}
        // Every part gets the same package whatever its attributes say, so the design needs no
        // library. Only a reference is kept, and the adapter must outlive the design.
        const netlistPackage* packageOf(const part*) const override { return &package_; }

    private:
        const netlistPackage& package_;
    };
    const std::string file = sandbox / "hex.sch";
    std::vector<nlgen::partSpec> parts;
    for (const char* tag : {"X1", "X2", "X3"})
        parts.push_back({"L",
                         tag,
                         {std::string("A") + tag, std::string("B") + tag, std::string("Y") + tag},
                         {{"PART", "HEX"}, {"TAG", tag}}});
    ASSERT_EQ(0, nlgen::writeDesign(file, {parts}));
    auto eachPart = [](schematic& doc, const std::function<void(part&)>& f) {
        // Pages are numbered from 1 to pageCount inclusive. A failed load leaves only this lambda,
        // and the comparison at the end then fails for want of parts.
        for (int n = 1; n <= doc.pageCount(); ++n) {
            page* pg = nullptr;
            ASSERT_EQ(0, doc.loadPage(n, &pg));
            partiter all(&pg->parts);
            for (part* q = all.first(); q; q = all.next()) f(*q);
        }
    };
    {
        // The inner block closes this design before the file is opened again, so the final check
        // sees what was written to disk and not what is still in memory.
        nlgen::openedDesign d;
        ASSERT_EQ(0, d.open(file));
        static_cast<modeltest::testSymbol*>(d.document().findSymbol("L"))->addDefault("REFDES", "U?");
        hexDesign design(d.document(), pkg);
        netlistTool tool;
        tool.name = "LARKSPAN";
        batchNetlistShell shell;
        EXPECT_EQ(0u, packageDesign(design, 0, &tool, shell, packagingSettings{}));
        // Saved over its own file: the backup copy goes to the sandbox, not where the test runs.
        cfg_BACKUP.fromString(sandbox.folder("backup").c_str());
        // The result is kept and checked only after the backup setting has been reset. An ASSERT
        // on the save itself would return early on failure and leave the global setting changed
        // for the tests that follow.
        const int saved = d.document().save(file.c_str());
        cfg_BACKUP.fromString("");
        ASSERT_EQ(0, saved);
    }
    nlgen::openedDesign again;
    ASSERT_EQ(0, again.open(file));
    std::map<std::string, std::string> got;
    eachPart(again.document(), [&](part& q) {
        // An attribute that is absent, null or empty reads as "-", so an unpackaged part would
        // show up as "-:-" in the comparison.
        auto value = [&](int id) {
            const attribute* a = q.attributes->findById(id);
            return a && a->value && *a->value ? std::string(a->value) : std::string("-");
        };
        const attribute* tag = q.attributes->findByName("TAG");
        got[tag && tag->value ? tag->value : "?"] = value(ATTR_PKGREF) + ":" + value(ATTR_GATE);
    });
    EXPECT_EQ((std::map<std::string, std::string>{{"X1", "U1:A"}, {"X2", "U1:B"}, {"X3", "U2:A"}}), got);
}

}  // namespace
