// The generation pages on the fixture model library (ten device models among its subcircuits):
// the create-library question, the replace page's counts and what No removes, and the model-library
// branch scripted from the method page to the replace page through the wizard.
#include "editor/libraries/subcktsym.h"
#include "editor/libraries/symlib.h"
#include "editor/symbols/wizards/genpages.h"
#include "editor/symbols/wizards/subcktpages.h"
#include "editor/symbols/wizards/tests/wizfixture.h"

#include <filesystem>

namespace {

namespace g = genPageIds;

// Tests the two question pages that come before subcircuit symbols are created, first one at a
// time and then as part of a complete wizard run. A modelGeneration carries the model scanner, the
// temporary library and the target library between the pages. New symbols go to the temporary
// library, while the target serves for comparing names and is not changed here. Each page is run,
// then asked for its next page, and only after that are the files checked.
const std::string fixture = std::string(SUITE_TEST_FIXTURES) + "/small.lib";
const char* const tenModels[] = {"DFAST", "DSLOW", "DZ5V1", "QN", "QN2", "QP", "JN", "JP", "MN", "MP"};

class GenerationPages : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        folder = sandbox.folder("libs");
        reader = std::make_unique<subcktLibrary>(fixture);
        // Only a bare pointer is stored, so the fixture keeps the scanner alive for as long as
        // pages use this run.
        run.reader = reader.get();
        run.tempPath = folder + "/generated.slb";
        run.symLibPath = folder + "/target.slb";
        data.state = &window;
    }
    // A target library holding real symbols of three of the models.
    void targetWithThree() {
        // These names are also among the generated models, which gives the replace page its three
        // clashes.
        for (const char* name : {"QN", "MP", "DFAST"})
            ASSERT_EQ(symGenOk, generateModelSymbol(fixture, run.symLibPath, name)) << name;
        // Set by hand, because these tests skip the page that would find out whether the target
        // exists.
        run.libraryExists = true;
    }
    std::string folder;
    std::unique_ptr<subcktLibrary> reader;
    modelGeneration run;
    symWizardLibraries window;
    symWizData data;
};

TEST_F(GenerationPages, CreatePageGeneratesOnYesOnly) {
    const struct {
        int radio;
        bool generated;
    } cases[] = {{g::yes, true}, {g::no, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        // The Yes case leaves a generated file behind; without this removal the No case would find
        // it and fail.
        std::filesystem::remove(run.tempPath);
        mgrWizCreateNewSLB page(&data, run);
        const bool yes = c.radio == g::yes;
        responder->onDialog("DLGWIZ_CRNEWLIB")
            .call([](HWND dlg) { EXPECT_EQ(BST_CHECKED, SendDlgItemMessage(dlg, g::yes, BM_GETCHECK, 0, 0)); })
            .check(c.radio)
            .call([yes](HWND dlg) { EXPECT_EQ(yes, IsWindowEnabled(GetDlgItem(dlg, wizButtons::next)) != 0); })
            .press(wizButtons::cancel);
        // The page is left with Cancel in both cases because No disables Next. The radio's choice
        // still counts, and nextPage() is asked directly to see its effect.
        EXPECT_EQ(wizCancel, page.runPage(0));
        std::unique_ptr<mgrWizIf> next(page.nextPage());
        // The cast gives null both for no page and for a page of another kind, so either one
        // counts as not generated.
        EXPECT_EQ(c.generated, dynamic_cast<mgrWizCrSubcktSym*>(next.get()) != nullptr);
        EXPECT_EQ(c.generated, std::filesystem::exists(run.tempPath));
        if (c.generated) EXPECT_EQ(10u, symbolLibraryNames(run.tempPath).size());
        if (!c.generated) EXPECT_EQ(0, page.choice);
    }
}

TEST_F(GenerationPages, ReplacePageCountsAndNoKeepsTheExistingSymbols) {
    targetWithThree();
    // Ten symbols are generated and three names exist in the target. No drops those three and
    // leaves 7 to save; Yes keeps all 10.
    const struct {
        int radio;
        std::size_t left;  // generated symbols going on to the save
    } cases[] = {{g::no, 7}, {g::yes, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        mgrWizOverWriteSym page(&data, run);
        responder->onDialog("DLGWIZ_OVERWRITE")
            .call([](HWND dlg) { EXPECT_EQ(BST_CHECKED, SendDlgItemMessage(dlg, g::no, BM_GETCHECK, 0, 0)); })
            .expectText(g::counts,
                        "The symbol wizard can automatically create symbols for 10 of the models in this library.  Of "
                        "these models, the number that has symbols with identical names is 3.  Do you want to replace "
                        "these symbols?")
            .check(c.radio)
            .press(wizButtons::next);
        EXPECT_EQ(wizNext, page.runPage(0));
        // The second case expects ten again although the first one left only seven in the same
        // temporary library, so the count must not come from the earlier leftovers.
        EXPECT_EQ(10, page.generated);
        EXPECT_EQ(3, page.existing);
        std::unique_ptr<mgrWizIf> next(page.nextPage());
        EXPECT_NE(nullptr, dynamic_cast<mgrWizCrSubcktSym*>(next.get()));
        const std::vector<std::string> left = symbolLibraryNames(run.tempPath);
        EXPECT_EQ(c.left, left.size());
        // For Yes the condition holds for any name; for No it checks that the three clashing names
        // are the ones that went.
        for (const std::string& name : left)
            EXPECT_TRUE(c.radio == g::yes || (name != "QN" && name != "MP" && name != "DFAST")) << name;
    }
    EXPECT_EQ(3u, symbolLibraryNames(run.symLibPath).size());  // the target is not written here
}

TEST_F(GenerationPages, ModelLibraryBranchScriptedToTheReplacePage) {
    targetWithThree();
    // Held by pointer so that the test can destroy the wizard before it looks at the window.
    auto w = std::make_unique<symCreateWiz>(&window, nullptr, nullptr);
    // The dialogs are queued in the order the wizard reaches them, all before run(), which returns
    // only at the end.
    responder->onDialog("DLGWIZ_PARTWIZ").check(partWizIds::fromModels).press(wizButtons::next);
    responder->onDialog("DLGWIZ_CHOOSE_MOD_LIB").setText(libPageIds::path, fixture).press(wizButtons::next);
    responder->onDialog("DLGWIZ_CHOOSE_SYM_LIB").setText(libPageIds::path, folder + "/target").press(wizButtons::next);
    // The text is copied out while the dialog is open, since its controls are gone once run()
    // returns.
    std::string counted;
    responder->onDialog("DLGWIZ_OVERWRITE")
        .call([&counted](HWND dlg) {
            char text[400] = {};
            GetDlgItemText(dlg, g::counts, text, sizeof text);
            counted = text;
        })
        .press(wizButtons::cancel);
    EXPECT_EQ(wizCancel, w->run());
    w.reset();
    EXPECT_NE(std::string::npos, counted.find("for 10 of the models")) << counted;
    EXPECT_NE(std::string::npos, counted.find("identical names is 3.")) << counted;
    // The symbol-library page went with the wizard: the chosen library is the window's now.
    ASSERT_NE(nullptr, window.symbolLibrary());
    EXPECT_EQ(folder + "/target.slb", window.symbolLibrary()->fileName());
}

}  // namespace
