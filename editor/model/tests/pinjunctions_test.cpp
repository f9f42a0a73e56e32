// Junction dots on the screen, copies of a junction for a split bus's new half, the junctions an
// item hands to another version, the item check of pin junctions, and the placement services of
// symbol-drawn items (symbol points, pins under a point, bounds, moved and re-laid attributes).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/capture.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/testing/testsymbol.h"

using modeltest::pageBuilder;
using modeltest::reportCapture;
using modeltest::testDesign;
using modeltest::testSymbol;

namespace {

// Checks junctions from both ends: what they draw, and how they stay tied to the items they join
// when those are split, versioned, undone or verified. A junction names an item on each of its two
// sides, and each item lists its junctions, so most tests look at both directions of that link.
// countCalls() serves the drawing tests; it counts calls that begin with the given word and a
// blank, which keeps longer words out. The last test leaves junctions aside and checks the
// placement of a single rotated part.
int countCalls(const recordingDevice& d, const std::string& word) {
    int n = 0;
    for (const auto& c : d.calls) n += c.rfind(word + " ", 0) == 0 ? 1 : 0;
    return n;
}

TEST(JunctionDots, DrawnOnlyWhenShownAndTheLayerIsVisible) {
    recordingDevice device;
    currentDeviceScope scope{&device};
    junction j;
    j.anchor = point{50, 60};
    j.draw(&device, 0);
    j.erase(&device, 0);
    EXPECT_TRUE(device.calls.empty()) << device.text();  // no dot: two ends meet at most

    // The dot is switched on by hand, as a new junction starts with it hidden.
    j.dotHidden = 0;
    j.draw(&device, 0);
    EXPECT_EQ(1, countCalls(device, "fillcircle")) << device.text();
    j.invalidateArea(&device);
    EXPECT_EQ(1, countCalls(device, "invalidate")) << device.text();

    // A hidden layer suppresses the invalidation as well as the drawing. The layer table is
    // shared, so the former state is put back below.
    layerProps& layer = theLayers().layer(LAYER_JUNCTION);
    const int was = layer.display;
    layer.display = 0;
    device.clear();
    j.draw(&device, 0);
    j.invalidateArea(&device);
    EXPECT_TRUE(device.calls.empty()) << device.text();
    layer.display = was;
}

TEST(JunctionCopies, TheNewHalfOfASplitBusGetsItsOwnCopy) {
    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    pageBuilder build(pg);
    // All three buses have an end at (100, 0), but the junction made below joins only left and
    // right; half is the one that still needs connections.
    bus* left = build.addBus(point{0, 0}, point{100, 0}, "D[0-3]");
    bus* right = build.addBus(point{100, 0}, point{200, 0}, "D[0-3]");
    bus* half = build.addBus(point{100, 0}, point{100, 50}, "D[0-3]");
    auto* j = new junction;
    j->anchor = point{100, 0};
    j->addConnection(0, left, -1, -1);
    j->addConnection(1, right, -1, -1);
    // The link has two directions: addConnection() tells the junction about the bus, and
    // addJunction() tells the bus about the junction.
    left->addJunction(j);
    right->addJunction(j);
    j->matchSignals(left);
    j->addToPage(&pg, 0);

    EXPECT_EQ(0, j->duplicateFor(&pg, half));
    // The original joins left and right; one copy joins left with half and one right with half,
    // which makes 3.
    EXPECT_EQ(3, pg.junctions.count());  // one copy for each side's item
    int onHalf = 0;
    for (list2pNode* n = half->junctionList.head; n; n = n->next) {
        auto* copy = static_cast<junction*>(n->data);
        EXPECT_TRUE(copy->anchor.equals(point{100, 0}));
        // half may stand on either side of a copy, so both are examined.
        EXPECT_TRUE(copy->side[0].item == half || copy->side[1].item == half);
        ++onHalf;
    }
    EXPECT_EQ(2, onHalf);
    // Asked again, nothing is copied twice.
    EXPECT_EQ(0, j->duplicateFor(&pg, half));
    EXPECT_EQ(3, pg.junctions.count());
    // The buses and the junctions were made with new and belong to the page, so they are deleted
    // while the page and its design still exist.
    pg.deleteEveryItem();
}

// Two parts of the same symbol placed so that one pin of each coincides: pin B of left, at (100 +
// 40, 100 + 10), and pin A of right, at (140 + 0, 100 + 10), both lie on (140, 110).
// connectPinsTo() joins them with the junction the tests work on.
class PinJunctionItems : public ::testing::Test {
protected:
    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    testSymbol sym;
    part* left = nullptr;
    part* right = nullptr;

