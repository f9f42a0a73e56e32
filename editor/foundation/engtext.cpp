#include "editor/foundation/engtext.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

struct scaleRow {
    const char* letter;
    double factor;
};

// Walked by index: the formatter picks the row below the first factor above the magnitude.
constexpr scaleRow scaleTable[10] = {
    {"f", 1e-15}, {"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"m", 1e-3},
    {" ", 1.0},   {"K", 1e3},   {"M", 1e6},  {"G", 1e9},  {"T", 1e12},
};

// More significant digits than a double carries say nothing; the bound also keeps every text
// inside one ring buffer.
constexpr int maxDigits = 20;

// printf's "%.*f" in the C locale (a negative precision prints as "%f" does without one),
// whatever locale the toolkit has switched the process to.
std::string fixed(double v, int precision) {
    if (precision < 0) precision = 6;
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision);
    if (r.ec != std::errc()) return std::string();
    return std::string(buf, r.ptr);
}

std::string exponentSuffix(const char* sign, int exponent) {
    return std::string("e") + sign + std::to_string(exponent);
}

// The number and scale suffix for a non-zero value. With `beyondE30` a huge value goes on past
// e+30 (e+33, e+36, ...) until it is below 1000, for values whose e+30 text would not fit.
std::string numberText(double v, double g, int d, bool stripZeros, bool beyondE30) {
    double m = std::fabs(g) / 0.995;
    int idx = 0;
    while (idx < 10 && !(scaleTable[idx].factor > m)) ++idx;
    int s = idx == 0 ? 1 : idx;
    double f = scaleTable[s - 1].factor;
    double vs = v / f;
    double gs = g / f;

    std::string suffix;
    if (idx == 0) {
        if (std::fabs(gs) / 0.995 >= 1.0) {
            suffix = "f";
        } else {
            for (int k = 1; k <= 5; ++k) {
                vs *= 1000.0;
                gs *= 1000.0;
                if (std::fabs(gs) / 0.995 > 1.0) {
                    suffix = exponentSuffix("-", 15 + 3 * k);
                    break;
                }
            }
        }
    } else if (s == 10) {
        if (std::fabs(gs) / 0.995 <= 1000.0) {
            suffix = "T";
        } else {
            const int rounds = beyondE30 ? 200 : 6;
            int k = 1;
            for (; k <= rounds; ++k) {
                vs /= 1000.0;
                gs /= 1000.0;
                if (std::fabs(gs) / 0.995 < 1000.0) break;
            }
            if (k > rounds) k = rounds;
            suffix = exponentSuffix("+", 12 + 3 * k);
        }
    } else {
        suffix = scaleTable[s - 1].letter;
    }

    int p1 = d;
    int p = d - 1;
    if (std::fabs(gs) >= 9.5) {
        p1 = d - 1;
        p = d - 2;
    }
    // Halves round up: a 5 in the last place of one more digit becomes a 6 first.
    std::string scratch = fixed(vs, p1);
    if (!scratch.empty() && scratch.back() == '5') {
        scratch.back() = '6';
        double back = vs;
        std::from_chars(scratch.data(), scratch.data() + scratch.size(), back);
        vs = back;
    }
    std::string text = fixed(vs, p);
    if (stripZeros && text.find('.') != std::string::npos) {
        while (text.size() > 1 && text.back() == '0') text.pop_back();
        if (text.size() > 1 && text.back() == '.') text.pop_back();
    }
    return text + suffix;
}

char ring[8][engTextBufferSize];
int ringIndex = 0;

bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

void formatEngValue(double value, double magnitude, char unit, int digits, char* out, std::size_t size) {
    if (!out || size == 0) return;
    bool stripZeros = digits < 0;
    int d = digits;
    if (d < -maxDigits || d > maxDigits) d = maxDigits;
    if (d < 0) d = -d;

    std::string unitText;
    if (unit != ' ' && unit != 'x' && unit != '\0') {
        unitText = unit;
        if (unit == 'H') unitText += 'z';
    }

    std::string text;
    if (std::fabs(magnitude) / 0.995 < 1e-30 || value == 0.0) {
        text = "0";
    } else {
        // A value far above 1e33 would print an integer part of dozens of digits after e+30;
        // such a value goes on to e+33, e+36, ... instead of running past the buffer.
        text = numberText(value, magnitude, d, stripZeros, false);
        if (text.size() + unitText.size() >= engTextBufferSize) {
            text = numberText(value, magnitude, d, stripZeros, true);
        }
        std::string trimmed = text;
        trimWhite(trimmed.data());
        text = trimmed.c_str();
    }
    text += unitText;
    std::size_t n = text.size() < size ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

char* engValueText(double value, char unit, int digits) {
    if (++ringIndex >= 8) ringIndex = 0;
    char* buf = ring[ringIndex];
    formatEngValue(value, std::fabs(value), unit, digits, buf, engTextBufferSize);
    return buf;
}

void trimWhite(char* text) {
    if (!text) return;
    std::size_t n = std::strlen(text);
    while (n > 0 && isTrimmed(text[n - 1])) --n;
    text[n] = '\0';
    std::size_t start = 0;
    while (start < n && isTrimmed(text[start])) ++start;
    if (start > 0) std::memmove(text, text + start, n - start + 1);
}

void squeezeWhite(char* text) {
    if (!text) return;
    char* out = text;
    bool pendingBlank = false;
    for (const char* in = text; *in; ++in) {
        if (isSpace(*in)) {
            pendingBlank = out != text;  // a run at the start is dropped
            continue;
        }
        if (pendingBlank) *out++ = ' ';
        pendingBlank = false;
        *out++ = *in;
    }
    *out = '\0';
}
