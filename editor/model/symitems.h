// Items drawn from a symbol: parts and hierarchical blocks, ports, markers, simulation view points
// and annotations (title blocks, borders, page-number texts), with the pin-instance records of the
// items that have pins. The symbol definitions belong to the libraries and outlive the items.
// Placement, drawing, pins, packages and the records grow with the part, port and marker support;
// the fields, the kinds and the operations the page and the versions rely on are here.
#pragma once

#include <functional>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/model/pagelists.h"
#include "editor/model/partdata.h"
#include "editor/model/symdef.h"
#include "editor/model/symbolmessages.h"
#include "platform/base/types.h"

class blockSymbol;
class copper;
class pindef;
class refdesCounters;
class targetAttr;
struct blockPort;

// Message numbers of the symbol-drawn items (those of a missing symbol: symbolmessages.h).
constexpr int msgInvalidFormat = 2801;       // "Invalid format "
constexpr int msgDataCorruption = 2805;      // "Internal data corruption, "
constexpr int msgInvalidPartFormat = 2815;   // "Invalid part format"
constexpr int msgNoSymbolDefinition = 2858;  // "No symbol definition for this part!"
constexpr int msgBadPinOffset = 2860;        // "Internal error: bad pin offset in junction!"
constexpr int msgPortWidth = 2837;           // "Port is different width than connected bus or pin"
constexpr int msgUnlabeledPort = 2908;       // "Unlabeled port."
constexpr int msgLabelSpaces = 2890;         // "Labels should not have spaces"
constexpr int msgSymbolChanged = 2907;       // "Symbol definition changed."
inline constexpr auto msgSymbolTypeChanged = msgSymbolTypesChanged;
constexpr int msgEditingInstance = 2886;  // "This operation not allowed while editing an instance"

// The head line of a part, port or block record: keyword, id, symbol name, x, y, orientation.
// The texts are set by the parse (both empty before it reads them), not cleared on construction:
// one is made for every part read.
struct symbolHeadLine {
    unsigned long id = 0;
    char symbolName[101];
    int x = 0;
    int y = 0;
    char orientation[101];  // empty when the token is missing
};
// Parses the head line with bounded tokens; 0, or 2815 when a field is missing or too long.
int parseSymbolHeadLine(const char* line, symbolHeadLine* out);

// Where an item finds its symbol again: the design's symbol libraries (with those of the designs
// above it) and the marker libraries. The design document implements it; the model names no
// library.
class symbolSource {
public:
    virtual ~symbolSource() = default;
    virtual symdef* findSymbol(const char* name) = 0;
    virtual symdef* findMarkerSymbol(const char*) { return nullptr; }
    // The design's instance name, for the reports.
    virtual std::string instanceName() { return std::string(); }
    // The design's package libraries (with those above it); null: a part's package is not looked
    // up again and stays as it is.
    virtual packageLibraries* packageLookup() { return nullptr; }
};

// One placed pin: its definition, its page position, its package pin number and its attributes.
class pinInstance {
public:
    pindef* pin = nullptr;           // not owned
    point at;                        // connection point in page coordinates
    char* pinNumber = nullptr;       // owned, may be null
    attrList* attributes = nullptr;  // owned; made on first use

    pinInstance() = default;
    // A part's records are an array: short arrays come from pools.
    static void* operator new[](std::size_t bytes);
    static void operator delete[](void* p, std::size_t bytes);
    pinInstance(const pinInstance&) = delete;
    pinInstance& operator=(const pinInstance&) = delete;
    ~pinInstance();
    // Points the record at a pin definition and takes copies of its instance attributes (all but
    // PIN, ERC and FLOAT).
    void init(pindef* definition);
    // The definition's name, "" without one.
    const char* pinName() const;
    // Keeps the text unless it equals the current one without regard to case; null clears it.
    void setPinNumber(const char* number);
    attrList* attributeList();  // made on first use

    // The other record's pin, point, number and copies of its attributes (the own ones go first).
    void assign(const pinInstance& other);
    // Frees the number and the attributes (the record can be used again).
    void destroy();
    void addAttributeCopy(const attribute* a);
    // Gives the record's attribute of that name the value, or appends a copy placed at the pin
    // for the item's placement (offset = anchor, origin = the symbol's). 1.
    int setAttributeValue(const attribute* a, point offset, point origin, int angle, int mirror);
    // Puts the attribute at the pin's inner end, running along the pin line away from the body.
    void placeAtPin(attribute* a, point offset, point origin, int angle, int mirror);
    void placeAllAtPin(point offset, point origin, int angle, int mirror);
    attribute* findAttribute(const attribute* a) const;
    attribute* findAttributeByName(const char* name) const;
    // 1 when `old` is not here; else it goes (deleted unless an older version shares it) and
    // `replacement` comes in. 0.
    int replaceAttribute(attribute* old, attribute* replacement);
    // A bias value is only hidden; any other attribute leaves and is deleted.
    void removeAttribute(attribute* a);
    // Bias values emptied, or taken out of the list without deleting.
    void clearBiasValues();
    void detachBiasValues();
    void updateAttributeExtents();
    // The union of the shown attributes' boxes on the page; 0 when none shows.
    int attributeBounds(box* out) const;
    // Shows or hides the attributes whose saved layer is `layer`; the number changed.
    int setLayerVisible(int layer, int visible);
    // The attributes of the layer; *state: -1 none seen, 0 / 1 all hidden / shown, 2 mixed.
    int countAttributesOnLayer(int layer, int* state) const;
    // The attribute whose text the point hits best, with its pick record; null when none.
    attribute* hitAttribute(point* p, pickRecord* out) const;
    // Attributes shared with older versions become the record's own copies.
    void ownAttributes();
    void moveAttribute(attribute* a, int dx, int dy);
    void attributePlacement(attribute* a, point* out) const;
    void drawAttributeInverted(drawenv* dev, attribute* a, point offset);
    // Pin attributes are not edited one by one: with a flag it is cleared, without one 2893 is
    // reported. 0.
    int refuseAttributeEdit(attribute* a, int* flag);
    // Draws (or erases) one or all attributes; with `obsolete`, a shown bias value is drawn on
    // the layer of obsolete simulation values in the font of its own layer.
    void drawAttribute(drawenv* dev, attribute* a, int obsolete);
    void eraseAttribute(drawenv* dev, attribute* a);
    int drawAttributes(drawenv* dev, int obsolete);
    int eraseAttributes(drawenv* dev);
    // The pin's inner end for the placement (the point itself without a definition).
    point innerEnd(point offset, point origin, int angle, int mirror) const;
    // The dotted leader with an arrow from the attribute to the pin's inner end while the
    // attribute is worked on (erased in the background's colour); the area it covers repainted.
    void drawLeader(drawenv* dev, attribute* a, point offset, point origin, int angle, int mirror, int erase);
    void invalidateLeader(drawenv* dev, attribute* a, point offset, point origin, int angle, int mirror);
};

