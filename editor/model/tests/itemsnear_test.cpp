// The look-ups by place that the joins of many moved or pasted parts use: what they find is what a
// walk of the lists finds (the visible items meeting the area, in list order), while versions are
// made, items appended, items let go of and items of the open step reshaped.
#include <gtest/gtest.h>

#include <vector>

#include "editor/model/itemsnear.h"
#include "editor/model/tests/copperfixture.h"

namespace {

class NearItems : public copperStepTest {
protected:
    static box at(point p) { return box{p.x, p.y, p.x, p.y}; }
    std::vector<schitem*> found(itemsNear& near, box area) {
        std::vector<schitem*> out;
        near.find(0, area, out);
        return out;
    }
    // What a walk of the wires finds there.
    std::vector<schitem*> walked(box area) {
        std::vector<schitem*> out;
        area.normalize();
        pageItemListIter it(&pg.wires);
        for (schitem* item = it.first(); item; item = it.next()) {
            box b = static_cast<copper*>(item)->extent;
            b.normalize();
            if (b.intersect(area)) out.push_back(item);
        }
        return out;
    }
    static box extentOf(schitem* c) { return static_cast<copper*>(c)->extent; }
};

TEST_F(NearItems, FindWhatAWalkOfTheListsFindsAsVersionsAreMadeAndItemsComeAndGo) {
    wire* across = build.addWire({0, 0}, {100, 0});
    wire* far = build.addWire({5000, 0}, {5100, 0});
    wire* down = build.addWire({50, -50}, {50, 50});
    wire* longOne = build.addWire({0, 1000}, {100000, 1000});  // over many cells
    // The wires are of an earlier step: a change makes versions of them.
    scope.commit();
    scope.end();
    pageEditScope step(&pg);
    step.begin();
    itemsNear near(&pg, {&pg.wires, &pg.buses}, extentOf, true);
    const std::vector<box> places = {at({50, 0}),  at({5050, 0}),           at({60000, 1000}),
                                     at({50, 40}), box{-10, -10, 6000, 10}, box{-100, -100, 200000, 2000}};
    auto agree = [&](const char* when) {
        for (const box& b : places) EXPECT_EQ(walked(b), found(near, b)) << when;
    };
    agree("as built");
    EXPECT_EQ((std::vector<schitem*>{across, down}), found(near, at({50, 0})));

    // A version of a wire stands last in the list and takes the place of the one it supersedes.
    schitem* version = across->makeNewVersion(&pg);
    ASSERT_NE(version, across);
    agree("after a version");
    EXPECT_EQ((std::vector<schitem*>{down, version}), found(near, at({50, 0})));

    // A wire placed since is found.
    wire* added = build.addWire({50, 0}, {50, -100});
    agree("after a wire was added");
    EXPECT_EQ((std::vector<schitem*>{down, version, added}), found(near, at({50, 0})));

    // A wire taken off the list is not.
    list2pPos pos = nullptr;
    ASSERT_TRUE(pg.wires.find(far, pos));
    pg.wires.removeAt(pos);
    agree("after a wire was taken off");
    EXPECT_TRUE(found(near, at({5050, 0})).empty());
    // The list's last wire taken off (a pasted wire joined into another) and wires placed after
    // it: those are found, the one taken off is not.
    wire* last = build.addWire({0, 2000}, {100, 2000});
    agree("after a wire was placed last");
    pos = nullptr;
    ASSERT_TRUE(pg.wires.find(last, pos));
    pg.wires.removeAt(pos);
    wire* after = build.addWire({0, 2000}, {50, 2000});
    wire* next = build.addWire({50, 2000}, {50, 2100});
    agree("after the last wire was taken off and others placed");
    EXPECT_EQ((std::vector<schitem*>{after, next}), found(near, at({50, 2000})));
    (void)longOne;
    pg.wires.append(far);  // the page lets them go with the others
    pg.wires.append(last);
    step.commit();
}

TEST_F(NearItems, EachPageHoldsTheLookUpsLentToItAndAScopeEndedGivesBackWhatItHeldBefore) {
    modeltest::testDesign otherDesign;
    pageLocation otherPlace;
    page other{0, &otherDesign, &otherPlace};
    nearLookups mine(&pg, true), theirs(&other, true), inner(&pg, true);
    EXPECT_EQ(nullptr, lentNearLookups(&pg));
    {
        lendNearLookups lendMine(&pg, &mine);
        lendNearLookups lendTheirs(&other, &theirs);
        EXPECT_EQ(&mine, lentNearLookups(&pg));
        EXPECT_EQ(&theirs, lentNearLookups(&other)) << "another page's look-ups are its own";
        {
            lendNearLookups again(&pg, &inner);
            EXPECT_EQ(&inner, lentNearLookups(&pg));
        }
        EXPECT_EQ(&mine, lentNearLookups(&pg));
        EXPECT_EQ(&theirs, lentNearLookups(&other));
    }
    EXPECT_EQ(nullptr, lentNearLookups(&pg));
    EXPECT_EQ(nullptr, lentNearLookups(&other));
    EXPECT_EQ(nullptr, lentNearLookups(nullptr));
}

// A wire of the step that grows while the page holds look-ups filed by place is found where it
// now reaches, without being said to have changed.
TEST_F(NearItems, AWireGrowingWhileThePageHoldsLookUpsIsFoundWhereItNowReaches) {
    wire* grown = build.addWire({0, 0}, {100, 0});
    pg.stampItem(grown);
    nearLookups near(&pg, true);
    lendNearLookups lend(&pg, &near);
    std::vector<schitem*> out;
    near.copper.find(0, at({3000, 0}), out);
    EXPECT_TRUE(out.empty());
    addTo(grown, {100, 0}, {3000, 0});
    near.copper.find(0, at({3000, 0}), out);
    EXPECT_EQ((std::vector<schitem*>{grown}), out);
}

TEST_F(NearItems, AWireOfTheOpenStepIsFoundWhereItNowReaches) {
    for (const bool settled : {false, true}) {
        wire* grown = build.addWire({0, 0}, {100, 0});
        pg.stampItem(grown);
        itemsNear near(&pg, {&pg.wires, &pg.buses}, extentOf, settled);
        EXPECT_TRUE(found(near, at({3000, 0})).empty());
        // A segment joins the wire in the same step: the wire now reaches far beyond where it lay.
        // Looked at one by one, it is found there; filed by place, once it is said to have changed.
        addTo(grown, {100, 0}, {3000, 0});
        grown->updateBounds();
        if (settled) near.reshaped(grown);
        EXPECT_EQ((std::vector<schitem*>{grown}), found(near, at({3000, 0}))) << settled;
        list2pPos pos = nullptr;
        ASSERT_TRUE(pg.wires.find(grown, pos));
        pg.wires.removeAt(pos);
        delete grown;
    }
}

}  // namespace
