// The model-library branch's library pages driven headless: the fields' paths, the refusals, the
// advanced part's choice, and what the symbol-library page hands to the generation pages.
#include "editor/symbols/wizards/libpages.h"
#include "editor/symbols/wizards/tests/wizfixture.h"
#include "editor/libraries/symlib.h"

#include <cstring>
#include <filesystem>

namespace {

namespace ids = libPageIds;

// Runs the model-library page and the symbol-library page with scripted input and checks the paths
// they settle on. The first page builds the second from its model path, and the second hands a
// modelGeneration to the page made by a static hook, which one test replaces with a recorder.
// Destroying the symbol-library page has effects of its own: its temporary file goes away and the
// chosen library is opened in the window. Tests of those effects therefore put the page in a block
// and check after it. The pages reach the window through the fixture's data, so both must outlive
// them.
class LibraryPages : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        folder = sandbox.folder("libs");
        testsupport::writeFile(folder + "/small.lib", ".subckt AMP IN OUT\nR1 IN OUT 1k\n.ends\n");
        data.state = &window;
    }
    std::string folder;
    symWizardLibraries window;
    symWizData data;
};

TEST_F(LibraryPages, ModelLibraryFieldTakesAnExistingLibraryOnly) {
    const struct {
        std::string typed;
        bool taken;
    } cases[] = {
        {"", false},
        {folder + "/missing", false},
        {folder + "/small", true},       // ".lib" given
        {folder + "/small.lib", true},   // kept as typed
        {folder + "/small.txt", false},  // becomes small.txt.lib
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Queued first because the box appears while the page is running.
        if (!c.taken) responder->onMessageBox(IDOK, "You must specify a valid model library name.");
        auto& page = responder->onDialog("DLGWIZ_CHOOSE_MOD_LIB").setText(ids::path, c.typed).press(wizButtons::next);
        // A refused name keeps the page open, so Cancel is needed to end the run.
        if (!c.taken) page.press(wizButtons::cancel);
        mgrWizChooseModelLib p(&data);
        EXPECT_EQ(c.taken ? wizNext : wizCancel, p.runPage(0));
        if (!c.taken) continue;
        // Both accepted spellings, with and without the extension, end in the same full path.
        EXPECT_EQ(folder + "/small.lib", p.modelLibPath);
        std::unique_ptr<mgrWizIf> next(p.nextPage());
        auto* symbolPage = dynamic_cast<mgrWizChooseSymLib*>(next.get());
        ASSERT_NE(nullptr, symbolPage);
        EXPECT_EQ(folder + "/small.slb", symbolPage->symLibPath);  // the model library's name
    }
}

TEST_F(LibraryPages, ModelLibraryPageOffersTheWindowsLibraryModels) {
    testsupport::writeFile(folder + "/small.slb", "*version 16.6 0\n@index\n");
    ASSERT_EQ(0, window.openLibrary(folder + "/small.slb"));
    mgrWizChooseModelLib page(&data);
    // The window's library small.slb suggests the model library small.lib beside it, and this is
    // already set when the page is constructed.
    EXPECT_EQ(folder + "/small.lib", page.modelLibPath);
    // The field shows the path without its extension, though the member holds the full name.
    responder->onDialog("DLGWIZ_CHOOSE_MOD_LIB").expectText(ids::path, folder + "/small").press(wizButtons::cancel);
    EXPECT_EQ(wizCancel, page.runPage(0));
}

// Keeps what the symbol-library page passed on, together with facts that can only be seen during
// the call.
struct handedOn {
    int calls = 0;
    modelGeneration run;
    bool tempExisted = false;
    std::string scanned;  // the scanner's library
};
// Global because the hook is a plain function pointer and cannot reach a test's locals.
handedOn handed;
// Checks the temporary file and copies the scanner's path at once, since neither can be relied on
// after the page is gone. Returning null spares the test a real generation page.
mgrWizIf* recordGeneration(symWizData*, const modelGeneration& run) {
    ++handed.calls;
    handed.run = run;
    handed.tempExisted = std::filesystem::exists(run.tempPath);
    handed.scanned = run.reader ? run.reader->path() : "";
    return nullptr;
}

