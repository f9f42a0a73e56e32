#include "editor/netlist/netnames.h"

#include <cstring>

namespace {

std::string legalize(const std::string& name, bool edif) {
    std::string out;
    out.reserve(name.size() + 8);
    bool overbar = false;
    for (char c : name) {
        switch (c) {
        case '<': out += "lt"; continue;
        case '=': out += "eq"; continue;
        case '>': out += "gt"; continue;
        case '\\':
            if (overbar) out += "bar";
            overbar = !overbar;
            continue;
        default: break;
        }
        if (edif) {
            switch (c) {
            case '$':
            case '.': out += '_'; continue;
            case '*': out += "star"; continue;
            case '+': out += "plus"; continue;
            case '-': out += "minus"; continue;
            case '/': continue;
            default: break;
            }
        }
        out += c;
    }
    return out;
}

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

std::string legalizeNameSymbols(const std::string& name) { return legalize(name, false); }

int legalizeNameSymbols(char* name, int size) {
    if (!name) return 0;
    return copyBack(legalize(name, false), name, size);
}

std::string legalizeEdifName(const std::string& name) { return legalize(name, true); }

int legalizeEdifName(char* name, int size) {
    if (!name) return 0;
    return copyBack(legalize(name, true), name, size);
}

void replaceBangAndDot(char* name) {
    if (!name) return;
    for (char* p = name; *p; ++p) {
        if (*p == '!' || (*p == '.' && p != name)) *p = '_';
    }
}

int hasIllegalNameChar(const char* name) {
    if (!name) return 0;
    return name[std::strcspn(name, "!#&'(),<=>?@[\\]^`~")] ? msgIllegalNameChar : 0;
}
