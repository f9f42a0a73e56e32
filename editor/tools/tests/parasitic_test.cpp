#include "editor/tools/signal/parasitic.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/foundation/timestamp.h"
#include "editor/netlist/netlistdriver.h"
#include "editor/netlist/netlistreporter.h"
#include "editor/netlist/testing/designgen.h"
#include "testsupport/sandbox.h"

namespace {

using nlgen::partSpec;

class textsHandler : public netlistErrorHandler {
public:
    std::vector<std::string> texts;
    int report(const netlistMessage& m, const std::string&, viewerLink*) override {
        texts.push_back(m.text);
        return 1;
    }
    int reportText(unsigned, const std::string& text, viewerLink*) override {
        texts.push_back(text);
        return 1;
    }
};

// Two buffers: U1's output (pin 3) drives CLK into U2's inputs (pins 1, 2); U2 drives OUT.
const char* const boardModel =
    "*CLK\n"
    "T1 U1.3 0 U2.1 0 len=500mil r=0.1 l=10n g=0 c=4p\n"
    "DEVICE U1.3 PIN1=U1.3\n"
    "DEVICE U2.1 PIN1=U2.1\n"
    "*OUT\n"
    "T2 U2.3 0 R1.1 0 len=600mil r=0.1 l=12n g=0 c=5p\n"
    "DEVICE U2.3 PIN1=U2.3\n";

class ParasiticNetlistTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        sandbox.setEnv("TZ", "UTC");
        tzset();
        timeStamp::zeroTime = 1;
        theNetlistReporter().setErrorHandler(&reports);
        tool.type = toolSimulatorParasitics;
        tool.name = "TESSARY";
        tool.settingsPath = "@SETTINGS@";
        tool.parasitics.minLength = "250mils";
        tool.parasitics.extract = [this](const parasiticRequest& r) {
            return writeParasiticNetlist(r, nullptr, netMap);
        };
        const std::vector<std::vector<partSpec>> pages = {{
            {"V", "V1", {"IN", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
            {"L", "U1", {"IN", "IN", "CLK"}, {{"PKGREF", "U1"}, {"TEMPLATE", "X^@REFDES %A %B %Y BUF"}}},
            {"L", "U2", {"CLK", "CLK", "OUT"}, {{"PKGREF", "U2"}, {"TEMPLATE", "X^@REFDES %A %B %Y BUF"}}},
            {"R", "R1", {"OUT", "0"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
        }};
        ASSERT_EQ(nlgen::writeDesign(sandbox / "bus.sch", pages), 0);
    }
    void TearDown() override {
        theNetlistReporter().setErrorHandler(nullptr);
        timeStamp::zeroTime = 0;
    }
    int run() {
        nlgen::openedDesign d;
        if (int rc = d.open(sandbox / "bus.sch")) return rc;
        reports.texts.clear();
        return runNetlister(tool, d.design(), shell, netlistRunOptions{});
    }
    // The golden file with the sandbox written "@DIR@" (NETLIST_GOLDEN_UPDATE writes it).
    void expectGolden(const std::string& file) {
        std::string got = sandbox.read(file);
        for (std::size_t at = got.find(sandbox.path()); at != std::string::npos; at = got.find(sandbox.path()))
            got.replace(at, sandbox.path().size(), "@DIR@");
        const std::string path = std::string(SUITE_TEST_FIXTURES) + "/parasitic/" + file;
        if (std::getenv("NETLIST_GOLDEN_UPDATE")) {
            testsupport::writeFile(path, got);
            return;
        }
        EXPECT_EQ(got, testsupport::readFile(path)) << file;
    }
    int reportsHolding(const std::string& text) const {
        int n = 0;
        for (const std::string& t : reports.texts) n += t.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    textsHandler reports;
    batchNetlistShell shell;
    netlistTool tool;
    signalNetMap netMap;
};

// The board's model of both signals ends the netlist file; the circuit file says it is one with
// parasitics.
TEST_F(ParasiticNetlistTest, EndToEndWithTheBoardsModel) {
    sandbox.file("bus.tln", boardModel);
    // The scratch file is gone after the run: keep a copy of what the writer put there.
    tool.parasitics.extract = [this](const parasiticRequest& r) {
        const int status = writeParasiticNetlist(r, nullptr, netMap);
        std::filesystem::copy_file(r.outputPath, sandbox / "model.ptp");
        return status;
    };
    EXPECT_EQ(run(), 0);
    expectGolden("bus.cir");
    expectGolden("bus.net");
    expectGolden("model.ptp");
    EXPECT_FALSE(std::filesystem::exists(sandbox / "bus.ptp"));
    const std::string net = sandbox.read("bus.net");
    EXPECT_NE(net.find("** Tessary Parasitics **"), std::string::npos);
    EXPECT_LT(net.find("X_U2 "), net.find("** Tessary Parasitics **"));
}

// A selection takes only its chosen signals; an empty one none; two signals of one schematic net
// give the net's model once.
TEST_F(ParasiticNetlistTest, SelectionsAndSignalsOfOneNet) {
    sandbox.file("bus.tln", boardModel);
    tool.parasitics.hasSelection = true;
    tool.parasitics.selection = {{"OUT 1", "", 1}, {"CLK", "", 0}};
    EXPECT_EQ(run(), 0);
    // CLK's line is 500 mils (1.270E-02 m), OUT's 600 mils (1.524E-02 m).
    std::string net = sandbox.read("bus.net");
    EXPECT_EQ(net.find("1.270E-02"), std::string::npos) << net;
    EXPECT_NE(net.find("1.524E-02"), std::string::npos) << net;

    tool.parasitics.selection.clear();
    EXPECT_EQ(run(), 0);
    net = sandbox.read("bus.net");
    EXPECT_EQ(net.find(" p/ts"), std::string::npos) << net;

    tool.parasitics.hasSelection = false;
    netMap = [](const std::string& signal) { return std::string(signal == "OUT" ? "CLK" : ""); };
    EXPECT_EQ(run(), 0);
    net = sandbox.read("bus.net");
    EXPECT_NE(net.find("1.270E-02"), std::string::npos) << net;
    EXPECT_EQ(net.find("1.524E-02"), std::string::npos) << net;

    // The same translation from the tool's net map beside the model.
    netMap = nullptr;
    sandbox.file("TESSARY.xnt", "CLK OUT\n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(sandbox.read("bus.net"), net);
}

// Device pins on two schematic nets, or not on any part: reported, and the run fails; a board
// without its model file fails as well.
TEST_F(ParasiticNetlistTest, PinProblemsAndAMissingModelFailTheRun) {
    sandbox.file("bus.tln",
                 "*CLK\nT1 U1.3 0 U2.3 0 len=500mil r=0.1 l=10n g=0 c=4p\n"
                 "DEVICE U1.3 PIN1=U1.3\nDEVICE U2.3 PIN1=U2.3\nDEVICE U9.1 PIN1=U9.1\n");
    EXPECT_EQ(run(), msgErc);
    EXPECT_EQ(reportsHolding("Error: Inconsistent pin \"U2.3\""), 1);
    EXPECT_EQ(reportsHolding("Warning: can't find pin \"U9.1\""), 1);
    EXPECT_FALSE(std::filesystem::exists(sandbox / "bus.net"));
    EXPECT_FALSE(std::filesystem::exists(sandbox / "bus.ptp"));
    std::filesystem::remove(sandbox / "bus.tln");
    EXPECT_EQ(run(), msgCannotOpenFile);
    EXPECT_EQ(reportsHolding("bus.tln"), 1);
}

}  // namespace
