// Attribute lists that few items have, kept beside the items and looked up by the item, so that
// the other items carry no pointer for them (an item's saved attributes, a part's values for the
// instances below it). A table is made once and never destroyed: items of static owners may go
// after it at exit.
#pragma once

#include <unordered_map>

class attrList;

class listsBesideItems {
public:
    // The item's list, or null.
    attrList* find(const void* item) const {
        if (lists_.empty()) return nullptr;
        const auto found = lists_.find(item);
        return found == lists_.end() ? nullptr : found->second;
    }
    // Makes `list` the item's (null: none); a list it had is not deleted.
    void set(const void* item, attrList* list) {
        if (list) lists_[item] = list;
        else if (!lists_.empty()) lists_.erase(item);
    }

private:
    std::unordered_map<const void*, attrList*> lists_;
};
