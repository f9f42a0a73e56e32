// How a bus meets the rest of the page: other buses (one name: one bus; a narrower unnamed piece
// joins the wider bus; else junctions where they touch), wires (a tap: the wire keeps its
// identity and gets a junction at every touching point), part and port pins (member by member
// when the widths agree), a freshly drawn bus segment, the page's bus passes and the
// relabelling of a bus segment.
#include "editor/foundation/nameutil.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"

#include <algorithm>
#include <functional>
#include <strings.h>
#include <vector>

namespace {

// A merge can retire a segment while a list still holds it, so the loops over segments test this
// before using one.
bool live(const segment* s) { return !(s->flags & ITEM_TRANSIENT); }

bool isEnd(const segment* s, const point& p) { return s->anchor.equals(p) || s->endPoint.equals(p); }

// Unlists the element without deleting it; an element that is not in the list is left alone.
void takeFrom(list2p& l, void* element) {
    list2pPos pos = nullptr;
    if (l.find(element, pos)) l.removeAt(pos);
}

bool listed(const list2p& l, void* element) {
    list2pPos pos = nullptr;
    return const_cast<list2p&>(l).find(element, pos) != 0;
}

// Returns a snapshot, so callers can split, merge and retire coppers while they loop. An entry may
// therefore be out of date by its turn, which is why callers that change one ask for its current
// version. The list must hold coppers only, since the cast is unchecked.
std::vector<copper*> visibleCoppers(culist& list) {
    std::vector<copper*> out;
    pageItemListIter it(&list);
    for (schitem* item = it.first(); item; item = it.next()) {
        if (!(item->flags & ITEM_TRANSIENT)) out.push_back(static_cast<copper*>(item));
    }
    return out;
}

// A null or empty name counts as 0 members, so an unnamed bus ranks as the narrower one in joinBus
// and is connected as a whole in connectPin.
int memberCount(const char* name) { return name && *name ? bitRangeCount(name) : 0; }

}  // namespace

void forEachPinnedItem(page* pg, const std::function<void(epart*)>& visit) {
    if (!pg) return;
    for (pageItemList* list : {static_cast<pageItemList*>(&pg->parts), static_cast<pageItemList*>(&pg->ports),
                               static_cast<pageItemList*>(&pg->viewPoints), static_cast<pageItemList*>(&pg->markers)}) {
        // Each list is copied before its items are visited, because a visit may connect pins and
        // so change the page. Items that are not an epart are passed over.
        std::vector<schitem*> items;
        pageItemListIter it(list);
        for (schitem* item = it.first(); item; item = it.next()) items.push_back(item);
        for (schitem* item : items) {
            if (auto* e = dynamic_cast<epart*>(item)) visit(e);
        }
    }
}

// --- junctions between coppers ------------------------------------------------------------------

junction* copper::connectAt(page* pg, const point& p, schitem* other) {
    // Null means that nothing was made: there is no other item, or the two are already joined at
    // this point. Callers depend on this to offer the same point repeatedly without piling up
    // junctions.
    if (!other || hasJunctionWith(other, p)) return nullptr;
    // The other item changes through its version for the step; without one, as it is.
    if (schitem* current = versionForStep(other, pg)) other = current;
    auto* j = new junction;
    j->anchor = p;
    // This copper takes side 1 and the other item side 0. The two -1 values stand for no pin and
    // no single member, the places that connectPin fills with a pin index and a member index.
    j->addConnection(1, this, -1, -1);
    j->addConnection(0, other, -1, -1);
    addJunction(j);
    other->addJunction(j);
    j->matchSignals(this);
    j->addToPage(pg, 0);
    return j;
}

