#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/document/schematic.h"
#include "editor/foundation/timestamp.h"
#include "editor/model/attribute.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/testing/testsymbol.h"
#include "editor/netlist/aliasclient.h"
#include "editor/netlist/docsource.h"
#include "editor/netlist/flatnetlist.h"
#include "editor/netlist/hierrun.h"
#include "editor/netlist/testing/designgen.h"
#include "editor/netlist/tests/netlistfake.h"
#include "testsupport/sandbox.h"

namespace {

using nlgen::partSpec;

class quietShell : public netlistShell {
public:
    std::vector<std::string> messages;
    int cancelAt = -1;  // the poll that presses Cancel; -1 never
    int polls = 0;
    void progressText(const std::string&) override {}
    bool cancelled(int) override { return polls++ == cancelAt; }
    void message(int, const std::string& t) override { messages.push_back(t); }
    void box(int, const std::string&, const std::string&) override {}
};

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

partSpec resistor(const char* ref, const char* a, const char* b, const char* value = "1k") {
    return {"R", ref, {a, b}, {{"VALUE", value}, {"TEMPLATE", nlgen::resistorTemplate}}};
}
partSpec capacitor(const char* ref, const char* a, const char* b, const char* value = "1n") {
    return {"C", ref, {a, b}, {{"VALUE", value}, {"TEMPLATE", nlgen::capacitorTemplate}}};
}
partSpec port(const char* name) { return {"PORT", name, {}, {}}; }

class HierNetlistTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        sandbox.setEnv("TZ", "UTC");
        tzset();
        timeStamp::zeroTime = 1;
        theNetlistReporter().setErrorHandler(&capture);
        tool.name = "KELBOR";
        tool.settingsPath = "@SETTINGS@";
        nlgen::defineBlockSymbol("RC", {"IN", "OUT"}, "rc.sch");
    }
    void TearDown() override {
        theNetlistReporter().setErrorHandler(nullptr);
        timeStamp::zeroTime = 0;
    }
    // The RC block: R1 from IN to OUT, C1 from OUT to ground, and what `extra` adds.
    void writeBlock(const std::string& file, std::vector<partSpec> extra = {},
                    std::vector<partSpec> ports = {port("IN"), port("OUT")}) {
        std::vector<partSpec> parts = ports;
        parts.push_back({"GLOBAL", "0", {}, {}});  // ground is global inside a block
        parts.push_back(resistor("R1", "IN", "OUT"));
        parts.push_back(capacitor("C1", "OUT", "0"));
        for (partSpec& p : extra) parts.push_back(p);
        std::filesystem::remove(sandbox / file);
        ASSERT_EQ(nlgen::writeDesign(sandbox / file, {parts}), 0);
    }
    // The top design: a source on IN and the RC block twice in a row, IN -> MID -> OUT.
    void writeTop(const std::string& file = "top.sch", const std::string& blockSymbol = "RC",
                  const std::string& source = "DC 1") {
        std::filesystem::remove(sandbox / file);
        ASSERT_EQ(
            nlgen::writeDesign(sandbox / file,
                               {{{"V", "V1", {"IN", "0"}, {{"VALUE", source}, {"TEMPLATE", nlgen::sourceTemplate}}},
                                 {blockSymbol, "X1", {"IN", "MID"}, {}},
                                 {blockSymbol, "X2", {"MID", "OUT"}, {}}}}),
            0);
    }
    int run(const std::string& file = "top.sch") {
        nlgen::openedDesign top;
        if (int rc = top.open(sandbox / file)) return rc;
        if (prepare) prepare(top.document());
        documentDesignSource source(top.document(), top.design(), nlgen::newDocument);
        hierRunOptions o;
        o.paramsGlobal = paramsGlobal;
        o.pldChanged = pldChanged;
        return createHierarchicalNetlist(tool, top.design(), source, shell, o);
    }
    bool exists(const std::string& f) { return std::filesystem::exists(sandbox / f); }
    // The hierarchy of top.sch netlisted in two passes, the parameters of every design first, then
    // each design in the tree's order with the run options `o`: its status, messages, the files
    // made, circuit commands and lines taken from shapes (the alias file is written to `als`).
    struct eachSchematic {
        int status = 0;
        std::vector<nltest::captured> messages;
        std::deque<std::pair<std::string, std::string>> files;
        std::vector<std::string> circuitCommands;
        std::size_t shapedLines = 0;
    };
    eachSchematic runEachSchematic(const std::string& als, const hierRunOptions& o) {
        capture.messages.clear();
        eachSchematic out;
        nlgen::openedDesign top;
        EXPECT_EQ(top.open(sandbox / "top.sch"), 0);
        documentDesignSource source(top.document(), top.design(), nlgen::newDocument);
        netlistRootLists root;
        subParamTable parameters;
        aliasClient alias;
        EXPECT_TRUE(alias.open(sandbox / als, "w"));
        hierNetlistOutput output;
        output.alias = &alias;
        output.root = &root;
        output.parameters = &parameters;
        output.topFile = top.design().fileName();
        collectSubcircuitParameters(top.design(), source, parameters, &output.portOrder);
        out.status = netlistEachSchematic(tool, top.design(), source, shell, output, o);
        EXPECT_TRUE(alias.close());
        out.files = output.files;
        out.messages = capture.messages;
        out.circuitCommands = root.circuitCommands;
        out.shapedLines = output.shapes.shapedLines();
        return out;
    }
    // The files and messages of a run whose writer takes part lines from their shapes or runs the
    // stages for every part (the alias file is shaped.als or stages.als).
    struct written {
        int status = 0;
        std::string net, als;
        std::vector<nltest::captured> messages;
        std::size_t shaped = 0;
    };
    written netlist(bool shapeLines) {
        hierRunOptions o;
        o.writerFactory = [shapeLines](const netlistTool& t) {
            return std::make_unique<kelborHierNetlist>(t, shapeLines);
        };
        const std::string als = shapeLines ? "shaped.als" : "stages.als";
        eachSchematic run = runEachSchematic(als, o);
        written out;
        out.status = run.status;
        for (const auto& [path, text] : run.files) out.net += text;
        out.als = sandbox.read(als);
        out.messages = std::move(run.messages);
        out.shaped = run.shapedLines;
        return out;
    }
    // As above with the default options, the top's netlist text alone (written to two.als).
    struct twoPasses {
        int status = 0;
        std::vector<nltest::captured> messages;
        std::string net;
        std::vector<std::string> circuitCommands;
    };
    twoPasses runInTwoPasses() {
        eachSchematic run = runEachSchematic("two.als", hierRunOptions{});
        twoPasses out;
        out.status = run.status;
        if (!run.files.empty() && run.files.front().first == sandbox / "top.net") out.net = run.files.front().second;
        out.messages = std::move(run.messages);
        out.circuitCommands = std::move(run.circuitCommands);
        return out;
    }
    static void sameMessages(const std::vector<nltest::captured>& a, const std::vector<nltest::captured>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].number, b[i].number) << i;
            EXPECT_EQ(a[i].text, b[i].text) << i;
        }
    }
    bool mentioned(unsigned number, const std::string& text) {
        for (const auto& m : capture.messages)
            if (m.number == number && m.text.find(text) != std::string::npos) return true;
        return false;
    }

    nltest::captureHandler capture;
    quietShell shell;
    netlistTool tool;
    bool paramsGlobal = false;
    bool* pldChanged = nullptr;
    std::function<void(schematic&)> prepare;  // edits the top document before a run
};

TEST_F(HierNetlistTest, TwoLevelsGiveOneSubcircuitSectionPerSchematic) {
    writeBlock("rc.sch");
    writeTop();
    ASSERT_EQ(run(), 0) << (capture.messages.empty() ? std::string() : capture.messages.back().text);
    const std::string net = sandbox.read("top.net"), cir = sandbox.read("top.cir");
    // The top's section has no header; the block used twice is one section.
    EXPECT_EQ(net.rfind("* Draftworks Hierarchical Netlist *\n\n", 0), 0u) << net;
    EXPECT_EQ(count(net, ".SUBCKT"), 1) << net;
    EXPECT_EQ(count(net, ".ENDS"), 1) << net;
    EXPECT_NE(net.find(".SUBCKT rc IN OUT \n"), std::string::npos) << net;
    EXPECT_NE(net.find(".ENDS    rc\n"), std::string::npos);
    EXPECT_EQ(net.find(".SUBCKT top"), std::string::npos);
    EXPECT_LT(net.find("X_X1"), net.find(".SUBCKT rc"));
    EXPECT_NE(net.find("X_X1"), std::string::npos);
    EXPECT_NE(net.find("X_X2"), std::string::npos);
    // The block's parts are inside its section.
    EXPECT_LT(net.find(".SUBCKT rc"), net.find("R_R1"));
    EXPECT_LT(net.find("R_R1"), net.find(".ENDS"));
    // The circuit file: header, time of the suite's clock, the netlist file included, the end.
    EXPECT_EQ(
        cir.rfind("* " + (sandbox / "top.sch") + "\n\n* Draftworks Version 16.6.0\n* Thu Jan  1 00:00:00 1970\n", 0),
        0u)
        << cir;
    EXPECT_NE(cir.find(".INC \"top.net\""), std::string::npos);
    EXPECT_EQ(cir.substr(cir.size() - 7), "\n\n.END\n");
    EXPECT_TRUE(exists("top.als"));
    // No file of the run is left under a temporary name.
    for (const auto& e : std::filesystem::directory_iterator(sandbox.path()))
        EXPECT_EQ(e.path().string().find(".tmp~"), std::string::npos) << e.path();
}

// A part's alias entry reaches the file as the records its line holds: a one-line part's given
// to the store as records, a part of several devices (a subcircuit of its own) as before.
TEST_F(HierNetlistTest, APartsAliasRecordsAreTheOnesItsLineHolds) {
    writeBlock("rc.sch", {{"R", "R9", {"IN", "OUT"}, {{"TEMPLATE", "R^@REFDES %1 %2 1k\\nC^@REFDES %1 %2 1p"}}}});
    writeTop();
    ASSERT_EQ(run(), 0) << (capture.messages.empty() ? std::string() : capture.messages.back().text);
    const std::string als = sandbox.read("top.als");
    EXPECT_NE(als.find("device\tV_V1\tV1\npin\tV1\t1\tIN\npin\tV1\t2\t0\n"), std::string::npos) << als;
    EXPECT_NE(als.find("subckt\trc\t2\ndevice\tR_R1\tR1\npin\tR1\t1\tIN\npin\tR1\t2\tOUT\n"
                       "device\tC_C1\tC1\npin\tC1\t1\tOUT\npin\tC1\t2\t0\n"
                       "device\tX_R9\tR9\npin\tR9\t1\tIN\npin\tR9\t2\tOUT\n"),
              std::string::npos)
        << als;
}

