// Analysis > Setup and Simulate in the program, headless: the editor started on an RC design (a 5 V
// source over 1k and 3k with a capacitor), its window's commands run as the menu runs them, the
// batch simulator's end seen on the program's idle passes.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "editor/designview/designnetlist.h"
#include "editor/designview/editdesignview.h"
#include "editor/designview/analysis/programsim.h"
#include "editor/designview/analysis/waveformwindow.h"
#include "editor/app/tests/simulating.h"
#include "editor/document/fileclaims.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/window/edstate.h"
#include "editor/tools/analysisset.h"
#include "editor/draw/layers.h"
#include "editor/model/conductors.h"
#include "editor/model/pagelists.h"
#include "editor/model/symitems.h"
#include "editor/draw/devices/window.h"
#include "editor/window/schwnd.h"
#include "editor/libraries/symlib.h"

namespace {

class ProgramSimulate : public SimulatingAppTest {
protected:
    std::string design;
    void SetUp() override {
        AppRunTest::SetUp();
        fixture("sim/rc.slb");
        design = fixture("sim/rc.sch");
        ASSERT_TRUE(start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n"), design}));
        ASSERT_NE(app->simulation(), nullptr);
    }
    bool exists(const char* name) { return std::filesystem::exists(sandbox / name); }
};

TEST_F(ProgramSimulate, WithoutABridgeTheLinkIsThereAndSimulateRunsTheSimulator) {
    if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
    EXPECT_FALSE(app->simulation()->overBridge()) << "no bridge runs in the sandbox";
    ASSERT_TRUE(app->frame()->routeCommand(5638));
    ASSERT_TRUE(idleUntilDone(60000));
    const std::string circuit = sandbox.read("rc.cir");
    EXPECT_NE(circuit.find("rc.net"), std::string::npos) << circuit << app->simulation()->lastReports();
    // The parts' lines, blanks between the words evened out.
    std::string net;
    for (const char c : sandbox.read("rc.net"))
        if (c != ' ' || (!net.empty() && net.back() != ' ')) net += c;
    for (const char* line : {"V_V1 IN 0 DC 5\n", "R_R1 IN OUT 1k\n", "R_R2 OUT 0 3k\n", "C_C1 OUT 0 1u\n"})
        EXPECT_NE(net.find(line), std::string::npos) << line << net;
    ASSERT_TRUE(exists("rc.out")) << app->simulation()->lastReports();
    EXPECT_TRUE(exists("rc.dat"));
    EXPECT_EQ(sandbox.read("rc.out").find("rror"), std::string::npos) << sandbox.read("rc.out");
}

// Run Ostle (F12) when both the simulator's run and the signal-integrity run (Simulate w/
// Parasitics, its data beside the design) have results: the Run Ostle choice asks which; the run
// with parasitics alone shows its data, "both" (the choice it opens with) shows both.
TEST_F(ProgramSimulate, RunOstleChoosesBetweenTheRunsWithAndWithoutParasitics) {
    if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
    ASSERT_TRUE(app->frame()->routeCommand(5638));  // Analysis > Simulate
    ASSERT_TRUE(idleUntilDone(60000));
    ASSERT_TRUE(exists("rc.dat"));
    std::filesystem::copy_file(sandbox / "rc.dat", sandbox / "rc.pdt");
    // The data each waveform window shows: "pdt" (with parasitics) or "dat".
    auto shownData = [] {
        std::vector<std::string> shown;
        EnumWindows(
            [](HWND w, LPARAM into) -> BOOL {
                if (const waveformView* v = waveformViewOf(w))
                    reinterpret_cast<std::vector<std::string>*>(into)->push_back(
                        v->title.find("rc.pdt") != std::string::npos ? "pdt" : "dat");
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&shown));
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    responder->onDialog("DLGOSTLECH").check(101).press(IDOK);  // simulation with parasitics
    ASSERT_TRUE(app->frame()->routeCommand(5641));             // Analysis > Run Ostle
    EXPECT_EQ(shownData(), (std::vector<std::string>{"pdt"}));
    responder->onDialog("DLGOSTLECH").press(IDOK);  // both
    ASSERT_TRUE(app->frame()->routeCommand(5641));
    EXPECT_EQ(shownData(), (std::vector<std::string>{"dat", "pdt"}));
    responder->onDialog("DLGOSTLECH").press(IDCANCEL);
    ASSERT_TRUE(app->frame()->routeCommand(5641));
    EXPECT_EQ(shownData(), (std::vector<std::string>{"dat", "pdt"})) << "Cancel opens nothing more";
}

// Setup's Bias Point Detail goes into the design's setups, is saved with the design by Simulate
// and gives the circuit its operating-point analysis, which the simulator runs.
TEST_F(ProgramSimulate, SetupsBiasPointDetailIsSavedAndReachesTheSimulator) {
    responder->onDialog("DLGSETUP").check(206).press(IDOK);
    ASSERT_TRUE(app->frame()->routeCommand(5636));
    schematic* shown = app->currentDesign();
    ASSERT_NE(shown, nullptr);
    {
        analysisSetupSet set;
        ASSERT_EQ(readDesignSetups(*shown, set), 0);
        EXPECT_TRUE(set.isEnabled(analysisSetupSet::indexOP));
        EXPECT_FALSE(set.isEnabled(analysisSetupSet::indexTRAN));
    }
    if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
    ASSERT_TRUE(app->frame()->routeCommand(5638));
    ASSERT_TRUE(idleUntilDone(60000));
    EXPECT_NE(sandbox.read("rc.sch").find("@analysis\n"), std::string::npos);
    analysisSetupSet saved;
    {
        schematic reread;
        ASSERT_EQ(reread.read(design.c_str()), 0);
        ASSERT_EQ(readDesignSetups(reread, saved), 0);
    }
    EXPECT_TRUE(saved.isEnabled(analysisSetupSet::indexOP)) << "saved with the design";
    EXPECT_NE(sandbox.read("rc.cir").find(".op\n"), std::string::npos) << sandbox.read("rc.cir");
    const std::string listing = sandbox.read("rc.out");
    EXPECT_NE(listing.find("No. of Data Rows : 1"), std::string::npos) << "one operating point\n" << listing;
    EXPECT_EQ(listing.find("rror"), std::string::npos) << listing;
}

// The bias voltages the wires of the design's first page show (layer 33 texts on their segments,
// where a wire's texts are drawn).
std::vector<std::string> biasOnWires(schematic& design) {
    std::vector<std::string> values;
    if (design.pageLocations.empty() || !design.pageLocations[0]->pg) return values;
    cuiter wires(design.pageLocations[0]->pg->wires);
    for (copper* w = wires.first(); w; w = wires.next())
        for (list2pNode* n = w->segments.head; n; n = n->next) {
            auto* s = static_cast<segment*>(n->data);
            for (list2pNode* k = s->attributes ? s->attributes->head : nullptr; k; k = k->next) {
                attribute* a = s->attributes->at(k);
                char shown[100];
                if (a->valueLayer == LAYER_SIM_VOLTAGES && a->displayText(shown, sizeof shown)) values.push_back(shown);
            }
        }
    return values;
}

// After a run with a bias point the node voltages are on the page's wires: 5 V over 1k and 3k
// gives 3.75 V at OUT. The run's operating point went into the raw file; the bias-point file is
// made from there.
TEST_F(ProgramSimulate, TheBiasPointIsShownOnThePageAfterTheRun) {
    if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
    schematic* shown = app->currentDesign();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(biasOnWires(*shown).empty());
    ASSERT_TRUE(app->frame()->routeCommand(5638));
    ASSERT_TRUE(idleUntilDone(60000));
    EXPECT_TRUE(exists("rc.1op")) << sandbox.read("rc.cir") << sandbox.read("rc.out");
    const std::vector<std::string> values = biasOnWires(*shown);
    auto has = [&](const char* text) {
        for (const std::string& v : values)
            if (v.rfind(text, 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(has("3.75")) << ::testing::PrintToString(values);
    EXPECT_TRUE(has("5")) << ::testing::PrintToString(values);
    EXPECT_TRUE(has("0V")) << "the ground net " << ::testing::PrintToString(values);
}

// The run's bias-point file is read once: the table Simulate reads is the one the pages show (the
// file's claims through the bridge's table are counted), and the values are the run's.
TEST_F(ProgramSimulate, TheBiasPointFileIsReadOnceForThePages) {
    if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
    struct countingClaims : documentFileClaims {
        documentFileClaims* inner = nullptr;
        std::vector<std::string> claimed;
        int claimFile(const std::string& path) override {
            claimed.push_back(std::filesystem::path(path).filename().string());
            return inner->claimFile(path);
        }
        int releaseFile(const std::string& path) override { return inner->releaseFile(path); }
    } claims;
    claims.inner = &fileClaims();
    setFileClaims(&claims);
    const bool ran = app->frame()->routeCommand(5638) && idleUntilDone(60000);
    setFileClaims(claims.inner);
    ASSERT_TRUE(ran);
    ASSERT_TRUE(exists("rc.1op")) << sandbox.read("rc.out");
    EXPECT_EQ(1, std::count(claims.claimed.begin(), claims.claimed.end(), "rc.1op"))
        << ::testing::PrintToString(claims.claimed);
    schematic* shown = app->currentDesign();
    ASSERT_NE(shown, nullptr);
    const std::vector<std::string> values = biasOnWires(*shown);
    EXPECT_TRUE(std::any_of(values.begin(), values.end(), [](const std::string& v) { return v.rfind("3.75", 0) == 0; }))
        << ::testing::PrintToString(values);
}

// Run Ostle (F12) after a run of the bias point only: no empty waveform window; a box says why
// there is no waveform and what makes one.
TEST_F(ProgramSimulate, RunOstleAfterABiasPointOnlyRunSaysWhyThereIsNoWaveform) {
    if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
    ASSERT_TRUE(app->frame()->routeCommand(5638));  // Analysis > Simulate
    ASSERT_TRUE(idleUntilDone(60000));
    ASSERT_TRUE(exists("rc.dat")) << app->simulation()->lastReports();
    responder->onMessageBox(IDOK, "the last simulation computed the bias point only");
    ASSERT_TRUE(app->frame()->routeCommand(5641));  // Analysis > Run Ostle
    EXPECT_TRUE(responder->unused().empty()) << "the box says why";
    EXPECT_EQ(FindWindow("DraftwellWaveforms", nullptr), HWND(0)) << "no empty window";
}

// Library and Include Files: a library added to the design's own list is kept with the design
// and reaches the circuit file as an include file that ngspice reads.
TEST_F(ProgramSimulate, LibraryAndIncludeFilesAddsTheDesignsLibrary) {
    const std::string models = sandbox.file("parts.lib", "* models\n.subckt UNUSED 1 2\nR1 1 2 1k\n.ends\n");
    responder->onDialog("DLGINCL").setText(301, "parts.lib").press(504).press(IDOK);
    ASSERT_TRUE(app->frame()->routeCommand(5637));
    analysisSetupSet set;
    ASSERT_EQ(readDesignSetups(*app->currentDesign(), set), 0);
    EXPECT_EQ(set.recordAs<analysisSetupINCL>(analysisSetupSet::indexINCL)->libraries, "\"parts.lib\" ");
    if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
    ASSERT_TRUE(app->frame()->routeCommand(5638));
    ASSERT_TRUE(idleUntilDone(60000));
    EXPECT_NE(sandbox.read("rc.cir").find(".include \"" + models + "\""), std::string::npos) << sandbox.read("rc.cir");
    EXPECT_EQ(sandbox.read("rc.out").find("rror"), std::string::npos) << sandbox.read("rc.out");
}

// What ngspice cannot run is said at Setup, with the reason; the setup is kept as chosen.
TEST_F(ProgramSimulate, SetupSaysWhatNgspiceCannotRun) {
    responder->onDialog("DLGSETUP").check(205).press(IDOK);
    responder->onMessageBox(IDOK, "Monte Carlo: ngspice has no Monte Carlo analysis command");
    ASSERT_TRUE(app->frame()->routeCommand(5636));
    analysisSetupSet set;
    ASSERT_EQ(readDesignSetups(*app->currentDesign(), set), 0);
    EXPECT_TRUE(set.isEnabled(analysisSetupSet::indexMC));
}

}  // namespace

// The settings' library lines reach the circuit in the form ngspice reads, and a run that fails
// says so with the simulator's first error.
class ProgramSimulateLibraries : public SimulatingAppTest {
protected:
    void startWith(const std::string& netlistSection) {
        fixture("sim/rc.slb");
        design = fixture("sim/rc.sch");
        ASSERT_TRUE(
            start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n[KELBOR NETLIST]\n" + netlistSection),
                   design}));
        ASSERT_NE(app->simulation(), nullptr);
    }
    bool boxSaid(const std::string& text) const {
        for (const ui::ShownBox& b : responder->boxes())
            if (b.text.find(text) != std::string::npos) return true;
        return false;
    }
    std::string design;
};

TEST_F(ProgramSimulateLibraries, ALibraryWithoutSectionIsIncludedAndSimulates) {
    startWith("LINE1=.lib \"models.lib\"\n");
    const std::string models =
        sandbox.file("models.lib", "* nothing the RC needs\n.subckt UNUSED 1 2\nR1 1 2 1k\n.ends\n");
    if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
    ASSERT_TRUE(app->frame()->routeCommand(5638));
    ASSERT_TRUE(idleUntilDone(60000));
    const std::string circuit = sandbox.read("rc.cir");
    EXPECT_NE(circuit.find(".include \"" + models + "\""), std::string::npos) << circuit;
    EXPECT_EQ(circuit.find("\n.lib"), std::string::npos) << "ngspice refuses a library without a section\n" << circuit;
    EXPECT_EQ(sandbox.read("rc.out").find("rror"), std::string::npos) << sandbox.read("rc.out");
    EXPECT_FALSE(boxSaid("simulation failed"));
}

TEST_F(ProgramSimulateLibraries, AFailedRunSaysSoWithTheFirstError) {
    startWith("LINE1=.lib \"/nowhere/gone.lib\"\n");
    if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
    responder->onMessageBox(IDOK, "The simulation failed");
    ASSERT_TRUE(app->frame()->routeCommand(5638));
    ASSERT_TRUE(idleUntilDone(60000));
    EXPECT_TRUE(boxSaid("The simulation failed: Error: Could not find include file /nowhere/gone.lib"))
        << (responder->boxes().empty() ? std::string("no box") : responder->boxes().back().text);
    EXPECT_TRUE(boxSaid("rc.out")) << "the listing is named";
}

// Tools > Run Tessary, "Simulate w/ Parasitics" on the RC design whose board was extracted: the
// signal-integrity circuit (".pcr") is written by the editor with the routed line of the chosen
// signal OUT from the design's transmission-line file in its netlist, and the simulator runs it.
// The line model is a subcircuit of the simulator's library, given here through the settings.
TEST_F(ProgramSimulateLibraries, SimulateWithParasiticsWritesTheBoardsLinesIntoTheCircuitAndRunsIt) {
    startWith("LINE1=.lib \"lines.lib\"\n[Draftworks INTERFACES]\nLARKSPAN=EXT:.lnl ECOEXT:.eco\n");
    sandbox.file("lines.lib", ".subckt p_ts a b params: len=1 l=1 c=1 r=1 g=0\nR1 a b {r}\n.ends\n");
    sandbox.file("rc.tln",
                 "*OUT\nT1 R1.2 0 C1.1 0 len=500mil r=0.1 l=10n g=0 c=4p\n"
                 "DEVICE R1.2 PIN1=R1.2\nDEVICE C1.1 PIN1=C1.1\n");
    cfg_LAYOUTFORMAT.assign("LARKSPAN");
    auto* view = dynamic_cast<editDesignView*>(app->frame()->activeView());
    ASSERT_NE(view, nullptr);
    schematic& root = *view->editState()->design->root();
    // Set up: a layout netlist, the routed board, an analysis (Bias Point Detail).
    sandbox.file("rc.lnl", "netlist\n");
    const std::string board = sandbox.file("rc.brd", ".signal OUT\n");
    root.tessaryLines = {"@tessary", "tesyarsetup=1", "mode=all", "pcbfile=" + board, "simulatesig=OUT"};
    root.hasTessary = 1;
    if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
    responder->onDialog("DLGSETUP").check(206).press(IDOK);
    ASSERT_TRUE(app->frame()->routeCommand(5636));                 // Analysis > Setup
    responder->onDialog("DLGTESSARY").press(502).press(IDCANCEL);  // Simulate w/ Parasitics, then Cancel
    ASSERT_TRUE(view->runCommand(32857));                          // Tools > Run Tessary
    ASSERT_TRUE(idleUntilDone(60000));
    const std::string circuit = sandbox.read("rc.pcr");
    EXPECT_NE(circuit.find("- with Parasitics"), std::string::npos) << circuit << app->simulation()->lastReports();
    const std::string netlist = sandbox.read("rc.pcr") + sandbox.read("rc.pnt");
    EXPECT_NE(netlist.find("** Tessary Parasitics **"), std::string::npos) << netlist;
    // The far end of the line is C1's node, named as ngspice reads it; the line is a model ngspice can call.
    EXPECT_NE(netlist.find("X_P_001 OUT N_P002 p_ts\n"), std::string::npos) << netlist;
    EXPECT_NE(netlist.find("C_C1         N_P002 0 1u\n"), std::string::npos) << netlist;
    EXPECT_NE(sandbox.read("rc.pot"), "") << "the simulator ran on the circuit";
    EXPECT_EQ(sandbox.read("rc.pot").find("rror"), std::string::npos) << sandbox.read("rc.pot");
    EXPECT_FALSE(boxSaid("simulation failed"));
}

namespace {

// A voltage marker placed on the RC's output from the Markers menu (as placed: no label), the design
// simulated, then Markers > Show All: the marker's net (the bare net name a voltage marker gives) opens the
// waveform window, and the marker stays on the page where it was placed and in the saved design.
class ProgramSimulateMarker : public SimulatingAppTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
        fixture("sim/rc.slb");
        design = fixture("sim/rc.sch");
        ASSERT_TRUE(start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n"), design}));
        ASSERT_NE(app->simulation(), nullptr);
        // The program's marker library (the command tests' library holds the markers); it stays
        // for the run, as the designs' symbols point into it until the program ends.
        static symlib* markerLibrary = nullptr;
        if (!markerLibrary) {
            markerLibrary = new symlib;
            ASSERT_EQ(0, markerLibrary->load(std::string(::testsupport::sourcePath(WindowTest::kDesignWindowFixtures)) +
                                             "/commands/cmd.slb"));
        }
        app->loadPartLibraries();
        app->markerLibraries.libraries.push_back(markerLibrary);
    }
    void TearDown() override {
        if (app) app->markerLibraries.libraries.clear();
        SimulatingAppTest::TearDown();
    }
    std::string design;
};

TEST_F(ProgramSimulateMarker, ShowAllAfterARunShowsAVoltageMarkersNetAndKeepsTheMarker) {
    auto* view = dynamic_cast<editDesignView*>(app->frame()->activeView());
    ASSERT_NE(view, nullptr);
    schState* st = view->editState();
    auto mouse = [&](UINT msg, point at, int keys) { sendPageMouse(view, msg, at, keys); };
    auto markers = [&] {
        std::vector<marker*> found;
        typedItemIter<marker> it(&st->pg->markers);
        for (marker* m = it.first(); m; m = it.next())
            if (!m->isDeletionRecord()) found.push_back(m);
        return found;
    };
    ASSERT_TRUE(app->frame()->routeCommand(32861));  // Markers > Mark Voltage/Level
    ASSERT_EQ(9, st->actionState) << (responder->boxes().empty() ? "" : responder->boxes().back().text);
    const point at{270, 200};  // on the OUT wire
    mouse(WM_MOUSEMOVE, at, 0);
    mouse(WM_LBUTTONDOWN, at, MK_LBUTTON);
    mouse(WM_LBUTTONUP, at, 0);
    mouse(WM_RBUTTONDOWN, at, MK_RBUTTON);
    mouse(WM_RBUTTONUP, at, 0);
    ASSERT_EQ(1u, markers().size()) << "the marker is placed";
    const std::uint32_t id = markers()[0]->itemId;

    ASSERT_TRUE(app->frame()->routeCommand(5638));  // Analysis > Simulate
    ASSERT_TRUE(idleUntilDone(60000));
    ASSERT_TRUE(std::filesystem::exists(sandbox / "rc.dat")) << app->simulation()->lastReports();
    ASSERT_EQ(1u, markers().size());

    ASSERT_TRUE(app->frame()->routeCommand(32866));  // Markers > Show All
    const std::vector<marker*> after = markers();
    ASSERT_EQ(1u, after.size()) << "the marker is still on the page";
    EXPECT_EQ(id, after[0]->itemId);
    EXPECT_TRUE(after[0]->anchor.equals(at)) << after[0]->anchor.x << "," << after[0]->anchor.y;
    HWND window = FindWindow("DraftwellWaveforms", nullptr);
    ASSERT_NE(window, HWND(0)) << "the marked net's trace is shown "
                               << (responder->boxes().empty() ? "" : responder->boxes().back().text);
    EXPECT_TRUE(responder->boxes().empty()) << responder->boxes().front().text;
    DestroyWindow(window);

    ASSERT_TRUE(app->frame()->routeCommand(57603));  // File > Save
    const std::string saved = sandbox.read("rc.sch");
    EXPECT_NE(saved.find(" nodeMarker "), std::string::npos) << saved;
}

}  // namespace
