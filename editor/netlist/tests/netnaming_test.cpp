// Net naming and the net-level writers, on net lists made directly.
#include "editor/netlist/netnaming.h"

#include <algorithm>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "editor/netlist/tests/netlistfake.h"

using namespace nltest;

namespace {

class NamingTest : public ::testing::Test {
protected:
    void SetUp() override {
        theNetlistReporter().setDesign("/d/top.sch", nullptr);
        theNetlistReporter().setErrorHandler(&capture);
    }
    void TearDown() override {
        theNetlistReporter().setErrorHandler(nullptr);
        theNetlistReporter().clear();
    }
    net* add(std::vector<std::string> local = {}, std::vector<std::string> global = {}, unsigned flags = 0) {
        net* n = nets.create();
        for (const auto& s : local) nets.addLocalName(n, s);
        for (const auto& s : global) nets.addGlobalName(n, s);
        n->flags |= flags;
        nets.attach(n);
        return n;
    }
    std::string names() const {
        std::string s;
        for (net* n : nets.liveNets()) s += (s.empty() ? "" : " ") + netFinalName(*n);
        return s;
    }
    captureHandler capture;
    netList nets;
    namingState state;
};

TEST_F(NamingTest, TemplatesHoldExactlyOneIntegerConversion) {
    struct row {
        const char* tmpl;
        bool usable;
        const char* seven;  // the template formatted with 7 (the fallback "$N_%04ld" when unusable)
    };
    const row rows[] = {
        {"$N_%04ld", true, "$N_0007"},
        {"NN_%d", true, "NN_7"},
        {"N%%%03x", true, "N%007"},
        {"%s", false, "$N_0007"},
        {"%d_%d", false, "$N_0007"},
        {"PLAIN", false, "$N_0007"},
        {"%n", false, "$N_0007"},
        {"%99999d", false, "$N_0007"},
        {"%lld", true, "7"},
        {"N%", false, "$N_0007"},
        {"%.999999999d", false, "$N_0007"},
        {"N%.3d", true, "N007"},
        {"%5.9999d", false, "$N_0007"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(isNameTemplate(r.tmpl), r.usable) << r.tmpl;
        EXPECT_EQ(formatNameTemplate(r.tmpl, 7, defaultNetTemplate), r.seven) << r.tmpl;
    }
}

// A template read once names many nets: padding, sign and width as the conversion writes them,
// and each name replaces the last one in the pass's string.
TEST_F(NamingTest, ATemplateReadOnceWritesEachNumber) {
    struct row {
        const char* tmpl;
        long number;
        const char* name;
    };
    const row rows[] = {
        {"$N_%04ld", 0, "$N_0000"},
        {"$N_%04ld", 12345, "$N_12345"},
        {"$N_%04ld", -5, "$N_-005"},
        {"NN_%d", 0, "NN_0"},
        {"%d", 2147483648L, "2147483648"},
        {"N%%%004u%%", 9, "N%0009%"},
        {"%5d", 42, "   42"},
        {"%-4dY", 3, "3   Y"},
        {"%.3d", 5, "005"},
        {"%+d", 5, "+5"},
        {"%x", 255, "ff"},
        {"PLAIN", 7, "$N_0007"},
    };
    std::string name = "left from the last net";
    for (const row& r : rows) {
        nameTemplate(r.tmpl, defaultNetTemplate).format(r.number, name);
        EXPECT_EQ(name, r.name) << r.tmpl << " " << r.number;
        EXPECT_EQ(formatNameTemplate(r.tmpl, r.number, defaultNetTemplate), r.name) << r.tmpl;
    }
}

TEST_F(NamingTest, GeneratedNamesInNetOrderAndConflicts) {
    add();
    add({"CLK"});
    add();
    add({}, {"X1.DATA"});
    add();
    EXPECT_EQ(nameNets(nets, defaultNetTemplate, state, false), 0);
    // Labelled nets use no number.
    EXPECT_EQ(names(), "$N_0001 CLK $N_0002 X1.DATA $N_0003");
    EXPECT_EQ(state.counter, 3);

    // A label equal to a generated name: reported once, however many nets meet it.
    netList other;
    nets.clear();
    state = namingState{};
    add();
    add({"$N_0001"});
    add({}, {"$N_0001"});
    EXPECT_EQ(nameNets(nets, defaultNetTemplate, state, false), msgNameConflict);
    EXPECT_EQ(capture.count(msgNameConflict), 1);
    EXPECT_NE(capture.messages[0].text.find("Signal name $N_0001 conflicts"), std::string::npos);
}

// A label is checked against the names generated before it and after it, as the template writes
// them (letter case aside), and against those of an earlier naming with the same state.
TEST_F(NamingTest, ALabelConflictsOnlyWithANameTheTemplateGave) {
    struct row {
        const char* tmpl;
        std::vector<const char*> nets;  // "" takes a generated name, other texts are labels
        const char* earlier;            // a naming before, with the same state: its nets
        int conflicts;
        const char* earlierTmpl = nullptr;  // the earlier naming's template, when not the same
    };
    const std::vector<row> rows = {
        {defaultNetTemplate, {"", "", "$n_0002"}, nullptr, 1},   // generated before the label
        {defaultNetTemplate, {"$N_0002", "", ""}, nullptr, 1},   // generated after it
        {defaultNetTemplate, {"", "", "$N_02"}, nullptr, 0},     // not as the template writes 2
        {defaultNetTemplate, {"", "", "$N_00002"}, nullptr, 0},  // nor with a zero more
        {defaultNetTemplate, {"", "", "$N_0003"}, nullptr, 0},   // not generated (yet)
        {defaultNetTemplate, {"", "", "$N_0000"}, nullptr, 0},   // numbers start at 1
        {defaultNetTemplate, {"", "$N_X001"}, nullptr, 0},       // no number
        {defaultNetTemplate, {"$N_0001"}, "g", 1},               // generated by the earlier naming
        {defaultNetTemplate, {"", "$N_0002"}, "g", 1},           // the earlier naming's numbers go on
        // An earlier naming by another template: its numbers go on, its names do not.
        {defaultNetTemplate, {"", "NET2"}, "g", 0, "net%d"},
        {defaultNetTemplate, {"", "$N_0002"}, "g", 1, "net%d"},
        {defaultNetTemplate, {"NET1"}, "g", 1, "net%d"},
        {"net%d", {"", "", "NET2", "Net1"}, nullptr, 2},
        {"net%d", {"", "", "NET02"}, nullptr, 0},
        {"A%dB", {"", "", "a2b", "A2", "2B"}, nullptr, 1},
    };
    for (const row& r : rows) {
        nets.clear();
        state = namingState{};
        capture.messages.clear();
        if (r.earlier) {
            add();
            EXPECT_EQ(nameNets(nets, r.earlierTmpl ? r.earlierTmpl : r.tmpl, state, false), 0) << r.tmpl;
            nets.clear();
        }
        for (const char* n : r.nets) {
            if (*n) add({n});
            else add();
        }
        const int status = nameNets(nets, r.tmpl, state, false);
        EXPECT_EQ(capture.count(msgNameConflict), r.conflicts) << r.tmpl << " " << r.nets.back();
        EXPECT_EQ(status, r.conflicts ? msgNameConflict : 0) << r.tmpl << " " << r.nets.back();
    }
}

TEST_F(NamingTest, NameChoiceRules) {
    struct row {
        const char* name;
        std::vector<std::string> local, global;
        unsigned flags;
        std::string pl;
        const char* expected;
    };
    const std::vector<row> rows = {
        {"ground wins", {"VCC", "0"}, {"A"}, 0, "", "0"},
        {"local before global", {"L"}, {"G"}, 0, "", "L"},
        {"':' names skipped", {"U1:3"}, {"G"}, 0, "", "G"},
        {"logic name", {"L"}, {}, netPlNamed, "PLN", "PLN"},
        {"logic name with ':' ignored", {"L"}, {}, netPlNamed, "U1:A", "L"},
        {"FPGA: the global with fewer levels", {"A.B.C"}, {"X.Y"}, netFpgaPins, "", "X.Y"},
        {"FPGA: equal levels take the local", {"A.B"}, {"X.Y"}, netFpgaPins, "", "A.B"},
        {"FPGA: only ':' names", {"U1:A"}, {}, netFpgaPins, "", "GEN"},
    };
    for (const row& r : rows) {
        netList l;
        net* n = l.create();
        for (const auto& s : r.local) l.addLocalName(n, s);
        for (const auto& s : r.global) l.addGlobalName(n, s);
        n->flags |= r.flags;
        n->editDetail().plName = r.pl;
        bool generated = true;
        EXPECT_EQ(assignNetName(*n, "GEN", generated), r.expected) << r.name;
        EXPECT_EQ(generated, std::string(r.expected) == "GEN") << r.name;
    }
}

TEST_F(NamingTest, LogicNetsPowerNamesAndTheCounterFlag) {
    net* hi = add({}, {}, netLogicPins | netHigh);
    addLogicPinName(*hi, "U1", "A");
    net* a = add({}, {}, netLogicPins);
    addLogicPinName(*a, "U2", "B");
    net* b = add({}, {}, netLogicPins);
    addLogicPinName(*b, "U2", "B");  // the same key: stable order keeps a before b
    net* lo = add({}, {}, netLogicPins | netLow);
    addLogicPinName(*lo, "U0", "Z");
    add();  // an ordinary unnamed net after the logic ones
    EXPECT_EQ(nameNets(nets, defaultNetTemplate, state, false), 0);
    EXPECT_EQ(netFinalName(*hi), "NPL_HI");
    EXPECT_EQ(netFinalName(*lo), "NPL_LO");
    EXPECT_EQ(netFinalName(*a), "NPL_0001");
    EXPECT_EQ(netFinalName(*b), "NPL_0002");
    // The logic-named nets neither took nor skipped a number of the ordinary counter.
    EXPECT_EQ(netFinalName(*nets.liveNets().back()), "$N_0001");
    std::string list;
    writeLogicNetList(nets, list);
    EXPECT_EQ(list, "NPL_0001 U2:B\nNPL_0002 U2:B\nNPL_HI*  U1:A\nNPL_LO*  U0:Z\n");
}

TEST_F(NamingTest, PowerPortsWithBothSupplies) {
    board bd;
    page& p = bd.addPage();
    auto g = twoPinSymbol('g', "1", nullptr);
    auto r = twoPinSymbol('p');
    wire* w = bd.addWire(p, point{0, 0}, point{50, 0});
    bd.join(p, bd.addPort(p, *g, point{0, 0}, "$D_HI"), 0, w);
    bd.join(p, bd.addPort(p, *g, point{50, 0}, "$D_LO"), 0, w);
    bd.join(p, bd.addPart(p, *r, point{60, 0}, "R1"), 0, w);
    bd.join(p, bd.addPort(p, *g, point{200, 0}, "PLSIG"), 0, bd.addWire(p, point{200, 0}, point{300, 0}));
    connCtx ctx;
    ctx.toolType = 1;
    ctx.unconnectedPins = false;
    buildConnectivity(ctx, bd.design, nullptr);
    EXPECT_EQ(markPowerAndLogicNets(ctx.nets, ctx.parts, ctx.globalPorts, false), msgErc);
    EXPECT_EQ(capture.count(msgHiAndLo), 2);  // once per supply port on the net
    EXPECT_NE(capture.messages.back().text.find("Net <unnamed> has both HI and LO attached."), std::string::npos);
    net* pl = ctx.nets.netOf(ctx.globalPorts.back()->members[0].conn);
    EXPECT_TRUE(pl->flags & netPlNamed);
    EXPECT_EQ(pl->detail().plName, "PLSIG");
    net* power = ctx.nets.netOf(ctx.globalPorts[0]->members[0].conn);
    EXPECT_EQ(netDisplayName(*power), "$D_HI");
    // A supply name is a flag, yet found by name: a second $D_HI port joins the same net.
    EXPECT_EQ(ctx.nets.findByName("$d_hi"), power);
    EXPECT_EQ(ctx.nets.findOrCreate("$D_LO"), power);
    EXPECT_TRUE(power->flags & netAnalog);  // R1 is an analog leaf
}

TEST_F(NamingTest, PortPinNamesJoinPartPins) {
    board bd;
    page& p = bd.addPage();
    auto g = twoPinSymbol('g', "1", nullptr);
    auto r = twoPinSymbol('p');
    part* r1 = bd.addPart(p, *r, point{0, 0}, "R1");
    bd.join(p, r1, 0, bd.addWire(p, point{0, 0}, point{5, 0}, "N"));
    bd.join(p, bd.addPort(p, *g, point{100, 0}, "R1:2"), 0, bd.addWire(p, point{100, 0}, point{150, 0}, "M"));
    bd.join(p, bd.addPort(p, *g, point{300, 0}, "R9:1"), 0, bd.addWire(p, point{300, 0}, point{350, 0}));
    connCtx ctx;
    ctx.toolType = 1;
    ctx.unconnectedPins = false;
    buildConnectivity(ctx, bd.design, nullptr);
    const std::size_t before = ctx.nets.countLive();
    joinPortPinNames(ctx.nets, ctx.parts, ctx.globalPorts);
    EXPECT_EQ(ctx.nets.countLive(), before - 1);  // R9 is no record: nothing changes for it
    net* pin2 = ctx.nets.netOf(ctx.parts.records[0]->pins[1].members[0].conn);
    EXPECT_TRUE(pin2->hasGlobalName("M"));
}

TEST_F(NamingTest, WritersOfNets) {
    net* n = add({"A[3]"});
    n->name = "X1.D[3]";
    n->named = true;
    int counter = 0;
    EXPECT_EQ(floatingNetResistorLine(*n, counter, "{1/GMIN}"), "R__UC0001    X1_D3  0  {1/GMIN}\n");
    EXPECT_EQ(floatingNetResistorLine(*n, counter, "1G"), "R__UC0002    X1_D3  0  1G\n");

    EXPECT_EQ(subcircuitNodeName("X1.N/2", false), "X_X1_N.2");
    EXPECT_EQ(subcircuitNodeName("X1.N", true), "X1.N");

    // Terminals packed into lines under 80 characters.
    net* t = add();
    for (int i = 1; i <= 9; ++i) addTerminal(*t, "R" + std::to_string(i), "1");
    addTerminal(*t, "r1", "1");  // already there
    t->editDetail().attributes.push_back({"WIDTH", "10"});
    std::string out;
    printNetTerminals(*t, out, "NET '%s'\n", "%s-%s", "ATTR %s=%s\n", "N1");
    EXPECT_EQ(out,
              "NET 'N1'\nATTR WIDTH=10\n"
              "R1-1        R2-1        R3-1        R4-1        R5-1        R6-1        \n"
              "R7-1        R8-1        R9-1        \n");
    out.clear();
    t->editDetail().attributes.clear();
    printNetTerminals(*t, out, nullptr, "%s %s\n", "END\n", nullptr);
    EXPECT_EQ(out.substr(0, 5), "R1 1\n");
    EXPECT_EQ(out.substr(out.size() - 4), "END\n");

    // Aliases: every name but "0" and "$$P..." maps to the display name.
    net* al = add({"OUT", "0", "$$P1"}, {"X1.OUT"});
    al->name = "OUT";
    al->named = true;
    std::vector<std::string> pairs;
    writeNetAliases(
        *al, [&](const std::string& a, const std::string& b) { pairs.push_back(a + "=" + b); }, false, false);
    EXPECT_EQ(pairs, (std::vector<std::string>{"OUT=OUT", "X1.OUT=OUT"}));
    pairs.clear();
    al->flags |= netLogicPins;
    writeNetAliases(
        *al, [&](const std::string& a, const std::string& b) { pairs.push_back(a + "=" + b); }, false, false);
    EXPECT_EQ(pairs.front(), "OUT=X$UPL.OUT");
    // Node equivalences: only for a hierarchical design and a net with a logic name.
    pairs.clear();
    net* eq = add({"SIG"});
    eq->name = "SIG";
    eq->named = true;
    writeNodeEquivalences(*eq, true, [&](const std::string& a, const std::string& b) { pairs.push_back(a + "=" + b); });
    EXPECT_TRUE(pairs.empty());
    eq->flags |= netPlNamed;
    writeNodeEquivalences(*eq, true, [&](const std::string& a, const std::string& b) { pairs.push_back(a + "=" + b); });
    EXPECT_EQ(pairs, (std::vector<std::string>{"$G_SIG=SIG", "$G_SIG=SIG", "SIG=SIG"}));
}

// A net's names all map to its one node: its display name with dots made '_', a logic net's behind
// the prefix of its subcircuit (whose own dot stays), an FPGA net's as a subcircuit node, a power
// net's fixed name, and with `globalise` a logic-named net's global name; "0" and "$$P" names are
// never written.
TEST_F(NamingTest, EveryNameOfANetMapsToItsNode) {
    const struct {
        const char* what;
        unsigned flags;
        bool globalise;
        const char* mapped;
    } rows[] = {
        {"plain", 0, false, "X1_A_B"},
        {"logic pins only", netLogicPins, false, "X$UPL.X1_A_B"},
        {"logic pins of a power net", netLogicPins | netHigh, false, "$D_HI"},
        {"logic and analog pins", netLogicPins | netAnalog, false, "X1_A_B"},
        {"FPGA pins", netFpgaPins, false, "X_X1_A_B"},
        {"FPGA and analog pins", netFpgaPins | netAnalog, false, "X1_A_B"},
        {"a logic name, globalised", netPlNamed, true, "$G_X1_A_B"},
        {"a logic name, not globalised", netPlNamed, false, "X1_A_B"},
        {"a low power net, globalised", netLow | netPlNamed, true, "$D_LO"},
    };
    for (const auto& row : rows) {
        net* n = add({"X1.A.B", "0", "$$P2", "OUT"}, {"G.X"});
        n->name = "X1.A.B";
        n->named = true;
        n->flags |= row.flags;
        std::vector<std::string> pairs;
        writeNetAliases(
            *n, [&](const std::string& a, const std::string& b) { pairs.push_back(a + "=" + b); }, false,
            row.globalise);
        const std::string m = row.mapped;
        EXPECT_EQ(pairs, (std::vector<std::string>{"X1.A.B=" + m, "OUT=" + m, "G.X=" + m})) << row.what;
    }
    // A net of "0" and "$$P" names alone writes nothing.
    net* ground = add({"0", "$$P1"});
    ground->name = "0";
    ground->named = true;
    std::vector<std::string> pairs;
    writeNetAliases(
        *ground, [&](const std::string& a, const std::string& b) { pairs.push_back(a + "=" + b); }, false, false);
    EXPECT_TRUE(pairs.empty());
}

TEST_F(NamingTest, ErcClassesAndMixedNets) {
    struct row {
        std::int16_t unknown, in, out, bidir;
        unsigned flags;
        int cls;
    };
    const row rows[] = {{1, 0, 1, 0, 0, 3}, {0, 2, 0, 0, 0, 1},       {0, 0, 0, 1, 0, 2}, {0, 0, 2, 0, 0, 4},
                        {0, 0, 1, 1, 0, 5}, {0, 1, 1, 0, netHigh, 6}, {0, 1, 1, 0, 0, 0}};
    for (const row& r : rows) {
        net n;
        std::int16_t* erc = n.editDetail().erc;
        erc[0] = r.unknown;
        erc[1] = r.in;
        erc[2] = r.out;
        erc[3] = r.bidir;
        n.flags = r.flags;
        EXPECT_EQ(netErcClass(n), r.cls);
    }
    net m;
    m.flags = netLogicPins | netAnalog;
    EXPECT_TRUE(isMixedNet(m));
    m.flags = netLogicPins;
    EXPECT_FALSE(isMixedNet(m));
}

}  // namespace

namespace {

TEST_F(NamingTest, NetAttributesAndTerminalsAsNets) {
    board bd;
    page& p = bd.addPage();
    auto r = twoPinSymbol('p');
    part* r1 = bd.addPart(p, *r, point{0, 0}, "R1");
    wire* a = bd.addWire(p, point{0, 0}, point{5, 0});
    wire* b = bd.addWire(p, point{0, 0}, point{0, 5});
    a->attributes = new attrList;
    b->attributes = new attrList;
    a->attributes->append(attribute::attributeByName("WIDTH", "10"));
    b->attributes->append(attribute::attributeByName("WIDTH", "20"));
    b->attributes->append(attribute::attributeByName("CLASS", "PWR"));
    bd.join(p, r1, 0, a);
    bd.join(p, r1, 0, b);
    connCtx ctx;
    ctx.toolType = 3;
    ctx.unconnectedPins = false;
    buildConnectivity(ctx, bd.design, nullptr);
    net* n = ctx.nets.netOf(ctx.parts.records[0]->pins[0].members[0].conn);
    EXPECT_EQ(collectNetAttributes(*n), msgNetlistWarnings);
    EXPECT_EQ(capture.count(msgNetAttributeConflict), 1);
    EXPECT_NE(capture.messages.back().text.find("Net: <unnamed> Attribute WIDTH=10 conflicts with WIDTH=20"),
              std::string::npos);
    ASSERT_NE(findNetAttribute(*n, "class"), nullptr);
    EXPECT_EQ(findNetAttribute(*n, "WIDTH")->value, "10");
    addNetAttribute(*n, "WIDTH", "99");  // present: unchanged
    EXPECT_EQ(findNetAttribute(*n, "WIDTH")->value, "10");
    EXPECT_EQ(collectNetAttributes(*n), 0);  // collected once

    net* t = add();
    addTerminal(*t, "U1", "3");
    addTerminal(*t, "U2", "4");
    state.labelNames.insert("$N_0002");
    std::string out;
    EXPECT_EQ(printTerminalsAsNets(*t, out, "NET %s\n", "%s.%s", "END\n", defaultNetTemplate, state), msgNameConflict);
    EXPECT_EQ(out, "NET $N_0001\nU1.3\nEND\nNET $N_0002\nU2.4\nEND\n");
    EXPECT_EQ(countLiveNets(nets), 1u);
    clearNetList(nets);
    EXPECT_EQ(countLiveNets(nets), 0u);
}

// A merge carries what the absorbed net collected for the writers, whether or not the surviving
// net had made its own record yet; a net that never collected anything reads as empty.
TEST_F(NamingTest, MergeCarriesTerminalsAttributesAndTheFirstPath) {
    net* plain = add();
    EXPECT_FALSE(plain->hasDetail());
    EXPECT_TRUE(plain->detail().terminals.empty());
    EXPECT_EQ(logicSortKey(*plain), "");

    struct row {
        const char* name;
        bool intoHasOwn;  // the surviving net collected a terminal, path and logic name first
    };
    for (const row& r : {row{"into bare", false}, row{"into with its own", true}}) {
        net* into = add();
        net* other = add();
        if (r.intoHasOwn) {
            addTerminal(*into, "R1", "1");
            into->editDetail().hierPath = "A.";
            setLogicName(*into, "PL_A");
        }
        addTerminal(*other, "R2", "2");
        addNetAttribute(*other, "WIDTH", "10");
        other->editDetail().wireAttributes.push_back({"CLASS", "P"});
        other->editDetail().hierPath = "B.";
        setLogicName(*other, "PL_B");
        addLogicPinName(*other, "U1", "Q");
        nets.nodeAttributes(nets.attach(other)).push_back({"NODE", "N"});
        ++other->editDetail().erc[2];  // an output pin of a logic part
        ASSERT_EQ(nets.join(into, other), into) << r.name;
        EXPECT_EQ(into->detail().erc[2], 1) << r.name;
        EXPECT_EQ(other->detail().erc[2], 0) << r.name;

        std::string terminals;
        for (const auto& t : into->detail().terminals) terminals += t.first + "-" + t.second + " ";
        EXPECT_EQ(terminals, r.intoHasOwn ? "R1-1 R2-2 " : "R2-2 ") << r.name;
        EXPECT_EQ(into->detail().hierPath, r.intoHasOwn ? "A." : "B.") << r.name;
        std::string logic;
        EXPECT_EQ(logicName(*into, logic), false) << r.name;
        EXPECT_EQ(logic, r.intoHasOwn ? "PL_A" : "") << r.name;  // the logic name stays with its net
        EXPECT_TRUE(into->detail().pinNames.empty()) << r.name;
        EXPECT_EQ(collectNetAttributes(*into), 0) << r.name;
        std::string attrs;
        for (const netAttr& a : into->detail().attributes) attrs += a.name + "=" + a.value + " ";
        EXPECT_EQ(attrs, "WIDTH=10 CLASS=P NODE=N ") << r.name;
        EXPECT_TRUE(other->detail().terminals.empty() && other->detail().attributes.empty()) << r.name;
    }
}

// Nodes and nets are kept in blocks: many of them stay where they were made, chained in order.
TEST_F(NamingTest, ManyNodesStayChainedAcrossBlocks) {
    constexpr int count = 2500;
    net* a = add();
    net* b = add();
    std::vector<netConn*> made;
    for (int i = 0; i < count; ++i) made.push_back(nets.attach(i % 2 ? b : a));
    nets.nodeAttributes(made.back()).push_back({"LAST", "1"});
    nets.join(a, b);
    std::size_t chained = 0;
    for (netConn* c = a->firstNode(); c; c = a->nextNode(c)) {
        ++chained;
        EXPECT_EQ(nets.netOf(c), a);
    }
    EXPECT_EQ(chained, a->connCount);
    EXPECT_EQ(a->connCount, static_cast<std::size_t>(count + 2));
    ASSERT_NE(nets.findNodeAttributes(made.back()), nullptr);
    EXPECT_EQ(nets.findNodeAttributes(made.back())->size(), 1u);
    EXPECT_EQ(nets.findNodeAttributes(made.front()), nullptr);
}

// A pin node waiting for its net ends, once joined, exactly as the node of a net of its own made at
// once would: the same places in the order (a never-made net reads as a merged-away one), the
// same survivors, names, representatives and node order.
TEST(WaitingNodes, JoinAsNetsMadeAtOnce) {
    // Steps: "p<id>" a pin node (representative id, kind 1); "n<names>" a net of those local names
    // with a node; "r<i>" reads node i's net; "j<i><k>" joins the net of node k into that of i (the
    // walk's order: i is a made net or a pin, k the other side).
    struct row {
        const char* name;
        std::vector<std::string> steps;
    };
    const std::vector<row> rows = {
        {"a later pin joins an earlier net", {"nA", "p10", "j01"}},
        {"an earlier pin keeps its place, the names as a merge orders them", {"p10", "nCD", "j10"}},
        {"two waiting pins, the smaller representative", {"p10", "p5", "j01", "nE"}},
        {"a pin read before the join", {"p10", "nF", "r0", "j10"}},
        {"a pin joined twice", {"nA", "p7", "nB", "j01", "j21"}},
        {"a pin left waiting until the order is read", {"p3", "nA", "p4", "j12"}},
    };
    auto describe = [](const netList& l, const std::vector<netConn*>& nodes) {
        std::string out;
        for (net* n : l.all()) {
            if (!n->live()) {
                out += "[dead]";
                continue;
            }
            out += "[" + std::to_string(n->order) + " rep " + std::to_string(n->repId) + "/" +
                   std::to_string(n->repKind()) + " names";
            for (const std::string& s : n->localNames()) out += " " + s;
            out += " nodes";
            for (netConn* c = n->firstNode(); c; c = n->nextNode(c)) {
                for (std::size_t i = 0; i < nodes.size(); ++i) out += nodes[i] == c ? " " + std::to_string(i) : "";
            }
            out += n->flags & netChanged ? " changed]" : "]";
        }
        return out;
    };
    for (const row& r : rows) {
        netList atOnce, waiting;
        std::vector<netConn*> a, w;
        for (const std::string& step : r.steps) {
            const std::string arg = step.substr(1);
            if (step[0] == 'p') {
                const int id = std::stoi(arg);
                net* n = atOnce.create();
                n->offerRepresentative(id, 1);
                a.push_back(atOnce.attach(n));
                w.push_back(waiting.attachPending(id, 1));
            } else if (step[0] == 'n') {
                for (netList* l : {&atOnce, &waiting}) {
                    net* n = l->create();
                    for (char c : arg) l->addLocalName(n, std::string(1, c));
                    (l == &atOnce ? a : w).push_back(l->attach(n));
                }
            } else if (step[0] == 'r') {
                const std::size_t i = std::stoul(arg);
                EXPECT_EQ(waiting.netOf(w[i])->order, atOnce.netOf(a[i])->order) << r.name;
            } else {
                const std::size_t i = step[1] - '0', k = step[2] - '0';
                atOnce.join(atOnce.netOf(a[i]), atOnce.netOf(a[k]));
                if (waiting.pending(w[k])) waiting.joinPending(waiting.netOf(w[i]), w[k]);
                else waiting.join(waiting.netOf(w[i]), waiting.netOf(w[k]));
            }
        }
        EXPECT_EQ(waiting.size(), atOnce.size()) << r.name;
        EXPECT_EQ(describe(waiting, w), describe(atOnce, a)) << r.name;
        for (std::size_t i = 0; i < w.size(); ++i) EXPECT_FALSE(waiting.pending(w[i])) << r.name << " node " << i;
        waiting.purgeDead();
        atOnce.purgeDead();
        EXPECT_EQ(describe(waiting, w), describe(atOnce, a)) << r.name << " (purged)";
    }
}

// A net's names keep the order the name rules give them whatever the list's storage does: grown
// past its first block, copied, assigned, thinned and released.
TEST(NetListTest, NameListsKeepTheirOrderThroughGrowthCopiesAndErasure) {
    netList l;
    net* n = l.create();
    for (const char* name : {"B", "X1.N1", "A", "X2.N2", "C", "X3.N3"}) l.addLocalName(n, name);
    const std::vector<std::string> ordered = {"C", "A", "B", "X1.N1", "X2.N2", "X3.N3"};
    EXPECT_EQ(n->localNames(), ordered);
    EXPECT_TRUE(n->hasLocalName("x2.n2"));
    EXPECT_FALSE(l.addLocalName(n, "a"));  // already there, in any case
    netNameList copy = n->localNames();
    copy.eraseIf([](const std::string& s) { return s.find('.') != std::string::npos; });
    EXPECT_EQ(copy, (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(n->localNames(), ordered);  // the copy owns its names
    netNameList moved = std::move(copy);
    EXPECT_EQ(std::vector<std::string>(moved), (std::vector<std::string>{"C", "A", "B"}));
    moved = std::vector<std::string>{"D"};
    EXPECT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved.front(), "D");
    moved.eraseIf([](const std::string&) { return true; });
    EXPECT_TRUE(moved.empty());
    moved.push_back("E");
    EXPECT_EQ(moved[0], "E");

    // A global name starting with '$' first sends the names after it to the tail.
    net* g = l.create();
    for (const char* name : {"$G", "P", "Q"}) l.addGlobalName(g, name);
    EXPECT_EQ(g->globalNames(), (std::vector<std::string>{"$G", "P", "Q"}));
    // The names move with a merge; the net merged away gives its lists back.
    net* into = l.join(n, g);
    EXPECT_EQ(into, n);
    EXPECT_TRUE(g->localNames().empty() && g->globalNames().empty());
    EXPECT_EQ(n->globalNames().size(), 3u);
}

// A net's final name reads as its text, and as an empty one while it has none: a name set empty is
// none, a longer name than a string holds in place is kept whole, and a record made empty again
// (as a net given back is) has none.
TEST(NetListTest, AFinalNameReadsAsItsTextAndAnEmptyNameAsNone) {
    netList l;
    net* n = l.create();
    EXPECT_TRUE(n->name.empty());
    EXPECT_EQ(n->name.str(), "");
    const std::string names[] = {"N00001", "", "A_NAME_LONGER_THAN_A_STRING_HOLDS_IN_PLACE", "VG", ""};
    for (const std::string& given : names) {
        n->name = given;
        EXPECT_EQ(n->name.empty(), given.empty()) << given;
        EXPECT_EQ(n->name.str(), given);
        EXPECT_EQ(n->name.size(), given.size());
        EXPECT_STREQ(n->name.c_str(), given.c_str());
        EXPECT_TRUE(n->name == given);
        n->named = true;
        EXPECT_EQ(netFinalName(*n), given);
    }
    n->name = "KEPT";
    EXPECT_EQ("<" + n->name + ">", "<KEPT>");
    *n = net();
    EXPECT_TRUE(n->name.empty());
}

// A net named after one of its own names reads that name in place, and keeps it through every later
// change of its names: a name added in front of it, the net merged away or absorbing another, the
// names a block expansion takes off, the lists given back. The names are longer than a string
// holds in place, so that a name read from a list that changed or went is seen.
TEST_F(NamingTest, AFinalNameReadOffTheNetsNamesOutlivesEveryChangeOfThem) {
    const std::string tail = ".A_NAME_LONGER_THAN_A_STRING_HOLDS_IN_PLACE";
    struct row {
        const char* name;
        bool global;  // named by a global name, else by a local one
        std::function<void(netList&, net* earlier, net* named, net* later)> change;
    };
    const std::vector<row> rows = {
        {"a local name added in front", false, [](netList& l, net*, net* n, net*) { l.addLocalName(n, "A"); }},
        {"a global name added in front", true, [](netList& l, net*, net* n, net*) { l.addGlobalName(n, "A"); }},
        {"merged away into an earlier net", true, [](netList& l, net* e, net* n, net*) { l.join(n, e); }},
        {"a later net merged into it", false, [](netList& l, net*, net* n, net* later) { l.join(later, n); }},
        {"its local names taken off", false,
         [](netList&, net*, net* n, net*) { n->editLocalNames().eraseIf([](const std::string&) { return true; }); }},
        {"its lists given back", true,
         [](netList&, net*, net* n, net*) {
             n->editLocalNames().release();
             n->editGlobalNames().release();
         }},
    };
    for (const row& r : rows) {
        netList l;
        net* earlier = l.create();
        l.addLocalName(earlier, "EARLY");
        l.attach(earlier);
        net* n = l.create();
        const std::string own = "OWN" + tail;
        if (r.global) l.addGlobalName(n, own);
        else l.addLocalName(n, own);
        l.attach(n);
        net* later = l.create();
        l.addLocalName(later, "LATER" + tail);
        l.attach(later);
        namingState fresh;
        ASSERT_EQ(nameNets(l, defaultNetTemplate, fresh, false), 0) << r.name;
        ASSERT_EQ(n->name.str(), own) << r.name;
        EXPECT_TRUE(n->name.inPlace()) << r.name;
        r.change(l, earlier, n, later);
        EXPECT_EQ(n->name.str(), own) << r.name;
        EXPECT_EQ(netFinalName(*n), own) << r.name;
        EXPECT_EQ(later->name.str(), "LATER" + tail) << r.name;
    }
    // A name changed in place changes the final name alone, not the name it was read off.
    netList l;
    net* n = l.create();
    l.addGlobalName(n, "OWN" + tail);
    l.attach(n);
    namingState fresh;
    ASSERT_EQ(nameNets(l, defaultNetTemplate, fresh, false), 0);
    n->name.edit().append("_X");
    EXPECT_EQ(n->name.str(), "OWN" + tail + "_X");
    EXPECT_EQ(n->globalNames(), std::vector<std::string>{"OWN" + tail});
}

// A node waiting for its net keeps the representative kind the net takes when made, whatever its
// value; a net merged away forwards to the survivor while a live one, with nodes or none, does not.
// Lists of one name given back are taken again by the lists made after them: each holds its own
// name only, in the order the name rules give, grows past it and goes like any other list (names
// longer than a string holds in place included, so that one lost or freed twice is seen).
TEST(NetListTest, OneNameListsMadeAfterOthersWentHoldTheirOwnNames) {
    const std::string longTail = ".A_NAME_LONGER_THAN_A_STRING_HOLDS_IN_PLACE";
    std::vector<netNameList> lists(40);
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < lists.size(); ++i) insertNetName(lists[i], "OLD" + std::to_string(i) + longTail);
        for (netNameList& l : lists) l.release();
        for (std::size_t i = 0; i < lists.size(); ++i) {
            const std::string own = "X" + std::to_string(i) + (i % 2 ? longTail : ".N");
            insertNetName(lists[i], own);
            EXPECT_EQ(lists[i], std::vector<std::string>{own}) << round << " " << i;
            if (i % 3 == 0) {
                insertNetName(lists[i], "A");
                EXPECT_EQ(lists[i], (std::vector<std::string>{"A", own})) << round << " " << i;
            }
        }
        // Some go now and some with the vector or the next round.
        for (std::size_t i = 0; i < lists.size(); i += 4) lists[i].release();
    }
}

// A list's one name is held alone and its second name moves both into a block: every way between
// the two (a name put before or after the lone one, the lone one erased or kept, a block thinned to
// nothing, a copy of the lone one) keeps the names and their order. Names longer than a string
// holds in place, so that one lost, freed twice or read after its slot went is seen.
TEST(NetListTest, ALoneNameAndItsBlockHoldTheNamesInTheirOrder) {
    const std::string tail = "_LONGER_THAN_A_STRING_HOLDS_IN_PLACE";
    const std::string a = "A" + tail, b = "B" + tail, c = "C" + tail;
    struct step {
        const char* what;
        std::function<void(netNameList&)> run;
        std::vector<std::string> after;
    };
    const auto dropping = [](const std::string& name) {
        return [name](netNameList& l) { l.eraseIf([&](const std::string& s) { return s == name; }); };
    };
    const std::vector<step> steps = {
        {"first", [&](netNameList& l) { l.insertCopy(0, b); }, {b}},
        {"lone one kept", dropping(a), {b}},
        {"second before", [&](netNameList& l) { l.insert(0, a); }, {a, b}},
        {"third after", [&](netNameList& l) { l.insertCopy(2, c); }, {a, b, c}},
        {"block thinned", dropping(b), {a, c}},
        {"block thinned to one", dropping(a), {c}},
        {"block emptied", dropping(c), {}},
        {"first again", [&](netNameList& l) { l.push_back(a); }, {a}},
        {"lone one erased", dropping(a), {}},
        {"first once more", [&](netNameList& l) { l.insertCopy(0, c); }, {c}},
        {"second after", [&](netNameList& l) { l.push_back(b); }, {c, b}},
    };
    netNameList list;
    std::vector<netNameList> copies;
    for (const step& s : steps) {
        s.run(list);
        EXPECT_EQ(list, s.after) << s.what;
        EXPECT_EQ(list.size(), s.after.size()) << s.what;
        EXPECT_EQ(list.empty(), s.after.empty()) << s.what;
        copies.push_back(list);
    }
    // Each copy holds its own names, whatever the list did after it was made.
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(copies[i], steps[i].after) << steps[i].what << " (copy)";
    netNameList moved = std::move(copies[0]);
    EXPECT_TRUE(copies[0].empty());
    EXPECT_EQ(moved, std::vector<std::string>{b});
    moved = copies[3];
    EXPECT_EQ(moved, (std::vector<std::string>{a, b, c}));
    moved = copies[1];
    EXPECT_EQ(moved, std::vector<std::string>{b});
}

TEST(NetListTest, WaitingNodesKeepTheirKindAndMergedNetsForward) {
    netList l;
    // Kinds on both sides of what the net record holds itself, and the kind a merge hands on.
    for (std::int32_t kind : {0, 1, 70000, -3, std::numeric_limits<std::int32_t>::max(), 16383, 16384, -16383, -16384,
                              -16385, std::numeric_limits<std::int32_t>::min()}) {
        netConn* c = l.attachPending(12, kind);
        EXPECT_TRUE(l.pending(c));
        net* n = l.netOf(c);
        EXPECT_FALSE(l.pending(c));
        EXPECT_EQ(n->repId, 12);
        EXPECT_EQ(n->repKind(), kind);
        EXPECT_EQ(l.netOf(c), n);
        net* later = l.create();
        later->offerRepresentative(40, 5);
        EXPECT_EQ(later->repKind(), 5);
        EXPECT_EQ(l.merge(later, n), later);
        EXPECT_EQ(later->repId, 12);
        EXPECT_EQ(later->repKind(), kind) << "merged";
    }
    net* empty = l.create();
    EXPECT_EQ(empty->absorbedBy(), nullptr);
    net* a = l.create();
    net* b = l.create();
    netConn* onA = l.attach(a);
    netConn* onB = l.attach(b);
    netConn* secondOnB = l.attach(b);
    EXPECT_EQ(a->absorbedBy(), nullptr);
    EXPECT_EQ(l.join(a, b), a);
    EXPECT_EQ(b->absorbedBy(), a);
    EXPECT_EQ(a->absorbedBy(), nullptr);
    const auto nodesOf = [](const net* n) {
        std::vector<netConn*> nodes;
        for (netConn* c = n->firstNode(); c; c = n->nextNode(c)) nodes.push_back(c);
        return nodes;
    };
    EXPECT_EQ(a->connCount, 3u);
    EXPECT_EQ(nodesOf(a), (std::vector<netConn*>{onA, onB, secondOnB}));
    EXPECT_EQ(l.netOf(onB), a);
    EXPECT_EQ(l.join(empty, a), empty);  // a node-less survivor takes the chain
    EXPECT_EQ(l.netOf(secondOnB), empty);
    EXPECT_EQ(nodesOf(empty), (std::vector<netConn*>{onA, onB, secondOnB}));
    EXPECT_EQ(l.find(b), empty);
    // Two nets of several nodes: the absorbed net's nodes follow, and a node added after them.
    net* c = l.create();
    netConn* onC = l.attach(c);
    netConn* secondOnC = l.attach(c);
    EXPECT_EQ(l.join(c, empty), empty);
    netConn* last = l.attach(c);
    EXPECT_EQ(nodesOf(empty), (std::vector<netConn*>{onA, onB, secondOnB, onC, secondOnC, last}));
    EXPECT_EQ(empty->connCount, 6u);
    EXPECT_EQ(c->absorbedBy(), empty);
    EXPECT_TRUE(nodesOf(c).empty());
}

// A node's place is its place in the order the nodes were made, across the blocks they are kept
// in (which double in size up to a largest), asked for in any order; a node of another list has
// none.
TEST(NetListTest, NodesAreFoundByTheirPlaceInTheOrderMade) {
    netList l, other;
    std::vector<netConn*> made;
    for (int i = 0; i < 5000; ++i) made.push_back(i % 3 ? l.attachPending(i, 0) : l.attach(l.create()));
    EXPECT_EQ(l.nodesMade(), made.size());
    for (std::size_t i = made.size(); i-- > 0;) {
        EXPECT_EQ(l.nodePlace(made[i]), i);
        EXPECT_EQ(l.nodeAt(i), made[i]);
    }
    for (std::size_t i = 0; i < made.size(); i += 97) EXPECT_EQ(l.nodePlace(made[i]), i);
    EXPECT_EQ(l.nodePlace(other.attach(other.create())), netList::noNode);
}

// The nodes in a row from a place are those made after it in the same block: each one further on
// in memory, the row ending at the end of its block (blocks of 32, 64, 128, ... nodes) or at the
// last node made; none from a place not made yet.
TEST(NetListTest, NodesInARowEndAtTheirBlocksEndOrTheLastNodeMade) {
    netList l;
    for (int i = 0; i < 3000; ++i) l.attach(l.create());
    const std::size_t made = l.nodesMade();
    const struct {
        std::size_t place;
        std::size_t row;
    } rows[] = {{0, 32},   {31, 1},     {32, 64},      {95, 1},   {96, 128},    {100, 124},
                {2015, 1}, {2016, 984}, {made - 1, 1}, {made, 0}, {made + 5, 0}};
    for (const auto& row : rows) EXPECT_EQ(l.nodesInRowFrom(row.place), row.row) << row.place;
    // Read against the nodes themselves: the last node of each row is as far on in memory from its
    // first as in places.
    for (std::size_t place = 0; place < made; ++place) {
        const std::size_t row = l.nodesInRowFrom(place);
        ASSERT_GE(row, 1u) << place;
        EXPECT_EQ(l.nodeAt(place + row - 1), l.nodeAt(place) + (row - 1)) << place;
    }
}

// Nodes waiting in two batches, with nets made between them: each waiting node's net is made in its
// own place of the order when the order is read (or one place of it), a node joined at once into an
// earlier net leaves a dead place, and a node read early keeps the net it was given.
TEST(NetListTest, WaitingNodesTakeTheirPlacesWhenTheOrderIsRead) {
    netList l;
    net* first = l.create();
    netConn* w1 = l.attachPending(1, 0);
    netConn* w2 = l.attachPending(2, 0);
    netConn* w3 = l.attachPending(3, 0);
    l.joinPending(first, w2);  // never made: its place is dead
    net* read = l.netOf(w3);   // made now, in its place
    EXPECT_EQ(read->order, 3u);
    const std::vector<net*>& all = l.all();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], first);
    EXPECT_EQ(all[1], l.netOf(w1));
    EXPECT_EQ(all[1]->repId, 1);
    EXPECT_FALSE(all[2]->live());
    EXPECT_EQ(all[3], read);
    EXPECT_EQ(l.netOf(w2), first);
    // A second batch after the first was made: a single place read makes the batch's nets.
    net* between = l.create();
    netConn* w5 = l.attachPending(5, 0);
    netConn* w6 = l.attachPending(6, 0);
    net* at6 = l.at(6);
    EXPECT_EQ(at6, l.netOf(w6));
    EXPECT_EQ(at6->repId, 6);
    EXPECT_FALSE(l.pending(w5));
    EXPECT_EQ(l.at(5)->repId, 5);
    EXPECT_EQ(l.at(4), between);
    l.purgeDead();
    ASSERT_EQ(l.size(), 6u);
    for (std::size_t i = 0; i < l.size(); ++i) EXPECT_EQ(l.all()[i]->order, i);
    EXPECT_EQ(l.countLive(), 6u);
}

