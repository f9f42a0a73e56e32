// Joining two coppers of one kind: the receiver takes over the donor's junctions and segments so
// that no two of its segments overlap, collinear segments meeting where nothing else is attached
// become one, and every end resting inside another segment splits it there under a junction.
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool live(const segment* s) { return !(s->flags & ITEM_TRANSIENT); }

// Whether the end `p` of `s` is selected by the segment's selection state.
bool endSelected(const segment* s, const point& p) {
    const unsigned state = s->flags & ITEM_SELECTION;
    if (state == 1) return true;
    if (state == 2) return s->endPoint.equals(p);
    if (state == 3) return s->anchor.equals(p);
    return false;
}

// Takes the element out of the list when it is there.
void takeFrom(list2p& l, void* element) {
    list2pPos pos = nullptr;
    if (l.find(element, pos)) l.removeAt(pos);
}

}  // namespace

// The other segment's attributes move here; a LABEL or TAG this segment already shows stays with
// the other one (which is retired and goes at the end of the step).
void segment::takeAttributesFrom(segment* o) {
    if (!o || o == this || !o->attributes) return;
    if (!attributes) attributes = new attrList;
    std::vector<attribute*> moving;
    for (list2pNode* n = o->attributes->head; n; n = n->next) moving.push_back(o->attributes->at(n));
    for (attribute* a : moving) {
        if ((a->id == ATTR_LABEL || a->id == ATTR_TAG) && attributes->findById(a->id)) continue;
        o->attributes->moveTo(a, attributes);
    }
}

int copper::endPointUse(const point& p, const segment* without) {
    int use = 0, found = 0;
    for (list2pNode* n = junctionList.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        if (!j->anchor.equals(p)) continue;
        ++found;
        schitem* o = j->getConnectionsOf(this);
        if (o && o->itemId == itemId) use |= 1;
        else use |= o && (o->flags & ITEM_SELECTION) ? 4 : 2;
    }
    if (found > 1) use |= 128;
    for (list2pNode* n = segments.head; n; n = n->next) {
        auto* s = static_cast<segment*>(n->data);
        if (s == without || !live(s)) continue;
        for (const point& e : {s->anchor, s->endPoint}) {
            if (!e.equals(p)) continue;
            if (endSelected(s, e)) use |= (use & 16) ? 64 : 16;
            else use |= (use & 8) ? 32 : 8;
        }
    }
    return use;
}

junction* copper::addSelfJunction(page* pg, const point& p) {
    auto* j = new junction;
    j->anchor = p;
    j->addConnection(0, this, -1, -1);
    j->addConnection(1, this, -1, -1);
    junctionList.append(j);
    if (pg) j->addToPage(pg, 0);
    j->dotHidden = 0;
    return j;
}

segment* copper::segmentById(std::uint32_t id) {
    for (list2pNode* n = segments.head; n; n = n->next) {
        auto* s = static_cast<segment*>(n->data);
        if (live(s) && s->itemId == id) return s;
    }
    return nullptr;
}

void copper::ensureJunction(page* pg, const point& q, const segment* without) {
    const int use = endPointUse(q, without);
    if (!(use & 7)) {
        addSelfJunction(pg, q);
    } else if (!(use & 1)) {
        if (junction* j = junctionAt(q)) j->dotHidden = 0;
    }
}

// Retires T: its placed attributes have gone to the segment that covers it.
void copper::retireSegment(segment* t, page* pg, list2p* changes) {
    takeFrom(segments, t);
    if (labelSegment == t) labelSegment = nullptr;
    t->flags |= ITEM_TRANSIENT;
    t->owner = nullptr;
    if (!(t->flags & ITEM_SELECTION)) changes->append(t);
    if (pg) pg->addTouched(t);  // deleted when the step ends
}

