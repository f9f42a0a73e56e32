// Wires and buses and their segments. A `copper` is the common base of a wire and a bus: its
// segments (owned, in the order they were added), the junctions that touch it (its own list
// without a page), its label segment, its bounds and the list of its older versions. A `segment`
// is one straight piece between two points; wire and bus segments differ in how they draw, place
// and label. Joining, splitting, labels and the records grow with the wire and bus support; the
// fields, the kinds and the operations the page and the versions rely on are here.
//
// The segment operations drawDragged and eraseDragged of the segment itself take an erase flag
// (the bus code calls the rubber band drawOffset); the item-level operations of the same role
// are drawSelectedAt and drawUnselectedAt (the bus code's item-level drawDragged), and the
// highlighted drawing is showSelected (drawHighlighted).
//
// The bus and copper code knows some segment operations by other names: placeNew =
// connectAfterPlace, copyShape = copyGeometry, versionCopy = copyItem, takeAttributes =
// takeAttributesFrom, takeRangeAttributes = takeAttributesInRange, overlapsCollinear =
// overlapsOrTouches; its sourceCopper (the copper a segment came from) is previousOwner. The
// page and wire code call two copper operations newEmptyCopper (= newEmpty) and connectWith
// (= connectCopper).
#pragma once

#include <functional>
#include <string>

#include "editor/model/pagelists.h"

// Message numbers of the wire and segment records and labels.
constexpr int msgWireFormat = 2822;          // "Invalid wire or segment format"
constexpr int msgNoSegments = 2859;          // "Wire or bus contains no segments - ignoring"
constexpr int msgLabelInUse = 2824;          // "This label is already in use on the page"
constexpr int msgWireManySignals = 2825;     // "This label specifies more than one signal for a wire"
constexpr int msgWireNotInBus = 2834;        // "Wire not in bus's list of signals"
constexpr int msgWireLabelFormat = 2838;     // "Bad format in wire label"
constexpr int msgLabeledWiresMerged = 2940;  // "Labeled wires merged."
constexpr int msgBusLabelFormat = 2835;      // "Acceptable bus labels must be A[0-5] or CLK,CLKA,CLKD"

class block;
class bus;
class copper;
class epart;
class pinInstance;
class wire;

// A copper's one attribute line as its read met it, and the attribute it gave the copper; `taken`
// when the first segment's first attribute line was the same line (a label the file gives a wire
// is written on the wire and on its segment alike).
struct copperLineEcho {
    const char* bytes = nullptr;
    const attribute* made = nullptr;
    bool taken = false;
};

class segment : public schitem {
public:
    // A wire's segments come from a pool (a bus segment, larger, from the heap).
    static void* operator new(std::size_t bytes);
    static void operator delete(void* p, std::size_t bytes);

    point endPoint;                   // the second end; the first is the anchor
    copper* owner = nullptr;          // not owned
    copper* previousOwner = nullptr;  // the wire it was taken from during the current edit

    // No attribute list until the segment gets its first attribute.
    explicit segment(const point* at = nullptr);
    // The owner drops the segment from its segment list first.
    ~segment() override;

