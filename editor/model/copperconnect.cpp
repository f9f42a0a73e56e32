// How wires and buses meet each other and the pins of parts: touching, splitting at a pin,
// junctions at pins and their dots, joining two coppers, and how a placed wire segment finds its
// wire.
#include "editor/model/attribute.h"
#include "editor/model/itemsnear.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/labelindex.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"
#include "editor/foundation/nameutil.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

namespace {

bool isLive(const segment* s) { return !(s->flags & ITEM_TRANSIENT); }

template <class F>
void eachSegment(const copper& c, F f) {
    for (list2pNode* n = c.segments.head; n;) {
        list2pNode* next = n->next;  // the callee may take the segment out
        auto* s = static_cast<segment*>(n->data);
        if (isLive(s) && f(s)) return;
        n = next;
    }
}

template <class F>
void eachJunctionOf(const jnlist& list, F f) {
    for (list2pNode* n = list.head; n;) {
        list2pNode* next = n->next;
        if (f(static_cast<junction*>(n->data))) return;
        n = next;
    }
}

}  // namespace

segment* copper::segmentAt(const point& p) {
    if (!extent.containsPoint(p)) return nullptr;
    segment* found = nullptr;
    eachSegment(*this, [&](segment* s) { return s->containsPoint(p) ? (found = s, true) : false; });
    return found;
}

void copper::selectAllSegments(list2p* selection) { selectInBox(nullptr, selection); }

void copper::selectInBox(const box* area, list2p* selection) {
    if (area && !area->intersect(extent)) return;
    eachSegment(*this, [&](segment* s) {
        if (area && (!area->containsPoint(s->anchor) || !area->containsPoint(s->endPoint))) return false;
        s->flags = (s->flags & ~ITEM_SELECTION) | 1u;
        list2pPos pos = nullptr;
        if (selection) selection->addUnique(s, pos);
        return false;
    });
}

int copper::allSegmentsSelected() const {
    int n = 0;
    for (list2pNode* node = segments.head; node; node = node->next)
        if (static_cast<segment*>(node->data)->selection() == 1) ++n;
    return n == segmentCount() ? 1 : 0;
}

schitem* copper::pickAt(point* p, int tolerance, int* out, list2p* picks) {
    if (out) *out = INT32_MAX;
    if (!p || (flags & ITEM_TRANSIENT)) return nullptr;
    segment* best = nullptr;
    int bestDistance = tolerance < 0 ? INT32_MAX : tolerance + 1;
    eachSegment(*this, [&](segment* s) {
        int d = INT32_MAX;
        if (s->pickAt(p, tolerance, &d, picks) && d < bestDistance) {
            best = s;
            bestDistance = d;
        }
        return false;
    });
    if (best && out) *out = 0;
    return best;
}

junction* copper::junctionAt(const point& p) {
    junction* found = nullptr;
    eachJunctionOf(junctionList, [&](junction* j) { return j->anchor.equals(p) ? (found = j, true) : false; });
    return found;
}

int copper::hasJunctionWith(const schitem* item, const point& p) {
    if (!item) return 0;
    int found = 0;
    eachJunctionOf(junctionList, [&](junction* j) {
        if (!j->anchor.equals(p)) return false;
        const schitem* other = j->getConnectionsOf(this);
        if (other && other->itemId == item->itemId) found = 1;
        return found != 0;
    });
    return found;
}

int copper::touches(copper* other, segment** touching, int* collinear) {
    if (collinear) *collinear = 0;
    if (!other || other == this) return 0;
    if (!extent.intersect(other->extent)) return 0;
    int any = 0;
    eachSegment(*other, [&](segment* a) {
        bool stop = false;
        eachSegment(*this, [&](segment* b) {
            if (!b->touches(*a) && !a->touches(*b)) return false;
            any = 1;
            if (touching) *touching = b;
            if (!collinear) return stop = true;
            if (b->overlapsOrTouches(*a)) {
                *collinear = 1;
                return stop = true;
            }
            return false;
        });
        return stop;
    });
    return any;
}

int copper::endsAt(const point& p, int limit) {
    int n = 0;
    eachSegment(*this, [&](segment* s) {
        if (s->anchor.equals(p) || s->endPoint.equals(p)) ++n;
        return n >= limit;
    });
    return n;
}

