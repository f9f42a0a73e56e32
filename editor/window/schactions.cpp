// Choosing what is selected (a click, Shift and Alt clicks, the selection box), the view picks
// (zoom in, zoom out, pan, zoom area), the double click that edits what is selected, and the move
// of the selection with the mouse up to its drop. The handlers are installed by action number.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>
#include <strings.h>

#include "editor/document/designoptimizer.h"
#include "editor/document/designops.h"
#include "editor/document/schematic.h"
#include "editor/draw/devices/window.h"
#include "editor/draw/drawenv.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/progressdlg.h"
#include "editor/foundation/gui/sysenv.h"
#include "editor/model/itemsnear.h"
#include "editor/model/editcommand.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/markerplace.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/pointermap.h"
#include "editor/model/remadecopper.h"
#include "editor/model/symitems.h"
#include "editor/window/rubberband.h"
#include "editor/window/schact.h"
#include "editor/window/schwnd.h"
#include "editor/window/selectionnotice.h"
#include "editor/window/showanew.h"
#include "platform/base/msgloop.h"

namespace {

bool altDown() { return GetAsyncKeyState(VK_MENU) < 0; }
bool shiftDown() { return GetAsyncKeyState(VK_SHIFT) < 0 || (schWnd::keyFlags & MK_SHIFT); }

drawenv* deviceOf(schAct& m) { return m.window ? m.window->device : nullptr; }

// Lower first: the item order compares rank, distance to the shape, distance to the bounds; the
// attribute order rank, distance to the shape, distance from the centre.
bool lowerInItemOrder(const pickRecord& a, const pickRecord& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.distanceToShape != b.distanceToShape) return a.distanceToShape < b.distanceToShape;
    return a.distanceToBounds < b.distanceToBounds;
}
bool lowerInAttributeOrder(const pickRecord& a, const pickRecord& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.distanceToShape != b.distanceToShape) return a.distanceToShape < b.distanceToShape;
    return a.distanceFromCentre < b.distanceFromCentre;
}

pindef* pinDef(schitem* item, int index) {
    auto* p = dynamic_cast<epart*>(item);
    return p && index >= 0 && index < p->pinCount ? p->pins[index].pin : nullptr;
}

}  // namespace

// --- picking ---------------------------------------------------------------------------------------

schAct::hit schAct::hitTest(schState& st, point p) {
    hit result;
    if (!st.pg) return result;
    // The pin nearest the point within half the grid.
    const int tolerance = cfg_schgridsize.value / 2;
    pickRecord pinRecord;
    schitem* pinOwner = nullptr;
    int pinIndex = -1;
    forEachPinnedItem(st.pg, [&](epart* item) {
        if (item->flags & ITEM_TRANSIENT) return;
        for (int i = 0; i < item->pinCount; ++i) {
            const pinInstance& pin = item->pins[i];
            if (pin.pin && pin.pin->hidden) continue;
            const int d = std::max(std::abs(pin.at.x - p.x), std::abs(pin.at.y - p.y));
            if (d > tolerance || (pinOwner && d >= pinRecord.distanceToShape)) continue;
            pinOwner = item;
            pinIndex = i;
            pinRecord.rank = 0;
            pinRecord.distanceToShape = d;
            pinRecord.distanceToBounds = d;
            pinRecord.distanceFromCentre = d;
        }
    });
    pickRecord attrRecord;
    schitem* attrOwner = nullptr;
    int sub = 0;
    point at = p;
    attribute* a = st.pg->pickAttributeAt(&at, &attrOwner, &sub, &attrRecord);
    pickRecord itemRecord;
    at = p;
    schitem* item = st.pg->pickAt(&at, &itemRecord);
    if (pinOwner && item && lowerInItemOrder(pinRecord, itemRecord)) {
        result.kind = 1;
    } else if (pinOwner && a && (!item || lowerInAttributeOrder(pinRecord, itemRecord))) {
        result.kind = 1;
    }
    if (result.kind == 1) {
        result.item = pinOwner;
        result.pin = pinIndex;
        return result;
    }
    if (a && (!item || lowerInAttributeOrder(attrRecord, itemRecord))) {
        result.kind = 2;
        result.item = attrOwner;
        result.attr = a;
        result.index = sub;
        return result;
    }
    if (item) {
        result.kind = 3;
        result.item = item;
    }
    return result;
}

int schAct::selectAt(schAct& m, schState& st, point* at) {
    if (!st.pg || !at) return 0;
    m.showStatus(nullptr);
    m.refresh();
    const hit h = hitTest(st, *at);
    if (h.kind == 0) {
        clearSelection(m, st, at);
        return 0;
    }
    cursorMgr* cursor = cursorMgr::current();
    if (cursor) cursor->hide();
    selection& s = st.first;
    if (altDown()) {
        clearSelection(m, st, at);
        s.add(h.item, 1);
        s.draw();
    } else if (h.kind == 1) {
        pindef* pin = pinDef(h.item, h.pin);
        if (!s.findPin(h.item, pin)) {
            clearSelection(m, st, at);
            s.addPin(h.item, pin);
        }
    } else if (h.kind == 2) {
        if (!s.findAttribute(h.item, h.attr, nullptr)) {
            clearSelection(m, st, at);
            s.addAttribute(h.item, h.attr, nullptr);
        }
    } else {
        if (!h.item->isSelected()) {
            clearSelection(m, st, at);
            s.add(h.item, 0);
        }
        if (h.item->isSelected() && h.item->textHit(*at)) st.currentGraphic = h.item;
    }
    if (cursor) cursor->show();
    return 0;
}

