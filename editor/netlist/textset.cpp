#include "editor/netlist/textset.h"

#include <cstring>
#include <functional>
#include <stdexcept>

namespace {

constexpr std::size_t textSetSmallestTable = 16;

}  // namespace

std::uint32_t textSet::hashOf(std::string_view text) {
    const std::size_t h = std::hash<std::string_view>{}(text);
    // Both halves take part: the slot index uses the low bits, the kept hash all 32.
    return static_cast<std::uint32_t>(h ^ (static_cast<std::uint64_t>(h) >> 32));
}

const textSet::slot* textSet::probe(std::string_view text, std::uint32_t hash) const {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const slot& s = slots_[i];
        if (s.length == emptyLength) return nullptr;
        if (s.hash == hash && s.length == text.size() &&
            (text.empty() || std::memcmp(arena_.data() + s.offset, text.data(), text.size()) == 0))
            return &s;
    }
}

void textSet::grow(std::size_t slots) {
    std::vector<slot> old(slots, slot{});
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const slot& s : old) {
        if (s.length == emptyLength) continue;
        std::size_t i = s.hash & mask;
        while (slots_[i].length != emptyLength) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

void textSet::reserve(std::size_t texts) {
    std::size_t slots = slots_.empty() ? textSetSmallestTable : slots_.size();
    while (texts > slots / 4 * 3) slots *= 2;
    if (slots != slots_.size()) grow(slots);
}

bool textSet::insert(std::string_view text) {
    const std::uint32_t hash = hashOf(text);
    if (probe(text, hash)) return false;
    // The arena's places are 32 bits, as are the lengths (the empty mark is the largest length).
    if (arena_.size() + text.size() >= emptyLength) throw std::length_error("textSet: texts too long");
    if (size_ + 1 > slots_.size() / 4 * 3) reserve(size_ + 1);
    slot added;
    added.offset = static_cast<std::uint32_t>(arena_.size());
    added.length = static_cast<std::uint32_t>(text.size());
    added.hash = hash;
    arena_.insert(arena_.end(), text.begin(), text.end());
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].length != emptyLength) i = (i + 1) & mask;
    slots_[i] = added;
    ++size_;
    return true;
}

void textSet::clear() {
    std::vector<slot>().swap(slots_);
    std::vector<char>().swap(arena_);
    size_ = 0;
}
