#include "editor/model/spatialindex.h"

#include <algorithm>

int itemGrid::cellOf(std::int32_t v) {
    // Page coordinates lie in the 16-bit range; anything beyond is kept on the border cells.
    const std::int32_t clamped = std::clamp<std::int32_t>(v, -32768, 32767);
    return (clamped + 32768) >> cellShift;
}

void itemGrid::insert(schitem* item, const box& bounds, int rank, std::uint64_t order) {
    if (!item) return;
    remove(item);
    entry e;
    e.bounds.x1 = bounds.xmin();
    e.bounds.y1 = bounds.ymin();
    e.bounds.x2 = bounds.xmax();
    e.bounds.y2 = bounds.ymax();
    e.rank = rank;
    e.order = order;
    e.cx1 = cellOf(e.bounds.x1);
    e.cy1 = cellOf(e.bounds.y1);
    e.cx2 = cellOf(e.bounds.x2);
    e.cy2 = cellOf(e.bounds.y2);
    const long long cells = static_cast<long long>(e.cx2 - e.cx1 + 1) * (e.cy2 - e.cy1 + 1);
    e.large = cells > largeCellCount;
    if (e.large) {
        large_.push_back(item);
    } else {
        for (int cx = e.cx1; cx <= e.cx2; ++cx)
            for (int cy = e.cy1; cy <= e.cy2; ++cy) cells_[key(cx, cy)].push_back(item);
    }
    entries_.emplace(item, e);
}

void itemGrid::unlink(schitem* item, const entry& e) {
    auto drop = [item](std::vector<schitem*>& v) {
        auto at = std::find(v.begin(), v.end(), item);
        if (at == v.end()) return;
        *at = v.back();
        v.pop_back();
    };
    if (e.large) {
        drop(large_);
        return;
    }
    for (int cx = e.cx1; cx <= e.cx2; ++cx)
        for (int cy = e.cy1; cy <= e.cy2; ++cy) {
            auto cell = cells_.find(key(cx, cy));
            if (cell == cells_.end()) continue;
            drop(cell->second);
            if (cell->second.empty()) cells_.erase(cell);
        }
}

void itemGrid::remove(schitem* item) {
    auto at = entries_.find(item);
    if (at == entries_.end()) return;
    unlink(item, at->second);
    entries_.erase(at);
}

void itemGrid::clear() {
    entries_.clear();
    cells_.clear();
    large_.clear();
}

void itemGrid::query(const box& area, std::vector<schitem*>& out) const {
    out.clear();
    hits_.clear();
    const std::uint64_t mark = ++queryCount_;
    const int x1 = area.xmin(), y1 = area.ymin(), x2 = area.xmax(), y2 = area.ymax();
    auto take = [&](schitem* item) {
        const entry& e = entries_.find(item)->second;
        if (e.seen == mark) return;
        e.seen = mark;
        if (e.bounds.x2 < x1 || e.bounds.x1 > x2 || e.bounds.y2 < y1 || e.bounds.y1 > y2) return;
        hits_.push_back(hit{e.rank, e.order, item});
    };
    const int cx1 = cellOf(x1), cy1 = cellOf(y1), cx2 = cellOf(x2), cy2 = cellOf(y2);
    const long long span = static_cast<long long>(cx2 - cx1 + 1) * (cy2 - cy1 + 1);
    if (span > static_cast<long long>(cells_.size())) {
        for (const auto& cell : cells_)
            for (schitem* item : cell.second) take(item);
    } else {
        for (int cx = cx1; cx <= cx2; ++cx)
            for (int cy = cy1; cy <= cy2; ++cy) {
                auto cell = cells_.find(key(cx, cy));
                if (cell == cells_.end()) continue;
                for (schitem* item : cell->second) take(item);
            }
    }
    for (schitem* item : large_) take(item);
    std::sort(hits_.begin(), hits_.end(),
              [](const hit& a, const hit& b) { return a.rank != b.rank ? a.rank < b.rank : a.order < b.order; });
    out.reserve(hits_.size());
    for (const hit& h : hits_) out.push_back(h.item);
}
