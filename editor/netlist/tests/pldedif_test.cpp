#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/foundation/timestamp.h"
#include "editor/netlist/flatnetlist.h"
#include "editor/netlist/netnaming.h"
#include "editor/netlist/pldedif.h"
#include "editor/netlist/testing/designgen.h"
#include "editor/model/attribute.h"
#include "editor/netlist/tests/simrunfixture.h"
#include "testsupport/sandbox.h"

namespace {

using nlgen::partSpec;

class PldEdifTest : public nltest::simRunTest {
protected:
    PldEdifTest() : simRunTest("pld") {}
    int run(const std::string& designFile, bool* changed = nullptr) {
        nlgen::openedDesign d;
        if (int rc = d.open(sandbox / designFile)) return rc;
        netlistRunOptions o;
        o.pldChanged = changed;
        capture.messages.clear();
        return runNetlister(tool, d.design(), shell, o);
    }
    // Two gates of one model between analog parts: A1 and OUT reach the analog side (the device's
    // pins), MID and B1 are inside the programmable logic.
    static std::vector<std::vector<partSpec>> gates() {
        return {{
            {"V", "V1", {"IN", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
            {"R", "R1", {"IN", "A1"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
            {"L", "U1", {"A1", "B1", "MID"}, {{"IMPL", "MORIK"}, {"PLMODEL", "AND2"}, {"PKGREF", "U1"}, {"GATE", "A"}}},
            {"L", "U2", {"MID", "B1", "OUT"}, {{"IMPL", "MORIK"}, {"PLMODEL", "AND2"}, {"PKGREF", "U2"}}},
            {"R", "R2", {"OUT", "0"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
        }};
    }
};

// Two parts of one model give one cell, two instances (U1A: reference and gate) and one
// "@parttypes" line listing both references; the mixed nets A1 and OUT are the design's ports and
// the device's two pins.
TEST_F(PldEdifTest, GoldenFilesOfTwoGatesOfOneModel) {
    ASSERT_EQ(nlgen::writeDesign(sandbox / "gates.sch", gates()), 0);
    tool.logicDevice.testVector = "gates.vec";
    bool changed = false;
    EXPECT_EQ(run("gates.sch", &changed), 0);
    EXPECT_TRUE(changed);
    expectGolden("gates.edf", "gates.edf");
    expectGolden("gates.cnl", "gates.cnl");
    expectGolden("gates.net", "gates.net");
    const std::string edf = sandbox.read("gates.edf");
    EXPECT_NE(edf.find("(instance &U1A (viewRef &AND2 (cellRef &AND2)))"), std::string::npos);
    EXPECT_NE(edf.find("(instance &U2 (viewRef &AND2 (cellRef &AND2)))"), std::string::npos);
    std::size_t cells = 0;
    for (std::size_t at = edf.find("(cell &AND2 "); at != std::string::npos; at = edf.find("(cell &AND2 ", at + 1))
        ++cells;
    EXPECT_EQ(cells, 1u);
    // The brackets balance.
    int depth = 0;
    for (char c : edf) depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    EXPECT_EQ(depth, 0);
    EXPECT_NE(sandbox.read("gates.cnl").find("AND2     U1,U2\n"), std::string::npos);
    EXPECT_NE(sandbox.read("gates.net").find("UPL MORIK(2) $G_DPWR $G_DGND\n"), std::string::npos);

    // The same design again: the side file did not change.
    changed = true;
    EXPECT_EQ(run("gates.sch", &changed), 0);
    EXPECT_FALSE(changed);
    // Another part type: it did.
    auto pages = gates();
    pages[0][3].attrs[1].second = "OR2";
    std::filesystem::remove(sandbox / "gates.sch");
    ASSERT_EQ(nlgen::writeDesign(sandbox / "gates.sch", pages), 0);
    EXPECT_EQ(run("gates.sch", &changed), 0);
    EXPECT_TRUE(changed);
}

// Supply nets that reach nothing but the logic are one VCC and one GND net; a supply net that
// reaches the analog side stays a net (and a port) of its own.
TEST_F(PldEdifTest, SupplyNetsOfTheLogicAreVccAndGnd) {
    ASSERT_EQ(nlgen::writeDesign(sandbox / "supply.sch", gates()), 0);
    nlgen::openedDesign d;
    ASSERT_EQ(d.open(sandbox / "supply.sch"), 0);
    connCtx ctx;
    ASSERT_EQ(collect(d.design(), ctx), 0);
    auto netNamed = [&](const char* name) { return findNetByJoinedName(ctx.nets, name, ""); };
    ASSERT_TRUE(netNamed("B1") && netNamed("MID") && netNamed("A1"));
    netNamed("B1")->flags |= netHigh;
    netNamed("MID")->flags |= netLow;
    netNamed("A1")->flags |= netLow;
    pldOutput out;
    writePldEdif(d.design(), ctx, pldSettings{}, out);
    EXPECT_NE(out.edif.find("(net &VCC\n      (joined\n       (portRef &B (instanceRef &U1A))\n"
                            "       (portRef &B (instanceRef &U2))\n      )\n     )\n"),
              std::string::npos)
        << out.edif;
    EXPECT_NE(out.edif.find("(net &GND\n      (joined\n       (portRef &Y (instanceRef &U1A))\n"
                            "       (portRef &A (instanceRef &U2))\n"),
              std::string::npos)
        << out.edif;
    EXPECT_NE(out.edif.find("(net &_D_LO\n"), std::string::npos) << out.edif;  // A1: mixed
    EXPECT_EQ(out.pinCount, 2);
}

// Problems of the programmable-logic nets are errors on the parts and pins concerned: the netlist
// is not made, and the files of the last good run stay.
TEST_F(PldEdifTest, NetChecksReportOnThePinsAndKeepTheLastGoodFiles) {
    ASSERT_EQ(nlgen::writeDesign(sandbox / "bad.sch", gates()), 0);
    ASSERT_EQ(run("bad.sch"), 0);
    const std::string edf = sandbox.read("bad.edf"), cnl = sandbox.read("bad.cnl");
    // U2's output on MID as well: two outputs drive it.
    auto pages = gates();
    pages[0][3].nets = {"B1", "A1", "MID"};
    std::filesystem::remove(sandbox / "bad.sch");
    ASSERT_EQ(nlgen::writeDesign(sandbox / "bad.sch", pages), 0);
    EXPECT_EQ(run("bad.sch"), msgErc);
    EXPECT_EQ(capture.count(msgPldMultipleOutputs), 1);
    EXPECT_EQ(capture.count(msgPldErcPart), 2);
    EXPECT_EQ(sandbox.read("bad.edf"), edf);
    EXPECT_EQ(sandbox.read("bad.cnl"), cnl);

    // A logic pin on analog ground: a warning, the netlist counts.
    pages = gates();
    pages[0][2].nets = {"A1", "0", "MID"};
    ASSERT_EQ(nlgen::writeDesign(sandbox / "gnd.sch", pages), 0);
    EXPECT_EQ(run("gnd.sch"), msgNetlistWarnings);
    ASSERT_EQ(capture.count(msgPldAnalogGround), 1);
    for (const auto& m : capture.messages) {
        if (m.number != msgPldAnalogGround) continue;
        EXPECT_NE(m.text.find("Morik part 'U1:B' connected to analog ground.  Use LO instead."), std::string::npos);
    }

    // A reference with a blank.
    pages = gates();
    pages[0][3].attrs[2].second = "U 2";
    ASSERT_EQ(nlgen::writeDesign(sandbox / "blank.sch", pages), 0);
    EXPECT_EQ(run("blank.sch"), msgErc);
    EXPECT_EQ(capture.count(msgPldRefdesSpace), 1);
    EXPECT_FALSE(std::filesystem::exists(sandbox / "blank.edf"));
}

// A logic part's pins take their directions from their electrical types (ERC), never from how
// they are drawn: a clock wedge drawn on an input, or a pin drawn with no mark, is what its ERC
// says; a pin without an electrical type has no direction, and a power pin is not a port.
TEST_F(PldEdifTest, PinDirectionsComeFromTheElectricalTypes) {
    struct row {
        const char* what;
        char drawn[3];
        char erc[3];  // 0: no ERC attribute
        int status;
        const char* port;  // a port line of the cell, or the message
    };
    const row rows[] = {
        {"drawn plain", {'n', 'n', 'n'}, {'i', 'i', 'o'}, 0, "(port &Y (direction output))"},
        {"clock wedge on an input", {'c', 'p', 'b'}, {'i', 'i', 'o'}, 0, "(port &B (direction input))"},
        {"tristate output", {'n', 'n', 'n'}, {'i', 'i', 'h'}, 0, "(port &Y (direction inout))"},
        {"drawn but no electrical type", {'i', 'i', 'o'}, {0, 0, 0}, msgErc, "Invalid pin type for PLD U1:A"},
    };
    for (const row& r : rows) {
        nltest::board b;
        b.design.file = sandbox / "kinds.sch";
        page& pg = b.addPage();
        modeltest::testSymbol gate('p');
        const char* names[] = {"A", "B", "Y"};
        for (int i = 0; i < 3; ++i) {
            pindef* pin = gate.addPin(names[i], i == 2 ? 10 : -10, i == 1 ? 10 : 0);
            pin->type = r.drawn[i];
            if (r.erc[i]) pin->setErcType(r.erc[i]);
        }
        gate.addPin("VCC", 0, -10)->setErcType('p');
        part* u =
            b.addPart(pg, gate, point{100, 100}, "U1", {{"IMPL", "MORIK"}, {"PLMODEL", "NAND2"}, {"PKGREF", "U1"}});
        const char* nets[] = {"A", "B", "Y", "VCC"};
        for (int i = 0; i < 4; ++i)
            b.join(pg, u, i, b.addWire(pg, u->pins[i].at, point{u->pins[i].at.x, 300}, nets[i]));
        netlistRunOptions o;
        capture.messages.clear();
        connCtx ctx;
        ctx.unconnectedPins = false;
        EXPECT_EQ(runNetlister(tool, b.design, shell, o, &ctx), r.status) << r.what;
        if (r.status == 0) {
            const std::string edf = sandbox.read("kinds.edf");
            EXPECT_NE(edf.find(r.port), std::string::npos) << r.what << "\n" << edf;
            EXPECT_EQ(edf.find("(port &VCC "), std::string::npos) << r.what << "\n" << edf;
        } else {
            bool said = false;
            for (const auto& m : capture.messages)
                said = said || (m.number == msgPldBadPinType && m.text.find(r.port) != std::string::npos);
            EXPECT_TRUE(said) << r.what;
        }
        std::filesystem::remove(sandbox / "kinds.edf");
    }
}

// The EDIF and side files are put in place with the others: a side file that cannot be written is
// reported, and no file of the run is left behind, half written or whole.
TEST_F(PldEdifTest, AnUnwritableSideFileLeavesNoFileOfTheRun) {
    ASSERT_EQ(nlgen::writeDesign(sandbox / "ro.sch", gates()), 0);
    std::filesystem::create_directories(sandbox / "ro.cnl/held");
    EXPECT_EQ(run("ro.sch"), msgCannotOpenFile);
    EXPECT_GE(capture.count(msgCannotOpenFile), 1);
    for (const char* ext : {".edf", ".net", ".cir", ".als"})
        EXPECT_FALSE(std::filesystem::exists(sandbox / (std::string("ro") + ext))) << ext;
    for (const auto& entry : std::filesystem::directory_iterator(sandbox.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// Without programmable logic the side file of an earlier run goes (after a good run only).
TEST_F(PldEdifTest, ADesignWithoutLogicDropsTheOldSideFile) {
    auto pages = gates();
    pages[0].erase(pages[0].begin() + 2, pages[0].begin() + 4);
    ASSERT_EQ(nlgen::writeDesign(sandbox / "plain.sch", pages), 0);
    sandbox.file("plain.cnl", "@dslfiles\n");
    EXPECT_EQ(run("plain.sch"), 0);
    EXPECT_FALSE(std::filesystem::exists(sandbox / "plain.cnl"));
    EXPECT_FALSE(std::filesystem::exists(sandbox / "plain.edf"));
    EXPECT_EQ(sandbox.read("plain.net").find("UPL"), std::string::npos);
}

TEST(PldEdifParts, DirectionsAndComparisons) {
    const struct {
        int letter;
        const char* direction;
        int status;
    } pins[] = {{'b', "inout", 0},
                {'h', "inout", 0},
                {'i', "input", 0},
                {'o', "output", 0},
                {'x', "unknown", msgPldBadPinType},
                {'p', "unknown", msgPldBadPinType}};
    for (const auto& p : pins) {
        int status = 0;
        EXPECT_STREQ(edifDirection(p.letter, status), p.direction) << char(p.letter);
        EXPECT_EQ(status, p.status) << char(p.letter);
    }
    const struct {
        int kind;
        const char* direction;
        int status;
    } nets[] = {{0, "output", 0},
                {1, "input", 0},
                {2, "inout", 0},
                {3, "unknown", msgPldUnknownErc},
                {4, "unknown", msgPldMultipleOutputs},
                {5, "unknown", msgPldOutputTristate},
                {6, "unknown", msgPldOutputSupply}};
    for (const auto& n : nets) {
        int status = 0;
        EXPECT_STREQ(ercDirection(n.kind, status), n.direction) << n.kind;
        EXPECT_EQ(status, n.status) << n.kind;
    }
    // Case, empty lines and comment lines do not count; a line more does.
    EXPECT_EQ(textsDiffer("@dslfiles\nA.dsl\n", "@DSLFILES\n\n# note\na.DSL\r\n"), 0);
    EXPECT_EQ(textsDiffer("@dslfiles\n", "@dslfiles\nx\n"), 1);
    EXPECT_EQ(textsDiffer("a\nb\n", "a\nc\n"), 1);
    edifFile f;
    for (int i = 0; i < 103; ++i) f.indent();
    f.line("x\n");
    EXPECT_EQ(f.text(), std::string(100, ' ') + "x\n");
}

}  // namespace

namespace {

// A block implemented by a procedure file, found along the library search path: its cell takes
// its ports from the procedure's header (a bus as a port bundle, the directions from the part's
// pins) and names the file; the side file lists it.
TEST_F(PldEdifTest, ABlockTakesItsPortsFromItsProcedure) {
    sandbox.file("lib/count4.dsl",
                 "\" a counter\nPROCEDURE COUNT4 ( INPUT CLK, EN;\n  OUTPUT Q[4] );\nBEGIN\nEND;\n"
                 "PROCEDURE WIDE ( INPUT CLK; OUTPUT W[99999999]; OUTPUT NOPE );\n");
    tool.logicDevice.librarySearchPath = sandbox / "lib";
    nltest::board b;
    b.design.file = sandbox / "top.sch";
    b.addPage();
    modeltest::testSymbol counter('p');
    counter.addPin("CLK", -10, 0)->setErcType('i');
    counter.addPin("EN", -10, 10)->setErcType('i');
    counter.addPin("Q[3:0]", 10, 0)->setErcType('o');
    part* u5 = b.addPart(b.pg(), counter, point{0, 0}, "U5", {{"PLMODEL", "COUNT4"}, {"PKGREF", "U5"}});
    b.design.views[u5] = "count4.dsl";
    netlistRunOptions o;
    EXPECT_EQ(runNetlister(tool, b.design, shell, o), 0) << capture.messages.size();
    const std::string edf = sandbox.read("top.edf");
    EXPECT_NE(edf.find("(userData sourceFile (string \"count4.dsl\"))"), std::string::npos) << edf;
    EXPECT_NE(edf.find("(port &CLK (direction input))\n"), std::string::npos) << edf;
    EXPECT_NE(edf.find("(portBundle &Q (listOfPorts\n"), std::string::npos) << edf;
    EXPECT_NE(edf.find("(port &Q3 (direction output))\n"), std::string::npos) << edf;
    EXPECT_NE(edf.find("(port &Q0 (direction output))))\n"), std::string::npos) << edf;
    // A member of the bus pin is named through the bus's port reference.
    EXPECT_NE(edf.find("(portRef &Q2\n"
                       "        (portref &Q\n"
                       "         (instanceRef &U5\n"
                       "         )\n"
                       "        )\n"
                       "       )\n"),
              std::string::npos)
        << edf;
    EXPECT_NE(sandbox.read("top.cnl").find("@dslfiles\n/d/count4.dsl\n"), std::string::npos);
    EXPECT_NE(sandbox.read("top.cnl").find("COUNT4(count4.dsl) U5\n"), std::string::npos);

    // A procedure that is not in the file, and one whose ports the part lacks (a range of any
    // width is one report).
    const struct {
        const char* model;
        int message;
    } bad[] = {{"ABSENT", msgPldDslProcedure}, {"WIDE", msgPldPortWithoutPin}};
    for (const auto& c : bad) {
        u5->attributes->findByName("PLMODEL")->setValue(c.model);
        capture.messages.clear();
        EXPECT_EQ(runNetlister(tool, b.design, shell, o), msgErc) << c.model;
        EXPECT_EQ(capture.count(static_cast<unsigned>(c.message)), c.message == msgPldPortWithoutPin ? 2 : 1)
            << c.model;
    }
}

}  // namespace
