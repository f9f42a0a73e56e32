// What symbol-drawn items do with their placement beyond moving and turning (symbol points on the
// page, pins under a point, bounds and repainting, attribute moves) and with the junctions at
// their pins (handing them to another version, drawing their dots, joining a wire or bus, the
// item check).
#include <cstdio>
#include <strings.h>
#include <vector>

#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/modelhooks.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"

// --- placement ----------------------------------------------------------------------------------

void basepart::transformPoint(point* out, point* symbolPoint) {
    if (!out || !symbolPoint) return;
    const point o = symbol ? symbol->origin() : point{};
    // Shifts the point so that the symbol's origin falls on the anchor, then turns it about the
    // anchor. With origin (10, 10) and anchor (100, 200), the symbol point (15, 20) becomes (105,
    // 210) before turning. The work is done on a local point, so out and symbolPoint may be the
    // same object.
    point p{symbolPoint->x - o.x + anchor.x, symbolPoint->y - o.y + anchor.y};
    if (rotation || mirrored) rotatePoint(&p, anchor, 0, 0, rotation, mirrored);
    *out = p;
}

// Finds the first pin, in the symbol's order, that lies exactly on p; there is no tolerance. With
// b zero, pins are not looked at. On a miss item and pin stay unwritten.
int basepart::pinAtPoint(point* p, int, schitem** item, int* pin, int b, int*, int) {
    if (!symbol || !b || !p) return 0;
    for (int i = 0; i < symbol->pinCount(); ++i) {
        point at;
        // A nonzero result of pinPosition() means there is no position to compare, so that pin is
        // passed over.
        if (symbol->pinPosition(i, anchor, mirrored, rotation, &at) || !at.equals(*p)) continue;
        if (item) *item = this;
        if (pin) *pin = i;
        return 1;
    }
    return 0;
}

// The placed box joined with the attribute texts. It works on a copy, so placedBox keeps its
// corner order.
void basepart::fullBounds(box* out) {
    if (!out) return;
    box b = placedBox;
    b.normalize();
    if (attributes) {
        point o = symbol ? symbol->origin() : point{};
        point at = anchor;
        box texts;
        if (attributes->unionBox(&at, symbol ? &o : nullptr, rotation, mirrored, &texts)) {
            texts.normalize();
            b.unite(texts);
        }
    }
    *out = b;
}

void epart::fullBounds(box* out) {
    if (!out) return;
    basepart::fullBounds(out);
    // The pins' texts are already in page coordinates and are joined without the part's placement.
    for (int i = 0; i < pinCount; ++i) {
        box texts;
        if (!pins[i].attributeBounds(&texts)) continue;
        texts.normalize();
        out->unite(texts);
    }
}

// Gives the box without measuring texts. A result of 1 warns that there are attributes which may
// reach beyond it.
int basepart::boundsBeforeTexts(box* out) {
    if (!out) return 0;
    *out = placedBox;
    out->normalize();
    return attributes ? 1 : 0;
}

// Tells whether the texts lie inside the area, edges included. For a turned or mirrored part it
// answers false without measuring, so false does not prove that a text sticks out.
bool basepart::textsWithin(const box& area) {
    if (!attributes) return true;
    if (rotation != 0 || mirrored) return false;
    point o = symbol ? symbol->origin() : point{};
    point at = anchor;
    box texts;
    // Must be set up before unionBox() is called, as it governs how the texts are measured for the
    // rest of this function.
    textBoundsScope bounding(textBounds::measured);
    if (!attributes->unionBox(&at, symbol ? &o : nullptr, rotation, mirrored, &texts)) return true;
    texts.normalize();
    return texts.x1 >= area.x1 && texts.y1 >= area.y1 && texts.x2 <= area.x2 && texts.y2 <= area.y2;
}

int basepart::invalidate(drawenv* dev) {
    if (!dev) return 0;
    box b;
    fullBounds(&b);
    b.inflate(2);
    dev->invalidate(&b, 0);
    return 0;
}

