// Attributes and attribute lists. An attribute is a named value shown as a text (its text string is
// the name); 31 names are predefined with fixed ids. Every item keeps its attributes in an
// `attrList`: a list whose leading run, up to and including the mark, holds attributes the list
// does not own (a symbol's defaults, or an older version's attributes shared with a newer version);
// the attributes behind the mark are the list's own and are deleted with it.
//
// The attribute record ('a' line) carries the name and the value as the rest of the line, split at
// the first '='. So that every file stays readable and reads back exactly what was written, a name
// never holds '=' or a line end and a value never holds a line end: such texts are refused by the
// setters and cut at the offending character by the constructors.
#pragma once

#include "editor/model/text.h"
#include "runtime/list2p.h"

class zfile;

// Attribute flag bits.
enum : unsigned {
    ATTR_CHANGEABLE = 0x001,
    ATTR_PREDEFINED = 0x002,
    ATTR_DERIVED = 0x008,       // derived copy for display; never written
    ATTR_ELSEWHERE = 0x010,     // owned elsewhere (symbol, design list)
    ATTR_SYMBOL_OWNED = 0x018,  // either of the two above
    ATTR_FIXED = 0x020,
    ATTR_AUTOMATIC = 0x040,
    ATTR_DELETABLE = 0x080,
    ATTR_RELATIVE = 0x100,
    ATTR_FIXEDPOS = 0x200,
    ATTR_BORROWED = 0x400  // shared from another list; cleared on every copy
};

// Predefined attribute ids.
enum predefinedAttributeId : int {
    ATTR_BIASVALUE = 0,
    ATTR_COLOR = 1,
    ATTR_COMPONENT = 2,
    ATTR_ERC = 3,
    ATTR_FAMILY = 4,
    ATTR_FLOAT = 5,
    ATTR_GATE = 6,
    ATTR_GATETYPE = 7,
    ATTR_IMPL = 8,
    ATTR_LABEL = 9,
    ATTR_MARKERTYPE = 10,
    ATTR_MODEL = 11,
    ATTR_NODE = 12,
    ATTR_PAGECOUNT = 13,
    ATTR_PAGENO = 14,
    ATTR_PAGESIZE = 15,
    ATTR_PAGETITLE = 16,
    ATTR_PART = 17,
    ATTR_PIN = 18,
    ATTR_PKGREF = 19,
    ATTR_PKGTYPE = 20,
    ATTR_PLMODEL = 21,
    ATTR_OSTLEVAR = 22,
    ATTR_REFDES = 23,
    ATTR_SIMULATIONONLY = 24,
    ATTR_SOURCE = 25,
    ATTR_STIMTYPE = 26,
    ATTR_STIMULUS = 27,
    ATTR_SWAP = 28,
    ATTR_TAG = 29,
    ATTR_TEMPLATE = 30,
    ATTR_PREDEFINED_COUNT = 31
};

struct predefinedAttribute {
    const char* name;
    int layer;
    int shown;
    int deletable;
    unsigned flags;
};
// Row i describes id i.
const predefinedAttribute& predefinedRow(int id);
// The id of a predefined name (case-insensitive), or -1.
int predefinedIdOf(const char* name);

// Message numbers of the attribute records.
constexpr int msgAttributeInvalidFormat = 1201;
constexpr int msgRecordInvalidFormat = 2801;  // "Invalid format "
constexpr int msgTargetSyntax = 2882;

class attribute : public text {
public:
    // Read designs hold several attributes a part: they come from a pool.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* p, std::size_t bytes);

    // Three or four a part in a read design: the flags (bits up to ATTR_BORROWED) and the id of a
    // predefined name (-1 to 30) are half words, so that the attribute is 104 bytes.
    std::uint16_t flags = ATTR_CHANGEABLE;
    std::int16_t id = -1;
    unsigned mask = 0;
    char* value = nullptr;  // owned; never null
    int valueLayer = 13;    // 0: value not shown
    int savedLayer = 13;    // last non-zero value layer; 32 or 33 marks a simulation result

    // A free attribute with an empty name and value: name layer 0, "h", "l", "n", size 100.
    attribute();
    // A copy: flags (less ATTR_BORROWED), id, mask, layers, value and text fields.
    attribute(const attribute& other);
    attribute& operator=(const attribute&) = delete;
    ~attribute() override;

