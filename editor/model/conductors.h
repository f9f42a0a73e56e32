// Wires and buses and their segments. A `copper` is the common base of a wire and a bus: its
// segments (owned, in the order they were added), the junctions that touch it (its own list
// without a page), its label segment, its bounds and the list of its older versions. A `segment`
// is one straight piece between two points; wire and bus segments differ in how they draw, place
// and label. Joining, splitting, labels and the records grow with the wire and bus support; the
// fields, the kinds and the operations the page and the versions rely on are here.
//
// The segment operations drawDragged and eraseDragged of the segment itself take an erase flag;
// the item-level operations of the same role are drawSelectedAt and drawUnselectedAt.
//
// The bus and copper code knows some segment operations by other names: placeNew =
// connectAfterPlace, copyShape = copyGeometry, versionCopy = copyItem, takeAttributes =
// takeAttributesFrom, takeRangeAttributes = takeAttributesInRange, overlapsCollinear =
// overlapsOrTouches; its sourceCopper (the copper a segment came from) is previousOwner. The
// page and wire code call two copper operations newEmptyCopper (= newEmpty) and connectWith
// (= connectCopper).
#pragma once

#include <string>

#include "editor/model/pagelists.h"

class bus;
class copper;
class wire;

class segment : public schitem {
public:
    point endPoint;                  // the second end; the first is the anchor
    copper* owner = nullptr;         // not owned
    copper* previousOwner = nullptr; // the wire it was taken from during the current edit

    explicit segment(const point* at = nullptr);

    point* getStart() { return &anchor; }
    point* getEnd() { return &endPoint; }
    int setStart(point p) { anchor = p; return 0; }
    int setEnd(point p) { endPoint = p; return 0; }
    copper* getOwner() const { return owner; }
    void setOwner(copper* c) { owner = c; }
    int isZeroLength() const { return anchor.equals(endPoint); }
    int containsPoint(const point& p) const;

    // Operations a segment adds, in table order.
    virtual int connectAfterPlace(page* pg, list2p* rebuilt) = 0;
    virtual segment* copyGeometry() = 0;
    virtual void drawDragged(int dx, int dy, int eraseFlag) = 0;
    virtual void eraseDragged(int dx, int dy, int eraseFlag) { drawDragged(dx, dy, eraseFlag); }
    virtual int hasLabel();
    virtual segment* copyItem(page* pg) = 0;
    virtual void setMemberName(const char*) {}
    virtual const char* getMemberName() const { return nullptr; }

    int addToPage(page* pg, int flag) override;
    int removeFromPage(page* pg, int flag) override;
    schitem* clone() override;
    char* read(zfile* f, char* line, int size, int* message) override;
    int write(zfile* f, int writeFlags) override;
    int linkIntoList(page* pg) override;
    int moveBy(point delta) override;
    int isConnector() override { return 1; }
    int isPointAt(point* p) override;
    schitem* ownerCopper() override;
    const schitem* ownerCopperConst() const override;
    void bounds(box* out) override;
    int isOnlySegment() override;
    int verify(int a) override;
};

class wireseg : public segment {
public:
    using segment::segment;
    int connectAfterPlace(page* pg, list2p* rebuilt) override;
    segment* copyGeometry() override;
    void drawDragged(int dx, int dy, int eraseFlag) override;
    segment* copyItem(page* pg) override;
    schitem* clone() override;
    int addToPage(page* pg, int flag) override;
    int linkIntoList(page* pg) override;
};

class busseg : public segment {
public:
    std::string memberText;  // member or sub-bus name shown for this segment

    using segment::segment;
    int connectAfterPlace(page* pg, list2p* rebuilt) override;
    segment* copyGeometry() override;
    void drawDragged(int dx, int dy, int eraseFlag) override;
    segment* copyItem(page* pg) override;
    void setMemberName(const char* name) override { memberText = name ? name : ""; }
    const char* getMemberName() const override {
        return memberText.empty() ? nullptr : memberText.c_str();
    }
    int hasLabel() override;
    schitem* clone() override;
    int addToPage(page* pg, int flag) override;
    int linkIntoList(page* pg) override;
};

