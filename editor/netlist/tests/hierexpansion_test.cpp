// Hierarchical designs netlisted flat (every block instance expanded) and schematic by schematic,
// checked as nets of part pins against the designs' own structure: drawn chains of resistors in
// blocks, each block with ground symbols of its own, under both label settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/document/schematic.h"
#include "editor/document/setupflags.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/netlist/docsource.h"
#include "editor/netlist/hierrun.h"
#include "editor/netlist/testing/designgen.h"
#include "editor/netlist/tests/simrunfixture.h"
#include "editor/netlist/viewerlink.h"
#include "platform/base/nocase.h"
#include "testsupport/sandbox.h"

namespace {

using pinSet = std::set<std::string>;  // "<device>:<pin number in the line>"
using netSet = std::set<pinSet>;

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The logical lines of a netlist: continuation lines joined, comments and blank lines left out.
std::vector<std::string> logicalLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '*') continue;
        if (line[0] == '+' && !out.empty()) out.back() += " " + line.substr(1);
        else out.push_back(line);
    }
    return out;
}

// The two-pin devices (R, V) of netlist lines, their pins grouped by node.
void addDevices(const std::vector<std::vector<std::string>>& lines, std::map<std::string, pinSet>& byNode) {
    for (const auto& w : lines) {
        if (w.size() < 3 || (w[0][0] != 'R' && w[0][0] != 'V')) continue;
        byNode[w[1]].insert(w[0] + ":1");
        byNode[w[2]].insert(w[0] + ":2");
    }
}

netSet partition(const std::map<std::string, pinSet>& byNode) {
    netSet out;
    for (const auto& [node, pins] : byNode) out.insert(pins);
    return out;
}

// The nets of a flat netlist file.
netSet flatNets(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    for (const std::string& l : logicalLines(text))
        if (l[0] != '.') lines.push_back(words(l));
    std::map<std::string, pinSet> byNode;
    addDevices(lines, byNode);
    return partition(byNode);
}

// The nets of a hierarchical netlist file, its instances expanded here: a subcircuit's pins become
// the instance's nodes, "0" stays ground, other nodes and devices take the instance's name
// ("R_R1" of X_X2 is "R_X2_R1", as the flat netlist names it).
netSet hierarchicalNets(const std::string& text) {
    struct subckt {
        std::vector<std::string> pins;
        std::vector<std::vector<std::string>> lines;
    };
    std::map<std::string, subckt> subckts;
    std::vector<std::vector<std::string>> top;
    subckt* open = nullptr;
    for (const std::string& l : logicalLines(text)) {
        std::vector<std::string> w = words(l);
        if (w.empty()) continue;
        if (w[0] == ".SUBCKT") {
            open = &subckts[w.at(1)];
            open->pins.assign(w.begin() + 2, w.end());
        } else if (w[0] == ".ENDS") {
            open = nullptr;
        } else if (w[0][0] != '.') {
            (open ? open->lines : top).push_back(w);
        }
    }
    std::vector<std::vector<std::string>> flat;
    for (const auto& w : top) {
        if (w[0].rfind("X_", 0) != 0) {
            flat.push_back(w);
            continue;
        }
        const std::string instance = w[0].substr(2);
        const subckt& s = subckts.at(w.back());
        EXPECT_EQ(w.size(), s.pins.size() + 2) << w[0];
        std::map<std::string, std::string> node{{"0", "0"}};
        for (std::size_t i = 0; i < s.pins.size() && i + 1 < w.size(); ++i) node[s.pins[i]] = w[i + 1];
        for (std::vector<std::string> d : s.lines) {
            d[0] = d[0].substr(0, 2) + instance + "_" + d[0].substr(2);
            for (std::size_t i = 1; i < 3 && i < d.size(); ++i) {
                auto it = node.find(d[i]);
                d[i] = it != node.end() ? it->second : instance + "." + d[i];
            }
            flat.push_back(d);
        }
    }
    std::map<std::string, pinSet> byNode;
    addDevices(flat, byNode);
    return partition(byNode);
}

// The nets the designs are drawn with, counted from their structure: T0 (the source and the first
// resistor), each block's nodes after each of its series resistors (the last one is the next
// block's input), and ground (the source and every shunt).
netSet expectedNets(const std::vector<int>& series) {
    std::map<std::string, pinSet> byNode;
    byNode["T0"].insert("V_V1:1");
    byNode["0"].insert("V_V1:2");
    std::string in = "T0";
    for (std::size_t k = 0; k < series.size(); ++k) {
        const std::string x = "X" + std::to_string(k + 1);
        for (int j = 1; j <= series[k]; ++j) {
            const std::string out = x + "/" + std::to_string(j);
            byNode[in].insert("R_" + x + "_R" + std::to_string(j) + ":1");
            byNode[out].insert("R_" + x + "_R" + std::to_string(j) + ":2");
            byNode[out].insert("R_" + x + "_S" + std::to_string(j) + ":1");
            byNode["0"].insert("R_" + x + "_S" + std::to_string(j) + ":2");
            in = out;
        }
    }
    return partition(byNode);
}

