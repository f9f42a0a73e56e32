// The small icon of the backend's test programs: a dark square with a light trace and two pads,
// drawn here so that the programs need no picture file. Pixels are 0xAARRGGBB, top row first.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace testicon {

constexpr int kSize = 32;

inline std::vector<std::uint32_t> pixels() {
    std::vector<std::uint32_t> p(kSize * kSize, 0xFF1F3A5Fu);
    auto at = [&](int x, int y) -> std::uint32_t& { return p[static_cast<std::size_t>(y * kSize + x)]; };
    for (int x = 6; x < 26; ++x) {
        for (int y = 15; y < 17; ++y) at(x, y) = 0xFFF2C14Eu;  // the trace
    }
    for (int x = 3; x < 9; ++x) {
        for (int y = 13; y < 19; ++y) {
            at(x, y) = 0xFFFFFFFFu;  // the pads
            at(x + 20, y) = 0xFFFFFFFFu;
        }
    }
    return p;
}

}  // namespace testicon
