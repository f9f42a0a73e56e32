// The connectivity walk: nets of designs made in code, dumped as names, members and flags.
#include "editor/netlist/netlistwalk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <fstream>
#include <sstream>

#include "editor/model/pageservices.h"
#include "editor/netlist/netnaming.h"
#include "editor/netlist/tests/netlistfake.h"
#include "testsupport/sandbox.h"

using namespace nltest;

namespace {

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : ",") + x;
    return s;
}

// One line per live net: local names, global names, the members and the flags.
std::string dumpNets(connCtx& ctx) {
    std::unordered_map<const netConn*, std::string> owner;
    for (const auto& r : ctx.parts.records) {
        for (const pinGroup& g : r->pins) {
            for (const pinRec& m : g.members) owner[m.conn] = r->pairValue("REFDES") + ":" + m.name;
        }
    }
    for (const auto* list : {&ctx.designPorts, &ctx.globalPorts}) {
        for (const auto& p : *list) {
            for (const pinRec& m : p->members) owner[m.conn] = "port:" + m.name;
        }
    }
    std::string out;
    for (net* n : ctx.nets.liveNets()) {
        out += "[" + joined(n->localNames()) + "|" + joined(n->globalNames()) + "]";
        for (const netConn* c = n->firstNode(); c; c = n->nextNode(c)) out += " " + owner[c];
        char f[32];
        std::snprintf(f, sizeof f, " %#x\n", n->flags & ~netChanged);
        out += f;
    }
    return out;
}

class WalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        theNetlistReporter().setDesign("/d/top.sch", nullptr);  // clears the reported flag
        theNetlistReporter().setErrorHandler(&capture);
        r = twoPinSymbol('p');
        g = twoPinSymbol('g', "1", nullptr);
        h = twoPinSymbol('h', "1", nullptr);
        o = twoPinSymbol('o', "1", nullptr);
        nc = twoPinSymbol('c', "1", nullptr);
        ctx.toolType = 1;
        ctx.unconnectedPins = true;
    }
    void TearDown() override {
        theNetlistReporter().setErrorHandler(nullptr);
        theNetlistReporter().clear();
    }
    part* res(page& p, const char* ref, int x = 100) { return b.addPart(p, *r, point{x, 100}, ref); }

    captureHandler capture;
    board b;
    connCtx ctx;
    std::unique_ptr<modeltest::testSymbol> r, g, h, o, nc;
};

TEST_F(WalkTest, LabelsAcrossPagesUnderTheThreeSwitchSettings) {
    struct row {
        unsigned setup;
        const char* dump;
    };
    const row rows[] = {
        {0, "[|A] R1:1 0\n[|A] R2:1 0\n"},
        {setupConnectViaLabel, "[|A] R1:1 R2:1 0\n"},
        {setupConnectViaLabel | setupConnectViaLocalLabels, "[|A_1] R1:1 0\n[|A_2] R2:1 0\n"},
    };
    for (const row& rw : rows) {
        board bd;
        connCtx c;
        c.toolType = 1;
        c.unconnectedPins = false;
        for (int i = 0; i < 2; ++i) {
            page& p = bd.addPage();
            // The second pin of each resistor is left open: only pin 1 is walked into the label.
            part* pt = bd.addPart(p, *r, point{100, 100}, i == 0 ? "R1" : "R2");
            wire* w = bd.addWire(p, point{90, 100}, point{50, 100}, "A");
            bd.join(p, pt, 0, w);
        }
        bd.design.setup = rw.setup;
        buildConnectivity(c, bd.design, nullptr);
        std::string dump = dumpNets(c);
        // Only the nets of pin 1 are of interest here.
        std::string kept;
        std::istringstream in(dump);
        for (std::string line; std::getline(in, line);) {
            if (line.find(":1") != std::string::npos) kept += line + "\n";
        }
        EXPECT_EQ(kept, rw.dump) << rw.setup;
    }
}

