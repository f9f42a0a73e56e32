// Pin definitions: one pin of a symbol (its connection point, the direction its line runs into the
// body, its type letter, its name text and its attributes PIN, ERC, FLOAT and others). Placed items
// keep pin-instance records that point back here; the symbol definition owns its pins.
//
// A pin name is written as one blank-separated token of the 'p' record, so `setName` refuses names
// that would not read back (empty, holding white space, longer than a record token) and `write`
// refuses a pin whose name slipped past it: a library is never written that cannot be read again.
// Drawing goes through the device given; every placed operation works on the pin's
// placed inner end and connection point (`placedEnds`).
#pragma once

#include "editor/foundation/arrays.h"
#include "editor/model/text.h"

class attrList;
struct pickRecord;
class attribute;
class zfile;

// Message numbers of the pin record.
constexpr int msgPinsSubsection = 3235;  // "Error reading @pins subsection"
// Longest pin name, symbol name or other token that the records read back.
constexpr int recordTokenMax = 100;

// Layers of the pin texts.
constexpr int layerPinNumber = 1;  // PINNO
constexpr int layerPinName = 2;    // PINNAME

class pindef {
public:
    attrList* attributes = nullptr;  // owned
    int direction = 'h';             // h v u d
    int hidden = 0;
    int editorFlag1 = 0;
    int editorFlag2 = 0;
    int type = 'n';
    int x = 0;
    int y = 0;
    text name;
    int nameTurnState = 0;

    // A pin at (0, 0) running towards +x, its name laid out for the type; with a pin number, a
    // PIN attribute at the pin-number place.
    pindef(const char* pinName, int typeLetter, const char* pinNumber);
    pindef(const pindef&) = delete;
    pindef& operator=(const pindef&) = delete;
    virtual ~pindef();

    virtual pindef* clone() const;
    // Reads the 'p' record in `line` and the 'a' lines after it; the next unread line, or null at
    // the end of the file or on an error (*err 3235).
    virtual char* read(zfile* f, char* line, int size, int* err);
    // The 'p' record and the saved attributes; 0, a file error, or 1213 / 1208 / 1205 for a name
    // that would not read back (nothing written then).
    virtual int write(zfile* f);

    void assign(const pindef& other);
    // 0, or the message of a name the record cannot carry (1213 none, 1208 blanks, 1205 too
    // long); a refused name leaves the old one.
    int setName(const char* pinName);
    const char* getName() const { return name.str ? name.str : ""; }
    void setAll(int typeLetter, int dir, int px, int py, int nameLayer, int nameX, int nameY, int nameOrientation,
                int nameH, int nameV, long nameSize, const char* nameString);

    int getPinType() const { return type; }
    int getLength() const { return lengthOf(type); }
    static int lengthOf(int typeLetter);
    static int isTypeLetter(int c);
    int directionAngle() const;
    const char* getPinNumber() const;
    void setPinNumber(const char* number);
    int getErcType() const;
    void setErcType(int letter);
    int getFloatMode() const;
    void setFloatMode(int letter);
    void translate(point delta);
    void moveTo(point p) { translate(point{p.x - x, p.y - y}); }
    // Stores the type; with moveTexts and a new length, the name and the PIN attribute move by the
    // difference of their default places.
    void setPinType(int letter, int moveTexts);
    // Every attribute except PIN, ERC and FLOAT, copied into the (emptied) list; 1.
    int copyInstanceAttributes(attrList* list) const;
    // Whether copyInstanceAttributes copies any attribute.
    bool hasInstanceAttributes() const;
    // The connection point of the pin placed at offset with the symbol origin, turned and mirrored.
    void placedPoint(point* out, point origin, point offset, int mirror, int angle) const;
    // The placed inner end and connection point (turned about offset + origin).
    void placedEnds(point offset, point origin, int angle, int mirror, point* inner, point* connection) const;
    // Symbol-editor transforms; 1 (nothing changed) when the pin would leave the area right of and
    // below `min`.
    int rotate90(point pivot, point min);
    int mirror(point pivot, point min);
    // Turns as rotate90 (never refused) and lays the name and the PIN attribute out afresh beside
    // the inner end.
    void rotateDefaultLayout(point pivot);

    // --- drawing and picking ------------------------------------------------------------------
    // mode 0 normal; nonzero adds the connection cross; 2 keeps the raster operation and leaves
    // the texts out. layer: the display layer (PIN, or SELECTION for a selected item). With
    // pinNumberText, the PIN attribute shows that text (its stored value is kept).
    void draw(drawenv* dev, point offset, point origin, int angle, int mirror, int mode, int layer, int namesOff,
              const char* pinNumberText, box* clip);
    void erase(drawenv* dev, point offset, point origin, int angle, int mirror, int mode, int layer, int namesOff,
               const char* pinNumberText, box* clip);
    void drawInverted(drawenv* dev, point offset, const point* origin, int angle, int mirror);
    void drawNameBox(drawenv* dev, point offset, point origin, int angle, int mirror);
    void eraseNameBox(drawenv* dev, point offset, point origin, int angle, int mirror);
    void drawOutline(drawenv* dev, point offset, point origin, int angle, int mirror, int growX, int growY);
    // The box spanned by the placed inner end and connection point, widened by the margins plus
    // the mark size (corners in that order, not normalised).
    void lineBox(box* out, point offset, point origin, int angle, int mirror, int growX, int growY) const;
    void getExtent(box* out, point offset, point origin, int angle, int mirror);
    int insideBox(const box& r) const;
    // 1 when p lies within tolerance of the pin line (or of the connection point with endOnly);
    // a hit reports distance 0 and fills the pick record for the unplaced pin.
    int hitDistance(point p, int tolerance, int endOnly, int* outDistance, pickRecord* out) const;
    void fillPickRecord(pickRecord* out, point p, point offset, point origin, int angle, int mirror) const;
    int distanceToShape(point p, point offset, point origin, int angle, int mirror);
    int distanceToBounds(point p, point offset, point origin, int angle, int mirror);
    int distanceFromCentre(point p, point offset, point origin, int angle, int mirror);
    // -1 without a point, for a pin or name not shown; else the distance to the name's box.
    int nameDistance(const point* p, point offset, point origin, int angle, int mirror);
    // Twice the PIN layer's line width, at least 1.
    static int markSize();

    // Default offsets of the texts for a type, before turning by the direction.
    static point nameOffset(int typeLetter);
    static point pinNumberOffset(int typeLetter);

private:
    attribute* findAttr(int id) const;
    attribute* hiddenAttribute(int id);
    int turnAllowed(point p, int dir, point min) const;
    void paint(drawenv* dev, point offset, point origin, int angle, int mirror, int mode, int layer, int namesOff,
               const char* pinNumberText, box* clip, int drawIt);
    int shownNow() const;
};

// A placeholder that spaces pins in the symbol wizard; it never reaches a file.
class wizSpacePin : public pindef {
public:
    wizSpacePin();
    int write(zfile*) override { return 0; }
};

// A symbol's pins in symbol order; the symbol definition deletes the pins.
class pindefArray : public scalarArray {
public:
    pindefArray() = default;
    pindef* pinAt(int i) const;
    int count() const { return size(); }
    void add(pindef* pin);
    // 1 when appended, 0 when already held.
    int addUnique(pindef* pin);
    int indexOf(const pindef* pin) const;
};