class basepart : public schitem {
public:
    // Ordered so that no member leaves a gap here or in a part: the turn and the mirror are half
    // words, which keeps a part at 136 bytes beside the item's slot in the page's index.
    char* symbolName = nullptr;  // owned heap copy
    symdef* symbol = nullptr;    // not owned
    std::int16_t rotation = 0;   // 0, 900, 1800, 2700 (the item's `angle`)
    std::int16_t mirrored = 0;
    box placedBox;  // bounds of the placed symbol and its pins; all zero without a symbol

    basepart() = default;
    ~basepart() override;
    void setSymbolName(const char* name);
    // Sets the definition and recomputes the box; with `fresh`, takes the symbol's default
    // attributes as a shared leading run and derives PART from the symbol name.
    void setSymbol(symdef* definition, int fresh);
    // The definition alone (setSymbol without defaults), the box left as it is: for a reader
    // that places the item and reads its record before it recomputes the box.
    void bindSymbol(symdef* definition);
    void recomputeBox();
    // PART = the symbol name, without the SOURCE value it ends with (7400TI with SOURCE TI gives
    // 7400), as an own attribute; nothing without a PART attribute.
    void derivePartAttribute();
    // "<keyword>id name x y o" and the attribute lines; 2858 without a symbol, 1213 / 1208 / 1205
    // for a symbol name that would not read back (nothing written then), or a file error.
    int writeCommonRecord(zfile* f, const char* keyword);
    // Reads the 'a' lines after a head line (which `line` holds); the next record's line or null.
    char* readAttributeLines(zfile* f, char* line, int size, int* message);
    const char* getSymbolName() const { return symbolName ? symbolName : ""; }
    // Copies the basepart fields (symbol, placement) of another symbol-drawn item.
    void copyPlacement(const basepart& source);
    // The orientation letter of the placement: h v u d, upper case when mirrored.
    char orientationLetter() const;
    // Reads the first character of an orientation token into rotation and mirror.
    void setOrientationLetter(char c);

    char* describe(char* buffer, int size) override;
    int moveBy(point delta) override;
    int angle() override { return rotation; }
    int isMirrored() override { return mirrored; }
    schitem* enclosedBy(box* area, int flag) override;
    void bounds(box* out) override;
    symdef* symbolDef() override { return symbol; }
    // The symbol (when the clip is null or meets the box) and the attribute texts; the symbol
    // layer's fill decides which comes first. With colourLayer the symbol takes that layer's
    // colours.
    void drawClipped(drawenv* dev, box* clip, int colourLayer = 0);
    void eraseClipped(drawenv* dev, box* clip, int colourLayer = 0);
    // Box-highlight mode: highlighting shown by the inverted bounding box.
    static int boxHighlightMode(drawenv* dev);
    // The texts the symbol shows as the pins' numbers, one slot per pin in pin order: 1 with
    // them in `out`, 0 when the item shows the symbol's own PIN values (any item but a packaged
    // part).
    virtual int pinNumberTexts(constStringArray* out);
    // The symbol drawn at a placement in a drawing mode of symdef, with the item's pin numbers.
    void drawSymbolAt(drawenv* dev, point at, int mode, int colourLayer);
    int draw(drawenv* dev, int mode) override;
    int erase(drawenv* dev, int mode) override;
    int drawAttribute(drawenv* dev, attribute* a, box* clip) override;
    int eraseAttribute(drawenv* dev, attribute* a) override;
    int drawAttributeDragImage(drawenv* dev, point delta, attribute* a) override;
    int drawDragImage(drawenv* dev, int dx, int dy, int a, int flag) override;
    int drawSelectedAt(drawenv* dev, int dx, int dy) override;
    int drawUnselectedAt(drawenv* dev, int dx, int dy) override;
    int showSelected(drawenv* dev, int selected) override;
    int canRotateAt(point* centre, point* shift) override;
    int canMirrorAt(point* centre, point* shift) override;
    int rotate(point* centre) override;
    int mirror(point* centre) override;
    schitem* pickAt(point* p, int flag, int* out, list2p* picks) override;
    // A simulation result is hidden in place; a symbol default stays; an own attribute the
    // symbol also defines gives way to the symbol's; an own placed one (0x80) leaves. The
    // attribute that now stands for the name, or null.
    attribute* removeAttribute(attribute* a, page* pg, schematic* design) override;
    int verify(int a) override;
    // The attribute text the point hits best, at the placement; the owner is this item then.
    attribute* pickAttribute(point* p, schitem** owner, int a, pickRecord* out) override;
    // A symbol point in page coordinates for the placement.
    void transformPoint(point* out, point* symbolPoint) override;
    // With `b` set: the symbol pin placed at the point (item and pin index); 1 when found.
    int pinAtPoint(point* p, int a, schitem** item, int* pin, int b, int* out2, int c) override;
    // The placed box with the shown attribute texts.
    void fullBounds(box* out) override;
    // The placed box; 1 when attributes may add texts.
    int boundsBeforeTexts(box* out) override;
    // Judged from boxes that hold the shown attribute texts (the widest texts of their lengths,
    // textBoundsScope): false for a turned or mirrored part (an upright text there moves by its
    // own width), or where they may reach out.
    bool textsWithin(const box& area) override;
    int invalidate(drawenv* dev) override;
    int invalidateAttribute(drawenv* dev, attribute* a, int flag) override;
    // A shared default is first replaced by an own copy; the text moves in the placement's frame.
    attribute* moveAttribute(attribute* a, int dx, int dy) override;
    int attributePlacement(attribute* a, point* out) override;
    // 1 when the symbol's type is the letter (0: any) and the item matches the search (null: any).
    int matchesFilter(int typeLetter, attrList* search);
    int boxIntersects(const box& r) const;
    int boxContains(point p) const;
    // For a turned or mirrored item, every attribute text laid out again for the placement (a
    // shared default that moves becomes an own copy); the number changed, also into *changed.
    int relayAttributeTexts(int* changed);

