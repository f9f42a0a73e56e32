/*
 * Splits layout text files into lines, words and numbers for the part readers, counting lines so
 * that a skipped record can be located.
 */
#include "editor/tools/signal/layoutlines.h"

#include <climits>

// Binary mode hands carriage returns and Ctrl-Z to next() unchanged, on Windows as well.
layoutLineReader::layoutLineReader(const std::string& path, bool dropComments)
    : in_(path, std::ios::binary), opened_(static_cast<bool>(in_)), dropComments_(dropComments) {}

bool layoutLineReader::next(std::string& line) {
    while (opened_ && std::getline(in_, line)) {
        // Dropped lines count too, so the number matches the position in the file.
        ++number_;
        const std::size_t end = line.find_first_of("\r\n");
        if (end != std::string::npos) line.erase(end);
        if (dropComments_ && (line.empty() || line[0] == '#' || line[0] == '\x1a')) continue;
        return true;
    }
    return false;
}

void layoutLineReader::skip(layoutReadNotes* notes, const std::string& line) const {
    if (notes) notes->skipped.push_back("line " + std::to_string(number_) + ": " + line);
}

// The tokens are views into the text and are valid only while its storage is unchanged.
std::vector<std::string_view> layoutTokens(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (true) {
        at = text.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) break;
        std::size_t end = text.find_first_of(" \t", at);
        if (end == std::string_view::npos) end = text.size();
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

int layoutNumber(std::string_view token) {
    std::size_t at = 0;
    bool negative = false;
    if (at < token.size() && (token[at] == '-' || token[at] == '+')) negative = token[at++] == '-';
    long long value = 0;
    for (; at < token.size() && token[at] >= '0' && token[at] <= '9'; ++at) {
        value = value * 10 + (token[at] - '0');
        // Holding the value one above INT_MAX stops overflow on long digit strings, yet
        // "-2147483648" still comes out exactly.
        if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}