// A block instance's walk compacts only its own nets (from its sentinel on) and finds the earlier
// nets marked changed through the list of marks: an earlier net it joined away stays in the order,
// dead, until a purge from further back, and the order stays each net's place.
TEST(NetListTest, APurgeFromAPlaceAndTheChangedNetsBeforeIt) {
    netList l;
    std::vector<net*> n;
    for (int i = 0; i < 6; ++i) n.push_back(l.create());
    l.join(n[0], n[1]);  // n[1] dies before the place
    l.join(n[3], n[4]);  // n[4] dies after it
    l.purgeDead(3);
    ASSERT_EQ(l.size(), 5u);
    for (std::size_t i = 0; i < l.size(); ++i) EXPECT_EQ(l.all()[i]->order, i);
    EXPECT_FALSE(l.all()[1]->live());
    EXPECT_EQ(l.all()[4], n[5]);
    // n[0] and n[3] absorbed a net: marked once each. Before place 3 only n[0] is taken; n[3]
    // stays listed, and is taken once a later place is asked for.
    EXPECT_EQ(l.takeChangedBefore(3), std::vector<net*>{n[0]});
    EXPECT_TRUE(l.takeChangedBefore(3).empty());
    n[0]->flags &= ~netChanged;
    l.join(n[0], n[2]);  // marked again after its mark was cleared: listed again
    EXPECT_EQ(l.takeChangedBefore(5), (std::vector<net*>{n[0], n[3]}));
    l.purgeDead();
    EXPECT_EQ(l.size(), 3u);
    EXPECT_EQ(l.countLive(), 3u);
}

