// Part records: flags and pairs by tool type and package mode, the reference checks, the pin
// walk's hidden and floating pins, and the cross-reference file.
#include "editor/netlist/partrecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>

#include "editor/libraries/pkgdef.h"
#include "editor/netlist/earlylines.h"
#include "editor/netlist/netlistdriver.h"
#include "editor/netlist/netnames.h"
#include "editor/netlist/netnaming.h"
#include "editor/netlist/schematicdesign.h"
#include "editor/netlist/templatepins.h"
#include "editor/netlist/tests/netlistfake.h"
#include "testsupport/sandbox.h"

using namespace nltest;

namespace nltest {
void withEmptySchematic(const std::function<void(schematic&)>& use);
}

namespace {

std::string dumpRecord(const nlPartRec& r) {
    std::string s = "flags=" + std::to_string(r.flags) + " |";
    for (const nlPair& p : r.attrs) s += " " + p.name + "=" + p.value;
    s += " | extra:";
    for (const nlPair& p : r.extraPairs) s += " " + p.name + "=" + p.value;
    return s;
}

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        theNetlistReporter().setDesign("/d/top.sch", nullptr);  // clears the reported flag
        theNetlistReporter().setErrorHandler(&capture);
        b.addPage();
        sym = twoPinSymbol('p');
        sym->addDefault("REFDES", "U?");
    }
    void TearDown() override {
        theNetlistReporter().setErrorHandler(nullptr);
        theNetlistReporter().clear();
    }

    part* add(const char* refdes, std::vector<std::pair<const char*, const char*>> attrs,
              std::vector<const char*> marked = {}) {
        part* p = b.addPart(b.pg(), *sym, point{100, 100}, refdes, attrs);
        for (const char* m : marked) p->attributes->findByName(m)->flags |= ATTR_FIXED;
        return p;
    }
    std::unique_ptr<nlPartRec> record(part* p, int tool, int mode, int* statusOut = nullptr) {
        partRecordRun run;
        run.logicExtension = logicExtension;
        run.toolType = tool;
        run.packageMode = mode;
        run.design = &b.design;
        run.nets = &nets;
        int status = 0;
        auto r = createPartRecord(p, 1, run, refs, nullptr, status);
        if (statusOut) *statusOut = status;
        return r;
    }

    // A part symbol with a bus pin of three members beside a plain pin.
    static std::unique_ptr<modeltest::testSymbol> busSymbol() {
        auto bus = twoPinSymbol('p', "D[0:2]", "Q");
        bus->addDefault("REFDES", "U?");
        return bus;
    }
    // A simulator run over the fixture's design and nets.
    void simulatorRun(partRecordRun& run) {
        run.toolType = 1;
        run.design = &b.design;
        run.nets = &nets;
    }

    std::string logicExtension = ".dsl";
    captureHandler capture;
    board b;
    std::unique_ptr<modeltest::testSymbol> sym;
    netList nets;
    textSet refs;
};

TEST_F(RecordTest, PackagePairsByMode) {
    fakePackage pkg;
    pkg.defaultType = "DIP14";
    pkg.gates["DIP14"] = {"NAND"};
    pkg.pinGate["DIP14"] = {{"3", "A"}, {"6", "B"}};
    struct row {
        const char* name;
        std::vector<std::pair<const char*, const char*>> attrs;
        std::vector<const char*> marked;
        int mode;
        const char* dump;
    };
    const row rows[] = {
        {"packaged, mode 0",
         {{"PART", "7400"}, {"PKGREF", "U1"}, {"GATE", "A"}},
         {"PKGREF", "GATE"},
         0,
         "flags=3 | COMPONENT=7400 PKGREF=U1 GATE=A PKGTYPE=DIP14 GATETYPE=NAND SYMREF=U? REFDES=U1 | extra: "
         "PKGTYPE=DIP14"},
        {"U? is not packaged, GATE without the mark dropped",
         {{"PART", "7400"}, {"PKGREF", "U?"}, {"GATE", "B"}},
         {"PKGREF"},
         0,
         "flags=3 | COMPONENT=7400 PKGREF= GATE= PKGTYPE=DIP14 GATETYPE=NAND SYMREF=U? REFDES=U1 | extra: "
         "PKGTYPE=DIP14"},
        {"U? with a marked GATE",
         {{"PART", "7400"}, {"PKGREF", "U?"}, {"GATE", "B"}},
         {"GATE"},
         0,
         "flags=3 | COMPONENT=7400 PKGREF= GATE=B PKGTYPE=DIP14 GATETYPE=NAND SYMREF=U? REFDES=U1 | extra: "
         "PKGTYPE=DIP14"},
        {"mode 1 copies marked values only",
         {{"COMPONENT", "74LS00"}, {"PKGREF", "U1"}, {"GATE", "A"}, {"PKGTYPE", "SO14"}},
         {"PKGREF"},
         1,
         "flags=3 | COMPONENT=74LS00 PKGREF=U1 GATE= PKGTYPE=DIP14 GATETYPE=NAND SYMREF=U? REFDES=U1 | extra: "
         "PKGTYPE=DIP14"},
        {"mode 2 repackages everything",
         {{"PART", "7400"}, {"PKGREF", "U1"}, {"GATE", "A"}, {"pin(Y)", "3"}},
         {"PKGREF", "GATE"},
         2,
         "flags=3 | COMPONENT=7400 PKGREF= GATE= PKGTYPE=DIP14 GATETYPE=NAND SYMREF=U? REFDES=U1 | extra: "
         "PKGTYPE=DIP14 pin(Y)="},
        {"pin() finds the gate",
         {{"PART", "7400"}, {"pin(Y)", "6"}},
         {},
         0,
         "flags=3 | COMPONENT=7400 PKGREF= GATE=B PKGTYPE=DIP14 GATETYPE=NAND SYMREF=U? REFDES=U1 | extra: "
         "PKGTYPE=DIP14 GATE=B"},
        {"ipin pairs follow",
         {{"PART", "7400"}, {"ipin(VCC)", "VDD"}},
         {},
         0,
         "flags=3 | COMPONENT=7400 PKGREF= GATE= PKGTYPE=DIP14 GATETYPE=NAND SYMREF=U? REFDES=U1 ipin(VCC)=VDD | "
         "extra: PKGTYPE=DIP14"},
    };
    for (const row& r : rows) {
        part* p = add("U1", r.attrs, r.marked);
        b.design.packages[p] = &pkg;
        auto rec = record(p, 0, r.mode);
        ASSERT_TRUE(rec) << r.name;
        EXPECT_EQ(dumpRecord(*rec), r.dump) << r.name;
    }
    EXPECT_EQ(capture.messages.size(), 0u);
}

