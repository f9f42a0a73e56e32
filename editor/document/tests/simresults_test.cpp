/*
 * Checks how simulationResults tracks a design's simulation output, using real files written
 * beside amp.sch in a sandbox folder. Reads of amp.out and amp.1op go through the object, and the
 * log passed to it collects the status codes it reports, so a test can compare its state, its
 * return values and what it told the record. Reading the output settles a launched simulation but
 * leaves a stale one stale. Marker texts are checked apart from this, with a translator of fixed
 * names.
 */
#include "editor/document/simresults.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "testsupport/sandbox.h"

namespace {

std::string fixture(const char* name) {
    return testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/biaspoint/" + name);
}

struct recordLog : simulationRecord {
    bool exists = false;
    std::vector<int> statuses;
    // Without a record, a status is refused unless the caller lets one be created, and a refused
    // status is not logged. StateTransitions starts with no record, so its first logged status
    // shows that the launch asked for creation.
    bool noteSimulation(int status, bool create) override {
        if (!exists && !create) return false;
        exists = true;
        statuses.push_back(status);
        return true;
    }
};

class SimResults : public testsupport::SandboxTest {
protected:
    recordLog log;
    std::string design() { return sandbox / "amp.sch"; }
};

TEST_F(SimResults, OutputHeadingCases) {
    const std::string heading =
        "header line\n\n# comment\n****  SMALL SIGNAL BIAS SOLUTION   TEMPERATURE = 27\nV(1) 5\n";
    struct row {
        const char* name;
        std::string content;  // null file when "-"
        int result;
        // Start of the line after the heading, 75 in the first row: 23 characters before the
        // heading line and 52 in it.
        long offset;
        int state;
    } rows[] = {
        {"with heading", heading, 1, static_cast<long>(heading.find("V(1)")), simLoaded},
        {"without heading", "no bias here\n", 1, 0, simLoaded},
        {"empty", "", 0, 0, simFailed},
        {"missing", "-", 0, 0, simFailed},
    };
    for (const row& r : rows) {
        simulationResults results(design(), &log);
        // Takes away the file of the row before, so that the missing row really finds none.
        std::remove((sandbox / "amp.out").c_str());
        if (r.content != "-") sandbox.file("amp.out", r.content);
        log.exists = true;
        log.statuses.clear();
        // The launch has to come first, because a read moves the state on from simLaunched and
        // leaves simStale alone.
        results.simulationLaunched();
        EXPECT_EQ(results.readBiasPoint(), r.result) << r.name;
        EXPECT_EQ(results.biasOffset(), r.offset) << r.name;
        EXPECT_EQ(results.state(), r.state) << r.name;
        EXPECT_EQ(log.statuses, (std::vector<int>{msgSimulationLaunched, r.result ? 0 : msgSimulationFailed}))
            << r.name;
        EXPECT_EQ(results.hasSimulationResults(), r.result == 1) << r.name;
    }
}

TEST_F(SimResults, StateTransitions) {
    simulationResults results(design(), &log);
    EXPECT_EQ(results.state(), simNone);
    results.designModified();
    EXPECT_EQ(results.state(), simNone) << "nothing known stays nothing known";
    results.simulationLaunched();
    EXPECT_EQ(results.state(), simLaunched);
    // The argument says whether the run failed: true reports msgSimulationFailed, false reports 0.
    // The modifications in between add no status.
    results.simulationFinished(true);
    EXPECT_EQ(results.state(), simFailed);
    results.designModified();
    EXPECT_EQ(results.state(), simStale);
    results.simulationFinished(false);
    EXPECT_EQ(results.state(), simLoaded);
    EXPECT_EQ(log.statuses, (std::vector<int>{msgSimulationLaunched, msgSimulationFailed, 0}));

    // Reading the output of a design whose state is not "launched" leaves the state.
    sandbox.file("amp.out", "text\n");
    results.setState(simStale);
    EXPECT_EQ(results.readBiasPoint(), 1);
    EXPECT_EQ(results.state(), simStale);
    // A given path is used; a missing one fails and drops the open output.
    const std::string other = sandbox / "other.out";
    EXPECT_EQ(results.readBiasPoint(&other), 0);
    EXPECT_EQ(results.resultsFile(), nullptr);
}

TEST_F(SimResults, BiasValuesAreCachedUntilReloaded) {
    simulationResults results(design());
    EXPECT_EQ(results.biasResults(false, 3), nullptr) << "no .1op file";
    sandbox.file("amp.1op", fixture("normal.1op"));
    biasPointResults* first = results.biasResults(false, 3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), 4u);
    sandbox.file("amp.1op", fixture("empty.1op"));
    EXPECT_EQ(results.biasResults(false, 3), first) << "read once";
    EXPECT_EQ(first->size(), 4u);
    // With true the values survive the drop, so first stays valid; the forced read below may
    // replace them, and first is not used after it.
    results.dropBiasResults(true);
    EXPECT_EQ(results.biasResults(false, 3), first) << "kept by the cache setting";
    ASSERT_NE(results.biasResults(true, 3), nullptr);
    EXPECT_EQ(results.biasResults(false, 3)->size(), 0u) << "read again";
    sandbox.file("amp.1op", fixture("truncated_double.1op"));
    EXPECT_EQ(results.biasResults(true, 3), nullptr) << "a file that does not load leaves no results";
    results.dropBiasResults(false);
    // The dot in the folder x.y is not taken for an extension, so the suffix goes on the end.
    EXPECT_EQ(designSidePath("/d/x.y/amp", ".out"), "/d/x.y/amp.out");
}

struct fakeNames : resultNameTranslator {
    // D2 and D0 are absent, so {D[3:0]} names four signals but yields only N(x3) and N(x1).
    std::map<std::string, std::string> nodes{{"A", "n1"}, {"B", "n2"}, {"D1", "x1"}, {"D3", "x3"}};
    bool translateName(const std::string& name, std::string& out) const override {
        auto it = nodes.find(name);
        if (it == nodes.end()) return false;
        out = it->second;
        return true;
    }
    // Returns 0 for success, the reverse of translateName, which returns true.
    int parseOutputVariable(const std::string& text, std::string& out) const override {
        if (text == "V(A,B)") out = "V(n1,n2)";
        else if (text == "I(R1)") out = "I(R_R1)";
        else return 1;
        return 0;
    }
};

TEST_F(SimResults, MarkerOutputText) {
    fakeNames names;
    struct row {
        const char* expression;
        bool ok;
        const char* out;
    } rows[] = {
        {"V(A,B)", true, "V(n1) V(n2)"},
        {"I(R1)", true, "I(R_R1)"},
        {"V(Q)", false, ""},
        {"{D[3:0]}", true, "N(x3) N(x1) "},
        {"{A,B}", true, "N(n1) N(n2) "},
        {"A", true, "N(n1)"},
        {"Z", false, ""},
        {"", false, ""},
    };
    for (const row& r : rows) {
        // Starts non-empty to show that a failed translation clears the output too.
        std::string out = "stale";
        EXPECT_EQ(simulationResults::markerOutputText(r.expression, &names, out), r.ok) << r.expression;
        EXPECT_EQ(out, r.out) << r.expression;
    }
}

}  // namespace