    // The REFDES value, or null; the symbol's REFDES template (R? and the like), or null.
    const char* getRefdes() const;
    const char* symbolRefdesTemplate() const;
    // Gives the item another symbol of the same kind: the name (when another), the attributes
    // (own ones kept as changeable clones with keepOwnAttributes, else given up), the new
    // symbol's defaults, the saved attributes, PART and the box. 0.
    virtual int changeSymbol(page* pg, const char* newName, symdef* newSymbol, int keepOwnAttributes,
                             refdesCounters* counters);
    // Looks the symbol up again: 0 unchanged, 2814 replaced by UNKNOWN and unchanged otherwise,
    // 2823 (nothing changed) when UNKNOWN is missing too, 2941 the item was replaced by one of
    // the class of the new symbol's type, else the change's result or 2907. A block showing its
    // own symbol keeps it (0).
    int resolveSymbolFrom(symbolSource* libs, page* pg, int report);
    // Replaces the item on the page by a new item of the class the symbol's type asks for (same
    // id, placement and anchor); this item is left in flux for the commit. 0 between port types,
    // else 2941 (reported).
    int replaceForSymbolType(symdef* newSymbol, symbolSource* libs, page* pg);
};

// A new unplaced item of the class the symbol's type letter asks for, with the symbol's defaults.
basepart* newItemForSymbol(const char* symbolName, symdef* symbol);

class epart : public basepart {
public:
    // The count first: it fills the tail of the placement's fields.
    int pinCount = 0;
    jnlist pinJunctions;          // junctions at this item's pins; not owned
    pinInstance* pins = nullptr;  // one per symbol pin; owned array

    epart() = default;
    ~epart() override;
    // Makes n empty pin-instance records (the old ones are freed).
    void allocatePins(int n);

    jnlist* junctions() override { return &pinJunctions; }
    const jnlist* junctionsConst() const override { return &pinJunctions; }
    int addJunction(junction* j) override;
    int isConnector() override { return 0; }
    // The item's own bounds and the shown attributes of its pins, which lie at the pins' ends and
    // may run past the symbol.
    void fullBounds(box* out) override;
    // Builds the pin records from the symbol (when missing) and places every pin for the anchor,
    // angle and mirror.
    void recomputePinPositions();
    // The first visible pin at the point and its index; null when none.
    pinInstance* findPinAtPoint(point p, int* index);
    // 1 when one of the item's junctions lies at the point and joins it to the item of that id.
    int hasJunctionAt(const schitem* other, point p) const;
    // The number of signals meeting at a pin (at least 1).
    int getPinMultiplicity(int pin) const;
    // Joins every visible pin of this item to a pin of `other` lying at the same point; 1 when a
    // junction was made. A pin already joined there is left as it is.
    int connectPinsTo(epart* other, page* pg);
    int addPinJunctionByName(junction* j, const char* pinName);
    int pinIndexOfName(const char* name) override;
    pinInstance* pinInstanceOfName(const char* name) override;
    char* signalName(int pin, int* isPin) override;
    char* pinDisplayName(int pin, char* buf, int size) override;
    int findJunction(junction* j, point* p) override;
    int connectedItem(junction* j, bool refreshDots, page* pg) override;
    int writeJunctionSide(zfile* f, jconnArray* conns) override;
    int moveBy(point delta) override;
    const pinInstance* pinInstanceConst(int pin) const override;
    pinInstance* pinInstanceAt(int pin) override;
    void collectForRejoin(list2p* items) override;
    // REFDES becomes an own, automatically assigned attribute with the text.
    int setRefdes(const char* text);

    // The pins are rebuilt (and joined again on the page) unless the new symbol shares the pin
    // definitions; then the attributes as basepart's; without keepOwnAttributes and with
    // counters, the item is numbered again.
    int changeSymbol(page* pg, const char* newName, symdef* newSymbol, int keepOwnAttributes,
                     refdesCounters* counters) override;
    // Joins the item's pins to the pins of the page's current parts and ports; 1 when a junction
    // was made.
    int connectPinsOnPage(page* pg);
    // Sets the id; with counters and a REFDES the user did not fix, the REFDES is numbered from
    // its template (the current default value, else the symbol's template).
    void numberWith(std::uint32_t id, refdesCounters* counters);
    int rotate(point* centre) override;
    int mirror(point* centre) override;
    // Nothing while one end of the item is being dragged (state 2 or 3); else the junctions are
    // taken apart and the item moves.
    int dragBy(dragContext* context, point delta, int flag) override;
    // Erases every pin junction, takes it off the page and from the item across; the first one
    // goes last and refreshes the remaining dots. A junction no edit step kept is deleted.
    void detachPinJunctions(page* pg);
    // Matches the signals of every junction again; ORs the results; the items across junctions
    // that answered 2 (two buses of one name) go into the list once.
    int collectJoinedItems(list2p* items) override;
    // A pin stub: when a visible pin lies at the point, the junction there goes and a wire (or,
    // for a pin naming two or more signals, a bus) segment from the point by (dx, dy) is placed.
    int connectPinStub(point at, int dx, int dy, junction* j, page* pg);