    point* getStart() { return &anchor; }
    point* getEnd() { return &endPoint; }
    int setStart(point p) {
        anchor = p;
        return 0;
    }
    int setEnd(point p) {
        endPoint = p;
        return 0;
    }
    copper* getOwner() const { return owner; }
    void setOwner(copper* c) { owner = c; }
    int isZeroLength() const { return anchor.equals(endPoint); }
    int containsPoint(const point& p) const;
    // The matching end (the start is tested first), or null.
    point* endAt(const point& p);
    // 0 no end inside (border included), 1 both ends, 2 only the end point, 3 only the start.
    int endsInRect(const box& r) const;
    // 1 when the other segment's start or end lies on this one.
    int touches(const segment& o) const;
    // The same two end points in either order.
    int sameEnds(const segment& o) const;
    // Collinear with this one and sharing at least one point / more than one point.
    int overlapsOrTouches(const segment& o) const;
    int overlaps(const segment& o) const;
    // Distance from p to the segment and the nearest point in *q (when given); with a tolerance
    // (not -1), -1 when farther than it.
    int nearestPoint(const point& p, point* q, int tolerance) const;
    // Takes the other segment's attributes (a LABEL or TAG this one has stays with the other).
    void takeAttributesFrom(segment* o);
    // Places a LABEL or TAG attribute beside the segment, clear of the other shown attributes.
    void layoutLabel(attribute* a);
    // The placed LABEL and TAG attributes of `from` that lie within this segment's extent move here.
    void takeAttributesInRange(segment* from);
    // The segment's attribute matching x (by id or name) takes x's value (a shared one is
    // replaced by an own copy first); 1 when the segment has none.
    int applyAttributeValue(const attribute* x);
    // The segment shows the text as its LABEL: its own one takes it (an own copy when shared), or
    // a new one on the WIRELABEL layer is laid out beside the segment.
    void showLabel(const char* textValue);
    // The wire or bus the segment belongs to takes the LABEL `textValue` (as it stands, no
    // version made) and the segment shows it; *changed 1 when it did. The copper's LABEL.
    attribute* assignLabel(schematic* design, int mode, char* textValue, int* changed, int* replaced) override;
    // Edit > Label and the double click on a segment: the label `textValue`, or the text typed
    // into the attribute value editor (the current label offered) when it is null, goes to the
    // wire's version for the page's step, shown on this segment's copy there. The label's checks
    // are reported; a label they refuse, an unchanged one and Cancel change nothing (null). The
    // segment's copy in the new version, *changed 1, when the label changed.
    segment* relabel(page* pg, const char* textValue, int* changed);
    // Takes the attribute out of the segment's list and deletes it unless it is shared or owned
    // elsewhere (the copy of a whole label the segment shows is its own).
    void dropAttribute(attribute* a);

    // Operations a segment adds, in table order.
    virtual int connectAfterPlace(page* pg, list2p* rebuilt) = 0;
    virtual segment* copyGeometry() = 0;
    virtual void drawDragged(drawenv* dev, int dx, int dy, int eraseFlag) = 0;
    virtual void eraseDragged(drawenv* dev, int dx, int dy, int eraseFlag) { drawDragged(dev, dx, dy, eraseFlag); }
    virtual int hasLabel();
    virtual segment* copyItem(page* pg) = 0;
    virtual void setMemberName(const char*) {}
    virtual const char* getMemberName() const { return nullptr; }

    int addToPage(page* pg, int flag) override;
    int removeFromPage(page* pg, int flag) override;
    schitem* clone() override;
    char* read(zfile* f, char* line, int size, int* message) override;
    // The read of a copper's segment, given the copper's one attribute line (`echo`; null when
    // the copper has not exactly one): a first attribute line of the same bytes gives a copy of the
    // attribute that line gave the copper, which is what reading it again gives.
    char* readInCopper(zfile* f, char* line, int size, int* message, copperLineEcho* echo);
    int write(zfile* f, int writeFlags) override;
    int linkIntoList(page* pg) override;
    int moveBy(point delta) override;
    // Leaves the owner, then moves by the drag state (2 the end point only, 3 the start only,
    // else both); 1 when the segment became zero length (it is then in flux).
    int dragBy(dragContext* context, point delta, int flag) override;
    // The wire or bus a placed segment goes into, entered on the page and holding the segment:
    // the one it was taken from in this edit when that one is in flux (the older version's
    // attributes come back to it), else a new one with a fresh id whose ancestor is that older
    // version. The copper adopts the segment's attributes it lacks.
    copper* placingCopper(page* pg, list2p* changes, bool asBus);
    // A drawn or pasted segment: a fresh id when new, then `connectAfterPlace`.
    int placeOnPage(page* pg);
    // The deletion record of a segment is the record of its wire or bus (null without a page or
    // an owner).
    schitem* makeDeletionRecord(page* pg) override;
    // Drawing on the segment's layer (WIRE or BUS): the line in the layer's colour and width with
    // the copy operation, then the attributes; nothing when the layer is hidden or the segment is
    // marked for deletion.
    int drawOn(drawenv* dev, int layer);
    int eraseOn(drawenv* dev, int layer);
    // The highlighted line: SELECTION colour when selected, else the layer's.
    int showOn(drawenv* dev, int layer, int selected);
    // The dragged line inverting the screen (drawn twice, the screen is back); the colour is set
    // only when a layer is given for it.
    int invertDragged(drawenv* dev, int dx, int dy, int widthLayer, int colourLayer);
    // The rubber band: RUBBERBAND colour, the layer's width, negated exclusive or; dotted with
    // the flag, dashed when the device dashes rubber bands.
    void rubberBand(drawenv* dev, int dx, int dy, int flag, int widthLayer);
    // Takes the segment out of its wire or bus; a wire left empty leaves the page in flux.
    int detachFromOwner(page* pg);
    int isConnector() override { return 1; }
    // Never a segment in flux; a hit within the tolerance, the distance in *out.
    schitem* pickAt(point* p, int tolerance, int* out, list2p* picks) override;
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
    // The rubber band on the WIRE layer's width.
    void drawDragged(drawenv* dev, int dx, int dy, int eraseFlag) override;
    int draw(drawenv* dev, int mode) override;
    int erase(drawenv* dev, int mode) override;
    int drawSelectedAt(drawenv* dev, int dx, int dy) override;
    int drawUnselectedAt(drawenv* dev, int dx, int dy) override;
    int showSelected(drawenv* dev, int selected) override;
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
    void drawDragged(drawenv* dev, int dx, int dy, int eraseFlag) override;
    segment* copyItem(page* pg) override;
    void setMemberName(const char* name) override { memberText = name ? name : ""; }
    const char* getMemberName() const override { return memberText.empty() ? nullptr : memberText.c_str(); }
    int hasLabel() override;
    schitem* clone() override;
    // A fresh id, then placed as a new bus segment.
    int addToPage(page* pg, int flag) override;
    int linkIntoList(page* pg) override;
    // On the BUS layer (not when hidden or marked for deletion), then the attributes.
    int draw(drawenv* dev, int mode) override;
    int erase(drawenv* dev, int mode) override;
    // The dragged picture inverts the screen under it in the BUS colour; the rubber band
    // (`drawDragged`) is combined with a negated exclusive or in the RUBBERBAND colour. Either
    // drawn twice puts the screen back.
    int drawSelectedAt(drawenv* dev, int dx, int dy) override;
    int drawUnselectedAt(drawenv* dev, int dx, int dy) override;
    int showSelected(drawenv* dev, int selected) override;
};

