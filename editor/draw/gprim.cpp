/*
 * Supplies the default behaviour of graphic primitives: neutral answers for what a shape does not
 * support, and drawing, erasing, hit and fit operations built on a few virtual calls. The drawing
 * variants set up the device and call draw, which resolves the display properties and hands them
 * to drawWith, the step a shape overrides. Distances, invalidation and the fit tests start from
 * getBounds in the same way. Display defaults are pointers into the layer table, so a primitive's
 * layer is known by address.
 */
#include "editor/draw/gprim.h"

#include <cmath>
#include <vector>

#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "runtime/list2p.h"

// The pivot is given in the same unmoved coordinates as p, so it gets the offset too: with offset
// (100, 50) and pivot (10, 0) the turn is about (110, 50). Without angle and mirror the pivot has
// no effect.
point placePoint(const point& p, const point* offset, const point* pivot, int angle, int mirrored) {
    point off = offset ? *offset : point{0, 0};
    point q{p.x + off.x, p.y + off.y};
    if (angle || mirrored) {
        point piv = pivot ? *pivot : point{0, 0};
        rotatePoint(&q, point{piv.x + off.x, piv.y + off.y}, 0, 0, angle, mirrored);
    }
    return q;
}

// The root is cut, not rounded: (3, 4) gives 5 and (1, 1) gives 1. A length beyond the int range
// is held at 2147483647.
int intHypot(long long dx, long long dy) {
    if (dx < 0) dx = -dx;
    if (dy < 0) dy = -dy;
    // With one side 0 the other is the exact length, so no root is needed.
    if (dx == 0 || dy == 0) return int(std::min<long long>(dx + dy, 2147483647LL));
    // Squaring in long double keeps large sides from overflowing a 64-bit product.
    long double h = std::sqrt((long double)dx * dx + (long double)dy * dy);
    long long r = (long long)h;
    return r > 2147483647LL ? 2147483647 : int(r);
}

void clearPick(pickRecord* out) {
    if (out) *out = pickRecord{};
}

// An index out of range yields record 0, so layerDefault is never null here.
gprim::gprim(int layer) { display.layerDefault = &theLayers().layer(layer).info; }

// The geometry of a derived shape is not touched; only the two members held by the base are
// copied.
int gprim::assign(const gprim& other) {
    if (&other == this) return 1;
    orientation = other.orientation;
    display = other.display;
    return 0;
}

int gprim::hitsInside(point*) { return 0; }
int gprim::beginTextEdit() { return 0; }
int gprim::takeEditedText() { return 0; }
// Goes through the virtual takeEditedText, so a primitive that overrides only that one also gets
// its text taken when the edit ends.
int gprim::endTextEdit() { return takeEditedText(); }
char* gprim::textOf() { return nullptr; }
int gprim::getTextProps(int*, char*, char*, char*, int*) { return 1; }
gprim* gprim::clone() const { return nullptr; }
int gprim::translate(point*) { return 0; }
int gprim::moveTo(point*) { return 0; }
int gprim::rotate90(point*, int) { return 0; }
int gprim::mirror(point*, int*) { return 0; }
// Without an origin, out keeps the value the caller put in.
point* gprim::anchorPoint(point* out) {
    if (out && originRef()) *out = *originRef();
    return out;
}
int gprim::drawWith(drawenv*, const displayInfo*, point*, point*, int, int, int, int, int, box*) { return 0; }
int gprim::draw(drawenv* dev, point* offset, point* pivot, int angle, int mirrored, int copyMode, int keepColour,
                int fill, box* clip) {
    // A primitive that inherits everything draws straight from the shared record, which saves
    // building a merged copy.
    if (const displayInfo* whole = display.wholeInherited())
        return drawWith(dev, whole, offset, pivot, angle, mirrored, copyMode, keepColour, fill, clip);
    // The merged properties live on this stack frame, so drawWith must not keep the pointer after
    // it returns.
    const displayInfo d = display.effective();
    return drawWith(dev, &d, offset, pivot, angle, mirrored, copyMode, keepColour, fill, clip);
}
int gprim::eraseWith(drawenv* dev, const displayInfo*, point* offset, point* pivot, int angle, int mirrored) {
    return eraseAt(dev, offset, pivot, angle, mirrored);
}

// Paints the shape over itself in the background colour. Pen and raster mode are put back
// afterwards; the line style is left as the caller set it.
int gprim::eraseAt(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) {
    if (!dev) return draw(dev, offset, pivot, angle, mirrored, 0, 1, 1, nullptr);
    int rop = dev->setRasterOp(ROP_COPY);
    COLORREF pen = dev->setPenColor(dev->backgroundColor());
    int r = draw(dev, offset, pivot, angle, mirrored, 0, 1, 1, nullptr);
    dev->setPenColor(pen);
    dev->setRasterOp(rop);
    return r;
}

int gprim::drawClipped(drawenv* dev, point* offset, box* clip) {
    int rop = dev ? dev->setRasterOp(ROP_COPY) : 0;
    int r = draw(dev, offset, nullptr, 0, 0, 1, 0, 1, clip);
    if (dev) dev->setRasterOp(rop);
    return r;
}