// The nets of a design marked in its walk are flagged, not listed, until the walk is done; then
// those still marked and alive are listed, so that the pass of a design walked after it takes them
// (in list order), while a net of an earlier design marked during the walk is listed at once.
TEST(NetListTest, ADesignsOwnChangedNetsAreListedWhenItsWalkIsDone) {
    netList l;
    net* earlier = l.create();
    const std::size_t start = l.size();
    l.listChangedOnlyBefore(start);
    net* own[4] = {l.create(), l.create(), l.create(), l.create()};
    for (net* n : own) l.markChanged(n);
    EXPECT_EQ(l.changedListed(), 0u) << "the design's own nets wait for the end of its walk";
    l.markChanged(earlier);
    EXPECT_EQ(l.changedListed(), 1u) << "a net of an earlier design is listed at once";
    own[1]->flags &= ~netChanged;  // visited by a pass meanwhile
    l.join(own[0], own[3]);        // own[3] dies
    l.purgeDead(start);
    l.listChangedFrom(start);
    net* later = l.create();
    l.markChanged(later);  // listed at once again
    EXPECT_EQ(l.takeChangedBefore(l.size()), (std::vector<net*>{earlier, own[0], own[2], later}));
}

// A global name joins a net's names unless the net has it already, as a local or a global name in
// any case; a name holding ':' is taken and dropped. A name with a '.' (a block's path), or one
// after a "$" name, goes last, any other first; a net without names takes it as its only one.
TEST(NetListTest, AGlobalNameIsAddedOnceInItsPlace) {
    struct addition {
        const char* what;
        std::vector<std::string> local, global;  // the net's names before
        std::string name;
        bool answer;
        std::vector<std::string> after;  // its global names after
    };
    const std::vector<addition> cases = {
        {"the first name of a bare net", {}, {}, "X1.N1", true, {"X1.N1"}},
        {"the first name, without a path", {}, {}, "N1", true, {"N1"}},
        {"a name holding a colon", {}, {}, "A:B", true, {}},
        {"a local name in another case", {"A"}, {}, "a", false, {}},
        {"beside a local name", {"A"}, {}, "B", true, {"B"}},
        {"a global name in another case", {}, {"X.A"}, "x.a", false, {"X.A"}},
        {"the same global name again", {}, {"B", "X.A"}, "X.A", false, {"B", "X.A"}},
        {"a name as long, other bytes", {}, {"X.A"}, "X.B", true, {"X.A", "X.B"}},
        {"a plain name goes first", {}, {"B"}, "A", true, {"A", "B"}},
        {"a path name goes last", {}, {"B"}, "X.A", true, {"B", "X.A"}},
        {"after a $ name", {}, {"$G"}, "P", true, {"$G", "P"}},
    };
    for (const addition& c : cases) {
        netList l;
        net* n = l.create();
        for (const std::string& s : c.local) l.addLocalName(n, s);
        for (const std::string& s : c.global) l.addGlobalName(n, s);
        EXPECT_EQ(l.addGlobalName(n, c.name), c.answer) << c.what;
        EXPECT_EQ(n->globalNames(), c.after) << c.what;
        EXPECT_EQ(n->localNames(), c.local) << c.what;
    }
}

