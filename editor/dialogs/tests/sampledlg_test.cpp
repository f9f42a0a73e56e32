// The dialog pattern driven through the sample dialog: OK refused keeps the dialog open with what
// the user typed and copies nothing, OK accepted copies the form, Cancel never asks apply, and a
// 5xx button closes with its id for the caller to answer before running the dialog again.
#include "editor/dialogs/tests/dlgfixture.h"

#include "editor/libraries/symlib.h"

#include <string>

namespace {

class SamplePinDialog : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        symbol = makeSampleSymbol();
    }
    pindef* pin(int i) { return symbol->body->pins.pinAt(i); }
    std::unique_ptr<libsymdef> symbol;
};

TEST_F(SamplePinDialog, RefusedSizesKeepTheDialogOpenWithTheTypedValues) {
    struct Case {
        const char* typed;
        const char* box;  // what the refusal says
    };
    const Case cases[] = {{"1x", "Improper integer 1x"},
                          {"-5", "Improper integer -5"},
                          {"", "Improper integer "},
                          {"0", "Invalid number, must be between 1 and 1000."},
                          {"1001", "Invalid number, must be between 1 and 1000."},
                          {"99999999999999999999", "Invalid number, must be between 1 and 1000."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* d = new mgrSamplePin(symbol.get(), pin(0));
        responder->onMessageBox(IDOK, c.box);
        responder->onDialog("DLGSAMPLEPIN")
            .type(pinFormName, "INPUT")
            .setText(pinFormSize, c.typed)
            .press(IDOK)
            // Still open, the user's input as typed, the focus back on the refused field.
            .expectText(pinFormName, "INPUT")
            .expectText(pinFormSize, c.typed)
            .call([](HWND dlg) { EXPECT_EQ(GetFocus(), GetDlgItem(dlg, pinFormSize)); })
            .press(IDCANCEL);
        EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
        // Nothing of the refused OK reached the record: it still holds the pin as shown.
        EXPECT_STREQ("IN", d->record().name);
        EXPECT_STREQ("100", d->record().size);
        EXPECT_EQ(1, d->okChecks);
        delete d;
    }
}

TEST_F(SamplePinDialog, OkCopiesTheFormAndCancelChangesNothing) {
    auto* d = new mgrSamplePin(symbol.get(), pin(0));
    responder->onMessageBox(IDOK, "Improper integer");
    responder->onDialog("DLGSAMPLEPIN")
        .expectText(pinFormName, "IN")
        .expectText(pinFormNumber, "1")
        .type(pinFormSize, "2x")
        .press(IDOK)  // refused first
        .type(pinFormSize, "250")
        .type(pinFormNumber, "7")
        .selectString(pinFormType, "clock")
        .selectString(pinFormErc, "output")
        .check(pinFormShowName, BST_UNCHECKED)
        .press(IDOK);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_EQ(2, d->okChecks);
    const pinFormRecord& r = d->record();
    EXPECT_STREQ("250", r.size);
    EXPECT_STREQ("7", r.pinNumber);
    EXPECT_EQ('c', r.type);
    EXPECT_EQ('o', r.erc);
    EXPECT_EQ(0, r.nameLayer);
    delete d;

    auto* cancelled = new mgrSamplePin(symbol.get(), pin(0));
    responder->onDialog("DLGSAMPLEPIN").type(pinFormSize, "300").type(pinFormName, "X").press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, cancelled->runModalHwnd(0));
    EXPECT_EQ(0, cancelled->cancelChecks);  // Cancel never asks apply
    EXPECT_EQ(0, cancelled->okChecks);
    EXPECT_STREQ("IN", cancelled->record().name);
    EXPECT_STREQ("100", cancelled->record().size);
    delete cancelled;
}

TEST_F(SamplePinDialog, AButtonTheCallerAnswersClosesWithItsIdAndTheCallerRunsItAgain) {
    int runs = 0, result = 0;
    responder->onDialog("DLGSAMPLEPIN").press(pinFormAttributes);
    responder->onDialog("DLGSAMPLEPIN").type(pinFormSize, "120").press(IDOK);
    // The caller's loop: answer 501 (the attributes would be edited here), then run again.
    do {
        auto* d = new mgrSamplePin(symbol.get(), pin(0));
        result = d->runModalHwnd(0);
        ++runs;
        if (result == IDOK) {
            EXPECT_STREQ("120", d->record().size);
        }
        delete d;
    } while (result == pinFormAttributes);
    EXPECT_EQ(2, runs);
    EXPECT_EQ(IDOK, result);
}

TEST_F(SamplePinDialog, EnterInTheFormIsOkAndEscapeIsCancel) {
    auto* d = new mgrSamplePin(symbol.get(), pin(0));
    responder->onDialog("DLGSAMPLEPIN").type(pinFormSize, "80").key(VK_RETURN);
    EXPECT_EQ(IDOK, d->runModalHwnd(0));
    EXPECT_STREQ("80", d->record().size);
    delete d;
    d = new mgrSamplePin(symbol.get(), pin(0));
    responder->onDialog("DLGSAMPLEPIN").key(VK_ESCAPE);
    EXPECT_EQ(IDCANCEL, d->runModalHwnd(0));
    delete d;
}

}  // namespace
