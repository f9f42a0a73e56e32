/*
 * Makes items in memory and puts them on the one page the builder refers to, which must outlive
 * it. Symbol items pass through `placed` and conductors through `conductor`, which set the id, the
 * anchor and the attributes they share. The add method then appends what its own kind needs, and
 * `addToPage` comes last, so the page receives a finished item. Rectangles and junctions skip both
 * helpers.
 */
#include "editor/model/testing/pagefixture.h"

#include "editor/draw/zrect.h"
#include "editor/model/attribute.h"

namespace modeltest {

// A 0 from the page counts as no id and is replaced from a static counter. That counter is shared
// by all builders in the process and does not start again for a new page: two such calls give
// 100000, then 100001.
std::uint32_t pageBuilder::nextId() {
    std::uint32_t id = pg_.nextItemId();
    static std::uint32_t fallback = 100000;
    return id ? id : fallback++;
}

namespace {
template <class T>
T* placed(T* item, const char* symbolName, point at, std::uint32_t id) {
    item->itemId = id;
    item->setSymbolName(symbolName);
    item->anchor = at;
    // A square of 20 by 20 around the anchor, whatever the symbol's real size: at (100, 100) it
    // runs from (90, 90) to (110, 110).
    item->placedBox = box{at.x - 10, at.y - 10, at.x + 10, at.y + 10};
    // Ensures a list exists, because the callers append to `attributes` without testing it.
    if (!item->attributes) item->attributes = new attrList;
    return item;
}
}  // namespace

part* pageBuilder::addPart(const char* symbolName, point at, const char* refdes) {
    part* p = placed(new part, symbolName, at, nextId());
    if (refdes) p->attributes->append(attribute::attributeById(ATTR_REFDES, refdes));
    // The pins must exist before their places are set. They lie on the left and right edges of the
    // placed box, so a part at (100, 100) has them at (90, 100) and (110, 100).
    p->allocatePins(2);
    p->pins[0].at = point{at.x - 10, at.y};
    p->pins[1].at = point{at.x + 10, at.y};
    p->addToPage(&pg_, 0);
    return p;
}

block* pageBuilder::addBlock(const char* symbolName, point at) {
    block* b = placed(new block, symbolName, at, nextId());
    b->addToPage(&pg_, 0);
    return b;
}

port* pageBuilder::addPort(const char* symbolName, point at, const char* label) {
    port* p = placed(new port, symbolName, at, nextId());
    if (label) p->attributes->append(attribute::attributeById(ATTR_LABEL, label));
    p->addToPage(&pg_, 0);
    return p;
}

marker* pageBuilder::addMarker(const char* kindName, point at) {
    marker* m = placed(new marker, "MARKER", at, nextId());
    // The kind lives in this attribute; the symbol name is the same for every marker made here.
    m->attributes->append(attribute::attributeById(ATTR_MARKERTYPE, kindName, 0));
    m->addToPage(&pg_, 0);
    return m;
}

setviewpt* pageBuilder::addViewPoint(point at) {
    setviewpt* v = placed(new setviewpt, "VIEWPOINT", at, nextId());
    v->attributes->append(attribute::attributeById(ATTR_MARKERTYPE, "VIEWPOINT", 0));
    v->addToPage(&pg_, 0);
    return v;
}

annotation* pageBuilder::addAnnotation(const char* symbolName, point at) {
    annotation* a = placed(new annotation, symbolName, at, nextId());
    a->attributes->append(attribute::attributeById(ATTR_PAGENO, ""));
    a->addToPage(&pg_, 0);
    return a;
}

namespace {
template <class C>
C* conductor(C* c, point from, point to, const char* label, std::uint32_t id, std::uint32_t segId) {
    c->itemId = id;
    c->anchor = from;
    segment* s = c->newSegment(&from);
    s->endPoint = to;
    // The segment has an id of its own, apart from the conductor's.
    s->itemId = segId;
    c->addSegment(s);
    if (label) {
        // The label segment carries the LABEL on the drawing as well.
        if (!c->attributes) c->attributes = new attrList;
        c->attributes->append(attribute::attributeById(ATTR_LABEL, label));
        if (!s->attributes) s->attributes = new attrList;
        // A second attribute object, so that the conductor and its segment do not hold the same
        // pointer in two lists.
        s->attributes->append(attribute::attributeById(ATTR_LABEL, label));
        c->labelSegment = s;
    }
    return c;
}
}  // namespace

wire* pageBuilder::addWire(point from, point to, const char* label) {
    // Taken in a statement of its own because C++ leaves the order of argument evaluation open.
    // The wire thus gets the earlier id and its segment the next one.
    std::uint32_t id = nextId();
    wire* w = conductor(new wire, from, to, label, id, nextId());
    w->addToPage(&pg_, 0);
    return w;
}

bus* pageBuilder::addBus(point from, point to, const char* label) {
    std::uint32_t id = nextId();
    bus* b = conductor(new bus, from, to, label, id, nextId());
    b->addToPage(&pg_, 0);
    return b;
}

schGraph* pageBuilder::addRectangle(point corner1, point corner2) {
    zrect r;
    r.corner1 = corner1;
    r.corner2 = corner2;
    auto* g = new schGraph(&r);
    g->itemId = nextId();
    g->addToPage(&pg_, 0);
    return g;
}

junction* pageBuilder::addJunction(point at, schitem* first, schitem* second) {
    auto* j = new junction;
    j->anchor = at;
    // A side names the item's pin lying at the point, or the whole item.
    auto joinSide = [&](int s, schitem* item) {
        if (!item) return;
        // -1 stands for the whole item. It stays when the item is no `epart` or has no pin at the
        // point; otherwise the first matching pin wins.
        int pinIndex = -1;
        if (auto* e = dynamic_cast<epart*>(item)) {
            for (int i = 0; i < e->pinCount && pinIndex < 0; ++i)
                if (e->pins[i].at.equals(at)) pinIndex = i;
        }
        j->addConnection(s, item, pinIndex, -1);
    };
    joinSide(0, first);
    joinSide(1, second);
    // The link is made in both directions: the junction knows its sides, and each item given knows
    // the junction. A null side is left out of both.
    if (first) first->addJunction(j);
    if (second) second->addJunction(j);
    j->addToPage(&pg_, 0);
    return j;
}

void pageBuilder::addOneOfEach() {
    part* r1 = addPart("R", point{100, 100}, "R1");
    addBlock("BLOCK1", point{400, 100});
    addPort("GLOBAL", point{200, 300}, "VCC");
    addMarker("NODE", point{300, 300});
    addViewPoint(point{350, 300});
    addAnnotation("TITLEBLK", point{900, 700});
    wire* w = addWire(point{110, 100}, point{200, 100}, "N1");
    addBus(point{500, 200}, point{600, 200}, "D[0:7]");
    addRectangle(point{10, 10}, point{50, 40});
    // (110, 100) is both the right pin of R1 (100 + 10) and the start of the wire, so moving
    // either one means changing this point too.
    addJunction(point{110, 100}, r1, w);
}

}  // namespace modeltest
