/*
 * Gathers the labels of a page's wires, buses and ports into a hash table once, then answers
 * whether a name is taken without another page walk. The constructor and inUse both go through
 * keyOf, so a stored and a queried name meet in the same bucket.
 */
#include "editor/model/labelindex.h"

#include <cctype>
#include <cstring>

#include "editor/foundation/nameutil.h"
#include "editor/model/page.h"

pageLabelIndex::pageLabelIndex(page* pg) {
    if (!pg) return;
    for (pageItemList* list : {static_cast<pageItemList*>(&pg->wires), static_cast<pageItemList*>(&pg->buses),
                               static_cast<pageItemList*>(&pg->ports)}) {
        const bool ports = list == &pg->ports;
        pageItemListIter it(list);
        for (schitem* item = it.first(); item; item = it.next()) {
            int isPin = 0;
            const char* name = item->signalName(ports ? 0 : -1, &isPin);
            if (!name || !*name) continue;
            // Two items with one name both keep an entry, so skipping the asking item cannot hide
            // the other.
            names_.emplace(keyOf(name), entry{item->itemId, item, name});
        }
    }
}

// Upper case, and a trailing all-digit bracket written without its brackets, so that every pair of
// names the bus-name comparison takes as equal shares a key.
std::string pageLabelIndex::keyOf(const char* name) {
    std::string key;
    for (const char* c = name; *c; ++c) key += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    if (key.size() > 2 && key.back() == ']') {
        const size_t open = key.rfind('[');
        if (open != std::string::npos && open + 2 < key.size()) {
            bool digits = true;
            for (size_t i = open + 1; i + 1 < key.size(); ++i)
                digits = digits && std::isdigit(static_cast<unsigned char>(key[i]));
            // "a[12]" becomes "A12"; "D[0-3]" and "A[]" keep their brackets.
            if (digits) key = key.substr(0, open) + key.substr(open + 1, key.size() - open - 2);
        }
    }
    return key;
}

// The key only narrows the search; compareBusNames has the last word on each candidate. A null
// self excludes nothing, and an empty name is never in use.
int pageLabelIndex::inUse(const char* name, const schitem* self) const {
    if (!name || !*name) return 0;
    auto range = names_.equal_range(keyOf(name));
    for (auto it = range.first; it != range.second; ++it) {
        const entry& e = it->second;
        if (self && (e.item == self || e.itemId == self->itemId)) continue;
        if (compareBusNames(e.name.c_str(), name) == 0) return 1;
    }
    return 0;
}
