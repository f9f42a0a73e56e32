// Editing wires on a page: a segment placed at a pin makes a junction, touching wires merge, a
// zero-length segment is dropped, a segment taken out and put back returns to its wire, undo
// brings the wires and junctions back, and the label rules of a wire.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "editor/foundation/nameutil.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/connectivity.h"
#include "editor/model/junction.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/testing/testsymbol.h"

using modeltest::pageBuilder;
using modeltest::testDesign;

namespace {

class WireEdit : public ::testing::Test {
protected:
    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    pageBuilder build{pg};

    // The step ends: the wires left in flux go.
    void TearDown() override { pg.commitStep(); }

    // A wire segment placed on the page as the drawing tool places it.
    wireseg* place(point from, point to) {
        auto* s = new wireseg(&from);
        s->endPoint = to;
        s->addToPage(&pg, 0);
        return s;
    }
    // A whole-copper junction between the two at the point, entered on the page.
    void joinAt(point at, copper* a, copper* b) {
        auto* j = new junction;
        j->anchor = at;
        j->addConnection(0, a, -1, -1);
        j->addConnection(1, b, -1, -1);
        b->addJunction(j);
        a->addJunction(j);
        pg.addJunction(j);
    }
    // A wire segment placed in an edit step of its own.
    void placeInStep(point from, point to) {
        pageEditScope scope(&pg);
        scope.begin();
        place(from, to);
        scope.commit();
    }
    // Undo or redo of the last step, and the end of that step.
    void undoStep() {
        EXPECT_EQ(1, pg.undo());
        pg.commitStep();
    }
    void redoStep() {
        EXPECT_EQ(1, pg.redo());
        pg.commitStep();
    }
    int visibleWires() { return pg.wires.count(); }
    int visibleJunctions() { return pg.junctions.count(); }
};

}  // namespace

TEST_F(WireEdit, SegmentDrawnToAPinMakesAJunction) {
    part* p = build.addPart("R", point{100, 100}, "R1");
    wireseg* s = place(point{110, 100}, point{150, 100});
    ASSERT_NE(nullptr, s->owner);
    EXPECT_EQ(1, visibleWires());
    ASSERT_EQ(1, visibleJunctions());
    auto* j = static_cast<junction*>(pg.junctions.head->data);
    EXPECT_EQ(110, j->anchor.x);
    EXPECT_EQ(p, j->getConnectionsOf(s->owner));
    EXPECT_EQ(1, p->pinJunctions.count());
    EXPECT_EQ(1, s->owner->junctionList.count());
    EXPECT_EQ(1, j->dotHidden);  // a wire end on a pin: two connections, no dot

    // A second wire through the same pin splits nothing (it ends there) and joins it too.
    place(point{110, 100}, point{110, 150});
    EXPECT_EQ(1, visibleWires()) << "the two wires touch at the pin and merge";
}

// A junction made at a part's pin by a step that is undone and then discarded (the next step
// drops the redo future) leaves the part's list with it: the part names no deleted junction.
TEST_F(WireEdit, DiscardedJunctionLeavesThePinsList) {
    part* p = build.addPart("R", point{100, 100}, "R1");
    pg.clearHistory();
    placeInStep(point{110, 100}, point{150, 100});
    ASSERT_EQ(1, p->pinJunctions.count());
    undoStep();
    placeInStep(point{110, 100}, point{110, 160});
    EXPECT_EQ(1, p->pinJunctions.count());
    EXPECT_EQ(1, visibleJunctions());
    EXPECT_EQ(pg.junctions.head->data, p->pinJunctions.head->data);
}

TEST_F(WireEdit, PinInTheMiddleOfASegmentSplitsIt) {
    wire* w = build.addWire(point{80, 100}, point{130, 100});
    part* p = build.addPart("R", point{100, 100});
    EXPECT_EQ(3, w->connectToPins(p, p->pins, p->pinCount, &pg, nullptr));
    EXPECT_EQ(3, w->segmentCount()) << "split at both pins";
    EXPECT_EQ(2, w->junctionList.count());
    EXPECT_EQ(0, w->connectToPins(p, p->pins, p->pinCount, &pg, nullptr)) << "already joined";
}

TEST_F(WireEdit, TouchingWiresMerge) {
    wire* a = build.addWire(point{0, 0}, point{50, 0});
    wire* b = build.addWire(point{100, 0}, point{100, 50});
    wireseg* s = place(point{50, 0}, point{100, 0});
    EXPECT_EQ(1, visibleWires());
    copper* survivor = s->owner;
    ASSERT_TRUE(survivor == a || survivor == b);
    // The new segment and the collinear one it meets with nothing else there become one.
    EXPECT_EQ(2, survivor->segmentCount());
    EXPECT_TRUE(s->anchor.equals(point{0, 0}) || s->endPoint.equals(point{0, 0}));
    EXPECT_EQ(1, survivor->verify(0));
    EXPECT_EQ(0, survivor->extent.xmin());
    EXPECT_EQ(100, survivor->extent.xmax());
}