TEST_F(WalkTest, BusMembersAndJunctionsOnThem) {
    page& p = b.addPage();
    bus* d = b.addBus(p, point{0, 0}, point{0, 500}, "D[0-3]");
    part* r1 = res(p, "R1");
    part* r2 = res(p, "R2", 200);
    part* r3 = res(p, "R3", 300);
    // Single pins reach the bus through wires labelled with one member each, as they are drawn:
    // the wire D2 joins member 2, the wire D1 member 1 (a net of its own).
    wire* d2 = b.addWire(p, point{90, 100}, point{0, 100}, "D2");
    b.join(p, r1, 0, d2);
    b.join(p, r2, 0, d2);
    b.join(p, d2, d, -1, 2);
    wire* d1 = b.addWire(p, point{290, 100}, point{0, 200}, "D1");
    b.join(p, r3, 0, d1);
    b.join(p, d1, d, -1, 1);
    ctx.unconnectedPins = false;
    ctx.pageRules = true;  // as every netlist run walks: the drawing passes the page's rules
    EXPECT_EQ(buildConnectivity(ctx, b.design, nullptr), 0);
    const std::string dump = dumpNets(ctx);
    EXPECT_NE(dump.find("[|D2] R1:1 R2:1 0"), std::string::npos) << dump;
    EXPECT_NE(dump.find("[|D1] R3:1 0"), std::string::npos) << dump;
    // An unlabelled bus member is an ERC error.
    board b2;
    page& p2 = b2.addPage();
    bus* u = b2.addBus(p2, point{0, 0}, point{0, 500});
    b2.join(p2, b2.addPart(p2, *r, point{100, 100}, "R1"), 0, u, -1, 0);
    connCtx c2;
    c2.toolType = 1;
    EXPECT_EQ(buildConnectivity(c2, b2.design, nullptr), msgErc);
}

// The findings of the page's connection rules, by number.
class pageFindings : public checkFindingReporter {
public:
    pageFindings() : before_(setCheckFindingReporter(this)) {}
    ~pageFindings() override { setCheckFindingReporter(before_); }
    void report(const checkFinding& f) override { numbers.push_back(f.number); }
    std::vector<unsigned> numbers;

private:
    checkFindingReporter* before_;
};

// The page's connection rules run with the rule check's walk: an unlabelled interface port is an
// error, a labelled one joined to nothing a warning (named apart from the wire IN, which would share
// the name), one on the wire nothing; a page with a view point asks for the bias point.
TEST_F(WalkTest, PageConnectionRulesRunWithTheWalk) {
    struct row {
        const char* label;
        bool joined;
        bool viewPoint;
        int status;
        std::vector<unsigned> findings;
    };
    const row rows[] = {
        {nullptr, false, false, 2911, {2908}},
        {"EN", false, true, msgNetlistWarnings, {2918}},
        {"IN", true, false, 0, {}},
    };
    for (const row& rw : rows) {
        SCOPED_TRACE(rw.label ? rw.label : "(no label)");
        pageFindings findings;
        board bd;
        page& p = bd.addPage();
        part* r1 = bd.addPart(p, *r, point{100, 100}, "R1");
        wire* w = bd.addWire(p, point{90, 100}, point{50, 100}, "IN");
        bd.join(p, r1, 0, w);
        port* io = bd.addPort(p, *h, point{50, 100}, rw.label);
        if (rw.joined) bd.join(p, io, 0, w);
        if (rw.viewPoint) modeltest::pageBuilder(p).addViewPoint(point{200, 200});
        connCtx c;
        c.toolType = 1;
        c.unconnectedPins = false;
        c.pageRules = true;  // as the rule check runs
        EXPECT_EQ(buildConnectivity(c, bd.design, nullptr), rw.status);
        EXPECT_EQ(findings.numbers, rw.findings);
        EXPECT_EQ(c.viewPoints, rw.viewPoint);
    }
}

TEST_F(WalkTest, NoConnectSymbolsAndBrokenJunctions) {
    page& p = b.addPage();
    part* r1 = res(p, "R1");
    part* x = b.addPart(p, *nc, point{50, 100}, nullptr);
    wire* w = b.addWire(p, point{90, 100}, point{60, 100});
    b.join(p, r1, 0, w);
    b.join(p, x, 0, w);
    ctx.toolType = 3;  // layout: unconnected pins are reported
    const int status = buildConnectivity(ctx, b.design, nullptr);
    // Pin 2 of R1 is open and reported once; pin 1 sits on a no-connect and is not.
    EXPECT_EQ(status, msgNetlistWarnings);
    EXPECT_EQ(capture.count(msgUnconnectedPin), 1);
    ASSERT_EQ(capture.messages.back().text.find("Pin R1:2 is unconnected") != std::string::npos, true);
    EXPECT_NE(dumpNets(ctx).find("[|] R1:1 0x80"), std::string::npos) << dumpNets(ctx);
    // A junction with a side that names no item.
    board b2;
    page& p2 = b2.addPage();
    part* r2 = b2.addPart(p2, *r, point{100, 100}, "R2");
    auto* j = new junction;
    j->addConnection(0, r2, 0, -1);
    r2->addJunction(j);
    j->addToPage(&p2, 0);
    connCtx c2;
    c2.toolType = 1;
    c2.unconnectedPins = false;
    EXPECT_EQ(buildConnectivity(c2, b2.design, nullptr), msgErc);
}

