// Edit Reference Designator and Optimizer Parameters driven as a user does: the reference designator
// refused with a blank in it, the combos from the package, Cancel keeping the texts; the optimizer
// parameters added, saved, deleted, the unsaved-edit question and never more than eight parameters.
#include "editor/dialogs/partrefdlg.h"
#include "editor/dialogs/tests/dlgfixture.h"

#include <string>
#include <vector>

namespace {

class fakePackage : public packageView {
public:
    int gatesMessage = 0;
    pkgdef* libraryPackage() override { return nullptr; }
    int pinNumberFor(const char*, const char*, const char*, const char*, std::string*) const override { return 0; }
    int choosePackageType(std::string*) const override { return 0; }
    int gatesOf(const char* gateType, std::vector<std::string>* gates) const override {
        if (gatesMessage) return gatesMessage;
        const std::string t = gateType ? gateType : "";
        *gates = t == "NAND" ? std::vector<std::string>{"A", "B", "C", "D"} : std::vector<std::string>{"X"};
        return 0;
    }
    std::string packageTypeList() const override { return "DIP14,,SO14"; }
};

class PartRefDialogs : public DialogsTest {};

struct refResults {
    char refdes[8], gate[8], type[8];
};
refResults resultsOf(const mgrEdRef& d) {
    refResults r{};
    d.getResults(r.refdes, sizeof r.refdes, r.gate, sizeof r.gate, r.type, sizeof r.type);
    return r;
}

TEST_F(PartRefDialogs, ReferenceDesignatorWithABlankIsRefusedAndCancelKeepsTheTexts) {
    fakePackage package;
    mgrEdRef d("U1", "A", "DIP14", "NAND", &package, 0);
    responder->onMessageBox(IDOK, "Reference designators can not have spaces in them");
    responder->onDialog("DLGEDREF")
        .expectText(mgrEdRef::refdesField, "U1")
        .call([](HWND dlg) {
            EXPECT_EQ(4, SendMessage(GetDlgItem(dlg, mgrEdRef::gateCombo), CB_GETCOUNT, 0, 0));
            // The empty field between the commas is not offered.
            EXPECT_EQ(2, SendMessage(GetDlgItem(dlg, mgrEdRef::packageTypeCombo), CB_GETCOUNT, 0, 0));
        })
        .type(mgrEdRef::refdesField, "U 12")
        .press(IDOK)
        .expectText(mgrEdRef::refdesField, "U 12")  // still open with what was typed
        .type(mgrEdRef::refdesField, "U12")
        .selectString(mgrEdRef::gateCombo, "C")
        .selectString(mgrEdRef::packageTypeCombo, "SO14")
        .press(IDOK);
    EXPECT_EQ(IDOK, d.runModalHwnd(0));
    refResults r = resultsOf(d);
    EXPECT_STREQ("U12", r.refdes);
    EXPECT_STREQ("C", r.gate);
    EXPECT_STREQ("SO14", r.type);

    mgrEdRef cancelled("U1", "A", "DIP14", "NAND", &package, 0);
    responder->onDialog("DLGEDREF").type(mgrEdRef::refdesField, "R9").press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, cancelled.runModalHwnd(0));
    r = resultsOf(cancelled);
    EXPECT_STREQ("U1", r.refdes);
    EXPECT_STREQ("A", r.gate);
    EXPECT_STREQ("DIP14", r.type);

    // Results are cut to the caller's buffer and always ended.
    mgrEdRef longName("ABCDEFGHIJ", nullptr, nullptr, nullptr, nullptr, 0);
    r = resultsOf(longName);
    EXPECT_STREQ("ABCDEFG", r.refdes);
    EXPECT_STREQ("", r.gate);
}

TEST_F(PartRefDialogs, WithoutAPackageTheCombosAreEmptyAndTypedValuesComeBack) {
    mgrEdRef d("R1", nullptr, nullptr, nullptr, nullptr, 0);
    responder->onDialog("DLGEDREF")
        .call([](HWND dlg) {
            EXPECT_EQ(0, SendMessage(GetDlgItem(dlg, mgrEdRef::gateCombo), CB_GETCOUNT, 0, 0));
            EXPECT_EQ(0, SendMessage(GetDlgItem(dlg, mgrEdRef::packageTypeCombo), CB_GETCOUNT, 0, 0));
        })
        .setText(mgrEdRef::gateCombo, "G2")
        .setText(mgrEdRef::packageTypeCombo, "AXIAL")
        .press(IDOK);
    EXPECT_EQ(IDOK, d.runModalHwnd(0));
    const refResults r = resultsOf(d);
    EXPECT_STREQ("R1", r.refdes);
    EXPECT_STREQ("G2", r.gate);
    EXPECT_STREQ("AXIAL", r.type);
}