int schAct::clearSelection(schAct& m, schState& st, point*) {
    st.first.undraw();
    if (st.pg) editCommand::commitFlagged(st.pg, editCommand::joins::asPlanned);
    st.first.clear();
    m.setCursor(0);
    return 0;
}

int schAct::toggleAt(schAct& m, schState& st, point* at) {
    if (!st.pg || !at) return 0;
    m.refresh();
    const hit h = hitTest(st, *at);
    if (h.kind == 0) return 0;
    selection& s = st.first;
    if (altDown()) {
        s.add(h.item, 1);
        s.draw();
    } else if (h.kind == 1) {
        pindef* pin = pinDef(h.item, h.pin);
        if (s.findPin(h.item, pin)) s.removePin(h.item, pin);
        else s.addPin(h.item, pin);
    } else if (h.kind == 2) {
        if (s.findAttribute(h.item, h.attr, nullptr)) s.removeAttribute(h.item, h.attr, nullptr);
        else s.addAttribute(h.item, h.attr, nullptr);
    } else if (h.item->isSelected()) {
        s.remove(h.item);
    } else {
        s.add(h.item, 0);
    }
    return 0;
}

int schAct::pickAt(schAct&, schState& st, point* at) {
    if (!st.pg || !at) return 0;
    const hit h = hitTest(st, *at);
    selection& s = st.first;
    if (h.kind == 1) {
        s.removePin(h.item, pinDef(h.item, h.pin));
    } else if (h.kind == 2) {
        s.removeAttribute(h.item, h.attr, nullptr);
    } else if (h.kind == 3 && h.item->isSelected()) {
        s.remove(h.item);
    }
    return 0;
}

// --- the selection box -----------------------------------------------------------------------------

int schAct::beginSelectionBox(schAct&, schState& st, point* at) {
    selection& s = st.first;
    const point press{st.x, st.y};
    s.refPoint = press;
    if (st.actionState != 15) {
        if (!shiftDown()) {
            s.undraw();
            s.clear();
        } else if (s.boxValid) {
            s.drawDragBox();
            s.boxValid = 0;
        }
    }
    const point p = at ? *at : press;
    s.dragBox = box{press.x, press.y, p.x, p.y};
    s.boxValid = 1;
    st.actionState = 11;
    s.drawDragBox();
    return 0;
}

int schAct::trackSelectionBox(schAct&, schState& st, point* at) {
    if (!at) return 0;
    selection& s = st.first;
    if (s.boxValid) s.drawDragBox();
    s.dragBox.x2 = at->x;
    s.dragBox.y2 = at->y;
    s.boxValid = 1;
    s.drawDragBox();
    return 0;
}

int schAct::boxSelect(schAct& m, schState& st, point* at) {
    if (!st.pg) return 0;
    selection& s = st.first;
    // The box ends where the button was let go, whatever mouse moves the window was still to hear.
    if (at && (!s.boxValid || s.dragBox.x2 != at->x || s.dragBox.y2 != at->y)) trackSelectionBox(m, st, at);
    box area = s.dragBox;
    area.normalize();
    if (!st.pg->selectInBox(s.boxValid ? &area : nullptr, &s.items)) return 0;
    if (!cfg_rubberband.value) {
        // Only what the box encloses whole stays: the partly enclosed are let go.
        for (list2pNode* n = s.items.head; n;) {
            auto* item = static_cast<schitem*>(n->data);
            n = n->next;
            const int nibble = item->selection();
            if (nibble == 2 || nibble == 3) {
                item->flags &= ~ITEM_SELECTION;
                s.remove(item);
            }
        }
    }
    // Each item once.
    std::unordered_set<schitem*> seen;
    for (list2pNode* n = s.items.head; n;) {
        auto* item = static_cast<schitem*>(n->data);
        list2pNode* following = n->next;
        if (!seen.insert(item).second) {
            list2pPos pos = n;
            s.items.removeAt(pos);
        }
        n = following;
    }
    if (s.boxValid) s.drawDragBox();
    s.refPoint = point{0, 0};
    s.offset = point{0, 0};
    s.draw();
    if (s.boxValid) s.drawDragBox();
    if (s.count() == 1) s.rebuildMarks();
    return 0;
}

int schAct::cancelSelectionBox(schAct& m, schState& st, point*) {
    selection& s = st.first;
    if (s.boxValid) s.drawDragBox();
    s.clear();
    m.showStatus(nullptr);
    return 0;
}

// --- view picks --------------------------------------------------------------------------------------

int schAct::viewPick(schAct& m, schState& st, point* at) {
    drawenv* dev = deviceOf(m);
    if (!dev || !at) return 0;
    st.history.pushCurrent(st, dev);
    const int delta = cfg_zoomdelta.value;
    const int zoomBefore = dev->zoom;
    point centre = *at;
    switch (st.actionState) {
    case 13:
        dev->zoomBy(delta, &centre);
        st.centreX = at->x, st.centreY = at->y;
        break;
    case 14:
        dev->zoomBy(-delta, &centre);
        st.centreX = at->x, st.centreY = at->y;
        break;
    case 17:
        dev->zoomBy(0, &centre);
        st.centreX = at->x, st.centreY = at->y;
        break;
    case 15:
    case 16:
        if (st.first.boxValid) {
            box b = st.first.dragBox;
            b.normalize();
            dev->zoomToArea(&b);
            st.first.clear();
            st.centreX = (b.x1 + b.x2) / 2;
            st.centreY = (b.y1 + b.y2) / 2;
        }
        break;
    default: break;
    }
    if (st.pg) st.pg->updateTextExtents();
    if (m.window) showAnew(m.window->window);
    m.setCursor(0);
    if (m.window) m.window->updateScrollBars();
    m.showStatus(nullptr);
    if ((st.actionState == 13 || st.actionState == 14) && dev->zoom == zoomBefore)
        m.showStatus(st.actionState == 13 ? schActMessages::zoomInLimit : schActMessages::zoomOutLimit);
    st.savedZoom = dev->zoom;
    return 0;
}

