// Joining coppers: the overlap cases of a donor segment against the receiver's segments, the
// joining of ends on other lines, the label shown again after a join, and the settling of
// differing attribute values when touching wires merge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/testing/capture.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/tests/copperfixture.h"

using modeltest::pageBuilder;
using modeltest::testDesign;

namespace {

class CopperJoin : public copperStepTest {
protected:
    // A receiver wire on the page made of the given segments.
    wire* receiver(const std::vector<std::vector<int>>& segs) {
        wire* w = build.addWire(point{segs[0][0], segs[0][1]}, point{segs[0][2], segs[0][3]});
        for (std::size_t i = 1; i < segs.size(); ++i) addTo(w, segs[i]);
        return w;
    }
    // A donor wire off the page.
    wire* donor(const std::vector<int>& s) {
        auto* w = new wire;
        w->itemId = pg.nextItemId();
        addTo(w, s);
        return w;
    }
    segment* addTo(copper* c, const std::vector<int>& s) {
        return copperStepTest::addTo(c, point{s[0], s[1]}, point{s[2], s[3]});
    }
    static bool hasSegment(copper* c, point a, point b) {
        for (list2pNode* n = c->segments.head; n; n = n->next) {
            auto* s = static_cast<segment*>(n->data);
            if ((s->anchor.equals(a) && s->endPoint.equals(b)) || (s->anchor.equals(b) && s->endPoint.equals(a)))
                return true;
        }
        return false;
    }
};

}  // namespace

// A receiver segment lying within a donor segment: held at both ends it stays and the donor
// segment is cut around it; held at one end the donor runs on from there; free, it goes.
TEST_F(CopperJoin, ReceiverSegmentWithinADonorSegment) {
    struct {
        const char* name;
        std::vector<std::vector<int>> receiverSegs;
        int segments;
        std::vector<point> junctions;
    } cases[] = {
        {"held at both ends", {{40, 0, 60, 0}, {40, 0, 40, 50}, {60, 0, 60, 50}}, 5, {{40, 0}, {60, 0}}},
        {"held at one end", {{40, 0, 60, 0}, {40, 0, 40, 50}}, 3, {{40, 0}}},
        {"free", {{40, 0, 60, 0}}, 1, {}},
    };
    for (auto& c : cases) {
        wire* a = receiver(c.receiverSegs);
        auto* inner = static_cast<segment*>(a->segments.head->data);
        const std::uint32_t innerId = inner->itemId;
        inner->attributes = new attrList;
        inner->attributes->append(attribute::attributeById(ATTR_TAG, "T1"));
        wire* b = donor({0, 0, 100, 0});
        const std::uint32_t donorSegId = static_cast<segment*>(b->segments.head->data)->itemId;
        a->absorb(&pg, b, &changes);
        EXPECT_EQ(0, b->segmentCount()) << c.name;
        EXPECT_EQ(c.segments, a->segmentCount()) << c.name;
        EXPECT_EQ(static_cast<int>(c.junctions.size()), a->junctionList.count()) << c.name;
        for (const point& p : c.junctions) {
            ASSERT_NE(nullptr, a->junctionAt(p)) << c.name;
            EXPECT_EQ(0, a->junctionAt(p)->dotHidden) << c.name;
        }
        EXPECT_EQ(1, a->verify(0)) << c.name;
        if (c.segments == 5) {
            // The inner segment kept its place and id; the far piece has an id of its own.
            EXPECT_EQ(innerId, inner->itemId);
            EXPECT_FALSE(inner->flags & ITEM_TRANSIENT);
            EXPECT_TRUE(hasSegment(a, point{0, 0}, point{40, 0}));
            EXPECT_TRUE(hasSegment(a, point{60, 0}, point{100, 0}));
            for (list2pNode* n = a->segments.head; n; n = n->next) {
                auto* s = static_cast<segment*>(n->data);
                if (s->anchor.equals(point{60, 0}) && s->endPoint.equals(point{100, 0}))
                    EXPECT_NE(donorSegId, s->itemId);
            }
        } else if (c.segments == 3) {
            EXPECT_TRUE(hasSegment(a, point{0, 0}, point{40, 0}));
            EXPECT_TRUE(hasSegment(a, point{40, 0}, point{100, 0}));
        } else {
            EXPECT_TRUE(hasSegment(a, point{0, 0}, point{100, 0}));
            auto* kept = static_cast<segment*>(a->segments.head->data);
            EXPECT_NE(nullptr, kept->attributes->findById(ATTR_TAG));  // the attributes moved
        }
        if (c.segments != 5) EXPECT_TRUE(inner->flags & ITEM_TRANSIENT) << c.name;
        delete b;
        a->moveBy(point{0, 1000});  // out of the way of the next case
    }
}