class HierExpansionTest : public nltest::simRunTest {
protected:
    HierExpansionTest() : simRunTest("") {}
    void TearDown() override {
        theNetlistReporter().clear();  // forgets a viewer a test linked
        simRunTest::TearDown();
    }
    std::string lastMessage() const {
        return capture.messages.empty() ? std::string("no message") : capture.messages.back().text;
    }
    // The flat run expanding every block; `live` receives the run's count of live nets.
    int flat(std::size_t* live = nullptr) {
        nlgen::openedDesign top;
        if (int rc = top.open(sandbox / "top.sch")) return rc;
        documentDesignSource source(top.document(), top.design(), nlgen::newDocument);
        netlistRunOptions o;
        o.blockSource = &source;
        connCtx ctx;
        const int rc = runNetlister(tool, top.design(), shell, o, &ctx);
        // The instances' label passes shared a table of the expansion's own, gone with it.
        EXPECT_EQ(ctx.labelSeen, nullptr);
        if (live) *live = ctx.nets.countLive();
        return rc;
    }
    int hierarchical() {
        nlgen::openedDesign top;
        if (int rc = top.open(sandbox / "top.sch")) return rc;
        documentDesignSource source(top.document(), top.design(), nlgen::newDocument);
        return createHierarchicalNetlist(tool, top.design(), source, shell, hierRunOptions{});
    }
    // top.sch: a source on T0 and a row of `copies` instances X1, X2, ... of a block (pins IN and
    // OUT) from T0 on, each of the one file `<name>.sch` (symbol `<NAME>`) or, `distinct`, each of
    // a file of its own of the same content (`<name><k>.sch`, symbol `<NAME><k>`). 0 when written.
    int writeBlockRow(const std::vector<std::vector<nlgen::partSpec>>& block, unsigned setup, int copies, bool distinct,
                      const std::string& name) {
        std::vector<nlgen::partSpec> top = {
            {"V", "V1", {"T0", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
            {"GLOBAL", "0", {}, {}}};
        for (int k = 1; k <= copies; ++k) {
            const std::string own = name + (distinct ? std::to_string(k) : "");
            const std::string symbol = upperText(own);
            const std::string file = own + ".sch";
            if (distinct || k == 1) {
                nlgen::defineBlockSymbol(symbol, {"IN", "OUT"}, file);
                std::filesystem::remove(sandbox / file);
                if (int rc = nlgen::writeDesign(sandbox / file, block, setup)) return rc;
            }
            top.push_back(
                {symbol, "X" + std::to_string(k), {"T" + std::to_string(k - 1), "T" + std::to_string(k)}, {}});
        }
        std::filesystem::remove(sandbox / "top.sch");
        return nlgen::writeDesign(sandbox / "top.sch", {top}, setup);
    }
    // The printed V(T1) and V(T<last>) of an ngspice run of the circuit file. The simulator reads
    // the netlists in its compatibility mode: in its own, a "$" after a blank starts a comment, and
    // the generated names of a hierarchical netlist begin with "$N_".
    std::vector<double> simulate() {
        sandbox.file(".spiceinit", "set ngbehavior=ps\n");
        const std::string cmd = "cd '" + sandbox.path() + "' && ngspice -b top.cir > ngspice.out 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << sandbox.read("ngspice.out");
        std::istringstream in(sandbox.read("ngspice.out"));
        for (std::string line; std::getline(in, line);) {
            double index = 0, sweep = 0, first = 0, last = 0;
            if (std::sscanf(line.c_str(), "%lf %lf %lf %lf", &index, &sweep, &first, &last) == 4) return {first, last};
        }
        ADD_FAILURE() << sandbox.read("ngspice.out");
        return {};
    }
};

// 100 copies of one block and 100 distinct blocks, each block with a ground symbol per shunt: the
// flat netlist has the N + 2 nets of an N-resistor chain with either label setting, the
// hierarchical netlist the same nets, and the simulator reads both alike.
TEST_F(HierExpansionTest, FlatAndHierarchicalNetlistsOfBlocksWithTheirOwnGrounds) {
    const bool simulator = std::system("command -v ngspice >/dev/null 2>&1") == 0;
    struct design {
        const char* name;
        std::vector<int> series;  // the series resistors of each block
        bool copies;
    };
    std::vector<int> distinct;
    for (int k = 0; k < 100; ++k) distinct.push_back(1 + k % 3);
    const design designs[] = {{"100 copies of one block", std::vector<int>(100, 2), true},
                              {"100 distinct blocks", distinct, false}};
    for (const design& d : designs) {
        for (const unsigned setup : {0u, static_cast<unsigned>(setupConnectViaLabel)}) {
            SCOPED_TRACE(std::string(d.name) + (setup ? ", labels connect" : ", labels do not connect"));
            std::vector<std::string> symbols;
            for (std::size_t k = 0; k < d.series.size(); ++k) {
                const std::string name = d.copies ? "BLK" : "B" + std::to_string(k);
                const std::string file = d.copies ? "blk.sch" : "b" + std::to_string(k) + ".sch";
                if (!d.copies || k == 0) {
                    nlgen::defineBlockSymbol(name, {"IN", "OUT"}, file);
                    std::filesystem::remove(sandbox / file);
                    ASSERT_EQ(nlgen::writeDrawnBlock(sandbox / file, d.series[k], setup), 0);
                }
                symbols.push_back(name);
            }
            std::filesystem::remove(sandbox / "top.sch");
            ASSERT_EQ(nlgen::writeDrawnTop(sandbox / "top.sch", symbols, setup), 0);
            const std::string last = "T" + std::to_string(d.series.size());
            tool.analysisCommands = [last](aliasClient&, std::string& out) {
                out = ".DC V_V1 1 1 1\n.PRINT DC V(T1) V(" + last + ")\n";
                return 0;
            };
            std::size_t parts = 0;
            for (int s : d.series) parts += static_cast<std::size_t>(s);
            const netSet expected = expectedNets(d.series);
            ASSERT_EQ(expected.size(), parts + 2);

            capture.messages.clear();
            std::size_t live = 0;
            ASSERT_EQ(flat(&live), 0) << lastMessage();
            EXPECT_EQ(capture.messages.size(), 0u) << lastMessage();
            EXPECT_EQ(live, parts + 2);
            const std::string flatText = sandbox.read("top.net");
            EXPECT_EQ(flatNets(flatText), expected) << flatText.substr(0, 2000);
            std::vector<double> flatValues;
            if (simulator) flatValues = simulate();

            ASSERT_EQ(hierarchical(), 0) << lastMessage();
            const std::string hierText = sandbox.read("top.net");
            EXPECT_EQ(hierarchicalNets(hierText), expected) << hierText.substr(0, 2000);
            if (!simulator) continue;
            const std::vector<double> hierValues = simulate();
            ASSERT_EQ(flatValues.size(), 2u);
            ASSERT_EQ(hierValues.size(), 2u);
            // A ladder of resistors: the voltage falls along the chain, the same in both netlists.
            EXPECT_GT(flatValues[0], flatValues[1]);
            EXPECT_GT(flatValues[1], 0.0);
            EXPECT_LT(flatValues[0], 1.0);
            EXPECT_NEAR(hierValues[0], flatValues[0], 1e-9);
            EXPECT_NEAR(hierValues[1], flatValues[1], 1e-9);
        }
    }
}

// Copies of one block flattened, each copy with a ground symbol of its own and a net named inside
// the block, in a row and nested (a block holding two copies of another and a ground of its own),
// under each label setting: the flat netlist and alias file are the ones kept in the fixtures,
// whatever the number of copies.
TEST_F(HierExpansionTest, CopiesOfABlockFlattenedGiveTheKeptNetlist) {
    const auto resistor = [](const std::string& name, const std::string& a, const std::string& b) {
        return nlgen::partSpec{"R", name, {a, b}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}};
    };
    nlgen::defineBlockSymbol("LEAF", {"IN", "OUT"}, "leaf.sch");
    nlgen::defineBlockSymbol("PAIR", {"IN", "OUT"}, "pair.sch");
    const std::vector<nlgen::partSpec> leaf = {{"PORT", "IN", {}, {}},       {"PORT", "OUT", {}, {}},
                                               {"GLOBAL", "0", {}, {}},      resistor("R1", "IN", "MID"),
                                               resistor("R2", "MID", "OUT"), resistor("R3", "MID", "0")};
    const std::vector<nlgen::partSpec> pair = {{"PORT", "IN", {}, {}},
                                               {"PORT", "OUT", {}, {}},
                                               {"GLOBAL", "0", {}, {}},
                                               {"LEAF", "X1", {"IN", "MID"}, {}},
                                               {"LEAF", "X2", {"MID", "OUT"}, {}},
                                               resistor("R1", "MID", "0")};
    const auto run = [&](const std::string& name) {
        capture.messages.clear();
        ASSERT_EQ(flat(), 0) << lastMessage();
        expectGolden("top.net", "flatcopies/" + name + ".net");
        expectGolden("top.als", "flatcopies/" + name + ".als");
    };
    // Drawn wires, labels not connecting: every net inside a copy is named by the run.
    for (const int copies : {1, 3, 40}) {
        const std::string name = "drawn-" + std::to_string(copies);
        SCOPED_TRACE(name);
        for (const char* file : {"blk.sch", "top.sch"}) std::filesystem::remove(sandbox / file);
        nlgen::defineBlockSymbol("BLK", {"IN", "OUT"}, "blk.sch");
        ASSERT_EQ(nlgen::writeDrawnBlock(sandbox / "blk.sch", 2, 0), 0);
        ASSERT_EQ(nlgen::writeDrawnTop(sandbox / "top.sch", std::vector<std::string>(copies, "BLK"), 0), 0);
        run(name);
    }
    const struct {
        const char* name;
        unsigned setup;
    } settings[] = {{"labels", static_cast<unsigned>(setupConnectViaLabel)},
                    {"local", static_cast<unsigned>(setupConnectViaLabel | setupConnectViaLocalLabels)}};
    for (const auto& setting : settings) {
        for (const char* block : {"LEAF", "PAIR"}) {
            for (const int copies : {1, 3, 40}) {
                const std::string name = std::string(setting.name) + "-" + block + "-" + std::to_string(copies);
                SCOPED_TRACE(name);
                for (const char* file : {"leaf.sch", "pair.sch", "top.sch"}) std::filesystem::remove(sandbox / file);
                ASSERT_EQ(nlgen::writeDesign(sandbox / "leaf.sch", {leaf}, setting.setup), 0);
                ASSERT_EQ(nlgen::writeDesign(sandbox / "pair.sch", {pair}, setting.setup), 0);
                std::vector<nlgen::partSpec> top = {
                    {"V", "V1", {"T0", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
                    {"GLOBAL", "0", {}, {}}};
                for (int k = 1; k <= copies; ++k)
                    top.push_back({block,
                                   "X" + std::to_string(k),
                                   {"T" + std::to_string(k - 1), k == copies ? "0" : "T" + std::to_string(k)},
                                   {}});
                ASSERT_EQ(nlgen::writeDesign(sandbox / "top.sch", {top}, setting.setup), 0);
                run(name);
            }
        }
    }
}

// Copies of one block file are joined as the first copy's walk joined its pages, not by walking
// every copy's junctions again: the flat netlist and alias file of copies of one block are those
// of as many distinct files of the same content, for a block of two pages (the second reached by
// a label) with interface ports, a ground of its own and nets named inside, with global and with
// local labels.
TEST_F(HierExpansionTest, CopiesOfOneBlockJoinAsDistinctFilesOfItsContentDo) {
    const auto resistor = [](const std::string& name, const std::string& a, const std::string& b) {
        return nlgen::partSpec{"R", name, {a, b}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}};
    };
    const std::vector<std::vector<nlgen::partSpec>> block = {
        {{"PORT", "IN", {}, {}},
         {"PORT", "OUT", {}, {}},
         {"GLOBAL", "0", {}, {}},
         resistor("R1", "IN", "MID"),
         resistor("R2", "MID", "OUT"),
         resistor("R3", "MID", "0")},
        {{"GLOBAL", "0", {}, {}}, resistor("R4", "MID", "LOW"), resistor("R5", "LOW", "0")}};
    const int copies = 4;
    const unsigned settings[] = {static_cast<unsigned>(setupConnectViaLabel),
                                 static_cast<unsigned>(setupConnectViaLabel | setupConnectViaLocalLabels)};
    for (const unsigned setup : settings) {
        SCOPED_TRACE("setup " + std::to_string(setup));
        std::string texts[2][2];  // copies, then distinct files: the netlist and the alias file
        for (const bool distinct : {false, true}) {
            ASSERT_EQ(writeBlockRow(block, setup, copies, distinct, distinct ? "d" : "one"), 0);
            capture.messages.clear();
            EXPECT_EQ(flat(), 0) << lastMessage();
            texts[distinct][0] = sandbox.read("top.net");
            texts[distinct][1] = sandbox.read("top.als");
        }
        EXPECT_NE(texts[0][0].find("R_X4_R5"), std::string::npos) << texts[0][0];
        EXPECT_EQ(texts[0][0], texts[1][0]);
        EXPECT_EQ(texts[0][1], texts[1][1]);
    }
}

// The names of a block's wires in its copies are those its distinct files give, whatever its
// labels: a label of small or capital letters, one longer than the room of a short text (and
// longer than every label before it, or shorter than one before it), and one holding ':' (which
// names no net, so that its wires stay apart). A copy's names are put together from its path and
// the labels kept of its first instance.
TEST_F(HierExpansionTest, CopiesOfOneBlockNameTheirWiresAsDistinctFilesDo) {
    const std::string longLabel(70, 'w');
    struct labels {
        const char* what;
        std::vector<std::string> mids;  // the nets between IN and OUT, in a row
    };
    const labels cases[] = {
        {"short labels", {"MID", "low"}},
        {"a long label after short ones", {"a", "Low", longLabel + "x"}},
        {"a long label before short ones", {longLabel, "m2", "M3"}},
        {"a label holding a colon", {"MID", "a:b", "LOW"}},
    };
    const auto resistor = [](const std::string& name, const std::string& a, const std::string& b) {
        return nlgen::partSpec{"R", name, {a, b}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}};
    };
    const int copies = 3;
    for (const labels& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<nlgen::partSpec> page = {{"PORT", "IN", {}, {}}, {"PORT", "OUT", {}, {}}, {"GLOBAL", "0", {}, {}}};
        std::vector<std::string> row = {"IN"};
        row.insert(row.end(), c.mids.begin(), c.mids.end());
        row.push_back("OUT");
        for (std::size_t i = 0; i + 1 < row.size(); ++i) {
            page.push_back(resistor("R" + std::to_string(i + 1), row[i], row[i + 1]));
            page.push_back(resistor("S" + std::to_string(i + 1), row[i + 1], "0"));
        }
        std::string texts[2];  // copies, then distinct files: the status, the messages and the netlist
        for (const bool distinct : {false, true}) {
            ASSERT_EQ(writeBlockRow({page}, setupConnectViaLabel, copies, distinct, distinct ? "n" : "named"), 0);
            capture.messages.clear();
            std::filesystem::remove(sandbox / "top.net");
            texts[distinct] = std::to_string(flat()) + "\n";
            for (const auto& m : capture.messages) texts[distinct] += m.text + "\n";
            texts[distinct] += sandbox.read("top.net");
            SCOPED_TRACE(texts[distinct]);
        }
        EXPECT_EQ(texts[0], texts[1]);
        // The last copy's nets carry its own names; the wires labelled with a colon stay apart, their
        // pins floating, and the run gives no netlist.
        const bool colon = std::any_of(c.mids.begin(), c.mids.end(),
                                       [](const std::string& m) { return m.find(':') != std::string::npos; });
        EXPECT_EQ(texts[0].rfind(colon ? "2402\n" : "0\n", 0), 0u) << texts[0];
        for (const std::string& mid : c.mids) {
            if (colon) break;
            EXPECT_TRUE(texts[0].find("X3_" + mid + " ") != std::string::npos ||
                        texts[0].find("X3_" + mid + "\n") != std::string::npos)
                << mid << "\n"
                << texts[0];
        }
    }
}

// The attribute values one block instance carries.
using instanceValues = std::vector<std::pair<std::string, std::string>>;

// A source on T0 and a row of instances X1, X2, ... of a block from T0 to ground, each instance
// with the values given for it.
std::vector<nlgen::partSpec> blockRow(const std::string& symbol, const std::vector<instanceValues>& values) {
    std::vector<nlgen::partSpec> top = {
        {"V", "V1", {"T0", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}}, {"GLOBAL", "0", {}, {}}};
    const std::size_t count = values.size();
    for (std::size_t k = 1; k <= count; ++k)
        top.push_back({symbol,
                       "X" + std::to_string(k),
                       {"T" + std::to_string(k - 1), k == count ? "0" : "T" + std::to_string(k)},
                       values[k - 1]});
    return top;
}

// Copies of one block whose parts read a value each block instance carries (the part has none of
// its own): every copy's line shows its own instance's value, and the block's first part, copied in
// turn for each instance, is no copy of the instance before.
TEST_F(HierExpansionTest, EachCopyOfABlockReadsItsOwnInstancesValue) {
    const std::string gainTemplate = "R^@REFDES %1 %2 @GAIN";
    nlgen::defineBlockSymbol("GAINED", {"IN", "OUT"}, "gained.sch");
    ASSERT_EQ(
        nlgen::writeDesign(sandbox / "gained.sch",
                           {{{"PORT", "IN", {}, {}},
                             {"PORT", "OUT", {}, {}},
                             {"R", "R1", {"IN", "MID"}, {{"TEMPLATE", gainTemplate}}},
                             {"R", "R2", {"MID", "OUT"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}}}}),
        0);
    const char* gains[] = {"10", "20", "30", "40"};
    std::vector<instanceValues> values;
    for (const char* gain : gains) values.push_back({{"GAIN", gain}});
    ASSERT_EQ(nlgen::writeDesign(sandbox / "top.sch", {blockRow("GAINED", values)}), 0);
    ASSERT_EQ(flat(), 0) << lastMessage();
    const std::string net = sandbox.read("top.net");
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("X" + std::to_string(k));
        const std::string x = "X" + std::to_string(k);
        bool found = false;
        for (const std::string& line : logicalLines(net)) {
            const std::vector<std::string> w = words(line);
            if (w.empty() || w[0] != "R_" + x + "_R1") continue;
            found = true;
            EXPECT_EQ(w.back(), gains[k - 1]) << line;
        }
        EXPECT_TRUE(found) << net;
    }
}

