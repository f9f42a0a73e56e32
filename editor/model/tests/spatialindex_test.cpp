// The spatial index against a look at every item it was given: the same items, in rank and order,
// for areas of every kind, whether the items were packed onto the cells, inserted since, moved,
// removed or cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "editor/model/pointermap.h"
#include "editor/model/schitem.h"
#include "editor/model/spatialindex.h"

namespace {

// The index looks into an item for its slot only: items that are nothing else stand for the
// page's.
class bareItem : public schitem {
public:
    char* read(zfile*, char*, int, int*) override { return nullptr; }
    int write(zfile*, int) override { return 0; }
    schitem* clone() override { return nullptr; }
    int addToPage(page*, int) override { return 0; }
    int removeFromPage(page*, int) override { return 0; }
    int linkIntoList(page*) override { return 0; }
};

class GridModel {
public:
    explicit GridModel(std::size_t items) : storage_(items) {}
    schitem* item(std::size_t i) { return &storage_[i]; }

    void insert(std::size_t i, const box& b, int rank) {
        const std::uint32_t order = orders_.emplace(item(i), next_).second ? next_++ : orders_[item(i)];
        grid.insert(item(i), b, rank, order);
        held_[item(i)] = {b, rank, order};
    }
    void remove(std::size_t i) {
        grid.remove(item(i));
        held_.erase(item(i));
    }
    void clear() {
        grid.clear();
        held_.clear();
    }

    // The items meeting the area by a look at each, by rank and order, with their ranks.
    std::pair<std::vector<schitem*>, std::vector<int>> look(const box& area) const {
        std::vector<std::tuple<int, std::uint32_t, schitem*>> hits;
        for (const auto& [it, h] : held_) {
            const box& b = h.bounds;
            if (b.xmax() < area.xmin() || b.xmin() > area.xmax() || b.ymax() < area.ymin() || b.ymin() > area.ymax())
                continue;
            hits.emplace_back(h.rank, h.order, it);
        }
        std::sort(hits.begin(), hits.end());
        std::pair<std::vector<schitem*>, std::vector<int>> out;
        for (const auto& [rank, order, it] : hits) {
            out.first.push_back(it);
            out.second.push_back(rank);
        }
        return out;
    }

    void agree(const std::vector<box>& areas, const std::string& when) {
        EXPECT_EQ(held_.size(), grid.size()) << when;
        for (const auto& [it, h] : held_) {
            ASSERT_EQ(1, grid.contains(it)) << when;
            ASSERT_EQ(h.rank, grid.rankOf(it)) << when;
        }
        for (const box& a : areas) {
            std::vector<schitem*> found;
            std::vector<int> ranks;
            grid.query(a, found, &ranks);
            const auto expected = look(a);
            EXPECT_EQ(expected.first, found) << when << ", area " << a.x1 << "," << a.y1 << " " << a.x2 << "," << a.y2;
            EXPECT_EQ(expected.second, ranks) << when << ", area " << a.x1 << "," << a.y1;
            std::vector<schitem*> plain;
            grid.query(a, plain);
            EXPECT_EQ(found, plain) << when;
        }
    }

    itemGrid grid;

private:
    struct heldItem {
        box bounds;
        int rank;
        std::uint32_t order;
    };
    std::vector<bareItem> storage_;
    std::map<schitem*, std::uint32_t> orders_;
    std::map<schitem*, heldItem> held_;
    std::uint32_t next_ = 0;
};

// Boxes of every kind: small ones, ones corner-first, long ones over many cells, points, and ones
// reaching past the page's coordinate range.
box someBox(std::mt19937& random) {
    std::uniform_int_distribution<int> place(-40000, 40000), small(0, 300), kind(0, 9);
    const int x = place(random), y = place(random);
    switch (kind(random)) {
    case 0: return box{x, y, x + 20000, y + 50};                     // a long net: the large list
    case 1: return box{x + small(random), y + small(random), x, y};  // corners given backwards
    case 2: return box{x, y, x, y};
    default: return box{x, y, x + small(random), y + small(random)};
    }
}

}  // namespace