void copper::connectJunctionsAt(page* pg, const point& p, copper* other) {
    if (!other) return;
    // Gathers the junctions first, so that the list of the other copper is not being walked while
    // connectLike makes new ones.
    std::vector<junction*> at;
    for (list2pNode* n = other->junctionList.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        if (j->anchor.equals(p)) at.push_back(j);
    }
    for (junction* j : at) {
        schitem* x = j->getConnectionsOf(other);
        // Ids are compared instead of pointers, so another object carrying the same id is skipped
        // too. This leaves out self-junctions of the other copper and junctions that already lead
        // back to this one.
        if (!x || x->itemId == other->itemId || x->itemId == itemId) continue;
        // A junction the copper still lists for undo (parked when the item across was deleted
        // or replaced) joins nothing now: its item across is no current version.
        if (x->flags & (ITEM_SUPERSEDED | ITEM_DELETION_RECORD | ITEM_REVERTED)) continue;
        connectLike(pg, j, x);
    }
}

void copper::dropJunctions(page* pg) {
    // The head is read afresh on every pass, since letting a junction go changes the list. Each
    // pass has to unlist its junction, or the loop would not end.
    while (junctionList.head) {
        auto* j = static_cast<junction*>(junctionList.head->data);
        j->erase(pageDamage(pg), 0);
        letJunctionGo(j, pg);
        takeFrom(junctionList, j);  // a junction with this copper on both sides
    }
}

// --- wires meeting buses ------------------------------------------------------------------------

int wire::connectCopper(copper* other, int, page* pg, list2p* changes) {
    return other && other != this ? other->connectFromWire(this, 0, pg, changes) : 0;
}

// Hands the wire back to the bus, so bus to wire and wire to bus both end in bus::connectFromWire.
int wire::connectFromBus(copper* busItem, int, page* pg, list2p* changes) {
    return busItem ? busItem->connectFromWire(this, 0, pg, changes) : 0;
}

int bus::connectCopper(copper* other, int, page* pg, list2p* changes) {
    return other && other != this ? other->connectFromBus(this, 0, pg, changes) : 0;
}

// Joins the current versions of wire and bus wherever an end of one lies on the other. The result
// is 1 only when a segment was split; junctions made at existing ends alone give 0.
int bus::connectFromWire(copper* wireItem, int, page* pg, list2p* changes) {
    if (!wireItem || !pg || !touches(wireItem, nullptr, nullptr)) return 0;
    copper* v = wireItem->currentVersionOn(pg);
    copper* u = currentVersionOn(pg);
    if (!v || !u) return 0;
    bool split = false;
    for (list2pNode* vn = v->segments.head; vn; vn = vn->next) {
        auto* vs = static_cast<segment*>(vn->data);
        if (!live(vs)) continue;
        for (list2pNode* bn = u->segments.head; bn; bn = bn->next) {
            auto* bs = static_cast<segment*>(bn->data);
            if (!live(bs)) continue;
            // The wire's ends on the bus segment, then the bus segment's ends on the wire.
            const point tries[4] = {vs->anchor, vs->endPoint, bs->anchor, bs->endPoint};
            for (int k = 0; k < 4; ++k) {
                point p = tries[k];
                // The first two points are wire ends looked for on the bus segment, the last two
                // are bus ends looked for on the wire segment. A wire ending at (50,0) on a bus
                // segment from (0,0) to (100,0) is found with k below 2 and splits the bus at 50.
                segment* on = k < 2 ? bs : vs;
                if (!on->containsPoint(p)) continue;
                if (!isEnd(on, p)) {
                    if (k < 2) {
                        u->splitSegment(bs, &p, pg, changes);
                    } else {
                        v->splitSegment(vs, &p, pg, changes);
                        // The wire now has an end where the bus already had one, so it also picks
                        // up the items the bus is joined to there.
                        v->connectJunctionsAt(pg, p, u);
                    }
                    split = true;
                }
                // Where an end of the wire meets an end of the bus, the same point is found twice;
                // connectAt ignores the repeat.
                u->connectAt(pg, p, v);
            }
        }
    }
    return split ? 1 : 0;
}

// --- bus meeting bus ----------------------------------------------------------------------------

int bus::connectFromBus(copper* other, int, page* pg, list2p* changes) { return joinBus(other, pg, changes) ? 1 : 0; }

