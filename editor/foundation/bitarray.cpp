#include "editor/foundation/bitarray.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Whole words for every bit asked for: a capacity that is not a multiple of 32 still gets the word
// its last bits fall in.
int wordsFor(int bits) { return bits <= 0 ? 0 : static_cast<int>((static_cast<long>(bits) + 31) / 32); }

}  // namespace

std::uint32_t* resizeBitArray(std::uint32_t* bits, int oldBits, int newBits) {
    const int newWords = wordsFor(newBits);
    auto* grown = new (std::nothrow) std::uint32_t[newWords > 0 ? newWords : 1]();
    if (!grown) return nullptr;  // the caller keeps its array and its bits
    if (bits && oldBits > 0) {
        const int keep = std::min(wordsFor(oldBits), newWords);
        if (keep > 0) std::memcpy(grown, bits, static_cast<size_t>(keep) * sizeof(std::uint32_t));
        // Only the caller's bits come along, not what lay beyond its capacity in the last word.
        const int tail = oldBits % 32;
        if (tail != 0 && keep == wordsFor(oldBits)) grown[keep - 1] &= (1u << tail) - 1u;
    }
    delete[] bits;
    return grown;
}
