// The base of every object on a schematic page: parts, blocks, ports, markers, view points,
// annotations, wires and buses with their segments, junctions, graphic items and the deletion
// records of each kind. It carries the item id, the anchor, the attribute lists, the flag word and
// the version chain on which edit steps, undo and redo rest.
//
// Versions. An edit never changes an item of an earlier edit step: it asks the item for its version
// of the current step (`makeNewVersion`), a new object of the same class with the same id, linked to
// the older one (its ancestor) and stamped with the page's current time stamp; the older version is
// marked superseded. Undo lowers the page's time stamp, so the newer versions become invisible and
// their ancestors current again; redo raises it.
//
// Attribute sharing. A new version's attribute list holds its ancestor's attributes as a shared
// leading run (flagged borrowed) that ends at the list's mark; attributes added later stand behind
// the mark and belong to the version alone. An operation that changes a shared attribute first
// replaces it in this version's list by a copy (copy on write), so the ancestor stays intact.
//
// The operations are grouped by role below. Every virtual operation has a neutral body here
// (nothing done, 0 or null); the item classes
// override what they support. Some operations are known by other names in the wire, bus and
// hierarchy code; the names used here and the other names they go by:
//   positionRef = getPosition              enclosedBy = selectInBox
//   pickAt = hitTest                       applyAttribute = setAttribute
//   checkAttributeValue = validateAttribute  pickAttribute = attributeAt
//   drawSelectedAt = drawDragged           drawUnselectedAt = eraseDragged
//   showSelected = drawHighlighted         connect = drawJunctions
//   disconnect = eraseJunctions            junctions / junctionsConst = junctionList / junctionListConst
//   connectAt = dragEndpoint               connectedItem = removeJunction
//   findJunction = connectionCountAt       collectJoinedItems = resolveJunctions
//   collectForRejoin = gatherCopper        writeJunctionSide = writeConnection
//   ownerCopper / ownerCopperConst = owningCopper / owningCopperConst
//   signalName = getName                   bounds = getBounds
//   fullBounds = getExtent                 setAncestor = addAncestor
//   ancestor = getAncestor                 newVersionCopy = duplicate
//   linkIntoList = reinstate               addJunctionsToPage = unparkJunctions
//   moveJunctionsTo = relinkJunctions      copyFrom = copyForVersion
//   pinInstanceAt = pinInstance (the operation; the record class keeps that name)
#pragma once

#include <cstdint>
#include <string>

#include "editor/draw/gprim.h"
#include "editor/foundation/geometry.h"

class attribute;
class attrList;
class dragContext;  // rubber-band drag of the editing window
class hierPath;     // a path of block instances from the root design
class jconnArray;   // connections of one junction side
class jnlist;
class junction;
class list2p;
class messageLink;  // where a connection check reports
class page;
class pinInstance;
class pkgdef;            // package definition (libraries)
class placementVisitor;  // receives a block's placement
class scalarArray;
class schematic;  // the design document
class symdef;     // symbol definition (libraries)
class zfile;

// Flag word of an item.
enum : std::uint32_t {
    ITEM_SELECTION = 0x00F,        // selection state: 1 selected; 2, 3 one end of a segment
    ITEM_MARKED_DELETE = 0x010,    // marked for deletion; drawing skips it
    ITEM_SUPERSEDED = 0x040,       // a newer version is current
    ITEM_DELETION_RECORD = 0x080,  // stands for the removal of the item
    ITEM_TRANSIENT = 0x100,        // deleted when its edit step is committed or abandoned
    ITEM_SEGMENT_EDIT = 0x200,     // owning wire or bus during a segment edit
    ITEM_VISITED = 0x400,          // netlist walk mark
    ITEM_REVERTED = 0x800,         // given up by an abandoned edit step
    ITEM_CONSTRUCTION_BITS = 0xFFF
};

class schitem {
public:
    // Ordered so that no member leaves a gap: a read page holds several items a part.
    std::uint32_t itemId = 0;  // shared by all versions; 0 until assigned
    std::uint32_t flags = 0;
    point anchor;                    // placement point in page coordinates
    attrList* attributes = nullptr;  // owned; a leading run may be shared with older versions
    schitem* older = nullptr;        // the ancestor: the version this one replaces
    std::int32_t stamp = 0;          // edit step in which this version became current
    // The item's slot in its page's spatial index (spatialindex.h), which alone reads it and takes
    // it only where that slot holds this item: a number left from another index, a cleared one or
    // a copy names nothing. Kept here rather than in a table of the index: at a page of 10,000
    // parts that table was 0.4 MB.
    std::uint32_t indexSlot = 0xFFFFFFFFu;

    schitem() = default;
    schitem(const schitem&) = delete;
    schitem& operator=(const schitem&) = delete;
    virtual ~schitem();