// A merge hands the absorbed net's global names to the net it joins, each once whatever its case,
// in the places adding them one by one gives: the same name, first, last or between others, stays
// one name.
TEST(NetListTest, AMergeHandsOnEachGlobalNameOnce) {
    struct merging {
        std::vector<std::string> into, other, after;
    };
    const std::vector<merging> cases = {
        {{"X.A"}, {"X.A"}, {"X.A"}},
        {{"X.A"}, {"x.a"}, {"X.A"}},
        {{"B", "X.A"}, {"X.A", "C"}, {"C", "B", "X.A"}},
        {{"$G", "P"}, {"P", "Q"}, {"$G", "P", "Q"}},
        {{"A", "B", "C"}, {"B", "b", "D.E"}, {"C", "B", "A", "D.E"}},
        {{}, {"X.A", "Y"}, {"Y", "X.A"}},
    };
    for (const merging& c : cases) {
        netList l;
        net* into = l.create();
        net* other = l.create();
        for (const std::string& s : c.into) l.addGlobalName(into, s);
        for (const std::string& s : c.other) l.addGlobalName(other, s);
        ASSERT_EQ(l.merge(into, other), into);
        EXPECT_EQ(into->globalNames(), c.after)
            << ::testing::PrintToString(c.into) << ::testing::PrintToString(c.other);
        EXPECT_TRUE(other->globalNames().empty());
    }
}