// A library package read through the model's view: the records take the default package type,
// the single gate type of the chosen package type, and the gate a pin() number implies.
TEST_F(RecordTest, LibraryPackageThroughTheModelView) {
    pkgdef lib("7400", nullptr, nullptr);
    ASSERT_EQ(0, lib.readText("*package 7400\n@types 4\ng NAND2 A,B,C,D\nw I1,I2\n@pinout\nt DIP14,SO14\n"
                              "g NAND2\np I1 1,4,9,12\np I2 2,5,10,13\np O 3,6,8,11\ns VCC 14\ns GND 7\n",
                              nullptr));
    // The document's design hands out one adapter per bound package, none for an unbound part.
    part* bound = add("U4", {{"PART", "7400"}});
    part* other = add("U5", {{"PART", "7400"}});
    part* unbound = add("U6", {{"PART", "7400"}});
    bound->bindPackage(&lib);
    other->bindPackage(&lib);
    withEmptySchematic([&](schematic& doc) {
        schematicNetlistDesign design(doc);
        const netlistPackage* adapted = design.packageOf(bound);
        ASSERT_NE(adapted, nullptr);
        EXPECT_EQ(design.packageOf(other), adapted);
        EXPECT_EQ(design.packageOf(unbound), nullptr);
        EXPECT_EQ(adapted->defaultPackageType(), "DIP14");
        EXPECT_EQ(adapted->gateTypes(""), (std::vector<std::string>{"NAND2"}));
    });
    const packageView& view = lib;
    packageViewAdapter pkg(view);
    EXPECT_TRUE(pkg.hasPackageTypes());
    EXPECT_EQ(pkg.sharedPins("SO14"), (std::vector<std::string>{"VCC", "GND"}));
    EXPECT_TRUE(pkg.sharedPins("PLCC").empty());
    part* p = add("U1", {{"PART", "7400"}, {"pin(O)", "8"}});
    b.design.packages[p] = &pkg;
    auto rec = record(p, 0, 0);
    ASSERT_TRUE(rec);
    EXPECT_EQ(dumpRecord(*rec),
              "flags=3 | COMPONENT=7400 PKGREF= GATE=C PKGTYPE=DIP14 GATETYPE=NAND2 SYMREF=U? REFDES=U1 | extra: "
              "PKGTYPE=DIP14 GATE=C");
    // An unknown package type: the package's own message number is the status.
    int status = 0;
    record(add("U2", {{"PART", "7400"}, {"PKGTYPE", "PLCC"}, {"pin(O)", "8"}}), 0, 0, &status);
    EXPECT_EQ(status, 0);  // U2 has no package bound
    part* q = add("U3", {{"PART", "7400"}, {"PKGTYPE", "PLCC"}, {"pin(O)", "8"}});
    b.design.packages[q] = &pkg;
    auto r3 = record(q, 0, 0, &status);
    EXPECT_EQ(status, msgPkgBadPackageType);
    EXPECT_EQ(r3->pairValue("GATETYPE"), "");
}

