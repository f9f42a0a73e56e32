// A copper copying another copper's pin junction, new segments drawn for a wire or a bus, and a
// copper meeting a hierarchical block: pins appear where segment ends lie on the block's box.
#include <gtest/gtest.h>

#include <memory>

#include "editor/draw/recdev.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/pagefixture.h"

using modeltest::pageBuilder;
using modeltest::testDesign;

namespace {

class CopperExtra : public ::testing::Test {
protected:
    nullDevice device;
    currentDeviceScope deviceScope{&device};
    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    pageBuilder build{pg};

    void TearDown() override { pg.commitStep(); }

    // The body as one committed edit step of the page.
    template <typename Fn>
    void inStep(Fn body) {
        pageEditScope step(&pg);
        step.begin();
        pg.beginStep();
        body();
        step.commit();
    }

    int pinJunctionsOf(const schitem* item) {
        const jnlist* l = const_cast<schitem*>(item)->junctions();
        int n = 0;
        for (list2pNode* k = l ? l->head : nullptr; k; k = k->next) ++n;
        return n;
    }
    // A block with its own symbol, 40 wide and 100 high at (1000, 1000), on the page.
    block* addBlock() {
        block* b = block::newBlock();
        b->anchor = point{1000, 1000};
        b->recomputeBox();
        b->itemId = pg.nextItemId();
        b->addToPage(&pg, 0);
        return b;
    }
};

}  // namespace

// A second wire meeting a part's pin where the first one does takes a copy of that junction: the
// pin record stays, the copper side names the new wire, and the part of an earlier step changes
// through its version. A second call finds the connection there.
TEST_F(CopperExtra, ConnectLikeCopiesAPinJunctionForAnotherCopper) {
    part* r = nullptr;
    wire* a = nullptr;
    list2p changes;
    {
        pageEditScope first(&pg);
        first.begin();
        pg.beginStep();
        r = build.addPart("R", point{0, 0});  // pins at (-10, 0) and (10, 0)
        a = build.addWire(point{10, 0}, point{60, 0});
        ASSERT_EQ(1, a->connectToPins(r, r->pins, r->pinCount, &pg, &changes));
        pg.stampItem(r);  // placed in this step as the editor's placing would stamp it
        first.commit();
    }
    ASSERT_GE(r->stamp, 1);
    auto* source = static_cast<junction*>(r->pinJunctions.head->data);
    ASSERT_TRUE(source->connectsPin(r, 1, nullptr));

    pageEditScope scope(&pg);
    scope.begin();
    pg.beginStep();
    wire* b = build.addWire(point{10, 0}, point{10, 50});
    junction* copy = b->connectLike(&pg, source, r);
    ASSERT_NE(nullptr, copy);
    auto* rNow = static_cast<part*>(pg.findItem(r->itemId));
    ASSERT_NE(nullptr, rNow);
    EXPECT_NE(r, rNow) << "the part of the earlier step changes through its version";
    EXPECT_EQ(rNow, copy->getConnectionsOf(b));
    EXPECT_EQ(b, copy->getConnectionsOf(rNow));
    EXPECT_EQ(nullptr, copy->getConnectionsOf(a)) << "the first wire's side now names the second";
    EXPECT_TRUE(copy->connectsPin(rNow, 1, nullptr));
    EXPECT_TRUE(copy->anchor.equals(point{10, 0}));
    EXPECT_EQ(1, b->hasJunctionWith(rNow, point{10, 0}));
    EXPECT_EQ(a, source->getConnectionsOf(r)) << "the source junction is left as it was";
    EXPECT_EQ(nullptr, b->connectLike(&pg, source, rNow)) << "already joined there";
    EXPECT_EQ(1, pinJunctionsOf(b));
    scope.commit();
}

// A bus taking over a wire's connections copies each junction to a third item, never the wire's
// own self-junctions nor a junction with the bus itself.
TEST_F(CopperExtra, ConnectJunctionsAtSkipsSelfJunctionsAndTheTaker) {
    part* r = build.addPart("R", point{0, 0});
    wire* w = build.addWire(point{10, 0}, point{60, 0});
    list2p changes;
    ASSERT_EQ(1, w->connectToPins(r, r->pins, r->pinCount, &pg, &changes));
    w->addSelfJunction(&pg, point{10, 0});
    wire* v = build.addWire(point{10, 0}, point{10, -40});
    ASSERT_NE(nullptr, v->connectAt(&pg, point{10, 0}, w));
    v->connectJunctionsAt(&pg, point{10, 0}, w);
    EXPECT_EQ(2, pinJunctionsOf(v)) << "the junction with w and the copy of the pin junction";
    EXPECT_EQ(1, v->hasJunctionWith(r, point{10, 0}));
    for (list2pNode* n = v->junctionList.head; n; n = n->next)
        EXPECT_NE(v, static_cast<junction*>(n->data)->getConnectionsOf(v)) << "no self-junction was copied";
}

