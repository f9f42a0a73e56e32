// Comparing names without regard to case, as profile sections and keys and registry keys and
// values compare: ASCII letters fold, every other byte compares as it is.
#pragma once

#include <string_view>

namespace plat {

constexpr char foldAsciiCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (foldAsciiCase(a[i]) != foldAsciiCase(b[i])) return false;
    }
    return true;
}

// Orders as equalNoCase compares (folded bytes, unsigned).
constexpr bool lessNoCase(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        auto x = static_cast<unsigned char>(foldAsciiCase(a[i]));
        auto y = static_cast<unsigned char>(foldAsciiCase(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

}  // namespace plat
