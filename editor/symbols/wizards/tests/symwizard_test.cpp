// The symbol-creation wizard walked through its pages headless: Finish into a new or an existing
// library read back from the disk (spacer pins never saved, the package made under the symbol's
// name with the DIP14 footprint and numbered on the package pages), Cancel, a library that cannot
// be made, and spacer pins.
#include "editor/symbols/wizards/pkgpages.h"
#include "editor/symbols/wizards/symwizard.h"
#include "editor/symbols/wizards/tests/wizfixture.h"

#include <unistd.h>

namespace {

class SymbolWizard : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        ASSERT_EQ(0, ::chdir(sandbox.path().c_str()));  // the libraries' scratch bodies go here
        freshWindow();
    }
    // A window holding a new symbol with two pins and a package of another name.
    void freshWindow() {
        holder = std::make_unique<symWizardLibraries>();
        holder->newSymbol();
        symbol = holder->currentSymbol();
        for (const char* name : {"IN", "OUT"}) symbol->body->pins.add(new pindef(name, 'n', nullptr));
        package = new pkgdef("OLD", nullptr, nullptr);
        holder->setPackage(package);
    }
    // The method page, then the name page with a refused name first, then the closing page.
    void scriptPages(const char* name, const std::function<void(HWND)>& onFinished = nullptr) {
        responder->onDialog("DLGWIZ_PARTWIZ")
            .call([](HWND dlg) {
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, wizButtons::back)));
                EXPECT_EQ(BST_CHECKED, SendDlgItemMessage(dlg, partWizIds::fromScratch, BM_GETCHECK, 0, 0));
                EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, partWizIds::scratchText)));
                EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, partWizIds::modelsText)));
            })
            .press(wizButtons::next);
        responder->onMessageBox(IDOK, "Spaces are not allowed");
        responder->onDialog("DLGWIZNEWSYM")
            .expectText(newSymIds::name, "")  // a new symbol has no name yet
            .type(newSymIds::name, "two words")
            .press(wizButtons::next)
            .call([](HWND dlg) {  // the name up to its first blank is selected again
                const LRESULT sel = SendDlgItemMessage(dlg, newSymIds::name, EM_GETSEL, 0, 0);
                EXPECT_EQ(0, LOWORD(sel));
                EXPECT_EQ(4, HIWORD(sel));
            })
            .type(newSymIds::name, name)
            .setText(newSymIds::description, "An amplifier\r\nwith two pins")
            .press(wizButtons::next);
        // No shape library here: the rectangle, then the pin pages as they are.
        responder->onMessageBox(IDOK, "Unable to open symbol library: wizard.slb");
        responder->onDialog("DLGWIZSELSHAPE").press(wizButtons::next);
        responder->onDialog("DLGWIZBASADDPINS").press(wizButtons::next);
        responder->onDialog("DLGWIZREVPINS").press(wizButtons::next);
        // The package pages: the default package's pins numbered.
        responder->onDialog("DLGWIZPACKSETUP").press(wizButtons::next);
        responder->onDialog("DLGWIZPACKSELFOOT").press(wizButtons::next);
        responder->onDialog("DLGWIZPACKASSIGNPINS")
            .select(pkgPageIds::pinList, 0)
            .type(pkgPageIds::pinNumbers, "1")
            .press(pkgPageIds::assign)
            .select(pkgPageIds::pinList, 1)
            .type(pkgPageIds::pinNumbers, "2")
            .press(pkgPageIds::assign)
            .press(wizButtons::next);
        responder->onDialog("DLGWIZLIBRARY").press(wizButtons::next);
        auto& finished = responder->onDialog("DLGWIZFINISHED").call([](HWND dlg) {
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, wizButtons::next)));
        });
        if (onFinished) finished.call(onFinished);
        finished.press(wizButtons::finish);
    }

    std::unique_ptr<symWizardLibraries> holder;
    libsymdef* symbol = nullptr;
    pkgdef* package = nullptr;
};