// Returns the bus that holds everything when the two became one. Null means that both stay,
// possibly with new junctions between them, or that the join could not be made. Unlike
// mergeTouchingBuses, this needs a changes list from the caller.
copper* bus::joinBus(copper* other, page* pg, list2p* changes) {
    if (!other || other == this || !pg || !changes) return nullptr;
    const char* nU = signalName(-1, nullptr);
    const char* nO = other->signalName(-1, nullptr);
    // A missing name agrees with every name, and case is ignored.
    if (!nU || !nO || strcasecmp(nU, nO) == 0) {
        // One bus: the one with the smaller id stays.
        copper* keep = other->itemId < itemId ? other : static_cast<copper*>(this);
        copper* gone = keep == this ? other : static_cast<copper*>(this);
        // With ids 12 and 7, the current version of 7 absorbs 12. On equal ids this bus is the one
        // kept.
        copper* survivor = keep->currentVersionOn(pg);
        if (!survivor) return nullptr;
        survivor->absorbBus(pg, gone, changes);
        return survivor;
    }
    copper* u = currentVersionOn(pg);
    copper* o = other->currentVersionOn(pg);
    if (!u || !o) return nullptr;
    // Eight members against four make the eight-member bus w and the other n. On a tie this bus
    // counts as the wider.
    const bool uWider = memberCount(nU) >= memberCount(nO);
    copper* w = uWider ? u : o;
    copper* n = uWider ? o : u;
    const bool compatible = busNamesOverlap(uWider ? nU : nO, uWider ? nO : nU) != 0;
    bool moved = false;
    for (list2pNode* wn = w->segments.head; wn;) {
        auto* ws = static_cast<segment*>(wn->data);
        bool restart = false;
        for (list2pNode* nn = live(ws) ? n->segments.head : nullptr; nn;) {
            auto* ns = static_cast<segment*>(nn->data);
            // Steps on before the segment is used, because takeFrom may remove the node it sits
            // in.
            nn = nn->next;
            if (!live(ns)) continue;
            const bool touching = ws->touches(*ns) || ns->touches(*ws);
            if (compatible && !ns->hasLabel() && touching) {
                // An unnamed piece of the narrower bus joins the wider one.
                takeFrom(n->segments, ns);
                if (n->labelSegment == ns) n->labelSegment = nullptr;
                ns->owner = nullptr;
                // absorb takes a whole copper, so a temporary bus with the id of the narrower one
                // carries the single segment across.
                bus carrier;
                carrier.itemId = n->itemId;
                carrier.addSegment(ns);
                w->absorb(pg, &carrier, changes);
                moved = true;
                // Absorbing can retire the very segment being compared. The walk over the wider
                // bus then starts again from its head, as wn may no longer lead on. Each restart
                // follows a segment taken from n.
                if (ws->flags & ITEM_TRANSIENT) {
                    restart = true;
                    break;
                }
                continue;
            }
            // Pieces that stay on their own bus are split where an end of one falls inside the
            // other, so that the junctions made further down sit on segment ends.
            for (point p : {ws->anchor, ws->endPoint}) {
                if (ns->containsPoint(p) && !isEnd(ns, p)) n->splitSegment(ns, &p, pg, changes);
            }
            for (point p : {ns->anchor, ns->endPoint}) {
                if (ws->containsPoint(p) && !isEnd(ws, p)) w->splitSegment(ws, &p, pg, changes);
            }
        }
        wn = restart ? w->segments.head : wn->next;
    }
    if (moved) {
        for (list2pNode* a = n->ancestors ? n->ancestors->head : nullptr; a; a = a->next)
            w->setAncestor(static_cast<schitem*>(a->data));
        // Junctions left where the narrower bus no longer runs go over to the wider one.
        std::vector<junction*> stranded;
        // Collected before anything moves, because the next loop takes entries out of this same
        // list.
        for (list2pNode* jn = n->junctionList.head; jn; jn = jn->next) {
            auto* j = static_cast<junction*>(jn->data);
            if (!n->segmentAt(j->anchor)) stranded.push_back(j);
        }
        for (junction* j : stranded) {
            takeFrom(n->junctionList, j);
            schitem* x = j->getConnectionsOf(n);
            // The wider bus is already joined to that item at this point, so moving the junction
            // would only duplicate it.
            if (x && w->hasJunctionWith(x, j->anchor)) {
                letJunctionGo(j, pg);
            } else if (x && x->itemId == w->itemId && j->stamp >= 1) {
                // The junction joined the two buses, so after the move it would join w to itself.
                // The point is copied before the junction is let go, and one self-junction per
                // point is enough.
                const point at = j->anchor;
                letJunctionGo(j, pg);
                if (!w->hasJunctionWith(w, at)) w->addSelfJunction(pg, at);
            } else {
                j->replaceSideItem(n, w, 0);
                // When both sides now hold w, it already lists the junction from its own side and
                // must not list it twice.
                if (j->getConnectionsOf(w) != w) w->addJunction(j);
                j->matchSignals(w);
            }
        }
    }
    int left = 0;
    for (list2pNode* sn = n->segments.head; sn; sn = sn->next) left += live(static_cast<segment*>(sn->data)) ? 1 : 0;
    // The narrower bus has no live segment left. It leaves the page but is not deleted here: it
    // goes to the touched list and to changes, flagged transient so that later loops skip it.
    if (left == 0) {
        n->removeFromPage(pg, 0);
        n->flags |= ITEM_TRANSIENT;
        pg->addTouched(n);
        changes->append(n);
        w->updateBounds();
        return w;
    }
    if (moved) n->updateJunctionDots();
    // Where one touches the other, a junction between the two buses.
    for (copper* first : {n, w}) {
        copper* second = first == n ? w : n;
        // The ends are gathered before connecting, and in both directions, since an end of either
        // bus may lie on the other.
        std::vector<point> ends;
        for (list2pNode* sn = first->segments.head; sn; sn = sn->next) {
            auto* s = static_cast<segment*>(sn->data);
            if (!live(s)) continue;
            for (const point& p : {s->anchor, s->endPoint}) {
                if (second->segmentAt(p)) ends.push_back(p);
            }
        }
        for (const point& p : ends) {
            second->connectJunctionsAt(pg, p, first);
            second->connectAt(pg, p, first);
        }
    }
    n->updateBounds();
    w->updateBounds();
    return nullptr;
}

