// The visible items of some of a page's lists by where they lie, for a run of look-ups inside one
// edit step (the pins of many moved or placed parts joined to what lies at them): each look-up
// takes the items near the place instead of walking every list, so that joining n parts stays
// linear.
//
// Items appended to the lists while it is in use (the versions the joins make) are taken in at the
// next look-up; a version that was superseded is left out. The lists must otherwise keep their
// items where they lie: a list that gained an item anywhere but at its tail, or lost all of the
// last few items it had when last looked at, makes the items be gathered again. Items of the open
// step may still change their shape (a pasted segment joins a wire of the step): unless the
// caller says the step's items are settled, they are looked at one by one, with their bounds as
// they are then; a wire or bus lent look-ups says so itself when its extent changes.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "editor/foundation/geometry.h"
#include "editor/model/pointermap.h"

class page;
class pageItemList;
class schitem;

class itemsNear {
public:
    // `bounds` gives the box an item is looked up by (a wire's extent, a part's placed box).
    itemsNear(page* pg, std::vector<pageItemList*> lists, std::function<box(schitem*)> bounds, bool stepSettled);
    // The visible items of list `which` (its place in the lists given) whose box meets `area`, in
    // list order.
    void find(int which, const box& area, std::vector<schitem*>& out);
    // The item's shape changed in place (a wire of the step took a segment): it is looked up where
    // it now lies too.
    void reshaped(schitem* item);

private:
    struct entry {
        schitem* item;
        std::uint64_t order;
        int which;
        box bounds;
        std::uint64_t seen;
        bool open;   // in open_
        bool large;  // in large_
    };
    void gather();
    void catchUp();
    void noteEnds(std::size_t list);
    void add(schitem* item, int which);
    void placeInCells(std::uint32_t slot);
    static std::int64_t cellKey(std::int32_t cx, std::int32_t cy) {
        return (static_cast<std::int64_t>(cx) << 32) ^ static_cast<std::uint32_t>(cy);
    }

    page* pg_;
    std::vector<pageItemList*> lists_;
    std::function<box(schitem*)> bounds_;
    bool stepSettled_;
    std::vector<entry> entries_;
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> cells_;
    std::vector<std::uint32_t> large_;         // items over many cells, looked at by every look-up
    std::vector<std::uint32_t> open_;          // items of the open step that may still change, likewise
    std::vector<std::int32_t> counts_;         // each list's length when last looked at
    std::vector<std::vector<schitem*>> ends_;  // and its last few items, the last one last
    pointerMap<std::uint32_t> slotOf_;         // an item's entry
    bool lost_ = false;                        // a list lost items since they were gathered: each found is checked
    std::uint64_t nextOrder_ = 0;
    std::uint64_t query_ = 0;
};

// The wires (0) and buses (1) of a page by extent, and its parts (0), ports (1), view points (2)
// and markers (3) by their bounds and placed box together: what the pins of moved or placed parts
// and the wires made again are joined to. Callers test the exact bounds they join by. A part keeps
// its shape once placed: only the wires heed `stepSettled`.
struct nearLookups {
    nearLookups(page* pg, bool stepSettled);
    itemsNear copper;
    itemsNear pinned;
};

// Lends a page its look-ups for the scope's life: the model's joins of a placed segment (the pins
// it reaches, the wires it touches) then look up instead of walking the lists. The page holds
// what it was lent; a scope ended gives the page back what it held before.
class lendNearLookups {
public:
    lendNearLookups(page* pg, nearLookups* lookups);
    ~lendNearLookups();
    lendNearLookups(const lendNearLookups&) = delete;
    lendNearLookups& operator=(const lendNearLookups&) = delete;

private:
    page* pg_;
    nearLookups* before_;
};
// The look-ups lent to the page; null when none is.
nearLookups* lentNearLookups(const page* pg);
