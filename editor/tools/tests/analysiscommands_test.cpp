/*
 * Checks the circuit-file commands that analysis setups write, by comparing the whole text. The
 * fixture writes a small alias file and reopens it for reading, so that names such as V(OUT) turn
 * into nodes such as V([N3]). commands() runs one record into a circuit file and returns the
 * file's content and the result code. Messages land in `reports`, which grows during a test until
 * it is cleared. The last tests write a whole set of setups and, where ngspice is installed, run
 * its commands on an RC circuit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/foundation/zfile.h"
#include "editor/netlist/aliasclient.h"
#include "editor/tools/analysisset.h"
#include "platform/base/process.h"
#include "testsupport/sandbox.h"

namespace {

// A design's aliases: nets OUT (N3) and IN (N1), sources V1 and I1, resistor R1, capacitor C1.
class AnalysisCommandsTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        const std::string path = sandbox / "design.als";
        ASSERT_TRUE(aliases.open(path, "w"));
        aliases.addNet("OUT", "N3");
        aliases.addNet("IN", "N1");
        aliases.addText("V_V1   V1(+=N1 -=0 )\nI_I1   I1(+=N1 -=0 )\nR_R1   R1(1=N1 2=N3 )\nC_C1   C1(1=N3 2=0 )");
        ASSERT_TRUE(aliases.close());
        ASSERT_TRUE(aliases.open(path, "r")) << aliases.lastError();
        // The call returns the reporter it replaces, which TearDown needs to put back.
        before = setMessageReporter([this](const ReportedMessage& m) { reports.push_back(m); });
    }
    // The test's reporter holds `this`, so it must be taken out before the fixture is gone.
    void TearDown() override { setMessageReporter(std::move(before)); }

    // The commands a record writes, and its result.
    std::string commands(analysisSetup& record, int* result = nullptr) {
        const std::string path = sandbox / "design.cir";
        {
            zfile circuit(pathName(path), "w");
            int rc = record.writeCommands(circuit, aliases, context);
            if (result) *result = rc;
            // Closing comes before the read below, so that buffered text has reached the file.
            EXPECT_EQ(circuit.close(), 0);
        }
        return testsupport::readFile(path);
    }

    aliasClient aliases;
    analysisReportContext context{nullptr, "design.sch"};
    std::vector<ReportedMessage> reports;
    MessageReporter before;
};

TEST_F(AnalysisCommandsTest, ACAndNoise) {
    analysisSetupAC ac;
    EXPECT_EQ(commands(ac), "");  // not enabled
    ac.setEnabled(1);
    EXPECT_EQ(commands(ac), ".ac LIN 101 10 1.00K\n");
    // Sweep type 3 is DEC here; in a DC block 3 is a list and 2 is DEC.
    ac.sweepType = 3;
    ac.noiseEnabled = 1;
    ac.texts[3] = "V(OUT)";
    ac.texts[4] = "V1";
    ac.texts[5] = "10";
    EXPECT_EQ(commands(ac), ".ac DEC 101 10 1.00K\n.noise  V([N3]) V_V1 10\n");
    EXPECT_TRUE(reports.empty());

    int result = 0;
    ac.texts[3] = "V(X)";
    EXPECT_EQ(commands(ac, &result), ".ac DEC 101 10 1.00K\n.noise  V([??]) V_V1 10\n");
    EXPECT_EQ(result, aliasNetlistSyntaxError);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].number, aliasNetlistSyntaxError);
    EXPECT_EQ(reports[0].text, "Noise: bad output variable \"V(X)\"");

    reports.clear();
    ac.texts[3] = "V(OUT)";
    // Unlike a bad output variable, an unknown source drops the whole .noise line, while .ac
    // stays. The report that names V9 comes before the one on the missing field.
    ac.texts[4] = "V9";
    EXPECT_EQ(commands(ac, &result), ".ac DEC 101 10 1.00K\n");  // the noise source is required
    EXPECT_EQ(result, msgSourceDeviceMissing);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].text, "\"V9\" (Noise Analysis)");
    EXPECT_EQ(reports[1].number, msgCommandFieldMissing);

    reports.clear();
    ac.noiseEnabled = 0;
    ac.texts[2].clear();
    EXPECT_EQ(commands(ac, &result), "");
    EXPECT_EQ(result, msgCommandFieldMissing);
    // A command that is too long is left out altogether, neither wrapped nor cut.
    ac.texts[2] = std::string(79, '1');
    EXPECT_EQ(commands(ac, &result), "");
    EXPECT_EQ(result, msgCommandTooLong);
}

TEST_F(AnalysisCommandsTest, TransientAndFourierWrapAt80Columns) {
    analysisSetupTRAN tran;
    tran.setEnabled(1);
    EXPECT_EQ(commands(tran), ".tran 0ns 1000ns\n");
    tran.detailedBias = 1;
    // The third field is empty and the fourth is set, so a 0 is written to hold the place; without
    // it 2ns would stand third.
    tran.texts[3] = "2ns";
    EXPECT_EQ(commands(tran), ".tran/OP 0ns 1000ns 0 2ns\n");
    tran.texts[2] = "10ns";
    tran.skipBias = 1;
    EXPECT_EQ(commands(tran), ".tran/OP 0ns 1000ns 10ns 2ns SKIPBP\n");

    tran.detailedBias = tran.skipBias = 0;
    tran.texts[2] = tran.texts[3] = "";
    tran.fourierEnabled = 1;
    tran.texts[4] = "1MEG";
    tran.texts[6] = "9";
    // Pins resolve through the device lines of the alias file: R1:1 is on N1 and C1:1 on N3.
    // ".four 1MEG 9" takes 12 columns and each output 8 with its blank, so eight outputs end at
    // column 76. A ninth would need 84, so the other four go to a "+" line.
    tran.texts[5] = "  V(OUT)   V(IN) V(R1:1) V(C1:1) V(OUT) V(IN) V(OUT) V(IN) V(OUT) V(IN) V(OUT) V(IN) ";
    const std::string expected =
        ".tran 0ns 1000ns\n"
        ".four 1MEG 9 V([N3]) V([N1]) V([N1]) V([N3]) V([N3]) V([N1]) V([N3]) V([N1])\n"
        "+ V([N3]) V([N1]) V([N3]) V([N1])\n";
    EXPECT_EQ(commands(tran), expected);
    for (const std::string& line :
         {std::string(".four 1MEG 9 V([N3]) V([N1]) V([N1]) V([N3]) V([N3]) V([N1]) V([N3]) V([N1])")})
        EXPECT_LE(line.size(), 80u);
    // The empty field costs only the .four line; .tran is still written although the result is a
    // failure.
    tran.texts[4].clear();
    int result = 0;
    EXPECT_EQ(commands(tran, &result), ".tran 0ns 1000ns\n");
    EXPECT_EQ(result, msgCommandFieldMissing);
}

TEST_F(AnalysisCommandsTest, DCSweeps) {
    analysisSetupDC dc;
    dc.setEnabled(1);
    dc.blocks[0].texts[0] = "V1";
    dc.blocks[0].texts[4] = "0";
    dc.blocks[0].texts[5] = "5";
    dc.blocks[0].texts[6] = "1";
    EXPECT_EQ(commands(dc), ".DC LIN V_V1 0 5 1 \n");
    // The second block continues the command on a "+" line. Type 3 writes LIST and takes its
    // values from texts[7], on a line of their own, instead of the numbers in texts[4] to
    // texts[6].
    dc.blocks[1].enabled = 1;
    dc.blocks[1].sweepType = 3;
    dc.blocks[1].texts[7] = "0 25 50";
    EXPECT_EQ(commands(dc), ".DC LIN V_V1 0 5 1 \n+  TEMP LIST \n+ 0 25 50\n");
    dc.blocks[1].enabled = 0;
    dc.blocks[0].sweepType = 3;
    dc.blocks[0].texts[7] = "1 2 3";
    EXPECT_EQ(commands(dc), ".DC  V_V1 LIST \n+ 1 2 3\n");
    dc.blocks[0].sweepType = 2;
    // Variable 3 joins three fields into a model parameter: RES, RMOD and R give "RES RMOD(R)".
    // Variable 4 below writes PARAM and the name in texts[0].
    dc.blocks[0].variable = 3;
    dc.blocks[0].texts[1] = "RES";
    dc.blocks[0].texts[2] = "RMOD";
    dc.blocks[0].texts[3] = "R";
    EXPECT_EQ(commands(dc), ".DC DEC RES RMOD(R) 0 5 1 \n");
    dc.blocks[0].variable = 4;
    dc.blocks[0].texts[0] = "GAIN";
    EXPECT_EQ(commands(dc), ".DC DEC PARAM GAIN 0 5 1 \n");
    EXPECT_TRUE(reports.empty());

    int result = 0;
    dc.blocks[0].variable = 2;
    dc.blocks[0].sweepType = 0;
    // I9 has no alias, so its place stays empty while the rest of the command is written.
    dc.blocks[0].texts[0] = "I9";
    EXPECT_EQ(commands(dc, &result), ".DC LIN  0 5 1 \n");
    EXPECT_EQ(result, msgSourceDeviceMissing);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "\"I9\" (DC Sweep)");
}

TEST_F(AnalysisCommandsTest, ParametricSweep) {
    analysisSetupPARAM step;
    step.setEnabled(1);
    step.block.sweepType = 0;
    step.block.variable = 3;
    step.block.texts[1] = "RES";
    step.block.texts[2] = "RMOD";
    step.block.texts[3] = "R";
    step.block.texts[4] = "1";
    step.block.texts[5] = "2";
    step.block.texts[6] = "0.5";
    // The blank in "RMOD (R)" is part of this command's form; the DC sweep writes "RMOD(R)".
    EXPECT_EQ(commands(step), ".STEP LIN RES RMOD (R) 1 2 0.5 \n");
    int result = 0;
    step.block.variable = 0;
    step.block.texts[0] = "V9";
    EXPECT_EQ(commands(step, &result), ".STEP LIN  1 2 0.5 \n");
    EXPECT_EQ(result, msgSourceDeviceMissing);
    EXPECT_EQ(reports.at(0).text, " \"V9\" (Parametric Analysis)");
}

TEST_F(AnalysisCommandsTest, MonteCarloAndWorstCase) {
    analysisSetupMC mc;
    mc.setEnabled(1);
    mc.texts[0] = "10";
    mc.texts[1] = "V(OUT)";
    mc.mcList = 1;  // output mode 1: no second line
    EXPECT_EQ(commands(mc), ".MC 10 AC V([N3]) YMAX\n");
    mc.texts[5] = "17";
    EXPECT_EQ(commands(mc), ".MC 10 AC V([N3]) YMAX\n+ SEED=17\n");
    mc.mcOutput = 3;
    mc.texts[6] = "4";
    mc.function = 4;
    mc.texts[4] = "2.5";
    // Only the upper bound is given, so the lower one is written as * in RANGE(*,1u).
    mc.texts[3] = "1u";
    mc.analysisType = 3;
    EXPECT_EQ(commands(mc), ".MC 10 TRAN V([N3]) RISE_EDGE 2.5 RANGE(*,1u)\n+  LIST OUTPUT FIRST 4\n+ SEED=17\n");

    // The same record now writes .WCASE. The run count, output choice and seed are still set but
    // do not appear, nor does the 2.5 that RISE_EDGE used, since function 3 is MIN.
    mc.analysis = 1;
    mc.analysisType = 2;
    mc.function = 3;
    mc.wcVary = 3;
    mc.wcDirection = 0;
    mc.texts[8] = "R1 C1";
    EXPECT_EQ(commands(mc), ".WCASE DC V([N3]) MIN RANGE(*,1u)\n+  VARY BOTH LOW DEVICES R1 C1\n");
    int result = 0;
    mc.texts[1] = "V(NOWHERE)";
    EXPECT_EQ(commands(mc, &result), ".WCASE DC V([??]) MIN RANGE(*,1u)\n+  VARY BOTH LOW DEVICES R1 C1\n");
    EXPECT_EQ(result, aliasNetlistSyntaxError);
    EXPECT_EQ(reports.at(0).text, "MC/Worst Case: bad output variable \"V(NOWHERE)\"");
}

TEST_F(AnalysisCommandsTest, BiasPointsTemperatureTransferFunctionSensitivity) {
    analysisSetupSBIAS save;
    save.setEnabled(1);
    // Enabled but without a file name, the record writes nothing; the three names set below give
    // three .SAVEBIAS commands.
    EXPECT_EQ(commands(save), "");
    save.texts[1] = "dc.bsp";
    save.texts[4] = "27";
    save.texts[2] = "2";
    save.noSubcktDC = 1;
    save.texts[8] = "op.bsp";
    save.texts[12] = "tran.bsp";
    save.texts[16] = "10ns";
    save.repeat = 1;
    save.texts[14] = "3";
    EXPECT_EQ(commands(save),
              ".SAVEBIAS \"dc.bsp\" DC\n+ NOSUBCKT\n+ TEMP=27\n+ STEP=2\n.SAVEBIAS \"op.bsp\" OP\n"
              ".SAVEBIAS \"tran.bsp\" TRAN\n+ TIME=10ns REPEAT\n+ MCRUN=3\n");

    analysisSetupLBIAS load;
    load.setEnabled(1);
    load.fileName = "old.bsp";
    EXPECT_EQ(commands(load), ".LOADBIAS \"old.bsp\"\n");

    analysisSetupTEMP temp;
    temp.setEnabled(1);
    EXPECT_EQ(commands(temp), ".TEMP 27\n");

    analysisSetupOP op;
    EXPECT_EQ(commands(op), ".OP \n");  // on by default

    analysisSetupTF tf;
    tf.setEnabled(1);
    tf.outputVariable = "V(OUT)";
    tf.inputSource = "V1";
    EXPECT_EQ(commands(tf), ".TF V([N3]) V_V1\n");
    int result = 0;
    tf.inputSource = "V9";
    EXPECT_EQ(commands(tf, &result), "");
    EXPECT_EQ(result, msgSourceDeviceMissing);
    // The missing parenthesis now decides the result, though V9 is still unknown. The last report
    // remains the one on V9, so this failure adds no other text after it.
    tf.outputVariable = "V(OUT";
    EXPECT_EQ(commands(tf, &result), "");
    EXPECT_EQ(result, aliasMissingParenthesis);
    EXPECT_EQ(reports.back().text, "\"V9\" (Transfer Function)");

    reports.clear();
    analysisSetupSENS sens;
    sens.setEnabled(1);
    EXPECT_EQ(commands(sens, &result), "");
    EXPECT_EQ(result, msgCommandFieldMissing);
    // I(R1) names a device, so it becomes R_R1 and not a node. The report quotes the whole list,
    // not just the entry that failed.
    sens.outputVariables = "V(OUT) V(X) I(R1)";
    EXPECT_EQ(commands(sens, &result), ".sens V([N3]) V([??]) I(R_R1)\n");
    EXPECT_EQ(result, aliasNetlistSyntaxError);
    EXPECT_EQ(reports.back().text, "Sensitivity Analysis: bad output variable \"V(OUT) V(X) I(R1)\"");
}

TEST_F(AnalysisCommandsTest, TheSetWritesInIndexOrderAndReturnsTheFirstFailure) {
    analysisSetupSet set;
    // Enabled in the order TEMP, TRAN, TF, AC, but written as AC, TRAN, TEMP, OP. OP appears
    // without being enabled here because it is on by default.
    set.setEnabled(analysisSetupSet::indexTEMP, 1);
    set.setEnabled(analysisSetupSet::indexTRAN, 1);
    set.setEnabled(analysisSetupSet::indexTF, 1);  // no output variable: fails, the rest still write
    set.setEnabled(analysisSetupSet::indexAC, 1);
    const std::string path = sandbox / "set.cir";
    int rc = 0;
    {
        zfile circuit(pathName(path), "w");
        rc = set.writeCommands(circuit, &aliases, context);
        EXPECT_EQ(circuit.close(), 0);
    }
    EXPECT_EQ(rc, aliasMissingParenthesis);
    EXPECT_EQ(testsupport::readFile(path), ".ac LIN 101 10 1.00K\n.tran 0ns 1000ns\n.TEMP 27\n.OP \n");
    {
        zfile circuit(pathName(path), "w");
        // A null alias client gives the same first failure.
        EXPECT_EQ(set.writeCommands(circuit, nullptr, context), aliasMissingParenthesis);  // no aliases at all
    }
}

// The commands of an RC circuit's setups, with netlist lines written by hand, in the simulator.
// Left out: the DC sweep (the circuit file's sweep form ".DC LIN ..." is not this simulator's) and
// commands with translated output variables (its nodes are not written in brackets).
TEST_F(AnalysisCommandsTest, CommandsRunInTheSimulator) {
    if (system("command -v ngspice > /dev/null 2>&1") != 0) GTEST_SKIP() << "ngspice is not installed";
    // SPICE takes the first line of a circuit file as its title, so "* RC" must stand before the
    // elements.
    const std::string netlist = "* RC\nV_V1 N1 0 DC 5 AC 1\nR_R1 N1 N3 1k\nC_C1 N3 0 1n\n";
    // Each run has a setup, a .print line and a text that the log must contain. In batch mode
    // ngspice lists transient and AC values only when a line such as .print asks for them.
    struct Run {
        const char* name;
        std::function<void(analysisSetupSet&)> setup;
        const char* print;
        const char* expect;
    } runs[] = {
        {"op", [](analysisSetupSet&) {}, "", "n3"},
        {"tran",
         [](analysisSetupSet& s) {
             // OP is on by default; turned off, it leaves the transient analysis alone in the
             // file.
             s.setEnabled(analysisSetupSet::indexOP, 0);
             s.setTranTimes("1000ns", nullptr);
             // The default first field is "0ns", and ngspice wants a time step greater than zero.
             s.recordAs<analysisSetupTRAN>(analysisSetupSet::indexTRAN)->texts[0] = "1ns";
             s.setEnabled(analysisSetupSet::indexTRAN, 1);
         },
         ".print tran v(N3)\n", "Transient Analysis"},
        {"ac",
         [](analysisSetupSet& s) {
             s.setEnabled(analysisSetupSet::indexOP, 0);
             s.setEnabled(analysisSetupSet::indexAC, 1);
         },
         ".print ac vdb(N3)\n", "AC Analysis"},
    };
    for (const Run& run : runs) {
        // A new set for each run keeps what one run enabled out of the next.
        analysisSetupSet set;
        run.setup(set);
        const std::string cir = sandbox / (std::string(run.name) + ".cir");
        {
            zfile circuit(pathName(cir), "w");
            circuit.write(netlist.data(), 1, netlist.size());
            ASSERT_EQ(set.writeCommands(circuit, &aliases, context), 0) << run.name;
            std::string tail = std::string(run.print) + ".end\n";
            circuit.write(tail.data(), 1, tail.size());
            ASSERT_EQ(circuit.close(), 0);
        }
        const std::string log = sandbox / (std::string(run.name) + ".log");
        plat::Process ngspice;
        plat::StartOptions options;
        options.arguments = {"ngspice", "-b", "-o", log, cir};
        options.folder = sandbox.path();
        ASSERT_EQ(ngspice.start(options), 0);
        int exitCode = -1;
        ASSERT_TRUE(ngspice.waitForExit(60000, &exitCode)) << run.name;
        const std::string output = testsupport::readFile(log);
        EXPECT_EQ(exitCode, 0) << output;
        // "rror" matches both "Error" and "error", so a message in the log fails the test even
        // when the exit code is 0.
        EXPECT_EQ(output.find("rror"), std::string::npos) << testsupport::readFile(cir) << output;
        EXPECT_NE(output.find(run.expect), std::string::npos) << testsupport::readFile(cir) << output;
    }
}

}  // namespace
