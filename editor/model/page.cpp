#include "editor/model/page.h"
#include "editor/model/heldjunction.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <cstring>
#include <span>
#include <strings.h>
#include <unordered_set>
#include <vector>

#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/attribute.h"
#include "editor/model/conductorarea.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/markerplace.h"
#include "editor/model/modelhooks.h"
#include "editor/model/pointermap.h"
#include "editor/model/schgraph.h"
#include "editor/model/sheets.h"
#include "editor/model/symitems.h"
#include "editor/model/zborder.h"

void designLink::translatorValue(const char*, char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
}

// --- pageItemList -------------------------------------------------------------------------------

// The nodes of a long list by item, with the list's ends and length when it was made: a list
// changed only through its own operations keeps them; one that differs was changed as a plain
// list and is looked at again.
struct pageItemList::nodeIndex {
    pointerMap<list2pNode*> nodes;  // each item's first node
    list2pNode* head = nullptr;
    list2pNode* tail = nullptr;
    const void* headItem = nullptr;  // a node taken and given again holds another item
    const void* tailItem = nullptr;
    std::int32_t last = -2;
    bool matches(const list2p& l) const {
        return last == l.last && head == l.head && tail == l.tail && headItem == (l.head ? l.head->data : nullptr) &&
               tailItem == (l.tail ? l.tail->data : nullptr);
    }
    bool repeated = false;  // an item held by two nodes (a list never should)
    void add(list2pNode* n, bool atHead = false) {
        auto [at, added] = nodes.emplace(n->data, n);
        if (added) return;
        repeated = true;
        if (atHead) *at = n;  // put before the node that was first
    }
};

namespace {
// Shorter lists are searched: the look-up pays for itself only past this length.
constexpr std::int32_t indexedLength = 32;

// The look-ups of the lists that have one now: a few lists of each page open, so the lists
// themselves (every wire and part holds one) carry no pointer for them. Never destroyed, as a
// page may go after the statics do.
using nodeIndexTable = std::unordered_map<const pageItemList*, std::unique_ptr<pageItemList::nodeIndex>>;
nodeIndexTable& nodeIndexes() {
    static auto* table = new nodeIndexTable;
    return *table;
}

// Where each list with a page finds the page's time stamp, by the list's number; the numbers of
// lists gone are given again. Number 0 stands for no page.
std::vector<const std::int32_t*>& stampTable() {
    static auto* table = new std::vector<const std::int32_t*>(1, nullptr);
    return *table;
}
std::vector<std::uint32_t>& freeStampSlots() {
    static auto* slots = new std::vector<std::uint32_t>;
    return *slots;
}
}  // namespace

const std::int32_t* const* pageItemList::stampSlots_ = nullptr;

pageItemList::nodeIndex& pageItemList::nodeIndexOf() const { return *nodeIndexes().find(this)->second; }

pageItemList::nodeIndex& pageItemList::newNodeIndex() const {
    std::unique_ptr<nodeIndex>& index = nodeIndexes()[this];
    index = std::make_unique<nodeIndex>();
    indexed_ = 1;
    return *index;
}

void pageItemList::dropIndex() const {
    nodeIndexes().erase(this);
    indexed_ = 0;
}

void pageItemList::letGo() {
    if (indexed_) dropIndex();
    setPage(nullptr);
}

void pageItemList::setPage(page* pg) {
    std::vector<const std::int32_t*>& table = stampTable();
    if (stampSlot_) {
        table[stampSlot_] = nullptr;
        freeStampSlots().push_back(stampSlot_);
        stampSlot_ = 0;
    }
    if (!pg) return;
    std::uint32_t slot;
    if (!freeStampSlots().empty()) {
        slot = freeStampSlots().back();
        freeStampSlots().pop_back();
        table[slot] = &pg->currentStamp;
    } else {
        slot = static_cast<std::uint32_t>(table.size());
        table.push_back(&pg->currentStamp);
        stampSlots_ = table.data();
    }
    stampSlot_ = slot;
}

void pageItemList::noteSynced(nodeIndex& index) const {
    index.head = head;
    index.tail = tail;
    index.headItem = head ? head->data : nullptr;
    index.tailItem = tail ? tail->data : nullptr;
    index.last = last;
}

void pageItemList::noteAdded(list2pNode* n) {
    nodeIndex& index = nodeIndexOf();
    const bool atTail = n == tail, atHead = n == head;
    const bool before = atTail ? index.tail == n->prev && index.head == head &&
                                     index.headItem == (head ? head->data : nullptr) &&
                                     index.tailItem == (n->prev ? n->prev->data : nullptr)
                               : atHead && index.head == n->next && index.tail == tail &&
                                     index.tailItem == (tail ? tail->data : nullptr) &&
                                     index.headItem == (n->next ? n->next->data : nullptr);
    if (index.last + 1 != last || !before) {
        dropIndex();  // changed meanwhile as a plain list: made again when next asked
        return;
    }
    index.add(n, n == head);
    noteSynced(index);
}

pageItemList::nodeIndex* pageItemList::noteRemoving(list2pNode* n) {
    nodeIndex& index = nodeIndexOf();
    if (!index.matches(*this)) {
        dropIndex();
        return nullptr;
    }
    list2pNode** at = index.nodes.find(n->data);
    if (!at || *at != n) return &index;
    // Another node holding the item (a list never should) takes over as its first.
    list2pNode* other = index.repeated ? n->next : nullptr;
    while (other && other->data != n->data) other = other->next;
    if (other) *at = other;
    else index.nodes.erase(n->data);
    return &index;
}

list2pNode* pageItemList::insertAfter(void* element, list2pPos& pos) {
    if (indexed_) dropIndex();
    return list2p::insertAfter(element, pos);
}

list2pNode* pageItemList::insertBefore(void* element, list2pPos& pos) {
    if (indexed_) dropIndex();
    return list2p::insertBefore(element, pos);
}

int pageItemList::find(const void* element, list2pPos& pos) const {
    if (!indexable_ || last < indexedLength) {
        if (indexed_) dropIndex();
        return list2p::find(element, pos);
    }
    if (indexed_ && !nodeIndexOf().matches(*this)) dropIndex();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!indexed_) {
            nodeIndex& index = newNodeIndex();
            index.nodes.reserve(static_cast<std::size_t>(last) + 1);
            for (list2pNode* n = head; n; n = n->next) index.add(n);
            noteSynced();
        }
        nodeIndex& index = nodeIndexOf();
        list2pNode* const* at = index.nodes.find(element);
        if (!at) return 0;
        if ((*at)->data == element) {
            pos = *at;
            return 1;
        }
        dropIndex();  // a node given another item as a plain list: looked at again
    }
    return 0;
}

int pageItemList::addUnique(void* element, list2pPos& pos) {
    list2pPos found = nullptr;
    if (find(element, found)) return 0;
    if (pos) insertAfter(element, pos);
    else pos = append(element);
    return 1;
}

int pageItemList::verify(page*) {
    for (list2pNode* n = head; n; n = n->next) {
        auto* item = static_cast<schitem*>(n->data);
        if (item && !isVisible(item, true)) continue;
        if (!verifyItem(item, 0)) return 0;
    }
    for (list2pNode* n = head; n; n = n->next) {
        for (list2pNode* m = n->next; m; m = m->next) {
            if (m->data == n->data) return 0;
        }
    }
    return 1;
}

schitem* pageItemList::firstVisible(list2pPos* pos) const {
    if (!pos) return nullptr;
    *pos = head;
    while (*pos && !isVisible(static_cast<schitem*>((*pos)->data), true)) *pos = (*pos)->next;
    return *pos ? static_cast<schitem*>((*pos)->data) : nullptr;
}

schitem* pageItemList::nextVisible(list2pPos* pos) const {
    if (!pos || !*pos) return nullptr;
    *pos = (*pos)->next;
    while (*pos && !isVisible(static_cast<schitem*>((*pos)->data), true)) *pos = (*pos)->next;
    return *pos ? static_cast<schitem*>((*pos)->data) : nullptr;
}

int pageItemList::count() const {
    if (!stampSlot_) return last + 1;
    int n = 0;
    for (list2pNode* node = head; node; node = node->next) {
        if (isVisible(static_cast<schitem*>(node->data), true)) ++n;
    }
    return n;
}

schitem* pageItemListIter::find(const schitem* item) {
    list2pPos pos = nullptr;
    if (!list || !plist()->find(item, pos)) return nullptr;
    current = pos;
    return static_cast<schitem*>(pos->data);
}

void pageItemListIter::removeCurrent() {
    if (!list || !current) return;
    list2pPos pos = current;
    list2pNode* before = current->prev;
    const_cast<pageItemList*>(plist())->removeAt(pos);
    // Stand on the node before, so that next() gives the item that followed.
    current = before;
}

// --- page ---------------------------------------------------------------------------------------

namespace {

int sheetLetterFromConfig() {
    int letter = cfg_pageSize.value;
    return (letter > 0 && letter < 128) ? validSheetLetter(char(letter), nullptr) : 'A';
}

}  // namespace