// Off both items, off the page (parked for undo), deleted when it never entered the history.
void copper::letJunctionGo(junction* j, page* pg) {
    for (schitem* item : {j->side[0].item, j->side[1].item}) {
        jnlist* l = item ? item->junctions() : nullptr;
        list2pPos pos = nullptr;
        if (l && l->find(j, pos)) l->removeAt(pos);
    }
    if (pg) pg->removeJunction(j);
    if (j->stamp < 1 || !pg) {  // without a page there is no history to keep it for
        if (pg) pg->unparkJunction(j);
        delete j;
    }
}

void copper::absorb(page* pg, copper* donor, list2p* changes) {
    if (!pg || !donor || !changes || donor == this) return;
    // The donor's older versions become this copper's: undo of the join brings them back.
    if (donor->ancestors) {
        for (list2pNode* a = donor->ancestors->head; a; a = a->next) setAncestor(static_cast<schitem*>(a->data));
    } else if (donor->ancestor() && donor->ancestor() != this) {
        setAncestor(donor->ancestor());
    }
    // 1. Junctions the receiver already has, or that join the donor to the receiver, go.
    for (list2pNode* n = donor->junctionList.head; n;) {
        auto* j = static_cast<junction*>(n->data);
        n = n->next;
        schitem* x = j->getConnectionsOf(donor);
        const bool self = x && x->itemId == donor->itemId;
        if (self ? hasJunctionWith(this, j->anchor) : (x && (hasJunctionWith(x, j->anchor) || x->itemId == itemId)))
            letJunctionGo(j, pg);
    }
    // 2. The rest move over; a receiver segment passing through the point is split there.
    while (donor->junctionList.head) {
        auto* j = static_cast<junction*>(donor->junctionList.head->data);
        takeFrom(donor->junctionList, j);
        const point p = j->anchor;
        if (segment* s = segmentAt(p); s && !s->anchor.equals(p) && !s->endPoint.equals(p))
            copper::splitAt(s, p, pg, changes);
        schitem* x = j->getConnectionsOf(donor);
        j->replaceSideItem(donor, this, 0);
        if (!x || x->itemId != donor->itemId) {
            if (x) {
                // The far item keeps the same junction object, now naming the receiver.
                list2pPos pos = nullptr;
                if (!(x->junctions() && x->junctions()->find(j, pos))) x->addJunction(j);
            }
        }
        list2pPos pos = nullptr;
        if (!junctionList.find(j, pos)) junctionList.append(j);
    }
    // 3. The segments move over. Every visited segment leaves the donor's list (retired or taken
    // over), so the walk takes the head until none is left; pieces cut off meanwhile are appended
    // to the donor and visited in their turn.
    while (donor->segments.head) {
        auto* s = static_cast<segment*>(donor->segments.head->data);
        if (s->itemId && segmentById(s->itemId)) {
            s->owner = this;
            takeFrom(donor->segments, s);
            continue;
        }
        if (s->previousOwner && s->previousOwner->ancestors) {
            for (list2pNode* a = s->previousOwner->ancestors->head; a; a = a->next)
                setAncestor(static_cast<schitem*>(a->data));
        }
        // T-splits at the donor segment's ends.
        for (const point p : {s->anchor, s->endPoint}) {
            segment* pending = nullptr;
            bool crossed = false;
            for (list2pNode* m = segments.head; m; m = m->next) {
                auto* t = static_cast<segment*>(m->data);
                if (!live(t) || !t->containsPoint(p) || t->anchor.equals(p) || t->endPoint.equals(p)) continue;
                if (t->overlapsOrTouches(*s)) {
                    if (crossed) splitSegment(t, const_cast<point*>(&p), pg, changes);
                    else pending = t;
                    continue;
                }
                splitSegment(t, const_cast<point*>(&p), pg, changes);
                if (!(endPointUse(p, s) & 7)) addSelfJunction(pg, p);
                if (pending) {
                    splitSegment(pending, const_cast<point*>(&p), pg, changes);
                    pending = nullptr;
                } else {
                    crossed = true;
                }
            }
        }
        if (resolveOverlaps(pg, donor, s, changes)) continue;  // s lay within a receiver segment
        connectSegmentEnds(donor, s, changes, pg);
        takeFrom(donor->segments, s);
        if (donor->labelSegment == s && !labelSegment) labelSegment = s;
        addSegment(s);
    }
    donor->labelSegment = nullptr;
    updateBounds();
    // One label shown by every segment that carries one.
    if (attribute* label = attributes ? attributes->findById(ATTR_LABEL) : nullptr) setAttribute(label, pg, changes);
}

