// The package wizard inside the symbol wizard: the package made from the symbol's real pins (a
// new default package for a renamed symbol, the same package brought in step otherwise), taken
// by the window on Next, and Back giving the pin pages their spacer pins again.
#include "editor/symbols/wizards/pinpages.h"
#include "editor/symbols/wizards/pkgpages.h"
#include "editor/symbols/wizards/pkgwizpage.h"
#include "editor/symbols/wizards/descpages.h"
#include "editor/symbols/wizards/tests/wizfixture.h"

#include <unistd.h>

namespace {

namespace ids = pkgPageIds;

class EmbeddedPackagePage : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        ASSERT_EQ(0, ::chdir(sandbox.path().c_str()));
        window.newSymbol();
        symbol = window.currentSymbol();
        symbol->entry->name = "AMP";
        data.state = &window;
        data.symbol = symbol;
    }
    void addPins(std::initializer_list<std::pair<const char*, const char*>> pins) {
        for (const auto& [name, number] : pins)
            symbol->body->pins.add(name ? new pindef(name, 'n', number) : data.newSpacePin());
    }
    std::vector<std::string> pinNames() const {
        std::vector<std::string> out;
        for (int i = 0; i < symbol->body->pins.count(); ++i) out.emplace_back(symbol->body->pins.pinAt(i)->getName());
        return out;
    }
    // The three package pages with Next, the footprint kept.
    void nextThroughThePackagePages() {
        responder->onDialog("DLGWIZPACKSETUP").press(wizButtons::next);
        responder->onDialog("DLGWIZPACKSELFOOT").expectText(ids::footprint, "DIP14").press(wizButtons::next);
        responder->onDialog("DLGWIZPACKASSIGNPINS").press(wizButtons::next);
    }

    symWizardLibraries window;
    libsymdef* symbol = nullptr;
    symWizData data;
};

