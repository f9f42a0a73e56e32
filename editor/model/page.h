// One sheet of a schematic design. The page owns every item placed on it in nine typed lists (every
// version of every item, deletion records included), its border, its own attributes (page number,
// title, simulation-only mark), its sheet size, the two time stamps and the touched list of the
// edit-step machinery, a second junction list for junctions taken out of the circuit, and four
// lists of instance attributes.
//
// The page reaches its design through `designLink`, which the design document implements; the
// model itself links no document code. Some operations are known by other names in the wire, bus
// and document code: setLocation = setOwner, addStandardAttributes = addPageAttributes (which gives
// only PAGETITLE and PAGENO there; the four are written here).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "editor/model/pagelists.h"

class attrList;
class hierPath;
class zborder;

// What the page needs of its design.
class designLink {
public:
    virtual ~designLink() = default;
    int modified = 0;  // the design's modified field
    // Marks the design modified; newChangeTime gives it a new change time.
    virtual void setModified(int newChangeTime) = 0;
    // The design's next free item id.
    virtual std::uint32_t nextItemId() = 0;
    virtual int pageCount() { return 0; }
    // The name of the root design (the parent's when there is one).
    virtual std::string rootName() { return std::string(); }
    // The root design's data-collection setting is "all data".
    virtual int collectsAllData() { return 0; }
    virtual void translatorValue(const char* name, char* buffer, int size);
    // The design's instance path text.
    virtual std::string instancePath() { return std::string(); }
    // 1 for a design with no parent (or its own parent): its hierarchical ports take stimuli.
    // The design document answers it; a link that cannot tell is taken as nested.
    virtual int isTopLevel() { return 0; }
};

// The design's record of one page (file position, number, title); it points back at the page.
// The design's page index extends it.
class pageLocation {
public:
    page* pg = nullptr;
    int number = 0;
    std::string title;
    long offset = -1;
    long length = 0;
};

// State word values and bits.
enum : int {
    PAGE_NEW = 1, PAGE_READ = 2, PAGE_TEMPFILE = 4, PAGE_MODIFIED = 0x08, PAGE_PROBLEMS = 0x20,
    PAGE_CHANGED = 0x40
};

// The modified state saved around a command that may be cancelled.
struct pageModifiedState {
    int state = 0;
    int designModified = 0;
};

class page {
public:
    jnlist junctions;
    partlist parts;
    portlist ports;
    culist wires;
    graphlst graphics;
    culist buses;
    simlist viewPoints;
    annlist annotations;
    markerlist markers;
    zborder* border = nullptr;            // owned
    attrList* pageAttributes = nullptr;   // owned
    int state = PAGE_NEW;
    pageLocation* location = nullptr;
    designLink* design = nullptr;
    int reserved = 0;
    int ownWidth = 0;
    int ownHeight = 0;
    int sheetLetter = 'A';
    int unitLetter = 'i';
    attrList* heldInstanceAttributes = nullptr;     // owned
    attrList* definedInstanceAttributes = nullptr;  // owned
    std::int32_t currentStamp = 1;   // the current edit step
    std::int32_t highestStamp = 1;   // the redo limit
    list2p touched;                  // items touched in the current edit step
    jnlist parkedJunctions;          // no page: iterated raw
    attrList* retiredInstanceAttributes = nullptr;  // refers only
    attrList* supersededDefinitions = nullptr;      // refers only
    int scopeOpen = 0;
    int stepBegun = 0;

    // The first argument is not used. The sheet letter comes from the configuration item
    // "pageSize" ('A' when that is no sheet letter), a user size from the user-size items.
    page(int ignored, designLink* design, pageLocation* location);
    virtual ~page();
    page(const page&) = delete;
    page& operator=(const page&) = delete;

    // The page check; 1 when sound.
    virtual int verify(int mode);

    // Deletes every item of every list (junctions first, then parts, ports, wires, graphics,
    // buses, annotations, view points and markers from tail to head, then the parked junctions)
    // and every page attribute; every list ends empty.
    void deleteEveryItem();
    void setLocation(designLink* newDesign, pageLocation* newLocation);
    int getNumber() const { return location ? location->number : 0; }
    std::uint32_t nextItemId();