namespace {

// The selection of `from` passes to `to` unless `to` is wholly selected already; a segment that
// newly holds a selection goes to the head of the change list for the caller to redraw.
void passSelection(const segment* from, segment* to, list2p* changes) {
    const unsigned f = from->flags & ITEM_SELECTION, t = to->flags & ITEM_SELECTION;
    if (f < 1 || f > 3 || t == 1) return;
    if (t != 2 && t != 3) changes->prepend(to);
    to->flags = (to->flags & ~ITEM_SELECTION) | f;
}

// Whether t runs the same way as s: its start lies nearer s's start than its end does.
bool sameWay(const segment* s, const segment* t) {
    const point& ps = s->anchor;
    return std::llabs(std::int64_t{ps.x} - t->anchor.x) < std::llabs(std::int64_t{ps.x} - t->endPoint.x) ||
           std::llabs(std::int64_t{ps.y} - t->anchor.y) < std::llabs(std::int64_t{ps.y} - t->endPoint.y);
}

}  // namespace

// The placed LABEL and TAG of `from` lying within this segment's extent move here.
void segment::takeAttributesInRange(segment* from) {
    if (!from || from == this || !from->attributes) return;
    if (!attributes) attributes = new attrList;
    box mine{anchor.x, anchor.y, endPoint.x, endPoint.y};
    mine.normalize();
    std::vector<attribute*> moving;
    for (list2pNode* n = from->attributes->head; n; n = n->next) {
        attribute* a = from->attributes->at(n);
        if (a->id != ATTR_LABEL && a->id != ATTR_TAG) continue;
        const bool inX = mine.xmin() != mine.xmax() && a->anchor.x >= mine.xmin() && a->anchor.x <= mine.xmax();
        const bool inY = mine.ymin() != mine.ymax() && a->anchor.y >= mine.ymin() && a->anchor.y <= mine.ymax();
        if (inX || inY) moving.push_back(a);
    }
    for (attribute* a : moving) from->attributes->moveTo(a, attributes);
}

// A new piece of the donor: T's shape (and member text) from `from` to `to`, a fresh id; the
// donor visits it later in the same join.
segment* copper::cutPiece(copper* donor, const segment* t, const point& from, const point& to, page* pg) {
    segment* n = const_cast<segment*>(t)->copyGeometry();
    n->anchor = from;
    n->endPoint = to;
    n->previousOwner = nullptr;
    n->itemId = pg->nextItemId();
    n->stamp = pg->currentStamp;
    donor->addSegment(n);
    pg->addTouched(n);
    return n;
}