segment* copper::splitAt(segment* s, const point& p, page* pg, list2p* changes) {
    if (!s || !s->containsPoint(p) || s->anchor.equals(p) || s->endPoint.equals(p)) return nullptr;
    segment* n = s->copyGeometry();
    if (pg) {
        pg->addTouched(n);
        n->itemId = pg->nextItemId();
        n->stamp = pg->currentStamp;
    }
    n->previousOwner = nullptr;
    n->anchor = p;
    n->endPoint = s->endPoint;
    s->endPoint = p;
    addSegment(n);
    // The LABEL and TAG of the old segment lying on the far half travel with it.
    if (s->attributes) {
        box far{n->anchor.x, n->anchor.y, n->endPoint.x, n->endPoint.y};
        for (list2pNode* an = s->attributes->head; an;) {
            list2pNode* next = an->next;
            attribute* a = s->attributes->at(an);
            int id = -1;
            a->getId(&id);
            const bool inX = a->anchor.x >= far.xmin() && a->anchor.x <= far.xmax() && far.xmin() != far.xmax();
            const bool inY = a->anchor.y >= far.ymin() && a->anchor.y <= far.ymax() && far.ymin() != far.ymax();
            if ((id == ATTR_LABEL || id == ATTR_TAG) && (inX || inY)) {
                if (!n->attributes) n->attributes = new attrList;
                s->attributes->moveTo(a, n->attributes);
                if (id == ATTR_LABEL && labelSegment == s) labelSegment = n;
            }
            an = next;
        }
    }
    const int state = s->selection();
    if (state >= 1 && state <= 3) {
        n->flags = (n->flags & ~ITEM_SELECTION) | static_cast<unsigned>(state);
        if (changes) changes->prepend(n);
    }
    return n;
}

int copper::splitSegment(segment* s, point* at, page* pg, list2p* changes) {
    return at && splitAt(s, *at, pg, changes) ? 1 : 0;
}

int copper::connectToPins(schitem* item, pinInstance* pins, int count, page* pg, list2p* changes) {
    int bits = 0;
    for (int i = 0; item && pins && i < count; ++i) bits |= connectToPin(item, pins, i, pg, changes, nullptr);
    return bits;
}

int copper::connectToPin(schitem* item, pinInstance* pins, int index, page* pg, list2p* changes, segment** made) {
    if (made) *made = nullptr;
    if (!item || !pins || index < 0) return 0;
    const point at = pins[index].at;
    int bits = 0;
    eachSegment(*this, [&](segment* s) {
        if (!s->containsPoint(at)) return false;
        if (!s->anchor.equals(at) && !s->endPoint.equals(at)) {
            if (segment* n = splitAt(s, at, pg, changes)) {
                bits |= 2;
                if (made) *made = n;
            }
        }
        if (hasJunctionWith(item, at)) return false;
        auto* j = new junction;
        j->anchor = at;
        addJunction(j);
        item->addJunction(j);
        connectPin(pg, j, item, pins[index].pinName(), nullptr, index);
        updateDotAt(at);
        bits |= 1;
        return false;
    });
    return bits;
}

void copper::takeSegmentsOf(copper* other) {
    if (!other || other == this) return;
    while (other->segments.head) {
        auto* s = static_cast<segment*>(other->segments.head->data);
        list2pPos pos = other->segments.head;
        other->segments.removeAt(pos);
        s->owner = nullptr;
        addSegment(s);
        if (!labelSegment && s->hasLabel()) labelSegment = s;
    }
    other->labelSegment = nullptr;
    // One attribute of each name: the one this copper already holds wins. An attribute the other
    // still shares with its older version stays that version's (a copy comes over instead).
    if (other->attributes) {
        while (other->attributes->head) {
            attribute* a = other->attributes->at(other->attributes->head);
            const bool shared = other->attributes->isShared(a) || (a->flags & ATTR_SYMBOL_OWNED);
            other->attributes->remove(a);
            if (attributes && attributes->findMatch(a)) {
                if (!shared) delete a;
            } else {
                if (!attributes) attributes = new attrList;
                attributes->append(shared ? a->cloneAttribute() : a);
            }
        }
    }
    // The junctions follow the segments.
    while (other->junctionList.head) {
        auto* j = static_cast<junction*>(other->junctionList.head->data);
        list2pPos pos = other->junctionList.head;
        other->junctionList.removeAt(pos);
        j->replaceSideItem(other, this, 0);
        addJunction(j);
    }
    updateBounds();
}

