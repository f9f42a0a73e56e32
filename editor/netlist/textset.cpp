#include "editor/netlist/textset.h"

#include <functional>

std::uint32_t textTableHash(std::string_view text) {
    const std::size_t h = std::hash<std::string_view>{}(text);
    // Both halves take part: the slot index uses the low bits, the kept hash all 32.
    return static_cast<std::uint32_t>(h ^ (static_cast<std::uint64_t>(h) >> 32));
}
