/*
 * Checks the step that turns expanded template text into netlist lines: a pin reference such as %1
 * becomes the name of its net, and an alias entry lists the pins used as pin=net pairs. The
 * fixture passes a fake part with pins 1 and 2 through substitutePins and compares the members it
 * fills. Block instance lines, device aliases, global names and the lookup by path and reference
 * are called directly. Spacing is part of the expected text.
 */
#include "editor/netlist/templatepins.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "editor/netlist/tests/templatefake.h"
#include "testsupport/sandbox.h"

namespace {

// A net given no list of names gets its own name as the only entry, so the list is not left empty.
templateNet net(const std::string& name, unsigned flags = 0, std::vector<std::string> names = {}) {
    templateNet n;
    n.name = name;
    n.flags = flags;
    n.names = names.empty() ? std::vector<std::string>{name} : std::move(names);
    return n;
}

// Finds nets by path and name run together, so "X1." with "OUT" is stored under "X1.OUT". Nets and
// records belong to the test that fills the scope.
class fakeScope : public expressionScope {
public:
    std::map<std::string, const templateNet*> joined;  // path + name -> net
    std::vector<const expansionContext*> list;
    const templateNet* findNetByJoinedName(const std::string& path, const std::string& name) const override {
        auto it = joined.find(path + name);
        return it == joined.end() ? nullptr : it->second;
    }
    const std::vector<const expansionContext*>& records() const override { return list; }
};

// The part's pin groups point to n1 and n2, and outputs points to the text and list members beside
// it, so all of them live in the fixture for as long as the test runs.
class TemplatePins : public testsupport::SandboxTest {
protected:
    messageRecorder recorder;
    fakePart part;
    templateNet n1 = net("N1"), n2 = net("N2");
    std::string netlist, alias, device, aliasName;
    std::vector<std::string> pins, nodes;
    templateOutputs outputs{&device, &aliasName, &pins, &nodes};