// Wires bring their label, their attributes and their item id to the net they join, whether they
// meet a pin first or another wire first: a name repeated on one wire counts once, the same name
// on two wires of the net stays twice.
TEST_F(WalkTest, WireLabelsAttributesAndRepresentativeReachTheNet) {
    page& p = b.addPage();
    part* r1 = res(p, "R1");
    part* r2 = res(p, "R2", 300);
    auto withAttributes = [](wire* w, std::vector<std::pair<const char*, const char*>> pairs) {
        if (!w->attributes) w->attributes = new attrList;
        for (const auto& [name, value] : pairs) w->attributes->append(attribute::attributeByName(name, value));
        return w;
    };
    wire* w1 = withAttributes(b.addWire(p, point{90, 100}, point{50, 100}),
                              {{"WIDTH", "10"}, {"WIDTH", "11"}, {"CLASS", "P"}});
    wire* w2 = withAttributes(b.addWire(p, point{90, 100}, point{90, 200}, "A"), {{"WIDTH", "20"}});
    wire* w3 = withAttributes(b.addWire(p, point{90, 200}, point{290, 100}), {{"CLASS", "Q"}});
    b.join(p, r1, 0, w1);
    b.join(p, r1, 0, w2);
    b.join(p, w2, w3);
    b.join(p, r2, 0, w3);
    ASSERT_EQ(buildConnectivity(ctx, b.design, nullptr), 0);
    const net* joined = nullptr;
    for (net* n : ctx.nets.liveNets())
        if (n->connCount == 2) joined = n;
    ASSERT_NE(joined, nullptr) << dumpNets(ctx);
    EXPECT_EQ(joined->globalNames(), std::vector<std::string>{"A"});
    std::string attrs;
    for (const netAttr& a : joined->detail().wireAttributes) attrs += a.name + "=" + a.value + " ";
    EXPECT_EQ(attrs, "WIDTH=10 CLASS=P WIDTH=20 CLASS=Q ");
    unsigned lowest = r1->itemId;
    for (const schitem* item : {static_cast<const schitem*>(r2), static_cast<const schitem*>(w1),
                                static_cast<const schitem*>(w2), static_cast<const schitem*>(w3)})
        lowest = std::min(lowest, item->itemId);
    EXPECT_EQ(joined->repId, static_cast<std::int32_t>(lowest));
}