TEST_F(WireEdit, ZeroLengthSegmentIsDropped) {
    auto* s = new wireseg(nullptr);
    s->anchor = s->endPoint = point{5, 5};
    EXPECT_EQ(1, s->addToPage(&pg, 0));
    EXPECT_TRUE(s->flags & ITEM_TRANSIENT);
    EXPECT_EQ(nullptr, s->owner);
    EXPECT_EQ(0, visibleWires());
    delete s;
}

TEST_F(WireEdit, SegmentTakenOutAndPutBackReusesItsWire) {
    wire* w = build.addWire(point{0, 0}, point{50, 0});
    const std::uint32_t id = w->itemId;
    auto* s = static_cast<segment*>(w->segments.head->data);
    s->removeFromPage(&pg, 0);
    EXPECT_TRUE(w->flags & ITEM_TRANSIENT);
    EXPECT_EQ(0, visibleWires());
    s->addToPage(&pg, 0);
    EXPECT_EQ(w, s->owner);
    EXPECT_EQ(id, s->owner->itemId);
    EXPECT_FALSE(w->flags & ITEM_TRANSIENT);
    EXPECT_TRUE(w->flags & ITEM_SEGMENT_EDIT);
    EXPECT_EQ(1, visibleWires());

    // With a pin junction: it leaves the page with the wire and comes back with it.
    part* r = build.addPart("R", point{200, 100});
    wire* pinned = build.addWire(point{210, 100}, point{250, 100});
    build.addJunction(point{210, 100}, r, pinned);
    ASSERT_EQ(1, visibleJunctions());
    auto* only = static_cast<segment*>(pinned->segments.head->data);
    only->removeFromPage(&pg, 0);
    EXPECT_EQ(0, visibleJunctions());
    only->addToPage(&pg, 0);
    EXPECT_EQ(pinned, only->owner);
    EXPECT_EQ(1, visibleJunctions());
}

TEST_F(WireEdit, UndoTakesBackTheWireAndItsJunction) {
    build.addPart("R", point{100, 100});
    placeInStep(point{110, 100}, point{150, 100});
    EXPECT_EQ(1, visibleWires());
    EXPECT_EQ(1, visibleJunctions());
    undoStep();
    EXPECT_EQ(0, visibleWires());
    EXPECT_EQ(0, visibleJunctions());
    redoStep();
    EXPECT_EQ(1, visibleWires());
    EXPECT_EQ(1, visibleJunctions());
}

TEST_F(WireEdit, UndoAndRedoRepointSharedJunctions) {
    part* r = build.addPart("R", point{100, 100});
    {
        pageEditScope scope(&pg);
        scope.begin();
        place(point{110, 100}, point{150, 100});
        scope.commit();
    }
    ASSERT_EQ(1, visibleJunctions());
    auto* j = static_cast<junction*>(pg.junctions.head->data);
    auto* first = static_cast<wire*>(j->getConnectionsOf(r));
    ASSERT_NE(nullptr, first);
    wire* second = nullptr;
    {
        pageEditScope scope(&pg);
        scope.begin();
        second = static_cast<wire*>(first->makeNewVersion(&pg));
        scope.commit();
    }
    ASSERT_NE(nullptr, second);
    ASSERT_NE(first, second);
    EXPECT_EQ(second, j->getConnectionsOf(r));
    ASSERT_NE(nullptr, second->ancestors);
    EXPECT_EQ(first, second->ancestors->head->data);
    EXPECT_EQ(1, second->verify(0));
    EXPECT_EQ(1, pg.undo());
    pg.commitStep();
    EXPECT_EQ(first, j->getConnectionsOf(r));
    EXPECT_EQ(1, visibleJunctions());
    EXPECT_EQ(1, pg.redo());
    pg.commitStep();
    EXPECT_EQ(second, j->getConnectionsOf(r));
    EXPECT_EQ(1, visibleJunctions());
    // Dropping the history deletes the older version: the copper no longer lists it.
    pg.clearHistory();
    EXPECT_EQ(nullptr, second->ancestors);
    EXPECT_EQ(1, second->verify(0));
}

