// Copper versions and the copper consistency check: the ancestor list keeps the newest older
// version of each merged copper, and every finding of the check appears for a broken copper.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/modelhooks.h"
#include "editor/model/pagelists.h"

namespace {

std::vector<std::string> traced;
void collect(int, const char* text) { traced.push_back(text); }

// A wire with the given segments (x1 y1 x2 y2), owned and numbered from 1.
wire* makeWire(std::vector<std::vector<int>> segs) {
    auto* w = new wire;
    w->itemId = 50;
    std::uint32_t id = 1;
    for (auto& v : segs) {
        point a{v[0], v[1]};
        auto* s = new wireseg(&a);
        s->endPoint = point{v[2], v[3]};
        s->itemId = id++;
        w->addSegment(s);
    }
    w->updateBounds();
    return w;
}

wire* versionOf(std::uint32_t id, std::uint32_t stamp) {
    auto* w = new wire;
    w->itemId = id;
    w->stamp = stamp;
    return w;
}

}  // namespace

TEST(CopperVersions, AncestorListReplacementRules) {
    wire merged;
    merged.itemId = 1;
    merged.stamp = 10;
    std::unique_ptr<wire> a(versionOf(1, 3)), b(versionOf(2, 4)), c(versionOf(3, 5)), a5(versionOf(1, 5)),
        a2(versionOf(1, 2)), a10(versionOf(1, 10));
    junction notCopper;
    EXPECT_EQ(1, merged.setAncestor(nullptr));
    EXPECT_EQ(1, merged.setAncestor(&notCopper));
    EXPECT_EQ(nullptr, merged.ancestors);
    for (wire* w : {a.get(), b.get(), c.get()}) EXPECT_EQ(0, merged.setAncestor(w));
    ASSERT_NE(nullptr, merged.ancestors);
    EXPECT_EQ(3, merged.ancestors->count());
    EXPECT_EQ(a.get(), merged.ancestor());
    // Older than the entry, or not older than the copper: no change.
    merged.setAncestor(a2.get());
    merged.setAncestor(a10.get());
    EXPECT_EQ(a.get(), merged.ancestors->head->data);
    merged.setAncestor(a5.get());
    EXPECT_EQ(a5.get(), merged.ancestors->head->data);
    EXPECT_EQ(3, merged.ancestors->count());
    merged.setAncestor(a5.get());
    EXPECT_EQ(3, merged.ancestors->count());
    EXPECT_EQ(a.get(), merged.ancestor());
    // Dropping the history forgets every older version.
    EXPECT_EQ(0, merged.detachFromHistory());
    EXPECT_EQ(nullptr, merged.ancestors);
    EXPECT_EQ(nullptr, merged.ancestor());
}

TEST(CopperVersions, ConsistencyFindings) {
    const checkTraceFn before = setCheckTrace(collect);
    struct {
        const char* name;
        std::vector<std::vector<int>> segs;
        const char* finding;  // null: sound
    } cases[] = {
        {"sound corner", {{0, 0, 10, 0}, {10, 0, 10, 10}}, nullptr},
        {"overlap", {{0, 0, 10, 0}, {5, 0, 20, 0}}, "Copper, 1st segment overlaps 2nd segment"},
        {"end in the middle", {{0, 0, 10, 0}, {5, 0, 5, 10}}, "Copper, segments should connect"},
        {"apart", {{0, 0, 10, 0}, {0, 20, 10, 20}}, "Copper, segments should connect"},
        {"three ends without a dot",
         {{0, 0, 10, 0}, {10, 0, 20, 0}, {10, 0, 10, 10}},
         "Copper, junction not found or should be visible"},
    };
    for (auto& c : cases) {
        traced.clear();
        std::unique_ptr<wire> w(makeWire(c.segs));
        EXPECT_EQ(c.finding ? 0 : 1, w->verify(0)) << c.name;
        if (c.finding) {
            EXPECT_NE(traced.end(), std::find(traced.begin(), traced.end(), std::string(c.finding))) << c.name;
        } else {
            EXPECT_TRUE(traced.empty()) << c.name << ": " << (traced.empty() ? "" : traced[0]);
        }
    }

    // The label segment lost its LABEL; a segment owned elsewhere; a bad ancestor; a junction
    // that does not join this copper.
    std::unique_ptr<wire> w(makeWire({{0, 0, 10, 0}, {10, 0, 10, 10}}));
    w->stamp = 4;
    traced.clear();
    w->labelSegment = static_cast<segment*>(w->segments.head->data);
    EXPECT_EQ(0, w->verify(0));
    EXPECT_EQ("Copper, Label not on labeled segment", traced.back());
    w->labelSegment = nullptr;

    wire other;
    std::unique_ptr<wire> same(versionOf(50, 4));
    w->setAncestor(same.get());
    auto* stray = static_cast<segment*>(w->segments.tail->data);
    stray->owner = &other;
    junction j;
    j.addConnection(0, &other, -1, -1);
    j.addConnection(1, stray, -1, -1);
    w->junctionList.append(&j);
    traced.clear();
    EXPECT_EQ(0, w->verify(0));
    for (const char* finding : {"Copper Undo/Redo, invalid ancestor in list or timestamp", "Copper, invalid parent",
                                "Copper, junction should connect"})
        EXPECT_NE(traced.end(), std::find(traced.begin(), traced.end(), std::string(finding))) << finding;
    stray->owner = w.get();
    w->junctionList.clear();

    // A segment list whose count disagrees with its nodes, and a zero-length segment.
    std::unique_ptr<wire> counted(makeWire({{0, 0, 10, 0}, {10, 0, 10, 10}}));
    const int kept = counted->segments.last;
    counted->segments.last = 5;
    traced.clear();
    EXPECT_EQ(0, counted->verify(0));
    EXPECT_NE(traced.end(), std::find(traced.begin(), traced.end(), std::string("Copper, invalid segment count")));
    counted->segments.last = kept;
    std::unique_ptr<wire> dot(makeWire({{5, 5, 5, 5}}));
    traced.clear();
    dot->verify(0);
    EXPECT_NE(traced.end(), std::find(traced.begin(), traced.end(), std::string("segment, Zero length segment")));
    setCheckTrace(before);
}
