// Drawing wires and buses point by point: the free end follows the pointer as one straight leg or,
// in orthogonal mode, as two legs meeting at a right angle whose first keeps the direction the
// pointer first took; a click fixes the legs on the page, a click on a pin or a wire end ends a
// joined drawing there, a double click fixes the elbow's second leg. Segments fixed without a
// pointer move between them share one undo step. Also the orthogonal switch while drawing or
// moving, and the hover cursor over the selection.
#include <cstdlib>
#include <vector>

#include "editor/document/schematic.h"
#include "editor/draw/devices/window.h"
#include "editor/draw/drawenv.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/sysenv.h"
#include "editor/model/editcommand.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/remadecopper.h"
#include "editor/model/symitems.h"
#include "editor/window/rubberband.h"
#include "editor/window/schact.h"
#include "editor/window/schwnd.h"

namespace wireacts {

drawenv* deviceOf(schAct& m) { return m.window ? m.window->device : nullptr; }

// Rubber legs are drawn inverting the screen: the same call takes one away again.
void rubber(schAct& m, segment* s) {
    if (s && deviceOf(m)) s->drawDragged(deviceOf(m), 0, 0, 0);
}

segment* newSegment(bool bus, point from, point to) {
    segment* s = bus ? static_cast<segment*>(new busseg(&from)) : new wireseg(&from);
    s->endPoint = to;
    return s;
}

// A segment put on the page is drawn on the page's damage, which brings the repaint of its area
// to every window of the page at the end of the step.
void damage(page* pg, segment* s) {
    if (drawenv* d = pageDamage(pg); d && s && !(s->flags & ITEM_TRANSIENT)) s->draw(d, 0);
}

bool drawingBus(const schState& st) { return st.actionState == 6 || st.actionState == 7; }

point prepared(schAct& m, point p) {
    if (m.window && m.st.snapOption()) m.window->snapPoint(&p, nullptr);
    return p;
}

// The nearest visible pin of a part, port, view point or marker within the radius (the larger of
// the two distances counts); with `ends`, also a wire or bus end lying exactly at the point. The
// point moves onto what was found; true when something was.
bool snapToPin(page* pg, point* p, int radius, bool ends) {
    if (!pg || !p) return false;
    long best = -1;
    point found = *p;
    forEachPinnedItem(pg, [&](epart* item) {
        if (item->flags & ITEM_TRANSIENT) return;
        for (int i = 0; i < item->pinCount; ++i) {
            const pinInstance& pin = item->pins[i];
            if (pin.pin && pin.pin->hidden) continue;
            const int dx = std::abs(pin.at.x - p->x), dy = std::abs(pin.at.y - p->y);
            if (dx > radius || dy > radius) continue;
            const long d = static_cast<long>(dx) * dx + static_cast<long>(dy) * dy;
            if (best < 0 || d < best) {
                best = d;
                found = pin.at;
            }
        }
    });
    if (best < 0 && ends) {
        for (pageItemList* l : {&pg->wires, &pg->buses}) {
            pageItemListIter it(l);
            for (schitem* item = it.first(); item && best < 0; item = it.next()) {
                auto* c = static_cast<copper*>(item);
                if (c->flags & ITEM_TRANSIENT) continue;
                if (c->endsAt(*p, 1) > 0) best = 0;
            }
        }
    }
    if (best < 0) return false;
    *p = found;
    return true;
}

// The corner between the leg (from its start s) and the elbow leg ending at q. A leg with a
// direction keeps it; a leg without length follows the larger movement from `from` (the elbow
// leg's present end). On a tie tracking runs horizontally first, while a click takes q itself
// on the one diagonal and the vertical first on the other.
point cornerFor(const segment* leg, point from, point q, bool click) {
    const point s = leg->anchor, e = leg->endPoint;
    if (!s.equals(e)) return s.x != e.x ? point{q.x, s.y} : point{s.x, q.y};
    const int dx = q.x - from.x, dy = q.y - from.y;
    if (std::abs(dx) > std::abs(dy)) return point{q.x, s.y};
    if (std::abs(dx) < std::abs(dy)) return point{s.x, q.y};
    if (!click) return point{q.x, s.y};
    return dx == dy ? q : point{s.x, q.y};
}

// A step already begun by an earlier click of the same drawing is taken up again: the wires and
// buses it made are its touched items, so that the next segment joins their versions.
void reopenStep(page* pg) {
    pg->stepBegun = 1;
    for (pageItemList* l : {&pg->wires, &pg->buses}) {
        pageItemListIter it(l);
        for (schitem* item = it.first(); item; item = it.next()) {
            if (item->stamp == pg->currentStamp && !(item->flags & ITEM_TRANSIENT)) pg->addTouched(item);
        }
    }
}

// The free end goes to q: the elbow's corner keeps the leg's direction; false when the elbow
// already ends there.
bool followPointer(schAct& m, schState& st, point q) {
    if (st.elbowLeg) {
        if (q.equals(st.elbowLeg->endPoint)) return false;
        const point corner = cornerFor(st.leg, st.elbowLeg->endPoint, q, false);
        rubber(m, st.leg);
        rubber(m, st.elbowLeg);
        st.leg->endPoint = corner;
        st.elbowLeg->anchor = corner;
        st.elbowLeg->endPoint = q;
        rubber(m, st.leg);
        rubber(m, st.elbowLeg);
    } else {
        rubber(m, st.leg);
        st.leg->endPoint = q;
        rubber(m, st.leg);
    }
    return true;
}

void deleteLegs(schAct& m, schState& st) {
    rubber(m, st.leg);
    rubber(m, st.elbowLeg);
    delete st.leg;
    delete st.elbowLeg;
    st.leg = st.elbowLeg = nullptr;
}

void selectLastFixed(schState& st) {
    if (st.lastFixed && !(st.lastFixed->flags & ITEM_TRANSIENT)) st.first.add(st.lastFixed, 0);
}

int firstPoint(schAct& m, schState& st, point* at, bool bus) {
    if (!st.pg || !at) return 1;
    point p = prepared(m, *at);
    if (cfg_SnapToPin.value) snapToPin(st.pg, &p, cfg_SnapToPinGravity.value, false);
    st.wireBuilt = nullptr;
    st.lastFixed = nullptr;
    st.first.undraw();
    st.first.clear();
    for (segment* s : st.autoRepeat) delete s;
    st.autoRepeat.clear();
    deleteLegs(m, st);
    st.leg = newSegment(bus, p, p);
    if (cfg_orthogonal.value) st.elbowLeg = newSegment(bus, p, p);
    rubber(m, st.leg);
    rubber(m, st.elbowLeg);
    m.showStatus("Select point at end segment or <ESC> to abort");
    m.stepFlag = 0;
    return 0;
}

// Fixes the leg on the page; the segment that stands for it (itself, or the one it merged into)
// becomes the last fixed segment.
void fixLeg(schAct& m, schState& st) {
    page* pg = st.pg;
    segment* leg = st.leg;
    st.leg = nullptr;
    st.autoRepeat.push_back(leg->copyGeometry());
    leg->flags = (leg->flags & ~ITEM_SELECTION) | 1u;
    if (m.stepFlag == 0) {
        editCommand::beginManual(pg, "Draw");
        m.stepFlag = 1;
    } else {
        reopenStep(pg);
    }
    if (!leg->itemId) leg->itemId = pg->nextItemId();
    list2p affected;
    leg->connectAfterPlace(pg, &affected);
    segment* stands = leg;
    if (leg->flags & ITEM_TRANSIENT) {
        // Merged into another segment (the page keeps it until the step ends): the first
        // affected item that stands takes its place.
        stands = nullptr;
        for (list2pNode* n = affected.head; n && !stands; n = n->next) {
            auto* item = static_cast<schitem*>(n->data);
            if (item->flags & ITEM_TRANSIENT) continue;
            if (auto* s = dynamic_cast<segment*>(item)) stands = s;
            else if (auto* c = dynamic_cast<copper*>(item)) stands = c->segmentAt(leg->endPoint);
        }
        pg->addTouched(leg);
    }
    for (list2pNode* n = affected.head; n; n = n->next) {
        auto* item = static_cast<schitem*>(n->data);
        if (item->flags & ITEM_TRANSIENT) {
            pg->addTouched(item);
        } else {
            item->flags &= ~ITEM_SELECTION;
        }
    }
    // The drawing selects only its last segment when it ends.
    leg->flags &= ~ITEM_SELECTION;
    if (stands) {
        stands->flags &= ~ITEM_SELECTION;
        st.wireBuilt = stands->owner;
        damage(pg, stands);
    }
    st.lastFixed = stands;
}

}  // namespace wireacts

