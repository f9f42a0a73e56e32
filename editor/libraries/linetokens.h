// The white-space separated words of a record or index line, as views into the line.
#pragma once

#include <string_view>
#include <vector>

inline bool isLineBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

inline std::vector<std::string_view> lineTokens(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isLineBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !isLineBlank(line[i])) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}