TEST_F(RecordTest, PackageMessages) {
    fakePackage pkg;
    pkg.gates["DIP14"] = {"NAND"};
    pkg.pinGate["DIP14"] = {{"3", "A"}};
    // pin(Y)=3 implies A while GATE says B.
    part* p = add("U1", {{"PART", "7400"}, {"GATE", "B"}, {"PKGTYPE", "DIP14"}, {"PKGREF", "U1"}, {"pin(Y)", "3"}},
                  {"GATE", "PKGREF"});
    b.design.packages[p] = &pkg;
    int status = 0;
    auto r = record(p, 0, 0, &status);
    EXPECT_EQ(status, msgGateMismatch);
    EXPECT_EQ(capture.count(msgGateMismatch), 1);
    EXPECT_FALSE(theNetlistReporter().reported());  // a note leaves the flag
    // An unknown package type: its own number becomes the status.
    part* q = add("U2", {{"PART", "7400"}, {"PKGTYPE", "QFP"}, {"pin(Y)", "3"}});
    b.design.packages[q] = &pkg;
    record(q, 0, 0, &status);
    EXPECT_EQ(status, 1024);
    // Neither PART nor COMPONENT: 2428, unless simulation-only (then 2501).
    capture.messages.clear();
    auto n = record(add("R1", {}), 0, 0);
    EXPECT_EQ(n->pairValue("COMPONENT"), "noname");
    auto s = record(add("R2", {{"SIMULATIONONLY", "1"}}), 0, 0);
    ASSERT_EQ(capture.messages.size(), 2u);
    EXPECT_EQ(capture.messages[0].number, static_cast<unsigned>(msgNoPartOrComponent));
    EXPECT_EQ(capture.messages[1].number, static_cast<unsigned>(msgSimulationOnly));
    // A part without a package: empty PKGTYPE and GATETYPE, a pin() lookup leaves GATE alone.
    auto bare =
        record(add("U3", {{"PART", "X"}, {"GATE", "C"}, {"PKGREF", "U3"}, {"pin(Y)", "3"}}, {"PKGREF"}), 0, 0, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(bare->pairValue("GATE"), "C");
    EXPECT_EQ(bare->pairValue("PKGTYPE"), "");
}

TEST_F(RecordTest, BlocksNoConnectsAndCopies) {
    // A block of a packaging run keeps REFDES and its IPIN pairs; one without REFDES keeps IPINs.
    part* blk = add("B1", {{"IPIN(A)", "N1"}, {"PART", "X"}});
    b.design.views[blk] = "sub.sch";
    auto r = record(blk, 0, 0);
    EXPECT_EQ(dumpRecord(*r), "flags=1 | REFDES=B1 IPIN(A)=N1 | extra:");
    EXPECT_EQ(r->implementation, "/d/sub.sch");
    part* blk2 = add(nullptr, {{"IPIN(A)", "N1"}});
    b.design.views[blk2] = "sub.sch";
    EXPECT_EQ(dumpRecord(*record(blk2, 0, 0)), "flags=1 | IPIN(A)=N1 | extra:");
    // A no-connect symbol makes a record without pairs (and without a reference: none at all).
    auto nc = twoPinSymbol('c', "1", nullptr);
    part* c = b.addPart(b.pg(), *nc, point{0, 0}, nullptr);
    partRecordRun run;
    run.nets = &nets;
    int status = 0;
    nlPartRec direct(c, 1, run, nullptr, status);
    EXPECT_TRUE(direct.attrs.empty());
    EXPECT_EQ(record(c, 0, 0), nullptr);
    // A copy has the pairs but no pins and no part.
    auto u = record(add("R9", {{"PART", "R"}, {"VALUE", "1k"}}), 1, 0);
    nlPartRec copy(*u);
    EXPECT_EQ(copy.attrs.size(), u->attrs.size());
    EXPECT_TRUE(copy.pins.empty());
    EXPECT_EQ(copy.partItem, nullptr);
    EXPECT_EQ(u->pins.size(), 2u);
    // Digital symbols, logic-synthesis parts.
    auto d = twoPinSymbol('d');
    part* dp = b.addPart(b.pg(), *d, point{0, 0}, "U5", {{"IMPL", "morik"}});
    // IMPL names a view that does not exist: still marked as looked up through IMPL.
    EXPECT_EQ(record(dp, 1, 0)->flags, recReferenced | recLeaf | recDigitalSymbol | recLogic | recImplByImpl);
    // FPGA vendor libraries by name pattern (without regard to case); other IMPL values mark nothing.
    const struct {
        const char* refdes;
        const char* impl;
        unsigned fpga;
    } impls[] = {{"U6", "XC4000", recFpga},
                 {"U7", "xblox", recFpga},
                 {"U8", "Xilinx", recFpga},
                 {"U9", "XBLOX2", 0},
                 {"U10", "FAST", 0}};
    for (const auto& c : impls) {
        part* fp = b.addPart(b.pg(), *d, point{0, 0}, c.refdes, {{"IMPL", c.impl}});
        auto rec = record(fp, 1, 0);
        ASSERT_TRUE(rec) << c.impl;
        EXPECT_EQ(rec->flags & (recFpga | recLogic), c.fpga) << c.impl;
    }
}

// A block is a programmable-logic part when its file has the run's procedure-file extension
// (ignoring case), whatever its IMPL; otherwise an FPGA library IMPL makes it an FPGA part.
TEST_F(RecordTest, BlocksImplementedByProcedureFilesOrFpgaLibraries) {
    const struct {
        const char* file;
        const char* impl;
        const char* extension;
        unsigned flags;
    } cases[] = {
        {"logic.dsl", nullptr, ".dsl", recLogic}, {"LOGIC.DSL", "XC4000", ".dsl", recLogic},
        {"logic.dsl", "XC4000", ".pld", recFpga}, {"logic.dsl", nullptr, "", 0},
        {"child.sch", "xblox", ".dsl", recFpga},  {"child.sch", "FAST", ".dsl", 0},
        {"dir.dsl/child", nullptr, ".dsl", 0},    {"*logic.dsl", nullptr, ".dsl", 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        logicExtension = c.extension;
        std::vector<std::pair<const char*, const char*>> attrs = {{"PART", "X"}};
        if (c.impl) attrs.push_back({"IMPL", c.impl});
        const std::string ref = "B" + std::to_string(++n);
        part* blk = add(ref.c_str(), attrs);
        b.design.views[blk] = c.file;
        auto r = record(blk, 1, 0);
        ASSERT_TRUE(r) << c.file;
        EXPECT_EQ(r->flags & (recLogic | recFpga), c.flags) << c.file << " " << c.extension;
    }
}

TEST_F(RecordTest, ReferenceChecksOfOtherTools) {
    struct row {
        std::string refdes;
        int status;
    };
    // References of letters of either case, digits and other characters: one differing from an
    // earlier one by its letters' case alone is the same reference, however long (a long one
    // differing only past the length of a short key is another).
    const std::string longer(63, 'L');
    const row rows[] = {{"R1", 0},
                        {"R1", msgDuplicatePart},
                        {"R?", msgNotAnnotated},
                        {"r1", msgDuplicatePart},
                        {"R2", 0},
                        {"u_12b", 0},
                        {"U_12B", msgDuplicatePart},
                        {"Q9.Z", 0},
                        {"q9.z", msgDuplicatePart},
                        {"Q9.Y", 0},
                        {longer + "a", 0},
                        {longer + "ab", 0},
                        {longer + "abc", 0},
                        {std::string(63, 'l') + "AB", msgDuplicatePart},
                        {std::string(63, 'l') + "A", msgDuplicatePart},
                        {longer + "ABC", msgDuplicatePart}};
    for (const row& r : rows) {
        int status = -1;
        auto rec = record(add(r.refdes.c_str(), {}), 1, 0, &status);
        EXPECT_EQ(status, r.status) << r.refdes;
        EXPECT_EQ(rec != nullptr, r.status == 0) << r.refdes;
    }
    EXPECT_EQ(capture.count(msgDuplicatePart), 7);
    EXPECT_EQ(capture.count(msgNotAnnotated), 1);
    // A duplicate names both parts and says what is wrong, not the reference alone.
    for (const nltest::captured& c : capture.messages) {
        if (c.number != msgDuplicatePart) continue;
        EXPECT_NE(c.text.find("two parts have this reference designator"), std::string::npos) << c.text;
        EXPECT_NE(c.text.find("this part (id "), std::string::npos) << c.text;
        EXPECT_NE(c.text.find("and the part of id "), std::string::npos) << c.text;
    }
    // A symbol without a reference and without pins (a drawing) gives no record and no message in
    // a simulator run; one with pins would leave its connections out: it is named (2484).
    modeltest::testSymbol drawing('p');
    part* d = b.addPart(b.pg(), drawing, point{0, 0}, nullptr);
    int status = -1;
    EXPECT_EQ(record(d, 1, 0, &status), nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(capture.count(msgNoRefdes), 0);
    auto plain = twoPinSymbol('p');
    part* p = b.addPart(b.pg(), *plain, point{0, 0}, nullptr);
    EXPECT_EQ(record(p, 1, 0, &status), nullptr);
    EXPECT_EQ(status, msgNoRefdes);
    ASSERT_EQ(capture.count(msgNoRefdes), 1);
    for (const nltest::captured& c : capture.messages)
        if (c.number == msgNoRefdes)
            EXPECT_NE(c.text.find("has pins and no reference: add a REFDES attribute"), std::string::npos) << c.text;
    // An empty REFDES still counts as carried but is missing as a value: 2484.
    part* e = b.addPart(b.pg(), *plain, point{0, 0}, "");
    EXPECT_EQ(record(e, 1, 0, &status), nullptr);
    EXPECT_EQ(status, msgNoRefdes);
}

TEST_F(RecordTest, AttributeQueriesAndKeys) {
    auto r = record(add("R1", {{"VALUE", " "}, {"TOL", "5%"}}), 1, 0);
    EXPECT_EQ(r->findAttr("value"), nullptr);  // blank
    EXPECT_TRUE(r->hasAttr("VALUE"));
    EXPECT_TRUE(r->hasValue("tol"));
    EXPECT_EQ(r->setAttr("Tol", "1%"), 0);
    EXPECT_EQ(*r->findAttr("TOL"), "1%");
    EXPECT_EQ(r->setAttr("NONE", "x"), 1);
    long x = 0, y = 0;
    EXPECT_EQ(r->pinPosition("2", x, y), 0);
    EXPECT_EQ(x, 110);
    EXPECT_EQ(r->pinPosition("9", x, y), msgRecordPinNotFound);
    r->instanceKeyValue = "top.sch \"/a b/X1\" more";
    EXPECT_EQ(r->instanceKeyText(), "/a b/X11;" + std::to_string(r->partId) + ":");
    r->instanceKeyValue = "top.sch";
    EXPECT_EQ(r->instanceKeyText(), "1;" + std::to_string(r->partId) + ":");
    // The instance path alone, as the designs of a run give it: a block's schematic has a key of
    // its own under each block.
    for (const char* path : {"1;5:", "2;7:1;12:"}) {
        r->instanceKeyValue = path;
        EXPECT_EQ(r->instanceKeyText(), std::string(path) + "1;" + std::to_string(r->partId) + ":") << path;
    }
    for (const char* notPath : {"1;5", "a;5:", ";5:", "15:"}) {
        r->instanceKeyValue = notPath;
        EXPECT_EQ(r->instanceKeyText(), "1;" + std::to_string(r->partId) + ":") << notPath;
    }
}

TEST_F(RecordTest, RecordsOfOneRunShareTheirTextsAndKeepTheirMembersApart) {
    // Two parts with a bus pin beside a plain one: every member its own name and node.
    auto bus = busSymbol();
    partRecordRun run;
    simulatorRun(run);
    run.pathText = "top.block_instance_one.";
    run.instanceText = "top.sch \"/deep/path/X1\"";
    int status = 0;
    auto first = createPartRecord(b.addPart(b.pg(), *bus, point{0, 0}, "U1"), 1, run, refs, nullptr, status);
    auto second = createPartRecord(b.addPart(b.pg(), *bus, point{0, 0}, "U2"), 1, run, refs, nullptr, status);
    ASSERT_TRUE(first && second);
    for (const auto* r : {first.get(), second.get()}) {
        std::string members;
        for (const pinGroup& g : r->pins) {
            members += g.name + ":";
            for (const pinRec& m : g.members) {
                members += " " + m.name;
                EXPECT_NE(m.conn, nullptr);
            }
            members += " ";
        }
        EXPECT_EQ(members, "D[0:2]: D0 D1 D2 Q: Q ");
        long x = 0, y = 0;
        EXPECT_EQ(r->pinPosition("Q", x, y), 0);
        EXPECT_EQ(x, 10);
    }
    EXPECT_NE(first->pins[0].members[2].conn, first->pins[1].members[0].conn);
    EXPECT_NE(first->pins[1].members[0].conn, second->pins[0].members[0].conn);
    // One copy of the page's texts for both; a record given a text of its own leaves the other's.
    EXPECT_EQ(first->path.c_str(), second->path.c_str());
    EXPECT_EQ(first->instanceKeyValue.c_str(), second->instanceKeyValue.c_str());
    EXPECT_EQ(first->implementation.c_str(), second->implementation.c_str());
    first->instanceKeyValue = "top.sch";
    EXPECT_EQ(second->instanceKeyValue, "top.sch \"/deep/path/X1\"");
    EXPECT_EQ(second->pathText(), "top.block_instance_one.");
    nlPartRec copy(*second);
    EXPECT_EQ(copy.instanceKey(), second->instanceKey());
}

TEST_F(RecordTest, ARecordMadeAfterOthersWentHoldsItsOwnPinsAndPairsOnly) {
    // Records of a wide and a narrow part made and let go of in turn with their lists, some held
    // while others are made: each a record of its own part whatever room the records before it left.
    auto wide = twoPinSymbol('p', "D[0:7]", "Q");
    wide->addDefault("REFDES", "U?");
    auto narrow = twoPinSymbol('p', "A", "B");
    narrow->addDefault("REFDES", "R?");
    part* w = b.addPart(b.pg(), *wide, point{0, 0}, "U1", {{"VALUE", "1k"}, {"MODEL", "M1"}, {"TEMPLATE", "X"}});
    part* n = b.addPart(b.pg(), *narrow, point{0, 0}, "R1");
    const auto dump = [](const nlPartRec& r) {
        std::string s = dumpRecord(r) + " | pins:";
        for (const pinGroup& g : r.pins) {
            s += " " + g.name + ":";
            for (const pinRec& m : g.members) s += " " + m.name;
        }
        return s;
    };
    const std::string wideText =
        "flags=3 | REFDES=U1 VALUE=1k MODEL=M1 TEMPLATE=X | extra: | pins: D[0:7]: D0 D1 D2 D3 D4 D5 "
        "D6 D7 Q: Q";
    const std::string narrowText = "flags=3 | REFDES=R1 | extra: | pins: A: A B: B";
    std::vector<std::unique_ptr<nlPartRec>> held;
    for (const char* order : {"wnwn", "nnww", "wwnn", "nwnw"}) {
        for (const char* c = order; *c; ++c) {
            nlPartRecList list;
            for (int k = 0; k < 2; ++k) {
                refs.clear();  // the one part is recorded again and again
                list.add(record(*c == 'w' ? w : n, 1, 0));
                ASSERT_TRUE(list.records.back()) << order;
                EXPECT_EQ(dump(*list.records.back()), *c == 'w' ? wideText : narrowText) << order;
            }
            // The second list's first record stays while the others go.
            if (c - order == 1) held.push_back(std::move(list.records.front()));
        }
    }
    for (const auto& r : held) {
        const std::string text = dump(*r);
        EXPECT_TRUE(text == wideText || text == narrowText) << text;
    }
}

TEST_F(RecordTest, ABlockInstancesCopyHoldsThePrototypesPinsWithNodesOfItsOwn) {
    // A block's record copied for further instances: made new, made again over the spare room of
    // a copy given back (edited meanwhile, as the walk marks members and a shape may change), and
    // made without a net list. Each copy shows the prototype's groups and members, its groups'
    // ranges in its own members, every member unvisited with a waiting node of its own that
    // carries the record and the member's group.
    auto bus = busSymbol();
    partRecordRun run;
    simulatorRun(run);
    int status = 0;
    auto proto = createPartRecord(b.addPart(b.pg(), *bus, point{0, 0}, "U1"), 1, run, refs, nullptr, status);
    auto other = createPartRecord(b.addPart(b.pg(), *sym, point{0, 0}, "U2"), 1, run, refs, nullptr, status);
    ASSERT_TRUE(proto && other);
    for (pinGroup& g : proto->pins)
        for (pinRec& m : g.members) m.visited = true;
    const sharedRecordText path("top.x2.");
    const sharedRecordText key("top.sch \"/x2\"");
    std::vector<const netConn*> seen;
    for (pinGroup& g : proto->pins)
        for (pinRec& m : g.members) seen.push_back(m.conn);
    const auto expectCopy = [&](const nlPartRec& c, bool withNodes, const char* label) {
        std::string members;
        for (const pinGroup& g : c.pins) {
            members += g.name + ":";
            for (const pinRec& m : g.members) members += " " + m.name;
            members += " ";
        }
        EXPECT_EQ(members, "D[0:2]: D0 D1 D2 Q: Q ") << label;
        ASSERT_EQ(c.pins.size(), 2u) << label;
        // One array of members, the groups' ranges in it one after another.
        EXPECT_EQ(&c.pins[1].members[0], &c.pins[0].members[0] + 3) << label;
        EXPECT_NE(&c.pins[0].members[0], &proto->pins[0].members[0]) << label;
        EXPECT_EQ(c.path.str(), "top.x2.") << label;
        EXPECT_EQ(c.prototype, withNodes ? proto.get() : nullptr) << label;
        for (std::size_t gi = 0; gi < c.pins.size(); ++gi) {
            for (const pinRec& m : c.pins[gi].members) {
                EXPECT_FALSE(m.visited) << label << " " << m.name.str();
                if (!withNodes) {
                    EXPECT_EQ(m.conn, nullptr) << label << " " << m.name.str();
                    continue;
                }
                ASSERT_NE(m.conn, nullptr) << label << " " << m.name.str();
                EXPECT_EQ(std::count(seen.begin(), seen.end(), m.conn), 0) << label << " " << m.name.str();
                seen.push_back(m.conn);
                EXPECT_EQ(m.conn->owner(), nullptr) << label << " " << m.name.str();
                EXPECT_EQ(m.conn->pendingRepKind(), static_cast<std::int32_t>(gi)) << label << " " << m.name.str();
                const net* n = nets.netOf(m.conn);
                ASSERT_NE(n, nullptr) << label;
                EXPECT_EQ(n->repId, static_cast<std::int32_t>(proto->partId)) << label << " " << m.name.str();
                EXPECT_EQ(n->repKind(), static_cast<std::int32_t>(gi)) << label << " " << m.name.str();
            }
        }
    };
    const struct {
        const char* label;
        std::function<void(nlPartRec&)> edit;  // on the copy before it is given back
    } cases[] = {
        {"new", nullptr},
        {"same shape, members edited",
         [](nlPartRec& c) {
             c.pins[0].name = "E[0:2]";
             c.pins[0].members[1].name = "E1";
             c.pins[1].members[0].visited = true;
         }},
        {"other shape", [&](nlPartRec& c) { c.takePins(*other); }},
    };
    std::unique_ptr<nlPartRec> copy;
    for (const auto& k : cases) {
        const nlPartRec* spare = nullptr;
        if (copy) {
            if (k.edit) k.edit(*copy);
            spare = copy.get();
            ASSERT_TRUE(nlPartRec::giveBackCopy(copy)) << k.label;
        }
        // The waiting nodes read at the check make their nets: the list is read in between.
        copy = proto->copyForInstance(&nets, path, key);
        ASSERT_TRUE(copy) << k.label;
        if (spare) EXPECT_EQ(copy.get(), spare) << k.label;
        expectCopy(*copy, true, k.label);
    }
    expectCopy(*proto->copyForInstance(nullptr, path, key), false, "without a net list");
}

TEST_F(RecordTest, ThePartsOfAPageRecordedTogetherGiveTheRecordsEachGivesAlone) {
    // A page's records are made in one go reading each symbol's pins once and taking the texts the
    // part before of the symbol carried at each place: parts of two symbols with the same pin names,
    // attributes at shifting places, a part whose first place holds no reference, logic and text
    // values that change from part to part, and parts taking turns among more symbols than are
    // told apart at a glance (each met a third time after the others came between).
    auto bus = twoPinSymbol('p', "D[0:2]", "Q");
    bus->pinAt(1)->setErcType('o');
    auto same = std::make_unique<modeltest::testSymbol>('p');  // the same names, another pin
    same->addPin("D[0:2]", -10, 0, 'h', "7");
    same->addPin("Q", 10, 0)->setFloatMode('u');
    auto star = twoPinSymbol('p', "*", "Q");
    struct row {
        modeltest::testSymbol* symbol;
        const char* refdes;  // first of the attributes when given
        std::vector<std::pair<const char*, const char*>> attrs;
    };
    std::vector<row> rows = {
        {bus.get(), "U1", {{"VALUE", "1k"}, {"TEMPLATE", "X^@REFDES %D %Q"}}},
        {bus.get(), "U2", {{"VALUE", "1k"}, {"TEMPLATE", "X^@REFDES %D %Q"}}},
        {bus.get(), "U3", {{"VALUE", "1k"}, {"TEMPLATE", "X^@REFDES %D %Q"}}},
        {same.get(), "U4", {{"VALUE", "1k"}, {"TEMPLATE", "X^@REFDES %D %Q"}}},
        {bus.get(), "U5", {{"TEMPLATE", "X^@REFDES %D %Q"}, {"VALUE", "2k"}}},
        {bus.get(), nullptr, {{"VALUE", "1k"}, {"TEMPLATE", "X^@REFDES %D %Q"}}},
        {bus.get(), nullptr, {{"IMPL", "MORIK"}, {"REFDES", "U7"}, {"VALUE", "1k"}}},
        {bus.get(), nullptr, {{"IMPL", "MORIK"}, {"REFDES", "U8"}, {"VALUE", "1k"}}},
        {bus.get(), "U9", {{"IMPX", "MORIK"}, {"VALUE", "1k"}, {"TEMPLATE", "X^@REFDES %D %Q"}}},
        {star.get(), "U10", {{"VALUE", "1k"}}},
        {bus.get(), "U11", {{"VALUE", "1k"}, {"TEMPLATE", "Y^@REFDES %D %Q"}}},
    };
    const char* const turnPins[][2] = {{"A", "B"},      {"C[0:1]", "D"}, {"E", "F"},
                                       {"G", "H[1:0]"}, {"I", "J"},      {"K", "L"}};
    std::vector<std::unique_ptr<modeltest::testSymbol>> turns;
    for (const auto& pins : turnPins) turns.push_back(twoPinSymbol('p', pins[0], pins[1]));
    std::deque<std::string> texts;  // the references and values of the parts taking turns
    for (int cycle = 0; cycle < 4; ++cycle) {
        // All six, three of them, then all six twice.
        const std::size_t count = cycle == 1 ? 3 : turns.size();
        for (std::size_t t = 0; t < count; ++t) {
            const char* ref = texts.emplace_back("T" + std::to_string(rows.size())).c_str();
            const char* value = texts.emplace_back(std::to_string(cycle == 2 && t == 1 ? 10 : t) + "p").c_str();
            rows.push_back({turns[t].get(), ref, {{"VALUE", value}}});
        }
    }
    std::vector<part*> parts;
    for (const row& r : rows) parts.push_back(b.addPart(b.pg(), *r.symbol, point{0, 0}, r.refdes, r.attrs));
    const auto dump = [](const nlPartRec* r) {
        if (!r) return std::string("none");
        std::string s = dumpRecord(*r) + " | " + r->symbolName + " |";
        for (const pinGroup& g : r->pins) {
            s += " " + g.name + "#" + g.number + ":" + g.ercType + g.floatType + g.kind;
            for (const pinRec& m : g.members) s += " " + m.name;
        }
        return s;
    };
    partRecordRun run;
    run.toolType = 1;
    run.design = &b.design;
    run.nets = &nets;
    nlPartRecList together;
    const int status = together.addPage(&b.pg(), 1, run, refs, nullptr);
    std::vector<std::string> alone;
    int firstAlone = 0;
    for (part* p : parts) {
        textSet ownRefs;
        int st = 0;
        auto r = createPartRecord(p, 1, run, ownRefs, nullptr, st);
        if (st && !firstAlone) firstAlone = st;
        if (r) alone.push_back(dump(r.get()));
    }
    EXPECT_EQ(status, firstAlone);
    ASSERT_EQ(together.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) EXPECT_EQ(dump(together.records[i].get()), alone[i]) << i;
    // The rows without a reference at their first place: none of U6, both of the logic parts.
    EXPECT_EQ(together.size(), rows.size() - 1);
}

TEST_F(RecordTest, EachRecordHoldsItsReferenceAsItsOwnTextAndSharesTheRepeatedValues) {
    // A layout run keeps both parts of a duplicate reference: each record of the top design still
    // holds its own. A block's references recur in its every instance: met again, they are shared.
    const char* const refdes[] = {"U1", "U2", "U1", "U3"};
    for (const char* r : refdes) add(r, {{"VALUE", "4k7"}, {"TEMPLATE", "R^@REFDES %1 %2"}});
    const auto pair = [](const nlPartRec& r, const char* name) -> const nlPair& {
        for (const nlPair& p : r.attrs)
            if (p.name == name) return p;
        static const nlPair none;
        ADD_FAILURE() << name;
        return none;
    };
    for (const char* path : {"", "top.block_instance."}) {
        partRecordRun run;
        run.toolType = toolLayout;
        run.design = &b.design;
        run.nets = &nets;
        run.pathText = path;
        textSet references;
        nlPartRecList list;
        EXPECT_EQ(list.addPage(&b.pg(), 1, run, references, nullptr), 0);
        ASSERT_EQ(list.size(), std::size(refdes));
        const bool top = *path == 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const nlPartRec& r = *list.records[i];
            EXPECT_EQ(dumpRecord(r),
                      std::string("flags=3 | REFDES=") + refdes[i] + " VALUE=4k7 TEMPLATE=R^@REFDES %1 %2 | extra:");
            if (top) {
                EXPECT_FALSE(pair(r, "REFDES").value.shared()) << i;
                for (std::size_t k = 0; k < i; ++k)
                    EXPECT_NE(pair(r, "REFDES").value.c_str(), pair(*list.records[k], "REFDES").value.c_str()) << i;
            }
            if (i < 1) continue;
            // From the second part on the symbol's repeated texts are one copy.
            for (const char* name : {"VALUE", "TEMPLATE"}) {
                EXPECT_TRUE(pair(r, name).value.shared()) << i << name;
                EXPECT_EQ(pair(r, name).value.c_str(), pair(*list.records[1], name).value.c_str()) << i << name;
            }
        }
        if (!top) EXPECT_TRUE(pair(*list.records[2], "REFDES").value.shared());
    }
}

TEST_F(RecordTest, TemplateStagesReadTheRecordsPinsThroughSharedNetViews) {
    auto bus = twoPinSymbol('p', "D[0:1]", "Q");
    bus->addDefault("REFDES", "U?");
    int status = 0;
    partRecordRun run;
    run.toolType = 1;
    run.design = &b.design;
    run.nets = &nets;
    auto first = createPartRecord(b.addPart(b.pg(), *bus, point{0, 0}, "U1"), 1, run, refs, nullptr, status);
    auto second = createPartRecord(b.addPart(b.pg(), *bus, point{0, 0}, "U2"), 1, run, refs, nullptr, status);
    ASSERT_TRUE(first && second);
    // Q of both parts on one net.
    net* shared = nets.join(nets.netOf(first->pins[1].members[0].conn), nets.netOf(second->pins[1].members[0].conn));
    shared->name = "OUT";
    shared->named = true;
    EXPECT_EQ(first->pinGroupCount(), 0u);  // not shown before the refresh
    auto views = std::make_shared<templateNetViews>();
    first->refreshTemplateView(nets, views);
    second->refreshTemplateView(nets, views);
    std::string shown;
    for (std::size_t g = 0; g < first->pinGroupCount(); ++g) {
        shown += std::string(first->pinGroupName(g)) + ":";
        for (std::size_t m = 0; m < first->pinMemberCount(g); ++m) {
            const templateNet* n = first->pinMemberNet(g, m);
            shown += " " + std::string(first->pinMemberName(g, m)) + "=" + (n ? n->name : "null");
        }
        shown += " ";
    }
    EXPECT_EQ(shown, "D[0:1]: D0= D1= Q: Q=OUT ");
    EXPECT_EQ(first->pinMemberNet(1, 0), second->pinMemberNet(1, 0));
    EXPECT_NE(first->pinMemberNet(0, 0), second->pinMemberNet(0, 0));
}

TEST_F(RecordTest, NetViewsFoundByOrderInAnySequenceAndMadeAfreshAfterRelease) {
    std::vector<net*> made;
    for (int i = 0; i < 6; ++i) {
        made.push_back(nets.create());
        made.back()->name = "N" + std::to_string(i);
        made.back()->named = i != 3;
        made.back()->flags = static_cast<unsigned>(i);
    }
    made[2]->editLocalNames() = {"A", "B"};
    templateNetViews views;
    // Asked for from the top down, then again: the first view of each net is the one found.
    std::vector<const templateNet*> first;
    for (int i : {5, 4, 0, 2, 3, 1}) first.push_back(views.viewOf(made[static_cast<std::size_t>(i)]));
    std::size_t k = 0;
    for (int i : {5, 4, 0, 2, 3, 1}) {
        const templateNet* v = views.viewOf(made[static_cast<std::size_t>(i)]);
        EXPECT_EQ(v, first[k++]);
        EXPECT_EQ(v->name, i == 3 ? "" : "N" + std::to_string(i));
        EXPECT_EQ(v->flags, static_cast<unsigned>(i));
    }
    EXPECT_EQ(views.viewOf(made[2])->names, (std::vector<std::string>{"A", "B"}));
    // A view shows the net as it was when made; after a release the net is viewed again.
    made[1]->name = "RENAMED";
    EXPECT_EQ(views.viewOf(made[1])->name, "N1");
    views.release();
    EXPECT_EQ(views.viewOf(made[1])->name, "RENAMED");
    EXPECT_EQ(views.viewOf(made[0])->name, "N0");
}

// An early line gives each pin member's node and whether it marks its net analog as the record
// did: when its nodes were made one after another and its pins mark alike (kept as the place of its
// first node), across the end of a block of nodes too (the first part's nodes in two blocks, the
// second's in one), when a power pin marks its net otherwise, and when its nodes are not one after
// another.
TEST_F(RecordTest, AnEarlyLineGivesEachMembersNodeAndAnalogMarkOfItsRecord) {
    const std::vector<std::pair<const char*, const char*>> line = {{"TEMPLATE", "R^@REFDES %1 %2"}};
    const struct {
        const char* name;
        char firstKind;    // the drawn type of each part's first pin
        bool interleaved;  // the parts' second pins' nodes exchanged
        int nodesBefore;   // made before the parts' (the first block holds 32)
        bool inPlace;      // each line keeps its members as the place of its first node
        char secondKind = 'n';
    } rows[] = {{"nodes in a row, pins alike", 'n', false, 0, true},
                {"nodes in a row across the first block's end", 'n', false, 31, true},
                {"nodes in a row, a power pin first", 'p', false, 0, false},
                {"nodes not in a row", 'n', true, 0, false},
                {"nodes not in a row, a power pin first", 'p', true, 0, false},
                {"nodes in a row, power pins only", 'p', false, 0, true, 'p'}};
    int made = 0;
    for (const auto& row : rows) {
        nets.clear();
        for (int i = 0; i < row.nodesBefore; ++i) nets.attach(nets.create());
        // References of their own: the page keeps the parts of the rows before.
        const std::string ref1 = "R" + std::to_string(++made), ref2 = "R" + std::to_string(++made);
        auto r1 = record(add(ref1.c_str(), line), 1, 0);
        auto r2 = record(add(ref2.c_str(), line), 1, 0);
        ASSERT_TRUE(r1 && r2) << row.name;
        if (row.interleaved) std::swap(r1->pins[1].members[0].conn, r2->pins[1].members[0].conn);
        for (nlPartRec* r : {r1.get(), r2.get()}) {
            r->pins[0].kind = row.firstKind;
            r->pins[1].kind = row.secondKind;
        }
        // Every pin meets another: none is listed as floating.
        for (std::size_t g = 0; g < 2; ++g)
            nets.join(nets.netOf(r1->pins[g].members[0].conn), nets.netOf(r2->pins[g].members[0].conn));
        earlyPartLines early("TEMPLATE", 1);
        ASSERT_TRUE(early.take(*r1, nets)) << row.name;
        ASSERT_TRUE(early.take(*r2, nets)) << row.name;
        ASSERT_EQ(early.lines().size(), 2u) << row.name;
        for (std::size_t k = 0; k < 2; ++k) {
            const nlPartRec& r = k ? *r2 : *r1;
            const earlyPartLine& l = early.lines()[k];
            ASSERT_EQ(l.memberCount, 2u) << row.name;
            EXPECT_EQ(l.nodesInPlace != 0, row.inPlace) << row.name << " part " << k;
            EXPECT_TRUE(early.checks(l).empty()) << row.name;
            for (std::size_t g = 0; g < 2; ++g) {
                EXPECT_EQ(early.member(l, g).conn, r.pins[g].members[0].conn) << row.name << " part " << k;
                EXPECT_EQ(early.marksAnalog(l, g), r.pins[g].kind != 'p') << row.name << " part " << k;
            }
        }
        // The power and logic pass marks the nets of the lines' analog members (each net here holds
        // a pin of both parts, of the same kind).
        EXPECT_EQ(markPowerAndLogicNets(nets, nlPartRecList{}, {}, false, &early), 0) << row.name;
        for (std::size_t g = 0; g < 2; ++g)
            EXPECT_EQ((nets.netOf(r1->pins[g].members[0].conn)->flags & netAnalog) != 0, r1->pins[g].kind != 'p')
                << row.name << " pin " << g;
        // Each line is filled with the names of its own record's nets, whether or not its nodes lie
        // one after another in memory.
        int named = 0;
        for (const nlPartRec* r : {r1.get(), r2.get()}) {
            for (std::size_t g = 0; g < 2; ++g) {
                net* n = nets.netOf(r->pins[g].members[0].conn);
                if (n->named) continue;
                n->name = "N" + std::to_string(++named);
                n->named = true;
            }
        }
        for (std::size_t k = 0; k < 2; ++k) {
            const nlPartRec& r = k ? *r2 : *r1;
            std::string filled;
            earlyAliasEntry alias;
            ASSERT_EQ(early.fill(early.lines()[k], nets, nullptr, filled, alias), 0) << row.name;
            EXPECT_EQ(filled, "R_" + r.pairValue("REFDES") + "         " +
                                  nets.netOf(r.pins[0].members[0].conn)->name.str() + " " +
                                  nets.netOf(r.pins[1].members[0].conn)->name.str())
                << row.name << " part " << k;
        }
    }
    // Pins that meet nothing yet are listed for the check after every page, each line its own:
    // a chain of six parts broken after the third, each line's asked in the order taken, backwards
    // and leaping about.
    nets.clear();
    std::vector<std::unique_ptr<nlPartRec>> chain;
    for (int k = 0; k < 6; ++k) chain.push_back(record(add(("R2" + std::to_string(k)).c_str(), line), 1, 0));
    for (const int k : {0, 1, 3, 4})
        nets.join(nets.netOf(chain[k]->pins[1].members[0].conn), nets.netOf(chain[k + 1]->pins[0].members[0].conn));
    earlyPartLines early("TEMPLATE", 1);
    for (const auto& r : chain) ASSERT_TRUE(early.take(*r, nets));
    const std::vector<std::vector<std::uint32_t>> listed = {{0}, {}, {1}, {0}, {}, {1}};
    for (const std::vector<std::size_t>& order :
         {std::vector<std::size_t>{0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}, {3, 0, 5, 2, 4, 1, 3, 3}}) {
        for (const std::size_t k : order) {
            std::vector<std::uint32_t> members;
            for (const earlyPinCheck& c : early.checks(early.lines()[k])) {
                members.push_back(c.member);
                EXPECT_EQ(c.partId, chain[k]->partId) << k;
            }
            EXPECT_EQ(members, listed[k]) << "line " << k << " asked after " << order.front();
        }
    }
}

// Parts of several kinds taken in turn, each kind's attributes as many as the others' but named
// otherwise (in other letter cases, or a letter or a length apart) or in another order: each
// part's line is chosen by where its own TEMPLATE, MODEL and refdes stand, whichever kinds were
// taken before it with as many attributes.
TEST_F(RecordTest, EachPartsLineIsChosenByItsOwnAttributeNames) {
    using attrs = std::vector<std::pair<const char*, const char*>>;
    const struct {
        attrs given;
        const char* tmpl;  // the template its line is made from (null: it keeps its record)
    } kinds[] = {{{{"VALUE", "1k"}, {"TEMPLATE", "R^@REFDES %1 %2 @VALUE"}}, "R^@REFDES %1 %2 @VALUE"},
                 {{{"TEMPLATE", "C^@REFDES %1 %2 @VALUE"}, {"VALUE", "2p"}}, "C^@REFDES %1 %2 @VALUE"},
                 {{{"MODEL", "*NOMODEL*"}, {"TEMPLATE", "D^@REFDES %1 %2"}}, nullptr},
                 {{{"MODEL", "M1"}, {"TEMPLATE", "Q^@REFDES %1 %2 @MODEL"}}, "Q^@REFDES %1 %2 @MODEL"},
                 {{{"VALUE", "3"}, {"TEMPLATES", "X^@REFDES %1 %2"}}, nullptr},
                 {{{"template", "L^@REFDES %1 %2"}, {"model", "*nomodel*"}}, nullptr},
                 {{{"tEMPLATe", "E^@REFDES %1 %2"}, {"MODELS", "*NOMODEL*"}}, "E^@REFDES %1 %2"},
                 {{{"MODAL", "*NOMODEL*"}, {"Template", "F^@REFDES %1 %2"}}, "F^@REFDES %1 %2"},
                 {{{"TEMPLATF", "G^@REFDES %1 %2"}, {"MoDeL", "*NOMODEL*"}}, nullptr}};
    earlyPartLines early("TEMPLATE", 1);
    int made = 0;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t k = 0; k < std::size(kinds); ++k) {
            const std::string ref = "R" + std::to_string(++made);
            auto r = record(add(ref.c_str(), kinds[k].given), 1, 0);
            ASSERT_TRUE(r) << ref;
            const std::size_t before = early.lines().size();
            ASSERT_EQ(early.take(*r, nets), kinds[k].tmpl != nullptr) << "kind " << k << " round " << round;
            if (!kinds[k].tmpl) continue;
            ASSERT_EQ(early.lines().size(), before + 1) << ref;
            const earlyLineDetail d = early.detail(early.lines().back());
            EXPECT_EQ(d.templateText, kinds[k].tmpl) << "kind " << k << " round " << round;
            EXPECT_TRUE(d.hasRefdes) << ref;
            EXPECT_EQ(d.refdes, ref) << "kind " << k << " round " << round;
        }
    }
}

