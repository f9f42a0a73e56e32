// The items of some of a page's lists by where they lie (itemsnear.h).
#include "editor/model/itemsnear.h"

#include <algorithm>
#include <utility>

#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"

namespace {
constexpr int cellShift = 6;         // cells of 64 x 64 units
constexpr int largeCellCount = 256;  // an item meeting more cells is looked at by every look-up
constexpr std::size_t endsKept = 8;  // the last items of a list remembered at each look-up

std::int32_t cellOf(std::int32_t v) { return v >> cellShift; }
}  // namespace

itemsNear::itemsNear(page* pg, std::vector<pageItemList*> lists, std::function<box(schitem*)> bounds, bool stepSettled)
    : pg_(pg), lists_(std::move(lists)), bounds_(std::move(bounds)), stepSettled_(stepSettled) {
    gather();
}

void itemsNear::add(schitem* item, int which) {
    const auto slot = static_cast<std::uint32_t>(entries_.size());
    entries_.push_back(entry{item, nextOrder_++, which, box{}, 0, false, false});
    slotOf_.set(item, slot);
    placeInCells(slot);
}

void itemsNear::placeInCells(std::uint32_t slot) {
    entry& e = entries_[slot];
    e.bounds = bounds_(e.item);
    e.bounds.normalize();
    if (!stepSettled_ && e.item->stamp >= pg_->currentStamp) {
        // Looked at afresh by every look-up: named once however often it changes.
        if (!e.open) open_.push_back(slot);
        e.open = true;
        return;
    }
    const box& b = e.bounds;
    const std::int32_t x1 = cellOf(b.x1), x2 = cellOf(b.x2), y1 = cellOf(b.y1), y2 = cellOf(b.y2);
    if (static_cast<std::int64_t>(x2 - x1 + 1) * (y2 - y1 + 1) > largeCellCount) {
        if (!e.large) large_.push_back(slot);
        e.large = true;
        return;
    }
    for (std::int32_t cx = x1; cx <= x2; ++cx)
        for (std::int32_t cy = y1; cy <= y2; ++cy) {
            std::vector<std::uint32_t>& cell = cells_[cellKey(cx, cy)];
            if (cell.empty() || cell.back() != slot) cell.push_back(slot);
        }
}

void itemsNear::reshaped(schitem* item) {
    if (const std::uint32_t* at = slotOf_.find(item)) placeInCells(*at);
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
    ends_.assign(lists_.size(), {});
    std::size_t items = 0;
    for (const pageItemList* l : lists_) items += static_cast<std::size_t>(l->last + 1);
    entries_.reserve(items);
    slotOf_.reserve(items);
    cells_.reserve(items);
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        pageItemList* l = lists_[i];
        for (list2pNode* n = l->head; n; n = n->next) add(static_cast<schitem*>(n->data), static_cast<int>(i));
        noteEnds(i);
    }
}

void itemsNear::noteEnds(std::size_t i) {
    pageItemList* l = lists_[i];
    counts_[i] = l->last + 1;
    std::vector<schitem*>& ends = ends_[i];
    ends.clear();
    for (list2pNode* n = l->tail; n && ends.size() < endsKept; n = n->prev)
        ends.push_back(static_cast<schitem*>(n->data));
    std::reverse(ends.begin(), ends.end());
}

// The items appended since the last look-up are taken in, oldest first, each after the ones before
// it (an item taken off and appended again takes its new place): those after the last of the
// items that ended the list then and still stand in it (a step that joins a pasted wire into
// another takes the last one off). Items taken off are left where they were filed and checked
// against their list when found. A list that lost all of them has its items gathered again.
void itemsNear::catchUp() {
    std::vector<schitem*> added;
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        pageItemList* l = lists_[i];
        const std::vector<schitem*>& ends = ends_[i];
        schitem* tail = l->tail ? static_cast<schitem*>(l->tail->data) : nullptr;
        if (l->last + 1 == counts_[i] && tail == (ends.empty() ? nullptr : ends.back())) continue;
        schitem* since = nullptr;  // the last item standing where it stood; null: the list's head
        std::size_t gone = 0;      // the remembered items after it, taken off since
        if (!ends.empty()) {
            for (auto it = ends.rbegin(); it != ends.rend() && !since; ++it) {
                list2pPos pos = nullptr;
                if (l->find(*it, pos)) since = *it;
                else ++gone;
            }
            if (!since) return gather();
        }
        added.clear();
        list2pNode* n = l->tail;
        for (; n && n->data != since; n = n->prev) added.push_back(static_cast<schitem*>(n->data));
        for (auto it = added.rbegin(); it != added.rend(); ++it) {
            if (const std::uint32_t* known = slotOf_.find(*it)) {
                entries_[*known].order = nextOrder_++;
                placeInCells(*known);
            } else {
                add(*it, static_cast<int>(i));
            }
        }
        if (gone || l->last + 1 != counts_[i] + static_cast<std::int32_t>(added.size())) lost_ = true;
        noteEnds(i);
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
        // The box kept for it rules most out with nothing of the item read. An item taken off its
        // list may be deleted already (a version dropped by the step): it is checked against its
        // list before anything of it is read.
        if (!fresh && !e.bounds.intersect(area)) return;
        pageItemList* l = lists_[static_cast<std::size_t>(which)];
        list2pPos pos = nullptr;
        if (lost_ && !l->find(e.item, pos)) return;
        if (fresh) {
            e.bounds = bounds_(e.item);
            e.bounds.normalize();
            if (!e.bounds.intersect(area)) return;
        }
        if (!l->isVisible(e.item, true)) return;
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

lendNearLookups::lendNearLookups(page* pg, nearLookups* lookups) : pg_(pg), before_(pg ? pg->lentLookups_ : nullptr) {
    if (pg_) pg_->lentLookups_ = lookups;
}

lendNearLookups::~lendNearLookups() {
    if (pg_) pg_->lentLookups_ = before_;
}

nearLookups* lentNearLookups(const page* pg) { return pg ? pg->lentLookups() : nullptr; }

void page::coppersReshaped(schitem* copperItem) {
    if (lentLookups_) lentLookups_->copper.reshaped(copperItem);
}