// --- pins ---------------------------------------------------------------------------------------

int bus::connectPin(page* pg, junction* j, schitem* partItem, const char* pinName, const char* busName, int pinIndex) {
    if (!j) return 1;
    if (!busName) busName = signalName(-1, nullptr);
    const int k = memberCount(busName);
    const bool named = pinName && *pinName;
    // Equal widths, or a star name on the pin, pair member i of the bus with member i of the pin:
    // 8 members make 8 pairs on one junction. Anything else, including an unnamed bus, is joined
    // as a whole with a single pair.
    if (named && k >= 1 && (bitRangeCount(pinName) == k || isStarName(pinName))) {
        for (int i = 0; i < k; ++i) {
            j->addConnection(1, this, -1, i);
            j->addConnection(0, partItem, pinIndex, i);
        }
    } else {
        j->addConnection(1, this, -1, -1);
        j->addConnection(0, partItem, pinIndex, -1);
    }
    return j->addToPage(pg, 0);
}

int bus::connectToItem(schitem* item, page* pg, list2p* changes) {
    auto* e = dynamic_cast<epart*>(item);
    if (!e || !pg) return 0;
    const int bits = connectToPins(e, e->pins, e->pinCount, pg, changes);
    // Only the result 3 leads on to merging buses and tapping wires; other results go back to the
    // caller unchanged.
    if (bits != 3) return bits;
    copper* u = currentVersionOn(pg);
    if (!u) return 0;
    copper* r = pg->mergeTouchingBuses(u, changes);
    // mergeTouchingBuses returns null when the bus is still its own result, so null here means
    // carrying on with u.
    if (!r) r = u;
    for (copper* w : visibleCoppers(pg->wires)) w->connectCopper(r, 0, pg, changes);
    return 1;
}