// The analysis commands are written from the aliases of this run: the alias file is read back
// for them once every design is netlisted.
TEST_F(HierNetlistTest, AnalysisCommandsReadTheRunsAliases) {
    writeBlock("rc.sch");
    writeTop();
    tool.analysisCommands = [](aliasClient& aliases, std::string& out) {
        std::string device, node;
        if (!aliases.deviceOf("V1", device) || !aliases.nodeOfNet("MID", node)) return 1;
        out = ".PRINT DC I(" + device + ") V(" + node + ")\n";
        return 0;
    };
    ASSERT_EQ(run(), 0) << (capture.messages.empty() ? std::string() : capture.messages.back().text);
    const std::string cir = sandbox.read("top.cir");
    EXPECT_NE(cir.find("** Analysis setup **\n.PRINT DC I(V_V1) V(MID)\n"), std::string::npos) << cir;
}

// The printed V(MID) and V(OUT) of an ngspice run of the sandbox's top.cir.
std::vector<std::pair<double, double>> simulate(testsupport::Sandbox& sandbox) {
    std::vector<std::pair<double, double>> values;
    const std::string cmd = "cd '" + sandbox.path() + "' && ngspice -b top.cir > ngspice.out 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << sandbox.read("ngspice.out");
    const std::string out = sandbox.read("ngspice.out");
    std::size_t from = 0;
    while (from < out.size()) {
        std::size_t eol = out.find('\n', from);
        if (eol == std::string::npos) eol = out.size();
        const std::string line = out.substr(from, eol - from);
        from = eol + 1;
        double index = 0, time = 0, mid = 0, o = 0;
        if (std::sscanf(line.c_str(), "%lf %lf %lf %lf", &index, &time, &mid, &o) == 4) values.emplace_back(mid, o);
    }
    return values;
}

