#include "editor/model/conductors.h"

#include "editor/model/attribute.h"
#include "editor/model/itemsupport.h"
#include "editor/model/junction.h"
#include "editor/model/modelhooks.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"
#include "editor/foundation/nameutil.h"
#include "editor/foundation/zfile.h"

// --- segment ------------------------------------------------------------------------------------

segment::segment(const point* at) {
    if (at) anchor = endPoint = *at;
    attributes = new attrList;
}

int segment::containsPoint(const point& p) const {
    lineSeg s{anchor.x, anchor.y, endPoint.x, endPoint.y};
    return s.containsPoint(p);
}

int segment::hasLabel() { return attributes && attributes->findById(ATTR_LABEL) ? 1 : 0; }
int segment::addToPage(page*, int) { return 0; }

int segment::removeFromPage(page*, int) {
    if (owner) {
        list2pPos pos = nullptr;
        if (owner->segments.find(this, pos)) owner->segments.removeAt(pos);
        if (owner->labelSegment == this) owner->labelSegment = nullptr;
        previousOwner = owner;
        owner = nullptr;
    }
    return 0;
}

schitem* segment::clone() { return nullptr; }  // each segment kind copies itself
char* segment::read(zfile*, char*, int, int*) { return nullptr; }
int segment::write(zfile*, int) { return 0; }
int segment::linkIntoList(page*) { return 0; }

int segment::moveBy(point delta) {
    anchor.x += delta.x;
    anchor.y += delta.y;
    endPoint.x += delta.x;
    endPoint.y += delta.y;
    return 0;
}

int segment::isPointAt(point* p) { return p && anchor.equals(*p) && endPoint.equals(*p) ? 1 : 0; }
schitem* segment::ownerCopper() { return owner; }
const schitem* segment::ownerCopperConst() const { return owner; }

void segment::bounds(box* out) {
    if (!out) return;
    *out = box{anchor.x, anchor.y, endPoint.x, endPoint.y};
    out->normalize();
}

int segment::isOnlySegment() { return previousOwner && previousOwner->segmentCount() == 1 ? 1 : 0; }

int segment::verify(int a) {
    if (isZeroLength()) checkTrace(4, "segment, Zero length segment");
    return schitem::verify(a);
}

namespace {
template <class S>
S* copySegment(const S& from, page* pg) {
    auto* s = new S(&from.anchor);
    s->endPoint = from.endPoint;
    if constexpr (requires { s->memberText; }) s->memberText = from.memberText;
    if (s->copyFrom(pg, from)) {
        delete s;
        return nullptr;
    }
    return s;
}
}  // namespace

int wireseg::connectAfterPlace(page*, list2p*) { return 0; }
segment* wireseg::copyGeometry() {
    auto* s = new wireseg(&anchor);
    s->endPoint = endPoint;
    s->previousOwner = previousOwner;
    return s;
}
void wireseg::drawDragged(int, int, int) {}
segment* wireseg::copyItem(page* pg) { return pg ? copySegment(*this, pg) : nullptr; }
schitem* wireseg::clone() { return copySegment(*this, nullptr); }
int wireseg::addToPage(page*, int) { return 0; }
int wireseg::linkIntoList(page*) { return 0; }

int busseg::connectAfterPlace(page*, list2p*) { return 0; }
segment* busseg::copyGeometry() {
    auto* s = new busseg(&anchor);
    s->endPoint = endPoint;
    s->previousOwner = previousOwner;
    s->memberText = memberText;
    return s;
}
void busseg::drawDragged(int, int, int) {}
segment* busseg::copyItem(page* pg) { return pg ? copySegment(*this, pg) : nullptr; }
int busseg::hasLabel() { return segment::hasLabel() || !memberText.empty() ? 1 : 0; }
schitem* busseg::clone() { return copySegment(*this, nullptr); }
int busseg::addToPage(page*, int) { return 0; }
int busseg::linkIntoList(page*) { return 0; }

// --- copper -------------------------------------------------------------------------------------

copper::copper() { attributes = new attrList; }

copper::~copper() {
    for (list2pNode* n = segments.head; n; n = n->next) {
        auto* s = static_cast<segment*>(n->data);
        s->owner = nullptr;
        delete s;
    }
    segments.clear();
    delete ancestors;
}

void copper::addSegment(segment* s) {
    if (!s) return;
    segments.append(s);
    s->owner = this;
    updateBounds();
}

void copper::updateBounds() {
    extent = box{-1, -1, 0, 0};
    bool first = true;
    for (list2pNode* n = segments.head; n; n = n->next) {
        box b;
        static_cast<segment*>(n->data)->bounds(&b);
        if (first) extent = b;
        else extent.unite(b);
        first = false;
    }
}

int copper::absorbWire(page*, copper*, list2p*) { return 0; }
int copper::absorbBus(page*, copper*, list2p*) { return 0; }
int copper::connectCopper(copper*, int, page*, list2p*) { return 0; }
int copper::connectFromBus(copper*, int, page*, list2p*) { return 0; }
int copper::connectFromWire(copper*, int, page*, list2p*) { return 0; }
int copper::connectToItem(schitem*, page*, list2p*) { return 0; }
int copper::kindMapping(int) { return 0; }
unsigned copper::checkLabel(const char*, page*) { return 0; }
int copper::connectPin(page*, junction*, schitem*, const char*, const char*, int) { return 0; }
int copper::splitSegment(segment*, point*, page*, list2p*) { return 0; }
int copper::setSegmentLabel(page*, segment*, const char*, int) { return 0; }
int copper::joinOnPage(page*, list2p*) { return 0; }

