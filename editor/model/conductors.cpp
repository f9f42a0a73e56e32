#include "editor/model/conductors.h"
#include "editor/model/conductorarea.h"
#include "editor/model/remadecopper.h"

#include "editor/model/attribute.h"
#include "editor/model/itemsupport.h"
#include "editor/model/junction.h"
#include "editor/model/modelhooks.h"
#include "editor/model/pageshed.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"
#include "editor/foundation/nameutil.h"
#include "editor/foundation/zfile.h"
#include "runtime/fixedpool.h"

#include <algorithm>
#include <utility>
#include <vector>
#include <cstdint>
#include <cstring>
#include <cstdlib>

// --- segment ------------------------------------------------------------------------------------

namespace {
fixedPool segmentPool(sizeof(wireseg));
fixedPool wirePool(sizeof(wire));

// The copy of a whole wire's or bus's label that one of its segments shows (showWholeLabel) is
// flagged derived, never written, and the lists take a derived attribute for one a symbol lends
// them: they neither delete it nor copy it. It is the segment's own all the same, so the segment
// deletes it and each version or copy of the segment shows a copy of its own.
bool isShownCopy(const attribute* a) {
    return (a->flags & ATTR_SYMBOL_OWNED) == ATTR_DERIVED && !a->isInstanceAttribute();
}
}  // namespace

void releaseUnusedWireBlocks() {
    segmentPool.releaseUnusedBlocks();
    wirePool.releaseUnusedBlocks();
}

void* segment::operator new(std::size_t bytes) { return segmentPool.take(bytes); }
void segment::operator delete(void* p, std::size_t bytes) { segmentPool.give(p, bytes); }
void* wire::operator new(std::size_t bytes) { return wirePool.take(bytes); }
void wire::operator delete(void* p, std::size_t bytes) { wirePool.give(p, bytes); }

// A segment, like a wire or bus, makes its attribute list when it first gets an attribute: most
// hold none, and a large page holds many of them.
segment::segment(const point* at) {
    if (at) anchor = endPoint = *at;
}

int segment::containsPoint(const point& p) const {
    lineSeg s{anchor.x, anchor.y, endPoint.x, endPoint.y};
    return s.containsPoint(p);
}

segment::~segment() {
    // Without saved attributes nothing else can hold one of the own part: the whole own part goes
    // here in one walk, the shown copies with the rest the item's release would drop, and the
    // emptied list with them, which leaves that release nothing to do.
    if (attributes && !savedAttributes()) {
        for (list2pNode* n = attributes->tail; n && n->data != attributes->mark; n = n->prev) {
            attribute* a = attributes->at(n);
            if (!(a->flags & ATTR_SYMBOL_OWNED & ~ATTR_DERIVED) && !a->isInstanceAttribute()) delete a;
        }
        attributes->releaseAll();
        delete attributes;
        attributes = nullptr;
    } else if (attributes) {
        // The shown copies among the own attributes go here; the item's list takes the rest.
        for (list2pNode* n = attributes->tail; n && n->data != attributes->mark;) {
            list2pPos pos = n;
            n = n->prev;
            attribute* a = attributes->at(pos);
            if (!isShownCopy(a)) continue;
            attributes->removeAt(pos);
            delete a;
        }
    }
    if (!owner) return;
    list2pPos pos = nullptr;
    if (owner->segments.find(this, pos)) owner->segments.removeAt(pos);
    if (owner->labelSegment == this) owner->labelSegment = nullptr;
}

void segment::dropAttribute(attribute* a) {
    if (!attributes || !a) return;
    if (isShownCopy(a) && !attributes->isShared(a)) {
        if (attributes->remove(a) == 0) delete a;
        return;
    }
    attributes->removeAndDelete(a);
}

point* segment::endAt(const point& p) {
    if (anchor.equals(p)) return &anchor;
    if (endPoint.equals(p)) return &endPoint;
    return nullptr;
}

int segment::endsInRect(const box& r) const {
    const int start = r.containsPoint(anchor);
    const int end = r.containsPoint(endPoint);
    if (start && end) return 1;
    if (end) return 2;
    if (start) return 3;
    return 0;
}

int segment::touches(const segment& o) const { return containsPoint(o.anchor) || containsPoint(o.endPoint) ? 1 : 0; }

int segment::sameEnds(const segment& o) const {
    return (anchor.equals(o.anchor) && endPoint.equals(o.endPoint)) ||
                   (anchor.equals(o.endPoint) && endPoint.equals(o.anchor))
               ? 1
               : 0;
}