    // The pin records take part in what the item does with its attributes.
    void updateAttributeExtents() override;
    // Also the pin records' bias values, on every older version as well.
    void clearBiasValues() override;
    int setLayerVisible(int layer, int visible, int a, int b) override;
    int countAttributesOnLayer(int layer, int* state) override;
    void detachPinBiasValues();
    int detachFromHistory() override;
    // The item's attributes and then its pins'; the record of a pin attribute that won is kept
    // as `lastPickedPin` (null when an item attribute won).
    attribute* pickAttribute(point* p, schitem** owner, int a, pickRecord* out) override;
    // The pin record of the last pick of this item's attributes, while that pick was the last of
    // any item's (one is kept for the process, so that items carry no pointer for it).
    pinInstance* lastPickedPin() const;
    // Makes `pin` (null: none) this item's last picked pin.
    void rememberPickedPin(pinInstance* pin);
    int replacePinAttribute(pinInstance* pin, attribute* oldAttribute, attribute* newAttribute) override;
    int removePinAttribute(pinInstance* pin, attribute* a) override;
    int applyPinAttribute(pinInstance* pin, attribute* a, int* flag) override;
    void movePinAttribute(pinInstance* pin, attribute* a, int dx, int dy) override;
    void pinAttributePlacement(pinInstance* pin, attribute* a, point* out) override;
    // `mode` non-zero: the design holds no current simulation results.
    void drawPinAttribute(drawenv* dev, pinInstance* pin, attribute* a, int mode) override;
    void erasePinAttribute(drawenv* dev, pinInstance* pin, attribute* a) override;
    void drawPinAttributeInverted(drawenv* dev, pinInstance* pin, attribute* a, point* offset) override;
    void drawPinAttributeInvertedAgain(drawenv* dev, pinInstance* pin, attribute* a, point* offset) override;
    // 1 unless the item's design holds simulation results.
    int resultsAreObsolete();
    // The page a part or port says it is on; null for other items and off a page.
    page* placedOn();
    // The symbol and texts, then the pins' attributes.
    int draw(drawenv* dev, int mode) override;
    int erase(drawenv* dev, int mode) override;
    // The item's "pin(<name>)" value when not empty, else the pin's number; null without either.
    char* pinNetName(int pin) override;
    void drawPinLeader(drawenv* dev, pinInstance* pin, attribute* a, point* offset, int mode) override;
    void erasePinLeader(drawenv* dev, pinInstance* pin, attribute* a, point* offset, int mode) override;
    void invalidatePinLeader(drawenv* dev, pinInstance* pin, attribute* a) override;
    // The TEMPLATE value expanded: the path is "_" and the instance path with '.' as '_', the
    // reference the REFDES value.
    char* expandTemplate(const char* instancePath, char* out, int outLen);

    // `old` replaced where it stands (or `fresh` appended); 0.
    int replaceJunction(junction* oldJunction, junction* newJunction) override;
    // Junctions this item shares with `other` name `other` instead; 1 without other.
    int moveJunctionsTo(page* pg, schitem* other) override;
    // The junction dots drawn, or erased and repainted.
    int connect(drawenv* dev, int mode) override;
    int disconnect(drawenv* dev, int mode) override;
    int invalidate(drawenv* dev) override;
    // For a version given up: the junctions of earlier steps name the older version again (and
    // it lists them); the version lists none afterwards.
    void handJunctionsBack();
    // The wire or bus joins itself to the pins it touches; 0 without a symbol or overlap.
    int connectToCopper(copper* c, page* pg);
    // The item check, then every junction's, and every junction naming this item must name one of
    // its pins lying at the junction's point.
    int verify(int a) override;
};

// Parts and hierarchical blocks. The page of a part is the page it is on, null while off a page.
class part : public epart {
public:
    // Parts come from a pool (a block, larger, from the heap).
    static void* operator new(std::size_t bytes);
    static void operator delete(void* p, std::size_t bytes);

    page* onPage = nullptr;
    // The instance values the part keeps for items below it (owned; made on first use), or null.
    // Few parts hold any: the lists are kept beside the parts, looked up by the part, so that the
    // others carry no pointer for them.
    attrList* otherInstanceAttributes() const;
    // Makes `list` the part's list of them (null: none); a list it had is not deleted.
    void setOtherInstanceAttributes(attrList* list);

    part() = default;
    ~part() override;

    int addToPage(page* pg, int flag) override;
    int removeFromPage(page* pg, int flag) override;
    schitem* clone() override;
    char* read(zfile* f, char* line, int size, int* message) override;
    int write(zfile* f, int writeFlags) override;
    int linkIntoList(page* pg) override;
    int setPage(page* pg, int flag) override;
    // The library object of the bound package, for netlisters (not owned); null without one.
    pkgdef* package() override { return packageData ? packageData->libraryPackage() : nullptr; }
    schitem* newVersionCopy(page* pg) override;
    schitem* makeDeletionRecord(page* pg) override;
    int revertVersion(page* pg) override;

    // --- packaging (packaging.cpp) --------------------------------------------------------
    packageView* packageData = nullptr;  // the bound package as the model sees it; not owned

    // Binds the package (null: none); `package()` follows.
    void bindPackage(packageView* p);
    // Sets 0x20 (fixed by the user) or 0x40 (assigned automatically) and clears the other.
    static void setAttributeFlag(attribute* a, unsigned flag);
    // The value layer (and, when not 0, the saved layer) and name layer, with that layer's
    // display properties.
    static void setValueLayer(attribute* a, int layer, int nameLayer);
    // COMPONENT, else PART ("" without either); with SOURCE appended when asked.
    std::string componentName(bool withSource) const;
    // The package of the name (the component name when null) through the libraries, the library
    // beside the symbol's first; null without one. *message: the lookup's message (1006, 1041
    // leave no package).
    packageView* findPackageFor(packageLibraries* libs, const char* name, int* message = nullptr);
    // Binds the package and fills PKGREF, PKGTYPE and GATE; 0 or a package message number.
    int updatePackageInfo(packageLibraries* libs, const char* packageType);
    // The editor's change of symbol: changeSymbol, then, when own attributes were not kept, the
    // package info made again from the libraries (no preferred type). changeSymbol's result, else
    // updatePackageInfo's.
    int changeSymbolAndPackage(packageLibraries* libs, page* pg, const char* symbolName, symdef* newSymbol,
                               int keepOwnAttributes, refdesCounters* counters);
    // resolveSymbolFrom for a part: the symbol as for any item, and the package of the component
    // name looked up again (when the source has package libraries). Unchanged symbol and package:
    // the lookup's status; a changed one of the same type: changeSymbol's non-zero result, else
    // 2907 with the new package bound; another type: replaceForSymbolType's result.
    int resolvePartSymbolFrom(symbolSource* libs, page* pg, int report);
    // The package pin number of every pin, then SWAP and PIN(...) attributes; 0 or the last
    // package error.
    int assignPinNumbers(int redraw);
    // REFDES = [IMPL_] PKGREF GATE; 0.
    int deriveRefdes(unsigned flagMask);
    // GATE takes the text; REFDES and the pin numbers follow. The pin numbering's result.
    int setGate(const char* text);
    // The id, and with counters a numbered PKGREF (unless the user fixed it); 0. With `taken`, a
    // number the counters give whose reference `taken` answers true for is passed over.
    int assignId(std::uint32_t id, refdesCounters* counters, const std::function<bool(const char*)>& taken = {});
    // What setting the reference designator of a packaged part means: PKGREF takes the text as
    // an automatic value and REFDES follows. 0. (`epart::setRefdes` sets REFDES itself.)
    int setPackageReference(const char* text);
    // The choices for "GATE" or "PKGTYPE" appended to names; their number.
    int packageChoices(const char* what, std::vector<std::string>* names);
    // The part record's reading with the package bound (the page reader calls it for parts).
    // asStored 1 keeps PKGREF and REFDES as the record holds them (only the package and the pin
    // numbers follow): a page read and written again is the same bytes.
    char* readPart(packageLibraries* libs, zfile* f, char* line, int size, int* message, int asStored = 0);
    // An optimizer parameter part (symbol type 'r').
    int isOptimizerPart() const;