class copper : public schitem {
public:
    jnlist junctionList;  // every junction touching this copper; no page: iterated raw
    list2p segments;      // segment*, owned
    segment* labelSegment = nullptr;
    box extent{-1, -1, 0, 0};     // bounds of the live segments; x1 = y1 = -1: unset
    culist* ancestors = nullptr;  // older versions; the list is owned, not the versions
    page* onPage = nullptr;       // the page the copper was last entered on

    // No attribute list until the copper gets its first attribute (as a segment).
    copper();
    ~copper() override;

    // Appends the segment and makes this copper its owner.
    void addSegment(segment* s);
    int segmentCount() const { return segments.last + 1; }
    // Recomputes the bounds from the live segments.
    void updateBounds();

    // --- connectivity ---------------------------------------------------------------------------
    // A segment is live when it is not in flux (0x100).
    // The first live segment containing the point, or null (at once outside the bounds).
    segment* segmentAt(const point& p);
    // Every live segment selected (state 1) and listed once.
    void selectAllSegments(list2p* selection);
    // Every live segment with both ends in the box selected and listed once.
    void selectInBox(const box* area, list2p* selection);
    // 1 when every segment of the list (in flux ones too) is selected.
    int allSegmentsSelected() const;
    // The first junction of the list exactly at the point, or null.
    junction* junctionAt(const point& p);
    // 1 when a junction of this copper at the point joins it to the item (matched by id).
    int hasJunctionWith(const schitem* item, const point& p);
    // 1 when a live segment of each copper holds an end of the other's; *touching receives this
    // copper's segment. With `collinear`, the search goes on for a pair that also overlaps on one
    // line (*collinear 1). 0 for this copper itself or when the bounds do not meet.
    int touches(copper* other, segment** touching, int* collinear);
    // The number of live segment ends at the point, with the stop at `limit`.
    int endsAt(const point& p, int limit);
    // Splits the segment at the point: the segment keeps its id and runs to the point, the new
    // one (a fresh id, touched in the step, the LABEL or TAG lying beyond the point) runs on.
    segment* splitAt(segment* s, const point& p, page* pg, list2p* changes);
    // Joins the pins of `item` that lie on the copper: a segment passing through a pin is split
    // there; a junction is made unless one already joins the two there. Bit 1: a junction was
    // made, bit 2: a segment was split.
    int connectToPins(schitem* item, pinInstance* pins, int count, page* pg, list2p* changes);
    // The same for the pin of that index; *made (when given) receives the far half of a split.
    int connectToPin(schitem* item, pinInstance* pins, int index, page* pg, list2p* changes, segment** made);
    // The use of the point without the given segment: bit 1 a self-junction, 2 / 4 a junction to
    // another item (unselected / selected), 128 more than one junction, 8 / 32 unselected and
    // 16 / 64 selected segment ends (the first / a further one).
    int endPointUse(const point& p, const segment* without);
    // A self-junction at the point with its dot shown, in the list and on the page.
    junction* addSelfJunction(page* pg, const point& p);
    // The live segment of that id, or null.
    segment* segmentById(std::uint32_t id);
    // A self-junction at the point unless the copper has one there; a junction to another item
    // gets its dot shown.
    void ensureJunction(page* pg, const point& q, const segment* without);
    // Takes the segment out of the list, retired (in flux, no owner; into `changes` unless
    // selected) and touched, so that the end of the step deletes it.
    void retireSegment(segment* t, page* pg, list2p* changes);
    // Takes over the donor of the same kind: its junctions (duplicates and those joining the two
    // dropped) and its segments (covered pieces retired, free collinear ends joined, ends
    // resting inside a segment split it under a junction). The donor is left empty.
    void absorb(page* pg, copper* donor, list2p* changes);
    // The LABEL of wires joined into this one: every non-empty label is reported once (2940
    // with "Label: ... - selected as resulting label." or "- not used."); the first wins. 1 when
    // none of them had one.
    int mergeLabels(copper* const* wires, int count, page* pg);
    // Takes every segment and attribute of the other copper (which is left empty).
    void takeSegmentsOf(copper* other);
    // The overlap cases of one donor segment against this copper's collinear segments; 1 when the
    // donor segment lay within one of them and was retired.
    int resolveOverlaps(page* pg, copper* donor, segment* s, list2p* changes);
    // A new donor segment with t's shape from `from` to `to` and a fresh id.
    segment* cutPiece(copper* donor, const segment* t, const point& from, const point& to, page* pg);
    // The donor segment's ends against this copper's segments on other lines: each end is met by
    // at most one of them; junctions where three ends meet, splits where an end rests inside.
    void connectSegmentEnds(copper* donor, segment* s, list2p* changes, page* pg);
    // Takes a segment out: 0 the copper is left empty, 2 it stays in one piece although the
    // segment joined two occupied points, else 1. When the copper falls apart, *cameAway (when
    // given) receives the new copper holding the part that came away (on the page, touched).
    int removeSegment(page* pg, segment* r, list2p* changes, copper** cameAway);
    // A pin joined at p moves by (dx, dy) with the item `dragged` (its junction j already moved):
    // a plain end shortens or stretches along its segment, reaching the far end the segment
    // goes (what was joined there meets the item directly), else a new leg runs to the new
    // place. 2 when no segment holds p.
    int dragEndpoint(const point& p, int dx, int dy, junction* j, schitem* dragged, page* pg);
    // Joins two collinear segments meeting at p into t1; t2 is retired.
    void joinSegments(segment* t1, segment* t2, const point& p, page* pg, list2p* changes);
    // The junction leaves both its items and the page (parked for undo); one that never entered
    // the history is deleted.
    static void letJunctionGo(junction* j, page* pg);
    // This copper's version for the page's current step (itself when current; null when none
    // can be made, or when a later step replaced or deleted this copper).
    copper* currentVersionOn(page* pg);
    // Takes every junction of the copper off the page (the items opposite let go of them).
    void dropJunctions(page* pg);
    // A junction between this copper and the other item at the point, unless one is there.
    junction* connectAt(page* pg, const point& p, schitem* other);
    // For every junction of the other copper at the point to a third item, a junction of this
    // copper with that item (unless there is one).
    void connectJunctionsAt(page* pg, const point& p, copper* other);
    // The junction the other item shares with a third copper, copied for this copper (the third
    // copper's side names this one) unless this copper already meets the item at that point. The
    // item changes through its version for the current step. The copy, or null.
    junction* connectLike(page* pg, const junction* source, schitem* other);
    // A new segment of the copper's kind along the line (first point to second), with a fresh id,
    // touched in the step, appended to `made` (when given) and redrawn; not yet in the copper.
    segment* createSegment(const lineSeg* line, page* pg, list2p* made);
    // The copper against a block's box: a segment end on the box outline gets a block pin there
    // unless there is one (the block, through *b, and the copper change through their versions
    // for the current step). This copper (its version) when it meets the block, else null; null
    // too when a needed version cannot be made.
    copper* attachToBlock(block** b, page* pg);
    // Any item's version for the page's current step: the item itself when it was never stamped or
    // already belongs to the step; null when none can be made.
    static schitem* versionForStep(schitem* item, page* pg);
    // 1 when the junction is in this copper's list.
    int ownsJunction(const junction* j) const;