namespace {
// Whether the ranges [a1, a2] and [b1, b2] (either order) share a point (minShared 0) or more
// than one point (minShared 1).
bool rangesShare(std::int64_t a1, std::int64_t a2, std::int64_t b1, std::int64_t b2, int minShared) {
    const std::int64_t lo = std::max(std::min(a1, a2), std::min(b1, b2));
    const std::int64_t hi = std::min(std::max(a1, a2), std::max(b1, b2));
    return hi - lo >= minShared;
}

// The collinearity tests of overlapsOrTouches (minShared 0) and overlaps (minShared 1).
int collinearShare(const point& s, const point& e, const segment& o, int minShared) {
    const point& os = o.anchor;
    const point& oe = o.endPoint;
    if (s.y == e.y) {
        if (os.y != s.y || oe.y != s.y) return 0;
        return rangesShare(s.x, e.x, os.x, oe.x, minShared) ? 1 : 0;
    }
    if (s.x == e.x) {
        if (os.x != s.x || oe.x != s.x) return 0;
        return rangesShare(s.y, e.y, os.y, oe.y, minShared) ? 1 : 0;
    }
    const std::int64_t xmin = std::min(s.x, e.x), xmax = std::max(s.x, e.x);
    const std::int64_t ymin = std::min(s.y, e.y), ymax = std::max(s.y, e.y);
    if ((os.x < xmin && oe.x < xmin) || (os.x > xmax && oe.x > xmax)) return 0;
    if ((os.y < ymin && oe.y < ymin) || (os.y > ymax && oe.y > ymax)) return 0;
    const std::int64_t a = std::int64_t{s.y} - e.y, b = std::int64_t{e.x} - s.x;
    const std::int64_t c = std::int64_t{e.x} * a + std::int64_t{e.y} * b;
    auto onLine = [&](const point& q) { return q.x * a + q.y * b == c; };
    if (!onLine(os) || !onLine(oe)) return 0;
    // Collinear: share more than a point when the projections on x share more than a point.
    return minShared == 0 || rangesShare(s.x, e.x, os.x, oe.x, 1) ? 1 : 0;
}

// The nearest point on an axis-parallel segment; `along` picks the coordinate that varies.
int nearestOnAxis(const point& p, const point& s, const point& e, point* q, bool vertical) {
    const std::int32_t pa = vertical ? p.y : p.x;
    const std::int32_t sa = vertical ? s.y : s.x, ea = vertical ? e.y : e.x;
    const std::int32_t pc = vertical ? p.x : p.y, sc = vertical ? s.x : s.y;
    if (pa >= std::min(sa, ea) && pa <= std::max(sa, ea)) {
        if (q) *q = vertical ? point{sc, pa} : point{pa, sc};
        return static_cast<int>(std::min<std::int64_t>(std::llabs(std::int64_t{pc} - sc), INT32_MAX));
    }
    const std::int64_t toStart = std::llabs(std::int64_t{pa} - sa), toEnd = std::llabs(std::int64_t{pa} - ea);
    const point& nearer = toEnd <= toStart ? e : s;
    if (q) *q = nearer;
    return p.distanceTo(nearer);
}
}  // namespace

int segment::overlapsOrTouches(const segment& o) const { return collinearShare(anchor, endPoint, o, 0); }
int segment::overlaps(const segment& o) const { return collinearShare(anchor, endPoint, o, 1); }

int segment::nearestPoint(const point& p, point* q, int tolerance) const {
    const point& s = anchor;
    const point& e = endPoint;
    if (tolerance != -1) {
        box b{s.x, s.y, e.x, e.y};
        b.normalize();
        b.inflate(tolerance);
        if (!b.containsPoint(p)) return -1;
    }
    if (s.x == e.x) return nearestOnAxis(p, s, e, q, true);
    if (s.y == e.y) return nearestOnAxis(p, s, e, q, false);
    const std::int64_t dx = std::int64_t{s.x} - e.x, dy = std::int64_t{e.y} - s.y;
    const std::int64_t len =
        point{0, 0}.distanceTo(point{static_cast<std::int32_t>(dy), static_cast<std::int32_t>(dx)});
    if (len == 0) return -1;
    const std::int64_t d = (p.x * dy + p.y * dx - (e.y * dx + e.x * dy)) / len;
    const std::int64_t dist = d < 0 ? -d : d;
    if (tolerance != -1 && dist > tolerance) return -1;
    if (q) {
        const std::int64_t qx = p.x - d * dy / len;
        const std::int64_t qy = -((qx * dy) - (e.y * dx + e.x * dy)) / dx;
        *q = point{static_cast<std::int32_t>(qx), static_cast<std::int32_t>(qy)};
    }
    return static_cast<int>(std::min<std::int64_t>(dist, INT32_MAX));
}