int copper::findJunction(junction* j, point* p) {
    // The extent is asked in place: relinking a page asks it for every junction of a wire.
    if (!p || p->x < extent.xmin() || p->x > extent.xmax() || p->y < extent.ymin() || p->y > extent.ymax()) return 0;
    // One walk of the segments: the first one holding the point decides whether the copper is
    // there at all, and one passing through it counts as two ends; else the segment ends at the
    // point and the other junctions there are counted, two being as many as are told. A segment
    // ending at the point holds it, so no segment before the first holding it ends there.
    bool found = false;
    int n = 0;
    for (list2pNode* node = segments.head; node; node = node->next) {
        auto* s = static_cast<segment*>(node->data);
        if (!isLive(s)) continue;
        const bool endsHere = s->anchor.equals(*p) || s->endPoint.equals(*p);
        if (!found) {
            if (!endsHere) {
                if (s->containsPoint(*p)) return 2;
                continue;
            }
            found = true;
        }
        if (endsHere && ++n >= 2) return 2;
    }
    if (!found) return 0;
    eachJunctionOf(junctionList, [&](junction* other) {
        if (other != j && other->anchor.equals(*p)) ++n;
        return n >= 2;
    });
    return n >= 2 ? 2 : 1;
}

void copper::updateDotAt(const point& p) {
    if (junction* j = junctionAt(p)) j->updateDot();
}

// A self-junction stays where three ends meet (or two, one of them wholly selected, while an
// edit is under way); elsewhere it joins nothing and goes.
void copper::updateJunctionDots() {
    std::vector<junction*> stale;
    eachJunctionOf(junctionList, [&](junction* j) {
        schitem* o = j->getConnectionsOf(this);
        if (!o) return false;
        if (o->itemId != itemId) {
            j->updateDot();
            return false;
        }
        int ends = 0;
        bool selected = false;
        eachSegment(*this, [&](segment* s) {
            if (!s->anchor.equals(j->anchor) && !s->endPoint.equals(j->anchor)) return false;
            selected = selected || s->selection() == 1;
            return ++ends >= 3;
        });
        if (ends > 2 || (ends == 2 && selected)) j->updateDot();
        else stale.push_back(j);
        return false;
    });
    for (junction* j : stale) {
        j->erase(nullptr, 0);
        letJunctionGo(j, onPage);
    }
}

// The junction recomputed after one leaves is the one at the vacated point, so that the picture
// there is right afterwards (the first junction of the list may lie anywhere on the wire).
//
// Where the junction leaves two collinear segments meeting with nothing else attached (a pin
// that split the wire has gone), the joint heals: the two become one again (answer 1). A copper
// of an earlier step changes through its version for the current one.
int copper::connectedItem(junction* j, bool refreshDots, page* pg) {
    if (pg && stamp >= 1 && stamp < pg->currentStamp) {
        copper* current = currentVersionOn(pg);
        if (!current) return -1;
        if (current != this) return current->connectedItem(j, refreshDots, pg);
    }
    list2pPos pos = nullptr;
    if (!j || !junctionList.find(j, pos)) return 1;
    junctionList.removeAt(pos);
    const point p = j->anchor;
    segment* s = segmentAt(p);
    if (!s) return 0;
    const int use = endPointUse(p, s);
    if ((use & ~1) == 8 && s->selection() != 1 && (s->anchor.equals(p) || s->endPoint.equals(p))) {
        segment* t = nullptr;
        eachSegment(*this, [&](segment* o) {
            if (o != s && (o->anchor.equals(p) || o->endPoint.equals(p))) t = o;
            return t != nullptr;
        });
        if (t && t->overlapsOrTouches(*s)) {
            // A self-junction left there joins nothing any more.
            if (junction* self = junctionAt(p); self && self->getConnectionsOf(this) == this) {
                self->erase(pageDamage(pg), 0);
                letJunctionGo(self, pg);
            }
            list2p retired;
            joinSegments(t, s, p, pg, &retired);
            if (!pg) delete s;  // without a page no step deletes it
            return 1;
        }
        return 0;
    }
    if (refreshDots) {
        if (junctionList.head) updateDotAt(p);
        else if (use & 32) addSelfJunction(pg, p);
    }
    return 0;
}

