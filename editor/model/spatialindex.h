// Where the items of a page lie: a grid of square cells over the page's coordinates, each cell
// listing the items whose box meets it, so that picking, finding at a point and redrawing an area
// look at the items near the place instead of walking every list. An item whose box spans a great
// many cells (a long net, a large frame) is kept on one list that every query looks at.
//
// The index holds the page's visible items of the eight item lists (junctions and deletion records
// are not indexed) with their full bounds. The page keeps it current (page.h, `spatialIndex()`):
// an edit step, an undo and a redo update the items of the step and their ancestors only; any other
// change of the lists makes the page build the index again at the next query.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "editor/foundation/geometry.h"

class schitem;

class itemGrid {
public:
    static constexpr int cellShift = 8;        // cells of 256 x 256 units
    static constexpr int largeCellCount = 64;  // an item meeting more cells goes on the large list

    // Adds or moves the item: `rank` is its list's place in the page's pick order and `order` its
    // place within the list (queries give items in that order, so that an equal hit keeps the
    // earlier one as a walk of the lists does).
    void insert(schitem* item, const box& bounds, int rank, std::uint64_t order);
    void remove(schitem* item);
    void clear();
    int contains(const schitem* item) const { return entries_.count(const_cast<schitem*>(item)) ? 1 : 0; }
    std::size_t size() const { return entries_.size(); }
    // The rank the item was indexed with; -1 when it is not indexed.
    int rankOf(const schitem* item) const {
        auto at = entries_.find(const_cast<schitem*>(item));
        return at == entries_.end() ? -1 : at->second.rank;
    }
    // The items whose box meets the area (inclusive), each once, by rank and then order.
    void query(const box& area, std::vector<schitem*>& out) const;

private:
    struct entry {
        box bounds;
        int rank = 0;
        std::uint64_t order = 0;
        int cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
        bool large = false;
        mutable std::uint64_t seen = 0;
    };
    static std::uint32_t key(int cx, int cy) {
        return (static_cast<std::uint32_t>(cx) << 16) | static_cast<std::uint32_t>(cy & 0xFFFF);
    }
    static int cellOf(std::int32_t v);
    void unlink(schitem* item, const entry& e);

    std::unordered_map<schitem*, entry> entries_;
    std::unordered_map<std::uint32_t, std::vector<schitem*>> cells_;
    std::vector<schitem*> large_;
    mutable std::uint64_t queryCount_ = 0;
    // A query's hits with their rank and order, sorted without looking each one up again.
    struct hit {
        int rank;
        std::uint64_t order;
        schitem* item;
    };
    mutable std::vector<hit> hits_;
};