    // --- attributes and labels (copperattrs.cpp) -------------------------------------------------
    // Sets one attribute: the copper's matching one takes x's value (copy on write) or a copy of x
    // is appended; every live segment holding one shows the value. An emptied LABEL stays while a
    // segment still carries a LABEL (that segment becomes the label segment), else it goes.
    int setAttribute(attribute* x, page* pg, list2p* changes);
    // Gives the copper a LABEL with the text (s becomes the label segment when there is none);
    // a display copy for the caller to place on the segment or delete, or null for an empty text.
    attribute* setLabel(segment* s, const char* textValue);
    // A segment joining: its attributes (not simulation results) are shared with the copper; a
    // differing value replaces the copper's.
    void shareSegmentAttributes(attrList* fromSegment);
    // A segment leaving: its LABEL and TAG are taken off the copper.
    void dropSegmentLabels(attrList* fromSegment);
    // Copies of the list's attributes (not simulation results) the copper does not have yet.
    void mergeAttributes(const attrList* from);
    // A copper another absorbs: its attribute list is emptied (its own attributes deleted).
    void retireAttributes();
    // The attribute leaves the first ancestor segment holding it (and that ancestor's history);
    // 1 when one held it.
    int withdrawAttributeFromAncestors(attribute* a);
    // A bus spreads its LABEL as member text: with `all` to every segment, else to the unselected
    // ones and to selected ones joined end to end with a selected named segment.
    void propagateBusLabel(int all);
    // Member texts are cleared and the label segment re-picked among the named segments; without
    // any, the LABEL goes.
    void repickLabelSegment();
    // Takes the LABEL off the copper (it owns it: deleted); the label segment is cleared.
    void removeLabel();
    // A simulation result is emptied; an attribute a live segment still shows stays (the LABEL
    // then gets its label segment back); else the copper's own one goes. Null when the copper
    // removed or emptied its own, else x.
    attribute* removeAttribute(attribute* x, page* pg, schematic* design) override;
    // The search: HASSIGNAL against the net name member by member, any other criterion by
    // wildcard on the attribute of that name; every live segment counts (a wholly selected one
    // only while finds include the selection). The number of segments listed.
    int matches(attrList* search, list2p* hits) override;
    // A simulation result shown on the wire: the copper's and its segments' values, else (with
    // `create`) a new one on the label segment or the longest segment; the older versions too.
    int setAttributeEverywhere(const attribute* x, int create);
    // The segment that shows the wire's texts: its label segment, else its longest live one (the
    // later of equal ones); null when it has none.
    segment* textSegment();
    // The copper's, its segments' and its older versions' simulation results are emptied.
    void clearBiasValues() override;
    // 1 when the results its bias values come from are no longer current (the design changed
    // after the run, or holds none): its segments then draw them as out of date.
    int biasValuesStale();
    // The LABEL check: the number of a syntax fault (1208, 1209, 1210), else 0 with the kind's
    // label rule (`checkLabel` on the copper's page) in *out.
    unsigned checkAttributeValue(attribute* a, int unused, int* out) override;
    // The member records of every junction again (`junction::matchSignals`); with a list, the
    // items joined through a junction of two buses of one name are collected (this copper too)
    // and bit 2 is set. The or of the answers.
    int resolveJunctions(list2p* collect);
    // The item's list replacement, then the segments show the new values; a changed LABEL lets
    // buses that now share a name through a junction become one.
    int replaceAttributes(attrList* list, attribute* a, page* pg, schematic* design) override;
    // Joining wires: the first-seen list gets each attribute with a value not seen yet; the
    // conflict list each one met again with another value.
    void collectAttributeConflicts(attrList* firstSeen, attrList* conflicts);
    // The survivor settles the conflicting values: the LABEL by the label rules (2940 reports),
    // simulation results by copy, any other attribute by the user's choice among the values
    // (the "Reconcile Duplicate Attributes" dialog; Cancel keeps the survivor's). 1 when no LABEL
    // value survived.
    int mergeAttributeConflicts(copper* const* wires, int count, attrList* conflicts, attrList* firstSeen, page* pg);

