// Buses on a page: pins joined member by member, buses of one name becoming one, the narrower
// bus's unnamed pieces joining a wider one, wires tapping a bus, a drawn bus segment finding its
// bus, relabelling a segment, the page's label passes, a segment taken out of a copper, and the
// rubber bands of bus segments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/draw/recdev.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/tests/copperfixture.h"

using modeltest::pageBuilder;
using modeltest::testDesign;

namespace {

class BusEdit : public copperStepTest {
protected:
    static segment* segOf(copper* c, int i = 0) {
        list2pNode* n = c->segments.head;
        while (n && i-- > 0) n = n->next;
        return n ? static_cast<segment*>(n->data) : nullptr;
    }
    busseg* placeBus(point a, point b, const char* member = nullptr) {
        auto* s = new busseg(&a);
        s->endPoint = b;
        if (member) s->setMemberName(member);
        s->addToPage(&pg, 0);
        return s;
    }
    int liveBuses() {
        int n = 0;
        pageItemListIter it(&pg.buses);
        for (schitem* b = it.first(); b; b = it.next()) n += (b->flags & ITEM_TRANSIENT) ? 0 : 1;
        return n;
    }
};

}  // namespace

// A pin joins a bus member by member when the widths agree or the pin name begins with '*'.
TEST_F(BusEdit, PinsJoinMemberByMemberWhenTheWidthsAgree) {
    struct {
        const char* busName;
        const char* pinName;
        int records;
        int firstSignal;
    } cases[] = {
        {"D[0-3]", "D[0-3]", 4, 0}, {"D[0-7]", "D[0-3]", 1, -1}, {"D[0-7]", "*X", 8, 0},
        {"D[0-7]", "", 1, -1},      {"", "D[0-3]", 1, -1},
    };
    for (auto& c : cases) {
        bus b;
        b.itemId = 7;
        part p;
        p.itemId = 8;
        auto* j = new junction;
        EXPECT_EQ(0, b.connectPin(nullptr, j, &p, c.pinName, c.busName, 2)) << c.busName << " " << c.pinName;
        ASSERT_NE(nullptr, j->side[1].conns);
        EXPECT_EQ(c.records, j->side[1].conns->count()) << c.busName << " " << c.pinName;
        EXPECT_EQ(c.records, j->side[0].conns->count());
        EXPECT_EQ(c.firstSignal, j->side[0].conns->connAt(0)->signal);
        EXPECT_EQ(2, j->side[0].conns->connAt(0)->pin);
        EXPECT_EQ(-1, j->side[1].conns->connAt(0)->pin);
        delete j;
    }
}

// Two touching buses of one name (case ignored) become one: the smaller id stays.
TEST_F(BusEdit, BusesOfOneNameBecomeOne) {
    bus* first = build.addBus(point{0, 0}, point{100, 0}, "D[0-3]");
    bus* second = build.addBus(point{100, 0}, point{100, 100}, "d[0-3]");
    copper* survivor = second->joinBus(first, &pg, &changes);
    EXPECT_EQ(first, survivor);
    EXPECT_EQ(2, first->segmentCount());
    EXPECT_TRUE(second->flags & ITEM_TRANSIENT);
    EXPECT_EQ(1, liveBuses());
    EXPECT_EQ(1, first->verify(0));
}

// A D[2-3] bus touching a D[0-7] bus: its unnamed segment joins the wider bus, its named one
// stays and meets the wider bus through a junction.
TEST_F(BusEdit, UnnamedPiecesOfANarrowerBusJoinTheWiderOne) {
    bus* wide = build.addBus(point{100, 0}, point{100, 100}, "D[0-7]");
    bus* narrow = build.addBus(point{200, 50}, point{200, 0}, "D[2-3]");  // its label segment
    segment* plain = addTo(narrow, point{200, 50}, point{100, 50});
    EXPECT_EQ(nullptr, wide->joinBus(narrow, &pg, &changes));
    EXPECT_EQ(plain->owner, wide);
    EXPECT_EQ(1, narrow->segmentCount());
    EXPECT_EQ(3, wide->segmentCount());  // split where the piece met it
    EXPECT_TRUE(wide->hasJunctionWith(narrow, point{200, 50}));
    ASSERT_NE(nullptr, wide->junctionAt(point{100, 50}));
    EXPECT_EQ(1, wide->verify(0));
    EXPECT_EQ(1, narrow->verify(0));

    // A bus whose name does not cover the other's only meets it through junctions.
    bus* other = build.addBus(point{100, 300}, point{100, 400}, "A[0-7]");
    bus* crossing = build.addBus(point{50, 350}, point{100, 350}, "B[0-1]");
    EXPECT_EQ(nullptr, other->joinBus(crossing, &pg, &changes));
    EXPECT_EQ(2, other->segmentCount());
    EXPECT_EQ(1, crossing->segmentCount());
    EXPECT_TRUE(other->hasJunctionWith(crossing, point{100, 350}));
}

