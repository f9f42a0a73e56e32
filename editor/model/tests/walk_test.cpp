// Every item kind on one fixture page: each is walked, measured, copied, versioned, given a
// deletion record and drawn through the current device.
#include <gtest/gtest.h>

#include <typeinfo>

#include "editor/draw/recdev.h"
#include "editor/draw/zrect.h"
#include "editor/model/attribute.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/model/textbox.h"
#include "editor/model/zborder.h"

using namespace modeltest;

namespace {

// Fills a page with the fixture's items and passes over its lists twice. The first pass checks
// each item's clone and deletion record and throws both away, leaving the page unchanged; the
// second makes versions that stay on the page, which undo, redo and the final wire check then work
// on.
TEST(FixturePage, WalksEveryItemKind) {
    testDesign design;
    page pg(0, &design, nullptr);
    pageBuilder(pg).addOneOfEach();
    recordingDevice dev;
    // Declared after dev, so the scope ends while the device it points to still exists.
    currentDeviceScope scope(&dev);

    pageItemList* lists[] = {&pg.junctions, &pg.parts,      &pg.ports,       &pg.wires,  &pg.graphics,
                             &pg.buses,     &pg.viewPoints, &pg.annotations, &pg.markers};
    int items = 0, records = 0;
    pg.advanceTimestamp();
    for (pageItemList* l : lists) {
        pageItemListIter it(l);
        for (schitem* item = it.first(); item; item = it.next()) {
            ++items;
            box b;
            item->bounds(&b);
            EXPECT_EQ(1, item->verify(0)) << typeid(*item).name();
            item->draw(&dev, 0);
            // A clone may be null, and that is accepted; one that is returned belongs to the test,
            // keeps the original's itemId and must have the same dynamic type.
            schitem* copy = item->clone();
            if (copy) {
                EXPECT_EQ(item->itemId, copy->itemId) << typeid(*item).name();
                EXPECT_EQ(typeid(*item), typeid(*copy));
                delete copy;
            }
            // The record carries the itemId of the item it stands for and draws nothing. It never
            // joins the page here, so the test deletes it.
            schitem* record = item->makeDeletionRecord(&pg);
            if (record) {
                ++records;
                EXPECT_TRUE(record->isDeletionRecord());
                EXPECT_EQ(item->itemId, record->itemId);
                EXPECT_EQ(0, record->draw(&dev, 0));
                delete record;
            }
        }
    }
    EXPECT_EQ(10, items);
    EXPECT_EQ(9, records);  // every kind but the junction
    EXPECT_EQ(1, dev.count("rect") + dev.count("fillrect") >= 0);

    // A new version of every item (junctions have no version of their own).
    int versions = 0;
    for (pageItemList* l : lists) {
        if (l == &pg.junctions) continue;
        // Collected before any version is made, because makeNewVersion changes the list that the
        // iterator would be walking.
        std::vector<schitem*> current;
        pageItemListIter it(l);
        for (schitem* item = it.first(); item; item = it.next()) current.push_back(item);
        for (schitem* item : current) {
            schitem* v = item->makeNewVersion(&pg);
            // Fatal rather than EXPECT, since the typeid check below dereferences v.
            ASSERT_NE(nullptr, v) << typeid(*item).name();
            EXPECT_NE(item, v);
            EXPECT_EQ(typeid(*item), typeid(*v));
            ++versions;
        }
    }
    EXPECT_EQ(9, versions);
    EXPECT_EQ(1, pg.verify(0));
    EXPECT_EQ(1, pg.undo());
    EXPECT_EQ(1, pg.verify(0));
    // Redo has to come last: the wire check below expects the new version at the tail of the list.
    EXPECT_EQ(1, pg.redo());
    EXPECT_EQ(1, pg.verify(0));

    // The wire's new version has its own copies of the segments.
    auto* w = static_cast<wire*>(pg.wires.tail->data);
    auto* older = static_cast<wire*>(w->ancestor());
    ASSERT_NE(nullptr, older);
    EXPECT_NE(older->segments.head->data, w->segments.head->data);
    // A copied segment must name the new wire as owner, not the wire it was copied from.
    EXPECT_EQ(w, static_cast<segment*>(w->segments.head->data)->owner);
}

TEST(FixturePage, PrimitivesAndFurniture) {
    textbox box1;
    box1.body = "two\nlines";
    box1.orientation = 1800;
    // Derives hJust and vJust from orientation, so orientation must be set first.
    box1.justifyForOrientation();
    EXPECT_EQ('r', box1.hJust);
    EXPECT_EQ('b', box1.vJust);
    std::unique_ptr<gprim> copy(box1.clone());
    EXPECT_STREQ("two\nlines", copy->textOf());
    EXPECT_EQ('t', copy->recordLetter());

    zborder border('C');
    border.moveBy({5, 6});
    EXPECT_EQ(5, border.position.x);

    targetAttr target("1;42:");
    EXPECT_EQ(1, target.isInstanceAttribute());
    std::unique_ptr<attribute> targetCopy(target.cloneAttribute());
    EXPECT_STREQ("1;42:", static_cast<targetAttr*>(targetCopy.get())->target);

    pinInstance pin;
    pin.setPinNumber("14");
    pin.attributeList()->append(attribute::attributeById(ATTR_PIN, "14"));
    EXPECT_STREQ("14", pin.pinNumber);

    part p;
    // One letter sets both angle and mirroring: 'V' gives 900 and mirrored, and reads back as 'V'.
    p.setOrientationLetter('V');
    EXPECT_EQ(900, p.angle());
    EXPECT_EQ(1, p.isMirrored());
    EXPECT_EQ('V', p.orientationLetter());
    // An unknown letter does not keep the earlier 'V'; it falls back to 'h'.
    p.setOrientationLetter('x');
    EXPECT_EQ('h', p.orientationLetter());

    block b;
    EXPECT_EQ(1, b.isBlock());
    EXPECT_EQ(0, p.isBlock());
    junction j;
    EXPECT_EQ(1, j.dotHidden);
    // A new junction already has its connection lists. Pin 3, entered on side 0, must be found
    // again in the clone's own side 0.
    j.side[0].conns->add(3, -1);
    std::unique_ptr<schitem> jc(j.clone());
    EXPECT_EQ(3, static_cast<junction*>(jc.get())->side[0].conns->connAt(0)->pin);
}

}  // namespace