void segment::layoutLabel(attribute* a) {
    if (!a) return;
    const std::int64_t w = std::llabs(std::int64_t{endPoint.x} - anchor.x);
    const std::int64_t h = std::llabs(std::int64_t{endPoint.y} - anchor.y);
    if (w <= h) {
        a->anchor = point{anchor.x + 2, static_cast<std::int32_t>((std::int64_t{anchor.y} + endPoint.y) / 2)};
        a->hJust = 'l';
    } else {
        a->anchor = point{static_cast<std::int32_t>((std::int64_t{anchor.x} + endPoint.x) / 2), anchor.y - 2};
        a->hJust = 'c';
    }
    a->vJust = 'n';
    a->updateExtent();
    if (!attributes) return;
    // The label stays on its segment: it moves up only past the segment's texts it would cover,
    // each time to just above the one it meets. (An extent is kept from its text's anchor: the
    // boxes compared are on the page.)
    auto onPage = [](const attribute* t) {
        return box{t->extent.x1 + t->anchor.x, t->extent.y1 + t->anchor.y, t->extent.x2 + t->anchor.x,
                   t->extent.y2 + t->anchor.y};
    };
    for (int pass = 0; pass < attributes->count(); ++pass) {
        const box mine = onPage(a);
        bool met = false;
        box theirs;
        for (list2pNode* n = attributes->head; n && !met; n = n->next) {
            attribute* other = attributes->at(n);
            if (other == a || !other->isDisplayed()) continue;
            theirs = onPage(other);
            met = theirs.intersect(mine) != 0;
        }
        if (!met) return;
        a->anchor.y = theirs.ymin() - std::max(a->extent.y1, a->extent.y2) - 1;
    }
}

int segment::hasLabel() { return attributes && attributes->findById(ATTR_LABEL) ? 1 : 0; }
int segment::addToPage(page*, int) { return 0; }

int segment::detachFromOwner(page* pg) { return removeFromPage(pg, 0); }

schitem* segment::makeDeletionRecord(page* pg) {
    if (!pg || !owner) return nullptr;
    schitem* record = owner->makeDeletionRecord(pg);
    if (record) record->setAncestor(this);
    return record;
}

int segment::dragBy(dragContext*, point delta, int) {
    if (owner) detachFromOwner(owner->onPage);
    const int mode = selection();
    if (mode != 3) endPoint = point{endPoint.x + delta.x, endPoint.y + delta.y};
    if (mode != 2) anchor = point{anchor.x + delta.x, anchor.y + delta.y};
    if (isZeroLength()) {
        flags |= ITEM_TRANSIENT;
        return 1;
    }
    if (attributes) attributes->translateAll(&delta);
    return 0;
}

int segment::removeFromPage(page* pg, int flag) {
    if (owner) {
        copper* was = owner;
        list2pPos pos = nullptr;
        if (was->segments.find(this, pos)) was->segments.removeAt(pos);
        if (was->labelSegment == this) was->labelSegment = nullptr;
        was->updateBounds();
        previousOwner = was;
        owner = nullptr;
        // A wire left without segments leaves the page; it stays in flux so that the segment can
        // go back into it during the same edit.
        if (was->segmentCount() == 0 && !(was->flags & ITEM_TRANSIENT)) {
            was->removeFromPage(pg, flag);
            was->flags |= ITEM_TRANSIENT;
            if (pg) pg->addTouched(was);
        }
    }
    if (pg) pg->markModified(1);
    return 0;
}

schitem* segment::clone() { return nullptr; }  // each segment kind copies itself
// "s <x1> <y1> <x2> <y2> <id>" then the segment's attribute lines.
char* segment::read(zfile* f, char* line, int size, int* message) {
    return readInCopper(f, line, size, message, nullptr);
}

