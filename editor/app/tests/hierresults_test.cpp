// A design with a block, simulated and walked as a user does, headless: V1 (1 V) drives the block
// HB1 (10k inside, between its pins A and B) and R1 (1k) from the block's pin B to ground. The net
// between the block and R1 has no name of its own: it is named after the block's pin. Its bias
// voltage, on the top page and inside the block after Navigate > Push, is what a hand-written
// ngspice deck of the same circuit gives; the window pushed into the block keeps its root (Top and
// Edit Schematic Instance offered, Simulate runs the whole design), and the digits the user sets in
// the results' Display Options are the digits shown.
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "editor/app/tests/simulating.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/editdesignview.h"
#include "editor/designview/options/biasoptions.h"
#include "editor/document/schematic.h"
#include "editor/draw/layers.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/tools/ngspice.h"
#include "editor/tools/ngspiceraw.h"
#include "editor/window/edstate.h"
#include "platform/base/msgloop.h"
#include "platform/base/process.h"
#include "testsupport/screen.h"

namespace {

constexpr unsigned simulateCommand = 5638;  // Analysis > Simulate

class HierarchyResults : public SimulatingAppTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
        fixture("hier/hrc.slb");
        fixture("hier/hbsub.sch");
        design = fixture("hier/hbtop.sch");
        ASSERT_TRUE(start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n"), design}));
        ASSERT_NE(view(), nullptr);
    }
    editDesignView* view() { return dynamic_cast<editDesignView*>(app->frame()->activeView()); }
    schState* state() { return view() ? view()->editState() : nullptr; }
    void click(point at) {
        sendPageMouse(view(), WM_MOUSEMOVE, at, 0);
        sendPageMouse(view(), WM_LBUTTONDOWN, at, MK_LBUTTON);
        sendPageMouse(view(), WM_LBUTTONUP, at, 0);
    }
    bool simulate() {
        if (!app->frame()->routeCommand(simulateCommand)) return false;
        return idleUntilDone(60000);
    }
    // The bias texts the wire through `at` shows on the window's page (layer 33 texts on its
    // segments, where a wire's texts are drawn).
    std::string biasAt(point at) {
        std::string texts;
        schState* st = state();
        cuiter wires(st->pg->wires);
        for (copper* w = wires.first(); w; w = wires.next()) {
            if (!w->segmentAt(at)) continue;
            for (list2pNode* n = w->segments.head; n; n = n->next) {
                auto* s = static_cast<segment*>(n->data);
                for (list2pNode* k = s->attributes ? s->attributes->head : nullptr; k; k = k->next) {
                    attribute* a = s->attributes->at(k);
                    char text[100];
                    if (a->valueLayer == LAYER_SIM_VOLTAGES && a->displayText(text, sizeof text)) texts += text;
                }
            }
        }
        return texts;
    }
    static double volts(const std::string& text) {
        const std::size_t equals = text.find('=');
        const std::string value = equals == std::string::npos ? text : text.substr(equals + 1);
        char* end = nullptr;
        const double v = std::strtod(value.c_str(), &end);
        if (end == value.c_str()) return std::nan("");
        // The scale letter of an engineering text ("90.91mV").
        return *end == 'm' ? v * 1e-3 : *end == 'u' ? v * 1e-6 : *end == 'K' ? v * 1e3 : v;
    }
    // The node voltages of the same circuit written by hand, run by ngspice.
    std::map<std::string, double> handWritten() {
        const std::string deck = "block by hand\nV1 IN 0 DC 1\nRA IN B 10k\nR1 B 0 1k\n.op\n.end\n";
        plat::StartOptions options;
        options.arguments =
            ngspiceArguments("", sandbox.file("hand.cir", deck), sandbox / "hand.out", sandbox / "hand.dat");
        options.folder = sandbox.path();
        plat::Process sim;
        std::map<std::string, double> result;
        if (sim.start(options) != 0) return result;
        int code = -1;
        if (!sim.waitForExit(60000, &code) || code != 0) return result;
        for (const ngspicePlot& p : readNgspiceRaw(sandbox / "hand.dat")) {
            if (p.name != "Operating Point") continue;
            for (const char* node : {"in", "b"}) {
                const int v = p.find(std::string("v(") + node + ")");
                if (v >= 0 && !p.values[static_cast<std::size_t>(v)].empty())
                    result[node] = p.values[static_cast<std::size_t>(v)][0];
            }
        }
        return result;
    }
    std::string design;
    // Places on the pages: the top page's wire IN (at V1), the unnamed wire from HB1's pin B to R1,
    // the block; inside the block the wires A and B.
    static constexpr point topIn{100, 170}, topPinB{450, 320}, block{350, 320};
    static constexpr point childA{120, 100}, childB{250, 100};
};

