// Pin-instance records: bias values placed at the pin's inner end, hidden rather than removed,
// counted by layer, drawn on the layer of obsolete values while no results are loaded; and the
// items' operations that take their pin records along (versions, copies, layers, picks, names).
#include <gtest/gtest.h>

#include <memory>

#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/model/attribute.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/capture.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/testing/testsymbol.h"

using modeltest::reportCapture;
using modeltest::testDesign;
using modeltest::testSymbol;

namespace {

// Attaches simulated currents to the pin records of a part and checks where they sit, how they are
// hidden, counted, drawn and picked, and what becomes of them when the part is copied or
// versioned. biasCurrent() makes such a value with both of its layers on LAYER_SIM_CURRENTS and
// leaves it to the caller to free. The fixture's attach() hands it to a pin record together with
// the part's placement, and the tests then find it again by name. The layer table is shared by all
// this, so changes to it are undone after use.
attribute* biasCurrent(const char* value) {
    attribute* a = attribute::attributeByName("I", value);
    a->valueLayer = a->savedLayer = LAYER_SIM_CURRENTS;
    return a;
}

class PinInstances : public ::testing::Test {
protected:
    // item is given a pointer to sym; declared first, sym is destroyed last and outlives the part
    // that refers to it.
    testSymbol sym;
    std::unique_ptr<part> item = std::make_unique<part>();
    int currentsShown = 0;

