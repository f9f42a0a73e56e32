// Finding and picking on a page: the item under a point, the connectable items at a point, the
// title block and the extents of the drawing. Every walk uses the lists' visibility rule and
// changes nothing but its out-parameters.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <strings.h>
#include <vector>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/nameutil.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/pageservices.h"
#include "editor/model/pindef.h"
#include "editor/model/schgraph.h"
#include "editor/model/symitems.h"
#include "runtime/list2p.h"

int page::pickTolerance() { return cfg_GRIDSIZE.value / 2; }

namespace {
// How far beyond its bounds an item may still answer a pick (a selection handle's reach).
constexpr int pickMargin = 4;
}  // namespace

void page::itemsInPickReach(const point& p, std::vector<schitem*>& near) {
    const int reach = std::max(pickTolerance(), wirePickTolerance()) + pickMargin;
    itemsIn(box{p.x - reach, p.y - reach, p.x + reach, p.y + reach}, near);
}

int page::wirePickTolerance() {
    int t = pickTolerance() / 2;
    return t < 3 ? t : 3;
}

namespace {

void resetPick(pickRecord* r) {
    *r = pickRecord{};
    r->item = 0;
    r->detail = r->reserved = 0;
    r->rank = r->distanceToBounds = r->distanceFromCentre = r->distanceToShape = INT32_MAX;
}

void freePicks(list2p& picks) {
    for (list2pNode* n = picks.head; n; n = n->next) delete static_cast<pickRecord*>(n->data);
    picks.clear();
}

int symbolType(const basepart* item) { return item && item->symbol ? item->symbol->typeLetter() : 0; }

// The walk both finds make over the page's lists. The cursor's item is passed over; `matchesOf`
// fills an item's matches and gives their count (0 or less: none). With `all` every item's matches
// are gathered and handed to `deliver` at the end, and the sum of the counts is returned. Without,
// the first item with matches after the cursor (the first of all when there is none) becomes the
// cursor, its matches go to `deliver` and their count is returned.
template <class Found, class MatchesOf, class Gather, class Deliver>
int findFromCursor(std::initializer_list<pageItemList*> lists, schitem** cursor, bool all, MatchesOf matchesOf,
                   Gather gather, Deliver deliver) {
    int total = 0;
    Found scratch;
    schitem* lastSeen = nullptr;
    const bool fromStart = !cursor || !*cursor;
    for (pageItemList* l : lists) {
        pageItemListIter it(l);
        for (schitem* item = it.first(); item; item = it.next()) {
            if (cursor && *cursor == item) {
                lastSeen = item;
                continue;
            }
            Found found;
            const int n = matchesOf(item, found);
            if (n <= 0) continue;
            if (all) {
                total += n;
                gather(scratch, found);
                continue;
            }
            if (fromStart || (cursor && lastSeen == *cursor)) {
                if (cursor) *cursor = item;
                deliver(found);
                return n;
            }
            lastSeen = item;
        }
    }
    if (all) deliver(scratch);
    return total;
}

}  // namespace

schitem* page::pickAt(point* p, pickRecord* best) {
    pickRecord local;
    if (!best) best = &local;
    resetPick(best);
    if (!p) return nullptr;
    const int tolerance = pickTolerance();
    const int wireTolerance = wirePickTolerance();
    // Only an item whose bounds come within the tolerance of the point can be hit: the spatial
    // index gives those, in the lists' order (graphics, wires, buses, parts, ports, annotations,
    // view points, markers), so that an equal hit keeps the earlier one as before.
    std::vector<schitem*> near;
    itemsInPickReach(*p, near);
    const itemGrid& grid = spatialIndex();
    schitem* winner = nullptr;
    for (schitem* item : near) {
        {
            const int rank = grid.rankOf(item);
            const int tol = (rank == 1 || rank == 2) ? wireTolerance : tolerance;
            list2p picks;
            int distance = INT32_MAX;
            schitem* hit = item->pickAt(p, tol, &distance, &picks);
            if (!hit) {
                freePicks(picks);
                continue;
            }
            // The hit's own record, else the first one the item gave.
            pickRecord record;
            resetPick(&record);
            pickRecord* chosen = nullptr;
            for (list2pNode* n = picks.head; n; n = n->next) {
                auto* r = static_cast<pickRecord*>(n->data);
                if (r->item == reinterpret_cast<std::intptr_t>(hit)) {
                    chosen = r;
                    break;
                }
            }
            if (!chosen && picks.head) chosen = static_cast<pickRecord*>(picks.head->data);
            if (chosen) record = *chosen;
            freePicks(picks);
            if (!winner || hit->comparePicks(&record, best) < 0) {
                winner = hit;
                *best = record;
            }
        }
    }
    return winner;
}

