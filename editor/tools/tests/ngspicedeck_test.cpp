// The circuit file in ngspice's form: library lines, output variables, the analyses it refuses,
// its first error, and every analysis kind of the setup run by ngspice in batch mode.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/zfile.h"
#include "editor/netlist/aliasclient.h"
#include "editor/tools/analysisset.h"
#include "editor/tools/ngspice.h"
#include "editor/tools/ngspicedeck.h"
#include "editor/tools/ngspiceraw.h"
#include "platform/base/process.h"
#include "testsupport/sandbox.h"

namespace {

// Checks the translation of an analysis setup for ngspice in two ways: as text, where each
// expected line is spelled out, and by running the written circuit in ngspice and reading its
// listing and raw file. The plain tests call the translating functions directly. The tests on
// NgspiceRuns share an open alias file, through which V(OUT) becomes v(N3), and a list of the
// messages reported while commands are written. There, commands() writes the analysis lines and
// run() sets them into a circuit behind the parts. Tests that start ngspice are skipped when it is
// not installed.
TEST(NgspiceDeck, LibraryLinesInTheFormNgspiceReads) {
    testsupport::Sandbox box;
    const std::string models = box.file("models/op.lib", ".subckt A 1 2\n.ends\n");
    const std::string local = box.file("design/local.inc", "* nothing\n");
    // LIBPATH belongs to the whole process, so its value is put back at the end for the tests that
    // run later. The checks in between are all EXPECT, because a failing ASSERT would return
    // before the value is restored.
    const std::string saved = cfg_LIBPATH.value;
    std::snprintf(cfg_LIBPATH.value, sizeof cfg_LIBPATH.value, "%s", (box / "models").c_str());
    const std::string folder = box / "design";
    struct {
        std::string line, expected;
    } cases[] = {
        // A library without a section is an include file for ngspice; found along LIBPATH.
        {".lib \"op.lib\"", ".include \"" + models + "\""},
        {".LIB op.lib", ".include \"" + models + "\""},
        // A sectioned library keeps its section.
        {".lib \"op.lib\" tt", ".lib \"" + models + "\" tt"},
        // Beside the design first; an include keeps its kind.
        {".inc local.inc", ".include \"" + local + "\""},
        // Found nowhere: the name as it stands (ngspice then names it in its error).
        {".lib \"missing.lib\"", ".include \"missing.lib\""},
        {".OPTIONS ITL1=400", ".OPTIONS ITL1=400"},
    };
    for (const auto& c : cases) EXPECT_EQ(ngspiceLibraryLine(c.line, folder), c.expected) << c.line;
    std::string why;
    // The line turns into a comment, so the name stays visible in the circuit file without ngspice
    // acting on it; the reason comes back through the third argument.
    EXPECT_EQ(ngspiceLibraryLine(".stmlib \"clocks.stl\"", folder, &why),
              "* stimulus library (not read by ngspice): \"clocks.stl\"");
    EXPECT_NE(why.find("clocks.stl"), std::string::npos);
    std::vector<std::string> refused;
    // Three lines go in and one comes out: op.lib is translated, the empty second line ends the
    // list, and after.lib is not reached.
    EXPECT_EQ(ngspiceLibraryLines({".lib op.lib", "", ".lib after.lib"}, folder, &refused).size(), 1u)
        << "up to the first empty";
    EXPECT_TRUE(refused.empty());
    std::snprintf(cfg_LIBPATH.value, sizeof cfg_LIBPATH.value, "%s", saved.c_str());
}

TEST(NgspiceDeck, OutputVariablesInNgspiceSyntax) {
    // The inputs have been through the alias file already, so nets stand in brackets and devices
    // carry their prefix. An empty result means there is no ngspice form for the variable; a text
    // that is cut short, such as "V(", gives the same.
    struct {
        const char* translated;
        const char* expected;
    } cases[] = {
        {"V([N_0003])", "v(N_0003)"},
        {"V([N1],[N3])", "v(N1,N3)"},
        {"I(V_V1)", "i(V_V1)"},
        {"I(R_R1)", ""},  // ngspice measures a current through a voltage source only
        {"VDB([N1])", ""},
        {"V([??])", ""},
        {"V(", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ngspiceOutputVariable(c.translated), c.expected) << c.translated;
}

TEST(NgspiceDeck, WhatNgspiceCannotRunIsRefusedWithTheReason) {
    analysisSetupSet set;
    EXPECT_TRUE(ngspiceRefusals(set).empty()) << "the default setup (bias point) runs";
    auto* dc = set.recordAs<analysisSetupDC>(analysisSetupSet::indexDC);
    set.setEnabled(analysisSetupSet::indexDC, 1);
    dc->blocks[0].sweepType = 2;  // decade
    set.setEnabled(analysisSetupSet::indexMC, 1);
    set.setEnabled(analysisSetupSet::indexPARAM, 1);
    set.setEnabled(analysisSetupSet::indexSBIAS, 1);
    set.setEnabled(analysisSetupSet::indexLBIAS, 1);
    set.recordAs<analysisSetupSENS>(analysisSetupSet::indexSENS)->outputVariables = "V(A) V(B)";
    set.setEnabled(analysisSetupSet::indexSENS, 1);
    // One reason for each refused analysis, six in all: the decade DC sweep, MC, PARAM, SBIAS,
    // LBIAS, and the sensitivity of two variables at once. The bias point, which is on by default,
    // adds none. The indices below rely on this order, with DC first and SENS last.
    const std::vector<std::string> why = ngspiceRefusals(set);
    ASSERT_EQ(why.size(), 6u);
    EXPECT_NE(why[0].find("linearly"), std::string::npos);
    EXPECT_NE(why[1].find("Monte Carlo"), std::string::npos);
    EXPECT_NE(why[2].find("Parametric"), std::string::npos);
    EXPECT_NE(why[5].find("one output variable"), std::string::npos);
    // Back to a sweep type that is accepted, so that the reason at index 0 now comes from the kind
    // of variable swept and not from the sweep type.
    dc->blocks[0].sweepType = 0;
    dc->blocks[0].variable = 3;  // a model parameter
    EXPECT_NE(ngspiceRefusals(set)[0].find("model or global parameter"), std::string::npos);
}

TEST(NgspiceDeck, FirstErrorOfTheListing) {
    // A line that starts with "Error:" carries its message itself, so the indented line after it
    // is not joined on.
    EXPECT_EQ(ngspiceFirstError(
                  "Circuit: x\n\nError: unknown subckt: x1 1 2 buf\n    Simulation interrupted due to error!\n"),
              "Error: unknown subckt: x1 1 2 buf");
    EXPECT_EQ(
        ngspiceFirstError(
            "Circuit: x\nError on line 3 or its substitute:\n  .stmlib  x.stl\n unimplemented control card - error \n"),
        "Error on line 3 or its substitute: .stmlib  x.stl unimplemented control card - error");
    // Notes and warnings do not count as errors. The empty text is what the tests below take as a
    // listing without errors.
    EXPECT_EQ(
        ngspiceFirstError("Note: No compatibility mode selected!\nWarning: v1: no DC value\nNo. of Data Rows : 3\n"),
        "");
}

// The RC circuit of the aliases below: V1 (DC 1, AC 1, a sine) into R1 1k, C1 1u to ground.
const char* const rcParts =
    "V_V1 N1 0 DC 1 AC 1 SIN(0 1 100)\n"
    "R_R1 N1 N3 1k\n"
    "C_C1 N3 0 1u\n"
    "R_R2 N3 0 1MEG\n";

// The alias file made here has to agree with the names in rcParts: a setup names nets and parts as
// the design does (OUT, V1), while the circuit knows them as N3 and V_V1. Whoever changes a node
// or a device in the parts must change its alias too, or the setup's variables no longer resolve.
class NgspiceRuns : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        const std::string path = sandbox / "design.als";
        ASSERT_TRUE(aliases.open(path, "w"));
        aliases.addNet("OUT", "N3");
        aliases.addNet("IN", "N1");
        // Each line holds the device's name in the circuit, the part's name in the design, and the
        // net on each pin, as in R_R1 for part R1 with pin 1 on N1 and pin 2 on N3.
        aliases.addText("V_V1   V1(+=N1 -=0 )\nR_R1   R1(1=N1 2=N3 )\nC_C1   C1(1=N3 2=0 )\nR_R2   R2(1=N3 2=0 )");
        ASSERT_TRUE(aliases.close());
        // Opened a second time, now for reading, because writing the commands looks names up in
        // it.
        ASSERT_TRUE(aliases.open(path, "r")) << aliases.lastError();
        // The reporter captures this fixture, so the former one is kept in before and put back by
        // TearDown, ahead of the fixture's destruction.
        before = setMessageReporter([this](const ReportedMessage& m) { reports.push_back(m); });
    }
    void TearDown() override { setMessageReporter(std::move(before)); }

