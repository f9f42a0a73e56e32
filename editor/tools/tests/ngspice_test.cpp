// The batch simulator as the suite's simulator: its arguments, its operating point, the net names
// it reads whole, and Simulate on a small RC design through the runs, end to end.
#include "editor/tools/ngspice.h"
#include "editor/tools/ngspiceraw.h"

#include "editor/document/biaspoint.h"
#include "editor/foundation/engtext.h"
#include "editor/tools/simrun.h"
#include "editor/tools/tests/toollinktest.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <tuple>

// rcdesign_test.cpp: the RC design, and its netlist for the simulator with the design's setups.
int writeRcDesign(const std::string& path);
// The divider: a block of two resistor stages (its middle node unlabelled) below a 1 V source.
int writeDividerDesign(const std::string& path);
// `forTheSimulator`: with the simulator's description; else the suite's default net names.
int netlistRcDesign(const std::string& path, std::string* reports, bool forTheSimulator = true);

namespace {

TEST(Ngspice, ArgumentsAndCommands) {
    EXPECT_EQ(ngspiceArguments("", "/d/my rc.cir", "/d/my rc.out", "/d/my rc.dat"),
              (std::vector<std::string>{"ngspice", "-b", "-o", "/d/my rc.out", "-r", "/d/my rc.dat", "/d/my rc.cir"}));
    EXPECT_EQ(ngspiceArguments("\"/opt/sim 2/ngspice\" -b -a", "c", "o", "d"),
              (std::vector<std::string>{"/opt/sim 2/ngspice", "-b", "-a", "-o", "o", "-r", "d", "c"}));
    struct row {
        const char* command;
        bool ngspice;
    } rows[] = {{"ngspice -b", true},
                {"/usr/bin/ngspice", true},
                {"kelbor.exe", false},
                {"ngspice-wrapper", false},
                {"", false}};
    for (const row& r : rows) EXPECT_EQ(isNgspiceCommand(r.command), r.ngspice) << r.command;
}

TEST(Ngspice, OperatingPointOfTheListing) {
    // A transient run's initial solution, and a bias-point run's table (tabs, dashes, exponents).
    const std::string transient =
        "Circuit: * rc\n\nInitial Transient Solution\n--------------------------\n\n"
        "Node                                   Voltage\n----                                   -------\n"
        "in                                           5\nn_0001                                    3.75\n"
        "v_v1#branch                           -0.00125\n\n\nNo. of Data Rows : 59\n";
    const std::string bias =
        "\tNode                                  Voltage\n\t----                                  -------\n"
        "\t----\t-------\n\tin                               5.000000e+00\n\tout                              "
        "2.500000e-01\n\n\tSource\tCurrent\n\t------\t-------\n\n\tv1#branch                        "
        "0.000000e+00\n\n";
    struct row {
        const std::string* listing;
        std::vector<std::pair<std::string, double>> values;
    } rows[] = {{&transient, {{"in", 5}, {"n_0001", 3.75}}}, {&bias, {{"in", 5}, {"out", 0.25}}}};
    for (const row& r : rows) {
        const auto values = ngspiceOperatingPoint(*r.listing);
        ASSERT_EQ(values.size(), r.values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(values[i].name, r.values[i].first);
            EXPECT_DOUBLE_EQ(values[i].volts, r.values[i].second);
        }
    }
    EXPECT_TRUE(ngspiceOperatingPoint("Error on line 7\n").empty());
    EXPECT_TRUE(ngspiceOperatingPoint("Node Voltage\n----\n").empty());
}

TEST(Ngspice, BiasPointFileReadsBackWhole) {
    testsupport::Sandbox sandbox;
    const std::string path = sandbox / "rc.1op";
    ASSERT_TRUE(writeBiasPointFile(path, "rc.cir", {{"out", 3.75}, {"in", -5e-3}, {std::string(128, 'x'), 1}}));
    biasPointResults values(path, 4);
    EXPECT_EQ(values.loaded, 1);
    biasPointEntry e;
    ASSERT_EQ(values.find("OUT", &e), 1);
    char expected[64];
    formatEngValue(3.75, 3.75, 'V', 4, expected, sizeof expected);
    EXPECT_EQ(e.items.at(0).value, expected);
    EXPECT_FALSE(writeBiasPointFile(sandbox / "no/such/folder/rc.1op", "rc", {}));
}

// The currents of the operating point go to the pins: a two-terminal device's into its first
// terminal and out of its second, a transistor's into each terminal; the alias file says which
// part pin each terminal of a device is.
TEST(Ngspice, TheRunsCurrentsAreTheCurrentsIntoThePartPins) {
    ngspicePlot op;
    op.name = "Operating Point";
    op.variables = {"v(c)",         "i(v_v1)",     "i(@r_r1[i])", "i(@q_q1[ic])",  "i(@q_q1[ib])",
                    "i(@q_q1[ie])", "l_l1#branch", "i(@l_l1[i])", "i(@j_j1[igd])", "i(@x[i)"};
    for (double v : {5.0, -2e-3, 1e-3, 4e-3, 1e-5, -4.01e-3, 3e-3, 3e-3, 7.0, 8.0}) op.values.push_back({v});
    ngspicePlot later = op;
    later.name = "Transient Analysis";
    const std::vector<ngspiceTerminalCurrent> currents = ngspiceRawCurrents({later, op});
    const std::vector<std::tuple<std::string, int, double>> expected = {
        {"v_v1", 0, -2e-3}, {"v_v1", 1, 2e-3},     {"r_r1", 0, 1e-3}, {"r_r1", 1, -1e-3}, {"q_q1", 0, 4e-3},
        {"q_q1", 1, 1e-5},  {"q_q1", 2, -4.01e-3}, {"l_l1", 0, 3e-3}, {"l_l1", 1, -3e-3}};
    ASSERT_EQ(currents.size(), expected.size());
    for (std::size_t i = 0; i < currents.size(); ++i) {
        EXPECT_EQ(currents[i].device, std::get<0>(expected[i])) << i;
        EXPECT_EQ(currents[i].terminal, std::get<1>(expected[i])) << i;
        EXPECT_DOUBLE_EQ(currents[i].amps, std::get<2>(expected[i])) << i;
    }
    EXPECT_TRUE(ngspiceRawCurrents({}).empty());

    testsupport::Sandbox sandbox;
    const std::string aliases = sandbox.file("d.als",
                                             "aliases\t1\ndevice\tV_V1\tV1\npin\tV1\t+\tN_0001\npin\tV1\t-\t0\n"
                                             "device\tQ_Q1\tHB1.Q1\npin\tHB1.Q1\tc\tN_0001\n"
                                             "pin\tHB1.Q1\tb\tN_0002\npin\tHB1.Q1\te\t0\nend\t7\n");
    std::vector<std::string> named;
    for (const ngspiceNodeValue& v : pinCurrents(currents, aliases)) named.push_back(v.name);
    // The resistor and the inductor, which the file does not know, are left out.
    EXPECT_EQ(named, (std::vector<std::string>{"V1:+", "V1:-", "HB1.Q1:C", "HB1.Q1:B", "HB1.Q1:E"}));
    EXPECT_TRUE(pinCurrents(currents, sandbox / "missing.als").empty());
}

TEST(Ngspice, ARunWritesItsDataAsTextOnRequestAndAFailedRunLeavesNoBiasPoint) {
    if (std::system("command -v ngspice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ngspice";
    testsupport::Sandbox sandbox;
    testsupport::writeFile(sandbox / "d.cir", "* d\nV1 a 0 DC 2\nR1 a b 1k\nR2 b 0 1k\n.tran 1u 10u\n.end\n");
    testsupport::writeFile(sandbox / "d.1op", "an earlier run");
    ngspiceRun run(sandbox / "d.cir", sandbox / "d.out", sandbox / "d.csd", sandbox / "d.1op");
    ASSERT_EQ(run.start("", true), 0);
    ASSERT_TRUE(run.waitForEnd(60000));
    EXPECT_EQ(run.status(), simStatusDone);
    EXPECT_EQ(sandbox.read("d.csd").rfind("Title:", 0), 0u);
    biasPointResults values(sandbox / "d.1op", 3);
    biasPointEntry b;
    EXPECT_EQ(values.find("b", &b), 1);

    testsupport::writeFile(sandbox / "d.cir", "* d\nV1 a 0 DC 1\nQ1 a b c nomodel\n.tran 1u 10u\n.end\n");
    ngspiceRun failed(sandbox / "d.cir", sandbox / "d.out", sandbox / "d.dat", sandbox / "d.1op");
    ASSERT_EQ(failed.start(""), 0);
    ASSERT_TRUE(failed.waitForEnd(60000));
    EXPECT_EQ(failed.status(), simStatusFailed) << sandbox.read("d.out");
    EXPECT_FALSE(std::filesystem::exists(sandbox / "d.1op"));
}

// A simulator that fails says how: the first error line of its listing even when it ends with 0,
// else its exit code (a stand-in simulator, so that both ways are sure to happen).
TEST(Ngspice, AFailedRunGivesTheListingsFirstErrorOrTheExitCode) {
    testsupport::Sandbox sandbox;
    testsupport::writeFile(sandbox / "d.cir", "* d\nR1 a 0 1k\n.op\n.end\n");
    struct {
        const char* listing;
        int exitCode;
        const char* failure;
    } const cases[] = {
        {"Circuit: d\\n\\nError: no such vector v(x)\\n", 0, "Error: no such vector v(x)"},
        {"Circuit: d\\nNote: No compatibility mode selected!\\n", 3, "ngspice ended with exit code 3"},
        {"Circuit: d\\nError on line 2 or its substitute:\\n  r1 a 0 1k\\nunknown parameter\\n", 1,
         "Error on line 2 or its substitute: r1 a 0 1k unknown parameter"},
    };
    for (const auto& c : cases) {
        const std::string simulator = sandbox.file(
            "sim.sh",
            std::string("#!/bin/sh\nout=\"\"\nwhile [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=\"$2\"; shift; done\n") +
                "printf '" + c.listing + "' > \"$out\"\nexit " + std::to_string(c.exitCode) + "\n");
        ::chmod(simulator.c_str(), 0755);
        ngspiceRun run(sandbox / "d.cir", sandbox / "d.out", sandbox / "d.dat", sandbox / "d.1op");
        ASSERT_EQ(run.start(simulator), 0);
        ASSERT_TRUE(run.waitForEnd(30000));
        EXPECT_EQ(run.status(), simStatusFailed) << c.failure;
        EXPECT_EQ(run.failure(), c.failure);
    }
}

// ---- End to end: Simulate on an RC design runs the simulator ------------------------------------

class steadyClock : public toolLinkClock {
public:
    std::int64_t nowMs() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void sleepMs(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

// The RC design: its netlist is written by the suite's netlister for the simulator, with the
// design's transient setup.
class rcDesign : public simDesign {
public:
    explicit rcDesign(std::string path) : path_(std::move(path)), results_(path_) {}
    std::string path() const override { return path_; }
    simulationResults& results() override { return results_; }
    std::string reports;
    int createNetlist(const simToolFiles&, bool, bool*) override { return netlistRcDesign(path_, &reports); }

private:
    std::string path_;
    simulationResults results_;
};

class rcHost : public simHost {
public:
    simDesign* design = nullptr;
    std::map<std::string, std::string> shown;  // node -> the text on the page
    std::vector<std::string> boxes;
    simDesign* findDesign(const std::string&) override { return design; }
    void showMessage(int id, const std::string& text) override { boxes.push_back(std::to_string(id) + " " + text); }
    void showBias(simDesign&, biasPointResults& values) override {
        for (const char* node : {"IN", "OUT"}) {
            biasPointEntry e;
            if (values.find(node, &e) && !e.items.empty()) shown[node] = e.items[0].value;
        }
    }
};

// The value the simulator printed for a node in its listing's operating-point table.
double printedValue(const std::string& listing, const std::string& node) {
    std::istringstream lines(listing);
    std::string line;
    bool table = false;
    while (std::getline(lines, line)) {
        if (line.find("Initial Transient Solution") != std::string::npos) table = true;
        std::istringstream words(line);
        std::string name, value;
        if (table && (words >> name >> value) && name == node) return std::strtod(value.c_str(), nullptr);
    }
    return NAN;
}

TEST(NgspiceEndToEnd, SimulateOnAnRcDesignShowsTheSimulatorsBiasPoint) {
    if (std::system("command -v ngspice >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ngspice";
    testsupport::Sandbox sandbox;
    const std::string designPath = sandbox / "rc.sch";
    ASSERT_EQ(writeRcDesign(designPath), 0);

    toollinktest::fakePort port;
    toollinktest::recordingHost linkHost;
    steadyClock clock;
    toolLink link(port, linkHost, clock, toolLinkSettings{}, 0x400);
    rcHost host;
    rcDesign design(designPath);
    host.design = &design;
    simRunSettings settings;  // the simulator by default
    simulationRuns runs(link, port, clock, host, nullptr, settings);

    ASSERT_EQ(runs.simulate(&design, simToolFiles{"KELBOR", ".cir", ".out", ".dat", ".csd"}), 0) << design.reports;
    EXPECT_TRUE(host.boxes.empty()) << host.boxes.front();
    EXPECT_EQ(design.results().state(), simLaunched);
    // The circuit is not netlisted again while the simulator reads it (a run is under way until
    // its end is polled).
    ASSERT_TRUE(runs.isSimulating(sandbox / "rc.cir"));
    {
        bool changed = false;
        EXPECT_EQ(
            runs.runCreateNetlist(design, false, simToolFiles{"KELBOR", ".cir", ".out", ".dat", ".csd"}, &changed), 1);
        EXPECT_EQ(host.boxes, std::vector<std::string>{"2611 " + sandbox / "rc.cir"});
        host.boxes.clear();
    }
    ASSERT_TRUE(runs.waitForSimulators(60000));

    EXPECT_NE(sandbox.read("rc.cir").find(".tran 10us 1ms"), std::string::npos) << sandbox.read("rc.cir");
    const std::string listing = sandbox.read("rc.out");
    EXPECT_EQ(design.results().state(), simLoaded) << listing;
    EXPECT_GT(std::filesystem::file_size(sandbox / "rc.dat"), 0u);

    // The page shows the simulator's own value for the RC node (and the generated net's).
    const double out = printedValue(listing, "out");
    ASSERT_FALSE(std::isnan(out)) << listing;
    EXPECT_NEAR(out, 3.75, 1e-9);
    char expected[64];
    formatEngValue(out, std::fabs(out), 'V', settings.biasDigits, expected, sizeof expected);
    EXPECT_EQ(host.shown["OUT"], expected);
    formatEngValue(5, 5, 'V', settings.biasDigits, expected, sizeof expected);
    EXPECT_EQ(host.shown["IN"], expected);

    // Generated net names: with the default ones the simulator cuts every line that names one and
    // runs a different circuit; with the simulator's template it solves the divider's middle node.
    const std::string divider = sandbox / "divider.sch";
    ASSERT_EQ(writeDividerDesign(divider), 0);
    for (bool forTheSimulator : {false, true}) {
        std::string reports;
        ASSERT_EQ(netlistRcDesign(divider, &reports, forTheSimulator), 0) << reports;
        const std::string text = sandbox.read("divider.net");
        EXPECT_EQ(text.find('$') == std::string::npos, forTheSimulator) << text;
        ngspiceRun run(sandbox / "divider.cir", sandbox / "divider.out", sandbox / "divider.dat",
                       sandbox / "divider.1op");
        ASSERT_EQ(run.start(""), 0);
        ASSERT_TRUE(run.waitForEnd(60000));
        bool middle = false;
        for (const auto& v : ngspiceOperatingPoint(sandbox.read("divider.out")))
            middle |= v.name.rfind("n_0", 0) == 0 && std::fabs(v.volts - 0.4) < 1e-9;  // 1k against 1k || 2k
        EXPECT_EQ(middle, forTheSimulator) << sandbox.read("divider.out");
    }
}

}  // namespace