// The lines of a store, `n` of them, in the order taken, backwards and leaping about.
std::vector<std::vector<std::size_t>> readOrders(std::size_t n) {
    std::vector<std::vector<std::size_t>> orders(3);
    for (std::size_t i = 0; i < n; ++i) {
        orders[0].push_back(i);
        orders[1].push_back(n - 1 - i);
        orders[2].push_back(i * 7919 % n);
    }
    return orders;
}

// The details of many early lines, of many lengths, fill several pieces of the scratch file (none
// crossing a piece's end) and are read back whole in any order: in the order taken, backwards, and
// leaping about, a part whose detail begins or ends at a piece's end among them.
TEST_F(RecordTest, EarlyLinesDetailsComeBackWholeInAnyOrder) {
    earlyPartLines early("TEMPLATE", 1);
    constexpr int parts = 1500;
    std::vector<std::string> values;
    for (int i = 0; i < parts; ++i) {
        const std::string ref = "R" + std::to_string(i);
        // Values of 1 to 900 characters, each part's of another length than the one before.
        values.push_back(std::string(static_cast<std::size_t>(i * 37 % 900 + 1), static_cast<char>('a' + i % 26)));
        auto r =
            record(add(ref.c_str(), {{"VALUE", values.back().c_str()}, {"TEMPLATE", "R^@REFDES %1 %2 @VALUE"}}), 1, 0);
        ASSERT_TRUE(r) << ref;
        ASSERT_TRUE(early.take(*r, nets)) << ref;
    }
    ASSERT_EQ(early.lines().size(), std::size_t(parts));
    EXPECT_LT(early.heldBytes(), std::size_t(parts) * 450) << "the details were not written to the scratch file";
    for (const auto& order : readOrders(parts)) {
        for (const std::size_t i : order) {
            const earlyLineDetail d = early.detail(early.lines()[i]);
            const std::string ref = "R" + std::to_string(i);
            ASSERT_TRUE(d.readBack) << ref;
            ASSERT_EQ(d.refdes, ref);
            ASSERT_EQ(d.templateText, "R^@REFDES %1 %2 @VALUE") << ref;
            ASSERT_EQ(d.line.substr(0, ref.size() + 2), "R_" + ref) << ref;
            ASSERT_EQ(d.line.substr(d.line.size() - values[i].size()), values[i]) << ref;
            ASSERT_EQ(d.memberNames, std::string_view("1\0"
                                                      "2\0",
                                                      4))
                << ref;
            ASSERT_FALSE(d.aliasParts.empty()) << ref;
        }
    }
}

