// Port labels: the page-wide "already in use" rule through the page's label index, the LABEL
// rules of the attribute check, setting a label (which drops a stimulus), stimuli, the electrical
// type, the look-up by net name and the PORT layer.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/foundation/nameutil.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/labelindex.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/capture.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/testing/testsymbol.h"

using modeltest::pageBuilder;
using modeltest::reportCapture;
using modeltest::scriptedAttributeDialogs;
using modeltest::testDesign;
using modeltest::testSymbol;

namespace {

class PortLabels : public ::testing::Test {
protected:
    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    pageBuilder build{pg};
    testSymbol global{'g'};

    void SetUp() override { global.addPin("P", 0, 0); }
    void TearDown() override { pg.deleteEveryItem(); }

    port* addPort(const char* label, point at = point{}) {
        port* p = build.addPort("GLOBAL", at, label);
        p->symbol = &global;
        p->recomputePinPositions();
        return p;
    }
};

TEST_F(PortLabels, LabelsInUseOnThePage) {
    build.addWire(point{0, 0}, point{10, 0}, "CLK");
    build.addBus(point{0, 20}, point{10, 20}, "D[0-7]");
    addPort("RESET");
    build.addWire(point{0, 40}, point{10, 40}, "A[3]");
    port* p = addPort(nullptr, point{200, 200});
    const struct {
        const char* label;
        int expected;
    } cases[] = {
        {"CLK", msgLabelInUse},
        {"clk", msgLabelInUse},
        {"RESET", msgLabelInUse},
        {"A3", msgLabelInUse},
        {"CLK2", 0},
        // Labels on the page are taken whole, as the wire and bus checks take them.
        {"D[0-7]", 0},
        {"D3", 0},
        {"X[0-1]", 0},
        {"Q[0-2],CLK", msgLabelInUse},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, p->checkLabel(c.label, &pg)) << c.label;
    // The port's own label is not "in use" by itself, under any version of it.
    port* self = addPort("SELF", point{300, 300});
    EXPECT_EQ(0, self->checkLabel("SELF", &pg));
    EXPECT_EQ(0, p->checkLabel("CLK", nullptr));  // no page, no page rule
}

TEST_F(PortLabels, AJoinedNetHoldingTheMemberAcceptsIt) {
    build.addWire(point{0, 0}, point{10, 0}, "CLK");
    wire* joinedWire = build.addWire(point{100, 0}, point{100, 10}, "CLK");
    port* p = addPort(nullptr, point{100, 0});
    auto* j = new junction;
    j->anchor = point{100, 0};
    j->addConnection(0, joinedWire, -1, -1);
    j->addConnection(1, p, 0, -1);
    joinedWire->addJunction(j);
    p->addJunction(j);
    j->addToPage(&pg, 0);
    EXPECT_EQ(0, p->checkLabel("CLK", &pg));
    EXPECT_EQ(msgPortWidth, p->checkLabel("CLK[0-1]", &pg));
}

TEST_F(PortLabels, IndexSeesVisibleItemsOnly) {
    wire* w = build.addWire(point{0, 0}, point{10, 0}, "OLD");
    EXPECT_EQ(1, pageLabelIndex(&pg).inUse("OLD", nullptr));
    w->flags |= ITEM_SUPERSEDED;
    EXPECT_EQ(0, pageLabelIndex(&pg).inUse("OLD", nullptr));
    EXPECT_EQ(0, pageLabelIndex(nullptr).inUse("OLD", nullptr));
}

TEST_F(PortLabels, AttributeCheckSetLabelAndStimulus) {
    port* p = addPort("OLD");
    reportCapture reports;
    int message = -1;
    attribute* spaced = attribute::attributeById(ATTR_LABEL, "A B");
    EXPECT_EQ(msgBlanksNotAllowed, p->checkAttributeValue(spaced, 0, &message));
    delete spaced;
    attribute* other = attribute::attributeByName("COLOR", "A B");
    EXPECT_EQ(0u, p->checkAttributeValue(other, 0, &message));
    EXPECT_EQ(0, message);
    delete other;

    EXPECT_EQ(0, p->setStimulusAttribute("0ns 1", nullptr, &pg));
    const attribute* stim = p->attributes->findById(ATTR_STIMULUS);
    ASSERT_NE(nullptr, stim);
    EXPECT_FALSE(stim->isDisplayed());
    EXPECT_TRUE(stim->flags & ATTR_DELETABLE);
    EXPECT_EQ(-1, p->setStimulusAttribute(nullptr, nullptr, &pg));

    int changed = 0, replaced = -1;
    char text[] = "NEW";
    attribute* label = p->assignLabel(nullptr, 0, text, &changed, &replaced);
    ASSERT_NE(nullptr, label);
    EXPECT_EQ(1, changed);
    EXPECT_EQ(0, replaced);
    EXPECT_STREQ("NEW", p->attributes->getValueById(ATTR_LABEL));
    EXPECT_EQ(nullptr, p->attributes->findById(ATTR_STIMULUS));  // a new label drops the stimulus
    EXPECT_EQ(1, p->attributes->count());

    // A label in use is set all the same, and reported.
    build.addWire(point{0, 0}, point{10, 0}, "BUSY");
    char busy[] = "BUSY";
    p->assignLabel(nullptr, 0, busy, &changed, &replaced);
    ASSERT_FALSE(reports.messages.empty());
    EXPECT_EQ(0u, reports.messages.back().rfind(std::to_string(msgLabelInUse), 0));
    EXPECT_STREQ("BUSY", p->attributes->getValueById(ATTR_LABEL));
}

TEST_F(PortLabels, EditRunsTheValueEditorUnlessEditingAnInstance) {
    port* p = addPort("OLD");
    scriptedAttributeDialogs dialogs;
    dialogs.newValue = "EDITED";
    EXPECT_EQ(1, p->edit(nullptr, &pg));
    EXPECT_STREQ("EDITED", p->attributes->getValueById(ATTR_LABEL));
    dialogs.answer = 0;
    EXPECT_EQ(0, p->edit(nullptr, &pg));
    EXPECT_STREQ("EDITED", p->attributes->getValueById(ATTR_LABEL));

    struct instanceDesign : testDesign {
        int editingInstance() override { return 1; }
    } nested;
    page inner{0, &nested, &where};
    port* q = pageBuilder(inner).addPort("GLOBAL", point{}, "X");
    reportCapture reports;
    dialogs.answer = 1;
    EXPECT_EQ(0, q->edit(nullptr, &inner));
    EXPECT_STREQ("X", q->attributes->getValueById(ATTR_LABEL));
    ASSERT_FALSE(reports.messages.empty());
    EXPECT_EQ(0u, reports.messages.back().rfind(std::to_string(msgEditingInstance), 0));
    inner.deleteEveryItem();
}

TEST_F(PortLabels, ErcTypeFindByNameAndPortLayer) {
    port* p = addPort("VCC");
    EXPECT_EQ('x', p->getErcType());
    global.pinAt(0)->setErcType('i');
    EXPECT_EQ('i', p->getErcType());
    EXPECT_EQ(p, pg.ports.findByName("vcc"));
    EXPECT_EQ(nullptr, pg.ports.findByName("GND"));
    EXPECT_EQ(nullptr, pg.ports.findByName(nullptr));

    recordingDevice device;
    currentDeviceScope scope{&device};
    layerProps& layer = theLayers().layer(LAYER_PORT);
    const int was = layer.display;
    layer.display = 0;
    p->draw(&device, 0);
    EXPECT_TRUE(device.calls.empty()) << device.text();
    layer.display = 1;
    p->draw(&device, 0);
    EXPECT_FALSE(device.calls.empty());
    layer.display = was;
}

}  // namespace