char* segment::readInCopper(zfile* f, char* line, int size, int* message, copperLineEcho* echo) {
    if (message) *message = 0;
    if (!f || !line) return nullptr;
    // The usual line, plain fields one blank apart (itemsupport.h), is read where it stands.
    // The fields are taken one after the other in a single expression, so that each number stays
    // in a register and no count of fields is kept.
    point from, to;
    int id = -1;
    const char* at = line + 2;
    const auto field = [&at](int* out, char after) { return plainFieldNumber(&at, out) && *at++ == after; };
    if (line[0] == 's' && line[1] == ' ' && field(&from.x, ' ') && field(&from.y, ' ') && field(&to.x, ' ') &&
        field(&to.y, ' ') && field(&id, '\0') && id >= 0) {
        anchor = from;
        endPoint = to;
        itemId = static_cast<std::uint32_t>(id);
    } else {
        at = line;
        char letter[4];
        long v[5];
        bool ok = nextRecordToken(&at, letter, sizeof letter) != 0;
        for (int i = 0; ok && i < 5; ++i) ok = nextRecordLong(&at, &v[i]) != 0;
        for (int i = 0; ok && i < 4; ++i) ok = v[i] >= INT32_MIN && v[i] <= INT32_MAX;
        if (!ok || v[4] < 0 || v[4] > static_cast<long>(UINT32_MAX)) {
            if (message) *message = msgWireFormat;
            return nullptr;
        }
        anchor = point{static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1])};
        endPoint = point{static_cast<std::int32_t>(v[2]), static_cast<std::int32_t>(v[3])};
        itemId = static_cast<std::uint32_t>(v[4]);
    }
    int err = 0;
    if (!f->readLine(line, size, &err)) return nullptr;
    char* next = line;
    if (echo && echo->bytes && std::strcmp(line, echo->bytes) == 0) {
        auto* a = new attribute(*echo->made);
        if (!attributes) attributes = new attrList;
        attributes->append(a);
        addReadFlags(a, ATTR_DELETABLE);
        echo->taken = true;
        next = f->readLine(line, size, &err);
    }
    if (next && skipRecordLetter(line, 'a')) {
        if (!attributes) attributes = new attrList;
        next = attributes->read(f, line, size, &err, ATTR_DELETABLE);
    }
    if (err && message) *message = msgRecordInvalidFormat;
    if (owner && !owner->labelSegment && segment::hasLabel()) owner->labelSegment = this;
    return next;
}

int segment::write(zfile* f, int) {
    if (!f) return 0;
    zfileLine head(f);
    head << "s " << anchor.x << ' ' << anchor.y << ' ' << endPoint.x << ' ' << endPoint.y << ' '
         << static_cast<unsigned long>(itemId) << '\n';
    if (int rc = head.end()) return rc;
    return attributes ? attributes->write(f, ATTR_DERIVED) : 0;
}
int segment::linkIntoList(page*) { return 0; }

int segment::moveBy(point delta) {
    anchor.x += delta.x;
    anchor.y += delta.y;
    endPoint.x += delta.x;
    endPoint.y += delta.y;
    return 0;
}

schitem* segment::pickAt(point* p, int tolerance, int* out, list2p*) {
    if (!p || (flags & ITEM_TRANSIENT)) return nullptr;
    const int d = nearestPoint(*p, nullptr, tolerance);
    if (d < 0) return nullptr;
    if (out) *out = d;
    return this;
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
    // A shown copy is not lent: the copy takes one of its own and the source stays as it was.
    std::vector<std::pair<attribute*, unsigned>> shown;
    if (from.attributes) {
        for (list2pNode* n = from.attributes->head; n; n = n->next) {
            attribute* a = from.attributes->at(n);
            if (isShownCopy(a)) shown.emplace_back(a, a->flags & ATTR_BORROWED);
        }
    }
    if (s->copyFrom(pg, from)) {
        delete s;
        return nullptr;
    }
    for (const auto& [a, borrowed] : shown) {
        a->flags = (a->flags & ~ATTR_BORROWED) | borrowed;
        if (s->attributes->remove(a) == 0) s->attributes->append(a->cloneAttribute());
    }
    return s;
}
}  // namespace

segment* wireseg::copyGeometry() {
    auto* s = new wireseg(&anchor);
    s->endPoint = endPoint;
    s->previousOwner = previousOwner;
    return s;
}
segment* wireseg::copyItem(page* pg) { return pg ? copySegment(*this, pg) : nullptr; }
schitem* wireseg::clone() { return copySegment(*this, nullptr); }
int wireseg::linkIntoList(page*) { return 0; }

segment* busseg::copyGeometry() {
    auto* s = new busseg(&anchor);
    s->endPoint = endPoint;
    s->previousOwner = previousOwner;
    s->memberText = memberText;
    return s;
}
segment* busseg::copyItem(page* pg) { return pg ? copySegment(*this, pg) : nullptr; }
int busseg::hasLabel() { return segment::hasLabel() || !memberText.empty() ? 1 : 0; }
schitem* busseg::clone() { return copySegment(*this, nullptr); }
int busseg::linkIntoList(page*) { return 0; }

// --- copper -------------------------------------------------------------------------------------

copper::copper() = default;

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
    extent = box{0, 0, 0, 0};
    bool first = true;
    for (list2pNode* n = segments.head; n; n = n->next) {
        auto* s = static_cast<segment*>(n->data);
        if (s->flags & ITEM_TRANSIENT) continue;
        box b;
        s->bounds(&b);
        if (first) extent = b;
        else extent.unite(b);
        first = false;
    }
    anchor = point{extent.x1, extent.y1};
    // An edit step joining many items looks coppers up by place: it finds this one where it now lies.
    if (onPage && onPage->lentLookups()) onPage->coppersReshaped(this);
}

