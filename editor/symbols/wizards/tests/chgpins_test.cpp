// The Change Pins dialog headless: stepping names and numbers over the selected pins, Apply then
// Cancel, Cancel restoring the opening state with the global nets, hidden pins and their nets, the
// refusals that undo a whole Apply, and the dialog opened without pins.
#include "editor/symbols/wizards/chgpins.h"
#include "editor/symbols/wizards/tests/wizfixture.h"

#include "editor/libraries/symlib.h"

namespace {

using namespace chgPinsIds;

// Drives the dialog through a scripted responder: a test queues its steps, run() then shows the
// dialog modally and plays them, and the symbol is compared afterwards. Steps must be queued
// before run(), because the call returns only once the dialog has closed. The fixture's three-pin
// symbol is the shared state, which state() and netOf() turn into short strings for comparison.
// The last test shows no dialog and asks the object for its row text directly.
class ChangePins : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        freshSymbol();
    }
    // A, B and VCC, hidden on net VDD.
    void freshSymbol() {
        // Assigning here destroys the previous symbol, so pins fetched earlier through pin() or
        // all() must be fetched again. Table tests call this for each case so that one case's
        // edits don't reach the next.
        symbol = std::make_unique<libsymdef>("CHIP", nullptr, nullptr);
        for (const char* name : {"A", "B", "VCC"}) symbol->body->pins.add(new pindef(name, 'n', nullptr));
        // Index 2 is VCC because pins are read back in the order they were added. The flag hides
        // the pin and the implicit attribute below names its net; a hidden pin on a net needs
        // both.
        pin(2)->hidden = 1;
        symbol->setImplicitPin("VCC", "VDD", false);
    }
    pindef* pin(int i) { return symbol->body->pins.pinAt(i); }
    std::vector<pindef*> all() { return {pin(0), pin(1), pin(2)}; }
    std::string netOf(const char* pinName) {
        // "-" marks a missing attribute, which keeps it apart from an attribute with an empty
        // value.
        attribute* a = symbol->findImplicitPinAttr(pinName);
        return a ? a->value : "-";
    }
    // Writes each pin as name/number with an "h" when hidden; a pin without a number leaves that
    // place empty. The fresh symbol reads "A/ B/ VCC/h".
    std::string state() {
        std::string s;
        for (int i = 0; i < 3; ++i)
            s += std::string(i ? " " : "") + pin(i)->getName() + "/" +
                 (pin(i)->getPinNumber() ? pin(i)->getPinNumber() : "") + (pin(i)->hidden ? "h" : "");
        return s;
    }
    int run(const std::vector<pindef*>& pins) {
        auto* d = new mgrWizChgPins(pins, symbol.get());
        // In these tests the result is 1 when OK closes the dialog and -1 when Cancel does.
        const int r = d->runModalHwnd(0);
        delete d;
        return r;
    }
    std::unique_ptr<libsymdef> symbol;
};

TEST_F(ChangePins, OneEntryStepsNamesAndNumbersOverTheSelectedPins) {
    responder->onDialog("DLGWIZCHGPINS")
        .expectText(nameLabel, "&Name:")  // one row selected at the start
        .expectText(name, "A")
        .press(selectAll)
        .expectText(nameLabel, "Start &Name:")
        .expectText(name, "")  // the names differ
        .type(name, "P1")
        .type(number, "7")
        .press(ok);
    EXPECT_EQ(1, run(all()));
    // The typed entry is the first pin's value and later pins count up from it: P1, P2, P3 and 7,
    // 8, 9. The third pin stays hidden, as visibility was not touched.
    EXPECT_EQ("P1/7 P2/8 P3/9h", state());
    EXPECT_EQ("VDD", netOf("P3"));  // the hidden pin's net followed its new name
    EXPECT_EQ("-", netOf("VCC"));
}