namespace {

// Inserts a heap record keeping the list in order of distance (equal distances keep their order).
void insertByDistance(list2p* hits, pickRecord* r) {
    list2pPos pos = nullptr;
    for (list2pNode* n = hits->head; n; n = n->next) {
        if (static_cast<pickRecord*>(n->data)->rank > r->rank) {
            pos = n;
            break;
        }
    }
    if (pos) hits->insertBefore(r, pos);
    else hits->append(r);
}

}  // namespace

int page::findConnectableAt(point* p, int tolerance, unsigned kinds, schitem** item, int* pin, list2p* hits) {
    if (item) *item = nullptr;
    if (pin) *pin = 0;
    if (!p) return 0;
    int bestDistance = 100;
    int unique = 0;
    auto consider = [&](schitem* found, int foundPin, int distance) {
        if (distance < bestDistance) {
            bestDistance = distance;
            unique = 1;
            if (item) *item = found;
            if (pin) *pin = foundPin;
        } else if (distance == bestDistance) {
            unique = 0;
        }
    };
    auto pinsOf = [&](pageItemList& l) {
        pageItemListIter it(&l);
        for (schitem* s = it.first(); s; s = it.next()) {
            if (s->flags & ITEM_TRANSIENT) continue;
            schitem* owner = nullptr;
            int index = -1;
            if (!s->pinAtPoint(p, 1, &owner, &index, 1, nullptr, 0)) continue;
            // A pin lies exactly at the point: distance 0.
            consider(owner ? owner : s, index, 0);
            if (hits) {
                auto* r = new pickRecord;
                resetPick(r);
                r->item = reinterpret_cast<std::intptr_t>(owner ? owner : s);
                r->detail = index;
                r->rank = 0;
                insertByDistance(hits, r);
            }
        }
    };
    auto coppersOf = [&](pageItemList& l) {
        pageItemListIter it(&l);
        for (schitem* s = it.first(); s; s = it.next()) {
            int distance = INT32_MAX;
            if (!s->pickAt(p, tolerance, &distance, nullptr)) continue;
            consider(s, 0, distance);
        }
    };
    if (kinds & 1) {
        pinsOf(parts);
        pinsOf(ports);
    }
    if (kinds & 8) {
        pinsOf(markers);
        pinsOf(viewPoints);
    }
    if (kinds & 2) coppersOf(wires);
    if (kinds & 4) coppersOf(buses);
    return unique;
}

annotation* page::findTitleBlock() const {
    typedItemIter<annotation> it(&annotations);
    for (annotation* a = it.first(); a; a = it.next()) {
        if (symbolType(a) == 'k') return a;
    }
    return nullptr;
}

int page::extents(int* left, int* top, int* right, int* bottom) {
    int l = 32767, t = 32767, r = 0, b = 0;
    auto take = [&](box bx) {
        bx.normalize();
        if (bx.x1 < l) l = bx.x1;
        if (bx.y1 < t) t = bx.y1;
        if (bx.x2 > r) r = bx.x2;
        if (bx.y2 > b) b = bx.y2;
    };
    // A part's texts are measured only where they might reach past everything else: the parts'
    // boxes and the other items come first, then each part's texts are judged by boxes that hold
    // them, and only a part whose texts may reach out is measured. A page's fit measured every
    // text at the zoom before the fit, and the fitted view all of them again at its own.
    std::vector<schitem*> withTexts;
    pageItemList* lists[] = {&parts, &wires, &buses, &ports, &graphics, &viewPoints, &annotations, &markers};
    for (pageItemList* list : lists) {
        pageItemListIter it(list);
        for (schitem* item = it.first(); item; item = it.next()) {
            if (list == &annotations) {
                int type = symbolType(static_cast<annotation*>(item));
                if (type == 'k' || type == 'b') continue;
            }
            box bx;
            if (item->boundsBeforeTexts(&bx)) withTexts.push_back(item);
            take(bx);
        }
    }
    textBoundsScope kept(textBounds::kept);  // the texts' bounds, measured once for the page
    for (schitem* item : withTexts) {
        if (item->textsWithin(box{l, t, r, b})) continue;
        box bx;
        item->fullBounds(&bx);
        take(bx);
    }
    if (left) *left = l;
    if (top) *top = t;
    if (right) *right = r;
    if (bottom) *bottom = b;
    return (l > r || t > b) ? 1 : 0;
}

