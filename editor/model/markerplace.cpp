// Joining a marker to what lies under its pin, and connecting a placed marker for the viewer.
#include "editor/model/markerplace.h"

#include <string>
#include <vector>

#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/refdes.h"
#include "editor/model/symitems.h"

namespace {

bool live(const schitem* item) { return item && !(item->flags & ITEM_TRANSIENT); }

// The visible items of a list as they are before the join: versions made while joining are not
// visited again.
std::vector<schitem*> itemsOf(pageItemList& list) {
    std::vector<schitem*> out;
    pageItemListIter it(&list);
    for (schitem* item = it.first(); item; item = it.next()) out.push_back(item);
    return out;
}

// What the marker's junctions reach: a part (a pin), something else (a net) or nothing.
int joinedSoFar(marker* m) {
    int met = markerJoin::none;
    for (list2pNode* n = m->pinJunctions.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        schitem* other = j ? j->getConnectionsOf(m) : nullptr;
        if (!other) continue;
        if (dynamic_cast<part*>(other)) return markerJoin::pin;
        met = markerJoin::net;
    }
    return met;
}

}  // namespace

int joinMarkerOnPage(marker* m, page* pg, list2p* rebuilt) {
    if (!m || !pg || !m->pins || !m->symbol) return markerJoin::none;
    // Pins first (a join there is a join to a pin), then ports and view points.
    for (pageItemList* list : {static_cast<pageItemList*>(&pg->parts), static_cast<pageItemList*>(&pg->ports),
                               static_cast<pageItemList*>(&pg->viewPoints)}) {
        for (schitem* item : itemsOf(*list)) {
            if (item != m && live(item) && item->itemId != m->itemId) m->connectPinsTo(static_cast<epart*>(item), pg);
        }
    }
    // Then the wires and buses passing through a pin: for a marker of a net only. A current or
    // device marker measures a part's pin; the wire under it would only be split for nothing (and
    // a marker refused there would leave that split to be given up with its step).
    const int kind = m->kind();
    if (kind == MARKER_CURRENT || kind == MARKER_DEVICE) return joinedSoFar(m);
    list2p scratch;
    for (int i = 0; i < m->pinCount; ++i) {
        const pinInstance& p = m->pins[i];
        if (!p.pin || p.pin->hidden) continue;
        for (pageItemList* list : {static_cast<pageItemList*>(&pg->wires), static_cast<pageItemList*>(&pg->buses)}) {
            for (schitem* item : itemsOf(*list)) {
                auto* c = static_cast<copper*>(item);
                if (!live(c) || !c->segmentAt(p.at) || c->hasJunctionWith(m, p.at)) continue;
                copper* current = c->currentVersionOn(pg);
                if (!current) current = c;
                current->connectToPin(m, m->pins, i, pg, rebuilt ? rebuilt : &scratch, nullptr);
            }
        }
    }
    return joinedSoFar(m);
}

unsigned connectMarker(marker* m, refdesCounters* counters, page* pg, const char* label) {
    if (!m) return msgMarkerIgnored;
    if (m->kind() == MARKER_VOLTAGEDIFF) {
        const char* side = m->attributes ? m->attributes->getValueById(ATTR_NODE) : nullptr;
        if (!side || !*side) m->setMarkerNode("+");
        if (label && *label) {
            m->assignLabelOn(nullptr, label, nullptr, nullptr);
        } else {
            // A label of the pair's own: the marker's template numbered by the design's counters.
            const attribute* now = m->attributes ? m->attributes->findById(ATTR_LABEL) : nullptr;
            const std::string templ = now && now->value && *now->value ? now->value : "MARKER?";
            const std::string numbered = counters ? counters->expand(templ.c_str()) : templ;
            m->assignLabelOn(nullptr, numbered.c_str(), nullptr, nullptr);
        }
    }
    const std::string path = pg && pg->design ? pg->design->hierarchyPathText() : std::string();
    return m->markerViewerUpdate(pg, path.c_str());
}