    attribute* removeAttribute(attribute* a, page* pg, schematic* design) override;
    unsigned checkAttributeValue(attribute* a, int b, int* out) override;
    int replaceAttributes(attrList* list, attribute* a, page* pg, schematic* design) override;
    int applyAttribute(attribute** a, int* removed, page* pg, schematic* design) override;
    // "COMPONENT <PKGREF>" into buf: 1, or 0 (nothing usable; *out 2943 for a part with views
    // whose "PCB" view is not a "*" name).
    int layoutLinkName(char* buf, int size, int* out) override;
    int pinIndexByName(const char* pinNumber) override;
    char* pinNetName(int pin) override;

    // --- instance attributes (parts.cpp) ------------------------------------------------------
    // One addressed to an instance below this part's (its target goes on past the cursor) is
    // only kept in otherInstanceAttributes; any other takes the place and layout of the
    // attribute it overrides (that one saved) and goes to the front; packaging follows.
    int displaceAttribute(attribute* instanceAttribute) override;
    int removeTargetAttributes() override;
    int keepTargetAttributes() override;

    // The page's bookkeeping while the part leaves the page and comes back (deleted, undone,
    // redone, a step given up). Its instance attributes are those in its attribute list and in
    // otherInstanceAttributes. Leaving: one made on the page leaves the held list for the retired
    // one (the page keeps it for the part's return); a design's (0x010) is listed as retired and
    // marked removed. Coming back reverses both. The epart's junction parking follows.
    int parkJunctions(page* pg, int flag) override;
    int addJunctionsToPage(page* pg) override;
    void parkInstanceAttributes(page* pg);
    void returnInstanceAttributes(page* pg);
    // When the history lets this version go: its instance attributes leave its lists. One no other
    // part of the page holds is settled: a retired one made on the page is deleted (one in no
    // list of the page goes to the held list, which owns it from then); a design's one marked
    // removed is given back (`superseded`), so the design neither writes nor applies it again.
    // Never deletes what the held or defined list or the design owns. 0.
    int dropInstanceAttributes(page* pg);

    // --- colours and stimuli (parts.cpp) -----------------------------------------------------
    // A part without views: its IMPL names the implementation (without regard to case). A part
    // with views: the view the design's "KELBOR" translator names (else DEFAULT) is implemented
    // when its file has the program's implementation extension (extensionMatchesSetting); IMPL
    // does not count then.
    int isImplementedBy(const char* name);
    // The implementation layer (MORIK) recolours an implemented part, else STIMULUS one with a
    // stimulus; 0: the part's own colours.
    int colourLayer();
    int draw(drawenv* dev, int mode) override;
    int showSelected(drawenv* dev, int selected) override;
    // A packaged part's pin numbers (or a part whose records still hold numbers): the records'
    // numbers, a record without one a null slot.
    int pinNumberTexts(constStringArray* out) override;
    // The pin records' attribute texts (bias values), drawn on the obsolete-results layer unless
    // the design holds simulation results.
    void drawPinNumbers(drawenv* dev);
    // The STIMULUS value, STIMTYPE ("ANALOG" when none) and the first pin's signal count; 1 with
    // a stimulus, else 0.
    int stimulusInfo(char* buf, int size, int* width, char* typeBuf, int typeSize) override;

    // --- optimizer parameters (optparams.cpp) ------------------------------------------------
    // 1 for any other part; else the records of parameters 1.. up to the first without a name.
    int getOptimizerParameters(std::vector<optParam>* list);
    // 1 for any other part; else the attributes of each parameter take the record's values.
    int setOptimizerParameters(const std::vector<optParam>& list);
    int edit(schematic* design, page* pg) override;

    // --- schematic views (partviews.cpp) ------------------------------------------------------
    char* viewFileName(const char* view) override;
    int hasViews() override;
    // The full path of a view's schematic file; 0, or 1 without a name.
    int resolveSchematicPath(const char* name, std::string* path);
    // The view the editor opens: 0 with the path (the value itself for a value beginning with
    // "*") and the view name; 2871 without a symbol, 3240 for a symbol without views, or the
    // dialog's Cancel (1) when several views offer themselves and none is chosen.
    using schitem::resolveView;
    int resolveView(std::string* path, std::string* viewName);
    // The same, and with childAttributes (appended to, the attributes stay the page's) the
    // instance attributes this part keeps for items below it that lie in the chosen view's
    // schematic (their targets go on from the design's instance path into a schematic of the
    // view file's base name); nothing for a view whose file is an implementation.
    int resolveView(std::string* path, std::vector<targetAttr*>* childAttributes, std::string* viewName);
    // The instance attributes kept for items below this part whose targets lead into the child
    // schematic of that base name (each once).
    void collectChildAttributes(const std::string& childName, std::vector<targetAttr*>* out);
    // The child's hierarchy path text: the design's path with REFDES pushed; answers REFDES.
    std::string buildInstancePath(const std::string& designPath, std::string* hierPathText);
    // Opens a view's schematic as a child instance through the installed schematic list. 0, or
    // 2876 for a view that is no file, 2924 for a view whose file is no schematic, or the
    // list's message.
    int openSubschematic(const char* viewName, void** child);
    void releaseSubschematic(void** child);
    // Pins against the child's interface ports and back; the last message reported or 0.
    int checkViewInterface(const char* viewName);
    // The wire or bus joined to the pin whose package pin number is `number` (without regard to
    // case): 0 and the first one found through the pin's junctions (null when none), or 2909
    // when no pin has that number.
    int findWireOnPinNumber(const char* number, schitem** wireOut);
    // The part's instance text: the page's path text and "<id>:".
    int pathText(char* buf, int size, int ignored) override;

protected:
    // The part fields of a copy or a new version.
    int copyPartFrom(page* pg, const part& source);
};