// The nets a pass takes come in list order whatever the order they were marked in: one run, a few
// runs (a design's nets listed together after its walk, others marked one by one around them), a
// net marked again after its mark was cleared, and more nets out of order than are placed one by
// one.
TEST(NetListTest, TheChangedNetsTakenComeInListOrderHoweverTheyWereMarked) {
    struct markings {
        const char* what;
        std::vector<int> marked;  // places, in the order marked; a place repeated is marked again
    };
    const std::vector<markings> cases = {
        {"one run", {1, 2, 5, 9}},
        {"a run, then nets marked one by one", {3, 4, 20, 21, 22, 23, 11, 0, 4}},
        {"the last run the smallest", {10, 11, 12, 13, 0}},
        {"runs of one", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10}},
        {"many runs, repeats", {5, 3, 29, 1, 28, 2, 27, 4, 26, 6, 25, 0, 24, 5, 23, 29, 22, 7}},
    };
    for (const markings& c : cases) {
        netList l;
        std::vector<net*> n;
        for (int i = 0; i < 30; ++i) n.push_back(l.create());
        for (int place : c.marked) {
            n[static_cast<std::size_t>(place)]->flags &= ~netChanged;  // visited by a pass meanwhile
            l.markChanged(n[static_cast<std::size_t>(place)]);
        }
        std::vector<int> places(c.marked);
        std::sort(places.begin(), places.end());
        places.erase(std::unique(places.begin(), places.end()), places.end());
        std::vector<net*> expected;
        for (int place : places) expected.push_back(n[static_cast<std::size_t>(place)]);
        EXPECT_EQ(l.takeChangedBefore(l.size()), expected) << c.what;
    }
}