// A split bus segment: every junction of the page at the point shows its dot, and one joining two
// other items there is joined to the bus as well.
int bus::splitSegment(segment* s, point* at, page* pg, list2p* changes) {
    const int result = copper::splitSegment(s, at, pg, changes);
    if (!at || !pg) return result;
    // Collected first, since connectAt adds junctions to the page list being read.
    std::vector<junction*> there;
    for (list2pNode* n = pg->junctions.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        if (j->anchor.equals(*at) && !(j->flags & ITEM_SUPERSEDED)) there.push_back(j);
    }
    for (junction* j : there) {
        j->dotHidden = 0;
        if (listed(junctionList, j)) continue;
        schitem* a = j->side[0].item;
        schitem* b = j->side[1].item;
        // The bus joins only where two different items meet; a self-junction or a one-sided
        // junction gets its dot and nothing more.
        if (!a || !b || a->itemId == b->itemId) continue;
        connectAt(pg, *at, a);
        connectAt(pg, *at, b);
    }
    return result;
}

int bus::joinOnPage(page* pg, list2p* changes) {
    if (!pg || !changes) return 0;
    // The result is 1 only when this bus ended up in another one. A bus that took in its
    // neighbours itself gives 0.
    return pg->mergeTouchingBuses(this, changes) ? 1 : 0;
}

// --- the page's bus passes ----------------------------------------------------------------------

copper* page::mergeTouchingBuses(copper* b, list2p* changes) {
    if (b) b = b->currentVersionOn(this);
    if (!b) return nullptr;
    list2p scratch;
    if (!changes) changes = &scratch;
    // Unnamed touching buses first, so that they join before the named ones meet.
    std::vector<copper*> set{b};
    std::vector<copper*> named;
    for (copper* other : visibleCoppers(buses)) {
        if (other == b || !b->touches(other, nullptr, nullptr)) continue;
        copper* current = other->currentVersionOn(this);
        // Gives up before any merge has started, so the page is not left half joined.
        if (!current) return nullptr;
        if (current == b) continue;
        bool labelled = current->labelSegment != nullptr;
        for (list2pNode* n = current->segments.head; n && !labelled; n = n->next)
            labelled = static_cast<segment*>(n->data)->hasLabel() != 0;
        if (labelled) named.push_back(current);
        else set.insert(set.begin(), current);
    }
    // The order becomes unnamed, then b, then named: with unnamed p and q and a named m it is q,
    // p, b, m.
    set.insert(set.end(), named.begin(), named.end());
    if (set.size() == 1) return nullptr;
    // Indexes are used, and the size is read again each time, because the set can grow inside the
    // loop: a survivor that is not yet in it is appended so that it meets the others too.
    for (std::size_t i = 0; i < set.size(); ++i) {
        for (std::size_t j = i + 1; j < set.size(); ++j) {
            if ((set[i]->flags & ITEM_TRANSIENT) || (set[j]->flags & ITEM_TRANSIENT)) continue;
            copper* r = static_cast<bus*>(set[j])->joinBus(set[i], this, changes);
            if (r && r != set[j] && std::find(set.begin(), set.end(), r) == set.end()) set.push_back(r);
        }
    }
    copper* result = b;
    if (b->flags & ITEM_TRANSIENT) {
        result = nullptr;
        for (copper* c : set) {
            if (!(c->flags & ITEM_TRANSIENT)) {
                result = c;
                break;
            }
        }
    }
    // Reached whenever a touching bus was found, even if the names differed and only junctions
    // were made.
    markModified(0);
    if (design) design->setModified(1);
    return !result || result == b || result->itemId == b->itemId ? nullptr : result;
}

void page::propagateBusLabels(int all) {
    for (copper* b : visibleCoppers(buses)) b->propagateBusLabel(all);
}

void page::resetBusLabelSegments() {
    for (copper* b : visibleCoppers(buses)) b->repickLabelSegment();
}

// --- placing a bus segment ----------------------------------------------------------------------

