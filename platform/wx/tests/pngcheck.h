// Reads back a PNG written by the screen side (8-bit RGB or RGBA, not interlaced), so that a test can
// tell a real picture from a blank one without any toolkit.
#pragma once

#include <cstddef>
#include <string>

namespace pngcheck {

struct Picture {
    bool ok = false;
    std::string error;
    int width = 0;
    int height = 0;
    std::size_t distinctColours = 0;  // counted up to 4096
};

Picture inspect(const std::string& path);

}  // namespace pngcheck