// The overlap cases of one donor segment S against the receiver's collinear segments. Answers 1
// when S was retired into a receiver segment covering it.
int copper::resolveOverlaps(page* pg, copper* donor, segment* s, list2p* changes) {
    for (list2pNode* m = segments.head; m;) {
        auto* t = static_cast<segment*>(m->data);
        m = m->next;
        if (!live(t) || !t->overlapsOrTouches(*s)) continue;
        const point ts = t->anchor, te = t->endPoint, ps = s->anchor, pe = s->endPoint;
        const bool tPs = t->containsPoint(ps), tPe = t->containsPoint(pe);
        const bool sTs = s->containsPoint(ts), sTe = s->containsPoint(te);
        if (tPs && tPe) {
            // S lies within T.
            t->takeAttributesFrom(s);
            if (donor->labelSegment == s) labelSegment = t;
            passSelection(s, t, changes);
            donor->retireSegment(s, pg, changes);
            return 1;
        }
        if (tPs != tPe) {
            // One end of S inside T: the part of T beyond it joins S when nothing else holds T's
            // far end, else S stops where T ends and a junction marks the meeting.
            const point at = tPs ? ps : pe;
            point* end = tPs ? &s->anchor : &s->endPoint;
            const point* inner = nullptr;
            if (sTs && (!sTe || te.equals(at))) inner = &ts;
            else if (sTe && (!sTs || ts.equals(at))) inner = &te;
            if (!inner) continue;
            const point in = *inner, out = inner == &ts ? te : ts;
            if (endPointUse(in, t) == 0) {
                *end = out;
                passSelection(t, s, changes);
                s->takeAttributesFrom(t);
                const bool wasLabel = labelSegment == t;
                retireSegment(t, pg, changes);
                if (wasLabel) donor->labelSegment = s;
                if (!s->previousOwner) s->previousOwner = t->previousOwner;
            } else if (!in.equals(at)) {
                *end = in;
                passSelection(s, t, changes);
                t->takeAttributesFrom(s);
                ensureJunction(pg, in, t);
            } else {
                ensureJunction(pg, at, t);
            }
            continue;
        }
        if (!sTs || !sTe) continue;
        // T lies within S.
        const int useStart = endPointUse(ts, t), useEnd = endPointUse(te, t);
        const bool along = sameWay(s, t);
        if (useStart && useEnd) {
            // Held at both ends: T stays, S is cut in two around it and the far piece is joined
            // by a later turn of this walk.
            segment* n = cutPiece(donor, t, along ? te : ts, pe, pg);
            s->endPoint = along ? ts : te;
            n->takeAttributesInRange(s);
            const unsigned state = s->flags & ITEM_SELECTION;
            if (state >= 1 && state <= 3) {
                n->flags = (n->flags & ~ITEM_SELECTION) | state;
                changes->prepend(n);
            }
            ensureJunction(pg, ts, t);
            ensureJunction(pg, te, t);
            continue;
        }
        if (!useStart && !useEnd) {
            s->takeAttributesFrom(t);
            passSelection(t, s, changes);
            const bool wasLabel = labelSegment == t;
            retireSegment(t, pg, changes);
            if (wasLabel) donor->labelSegment = s;
            if (!s->previousOwner) s->previousOwner = t->previousOwner;
            continue;
        }
        // Held at one end: S stops there and a new piece runs on from it over T.
        const point q = useStart ? ts : te;
        ensureJunction(pg, q, t);
        segment* n = cutPiece(donor, t, q, pe, pg);
        n->takeAttributesInRange(s);
        s->endPoint = q;
        const unsigned sState = s->flags & ITEM_SELECTION, tState = t->flags & ITEM_SELECTION;
        if (sState >= 1 && sState <= 3) {
            n->flags = (n->flags & ~ITEM_SELECTION) | sState;
            changes->prepend(n);
        } else if (tState >= 1 && tState <= 3) {
            if (along) {
                n->flags = (n->flags & ~ITEM_SELECTION) | tState;
                changes->prepend(n);
            } else {
                passSelection(t, s, changes);
            }
        }
        n->takeAttributesFrom(t);
        const bool wasLabel = labelSegment == t;
        retireSegment(t, pg, changes);
        if (wasLabel) donor->labelSegment = n;
    }
    return 0;
}

