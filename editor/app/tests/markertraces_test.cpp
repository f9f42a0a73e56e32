// Markers > Show All after a run, headless, on designs as users save them: markers on nets no label
// names (a marker on the junction of two resistors, saved as the editor saves it; markers placed
// from the Markers menu on the wires between a source, a block and a resistor). Each marker's net
// is the run's node the alias file gives it, so the waveform window shows its trace, and the trace
// holds what a hand-written ngspice deck of the same circuit gives for that node.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/app/tests/simulating.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/analysis/waveformwindow.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/tools/ngspiceraw.h"
#include "editor/window/edstate.h"

namespace {

constexpr UINT markVoltage = 32861;  // Markers > Mark Voltage/Level
constexpr UINT showAll = 32866;      // Markers > Show All

// The shipped libraries, as the build makes them.
std::string shippedFolder() {
    return (std::filesystem::path(SUITE_TESTS_DIR).parent_path() / "share" / "kelbor" / "lib").string();
}

class MarkerTraces : public SimulatingAppTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
    }
    void TearDown() override {
        if (HWND w = FindWindow("DraftwellWaveforms", nullptr)) DestroyWindow(w);
        SimulatingAppTest::TearDown();
    }
    // The program on the design, the shipped libraries (parts, ports, markers) configured.
    bool startOn(const std::string& design) {
        const std::string ini =
            sandbox.file("fixture.ini",
                         "[Draftworks]\nAUTOSAVE=0\nmarkerlib=marker.slb\n"
                         "nodeMarkerName=nodeMarker\n[KELBOR]\nLIBPATH=" +
                             shippedFolder() + "\n[PART LIBS]\nLIB1=analog [.slb]\nLIB2=port [.slb]\n");
        return start({"-i", ini, design});
    }
    editDesignView* view() { return dynamic_cast<editDesignView*>(app->frame()->activeView()); }
    bool simulate() { return app->frame()->routeCommand(cmd::analysisSimulate) && idleUntilDone(60000); }
    // Markers > Mark Voltage/Level, placed at `at` and ended with the right button.
    void markAt(point at) {
        ASSERT_TRUE(app->frame()->routeCommand(markVoltage));
        for (auto [msg, keys] : {std::pair{WM_MOUSEMOVE, 0},
                                 {WM_LBUTTONDOWN, MK_LBUTTON},
                                 {WM_LBUTTONUP, 0},
                                 {WM_RBUTTONDOWN, MK_RBUTTON},
                                 {WM_RBUTTONUP, 0}})
            sendPageMouse(view(), static_cast<UINT>(msg), at, keys);
    }
    // The last values of the waveform window's traces, by name.
    std::vector<std::pair<std::string, double>> shownTraces() {
        std::vector<std::pair<std::string, double>> out;
        const waveformView* shown = waveformViewOf(FindWindow("DraftwellWaveforms", nullptr));
        if (!shown) return out;
        for (const waveformTrace& t : shown->traces)
            out.emplace_back(t.name, t.values.empty() ? std::nan("") : t.values.back());
        return out;
    }
    // A transient deck run by ngspice as written: the last value of each node's voltage (lower case).
    std::vector<std::pair<std::string, double>> handWritten(const std::string& deck) {
        std::vector<std::pair<std::string, double>> out;
        for (const ngspicePlot& p : runHandDeck("hand", deck))
            for (std::size_t v = 1; v < p.variables.size(); ++v)
                out.emplace_back(p.variables[v], p.values[v].empty() ? std::nan("") : p.values[v].back());
        return out;
    }
    static double valueOf(const std::vector<std::pair<std::string, double>>& values, const std::string& name) {
        for (const auto& [n, v] : values)
            if (n == name) return v;
        return std::nan("");
    }
    std::string boxes() const {
        std::string said;
        for (const ui::ShownBox& b : responder->boxes()) said += b.text + "\n";
        return said;
    }
};

// divider.sch: 5 V over R1 1k and R2 2k, a voltage marker on the R1/R2 junction (saved with
// OSTLEVAR=R1:2, no label). After Simulate, Show All traces the junction's node.
TEST_F(MarkerTraces, ShowAllTracesAMarkerOnAPinJunction) {
    fixture("markers/divider.sch");
    ASSERT_TRUE(startOn(sandbox / "divider.sch"));
    ASSERT_NE(view(), nullptr);
    ASSERT_TRUE(simulate());
    ASSERT_TRUE(std::filesystem::exists(sandbox / "divider.dat")) << app->simulation()->lastReports() << boxes();
    ASSERT_TRUE(app->frame()->routeCommand(showAll));
    const auto shown = shownTraces();
    ASSERT_EQ(shown.size(), 1u) << "one trace in the waveform window\n" << boxes();
    const auto hand = handWritten("divider\nV1 1 0 DC 5\nR1 1 2 1k\nR2 2 0 2k\n.tran 10n 1000n\n.end\n");
    const double expected = valueOf(hand, "v(2)");
    ASSERT_FALSE(std::isnan(expected)) << sandbox.read("hand.out");
    EXPECT_NEAR(shown[0].second, expected, 1e-6) << shown[0].first;
    EXPECT_NEAR(shown[0].second, 3.3333, 1e-3);
}

// b_top.sch: V1 (1 V) into the block HB1 (10k between its pins A and B, 1n from B to ground
// inside), R1 (1k) from B to ground; no wire labelled. Markers placed from the Markers menu on the two wires, Transient
// set up in Analysis > Setup, Simulate, Show All: two traces, the source's node and the block's output node, as the
// hand deck gives them.
TEST_F(MarkerTraces, ShowAllTracesMarkersOnUnnamedNetsBesideABlock) {
    for (const char* f : {"twolevel/fixture.slb", "twolevel/b_child.sch"}) fixture(f);
    ASSERT_TRUE(startOn(fixture("twolevel/b_top.sch")));
    ASSERT_NE(view(), nullptr);
    markAt({150, 200});  // the wire from V1's + to HB1's A
    markAt({350, 200});  // the wire from HB1's B to R1
    {
        int placed = 0;
        typedItemIter<marker> it(&view()->editState()->pg->markers);
        for (marker* m = it.first(); m; m = it.next()) placed += m->isDeletionRecord() ? 0 : 1;
        ASSERT_EQ(placed, 2) << boxes();
    }
    responder->onDialog("DLGSETUP").press(512).press(IDOK);  // Transient...
    responder->onDialog("DLGTRAN").setText(301, "10ns").setText(302, "1000ns").press(IDOK);
    ASSERT_TRUE(app->frame()->routeCommand(cmd::analysisSetup));
    ASSERT_TRUE(simulate());
    ASSERT_TRUE(std::filesystem::exists(sandbox / "b_top.dat")) << app->simulation()->lastReports() << boxes();
    ASSERT_TRUE(app->frame()->routeCommand(showAll));
    EXPECT_EQ(boxes().find("no simulation results"), std::string::npos) << boxes();
    auto shown = shownTraces();
    ASSERT_EQ(shown.size(), 2u) << boxes();
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    const auto hand =
        handWritten("b_top\nV1 in 0 DC 1\nR10 in out 10k\nC10 out 0 1n\nR1 out 0 1k\n.tran 10n 1000n\n.end\n");
    EXPECT_NEAR(shown[0].second, valueOf(hand, "v(in)"), 1e-6) << shown[0].first;
    EXPECT_NEAR(shown[1].second, valueOf(hand, "v(out)"), 1e-6) << shown[1].first;
}

}  // namespace
