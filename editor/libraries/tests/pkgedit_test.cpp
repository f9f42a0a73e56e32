// Package editing and checks: every edit keeps all package types in step, an ako package refuses
// edits, and the checks find what makes a package unusable.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/libraries/pkgdef.h"
#include "editor/libraries/pkgedit.h"
#include "editor/libraries/tests/libfiles.h"
#include "testsupport/sandbox.h"

namespace {

// The quad NAND with two package types (DIP14 and SO14 numbered alike, PLCC20 otherwise).
const char quadNand[] =
    "*package 7400\n@types 4\ng NAND2 A,B,C,D\nw I1,I2\n@pinout\n"
    "t DIP14,SO14\ng NAND2\np I1 1,4,9,12\np I2 2,5,10,13\np O 3,6,8,11\ns VCC 14\ns GND 7\n"
    "t PLCC20\ng NAND2\np I1 2,6,13,18\np I2 3,8,14,19\np O 4,9,12,16\ns VCC 20\ns GND 10\n";

// Owns a package read from record text, so a test can edit it through the arrow and compare its
// written record before and after.
struct loaded {
    std::unique_ptr<pkgdef> p;
    explicit loaded(const std::string& text) : p(std::make_unique<pkgdef>("7400", nullptr, nullptr)) {
        // A non-fatal check, because the fatal ASSERT macros return from the function and cannot
        // be used in a constructor.
        EXPECT_EQ(0, p->readText(text, nullptr));
    }
    pkgdef* operator->() { return p.get(); }
    std::string record() const { return p->recordText("7400"); }
};

// Returns a copy of the numbers of one NAND2 pin, one per gate in gate order. The lookups are
// chained without null checks, so the pin and the package type must exist.
std::vector<std::string> numbersOf(pkgdef& p, const char* pin, const char* type) {
    return p.findPackageType(type)->groupOf("NAND2")->findPin(pin)->numbers;
}

class PackageEdit : public testsupport::SandboxTest {};

TEST_F(PackageEdit, AddThenRemoveGateRestoresEveryNumber) {
    loaded p(quadNand);
    const std::string before = p.record();
    ASSERT_EQ(0, p->addGate("NAND2", "E"));
    EXPECT_EQ(5, p->gateCount);
    // The new gate E is the fifth, so every pin gets a fifth, empty number at the end, in PLCC20
    // as well as DIP14.
    EXPECT_EQ(std::vector<std::string>({"1", "4", "9", "12", ""}), numbersOf(*p.p, "I1", "DIP14"));
    EXPECT_EQ(std::vector<std::string>({"4", "9", "12", "16", ""}), numbersOf(*p.p, "O", "PLCC20"));
    // Gate names are compared without regard to case, so "e" clashes with the E just added.
    EXPECT_EQ(msgPkgDuplicateGate, p->addGate("NAND2", "e"));
    EXPECT_EQ(msgPkgBadGate, p->addGate("NAND2", nullptr));
    EXPECT_EQ(msgPkgBadGateType, p->addGate("NOR2", "F"));
    // Gate indexes count from 0: with five gates 4 is the last valid one, and 5 is refused.
    EXPECT_EQ(msgPkgBadGateIndex, p->removeGate("NAND2", 5));
    ASSERT_EQ(0, p->removeGate("NAND2", 4));
    EXPECT_EQ(before, p.record());
    // Removing an inner gate takes its number out of every pin of every package type.
    ASSERT_EQ(0, p->removeGate("NAND2", 1));
    // Index 1 is gate B: 1,4,9,12 loses the 4, and in PLCC20 2,6,13,18 loses the 6.
    EXPECT_EQ(std::vector<std::string>({"1", "9", "12"}), numbersOf(*p.p, "I1", "DIP14"));
    EXPECT_EQ(std::vector<std::string>({"2", "13", "18"}), numbersOf(*p.p, "I1", "PLCC20"));
    EXPECT_EQ(0, p->renameGate("NAND2", "X", 0));
    EXPECT_EQ("X", p->findGateType("NAND2")->gates[0]);
}

TEST_F(PackageEdit, AkoPackageRefusesEdits) {
    pkglib lib;
    testsupport::Sandbox& box = sandbox;
    const std::string path =
        box.file("a.plb", libtest::libraryText({{"7400", quadNand}, {"74LS00:7400", "*package 74LS00 ako 7400\n"}}));
    ASSERT_EQ(0, lib.load(path));
    pkgdef* ako = nullptr;
    ASSERT_EQ(0, lib.loadPackage("74LS00", &ako));
    ASSERT_TRUE(ako->isAko());
    std::vector<std::string> two = {"I1", "O"};
    // The edits are kept as closures so that one loop can run them all and report the index of one
    // that is not refused.
    const std::vector<std::function<int()>> edits = {
        [&] { return ako->addGate("NAND2", "E"); },
        [&] { return ako->removeGate("NAND2", 0); },
        [&] { return ako->renameGate("NAND2", "Z", 0); },
        [&] { return ako->addPin("I3", "NAND2"); },
        [&] { return ako->removePin("I1", "NAND2"); },
        [&] { return ako->renamePin("I1", "IN", "NAND2"); },
        [&] { return ako->setPinNumberOfGate("I1", "A", "5", "NAND2", ""); },
        [&] {
            return ako->setPinNumbers("I1", {"1", "2", "3", "4"}, "NAND2", "");
        },
        [&] { return ako->addSharedPin("NC"); },
        [&] { return ako->removeSharedPin("VCC"); },
        [&] { return ako->renameSharedPin("VCC", "VDD"); },
        [&] { return ako->setSharedPinNumber("VCC", "1", ""); },
        [&] { return ako->addPackageType("SO16"); },
        [&] { return ako->renamePackageType("PLCC20", "LCC"); },
        [&] { return ako->addSwapFromPins(two, "NAND2"); },
        [&] { return ako->removeSwapEntry("I1,I2", "NAND2"); },
    };
    const std::string before = ako->recordText("74LS00");
    pkgdef* base = nullptr;
    ASSERT_EQ(0, lib.loadPackage("7400", &base));
    // The base record is kept too, because an edit that got through the ako package could change
    // the package it refers to.
    const std::string baseBefore = base->recordText("7400");
    for (std::size_t i = 0; i < edits.size(); ++i) EXPECT_EQ(msgPkgAkoReadOnly, edits[i]()) << i;
    EXPECT_EQ(before, ako->recordText("74LS00"));
    EXPECT_EQ(baseBefore, base->recordText("7400"));
    EXPECT_STREQ("AKO packages can not be modified.", packageEditMessageText(msgPkgAkoReadOnly));
}

TEST_F(PackageEdit, PinsAndSharedPinsInEveryPackageType) {
    loaded p(quadNand);
    ASSERT_EQ(0, p->addPin("EN", "NAND2"));
    // Four empty strings: a new pin has a place for every gate in every package type, but no
    // numbers yet.
    EXPECT_EQ(std::vector<std::string>(4), numbersOf(*p.p, "EN", "DIP14"));
    EXPECT_EQ(std::vector<std::string>(4), numbersOf(*p.p, "EN", "PLCC20"));
    EXPECT_EQ(msgPkgDuplicatePin, p->addPin("en", "NAND2"));
    // VCC is a shared pin, and a gate pin may not take its name either.
    EXPECT_EQ(msgPkgDuplicatePin, p->addPin("VCC", "NAND2"));
    EXPECT_EQ(msgPkgInvalidPinName, p->addPin(nullptr, "NAND2"));
    EXPECT_EQ(0, p->setPinNumbers("EN", {"15", "16", "17", "18"}, "NAND2", "PLCC20"));
    // An empty package type means all of them. The list must hold one number per gate, so one
    // number for four gates is refused.
    EXPECT_EQ(msgPkgBadPinNumber, p->setPinNumbers("EN", {"1"}, "NAND2", ""));
    // SO14 and DIP14 are two names of one entry, so this number is also seen under DIP14 below.
    EXPECT_EQ(0, p->setPinNumberOfGate("EN", "B", "7", "NAND2", "SO14"));
    EXPECT_EQ(msgPkgBadGate, p->setPinNumberOfGate("EN", "Q", "7", "NAND2", ""));
    EXPECT_EQ(msgPkgBadPackageType, p->setPinNumberOfGate("EN", "A", "7", "NAND2", "QFP"));
    // A null number is an error; numbers are emptied with clearPinNumbers instead.
    EXPECT_EQ(msgPkgBadPinNumber, p->setPinNumberOfGate("EN", "A", nullptr, "NAND2", ""));
    // B is the second gate, so only the second place is filled.
    EXPECT_EQ(std::vector<std::string>({"", "7", "", ""}), numbersOf(*p.p, "EN", "DIP14"));
    EXPECT_EQ(0, p->clearPinNumbers("EN", "NAND2", "PLCC20"));
    EXPECT_EQ(std::vector<std::string>(4), numbersOf(*p.p, "EN", "PLCC20"));
    EXPECT_EQ(0, p->renamePin("EN", "OE", "NAND2"));
    // Changing only the case of a pin's own name is not a duplicate. The next lines still find the
    // pin as OE.
    EXPECT_EQ(0, p->renamePin("OE", "oe", "NAND2"));
    EXPECT_EQ(msgPkgDuplicatePin, p->renamePin("OE", "I1", "NAND2"));
    EXPECT_EQ(0, p->removePin("OE", "NAND2"));
    EXPECT_EQ(msgPkgNoSuchPin, p->removePin("OE", "NAND2"));

    EXPECT_EQ(0, p->addSharedPin("NC"));
    EXPECT_EQ(msgPkgDuplicatePin, p->addSharedPin("I1"));
    EXPECT_EQ(0, p->setSharedPinNumber("NC", "1", "PLCC20"));
    EXPECT_EQ(msgPkgNoSuchPin, p->setSharedPinNumber("XX", "1", ""));
    EXPECT_EQ(0, p->renameSharedPin("NC", "N/C"));
    EXPECT_EQ(msgPkgDuplicatePin, p->renameSharedPin("N/C", "GND"));
    // The number set under the old name survives the rename.
    EXPECT_EQ("1", p->findPackageType("PLCC20")->shared->findPin("N/C")->numbers[0]);
    EXPECT_EQ(0, p->removeSharedPin("N/C"));
    EXPECT_EQ(msgPkgNoSuchPin, p->removeSharedPin("N/C"));
    // Each edit above has been undone, so the record must match the source text exactly. This also
    // needs quadNand to be laid out just as recordText writes it.
    EXPECT_EQ(std::string(quadNand), p.record());
}

TEST_F(PackageEdit, SwapEntriesFollowPinEdits) {
    loaded p(quadNand);
    ASSERT_EQ(0, p->addPin("I3", "NAND2"));
    // The entry is I1,I2 in the record; the lookup ignores case. A second removal finds nothing
    // and is refused.
    ASSERT_EQ(0, p->removeSwapEntry("i1,i2", "NAND2"));
    EXPECT_EQ(msgPkgBadSwap, p->removeSwapEntry("I1,I2", "NAND2"));
    // A swap needs at least two pins.
    EXPECT_EQ(msgPkgBadSwap, p->addSwapFromPins({"I1"}, "NAND2"));
    ASSERT_EQ(0, p->addSwapFromPins({"I1", "I2", "I3"}, "NAND2"));
    // I3 is already in the entry made above, and a pin may be in only one.
    EXPECT_EQ(msgPkgBadSwap, p->addSwapFromPins({"O", "I3"}, "NAND2"));
    // Renaming a pin renames it in its entry; removing it leaves the two others.
    ASSERT_EQ(0, p->renamePin("I3", "IN3", "NAND2"));
    EXPECT_EQ(std::vector<std::string>({"I1,I2,IN3"}), p->findGateType("NAND2")->swaps);
    ASSERT_EQ(0, p->removePin("IN3", "NAND2"));
    EXPECT_EQ(std::vector<std::string>({"I1,I2"}), p->findGateType("NAND2")->swaps);
    // From a two-pin entry the entry goes.
    ASSERT_EQ(0, p->removePin("I2", "NAND2"));
    EXPECT_TRUE(p->findGateType("NAND2")->swaps.empty());
    const std::vector<std::string> entries = {"I1,O", "O,X"};
    // Setting the entries does not check them: X is no pin of the gate and O stands in both.
    // Finding the repeated O is left to checkSwapEntries.
    ASSERT_EQ(0, p->setSwapEntries("NAND2", &entries));
    std::vector<std::string> twice;
    EXPECT_EQ(msgPkgSwapTwice, p->checkSwapEntries("NAND2", &twice));
    EXPECT_EQ(std::vector<std::string>({"O"}), twice);
    // A null list clears the entries.
    ASSERT_EQ(0, p->setSwapEntries("NAND2", nullptr));
    EXPECT_EQ(0, p->checkSwapEntries("NAND2", nullptr));
}

TEST_F(PackageEdit, PackageTypes) {
    pkgdef empty("N", nullptr, nullptr);
    empty.addGateType("INV");
    // Without a name the new type is called DIP14, and it gets a group for the gate type already
    // present.
    ASSERT_EQ(0, empty.addPackageType(nullptr));
    ASSERT_EQ(1u, empty.packageTypes.size());
    EXPECT_EQ("DIP14", empty.packageTypes[0]->names);
    ASSERT_EQ(1u, empty.packageTypes[0]->groups.size());
    EXPECT_EQ("INV", empty.packageTypes[0]->groups[0]->typeName());

    loaded p(quadNand);
    // One name already in use is enough to refuse the whole list, here SO14.
    EXPECT_EQ(msgPkgTypeInList, p->addPackageType("SOIC,SO14"));
    ASSERT_EQ(0, p->addPackageType("SOIC14"));
    // The new type takes over the pins of the existing ones, with all four numbers empty.
    EXPECT_EQ(std::vector<std::string>(4), numbersOf(*p.p, "O", "SOIC14"));
    // The group points to the package's own gate type, not a copy, so all package types see the
    // same gates.
    EXPECT_EQ(p->findGateType("NAND2"), p->findPackageType("SOIC14")->groupOf("NAND2")->gate.get());
    EXPECT_EQ(msgPkgNoSuchType, p->renamePackageType("QFP", "X"));
    EXPECT_EQ(msgPkgNoSuchType, p->renamePackageType(nullptr, "X"));
    EXPECT_EQ(msgPkgBadPackageType, p->renamePackageType("SOIC14", nullptr));
    EXPECT_EQ(msgPkgTypeInList, p->renamePackageType("SOIC14", "SOIC,PLCC20"));
    // The new list may repeat the type's own current name, and afterwards each name in it finds
    // the type.
    EXPECT_EQ(0, p->renamePackageType("SOIC14", "SOIC14,SO-14N"));
    EXPECT_NE(nullptr, p->findPackageType("SO-14N"));
}

TEST_F(PackageEdit, Checks) {
    struct Case {
        const char* what;
        const char* text;
        std::function<int(pkgdef&, std::vector<std::string>*)> check;
        int rc;
        std::vector<std::string> listed;
    } cases[] = {
        {"duplicate pin numbers",
         "*package X\n@types 2\ng G A,B\n@pinout\nt DIP8\ng G\np I 1,7\np O 7,3\ns VCC 3\n",
         [](pkgdef& p, auto* l) { return p.checkDuplicatePinNumbers("", l); },
         msgPkgDuplicateNumber,
         {"7", "3"}},
        {"pin names differ between package types",
         "*package X\n@types 1\ng G A\n@pinout\nt DIP8\ng G\np I 1\np O 2\nt SO8\ng G\np I 1\n",
         [](pkgdef& p, auto* l) { return p.checkPinNames("G", l); },
         msgPkgPinsInconsistent,
         {"O"}},
        {"shared pin names differ",
         "*package X\n@types 1\ng G A\n@pinout\nt DIP8\ng G\np I 1\ns VCC 8\nt SO8\ng G\np I 1\ns VDD 8\n",
         [](pkgdef& p, auto* l) { return p.checkSharedPinNames(l); },
         msgPkgSharedInconsistent,
         {"VCC", "VDD"}},
        {"incomplete gate pins",
         "*package X\n@types 2\ng G A,B\n@pinout\nt DIP8\ng G\np I 1,\np O 2,3\np Q 4\n",
         [](pkgdef& p, auto* l) { return p.checkGatePinNumbers("G", "", l); },
         msgPkgIncompletePins,
         {"I", "Q"}},
        {"incomplete shared pin",
         "*package X\n@types 1\ng G A\n@pinout\nt DIP8\ng G\np I 1\ns VCC 8\ns GND\n",
         [](pkgdef& p, auto* l) { return p.checkSharedPinNumbers("", l); },
         msgPkgIncompletePins,
         {"GND"}},
        {"duplicate gate names",
         "*package X\n@types 3\ng G A,B\ng H b\n@pinout\nt DIP8\ng G\np I 1,2\ng H\np J 3\n",
         [](pkgdef& p, auto* l) { return p.checkGateNames(l); },
         msgPkgDuplicateGate,
         {"b"}},
        {"duplicate pin name with a shared pin",
         "*package X\n@types 1\ng G A\n@pinout\nt DIP8\ng G\np I 1\np VCC 2\ns VCC 8\n",
         [](pkgdef& p, auto* l) { return p.checkDuplicatePinNames("G", "DIP8", l); },
         msgPkgDuplicatePin,
         {"VCC"}},
        {"consistent package passes",
         quadNand,
         [](pkgdef& p, auto* l) {
             // The codes are joined with a bitwise or, so every check runs and the sum is 0 only
             // if each one passes.
             int rc = p.checkPinNames("NAND2", l) | p.checkSharedPinNames(l) | p.checkGateNames(l) |
                      p.checkDuplicatePinNumbers("PLCC20", l) | p.checkGatePinNumbers("NAND2", "SO14", l) |
                      p.checkSharedPinNumbers("", l) | p.checkDuplicatePinNames("NAND2", "", l);
             return rc;
         },
         0,
         {}},
        {"unknown gate type and package type",
         quadNand,
         [](pkgdef& p, auto*) {
             // Both expected errors are folded into 0, since a row can hold only one result code.
             return p.checkPinNames("", nullptr) == msgPkgBadGateType &&
                            p.checkGatePinNumbers("NAND2", "QFP", nullptr) == msgPkgBadPackageType
                        ? 0
                        : -1;
         },
         0,
         {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        pkgdef p("X", nullptr, nullptr);
        ASSERT_EQ(0, p.readText(c.text, nullptr));
        std::vector<std::string> listed;
        EXPECT_EQ(c.rc, c.check(p, &listed));
        EXPECT_EQ(c.listed, listed);
        // The list is optional, and leaving it out must not change the result.
        EXPECT_EQ(c.rc, c.check(p, nullptr));  // without a list only the result
    }
}

TEST_F(PackageEdit, ComparePinsWithASymbolPackage) {
    const char* symbolSide = "*package S\n@types 1\ng NAND2 A\n@pinout\nt X\ng NAND2\np I1 1\np I3 2\np O 3\ns VCC 4\n";
    pkgdef other("S", nullptr, nullptr);
    ASSERT_EQ(0, other.readText(symbolSide, nullptr));
    loaded p(quadNand);
    std::vector<std::string> here, there, sharedHere, sharedThere;
    // I1 and O are on both sides and so is VCC. That leaves I2 and GND only here and I3 only in
    // the symbol package.
    EXPECT_EQ(msgPkgPinsDiffer, p->comparePins(other, &here, &there, &sharedHere, &sharedThere));
    EXPECT_EQ(std::vector<std::string>({"I2"}), here);
    EXPECT_EQ(std::vector<std::string>({"I3"}), there);
    EXPECT_EQ(std::vector<std::string>({"GND"}), sharedHere);
    EXPECT_TRUE(sharedThere.empty());
    // A single-gate package compares gate and shared pins together.
    pkgdef single("1", nullptr, nullptr);
    ASSERT_EQ(0, single.readText("*package 1\n@types 1\ng NAND2 A\n@pinout\nt X\ng NAND2\np I1 1\np VCC 2\n", nullptr));
    pkgdef symbolSingle("2", nullptr, nullptr);
    ASSERT_EQ(
        0, symbolSingle.readText("*package 2\n@types 1\ng NAND2 A\n@pinout\nt Y\ng NAND2\np I1 1\ns VCC 2\n", nullptr));
    // VCC is a gate pin on one side and a shared pin on the other, yet the two match because the
    // names are compared as one set.
    EXPECT_EQ(0, single.comparePins(symbolSingle, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(msgPkgPinsDiffer, single.comparePins(*p.p, nullptr, nullptr, nullptr, nullptr));
    pkgdef twoTypes("T", nullptr, nullptr);
    twoTypes.addGateType("A");
    twoTypes.addGateType("B");
    // A package with two gate types does not match a single-gate one.
    EXPECT_EQ(msgPkgPinsDiffer, single.comparePins(twoTypes, nullptr, nullptr, nullptr, nullptr));

    // The packages are allocated here and handed to deleteAll, which frees them and empties the
    // list.
    std::vector<pkgdef*> list = {new pkgdef("A", nullptr, nullptr), new pkgdef("B", nullptr, nullptr)};
    list[1]->addGateType("INV");
    // The first package has no gate types and is passed over; the name is matched without regard
    // to case.
    EXPECT_EQ(list[1], pkgdef::findPackageWithGateType(list, "inv"));
    EXPECT_EQ(nullptr, pkgdef::findPackageWithGateType(list, "NOR"));
    pkgdef::deleteAll(list);
    EXPECT_TRUE(list.empty());
}

}  // namespace
