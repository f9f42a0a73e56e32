#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/document/changelog.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/timestamp.h"
#include "editor/netlist/docsource.h"
#include "editor/netlist/layout/edifnetlist.h"
#include "editor/netlist/layout/layoutformats.h"
#include "editor/netlist/layout/tedaxnetlist.h"
#include "editor/netlist/testing/designgen.h"
#include "editor/netlist/tests/simrunfixture.h"
#include "platform/base/clock.h"

namespace {

using nlgen::partSpec;
using nltest::replaceAll;

struct format {
    const char* tool;
    const char* ext;
};
const std::vector<format> formats = {{"PADS", ".asc"},    {"PCAD", ".pnl"},     {"PROTEL", ".pro"},  {"TANGO", ".tng"},
                                     {"CADSTAR", ".cds"}, {"SCICARDS", ".sci"}, {"LARKSPAN", ".lnl"}};

class LayoutNetlistTest : public nltest::simRunTest {
protected:
    LayoutNetlistTest() : simRunTest("layout") {}
    void TearDown() override {
        cfg_PCBHierPathSep.fromString("_");
        simRunTest::TearDown();
    }
    // The layout run of the design with the tool (type 4).
    int run(const format& f, const std::string& designFile = "fixture.sch", layoutDesignExtras extras = {},
            hierDesignSource* source = nullptr) {
        tool.type = toolLayout;
        tool.name = f.tool;
        tool.ext = f.ext;
        nlgen::openedDesign d;
        if (int rc = d.open(sandbox / designFile)) return rc;
        netlistRunOptions o;
        o.writerFactory = layoutNetlistWriter(sandbox / designFile, extras);
        o.blockSource = source;
        return runNetlister(tool, d.design(), shell, o);
    }
    std::string fileOf(const format& f, const std::string& base = "fixture") { return sandbox.read(base + f.ext); }
    bool exists(const std::string& name) { return std::filesystem::exists(sandbox / name); }
    // The generate pass of the tool's writer over the records of pk.sch, each part given the
    // package; the messages of the pass alone are kept.
    int generateWithPackage(const format& f, netlistDesign& design, const netlistPackage& package, std::string& out,
                            pcbPsectionNsectionNetlist* given = nullptr) {
        tool.type = toolLayout;
        tool.name = f.tool;
        tool.ext = f.ext;
        connCtx ctx;
        if (const int rc = collect(design, ctx)) return rc;
        for (auto& r : ctx.parts.records) r->package = &package;
        auto own = given ? nullptr : makeLayoutNetlist(tool, sandbox / "pk.sch");
        pcbPsectionNsectionNetlist* writer = given ? given : own.get();
        netlistRunData run{design,  tool, shell, ctx,        false,   false,   0,  nullptr,
                           nullptr, {},   {},    "{1/GMIN}", nullptr, nullptr, {}, false};
        capture.messages.clear();
        return writer->generate(run, out);
    }
    int count(unsigned number) const { return capture.count(number); }