// A wire split at a point and joined back is one segment again with both halves' attributes;
// with a third segment ending at the meeting point the halves stay and a dot marks it.
TEST_F(WireEdit, SplitAndJoinBack) {
    pageEditScope scope(&pg);
    scope.begin();
    wire* w = build.addWire(point{0, 0}, point{100, 0}, "N1");
    auto* whole = static_cast<segment*>(w->segments.head->data);
    whole->attributes->append(attribute::attributeById(ATTR_TAG, "T1"));
    list2p changes;
    segment* far = w->splitAt(whole, point{50, 0}, &pg, &changes);
    ASSERT_NE(nullptr, far);
    // The far half becomes a wire of its own, then is joined back.
    auto* other = new wire;
    other->itemId = pg.nextItemId();
    list2pPos pos = nullptr;
    if (w->segments.find(far, pos)) w->segments.removeAt(pos);
    other->addSegment(far);
    other->addToPage(&pg, 0);
    w->absorb(&pg, other, &changes);
    EXPECT_EQ(0, other->segmentCount());
    ASSERT_EQ(1, w->segmentCount());
    auto* joined = static_cast<segment*>(w->segments.head->data);
    EXPECT_TRUE(joined->anchor.equals(point{0, 0}) || joined->endPoint.equals(point{0, 0}));
    EXPECT_TRUE(joined->anchor.equals(point{100, 0}) || joined->endPoint.equals(point{100, 0}));
    EXPECT_NE(nullptr, joined->attributes->findById(ATTR_LABEL));
    EXPECT_NE(nullptr, joined->attributes->findById(ATTR_TAG));
    EXPECT_EQ(joined, w->labelSegment);
    EXPECT_EQ(0, w->junctionList.count());
    EXPECT_EQ(1, w->verify(0));
    other->removeFromPage(&pg, 0);
    delete other;

    // A third segment ending where the two meet keeps them apart under a shown junction.
    wire* a = build.addWire(point{0, 200}, point{50, 200});
    point mid{50, 200};
    auto* down = new wireseg(&mid);
    down->endPoint = point{50, 250};
    a->addSegment(down);
    auto* b = new wire;
    b->itemId = pg.nextItemId();
    auto* right = new wireseg(&mid);
    right->endPoint = point{100, 200};
    b->addSegment(right);
    a->absorb(&pg, b, &changes);
    EXPECT_EQ(3, a->segmentCount());
    junction* j = a->junctionAt(mid);
    ASSERT_NE(nullptr, j);
    EXPECT_EQ(0, j->dotHidden);
    EXPECT_EQ(1, a->verify(0));
    delete b;

    // A wire ending in the middle of another splits it there under a junction.
    wire* c = build.addWire(point{0, 400}, point{100, 400});
    auto* d = new wire;
    d->itemId = pg.nextItemId();
    point t{50, 400};
    auto* stem = new wireseg(&t);
    stem->endPoint = point{50, 450};
    d->addSegment(stem);
    c->absorb(&pg, d, &changes);
    EXPECT_EQ(3, c->segmentCount());
    ASSERT_NE(nullptr, c->junctionAt(t));
    EXPECT_EQ(0, c->junctionAt(t)->dotHidden);
    EXPECT_EQ(1, c->verify(0));
    delete d;
    scope.commit();
}

// A bus segment lying within another bus's segment disappears into it; the donor leaves the page.
TEST_F(WireEdit, BusAbsorbsACoveredBus) {
    pageEditScope scope(&pg);
    scope.begin();
    bus* a = build.addBus(point{0, 0}, point{100, 0}, "D[0-3]");
    bus* b = build.addBus(point{20, 0}, point{60, 0});
    auto* bare = static_cast<segment*>(b->segments.head->data);
    bare->attributes = new attrList;
    bare->attributes->append(attribute::attributeById(ATTR_TAG, "B1"));
    list2p changes;
    EXPECT_EQ(1, a->absorbBus(&pg, b, &changes));
    ASSERT_EQ(1, a->segmentCount());
    EXPECT_EQ(0, b->segmentCount());
    EXPECT_TRUE(b->flags & ITEM_TRANSIENT);
    EXPECT_EQ(1, pg.buses.count());
    auto* kept = static_cast<segment*>(a->segments.head->data);
    EXPECT_NE(nullptr, kept->attributes->findById(ATTR_TAG));
    EXPECT_EQ(1, a->verify(0));
    scope.commit();
}

namespace {
std::vector<std::pair<unsigned, std::string>> reports;
void keepReport(unsigned message, const char* extra) { reports.emplace_back(message, extra ? extra : ""); }
}  // namespace

// Joining wires with different labels reports each once and keeps the first.
TEST_F(WireEdit, ConflictingLabelsOnAJoin) {
    const messageReportFn before = setMessageReporter(keepReport);
    reports.clear();
    wire* a = build.addWire(point{0, 0}, point{50, 0}, "CLK");
    wire* b = build.addWire(point{50, 0}, point{100, 0}, "RESET");
    wire* c = build.addWire(point{100, 0}, point{150, 0});
    copper* all[] = {a, b, c};
    EXPECT_EQ(0, a->mergeLabels(all, 3, &pg));
    ASSERT_EQ(2u, reports.size());
    EXPECT_EQ(unsigned(msgLabeledWiresMerged), reports[0].first);
    EXPECT_EQ(0u, reports[0].second.find("Label: CLK - selected as resulting label."));
    EXPECT_EQ(0u, reports[1].second.find("Label: RESET - not used."));
    EXPECT_STREQ("CLK", a->attributes->getValueById(ATTR_LABEL));
    copper* unlabelled[] = {c};
    EXPECT_EQ(1, c->mergeLabels(unlabelled, 1, &pg));
    EXPECT_EQ(2u, reports.size());
    setMessageReporter(before);
}