page::page(int, designLink* owningDesign, pageLocation* loc)
    : junctions(this),
      parts(this),
      ports(this),
      wires(this),
      graphics(this),
      buses(this),
      viewPoints(this),
      annotations(this),
      markers(this),
      location(loc),
      design(owningDesign) {
    touch();
    for (pageItemList* l : {static_cast<pageItemList*>(&junctions), static_cast<pageItemList*>(&parts),
                            static_cast<pageItemList*>(&ports), static_cast<pageItemList*>(&wires),
                            static_cast<pageItemList*>(&graphics), static_cast<pageItemList*>(&buses),
                            static_cast<pageItemList*>(&viewPoints), static_cast<pageItemList*>(&annotations),
                            static_cast<pageItemList*>(&markers), static_cast<pageItemList*>(&parkedJunctions)})
        l->keepNodeIndex();
    border = new zborder('A');
    pageAttributes = new attrList;
    if (location) location->pg = this;
    sheetLetter = sheetLetterFromConfig();
    if (sheetLetter == 'X') {
        ownWidth = cfg_pageSizeXUser.value;
        ownHeight = cfg_pageSizeYUser.value;
    } else if (sheetLetter == 'x') {
        ownWidth = cfg_pageSizeXUser0.value;
        ownHeight = cfg_pageSizeYUser0.value;
    }
    unitLetter = sheetUnit(sheetLetter);
    heldInstanceAttributes = new attrList;
    definedInstanceAttributes = new attrList;
    retiredInstanceAttributes = new attrList;
    supersededDefinitions = new attrList;
}

page::~page() {
    forgetHeldJunctions(this);
    notifyChange(pageChangeKind::closing, true);
    observers_.clear();
    deleteEveryItem();
    if (pageAttributes) {
        pageAttributes->deleteAll(0);
        delete pageAttributes;
    }
    // The instance attributes made on this page go, each once: the held ones (not those the
    // design's list owns, 0x010), every defined one, and the retired ones, whose items are gone
    // now. An attribute in two of the lists is deleted once.
    std::unordered_set<attribute*> owned;
    std::vector<attribute*> toDelete;
    auto collect = [&](attrList* list, unsigned keepFlags) {
        if (!list) return;
        for (list2pNode* n = list->head; n; n = n->next) {
            attribute* a = list->at(n);
            if (!(a->flags & keepFlags) && owned.insert(a).second) toDelete.push_back(a);
        }
    };
    collect(heldInstanceAttributes, ATTR_ELSEWHERE);
    collect(definedInstanceAttributes, 0);
    collect(retiredInstanceAttributes, ATTR_ELSEWHERE);
    for (attribute* a : toDelete) delete a;
    for (attrList* list : {heldInstanceAttributes, definedInstanceAttributes, retiredInstanceAttributes}) {
        if (!list) continue;
        list->releaseAll();
        delete list;
    }
    if (supersededDefinitions) {
        supersededDefinitions->releaseAll();
        delete supersededDefinitions;
    }
    if (location && location->pg == this) location->pg = nullptr;
    delete border;
}

int page::verify(int) {
    pageItemList* lists[] = {&junctions, &parts,      &ports,       &wires,  &graphics,
                             &buses,     &viewPoints, &annotations, &markers};
    // Every check runs, so that one report shows every finding.
    int sound = 1;
    for (pageItemList* l : lists) {
        if (!l->verify(this)) sound = 0;
    }
    if (!verifyIdsAndJunctions()) sound = 0;
    return sound;
}

void page::deleteItems(pageItemList& list, bool fromTail) {
    if (fromTail) {
        for (list2pNode* n = list.tail; n; n = n->prev) delete static_cast<schitem*>(n->data);
    } else {
        for (list2pNode* n = list.head; n; n = n->next) delete static_cast<schitem*>(n->data);
    }
    list.clear();
}

void page::deleteEveryItem() {
    itemsChanged();
    if (pageAttributes) {
        for (list2pNode* n = pageAttributes->head; n; n = n->next) delete pageAttributes->at(n);
        pageAttributes->releaseAll();
    }
    // A junction parked while still in the circuit is deleted once, with the circuit's list.
    std::unordered_set<const void*> inCircuit;
    if (parkedJunctions.head) {
        for (list2pNode* n = junctions.head; n; n = n->next) inCircuit.insert(n->data);
    }
    for (list2pNode* n = parkedJunctions.head; n;) {
        list2pNode* following = n->next;
        if (inCircuit.count(n->data)) {
            list2pPos pos = n;
            parkedJunctions.removeAt(pos);
        }
        n = following;
    }
    deleteItems(junctions, false);
    deleteItems(parts, true);
    deleteItems(ports, true);
    deleteItems(wires, true);
    deleteItems(graphics, true);
    deleteItems(buses, true);
    deleteItems(annotations, true);
    deleteItems(viewPoints, true);
    deleteItems(markers, true);
    deleteItems(parkedJunctions, false);
    for (schitem* item : stepLeftovers_) delete item;
    stepLeftovers_.clear();
    clearTouched();
}

void page::setLocation(designLink* newDesign, pageLocation* newLocation) {
    if (location && location != newLocation && location->pg == this) location->pg = nullptr;
    design = newDesign;
    location = newLocation;
    if (location) location->pg = this;
}

std::uint32_t page::nextItemId() { return design ? design->nextItemId() : 0; }

// --- adding and removing ------------------------------------------------------------------------

void page::touch() {
    static std::uint64_t last = 0;
    revision_ = ++last;
}

void page::markModified(int notifyDesign) {
    touch();
    state |= PAGE_MODIFIED | PAGE_CHANGED;
    // Every change arms the design's autosave and its change mark; only an edit of the user's
    // gives the design a new change time.
    if (design) {
        design->modified = 1;
        if (notifyDesign) design->setModified(1);
        else design->pageChanged();
    }
}

void page::stampItem(schitem* item) {
    if (!item) return;
    settleRedo();
    item->stamp = currentStamp;
    if (schitem* owner = item->ownerCopper(); owner && owner != item) owner->stamp = currentStamp;
}

namespace {

int takeOut(pageItemList& list, schitem* item) {
    list2pPos pos = nullptr;
    if (!item || !list.find(item, pos)) return 1;
    list.removeAt(pos);
    return 0;
}

// The marker's answer when it met no part's pin (or, measuring a net, nothing): by kind.
unsigned unjoinedMarkerMessage(const marker* m) {
    switch (m->kind()) {
    case MARKER_DEVICE: return msgDeviceMarkerNeedsPin;
    case MARKER_CURRENT: return msgCurrentMarkerIgnored;
    default: return msgMarkerIgnored;
    }
}

}  // namespace

// The joining walks (pins with pins, wires and buses with the new item) are made by the connection
// support; until then an added item joins nothing and the calling order below is what stays.
int page::addPart(part* p, list2p*, int relinkOnly) {
    if (!p) return 0;
    if (!relinkOnly) parts.append(p);
    markModified(1);
    return 0;
}

int page::addPort(port* p, list2p*, int relinkOnly) {
    if (!p) return 0;
    if (!relinkOnly) ports.append(p);
    markModified(1);
    return 0;
}

int page::addSimViewPoint(setviewpt* v, list2p*, int relinkOnly) {
    if (!v) return 0;
    if (!relinkOnly) viewPoints.append(v);
    // A view point shows its values and does not tell the design; other symbols of the list do.
    markModified(1);
    return 0;
}

int page::addMarker(marker* m, list2p* rebuilt, int relinkOnly) {
    if (!m) return 0;
    const int met = joinMarkerOnPage(m, this, rebuilt);
    if (!relinkOnly) markers.append(m);
    markModified(design && !design->collectsAllData() ? 1 : 0);
    // A device or current marker measures a part's pin; any other marker a net.
    if (met == markerJoin::pin) return 0;
    const int kind = m->kind();
    if (met == markerJoin::net && kind != MARKER_DEVICE && kind != MARKER_CURRENT) return 0;
    return static_cast<int>(unjoinedMarkerMessage(m));
}

copper* page::addWire(copper* w) {
    markModified(1);
    wires.append(w);
    stampItem(w);
    return w;
}

copper* page::addBus(copper* b) {
    markModified(1);
    buses.append(b);
    stampItem(b);
    return b;
}

int page::addGraphic(schGraph* g) {
    markModified(0);
    graphics.append(g);
    stampItem(g);
    return 0;
}

int page::addAnnotation(annotation* a) {
    markModified(0);
    if (pageAttributes && a) {
        for (int id : {int(ATTR_PAGESIZE), int(ATTR_PAGETITLE), int(ATTR_PAGENO), int(ATTR_PAGECOUNT)}) {
            if (const char* value = pageAttributes->getValueById(id)) a->setAttributeValue(id, value);
        }
    }
    annotations.append(a);
    stampItem(a);
    return 0;
}

int page::addJunction(junction* j) {
    junctions.append(j);
    if (j && j->stamp == 0) stampItem(j);
    return 0;
}

int page::removePart(part* p) { return takeOut(parts, p); }
int page::removePort(port* p) { return takeOut(ports, p); }

int page::removeGraphic(schGraph* g) {
    if (takeOut(graphics, g)) return 1;
    markModified(0);
    return 0;
}