    void SetUp() override {
        sym.addPin("A", 0, 10);
        sym.addPin("B", 40, 10, 'u');
        left = placed(1, point{100, 100});
        right = placed(2, point{140, 100});
        ASSERT_EQ(1, left->connectPinsTo(right, &pg));
    }
    void TearDown() override { pg.deleteEveryItem(); }
    // The part belongs to the page once it is added, and TearDown() deletes it there; callers must
    // not delete the returned pointer.
    part* placed(std::uint32_t id, point at) {
        auto* p = new part;
        p->itemId = id;
        p->setSymbolName("X");
        p->setSymbol(&sym, 1);
        p->recomputePinPositions();
        p->moveBy(at);
        p->addToPage(&pg, 0);
        return p;
    }
    // Valid only while left has a junction; with the single one made in SetUp(), the head of the
    // list is the right one.
    junction* theJunction() { return static_cast<junction*>(left->pinJunctions.head->data); }
};

TEST_F(PinJunctionItems, VersionsTakeOverSharedJunctions) {
    junction* j = theJunction();
    std::unique_ptr<schitem> next(left->newVersionCopy(&pg));
    auto* v = static_cast<part*>(next.get());
    EXPECT_EQ(1, v->pinJunctions.count());  // the version copy holds the junctions too
    EXPECT_EQ(0, left->moveJunctionsTo(&pg, v));
    // The move rewrites the side that named left, so afterwards the junction refers to v and no
    // longer to left. The call returns 0 for this and 1 when there is no target.
    EXPECT_TRUE(j->side[0].item == v || j->side[1].item == v);
    EXPECT_FALSE(j->side[0].item == left || j->side[1].item == left);
    EXPECT_EQ(1, left->moveJunctionsTo(&pg, nullptr));
    // v is destroyed at the end of the test, but the junction stays on the page until TearDown().
    // Its side is therefore handed back to left, and v's list emptied, before v goes.
    v->pinJunctions.clear();
    j->replaceSideItem(v, left, 0);

    auto* other = new junction;
    left->replaceJunction(j, other);
    EXPECT_EQ(other, left->pinJunctions.head->data);
    // Replacing swaps the entry in place, so the count stays 1. With null as the old junction the
    // new one is added instead, which gives 2 below.
    EXPECT_EQ(1, left->pinJunctions.count());
    left->replaceJunction(other, j);
    left->replaceJunction(nullptr, other);
    EXPECT_EQ(2, left->pinJunctions.count());
    left->connectedItem(other, false, &pg);
    // This junction was not added to the page, so the test frees it itself.
    delete other;
}

TEST_F(PinJunctionItems, AnAbandonedStepGivesTheJunctionsBack) {
    junction* j = theJunction();
    pg.stampItem(left);
    pg.stampItem(right);
    j->stamp = 1;
    {
        pageEditScope scope(&pg);
        scope.begin();
        auto* moved = static_cast<part*>(left->makeNewVersion(&pg));
        ASSERT_NE(nullptr, moved);
        // The new version must be a separate object; if left itself came back, the checks after
        // the scope would succeed without anything having been given back.
        ASSERT_NE(left, moved);
        EXPECT_TRUE(j->side[0].item == moved || j->side[1].item == moved);
        // not committed: abandoned at the end of the scope
    }
    // Leaving the block without commit() undoes the step: the side names left again, and verify()
    // finds the item and its junction in agreement.
    EXPECT_TRUE(j->side[0].item == left || j->side[1].item == left);
    EXPECT_EQ(1, left->pinJunctions.count());
    EXPECT_EQ(1, left->verify(0));
}

TEST_F(PinJunctionItems, UndoAndRedoMoveTheJunctionsBetweenVersions) {
    junction* j = theJunction();
    pg.stampItem(left);
    pg.stampItem(right);
    // Declared outside the block because the new version is still compared after the commit.
    part* moved = nullptr;
    {
        pageEditScope scope(&pg);
        scope.begin();
        moved = static_cast<part*>(left->makeNewVersion(&pg));
        ASSERT_NE(nullptr, moved);
        scope.commit();
    }
    // Which side holds the item is not fixed, so either one counts.
    auto names = [&](const schitem* item) { return j->side[0].item == item || j->side[1].item == item; };
    EXPECT_TRUE(names(moved));
    EXPECT_EQ(1, pg.undo());
    pg.commitStep();
    EXPECT_TRUE(names(left));
    EXPECT_EQ(1, left->verify(0));
    EXPECT_EQ(1, pg.redo());
    pg.commitStep();
    // Redo brings back the very object made in the step, not another copy, so a version that was
    // undone has to be kept for it.
    EXPECT_TRUE(names(moved));
    EXPECT_EQ(1, moved->verify(0));
}

TEST_F(PinJunctionItems, TheCheckFindsPinsThatDoNotMeetTheirJunction) {
    reportCapture reports;
    EXPECT_EQ(1, left->verify(0));
    EXPECT_EQ(1, right->verify(0));
    junction* j = theJunction();
    // Moving the junction by 1 from (140, 110) is enough for the check to fail: the pin must lie
    // exactly on it.
    j->anchor = point{141, 110};
    EXPECT_EQ(0, left->verify(0));
    EXPECT_TRUE(reports.traced("epart, pin location doesn't match junction"));
    // The anchor is restored first, so that the next failure can come from the pin index alone.
    j->anchor = point{140, 110};
    // The symbol has two pins, numbered 0 and 1, so 9 is out of range.
    j->side[0].conns->connAt(0)->pin = 9;
    EXPECT_EQ(0, left->verify(0));
    EXPECT_TRUE(reports.traced("epart, invalid pin offset"));
    // 1 is the index of pin B, by which left was connected; the junction is whole again before
    // TearDown() deletes the items.
    j->side[0].conns->connAt(0)->pin = 1;
}

TEST_F(PinJunctionItems, DotsFollowTheItem) {
    recordingDevice device;
    currentDeviceScope scope{&device};
    // Two joined pins alone show no dot, so it is switched on to give connect() something to draw.
    theJunction()->dotHidden = 0;
    left->connect(&device, 0);
    EXPECT_EQ(1, countCalls(device, "fillcircle")) << device.text();
    left->disconnect(&device, 0);
    EXPECT_EQ(1, countCalls(device, "invalidate")) << device.text();  // the dot's area repainted
}

TEST(SymbolPlacement, PointsPinsBoundsAndAttributes) {
    testSymbol sym;
    sym.originPoint = point{5, 5};
    sym.addPin("A", 5, 15);
    sym.addDefault("REFDES", "U1");
    sym.addDefault("PART", "");
    sym.addDefault("VALUE", "10k");
    part item;
    item.setSymbolName("AND2");
    item.setSymbol(&sym, 1);
    item.moveBy(point{100, 100});
    item.rotate(nullptr);

    point symbolPoint{5, 15};
    point placed;
    // transformPoint() and the symbol's pinPosition() must place the same symbol point alike, with
    // the origin at (5, 5) and the part moved and rotated. The result then serves as the place to
    // look for the pin.
    item.transformPoint(&placed, &symbolPoint);
    point expected;
    sym.pinPosition(0, item.anchor, item.mirrored, item.rotation, &expected);
    EXPECT_TRUE(placed.equals(expected));

    schitem* hit = nullptr;
    int pin = -1;
    EXPECT_EQ(1, item.pinAtPoint(&expected, 0, &hit, &pin, 1, nullptr, 0));
    EXPECT_EQ(&item, hit);
    EXPECT_EQ(0, pin);
    EXPECT_EQ(0, item.pinAtPoint(&expected, 0, &hit, &pin, 0, nullptr, 0));
    point off{expected.x + 1, expected.y};
    // The point must match exactly: 1 beside the pin finds nothing.
    EXPECT_EQ(0, item.pinAtPoint(&off, 0, &hit, &pin, 1, nullptr, 0));

    box outer;
    item.fullBounds(&outer);
    // This is a copy, put in order because a rotated box may have its corners swapped; the part's
    // own box is left as it is.
    box inner = item.placedBox;
    inner.normalize();
    EXPECT_LE(outer.x1, inner.x1);
    EXPECT_GE(outer.x2, inner.x2);
    // The edges belong to the box: its corner is inside, 1 further left is not, and a box that
    // only touches the opposite corner still intersects.
    EXPECT_EQ(1, item.boxContains(point{inner.x1, inner.y1}));
    EXPECT_EQ(0, item.boxContains(point{inner.x1 - 1, inner.y1}));
    EXPECT_EQ(1, item.boxIntersects(box{inner.x2, inner.y2, inner.x2 + 5, inner.y2 + 5}));
    EXPECT_EQ(1, item.matchesFilter('p', nullptr));
    EXPECT_EQ(0, item.matchesFilter('o', nullptr));
    // A filter of 0 accepts the part whatever its type, while a letter must match.
    EXPECT_EQ(1, item.matchesFilter(0, nullptr));

    // Moving a shared default makes an own copy; the symbol's attribute stays where it was.
    attribute* shared = item.attributes->findByName("VALUE");
    ASSERT_TRUE(shared->isSymbolOwned());
    const point before = shared->anchor;
    // The symbol's defaults are shared with the part, so moving one in place would change the
    // symbol too. The copy takes its place in the part's list, and callers must go on with the
    // returned pointer; the old one still points to the symbol's attribute.
    attribute* own = item.moveAttribute(shared, 3, 4);
    ASSERT_NE(nullptr, own);
    EXPECT_NE(shared, own);
    EXPECT_FALSE(own->isSymbolOwned());
    EXPECT_TRUE(shared->anchor.equals(before));
    EXPECT_EQ(own, item.attributes->findByName("VALUE"));
    EXPECT_FALSE(item.attributes->contains(shared));

    // Starting at -1 shows that relayAttributeTexts() writes the value even when, as for this
    // unrotated part, no text has to change.
    int changed = -1;
    part upright;
    upright.setSymbolName("AND2");
    upright.setSymbol(&sym, 1);
    EXPECT_EQ(0, upright.relayAttributeTexts(&changed));
    EXPECT_EQ(0, changed);
}

}  // namespace
