// The optimizer's parameters reach the circuit, in the program, headless: a divider (5 V over R1
// and 3k) whose R1 is the optimizer parameter {RLOAD}, the design's optimizer part holding it.
// The part takes the values the optimizer wrote into "<design>.opt" when the design is opened and
// when the optimizer says it changed them ("optparam" over the tool link); Use Optimized Params
// chooses the values the simulation runs on, which match a hand-written deck's; a design holds one
// optimizer part.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "editor/app/tests/simulating.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/editdesignview.h"
#include "editor/document/schematic.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/model/symitems.h"
#include "editor/tools/ngspice.h"
#include "editor/tools/ngspiceraw.h"
#include "editor/tools/toollink.h"
#include "editor/window/edstate.h"
#include "platform/base/process.h"
#include "testsupport/sandbox.h"

namespace {

// A symbol library of the symbols' texts (each beginning "*symbol <name>\n"), with its index.
std::string libraryOf(const std::vector<std::pair<std::string, std::string>>& symbols) {
    std::string index = "*version 16.6 0\n@index\n", bodies;
    for (const auto& [name, text] : symbols) {
        index += "symloc " + name + " " + std::to_string(bodies.size()) + " " + std::to_string(text.size()) + "\n";
        bodies += text;
    }
    return index + bodies;
}

const char* const optimizerSymbol =
    "*symbol OPTPARAM\n"
    "d optimizer parameters\n"
    "@type r\n"
    "@attributes\n"
    "a 0 sp 9 0 0 -6 hln 100 REFDES=OPT?\n"
    "a 0 s 0 0 0 0 hln 100 PART=OPTPARAM\n"
    "a 0 s 0 0 0 0 hln 100 name1=RLOAD\n"
    "a 0 s 0 0 0 0 hln 100 enable1=Y\n"
    "a 0 s 0 0 0 0 hln 100 initval1=1k\n"
    "a 0 s 0 0 0 0 hln 100 curval1=1k\n"
    "a 0 s 0 0 0 0 hln 100 loval1=100\n"
    "a 0 s 0 0 0 0 hln 100 hival1=10k\n"
    "a 0 s 0 0 0 0 hln 100 tol1=0.01\n"
    "@graphics 60 30 0 0\n"
    "r 0 0 0 60 30\n";

// The optimizer's file as it leaves it: its own section kept, the parameter's current value.
std::string optimizerFile(const std::string& current) {
    return "* Version 1.0\n@search\nmethod 2\n@params\nparam RLOAD 1\nval " + current + " 1k 100 10k 0.01\n";
}

class OptimizerParams : public SimulatingAppTest {
protected:
    void SetUp() override {
        AppRunTest::SetUp();
        fixture("sim/rc.slb");
        sandbox.file("opt.slb", libraryOf({{"OPTPARAM", optimizerSymbol}}));
        std::string text = testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/sim/rc.sch");
        auto replace = [&text](const std::string& from, const std::string& to) {
            const std::size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        };
        replace("rc [.slb]\n", "rc [.slb]\nopt [.slb]\n");
        replace("C? 2\n", "C? 2\nOPT? 2\n");
        replace("VALUE=1k\n", "VALUE={RLOAD}\n");
        replace("@conn\n", "part 5 OPTPARAM 500 100 h\na 0 ap 9 0 0 -6 hln 100 REFDES=OPT1\n@conn\n");
        const std::size_t page = text.find("*page");
        const std::size_t loc = text.find("pageloc 1 0 ");
        const std::size_t end = text.find(' ', loc + 12);
        text.replace(loc + 12, end - loc - 12, std::to_string(text.size() - page));
        design = sandbox.file("rc.sch", text);
    }
    bool startOnDesign() { return start({"-i", sandbox.file("fixture.ini", "[Draftworks]\nAUTOSAVE=0\n"), design}); }
    schState* state() {
        auto* v = dynamic_cast<editDesignView*>(app->frame()->activeView());
        return v ? v->editState() : nullptr;
    }
    // The value of a parameter attribute of the page's optimizer parts, in page order.
    std::vector<std::string> optimizerValues(const char* name) {
        std::vector<std::string> values;
        schState* st = state();
        pageItemListIter it(st && st->pg ? &st->pg->parts : nullptr);
        for (schitem* item = it.first(); item; item = it.next()) {
            auto* p = dynamic_cast<part*>(item);
            if (!p || !p->isOptimizerPart()) continue;
            const attribute* a = p->attributes ? p->attributes->findByName(name) : nullptr;
            values.push_back(a && a->value ? a->value : "");
        }
        return values;
    }
    // OUT of the divider written by hand with R1 of that value, run by ngspice.
    double handOut(const std::string& r1) {
        const std::string deck =
            "divider by hand\nV1 IN 0 DC 5\nR1 IN OUT " + r1 + "\nR2 OUT 0 3k\nC1 OUT 0 1u\n.op\n.end\n";
        plat::StartOptions options;
        options.arguments = {
            "ngspice", "-b", "-o", sandbox / "hand.out", "-r", sandbox / "hand.raw", sandbox.file("hand.cir", deck)};
        options.folder = sandbox.path();
        plat::Process sim;
        int code = -1;
        if (sim.start(options) != 0 || !sim.waitForExit(60000, &code)) return -1;
        for (const ngspiceNodeValue& v : ngspiceRawOperatingPoint(readNgspiceRaw(sandbox / "hand.raw")))
            if (v.name == "out") return v.volts;
        return -1;
    }
    // OUT of the program's last run.
    double runOut() {
        for (const ngspiceNodeValue& v : ngspiceRawOperatingPoint(readNgspiceRaw(sandbox / "rc.dat")))
            if (v.name == "out" || v.name == "OUT") return v.volts;
        return -1;
    }
    bool simulate() { return app->frame()->routeCommand(cmd::analysisSimulate) && idleUntilDone(60000); }
    std::string design;
};

TEST_F(OptimizerParams, ThePartTakesTheOptimizersValuesAndTheSimulationRunsOnTheChosenOnes) {
    if (!haveSimulator()) GTEST_SKIP() << "no ngspice";
    sandbox.file("rc.opt", optimizerFile("3k"));
    ASSERT_TRUE(startOnDesign());
    // Opened, the part shows what the optimizer found.
    EXPECT_EQ(optimizerValues("curval1"), std::vector<std::string>{"3k"});
    EXPECT_EQ(optimizerValues("initval1"), std::vector<std::string>{"1k"});

    responder->onDialog("DLGSETUP").check(206).press(IDOK);  // Bias Point Detail
    ASSERT_TRUE(app->frame()->routeCommand(cmd::analysisSetup));
    ASSERT_TRUE(app->frame()->routeCommand(cmd::toolsUseOptimizedParams));
    ASSERT_TRUE(simulate());
    EXPECT_NE(sandbox.read("rc.par").find(".param RLOAD = 3k\n"), std::string::npos) << sandbox.read("rc.par");
    EXPECT_NEAR(runOut(), handOut("3k"), 1e-9) << sandbox.read("rc.cir") << sandbox.read("rc.out");

    // The optimizer found better values and says so: the part takes them, and so does the next run.
    sandbox.file("rc.opt", optimizerFile("1.5k"));
    EXPECT_EQ(app->simulation()->link().executeCommand("optparam \"" + design + "\"", 0), 0);
    EXPECT_EQ(optimizerValues("curval1"), std::vector<std::string>{"1.5k"});
    ASSERT_TRUE(simulate());
    EXPECT_NEAR(runOut(), handOut("1.5k"), 1e-9) << sandbox.read("rc.par") << sandbox.read("rc.out");
    EXPECT_NE(sandbox.read("rc.opt").find("@search\nmethod 2\n"), std::string::npos) << "the optimizer's own lines";

    // Back to the initial values: the parameter file follows at once.
    ASSERT_TRUE(app->frame()->routeCommand(cmd::toolsUseOptimizedParams));
    EXPECT_NE(sandbox.read("rc.par").find(".param RLOAD = 1k\n"), std::string::npos) << sandbox.read("rc.par");
    ASSERT_TRUE(simulate());
    EXPECT_NEAR(runOut(), handOut("1k"), 1e-9) << sandbox.read("rc.out");

    // A design that is not open is said so.
    responder->onMessageBox(IDOK, "Schematic not loaded.");
    EXPECT_EQ(app->simulation()->link().executeCommand("optparam \"" + (sandbox / "other.sch") + "\"", 0), 2636);
}

// A design holds one optimizer part: a second one placed is said to be ignored, and the first keeps
// the optimizer's values.
TEST_F(OptimizerParams, ASecondOptimizerPartPlacedIsSaidToBeIgnored) {
    sandbox.file("rc.opt", optimizerFile("2k"));
    ASSERT_TRUE(startOnDesign());
    schState* st = state();
    ASSERT_NE(st, nullptr);
    // The part bar names the part; Place Part takes it to the pointer and a click puts it down.
    std::snprintf(st->partName, sizeof st->partName, "%s", "OPTPARAM");
    ASSERT_TRUE(app->frame()->routeCommand(cmd::drawPlacePart));
    auto* view = dynamic_cast<editDesignView*>(app->frame()->activeView());
    ASSERT_NE(view, nullptr);
    responder->onMessageBox(IDOK, "Multiple optparam symbols ignored");
    const point at{600, 300};
    sendPageMouse(view, WM_MOUSEMOVE, at, 0);
    sendPageMouse(view, WM_LBUTTONDOWN, at, MK_LBUTTON);
    sendPageMouse(view, WM_LBUTTONUP, at, 0);
    EXPECT_EQ(optimizerValues("curval1"), (std::vector<std::string>{"2k", "1k"}));
}

// The part's parameters edited in its dialog (a double click on it) reach the optimizer's file at
// the next save, and stay there through a save that follows.
TEST_F(OptimizerParams, ParametersEditedInTheDialogAreSavedToTheOptimizersFile) {
    sandbox.file("rc.opt", optimizerFile("2k"));
    ASSERT_TRUE(startOnDesign());
    auto* view = dynamic_cast<editDesignView*>(app->frame()->activeView());
    ASSERT_NE(view, nullptr);
    responder->onDialog("DLGEDOP").select(401, 0).setText(303, "4.7k").press(502).press(IDOK);
    const point at{530, 115};
    sendPageMouse(view, WM_MOUSEMOVE, at, 0);
    sendPageMouse(view, WM_LBUTTONDOWN, at, MK_LBUTTON);
    sendPageMouse(view, WM_LBUTTONUP, at, 0);
    sendPageMouse(view, WM_LBUTTONDBLCLK, at, MK_LBUTTON);
    sendPageMouse(view, WM_LBUTTONUP, at, 0);
    ASSERT_EQ(optimizerValues("curval1"), std::vector<std::string>{"4.7k"});
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE("save " + std::to_string(save));
        ASSERT_TRUE(app->frame()->routeCommand(ID_FILE_SAVE));
        EXPECT_NE(sandbox.read("rc.opt").find("val 4.7k 1k 100 10k 0.01"), std::string::npos) << sandbox.read("rc.opt");
    }
    // Opened again, the part shows the saved value.
    stop();
    ASSERT_TRUE(startOnDesign());
    EXPECT_EQ(optimizerValues("curval1"), std::vector<std::string>{"4.7k"});
}

}  // namespace