int page::removeAnnotation(annotation* a) {
    if (takeOut(annotations, a)) return 1;
    markModified(0);
    return 0;
}

copper* page::removeWire(copper* w) {
    takeOut(wires, w);
    return w;
}

copper* page::removeBus(copper* b) {
    takeOut(buses, b);
    return b;
}

int page::removeSimViewPoint(setviewpt* v) {
    if (takeOut(viewPoints, v)) return 1;
    markModified(0);
    return 0;
}

int page::removeMarker(marker* m) {
    if (takeOut(markers, m)) return 1;
    markModified(design && !design->collectsAllData() ? 1 : 0);
    return 0;
}

int page::removeJunction(junction* j) {
    if (takeOut(junctions, j)) return 1;
    markModified(1);
    parkJunction(j);
    if (j->stamp > 1 && j->stamp < currentStamp) j->undoVersion(this);
    return 0;
}

int page::parkJunction(junction* j) {
    if (!j) return 0;
    list2pPos pos = nullptr;
    const int added = parkedJunctions.addUnique(j, pos);
    if (added) noteJunctionMove(j, true);
    return added;
}

int page::unparkJunction(junction* j) {
    if (takeOut(parkedJunctions, j)) return 0;  // was not parked
    noteJunctionMove(j, false);
    return 1;
}

void page::noteJunctionMove(junction* j, bool wasOnPage) {
    settleRedo();
    // Only the first move counts: it tells where the junction was before the step.
    if (stepBegun && j->stamp >= 1 && j->stamp < currentStamp) stepJunctionHome_.emplace(j, wasOnPage);
}

void page::restoreStepJunctions() {
    if (stepJunctionHome_.empty()) return;
    // Only junctions the lists hold now are touched: one the step deleted is not looked at.
    std::vector<junction*> back, away;
    for (list2pNode* n = parkedJunctions.head; n; n = n->next) {
        auto at = stepJunctionHome_.find(static_cast<junction*>(n->data));
        if (at != stepJunctionHome_.end() && at->second) back.push_back(at->first);
    }
    for (list2pNode* n = junctions.head; n; n = n->next) {
        auto at = stepJunctionHome_.find(static_cast<junction*>(n->data));
        if (at != stepJunctionHome_.end() && !at->second) away.push_back(at->first);
    }
    stepJunctionHome_.clear();
    for (junction* j : away) {
        takeOut(junctions, j);
        list2pPos pos = nullptr;
        parkedJunctions.addUnique(j, pos);
    }
    // Back on the page, named by the items on its sides as they were before the step (the step
    // took it out of the lists of items it did not make versions of).
    for (junction* j : back) {
        takeOut(parkedJunctions, j);
        j->undoVersion(this);
        j->linkIntoList(this);
        for (junctionSide& side : j->side) {
            jnlist* list = side.item ? side.item->junctions() : nullptr;
            list2pPos pos = nullptr;
            if (list) list->addUnique(j, pos);
        }
    }
}

schitem* pageItemFinder::find(std::uint32_t id) {
    if (!pg_) return nullptr;
    if (!built_) {
        built_ = true;
        // The same lists in the same order as findItem: the first visible item of an id wins.
        const pageItemList* lists[] = {&pg_->parts, &pg_->ports,      &pg_->wires,       &pg_->graphics,
                                       &pg_->buses, &pg_->viewPoints, &pg_->annotations, &pg_->markers};
        for (const pageItemList* l : lists) {
            pageItemListIter it(l);
            for (schitem* item = it.first(); item; item = it.next()) {
                byId_.try_emplace(item->itemId, item);
                if (l == &pg_->wires || l == &pg_->buses) {
                    auto* c = static_cast<copper*>(item);
                    for (list2pNode* n = c->segments.head; n; n = n->next) {
                        auto* s = static_cast<schitem*>(n->data);
                        byId_.try_emplace(s->itemId, s);
                    }
                }
            }
        }
    }
    auto at = byId_.find(id);
    return at == byId_.end() ? nullptr : at->second;
}

schitem* page::findItem(std::uint32_t id) const {
    const pageItemList* lists[] = {&parts, &ports, &wires, &graphics, &buses, &viewPoints, &annotations, &markers};
    for (const pageItemList* l : lists) {
        pageItemListIter it(l);
        for (schitem* item = it.first(); item; item = it.next()) {
            if (item->itemId == id) return item;
            if (l == &wires || l == &buses) {
                auto* c = static_cast<copper*>(item);
                for (list2pNode* n = c->segments.head; n; n = n->next) {
                    auto* s = static_cast<schitem*>(n->data);
                    if (s->itemId == id) return s;
                }
            }
        }
    }
    return nullptr;
}

// --- drawing and attributes ---------------------------------------------------------------------

int page::draw(drawenv* dev, int mode) {
    if (border) {
        // The border frames the page's sheet as the device measures it now.
        int width = 0, height = 0, letter = 'A';
        getSheetSize(&width, &height, &letter, nullptr);
        border->set(letter, width, height);
        border->draw(dev, mode);
    }
    auto drawList = [dev, mode](pageItemList& list, bool skipMarked) {
        pageItemListIter it(&list);
        for (schitem* item = it.first(); item; item = it.next()) {
            if (skipMarked && (item->flags & ITEM_MARKED_DELETE)) continue;
            item->draw(dev, mode);
        }
    };
    drawList(parts, true);
    drawList(ports, true);
    drawList(buses, false);
    drawList(annotations, true);
    drawList(viewPoints, true);
    drawList(markers, true);
    if (isSimulationOnly() && dev) {
        COLORREF previous = dev->setPenColor(theLayers().layer(LAYER_FOREGROUND).info.LineColor);
        dev->drawText("SIMULATION ONLY PAGE", 0, 0, 200, 'l', 't', 0, 0, 0);
        dev->setPenColor(previous);
    }
    drawList(wires, false);
    for (list2pNode* n = junctions.head; n; n = n->next) {
        auto* j = static_cast<schitem*>(n->data);
        if (!(j->flags & ITEM_MARKED_DELETE)) j->draw(dev, mode);
    }
    // The parts' pin-level texts (bias values) once more, above the wires drawn after the parts.
    // Segment-level extras of wires come with their support.
    {
        pageItemListIter it(&parts);
        for (schitem* item = it.first(); item; item = it.next())
            if (!(item->flags & ITEM_MARKED_DELETE)) static_cast<part*>(item)->drawPinNumbers(dev);
    }
    drawList(graphics, true);
    return 0;
}

int page::drawArea(drawenv* dev, int mode, const box& area) {
    if (!dev) return 0;
    if (border) {
        int width = 0, height = 0, letter = 'A';
        getSheetSize(&width, &height, &letter, nullptr);
        border->set(letter, width, height);
        border->draw(dev, &area);
    }
    std::vector<schitem*> near;
    std::vector<int> ranks;
    spatialIndex().query(area, near, &ranks);
    // By rank (graphics 0, wires 1, buses 2, parts 3, ports 4, annotations 5, view points 6,
    // markers 7), painted in the order of a whole-page drawing. The index answers by rank, so each
    // rank's items are one run of its answer (no copy of them: a page fitted to the window has
    // every item in the area).
    std::array<std::size_t, 9> rankStart{};
    for (int rank = 0; rank <= 8; ++rank)
        rankStart[static_cast<std::size_t>(rank)] =
            static_cast<std::size_t>(std::lower_bound(ranks.begin(), ranks.end(), rank) - ranks.begin());
    auto ofRank = [&](int rank) {
        return std::span<schitem* const>(near.data() + rankStart[static_cast<std::size_t>(rank)],
                                         near.data() + rankStart[static_cast<std::size_t>(rank) + 1]);
    };
    auto drawRank = [&](int rank, bool skipMarked) {
        for (schitem* item : ofRank(rank)) {
            if (skipMarked && (item->flags & ITEM_MARKED_DELETE)) continue;
            item->draw(dev, mode);
        }
    };
    drawRank(3, true);
    drawRank(4, true);
    drawRank(2, false);
    drawRank(5, true);
    drawRank(6, true);
    drawRank(7, true);
    if (isSimulationOnly()) {
        COLORREF previous = dev->setPenColor(theLayers().layer(LAYER_FOREGROUND).info.LineColor);
        dev->drawText("SIMULATION ONLY PAGE", 0, 0, 200, 'l', 't', 0, 0, 0);
        dev->setPenColor(previous);
    }
    drawRank(1, false);
    // Junction dots are not indexed: those whose point lies in the area (with the dot's radius).
    box reach = area;
    reach.normalize();
    reach.inflate(3);
    for (list2pNode* n = junctions.head; n; n = n->next) {
        auto* j = static_cast<schitem*>(n->data);
        if (!(j->flags & ITEM_MARKED_DELETE) && reach.containsPoint(j->anchor)) j->draw(dev, mode);
    }
    for (schitem* item : ofRank(3))
        if (!(item->flags & ITEM_MARKED_DELETE)) static_cast<part*>(item)->drawPinNumbers(dev);
    drawRank(0, true);
    return 0;
}

