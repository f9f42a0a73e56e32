/*
 * Implements strEx's searches and clean-ups on top of std::string, reporting positions as int with
 * -1 for "not found". The clean-ups build the result apart and assign it back, while fromResource
 * depends on a reader installed beforehand through setStringTableReader.
 */
#include "runtime/strex.h"

#include <cstring>

namespace {

stringTableReader g_reader = nullptr;

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

void setStringTableReader(stringTableReader reader) { g_reader = reader; }

int strEx::findCharFrom(int start, char c) const {
    if (empty() || start < 0) return -1;
    size_type at = find(c, static_cast<size_type>(start));
    return at == npos ? -1 : static_cast<int>(at);
}

int strEx::findStrFrom(int start, const char* text) const {
    // An empty text is refused here because std::string::find would report it as found at start.
    if (empty() || !text || !*text || start < 0) return -1;
    size_type at = find(text, static_cast<size_type>(start));
    return at == npos ? -1 : static_cast<int>(at);
}

int strEx::findOneOfFrom(int start, const char* set) const {
    if (empty() || !set || start < 0 || static_cast<size_type>(start) >= size()) return -1;
    size_type at = find_first_of(set, static_cast<size_type>(start));
    return at == npos ? -1 : static_cast<int>(at);
}

int strEx::deleteAt(int count, int pos) {
    if (empty()) return 0;
    // Both numbers are known to be non-negative before the casts, so the sum cannot wrap. On
    // "abc", pos 1 with count 2 reaches 3 and passes; count 3 reaches 4 and gives -1.
    if (count <= 0 || pos < 0 || static_cast<size_type>(pos) + static_cast<size_type>(count) > size()) return -1;
    erase(static_cast<size_type>(pos), static_cast<size_type>(count));
    return 0;
}

void strEx::replaceChar(char from, char to) {
    if (from == '\0') return;
    for (char& c : *this) {
        if (c == from) c = to;
    }
}

void strEx::removeChar(char c) {
    std::string kept;
    kept.reserve(size());
    for (char ch : *this) {
        if (ch != c) kept += ch;
    }
    assign(kept);
}

void strEx::removeChars(std::string set) {
    std::string kept;
    kept.reserve(size());
    for (char ch : *this) {
        if (set.find(ch) == npos) kept += ch;
    }
    assign(kept);
}

void strEx::removeSpaces() {
    std::string kept;
    kept.reserve(size());
    for (char ch : *this) {
        if (!isWhite(ch)) kept += ch;
    }
    assign(kept);
}

void strEx::squeezeSpaces() {
    std::string out;
    out.reserve(size());
    bool pendingBlank = false;
    for (char ch : *this) {
        if (isWhite(ch)) {
            // White space before the first kept character leaves this false, and a run at the end
            // is never written: "  a \t b " becomes "a b".
            pendingBlank = !out.empty();
            continue;
        }
        if (pendingBlank) out += ' ';
        pendingBlank = false;
        out += ch;
    }
    assign(out);
}

strEx strEx::fromResource(unsigned id) {
    std::string text;
    if (!g_reader || !g_reader(id, text)) return strEx();
    return strEx(std::move(text));
}