    // Packages in natural order (C9 before C10), a package of two gates, a value split at ":", a
    // net of 20 terminals, nets N9 and N10, a net of one terminal, a net the map merges with another.
    std::vector<std::vector<partSpec>> fixture() {
        std::vector<partSpec> page = {
            {"P",
             "R1",
             {"VCC", "N9"},
             {{"PART", "RES:0805"}, {"PKGTYPE", "RC0805"}, {"COMP_X", "100"}, {"VALUE", "10k"}}},
            {"P", "R2", {"N9", "N10"}, {{"PART", "1k"}}},
            {"P", "C10", {"N10", "GND"}, {{"COMPONENT", "CAP"}, {"PART", "ignored"}}},
            {"P", "C9", {"N10", "AGND"}, {{"PART", "CAP"}}},
            {"L", "U7A", {"N9", "N10", "OUT"}, {{"PART", "7400"}, {"PKGREF", "U7"}, {"GATE", "A"}}},
            {"L", "U7B", {"N9", "N10", "OUT"}, {{"PART", "74LS00"}, {"PKGREF", "U7"}, {"GATE", "B"}}},
            {"P", "R3", {"OUT", "LONE"}, {{"PART", "1k"}}},
            // A port on R3's other pin: a net of one terminal that is not left unconnected.
            {"PORT", "LONE", {"LONE"}, {}},
        };
        for (int i = 11; i <= 20; ++i) page.push_back({"P", "R" + std::to_string(i), {"BUS", "BUS"}, {{"PART", "1k"}}});
        return {page};
    }
    void writeFixture() {
        ASSERT_EQ(nlgen::writeDesign(sandbox / "fixture.sch", fixture()), 0);
        // Protel's part map: the two gate values are one part; its net map joins AGND to GND.
        sandbox.file("protel.xmp", "7400,74LS00  ako  NAND\nNAND  74HC00\n");
        sandbox.file("Protel.XNT", "AGND  GND\n");
    }
    // The file against its golden copy (the working folder written "@CWD@").
    void expectGoldenFile(const std::string& file) {
        char cwd[PATH_MAX];
        std::string text = sandbox.read(file);
        if (::getcwd(cwd, sizeof cwd)) text = replaceAll(text, std::string("page1 ") + cwd, "page1 @CWD@");
        const std::string path = std::string(SUITE_TEST_FIXTURES) + "/layout/" + file;
        if (std::getenv("NETLIST_GOLDEN_UPDATE")) {
            std::filesystem::create_directories(std::string(SUITE_TEST_FIXTURES) + "/layout");
            testsupport::writeFile(path, text);
            return;
        }
        EXPECT_EQ(text, testsupport::readFile(path)) << file;
    }
};

TEST_F(LayoutNetlistTest, SevenGoldenNetlistsOfOneDesign) {
    writeFixture();
    changeLog log;
    log.append(std::make_unique<changeRecord>(0, "", 'b', 0, "LARKSPAN", 0));
    log.records.back()->time = 1234;
    layoutDesignExtras extras{{"\"parts\" [.lib, .pkg]", "plain"}, &log};
    for (const format& f : formats) {
        capture.messages.clear();
        const int status = run(f, "fixture.sch", extras);
        expectGoldenFile(std::string("fixture") + f.ext);
        // The net of one terminal is a warning where a net section lists terminals.
        const bool netWalk = std::string(f.tool) != "CADSTAR" && std::string(f.tool) != "SCICARDS";
        EXPECT_EQ(count(msgSinglePinNet), netWalk ? 1 : 0) << f.tool;
        EXPECT_EQ(status, netWalk ? msgNetlistWarnings : 0) << f.tool;
    }
    // PADS packs a net's terminals 6, 6, 6 and 2 a line.
    const std::string pads = fileOf(formats[0]);
    const std::size_t bus = pads.find("*SIGNAL*    BUS\n");
    ASSERT_NE(bus, std::string::npos);
    std::vector<std::size_t> perLine;
    for (std::size_t at = pads.find('\n', bus) + 1; pads.compare(at, 1, "*") != 0; at = pads.find('\n', at) + 1) {
        const std::string line = pads.substr(at, pads.find('\n', at) - at);
        std::size_t n = 0;
        for (std::size_t d = line.find('.'); d != std::string::npos; d = line.find('.', d + 1)) ++n;
        perLine.push_back(n);
        EXPECT_LT(line.size(), 80u);
    }
    EXPECT_EQ(perLine, (std::vector<std::size_t>{6, 6, 6, 2}));
    // P-CAD: a terminal a line with a trailing blank, then the semicolon.
    EXPECT_NE(fileOf(formats[1]).find("OUT = U7/3 \nR3/1 \n;\n"), std::string::npos);
    // Protel: seven lines a package, Tango six; the map made both gates' values one part.
    EXPECT_NE(fileOf(formats[2]).find("[\nR1\nRES:0805\n\n\n\n]\n"), std::string::npos);
    EXPECT_NE(fileOf(formats[3]).find("[\nR1\nRES:0805\n\n\n]\n"), std::string::npos);
    EXPECT_NE(fileOf(formats[2]).find("[\nU7\n74HC00\n"), std::string::npos);
    EXPECT_NE(fileOf(formats[2]).find("(\nGND\nC10-2\nC9-2\n)\n"), std::string::npos);
    // CADSTAR: the value before ":" in the first list, after it in the second.
    EXPECT_NE(fileOf(formats[4]).find("/R1           RES\n"), std::string::npos);
    EXPECT_NE(fileOf(formats[4]).find("R1           L 0805\n"), std::string::npos);
    // SCICARDS: both gates of U7 use pins 1, 2 and 3 on the same nets: each pin once.
    const std::string sci = fileOf(formats[5]);
    EXPECT_NE(sci.find("P1 7400 U7\nN1 U7 1 N9\nN1 U7 2 N10\nN1 U7 3 OUT\n"), std::string::npos) << sci;
    // The board tool: footprint, coordinates and value of R1; C9 has none (2490, a warning).
    const std::string lnl = fileOf(formats[6]);
    EXPECT_NE(lnl.find("*component RES:0805 RC0805 R1\n@attribute COMP_X=100\n@attribute COMP_Y=0\n"
                       "@attribute VALUE=10k\n"),
              std::string::npos);
    EXPECT_NE(lnl.find("*component CAP CAP C9\n"), std::string::npos);
    EXPECT_NE(lnl.find("*localLib \"parts.pkg\"\n"), std::string::npos);
}

TEST_F(LayoutNetlistTest, ARunEndingInAnErrorWritesNoFileAndKeepsTheLastGoodOne) {
    writeFixture();
    ASSERT_EQ(run(formats[0]), msgNetlistWarnings);
    const std::string good = fileOf(formats[0]);
    struct badCase {
        const char* what;
        partSpec part;
        int status;
        unsigned message;
    };
    const std::vector<badCase> cases = {
        {"a designator PADS rejects",
         {"P", "R123456", {"N9", "N10"}, {{"PART", "1k"}}},
         msgRejectedReference,
         msgImproperRefdes},
        {"a designator beginning with a digit",
         {"P", "1R", {"N9", "N10"}, {{"PART", "1k"}}},
         msgRejectedReference,
         msgImproperRefdes},
        {"a duplicate designator", {"P", "R2", {"N9", "GND"}, {{"PART", "1k"}}}, msgErc, msgDuplicatePart},
        {"a part without a value", {"P", "R99", {"N9", "GND"}, {}}, msgErc, msgNoPartOrComponent},
        {"a part without pin numbers", {"R", "R98", {"N9", "GND"}, {{"PART", "1k"}}}, msgErc, msgMissingPkgtype},
    };
    for (const badCase& c : cases) {
        auto pages = fixture();
        pages[0].push_back(c.part);
        std::filesystem::remove(sandbox / "fixture.sch");  // the generator writes new files only
        ASSERT_EQ(nlgen::writeDesign(sandbox / "fixture.sch", pages), 0) << c.what;
        capture.messages.clear();
        shell.messages.clear();
        EXPECT_EQ(run(formats[0]), c.status) << c.what;
        EXPECT_GE(count(c.message), 1) << c.what;
        // The two-pin part without PKGTYPE is one message in the list, not one for each pin.
        if (c.message == msgMissingPkgtype) EXPECT_EQ(count(c.message), 1) << c.what;
        EXPECT_EQ(fileOf(formats[0]), good) << c.what;
        ASSERT_FALSE(shell.messages.empty());
        EXPECT_EQ(shell.messages.back(), "Netlist/ERC errors - netlist not created.") << c.what;
    }
    // A designator differing in case is the same; U1A (a letter first) is a good designator.
    EXPECT_FALSE(exists("other.asc"));
    ASSERT_EQ(nlgen::writeDesign(sandbox / "other.sch", {{{"P", "U1A", {"A", "B"}, {{"PART", "X"}}},
                                                          {"P", "R5", {"A", "B"}, {{"PART", "X"}}},
                                                          {"P", "r5", {"A", "B"}, {{"PART", "X"}}}}}),
              0);
    capture.messages.clear();
    EXPECT_EQ(run(formats[0], "other.sch"), msgErc);
    // Both parts of the duplicate, each by its own designator.
    std::set<std::string> reported;
    for (const auto& m : capture.messages)
        if (m.number == msgDuplicatePart) reported.insert(m.text);
    EXPECT_EQ(reported, (std::set<std::string>{"Duplicate part name R5", "Duplicate part name r5"}));
    EXPECT_EQ(count(msgImproperRefdes), 0);
    EXPECT_FALSE(exists("other.asc"));
}

// The board tool's netlist carries the time of its run (the caller names none), and a net
// without attributes has no attribute line.
TEST_F(LayoutNetlistTest, TheBoardNetlistCarriesTheRunsTimeStamp) {
    writeFixture();
    timeStamp::zeroTime = 0;
    plat::driveClock(0, 1767225600);
    const int rc = run(formats[6]);
    plat::releaseClock();
    timeStamp::zeroTime = 1;
    ASSERT_EQ(rc, msgNetlistWarnings);
    const std::string text = fileOf(formats[6]);
    EXPECT_NE(text.find("*timestamp: netlist 1767225600\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("@attribute =\n"), std::string::npos) << text;
    EXPECT_NE(text.find("*net N9\n+ R1.2\n+ R2.1\n+ U7.1\n*net N10\n"), std::string::npos) << text;
}

TEST_F(LayoutNetlistTest, TheNoConnectNetReachesNoFormat) {
    ASSERT_EQ(
        nlgen::writeDesign(sandbox / "nc.sch", {{{"P", "R1", {"$D_NC", "A"}, {{"PART", "1k"}}},
                                                 {"P", "R2", {"$D_NC", "A"}, {{"PART", "1k"}}},
                                                 {"P", "R3", {"B", "A"}, {{"PART", "1k"}}},
                                                 {"P", "R4", {"B", "$d_nc"}, {{"PART", "1k"}}},
                                                 {"P", "R5", {"B", "A"}, {{"PART", "1k"}, {"SIMULATIONONLY", "1"}}}}}),
        0);
    // A net map that translates a name into the no-connect net's name brings nothing either.
    for (const format& f : formats) {
        std::string lower = f.tool;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        sandbox.file(lower + ".xnt", "B  $D_NC\n");
        const int status = run(f, "nc.sch");
        EXPECT_EQ(status, msgNetlistWarnings) << f.tool;
        const std::string text = fileOf(f, "nc");
        EXPECT_EQ(text.find("D_NC"), std::string::npos) << f.tool << "\n" << text;
        EXPECT_EQ(text.find("d_nc"), std::string::npos) << f.tool;
        EXPECT_EQ(text.find("zzzzzzzz"), std::string::npos) << f.tool;
        EXPECT_NE(text.find("R1"), std::string::npos) << f.tool;
        // A part for simulation only is left out with a warning.
        EXPECT_EQ(text.find("R5"), std::string::npos) << f.tool;
        EXPECT_EQ(count(msgSimulationOnlyIgnored), 1) << f.tool;
        capture.messages.clear();
    }
}

TEST_F(LayoutNetlistTest, OneReferenceInTwoInstancesOfABlockIsADuplicate) {
    ASSERT_EQ(nlgen::writeDesign(
                  sandbox / "blk.sch",
                  {{{"PORT", "IN", {}, {}}, {"PORT", "OUT", {}, {}}, {"P", "R1", {"IN", "OUT"}, {{"PART", "1k"}}}}}),
              0);
    nlgen::defineBlockSymbol("LBLK", {"IN", "OUT"}, "blk.sch");
    ASSERT_EQ(nlgen::writeDesign(sandbox / "top.sch", {{{"LBLK", "X1", {"A", "B"}, {}},
                                                        {"LBLK", "X2", {"B", "C"}, {}},
                                                        {"P", "R9", {"A", "C"}, {{"PART", "1k"}}}}}),
              0);
    nlgen::openedDesign top;
    ASSERT_EQ(top.open(sandbox / "top.sch"), 0);
    documentDesignSource source(top.document(), top.design(), nlgen::newDocument);
    EXPECT_EQ(run(formats[0], "top.sch", {}, &source), msgErc);
    EXPECT_EQ(count(msgDuplicatePart), 2);
    EXPECT_FALSE(exists("top.asc"));
}

TEST_F(LayoutNetlistTest, NetNamesForTheTool) {
    sandbox.file("pads.xnt", "N*  GND\nNET7  ako  N1\n");
    tool.name = "PADS";
    padsNetlist writer(tool, sandbox / "d.sch");
    std::string out;
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"N3", "GND"}, {"NET7", "GND"}, {"X1.N3", "X1_N3"}, {"X1.A3", "X1_A3"}, {"A3", "A3"}, {"$D_NC", "zzzzzzzz"}};
    for (const auto& [name, want] : cases) {
        writer.mapNetName(name, out);
        EXPECT_EQ(out, want) << name;
    }
    cfg_PCBHierPathSep.fromString("/");
    writer.mapNetName("X1.A3", out);
    EXPECT_EQ(out, "X1/A3");
    // Two nets the map gives one name are one net with the terminals of both.
    ASSERT_EQ(nlgen::writeDesign(sandbox / "d.sch", {{{"P", "R1", {"N1", "A"}, {{"PART", "1k"}}},
                                                      {"P", "R2", {"N2", "A"}, {{"PART", "1k"}}}}}),
              0);
    ASSERT_EQ(run(formats[0], "d.sch"), 0);
    EXPECT_NE(fileOf(formats[0], "d").find("*SIGNAL*    GND\nR1.1        R2.1        \n"), std::string::npos)
        << fileOf(formats[0], "d");
}

TEST_F(LayoutNetlistTest, NameRulesOfEachFormat) {
    struct rule {
        const char* tool;
        const char* name;
        bool refdesBad;
        bool netBad;
    };
    const std::string longest(39, 'A');
    const std::vector<rule> rules = {
        {"PADS", "U1A", false, false},         {"PADS", "ABCDEFG", true, false},
        {"PADS", "1R", true, false},           {"PADS", "A(1)", true, true},
        {"PADS", "ABCDEFGHIJKLM", true, true}, {"PCAD", "A$1", true, true},
        {"PCAD", "A(1)", false, false},        {"PROTEL", "ABCDEFGHIJKL", false, false},
        {"PROTEL", "N 1", true, true},         {"CADSTAR", "$N1", true, true},
        {"SCICARDS", "123", true, true},       {"SCICARDS", "A.B", true, true},
        {"SCICARDS", "N123", false, false},    {"LARKSPAN", longest.c_str(), false, false},
        {"LARKSPAN", "A{", true, true},
    };
    for (const rule& r : rules) {
        tool.name = r.tool;
        auto w = makeLayoutNetlist(tool, sandbox / "d.sch");
        ASSERT_TRUE(w) << r.tool;
        EXPECT_EQ(w->isBadRefdes(r.name), r.refdesBad) << r.tool << " " << r.name;
        EXPECT_EQ(w->isBadNetName(r.name), r.netBad) << r.tool << " " << r.name;
    }
    tool.name = "unknown";
    EXPECT_FALSE(makeLayoutNetlist(tool, sandbox / "d.sch"));
}

TEST_F(LayoutNetlistTest, SciCardsPinClashAndDigitNetNames) {
    ASSERT_EQ(
        nlgen::writeDesign(sandbox / "s.sch", {{{"L", "U8A", {"A", "B", "Y"}, {{"PART", "7400"}, {"PKGREF", "U8"}}},
                                                {"L", "U8B", {"C", "D", "Y"}, {{"PART", "7400"}, {"PKGREF", "U8"}}},
                                                {"P", "R1", {"123", "A"}, {{"PART", "1k"}}}}}),
        0);
    // Pins 1 and 2 of the second gate clash with the first's: reported, the first kept, the run's
    // status not changed by it (the all-digit net name gives its own warning).
    EXPECT_EQ(run(formats[5], "s.sch"), msgNetlistWarnings);
    EXPECT_EQ(count(msgErc), 2);
    EXPECT_EQ(count(msgBadSignalName), 1);
    const std::string text = fileOf(formats[5], "s");
    EXPECT_NE(text.find("N1 U8 1 A\nN1 U8 2 B\nN1 U8 3 Y\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("U8 1 C"), std::string::npos);
}

// A package that knows its types and the package pin of each gate's pins (gates A and B of a
// two-gate package DIP14: A 1, B 2, Y 3 and A 4, B 5, Y 6).
class twoGatePackage : public netlistPackage {
public:
    std::string defaultPackageType() const override { return "DIP14"; }
    std::vector<std::string> gateTypes(const std::string&) const override { return {}; }
    bool hasPackageTypes() const override { return true; }
    int gateOfPin(const std::string&, const std::string&, const std::string&, std::string&) const override { return 0; }
    std::vector<std::string> sharedPins(const std::string&) const override { return {}; }
    bool hasPackageType(const std::string& t) const override { return t == "DIP14"; }
    int pinNumberOf(const std::string& type, const std::string& gate, const std::string& pin, const std::string&,
                    std::string& number) const override {
        if (type != "DIP14" || (gate != "A" && gate != "B")) return 1024;
        const int base = gate == "A" ? 0 : 3;
        if (pin == "A") number = std::to_string(base + 1);
        else if (pin == "B") number = std::to_string(base + 2);
        else if (pin == "Y") number = std::to_string(base + 3);
        return number.empty() ? 1022 : 0;
    }
    int gateCount() const override { return 2; }
};

TEST_F(LayoutNetlistTest, PackagePinNumbersAndPackageTypeChecks) {
    ASSERT_EQ(
        nlgen::writeDesign(
            sandbox / "pk.sch",
            {{{"L", "U1A", {"A", "B", "Y"}, {{"PART", "7400"}, {"PKGREF", "U1"}, {"GATE", "A"}, {"PKGTYPE", "DIP14"}}},
              {"L", "U1B", {"Y", "B", "Z"}, {{"PART", "7400"}, {"PKGREF", "U1"}, {"GATE", "B"}, {"PKGTYPE", "DIP14"}}},
              {"L", "U2", {"A", "B", "Z"}, {{"PART", "7400"}, {"PKGTYPE", "SOIC"}}},
              {"R", "U3", {"A", "Z"}, {{"PART", "7400"}, {"PKGTYPE", "DIP14"}}}}}),
        0);
    nlgen::openedDesign d;
    ASSERT_EQ(d.open(sandbox / "pk.sch"), 0);
    twoGatePackage package;
    for (const format& f : {formats[0], formats[5]}) {
        std::string out;
        // U2's package type is not one of its package's (2491); U3's pins have no number (2509).
        EXPECT_EQ(generateWithPackage(f, d.design(), package, out), msgErc) << f.tool;
        EXPECT_EQ(count(msgPackageTypeUnknown), 1) << f.tool;
        EXPECT_EQ(count(msgMissingPinAssignment), 2) << f.tool;
        for (const auto& m : capture.messages)
            if (m.number == msgMissingPinAssignment)
                EXPECT_NE(m.text.find("Missing Pin Number assignment for pin ("), std::string::npos) << m.text;
        if (f.tool == std::string("PADS")) {
            // The gates' pins by their package numbers: Y of gate A (3) meets A of gate B (4).
            EXPECT_NE(out.find("*SIGNAL*    Y\nU1.3        U1.4        \n"), std::string::npos) << out;
            EXPECT_NE(out.find("*SIGNAL*    B\nU1.2        U1.5        "), std::string::npos) << out;
        } else {
            // Two gates and no gate types: P2; every package pin once, in natural order.
            EXPECT_NE(out.find("P2 7400 U1\nP4 U1 DIP14\nN1 U1 1 A\nN1 U1 2 B\nN1 U1 3 Y\nN1 U1 4 Y\nN1 U1 5 B\n"
                               "N1 U1 6 Z\n"),
                      std::string::npos)
                << out;
        }
    }
}

// pcb-rnd, a board tool that imports layout netlists, loads our Protel and Tango files in batch
// mode: every net of two or more terminals comes back with its terminals, and it asks for the
// footprint of every package (it has none of ours, so each one is a message of its own).
TEST_F(LayoutNetlistTest, ABoardToolLoadsTheNetlists) {
    if (std::system("command -v pcb-rnd > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pcb-rnd is not installed (scripts/deps.sh installs it)";
    writeFixture();
    for (const format& f : {formats[2], formats[3]}) {
        ASSERT_EQ(run(f), msgNetlistWarnings) << f.tool;
        const std::string board = sandbox / (std::string(f.tool) + ".lht");
        sandbox.file("load.txt", "LoadProtelNetFrom(" + sandbox / ("fixture" + std::string(f.ext)) +
                                     ")\nSaveTo(LayoutAs, " + board + ")\n");
        const std::string log = sandbox / "pcb-rnd.log";
        const std::string cmd =
            "cd '" + sandbox.path() + "' && timeout 120 pcb-rnd --gui batch < load.txt > '" + log + "' 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << sandbox.read("pcb-rnd.log");
        const std::string saved = testsupport::readFile(board);
        // The packages: one footprint request each (R1..R3, R11..R20, C9, C10, U7).
        std::size_t requests = 0;
        const std::string out = sandbox.read("pcb-rnd.log");
        for (std::size_t at = out.find("can't open"); at != std::string::npos; at = out.find("can't open", at + 1))
            ++requests;
        EXPECT_EQ(requests, 16u) << f.tool << "\n" << out;
        // The nets with their terminals, in our order.
        for (const char* net :
             {"ha:N9 {\n    li:conn { R1-2; R2-1; U7-1;    }", "ha:N10 {\n    li:conn { R2-2; C10-1; C9-1; U7-2;    }",
              "ha:OUT {\n    li:conn { U7-3; R3-1;    }"})
            EXPECT_NE(saved.find(net), std::string::npos) << f.tool << " " << net;
        EXPECT_NE(saved.find("ha:BUS {\n    li:conn { R11-1; R11-2; R12-1;"), std::string::npos) << f.tool;
        EXPECT_EQ(saved.find("LONE"), std::string::npos) << f.tool;
    }
}

// The board handed to pcb-rnd: the Protel run's packages and nets (its net map joins AGND to GND)
// in pcb-rnd's tEDAx form, each package with the footprint its package type has in the tool's
// value map (the part map is not applied: the device is the part's own name); a package without
// a type names its part (2490). pcb-rnd places the part whose footprint it has and takes every net.
TEST_F(LayoutNetlistTest, TheBoardForPcbRndHasThePackagesAndNetsOfTheToolsRun) {
    writeFixture();
    sandbox.file("protel.xpk", "RC0805  0805\n");
    tool.type = toolLayout;
    tool.name = "PROTEL";
    tool.ext = ".tdx";
    nlgen::openedDesign d;
    ASSERT_EQ(d.open(sandbox / "fixture.sch"), 0);
    netlistRunOptions o;
    const std::string path = sandbox / "fixture.sch";
    o.writerFactory = [path](const netlistTool& t) -> std::unique_ptr<netlist> {
        return std::make_unique<tedaxNetlist>(t, path);
    };
    ASSERT_EQ(runNetlister(tool, d.design(), shell, o), msgNetlistWarnings);
    const std::string text = sandbox.read("fixture.tdx");
    EXPECT_EQ(text.rfind("tEDAx v1\nbegin netlist v1 fixture\n", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 12), "end netlist\n");
    for (const char* line :
         {"footprint R1 0805\nvalue R1 10k\ndevice R1 RES:0805\n", "footprint U7 7400\ndevice U7 7400\n",
          "footprint C10 CAP\n", "conn N9 R1 2\nconn N9 R2 1\nconn N9 U7 1\n", "conn GND C10 2\n", "conn GND C9 2\n",
          "conn BUS R11 1\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("LONE"), std::string::npos) << "a net of one terminal is not handed over";
    EXPECT_EQ(text.find("AGND"), std::string::npos) << "the net map's name";
    EXPECT_EQ(text.find("74HC00"), std::string::npos) << "the part map is the tool's netlist's, not the board's";
    EXPECT_EQ(count(msgNoFootprint), 15) << "every package but R1";

    if (std::system("command -v pcb-rnd > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pcb-rnd is not installed (scripts/deps.sh installs it)";
    const std::string board = sandbox / "fixture.lht";
    sandbox.file("load.txt", "ImportSch(setup, tEDAx, " + sandbox / "fixture.tdx" +
                                 ")\nImportSch()\nSaveTo(LayoutAs, " + board + ")\n");
    const std::string cmd =
        "cd '" + sandbox.path() + "' && timeout 120 pcb-rnd --gui batch < load.txt > pcb-rnd.log 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << sandbox.read("pcb-rnd.log");
    const std::string saved = testsupport::readFile(board);
    EXPECT_NE(saved.find("footprint=0805"), std::string::npos) << sandbox.read("pcb-rnd.log");
    EXPECT_NE(saved.find("refdes=R1"), std::string::npos);
    for (const char* net :
         {"ha:N9 {\n    li:conn { R1-2; R2-1; U7-1;    }", "ha:OUT {\n    li:conn { U7-3; R3-1;    }"})
        EXPECT_NE(saved.find(net), std::string::npos) << net;
}

// A tEDAx field keeps every character, the separators and the escape escaped.
TEST(TedaxField, EscapesBlanksTabsAndBackslashes) {
    const std::vector<std::pair<std::string, std::string>> cases = {{"R1", "R1"},           {"dip(14)", "dip(14)"},
                                                                    {"100 nF", "100\\ nF"}, {"a\tb", "a\\tb"},
                                                                    {"C:\\x", "C:\\\\x"},   {"", ""}};
    for (const auto& [in, out] : cases) EXPECT_EQ(tedaxField(in), out) << in;
}

// Footprints pcb-rnd runs nothing for: library files, and its own generators on plain parameters;
// any other parametric name, and a name choosing another footprint reader, is refused.
TEST(PcbRndFootprint, OnlyALibraryGeneratorOnPlainParametersPasses) {
    for (const char* passes : {"0805", "TO92", "TACT_6x6_4p", "acy(400)", "dip(14)", "connector(1,10)",
                               "so(8, pitch=1.27mm)", "Some Footprint.fp", "/usr/share/fp/x.fp"})
        EXPECT_TRUE(pcbRndRunsNothing(passes)) << passes;
    for (const char* refused : {"dip(1;id>X)", "dip(`id`)", "dip($(id))", "dip(8)|id", "dip(8);id", "/tmp/x(1)",
                                "../x(1)", "(1)", "dip(8", "dip(8)x", "dip('8')", "dip(8\n)", "wget@fp/x", "dip(*)"})
        EXPECT_FALSE(pcbRndRunsNothing(refused)) << refused;
}

// A small S-expression reader for the EDIF files: lists, atoms and strings.
struct sexpr {
    bool list = false;
    bool string = false;
    std::string atom;
    std::vector<sexpr> items;
    const sexpr* find(const std::string& head) const {
        for (const sexpr& i : items)
            if (i.list && !i.items.empty() && plat::equalNoCase(i.items[0].atom, head)) return &i;
        return nullptr;
    }
};

// Reads the text as one form; "" or what is wrong (an unbalanced parenthesis, an unclosed
// string, text outside the form).
std::string readSexpr(const std::string& text, sexpr& root) {
    std::vector<sexpr> stack(1);
    stack[0].list = true;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
        } else if (c == '(') {
            stack.emplace_back().list = true;
            ++i;
        } else if (c == ')') {
            if (stack.size() < 2) return "a ')' closes nothing at offset " + std::to_string(i);
            sexpr done = std::move(stack.back());
            stack.pop_back();
            stack.back().items.push_back(std::move(done));
            ++i;
        } else if (c == '"') {
            const std::size_t end = text.find('"', i + 1);
            if (end == std::string::npos) return "an unclosed string";
            sexpr s;
            s.string = true;
            s.atom = text.substr(i + 1, end - i - 1);
            stack.back().items.push_back(s);
            i = end + 1;
        } else {
            const std::size_t end = text.find_first_of(" \t\r\n()\"", i);
            sexpr a;
            a.atom = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
            stack.back().items.push_back(a);
            i = end == std::string::npos ? text.size() : end;
        }
    }
    if (stack.size() != 1) return std::to_string(stack.size() - 1) + " form(s) left open";
    if (stack[0].items.size() != 1 || !stack[0].items[0].list) return "not exactly one form";
    root = std::move(stack[0].items[0]);
    return std::string();
}

// A legal EDIF atom: an integer, a name of letters, digits and "_" that begins with a letter, or
// such a name after "&" (which may begin with anything of it).
bool legalAtom(const std::string& a) {
    if (a.empty()) return false;
    auto nameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    if (std::all_of(a.begin(), a.end(), [](char c) { return c >= '0' && c <= '9'; })) return true;
    const std::size_t from = a[0] == '&' ? 1 : 0;
    if (from == a.size()) return false;
    if (!from && !std::isalpha(static_cast<unsigned char>(a[0]))) return false;
    return std::all_of(a.begin() + static_cast<std::ptrdiff_t>(from), a.end(), nameChar);
}

void collectIllegal(const sexpr& e, std::vector<std::string>& bad) {
    if (!e.list) {
        if (!e.string && !legalAtom(e.atom)) bad.push_back(e.atom);
        return;
    }
    for (const sexpr& i : e.items) collectIllegal(i, bad);
}

// Everything the checks find wrong with an EDIF file: balance, names, and every net's port
// reference against the instance's cell and that cell's ports.
std::string edifProblems(const std::string& text) {
    sexpr root;
    if (std::string e = readSexpr(text, root); !e.empty()) return e;
    std::vector<std::string> bad;
    collectIllegal(root, bad);
    std::string problems;
    for (const std::string& b : bad) problems += "illegal name " + b + "\n";
    if (root.items.empty() || root.items[0].atom != "edif") problems += "not an edif form\n";
    if (!root.find("design")) problems += "no design statement\n";
    const sexpr* library = root.find("library");
    if (!library) return problems + "no library\n";
    std::map<std::string, std::set<std::string>> cellPorts;
    const sexpr* contents = nullptr;
    for (const sexpr& c : library->items) {
        if (!c.list || c.items.empty() || c.items[0].atom != "cell") continue;
        const sexpr* view = c.find("view");
        const sexpr* iface = view ? view->find("interface") : nullptr;
        if (!iface) return problems + "a cell without interface\n";
        auto& ports = cellPorts[c.items[1].atom];
        for (const sexpr& p : iface->items)
            if (p.list && p.items.size() >= 2) ports.insert(p.items[1].atom);
        if (c.items[1].atom == "top") contents = view->find("contents");
    }
    if (!contents) return problems + "no contents\n";
    std::map<std::string, std::string> instanceCell;
    for (const sexpr& i : contents->items) {
        if (!i.list || i.items.empty() || i.items[0].atom != "instance") continue;
        const sexpr* cellRef = i.items.size() > 2 ? i.items[2].find("cellRef") : nullptr;
        if (!cellRef || !cellPorts.count(cellRef->items[1].atom)) problems += "instance of no cell\n";
        else instanceCell[i.items[1].atom] = cellRef->items[1].atom;
    }
    for (const sexpr& n : contents->items) {
        if (!n.list || n.items.empty() || n.items[0].atom != "net") continue;
        const sexpr* joined = n.find("joined");
        if (!joined) return problems + "a net without joined\n";
        for (const sexpr& r : joined->items) {
            if (!r.list || r.items.size() < 3) continue;
            const std::string& port = r.items[1].atom;
            const std::string& inst = r.items[2].items[1].atom;
            auto cell = instanceCell.find(inst);
            if (cell == instanceCell.end()) problems += "net " + n.items[1].atom + " names no instance " + inst + "\n";
            else if (!cellPorts[cell->second].count(port))
                problems += "net " + n.items[1].atom + ": cell " + cell->second + " has no port " + port + "\n";
        }
    }
    return problems;
}

const format edifFormat{"EDIF", ".edn"};
const format quaroFormat{"QUARO", ".qnl"};

// Two gates of one package, a value beginning with a digit, a value and a net name EDIF cannot
// take, property names to translate or leave out, a quote in a value, an interface port.
std::vector<std::vector<partSpec>> edifFixture() {
    return {{
        {"P",
         "R1",
         {"VCC", "N-1"},
         {{"PART", "RES"},
          {"PKGTYPE", "RC0805"},
          {"VALUE", "10k"},
          {"2ND_SOURCE", "yes"},
          {"123", "x"},
          {"IPIN(X)", "GND"},
          {"NOTE", "say \"hi\" (now)"}}},
        {"P", "R2", {"N-1", "N2"}, {{"PART", "1k"}}},
        {"L", "U1A", {"N-1", "N2", "OUT"}, {{"PART", "7400"}, {"PKGREF", "U1"}, {"GATE", "A"}}},
        {"L", "U1B", {"N2", "OUT", "VCC"}, {{"PART", "7400"}, {"PKGREF", "U1"}, {"GATE", "B"}}},
        {"P", "C10", {"OUT", "GND"}, {{"PART", "CAP:0603"}}},
        {"P", "C9", {"GND", "ONE"}, {{"PART", "CAP"}}},
        {"PORT", "OUT", {"OUT"}, {}},
    }};
}

TEST_F(LayoutNetlistTest, EdifGoldenNetlistsAreWellFormedAndRepeatable) {
    ASSERT_EQ(nlgen::writeDesign(sandbox / "fixture.sch", edifFixture()), 0);
    cfg_PCBField1.fromString("VALUE");
    for (const format& f : {edifFormat, quaroFormat}) {
        capture.messages.clear();
        // The net of one terminal is left out without a word.
        EXPECT_EQ(run(f), 0) << f.tool;
        const std::string first = fileOf(f);
        EXPECT_EQ(edifProblems(first), "") << f.tool << "\n" << first;
        expectGoldenFile(std::string("fixture") + f.ext);
        // "N-1" and "CAP:0603" are translated once each, wherever they appear; EDIF also
        // translates the property names 2ND_SOURCE and 123.
        const bool edif = f.tool == std::string("EDIF");
        EXPECT_EQ(count(msgIllegalEdifName), edif ? 4 : 2) << f.tool;
        EXPECT_NE(first.find("(cell &7400 (cellType Generic)"), std::string::npos);
        EXPECT_NE(first.find("(instance C10 (viewRef PCBnetlist (cellRef EDIF_0))"), std::string::npos);
        EXPECT_EQ(first.find("(property ND_SOURCE (string \"yes\"))") != std::string::npos, edif) << f.tool;
        EXPECT_EQ(first.find("IPIN"), std::string::npos);
        // A second run in the same program writes the same bytes: its names start again at
        // EDIF_0 and its instance stamps at 0.
        ASSERT_EQ(run(f), 0) << f.tool;
        EXPECT_EQ(fileOf(f), first) << f.tool;
    }
    const std::string quaro = fileOf(quaroFormat);
    EXPECT_NE(quaro.find("(instance C10 (viewRef PCBnetlist (cellRef EDIF_0))\n      (property TimeStampValue "
                         "(string \"1\"))\n      (property PartValue (string \"CAP:0603\"))\n     )"),
              std::string::npos)
        << quaro;
    EXPECT_NE(quaro.find("(property ModuleValue (string \"RC0805\"))\n      (property PartValue (string \"10k\"))\n"
                         "      (property Field1Value (string \"10k\"))"),
              std::string::npos);
    cfg_PCBField1.fromString("");
}

TEST_F(LayoutNetlistTest, EdifOfADesignWithoutPartsIsStillOneBalancedForm) {
    ASSERT_EQ(nlgen::writeDesign(sandbox / "empty.sch", {{{"PORT", "IN", {"IN"}, {}}}}), 0);
    EXPECT_EQ(run(edifFormat, "empty.sch"), 0);
    const std::string text = fileOf(edifFormat, "empty");
    EXPECT_EQ(edifProblems(text), "") << text;
    EXPECT_NE(text.find("(contents\n\n     (comment \"Part list\")\n\n\n     (comment \"Net list\")\n\n    )"),
              std::string::npos)
        << text;
}

TEST_F(LayoutNetlistTest, EdifIndentUnitsAndPropertyNames) {
    const std::vector<std::pair<std::string, std::string>> units = {
        {"\" \"", " "}, {"\"    \"", "    "}, {"\"\t\"", "\t"}, {"\"ab\"", "  "},
        {"", ""},       {"\"\"", ""},         {"\"x", ""},      {"  ", ""}};
    for (const auto& [setting, unit] : units) EXPECT_EQ(edifIndentUnit(setting), unit) << setting;
    const std::vector<std::pair<std::string, std::string>> names = {
        {"2ND_SOURCE", "ND_SOURCE"}, {"123", "&23"}, {"IPIN(A)", ""},   {"ipin", ""},
        {"VALUE", "VALUE"},          {"&1", "&1"},   {"A-B.C", "A_B_C"}};
    for (const auto& [name, property] : names) {
        bool changed = false;
        EXPECT_EQ(edifPropertyName(name, changed), property) << name;
        EXPECT_EQ(changed, !property.empty() && property != name) << name;
    }
    // The checks themselves find what they are for.
    EXPECT_NE(edifProblems("(edif &x (design &x)"), "");
    EXPECT_NE(edifProblems("(edif &x (design &x)))"), "");
    EXPECT_NE(edifProblems("(edif &x (library L (cell A-1)) (design &x))"), "");
    // A deep netlist never indents past 1,023 characters.
    edifFile file("    ", 1023);
    for (int i = 0; i < 400; ++i) file.indent();
    file.line("x");
    EXPECT_EQ(file.text(), std::string(1020, ' ') + "x");
}

// A package that lays out two NAND gates on SO14 (shared pins 14 and 7).
class nandPackage : public twoGatePackage {
public:
    bool hasPackageType(const std::string& t) const override { return t == "SO14" || t == "DIP14"; }
    std::vector<std::string> packagePinNumbers(const std::string& t) const override {
        if (t == "SO14") return {"1", "2", "3", "4", "5", "6", "14", "7"};
        return {};
    }
};

TEST_F(LayoutNetlistTest, EdifCellPortsComeFromThePackageType) {
    cfg_edifindent.fromString("\"\t\"");
    ASSERT_EQ(
        nlgen::writeDesign(
            sandbox / "pk.sch",
            {{{"L", "U1A", {"A", "B", "Y"}, {{"PART", "7400"}, {"PKGREF", "U1"}, {"GATE", "A"}, {"PKGTYPE", "SO14"}}},
              {"L", "U2", {"A", "B", "Y"}, {{"PART", "74LS00/N"}, {"PKGTYPE", "SOIC"}}},
              {"L", "U3", {"A", "B", "Y"}, {{"PART", "74HC00"}}}}}),
        0);
    nlgen::openedDesign d;
    ASSERT_EQ(d.open(sandbox / "pk.sch"), 0);
    nandPackage package;
    for (const format& f : {edifFormat, quaroFormat}) {
        std::string out;
        generateWithPackage(f, d.design(), package, out);
        EXPECT_EQ(edifProblems(out), "") << f.tool << "\n" << out;
        EXPECT_NE(out.find("\t\t(cell &7400 (cellType Generic)\n\t\t\t(view PCBnetlist (viewType netlist)\n"
                           "\t\t\t\t(interface\n\t\t\t\t\t(port &1)\n\t\t\t\t\t(port &2)\n\t\t\t\t\t(port &3)\n"
                           "\t\t\t\t\t(port &4)\n\t\t\t\t\t(port &5)\n\t\t\t\t\t(port &6)\n\t\t\t\t\t(port &14)\n"
                           "\t\t\t\t\t(port &7)\n\t\t\t\t)\n"),
                  std::string::npos)
            << out;
        // SOIC is not a type of the package; U3 has none.
        EXPECT_EQ(count(msgNoPinAssignmentForType), 1) << f.tool;
        EXPECT_EQ(count(msgMissingPkgtype), 1) << f.tool;
        bool located = false;
        for (const auto& m : capture.messages)
            if (m.number == msgMissingPkgtype)
                located = m.text == (f.tool == std::string("EDIF") ? "Missing PKGTYPE attribute on U3"
                                                                   : "74HC00 has no PKGTYPE attribute");
        EXPECT_TRUE(located) << f.tool;
    }
    // One writer run twice writes the same text: its name counter and instance stamps start
    // again with each run.
    tool.name = quaroFormat.tool;
    auto writer = makeLayoutNetlist(tool, sandbox / "pk.sch");
    std::string first, second;
    generateWithPackage(quaroFormat, d.design(), package, first, writer.get());
    generateWithPackage(quaroFormat, d.design(), package, second, writer.get());
    EXPECT_EQ(first, second);
    EXPECT_NE(first.find("(cellRef EDIF_0)"), std::string::npos) << first;
    EXPECT_NE(first.find("(property TimeStampValue (string \"0\"))"), std::string::npos);
    cfg_edifindent.fromString("\" \"");
}

}  // namespace