TEST_F(LibraryPages, SymbolLibraryPageHandsOnItsChoices) {
    auto* const kept = mgrWizChooseSymLib::generationPage;
    mgrWizChooseSymLib::generationPage = recordGeneration;
    testsupport::writeFile(folder + "/old.slb", "*version 16.6 0\n@index\n");
    // In the third row the extension ".SLB" is recognised in capitals and kept, and the filled
    // base field is handed on with ".slb" added. In the fourth the default-symbols choice wins, so
    // the base library stays empty although its field is filled.
    const struct {
        std::string typed;    // the symbol library
        std::string base;     // the existing library's field
        int radio;            // 0: leave the choice expanding gives
        std::string symLib;   // handed on
        std::string baseLib;  // handed on
        bool exists;
    } cases[] = {
        {folder + "/new", "", 0, folder + "/new.slb", "", false},
        {folder + "/old", "", 0, folder + "/old.slb", "", true},
        {folder + "/new.SLB", folder + "/old", 0, folder + "/new.SLB", folder + "/old.slb", false},
        {folder + "/new", folder + "/old", ids::defaultSymbols, folder + "/new.slb", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed + " / " + c.base);
        // Cleared for each case, so the call count of 1 belongs to this case alone.
        handed = {};
        {
            mgrWizChooseSymLib page(folder + "/small.lib", &data);
            // The base field is filled before the advanced part is opened, because opening it
            // picks the radio button from that field.
            auto& script = responder->onDialog("DLGWIZ_CHOOSE_SYM_LIB")
                               .expectText(ids::path, folder + "/small")
                               .call([](HWND dlg) { EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, ids::basePath))); })
                               .setText(ids::path, c.typed)
                               .type(ids::basePath, c.base)
                               .press(ids::advanced);
            if (c.radio) script.check(c.radio);
            script.press(wizButtons::next);
            EXPECT_EQ(wizNext, page.runPage(0));
            // The null is what the recorder returned.
            EXPECT_EQ(nullptr, page.nextPage());
            EXPECT_EQ(c.symLib, page.symLibPath);
            ASSERT_EQ(1, handed.calls);
            EXPECT_EQ(c.symLib, handed.run.symLibPath);
            EXPECT_EQ(c.baseLib, handed.run.baseLibPath);
            EXPECT_EQ(c.exists, handed.run.libraryExists);
            EXPECT_TRUE(handed.tempExisted);
            EXPECT_EQ(folder + "/small.lib", handed.scanned);
        }
        EXPECT_FALSE(std::filesystem::exists(handed.run.tempPath));  // gone with the page
    }
    mgrWizChooseSymLib::generationPage = kept;
}

TEST_F(LibraryPages, AdvancedChoiceFollowsTheExistingLibraryField) {
    // Blanks and tabs count as an empty field and lead to default symbols; "parts" leads to the
    // base library. The last row shows that a choice already made is kept even when the field has
    // text.
    const struct {
        const char* base;
        int before;  // a choice made earlier
        int after;
    } cases[] = {
        {"", 0, ids::defaultSymbols},
        {"  \t", 0, ids::defaultSymbols},
        {"parts", 0, ids::baseSymbols},
        {"parts", ids::defaultSymbols, ids::defaultSymbols},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        mgrWizChooseSymLib page(folder + "/small.lib", &data);
        page.choice = c.before;
        const int want = c.after;
        responder->onDialog("DLGWIZ_CHOOSE_SYM_LIB")
            .setText(ids::basePath, c.base)
            .press(ids::advanced)
            .call([want](HWND dlg) {
                char question[200] = {};
                GetDlgItemText(dlg, ids::baseQuestion, question, sizeof question);
                // Searched for as a part because the question holds more text than this.
                EXPECT_NE(nullptr, std::strstr(question, "What do you want to base them on?"));
                EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, ids::basePath)));
                // The button that opens the advanced part disappears once the part is open.
                EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, ids::advanced)));
                EXPECT_EQ(BST_CHECKED, SendDlgItemMessage(dlg, want, BM_GETCHECK, 0, 0));
                // The base path can be edited only while the base-library choice is selected.
                EXPECT_EQ(want == ids::baseSymbols, IsWindowEnabled(GetDlgItem(dlg, ids::basePath)) != 0);
            })
            .press(wizButtons::cancel);
        EXPECT_EQ(wizCancel, page.runPage(0));
        // The choice is stored in the page even when it is left with Cancel.
        EXPECT_EQ(want, page.choice);
    }
}

TEST_F(LibraryPages, SymbolLibraryNameIsRequiredAndAnExistingOneIsOpenedAfter) {
    testsupport::writeFile(folder + "/old.slb", "*version 16.6 0\n@index\nsymloc KEPT 0 0\n");
    {
        mgrWizChooseSymLib page(folder + "/small.lib", &data);
        responder->onMessageBox(IDOK, "You must specify a symbol library name.");
        // The first Next is refused for the empty name and the page stays, so the same script can
        // type a name and leave with Back.
        responder->onDialog("DLGWIZ_CHOOSE_SYM_LIB")
            .setText(ids::path, "")
            .press(wizButtons::next)
            .setText(ids::path, folder + "/old")
            .press(wizButtons::back);
        EXPECT_EQ(wizBack, page.runPage(0));
        // Assigned directly so that the check below doesn't depend on what Back does with the
        // typed field.
        page.symLibPath = folder + "/old.slb";
    }
    // The page has been destroyed by now, and that is when the window opened the library.
    ASSERT_NE(nullptr, window.symbolLibrary());
    EXPECT_EQ(folder + "/old.slb", window.symbolLibrary()->fileName());
}

}  // namespace