TEST_F(SymbolWizard, FinishSavesIntoANewOrAnExistingLibraryReadBack) {
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "existing library" : "new library");
        const std::string path = sandbox.path() + (existing ? "/old.slb" : "/new.slb");
        if (existing) {
            symWizardLibraries other;
            other.newLibrary();
            ASSERT_EQ(0, other.symbolLibrary()->createNew(path));
            other.setSymbol(new libsymdef("OTHER", nullptr, nullptr));
            ASSERT_EQ(0, other.saveSymbol(other.currentSymbol()));
        }
        freshWindow();
        symWizardLibraries& window = *holder;
        symCreateWiz w(&window, symbol, package);
        w.data.libraryPath = pathName(path);
        // Spacer pins between and after the real ones never reach the library.
        symbol->body->pins.add(w.data.newSpacePin());
        symbol->body->pins.add(w.data.newSpacePin());
        scriptPages("AMP1");
        EXPECT_EQ(wizFinish, w.run());

        symlib lib;
        ASSERT_EQ(0, lib.load(path));
        libsymdef* saved = lib.loadSymbol("AMP1");
        ASSERT_NE(nullptr, saved);
        EXPECT_EQ("An amplifier  with two pins", saved->description);
        ASSERT_EQ(2, saved->body->pins.count());
        EXPECT_STREQ("IN", saved->body->pins.pinAt(0)->getName());
        EXPECT_STREQ("OUT", saved->body->pins.pinAt(1)->getName());
        EXPECT_EQ(existing, lib.loadSymbol("OTHER") != nullptr);

        pathName packagePath(path);
        std::string oldExtension;
        packagePath.replaceExtension(oldExtension, ".plb");
        pkglib packages;
        if (!existing) {  // a new library gets its package library beside it
            ASSERT_EQ(0, packages.load(packagePath.path)) << testsupport::readFile(packagePath.path);
            pkgdef* made = nullptr;
            ASSERT_EQ(0, packages.loadPackage("AMP1", &made));
            ASSERT_EQ(1u, made->packageTypes.size());
            EXPECT_EQ("*package AMP1\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\np IN 1\np OUT 2\n",
                      made->recordText("AMP1"));
            EXPECT_NE(0, packages.loadPackage("OLD", &made));
        }
        EXPECT_EQ(window.currentSymbol(), w.data.symbol);
        ASSERT_NE(nullptr, window.currentPackage());
        EXPECT_EQ("AMP1", window.currentPackage()->entry->name);
        ASSERT_FALSE(window.recentFiles.empty());
        EXPECT_EQ(pathName(path).path, window.recentFiles.back());
    }
}

TEST_F(SymbolWizard, CancelLeavesTheWindowANewEmptySymbol) {
    symWizardLibraries& window = *holder;
    symCreateWiz w(&window, symbol, package);
    responder->onDialog("DLGWIZ_PARTWIZ").press(wizButtons::next);
    responder->onDialog("DLGWIZNEWSYM").type(newSymIds::name, "AMP2").press(wizButtons::cancel);
    EXPECT_EQ(wizCancel, w.run());
    ASSERT_NE(nullptr, window.currentSymbol());
    EXPECT_EQ("", window.currentSymbol()->entry->name);
    EXPECT_EQ(0, window.currentSymbol()->body->pins.count());
    EXPECT_EQ(nullptr, w.data.symbol);
}

