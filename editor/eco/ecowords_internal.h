// Words of the change files' lines, as the layout-tool readers and the synthesis reader cut them.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/nocase.h"

namespace ecowords {

// The longest line the readers take (longer ones come in pieces).
constexpr int lineSize = 1024;

// The words of a line, cut at blanks and tabs.
inline std::vector<std::string> split(const char* text) {
    std::vector<std::string> out;
    const char* p = text;
    while (*p) {
        while (*p == ' ' || *p == '\t') ++p;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t') ++p;
        if (p > start) out.emplace_back(start, p);
    }
    return out;
}

inline bool beginsNoCase(const char* text, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    return std::strlen(text) >= n && plat::equalNoCase(std::string_view(text, n), prefix);
}

inline const char* firstNonBlank(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

}  // namespace ecowords
