/*
 * Wraps an owned graphic primitive as a page item. Most operations go straight to the primitive,
 * and an item without one gives a neutral answer. The anchor mirrors the primitive's reference
 * point, so code that changes the primitive reads the point back afterwards. Clones and new
 * versions get a primitive of their own, while id, flags and attributes come through copyFrom.
 */
#include "editor/model/schgraph.h"

#include <cstring>
#include <memory>

#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/draw/shapes.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/arrays.h"
#include "editor/foundation/zfile.h"
#include "editor/model/itemsupport.h"
#include "editor/model/textbox.h"

namespace {
// Primitives hold page coordinates, so drawing in place needs a zero offset. One object serves all
// items and must stay zero.
point noOffset{0, 0};
}

schGraph::schGraph(const gprim* primitive) {
    if (primitive) {
        prim = primitive->clone();
        if (prim && prim->originRef()) anchor = *prim->originRef();
    }
}

schGraph::~schGraph() { delete prim; }

int schGraph::setPrimitiveLayer(int layer) {
    if (!prim) return 0;
    // The primitive points at the layer table's own entry, not at a copy, so a later change to
    // that entry reaches it too.
    prim->display.layerDefault = &theLayers().layer(layer).info;
    return 1;
}

void schGraph::setPosition(point p) {
    anchor = p;
    if (prim) prim->moveTo(&p);
}

int schGraph::addToPage(page* pg, int) {
    if (!pg) return 0;
    // A version already carries the id of the item it was made from, and an item put back keeps
    // its own; just a new one draws a number.
    if (!itemId && !older) itemId = pg->nextItemId();
    return pg->addGraphic(this);
}
int schGraph::removeFromPage(page* pg, int) { return pg ? pg->removeGraphic(this) : 1; }

schitem* schGraph::clone() {
    // The constructor clones the primitive. The null page makes copyFrom copy the attributes
    // instead of borrowing them.
    auto* g = new schGraph(prim);
    if (g->copyFrom(nullptr, *this)) {
        delete g;
        return nullptr;
    }
    return g;
}

int schGraph::setGraphic(gprim* primitive, int) {
    if (!primitive) return 0;
    if (primitive == prim) return 1;
    // Cloned before the old primitive goes, so a failed clone leaves the item as it was.
    gprim* copy = primitive->clone();
    if (!copy) return 0;
    delete prim;
    prim = copy;
    if (prim->originRef()) anchor = *prim->originRef();
    return 1;
}

int schGraph::moveBy(point delta) {
    if (prim) {
        prim->translate(&delta);
        // Read back instead of adding delta a second time, so anchor and primitive cannot drift
        // apart.
        if (prim->originRef()) anchor = *prim->originRef();
    } else {
        schitem::moveBy(delta);
    }
    return 0;
}

int schGraph::canRotate() { return prim ? prim->canRotate() : 0; }
int schGraph::canMirror() { return prim ? prim->canMirror() : 0; }

int schGraph::textHit(point p) { return prim ? prim->hitsInside(&p) : 0; }
int schGraph::beginTextEdit() { return prim ? prim->beginTextEdit() : 0; }
int schGraph::endTextEdit() { return prim ? prim->endTextEdit() : 0; }

int schGraph::graphicVertices(scalarArray* vertices, scalarArray* kinds) {
    if (!prim) return 0;
    point* pts = nullptr;
    int* k = nullptr;
    // getHandles allocates both arrays and leaves them to this method to free.
    int n = prim->getHandles(&pts, &k);
    for (int i = 0; i < n; ++i) {
        if (vertices) vertices->append(pts[i].x, pts[i].y);
        if (kinds) kinds->append(k[i], 0);
    }
    delete[] pts;
    delete[] k;
    return n;
}

