// Packaging of parts: binding the package named by the component, the package attributes a part
// adds for itself, REFDES derived from IMPL, PKGREF and GATE, numbering from the reference
// counters, package pin numbers with SWAP and PIN(...) on top, and the reference designator dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "editor/draw/layers.h"
#include "editor/model/attribute.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/refdes.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/testing/scriptedparts.h"
#include "editor/model/testing/testpackage.h"
#include "editor/model/testing/testsymbol.h"
#include "testsupport/sandbox.h"

using modeltest::testPackage;
using modeltest::testPackageLibraries;
using modeltest::testSymbol;

namespace {

class Packaging : public testsupport::SandboxTest {
protected:
    testSymbol sym;
    testPackage pkg;
    testPackageLibraries libs;
    // Declared last so that it is destroyed first: the part keeps plain pointers to the symbol and
    // package above, which therefore outlive it.
    part item;

    void SetUp() override {
        SandboxTest::SetUp();
        sym.addPin("1", 0, 10);
        sym.addPin("2", 0, 20);
        sym.addPin("CLK", 0, 30);
        sym.addDefault("REFDES", "U?");
        sym.addDefault("PART", "");
        pkg.types = {"DIP14"};
        // The gate type lists four gates, but the loop below numbers pins for A and B alone, so
        // tests that look at numbers stay with those two.
        pkg.gateTypes = {{"NAND2", {"A", "B", "C", "D"}}};
        for (const char* gate : {"A", "B"}) {
            // Gate A starts at 1 and gate B at 4, so pins 1, 2 and CLK get 1,2,3 on A and 4,5,6 on
            // B; the numbers alone tell which gate is in force.
            const std::string base = gate[0] == 'A' ? "1" : "4";
            pkg.addNumber("DIP14", gate, "1", base);
            pkg.addNumber("DIP14", gate, "2", std::to_string(std::stoi(base) + 1));
            pkg.addNumber("DIP14", gate, "CLK", std::to_string(std::stoi(base) + 2));
        }
        // The key is COMPONENT "7400" followed directly by SOURCE "TI"; a test needs both
        // attributes, or a COMPONENT holding the whole name, to reach this package.
        libs.byName["7400TI"] = &pkg;
        item.setSymbolName("7400");
        item.setSymbol(&sym, 1);
        item.recomputePinPositions();
    }

