/*
 * Builds the program's window icon from the suite's pixels in three sizes, repacking RGBA bytes as
 * 0xAARRGGBB values; a size whose pixel data has the wrong length is skipped.
 */
#include "platform/ui/icons.h"
#include "platform/wx/presentation.h"

#include <cstdint>
#include <vector>

namespace wxui {

bool setSuiteProgramIcon(const std::string& program) {
    bool any = false;
    for (int size : {16, 32, 48}) {
        const std::vector<std::uint8_t> rgba = ui::suiteIconPixels("program-" + program, size);
        if (rgba.size() != static_cast<std::size_t>(size * size * 4)) continue;
        std::vector<std::uint32_t> argb(static_cast<std::size_t>(size * size));
        for (std::size_t i = 0; i < argb.size(); ++i) {
            const std::uint8_t* p = &rgba[i * 4];
            argb[i] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        }
        // The call stands before "|| any", or the first success would skip the larger sizes.
        any = setProgramIcon(size, size, argb.data()) || any;
    }
    return any;
}

}  // namespace wxui
