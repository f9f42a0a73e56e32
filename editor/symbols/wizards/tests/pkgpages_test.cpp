// The package wizard's pages driven headless: a two-gate package with shared pins built from an
// empty one page by page, refused duplicates on the way, and read back from its library; the
// single-gate page's refusals leaving the package as it was.
#include "editor/symbols/wizards/pkgpages.h"
#include "editor/symbols/wizards/symwizard.h"
#include "editor/symbols/wizards/tests/wizfixture.h"

#include <unistd.h>

namespace {

namespace ids = pkgPageIds;

class PackagePages : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        ASSERT_EQ(0, ::chdir(sandbox.path().c_str()));
    }
};

TEST_F(PackagePages, TwoGatePackageWithSharedPinsBuiltAndReadBack) {
    auto* package = new pkgdef("NEW", nullptr, nullptr);
    package->addGateType("G");
    responder->onDialog("DLGWIZPACKSETUPFULL")
        .expectText(ids::packageName, "NEW")
        .type(ids::packageName, "U 7")
        .press(wizButtons::next)  // refused: a blank
        .type(ids::packageName, "U7")
        .check(ids::yesGates)
        .check(ids::noSwaps)
        .press(wizButtons::next);
    responder->onMessageBox(IDOK, "Package name may not contain spaces.");
    responder->onDialog("DLGWIZPACKMULTIGATE")
        .expectText(ids::gateCount, "2")
        .type(ids::pinsPerGate, "2")
        .check(ids::yesShared)
        .press(wizButtons::next);
    responder->onMessageBox(IDYES, "Footprint, SO8, does not exist in the set of configured libraries.");
    responder->onDialog("DLGWIZPACKSELFOOT")
        .expectText(ids::footprint, "DIP14")
        .type(ids::footprint, "SO8")
        .press(wizButtons::next);
    responder->onDialog("DLGWIZPACKASSIGNSHARED")
        .type(ids::pinName, "VCC")
        .type(ids::pinNumbers, "8")
        .press(ids::newPin)
        .expectText(ids::pinName, "VCC1")  // ready for the next pin
        .expectText(ids::pinNumbers, "9")
        .type(ids::pinName, "GND")
        .type(ids::pinNumbers, "4")
        .press(ids::newPin)
        .press(wizButtons::next);
    responder->onMessageBox(IDOK, "Duplicate pin assignment: 4");
    responder->onDialog("DLGWIZPACKASSIGNMGPINS")
        .expectText(ids::gateNamesText, "A,B")
        .check(ids::sharedCheck, BST_UNCHECKED)
        .type(ids::pinName, "IN")
        .type(ids::pinNumbers, "1,5")
        .press(ids::newPin)
        .expectText(ids::pinName, "IN1")
        .type(ids::pinName, "OUT")
        .type(ids::pinNumbers, "2,4")
        .press(ids::newPin)
        .press(wizButtons::next)  // 4 is GND's too: both rows chosen, the page stays
        .call([](HWND dlg) { EXPECT_EQ(2, SendDlgItemMessage(dlg, ids::pinList, LB_GETSELCOUNT, 0, 0)); })
        .select(ids::pinList, 2)
        .expectText(ids::pinName, "OUT")
        .type(ids::pinNumbers, "2,6")
        .press(ids::assign)
        .call([](HWND dlg) { EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, wizButtons::finish))); })
        .press(wizButtons::next);
    responder->onDialog("DLGWIZPACKFINISHED").press(wizButtons::finish);

    symWizardLibraries libraries;
    const std::string path = sandbox.path() + "/parts.plb";
    ASSERT_EQ(0, libraries.packageLibrary()->createNew(path));
    {
        pkgWizMgr wizard(package, 1, libraries.packageLibrary(), 0, 0, 1);
        EXPECT_EQ(wizFinish, wizard.run());
    }
    libraries.setPackage(package);
    ASSERT_EQ(0, libraries.savePackage(package));

    pkglib reread;
    ASSERT_EQ(0, reread.load(path));
    pkgdef* back = nullptr;
    ASSERT_EQ(0, reread.loadPackage("U7", &back));
    pkgWizData d(back, 0, &reread, nullptr);
    EXPECT_EQ("SO8", d.packageTypeName());
    EXPECT_EQ("A,B", d.gateNames());
    EXPECT_EQ("1,5", d.pinNumbersText("IN"));
    EXPECT_EQ("2,6", d.pinNumbersText("OUT"));
    EXPECT_EQ("8", d.sharedPinNumber("VCC"));
    EXPECT_EQ("4", d.sharedPinNumber("GND"));
    EXPECT_TRUE(d.isComplete());
}