int copper::absorbWire(page*, copper*, list2p*) { return 0; }
int copper::absorbBus(page*, copper*, list2p*) { return 0; }
unsigned copper::checkLabel(const char*, page*) { return 0; }
int copper::connectCopper(copper*, int, page*, list2p*) { return 0; }
int copper::connectFromBus(copper*, int, page*, list2p*) { return 0; }
int copper::connectFromWire(copper*, int, page*, list2p*) { return 0; }
int copper::connectToItem(schitem*, page*, list2p*) { return 0; }
int copper::kindMapping(int) { return 0; }
int copper::connectPin(page*, junction*, schitem*, const char*, const char*, int) { return 0; }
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

void copper::fullBounds(box* out) {
    if (!out) return;
    *out = extent;
    out->normalize();
    point origin{};
    for (list2pNode* n = segments.head; n; n = n->next) {
        auto* s = static_cast<segment*>(n->data);
        box texts;
        if ((s->flags & ITEM_TRANSIENT) || !s->attributes || !s->attributes->unionBox(&origin, nullptr, 0, 0, &texts))
            continue;
        texts.normalize();
        out->unite(texts);
    }
}

int copper::setPage(page* pg, int) {
    onPage = pg;
    return 0;
}

int copper::draw(drawenv* dev, int mode) {
    for (list2pNode* n = segments.head; n; n = n->next) {
        auto* s = static_cast<segment*>(n->data);
        if (!(s->flags & ITEM_TRANSIENT)) s->draw(dev, mode);
    }
    return 0;
}

// The first older version recorded is also the item's ancestor link; the list holds the newest
// older version of each copper this one replaces.
int copper::setAncestor(schitem* o) {
    if (!o || o->ownerCopper() != o) return 1;
    auto* older = static_cast<copper*>(o);
    if (!ancestors) {
        schitem::setAncestor(o);
        ancestors = new culist;
    }
    for (list2pNode* n = ancestors->head; n; n = n->next) {
        auto* e = static_cast<schitem*>(n->data);
        if (e->itemId != older->itemId) continue;
        if (e->stamp < older->stamp && older->stamp < stamp) n->data = older;
        return 0;
    }
    ancestors->append(older);
    return 0;
}

// The history is dropped: the segments and the copper forget their older versions, and the
// ancestor list (which would point at deleted versions) goes.
int copper::detachFromHistory() {
    for (list2pNode* n = segments.head; n; n = n->next) static_cast<segment*>(n->data)->detachFromHistory();
    schitem::detachFromHistory();
    delete ancestors;
    ancestors = nullptr;
    return 0;
}

// Every junction both versions share has its side re-pointed from this copper to the other.
int copper::moveJunctionsTo(page*, schitem* other) {
    if (!other) return 1;
    schitem* o = other->ownerCopper();
    jnlist* theirs = o ? o->junctions() : nullptr;
    if (!theirs) return 0;
    for (list2pNode* n = theirs->head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        list2pPos pos = nullptr;
        if (junctionList.find(j, pos)) j->replaceSideItem(this, o, 1);
    }
    return 0;
}

// A copper made from several older ones hands the junctions back to each of them.
int copper::undoVersion(page* pg) {
    if (!pg || !ancestors) return 0;
    erase(pageDamage(pg), 0);
    disconnect(pageDamage(pg), 0);
    invalidateConductor(pageDamage(pg), this);
    int k = 1;
    for (list2pNode* n = ancestors->head; n; n = n->next, ++k) {
        auto* a = static_cast<schitem*>(n->data);
        pg->addTouched(a);
        pg->linkVersions(this, a, k);
    }
    pg->state |= PAGE_CHANGED;
    return 1;
}

int copper::redoVersion(page* pg) {
    if (!ancestors) return 0;
    for (list2pNode* n = ancestors->head; n; n = n->next) {
        auto* a = static_cast<schitem*>(n->data);
        a->flags |= ITEM_SUPERSEDED;
        a->erase(pageDamage(pg), 0);
        a->disconnect(pageDamage(pg), 0);
        invalidateConductor(pageDamage(pg), a);
        if (pg) {
            pg->linkVersions(a, this, 1);
            pg->addTouched(this);
        }
        invalidateConductor(pageDamage(pg), this);
    }
    return 1;
}

