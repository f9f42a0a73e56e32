// A set of texts for the run's name checks (the generated and label names of the naming pass, the
// names already reported): the texts are appended to one character arena and the table is a flat
// array of slots probed in turn (open addressing), doubled when three quarters full. A run of a
// large design puts a text per net or per part into such a set and drops it at the end: here that
// is two arrays growing by doubling and released whole, where a node set makes and frees a heap
// block per text and rehashes its node chains on every growth.
//
// `textTable<Value>` is the same table with a value beside each text (the label pass's net of
// each name); `textSet` is the table without one, its slots no larger for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The hash a text table keeps of a text.
std::uint32_t textTableHash(std::string_view text);

template <class Value>
class textTable {
public:
    // The value beside the text: the one there when the text was in the table (`added` false),
    // else a value-initialised one of the text just put in (`added` true). The reference holds
    // until the next insertion.
    Value& insert(std::string_view text, bool& added) {
        const std::uint32_t hash = textTableHash(text);
        if (slot* found = probe(text, hash)) {
            added = false;
            return found->value;
        }
        added = true;
        // The arena's places are 32 bits, as are the lengths (the empty mark is the largest length).
        if (arena_.size() + text.size() >= emptyLength) throw std::length_error("textSet: texts too long");
        if (size_ + 1 > slots_.size() / 4 * 3) reserve(size_ + 1);
        slot made;
        made.offset = static_cast<std::uint32_t>(arena_.size());
        made.length = static_cast<std::uint32_t>(text.size());
        made.hash = hash;
        arena_.insert(arena_.end(), text.begin(), text.end());
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = hash & mask;
        while (slots_[i].length != emptyLength) i = (i + 1) & mask;
        slots_[i] = made;
        ++size_;
        return slots_[i].value;
    }
    bool contains(std::string_view text) const {
        return const_cast<textTable*>(this)->probe(text, textTableHash(text)) != nullptr;
    }
    // 1 when the text is in the table, else 0.
    std::size_t count(std::string_view text) const { return contains(text) ? 1 : 0; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Makes room for that many texts without a further growth of the table.
    void reserve(std::size_t texts) {
        std::size_t slots = slots_.empty() ? smallestTable : slots_.size();
        while (texts > slots / 4 * 3) slots *= 2;
        if (slots != slots_.size()) grow(slots);
    }
    // Calls fn(text, value) for every text of the table, in no particular order. The table must
    // not change meanwhile; the values may.
    template <class Fn>
    void forEach(Fn&& fn) {
        for (slot& s : slots_)
            if (s.length != emptyLength) fn(std::string_view(arena_.data() + s.offset, s.length), s.value);
    }
    // Every text goes; the storage is given back.
    void clear() {
        std::vector<slot>().swap(slots_);
        std::vector<char>().swap(arena_);
        size_ = 0;
    }

private:
    static constexpr std::uint32_t emptyLength = 0xffffffffu;
    static constexpr std::size_t smallestTable = 16;
    struct slot {
        std::uint32_t offset = 0;            // where the text starts in the arena
        std::uint32_t length = emptyLength;  // emptyLength: the slot holds no text
        std::uint32_t hash = 0;              // kept so that a growth and most misses compare no text
        [[no_unique_address]] Value value{};
    };
    // A set's slots carry nothing more than the text's place, length and hash.
    static_assert(!std::is_empty_v<Value> || sizeof(slot) == 3 * sizeof(std::uint32_t));
    slot* probe(std::string_view text, std::uint32_t hash) {
        if (slots_.empty()) return nullptr;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            slot& s = slots_[i];
            if (s.length == emptyLength) return nullptr;
            if (s.hash == hash && s.length == text.size() &&
                (text.empty() || std::memcmp(arena_.data() + s.offset, text.data(), text.size()) == 0))
                return &s;
        }
    }
    // A growth moves the slots only: the hash is kept, no text is compared or moved.
    void grow(std::size_t slots) {
        std::vector<slot> old(slots, slot{});
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (slot& s : old) {
            if (s.length == emptyLength) continue;
            std::size_t i = s.hash & mask;
            while (slots_[i].length != emptyLength) i = (i + 1) & mask;
            slots_[i] = std::move(s);
        }
    }

    std::vector<slot> slots_;  // a power of two in size, or none before the first text
    std::vector<char> arena_;  // the texts end to end, no terminators
    std::size_t size_ = 0;
};

struct noTextValue {};

class textSet : public textTable<noTextValue> {
public:
    // True when the text was not in the set (it is now); false when it was there already.
    bool insert(std::string_view text) {
        bool added = false;
        textTable<noTextValue>::insert(text, added);
        return added;
    }
};
