/*
 * Checks the group, entry and item levels under which attribute pairs are stored. One set() call
 * finds or builds the whole path and puts the pair at its end, while find() goes down one level at
 * a time. An item filled this way is then compared with a separate list of pairs.
 */
#include <gtest/gtest.h>

#include "editor/tools/compdesc.h"

namespace {

TEST(CompDescTest, SetFindsOrMakesEachLevelIgnoringCase) {
    compDescGroup group("PARTS");
    EXPECT_EQ(group.set("U1", "PIN1", "VALUE", "10k"), 0);
    EXPECT_EQ(group.set("u1", "pin1", "value", "22k"), 0);  // the same entry, item and pair
    EXPECT_EQ(group.set("U2", "PIN1", "VALUE", "1k"), 0);
    EXPECT_EQ(group.set("U1", "PIN2", "", "ignored"), 0);  // the item exists, no pair
    EXPECT_EQ(group.set("U1", "PIN1", "TOL", "5%"), 0);

    ASSERT_EQ(group.entries().size(), 2u);
    compDescEntry* u1 = group.find("U1");
    ASSERT_NE(u1, nullptr);
    EXPECT_EQ(u1->parent(), &group);
    ASSERT_EQ(u1->items().size(), 2u);
    compDescItem* pin1 = u1->find("PIN1");
    ASSERT_NE(pin1, nullptr);
    EXPECT_EQ(pin1->parent(), u1);
    // last is the index of the final pair, so the count is one more and an empty list has -1.
    ASSERT_EQ(pin1->attributes().last + 1, 2);
    EXPECT_STREQ(pin1->attributes().find("VALUE")->value, "22k");
    EXPECT_EQ(u1->find("PIN2")->attributes().last + 1, 0);
    EXPECT_EQ(group.find("U3"), nullptr);
}

TEST(CompDescTest, DiffersFrom) {
    compDescGroup group("G");
    group.set("E", "I", "VALUE", "10K");
    group.set("E", "I", "TOL", "5%");
    const compDescItem* item = group.find("E")->find("I");

    struct Case {
        std::vector<std::pair<const char*, const char*>> other;
        int differs;
    } cases[] = {
        {{}, 0},
        {{{"value", "10k"}}, 0},  // names and values ignore case
        {{{"VALUE", "10k"}, {"TOL", "5%"}}, 0},
        {{{"VALUE", "22k"}}, 1},
        {{{"POWER", "1W"}}, 1},  // an attribute the item lacks
        {{{"TOL", "5%"}, {"POWER", "1W"}}, 1},
    };
    // The comparison goes one way: only the pairs in other are looked up in the item. A list with
    // just the value 10k therefore does not differ, although the item also has TOL.
    for (const Case& c : cases) {
        attrPairList other;
        for (auto [name, value] : c.other) other.append(new attrPair(name, value));
        EXPECT_EQ(item->differsFrom(&other), c.differs);
        other.clear();
    }
    EXPECT_EQ(item->differsFrom(nullptr), 0);
}

}  // namespace
