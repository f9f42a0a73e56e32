// A table from an object's address to a small value, held in one array probed in turn (open
// addressing, linear probing; an erased entry's followers move back, so no marks are left). The
// page's index keeps one entry per item: a node table made that a node allocation per item and
// most of the time of indexing a page of many items. The array is filled up to three quarters
// (a table sized for a whole page's items is about two thirds full): at a third full, as it was,
// the places left empty were the larger part of the page's index. A table made large enough at
// once takes just the places that fill to three quarters, not the next power of two (a page's
// index then takes a fifth less); one that grows by its additions doubles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <class Value>
class pointerMap {
public:
    Value* find(const void* key) {
        const std::size_t i = placeOf(key);
        return i == npos || !places_[i].key ? nullptr : &places_[i].value;
    }
    const Value* find(const void* key) const { return const_cast<pointerMap*>(this)->find(key); }
    bool contains(const void* key) const { return find(key) != nullptr; }
    // The key's value, and whether it was added (an existing key keeps its value).
    std::pair<Value*, bool> emplace(const void* key, Value value) {
        std::size_t i = placeOf(key);
        if (i != npos && places_[i].key) return {&places_[i].value, false};
        // Only a key added asks for room: a table made large enough at once for its keys stays so.
        if (!fits(size_ + 1, places_.size())) {
            reserve(size_ + 1);
            i = placeOf(key);
        }
        places_[i] = place{key, value};
        ++size_;
        return {&places_[i].value, true};
    }
    void set(const void* key, Value value) { *emplace(key, value).first = value; }
    bool erase(const void* key) {
        std::size_t hole = placeOf(key);
        if (hole == npos || !places_[hole].key) return false;
        const std::size_t count = places_.size();
        places_[hole] = place{};
        --size_;
        // Later entries of the run move back into the hole where it lies on their way from home.
        for (std::size_t j = following(hole, count); places_[j].key; j = following(j, count)) {
            const std::size_t home = homeOf(places_[j].key, count);
            if (distance(home, j, count) >= distance(hole, j, count)) {
                places_[hole] = places_[j];
                places_[j] = place{};
                hole = j;
            }
        }
        return true;
    }
    void clear() {
        places_.clear();
        size_ = 0;
    }
    // Room for this many keys without growing.
    void reserve(std::size_t keys) {
        if (fits(keys, places_.size())) return;
        std::size_t size = places_.empty() ? 64 : places_.size() * 2;
        if (!fits(keys, size)) size = (keys * 4 + 2) / 3;
        std::vector<place> old(size);
        old.swap(places_);
        for (const place& p : old)
            if (p.key) places_[placeOf(p.key)] = p;
    }
    std::size_t size() const { return size_; }
    template <class Visit>
    void forEachKey(Visit&& visit) const {
        for (const place& p : places_)
            if (p.key) visit(p.key);
    }

private:
    static constexpr std::size_t npos = ~std::size_t{0};
    // At most three quarters of the places hold a key, so that a look-up meets an empty place soon.
    static bool fits(std::size_t keys, std::size_t places) { return keys * 4 <= places * 3; }
    // A table of addresses alone (an empty Value) takes a pointer's size a place.
    struct place {
        const void* key = nullptr;  // nullptr: empty
        [[no_unique_address]] Value value{};
    };
    // The key's first place of `count`: the high half of the product of a hash and the count,
    // so that any count of places is met evenly.
    static std::size_t homeOf(const void* key, std::size_t count) {
        const auto v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        const unsigned __int128 h = (v >> 4) * 0x9E3779B97F4A7C15ULL;
        return static_cast<std::size_t>((h * count) >> 64);
    }
    static std::size_t following(std::size_t i, std::size_t count) { return i + 1 == count ? 0 : i + 1; }
    // Steps from `from` forward to `to`, past the end round to the start.
    static std::size_t distance(std::size_t from, std::size_t to, std::size_t count) {
        return to >= from ? to - from : to + count - from;
    }
    // Where the key is, else the empty place it would take; npos while the table is empty.
    std::size_t placeOf(const void* key) const {
        if (places_.empty()) return npos;
        const std::size_t count = places_.size();
        std::size_t i = homeOf(key, count);
        while (places_[i].key && places_[i].key != key) i = following(i, count);
        return i;
    }
    std::vector<place> places_;
    std::size_t size_ = 0;
};

// The addresses a large table may hold, as one bit for each address's hash in an array some eight
// bits an address long: a look-up of an address the table does not hold, which most of the look-ups
// are when a save lets a version of every item of a large page go, is answered here, in an array
// that stays in the cache, instead of by a miss of the cache at the table's place for it. A bit set
// only says "maybe" (another address may have set it): the table answers then. Bits are not taken
// back; an empty filter holds every address.
class pointerFilter {
public:
    // Made afresh for about `keys` addresses, each to be added; below `least`, none is made.
    void reset(std::size_t keys, std::size_t least = 4096) {
        bits_.clear();
        if (keys < least) return;
        std::size_t size = 4096;
        int shift = 64 - 12;
        while (size < keys * 8) size *= 2, --shift;
        bits_.assign(size / 64, 0);
        shift_ = shift;
    }
    void clear() { bits_.clear(); }
    bool active() const { return !bits_.empty(); }
    // Addresses it was made for: more make its answers "maybe" more often.
    std::size_t room() const { return bits_.size() * 8; }
    void add(const void* key) {
        if (bits_.empty()) return;
        const std::size_t b = bitOf(key);
        bits_[b >> 6] |= std::uint64_t{1} << (b & 63);
    }
    bool mayHold(const void* key) const {
        if (bits_.empty()) return true;
        const std::size_t b = bitOf(key);
        return (bits_[b >> 6] >> (b & 63)) & 1;
    }

private:
    std::size_t bitOf(const void* key) const {
        const auto v = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        return static_cast<std::size_t>(((v >> 4) * 0x9E3779B97F4A7C15ULL) >> shift_);
    }
    std::vector<std::uint64_t> bits_;
    int shift_ = 52;
};