TEST_F(EmbeddedPackagePage, TheWindowTakesADefaultPackageOrTheSamePackageInStep) {
    const struct {
        const char* what;
        const char* package;  // the record of the window's package
        bool same;            // the window keeps the same package object
        const char* after;
    } cases[] = {
        {"another name: a new default package", "*package OLD\n@types 1\ng 1 \n@pinout\nt SO8\ng 1\np IN 7\n", false,
         "*package AMP\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\np IN 1\np OUT 2\n"},
        {"the symbol's name in another case: brought in step",
         "*package amp\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\np IN 5\np GONE 6\n", true,
         "*package amp\n@types 1\ng 1 \n@pinout\nt DIP14\ng 1\np IN 5\np OUT 2\n"},
    };
    addPins({{"IN", "1"}, {nullptr, nullptr}, {"OUT", "2"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = c.same ? "amp" : "OLD";
        auto* old = new pkgdef(name.c_str(), nullptr, nullptr);
        ASSERT_EQ(0, old->readText(c.package, nullptr));
        window.setPackage(old);
        data.package = old;
        nextThroughThePackagePages();
        {
            mgrWizPkgWiz page(&data, 0);
            EXPECT_EQ(std::vector<std::string>({"IN", "OUT"}), pinNames());  // the spacer pin went
            EXPECT_EQ(wizNext, page.runPage(0));
            std::unique_ptr<mgrWizIf> next(page.nextPage());
            EXPECT_NE(nullptr, dynamic_cast<mgrWizSetupLibrary*>(next.get()));  // the library next
        }
        ASSERT_NE(nullptr, window.currentPackage());
        EXPECT_EQ(window.currentPackage(), data.package);
        EXPECT_EQ(c.same, window.currentPackage() == old);
        EXPECT_EQ(c.after, window.currentPackage()->recordText(window.currentPackage()->entry->name));
    }
}

TEST_F(EmbeddedPackagePage, BackGivesTheSymbolItsSpacerPinsAndTheRecordItsPackage) {
    addPins({{"A", "1"}, {nullptr, nullptr}, {"B", "2"}});
    auto* old = new pkgdef("OLD", nullptr, nullptr);
    window.setPackage(old);
    data.package = old;
    responder->onDialog("DLGWIZPACKSETUP").press(wizButtons::back);
    auto page = std::make_unique<mgrWizPkgWiz>(&data, 0);
    EXPECT_EQ(std::vector<std::string>({"A", "B"}), pinNames());
    EXPECT_EQ(wizBack, page->runPage(0));
    EXPECT_EQ(std::vector<std::string>({"A", "<space0>", "B"}), pinNames());
    // The spacer comes back as a spacer pin, which is never written.
    EXPECT_NE(nullptr, dynamic_cast<wizSpacePin*>(symbol->body->pins.pinAt(1)));
    EXPECT_STREQ("1", symbol->body->pins.pinAt(0)->getPinNumber());
    EXPECT_NE(old, data.package);  // the default package stands in while the page is there
    page.reset();
    EXPECT_EQ(old, data.package);
    EXPECT_EQ(old, window.currentPackage());
}

// The whole wizard: Back from the package set-up page leads to Review Pins, and Back again to Add
// Pins, which lists the spacer pin again; then on to Finish, which saves the numbered package.
TEST_F(EmbeddedPackagePage, TheSymbolWizardGoesBackToThePinPagesAndOnToASavedPackage) {
    addPins({{"IN", nullptr}, {nullptr, nullptr}, {"OUT", nullptr}});
    symbol->entry->name.clear();
    const std::string path = sandbox.path() + "/walk.slb";
    symCreateWiz wizard(&window, symbol, nullptr);
    wizard.data.libraryPath = pathName(path);
    responder->onDialog("DLGWIZ_PARTWIZ").press(wizButtons::next);
    responder->onDialog("DLGWIZNEWSYM").type(newSymIds::name, "AMP").press(wizButtons::next);
    responder->onMessageBox(IDOK, "Unable to open symbol library: wizard.slb");
    responder->onDialog("DLGWIZSELSHAPE").press(wizButtons::next);
    responder->onDialog("DLGWIZBASADDPINS").press(wizButtons::next);
    responder->onDialog("DLGWIZREVPINS").press(wizButtons::next);
    responder->onDialog("DLGWIZPACKSETUP").press(wizButtons::back);
    responder->onDialog("DLGWIZREVPINS").press(wizButtons::back);
    responder->onDialog("DLGWIZBASADDPINS")
        .call([](HWND dlg) {
            EXPECT_EQ(3, SendDlgItemMessage(dlg, addPinsIds::leftList, LB_GETCOUNT, 0, 0));  // IN, spacer, OUT
        })
        .press(wizButtons::next);
    responder->onDialog("DLGWIZREVPINS").press(wizButtons::next);
    responder->onDialog("DLGWIZPACKSETUP").press(wizButtons::next);
    responder->onDialog("DLGWIZPACKSELFOOT").type(ids::footprint, "SO8").press(wizButtons::next);
    responder->onMessageBox(IDYES, "Footprint, SO8, does not exist in the set of configured libraries.");
    responder->onDialog("DLGWIZPACKASSIGNPINS")
        .press(wizButtons::next)  // refused: no pin has its number yet
        .select(ids::pinList, 0)
        .type(ids::pinNumbers, "3")
        .press(ids::assign)
        .select(ids::pinList, 1)
        .type(ids::pinNumbers, "5")
        .press(ids::assign)
        .press(wizButtons::next);
    responder->onMessageBox(IDOK, "Incomplete pin assignment.");
    responder->onDialog("DLGWIZLIBRARY").press(wizButtons::next);
    responder->onDialog("DLGWIZFINISHED").press(wizButtons::finish);
    EXPECT_EQ(wizFinish, wizard.run());

    symlib symbols;
    ASSERT_EQ(0, symbols.load(path));
    libsymdef* saved = symbols.loadSymbol("AMP");
    ASSERT_NE(nullptr, saved);
    EXPECT_EQ(2, saved->body->pins.count());
    pathName packagePath(path);
    std::string oldExtension;
    packagePath.replaceExtension(oldExtension, ".plb");
    pkglib packages;
    ASSERT_EQ(0, packages.load(packagePath.path));
    pkgdef* package = nullptr;
    ASSERT_EQ(0, packages.loadPackage("AMP", &package));
    EXPECT_EQ("*package AMP\n@types 1\ng 1 \n@pinout\nt SO8\ng 1\np IN 3\np OUT 5\n", package->recordText("AMP"));
}

}  // namespace
