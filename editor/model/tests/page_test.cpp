// The page: adding, removing and finding items, the lists' iterators, deleting everything, page
// attributes, the modified state and drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/modelhooks.h"
#include "editor/model/testing/capture.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/zborder.h"

using namespace modeltest;

namespace {

class PageTest : public ::testing::Test {
protected:
    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    pageBuilder build{pg};
};

TEST_F(PageTest, NewPage) {
    EXPECT_EQ(&pg, where.pg);
    EXPECT_EQ(PAGE_NEW, pg.state);
    EXPECT_EQ(1, pg.currentStamp);
    EXPECT_EQ(1, pg.highestStamp);
    EXPECT_EQ('i', pg.unitLetter);
    EXPECT_NE(nullptr, pg.border);
    EXPECT_EQ(0, pg.getNumber());
    where.number = 3;
    EXPECT_EQ(3, pg.getNumber());
    EXPECT_EQ(nullptr, pg.parkedJunctions.currentStamp());
    EXPECT_EQ(&pg.currentStamp, pg.junctions.currentStamp());
}

TEST_F(PageTest, AddRemoveAndFindEveryKind) {
    build.addOneOfEach();
    struct ListCase {
        const char* name;
        pageItemList* list;
        int count;
    };
    const ListCase lists[] = {
        {"junctions", &pg.junctions, 1},
        {"parts and blocks", &pg.parts, 2},
        {"ports", &pg.ports, 1},
        {"wires", &pg.wires, 1},
        {"graphics", &pg.graphics, 1},
        {"buses", &pg.buses, 1},
        {"view points", &pg.viewPoints, 1},
        {"annotations", &pg.annotations, 1},
        {"markers", &pg.markers, 1},
    };
    for (const ListCase& c : lists) EXPECT_EQ(c.count, c.list->count()) << c.name;
    EXPECT_EQ(1, pg.verify(0));
    EXPECT_TRUE(pg.state & PAGE_MODIFIED);
    EXPECT_TRUE(pg.state & PAGE_CHANGED);
    EXPECT_EQ(1, design.modified);

    // Every item but the junction is found by its id; a wire segment too.
    for (pageItemList* l : {static_cast<pageItemList*>(&pg.parts), static_cast<pageItemList*>(&pg.ports),
                            static_cast<pageItemList*>(&pg.wires), static_cast<pageItemList*>(&pg.markers)}) {
        pageItemListIter it(l);
        for (schitem* item = it.first(); item; item = it.next()) EXPECT_EQ(item, pg.findItem(item->itemId));
    }
    auto* w = static_cast<wire*>(pg.wires.head->data);
    auto* seg = static_cast<segment*>(w->segments.head->data);
    EXPECT_EQ(seg, pg.findItem(seg->itemId));
    EXPECT_EQ(nullptr, pg.findItem(999999));

    // Removing: 0 when present, 1 when absent; wires come back either way.
    auto* p = static_cast<part*>(pg.parts.head->data);
    EXPECT_EQ(0, pg.removePart(p));
    EXPECT_EQ(1, pg.removePart(p));
    delete p;
    EXPECT_EQ(w, pg.removeWire(w));
    EXPECT_EQ(w, pg.removeWire(w));
    delete w;
    auto* g = static_cast<schGraph*>(pg.graphics.head->data);
    EXPECT_EQ(0, pg.removeGraphic(g));
    EXPECT_EQ(1, pg.removeGraphic(g));
    delete g;
}

TEST_F(PageTest, DeleteEveryItemEmptiesEveryList) {
    build.addOneOfEach();
    auto* parked = new junction;
    pg.parkJunction(parked);
    pg.parkJunction(static_cast<junction*>(pg.junctions.head->data));  // parked and in the circuit
    pg.addStandardAttributes();
    pg.deleteEveryItem();
    for (pageItemList* l : {static_cast<pageItemList*>(&pg.junctions), static_cast<pageItemList*>(&pg.parts),
                            static_cast<pageItemList*>(&pg.ports), static_cast<pageItemList*>(&pg.wires),
                            static_cast<pageItemList*>(&pg.graphics), static_cast<pageItemList*>(&pg.buses),
                            static_cast<pageItemList*>(&pg.viewPoints), static_cast<pageItemList*>(&pg.annotations),
                            static_cast<pageItemList*>(&pg.markers), static_cast<pageItemList*>(&pg.parkedJunctions)}) {
        EXPECT_EQ(-1, l->last);
        EXPECT_EQ(nullptr, l->head);
    }
    EXPECT_EQ(-1, pg.pageAttributes->last);
    EXPECT_EQ(-1, pg.touched.last);
}

TEST_F(PageTest, MarkersAndViewPointsReportWhatTheyJoined) {
    reportCapture capture;
    struct MarkerCase {
        const char* kind;
        int result;
    };
    // Nothing on the page: every marker joins nothing.
    const MarkerCase cases[] = {
        {"NODE", 2845}, {"CURRENT", 2846}, {"DEVICE", 2895}, {"VOLTAGEDIFF", 2845}, {"nonsense", 2845}};
    for (const MarkerCase& c : cases) {
        marker* m = build.addMarker(c.kind, {0, 0});
        auto* fresh = static_cast<marker*>(m->clone());
        EXPECT_EQ(c.result, pg.addMarker(fresh, nullptr, 0)) << c.kind;
    }
    EXPECT_EQ(10, pg.markers.count());
    EXPECT_TRUE(capture.messages.empty());  // results only; the caller reports them
}

TEST_F(PageTest, JunctionsParkAndUnpark) {
    part* p = build.addPart("R", {0, 0});
    wire* w = build.addWire({10, 0}, {50, 0});
    junction* j = build.addJunction({10, 0}, p, w);
    EXPECT_EQ(pg.currentStamp, j->stamp);
    design.setModifiedCalls = 0;
    EXPECT_EQ(0, pg.removeJunction(j));
    EXPECT_EQ(1, pg.removeJunction(j));
    EXPECT_EQ(1, design.setModifiedCalls);
    EXPECT_EQ(0, pg.parkJunction(j));  // already parked
    EXPECT_EQ(0, pg.parkJunction(nullptr));
    EXPECT_EQ(1, pg.unparkJunction(j));
    EXPECT_EQ(0, pg.unparkJunction(j));
    pg.addJunction(j);
    EXPECT_EQ(1, pg.junctions.count());
    EXPECT_EQ(&p->pinJunctions, p->junctions());
    EXPECT_EQ(1, p->pinJunctions.last + 1);
    EXPECT_EQ(1, w->junctionList.last + 1);
    p->markJunctionsForDelete();
    EXPECT_TRUE(j->flags & ITEM_MARKED_DELETE);
}

TEST_F(PageTest, IteratorsFilterAndRemove) {
    part* a = build.addPart("A", {0, 0});
    part* b = build.addPart("B", {0, 0});
    part* c = build.addPart("C", {0, 0});
    b->flags |= ITEM_SUPERSEDED;
    partiter it(pg.parts);
    EXPECT_EQ(a, it.first());
    EXPECT_EQ(c, it.next());
    EXPECT_EQ(nullptr, it.next());
    EXPECT_EQ(c, it.last());
    EXPECT_EQ(a, it.prev());
    EXPECT_EQ(b, it.rawNext());
    EXPECT_EQ(nullptr, it.currentItem());  // b is not visible
    EXPECT_EQ(b, it.find(b));
    it.removeCurrent();
    EXPECT_EQ(c, it.next());
    EXPECT_EQ(1, pg.parts.last);
    delete b;

    list2pPos pos = nullptr;
    EXPECT_EQ(a, pg.parts.firstVisible(&pos));
    EXPECT_EQ(c, pg.parts.nextVisible(&pos));
    EXPECT_EQ(nullptr, pg.parts.nextVisible(&pos));

    it.find(a);
    it.removeCurrent();  // the head: next() starts over at the new head
    EXPECT_EQ(c, it.next());
    delete a;
}

// A long list of the page answers from its look-up of nodes: every item found at its own node,
// taken out and put back in any order, also when the list was changed as a plain list meanwhile
// (its ends and length tell), and the parked junctions taken and given back each once.
TEST_F(PageTest, LongListsFindEveryItemThroughTheirChanges) {
    std::vector<part*> made;
    for (int i = 0; i < 200; ++i) made.push_back(build.addPart("R", {10 * i, 0}));
    auto foundAt = [&](part* p) {
        list2pPos pos = nullptr;
        return pg.parts.find(p, pos) && pos->data == p;
    };
    for (part* p : made) ASSERT_TRUE(foundAt(p));
    // Out of the middle, the head and the tail through the list's own removal.
    for (int i : {100, 0, 199, 57}) EXPECT_EQ(0, pg.removePart(made[static_cast<std::size_t>(i)]));
    for (int i : {100, 0, 199, 57}) EXPECT_FALSE(foundAt(made[static_cast<std::size_t>(i)]));
    for (int i : {100, 0}) pg.parts.append(made[static_cast<std::size_t>(i)]);
    pg.parts.prepend(made[199]);
    for (part* p : made) EXPECT_EQ(p != made[57], foundAt(p));
    // As a plain list: the tail taken and another item put where it was.
    list2p& plain = pg.parts;
    list2pPos tail = plain.tail;
    plain.removeAt(tail);  // made[0]
    plain.append(made[57]);
    EXPECT_TRUE(foundAt(made[57]));
    EXPECT_FALSE(foundAt(made[0]));
    pg.parts.append(made[0]);
    for (part* p : made) EXPECT_TRUE(foundAt(p));
    EXPECT_EQ(1, pg.parts.verify(&pg));

    // Junctions parked and given back in turn: each parked once, each found where it is.
    std::vector<junction*> joints;
    for (int i = 0; i < 100; ++i) {
        wire* w = build.addWire({10 * i + 2, 3}, {10 * i + 2, 30});
        joints.push_back(build.addJunction({10 * i + 2, 3}, made[static_cast<std::size_t>(i)], w));
    }
    for (junction* j : joints) EXPECT_EQ(0, pg.removeJunction(j));
    for (junction* j : joints) EXPECT_EQ(0, pg.parkJunction(j)) << "parked once";
    EXPECT_EQ(100, pg.parkedJunctions.last + 1);
    for (std::size_t i = 0; i < joints.size(); i += 2) EXPECT_EQ(1, pg.unparkJunction(joints[i]));
    EXPECT_EQ(50, pg.parkedJunctions.last + 1);
    for (std::size_t i = 0; i < joints.size(); ++i) EXPECT_EQ(i % 2 == 0 ? 1 : 0, pg.parkJunction(joints[i]));
    EXPECT_EQ(100, pg.parkedJunctions.last + 1);
}

TEST_F(PageTest, ListCheckFindsDuplicatesAndBadItems) {
    part* a = build.addPart("A", {0, 0});
    EXPECT_EQ(1, pg.parts.verify(&pg));
    pg.parts.append(a);
    EXPECT_EQ(0, pg.parts.verify(&pg));
    list2pPos pos = pg.parts.tail;
    pg.parts.removeAt(pos);
    reportCapture capture;
    a->attributes->append(attribute::attributeById(ATTR_LABEL, "X"));
    a->attributes->append(attribute::attributeById(ATTR_LABEL, "Y"));
    EXPECT_EQ(0, pg.verify(0));
    EXPECT_TRUE(capture.traced("More than 1 label"));
}

TEST_F(PageTest, PageAttributes) {
    annotation* title = build.addAnnotation("TITLE", {0, 0});
    EXPECT_EQ(0, pg.setAttributeValue(ATTR_PAGENO, "3"));  // the page has no PAGENO yet
    EXPECT_STREQ("", title->attributes->findById(ATTR_PAGENO)->value);

    where.number = 2;
    where.title = "Power";
    design.pages = 4;
    pg.addStandardAttributes();
    EXPECT_STREQ("Power", pg.findAttribute("pagetitle", nullptr)->value);
    EXPECT_STREQ("2", pg.findAttribute("PAGENO", nullptr)->value);
    EXPECT_STREQ("4", pg.findAttribute("PAGECOUNT", nullptr)->value);
    EXPECT_EQ(1, pg.setAttributeValue(ATTR_PAGENO, "3"));
    EXPECT_STREQ("3", title->attributes->findById(ATTR_PAGENO)->value);
    EXPECT_EQ(0, pg.setAttributeValue(ATTR_PAGENO, "3"));  // unchanged now

    // A new annotation takes the page's values.
    annotation* second = build.addAnnotation("TITLE", {0, 0});
    EXPECT_STREQ("3", second->attributes->findById(ATTR_PAGENO)->value);

    EXPECT_EQ(0, pg.setAttributeByName("Engineer", "ab"));
    EXPECT_EQ(0, pg.setAttributeByName("ENGINEER", "cd"));
    EXPECT_STREQ("cd", pg.findAttribute("engineer", "cd")->value);
    EXPECT_EQ(nullptr, pg.findAttribute("engineer", "ab"));

    pg.state = PAGE_READ;
    pg.setSimulationOnly(0);  // not there: nothing changes
    EXPECT_EQ(PAGE_READ, pg.state);
    pg.setSimulationOnly(1);
    pg.setSimulationOnly(1);
    EXPECT_EQ(1, pg.isSimulationOnly());
    int simOnly = 0;
    for (list2pNode* n = pg.pageAttributes->head; n; n = n->next)
        simOnly += pg.pageAttributes->at(n)->id == ATTR_SIMULATIONONLY;
    EXPECT_EQ(1, simOnly);
    pg.setSimulationOnly(0);
    EXPECT_EQ(0, pg.isSimulationOnly());
}

TEST_F(PageTest, ModifiedStateRoundTrip) {
    pageModifiedState saved;
    pg.saveModifiedState(&saved);
    pg.markModified(1);
    EXPECT_EQ(PAGE_NEW | PAGE_MODIFIED | PAGE_CHANGED, pg.state);
    EXPECT_EQ(1, design.modified);
    pg.restoreModifiedState(&saved);
    EXPECT_EQ(PAGE_NEW, pg.state);
    EXPECT_EQ(0, design.modified);
}

TEST_F(PageTest, TimeStamps) {
    pg.stepBack();
    EXPECT_EQ(1, pg.currentStamp);
    pg.advanceTimestamp();
    pg.advanceTimestamp();
    EXPECT_EQ(3, pg.highestStamp);
    pg.stepBack();
    EXPECT_EQ(2, pg.currentStamp);
    EXPECT_EQ(3, pg.highestStamp);
    pg.advanceTimestamp();
    EXPECT_EQ(3, pg.highestStamp);
}

// A page's lists show its items by that page's time stamp alone, while other pages come and go (the
// places a page let go of leaves are taken by the next page made).
TEST_F(PageTest, ListsFollowTheirOwnPagesTimeStampWhileOtherPagesComeAndGo) {
    pageLocation whereOther, whereLater;
    auto other = std::make_unique<page>(0, &design, &whereOther);
    part* mine = build.addPart("R", {100, 100}, "R1");
    other.reset();
    page later{0, &design, &whereLater};
    pageBuilder laterBuild{later};
    part* theirs = laterBuild.addPart("R", {100, 100}, "R2");
    mine->stamp = theirs->stamp = 2;  // made in a step still to come on either page

    later.advanceTimestamp();
    EXPECT_EQ(theirs, partiter(later.parts).first());
    EXPECT_EQ(nullptr, partiter(pg.parts).first());
    pg.advanceTimestamp();
    EXPECT_EQ(mine, partiter(pg.parts).first());
    later.stepBack();
    EXPECT_EQ(nullptr, partiter(later.parts).first());
    EXPECT_EQ(mine, partiter(pg.parts).first());
    EXPECT_EQ(1, pg.parts.count());
    EXPECT_EQ(0, later.parts.count());
}

TEST_F(PageTest, DrawsTheSimulationOnlyBanner) {
    recordingDevice dev;
    currentDeviceScope scope(&dev);
    // The border's zone labels are texts too: its layer is off while the banner is looked at.
    layerProps& boundary = theLayers().layer(LAYER_PAGEBOUNDARY);
    const int boundaryShown = boundary.display;
    boundary.display = 0;
    dev.setPenColor(0x123456);
    dev.clear();
    pg.draw(&dev, 0);
    EXPECT_EQ(0, dev.count("text"));
    pg.setSimulationOnly(1);
    pg.draw(&dev, 0);
    ASSERT_EQ(3u, dev.calls.size());
    EXPECT_EQ("text 0 0 200 lt 0 0 SIMULATION ONLY PAGE", dev.calls[1]);
    EXPECT_EQ("pen 123456", dev.calls[2]);  // the colour put back
    boundary.display = boundaryShown;
}

// A part's pin-level texts are drawn again after the wires, so that a wire drawn later does not
// cover a bias value.
TEST_F(PageTest, PinValuesOfPartsComeAfterTheWires) {
    layerProps& currents = theLayers().layer(LAYER_SIM_CURRENTS);
    layerProps& stale = theLayers().layer(LAYER_OBSOLETE_SIM_CURRENT);
    layerProps& boundary = theLayers().layer(LAYER_PAGEBOUNDARY);
    const int shownWas = currents.display, boundaryWas = boundary.display;
    const displayInfo staleWas = stale.info;
    currents.display = 1;
    boundary.display = 0;
    part* p = build.addPart("R", {100, 100}, "R1");
    ASSERT_GT(p->pinCount, 0);
    std::unique_ptr<attribute> bias(attribute::attributeByName("I", "5mA"));
    bias->valueLayer = bias->savedLayer = LAYER_SIM_CURRENTS;
    p->pins[0].setAttributeValue(bias.get(), p->anchor, point{}, 0, 0);
    build.addWire({0, 300}, {400, 300});
    recordingDevice dev;
    currentDeviceScope scope(&dev);
    pg.draw(&dev, 0);
    int lastWire = -1, lastValue = -1;
    for (int i = 0; i < static_cast<int>(dev.calls.size()); ++i) {
        if (dev.calls[i] == "line 0 300 400 300") lastWire = i;
        if (dev.calls[i].size() > 4 && dev.calls[i].compare(dev.calls[i].size() - 4, 4, " 5mA") == 0) lastValue = i;
    }
    ASSERT_GE(lastWire, 0) << dev.text();
    EXPECT_GT(lastValue, lastWire) << dev.text();
    currents.display = shownWas;
    boundary.display = boundaryWas;
    stale.info = staleWas;
}

// The page gives its border the sheet before drawing it: the frame follows the page's sheet.
TEST_F(PageTest, DrawingFramesThePagesSheet) {
    recordingDevice dev;
    currentDeviceScope scope(&dev);
    for (int letter : {'A', 'C', 'b'}) {
        pg.setSheet(0, 0, letter, letter == 'b' ? 'm' : 'i');
        int w = 0, h = 0;
        pg.getSheetSize(&w, &h, nullptr, nullptr);
        ASSERT_GT(w, 0);
        dev.clear();
        pg.draw(&dev, 0);
        const std::string frame =
            "rect 0 0 " + std::to_string(dev.toLogical(w)) + " " + std::to_string(dev.toLogical(h));
        EXPECT_NE(std::string::npos, dev.text().find(frame)) << char(letter) << "\n" << dev.text();
        EXPECT_EQ(letter, pg.border->sheetLetter);
    }
}

TEST_F(PageTest, InstanceAttributesLeaveEveryItem) {
    part* p = build.addPart("R", {0, 0}, "R1");
    port* q = build.addPort("GLOBAL", {0, 0}, "VCC");
    std::vector<std::unique_ptr<targetAttr>> overrides;
    for (schitem* item : {static_cast<schitem*>(p), static_cast<schitem*>(q)}) {
        overrides.push_back(std::make_unique<targetAttr>("1;1:"));
        overrides.back()->setString("VALUE");
        item->displaceAttribute(overrides.back().get());
    }
    pg.removeTargetAttributes();
    EXPECT_EQ(nullptr, p->findAttribute("VALUE"));
    EXPECT_EQ(nullptr, q->findAttribute("VALUE"));
    EXPECT_NE(nullptr, q->findAttribute("LABEL"));
}

TEST_F(PageTest, PathTextAndTranslatorValues) {
    where.number = 7;
    char buffer[32] = "x";
    pg.pathText(buffer, sizeof buffer);
    EXPECT_STREQ("7;", buffer);
    char tiny[2];
    pg.pathText(tiny, sizeof tiny);  // cut to fit
    EXPECT_STREQ("7", tiny);
    pg.translatorValue("PSPICE", buffer, sizeof buffer);
    EXPECT_STREQ("", buffer);
}

TEST_F(PageTest, FindMarkerByLabelAndNode) {
    marker* m = build.addMarker("VOLTAGEDIFF", {0, 0});
    m->attributes->append(attribute::attributeById(ATTR_LABEL, "Pair1"));
    m->attributes->append(attribute::attributeById(ATTR_NODE, "+"));
    EXPECT_EQ(m, pg.findMarker("PAIR1", "+"));
    EXPECT_EQ(nullptr, pg.findMarker("PAIR1", "-"));
}

// A watcher hears of each item that goes while it watches, in the order they go, and of none
// before or after; two watchers hear of the same item.
TEST(ItemWatchers, AWatcherHearsOfEachItemGoneWhileItWatchesAndOfNoneAfter) {
    struct goneLog : itemWatcher {
        std::vector<schitem*> gone;
        void itemGone(schitem* item) override { gone.push_back(item); }
    } first, second;
    const auto goes = [](schitem* item) {
        delete item;
        return item;
    };
    goes(new junction);  // no one watches yet
    watchItems(&first);
    schitem* const a = goes(new junction);
    watchItems(&second);
    schitem* const w = goes(new wire);
    unwatchItems(&first);
    schitem* const b = goes(new junction);
    unwatchItems(&second);
    goes(new junction);
    EXPECT_EQ(first.gone, (std::vector<schitem*>{a, w}));
    EXPECT_EQ(second.gone, (std::vector<schitem*>{w, b}));
}

}  // namespace