// A wire ending inside a bus segment splits it there and is joined to the bus, never merged.
TEST_F(BusEdit, AWireTapsABus) {
    bus* b = build.addBus(point{0, 0}, point{0, 100}, "D[0-7]");
    wire* w = build.addWire(point{0, 50}, point{50, 50}, "D3");
    EXPECT_EQ(1, w->connectCopper(b, 0, &pg, &changes));
    EXPECT_EQ(2, b->segmentCount());
    EXPECT_EQ(1, w->segmentCount());
    EXPECT_FALSE(w->flags & ITEM_TRANSIENT);
    ASSERT_TRUE(b->hasJunctionWith(w, point{0, 50}));
    junction* j = b->junctionAt(point{0, 50});
    ASSERT_NE(nullptr, j);
    // The wire's single signal is member 3 of the bus.
    const int busSide = j->side[0].item == b ? 0 : 1;
    EXPECT_EQ(3, j->side[busSide].conns->connAt(0)->signal);
    EXPECT_EQ(0, w->connectCopper(b, 0, &pg, &changes));  // once only
    EXPECT_EQ(1, b->junctionList.count());
}

// A drawn bus segment: zero length leaves nothing; its member text names the new bus; it joins a
// touching bus of the same name; where two wires meet at its end they become one.
TEST_F(BusEdit, PlacingABusSegment) {
    busseg* dot = placeBus(point{10, 10}, point{10, 10});
    EXPECT_TRUE(dot->flags & ITEM_TRANSIENT);
    EXPECT_EQ(nullptr, dot->owner);
    EXPECT_EQ(0, liveBuses());
    delete dot;

    busseg* named = placeBus(point{0, 0}, point{100, 0}, "D[0-3]");
    ASSERT_NE(nullptr, named->owner);
    EXPECT_STREQ("D[0-3]", named->owner->attributes->getValueById(ATTR_LABEL));
    EXPECT_TRUE(!named->attributes || !named->attributes->findById(ATTR_LABEL));
    EXPECT_EQ(1, named->owner->verify(0));

    bus* existing = build.addBus(point{0, 200}, point{100, 200}, "E[0-3]");
    busseg* more = placeBus(point{100, 200}, point{100, 300}, "E[0-3]");
    EXPECT_EQ(existing, more->owner);
    EXPECT_EQ(2, existing->segmentCount());

    build.addWire(point{300, 0}, point{300, 50});
    build.addWire(point{300, 50}, point{350, 50});
    const int before = pg.wires.count();
    placeBus(point{300, 50}, point{300, 150});
    int liveWires = 0;
    pageItemListIter it(&pg.wires);
    for (schitem* w = it.first(); w; w = it.next()) liveWires += (w->flags & ITEM_TRANSIENT) ? 0 : 1;
    EXPECT_EQ(before - 1, liveWires);
}

// The page's passes: the LABEL spread as member text, then cleared with the label segment
// re-picked.
TEST_F(BusEdit, LabelPassesOfThePage) {
    bus* b = build.addBus(point{0, 0}, point{100, 0}, "D[0-3]");
    segment* s1 = addTo(b, point{100, 0}, point{100, 100});
    segment* s2 = addTo(b, point{100, 100}, point{200, 100});
    segment* far = addTo(b, point{300, 300}, point{400, 300});  // not joined end to end
    segOf(b)->flags |= 1;
    s1->flags |= 1;
    s2->flags |= 1;
    far->flags |= 1;
    pg.propagateBusLabels(0);
    EXPECT_STREQ("D[0-3]", s1->getMemberName());
    EXPECT_STREQ("D[0-3]", s2->getMemberName());
    EXPECT_EQ(nullptr, far->getMemberName());
    pg.propagateBusLabels(1);
    EXPECT_STREQ("D[0-3]", far->getMemberName());

    b->labelSegment = nullptr;
    pg.resetBusLabelSegments();
    EXPECT_EQ(nullptr, s1->getMemberName());
    EXPECT_EQ(segOf(b), b->labelSegment);  // the segment still carrying the LABEL
    bus* bare = build.addBus(point{0, 500}, point{100, 500});
    segOf(bare)->setMemberName("Q[0-1]");
    listOf(bare)->append(attribute::attributeById(ATTR_LABEL, "Q[0-1]", 3));
    pg.resetBusLabelSegments();
    EXPECT_EQ(nullptr, bare->attributes->findById(ATTR_LABEL));  // no named segment is left
}