int page::findMatching(attrList* search, list2p* results, schitem** cursor, bool all) {
    return findFromCursor<list2p>(
        {&parts, &ports, &wires, &buses, &annotations, &viewPoints, &markers}, cursor, all,
        [search](schitem* item, list2p& found) { return item->matches(search, &found); },
        [](list2p& scratch, const list2p& found) {
            for (list2pNode* f = found.head; f; f = f->next) scratch.append(f->data);
        },
        [results](const list2p& found) {
            if (!results) return;
            for (list2pNode* f = found.head; f; f = f->next) {
                list2pPos pos = nullptr;
                if (!results->find(f->data, pos)) results->append(f->data);
            }
        });
}

schitem* page::nearestSegmentAt(point* p, point* nearest) {
    if (!p) return nullptr;
    const int tolerance = pickTolerance();
    int best = tolerance + 1;
    schitem* winner = nullptr;
    for (culist* l : {&wires, &buses}) {
        typedItemIter<copper> it(l);
        for (copper* c = it.first(); c; c = it.next()) {
            for (list2pNode* n = c->segments.head; n; n = n->next) {
                auto* s = static_cast<segment*>(n->data);
                if (s->flags & ITEM_TRANSIENT) continue;
                point q;
                const int d = s->nearestPoint(*p, &q, tolerance);
                if (d < 0 || d >= best) continue;
                best = d;
                winner = s;
                if (nearest) *nearest = q;
            }
        }
    }
    return winner;
}

int page::signalNameInUse(schitem* except, const char* name) {
    if (!name || !*name) return 0;
    const std::uint32_t skipId = except ? except->itemId : 0;
    for (pageItemList* l :
         {static_cast<pageItemList*>(&ports), static_cast<pageItemList*>(&buses), static_cast<pageItemList*>(&wires)}) {
        pageItemListIter it(l);
        for (schitem* item = it.first(); item; item = it.next()) {
            if (except && item->itemId == skipId) continue;
            const char* signal = item->signalName(-1, nullptr);
            if (!signal || !*signal) continue;
            if (compareBusNames(signal, name) == 0 || busMemberIndex(signal, name) >= 0) return 1;
        }
    }
    return 0;
}

attribute* page::pickAttributeAt(point* p, schitem** owner, int* sub, pickRecord* best) {
    pickRecord local;
    pickRecord& bestRecord = best ? *best : local;
    resetPick(&bestRecord);
    if (owner) *owner = nullptr;
    if (sub) *sub = 0;
    if (!p) return nullptr;
    attribute* found = nullptr;
    // A text is hit only inside its box, which lies in its item's full bounds: the items whose
    // bounds come near the point are asked (every one was, each click, a walk of the page), with
    // the reach of an item's pick (a text measured at another zoom may stand a little wider), in
    // the lists' order (wires, buses, parts, ports, annotations, view points, markers; graphics
    // have no attributes), so that an equal hit keeps the earlier one as before.
    std::vector<schitem*> near;
    itemsInPickReach(*p, near);
    for (schitem* item : near) {
        schitem* itemOwner = nullptr;
        pickRecord record;
        resetPick(&record);
        attribute* a = item->pickAttribute(p, &itemOwner, 0, &record);
        if (!a || (found && !isPickBetter(record, bestRecord))) continue;
        found = a;
        bestRecord = record;
        if (owner) *owner = itemOwner ? itemOwner : item;
        if (sub) *sub = record.detail;
    }
    return found;
}

pindef* page::findBlockPinAt(point* p, int, schitem** owner, pickRecord* best) {
    if (owner) *owner = nullptr;
    if (best) resetPick(best);
    if (!p) return nullptr;
    pageItemListIter it(&parts);
    for (schitem* s = it.first(); s; s = it.next()) {
        // Ordinary parts answer the pin query too; only a block's pins are wanted here.
        if (!s->isBlock()) continue;
        schitem* found = nullptr;
        int pin = -1;
        if (!s->pinAtPoint(p, 0, &found, &pin, 1, nullptr, 0)) continue;
        if (!found) found = s;
        symdef* sym = found->symbolDef();
        if (!sym || pin < 0 || pin >= sym->pinCount()) continue;
        if (owner) *owner = found;
        if (best) {
            best->item = reinterpret_cast<std::intptr_t>(found);
            best->detail = pin;
            best->rank = 0;
        }
        return sym->pinAt(pin);
    }
    return nullptr;
}

