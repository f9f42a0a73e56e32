#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editor/document/schematic.h"
#include "editor/foundation/timestamp.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/netlist/flatnetlist.h"
#include "editor/netlist/libraryline.h"
#include "editor/netlist/testing/designgen.h"
#include "editor/netlist/tests/netlistfake.h"
#include "editor/netlist/tests/simrunfixture.h"
#include "testsupport/sandbox.h"

namespace {

using nltest::quietShell;
using nltest::replaceAll;

// What a located message says, all of it: a run that lets its pages go must name the same items
// at the same places.
class fullCapture : public netlistErrorHandler {
public:
    std::vector<std::string> lines;
    int report(const netlistMessage& m, const std::string&, viewerLink*) override {
        lines.push_back(std::to_string(m.number) + "|" + m.text + "|" + m.objectName + "|" + std::to_string(m.itemId) +
                        "|" + std::to_string(m.x) + "," + std::to_string(m.y) + "|" + m.action);
        return 1;
    }
    int reportText(unsigned number, const std::string& text, viewerLink*) override {
        lines.push_back(std::to_string(number) + "|" + text);
        return 1;
    }
};

class FlatNetlistTest : public nltest::simRunTest {
protected:
    FlatNetlistTest() : simRunTest("flat") {}
    int run(const std::string& designFile, bool subcircuit = false) {
        nlgen::openedDesign d;
        if (int rc = d.open(sandbox / designFile)) return rc;
        netlistRunOptions o;
        o.subcircuit = subcircuit;
        return runNetlister(tool, d.design(), shell, o);
    }
    // One run of a design of the sandbox: its status, messages, files (taken away after the run)
    // and the early lines made; with heldRecords the writer keeps every part record to its end.
    struct earlyRun {
        int status = 0;
        std::vector<std::string> messages;
        std::string cir, net, als;
        std::size_t early = 0, heldDetails = 0, shaped = 0;
    };
    earlyRun runEarlyOrHeld(const std::string& design, bool heldRecords) {
        fullCapture messages;
        theNetlistReporter().setErrorHandler(&messages);
        nlgen::openedDesign d;
        EXPECT_EQ(d.open(sandbox / (design + ".sch")), 0);
        netlistRunOptions o;
        if (heldRecords) o.writerFactory = [](const netlistTool& t) { return std::make_unique<kelborNetlist>(t); };
        connCtx ctx;
        earlyRun out;
        out.status = runNetlister(tool, d.design(), shell, o, &ctx);
        out.early = ctx.early ? ctx.early->lines().size() : 0;
        out.heldDetails = ctx.early ? ctx.early->heldBytes() : 0;
        out.shaped = ctx.early ? ctx.early->shapedLines() : 0;
        out.messages = messages.lines;
        for (auto [text, ext] : {std::pair{&out.cir, ".cir"}, {&out.net, ".net"}, {&out.als, ".als"}}) {
            std::error_code ec;
            if (std::filesystem::exists(sandbox / (design + ext), ec)) *text = sandbox.read(design + ext);
            std::filesystem::remove(sandbox / (design + ext), ec);
        }
        theNetlistReporter().setErrorHandler(&capture);
        return out;
    }
    std::vector<std::vector<nlgen::partSpec>> divider() {
        using nlgen::partSpec;
        return {{
            {"V", "V1", {"IN", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
            {"R", "R1", {"IN", "OUT"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
            {"R", "R2", {"OUT", "0"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
            {"C", "C1", {"OUT", "0"}, {{"VALUE", "1p"}, {"TEMPLATE", nlgen::capacitorTemplate}}},
        }};
    }
};

TEST_F(FlatNetlistTest, GoldenFilesOfAFixtureDesign) {
    auto pages = divider();
    using nlgen::partSpec;
    // A device line past column 78, a command for the circuit file, and the parts that get no line.
    pages[0].push_back({"R",
                        "R3",
                        {"OUT", "0"},
                        {{"VALUE", "1k"},
                         {"TEMPLATE",
                          "R^@REFDES %1 %2 @VALUE TC=0.001,0.0002 ; a comment that runs well past "
                          "the column where lines wrap {braced}"}}});
    pages[0].push_back({"R", "R4", {"OUT", "0"}, {{"TEMPLATE", ".MODEL RMOD RES (R=1)"}}});
    pages[0].push_back({"R", "R5", {"OUT", "0"}, {{"MODEL", "*NOMODEL*"}, {"TEMPLATE", nlgen::resistorTemplate}}});
    pages[0].push_back({"R", "R6", {"OUT", "0"}, {{"MODEL", "RMOD"}}});
    pages[0].push_back({"R", "R7", {"OUT", "0"}, {}});
    pages[0].push_back({"R", "R8", {"OUT", "0"}, {{"MODEL", "*IGNORE*"}}});
    ASSERT_EQ(nlgen::writeDesign(sandbox / "fixture.sch", pages), 0);
    tool.configLines = {".LIB \"nom.lib\"", ".INC /" + std::string(299, 'p'), ""};
    tool.analysisCommands = [](aliasClient&, std::string& out) {
        out = ".TRAN 1n 10n\n";
        return 0;
    };
    EXPECT_EQ(run("fixture.sch"), msgNetlistWarnings);
    EXPECT_EQ(capture.count(msgNoSimulationModel), 1);
    EXPECT_EQ(capture.count(msgModelNoTemplate), 1);
    EXPECT_EQ(capture.count(msgTemplateUndefined), 1);
    for (const auto& m : capture.messages)
        if (m.number == msgModelNoTemplate)
            EXPECT_NE(m.text.find("Part 'R6' not included in simulation.  Has a MODEL but no TEMPLATE attribute."),
                      std::string::npos);
    expectGolden("fixture.cir", "fixture.cir");
    expectGolden("fixture.net", "fixture.net");
    expectGolden("fixture.als", "fixture.als");
    // The 300-character include is three physical lines.
    const std::string cir = sandbox.read("fixture.cir");
    EXPECT_NE(cir.find("\"\n+ \""), std::string::npos);
    for (std::size_t from = 0, end; (end = sandbox.read("fixture.net").find('\n', from)) != std::string::npos;
         from = end + 1)
        EXPECT_LE(end - from, 80u);
}

TEST_F(FlatNetlistTest, EmptyDesignAndSubcircuitMode) {
    ASSERT_EQ(nlgen::writeDesign(sandbox / "empty.sch", {{}}), 0);
    EXPECT_EQ(run("empty.sch"), 0);
    expectGolden("empty.cir", "empty.cir");
    expectGolden("empty.net", "empty.net");

    using nlgen::partSpec;
    ASSERT_EQ(nlgen::writeDesign(sandbox / "amp-1.sch", divider()), 0);
    EXPECT_EQ(run("amp-1.sch", true), 0);
    EXPECT_FALSE(std::filesystem::exists(sandbox / "amp-1.net"));
    expectGolden("amp-1.sub", "amp-1.sub");
    expectGolden("amp-1.cir", "amp-1.cir");
    EXPECT_NE(sandbox.read("amp-1.cir").find(".INC \"amp-1.sub\""), std::string::npos);
    EXPECT_NE(sandbox.read("amp-1.sub").find(".ENDS    amp_1\n"), std::string::npos);
}

// A page with a part record that cannot be read is netlisted without that part and named, as a
// schematic-by-schematic run names it; the run is not stopped by it.
TEST_F(FlatNetlistTest, APageWithAnUnreadablePartRecordIsNamedAndNetlisted) {
    ASSERT_EQ(nlgen::writeDesign(sandbox / "damaged.sch", divider()), 0);
    std::string text = sandbox.read("damaged.sch");
    const std::size_t at = text.find(" C ", text.find("part "));
    ASSERT_NE(at, std::string::npos);
    const std::size_t coords = at + 3, end = text.find(' ', text.find(' ', coords) + 1);
    // The same length, so the page index stays right: "nine" in place of a coordinate.
    text.replace(coords, end - coords, std::string("nine!") + std::string(end - coords - 5, 'x'));
    sandbox.file("damaged.sch", text);
    nltest::capturedReports reports;
    EXPECT_EQ(run("damaged.sch"), 0);
    const std::string net = sandbox.read("damaged.net");
    EXPECT_NE(net.find("R_R2"), std::string::npos) << net;
    EXPECT_EQ(net.find("C_C1"), std::string::npos) << net;
    bool named = false;
    for (const nltest::captured& m : reports.messages)
        named =
            named || (m.number == 2429 && m.text.find("page 1 of " + (sandbox / "damaged.sch")) != std::string::npos);
    EXPECT_TRUE(named) << reports.messages.size();
    EXPECT_EQ(reports.count(2530), 0);
}

TEST_F(FlatNetlistTest, AnErrorKeepsTheFilesOfTheLastGoodRun) {
    ASSERT_EQ(nlgen::writeDesign(sandbox / "keep.sch", divider()), 0);
    ASSERT_EQ(run("keep.sch"), 0);
    const std::string cir = sandbox.read("keep.cir"), net = sandbox.read("keep.net"), als = sandbox.read("keep.als");
    // The same design with a template naming a pin the part does not have (2404).
    auto pages = divider();
    pages[0][1].attrs[1].second = "R^@REFDES %1 %9 @VALUE";
    ASSERT_EQ(nlgen::writeDesign(sandbox / "next.sch", pages), 0);
    std::filesystem::rename(sandbox / "next.sch", sandbox / "keep.sch");
    const int st = run("keep.sch");
    EXPECT_NE(st, 0);
    EXPECT_NE(st, msgNetlistWarnings);
    EXPECT_EQ(sandbox.read("keep.cir"), cir);
    EXPECT_EQ(sandbox.read("keep.net"), net);
    EXPECT_EQ(sandbox.read("keep.als"), als);
    // A netlist file that cannot be made: 2533, and no file of the run.
    std::filesystem::create_directories(sandbox / "locked");
    ASSERT_EQ(nlgen::writeDesign(sandbox / "locked/d.sch", divider()), 0);
    std::filesystem::create_directories(sandbox / "locked/d.net");  // a folder where the file goes
    EXPECT_EQ(run("locked/d.sch"), msgCannotOpenFile);
    EXPECT_FALSE(std::filesystem::exists(sandbox / "locked/d.cir"));
    EXPECT_FALSE(std::filesystem::exists(sandbox / "locked/d.als"));
}

// The netlist file and the circuit file that includes it are replaced together: a circuit file
// that cannot be replaced leaves both files (and the ".par" and alias files) of the last good run.
TEST_F(FlatNetlistTest, AnUnwritableCircuitFileKeepsTheLastPair) {
    auto pages = divider();
    pages[0].push_back({"R", "P1", {"OUT", "0"}, {{"PART", "OPTPARAM"}, {"name1", "RV"}, {"initval1", "1k"}}});
    ASSERT_EQ(nlgen::writeDesign(sandbox / "pair.sch", pages), 0);
    const int first = run("pair.sch");
    ASSERT_TRUE(first == 0 || first == msgNetlistWarnings) << first;
    const std::string net = sandbox.read("pair.net"), cir = sandbox.read("pair.cir"), par = sandbox.read("pair.par");
    pages[0][1].attrs[0].second = "2k";
    pages[0].back().attrs[2].second = "2k";
    std::filesystem::remove(sandbox / "pair.sch");
    ASSERT_EQ(nlgen::writeDesign(sandbox / "pair.sch", pages), 0);
    namespace fs = std::filesystem;
    const std::string als = sandbox.read("pair.als");
    for (const char* f : {"pair.cir", "pair.par", "pair.als"}) {
        fs::permissions(sandbox / f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        EXPECT_EQ(run("pair.sch"), msgCannotOpenFile) << f;
        EXPECT_EQ(sandbox.read("pair.net"), net) << f;
        EXPECT_EQ(sandbox.read("pair.cir"), cir) << f;
        EXPECT_EQ(sandbox.read("pair.par"), par) << f;
        EXPECT_EQ(sandbox.read("pair.als"), als) << f;
        fs::permissions(sandbox / f, fs::perms::owner_write, fs::perm_options::add);
    }
    for (const auto& e : fs::directory_iterator(sandbox.path())) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name.find(".tmp") == std::string::npos || name.find(".lock") != std::string::npos) << name;
    }
    EXPECT_EQ(run("pair.sch"), first);
    EXPECT_NE(sandbox.read("pair.net").find("2k"), std::string::npos);
    EXPECT_NE(sandbox.read("pair.par").find("2k"), std::string::npos);
}

TEST_F(FlatNetlistTest, TheSimulatorRunsTheNetlist) {
    if (std::system("command -v ngspice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ngspice";
    ASSERT_EQ(nlgen::writeDesign(sandbox / "divider.sch", divider()), 0);
    tool.analysisCommands = [](aliasClient&, std::string& out) {
        out = ".TRAN 1n 10n\n.PRINT TRAN V(OUT)\n";
        return 0;
    };
    ASSERT_EQ(run("divider.sch"), 0);
    const std::string cmd = "cd '" + sandbox.path() + "' && ngspice -b divider.cir > ngspice.out 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << sandbox.read("ngspice.out");
    const std::string out = sandbox.read("ngspice.out");
    // Every printed value of V(OUT) is half the source's 1 V.
    std::size_t values = 0;
    std::size_t from = 0;
    while (from < out.size()) {
        std::size_t eol = out.find('\n', from);
        if (eol == std::string::npos) eol = out.size();
        const std::string line = out.substr(from, eol - from);
        from = eol + 1;
        double index = 0, time = 0, v = 0;
        if (std::sscanf(line.c_str(), "%lf %lf %lf", &index, &time, &v) == 3) {
            EXPECT_NEAR(v, 0.5, 1e-6) << line;
            ++values;
        }
    }
    EXPECT_GT(values, 3u) << out;
}

TEST(FlatNetlistLines, WrapAndIdentifiers) {
    // 77 characters, a blank and one letter stay one line of 79; two letters move to "+ ".
    const std::string base(77, 'x');
    EXPECT_EQ(wrappedText(base + " a"), base + " a\n");
    EXPECT_EQ(wrappedText(base + " ab"), base + "\n+  ab\n");
    EXPECT_EQ(toIdentifier("amp-1.v2"), "amp_1_v2");
    // The waveform viewer's line per data collection, collect-all switch and format.
    struct row {
        int collection;
        bool all, csdf;
        const char* line;
    } rows[] = {
        {0, true, false, ".OSTLE V(*) I(*) W(*) D(*) NOISE(*) \n"},
        {0, false, true, ".OSTLE/CSDF V(alias(*)) I(alias(*)) W(alias(*)) D(alias(*)) NOISE(alias(*)) \n"},
        {1, true, false, ""},                          // at markers only: the marker statements say it
        {2, true, false, ""},                          // none, plain: 7 characters, not written
        {2, true, true, ".OSTLE/CSDF \n"},             // none, CSDF: the bare prefix is longer than 8
        {0x20, true, false, ".OSTLE V(alias(*)) \n"},  // any other value is the mask itself
    };
    for (const row& r : rows)
        EXPECT_EQ(waveformLine(waveformMask(r.collection, r.all), r.csdf), r.line) << r.collection;
    EXPECT_EQ(toIdentifier(std::string(2000, 'a')).size(), 1024u);
}

}  // namespace

namespace {

TEST_F(FlatNetlistTest, GeneratedChainNetlistsCleanly) {
    // The benchmark's designs: two pages of chain, and distinct blocks.
    for (int block : {0, 100}) {
        const std::string name = "chain" + std::to_string(block) + ".sch";
        ASSERT_EQ(nlgen::writeChain(sandbox / name, 2000, 1000, block), 0);
        capture.messages.clear();
        EXPECT_EQ(run(name), 0) << block;
        for (const auto& m : capture.messages) ADD_FAILURE() << m.number << " " << m.text;
    }
}

}  // namespace

namespace {

TEST_F(FlatNetlistTest, OptimizerBlockAndTheRootIncludeListOfEachRun) {
    auto pages = divider();
    pages[0].push_back({"R",
                        "P1",
                        {"OUT", "0"},
                        {{"PART", "OPTPARAM"},
                         {"name1", "RL"},
                         {"initval1", "1k"},
                         {"curval1", "2k"},
                         {"name2", "CL"},
                         {"initval2", "1p"}}});
    ASSERT_EQ(nlgen::writeDesign(sandbox / "opt.sch", pages), 0);
    netlistRootLists root;
    root.includeFiles.push_back("left over from before");
    for (int pass = 0; pass < 2; ++pass) {
        nlgen::openedDesign d;
        ASSERT_EQ(d.open(sandbox / "opt.sch"), 0);
        netlistRunOptions o;
        o.root = &root;
        EXPECT_EQ(runNetlister(tool, d.design(), shell, o), 0);
        // Cleared at the start of each run: one entry, never the earlier runs' ones.
        EXPECT_EQ(root.includeFiles, (std::vector<std::string>{sandbox / "opt.par"})) << pass;
    }
    EXPECT_EQ(sandbox.read("opt.par"), "* Optimizer Parameters *\n\n.param RL = 1k\n.param CL = 1p\n");

    // A second optimizer part is refused with a warning on it; the first one's block stands.
    pages[0].push_back({"R", "P2", {"OUT", "0"}, {{"PART", "OPTPARAM"}, {"name1", "XX"}, {"initval1", "5"}}});
    ASSERT_EQ(nlgen::writeDesign(sandbox / "opt2.sch", pages), 0);
    capture.messages.clear();
    EXPECT_EQ(run("opt2.sch"), msgNetlistWarnings);
    EXPECT_EQ(capture.count(msgOptimizerRepeated), 1);
    EXPECT_EQ(sandbox.read("opt2.par"), "* Optimizer Parameters *\n\n.param RL = 1k\n.param CL = 1p\n");
    const std::string cir = sandbox.read("opt2.cir");
    EXPECT_EQ(cir.find(".par\""), cir.rfind(".par\""));  // included once
    EXPECT_NE(sandbox.read("opt.cir").find(".INC \"" + sandbox / "opt.par\""), std::string::npos);
}

}  // namespace

namespace {

// Fills the floating-net list the way the connectivity passes would, then writes.
class floatingNetsWriter : public kelborNetlist {
public:
    using kelborNetlist::kelborNetlist;
    std::vector<std::string> names;
    int write(netlistRunData& run) override {
        for (const std::string& want : names)
            for (net* n : run.ctx.nets.liveNets())
                if (n && n->name == want) run.floatingNets.push_back(n);
        return writeFlatNetlist(run);
    }
};

TEST_F(FlatNetlistTest, MarkerStatementsAndFloatingNetFixups) {
    ASSERT_EQ(nlgen::writeDesign(sandbox / "mk.sch", divider()), 0);
    itemList markers;
    markers.add(new markerRec("V(OUT)", "RED", markerVoltage, "/"));
    markers.add(new markerRec("I(R1)", "", markerCurrent, "/"));
    markers.add(new markerRec("V(GONE)", "", markerVoltage, "/"));
    const markerTranslator translate = [](const std::string& e, std::string& out) {
        if (e.find("GONE") != std::string::npos) return false;
        out = e;
        return true;
    };
    struct row {
        int dataCollection;
        bool collectAll;
        bool csdf;
        std::string statements;  // the marker lines expected after the ".OSTLE" line
    };
    const row rows[] = {
        {1, true, false, ".ostle V(OUT)\n.ostle I(R1)\n"},  // at markers only
        {1, false, true, ".ostle/CSDF V(OUT)\n.ostle/CSDF I(R1)\n"},
        {0, true, false, ""},  // all data: no marker lines
        {0, false, false, ""},
        {2, true, false, ""},                    // none
        {0x40, true, false, ".ostle V(OUT)\n"},  // V at markers only, by the value itself
        {0x4400, true, false, ".ostle I(R1)\n"},
    };
    for (const row& r : rows) {
        tool.hasWaveformSetup = true;
        tool.dataCollection = r.dataCollection;
        tool.collectAll = r.collectAll;
        tool.csdf = r.csdf;
        nlgen::openedDesign d;
        ASSERT_EQ(d.open(sandbox / "mk.sch"), 0);
        netlistRunOptions o;
        o.markers = &markers;
        o.translateMarker = translate;
        o.writerFactory = [](const netlistTool& t) {
            auto w = std::make_unique<floatingNetsWriter>(t);
            w->names = {"OUT", "IN"};
            return w;
        };
        EXPECT_EQ(runNetlister(tool, d.design(), shell, o), 0) << r.dataCollection;
        const std::string cir = sandbox.read("mk.cir");
        const std::string ostle = waveformLine(waveformMask(r.dataCollection, r.collectAll), r.csdf);
        const std::string tail = ostle + r.statements + "\n\n.END\n";
        ASSERT_GE(cir.size(), tail.size());
        EXPECT_EQ(cir.substr(cir.size() - tail.size()), tail) << r.dataCollection << " " << r.collectAll;
        EXPECT_EQ(cir.find(".ostle V(GONE)"), std::string::npos);
        // The fixups close the netlist file, numbered from 1 in list order.
        const std::string net = sandbox.read("mk.net");
        const std::string fixups =
            "\n** Floating/unmodeled pin fixups **\nR__UC0001    OUT  0  {1/GMIN}\nR__UC0002    IN  0  {1/GMIN}\n\n\n";
        ASSERT_GE(net.size(), fixups.size());
        EXPECT_EQ(net.substr(net.size() - fixups.size()), fixups);
    }
    deleteMarkerRecs(markers);
    // Without floating nets the netlist file has no fixup section (the golden files hold none).
    EXPECT_EQ(run("mk.sch"), 0);
    EXPECT_EQ(sandbox.read("mk.net").find("fixups"), std::string::npos);
}

}  // namespace

namespace {

// Marks R2 as a Xilinx part implemented by an FPGA file, as the record pass will.
class xilinxWriter : public kelborNetlist {
public:
    using kelborNetlist::kelborNetlist;
    std::string implementation;
    int write(netlistRunData& run) override {
        for (auto& r : run.ctx.parts.records)
            if (r->pairValue("refdes") == "R2") {
                r->flags = (r->flags | recFpga) & ~recLeaf;
                r->implementation = implementation;
            }
        return writeFlatNetlist(run);
    }
};

TEST_F(FlatNetlistTest, XilinxPartsGetAnInstanceAndTheirSubcircuitInclude) {
    ASSERT_EQ(nlgen::writeDesign(sandbox / "fx.sch", divider()), 0);
    nlgen::openedDesign d;
    ASSERT_EQ(d.open(sandbox / "fx.sch"), 0);
    netlistRunOptions o;
    const std::string impl = sandbox / "impl/my-chip.bit";
    o.writerFactory = [impl](const netlistTool& t) {
        auto w = std::make_unique<xilinxWriter>(t);
        w->implementation = impl;
        return w;
    };
    EXPECT_EQ(runNetlister(tool, d.design(), shell, o), 0);
    const std::string net = sandbox.read("fx.net");
    const std::size_t include = net.find(".INC \"" + sandbox / "impl/my-chip.sub\"\n");
    ASSERT_NE(include, std::string::npos) << net;
    // The instance line names the subcircuit after the file, before its include; R2 gets no
    // device line of its own.
    const std::size_t instance = net.find("my_chip");
    EXPECT_LT(instance, include) << net;
    EXPECT_EQ(net.find("R_R2 "), std::string::npos) << net;
    EXPECT_NE(net.find("R_R1 "), std::string::npos) << net;
}

}  // namespace

namespace {

bool pageLoaded(schematic& doc, int n) {
    page* pg = nullptr;
    return doc.getPage(n, &pg) == 0 && pg;
}

// Every part of a page in memory still carries its reference designator and its pin records: a
// run lets go of them only on pages it read for itself.
bool partsAreWhole(schematic& doc, int n) {
    page* pg = nullptr;
    if (doc.getPage(n, &pg) != 0 || !pg) return false;
    typedItemIter<part> it(&pg->parts);
    std::size_t parts = 0;
    for (part* p = it.first(); p; p = it.next(), ++parts) {
        if (!p->attributes || !p->attributes->findById(ATTR_REFDES)) return false;
        if (p->symbol && p->symbol->pinCount() > 0 && (!p->pins || p->pinCount != p->symbol->pinCount())) return false;
    }
    return parts > 0;
}

TEST_F(FlatNetlistTest, PagesTheRunReadGoOnceWalkedWithTheSameNetlistAndMessages) {
    using nlgen::partSpec;
    // Three pages joined by labels, with ports and parts the writer reports on every page.
    std::vector<std::vector<partSpec>> pages;
    for (int p = 1; p <= 3; ++p) {
        const std::string in = "N" + std::to_string(p - 1), out = "N" + std::to_string(p);
        pages.push_back({
            {"R", "R" + std::to_string(p), {in, out}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
            {"C", "C" + std::to_string(p), {out, "0"}, {{"VALUE", "1p"}, {"TEMPLATE", nlgen::capacitorTemplate}}},
            {"R", "RM" + std::to_string(p), {out, "0"}, {{"MODEL", "RMOD"}}},
            {"PORT", "P" + std::to_string(p), {out}, {}},
            {"GLOBAL", "0", {}, {}},
        });
    }
    pages[0].push_back({"V", "V1", {"N0", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}});
    ASSERT_EQ(nlgen::writeDesign(sandbox / "pages.sch", pages), 0);
    // The same with a supply net tied to ground on other pages: reported at both ports after the walk.
    pages[1].push_back({"GLOBAL", "$D_HI", {"N2"}, {}});
    pages[2].push_back({"GLOBAL", "$D_LO", {"N2"}, {}});
    ASSERT_EQ(nlgen::writeDesign(sandbox / "power.sch", pages), 0);
    ASSERT_EQ(nlgen::writeChain(sandbox / "chain.sch", 3000, 1000), 0);

    struct outcome {
        int status = 0;
        std::vector<std::string> messages;
        std::string cir, net, als;
    };
    // Pages loaded before the run (as a window holds the pages it shows) stay; the rest go.
    struct row {
        const char* what;
        std::vector<int> loadedBefore;
    } rows[] = {
        {"every page held", {1, 2, 3}},
        {"none held", {}},
        {"the middle page held", {2}},
    };
    for (const char* design : {"pages", "power", "chain"}) {
        std::vector<outcome> outcomes;
        for (const row& r : rows) {
            fullCapture messages;
            theNetlistReporter().setErrorHandler(&messages);
            nlgen::openedDesign d;
            ASSERT_EQ(d.open(sandbox / (std::string(design) + ".sch")), 0);
            for (int n : r.loadedBefore) {
                page* pg = nullptr;
                ASSERT_EQ(d.document().loadPage(n, &pg), 0);
            }
            outcome o;
            o.status = runNetlister(tool, d.design(), shell, netlistRunOptions{});
            o.messages = messages.lines;
            o.cir = sandbox.read(std::string(design) + ".cir");
            o.net = sandbox.read(std::string(design) + ".net");
            o.als = sandbox.read(std::string(design) + ".als");
            for (int n = 1; n <= 3; ++n) {
                const bool held = std::find(r.loadedBefore.begin(), r.loadedBefore.end(), n) != r.loadedBefore.end();
                EXPECT_EQ(pageLoaded(d.document(), n), held) << design << ", " << r.what << ", page " << n;
                if (held) EXPECT_TRUE(partsAreWhole(d.document(), n)) << design << ", " << r.what << ", page " << n;
            }
            outcomes.push_back(std::move(o));
        }
        theNetlistReporter().setErrorHandler(&capture);
        const outcome& held = outcomes[0];
        EXPECT_EQ(held.net.empty(), std::string(design) == "power") << design;
        if (std::string(design) != "chain") EXPECT_FALSE(held.messages.empty()) << design;
        for (std::size_t i = 1; i < outcomes.size(); ++i) {
            EXPECT_EQ(outcomes[i].status, held.status) << design << ", " << rows[i].what;
            EXPECT_EQ(outcomes[i].messages, held.messages) << design << ", " << rows[i].what;
            EXPECT_EQ(outcomes[i].cir, held.cir) << design << ", " << rows[i].what;
            EXPECT_EQ(outcomes[i].net, held.net) << design << ", " << rows[i].what;
            EXPECT_EQ(outcomes[i].als, held.als) << design << ", " << rows[i].what;
        }
    }
}

TEST_F(FlatNetlistTest, ADesignLetsGoOnlyAnUnmodifiedPageItReadItself) {
    ASSERT_EQ(nlgen::writeChain(sandbox / "two.sch", 20, 10), 0);
    nlgen::openedDesign d;
    ASSERT_EQ(d.open(sandbox / "two.sch"), 0);
    netlistDesign& design = d.design();
    EXPECT_FALSE(design.pageReadForWalk(1));
    EXPECT_FALSE(design.releasePage(1));  // never asked for
    page* held = nullptr;
    ASSERT_EQ(d.document().loadPage(2, &held), 0);
    page* first = design.pageAt(1);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(design.pageAt(2), held);
    // Only a page the run read itself is the walk's alone, and only while unmodified.
    EXPECT_TRUE(design.pageReadForWalk(1));
    EXPECT_FALSE(design.pageReadForWalk(2));
    EXPECT_FALSE(design.releasePage(2));  // it was in memory before
    EXPECT_TRUE(pageLoaded(d.document(), 2));
    // A page changed in memory since it was read stays until it is written.
    first->state |= PAGE_MODIFIED;
    EXPECT_FALSE(design.pageReadForWalk(1));
    EXPECT_FALSE(design.releasePage(1));
    EXPECT_TRUE(pageLoaded(d.document(), 1));
    first->state &= ~PAGE_MODIFIED;
    // Found in memory at the last asking: the page stays.
    ASSERT_EQ(design.pageAt(1), first);
    EXPECT_FALSE(design.releasePage(1));
    ASSERT_EQ(d.document().unloadPage(1), 0);
    ASSERT_NE(design.pageAt(1), nullptr);
    EXPECT_TRUE(design.releasePage(1));
    EXPECT_FALSE(pageLoaded(d.document(), 1));
    EXPECT_FALSE(design.releasePage(1));  // once
}

// A run cancelled while a page's records are checked (its parts have let go of their attributes)
// still lets go of that page: what stays in memory is what was there before the run, whole.
TEST_F(FlatNetlistTest, ACancelledRunLeavesNoPageItReadInMemory) {
    class cancelAtFirstPart : public nltest::quietShell {
    public:
        bool cancelled(int percent) override { return percent >= 0; }
    };
    ASSERT_EQ(nlgen::writeChain(sandbox / "cut.sch", 30, 10), 0);
    for (const std::vector<int>& loadedBefore : {std::vector<int>{}, std::vector<int>{2}, std::vector<int>{1, 3}}) {
        nlgen::openedDesign d;
        ASSERT_EQ(d.open(sandbox / "cut.sch"), 0);
        for (int n : loadedBefore) {
            page* pg = nullptr;
            ASSERT_EQ(d.document().loadPage(n, &pg), 0);
        }
        cancelAtFirstPart cancelling;
        EXPECT_EQ(runNetlister(tool, d.design(), cancelling, netlistRunOptions{}), msgNetlistAborted);
        for (int n = 1; n <= 3; ++n) {
            const bool held = std::find(loadedBefore.begin(), loadedBefore.end(), n) != loadedBefore.end();
            EXPECT_EQ(pageLoaded(d.document(), n), held) << "page " << n << " of " << loadedBefore.size();
            if (held) EXPECT_TRUE(partsAreWhole(d.document(), n)) << "page " << n;
        }
    }
}

}  // namespace

// Parts whose lines are made as their pages are done give the files and messages the writer gives
// when it holds every record to the end (a writer of the caller's choosing does: it may read any
// record).
TEST_F(FlatNetlistTest, LinesMadeAsEachPageIsDoneAreThoseOfTheHeldRecords) {
    using nlgen::partSpec;
    // Page 1's SIG is named OUTP by a port on page 3; LATE's only pin on page 1 meets its second on
    // page 2; a device expression on page 3 names a part of page 1; parts the writer reports on.
    std::vector<std::vector<partSpec>> pages = {
        {
            {"V", "V1", {"SIG", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
            {"R", "R1", {"SIG", "MID"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
            {"R", "R5", {"LATE", "0"}, {{"VALUE", "2k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
            {"R", "R6", {"MID", "0"}, {{"MODEL", "*NOMODEL*"}, {"TEMPLATE", nlgen::resistorTemplate}}},
        },
        {
            {"C", "C5", {"LATE", "0"}, {{"VALUE", "1p"}, {"TEMPLATE", nlgen::capacitorTemplate}}},
            {"R", "R7", {"MID", "0"}, {{"MODEL", "RMOD"}}},
        },
        {
            {"PORT", "OUTP", {"SIG"}, {}},
            {"R", "R9", {"SIG", "0"}, {{"VALUE", "1k"}, {"TEMPLATE", "R^@REFDES %1 %2 {I(R1)*2}"}}},
            {"C", "C9", {"MID", "LATE"}, {{"VALUE", "1p"}, {"TEMPLATE", nlgen::capacitorTemplate}}},
        },
    };
    ASSERT_EQ(nlgen::writeDesign(sandbox / "later.sch", pages), 0);
    // A node name the netlist cannot take fails the run, reported on its part.
    auto illegal = pages;
    illegal[1].push_back({"R", "R8", {"MID", "N#8"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}});
    ASSERT_EQ(nlgen::writeDesign(sandbox / "illegal.sch", illegal), 0);
    // Pins left alone on every page float: the run fails with the same messages, each naming its
    // own part.
    pages[1].push_back({"R", "RF", {"", "0"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}});
    pages[0].push_back({"R", "RG", {"MID", ""}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}});
    ASSERT_EQ(nlgen::writeDesign(sandbox / "floating.sch", pages), 0);
    // Unnamed nets across pages: the generated names count the nets of every page.
    ASSERT_EQ(nlgen::writeChain(sandbox / "chain.sch", 3000, 1000), 0);
    // Blocks among the parts: each block's parts follow it, before the parts after it; a part in the
    // block names a device of the top.
    nlgen::defineBlockSymbol("EARLYBLK", {"IN", "OUT"}, "eblk.sch");
    ASSERT_EQ(
        nlgen::writeDesign(sandbox / "eblk.sch",
                           {{{"PORT", "IN", {}, {}},
                             {"PORT", "OUT", {}, {}},
                             {"R", "R1", {"IN", "OUT"}, {{"VALUE", "1k"}, {"TEMPLATE", "R^@REFDES %1 %2 {I(R2)}"}}},
                             {"C", "C1", {"OUT", "0"}, {{"VALUE", "1p"}, {"TEMPLATE", nlgen::capacitorTemplate}}}}}),
        0);
    ASSERT_EQ(
        nlgen::writeDesign(sandbox / "blocks.sch",
                           {{{"V", "V1", {"A", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
                             {"EARLYBLK", "X1", {"A", "B"}, {}},
                             {"R", "R2", {"B", "C"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}}},
                            {{"R", "R3", {"C", "D"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
                             {"EARLYBLK", "X2", {"D", "E"}, {}},
                             {"C", "C4", {"E", "0"}, {{"VALUE", "1p"}, {"TEMPLATE", nlgen::capacitorTemplate}}}}}),
        0);
    // Copies of blocks, nested and in a row, their parts' lines made as each instance is expanded:
    // a part in each block the writer reports on (kept as a record among the lines), a part whose
    // value comes from the block it is in (each copy its own), a part whose alias entry is two lines
    // (each copy's entry read as its text), parts after a nested block, a second page, and the top
    // ending in a part after a block.
    nlgen::defineBlockSymbol("CLEAF", {"IN", "OUT"}, "cleaf.sch");
    nlgen::defineBlockSymbol("CPAIR", {"IN", "OUT"}, "cpair.sch");
    ASSERT_EQ(nlgen::writeDesign(sandbox / "cleaf.sch",
                                 {{{"PORT", "IN", {}, {}},
                                   {"PORT", "OUT", {}, {}},
                                   {"R", "R1", {"IN", "MID"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
                                   {"R", "RM1", {"MID", "0"}, {{"MODEL", "RMOD"}}},
                                   {"R", "R2", {"MID", "OUT"}, {{"TEMPLATE", "R^@REFDES %1 %2 @RVAL"}}}},
                                  {{"C", "C1", {"MID", "0"}, {{"VALUE", "1p"}, {"TEMPLATE", nlgen::capacitorTemplate}}},
                                   {"R",
                                    "R4",
                                    {"MID", "0"},
                                    {{"VALUE", "4k"}, {"TEMPLATE", "R^@REFDES %1 %2 @VALUE\\nC^@REFDES %2 0 1p"}}}}}),
              0);
    ASSERT_EQ(
        nlgen::writeDesign(sandbox / "cpair.sch",
                           {{{"PORT", "IN", {}, {}},
                             {"PORT", "OUT", {}, {}},
                             {"R", "R1", {"IN", "A"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
                             {"CLEAF", "X1", {"A", "B"}, {{"RVAL", "2k"}}},
                             {"R", "R2", {"B", "C"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
                             {"CLEAF", "X2", {"C", "OUT"}, {{"RVAL", "3k"}}},
                             {"C", "C1", {"OUT", "0"}, {{"VALUE", "1p"}, {"TEMPLATE", nlgen::capacitorTemplate}}}}}),
        0);
    ASSERT_EQ(
        nlgen::writeDesign(sandbox / "copies.sch",
                           {{{"V", "V1", {"T0", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
                             {"CPAIR", "X1", {"T0", "T1"}, {}},
                             {"CPAIR", "X2", {"T1", "T2"}, {}},
                             {"CLEAF", "X5", {"T2", "T3"}, {{"RVAL", "5k"}}},
                             {"CPAIR", "X3", {"T3", "T4"}, {}}},
                            {{"R", "R3", {"T4", "T5"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
                             {"CPAIR", "X4", {"T5", "T6"}, {}},
                             {"C", "C4", {"T6", "0"}, {{"VALUE", "1p"}, {"TEMPLATE", nlgen::capacitorTemplate}}}}}),
        0);
    // Alias entries the store reads as their text: a node named with a blank (the store splits the
    // entry there), an entry of two lines; beside them entries handed over as their parts.
    ASSERT_EQ(
        nlgen::writeDesign(
            sandbox / "entries.sch",
            {{{"V", "V1", {"SIG", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
              {"PORT", "MY NET", {"SIG"}, {}},
              {"R", "R1", {"SIG", "MID"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
              {"R", "R2", {"MID", "0"}, {{"VALUE", "2k"}, {"TEMPLATE", "R^@REFDES %1 %2 @VALUE\\nC^@REFDES %2 0 1p"}}},
              {"C", "C3", {"MID", "0"}, {{"VALUE", "1p"}, {"TEMPLATE", nlgen::capacitorTemplate}}}}}),
        0);

    // Node texts made from net names: dots become '_', brackets go, and a character no node may hold
    // behind them still fails the run.
    const std::vector<partSpec> named = {
        {"V", "V1", {"A.B", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
        {"R", "R1", {"A.B", "D[3]"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
        {"R", "R2", {"D[3]", "E.F[12]"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
        {"C", "C1", {"E.F[12]", "0"}, {{"VALUE", "1p"}, {"TEMPLATE", nlgen::capacitorTemplate}}}};
    ASSERT_EQ(nlgen::writeDesign(sandbox / "names.sch", {named}), 0);
    auto illegalNamed = named;
    illegalNamed.push_back({"R", "R3", {"G.H[1]#", "0"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}});
    ASSERT_EQ(nlgen::writeDesign(sandbox / "illegalnamed.sch", {illegalNamed}), 0);

    for (const char* design :
         {"later", "illegal", "floating", "chain", "blocks", "copies", "entries", "names", "illegalnamed"}) {
        const earlyRun early = runEarlyOrHeld(design, false);
        const earlyRun held = runEarlyOrHeld(design, true);
        EXPECT_GT(early.early, 0u) << design;
        EXPECT_EQ(held.early, 0u) << design;
        EXPECT_EQ(early.status, held.status) << design;
        EXPECT_EQ(early.messages, held.messages) << design;
        EXPECT_EQ(early.cir, held.cir) << design;
        EXPECT_EQ(early.net, held.net) << design;
        EXPECT_EQ(early.als, held.als) << design;
        // The lines' texts wait in the scratch file, not in memory: of the chain's 3,000 lines
        // (over 100 bytes each) no more than one piece of the store is held.
        if (std::string(design) == "chain") EXPECT_LT(early.heldDetails, early.early * 100 / 4) << design;
        if (std::string(design) == "blocks") {
            // V1, the first block's parts, R2 and R3, the second block's parts, C4.
            const std::size_t v1 = early.net.find("V_V1"), x1 = early.net.find("R_X1_R1"), r2 = early.net.find("R_R2"),
                              r3 = early.net.find("R_R3"), x2 = early.net.find("R_X2_R1"), c4 = early.net.find("C_C4");
            EXPECT_TRUE(v1 < x1 && x1 < r2 && r2 < r3 && r3 < x2 && x2 < c4 && c4 != std::string::npos) << early.net;
        }
        if (std::string(design) == "copies") {
            // Every block part but the reported one is a line: V1, R3, C4; R1, R2, C1 of each of the
            // four pairs and R1, R2, C1, R4 of the nine leaves (two in each pair, one in the top).
            EXPECT_EQ(early.early, 3u + 4 * 3 + 9 * 4) << early.net;
            for (const char* records : {"device\tR_X4_X2_R4\tX4.X2.R4\npin\tX4.X2.R4\t1\tX4_X2_MID\n",
                                        "device\tC_X4_X2_R4\tX4.X2.R4\npin\tX4.X2.R4\t2\tX4_X2_0\n"})
                EXPECT_NE(early.als.find(records), std::string::npos) << records << "\n" << early.als;
            // Each copy's value from its own block.
            for (const char* line : {"R_X1_X1_R2         X1_X1_MID X1_B 2k", "R_X4_X2_R2         X4_X2_MID T6 3k",
                                     "R_X5_R2         X5_MID T3 5k"})
                EXPECT_NE(early.net.find(line), std::string::npos) << line << "\n" << early.net;
        }
        if (std::string(design) == "entries") {
            for (const char* records : {"pin\tR1\t1\tMY\npin\tR1\t2\tMID\n", "device\tC_R2\tR2\n",
                                        "device\tC_C3\tC3\npin\tC3\t1\tMID\npin\tC3\t2\t0\n"})
                EXPECT_NE(early.als.find(records), std::string::npos) << records << "\n" << early.als;
        }
        if (std::string(design) == "names") {
            for (const char* line : {"R_R1         A_B D3 1k", "R_R2         D3 E_F12 1k"})
                EXPECT_NE(early.net.find(line), std::string::npos) << line << "\n" << early.net;
        }
        if (std::string(design) == "later") {
            EXPECT_NE(early.net.find("R_R1         OUTP "), std::string::npos) << early.net;
            EXPECT_NE(early.net.find("R_R5         LATE 0"), std::string::npos) << early.net;
        }
        // The failed runs say why, at the part.
        const std::map<std::string, std::string> failures = {{"illegal", "illegal Kelbor net name 'N#8'"},
                                                             {"floating", "Floating pin: RF"},
                                                             {"illegalnamed", "illegal Kelbor net name 'G_H1#'"}};
        if (auto f = failures.find(design); f != failures.end()) {
            EXPECT_TRUE(early.net.empty()) << design;
            bool said = false;
            for (const std::string& m : early.messages) said = said || m.find(f->second) != std::string::npos;
            EXPECT_TRUE(said) << design;
        }
        if (std::string(design) == "floating") {
            for (const char* floating : {"Floating pin: RF pin 1", "Floating pin: RG pin 2"}) {
                bool said = false;
                for (const std::string& m : early.messages) said = said || m.find(floating) != std::string::npos;
                EXPECT_TRUE(said) << floating;
            }
        }
    }
}

// A run of many early lines reads their details back from the scratch file piece by piece as it
// writes them; what it writes is still what the held records give, in order: lines, alias entries
// (as parts and as text), the records among the lines, and the messages, a failed line's among them
// at its place.
TEST_F(FlatNetlistTest, ManyEarlyLinesAreWrittenInTheRunsOrderAsTheHeldRecordsAre) {
    using nlgen::partSpec;
    // A chain of 10,000 resistors, 1,000 a page: their details fill many pieces of the scratch file.
    constexpr int parts = 10000;
    auto chain = [](int badAt) {
        std::vector<std::vector<partSpec>> pages(parts / 1000);
        pages[0].push_back({"V", "V1", {"N0", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}});
        for (int i = 1; i <= parts; ++i) {
            const std::string ref = std::to_string(i);
            std::vector<std::string> nets = {"N" + std::to_string(i - 1), "N" + ref};
            if (i == badAt) nets[1] = "N#" + ref;
            std::vector<std::pair<std::string, std::string>> attrs = {{"VALUE", ref},
                                                                      {"TEMPLATE", nlgen::resistorTemplate}};
            // Records among the lines: one the writer warns of, one whose line reads another part.
            if (i == 4321) attrs = {{"MODEL", "*NOMODEL*"}, {"TEMPLATE", nlgen::resistorTemplate}};
            if (i == 6000) attrs[1].second = "R^@REFDES %1 %2 {I(R1)*2}";
            // An entry of two lines, the store reads it as its text.
            if (i == 7777) attrs[1].second = "R^@REFDES %1 %2 @VALUE\\nC^@REFDES %2 0 1p";
            pages[static_cast<std::size_t>((i - 1) / 1000)].push_back({"R", "R" + ref, nets, attrs});
        }
        // A node named with a blank: its entries are read as their text.
        pages[5].push_back({"PORT", "MY NET", {"N5500"}, {}});
        pages.back().push_back(
            {"C", "C1", {"N" + std::to_string(parts), "0"}, {{"VALUE", "1p"}, {"TEMPLATE", nlgen::capacitorTemplate}}});
        return pages;
    };
    ASSERT_EQ(nlgen::writeDesign(sandbox / "many.sch", chain(0)), 0);
    // A node the netlist cannot take, in the middle: the run fails with its message at its place.
    ASSERT_EQ(nlgen::writeDesign(sandbox / "manybad.sch", chain(5003)), 0);
    // Files this large are compared as a whole and shown from where they first differ.
    const auto sameText = [](const std::string& a, const std::string& b) -> testing::AssertionResult {
        const std::size_t at = static_cast<std::size_t>(
            std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())), b.begin())
                .first -
            a.begin());
        if (a == b) return testing::AssertionSuccess();
        const std::size_t from = at < 200 ? 0 : at - 200;
        return testing::AssertionFailure() << "from byte " << at << ":\n"
                                           << a.substr(from, 400) << "\n-- against --\n"
                                           << b.substr(from, 400);
    };
    for (const char* design : {"many", "manybad"}) {
        const earlyRun early = runEarlyOrHeld(design, false);
        const earlyRun held = runEarlyOrHeld(design, true);
        EXPECT_GT(early.early, 9000u) << design;
        EXPECT_EQ(early.status, held.status) << design;
        EXPECT_EQ(early.messages, held.messages) << design;
        EXPECT_TRUE(sameText(early.cir, held.cir)) << design;
        EXPECT_TRUE(sameText(early.net, held.net)) << design;
        EXPECT_TRUE(sameText(early.als, held.als)) << design;
    }
    const earlyRun many = runEarlyOrHeld("many", false);
    EXPECT_FALSE(many.messages.empty());
    for (const char* line :
         {"R_R1         N0 N1 1", "R_R5500         N5499 MY NET 5500", "R_R9999         N9998 N9999 9999"})
        EXPECT_NE(many.net.find(line), std::string::npos) << line;
    for (const char* records : {"pin\tR5501\t1\tMY\n", "device\tC_R7777\tR7777\n", "pin\tR9999\t2\tN9999\n"})
        EXPECT_NE(many.als.find(records), std::string::npos) << records;
    const earlyRun bad = runEarlyOrHeld("manybad", false);
    EXPECT_TRUE(bad.net.empty());
}

// A part's line is made early only from the template attribute the writer would choose: the tool's
// first name the part carries (letter case aside), which must be TEMPLATE; a part carrying a name the
// tool lists before it, or a MODEL of "*NOMODEL*" in any case, is written as its record is.
TEST_F(FlatNetlistTest, EarlyLinesChooseTheTemplateTheToolNamesFirst) {
    using nlgen::partSpec;
    const std::string alt = "R^@REFDES %1 %2 ALT@VALUE";
    ASSERT_EQ(
        nlgen::writeDesign(
            sandbox / "choice.sch",
            {{{"V", "V1", {"A", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
              {"R", "R1", {"A", "B"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
              {"R", "R2", {"B", "C"}, {{"VALUE", "2k"}, {"ALTTEMPLATE", alt}, {"TEMPLATE", nlgen::resistorTemplate}}},
              {"R", "R3", {"C", "D"}, {{"model", "*nomodel*"}, {"TEMPLATE", nlgen::resistorTemplate}}},
              {"R", "R4", {"D", "E"}, {{"VALUE", "4k"}, {"Template", nlgen::resistorTemplate}}},
              {"R", "R5", {"E", "0"}, {{"VALUE", "5k"}, {"TEMPLATE", "  "}, {"ALTTEMPLATE", alt}}}}}),
        0);
    const struct {
        const char* names;
        bool early;  // some part's line is made early
    } tools[] = {
        {"template", true}, {"ALTTEMPLATE,template", true}, {" Template , ALTTEMPLATE", true}, {"OTHER", false}};
    for (const auto& t : tools) {
        tool.templateAttributes = t.names;
        const earlyRun early = runEarlyOrHeld("choice", false);
        const earlyRun held = runEarlyOrHeld("choice", true);
        EXPECT_EQ(early.early > 0, t.early) << t.names;
        EXPECT_EQ(early.status, held.status) << t.names;
        EXPECT_EQ(early.messages, held.messages) << t.names;
        EXPECT_EQ(early.net, held.net) << t.names;
        EXPECT_EQ(early.als, held.als) << t.names;
    }
    tool.templateAttributes = "ALTTEMPLATE,template";
    const earlyRun altFirst = runEarlyOrHeld("choice", false);
    EXPECT_NE(altFirst.net.find("R_R2         B C ALT2k"), std::string::npos) << altFirst.net;
    EXPECT_NE(altFirst.net.find("R_R4         D E 4k"), std::string::npos) << altFirst.net;
}

// Parts of one template and pin layout share the line the stages make once, filled with each
// part's values; a part whose values the stages would treat otherwise (a dot, a blank, a brace, a
// reference, a dash, a plus) or whose template has more than references is made the whole
// way. Either way the files are those of the held records, short references as before.
TEST_F(FlatNetlistTest, PartsOfOneTemplateShareItsShapeOnlyWithPlainValues) {
    using nlgen::partSpec;
    struct row {
        const char* refdes;
        std::vector<std::pair<std::string, std::string>> attrs;
        bool shaped;  // its line filled from the shape made by the first plain part
    } rows[] = {
        {"R1", {{"VALUE", "1k"}}, false},  // makes the shape
        {"R22", {{"VALUE", "2k"}}, true},
        {"R333", {{"VALUE", "33k"}}, true},
        {"R4444", {{"VALUE", "4k7_A"}}, true},
        {"R5", {{"VALUE", "1.5k"}}, false},
        {"R6", {{"VALUE", "1 k"}}, false},
        {"R7", {{"VALUE", "{2*3}"}}, false},
        {"R8", {{"VALUE", "x&PART"}}, false},
        {"R9", {{"VALUE", "a-b"}}, false},
        {"R10", {{"VALUE", "x+y"}}, false},
        {"Rx.1", {{"VALUE", "1k"}}, false},
        {"R12", {{"VALUE", "12k"}, {"TEMPLATE", "R^@REFDES %1 %2 ?VALUE|@VALUE|"}}, false},
        {"R13", {{"VALUE", "13k"}, {"TEMPLATE", "R^@REFDES %1 %2 @VALUE\\nC^@REFDES %2 0 1p"}}, false},
        {"R14", {{"VALUE", "14k"}}, true},
    };
    std::vector<partSpec> page = {{"V", "V1", {"N0", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}}};
    std::size_t shaped = 0;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        partSpec p{"R",
                   rows[i].refdes,
                   {"N" + std::to_string(i), i + 1 < std::size(rows) ? "N" + std::to_string(i + 1) : "0"},
                   {}};
        bool hasTemplate = false;
        for (const auto& [name, value] : rows[i].attrs) {
            p.attrs.push_back({name, value});
            hasTemplate = hasTemplate || name == "TEMPLATE";
        }
        if (!hasTemplate) p.attrs.push_back({"TEMPLATE", nlgen::resistorTemplate});
        page.push_back(p);
        shaped += rows[i].shaped;
    }
    ASSERT_EQ(nlgen::writeDesign(sandbox / "shapes.sch", {page}), 0);

    const earlyRun early = runEarlyOrHeld("shapes", false);
    const earlyRun held = runEarlyOrHeld("shapes", true);
    EXPECT_EQ(early.shaped, shaped);
    EXPECT_GT(early.early, shaped);
    EXPECT_EQ(early.status, held.status);
    EXPECT_EQ(early.messages, held.messages);
    EXPECT_EQ(early.net, held.net);
    EXPECT_EQ(early.als, held.als);
    for (const char* line : {"R_R22         N1 N2 2k", "R_R4444         N3 N4 4k7_A", "R_R5         N4 N5 1.5k",
                             "R_R14         N13 0 14k"})
        EXPECT_NE(early.net.find(line), std::string::npos) << line << "\n" << early.net;
    EXPECT_NE(early.als.find("device\tR_R1\tR1\npin\tR1\t1\tN0\n"), std::string::npos) << early.als;
}

// The parts of flattened blocks share value shapes of their own, their path and the values they take
// from their block left as places: a shape made in one block fills the parts of another block of
// the same template and pin layout with their own values, path and block's values, at every level
// of the hierarchy; a part whose value is not plain, or whose block's value is not, is made the
// whole way; a part of the top design never takes a block part's shape nor the other way round.
// Either way the files are those of the held records.
TEST_F(FlatNetlistTest, BlockPartsShareValueShapesWithTheirPathsAndValues) {
    using nlgen::partSpec;
    // One leaf block's parts: R1 makes its resistors' shape, C1 its capacitors'; R3 falls back to its
    // block's value, R5 names it; R4 has a value the stages treat otherwise.
    const auto leaf = [](const std::string& r1, const std::string& r2) {
        return std::vector<std::vector<partSpec>>{
            {{"PORT", "IN", {}, {}},
             {"PORT", "OUT", {}, {}},
             {"R", "R1", {"IN", "MID"}, {{"VALUE", r1}, {"TEMPLATE", nlgen::resistorTemplate}}},
             {"R", "R2", {"MID", "OUT"}, {{"VALUE", r2}, {"TEMPLATE", nlgen::resistorTemplate}}},
             {"C", "C1", {"MID", "0"}, {{"VALUE", "1p"}, {"TEMPLATE", nlgen::capacitorTemplate}}},
             {"R", "R3", {"MID", "0"}, {{"TEMPLATE", "R^@REFDES %1 %2 @RVAL"}}},
             {"R", "R4", {"OUT", "0"}, {{"VALUE", "1.5k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
             {"R", "R5", {"IN", "0"}, {{"VALUE", "@RVAL"}, {"TEMPLATE", nlgen::resistorTemplate}}}}};
    };
    const char* leaves[][3] = {
        {"SHLA", "shla.sch", "1k"}, {"SHLB", "shlb.sch", "2k"}, {"SHLC", "shlc.sch", "3k"}, {"SHLD", "shld.sch", "4k"}};
    for (const auto& [symbol, file, value] : leaves) {
        nlgen::defineBlockSymbol(symbol, {"IN", "OUT"}, file);
        ASSERT_EQ(nlgen::writeDesign(sandbox / file, leaf(value, std::string(value) + "_2")), 0);
    }
    // A block one level down: its own resistor beside a leaf block.
    nlgen::defineBlockSymbol("SHNEST", {"IN", "OUT"}, "shnest.sch");
    ASSERT_EQ(nlgen::writeDesign(sandbox / "shnest.sch",
                                 {{{"PORT", "IN", {}, {}},
                                   {"PORT", "OUT", {}, {}},
                                   {"R", "R1", {"IN", "A"}, {{"VALUE", "7k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
                                   {"SHLC", "X1", {"A", "OUT"}, {{"RVAL", "9k"}}}}}),
              0);
    const std::vector<partSpec> top = {
        {"V", "V1", {"T0", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
        {"R", "R9", {"T0", "T1"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
        {"SHLA", "X1", {"T1", "T2"}, {{"RVAL", "2k"}}},
        {"SHLB", "X2", {"T2", "T3"}, {{"RVAL", "3k"}}},
        {"SHNEST", "XN", {"T3", "T4"}, {}},
        {"SHLD", "X4", {"T4", "T5"}, {{"RVAL", "4.5k"}}},
        {"R", "R10", {"T5", "0"}, {{"VALUE", "10k"}, {"TEMPLATE", nlgen::resistorTemplate}}}};
    ASSERT_EQ(nlgen::writeDesign(sandbox / "blockshapes.sch", {top}), 0);
    // The same leaf three times over: its copies take their prototype's line, or a value shape where
    // the prototype's cannot be used.
    ASSERT_EQ(nlgen::writeDesign(sandbox / "blockcopies.sch",
                                 {{{"V", "V1", {"T0", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
                                   {"SHLA", "X1", {"T0", "T1"}, {{"RVAL", "2k"}}},
                                   {"SHLA", "X2", {"T1", "T2"}, {{"RVAL", "3k"}}},
                                   {"SHNEST", "X3", {"T2", "T3"}, {}},
                                   {"SHLA", "X4", {"T3", "0"}, {{"RVAL", "4k"}}}}}),
              0);

    const struct {
        const char* design;
        std::size_t shaped;  // the lines filled from value shapes
        std::vector<const char*> lines;
    } cases[] = {
        // R10 from R9's shape; X1's R2; X2's R1, R2, C1, R3 and R5 (its block's value in place);
        // XN's R1 from X1's R1; the leaf in XN (two levels) makes its own, its R2 from it; X4's R1, R2
        // and C1, not R3 nor R5 (its block's value is not plain).
        {"blockshapes",
         12,
         {"R_R10         T5 0 10k", "R_X2_R5         T2 X2_0 3k", "R_X4_R3         X4_MID X4_0 4.5k",
          "R_X4_R5         T4 X4_0 4.5k", "R_XN_X1_R5         XN_A XN_X1_0 9k", "R_X1_R2         X1_MID T2 1k_2",
          "R_X2_R1         T2 X2_MID 2k", "C_X2_C1         X2_MID X2_0 1p", "R_X2_R3         X2_MID X2_0 3k",
          "R_XN_R1         T3 XN_A 7k", "R_XN_X1_R2         XN_X1_MID T4 3k_2",
          "R_XN_X1_R3         XN_X1_MID XN_X1_0 9k"}},
        // X1's R2; X3's R1 and the R2 of the leaf in it; of X4, R3 and R5 (their prototypes' shapes of
        // the path alone are not usable; X2's copies made those); the other copies take their
        // prototypes' lines.
        {"blockcopies",
         5,
         {"R_X2_R2         X2_MID T2 1k_2", "R_X2_R3         X2_MID X2_0 3k", "R_X4_R3         X4_MID X4_0 4k",
          "R_X3_X1_R3         X3_X1_MID X3_X1_0 9k"}},
    };
    for (const auto& c : cases) {
        const earlyRun early = runEarlyOrHeld(c.design, false);
        const earlyRun held = runEarlyOrHeld(c.design, true);
        EXPECT_EQ(early.shaped, c.shaped) << c.design;
        EXPECT_EQ(early.status, held.status) << c.design;
        EXPECT_EQ(early.messages, held.messages) << c.design;
        EXPECT_EQ(early.cir, held.cir) << c.design;
        EXPECT_EQ(early.net, held.net) << c.design;
        EXPECT_EQ(early.als, held.als) << c.design;
        for (const char* line : c.lines)
            EXPECT_NE(early.net.find(line), std::string::npos) << c.design << ": " << line << "\n" << early.net;
    }
}
