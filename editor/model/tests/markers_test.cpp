// Marker variables and expressions for the waveform viewer, their colour and label, and the
// hierarchical net names of wires, buses and view points.
#include <gtest/gtest.h>

#include "editor/model/modelhooks.h"
#include "editor/model/refdes.h"
#include "editor/model/testing/capture.h"
#include "editor/model/tests/netfixture.h"

using nettest::netPage;
using nettest::testSymbol;

namespace {

// A page with the parts the current-marker rules tell apart.
struct markerPage : netPage {
    testSymbol* markerSym = symbol('e', {"1"});
    testSymbol* twoPin = symbol('p', {"1", "2"});
    testSymbol* bjt = symbol('p', {"C", "B", "E"});
    testSymbol* mos = symbol('p', {"D", "G", "S"});
    testSymbol* sub = symbol('p', {"A", "B"});
    testSymbol* vcvs = symbol('p', {"1", "2", "3", "4"});
    testSymbol* globalSym = symbol('g', {"P"});
    // The current rules are told apart by these templates: the expected results differ for R, Q,
    // M, X and E although the symbols share the type letter 'p'.
    part* r5 = addPart(twoPin, "R5", "R^@REFDES %1 %2 @VALUE");
    part* q2 = addPart(bjt, "Q2", "Q^@REFDES %C %B %E @MODEL");
    // The template names %S twice, for the third and fourth nodes, so one symbol pin carries two
    // device currents. That is why a marker on pin 2 must give (IS(M1)+IB(M1)) instead of IS(M1)
    // alone.
    part* m1 = addPart(mos, "M1", "M^@REFDES %D %G %S %S @MODEL");
    part* x3 = addPart(sub, "X3", "X^@REFDES %A %B @MODEL");
    part* e1 = addPart(vcvs, "E1", "E^@REFDES %1 %2 %3 %4 @VALUE");

    // Each call makes a new marker and joins its only pin to the item, so several markers can sit
    // on one item without sharing state. Pin -1 joins a wire or bus as a whole.
    marker* on(int kind, schitem* item, int pin) {
        marker* m = addMarker(kind, markerSym);
        join(m, 0, item, pin);
        return m;
    }
    std::string variable(marker* m, const char* path = "", unsigned* code = nullptr) {
        std::string out;
        const unsigned c = m->markerVariable(m->kind(), path, out, 1);
        if (code) *code = c;
        return c ? "#" + std::to_string(c) : out;
    }
    // A nonzero result code comes back as "#" and its number, such as "#2846", so that one text
    // column in a table can hold both names and failures.
    std::string expression(marker* m, const char* path = "") {
        std::string out;
        const unsigned c = m->viewerExpression(&pg, path, out, 1);
        return c ? "#" + std::to_string(c) : out;
    }
};

TEST(Markers, ExpressionTable) {
    markerPage p;
    wire* out = p.addWire("OUT");
    // A wire without a label: a node marker on it is joined but finds no name, which gives 2847,
    // while a marker joined to nothing gives 2845.
    wire* bare = p.addWire(nullptr, {0, 200}, {100, 200});
    bus* data = p.addBus("D[0-3]");
    port* vcc = p.addPort(p.globalSym, "VCC");
    // Built before the table because it needs its FUNCTION first. The value V wraps the finished
    // name: D[0-3] becomes {D[0:3]} and then V({D[0:3]}).
    marker* onBus = p.on(MARKER_NODE, data, -1);
    onBus->attributes->append(attribute::attributeByName("FUNCTION", "V"));
    const struct {
        marker* m;
        const char* path;
        const char* expected;
    } cases[] = {
        {p.on(MARKER_CURRENT, p.r5, 0), "", "I(R5)"},  {p.on(MARKER_CURRENT, p.r5, 1), "", "-I(R5)"},
        {p.on(MARKER_CURRENT, p.q2, 0), "", "IC(Q2)"}, {p.on(MARKER_CURRENT, p.m1, 2), "", "(IS(M1)+IB(M1))"},
        {p.on(MARKER_CURRENT, p.m1, 0), "", "ID(M1)"}, {p.on(MARKER_CURRENT, p.x3, 0), "", "I(X3:A)"},
        {p.on(MARKER_CURRENT, p.e1, 0), "", "#2846"},  {p.on(MARKER_CURRENT, p.e1, 2), "", "I(E1:3)"},
        {p.on(MARKER_CURRENT, out, -1), "", "#2846"},  {p.on(MARKER_CURRENT, p.r5, 0), "X1.", "I(X1.R5)"},
        {p.on(MARKER_NODE, out, -1), "", "OUT"},       {p.on(MARKER_NODE, out, -1), "X1.", "X1.OUT"},
        {p.on(MARKER_NODE, bare, -1), "", "#2847"},    {p.on(MARKER_NODE, vcc, 0), "X1.", "VCC"},
        {p.on(MARKER_NODE, p.r5, 0), "", "R5:1"},      {p.on(MARKER_DEVICE, p.q2, 1), "X1.", "X1.Q2"},
        {p.on(MARKER_DEVICE, out, -1), "", "#2846"},   {onBus, "", "V({D[0:3]})"},
    };
    // The path goes directly before the name, inside the brackets of a current: R5 under "X1."
    // gives I(X1.R5). The global port VCC keeps its bare name under the same path. The second pin
    // of R5 gives the same current with a minus sign. Pin 0 of E1 and a wire both answer 2846 to a
    // current marker, while pin 2 of E1 gives I(E1:3).
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, p.expression(c.m, c.path)) << c.expected << " at '" << c.path << "'";
    // Linking a marker into the page's list joins nothing, so without a call to join it has no
    // junction to take a name from.
    marker* unjoined = p.addMarker(MARKER_NODE, p.markerSym);
    EXPECT_EQ("#2845", p.expression(unjoined));
}

