#include "editor/draw/gprim.h"

#include "editor/draw/layers.h"

gprim::gprim(int layer) { display.layerDefault = &theLayers().layer(layer).info; }

gprim::~gprim() = default;

int gprim::assign(const gprim& other) {
    if (&other == this) return 1;
    orientation = other.orientation;
    display = other.display;
    return 0;
}

int gprim::hitsInside(point*) { return 0; }
int gprim::beginTextEdit() { return 0; }
int gprim::takeEditedText() { return 0; }
int gprim::endTextEdit() { return takeEditedText(); }
char* gprim::textOf() { return nullptr; }
int gprim::getTextProps(int*, char*, char*, char*, int*) { return 1; }
gprim* gprim::clone() const { return nullptr; }
int gprim::translate(point*) { return 0; }
int gprim::moveTo(point*) { return 0; }
int gprim::rotate90(point*, int) { return 0; }
int gprim::mirror(point*, int*) { return 0; }
point* gprim::anchorPoint(point* out) {
    if (out) *out = *originRef();
    return out;
}
int gprim::drawWith(displayInfo*, point*, point*, int, int, int, int, int, box*) { return 0; }
int gprim::draw(point* offset, point* pivot, int angle, int mirrored, int copyMode, int keepColour,
                int fill, box* clip) {
    displayInfo d = display.effective();
    return drawWith(&d, offset, pivot, angle, mirrored, copyMode, keepColour, fill, clip);
}
int gprim::eraseWith(displayInfo*, point* offset, point* pivot, int angle, int mirrored) {
    return eraseAt(offset, pivot, angle, mirrored);
}
int gprim::eraseAt(point*, point*, int, int) { return 0; }
int gprim::drawClipped(point* offset, box* clip) { return draw(offset, nullptr, 0, 0, 1, 0, 1, clip); }
int gprim::drawRubberBand(point*) { return 0; }
int gprim::drawSelected(point*, box*) { return 0; }
int gprim::drawUnselected(point* offset) { return draw(offset, nullptr, 0, 0, 1, 0, 1, nullptr); }
int gprim::erase(point* offset) { return eraseAt(offset, nullptr, 0, 0); }
int gprim::drawInverted(point*, point*, int, int) { return 0; }
int gprim::drawInvertedAgain(point* offset, point* pivot, int angle, int mirrored) {
    return drawInverted(offset, pivot, angle, mirrored);
}
int gprim::invalidate(point*) { return 0; }
int gprim::readLegacyRecord(zfile* f, char* line, int len, int* err) {
    return parseRecord(f, line, len, err);
}
int gprim::parseRecord(zfile*, char*, int, int*) { return 0; }
int gprim::writeRecord(zfile*) { return 0; }
int gprim::supportsArrowHeads() { return 0; }
int gprim::supportsFill() { return 1; }
int gprim::insideBox(box*) { return 0; }
int gprim::hitTest(point*, int, pickRecord*) { return 0; }
int gprim::beginResize(point*, int) { return 0; }
int gprim::resizeTo(point*, int) { return 0; }
int gprim::getBounds(int*, int*, int*, int*) { return 0; }
box* gprim::boundsBox(box* out) {
    if (out) *out = box{};
    return out;
}
int gprim::distanceFromCentre(point* p, point*, point*, int, int) {
    box b;
    boundsBox(&b);
    return p ? b.distanceFromCenter(*p) : pickUnset;
}
int gprim::distanceToBounds(point* p, point*, point*, int, int) {
    box b;
    boundsBox(&b);
    return p ? b.distanceToPoint(*p) : pickUnset;
}
int gprim::distanceToShape(point*, point*, point*, int, int) { return pickUnset; }
int gprim::compareHits(pickRecord* a, pickRecord* b) {
    if (a->rank != b->rank) return a->rank < b->rank ? -1 : 1;
    if (a->distanceToShape != b->distanceToShape) return a->distanceToShape < b->distanceToShape ? -1 : 1;
    if (a->distanceFromCentre != b->distanceFromCentre)
        return a->distanceFromCentre < b->distanceFromCentre ? -1 : 1;
    return 0;
}
int gprim::getHandles(point**, int**) { return 0; }
