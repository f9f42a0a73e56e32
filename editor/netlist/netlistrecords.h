// Small owned records that the netlisters share: name/value pairs, text/number pairs, references
// with their hierarchical path, and word triples kept once each.
#pragma once

#include <string>

#include "editor/foundation/itemlist.h"

// A name and a value text with an integer (0, or the item's own number).
class nameValueRec : public namedItem {
public:
    std::string value;
    int number = 0;

    nameValueRec(const char* name, const char* value, int number = 0);
    nameValueRec(const nameValueRec& other);
};

// A text with an integer.
class pairRec : public namedItem {
public:
    int number = 0;
    pairRec(const char* text, int number);
};

// A part's full reference: the hierarchical path text followed by its REFDES value.
class refPathRec : public namedItem {
public:
    std::string path;
    std::string refdes;
    int zero = 0;
    long value = 0;  // the caller's

    refPathRec(const char* path, const char* refdes, long value);
    const char* fullReference() const { return name; }
};

// Three words.
class wordTriple : public namedItem {
public:
    std::string second;
    std::string third;
    wordTriple(const char* first, const char* second, const char* third);
};

// 1 and the triple taken over by the list when no equal triple (all three words equal) is in it;
// 0 when one is (the triple stays the caller's).
int addUniqueTriple(itemList& list, wordTriple* triple);