using namespace wireacts;

void schAct::setCursor(int kind) {
    cursorKind = kind;
    if (cursorMgr* c = cursorMgr::current()) c->setKind(kind);
}

void schAct::showStatus(const char* text) {
    if (window) window->showStatusText(text ? text : "");
}

int schAct::beginWire(schAct& m, schState& st, point* p) { return firstPoint(m, st, p, false); }

int schAct::startBus(schAct& m, schState& st, point* p) { return firstPoint(m, st, p, true); }

int schAct::trackWire(schAct& m, schState& st, point* at) {
    if (st.actionState == 2 || st.actionState == 6 || !at || !st.leg) return 0;
    if (!followPointer(m, st, prepared(m, *at))) return 0;
    m.stepFlag = 0;
    return 0;
}

int schAct::addWireSegment(schAct& m, schState& st, point* at) {
    if (!st.pg || !at || !st.leg) return 0;
    const bool bus = dynamic_cast<busseg*>(st.leg) != nullptr;
    point p = prepared(m, *at);
    bool joined = cfg_SnapToPin.value && snapToPin(st.pg, &p, cfg_SnapToPinGravity.value, false);
    if (!joined && cfg_EndJoinedWire.value) joined = snapToPin(st.pg, &p, 0, true);
    const point s = st.leg->anchor;
    bool inserted = false;
    if (st.elbowLeg) {
        const point corner = cornerFor(st.leg, st.elbowLeg->endPoint, p, true);
        if (corner.equals(s) && p.equals(s)) return 0;
        rubber(m, st.leg);
        rubber(m, st.elbowLeg);
        st.elbowLeg->endPoint = p;
        if (corner.equals(s)) {
            // The click lies straight on from the start: the elbow leg becomes the leg.
            st.leg->endPoint = s;
            st.elbowLeg->anchor = s;
        } else {
            st.leg->endPoint = corner;
            st.elbowLeg->anchor = corner;
            fixLeg(m, st);
            inserted = true;
        }
    } else {
        if (p.equals(s)) return 0;
        rubber(m, st.leg);
        st.leg->endPoint = p;
        fixLeg(m, st);
        inserted = true;
    }
    if (joined && cfg_EndJoinedWire.value && st.actionState != 5 && inserted) {
        if (st.elbowLeg && !st.elbowLeg->anchor.equals(p)) {
            // The elbow's second leg is fixed too, once more at the point.
            st.leg = st.elbowLeg;
            st.elbowLeg = newSegment(bus, p, p);
            rubber(m, st.leg);
            rubber(m, st.elbowLeg);
            return addWireSegment(m, st, &p);
        }
        selectLastFixed(st);
        delete st.elbowLeg;
        st.elbowLeg = nullptr;
        delete st.leg;
        st.leg = nullptr;
        m.showStatus("Select point to start segment or <ESC> to abort");
        st.actionState = bus ? 6 : 2;
        m.stepFlag = 2;
        return 1;
    }
    if (st.elbowLeg) {
        if (!inserted) delete st.leg;
        st.leg = st.elbowLeg;
        st.elbowLeg = newSegment(bus, p, p);
        rubber(m, st.leg);
        rubber(m, st.elbowLeg);
    } else {
        st.leg = newSegment(bus, p, p);
        rubber(m, st.leg);
    }
    return 0;
}