    // Gives back the text that writeNgspiceCommands produces for the set, and its return code
    // through result when a caller asks for it. run() does not ask, so its callers learn of a
    // refused analysis from reports.
    std::string commands(analysisSetupSet& set, int* result = nullptr) {
        const std::string path = sandbox / "commands.txt";
        {
            // The file is closed, and the object gone, before the text is read back; otherwise
            // what is still buffered could be missing from it.
            zfile circuit(pathName(path), "w");
            const int rc = writeNgspiceCommands(set, circuit, &aliases, context, sandbox.path());
            if (result) *result = rc;
            EXPECT_EQ(circuit.close(), 0);
        }
        return testsupport::readFile(path);
    }
    // Runs the circuit with the set's commands: the exit code (-1 not run), the listing in *listing.
    int run(analysisSetupSet& set, std::string* listing, const char* parts = rcParts) {
        // SPICE takes the first line of a circuit as its title, so without "rc" the first part
        // would be lost from the circuit.
        const std::string deck = sandbox.file("rc.cir", std::string("rc\n") + parts + commands(set) + ".end\n");
        plat::StartOptions options;
        options.arguments = ngspiceArguments("", deck, sandbox / "rc.out", sandbox / "rc.dat");
        options.folder = sandbox.path();
        plat::Process sim;
        if (sim.start(options) != 0) return -1;
        int code = -1;
        // A run that does not end within 60 s gives -2, kept apart from -1, on which a caller
        // skips its test. In both cases the listing is left as it was.
        if (!sim.waitForExit(60000, &code)) return -2;
        *listing = testsupport::readFile(sandbox / "rc.out");
        return code;
    }