int busseg::connectAfterPlace(page* pg, list2p* changes) {
    // A segment without length joins nothing. It is only flagged, and setSegmentLabel reads that
    // flag afterwards to report failure.
    if (isZeroLength()) {
        flags |= ITEM_TRANSIENT;
        return 1;
    }
    if (!pg) return 0;
    list2p scratch;
    if (!changes) changes = &scratch;
    copper* b = placingCopper(pg, changes, true);
    if (segment::hasLabel()) {
        b->labelSegment = this;
    } else if (!memberText.empty()) {
        // The bus is named by the member text; the segment shows no LABEL of its own, so it is
        // not made the label segment.
        delete b->setLabel(nullptr, memberText.c_str());
    }
    // Pins come first, then wires, and the touching buses last, so the merge at the end works on a
    // bus that already has its connections.
    forEachPinnedItem(pg, [&](epart* e) { b->connectToPins(e, e->pins, e->pinCount, pg, changes); });
    // Wires meeting an end of the segment become one; every wire is tapped where it touches.
    std::vector<copper*> atStart, atEnd;
    for (copper* v : visibleCoppers(pg->wires)) {
        const bool onStart = v->segmentAt(anchor) != nullptr, onEnd = v->segmentAt(endPoint) != nullptr;
        if (onStart || onEnd) {
            // A wire of an earlier step changes through its version for this one.
            v = v->currentVersionOn(pg);
            if (!v) continue;
        }
        if (onStart) atStart.push_back(v);
        if (onEnd) atEnd.push_back(v);
        v->connectCopper(b, 0, pg, changes);
    }
    for (std::vector<copper*>* group : {&atStart, &atEnd}) {
        if (group->size() < 2) continue;
        copper* first = (*group)[0];
        for (std::size_t i = 1; i < group->size(); ++i) {
            // A wire that touches both ends of the segment is in both groups and may have been
            // absorbed with the first one, so retired wires are skipped.
            if (!((*group)[i]->flags & ITEM_TRANSIENT)) first->absorbWire(pg, (*group)[i], changes);
        }
    }
    copper* r = pg->mergeTouchingBuses(b, changes);
    if (!r) r = b;
    // The segment ended up in a different bus without a history, so that bus takes over the
    // ancestor of the segment's previous owner.
    if (r != b && !r->ancestor()) {
        if (previousOwner && previousOwner->ancestor()) r->setAncestor(previousOwner->ancestor());
        pg->addTouched(r);
    }
    r->updateJunctionDots();
    for (list2pNode* n = r->junctionList.head; n; n = n->next) static_cast<junction*>(n->data)->matchSignals(r);
    return 0;
}

int busseg::addToPage(page* pg, int) { return placeOnPage(pg); }

// --- relabelling a bus segment ------------------------------------------------------------------

namespace {

// Compares the labels shown on live segments, not the name of the bus, and ignores case. A segment
// without a LABEL does not match, even for an empty value.
bool carriesLabel(copper* c, const std::string& value) {
    for (list2pNode* n = c->segments.head; n; n = n->next) {
        auto* s = static_cast<segment*>(n->data);
        const char* v = s->attributes ? s->attributes->getValueById(ATTR_LABEL) : nullptr;
        if (live(s) && v && strcasecmp(v, value.c_str()) == 0) return true;
    }
    return false;
}

// What the relabelling retired, and the selected items, go to the step's touched list.
void passToStep(page* pg, list2p& local, const copper* keep) {
    for (list2pNode* n = local.head; n; n = n->next) {
        auto* item = static_cast<schitem*>(n->data);
        const unsigned state = item->flags & ITEM_SELECTION;
        if (((item->flags & ITEM_TRANSIENT) && item != keep) || (state >= 1 && state <= 3)) pg->addTouched(item);
    }
}

}  // namespace