    // The flags are added to those the attribute was created with, and before the append, so the
    // list receives it complete.
    void add(int id, const char* value, unsigned flags = 0) {
        attribute* a = attribute::attributeById(id, value, LAYER_ATTRIBUTES);
        a->flags |= flags;
        item.attributes->append(a);
    }
    const char* value(int id) const { return item.attributes->getValueById(id); }
    // Joins the numbers in pin order. A null number shows as "-" and an empty one as nothing, so
    // three pins with empty numbers read ",," and three with none read "-,-,-".
    std::string numbers() const {
        std::string s;
        for (int i = 0; i < item.pinCount; ++i)
            s += std::string(i ? "," : "") + (item.pins[i].pinNumber ? item.pins[i].pinNumber : "-");
        return s;
    }
};

// The package library looked in first is the one beside the symbol's library: the symbol's file
// with its extension (a dot after the last folder separator) made ".plb".
TEST_F(Packaging, ThePackageLibraryBesideTheSymbolsIsLookedInFirst) {
    // Only the last dot of the file name counts: "ttl.v2.slb" keeps ".v2". In "/libs.d/ttl" the
    // dot belongs to the folder, so ".plb" is appended instead of replacing anything. A symbol
    // without a library gives an empty hint.
    const struct {
        const char* library;
        const char* hint;
    } cases[] = {{"", ""},
                 {"/libs/ttl.slb", "/libs/ttl.plb"},
                 {"/libs/ttl.v2.slb", "/libs/ttl.v2.plb"},
                 {"/libs.d/ttl", "/libs.d/ttl.plb"},
                 {"C:\\libs.d\\ttl", "C:\\libs.d\\ttl.plb"},
                 {"C:\\libs\\ttl.SLB", "C:\\libs\\ttl.plb"},
                 {"ttl", "ttl.plb"},
                 {"/libs/.slb", "/libs/.plb"},
                 {"/libs.d/", "/libs.d/.plb"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        sym.library = c.library;
        // Reset to a text no case expects, so a look-up that never passes a hint cannot succeed on
        // the previous case's value, nor be mistaken for the empty hint.
        libs.lastHint = "unasked";
        EXPECT_EQ(&pkg, item.findPackageFor(&libs, "7400TI"));
        EXPECT_EQ(c.hint, libs.lastHint);
    }
}

TEST_F(Packaging, RefdesIsImplPkgrefAndGate) {
    add(ATTR_PKGREF, "U3");
    add(ATTR_GATE, "B");
    // An ordinary IMPL goes in front with an underscore: FAST, U3 and B make "FAST_U3B". The last
    // three values are exceptions that add no prefix, and the lower-case one counts as well.
    const struct {
        const char* impl;
        const char* want;
    } cases[] = {{nullptr, "U3B"}, {"FAST", "FAST_U3B"}, {"XC4000", "U3B"}, {"XBLOX", "U3B"}, {"xilinx", "U3B"}};
    for (const auto& c : cases) {
        // The previous case's IMPL has to go first; otherwise two would stand in the list and the
        // look-up by id could return the old one.
        if (attribute* old = item.attributes->findById(ATTR_IMPL)) item.attributes->deleteOne(old);
        if (c.impl) add(ATTR_IMPL, c.impl);
        item.deriveRefdes(0);
        EXPECT_STREQ(c.want, value(ATTR_REFDES)) << (c.impl ? c.impl : "(no IMPL)");
        EXPECT_TRUE(item.attributes->findById(ATTR_REFDES)->flags & ATTR_AUTOMATIC);
    }
}

TEST_F(Packaging, CountersNumberPartsAndAUserFixedPkgrefSurvives) {
    refdesCounters counters;
    part second;
    second.setSymbolName("7400");
    second.setSymbol(&sym, 1);
    // Changed after both parts were given the symbol, yet they are numbered R1 and R2: the prefix
    // comes from the symbol's default as it stands when the number is assigned.
    sym.defaults.findById(ATTR_REFDES)->setValue("R?");
    item.assignId(1, &counters);
    second.assignId(2, &counters);
    EXPECT_STREQ("R1", value(ATTR_PKGREF));
    EXPECT_STREQ("R1", value(ATTR_REFDES));
    EXPECT_STREQ("R2", second.attributes->getValueById(ATTR_PKGREF));
    EXPECT_STREQ("R2", second.attributes->getValueById(ATTR_REFDES));
    EXPECT_EQ(1u, item.itemId);

    // The user fixes the reference; renumbering leaves it, and REFDES derived from it is fixed.
    attribute* pkgref = item.attributes->findById(ATTR_PKGREF);
    pkgref->setValue("R77");
    // Setting FIXED also clears AUTOMATIC, as the next check shows; the two flags exclude each
    // other here, and FIXED is what keeps R77 through the second assignId.
    part::setAttributeFlag(pkgref, ATTR_FIXED);
    EXPECT_FALSE(pkgref->flags & ATTR_AUTOMATIC);
    item.assignId(1, &counters);
    EXPECT_STREQ("R77", value(ATTR_PKGREF));
    item.deriveRefdes(0);
    EXPECT_STREQ("R77", value(ATTR_REFDES));
    EXPECT_TRUE(item.attributes->findById(ATTR_REFDES)->flags & ATTR_FIXED);
    // R1 and R2 were handed out, so the next number is 3; had the second assignId on the fixed
    // part drawn a number, it would be 4.
    EXPECT_EQ(3, counters.counters()[0].next) << "the fixed part took no number";
}

TEST_F(Packaging, PlacingBindsThePackageTypeGateAndPinNumbers) {
    add(ATTR_COMPONENT, "7400");
    add(ATTR_SOURCE, "TI");
    add(ATTR_GATETYPE, "NAND2");
    // No type is asked for, so the package makes the choice; with DIP14 as its single type there
    // is no doubt, and the gate falls to A, the first of NAND2.
    EXPECT_EQ(0, item.updatePackageInfo(&libs, nullptr));
    EXPECT_EQ(&pkg, item.packageData);
    EXPECT_STREQ("DIP14", value(ATTR_PKGTYPE));
    EXPECT_TRUE(item.attributes->findById(ATTR_PKGTYPE)->flags & ATTR_DELETABLE);
    EXPECT_STREQ("A", value(ATTR_GATE));
    EXPECT_STREQ("U?", value(ATTR_PKGREF)) << "PKGREF takes the REFDES value";
    EXPECT_STREQ("U?A", value(ATTR_REFDES));
    EXPECT_EQ("1,2,3", numbers());

    // setGate does the follow-up work itself: both the pin numbers and REFDES change without a
    // separate call to assignPinNumbers or deriveRefdes.
    EXPECT_EQ(0, item.setGate("B"));
    EXPECT_EQ("4,5,6", numbers());
    EXPECT_STREQ("U?B", value(ATTR_REFDES));

    // Placing again (a new symbol, a new package) keeps the gate the part has of its own.
    EXPECT_EQ(0, item.updatePackageInfo(&libs, nullptr));
    EXPECT_STREQ("B", value(ATTR_GATE));
    EXPECT_EQ("4,5,6", numbers());

    // A gate the package does not know: the pins lose their numbers and the error is returned.
    EXPECT_EQ(1044, item.setGate("Q"));
    EXPECT_EQ(",,", numbers());

    std::vector<std::string> names;
    // The attribute name is matched without regard to case. All four gates of NAND2 are offered,
    // including C and D, for which the fixture has no pin numbers.
    EXPECT_EQ(4, item.packageChoices("gate", &names));
    EXPECT_EQ(1, item.packageChoices("PKGTYPE", &names));
    // Looking at the last entry holds whether the call clears the vector first or appends to the
    // gates already in it.
    EXPECT_EQ("DIP14", names.back());
    EXPECT_EQ(0, item.packageChoices("PINS", &names));
}

TEST_F(Packaging, SwapPairsAndPinAttributes) {
    add(ATTR_COMPONENT, "7400");
    add(ATTR_SOURCE, "TI");
    ASSERT_EQ(0, item.updatePackageInfo(&libs, "DIP14"));
    ASSERT_EQ("1,2,3", numbers());
    // A comma, a space, or a comma followed by a space separates the two pins. A space before the
    // comma spoils the pair, and a pin the symbol lacks makes the swap do nothing; neither
    // disturbs the numbers.
    const struct {
        const char* swap;
        const char* want;
    } cases[] = {{"1, 2", "2,1,3"}, {"1 2", "2,1,3"}, {"1,2", "2,1,3"}, {"1 , 2", "1,2,3"}, {"1, X", "1,2,3"}};
    for (const auto& c : cases) {
        attribute* swap = attribute::attributeById(ATTR_SWAP, c.swap);
        item.attributes->append(swap);
        // Each call starts again from the package's numbers. If it worked on the current ones, the
        // second case would swap 2,1,3 back to 1,2,3 and fail.
        item.assignPinNumbers(0);
        EXPECT_EQ(c.want, numbers()) << "SWAP '" << c.swap << "'";
        item.attributes->deleteOne(swap);
    }
    // Two SWAPs act in order: (1 2) then (2 CLK).
    add(ATTR_SWAP, "1 2");
    add(ATTR_SWAP, "2,CLK");
    item.assignPinNumbers(0);
    // Starting from 1,2,3, the first swap gives 2,1,3; the second then exchanges what pins 2 and
    // CLK hold by now, 1 and 3, giving 2,3,1. In the opposite order the result would be 3,1,2.
    EXPECT_EQ("2,3,1", numbers());

    // Applied after the swaps: CLK would hold 1 at this point, and the attribute replaces it with
    // 7.
    attribute* pin = attribute::attributeByName("PIN(CLK)", "7");
    item.attributes->append(pin);
    item.assignPinNumbers(0);
    EXPECT_STREQ("7", item.pins[2].pinNumber);
    EXPECT_EQ(0, pin->valueLayer) << "a PIN attribute is hidden";
    EXPECT_EQ(0, pin->layer);
    EXPECT_FALSE(pin->isDisplayed());
}

TEST_F(Packaging, PartsOfTypeCAndPackagesWithoutAPreferredType) {
    add(ATTR_COMPONENT, "7400");
    add(ATTR_SOURCE, "TI");
    testSymbol connector('c');
    connector.addPin("1", 0, 0);
    part c;
    c.setSymbolName("CONN");
    c.setSymbol(&connector, 1);
    // This COMPONENT does name a package in the library, so finding none bound shows that the
    // symbol's type 'c' stops the binding, not a failed search.
    c.attributes->append(attribute::attributeById(ATTR_COMPONENT, "7400TI"));
    EXPECT_EQ(0, c.updatePackageInfo(&libs, nullptr));
    EXPECT_EQ(nullptr, c.packageData);
    EXPECT_EQ(nullptr, c.attributes->findById(ATTR_PKGTYPE));
    // Has to be checked before the fixture's own part is bound below, since that look-up would
    // count too.
    EXPECT_EQ(0, libs.lookups);

    pkg.types = {"DIP14", "SO14"};
    pkg.chooseResult = 1035;  // several types, none preferred
    // The package's 1035 is not passed on as an error: the package is still bound, and the open
    // choice is left as an empty PKGTYPE.
    EXPECT_EQ(0, item.updatePackageInfo(&libs, nullptr));
    EXPECT_EQ(&pkg, item.packageData);
    attribute* type = item.attributes->findById(ATTR_PKGTYPE);
    ASSERT_NE(nullptr, type);
    EXPECT_STREQ("", type->value);
    EXPECT_TRUE(type->flags & ATTR_DELETABLE) << "the user may remove the empty type";

    // No package of the name: an empty, removable PKGTYPE too; a simulation-only part gets none.
    part other;
    other.setSymbolName("X");
    other.setSymbol(&sym, 1);
    other.attributes->append(attribute::attributeById(ATTR_COMPONENT, "NOSUCH"));
    EXPECT_EQ(0, other.updatePackageInfo(&libs, nullptr));
    EXPECT_EQ(nullptr, other.packageData);
    ASSERT_NE(nullptr, other.attributes->findById(ATTR_PKGTYPE));
    part sim;
    sim.setSymbolName("X");
    sim.setSymbol(&sym, 1);
    sim.attributes->append(attribute::attributeById(ATTR_COMPONENT, "NOSUCH"));
    sim.attributes->append(attribute::attributeById(ATTR_SIMULATIONONLY, "1"));
    sim.updatePackageInfo(&libs, nullptr);
    EXPECT_EQ(nullptr, sim.attributes->findById(ATTR_PKGTYPE));
}

TEST_F(Packaging, AttributeRulesOfParts) {
    add(ATTR_PKGREF, "U 1");
    // Starts at a value the check does not produce, so the 0 expected below must have been written
    // by the call.
    int out = -1;
    EXPECT_EQ(msgRefdesSpaces, item.checkAttributeValue(item.attributes->findById(ATTR_PKGREF), 0, &out));
    EXPECT_EQ(0, out);
    attribute* refdes = item.attributes->findById(ATTR_REFDES);
    // Removal is refused by handing the same attribute back while it stays in the list; a caller
    // must not take the returned pointer as its own to delete.
    EXPECT_EQ(refdes, item.removeAttribute(refdes, nullptr, nullptr));
    EXPECT_TRUE(item.attributes->contains(refdes));

    char buf[64];
    item.attributes->findById(ATTR_PKGREF)->setValue("U12");
    EXPECT_EQ(1, item.layoutLinkName(buf, sizeof buf, &out));
    EXPECT_STREQ("COMPONENT U12", buf);
    // "COMPONENT U12" needs 14 bytes with its terminator, so 8 are too few; the result is 0 and
    // not a shortened name.
    EXPECT_EQ(0, item.layoutLinkName(buf, 8, &out)) << "a name that does not fit";
}

TEST_F(Packaging, RefdesDialogChangesPackagingOnlyWhenValuesDiffer) {
    modeltest::testDesign design;
    page pg(0, &design, nullptr);
    add(ATTR_PKGREF, "U3");
    add(ATTR_GATE, "A");
    item.deriveRefdes(0);
    // Not passed to applyAttribute, which still reaches it, as dialog.shown proves further down;
    // it has to stay alive for all the calls in this test.
    modeltest::scriptedRefdesDialog dialog;

    attribute* refdes = item.attributes->findById(ATTR_REFDES);
    dialog.reply = {"", "U3", "A", "", ""};
    // A new page starts with state bits set; clearing them lets the checks below see just what
    // applyAttribute adds.
    pg.state = 0;
    EXPECT_EQ(0, item.applyAttribute(&refdes, nullptr, &pg, nullptr));
    EXPECT_EQ("U3A", dialog.shown.refdes);
    EXPECT_FALSE(pg.state & PAGE_MODIFIED) << "the same values change nothing";
    EXPECT_EQ(0, design.setModifiedCalls);

    // A dialog answered with 0 is dropped: the reply differs from the part's values this time, yet
    // PKGREF stays U3.
    dialog.answer = 0;
    dialog.reply = {"", "U9", "B", "", ""};
    EXPECT_EQ(0, item.applyAttribute(&refdes, nullptr, &pg, nullptr));
    EXPECT_STREQ("U3", value(ATTR_PKGREF));

    dialog.answer = 1;
    // REFDES goes in by address because the change may replace the attribute. The pointer must be
    // read again afterwards, as the check below does; a copy kept from before could be stale.
    EXPECT_EQ(1, item.applyAttribute(&refdes, nullptr, &pg, nullptr));
    EXPECT_STREQ("U9", value(ATTR_PKGREF));
    EXPECT_TRUE(item.attributes->findById(ATTR_PKGREF)->flags & ATTR_FIXED);
    EXPECT_STREQ("U9B", value(ATTR_REFDES));
    EXPECT_EQ(refdes, item.attributes->findById(ATTR_REFDES)) << "the caller is handed the new REFDES";
    EXPECT_TRUE(pg.state & PAGE_MODIFIED);
    EXPECT_EQ(nullptr, item.attributes->findById(ATTR_PKGTYPE)) << "an empty PKGTYPE is not added";
}

}  // namespace

#include "editor/model/conductors.h"
#include "editor/model/junction.h"

namespace {

TEST_F(Packaging, WireOnAPackagePinNumber) {
    add(ATTR_COMPONENT, "7400");
    add(ATTR_SOURCE, "TI");
    ASSERT_EQ(0, item.updatePackageInfo(&libs, "DIP14"));
    ASSERT_EQ("1,2,3", numbers());
    modeltest::testDesign design;
    page pg(0, &design, nullptr);
    modeltest::pageBuilder builder(pg);
    wire* w = builder.addWire(point{-50, 20}, item.pins[1].at);
    auto* j = new junction;
    j->anchor = item.pins[1].at;
    j->addConnection(0, &item, 1, -1);
    j->addConnection(1, w, 0, -1);
    // The part, the wire and the page each keep their own list of junctions, so the junction has
    // to be entered in all three for the search to go from pin to wire.
    item.addJunction(j);
    w->addJunction(j);
    pg.addJunction(j);
    schitem* found = nullptr;
    // The search text is the package's pin number, not the pin's name; number 2 sits on the pin at
    // index 1, where the wire ends.
    EXPECT_EQ(0, item.findWireOnPinNumber("2", &found));
    EXPECT_EQ(w, found);
    // found still points to the wire from the call before, so the null expected next shows that
    // the call clears it even when it returns 0.
    EXPECT_EQ(0, item.findWireOnPinNumber("1", &found));
    EXPECT_EQ(nullptr, found) << "a pin with nothing joined";
    EXPECT_EQ(msgNoSuchPinNumber, item.findWireOnPinNumber("99", &found));
    EXPECT_EQ(1, item.pinIndexByName("3"));
    // The pin at index 2 is named CLK in the symbol; its net name is the package number once a
    // package is bound.
    EXPECT_STREQ("3", item.pinNetName(2));
    // The junction belongs to the page; the part goes first.
    list2pPos pos = nullptr;
    // The page is local to this test and is destroyed before the fixture's part, so the part's
    // list must let go of the junction while it still exists.
    if (item.pinJunctions.find(j, pos)) item.pinJunctions.removeAt(pos);
}

}  // namespace

namespace {

TEST_F(Packaging, InstanceAttributesOverrideAndPackagingFollows) {
    add(ATTR_COMPONENT, "7400");
    add(ATTR_SOURCE, "TI");
    add(ATTR_GATETYPE, "NAND2");
    ASSERT_EQ(0, item.updatePackageInfo(&libs, "DIP14"));
    attribute* ownRef = item.attributes->findById(ATTR_PKGREF);
    ownRef->setValue("U1");
    item.deriveRefdes(0);
    ASSERT_STREQ("U1A", value(ATTR_REFDES));

    // An instance of this part: its gate is B.
    auto* gate = new targetAttr("1;7:", "GATE", "B");
    // Turns the name GATE into its predefined id, stored in the attribute itself. Without that the
    // part could not match it by id against its own GATE.
    gate->bindPredefined(&gate->id, nullptr);
    ASSERT_TRUE(gate->isPredefined());
    gate->cursor = gate->target;  // the cursor stands on this part's level
    // The part's own GATE is set aside in savedAttributes and the override takes its place in the
    // list; REFDES and pin numbers are then worked out again from B.
    item.displaceAttribute(gate);
    EXPECT_EQ(gate, item.attributes->findById(ATTR_GATE));
    EXPECT_STREQ("U1B", value(ATTR_REFDES));
    EXPECT_EQ("4,5,6", numbers());
    ASSERT_NE(nullptr, item.savedAttributes());
    EXPECT_STREQ("A", item.savedAttributes()->getValueById(ATTR_GATE));

    // One for an instance below this part stays aside.
    auto* below = new targetAttr("1;7:2;9:", "VALUE", "10k");
    // The target has one more level than the part's "1;7:", and the cursor stands at its
    // beginning, so the attribute is meant for something further down and must not show on this
    // part.
    below->cursor = below->target;
    item.displaceAttribute(below);
    EXPECT_EQ(nullptr, item.attributes->findByName("VALUE"));
    ASSERT_NE(nullptr, item.otherInstanceAttributes());
    EXPECT_TRUE(item.otherInstanceAttributes()->contains(below));

    // Puts the saved GATE back, derives REFDES and numbers from A again, and empties the list of
    // attributes kept for lower instances.
    item.removeTargetAttributes();
    EXPECT_STREQ("A", value(ATTR_GATE));
    EXPECT_STREQ("U1A", value(ATTR_REFDES));
    EXPECT_EQ("1,2,3", numbers());
    EXPECT_EQ(0, item.otherInstanceAttributes()->count());
    // Taking the overrides out of the part does not free them, so the test deletes both, and only
    // after the removal, when the part no longer refers to them.
    delete gate;
    delete below;
}

}  // namespace

#include "editor/foundation/zfile.h"

namespace {

class optimizerDesign : public modeltest::testDesign {
public:
    int reads = 0;
    // Counts the calls, so the test can tell a part reported once from one reported twice or not
    // at all.
    void optimizerPartRead(part*) override { ++reads; }
};

TEST_F(Packaging, ReadingBindsThePackageAndPkgrefFollowsRefdes) {
    // The text has REFDES but no PKGREF, so the reading has to supply one, and the final "port"
    // line marks where the part's attributes end.
    sandbox.file("part.txt",
                 "part 3 7400 0 0 h\n"
                 "a 0 s 9 0 15 0 hln 100 REFDES=U5\n"
                 "a 0 s 13 0 0 0 hln 100 COMPONENT=7400\n"
                 "a 0 s 13 0 0 0 hln 100 SOURCE=TI\n"
                 "a 0 s 13 0 0 0 hln 100 GATE=B\n"
                 "a 0 s 13 0 0 0 hln 100 PKGTYPE=DIP14\n"
                 "port 4 IN 0 0 h\n");
    zfile in(pathName(sandbox / "part.txt"), "rt");
    char line[256];
    int err = 0, message = -1;
    // The caller reads the part's first line; readPart takes it from the buffer and fetches
    // further lines into the same buffer.
    ASSERT_NE(nullptr, in.readLine(line, sizeof line, &err));
    // As the page reader makes it: the symbol's defaults come in behind what was read.
    part read;
    read.setSymbolName("7400");
    // The 0 keeps the symbol's defaults out for now; with 1 the default "U?" would already be
    // there before the file's U5 is read.
    read.setSymbol(&sym, 0);
    char* next = read.readPart(&libs, &in, line, sizeof line, &message);
    EXPECT_EQ(0, message);
    ASSERT_NE(nullptr, next);
    // readPart has to read one line too many to learn that the part is over. It returns that line
    // so the page reader can go on with the port without losing it.
    EXPECT_EQ(0, std::strncmp(next, "port 4", 6));
    EXPECT_EQ(&pkg, read.packageData);
    attribute* pkgref = read.attributes->findById(ATTR_PKGREF);
    ASSERT_NE(nullptr, pkgref);
    EXPECT_STREQ("U5", pkgref->value);
    EXPECT_FALSE(pkgref->flags & ATTR_DELETABLE);
    // U5 from the file became PKGREF, and GATE=B is added to it; the pins accordingly have gate
    // B's numbers, 4 to 6.
    EXPECT_STREQ("U5B", read.attributes->getValueById(ATTR_REFDES));
    ASSERT_EQ(3, read.pinCount);
    EXPECT_STREQ("4", read.pins[0].pinNumber);
    EXPECT_STREQ("6", read.pins[2].pinNumber);

    // An optimizer part read on a page hands itself to the design for the optimizer file.
    optimizerDesign design;
    page pg(0, &design, nullptr);
    testSymbol opt('r');
    part p;
    p.setSymbol(&opt, 1);
    // Set by hand because the part was never added to the page; it gives readPart its way to the
    // design that counts the call.
    p.onPage = &pg;
    sandbox.file("opt.txt", "part 4 OPT 0 0 h\na 0 s 13 0 0 0 hln 100 name1=R1\nport 9 X 0 0 h\n");
    zfile optIn(pathName(sandbox / "opt.txt"), "rt");
    ASSERT_NE(nullptr, optIn.readLine(line, sizeof line, &err));
    p.readPart(nullptr, &optIn, line, sizeof line, &message);
    EXPECT_EQ(1, design.reads);
}

}  // namespace

namespace {

// The design's libraries as the part looks its symbol and package up again.
class partSource : public symbolSource {
public:
    std::map<std::string, symdef*> symbols;
    packageLibraries* packages = nullptr;
    // An unknown name gives null and, thanks to find, leaves no empty entry behind in the map.
    symdef* findSymbol(const char* name) override {
        auto it = symbols.find(name);
        return it == symbols.end() ? nullptr : it->second;
    }
    packageLibraries* packageLookup() override { return packages; }
};

}  // namespace

TEST_F(Packaging, ResolvingAgainTakesARedefinedSymbolAndPackage) {
    add(ATTR_COMPONENT, "7400");
    add(ATTR_SOURCE, "TI");
    add(ATTR_GATETYPE, "NAND2");
    ASSERT_EQ(0, item.updatePackageInfo(&libs, nullptr));
    ASSERT_EQ("1,2,3", numbers());
    partSource source;
    source.symbols["7400"] = &sym;
    source.packages = &libs;
    EXPECT_EQ(0, item.resolveSymbolFrom(&source, nullptr, 0)) << "nothing changed: the package bound by SOURCE stays";
    EXPECT_EQ(&pkg, item.packageData);

    // The library's package redefined: the part takes it and numbers its pins from it.
    testPackage redefined;
    redefined.types = {"DIP14"};
    redefined.gateTypes = pkg.gateTypes;
    // Puts a 1 before each pin name, giving 11, 12 and 1CLK, which cannot be confused with the
    // 1,2,3 of the first package.
    for (const char* pin : {"1", "2", "CLK"}) redefined.addNumber("DIP14", "A", pin, std::string("1") + pin);
    libs.byName["7400TI"] = &redefined;
    // The name and type are the same as before; it is the different package object under that name
    // that makes the part rebind and report a change.
    EXPECT_EQ(msgSymbolChanged, item.resolveSymbolFrom(&source, nullptr, 0));
    EXPECT_EQ(&redefined, item.packageData);
    EXPECT_EQ("11,12,1CLK", numbers());

    // The symbol redefined in the library; without package libraries the package stays.
    testSymbol again;
    again.addPin("1", 0, 10);
    again.addPin("2", 0, 20);
    again.addPin("CLK", 0, 30);
    again.addDefault("REFDES", "U?");
    source.symbols["7400"] = &again;
    source.packages = nullptr;
    EXPECT_EQ(msgSymbolChanged, item.resolveSymbolFrom(&source, nullptr, 0));
    EXPECT_EQ(&again, item.symbol);
    EXPECT_EQ(&redefined, item.packageData);

    // The package gone from the library: the part is left without one.
    source.packages = &libs;
    // Unlike the step before, there are libraries to ask, and they no longer know the name; that
    // is what drops the package, where absent libraries leave it alone.
    libs.byName.clear();
    EXPECT_EQ(msgSymbolChanged, item.resolveSymbolFrom(&source, nullptr, 0));
    EXPECT_EQ(nullptr, item.packageData);
}

TEST_F(Packaging, ChangingTheSymbolFromTheEditorBindsThePackageUnlessOwnAttributesStay) {
    add(ATTR_COMPONENT, "7400");
    add(ATTR_SOURCE, "TI");
    add(ATTR_GATETYPE, "NAND2");
    testSymbol other;
    other.addPin("1", 0, 10);
    other.addPin("2", 0, 20);
    other.addPin("CLK", 0, 30);
    other.addDefault("REFDES", "U?");
    // The new symbol names the component, source and gate type itself, so the package can still be
    // found when the part's own attributes are not kept.
    other.addDefault("COMPONENT", "7400");
    other.addDefault("SOURCE", "TI");
    other.addDefault("GATETYPE", "NAND2");
    EXPECT_EQ(0, item.changeSymbolAndPackage(&libs, nullptr, "7400B", &other, 1, nullptr));
    EXPECT_EQ(nullptr, item.packageData) << "own attributes kept: the package is not made again";
    // The same symbol with the keep argument at 0 instead of 1: now the package is looked up, and
    // the pins are numbered for gate A.
    EXPECT_EQ(0, item.changeSymbolAndPackage(&libs, nullptr, "7400C", &other, 0, nullptr));
    EXPECT_EQ(&pkg, item.packageData);
    EXPECT_EQ("1,2,3", numbers());
}