TEST(ItemGrid, QueriesAgreeWithALookAtEveryItemThroughEachWayOfChange) {
    constexpr std::size_t count = 3000;
    GridModel model(count);
    std::mt19937 random(11);
    std::vector<box> areas = {
        {-40000, -40000, 40000, 40000},  // every cell: every slot looked at
        {-32768, -32768, 32767, 32767}, {0, 0, 10, 10}, {-500, -500, 500, 500}, {12000, -3000, 12000, 9000},  // a line
        {50000, 50000, 60000, 60000},  // beyond the range: the border cells
        {300, 300, 100, 100},          // corners given backwards
    };
    for (int i = 0; i < 40; ++i) {
        const box b = someBox(random);
        areas.push_back(box{b.xmin() - 200, b.ymin() - 200, b.xmax() + 200, b.ymin() + 900});
    }
    std::uniform_int_distribution<int> rank(0, 7);
    std::uniform_int_distribution<std::size_t> which(0, count - 1);

    // Inserted and never packed: every query looks at the loose items.
    for (std::size_t i = 0; i < 200; ++i) model.insert(i, someBox(random), rank(random));
    model.agree(areas, "loose");
    // A page built whole and packed.
    for (std::size_t i = 200; i < count; ++i) model.insert(i, someBox(random), rank(random));
    model.grid.pack();
    model.agree(areas, "packed");
    // A few moved since: their old places are marked, the new ones loose.
    for (int i = 0; i < 30; ++i) model.insert(which(random), someBox(random), rank(random));
    model.grid.tidy();
    model.agree(areas, "a few moved");
    // Many moved and removed: tidying packs again and lets the removed slots go.
    for (int i = 0; i < 1500; ++i) {
        const std::size_t at = which(random);
        if (i % 3 == 0) model.remove(at);
        else model.insert(at, someBox(random), rank(random));
    }
    model.agree(areas, "many changed, not yet tidied");
    model.grid.tidy();
    model.agree(areas, "many changed, tidied");
    // Removed back to a few, then some given again; packed with nothing on the cells.
    for (std::size_t i = 0; i < count; ++i)
        if (i % 50) model.remove(i);
    model.grid.tidy();
    model.agree(areas, "most removed");
    for (std::size_t i = 0; i < 20; ++i) model.insert(i * 7, box{-20000, 0, 20000, 10}, 1);
    model.grid.pack();
    model.agree(areas, "only long items");
    model.clear();
    model.agree(areas, "cleared");
    model.insert(5, box{0, 0, 10, 10}, 3);
    model.agree(areas, "one after clearing");
    // Built in pick order, as a page lays its index out (by rank, then order): an area over every
    // cell takes the slots as they lie; one item moved to a lower rank puts them out of that order.
    model.clear();
    for (std::size_t i = 0; i < count; ++i) model.insert(i, someBox(random), static_cast<int>(i * 8 / count));
    model.grid.pack();
    model.agree(areas, "built in pick order");
    model.remove(count / 2);
    model.agree(areas, "in pick order, one removed");
    model.insert(count - 1, someBox(random), 0);
    model.agree(areas, "one moved out of pick order");
}

