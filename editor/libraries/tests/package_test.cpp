// Package definitions: the record (reading, writing back, its errors), the lookups, the preferred
// package type, and the package library (ako bases, failed loads).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "editor/foundation/zfile.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/tests/libfiles.h"
#include "testsupport/sandbox.h"

namespace {

// Reads in binary mode so that line ends arrive unchanged, which the byte-for-byte comparisons
// below depend on. A file that can't be opened gives an empty string.
std::string fixture(const char* name) {
    std::ifstream in(std::string(SUITE_TEST_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

using libtest::libraryText;

class Package : public testsupport::SandboxTest {
protected:
    // The temporary stream is destroyed at the end of its statement, so the file is complete and
    // closed before the path is handed to a library.
    std::string write(const std::string& name, const std::string& text) {
        std::string path = sandbox.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::vector<int> reportIds(const genericLib& lib) {
        std::vector<int> ids;
        for (const auto& r : lib.reports()) ids.push_back(r.id);
        return ids;
    }
};

// Takes one record through the library, the lookups in both directions, the view and both ways of
// writing, and expects the same bytes at the end as were read.
TEST_F(Package, QuadNandReadsAnswersAndWritesBackByteIdentical) {
    const std::string text = fixture("7400.pkg");
    pkglib lib;
    ASSERT_EQ(0, lib.load(write("q.plb", libraryText({{"7400", text}}))));
    pkgdef* p = nullptr;
    ASSERT_EQ(0, lib.loadPackage("7400", &p));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(4, p->gateCount);
    std::string number, gate, pin;
    // A pin has one number per gate, in the order of the gate list. C is the third gate, so the
    // third of O's numbers 3, 6, 8, 11 is the answer.
    EXPECT_EQ(0, p->pinNumberOf("SO14", "C", "O", &number));
    EXPECT_EQ("8", number);
    // The reverse lookup, from a number to gate and pin. The empty gate type name puts no limit on
    // which gate type is searched.
    EXPECT_EQ(0, p->gatePinOfNumber("SO14", "", "10", &gate, &pin));
    EXPECT_EQ("C", gate);
    EXPECT_EQ("I2", pin);
    EXPECT_EQ("DIP14", p->defaultPackageType());
    // A shared pin is found by its name for any gate.
    EXPECT_EQ(0, p->pinNumberOf("DIP14", "B", "GND", &number));
    EXPECT_EQ("7", number);
    // What the netlisters read through the model's view.
    const packageView& view = *p;
    EXPECT_EQ((std::vector<std::string>{"NAND2"}), view.gateTypesOf("SO14"));
    // Calls that return a list answer an unknown package type with an empty list, while those that
    // return a code give msgPkgBadPackageType. An empty type name isn't unknown: sharedPinsOf("")
    // gives the shared pins.
    EXPECT_TRUE(view.gateTypesOf("PLCC").empty());
    EXPECT_EQ((std::vector<std::string>{"VCC", "GND"}), view.sharedPinsOf(""));
    EXPECT_TRUE(view.sharedPinsOf("PLCC").empty());
    // Every pin number as a board lays it out: gate by gate in pin order, then the shared pins.
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3", "4", "5", "6", "9", "10", "8", "12", "13", "11", "14", "7"}),
              view.pinNumbersOf("SO14"));
    EXPECT_TRUE(view.pinNumbersOf("PLCC").empty());
    EXPECT_EQ(view.libraryPath(), lib.fileName());
    // The variable still holds C from the lookup above, so it is cleared to show that the next
    // value comes from this call.
    gate.clear();
    EXPECT_EQ(0, view.gateOfPinNumber("DIP14", "NAND2", "12", &gate));
    EXPECT_EQ("D", gate);
    // The package type is checked first: pin 12 exists, yet PLCC gives a package type error. With
    // a known type, a number that no pin has is reported as msgPkgBadGate, not as msgPkgNoSuchPin.
    EXPECT_EQ(msgPkgBadPackageType, view.gateOfPinNumber("PLCC", "", "12", &gate));
    EXPECT_EQ(msgPkgBadGate, view.gateOfPinNumber("DIP14", "", "99", &gate));
    EXPECT_EQ(msgPkgBadPackageType, p->pinNumberOf("PLCC", "A", "O", &number));
    EXPECT_EQ(msgPkgNoSuchPin, p->pinNumberOf("DIP14", "A", "X", &number));
    EXPECT_EQ(msgPkgBadGate, p->gatePinOfNumber("DIP14", "", "99", &gate, &pin));
    EXPECT_EQ(text, p->recordText("7400"));
    // Gate type names compare without regard to case. The assertion also guards the next line,
    // which uses the result without a check of its own.
    ASSERT_NE(nullptr, p->findGateType("nand2"));
    ASSERT_NE(nullptr, p->findGateType("NAND2")->findSwap("I2"));

    // Through the file writer as well.
    {
        // The inner braces end the writer's life before the file is opened again for reading.
        zfile out(pathName(sandbox.path() + "/back.pkg"), "w+");
        ASSERT_EQ(0, p->write(out, "7400"));
    }
    std::ifstream back(sandbox.path() + "/back.pkg", std::ios::binary);
    std::stringstream ss;
    ss << back.rdbuf();
    EXPECT_EQ(text, ss.str());
}

// An empty ako stands for a package with its own sections; hidden is what the "b" after the name
// switches on.
struct HeaderCase {
    const char* header;
    bool hidden;
    const char* ako;
};

TEST_F(Package, HeaderLines) {
    const HeaderCase cases[] = {
        {"*package N ako B\n", false, "B"},
        {"*package N b ako B\n", true, "B"},
        {"*package N b\n", true, ""},
        {"*PACKAGE N\n", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        pkgdef p("N", nullptr, nullptr);
        // An ako record consists of its header alone, so sections are added just for the headers
        // without a base. Those need them to be read without an error.
        std::string body = std::string(c.header) + (*c.ako ? "" : "@types 1\ng T A\n@pinout\nt X\ng T\np P 1\n");
        int rc = p.readText(body, nullptr);
        // With no library there is nowhere to look up a base, so an ako header ends in
        // msgPkgNoAkoBase. The flags and the base name have been taken from the header by then,
        // and the record can still be written back.
        EXPECT_EQ(*c.ako ? msgPkgNoAkoBase : 0, rc);
        EXPECT_EQ(c.hidden, (p.flags & libdef::flagHidden) != 0);
        // akoBaseName may be null, which EXPECT_STREQ treats as different from an empty string, so
        // null is turned into "" first.
        EXPECT_STREQ(c.ako, p.akoBaseName() ? p.akoBaseName() : "");
        if (*c.ako) {
            EXPECT_EQ(std::string("*package N") + (c.hidden ? " b" : "") + " ako B\n", p.recordText("N"));
        }
    }
}

// A pin line, the code it must give, and the numbers read from it. Blanks around commas are
// dropped but empty places are kept: "1,,3" gives three items, so that the 3 still belongs to the
// third gate. A line with no pin name at all is an error.
struct PinLineCase {
    const char* line;
    int rc;
    std::vector<std::string> numbers;
};

TEST_F(Package, PinLines) {
    const PinLineCase cases[] = {
        {"p A 1, 2 ,3", 0, {"1", "2", "3"}},
        {"p A", 0, {""}},
        {"p A 1,,3", 0, {"1", "", "3"}},
        {"p\t", msgPkgReadFailed, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        pkgdef p("N", nullptr, nullptr);
        EXPECT_EQ(c.rc,
                  p.readText(std::string("*package N\n@types 1\ng T A\n@pinout\nt X\ng T\n") + c.line + "\n", nullptr));
        // The numbers are looked at just for lines that were accepted, since the failing case has
        // none to compare.
        if (c.rc == 0) {
            ASSERT_EQ(1u, p.packageTypes.size());
            EXPECT_EQ(c.numbers, p.packageTypes[0]->groups[0]->pins[0]->numbers);
        }
    }
}

// The cause and the text are what the library's report must hold, not what readText returns.
struct ErrorCase {
    const char* body;
    int reported;
    const char* text;
};

// Two codes are in play: readText returns msgPkgReadFailed for all of these, and the single report
// carries the precise cause. The report text names the package, the section being read and the
// line; an empty record has neither section nor line to name.
TEST_F(Package, RecordErrorsAreReportedOnceAndGive1047) {
    const ErrorCase cases[] = {
        {"*symbol N\n", msgPkgBadFormat, "reading package N (header); line: *symbol N"},
        {"*package N\n@types x\n", msgPkgTypesUnread, "reading package N (types); line: @types x"},
        {"*package N\n@types 1\ng T A\n@pinout\nt X\ng U\n", msgPkgBadGateType,
         "reading package N (pinout); line: g U"},
        {"*package N\n@pinout\nt X\np A 1\n", msgPkgMissingGateType, "reading package N (pinout); line: p A 1"},
        {"*package N\n@bogus\n", msgPkgBadFormat, "reading package N (unknown); line: @bogus"},
        {"", msgLibUnexpectedEnd, "reading package N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        pkglib lib;
        indexpkg e;
        e.name = "N";
        pkgdef p("N", &lib, &e);
        EXPECT_EQ(msgPkgReadFailed, p.readText(c.body, &lib));
        ASSERT_EQ(1u, lib.reports().size());
        EXPECT_EQ(c.reported, lib.reports()[0].id);
        EXPECT_EQ(c.text, lib.reports()[0].text);
        // The definition is a local object that is destroyed before the entry, so the entry must
        // not be left pointing at it.
        e.definition = nullptr;
    }
}

// A "g" line without a gate list doesn't mean zero gates: the type gets one gate whose name is
// empty, so pin numbers still have a gate to belong to.
TEST_F(Package, GateRecordWithoutListHasOneUnnamedGate) {
    pkgdef p("N", nullptr, nullptr);
    ASSERT_EQ(0, p.readText("*package N\n@types 1\ng T\n@pinout\nt X\ng T\np P 1\n", nullptr));
    ASSERT_EQ(1u, p.gateTypes.size());
    EXPECT_EQ(std::vector<std::string>{""}, p.gateTypes[0]->gates);
    std::string text;
    EXPECT_EQ(0, p.gateText("", &text));
}

TEST_F(Package, UnknownGateTypeInAnyGroupIsRefused) {
    // The pinout comes first, so its groups wait for binding; the first group names a gate type
    // the types section never defines.
    const std::string body = "*package N\n@pinout\nt X\ng GHOST\np P 1\ng T\np Q 2\n@types 1\ng T A\n";
    pkglib lib;
    // Loading the library succeeds even though the record is bad. The unknown gate type comes to
    // light in loadPackage.
    ASSERT_EQ(0, lib.load(write("g.plb", libraryText({{"N", body}}))));
    pkgdef* p = nullptr;
    EXPECT_EQ(msgPkgBadGateType, lib.loadPackage("N", &p));
    EXPECT_EQ(nullptr, p);
    // A package refused for its gate types isn't left in the index, so no later lookup can pick up
    // a half-bound definition. The missing ako base further down is treated differently.
    EXPECT_EQ(nullptr, lib.index().find("N")->definition);
    ASSERT_FALSE(lib.reports().empty());
    EXPECT_EQ(msgPkgBadGateType, lib.reports().back().id);
    EXPECT_EQ("GHOST", lib.reports().back().text);
}

// In the index, names after a comma are aliases of the same record, and the name after a colon is
// the ako base.
TEST_F(Package, LibraryAkoBasesAliasesAndMissingBase) {
    const std::string base = fixture("7400.pkg");
    pkglib lib;
    ASSERT_EQ(0, lib.load(write("a.plb", libraryText({{"7400,QUAD", base},
                                                      {"74LS00:7400", "*package 74LS00 ako 7400\n"},
                                                      {"74HC00:GONE", "*package 74HC00 ako GONE\n"}}))));
    pkgdef* p = nullptr;
    ASSERT_EQ(0, lib.loadPackage("QUAD", &p));
    // Loading by the alias must give the very object that is stored under the main name, not a
    // second copy.
    EXPECT_EQ(lib.index().find("7400")->definition, p);

    pkgdef* ako = nullptr;
    ASSERT_EQ(0, lib.loadPackage("74LS00", &ako));
    std::string number;
    // The ako record has no pinout of its own, so this answer comes from the base it was linked
    // to.
    EXPECT_EQ(0, ako->pinNumberOf("SO14", "C", "O", &number));
    EXPECT_EQ("8", number);
    // Package types taken from a base are marked as ako copies, while the gate types are the
    // base's own objects, shared by pointer. Writing the record must still give the header alone,
    // with none of the borrowed sections.
    EXPECT_EQ(pinOut::flagAkoCopy, ako->packageTypes[0]->flags & pinOut::flagAkoCopy);
    EXPECT_EQ(p->gateTypes[0].get(), ako->gateTypes[0].get());
    EXPECT_EQ("*package 74LS00 ako 7400\n", ako->recordText("74LS00"));

    pkgdef* orphan = nullptr;
    // A missing base is reported, but the definition is still handed out and stays in the index,
    // unlike a package with an unknown gate type.
    EXPECT_EQ(msgPkgNoAkoBase, lib.loadPackage("74HC00", &orphan));
    ASSERT_NE(nullptr, orphan);
    EXPECT_EQ(lib.index().find("74HC00")->definition, orphan);
    EXPECT_EQ(msgPkgNoAkoBase, lib.reports().back().id);
    EXPECT_EQ(msgPkgPartNotFound, lib.loadPackage("NOPE", &orphan));

    // Removing the base detaches the ako package; a new base links it again.
    EXPECT_EQ(0, lib.relinkAkoAliases("7400", nullptr));
    EXPECT_TRUE(ako->packageTypes.empty());
    EXPECT_EQ(0, lib.relinkAkoAliases("7400", p));
    // One package type, not two: DIP14 and SO14 are two names on the same pinout.
    EXPECT_EQ(1u, ako->packageTypes.size());
}

// The classes are tried in the order given, and the first footprint name of a matching class wins.
// Each "t" line here is one package type with two names.
TEST_F(Package, PreferredPackageTypeOverClassOrders) {
    pkgdef p("N", nullptr, nullptr);
    ASSERT_EQ(0, p.readText("*package N\n@types 1\ng T A\n@pinout\nt DIP8,CDIP8\ng T\np P 1\nt SO8,SOIC8\ng T\np P 2\n",
                            nullptr));
    const std::map<std::string, std::string> classes = {{"DIP8", "THRU"}, {"SO8", "SMD"}, {"SOIC8", "SMD"}};
    // An empty string stands for a footprint without a class, as with CDIP8 here.
    packageClassOf classOf = [&classes](std::string_view n) {
        auto it = classes.find(std::string(n));
        return it == classes.end() ? std::string() : it->second;
    };
    // With SMD first, DIP8 is passed over and SO8 is chosen, although DIP8 comes first in the
    // record. No name has class FINE, so that order fails and leaves out empty, unless fallback is
    // set, which gives DIP8. An empty order gives DIP8 even without fallback.
    struct Case {
        std::vector<std::string> order;
        bool fallback;
        int rc;
        const char* out;
    } cases[] = {
        {{"SMD", "THRU"}, false, 0, "SO8"},
        {{"THRU", "SMD"}, false, 0, "DIP8"},
        {{"FINE"}, false, msgPkgNoDefaultType, ""},
        {{"FINE"}, true, 0, "DIP8"},
        {{}, false, 0, "DIP8"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(c.rc, p.preferredPackageType(&out, 100, c.order, classOf, c.fallback));
        EXPECT_EQ(c.out, out);
    }
    // Only the second package type's footprint has a class.
    const std::map<std::string, std::string> onlySecond = {{"SOIC8", "SMD"}};
    std::string out;
    // SO8 has no class here, so the search goes on to the second name of the same package type.
    // The result is the name that matched, not the first name of its type.
    EXPECT_EQ(0, p.preferredPackageType(
                     &out, 100, {"SMD"},
                     [&](std::string_view n) {
                         auto it = onlySecond.find(std::string(n));
                         return it == onlySecond.end() ? std::string() : it->second;
                     },
                     false));
    EXPECT_EQ("SOIC8", out);
}

TEST_F(Package, ReportsMatchTheirListings) {
    pkglib lib;
    ASSERT_EQ(0,
              lib.load(write(
                  "r.plb",
                  libraryText({{"7400", fixture("7400.pkg")},
                               {"DIODE", "*package DIODE\n@types 1\ng D\n@pinout\nt TO92\ng D\np A 2\np K 10\np X 1\n"},
                               {"74LS00:7400", "*package 74LS00 ako 7400\n"}}))));
    for (const char* name : {"7400", "DIODE", "74LS00"}) {
        SCOPED_TRACE(name);
        pkgdef* p = nullptr;
        ASSERT_EQ(0, lib.loadPackage(name, &p));
        std::string expected = fixture((std::string(name) + ".report").c_str());
        const std::string place = "@LIBRARY@";
        // The library's path differs with each sandbox, so the stored listing holds a placeholder
        // for it. The placeholder must be present: replace throws when find returns npos.
        expected.replace(expected.find(place), place.size(), lib.fileName());
        EXPECT_EQ(expected, p->reportText());
    }
    pkgdef local("N", nullptr, nullptr);
    EXPECT_NE(std::string::npos, local.reportText().find("from  local copy\n"));
}

// Follows one gate type through a chain of edits, where each step builds on what the one before
// left behind.
TEST(GateType, GatesAndSwapEntries) {
    gateDesc g("NAND2", 2);
    EXPECT_EQ(msgPkgBadGate, g.insertGate(0, nullptr));
    // The gate type starts with two unnamed gates. Inserting is allowed at 0 to 2, where 2
    // appends, so 3 is refused. Naming needs an existing gate: after the insert there are three,
    // and index 3 is again out of range. Naming gate 0 and removing the unnamed gate 1 leaves A,C.
    EXPECT_EQ(msgPkgBadGateIndex, g.insertGate(3, "X"));
    EXPECT_EQ(0, g.insertGate(2, "C"));
    EXPECT_EQ(0, g.setGateName("A", 0));
    EXPECT_EQ(msgPkgBadGateIndex, g.setGateName("Z", 3));
    EXPECT_EQ(msgPkgBadGateIndex, g.removeGate(-1));
    EXPECT_EQ(0, g.removeGate(1));
    EXPECT_EQ("A,C", g.gateText());
    EXPECT_EQ(3, g.setGateNames("  P, Q,R"));
    EXPECT_EQ("P,Q,R", g.gateText());

    EXPECT_EQ(0, g.addSwap("I1,I2", false));
    // I2 already stands in the entry I1,I2, so a second entry with it is refused. Passing true
    // lets the overlap in, and checkSwaps then has to find it.
    EXPECT_EQ(msgPkgBadSwap, g.addSwap("I2,I3", false));
    EXPECT_EQ(0, g.addSwap("I2,I3", true));
    std::vector<std::string> twice;
    EXPECT_EQ(msgPkgSwapTwice, g.checkSwaps(twice));
    EXPECT_EQ(std::vector<std::string>{"I2"}, twice);
    EXPECT_EQ(msgPkgNoSuchPin, g.renamePinInSwaps("NONE", "X"));
    EXPECT_EQ(msgPkgInvalidPinName, g.renamePinInSwaps("I2", nullptr));
    // Both entries that hold the pin are changed, and the old name is found without regard to
    // case.
    EXPECT_EQ(0, g.renamePinInSwaps("i2", "IN2"));
    EXPECT_EQ((std::vector<std::string>{"I1,IN2", "IN2,I3"}), g.swaps);
    // The pin is taken out of both entries, and each stays in the list with its one remaining pin.
    // A second call finds nothing to remove and reports that.
    EXPECT_EQ(0, g.removePinFromSwaps("IN2"));
    EXPECT_EQ((std::vector<std::string>{"I1", "I3"}), g.swaps);
    EXPECT_EQ(msgPkgBadSwap, g.removePinFromSwaps("IN2"));
    // removeSwap goes by the text of the whole entry, which here has shrunk to a single pin.
    EXPECT_EQ(0, g.removeSwap("i1"));
    EXPECT_EQ(msgPkgBadSwap, g.removeSwap("I1"));
    twice.clear();
    EXPECT_EQ(0, g.checkSwaps(twice));
}

TEST(PackageCopy, DeepCopyIsIndependentAndBound) {
    pkgdef p("7400", nullptr, nullptr);
    ASSERT_EQ(0, p.readText(fixture("7400.pkg"), nullptr));
    // The record was read directly and not through loadPackage, so the test itself calls the step
    // that binds the pinout groups to their gate types.
    ASSERT_EQ(0, p.resolveGateTypes(nullptr));
    pkgdef copy("COPY", nullptr, nullptr);
    EXPECT_EQ(0, copy.setFrom(p, nullptr));
    EXPECT_NE(p.gateTypes[0].get(), copy.gateTypes[0].get());
    // The copied group must point at the copied gate type. Bound to the original's, it would miss
    // the rename below and depend on the lifetime of p.
    EXPECT_EQ(copy.gateTypes[0], copy.packageTypes[0]->groups[0]->gate);
    copy.gateTypes[0]->rename("NAND");
    copy.packageTypes[0]->groups[0]->pins[0]->setPin("99", 0);
    EXPECT_EQ("NAND2", p.gateTypes[0]->name);
    std::string number;
    EXPECT_EQ(0, p.pinNumberOf("DIP14", "A", "I1", &number));
    EXPECT_EQ("1", number);
    // The "g" line shows the new name because the group writes it through its bound gate type.
    // Just the first of the four numbers has changed, since setPin was given index 0.
    EXPECT_NE(std::string::npos, copy.recordText("COPY").find("g NAND\np I1 99,4,9,12\n"));
}

TEST(PackageLookups, QuadNand) {
    pkgdef p("7400", nullptr, nullptr);
    ASSERT_EQ(0, p.readText(fixture("7400.pkg"), nullptr));
    ASSERT_EQ(0, p.resolveGateTypes(nullptr));
    std::string name;
    // Gate indexes start at 0, so 3 is the last of the four gates and 4 is out of range.
    EXPECT_EQ(0, p.gateNameAt("", 3, &name));
    EXPECT_EQ("D", name);
    EXPECT_EQ(msgPkgBadGateIndex, p.gateNameAt("NAND2", 4, &name));
    EXPECT_EQ(msgPkgBadGateType, p.gateNameAt("NOR2", 0, &name));
    EXPECT_TRUE(p.gateTypeHasGate("c", "nand2"));
    int count = 0;
    // The count is of names, so the two names of the single package type give 2.
    EXPECT_EQ("DIP14,SO14", p.joinedPackageTypeNames(&count));
    EXPECT_EQ(2, count);
    std::vector<std::string> pins, shared, numbers, swaps;
    EXPECT_EQ(0, p.pinsOfGate(pins, "NAND2", "SO14"));
    EXPECT_EQ((std::vector<std::string>{"I1", "I2", "O"}), pins);
    EXPECT_EQ(msgPkgBadPackageType, p.sharedPinNames(shared, "PLCC20"));
    EXPECT_EQ(0, p.sharedPinNames(shared, ""));
    // Names and numbers of the shared pins come in the same order, so they can be paired by
    // position: VCC with 14, GND with 7.
    EXPECT_EQ(0, p.sharedPinNumbers(numbers, ""));
    EXPECT_EQ((std::vector<std::string>{"VCC", "GND"}), shared);
    EXPECT_EQ((std::vector<std::string>{"14", "7"}), numbers);
    // Counts the pins of one gate, I1, I2 and O, and leaves out the shared ones.
    EXPECT_EQ(0, p.pinCount(&count, "NAND2", ""));
    EXPECT_EQ(3, count);
    EXPECT_EQ(0, p.sharedPinCount(&count, "DIP14"));
    EXPECT_EQ(2, count);
    std::unique_ptr<pinNoList> copy;
    // VCC is a shared pin, not one of NAND2's, so it isn't found here, whereas pinNumberOf finds a
    // shared pin for any gate. For O the copy holds one number per gate, from A to D.
    EXPECT_EQ(msgPkgNoSuchPin, p.copyPinNumbers(&copy, "VCC", "NAND2", ""));
    EXPECT_EQ(0, p.copyPinNumbers(&copy, "O", "NAND2", ""));
    EXPECT_EQ((std::vector<std::string>{"3", "6", "8", "11"}), copy->numbers);
    EXPECT_EQ(0, p.swapEntries("NAND2", &swaps));
    EXPECT_EQ(std::vector<std::string>{"I1,I2"}, swaps);
    EXPECT_TRUE(p.isPinInSwapEntry("I2", "NAND2"));
    EXPECT_FALSE(p.isPinInSwapEntry("O", "NAND2"));
}

}  // namespace