int schAct::cancelViewPick(schAct& m, schState&, point*) {
    m.setCursor(0);
    m.showStatus(nullptr);
    return 0;
}

int schAct::editAt(schAct& m, schState& st, point*) {
    // The release before the double click selected what lies at the point: an item, or an
    // attribute alone (a part's designator), which its own editor then changes.
    if (!st.pg || (!st.first.count() && st.first.entries.last < 0)) return 0;
    if (st.first.editItems(st.design, st.pg) && m.window) m.window->refreshTitle();
    return 0;
}

// --- moving the selection ------------------------------------------------------------------------

void schAct::beginRubberBand(schAct& m, schState& st, point p) {
    selection& s = st.first;
    // A large selection's frame stays where the window shows it: a move draws it as the outline's
    // edges are drawn, and its steps paint its edges again (painting the whole frame here cost a
    // paint of all it holds).
    if (s.boxValid && !s.ghostIsOutline()) {
        s.drawDragBox();
        s.invalidateDragBox();
    }
    std::vector<schitem*> lifted;
    for (list2pNode* n = s.items.head; n; n = n->next) lifted.push_back(static_cast<schitem*>(n->data));
    m.drag = std::make_unique<rbDragSession>(cfg_rubberband.value, cfg_orthogonal.value, cfg_schgridsize.value);
    m.drag->outlineMoving = s.ghostIsOutline();
    if (st.pg) collectRubberBand(*m.drag, *st.pg, lifted);
    m.drag->begin(p, nullptr);
}

int schAct::beginDrag(schAct& m, schState& st, point* at) {
    m.refresh();
    // A mark under the pointer (the hover kept it) starts a reshape, which the shapes' own actions
    // carry out; a mark of what has no shape to reshape (a segment's end) moves the selection.
    if (m.keptMark) {
        const point mark = *m.keptMark;
        delete m.keptMark;
        m.keptMark = nullptr;
        if (beginHandleDrag(m, st, mark)) return 1;
    }
    return beginMoveDrag(m, st, at);
}

int schAct::beginMoveDrag(schAct& m, schState& st, point* at) {
    if (shiftDown()) {
        beginSelectionBox(m, st, at);
        return 1;
    }
    selection& s = st.first;
    point press{st.x, st.y};
    const bool inBox = s.boxValid && s.dragBoxContains(press);
    const hit h = hitTest(st, press);
    const bool onSelection = (h.kind == 2 && s.findAttribute(h.item, h.attr, nullptr)) ||
                             (h.kind == 3 && h.item->isSelected()) || (h.kind == 1 && h.item->isSelected());
    if ((inBox || onSelection) && !(st.design && st.design->instanceEdit)) {
        s.offset = point{0, 0};
        s.refPoint = press;
        beginRubberBand(m, st, press);
        s.hideMarks();
        st.actionState = 12;
        s.computeBounds();
        if (at) s.moveTo(*at, 1);
        m.keepMoveBackdrop();
    } else {
        beginSelectionBox(m, st, at);
    }
    return inBox ? 0 : 1;
}

int schAct::dragTrack(schAct& m, schState& st, point* at) {
    if (!at) return 0;
    selection& s = st.first;
    point p = *at;
    if (m.drag && s.items.head) {
        point off{p.x - s.refPoint.x, p.y - s.refPoint.y};
        if (m.window && m.window->stateOption2())
            off = point{snapToGrid(off.x, cfg_schgridsize.value), snapToGrid(off.y, cfg_schgridsize.value)};
        p = point{s.refPoint.x + off.x, s.refPoint.y + off.y};
    }
    // A move stops at the page origin; an item being placed may be taken beyond it, and its
    // placement is then refused.
    s.moveTo(p, m.drag ? 1 : 0);
    if (m.drag) {
        m.keepMoveBackdrop();
        point off = s.offset;
        if (m.window && m.window->stateOption2())
            off = point{snapToGrid(off.x, cfg_schgridsize.value), snapToGrid(off.y, cfg_schgridsize.value)};
        m.drag->moveTo(deviceOf(m), point{s.refPoint.x + off.x, s.refPoint.y + off.y});
    }
    return 0;
}

int schAct::cancelMove(schAct& m, schState& st, point*) {
    selection& s = st.first;
    s.eraseMoving();
    if (m.drag) {
        m.drag->erase();
        m.drag.reset();
    }
    s.offset = point{0, 0};
    s.refPoint = point{0, 0};
    s.draw();
    return 0;
}

