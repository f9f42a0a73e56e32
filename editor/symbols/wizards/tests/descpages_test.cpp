// The description page, Setup Library's path check and the save page's merge, copy and the
// simulator's library lines.
#include "editor/dialogs/incldlg.h"
#include "editor/foundation/cfgstore.h"
#include "editor/libraries/subcktsym.h"
#include "editor/symbols/wizards/descpages.h"
#include "editor/symbols/wizards/genpages.h"
#include "editor/symbols/wizards/tests/wizfixture.h"

#include <filesystem>

namespace {

namespace d = descPageIds;

// Runs the description and setup pages through scripted dialogs, and tests saving both by calling
// saveSymbolLibrary() directly and through the save page. The SavePage fixture replaces three
// static hooks, one for registering a library with the editor and two for claiming and releasing
// files, and restores them in TearDown so that later tests see the originals. Libraries are real
// files in a sandbox folder, generated from the fixture's models. The simulator's lines are read
// back from a configuration loaded afresh in SetUp.
const std::string fixture = std::string(SUITE_TEST_FIXTURES) + "/small.lib";

TEST_F(WizardTest, SymbolDescriptionEditsTheSlotsSymbolAndBackFollowsTheFlag) {
    for (bool back : {false, true}) {
        SCOPED_TRACE(back);
        // The subcircuit line has three nodes, INP, INN and OUT, which is where the "3-connection"
        // text comes from. The slot is rebuilt for each pass because the page empties the
        // description.
        wizSymbolSlot slot =
            heldSymbol::fromRecord("AMP", subcktSymbolRecord("AMP", parseSubcktLine(".subckt AMP INP INN OUT\n")));
        ASSERT_NE(nullptr, slot);
        // The page gets a pointer to the slot and edits the symbol in place, so the slot has to
        // outlive it.
        mgrWizSymbolDesc page(&slot, back);
        responder->onDialog("DLGWIZ_SYM_DESC")
            .expectText(d::description, "3-connection subckt symbol")
            .call([back](HWND dlg) {
                EXPECT_EQ(back, IsWindowEnabled(GetDlgItem(dlg, wizButtons::back)) != 0);
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, wizButtons::next)));
                EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, wizButtons::finish)));
            })
            .setText(d::description, "")
            .press(wizButtons::finish);
        EXPECT_EQ(wizFinish, page.runPage(0));
        EXPECT_EQ("", slot->symbol()->description);  // an empty description is taken too
        EXPECT_EQ(1, page.isLastPage());
    }
}

TEST_F(WizardTest, SetupLibraryChecksThePathAndAddsTheExtension) {
    const std::string folder = sandbox.folder("libs");
    // A name without an extension gets ".slb", so "mine" is stored as "mine.slb", while "mine.lib"
    // is kept. The missing directory's row shows that the extension is stored even when the path
    // is refused. Rows that name no button press Next.
    const struct {
        std::string typed;
        const char* message;  // the box shown, or null
        std::string stored;   // libraryPath afterwards
        int outcome;
        int button = wizButtons::next;
    } cases[] = {
        {"", "No file name ", "", wizCancel},
        {"", "No file name ", "", wizCancel, wizButtons::finish},
        {folder + "/missing/mine", "Directory in path does not exist: ", folder + "/missing/mine.slb", wizCancel},
        {folder + "/mine", nullptr, folder + "/mine.slb", wizNext},
        {folder + "/mine.lib", nullptr, folder + "/mine.lib", wizNext},
        {folder + "/mine", nullptr, folder + "/mine.slb", wizFinish, wizButtons::finish},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        symWizData data;
        mgrWizSetupLibrary page(&data);
        auto& script = responder->onDialog("DLGWIZLIBRARY").setText(d::libraryPath, c.typed).press(c.button);
        if (c.message) {
            // After a refusal the page waits for more input; this Cancel ends it and gives the
            // row's wizCancel.
            script.press(wizButtons::cancel);  // the page stayed
            responder->onMessageBox(IDOK, c.message);
        }
        // The box count runs on through the loop and two rows share the "No file name " text, so
        // the check is for one more than before rather than for a fixed number.
        const int before = c.message ? boxesSaying(c.message) : 0;
        EXPECT_EQ(c.outcome, page.runPage(0));
        if (c.message) EXPECT_EQ(before + 1, boxesSaying(c.message));
        EXPECT_EQ(c.stored, data.libraryPath.path);
        if (c.outcome == wizNext) {
            std::unique_ptr<mgrWizIf> next(page.nextPage());
            EXPECT_EQ(1, next->isLastPage());  // the closing page
        }
    }
}

