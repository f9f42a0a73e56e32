// The attributes of wires and buses: setting one on the copper and its segments (copy on write
// against the older version), an emptied LABEL, removal while a segment still shows it, the
// search with HASSIGNAL, simulation results shown on a wire, and withdrawing an attribute from
// the older versions' segments.
#include <gtest/gtest.h>

#include <memory>

#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/tests/copperfixture.h"

namespace {

class CopperAttributes : public copperStepTest {};

segment* firstSeg(copper* c) { return static_cast<segment*>(c->segments.head->data); }

}  // namespace

// A LABEL shared with the older version is copied before it changes; the older version keeps its
// value, and every segment showing a LABEL shows the new one.
TEST_F(CopperAttributes, SettingALabelCopiesASharedOne) {
    wire* older = build.addWire(point{0, 0}, point{50, 0}, "A");
    attribute* shared = older->attributes->findById(ATTR_LABEL);
    wire newer;
    listOf(&newer)->borrowAll(older->attributes);
    listOf(addTo(&newer, point{0, 0}, point{50, 0}))->append(attribute::attributeById(ATTR_LABEL, "A", 3));
    std::unique_ptr<attribute> x(attribute::attributeById(ATTR_LABEL, "B", 3));
    newer.setAttribute(x.get(), &pg, &changes);
    EXPECT_STREQ("A", shared->value);
    EXPECT_FALSE(newer.attributes->contains(shared));
    EXPECT_STREQ("B", newer.attributes->getValueById(ATTR_LABEL));
    EXPECT_STREQ("B", firstSeg(&newer)->attributes->getValueById(ATTR_LABEL));
}

// An emptied LABEL stays while another segment still carries one (which becomes the label
// segment); with none left it goes.
TEST_F(CopperAttributes, AnEmptiedLabel) {
    wire* w = build.addWire(point{0, 0}, point{50, 0}, "A");
    segment* labelled = firstSeg(w);
    segment* other = addTo(w, point{50, 0}, point{50, 50});
    labelled->attributes->removeAndDelete(labelled->attributes->findById(ATTR_LABEL));
    listOf(other)->append(attribute::attributeById(ATTR_LABEL, "A", 3));
    std::unique_ptr<attribute> empty(attribute::attributeById(ATTR_LABEL, "", 3));
    w->setAttribute(empty.get(), &pg, &changes);
    EXPECT_EQ(other, w->labelSegment);
    ASSERT_NE(nullptr, w->attributes->findById(ATTR_LABEL));
    EXPECT_STREQ("", w->attributes->getValueById(ATTR_LABEL));

    wire* bare = build.addWire(point{0, 200}, point{50, 200});
    listOf(bare)->append(attribute::attributeById(ATTR_LABEL, "Q", 3));
    bare->setAttribute(empty.get(), &pg, &changes);
    EXPECT_EQ(nullptr, bare->attributes->findById(ATTR_LABEL));
}

// Removing: the copper keeps an attribute a segment still shows; a simulation result is only
// emptied; an attribute of the copper alone goes.
TEST_F(CopperAttributes, Removing) {
    wire* w = build.addWire(point{0, 0}, point{50, 0}, "A");
    attribute* label = w->attributes->findById(ATTR_LABEL);
    EXPECT_EQ(label, w->removeAttribute(label, nullptr, nullptr));
    EXPECT_TRUE(w->attributes->contains(label));

    auto* bias = attribute::attributeByName("V", "1.5");
    bias->savedLayer = 33;
    listOf(w)->append(bias);
    EXPECT_EQ(nullptr, w->removeAttribute(bias, nullptr, nullptr));
    ASSERT_NE(nullptr, w->attributes->findByName("V"));
    EXPECT_STREQ("", w->attributes->findByName("V")->value);

    listOf(w)->append(attribute::attributeByName("COLOR2", "red"));
    std::unique_ptr<attribute> wanted(attribute::attributeByName("COLOR2", ""));
    EXPECT_EQ(nullptr, w->removeAttribute(wanted.get(), nullptr, nullptr));
    EXPECT_EQ(nullptr, w->attributes->findByName("COLOR2"));
}

// HASSIGNAL matches member by member; a wire without a LABEL never matches; a wholly selected
// segment is listed only while finds include the selection.
TEST_F(CopperAttributes, SearchWithHasSignal) {
    bus* d = build.addBus(point{0, 0}, point{0, 100}, "D[0-7]");
    segment* selected = addTo(d, point{0, 100}, point{50, 100});
    selected->flags |= 1;
    wire* bare = build.addWire(point{100, 0}, point{150, 0});
    listOf(bare)->append(attribute::attributeByName("VALUE", "10k"));
    struct {
        copper* c;
        const char* name;
        const char* value;
        int hits;
    } cases[] = {
        {d, "HASSIGNAL", "D[0-3]", 1}, {d, "hassignal", "D[3]", 1}, {d, "HASSIGNAL", "E[0-3]", 0},
        {d, "HASSIGNAL", "D[0-9]", 0}, {bare, "HASSIGNAL", "*", 0}, {bare, "VALUE", "10*", 1},
        {bare, "VALUE", "1?", 0},
    };
    for (auto& c : cases) {
        attrList search;
        search.append(attribute::attributeByName(c.name, c.value));
        list2p hits;
        EXPECT_EQ(c.hits, c.c->matches(&search, &hits)) << c.name << "=" << c.value;
        EXPECT_EQ(c.hits, hits.last + 1);
    }
    const int before = schitem::setFindIncludesSelected(1);
    attrList search;
    search.append(attribute::attributeByName("HASSIGNAL", "D[0-3]"));
    list2p hits;
    EXPECT_EQ(2, d->matches(&search, &hits));
    schitem::setFindIncludesSelected(before);
}