// A copper keeps listing, for undo, a junction parked when the item across was deleted. A wire
// that takes over the copper's connections there copies none of those: the deleted item has no
// current version to join.
TEST_F(CopperExtra, ConnectJunctionsAtCopiesNoJunctionOfADeletedItem) {
    bus* b = nullptr;
    wire* w = nullptr;
    inStep([&] {
        b = build.addBus(point{0, 0}, point{100, 0}, "D[0-3]");
        w = build.addWire(point{50, 0}, point{50, 60}, "D[1]");
        EXPECT_NE(nullptr, w->connectAt(&pg, point{50, 0}, b));
        pg.stampItem(b);
        pg.stampItem(w);
    });
    // The bus changes in a step (relabelled, joined, rerouted): its version lists what the older
    // one listed. Then the wire is deleted.
    inStep([&] {
        EXPECT_NE(nullptr, b->makeNewVersion(&pg));
        EXPECT_EQ(0, pg.deleteInStep(w));
    });
    ASSERT_EQ(nullptr, pg.findItem(w->itemId));
    auto* bNow = static_cast<bus*>(pg.findItem(b->itemId));
    ASSERT_NE(nullptr, bNow);

    pageEditScope third(&pg);
    third.begin();
    pg.beginStep();
    wire* v = build.addWire(point{50, 0}, point{50, -40}, "D[1]");
    v->connectJunctionsAt(&pg, point{50, 0}, bNow);
    EXPECT_EQ(0, pinJunctionsOf(v)) << "nothing to join: the wire across is deleted";
    for (list2pNode* n = pg.junctions.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        for (const junctionSide& side : j->side)
            EXPECT_FALSE(side.item && side.item->itemId == w->itemId)
                << "a junction on the page names the deleted wire";
    }
    third.commit();
}

// A junction parked in a step can be left naming the wire's version of that step (the version
// let go of it after taking it over, as a delete of several of the wire's segments does). Undo
// brings it back with the version it restores: the junction then names that one, not the
// version the undo took back; so too when the version is another wire's that the step joined
// this one into (it has that wire's id).
TEST_F(CopperExtra, AJunctionBroughtBackByUndoNamesTheVersionRestored) {
    for (const bool joined : {false, true}) {
        SCOPED_TRACE(joined ? "joined into another wire" : "the wire's own version");
        page pg{0, &design, &where};
        pageBuilder build{pg};
        auto inStep = [&pg](auto body) {
            pageEditScope step(&pg);
            step.begin();
            pg.beginStep();
            body();
            step.commit();
        };
        wire* w = nullptr;
        junction* j = nullptr;
        inStep([&] {
            w = build.addWire(point{0, 0}, point{100, 0});
            j = w->addSelfJunction(&pg, point{50, 0});
            pg.stampItem(w);
        });
        ASSERT_NE(nullptr, j);
        copper* v = nullptr;
        inStep([&] {
            v = static_cast<copper*>(w->makeNewVersion(&pg));
            if (!v) return;
            if (joined) v->itemId = pg.nextItemId();
            copper::letJunctionGo(j, &pg);
        });
        ASSERT_NE(nullptr, v);
        ASSERT_EQ(0, pg.junctions.count());
        // Parked as that step leaves it: naming the version, listed by the older one only.
        j->side[0].item = j->side[1].item = v;
        list2pPos pos = nullptr;
        ASSERT_FALSE(v->junctionList.find(j, pos));
        ASSERT_TRUE(w->junctionList.find(j, pos));

        ASSERT_EQ(1, pg.undo(nullptr));
        ASSERT_EQ(1, pg.junctions.count()) << "the junction is back on the page";
        EXPECT_EQ(w, j->side[0].item);
        EXPECT_EQ(w, j->side[1].item);
        EXPECT_FALSE(v->junctionList.find(j, pos)) << "the version taken back does not list it";
        pg.deleteEveryItem();
    }
}

// A drawn segment has the copper's kind, the line's ends and a fresh id; it is listed for the
// caller and not yet part of the copper.
TEST_F(CopperExtra, CreateSegmentFollowsTheCopperKind) {
    wire w;
    bus b;
    list2p made;
    const lineSeg line{0, 0, 30, 0};
    segment* s = w.createSegment(&line, &pg, &made);
    segment* t = b.createSegment(&line, &pg, &made);
    ASSERT_NE(nullptr, s);
    ASSERT_NE(nullptr, t);
    EXPECT_NE(nullptr, dynamic_cast<wireseg*>(s));
    EXPECT_NE(nullptr, dynamic_cast<busseg*>(t));
    EXPECT_TRUE(s->anchor.equals(point{0, 0}) && s->endPoint.equals(point{30, 0}));
    EXPECT_NE(0u, s->itemId);
    EXPECT_NE(s->itemId, t->itemId);
    EXPECT_EQ(nullptr, s->owner);
    EXPECT_EQ(0, w.segmentCount());
    ASSERT_NE(nullptr, made.head);
    EXPECT_EQ(s, made.head->data);
    ASSERT_NE(nullptr, made.head->next);
    EXPECT_EQ(t, made.head->next->data);
    EXPECT_EQ(nullptr, w.createSegment(nullptr, &pg, &made));
    // Both were touched in the step; the coppers here live on the stack, so they leave the list.
    EXPECT_EQ(1, pg.removeTouched(s));
    EXPECT_EQ(1, pg.removeTouched(t));
    w.addSegment(s);
    b.addSegment(t);
}