    void SetUp() override {
        part.set("refdes", "R1");
        part.pin("1", &n1).pin("2", &n2);
    }
    int substitute(const std::string& expanded, const expressionScope* scope = nullptr) {
        // Only the netlist text is emptied here. A test that compares alias or pins after a second
        // call has to clear them itself.
        netlist.clear();
        return substitutePins(part, expanded, netlist, alias, scope, outputs);
    }
};

// In the device name "!" and the dots of the path become underscores, while the alias keeps the
// path as it was: "X!X1.U1" gives X_X1_U1 and X1.U1. Eight spaces are put after the first device
// name, and the template's own space makes nine.
TEST_F(TemplatePins, ResistorLineAndAliasEntry) {
    EXPECT_EQ(substitute("R!R1 %1 %2 10k"), 0);
    EXPECT_EQ(netlist, "R_R1" + std::string(9, ' ') + "N1 N2 10k");
    EXPECT_EQ(alias, "R_R1" + std::string(12, ' ') + "R1(1=N1 2=N2 )");
    EXPECT_EQ(device, "R_R1" + std::string(8, ' '));
    EXPECT_EQ(aliasName, "R1");
    EXPECT_EQ(pins, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(nodes, (std::vector<std::string>{"N1", "N2"}));

    alias.clear();
    part.groups = {{"A", {{"A", &n1}}}};
    EXPECT_EQ(substitute("X!X1.U1 %A"), 0);
    EXPECT_EQ(netlist, "X_X1_U1" + std::string(9, ' ') + "N1");
    EXPECT_EQ(alias, "X_X1_U1" + std::string(10, ' ') + "X1.U1(A=N1 )");
    EXPECT_TRUE(recorder.messages.empty());
}

// "%*D" writes the nets of all the pins in the group, "%#*D" their number, and "%%" a single
// percent sign. The alias lists pins in the order of use; asking for the width adds none, and pin
// 2 is absent because the text does not use it.
TEST_F(TemplatePins, PercentSignsStarPinsAndWidths) {
    templateNet a = net("A"), b = net("B"), c = net("C"), d = net("D");
    part.groups.push_back({"*D", {{"D0", &a}, {"D1", &b}, {"D2", &c}, {"D3", &d}}});
    EXPECT_EQ(substitute("U!U1 %*D w=%#*D 100%% %1"), 0);
    EXPECT_EQ(netlist, "U_U1" + std::string(9, ' ') + "A B C D w=4 100% N1");
    EXPECT_EQ(alias, "U_U1" + std::string(12, ' ') + "U1(D0=A D1=B D2=C D3=D 1=N1 )");
    int width = 0;
    EXPECT_EQ(pinGroupWidth(part, "D", width), 0);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(pinGroupWidth(part, "Q", width), tmplNoSuchPin);
}

// A fault ends the line where it happens, so "10k" is missing after the unknown pin 9, and the
// alias entry is still closed with its bracket. A net name that is not legal has already reached
// the netlist by then, but its pin does not reach the alias.
TEST_F(TemplatePins, FaultsAbandonTheLineAndCloseTheEntry) {
    templateNet bad = net("N(1)");
    part.pin("B", &bad).pin("P#1", &n1);
    struct row {
        const char* expanded;
        int status;
        const char* netlist;
        const char* alias;
        const char* message;
    } rows[] = {
        {"R!R1 %1 %9 10k", tmplNoSuchPin, "R_R1         N1 ", "R_R1            R1(1=N1 )",
         "Part R1: no such pin \"9\""},
        {"R!R1 %1 %*Q", tmplNoSuchPin, "R_R1         N1 ", "R_R1            R1(1=N1 )", "no such pin \"Q\""},
        {"R!R1 %B", tmplIllegalNetName, "R_R1         N(1)", "R_R1            R1()",
         "Part R1: has illegal Kelbor net name 'N(1)'  "},
        {"R!R1 %P#1", tmplIllegalPinName, "R_R1         N1", "R_R1            R1()",
         "Part R1: has illegal Kelbor pin name 'P#1'  "},
    };
    for (const row& r : rows) {
        alias.clear();
        recorder.messages.clear();
        EXPECT_EQ(substitute(r.expanded), r.status) << r.expanded;
        EXPECT_EQ(netlist, r.netlist) << r.expanded;
        EXPECT_EQ(alias, r.alias) << r.expanded;
        ASSERT_EQ(recorder.messages.size(), 1u) << r.expanded;
        EXPECT_EQ(recorder.messages[0].number, static_cast<unsigned>(r.status));
        EXPECT_NE(recorder.messages[0].text.find(r.message), std::string::npos) << recorder.messages[0].text;
    }
}

// After the first line the padding is smaller: "Y_Y1" is followed by four added spaces and
// "LONGDEVICE" by one, before the template's own. The "+" line continues the Y device, so its pin
// 2 joins that entry; the last line has no "!" and gets no entry.
TEST_F(TemplatePins, LaterLinesAreSpacedFromTheirOwnDeviceName) {
    part.pin("LONGPINNAME", &n2);
    EXPECT_EQ(substitute("X!X1 %LONGPINNAME\nY!Y1 %1\n+ %2\nLONGDEVICE %1"), 0);
    EXPECT_EQ(netlist, "X_X1" + std::string(9, ' ') + "N2\n" + "Y_Y1" + std::string(5, ' ') + "N1\n+ N2\n" +
                           "LONGDEVICE" + std::string(2, ' ') + "N1");
    EXPECT_EQ(alias, "X_X1" + std::string(12, ' ') + "X1(LONGPINNAME=N2 )\n" + "Y_Y1" + std::string(8, ' ') +
                         "Y1(1=N1 2=N2 )\n");
}

// Neither line has a "!", so the alias stays empty, and the alias name is made of the part's path
// and reference instead. Pins are collected for the two lines together, but not for a single line
// of this kind.
TEST_F(TemplatePins, LinesWithoutAnEntryStillCollectPins) {
    part.path = "X2.";
    EXPECT_EQ(substitute("Q1 %1\nQ2 %2"), 0);
    EXPECT_EQ(alias, "");
    EXPECT_EQ(aliasName, "X2.R1");
    EXPECT_EQ(pins, (std::vector<std::string>{"1", "2"}));
    pins.clear();
    EXPECT_EQ(substitute("Q1 %1"), 0);
    EXPECT_TRUE(pins.empty());
}

// V(OUT) is looked up under the part's path first and gives N0005; an apostrophe before the name
// skips the path and gives TOPOUT. NEW exists only without the path and its net has no name, which
// yields three question marks. Unknown names, quoted text and other functions stay as written.
TEST_F(TemplatePins, BraceExpressions) {
    fakePart block;
    block.set("refdes", "X1");
    part.up = &block;
    part.path = "X1.";
    templateNet inner = net("N0005"), top = net("TOPOUT"), unnamed = net("");
    fakePart r2;
    // I(R2) needs the device name of R2, which comes from this template: "R!X1.R2", written as
    // R_X1_R2.
    r2.set("refdes", "R2").set("TEMPLATE", "R^@REFDES %1 %2");
    r2.path = "X1.";
    r2.up = &block;
    fakeScope scope;
    scope.joined = {{"X1.OUT", &inner}, {"OUT", &top}, {"NEW", &unnamed}};
    scope.list = {&r2};
    struct row {
        const char* expanded;
        const char* netlist;
    } rows[] = {
        {"E!E1 %1 0 {V(OUT)*2}", "V(N0005)*2"},
        {"E!E1 %1 0 {V('OUT)}", "V(TOPOUT)"},
        {"E!E1 %1 0 {v(OUT,NEW)+I(R2)}", "v(N0005,\?\?\?)+I(R_X1_R2)"},
        {"E!E1 %1 0 {V(MISSING) \"V(OUT)\" V((x)) f(OUT)}", "V(MISSING) \"V(OUT)\" V((x)) f(OUT)"},
        {"E!E1 %1 {a} V(OUT) {b}", "a} V(N0005) {b"},  // one expression, first "{" to last "}"
    };
    for (const row& r : rows) {
        EXPECT_EQ(substitute(r.expanded, &scope), 0) << r.expanded;
        const std::size_t open = netlist.find('{');
        ASSERT_NE(open, std::string::npos);
        EXPECT_EQ(netlist.substr(open + 1, netlist.rfind('}') - open - 1), r.netlist) << netlist;
    }
    EXPECT_TRUE(recorder.messages.empty());
    // In turn: a brace, then a bracket left open, an empty argument, and a quote left open.
    for (const char* broken : {"E!E1 %1 {V(OUT)", "E!E1 %1 {V(OUT}", "E!E1 %1 {V(A,,B)}", "E!E1 %1 {\"open}"}) {
        recorder.messages.clear();
        EXPECT_NE(substitute(broken, &scope), 0) << broken;
        ASSERT_EQ(recorder.count(tmplSyntaxError), 1) << broken;
        EXPECT_NE(recorder.messages[0].text.find("expression"), std::string::npos);
    }
    // A bang name becomes legal up to the first character that cannot be part of it.
    EXPECT_EQ(substitute("E!E1 %1 !a.b.c+d/e f.g {!x.y+z.w}"), 0);
    EXPECT_NE(netlist.find("_a_b_c+d/e f.g {_x_y+z.w}"), std::string::npos) << netlist;
}

// The same five pins are written under different tools and settings. A net named "0" stays "0" and
// a high one is $D_HI throughout. The hidden pin V varies most: $G_VCC, VCC, or X1_VCC when a flat
// netlist localizes it with the block's reference.
TEST_F(TemplatePins, GlobalAndHiddenPins) {
    fakePart block;
    block.set("refdes", "X1");
    part.up = &block;
    part.path = "X1.";
    part.hierarchical = true;
    templateNet clk = net("CLK", tmplNetPlNameSet), ground = net("0", tmplNetPlNameSet),
                high = net("HI", tmplNetPlNameSet | tmplNetHigh), in = net("SIG", tmplNetPlNameSet, {"SIG", "IN"}),
                vcc = net("VCC");
    part.groups = {{"C", {{"C", &clk}}}, {"G", {{"G", &ground}}}, {"H", {{"H", &high}}},
                   {"I", {{"I", &in}}},  {"IN", {{"IN", &in}}},   {"V", {{"V", &vcc}}}};
    part.set("ipin(V)", "VCC");
    struct row {
        int tool;
        bool hierarchical;
        const char* localize;  // null: no setting
        const char* expected;
    } rows[] = {
        {1, true, nullptr, "$G_CLK 0 $D_HI IN $G_VCC"}, {7, true, "yes", "$G_CLK 0 $D_HI IN VCC"},
        {1, false, "yes", "CLK 0 $D_HI SIG X1_VCC"},    {1, false, "no", "CLK 0 $D_HI SIG VCC"},
        {2, true, nullptr, "CLK 0 $D_HI SIG VCC"},
    };
    for (const row& r : rows) {
        part.tool = r.tool;
        part.hierarchical = r.hierarchical;
        part.settings.clear();
        if (r.localize) part.settings["LocalizeHiddenPin"] = r.localize;
        EXPECT_EQ(substitute("U1 %C %G %H %I %V"), 0);
        EXPECT_EQ(netlist, std::string("U1") + std::string(9, ' ') + r.expected) << r.tool << r.hierarchical;
    }
    // Changes the name in place and answers whether it did. Ground, names that already begin with
    // "$G_" in either case, and the "$D_" names are left alone.
    std::string name = "N";
    EXPECT_TRUE(globalNetName(name));
    EXPECT_EQ(name, "$G_N");
    for (const char* kept : {"0", "$g_x", "$D_LO", "$D_HI", "$D_X", "$D_NC"}) {
        name = kept;
        EXPECT_FALSE(globalNetName(name)) << kept;
        EXPECT_EQ(name, kept);
    }
}

// A net with logic pins alone gets the prefix X$UPL_, its dot becomes an underscore and its
// brackets go, so "Q.1[2]" ends as Q_12. A net that is also analog keeps its name.
TEST_F(TemplatePins, LogicSynthesisNetsAreQualified) {
    templateNet upl = net("Q.1[2]", tmplNetLogicPins), both = net("M", tmplNetLogicPins | tmplNetAnalog);
    part.groups = {{"1", {{"1", &upl}}}, {"2", {{"2", &both}}}};
    EXPECT_EQ(substitute("R!R1 %1 %2"), 0);
    EXPECT_EQ(netlist, "R_R1" + std::string(9, ' ') + "X$UPL_Q_12 M");
}

// Pins are sorted unless SortPin is "no", and digits count as numbers, which puts IN2 before IN10.
// The pin on net 0 is left out. A hierarchical line also leaves out the hidden VDD pin and ends
// with the parameters.
TEST_F(TemplatePins, BlockInstanceLineOrdersItsPins) {
    templateNet a = net("NA"), b = net("NB"), c = net("NC"), g = net("0");
    part.set("refdes", "X5");
    part.groups = {{"IN10", {{"IN10", &a}}},
                   {"IN2", {{"IN2", &b}}},
                   {"0", {{"0", &g}}},
                   {"out", {{"out", &c}}},
                   {"VDD", {{"VDD", &c}}}};
    part.set("ipin(VDD)", "VDD");
    part.params = "PARAMS: G=1";
    struct row {
        const char* sortPin;
        bool hierarchical;
        const char* expected;
    } rows[] = {
        {nullptr, false, "NB NA NC NC AMP"},
        {"yes", false, "NB NA NC NC AMP"},
        {"no", false, "NA NB NC NC AMP"},
        {nullptr, true, "NB NA NC AMP PARAMS: G=1"},
    };
    for (const row& r : rows) {
        part.settings.clear();
        if (r.sortPin) part.settings["SortPin"] = r.sortPin;
        part.hierarchical = r.hierarchical;
        std::string line;
        alias.clear();
        EXPECT_EQ(blockInstanceLine(part, "AMP", line, alias), 0);
        EXPECT_EQ(line, "X_X5" + std::string(10, ' ') + r.expected) << (r.sortPin ? r.sortPin : "-");
    }
    EXPECT_EQ(alias, "X_X5" + std::string(12, ' ') + "X5(IN2=NB IN10=NA out=NC )");
}

// The flow flag of the part decides which nets are rewritten. In the logic flow Q.1 becomes
// X$UPL.Q_1 and F stays; in the FPGA flow F is written from its plName, where "PAD.3/IO" turns
// into X_PAD_3.IO.
TEST_F(TemplatePins, DeviceAliasOfLogicAndFpgaParts) {
    templateNet upl = net("Q.1", tmplNetLogicPins), fp = net("F", tmplNetFpgaPins),
                nc = net("Z", tmplNetFpgaPins | tmplNetNoConnect);
    fp.plName = "PAD.3/IO";
    part.path = "X1.";
    part.groups = {{"A", {{"A", &upl}}}, {"B", {{"B", &fp}}}};
    part.flags = tmplPartLogicFlow;
    EXPECT_EQ(writeDeviceAlias(part, alias, outputs), 0);
    EXPECT_EQ(alias, "_UPL   X1.R1(A=X$UPL.Q_1 B=F )");
    EXPECT_EQ(device, "_UPL");
    EXPECT_EQ(aliasName, "X1.R1");

    alias.clear();
    part.flags = tmplPartFpgaFlow;
    templateNet mixed = net("N1", tmplNetAnalog | tmplNetFpgaPins);
    part.groups = {{"B", {{"B", &fp}}}, {"C", {{"C", &nc}}}, {"D#", {{"D#", &mixed}}}};
    // Unlike a fault in substitutePins, the illegal pin name D# is reported but its pair is still
    // written to the entry.
    EXPECT_EQ(writeDeviceAlias(part, alias), tmplIllegalPinName);
    EXPECT_EQ(alias, "_   X1.R1(B=X_PAD_3.IO C=X_$D_NC D#=N1 )");
    EXPECT_EQ(recorder.count(tmplIllegalPinName), 1);
}

// Path and reference must both match, each without regard to case. Both parts are called U1, so
// the path alone tells them apart, and an unknown path finds nothing.
TEST_F(TemplatePins, FindByPathAndRefdes) {
    fakePart a, b;
    a.set("refdes", "U1");
    b.set("REFDES", "u1");
    b.path = "X1.";
    std::vector<const expansionContext*> list{&a, &b};
    EXPECT_EQ(findByPathAndRefdes(list, "", "u1"), &a);
    EXPECT_EQ(findByPathAndRefdes(list, "x1.", "U1"), &b);
    EXPECT_EQ(findByPathAndRefdes(list, "X2.", "U1"), nullptr);
}

}  // namespace