TEST_F(ChangePins, CancelRestoresTheLastAppliedState) {
    // In the second case Apply renames VCC to POWER and its net VDD goes along; OTHER and GND,
    // typed later, are dropped by Cancel.
    const struct {
        const char* what;
        bool applyFirst;
        const char* after;
        const char* vccNet;
    } cases[] = {{"cancel before any apply puts back the opening state", false, "A/ B/ VCC/h", "VDD"},
                 {"cancel after apply keeps what was applied", true, "A/ B/ POWER/h", "VDD"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshSymbol();
        auto& script = responder->onDialog("DLGWIZCHGPINS").select(list, 2).type(name, "POWER");
        if (c.applyFirst) script.press(applyButton);
        // Row 2 is selected again because Apply can move the selection to another row.
        script.select(list, 2).type(name, "OTHER").type(net, "GND").press(cancel);
        EXPECT_EQ(-1, run(all()));
        EXPECT_EQ(c.after, state());
        // Nets are stored under pin names, so the lookup uses the name the pin has now: VCC in the
        // first case, POWER in the second.
        EXPECT_EQ(c.vccNet, netOf(pin(2)->getName()));
        EXPECT_EQ("-", netOf("OTHER"));
    }
}

TEST_F(ChangePins, VisibilityAndGlobalNets) {
    responder->onDialog("DLGWIZCHGPINS")
        .select(list, 2)  // the hidden pin: Visible unchecked, its net shown
        .call([](HWND dlg) {
            EXPECT_EQ(BST_UNCHECKED, SendDlgItemMessage(dlg, visible, BM_GETCHECK, 0, 0));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, net)));
        })
        .expectText(net, "VDD")
        .press(selectAll)  // mixed: unchecked, no net to edit
        .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, net))); })
        .press(applyButton)  // unchecked with an empty net leaves the visibility alone
        .press(unselectAll)
        .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, name))); })
        .select(list, 0)
        .check(visible, BST_UNCHECKED)
        .type(net, "GND")
        .press(applyButton)  // pin A hidden on GND; the next row is selected
        .expectText(name, "B")
        .select(list, 2)
        .check(visible, BST_CHECKED)
        .press(ok);
    EXPECT_EQ(1, run(all()));
    // A was hidden by the second Apply, B came through the mixed Apply unchanged, and VCC became
    // visible with OK.
    EXPECT_EQ("A/h B/ VCC/", state());
    EXPECT_EQ("GND", netOf("A"));
    // Making a pin visible also removes its implicit net attribute.
    EXPECT_EQ("-", netOf("VCC"));
}

TEST_F(ChangePins, RefusalsUndoTheWholeApplyAndWarningsDoNot) {
    // The text goes to the first row, pin A. A blank or a comma is refused and the pins stay as
    // they were, while "B" only warns: OK goes through and two pins are then named B.
    const struct {
        const char* typed;
        const char* box;
        int expected;  // dialog result
        const char* after;
    } cases[] = {{"X Y", "Blanks are not allowed", -1, "A/ B/ VCC/h"},
                 {"X,Y", "Commas are not allowed in pin names", -1, "A/ B/ VCC/h"},
                 {"B", "WARNING:  Duplicate pin name\n\nB", 1, "B/ B/ VCC/h"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        freshSymbol();
        responder->onMessageBox(IDOK, c.box);
        auto& script = responder->onDialog("DLGWIZCHGPINS").type(name, c.typed).press(ok);
        // A refused OK doesn't close the dialog, so the script needs a Cancel to end the modal
        // run.
        if (c.expected == -1) script.expectText(name, c.typed).press(cancel);  // still open
        EXPECT_EQ(c.expected, run(all()));
        EXPECT_EQ(c.after, state());
        EXPECT_EQ(1, boxesSaying(c.box));
    }
}

TEST_F(ChangePins, WithoutPinsNothingCanBeEdited) {
    responder->onDialog("DLGWIZCHGPINS")
        .call([](HWND dlg) {
            for (int id : {name, number, net, type, erc, floatMode, visible, selectAll, unselectAll})
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, id))) << id;
        })
        .press(cancel);
    // An empty selection still opens the dialog, and only Cancel is used to leave it.
    EXPECT_EQ(-1, run({}));
}

TEST_F(ChangePins, LongNamesAndNumbersAreShortenedInTheRows) {
    // A name of 13 characters and a number of 6 fit whole. One more character cuts them to 12 and
    // 5 with a "*" added, so the column widths stay 13 and 6.
    const struct {
        const char* name;
        const char* number;
        const char* row;
    } cases[] = {{"ABCDEFGHIJKLM", "123456", "ABCDEFGHIJKLM\t123456\t"},
                 {"ABCDEFGHIJKLMN", "1234567", "ABCDEFGHIJKL*\t12345*\t"}};
    for (const auto& c : cases) {
        pindef pin(c.name, 'n', c.number);
        mgrWizChgPins d({&pin}, symbol.get());
        // rfind with position 0 matches only at the start, so this checks the first two columns
        // and leaves the rest of the row open.
        EXPECT_EQ(0u, d.rowText(&pin).rfind(c.row, 0)) << d.rowText(&pin);
    }
}

}  // namespace
