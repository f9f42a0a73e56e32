#include "editor/model/spatialindex.h"

#include <algorithm>

namespace {
constexpr std::size_t largeHitBuffer = 4096;
}  // namespace

int itemGrid::cellOf(std::int32_t v) {
    // Page coordinates lie in the 16-bit range; anything beyond is kept on the border cells.
    const std::int32_t clamped = std::clamp<std::int32_t>(v, -32768, 32767);
    return (clamped + 32768) >> cellShift;
}

void itemGrid::reserve(std::size_t items) { slots_.reserve(items); }

itemGrid::entry itemGrid::entryOf(schitem* item, const box& bounds, int rank, std::uint32_t order) {
    entry e;
    e.item = item;
    e.bounds = box{bounds.xmin(), bounds.ymin(), bounds.xmax(), bounds.ymax()};
    e.rank = rank;
    e.order = order;
    return e;
}

void itemGrid::append(schitem* item, const box& bounds, int rank, std::uint32_t order) {
    indexSlotOf(item) = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back(entryOf(item, bounds, rank, order));
}

void itemGrid::insert(schitem* item, const box& bounds, int rank, std::uint32_t order) {
    if (!item) return;
    const std::uint32_t s = slotOf(item);
    if (s != none && s >= packedEnd_) {
        // A loose slot is on no cell: it takes the new place as it stands.
        if (slots_[s].rank == offCells) ++live_;
        slots_[s] = entryOf(item, bounds, rank, order);
        return;
    }
    if (s != none) {
        // The cells name the packed slot: it is left, forgotten, until the next packing.
        if (slots_[s].rank != offCells) --live_;
        slots_[s].item = nullptr;
        ++dead_;
    }
    append(item, bounds, rank, order);
    ++live_;
}

void itemGrid::remove(schitem* item) {
    const std::uint32_t s = slotOf(item);
    if (s == none || slots_[s].rank == offCells) return;
    slots_[s].rank = offCells;
    --live_;
    ++dead_;
}

void itemGrid::forget(schitem* item) {
    const std::uint32_t s = slotOf(item);
    if (s == none) return;
    if (slots_[s].rank != offCells) --live_;
    slots_[s].item = nullptr;
    ++dead_;
}

std::pair<std::uint32_t, bool> itemGrid::orderFor(schitem* item, std::uint32_t next) {
    const std::uint32_t s = slotOf(item);
    if (s != none) return {slots_[s].order, false};
    append(item, box{}, offCells, next);
    return {next, true};
}

void itemGrid::clear() {
    slots_.clear();
    live_ = dead_ = 0;
    packedEnd_ = 0;
    cellX_ = cellY_ = cellW_ = cellH_ = 0;
    cellStart_.clear();
    cellSlots_.clear();
    large_.clear();
}

void itemGrid::tidy() {
    const std::size_t loose = slots_.size() - packedEnd_;
    if (loose > 64 + live_ / 8 || dead_ > 64 + live_ / 4) pack();
}

void itemGrid::pack() {
    if (dead_) {
        // The forgotten items' slots go; the others keep their sequence, and each item learns
        // where its slot went.
        std::size_t to = 0;
        for (std::size_t from = 0; from < slots_.size(); ++from) {
            if (!slots_[from].item) continue;
            slots_[to] = slots_[from];
            indexSlotOf(slots_[to].item) = static_cast<std::uint32_t>(to);
            ++to;
        }
        slots_.resize(to);
        dead_ = 0;
    }
    large_.clear();
    cellStart_.clear();
    cellSlots_.clear();
    packedEnd_ = slots_.size();
    // The cells each item meets, the rectangle of cells they span, then a count per cell and one
    // array of slot numbers laid out by those counts.
    struct span {
        int cx1, cy1, cx2, cy2;
    };
    std::vector<span> spans(slots_.size());
    int gx1 = 1 << 30, gy1 = 1 << 30, gx2 = -1, gy2 = -1;
    for (std::uint32_t s = 0; s < slots_.size(); ++s) {
        const box& b = slots_[s].bounds;
        span& c = spans[s];
        c = span{cellOf(b.x1), cellOf(b.y1), cellOf(b.x2), cellOf(b.y2)};
        if (!slots_[s].shown()) {
            c.cx2 = c.cx1 - 1;  // numbered only: on no cell
            continue;
        }
        const long long cells = static_cast<long long>(c.cx2 - c.cx1 + 1) * (c.cy2 - c.cy1 + 1);
        if (cells > largeCellCount) {
            large_.push_back(s);
            c.cx2 = c.cx1 - 1;  // on no cell
            continue;
        }
        gx1 = std::min(gx1, c.cx1);
        gy1 = std::min(gy1, c.cy1);
        gx2 = std::max(gx2, c.cx2);
        gy2 = std::max(gy2, c.cy2);
    }
    if (gx2 < gx1) {
        cellX_ = cellY_ = cellW_ = cellH_ = 0;
        return;
    }
    cellX_ = gx1;
    cellY_ = gy1;
    cellW_ = gx2 - gx1 + 1;
    cellH_ = gy2 - gy1 + 1;
    cellStart_.assign(static_cast<std::size_t>(cellW_) * cellH_ + 1, 0);
    auto cellAt = [&](int cx, int cy) { return static_cast<std::size_t>(cy - cellY_) * cellW_ + (cx - cellX_); };
    for (const span& c : spans)
        for (int cy = c.cy1; c.cx2 >= c.cx1 && cy <= c.cy2; ++cy)
            for (int cx = c.cx1; cx <= c.cx2; ++cx) ++cellStart_[cellAt(cx, cy) + 1];
    for (std::size_t i = 1; i < cellStart_.size(); ++i) cellStart_[i] += cellStart_[i - 1];
    cellSlots_.resize(cellStart_.back());
    std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
    for (std::uint32_t s = 0; s < spans.size(); ++s) {
        const span& c = spans[s];
        for (int cy = c.cy1; c.cx2 >= c.cx1 && cy <= c.cy2; ++cy)
            for (int cx = c.cx1; cx <= c.cx2; ++cx) cellSlots_[fill[cellAt(cx, cy)]++] = s;
    }
}