// --- wire ---------------------------------------------------------------------------------------

int wire::connectPin(page* pg, junction* j, schitem* partItem, const char*, const char*, int pinIndex) {
    if (!j) return 1;
    j->addConnection(1, this, -1, -1);
    j->addConnection(0, partItem, pinIndex, -1);
    return j->addToPage(pg, 0);
}

namespace {

// The receiver takes the donor over; the donor leaves the page in flux (deleted with the step).
int absorbAndRetire(copper* self, page* pg, copper* other, list2p* changes) {
    if (!other || other == self) return 0;
    // A donor of an earlier step is taken over through its version for this step, so that the
    // history keeps the older one for undo.
    if (copper* current = other->currentVersionOn(pg)) other = current;
    else return 0;
    if (other == self) return 0;
    list2p scratch;  // a caller that keeps no change list still gets the whole join
    if (pg) self->absorb(pg, other, changes ? changes : &scratch);
    self->takeSegmentsOf(other);  // whatever absorbing left (without a page: everything)
    other->removeFromPage(pg, 0);
    other->flags |= ITEM_TRANSIENT;
    if (pg) pg->addTouched(other);  // deleted when the step ends
    if (changes) changes->append(other);
    return 1;
}

}  // namespace

int wire::absorbWire(page* pg, copper* other, list2p* changes) { return absorbAndRetire(this, pg, other, changes); }
int bus::absorbBus(page* pg, copper* other, list2p* changes) { return absorbAndRetire(this, pg, other, changes); }

namespace {

// 1 when a visible wire, bus or port of the page other than `self` carries the label.
int labelInUse(page* pg, const char* label, const schitem* self) {
    return pg && label ? pageLabelIndex(pg).inUse(label, self) : 0;
}

}  // namespace

unsigned wire::checkLabel(const char* label, page* pg) {
    if (!label || !*label) return 0;
    for (const char* c = label; *c; ++c) {
        if (*c == ' ') return msgWireLabelFormat;
    }
    const int count = bitRangeCount(label);
    if (count > 1) return msgWireManySignals;
    if (count < 1) return msgWireLabelFormat;
    int namedNet = 0;
    for (list2pNode* n = junctionList.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        schitem* other = j->getConnectionsOf(this);
        if (!other || other == this || other->itemId == itemId) continue;
        int isPin = 1;
        const char* name = other->signalName(-1, &isPin);
        if (!name || isPin) continue;
        if (busMemberIndex(name, label) < 0) return msgWireNotInBus;
        namedNet = 1;
    }
    if (!namedNet && labelInUse(pg, label, this)) return msgLabelInUse;
    for (const char* c = label; *c; ++c) {
        if (std::isspace(static_cast<unsigned char>(*c))) return msgLabelSpaces;
    }
    return 0;
}

// Each member must be free on the page unless a junction already joins the bus to a named net
// holding it.
unsigned bus::checkLabel(const char* label, page* pg) {
    if (!label || !*label) return 0;
    if (std::strchr(label, ' ')) return msgBusLabelFormat;
    const int count = bitRangeCount(label);
    if (count < 1) return msgBusLabelFormat;
    std::unique_ptr<pageLabelIndex> used;  // the page's labels, gathered once for all members
    for (int i = 0; i < count; ++i) {
        char member[101] = "";  // a member name holds at most 100 characters
        if (!busMemberName(label, i, member, sizeof member)) return msgBusLabelFormat;
        bool joined = false;
        for (list2pNode* n = junctionList.head; n && !joined; n = n->next) {
            schitem* other = static_cast<junction*>(n->data)->getConnectionsOf(this);
            if (!other || other == this || other->itemId == itemId) continue;
            int isPin = 0;
            const char* name = other->signalName(-1, &isPin);
            joined = name && busMemberIndex(name, member) >= 0;
        }
        if (joined || !pg) continue;
        if (!used) used = std::make_unique<pageLabelIndex>(pg);
        if (used->inUse(member, this)) return msgLabelInUse;
    }
    return 0;
}

// --- placing a wire segment ---------------------------------------------------------------------

