// The component description store: attribute values kept under three levels of names (group,
// entry, item), filled by the report writers from the component description file and queried when
// they compare parts. Names compare without regard to case at every level; each level finds its
// child by name, remembers the child it used last, and creates a child that is missing.
#pragma once

#include "editor/foundation/itemlist.h"

#include <memory>
#include <string>
#include <vector>

class compDescEntry;

// Level 3: the attribute pairs of one item.
class compDescItem {
public:
    compDescItem(const char* name, compDescEntry* parent);
    ~compDescItem();
    compDescItem(const compDescItem&) = delete;
    compDescItem& operator=(const compDescItem&) = delete;

    const std::string& name() const { return name_; }
    compDescEntry* parent() const { return parent_; }
    const attrPairList& attributes() const { return attributes_; }

    // Appends a pair with copies of both texts; the new pair.
    attrPair* addAttribute(const char* attribute, const char* value);
    // 1 when an attribute of the other list is missing here or has another value (without regard
    // to case); 0 when all are here and equal, and for an empty or missing list.
    int differsFrom(const attrPairList* other) const;

private:
    std::string name_;
    compDescEntry* parent_;
    attrPairList attributes_;
};

class compDescGroup;

// Level 2: the items of one entry.
class compDescEntry {
public:
    compDescEntry(const char* name, compDescGroup* parent);
    const std::string& name() const { return name_; }
    compDescGroup* parent() const { return parent_; }
    const std::vector<std::unique_ptr<compDescItem>>& items() const { return items_; }

    // Stores the value of the attribute under the item, making the item when missing. 0 when
    // stored or when the attribute name is empty (nothing is stored then; the item exists); 1 when
    // no pair could be made.
    int set(const char* item, const char* attribute, const char* value);
    compDescItem* find(const char* item) const;

private:
    std::string name_;
    compDescGroup* parent_;
    std::vector<std::unique_ptr<compDescItem>> items_;
    compDescItem* current_ = nullptr;
};

// Level 1: the entries of one group.
class compDescGroup {
public:
    explicit compDescGroup(const char* name);
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<compDescEntry>>& entries() const { return entries_; }

    // Stores one attribute value under entry and item, making what is missing; as
    // compDescEntry::set.
    int set(const char* entry, const char* item, const char* attribute, const char* value);
    compDescEntry* find(const char* entry) const;

private:
    std::string name_;
    std::vector<std::unique_ptr<compDescEntry>> entries_;
    compDescEntry* current_ = nullptr;
};
