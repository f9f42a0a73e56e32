#include "editor/foundation/bitarray.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

int wordsFor(int bits) { return bits <= 0 ? 0 : (bits / 8 + 3) / 4; }

}  // namespace

std::uint32_t* resizeBitArray(std::uint32_t* bits, int oldBits, int newBits) {
    const int newWords = wordsFor(newBits);
    auto* grown = new (std::nothrow) std::uint32_t[newWords > 0 ? newWords : 1]();
    if (grown && bits && oldBits >= 8) {
        const int keep = std::min(wordsFor(oldBits), newWords);
        if (keep > 0) std::memcpy(grown, bits, static_cast<size_t>(keep) * sizeof(std::uint32_t));
    }
    delete[] bits;
    return grown;
}