int basepart::invalidateAttribute(drawenv* dev, attribute* a, int) {
    if (!a) return 0;
    point o = symbol ? symbol->origin() : point{};
    point at = anchor;
    a->invalidate(dev, &at, symbol ? &o : nullptr, rotation, mirrored, nullptr);
    return 0;
}

// Moves an attribute by a page distance and returns the one that was moved. This may be a new copy
// in place of a, so the caller must go on with the returned pointer; null means nothing was moved.
attribute* basepart::moveAttribute(attribute* a, int dx, int dy) {
    // A default shared with the symbol or an older version gives way to an own copy first.
    attribute* own = ownAttributeFor(a);
    // Only a fresh copy loses the mark; it now belongs to this item and must not pass for the
    // symbol's default.
    if (own && own != a) own->flags &= ~ATTR_SYMBOL_OWNED;
    if (!own) return nullptr;
    point o = symbol ? symbol->origin() : point{};
    point at = anchor;
    own->moveBy(dx, dy, &at, symbol ? &o : nullptr, rotation, mirrored);
    return own;
}

int basepart::attributePlacement(attribute* a, point* out) {
    if (!a || !out) return 0;
    point o = symbol ? symbol->origin() : point{};
    point at = anchor;
    a->placement(out, &at, symbol ? &o : nullptr, rotation, mirrored);
    return 0;
}

// Both conditions must hold, but a type letter of 0 or a null search leaves its condition out.
int basepart::matchesFilter(int typeLetter, attrList* search) {
    if (typeLetter && (!symbol || symbol->typeLetter() != typeLetter)) return 0;
    return !search || matches(search, nullptr) ? 1 : 0;
}

// Tests the placed box alone; attribute texts outside it do not count.
int basepart::boxIntersects(const box& r) const {
    box b = placedBox;
    b.normalize();
    box other = r;
    other.normalize();
    return b.intersect(other);
}

int basepart::boxContains(point p) const {
    box b = placedBox;
    b.normalize();
    return b.containsPoint(p);
}

// Lays out the texts of a turned or mirrored part again and returns how many changed, with the
// same number in changed. An upright part gives 0.
int basepart::relayAttributeTexts(int* changed) {
    int count = 0;
    if (attributes && (rotation || mirrored)) {
        point o = symbol ? symbol->origin() : point{};
        point at = anchor;
        std::vector<attribute*> all;
        // The loop below removes and appends entries, so it runs over a list of pointers taken
        // beforehand; a live walk would also meet the copies just added.
        for (list2pNode* n = attributes->head; n; n = n->next) all.push_back(attributes->at(n));
        for (attribute* a : all) {
            if (!a->isSymbolOwned() && !attributes->isShared(a)) {
                count += a->relayout(&at, symbol ? &o : nullptr, rotation, mirrored) ? 1 : 0;
                continue;
            }
            // A shared default is tried on a copy, which takes its place only when it moved.
            attribute* own = a->cloneAttribute();
            own->flags &= ~ATTR_SYMBOL_OWNED;
            if (!own->relayout(&at, symbol ? &o : nullptr, rotation, mirrored)) {
                delete own;
                continue;
            }
            // The default is taken off this item's list but not deleted, since the symbol or
            // another version still uses it.
            attributes->remove(a);
            attributes->append(own);
            ++count;
        }
    }
    if (changed) *changed = count;
    return count;
}

// --- junctions at the pins --------------------------------------------------------------------

int epart::replaceJunction(junction* oldJunction, junction* newJunction) {
    list2pPos pos = nullptr;
    if (oldJunction && pinJunctions.find(oldJunction, pos)) {
        // The new junction goes in before the old one leaves, so it takes over the old one's place
        // in the list. The old one is then looked up again for a position that is valid after the
        // insertion. If the old junction is not listed, the new one is simply appended.
        pinJunctions.insertBefore(newJunction, pos);
        list2pPos again = nullptr;
        pinJunctions.find(oldJunction, again);
        pinJunctions.removeAt(again);
    } else {
        pinJunctions.append(newJunction);
    }
    return 0;
}

