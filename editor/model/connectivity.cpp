/*
 * Files a page's wire segments in a hash of grid cells and answers what lies at a point from that
 * index. The constructor gathers the wires, settles the cell size and files the segments;
 * segmentsAt then reads one cell plus the list of overlong segments. connectPins joins pins
 * through this lookup and files the halves that splits produce, while countNets uses it to unite
 * touching wires. Wires added to the page after construction are not in the index. The page
 * functions at the end work without the grid and gather global and interface nets.
 */
#include "editor/model/connectivity.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "editor/model/attribute.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/symdef.h"
#include "editor/model/symitems.h"

namespace {
// Cells a long segment may cover before it is split over them: a bound against a pathological
// page, far above what drawn wires reach with the chosen cell size.
constexpr std::int64_t maxCellsPerSegment = 1 << 16;
}  // namespace

pageConnectivity::pageConnectivity(page* pg, int cellSize) : pg_(pg), cellSize_(cellSize) {
    if (!pg) return;
    pageItemListIter it(&pg->wires);
    std::int64_t total = 0, n = 0;
    for (schitem* item = it.first(); item; item = it.next()) {
        auto* w = static_cast<copper*>(item);
        if (w->flags & ITEM_TRANSIENT) continue;
        wires_.push_back(w);
        for (list2pNode* s = w->segments.head; s; s = s->next) {
            auto* seg = static_cast<segment*>(s->data);
            total += std::max(std::llabs(std::int64_t{seg->endPoint.x} - seg->anchor.x),
                              std::llabs(std::int64_t{seg->endPoint.y} - seg->anchor.y));
            ++n;
        }
    }
    // The mean of the segments' longer sides keeps a typical segment within few cells. Sides of
    // 100 and 300 give 400 / 2 = 200; sides of 4 and 6 give 5, which is raised to 16. With no
    // segments the 64 also avoids a division by zero.
    if (cellSize_ <= 0) cellSize_ = static_cast<int>(std::clamp<std::int64_t>(n ? total / n : 64, 16, 1 << 20));
    grid_.reserve(static_cast<size_t>(n) * 2);
    for (copper* w : wires_) {
        for (list2pNode* s = w->segments.head; s; s = s->next) add(static_cast<segment*>(s->data));
    }
}

std::int64_t pageConnectivity::cell(std::int32_t v) const {
    // Floor division, so that negative coordinates fall in their own cells.
    const std::int64_t x = v;
    // With a cell size of 16, 15 gives 0, -1 gives -(16 / 16) = -1 and -17 gives -(32 / 16) = -2.
    // Plain division would put -1 into cell 0.
    return x >= 0 ? x / cellSize_ : -((-x + cellSize_ - 1) / cellSize_);
}

std::uint64_t pageConnectivity::key(std::int64_t cx, std::int64_t cy) const {
    // The mask matters for a negative cy: its sign bits would otherwise invert the half that holds
    // cx.
    return (static_cast<std::uint64_t>(cx) << 32) ^ (static_cast<std::uint64_t>(cy) & 0xFFFFFFFFu);
}

void pageConnectivity::add(segment* s) {
    if (!s || (s->flags & ITEM_TRANSIENT)) return;
    const std::int64_t x1 = cell(std::min(s->anchor.x, s->endPoint.x)), x2 = cell(std::max(s->anchor.x, s->endPoint.x));
    const std::int64_t y1 = cell(std::min(s->anchor.y, s->endPoint.y)), y2 = cell(std::max(s->anchor.y, s->endPoint.y));
    // The whole bounding rectangle counts, so a diagonal over 1000 by 1000 cells exceeds the bound
    // while a straight wire over 1000 cells does not. An overlong segment is filed under the one
    // reserved key, which segmentsAt reads for each point.
    if ((x2 - x1 + 1) * (y2 - y1 + 1) > maxCellsPerSegment) {
        // Too long for the grid: only its end cells; segmentsAt falls back to the long list.
        grid_[key(INT32_MIN, INT32_MIN)].push_back(s);
        return;
    }
    for (std::int64_t cx = x1; cx <= x2; ++cx) {
        for (std::int64_t cy = y1; cy <= y2; ++cy) grid_[key(cx, cy)].push_back(s);
    }
}

void pageConnectivity::segmentsAt(const point& p, std::vector<segment*>* out) const {
    out->clear();
    for (std::uint64_t k : {key(cell(p.x), cell(p.y)), key(INT32_MIN, INT32_MIN)}) {
        auto found = grid_.find(k);
        if (found == grid_.end()) continue;
        for (segment* s : found->second) {
            // Sharing a cell only means being near, so containsPoint decides. Owner and flags are
            // read at lookup time, so a segment that lost its owner or turned transient after
            // filing is passed over.
            if (s->owner && !(s->flags & ITEM_TRANSIENT) && s->containsPoint(p) &&
                std::find(out->begin(), out->end(), s) == out->end())
                out->push_back(s);
        }
    }
}

int pageConnectivity::connectPins() {
    if (!pg_) return 0;
    int made = 0;
    std::vector<segment*> here;
    pageItemListIter it(&pg_->parts);
    for (schitem* item = it.first(); item; item = it.next()) {
        auto* p = static_cast<epart*>(item);
        for (int i = 0; p->pins && i < p->pinCount; ++i) {
            // The hits are copied into here, so add may grow the grid's lists while the loop below
            // runs.
            segmentsAt(p->pins[i].at, &here);
            for (segment* s : here) {
                segment* half = nullptr;
                const int before = s->owner->junctionList.count();
                s->owner->connectToPin(p, p->pins, i, pg_, nullptr, &half);
                // The new half is unknown to the index until it is filed; without this, later pins
                // lying on it would not be found.
                if (half) add(half);
                made += s->owner->junctionList.count() - before;
            }
        }
    }
    return made;
}