TEST_F(PackagePages, SingleGateRefusalsLeaveThePackageAsItWas) {
    pkgdef package("P", nullptr, nullptr);
    package.readText("*package P\n@types 1\ng G A\n@pinout\nt DIP8\ng G\np I 1\n", nullptr);
    pkgWizData data(&package, 1, nullptr, nullptr);
    const struct {
        const char* name;
        const char* number;
        const char* box;
    } cases[] = {{"I", "2", "Duplicate pin name: I"},
                 {"O", "2,3", "Commas are not allowed in pin numbers for single gate packages."},
                 {"O", "", "Pin number is required."},
                 {"O P", "2", "Pin names may not contain spaces."}};
    auto& script =
        responder->onDialog("DLGWIZPACKASSIGNPINS").expectText(ids::pinName, "I").expectText(ids::pinNumbers, "1");
    for (const auto& c : cases) {
        responder->onMessageBox(IDOK, c.box);
        script.type(ids::pinName, c.name).setText(ids::pinNumbers, c.number).press(ids::newPin);
    }
    script.type(ids::pinName, "O")
        .type(ids::pinNumbers, "2")
        .press(ids::newPin)
        .expectText(ids::pinName, "O1")
        .expectText(ids::pinNumbers, "3")
        .press(wizButtons::next);
    mgrWizPkgAddPins page(&data, 1, 1);
    EXPECT_EQ(wizNext, page.runPage(0));
    EXPECT_EQ(std::vector<std::string>({"I", "O"}), data.pinNames());
    EXPECT_EQ("2", data.pinNumbersText("O"));
    std::unique_ptr<mgrWizIf> next(page.nextPage());
    EXPECT_EQ(nullptr, next);  // inside another wizard, without swaps: no page follows
}

TEST_F(PackagePages, BrowsedSharedPinOfAnExistingPackageGoesBackWhenDeleted) {
    pkgdef package("P", nullptr, nullptr);
    package.readText("*package P\n@types 2\ng G A,B\n@pinout\nt DIP8\ng G\np I 1,5\np O 2,6\np VCC 8,9\n", nullptr);
    pkgWizData data(&package, 0, nullptr, nullptr);
    data.sharedPins = 1;
    responder->onDialog("DLGSELECTLIST")
        .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK))); })
        .expectText(1201, "Select shared pin names from the list and then press <OK>.")
        .select(401, 2)
        .press(IDOK);
    responder->onMessageBox(IDOK, "No shared pins were specified.");
    responder->onDialog("DLGWIZPACKASSIGNSHARED")
        .call([](HWND dlg) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, ids::pinName))); })
        .press(ids::browseShared)
        .expectText(ids::pinName, "VCC")  // the new row has no number: it is the one to fill
        .type(ids::pinNumbers, "8")
        .press(ids::assign)
        .call([&](HWND) {
            EXPECT_EQ(std::vector<std::string>({"VCC"}), data.sharedPinNames());
            EXPECT_EQ("8", data.sharedPinNumber("VCC"));
        })
        .select(ids::pinList, 0)
        .press(ids::deletePins)
        .call([](HWND dlg) { EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, ids::browseShared))); })
        .press(wizButtons::next);
    mgrWizPkgSharedPins page(&data, 0, 1);
    EXPECT_EQ(wizNext, page.runPage(0));
    EXPECT_EQ(std::vector<std::string>({"I", "O", "VCC"}), data.pinNames());
    EXPECT_TRUE(data.sharedPinNames().empty());
    EXPECT_EQ(0, data.sharedPins);
}

}  // namespace
