// Bias values on nets the user names in the window: a divider (5 V over 1k and 3k) drawn with its
// two nets unnamed, one named with Edit > Label, the other by a double click on its wire, then
// simulated. Each named wire shows its net's bias voltage, the values of a hand-written ngspice
// deck of the same circuit; after Save, close and reopen the names are there and a run shows the
// values on them again.
// Headless, through the window's clicks and commands and the program's own dialogs.
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "editor/app/tests/simulating.h"
#include "editor/designview/editdesignview.h"
#include "editor/document/schematic.h"
#include "editor/draw/devices/window.h"
#include "editor/draw/layers.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/tools/ngspice.h"
#include "editor/tools/ngspiceraw.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "platform/base/process.h"
#include "platform/base/window.h"

namespace {

constexpr unsigned editLabelCommand = 4360;     // Edit > Label
constexpr unsigned simulateCommand = 5638;      // Analysis > Simulate
constexpr unsigned saveCommand = ID_FILE_SAVE;  // File > Save

class LabelledNets : public SimulatingAppTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        fixture("sim/rc.slb");
        design = fixture("sim/divider.sch");
        ini = sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n");
    }
    bool startOnDesign() { return start({"-i", ini, design}); }
    editDesignView* view() { return dynamic_cast<editDesignView*>(app->frame()->activeView()); }
    schState* state() {
        editDesignView* v = view();
        return v ? v->editState() : nullptr;
    }
    POINT pixelOf(point p) { return pagePixel(view()->editing(), p); }
    void mouse(UINT msg, point at, int keys) {
        const POINT p = pixelOf(at);
        SendMessage(view()->hwnd(), msg, static_cast<WPARAM>(keys),
                    MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    }
    // A click as the user makes it: the pointer comes first (the first click on a window only
    // activates it).
    void click(point at) {
        mouse(WM_MOUSEMOVE, at, 0);
        mouse(WM_LBUTTONDOWN, at, MK_LBUTTON);
        mouse(WM_LBUTTONUP, at, 0);
    }
    void doubleClick(point at) {
        click(at);
        mouse(WM_LBUTTONDBLCLK, at, MK_LBUTTON);
        mouse(WM_LBUTTONUP, at, 0);
    }
    // The bias voltages each wire of the shown page shows (layer 33 texts on its segments, where a
    // wire's texts are drawn), by the wire's own name ("" for an unnamed wire; several wires of
    // one name give their texts together).
    std::map<std::string, std::string> biasByWireName() {
        std::map<std::string, std::string> shown;
        schState* st = state();
        if (!st || !st->pg) return shown;
        cuiter wires(st->pg->wires);
        for (copper* w = wires.first(); w; w = wires.next()) {
            const char* label = w->signalName(0, nullptr);
            std::string& texts = shown[label ? label : ""];
            for (list2pNode* n = w->segments.head; n; n = n->next) {
                auto* s = static_cast<segment*>(n->data);
                for (list2pNode* k = s->attributes ? s->attributes->head : nullptr; k; k = k->next) {
                    attribute* a = s->attributes->at(k);
                    char text[100];
                    if (a->valueLayer == LAYER_SIM_VOLTAGES && a->displayText(text, sizeof text)) texts += text;
                }
            }
        }
        return shown;
    }
    // The node voltages of the same divider written by hand, run by ngspice.
    std::map<std::string, double> handWritten() {
        const std::string deck = "divider by hand\nV1 IN 0 DC 5\nR1 IN OUT 1k\nR2 OUT 0 3k\n.op\n.end\n";
        plat::StartOptions options;
        options.arguments =
            ngspiceArguments("", sandbox.file("hand.cir", deck), sandbox / "hand.out", sandbox / "hand.dat");
        options.folder = sandbox.path();
        plat::Process sim;
        std::map<std::string, double> volts;
        if (sim.start(options) != 0) return volts;
        int code = -1;
        if (!sim.waitForExit(60000, &code) || code != 0) return volts;
        for (const ngspicePlot& p : readNgspiceRaw(sandbox / "hand.dat")) {
            if (p.name != "Operating Point") continue;
            for (const char* node : {"in", "out"}) {
                const int v = p.find(std::string("v(") + node + ")");
                if (v >= 0 && !p.values[static_cast<std::size_t>(v)].empty())
                    volts[node] = p.values[static_cast<std::size_t>(v)][0];
            }
        }
        return volts;
    }
    // The shown text as a number of volts ("3.750V" -> 3.75; NaN when it is none).
    static double volts(const std::string& text) {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        return end == text.c_str() ? std::nan("") : v;
    }
    std::string design, ini;
};

TEST_F(LabelledNets, NetsNamedInTheWindowShowTheirBiasVoltagesAsAHandWrittenDeckGives) {
    if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
    const std::map<std::string, double> hand = handWritten();
    ASSERT_EQ(hand.size(), 2u) << sandbox.read("hand.out");
    ASSERT_TRUE(startOnDesign());
    ASSERT_NE(state(), nullptr);

    // IN's wire, its top segment (100,150)-(200,150): a double click edits its label.
    responder->onDialog("DLGEDIT1").setText(301, "IN").press(IDOK);
    doubleClick(point{150, 150});
    // OUT's wire (240,200)-(300,200): picked, then Edit > Label.
    click(point{270, 200});
    responder->onDialog("DLGEDIT1").setText(301, "OUT").press(IDOK);
    ASSERT_TRUE(app->frame()->routeCommand(editLabelCommand));
    ASSERT_EQ(biasByWireName().count("OUT"), 1u) << "Edit > Label named the wire";
    ASSERT_EQ(biasByWireName().count("IN"), 1u) << "the double click named the wire";

    ASSERT_TRUE(app->frame()->routeCommand(simulateCommand));
    ASSERT_TRUE(idleUntilDone(60000));
    const std::string netlist = sandbox.read("divider.net");
    EXPECT_NE(netlist.find(" IN OUT "), std::string::npos) << netlist;
    auto expectShown = [&](const char* when) {
        SCOPED_TRACE(when);
        std::map<std::string, std::string> shown = biasByWireName();
        EXPECT_NEAR(volts(shown["IN"]), hand.at("in"), 1e-3) << "IN shows '" << shown["IN"] << "'";
        EXPECT_NEAR(volts(shown["OUT"]), hand.at("out"), 1e-3) << "OUT shows '" << shown["OUT"] << "'";
        EXPECT_NEAR(volts(shown["0"]), 0.0, 1e-9) << "ground shows '" << shown["0"] << "'";
    };
    expectShown("after the run");

    // Saved, closed and opened again: the names are in the file, and the next run shows the values
    // on them again.
    ASSERT_TRUE(app->frame()->routeCommand(saveCommand));
    const std::string saved = sandbox.read("divider.sch");
    EXPECT_NE(saved.find("LABEL=OUT"), std::string::npos) << saved;
    EXPECT_NE(saved.find("LABEL=IN"), std::string::npos) << saved;
    stop();
    ASSERT_TRUE(startOnDesign());
    ASSERT_NE(state(), nullptr);
    ASSERT_EQ(biasByWireName().count("OUT"), 1u);
    ASSERT_EQ(biasByWireName().count("IN"), 1u);
    ASSERT_TRUE(app->frame()->routeCommand(simulateCommand));
    ASSERT_TRUE(idleUntilDone(60000));
    expectShown("reopened and run again");
}

}  // namespace