TEST_F(WalkTest, AWireLabelNamesItsNetLegalAndWithoutBrackets) {
    // The label is the first attribute of that name, in any case; its symbols are made legal and
    // its brackets dropped, and no label reaches the net's wire attributes.
    const struct {
        std::vector<std::pair<const char*, const char*>> attributes;
        const char* names;  // the global names of the run's nets
        const char* kept;   // the net's wire attributes
    } cases[] = {
        {{{"LABEL", "CLK"}}, "CLK", ""},
        {{{"LABEL", "A<B"}}, "AltB", ""},
        {{{"LABEL", "X=Y>Z"}}, "XeqYgtZ", ""},
        {{{"LABEL", "\\RST\\"}}, "RSTbar", ""},
        {{{"LABEL", "Q[3]"}}, "Q3", ""},
        {{{"LABEL", "<D[0]>"}}, "ltD0gt", ""},
        // Each symbol alone, and a byte past the ASCII ones that is none of them.
        {{{"LABEL", "A=B"}}, "AeqB", ""},
        {{{"LABEL", "A>B"}}, "AgtB", ""},
        {{{"LABEL", "\\A"}}, "A", ""},
        {{{"LABEL", "[A"}}, "A", ""},
        {{{"LABEL", "A]"}}, "A", ""},
        {{{"LABEL", "\xC4X"}}, "\xC4X", ""},
        {{{"LABEL", "N1"}, {"LABEL", "N2"}}, "N1", ""},
        {{{"LABEL", ""}, {"LABEL", "N2"}}, "", ""},
        {{{"WIDTH", "5"}, {"label", "low"}, {"CLASS", "P"}}, "low", "WIDTH=5 CLASS=P "},
    };
    for (const auto& c : cases) {
        board bb;
        connCtx run;
        run.toolType = 1;
        run.unconnectedPins = true;
        page& p = bb.addPage();
        part* r1 = bb.addPart(p, *r, point{100, 100}, "R1");
        wire* w = bb.addWire(p, point{90, 100}, point{50, 100});
        w->attributes = new attrList;
        for (const auto& [name, value] : c.attributes) w->attributes->append(attribute::attributeByName(name, value));
        bb.join(p, r1, 0, w);
        ASSERT_EQ(buildConnectivity(run, bb.design, nullptr), 0) << c.names;
        std::string names, kept;
        for (net* n : run.nets.liveNets()) {
            names += joined(n->globalNames());
            if (n->hasDetail())
                for (const netAttr& a : n->detail().wireAttributes) kept += a.name + "=" + a.value + " ";
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(kept, c.kept) << c.names;
    }
}

TEST_F(WalkTest, SharedSignalNameReportAndFindCommand) {
    page& p = b.addPage();
    part* r1 = res(p, "R1");
    part* r2 = res(p, "R2", 300);
    b.join(p, r1, 0, b.addWire(p, point{90, 100}, point{50, 100}, "X"));
    b.join(p, r2, 0, b.addWire(p, point{290, 100}, point{250, 100}, "X"));
    ctx.unconnectedPins = false;
    EXPECT_EQ(buildConnectivity(ctx, b.design, nullptr), msgErc);
    ASSERT_EQ(ctx.sharedNames.size(), 1u);
    EXPECT_EQ(ctx.sharedNames[0].name, "X");
    EXPECT_EQ(ctx.sharedNames[0].findCommand, "FIND \"/d/top.sch\" NET WITH HASSIGNAL=X ");
    // With an instance name and a child's path, the path is taken off the label.
    board b2;
    page& q = b2.addPage();
    b2.design.path = "X1.";
    b2.design.instance = "X1";
    part* s1 = b2.addPart(q, *r, point{100, 100}, "R1");
    part* s2 = b2.addPart(q, *r, point{300, 100}, "R2");
    b2.join(q, s1, 0, b2.addWire(q, point{90, 100}, point{50, 100}, "Y"));
    b2.join(q, s2, 0, b2.addWire(q, point{290, 100}, point{250, 100}, "Y"));
    connCtx c2;
    c2.toolType = 1;
    c2.unconnectedPins = false;
    buildConnectivity(c2, b2.design, nullptr);
    ASSERT_EQ(c2.sharedNames.size(), 1u);
    EXPECT_EQ(c2.sharedNames[0].findCommand, "FIND \"/d/top.sch\" NET WITH HASSIGNAL=Y X1");
    // connectViaLabel without local labels joins them instead: no report.
    board b3;
    page& q3 = b3.addPage();
    b3.design.setup = setupConnectViaLabel;
    b3.join(q3, b3.addPart(q3, *r, point{100, 100}, "R1"), 0, b3.addWire(q3, point{90, 100}, point{50, 100}, "Z"));
    b3.join(q3, b3.addPart(q3, *r, point{300, 100}, "R2"), 0, b3.addWire(q3, point{290, 100}, point{250, 100}, "Z"));
    connCtx c3;
    c3.toolType = 1;
    c3.unconnectedPins = false;
    EXPECT_EQ(buildConnectivity(c3, b3.design, nullptr), 0);
    EXPECT_TRUE(c3.sharedNames.empty());
}

TEST_F(WalkTest, PortKinds) {
    page& p1 = b.addPage();
    page& p2 = b.addPage();
    b.design.path = "X1.";
    // Global ports of one name join across pages; off-page connectors carry the path.
    b.join(p1, res(p1, "R1"), 0, b.addWire(p1, point{90, 100}, point{50, 100}));
    b.join(p1, b.addPort(p1, *g, point{60, 100}, "VCC"), 0,
           p1.wires.tail ? static_cast<copper*>(p1.wires.tail->data) : nullptr);
    wire* w2 = b.addWire(p2, point{90, 100}, point{50, 100});
    b.join(p2, res(p2, "R2"), 0, w2);
    b.join(p2, b.addPort(p2, *g, point{60, 100}, "VCC"), 0, w2);
    wire* w3 = b.addWire(p2, point{110, 100}, point{150, 100});
    b.join(p2, p2.parts.tail ? static_cast<part*>(p2.parts.tail->data) : nullptr, 1, w3);
    b.join(p2, b.addPort(p2, *o, point{150, 100}, "OUT"), 0, w3);
    // An interface port of the block: its member joins the block pin's net.
    port* hp = b.addPort(p1, *h, point{300, 300}, "IN");
    b.addPort(p1, *h, point{300, 400}, "LOST");
    wire* w4 = b.addWire(p1, point{110, 100}, point{300, 300});
    b.join(p1, static_cast<part*>(p1.parts.head->data), 1, w4);
    b.join(p1, hp, 0, w4);
    ctx.unconnectedPins = false;
    net* blockPin = ctx.nets.create();
    ctx.nets.addLocalName(blockPin, "TOP_IN");
    ctx.nets.attach(blockPin);
    std::unordered_map<std::string, net*> map{{"IN", blockPin}};
    const int status = buildConnectivity(ctx, b.design, &map);
    EXPECT_EQ(status, msgErc);  // LOST has no block pin
    EXPECT_EQ(capture.count(msgIfPortNoPin), 1);
    const std::string dump = dumpNets(ctx);
    EXPECT_NE(dump.find("[VCC|] R1:1 port:VCC port:VCC R2:1"), std::string::npos) << dump;
    EXPECT_NE(dump.find("[X1.OUT|] R2:2 port:OUT"), std::string::npos) << dump;
    EXPECT_NE(dump.find("[IN,TOP_IN|]  R1:2 port:IN"), std::string::npos) << dump;
    // A port whose symbol has no pin.
    board b2;
    page& q = b2.addPage();
    modeltest::testSymbol bare('g');
    b2.addPort(q, bare, point{0, 0}, "GND");
    connCtx c2;
    c2.toolType = 1;
    EXPECT_EQ(buildConnectivity(c2, b2.design, nullptr), msgNetlistAssertion);
    EXPECT_EQ(capture.count(msgPortNoPin), 1);
}

TEST_F(WalkTest, HiddenPinsAndFloatingPinTable) {
    // ipin(2)=VDD: the open pin joins VDD and is not reported.
    page& p = b.addPage();
    part* r1 = b.addPart(p, *r, point{100, 100}, "R1", {{"ipin(2)", "VDD"}, {"TEMPLATE", "R^@REFDES %1 %2"}});
    b.join(p, r1, 0, b.addWire(p, point{90, 100}, point{50, 100}, "N"));
    ctx.toolType = 3;
    EXPECT_EQ(buildConnectivity(ctx, b.design, nullptr), msgNetlistWarnings);  // pin 1 alone on N
    EXPECT_NE(dumpNets(ctx).find("[VDD|] R1:2"), std::string::npos) << dumpNets(ctx);
    EXPECT_EQ(capture.count(msgUnconnectedPin), 1);

    // Simulator runs: the float letter of the open pin decides.
    struct row {
        int tool;
        int floatLetter;
        bool exclusion;
        int status;
        int floating;
        int unmodelled;
    };
    const row rows[] = {
        {1, 'n', false, 0, 0, 0},
        {1, 'u', false, 0, 0, 0},
        {1, 'r', false, 0, 0, 1},
        {1, 'e', false, msgErc, 1, 0},
        {7, 'e', false, msgErc, 1, 0},
        {1, 'e', true, 0, 0, 0},
        {3, 'e', false, msgNetlistWarnings, 0, 0},
    };
    for (const row& rw : rows) {
        captureHandler cap;
        theNetlistReporter().setErrorHandler(&cap);
        auto sym = std::make_unique<modeltest::testSymbol>('p');
        sym->addPin("1", -10, 0)->setFloatMode(rw.floatLetter);
        board bd;
        page& q = bd.addPage();
        bd.design.setup = rw.exclusion ? setupConnectViaLabel : 0;
        part* pt = bd.addPart(q, *sym, point{100, 100}, "U1", {{"TEMPLATE", "X"}});
        bd.join(q, pt, 0, bd.addWire(q, point{90, 100}, point{50, 100}, "L"));
        connCtx c;
        c.toolType = rw.tool;
        EXPECT_EQ(buildConnectivity(c, bd.design, nullptr), rw.status) << rw.tool << char(rw.floatLetter);
        EXPECT_EQ(cap.count(msgFloatingPin), rw.floating) << rw.tool << char(rw.floatLetter);
        EXPECT_EQ(static_cast<int>(c.unmodelled.size()), rw.unmodelled) << rw.tool << char(rw.floatLetter);
    }
    theNetlistReporter().setErrorHandler(&capture);
}

TEST_F(WalkTest, LayoutRunsSkipSimulationOnlyPages) {
    page& p1 = b.addPage();
    page& p2 = b.addPage();
    res(p1, "R1");
    res(p2, "R2");
    p2.pageAttributes->append(attribute::attributeByName("SIMULATIONONLY", "1"));
    for (int tool : {1, 3}) {
        connCtx c;
        c.toolType = tool;
        c.unconnectedPins = false;
        buildConnectivity(c, b.design, nullptr);
        EXPECT_EQ(c.parts.size(), tool == 3 ? 1u : 2u) << tool;
    }
}

TEST_F(WalkTest, CrossReferenceFileAgainstGolden) {
    testsupport::Sandbox box;
    page& p = b.addPage();
    b.design.instanceKey = "top.sch /";
    auto sym = twoPinSymbol('p');
    b.addPart(p, *sym, point{0, 0}, "U1", {{"PART", "7400"}, {"PKGREF", "U1"}, {"GATE", "A"}, {"PKGTYPE", "DIP14"}});
    // R1 holds no PKGREF of its own: it is packaged as its REFDES.
    b.addPart(p, *sym, point{0, 0}, "R1", {{"COMPONENT", "RES"}});
    b.addPart(p, *sym, point{0, 0}, "U2", {{"PART", "SYN"}, {"IMPL", "MORIK"}});
    for (auto* it = p.parts.head; it; it = it->next) {
        auto* pt = static_cast<part*>(it->data);
        if (attribute* a = pt->attributes->findByName("PKGREF")) a->flags |= ATTR_FIXED;
        if (attribute* a = pt->attributes->findByName("GATE")) a->flags |= ATTR_FIXED;
    }
    ctx.toolType = 0;
    ctx.unconnectedPins = false;
    buildConnectivity(ctx, b.design, nullptr);
    const std::string file = box / "top.xrf";
    ASSERT_EQ(ctx.parts.writeCrossReference(file), 0);
    std::ifstream in(file);
    std::stringstream got;
    got << in.rdbuf();
    std::ifstream goldenIn(std::string(SUITE_TEST_FIXTURES) + "/records/top.xrf");
    std::stringstream golden;
    golden << goldenIn.rdbuf();
    std::string expected = golden.str();
    // The golden file names the item ids as {U1} {R1}: ids depend on the fixture's counter.
    for (const auto& r : ctx.parts.records) {
        const std::string key = "{" + r->pairValue("REFDES") + "}";
        const std::size_t at = expected.find(key);
        if (at != std::string::npos) expected.replace(at, key.size(), std::to_string(r->partId));
    }
    EXPECT_EQ(got.str(), expected);
    EXPECT_EQ(ctx.parts.writeCrossReference(""), msgNoXrfFile);
}

}  // namespace

