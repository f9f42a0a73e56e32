// Where the items of a page lie: a grid of square cells over the page's coordinates, each cell
// listing the items whose box meets it, so that picking, finding at a point and redrawing an area
// look at the items near the place instead of walking every list. An item whose box spans a great
// many cells (a long net, a large frame) is kept on one list that every query looks at.
//
// The index holds the page's visible items of the eight item lists (junctions and deletion records
// are not indexed) with their full bounds. The page keeps it current (page.h, `spatialIndex()`):
// an edit step, an undo and a redo update the items of the step and their ancestors only; any other
// change of the lists makes the page build the index again at the next query.
//
// The items are held in one array of slots. `pack` lays the cells out in one pass as a dense
// rectangle of cells, each a run of one shared array of slot numbers: a page's first drawing
// indexes every item, and one pass over packed arrays is a fraction of what a cell table filled
// item by item costs. Items inserted after the last packing are looked at one by one until the
// next; a removed item's slot stays, marked, until then. Each item keeps the number of its slot
// (`schitem::indexSlot`), so that finding an item's place asks no table.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "editor/foundation/geometry.h"

class schitem;

// The number of its slot the item keeps (`schitem::indexSlot`, schitem.cpp): out of line, so that
// the index stands below the items.
std::uint32_t& indexSlotOf(schitem* item);

class itemGrid {
public:
    static constexpr int cellShift = 8;        // cells of 256 x 256 units
    static constexpr int largeCellCount = 64;  // an item meeting more cells goes on the large list

    // Adds or moves the item: `rank` is its list's place in the page's pick order and `order` its
    // place within the list (queries give items in that order, so that an equal hit keeps the
    // earlier one as a walk of the lists does).
    void insert(schitem* item, const box& bounds, int rank, std::uint32_t order);
    // Takes the item off the cells; its order stays (an item hidden and shown again keeps it).
    void remove(schitem* item);
    // Takes the item off the cells and lets its order go.
    void forget(schitem* item);
    // The item's order, given `next` when it has none yet, and whether it was given now. The
    // page numbers every item of its lists, shown or not, so that one shown later keeps its place.
    std::pair<std::uint32_t, bool> orderFor(schitem* item, std::uint32_t next);
    bool hasOrder(const schitem* item) const { return slotOf(item) != none; }
    // Clears the items and their orders.
    void clear();
    // Room for this many items, asked once by a build of the whole page.
    void reserve(std::size_t items);
    // Packs the cells when the items inserted or removed since the last packing are many enough
    // that looking at them one by one costs more than packing again.
    void tidy();
    // Packs the cells of every item now.
    void pack();
    int contains(const schitem* item) const {
        const std::uint32_t s = slotOf(item);
        return s != none && slots_[s].rank != offCells ? 1 : 0;
    }
    std::size_t size() const { return live_; }
    // The rank the item was indexed with; -1 when it is not indexed.
    int rankOf(const schitem* item) const {
        const std::uint32_t s = slotOf(item);
        return s == none ? -1 : slots_[s].rank;  // offCells is -1
    }
    // The items whose box meets the area (inclusive), each once, by rank and then order; with
    // `ranks`, each item's rank at the same place.
    void query(const box& area, std::vector<schitem*>& out, std::vector<int>* ranks = nullptr) const;

private:
    static constexpr std::uint32_t none = 0xFFFFFFFFu;
    // A page holds one a numbered item: kept to the item, its box, its order and rank. An item on
    // several cells is met in each of them by a query, which takes it in the first of them that
    // lies in the area only, so a slot needs no mark of the last query that met it. An item
    // numbered but off the cells keeps its slot, with no rank, for its order.
    struct entry {
        schitem* item = nullptr;  // null: forgotten, the slot left until the next packing
        box bounds;               // normalised
        std::uint32_t order = 0;
        std::int32_t rank = 0;  // offCells: numbered, not on the cells
        bool shown() const { return item && rank != offCells; }
    };
    static constexpr std::int32_t offCells = -1;
    static int cellOf(std::int32_t v);
    // The item's slot: the one it names when that slot holds it.
    std::uint32_t slotOf(const schitem* item) const {
        const std::uint32_t s = item ? indexSlotOf(const_cast<schitem*>(item)) : none;
        return s < slots_.size() && slots_[s].item == item ? s : none;
    }
    static entry entryOf(schitem* item, const box& bounds, int rank, std::uint32_t order);
    // A new slot at the end for the item.
    void append(schitem* item, const box& bounds, int rank, std::uint32_t order);

    std::vector<entry> slots_;
    std::size_t live_ = 0;  // slots holding an item on the cells
    std::size_t dead_ = 0;  // slots forgotten or taken off the cells since the last packing
    // The packing: slots below packedEnd_ are on the cells (x from cellX_, cellW_ wide, y from
    // cellY_, cellH_ high; cell i holds cellSlots_[cellStart_[i] .. cellStart_[i + 1]]) or on
    // large_. Slots from packedEnd_ on are looked at one by one.
    std::size_t packedEnd_ = 0;
    int cellX_ = 0, cellY_ = 0, cellW_ = 0, cellH_ = 0;
    std::vector<std::uint32_t> cellStart_;
    std::vector<std::uint32_t> cellSlots_;
    std::vector<std::uint32_t> large_;
    // A query's hits with their rank and order, sorted without looking each one up again.
    struct hit {
        std::int32_t rank;
        std::uint32_t order;
        schitem* item;
    };
    mutable std::vector<hit> hits_;
};