int schAct::endWire(schAct& m, schState& st, point*) {
    m.stepFlag = 2;
    if (st.actionState == 3 || st.actionState == 7) {
        deleteLegs(m, st);
        selectLastFixed(st);
        st.wireBuilt = nullptr;
    } else {
        deleteLegs(m, st);
    }
    m.setCursor(0);
    m.showStatus(nullptr);
    return 0;
}

int schAct::finishWire(schAct& m, schState& st, point* at) {
    if (st.elbowLeg && at) {
        addWireSegment(m, st, at);
        if (st.elbowLeg) rubber(m, st.elbowLeg);
        delete st.elbowLeg;
        st.elbowLeg = nullptr;
    }
    selectLastFixed(st);
    if (st.leg) rubber(m, st.leg);
    delete st.leg;
    st.leg = nullptr;
    st.wireBuilt = nullptr;
    m.showStatus(nullptr);
    m.stepFlag = 2;
    m.setCursor(0);
    return 0;
}

// --- rewire --------------------------------------------------------------------------------------
//
// The picked segment leaves its wire inside the rewire's own edit step (the wire is made again
// without it, the older version staying for undo); the stretched segment runs from its fixed end
// to the pointer and new legs run from the near end's old place to the pointer. The step is
// committed only when some click lay off the picked segment.