// The walk finds a page's parts, ports and wires by their item ids: the nets do not depend on
// those ids, whether they are dense, shared by several items (a file may repeat one), spread far
// apart, repeated on the next page, or outside the range of the parts' ids (the walk's table is
// laid over the parts' and widened for the others as they are met: a wire met below the part it
// joins moves the part's entry, one far past the others is held apart).
TEST_F(WalkTest, ItemsAreFoundWhateverTheirIds) {
    using renumber = std::function<std::uint32_t(int pageIndex, int itemIndex, std::uint32_t id)>;
    struct row {
        const char* what;
        renumber id;
    };
    const row rows[] = {
        {"as made", [](int, int, std::uint32_t id) { return id; }},
        {"one id for all", [](int, int, std::uint32_t) { return 7u; }},
        {"pairs share an id", [](int, int i, std::uint32_t) { return 1000u + static_cast<std::uint32_t>(i / 2); }},
        {"far apart", [](int, int i, std::uint32_t) { return 1u + 400000u * static_cast<std::uint32_t>(i); }},
        {"one far off",
         [](int, int i, std::uint32_t) { return i == 3 ? 4000000000u : 10u + static_cast<std::uint32_t>(i); }},
        {"pages repeat", [](int, int i, std::uint32_t) { return 50u + static_cast<std::uint32_t>(i); }},
        // Items 0 to 2 are the parts, 3 the port, 4 to 8 the wires.
        {"wires falling below the parts",
         [](int, int i, std::uint32_t) {
             const auto u = static_cast<std::uint32_t>(i);
             return i < 4 ? 2000u + u : 2000u - 200u * (u - 3);
         }},
        {"wires rising past the parts, the last far off",
         [](int, int i, std::uint32_t) {
             const auto u = static_cast<std::uint32_t>(i);
             return i < 4 ? 10u + u : i < 8 ? 200u * (u - 3) : 100000u;
         }},
    };
    std::string expected;
    for (const row& rw : rows) {
        board bd;
        connCtx c;
        c.toolType = 1;
        c.unconnectedPins = false;
        for (int pi = 0; pi < 2; ++pi) {
            page& p = bd.addPage();
            const std::string n = std::to_string(pi + 1);
            part* r1 = bd.addPart(p, *r, point{100, 100}, ("RA" + n).c_str());
            part* r2 = bd.addPart(p, *r, point{300, 100}, ("RB" + n).c_str());
            part* r3 = bd.addPart(p, *r, point{500, 100}, ("RC" + n).c_str());
            wire* w1 = bd.addWire(p, point{110, 100}, point{290, 100});
            wire* w2 = bd.addWire(p, point{310, 100}, point{490, 100}, ("B" + n).c_str());
            wire* w3 = bd.addWire(p, point{510, 100}, point{600, 100});
            wire* w4 = bd.addWire(p, point{600, 100}, point{600, 200});
            bd.join(p, r1, 1, w1);
            bd.join(p, r2, 0, w1);
            bd.join(p, r2, 1, w2);
            bd.join(p, r3, 0, w2);
            bd.join(p, r3, 1, w3);
            bd.join(p, w3, w4);
            bd.join(p, bd.addPort(p, *g, point{600, 200}, "VCC"), 0, w4);
            bd.join(p, r1, 0, bd.addWire(p, point{90, 100}, point{50, 100}));
            int i = 0;
            for (pageItemList* list : {static_cast<pageItemList*>(&p.parts), static_cast<pageItemList*>(&p.ports),
                                       static_cast<pageItemList*>(&p.wires)}) {
                for (list2pNode* ln = list->head; ln; ln = ln->next) {
                    auto* item = static_cast<schitem*>(ln->data);
                    item->itemId = rw.id(pi, i++, item->itemId);
                }
            }
        }
        ASSERT_EQ(buildConnectivity(c, bd.design, nullptr), 0) << rw.what;
        const std::string dump = dumpNets(c);
        if (expected.empty()) {
            expected = dump;
            EXPECT_NE(dump.find("[VCC|] RC1:2 port:VCC port:VCC RC2:2"), std::string::npos) << dump;
            EXPECT_NE(dump.find("[|B2] RB2:2 RC2:1"), std::string::npos) << dump;
        }
        EXPECT_EQ(dump, expected) << rw.what;
    }
}