// Taking a segment out: a copper left in two parts splits, one joined round a loop stays whole,
// and a stem leaving a T lets the two halves join again.
TEST_F(BusEdit, TakingASegmentOut) {
    wire* line = build.addWire(point{0, 0}, point{50, 0});
    segment* middle = addTo(line, point{50, 0}, point{100, 0});
    addTo(line, point{100, 0}, point{150, 0});
    copper* away = nullptr;
    EXPECT_EQ(1, line->removeSegment(&pg, middle, &changes, &away));
    ASSERT_NE(nullptr, away);
    EXPECT_EQ(1, away->segmentCount());
    EXPECT_EQ(1, line->segmentCount());
    EXPECT_NE(line->itemId, away->itemId);
    EXPECT_TRUE(away->segmentAt(point{25, 0}) || line->segmentAt(point{25, 0}));
    delete middle;

    wire* loop = build.addWire(point{0, 200}, point{50, 200});
    addTo(loop, point{50, 200}, point{50, 250});
    addTo(loop, point{50, 250}, point{0, 250});
    segment* side = addTo(loop, point{0, 250}, point{0, 200});
    EXPECT_EQ(2, loop->removeSegment(&pg, side, &changes, &away));
    EXPECT_EQ(nullptr, away);
    EXPECT_EQ(3, loop->segmentCount());
    delete side;

    wire* tee = build.addWire(point{0, 400}, point{50, 400});
    addTo(tee, point{50, 400}, point{100, 400});
    segment* stem = addTo(tee, point{50, 400}, point{50, 450});
    tee->addSelfJunction(&pg, point{50, 400});
    EXPECT_EQ(1, tee->removeSegment(&pg, stem, &changes, &away));
    EXPECT_EQ(1, tee->segmentCount());
    EXPECT_EQ(0, tee->junctionList.count());
    EXPECT_TRUE(tee->segmentAt(point{0, 400}) && tee->segmentAt(point{100, 400}));
    EXPECT_EQ(1, tee->verify(0));
    delete stem;

    wire* single = build.addWire(point{0, 600}, point{50, 600});
    segment* only = segOf(single);
    EXPECT_EQ(0, single->removeSegment(&pg, only, &changes, &away));
    delete only;
}

// Relabelling a bus segment: the only segment renames its bus; the label segment of a longer bus
// given another name leaves as a bus of its own which, unnamed, the rest joins again.
TEST_F(BusEdit, RelabellingASegment) {
    bus* b = build.addBus(point{0, 0}, point{100, 0}, "D[0-3]");
    segment* s = segOf(b);
    b->setSegmentLabel(&pg, s, "E[0-3]", 0);
    EXPECT_EQ(b, s->owner);
    EXPECT_STREQ("E[0-3]", b->attributes->getValueById(ATTR_LABEL));
    EXPECT_STREQ("E[0-3]", s->attributes->getValueById(ATTR_LABEL));
    EXPECT_EQ(1, b->verify(0));

    // The named middle of a chain takes another name: the chain falls apart, the middle leaves
    // under its new name, and the unnamed rest joins it again; the whole chain now has that name.
    bus* chain = build.addBus(point{0, 200}, point{50, 200});
    segment* mid = addTo(chain, point{50, 200}, point{100, 200});
    addTo(chain, point{100, 200}, point{150, 200});
    listOf(chain)->append(attribute::attributeById(ATTR_LABEL, "A[0-3]", 3));
    listOf(mid)->append(attribute::attributeById(ATTR_LABEL, "A[0-3]", 3));
    chain->labelSegment = mid;
    chain->setSegmentLabel(&pg, mid, "B[0-1]", 0);
    copper* whole = nullptr;
    pageItemListIter it(&pg.buses);
    for (schitem* item = it.first(); item; item = it.next()) {
        auto* c = static_cast<copper*>(item);
        if (!(c->flags & ITEM_TRANSIENT) && c->segmentAt(point{25, 200})) whole = c;
    }
    ASSERT_NE(nullptr, whole);
    EXPECT_EQ(whole, whole->segmentAt(point{140, 200})->owner);
    EXPECT_EQ(1, whole->segmentCount());
    EXPECT_STREQ("B[0-1]", whole->attributes->getValueById(ATTR_LABEL));
    EXPECT_EQ(1, whole->verify(0));
    EXPECT_EQ(2, liveBuses());  // with the first bus
}