// A copper of an earlier step changes only through its version for the current one.
copper* copper::currentVersionOn(page* pg) {
    if (!pg || stamp == 0 || stamp >= pg->currentStamp) return this;
    // A copper a later step replaced, deleted or joined into another is no longer on the page (a
    // parked junction of the history can still name it): no version of it is made again.
    if (flags & (ITEM_SUPERSEDED | ITEM_DELETION_RECORD)) return nullptr;
    return static_cast<copper*>(makeNewVersion(pg));
}

copper* segment::placingCopper(page* pg, list2p* changes, bool asBus) {
    copper* c = nullptr;
    copper* history = previousOwner ? static_cast<copper*>(previousOwner->ancestor()) : nullptr;
    if (previousOwner && (previousOwner->flags & ITEM_TRANSIENT)) {
        // Dropped back during the same edit: the copper it came from takes it again.
        c = previousOwner;
        if (changes) {
            list2pPos pos = nullptr;
            if (changes->find(c, pos)) changes->removeAt(pos);
        }
        c->flags &= ~(ITEM_TRANSIENT | ITEM_SUPERSEDED);
        c->flags |= ITEM_SEGMENT_EDIT;
        if (history) c->mergeAttributes(history->attributes);
    } else {
        c = asBus ? static_cast<copper*>(new bus) : static_cast<copper*>(new wire);
        c->itemId = pg->nextItemId();
        if (history) {
            c->setAncestor(history);
            if (previousOwner->flags & ITEM_SEGMENT_EDIT) c->mergeAttributes(history->attributes);
        }
        pg->addTouched(c);
    }
    c->addToPage(pg, 0);
    flags &= ~ITEM_TRANSIENT;
    stamp = pg->currentStamp;
    c->addSegment(this);
    c->mergeAttributes(attributes);
    return c;
}

int wireseg::connectAfterPlace(page* pg, list2p* rebuilt) {
    if (isZeroLength()) {
        flags |= ITEM_TRANSIENT;
        return 1;
    }
    if (!pg) return 0;
    list2p scratch;
    if (!rebuilt) rebuilt = &scratch;
    copper* w = placingCopper(pg, rebuilt, false);
    nearLookups* near = lentNearLookups(pg);
    if (near) near->copper.reshaped(w);
    if (!w->labelSegment && hasLabel()) w->labelSegment = this;
    // The pins that the wire now touches are joined: with look-ups lent, only the items whose box
    // meets the wire's are looked at, list by list as the walk takes them.
    box wb;
    w->bounds(&wb);
    auto join = [&](epart* p) {
        box pb;
        p->bounds(&pb);
        if (!pb.intersect(wb)) return;
        // A wire that ends on a block's outline where the block has no pin gives it one there
        // (on the block's version for the step), which the wire then joins.
        if (auto* b = dynamic_cast<block*>(p)) {
            block* now = b;
            if (w->attachToBlock(&now, pg) && now) p = now;
        }
        if (p->pins) w->connectToPins(p, p->pins, p->pinCount, pg, rebuilt);
    };
    if (near) {
        std::vector<schitem*> items;
        for (int which = 0; which < 4; ++which) {
            near->pinned.find(which, wb, items);
            for (schitem* item : items) {
                if (auto* e = dynamic_cast<epart*>(item)) join(e);
            }
        }
    } else {
        forEachPinnedItem(pg, join);
    }
    // Buses at either end: each is tapped by the wire (at the start), and buses meeting at one
    // end meet each other.
    for (const point end : {anchor, endPoint}) {
        std::vector<copper*> met;
        std::vector<copper*> buses;
        pageItemListIter it(&pg->buses);
        for (schitem* item = it.first(); item; item = it.next()) buses.push_back(static_cast<copper*>(item));
        for (copper* b : buses) {
            if (b->flags & ITEM_TRANSIENT) continue;
            if (b->segmentAt(end)) {
                copper* current = b->currentVersionOn(pg);
                if (!current) return 0;
                b = current;
                met.push_back(b);
            }
            if (end.equals(anchor)) w->connectCopper(b, 0, pg, rebuilt);
        }
        for (std::size_t i = 1; i < met.size(); ++i) {
            if (!(met[i]->flags & ITEM_TRANSIENT) && !(met[0]->flags & ITEM_TRANSIENT))
                met[0]->connectCopper(met[i], 0, pg, rebuilt);
        }
    }
    copper* survivor = pg->mergeTouchingWires(w, rebuilt);
    if (!survivor) {
        pg->addTouched(w);
    } else if (previousOwner && previousOwner->ancestor() && previousOwner != survivor) {
        survivor->setAncestor(previousOwner->ancestor());
    }
    return 0;
}