// What a drop puts on the page, in one edit step: the moved items' versions at the offset (parts
// let go of their pin junctions first), and every wire the move changed made again from its new
// geometry (the rubber band's with "rubberband" on, else its segments with the selected ones
// moved), which joins the pins lying on it; the moved parts join what now lies at their pins.
namespace {

// The pins of the part joined to the wires and buses that pass there and to the other parts'
// pins lying on them. With look-ups by place, the candidates are those lying near the part, taken
// in the lists' order as a walk of the lists would meet them.
void joinPins(page* pg, epart* p, nearLookups* near = nullptr) {
    list2p changes;
    std::vector<schitem*> candidates;
    for (int i = 0; i < p->pinCount; ++i) {
        const point at = p->pins[i].at;
        int which = 0;
        for (pageItemList* l : {&pg->wires, &pg->buses}) {
            std::vector<copper*> found;
            auto consider = [&](schitem* item) {
                auto* c = static_cast<copper*>(item);
                if (!(c->flags & ITEM_TRANSIENT) && c->segmentAt(at) && !c->hasJunctionWith(p, at)) found.push_back(c);
            };
            if (near) {
                near->copper.find(which, box{at.x, at.y, at.x, at.y}, candidates);
                for (schitem* item : candidates) consider(item);
            } else {
                pageItemListIter it(l);
                for (schitem* item = it.first(); item; item = it.next()) consider(item);
            }
            ++which;
            for (copper* c : found) {
                auto* v = static_cast<copper*>(c->makeNewVersion(pg));
                if (v) v->connectToPin(p, p->pins, i, pg, &changes, nullptr);
            }
        }
    }
    if (!near) {
        p->connectPinsOnPage(pg);
        return;
    }
    // The other parts and ports whose placed box meets this one's, as connectPinsOnPage meets them.
    box mine = p->placedBox;
    mine.normalize();
    for (int which = 0; which < 2; ++which) {
        near->pinned.find(which, mine, candidates);
        for (schitem* item : candidates) {
            auto* other = static_cast<epart*>(item);
            if (other == p || other->itemId == p->itemId) continue;
            p->connectPinsTo(other, pg);
        }
    }
}

}  // namespace

void joinPlacedPins(page* pg, epart* p) {
    if (pg && p) joinPins(pg, p);
}

// The wire made again from the segments given (zero-length ones left out); its attributes go to
// the wire that takes them.
void schAct::remakeWire(page* pg, copper* w, const std::vector<std::pair<point, point>>& legs) {
    remakeWires(pg, {wireLegs{w, legs}});
}

void schAct::remakeWires(page* pg, const std::vector<wireLegs>& wires, const std::function<bool()>& going) {
    // What each wire is, taken before it goes: a wire new in this very step is deleted, not kept
    // for undo.
    std::vector<bool> isBus;
    std::vector<std::unique_ptr<attrList>> kept;
    for (const auto& [w, legs] : wires) {
        isBus.push_back(dynamic_cast<class bus*>(w) != nullptr);
        kept.emplace_back(attributesAsShown(w));
    }
    // The older versions stay for undo, with their attributes.
    for (const auto& [w, legs] : wires) pg->deleteInStep(w);
    for (std::size_t i = 0; i < wires.size(); ++i) {
        copper* into = nullptr;
        for (const auto& [a, b] : wires[i].second) {
            if (a.equals(b)) continue;
            point from = a;
            segment* s = isBus[i] ? static_cast<segment*>(new busseg(&from)) : new wireseg(&from);
            s->endPoint = b;
            s->placeOnPage(pg);
            // Drawn on the page's damage: the windows repaint where it now lies.
            if (drawenv* d = pageDamage(pg); d && !(s->flags & ITEM_TRANSIENT)) s->draw(d, 0);
            if (!(s->flags & ITEM_TRANSIENT) && s->owner) into = s->owner;
        }
        if (into) {
            if (copper* now = dynamic_cast<copper*>(into->makeNewVersion(pg)))
                takeReplacedAttributes(now, kept[i].get());
        }
        kept[i]->deleteAll(0);
        if (going && !going()) {
            for (std::size_t j = i + 1; j < kept.size(); ++j) kept[j]->deleteAll(0);
            return;
        }
    }
}

int schAct::dropProgressItems = 20000;
void (*schAct::dropProgressShown)(HWND box) = nullptr;
const page* schAct::paintsHeldOn = nullptr;

namespace {

using legList = std::vector<std::pair<point, point>>;

// The wires a drop makes again, in the order met, with the segments each is made of (a drag of a
// whole large page remakes a hundred thousand wires, each met at every segment: a table in one
// array finds a wire's place, where a tree of nodes missed the cache at each of its levels).
struct wirePlan {
    std::vector<copper*> order;
    std::vector<legList> legs;  // by the wire's place in `order`
    pointerMap<std::uint32_t> placeOf;
    legList& of(copper* c) {
        const auto [at, added] = placeOf.emplace(c, static_cast<std::uint32_t>(order.size()));
        if (added) {
            order.push_back(c);
            legs.emplace_back();
        }
        return legs[*at];
    }
};

// The wires the rubber band changed, with every segment where the drag leaves it at `to`.
void planFromDrag(rbDragSession& drag, point to, wirePlan& plan) {
    drag.moveTo(nullptr, to);
    std::vector<rbBaseObj*> changed;
    drag.collectChanged(changed);
    struct touchedMark {};  // a set of addresses: a place is a pointer's size
    pointerMap<touchedMark> touched;
    for (rbBaseObj* o : changed) {
        if (auto* c = dynamic_cast<copper*>(o->wireOf())) touched.emplace(c, touchedMark{});
    }
    for (rbBaseObj* o : drag.objects) {
        rbWireSeg* seg = o->asSegment();
        auto* c = seg ? dynamic_cast<copper*>(seg->wireOf()) : nullptr;
        if (c && touched.contains(c)) plan.of(c).push_back({point{seg->x1, seg->y1}, point{seg->x2, seg->y2}});
    }
}

// Without the rubber band only the selected segments move; their wires keep the others.
void planFromSegments(const std::vector<segment*>& selected, point off, wirePlan& plan) {
    for (segment* seg : selected) {
        if (seg->owner) plan.of(seg->owner);
    }
    for (std::size_t i = 0; i < plan.order.size(); ++i) {
        copper* c = plan.order[i];
        for (list2pNode* n = c->segments.head; n; n = n->next) {
            auto* seg = static_cast<segment*>(n->data);
            if (seg->flags & ITEM_TRANSIENT) continue;
            point a = seg->anchor, b = seg->endPoint;
            if (seg->isSelected()) {
                a = point{a.x + off.x, a.y + off.y};
                b = point{b.x + off.x, b.y + off.y};
            }
            plan.legs[i].push_back({a, b});
        }
    }
}

// The program's progress box over a drop of many items (from `schAct::dropProgressItems` on): it
// opens with the work's size, answers the user (its Cancel, the other windows' paints) every few
// pieces of work and closes when it goes. Without the program's box the work runs through.
class dropProgress {
public:
    dropProgress(page* pg, std::size_t work) : total_(std::max<std::size_t>(work, 1)) {
        progressDlg* box = progressDlg::current();
        if (!box || work < static_cast<std::size_t>(std::max(1, schAct::dropProgressItems)) || box->box()) return;
        if (box->start(schActMessages::movingItems, 0, 0) != 0 || !box->box()) return;
        box_ = box;
        pg_ = pg;
        schAct::paintsHeldOn = pg;
        if (schAct::dropProgressShown) schAct::dropProgressShown(box->box());
    }
    ~dropProgress() { close(); }
    dropProgress(const dropProgress&) = delete;
    dropProgress& operator=(const dropProgress&) = delete;