int page::setAttributeValue(int id, const char* value) {
    if (!pageAttributes) return 0;
    attribute* a = pageAttributes->findById(id);
    if (!a) return 0;
    a->setValue(value);
    int changed = 0;
    anniter it(annotations);
    for (annotation* an = it.first(); an; an = it.next()) {
        if (an->setAttributeValue(id, value)) changed = 1;
    }
    return changed;
}

int page::setAttributeByName(const char* name, const char* value) {
    if (!pageAttributes) pageAttributes = new attrList;
    if (attribute* a = pageAttributes->findByName(name)) {
        a->setValue(value);
    } else {
        pageAttributes->append(attribute::attributeByName(name, value));
    }
    return 0;
}

attribute* page::findAttribute(const char* name, const char* value) const {
    if (!pageAttributes || !name) return nullptr;
    for (list2pNode* n = pageAttributes->head; n; n = n->next) {
        attribute* a = pageAttributes->at(n);
        if (strcasecmp(a->name(), name) != 0) continue;
        if (!value || std::strcmp(a->value, value) == 0) return a;
    }
    return nullptr;
}

int page::isSimulationOnly() const { return pageAttributes && pageAttributes->findById(ATTR_SIMULATIONONLY) ? 1 : 0; }

void page::setSimulationOnly(int on) {
    if (!pageAttributes) pageAttributes = new attrList;
    attribute* existing = pageAttributes->findById(ATTR_SIMULATIONONLY);
    if (on && !existing) {
        pageAttributes->append(attribute::attributeById(ATTR_SIMULATIONONLY, "", LAYER_ATTRIBUTES));
    } else if (!on && existing) {
        pageAttributes->remove(existing);
        delete existing;
    } else {
        return;
    }
    markModified(0);
}

void page::clearBiasValues() {
    cuiter w(wires);
    for (copper* c = w.first(); c; c = w.next()) c->clearBiasValues();
    partiter p(parts);
    for (part* item = p.first(); item; item = p.next()) item->clearBiasValues();
}

void page::addStandardAttributes() {
    if (!pageAttributes) return;
    char number[16];
    pageAttributes->append(
        attribute::attributeById(ATTR_PAGETITLE, location ? location->title.c_str() : "", LAYER_ATTRIBUTES));
    std::snprintf(number, sizeof number, "%d", getNumber());
    pageAttributes->append(attribute::attributeById(ATTR_PAGENO, number, LAYER_ATTRIBUTES));
    char paper[5] = "A";
    getSheetPaper(sheetLetter, paper, nullptr, nullptr);
    pageAttributes->append(attribute::attributeById(ATTR_PAGESIZE, paper, LAYER_ATTRIBUTES));
    number[0] = '\0';
    if (design) std::snprintf(number, sizeof number, "%d", design->pageCount());
    pageAttributes->append(attribute::attributeById(ATTR_PAGECOUNT, number, LAYER_ATTRIBUTES));
}

void page::rootDesignName(std::string* out) const {
    if (!out) return;
    out->clear();
    if (design) *out = design->rootName();
}

void page::translatorValue(const char* name, char* buffer, int size) const {
    if (design) design->translatorValue(name, buffer, size);
    else if (buffer && size > 0) buffer[0] = '\0';
}

void page::pathText(char* buffer, int size) const {
    if (!buffer || size <= 0) return;
    std::string path = design ? design->instancePath() : std::string();
    std::snprintf(buffer, static_cast<size_t>(size), "%s%d;", path.c_str(), getNumber());
}

void page::setDeviceExtents() {}

marker* page::findMarker(const char* label, const char* node) const {
    markeriter it(markers);
    for (marker* m = it.first(); m; m = it.next()) {
        attribute* l = m->findAttribute("LABEL");
        attribute* n = m->findAttribute("NODE");
        if (!l || !n || !label || !node) continue;
        if (strcasecmp(l->value, label) == 0 && strcasecmp(n->value, node) == 0) return m;
    }
    return nullptr;
}

void page::saveModifiedState(pageModifiedState* record) const {
    if (!record) return;
    record->state = state;
    record->designModified = design ? design->modified : 0;
}

void page::restoreModifiedState(const pageModifiedState* record) {
    if (!record) return;
    state = record->state;
    if (design) design->modified = record->designModified;
}

namespace {
template <typename Fn>
void forEachVisible(page& pg, Fn fn) {
    pageItemList* lists[] = {&pg.parts, &pg.ports,      &pg.wires,       &pg.graphics,
                             &pg.buses, &pg.viewPoints, &pg.annotations, &pg.markers};
    for (pageItemList* l : lists) {
        pageItemListIter it(l);
        for (schitem* item = it.first(); item; item = it.next()) fn(item);
    }
}
}  // namespace

void page::removeTargetAttributes() {
    forEachVisible(*this, [](schitem* item) { item->removeTargetAttributes(); });
}

void page::updateTextExtents() {
    forEachVisible(*this, [](schitem* item) { item->updateAttributeExtents(); });
}

int page::linkVersions(schitem* item, schitem* other, int mode) {
    if (!item) return 0;
    int result = 0;
    if (mode == 1) {
        result = item->parkJunctions(this, 0);
        if (result) return result;
    }
    if (other) result = item->moveJunctionsTo(this, other);
    return result;
}

// --- time stamps and versions -------------------------------------------------------------------

void page::advanceTimestamp() {
    touch();
    ++currentStamp;
    if (currentStamp > highestStamp) highestStamp = currentStamp;
}

void page::stepBack() {
    touch();
    if (currentStamp > 1) --currentStamp;
}

std::uintptr_t page::touchedKey(const schitem* item) {
    // Ids and addresses never collide: an id key has its low bit set, addresses are aligned.
    if (item->itemId) return (static_cast<std::uintptr_t>(item->itemId) << 1) | 1u;
    return reinterpret_cast<std::uintptr_t>(item->older);
}

void page::appendTouched(schitem* item, std::uintptr_t key) {
    list2pNode* node = touched.append(item);
    touchedUnfiled_.emplace_back(key, item);
    auto [at, added] = touchedPlaces_.emplace(item, touchedPlace{node, key});
    if (!added) touchedAgain_.push_back({item, touchedPlace{node, key}});
}

void page::fileTouched() {
    if (touchedUnfiled_.empty()) return;
    // Room made only when the table is full, and then for twice as many: a reserve of the exact
    // count rehashed the whole table whenever the count moved, up or down (a delete files and
    // lets go of an entry or two for each item it takes).
    const std::size_t needed = touchedIndex_.size() + touchedUnfiled_.size();
    if (static_cast<double>(needed) >
        static_cast<double>(touchedIndex_.bucket_count()) * touchedIndex_.max_load_factor())
        touchedIndex_.reserve(2 * needed);
    for (const auto& [key, item] : touchedUnfiled_) touchedIndex_.emplace(key, item);
    touchedUnfiled_.clear();
}

int page::addTouched(schitem* item) {
    if (!item || touchedPlaces_.contains(item)) return 0;
    appendTouched(item, touchedKey(item));
    return 1;
}

int page::removeTouched(schitem* item) {
    if (!item) return 0;
    touchedPlace* at = touchedPlaces_.find(item);
    if (!at) return 0;
    fileTouched();
    // The item's first node in the list goes, with the look-up entry it was filed under.
    const touchedPlace place = *at;
    list2pPos pos = place.node;
    touched.removeAt(pos);
    auto range = touchedIndex_.equal_range(place.key);
    for (auto i = range.first; i != range.second; ++i) {
        if (i->second == item) {
            touchedIndex_.erase(i);
            break;
        }
    }
    // An item named twice (rare) keeps its next node.
    auto again = std::find_if(touchedAgain_.begin(), touchedAgain_.end(),
                              [item](const std::pair<schitem*, touchedPlace>& e) { return e.first == item; });
    if (again == touchedAgain_.end()) {
        touchedPlaces_.erase(item);
    } else {
        *at = again->second;
        touchedAgain_.erase(again);
    }
    return 1;
}

void page::clearTouched() {
    touched.clear();
    touchedIndex_.clear();
    touchedUnfiled_.clear();
    touchedPlaces_.clear();
    touchedAgain_.clear();
}

schitem* page::versionFor(schitem* item) {
    if (!item) return nullptr;
    if (scopeOpen && !stepBegun) beginStep();
    settleRedo();
    // The item itself, or its version: one with the same id, or for an item without an id, one
    // whose ancestor is the item; neither reverted nor left from an earlier step.
    auto usable = [this](const schitem* t) {
        return !(t->flags & ITEM_REVERTED) && !(t->stamp != 0 && t->stamp < currentStamp);
    };
    if (usable(item) && touchedPlaces_.contains(item)) return item;
    fileTouched();
    std::uintptr_t versionKey = item->itemId ? touchedKey(item) : reinterpret_cast<std::uintptr_t>(item);
    auto range = touchedIndex_.equal_range(versionKey);
    for (auto i = range.first; i != range.second; ++i) {
        schitem* t = i->second;
        if (!usable(t)) continue;
        if (item->itemId ? t->itemId == item->itemId : t->older == item) return t;
    }
    // An item that became current in this very step is its own version.
    if (item->stamp >= currentStamp && !(item->flags & ITEM_SUPERSEDED)) {
        addTouched(item);
        return item;
    }
    schitem* version = item->newVersionCopy(this);
    if (!version) return nullptr;
    version->stamp = 0;
    // A version without an id is found through the item it replaces.
    appendTouched(version, version->itemId ? touchedKey(version) : reinterpret_cast<std::uintptr_t>(item));
    return version;
}