schitem* page::findBlockAt(point* p, void** answer) {
    if (answer) *answer = nullptr;
    if (!p) return nullptr;
    const int tolerance = pickTolerance();
    pageItemListIter it(&parts);
    for (schitem* s = it.first(); s; s = it.next()) {
        list2p picks;
        int distance = INT32_MAX;
        schitem* hit = s->pickAt(p, tolerance, &distance, &picks);
        freePicks(picks);
        if (!hit || !s->isBlock()) continue;
        char* view = s->viewFileName("DEFAULT");
        if (!view) continue;
        if (answer) *answer = view;
        return s;
    }
    return nullptr;
}

schitem* page::findWireAtPackagePin(const char* packageRef, const char* pinNumber) {
    if (!packageRef || !pinNumber) return nullptr;
    attrList search;
    search.append(attribute::attributeById(ATTR_PKGREF, packageRef));
    search.append(attribute::attributeByName("PINNO", pinNumber));
    pageItemListIter it(&parts);
    for (schitem* s = it.first(); s; s = it.next()) {
        auto* pt = dynamic_cast<part*>(s);
        if (!pt || !s->matches(&search, nullptr)) continue;
        schitem* wire = nullptr;
        pt->findWireOnPinNumber(pinNumber, &wire);
        return wire;
    }
    return nullptr;
}

namespace {

// 1 when the schematic name's netlist node (through the alias lookup) is `name`, any case.
bool namesNode(netAliasLookup& alias, const std::string& schematicName, const char* name) {
    std::string node;
    return alias.translateName(schematicName.c_str(), node) && strcasecmp(node.c_str(), name) == 0;
}

// A pin the part joins to a net by an "ipin(<pin>)" attribute instead of a wire: it has no
// netlist name of its own.
bool isImplicitPin(part& p, const char* pinName) {
    const std::string key = std::string("ipin(") + pinName + ")";
    if (p.attributes && p.attributes->findByName(key.c_str())) return true;
    const attrList* defaults = p.symbol ? p.symbol->defaultAttributes() : nullptr;
    return defaults && defaults->findByName(key.c_str());
}

}  // namespace

int page::findByNetlistName(const char* name, std::vector<foundItem>* found, schitem** cursor, bool all) {
    netAliasLookup* alias = design ? design->aliasLookup() : nullptr;
    if (!name || !*name || !alias) return 0;
    const std::string path = design->hierarchyPathText();

    // The records an item gives when its netlist name is the one asked for (none otherwise).
    auto recordsOf = [&](schitem* item, std::vector<foundItem>& out) {
        if (auto* p = dynamic_cast<part*>(item)) {
            const char* refdes = p->attributes ? p->attributes->getValueById(ATTR_REFDES) : nullptr;
            if (!refdes || !*refdes || !p->pins) return;
            for (int i = 0; i < p->pinCount; ++i) {
                const char* pinName = p->pins[i].pinName();
                if (!pinName || !*pinName || isImplicitPin(*p, pinName)) continue;
                const std::string pinText = legalNetSymbols(withoutBrackets(path + refdes + ":" + pinName));
                if (namesNode(*alias, pinText, name)) out.push_back({design, p, this, i});
            }
            return;
        }
        std::string net;
        if (item->hierarchicalNetName(0, path.c_str(), net) != 0 || net.empty() || !namesNode(*alias, net, name))
            return;
        if (auto* c = dynamic_cast<copper*>(item)) {
            for (list2pNode* n = c->segments.head; n; n = n->next) {
                auto* seg = static_cast<schitem*>(n->data);
                if (!(seg->flags & ITEM_TRANSIENT)) out.push_back({design, seg, this, -1});
            }
            return;
        }
        out.push_back({design, item, this, -1});
    };
    auto keep = [&](const std::vector<foundItem>& records) {
        for (const foundItem& r : records) {
            if (!(r.item->flags & ITEM_TRANSIENT) && dynamic_cast<segment*>(r.item))
                r.item->flags = (r.item->flags & ~ITEM_SELECTION) | 1u;
            if (!found) continue;
            bool listed = false;
            for (const foundItem& f : *found) listed = listed || (f.item == r.item && f.pin == r.pin);
            if (!listed) found->push_back(r);
        }
    };

    return findFromCursor<std::vector<foundItem>>(
        {&wires, &buses, &parts, &ports}, cursor, all,
        [&recordsOf](schitem* item, std::vector<foundItem>& records) {
            recordsOf(item, records);
            return static_cast<int>(records.size());
        },
        [](std::vector<foundItem>& scratch, const std::vector<foundItem>& records) {
            scratch.insert(scratch.end(), records.begin(), records.end());
        },
        keep);
}
