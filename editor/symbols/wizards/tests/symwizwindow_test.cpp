// The symbol wizard run on a headless symbol window's state, as the Symbol Wizard command hands it
// to the program: Finish stores the symbol in the window's library (read back from the disk) and
// leaves it the library's; Cancel leaves a new empty symbol of the state's own.
#include "editor/symbols/wizards/symwizwindow.h"

#include <unistd.h>

#include <algorithm>

#include "editor/dialogs/dlgresources.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/sympartcmds.h"
#include "editor/symbols/sympartedit.h"
#include "editor/symbols/tests/symtest.h"
#include "editor/symbols/wizards/libpages.h"
#include "editor/symbols/wizards/wizresources.h"

namespace {

// What the program installs: the wizard runs on the window's state.
class wizardDialogs : public symPartDialogs {
public:
    int runWizard(symState* st) override {
        outcome = symRunSymbolWizard(st);
        return outcome;
    }
    int outcome = 0;
};

class SymbolWizardWindow : public symtest::SymbolWindowTest {
protected:
    void SetUp() override {
        SymbolWindowTest::SetUp();
        ASSERT_EQ(0, ::chdir(sandbox.path().c_str()));  // the libraries' scratch bodies go here
        registerDialogResources();
        registerSymbolWizardResources();
        sharedWizPagePosition() = wizPagePosition{};
        previous = setSymPartDialogs(&dialogs);
        libPath = sandbox.file("lib.slb", testsupport::readFile(std::string(SYMBOL_FIXTURES) + "types.slb"));
        ASSERT_EQ(0, symOpenLibrary(st, nullptr, libPath.c_str()));
    }
    void TearDown() override {
        for (const std::string& e : responder->unused()) ADD_FAILURE() << "expected but not shown: " << e;
        st->release();
        setSymPartDialogs(previous);
        SymbolWindowTest::TearDown();
    }
    void scriptMethodAndName(const char* name) {
        responder->onDialog("DLGWIZ_PARTWIZ").press(wizButtons::next);
        responder->onDialog("DLGWIZNEWSYM").type(newSymIds::name, name).press(wizButtons::next);
    }

    // The window's whole visible area was damaged since the recorder was last cleared.
    bool damagedWhole() const {
        return std::find(device.calls.begin(), device.calls.end(), "invalidate all 1") != device.calls.end();
    }

    wizardDialogs dialogs;
    symPartDialogs* previous = nullptr;
    std::string libPath;
};

TEST_F(SymbolWizardWindow, FinishStoresTheSymbolInTheWindowsLibrary) {
    scriptMethodAndName("AMP1");
    responder->onMessageBox(IDOK, "Unable to open symbol library: wizard.slb");  // no shape library here
    responder->onDialog("DLGWIZSELSHAPE").press(wizButtons::next);
    responder->onDialog("DLGWIZBASADDPINS").press(wizButtons::next);
    responder->onDialog("DLGWIZREVPINS").press(wizButtons::next);
    for (const char* page : {"DLGWIZPACKSETUP", "DLGWIZPACKSELFOOT", "DLGWIZPACKASSIGNPINS", "DLGWIZLIBRARY"})
        responder->onDialog(page).press(wizButtons::next);
    responder->onDialog("DLGWIZFINISHED").press(wizButtons::finish);
    symStartWizard(st);
    EXPECT_EQ(wizFinish, dialogs.outcome);
    ASSERT_NE(nullptr, st->symbol);
    EXPECT_EQ("AMP1", st->symbol->entry->name);
    EXPECT_FALSE(st->ownsSymbol);  // the library's entry holds it
    EXPECT_FALSE(st->symbolModified());
    EXPECT_FALSE(st->libraryModified());
    ASSERT_NE(nullptr, st->package);
    EXPECT_EQ("AMP1", st->package->entry->name);

    symlib back;
    ASSERT_EQ(0, back.load(libPath));
    EXPECT_NE(nullptr, back.loadSymbol("AMP1"));
    EXPECT_NE(nullptr, back.loadSymbol("OPAMP2"));
}

TEST_F(SymbolWizardWindow, CancelLeavesANewEmptySymbol) {
    responder->onDialog("DLGWIZ_PARTWIZ").press(wizButtons::next);
    responder->onDialog("DLGWIZNEWSYM").type(newSymIds::name, "AMP2").press(wizButtons::cancel);
    ValidateRect(view, nullptr);
    device.clear();
    symStartWizard(st);
    EXPECT_EQ(wizCancel, dialogs.outcome);
    ASSERT_NE(nullptr, st->symbol);
    EXPECT_EQ("", st->symbol->entry->name);
    EXPECT_TRUE(st->ownsSymbol);
    EXPECT_EQ(nullptr, st->library->index().find("AMP2"));
    // The window is drawn again whole: what it showed before the wizard does not stay beside the
    // new empty symbol (its device, the test's recorder in its place, is damaged all over).
    EXPECT_TRUE(damagedWhole());
}

// Back walks the pages back to the first one, where the user cancels: the symbol the name page
// started is not the window's, nothing reaches the library, and the window is drawn again whole,
// so the symbol it showed before the wizard does not stay on it.
TEST_F(SymbolWizardWindow, BackToTheFirstPageThenCancelLeavesANewEmptySymbolDrawnWhole) {
    scriptMethodAndName("AMP3");
    responder->onMessageBox(IDOK, "Unable to open symbol library: wizard.slb");  // no shape library here
    responder->onDialog("DLGWIZSELSHAPE").press(wizButtons::back);
    responder->onDialog("DLGWIZNEWSYM").expectText(newSymIds::name, "AMP3").press(wizButtons::back);
    responder->onDialog("DLGWIZ_PARTWIZ").press(wizButtons::cancel);
    ValidateRect(view, nullptr);
    device.clear();
    symStartWizard(st);
    EXPECT_EQ(wizCancel, dialogs.outcome);
    ASSERT_NE(nullptr, st->symbol);
    EXPECT_EQ("", st->symbol->entry->name);
    EXPECT_TRUE(st->ownsSymbol);
    EXPECT_EQ(nullptr, st->library->index().find("AMP3"));
    EXPECT_TRUE(damagedWhole());
}

}  // namespace
