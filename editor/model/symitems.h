// Items drawn from a symbol: parts and hierarchical blocks, ports, markers, simulation view points
// and annotations (title blocks, borders, page-number texts), with the pin-instance records of the
// items that have pins. The symbol definitions belong to the libraries and outlive the items.
// Placement, drawing, pins, packages and the records grow with the part, port and marker support;
// the fields, the kinds and the operations the page and the versions rely on are here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/model/pagelists.h"
#include "editor/model/partdata.h"
#include "editor/model/symdef.h"
#include "platform/base/types.h"

class pindef;
class blockSymbol;
class copper;
struct blockPort;

// Message numbers of the symbol-drawn items.
constexpr int msgInvalidFormat = 2801;         // "Invalid format "
constexpr int msgDataCorruption = 2805;        // "Internal data corruption, "
constexpr int msgInvalidPartFormat = 2815;     // "Invalid part format"
constexpr int msgNoSymbolDefinition = 2858;    // "No symbol definition for this part!"
constexpr int msgBadPinOffset = 2860;          // "Internal error: bad pin offset in junction!"
constexpr int msgPortWidth = 2837;             // "Port is different width than connected bus or pin"
constexpr int msgUnlabeledPort = 2908;         // "Unlabeled port."
constexpr int msgLabelSpaces = 2890;           // "Labels should not have spaces"

// The head line of a part, port or block record: keyword, id, symbol name, x, y, orientation.
struct symbolHeadLine {
    unsigned long id = 0;
    char symbolName[101] = {};
    int x = 0;
    int y = 0;
    char orientation[101] = {};  // empty when the token is missing
};
// Parses the head line with bounded tokens; 0, or 2815 when a field is missing or too long.
int parseSymbolHeadLine(const char* line, symbolHeadLine* out);

// One placed pin: its definition, its page position, its package pin number and its attributes.
class pinInstance {
public:
    pindef* pin = nullptr;           // not owned
    point at;                        // connection point in page coordinates
    char* pinNumber = nullptr;       // owned, may be null
    attrList* attributes = nullptr;  // owned; made on first use

    pinInstance() = default;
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
};

class basepart : public schitem {
public:
    char* symbolName = nullptr;  // owned heap copy
    symdef* symbol = nullptr;    // not owned
    int rotation = 0;            // 0, 900, 1800, 2700 (the item's `angle`)
    int mirrored = 0;
    box placedBox;               // bounds of the placed symbol; all zero without a symbol

    basepart() = default;
    ~basepart() override;
    void setSymbolName(const char* name);
    // Sets the definition and recomputes the box; with `fresh`, takes the symbol's default
    // attributes as a shared leading run and derives PART from the symbol name.
    void setSymbol(symdef* definition, int fresh);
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
    void drawClipped(box* clip, int colourLayer = 0);
    void eraseClipped(box* clip, int colourLayer = 0);
    // Box-highlight mode: highlighting shown by the inverted bounding box.
    static int boxHighlightMode();
    int draw(int mode) override;
    int erase(int mode) override;
    int drawAttribute(attribute* a, box* clip) override;
    int eraseAttribute(attribute* a) override;
    int drawAttributeDragImage(point delta, attribute* a) override;
    int drawDragImage(int dx, int dy, int a, int flag) override;
    int drawSelectedAt(int dx, int dy) override;
    int drawUnselectedAt(int dx, int dy) override;
    int showSelected(int selected) override;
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
};

class epart : public basepart {
public:
    jnlist pinJunctions;         // junctions at this item's pins; not owned
    pinInstance* pins = nullptr; // one per symbol pin; owned array
    int pinCount = 0;

    epart() = default;
    ~epart() override;
    // Makes n empty pin-instance records (the old ones are freed).
    void allocatePins(int n);