    // One more piece done; false once the user cancelled.
    bool step() {
        if (!box_) return true;
        if (box_->runState() != 0) return false;
        if (done_++ % 128 != 0) return true;
        return box_->setPercent(static_cast<int>(std::min<std::size_t>(99, done_ * 100 / total_))) == 0;
    }
    bool cancelled() const { return box_ && box_->runState() == 1; }
    // The box goes and the page's windows paint it again whole.
    void close() {
        if (!box_) return;
        box_->close();
        box_ = nullptr;
        schAct::paintsHeldOn = nullptr;
        if (pg_) pg_->notifyWholePage();
    }

private:
    progressDlg* box_ = nullptr;
    page* pg_ = nullptr;
    std::size_t total_ = 1;
    std::size_t done_ = 0;
};

// In the page's open step: the items' versions move by `off` (parts let go of their pin junctions
// first), the planned wires are made again and the moved parts join what now lies at their pins.
// The versions made; with `progress`, nothing more once the user cancelled (the caller gives the
// step up).
std::vector<schitem*> moveInStep(page* pg, const std::vector<schitem*>& moved, wirePlan& plan, point off,
                                 dropProgress* progress = nullptr) {
    auto going = [progress] { return !progress || progress->step(); };
    std::vector<schitem*> versions;
    for (schitem* item : moved) {
        if (!going()) return versions;
        schitem* v = item->makeNewVersion(pg);
        if (!v) continue;
        if (auto* p = dynamic_cast<epart*>(v)) p->dragBy(nullptr, off, 0);
        else v->moveBy(off);
        v->flags &= ~ITEM_SELECTION;
        versions.push_back(v);
    }
    // The moved items are where they stay: the wires made again, and then each moved part's pins,
    // look up what lies near them (a wire made again takes its segments one by one, and says so).
    nearLookups near(pg, true);
    lendNearLookups lend(pg, &near);
    std::vector<schAct::wireLegs> remade;
    remade.reserve(plan.order.size());
    for (std::size_t i = 0; i < plan.order.size(); ++i) remade.push_back({plan.order[i], std::move(plan.legs[i])});
    schAct::remakeWires(pg, remade, progress ? std::function<bool()>(going) : nullptr);
    for (schitem* v : versions) {
        if (!going()) return versions;
        if (auto* p = dynamic_cast<epart*>(v)) joinPins(pg, p, &near);
    }
    return versions;
}

point itemPosition(schitem* item) { return item->positionRef() ? *item->positionRef() : item->anchor; }

}  // namespace

// Items of one displacement move together, each group with its own rubber band so that the wires
// joined to them follow; a later group finds the wires an earlier one made.
int schAct::alignTo(schAct& m, schState& st, point target, int vertical) {
    if (!st.pg) return 0;
    page* pg = st.pg;
    selection& s = st.first;
    m.drag.reset();  // each displacement makes its own
    const int grid = cfg_schgridsize.value;
    std::vector<std::pair<point, std::vector<std::uint32_t>>> groups;
    std::vector<std::uint32_t> ids;
    for (list2pNode* n = s.items.head; n; n = n->next) {
        auto* item = static_cast<schitem*>(n->data);
        if (dynamic_cast<segment*>(item) || (item->flags & ITEM_TRANSIENT)) continue;
        const point at = itemPosition(item);
        // Exactly onto the target: a displacement snapped to the grid would leave an item whose
        // position lies off the grid (a part's origin often does) short of the line.
        const point by = vertical ? point{target.x - at.x, 0} : point{0, target.y - at.y};
        ids.push_back(item->itemId);
        if (by.x == 0 && by.y == 0) continue;
        auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& e) { return e.first.equals(by); });
        if (g == groups.end()) groups.push_back({by, {}}), g = groups.end() - 1;
        g->second.push_back(item->itemId);
    }
    s.undraw();
    s.clear();
    if (groups.empty()) {
        pageItemFinder current(pg);
        for (std::uint32_t id : ids) {
            if (schitem* now = current.find(id)) s.add(now, 0);
        }
        return 0;
    }
    editCommand scope("Align", pg);
    scope.begin();
    for (auto& [by, members] : groups) {
        std::vector<schitem*> items;
        pageItemFinder current(pg);
        for (std::uint32_t id : members) {
            if (schitem* now = current.find(id)) items.push_back(now);
        }
        wirePlan plan;
        if (cfg_rubberband.value) {
            rbDragSession drag(cfg_rubberband.value, cfg_orthogonal.value, grid);
            collectRubberBand(drag, *pg, items);
            drag.begin(point{0, 0}, nullptr);
            planFromDrag(drag, by, plan);
        }
        moveInStep(pg, items, plan, by);
    }
    // The move's plan carried or cut the wires: the end of the step keeps its connections.
    scope.setJoins(editCommand::joins::asPlanned);
    scope.commit();
    scope.end();
    pageItemFinder current(pg);
    for (std::uint32_t id : ids) {
        if (schitem* now = current.find(id)) s.add(now, 0);
    }
    s.resync(pg);
    s.draw();
    return 0;
}

