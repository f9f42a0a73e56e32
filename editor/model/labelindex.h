// The labels a page uses: the names of its visible wires, buses and ports, gathered in one pass so
// that a label check asks for each member of a bus label without walking the page again.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

class page;
class schitem;

class pageLabelIndex {
public:
    // Gathers the page's labels now; a null page gives an empty index. The index holds copies of
    // the names and stays valid for the check that made it (it does not follow later edits).
    explicit pageLabelIndex(page* pg);
    // 1 when an item other than `self` (compared by id, so any version of it) carries the name;
    // names compare as bus names do (without regard to case, A[3] the same as A3).
    int inUse(const char* name, const schitem* self) const;
    int size() const { return static_cast<int>(names_.size()); }

private:
    struct entry {
        std::uint32_t itemId;
        const schitem* item;
        std::string name;
    };
    static std::string keyOf(const char* name);
    std::unordered_multimap<std::string, entry> names_;
};
