#include "editor/netlist/libraryline.h"

#include "editor/foundation/zfile.h"

#include <array>
#include <cctype>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool startsNoCase(const std::string& text, std::size_t at, const char* word) {
    for (std::size_t i = 0; word[i]; ++i, ++at)
        if (at >= text.size() || std::tolower(static_cast<unsigned char>(text[at])) != word[i]) return false;
    return true;
}

int put(zfile& file, const std::string& text) { return text.empty() ? 0 : file.write(text.data(), 1, text.size()); }

}  // namespace

bool isLibraryLine(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at])) ++at;
    return startsNoCase(text, at, ".lib") || startsNoCase(text, at, ".inc") || startsNoCase(text, at, ".stmlib");
}

bool quoteLibraryFile(std::string& line) {
    std::size_t first = 0;
    while (first < line.size() && isBlank(line[first])) ++first;
    line.erase(0, first);
    while (!line.empty() && isBlank(line.back())) line.pop_back();
    if (line.find('"') != std::string::npos) return true;
    std::size_t gap = line.find_first_of(" \t");
    if (gap == std::string::npos) return false;
    std::size_t open = gap;
    while (open < line.size() && isBlank(line[open])) ++open;
    std::size_t last = line.size();
    while (last > open && isWhite(line[last - 1])) --last;
    if (last <= open) return true;  // a keyword and blanks: nothing to quote
    line.insert(last, 1, '"');
    line.insert(open, 1, '"');
    return true;
}

int writeWrapped(zfile& file, const std::string& text) { return put(file, wrappedText(text)); }

std::string wrappedText(const std::string& text) {
    std::string out;
    appendWrappedText(out, text);
    return out;
}

void appendWrappedText(std::string& out, std::string_view text) {
    // A line breaks before a blank or "{" whose word would pass column 78. The words between go in
    // whole: every netlist line passes here.
    static constexpr auto breaks = [] {
        std::array<bool, 256> table{};
        for (unsigned char c : {' ', '\t', '\n', '{'}) table[c] = true;
        return table;
    }();
    auto wordEnd = [&](std::size_t from) {
        while (from < text.size() && !breaks[static_cast<unsigned char>(text[from])]) ++from;
        return from;
    };
    // A word ending at column `end` breaks only past column 79: a shorter line of one row (most
    // part lines) goes in whole.
    if (text.size() < 80 && text.find('\n') == std::string_view::npos) {
        out.append(text);
        out += '\n';
        return;
    }
    const std::size_t start = out.size();
    out.reserve(start + text.size() + text.size() / 32 + 2);
    int column = 0;
    std::size_t i = wordEnd(0);
    out.append(text.data(), i);
    column += int(i);
    while (i < text.size()) {
        const char c = text[i];
        const std::size_t end = wordEnd(i + 1);
        if (c == '\n') {
            column = 0;
        } else if (column + int(end - i - 1) > 78) {
            out += "\n+ ";
            column = 0;
        }
        out += c;
        out.append(text.data() + i + 1, end - i - 1);
        column = (c == '\n' ? 0 : column + 1) + int(end - i - 1);
        i = end;
    }
    if (out.size() == start || out.back() != '\n') out += '\n';
}

int writeLibraryLine(zfile& file, const std::string& line) { return put(file, libraryLineText(line)); }

std::string libraryLineText(const std::string& line) {
    if (!isLibraryLine(line)) return wrappedText(line);
    std::string quoted = line;
    if (!quoteLibraryFile(quoted)) return wrappedText(line);
    // One break for every full 132 characters of the line, each inside the quoted name only.
    const std::size_t breaks = line.size() / 132;
    std::size_t pos = 131;
    for (std::size_t k = 0; k < breaks; ++k, pos += 133) {
        const std::size_t close = quoted.rfind('"');
        if (close == std::string::npos || pos >= close || quoted.find('"') >= pos) break;
        quoted.insert(pos, "\"\n+ \"");
    }
    // A line of its own whatever the caller gave: the next command never runs on behind it.
    if (quoted.empty() || quoted.back() != '\n') quoted += '\n';
    return quoted;
}

int writeIncludeLine(zfile& file, const std::string& path) { return writeLibraryLine(file, ".INC \"" + path + "\"\n"); }