// A hierarchical block: a part whose symbol is its own, generated from the schematic below it.
class block : public part {
public:
    symdef* ownSymbol = nullptr;  // owned private symbol (made with the block support)

    block() = default;
    int isBlock() override { return 1; }
    schitem* clone() override;
    schitem* newVersionCopy(page* pg) override;
    int write(zfile* f, int writeFlags) override;

    // --- block.cpp ----------------------------------------------------------------------------
    ~block() override;
    // The Place Block command's block: outline (0, 0)-(40, 100), REFDES "HB?" (the symbol's
    // default, also in the block's list), an empty PART, and PKGREF "HB?" of its own.
    static block* newBlock();
    // The page reader's block: placed, with an empty private symbol named "blocksym<id>" that
    // the record reader fills.
    static block* forReading(const char* symbolName, point at, int rotation, int mirrored, std::uint32_t id);
    // The private symbol (ownSymbol as what it is), null without one.
    blockSymbol* privateSymbol() const;
    // Gives the block this private symbol (owned from now on) and places it.
    void adoptSymbol(blockSymbol* s);

    // The symbol generated from the child's interface ports: inputs left, outputs right (or
    // left when there are no inputs), bidirectional ports right (or split when alone).
    void buildSymbolFromPorts(std::vector<blockPort> ports);
    // A pin at (x, y) on the outline, named after the port, with its instance.
    void addSymbolPin(int x, int y, const char* pinName, int kind);
    // 1 when a pin instance lies exactly at the point.
    int hasPinAt(point p) const;
    // The user's Add Pin at a page point: "P<n>", kind 'o' on the right edge, else 'i'. 0.
    int addPinAt(point p);
    // Deletes the pin and the junctions at it; later pins' junctions are renumbered. 0, or 2854.
    int deletePin(int index, page* pg);
    // The junction standing for `j` (of an earlier step) in this step, naming pin - 1; null when
    // it cannot be made.
    junction* renumberedVersion(junction* j, int pin, page* pg);
    // The resize test: 1 when the rubber band `r` keeps at least 30 units each way and every edge
    // pin on its edge's span.
    int acceptsShape(point dragged, const box& r);
    // The placement a rectangle gives: position, symbol width and height.
    void placementFromRect(const box& r, point* origin, int* w, int* h) const;
    // Applies a resize; the pins outside move onto their new edges. 1.
    int resizeTo(const box& r, page* pg);
    // The description of the symbol a library receives: pins of style 'n' with names moved 10
    // units in, the outline shrunk so that the pins stand out as pin lines. The caller owns it.
    blockSymbol* makeLibrarySymbol() const;
    // The id, the counters' PKGREF, and the symbol's name "blocksym<id>". With `taken`, a number
    // the counters give whose reference `taken` answers true for is passed over: a block's name
    // is its path in the hierarchy, so two blocks of a design never share one.
    int assignId(std::uint32_t id, refdesCounters* counters, const std::function<bool(const char*)>& taken = {});
    // The child design behind the view the implementation names (else DEFAULT) takes the family
    // and implementation change on all its pages, saved first: its result; 0 when no view with a
    // file applies, -1 without an implementation or family, or the opening's message.
    int updateSymbolBelow(const char* implementation, const char* family, int updateBelow) override;
    // Joins every pin the wire or bus passes through (copper::connectToPins); 1 when a junction
    // was made.
    int connectPinsToWire(copper* w, page* pg);
    // Pins tied together by a segment lying along the outline: each pair reported (2942, through
    // the model's message receiver); 2912 when one was found, else 0.
    int checkOutlineTies(page* pg);
    // The Change Pin dialog on pin `index` (blockPinDialogHook): 1 when the pin was changed to a
    // unique name, 0 when cancelled (the pin as it was); a duplicate name is refused (2903) and
    // the dialog runs again.
    int editPin(int index);
    // The Set Up Block dialog: on OK the DEFAULT view names the file and the page is modified.
    // The exit code (0 for Cancel or without a dialog).
    int setUp(page* pg);
    // Opens the way down: the file of the block's view (asking with Set Up Block when it has
    // none, 3240 when cancelled) into *path and the view's name into *viewName; a child whose
    // ports are known and a symbol without pins gets the symbol generated. 0, 2871 without a
    // symbol, 3240.
    int descend(page* pg, std::string* path, std::string* viewName);
    // A block without pins takes its symbol from the interface ports of the child design of that
    // file (a ".sch" file, opened through the subschematic hook): 1 when it did, else 0.
    int symbolFromChild(const std::string& full, page* pg);
    // The view values for the block's design moving from `fromFile` to `toFile`: each view that
    // names a file (neither empty nor a "*" name) is resolved against fromFile's folder, and
    // becomes the bare file name when that folder is toFile's (any case), else the full path, so
    // that the view still finds its schematic from the new place. *changed (may be null) grows
    // by the values that changed. 0; -1 without either file.
    int resolveSubschematic(const char* fromFile, const char* toFile, int* changed);

    char* describe(char* buffer, int size) override;
    char* read(zfile* f, char* line, int size, int* message) override;
};

class port : public epart {
public:
    page* onPage = nullptr;

