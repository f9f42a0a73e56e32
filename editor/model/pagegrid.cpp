// The page's spatial index (spatialindex.h) kept current: built from the lists at the first query
// after a change the page cannot follow, updated item by item for an edit step, an undo and a redo.
#include <algorithm>

#include "editor/model/page.h"

namespace {
// The lists in the page's pick order; an item's rank is its list's place here.
constexpr int listCount = 8;
}  // namespace

std::array<pageItemList*, 8> page::indexedLists() {
    return {&graphics, &wires, &buses, &parts, &ports, &annotations, &viewPoints, &markers};
}

std::int32_t page::indexSignature(std::int32_t* counts) {
    const auto lists = indexedLists();
    for (int i = 0; i < listCount; ++i) counts[i] = lists[static_cast<std::size_t>(i)]->last + 1;
    return 0;
}

void page::indexItem(pageItemList& list, int rank, schitem* item) {
    if (!item) return;
    if ((item->flags & ITEM_TRANSIENT) || !list.isVisible(item, true)) {
        index_.remove(item);
        return;
    }
    box b;
    item->fullBounds(&b);
    const auto [order, added] = index_.orderFor(item, nextIndexOrder_);
    if (added) ++nextIndexOrder_;
    index_.insert(item, b, rank, order);
}

void page::rebuildIndex() {
    index_.clear();
    nextIndexOrder_ = 0;
    const auto lists = indexedLists();
    std::size_t items = 0;
    for (pageItemList* l : lists) items += static_cast<std::size_t>(l->last + 1);
    index_.reserve(items);
    for (int rank = 0; rank < listCount; ++rank) {
        pageItemList& l = *lists[static_cast<std::size_t>(rank)];
        for (list2pNode* n = l.head; n; n = n->next) {
            auto* item = static_cast<schitem*>(n->data);
            const std::uint32_t order = index_.orderFor(item, nextIndexOrder_++).first;
            if (!(item->flags & ITEM_TRANSIENT) && l.isVisible(item, true)) {
                box b;
                item->fullBounds(&b);
                index_.insert(item, b, rank, order);
            }
        }
    }
    index_.pack();
    indexSignature(indexedCounts_.data());
    indexedStamp_ = currentStamp;
    indexedHighest_ = highestStamp;
    indexValid_ = 1;
}

void page::itemsChanged() {
    touch();
    indexValid_ = 0;
    index_.clear();
}

// The items stamped after `low` up to `high` (an edit step; the steps an undo or redo passed) and
// their ancestors take their places again. The lists are in stamp order, so they lie at the tails.
// When a list changed by more than that step's items, the index is built again at the next query.
void page::indexStamps(std::int32_t low, std::int32_t high, bool listsMayGrow) {
    if (!indexValid_) return;
    // Orders are 32 bits: a session that has numbered half of them since the last build numbers
    // the items afresh by building the index again.
    if (nextIndexOrder_ >= 0x80000000u) {
        itemsChanged();
        return;
    }
    std::array<std::int32_t, 8> counts{};
    indexSignature(counts.data());
    const auto lists = indexedLists();
    for (int rank = 0; rank < listCount; ++rank) {
        pageItemList& l = *lists[static_cast<std::size_t>(rank)];
        std::int32_t added = 0;
        for (list2pNode* n = l.tail; n; n = n->prev) {
            auto* item = static_cast<schitem*>(n->data);
            if (item->stamp <= low) break;
            if (item->stamp > high) continue;
            if (!index_.hasOrder(item)) ++added;
        }
        const std::int32_t expected = indexedCounts_[static_cast<std::size_t>(rank)] + (listsMayGrow ? added : 0);
        if (counts[static_cast<std::size_t>(rank)] != expected) {
            itemsChanged();
            return;
        }
    }
    for (int rank = 0; rank < listCount; ++rank) {
        pageItemList& l = *lists[static_cast<std::size_t>(rank)];
        std::vector<schitem*> step;
        for (list2pNode* n = l.tail; n; n = n->prev) {
            auto* item = static_cast<schitem*>(n->data);
            if (item->stamp <= low) break;
            if (item->stamp <= high) step.push_back(item);
        }
        // Oldest first, so that new items take their orders in list order.
        for (auto it = step.rbegin(); it != step.rend(); ++it) {
            indexItem(l, rank, *it);
            if ((*it)->older) indexItem(l, rank, (*it)->older);
        }
    }
    indexedCounts_ = counts;
    indexedStamp_ = currentStamp;
    indexedHighest_ = highestStamp;
}

// Versions of the step that go when it is committed leave the index first.
void page::forgetIndexed(schitem* item) { index_.forget(item); }

const itemGrid& page::spatialIndex() {
    std::array<std::int32_t, 8> counts{};
    indexSignature(counts.data());
    if (!indexValid_ || counts != indexedCounts_ || indexedStamp_ != currentStamp || indexedHighest_ != highestStamp)
        rebuildIndex();
    index_.tidy();
    return index_;
}

void page::itemsIn(const box& area, std::vector<schitem*>& out) { spatialIndex().query(area, out); }