TEST(Markers, NetlistNamesByPackageReference) {
    markerPage p;
    part* u1 = p.addPart(p.symbol('p', {"A", "Y"}), "U1A");
    // The package reference differs from the reference U1A, so the two forms of the name can be
    // told apart: 0 for viewerNames gives U1:Y and 1 gives U1A:Y.
    u1->attributes->append(attribute::attributeById(ATTR_PKGREF, "U1"));
    port* bus = p.addPort(p.symbol('h', {"P"}), "D[0:3]");
    const struct {
        marker* m;
        int viewerNames;
        const char* expected;
    } cases[] = {
        {p.on(MARKER_NODE, u1, 1), 0, "U1:Y"},
        {p.on(MARKER_NODE, u1, 1), 1, "U1A:Y"},
        {p.on(MARKER_NODE, bus, 0), 0, "D0-3"},
        {p.on(MARKER_NODE, bus, 0), 1, "D[0:3]"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(0u, c.m->markerVariable(MARKER_NODE, "", out, c.viewerNames)) << c.expected;
        EXPECT_EQ(c.expected, out);
    }
    std::string out;
    // Row 3 is the marker on the hierarchical port. The dot that ends the path is replaced and not
    // kept beside the colon: "X1." and D[0:3] give X1:D[0:3].
    EXPECT_EQ(0u, cases[3].m->markerVariable(MARKER_NODE, "X1.", out, 1));
    EXPECT_EQ("X1:D[0:3]", out) << "a hierarchical port's name joins the path with ':'";
}

TEST(Markers, BusNamesInBothRangeFormsAndSingleSignals) {
    markerPage p;
    const struct {
        const char* label;
        const char* expected;
    } cases[] = {{"A[0..3]", "{A[0:3]}"}, {"A[7-4]", "{A[7:4]}"}, {"A[3]", "A3"}, {"CLK", "CLK"}};
    // Only a real range gets braces. Both ".." and "-" become ":", and a falling range keeps its
    // order, so A[7-4] gives {A[7:4]}. The single signal A[3] loses its brackets and becomes A3.
    for (const auto& c : cases) {
        marker* m = p.on(MARKER_NODE, p.addBus(c.label), -1);
        EXPECT_EQ(c.expected, p.expression(m)) << c.label;
    }
}

TEST(Markers, VoltagePairFromEitherSide) {
    markerPage p;
    wire* a = p.addWire("A");
    wire* b = p.addWire("B", {0, 100}, {100, 100});
    marker* plus = p.on(MARKER_VOLTAGEDIFF, a, -1);
    marker* minus = p.on(MARKER_VOLTAGEDIFF, b, -1);
    EXPECT_EQ("#2848", p.expression(plus)) << "no LABEL and NODE yet";
    // The shared label is what makes the two markers a pair; the sides set below then decide which
    // net comes first.
    for (marker* m : {plus, minus}) m->attributes->append(attribute::attributeById(ATTR_LABEL, "P"));
    EXPECT_EQ(nullptr, p.on(MARKER_NODE, a, -1)->setMarkerNode("+")) << "only a pair marker takes a side";
    EXPECT_STREQ("+", plus->setMarkerNode("+"));
    EXPECT_EQ("#2848", p.expression(plus)) << "the partner has no side yet";
    minus->setMarkerNode("-");
    EXPECT_EQ(minus, plus->findTwinMarker(&p.pg));
    EXPECT_EQ(plus, minus->findTwinMarker(&p.pg));
    // The + side is written first whichever marker is asked, so both give V(A,B). A path is put
    // before each of the two nets.
    EXPECT_EQ("V(A,B)", p.expression(plus));
    EXPECT_EQ("V(A,B)", p.expression(minus));
    EXPECT_EQ("V(X1.A,X1.B)", p.expression(minus, "X1."));
    // The function name goes between the V and the bracket, so V(A,B) turns into VDB(A,B).
    minus->attributes->append(attribute::attributeByName("FUNCTION", "DB"));
    EXPECT_EQ("VDB(A,B)", p.expression(minus));
}

// Mend: the names are built whole, so a deep hierarchy gives its whole name instead of one cut at
// 100 characters (which would name another net, or half a name, to the viewer).
TEST(Markers, DeepHierarchyGivesTheWholeName) {
    markerPage p;
    std::string path;
    // Ten levels of 8 characters and twenty of 9 make a path of 260 characters, well past 100, so
    // a name cut at that length would fail the comparisons below.
    for (int i = 0; i < 30; ++i) path += "XBLOCK" + std::to_string(i) + ".";
    ASSERT_GT(path.size(), 150u);
    marker* node = p.on(MARKER_NODE, p.addWire("OUT"), -1);
    EXPECT_EQ(path + "OUT", p.expression(node, path.c_str()));
    marker* current = p.on(MARKER_CURRENT, p.q2, 0);
    EXPECT_EQ("IC(" + path + "Q2)", p.expression(current, path.c_str()));
    std::string net;
    EXPECT_EQ(0, p.addWire("CLK")->hierarchicalNetName(0, path.c_str(), net));
    EXPECT_EQ(path + "CLK", net);
}

TEST(Markers, ViewerUpdateStoresTheVariableWithTheColour) {
    markerPage p;
    p.design.path = "X1.";
    marker* m = p.on(MARKER_CURRENT, p.r5, 0);
    // With no path passed, the update takes the design's own hierarchy path, set to "X1." above.
    EXPECT_EQ(0, m->markerViewerUpdate(&p.pg, 0));
    EXPECT_STREQ("I(X1.R5)", m->attributes->getValueById(ATTR_OSTLEVAR));
    // The colour number holds red in its low byte, so 0x0000FF is red and 0xFF0000 further down is
    // blue.
    m->setColor(0x0000FF, "Red");
    EXPECT_EQ(0xFFu, m->colour);
    EXPECT_STREQ("Red", m->attributes->getValueById(ATTR_COLOR));
    // The colour reaches the stored variable through an update: the name follows the expression
    // after two semicolons.
    EXPECT_EQ(0u, m->markerViewerUpdate(&p.pg, "X1."));
    EXPECT_STREQ("I(X1.R5);;Red", m->attributes->getValueById(ATTR_OSTLEVAR));

    marker* lost = p.on(MARKER_NODE, p.addWire(nullptr), -1);
    EXPECT_EQ(2847u, lost->markerViewerUpdate(&p.pg, ""));
    EXPECT_STREQ("", lost->attributes->getValueById(ATTR_OSTLEVAR)) << "stored even on failure";
}

TEST(Markers, KindsColoursAndTools) {
    markerPage p;
    marker* m = p.addMarker(MARKER_DEVICE, p.markerSym);
    EXPECT_STREQ("DEVICE", m->attributes->getValueById(ATTR_MARKERTYPE));
    EXPECT_EQ(0, m->attributes->findById(ATTR_MARKERTYPE)->valueLayer) << "hidden";
    EXPECT_STREQ("", m->attributes->getValueById(ATTR_OSTLEVAR));
    EXPECT_EQ(MARKER_VOLTAGEDIFF, marker::kindOfName("voltagediff"));
    EXPECT_EQ(MARKER_NODE, marker::kindOfName("POWER"));

    // The name "None" still sets the colour number but stores no COLOR attribute. The constructor
    // follows the same rule for the attribute.
    m->setColor(0x123456, "None");
    EXPECT_EQ(0x123456u, m->colour);
    EXPECT_EQ(nullptr, m->attributes->findById(ATTR_COLOR));
    m->setColor(0x00FF00, "Green");
    // Clearing undoes both halves of setColor: the number returns to 0xFFFFFF and the attribute is
    // removed.
    m->clearColor();
    EXPECT_EQ(0xFFFFFFu, m->colour);
    EXPECT_EQ(nullptr, m->attributes->findById(ATTR_COLOR));

    marker coloured(99, p.markerSym, "Blue", 0xFF0000);
    EXPECT_STREQ("Blue", coloured.attributes->getValueById(ATTR_COLOR));
    EXPECT_STREQ("", coloured.attributes->getValueById(ATTR_OSTLEVAR));
    marker uncoloured(98, p.markerSym, "None", 0x000000);
    EXPECT_EQ(nullptr, uncoloured.attributes->findById(ATTR_COLOR));

    // A null tool asks whether the marker belongs to no tool in particular. It answers 1 only
    // until a TOOL attribute is present; after that the name must match, with case ignored.
    EXPECT_EQ(1, m->hasTool(nullptr));
    EXPECT_EQ(0, m->hasTool("probe"));
    m->attributes->append(attribute::attributeByName("TOOL", "Probe"));
    EXPECT_EQ(0, m->hasTool(nullptr));
    EXPECT_EQ(1, m->hasTool("PROBE"));
}

TEST(Markers, ViewerRecordSkipsOtherToolsAndUnsavedDesigns) {
    markerPage p;
    marker* m = p.on(MARKER_NODE, p.addWire("OUT"), -1);
    std::uint32_t id = 0;
    int kind = -1;
    std::string label, expression;
    // A marker without a label still reports its id, but its expression stays empty although the
    // net OUT has a name.
    EXPECT_EQ(0u, m->markerViewerRecord(&p.pg, "", &id, &kind, &label, &expression));
    EXPECT_EQ(m->itemId, id);
    EXPECT_EQ("", label) << "no label: no expression";
    m->attributes->append(attribute::attributeById(ATTR_LABEL, "M1"));
    EXPECT_EQ(0u, m->markerViewerRecord(&p.pg, "", &id, &kind, &label, &expression));
    EXPECT_EQ("M1", label);
    EXPECT_EQ("OUT", expression);

    // A marker of another tool is skipped without an error code. The id is reset first to show
    // that it is not filled in, and the label and expression left from the call before must come
    // back empty.
    m->attributes->append(attribute::attributeByName("TOOL", "OTHER"));
    id = 0;
    EXPECT_EQ(0u, m->markerViewerRecord(&p.pg, "", &id, &kind, &label, &expression));
    EXPECT_EQ(0u, id);
    EXPECT_EQ("", label);
    EXPECT_EQ("", expression);

    setviewpt* vp = p.addViewPoint(p.symbol('v', {"1"}));
    vp->attributes->append(attribute::attributeById(ATTR_LABEL, "V1"));
    label = "x";
    EXPECT_EQ(0u, vp->markerViewerRecord(&p.pg, "", &id, &kind, &label, &expression));
    EXPECT_EQ("", label) << "view points are not sent to the viewer";
    EXPECT_EQ(0, p.pg.markers.hasItemId(vp->itemId));
}

TEST(Markers, LabelsFromTheReferenceCounters) {
    struct countingDesign : nettest::netDesign {
        refdesCounters counters;
        refdesCounters* referenceCounters() override { return &counters; }
    };
    markerPage p;
    countingDesign design;
    // The page now numbers labels from this design's counters, while item ids still come from the
    // fixture's own design.
    p.pg.design = &design;
    marker* m = p.addMarker(MARKER_NODE, p.markerSym);
    // Both flags start at the opposite of the expected value, so the checks fail unless the call
    // writes them.
    int changed = 0, replaced = 1;
    attribute* a = m->assignLabelOn(&p.pg, nullptr, &changed, &replaced);
    ASSERT_NE(nullptr, a);
    EXPECT_STREQ("MARKER1", a->value);
    EXPECT_EQ(1, changed);
    EXPECT_EQ(0, replaced);
    EXPECT_TRUE(a->flags & ATTR_AUTOMATIC);
    marker* n = p.addMarker(MARKER_NODE, p.markerSym);
    EXPECT_STREQ("MARKER2", n->assignLabelOn(&p.pg, nullptr, &changed, &replaced)->value);
    EXPECT_STREQ("MINE", m->assignLabelOn(&p.pg, "MINE", &changed, &replaced)->value);
    // A fixed label cannot be replaced: the call answers null and the old text stays, where the
    // same call on an unfixed label took the new text.
    m->attributes->findById(ATTR_LABEL)->flags |= ATTR_FIXED;
    EXPECT_EQ(nullptr, m->assignLabelOn(&p.pg, "OTHER", &changed, &replaced));
    EXPECT_STREQ("MINE", m->attributes->getValueById(ATTR_LABEL));
    // The local design is destroyed before the page, which was declared earlier, so the page must
    // get its own design back first.
    p.pg.design = &p.design;
}

TEST(HierarchicalNetName, Table) {
    netPage p;
    testSymbol* twoPin = p.symbol('p', {"1", "2"});
    testSymbol* globalSym = p.symbol('g', {"P"});
    testSymbol* hierSym = p.symbol('h', {"P"});
    testSymbol* vpSym = p.symbol('v', {"1"});
    part* r1 = p.addPart(twoPin, "R1");

    wire* clk = p.addWire("CLK");
    // An unlabelled wire takes its name from the port it is joined to. The global VCC drops the
    // path, while the hierarchical port P turns "X1." into "X1:".
    wire* toVcc = p.addWire(nullptr);
    p.join(toVcc, -1, p.addPort(globalSym, "VCC"), 0);
    wire* toPort = p.addWire(nullptr);
    p.join(toPort, -1, p.addPort(hierSym, "P"), 0);
    wire* single = p.addWire("A[3]");
    bus* range = p.addBus("D[0:7]");
    setviewpt* onPin = p.addViewPoint(vpSym);
    p.join(onPin, 0, r1, 1);
    wire* bare = p.addWire(nullptr);
    setviewpt* onBare = p.addViewPoint(vpSym);
    p.join(onBare, 0, bare, -1);
    // Joined only to another unnamed wire, so there is a junction but no name, and the result is
    // 2847. A view point on such a wire gives 0 with an empty name instead.
    wire* bareToo = p.addWire(nullptr);
    p.join(bareToo, -1, bare, -1);
    setviewpt* alone = p.addViewPoint(vpSym);
    // It has the same default ends as the other wires, yet only join connects items here, so it
    // has no junction and gives 2845.
    wire* lonely = p.addWire(nullptr);
    // Characters unfit for a net name are spelled out: the pair of backslashes leaves "bar" after
    // RESET, and "<" and ">" become "lt" and "gt".
    wire* overbar = p.addWire("\\RESET\\<1>");

    const struct {
        schitem* item;
        int kind;
        const char* prefix;
        int result;
        const char* expected;
    } cases[] = {
        {clk, 0, "", 0, "CLK"},
        {clk, 0, "X1.", 0, "X1.CLK"},
        {toVcc, 0, "X1.X2.", 0, "VCC"},
        {toPort, 0, "X1.", 0, "X1:P"},
        {toPort, 0, "", 0, "P"},
        {single, 0, "X1.", 0, "X1.A3"},
        {range, 0, "", 0, "D[0:7]"},
        {onPin, 3, "X1.", 0, "X1.R1:2"},
        {onBare, 3, "", 0, ""},
        {bareToo, 0, "", 2847, ""},
        {alone, 3, "", 2736, ""},
        {lonely, 0, "", 2845, ""},
        {overbar, 0, "", 0, "RESETbarlt1gt"},
    };
    // The output starts as "junk" so that the failing rows also show that the old text is cleared.
    for (const auto& c : cases) {
        std::string out = "junk";
        EXPECT_EQ(c.result, c.item->hierarchicalNetName(c.kind, c.prefix, out)) << c.expected;
        EXPECT_EQ(c.expected, out) << c.expected;
    }
    std::string out = "junk";
    annotation* title = p.build.addAnnotation("TITLE", point{0, 0});
    EXPECT_EQ(-1, title->hierarchicalNetName(0, "", out)) << "no junction list";
    EXPECT_EQ("", out);
}

}  // namespace