namespace {

// Which ends of `s` meet an end of `o`: bit 1 the start, bit 2 the end.
int sharedEnds(const segment& s, const segment& o) {
    int bits = 0;
    if (s.anchor.equals(o.anchor) || s.anchor.equals(o.endPoint)) bits |= 1;
    if (s.endPoint.equals(o.anchor) || s.endPoint.equals(o.endPoint)) bits |= 2;
    return bits;
}

// An end of `s` lying on `o` must be one of o's ends.
bool endRestsInside(const segment& s, const segment& o) {
    for (const point& p : {s.anchor, s.endPoint}) {
        if (!o.containsPoint(p)) continue;
        const int matches = (p.equals(o.anchor) ? 1 : 0) + (p.equals(o.endPoint) ? 1 : 0);
        if (matches != 1) return true;
    }
    return false;
}

}  // namespace

// Collects every finding in the check trace before answering; never changes the copper.
int copper::verify(int a) {
    bool sound = schitem::verify(a) != 0;
    for (list2pNode* n = ancestors ? ancestors->head : nullptr; n; n = n->next) {
        auto* e = static_cast<schitem*>(n->data);
        if (e == this || e->stamp >= stamp) {
            checkTrace(4, "Copper Undo/Redo, invalid ancestor in list or timestamp");
            sound = false;
        }
    }
    int listed = 0;
    for (list2pNode* n = segments.head; n; n = n->next) ++listed;
    if (listed != segmentCount()) {
        checkTrace(4, "Copper, invalid segment count");
        return 0;
    }
    std::vector<segment*> all;
    for (list2pNode* n = segments.head; n; n = n->next) all.push_back(static_cast<segment*>(n->data));
    std::vector<int> startCount(all.size()), endCount(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        segment& si = *all[i];
        if (!si.verify(a)) sound = false;
        if (si.owner != this) {
            checkTrace(4, "Copper, invalid parent");
            sound = false;
        }
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            segment& sj = *all[j];
            if (si.overlaps(sj)) {
                checkTrace(4, "Copper, 1st segment overlaps 2nd segment");
                sound = false;
            }
            if (endRestsInside(si, sj) || endRestsInside(sj, si)) {
                checkTrace(4, "Copper, segments should connect");
                sound = false;
            }
            const int mine = sharedEnds(si, sj), theirs = sharedEnds(sj, si);
            startCount[i] += mine & 1;
            endCount[i] += (mine >> 1) & 1;
            startCount[j] += theirs & 1;
            endCount[j] += (theirs >> 1) & 1;
        }
    }
    for (std::size_t i = 0; all.size() >= 2 && i < all.size(); ++i) {
        if (startCount[i] == 0 && endCount[i] == 0) {
            checkTrace(4, "Copper, segments should connect");
            sound = false;
        }
        for (int k = 0; k < 2; ++k) {
            if ((k ? endCount[i] : startCount[i]) < 2) continue;
            junction* j = junctionAt(k ? all[i]->endPoint : all[i]->anchor);
            if (!j || j->dotHidden) {
                checkTrace(4, "Copper, junction not found or should be visible");
                sound = false;
            }
        }
    }
    list2p seen;
    for (list2pNode* n = junctionList.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        list2pPos pos = nullptr;
        if (seen.find(j, pos) || !j->verify(a)) sound = false;
        seen.append(j);
        schitem* o = j->getConnectionsOf(this);
        const bool joined = o && ((j->side[0].item == o && j->side[1].item == this) ||
                                  (j->side[1].item == o && j->side[0].item == this));
        if (!joined) {
            checkTrace(4, "Copper, junction should connect");
            sound = false;
        }
    }
    if (labelSegment && !(labelSegment->attributes && labelSegment->attributes->findById(ATTR_LABEL))) {
        checkTrace(4, "Copper, Label not on labeled segment");
        return 0;
    }
    return sound ? 1 : 0;
}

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
        if (from.labelSegment == n->data) fresh->labelSegment = s;
    }
    // The versions share their junction objects; the sides point at one version at a time.
    for (list2pNode* n = from.junctionList.head; n; n = n->next)
        fresh->junctionList.append(static_cast<junction*>(n->data));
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
    // A copper coming back in the same edit finds its junctions again, pointing at it.
    c->addJunctionsToPage(pg);
    if (c->ancestor()) c->ancestor()->moveJunctionsTo(pg, c);
    return 0;
}

// A copper leaving the page takes its junctions off the page's list (parked, so that undo finds
// them); the junctions it shares with its older version point at that version again, since this
// one may be deleted before the older one comes back.
int leavePage(copper* c, page* pg, const copperKind& kind) {
    if (!pg) return 0;
    (pg->*kind.remove)(c);
    c->parkJunctions(pg, 0);
    if (c->ancestor()) c->moveJunctionsTo(pg, c->ancestor());
    return 0;
}