namespace wireacts {

// The wire made again from its live segments but one; its attributes go with it.
void remakeWithout(page* pg, copper* w, const segment* without) {
    std::vector<std::pair<point, point>> legs;
    for (list2pNode* n = w->segments.head; n; n = n->next) {
        auto* seg = static_cast<segment*>(n->data);
        if (seg == without || (seg->flags & ITEM_TRANSIENT)) continue;
        legs.push_back({seg->anchor, seg->endPoint});
    }
    schAct::remakeWire(pg, w, legs);
}

// The stretched segment goes on the page, the legs and the scope end.
void closeRewire(schAct& m, schState& st) {
    deleteLegs(m, st);
    if (st.stretched) {
        rubber(m, st.stretched);
        segment* s = st.stretched;
        st.stretched = nullptr;
        if (st.pg && !s->isZeroLength()) {
            s->placeOnPage(st.pg);
            if (s->flags & ITEM_TRANSIENT) st.pg->addTouched(s);
            // The wire it now belongs to (made or merged in this step) keeps the picked wire's
            // name and attributes, also when the picked segment was all there was of it.
            else takeReplacedAttributes(s->getOwner(), m.rewireKept);
            damage(st.pg, s);
        } else {
            delete s;
        }
    }
    delete m.rewireKept;
    m.rewireKept = nullptr;
    if (m.rewireScope) {
        m.rewireScope->end();
        delete m.rewireScope;
        m.rewireScope = nullptr;
    }
    m.pickedFrom = m.pickedTo = point{};
    m.hasPicked = 0;
    st.wireBuilt = nullptr;
    st.lastFixed = nullptr;
    st.previousWire = nullptr;
}

}  // namespace wireacts

int schAct::startRewire(schAct& m, schState& st, point* at) {
    if (!st.pg || !at) return 1;
    point q = *at, nearest;
    auto* seg = dynamic_cast<segment*>(st.pg->nearestSegmentAt(&q, &nearest));
    if (!seg || !seg->owner) return 1;
    seg->flags &= ~ITEM_SELECTION;
    const point p = prepared(m, *at);
    const point a = seg->anchor, b = seg->endPoint;
    bool nearIsEnd = std::abs(p.x - a.x) > std::abs(p.x - b.x);
    if (!nearIsEnd && std::abs(p.x - a.x) == std::abs(p.x - b.x)) nearIsEnd = std::abs(p.y - a.y) > std::abs(p.y - b.y);
    const point nearEnd = nearIsEnd ? b : a, fixedEnd = nearIsEnd ? a : b;
    m.rewireScope = new editCommand("Rewire", st.pg);
    m.rewireScope->setJoins(editCommand::joins::asPlanned);  // the wire is made again from its legs
    m.rewireScope->begin();
    m.pickedFrom = a;
    m.pickedTo = b;
    m.hasPicked = 1;
    st.first.undraw();
    st.first.clear();
    const bool bus = dynamic_cast<busseg*>(seg) != nullptr;
    st.previousWire = seg->owner;
    // The stretched segment is a copy of the picked one (a label it shows goes with it), and the
    // wire's attributes wait for it: a geometric edit never loses a net's name.
    auto* stretched = static_cast<segment*>(seg->clone());
    stretched->anchor = fixedEnd;
    stretched->endPoint = nearEnd;
    delete m.rewireKept;
    m.rewireKept = attributesAsShown(seg->owner);
    remakeWithout(st.pg, seg->owner, seg);
    st.stretched = stretched;
    rubber(m, st.stretched);
    deleteLegs(m, st);
    st.leg = newSegment(bus, nearEnd, nearEnd);
    if (cfg_orthogonal.value) st.elbowLeg = newSegment(bus, nearEnd, nearEnd);
    rubber(m, st.leg);
    rubber(m, st.elbowLeg);
    m.stepFlag = 0;
    trackRewire(m, st, at);
    m.showStatus("Select new location");
    return 0;
}