// What a line's detail says of its part, but for the index of its shared texts (a store's own).
std::string detailText(const earlyLineDetail& d) {
    std::string t = std::string(d.line) + "|" + std::string(d.alias) + "|" + std::string(d.refdes) + "|" +
                    std::string(d.templateText) + "|" + std::string(d.memberNames) + "|" + std::string(d.aliasParts);
    for (const long v : {long(d.flags), long(d.page), long(d.partId), long(d.x), long(d.y), long(d.hasRefdes),
                         long(d.inBlock), long(d.readBack)})
        t += "|" + std::to_string(v);
    return t;
}

// A block copy's line taken from its prototype's line shape keeps no detail in the store: its line,
// alias entry and the entry's parts are filled with its own path when the detail is read, the rest
// is the shape's. Copies of two prototypes in turn, on paths of one to four digits and a nested
// path, read back in the order taken, backwards and leaping about, by two stores that hold the
// shapes in other orders: each detail is the one the template stages give that copy alone.
TEST_F(RecordTest, ACopysLineFromItsPrototypesShapeComesBackWithItsOwnPath) {
    auto protoR = record(add("R1", {{"VALUE", "1k"}, {"TEMPLATE", "R^@REFDES %1 %2 @VALUE"}}), 1, 0);
    auto protoC = record(add("C1", {{"VALUE", "2p"}, {"TEMPLATE", "C^@REFDES %2 %1 @VALUE"}}), 1, 0);
    auto block = record(add("X1", {{"VALUE", "3"}}), 1, 0);
    ASSERT_TRUE(protoR && protoC && block);
    const nlPartRec* protos[] = {protoR.get(), protoC.get()};
    const std::vector<std::string> paths = {"X1.", "X22.", "X333.", "X4444.", "X10.X2.", "X9."};
    const auto copyOn = [&](const nlPartRec& proto, const std::string& path) {
        auto c = proto.copyForInstance(&nets, sharedRecordText(path), sharedRecordText());
        c->parentRec = block.get();
        return c;
    };
    // Each copy alone: its prototype without a shape, so that the stages make its line.
    std::map<std::pair<const nlPartRec*, std::string>, std::string> alone;
    for (const nlPartRec* proto : protos) {
        for (const std::string& path : paths) {
            auto c = copyOn(*proto, path);
            proto->lineShape = nullptr;
            earlyPartLines store("TEMPLATE", 1);
            ASSERT_TRUE(store.take(*c, nets, true)) << path;
            alone[{proto, path}] = detailText(store.detail(store.lines().back()));
        }
    }
    for (const nlPartRec* proto : protos) proto->lineShape = nullptr;

    constexpr std::size_t rounds = 700;
    std::vector<std::unique_ptr<nlPartRec>> copies;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < rounds * paths.size(); ++i) {
        for (const nlPartRec* proto : protos) {
            copies.push_back(copyOn(*proto, paths[i % paths.size()]));
            expected.push_back(alone[{proto, paths[i % paths.size()]}]);
        }
    }
    // The first store makes the shapes from the first copy of each prototype; the second takes the
    // copies of the second prototype first, so that it holds the shapes the other way round.
    earlyPartLines first("TEMPLATE", 1), second("TEMPLATE", 1);
    std::vector<std::size_t> secondOrder;
    for (std::size_t i = 0; i < copies.size(); ++i) ASSERT_TRUE(first.take(*copies[i], nets, true)) << i;
    for (const std::size_t from : {std::size_t{1}, std::size_t{0}})
        for (std::size_t i = from; i < copies.size(); i += 2) secondOrder.push_back(i);
    for (const std::size_t i : secondOrder) ASSERT_TRUE(second.take(*copies[i], nets, true)) << i;
    // The copies after the first of each prototype keep no detail in the store (the second store's
    // none at all).
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(first.lines()[i].fromShape, i < 2 ? 0u : 1u) << i;
        EXPECT_EQ(second.lines()[i].fromShape, 1u) << i;
    }
    for (const auto& order : readOrders(copies.size())) {
        for (const std::size_t k : order) {
            ASSERT_EQ(detailText(first.detail(first.lines()[k])), expected[k]) << "copy " << k;
            ASSERT_EQ(detailText(second.detail(second.lines()[k])), expected[secondOrder[k]]) << "copy " << k;
        }
    }
}

