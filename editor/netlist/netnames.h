// Names made legal for the simulator and for EDIF, and the check for characters that no netlist
// name may hold.
#pragma once

#include <array>
#include <string>

constexpr int msgIllegalNameChar = 2413;  // a name holds one of !#&'(),<=>?@[\]^`~

// Copies the name without "[" and "]". When the buffer is full the copy stops and its last byte
// ends the text.
void stripBrackets(const char* name, char* buffer, int size);

// The model's legalNetSymbols: "<" becomes "lt", "=" "eq", ">" "gt"; a backslash opens an
// overbarred stretch and the next one closes it, "bar" standing where it closes (the backslashes
// are dropped).
std::string legalizeNameSymbols(const std::string& name);
// In place in a buffer of `size` bytes: 0, or 1 when the result was cut to fit.
int legalizeNameSymbols(char* name, int size);

// As legalizeNameSymbols, and "$" and "." become "_", "*" "star", "+" "plus", "-" "minus", and
// "/" is dropped.
std::string legalizeEdifName(const std::string& name);
int legalizeEdifName(char* name, int size);

// Every "!" and every "." but one in the first position becomes "_".
void replaceBangAndDot(char* name);

// msgIllegalNameChar when the name holds one of the characters, else 0.
int hasIllegalNameChar(const char* name);
// Those characters, as a table: the writers ask this of every node and pin name.
inline constexpr auto illegalNameChars = [] {
    std::array<bool, 256> table{};
    for (const char* c = "!#&'(),<=>?@[\\]^`~"; *c; ++c) table[static_cast<unsigned char>(*c)] = true;
    return table;
}();