namespace {

// The wire with that id the page shows now (a wire of an earlier step touched in a step is on the
// page through its version for that step).
wire* wireOnPage(page& pg, std::uint32_t id) {
    list2pPos pos = nullptr;
    for (schitem* item = pg.wires.firstVisible(&pos); item; item = pg.wires.nextVisible(&pos))
        if (item->itemId == id) return static_cast<wire*>(item);
    return nullptr;
}

bool lists(const wire* w, const junction* j) {
    for (list2pNode* n = w->junctionList.head; n; n = n->next)
        if (n->data == j) return true;
    return false;
}

// A port joined to a wire, deleted in a step and brought back by undo, is joined again; the wire
// of the earlier step lets the junction go through its version for the step and gets it back
// (and the junction names it) on undo; redo takes the junction off again.
TEST(DeletedWithJunctions, DeletedPortComesBackJoined) {
    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    pageBuilder build{pg};
    testSymbol global('g');
    global.addPin("P", 0, 0);
    port* p = build.addPort("GLOBAL", point{100, 0}, "A");
    p->symbol = &global;
    p->recomputePinPositions();
    wire* w = build.addWire(point{100, 0}, point{200, 0});
    junction* j = build.addJunction(point{100, 0}, w, p);
    ASSERT_EQ(1, pg.junctions.count());
    {
        pageEditScope scope(&pg);
        ASSERT_EQ(0, pg.deleteInStep(p));
        scope.commit();
    }
    EXPECT_EQ(0, pg.ports.count());
    EXPECT_EQ(0, pg.junctions.count());  // the junction left with the port
    wire* current = wireOnPage(pg, w->itemId);
    ASSERT_NE(nullptr, current);
    EXPECT_NE(w, current);
    EXPECT_EQ(0, current->junctionList.count());
    EXPECT_TRUE(lists(w, j));  // the older version keeps it for undo
    EXPECT_EQ(1, pg.undo());
    pg.commitStep();
    EXPECT_EQ(1, pg.ports.count());
    EXPECT_EQ(1, pg.junctions.count());
    EXPECT_EQ(p, pg.ports.findByName("A"));
    EXPECT_EQ(w, wireOnPage(pg, w->itemId));
    EXPECT_TRUE(j->side[0].item == w);
    EXPECT_TRUE(j->side[1].item == p);
    EXPECT_EQ(1, pg.redo());
    pg.commitStep();
    EXPECT_EQ(0, pg.ports.count());
    EXPECT_EQ(0, pg.junctions.count());
    EXPECT_EQ(1, pg.undo());
    pg.commitStep();
    // A new step discards the redo future (the wire's version for the delete with it): the
    // junction on the page names only items that are still there.
    {
        pageEditScope scope(&pg);
        pg.beginStep();
        scope.commit();
    }
    EXPECT_TRUE(j->side[0].item == w);
    EXPECT_TRUE(lists(w, j));
    pg.deleteEveryItem();
}

}  // namespace

