// The simulation road whole, in the program: a design holding a part that the subcircuit wizard
// made from an op-amp macro model (an inverting amplifier of gain -10 feeding an RC low-pass of
// 1k and 1u), the wizard's library line in the settings, every analysis kind that ngspice runs
// set up and simulated, and the results checked against the hand calculation.
#include <cmath>
#include <cstdlib>

#include "editor/designview/designnetlist.h"
#include "editor/designview/analysis/programsim.h"
#include "editor/app/tests/simulating.h"
#include "editor/document/schematic.h"
#include "editor/libraries/subcktsym.h"
#include "editor/symbols/wizards/modelpages.h"
#include "editor/tools/analysisset.h"
#include "editor/tools/ngspiceraw.h"
#include "editor/designview/analysis/waveformwindow.h"
#include "editor/report/markertraces.h"

namespace {

constexpr double pi = 3.14159265358979323846;

class NgspiceRoad : public SimulatingAppTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
        fixture("sim/rc.slb");
        const std::string models = fixture("sim/opamp.lib");
        // The wizard's own steps: the symbol generated from the model library, and the library
        // line it adds to the settings.
        ASSERT_EQ(generateModelSymbol(models, sandbox / "opamp.slb", "OPAMP"), symGenOk);
        const std::vector<std::string> lines = configureModelLibrary({}, "opamp.lib");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], ".lib \"opamp.lib\"") << "the form ngspice refuses in its default mode";
        design = fixture("sim/amp.sch");
        ASSERT_TRUE(start({"-i",
                           sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n[KELBOR]\nLIBPATH=" + sandbox.path() +
                                                           "\n[KELBOR NETLIST]\nLINE1=" + lines[0] + "\n"),
                           design}));
        ASSERT_NE(app->simulation(), nullptr);
    }
    const ngspicePlot* plot(const std::vector<ngspicePlot>& plots, const std::string& name) {
        for (const ngspicePlot& p : plots)
            if (p.name == name) return &p;
        return nullptr;
    }
    std::string design;
};