// Ends meeting on other lines: where three ends meet a junction appears; a receiver end resting
// inside a donor segment splits it there.
TEST_F(CopperJoin, SegmentEndsOnOtherLines) {
    wire* corner = receiver({{0, 0, 50, 0}, {50, 0, 50, 50}});
    wire* diagonal = donor({50, 0, 100, -50});
    corner->absorb(&pg, diagonal, &changes);
    EXPECT_EQ(3, corner->segmentCount());
    ASSERT_NE(nullptr, corner->junctionAt(point{50, 0}));
    EXPECT_EQ(0, corner->junctionAt(point{50, 0})->dotHidden);
    EXPECT_EQ(1, corner->verify(0));
    delete diagonal;

    wire* stem = receiver({{50, 200, 50, 250}});
    wire* bar = donor({0, 200, 100, 200});
    stem->absorb(&pg, bar, &changes);
    EXPECT_EQ(3, stem->segmentCount());
    EXPECT_TRUE(hasSegment(stem, point{0, 200}, point{50, 200}));
    EXPECT_TRUE(hasSegment(stem, point{50, 200}, point{100, 200}));
    EXPECT_EQ(1, stem->junctionList.count());
    EXPECT_EQ(1, stem->verify(0));
    delete bar;

    // A plain corner needs no junction.
    wire* one = receiver({{0, 400, 50, 400}});
    wire* two = donor({50, 400, 50, 450});
    one->absorb(&pg, two, &changes);
    EXPECT_EQ(2, one->segmentCount());
    EXPECT_EQ(0, one->junctionList.count());
    EXPECT_EQ(1, one->verify(0));
    delete two;
}

// After a join every segment that shows a label shows the receiver's.
TEST_F(CopperJoin, TheLabelIsShownAgainAfterAJoin) {
    wire* a = build.addWire(point{0, 0}, point{50, 0}, "N1");
    wire* b = build.addWire(point{50, 0}, point{50, 50}, "N2");
    auto* bSeg = static_cast<segment*>(b->segments.head->data);
    b->removeFromPage(&pg, 0);
    a->absorb(&pg, b, &changes);
    EXPECT_EQ(2, a->segmentCount());
    ASSERT_NE(nullptr, bSeg->attributes->findById(ATTR_LABEL));
    EXPECT_STREQ("N1", bSeg->attributes->getValueById(ATTR_LABEL));
    EXPECT_STREQ("N1", a->attributes->getValueById(ATTR_LABEL));
    delete b;
}

// The selection of a donor segment lying within an unselected receiver segment passes to it.
TEST_F(CopperJoin, SelectionPassesToTheCoveringSegment) {
    wire* a = receiver({{0, 0, 100, 0}});
    wire* b = donor({20, 0, 60, 0});
    auto* covered = static_cast<segment*>(b->segments.head->data);
    covered->flags |= 1;
    a->absorb(&pg, b, &changes);
    auto* kept = static_cast<segment*>(a->segments.head->data);
    EXPECT_EQ(1, kept->selection());
    ASSERT_NE(nullptr, changes.head);
    EXPECT_EQ(kept, changes.head->data);
    delete b;
}

namespace {
struct reconcileScript : public modeltest::scriptedAttributeDialogs {
    std::vector<std::string> offered;
    std::string pick;
    int reconcileValues(const char* name, const char* const* values, int count, std::string* chosen) override {
        offered.assign(values, values + count);
        offered.insert(offered.begin(), name);
        if (pick.empty()) return 0;
        *chosen = pick;
        return 1;
    }
};
}  // namespace

// Touching wires with differing values of an attribute: the user picks one among them, and the
// merged wire keeps it; a simulation result is never asked about.
TEST_F(CopperJoin, DifferingValuesAreReconciledOnAMerge) {
    reconcileScript dialogs;
    dialogs.pick = "10k";
    wire* a = build.addWire(point{0, 0}, point{50, 0});
    wire* b = build.addWire(point{100, 0}, point{150, 0});
    listOf(a)->append(attribute::attributeByName("VALUE", "1k"));
    listOf(b)->append(attribute::attributeByName("VALUE", "10k"));
    auto* bias = attribute::attributeByName("V", "1.0");
    bias->savedLayer = 32;
    listOf(a)->append(bias);
    auto* bias2 = attribute::attributeByName("V", "2.0");
    bias2->savedLayer = 32;
    listOf(b)->append(bias2);
    point from{50, 0};
    auto* s = new wireseg(&from);
    s->endPoint = point{100, 0};
    s->addToPage(&pg, 0);
    ASSERT_EQ(1, pg.wires.count());
    auto* merged = static_cast<wire*>(s->owner);
    ASSERT_NE(nullptr, merged);
    ASSERT_EQ(3u, dialogs.offered.size());
    EXPECT_EQ("VALUE", dialogs.offered[0]);
    EXPECT_EQ("1k", dialogs.offered[1]);
    EXPECT_EQ("10k", dialogs.offered[2]);
    EXPECT_STREQ("10k", merged->attributes->getValueByName("VALUE"));
    EXPECT_NE(nullptr, merged->attributes->findByName("V"));
    EXPECT_EQ(1, merged->verify(0));
}

// Recomputing the dots drops a self-junction that joins nothing any more (a corner) and keeps
// one where three ends meet.
TEST_F(CopperJoin, StaleSelfJunctionsGo) {
    wire* corner = receiver({{0, 0, 50, 0}, {50, 0, 50, 50}});
    corner->addSelfJunction(&pg, point{50, 0});
    wire* tee = receiver({{0, 200, 50, 200}, {50, 200, 100, 200}, {50, 200, 50, 250}});
    tee->addSelfJunction(&pg, point{50, 200});
    const int before = pg.junctions.count();
    corner->updateJunctionDots();
    tee->updateJunctionDots();
    EXPECT_EQ(0, corner->junctionList.count());
    ASSERT_EQ(1, tee->junctionList.count());
    EXPECT_EQ(0, tee->junctionAt(point{50, 200})->dotHidden);
    EXPECT_EQ(before - 1, pg.junctions.count());
    EXPECT_EQ(1, corner->verify(0));
    EXPECT_EQ(1, tee->verify(0));
}
