// Symbol definitions as the symbol libraries keep them, their "*symbol" record, and the symbol
// library. `libsymdef` is the library's symbol: a `libdef` (entry, library, state, ako base) and
// the page model's `symdef` (type, origin, pins, default attributes, placed box).
//
// The pins and graphics of a symbol live in a `symbolBody` that an ako symbol shares with its
// base (the same objects, not copies); the body is held by shared ownership so that deleting the
// base before its ako symbols never leaves them pointing at freed pins.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/draw/gprim.h"
#include "editor/libraries/genericlib.h"
#include "editor/libraries/libdef.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/model/symdef.h"

class symlib;
class pkgdef;

// Message numbers of the symbol record and the symbol library.
constexpr int msgSymNoBase = 1001;          // "Unable to read base part from current library: "
constexpr int msgSymInvalidFormat = 3201;   // "Invalid format: "
constexpr int msgSymUnexpectedEnd = 3211;   // "Unexpected end of file, reading "
constexpr int msgSymPolygons = 3213;        // "Polygons not yet implemented"
constexpr int msgSymFilledRects = 3214;     // "Filled rectangles not yet implemented"
constexpr int msgSymFilledCircles = 3215;   // "Filled circles not yet implemented"
constexpr int msgSymFilledPolygons = 3216;  // "Filled polygons not yet implemented"
constexpr int msgSymUnknownGraphic = 3217;  // "Unknown graphics keyword"
constexpr int msgSymUnknownRotation = 3219;
constexpr int msgSymPartNotFound = 3220;      // "Part not found"   // "Unknown rotation: "
constexpr int msgSymAkoNotFound = 3225;       // "AKO definition not found: "
constexpr int msgSymFileInit = 3227;          // "File initialization error reading symbol"
constexpr int msgSymReadFailed = 3228;        // "Error during symbol readin."
constexpr int msgSymInvalidType = 3230;       // "Invalid symbol type"
constexpr int msgSymTypeSection = 3232;       // "Error reading @type subsection"
constexpr int msgSymGraphicsSection = 3234;   // "Error reading @graphics subsection"
constexpr int msgSymNoViews = 3240;           // "No views "
constexpr int msgSymInvalidPinName = 3257;    // "Invalid pin name "
constexpr int msgSymInvalidPinNumber = 3259;  // "Invalid pin number "
constexpr int msgSymBlockAko = 3239;          // "Error reading block:  Blocks cannot be AKO."
constexpr int msgSymAkoReadin = 3261;         // "AKO definition readin error: "

// The longest line the symbol reader takes whole; longer lines come in pieces.
constexpr int symLineMax = 1024;

// The type letter of a record letter ('x' is 'g'); any other letter reports 3230 and gives 'p'
// with *error 3230.
int symbolTypeLetter(int letter, int* error);
// The display layer of a type letter (10 for letters outside the table).
int symbolTypeLayer(int letter);

// Pins and graphics of one symbol, shared by its ako symbols.
struct symbolBody {
    symbolBody() = default;
    symbolBody(const symbolBody&) = delete;
    symbolBody& operator=(const symbolBody&) = delete;
    ~symbolBody();
    pindefArray pins;                              // the pins are owned
    std::vector<std::unique_ptr<gprim>> graphics;  // drawing order
};

class libsymdef : public libdef, public symdef {
public:
    // Without an entry a new one of that name is made and owned by the symbol.
    libsymdef(const char* name, genericLib* library, indexlib* entry);
    ~libsymdef() override;

    // The "*symbol" record; nameText is the header's name field. 0 or the first write error.
    int write(zfile& file, const std::string& nameText) override;
    int saveAsFile(const char* path, genericLib* target, zfile* file, const char*) override {
        return libdef::saveAsFile(path, target, file, ".sym");
    }
    // Reads one record into a symbol in state 0 (others: 0 at once). Without a file the body is
    // read from the library. With lineInHand, its text is the header, and on success it receives
    // the first line after the record (empty at the end of the file). 0, 3227, 3228, 3225, 3261.
    int read(symlib* lib, zfile* file, std::string* lineInHand);

    // Makes this symbol a kind of baseName (loaded from the library when baseDef is null or of
    // another library): 0 or 1001.
    // The description from the first two lines of the library body, without loading the symbol:
    // 0, 3227 (no body) or 3228 (no "*symbol" and "d" lines).
    int readDescription(std::string& out) const;

