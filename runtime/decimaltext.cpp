/*
 * Converts between text and double by handling the decimal digits itself, so the user's locale
 * cannot change the decimal point. parseDouble builds the value digit by digit and returns where
 * it stopped, which lets a caller read on from there; strToDouble drops that position. fixedToText
 * works the other way, cutting digits from a printed form instead of doing arithmetic on the
 * value.
 */
#include "runtime/decimaltext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

const char* parseDouble(const char* text, double* out) {
    if (!text) {
        if (out) *out = 0.0;
        return nullptr;
    }
    const char* p = text;
    while (isBlank(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    double value = 0.0;
    while (isDigit(*p)) value = value * 10.0 + (*p++ - '0');
    if (*p == '.') {
        ++p;
        double divisor = 10.0;
        while (isDigit(*p)) {
            value += (*p++ - '0') / divisor;
            divisor *= 10.0;
        }
    }
    if (*p == 'e' || *p == 'E') {
        // A separate pointer looks ahead, so an "e" without digits after it stays unread: "2em"
        // gives 2 and a result pointing at "em".
        const char* q = p + 1;
        bool negativeExponent = false;
        if (*q == '+' || *q == '-') negativeExponent = *q++ == '-';
        if (isDigit(*q)) {
            long exponent = 0;
            while (isDigit(*q)) {
                // Further digits are skipped once the exponent reaches 100000, which keeps it at
                // 999999 or less and clear of overflow.
                if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
                ++q;
            }
            p = q;
            // Step by step, as written; the walk ends once the value can change no further.
            for (long i = 0; i < exponent && value != 0.0 && std::isfinite(value); ++i)
                value = negativeExponent ? value / 10.0 : value * 10.0;
        }
    }
    if (negative) value = -value;
    while (isBlank(*p)) ++p;
    if (out) *out = value;
    return p;
}

double strToDouble(const char* text) {
    double value = 0.0;
    parseDouble(text, &value);
    return value;
}

char* fixedToText(double value, int decimals, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return buffer;
    std::string text;
    if (!std::isfinite(value)) {
        text = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    } else {
        // The digits are taken from the value's shortest faithful decimal form (15 significant
        // digits), so that 0.29 gives "0.29" and not the "0.28" of its binary neighbour.
        char e[64];
        std::snprintf(e, sizeof e, "%.14e", std::fabs(value));
        std::string digits;
        const char* p = e;
        for (; *p && *p != 'e'; ++p) {
            if (isDigit(*p)) digits += *p;
        }
        // 123.456 prints as 1.23456...e+02, so point is 3 and the whole part is "123". 0.05 has
        // exponent -2 and point -1: the whole part is empty and becomes "0", and the fraction
        // starts with a zero for index -1, giving "0.05".
        const int point = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;  // digits before the decimal point
        std::string whole;
        for (int i = 0; i < point; ++i)
            whole += i < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(i)] : '0';
        const size_t nonZero = whole.find_first_not_of('0');
        whole = nonZero == std::string::npos ? "0" : whole.substr(nonZero);
        std::string fraction;
        // The size bound stops a huge decimals from building digits that could not fit in the
        // buffer anyway.
        for (int k = 0; k < decimals && fraction.size() < size; ++k) {
            const int i = point + k;
            fraction += (i >= 0 && i < static_cast<int>(digits.size())) ? digits[static_cast<size_t>(i)] : '0';
        }
        if (decimals <= 0) fraction = "0";
        // The sign depends on the digits shown: -0.004 with two decimals gives "0.00", not
        // "-0.00".
        const bool shownNegative = value < 0 && (whole != "0" || fraction.find_first_not_of('0') != std::string::npos);
        text = (shownNegative ? "-" : "") + whole + "." + fraction;
    }
    // size is at least 1 here, so size - 1 cannot wrap; a size of 1 leaves just the terminator.
    const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    text.copy(buffer, n);
    buffer[n] = '\0';
    return buffer;
}
