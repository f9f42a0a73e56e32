// Bit sets of 32-bit words with which the packager and the bit-range counter mark used numbers.
#pragma once

#include <cstdint>

// A new zero-filled array of ((newBits / 8) + 3) / 4 words (array new) holding the words of the old
// array (((oldBits / 8) + 3) / 4 of them when oldBits is 8 or more; never more than the new array
// holds). The old array is freed in every case; null when the new one cannot be allocated.
std::uint32_t* resizeBitArray(std::uint32_t* bits, int oldBits, int newBits);
