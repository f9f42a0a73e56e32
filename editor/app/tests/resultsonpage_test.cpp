// The results of a run where the user looks for them, on designs as users make them (their nets
// named by no label): two-level/b_top.sch, V1 (1 V) into the block HB1 (R10 10k from its port A
// to its port B, C10 1n from B to ground) and R1 1k from the block's pin B to ground. After
// Simulate every wire of the top page and, after Navigate > Push, of the block's page shows its
// net's bias voltage; Enable Current Display shows the current into each pin the run computed, and
// Show/Hide Selected Currents turns those of the picked part over; after an edit (a graphics box)
// the values stay, drawn in the colours of out-of-date values. Every figure is the one a
// hand-written ngspice deck of the same circuit gives.
// Headless, through the window's clicks, the menus' commands and the window's own picture.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "editor/app/tests/simulating.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/editdesignview.h"
#include "editor/document/schematic.h"
#include "editor/draw/layers.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/tools/ngspice.h"
#include "editor/tools/ngspiceraw.h"
#include "editor/window/edstate.h"
#include "platform/base/process.h"
#include "platform/base/window.h"
#include "platform/gfx/device.h"
#include "platform/ui/paint.h"

namespace {

// A shown text's number ("V=90.91mV", "I=-90.91uA"): the value after '=' with its scale letter;
// NaN when it is none.
double numberOf(const std::string& text) {
    const std::size_t equals = text.find('=');
    const std::string value = equals == std::string::npos ? text : text.substr(equals + 1);
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    if (end == value.c_str()) return std::nan("");
    static const std::map<char, double> scales = {{'f', 1e-15}, {'p', 1e-12}, {'n', 1e-9}, {'u', 1e-6},
                                                  {'m', 1e-3},  {'K', 1e3},   {'k', 1e3},  {'G', 1e9}};
    if (std::string(end).rfind("MEG", 0) == 0) return v * 1e6;
    const auto scale = scales.find(*end);
    return scale == scales.end() ? v : v * scale->second;
}

// What a hand-written deck gives: its operating point by vector name ("v(b)", "i(@r1[i])").
using figures = std::map<std::string, double>;

class ResultsOnThePage : public SimulatingAppTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
    }
    editDesignView* view() { return dynamic_cast<editDesignView*>(app->frame()->activeView()); }
    schState* state() { return view() ? view()->editState() : nullptr; }
    POINT pixelOf(point p) { return pagePixel(view()->editing(), p); }
    void click(point at) {
        sendPageMouse(view(), WM_MOUSEMOVE, at, 0);
        sendPageMouse(view(), WM_LBUTTONDOWN, at, MK_LBUTTON);
        sendPageMouse(view(), WM_LBUTTONUP, at, 0);
    }
    bool simulate() { return app->frame()->routeCommand(cmd::analysisSimulate) && idleUntilDone(60000); }
    // The bias-voltage attributes the wire through `at` shows on the window's page (layer 33 texts
    // on its segments, where a wire's texts are drawn).
    std::vector<attribute*> biasAttributesAt(point at) {
        std::vector<attribute*> found;
        cuiter wires(state()->pg->wires);
        for (copper* w = wires.first(); w; w = wires.next()) {
            if (!w->segmentAt(at)) continue;
            for (list2pNode* n = w->segments.head; n; n = n->next) {
                auto* s = static_cast<segment*>(n->data);
                for (list2pNode* k = s->attributes ? s->attributes->head : nullptr; k; k = k->next)
                    if (s->attributes->at(k)->valueLayer == LAYER_SIM_VOLTAGES) found.push_back(s->attributes->at(k));
            }
        }
        return found;
    }
    std::string biasAt(point at) {
        std::string texts;
        for (attribute* a : biasAttributesAt(at)) {
            char text[100];
            if (a->displayText(text, sizeof text)) texts += text;
        }
        return texts;
    }
    // The part of that reference on the window's page.
    part* partNamed(const char* refdes) {
        partiter parts(state()->pg->parts);
        for (part* p = parts.first(); p; p = parts.next()) {
            const char* r = p->attributes ? p->attributes->getValueById(ATTR_REFDES) : nullptr;
            if (r && std::string(r) == refdes) return p;
        }
        return nullptr;
    }
    // The current the pin of that name shows (its layer-32 text as drawn, "" when none shows).
    std::string currentAt(const char* refdes, const char* pinName) {
        part* p = partNamed(refdes);
        if (!p) return "no part " + std::string(refdes);
        for (int i = 0; i < p->pinCount; ++i) {
            const char* name = p->pins[i].pinName();
            if (!name || std::string(name) != pinName || !p->pins[i].attributes) continue;
            std::string texts;
            for (list2pNode* n = p->pins[i].attributes->head; n; n = n->next) {
                attribute* a = p->pins[i].attributes->at(n);
                char text[100];
                if (a->savedLayer == LAYER_SIM_CURRENTS && a->displayText(text, sizeof text)) texts += text;
            }
            return texts;
        }
        return "no pin " + std::string(pinName);
    }
    // The operating point of a deck run by ngspice, every vector of the raw file.
    figures handWritten(const std::string& deck) {
        plat::StartOptions options;
        options.arguments =
            ngspiceArguments("", sandbox.file("hand.cir", deck), sandbox / "hand.out", sandbox / "hand.dat");
        options.folder = sandbox.path();
        plat::Process sim;
        figures result;
        if (sim.start(options) != 0) return result;
        int code = -1;
        if (!sim.waitForExit(60000, &code) || code != 0) return result;
        for (const ngspicePlot& p : readNgspiceRaw(sandbox / "hand.dat")) {
            if (p.name != "Operating Point" && p.name != "Transient Analysis") continue;
            for (std::size_t v = 0; v < p.variables.size(); ++v)
                if (!p.values[v].empty()) result[p.variables[v]] = p.values[v][0];
            break;
        }
        return result;
    }
    // How many pixels of the colour the window shows in a page box.
    int pixelsOfColour(box b, COLORREF colour) {
        UpdateWindow(view()->editing()->window);
        const plat::gfx::PixelView v = ui::windowBuffer(view()->editing()->window)->pixels();
        const POINT a = pixelOf(point{b.x1, b.y1}), c = pixelOf(point{b.x2, b.y2});
        int count = 0;
        const int x1 = std::max(0, static_cast<int>(std::min(a.x, c.x))),
                  x2 = std::min(v.width - 1, static_cast<int>(std::max(a.x, c.x)));
        const int y1 = std::max(0, static_cast<int>(std::min(a.y, c.y))),
                  y2 = std::min(v.height - 1, static_cast<int>(std::max(a.y, c.y)));
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) count += v.colorAt(x, y) == colour;
        return count;
    }
    // The page box of an attribute of a wire's segment.
    static box boxOf(attribute* a) {
        point origin{0, 0};
        box b;
        a->layout(&origin, nullptr, 0, 0, &b);
        return b;
    }
    bool startOn(const std::string& design, const std::string& extraSettings = "") {
        return start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n" + extraSettings), design}) &&
               state() != nullptr;
    }
    // two-level/b_top.sch opened and simulated, and its circuit written by hand (with the currents
    // of every device kept) run by ngspice: its figures.
    void simulateTwoLevel(figures& hand) {
        hand = handWritten(
            "b_top by hand\nV1 in 0 DC 1\nR10 in b 10k\nC10 b 0 1n\nR1 b 0 1k\n"
            ".options savecurrents\n.op\n.end\n");
        ASSERT_EQ(hand.count("i(@r1[i])"), 1u) << sandbox.read("hand.out");
        fixture("twolevel/fixture.slb");
        fixture("twolevel/b_child.sch");
        ASSERT_TRUE(startOn(fixture("twolevel/b_top.sch")));
        ASSERT_TRUE(simulate()) << app->simulation()->lastReports();
    }
};