void itemGrid::query(const box& area, std::vector<schitem*>& out, std::vector<int>* ranks) const {
    out.clear();
    if (ranks) ranks->clear();
    hits_.clear();
    const int x1 = area.xmin(), y1 = area.ymin(), x2 = area.xmax(), y2 = area.ymax();
    auto take = [&](const entry& e) {
        if (!e.shown() || e.bounds.x2 < x1 || e.bounds.x1 > x2 || e.bounds.y2 < y1 || e.bounds.y1 > y2) return;
        hits_.push_back(hit{e.rank, e.order, e.item});
    };
    // The packed cells that meet the area; an area over all of them looks at every slot instead.
    const int cx1 = std::max(cellOf(x1), cellX_), cy1 = std::max(cellOf(y1), cellY_);
    const int cx2 = std::min(cellOf(x2), cellX_ + cellW_ - 1), cy2 = std::min(cellOf(y2), cellY_ + cellH_ - 1);
    const bool everyCell =
        cellW_ == 0 || (cx1 == cellX_ && cy1 == cellY_ && cx2 == cellX_ + cellW_ - 1 && cy2 == cellY_ + cellH_ - 1);
    auto slotsInOrder = [&] {
        const entry* previous = nullptr;
        for (const entry& e : slots_) {
            if (!e.shown()) continue;
            if (previous && (e.rank < previous->rank || (e.rank == previous->rank && e.order < previous->order)))
                return false;
            previous = &e;
        }
        return true;
    };
    if (everyCell && slotsInOrder()) {
        // Every slot already lies in the order asked for (as a build of the page's index lays them):
        // the hits go to the caller as they are met, without a copy of them to sort.
        for (const entry& e : slots_) {
            if (!e.shown() || e.bounds.x2 < x1 || e.bounds.x1 > x2 || e.bounds.y2 < y1 || e.bounds.y1 > y2) continue;
            out.push_back(e.item);
            if (ranks) ranks->push_back(e.rank);
        }
        return;
    }
    if (everyCell) {
        for (const entry& e : slots_) take(e);
    } else {
        for (int cy = cy1; cy <= cy2; ++cy) {
            const std::size_t row = static_cast<std::size_t>(cy - cellY_) * cellW_;
            for (int cx = cx1; cx <= cx2; ++cx) {
                const std::size_t cell = row + static_cast<std::size_t>(cx - cellX_);
                for (std::uint32_t i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i) {
                    // An item on several cells of the area is taken in the first of them only.
                    const entry& e = slots_[cellSlots_[i]];
                    if (std::max(cellOf(e.bounds.x1), cx1) == cx && std::max(cellOf(e.bounds.y1), cy1) == cy) take(e);
                }
            }
        }
        for (std::uint32_t s : large_) take(slots_[s]);
        for (std::size_t s = packedEnd_; s < slots_.size(); ++s) take(slots_[s]);
    }
    auto before = [](const hit& a, const hit& b) { return a.rank != b.rank ? a.rank < b.rank : a.order < b.order; };
    if (!std::is_sorted(hits_.begin(), hits_.end(), before)) std::sort(hits_.begin(), hits_.end(), before);
    out.reserve(hits_.size());
    for (const hit& h : hits_) out.push_back(h.item);
    if (ranks) {
        ranks->reserve(hits_.size());
        for (const hit& h : hits_) ranks->push_back(h.rank);
    }
    // A query over much of a large page (a whole redraw) leaves no buffer of the page's size behind
    // to lie unused until the next: the caller has the items.
    if (hits_.capacity() > largeHitBuffer) std::vector<hit>().swap(hits_);
}