int linkInto(copper* c, page* pg, const copperKind& kind) {
    if (!pg) return 0;
    (pg->*kind.list).append(c);
    // A copper in a page's list is on that page (one read from the file too): what it lets go
    // of later (a self-junction a removed segment leaves stale) leaves that page's lists first.
    c->onPage = pg;
    return 0;
}
}  // namespace

int wire::addToPage(page* pg, int) { return enterPage(this, pg, wireKind); }
int wire::removeFromPage(page* pg, int) { return leavePage(this, pg, wireKind); }
namespace {

// "<letter> <id>", the copper's attribute lines, then one "s" record a segment. A header
// without an id gives nothing (and 2822 when `missingId` is set).
// A label that the file gives the whole wire or bus, not one of its segments, shows on the segment
// a label is drawn on: as a copy for display, which is never written, so the file keeps its form.
void showWholeLabel(copper* c) {
    const attribute* label = c->attributes ? c->attributes->findById(ATTR_LABEL) : nullptr;
    segment* s = label && label->value && *label->value ? c->textSegment() : nullptr;
    if (!s) return;
    if (!s->attributes) s->attributes = new attrList;
    if (s->attributes->findById(ATTR_LABEL)) return;
    auto* shown = new attribute(*label);
    shown->flags |= ATTR_DERIVED;
    s->attributes->append(shown);
    s->layoutLabel(shown);
}

// The longest attribute line a copper keeps for its segment's (copperLineEcho); a longer one is
// read again.
constexpr std::size_t echoedLineMax = 128;

char* readCopper(copper* c, zfile* f, char* line, int size, int* message, bool missingId) {
    if (message) *message = 0;
    if (!f || !line) return nullptr;
    // The usual head, the letter and a plain id (itemsupport.h), is read where it stands.
    const char* at = line + 2;
    int plainId = -1;
    if (line[1] == ' ' && plainFieldNumber(&at, &plainId) && *at == '\0' && plainId >= 0) {
        c->itemId = static_cast<std::uint32_t>(plainId);
    } else {
        at = line;
        char letter[4];
        long id = 0;
        if (!nextRecordToken(&at, letter, sizeof letter) || !nextRecordLong(&at, &id) || id < 0 ||
            id > static_cast<long>(UINT32_MAX)) {
            if (missingId && message) *message = msgWireFormat;
            return nullptr;
        }
        c->itemId = static_cast<std::uint32_t>(id);
    }
    int err = 0;
    char* next = f->readLine(line, size, &err);
    // The copper's first attribute line, kept for its first segment's (see copperLineEcho).
    char firstLine[echoedLineMax];
    copperLineEcho echo;
    if (next && skipRecordLetter(line, 'a')) {
        const std::size_t length = std::strlen(line);
        if (length < sizeof firstLine) std::memcpy(firstLine, line, length + 1);
        if (!c->attributes) c->attributes = new attrList;
        next = c->attributes->read(f, line, size, &err, ATTR_DELETABLE);
        if (err && message) *message = msgRecordInvalidFormat;
        // A line gives one attribute or fails the read: the one attribute is that line's.
        if (length < sizeof firstLine && c->attributes->last == 0) {
            echo.bytes = firstLine;
            echo.made = c->attributes->at(c->attributes->head);
        }
    }
    while (next && skipRecordLetter(line, 's')) {
        segment* s = c->newSegment(nullptr);
        const bool first = c->segments.last < 0;
        // Owned before its read, which makes a labelled segment the copper's label segment.
        c->segments.append(s);
        s->owner = c;
        int status = 0;
        // Only the first segment meets the copper's attributes as its line gave them.
        next = s->readInCopper(f, line, size, &status, first ? &echo : nullptr);
        if (status) {
            delete s;  // leaves the segment list on the way
            if (message) *message = status;
            return nullptr;
        }
        // A segment's attributes are the copper's too (a label written on a segment names the
        // wire), as when a segment is drawn onto it; a segment holding no more than the copy of
        // the copper's one attribute brings nothing the copper lacks.
        if (s->attributes && !(first && echo.taken && s->attributes->last == 0))
            c->shareSegmentAttributes(s->attributes);
        if (!c->labelSegment && s->hasLabel()) c->labelSegment = s;
        // The bounds grow by each segment as updateBounds unites them (a segment read is live).
        box b;
        s->bounds(&b);
        if (first) c->extent = b;
        else c->extent.unite(b);
        c->anchor = point{c->extent.x1, c->extent.y1};
    }
    if (!c->labelSegment) showWholeLabel(c);
    return next;
}

// The label segment goes first in the file and stays at the head of the list.
int writeCopper(copper* c, zfile* f, char letter) {
    if (c->segments.last < 0) return msgNoSegments;
    if (!f) return 0;
    if (c->labelSegment) {
        list2pPos pos = nullptr;
        if (c->segments.find(c->labelSegment, pos)) c->segments.moveToFront(pos);
    }
    zfileLine head(f);
    head << letter << ' ' << static_cast<unsigned long>(c->itemId) << '\n';
    if (int rc = head.end()) return rc;
    if (int rc = c->attributes ? c->attributes->write(f, ATTR_DERIVED) : 0) return rc;
    for (list2pNode* n = c->segments.head; n; n = n->next) {
        if (int rc = static_cast<segment*>(n->data)->write(f, 0)) return rc;
    }
    return 0;
}

}  // namespace