    int selection() const { return static_cast<int>(flags & ITEM_SELECTION); }
    int isSelected() const { return selection() == 1; }
    int isDeletionRecord() const { return (flags & ITEM_DELETION_RECORD) ? 1 : 0; }
    int isSuperseded() const { return (flags & ITEM_SUPERSEDED) ? 1 : 0; }

    // The own attributes that instance attributes displaced (owned; a leading run may be shared
    // with older versions, as in `attributes`), or null. Few items have any: the lists are kept
    // beside the items, looked up by the item, so that the others carry no pointer for them.
    attrList* savedAttributes() const;
    // Makes `list` the item's saved attributes (null: none); a list it had is not deleted.
    void setSavedAttributes(attrList* list);

    // --- the virtual operations, by role ---------------------------------------------------

    // Records and identity: the file record, the description, the id and the page lists
    virtual char* read(zfile* f, char* line, int size, int* message) = 0;
    virtual int write(zfile* f, int writeFlags) = 0;
    virtual char* describe(char* buffer, int size);
    virtual void setId(std::uint32_t id, bool derived);
    virtual schitem* clone() = 0;
    virtual int addToPage(page* pg, int flag) = 0;
    virtual int removeFromPage(page* pg, int flag) = 0;
    virtual int linkIntoList(page* pg) = 0;
    virtual int setPage(page* pg, int flag);
    virtual int verify(int mode);

    // Placement and shape: where the item lies and how it turns, mirrors, moves and measures
    virtual point* positionRef();
    virtual void setPosition(point p);
    virtual int moveBy(point delta);
    virtual int dragBy(dragContext* context, point delta, int flag);
    virtual int canRotate();
    virtual int canMirror();
    virtual int canRotateAt(point* centre, point* shift);
    virtual int canMirrorAt(point* centre, point* shift);
    virtual int rotate(point* centre);
    virtual int mirror(point* centre);
    virtual int angle();
    virtual int isMirrored();
    virtual void bounds(box* out);
    virtual void fullBounds(box* out);
    // The bounds without the texts fullBounds adds, and 1 when it adds some (which textsWithin
    // then judges). Base: fullBounds, 0.
    virtual int boundsBeforeTexts(box* out);
    // Whether the texts fullBounds adds lie within `area`, judged without measuring each text;
    // false where that is not known. Base: false.
    virtual bool textsWithin(const box& area);
    virtual void accumulateExtent(box* out);
    virtual void transformPoint(point* out, point* symbolPoint);
    virtual int graphicVertices(scalarArray* vertices, scalarArray* second);
    virtual int hasGraphic();
    virtual gprim* makeGraphic();
    virtual gprim* graphic();
    virtual int resizeOutline(int a, int b);
    virtual int setGraphic(gprim* prim, int flag);
    virtual int hasEndAt(point* p);
    virtual int segmentGroup();
    virtual int isOnlySegment();
    virtual void addSegmentBetween(int a, int b, int c);
    virtual int segmentHook(int a);

    // Picking and finding: what lies under a point or inside an area
    virtual schitem* enclosedBy(box* area, int flag);
    virtual schitem* pickAt(point* p, int flag, int* out, list2p* picks);
    virtual attribute* pickAttribute(point* p, schitem** owner, int a, pickRecord* out);
    virtual int isPointAt(point* p);
    virtual int distanceFromCenter(point* p);
    virtual int distanceToOutline(point* p);
    virtual int distanceTo(point* p);
    virtual void fillPickInfo(pickRecord* record, point* p);
    virtual int comparePicks(pickRecord* a, pickRecord* b);
    virtual int textHit(point p);
    virtual int matches(attrList* search, list2p* hits);
    virtual int pinAtPoint(point* p, int a, schitem** item, int* pin, int b, int* out2, int c);
    virtual int nearestPinDistance(point* p, schitem** item, int* pin, int* signal);

