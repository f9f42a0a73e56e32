#include "editor/netlist/textset.h"

#include <cstring>

namespace {
std::uint64_t readWord(const char* at) {
    std::uint64_t w;
    std::memcpy(&w, at, sizeof w);
    return w;
}

std::uint32_t readHalf(const char* at) {
    std::uint32_t w;
    std::memcpy(&w, at, sizeof w);
    return w;
}
}  // namespace

std::uint32_t textTableHash(std::string_view text) {
    // The texts are names of a few bytes to a few dozen: eight bytes at a time, each word folded in
    // by one multiply (a bijection of the state, so no word is lost), the last under eight read as
    // two overlapping halves or three bytes (the length is in the state from the start), and the
    // state mixed down once at the end, since the slot index uses the low bits.
    constexpr std::uint64_t odd = 0x9e3779b97f4a7c15ULL;
    const char* at = text.data();
    std::size_t left = text.size();
    std::uint64_t h = (left + 1) * odd;
    for (; left >= 8; at += 8, left -= 8) h = (h ^ readWord(at)) * odd;
    if (left >= 4) {
        h = (h ^ (static_cast<std::uint64_t>(readHalf(at)) << 32 | readHalf(at + left - 4))) * odd;
    } else if (left > 0) {
        const auto byte = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(at[i])); };
        h = (h ^ (byte(0) << 16 | byte(left / 2) << 8 | byte(left - 1))) * odd;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    // Both halves take part: the slot index uses the low bits, the kept hash all 32.
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}