// The part with that reference on a page.
part* partOn(page& pg, const char* reference) {
    typedItemIter<part> it(&pg.parts);
    for (part* p = it.first(); p; p = it.next()) {
        const char* value = p->attributes ? p->attributes->getValueById(ATTR_REFDES) : nullptr;
        if (value && std::string(value) == reference) return p;
    }
    ADD_FAILURE() << "no part " << reference;
    return nullptr;
}

// The value of a part's attribute as its page shows it (an instance's target laid over it).
std::string shownValue(part* p, const char* name) {
    if (!p || !p->attributes) return "(none)";
    for (list2pNode* n = p->attributes->head; n; n = n->next) {
        const attribute* a = p->attributes->at(n);
        if (plat::equalNoCase(a->name(), name)) return a->value;
    }
    return "(none)";
}

// One block entered for each of five instances, two of them with a value of their own for one
// part: after each entry the block's page shows that instance's value, else the part's own, the
// instance entered after one with a value of its own and the one with a value of its own after
// one without included.
TEST_F(HierExpansionTest, AnInstanceEnteredShowsItsOwnValuesOnly) {
    nlgen::defineBlockSymbol("VALUED", {"IN", "OUT"}, "valued.sch");
    ASSERT_EQ(
        nlgen::writeDesign(sandbox / "valued.sch",
                           {{{"PORT", "IN", {}, {}},
                             {"PORT", "OUT", {}, {}},
                             {"R", "R1", {"IN", "MID"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
                             {"R", "R2", {"MID", "OUT"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}}}}),
        0);
    ASSERT_EQ(nlgen::writeDesign(sandbox / "top.sch", {blockRow("VALUED", std::vector<instanceValues>(5))}), 0);
    nlgen::openedDesign design;
    ASSERT_EQ(design.open(sandbox / "top.sch"), 0);
    documentDesignSource source(design.document(), design.design(), nlgen::newDocument);
    std::string instance;
    netlistDesign* block = nullptr;
    ASSERT_EQ(source.openDesign(sandbox / "valued.sch", design.design().fileName(), instance, block), 0);
    page* blockPage = block->pageAt(1);
    ASSERT_NE(blockPage, nullptr);
    const std::string r2 = std::to_string(partOn(*blockPage, "R2")->itemId);
    const std::map<std::string, std::string> own = {{"X2", "7k"}, {"X4", "9k"}};
    std::map<std::string, std::string> paths;
    for (int k = 1; k <= 5; ++k) {
        const std::string x = "X" + std::to_string(k);
        paths[x] = "1;" + std::to_string(partOn(*design.design().pageAt(1), x.c_str())->itemId) + ":";
    }
    for (const auto& [x, value] : own)
        design.document().targets->append(new targetAttr((paths[x] + "1;" + r2 + ":").c_str(), "VALUE", value.c_str()));
    for (int k = 1; k <= 5; ++k) {
        const std::string x = "X" + std::to_string(k);
        SCOPED_TRACE(x);
        const auto value = own.find(x);
        EXPECT_EQ(source.enterInstance(*block, paths[x]), value != own.end());
        EXPECT_EQ(shownValue(partOn(*blockPage, "R2"), "VALUE"), value != own.end() ? value->second : "1k");
        EXPECT_EQ(shownValue(partOn(*blockPage, "R1"), "VALUE"), "1k");
    }
    source.releaseDesign(block);
}

// A block of two pages whose second page repeats a reference of the first: each copy of the
// block reports it, however its records were made.
TEST_F(HierExpansionTest, EachCopyOfABlockReportsItsRepeatedReference) {
    const nlgen::partSpec r1 = {"R", "R1", {"IN", "OUT"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}};
    nlgen::defineBlockSymbol("TWOPAGE", {"IN", "OUT"}, "twopage.sch");
    ASSERT_EQ(
        nlgen::writeDesign(sandbox / "twopage.sch", {{{"PORT", "IN", {}, {}}, {"PORT", "OUT", {}, {}}, r1}, {r1}}), 0);
    std::vector<nlgen::partSpec> top = {
        {"V", "V1", {"T0", "0"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}}, {"GLOBAL", "0", {}, {}}};
    for (int k = 1; k <= 3; ++k)
        top.push_back({"TWOPAGE", "X" + std::to_string(k), {"T" + std::to_string(k - 1), "T" + std::to_string(k)}, {}});
    ASSERT_EQ(nlgen::writeDesign(sandbox / "top.sch", {top}), 0);
    EXPECT_NE(flat(), 0);
    EXPECT_EQ(capture.count(msgDuplicatePart), 3) << lastMessage();
}

class recordingHandler : public netlistErrorHandler {
public:
    std::vector<netlistMessage> located;
    std::vector<std::string> plain;
    int report(const netlistMessage& m, const std::string&, viewerLink*) override {
        located.push_back(m);
        return 0;
    }
    int reportText(unsigned, const std::string& text, viewerLink*) override {
        plain.push_back(text);
        return 0;
    }
    const netlistMessage* find(unsigned number) const {
        for (const netlistMessage& m : located)
            if (m.number == number) return &m;
        return nullptr;
    }
};

// A refused run tells a caller without a viewer why: the shared signal name and the floating pin
// reach the reporter's handler, the shared name with the command that finds its nets; with a
// viewer linked, the viewer gets them through the handler.
TEST_F(HierExpansionTest, ARefusedRunsReasonsReachTheReporter) {
    // Two wires labelled A that labels do not connect; R1's pin 2 reaches nothing.
    const std::vector<nlgen::partSpec> parts = {
        {"R", "R1", {"A", "B"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
        {"R", "R2", {"A", "0"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}},
        {"GLOBAL", "0", {}, {}}};
    ASSERT_EQ(nlgen::writeDesign(sandbox / "top.sch", {parts}, 0), 0);
    auto run = [&] {
        nlgen::openedDesign top;
        EXPECT_EQ(top.open(sandbox / "top.sch"), 0);
        batchNetlistShell batch;
        return runNetlister(tool, top.design(), batch, netlistRunOptions{});
    };
    recordingHandler handler;
    theNetlistReporter().setErrorHandler(&handler);
    EXPECT_EQ(run(), msgErc);
    const netlistMessage* shared = handler.find(msgSharedSignalName);
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(shared->text.find("A"), std::string::npos) << shared->text;
    EXPECT_EQ(shared->action, "FIND \"" + (sandbox / "top.sch") + "\" NET WITH HASSIGNAL=A ");
    EXPECT_NE(handler.find(msgFloatingPin), nullptr);
    ASSERT_FALSE(handler.plain.empty());
    EXPECT_EQ(handler.plain.back(), "ERC: Netlist/ERC errors - netlist not created.");
    EXPECT_FALSE(std::filesystem::exists(sandbox / "top.net"));

    // The editor's handler is the default one here: the linked viewer receives the reasons.
    theNetlistReporter().setErrorHandler(nullptr);
    nltest::fakeViewerLink viewer;
    theNetlistReporter().setDesign("top.sch", &viewer);
    EXPECT_EQ(run(), msgErc);
    bool sharedSeen = false, floatingSeen = false;
    for (const viewerMessage& m : viewer.received) {
        sharedSeen = sharedSeen || (m.id() == msgSharedSignalName && m.actionCommand().rfind("FIND \"", 0) == 0);
        floatingSeen = floatingSeen || m.id() == msgFloatingPin;
    }
    EXPECT_TRUE(sharedSeen);
    EXPECT_TRUE(floatingSeen);
}

// A flat run that has no way to open block schematics names every block instead of reporting a
// netlist without them.
TEST_F(HierExpansionTest, ARunThatCannotExpandABlockSaysSo) {
    nlgen::defineBlockSymbol("BLK", {"IN", "OUT"}, "blk.sch");
    ASSERT_EQ(nlgen::writeDrawnTop(sandbox / "top.sch", {"BLK", "BLK"}, 0), 0);
    nlgen::openedDesign top;
    ASSERT_EQ(top.open(sandbox / "top.sch"), 0);
    // The block's schematic is nowhere: neither the run nor the design can open it.
    EXPECT_EQ(runNetlister(tool, top.design(), shell, netlistRunOptions{}), msgCannotFindSubschematic);
    EXPECT_EQ(capture.count(msgCannotFindSubschematic), 2);
    EXPECT_NE(lastMessage().find("blk.sch"), std::string::npos) << lastMessage();
    ASSERT_FALSE(shell.messages.empty());
    EXPECT_EQ(shell.messages.back(), "Netlist/ERC errors - netlist not created.");
    EXPECT_FALSE(std::filesystem::exists(sandbox / "top.net"));
}

// Copies of a block whose design the run holds are not looked for again as files; every instance
// of a block whose file is missing still is, among them, and each is named.
TEST_F(HierExpansionTest, EveryInstanceOfAMissingBlockIsNamedAmongCopiesOfAHeldOne) {
    nlgen::defineBlockSymbol("BLK", {"IN", "OUT"}, "blk.sch");
    nlgen::defineBlockSymbol("GONE", {"IN", "OUT"}, "gone.sch");
    ASSERT_EQ(nlgen::writeDrawnBlock(sandbox / "blk.sch", 2, 0), 0);
    ASSERT_EQ(nlgen::writeDrawnTop(sandbox / "top.sch", {"BLK", "GONE", "BLK", "GONE", "BLK"}, 0), 0);
    EXPECT_EQ(flat(), msgCannotFindSubschematic);
    EXPECT_EQ(capture.count(msgCannotFindSubschematic), 2);
    for (const auto& m : capture.messages)
        if (m.number == msgCannotFindSubschematic) EXPECT_NE(m.text.find("gone.sch"), std::string::npos) << m.text;
    EXPECT_FALSE(std::filesystem::exists(sandbox / "top.net"));
}

// A run given no source of block schematics has them opened as the design opens them: the same
// netlist as a run given one.
TEST_F(HierExpansionTest, ARunGivenNoSourceOpensTheBlocksAsTheDesignDoes) {
    nlgen::defineBlockSymbol("BLK", {"IN", "OUT"}, "blk.sch");
    ASSERT_EQ(nlgen::writeDrawnBlock(sandbox / "blk.sch", 2, 0), 0);
    ASSERT_EQ(nlgen::writeDrawnTop(sandbox / "top.sch", {"BLK", "BLK"}, 0), 0);
    ASSERT_EQ(flat(), 0) << lastMessage();
    const std::string given = sandbox.read("top.net");
    std::filesystem::remove(sandbox / "top.net");
    {
        nlgen::openedDesign top;
        ASSERT_EQ(top.open(sandbox / "top.sch"), 0);
        EXPECT_EQ(runNetlister(tool, top.design(), shell, netlistRunOptions{}), 0) << lastMessage();
    }
    EXPECT_EQ(sandbox.read("top.net"), given);
    EXPECT_EQ(nlgen::liveDocuments(), 0);
}

// A block whose output port sits on its own ground symbol, in a top design without one: the net of
// the block's pin is ground ("0") in the flat netlist, though the child's port names are taken off
// the parent's nets.
TEST_F(HierExpansionTest, AGroundInsideABlockNamesTheNetOfItsPin) {
    nlgen::defineBlockSymbol("TERM", {"IN", "OUT"}, "term.sch");
    const std::vector<nlgen::partSpec> block = {
        {"PORT", "IN", {}, {}},
        {"PORT", "OUT", {}, {}},
        {"GLOBAL", "0", {"OUT"}, {}},
        {"R", "R1", {"IN", "OUT"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}}};
    ASSERT_EQ(nlgen::writeDesign(sandbox / "term.sch", {block}), 0);
    ASSERT_EQ(nlgen::writeDesign(sandbox / "top.sch",
                                 {{{"V", "V1", {"A", "B"}, {{"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}},
                                   {"TERM", "X1", {"A", "B"}, {}}}}),
              0);
    ASSERT_EQ(flat(), 0) << lastMessage();
    const std::string text = sandbox.read("top.net");
    std::map<std::string, std::vector<std::string>> devices;
    for (const std::string& l : logicalLines(text)) {
        const std::vector<std::string> w = words(l);
        if (w.size() >= 3) devices[w[0]] = {w[1], w[2]};
    }
    EXPECT_EQ(devices["V_V1"], (std::vector<std::string>{"A", "0"})) << text;
    EXPECT_EQ(devices["R_X1_R1"], (std::vector<std::string>{"A", "0"})) << text;
}

}  // namespace
