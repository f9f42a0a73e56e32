// The line parsing and writing steps that the analysis setup records share (library-internal).
#pragma once

#include "editor/foundation/zfile.h"
#include "editor/tools/analysissetup.h"

#include <charconv>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace analysisParse {

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

inline std::string withoutEnding(std::string line) {
    std::size_t end = line.find_first_of("\r\n");
    if (end != std::string::npos) line.erase(end);
    return line;
}

// A decimal integer as "%d" reads it: blanks, an optional sign, digits. `at` moves past it.
inline bool readInt(std::string_view text, std::size_t& at, int& value) {
    std::size_t i = at;
    while (i < text.size() && isBlank(text[i])) ++i;
    std::size_t start = i;
    if (i < text.size() && text[i] == '+') start = ++i;
    const char* first = text.data() + start;
    auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
    if (ec != std::errc()) return false;
    at = static_cast<std::size_t>(end - text.data());
    return true;
}

// The keyword word and up to `count` integers of a header line; the number read. `rest` receives
// the text after the last integer read and one blank.
inline int readHeader(const std::string& line, int* values, int count, std::string* rest = nullptr) {
    std::size_t at = 0;
    while (at < line.size() && !isBlank(line[at])) ++at;
    int n = 0;
    while (n < count && readInt(line, at, values[n])) ++n;
    if (rest) {
        if (at < line.size() && isBlank(line[at])) ++at;
        *rest = line.substr(at);
    }
    return n;
}

// "+" then one or two indices, one blank and the text (not empty).
inline bool readContinuation(const std::string& line, int indices, int* index, std::string& text) {
    if (line.empty() || line[0] != '+') return false;
    std::size_t at = 1;
    for (int i = 0; i < indices; ++i)
        if (!readInt(line, at, index[i])) return false;
    if (at >= line.size() || !isBlank(line[at]) || at + 1 >= line.size()) return false;
    text = line.substr(at + 1);
    return true;
}

// Reads the continuation lines of a record; `store` (indices, text) answers false for an index it
// does not take. Leaves in `line` the first line that is no continuation; false at end of file.
template <typename Store>
inline bool readContinuations(analysisLines& lines, std::string& line, int& status, int message, int indices,
                              Store store) {
    for (;;) {
        if (!lines.next(line, false)) {
            line.clear();
            return false;
        }
        if (line[0] != '+') return true;
        int index[2] = {0, 0};
        std::string text;
        if (!readContinuation(line, indices, index, text) || !store(index, text)) {
            status = message;
            return true;
        }
    }
}

// After a header-only record: the next line, with comment and blank-line skipping.
inline bool nextLine(analysisLines& lines, std::string& line) {
    if (lines.next(line, false)) return true;
    line.clear();
    return false;
}

// The header of a record of one line, "<keyword> <enabled>[ <rest>]": false with `status` set to
// `message` when the number is missing.
inline bool readEnabledLine(std::string& line, int& status, int message, int& enabled, std::string* rest = nullptr) {
    line = withoutEnding(line);
    int v[1];
    if (readHeader(line, v, 1, rest) < 1) {
        status = message;
        return false;
    }
    enabled = v[0];
    return true;
}

inline int put(zfile& file, const std::string& text) {
    return text.empty() ? 0 : file.write(text.data(), 1, text.size());
}

inline std::string numbers(const char* keyword, std::initializer_list<int> values) {
    std::string line = keyword;
    for (int v : values) line += ' ' + std::to_string(v);
    return line;
}

// "+<index> <text>" lines of the non-empty texts, in the order given.
inline void appendTexts(std::string& out, const std::string* texts, std::initializer_list<int> order,
                        const char* lead = "+") {
    for (int i : order)
        if (!texts[i].empty()) out += lead + std::to_string(i) + ' ' + texts[i] + '\n';
}

// The blank-separated words of a text.
inline std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isBlank(text[at])) ++at;
        std::size_t end = at;
        while (end < text.size() && !isBlank(text[end])) ++end;
        if (end > at) out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

}  // namespace analysisParse