// --- the least step machinery: undo, redo, commit, discarding the redo future -------------------
// The edit scope, deletion records, junction parking and the redraw of touched items grow on
// these with the edit-step support.

namespace {

template <typename Fn>
void forEachItem(page& pg, Fn fn) {
    pageItemList* lists[] = {&pg.junctions, &pg.parts,      &pg.ports,       &pg.wires,  &pg.graphics,
                             &pg.buses,     &pg.viewPoints, &pg.annotations, &pg.markers};
    for (pageItemList* l : lists) {
        for (list2pNode* n = l->head; n;) {
            list2pNode* following = n->next;
            fn(*l, n);
            n = following;
        }
    }
}

}  // namespace

namespace {

// The eight lists of versioned items in the order the step machinery walks them, and whether
// items of the list have connections (graphics and annotations have none).
struct steppedList {
    pageItemList* list;
    bool connected;
    bool isPart;
};

std::vector<steppedList> steppedLists(page& pg) {
    return {{&pg.parts, true, true},         {&pg.ports, true, false},  {&pg.wires, true, false},
            {&pg.graphics, false, false},    {&pg.buses, true, false},  {&pg.viewPoints, true, false},
            {&pg.annotations, false, false}, {&pg.markers, true, false}};
}

void forgetJunction(junction* j);

}  // namespace

// The junctions of a page, on it and parked, by the items their sides name, made at the first
// version a batch lets go and kept by what the letting go changes (a side handed to the version
// that stands, a junction deleted). Nothing else changes a junction while a batch walks, so every
// junction naming a version is found here; each one found is still looked at as the walk of the
// list looked at it (in the list, naming the version). The look-ups are tables in one array and
// the junctions filed under an item a chain in one more: a save after an edit of a whole large
// page lets a version of every item go, where tables of nodes spent their time missing the cache
// and in the allocator, making and freeing a node or two for every junction of the page.
struct pageReleaseBatch {
    // A junction filed under an item; the item's entries are a chain, the last filed first.
    struct filed {
        junction* j = nullptr;
        std::uint32_t order = 0;  // the junction's place in the page's list
        std::uint32_t next = 0;   // the item's next entry (its index + 1), 0 after the last
    };
    struct goneMark {};

    page& pg;
    bool holder;  // false inside an outer batch of the page, which keeps the look-up
    bool built = false;
    std::vector<filed> entries;
    pointerMap<std::uint32_t> onPage, parked;  // an item's first entry (its index + 1)
    pointerFilter named;                       // the items filed in either
    pointerMap<goneMark> gone;

    explicit pageReleaseBatch(page& p) : pg(p), holder(!p.releaseBatch_) {
        if (holder) pg.releaseBatch_ = this;
    }
    ~pageReleaseBatch() {
        if (holder) pg.releaseBatch_ = nullptr;
    }
    pageReleaseBatch(const pageReleaseBatch&) = delete;
    pageReleaseBatch& operator=(const pageReleaseBatch&) = delete;

    static pageReleaseBatch* of(page& p) { return p.releaseBatch_; }
    static void junctionGone(page& p, const junction* j) {
        if (p.releaseBatch_ && p.releaseBatch_->built) p.releaseBatch_->gone.emplace(j, goneMark{});
    }
    void file(pointerMap<std::uint32_t>& by, junction* j, std::uint32_t order) {
        for (const junctionSide& side : j->side) {
            if (!side.item) continue;
            named.add(side.item);
            std::uint32_t& first = *by.emplace(side.item, 0).first;
            if (first && entries[first - 1].j == j) continue;
            entries.push_back(filed{j, order, first});
            first = static_cast<std::uint32_t>(entries.size());
        }
    }
    void build() {
        if (built) return;
        built = true;
        std::size_t count = 0, parkedCount = 0;
        for (list2pNode* n = pg.junctions.head; n; n = n->next) ++count;
        for (list2pNode* n = pg.parkedJunctions.head; n; n = n->next) ++parkedCount;
        entries.reserve(2 * (count + parkedCount));
        named.reset(2 * (count + parkedCount));
        onPage.reserve(2 * count);
        parked.reserve(2 * parkedCount);
        std::uint32_t at = 0;
        for (list2pNode* n = pg.junctions.head; n; n = n->next) file(onPage, static_cast<junction*>(n->data), at++);
        for (list2pNode* n = pg.parkedJunctions.head; n; n = n->next) file(parked, static_cast<junction*>(n->data), 0);
    }
};

namespace {

// A junction of the list names the item on one of its sides.
bool namesItem(const jnlist* listing, const schitem* item) {
    for (list2pNode* n = listing ? listing->head : nullptr; n; n = n->next) {
        const auto* j = static_cast<const junction*>(n->data);
        if (j->side[0].item == item || j->side[1].item == item) return true;
    }
    return false;
}

void releaseFromJunctionsInBatch(pageReleaseBatch& batch, page& pg, schitem* item) {
    batch.build();
    // Most versions a save lets go are named by no junction.
    if (!batch.named.mayHold(item)) return;
    auto names = [item](const junction* j) { return j->side[0].item == item || j->side[1].item == item; };
    if (const std::uint32_t* first = batch.parked.find(item)) {
        for (std::uint32_t e = *first; e; e = batch.entries[e - 1].next) {
            junction* j = batch.entries[e - 1].j;
            list2pPos pos = nullptr;
            if (batch.gone.contains(j) || !pg.parkedJunctions.find(j, pos)) continue;
            for (junctionSide& side : j->side)
                if (side.item == item) side.item = nullptr;
        }
        batch.parked.erase(item);
    }
    const std::uint32_t* first = batch.onPage.find(item);
    if (!first) return;
    // Each with its place in the page's list.
    std::vector<std::pair<std::uint32_t, junction*>> naming;
    for (std::uint32_t e = *first; e; e = batch.entries[e - 1].next) {
        const pageReleaseBatch::filed& f = batch.entries[e - 1];
        list2pPos pos = nullptr;
        if (!batch.gone.contains(f.j) && pg.junctions.find(f.j, pos) && names(f.j)) naming.emplace_back(f.order, f.j);
    }
    batch.onPage.erase(item);
    // In the order of the page's list, as a walk of it meets them.
    std::sort(naming.begin(), naming.end());
    naming.erase(std::unique(naming.begin(), naming.end()), naming.end());
    schitem* now = nullptr;
    bool looked = false;
    for (const auto& [order, j] : naming) {
        if (!looked) {
            now = pg.findItem(item->itemId);
            if (now == item || (now && now->isDeletionRecord())) now = nullptr;
            looked = true;
        }
        if (now && !dynamic_cast<segment*>(item) && !dynamic_cast<segment*>(now)) {
            j->replaceSideItem(item, now, 0);
            if (jnlist* list = now->junctions()) {
                list2pPos pos = nullptr;
                list->addUnique(j, pos);
            }
            // Other sides of the same id took `now` too: it is filed under it.
            batch.file(batch.onPage, j, order);
        } else {
            for (junctionSide& side : j->side)
                if (side.item == item) side.item = nullptr;
            forgetJunction(j);
            list2pPos pos = nullptr;
            if (pg.junctions.find(j, pos)) pg.junctions.removeAt(pos);
            pg.removeTouched(j);
            batch.gone.emplace(j, pageReleaseBatch::goneMark{});
            delete j;
        }
    }
}

// No junction names a version the page lets go: a junction of the redo future forgets that side;
// one on the page is handed to the item's version that stands now, or, with none, leaves the page
// with the connection it made. `listing`, when given, lists every junction that can name the item:
// when none of them does, the page's lists (long on a large page, and walked for each item a
// step deletes) are not walked.
void releaseFromJunctions(page& pg, schitem* item, const jnlist* listing) {
    if (pageReleaseBatch* batch = pageReleaseBatch::of(pg)) {
        releaseFromJunctionsInBatch(*batch, pg, item);
        return;
    }
    if (listing && !namesItem(listing, item)) return;
    for (list2pNode* n = pg.parkedJunctions.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        for (junctionSide& side : j->side)
            if (side.item == item) side.item = nullptr;
    }
    schitem* now = nullptr;
    bool looked = false;
    for (list2pNode* n = pg.junctions.head; n;) {
        list2pNode* following = n->next;
        auto* j = static_cast<junction*>(n->data);
        if (j->side[0].item == item || j->side[1].item == item) {
            if (!looked) {
                now = pg.findItem(item->itemId);
                if (now == item || (now && now->isDeletionRecord())) now = nullptr;
                looked = true;
            }
            if (now && !dynamic_cast<segment*>(item) && !dynamic_cast<segment*>(now)) {
                j->replaceSideItem(item, now, 0);
                if (jnlist* list = now->junctions()) {
                    list2pPos pos = nullptr;
                    list->addUnique(j, pos);
                }
            } else {
                for (junctionSide& side : j->side)
                    if (side.item == item) side.item = nullptr;
                forgetJunction(j);
                list2pPos pos = n;
                pg.junctions.removeAt(pos);
                pg.removeTouched(j);
                delete j;
            }
        }
        n = following;
    }
}

// A part version the history lets go settles its instance attributes first (the item never
// deletes them itself). The step's touched list does not own what it names: the version leaves
// it, and a wire's or bus's version takes its segments out too (a split made in the step put
// its new segment there).
void settleLeaving(page& pg, schitem* item) {
    if (auto* p = dynamic_cast<part*>(item)) p->dropInstanceAttributes(&pg);
    if (pg.touched.head) {
        pg.removeTouched(item);
        if (auto* c = dynamic_cast<copper*>(item))
            for (list2pNode* n = c->segments.head; n; n = n->next) pg.removeTouched(static_cast<schitem*>(n->data));
    }
}

// Lets a version go: settled, out of every junction, deleted. `listing`: as for
// releaseFromJunctions.
void dropVersion(page& pg, schitem* item, const jnlist* listing = nullptr) {
    settleLeaving(pg, item);
    if (auto* j = dynamic_cast<junction*>(item)) pageReleaseBatch::junctionGone(pg, j);
    else releaseFromJunctions(pg, item, listing);
    delete item;
}

// A junction the item lists names it.
bool namedByListed(schitem* item) { return namesItem(item->junctions(), item); }

// Takes the junction out of the junction lists of the items on its sides and of their earlier
// versions.
void forgetJunction(junction* j) {
    for (const junctionSide& side : j->side) {
        for (schitem* item = side.item; item; item = item->older) {
            jnlist* list = item->junctions();
            list2pPos pos = nullptr;
            if (list && list->find(j, pos)) list->removeAt(pos);
        }
    }
}

void deleteListItem(page& pg, pageItemList& l, list2pNode* n, bool) {
    auto* item = static_cast<schitem*>(n->data);
    list2pPos pos = n;
    l.removeAt(pos);
    dropVersion(pg, item);
}

// What an item shows on the page, damaged: a wire's or bus's segments and labels (it has no area
// of its own as an item), another item's own area, and the dots of the junctions it lists.
void damageShown(drawenv* sink, schitem* item) {
    if (!sink || !item) return;
    if (!invalidateConductor(sink, item)) item->invalidate(sink);
    if (jnlist* joined = item->junctions())
        for (list2pNode* n = joined->head; n; n = n->next) static_cast<junction*>(n->data)->invalidateArea(sink);
}

// The dots of the step's junctions and of the versions they replace, shown or taken away by an
// undo or a redo of the step.
void damageStepJunctions(page& pg, std::int32_t step) {
    if (!pg.damage()) return;
    for (jnlist* list : {&pg.junctions, &pg.parkedJunctions})
        for (list2pNode* n = list->head; n; n = n->next) {
            auto* j = static_cast<junction*>(n->data);
            if (j->stamp != step) continue;
            drawenv* sink = pg.damage();
            if (!sink) return;
            j->invalidateArea(sink);
            if (auto* older = dynamic_cast<junction*>(j->older)) older->invalidateArea(sink);
        }
}

}  // namespace