    void SetUp() override {
        // The currents layer is switched on for the test and its former state kept for TearDown().
        currentsShown = theLayers().layer(LAYER_SIM_CURRENTS).display;
        theLayers().layer(LAYER_SIM_CURRENTS).display = 1;
        sym.addPin("A", 0, 10);        // runs right from its connection point
        sym.addPin("B", 40, 10, 'u');  // runs left
        sym.addPin("C", 20, 40, 'v');  // runs up
        item->itemId = 3;
        item->setSymbolName("X");
        item->setSymbol(&sym, 1);
        item->recomputePinPositions();
        // After this move the connection points are (100, 110), (140, 110) and (120, 140); the
        // positions expected in the tests follow from these.
        item->moveBy(point{100, 100});
    }
    void TearDown() override { theLayers().layer(LAYER_SIM_CURRENTS).display = currentsShown; }
    pinInstance& pin(int i) { return item->pins[i]; }
    void attach(int i, const char* value) {
        // The temporary is freed when attach() returns, yet tests read the value later, so the
        // record must hold its own copy. A pointer to this one must not be kept.
        std::unique_ptr<attribute> a(biasCurrent(value));
        pin(i).setAttributeValue(a.get(), item->anchor, sym.origin(), item->rotation, item->mirrored);
    }
};

TEST_F(PinInstances, BiasValuesSitAtTheInnerEndAlongThePin) {
    attach(0, "1mA");
    attach(1, "2mA");
    attach(2, "3mA");
    // Each anchor is the connection point moved 10 along the pin: A from (100, 110) to (110, 110),
    // B from (140, 110) to (130, 110), C from (120, 140) to (120, 130).
    const struct {
        int pin;
        point at;
        int hJust, vJust;
    } cases[] = {
        {0, {110, 110}, 'r', 'n'},  // inner end right of the connection point
        {1, {130, 110}, 'l', 'n'},  // inner end left of it
        {2, {120, 130}, 'l', 't'},  // inner end above it
    };
    for (const auto& c : cases) {
        const attribute* a = pin(c.pin).findAttributeByName("I");
        ASSERT_NE(nullptr, a) << c.pin;
        EXPECT_TRUE(a->anchor.equals(c.at)) << c.pin << ": " << a->anchor.x << "," << a->anchor.y;
        EXPECT_EQ(c.hJust, a->hJust) << c.pin;
        EXPECT_EQ(c.vJust, a->vJust) << c.pin;
    }
    // A second value of the same name replaces the value where it stands.
    attach(0, "5mA");
    EXPECT_EQ(1, pin(0).attributes->count());
    // The value was attached as "I" and is found as "i": the lookup by name ignores case.
    EXPECT_STREQ("5mA", pin(0).findAttributeByName("i")->value);
}

TEST_F(PinInstances, RemovingHidesBiasValuesAndDropsOthers) {
    attach(0, "1mA");
    // addAttributeCopy() takes a copy, so the temporary may go at the end of this statement.
    pin(0).addAttributeCopy(std::unique_ptr<attribute>(attribute::attributeByName("NOTE", "x")).get());
    ASSERT_EQ(2, pin(0).attributes->count());
    // A bias value stays in the list with its display off, so the count remains 2; NOTE, which is
    // no bias value, really leaves the list further down.
    pin(0).removeAttribute(pin(0).findAttributeByName("I"));
    ASSERT_EQ(2, pin(0).attributes->count());
    EXPECT_FALSE(pin(0).findAttributeByName("I")->isDisplayed());
    pin(0).removeAttribute(pin(0).findAttributeByName("NOTE"));
    EXPECT_EQ(1, pin(0).attributes->count());

    pin(0).clearBiasValues();
    EXPECT_STREQ("", pin(0).findAttributeByName("I")->value);
    std::unique_ptr<attribute> detached(pin(0).findAttributeByName("I"));  // the caller keeps it
    // Detaching takes the value out of the list without freeing it, so the unique_ptr above has to
    // own it.
    item->detachPinBiasValues();
    EXPECT_EQ(0, pin(0).attributes->count());
}

TEST_F(PinInstances, LayerCountsAndVisibilityIncludeThePins) {
    // -1 marks a state that was never written: with no attribute on the layer the count is 0 and
    // state stays as it was.
    int state = -1;
    EXPECT_EQ(0, pin(0).countAttributesOnLayer(LAYER_SIM_CURRENTS, &state));
    EXPECT_EQ(-1, state);
    attach(0, "1mA");
    attach(1, "2mA");
    pin(1).findAttributeByName("I")->resetDisplay();
    EXPECT_EQ(2, item->countAttributesOnLayer(LAYER_SIM_CURRENTS, &state));
    // One value is displayed and the other was reset, and 2 stands for this mixture; once both are
    // shown the state is 1.
    EXPECT_EQ(2, state);
    // The result counts the attributes that changed. Only the value on pin 1 was off, so showing
    // the layer gives 1, while hiding it below changes both and gives 2.
    EXPECT_EQ(1, item->setLayerVisible(LAYER_SIM_CURRENTS, 1, 0, 0));
    state = -1;
    item->countAttributesOnLayer(LAYER_SIM_CURRENTS, &state);
    EXPECT_EQ(1, state);
    recordingDevice device;
    currentDeviceScope scope{&device};
    EXPECT_EQ(2, item->setLayerVisible(LAYER_SIM_CURRENTS, 0, 0, 0));
}

TEST_F(PinInstances, StaleBiasValuesDrawOnTheObsoleteLayer) {
    recordingDevice device;
    currentDeviceScope scope{&device};
    attach(0, "1mA");
    attribute* a = pin(0).findAttributeByName("I");
    layerProps& stale = theLayers().layer(LAYER_OBSOLETE_SIM_CURRENT);
    layerProps& own = theLayers().layer(LAYER_SIM_CURRENTS);
    // The layer properties are references into the shared table, so copies are needed to restore
    // both layers at the end.
    const displayInfo staleWas = stale.info, ownWas = own.info;
    own.info.FontName = "Own Face";
    own.info.FontHeight = 11;
    stale.info.FontName = "Other";

    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    item->onPage = &pg;
    EXPECT_EQ(1, item->resultsAreObsolete());
    // Drawing an obsolete value first gives the stale layer the font of the value's own layer, so
    // the text keeps its look and size; the checks below see this as "Own Face" and 11.
    item->drawPinAttribute(&device, &pin(0), a, item->resultsAreObsolete());
    EXPECT_EQ("Own Face", stale.info.FontName);
    EXPECT_EQ(11, stale.info.FontHeight);
    EXPECT_EQ(LAYER_SIM_CURRENTS, a->valueLayer);  // put back after drawing
    EXPECT_EQ(LAYER_SIM_CURRENTS, a->savedLayer);

    // The same page now reports loaded results, so the value counts as current and drawing it must
    // leave the stale layer's font alone.
    struct withResults : testDesign {
        int hasSimulationResults() override { return 1; }
    } loaded;
    pg.design = &loaded;
    EXPECT_EQ(0, item->resultsAreObsolete());
    // The earlier draw overwrote this name; without the reset, the check below could not tell
    // whether the second draw had changed it.
    stale.info.FontName = "Other";
    item->drawPinAttribute(&device, &pin(0), a, item->resultsAreObsolete());
    EXPECT_EQ("Other", stale.info.FontName);
    // pg is local and goes away before the fixture's item, so the item must not keep pointing to
    // it.
    item->onPage = nullptr;
    stale.info = staleWas;
    own.info = ownWas;
}

TEST_F(PinInstances, VersionsShareCopiesOwnAndPicksFindPinTexts) {
    attach(0, "1mA");
    attribute* a = pin(0).findAttributeByName("I");
    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    std::unique_ptr<schitem> version(item->newVersionCopy(&pg));
    auto* v = static_cast<part*>(version.get());
    EXPECT_EQ(a, v->pins[0].findAttributeByName("I"));  // shared with the older version
    std::unique_ptr<schitem> copy(item->clone());
    auto* c = static_cast<part*>(copy.get());
    ASSERT_NE(nullptr, c->pins[0].findAttributeByName("I"));
    EXPECT_NE(a, c->pins[0].findAttributeByName("I"));
    // The older version is linked by hand so that detachFromHistory() has a history to leave.
    // Afterwards v has its own value and no longer shares the one in item.
    v->older = item.get();
    v->detachFromHistory();
    EXPECT_NE(a, v->pins[0].findAttributeByName("I"));
    v->older = nullptr;

    // Ports keep their pin records' attributes through versions too.
    testSymbol portSym('g');
    portSym.addPin("P", 0, 0);
    port pt;
    pt.setSymbolName("G");
    pt.setSymbol(&portSym, 1);
    pt.recomputePinPositions();
    pt.pins[0].addAttributeCopy(a);
    std::unique_ptr<schitem> portCopy(pt.clone());
    EXPECT_NE(nullptr, static_cast<port*>(portCopy.get())->pins[0].findAttributeByName("I"));

    // A pick over the pin's text finds it and names the record.
    point origin{0, 0};
    box b;
    // The layout gives the text's box, whose corners may come in either order; once normalized,
    // its middle is a point sure to lie on the text.
    a->layout(&origin, nullptr, 0, 0, &b);
    b.normalize();
    point p{(b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2};
    schitem* owner = nullptr;
    pickRecord rec;
    EXPECT_EQ(a, item->pickAttribute(&p, &owner, 0, &rec));
    EXPECT_EQ(item.get(), owner);
    EXPECT_EQ(&pin(0), item->lastPickedPin());
}

TEST_F(PinInstances, PinNetNamesAndRefusedEdits) {
    // The name is chosen in steps: none without a pin number, then the number "7", then the part's
    // own "pin(A)" attribute, which wins over the number. An index past the last pin gives null.
    EXPECT_EQ(nullptr, item->pinNetName(0));
    sym.pinAt(0)->setPinNumber("7");
    EXPECT_STREQ("7", item->pinNetName(0));
    item->attributes->append(attribute::attributeByName("pin(A)", "VCC"));
    EXPECT_STREQ("VCC", item->pinNetName(0));
    EXPECT_EQ(nullptr, item->pinNetName(9));

    reportCapture reports;
    int flag = 1;
    // Without an attribute there is nothing to apply: the flag is cleared and no message appears.
    item->applyPinAttribute(&pin(0), nullptr, &flag);
    EXPECT_EQ(0, flag);
    EXPECT_TRUE(reports.messages.empty());
    attach(0, "1mA");
    // Editing a bias value is refused with a message that names the attribute, and a null flag is
    // accepted.
    item->applyPinAttribute(&pin(0), pin(0).findAttributeByName("I"), nullptr);
    ASSERT_EQ(1u, reports.messages.size());
    EXPECT_EQ("2893 I", reports.messages[0]);
}

TEST_F(PinInstances, LeaderRunsFromTheTextToTheInnerEnd) {
    recordingDevice device;
    currentDeviceScope scope{&device};
    attach(0, "1mA");
    attribute* a = pin(0).findAttributeByName("I");
    // The text moves from (110, 110) to (110, 140), away from the inner end, so the leader has a
    // length and its two ends can be told apart.
    point far{a->anchor.x, a->anchor.y + 30};
    a->moveTo(&far);
    item->drawPinLeader(&device, &pin(0), a, nullptr, 0);
    EXPECT_NE(std::string::npos, device.text().find("line 110 140 110 110")) << device.text();
    EXPECT_NE(std::string::npos, device.text().find("linestyle 2")) << device.text();
    device.clear();
    item->invalidatePinLeader(&device, &pin(0), a);
    ASSERT_EQ(1u, device.calls.size());
    // rfind() with position 0 matches only at the start of the call, so the single call must be an
    // invalidation and not a drawing.
    EXPECT_EQ(0u, device.calls[0].rfind("invalidate", 0)) << device.text();
}

TEST_F(PinInstances, TemplateNamesTheInstance) {
    sym.addDefault("TEMPLATE", "^@refdes");
    // The part got this symbol in SetUp(), before the TEMPLATE default was added; setting it again
    // lets the part pick the default up.
    item->setSymbol(&sym, 1);
    item->setRefdes("U3");
    char out[64];
    // The path "top.u1" becomes "_top_u1", with its dot replaced by an underscore, and the
    // reference "U3" follows it directly.
    EXPECT_STREQ("_top_u1U3", item->expandTemplate("top.u1", out, sizeof out));
    EXPECT_STREQ("_U3", item->expandTemplate("", out, sizeof out));
}

}  // namespace