TEST_F(NgspiceRoad, EveryAnalysisOfTheWizardsOpAmpMatchesTheHandCalculation) {
    schematic* shown = app->currentDesign();
    ASSERT_NE(shown, nullptr);
    {
        analysisSetupSet set;
        ASSERT_EQ(readDesignSetups(*shown, set), 0);
        auto* dc = set.recordAs<analysisSetupDC>(analysisSetupSet::indexDC);
        dc->blocks[0].sweepType = 0;
        dc->blocks[0].variable = 0;
        dc->blocks[0].texts[0] = "V1";
        dc->blocks[0].texts[4] = "-0.5";
        dc->blocks[0].texts[5] = "0.5";
        dc->blocks[0].texts[6] = "0.25";
        set.setEnabled(analysisSetupSet::indexDC, 1);
        auto* ac = set.recordAs<analysisSetupAC>(analysisSetupSet::indexAC);
        ac->sweepType = 3;
        ac->texts[0] = "200";
        ac->texts[1] = "1";
        ac->texts[2] = "100k";
        ac->noiseEnabled = 1;
        ac->texts[3] = "V(OUT)";
        ac->texts[4] = "V1";
        set.setEnabled(analysisSetupSet::indexAC, 1);
        set.setTranTimes("5ms", nullptr);
        set.recordAs<analysisSetupTRAN>(analysisSetupSet::indexTRAN)->texts[0] = "10us";
        set.setEnabled(analysisSetupSet::indexTRAN, 1);
        auto* tf = set.recordAs<analysisSetupTF>(analysisSetupSet::indexTF);
        tf->outputVariable = "V(OUT)";
        tf->inputSource = "V1";
        set.setEnabled(analysisSetupSet::indexTF, 1);
        set.recordAs<analysisSetupSENS>(analysisSetupSet::indexSENS)->outputVariables = "V(OUT)";
        set.setEnabled(analysisSetupSet::indexSENS, 1);
        set.recordAs<analysisSetupTEMP>(analysisSetupSet::indexTEMP)->temperatures = "27 50";
        set.setEnabled(analysisSetupSet::indexTEMP, 1);
        set.setChanged();
        ASSERT_EQ(storeDesignSetups(*shown, set), 0);
    }
    ASSERT_TRUE(app->frame()->routeCommand(5638));
    ASSERT_TRUE(idleUntilDone(120000));
    const std::string circuit = sandbox.read("amp.cir"), listing = sandbox.read("amp.out");
    ASSERT_NE(circuit.find(".include \"" + (sandbox / "opamp.lib") + "\""), std::string::npos)
        << circuit << app->simulation()->lastReports();
    EXPECT_EQ(listing.find("rror"), std::string::npos) << circuit << listing;
    for (const char* t : {"TEMP = 27.000000", "TEMP = 50.000000"}) EXPECT_NE(listing.find(t), std::string::npos) << t;

    const std::vector<ngspicePlot> plots = readNgspiceRaw(sandbox / "amp.dat");
    std::string seen;
    for (const ngspicePlot& p : plots) {
        seen += p.name + ":";
        for (const std::string& v : p.variables) seen += " " + v;
        seen += "\n";
    }
    // The value of a variable of a plot at a point (the last for -1); the test fails without it.
    auto value = [&](const ngspicePlot& p, const std::string& variable, int point) {
        const int v = p.find(variable);
        EXPECT_GE(v, 0) << variable << " in " << p.name << "\n" << seen;
        if (v < 0 || p.values[static_cast<std::size_t>(v)].empty()) return std::nan("");
        const auto& column = p.values[static_cast<std::size_t>(v)];
        return point < 0 ? column.back() : column[static_cast<std::size_t>(point)];
    };
    // Transfer function: -Rf/Rin = -10, less the open-loop gain's share (100k): -10/(1 + 11/1e5).
    const ngspicePlot* tfPlot = plot(plots, "Transfer Function");
    ASSERT_NE(tfPlot, nullptr) << circuit << listing;
    const double gain = value(*tfPlot, "v(transfer_function)", 0);
    EXPECT_NEAR(gain, -10.0 / (1 + 11e-5), 1e-4);
    // DC sweep: OUT = -10 V1.
    const ngspicePlot* dcPlot = plot(plots, "DC transfer characteristic");
    ASSERT_NE(dcPlot, nullptr);
    EXPECT_NEAR(value(*dcPlot, "v(out)", -1), -5.0, 0.01);
    // AC: the RC corner 1/(2 pi 1k 1u) = 159.15 Hz, where |V(RCO)| falls to the gain over root 2.
    const ngspicePlot* acPlot = plot(plots, "AC Analysis");
    ASSERT_NE(acPlot, nullptr);
    ASSERT_GE(acPlot->find("frequency"), 0) << seen;
    ASSERT_GE(acPlot->find("v(rco)"), 0) << seen;
    const auto f = static_cast<std::size_t>(acPlot->find("frequency"));
    const auto rco = static_cast<std::size_t>(acPlot->find("v(rco)"));
    const double target = std::fabs(gain) / std::sqrt(2.0);
    double corner = 0;
    for (std::size_t i = 1; i < acPlot->values[f].size() && corner == 0; ++i) {
        auto mag = [&](std::size_t k) { return std::hypot(acPlot->values[rco][k], acPlot->imaginary[rco][k]); };
        if (mag(i - 1) >= target && mag(i) < target) {
            const double t = (mag(i - 1) - target) / (mag(i - 1) - mag(i));
            corner = std::exp(std::log(acPlot->values[f][i - 1]) * (1 - t) + std::log(acPlot->values[f][i]) * t);
        }
    }
    const double expected = 1 / (2 * pi * 1e3 * 1e-6);
    EXPECT_NEAR(corner, expected, expected * 0.01) << "the RC corner within 1%";
    // The other kinds ran and wrote their plots: the bias point, the transient, noise, sensitivity.
    for (const char* name :
         {"Operating Point", "Transient Analysis", "Noise Spectral Density Curves", "Sensitivity Analysis"})
        EXPECT_NE(plot(plots, name), nullptr) << name;
    // The transient settles at OUT = -10 V (V1 is DC 1).
    const ngspicePlot* tranPlot = plot(plots, "Transient Analysis");
    ASSERT_NE(tranPlot, nullptr);
    EXPECT_NEAR(value(*tranPlot, "v(out)", -1), -10.0, 0.01);

    // Run Ostle (F12): the transient run's node voltages in the waveform window.
    ASSERT_TRUE(app->frame()->routeCommand(5641));
    HWND window = FindWindow("DraftwellWaveforms", nullptr);
    ASSERT_NE(window, HWND(0));
    const waveformView* waves = waveformViewOf(window);
    ASSERT_NE(waves, nullptr);
    EXPECT_EQ(waves->xName, "time");
    std::vector<std::string> traces;
    for (const waveformTrace& t : waves->traces) traces.push_back(t.name);
    EXPECT_EQ(traces, (std::vector<std::string>{"v(in)", "v(inn)", "v(out)", "v(rco)"}))
        << "the subcircuit's inner nodes left out";

    // Markers > Show All through the program's trace link: the marked nets only.
    markerTraceLink& link = waveformTraceLink();
    link.beginTraceBatch();
    link.addTrace("V(OUT)", (sandbox / "amp"), "", "OUT", 7, 1);
    link.addTrace("I(R1:1)", (sandbox / "amp"), "", "R1", 8, 2);  // no column of its own: left out
    link.addTrace("V([RCO])", (sandbox / "amp"), "", "RCO", 9, 1);
    link.sendTraceAdds();
    traces.clear();
    for (const waveformTrace& t : waves->traces) traces.push_back(t.name);
    EXPECT_EQ(traces, (std::vector<std::string>{"v(out)", "v(rco)"})) << "the same window, the marked nets";
    DestroyWindow(window);
}

// Run Ostle before any run says there are no results.
TEST_F(NgspiceRoad, RunOstleBeforeASimulationSaysSo) {
    responder->onMessageBox(IDOK, "No simulation results to show");
    ASSERT_TRUE(app->frame()->routeCommand(5641));
    EXPECT_EQ(FindWindow("DraftwellWaveforms", nullptr), HWND(0));
}

}  // namespace