int page::undo(hierPath*) {
    touch();
    const std::int32_t stampBefore = currentStamp;
    clearTouched();
    int changed = 0;
    for (;;) {
        if (currentStamp <= 1) {
            if (!changed) return 0;
            break;
        }
        const std::int32_t step = currentStamp;
        damageStepJunctions(*this, step);
        // Junction versions of the step give their ancestors back; on their own they do not count
        // as a change of the page.
        for (list2pNode* n = junctions.tail; n; n = n->prev) {
            auto* j = static_cast<schitem*>(n->data);
            if (j->stamp != step) continue;
            if (!j->undoVersion(this) && j->older) addTouched(j->older);
        }
        for (const steppedList& sl : steppedLists(*this)) {
            for (list2pNode* n = sl.list->tail; n; n = n->prev) {
                auto* item = static_cast<schitem*>(n->data);
                if (item->stamp != step) {
                    if (item->stamp < step) break;
                    continue;
                }
                if (item->flags & ITEM_SUPERSEDED) continue;
                changed = 1;
                if (item->undoVersion(this)) continue;
                item->erase(damage(), 0);
                if (sl.connected) item->disconnect(damage(), 0);
                damageShown(damage(), item);
                if (item->older) addTouched(item->older);
                if (sl.connected && item->parkJunctions(this, 0) == 0 && item->older)
                    item->moveJunctionsTo(this, item->older);
            }
        }
        damageStepJunctions(*this, step);
        stepBack();
        if (changed) break;
    }
    state |= PAGE_CHANGED;
    for (list2pNode* n = touched.head; n; n = n->next) static_cast<schitem*>(n->data)->flags &= ~ITEM_SUPERSEDED;
    updateTouched(1);
    touchedNotified_ = 1;
    indexStamps(currentStamp, stampBefore, false);
    notifyChange(pageChangeKind::undo);
    return changed;
}

int page::redo(hierPath*) {
    touch();
    const std::int32_t stampBefore = currentStamp;
    clearTouched();
    int changed = 0;
    for (;;) {
        if (currentStamp >= highestStamp) {
            if (!changed) return 0;
            break;
        }
        const std::int32_t step = currentStamp + 1;
        damageStepJunctions(*this, step);
        for (list2pNode* n = junctions.head; n; n = n->next) {
            auto* j = static_cast<schitem*>(n->data);
            if (j->stamp != step || (j->flags & ITEM_SUPERSEDED)) continue;
            if (!j->redoVersion(this) && j->older) j->older->flags |= ITEM_SUPERSEDED;
        }
        for (const steppedList& sl : steppedLists(*this)) {
            for (list2pNode* n = sl.list->head; n; n = n->next) {
                auto* item = static_cast<schitem*>(n->data);
                if (item->stamp > step) break;
                if (item->stamp != step || (item->flags & ITEM_SUPERSEDED)) continue;
                changed = 1;
                if (item->redoVersion(this)) continue;
                if (schitem* older = item->older) {
                    older->flags |= ITEM_SUPERSEDED;
                    older->erase(damage(), 0);
                    if (sl.connected) older->disconnect(damage(), 0);
                    damageShown(damage(), older);
                    if (sl.connected && older->parkJunctions(this, 0) == 0) older->moveJunctionsTo(this, item);
                }
                addTouched(item);
            }
        }
        damageStepJunctions(*this, step);
        advanceTimestamp();
        if (changed) break;
    }
    state |= PAGE_CHANGED;
    updateTouched(1);
    touchedNotified_ = 1;
    indexStamps(stampBefore, currentStamp, false);
    notifyChange(pageChangeKind::redo);
    return changed;
}

int page::updateTouched(int rejoin) {
    list2p work;
    // Each wire or part once, in the order first met: a step of the whole page gathers them by a
    // look-up, not by a search of what was gathered (a table in one array: no allocation an item).
    struct gatheredMark {};
    pointerMap<gatheredMark> gathered;
    list2p met;
    for (list2pNode* n = touched.head; n; n = n->next) {
        auto* item = static_cast<schitem*>(n->data);
        if (item->flags & ITEM_TRANSIENT) continue;
        item->collectForRejoin(&met);
        for (list2pNode* m = met.head; m; m = m->next)
            if (gathered.emplace(m->data, gatheredMark{}).second) work.append(m->data);
        met.clear();
        if (rejoin) item->addJunctionsToPage(this);
        const schitem* owner = item->ownerCopperConst();
        if (!owner || owner == item) {
            damageShown(damage(), item->older);
            damageShown(damage(), item);
        }
    }
    // Joining the gathered wires and buses again is the conductors' business; their joined items
    // are gathered here so that they bring their junctions up to date.
    for (list2pNode* n = work.head; n; n = n->next) {
        list2p joined;
        static_cast<schitem*>(n->data)->collectJoinedItems(&joined);
        joined.clear();
    }
    work.clear();
    return 0;
}

void page::discardRedo() {
    discardStamps(currentStamp, std::numeric_limits<std::int32_t>::max());
    highestStamp = currentStamp;
}