    // The row of `id` (-1 takes the TAG row but keeps id -1); a layer other than 13 replaces the
    // value layer.
    static attribute* attributeById(int id, const char* value, int layer = 13);
    // A predefined name takes its row; any other is a free attribute on layer 13.
    static attribute* attributeByName(const char* name, const char* value);
    // An attribute parsed from an 'a' line; *status receives the parse result (0, 1 or 1201).
    static attribute* attributeFromRecord(char* line, int* status);

    const char* name() const { return str ? str : ""; }
    // Replaces the value by a copy and recomputes the extent; 1 (nothing changed) for a value
    // holding a line end.
    int setValue(const char* v);
    // Replaces the name (a predefined one is not rebound); 1 for a name holding '=' or a line end.
    int setName(const char* n);
    int isPredefined() const { return (flags & ATTR_PREDEFINED) ? 1 : 0; }
    int isSymbolOwned() const { return (flags & ATTR_SYMBOL_OWNED) ? 1 : 0; }
    int isBiasValue() const { return savedLayer == 32 || savedLayer == 33 ? 1 : 0; }
    // 1 and the id when predefined.
    int getId(int* out) const;
    // Binds the name to its predefined row: 1, the id and the row's layer when found.
    int bindPredefined(int* outId, int* outLayer);
    // The same, the id given into a field of the attribute's own id type.
    int bindPredefined(std::int16_t* outId, int* outLayer) {
        int found = -1;
        const int bound = bindPredefined(outId ? &found : nullptr, outLayer);
        if (bound && outId) *outId = static_cast<std::int16_t>(found);
        return bound;
    }
    // Same id (not -1), or the same name without regard to case.
    int sameAs(const attribute* other) const;
    int valueEquals(const attribute* other) const;
    // Same name without regard to case and the value matches the pattern's value (wildcards).
    int matchesPattern(const attribute* pattern) const;
    // Value layer and name layer 0: nothing shown; the saved layer is kept.
    void resetDisplay();
    void getDisplay(int* vLayer, int* nLayer, int* o, int* h, int* v, long* sz) const;
    void setDisplay(int vLayer, int nLayer, int o, int h, int v, long sz);
    // Copies flags, id, mask, layers and value (with `withText` all text fields); 1 for null.
    int copyFrom(const attribute* other, int withText);
    // Copies layers, anchor, letters, size and extent; 1 for null.
    int copyPlacement(const attribute* other);
    // The visibility rule of the name and value layers.
    int isDisplayed() const;
    // The displayed string into buf (at most len - 1 characters), or null when nothing shows.
    char* displayText(char* buf, int len) const;
    // Steps the orientation letter: h -> u -> v -> h (d -> h).
    void nextOrientation();

    // Geometry relative to an owner placed at `origin`, turned by `angle` about origin (its
    // symbol's pivot, when given, is subtracted from the anchor's frame).
    void layout(point* origin, point* pivot, int angle, int mirror, box* out);
    void updateExtent();
    int draw(drawenv* dev, point* origin, point* pivot, int angle, int mirror, box* clip, int drawIt);
    int drawTurning(drawenv* dev, point* origin, point* pivot, int angle, int mirror, box* clip, int drawIt);
    // Draws a result value that is out of date on the layer of such values (`obsoleteLayer`), in
    // the font of its own layer: the obsolete layer takes that font when it has another, and the
    // attribute's layers are put back afterwards. Nothing is drawn while the value's own layer is
    // 0 or hidden.
    void drawObsolete(drawenv* dev, point* origin, int obsoleteLayer);
    int invalidate(drawenv* dev, point* origin, point* pivot, int angle, int mirror, box* inside);
    int hitTest(point* p, point* origin, point* pivot, int angle, int mirror, pickRecord* out);
    int intersects(box* r, point* origin, point* pivot, int angle, int mirror);
    void moveBy(int dx, int dy, point* origin, point* pivot, int angle, int mirror);
    void placement(point* out, point* origin, point* pivot, int angle, int mirror);
    // Keeps an upright attribute's visible spot when its owner's turn changes; 1 when moved.
    int relayout(point* origin, point* pivot, int angle, int mirror);
    using text::draw;
    using text::hitTest;
    using text::invalidate;