class copper : public schitem {
public:
    jnlist junctionList;          // every junction touching this copper; no page: iterated raw
    list2p segments;              // segment*, owned
    segment* labelSegment = nullptr;
    box extent{-1, -1, 0, 0};     // bounds of the live segments; x1 = y1 = -1: unset
    culist* ancestors = nullptr;  // older versions; the list is owned, not the versions
    page* onPage = nullptr;       // the page the copper was last entered on

    // A fresh empty attribute list: a copper always has one.
    copper();
    ~copper() override;

    // Appends the segment and makes this copper its owner.
    void addSegment(segment* s);
    int segmentCount() const { return segments.last + 1; }
    // Recomputes the bounds from the live segments.
    void updateBounds();

    // Operations a copper adds, in table order.
    virtual segment* newSegment(const point* at) = 0;
    virtual copper* newEmpty() = 0;
    virtual int absorbWire(page* pg, copper* other, list2p* changes);
    virtual int absorbBus(page* pg, copper* other, list2p* changes);
    virtual int connectCopper(copper* other, int zero, page* pg, list2p* changes);
    virtual int connectFromBus(copper* busItem, int zero, page* pg, list2p* changes);
    virtual int connectFromWire(copper* wireItem, int zero, page* pg, list2p* changes);
    virtual int connectToItem(schitem* item, page* pg, list2p* changes);
    virtual int kindMapping(int value);
    virtual unsigned checkLabel(const char* textValue, page* pg);
    virtual int connectPin(page* pg, junction* j, schitem* partItem, const char* pinName,
                           const char* copperName, int pinIndex);
    virtual int splitSegment(segment* s, point* at, page* pg, list2p* changes);
    virtual int setSegmentLabel(page* pg, segment* s, const char* textValue, int flag);
    virtual int joinOnPage(page* pg, list2p* changes);

    schitem* clone() override { return nullptr; }  // new versions come from newVersionCopy
    int removeFromPage(page* pg, int flag) override;
    int moveBy(point delta) override;
    jnlist* junctions() override { return &junctionList; }
    const jnlist* junctionsConst() const override { return &junctionList; }
    int addJunction(junction* j) override;
    void collectForRejoin(list2p* items) override;
    schitem* ownerCopper() override { return this; }
    const schitem* ownerCopperConst() const override { return this; }
    void bounds(box* out) override;
    int setPage(page* pg, int flag) override;
    int draw(int mode) override;
    int verify(int a) override;
    // The net name of the whole wire or bus: its LABEL value (null when unlabelled); *isPin 0.
    char* signalName(int pin, int* isPin) override;
};

class wire : public copper {
public:
    wire() = default;
    segment* newSegment(const point* at) override { return new wireseg(at); }
    copper* newEmpty() override { return new wire; }
    int kindMapping(int value) override { return value - 1; }
    int addToPage(page* pg, int flag) override;
    int removeFromPage(page* pg, int flag) override;
    char* read(zfile* f, char* line, int size, int* message) override;
    int write(zfile* f, int writeFlags) override;
    int linkIntoList(page* pg) override;
    schitem* newVersionCopy(page* pg) override;
    schitem* makeDeletionRecord(page* pg) override;
    int revertVersion(page* pg) override;
    // The wire side of a junction record: "+ w <id>".
    int writeJunctionSide(zfile* f, jconnArray* conns) override;
};

class bus : public copper {
public:
    bus() = default;
    segment* newSegment(const point* at) override { return new busseg(at); }
    copper* newEmpty() override { return new bus; }
    int kindMapping(int) override { return 0; }
    int addToPage(page* pg, int flag) override;
    int removeFromPage(page* pg, int flag) override;
    char* read(zfile* f, char* line, int size, int* message) override;
    int write(zfile* f, int writeFlags) override;
    int linkIntoList(page* pg) override;
    schitem* newVersionCopy(page* pg) override;
    schitem* makeDeletionRecord(page* pg) override;
    int revertVersion(page* pg) override;
    // The bus side of a junction record: "+ b <id>", then one member name a line when every
    // connection names a member; 2805 (after the other lines) for a member that cannot be named.
    int writeJunctionSide(zfile* f, jconnArray* conns) override;
};

// Deletion records of wires and buses: the id and the version fields only.
class delWire : public wire {
public:
    delWire() { flags |= ITEM_DELETION_RECORD; }
    DELETION_RECORD_ENTRIES
};

class delBus : public bus {
public:
    delBus() { flags |= ITEM_DELETION_RECORD; }
    DELETION_RECORD_ENTRIES
};