TEST_F(SymbolWizard, ALibraryThatCannotBeMadeKeepsTheWizardOpenWithItsSymbol) {
    symWizardLibraries& window = *holder;
    symCreateWiz w(&window, symbol, package);
    const std::string good = sandbox.path() + "/good.slb";
    // The library page takes a library in an existing folder; the folder is gone by the time
    // Finish writes the library.
    w.data.libraryPath = pathName(good);
    scriptPages("AMP3", [&](HWND) { w.data.libraryPath = pathName(sandbox.path() + "/no/such/folder/lib.slb"); });
    responder->onMessageBox(IDOK, "Cannot open file for writing");
    // Shown again after the refused Finish, with the symbol as built: another library is named.
    responder->onDialog("DLGWIZFINISHED")
        .call([&](HWND) {
            ASSERT_NE(nullptr, w.data.symbol);
            EXPECT_EQ("AMP3", w.data.symbol->entry->name);
            EXPECT_EQ(2, w.data.symbol->body->pins.count());
            w.data.libraryPath = pathName(good);
        })
        .press(wizButtons::finish);
    EXPECT_EQ(wizFinish, w.run());
    EXPECT_EQ(1, boxesSaying("Cannot open file for writing"));
    symlib lib;
    ASSERT_EQ(0, lib.load(good));
    EXPECT_NE(nullptr, lib.loadSymbol("AMP3"));
}

TEST_F(SymbolWizard, TheModelLibraryChoiceExplainsItselfAndLeadsToTheModelLibraryPage) {
    symWizardLibraries& window = *holder;
    symCreateWiz w(&window, symbol, package);
    responder->onDialog("DLGWIZ_PARTWIZ")
        .check(partWizIds::fromModels)
        .call([](HWND dlg) {
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, partWizIds::modelsText)));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, partWizIds::scratchText)));
        })
        .press(wizButtons::next);
    // Back from the model-library page: the method page keeps the choice.
    responder->onDialog("DLGWIZ_CHOOSE_MOD_LIB").press(wizButtons::back);
    responder->onDialog("DLGWIZ_PARTWIZ")
        .call([](HWND dlg) {
            EXPECT_EQ(BST_CHECKED, SendDlgItemMessage(dlg, partWizIds::fromModels, BM_GETCHECK, 0, 0));
        })
        .press(wizButtons::cancel);
    EXPECT_EQ(wizCancel, w.run());
    EXPECT_EQ(0, w.data.fromScratch);
}

TEST_F(SymbolWizard, FinishFromTheModelLibraryBranchActsAsCancel) {
    symWizardLibraries& window = *holder;
    symCreateWiz w(&window, symbol, package);
    w.data.fromScratch = 0;
    EXPECT_EQ(1, w.finish());
    ASSERT_NE(nullptr, window.currentSymbol());
    EXPECT_EQ(0, window.currentSymbol()->body->pins.count());
}

TEST(SpacerPins, SmallestFreeNumberAndRemoval) {
    libsymdef symbol("S", nullptr, nullptr);
    symWizData data;
    data.symbol = &symbol;
    pindefArray& pins = symbol.body->pins;
    pins.add(new pindef("A", 'n', "1"));
    for (int i = 0; i < 3; ++i) pins.add(data.newSpacePin());
    EXPECT_STREQ("<space0>", pins.pinAt(1)->getName());
    EXPECT_STREQ("<space2>", pins.pinAt(3)->getName());
    // A removed spacer's number is used again.
    pindef* middle = pins.pinAt(2);
    pins.removeAt(2);
    delete middle;
    pins.add(data.newSpacePin());
    EXPECT_STREQ("<space1>", pins.pinAt(3)->getName());

    const struct {
        const char* name;
        int spacer;
    } names[] = {{"<space7>", 1}, {"<SPACE>", 1}, {"space1", 0}, {"<spac", 0}, {"A", 0}};
    for (const auto& n : names) {
        pindef pin(n.name, 'n', nullptr);
        EXPECT_EQ(n.spacer, data.isSpacePin(&pin)) << n.name;
    }
    pins.add(new pindef("B", 'n', "2"));
    data.removeSpacePins();
    ASSERT_EQ(2, pins.count());
    EXPECT_STREQ("A", pins.pinAt(0)->getName());
    EXPECT_STREQ("B", pins.pinAt(1)->getName());
}

}  // namespace