optParam param(const std::string& name, const std::string& init = "1") {
    optParam p;
    p.name = name;
    p.enable = true;
    p.initval = init;
    p.curval = init;
    p.loval = "0";
    p.hival = "10";
    p.tol = "0.1";
    return p;
}

void fillFields(ui::DialogScript& s, const char* name, const char* init, const char* tol) {
    s.type(mgrEdOP::nameField, name)
        .type(mgrEdOP::initialField, init)
        .type(mgrEdOP::currentField, init)
        .type(mgrEdOP::lowerField, "0")
        .type(mgrEdOP::upperField, "10")
        .setText(mgrEdOP::toleranceField, tol);
}

TEST_F(PartRefDialogs, OptimizerParametersAddSaveAndDelete) {
    std::vector<optParam> params{param("RA"), param("RB", "2")};
    mgrEdOP d(&params, nullptr);
    auto& s = responder->onDialog("DLGEDOP");
    s.expectText(mgrEdOP::nameField, "RA").expectText(mgrEdOP::toleranceField, "0.1");
    // A name typed with a space keeps its first word; an empty tolerance is stored as "0".
    fillFields(s, "CX extra", "5", "");
    s.press(mgrEdOP::addButton);
    s.call([](HWND dlg) { EXPECT_EQ(3, SendMessage(GetDlgItem(dlg, mgrEdOP::paramList), LB_GETCOUNT, 0, 0)); });
    // Add leaves the fields as typed: the name field's second word differs from the parameter, so
    // moving to another row asks (No: nothing more is saved).
    responder->onMessageBox(IDNO, "Save changes to current optimizer parameter?");
    s.select(mgrEdOP::paramList, 1).expectText(mgrEdOP::nameField, "RB");
    s.press(mgrEdOP::deleteButton);
    s.press(IDOK);
    EXPECT_EQ(IDOK, d.runModalHwnd(0));
    EXPECT_EQ(1, d.modified);
    ASSERT_EQ(2u, params.size());
    EXPECT_EQ("RA", params[0].name);
    EXPECT_EQ("CX", params[1].name);
    EXPECT_EQ("0", params[1].tol);
    EXPECT_EQ("5", params[1].initval);
}

TEST_F(PartRefDialogs, OptimizerSaveOfUnchangedValuesIsNoChangeAndCancelLeavesTheParameters) {
    std::vector<optParam> params{param("RA")};
    mgrEdOP d(&params, nullptr);
    responder->onDialog("DLGEDOP").press(mgrEdOP::saveButton).press(IDOK);
    EXPECT_EQ(IDOK, d.runModalHwnd(0));
    EXPECT_EQ(0, d.modified);

    mgrEdOP cancelled(&params, nullptr);
    responder->onDialog("DLGEDOP").type(mgrEdOP::initialField, "7").press(mgrEdOP::saveButton).press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, cancelled.runModalHwnd(0));
    EXPECT_EQ(1, cancelled.modified);
    EXPECT_EQ("1", params[0].initval);  // nothing reaches the part before OK
}

TEST_F(PartRefDialogs, OptimizerOkWithAChangedFieldAsksAndCancelKeepsTheDialogOpen) {
    std::vector<optParam> params{param("RA")};
    mgrEdOP d(&params, nullptr);
    responder->onMessageBox(IDCANCEL, "Save changes to current optimizer parameter?");
    responder->onMessageBox(IDYES, "Save changes to current optimizer parameter?");
    responder->onDialog("DLGEDOP")
        .type(mgrEdOP::initialField, "3")
        .press(IDOK)  // asked, Cancel: still open
        .expectText(mgrEdOP::initialField, "3")
        .press(IDOK);  // asked, Yes: saved through Add (the name exists: its values change)
    EXPECT_EQ(IDOK, d.runModalHwnd(0));
    ASSERT_EQ(1u, params.size());
    EXPECT_EQ("3", params[0].initval);
}

TEST_F(PartRefDialogs, OptimizerNeverHoldsANinthParameter) {
    std::vector<optParam> params;
    for (int i = 0; i < 7; ++i) params.push_back(param("P" + std::to_string(i)));
    mgrEdOP d(&params, nullptr);
    auto& s = responder->onDialog("DLGEDOP");
    fillFields(s, "P7", "1", "1");
    s.press(mgrEdOP::addButton);
    s.call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, mgrEdOP::addButton))); });
    // A new name typed with eight parameters: Yes saves over the parameter shown.
    responder->onMessageBox(IDYES, "Save changes to current optimizer parameter?");
    fillFields(s, "P8", "2", "1");
    s.press(IDOK);
    EXPECT_EQ(IDOK, d.runModalHwnd(0));
    ASSERT_EQ(8u, params.size());
    EXPECT_EQ("P8", params[7].name);
}

}  // namespace