// An early line is filled with each member's node text as the template stages make it from its
// net's name (dots made '_', brackets dropped), its alias entry with the same nodes, and a node
// holding a character a node may not hold fails the fill: names of every length about a word's,
// with each character that asks something at the start, the middle and the end of a word. The lines
// are filled one after another, a node shorter or longer than the one before in its place.
TEST_F(RecordTest, AnEarlyLineIsFilledWithTheNodeTextOfEachNetsName) {
    const std::vector<std::pair<const char*, const char*>> line = {{"TEMPLATE", "R^@REFDES %1 %2 1k"}};
    const char* const names[] = {"N",
                                 "N1",
                                 "ABC",
                                 "A.BC",
                                 "X1.N1",
                                 "$N_0001",
                                 "X12.N100",
                                 "ABCDEFGH",
                                 "abc-/:;_",
                                 "TOP.SUB.N123",
                                 "A.B.C.D.E.F.G.H.I.J",
                                 "ABCDEFGH.IJKLMNOP.Q",
                                 "X1.N22",
                                 "ABCDE",
                                 "N[3]",
                                 "X1.D[12]",
                                 "AB%C",
                                 "AB\"C",
                                 "ABCDEFG\x7f",
                                 "N.\xc3\xa9",
                                 "N 1",
                                 "ABCDEFGHIJ K",
                                 "AB#C",
                                 "AB@C",
                                 "AB<C",
                                 "AB`C",
                                 "AB~C",
                                 "~ABCDEFGHIJ",
                                 "ABCDEFGHIJ!",
                                 "ABCDEFG=",
                                 "ABCDEFGHI^JKLMNOP",
                                 "N(1)",
                                 "AB,C",
                                 "AB'C",
                                 "AB&C",
                                 "AB?C",
                                 "AB\\C"};
    int made = 0;
    earlyPartLines early("TEMPLATE", 1);
    for (const char* name : names) {
        nets.clear();
        const std::string ref1 = "R" + std::to_string(++made), ref2 = "R" + std::to_string(++made);
        auto r1 = record(add(ref1.c_str(), line), 1, 0);
        auto r2 = record(add(ref2.c_str(), line), 1, 0);
        ASSERT_TRUE(r1 && r2) << name;
        for (std::size_t g = 0; g < 2; ++g)
            nets.join(nets.netOf(r1->pins[g].members[0].conn), nets.netOf(r2->pins[g].members[0].conn));
        ASSERT_TRUE(early.take(*r1, nets)) << name;
        net* first = nets.netOf(r1->pins[0].members[0].conn);
        net* second = nets.netOf(r1->pins[1].members[0].conn);
        first->name = name;
        first->named = true;
        second->name = "OUT";
        second->named = true;
        std::string node;
        assignNetNodeText(node, name, 0);
        std::string filled;
        earlyAliasEntry alias;
        const int status = early.fill(early.lines().back(), nets, nullptr, filled, alias);
        if (hasIllegalNameChar(node.c_str())) {
            EXPECT_NE(status, 0) << name;
            continue;
        }
        ASSERT_EQ(status, 0) << name;
        EXPECT_EQ(filled, "R_" + ref1 + "         " + node + " OUT 1k") << name;
        if (alias.parts) {
            ASSERT_EQ(alias.pins.size(), 2u) << name;
            EXPECT_EQ(alias.pins[0].node, node) << name;
            EXPECT_EQ(alias.pins[1].node, "OUT") << name;
        } else {
            EXPECT_NE(alias.text.find("=" + node + " "), std::string::npos) << name << ": " << alias.text;
        }
    }
}