// Not-xor drawing undoes itself: a second call with the same offset and an unchanged background
// brings the old pixels back. Shape, offset and layer settings must therefore stay the same
// between the pair of calls.
int gprim::drawRubberBand(drawenv* dev, point* offset) {
    if (!dev) return 0;
    const displayInfo& rb = theLayers().layer(LAYER_RUBBERBAND).info;
    int rop = dev->setRasterOp(ROP_NOTXOR);
    COLORREF pen = dev->setPenColor(rb.LineColor);
    int width = dev->setLineWidth(rb.LineWidth);
    // Each setter gives back the old setting, and these are kept so that the device leaves this
    // method as it came.
    int style = dev->setLineStyle((dev->highlightDashed || cfg_FORCEMONO.value) ? DASHEDLINE : DOTTEDLINE);
    int r = draw(dev, offset, nullptr, 0, 0, 0, 0, 0, nullptr);
    dev->setLineStyle(style);
    dev->setRasterOp(rop);
    dev->setPenColor(pen);
    dev->setLineWidth(width);
    return r;
}

// Only the pen colour is changed, to that of the selection layer. The result of draw is dropped
// and the answer is 0.
int gprim::drawSelected(drawenv* dev, point* offset, box* clip) {
    COLORREF pen = dev ? dev->setPenColor(theLayers().layer(LAYER_SELECTION).info.LineColor) : 0;
    draw(dev, offset, nullptr, 0, 0, 1, 1, 1, clip);
    if (dev) dev->setPenColor(pen);
    return 0;
}

// Normal drawing without a clip is the clipped drawing with none.
int gprim::drawUnselected(drawenv* dev, point* offset) { return drawClipped(dev, offset, nullptr); }

// Solid style matters because eraseAt does not set one: dashes would leave parts of a solid
// outline standing. The three settings made here remain on the device after the call.
int gprim::erase(drawenv* dev, point* offset) {
    if (dev) {
        dev->setRasterOp(ROP_COPY);
        dev->setLineStyle(SOLIDLINE);
        dev->setPenColor(dev->backgroundColor());
    }
    return eraseAt(dev, offset, nullptr, 0, 0);
}

// Inverting is its own opposite, so the same call repeated with equal arguments restores the
// pixels. That is why drawInvertedAgain can simply forward to it.
int gprim::drawInverted(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) {
    int rop = dev ? dev->setRasterOp(ROP_INVERT) : 0;
    int r = draw(dev, offset, pivot, angle, mirrored, 0, 0, 0, nullptr);
    if (dev) dev->setRasterOp(rop);
    return r;
}

int gprim::drawInvertedAgain(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) {
    return drawInverted(dev, offset, pivot, angle, mirrored);
}

int gprim::invalidate(drawenv* dev, point* offset) {
    if (!dev) return 0;
    box b;
    getBounds(&b.x1, &b.y1, &b.x2, &b.y2);
    if (offset) {
        b.x1 += offset->x;
        b.x2 += offset->x;
        b.y1 += offset->y;
        b.y2 += offset->y;
    }
    // A stroke reaches beyond the geometric bounds, so the box grows by the line width plus one:
    // width 3 inflates it by 4. Without this, edges of thick lines would stay unpainted.
    b.inflate(display.lineWidth() + 1);
    dev->invalidate(&b, 0);
    return 0;
}

int gprim::readLegacyRecord(zfile* f, char* line, int len, int* err) { return parseRecord(f, line, len, err); }
// The answer tells the reader whether line already holds a further record; 0 ends the reading.
int gprim::parseRecord(zfile*, char*, int, int*) { return 0; }
int gprim::writeRecord(zfile*) { return 0; }
int gprim::supportsArrowHeads() { return 0; }
int gprim::supportsFill() { return 1; }
int gprim::insideBox(box*) { return 0; }
int gprim::hitTest(point*, int, pickRecord*) { return 0; }
int gprim::beginResize(point*, int) { return 0; }
int gprim::resizeTo(point*, int) { return 0; }
// Writes nothing, so a caller keeps whatever its box held before the call.
int gprim::getBounds(int*, int*, int*, int*) { return 0; }
box* gprim::boundsBox(box* out) {
    if (out) *out = box{};
    return out;
}

namespace {
box placedBounds(gprim* g, point* offset, point* pivot, int angle, int mirrored) {
    box b;
    g->getBounds(&b.x1, &b.y1, &b.x2, &b.y2);
    // Placing needs both offset and pivot; if either is null, the bounds stay where they are and
    // angle and mirror are ignored.
    if (offset && pivot) {
        // Two opposite corners are enough for quarter turns, since the box stays upright. A turn
        // can swap which corner is the lower one, hence the normalize.
        point a = placePoint(point{b.x1, b.y1}, offset, pivot, angle, mirrored);
        point c = placePoint(point{b.x2, b.y2}, offset, pivot, angle, mirrored);
        b = box{a.x, a.y, c.x, c.y};
        b.normalize();
    }
    return b;
}
}  // namespace