int schAct::dropDrag(schAct& m, schState& st, point* target) {
    m.refresh();
    selection& s = st.first;
    page* pg = st.pg;
    // A target of the align commands: its x when that is not 0, else its y.
    if (pg && target) return alignTo(m, st, *target, target->x != 0);
    point off = s.offset;
    s.eraseMoving();
    if (m.drag) m.drag->erase();
    off = point{snapToGrid(off.x, cfg_schgridsize.value), snapToGrid(off.y, cfg_schgridsize.value)};
    if (!pg || (off.x == 0 && off.y == 0)) {
        // A click without a move: nothing changes and no step is left.
        m.drag.reset();
        s.offset = point{0, 0};
        s.refPoint = point{0, 0};
        if (pg) s.resync(pg);
        s.draw();
        return 0;
    }
    std::vector<schitem*> moved, picked;
    std::vector<segment*> segments;
    for (list2pNode* n = s.items.head; n; n = n->next) {
        auto* item = static_cast<schitem*>(n->data);
        picked.push_back(item);
        if (auto* seg = dynamic_cast<segment*>(item)) segments.push_back(seg);
        else moved.push_back(item);
    }
    // The box shows from the start of the drop: the wires' plan and letting the drag go take a
    // while of their own on a large page.
    dropProgress progress(pg, moved.size() * 2 + segments.size());
    wirePlan plan;
    if (cfg_rubberband.value && m.drag) planFromDrag(*m.drag, point{s.refPoint.x + off.x, s.refPoint.y + off.y}, plan);
    else planFromSegments(segments, off, plan);
    m.drag.reset();
    for (schitem* item : moved) item->flags &= ~ITEM_SELECTION;
    s.clear();
    editCommand scope("Move", pg);
    scope.begin();
    const std::vector<schitem*> versions = moveInStep(pg, moved, plan, off, &progress);
    if (progress.cancelled()) {
        // The move is given up: the page, its history and the selection as before the drag.
        scope.cancel();
        progress.close();
        s.offset = point{0, 0};
        s.refPoint = point{0, 0};
        heldPickNotices held(s);
        for (schitem* item : picked) s.add(item, 0);
        s.resync(pg);
        s.draw();
        return 0;
    }
    // The move's plan carried or cut the wires: the end of the step keeps its connections.
    scope.setJoins(editCommand::joins::asPlanned);
    scope.commit();
    scope.end();
    progress.close();
    heldPickNotices held(s);  // the moved items' picked look told in one notice
    for (schitem* v : versions) s.add(v, 0);
    s.offset = point{0, 0};
    s.refPoint = point{0, 0};
    s.resync(pg);
    s.draw();
    return 0;
}

