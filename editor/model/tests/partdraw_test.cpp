// Symbol-drawn items on the recording device: the symbol and its texts in the order the symbol
// layer's fill asks, the clip rule, box-highlight mode, turning and mirroring about a centre with
// the refusal of a box that would leave the drawing, and picking inside the placed box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/draw/gprim.h"
#include "editor/draw/layers.h"
#include "editor/draw/recdev.h"
#include "editor/foundation/itemlist.h"
#include "editor/model/attribute.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/testpackage.h"
#include "editor/model/testing/testsymbol.h"
#include "testsupport/sandbox.h"

using modeltest::testSymbol;
using testsupport::SandboxTest;

namespace {

class PartDrawing : public SandboxTest {
protected:
    recordingDevice device;
    currentDeviceScope scope{&device};
    testSymbol sym;
    part item;

    void SetUp() override {
        SandboxTest::SetUp();
        sym.addPin("A", 0, 10);
        sym.addDefault("REFDES", "U1");
        item.setSymbolName("AND2");
        item.anchor = point{100, 100};
        item.setSymbol(&sym, 1);
        if (attribute* r = item.attributes->findById(ATTR_REFDES)) r->setDisplay(LAYER_REFDES, 0, 'h', 'l', 'n', 100);
    }

    // Index of the first call starting with the word, or -1.
    int firstCall(const std::string& word) const {
        for (size_t i = 0; i < device.calls.size(); ++i)
            if (device.calls[i].rfind(word + " ", 0) == 0) return static_cast<int>(i);
        return -1;
    }
};

TEST_F(PartDrawing, SymbolLayerFillDecidesWhetherTextsOrSymbolComeFirst) {
    layerProps& symbols = theLayers().layer(LAYER_SYMBOLS);
    const int wasFill = symbols.info.Fill;
    symbols.info.Fill = 0;
    item.draw(&device, 0);
    ASSERT_GE(firstCall("text"), 0) << device.text();
    ASSERT_GE(firstCall("line"), 0) << device.text();
    EXPECT_LT(firstCall("text"), firstCall("line"));

    device.clear();
    symbols.info.Fill = 1;
    item.draw(&device, 0);
    EXPECT_LT(firstCall("line"), firstCall("text"));
    symbols.info.Fill = wasFill;

    // The pin is placed through the symbol origin at the anchor.
    EXPECT_NE(device.text().find("line 100 110 110 110"), std::string::npos) << device.text();

    device.clear();
    item.erase(&device, 0);
    EXPECT_EQ(device.count("eraseline"), 1);
    EXPECT_GE(device.count("erasetext"), 1);
}

TEST_F(PartDrawing, ClipOutsideTheBoxLeavesOnlyTheTexts) {
    box far{5000, 5000, 6000, 6000};
    item.drawClipped(&device, &far);
    EXPECT_EQ(firstCall("line"), -1);
}

TEST_F(PartDrawing, BoxHighlightModeInvertsTheBoundingBox) {
    device.highlightDashed = 1;
    item.showSelected(&device, 1);
    EXPECT_EQ(firstCall("line"), -1);
    EXPECT_GE(firstCall("rect"), 0);
    device.clear();
    item.drawSelectedAt(&device, 0, 0);
    EXPECT_EQ(firstCall("line"), -1);
    device.clear();
    item.drawSelectedAt(&device, 5, 0);
    EXPECT_GE(firstCall("line"), 0);
    EXPECT_NE(device.text().find("rect 105 100 145 120"), std::string::npos) << device.text();
    device.highlightDashed = 0;
    device.clear();
    item.showSelected(&device, 1);
    EXPECT_EQ(firstCall("rect"), -1);
    EXPECT_GE(firstCall("line"), 0);
}

TEST_F(PartDrawing, TurnsAndMirrorsAboutACentre) {
    point centre{100, 100};
    item.anchor = point{120, 100};
    item.recomputeBox();
    EXPECT_EQ(item.rotate(&centre), 0);
    EXPECT_EQ(item.rotation, 900);
    point turned{120, 100};
    rotatePoint(&turned, centre, 0, 0, 900, 0);
    EXPECT_EQ(item.anchor.x, turned.x);
    EXPECT_EQ(item.anchor.y, turned.y);

    EXPECT_EQ(item.mirror(&centre), 0);
    EXPECT_EQ(item.mirrored, 1);
    EXPECT_EQ(item.anchor.x, 200 - turned.x);
    // A mirrored item turns by three quarters, so that it turns the same way on the screen.
    item.rotate(nullptr);
    EXPECT_EQ(item.rotation, 0);

    box b;
    sym.placedBox(&b, item.anchor, item.mirrored, item.rotation);
    EXPECT_EQ(item.placedBox.x1, b.x1);
    EXPECT_EQ(item.placedBox.y2, b.y2);
}

TEST_F(PartDrawing, TurnsThatWouldLeaveTheDrawingAreRefused) {
    item.anchor = point{5, 5};
    item.mirrored = 0;
    item.rotation = 0;
    item.recomputeBox();
    EXPECT_EQ(item.canRotateAt(nullptr, nullptr), 0);  // the turned box reaches x < 0
    EXPECT_EQ(item.canMirrorAt(nullptr, nullptr), 0);
    point shift{100, 100};
    EXPECT_EQ(item.canRotateAt(nullptr, &shift), 1);
    EXPECT_EQ(item.canMirrorAt(nullptr, &shift), 1);
    part bare;
    EXPECT_EQ(bare.canRotateAt(nullptr, nullptr), 1);
}

TEST_F(PartDrawing, PickingInsideTheBoxAddsOneRecord) {
    list2p picks;
    int out = -1;
    point inside{110, 105}, outside{90, 105};
    EXPECT_EQ(item.pickAt(&outside, 0, &out, &picks), nullptr);
    EXPECT_EQ(item.pickAt(&inside, 0, &out, &picks), &item);
    EXPECT_EQ(out, 0);
    ASSERT_NE(picks.head, nullptr);
    ASSERT_EQ(picks.head->next, nullptr);
    auto* rec = static_cast<pickRecord*>(picks.head->data);
    EXPECT_EQ(rec->item, reinterpret_cast<std::intptr_t>(&item));
    delete rec;
    item.flags |= ITEM_TRANSIENT;
    EXPECT_EQ(item.pickAt(&inside, 0, &out, nullptr), nullptr);
    item.flags &= ~ITEM_TRANSIENT;
}

}  // namespace