// A drawn or pasted segment: a new one gets its id first, then it finds its wire or bus.
int segment::placeOnPage(page* pg) {
    if (pg && !older && itemId == 0) itemId = pg->nextItemId();
    const int result = connectAfterPlace(pg, nullptr);
    if (pg && itemId == 0) itemId = pg->nextItemId();
    return result;
}

int wireseg::addToPage(page* pg, int) { return placeOnPage(pg); }

// --- the page's merge of touching wires ---------------------------------------------------------

copper* page::mergeTouchingWires(copper* w, list2p* rebuilt) {
    if (!w) return nullptr;
    list2p set;
    // Only a wire whose extent meets this one's can touch it: with look-ups lent, those are found.
    nearLookups* near = lentNearLookups(this);
    std::vector<schitem*> nearby;
    if (near) near->copper.find(0, w->extent, nearby);
    pageItemListIter it(&wires);
    std::size_t at = 0;
    auto nextWire = [&](bool first) -> schitem* {
        if (near) return at < nearby.size() ? nearby[at++] : nullptr;
        return first ? it.first() : it.next();
    };
    for (schitem* item = nextWire(true); item; item = nextWire(false)) {
        auto* other = static_cast<copper*>(item);
        if (other == w || (other->flags & ITEM_TRANSIENT) || !w->touches(other, nullptr, nullptr)) continue;
        copper* current = other->currentVersionOn(this);
        if (!current) return nullptr;
        if (current != other) {
            // Its new version is met later in the walk, at the list's tail; the look-ups meet it
            // after the wires they found.
            if (near) nearby.push_back(current);
            continue;
        }
        set.append(other);
    }
    if (!set.head) return nullptr;
    auto* first = static_cast<copper*>(set.head->data);
    set.append(w);
    // Differing values are settled before the wires become one: the survivor's attributes then
    // hold the result and the others' go.
    std::vector<copper*> all;
    for (list2pNode* n = set.head; n; n = n->next) all.push_back(static_cast<copper*>(n->data));
    attrList firstSeen, conflicts;
    for (copper* c : all) c->collectAttributeConflicts(&firstSeen, &conflicts);
    if (conflicts.head)
        first->mergeAttributeConflicts(all.data(), static_cast<int>(all.size()), &conflicts, &firstSeen, this);
    firstSeen.releaseAll();
    conflicts.releaseAll();
    for (std::size_t i = 1; i < all.size(); ++i) {
        all[i]->retireAttributes();
        first->absorbWire(this, all[i], rebuilt);
    }
    first->updateJunctionDots();
    if (near) near->copper.reshaped(first);
    markModified(1);
    return first;
}

// --- taking a segment out -----------------------------------------------------------------------

namespace {

void unlist(list2p& l, void* element) {
    list2pPos pos = nullptr;
    if (l.find(element, pos)) l.removeAt(pos);
}

int liveCount(const copper& c) {
    int n = 0;
    eachSegment(c, [&](segment*) { return ++n, false; });
    return n;
}

}  // namespace

void copper::joinSegments(segment* t1, segment* t2, const point& p, page* pg, list2p* changes) {
    if (!t1 || !t2 || t1 == t2) return;
    const point far = t2->anchor.equals(p) ? t2->endPoint : t2->anchor;
    if (t1->anchor.equals(p)) t1->anchor = far;
    else if (t1->endPoint.equals(p)) t1->endPoint = far;
    else return;
    t1->takeAttributesFrom(t2);
    const bool wasLabel = labelSegment == t2;
    list2p scratch;
    retireSegment(t2, pg, changes ? changes : &scratch);
    if (wasLabel) labelSegment = t1;
    updateBounds();
}