    int linkAkoBase(const char* baseName, symlib* lib, libsymdef* baseDef);
    int detachAkoBase(bool clearEntryName);
    void setType(int letter);
    bool isAko() const override { return akoBase != nullptr; }

    // The placed box with the rotation in tenths of a degree; other rotations than 0, 900, 1800
    // and 2700 report 3219 and count as 0.
    void placedBoxCorners(int x, int y, int mirror, int rotation, int* x1, int* y1, int* x2, int* y2) const;
    // Adds the attributes the type implies when missing (REFDES, PART, MODEL, TEMPLATE for parts
    // and stimuli, LABEL for ports, ERC for interface ports, MARKERTYPE for markers).
    void addTypeAttributes();
    bool isTypeDIN() const { return type == 'd' || type == 'i' || type == 'n'; }

    // Pins by name or number (case-insensitive), or null.
    pindef* findPinByName(const char* pinName) const;
    pindef* findPinByNumber(const char* number) const;
    // 0 and the index of the first pin of that name; 3257 when none.
    int pinIndexByName(const char* pinName, int* index) const;
    // 0 and the name of the first pin of that number; 3259 when none, 3257 when it has no name.
    int pinNameByNumber(const char* number, std::string* pinName) const;
    // The pin's name (null past the end); with hidden its hidden field, with implicitNet the value
    // of its "ipin(name)" attribute or null.
    const char* pinInfo(int index, int* hidden, const char** implicitNet) const;
    int pinErcType(int index) const;  // 'x' past the end
    // Sets (creating it) or removes the "ipin(name)" attribute that ties a pin to a net.
    void setImplicitPin(const char* pinName, const char* value, bool remove) override;

    // Views: the value of a view (case-insensitive) or null; DEFAULT's; set or add one.
    const char* viewValue(const char* viewName) const override;
    const char* libraryFile() const override;
    const char* defaultView() const { return viewValue("DEFAULT"); }
    int setView(const char* viewName, const char* value);
    int hasNamedViews() const;
    // With one view: 0 and its value and name; 3240 without views or when the only value is "*"
    // (value emptied). With several views the choice is the caller's (a dialog): -1.
    int chooseView(std::string* value, std::string* viewName) const;
    // The "ipin(name)" attribute of a pin name, or null.
    attribute* findImplicitPinAttr(const char* pinName) const override;

    // Editing services of the symbol editor and wizards (symedit.cpp).
    // The side of a pin's direction letter: 'h' 1 left, 'v' 2 bottom, 'u' 3 right, 'd' 4 top.
    static int pinSide(int direction);
    // The name and number of a new pin, each the greatest-numbered pin's stepped on; "pin1" and "1"
    // without one. 3257 without room for the name, else incrementNumberSuffix's result.
    int nextPinName(std::string* name, std::string* number) const;
    // One finding of the pin check: its bit, the pin's name and what is wrong, said with the
    // places and sizes involved ("pin3 at (60, 10) lies outside the bounding box (0, 0)-(40, 20)").
    struct pinFinding {
        int bit = 0;
        std::string pin;
        std::string detail;
    };
    // Checks the pins on a grid: the first finding bit in the order 1, 2, 16, 8, 4 (and the pin's
    // name), 0 when all pass; every finding is reported (3275 to 3279) and, when asked, listed
    // in `findings`. A grid of 0 or less is refused with -1 and nothing is checked.
    int checkPins(int grid, std::string* name, std::vector<pinFinding>* findings = nullptr) const;
    // The rectangle outlining the body: with anyCount 0 the only graphic when it is a rectangle,
    // with anyCount 1 the last rectangle whose area is not negative; null when none.
    gprim* outlineRect(int anyCount) const;
    // Sizes the body around the pins, replaces the outline rectangle, lines the pins up along
    // their sides 10 apart and puts the origin on the first left (else top, right, bottom) pin.
    int fitOutline(bool squareBody, int mode, bool skipHidden);
    // The printable data sheet: a title, and as asked the symbol's data, its attributes and a
    // table of its pins, as texts on layer 10 in `dataSheet`. Without the drawing the texts start
    // at the top and the display layer becomes 0.
    void buildDataSheet(bool withDrawing, bool withData, bool withAttributes, bool withPins, bool forwardSlashes);
    // The graphic or pin nearest to the point among those within `tolerance` of it: the graphic
    // (null when a pin or nothing wins), with *pin set when a pin is nearer than every graphic.
    gprim* findItemAt(int x, int y, pindef** pin, pickRecord* hit, int tolerance = 2) const;
    // The symbol attribute whose shown text holds the point, the one whose centre is nearest; then
    // the first pin attribute (in pin order) that is nearer gives its pin and wins. Null when
    // nothing is hit.
    attribute* findTextAt(point p, pindef** pin, pickRecord* hit) const;
    // Sets the display layer and deletes the data sheet's texts.
    void clearDataSheet(int layer);
    // Appends the files of the views (a non-empty value not beginning with "*" and without the
    // extension of the program-wide setting) unless the list holds the same full path; returns
    // how many were appended.
    int collectViewFiles(std::vector<std::string>& list) const;
    // Mode 0: by side, then y (left, right) or x (bottom, top); mode 1: round the body.
    void sortPins(int mode);
    // A package of the symbol's pins (see pkgedit): 0 and the package, or the first error.
    int makePackage(std::unique_ptr<pkgdef>* out, const char* packageName, bool continueOnError, bool hiddenAsShared,
                    const char* defaultGate) const;