    // Recomputes the dot of every junction: one where fewer than three ends meet hides it.
    void updateJunctionDots();
    // The dot of the junction lying at the point (the first there), when there is one.
    void updateDotAt(const point& p);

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
    virtual int connectPin(page* pg, junction* j, schitem* partItem, const char* pinName, const char* copperName,
                           int pinIndex);
    virtual int splitSegment(segment* s, point* at, page* pg, list2p* changes);
    virtual int setSegmentLabel(page* pg, segment* s, const char* textValue, int flag);
    virtual int joinOnPage(page* pg, list2p* changes);

    schitem* clone() override { return nullptr; }  // new versions come from newVersionCopy
    int removeFromPage(page* pg, int flag) override;
    int moveBy(point delta) override;
    // The nearest live segment within the tolerance (the earlier on a tie); *out 0 on a hit.
    schitem* pickAt(point* p, int tolerance, int* out, list2p* picks) override;
    jnlist* junctions() override { return &junctionList; }
    const jnlist* junctionsConst() const override { return &junctionList; }
    int addJunction(junction* j) override;
    // The number of connections at the point for a junction's dot: 0 off the copper, 2 at a
    // point where other segment ends meet or a segment passes through, else 1.
    int findJunction(junction* j, point* p) override;
    // Lets the junction go; with refreshDots the junction left at the vacated point gets its dot
    // recomputed. 1 when it was not in the list.
    int connectedItem(junction* j, bool refreshDots, page* pg) override;
    void collectForRejoin(list2p* items) override;
    schitem* ownerCopper() override { return this; }
    const schitem* ownerCopperConst() const override { return this; }
    void bounds(box* out) override;
    // The segments' bounds with the texts they show (a label reaches past its segment's line): a
    // paint of an area the label alone meets draws it again.
    void fullBounds(box* out) override;
    int setPage(page* pg, int flag) override;
    int draw(drawenv* dev, int mode) override;
    // Records an older copper version: the first one is also the ancestor link; an entry of the
    // same id is replaced only by a version newer than it and older than this one. 1 when
    // nothing was recorded (no item, or not a copper).
    int setAncestor(schitem* older) override;
    // With an ancestor list the copper handles undo and redo itself (1): the shared junctions
    // go back to every older version, and return on redo.
    int undoVersion(page* pg) override;
    int redoVersion(page* pg) override;
    int detachFromHistory() override;
    int moveJunctionsTo(page* pg, schitem* other) override;
    // The consistency check: 1 sound, else 0 with every finding in the check trace.
    int verify(int a) override;
    // The net name of the whole wire or bus: its LABEL value (null when unlabelled); *isPin 0.
    char* signalName(int pin, int* isPin) override;
};