int copper::removeSegment(page* pg, segment* r, list2p* changes, copper** cameAway) {
    if (cameAway) *cameAway = nullptr;
    if (!r) return 1;
    const point a = r->anchor, b = r->endPoint;
    unlist(segments, r);
    if (labelSegment == r) labelSegment = nullptr;
    if (r->owner == this) r->owner = nullptr;
    dropSegmentLabels(r->attributes);
    if (liveCount(*this) == 0) {
        dropJunctions(pg);
        updateBounds();
        return 0;
    }
    segment* sa = segmentAt(a);
    segment* sb = segmentAt(b);
    auto dropAt = [&](const point& p1, const point* p2) {
        std::vector<junction*> there;
        eachJunctionOf(junctionList, [&](junction* j) {
            if (j->anchor.equals(p1) || (p2 && j->anchor.equals(*p2))) there.push_back(j);
            return false;
        });
        for (junction* j : there) {
            j->erase(pageDamage(pg), 0);
            letJunctionGo(j, pg);
            unlist(junctionList, j);
        }
    };
    if (!sa && !sb) {
        dropAt(a, &b);
        updateBounds();
        return 1;
    }
    if (sa && sb) {
        // Is b still reachable from a without r?
        std::vector<point> visited{a};
        std::vector<segment*> taken;
        for (std::size_t i = 0; i < visited.size() && segments.head; ++i) {
            eachSegment(*this, [&](segment* s) {
                if (s->anchor.equals(visited[i]) || s->endPoint.equals(visited[i])) {
                    unlist(segments, s);
                    taken.push_back(s);
                    visited.push_back(s->anchor.equals(visited[i]) ? s->endPoint : s->anchor);
                }
                return false;
            });
        }
        if (liveCount(*this) == 0 || taken.empty()) {
            for (segment* s : taken) segments.append(s);
            updateJunctionDots();
            updateBounds();
            return 2;
        }
        // The copper falls apart: the part reachable from a becomes a copper of its own.
        copper* n = newEmpty();
        if (pg) {
            n->itemId = pg->nextItemId();
            pg->addTouched(n);
        }
        for (list2pNode* an = ancestors ? ancestors->head : nullptr; an; an = an->next)
            n->setAncestor(static_cast<schitem*>(an->data));
        for (segment* s : taken) {
            if (s == labelSegment) {
                n->labelSegment = s;
                labelSegment = nullptr;
            }
            n->addSegment(s);
            n->shareSegmentAttributes(s->attributes);
        }
        if (!n->labelSegment) {
            for (segment* s : taken) {
                if (s->getMemberName()) {
                    delete n->setLabel(nullptr, s->getMemberName());
                    break;
                }
            }
        }
        if (pg) n->addToPage(pg, 0);
        updateBounds();
        std::vector<junction*> moving;
        eachJunctionOf(junctionList, [&](junction* j) {
            if (!segmentAt(j->anchor)) moving.push_back(j);
            return false;
        });
        for (junction* j : moving) {
            j->replaceSideItem(this, n, 0);
            n->junctionList.append(j);
            unlist(junctionList, j);
        }
        for (list2pNode* an = attributes ? attributes->head : nullptr; an; an = an->next) {
            attribute* at = attributes->at(an);
            if (at->id == ATTR_LABEL || (n->attributes && n->attributes->findMatch(at))) continue;
            if (!n->attributes) n->attributes = new attrList;
            n->attributes->append(at->cloneAttribute());
        }
        // Each part settles the junctions at r's ends as if r had left it alone.
        n->addSegment(r);
        n->removeSegment(pg, r, changes, nullptr);
        addSegment(r);
        removeSegment(pg, r, changes, nullptr);
        n->updateBounds();
        updateBounds();
        if (cameAway) *cameAway = n;
        return 1;
    }
    // One end still occupied (q), the other free.
    const point q = sa ? a : b;
    const point freeEnd = sa ? b : a;
    int k = 0;
    segment* t1 = nullptr;
    segment* t2 = nullptr;
    eachSegment(*this, [&](segment* s) {
        if (!s->anchor.equals(q) && !s->endPoint.equals(q)) return false;
        ++k;
        if (s->selection() == 0) {
            if (!t1) t1 = s;
            else t2 = s;
        }
        return false;
    });
    int total = k;
    std::vector<junction*> kept;
    std::vector<junction*> there;
    eachJunctionOf(junctionList, [&](junction* j) {
        if (j->anchor.equals(a) || j->anchor.equals(b)) there.push_back(j);
        return false;
    });
    for (junction* j : there) {
        schitem* o = j->getConnectionsOf(this);
        if (!o) continue;
        const bool self = o->itemId == itemId;
        const point at = j->anchor;
        if (at.equals(freeEnd) || (self && k < 3)) {
            j->erase(pageDamage(pg), 0);
            letJunctionGo(j, pg);
            unlist(junctionList, j);
            if (self) {
                bool other = false;
                eachJunctionOf(junctionList, [&](junction* x) {
                    schitem* xo = x->anchor.equals(at) ? x->getConnectionsOf(this) : nullptr;
                    other = other || (xo && xo->itemId != itemId);
                    return other;
                });
                if (!other && k == 2 && t1 && t2 && t1->overlapsOrTouches(*t2)) {
                    joinSegments(t1, t2, at, pg, changes);
                    t2 = nullptr;
                }
            }
        } else if (!self) {
            point p = at;
            total += o->findJunction(j, &p);
            kept.push_back(j);
        }
    }
    if (!kept.empty() && total < 3) {
        for (junction* j : kept) {
            if (j->dotHidden != 1) {
                j->erase(pageDamage(pg), 0);
                j->dotHidden = 1;
            }
        }
    }
    if (total == 2 && t1 && t2 && t1->overlapsOrTouches(*t2)) joinSegments(t1, t2, q, pg, changes);
    updateBounds();
    return 1;
}