    jnlist* junctions() override { return &pinJunctions; }
    const jnlist* junctionsConst() const override { return &pinJunctions; }
    int addJunction(junction* j) override;
    int isConnector() override { return 0; }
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
    // Each pin junction the page's junction list holds goes to its parked list, and back; 1
    // without a page.
    int parkJunctions(page* pg, int flag) override;
    int addJunctionsToPage(page* pg) override;
    // REFDES becomes an own, automatically assigned attribute with the text.
    int setRefdes(const char* text);
};

// Parts and hierarchical blocks. The page of a part is the page it is on, null while off a page.
class part : public epart {
public:
    pkgdef* packageDef = nullptr;               // not owned (the item's `package`)
    attrList* otherInstanceAttributes = nullptr;  // owned; made on first use
    page* onPage = nullptr;

    part() = default;
    ~part() override;

    int addToPage(page* pg, int flag) override;
    int removeFromPage(page* pg, int flag) override;
    schitem* clone() override;
    char* read(zfile* f, char* line, int size, int* message) override;
    int write(zfile* f, int writeFlags) override;
    int linkIntoList(page* pg) override;
    int setPage(page* pg, int flag) override;
    pkgdef* package() override { return packageDef; }
    schitem* newVersionCopy(page* pg) override;
    schitem* makeDeletionRecord(page* pg) override;
    int revertVersion(page* pg) override;

    // --- packaging (packaging.cpp) --------------------------------------------------------
    packageView* packageData = nullptr;  // the bound package as the model sees it; not owned

    // Binds the package (null: none); `packageDef` follows.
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
    // The package pin number of every pin, then SWAP and PIN(...) attributes; 0 or the last
    // package error.
    int assignPinNumbers(int redraw);
    // REFDES = [IMPL_] PKGREF GATE; 0.
    int deriveRefdes(unsigned flagMask);
    // GATE takes the text; REFDES and the pin numbers follow. The pin numbering's result.
    int setGate(const char* text);
    // The id, and with counters a numbered PKGREF (unless the user fixed it); 0.
    int assignId(std::uint32_t id, refdesCounters* counters);
    // What setting the reference designator of a packaged part means: PKGREF takes the text as
    // an automatic value and REFDES follows. 0. (`epart::setRefdes` sets REFDES itself.)
    int setPackageReference(const char* text);
    // The choices for "GATE" or "PKGTYPE" appended to names; their number.
    int packageChoices(const char* what, std::vector<std::string>* names);
    // The part record's reading with the package bound (the page reader calls it for parts).
    char* readPart(packageLibraries* libs, zfile* f, char* line, int size, int* message);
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

    // --- colours and stimuli (parts.cpp) -----------------------------------------------------
    // A part without views: its IMPL names the implementation (without regard to case). The
    // views' implementation files come with the implementation support: 0 for a part with views.
    int isImplementedBy(const char* name);
    // The implementation layer (MORIK) recolours an implemented part, else STIMULUS one with a
    // stimulus; 0: the part's own colours.
    int colourLayer();
    int draw(int mode) override;
    int showSelected(int selected) override;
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
    // The id, the counters' PKGREF, and the symbol's name "blocksym<id>".
    int assignId(std::uint32_t id, refdesCounters* counters);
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
    // 0, or 2908, 2801, 2837, 2890.
    int checkLabel(const char* label, page* pg);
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
    MARKER_NODE = 0, MARKER_CURRENT = 1, MARKER_VOLTAGEDIFF = 2, MARKER_VIEWPOINT = 3,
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
    // Shows a bias value (filled in with the view-point support; 0 here).
    virtual int setBiasValue(const char* value);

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
    int draw(int mode) override;
    int erase(int mode) override;
    int invalidate() override;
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
    int showSelected(int selected) override;
    int invalidate() override;
    int drawSelectedAt(int dx, int dy) override;
    int drawUnselectedAt(int dx, int dy) override;
    int drawAttribute(attribute* a, box* clip) override;
    int eraseAttribute(attribute* a) override;
    int edit(schematic* design, page* pg) override;
    char* read(zfile* f, char* line, int size, int* message) override;
    int connect(int mode) override;
    int disconnect(int mode) override;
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
