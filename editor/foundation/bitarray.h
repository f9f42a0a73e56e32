// Bit sets of 32-bit words with which the packager and the bit-range counter mark used numbers.
#pragma once

#include <cstdint>

// A new zero-filled array of (newBits + 31) / 32 words (array new) holding the old array's first
// oldBits bits (as many as the new array holds). The old array is freed and the new one answered;
// when the new one cannot be allocated the answer is null and the old array is left to the caller,
// bits and all.
std::uint32_t* resizeBitArray(std::uint32_t* bits, int oldBits, int newBits);