// A simulation result goes on the label segment, or on the longest segment when there is none,
// and reaches the older versions.
TEST_F(CopperAttributes, SimulationResultsOnAWire) {
    std::unique_ptr<attribute> v(attribute::attributeByName("V", "2.5"));
    v->savedLayer = 32;
    wire* plain = build.addWire(point{0, 0}, point{10, 0});
    segment* longest = addTo(plain, point{10, 0}, point{10, 100});
    addTo(plain, point{10, 100}, point{20, 100});
    EXPECT_EQ(1, plain->setAttributeEverywhere(v.get(), 1));
    EXPECT_STREQ("2.5", longest->attributes->getValueByName("V"));
    EXPECT_STREQ("2.5", plain->attributes->getValueByName("V"));

    wire* named = build.addWire(point{0, 300}, point{10, 300}, "N");
    addTo(named, point{10, 300}, point{10, 400});
    wire older;
    older.itemId = named->itemId;
    listOf(&older)->append(attribute::attributeByName("V", "0"));
    named->stamp = 5;
    older.stamp = 2;
    named->setAncestor(&older);
    named->setAttributeEverywhere(v.get(), 1);
    EXPECT_STREQ("2.5", firstSeg(named)->attributes->getValueByName("V"));
    EXPECT_STREQ("2.5", older.attributes->getValueByName("V"));
    named->clearBiasValues();
    ASSERT_NE(nullptr, firstSeg(named)->attributes->findByName("V"));
    EXPECT_STREQ("", firstSeg(named)->attributes->findByName("V")->value);
    delete named->ancestors;
    named->ancestors = nullptr;
}

// An attribute leaves the first older version's segment that holds it, and that version's own
// history.
TEST_F(CopperAttributes, WithdrawingFromOlderVersions) {
    wire oldest, older, current;
    oldest.itemId = older.itemId = current.itemId = 9;
    oldest.stamp = 1;
    older.stamp = 2;
    current.stamp = 3;
    auto* tag = attribute::attributeById(ATTR_TAG, "T");
    segment* a = addTo(&oldest, point{0, 0}, point{10, 0});
    segment* b = addTo(&older, point{0, 0}, point{10, 0});
    listOf(a)->append(tag);
    listOf(b)->append(tag);
    older.setAncestor(&oldest);
    current.setAncestor(&older);
    EXPECT_EQ(1, current.withdrawAttributeFromAncestors(tag));
    EXPECT_FALSE(a->attributes->contains(tag));
    EXPECT_FALSE(b->attributes->contains(tag));
    EXPECT_EQ(0, current.withdrawAttributeFromAncestors(tag));
    EXPECT_EQ(0, current.withdrawAttributeFromAncestors(nullptr));
    delete tag;
    for (wire* w : {&older, &current}) {
        delete w->ancestors;
        w->ancestors = nullptr;
    }
}

// A new LABEL given through the list replacement: the segments show it, and a bus that now has
// the name of a bus it is joined to through a junction becomes one with it.
TEST_F(CopperAttributes, ReplacingTheListRegroupsBuses) {
    bus* d = build.addBus(point{0, 0}, point{100, 0}, "D[0-3]");
    bus* e = build.addBus(point{100, 0}, point{100, 100}, "E[0-3]");
    ASSERT_NE(nullptr, d->connectAt(&pg, point{100, 0}, e));
    attrList edited;
    edited.append(attribute::attributeById(ATTR_LABEL, "D[0-3]", 3));
    e->replaceAttributes(&edited, nullptr, &pg, nullptr);
    edited.releaseAll();
    int live = 0;
    pageItemListIter it(&pg.buses);
    for (schitem* x = it.first(); x; x = it.next()) live += (x->flags & ITEM_TRANSIENT) ? 0 : 1;
    EXPECT_EQ(1, live);
    copper* survivor = (d->flags & ITEM_TRANSIENT) ? static_cast<copper*>(e) : d;
    EXPECT_EQ(2, survivor->segmentCount());
    EXPECT_STREQ("D[0-3]", survivor->attributes->getValueById(ATTR_LABEL));
    for (list2pNode* n = survivor->segments.head; n; n = n->next) {
        const char* v = static_cast<segment*>(n->data)->attributes->getValueById(ATTR_LABEL);
        if (v) EXPECT_STREQ("D[0-3]", v);
    }
    EXPECT_EQ(1, survivor->verify(0));
}