namespace {

// The label pass compares names upper-cased byte by byte as std::toupper folds them: a letter
// folds wherever it stands (in a short name or a long one, among its first bytes or its last),
// the bytes beside the letters ('@' '[' '`' '{') and those past 0x7f stay as they are, and the
// letters beside such a byte still fold.
TEST(LabelPass, NamesJoinAsTheirUpperCasedBytesCompare) {
    struct namePair {
        const char* a;
        const char* b;
        bool joined;
    };
    const namePair cases[] = {
        {"ab", "AB", true},
        {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", true},
        {"abcdefghi", "ABCDEFGHI", true},
        {"abcdefgh`", "ABCDEFGH@", false},
        {"twelve_{{{", "TWELVE_[[[", false},
        {"twelve_```", "TWELVE_@@@", false},
        {"n`{@[_twelve", "N@[`{_TWELVE", false},
        {"n`{@[_twelve", "N`{@[_TWELVE", true},
        {"x.net\xe9_latin", "X.NET\xe9_LATIN", true},
        {"x.net\xe9_latin", "X.NET\xc9_LATIN", false},
        {"latin_name_\xe9", "LATIN_NAME_\xe9", true},
        {"m\xe9", "M\xe9", true},
    };
    for (const namePair& c : cases) {
        connCtx ctx;
        netList& nets = ctx.nets;
        const std::size_t start = nets.addSentinel() + 1;
        net* a = nets.create();
        nets.addGlobalName(a, c.a);
        net* b = nets.create();
        nets.addGlobalName(b, c.b);
        ASSERT_EQ(mergeNetsByLabel(ctx, start, false), 0);
        EXPECT_EQ(nets.find(a) == nets.find(b), c.joined) << c.a << " / " << c.b;
    }
}

// A net's local names are met beside its global one among the nets of the design of the pass, not
// among those of an earlier design it visits; a name of any length is met whole.
TEST(LabelPass, LocalNamesMeetWithinTheirDesignAndLongNamesWhole) {
    connCtx ctx;
    netList& nets = ctx.nets;
    const auto named = [&](const std::string& global, const std::string& local) {
        net* n = nets.create();
        if (!global.empty()) nets.addGlobalName(n, global);
        if (!local.empty()) nets.addLocalName(n, local);
        return n;
    };
    net* earlier = named("P", "Q");
    nets.markChanged(earlier);
    const std::size_t start = nets.addSentinel() + 1;
    net* globalAndLocal = named("G", "L");
    net* localOnly = named("", "l");
    net* likeEarlierLocal = named("", "q");
    net* likeEarlierGlobal = named("", "p");
    const std::string longName(100, 'n');
    net* longA = named(longName + "a", "");
    net* longB = named(upperText(longName) + "A", "");
    net* longC = named(longName + "b", "");
    ASSERT_EQ(mergeNetsByLabel(ctx, start, false), 0);
    EXPECT_EQ(nets.find(localOnly), globalAndLocal);
    EXPECT_EQ(nets.find(likeEarlierGlobal), earlier);
    EXPECT_NE(nets.find(likeEarlierLocal), earlier);
    EXPECT_EQ(nets.find(longB), longA);
    EXPECT_NE(nets.find(longC), longA);
}

// A block instance's label pass after many instances before it: the ground net carries a name of
// every earlier instance ("X1.0" ... "X40.0", more than a net keeps in a list alone). A net of the
// new instance that bears one of those names in another case joins the ground net, and the names
// it brings are found by the next pass; nets that share a name the ground net lacks join each
// other only.
TEST(LabelPass, ANetOfManyNamesIsJoinedByAnyOfThemInAnyCase) {
    connCtx ctx;
    netList& nets = ctx.nets;
    net* ground = nets.create();
    for (int i = 1; i <= 40; ++i) nets.addGlobalName(ground, "X" + std::to_string(i) + ".0");
    ASSERT_NE(ground->globalKeys(), nullptr) << "a net of many names keeps them indexed";
    EXPECT_TRUE(ground->hasGlobalName("x17.0"));
    EXPECT_FALSE(nets.addGlobalName(ground, "x17.0")) << "a name it has, in another case";
    net* other = nets.create();
    nets.addGlobalName(other, "A");
    nets.markChanged(ground);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const std::size_t start = nets.addSentinel() + 1;
        // The second pass's net bears the name the ground net took in the first.
        net* onGround = nets.create();
        nets.addGlobalName(onGround, pass == 0 ? "x7.0" : "x41.0");
        if (pass == 0) nets.addGlobalName(onGround, "X41.0");
        net* apart1 = nets.create();
        nets.addGlobalName(apart1, "NEW" + std::to_string(pass));
        net* apart2 = nets.create();
        nets.addGlobalName(apart2, "new" + std::to_string(pass));
        net* toOther = nets.create();
        nets.addGlobalName(toOther, "a");
        nets.markChanged(other);
        ASSERT_EQ(mergeNetsByLabel(ctx, start, false), 0);
        EXPECT_EQ(nets.find(onGround), ground);
        EXPECT_EQ(nets.find(apart1), nets.find(apart2));
        EXPECT_NE(nets.find(apart1), ground);
        EXPECT_EQ(nets.find(toOther), other);
        EXPECT_TRUE(ground->live());
    }
    EXPECT_TRUE(ground->hasGlobalName("X41.0"));
    EXPECT_EQ(ground->globalNames().size(), 41u);
}

// Passes one after another over designs of one run, as a flattened hierarchy makes one per block
// instance, small and large: a pass joins the nets of its own design that share a name, and no net
// of a design before it that it does not visit (not changed since), whatever names that design's
// pass met and however many; each pass with a table of its own, or all of them with the one table
// the instances' passes share (connCtx::labelSeen, kept between passes as expandBlocks keeps it).
TEST(LabelPass, APassMeetsNoNameOfTheDesignsBeforeThatItDoesNotVisit) {
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "one table" : "a table a pass");
        connCtx ctx;
        textTable<net*> table;
        if (shared) ctx.labelSeen = &table;
        netList& nets = ctx.nets;
        std::vector<std::pair<int, std::vector<net*>>> designs;  // per pass: its names' nets, two a name
        for (const int names : {3, 3, 4000, 3, 40, 40, 3}) {
            SCOPED_TRACE(names);
            const std::size_t start = nets.addSentinel() + 1;
            std::vector<net*> made;
            for (int i = 0; i < names; ++i) {
                for (const char* head : {"X1.N", "x1.n"}) {
                    net* n = nets.create();
                    nets.addGlobalName(n, head + std::to_string(i));
                    made.push_back(n);
                }
            }
            ASSERT_EQ(mergeNetsByLabel(ctx, start, false), 0);
            for (std::size_t i = 0; i < made.size(); i += 2) ASSERT_EQ(nets.find(made[i + 1]), made[i]) << i;
            for (const auto& [earlierNames, earlier] : designs) {
                for (std::size_t i = 0; i < earlier.size() && i < made.size(); i += 2)
                    ASSERT_NE(nets.find(made[i]), nets.find(earlier[i])) << earlierNames << ' ' << i;
            }
            // The design's nets are not visited again: their marks of the joins are cleared.
            for (net* n : made) n->flags &= ~netChanged;
            designs.emplace_back(names, std::move(made));
        }
    }
}