void page::discardStamps(std::int32_t low, std::int32_t high) {
    pageReleaseBatch batch(*this);
    auto going = [low, high](const schitem* item) { return item->stamp > low && item->stamp <= high; };
    for (auto at = stepNames_.begin(); at != stepNames_.end();)
        at = at->first > low && at->first <= high ? stepNames_.erase(at) : std::next(at);
    for (list2pNode* n = parkedJunctions.head; n;) {
        list2pNode* following = n->next;
        auto* j = static_cast<schitem*>(n->data);
        if (going(j)) {
            list2pPos pos = n;
            parkedJunctions.removeAt(pos);
            forgetJunction(static_cast<junction*>(j));
            pageReleaseBatch::junctionGone(*this, static_cast<junction*>(j));
            delete j;
        }
        n = following;
    }
    for (list2pNode* n = junctions.head; n;) {
        list2pNode* following = n->next;
        if (going(static_cast<schitem*>(n->data))) {
            // An item of an earlier step that the junction joined (a part's pin touched by a wire of
            // the discarded step) must not keep naming it.
            forgetJunction(static_cast<junction*>(n->data));
            deleteListItem(*this, junctions, n, false);
        }
        n = following;
    }
    // The lists are in stamp order, except that a step's own items follow a future it holds set
    // aside: the walk from the tail passes over items later than `high` and stops at `low`.
    for (const steppedList& sl : steppedLists(*this)) {
        for (list2pNode* n = sl.list->tail; n;) {
            list2pNode* previous = n->prev;
            auto* item = static_cast<schitem*>(n->data);
            if (item->stamp <= low) break;
            if (going(item)) deleteListItem(*this, *sl.list, n, sl.isPart);
            n = previous;
        }
    }
}

void page::setRedoAside() {
    redoAside_.clear();
    if (highestStamp <= currentStamp) return;
    redoAside r;
    r.from = currentStamp;
    r.keptHighest = highestStamp;
    const std::int32_t from = currentStamp;
    auto lift = [&r](schitem* item) {
        item->stamp += asideLift;
        r.lifted.push_back(item);
    };
    for (jnlist* list : {&parkedJunctions, &junctions})
        for (list2pNode* n = list->head; n; n = n->next)
            if (static_cast<schitem*>(n->data)->stamp > from) lift(static_cast<schitem*>(n->data));
    for (const steppedList& sl : steppedLists(*this)) {
        for (list2pNode* n = sl.list->tail; n; n = n->prev) {
            auto* item = static_cast<schitem*>(n->data);
            if (item->stamp <= from) break;
            lift(item);
            if (auto* c = dynamic_cast<copper*>(item))
                for (list2pNode* m = c->segments.head; m; m = m->next)
                    if (static_cast<schitem*>(m->data)->stamp > from) lift(static_cast<schitem*>(m->data));
        }
    }
    for (auto at = stepNames_.begin(); at != stepNames_.end();) {
        if (at->first > from) {
            r.names.insert(*at);
            at = stepNames_.erase(at);
        } else {
            ++at;
        }
    }
    highestStamp = currentStamp;
    redoAside_.push_back(std::move(r));
    itemsChanged();
}

void page::settleRedo() {
    if (redoAside_.empty()) return;
    redoAside_.clear();
    discardStamps(asideLift, std::numeric_limits<std::int32_t>::max());
    itemsChanged();
}

void page::restoreRedo() {
    if (redoAside_.empty()) return;
    redoAside r = std::move(redoAside_.front());
    redoAside_.clear();
    for (schitem* item : r.lifted) item->stamp -= asideLift;
    for (auto& name : r.names) stepNames_[name.first] = name.second;
    highestStamp = std::max(highestStamp, r.keptHighest);
    itemsChanged();
}

void page::abortStep() {
    letGoOfStepLeftovers();
    // An abandoned step leaves the page as it was: what it drew on the recorder is forgotten.
    forgetDamage();
    itemsChanged();
    if (!stepBegun) {
        scopeOpen = stepBegun = 0;
        return;
    }
    std::vector<schitem*> entries;
    for (list2pNode* n = touched.head; n; n = n->next) entries.push_back(static_cast<schitem*>(n->data));
    clearTouched();
    for (schitem* item : entries) {
        if (item->flags & ITEM_REVERTED) continue;
        item->revertVersion(this);
        if (item->older) item->older->flags &= ~ITEM_SUPERSEDED;
    }
    restoreStepJunctions();
    // Versions taken out of their lists go last: the junctions the step made still name them, and
    // the redo future (the step's junctions and the items it added to the lists) goes first. A
    // segment made in the step (a split) belongs to its wire's or bus's version and goes with it.
    // All is decided before anything is deleted.
    std::vector<schitem*> dropped;
    for (schitem* item : entries)
        if (item->flags & ITEM_TRANSIENT) dropped.push_back(item);
    const std::unordered_set<schitem*> dropping(dropped.begin(), dropped.end());
    std::unordered_set<schitem*> owned;
    for (schitem* item : dropped) {
        schitem* owner = item->ownerCopper();
        if (owner && owner != item && dropping.count(owner)) owned.insert(item);
    }
    if (currentStamp > 1) --currentStamp;
    if (redoAside_.empty()) {
        discardRedo();
    } else {
        // Given up before any change: the redo future the step held back comes back.
        discardStamps(currentStamp, asideLift);
        highestStamp = currentStamp;
        restoreRedo();
    }
    {
        pageReleaseBatch batch(*this);
        for (schitem* item : dropped)
            if (!owned.count(item)) dropVersion(*this, item);
    }
    scopeOpen = stepBegun = 0;
}

bool page::dropEmptyStep() {
    if (!stepBegun || touched.head || !stepJunctionHome_.empty()) return false;
    // The lists keep their items in the order of their stamps: a step's own items are at the tail
    // (after the redo future the step holds set aside, whose stamps are lifted above its own).
    auto ours = [this](const schitem* item) { return item->stamp >= currentStamp && item->stamp < asideLift; };
    auto stamped = [this, &ours](const list2p& list) {
        for (list2pNode* n = list.tail; n; n = n->prev) {
            const auto* item = static_cast<const schitem*>(n->data);
            if (item->stamp < currentStamp) return false;
            if (ours(item)) return true;
        }
        return false;
    };
    for (const steppedList& sl : steppedLists(*this))
        if (stamped(*sl.list)) return false;
    for (list2pNode* n = junctions.head; n; n = n->next)
        if (ours(static_cast<schitem*>(n->data))) return false;
    for (list2pNode* n = parkedJunctions.head; n; n = n->next)
        if (ours(static_cast<schitem*>(n->data))) return false;
    letGoOfStepLeftovers();
    stepBack();
    if (redoAside_.empty()) {
        discardRedo();
    } else {
        // The redo future the step held back is the page's again: Redo brings back what it did.
        discardStamps(currentStamp, asideLift);
        highestStamp = currentStamp;
        restoreRedo();
    }
    scopeOpen = stepBegun = 0;
    touchedNotified_ = 0;
    notifyChange(pageChangeKind::commit);
    return true;
}

schitem* page::getDeletionRecord(schitem* item) {
    if (!item) return nullptr;
    if (item->itemId) {
        fileTouched();
        auto range = touchedIndex_.equal_range(touchedKey(item));
        for (auto i = range.first; i != range.second; ++i)
            if ((i->second->flags & ITEM_DELETION_RECORD) && i->second->itemId == item->itemId) return i->second;
    }
    if (scopeOpen && !stepBegun) beginStep();
    settleRedo();
    schitem* record = item->makeDeletionRecord(this);
    if (!record) return nullptr;
    addTouched(record);
    record->linkIntoList(this);
    stampItem(record);
    record->setAncestor(item);
    return record;
}

int page::deleteInStep(schitem* item) {
    if (!item || (item->flags & ITEM_TRANSIENT)) return 0;
    if (auto* s = dynamic_cast<segment*>(item)) return deleteSegmentInStep(s);
    item->erase(damage(), 0);
    item->disconnect(damage(), 0);
    schitem* version = item->makeNewVersion(this);
    if (!version) return 1;
    if (version == item) {
        // Made in this very step: it goes, and the record stands for the version it replaced.
        schitem* older = item->older;
        item->removeFromPage(this, 0);
        removeTouched(item);
        if (namedByListed(item)) {
            dropVersion(*this, item);
        } else {
            // No junction on the page names it (one that does is in its list). A parked one may,
            // unlisted (a side handed over while parked): such sides are cleared when the step
            // ends, for all of the step's leftovers in one walk.
            settleLeaving(*this, item);
            item->flags |= ITEM_TRANSIENT;
            stepLeftovers_.push_back(item);
        }
        if (!older) return 0;
        return getDeletionRecord(older) ? 0 : 1;
    }
    version->removeFromPage(this, 0);
    removeTouched(version);
    item->invalidate(damage());
    schitem* record = getDeletionRecord(item);
    // The version was made here and goes at once: a junction came to name it only by being handed
    // over from the item, which hands only the junctions the version lists too.
    dropVersion(*this, version, version->junctions());
    return record ? 0 : 1;
}

namespace {
// The segment of `c` that is `s` (or its copy in a version): the same id, or without an id the
// same ends.
segment* sameSegment(copper* c, const segment* s) {
    for (list2pNode* n = c->segments.head; n; n = n->next) {
        auto* t = static_cast<segment*>(n->data);
        if (t->flags & ITEM_TRANSIENT) continue;
        if (s->itemId ? t->itemId == s->itemId : (t->anchor.equals(s->anchor) && t->endPoint.equals(s->endPoint)))
            return t;
    }
    return nullptr;
}
}  // namespace

