// Every simulated part of the shipped starter library, placed on one page as its drawing shows it
// and simulated by the program, against the same circuit written by hand for ngspice: a source
// drives current the way its arrow points and its voltage the way its signs read, a controlled
// source's output follows its drawn polarity, and every device's pins reach the model's terminals
// in their order. After the run, every net of the page, all of them labelled, shows its bias
// voltage.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "editor/app/tests/simulating.h"
#include "editor/designview/designnetlist.h"
#include "editor/document/schematic.h"
#include "editor/draw/layers.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/tools/analysisset.h"
#include "editor/tools/ngspice.h"
#include "editor/tools/ngspiceraw.h"
#include "platform/base/process.h"

namespace {

std::string shippedFile(const std::string& name) {
    return (std::filesystem::path(SUITE_TESTS_DIR).parent_path() / "share" / "kelbor" / "lib" / name).string();
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each pin of a shipped symbol, in the symbol's order: its name and where it lies from the part's
// anchor (the symbol's drawing).
struct pinPlace {
    const char* name;
    int dx, dy;
};
const std::map<std::string, std::vector<pinPlace>>& pinPlaces() {
    static const std::map<std::string, std::vector<pinPlace>> places = [] {
        const std::vector<pinPlace> source = {{"+", 0, 0}, {"-", 0, 40}};
        const std::vector<pinPlace> twoPin = {{"1", 0, 0}, {"2", 40, 0}};
        const std::vector<pinPlace> controlled = {{"+", 30, 0}, {"-", 30, 40}, {"c+", 0, 10}, {"c-", 0, 30}};
        std::map<std::string, std::vector<pinPlace>> m;
        for (const char* s : {"VDC", "VAC", "VSIN", "VPULSE", "IDC", "IAC", "ISIN"}) m[s] = source;
        for (const char* s : {"R", "C", "L", "D"}) m[s] = twoPin;
        for (const char* s : {"E", "G"}) m[s] = controlled;
        for (const char* s : {"QNPN", "QPNP"}) m[s] = {{"c", 20, 0}, {"b", 0, 20}, {"e", 20, 40}};
        for (const char* s : {"MNMOS", "MPMOS"}) m[s] = {{"d", 20, 0}, {"g", 0, 20}, {"s", 20, 40}};
        m["OPAMP"] = {{"+", 0, 30}, {"-", 0, 10}, {"out", 60, 20}, {"V+", 30, 0}, {"V-", 30, 40}};
        m["SW"] = {{"1", 0, 0}, {"2", 40, 0}, {"c+", 10, 20}, {"c-", 30, 20}};
        return m;
    }();
    return places;
}

// One part: its shipped symbol, reference, attributes, the net of each pin in the symbol's order,
// and the element line that says in ngspice's terms what its drawing means.
struct placedPart {
    const char* symbol;
    const char* refdes;
    std::vector<std::pair<const char*, const char*>> attributes;
    std::vector<const char*> nets;
    const char* meaning;
};

// Every net is a wire per pin with the net's label, joined to the pin; ground is the label "0".
std::string designText(const std::vector<placedPart>& parts) {
    int id = 1;
    std::string partsText, wires, junctions;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const placedPart& p = parts[i];
        const int x = 100 + static_cast<int>(i % 6) * 150, y = 100 + static_cast<int>(i / 6) * 150;
        const int partId = id++;
        partsText += "part " + std::to_string(partId) + " " + p.symbol + " " + std::to_string(x) + " " +
                     std::to_string(y) + " h\na 0 ap 13 0 0 0 hln 100 REFDES=" + p.refdes + "\n";
        for (const auto& [name, value] : p.attributes)
            partsText += std::string("a 0 sp 11 0 0 0 hln 100 ") + name + "=" + value + "\n";
        const auto& pins = pinPlaces().at(p.symbol);
        for (std::size_t k = 0; k < p.nets.size(); ++k) {
            const int px = x + pins[k].dx, py = y + pins[k].dy;
            const int wireId = id++;
            // Each wire leaves its pin sideways, away from the part's other pins.
            const int ex = px + (pins[k].dx == 0 ? -20 : 20);
            wires += "w " + std::to_string(wireId) + "\na 0 sr 3 0 0 0 hln 100 LABEL=" + p.nets[k] + "\ns " +
                     std::to_string(px) + " " + std::to_string(py) + " " + std::to_string(ex) + " " +
                     std::to_string(py) + " " + std::to_string(id++) + "\n";
            junctions += "j " + std::to_string(px) + " " + std::to_string(py) + "\n+ p " + std::to_string(partId) +
                         " " + pins[k].name + "\n+ w " + std::to_string(wireId) + "\n";
        }
    }
    const std::string pageText = "*page 1 0 0 0 iB\n@ports\n@parts\n" + partsText + "@conn\n" + wires + "@junction\n" +
                                 junctions +
                                 "@attributes\na 0 s 0:13 0 0 0 hln 100 PAGETITLE=parts\n"
                                 "a 0 s 0:13 0 0 0 hln 100 PAGENO=1\na 0 s 0:13 0 0 0 hln 100 PAGESIZE=A\n"
                                 "a 0 s 0:13 0 0 0 hln 100 PAGECOUNT=1\n@graphics\n";
    return "*version 16.6 0\nlib \"analog.slb\" 0\nu " + std::to_string(id) +
           "\n@libraries\nanalog [.slb]\n@analysis\n@tessary\n@targets\n@attributes\n"
           "a 0 s 0:13 0 0 0 hln 100 TITLE=parts\n@translators\n@setup\nunconnectedPins 0\nconnectViaLabel 1\n"
           "connectViaLocalLabels 0\nNoStim4ExtIFPortsWarnings 1\nAutoGenStim4ExtIFPorts 1\n@index\npageloc 1 0 " +
           std::to_string(pageText.size()) + " parts\n@status\n" + pageText;
}

// Sources and controlled sources drive 1k or 2.2k loads; a device's pins are told apart by the
// bias point its drawing gives (a follower, a switch on, a diode forward...).
const std::vector<placedPart>& shippedParts() {
    static const std::vector<placedPart> parts = {
        {"VDC", "V1", {{"DC", "5"}}, {"S5", "0"}, "V1 S5 0 DC 5"},
        {"R", "R1", {{"VALUE", "1k"}}, {"S5", "0"}, "R1 S5 0 1k"},
        // The arrow points at the first pin: the current leaves the source there.
        {"IDC", "I1", {{"DC", "2mA"}}, {"IA", "0"}, "I1 0 IA DC 2m"},
        {"R", "R2", {{"VALUE", "2.2k"}}, {"IA", "0"}, "R2 IA 0 2.2k"},
        {"ISIN", "I2", {{"IOFF", "1mA"}, {"IAMPL", "0"}, {"FREQ", "1k"}}, {"IS", "0"}, "I2 0 IS SIN(1m 0 1k)"},
        {"R", "R3", {{"VALUE", "1k"}}, {"IS", "0"}, "R3 IS 0 1k"},
        {"IAC", "I3", {{"ACMAG", "1mA"}}, {"IC", "0"}, "I3 0 IC DC 0 AC 1m"},
        {"R", "R4", {{"VALUE", "1k"}}, {"IC", "0"}, "R4 IC 0 1k"},
        {"VAC", "V2", {{"ACMAG", "1V"}}, {"VC", "0"}, "V2 VC 0 DC 0 AC 1"},
        {"R", "R5", {{"VALUE", "1k"}}, {"VC", "0"}, "R5 VC 0 1k"},
        {"VSIN", "V3", {{"VOFF", "2"}, {"VAMPL", "0"}, {"FREQ", "1k"}}, {"VS", "0"}, "V3 VS 0 SIN(2 0 1k)"},
        {"R", "R6", {{"VALUE", "1k"}}, {"VS", "0"}, "R6 VS 0 1k"},
        {"VPULSE", "V4", {{"V1", "3"}, {"V2", "3"}}, {"VP", "0"}, "V4 VP 0 PULSE(3 3 0 1n 1n 1m 2m)"},
        {"R", "R7", {{"VALUE", "1k"}}, {"VP", "0"}, "R7 VP 0 1k"},
        {"E", "E1", {{"GAIN", "2"}}, {"EO", "0", "S5", "0"}, "E1 EO 0 S5 0 2"},
        {"R", "R8", {{"VALUE", "1k"}}, {"EO", "0"}, "R8 EO 0 1k"},
        // The arrow points at the first pin, as the current sources' do.
        {"G", "G1", {{"GAIN", "1m"}}, {"GO", "0", "S5", "0"}, "G1 0 GO S5 0 1m"},
        {"R", "R9", {{"VALUE", "1k"}}, {"GO", "0"}, "R9 GO 0 1k"},
        {"D", "D1", {}, {"DA", "0"}, "D1 DA 0 DSTARTER"},
        {"R", "R10", {{"VALUE", "1k"}}, {"S5", "DA"}, "R10 S5 DA 1k"},
        {"QNPN", "Q1", {}, {"S5", "QB", "QE"}, "Q1 S5 QB QE QNSTARTER"},
        {"R", "R11", {{"VALUE", "100k"}}, {"S5", "QB"}, "R11 S5 QB 100k"},
        {"R", "R12", {{"VALUE", "1k"}}, {"QE", "0"}, "R12 QE 0 1k"},
        {"QPNP", "Q2", {}, {"PC", "PB", "S5"}, "Q2 PC PB S5 QPSTARTER"},
        {"R", "R13", {{"VALUE", "100k"}}, {"PB", "0"}, "R13 PB 0 100k"},
        {"R", "R14", {{"VALUE", "1k"}}, {"PC", "0"}, "R14 PC 0 1k"},
        {"MNMOS", "M1", {}, {"MD", "S5", "0"}, "M1 MD S5 0 0 MNSTARTER"},
        {"R", "R15", {{"VALUE", "1k"}}, {"S5", "MD"}, "R15 S5 MD 1k"},
        {"MPMOS", "M2", {}, {"PD", "0", "S5"}, "M2 PD 0 S5 S5 MPSTARTER"},
        {"R", "R16", {{"VALUE", "1k"}}, {"PD", "0"}, "R16 PD 0 1k"},
        // A comparator (no feedback, so that its inputs' order shows): 3.75 V on +, 2.5 V on -.
        {"VDC", "V5", {{"DC", "12"}}, {"S12", "0"}, "V5 S12 0 DC 12"},
        {"OPAMP", "U1", {}, {"OPI", "OPN", "OPO", "S12", "0"}, "XU1 OPI OPN S12 0 OPO OPSTARTER"},
        {"R", "R17", {{"VALUE", "1k"}}, {"S5", "OPI"}, "R17 S5 OPI 1k"},
        {"R", "R18", {{"VALUE", "3k"}}, {"OPI", "0"}, "R18 OPI 0 3k"},
        {"R", "R22", {{"VALUE", "1k"}}, {"S5", "OPN"}, "R22 S5 OPN 1k"},
        {"R", "R23", {{"VALUE", "1k"}}, {"OPN", "0"}, "R23 OPN 0 1k"},
        {"R", "R24", {{"VALUE", "10k"}}, {"OPO", "0"}, "R24 OPO 0 10k"},
        {"SW", "S1", {}, {"SWA", "0", "S5", "0"}, "S1 SWA 0 S5 0 SWSTARTER"},
        {"R", "R19", {{"VALUE", "1k"}}, {"S5", "SWA"}, "R19 S5 SWA 1k"},
        {"L", "L1", {{"VALUE", "10u"}}, {"S5", "LX"}, "L1 S5 LX 10u"},
        {"R", "R20", {{"VALUE", "1k"}}, {"LX", "0"}, "R20 LX 0 1k"},
        {"C", "C1", {{"VALUE", "1u"}}, {"CX", "0"}, "C1 CX 0 1u"},
        {"R", "R21", {{"VALUE", "1k"}}, {"S5", "CX"}, "R21 S5 CX 1k"},
    };
    return parts;
}

class ShippedParts : public SimulatingAppTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
        for (const char* name : {"analog.slb", "starter.lib"}) {
            const std::string bytes = readAll(shippedFile(name));
            ASSERT_FALSE(bytes.empty()) << shippedFile(name);
            sandbox.file(name, bytes);
        }
        design = sandbox.file("parts.sch", designText(shippedParts()));
        ASSERT_TRUE(start({"-i",
                           sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n[KELBOR]\nLIBPATH=" + sandbox.path() +
                                                           "\n[KELBOR NETLIST]\nLINE1=.lib \"starter.lib\"\n"),
                           design}));
        ASSERT_NE(app->simulation(), nullptr);
    }
    // The bias point and a one-point AC sweep at 1 kHz.
    void setUpAnalyses() {
        schematic* shown = app->currentDesign();
        ASSERT_NE(shown, nullptr);
        analysisSetupSet set;
        ASSERT_EQ(readDesignSetups(*shown, set), 0);
        set.setEnabled(analysisSetupSet::indexOP, 1);
        auto* ac = set.recordAs<analysisSetupAC>(analysisSetupSet::indexAC);
        ac->sweepType = 1;
        ac->texts[0] = "1";
        ac->texts[1] = "1k";
        ac->texts[2] = "1k";
        set.setEnabled(analysisSetupSet::indexAC, 1);
        set.setChanged();
        ASSERT_EQ(storeDesignSetups(*shown, set), 0);
    }
    // The hand-written circuit run by ngspice: its plots.
    std::vector<ngspicePlot> handWritten() {
        std::string deck = "the shipped parts as drawn\n.include \"" + (sandbox / "starter.lib") + "\"\n";
        for (const placedPart& p : shippedParts()) deck += std::string(p.meaning) + "\n";
        deck += ".op\n.ac lin 1 1k 1k\n.end\n";
        plat::StartOptions options;
        options.arguments =
            ngspiceArguments("", sandbox.file("hand.cir", deck), sandbox / "hand.out", sandbox / "hand.dat");
        options.folder = sandbox.path();
        plat::Process sim;
        EXPECT_EQ(sim.start(options), 0);
        int code = -1;
        EXPECT_TRUE(sim.waitForExit(60000, &code));
        EXPECT_EQ(code, 0) << sandbox.read("hand.out");
        return readNgspiceRaw(sandbox / "hand.dat");
    }
    static const ngspicePlot* plot(const std::vector<ngspicePlot>& plots, const std::string& name) {
        for (const ngspicePlot& p : plots)
            if (p.name == name) return &p;
        return nullptr;
    }
    static double at(const ngspicePlot& p, const std::string& variable, bool imaginary = false) {
        const int v = p.find(variable);
        if (v < 0) return std::nan("");
        const auto& column = (imaginary ? p.imaginary : p.values)[static_cast<std::size_t>(v)];
        return column.empty() ? std::nan("") : column[0];
    }
    std::string design;
};