int gprim::distanceFromCentre(point* p, point* offset, point* pivot, int angle, int mirrored) {
    // pickUnset is the largest int, so a candidate without a distance loses against one that has
    // it.
    if (!p) return pickUnset;
    return placedBounds(this, offset, pivot, angle, mirrored).distanceFromCenter(*p);
}
int gprim::distanceToBounds(point* p, point* offset, point* pivot, int angle, int mirrored) {
    if (!p) return pickUnset;
    return placedBounds(this, offset, pivot, angle, mirrored).distanceToPoint(*p);
}
int gprim::distanceToShape(point*, point*, point*, int, int) { return pickUnset; }
// Answers -1 when a is the better hit, 1 when b is, 0 on a tie; smaller wins. Equal ranks with
// shape distances 5 and 2 give 1. If neither shape sets a distance both hold pickUnset, and the
// distance from the centre decides. distanceToBounds takes no part.
int gprim::compareHits(pickRecord* a, pickRecord* b) {
    if (a->rank != b->rank) return a->rank < b->rank ? -1 : 1;
    if (a->distanceToShape != b->distanceToShape) return a->distanceToShape < b->distanceToShape ? -1 : 1;
    if (a->distanceFromCentre != b->distanceFromCentre) return a->distanceFromCentre < b->distanceFromCentre ? -1 : 1;
    return 0;
}
int gprim::getHandles(point**, int**) { return 0; }
int gprim::canRotate() { return 1; }
int gprim::canMirror() { return 1; }

// Tests the position after the turn without changing the primitive. Angles are tenths of a degree,
// so rotateFits passes 900.
int gprim::transformFits(point* pivot, point* anchor, point* min, int angle, int mirrored) {
    point limit = min ? *min : point{0, 0};
    box b;
    getBounds(&b.x1, &b.y1, &b.x2, &b.y2);
    point centre;
    if (pivot) centre = *pivot;
    else if (anchor) centre = *anchor;
    else anchorPoint(&centre);
    point a{b.x1, b.y1}, c{b.x2, b.y2};
    rotatePoint(&a, centre, 0, 0, angle, mirrored);
    rotatePoint(&c, centre, 0, 0, angle, mirrored);
    // Both corners are tested on both axes, so it does not matter which of them ends up lower
    // after the turn.
    return a.x >= limit.x && a.y >= limit.y && c.x >= limit.x && c.y >= limit.y;
}

int gprim::rotateFits(point* pivot, point* anchor, point* min) { return transformFits(pivot, anchor, min, 900, 0); }
int gprim::mirrorFits(point* pivot, point* anchor, point* min) { return transformFits(pivot, anchor, min, 0, 1); }
int gprim::applyDisplay(displayInfo* d, displayMask set, displayMask inheritBits) {
    return display.apply(d, set, inheritBits);
}
int gprim::kind() { return 0; }
int gprim::intersectsRect(point* offset, box* r) {
    if (!r) return 1;
    box b;
    getBounds(&b.x1, &b.y1, &b.x2, &b.y2);
    if (offset) {
        b.x1 += offset->x;
        b.x2 += offset->x;
        b.y1 += offset->y;
        b.y2 += offset->y;
    }
    return r->intersect(b);
}

int gprim::resetDisplay() {
    display.resetToLayer();
    return 1;
}

// The lookup compares addresses, not values. A layerDefault that points outside the table gives an
// empty text here, while findLayer answers record 0.
std::string* gprim::layerDescription(std::string* out) const {
    return theLayers().layerDescriptionOf(out, display.layerDefault);
}

layerProps* gprim::findLayer() const { return theLayers().findLayer(display.layerDefault); }

// Fills only the three distances; the caller's words and the rank stay as they were.
void gprim::fillPickDistances(pickRecord* out, point* p, point* offset, point* pivot, int angle, int mirrored) {
    if (!out) return;
    out->distanceToBounds = distanceToBounds(p, offset, pivot, angle, mirrored);
    out->distanceFromCentre = distanceFromCentre(p, offset, pivot, angle, mirrored);
    out->distanceToShape = distanceToShape(p, offset, pivot, angle, mirrored);
}

// Null entries are skipped. Kinds 0, 0, 1 give 2, and so does a list of pictures alone, so 2 does
// not tell the two cases apart.
int graphicsListKind(const list2p& prims) {
    int k = -1;
    for (list2pNode* n = prims.head; n; n = n->next) {
        auto* g = static_cast<gprim*>(n->data);
        if (!g) continue;
        if (k < 0) k = g->kind();
        else if (g->kind() != k) return 2;
    }
    return k < 0 ? 2 : k;
}

displayMask* graphicsListDisplay(displayMask* out, const list2p& prims, displayInfo* common) {
    std::vector<displayInfo> resolved;
    for (list2pNode* n = prims.head; n; n = n->next)
        if (auto* g = static_cast<gprim*>(n->data)) resolved.push_back(g->display.effective());
    // Addresses are taken only once the vector is complete, because a push_back may move its
    // elements and leave earlier pointers dangling.
    std::vector<const displayInfo*> ptrs;
    for (const displayInfo& d : resolved) ptrs.push_back(&d);
    return commonDisplay(out, ptrs.data(), int(ptrs.size()), common);
}
