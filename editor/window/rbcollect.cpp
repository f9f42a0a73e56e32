// Filling a drag from a page: the lifted items move, the wires and buses joined to them stretch,
// and the pins of everything else stand still (a wire dragged onto one is a conflict).
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/pointermap.h"
#include "editor/model/symitems.h"
#include "editor/window/rubberband.h"

namespace {
// The places where lifted items end, looked up for every segment of the page's wires.
class pointSet {
public:
    void reserve(std::size_t n) { table_.reserve(n); }
    // Only the key matters, as count asks just whether the place is there; the address stored is
    // merely a value that is not null.
    void insert(const point& p) { table_.at(rbKeyTable::placeKey(p.x, p.y)) = this; }
    bool count(const point& p) const { return table_.contains(rbKeyTable::placeKey(p.x, p.y)); }

private:
    rbKeyTable table_;
};

const char* labelOf(copper* c) {
    // A missing and an empty label both come back as null, so one test is enough for the callers.
    attribute* a = c ? c->findAttribute("LABEL") : nullptr;
    return a && a->value && *a->value ? a->value : nullptr;
}

rbWireSeg* segmentObject(segment* s, int moving) {
    bool bus = dynamic_cast<busseg*>(s) != nullptr;
    copper* c = s->getOwner();
    if (bus) return new rbBusSeg(s->anchor, s->endPoint, c, s, labelOf(c), moving, 2);
    return new rbWireSeg(s->anchor, s->endPoint, c, s, labelOf(c), moving);
}

void addPins(rbDragSession& drag, epart* p, int moving, pointSet* points) {
    for (int i = 0; i < p->pinCount; ++i) {
        drag.add(new rbPin(p->pins[i].at, p, i, 1, moving));
        // Only lifted items pass a set. Pins that stand still must not reach it, or the wires
        // joined to them would stretch too.
        if (points) points->insert(p->pins[i].at);
    }
}

bool live(const schitem* s) { return !(s->flags & (ITEM_TRANSIENT | ITEM_SUPERSEDED | ITEM_DELETION_RECORD)); }
}  // namespace

void collectRubberBand(rbDragSession& drag, page& pg, const std::vector<schitem*>& lifted, const point* handle) {
    struct itemSet {
        pointerMap<char> table;
        bool count(const schitem* it) const { return table.contains(it); }
    } moving;
    moving.table.reserve(lifted.size());
    for (schitem* it : lifted) moving.table.set(it, 1);
    pointSet movingPoints;
    movingPoints.reserve(lifted.size() * 2);
    drag.objects.reserve(lifted.size() * 2);
    // The lifted items come first because the wire scan below needs movingPoints complete. A null
    // entry fails the casts and the last test and is skipped.
    for (schitem* it : lifted) {
        box b;
        if (auto* s = dynamic_cast<segment*>(it)) {
            drag.add(segmentObject(s, 1));
            movingPoints.insert(s->anchor);
            movingPoints.insert(s->endPoint);
        } else if (auto* blk = dynamic_cast<block*>(it)) {
            // A block also converts to an epart, so this test must stay ahead of the epart one,
            // which would turn it into a plain obstruction without the handle.
            blk->bounds(&b);
            drag.add(new rbBlock(b, blk, 1, handle));
            addPins(drag, blk, 1, &movingPoints);
        } else if (auto* p = dynamic_cast<epart*>(it)) {
            p->bounds(&b);
            drag.add(new rbObstruction(b, p, 1));
            addPins(drag, p, 1, &movingPoints);
        } else if (it) {
            it->bounds(&b);
            drag.add(new rbAnnotation(b, it, 1));
        }
    }
    for (culist* list : {&pg.wires, &pg.buses}) {
        typedItemIter<copper> iter(list);
        for (copper* c = iter.first(); c; c = iter.next()) {
            // One live, standing segment with an end on a moving place brings in the whole wire.
            // With a lifted pin at (0,0), the wire (0,0)-(50,0), (50,0)-(50,30) adds both
            // segments. A pin on the middle of a segment does not join it, since only ends are
            // looked up.
            bool joined = false;
            list2pIter si(&c->segments);
            for (void* e = si.first(); e && !joined; e = si.next()) {
                auto* s = static_cast<segment*>(e);
                if (live(s) && !moving.count(s) && (movingPoints.count(s->anchor) || movingPoints.count(s->endPoint)))
                    joined = true;
            }
            if (!joined) continue;
            for (void* e = si.first(); e; e = si.next()) {
                auto* s = static_cast<segment*>(e);
                // Lifted segments were added as moving above; adding them again would put two
                // objects on one segment.
                if (live(s) && !moving.count(s)) drag.add(segmentObject(s, 0));
            }
        }
    }
    typedItemIter<part> parts(&pg.parts);
    for (part* p = parts.first(); p; p = parts.next())
        if (!moving.count(p)) addPins(drag, p, 0, nullptr);
    typedItemIter<port> ports(&pg.ports);
    for (port* p = ports.first(); p; p = ports.next())
        if (!moving.count(p)) addPins(drag, p, 0, nullptr);
}
