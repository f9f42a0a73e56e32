// Attributes and attribute lists. An attribute is a named value shown as a text (its text string is
// the name); 31 names are predefined with fixed ids. Every item keeps its attributes in an
// `attrList`: a list whose leading run, up to and including the mark, holds attributes the list
// does not own (a symbol's defaults, or an older version's attributes shared with a newer version);
// the attributes behind the mark are the list's own and are deleted with it.
//
// The display rules, the 'a' record, merging and layout grow with the attribute support; the list
// model below is what item versions rely on and is complete.
#pragma once

#include "editor/model/text.h"
#include "runtime/list2p.h"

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
    ATTR_BORROWED = 0x400       // shared from another list; cleared on every copy
};

// Predefined attribute ids.
enum predefinedAttributeId : int {
    ATTR_BIASVALUE = 0, ATTR_COLOR = 1, ATTR_COMPONENT = 2, ATTR_ERC = 3, ATTR_FAMILY = 4,
    ATTR_FLOAT = 5, ATTR_GATE = 6, ATTR_GATETYPE = 7, ATTR_IMPL = 8, ATTR_LABEL = 9,
    ATTR_MARKERTYPE = 10, ATTR_MODEL = 11, ATTR_NODE = 12, ATTR_PAGECOUNT = 13, ATTR_PAGENO = 14,
    ATTR_PAGESIZE = 15, ATTR_PAGETITLE = 16, ATTR_PART = 17, ATTR_PIN = 18, ATTR_PKGREF = 19,
    ATTR_PKGTYPE = 20, ATTR_PLMODEL = 21, ATTR_OSTLEVAR = 22, ATTR_REFDES = 23,
    ATTR_SIMULATIONONLY = 24, ATTR_SOURCE = 25, ATTR_STIMTYPE = 26, ATTR_STIMULUS = 27,
    ATTR_SWAP = 28, ATTR_TAG = 29, ATTR_TEMPLATE = 30,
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

class attribute : public text {
public:
    unsigned flags = ATTR_CHANGEABLE;
    int id = -1;
    unsigned mask = 0;
    int valueLayer = 13;  // 0: value not shown
    int savedLayer = 13;  // last non-zero value layer; 32 or 33 marks a simulation result
    char* value = nullptr;  // owned; never null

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

    const char* name() const { return str ? str : ""; }
    void setValue(const char* v);
    int isPredefined() const { return (flags & ATTR_PREDEFINED) ? 1 : 0; }
    int isSymbolOwned() const { return (flags & ATTR_SYMBOL_OWNED) ? 1 : 0; }
    int isBiasValue() const { return savedLayer == 32 || savedLayer == 33 ? 1 : 0; }
    // Same id (not -1), or the same name without regard to case.
    int sameAs(const attribute* other) const;
    int valueEquals(const attribute* other) const;
    // Value layer and name layer 0: nothing shown; the saved layer is kept.
    void resetDisplay();

    // An instance-specific attribute answers 1.
    virtual int isInstanceAttribute() const { return 0; }
    // A new copy of the same class.
    virtual attribute* cloneAttribute() const { return new attribute(*this); }
    gprim* clone() const override { return cloneAttribute(); }
};

class attrList : public list2p {
public:
    attribute* mark = nullptr;  // closes the leading run of not-owned attributes

    attrList() = default;
    ~attrList();  // drops the own part (dropAppended)

    attribute* at(list2pNode* n) const { return n ? static_cast<attribute*>(n->data) : nullptr; }
    int count() const { return last + 1; }

    attribute* findByName(const char* name, unsigned maskBits = 0) const;
    attribute* findById(int id, unsigned maskBits = 0) const;
    attribute* findMatch(const attribute* a, unsigned maskBits = 0) const;
    const char* getValueById(int id) const;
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
    // 1 when `a` lies in the leading run.
    int isShared(const attribute* a) const;
    // Unlinks without deleting; the mark stays valid (it moves to the previous attribute).
    int remove(attribute* a);
    // Replaces `old` in place by `replacement`; 1 when `old` is not in the list.
    int replaceInPlace(attribute* old, attribute* replacement);
    // Deletes each own attribute (behind the mark, not an instance attribute, neither 0x008 nor
    // 0x010), then empties the list and clears the mark.
    void dropAppended();
    // Deletes every attribute that has none of keepFlags, wherever it lies, and empties the list.
    void deleteAll(unsigned keepFlags);
    // Empties the list without deleting anything.
    void releaseAll();
};

// An attribute for one instance of a schematic in a hierarchy: the target text names the levels
// (page number and item id) from the root design down to the item.
class targetAttr : public attribute {
public:
    int superseded = 0;
    char* target = nullptr;  // owned
    char* cursor = nullptr;  // into target

    explicit targetAttr(const char* targetText = "");
    targetAttr(const targetAttr& other);
    ~targetAttr() override;

    int isInstanceAttribute() const override { return 1; }
    attribute* cloneAttribute() const override { return new targetAttr(*this); }
    // Marks the instance attribute as given up by its item.
    void giveUp() { givenUp = 1; }
    int givenUp = 0;
};