// Rubber bands: the dragged picture inverts the screen, the placing band combines with a negated
// exclusive or; both put the device's state back, so drawing twice restores the screen. Wire
// and bus segments draw alike on their own layers.
TEST(SegmentDrawing, RubberBandsUseSelfUndoingRasterOperations) {
    recordingDevice device;
    currentDeviceScope current(&device);
    point a{0, 0};
    busseg b(&a);
    wireseg w(&a);
    for (segment* s : {static_cast<segment*>(&b), static_cast<segment*>(&w)}) {
        s->endPoint = point{100, 0};
        s->flags = (s->flags & ~ITEM_SELECTION) | 3u;  // only the first end selected
        device.clear();
        s->drawSelectedAt(&device, 5, 7);
        std::string text = device.text();
        EXPECT_NE(std::string::npos, text.find("rop 8")) << text;
        EXPECT_NE(std::string::npos, text.find("line 5 7 100 0")) << text;
        EXPECT_EQ(ROP_COPY, device.rasterOp);
        device.clear();
        s->flags = (s->flags & ~ITEM_SELECTION) | 2u;  // only the second end
        s->drawDragged(&device, 5, 7, 1);
        text = device.text();
        EXPECT_NE(std::string::npos, text.find("rop 6")) << text;
        EXPECT_NE(std::string::npos, text.find("linestyle 2")) << text;
        EXPECT_NE(std::string::npos, text.find("line 0 0 105 7")) << text;
        EXPECT_EQ(ROP_COPY, device.rasterOp);
        EXPECT_EQ(SOLIDLINE, device.lineStyle);
        // Dashed while the device dashes rubber bands.
        device.clear();
        device.highlightDashed = 1;
        s->drawDragged(&device, 0, 0, 0);
        EXPECT_NE(std::string::npos, device.text().find("linestyle 1")) << device.text();
        device.highlightDashed = 0;
        device.clear();
        s->flags &= ~ITEM_SELECTION;
        s->draw(&device, 0);
        EXPECT_NE(std::string::npos, device.text().find("line 0 0 100 0")) << device.text();
        device.clear();
        s->showSelected(&device, 1);
        EXPECT_EQ(1, device.count("line"));
        s->flags |= ITEM_MARKED_DELETE;
        device.clear();
        s->draw(&device, 0);
        EXPECT_EQ(0, device.count("line"));
    }
}

namespace {
// A page of its own for each history test: steps opened and committed as the editor does.
class BusHistory : public ::testing::Test {
protected:
    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    pageBuilder build{pg};
};
}  // namespace

// Two buses of an earlier step that a relabelling makes one: undo brings both back.
TEST_F(BusHistory, UndoOfAJoinOfBusesBringsBothBack) {
    bus* a = nullptr;
    bus* b = nullptr;
    {
        pageEditScope scope(&pg);
        scope.begin();
        a = build.addBus(point{0, 0}, point{100, 0}, "D[0-3]");
        b = build.addBus(point{100, 0}, point{100, 100}, "D[0-3]");
        scope.commit();
    }
    auto live = [&] {
        int n = 0;
        pageItemListIter it(&pg.buses);
        for (schitem* x = it.first(); x; x = it.next()) n += (x->flags & ITEM_TRANSIENT) ? 0 : 1;
        return n;
    };
    {
        pageEditScope scope(&pg);
        scope.begin();
        list2p changes;
        EXPECT_NE(nullptr, pg.mergeTouchingBuses(b, &changes));
        scope.commit();
    }
    EXPECT_EQ(1, live());
    EXPECT_EQ(1, pg.undo());
    pg.commitStep();
    EXPECT_EQ(2, live());
    EXPECT_EQ(1, a->segmentCount());
    EXPECT_EQ(1, b->segmentCount());
    EXPECT_EQ(1, pg.redo());
    pg.commitStep();
    EXPECT_EQ(1, live());
}