    aliasClient aliases;
    analysisReportContext context{nullptr, "design.sch"};
    std::vector<ReportedMessage> reports;
    MessageReporter before;
};

TEST_F(NgspiceRuns, CommandsInNgspiceSyntax) {
    analysisSetupSet set;
    EXPECT_EQ(commands(set), ".op\n");
    // One set serves the whole test, so an analysis is switched off before the next one is
    // checked; each expected text then holds the lines of one setup only.
    set.setEnabled(analysisSetupSet::indexOP, 0);
    auto* dc = set.recordAs<analysisSetupDC>(analysisSetupSet::indexDC);
    dc->blocks[0].variable = 0;
    dc->blocks[0].texts[0] = "V1";
    dc->blocks[0].texts[4] = "0";
    dc->blocks[0].texts[5] = "5";
    dc->blocks[0].texts[6] = "1";
    dc->blocks[1].enabled = 1;
    dc->blocks[1].variable = 1;
    dc->blocks[1].sweepType = 0;
    // Texts 4, 5 and 6 are the start, the end and the step of the sweep. Filled with 40, 50 and 60
    // they all differ, so a mixed-up order would show in the command.
    for (int i : {4, 5, 6}) dc->blocks[1].texts[i] = std::to_string(i * 10);
    set.setEnabled(analysisSetupSet::indexDC, 1);
    EXPECT_EQ(commands(set), ".dc V_V1 0 5 1 temp 40 50 60\n") << "no sweep word";
    set.setEnabled(analysisSetupSet::indexDC, 0);

    auto* ac = set.recordAs<analysisSetupAC>(analysisSetupSet::indexAC);
    // Sweep type 3 comes out as dec, and 101 10 1.00K are the setup's defaults, since no text is
    // set for them here. The noise command repeats the same sweep behind its output and its
    // source.
    ac->sweepType = 3;
    ac->noiseEnabled = 1;
    ac->texts[3] = "V(OUT)";
    ac->texts[4] = "V1";
    set.setEnabled(analysisSetupSet::indexAC, 1);
    EXPECT_EQ(commands(set), ".ac dec 101 10 1.00K\n.noise v(N3) V_V1 dec 101 10 1.00K\n");
    set.setEnabled(analysisSetupSet::indexAC, 0);

    auto* tf = set.recordAs<analysisSetupTF>(analysisSetupSet::indexTF);
    tf->outputVariable = "V(OUT,IN)";
    tf->inputSource = "V1";
    set.setEnabled(analysisSetupSet::indexTF, 1);
    EXPECT_EQ(commands(set), ".tf v(N3,N1) V_V1\n");
    // R1 becomes R_R1, a resistor, and its current has no ngspice form. The whole .tf command is
    // left out and the return code tells of it.
    tf->outputVariable = "I(R1)";
    int result = 0;
    EXPECT_EQ(commands(set, &result), "") << "never written silently wrong";
    EXPECT_EQ(result, msgCommandFieldMissing);
    set.setEnabled(analysisSetupSet::indexTF, 0);

    // The transient setup's default print step (0: the simulator chooses) is a step ngspice
    // takes, a fiftieth of the printed interval; a step given is written as it stands.
    auto* tran = set.recordAs<analysisSetupTRAN>(analysisSetupSet::indexTRAN);
    set.setEnabled(analysisSetupSet::indexTRAN, 1);
    // With no step given, 1000 ns / 50 is 20 ns, written as 2e-08. With a delay only the time
    // after it is printed: 20 ms - 10 ms is 10 ms, and a fiftieth of that is 0.0002 s. {tstop} has
    // no number to divide, so the 0 stays.
    struct {
        const char *step, *final, *delay, *expected;
    } steps[] = {
        {"0ns", "1000ns", "", ".tran 2e-08 1000ns\n"},
        {"0", "20ms", "10ms", ".tran 0.0002 20ms 10ms\n"},
        {"0.1ms", "20ms", "", ".tran 0.1ms 20ms\n"},
        {"0", "{tstop}", "", ".tran 0 {tstop}\n"},  // not a number: as it stands
    };
    for (const auto& c : steps) {
        tran->texts[0] = c.step;
        tran->texts[1] = c.final;
        tran->texts[2] = c.delay;
        EXPECT_EQ(commands(set), c.expected) << c.step << " " << c.final;
    }
    set.setEnabled(analysisSetupSet::indexTRAN, 0);

    // A refused analysis: named in the file as a comment and reported; nothing of it written.
    reports.clear();
    set.setEnabled(analysisSetupSet::indexMC, 1);
    EXPECT_EQ(commands(set, &result), "* not run: Monte Carlo: ngspice has no Monte Carlo analysis command (.MC)\n");
    EXPECT_EQ(result, msgCommandFieldMissing);
    // Fatal, because the next line reads the first report and there must be one.
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports[0].text.find("Monte Carlo"), std::string::npos);
}