    port() = default;
    int isHierPort() const { return symbol && symbol->typeLetter() == 'h'; }
    int isGlobalPort() const { return symbol && symbol->typeLetter() == 'g'; }
    int isOffPage() const { return symbol && symbol->typeLetter() == 'o'; }
    // The netlist-safe net name: brackets dropped, ':' and ".." to '-', ',' to '_'; with a width,
    // the largest signal count at the port's pin.
    char* getNetName(char* buf, int size, int* width);
    // 0, or 2908, 2801, 2837, 2824 (a member another wire, bus or port of the page already
    // carries, unless a joined net holds it), 2890.
    int checkLabel(const char* label, page* pg);
    // The LABEL rules: 1208 for a blank as the result; the label check into *out. The port's own
    // page is the page checked.
    unsigned checkAttributeValue(attribute* a, int b, int* out) override;
    // As the item's, and a new LABEL has the joined items named again (they join the page's
    // touched items) and drops the STIMULUS. An emptied deletable value lends the symbol's
    // attribute again (result 1).
    int replaceAttributes(attrList* list, attribute* a, page* pg, schematic* design) override;
    // Sets the label to the text (reporting what the checks say), or edits it with the value
    // editor when the text is null; the new label, or null when nothing changed. The port's own
    // page is used.
    attribute* assignLabel(schematic* design, int a, char* textValue, int* changed, int* replaced) override;
    // Edits the label; 2886 while the design is edited as an instance. 1 when a label was made.
    int edit(schematic* design, page* pg) override;
    // Sets STIMULUS (hidden when new, deletable); 0, or -1 without a value.
    int setStimulusAttribute(const char* value, schematic* design, page* pg);
    // The electrical type of the symbol's first pin; 'x' without one.
    int getErcType() const;
    // Drawn only while the PORT layer is visible.
    int draw(drawenv* dev, int mode) override;
    int erase(drawenv* dev, int mode) override;
    // Every search attribute must match: HASSIGNAL the port's net name, any other an attribute
    // of that name whose value matches the search value as a wildcard pattern.
    int matches(attrList* search, list2p* hits) override;
    // The STIMULUS value, its STIMTYPE ("DIGITAL" when none) and the pin's signal count; 1 with
    // a stimulus or for a hierarchical port of a top-level design.
    int stimulusInfo(char* buf, int size, int* width, char* typeBuf, int typeSize) override;
    char* signalName(int pin, int* isPin) override;
    int writeJunctionSide(zfile* f, jconnArray* conns) override;
    int addToPage(page* pg, int flag) override;
    int removeFromPage(page* pg, int flag) override;
    schitem* clone() override;
    char* read(zfile* f, char* line, int size, int* message) override;
    int write(zfile* f, int writeFlags) override;
    int linkIntoList(page* pg) override;
    int setPage(page* pg, int flag) override;
    int isConnector() override { return 1; }
    schitem* newVersionCopy(page* pg) override;
    schitem* makeDeletionRecord(page* pg) override;
    int revertVersion(page* pg) override;
};

// Marker kinds: the value of MARKERTYPE.
enum markerKind : int {
    MARKER_NODE = 0,
    MARKER_CURRENT = 1,
    MARKER_VOLTAGEDIFF = 2,
    MARKER_VIEWPOINT = 3,
    MARKER_DEVICE = 4
};

class marker : public epart {
public:
    COLORREF colour = 0xFFFFFF;  // used only while the marker has a COLOR attribute
    int state1 = 1;
    int state2 = 0;

    marker() = default;
    // The kind from MARKERTYPE (NODE when missing or unknown).
    int kind() const;

    // --- markers (marker.cpp) ---------------------------------------------------------------
    // A marker of that kind: MARKERTYPE (hidden) added with the kind's name when missing, and an
    // empty hidden OSTLEVAR.
    marker(std::uint32_t id, int kind, symdef* definition);
    // A marker with a colour: a hidden COLOR with the name when there is none (no name or "None":
    // none), OSTLEVAR ensured.
    marker(std::uint32_t id, symdef* definition, const char* colourName, COLORREF colourValue);
    // The kind's name ("NODE" for an unknown code), and the code of a name (NODE when unknown).
    static const char* kindName(int code);
    static int kindOfName(const char* name);
    int getMarkerType() const { return kind(); }
    // Stores the colour; a name other than empty and "None" becomes the COLOR attribute.
    void setColor(COLORREF value, const char* name);
    // White and no COLOR attribute.
    void clearColor();
    // With a name: 1 when the TOOL attribute equals it (without regard to case); with null: 1
    // when there is no TOOL attribute.
    int hasTool(const char* name) const;
    // The viewer's variable name of the marker's net or pin for the kind, with `pathText` (the
    // hierarchy path text of the instance viewed) in front where the name is local; viewerNames 1
    // names parts by REFDES, 0 by PKGREF and the part's pin net name. 0, or 2845, 2846, 2847.
    unsigned markerVariable(int kindCode, const char* pathText, std::string& out, int viewerNames);
    // The whole expression (V(A,B) for a pair, {D[0:3]} for a bus...): 0 or 2845 to 2848.
    unsigned viewerExpression(page* pg, const char* pathText, std::string& out, int viewerNames);
    // Every name the marker's net has on its page, the marker's own joins first: the part pins it
    // joins ("R1:2", `pathText` in front), the labels of its wires and the names of its global
    // and off-page ports, following wires and buses from junction to junction. A run may know the
    // net's node by any of them when the name the marker gives (a block's pin, an unlabelled
    // wire's nearest pin) is not one it wrote.
    std::vector<std::string> netNames(const char* pathText);
    // VOLTAGEDIFF: the page's marker of the same LABEL and the other NODE sign; else null.
    marker* findTwinMarker(page* pg);
    using schitem::findTwinMarker;
    // VOLTAGEDIFF: NODE becomes the text (answered); other kinds null.
    virtual const char* setMarkerNode(const char* nodeText);
    using schitem::setMarkerNode;
    // The expression (viewer names) and ";;colour" into OSTLEVAR; the expression's result.
    virtual unsigned markerViewerUpdate(page* pg, const char* pathText);
    using schitem::markerViewerUpdate;
    // With the design's path text and the page.
    int markerViewerUpdate(page* pg, int arg) override;
    // What the waveform viewer is told of the marker: id, kind, LABEL and, with a label, the
    // expression. Markers of another tool and of a design without a file path give 0 and an
    // empty label.
    virtual unsigned markerViewerRecord(page* pg, const char* pathText, std::uint32_t* id, int* kindOut,
                                        std::string* label, std::string* expression);
    using schitem::markerViewerRecord;
    // The LABEL from the text, or from the reference counters of the design (from the current
    // label, else "MARKER?"); a fixed label ('x') stays (null).
    attribute* assignLabel(schematic* design, int a, char* name, int* out, int* out2) override;
    attribute* assignLabelOn(page* pg, const char* textValue, int* changed, int* replaced);
    void accumulateExtent(box* out) override;

