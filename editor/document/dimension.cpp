#include "editor/document/dimension.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace {

// The decimal value of the text as the C library reads it (leading blanks and a sign, up to the
// first other character), held within what a length can be.
long long decimal(const std::string& text) {
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    const long long limit = INT_MAX / 100;
    return v > limit ? limit : v < -limit ? -limit : v;
}

int clampToInt(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }

}  // namespace

int parseDimension(const char* text, char unit, int* value) {
    int result = 0;
    std::string s = text ? std::string(text).substr(0, 99) : std::string();
    long long v;
    const std::size_t dot = s.find('.');
    if (dot == std::string::npos) {
        v = decimal(s) * 100;
    } else {
        v = decimal(s.substr(0, dot)) * 100;
        std::size_t first = s.find_first_not_of(" \t");
        const int sign = first != std::string::npos && s[first] == '-' ? -1 : 1;
        std::string f = s.substr(dot + 1);
        if (f.size() > 2) {
            result = unit == 'i' ? 1206 : 1207;
            f.resize(2);
        }
        if (f.size() >= 2) v += sign * decimal(f);
        else v += sign * decimal(f) * 10;
    }
    if (unit != 'i') {
        if (v % 25 != 0) result = 1207;
        v /= 25;
    }
    if (value) *value = clampToInt(v);
    return result;
}