namespace {

TEST_F(PartDrawing, RemovingAnAttributeFollowsWhatItStandsFor) {
    // A symbol default stays.
    attribute* shared = item.attributes->findById(ATTR_REFDES);
    ASSERT_NE(shared, nullptr);
    ASSERT_TRUE(shared->isSymbolOwned());
    EXPECT_EQ(item.removeAttribute(shared, nullptr, nullptr), shared);
    EXPECT_TRUE(item.attributes->contains(shared));

    // An own attribute the symbol also defines gives way to the symbol's.
    attribute* own = attribute::attributeByName("REFDES", "U7");
    own->flags |= ATTR_DELETABLE;
    item.attributes->remove(shared);
    item.attributes->append(own);
    EXPECT_EQ(item.removeAttribute(own, nullptr, nullptr), shared);
    EXPECT_TRUE(item.attributes->contains(shared));
    EXPECT_FALSE(item.attributes->contains(own));
    delete own;

    // An own placed attribute leaves; one not in the list answers itself.
    attribute* free = attribute::attributeByName("COMMENT", "x");
    free->flags |= ATTR_DELETABLE;
    item.attributes->append(free);
    EXPECT_EQ(item.removeAttribute(free, nullptr, nullptr), nullptr);
    EXPECT_FALSE(item.attributes->contains(free));
    EXPECT_EQ(item.removeAttribute(free, nullptr, nullptr), free);
    delete free;

    // A simulation result is hidden, not removed.
    attribute* result = attribute::attributeByName("VOLTAGE", "5V");
    result->valueLayer = result->savedLayer = LAYER_SIM_VOLTAGES;
    item.attributes->append(result);
    EXPECT_EQ(item.removeAttribute(result, nullptr, nullptr), result);
    EXPECT_TRUE(item.attributes->contains(result));
    EXPECT_EQ(result->valueLayer, 0);
    EXPECT_STREQ(result->value, "5V");
}

}  // namespace