TEST_F(HierarchyResults, ANetNamedAfterABlockPinAndTheBlocksPagesShowTheHandDecksVoltages) {
    const std::map<std::string, double> hand = handWritten();
    ASSERT_EQ(hand.size(), 2u) << "the hand-written deck ran";
    ASSERT_TRUE(simulate()) << app->simulation()->lastReports();
    schematic* root = state()->design;
    EXPECT_NEAR(volts(biasAt(topIn)), hand.at("in"), 1e-3) << biasAt(topIn);
    EXPECT_NEAR(volts(biasAt(topPinB)), hand.at("b"), 1e-3) << "the net HB1:B: " << biasAt(topPinB);

    // Down into the block in the same window: its root stays the window's.
    click(block);
    ASSERT_EQ(state()->first.count(), 1);
    ASSERT_TRUE(app->frame()->routeCommand(cmd::navigatePush));
    ASSERT_NE(state()->design, root);
    EXPECT_EQ(state()->rootDesign, root);
    EXPECT_EQ(state()->design->root(), root) << "the block's design opened as the root's instance";
    EXPECT_TRUE(app->frame()->routeUpdate(cmd::navigateTop).enabled);
    EXPECT_TRUE(app->frame()->routeUpdate(cmd::navigateEditSchematicInstance).enabled);
    EXPECT_NEAR(volts(biasAt(childA)), hand.at("in"), 1e-3) << biasAt(childA);
    EXPECT_NEAR(volts(biasAt(childB)), hand.at("b"), 1e-3) << biasAt(childB);

    // Simulate from the block runs the whole design: the root's circuit, the same values.
    std::filesystem::remove(sandbox / "hbtop.cir");
    ASSERT_TRUE(simulate()) << app->simulation()->lastReports();
    EXPECT_TRUE(std::filesystem::exists(sandbox / "hbtop.cir"));
    EXPECT_FALSE(std::filesystem::exists(sandbox / "hbsub.cir")) << sandbox.read("hbsub.cir");
    EXPECT_TRUE(responder->boxes().empty()) << responder->boxes().front().text;
    EXPECT_NEAR(volts(biasAt(childB)), hand.at("b"), 1e-3) << biasAt(childB);

    // Top goes back to the root in the window.
    ASSERT_TRUE(app->frame()->routeCommand(cmd::navigateTop));
    EXPECT_EQ(state()->design, root);
    EXPECT_FALSE(app->frame()->routeUpdate(cmd::navigateTop).enabled);
    EXPECT_NEAR(volts(biasAt(topPinB)), hand.at("b"), 1e-3) << biasAt(topPinB);
}

TEST_F(HierarchyResults, TheDigitsSetInDisplayOptionsAreTheDigitsShown) {
    responder->onDialog("DLGSIMDATOPT").setText(CSimDatOpt::digitsId, "2").press(IDOK);
    ASSERT_TRUE(app->frame()->routeCommand(cmd::resultsDisplayOptions));
    ASSERT_TRUE(simulate()) << app->simulation()->lastReports();
    EXPECT_EQ(biasAt(topIn), "1.0V");
    EXPECT_EQ(biasAt(topPinB), "91mV");
}

}  // namespace

namespace {

// Push into a block whose lower level is a procedure file: the procedure is written and opened in
// the settings' text editor; an editor that starts and ends with a failure is said, with the
// setting that names it.
class ProcedurePush : public AppRunTest {};

TEST_F(ProcedurePush, AnEditorThatEndsWithAFailureIsSaid) {
    const std::string failing = sandbox.file("failing", "#!/bin/sh\nexit 3\n");
    ::chmod(failing.c_str(), 0755);
    const std::string design = fixture("hier/procblock.sch");
    ASSERT_TRUE(
        start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n[KELBOR]\nTEXTEDITCMD=" + failing + "\n"),
               design}));
    auto* view = dynamic_cast<editDesignView*>(app->frame()->activeView());
    ASSERT_NE(view, nullptr);
    for (UINT msg : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP})
        sendPageMouse(view, msg, point{350, 320}, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0);
    ASSERT_EQ(view->editState()->first.count(), 1);
    responder->onMessageBox(IDOK, "TEXTEDITCMD");
    ASSERT_TRUE(app->frame()->routeCommand(cmd::navigatePush));
    EXPECT_NE(sandbox.read("count.dsl").find("PROCEDURE COUNT"), std::string::npos) << "the procedure written";
    testsupport::waitUntil(
        [&] {
            plat::pumpPending();
            return !responder->boxes().empty();
        },
        20000);
    ASSERT_FALSE(responder->boxes().empty()) << "nothing said";
    const std::string said = responder->boxes().back().text;
    EXPECT_NE(said.find("Could not open " + (sandbox / "count.dsl")), std::string::npos) << said;
    EXPECT_NE(said.find("failing ended with status 3"), std::string::npos) << said;
}

}  // namespace