int copper::removeFromPage(page*, int) { return 0; }

int copper::moveBy(point delta) {
    for (list2pNode* n = segments.head; n; n = n->next) static_cast<segment*>(n->data)->moveBy(delta);
    anchor.x += delta.x;
    anchor.y += delta.y;
    updateBounds();
    return 0;
}

int copper::addJunction(junction* j) {
    junctionList.append(j);
    return 0;
}

void copper::collectForRejoin(list2p* items) {
    if (!items) return;
    list2pPos pos = nullptr;
    items->addUnique(this, pos);
}

void copper::bounds(box* out) {
    if (out) *out = extent;
}

int copper::setPage(page* pg, int) {
    onPage = pg;
    return 0;
}

int copper::draw(int mode) {
    for (list2pNode* n = segments.head; n; n = n->next) {
        auto* s = static_cast<segment*>(n->data);
        if (!(s->flags & ITEM_TRANSIENT)) s->draw(mode);
    }
    return 0;
}

int copper::verify(int a) { return schitem::verify(a); }

char* copper::signalName(int, int* isPin) {
    if (isPin) *isPin = 0;
    const char* v = attributes ? attributes->getValueById(ATTR_LABEL) : nullptr;
    return v && *v ? const_cast<char*>(v) : nullptr;
}

namespace {

// A new copper version: the item fields and a copy of every segment.
template <class C>
C* copyCopper(const C& from, page* pg) {
    C* fresh = finishVersion(new C, pg, from);
    if (!fresh) return nullptr;
    for (list2pNode* n = from.segments.head; n; n = n->next) {
        segment* s = static_cast<segment*>(n->data)->copyItem(pg);
        if (!s) {
            delete fresh;
            return nullptr;
        }
        fresh->addSegment(s);
    }
    fresh->onPage = from.onPage;
    return fresh;
}

}  // namespace

// Wires and buses differ in their page list and in the page operations that take them.
namespace {
struct copperKind {
    culist page::*list;
    copper* (page::*add)(copper*);
    copper* (page::*remove)(copper*);
};
const copperKind wireKind{&page::wires, &page::addWire, &page::removeWire};
const copperKind busKind{&page::buses, &page::addBus, &page::removeBus};

int enterPage(copper* c, page* pg, const copperKind& kind) {
    if (!pg) return 0;
    (pg->*kind.add)(c);
    c->onPage = pg;
    return 0;
}

int leavePage(copper* c, page* pg, const copperKind& kind) {
    if (pg) (pg->*kind.remove)(c);
    return 0;
}

int linkInto(copper* c, page* pg, const copperKind& kind) {
    if (pg) (pg->*kind.list).append(c);
    return 0;
}
}  // namespace

int wire::addToPage(page* pg, int) { return enterPage(this, pg, wireKind); }
int wire::removeFromPage(page* pg, int) { return leavePage(this, pg, wireKind); }
char* wire::read(zfile*, char*, int, int*) { return nullptr; }
int wire::write(zfile*, int) { return 0; }
int wire::linkIntoList(page* pg) { return linkInto(this, pg, wireKind); }
schitem* wire::newVersionCopy(page* pg) { return copyCopper(*this, pg); }
schitem* wire::makeDeletionRecord(page*) { return deletionRecordOf<delWire>(this); }
int wire::revertVersion(page* pg) { return pg ? revertFromList(this, pg->wires) : 0; }

int bus::addToPage(page* pg, int) { return enterPage(this, pg, busKind); }
int bus::removeFromPage(page* pg, int) { return leavePage(this, pg, busKind); }
char* bus::read(zfile*, char*, int, int*) { return nullptr; }
int bus::write(zfile*, int) { return 0; }
int bus::linkIntoList(page* pg) { return linkInto(this, pg, busKind); }
schitem* bus::newVersionCopy(page* pg) { return copyCopper(*this, pg); }
schitem* bus::makeDeletionRecord(page*) { return deletionRecordOf<delBus>(this); }
int bus::revertVersion(page* pg) { return pg ? revertFromList(this, pg->buses) : 0; }

schitem* delWire::newVersionCopy(page* pg) { return finishVersion(new delWire, pg, *this); }
schitem* delBus::newVersionCopy(page* pg) { return finishVersion(new delBus, pg, *this); }

int wire::writeJunctionSide(zfile* f, jconnArray*) {
    return f ? f->printf("+ w %lu\n", static_cast<unsigned long>(itemId)) : 0;
}

int bus::writeJunctionSide(zfile* f, jconnArray* conns) {
    if (!f) return 0;
    if (int rc = f->printf("+ b %lu\n", static_cast<unsigned long>(itemId))) return rc;
    const int n = conns ? conns->count() : 0;
    for (int i = 0; i < n; ++i) {
        if (conns->connAt(i)->signal < 0) return 0;  // the whole bus: no member lines
    }
    const char* name = signalName(-1, nullptr);
    int result = 0;
    for (int i = 0; i < n; ++i) {
        char member[recordTokenMax + 1] = "";
        if (!name || !busMemberName(name, conns->connAt(i)->signal, member, sizeof member)) {
            member[0] = 0;
            result = msgDataCorruption;
        }
        if (int rc = f->printf(" %s\n", member)) return rc;
    }
    return result;
}