// A shape noted for a record is found again for a record of the very same texts, values of the same
// kinds and pins on nets alike, and for no record whose key would differ.
TEST_F(RecordTest, AShapeHintFitsOnlyARecordWhoseKeyIsTheNotedOnes) {
    const std::vector<std::pair<const char*, const char*>> attrs = {{"VALUE", "1k"},
                                                                    {"TEMPLATE", "R^@REFDES %1 %2 @VALUE"}};
    // A text is shared from its second sighting on: each row's texts are met once before.
    record(add("R0", attrs), 1, 0);
    auto noted = record(add("R1", attrs), 1, 0);
    ASSERT_TRUE(noted);
    const std::string* tmpl = noted->findAttr("TEMPLATE");
    ASSERT_NE(tmpl, nullptr);
    // Only its address is compared.
    const auto* shape = reinterpret_cast<const earlyValueShape*>(&attrs);
    shapeHints hints;
    EXPECT_EQ(hints.find(*noted, tmpl, 0), nullptr);
    hints.note(shape);
    EXPECT_EQ(hints.find(*noted, tmpl, 0), shape);
    EXPECT_EQ(hints.find(*noted, tmpl, 1), nullptr);  // as a block's part

    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> attrs;
        std::function<void(nlPartRec&)> change;
        bool fits;
    } rows[] = {
        {"another part of the same texts", {{"VALUE", "22k"}, {"TEMPLATE", "R^@REFDES %1 %2 @VALUE"}}, nullptr, true},
        {"a value not plain", {{"VALUE", "1.5k"}, {"TEMPLATE", "R^@REFDES %1 %2 @VALUE"}}, nullptr, false},
        {"another template", {{"VALUE", "1k"}, {"TEMPLATE", "R^@REFDES %2 %1 @VALUE"}}, nullptr, false},
        {"an attribute more", {{"VALUE", "1k"}, {"TOL", "5"}, {"TEMPLATE", "R^@REFDES %1 %2 @VALUE"}}, nullptr, false},
        {"a pin on no net", attrs, [](nlPartRec& r) { r.pins[1].members[0].conn = nullptr; }, false},
        {"other flags", attrs, [](nlPartRec& r) { r.flags ^= recDigitalSymbol; }, false},
    };
    int made = 1;
    for (const auto& row : rows) {
        record(add(("W" + std::to_string(made)).c_str(), row.attrs), 1, 0);
        const std::string ref = "R" + std::to_string(++made);
        auto r = record(add(ref.c_str(), row.attrs), 1, 0);
        ASSERT_TRUE(r) << row.what;
        if (row.change) row.change(*r);
        const std::string* own = r->findAttr("TEMPLATE");
        EXPECT_EQ(hints.find(*r, own, 0) == shape, row.fits) << row.what;
    }
    // Forgotten once cleared.
    hints.clear();
    EXPECT_EQ(hints.find(*noted, tmpl, 0), nullptr);
}

}  // namespace