int schAct::trackRewire(schAct& m, schState& st, point* at) {
    if (!at || !st.leg) return 0;
    cursorMgr* cursor = cursorMgr::current();
    if (cursor) cursor->hide();
    const point q = prepared(m, *at);
    followPointer(m, st, q);
    if (st.stretched) {
        rubber(m, st.stretched);
        st.stretched->endPoint = q;
        rubber(m, st.stretched);
    }
    if (cursor) cursor->show();
    return 0;
}

int schAct::rewireClick(schAct& m, schState& st, point* at) {
    if (!at || !st.leg || !st.pg) return 0;
    const point p = prepared(m, *at);
    if (m.rewireScope && m.hasPicked) {
        point a = m.pickedFrom;
        wireseg picked(&a);
        picked.endPoint = m.pickedTo;
        if (!picked.containsPoint(p)) m.rewireScope->commit();
    }
    const point s = st.leg->anchor;
    rubber(m, st.leg);
    rubber(m, st.elbowLeg);
    if (st.elbowLeg) {
        const point corner = cornerFor(st.leg, st.elbowLeg->endPoint, p, true);
        st.leg->endPoint = corner;
        st.elbowLeg->anchor = corner;
        st.elbowLeg->endPoint = p;
    } else {
        st.leg->endPoint = p;
    }
    if (st.stretched) {
        rubber(m, st.stretched);
        st.stretched->endPoint = p;
        rubber(m, st.stretched);
    }
    const bool bus = dynamic_cast<busseg*>(st.leg) != nullptr;
    if (st.leg->endPoint.equals(s)) {
        rubber(m, st.leg);
        rubber(m, st.elbowLeg);
        return 0;
    }
    m.stepFlag = 1;  // the rewire's own step is open
    fixLeg(m, st);
    if (st.elbowLeg) {
        st.leg = st.elbowLeg;
        st.elbowLeg = newSegment(bus, p, p);
        rubber(m, st.leg);
        rubber(m, st.elbowLeg);
    } else {
        st.leg = newSegment(bus, p, p);
        rubber(m, st.leg);
    }
    if (st.stretched && p.equals(st.stretched->anchor)) {
        endRewire(m, st, at);
        st.actionState = 1;
        return 1;
    }
    return 0;
}

int schAct::finishRewire(schAct& m, schState& st, point* at) {
    if (st.elbowLeg && at && st.leg && !st.leg->isZeroLength()) {
        const point p = prepared(m, *at);
        rubber(m, st.leg);
        rubber(m, st.elbowLeg);
        st.leg->endPoint = p;  // the elbow's second leg, fixed where the pointer is
        rubber(m, st.leg);
        rubber(m, st.elbowLeg);
        if (!st.leg->anchor.equals(p)) {
            rubber(m, st.leg);
            m.stepFlag = 1;
            fixLeg(m, st);
        }
    }
    closeRewire(m, st);
    m.setCursor(0);
    m.showStatus(nullptr);
    return 0;
}

int schAct::endRewire(schAct& m, schState& st, point*) {
    if (st.actionState == 4) {
        st.first.undraw();
        st.first.clear();
    } else {
        // The stretched segment comes back to the last fixed point (where the legs start).
        if (st.stretched && st.leg) {
            rubber(m, st.stretched);
            st.stretched->endPoint = st.leg->anchor;
            rubber(m, st.stretched);
        }
        closeRewire(m, st);
    }
    m.setCursor(0);
    m.showStatus(nullptr);
    if (st.pg) editCommand::commitFlagged(st.pg, editCommand::joins::asPlanned);
    return 0;
}

