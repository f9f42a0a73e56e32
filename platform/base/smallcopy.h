// Copying the few bytes of a name or a field into a buffer sized for it already: most are shorter
// than sixteen bytes, and a call of the library's copy for each costs more than the copy itself
// where every record of a large file is put together piece by piece.
#pragma once

#include <cstddef>
#include <cstring>

namespace plat {

// Copies `bytes` from `from` to `to` (not overlapping) and returns the end of the copy.
inline char* copySmall(char* to, const char* from, std::size_t bytes) {
    if (bytes >= 8) {
        if (bytes > 16) {
            std::memcpy(to, from, bytes);
        } else {
            // Two words that overlap in the middle when fewer than sixteen bytes.
            std::memcpy(to, from, 8);
            std::memcpy(to + bytes - 8, from + bytes - 8, 8);
        }
    } else if (bytes >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + bytes - 4, from + bytes - 4, 4);
    } else if (bytes) {
        // One to three bytes: the first, the middle and the last (some of them the same).
        to[0] = from[0];
        to[bytes / 2] = from[bytes / 2];
        to[bytes - 1] = from[bytes - 1];
    }
    return to + bytes;
}

}  // namespace plat