// Points the junctions that both versions list at the other item. Those the other does not list
// keep this part as their side, and pinJunctions is not emptied. The result is 1 only when there
// is no other item.
int epart::moveJunctionsTo(page*, schitem* other) {
    if (!other) return 1;
    const jnlist* theirs = other->junctionsConst();
    if (!theirs) return 0;
    for (list2pNode* n = pinJunctions.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        list2pPos pos = nullptr;
        if (const_cast<jnlist*>(theirs)->find(j, pos)) j->replaceSideItem(this, other, 0);
    }
    return 0;
}

// Gives junctions back to the older version when this one goes. With a stamp of 5 here, a junction
// stamped 3 is handed back, while those stamped 5 or 0 are not. If the older version is not an
// epart, none is handed back; the list is cleared in each case.
void epart::handJunctionsBack() {
    auto* back = dynamic_cast<epart*>(older);
    for (list2pNode* n = pinJunctions.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        // A junction of this version's own step goes with the step; an older one joins the
        // older version again.
        if (!back || j->stamp < 1 || j->stamp >= stamp) continue;
        j->replaceSideItem(this, back, 0);
        list2pPos pos = nullptr;
        // The older version may still list the junction, and a second entry would make it be
        // handled twice.
        back->pinJunctions.addUnique(j, pos);
    }
    pinJunctions.clear();
}

// Only draws the junctions at the pins; no connection is made here.
int epart::connect(drawenv* dev, int mode) {
    for (list2pNode* n = pinJunctions.head; n; n = n->next) static_cast<junction*>(n->data)->draw(dev, mode);
    return 0;
}

int epart::disconnect(drawenv* dev, int mode) {
    for (list2pNode* n = pinJunctions.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        j->erase(dev, mode);
        j->invalidateArea(dev);
    }
    return 0;
}

int epart::invalidate(drawenv* dev) {
    if (!dev) return 0;
    box b;
    fullBounds(&b);
    // Leaves a margin of 3, one more than basepart::invalidate().
    b.inflate(3);
    dev->invalidate(&b, 0);
    point origin{0, 0};
    for (int i = 0; i < pinCount; ++i) {
        if (pins[i].attributes) pins[i].attributes->invalidateAll(dev, &origin, nullptr, 0, 0, nullptr);
    }
    return 0;
}

int epart::connectToCopper(copper* c, page* pg) {
    if (!c || !symbol) return 0;
    box mine = placedBox, theirs;
    mine.normalize();
    c->bounds(&theirs);
    theirs.normalize();
    // A cheap test of the boxes spares the search through the pins when the conductor is nowhere
    // near the part.
    if (!mine.intersect(theirs)) return 0;
    return c->connectToPins(this, pins, pinCount, pg, nullptr);
}

// Checks the part and its junctions, returning 0 at the first failure and 1 if none is found.
int epart::verify(int a) {
    if (!basepart::verify(a)) return 0;
    for (list2pNode* n = pinJunctions.head; n; n = n->next) {
        auto* j = static_cast<junction*>(n->data);
        if (!j || !j->verify(a)) return 0;
        for (const junctionSide& sd : j->side) {
            // The other side of a junction belongs to another item and is not checked here.
            if (sd.item != this) continue;
            const jconn* c = sd.conns ? sd.conns->connAt(0) : nullptr;
            // A side without a connection, or with a pin index that has no record, ends with the
            // same failure.
            const pinInstance* record = c ? pinInstanceConst(c->pin) : nullptr;
            if (!record) {
                checkTrace(4, "epart, invalid pin offset");
                return 0;
            }
            // The two positions must match exactly, so code that moves a pin must move its
            // junction along with it.
            if (!record->at.equals(j->anchor)) {
                checkTrace(4, "epart, pin location doesn't match junction");
                return 0;
            }
        }
    }
    return 1;
}