// Segment ends on the block's outline become block pins (the start when both ends are on it); a
// segment crossing the box only meets it; one outside it does not.
TEST_F(CopperExtra, AttachToBlockMakesPinsOnTheOutline) {
    struct Case {
        point from, to;
        bool meets;
        int pins;   // pin count afterwards
        point pin;  // the pin made, when one is
    };
    const Case cases[] = {
        {{900, 1020}, {1000, 1020}, true, 1, {1000, 1020}},   // end on the left edge
        {{1040, 1060}, {1200, 1060}, true, 1, {1040, 1060}},  // start on the right edge
        {{1000, 1040}, {1040, 1040}, true, 1, {1000, 1040}},  // both ends: the start
        {{1000, 1000}, {900, 1000}, true, 1, {1000, 1000}},   // a corner
        {{1020, 900}, {1020, 1200}, true, 0, {0, 0}},         // crossing the box
        {{1010, 1010}, {1030, 1010}, true, 0, {0, 0}},        // inside it
        {{800, 1020}, {900, 1020}, false, 0, {0, 0}},         // outside
    };
    for (const Case& c : cases) {
        block* b = addBlock();
        wire* w = build.addWire(c.from, c.to);
        block* before = b;
        EXPECT_EQ(c.meets ? w : nullptr, w->attachToBlock(&b, &pg)) << c.from.x << "," << c.from.y;
        EXPECT_EQ(before, b) << "a block of no earlier step is changed in place";
        EXPECT_EQ(c.pins, b->pinCount) << c.from.x << "," << c.from.y;
        if (c.pins) {
            EXPECT_EQ(1, b->hasPinAt(c.pin));
        }
        // A pin already there is used again.
        EXPECT_EQ(c.meets ? w : nullptr, w->attachToBlock(&b, &pg));
        EXPECT_EQ(c.pins, b->pinCount);
    }
}

// A block and a wire of an earlier step: the pin goes to the block's version for the step, and
// the call goes on with the wire's version.
TEST_F(CopperExtra, AttachToBlockChangesOlderItemsThroughTheirVersions) {
    block* b = nullptr;
    wire* w = nullptr;
    {
        pageEditScope first(&pg);
        first.begin();
        pg.beginStep();
        b = addBlock();
        w = build.addWire(point{900, 1020}, point{1000, 1020});
        pg.stampItem(b);
        pg.stampItem(w);
        first.commit();
    }
    ASSERT_GE(b->stamp, 1);
    pageEditScope scope(&pg);
    scope.begin();
    pg.beginStep();
    block* target = b;
    copper* met = w->attachToBlock(&target, &pg);
    ASSERT_NE(nullptr, met);
    EXPECT_NE(b, target);
    EXPECT_EQ(target, pg.findItem(b->itemId));
    EXPECT_NE(static_cast<copper*>(w), met);
    EXPECT_EQ(met, pg.findItem(w->itemId));
    EXPECT_EQ(0, b->pinCount) << "the older block keeps its pins";
    EXPECT_EQ(1, target->pinCount);
    EXPECT_EQ(1, target->hasPinAt(point{1000, 1020}));
    scope.commit();
}

// A junction made with a part of an earlier step goes to the part's version; the copper owns it,
// the older part does not see it, and a second call at the point makes nothing.
TEST_F(CopperExtra, ConnectAtJoinsTheVersionOfAnOlderItem) {
    part* r = nullptr;
    {
        pageEditScope first(&pg);
        first.begin();
        pg.beginStep();
        r = build.addPart("R", point{0, 0});
        pg.stampItem(r);
        first.commit();
    }
    pageEditScope scope(&pg);
    scope.begin();
    pg.beginStep();
    wire* w = build.addWire(point{10, 0}, point{10, 50});
    junction* j = w->connectAt(&pg, point{10, 0}, r);
    ASSERT_NE(nullptr, j);
    auto* rNow = static_cast<part*>(pg.findItem(r->itemId));
    ASSERT_NE(nullptr, rNow);
    EXPECT_NE(r, rNow);
    EXPECT_EQ(rNow, j->getConnectionsOf(w));
    EXPECT_EQ(1, w->ownsJunction(j));
    EXPECT_EQ(0, pinJunctionsOf(r));
    EXPECT_EQ(nullptr, w->connectAt(&pg, point{10, 0}, rNow));
    wire other;
    EXPECT_EQ(0, other.ownsJunction(j));
    scope.commit();
}