// --- following a moving pin ---------------------------------------------------------------------

int copper::dragEndpoint(const point& p, int dx, int dy, junction* j, schitem* dragged, page* pg) {
    if (dx == 0 && dy == 0) return 0;
    const point q{p.x + dx, p.y + dy};
    segment* s = segmentAt(p);
    if (!s) return 2;
    point* m = s->anchor.equals(p) ? &s->anchor : &s->endPoint;
    const point f = m == &s->anchor ? s->endPoint : s->anchor;
    const bool plainEnd = (endPointUse(p, s) & ~6) == 0 && (s->anchor.equals(p) || s->endPoint.equals(p));
    if (plainEnd && s->containsPoint(q)) {
        if (!q.equals(f)) {
            *m = q;  // shortened along itself
            updateBounds();
            return 0;
        }
        // The pin reaches the far end: the segment vanishes. Its attributes stay with a segment
        // of this copper ending there, and what was joined there meets the moving item directly.
        segment* heir = nullptr;
        eachSegment(*this, [&](segment* o) {
            if (o != s && (o->anchor.equals(q) || o->endPoint.equals(q))) heir = o;
            return heir != nullptr;
        });
        if (heir) heir->takeAttributesFrom(s);
        if (j) {
            j->removeFromPage(pg, 0);
            if (j->stamp < 1 || !pg) {
                if (pg) pg->unparkJunction(j);
                delete j;
            }
        }
        std::vector<schitem*> joined;
        eachJunctionOf(junctionList, [&](junction* k) {
            schitem* o = k->anchor.equals(q) ? k->getConnectionsOf(this) : nullptr;
            if (o && o->itemId != itemId) joined.push_back(o);
            return false;
        });
        list2p scratch;
        for (schitem* o : joined) {
            if (auto* c = dynamic_cast<copper*>(o)) c->connectToItem(dragged, pg, &scratch);
            else if (auto* e = dynamic_cast<epart*>(dragged); e && dynamic_cast<epart*>(o))
                e->connectPinsTo(static_cast<epart*>(o), pg);
        }
        const bool last = segmentCount() == 1;
        s->removeFromPage(pg, 0);
        delete s;
        if (last && pg && ancestor()) pg->getDeletionRecord(ancestor());
        return 0;
    }
    const bool straight = (m->x == f.x && f.x == q.x) || (m->y == f.y && f.y == q.y);
    if (plainEnd && !segmentAt(q) && straight) {
        *m = q;  // stretched along itself
        updateBounds();
        return 0;
    }
    // A new leg from the old end to the pin's new place.
    segment* leg = s->copyGeometry();
    leg->previousOwner = nullptr;
    leg->anchor = p;
    leg->endPoint = q;
    if (pg) {
        leg->itemId = pg->nextItemId();
        leg->stamp = pg->currentStamp;
        pg->addTouched(leg);
    }
    addSegment(leg);
    return 0;
}