// Places on b_top: the wire from V1 to the block's pin A, the wire from the block's pin B to R1,
// the ground wire at R1, the block; on the block's page the wires of its ports A and B.
constexpr point topIn{150, 200}, topB{350, 200}, topGround{480, 220}, block{250, 200};
constexpr point childA{150, 200}, childB{255, 200};

TEST_F(ResultsOnThePage, EveryWireOfEveryPageOfTheHierarchyShowsItsNetsVoltage) {
    figures hand;
    ASSERT_NO_FATAL_FAILURE(simulateTwoLevel(hand));
    EXPECT_NEAR(numberOf(biasAt(topIn)), hand.at("v(in)"), 1e-3) << biasAt(topIn);
    EXPECT_NEAR(numberOf(biasAt(topB)), hand.at("v(b)"), 1e-4) << "the net of HB1's pin B and R1: " << biasAt(topB);
    EXPECT_NEAR(numberOf(biasAt(topGround)), 0.0, 1e-9) << biasAt(topGround);

    click(block);
    ASSERT_EQ(state()->first.count(), 1);
    ASSERT_TRUE(app->frame()->routeCommand(cmd::navigatePush));
    ASSERT_NE(state()->design, state()->rootDesign) << "inside the block";
    EXPECT_NEAR(numberOf(biasAt(childA)), hand.at("v(in)"), 1e-3) << "the block's net A: " << biasAt(childA);
    EXPECT_NEAR(numberOf(biasAt(childB)), hand.at("v(b)"), 1e-4) << "the block's net B: " << biasAt(childB);
}