namespace {
int fitsAt(gprim* prim, point* centre, point* shift, bool turning) {
    if (!prim) return 0;
    point anchor;
    // The shift moves a local copy of the anchor point, so asking does not move the item: an
    // anchor of (30, 40) with shift (5, -10) is tested as (35, 30).
    prim->anchorPoint(&anchor);
    if (shift) {
        anchor.x += shift->x;
        anchor.y += shift->y;
    }
    point min{0, 0};
    return turning ? prim->rotateFits(centre, &anchor, &min) : prim->mirrorFits(centre, &anchor, &min);
}
}  // namespace

int schGraph::canRotateAt(point* centre, point* shift) { return fitsAt(prim, centre, shift, true); }
int schGraph::canMirrorAt(point* centre, point* shift) { return fitsAt(prim, centre, shift, false); }

int schGraph::rotate(point* centre) {
    if (!prim) return 0;
    // Without a centre the item turns about its own anchor, and c is a copy because the anchor is
    // rewritten below. A result of 0 means it turned.
    point c = centre ? *centre : anchor;
    int r = prim->rotate90(&c, 0);
    if (r == 0 && prim->originRef()) anchor = *prim->originRef();
    return r;
}

int schGraph::mirror(point* centre) {
    if (!prim) return 0;
    point c = centre ? *centre : anchor;
    int r = prim->mirror(&c, nullptr);
    if (r == 0 && prim->originRef()) anchor = *prim->originRef();
    return r;
}

schitem* schGraph::enclosedBy(box* area, int) {
    if (!prim || !area) return nullptr;
    box b;
    prim->getBounds(&b.x1, &b.y1, &b.x2, &b.y2);
    // The bounding box decides, not the shape: one corner outside the area is enough to refuse.
    for (point corner : {point{b.x1, b.y1}, point{b.x1, b.y2}, point{b.x2, b.y1}, point{b.x2, b.y2}})
        if (!area->containsPoint(corner)) return nullptr;
    return this;
}

schitem* schGraph::pickAt(point* p, int tolerance, int* out, list2p* picks) {
    if (!prim || !p || (flags & ITEM_TRANSIENT)) return nullptr;
    pickRecord hit;
    if (!prim->hitTest(p, tolerance, &hit)) return nullptr;
    if (out) *out = hit.rank;
    if (picks) {
        auto* copy = new pickRecord(hit);
        // Fills in the distances measured from the item; the rank stays the one the primitive's
        // hit test gave.
        fillPickInfo(copy, p);
        copy->item = reinterpret_cast<std::intptr_t>(this);
        copy->detail = copy->reserved = 0;
        picks->append(copy);
    }
    return this;
}

// Graphics have no edit dialog of their own.
int schGraph::edit(schematic*, page*) { return 0; }

int schGraph::drawSelectedAt(drawenv* dev, int dx, int dy) {
    if (!prim) return 0;
    point offset{dx, dy};
    return prim->drawInverted(dev, &offset, nullptr, 0, 0);
}

int schGraph::showSelected(drawenv* dev, int selected) {
    if (!prim) return 0;
    return selected ? prim->drawSelected(dev, &noOffset, nullptr) : prim->drawUnselected(dev, &noOffset);
}

int schGraph::erase(drawenv* dev, int) { return prim ? prim->eraseAt(dev, &noOffset, nullptr, 0, 0) : 0; }

int schGraph::invalidate(drawenv* dev) {
    if (!dev || !prim) return 0;
    box b;
    fullBounds(&b);
    b.inflate(2);
    // Together with the 2 above the box grows by 12, so the repainted area reaches past the
    // bounds.
    b.inflate(10);
    dev->invalidate(&b, 1);
    return 0;
}

void schGraph::bounds(box* out) {
    if (!out) return;
    if (prim) prim->boundsBox(out);
    else *out = box{anchor.x, anchor.y, anchor.x, anchor.y};
}

int schGraph::draw(drawenv* dev, int) { return prim ? prim->drawClipped(dev, &noOffset, nullptr) : 0; }