TEST_F(ShippedParts, EveryPartSimulatesAsItsDrawingShows) {
    setUpAnalyses();
    ASSERT_TRUE(app->frame()->routeCommand(5638));  // Analysis > Simulate
    ASSERT_TRUE(idleUntilDone(120000));
    const std::string circuit = sandbox.read("parts.cir") + sandbox.read("parts.net");
    const std::vector<ngspicePlot> run = readNgspiceRaw(sandbox / "parts.dat");
    const std::vector<ngspicePlot> hand = handWritten();
    const ngspicePlot* op = plot(run, "Operating Point");
    const ngspicePlot* handOp = plot(hand, "Operating Point");
    ASSERT_NE(op, nullptr) << circuit << sandbox.read("parts.out") << app->simulation()->lastReports();
    ASSERT_NE(handOp, nullptr) << sandbox.read("hand.out");
    // Every node of the hand-written circuit has the same bias point in the program's run.
    for (const std::string& variable : handOp->variables) {
        // The page's nets (a subcircuit's inner nodes carry the instance's name, which differs).
        if (variable.rfind("v(", 0) != 0 || variable.find('.') != std::string::npos) continue;
        const double expected = at(*handOp, variable);
        EXPECT_NEAR(at(*op, variable), expected, 1e-6 + std::fabs(expected) * 1e-6) << variable << "\n" << circuit;
    }
    // What the drawings say, as numbers: 2 mA out of the arrow into 2.2k, 1 mA into 1k, 1 mA per
    // volt times 5 V into 1k, twice 5 V, a comparator's + above its - (its output near the top of
    // its 12 V supply), a diode forward, a switch on.
    EXPECT_NEAR(at(*op, "v(ia)"), 4.4, 1e-6);
    EXPECT_NEAR(at(*op, "v(is)"), 1.0, 1e-6);
    EXPECT_NEAR(at(*op, "v(go)"), 5.0, 1e-6);
    EXPECT_NEAR(at(*op, "v(eo)"), 10.0, 1e-6);
    EXPECT_GT(at(*op, "v(opo)"), 10.0);
    EXPECT_NEAR(at(*op, "v(da)"), 0.6, 0.15);
    EXPECT_LT(at(*op, "v(swa)"), 0.01);
    const ngspicePlot* ac = plot(run, "AC Analysis");
    const ngspicePlot* handAc = plot(hand, "AC Analysis");
    ASSERT_NE(ac, nullptr);
    ASSERT_NE(handAc, nullptr);
    for (const char* variable : {"v(ic)", "v(vc)"}) {
        EXPECT_NEAR(at(*ac, variable), at(*handAc, variable), 1e-9) << variable;
        EXPECT_NEAR(at(*ac, variable), 1.0, 1e-6) << variable << ": in phase with the drawn source";
    }

    // Every wire shows the bias voltage of its net, the labelled ones as much as ground.
    schematic* shown = app->currentDesign();
    ASSERT_NE(shown, nullptr);
    ASSERT_FALSE(shown->pageLocations.empty());
    page* pg = shown->pageLocations[0]->pg;
    ASSERT_NE(pg, nullptr);
    int wires = 0;
    cuiter it(pg->wires);
    for (copper* w = it.first(); w; w = it.next()) {
        ++wires;
        const char* label = w->signalName(0, nullptr);
        const std::string net = label ? label : "";
        std::string shownText;
        for (list2pNode* n = w->segments.head; n; n = n->next) {
            auto* s = static_cast<segment*>(n->data);
            for (list2pNode* k = s->attributes ? s->attributes->head : nullptr; k; k = k->next) {
                attribute* a = s->attributes->at(k);
                char text[100];
                if (a->valueLayer == LAYER_SIM_VOLTAGES && a->displayText(text, sizeof text)) shownText += text;
            }
        }
        EXPECT_FALSE(shownText.empty()) << "net " << net;
    }
    EXPECT_GT(wires, 40);
}

}  // namespace
