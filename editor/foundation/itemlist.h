// Typed lists on the pointer list list2p: named items that their list owns and can keep in name
// order ignoring case, the attribute pairs a design writes as "a name=value" lines, and the list of
// heap strings with a cursor.
#pragma once

#include <cstdint>

#include "runtime/list2p.h"

class zfile;

// Names compare as the editor compares names: ASCII letters without regard to case, every other
// byte as it is (an unsigned byte order with letters folded to lower case).
int compareNoCase(const char* a, const char* b);

// A record with an owned name; base of the netlist writers' named records.
class namedItem {
public:
    char* name = nullptr;  // heap copy (array new); never null after construction

    explicit namedItem(const char* name);  // null gives "???"
    virtual ~namedItem();
    namedItem(const namedItem&) = delete;
    namedItem& operator=(const namedItem&) = delete;

    // Frees the old name and stores a copy of the new one (null gives "???"); returns the copy.
    char* setName(const char* newName);
};

// A list of named items that owns them: whatever is added is deleted with the list. An item that a
// list refuses, or that findOrAdd finds in its place, stays the caller's.
class itemList : public list2p {
public:
    itemList() = default;
    virtual ~itemList();  // deletes every item through its own destructor

    // Appends; 1.
    virtual int add(namedItem* item);
    // The element whose name equals the item's ignoring case; when there is none and `addIt` is
    // set, the item added through add() (so sorted lists keep their order) and *added = 1; else
    // null. *added is 0 otherwise.
    virtual namedItem* findOrAdd(namedItem* item, int addIt, int* added);
};

// Ascending name order ignoring case; equal names allowed, a new one before the equal ones.
class sortedItemList : public itemList {
public:
    int insert(namedItem* item);
    int add(namedItem* item) override { return insert(item); }
};

// Ascending name order ignoring case; no two names equal ignoring case.
class sortedUniqueItemList : public itemList {
public:
    // 1 when inserted; 0 when an element has the same name (the item is not taken over).
    int insert(namedItem* item);
    int add(namedItem* item) override { return insert(item); }
};

// Iterates the items of an itemList.
class itemListIter : public list2pIter {
public:
    explicit itemListIter(const itemList* l = nullptr) { attach(l); }
    virtual ~itemListIter() = default;

    void attach(const itemList* l);
    namedItem* first() { return static_cast<namedItem*>(list2pIter::first()); }
    namedItem* next() { return static_cast<namedItem*>(list2pIter::next()); }
    namedItem* nth(int i) { return static_cast<namedItem*>(list2pIter::nth(i)); }
    // Deletes every item from the head up to the first null one, then empties the list.
    void deleteAllData();
};

// A name/value pair of a design's attribute list.
class attrPair {
public:
    enum : std::uint32_t { notWritten = 1u, flagBit1 = 2u };

    char* name = nullptr;  // heap copies, owned
    char* value = nullptr;
    std::uint32_t flags = 0;

    attrPair(const char* name, const char* value, std::uint32_t flags = 0);
    ~attrPair();
    attrPair(const attrPair&) = delete;
    attrPair& operator=(const attrPair&) = delete;

    // A copy of the text replaces the value: 0; -1 for a null text (nothing changes) or when the
    // copy cannot be made (the value is then null).
    int setValue(const char* text);
};

// The pairs of a design; its owner frees them with clear().
class attrPairList : public list2p {
public:
    attrPair* find(const char* name) const;  // first pair of that name ignoring case, or null
    void remove(attrPair* pair);             // unlinks the pair; it is not freed
    void clear();                            // frees every pair and empties the list
    // Writes "a name=value\n" for every pair not marked notWritten; 0 or the first file code.
    int write(zfile& file) const;
    // Reads the run of attribute lines that starts with the line in the buffer (see itemlist.cpp);
    // returns the first line after it (in the buffer), or null at the end of the file. A line
    // without "=" sets *error to 1 and is skipped. New pairs get flag bit 0 = flagValue.
    char* read(zfile& file, char* buffer, int size, int* error, int flagValue);
};

class attrPairIter : public list2pIter {
public:
    explicit attrPairIter(const attrPairList* l = nullptr) : list2pIter(l) {}
    attrPair* first() { return static_cast<attrPair*>(list2pIter::first()); }
    attrPair* next() { return static_cast<attrPair*>(list2pIter::next()); }
    // As attrPairList::find, leaving the cursor on the pair found.
    attrPair* find(const char* name);
};

// A list of heap strings (array new, see strDup) with a cursor. The list does not free its strings
// by itself: deleteAll() does.
class stringList : public list2p {
public:
    list2pIter cursor{this};

    stringList() = default;

    // Byte order (as strcmp): an equal string refuses the text (null; the caller frees it);
    // otherwise the text is inserted before the first greater string or appended, and returned.
    char* insertSortedUnique(char* text);
    // The string equal to the text ignoring case, when there is one; otherwise appends the text
    // and returns it.
    char* addUniqueNoCase(char* text);
    // The same, comparing bytes.
    char* addUniqueExact(char* text);
    // Restarts at the first string and returns the first one equal to the text (bytes), leaving
    // the cursor on it; null when there is none.
    char* findExact(const char* text);
    // Frees every string, then empties the list.
    void deleteAll();
};