namespace {

// What a marker placed with the mouse shows when it meets nothing it can measure; null for a
// result that is no such refusal.
const char* markerRefusalText(int result) {
    switch (result) {
    case msgCurrentMarkerIgnored: return "Current markers must be placed on a 2,3 or 4 terminal Kelbor device";
    case msgDeviceMarkerNeedsPin: return "This type of marker must be placed on a device pin";
    case msgMarkerIgnored: return "Node markers must be placed on a device pin or wire";
    default: return nullptr;
    }
}

// The design's reference counters.
refdesCounters* countersOf(schState& st, page* pg) {
    if (st.design) return &st.design->counters;
    return pg && pg->design ? pg->design->referenceCounters() : nullptr;
}

// A placed item takes the design's next id (see numberPlacedItem).
void numberPlaced(schState& st, page* pg, schitem* item, referencesInUseOnce& inUse) {
    numberPlacedItem(st, pg, item, pg->nextItemId(), &inUse);
}

std::string labelOf(const schitem* item) {
    const char* v = item && item->attributes ? item->attributes->getValueById(ATTR_LABEL) : nullptr;
    return v ? v : "";
}

std::string lowerCase(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool referencesInUseOnce::taken(const char* name) {
    // The names are gathered once the counters' number is known to be wanted.
    if (!design_ || !name) return false;
    if (!gathered_) {
        for (const std::string& n : referencesInUse(*design_)) names_.insert(lowerCase(n.c_str()));
        gathered_ = true;
    }
    return names_.count(lowerCase(name)) != 0;
}

void referencesInUseOnce::add(const char* name) {
    if (gathered_ && name && *name) names_.insert(lowerCase(name));
}

void numberPlacedItem(schState& st, page* pg, schitem* item, std::uint32_t id, referencesInUseOnce* inUse) {
    refdesCounters* counters = cfg_autorefdes.value ? countersOf(st, pg) : nullptr;
    referencesInUseOnce alone(st.design);
    referencesInUseOnce& names = inUse ? *inUse : alone;
    const auto taken = [&](const char* name) { return names.taken(name); };
    if (auto* p = dynamic_cast<part*>(item)) {
        if (auto* b = dynamic_cast<block*>(item)) b->assignId(id, counters, taken);
        else p->assignId(id, counters, taken);
        for (int attr : {ATTR_PKGREF, ATTR_REFDES})
            names.add(p->attributes ? p->attributes->getValueById(attr) : nullptr);
    } else {
        item->setId(id, false);
    }
}

// --- placing ------------------------------------------------------------------------------------------

namespace {

// A design holds one optimizer part, on its top page: another one placed is said to be ignored
// (2905; 2906 below the top), and the one placed writes its values to the design's ".opt" file
// when that file could not be read.
void optimizerPartPlaced(schematic& design, part& placed, HWND owner) {
    optimizerParamFile* file = installedOptimizerParamFile();
    if (!file) return;
    clearOptimizerParamSeen();
    if (holdsOtherOptimizerPart(*design.root(), &placed)) markOptimizerParamSeen();
    designOptimizer target(design);
    target.showError = [owner](int number) { errorBoxId(static_cast<unsigned>(number), owner); };
    placeOptimizerParams(target, *file, partOptimizerParams(placed));
}

}  // namespace

int schAct::placeSelection(schAct& m, schState& st, point*) {
    page* pg = st.pg;
    selection& s = st.first;
    if (!pg || (!s.items.head && !s.entries.head)) return 1;
    const point off{snapToGrid(s.offset.x, cfg_schgridsize.value), snapToGrid(s.offset.y, cfg_schgridsize.value)};
    for (list2pNode* n = s.items.head; n; n = n->next) {
        auto* item = static_cast<schitem*>(n->data);
        const point* at = item->positionRef();
        const point where = at ? *at : item->anchor;
        if (where.x + off.x < 0 || where.y + off.y < 0) return schActMessages::offPage;
    }
    s.eraseMoving();
    editCommand scope("Place", pg);
    pg->propagateBusLabels(1);
    const bool placingMarkers = st.actionState == 9;
    int placed = 0, failure = 0;
    std::vector<schitem*> items, refused;
    referencesInUseOnce inUse(st.design);
    // What is taken is kept in the state, whose watch drops an item a later placement deletes (a
    // segment joined into a wire).
    st.lastPlaced.clear();
    for (list2pNode* n = s.items.head; n; n = n->next) items.push_back(static_cast<schitem*>(n->data));
    // A paste of many items looks up what lies near each one placed. The page is lent the
    // look-ups, so that a placed segment finds the pins it reaches and the wires it touches the
    // same way, and a wire the paste makes or joins says where it now reaches.
    std::unique_ptr<nearLookups> near;
    std::optional<lendNearLookups> lend;
    for (schitem* item : items) {
        scope.begin();
        if (!near) {
            near = std::make_unique<nearLookups>(pg, true);
            lend.emplace(pg, near.get());
        }
        item->moveBy(off);
        if (item->flags & ITEM_TRANSIENT) continue;
        item->flags &= ~ITEM_SELECTION;
        if (auto* seg = dynamic_cast<segment*>(item)) {
            seg->itemId = 0;
            seg->placeOnPage(pg);
            if (drawenv* d = pageDamage(pg); d && !(seg->flags & ITEM_TRANSIENT)) seg->draw(d, 0);
            st.lastPlaced.push_back(item);
            ++placed;
            continue;
        }
        numberPlaced(st, pg, item, inUse);
        pg->stampItem(item);
        const int inserted = item->addToPage(pg, 0);
        pg->addTouched(item);
        auto* mk = dynamic_cast<marker*>(item);
        if (mk && inserted && placingMarkers) {
            // Nothing the marker can measure lies there: it goes again and the same side is asked
            // for once more.
            failure = inserted;
            mk->removeFromPage(pg, 0);
            pg->removeTouched(item);
            item->flags |= ITEM_TRANSIENT;
            refused.push_back(item);
            if (st.markerSide != -1) st.markerSide = 1 - st.markerSide;
            const char* text = markerRefusalText(inserted);
            const HWND owner = m.window ? m.window->window : 0;
            if (text) errorBox(text, owner);
            else errorBoxId(static_cast<unsigned>(inserted), owner);
            continue;
        }
        if (mk && placingMarkers) {
            std::string label;
            if (st.markerSide == 0 && mk->setMarkerNode("-")) {
                // The second side takes the pair's label from the first, placed by the last click.
                if (st.third.items.head) label = labelOf(static_cast<schitem*>(st.third.items.head->data));
                m.showStatus("Connect first side to a pin or wire");
            } else if (st.markerSide == 1) {
                m.showStatus("Connect second side to a pin or wire");
            }
            connectMarker(mk, countersOf(st, pg), pg, label.empty() ? nullptr : label.c_str());
        } else if (auto* p = dynamic_cast<epart*>(item); p && !mk) {
            joinPins(pg, p, near.get());
            if (auto* op = dynamic_cast<part*>(item); op && op->isOptimizerPart() && st.design)
                optimizerPartPlaced(*st.design, *op, m.window ? m.window->window : 0);
        }
        // Drawn on the page's damage, texts and all: the windows repaint all of it (the item's
        // own box leaves its value text cut off).
        if (drawenv* d = pageDamage(pg)) item->draw(d, 0);
        st.lastPlaced.push_back(item);
        ++placed;
    }
    lend.reset();
    near.reset();
    if (placingMarkers && st.markerSide != -1) st.markerSide = 1 - st.markerSide;
    // The page owns what it took; the working selection no longer names it.
    s.clearLists();
    pg->resetBusLabelSegments();
    if (placed) {
        // The placement joined the pins itself (joinPlacedPins).
        scope.setJoins(editCommand::joins::asPlanned);
        scope.commit();
    }
    scope.end();
    // A refused marker was on the page only inside the step just ended.
    for (schitem* item : refused) delete item;
    return failure;
}

int schAct::placeClick(schAct& m, schState& st, point* at) {
    selection& s = st.first;
    const point position{s.refPoint.x + s.offset.x, s.refPoint.y + s.offset.y};
    selection clones;
    s.copyTo(clones);
    const int wasBoxValid = s.boxValid;
    st.lastPlaced.clear();
    const int result = placeSelection(m, st, at);
    // A refused marker has shown why; placing goes on with the next copy.
    const bool refusedMarker = st.actionState == 9 && markerRefusalText(result);
    if (result && !refusedMarker) {
        const HWND owner = m.window ? m.window->window : 0;
        if (result == schActMessages::offPage) errorBox(schActMessages::offPageText, owner);
        else if (result > 1) errorBoxId(static_cast<unsigned>(result), owner);
        for (list2pNode* n = clones.items.head; n; n = n->next) delete static_cast<schitem*>(n->data);
        clones.clearLists();
        return 0;
    }
    if (!st.lastPlaced.empty()) {
        st.third.clearLists();
        for (schitem* item : st.lastPlaced) st.third.items.append(item);
        st.third.boxValid = wasBoxValid;
        st.third.dragBox = s.dragBox;
        st.third.refPoint = position;
    }
    // The next copies float from the same point of theirs as the ones put down: the pointer
    // keeps them (clearing the set forgets the point, and they then floated an item's distance
    // from the page's corner away from the pointer).
    const point ref = s.refPoint;
    s.clear();
    s.refPoint = ref;
    for (list2pNode* n = clones.items.head; n; n = n->next) {
        auto* c = static_cast<schitem*>(n->data);
        c->flags = (c->flags & ~ITEM_SELECTION) | 1u;
        s.items.append(c);
    }
    clones.clearLists();
    s.offset = point{position.x - s.refPoint.x, position.y - s.refPoint.y};
    s.computeBounds();
    return 0;
}

int schAct::endPlacing(schAct& m, schState& st, point*) {
    selection& s = st.first;
    s.eraseMoving();
    st.currentGraphic = nullptr;
    m.showStatus(nullptr);
    for (schitem* copy : s.takeItems()) delete copy;
    s.clearLists();
    for (list2pNode* n = st.third.items.head; n; n = n->next) {
        auto* item = static_cast<schitem*>(n->data);
        if (item->flags & ITEM_TRANSIENT) continue;
        s.add(item, 0);
        st.currentGraphic = item;
    }
    st.third.clearLists();
    if (!s.items.head) s.boxValid = 0;
    st.third.boxValid = 0;
    s.offset = point{0, 0};
    s.draw();
    m.setCursor(0);
    return 0;
}

// --- the table's numbers ---------------------------------------------------------------------------

void schAct::installActions() {
    using handler = int (*)(schAct&, schState&, point*);
    struct entry {
        unsigned action;
        handler run;
    };
    // The release that ends a move drops the selection where the button was let go (the moves before
    // it may not all have been heard): no alignment target.
    const handler dropAtRelease = [](schAct& m, schState& st, point* at) {
        const selection& s = st.first;
        if (at && (s.refPoint.x + s.offset.x != at->x || s.refPoint.y + s.offset.y != at->y)) dragTrack(m, st, at);
        return dropDrag(m, st, nullptr);
    };
    // Leaving the layout highlight pick: the arrow cursor again.
    const handler arrowCursor = [](schAct&, schState&, point*) {
        if (cursorMgr* c = cursorMgr::current()) c->setKind(curArrow);
        return 0;
    };
    // A right release while idle: a text typed in place is committed (the window's refresh).
    const handler refreshIdle = [](schAct& m, schState&, point*) {
        m.refresh();
        return 0;
    };
    static const entry entries[] = {
        {schedit::actSelectAt, selectAt},
        {schedit::actClearSelection, clearSelection},
        {schedit::actToggleAt, toggleAt},
        {schedit::actPickAt, pickAt},
        {schedit::actBeginSelectionBox, beginSelectionBox},
        {schedit::actTrackSelectionBox, trackSelectionBox},
        {schedit::actBoxSelect, boxSelect},
        {schedit::actCancelSelectionBox, cancelSelectionBox},
        {schedit::actViewPick, viewPick},
        {schedit::actCancelViewPick, cancelViewPick},
        {schedit::actEditAt, editAt},
        {schedit::actBeginDrag, beginDrag},
        {schedit::actDragTrack, dragTrack},
        {schedit::actDrop, dropAtRelease},
        {schedit::actCancelMove, cancelMove},
        {schedit::actBeginWire, beginWire},
        {schedit::actAddWireSegment, addWireSegment},
        {schedit::actEndWire, endWire},
        {schedit::actTrackWire, trackWire},
        {schedit::actFinishWire, finishWire},
        {schedit::actEndRewire, endRewire},
        {schedit::actStartBus, startBus},
        {schedit::actHoverFeedback, hoverFeedback},
        {schedit::actPlaceSelection, placeSelection},
        {schedit::actPlaceClick, placeClick},
        {schedit::actEndPlacing, endPlacing},
        {schedit::actStartRewire, startRewire},
        {schedit::actRewireClick, rewireClick},
        {schedit::actTrackRewire, trackRewire},
        {schedit::actFinishRewire, finishRewire},
        {schedit::actArrowCursor, arrowCursor},
        {schedit::actRefreshIdle, refreshIdle},
    };
    for (const entry& e : entries) {
        handler run = e.run;
        setActionHandler(e.action, [run](schAct& m, point* at) { return run(m, m.st, at); });
    }
    installShapeActions();
}
