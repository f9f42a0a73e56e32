// Create Netlist from the editor on an RC design: the netlist the command writes is one the
// simulator of this system runs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editor/designview/analysis/analysiscommands.h"
#include "editor/designview/analysis/designanalysishost.h"
#include "editor/designview/designnetlist.h"
#include "editor/designview/designsave.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/netlist/partrecords.h"
#include "editor/netlist/testing/designgen.h"
#include "editor/tools/analysisset.h"
#include "editor/tools/ngspice.h"
#include "editor/tools/ngspiceraw.h"
#include "editor/tools/tests/toollinktest.h"
#include "editor/tools/toollink.h"
#include "testsupport/sandbox.h"

namespace {

TEST(DesignNetlist, CreateNetlistWritesACircuitTheSimulatorRuns) {
    if (std::system("command -v ngspice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ngspice";
    testsupport::Sandbox sandbox;
    const std::string path = sandbox / "rc.sch";
    using nlgen::partSpec;
    ASSERT_EQ(nlgen::writeDesign(
                  path, {{
                            {"V", "V1", {"IN", "0"}, {{"VALUE", "DC 5"}, {"TEMPLATE", nlgen::sourceTemplate}}},
                            {"R", "R1", {"IN", "OUT"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
                            {"R", "R2", {"OUT", "0"}, {{"VALUE", "3k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
                            {"C", "C1", {"OUT", "0"}, {{"VALUE", "1u"}, {"TEMPLATE", nlgen::capacitorTemplate}}},
                        }}),
              0);
    nlgen::openedDesign design;
    ASSERT_EQ(design.open(path), 0);
    designAnalysisHost host(design.document(), nlgen::newDocument);
    ASSERT_EQ(createNetlistCommand(host), 0) << host.reports();

    // The run writes its data as text: the operating point's values by variable.
    ngspiceRun run(sandbox / "rc.cir", sandbox / "rc.out", sandbox / "rc.csd", sandbox / "rc.1op");
    ASSERT_EQ(run.start("ngspice -b", true), 0);
    ASSERT_TRUE(run.waitForEnd(60000));
    EXPECT_EQ(run.status(), 0) << sandbox.read("rc.cir") << sandbox.read("rc.out");
    std::istringstream data(sandbox.read("rc.csd"));
    std::vector<std::string> names;
    std::vector<double> values;
    std::string line;
    bool inVariables = false, inValues = false;
    while (std::getline(data, line)) {
        if (line.rfind("Variables:", 0) == 0) inVariables = true;
        else if (line.rfind("Values:", 0) == 0) inVariables = false, inValues = true;
        else if (inVariables) {
            std::istringstream fields(line);
            std::string index, name;
            fields >> index >> name;
            names.push_back(name);
        } else if (inValues) {
            std::istringstream fields(line);
            std::string token;
            while (fields >> token) values.push_back(std::stod(token));
        }
    }
    // The values begin with the point's index; the variables' values follow in their order.
    ASSERT_EQ(values.size(), names.size() + 1) << sandbox.read("rc.csd");
    values.erase(values.begin());
    bool found = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] != "v(out)" && names[i] != "out") continue;
        found = true;
        EXPECT_NEAR(values[i], 3.75, 1e-6) << "5 V over 1k and 3k";
    }
    EXPECT_TRUE(found) << sandbox.read("rc.csd");
}

// A netlist run on a saved design that nobody touched writes its netlist files only: the design
// stays unmodified, its file keeps its bytes and time, and no backup copy is made.
TEST(DesignNetlist, ARunOnAnUntouchedDesignLeavesItsFileAlone) {
    testsupport::Sandbox sandbox;
    const std::string path = sandbox / "kept.sch";
    ASSERT_EQ(
        nlgen::writeDesign(path, {{{"R", "R1", {"A", "0"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}}}}),
        0);
    const std::string backup = sandbox.folder("backup");
    cfg_BACKUP.fromString(backup.c_str());
    const std::string bytes = sandbox.read("kept.sch");
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    nlgen::openedDesign design;
    ASSERT_EQ(design.open(path), 0);
    designAnalysisHost host(design.document(), nlgen::newDocument);
    ASSERT_EQ(createNetlistCommand(host), 0) << host.reports();
    EXPECT_TRUE(std::filesystem::exists(sandbox / "kept.cir"));
    ASSERT_EQ(createLvsNetlistCommand(host), 0) << host.reports();
    EXPECT_TRUE(std::filesystem::exists(sandbox / "kept.lvs")) << "the layout-versus-schematic netlist is written";
    EXPECT_FALSE(hasUnsavedChanges(design.document()));
    EXPECT_EQ(sandbox.read("kept.sch"), bytes);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_TRUE(std::filesystem::is_empty(backup)) << "no backup copy of a design that was not saved";
    cfg_BACKUP.fromString("");
}

// The simulator netlist of a design with programmable logic tells whether the logic's side file
// changed (the synthesis tool's database check needs to know): the first run writes it, a second
// run of the same design leaves it as it was.
TEST(DesignNetlist, ARunTellsWhetherTheLogicsSideFileChanged) {
    testsupport::Sandbox sandbox;
    const std::string path = sandbox / "logic.sch";
    ASSERT_EQ(
        nlgen::writeDesign(
            path, {{
                      {"V", "V1", {"IN", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
                      {"R", "R1", {"IN", "A1"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
                      {"L", "U1", {"A1", "A1", "OUT"}, {{"IMPL", "MORIK"}, {"PLMODEL", "AND2"}, {"PKGREF", "U1"}}},
                      {"R", "R2", {"OUT", "0"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
                  }}),
        0);
    nlgen::openedDesign design;
    ASSERT_EQ(design.open(path), 0);
    designAnalysisHost host(design.document(), nlgen::newDocument);
    bool changed = false;
    host.setPldChanged(&changed);
    const int first = host.createNetlist(analysiscmd::netlistKind::simulator, nullptr);
    ASSERT_TRUE(first == 0 || first == msgNetlistWarnings) << host.reports();
    EXPECT_TRUE(std::filesystem::exists(sandbox / "logic.cnl"));
    EXPECT_TRUE(changed);
    EXPECT_EQ(host.createNetlist(analysiscmd::netlistKind::simulator, nullptr), first);
    EXPECT_FALSE(changed);
}

// Edit Stimuli and Run Layout Editor through the tool link (its bridge double): the tools are
// linked, and told to open the stimulus library and the design.
TEST(DesignNetlist, ToolCommandsOverTheToolLink) {
    testsupport::Sandbox sandbox;
    const std::string path = sandbox / "tl.sch";
    ASSERT_EQ(
        nlgen::writeDesign(path, {{{"R", "R1", {"A", "0"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}}}}),
        0);
    nlgen::openedDesign design;
    ASSERT_EQ(design.open(path), 0);
    toollinktest::fakeClock clock;
    toollinktest::fakePort port(&clock);
    toollinktest::recordingHost linkHost;
    std::string stimulusName, layoutName;
    int slot = 0;
    ASSERT_TRUE(toolOfBit(bitStimulusEditor, "", &stimulusName, &slot));
    ASSERT_TRUE(toolOfBit(bitLayout, "", &layoutName, &slot));
    port.add(stimulusName + ";1", 0x501);
    port.add(layoutName + ";1", 0x502);
    toolLink link(port, linkHost, clock, toolLinkSettings{}, 0x400);
    designAnalysisHost host(design.document(), nlgen::newDocument);
    host.setToolLink(&link);

    ASSERT_EQ(editStimuli(host), 0);
    EXPECT_EQ(sandbox.read("tl.stl").rfind("* \"tl.stl\" written on ", 0), 0u);
    ASSERT_FALSE(port.posts.empty());
    EXPECT_EQ(port.posts.back().target, 0x501u);
    EXPECT_NE(port.posts.back().text.find(sandbox / "tl.stl"), std::string::npos) << port.posts.back().text;

    port.posts.clear();
    EXPECT_EQ(host.startLayoutEditor("larkspan", path), 0);
    ASSERT_EQ(port.posts.size(), 1u);
    EXPECT_EQ(port.posts[0], (toollinktest::postedRecord{0x502, IPC_COMMAND, "File Open\n" + path + "\nOK"}));
    EXPECT_TRUE(port.starts.empty()) << "both tools were running: linked, not started";

    // Without a link nothing can be started.
    designAnalysisHost unlinked(design.document(), nlgen::newDocument);
    EXPECT_EQ(unlinked.startStimulusEditor(), analysiscmd::msgUnableToStartApplication);
}

// The node voltages of an operating point ngspice gives for a circuit file (node, lower case ->
// volts); empty when the run failed.
std::map<std::string, double> operatingPointOf(const std::string& circuit) {
    const std::string base = circuit.substr(0, circuit.rfind('.'));
    ngspiceRun run(circuit, base + ".out", base + ".raw", base + ".1op");
    std::map<std::string, double> volts;
    if (run.start("ngspice -b") != 0 || !run.waitForEnd(60000) || run.status() != 0) return volts;
    for (const ngspiceNodeValue& v : ngspiceRawOperatingPoint(readNgspiceRaw(base + ".raw"))) {
        std::string name = v.name;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        volts[name] = v.volts;
    }
    return volts;
}

// A parameterised block: its schematic declares RTOP=1k (a SUBPARAM part) and its upper resistor's
// value is @RTOP. Of two instances in a row, X1 keeps the default and X2 sets RTOP=3k. Create
// Netlist, flat (the default) as hierarchical, writes a circuit ngspice runs to the node voltages
// of the same circuit written by hand.
TEST(DesignNetlist, ABlockKeepingItsSchematicsParameterDefaultSimulatesFlatAsHierarchical) {
    if (std::system("command -v ngspice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ngspice";
    testsupport::Sandbox sandbox;
    using nlgen::partSpec;
    nlgen::defineBlockSymbol("PDIV", {"IN", "OUT"}, sandbox / "pdiv.sch");
    ASSERT_EQ(
        nlgen::writeDesign(sandbox / "pdiv.sch",
                           {{{"PORT", "IN", {}, {}},
                             {"PORT", "OUT", {}, {}},
                             {"GLOBAL", "0", {}, {}},
                             {"R", "P1", {"", ""}, {{"PART", "SUBPARAM"}, {"RTOP", "1k"}}},
                             {"R", "R1", {"IN", "OUT"}, {{"VALUE", "@RTOP"}, {"TEMPLATE", nlgen::resistorTemplate}}},
                             {"R", "R2", {"OUT", "0"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}}}}),
        0);
    ASSERT_EQ(nlgen::writeDesign(sandbox / "top.sch",
                                 {{{"V", "V1", {"IN", "0"}, {{"VALUE", "DC 5"}, {"TEMPLATE", nlgen::sourceTemplate}}},
                                   {"PDIV", "X1", {"IN", "MID"}, {}},
                                   {"PDIV", "X2", {"MID", "OUT"}, {{"RTOP", "3k"}}}}}),
              0);
    const std::map<std::string, double> hand = operatingPointOf(
        sandbox.file("hand.cir",
                     "divider by hand\nV1 IN 0 DC 5\nR1a IN MID 1k\nR2a MID 0 1k\nR1b MID OUT 3k\nR2b OUT 0 1k\n"
                     ".op\n.end\n"));
    ASSERT_EQ(hand.size(), 3u);
    for (const int hierarchical : {0, 1}) {
        SCOPED_TRACE(hierarchical ? "hierarchical" : "flat");
        nlgen::openedDesign design;
        ASSERT_EQ(design.open(sandbox / "top.sch"), 0);
        design.document().hierarchicalNetlist = hierarchical;
        // The setups ask for the bias point.
        analysisSetupSet setups;
        setups.setEnabled(analysisSetupSet::indexOP, 1);
        ASSERT_EQ(storeDesignSetups(design.document(), setups), 0);
        designAnalysisHost host(design.document(), nlgen::newDocument);
        const int rc = createNetlistCommand(host);
        ASSERT_TRUE(rc == 0 || rc == msgNetlistWarnings) << host.reports();
        const std::map<std::string, double> run = operatingPointOf(sandbox / "top.cir");
        for (const auto& [node, volts] : hand) {
            ASSERT_TRUE(run.count(node)) << node << "\n"
                                         << sandbox.read("top.cir") << sandbox.read("top.net")
                                         << sandbox.read("top.out");
            EXPECT_NEAR(run.at(node), volts, 1e-9) << node;
        }
    }
}

// A "%" with no pin name after it in a part's value means nothing to the netlister: Create Netlist
// writes the value as it stands. A "%" before a pin's name still names the pin.
TEST(DesignNetlist, APercentSignInAValueIsWrittenAsItStands) {
    testsupport::Sandbox sandbox;
    const std::string path = sandbox / "pct.sch";
    const struct {
        const char* value;
        const char* written;
    } cases[] = {
        {"5%", " 5%\n"}, {"10% tol", " 10% tol\n"}, {"(5%)", " (5%)\n"}, {"5%,2", " 5%,2\n"}, {"%2", " OUT\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::filesystem::remove(path);
        ASSERT_EQ(
            nlgen::writeDesign(
                path,
                {{{"R", "R1", {"IN", "OUT"}, {{"VALUE", c.value}, {"TEMPLATE", "R^@REFDES %1 %2 1k ; @VALUE"}}}}}),
            0);
        nlgen::openedDesign design;
        ASSERT_EQ(design.open(path), 0);
        designAnalysisHost host(design.document(), nlgen::newDocument);
        const int rc = createNetlistCommand(host);
        ASSERT_TRUE(rc == 0 || rc == msgNetlistWarnings) << host.reports();
        const std::string net = sandbox.read("pct.net");
        EXPECT_NE(net.find(std::string("1k ;") + c.written), std::string::npos) << net;
    }
}

}  // namespace
