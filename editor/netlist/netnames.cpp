/*
 * Turns names into forms the simulator and EDIF accept, and tests a name for characters it may not
 * hold. The string forms return a new text; the buffer forms make the same text and put it back
 * through one bounded copy, which tells whether it was cut. EDIF names go through the model's
 * symbol replacement first and then through a character list of their own.
 */
#include "editor/netlist/netnames.h"

#include <array>
#include <cstring>

#include "editor/model/pageservices.h"

namespace {

// The special symbols made legal as the model makes them for net names, then the characters EDIF
// names may not hold (no replacement brings back a symbol the model rewrites, so the order of the
// two does not matter).
std::string legalizeEdif(const std::string& name) {
    const std::string symbols = legalNetSymbols(name);
    std::string out;
    out.reserve(symbols.size() + 8);
    for (char c : symbols) {
        switch (c) {
        case '$':
        case '.': out += '_'; continue;
        case '*': out += "star"; continue;
        case '+': out += "plus"; continue;
        case '-': out += "minus"; continue;
        case '/': continue;
        default: break;
        }
        out += c;
    }
    return out;
}

// At most size - 1 bytes are written and a terminator follows, so with size 4 "abcd" is stored as
// "abc" and 1 comes back. A null buffer or a size of 0 also gives 1, with nothing written.
int copyBack(const std::string& text, char* name, int size) {
    if (!name || size <= 0) return 1;
    const std::size_t room = static_cast<std::size_t>(size) - 1;
    const std::size_t n = text.size() < room ? text.size() : room;
    std::memcpy(name, text.data(), n);
    name[n] = '\0';
    return n < text.size() ? 1 : 0;
}

}  // namespace

void stripBrackets(const char* name, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    int n = 0;
    for (const char* p = name ? name : ""; *p && n < size - 1; ++p) {
        if (*p != '[' && *p != ']') buffer[n++] = *p;
    }
    buffer[n] = '\0';
}

std::string legalizeNameSymbols(const std::string& name) { return legalNetSymbols(name); }

int legalizeNameSymbols(char* name, int size) {
    if (!name) return 0;
    return copyBack(legalNetSymbols(name), name, size);
}

std::string legalizeEdifName(const std::string& name) { return legalizeEdif(name); }

int legalizeEdifName(char* name, int size) {
    if (!name) return 0;
    return copyBack(legalizeEdif(name), name, size);
}

void replaceBangAndDot(char* name) {
    if (!name) return;
    for (char* p = name; *p; ++p) {
        if (*p == '!' || (*p == '.' && p != name)) *p = '_';
    }
}

int hasIllegalNameChar(const char* name) {
    if (!name) return 0;
    for (const char* p = name; *p; ++p) {
        // The cast keeps a byte above 0x7F from becoming a negative index where char is signed.
        if (illegalNameChars[static_cast<unsigned char>(*p)]) return msgIllegalNameChar;
    }
    return 0;
}