TEST_F(HierNetlistTest, TheSimulatorRunsTheHierarchicalNetlist) {
    if (std::system("command -v ngspice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ngspice";
    writeBlock("rc.sch");
    writeTop("top.sch", "RC", "PULSE(0 1 1u 1n 1n 1 2)");
    tool.analysisCommands = [](aliasClient&, std::string& out) {
        out = ".TRAN 0.1u 20u\n.PRINT TRAN V(MID) V(OUT)\n";
        return 0;
    };
    ASSERT_EQ(run(), 0);
    const auto hier = simulate(sandbox);
    // Two RC stages charged by a 1 V step at 1 us: OUT lags MID, both reach 1 V.
    ASSERT_GT(hier.size(), 10u);
    double widest = 0;
    for (const auto& [mid, out] : hier) {
        EXPECT_LE(out, mid + 1e-9);
        widest = std::max(widest, mid - out);
    }
    EXPECT_GT(widest, 0.1);
    EXPECT_NEAR(hier.front().first, 0.0, 1e-6);
    EXPECT_NEAR(hier.back().first, 1.0, 1e-3);
    EXPECT_NEAR(hier.back().second, 1.0, 1e-3);

    // The flat run that expands both instances simulates the same circuit.
    nlgen::openedDesign top;
    ASSERT_EQ(top.open(sandbox / "top.sch"), 0);
    documentDesignSource source(top.document(), top.design(), nlgen::newDocument);
    netlistRunOptions o;
    o.blockSource = &source;
    ASSERT_EQ(runNetlister(tool, top.design(), shell, o), 0);
    ASSERT_EQ(sandbox.read("top.net").find(".SUBCKT"), std::string::npos);
    const auto flat = simulate(sandbox);
    ASSERT_EQ(flat.size(), hier.size());
    for (std::size_t i = 0; i < flat.size(); ++i) {
        EXPECT_NEAR(flat[i].first, hier[i].first, 1e-9) << i;
        EXPECT_NEAR(flat[i].second, hier[i].second, 1e-9) << i;
    }
}

TEST_F(HierNetlistTest, HeaderPinsSortedOrInPortOrder) {
    nlgen::defineBlockSymbol("AMP", {"P10", "P2", "OUT"}, "amp.sch");
    writeBlock("amp.sch", {resistor("R2", "P10", "P2"), resistor("R3", "OUT", "0")},
               {port("P10"), port("P2"), port("OUT"), port("0")});
    ASSERT_EQ(nlgen::writeDesign(sandbox / "top.sch", {{{"AMP", "X1", {"A", "B", "C"}, {}}}}), 0);
    // The block's pins P10, P2, OUT are on A, B, C: the instance lists its nets in the order of
    // the subcircuit's pins.
    struct row {
        const char* sortPin;
        const char* header;
        const char* instance;
    } rows[] = {
        {nullptr, ".SUBCKT amp OUT P2 P10 \n", " C B A amp \n"},  // natural order: P2 before P10; "0" never
        {"yes", ".SUBCKT amp OUT P2 P10 \n", " C B A amp \n"},
        {"NO", ".SUBCKT amp P10 P2 OUT \n", " A B C amp \n"},  // the interface ports' order
    };
    for (const row& r : rows) {
        tool.subcktSettings.clear();
        if (r.sortPin) tool.subcktSettings["SortPin"] = r.sortPin;
        ASSERT_EQ(run(), 0);
        const std::string net = sandbox.read("top.net");
        EXPECT_NE(net.find(r.header), std::string::npos) << net;
        EXPECT_NE(net.find(r.instance), std::string::npos) << net;
    }
}

TEST_F(HierNetlistTest, CommandsStayLocalOrGoToTheCircuitFile) {
    writeBlock("rc.sch", {{"R", "R8", {"OUT", "0"}, {{"TEMPLATE", ".model DMOD D"}}},
                          {"R", "R9", {"OUT", "0"}, {{"TEMPLATE", ".lib \"diodes.lib\""}}},
                          {"R", "R7", {"OUT", "0"}, {{"TEMPLATE", ".param GAIN=2"}}}});
    writeTop();
    ASSERT_EQ(run(), 0);
    std::string net = sandbox.read("top.net"), cir = sandbox.read("top.cir");
    // Commands keep the pin stage's padding after their keyword.
    const std::size_t model = net.find(".model         DMOD D\n"), ends = net.find(".ENDS");
    EXPECT_NE(model, std::string::npos) << net;
    EXPECT_LT(model, ends);
    EXPECT_GT(model, net.find(".SUBCKT rc"));
    EXPECT_NE(net.find(".param         GAIN=2\n"), std::string::npos);
    EXPECT_EQ(net.find(".lib"), std::string::npos);
    EXPECT_NE(cir.find("\"diodes.lib\"\n"), std::string::npos) << cir;
    EXPECT_LT(cir.find(".INC \"top.net\""), cir.find(".lib "));
    EXPECT_EQ(cir.find(".model"), std::string::npos);

    // A top design that makes parameters global sends ".param" to the circuit file too.
    paramsGlobal = true;
    ASSERT_EQ(run(), 0);
    net = sandbox.read("top.net"), cir = sandbox.read("top.cir");
    EXPECT_EQ(net.find(".param"), std::string::npos);
    EXPECT_NE(cir.find(".param         GAIN=2\n"), std::string::npos);
}

TEST_F(HierNetlistTest, SubcircuitParametersOnTheHeaderAndTheInstances) {
    // A SUBPARAM part declares the block's parameters; a template inside uses one.
    writeBlock("rc.sch", {{"R", "P1", {"", ""}, {{"PART", "SUBPARAM"}, {"GAIN", "2"}}},
                          {"R", "R6", {"OUT", "0"}, {{"TEMPLATE", "R^@REFDES %1 %2 @GAIN"}}}});
    writeTop();
    ASSERT_EQ(run(), 0) << (capture.messages.empty() ? std::string() : capture.messages.back().text);
    const std::string net = sandbox.read("top.net");
    const std::size_t header = net.find(".SUBCKT rc IN OUT ");
    ASSERT_NE(header, std::string::npos) << net;
    const std::string headerLine = net.substr(header, net.find(".ENDS") - header);
    EXPECT_NE(headerLine.find("PARAMS:"), std::string::npos) << net;
    EXPECT_NE(headerLine.find(".SUBCKT rc IN OUT PARAMS: GAIN=2\n"), std::string::npos) << net;
    EXPECT_NE(headerLine.find(" OUT 0 {GAIN}\n"), std::string::npos) << net;
    // The instances set none of them: their lines end with the subcircuit's name.
    EXPECT_NE(net.find(" IN MID rc \n"), std::string::npos) << net;
}

TEST_F(HierNetlistTest, OptimizerFileOfTheTopIsIncludedByTheCircuitFile) {
    const std::vector<std::pair<std::string, std::string>> optimizer{
        {"PART", "OPTPARAM"}, {"name1", "RV"}, {"initval1", "1k"}, {"curval1", "1k"}};
    writeBlock("rc.sch", {{"R", "U2", {"", ""}, optimizer}});  // below the top: ignored, a warning
    std::filesystem::remove(sandbox / "top.sch");
    ASSERT_EQ(nlgen::writeDesign(sandbox / "top.sch",
                                 {{{"V", "V1", {"IN", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
                                   {"R", "U1", {"", ""}, optimizer},
                                   {"RC", "X1", {"IN", "OUT"}, {}}}}),
              0);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(capture.count(msgOptimizerNotTop), 1);
    EXPECT_EQ(sandbox.read("top.par").rfind("* Optimizer Parameters *\n\n", 0), 0u);
    const std::string cir = sandbox.read("top.cir");
    const std::size_t inc = cir.find(".INC \"" + (sandbox / "top.par") + "\"");
    EXPECT_NE(inc, std::string::npos) << cir;
    EXPECT_LT(inc, cir.find("** Analysis setup **"));
    // A second run on the same open design lists it once.
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(count(sandbox.read("top.cir"), "top.par"), 1);
}

TEST_F(HierNetlistTest, LayoutVersusSchematicKeepsOnlyParam) {
    writeBlock("rc.sch", {{"R", "R8", {"OUT", "0"}, {{"TEMPLATE", ".model DMOD D"}}},
                          {"R", "R9", {"OUT", "0"}, {{"TEMPLATE", ".lib \"diodes.lib\""}}},
                          {"R", "R7", {"OUT", "0"}, {{"TEMPLATE", ".param GAIN=2"}}}});
    writeTop();
    tool.type = toolLvs;
    ASSERT_EQ(run(), 0);
    const std::string lvs = sandbox.read("top.lvs");
    EXPECT_EQ(lvs.rfind("* Draftworks LVS Netlist *\n\n", 0), 0u) << lvs;
    EXPECT_NE(lvs.find(".param         GAIN=2\n"), std::string::npos) << lvs;
    EXPECT_EQ(lvs.find(".model"), std::string::npos);
    EXPECT_EQ(lvs.find(".lib"), std::string::npos);
    EXPECT_EQ(count(lvs, ".SUBCKT rc IN OUT"), 1);
    EXPECT_EQ(count(lvs, ".ENDS    rc"), 1);
    EXPECT_NE(lvs.find("X_X1"), std::string::npos);
    EXPECT_FALSE(exists("top.cir"));
    EXPECT_FALSE(exists("top.net"));
}

TEST_F(HierNetlistTest, EveryToolTypeWritesACompleteNetlist) {
    writeBlock("rc.sch");
    writeTop();
    // Types 1 and 2: one file, the top without a header and so without ".ENDS". With parasitics
    // the board's model is the top design's and ends its section; the designs below have none.
    std::vector<std::string> extracted;
    tool.parasitics.extract = [&](const parasiticRequest& r) {
        extracted.push_back(r.outputPath);
        testsupport::writeFile(r.outputPath, "T1 IN^1 0 IN^2 0 Z0=50 TD=0.1n\r\n");
        return 0;
    };
    for (int type : {toolSimulator, toolSimulatorParasitics}) {
        tool.type = type;
        ASSERT_EQ(run(), 0) << type;
        const std::string net = sandbox.read("top.net");
        EXPECT_EQ(count(net, ".SUBCKT"), count(net, ".ENDS")) << type << net;
        EXPECT_EQ(count(net, ".ENDS"), 1) << type;
        if (type == toolSimulator) EXPECT_EQ(net.find("Tessary Parasitics"), std::string::npos);
        if (type != toolSimulatorParasitics) continue;
        EXPECT_EQ(extracted, std::vector<std::string>{sandbox / "top.ptp"});
        EXPECT_LT(net.find("\n** Tessary Parasitics **\nT1 IN^1 0 IN^2 0 Z0=50 TD=0.1n\n"), net.find(".SUBCKT rc"))
            << net;
        EXPECT_FALSE(exists("top.ptp"));
    }
    // Nothing writes the board's model: no netlist passes for one with parasitics.
    tool.parasitics.extract = nullptr;
    const std::string before = sandbox.read("top.net");
    EXPECT_EQ(run(), msgCannotOpenFile);
    EXPECT_TRUE(mentioned(msgCannotOpenFile, sandbox / "top.tln"));
    EXPECT_EQ(sandbox.read("top.net"), before);
    // Type 7: every design its own subcircuit file, each opened and closed, all included.
    std::filesystem::remove(sandbox / "top.net");
    tool.type = toolDigitalSimulator;
    ASSERT_EQ(run(), 0);
    const std::string top = sandbox.read("top.sub"), rc = sandbox.read("rc.sub"), cir = sandbox.read("top.cir");
    EXPECT_EQ(top.rfind("* Draftworks Hierarchical Subcircuit *\n\n", 0), 0u) << top;
    EXPECT_NE(top.find(".SUBCKT top"), std::string::npos);
    EXPECT_NE(top.find(".ENDS    top"), std::string::npos);
    EXPECT_NE(rc.find(".SUBCKT rc IN OUT"), std::string::npos);
    EXPECT_NE(rc.find(".ENDS    rc"), std::string::npos);
    EXPECT_NE(cir.find(".INC \"top.sub\""), std::string::npos) << cir;
    EXPECT_NE(cir.find(".INC \"rc.sub\""), std::string::npos);
    EXPECT_FALSE(exists("top.net"));
}

TEST_F(HierNetlistTest, MultiDeviceTemplateBecomesASubcircuit) {
    const char* twoDevices = "R^@REFDES %1 %2 1k\\nC^@REFDES %2 0 1p";
    writeBlock("rc.sch", {{"R", "R5", {"OUT", "0"}, {{"TEMPLATE", twoDevices}}}});
    writeTop();
    ASSERT_EQ(run(), 0);
    std::string net = sandbox.read("top.net");
    EXPECT_NE(net.find("X_R5    OUT 0 rc_R5 \n"), std::string::npos) << net;
    EXPECT_NE(net.find(".subckt rc_R5 1 2"), std::string::npos);
    EXPECT_NE(net.find(".ends rc_R5"), std::string::npos);
    // The definition follows the block's section, with the pins as its own nodes.
    EXPECT_GT(net.find(".subckt rc_R5"), net.find(".ENDS    rc"));
    EXPECT_GT(net.find(" 1 2 1k\n"), net.find(".subckt rc_R5")) << net;
    EXPECT_NE(net.find(" 1 2 1k\n"), std::string::npos);

    tool.subcktSettings["CreateSubcktForMultDevice"] = "no";
    ASSERT_EQ(run(), 0);
    net = sandbox.read("top.net");
    EXPECT_EQ(net.find(".subckt"), std::string::npos);
    EXPECT_NE(net.find(" OUT 0 1k\n"), std::string::npos) << net;
    EXPECT_NE(net.find(" 0 0 1p\n"), std::string::npos);
}

// Parts of one template, pin layout and attribute names with plain values take their line from the
// shape the first of them gave; a part whose values, nodes or template the shape cannot stand for
// runs the stages. Every line, alias entry and message is the one the stages give: a writer that
// runs them for every part writes the same files.
TEST_F(HierNetlistTest, PartsOfOneShapeWriteWhatTheStagesWrite) {
    const char* twoLines = "R^@REFDES %1 %2 @VALUE\\nC^@REFDES %2 0 1p";
    const char* swapped = "R^@REFDES %2 %1 @VALUE ; @VALUE";
    // Places past the ninth: values of the eleventh and twelfth attributes.
    const auto manyValues = [](const char* ref, const char* value, const char* ninth) {
        partSpec p{"R", ref, {"OUT", "0"}, {}};
        for (int i = 0; i < 9; ++i) p.attrs.push_back({"Q" + std::to_string(i), "V" + std::to_string(i)});
        p.attrs.push_back({"Q9", ninth});
        p.attrs.push_back({"VALUE", value});
        p.attrs.push_back({"TEMPLATE", "R^@REFDES %1 %2 @VALUE @Q9 @Q0"});
        return p;
    };
    writeBlock("rc.sch", {manyValues("R17", "17k", "NINE"),
                          manyValues("R18", "18k", "NINTH"),
                          resistor("R2", "IN", "OUT", "2k"),
                          resistor("R3", "OUT", "N.1", "3k"),      // a dotted net
                          resistor("R4", "N.1", "A[3]", "4k"),     // a bracketed one
                          resistor("R5", "A[3]", "0", "1.5k"),     // a value with a dot
                          resistor("R6", "OUT", "0", "a-b"),       // with an operator
                          resistor("R7", "OUT", "0", "{GAIN}"),    // an expression
                          resistor("R8", "OUT", "0", "  "),        // blank
                          resistor("R9", "OUT", "BAD~NET", "9k"),  // an illegal node name
                          resistor("R10", "BAD~NET", "0", "10k"),
                          {"R", "R11", {"OUT", "0"}, {{"VALUE", "11k"}, {"TEMPLATE", twoLines}}},
                          {"R", "R12", {"OUT", "0"}, {{"VALUE", "12k"}, {"TEMPLATE", swapped}}},
                          {"R", "R13", {"IN", "0"}, {{"VALUE", "13k"}, {"TEMPLATE", swapped}}},
                          {"R", "R14", {"OUT", "0"}, {{"TEMPLATE", nlgen::resistorTemplate}}},  // no value
                          {"R", "R15", {"OUT", "0"}, {{"VALUE", "15"}, {"TEMPLATE", ".model M@VALUE D"}}},
                          {"R", "R16", {"OUT", "0"}, {{"VALUE", "16"}, {"TEMPLATE", ".model M@VALUE D"}}},
                          capacitor("C2", "OUT", "0", "2p"),
                          capacitor("C3", "IN", "N.1", "3p")});
    writeTop();
    for (int type : {toolSimulator, toolDigitalSimulator}) {
        tool.type = type;
        const written shaped = netlist(true), stages = netlist(false);
        EXPECT_EQ(shaped.status, stages.status) << type;
        EXPECT_EQ(shaped.net, stages.net) << type;
        EXPECT_EQ(shaped.als, stages.als) << type;
        sameMessages(shaped.messages, stages.messages);
        EXPECT_EQ(stages.shaped, 0u);
        // R1, C1, R12, R15 and R17 give their shapes; R2, R3, R4, C2, C3, R13, R16 and R18 take them
        // (R14 has attribute names of its own; R9 and R10 are on an illegal net, which the stages
        // report).
        EXPECT_EQ(shaped.shaped, 8u) << type << shaped.net;
        EXPECT_NE(shaped.net.find(" OUT 0 18k NINTH V0\n"), std::string::npos) << shaped.net;
        EXPECT_NE(shaped.net.find("R_R3         OUT N_1 3k\n"), std::string::npos) << shaped.net;
        EXPECT_NE(shaped.net.find("R_R13         0 IN 13k ; 13k\n"), std::string::npos) << shaped.net;
        EXPECT_NE(shaped.net.find(".model         M16 D\n"), std::string::npos) << shaped.net;
        EXPECT_TRUE(mentioned(tmplIllegalNetName, "R10")) << type;
    }
}

// A shaped part's alias entry goes to the store as its device, name and pairs where the entry's
// text would be read back as those alone; else as its text. Either way the store holds what the
// stages' entry gives it: the device with text after its value, a name of two values, a pin given
// twice, pins in another order than the nodes, and a node the entry's line would split.
TEST_F(HierNetlistTest, ShapedAliasEntriesHoldWhatTheStagesEntriesHold) {
    const auto part = [](const char* ref, const char* a, const char* b, const char* tmpl) {
        return partSpec{"R", ref, {a, b}, {{"VALUE", std::string(ref) + "v"}, {"TEMPLATE", tmpl}}};
    };
    struct shapeCase {
        const char* tmpl;
        const char* net;  // the second pin's net of the second part
    };
    const shapeCase cases[] = {
        {"R^@REFDES.A %1 %2 @VALUE", "N2"},
        {"R^@REFDES@VALUE %1 %2", "N2"},
        {"Q^@REFDES %2 %1 %2 @VALUE", "N2"},
        {"R^@REFDES %1 %2 @VALUE", "N 2"},
    };
    for (const shapeCase& c : cases) {
        writeBlock("rc.sch", {part("R21", "IN", "N1", c.tmpl), part("R22", "N1", c.net, c.tmpl),
                              part("R23", c.net, "OUT", c.tmpl)});
        writeTop();
        const written shaped = netlist(true), stages = netlist(false);
        EXPECT_EQ(shaped.status, stages.status) << c.tmpl;
        EXPECT_EQ(shaped.net, stages.net) << c.tmpl;
        EXPECT_EQ(shaped.als, stages.als) << c.tmpl << " " << c.net;
        sameMessages(shaped.messages, stages.messages);
        // R22 and R23 (and C1 after the first run of a block's design) take their shapes.
        EXPECT_GE(shaped.shaped, 2u) << c.tmpl;
    }
}

// The tool names one template attribute; a part carrying only TEMPLATE takes the attribute chosen
// for the part before it, also across the designs of one run (the block's section is made before
// the top's), and a new run starts again from "template".
TEST_F(HierNetlistTest, TheTemplateAttributeChosenLastHoldsWithinOneRunOnly) {
    tool.templateAttributes = "SIMTEMPLATE";
    writeBlock("rc.sch", {{"R", "R9", {"IN", "OUT"}, {{"SIMTEMPLATE", "R^@REFDES %1 %2 9k"}}}});
    writeTop();
    std::filesystem::remove(sandbox / "solo.sch");
    ASSERT_EQ(nlgen::writeDesign(sandbox / "solo.sch",
                                 {{{"V", "V7", {"IN", "0"}, {{"VALUE", "DC 2"}, {"TEMPLATE", nlgen::sourceTemplate}}},
                                   resistor("R7", "IN", "0")}}),
              0);
    const struct {
        int type;
        const char* extension;
    } cases[] = {{toolSimulator, ".net"}, {toolLvs, ".lvs"}};
    for (const auto& c : cases) {
        tool.type = c.type;
        capture.messages.clear();
        run();
        const std::string top = sandbox.read(std::string("top") + c.extension);
        EXPECT_NE(top.find("R_R1"), std::string::npos) << c.type << top;
        EXPECT_NE(top.find("R_R9"), std::string::npos) << c.type << top;
        EXPECT_EQ(top.find("V_V1"), std::string::npos) << c.type << top;
        EXPECT_TRUE(mentioned(msgTemplateUndefined, "V1")) << c.type;
        capture.messages.clear();
        ASSERT_EQ(run("solo.sch"), 0) << c.type;
        const std::string solo = sandbox.read(std::string("solo") + c.extension);
        EXPECT_NE(solo.find("V_V7"), std::string::npos) << c.type << solo;
        EXPECT_NE(solo.find("R_R7"), std::string::npos) << c.type << solo;
    }
}

// A part's line comes from the first of the tool's template names it has, whatever the order of
// its pairs, and from the first pair of that name; a blank one leaves the part out as having none,
// with or without a MODEL.
TEST_F(HierNetlistTest, APartsTemplateIsTheFirstPairOfTheToolsFirstNameItHas) {
    tool.templateAttributes = "PSTEMPLATE, TEMPLATE";
    const auto part = [](const char* ref, std::vector<std::pair<std::string, std::string>> attrs) {
        return partSpec{"R", ref, {"IN", "OUT"}, std::move(attrs)};
    };
    writeBlock("rc.sch", {part("R31", {{"TEMPLATE", "R^@REFDES %1 %2 31k"}, {"PSTEMPLATE", "R^@REFDES %1 %2 pst31"}}),
                          part("R32", {{"TEMPLATE", "R^@REFDES %1 %2 32a"}, {"TEMPLATE", "R^@REFDES %1 %2 32b"}}),
                          part("R33", {{"PSTEMPLATE", "  "}, {"TEMPLATE", "R^@REFDES %1 %2 33k"}}),
                          part("R34", {{"MODEL", "RMOD"}, {"pstemplate", " "}, {"MODEL", "OTHER"}}),
                          part("R35", {{"pstemplate", "R^@REFDES %1 %2 @MODEL"}, {"MODEL", "M35"}, {"MODEL", "N35"}})});
    writeTop();
    run();
    const std::string net = sandbox.read("top.net");
    EXPECT_NE(net.find(" IN OUT pst31\n"), std::string::npos) << net;
    EXPECT_EQ(net.find("31k"), std::string::npos) << net;
    EXPECT_NE(net.find(" IN OUT 32a\n"), std::string::npos) << net;
    EXPECT_EQ(net.find("32b"), std::string::npos) << net;
    EXPECT_EQ(net.find("33k"), std::string::npos) << net;
    EXPECT_TRUE(mentioned(msgTemplateUndefined, "R33"));
    EXPECT_TRUE(mentioned(msgModelNoTemplate, "R34"));
    EXPECT_NE(net.find(" IN OUT M35\n"), std::string::npos) << net;
}

TEST_F(HierNetlistTest, BlocksThatCannotBeNetlistedFailTheRunCleanly) {
    // A block naming a schematic whose place a folder takes, or a missing schematic: 2500 with the
    // file's path, and no file of the run.
    std::filesystem::create_directories(sandbox / "folder.sch");
    for (const char* file : {"folder.sch", "missing.sch"}) {
        capture.messages.clear();
        nlgen::defineBlockSymbol("GONE", {"IN", "OUT"}, file);
        writeTop("top.sch", "GONE");
        EXPECT_EQ(run(), msgCannotFindSubschematic) << file;
        EXPECT_TRUE(mentioned(msgCannotFindSubschematic, (sandbox / file))) << file;
        EXPECT_EQ(capture.count(msgCannotFindSubschematic), 1) << file;  // once, though two blocks use it
        for (const char* f : {"top.net", "top.cir", "top.als"}) EXPECT_FALSE(exists(f)) << file << " " << f;
    }

    // A block whose schematic uses the design above it: 2463, nothing written either.
    capture.messages.clear();
    nlgen::defineBlockSymbol("LOOP", {"IN", "OUT"}, "top.sch");
    writeBlock("rc.sch", {{"LOOP", "X9", {"IN", "OUT"}, {}}});
    writeTop();
    EXPECT_EQ(run(), msgReferencesParent);
    EXPECT_GE(capture.count(msgReferencesParent), 1);
    EXPECT_FALSE(exists("top.net"));

    // A block pin without an interface port in its schematic (2468): the instance would not match
    // the subcircuit, so nothing is written.
    capture.messages.clear();
    writeBlock("rc.sch");
    nlgen::defineBlockSymbol("RC3", {"IN", "OUT", "SENSE"}, "rc.sch");
    writeTop("pins.sch", "RC3");
    EXPECT_EQ(run("pins.sch"), msgErc);
    EXPECT_TRUE(mentioned(msgNoIfPort, "SENSE"));
    EXPECT_FALSE(exists("pins.net"));

    // The files of the last good run stay when a later run fails.
    writeBlock("rc.sch");
    ASSERT_EQ(run(), 0);
    const std::string net = sandbox.read("top.net");
    writeTop("top.sch", "GONE");
    EXPECT_EQ(run(), msgCannotFindSubschematic);
    EXPECT_EQ(sandbox.read("top.net"), net);
}

TEST_F(HierNetlistTest, AFlatRunExpandsEveryBlockInstance) {
    writeBlock("rc.sch");
    writeTop();
    auto flat = [&](const std::string& file) {
        nlgen::openedDesign top;
        EXPECT_EQ(top.open(sandbox / file), 0);
        documentDesignSource source(top.document(), top.design(), nlgen::newDocument);
        netlistRunOptions o;
        o.blockSource = &source;
        return runNetlister(tool, top.design(), shell, o);
    };
    ASSERT_EQ(flat("top.sch"), 0) << (capture.messages.empty() ? std::string() : capture.messages.back().text);
    const std::string net = sandbox.read("top.net");
    // Each instance's parts, named apart, on the nets of its block's pins; no subcircuit.
    EXPECT_EQ(net.find(".SUBCKT"), std::string::npos) << net;
    EXPECT_EQ(net.find("X_X"), std::string::npos);
    EXPECT_EQ(count(net, "R_X1_R1"), 1) << net;
    EXPECT_EQ(count(net, "R_X2_R1"), 1);
    EXPECT_EQ(count(net, "C_X1_C1"), 1);
    EXPECT_NE(net.find(" IN MID 1k"), std::string::npos) << net;
    EXPECT_NE(net.find(" MID OUT 1k"), std::string::npos);

    // A block pin without an interface port (2468), a missing schematic (2500, with its path):
    // errors, and the files of the last good run stay.
    nlgen::defineBlockSymbol("RC3", {"IN", "OUT", "SENSE"}, "rc.sch");
    writeTop("pins.sch", "RC3");
    EXPECT_EQ(flat("pins.sch"), msgErc);
    EXPECT_TRUE(mentioned(msgNoIfPort, "SENSE"));
    EXPECT_FALSE(exists("pins.net"));
    nlgen::defineBlockSymbol("GONE", {"IN", "OUT"}, "missing.sch");
    writeTop("gone.sch", "GONE");
    EXPECT_EQ(flat("gone.sch"), msgCannotFindSubschematic);
    EXPECT_TRUE(mentioned(msgCannotFindSubschematic, sandbox / "missing.sch"));
    EXPECT_FALSE(exists("gone.net"));
    // A block whose schematic uses the design above it.
    nlgen::defineBlockSymbol("LOOP", {"IN", "OUT"}, "top.sch");
    writeBlock("rc.sch", {{"LOOP", "X9", {"IN", "OUT"}, {}}});
    EXPECT_EQ(flat("top.sch"), msgReferencesParent);
    EXPECT_EQ(sandbox.read("top.net"), net);
}

TEST_F(HierNetlistTest, CancelAtAnyPollLeavesNoFile) {
    writeBlock("rc.sch");
    writeTop();
    ASSERT_EQ(run(), 0);
    const int polls = shell.polls;
    ASSERT_GT(polls, 2);
    for (const char* f : {"top.net", "top.cir", "top.als"}) std::filesystem::remove(sandbox / f);
    for (int at = 0; at < polls; ++at) {
        shell.polls = 0;
        shell.cancelAt = at;
        EXPECT_EQ(run(), msgNetlistAborted) << at;
        for (const auto& e : std::filesystem::directory_iterator(sandbox.path())) {
            const std::string ext = e.path().extension().string();
            EXPECT_TRUE(ext != ".net" && ext != ".cir" && ext != ".als" && ext != ".sub") << at << " " << e.path();
            EXPECT_EQ(e.path().string().find(".tmp~"), std::string::npos) << at << " " << e.path();
        }
    }
}

TEST_F(HierNetlistTest, FilesThatCannotBeWrittenGive2533) {
    writeBlock("rc.sch");
    writeTop();
    // The netlist file's place is taken by a folder: 2533 naming it, and no circuit or alias file.
    std::filesystem::create_directories(sandbox / "top.net");
    EXPECT_EQ(run(), msgCannotOpenFile);
    EXPECT_TRUE(mentioned(msgCannotOpenFile, sandbox / "top.net"));
    EXPECT_FALSE(exists("top.cir"));
    EXPECT_FALSE(exists("top.als"));
    std::filesystem::remove(sandbox / "top.net");
    // The alias file cannot be opened: 2533 before anything is netlisted.
    const std::string aliasTemp = (sandbox / "top.als") + ".tmp~" + std::to_string(::getpid());
    std::filesystem::create_directories(aliasTemp);
    EXPECT_EQ(run(), msgCannotOpenFile);
    EXPECT_FALSE(exists("top.net"));
    std::filesystem::remove(aliasTemp);
    EXPECT_EQ(run(), 0);
}

// A global net inside a block has two names, its label and the global one: the circuit file
// says they are one node.
TEST_F(HierNetlistTest, AGlobalNetInABlockGivesAnEqualLine) {
    writeBlock("rc.sch", {{"GLOBAL", "VDD", {"SUP"}, {}}, resistor("R2", "OUT", "SUP")});
    writeTop();
    ASSERT_EQ(run(), 0) << (capture.messages.empty() ? std::string() : capture.messages.back().text);
    const std::string cir = sandbox.read("top.cir");
    const std::size_t at = cir.find("\n** Equivalent nodes **\n.equal ");
    ASSERT_NE(at, std::string::npos) << cir;
    const std::size_t from = cir.find(".equal ", at);
    const std::string line = cir.substr(from, cir.find('\n', from) - from);
    EXPECT_NE(line.find("SUP"), std::string::npos) << line;
    EXPECT_NE(line.find("VDD"), std::string::npos) << line;
    // Before the includes and the analysis commands.
    EXPECT_LT(at, cir.find("** Analysis setup **"));
}

// Programmable logic inside a block: its EDIF netlist and side file beside the block's schematic,
// its device inside the block's section; the side file of a design without any goes, and the
// changed flag compares with the side file in place before the run.
TEST_F(HierNetlistTest, ProgrammableLogicOfEachDesign) {
    nlgen::defineBlockSymbol("PL", {"IN", "OUT"}, "pl.sch");
    auto writeLogicBlock = [&](bool gates) {
        std::vector<partSpec> parts = {
            port("IN"), port("OUT"), {"GLOBAL", "0", {}, {}}, resistor("R1", "IN", "A1"), resistor("R2", "OUT", "0")};
        if (gates) {
            parts.push_back(
                {"L", "U1", {"A1", "B1", "MID"}, {{"IMPL", "MORIK"}, {"PLMODEL", "AND2"}, {"PKGREF", "U1"}}});
            parts.push_back(
                {"L", "U2", {"MID", "B1", "OUT"}, {{"IMPL", "MORIK"}, {"PLMODEL", "AND2"}, {"PKGREF", "U2"}}});
        } else {
            parts.push_back(resistor("R3", "A1", "OUT"));
        }
        std::filesystem::remove(sandbox / "pl.sch");
        ASSERT_EQ(nlgen::writeDesign(sandbox / "pl.sch", {parts}), 0);
    };
    writeLogicBlock(true);
    writeTop("top.sch", "PL");
    sandbox.file("top.cnl", "@dslfiles\n");  // left by an earlier run of a top that had logic
    bool changed = false;
    pldChanged = &changed;
    const int first = run();
    ASSERT_TRUE(first == 0 || first == msgNetlistWarnings) << first;
    const std::string net = sandbox.read("top.net");
    const std::size_t head = net.find(".SUBCKT pl"), device = net.find("UPL MORIK("), end = net.find(".ENDS    pl");
    ASSERT_NE(device, std::string::npos) << net;
    EXPECT_LT(head, device);
    EXPECT_LT(device, end);
    EXPECT_NE(sandbox.read("pl.edf").find("(instance &U1 "), std::string::npos);
    EXPECT_NE(sandbox.read("pl.cnl").find("AND2     U1,U2\n"), std::string::npos);
    EXPECT_TRUE(changed);
    EXPECT_FALSE(exists("top.cnl"));
    EXPECT_FALSE(exists("top.edf"));
    // Again: the side file is the same.
    EXPECT_EQ(run(), first);
    EXPECT_FALSE(changed);
    // The layout-versus-schematic netlist has the device in the block's section too.
    tool.type = toolLvs;
    EXPECT_EQ(run(), first);
    const std::string lvs = sandbox.read("top.lvs");
    EXPECT_LT(lvs.find(".SUBCKT pl"), lvs.find("UPL MORIK(")) << lvs;
    EXPECT_LT(lvs.find("UPL MORIK("), lvs.find(".ENDS    pl"));
    EXPECT_FALSE(changed);
    tool.type = toolSimulator;
    // A failed run keeps the side file; a good one without logic removes it.
    writeLogicBlock(false);
    const std::string cir = sandbox.read("top.cir");
    std::filesystem::remove(sandbox / "top.cir");
    std::filesystem::create_directories(sandbox / "top.cir");
    EXPECT_EQ(run(), msgCannotOpenFile);
    EXPECT_TRUE(exists("pl.cnl"));
    std::filesystem::remove(sandbox / "top.cir");
    sandbox.file("top.cir", cir);
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(exists("pl.cnl"));
    EXPECT_EQ(sandbox.read("top.net").find("UPL"), std::string::npos);
}

// The netlist file and the circuit file that includes it are replaced together: a circuit file
// that cannot be replaced leaves both files of the last good run, and no temporary file.
TEST_F(HierNetlistTest, AnUnwritableCircuitFileKeepsTheLastPair) {
    writeBlock("rc.sch");
    writeTop();
    ASSERT_EQ(run(), 0);
    const std::string net = sandbox.read("top.net"), cir = sandbox.read("top.cir"), als = sandbox.read("top.als");
    writeTop("top.sch", "RC", "DC 2");
    namespace fs = std::filesystem;
    // The alias file is one of the set as well.
    for (const char* f : {"top.cir", "top.als"}) {
        fs::permissions(sandbox / f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        EXPECT_EQ(run(), msgCannotOpenFile) << f;
        EXPECT_TRUE(mentioned(msgCannotOpenFile, sandbox / f)) << f;
        EXPECT_EQ(sandbox.read("top.net"), net) << f;
        EXPECT_EQ(sandbox.read("top.cir"), cir) << f;
        EXPECT_EQ(sandbox.read("top.als"), als) << f;
        for (const auto& e : fs::directory_iterator(sandbox.path())) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name.find(".tmp") == std::string::npos || name.find(".lock") != std::string::npos) << name;
        }
        fs::permissions(sandbox / f, fs::perms::owner_write, fs::perm_options::add);
    }
    EXPECT_EQ(run(), 0);
    EXPECT_NE(sandbox.read("top.net").find("DC 2"), std::string::npos);
}

// Attributes targeted at single instances cannot reach a netlist that writes each schematic once
// (2507, each); a packaged design whose part got its PKGREF differently in two instances of one
// schematic is told cross probing may fail (2532, once). Neither fails the run.
TEST_F(HierNetlistTest, TargetedAttributesAndPerInstancePackagingAreReported) {
    writeBlock("rc.sch");
    writeTop();
    prepare = [](schematic& doc) {
        doc.setTargetByName("1;2:1;3:", "TOLERANCE", "5%");
        doc.setTargetById("1;2:1;3:", ATTR_PKGREF, "U1");
        doc.setTargetById("1;3:1;3:", ATTR_PKGREF, "U7");
        doc.setTargetById("1;4:1;5:", ATTR_PKGREF, "U8");
    };
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(mentioned(msgIgnoredTargetAttribute, "TOLERANCE=5%"));
    EXPECT_FALSE(mentioned(msgIgnoredTargetAttribute, "PKGREF"));
    // Not packaged: no 2532.
    EXPECT_FALSE(mentioned(msgPackagedHierarchy, ""));
    prepare = [&](schematic& doc) {
        doc.setTargetById("1;2:1;3:", ATTR_PKGREF, "U1");
        doc.setTargetById("1;3:1;3:", ATTR_PKGREF, "U7");
        doc.setTargetById("1;4:1;5:", ATTR_PKGREF, "U8");
        doc.changes.append(std::make_unique<changeRecord>(0, "", 'p', 0, "", 0));
    };
    capture.messages.clear();
    EXPECT_EQ(run(), 0);
    int reports = 0;
    for (const auto& m : capture.messages) reports += m.number == msgPackagedHierarchy;
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(mentioned(msgIgnoredTargetAttribute, ""));
    // Each part packaged in one instance only: nothing to say.
    prepare = [&](schematic& doc) {
        doc.setTargetById("1;2:1;3:", ATTR_PKGREF, "U1");
        doc.setTargetById("1;4:1;5:", ATTR_PKGREF, "U8");
        doc.changes.append(std::make_unique<changeRecord>(0, "", 'p', 0, "", 0));
    };
    capture.messages.clear();
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(mentioned(msgPackagedHierarchy, ""));
}

// A page's markers become records of their design: the expression the viewer is given (with the
// design's path), the colour and the kind; a marker that joins nothing and a second marker of one
// expression add nothing.
TEST(HierRunMarkers, PageMarkersBecomeRecordsOfTheirDesign) {
    modeltest::testDesign design;
    page pg(0, &design, nullptr);
    modeltest::pageBuilder build(pg);
    wire* mid = build.addWire(point{0, 0}, point{100, 0}, "MID");
    modeltest::testSymbol sym('e');
    sym.addPin("1", 0, 0);
    auto place = [&](const char* kind, const char* colour) {
        marker* m = build.addMarker(kind, point{50, 0});
        m->setSymbol(&sym, 0);
        m->recomputePinPositions();
        if (colour) m->attributes->append(attribute::attributeByName("COLOR", colour));
        return m;
    };
    marker* joined = place("NODE", "RED");
    marker* again = place("NODE", nullptr);    // the same net again
    build.addMarker("NODE", point{500, 500});  // joins nothing
    build.addJunction(point{50, 0}, joined, mid);
    build.addJunction(point{50, 0}, again, mid);
    itemList out;
    const int added = addPageMarkers(pg, "X1.", out);
    itemListIter it(&out);
    std::vector<std::string> seen;
    for (namedItem* item = it.first(); item; item = it.next()) {
        const auto* r = static_cast<const markerRec*>(item);
        seen.push_back(std::string(r->expression()) + "|" + r->color + "|" + std::to_string(r->type) + "|" + r->path);
    }
    EXPECT_EQ(added, static_cast<int>(seen.size()));
    EXPECT_EQ(seen, std::vector<std::string>{"X1.MID|RED|0|X1."});
}

// The circuit file's marker statements: the top design's markers, then those of the designs below.
TEST(HierRunMarkers, TheMarkersOfTheDesignsBelowFollowTheTopsMarkers) {
    netlistTool tool;
    tool.hasWaveformSetup = true;
    tool.dataCollection = 1;  // at markers only
    itemList mine, below;
    mine.add(new markerRec("V(OUT)", "", markerVoltage, ""));
    below.add(new markerRec("V(X1.MID)", "", markerVoltage, "X1."));
    below.add(new markerRec("I(X1.R1)", "", markerCurrent, "X1."));
    hierCircuitInput in;
    in.tool = &tool;
    in.topFile = "top.sch";
    in.markers = &mine;
    in.designMarkers = &below;
    in.translateMarker = [](const std::string& e, std::string& out) {
        out = e;
        return true;
    };
    int st = 0;
    const std::string cir = hierarchicalCircuitText(in, st);
    const std::size_t a = cir.find(".ostle V(OUT)\n"), b = cir.find(".ostle V(X1.MID)\n"),
                      c = cir.find(".ostle I(X1.R1)\n");
    ASSERT_NE(a, std::string::npos) << cir;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_NE(c, std::string::npos);
    EXPECT_LT(c, cir.find(".END\n"));
}

// Every design's pages are read before it is netlisted: a page read with warnings (a part record
// that could not be read) is named, since its section lacks what could not be read.
TEST_F(HierNetlistTest, ABlockPageReadWithWarningsIsNamed) {
    writeBlock("rc.sch");
    writeTop();
    ASSERT_EQ(run(), 0);
    const std::string net = sandbox.read("top.net");
    std::string block = sandbox.read("rc.sch");
    const std::size_t at = block.find("part 15 C 900 100 h");
    ASSERT_NE(at, std::string::npos);
    block.replace(at, 19, "part 15 C nine 1 h!");  // the same length: the page index stays right
    sandbox.file("rc.sch", block);
    capture.messages.clear();
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(mentioned(2429, "page 1 of " + (sandbox / "rc.sch"))) << capture.messages.size();
    EXPECT_EQ(capture.count(2429), 1);  // once, though two blocks use the file
    EXPECT_EQ(sandbox.read("top.net").find("C_C1"), std::string::npos);
}

// The blocks' files are taken from the view the top design's translator names for the tool; a
// design naming none finds them by the default view.
TEST_F(HierNetlistTest, BlocksAreFoundThroughTheDesignsTranslator) {
    nlgen::defineBlockSymbol("RCV", {"IN", "OUT"}, "plain.sch");
    nlgen::addBlockView("RCV", "SIMVIEW", "rc.sch");
    writeBlock("rc.sch");
    writeBlock("plain.sch", {resistor("R7", "OUT", "0")});  // told apart by R7
    writeTop("top.sch", "RCV");
    struct row {
        const char* translator;  // the design's setting for the tool; null: none
        const char* section;
    };
    for (const row& r :
         {row{"SIMVIEW", ".SUBCKT rc "}, row{nullptr, ".SUBCKT plain "}, row{"NOSUCHVIEW", ".SUBCKT plain "}}) {
        prepare = [&r](schematic& d) {
            if (r.translator) d.translators.append(attribute::attributeByName("KELBOR", r.translator));
        };
        capture.messages.clear();
        ASSERT_EQ(run(), 0) << (r.translator ? r.translator : "none")
                            << (capture.messages.empty() ? std::string() : " " + capture.messages.back().text);
        const std::string net = sandbox.read("top.net");
        EXPECT_EQ(count(net, ".SUBCKT"), 1) << net;
        EXPECT_NE(net.find(r.section), std::string::npos) << net;
        // The instance lines name the section the tree found.
        const std::string name = std::string(r.section).substr(8, std::string(r.section).size() - 9);
        EXPECT_EQ(count(net, " " + name + " \n"), 2) << net;

        // A flat run expands the blocks from the same view's file.
        nlgen::openedDesign top;
        ASSERT_EQ(top.open(sandbox / "top.sch"), 0);
        prepare(top.document());
        documentDesignSource source(top.document(), top.design(), nlgen::newDocument);
        netlistRunOptions o;
        o.blockSource = &source;
        ASSERT_EQ(runNetlister(tool, top.design(), shell, o), 0) << net;
        const std::string flat = sandbox.read("top.net");
        EXPECT_EQ(count(flat, "C_X1_C1"), 1) << flat;
        EXPECT_EQ(count(flat, "R_X1_R7"), name == "plain" ? 1 : 0) << flat;
    }
}

TEST(HierCircuitFile, EqualLinesAreCutAtBlanks) {
    // A group of 122 characters stays one line; from 123 on it is cut below 126 columns.
    auto group = [](std::size_t length) {
        std::string g;
        for (int i = 0; g.size() < length; ++i)
            g += (g.empty() ? "" : " ") + std::string("N") + std::to_string(1000 + i);
        return g.substr(0, length);
    };
    const std::string g122 = group(122);
    EXPECT_EQ(equalLines(g122), ".equal " + g122 + "\n");
    for (std::size_t len : {123u, 140u, 400u}) {
        const std::string g = group(len);
        const std::string text = equalLines(g);
        if (len < 132) {
            EXPECT_EQ(text, ".equal " + g + "\n") << len;  // short enough for the cutting loop
            continue;
        }
        std::string joined;
        std::size_t from = 0, lines = 0;
        while (from < text.size()) {
            const std::size_t eol = text.find('\n', from);
            std::string line = text.substr(from, eol - from);
            from = eol + 1;
            if (lines == 0) {
                ASSERT_EQ(line.rfind(".equal ", 0), 0u);
                line = line.substr(7);
            } else {
                ASSERT_EQ(line[0], '+') << line;
                line = " " + line.substr(1);
            }
            EXPECT_LT(line.size(), 132u) << line;
            joined += line;
            ++lines;
        }
        EXPECT_GT(lines, 1u) << len;
        EXPECT_EQ(joined, g) << len;  // nothing lost or doubled
    }
    // One long name without blanks is written whole.
    const std::string one(200, 'A');
    EXPECT_EQ(equalLines(one), ".equal " + one + "\n");
}

TEST(HierCircuitFile, LayoutOfTheCircuitFile) {
    timeStamp::zeroTime = 1;
    netlistTool tool;
    tool.settingsPath = "/cfg/suite.ini";
    tool.configLines = {".LIB \"nom.lib\"", ""};
    tool.hasWaveformSetup = true;
    tool.dataCollection = 0x800000;  // no quantity bit: the CSDF line alone, still written
    tool.csdf = true;
    netlistRootLists root;
    root.includeFiles = {"/d/top.par"};
    root.circuitCommands = {".lib \"x.lib\""};
    hierCircuitInput in;
    in.tool = &tool;
    in.topFile = "/d/top.sch";
    in.root = &root;
    in.netlistFiles = {"/d/top.net"};
    int status = -1;
    // Without equivalent nodes there is no heading, only the two newlines.
    std::string text = hierarchicalCircuitText(in, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(text.find("Equivalent nodes"), std::string::npos);
    EXPECT_EQ(text.rfind("* /d/top.sch\n\n* Draftworks Version 16.6.0\n* ", 0), 0u) << text;
    const char* inOrder[] = {".INC \"/d/top.par\"",
                             "** Analysis setup **",
                             "* From [KELBOR NETLIST] section of /cfg/suite.ini:",
                             ".LIB \"nom.lib\"",
                             ".INC \"top.net\"",
                             ".lib \"x.lib\"",
                             ".OSTLE/CSDF \n",
                             "\n\n.END\n"};
    std::size_t at = 0;
    for (const char* part : inOrder) {
        const std::size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\n" << text;
        at = found;
    }
    // Joined names are listed as ".equal" groups under their heading, ground first.
    root.equivalences.join("N1", "0");
    root.equivalences.join("A", "B");
    text = hierarchicalCircuitText(in, status);
    EXPECT_NE(text.find("\n** Equivalent nodes **\n.equal 0 N1\n.equal A B\n\n\n"), std::string::npos) << text;
    // For a reader without ".equal" (ngspice): the global nets on a ".global" line, and each group
    // tied by zero-volt sources from its first name.
    tool.globalLines = true;
    in.globalNets = {"VCC", "VEE"};
    root.equivalences.join("A", "C");
    text = hierarchicalCircuitText(in, status);
    EXPECT_EQ(text.find(".equal"), std::string::npos) << text;
    EXPECT_NE(text.find("\n.global VCC VEE\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n** Equivalent nodes **\nV_EQUAL_1 0 N1 0\nV_EQUAL_2 A B 0\nV_EQUAL_3 A C 0\n"),
              std::string::npos)
        << text;
    timeStamp::zeroTime = 0;
}

TEST(HierRun, TheToolTypesNetlistedSchematicBySchematic) {
    for (int type : {toolSimulator, toolSimulatorParasitics, toolDigitalSimulator}) {
        EXPECT_TRUE(netlistsBySchematic(type, true)) << type;
        EXPECT_FALSE(netlistsBySchematic(type, false)) << type;
    }
    EXPECT_TRUE(netlistsBySchematic(toolLvs, false));
    for (int type : {toolPackager, toolLayoutXref, toolLayout, toolFpga}) EXPECT_FALSE(netlistsBySchematic(type, true));
}

}  // namespace

// An interface port of a generated design (outside the namespace the model's port is in scope).
nlgen::partSpec portPart(const char* name) { return {"PORT", name, {}, {}}; }

// A schematic-by-schematic run reads each block design once and keeps one branch of the
// hierarchy open: a design stays open while the designs it uses are made, and each is closed once
// its part of the netlist is made, so a hierarchy of many distinct blocks needs the memory of its
// largest branch, not of all of its designs.
TEST_F(HierNetlistTest, OneBlockDesignIsOpenAtATime) {
    nlgen::defineBlockSymbol("RC2", {"IN", "OUT"}, "rc2.sch");
    nlgen::defineBlockSymbol("MIDB", {"IN", "OUT"}, "mid.sch");
    writeBlock("rc.sch");
    writeBlock("rc2.sch");
    ASSERT_EQ(
        nlgen::writeDesign(sandbox / "mid.sch", {{portPart("IN"), portPart("OUT"), {"RC2", "X1", {"IN", "OUT"}, {}}}}),
        0);
    ASSERT_EQ(nlgen::writeDesign(sandbox / "top.sch",
                                 {{{"V", "V1", {"IN", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
                                   {"RC", "X1", {"IN", "MID"}, {}},
                                   {"MIDB", "X2", {"MID", "OUT"}, {}}}}),
              0);
    nlgen::openedDesign top;
    ASSERT_EQ(top.open(sandbox / "top.sch"), 0);
    int made = 0, mostAlive = 0;
    documentDesignSource source(top.document(), top.design(), [&] {
        ++made;
        mostAlive = std::max(mostAlive, nlgen::liveDocuments());  // the top and whatever is still open
        return nlgen::newDocument();
    });
    ASSERT_EQ(createHierarchicalNetlist(tool, top.design(), source, shell, hierRunOptions{}), 0)
        << (capture.messages.empty() ? std::string() : capture.messages.back().text);
    EXPECT_EQ(made, 3);       // rc, mid and rc2, each once
    EXPECT_EQ(mostAlive, 2);  // mid stays open while rc2 is made
    EXPECT_EQ(nlgen::liveDocuments(), 1);
    const std::string net = sandbox.read("top.net");
    for (const char* section : {".SUBCKT rc IN OUT", ".SUBCKT mid IN OUT", ".SUBCKT rc2 IN OUT"})
        EXPECT_EQ(count(net, section), 1) << section << "\n" << net;
}

// The run reads each design once and makes a design's blocks before the design's own section;
// the sections, alias records, circuit commands and messages come out in the hierarchy's order
// all the same: the top first, then level by level. The same run in two passes (the parameters
// of every design first, then each design in the tree's order) gives the same files and messages.
TEST_F(HierNetlistTest, ReadingEachDesignOnceKeepsTheTreesOrder) {
    nlgen::defineBlockSymbol("AMP", {"P10", "P2", "OUT"}, "amp.sch");
    nlgen::defineBlockSymbol("MIDB", {"IN", "OUT"}, "mid.sch");
    nlgen::defineBlockSymbol("LEAF", {"IN", "OUT"}, "leaf.sch");
    // 2531 in every design, each naming its own part.
    auto noTemplate = [](const char* ref) { return partSpec{"R", ref, {"IN", "OUT"}, {}}; };
    writeBlock("amp.sch", {resistor("R2", "P10", "P2"), noTemplate("R51")},
               {portPart("P10"), portPart("P2"), portPart("OUT")});
    writeBlock("rc.sch", {{"R", "P1", {"", ""}, {{"PART", "SUBPARAM"}, {"GAIN", "2"}}},
                          {"R", "R6", {"OUT", "0"}, {{"TEMPLATE", "R^@REFDES %1 %2 @GAIN"}}},
                          {"R", "R7", {"OUT", "0"}, {{"MODEL", "RMOD"}}},
                          {"R", "R9", {"OUT", "0"}, {{"TEMPLATE", ".lib \"rc.lib\""}}}});
    writeBlock("leaf.sch", {noTemplate("R53"), {"R", "R9", {"OUT", "0"}, {{"TEMPLATE", ".lib \"leaf.lib\""}}}});
    ASSERT_EQ(
        nlgen::writeDesign(sandbox / "mid.sch", {{portPart("IN"),
                                                  portPart("OUT"),
                                                  noTemplate("R52"),
                                                  {"RC", "X1", {"IN", "M"}, {}},
                                                  {"LEAF", "X2", {"M", "OUT"}, {}},
                                                  {"R", "R9", {"OUT", "0"}, {{"TEMPLATE", ".lib \"mid.lib\""}}}}}),
        0);
    ASSERT_EQ(nlgen::writeDesign(sandbox / "top.sch",
                                 {{{"V", "V1", {"IN", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
                                   noTemplate("R5"),
                                   {"AMP", "X1", {"IN", "A", "B"}, {}},
                                   {"MIDB", "X2", {"B", "C"}, {}},
                                   {"RC", "X3", {"C", "OUT"}, {}}}}),
              0);
    tool.subcktSettings["SortPin"] = "no";
    // Made first: amp, then rc and leaf below mid, then mid, then the top.
    const int status = run();
    ASSERT_TRUE(status == 0 || status == msgNetlistWarnings)
        << (capture.messages.empty() ? std::string() : capture.messages.back().text);
    const auto oncePass = capture.messages;
    const std::string net = sandbox.read("top.net"), als = sandbox.read("top.als"), cir = sandbox.read("top.cir");
    EXPECT_LT(net.find(".SUBCKT amp"), net.find(".SUBCKT mid"));
    EXPECT_LT(net.find(".SUBCKT mid"), net.find(".SUBCKT rc"));
    EXPECT_LT(net.find(".SUBCKT rc"), net.find(".SUBCKT leaf"));
    EXPECT_NE(net.find(" IN A B amp \n"), std::string::npos) << net;  // the ports' order
    EXPECT_NE(net.find(".SUBCKT rc IN OUT PARAMS: GAIN=2\n"), std::string::npos) << net;
    EXPECT_GE(capture.count(msgTemplateUndefined), 4);

    // The same hierarchy in two passes, as the run made it before.
    const twoPasses two = runInTwoPasses();
    EXPECT_EQ(two.status, status);
    EXPECT_EQ(two.net, net);
    EXPECT_EQ(sandbox.read("two.als"), als);
    sameMessages(two.messages, oncePass);
    std::string commands;
    for (const std::string& c : two.circuitCommands) commands += c + "\n";
    EXPECT_EQ(two.circuitCommands.size(), 3u);
    EXPECT_NE(cir.find(commands), std::string::npos) << commands << "\n" << cir;
}

// Designs whose held sections pass what the run keeps in memory go through its scratch file (each
// block here holds about 10 KB of netlist and alias text): the files come out as two passes write them.
TEST_F(HierNetlistTest, SectionsHeldInTheScratchFileComeBackWhole) {
    std::vector<std::string> blocks;
    for (int i = 0; i < 12; ++i) {
        blocks.push_back("CHAIN" + std::to_string(i));
        const std::string file = "chain" + std::to_string(i) + ".sch";
        nlgen::defineBlockSymbol(blocks.back(), {"IN", "OUT"}, file);
        ASSERT_EQ(nlgen::writeChainBlock(sandbox / file, 100), 0);
    }
    ASSERT_EQ(nlgen::writeBlockRow(sandbox / "top.sch", blocks), 0);
    const int status = run();
    ASSERT_TRUE(status == 0 || status == msgNetlistWarnings)
        << (capture.messages.empty() ? std::string() : capture.messages.back().text);
    const std::string net = sandbox.read("top.net"), als = sandbox.read("top.als");
    EXPECT_GT(net.size() + als.size(), std::size_t(100) << 10);
    const twoPasses two = runInTwoPasses();
    EXPECT_EQ(two.status, status);
    EXPECT_EQ(two.net, net);
    EXPECT_EQ(sandbox.read("two.als"), als);
}

// A problem of a block's parts (here a reference used twice) is reported once, by the block's
// run: the parameters of the designs are taken without a report of their own.
TEST_F(HierNetlistTest, APartProblemOfABlockIsReportedOnce) {
    writeBlock("rc.sch", {resistor("R1", "OUT", "0")});
    writeTop();
    EXPECT_NE(run(), 0);
    EXPECT_EQ(capture.count(msgDuplicatePart), 1);
    EXPECT_FALSE(exists("top.net"));
}

// A block pin without an interface port is reported at the end of the run, after every section,
// for each block in the order of the designs that use it, as the two passes reported it.
TEST_F(HierNetlistTest, PortChecksReportInTheTreesOrder) {
    nlgen::defineBlockSymbol("RC3", {"IN", "OUT", "SENSE"}, "rc.sch");
    nlgen::defineBlockSymbol("RC4", {"IN", "OUT", "TRIM"}, "rc.sch");
    nlgen::defineBlockSymbol("MIDB", {"IN", "OUT"}, "mid.sch");
    writeBlock("rc.sch");
    ASSERT_EQ(nlgen::writeDesign(sandbox / "mid.sch",
                                 {{portPart("IN"), portPart("OUT"), {"RC4", "X1", {"IN", "OUT", "T"}, {}}}}),
              0);
    ASSERT_EQ(
        nlgen::writeDesign(sandbox / "top.sch", {{{"MIDB", "X1", {"A", "B"}, {}}, {"RC3", "X2", {"B", "C", "S"}, {}}}}),
        0);
    EXPECT_EQ(run(), msgErc);
    const auto oncePass = capture.messages;
    EXPECT_TRUE(mentioned(msgNoIfPort, "SENSE"));
    EXPECT_TRUE(mentioned(msgNoIfPort, "TRIM"));
    const twoPasses two = runInTwoPasses();
    EXPECT_EQ(two.status, msgErc);
    sameMessages(two.messages, oncePass);
}

// The source closes a design at its last release only while a run asks for it; a design still
// referenced stays the one open design of its file.
TEST_F(HierNetlistTest, TheSourceClosesAReleasedDesignOnlyWhenAsked) {
    writeBlock("rc.sch");
    writeTop();
    for (const bool closing : {false, true}) {
        writeBlock("rc.sch");
        nlgen::openedDesign top;
        ASSERT_EQ(top.open(sandbox / "top.sch"), 0);
        documentDesignSource source(top.document(), top.design(), nlgen::newDocument);
        source.closeWhenReleased(closing);
        const std::string file = sandbox / "rc.sch";
        std::string instance;
        netlistDesign *first = nullptr, *again = nullptr;
        ASSERT_EQ(source.openDesign(file, top.design().fileName(), instance, first), 0);
        ASSERT_EQ(source.openDesign(file, top.design().fileName(), instance, again), 0);
        EXPECT_EQ(first, again) << closing;
        source.releaseDesign(again);
        EXPECT_EQ(first->pageCount(), 1) << closing;  // one reference is still held
        source.releaseDesign(first);
        // The file changes on disk: a closed design is read again, an open one is not.
        std::filesystem::remove(file);
        ASSERT_EQ(nlgen::writeDesign(file, {{portPart("IN")}, {portPart("OUT")}}), 0);
        ASSERT_EQ(source.openDesign(file, top.design().fileName(), instance, again), 0);
        EXPECT_EQ(again->pageCount(), closing ? 2 : 1) << closing;
        source.releaseDesign(again);
        // Looking a file's blocks up does not keep it open either.
        std::vector<hierBlockRef> blocks;
        EXPECT_EQ(source.blocksOf(file, blocks), 0);
        EXPECT_EQ(nlgen::liveDocuments(), closing ? 1 : 2) << closing;
    }
}

namespace {

// A source that keeps every design open to its end, as a flat run's source did: the netlist it
// gives is the one to compare with.
class keepingSource : public documentDesignSource {
public:
    using documentDesignSource::documentDesignSource;
    void closeWhenReleased(bool) override {}
};

}  // namespace

// The flat netlist of a hierarchy lets a block's design go as soon as no instance of it is still to
// come, and keeps it while one is, or while the design that uses it has instances still to come:
// each file is read once and few are open at a time, and the netlist is the one of a run that
// keeps them all.
TEST_F(HierNetlistTest, AFlatRunLetsABlockDesignGoAfterItsLastInstance) {
    nlgen::defineBlockSymbol("RC2", {"IN", "OUT"}, "rc2.sch");
    nlgen::defineBlockSymbol("MIDB", {"IN", "OUT"}, "mid.sch");
    writeBlock("rc.sch");
    writeBlock("rc2.sch");
    // mid.sch holds one rc2 block; the top uses rc.sch once, mid.sch twice and rc2.sch once more.
    ASSERT_EQ(
        nlgen::writeDesign(sandbox / "mid.sch", {{portPart("IN"), portPart("OUT"), {"RC2", "X1", {"IN", "OUT"}, {}}}}),
        0);
    ASSERT_EQ(nlgen::writeDesign(sandbox / "top.sch",
                                 {{{"V", "V1", {"IN", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
                                   {"RC", "X1", {"IN", "A"}, {}},
                                   {"MIDB", "X2", {"A", "B"}, {}},
                                   {"MIDB", "X3", {"B", "C"}, {}},
                                   {"RC2", "X4", {"C", "OUT"}, {}}}}),
              0);
    std::string kept;
    {
        nlgen::openedDesign top;
        ASSERT_EQ(top.open(sandbox / "top.sch"), 0);
        keepingSource source(top.document(), top.design(), nlgen::newDocument);
        netlistRunOptions o;
        o.blockSource = &source;
        ASSERT_EQ(runNetlister(tool, top.design(), shell, o), 0);
        EXPECT_EQ(nlgen::liveDocuments(), 4);  // the top and its three block designs
        kept = sandbox.read("top.net");
    }
    std::filesystem::remove(sandbox / "top.net");
    nlgen::openedDesign top;
    ASSERT_EQ(top.open(sandbox / "top.sch"), 0);
    std::vector<std::string> made;
    int mostAlive = 0;
    documentDesignSource source(top.document(), top.design(), [&] {
        made.push_back("doc");
        mostAlive = std::max(mostAlive, nlgen::liveDocuments());  // the top and whatever is still open
        return nlgen::newDocument();
    });
    netlistRunOptions o;
    o.blockSource = &source;
    ASSERT_EQ(runNetlister(tool, top.design(), shell, o), 0)
        << (capture.messages.empty() ? std::string() : capture.messages.back().text);
    // rc.sch, mid.sch, rc2.sch once each: rc2.sch stays open between the two instances of mid.sch
    // and for X4; rc.sch has gone before mid.sch is read.
    EXPECT_EQ(made.size(), 3u);
    EXPECT_EQ(mostAlive, 2);
    EXPECT_EQ(nlgen::liveDocuments(), 1);
    EXPECT_EQ(sandbox.read("top.net"), kept);
    EXPECT_NE(kept.find("R_X3_X1_R1"), std::string::npos) << kept;
}

namespace {

// The source as it was before designs could be read for their parts and ports alone: every page
// of a design is read whole.
class wholePagesSource : public documentDesignSource {
public:
    using documentDesignSource::documentDesignSource;
    void readPartsAndPortsOnly(bool) override {}
};

}  // namespace

// While asked, a design below the top is read for its parts and ports only: its blocks, its
// subcircuit parameters and its interface ports, none of its wires; afterwards it is read whole.
TEST_F(HierNetlistTest, ADesignReadForItsPartsAndPortsHasNoWires) {
    nlgen::defineBlockSymbol("BLK", {"IN", "OUT"}, "blk.sch");
    ASSERT_EQ(nlgen::writeDrawnBlock(sandbox / "blk.sch", 2, 0), 0);
    writeTop("top.sch", "BLK");
    nlgen::openedDesign top;
    ASSERT_EQ(top.open(sandbox / "top.sch"), 0);
    documentDesignSource source(top.document(), top.design(), nlgen::newDocument);
    const std::string file = sandbox / "blk.sch";
    auto pageOf = [&](int& parts, int& ports, int& wires) {
        std::string instance;
        netlistDesign* d = nullptr;
        ASSERT_EQ(source.openDesign(file, top.design().fileName(), instance, d), 0);
        std::vector<std::pair<int, page*>> pages;
        source.partsAndPortsPages(*d, pages);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].first, 1);
        parts = pages[0].second->parts.count(), ports = pages[0].second->ports.count();
        wires = pages[0].second->wires.count();
        source.releaseDesign(d);
    };
    int parts = 0, ports = 0, wires = 0;
    source.readPartsAndPortsOnly(true);
    pageOf(parts, ports, wires);
    EXPECT_EQ(parts, 4);  // two series and two shunt resistors
    EXPECT_GE(ports, 2);
    EXPECT_EQ(wires, 0);
    source.readPartsAndPortsOnly(false);
    int wholeParts = 0, wholePorts = 0;
    pageOf(wholeParts, wholePorts, wires);
    EXPECT_EQ(wholeParts, parts);
    EXPECT_EQ(wholePorts, ports);
    EXPECT_GT(wires, 0);
}

// The parameter pass gives what reading every page whole gives: the parameters, the port order
// and the outcome, for a sound block file, one whose page index is off (the pages are then read
// whole, the index rebuilt) and one with a part record that cannot be read.
TEST_F(HierNetlistTest, TheParameterPassReadsWhatWholePagesGive) {
    const struct {
        const char* name;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"sound", [](std::string&) {}},
        // A section more at the end of page 1: the index puts page 2 on it.
        {"index off by a line", [](std::string& t) { t.insert(t.find("*page 2"), "@graphics\n"); }},
        {"unreadable part record",
         [](std::string& t) {
             const std::size_t at = t.find(" R ", t.find("part ", t.find("*page 1")));
             const std::size_t coords = at + 3, end = t.find(' ', t.find(' ', coords) + 1);
             t.replace(coords, end - coords, std::string("nine!") + std::string(end - coords - 5, 'x'));
         }},
    };
    for (const auto& c : cases) {
        // The ports on page 1, the parameters on page 2.
        std::filesystem::remove(sandbox / "rc.sch");
        ASSERT_EQ(nlgen::writeDesign(sandbox / "rc.sch",
                                     {{portPart("OUT"), portPart("IN"), resistor("R1", "IN", "OUT")},
                                      {{"R", "P1", {"", ""}, {{"PART", "SUBPARAM"}, {"GAIN", "2"}, {"BIAS", "1m"}}},
                                       resistor("R2", "OUT", "IN")}}),
                  0);
        std::string text = sandbox.read("rc.sch");
        c.damage(text);
        sandbox.file("rc.sch", text);
        writeTop();
        auto collect = [&](auto* kind, std::string& params, std::map<std::string, std::vector<std::string>>& order) {
            using sourceType = std::remove_pointer_t<decltype(kind)>;
            nlgen::openedDesign top;
            EXPECT_EQ(top.open(sandbox / "top.sch"), 0);
            sourceType source(top.document(), top.design(), nlgen::newDocument);
            subParamTable table;
            const int rc = collectSubcircuitParameters(top.design(), source, table, &order);
            table.paramsText("rc", params);
            return rc;
        };
        std::string heads, whole;
        std::map<std::string, std::vector<std::string>> headOrder, wholeOrder;
        const int headRc = collect(static_cast<documentDesignSource*>(nullptr), heads, headOrder);
        const int wholeRc = collect(static_cast<wholePagesSource*>(nullptr), whole, wholeOrder);
        EXPECT_EQ(headRc, wholeRc) << c.name;
        EXPECT_EQ(heads, whole) << c.name;
        EXPECT_EQ(headOrder, wholeOrder) << c.name;
        if (std::string(c.name) == "sound") {
            EXPECT_EQ(heads, "PARAMS: GAIN=2 BIAS=1m");
            EXPECT_EQ(headOrder[upperText(sandbox / "rc.sch")], (std::vector<std::string>{"OUT", "IN"}));
        }
    }
}

// A block on a page with a part record that cannot be read is walked by both passes (the page
// is read with a warning, its other parts netlisted): the parameters its instance sets reach its
// line as they do on a sound page.
TEST_F(HierNetlistTest, ABlockOnAPageReadWithWarningsGetsItsParameters) {
    nlgen::defineBlockSymbol("MIDB", {"IN", "OUT"}, "mid.sch");
    writeBlock("rc.sch", {{"R", "P1", {"", ""}, {{"PART", "SUBPARAM"}, {"GAIN", "2"}}}});
    std::filesystem::remove(sandbox / "mid.sch");
    ASSERT_EQ(nlgen::writeDesign(sandbox / "mid.sch", {{portPart("IN"),
                                                        portPart("OUT"),
                                                        {"RC", "X1", {"IN", "OUT"}, {{"GAIN", "5"}}},
                                                        capacitor("C7", "OUT", "IN")}}),
              0);
    std::string mid = sandbox.read("mid.sch");
    const std::size_t at = mid.find(" C ", mid.find("part "));
    ASSERT_NE(at, std::string::npos);
    const std::size_t coords = at + 3, end = mid.find(' ', mid.find(' ', coords) + 1);
    // The same length, so the page index stays right: "nine" in place of a coordinate.
    mid.replace(coords, end - coords, std::string("nine!") + std::string(end - coords - 5, 'x'));
    sandbox.file("mid.sch", mid);
    writeTop("top.sch", "MIDB");
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(mentioned(2429, "page 1 of " + (sandbox / "mid.sch")));
    const std::string net = sandbox.read("top.net");
    EXPECT_NE(net.find(".SUBCKT rc IN OUT PARAMS: GAIN=2\n"), std::string::npos) << net;
    EXPECT_NE(net.find(" IN OUT rc PARAMS: GAIN=5\n"), std::string::npos) << net;
    EXPECT_EQ(net.find("C_C7"), std::string::npos) << net;
}

// A design named by a path relative to the working folder is the same file as the tree's top,
// however the tree or a block spells it: no run reads it a second time.
TEST_F(HierNetlistTest, ADesignNamedRelativelyIsReadOnce) {
    writeBlock("rc.sch");
    writeTop();
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(sandbox.path());
    const std::string up = "../" + std::filesystem::path(sandbox.path()).filename().string() + "/top.sch";
    for (const std::string& name : {std::string("top.sch"), std::string("./top.sch"), up}) {
        for (const bool flat : {false, true}) {
            nlgen::openedDesign top;
            ASSERT_EQ(top.open(name), 0);
            std::vector<std::string> made;
            documentDesignSource source(top.document(), top.design(), [&] {
                made.push_back("");
                return nlgen::newDocument();
            });
            netlistRunOptions o;
            o.blockSource = &source;
            const int rc = flat ? runNetlister(tool, top.design(), shell, o)
                                : createHierarchicalNetlist(tool, top.design(), source, shell, hierRunOptions{});
            EXPECT_EQ(rc, 0) << name << (capture.messages.empty() ? std::string() : capture.messages.back().text);
            EXPECT_EQ(made.size(), 1u) << name << (flat ? " flat" : " hierarchical");  // rc.sch alone
        }
    }
    std::filesystem::current_path(was);
}
