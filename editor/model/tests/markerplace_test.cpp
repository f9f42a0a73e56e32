// A marker added to a page joins what lies under its pin and answers by its kind; a placed pair
// marker takes its side, its label and its expression.
#include <gtest/gtest.h>

#include "editor/model/markerplace.h"
#include "editor/model/refdes.h"
#include "editor/model/tests/netfixture.h"

using nettest::netPage;
using nettest::testSymbol;

namespace {

struct placePage : netPage {
    testSymbol* markerSym = symbol('e', {"1"});
    testSymbol* twoPin = symbol('p', {"1", "2"});
    // R1's pins at (1000,1000) and (1010,1000).
    part* r1 = addPart(twoPin, "R1", "R^@REFDES %1 %2 @VALUE");
    wire* a = addWire("A", {0, 0}, {100, 0});
    wire* b = addWire("B", {0, 200}, {100, 200});

    // A marker of the kind with its pin at the point, added as placing adds it.
    marker* drop(int kind, point at, int* result) {
        auto* m = new marker(design.nextItemId(), kind, markerSym);
        m->setSymbolName("MARKER");
        m->moveBy(at);
        *result = m->addToPage(&pg, 0);
        return m;
    }
    int junctionsOf(marker* m) { return m->pinJunctions.count(); }
};

TEST(MarkerPlace, JoinsWhatLiesUnderThePinAndAnswersByKind) {
    placePage p;
    const struct {
        int kind;
        point at;
        int result;
        int joined;
    } cases[] = {
        {MARKER_NODE, {1010, 1000}, 0, 1},   // a part's pin
        {MARKER_NODE, {50, 0}, 0, 1},        // the middle of a wire: split there
        {MARKER_NODE, {100, 0}, 0, 1},       // a wire's end
        {MARKER_NODE, {500, 500}, 2845, 0},  // nothing there
        {MARKER_VOLTAGEDIFF, {40, 200}, 0, 1}, {MARKER_CURRENT, {1000, 1000}, 0, 1},
        {MARKER_CURRENT, {60, 0}, 2846, 0},  // a wire is no device pin: not even split
        {MARKER_DEVICE, {60, 200}, 2895, 0},   {MARKER_DEVICE, {700, 700}, 2895, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << marker::kindName(c.kind) << " at " << c.at.x << "," << c.at.y);
        int result = -1;
        marker* m = p.drop(c.kind, c.at, &result);
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.joined, p.junctionsOf(m));
    }
    // The wire is split where the node marker joined it, and only there.
    EXPECT_EQ(2, p.a->segmentCount());
    int result = -1;
    marker* again = p.drop(MARKER_NODE, {50, 0}, &result);
    EXPECT_EQ(0, result);
    EXPECT_EQ(1, p.junctionsOf(again)) << "one junction, however many markers meet there";
}

TEST(MarkerPlace, PairSidesTakeOneLabelAndGiveTheDifference) {
    placePage p;
    refdesCounters counters;
    int result = -1;
    marker* first = p.drop(MARKER_VOLTAGEDIFF, {40, 0}, &result);
    ASSERT_EQ(0, result);
    EXPECT_EQ(2848u, connectMarker(first, &counters, &p.pg, nullptr)) << "the other side is missing";
    EXPECT_EQ("+", std::string(first->attributes->getValueById(ATTR_NODE)));
    const std::string label = first->attributes->getValueById(ATTR_LABEL);
    EXPECT_EQ("MARKER1", label);

    marker* second = p.drop(MARKER_VOLTAGEDIFF, {40, 200}, &result);
    ASSERT_EQ(0, result);
    ASSERT_NE(nullptr, second->setMarkerNode("-"));
    EXPECT_EQ(0u, connectMarker(second, &counters, &p.pg, label.c_str()));
    EXPECT_EQ("V(A,B)", std::string(second->attributes->getValueById(ATTR_OSTLEVAR)));

    // The next pair numbers its own label; a marker of one side keeps its own expression.
    marker* next = p.drop(MARKER_VOLTAGEDIFF, {60, 0}, &result);
    connectMarker(next, &counters, &p.pg, nullptr);
    EXPECT_EQ("MARKER2", std::string(next->attributes->getValueById(ATTR_LABEL)));
    marker* node = p.drop(MARKER_NODE, {70, 200}, &result);
    EXPECT_EQ(0u, connectMarker(node, &counters, &p.pg, nullptr));
    EXPECT_EQ("B", std::string(node->attributes->getValueById(ATTR_OSTLEVAR)));
    EXPECT_EQ(nullptr, node->attributes->findById(ATTR_LABEL));
}

}  // namespace

// Giving up a step in which a marker split a wire and joined it leaves the wire whole, as it was,
// and the page sound for the next step.
TEST(MarkerPlace, AnAbandonedStepThatSplitAWireLeavesItWhole) {
    placePage p;
    for (schitem* item : std::initializer_list<schitem*>{p.r1, p.a, p.b}) p.pg.stampItem(item);
    const std::uint32_t wireId = p.a->itemId;
    {
        pageEditScope scope(&p.pg);
        scope.begin();
        int result = -1;
        p.drop(MARKER_NODE, {50, 0}, &result);
        EXPECT_EQ(0, result);
    }
    auto* whole = static_cast<wire*>(p.pg.findItem(wireId));
    ASSERT_NE(nullptr, whole);
    EXPECT_EQ(1, whole->segmentCount());
    int result = -1;
    {
        pageEditScope scope(&p.pg);
        p.drop(MARKER_NODE, {50, 0}, &result);
        scope.commit();
    }
    EXPECT_EQ(0, result);
    EXPECT_EQ(2, static_cast<wire*>(p.pg.findItem(wireId))->segmentCount());
}