// Unlike a merge of two coppers' attributes (where the copper kept shows its own), these are the
// copper's own under a new form: hidden here, a label the user saw would go from the window and,
// written hidden, stay gone when the file is opened again.
attrList* attributesAsShown(const copper* w) {
    auto* kept = new attrList;
    if (!w || !w->attributes) return kept;
    for (list2pNode* n = w->attributes->head; n; n = n->next) kept->append(w->attributes->at(n)->cloneAttribute());
    const attrList* onSegment = w->labelSegment ? w->labelSegment->attributes : nullptr;
    const attribute* shown = onSegment ? onSegment->findById(ATTR_LABEL) : nullptr;
    attribute* label = kept->findById(ATTR_LABEL);
    if (shown && shown->valueLayer != 0 && label && label->valueLayer == 0) label->valueLayer = shown->valueLayer;
    return kept;
}

void takeReplacedAttributes(copper* now, const attrList* from) {
    if (!now || !from) return;
    for (list2pNode* n = from->head; n; n = n->next) {
        attribute* a = from->at(n);
        if (a->isBiasValue()) continue;
        if (!now->attributes) now->attributes = new attrList;
        attribute* copy = a->cloneAttribute();
        if (now->attributes->merge(copy) != 0) delete copy;
    }
    if (!now->labelSegment) showWholeLabel(now);
}

char* wire::read(zfile* f, char* line, int size, int* message) {
    return readCopper(this, f, line, size, message, false);
}
int wire::write(zfile* f, int) { return writeCopper(this, f, 'w'); }
int wire::linkIntoList(page* pg) { return linkInto(this, pg, wireKind); }
schitem* wire::newVersionCopy(page* pg) { return copyCopper(*this, pg); }
schitem* wire::makeDeletionRecord(page*) { return deletionRecordOf<delWire>(this); }
int wire::revertVersion(page* pg) { return pg ? revertFromList(this, pg->wires) : 0; }

int bus::addToPage(page* pg, int) { return enterPage(this, pg, busKind); }
int bus::removeFromPage(page* pg, int) { return leavePage(this, pg, busKind); }
// A bus header without an id is a format error, unlike a wire's.
char* bus::read(zfile* f, char* line, int size, int* message) { return readCopper(this, f, line, size, message, true); }
int bus::write(zfile* f, int) { return writeCopper(this, f, 'b'); }
int bus::linkIntoList(page* pg) { return linkInto(this, pg, busKind); }
schitem* bus::newVersionCopy(page* pg) { return copyCopper(*this, pg); }
schitem* bus::makeDeletionRecord(page*) { return deletionRecordOf<delBus>(this); }
int bus::revertVersion(page* pg) { return pg ? revertFromList(this, pg->buses) : 0; }

schitem* delWire::newVersionCopy(page* pg) { return finishVersion(new delWire, pg, *this); }
schitem* delBus::newVersionCopy(page* pg) { return finishVersion(new delBus, pg, *this); }

int wire::writeJunctionSide(zfile* f, jconnArray*) {
    if (!f) return 0;
    zfileLine side(f);
    side << "+ w " << static_cast<unsigned long>(itemId) << '\n';
    return side.end();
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

namespace {
int invalidateSegment(drawenv* dev, segment* s) {
    box b;
    s->bounds(&b);
    b.inflate(2);
    dev->invalidate(&b, 0);
    if (s->attributes) {
        for (list2pNode* n = s->attributes->head; n; n = n->next)
            s->attributes->at(n)->invalidate(dev, nullptr, nullptr, 0, 0, nullptr);
    }
    return 1;
}
}  // namespace

int invalidateConductor(drawenv* dev, schitem* item) {
    if (!dev || !item) return 0;
    if (auto* s = dynamic_cast<segment*>(item)) return invalidateSegment(dev, s);
    auto* c = dynamic_cast<copper*>(item);
    if (!c) return 0;
    for (list2pNode* n = c->segments.head; n; n = n->next) invalidateSegment(dev, static_cast<segment*>(n->data));
    return 1;
}