// Every analysis kind that ngspice runs, alone, in batch mode: it exits 0 and writes no error.
TEST_F(NgspiceRuns, EveryAnalysisKindRunsInNgspice) {
    // The text in what does more than name the case: the loop below looks for "Fourier",
    // "temperature list" and "one temperature" in it to choose the extra checks of the listing.
    // Renaming a case can switch its check off without a failure.
    struct kind {
        const char* what;
        std::function<void(analysisSetupSet&)> set;
    };
    // Each function changes a fresh default set, in which the bias point is already on, so the
    // first case has nothing to change.
    const std::vector<kind> kinds = {
        {"bias point", [](analysisSetupSet&) {}},
        {"DC sweep of a source and the temperature",
         [](analysisSetupSet& s) {
             auto* dc = s.recordAs<analysisSetupDC>(analysisSetupSet::indexDC);
             dc->blocks[0].texts[0] = "V1";
             dc->blocks[0].texts[4] = "0";
             dc->blocks[0].texts[5] = "2";
             dc->blocks[0].texts[6] = "0.5";
             // The second block adds an outer sweep: V1 takes 0, 0.5, 1, 1.5 and 2 V at each of 0,
             // 25 and 50 degrees, 15 points in all.
             dc->blocks[1].enabled = 1;
             dc->blocks[1].variable = 1;
             dc->blocks[1].sweepType = 0;
             dc->blocks[1].texts[4] = "0";
             dc->blocks[1].texts[5] = "50";
             dc->blocks[1].texts[6] = "25";
             s.setEnabled(analysisSetupSet::indexDC, 1);
         }},
        {"AC sweep and noise",
         [](analysisSetupSet& s) {
             auto* ac = s.recordAs<analysisSetupAC>(analysisSetupSet::indexAC);
             ac->sweepType = 3;
             ac->noiseEnabled = 1;
             ac->texts[3] = "V(OUT)";
             ac->texts[4] = "V1";
             ac->texts[5] = "10";
             s.setEnabled(analysisSetupSet::indexAC, 1);
         }},
        {"transient with Fourier",
         [](analysisSetupSet& s) {
             auto* tran = s.recordAs<analysisSetupTRAN>(analysisSetupSet::indexTRAN);
             tran->texts[0] = "0.1ms";
             tran->texts[1] = "20ms";
             tran->fourierEnabled = 1;
             // The same 100 Hz as the sine in rcParts. One period is 10 ms, so the 20 ms run holds
             // two, and the Fourier analysis needs at least one whole period.
             tran->texts[4] = "100";
             tran->texts[5] = "V(OUT)";
             tran->texts[6] = "5";
             s.setEnabled(analysisSetupSet::indexTRAN, 1);
         }},
        {"transient as the setup makes it (print step 0ns, final time 1000ns)",
         [](analysisSetupSet& s) { s.setEnabled(analysisSetupSet::indexTRAN, 1); }},
        {"transfer function",
         [](analysisSetupSet& s) {
             auto* tf = s.recordAs<analysisSetupTF>(analysisSetupSet::indexTF);
             tf->outputVariable = "V(OUT)";
             tf->inputSource = "V1";
             s.setEnabled(analysisSetupSet::indexTF, 1);
         }},
        {"sensitivity",
         [](analysisSetupSet& s) {
             s.recordAs<analysisSetupSENS>(analysisSetupSet::indexSENS)->outputVariables = "V(OUT)";
             s.setEnabled(analysisSetupSet::indexSENS, 1);
         }},
        {"temperature list with a transient run",
         [](analysisSetupSet& s) {
             s.recordAs<analysisSetupTEMP>(analysisSetupSet::indexTEMP)->temperatures = "0 27 100";
             s.setEnabled(analysisSetupSet::indexTEMP, 1);
             s.setTranTimes("5ms", nullptr);
             s.recordAs<analysisSetupTRAN>(analysisSetupSet::indexTRAN)->texts[0] = "0.1ms";
             s.setEnabled(analysisSetupSet::indexTRAN, 1);
         }},
        {"one temperature",
         [](analysisSetupSet& s) {
             s.recordAs<analysisSetupTEMP>(analysisSetupSet::indexTEMP)->temperatures = "50";
             s.setEnabled(analysisSetupSet::indexTEMP, 1);
         }},
    };
    for (const kind& k : kinds) {
        analysisSetupSet set;
        k.set(set);
        reports.clear();
        std::string listing;
        const int code = run(set, &listing);
        // Only a failed start skips the test; a run that timed out gives -2 and fails the exit
        // code check below.
        if (code == -1) GTEST_SKIP() << "no ngspice";
        // The message after << is evaluated only when the check fails, so reports[0] is not
        // touched while the list is empty.
        EXPECT_TRUE(reports.empty()) << k.what << ": " << reports[0].text;
        EXPECT_EQ(code, 0) << k.what << "\n" << testsupport::readFile(sandbox / "rc.cir") << listing;
        EXPECT_EQ(ngspiceFirstError(listing), "") << k.what << "\n" << listing;
        if (std::string(k.what).find("Fourier") != std::string::npos) {
            // ngspice turns names into lower case, so node N3 of the circuit is n3 in the listing
            // and in the raw file.
            EXPECT_NE(listing.find("Fourier analysis for v(n3)"), std::string::npos) << listing;
            // Five harmonics asked for: ngspice counts DC among its rows.
            EXPECT_NE(listing.find("No. Harmonics: 6,"), std::string::npos) << listing;
        }
        if (std::string(k.what).find("temperature list") != std::string::npos) {
            for (const char* t : {"TEMP = 0.000000", "TEMP = 27.000000", "TEMP = 100.000000"})
                EXPECT_NE(listing.find(t), std::string::npos) << "one run per temperature: " << t << listing;
        }
        if (std::string(k.what) == "one temperature")
            EXPECT_NE(listing.find("TEMP = 50.000000"), std::string::npos) << listing;
    }
}