void bus::reconnectAll(page* pg, list2p* changes) {
    if (!pg) return;
    // Drops every junction and builds them anew from pins and wires, so that members are paired by
    // the new name. Junctions to other buses are not rebuilt here, which is why the callers run
    // mergeTouchingBuses next.
    std::vector<junction*> all;
    for (list2pNode* n = junctionList.head; n; n = n->next) all.push_back(static_cast<junction*>(n->data));
    for (junction* j : all) {
        j->erase(pageDamage(pg), 0);
        letJunctionGo(j, pg);
    }
    junctionList.clear();
    forEachPinnedItem(pg, [&](epart* e) { connectToPins(e, e->pins, e->pinCount, pg, changes); });
    for (copper* w : visibleCoppers(pg->wires)) w->connectCopper(this, 0, pg, changes);
}

// Takes the segment out of the bus, then decides by what is left: it goes back and renames the
// whole bus, joins the part that lost the old name, or becomes a bus of its own. Afterwards
// placedIn holds the bus that took the segment, or null if it stayed in this one.
int bus::setSegmentLabel(page* pg, segment* s, const char* textValue, int) {
    placedIn = nullptr;
    if (!pg || !s || !textValue) return 0;
    const char* was = s->attributes ? s->attributes->getValueById(ATTR_LABEL) : nullptr;
    // Copied as a string, because the attribute it comes from can be changed or dropped below.
    const std::string old = was ? was : "";
    list2p local;
    copper* away = nullptr;
    const int r = removeSegment(pg, s, &local, &away);
    // Case does not count: going from "data" to "DATA" is the same name.
    const bool same = strcasecmp(old.c_str(), textValue) == 0;
    if (r == 0 || (!away && r == 1 && (old.empty() || same))) {
        // The segment stays: the whole bus takes the new name.
        addSegment(s);
        s->showLabel(textValue);
        delete setLabel(s, textValue);
        if (!labelSegment) labelSegment = s;
        reconnectAll(pg, &local);
        copper* r2 = pg->mergeTouchingBuses(this, &local);
        if (r2) r2->updateBounds();
        updateBounds();
        passToStep(pg, local, this);
        // Named in place: the bus keeps the segment, whether or not another bus took it in.
        placedIn = r2 && r2 != this ? r2 : nullptr;
        return 1;
    }
    if (away) {
        // Goes on only if exactly one of the two parts still shows the old name. If both or
        // neither do, the segment gets its own bus below.
        const bool inU = carriesLabel(this, old), inO = carriesLabel(away, old);
        if (inU != inO) {
            // The part that no longer shows the old name takes the segment under its new name and
            // meets the other part as a bus of another name.
            copper* receiver = inU ? away : static_cast<copper*>(this);
            copper* other = receiver == this ? away : static_cast<copper*>(this);
            bus carrier;
            carrier.itemId = receiver->itemId;
            carrier.addSegment(s);
            if (attribute* shown = carrier.setLabel(s, textValue)) {
                if (!s->attributes) s->attributes = new attrList;
                // The old LABEL is dropped before the new one is appended, so the segment does not
                // end up with two.
                if (attribute* label = s->attributes->findById(ATTR_LABEL)) s->dropAttribute(label);
                s->attributes->append(shown);
                s->layoutLabel(shown);
            }
            receiver->absorb(pg, &carrier, &local);
            copper* survivor = static_cast<bus*>(receiver)->joinBus(other, pg, &local);
            if (survivor) {
                static_cast<bus*>(survivor)->reconnectAll(pg, &local);
                copper* joined = pg->mergeTouchingBuses(survivor, &local);
                if (joined) survivor = joined;
                survivor->updateBounds();
                survivor->updateJunctionDots();
            }
            passToStep(pg, local, this);
            placedIn = survivor ? survivor : receiver;
            return 1;
        }
    }
    // The segment becomes a bus of its own under the new name.
    s->showLabel(textValue);
    // Cleared so that connectAfterPlace does not hand the ancestor of the old bus to the bus that
    // takes the segment in.
    s->previousOwner = nullptr;
    s->connectAfterPlace(pg, &local);
    passToStep(pg, local, this);
    if (s->flags & ITEM_TRANSIENT) {
        pg->addTouched(s);
        return 0;
    }
    // Read after placing, since merging may have moved the segment into another bus.
    placedIn = s->owner;
    return 1;
}