    int moveTo(point* p) override;
    int drawSelected(drawenv* dev, point* offset, box* clip) override;
    int drawInverted(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) override;
    int writeRecord(zfile* f) override;
    int getBounds(int* x1, int* y1, int* x2, int* y2) override;
    int distanceFromCentre(point* p, point* offset, point* pivot, int angle, int mirrored) override;
    int distanceToBounds(point* p, point* offset, point* pivot, int angle, int mirrored) override;
    int distanceToShape(point* p, point* offset, point* pivot, int angle, int mirrored) override;
    int isShown() override { return isDisplayed(); }

    // An instance-specific attribute answers 1.
    virtual int isInstanceAttribute() const { return 0; }
    // A new copy of the same class.
    virtual attribute* cloneAttribute() const { return new attribute(*this); }
    gprim* clone() const override { return cloneAttribute(); }
    // Parses a record line of this class; 0, 1 (a letter replaced) or a message number.
    virtual int parseAttribute(char* line);

protected:
    void initById(int id, const char* value, int layer);
    void initByName(const char* name, const char* value);
    // The 'a' line without a line end check of its own.
    int writeAttributeLine(zfile* f);
};

class attrList : public list2p {
public:
    // Every item and segment holds one: they come from a pool.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* p, std::size_t bytes);

    attribute* mark = nullptr;  // closes the leading run of not-owned attributes

    attrList() = default;
    // Drops the own part (dropAppended); an emptied list, as most are when their item goes, pays
    // no call.
    ~attrList() {
        if (head) dropAppended();
    }

    attribute* at(list2pNode* n) const { return n ? static_cast<attribute*>(n->data) : nullptr; }
    int count() const { return last + 1; }

    attribute* findByName(const char* name, unsigned maskBits = 0) const;
    attribute* findById(int id, unsigned maskBits = 0) const;
    attribute* findMatch(const attribute* a, unsigned maskBits = 0) const;
    const char* getValueById(int id) const;
    // The value, or null when absent or empty.
    const char* getValueByName(const char* name, unsigned maskBits = 0) const;
    int indexOf(const attribute* a) const;
    int contains(const attribute* a) const { return indexOf(a) >= 0; }

    void append(attribute* a) { list2p::append(a); }
    // At the head; becomes the mark when none is set.
    void prependMarked(attribute* a);
    // Derived and elsewhere-owned attributes go to the front, others behind.
    void add(attribute* a);
    // Appends every element of `other` (no copies) and takes over its mark; 1 when null.
    int copyAll(const attrList* other);
    // Puts every attribute of `other` in front, flagged borrowed; the mark becomes other's last.
    int borrowAll(const attrList* other);
    // Replaces each borrowed attribute of the leading run (not 0x008/0x010, not an instance
    // attribute) by a clone appended at the tail; clears the borrowed flag everywhere visited.
    void ownAll();
    // Fills an empty list as a copy of `other` that owns its attributes: the symbol-owned and
    // instance attributes are shared in front (flagged borrowed, as borrowAll shares them; the
    // mark becomes the last of them), every other attribute is cloned behind. The attributes of
    // `other` are left as they are. 1 when null.
    int copyAsOwn(const attrList* other);
    // 1 when `a` lies in the leading run.
    int isShared(const attribute* a) const;
    // 0: appended; 1: one of the same id or name has the same value; 2: a different one. In
    // cases 1 and 2 `a` stays the caller's.
    int merge(attribute* a);
    // Unlinks without deleting; the mark stays valid (it moves to the previous attribute).
    int remove(attribute* a);
    // Unlinks `a` and appends it to `to`, or, when `a` lies in the leading run (an older version
    // owns it), a copy of it: the older version keeps what it shows. What `to` received.
    attribute* moveTo(attribute* a, attrList* to);
    // Unlinks the element at a position (which moves to the next) or at an iterator (which then
    // stands on the element that followed, answered; null at the end); the mark stays valid.
    void removeAt(list2pPos& pos);
    attribute* removeCurrent(list2pIter& it);
    // Unlinks `a`; deletes it only when it was own (behind the mark), not an instance attribute
    // and neither 0x008 nor 0x010.
    int removeAndDelete(attribute* a);
    // Unlinks and deletes; 1 when not in the list.
    int deleteOne(attribute* a);
    // Deletes the element at an index from 0; 1 for an index outside the list.
    int deleteAt(int index);
    // Replaces `old` in place by `replacement`; 1 when `old` is not in the list.
    int replaceInPlace(attribute* old, attribute* replacement);
    // Deletes each own attribute (behind the mark, not an instance attribute, neither 0x008 nor
    // 0x010), then empties the list and clears the mark.
    void dropAppended();
    // Deletes every attribute that has none of keepFlags, wherever it lies, and empties the list.
    void deleteAll(unsigned keepFlags);
    // Empties the list without deleting anything.
    void releaseAll();

