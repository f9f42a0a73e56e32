// Texts that repeat over a whole design (attribute names, common values, symbol names) held once
// for the process in one fixed block, so that thousands of items point at one copy.
#pragma once

#include <string_view>

namespace modelTexts {

// The held copy of `text`, made on first use; null when it is too long or the block is full (the
// caller then keeps a copy of its own).
const char* shared(std::string_view text);
// Whether `p` points at a held copy: such a text is never deleted nor written into.
bool isShared(const char* p);

}  // namespace modelTexts