TEST_F(WireEdit, JunctionLeavingRecomputesTheDotWhereItWas) {
    // Three ends meet at (50, 0) with a self-junction there; another junction elsewhere comes
    // first in the wire's list.
    wire* w = build.addWire(point{0, 0}, point{50, 0});
    point mid{50, 0};
    auto* s2 = new wireseg(&mid);
    s2->endPoint = point{100, 0};
    w->addSegment(s2);
    auto* s3 = new wireseg(&mid);
    s3->endPoint = point{50, 50};
    w->addSegment(s3);
    part* p = build.addPart("R", point{110, 0});
    w->connectToPins(p, p->pins, p->pinCount, &pg, nullptr);
    auto* far = static_cast<junction*>(w->junctionList.head->data);
    auto* a = new junction;
    a->anchor = mid;
    a->addConnection(0, w, -1, -1);
    a->addConnection(1, w, -1, -1);
    w->addJunction(a);
    auto* b = new junction;
    b->anchor = mid;
    b->addConnection(0, w, -1, -1);
    b->addConnection(1, w, -1, -1);
    w->addJunction(b);
    pg.addJunction(b);
    b->dotHidden = 1;
    far->dotHidden = 7;  // a value updateDot never gives: shows whether it was touched
    EXPECT_EQ(0, w->connectedItem(a, true, &pg));
    EXPECT_EQ(7, far->dotHidden) << "the first junction of the list is not the one recomputed";
    EXPECT_EQ(0, b->dotHidden) << "three ends meet where the junction left";
    EXPECT_EQ(1, w->connectedItem(a, true, &pg));
    delete a;
}