TEST_F(ResultsOnThePage, EnableCurrentDisplayShowsTheCurrentIntoEachPinAndSelectedCurrentsTurnsThemOver) {
    figures hand;
    ASSERT_NO_FATAL_FAILURE(simulateTwoLevel(hand));

    EXPECT_EQ(currentAt("R1", "1"), "") << "the current display is off until the user enables it";
    EXPECT_TRUE(app->frame()->routeUpdate(cmd::resultsEnableCurrentDisplay).enabled);
    ASSERT_TRUE(app->frame()->routeCommand(cmd::resultsEnableCurrentDisplay));
    EXPECT_EQ(app->frame()->routeUpdate(cmd::resultsEnableCurrentDisplay).check, 1);
    const struct {
        const char *refdes, *pin;
        double amps;
    } pins[] = {{"V1", "+", hand.at("i(v1)")},
                {"V1", "-", -hand.at("i(v1)")},
                {"R1", "1", hand.at("i(@r1[i])")},
                {"R1", "2", -hand.at("i(@r1[i])")}};
    for (const auto& p : pins)
        EXPECT_NEAR(numberOf(currentAt(p.refdes, p.pin)), p.amps, 1e-8)
            << p.refdes << ":" << p.pin << " shows '" << currentAt(p.refdes, p.pin) << "'";
    EXPECT_LT(hand.at("i(v1)"), -9e-5) << "the source drives the current out of its + pin";

    // R1 picked: Show/Hide Selected Currents is offered, checked while its currents show; the
    // command hides them and shows them again.
    click(point{420, 200});
    ASSERT_EQ(state()->first.count(), 1);
    ui::CommandState offered = app->frame()->routeUpdate(cmd::resultsShowHideSelectedCurrents);
    EXPECT_TRUE(offered.enabled);
    EXPECT_EQ(offered.check, 1);
    ASSERT_TRUE(app->frame()->routeCommand(cmd::resultsShowHideSelectedCurrents));
    EXPECT_EQ(currentAt("R1", "1"), "");
    EXPECT_NE(currentAt("V1", "+"), "") << "only the picked part's currents are hidden";
    EXPECT_EQ(app->frame()->routeUpdate(cmd::resultsShowHideSelectedCurrents).check, 0);
    ASSERT_TRUE(app->frame()->routeCommand(cmd::resultsShowHideSelectedCurrents));
    EXPECT_NEAR(numberOf(currentAt("R1", "1")), hand.at("i(@r1[i])"), 1e-8) << currentAt("R1", "1");

    // Inside the block, its resistor's currents.
    click(block);
    ASSERT_TRUE(app->frame()->routeCommand(cmd::navigatePush));
    EXPECT_NEAR(numberOf(currentAt("R10", "1")), hand.at("i(@r10[i])"), 1e-8) << currentAt("R10", "1");
}

TEST_F(ResultsOnThePage, AfterAnEditTheValuesStayDrawnAsOutOfDate) {
    figures hand;
    ASSERT_NO_FATAL_FAILURE(simulateTwoLevel(hand));
    const std::vector<attribute*> shown = biasAttributesAt(topIn);
    ASSERT_EQ(shown.size(), 1u) << biasAt(topIn);
    const box valueBox = boxOf(shown.front());
    const COLORREF current = theLayers().layer(LAYER_SIM_VOLTAGES).info.FrameColor;
    const COLORREF outOfDate = theLayers().layer(LAYER_OBSOLETE_SIM_VOLT).info.FrameColor;
    ASSERT_NE(current, outOfDate);
    EXPECT_GT(pixelsOfColour(valueBox, current), 0) << "a current value in its own layer's colours";
    EXPECT_EQ(pixelsOfColour(valueBox, outOfDate), 0);

    // A graphics box drawn away from the circuit: Draw > Box, two clicks, then the right button.
    ASSERT_TRUE(app->frame()->routeCommand(cmd::drawBox));
    click(point{600, 400});
    click(point{700, 460});
    sendPageMouse(view(), WM_RBUTTONDOWN, point{700, 460}, MK_RBUTTON);
    sendPageMouse(view(), WM_RBUTTONUP, point{700, 460}, 0);
    ASSERT_TRUE(state()->design->root()->areResultsStale()) << "the edit changed the design";

    EXPECT_NEAR(numberOf(biasAt(topIn)), hand.at("v(in)"), 1e-3) << "the value stays: " << biasAt(topIn);
    EXPECT_NEAR(numberOf(biasAt(topB)), hand.at("v(b)"), 1e-4) << biasAt(topB);
    EXPECT_GT(pixelsOfColour(valueBox, outOfDate), 0) << "drawn in the colours of out-of-date values";

    // The next run's values are current again.
    ASSERT_TRUE(simulate()) << app->simulation()->lastReports();
    EXPECT_GT(pixelsOfColour(valueBox, current), 0);
    EXPECT_EQ(pixelsOfColour(valueBox, outOfDate), 0);
}

}  // namespace