    // Writes the record of each attribute that is not an instance attribute and has none of
    // excludeFlags; the first file error stops it and is returned.
    int write(zfile* f, unsigned excludeFlags) const;
    void translateAll(point* delta);
    void rotateAll(point* pivot);
    void drawAll(drawenv* dev, int drawIt);
    void drawAllAt(drawenv* dev, point* origin, point* pivot, int angle, int mirror, box* clip, int drawIt);
    void invalidateAll(drawenv* dev, point* origin, point* pivot, int angle, int mirror, box* inside);
    // Union of the boxes of every shown attribute; 0 and an emptied box when none shows.
    int unionBox(point* origin, point* pivot, int angle, int mirror, box* out) const;
    // Reads the run of 'a' lines starting at `line`; the first other line (in `line`), or null at
    // the end of the file or on an error (*err: 1201 or 1, or a file error).
    char* read(zfile* f, char* line, int len, int* err, unsigned extraFlags);
};

// ORs the flags a reader adds into an attribute read from a record; a reader that adds exactly one
// of the kinds "x" and "a" clears the other. Inline: every attribute line read comes here.
inline void addReadFlags(attribute* a, unsigned extraFlags) {
    a->flags |= extraFlags;
    if (extraFlags == ATTR_FIXED) a->flags &= ~ATTR_AUTOMATIC;
    else if (extraFlags == ATTR_AUTOMATIC) a->flags &= ~ATTR_FIXED;
}

// An attribute for one instance of a schematic in a hierarchy: the target text names the levels
// (page number and item id) from the root design down to the item. Its record is "t <target> "
// followed by the 'a' record; the cursor operations walk the target level by level (double
// quotes protect schematic names; ':' and ';' separate only outside them).
class targetAttr : public attribute {
public:
    int superseded = 0;
    char* target = nullptr;  // owned
    char* cursor = nullptr;  // into target

    explicit targetAttr(const char* targetText = "");
    targetAttr(const char* targetText, const char* name, const char* value);
    static targetAttr* targetAttrById(const char* targetText, int id, const char* value);
    targetAttr(const targetAttr& other);
    ~targetAttr() override;

    int isInstanceAttribute() const override { return 1; }
    attribute* cloneAttribute() const override { return new targetAttr(*this); }
    int parseAttribute(char* line) override;
    int writeRecord(zfile* f) override;

    // 1 when the target begins with `path` (without regard to case); the cursor then follows it.
    int matchTarget(const char* path);
    int isForTarget(const char* other) const;
    // The page number at the cursor equals `pageNo`; *status 2882 when no ';' follows.
    int pageMatches(int pageNo, int* status) const;
    // The item id of the level at the cursor; 0 or 2882.
    int itemIdAtCursor(unsigned long* out) const;
    int hasDeeperLevel() const;
    // 1 when the next level lies in the named schematic; the cursor moves to its page number.
    int descendInto(const char* schematicName, int* status);
    // To the start, or back to the page number of the previous level.
    void stepBack(int toStart);
    // Replaces the page number at the cursor; 0 or 2882.
    int setPageText(const char* pageText);
    // Rewrites a target of the form before format 7 into the quoted form; the cursor goes to the
    // start.
    void convertOldForm();
    // Replaces the target text; the cursor goes to the start.
    void setTarget(const char* t);

    // Marks the instance attribute as given up by its item.
    void giveUp() { givenUp = 1; }
    int givenUp = 0;
    // The design's instance attribute of a part that is off its page (deleted, or a version the
    // edit history keeps): it is neither written nor put into an item until the part comes back,
    // which clears the mark. The design keeps owning it meanwhile.
    int removed = 0;
};

// List functions of instance attributes.
void renumberTargetPages(attrList* list, int first, int last);
targetAttr* findTargetAttribute(attrList* list, const char* target, const char* name);
targetAttr* findTargetAttributeById(attrList* list, const char* target, int id);
char* readTargetAttributes(attrList* list, zfile* f, char* line, int len, int* err, unsigned extraFlags);
int writeTargetAttributes(attrList* list, zfile* f, unsigned excludeFlags);
