/*
 * Fills and searches a tree in which a group owns entries, an entry owns items and an item holds
 * attribute pairs. A set on the group finds or makes the entry and passes the rest to the entry's
 * own set, which finds or makes the item and then changes or appends the pair. Both levels go
 * through findOrMake, whose remembered child spares the search when calls for the same names
 * follow each other. The find methods create nothing and leave that memory alone.
 */
#include "editor/tools/compdesc.h"

#include <new>

namespace {

bool sameName(const std::string& a, const char* b) { return compareNoCase(a.c_str(), b ? b : "") == 0; }

// The child of that name: the one used last when it matches, else the first in order, else a new
// one appended. It becomes the one used last.
template <typename Child, typename Parent>
Child* findOrMake(std::vector<std::unique_ptr<Child>>& children, Child*& current, const char* name, Parent* parent) {
    if (current && sameName(current->name(), name)) return current;
    for (const auto& c : children)
        if (sameName(c->name(), name)) return current = c.get();
    // The vector may move its elements as it grows, but each child stays at its heap address, so
    // current remains valid.
    children.push_back(std::make_unique<Child>(name, parent));
    return current = children.back().get();
}

}  // namespace

compDescItem::compDescItem(const char* name, compDescEntry* parent) : name_(name ? name : ""), parent_(parent) {}

compDescItem::~compDescItem() { attributes_.clear(); }

attrPair* compDescItem::addAttribute(const char* attribute, const char* value) {
    auto* pair = new (std::nothrow) attrPair(attribute, value);
    if (pair) attributes_.append(pair);
    return pair;
}

int compDescItem::differsFrom(const attrPairList* other) const {
    if (!other) return 0;
    // Only the other list is walked: with A=1 and B=2 here and A=1 there, the result is 0.
    attrPairIter it(other);
    for (attrPair* p = it.first(); p; p = it.next()) {
        const attrPair* mine = attributes_.find(p->name);
        if (!mine || compareNoCase(mine->value ? mine->value : "", p->value ? p->value : "") != 0) return 1;
    }
    return 0;
}

compDescEntry::compDescEntry(const char* name, compDescGroup* parent) : name_(name ? name : ""), parent_(parent) {}

compDescItem* compDescEntry::find(const char* item) const {
    for (const auto& c : items_)
        if (sameName(c->name(), item)) return c.get();
    return nullptr;
}

int compDescEntry::set(const char* item, const char* attribute, const char* value) {
    compDescItem* target = findOrMake(items_, current_, item, this);
    if (!attribute || !*attribute) return 0;
    // Changing an existing pair in place keeps a repeated set from adding a second pair of that
    // name.
    if (attrPair* pair = target->attributes().find(attribute)) {
        pair->setValue(value ? value : "");
        return 0;
    }
    return target->addAttribute(attribute, value ? value : "") ? 0 : 1;
}

compDescGroup::compDescGroup(const char* name) : name_(name ? name : "") {}

compDescEntry* compDescGroup::find(const char* entry) const {
    for (const auto& c : entries_)
        if (sameName(c->name(), entry)) return c.get();
    return nullptr;
}

int compDescGroup::set(const char* entry, const char* item, const char* attribute, const char* value) {
    return findOrMake(entries_, current_, entry, this)->set(item, attribute, value);
}