// The index of a net of many names grows with it: each of hundreds of names, given in any case,
// is found (and then not added again), a name it lacks is not, and a net of the next pass that
// bears one of its latest names joins it.
TEST(LabelPass, TheIndexOfANetOfManyNamesHoldsEveryNameThroughItsGrowth) {
    connCtx ctx;
    netList& nets = ctx.nets;
    net* ground = nets.create();
    const int count = 700;
    for (int i = 1; i <= count; ++i) ASSERT_TRUE(nets.addGlobalName(ground, "X" + std::to_string(i) + ".gnd"));
    ASSERT_NE(ground->globalKeys(), nullptr);
    for (int i = 1; i <= count; ++i) {
        const std::string name = "x" + std::to_string(i) + ".GND";
        ASSERT_TRUE(ground->hasGlobalName(name)) << name;
        ASSERT_FALSE(nets.addGlobalName(ground, name)) << name;
        ASSERT_FALSE(ground->hasGlobalName("X" + std::to_string(i) + ".gnx")) << name;
    }
    EXPECT_EQ(ground->globalNames().size(), static_cast<std::size_t>(count));
    nets.markChanged(ground);
    const std::size_t start = nets.addSentinel() + 1;
    net* latest = nets.create();
    nets.addGlobalName(latest, "x" + std::to_string(count) + ".Gnd");
    net* apart = nets.create();
    nets.addGlobalName(apart, "X" + std::to_string(count + 1) + ".GND");
    ASSERT_EQ(mergeNetsByLabel(ctx, start, false), 0);
    EXPECT_EQ(nets.find(latest), ground);
    EXPECT_NE(nets.find(apart), ground);
}

}  // namespace