int page::deleteSegmentInStep(segment* s) {
    copper* c = s->getOwner();
    if (!c) return 0;  // out of its wire already
    s->erase(damage(), 0);
    schitem* made = c->makeNewVersion(this);
    if (!made) return 1;
    if (made->isDeletionRecord()) return 0;  // the whole copper went earlier in the step
    auto* version = static_cast<copper*>(made);
    segment* mine = sameSegment(version, s);
    if (!mine) {
        // An earlier deletion of the step split the copper: the segment is in the part that came
        // away, a copper new in this step.
        pageItemListIter it(dynamic_cast<bus*>(c) ? &buses : &wires);
        for (schitem* other = it.first(); other && !mine; other = it.next())
            if (other->stamp == currentStamp) mine = sameSegment(static_cast<copper*>(other), s);
        if (!mine) return 0;  // merged into another in the step: nothing of its own to take
        version = mine->getOwner();
    }
    int live = 0;
    for (list2pNode* n = version->segments.head; n; n = n->next)
        live += (static_cast<segment*>(n->data)->flags & ITEM_TRANSIENT) ? 0 : 1;
    if (live <= 1) return deleteInStep(version);
    mine->erase(damage(), 0);
    list2p changes;
    copper* away = nullptr;
    version->removeSegment(this, mine, &changes, &away);
    changes.clear();
    // Deleted when the step ends, as the segments a join retires are.
    mine->flags |= ITEM_TRANSIENT;
    addTouched(mine);
    addTouched(version);
    markModified(1);
    return 0;
}

void page::letGoOfStepLeftovers() {
    if (stepLeftovers_.empty()) return;
    std::vector<schitem*> going;
    going.swap(stepLeftovers_);
    pageReleaseBatch batch(*this);
    for (schitem* item : going) {
        releaseFromJunctions(*this, item, nullptr);
        delete item;
    }
}

bool page::holdsHistory() const {
    return currentStamp != 1 || highestStamp != 1 || !redoAside_.empty() || parkedJunctions.head || touched.head ||
           stepBegun || scopeOpen;
}

void page::clearHistory() {
    letGoOfStepLeftovers();
    settleRedo();
    itemsChanged();
    pageReleaseBatch batch(*this);
    // A parked junction goes out of the junction lists of the items it named before it is deleted
    // (a part's list would name it otherwise, and its next version would hand it on). They go
    // first, while every item they name stands: the versions let go below then have none of them
    // to look for (an edit of a whole page parks a junction for every one it remade).
    for (list2pNode* n = parkedJunctions.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        forgetJunction(j);
        pageReleaseBatch::junctionGone(*this, j);
        delete j;
    }
    parkedJunctions.clear();
    auto stampOne = [](schitem* item) {
        item->stamp = 1;
        if (schitem* owner = item->ownerCopper()) owner->stamp = 1;
    };
    // An item that stays takes the first stamp as it is met (it stays visible: the current stamp
    // is at least 1), so that the lists of a large page are walked once, not twice.
    for (const steppedList& sl : steppedLists(*this)) {
        for (list2pNode* n = sl.list->tail; n;) {
            list2pNode* previous = n->prev;
            auto* item = static_cast<schitem*>(n->data);
            if (!(item->flags & ITEM_SUPERSEDED) && item->stamp <= currentStamp) {
                item->detachFromHistory();
                stampOne(item);
            } else {
                deleteListItem(*this, *sl.list, n, sl.isPart);
            }
            n = previous;
        }
    }
    currentStamp = highestStamp = 1;
    for (list2pNode* n = junctions.head; n; n = n->next) stampOne(static_cast<schitem*>(n->data));
    clearTouched();
}

void page::beginStep() {
    if (stepBegun) return;
    clearTouched();
    // After an undo the future is only held back: a step that turns out to change nothing must
    // not cost the user the steps Redo would bring back.
    if (highestStamp > currentStamp) setRedoAside();
    else discardRedo();
    advanceTimestamp();
    stepJunctionHome_.clear();
    stepBegun = 1;
    touchedNotified_ = 0;
}

void page::commitStep() {
    letGoOfStepLeftovers();
    touch();
    const int begun = stepBegun;
    settleRedo();
    if (!touchedNotified_) damageTouched();
    touchedNotified_ = 0;
    // The step's transient items go, each once (the touched list may name one twice), and not a
    // segment its wire, also going, deletes with itself; the list is let go first, so that nothing
    // reads an item of it after its deletion.
    std::vector<schitem*> going;
    std::unordered_set<schitem*> goingSet;
    for (list2pNode* n = touched.head; n; n = n->next) {
        auto* item = static_cast<schitem*>(n->data);
        if ((item->flags & ITEM_TRANSIENT) && goingSet.insert(item).second) going.push_back(item);
    }
    clearTouched();
    // Where the going items stand in the page's lists, found in one walk.
    std::unordered_multimap<schitem*, std::pair<pageItemList*, list2pNode*>> places;
    if (!going.empty()) {
        forEachItem(*this, [&](pageItemList& l, list2pNode* node) {
            auto* item = static_cast<schitem*>(node->data);
            if (goingSet.count(item)) places.emplace(item, std::pair<pageItemList*, list2pNode*>{&l, node});
        });
    }
    pageReleaseBatch batch(*this);
    for (schitem* item : going) {
        if (auto* seg = dynamic_cast<segment*>(item)) {
            auto* wire = dynamic_cast<copper*>(seg->ownerCopper());
            list2pPos at = nullptr;
            if (wire && wire != item && goingSet.count(wire) && wire->segments.find(seg, at)) continue;
        }
        forgetIndexed(item);
        auto range = places.equal_range(item);
        for (auto at = range.first; at != range.second; ++at) {
            list2pPos pos = at->second.second;
            at->second.first->removeAt(pos);
        }
        places.erase(item);
        dropVersion(*this, item);
    }
    stepJunctionHome_.clear();
    stepBegun = 0;
    scopeOpen = 0;
    if (begun) indexStamps(currentStamp - 1, currentStamp, true);
    notifyChange(pageChangeKind::commit);
}

// --- step names ----------------------------------------------------------------------------------

void page::setStepName(const std::string& name) { stepNames_[currentStamp] = name; }

std::string page::undoStepName() const {
    if (currentStamp <= 1) return std::string();
    auto at = stepNames_.find(currentStamp);
    return at == stepNames_.end() ? std::string() : at->second;
}

std::string page::redoStepName() const {
    if (currentStamp >= highestStamp) return std::string();
    auto at = stepNames_.find(currentStamp + 1);
    return at == stepNames_.end() ? std::string() : at->second;
}

// --- change notice -------------------------------------------------------------------------------

void page::subscribe(pageObserver* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void page::unsubscribe(pageObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
    if (observers_.empty()) forgetDamage();
}

void page::damageTouched() {
    // A wire or bus has no area of its own as an item: its segments' lines and labels are its area.
    auto area = [](drawenv* sink, schitem* item) {
        if (!invalidateConductor(sink, item)) item->invalidate(sink);
    };
    for (list2pNode* n = touched.head; n; n = n->next) {
        // Asked for each item: a step of a great many items becomes a notice of the whole page.
        drawenv* sink = damage();
        if (!sink) return;
        auto* item = static_cast<schitem*>(n->data);
        if (!(item->flags & ITEM_TRANSIENT)) area(sink, item);
        if (item->older) area(sink, item->older);
    }
}

void page::notifyChange(pageChangeKind kind, bool wholePage) {
    touch();
    if (observers_.empty()) return;
    pageChange change;
    change.kind = kind;
    change.wholePage = wholePage || damageWhole_;
    if (!change.wholePage) change.boxes = damage_.damaged.boxes();
    forgetDamage();
    if (!change.wholePage && change.boxes.empty()) return;
    // A receiver may leave while it hears the notice: each hears it from a copy of the list.
    const std::vector<pageObserver*> receivers = observers_;
    for (pageObserver* o : receivers)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) o->pageChanged(*this, change);
}

// --- sheet --------------------------------------------------------------------------------------

void page::getSheetSize(int* width, int* height, int* letter, int* unit) const {
    int w = 0, h = 0;
    if (sheetLetter == 'X' || sheetLetter == 'x') {
        w = ownWidth;
        h = ownHeight;
    } else {
        ::getSheetSize(sheetLetter, &w, &h, nullptr, nullptr);
    }
    if (width) *width = w;
    if (height) *height = h;
    if (letter) *letter = sheetLetter;
    if (unit) *unit = unitLetter;
}

int page::getSheetPaper(int letter, char name[5], int* width, int* height) const {
    return sheetPaper(letter, ownWidth, ownHeight, name, width, height);
}

void page::setSheet(int width, int height, int letter, int unit) {
    unitLetter = unit;
    ownWidth = width;
    ownHeight = height;
    sheetLetter = letter;
    if (letter == 'X') {
        cfg_pageSizeXUser.setValue(width);
        cfg_pageSizeYUser.setValue(height);
    } else if (letter == 'x') {
        cfg_pageSizeXUser0.setValue(width);
        cfg_pageSizeYUser0.setValue(height);
    }
    char paper[5];
    if (sheetPaper(letter, width, height, paper, nullptr, nullptr) == 0) setAttributeValue(ATTR_PAGESIZE, paper);
    cfg_pageSize.setValue(letter);
    markModified(0);
}