// Each block instance's walk reuses the records of the nets the one before it merged away: a
// record marked changed in each use, and still in use at its instance's label pass, is listed
// once, not once for every instance that used it (the list was read whole at every pass).
TEST(NetListTest, ARecordReusedByEveryInstanceIsListedOnceAmongTheChangedNets) {
    netList l;
    net* top = l.create();
    for (int instance = 0; instance < 40; ++instance) {
        l.watchMade();
        const std::size_t start = l.size();
        net* a = l.create();  // from the second instance on, the record the one before gave back
        l.markChanged(a);     // as a wire's net taking a pin's marks it
        // The instance's pass: the nets before it that changed (the top, once it absorbed one).
        const std::vector<net*> taken = l.takeChangedBefore(start);
        EXPECT_EQ(taken, instance == 0 ? std::vector<net*>{} : std::vector<net*>{top}) << instance;
        for (net* n : taken) n->flags &= ~netChanged;
        l.join(top, a);  // a port joins it to the top's net: a dies
        l.purgeDead(start);
        l.reclaimDead();
        EXPECT_LE(l.changedListed(), 3u) << instance;
    }
    EXPECT_EQ(l.countLive(), 1u);
}

// The nets a block instance's walk merged away give their records back: every node, name index
// entry and dead net made in the window reads the live net after it, a dead net still in the order
// keeps its record, and the next net made reuses a record given back, empty.
TEST(NetListTest, DeadNetsOfAWatchedWalkAreReused) {
    netList l;
    net* before = l.create();
    l.addLocalName(before, "PIN");
    l.findOrCreateGlobal("GND");
    netConn* early = l.attach(before);
    l.watchMade();
    net* a = l.create();
    l.addLocalName(a, "A");
    netConn* onA = l.attach(a);
    net* b = l.create();
    l.addLocalName(b, "B");
    netConn* onB = l.attach(b);
    net* g = l.findOrCreateGlobal("VCC");  // an index entry made in the window
    netConn* waiting = l.attachPending(7, 0);
    l.join(a, b);                       // b dies, forwarding to a
    l.join(before, a);                  // a dies into the net made before the window
    l.joinPending(l.find(g), waiting);  // the waiting node's net, made later than g, never made
    net* other = l.create();
    net* stays = l.create();  // dies, and leaves the order with the purge
    l.join(other, stays);
    l.purgeDead(2);  // a, b and stays go from the order
    net* inOrder = l.create();
    net* late = l.create();
    l.join(inOrder, late);  // late dies after the purge: still in the order
    l.reclaimDead();

    EXPECT_EQ(l.netOf(onA), before);
    EXPECT_EQ(l.netOf(onB), before);
    EXPECT_EQ(l.netOf(early), before);
    EXPECT_EQ(l.netOf(waiting), g);
    EXPECT_EQ(l.findByName("PIN"), before);
    EXPECT_EQ(l.findByName("A"), before);
    EXPECT_EQ(l.findByName("B"), before);
    EXPECT_EQ(l.findOrCreateGlobal("VCC"), g);
    EXPECT_EQ(l.find(late), inOrder);
    EXPECT_TRUE(before->hasLocalName("A") && before->hasLocalName("B"));

    // a, b and stays were given back (their places left the order); late was not.
    std::vector<net*> reused;
    for (int i = 0; i < 3; ++i) reused.push_back(l.create());
    for (net* n : {a, b, stays}) EXPECT_NE(std::find(reused.begin(), reused.end(), n), reused.end());
    for (net* n : reused) {
        EXPECT_TRUE(n->live());
        EXPECT_FALSE(n->hasAnyName());
        EXPECT_EQ(n->connCount, 0u);
        EXPECT_EQ(n->forward, nullptr);
        EXPECT_EQ(l.all()[n->order], n);
    }
    EXPECT_NE(l.create(), late);
    // The list of marked nets still names `a` (it absorbed b): its record reused and unmarked is
    // not taken for it; marked in its new use, it is taken once.
    net* extra = l.create();
    l.join(a, extra);
    EXPECT_EQ(l.takeChangedBefore(l.size()), (std::vector<net*>{before, g, other, inOrder, a}));
    // A net joined to a reused record does not reach the nets that once held it.
    l.addLocalName(reused[0], "FRESH");
    EXPECT_EQ(l.findByName("FRESH"), reused[0]);
    EXPECT_EQ(l.netOf(onB), before);
    l.purgeDead();
    EXPECT_EQ(l.countLive(), l.size());
}

}  // namespace
