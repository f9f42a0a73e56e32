// A set of texts for the run's name checks (the generated and label names of the naming pass, the
// names already reported): the texts are appended to one character arena and the table is a flat
// array of slots probed in turn (open addressing), doubled when three quarters full. A run of a
// large design puts a text per net or per part into such a set and drops it at the end: here that
// is two arrays growing by doubling and released whole, where a node set makes and frees a heap
// block per text and rehashes its node chains on every growth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class textSet {
public:
    // True when the text was not in the set (it is now); false when it was there already.
    bool insert(std::string_view text);
    bool contains(std::string_view text) const { return probe(text, hashOf(text)) != nullptr; }
    // 1 when the text is in the set, else 0.
    std::size_t count(std::string_view text) const { return contains(text) ? 1 : 0; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Makes room for that many texts without a further growth of the table.
    void reserve(std::size_t texts);
    // Every text goes; the storage is given back.
    void clear();

private:
    struct slot {
        std::uint32_t offset = 0;              // where the text starts in the arena
        std::uint32_t length = emptyLength;    // emptyLength: the slot holds no text
        std::uint32_t hash = 0;                // kept so that a growth and most misses compare no text
    };
    static constexpr std::uint32_t emptyLength = 0xffffffffu;
    static std::uint32_t hashOf(std::string_view text);
    const slot* probe(std::string_view text, std::uint32_t hash) const;
    void grow(std::size_t slots);

    std::vector<slot> slots_;  // a power of two in size, or none before the first text
    std::vector<char> arena_;  // the texts end to end, no terminators
    std::size_t size_ = 0;
};
