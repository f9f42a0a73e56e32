/*
 * Provides text helpers for delimited fields, wildcards, numbers with unit suffixes, numbered
 * names, paths and formatted strings. Functions that fill a caller's buffer take its size with the
 * terminator included: fields and tokens are cut to fit, while renamed or stepped names that do
 * not fit are refused and the buffer keeps its content. Lists are walked by passing the returned
 * position into the next call. Name stepping and natural ordering share the digit-run helpers,
 * which drop leading zeros. The changing state kept between calls is the C locale, made on first
 * use, and the buffer of the time text.
 */
#include "runtime/textutil.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <locale.h>
#include <string>
#include <string_view>

#include "platform/base/clock.h"
#include "runtime/strex.h"

namespace {

// Letters are ASCII; the user's locale never changes how names compare.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLetter(char c) { return isLower(c) || isUpper(c); }
char toUpper(char c) { return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
char toLower(char c) { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The loop stops at the end of the shorter text, so the last test holds just when both ended
// together.
bool equalNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (toUpper(*a) != toUpper(*b)) return false;
    }
    return *a == *b;
}

// Decimal digit runs are stepped as text, so a run of any length steps without overflow.
std::string withoutLeadingZeros(std::string_view digits) {
    size_t i = 0;
    while (i < digits.size() && digits[i] == '0') ++i;
    return std::string(digits.substr(i));
}

// Adds one from the right with a carry: "09" becomes "9", then "0" with a carry left over, so
// "10". A run of zeros is empty after stripping and gives "1".
std::string plusOne(std::string_view digits) {
    std::string n = withoutLeadingZeros(digits);
    int i = static_cast<int>(n.size()) - 1;
    for (; i >= 0; --i) {
        if (n[i] != '9') {
            ++n[i];
            return n;
        }
        n[i] = '0';
    }
    return "1" + n;
}

// The value minus one; the caller makes sure the value is at least 1.
std::string minusOne(std::string_view digits) {
    std::string n = withoutLeadingZeros(digits);
    for (int i = static_cast<int>(n.size()) - 1; i >= 0; --i) {
        if (n[i] != '0') {
            --n[i];
            break;
        }
        n[i] = '9';
    }
    // Borrowing can leave a zero in front: "100" turns into "099" and must become "99". "1" turns
    // into "0", is stripped to nothing and is returned as "0".
    n = withoutLeadingZeros(n);
    return n.empty() ? "0" : n;
}

bool isZero(std::string_view digits) { return withoutLeadingZeros(digits).empty(); }

// Stores `result` into the caller's buffer when it fits in limit - 1 characters.
int storeName(char* name, int limit, const std::string& result) {
    // A result as long as the limit leaves no room for the terminator: "Aaa" needs a limit of 4.
    // Returning 1 before the copy is what keeps the old name whole for the callers.
    if (limit <= 0 || result.size() >= static_cast<size_t>(limit)) return 1;
    std::memcpy(name, result.c_str(), result.size() + 1);
    return 0;
}

// The trailing number of a name: either a run of digits at the end, or digits between "[" and
// a final "]". `bracket` tells which; false when the name has neither (or a malformed bracket).
struct numberSuffix {
    size_t start = 0;  // first digit
    size_t end = 0;    // one past the last digit
    bool bracket = false;
};

bool findNumberSuffix(std::string_view name, numberSuffix& out) {
    size_t len = name.size();
    if (len == 0) return false;
    if (name[len - 1] == ']') {
        size_t j = len - 1;
        while (j > 0 && isDigit(name[j - 1])) --j;
        // Refuses "D[]" without digits, "12]" where the digits reach the start, and "D3]" without
        // "[". The test for j == 0 has to come before name[j - 1] is read.
        if (j == len - 1 || j == 0 || name[j - 1] != '[') return false;
        // `end` is the index of "]": "D[12]" gives 2 and 4. Callers that rebuild the name must add
        // the bracket again.
        out = {j, len - 1, true};
        return true;
    }
    if (!isDigit(name[len - 1])) return false;
    size_t j = len;
    while (j > 0 && isDigit(name[j - 1])) --j;
    out = {j, len, false};
    return true;
}

// Compares two runs of digits by value: negative, 0 or positive, the difference when it fits.
int compareDigitRuns(std::string_view a, std::string_view b) {
    std::string x = withoutLeadingZeros(a);
    std::string y = withoutLeadingZeros(b);
    // Numbers of up to 18 digits fit in a long long, and so does their difference. A run of zeros
    // is empty by now, and stoll would throw on it, so it is taken as 0.
    if (x.size() <= 18 && y.size() <= 18) {
        long long d = (x.empty() ? 0 : std::stoll(x)) - (y.empty() ? 0 : std::stoll(y));
        if (d > INT_MAX) return INT_MAX;
        if (d < INT_MIN) return INT_MIN;
        return static_cast<int>(d);
    }
    // With leading zeros gone, the longer run is the larger number, and runs of equal length order
    // as plain text.
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    int c = x.compare(y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// "$" sorts after every letter.
int naturalKey(char c) {
    if (c == '$') return 'z' + 1;
    // Unsigned, so that bytes above 127 sort after ASCII and the terminator, with key 0, sorts
    // before everything else.
    return static_cast<unsigned char>(toLower(c));
}

}  // namespace

// The caller owns the copy and releases it with delete[]. Null gives null.
char* strDup(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

// Null text or an unusable buffer gives null; blank text gives an empty field with no rest. The
// field is copied, so the source text is not changed.
char* nextField(const char* text, const char** rest, char delimiter, char* buffer, int size) {
    if (!text || !buffer || size < 1) {
        if (rest) *rest = nullptr;
        return nullptr;
    }
    while (isBlankOrTab(*text)) ++text;
    if (!*text) {
        if (rest) *rest = nullptr;
        buffer[0] = '\0';
        return buffer;
    }
    const char* end = text;
    while (*end && *end != delimiter) ++end;
    size_t n = static_cast<size_t>(end - text);
    // Cut first, trimmed afterwards: "ab   \t" with size 4 is cut to "ab " and then becomes "ab".
    // The rest is taken from `end`, so cutting does not shift the next field.
    if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
    std::memcpy(buffer, text, n);
    while (n > 0 && isBlankOrTab(buffer[n - 1])) --n;
    buffer[n] = '\0';
    // A delimiter at the very end gives a pointer to the terminator, not null, so a walk over "a;"
    // yields "a" and then an empty field.
    if (rest) *rest = *end ? end + 1 : nullptr;
    return buffer;
}

int inDelimitedList(const char* word, const char* list, char delimiter) {
    if (!word || !list) return 0;
    // One buffer as long as the list holds any of its fields whole.
    std::string buffer(std::strlen(list) + 1, '\0');
    const char* rest = list;
    while (rest) {
        // Reads at `rest` and moves it on in the same call; the last field sets it to null, which
        // ends the loop. An empty word matches an empty field.
        const char* field = nextField(rest, &rest, delimiter, buffer.data(), static_cast<int>(buffer.size()));
        if (field && equalNoCase(field, word)) return 1;
    }
    return 0;
}

// Treats a run of delimiters as one, and returns the position behind the whole token even when the
// buffer took just its beginning. When no token is left it returns null and does not write to the
// buffer.
const char* nextToken(const char* text, const char* delimiters, char* buffer, int size) {
    if (!text || !buffer || size < 1) return nullptr;
    // The skip that follows has to test for the end of the text itself: strchr also finds the
    // terminator, and the scan would run on past it.
    const char* delims = delimiters ? delimiters : "";
    while (*text && std::strchr(delims, *text)) ++text;
    const char* end = text;
    while (*end && !std::strchr(delims, *end)) ++end;
    if (end == text) return nullptr;
    size_t n = static_cast<size_t>(end - text);
    if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return end;
}

int hasWildcard(const char* text) { return text && (std::strchr(text, '?') || std::strchr(text, '*')) ? 1 : 0; }

// The pattern has to cover the whole text. Case is ignored, and a backslash makes the next
// character ordinary.
int wildcardMatch(const char* pattern, const char* text) {
    if (!pattern || !text) return 0;
    // Greedy scan that returns to the last "*" on a mismatch: the same answers as trying every
    // split after each star, without the exponential cost of many stars.
    const char* p = pattern;
    const char* t = text;
    const char* afterStar = nullptr;
    const char* starText = nullptr;
    while (*t) {
        if (*p == '*') {
            // A star begins by matching nothing. The two saved positions let a later mismatch come
            // back and give it one character more.
            afterStar = ++p;
            starText = t;
            if (!*p) return 1;
            continue;
        }
        // When the pattern is used up but text remains, none of the branches below applies, `same`
        // stays false and the scan goes back to the star.
        bool same = false;
        const char* next = p;
        if (*p == '?') {
            same = true;
            next = p + 1;
        } else if (*p == '\\' && p[1]) {
            same = toUpper(p[1]) == toUpper(*t);
            next = p + 2;
        } else if (*p) {
            same = toUpper(*p) == toUpper(*t);
            next = p + 1;
        }
        if (same) {
            p = next;
            ++t;
            continue;
        }
        if (!afterStar) return 0;
        // For "*ab" on "aab", the "a" matches at 0 but "b" fails at 1; the star then takes the
        // first "a" and "ab" is tried again from 1, where it matches. Earlier stars need no second
        // try, as the latest one can absorb whatever they could.
        p = afterStar;
        t = ++starText;
    }
    while (*p == '*') ++p;
    return *p == '\0' ? 1 : 0;
}

// Ordinary characters of the source pattern are checked against the name and dropped; what its
// wildcards cover is appended to the leading ordinary text of the target. Each source wildcard
// uses up one target wildcard, so "a*" to "b*" turns "abc.sch" into "b" plus "bc.sch".
unsigned wildcardRename(const char* name, const char* sourcePattern, const char* targetPattern, char* buffer,
                        int size) {
    if (!name || !sourcePattern || !targetPattern || !buffer || size < 1) return msgInvalidReplacementPattern;
    std::string out;
    const char* target = targetPattern;
    while (*target && *target != '*' && *target != '?') out += *target++;
    auto useTargetWildcard = [&target]() {
        if (*target != '*' && *target != '?') return false;
        ++target;
        return true;
    };

    const char* n = name;
    const char* s = sourcePattern;
    while (*s) {
        if (*s == '*' || *s == '?') {
            if (!useTargetWildcard()) return msgInvalidReplacementPattern;
            if (!s[1]) {
                out += n;
                n += std::strlen(n);
                ++s;
                break;
            }
            size_t avail = std::strlen(n);
            // Before further pattern text, a wildcard takes the shortest run, at least one
            // character, that lets the remaining pattern match the remaining name. For "a*.sch" on
            // "abc.sch", 1 leaves "c.sch", which fails, and 2 leaves ".sch", so "bc" is kept.
            size_t run = 1;
            while (run <= avail && !wildcardMatch(s + 1, n + run)) ++run;
            if (run > avail) return msgInvalidReplacementPattern;
            out.append(n, run);
            n += run;
            ++s;
            continue;
        }
        char c = *s;
        if (c == '\\' && s[1]) c = *++s;
        ++s;
        if (!*n || toUpper(c) != toUpper(*n)) return msgInvalidReplacementPattern;
        ++n;
    }
    // Name and target must both be used up. Text behind the target's wildcards, as in "b*x", is
    // still unread here and makes the rename fail.
    if (*n || *target) return msgInvalidReplacementPattern;
    if (out.size() >= static_cast<size_t>(size)) return msgInvalidReplacementPattern;
    // The one write to the buffer, after all checks, so that a refused rename leaves it as it was.
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    return 0;
}

std::int64_t intHypotWide(std::int64_t dx, std::int64_t dy) {
    // The nearest integer to sqrt(a² + b²). The length is never exactly halfway between two
    // integers (a² + b² is an integer), so rounding has no tie to break.
    using u128 = unsigned __int128;
    // Negated as unsigned, because the magnitude of INT64_MIN, 2^63, has no signed form. Two such
    // squares add up to 2^127, which still fits in the 128-bit sum.
    std::uint64_t a = dx < 0 ? 0 - static_cast<std::uint64_t>(dx) : static_cast<std::uint64_t>(dx);
    std::uint64_t b = dy < 0 ? 0 - static_cast<std::uint64_t>(dy) : static_cast<std::uint64_t>(dy);
    u128 t = static_cast<u128>(a) * a + static_cast<u128>(b) * b;
    // The floating-point root is just a first guess and may be off for large sums. The two loops
    // below correct it to the largest r whose square does not exceed t.
    auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<long double>(t)));
    while (r > 0 && static_cast<u128>(r) * r > t) --r;
    while (static_cast<u128>(r + 1) * (r + 1) <= t) ++r;
    // For sides 2 and 2, t is 8 and r is 2; the remainder 4 is more than 2, so 2.83 rounds to 3.
    // For 1 and 1 the remainder 1 is not more than 1, and the result stays 1.
    if (t - static_cast<u128>(r) * r > r) ++r;  // t >= r² + r + 1 means sqrt(t) > r + 0.5
    return r > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(r);
}

int intHypot(int dx, int dy) {
    std::int64_t r = intHypotWide(dx, dy);
    return r > INT_MAX ? INT_MAX : static_cast<int>(r);
}

// The comparison is strict: a difference equal to the tolerance is returned as it is.
double snapToZero(double a, double b, double tolerance) {
    double d = a - b;
    return std::fabs(d) < tolerance ? 0.0 : d;
}

// Returns 0 and the scaled value, or an error code. Empty text sets the output to 0, malformed
// text leaves it unchanged. Anything after the number that is not a known suffix is ignored.
unsigned parseEngValue(const char* text, double* out) {
    if (!text || !*text) {
        if (out) *out = 0.0;
        return msgIncorrectNumberFormat;
    }
    if (!out) return msgIncorrectNumberFormat;
    // A decimal number only: the C library would also take "inf", "nan" and hexadecimal forms,
    // so that a value such as "info" would read as infinity.
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    if (*p == '+' || *p == '-') ++p;
    // Asks for a digit, or a point with a digit behind it, so that "." and "-" fail before the C
    // library sees them.
    if (!(isDigit(*p) || (*p == '.' && isDigit(p[1])))) return msgIncorrectNumberFormat;
    if (*p == '0' && (p[1] == 'x' || p[1] == 'X')) {
        // "0x..." is the number 0 followed by the text "x...".
        *out = 0.0;
        return 0;
    }
    // Made once and kept. It fixes the decimal point as ".", whatever locale the user has.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char* end = nullptr;
    double v = strtod_l(text, &end, cLocale);
    if (end == text) return msgIncorrectNumberFormat;

    double factor = 1.0;
    auto startsNoCase = [end](const char* word) {
        // Stops at the first difference, so a text that ends early is not read beyond its
        // terminator.
        for (size_t i = 0; word[i]; ++i) {
            if (toLower(end[i]) != word[i]) return false;
        }
        return true;
    };
    // Tested before the single letters, since both words begin with "m" and would otherwise scale
    // by a thousandth. "5mil" gives 5 times 2.54e-5, which is 1.27e-4.
    if (startsNoCase("mil")) {
        factor = 2.54e-5;
    } else if (startsNoCase("meg")) {
        factor = 1e6;
    } else {
        switch (toLower(*end)) {
        case 'f': factor = 1e-15; break;
        case 'p': factor = 1e-12; break;
        case 'n': factor = 1e-9; break;
        case 'u': factor = 1e-6; break;
        case 'm': factor = 1e-3; break;
        case 'k': factor = 1e3; break;
        case 'g': factor = 1e9; break;
        case 't': factor = 1e12; break;
        default: break;
        }
    }
    *out = v * factor;
    return 0;
}

// Steps the trailing number, or appends "1" when there is none: "LINE" becomes "LINE1". The width
// is not kept, so "R007" becomes "R8".
int incrementNumberSuffix(char* name, int limit) {
    if (!name) return 1;
    std::string_view s(name);
    numberSuffix n;
    if (findNumberSuffix(s, n)) {
        std::string result(s.substr(0, n.start));
        result += plusOne(s.substr(n.start, n.end - n.start));
        if (n.bracket) result += ']';
        return storeName(name, limit, result);
    }
    if (!s.empty() && s.back() == ']') return 1;  // "]" without "[digits"
    return storeName(name, limit, std::string(s) + "1");
}

int decrementNumberSuffix(char* name, int limit) {
    if (!name) return 1;
    std::string_view s(name);
    numberSuffix n;
    if (!findNumberSuffix(s, n)) return 1;
    std::string_view digits = s.substr(n.start, n.end - n.start);
    std::string result(s.substr(0, n.start));
    // A number in brackets stops at 0 and is then refused, as the brackets cannot be left empty. A
    // plain number disappears instead: "R1" and "R0" both become "R".
    if (n.bracket) {
        if (isZero(digits)) return 1;
        result += minusOne(digits);
        result += ']';
    } else {
        std::string value = withoutLeadingZeros(digits);
        if (value.empty() || value == "1") return storeName(name, limit, result);  // R1 becomes R
        result += minusOne(digits);
    }
    return storeName(name, limit, result);
}

// Steps the last letter, or leaves a trailing number to incrementNumberSuffix. Any other ending
// returns 1.
int incrementName(char* name, int limit) {
    if (!name || !*name) return 1;
    std::string s(name);
    char& last = s.back();
    if (isLetter(last)) {
        if (last == 'z' || last == 'Z') {
            // The letter wraps and the name grows by one: "Az" becomes "Aaa". `last` refers into
            // `s`, which may move when it grows, so it must not be used after the append.
            char a = last == 'z' ? 'a' : 'A';
            last = a;
            s += a;
        } else {
            ++last;
        }
        return storeName(name, limit, s);
    }
    if (isDigit(last) || last == ']') return incrementNumberSuffix(name, limit);
    return 1;
}

int decrementName(char* name, int limit) {
    if (!name || !*name) return 1;
    std::string s(name);
    size_t len = s.size();
    char last = s[len - 1];
    if (isLetter(last)) {
        if (last != 'a' && last != 'A') {
            s[len - 1] = static_cast<char>(last - 1);
            return storeName(name, limit, s);
        }
        char z = last == 'a' ? 'z' : 'Z';
        if (len < 2 || !isLetter(s[len - 2])) return 0;  // nothing to borrow from
        char prev = s[len - 2];
        // Undoes the growth made by incrementName: "Aaa" loses both letters and gains "z", which
        // gives "Az". Any other letter before is lowered instead, so "Ba" becomes "Az".
        if (prev == 'a' || prev == 'A') {
            s.resize(len - 2);
            s += z;
        } else {
            s[len - 2] = static_cast<char>(prev - 1);
            s[len - 1] = z;
        }
        return storeName(name, limit, s);
    }
    if (isDigit(last) || last == ']') return decrementNumberSuffix(name, limit);
    return 1;
}

// Digit runs compare by value and other characters by naturalKey, so "U2" comes before "u10". Null
// sorts before any text and equals null.
int naturalCompare(const char* a, const char* b) {
    if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
    while (*a && *b) {
        if (isDigit(*a) && isDigit(*b)) {
            const char* ea = a;
            const char* eb = b;
            while (isDigit(*ea)) ++ea;
            while (isDigit(*eb)) ++eb;
            int c = compareDigitRuns(std::string_view(a, static_cast<size_t>(ea - a)),
                                     std::string_view(b, static_cast<size_t>(eb - b)));
            if (c != 0) return c;
            // Each side moves past its own run, as equal values can differ in length: "01" and
            // "1".
            a = ea;
            b = eb;
            continue;
        }
        int d = naturalKey(*a) - naturalKey(*b);
        if (d != 0) return d;
        ++a;
        ++b;
    }
    // At least one text has ended here, and its key 0 puts the shorter first: "R2" before "R2A".
    return naturalKey(*a) - naturalKey(*b);
}

// Returns a static buffer that the next call overwrites, so a caller that keeps the text must copy
// it. The day and month names are fixed, not taken from the locale.
const char* currentTimeText() {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static char text[64];
    std::time_t now = static_cast<std::time_t>(plat::wallSeconds());
    std::tm local{};
    if (!localtime_r(&now, &local)) {
        text[0] = '\0';
        return text;
    }
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", days[local.tm_wday % 7],
                  months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  1900 + local.tm_year);
    return text;
}

