// Netlists the other tools read, from the program's menus, headless, on designs as users save
// them: Tools > Package and Create Layout Netlist of two RC blocks in a row (the layout netlist in
// the PADS format, as pcb-rnd imports it), Tools > Create LVS Netlist after a simulation (the run's
// alias file stays, which the results on the pages are read through), and the hierarchical netlist
// of a block supplied through global ports, as ngspice runs it against a deck written by hand.
#include <strings.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/app/tests/simulating.h"
#include "editor/commandframe/commandids.h"
#include "editor/commandframe/designmessages.h"
#include "editor/netlist/aliasclient.h"
#include "editor/tools/ngspice.h"
#include "editor/tools/ngspiceraw.h"
#include "platform/base/process.h"

namespace {

std::string shippedFolder() {
    return (std::filesystem::path(SUITE_TESTS_DIR).parent_path() / "share" / "kelbor" / "lib").string();
}

class ToolNetlists : public SimulatingAppTest {
protected:
    bool startOn(const std::string& design, const std::string& settings = "") {
        const std::string ini = sandbox.file(
            "fixture.ini", "[Draftworks]\nAUTOSAVE=0\n" + settings + "[KELBOR]\nLIBPATH=" + shippedFolder() +
                               "\n[PART LIBS]\nLIB1=analog [.slb,.plb]\nLIB2=port [.slb]\n");
        return start({"-i", ini, design});
    }
    // What the program's message list holds now.
    std::string messages() {
        std::string out;
        for (const std::string& l : designmessages::lines(app->currentDesign())) out += l + "\n";
        return out;
    }
};

// two-blocks/top.sch: V1 into HB1, HB1's OUT into HB2's IN, HB2's OUT to a wire labelled VOUT; each
// block an RC low-pass between its ports IN and OUT. Tools > Package reports no pin of a block as
// unconnected (each block's pins are wired, and go on to the block's parts inside); Create Layout
// Netlist in the PADS format writes what pcb-rnd imports: every net with its pins.
TEST_F(ToolNetlists, PackageAndThePadsNetlistOfTwoBlocksInARow) {
    fixture("twoblocks/filt.sch");
    ASSERT_TRUE(startOn(fixture("twoblocks/top.sch"), "LAYOUTFORMAT=PADS\n[Draftworks INTERFACES]\nPADS=EXT:.asc\n"));
    // V1 is for simulation only: its note makes the run's outcome warnings, and the list shows it.
    responder->onDialog("DLGANNO").press(IDOK);
    responder->onMessageBox(IDOK, "Netlist/ERC warnings occurred");
    responder->onDialog("DLGMSGLIST").press(IDOK);
    ASSERT_TRUE(app->frame()->routeCommand(cmd::toolsPackage));
    const std::string said = messages();
    EXPECT_EQ(said.find("is unconnected"), std::string::npos) << said;
    EXPECT_EQ(said.find("ERROR"), std::string::npos) << said;

    // The net from V1 to HB1 reaches one part of the board: a warning.
    responder->onMessageBox(IDOK, "Netlist/ERC warnings occurred");
    ASSERT_TRUE(app->frame()->routeCommand(cmd::toolsCreateLayoutNetlist));
    const std::string pads = sandbox.read("top.asc");
    ASSERT_NE(pads, "") << messages();
    for (const char* keyword : {"*PADS-PCB*\n", "*PART*\n", "*NET*\n", "*SIGNAL*    VOUT\n", "*END*\n"})
        EXPECT_NE(pads.find(keyword), std::string::npos) << keyword << "\n" << pads;

    if (std::system("command -v pcb-rnd > /dev/null 2>&1") != 0) GTEST_SKIP() << "pcb-rnd is not installed";
    const std::string board = sandbox / "top.lht";
    plat::StartOptions options;
    options.arguments = {"pcb-rnd",
                         "--gui",
                         "batch",
                         "-c",
                         "plugins/import_sch/import_fmt=pads_net",
                         "-c",
                         "plugins/import_sch/args=" + (sandbox / "top.asc"),
                         "-c",
                         "rc/action_string=ImportSch();SaveTo(LayoutAs," + board + ")"};
    options.folder = sandbox.path();
    plat::Process editor;
    int code = -1;
    ASSERT_EQ(editor.start(options), 0);
    ASSERT_TRUE(editor.waitForExit(60000, &code));
    // The nets of the board pcb-rnd saved: each "li:conn { A-1; B-2; }" its terminals.
    std::set<std::string> connections;
    std::istringstream lines(sandbox.read("top.lht"));
    for (std::string line; std::getline(lines, line);)
        if (const std::size_t at = line.find("li:conn {"); at != std::string::npos) {
            std::string terms = line.substr(at + 9);
            terms.erase(terms.find('}'));
            std::string tidy;
            for (char c : terms)
                if (c != ' ') tidy += c;
            connections.insert(tidy);
        }
    // Ground, the net between the blocks and VOUT (V1, for simulation only, is no part of the board).
    const std::set<std::string> expected = {"C1-1;C2-1;", "R1-2;C1-2;R2-1;", "R2-2;C2-2;"};
    EXPECT_EQ(connections, expected) << pads;
}

// divider.sch simulated, then Tools > Create LVS Netlist: the LVS netlist is written and the alias
// file keeps the run's aliases (the junction of R1 and R2 is still the run's node there).
TEST_F(ToolNetlists, CreateLvsNetlistKeepsTheRunsAliases) {
    if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
    ASSERT_TRUE(startOn(fixture("markers/divider.sch")));
    ASSERT_TRUE(app->frame()->routeCommand(cmd::analysisSimulate));
    ASSERT_TRUE(idleUntilDone(60000));
    const std::string aliases = sandbox.read("divider.als");
    ASSERT_NE(aliases.find("pin\tR1\t2\t"), std::string::npos) << aliases;
    ASSERT_TRUE(app->frame()->routeCommand(cmd::toolsCreateLvsNetlist));
    EXPECT_NE(sandbox.read("divider.lvs"), "") << messages();
    EXPECT_EQ(sandbox.read("divider.als"), aliases);
}

// A block powered through the global supply ports: the top design feeds VCC (15 V) and VEE (-15 V)
// to ports of those names, the block HB1 (gamp.sch) is a non-inverting amplifier of gain 2 whose
// op-amp takes its supplies from VCC and VEE ports of its own page. Options > Netlist Setting,
// Hierarchical; Analysis > Setup, Bias Point Detail; Simulate: ngspice reads the hierarchical
// netlist (global nets by names it takes, declared global) and gives the amplifier's output what
// the same circuit written by hand gives.
TEST_F(ToolNetlists, AHierarchicalNetlistWithGlobalSuppliesSimulatesAsTheHandDeck) {
    if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
    for (const char* name : {"analog.slb", "port.slb", "starter.lib"})
        std::filesystem::copy_file(shippedFolder() + "/" + name, sandbox / name);
    fixture("globals/gamp.sch");
    const std::string ini = sandbox.file(
        "fixture.ini", "[Draftworks]\nAUTOSAVE=0\n[KELBOR]\nLIBPATH=" + sandbox.path() +
                           "\n[PART LIBS]\nLIB1=analog [.slb]\nLIB2=port [.slb]\n[KELBOR NETLIST]\nLINE1=.lib "
                           "\"starter.lib\"\n");
    ASSERT_TRUE(start({"-i", ini, fixture("globals/gtop.sch")}));
    responder->onDialog("#161").check(1084).press(IDOK);  // Hierarchical
    ASSERT_TRUE(app->frame()->routeCommand(cmd::optionsNetlistSetting));
    responder->onDialog("DLGSETUP").check(206).press(IDOK);  // Bias Point Detail
    ASSERT_TRUE(app->frame()->routeCommand(cmd::analysisSetup));
    ASSERT_TRUE(app->frame()->routeCommand(cmd::analysisSimulate));
    ASSERT_TRUE(idleUntilDone(60000));
    const std::string circuit = sandbox.read("gtop.cir"), netlist = sandbox.read("gtop.net");
    ASSERT_NE(netlist.find(".SUBCKT gamp"), std::string::npos) << "a hierarchical netlist\n" << netlist;
    EXPECT_EQ(netlist.find('$'), std::string::npos) << netlist;
    EXPECT_EQ(circuit.find(".equal"), std::string::npos) << circuit;
    EXPECT_NE(circuit.find(".global"), std::string::npos) << circuit;

    std::map<std::string, double> run;
    for (const ngspiceNodeValue& v : ngspiceRawOperatingPoint(readNgspiceRaw(sandbox / "gtop.dat")))
        run[v.name] = v.volts;
    const std::string deck =
        "amplifier by hand\n.include \"" + (sandbox / "starter.lib") +
        "\"\n.global VCC VEE\nV1 in 0 DC 1\nR1 out 0 10k\nV2 VCC 0 DC 15\nV3 0 VEE DC 15\nX1 in out amp\n"
        ".subckt amp in out\nXU1 in m VCC VEE out OPSTARTER\nR1 0 m 10k\nR2 m out 10k\n.ends\n.op\n.end\n";
    std::map<std::string, double> hand;
    for (const ngspiceNodeValue& v : ngspiceRawOperatingPoint(runHandDeck("hand", deck))) hand[v.name] = v.volts;
    ASSERT_TRUE(hand.count("out")) << sandbox.read("hand.out");
    // The block's output: the node of the top design's R1 pin 1 in the run's alias file.
    aliasClient aliases;
    ASSERT_TRUE(aliases.open(sandbox / "gtop.als", "r")) << aliases.lastError();
    std::string node;
    ASSERT_TRUE(runNodeOf(aliases, "R1:1", node)) << sandbox.read("gtop.als");
    double out = std::nan("");
    for (const auto& [name, volts] : run)
        if (strcasecmp(name.c_str(), node.c_str()) == 0) out = volts;
    EXPECT_NEAR(out, hand["out"], 1e-6) << circuit << netlist << sandbox.read("gtop.out");
    EXPECT_NEAR(hand["out"], 2.0, 1e-3);
}

}  // namespace