namespace {

TEST_F(PartDrawing, SetRefdesMakesAnOwnAutomaticAttribute) {
    attribute* shared = item.attributes->findById(ATTR_REFDES);
    ASSERT_TRUE(shared && shared->isSymbolOwned());
    EXPECT_EQ(item.setRefdes("U9"), 0);
    attribute* own = item.attributes->findById(ATTR_REFDES);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_STREQ(own->value, "U9");
    EXPECT_FALSE(own->isSymbolOwned());
    EXPECT_TRUE(own->flags & ATTR_AUTOMATIC);
    EXPECT_STREQ(shared->value, "U1");  // the symbol's default is untouched
    EXPECT_EQ(item.setRefdes("U10"), 0);
    EXPECT_STREQ(item.attributes->getValueById(ATTR_REFDES), "U10");

    part bare;
    bare.setRefdes("R1");
    EXPECT_STREQ(bare.attributes->getValueById(ATTR_REFDES), "R1");
    EXPECT_EQ(bare.attributes->findById(ATTR_REFDES)->valueLayer, LAYER_ATTRIBUTES);
}

}  // namespace

#include "editor/model/junction.h"
#include "editor/model/page.h"

namespace {

TEST_F(PartDrawing, PinJunctionsAreParkedAndBroughtBack) {
    page pg(0, nullptr, nullptr);
    auto* onPage = new junction;
    auto* elsewhere = new junction;
    pg.junctions.append(onPage);
    item.pinJunctions.append(onPage);
    item.pinJunctions.append(elsewhere);

    EXPECT_EQ(item.parkJunctions(nullptr, 0), 1);
    EXPECT_EQ(item.parkJunctions(&pg, 0), 0);
    list2pPos pos = nullptr;
    EXPECT_FALSE(pg.junctions.find(onPage, pos));
    EXPECT_TRUE(pg.parkedJunctions.find(onPage, pos));
    EXPECT_FALSE(pg.parkedJunctions.find(elsewhere, pos));  // never on the page: left alone

    EXPECT_EQ(item.addJunctionsToPage(&pg), 0);
    EXPECT_TRUE(pg.junctions.find(onPage, pos));
    EXPECT_FALSE(pg.parkedJunctions.find(onPage, pos));
    EXPECT_FALSE(pg.junctions.find(elsewhere, pos));
    item.pinJunctions.list2p::clear();
    delete elsewhere;
}

}  // namespace

namespace {

TEST(JunctionVersions, ParkedJunctionGoesBackToTheOlderVersionOfAPart) {
    page pg(0, nullptr, nullptr);
    pg.currentStamp = 4;
    part older, newer, untouched;
    older.itemId = newer.itemId = 7;
    older.stamp = 2;
    newer.stamp = 4;
    newer.older = &older;
    untouched.stamp = 3;
    junction j;
    j.side[0].item = &newer;
    j.side[1].item = &untouched;
    EXPECT_EQ(j.undoVersion(nullptr), 1);
    EXPECT_EQ(j.side[0].item, &newer);
    EXPECT_EQ(j.undoVersion(&pg), 0);
    EXPECT_EQ(j.side[0].item, &older);
    EXPECT_EQ(j.side[1].item, &untouched);  // made in an earlier step: stays
    newer.older = nullptr;
}

}  // namespace

// A packaged part shows its package pin numbers on its pins, erases what it showed, and follows a
// change of gate and a SWAP of two pins; bias values on its pin records are drawn with it.
namespace {

class PackagedPartDrawing : public SandboxTest {
protected:
    recordingDevice device;
    currentDeviceScope scope{&device};
    testSymbol sym;
    modeltest::testPackage pkg;
    part item;