class SavePage : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        folder = sandbox.folder("libs");
        // The configuration starts with a section header and no lines, so what a test reads back
        // comes from its own writes.
        theCfgStore.load(sandbox.file("Kelbor.ini", "[KELBOR NETLIST]\n").c_str(), "Draftworks");
        save.modelLibrary = fixture;
        save.generatedLibrary = folder + "/generated.slb";
        save.targetLibrary = folder + "/target.slb";
        added.clear();
        // The hooks are plain function pointers, so these lambdas can't capture the fixture. That
        // is why the list of added paths is static, and why it is cleared for each test.
        mgrWizSaveSymLib::addToEditorLibraries = [](const std::string& path) { added.push_back(path); };
        // A path containing "held" is reported as not claimable (0), which lets a test imitate a
        // file in use just by its name.
        wizLibraryClaims::claim = [](const std::string& path) {
            return path.find("held") == std::string::npos ? 1 : 0;
        };
        wizLibraryClaims::release = [](const std::string&) {};
    }
    void TearDown() override {
        cfgStore::reset();
        mgrWizSaveSymLib::addToEditorLibraries = savedAdd;
        wizLibraryClaims::claim = savedClaim;
        wizLibraryClaims::release = savedRelease;
        WizardTest::TearDown();
    }
    void generate(const std::string& library, std::initializer_list<const char*> names) {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        for (const char* name : names) ASSERT_EQ(symGenOk, generateModelSymbol(fixture, library, name)) << name;
    }
    static inline std::vector<std::string> added;
    // These initialisers run when the fixture is constructed, before SetUp installs the
    // replacements, so they hold the original hooks.
    void (*savedAdd)(const std::string&) = mgrWizSaveSymLib::addToEditorLibraries;
    int (*savedClaim)(const std::string&) = wizLibraryClaims::claim;
    void (*savedRelease)(const std::string&) = wizLibraryClaims::release;
    std::string folder;
    symbolLibrarySave save;
};

TEST_F(SavePage, MergesIntoTheTargetOrCopiesAndConfiguresTheLibraries) {
    // The generated library holds QN and LOWPASS. Merged into a target with QN and MP it gives 3
    // symbols, since QN is in both; copied to a new target it gives 2; when held, the target keeps
    // its own 2.
    const struct {
        const char* what;
        bool targetExists;
        bool held;
        int merged;
        std::size_t targetSymbols;
    } cases[] = {
        {"merged into an existing target", true, false, 2, 3},
        {"copied to a new target", false, false, 2, 2},
        {"a held generated library stops the merge", true, true, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied for each case; a target left by the first case would turn the
        // second one's copy into a merge.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        save.generatedLibrary = folder + (c.held ? "/held.slb" : "/generated.slb");
        generate(save.generatedLibrary, {"QN", "LOWPASS"});
        if (c.targetExists) generate(save.targetLibrary, {"QN", "MP"});
        added.clear();
        if (c.held) responder->onMessageBox(IDOK, "The file is being used by another application");
        const symbolLibrarySaved done = saveSymbolLibrary(save);
        EXPECT_EQ(c.merged, done.merged);
        EXPECT_EQ(c.targetSymbols, symbolLibraryNames(save.targetLibrary).size());
        // A target that could not be written to is not offered to the editor either.
        EXPECT_EQ(c.held ? 0u : 1u, added.size());
        if (c.held) EXPECT_EQ(1, boxesSaying("The file is being used by another application " + save.generatedLibrary));
        // The model library joins the simulator's lines once, whatever happened to the symbols.
        const std::vector<std::string> lines = readNetlistSection();
        // The configuration is not reset between cases, so a single line after the third save also
        // shows that repeated saves add no duplicate.
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(".lib \"" + fixture + "\"", lines[0]);
    }
}

TEST_F(SavePage, LibraryLinesKeepOtherKindsAndReuseAnEmptyLibraryKey) {
    // The bare ".lib" is the line that gets filled with the model library, so three lines stay
    // three. The unquoted nom.lib comes back in quotes, and the ".inc" line is unchanged.
    ASSERT_TRUE(writeNetlistSection({}, {".lib nom.lib", ".inc \"parts.inc\"", ".lib"}));
    saveSymbolLibrary(save);
    const std::vector<std::string> expected{".lib \"nom.lib\"", ".inc \"parts.inc\"", ".lib \"" + fixture + "\""};
    EXPECT_EQ(expected, readNetlistSection());
}

TEST_F(SavePage, FinishWithoutSymbolsAsksAndCancelKeepsThePage) {
    const struct {
        int answer;
        int outcome;
    } cases[] = {{IDCANCEL, wizCancel}, {IDOK, wizFinish}};
    int asked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        mgrWizSaveSymLib page(save);
        auto& script = responder->onDialog("DLGWIZ_SAVESYMLIB")
                           .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, wizButtons::next))); })
                           .press(wizButtons::finish);
        // Answering Cancel to the question returns to the page, which then needs its own Cancel;
        // answering OK lets Finish close it.
        if (c.answer == IDCANCEL) script.press(wizButtons::cancel);
        responder->onMessageBox(c.answer, "You have not created any symbols.");
        EXPECT_EQ(c.outcome, page.runPage(0));
        // Each case shows the question once and the count carries over, so 1 is expected first and
        // then 2.
        EXPECT_EQ(++asked, boxesSaying("The symbol library will\nnot be saved or configured."));
        EXPECT_FALSE(std::filesystem::exists(save.targetLibrary));
    }
}

}  // namespace