    // --- adding and removing items -----------------------------------------------------------
    // The joining of parts, ports, wires and buses is filled in with the connection support; the
    // list, stamp and modified rules are complete.
    int addPart(part* p, list2p* rebuilt, int relinkOnly);
    int addPort(port* p, list2p* rebuilt, int relinkOnly);
    int addSimViewPoint(setviewpt* v, list2p* rebuilt, int relinkOnly);
    int addMarker(marker* m, list2p* rebuilt, int relinkOnly);
    copper* addWire(copper* w);
    copper* addBus(copper* b);
    int addGraphic(schGraph* g);
    int addAnnotation(annotation* a);
    int addJunction(junction* j);
    int removePart(part* p);
    int removePort(port* p);
    int removeGraphic(schGraph* g);
    int removeAnnotation(annotation* a);
    copper* removeWire(copper* w);
    copper* removeBus(copper* b);
    int removeSimViewPoint(setviewpt* v);
    int removeMarker(marker* m);
    int removeJunction(junction* j);
    // Joins the wire with every visible wire that touches it (a wire of an earlier step through its
    // version): the first touching wire absorbs the others and `w`; the absorbed wires go to
    // `rebuilt`. The surviving wire, or null when nothing touched (or a version failed).
    copper* mergeTouchingWires(copper* w, list2p* rebuilt);
    // Joins the bus with every visible bus that touches it (`bus::joinBus`; unnamed ones first,
    // one of an earlier step through its version). The bus that took `b` over, or null when `b`
    // (or its id) stands, nothing touched or a version failed. (The wire and bus code knows it as
    // joinBuses.)
    copper* mergeTouchingBuses(copper* b, list2p* changes);
    // Every bus gives its LABEL to its segments as member text (see `copper::propagateBusLabel`).
    void propagateBusLabels(int all);
    // Every bus clears its member texts and picks its label segment again.
    void resetBusLabelSegments();
    // Clears the marked-for-delete flag (0x10) of every current junction.
    void clearJunctionMarks();
    // The page's global and interface net names: global port labels into `globals` (value the
    // name), the nets of parts' hidden pins ("ipin(<pin>)" attributes) too; interface ports as
    // copies into `interfacePorts` (of two with one label, the one with a stimulus), else their
    // labels into `interfaceNames`. With `unlabelled`, interface ports without a label count too.
    // 0, or 2937 after reporting a hidden pin assigned to no net.
    int collectGlobalNets(attrList* globals, portlist* interfacePorts, attrList* interfaceNames, bool unlabelled);
    int parkJunction(junction* j);
    int unparkJunction(junction* j);

    // The visible current item with that id in any list (segments are found with their wire or
    // bus), or null. Junctions have no id and are not searched.
    schitem* findItem(std::uint32_t id) const;

    // --- drawing, state and attributes ------------------------------------------------------
    int draw(int mode);
    void markModified(int notifyDesign);
    int setAttributeValue(int id, const char* value);
    int setAttributeByName(const char* name, const char* value);
    attribute* findAttribute(const char* name, const char* value) const;
    int isSimulationOnly() const;
    void setSimulationOnly(int on);
    void clearBiasValues();
    void addStandardAttributes();
    void rootDesignName(std::string* out) const;
    // Forwarded to the design: a translator's value; the page's path text (the design's instance
    // path followed by the page number and ';').
    void translatorValue(const char* name, char* buffer, int size) const;
    void pathText(char* buffer, int size) const;
    // Sets the current device's extents to the drawable area of the page's sheet (with the
    // sheet-size table; nothing until then).
    void setDeviceExtents();
    marker* findMarker(const char* label, const char* node) const;
    void saveModifiedState(pageModifiedState* record) const;
    void restoreModifiedState(const pageModifiedState* record);

    // Every visible item gives up its instance attributes and takes its own back.
    void removeTargetAttributes();
    // Every visible item recomputes its attribute text extents (after a zoom change).
    void updateTextExtents();
    // Hands an item's junctions to another version: with mode 1 the item first parks its
    // junctions and a non-zero answer of that ends it; then, when `other` is given, the item moves
    // its junctions to it. The result of the last step.
    int linkVersions(schitem* item, schitem* other, int mode);

