// The items of some of a page's lists by where they lie (itemsnear.h).
#include "editor/model/itemsnear.h"

#include <algorithm>
#include <utility>

#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"

namespace {
constexpr int cellShift = 8;        // cells of 256 x 256 units
constexpr int largeCellCount = 64;  // an item meeting more cells is looked at by every look-up

std::int32_t cellOf(std::int32_t v) { return v >> cellShift; }
}  // namespace

itemsNear::itemsNear(page* pg, std::vector<pageItemList*> lists, std::function<box(schitem*)> bounds, bool stepSettled)
    : pg_(pg), lists_(std::move(lists)), bounds_(std::move(bounds)), stepSettled_(stepSettled) {
    gather();
}

void itemsNear::add(schitem* item, int which) {
    const auto slot = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(entry{item, nextOrder_++, which, box{}, 0});
    slotOf_[item] = slot;
    placeInCells(slot);
}

void itemsNear::placeInCells(std::uint32_t slot) {
    entry& e = entries_[slot];
    e.bounds = bounds_(e.item);
    e.bounds.normalize();
    if (!stepSettled_ && e.item->stamp >= pg_->currentStamp) {
        open_.push_back(slot);
        return;
    }
    const box& b = e.bounds;
    const std::int32_t x1 = cellOf(b.x1), x2 = cellOf(b.x2), y1 = cellOf(b.y1), y2 = cellOf(b.y2);
    if (static_cast<std::int64_t>(x2 - x1 + 1) * (y2 - y1 + 1) > largeCellCount) {
        large_.push_back(slot);
        return;
    }
    for (std::int32_t cx = x1; cx <= x2; ++cx)
        for (std::int32_t cy = y1; cy <= y2; ++cy) {
            std::vector<std::uint32_t>& cell = cells_[cellKey(cx, cy)];
            if (cell.empty() || cell.back() != slot) cell.push_back(slot);
        }
}

void itemsNear::reshaped(schitem* item) {
    auto at = slotOf_.find(item);
    if (at != slotOf_.end()) placeInCells(at->second);
}

void itemsNear::gather() {
    entries_.clear();
    cells_.clear();
    large_.clear();
    open_.clear();
    slotOf_.clear();
    lost_ = false;
    nextOrder_ = 0;
    counts_.assign(lists_.size(), 0);
    tails_.assign(lists_.size(), nullptr);
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        pageItemList* l = lists_[i];
        for (list2pNode* n = l->head; n; n = n->next) add(static_cast<schitem*>(n->data), static_cast<int>(i));
        counts_[i] = l->last + 1;
        tails_[i] = l->tail ? static_cast<schitem*>(l->tail->data) : nullptr;
    }
}

// The items appended since the last look-up are taken in, oldest first, each after the ones before
// it (an item taken off and appended again takes its new place). Items taken off are left where
// they were filed and checked against their list when found. A list whose last item was taken off
// has its items gathered again.
void itemsNear::catchUp() {
    std::vector<schitem*> added;
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        pageItemList* l = lists_[i];
        schitem* tail = l->tail ? static_cast<schitem*>(l->tail->data) : nullptr;
        if (l->last + 1 == counts_[i] && tail == tails_[i]) continue;
        list2pPos pos = nullptr;
        if (tails_[i] && !l->find(tails_[i], pos)) return gather();
        added.clear();
        list2pNode* n = l->tail;
        for (; n && n->data != tails_[i]; n = n->prev) added.push_back(static_cast<schitem*>(n->data));
        for (auto it = added.rbegin(); it != added.rend(); ++it) {
            auto known = slotOf_.find(*it);
            if (known == slotOf_.end()) {
                add(*it, static_cast<int>(i));
            } else {
                entries_[known->second].order = nextOrder_++;
                placeInCells(known->second);
            }
        }
        if (l->last + 1 != counts_[i] + static_cast<std::int32_t>(added.size())) lost_ = true;
        counts_[i] = l->last + 1;
        tails_[i] = tail;
    }
}

void itemsNear::find(int which, const box& where, std::vector<schitem*>& out) {
    out.clear();
    catchUp();
    box area = where;
    area.normalize();
    ++query_;
    std::vector<std::pair<std::uint64_t, schitem*>> hits;
    auto look = [&](std::uint32_t slot, bool fresh) {
        entry& e = entries_[slot];
        if (e.seen == query_ || e.which != which) return;
        e.seen = query_;
        if (fresh) {
            e.bounds = bounds_(e.item);
            e.bounds.normalize();
        }
        if (!e.bounds.intersect(area)) return;
        pageItemList* l = lists_[static_cast<std::size_t>(which)];
        if (!l->isVisible(e.item, true)) return;
        list2pPos pos = nullptr;
        if (lost_ && !l->find(e.item, pos)) return;
        hits.emplace_back(e.order, e.item);
    };
    const std::int32_t x1 = cellOf(area.x1), x2 = cellOf(area.x2), y1 = cellOf(area.y1), y2 = cellOf(area.y2);
    if (static_cast<std::int64_t>(x2 - x1 + 1) * (y2 - y1 + 1) > largeCellCount) {
        for (std::uint32_t s = 0; s < entries_.size(); ++s) look(s, !stepSettled_);
    } else {
        for (std::int32_t cx = x1; cx <= x2; ++cx)
            for (std::int32_t cy = y1; cy <= y2; ++cy) {
                auto c = cells_.find(cellKey(cx, cy));
                if (c != cells_.end())
                    for (std::uint32_t s : c->second) look(s, false);
            }
        for (std::uint32_t s : large_) look(s, false);
        for (std::uint32_t s : open_) look(s, true);
    }
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& h : hits) out.push_back(h.second);
}

nearLookups::nearLookups(page* pg, bool stepSettled)
    : copper(
          pg, {&pg->wires, &pg->buses}, [](schitem* c) { return static_cast<class copper*>(c)->extent; }, stepSettled),
      pinned(
          pg, {&pg->parts, &pg->ports, &pg->viewPoints, &pg->markers},
          [](schitem* item) {
              box b;
              item->bounds(&b);
              b.normalize();
              auto* e = dynamic_cast<epart*>(item);
              if (e && (e->placedBox.x1 || e->placedBox.y1 || e->placedBox.x2 || e->placedBox.y2)) {
                  box placed = e->placedBox;
                  placed.normalize();
                  b.unite(placed);
              }
              return b;
          },
          true) {}

namespace {
const page* lentPage = nullptr;
nearLookups* lent = nullptr;
}  // namespace

lendNearLookups::lendNearLookups(page* pg, nearLookups* lookups) {
    lentPage = pg;
    lent = lookups;
}

lendNearLookups::~lendNearLookups() {
    lentPage = nullptr;
    lent = nullptr;
}

nearLookups* lentNearLookups(const page* pg) { return pg && pg == lentPage ? lent : nullptr; }
