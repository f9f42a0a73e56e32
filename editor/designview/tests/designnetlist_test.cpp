// Create Netlist from the editor on an RC design: the netlist the command writes is one the
// simulator of this system runs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "editor/designview/analysis/analysiscommands.h"
#include "editor/designview/analysis/designanalysishost.h"
#include "editor/designview/designsave.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/netlist/partrecords.h"
#include "editor/netlist/testing/designgen.h"
#include "editor/tools/ngspice.h"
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

}  // namespace