    int addToPage(page* pg, int flag) override;
    int removeFromPage(page* pg, int flag) override;
    schitem* clone() override;
    char* read(zfile* f, char* line, int size, int* message) override;
    int write(zfile* f, int writeFlags) override;
    int linkIntoList(page* pg) override;
    schitem* newVersionCopy(page* pg) override;
    schitem* makeDeletionRecord(page* pg) override;
    int revertVersion(page* pg) override;

protected:
    int copyMarkerFrom(page* pg, const marker& source);
};

// A simulation view point (symbol types v and j): a marker of kind VIEWPOINT that shows a bias
// value on the page.
class setviewpt : public marker {
public:
    setviewpt() = default;
    // Shows a bias value in BIASVALUE: 0 when it already shows it (without regard to case), else
    // 1 with the attribute made the view point's own.
    virtual int setBiasValue(const char* value);

    // --- view points (viewpoint.cpp) --------------------------------------------------------
    // A new view point: kind VIEWPOINT.
    setviewpt(std::uint32_t id, symdef* definition);
    // NODE becomes the text (a clone of a borrowed one, or a new one); 1.
    int setNodeName(const char* name);
    // The NODE value, "" without one.
    const char* getNodeName() const;
    // The current BIASVALUE value, "" without one.
    const char* biasValue() const;
    // View points are not sent to the waveform viewer.
    const char* setMarkerNode(const char*) override { return nullptr; }
    unsigned markerViewerUpdate(page*, const char*) override { return 0; }
    int markerViewerUpdate(page*, int) override { return 0; }
    unsigned markerViewerRecord(page*, const char*, std::uint32_t*, int*, std::string*, std::string*) override;
    // Back on the page, the view point shows its value again.
    int addJunctionsToPage(page* pg) override;
    int revertVersion(page* pg) override;

    int addToPage(page* pg, int flag) override;
    int removeFromPage(page* pg, int flag) override;
    schitem* clone() override;
    int linkIntoList(page* pg) override;
    schitem* newVersionCopy(page* pg) override;
    schitem* makeDeletionRecord(page* pg) override;
};

// Title blocks ('k'), borders ('b') and other annotation symbols ('a').
class annotation : public basepart {
public:
    annotation() = default;
    // Gives the annotation's attribute of that id the value; 1 when it has one and it changed.
    int setAttributeValue(int id, const char* value);

    int addToPage(page* pg, int flag) override;
    int removeFromPage(page* pg, int flag) override;
    schitem* clone() override;
    char* read(zfile* f, char* line, int size, int* message) override;
    int write(zfile* f, int writeFlags) override;
    int linkIntoList(page* pg) override;
    schitem* newVersionCopy(page* pg) override;
    schitem* makeDeletionRecord(page* pg) override;
    int revertVersion(page* pg) override;

    // --- annotation.cpp ---------------------------------------------------------------------
    // Title blocks and borders ('k', 'b') show only while the TITLEBLOCK layer is visible.
    int isShownNow() const;
    int draw(drawenv* dev, int mode) override;
    int erase(drawenv* dev, int mode) override;
    int invalidate(drawenv* dev) override;
    // Takes another symbol (symbols refreshed from the libraries): with keep, the attributes the
    // old symbol gave go; otherwise the appended ones; the new symbol's missing attributes are
    // added and PART names the new symbol. 0.
    int replaceSymbol(const char* name, symdef* definition, int keep);
};

// Deletion records: the item id and the version fields only.
class delPart : public part {
public:
    delPart() { flags |= ITEM_DELETION_RECORD; }
    DELETION_RECORD_ENTRIES
    // The record does nothing visible and nothing that moves, edits, reads or connects
    // (delpart.cpp).
    char* describe(char* buffer, int size) override;
    schitem* clone() override;
    int moveBy(point delta) override;
    int rotate(point* centre) override;
    int mirror(point* centre) override;
    int canRotateAt(point* centre, point* shift) override;
    int canMirrorAt(point* centre, point* shift) override;
    int showSelected(drawenv* dev, int selected) override;
    int invalidate(drawenv* dev) override;
    int drawSelectedAt(drawenv* dev, int dx, int dy) override;
    int drawUnselectedAt(drawenv* dev, int dx, int dy) override;
    int drawAttribute(drawenv* dev, attribute* a, box* clip) override;
    int eraseAttribute(drawenv* dev, attribute* a) override;
    int edit(schematic* design, page* pg) override;
    char* read(zfile* f, char* line, int size, int* message) override;
    int connect(drawenv* dev, int mode) override;
    int disconnect(drawenv* dev, int mode) override;
    char* pinDisplayName(int pin, char* buf, int size) override;
    void bounds(box* out) override;
    // Takes the id of the part it stands for; 1 without one.
    int copyIdFrom(page* pg, const part* source);
};
class delPort : public port {
public:
    delPort() { flags |= ITEM_DELETION_RECORD; }
    DELETION_RECORD_ENTRIES
};
class delMarker : public marker {
public:
    delMarker() { flags |= ITEM_DELETION_RECORD; }
    DELETION_RECORD_ENTRIES
};
class delSetViewPt : public setviewpt {
public:
    delSetViewPt() { flags |= ITEM_DELETION_RECORD; }
    DELETION_RECORD_ENTRIES
};
class delAnnotation : public annotation {
public:
    delAnnotation() { flags |= ITEM_DELETION_RECORD; }
    DELETION_RECORD_ENTRIES
};