// A bus segment drawn to where two wires of an earlier step meet joins them into one; undo gives
// both back.
TEST_F(BusHistory, ABusSegmentJoiningOlderWires) {
    {
        pageEditScope scope(&pg);
        scope.begin();
        build.addWire(point{0, 0}, point{0, 50});
        build.addWire(point{0, 50}, point{50, 50});
        scope.commit();
    }
    auto live = [&](culist& list) {
        int n = 0;
        pageItemListIter it(&list);
        for (schitem* x = it.first(); x; x = it.next()) n += (x->flags & ITEM_TRANSIENT) ? 0 : 1;
        return n;
    };
    ASSERT_EQ(2, live(pg.wires));
    {
        pageEditScope scope(&pg);
        scope.begin();
        point from{0, 50};
        auto* s = new busseg(&from);
        s->endPoint = point{0, 150};
        s->addToPage(&pg, 0);
        scope.commit();
    }
    EXPECT_EQ(1, live(pg.wires));
    EXPECT_EQ(1, live(pg.buses));
    EXPECT_EQ(1, pg.undo());
    pg.commitStep();
    EXPECT_EQ(2, live(pg.wires));
    EXPECT_EQ(0, live(pg.buses));
}

// A wire tapping a bus of an earlier step splits the bus's version; when the same step then
// deletes the bus (a move makes the bus again), the version goes with its new segment, and the
// step's touched list, which the new segment stood in, names neither any more.
TEST_F(BusHistory, ABusSplitAndDeletedInOneStepLeavesNothingTouched) {
    bus* b = nullptr;
    {
        pageEditScope scope(&pg);
        scope.begin();
        b = build.addBus(point{0, 0}, point{0, 100}, "D[0-7]");
        scope.commit();
    }
    {
        pageEditScope scope(&pg);
        scope.begin();
        point from{0, 50};
        auto* s = new wireseg(&from);
        s->endPoint = point{50, 50};
        s->placeOnPage(&pg);
        auto* version = static_cast<copper*>(b->makeNewVersion(&pg));
        ASSERT_NE(b, version);
        ASSERT_EQ(2, version->segmentCount()) << "the tap split the bus's version";
        EXPECT_EQ(0, pg.deleteInStep(b));
        for (list2pNode* n = pg.touched.head; n; n = n->next) {
            auto* item = static_cast<schitem*>(n->data);
            EXPECT_NE(version, item);
            EXPECT_NE(version, item->ownerCopper());
        }
        pg.updateTouched(1);
        scope.commit();
    }
    EXPECT_EQ(1, pg.undo());
    pg.commitStep();
}

// A bus deleted in a step where the wire tapping it changes too: the tap's junction stays parked
// for undo, the wire's new version does not bring it back naming the deleted bus.
TEST_F(BusHistory, ATapOfADeletedBusStaysOffThePage) {
    bus* b = nullptr;
    wire* w = nullptr;
    {
        pageEditScope scope(&pg);
        scope.begin();
        b = build.addBus(point{0, 0}, point{0, 100}, "D[0-7]");
        w = build.addWire(point{0, 50}, point{50, 50}, "D3");
        list2p changes;
        ASSERT_EQ(1, w->connectCopper(b, 0, &pg, &changes));
        scope.commit();
    }
    ASSERT_EQ(1, pg.junctions.count());
    {
        pageEditScope scope(&pg);
        scope.begin();
        ASSERT_NE(nullptr, w->makeNewVersion(&pg));
        EXPECT_EQ(0, pg.deleteInStep(b));
        pg.updateTouched(1);
        scope.commit();
    }
    EXPECT_EQ(0, pg.junctions.count()) << "no junction names the deleted bus";
    EXPECT_EQ(1, pg.undo());
    pg.commitStep();
    ASSERT_EQ(1, pg.junctions.count());
    auto* j = static_cast<junction*>(pg.junctions.head->data);
    EXPECT_TRUE(j->side[0].item == b || j->side[1].item == b);
}

// A wire segment drawn from the middle of a bus taps it; one drawn to a port's pin joins the pin.
TEST_F(BusEdit, AWireSegmentDrawnFromABusOrToAPort) {
    bus* b = build.addBus(point{0, 0}, point{0, 100}, "D[0-7]");
    point from{0, 40};
    auto* s = new wireseg(&from);
    s->endPoint = point{60, 40};
    s->addToPage(&pg, 0);
    ASSERT_NE(nullptr, s->owner);
    EXPECT_EQ(2, b->segmentCount());
    EXPECT_TRUE(b->hasJunctionWith(s->owner, from));
    EXPECT_EQ(1, b->verify(0));

    port* p = build.addPort("IN", point{200, 200}, "IN1");
    p->allocatePins(1);
    p->pins[0].at = point{200, 200};
    point start{200, 200};
    auto* t = new wireseg(&start);
    t->endPoint = point{260, 200};
    t->addToPage(&pg, 0);
    ASSERT_NE(nullptr, t->owner);
    EXPECT_TRUE(t->owner->hasJunctionWith(p, start));
}