void schAct::orthogonalOn() {
    if (drag && st.pg) {
        // The drag is made again in the new mode, where the pointer is.
        const point offset = st.first.offset;
        drag->erase();
        std::vector<schitem*> lifted;
        for (list2pNode* n = st.first.items.head; n; n = n->next) lifted.push_back(static_cast<schitem*>(n->data));
        drag = std::make_unique<rbDragSession>(cfg_rubberband.value, cfg_orthogonal.value, cfg_schgridsize.value);
        collectRubberBand(*drag, *st.pg, lifted);
        drag->begin(st.first.refPoint, nullptr);
        drag->draw(deviceOf(*this));
        drag->moveTo(deviceOf(*this), point{st.first.refPoint.x + offset.x, st.first.refPoint.y + offset.y});
    }
    if (st.leg && !st.elbowLeg) {
        st.elbowLeg = newSegment(st.actionState != 3, st.leg->endPoint, st.leg->endPoint);
        rubber(*this, st.elbowLeg);
    }
}

void schAct::orthogonalOff() {
    if ((st.actionState == 3 || st.actionState == 7) && st.leg) {
        rubber(*this, st.leg);
        if (st.elbowLeg) {
            rubber(*this, st.elbowLeg);
            st.leg->endPoint = st.elbowLeg->endPoint;
            delete st.elbowLeg;
            st.elbowLeg = nullptr;
        }
        rubber(*this, st.leg);
    } else if (st.actionState == 12 && drag && st.pg) {
        orthogonalOn();  // the same remaking, now in straight mode
    }
}

namespace {

// A move of a set that shows its ghost as an outline paints strips of the window at each step: the
// picked items there (found through the page's index), not every picked item, take their selected
// look again.
void paintPickedIn(schState& st, drawenv* dev, const box& area) {
    std::vector<schitem*> found;
    st.pg->itemsIn(area, found);
    auto show = [dev](schitem* i) {
        if (i->selection() == 1 && !(i->flags & ITEM_MARKED_DELETE)) i->showSelected(dev, 1);
    };
    for (schitem* i : found) {
        if (auto* c = dynamic_cast<copper*>(i)) {
            for (list2pNode* n = c->segments.head; n; n = n->next) show(static_cast<schitem*>(n->data));
        } else {
            show(i);
        }
    }
}

}  // namespace

void schAct::drawFeedback(box* area) {
    // The page was painted again under the rubber legs: they are drawn once more on it.
    rubber(*this, st.leg);
    rubber(*this, st.elbowLeg);
    rubber(*this, st.stretched);
    drawShapeFeedback();
    // What is picked, in its selected look (not while placing: the picked copies are the
    // ghost); the ghost of what is placed, pasted or moved, and the rubber band of a move.
    const int s = st.actionState;
    drawenv* dev = window ? window->device : nullptr;
    const bool placing = s == schedit::stPlacing || s == schedit::stPlacingMarkers || s == schedit::stPasting;
    if (!placing && s == schedit::stMoving && area && dev && st.pg && st.first.ghostIsOutline())
        paintPickedIn(st, dev, *area);
    else if (!placing) st.first.paintSelected(dev, s != schedit::stMoving);
    if (placing || s == schedit::stMoving) st.first.paintGhost(dev);
    if (drag) drag->repaint();
}

int schAct::hoverFeedback(schAct& m, schState& st, point* at) {
    if (!at) return 0;
    static const int cursorOfMark[9] = {18, 18, 17, 17, 20, 19, 19, 20, 21};
    const selectionMark* mark = st.first.findMark(*at);
    if (!st.first.items.head && !st.first.entries.head) return 0;
    if (st.design && st.design->instanceEdit) return 0;
    if (mark) {
        if (!m.keptMark) m.keptMark = new point;
        *m.keptMark = point{mark->x, mark->y};
        m.setCursor(mark->value < 9 ? cursorOfMark[mark->value] : 0);
        m.hoverChanged = 1;
    } else if (st.first.hitTest(*at, cfg_gravity.value)) {
        delete m.keptMark;
        m.keptMark = nullptr;
        m.setCursor(13);
        m.hoverChanged = 1;
    } else {
        delete m.keptMark;
        m.keptMark = nullptr;
        if (m.hoverChanged) {
            m.setCursor(0);
            m.hoverChanged = 0;
        }
    }
    return 0;
}