// Each end of S is met by at most one receiver segment that is not on S's line: an end resting
// inside it splits it under a junction; ends meeting where other ends already meet get a junction
// (or the dot of the one there); a receiver end resting inside S splits S in the donor.
void copper::connectSegmentEnds(copper* donor, segment* s, list2p* changes, page* pg) {
    if (!donor || !s || !pg || !changes) return;
    bool startDone = false, endDone = false;
    auto dotOn = [](copper* c, const point& p) {
        if (junction* j = c->junctionAt(p)) j->dotHidden = 0;
    };
    auto noJunction = [](int use) { return !(use & 7); };
    for (list2pNode* m = segments.head; m; m = m->next) {
        auto* t = static_cast<segment*>(m->data);
        if (!live(t) || t->overlapsOrTouches(*s)) continue;
        const point ts = t->anchor, te = t->endPoint;
        point p;
        if (t->containsPoint(s->anchor)) {
            if (startDone) continue;
            p = s->anchor;
            startDone = true;
        } else if (t->containsPoint(s->endPoint)) {
            if (endDone) continue;
            p = s->endPoint;
            endDone = true;
        } else {
            if (s->containsPoint(ts) && !s->anchor.equals(ts) && !s->endPoint.equals(ts))
                donor->splitSegment(s, const_cast<point*>(&ts), pg, changes);
            else if (s->containsPoint(te) && !s->anchor.equals(te) && !s->endPoint.equals(te))
                donor->splitSegment(s, const_cast<point*>(&te), pg, changes);
            continue;
        }
        const bool a = ts.equals(p), b = te.equals(p);
        bool needed = false;
        if (a) {
            const int u = endPointUse(ts, t);
            int v = 0;
            if (u && noJunction(u)) {
                needed = true;
            } else if (b && (v = endPointUse(te, t)) && noJunction(v)) {
                needed = true;
            } else if (u & 6) {
                dotOn(this, p);
            } else if (b && (v & 6)) {
                dotOn(this, p);
            }
        } else if (b) {
            const int v = endPointUse(te, t);
            if (v && noJunction(v)) needed = true;
            else if (v & 6) dotOn(this, p);
        } else {
            if (donor->endPointUse(p, s) & 6) dotOn(donor, p);
            else addSelfJunction(pg, p);
            splitSegment(t, &p, pg, changes);
        }
        if (needed && !(donor->endPointUse(p, s) & 6)) addSelfJunction(pg, p);
    }
}

// Labels of wires merged into one are not errors: each is reported once (2940) with its detail,
// in the order of the wires, and the first non-empty one becomes the survivor's. 1 when no wire
// had one.
int copper::mergeLabels(copper* const* wires, int count, page* pg) {
    if (!pg) return 0;
    std::string chosen;
    point at{0, 0};
    bool placed = false;
    for (int i = 0; i < count; ++i) {
        copper* w = wires[i];
        if (!w || !w->attributes) continue;
        if (!placed && w->attributes->findById(ATTR_LABEL)) {
            placed = true;
            at = w->segments.tail ? static_cast<segment*>(w->segments.tail->data)->anchor : w->anchor;
            for (list2pNode* n = w->segments.head; n; n = n->next) {
                auto* s = static_cast<segment*>(n->data);
                attribute* a = s->attributes ? s->attributes->findById(ATTR_LABEL) : nullptr;
                if (a) {
                    at = a->anchor;
                    break;
                }
            }
        }
        const char* v = w->attributes->getValueById(ATTR_LABEL);
        if (!v || !*v) continue;
        char detail[400];
        std::snprintf(detail, sizeof detail,
                      chosen.empty() ? "Label: %s - selected as resulting label." : "Label: %s - not used.", v);
        char extra[480];
        std::snprintf(extra, sizeof extra, "%s (page %d at %d,%d)", detail, pg->getNumber(), at.x, at.y);
        reportMessage(msgLabeledWiresMerged, extra);
        if (chosen.empty()) chosen = v;
    }
    attribute* mine = attributes ? attributes->findById(ATTR_LABEL) : nullptr;
    if (!mine && !chosen.empty()) {
        mine = attribute::attributeById(ATTR_LABEL, "", 3);
        if (!attributes) attributes = new attrList;
        attributes->append(mine);
    }
    if (mine) mine->setValue(chosen.c_str());
    return chosen.empty() ? 1 : 0;
}