    // symdef
    int typeLetter() const override { return type; }
    point origin() const override { return point{originX, originY}; }
    const pindefArray* pinArray() const override { return body ? &body->pins : nullptr; }
    const attrList* defaultAttributes() const override { return &attributes; }
    void placedBox(box* out, point anchor, int mirror, int angle) const override;
    // The graphics placed at the anchor (turned and mirrored about it), then the pins with the
    // item's pin numbers; nothing while the symbol's display layer is hidden. A colour layer
    // draws the shapes in that layer's properties (texts keep their own); selected, everything
    // takes the SELECTION colour; erasing, everything goes.
    void drawPlacedNumbered(drawenv* dev, point anchor, int mirror, int angle, int mode, int colourLayer,
                            const constStringArray* pinNumbers) const override;

    int displayLayer = 10;
    int type = 'p';
    std::string description;
    int originX = 0, originY = 0;
    int width = 40, height = 20;
    attrList attributes;
    attrList views;
    std::shared_ptr<symbolBody> body;
    short versionMajor = 0, versionMinor = 0;
    std::vector<std::unique_ptr<text>> dataSheet;  // the data sheet's texts (buildDataSheet)

private:
    mutable std::string libraryFile_;  // what libraryFile() hands out
    void problem(int id, const std::string& text) const;
    int readRecord(symlib* lib, zfile* f, std::string* lineInHand, bool explicitFile);
    int readGraphics(zfile* f, char* line, bool* more);
    std::string nameForMessages() const;
};

// A symbol library: the indexed library whose bodies are "*symbol" records.
class symlib : public genericLib {
public:
    symlib() = default;
    // The symbol of a name or alias, read from its body on first use and kept on its entry; null
    // when the library has no such name or the record cannot be read (*error: 3220 absent, or the
    // reader's result; an ako symbol without its base is kept with 3225 or 3261).
    libsymdef* loadSymbol(std::string_view name, int* error = nullptr);
    // The entry's symbol, read on first use (as loadSymbol).
    libsymdef* loadEntry(indexlib* e, int* error = nullptr);
    // The description of an entry: the loaded symbol's, else read from its body's first lines.
    int description(indexlib* e, std::string& out);
    // Names and aliases of the entries shown in the part browser; with a type filter only the
    // entries whose symbol loads and has that type. Duplicate flags as genericLib::getNameList.
    std::vector<libNameRecord> listSymbols(int typeFilter, bool withAko);
    // Names (each followed by its aliases) of the entries whose description matches a search
    // expression, in index order.
    std::vector<std::string> findByDescription(std::string_view expression, bool skipHidden);
    // Every loaded ako symbol of baseName is linked to newBase, or without one detached (its
    // entry keeps the base name, so the next load looks it up again). 1 without a name, else 0.
    int relinkAkoAliases(const char* baseName, libsymdef* newBase);
};