class wire : public copper {
public:
    // Wires come from a pool.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* p, std::size_t bytes);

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
    // Fills an empty junction: side 1 this wire as a whole, side 0 the item's pin; enters it.
    int connectPin(page* pg, junction* j, schitem* partItem, const char* pinName, const char* copperName,
                   int pinIndex) override;
    // 1 when the wire and the other join (absorbed), the other in flux and in `changes`.
    int absorbWire(page* pg, copper* other, list2p* changes) override;
    // A wire meets a bus through the bus's tap (`connectFromWire`); wires meet wires by merging.
    int connectCopper(copper* other, int zero, page* pg, list2p* changes) override;
    int connectFromBus(copper* busItem, int zero, page* pg, list2p* changes) override;
    // The label rules of a wire: 0 or 2838, 2825, 2834, 2824, 2890.
    unsigned checkLabel(const char* textValue, page* pg) override;
    // The whole wire takes the name: its LABEL, shown on the segment s. 1 when it changed.
    int setSegmentLabel(page* pg, segment* s, const char* textValue, int flag) override;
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
    // 1 when the bus and the other join (absorbed), the other in flux and in `changes`.
    int absorbBus(page* pg, copper* other, list2p* changes) override;
    // The other's connection from this bus (`connectFromBus` or a wire's tap).
    int connectCopper(copper* other, int zero, page* pg, list2p* changes) override;
    // 1 when one of the two buses swallowed the other (`joinBus`).
    int connectFromBus(copper* other, int zero, page* pg, list2p* changes) override;
    // Two buses meeting: of one name (or an unnamed one) the one with the smaller id absorbs the
    // other; else the unnamed pieces of the narrower bus that touch the wider one join it when
    // its name covers the narrower's, and junctions join the two where they still touch. The
    // survivor when one bus is gone, else null.
    copper* joinBus(copper* other, page* pg, list2p* changes);
    // The wire's tap: the wire keeps its identity and is joined to the bus at every touching point
    // (a segment passing through the point is split there). 1 when a segment was split.
    int connectFromWire(copper* wireItem, int zero, page* pg, list2p* changes) override;
    // The item's pins; when a pin junction was made and a segment split, the bus is joined again
    // with the touching buses and tapped by every wire.
    int connectToItem(schitem* item, page* pg, list2p* changes) override;
    // Member by member when the pin's width equals the bus's (or the pin name begins with '*'),
    // else one whole connection; the junction enters the page.
    int connectPin(page* pg, junction* j, schitem* partItem, const char* pinName, const char* copperName,
                   int pinIndex) override;
    // The copper's split; then every junction of the page at the point shows its dot and one
    // joining two other items there is joined to the bus too.
    int splitSegment(segment* s, point* at, page* pg, list2p* changes) override;
    // Gives the segment the LABEL text and regroups the nets: the segment may leave the bus
    // for a bus of its own or for the part that came away. 1 when the segment took the name
    // (`placedIn` is then the bus that now holds it when that changed, else null), 0 when not.
    int setSegmentLabel(page* pg, segment* s, const char* textValue, int flag) override;
    copper* placedIn = nullptr;  // the bus setSegmentLabel left the segment in
    // Every junction of the bus goes and the pins, wires and buses of the page are joined again.
    void reconnectAll(page* pg, list2p* changes);
    // The page's join of touching buses.
    int joinOnPage(page* pg, list2p* changes) override;
    // The bus label rules: 0, 2835 (a space, no member, a member that cannot be formed), 2824.
    unsigned checkLabel(const char* textValue, page* pg) override;
    // The bus side of a junction record: "+ b <id>", then one member name a line when every
    // connection names a member; 2805 (after the other lines) for a member that cannot be named.
    int writeJunctionSide(zfile* f, jconnArray* conns) override;
};