TEST_F(WireEdit, LabelRules) {
    bus* d = build.addBus(point{0, 0}, point{0, 100}, "D[0-7]");
    wire* w = build.addWire(point{0, 50}, point{50, 50});
    joinAt(point{0, 50}, d, w);
    build.addWire(point{200, 0}, point{250, 0}, "CLK");
    wire* loose = build.addWire(point{300, 0}, point{350, 0});
    struct {
        wire* w;
        const char* label;
        unsigned expect;
    } cases[] = {
        {w, "D3", 0},
        {w, "X", msgWireNotInBus},
        {w, "", 0},
        {w, "D[0-1]", msgWireManySignals},
        {loose, "A B", msgWireLabelFormat},
        {loose, "A\tB", msgLabelSpaces},
        {loose, "CLK", msgLabelInUse},
        {loose, "clk2", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expect, c.w->checkLabel(c.label, &pg)) << c.label;
    // Through the attribute check: the syntax first, then the label rule as a warning.
    struct {
        const char* label;
        unsigned fault;
        int warning;
    } checks[] = {{"D3", 0, 0}, {"X", 0, msgWireNotInBus}, {"A B", msgBlanksNotAllowed, 0}};
    for (const auto& c : checks) {
        std::unique_ptr<attribute> a(attribute::attributeById(ATTR_LABEL, c.label, 3));
        int warning = -1;
        EXPECT_EQ(c.fault, w->checkAttributeValue(a.get(), 0, &warning)) << c.label;
        EXPECT_EQ(c.warning, warning) << c.label;
    }
}

TEST_F(WireEdit, BusLabelRules) {
    bus* d = build.addBus(point{0, 0}, point{0, 100}, "D[0-3]");
    build.addWire(point{200, 0}, point{250, 0}, "CLK");
    wire* w = build.addWire(point{0, 50}, point{50, 50}, "Q1");
    joinAt(point{0, 50}, d, w);
    build.addWire(point{300, 0}, point{350, 0}, "Q2");
    struct {
        const char* label;
        unsigned expect;
    } cases[] = {
        {"", 0},
        {"A[0-5]", 0},
        {"A[5-0]", 0},
        {"A[0..2],CLKB", 0},
        {"CLKA", 0},
        {"A[1,1]", msgBusLabelFormat},  // the repeated signal is reported (1203) on the way
        {"A B", msgBusLabelFormat},
        {"A[0-1],CLK", msgLabelInUse},
        {"Q[0-2]", msgLabelInUse},  // Q1 is joined to the bus, Q2 is not
        {"Q[0-1]", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expect, d->checkLabel(c.label, &pg)) << c.label;
    EXPECT_EQ(6, bitRangeCount("A[0-5]"));
    EXPECT_EQ(4, bitRangeCount("A[0..2],CLK"));
    char member[101];
    ASSERT_NE(nullptr, busMemberName("A[5-0]", 0, member, sizeof member));
    EXPECT_STREQ("A[5]", member);
}

TEST_F(WireEdit, WholePagePassJoinsPinsAndGroupsNets) {
    // Two wires meeting at a corner, a wire through both pins of a part, a lone wire.
    build.addWire(point{0, 0}, point{50, 0});
    build.addWire(point{50, 0}, point{50, 50});
    wire* through = build.addWire(point{180, 100}, point{260, 100});
    build.addWire(point{-500, -500}, point{-400, -500});
    part* p = build.addPart("R", point{200, 100});
    build.addPart("R", point{1000, 1000});  // touches nothing
    pageConnectivity pass(&pg, 16);
    std::vector<segment*> here;
    pass.segmentsAt(point{50, 0}, &here);
    EXPECT_EQ(2u, here.size());
    pass.segmentsAt(point{-450, -500}, &here);
    EXPECT_EQ(1u, here.size()) << "negative coordinates have their own cells";
    EXPECT_EQ(2, pass.connectPins());
    EXPECT_EQ(3, through->segmentCount()) << "split at both pins";
    EXPECT_EQ(2, p->pinJunctions.count());
    EXPECT_EQ(0, pass.connectPins()) << "a second pass makes nothing";
    std::unordered_map<const copper*, int> netOf;
    EXPECT_EQ(3, pass.countNets(&netOf));
    EXPECT_EQ(4u, netOf.size());
}

namespace {

// An interface port that answers a stimulus.
class stimulatedPort : public port {
public:
    int stimulusInfo(char* buf, int size, int* kind, char* buf2, int size2) override {
        port::stimulusInfo(buf, size, kind, buf2, size2);
        return 1;
    }
    schitem* clone() override {
        auto* p = new stimulatedPort;
        p->itemId = itemId;
        p->symbol = symbol;
        p->attributes = new attrList;
        p->attributes->append(attribute::attributeById(ATTR_LABEL, labelOf()));
        return p;
    }
    const char* labelOf() { return attributes->getValueById(ATTR_LABEL); }
};

}  // namespace

TEST_F(WireEdit, GlobalAndInterfaceNets) {
    modeltest::testSymbol global('g'), iface('h'), device('p');
    device.addPin("VDD", 0, 0);
    device.addPin("VSS", 10, 0);
    for (int i = 0; i < 2; ++i) build.addPort("G", point{i * 10, 0}, "VCC")->setSymbol(&global, 0);
    build.addPort("H", point{0, 50}, "A")->setSymbol(&iface, 0);
    auto* stimulated = new stimulatedPort;
    stimulated->itemId = pg.nextItemId();
    stimulated->attributes = new attrList;
    stimulated->attributes->append(attribute::attributeById(ATTR_LABEL, "A"));
    stimulated->setSymbol(&iface, 0);
    stimulated->addToPage(&pg, 0);
    part* p = build.addPart("U", point{200, 200}, "U1");
    p->setSymbol(&device, 1);
    p->allocatePins(0);
    p->recomputePinPositions();
    p->attributes->append(attribute::attributeByName("ipin(VDD)", "VDDA"));
    p->attributes->append(attribute::attributeByName("ipin(VSS)", ""));

    attrList globals, names;
    portlist held;
    EXPECT_EQ(0, pg.collectGlobalNets(nullptr, nullptr, nullptr, false));
    EXPECT_EQ(msgHiddenPinUnassigned, pg.collectGlobalNets(&globals, &held, &names, false));
    EXPECT_EQ(2, globals.count()) << "VCC once, VDDA; no empty name";
    EXPECT_NE(nullptr, globals.findByName("VCC"));
    EXPECT_NE(nullptr, globals.findByName("VDDA"));
    ASSERT_EQ(1, held.list2p::last + 1);
    EXPECT_NE(nullptr, dynamic_cast<stimulatedPort*>(static_cast<schitem*>(held.head->data)))
        << "of two interface ports with one label, the one with a stimulus is kept";
    EXPECT_EQ(0, names.count());

    attrList onlyNames;
    pg.collectGlobalNets(nullptr, nullptr, &onlyNames, false);
    EXPECT_EQ(1, onlyNames.count());
    for (list2pNode* n = held.head; n; n = n->next) delete static_cast<schitem*>(n->data);
    held.clear();
    globals.deleteAll(0);
    onlyNames.deleteAll(0);
}

TEST(PageItemLists, HasItemIdSeesVisibleItemsOnly) {
    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    pageBuilder build{pg};
    wire* w = build.addWire(point{0, 0}, point{10, 0});
    EXPECT_EQ(1, pg.wires.hasItemId(w->itemId));
    EXPECT_EQ(0, pg.wires.hasItemId(w->itemId + 1000));
    EXPECT_EQ(0, pg.buses.hasItemId(w->itemId));
    w->flags |= ITEM_SUPERSEDED;
    EXPECT_EQ(0, pg.wires.hasItemId(w->itemId));
}

TEST_F(WireEdit, DraggingASegmentEndOntoItsOtherEndDropsIt) {
    wire* w = build.addWire(point{0, 0}, point{10, 0});
    auto* s = static_cast<segment*>(w->segments.head->data);
    s->flags = (s->flags & ~ITEM_SELECTION) | 2u;  // the end point only
    EXPECT_EQ(1, s->dragBy(nullptr, point{-10, 0}, 0));
    EXPECT_TRUE(s->flags & ITEM_TRANSIENT);
    EXPECT_EQ(nullptr, s->owner);
    EXPECT_EQ(0, visibleWires());
    delete s;

    wire* v = build.addWire(point{0, 50}, point{10, 50});
    auto* t = static_cast<segment*>(v->segments.head->data);
    t->flags &= ~ITEM_SELECTION;  // both ends
    EXPECT_EQ(0, t->dragBy(nullptr, point{5, 5}, 0));
    EXPECT_EQ(5, t->anchor.x);
    EXPECT_EQ(15, t->endPoint.x);
    EXPECT_EQ(0, t->addToPage(&pg, 0));
    EXPECT_EQ(v, t->owner) << "dropped in the same edit: back into its wire";
}

TEST_F(WireEdit, ClearJunctionMarks) {
    build.addPart("R", point{100, 100});
    place(point{110, 100}, point{150, 100});
    auto* j = static_cast<junction*>(pg.junctions.head->data);
    j->flags |= ITEM_MARKED_DELETE;
    pg.clearJunctionMarks();
    EXPECT_FALSE(j->flags & ITEM_MARKED_DELETE);
}

// Two wires of an earlier step joined by a new segment become one; undo brings both back as they
// were, redo joins them again.
TEST_F(WireEdit, UndoOfAMergeBringsBothWiresBack) {
    {
        pageEditScope scope(&pg);
        scope.begin();
        place(point{0, 0}, point{50, 0});
        place(point{100, 0}, point{150, 0});
        scope.commit();
    }
    ASSERT_EQ(2, visibleWires());
    placeInStep(point{50, 0}, point{100, 0});
    EXPECT_EQ(1, visibleWires());
    undoStep();
    EXPECT_EQ(2, visibleWires());
    pageItemListIter it(&pg.wires);
    for (schitem* w = it.first(); w; w = it.next()) EXPECT_EQ(1, static_cast<wire*>(w)->segmentCount());
    redoStep();
    EXPECT_EQ(1, visibleWires());
}

// A deleted wire is recorded by a wire record standing for it: undo brings the wire and its pin
// junction back, redo takes them away again. A segment's record is its wire's.
TEST_F(WireEdit, DeletingAWireAndUndoingIt) {
    build.addPart("R", point{100, 100});
    placeInStep(point{110, 100}, point{150, 100});
    ASSERT_EQ(1, visibleWires());
    ASSERT_EQ(1, visibleJunctions());
    pageItemListIter it(&pg.wires);
    auto* w = static_cast<wire*>(it.first());
    std::unique_ptr<schitem> segmentRecord(static_cast<segment*>(w->segments.head->data)->makeDeletionRecord(&pg));
    ASSERT_NE(nullptr, segmentRecord);
    EXPECT_NE(nullptr, dynamic_cast<delWire*>(segmentRecord.get()));
    EXPECT_EQ(w->itemId, segmentRecord->itemId);
    EXPECT_EQ(w, segmentRecord->ancestor());
    auto* record = static_cast<copper*>(segmentRecord.get());
    list2p changes;
    EXPECT_EQ(0, record->connectCopper(w, 0, &pg, &changes));
    EXPECT_EQ(0, record->checkLabel("A B", &pg));
    delete record->ancestors;
    record->ancestors = nullptr;
    {
        pageEditScope scope(&pg);
        scope.begin();
        EXPECT_EQ(0, pg.deleteInStep(w));
        scope.commit();
    }
    EXPECT_EQ(0, visibleWires());
    EXPECT_EQ(0, visibleJunctions());
    undoStep();
    EXPECT_EQ(1, visibleWires());
    EXPECT_EQ(1, visibleJunctions());
    redoStep();
    EXPECT_EQ(0, visibleWires());
    EXPECT_EQ(0, visibleJunctions());
}

// Two wires joined to part pins merge in a later step: the pin junctions follow the survivor, go
// back to their own wires on undo and to the survivor again on redo.
TEST_F(WireEdit, PinJunctionsFollowAMergeThroughUndoAndRedo) {
    part* left = build.addPart("R", point{0, 0});
    part* right = build.addPart("R", point{200, 0});
    placeInStep(point{10, 0}, point{60, 0});
    placeInStep(point{140, 0}, point{190, 0});
    ASSERT_EQ(2, visibleWires());
    ASSERT_EQ(2, visibleJunctions());
    auto pinJunction = [&](part* p) { return static_cast<junction*>(p->pinJunctions.head->data); };
    junction* jl = pinJunction(left);
    junction* jr = pinJunction(right);
    schitem* wl = jl->getConnectionsOf(left);
    schitem* wr = jr->getConnectionsOf(right);
    ASSERT_NE(wl, wr);
    placeInStep(point{60, 0}, point{140, 0});
    ASSERT_EQ(1, visibleWires());
    EXPECT_EQ(2, visibleJunctions());
    schitem* merged = jl->getConnectionsOf(left);
    EXPECT_EQ(merged, jr->getConnectionsOf(right));
    EXPECT_EQ(1, static_cast<wire*>(merged)->verify(0));
    undoStep();
    EXPECT_EQ(2, visibleWires());
    EXPECT_EQ(2, visibleJunctions());
    EXPECT_EQ(wl, jl->getConnectionsOf(left));
    EXPECT_EQ(wr, jr->getConnectionsOf(right));
    redoStep();
    EXPECT_EQ(1, visibleWires());
    EXPECT_EQ(2, visibleJunctions());
    EXPECT_EQ(merged, jl->getConnectionsOf(left));
    EXPECT_EQ(merged, jr->getConnectionsOf(right));
}

// The only segment of a wire of an earlier step taken out and put back in one edit: the wire's
// version takes it again and its pin junction points at that version.
TEST_F(WireEdit, SegmentOfAnOlderWirePutBack) {
    part* r = build.addPart("R", point{0, 0});
    placeInStep(point{10, 0}, point{60, 0});
    junction* j = static_cast<junction*>(r->pinJunctions.head->data);
    auto* older = static_cast<wire*>(j->getConnectionsOf(r));
    pageEditScope scope(&pg);
    scope.begin();
    auto* current = static_cast<wire*>(older->makeNewVersion(&pg));
    ASSERT_NE(older, current);
    auto* s = static_cast<segment*>(current->segments.head->data);
    s->removeFromPage(&pg, 0);
    EXPECT_EQ(0, visibleJunctions());
    s->addToPage(&pg, 0);
    EXPECT_EQ(current, s->owner);
    EXPECT_EQ(current, j->getConnectionsOf(r));
    EXPECT_EQ(1, visibleJunctions());
    scope.commit();
}

// A pin that split a wire goes: the two halves become one segment again. With a third segment
// ending there the joint stays.
TEST_F(WireEdit, AJointHealsWhenThePinJunctionGoes) {
    part* r = build.addPart("R", point{60, 0});  // its left pin at (50, 0)
    wire* w = build.addWire(point{50, -50}, point{50, 50});
    list2p changes;
    EXPECT_EQ(3, w->connectToPins(r, r->pins, r->pinCount, &pg, &changes));
    ASSERT_EQ(2, w->segmentCount());
    auto* j = static_cast<junction*>(r->pinJunctions.head->data);
    pageEditScope scope(&pg);
    scope.begin();
    j->removeFromPage(&pg, 0);
    // The wire of the earlier step changed through its version; the older one keeps both halves.
    auto* healed = static_cast<wire*>(pg.findItem(w->itemId));
    ASSERT_NE(nullptr, healed);
    EXPECT_NE(w, healed);
    EXPECT_EQ(2, w->segmentCount());
    ASSERT_EQ(1, healed->segmentCount());
    auto* whole = static_cast<segment*>(healed->segments.head->data);
    EXPECT_TRUE(whole->containsPoint(point{50, -50}) && whole->containsPoint(point{50, 50}));
    EXPECT_EQ(1, healed->verify(0));
    scope.commit();

    part* q = build.addPart("R", point{60, 300});
    wire* v = build.addWire(point{50, 250}, point{50, 350});
    EXPECT_EQ(3, v->connectToPins(q, q->pins, q->pinCount, &pg, &changes));
    point mid{50, 300};
    auto* stem = new wireseg(&mid);
    stem->endPoint = point{0, 300};
    v->addSegment(stem);
    auto* k = static_cast<junction*>(q->pinJunctions.head->data);
    k->removeFromPage(&pg, 0);
    EXPECT_EQ(3, v->segmentCount());
}

// A wire end joined to a moving pin follows it: along its segment it shortens or stretches,
// reaching the far end the segment goes, elsewhere a new leg runs to the pin.
TEST_F(WireEdit, AWireEndFollowsAMovingPin) {
    struct {
        const char* name;
        int dx, dy;
        int segments;
        point farEnd;
    } cases[] = {
        {"shortened", -30, 0, 2, {70, 0}},
        {"stretched", 20, 0, 2, {120, 0}},
        {"new leg", 0, 20, 3, {100, 20}},
        {"vanishes", -50, 0, 1, {50, 0}},
    };
    for (auto& c : cases) {
        wire* w = build.addWire(point{0, 0}, point{50, 0});
        point mid{50, 0};
        auto* end = new wireseg(&mid);
        end->endPoint = point{100, 0};
        end->itemId = pg.nextItemId();
        w->addSegment(end);
        EXPECT_EQ(0, w->dragEndpoint(point{100, 0}, c.dx, c.dy, nullptr, nullptr, &pg)) << c.name;
        EXPECT_EQ(c.segments, w->segmentCount()) << c.name;
        EXPECT_NE(nullptr, w->segmentAt(c.farEnd)) << c.name;
        if (c.segments > 1) EXPECT_EQ(1, w->verify(0)) << c.name;
        w->moveBy(point{0, 500});
    }
    wire* lone = build.addWire(point{0, 0}, point{10, 0});
    EXPECT_EQ(2, lone->dragEndpoint(point{500, 500}, 1, 1, nullptr, nullptr, &pg));
    EXPECT_EQ(0, lone->dragEndpoint(point{10, 0}, 0, 0, nullptr, nullptr, &pg));
}

// A step that deletes a wire joined to a part and is then given up leaves the page as it was: the
// junction is on the page again, and the part and the wire list it.
TEST_F(WireEdit, AGivenUpDeletionLeavesTheJunctionOnThePage) {
    part* r = build.addPart("R", point{100, 100});
    placeInStep(point{110, 100}, point{150, 100});
    ASSERT_EQ(1, visibleJunctions());
    pageItemListIter it(&pg.wires);
    auto* w = static_cast<wire*>(it.first());
    auto* j = static_cast<junction*>(pg.junctions.head->data);
    {
        pageEditScope scope(&pg);
        scope.begin();
        EXPECT_EQ(0, pg.deleteInStep(w));
        EXPECT_EQ(0, pg.deleteInStep(r));
        EXPECT_EQ(0, visibleJunctions());
    }
    EXPECT_EQ(1, visibleWires());
    EXPECT_EQ(1, pg.parts.count());
    ASSERT_EQ(1, visibleJunctions());
    EXPECT_EQ(j, pg.junctions.head->data);
    EXPECT_EQ(0, pg.parkedJunctions.count());
    list2pPos at = nullptr;
    EXPECT_TRUE(r->pinJunctions.find(j, at));
    EXPECT_TRUE(w->junctionList.find(j, at));
    EXPECT_EQ(w, j->getConnectionsOf(r));
}

// A junction of the history can still name a wire that a later step deleted (a part's pin lists
// it parked for undo). Asked for its version for the current step through that junction, the wire
// makes none: a version made again would stand on the page beside what replaced it, and the
// junctions of the history would come back naming it.
TEST_F(WireEdit, AWireALaterStepDeletedMakesNoVersionForAJunctionOfTheHistory) {
    build.addPart("R", point{100, 100});
    placeInStep(point{110, 100}, point{150, 100});
    pageItemListIter it(&pg.wires);
    auto* w = static_cast<wire*>(it.first());
    ASSERT_NE(nullptr, w);
    auto* j = static_cast<junction*>(pg.junctions.head->data);
    {
        pageEditScope scope(&pg);
        scope.begin();
        ASSERT_EQ(0, pg.deleteInStep(w));
        scope.commit();
    }
    ASSERT_EQ(0, visibleWires());
    pageEditScope later(&pg);
    later.begin();
    EXPECT_EQ(nullptr, w->currentVersionOn(&pg));
    EXPECT_EQ(-1, w->connectedItem(j, true, &pg));
    EXPECT_EQ(0, visibleWires()) << "the deleted wire stays deleted";
    later.commit();
    EXPECT_EQ(0, visibleWires());
}

// Delete takes selected segments of a wire of an earlier step out of the wire's version: the wire
// falls apart where a middle segment went, goes whole with its last segment, and a pin junction
// at an end that went goes too; undo gives the wire back as it was, redo takes the segments again.
TEST(WireSegmentDeletion, SegmentsLeaveTheWiresVersion) {
    const point pinEnd{130, 100}, corner{150, 125}, farEnd{175, 150};
    struct {
        const char* name;
        std::vector<point> deleted;      // a point on each segment deleted
        int wires, segments, junctions;  // after the deletion
    } cases[] = {
        {"the middle one", {corner}, 2, 2, 1},
        {"the one at the pin", {pinEnd}, 1, 2, 0},
        {"the far one", {farEnd}, 1, 2, 1},
        {"all three", {pinEnd, corner, farEnd}, 0, 0, 0},
        {"two, middle first", {corner, farEnd}, 1, 1, 1},
    };
    for (const auto& c : cases) {
        testDesign design;
        pageLocation where;
        page pg{0, &design, &where};
        pageBuilder build{pg};
        build.addPart("R", point{100, 100});
        {
            pageEditScope scope(&pg);
            scope.begin();
            for (auto [a, b] :
                 {std::pair{point{110, 100}, point{150, 100}}, std::pair{point{150, 100}, point{150, 150}},
                  std::pair{point{150, 150}, point{200, 150}}}) {
                auto* s = new wireseg(&a);
                s->endPoint = b;
                s->addToPage(&pg, 0);
            }
            scope.commit();
        }
        auto counts = [&] {
            int wires = 0, segments = 0;
            pageItemListIter it(&pg.wires);
            for (schitem* w = it.first(); w; w = it.next(), ++wires) segments += static_cast<wire*>(w)->segmentCount();
            return std::tuple{wires, segments, pg.junctions.count()};
        };
        ASSERT_EQ(std::tuple(1, 3, 1), counts()) << c.name;
        // The segments as the window's selection holds them: those of the wire standing before the step.
        pageItemListIter it(&pg.wires);
        auto* w = static_cast<wire*>(it.first());
        std::vector<segment*> picked;
        for (point p : c.deleted) picked.push_back(w->segmentAt(p));
        {
            pageEditScope scope(&pg);
            scope.begin();
            for (segment* s : picked) EXPECT_EQ(0, pg.deleteInStep(s)) << c.name;
            pg.updateTouched(1);
            scope.commit();
        }
        EXPECT_EQ(std::tuple(c.wires, c.segments, c.junctions), counts()) << c.name;
        EXPECT_EQ(1, pg.undo()) << c.name;
        pg.commitStep();
        EXPECT_EQ(std::tuple(1, 3, 1), counts()) << c.name << ", undone";
        EXPECT_EQ(1, pg.redo()) << c.name;
        pg.commitStep();
        EXPECT_EQ(std::tuple(c.wires, c.segments, c.junctions), counts()) << c.name << ", redone";
    }
}