char* schGraph::read(zfile* f, char* line, int size, int* message) {
    if (!line || size <= 0) return nullptr;
    // "<letter> <id> <letter>...": the primitive's own record starts at the third field.
    const char* s = line;
    while (*s == ' ' || *s == '\t') ++s;
    const char letter = *s;
    if (!letter) return nullptr;
    ++s;
    while (*s == ' ' || *s == '\t') ++s;
    char* end = nullptr;
    unsigned long long id = std::strtoull(s, &end, 10);
    // The wider type lets an id past 32 bits be seen: 4294967295 is accepted, 4294967296 is
    // refused.
    if (end == s || id > 0xFFFFFFFFull) return nullptr;
    s = end;
    while (*s == ' ' || *s == '\t') ++s;
    if (!*s) return nullptr;
    const std::size_t recordAt = std::size_t(s - line);
    std::unique_ptr<gprim> made;
    switch (letter) {
    case 'a': made = std::make_unique<arc>(LAYER_ANN_GRAPHICS); break;
    case 'c': made = std::make_unique<circle>(LAYER_ANN_GRAPHICS); break;
    case 'r': made = std::make_unique<zrect>(LAYER_ANN_GRAPHICS); break;
    case 'v': made = std::make_unique<polyline>(LAYER_ANN_GRAPHICS); break;
    case 't': made = std::make_unique<textbox>(LAYER_TEXT1); break;
    case 'i':
        // For pictures the record's second field tells the kind, so "i 7 i b ..." makes a bitmap;
        // any other kind is read as a rectangle.
        if (std::strstr(line, " i b ")) made = std::make_unique<dibitmap>(LAYER_ANN_GRAPHICS);
        else if (std::strstr(line, " i m ")) made = std::make_unique<metafile>(LAYER_ANN_GRAPHICS);
        else made = std::make_unique<zrect>(LAYER_ANN_GRAPHICS);
        break;
    default: {
        int err = 0;
        // The next line replaces the unknown record in the caller's buffer, and id and primitive
        // stay untouched.
        return f ? f->readLine(line, size, &err) : nullptr;
    }
    }
    // Blanks out the item's own fields so the primitive parses from the start of the same buffer.
    // In "r 42 r 0 10 20 30 40" recordAt is 5, which leaves "r 0 10 20 30 40" after five blanks.
    std::memset(line, ' ', recordAt);
    itemId = std::uint32_t(id);
    int more = made->parseRecord(f, line, size, message);
    delete prim;
    prim = made.release();
    if (prim->originRef()) anchor = *prim->originRef();
    return more ? line : nullptr;
}

int schGraph::write(zfile* f, int) {
    if (!prim || !f) return 0;
    // No line end here: the primitive's record follows on the same line, as read expects.
    if (int e = f->printf("%c %lu ", prim->recordLetter(), static_cast<unsigned long>(itemId))) return e;
    return prim->writeRecord(f);
}

int schGraph::linkIntoList(page* pg) {
    if (pg) pg->graphics.append(this);
    return 0;
}

schitem* schGraph::newVersionCopy(page* pg) {
    auto* g = new schGraph(prim);
    // The page makes copyFrom share the attributes with this version, but the primitive is cloned,
    // so changing the new version leaves the older drawing alone. An empty item may be versioned;
    // a failed clone may not.
    if ((prim && !g->prim) || g->copyFrom(pg, *this)) {
        delete g;
        return nullptr;
    }
    return g;
}

schitem* schGraph::makeDeletionRecord(page*) { return deletionRecordOf<delSchGraph>(this); }

int schGraph::revertVersion(page* pg) { return pg ? revertFromList(this, pg->graphics) : 0; }

// Starts from an empty delSchGraph, so a version of a deletion record is a deletion record again.
schitem* delSchGraph::newVersionCopy(page* pg) { return finishVersion(new delSchGraph, pg, *this); }