// A temperature list runs every analysis at each temperature as a run at that temperature alone
// would: the sensitivity analysis among them leaves nothing of one temperature to the next. A
// diode's forward voltage shows it (about 0.65 V at 27 C, 0.55 V at 85 C).
TEST_F(NgspiceRuns, EachTemperatureOfAListGivesTheRunAtThatTemperature) {
    // The nodes and the source keep their names from rcParts, so the fixture's aliases still
    // resolve V(OUT) and V1. No setup names the diode, so it needs no alias.
    static const char* const diodeParts =
        "V_V1 N1 0 DC 5 AC 1 SIN(0 1 100)\n"
        "R_R1 N1 N3 1k\n"
        "D_D1 N3 0 DX\n"
        ".model DX D(IS=2.5n RS=0.5 N=1.75 CJO=2p)\n";
    // Used for the list and for both single runs, so that these differ in nothing but the
    // temperatures. The sensitivity analysis has to stay among them, as its effect on the next
    // temperature is what the test looks for.
    auto everyAnalysis = [](analysisSetupSet& s, const char* temperatures) {
        auto* dc = s.recordAs<analysisSetupDC>(analysisSetupSet::indexDC);
        dc->blocks[0].texts[0] = "V1";
        dc->blocks[0].texts[4] = "0";
        dc->blocks[0].texts[5] = "5";
        dc->blocks[0].texts[6] = "1";
        s.setEnabled(analysisSetupSet::indexDC, 1);
        auto* ac = s.recordAs<analysisSetupAC>(analysisSetupSet::indexAC);
        ac->sweepType = 3;
        ac->noiseEnabled = 1;
        ac->texts[3] = "V(OUT)";
        ac->texts[4] = "V1";
        s.setEnabled(analysisSetupSet::indexAC, 1);
        s.setTranTimes("5ms", nullptr);
        s.recordAs<analysisSetupTRAN>(analysisSetupSet::indexTRAN)->texts[0] = "0.1ms";
        s.setEnabled(analysisSetupSet::indexTRAN, 1);
        auto* tf = s.recordAs<analysisSetupTF>(analysisSetupSet::indexTF);
        tf->outputVariable = "V(OUT)";
        tf->inputSource = "V1";
        s.setEnabled(analysisSetupSet::indexTF, 1);
        s.recordAs<analysisSetupSENS>(analysisSetupSet::indexSENS)->outputVariables = "V(OUT)";
        s.setEnabled(analysisSetupSet::indexSENS, 1);
        s.recordAs<analysisSetupTEMP>(analysisSetupSet::indexTEMP)->temperatures = temperatures;
        s.setEnabled(analysisSetupSet::indexTEMP, 1);
    };
    // The plots of a run, and the value of a variable at a point (the last for -1) of the n-th plot
    // of a name.
    auto simulate = [&](const char* temperatures) {
        analysisSetupSet set;
        everyAnalysis(set, temperatures);
        std::string listing;
        const int code = run(set, &listing, diodeParts);
        EXPECT_EQ(code, 0) << temperatures << "\n" << testsupport::readFile(sandbox / "rc.cir") << listing;
        // The runs share one sandbox and so one rc.dat. It is read before the next run overwrites
        // it, and not at all after a failed run, when it might still hold the plots of the run
        // before.
        return code == 0 ? readNgspiceRaw(sandbox / "rc.dat") : std::vector<ngspicePlot>{};
    };
    auto value = [](const std::vector<ngspicePlot>& plots, const std::string& name, int nth, const char* variable,
                    int point) {
        for (const ngspicePlot& p : plots) {
            // The count goes down only for plots of the wanted name, because || stops at a
            // different name. With nth 1, the first "Operating Point" is passed over and the
            // second is used, whatever plots lie between them.
            if (p.name != name || nth-- > 0) continue;
            const int v = p.find(variable);
            // An unknown variable or an empty column leaves the loop for the failure below, since
            // back() and element 0 need a value to be there.
            if (v < 0 || p.values[static_cast<std::size_t>(v)].empty()) break;
            const auto& column = p.values[static_cast<std::size_t>(v)];
            return point < 0 ? column.back() : column[static_cast<std::size_t>(point)];
        }
        ADD_FAILURE() << name << " #" << nth << " " << variable;
        // A difference with NaN is not within any limit, so the EXPECT_NEAR that uses the value
        // fails as well.
        return std::nan("");
    };
    // Asked before the first run, because simulate would count a missing ngspice as a failed run,
    // and a skip must return from the test body itself.
    if (std::system("command -v ngspice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ngspice";
    // The plots of 27 degrees come before those of 85 in this file, so among plots of one name
    // number 0 belongs to 27 and number 1 to 85.
    const std::vector<ngspicePlot> list = simulate("27 85");
    const std::vector<ngspicePlot> hot = simulate("85");
    const std::vector<ngspicePlot> room = simulate("27");
    struct probe {
        const char* plot;
        const char* variable;
        int point;
    };
    // Point -1 of the DC sweep is its end at V1 = 5 V, and that of the transient run is its final
    // time; point 0 of the AC sweep is its lowest frequency.
    for (const probe& p : {probe{"Operating Point", "v(n3)", 0}, probe{"DC transfer characteristic", "v(n3)", -1},
                           probe{"Transient Analysis", "v(n3)", -1}, probe{"AC Analysis", "v(n3)", 0},
                           probe{"Transfer Function", "v(transfer_function)", 0}}) {
        SCOPED_TRACE(std::string(p.plot) + " " + p.variable);
        const double atRoom = value(room, p.plot, 0, p.variable, p.point);
        const double atHot = value(hot, p.plot, 0, p.variable, p.point);
        EXPECT_NEAR(value(list, p.plot, 0, p.variable, p.point), atRoom, std::fabs(atRoom) * 1e-4);
        EXPECT_NEAR(value(list, p.plot, 1, p.variable, p.point), atHot, std::fabs(atHot) * 1e-4);
    }
    // Without these two checks the comparisons above would also pass if the temperature had no
    // effect at all. The ranges, 0.62 to 0.68 V and 0.52 to 0.58 V, do not overlap.
    EXPECT_NEAR(value(room, "Operating Point", 0, "v(n3)", 0), 0.65, 0.03);
    EXPECT_NEAR(value(hot, "Operating Point", 0, "v(n3)", 0), 0.55, 0.03);
}

}  // namespace

namespace {

// The raw file read the same whether ngspice writes it binary or as text: an operating point and
// an AC sweep (complex values) of a divider.
TEST(NgspiceRaw, BinaryAndTextFilesReadAlike) {
    testsupport::Sandbox box;
    const std::string deck =
        box.file("d.cir", "divider\nV1 1 0 DC 2 AC 1\nR1 1 2 1k\nR2 2 0 3k\nC1 2 0 1n\n.op\n.ac dec 2 1k 100k\n.end\n");
    // Index 0 holds what the binary file gave, index 1 what the text file gave.
    std::vector<ngspicePlot> read[2];
    for (int text = 0; text < 2; ++text) {
        plat::StartOptions options;
        if (text) options.environment.push_back("SPICE_ASCIIRAWFILE=1");
        const std::string raw = box / (text ? "d.txt" : "d.raw");
        options.arguments = ngspiceArguments("", deck, box / "d.out", raw);
        plat::Process sim;
        if (sim.start(options) != 0) GTEST_SKIP() << "no ngspice";
        int code = -1;
        ASSERT_TRUE(sim.waitForExit(60000, &code));
        ASSERT_EQ(code, 0);
        read[text] = readNgspiceRaw(raw);
    }
    // ngspice runs the AC sweep before the operating point.
    for (const auto& plots : read) {
        ASSERT_EQ(plots.size(), 2u);
        EXPECT_EQ(plots[1].name, "Operating Point");
        // 2 V across 1k and 3k puts 2 * 3/4 = 1.5 V on node 2. The name is in capitals here and in
        // small letters further down, so find has to ignore case.
        EXPECT_NEAR(plots[1].values[static_cast<std::size_t>(plots[1].find("V(2)"))][0], 1.5, 1e-9);
        EXPECT_EQ(plots[0].name, "AC Analysis");
        ASSERT_TRUE(plots[0].complex);
        const auto f = static_cast<std::size_t>(plots[0].find("frequency"));
        // Two points per decade over the two decades from 1 kHz to 100 kHz, and the end point,
        // make 5.
        ASSERT_EQ(plots[0].values[f].size(), 5u);
        EXPECT_NEAR(plots[0].values[f][0], 1000, 1e-6);
        // Fatal, because the index is cast to an unsigned type below, where -1 would turn into a
        // huge one.
        ASSERT_GE(plots[0].find("v(2)"), 0);
    }
    // Looked up in the binary file's plot and used for both, so the two files must list their
    // variables in the same order.
    const auto v2 = static_cast<std::size_t>(read[0][0].find("v(2)"));
    for (std::size_t i = 0; i < read[0][0].values[v2].size(); ++i) {
        EXPECT_NEAR(read[0][0].values[v2][i], read[1][0].values[v2][i], 1e-6 * std::fabs(read[0][0].values[v2][i]));
        // The imaginary part is small at the low end: with 1k and 3k in parallel (750 ohms) and 1
        // nF it is about -0.0035 at 1 kHz. The fixed 1e-9 keeps the limit from shrinking away with
        // it.
        EXPECT_NEAR(read[0][0].imaginary[v2][i], read[1][0].imaginary[v2][i],
                    1e-9 + 1e-6 * std::fabs(read[0][0].imaginary[v2][i]));
    }
    EXPECT_TRUE(readNgspiceRaw(box / "missing.raw").empty());
}

}  // namespace