    void SetUp() override {
        SandboxTest::SetUp();
        sym.addPin("IN", 0, 10, 'h', "91");
        sym.addPin("OUT", 40, 10, 'u', "92");
        sym.addDefault("REFDES", "U?");
        sym.addDefault("PART", "");
        pkg.types = {"DIP14"};
        pkg.gateTypes = {{"NAND2", {"A", "B"}}};
        pkg.addNumber("DIP14", "A", "IN", "3");
        pkg.addNumber("DIP14", "A", "OUT", "4");
        pkg.addNumber("DIP14", "B", "IN", "5");
        pkg.addNumber("DIP14", "B", "OUT", "6");
        item.setSymbolName("7400");
        item.anchor = point{100, 100};
        item.setSymbol(&sym, 1);
        item.recomputePinPositions();
    }

    // The texts drawn and erased, in order, that are pin numbers (one or two digits).
    std::vector<std::string> numberTexts() const {
        std::vector<std::string> out;
        for (const std::string& c : device.calls) {
            if (c.rfind("text ", 0) != 0 && c.rfind("erasetext ", 0) != 0) continue;
            const std::string shown = c.substr(c.rfind(' ') + 1);
            if (shown.empty() || shown.size() > 2 || shown.find_first_not_of("0123456789") != std::string::npos)
                continue;
            out.push_back(c.substr(0, c.find(' ')) + " " + shown);
        }
        return out;
    }
};

}  // namespace

TEST_F(PackagedPartDrawing, PinsShowThePackageNumbersAndFollowGateAndSwap) {
    using list = std::vector<std::string>;
    // Without a package the pins show the symbol's own numbers.
    item.draw(&device, 0);
    EXPECT_EQ(numberTexts(), (list{"text 91", "text 92"})) << device.text();

    modeltest::testPackageLibraries libs;
    libs.byName["7400"] = &pkg;
    item.updatePackageInfo(&libs, "DIP14");
    ASSERT_STREQ(item.pins[0].pinNumber, "3");
    device.clear();
    item.draw(&device, 0);
    EXPECT_EQ(numberTexts(), (list{"text 3", "text 4"})) << device.text();
    device.clear();
    item.erase(&device, 0);
    EXPECT_EQ(numberTexts(), (list{"erasetext 3", "erasetext 4"})) << device.text();

    // Gate B: the shown numbers are erased and the new ones drawn.
    item.attributes->findById(ATTR_GATE)->setValue("B");
    device.clear();
    // The model redraws nothing itself: the window repaints the part from the page's notice.
    item.assignPinNumbers(1);
    EXPECT_TRUE(device.calls.empty()) << device.text();
    item.draw(&device, 0);
    EXPECT_EQ(numberTexts(), (list{"text 5", "text 6"})) << device.text();

    // A SWAP of the two pins swaps the numbers they show.
    item.attributes->append(attribute::attributeById(ATTR_SWAP, "IN OUT", LAYER_ATTRIBUTES));
    device.clear();
    item.assignPinNumbers(1);
    item.draw(&device, 0);
    EXPECT_EQ(numberTexts(), (list{"text 6", "text 5"})) << device.text();

    // Selection colours and moving keep showing the package numbers.
    device.clear();
    item.drawUnselectedAt(&device, 10, 0);
    EXPECT_EQ(numberTexts(), (list{"text 6", "text 5"})) << device.text();

    // A clone shows the source's numbers before it is placed.
    schitem* copy = item.clone();
    device.clear();
    copy->draw(&device, 0);
    EXPECT_EQ(numberTexts(), (list{"text 6", "text 5"})) << device.text();
    delete copy;
}

TEST_F(PackagedPartDrawing, PinRecordValuesAreDrawnWithThePart) {
    layerProps& currents = theLayers().layer(LAYER_SIM_CURRENTS);
    layerProps& stale = theLayers().layer(LAYER_OBSOLETE_SIM_CURRENT);
    const int shownWas = currents.display;
    const displayInfo staleWas = stale.info;
    currents.display = 1;
    std::unique_ptr<attribute> bias(attribute::attributeByName("I", "7"));
    bias->valueLayer = bias->savedLayer = LAYER_SIM_CURRENTS;
    item.pins[0].setAttributeValue(bias.get(), item.anchor, sym.origin(), 0, 0);
    item.draw(&device, 0);
    EXPECT_EQ(numberTexts(), (std::vector<std::string>{"text 91", "text 92", "text 7"})) << device.text();
    currents.display = shownWas;
    stale.info = staleWas;
}