    // Painting: every operation draws on the device it is given (null: nothing is drawn)
    virtual int draw(drawenv* dev, int mode);
    virtual int erase(drawenv* dev, int mode);
    virtual int invalidate(drawenv* dev);
    virtual int drawSelectedAt(drawenv* dev, int dx, int dy);
    virtual int drawUnselectedAt(drawenv* dev, int dx, int dy);
    virtual int showSelected(drawenv* dev, int selected);
    virtual int drawAttribute(drawenv* dev, attribute* a, box* clip);
    virtual int eraseAttribute(drawenv* dev, attribute* a);
    virtual int invalidateAttribute(drawenv* dev, attribute* a, int flag);
    virtual int drawAttributeDragImage(drawenv* dev, point delta, attribute* a);
    virtual int drawAttributeDragImageDefault(drawenv* dev, point delta, attribute* a);
    virtual int drawDragImage(drawenv* dev, int dx, int dy, int a, int flag);
    virtual int drawDragImageDefault(drawenv* dev, int dx, int dy, int a);
    virtual int connect(drawenv* dev, int mode);
    virtual int disconnect(drawenv* dev, int mode);
    virtual void makeRubberBand(dragContext* context, int a);
    virtual void drawPinAttribute(drawenv* dev, pinInstance* pin, attribute* a, int mode);
    virtual void erasePinAttribute(drawenv* dev, pinInstance* pin, attribute* a);
    virtual void drawPinAttributeInverted(drawenv* dev, pinInstance* pin, attribute* a, point* offset);
    virtual void drawPinAttributeInvertedAgain(drawenv* dev, pinInstance* pin, attribute* a, point* offset);
    virtual void drawPinLeader(drawenv* dev, pinInstance* pin, attribute* a, point* offset, int mode);
    virtual void erasePinLeader(drawenv* dev, pinInstance* pin, attribute* a, point* offset, int mode);
    virtual void invalidatePinLeader(drawenv* dev, pinInstance* pin, attribute* a);

    // Editing: dialogs, text editing and attributes
    virtual int edit(schematic* design, page* pg);
    virtual int editAttributes(schematic* design, page* pg, int flag);
    virtual int beginTextEdit();
    virtual int endTextEdit();
    // On OK *a becomes the edited attribute; the attribute it replaced leaves the list and is not
    // deleted (the caller, who passed it in, deletes it when it was this item's own).
    virtual int applyAttribute(attribute** a, int* removed, page* pg, schematic* design);
    virtual int setMatchingAttributes(attribute* a, int b, int c);
    virtual unsigned checkAttributeValue(attribute* a, int mode, int* out);
    virtual int replaceAttributes(attrList* list, attribute* a, page* pg, schematic* design);
    // Takes `a` out of the list (a simulation result is only hidden); the caller keeps `a`. The
    // result is the item's own attribute that an instance attribute had displaced, or null.
    virtual attribute* removeAttribute(attribute* a, page* pg, schematic* design);
    virtual attribute* moveAttribute(attribute* a, int dx, int dy);
    virtual int attributePlacement(attribute* a, point* out);
    virtual void updateAttributeExtents();
    virtual void clearBiasValues();
    virtual int setLayerVisible(int layer, int visible, int a, int b);
    virtual int countAttributesOnLayer(int layer, int* state);
    virtual attribute* assignLabel(schematic* design, int mode, char* name, int* changed, int* replaced);
    virtual int displaceAttribute(attribute* instanceAttribute);
    virtual int removeTargetAttributes();
    virtual int releaseTargetAttributes(page* pg);
    virtual int keepTargetAttributes();
    virtual int replacePinAttribute(pinInstance* pin, attribute* oldAttribute, attribute* newAttribute);
    virtual int removePinAttribute(pinInstance* pin, attribute* a);
    virtual int applyPinAttribute(pinInstance* pin, attribute* a, int* flag);
    virtual void movePinAttribute(pinInstance* pin, attribute* a, int dx, int dy);
    virtual void pinAttributePlacement(pinInstance* pin, attribute* a, point* out);

    // Connectivity and netlist: junctions, pins, signal names and packages
    virtual int isConnector();
    virtual jnlist* junctions();
    virtual const jnlist* junctionsConst() const;
    virtual int connectAt(point* p, int dx, int dy, int a, int b, schitem* other);
    virtual int connectedItem(junction* j, bool refreshDots, page* pg);
    virtual int addJunction(junction* j);
    virtual int replaceJunction(junction* oldJunction, junction* newJunction);
    virtual int findJunction(junction* j, point* p);
    virtual int collectJoinedItems(list2p* items);
    virtual void collectForRejoin(list2p* items);
    virtual int writeJunctionSide(zfile* f, jconnArray* conns);
    virtual schitem* ownerCopper();
    virtual const schitem* ownerCopperConst() const;
    virtual unsigned checkConnections(messageLink* link, page* pg);
    virtual char* signalName(int pin, int* isPin);
    virtual int pinIndexByName(const char* pinNumber);
    virtual char* pinNetName(int pin);
    virtual symdef* symbolDef();
    virtual pkgdef* package();
    virtual int packageGateInfo(char* name, int* out);
    virtual char* pinDisplayName(int pin, char* buf, int size);
    virtual int resolveSymbol(int a, int b, int c);
    virtual const pinInstance* pinInstanceConst(int pin) const;
    virtual int pinIndexOfName(const char* name);
    virtual pinInstance* pinInstanceAt(int pin);  // the pin-instance record of a pin index
    virtual pinInstance* pinInstanceOfName(const char* name);
    virtual void markJunctionsForDelete();
    virtual int stimulusInfo(char* buf, int size, int* kind, char* buf2, int size2);
    virtual int layoutLinkName(char* buf, int size, int* out);
    virtual int pathText(char* buf, int size, int flags);
    // Passes a family and implementation change to the design below the item (blocks); 0.
    virtual int updateSymbolBelow(const char* implementation, const char* family, int updateBelow);