// The page numbers every item of its lists through the index, shown or not: an item taken off the
// cells (hidden) keeps its order for when it is shown again, through a packing that drops its slot;
// a forgotten one (a version let go) loses it, and a clearing loses all.
TEST(ItemGrid, AnItemOffTheCellsKeepsItsOrderUntilForgotten) {
    std::vector<bareItem> storage(3);
    auto item = [&](std::size_t i) { return static_cast<schitem*>(&storage[i]); };
    itemGrid grid;
    EXPECT_EQ(std::make_pair(std::uint32_t{0}, true), grid.orderFor(item(0), 0));
    EXPECT_EQ(std::make_pair(std::uint32_t{0}, false), grid.orderFor(item(0), 9));
    EXPECT_EQ(0, grid.contains(item(0)));  // numbered, not on the cells
    for (std::size_t i = 0; i < 3; ++i) grid.insert(item(i), box{0, 0, 10, 10}, 1, static_cast<std::uint32_t>(i));
    grid.remove(item(0));
    grid.remove(item(1));
    grid.pack();
    EXPECT_EQ(1u, grid.size());
    EXPECT_TRUE(grid.hasOrder(item(0)));
    EXPECT_EQ(std::make_pair(std::uint32_t{1}, false), grid.orderFor(item(1), 9));
    grid.insert(item(0), box{0, 0, 10, 10}, 1, grid.orderFor(item(0), 9).first);
    std::vector<schitem*> found;
    grid.query(box{0, 0, 10, 10}, found);
    EXPECT_EQ((std::vector<schitem*>{item(0), item(2)}), found);
    grid.forget(item(0));
    EXPECT_FALSE(grid.hasOrder(item(0)));
    EXPECT_EQ(0, grid.contains(item(0)));
    EXPECT_EQ(std::make_pair(std::uint32_t{9}, true), grid.orderFor(item(0), 9));
    grid.clear();
    EXPECT_FALSE(grid.hasOrder(item(1)));
    EXPECT_FALSE(grid.hasOrder(item(2)));
    // Each item keeps the number of its slot: after a clearing the number an item kept names the
    // slot of another, and the item is not taken for that one.
    grid.insert(item(0), box{0, 0, 10, 10}, 1, 0);
    grid.clear();
    grid.insert(item(2), box{0, 0, 10, 10}, 1, 0);
    EXPECT_EQ(item(0)->indexSlot, item(2)->indexSlot);
    EXPECT_FALSE(grid.hasOrder(item(0)));
    EXPECT_EQ(-1, grid.rankOf(item(0)));
    grid.remove(item(0));
    grid.forget(item(0));
    EXPECT_EQ(1, grid.contains(item(2)));
}

// A table of addresses alone: its value is empty (the check of a page's parts marks junctions so).
struct addressMark {};

// The same keys through the same steps for a table with values and for one of addresses alone,
// grown from empty or made large enough at once: every key added is found, every key erased is not.
template <class Value>
void keysStayFound(std::size_t reserved) {
    std::vector<std::uint64_t> storage(5000);
    auto key = [&](std::size_t i) { return static_cast<const void*>(&storage[i]); };
    auto valueOf = [](std::uint32_t i) {
        if constexpr (std::is_empty_v<Value>) return Value{};
        else return Value(i);
    };
    pointerMap<Value> map;
    map.reserve(reserved);
    std::map<const void*, std::uint32_t> model;
    std::mt19937 random(3);
    std::uniform_int_distribution<std::size_t> which(0, storage.size() - 1);
    for (std::uint32_t i = 0; i < 20000; ++i) {
        const std::size_t at = which(random);
        if (i % 3 == 0) {
            EXPECT_EQ(model.erase(key(at)) == 1, map.erase(key(at)));
        } else {
            const auto [value, added] = map.emplace(key(at), valueOf(i));
            const bool modelAdded = model.emplace(key(at), i).second;
            EXPECT_EQ(modelAdded, added);
            if constexpr (!std::is_empty_v<Value>) EXPECT_EQ(model[key(at)], *value);
        }
    }
    EXPECT_EQ(model.size(), map.size());
    for (std::size_t i = 0; i < storage.size(); ++i) {
        const Value* found = map.find(key(i));
        const auto at = model.find(key(i));
        ASSERT_EQ(at != model.end(), found != nullptr) << i;
        if constexpr (!std::is_empty_v<Value>)
            if (found) EXPECT_EQ(at->second, *found);
    }
    map.clear();
    EXPECT_EQ(nullptr, map.find(key(0)));
    EXPECT_FALSE(map.erase(key(0)));
}

TEST(PointerMap, KeysStayFoundAcrossGrowthAndErasure) {
    for (const std::size_t reserved : {std::size_t{0}, std::size_t{5000}}) {
        SCOPED_TRACE(reserved);
        keysStayFound<std::uint32_t>(reserved);
        keysStayFound<addressMark>(reserved);
    }
}