    // --- time stamps and versions -----------------------------------------------------------
    void advanceTimestamp();
    void stepBack();
    // The item's time stamp (and its owning wire's or bus's) becomes the current one.
    void stampItem(schitem* item);
    // The version of `item` for the current edit step: a not-reverted version in the touched
    // list with the same id (for an item without id, one whose ancestor is the item), else a new
    // one from the item's newVersionCopy, added to the touched list. Null when none can be made.
    schitem* versionFor(schitem* item);
    // Adds the item to the touched list unless it is there; 1 when added. removeTouched takes it
    // out (1 when it was there); clearTouched empties the list. Use these rather than the list's
    // own operations: they keep the look-up of versionFor in step.
    int addTouched(schitem* item);
    int removeTouched(schitem* item);
    void clearTouched();

    // The step machinery. beginStep discards the redo future and advances the time stamp, once
    // per step. commitStep deletes the transient versions of the touched list and empties it.
    // abortStep gives every version of the step up (its ancestor is current again), deletes them
    // and goes back to the time stamp before the step. discardRedo deletes every version later
    // than the current step (parked junctions included). undo makes the versions of the current
    // step invisible and their ancestors current again, passing over steps that changed no item
    // of the eight item lists; redo the reverse; each answers 1 when something changed and leaves
    // the items it made current in the touched list (the caller repaints them and commits).
    void beginStep();
    void discardRedo();
    void commitStep();
    void abortStep();
    int undo(hierPath* path = nullptr);
    int redo(hierPath* path = nullptr);
    // Junctions and screen areas of the touched items brought up to date. 0.
    int updateTouched(int rejoin);
    // The deletion record of an item for the current step (one per item and step), linked into
    // its list, stamped, with the item as its ancestor; null when none can be made.
    schitem* getDeletionRecord(schitem* item);
    // Deletes an item in the current step: its version for the step is made and dropped again and
    // a deletion record stands for it. 0, or 1 when no record could be made (the caller abandons
    // the step).
    int deleteInStep(schitem* item);
    // Forgets every earlier version and the redo future: one version of each item stays, at time
    // stamp 1, without ancestor.
    void clearHistory();
    int transferJunctions(schitem* older, schitem* newer, int mode) { return linkVersions(older, newer, mode); }

    // --- sheet ------------------------------------------------------------------------------
    // The drawable width and height (the page's own for X and x), sheet letter and unit letter;
    // each may be null.
    void getSheetSize(int* width, int* height, int* letter, int* unit) const;
    // The paper name and size of a letter (X and x: "User" and the page's own size); 1 for a
    // letter outside the table.
    int getSheetPaper(int letter, char name[5], int* width, int* height) const;
    // Takes the sheet: unit, own size, letter; a user size becomes the next user page's; PAGESIZE
    // names the paper; new pages take the letter; the page is marked modified.
    void setSheet(int width, int height, int letter, int unit);

private:
    void deleteItems(pageItemList& list, bool fromTail);
    // The touched items by id, and those without an id by their ancestor, so that finding the
    // version of an item in a step that touches a whole page stays linear.
    std::unordered_multimap<std::uintptr_t, schitem*> touchedIndex_;
    static std::uintptr_t touchedKey(const schitem* item);
};

// One edit step of a page, on the caller's stack: opened by the constructor, begun by the first
// change (or `begin`), committed when the caller said so (`commit`) and ended by `end` or the
// destructor; a step not committed is abandoned, leaving the lists as they were.
class pageEditScope {
public:
    page* pg;
    std::uint32_t flags = 0;  // 1 committed, 2 ended

    explicit pageEditScope(page* p) : pg(p) {
        if (pg) pg->scopeOpen = 1;
    }
    ~pageEditScope() {
        if (!(flags & 2)) end();
    }
    pageEditScope(const pageEditScope&) = delete;
    pageEditScope& operator=(const pageEditScope&) = delete;

    void begin() {
        if (pg && pg->scopeOpen && !pg->stepBegun) pg->beginStep();
    }
    void commit() { flags |= 1; }
    void end() {
        if (flags & 2) return;
        flags |= 2;
        if (!pg) return;
        if (flags & 1) {
            if (pg->stepBegun) pg->commitStep();
            pg->scopeOpen = pg->stepBegun = 0;
        } else {
            pg->abortStep();
        }
    }
};