// ---- strEx operations of the small text utilities ----

void strEx::slashesToBackslashes() {
    for (char& c : *this) {
        if (c == '/') c = '\\';
    }
}

int strEx::comparePathNoCase(const char* other) const {
    // Both sides read "/" and a backslash as the same separator: paths are kept with "/" here,
    // and a path compared with its own normalised form must compare equal.
    auto key = [](char c) {
        if (c == '/') c = '\\';
        return static_cast<int>(static_cast<unsigned char>(toLower(c)));
    };
    const char* a = c_str();
    const char* b = other ? other : "";
    for (; *a && *b; ++a, ++b) {
        int d = key(*a) - key(*b);
        if (d != 0) return d;
    }
    // Reached when one path has ended: 0 if both have, otherwise the longer one is greater.
    return key(*a) - key(*b);
}

std::string formatTextV(const char* format, va_list args) {
    va_list again;
    // The first vsnprintf uses up `args`, so the second pass needs a copy made before it.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    // The measuring pass gives the length without the terminator. A format error or an empty
    // result leaves an empty string, and the second pass is skipped.
    std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    // The extra one lets vsnprintf write its terminator onto the one the string already keeps
    // behind its characters.
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, again);
    va_end(again);
    return out;
}

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = formatTextV(format, args);
    // formatTextV has already consumed `args`, so nothing may read from it before it is ended
    // here.
    va_end(args);
    return out;
}