    // Blocks and hierarchy: views, block pins and the placement visitor
    virtual int isBlock();
    virtual int editBlockSetup(page* pg);
    virtual char* viewFileName(const char* view);
    virtual unsigned resolveView(schematic** out, const char* view, int a, int b);
    virtual int hasViews();
    virtual int editBlockPins(int a, int b);
    virtual int blockPinAt(int a, int b);
    virtual int rebuildBlockPins(int a, page* pg);
    virtual int passPlacement(placementVisitor* visitor, int flag);
    virtual int cloneBlockSymbol(symdef** out);

    // Markers: the marker viewer's records
    virtual int markerViewerRecord(int id, int kind, char* label, int labelSize, char* expression, int expressionSize,
                                   hierPath* path, int flag);
    virtual int findTwinMarker(int a);
    virtual int setMarkerNode(int a);
    virtual int markerViewerUpdate(page* pg, int arg);

    // Versions and undo: the edit steps' history of the item
    virtual int undoVersion(page* pg);
    virtual int redoVersion(page* pg);
    virtual int setAncestor(schitem* ancestorItem);
    virtual int hasAncestor();
    virtual schitem* ancestor();
    virtual schitem* newVersionCopy(page* pg);
    virtual schitem* makeDeletionRecord(page* pg);
    virtual schitem* makeNewVersion(page* pg);
    virtual int detachFromHistory();
    // The junctions() an item holds that the page's junction list has go to its parked list, and
    // back; 1 without a page, 0 for an item without junctions. Parts add their instance attributes.
    virtual int parkJunctions(page* pg, int flag);
    virtual int addJunctionsToPage(page* pg);
    virtual int moveJunctionsTo(page* pg, schitem* other);
    virtual int revertVersion(page* pg);

    // --- non-virtual services ------------------------------------------------------------
    // Initialises this item as a copy of `source` for a clone or a new version: id, anchor and
    // flags whole; the attributes (and saved attributes) shared as a leading run. The ancestor and
    // the time stamp are not copied. 0, or 1 when a list cannot be made.
    int copyFrom(page* pg, const schitem& source);
    // 1 when `old` is not in the list; otherwise replaces it (symbol-owned to the front, others
    // behind) and returns 0.
    int replaceAttribute(attribute* old, attribute* replacement);
    attribute* findAttribute(const char* name) const;
    attribute* findSavedAttribute(const char* name) const;
    // The netlist name of the net a wire, bus or view point lies on (filled in with the net-name
    // support; 1 here: no name).
    int hierarchicalNetName(int kind, hierPath* path, char* out, int size);
    // The netlist name of the net the item lies on (kind 3 a view point, 0 a wire or bus), with
    // `prefix` (the design's hierarchy path text) in front where the name is local: 0 and the whole
    // name (never cut); -1 without a junction list; else 2736 (kind 3) or 2845, or 2847 for kind
    // 0 when only unlabelled wires or buses are joined, and `out` empty.
    int hierarchicalNetName(int kind, const char* prefix, std::string& out);
    // The attribute that an edit of `a` must change: `a` itself when this item owns it, else a
    // copy that replaces it in this item's list (behind the mark). Null when `a` is not here.
    attribute* ownAttributeFor(attribute* a);

    // The program's one switch that lets a search match items already selected (the editing
    // windows' searches read it too); the setter returns the previous value.
    static int findIncludesSelected();
    static int setFindIncludesSelected(int on);
};

// The entries every deletion record shares: it stands for a removal and draws, picks, encloses
// and writes nothing, and is sound as it is. A record class also makes its own version copy.
#define DELETION_RECORD_ENTRIES                                              \
    int draw(drawenv*, int) override { return 0; }                           \
    int erase(drawenv*, int) override { return 0; }                          \
    int write(zfile*, int) override { return 0; }                            \
    schitem* pickAt(point*, int, int*, list2p*) override { return nullptr; } \
    schitem* enclosedBy(box*, int) override { return nullptr; }              \
    int verify(int) override { return 1; }                                   \
    schitem* newVersionCopy(page* pg) override;

// 1 when `candidate` ranks before `best` (rank, then distance to the shape, then to the bounds).
int isPickBetter(const pickRecord& candidate, const pickRecord& best);
// Copies the id of `item` into a new deletion record; 1 when the item is missing.
int initDeletionRecord(schitem* record, const schitem* item);
// The item check of a list entry: a null entry is reported ("schitem, invalid object") and fails.
int verifyItem(schitem* item, int mode);
