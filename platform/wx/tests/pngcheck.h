// Reads back a PNG written by the screen side (8-bit RGB or RGBA, not interlaced), so that a test can
// tell a real picture from a blank one without any toolkit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pngcheck {

struct Picture {
    bool ok = false;
    std::string error;
    int width = 0;
    int height = 0;
    std::size_t distinctColours = 0;    // counted up to 4096
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row from the top, when asked for
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

Picture inspect(const std::string& path, bool keepPixels = false);

}  // namespace pngcheck