int pageConnectivity::countNets(std::unordered_map<const copper*, int>* netOf) const {
    std::unordered_map<const copper*, int> index;
    index.reserve(wires_.size() * 2);
    for (size_t i = 0; i < wires_.size(); ++i) index.emplace(wires_[i], static_cast<int>(i));
    std::vector<int> parent(wires_.size());
    std::iota(parent.begin(), parent.end(), 0);
    // Finds the representative of a group and shortens the path on the way: 3 -> 2 -> 1 -> 0
    // becomes 3 -> 1 -> 0.
    auto root = [&](int i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    std::vector<segment*> here;
    for (size_t i = 0; i < wires_.size(); ++i) {
        for (list2pNode* n = wires_[i]->segments.head; n; n = n->next) {
            auto* s = static_cast<segment*>(n->data);
            // Looking at the ends also finds a T, where one wire ends inside another. Wires that
            // merely cross have no end at the crossing and are not united by it. Labels play no
            // part.
            for (const point& end : {s->anchor, s->endPoint}) {
                segmentsAt(end, &here);
                for (segment* other : here) {
                    auto found = index.find(other->owner);
                    if (found == index.end()) continue;
                    parent[root(found->second)] = root(static_cast<int>(i));
                }
            }
        }
    }
    int nets = 0;
    std::unordered_map<int, int> netIndex;
    for (size_t i = 0; i < wires_.size(); ++i) {
        // Nets are numbered by first appearance: roots 1, 1, 2 give nets 0, 0, 1.
        auto [pos, fresh] = netIndex.emplace(root(static_cast<int>(i)), nets);
        if (fresh) ++nets;
        if (netOf) (*netOf)[wires_[i]] = pos->second;
    }
    return nets;
}

// --- global and interface nets ------------------------------------------------------------------

namespace {

// The port of the list (walked raw: a collecting list has no page) labelled `name`, or null.
port* portLabelled(portlist* list, const char* name) {
    for (list2pNode* n = list->head; n; n = n->next) {
        auto* p = static_cast<port*>(n->data);
        const char* label = p->signalName(0, nullptr);
        if (label && std::strcmp(label, name) == 0) return p;
    }
    return nullptr;
}

int hasStimulus(schitem* item) {
    char text[256];
    char more[256];
    int kind = 0;
    return item->stimulusInfo(text, sizeof text, &kind, more, sizeof more) ? 1 : 0;
}

void addName(attrList* names, const char* name, const char* value) {
    if (names && name && !names->findByName(name)) names->append(attribute::attributeByName(name, value));
}

}  // namespace

// The result is 0, or msgHiddenPinUnassigned once a hidden pin without a net was reported.
// interfaceNames is filled only when interfacePorts is null.
int page::collectGlobalNets(attrList* globals, portlist* interfacePorts, attrList* interfaceNames, bool unlabelled) {
    if (!globals && !interfacePorts && !interfaceNames) return 0;
    pageItemListIter ports(&this->ports);
    for (schitem* item = ports.first(); item; item = ports.next()) {
        auto* p = static_cast<port*>(item);
        const char* label = p->signalName(0, nullptr);
        if (!label && !(unlabelled && interfacePorts && p->isHierPort())) continue;
        if (p->isHierPort()) {
            if (interfacePorts) {
                port* held = label ? portLabelled(interfacePorts, label) : nullptr;
                if (!held) {
                    if (schitem* copy = p->clone()) interfacePorts->append(static_cast<port*>(copy));
                } else if (hasStimulus(p) && !hasStimulus(held)) {
                    // The copy is made before the held port is taken out, so a failed clone leaves
                    // the list as it was.
                    if (schitem* copy = p->clone()) {
                        list2pPos pos = nullptr;
                        if (interfacePorts->find(held, pos)) interfacePorts->removeAt(pos);
                        delete held;
                        interfacePorts->append(static_cast<port*>(copy));
                    }
                }
            } else {
                addName(interfaceNames, label, "");
            }
        } else if (p->isGlobalPort()) {
            addName(globals, label, label);
        }
    }
    if (!globals) return 0;
    int result = 0;
    pageItemListIter parts(&this->parts);
    for (schitem* item = parts.first(); item; item = parts.next()) {
        auto* p = static_cast<epart*>(item);
        if (!p->symbol || p->symbol->typeLetter() != 'p' || !p->attributes) continue;
        for (int i = 0; p->pins && i < p->pinCount; ++i) {
            char name[300];
            // A pin named VCC is looked up as the attribute ipin(VCC), whose value names the net.
            std::snprintf(name, sizeof name, "ipin(%s)", p->pins[i].pinName());
            attribute* net = p->attributes->findByName(name);
            if (!net) continue;
            const char* value = p->attributes->getValueByName(name);
            if (!value) {
                const char* refdes = p->attributes->getValueById(ATTR_REFDES);
                char text[600];
                std::snprintf(text, sizeof text,
                              "Part '%s' has a hidden pin '%s' that is not assigned to any net (%d, %d), page %d",
                              refdes ? refdes : "", p->pins[i].pinName(), p->anchor.x, p->anchor.y, getNumber());
                reportMessage(msgHiddenPinUnassigned, text);
                result = msgHiddenPinUnassigned;
                continue;
            }
            addName(globals, value, value);
        }
    }
    return result;
}

void page::clearJunctionMarks() {
    pageItemListIter it(&junctions);
    for (schitem* j = it.first(); j; j = it.next()) j->flags &= ~ITEM_MARKED_DELETE;
}
