// The package wizard's driver: the checks before the first page and the choice of that page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/libraries/pkgwizard.h"
#include "editor/libraries/tests/libfiles.h"
#include "testsupport/sandbox.h"

// Runs the wizard without any user interface: a pkgCreateWiz is built over a package and a
// recording host, then firstPage is called. Either the host is asked for a page and its pointer
// comes back, or message ids pile up in the host and the result is null. The tests compare those
// ids, the page requests and the data gathered from the package. The page class is empty because
// only the address of an object is needed.
class mgrWizIf {};

namespace {

// Both page factories return the address of the same member, which is never null, so a null from
// firstPage in these tests means that the wizard refused the package.
struct recordingHost : pkgWizardHost {
    std::vector<int> boxes;
    std::vector<std::string> pages;  // "setup 1 1" or "full 0 1"
    mgrWizIf page;
    void messageBox(int id) override { boxes.push_back(id); }
    mgrWizIf* makeSetupPage(pkgWizardData&, int a, int b) override {
        pages.push_back("setup " + std::to_string(a) + " " + std::to_string(b));
        return &page;
    }
    mgrWizIf* makeSetupFullPage(pkgWizardData&, int a, int b) override {
        pages.push_back("full " + std::to_string(a) + " " + std::to_string(b));
        return &page;
    }
};

class PackageWizard : public testsupport::SandboxTest {};

TEST_F(PackageWizard, ChecksDecideWhetherThePageOpens) {
    struct Case {
        const char* what;
        const char* record;
        std::vector<int> boxes;
    } cases[] = {
        {"consistent",
         "*package P\n@types 2\ng G A,B\nw I1,I2\n@pinout\nt DIP8\ng G\np I1 1,2\np I2 3,4\ns VCC 8\n",
         {}},
        {"pin names differ",
         "*package P\n@types 1\ng G A\n@pinout\nt DIP8\ng G\np I 1\nt SO8\ng G\np J 1\n",
         {msgPkgWizInconsistent, msgPkgWizPinNames}},
        {"shared names differ",
         "*package P\n@types 1\ng G A\n@pinout\nt DIP8\ng G\np I 1\ns VCC 8\nt SO8\ng G\np I 1\n",
         {msgPkgWizInconsistent, msgPkgWizSharedNames}},
        {"duplicate pin",
         "*package P\n@types 1\ng G A\n@pinout\nt DIP8\ng G\np I 1\ns I 8\n",
         {msgPkgWizInconsistent, msgPkgWizPinsNotUnique}},
        {"duplicate gate",
         "*package P\n@types 2\ng G A,A\n@pinout\nt DIP8\ng G\np I 1,2\n",
         {msgPkgWizInconsistent, msgPkgWizGatesNotUnique}},
        {"swap twice",
         "*package P\n@types 1\ng G A\nw I,J\nw J,K\n@pinout\nt DIP8\ng G\np I 1\np J 2\np K 3\n",
         {msgPkgWizInconsistent, msgPkgWizSwapsNotUnique}},
        {"no gate types", "*package P\n@types 0\n@pinout\nt DIP8\n", {msgPkgWizInconsistent}},
    };
    // A failed check gives two boxes in a fixed order, the general one and then the precise
    // reason. A package with no gate types gets the general one alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pkgdef p("P", nullptr, nullptr);
        p.readText(c.record, nullptr);
        recordingHost host;
        pkgCreateWiz wiz(host, &p, 0, 0, 0, 0, 0);
        mgrWizIf* page = wiz.firstPage();
        EXPECT_EQ(c.boxes, host.boxes);
        // Ties the two results together: a page comes back exactly when no box was shown.
        EXPECT_EQ(c.boxes.empty(), page != nullptr);
    }
}

TEST_F(PackageWizard, DataAndPageChoice) {
    pkgdef p("P", nullptr, nullptr);
    p.addGateType("G");
    ASSERT_EQ(0, p.addGate("G", "B"));  // the gate type now has an unnamed gate and B
    recordingHost host;
    pkgCreateWiz embedded(host, &p, 7, 8, 1, 0, 1);
    // A package without package types gets DIP14 before the checks, so it passes the check for 1602.
    ASSERT_EQ(1u, p.packageTypes.size());
    EXPECT_EQ("DIP14", p.packageTypes[0]->names);
    const pkgWizardData& d = embedded.data();
    EXPECT_EQ(1, d.usable);
    EXPECT_EQ(1, d.multiGate);
    EXPECT_EQ(0, d.hasSwaps);
    // The gate type has no pins yet, and the count is still 1 rather than 0.
    EXPECT_EQ(1, d.pinsPerGate);
    EXPECT_EQ("G", d.gateType);
    EXPECT_EQ(7, d.value1);
    ASSERT_NE(nullptr, embedded.firstPage());
    // Runs on the same package, which by now has its DIP14, and on the same host, so the page list
    // below holds both requests in the order of the firstPage calls.
    pkgCreateWiz command(host, &p, 0, 0, 0, 1, 0);
    ASSERT_NE(nullptr, command.firstPage());
    EXPECT_EQ(std::vector<std::string>({"setup 0 1", "full 1 1"}), host.pages);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(PackageWizard, AkoPackageShowsNoPage) {
    pkglib lib;
    const std::string base = "*package B\n@types 1\ng G A\n@pinout\nt DIP8\ng G\np I 1\n";
    ASSERT_EQ(0, lib.load(sandbox.file("a.plb", libtest::libraryText({{"B", base}, {"K:B", "*package K ako B\n"}}))));
    pkgdef* ako = nullptr;
    ASSERT_EQ(0, lib.loadPackage("K", &ako));
    recordingHost host;
    pkgCreateWiz wiz(host, ako, 0, 0, 0, 0, 0);
    EXPECT_EQ(nullptr, wiz.firstPage());
    // This refusal stands alone: unlike the failed checks above, it is not preceded by
    // msgPkgWizInconsistent.
    EXPECT_EQ(std::vector<int>({msgPkgWizAko}), host.boxes);
    EXPECT_TRUE(host.pages.empty());
    EXPECT_STREQ("The packaging can not be used to edit AKO packages.", packageWizardMessageText(msgPkgWizAko));
}

}  // namespace
