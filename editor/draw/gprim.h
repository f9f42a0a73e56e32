// The base of every graphic primitive (rectangle, picture, polyline, arc, circle, text, text box):
// its orientation, its display reference and the operations that draw, hit, transform and store it.
// Every operation has a neutral body here; the primitives override what they support. The shapes
// themselves, their records and the display-property dialogs come with the primitives that grow in
// this library; the text primitives live with the page model.
#pragma once

#include <cstdint>

#include <string>

#include "editor/draw/dispinfo.h"
#include "editor/foundation/geometry.h"

class drawenv;
class list2p;
class layerProps;
class zfile;

// Seven words ranking a candidate under the mouse. The first three belong to the caller (item, pin
// or sub-index, a reserved word); unset numbers hold pickUnset.
constexpr std::int32_t pickUnset = 2147483647;
struct pickRecord {
    std::intptr_t item = 0;  // the caller's words
    std::int32_t detail = 0;
    std::int32_t reserved = 0;
    std::int32_t rank = pickUnset;  // rank, or the distance for primitives (0 inside a filled shape)
    std::int32_t distanceToBounds = pickUnset;
    std::int32_t distanceFromCentre = pickUnset;
    std::int32_t distanceToShape = pickUnset;
};

class gprim {
public:
    // The orientation follows the display reference and takes the reference's tail (no unique
    // address), so a primitive is 32 bytes and a derived one's first member follows without a gap
    // (the texts of a read page are numerous).
    [[no_unique_address]] displayRef display;
    int orientation = 0;  // 0, 900, 1800 or 2700

    // The display reference inherits every property from the given layer's record.
    explicit gprim(int layer = 0);
    gprim(const gprim& other) = default;
    // Inline: an attribute or a shape let go of pays for its own destructor alone.
    virtual ~gprim() = default;
    // Copies orientation and display reference; 1 when `other` is this primitive.
    int assign(const gprim& other);
    // A full copy of the display reference (every property overridden) into `out`; answers `out`.
    displayRef* copyDisplayRef(displayRef* out) const {
        if (out) display.copyAll(*out);
        return out;
    }

    virtual int hitsInside(point* p);
    virtual int beginTextEdit();
    virtual int takeEditedText();
    virtual int endTextEdit();
    virtual char* textOf();
    virtual int getTextProps(int* layer, char* orientationLetter, char* hAlign, char* vAlign, int* size);
    virtual gprim* clone() const;
    virtual int translate(point* delta);
    virtual int moveTo(point* p);
    virtual int rotate90(point* pivot, int ignored);
    virtual int mirror(point* pivot, int* minX);
    virtual point* anchorPoint(point* out);
    virtual int drawWith(drawenv* dev, const displayInfo* d, point* offset, point* pivot, int angle, int mirrored,
                         int copyMode, int keepColour, int fill, box* clip);
    virtual int draw(drawenv* dev, point* offset, point* pivot, int angle, int mirrored, int copyMode, int keepColour,
                     int fill, box* clip);
    virtual int eraseWith(drawenv* dev, const displayInfo* d, point* offset, point* pivot, int angle, int mirrored);
    virtual int eraseAt(drawenv* dev, point* offset, point* pivot, int angle, int mirrored);
    virtual int drawClipped(drawenv* dev, point* offset, box* clip);
    virtual int drawRubberBand(drawenv* dev, point* offset);
    virtual int drawSelected(drawenv* dev, point* offset, box* clip);
    virtual int drawUnselected(drawenv* dev, point* offset);
    virtual int erase(drawenv* dev, point* offset);
    virtual int drawInverted(drawenv* dev, point* offset, point* pivot, int angle, int mirrored);
    virtual int drawInvertedAgain(drawenv* dev, point* offset, point* pivot, int angle, int mirrored);
    virtual int invalidate(drawenv* dev, point* offset);
    virtual point* originRef() = 0;
    virtual void setOrigin(point* p) = 0;
    virtual int readLegacyRecord(zfile* f, char* line, int len, int* err);
    virtual int parseRecord(zfile* f, char* line, int len, int* err);
    virtual int writeRecord(zfile* f);
    virtual char recordLetter() const = 0;
    virtual int supportsArrowHeads();
    virtual int supportsFill();
    virtual int insideBox(box* r);
    virtual int hitTest(point* p, int tolerance, pickRecord* out);
    virtual int beginResize(point* grab, int kind);
    virtual int resizeTo(point* p, int kind);
    virtual int getBounds(int* x1, int* y1, int* x2, int* y2);
    virtual box* boundsBox(box* out);
    virtual int distanceFromCentre(point* p, point* offset, point* pivot, int angle, int mirrored);
    virtual int distanceToBounds(point* p, point* offset, point* pivot, int angle, int mirrored);
    virtual int distanceToShape(point* p, point* offset, point* pivot, int angle, int mirrored);
    virtual int compareHits(pickRecord* a, pickRecord* b);
    virtual int getHandles(point** points, int** kinds);
    virtual int canRotate();
    virtual int canMirror();
    // 1 when a quarter turn (a mirror) about pivot, else anchor, else the anchor point, keeps the
    // bounds at or beyond min ((0, 0) when null).
    virtual int rotateFits(point* pivot, point* anchor, point* min);
    virtual int mirrorFits(point* pivot, point* anchor, point* min);
    virtual int applyDisplay(displayInfo* d, displayMask set, displayMask inheritBits);
    virtual int kind();  // 0 shape, 1 text, 2 picture
    // The bounds moved by offset overlap r (inclusive); 1 for a null r.
    virtual int intersectsRect(point* offset, box* r);

    // Every property inherited again; 1.
    int resetDisplay();
    // The description (else the name) of the layer whose record this primitive inherits from.
    std::string* layerDescription(std::string* out) const;
    layerProps* findLayer() const;
    void fillPickDistances(pickRecord* out, point* p, point* offset, point* pivot, int angle, int mirrored);

protected:
    int transformFits(point* pivot, point* anchor, point* min, int angle, int mirrored);
};

// The offset added to p and, when angle or mirror is not 0, the turn about pivot + offset. Null
// offset or pivot count as (0, 0).
point placePoint(const point& p, const point* offset, const point* pivot, int angle, int mirrored);
// Integer length of (dx, dy).
int intHypot(long long dx, long long dy);
// Clears the caller's words and sets every distance unset.
void clearPick(pickRecord* out);

// The common kind of a list of primitives; 2 for an empty list or mixed kinds.
int graphicsListKind(const list2p& prims);
// Which display properties all primitives of the list share, with their values in `common`.
displayMask* graphicsListDisplay(displayMask* out, const list2p& prims, displayInfo* common);