// The items whose pins a wire or bus meets: the parts, ports, view points and markers of the page
// in this order, each list up to the item that was its last when the walk began.
void forEachPinnedItem(page* pg, const std::function<void(epart*)>& visit);

// What a wire or bus adds is neutral in its deletion record: a record joins, splits and labels
// nothing. Its ancestor is the wire or bus owning the item it was made for, so that a record made
// for a segment stands for the whole wire or bus.
#define COPPER_RECORD_ENTRIES                                                                        \
    int absorbWire(page*, copper*, list2p*) override { return 0; }                                   \
    int absorbBus(page*, copper*, list2p*) override { return 0; }                                    \
    int connectCopper(copper*, int, page*, list2p*) override { return 0; }                           \
    int connectFromBus(copper*, int, page*, list2p*) override { return 0; }                          \
    int connectFromWire(copper*, int, page*, list2p*) override { return 0; }                         \
    int connectToItem(schitem*, page*, list2p*) override { return 0; }                               \
    unsigned checkLabel(const char*, page*) override { return 0; }                                   \
    int connectPin(page*, junction*, schitem*, const char*, const char*, int) override { return 0; } \
    int splitSegment(segment*, point*, page*, list2p*) override { return 0; }                        \
    int setSegmentLabel(page*, segment*, const char*, int) override { return 0; }                    \
    int joinOnPage(page*, list2p*) override { return 0; }                                            \
    int connectedItem(junction*, bool, page*) override { return 0; }                                 \
    void collectForRejoin(list2p*) override {}                                                       \
    int setAncestor(schitem* item) override {                                                        \
        if (!item) return 1;                                                                         \
        schitem* owner = item->ownerCopper();                                                        \
        return copper::setAncestor(owner ? owner : item);                                            \
    }

// Deletion records of wires and buses: the id and the version fields only.
class delWire : public wire {
public:
    delWire() { flags |= ITEM_DELETION_RECORD; }
    DELETION_RECORD_ENTRIES
    COPPER_RECORD_ENTRIES
};

class delBus : public bus {
public:
    delBus() { flags |= ITEM_DELETION_RECORD; }
    DELETION_RECORD_ENTRIES
    COPPER_RECORD_ENTRIES
};