namespace {

// Items with pins deleted in a step leave no junction naming a version that is gone; undo brings
// them back joined.
TEST(DeletedWithJunctions, ItemsComeBackJoined) {
    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    pageBuilder build{pg};
    testSymbol sym;
    sym.addPin("A", 0, 0);
    auto withPin = [&](epart* e) {
        e->symbol = &sym;
        e->allocatePins(0);
        e->recomputePinPositions();
        return e;
    };
    epart* items[] = {withPin(build.addPart("R", point{100, 0})), withPin(build.addMarker("NODE", point{300, 0})),
                      withPin(build.addViewPoint(point{500, 0}))};
    for (epart* item : items) {
        wire* w = build.addWire(item->anchor, point{item->anchor.x + 50, 0});
        junction* j = build.addJunction(item->anchor, w, item);
        {
            pageEditScope scope(&pg);
            ASSERT_EQ(0, pg.deleteInStep(item));
            scope.commit();
        }
        for (list2pNode* n = pg.junctions.head; n; n = n->next) {
            auto* k = static_cast<junction*>(n->data);
            for (const junctionSide& sd : k->side) EXPECT_NE(nullptr, sd.item) << item->getSymbolName();
        }
        wire* current = wireOnPage(pg, w->itemId);
        ASSERT_NE(nullptr, current) << item->getSymbolName();
        EXPECT_EQ(0, current->junctionList.count()) << item->getSymbolName();
        EXPECT_EQ(1, pg.undo());
        pg.commitStep();
        EXPECT_TRUE(j->side[1].item == item) << item->getSymbolName();
        EXPECT_TRUE(j->side[0].item == w) << item->getSymbolName();
    }
    pg.deleteEveryItem();
}

}  // namespace
