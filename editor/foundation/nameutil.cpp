// Name, number and include-file utilities (see nameutil.h).
#include "editor/foundation/nameutil.h"

#include "editor/foundation/bitarray.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "editor/foundation/cfgstore.h"
#include "editor/foundation/itemlist.h"
#include "editor/foundation/zfile.h"
#include "runtime/filequeries.h"
#include "runtime/pathname.h"
#include "runtime/textutil.h"
#include "runtime/tokenizer.h"

namespace {

// The reference to a function-local static lets setNameErrorReport assign through it. Null, the
// starting value, means that no reporter is installed.
nameErrorReport& errorReport() {
    static nameErrorReport report = nullptr;
    return report;
}

searchCancelTest& cancelTest() {
    static searchCancelTest test = nullptr;
    return test;
}

void nameutilErrorBox(unsigned id, const char* append) {
    // Without a reporter the message is dropped, and callers have only the return value to go by.
    if (nameErrorReport report = errorReport()) report(id, append);
}

// Longer texts are cut at this length in countMembers, busMemberName and busMemberIndex alike, so
// that counts and positions are worked out on the same characters.
constexpr std::size_t kMaxBusText = 1023;  // bus texts are read in a 1024-byte buffer
// Indices are kept below 2^30, so bit counts fit an int and ranges cannot overflow.
constexpr long kMaxIndex = (1L << 30) - 1;

// Unlike compareNoCase this folds with tolower and does not accept null pointers.
int foldCompare(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const int ca = std::tolower(static_cast<unsigned char>(*a));
        const int cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0) return ca - cb;
    }
}

bool startsWithNoCase(const char* text, const char* prefix) {
    for (; *prefix; ++text, ++prefix) {
        // A text shorter than the prefix stops here, because its terminator differs from the
        // prefix character, so nothing past its end is read.
        if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*prefix)))
            return false;
    }
    return true;
}

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The set of indices met in one bracket group: a bit array of 32-bit words, 128 bits at first and
// doubled until the highest index fits.
class IndexSet {
public:
    ~IndexSet() { delete[] bits_; }
    // Only the marks are wiped; the array keeps its size for the next bracket group.
    void clear() {
        if (bits_) std::memset(bits_, 0, static_cast<std::size_t>(words()) * sizeof(std::uint32_t));
    }
    // True when the range lo..hi (lo <= hi) holds an index that is already set; otherwise sets it.
    // False with `failed` when the array cannot grow.
    bool claim(long lo, long hi, bool& repeated, bool& failed) {
        repeated = failed = false;
        if (!ensure(hi)) {
            failed = true;
            return false;
        }
        // The whole range is checked before anything is marked, so a refused range leaves the set
        // as it was.
        for (long k = lo; k <= hi; ++k) {
            std::uint32_t& w = bits_[k >> 5];
            const std::uint32_t m = 1u << (k & 31);
            // A word can be taken whole when k is its first bit and the range covers all 32. For
            // 0..40 word 0 is tested at once, k goes to 31 and the loop's increment to 32, and
            // then bits 32 to 40 are tested one by one.
            if ((k & 31) == 0 && hi - k >= 31) {  // whole words at a time
                if (w != 0) {
                    repeated = true;
                    return false;
                }
                k += 31;
                continue;
            }
            if (w & m) {
                repeated = true;
                return false;
            }
        }
        for (long k = lo; k <= hi; ++k) {
            if ((k & 31) == 0 && hi - k >= 31) {
                bits_[k >> 5] = 0xFFFFFFFFu;
                k += 31;
                continue;
            }
            // Index 37 is bit 5 of word 1.
            bits_[k >> 5] |= 1u << (k & 31);
        }
        return true;
    }

private:
    int words() const { return (bitCount_ + 31) / 32; }
    bool ensure(long index) {
        if (!bits_) {
            bits_ = resizeBitArray(nullptr, 0, 128);
            bitCount_ = 128;
            if (!bits_) return false;
        }
        // The size must exceed the index, so index 300 takes 128 to 512. Since indices stay below
        // 2^30, at most 2^30 bits are asked for, and the cast to int below loses nothing.
        long want = bitCount_;
        while (want <= index) want *= 2;
        if (want == bitCount_) return true;
        std::uint32_t* grown = resizeBitArray(bits_, bitCount_, static_cast<int>(want));
        if (!grown) return false;  // the marks so far stay
        bits_ = grown;
        bitCount_ = static_cast<int>(want);
        return true;
    }
    std::uint32_t* bits_ = nullptr;
    int bitCount_ = 0;
};

// One element of a bus text.
struct BusElement {
    std::string text;
    bool bracketed = false;
    // Both positions count from the start of this element's text, not of the whole bus text, and
    // mean nothing unless bracketed is set.
    std::size_t open = 0;   // '[' in text
    std::size_t close = 0;  // the first ']' after it
};

// The element that starts at pos; `next` is the position after the ',' that ends it, or npos.
// False for a '[' without a ']'.
bool nextElement(const std::string& s, std::size_t pos, BusElement& e, std::size_t& next) {
    const std::size_t c = s.find(',', pos);
    const std::size_t l = s.find('[', pos);
    e = BusElement{};
    // A comma ends a plain element only when it comes before the next '['; commas inside brackets
    // belong to the index list. "A,B[1,2],C" therefore splits into "A", "B[1,2]" and "C".
    if (l == std::string::npos || (c != std::string::npos && c < l)) {
        e.text = s.substr(pos, c == std::string::npos ? std::string::npos : c - pos);
        next = c == std::string::npos ? std::string::npos : c + 1;
        return true;
    }
    const std::size_t r = s.find(']', l);
    if (r == std::string::npos) return false;
    // The search for the ending comma starts at the ']', and whatever stands between the two stays
    // in the element's text.
    const std::size_t end = s.find(',', r);
    e.text = s.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    e.bracketed = true;
    e.open = l - pos;
    e.close = r - pos;
    next = end == std::string::npos ? std::string::npos : end + 1;
    return true;
}

// A comma at the very end opens no further element, so "A,B," has two. An empty element between
// two commas does count as one.
bool moreAfter(const std::string& s, std::size_t next) { return next != std::string::npos && next < s.size(); }

// Reads a run of digits at p; false when there is none or the number is too large.
bool readIndex(const std::string& t, std::size_t& p, long& value) {
    if (p >= t.size() || !isDigit(t[p])) return false;
    value = 0;
    while (p < t.size() && isDigit(t[p])) {
        value = value * 10 + (t[p] - '0');
        // The limit is tested after each digit, so a long run of digits is refused before the
        // value can grow further.
        if (value > kMaxIndex) return false;
        ++p;
    }
    return true;
}

// Walks the index list of a bracketed element: `item(first, second, isRange)` for each entry, in
// order; it returns false to stop the walk. Returns 1 at the closing ']', 0 for bad syntax, -1
// when the item stopped the walk.
template <typename Item>
int walkIndexList(const BusElement& e, Item item) {
    const std::string& t = e.text;
    std::size_t p = e.open + 1;
    for (;;) {
        long a = 0, b = 0;
        // An entry must begin with a digit, which makes "[]" and "[1,]" bad syntax.
        if (!readIndex(t, p, a)) return 0;
        bool range = false;
        if (p < t.size() && (t[p] == '-' || t[p] == ':')) {
            ++p;
            range = true;
        } else if (t.compare(p, 2, "..") == 0) {
            p += 2;
            range = true;
        }
        if (range) {
            if (!readIndex(t, p, b)) return 0;
        } else {
            b = a;
        }
        if (p >= t.size() || (t[p] != ',' && t[p] != ']')) return 0;
        // Entries are handed over as they are read, so the item may already have seen some when a
        // later one turns out to be malformed. For "[3..0,5]" it gets (3, 0, true) and then (5, 5,
        // false).
        if (!item(a, b, range)) return -1;
        if (t[p] == ']') return 1;
        ++p;
    }
}

// Both ends count and the direction does not matter: 3 and 0 make 4 members.
long membersOf(long a, long b) { return (a <= b ? b - a : a - b) + 1; }

// bitRangeCount without its message: 0 for bad syntax and sets *repeated for a repeated index.
int countMembers(const char* text, bool* repeatedOut) {
    if (repeatedOut) *repeatedOut = false;
    if (!text || !*text) return 0;
    // Nearly every name is a plain one (a pin's, a net's): one look along it, for a '[' or a ',',
    // settles that.
    const char* p = text;
    while (*p && *p != '[' && *p != ',') ++p;
    // A plain name is one member, whatever its characters.
    if (!*p) return 1;
    const bool hasOpen = std::strchr(text, '[') != nullptr;
    const bool hasComma = std::strchr(text, ',') != nullptr;
    // One bracket without a comma or range mark is taken as a single member and its content is not
    // checked, so "A[x]" counts 1 as "A[3]" does.
    if (hasOpen && !hasComma && !std::strchr(text, '-') && !std::strchr(text, ':') && !std::strstr(text, ".."))
        return 1;
    if (!hasOpen && !hasComma) return 1;
    const std::string s(text, std::min(std::strlen(text), kMaxBusText));
    long long count = 0;
    IndexSet set;
    std::size_t pos = 0;
    for (;;) {
        BusElement e;
        std::size_t next = 0;
        if (!nextElement(s, pos, e, next)) return 0;
        if (!e.bracketed) {
            ++count;
        } else {
            // Repeats matter only within one bracket group, so the set starts empty for each:
            // "A[1,1]" is refused while "A[1],B[1]" counts 2.
            set.clear();
            bool repeated = false, failed = false;
            const int r = walkIndexList(e, [&](long a, long b, bool) {
                // Ranges may run downwards, but claim needs the lower end first. Returning false
                // makes the walk give -1, both for a repeated index and for an array that could
                // not grow.
                if (!set.claim(std::min(a, b), std::max(a, b), repeated, failed)) return false;
                count += membersOf(a, b);
                return true;
            });
            // Tested before the walk's result, since a repeat also ends the walk with -1 and would
            // otherwise go unreported.
            if (repeated) {
                if (repeatedOut) *repeatedOut = true;
                return 0;
            }
            if (r != 1) return 0;
        }
        if (!moreAfter(s, next)) break;
        pos = next;
    }
    return static_cast<int>(std::min<long long>(count, INT_MAX));
}

// The buffer must hold the text and its terminator. A text that does not fit leaves the buffer
// untouched; nothing is cut.
bool copyBounded(const std::string& text, char* out, int size) {
    if (static_cast<long>(text.size()) + 1 > size) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

// The bracket form of a name: B[digits] as B and the digits' text; false otherwise. `bracket` is
// set when the name ends in ']' after a '['.
bool digitBracket(const char* name, std::string& joined, bool& bracket) {
    bracket = false;
    const std::size_t n = std::strlen(name);
    if (n == 0 || name[n - 1] != ']') return false;
    const char* open = std::strrchr(name, '[');
    if (!open) return false;
    // Set before the content is looked at, so that a caller can tell "D[1:0]" (a bracket, but not
    // just digits) from a name with no bracket.
    bracket = true;
    const char* inner = open + 1;
    const char* end = name + n - 1;
    if (inner == end) return false;
    for (const char* p = inner; p < end; ++p) {
        if (!isDigit(*p)) return false;
    }
    // "D[12]" is joined to "D12", the form in which compareBusNames compares it.
    joined.assign(name, open);
    joined.append(inner, end);
    return true;
}

}  // namespace

// ---- Bus and signal names ---------------------------------------------------------------------------

int bitRangeCount(const char* text) {
    bool repeated = false;
    const int n = countMembers(text, &repeated);
    // Only a repeated index is reported. Bad syntax gives 0 without a message.
    if (repeated) nameutilErrorBox(msgSignalMultiplySpecified, text);
    return n;
}

char* busBaseName(const char* text, char* out, int size) {
    if (!text || !out || size < 1) return nullptr;
    // Everything before the first '[' is taken: "DATA[7:0]" gives "DATA", and a text without
    // brackets is copied whole. A result too long for the buffer is cut rather than refused.
    const char* open = std::strchr(text, '[');
    std::size_t n = open ? static_cast<std::size_t>(open - text) : std::strlen(text);
    n = std::min(n, static_cast<std::size_t>(size - 1));
    std::memcpy(out, text, n);
    out[n] = '\0';
    return out;
}

char* busMemberName(const char* text, int i, char* out, int size) {
    if (i < 0 || !text || !out || size < 1) return nullptr;
    // A text with a single member is its own member 0 and is copied as it stands, brackets
    // included. A count of 0 does not end the call here: the walk below can still name members
    // that stand before the malformed element.
    if (bitRangeCount(text) == 1) {
        if (i != 0) return nullptr;
        if (!copyBounded(text, out, size)) {
            nameutilErrorBox(msgNameTooLong, text);
            return nullptr;
        }
        return out;
    }
    const std::string s(text, std::min(std::strlen(text), kMaxBusText));
    if (s.empty()) return nullptr;
    long pos = 0;
    std::size_t at = 0;
    for (;;) {
        BusElement e;
        std::size_t next = 0;
        if (!nextElement(s, at, e, next)) return nullptr;
        const long n = e.bracketed ? countMembers(e.text.c_str(), nullptr) : 1;
        if (n == 0) return nullptr;
        // At this point pos is the number of the element's first member, so elements that end
        // before member i are skipped whole.
        if (pos + n <= i) {
            pos += n;
            if (!moreAfter(s, next)) return nullptr;
            at = next;
            continue;
        }
        if (!e.bracketed) {
            if (copyBounded(e.text, out, size)) return out;
            nameutilErrorBox(msgNameTooLong, text);
            return nullptr;
        }
        // The '[' is kept in the base, so a member is finished by adding the index and "]".
        const std::string base = e.text.substr(0, e.open + 1);
        if (static_cast<long>(base.size()) + 1 > size) {
            nameutilErrorBox(msgNameTooLong, text);
            return nullptr;
        }
        std::string member;
        const int r = walkIndexList(e, [&](long a, long b, bool) {
            const long m = membersOf(a, b);
            if (i < pos + m) {
                // For "CLK,D[3:0]" and i = 2, CLK takes number 0 and pos is 1. The range starts at
                // 3 and runs down, so k = 3 - (2 - 1) = 2 and the member is "D[2]".
                const long k = a <= b ? a + (i - pos) : a - (i - pos);
                member = base + std::to_string(k) + "]";
                // Stopping the walk marks success: the -1 it then returns is what the test after
                // the walk expects.
                return false;
            }
            pos += m;
            return true;
        });
        if (r != -1) return nullptr;  // bad syntax, or the member was not in the list
        if (copyBounded(member, out, size)) return out;
        nameutilErrorBox(msgNameTooLong, text);
        return nullptr;
    }
}

// "D[3]" and "d3" are the same name here. Two nulls are equal, and a null differs from any text.
int compareBusNames(const char* a, const char* b) {
    if (!a || !b) return a == b ? 0 : 1;
    std::string ja, jb;
    bool bracketA = false, bracketB = false;
    const bool digitsA = digitBracket(a, ja, bracketA);
    const bool digitsB = digitBracket(b, jb, bracketB);
    if (bracketA && !digitsA) return foldCompare(a, b);
    // The first name is plain or has a digit index at this point, so it cannot equal this one. The
    // 1 says only that they differ and gives no order for sorting.
    if (bracketB && !digitsB) return 1;
    return foldCompare(digitsA ? ja.c_str() : a, digitsB ? jb.c_str() : b);
}

int busMemberIndex(const char* bus, const char* name) {
    if (!bus || !*bus || !name || !*name) return -1;
    // The name must stand for exactly one member; a range or a list is refused.
    if (countMembers(name, nullptr) != 1) return -1;
    if (countMembers(bus, nullptr) == 1 && bus[0] != '*') return compareBusNames(bus, name) == 0 ? 0 : -1;

    // The name's base and index.
    std::string base = name;
    // Stays at -1 when the name carries no usable index. Indices read from a bus are never
    // negative, so -1 then matches no bracketed entry.
    long index = -1;
    const std::size_t n = base.size();
    std::string joined;
    bool bracket = false;
    if (digitBracket(name, joined, bracket)) {
        const std::size_t open = base.rfind('[');
        const std::string digits = base.substr(open + 1, n - open - 2);
        base.erase(open);
        // Nine digits at most fit safely in the conversion. With more the index stays unset and
        // the whole name is restored as the base.
        index = digits.size() <= 9 ? std::strtol(digits.c_str(), nullptr, 10) : -1;
        if (index < 0) base = name;
    } else if (!bracket && isDigit(name[n - 1])) {
        std::size_t d = n;
        while (d > 0 && isDigit(name[d - 1])) --d;
        // Something must stand before the digits, so "123" stays a name without an index. All
        // trailing digits are taken: "D12" becomes base D with index 12 and is not found as member
        // 2 of "D1[3:0]".
        if (d > 0 && n - d <= 9) {
            index = std::strtol(name + d, nullptr, 10);
            base.erase(d);
        }
    }

    const std::string s(bus, std::min(std::strlen(bus), kMaxBusText));
    long pos = 0;
    std::size_t at = 0;
    for (;;) {
        BusElement e;
        std::size_t next = 0;
        if (!nextElement(s, at, e, next)) return -1;
        if (!e.bracketed) {
            if (compareBusNames(e.text.c_str(), name) == 0) return static_cast<int>(pos);
            ++pos;
        } else if (foldCompare(e.text.substr(0, e.open).c_str(), base.c_str()) != 0) {
            // The members of an element with another base still take up positions, so pos moves on
            // by their number.
            pos += countMembers(e.text.c_str(), nullptr);
        } else {
            long found = -1;
            walkIndexList(e, [&](long a, long b, bool range) {
                if (!range) {
                    if (a == index) {
                        found = pos;
                        return false;
                    }
                    ++pos;
                    return true;
                }
                if (index >= std::min(a, b) && index <= std::max(a, b)) {
                    // Positions follow the order in which the range is written. In "D[7:0]" index
                    // 5 lies below the start 7, so it is 7 - 5 = 2 places in; in "D[0:7]" it would
                    // be 5.
                    found = pos + (index >= a ? index - a : a - index);
                    return false;
                }
                pos += membersOf(a, b);
                return true;
            });
            // A miss goes on to the next element, so "D[3:0],D[7:4]" is searched as a whole.
            if (found >= 0) return static_cast<int>(found);
        }
        if (!moreAfter(s, next)) return -1;
        at = next;
    }
}

// Tests whether a contains b, not whether they merely share a member: one nameable member of b
// that is absent from a gives 0. The arguments are therefore not interchangeable, and a b with
// more members than a is refused at once.
int busNamesOverlap(const char* a, const char* b) {
    if (!a || !b) return 0;
    const int na = bitRangeCount(a);
    const int nb = bitRangeCount(b);
    if (nb > na) return 0;
    char member[100];
    for (int j = 0; j < nb; ++j) {
        if (!busMemberName(b, j, member, sizeof member)) continue;
        if (busMemberIndex(a, member) == -1) return 0;
    }
    return 1;
}

// The name must not be null; isStarNamePtr accepts null and answers 0 for it.
int isStarName(const char* name) { return name[0] == '*' ? 1 : 0; }

int isStarNamePtr(const char* name) { return name ? isStarName(name) : 0; }

char* nextIndexedName(const char* name, int n, char* out, int size) {
    if (!name || name[0] != '*' || !out || size < 1) return nullptr;
    std::string text = name + 1;
    // A number is needed for the increments below to start from: "*U" with n = 2 goes from "U0" to
    // "U2", while "*R7" with n = 1 gives "R8".
    if (text.empty() || !isDigit(text.back())) text += '0';
    if (!copyBounded(text, out, size)) return nullptr;
    for (int k = 0; k < n; ++k) {
        // When the number cannot be raised further, the name reached so far is returned.
        if (incrementNumberSuffix(out, size) != 0) break;
    }
    return out;
}

char* toIdentifier(const char* name, char* out, int length) {
    if (!name || !*name || !out || length < 1) return nullptr;
    int k = 0;
    for (; name[k] && k < length - 1; ++k) {
        const unsigned char c = static_cast<unsigned char>(name[k]);
        // Every character that is not a letter or digit becomes an underscore, so "A+3.out" gives
        // "A_3_out". Different names can thus end up the same, and a leading digit stays.
        out[k] = std::isalnum(c) ? static_cast<char>(c) : '_';
    }
    out[k] = '\0';
    return out;
}

char* expandNameTemplate(const char* path, const char* tmpl, const char* refdes, char* out, int length) {
    if (!out || length < 1) return out;
    std::string result;
    if (!tmpl || !refdes) {
        result = "??";
    } else {
        for (const char* p = tmpl; *p; ++p) {
            // Only the first word of the template is expanded.
            if (isBlank(*p)) break;
            if (*p == '^') {
                if (path) result += path;
            } else if (*p == '@') {
                // The template "X^@refdes" with path "_HS" and refdes "U1" gives "X_HSU1". After
                // any other '@' just that sign is dropped, and the text behind it is copied as
                // usual.
                if (startsWithNoCase(p + 1, "refdes")) {
                    result += refdes;
                    // Skips "refdes"; the loop's own increment steps over the '@'.
                    p += 6;
                }
            } else {
                result += *p;
            }
        }
    }
    // A result that is too long is cut to fit, with no message.
    const std::size_t n = std::min(result.size(), static_cast<std::size_t>(length - 1));
    std::memcpy(out, result.data(), n);
    out[n] = '\0';
    return out;
}

// ---- Name checks -----------------------------------------------------------------------------------

int checkNoBlanks(const char* name) {
    // The result is 0 for an acceptable name, else the id of the message to show. A null name
    // passes, unlike in checkName.
    if (!name) return 0;
    int backslashes = 0;
    for (const char* p = name; *p; ++p) {
        if (isBlank(*p)) return static_cast<int>(msgBlanksNotAllowed);
        if (*p == '\\') ++backslashes;
    }
    // Backslashes must come in pairs, so an odd number means that one is left open.
    if (backslashes % 2) return static_cast<int>(msgMismatchedOverbar);
    // Brackets are checked from the last '[' on: it needs a ']' after it, and no further ']' may
    // follow. Without a '[' the whole name must be free of ']'.
    const char* lastOpen = std::strrchr(name, '[');
    const char* after = name;
    if (lastOpen) {
        const char* close = std::strchr(lastOpen, ']');
        if (!close) return static_cast<int>(msgMismatchedBrace);
        after = close + 1;
    }
    if (std::strchr(after, ']')) return static_cast<int>(msgMismatchedBrace);
    return 0;
}

int checkName(const char* name) {
    if (!name || !*name) return static_cast<int>(msgNoNameSpecified);
    for (const char* p = name; *p; ++p) {
        if (isBlank(*p)) return static_cast<int>(msgSpacesInSymbolName);
    }
    return 0;
}

// ---- Conversions -------------------------------------------------------------------------------------

char* gridValueText(int value, char unit, char* out, int size) {
    if (!out || size < 1) return out;
    // Works in hundredths: with unit 'i' the value already is one, otherwise each step counts 25.
    // A value of 3 prints as "00.03" with 'i' and as "00.75" otherwise.
    const long long units = unit == 'i' ? value : static_cast<long long>(value) * 25;
    // Negative numbers get one more place for the sign, so they keep two digits before the point:
    // -10 with 'i' gives "-00.10".
    std::snprintf(out, static_cast<std::size_t>(size), units >= 0 ? "%05.2f" : "%06.2f",
                  static_cast<double>(units) / 100.0);
    return out;
}

namespace {
// Clamps to the int range, so an oversized product ends at the limit instead of wrapping around.
int narrow(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }
}  // namespace

void scaleByGrid(int grid, char unit, int* x, int* y) {
    // Both pointers are needed; if either is null, neither value changes. A grid of 0 also leaves
    // them as they are.
    if (!x || !y || grid == 0) return;
    if (unit == 'i') {
        // Scaling by 10/10 changes nothing. With grid 5 a value of 20 becomes 20 * 5 / 10 = 10.
        // The products are formed in long long, so they cannot overflow before the division.
        if (grid == 10) return;
        *x = narrow(static_cast<long long>(*x) * grid / 10);
        *y = narrow(static_cast<long long>(*y) * grid / 10);
    } else {
        *x = narrow(static_cast<long long>(*x) * grid * 25 / 10);
        *y = narrow(static_cast<long long>(*y) * grid * 25 / 10);
    }
}

void unscaleByGrid(int grid, char unit, int* x, int* y) {
    // The grid is the divisor below, so 0 has to be turned away here. The integer division drops
    // any remainder: with unit 'i' and grid 4, a 3 is scaled to 1 and comes back as 2.
    if (!x || !y || grid == 0) return;
    const long long factor = unit == 'i' ? 10 : 40;
    *x = narrow(static_cast<long long>(*x) * factor / grid);
    *y = narrow(static_cast<long long>(*y) * factor / grid);
}

namespace {
// A decimal number as "%d" reads it: blanks, an optional sign, digits. False when there are none.
bool scanInt(const char*& p, int& value) {
    while (isBlank(*p)) ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    if (!isDigit(*p)) {
        // A sign without digits is given back, so p is left on it and not behind it.
        p = start;
        return false;
    }
    char* end = nullptr;
    const long v = std::strtol(start, &end, 10);
    value = static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
    p = end;
    return true;
}
}  // namespace

int parseVersion(const char* text, int* major, int* minor, int* patch) {
    if (!text) return 0;
    const char* dot = std::strchr(text, '.');
    if (!dot) return 0;
    bool threeParts = false;
    // Looks for a second dot only within the same word, so a dot in text after a blank does not
    // make it a three-part version.
    for (const char* p = dot + 1; *p && !isBlank(*p); ++p) {
        if (*p == '.') {
            threeParts = true;
            break;
        }
    }
    const char* p = text;
    int a = 0, b = 0, c = 0;
    if (!scanInt(p, a) || *p != '.') return 0;
    ++p;
    if (!scanInt(p, b)) return 0;
    // With a second dot present the third number is required: "9.2.1" gives 9, 2, 1, and "9.2."
    // fails. "9.2" gives 9, 2 and a patch of 0.
    if (threeParts) {
        if (*p != '.') return 0;
        ++p;
        if (!scanInt(p, c)) return 0;
    }
    // The results are stored only once the whole text has been read, so a failed parse changes
    // none of them. Any of the pointers may be null.
    if (major) *major = a;
    if (minor) *minor = b;
    if (patch) *patch = c;
    return 1;
}

namespace {
char keepOrDefault(char c, const char* allowed, char fallback, int* errors) {
    // The test for a zero character is needed because strchr would find the terminator of the
    // allowed set. The match is case-sensitive, so orientCode turns 'H' into 'h' and flags it as
    // an error.
    if (c && std::strchr(allowed, c)) return c;
    // The bit is only ever set, so one variable can gather errors over several calls; the caller
    // must clear it first.
    if (errors) *errors |= 1;
    return fallback;
}
}  // namespace

char orientCode(char c, int* errors) { return keepOrDefault(c, "dhuv", 'h', errors); }
char vertAlignCode(char c, int* errors) { return keepOrDefault(c, "bnt", 'n', errors); }
char horzAlignCode(char c, int* errors) { return keepOrDefault(c, "clr", 'c', errors); }

// ---- File names -----------------------------------------------------------------------------------------

namespace {
// The extension with its dot ("" when there is none); false for a null, empty or star name.
bool extensionOf(const char* name, std::string& ext) {
    // A false result makes each of the callers below answer 0.
    if (!name || !*name || name[0] == '*') return false;
    pathName(name).extension(ext, 1);
    return true;
}

// The comparison text of extensionMatchesSetting: nothing in this system sets it.
const char* const settingExtension = "";
}  // namespace

int isSchematicFile(const char* name) {
    std::string ext;
    if (!extensionOf(name, ext)) return 0;
    // A name without an extension counts as a schematic; the other extension tests in this group
    // demand one.
    return ext.empty() || foldCompare(ext.c_str(), ".sch") == 0 ? 1 : 0;
}

int isXilinxNetFile(const char* name) {
    std::string ext;
    if (!extensionOf(name, ext) || ext.empty()) return 0;
    for (const char* x : {".XNF", ".XFF", ".XTF"}) {
        if (foldCompare(ext.c_str(), x) == 0) return 1;
    }
    return 0;
}

int isXilinxLibName(const char* name) {
    if (!name) return 0;
    for (const char* pattern : {"XC*", "XBLOX", "XILINX"}) {
        if (wildcardMatch(pattern, name)) return 1;
    }
    return 0;
}

int extensionMatchesSetting(const char* name) {
    std::string ext;
    if (!extensionOf(name, ext) || ext.empty()) return 0;
    return foldCompare(ext.c_str(), settingExtension) == 0 ? 1 : 0;
}

// ---- Reports ----------------------------------------------------------------------------------------

nameErrorReport setNameErrorReport(nameErrorReport report) {
    // Returning the previous function lets a caller install its own for a while and put the old
    // one back afterwards.
    nameErrorReport previous = errorReport();
    errorReport() = report;
    return previous;
}

searchCancelTest setSearchCancelTest(searchCancelTest test) {
    searchCancelTest previous = cancelTest();
    cancelTest() = test;
    return previous;
}

// ---- Library and include files --------------------------------------------------------------------------

namespace {

constexpr const char* kNetlistSection = "KELBOR NETLIST";
// Words of library lines: blanks, tabs and line ends (a carriage return belongs to the line end).
constexpr const char* kWordBreaks = " \t\r\n";

std::string currentFolder() {
    // If the folder cannot be determined, "." still makes the search start in the current folder.
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

bool isKeyword(const std::string& word, const char* keyword) { return foldCompare(word.c_str(), keyword) == 0; }

// The values of the settings file's keys LINE1, LINE2, ... of "KELBOR NETLIST", up to the first
// missing or empty one.
std::vector<std::string> netlistLines() {
    std::vector<std::string> lines;
    char buffer[1024];
    for (int i = 1;; ++i) {
        const std::string key = "LINE" + std::to_string(i);
        buffer[0] = '\0';
        if (!theCfgStore.getString(kNetlistSection, key.c_str(), buffer, sizeof buffer) || !buffer[0]) break;
        lines.emplace_back(buffer);
    }
    return lines;
}

// The long operation's cancel test (the progress box's pump, when the program installed it).
bool searchCancelled() {
    searchCancelTest test = cancelTest();
    // With no test installed a search is never cancelled.
    return test && test();
}

// Finds a file along the search folders, starting in the current folder.
bool locate(const std::string& name, const char* directories, pathName& found) {
    return findInSearchPath(currentFolder().c_str(), directories, name.c_str(), nullptr, found) == 1;
}

// Reads a file line by line as it stands (long lines whole, in 1024-byte pieces): `line(text,
// number)` for each line start, returning false to stop. `number` counts physical lines from 1.
template <typename Line>
int readLines(zfile& file, Line line) {
    char buffer[1024];
    int number = 0;
    bool atLineStart = true;
    for (;;) {
        int error = 0;
        char* text = file.readLine(buffer, sizeof buffer, &error, 1);
        if (!text) return error;
        const std::size_t n = std::strlen(text);
        const bool starts = atLineStart;
        // A piece without a newline means that the line goes on in the next read. A line of 2500
        // characters arrives in three pieces, is counted once, and only its first 1023 characters
        // reach the callback.
        atLineStart = n > 0 && text[n - 1] == '\n';
        if (!starts) continue;  // the rest of a long line
        ++number;
        if (!line(text, number)) return 0;
    }
}

// The first two words of a line (at blanks, tabs and line ends, double quotes grouping).
void firstWords(const char* text, const char* breaks, std::string& first, std::string& second) {
    // Missing words come back as empty strings, which the callers test for.
    tokenizer words(text, breaks, 1, "\"");
    first = words.count > 0 ? words.getToken(0) : std::string();
    second = words.count > 1 ? words.getToken(1) : std::string();
}

bool hasExtensionText(const std::string& name) {
    // Only the last part of the path is looked at, so the dots in "../lib/parts" do not count as
    // an extension.
    const std::size_t slash = name.find_last_of("/\\");
    return name.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
}

char* heapCopy(const std::string& s) { return strDup(s.c_str()); }

}  // namespace

int findModelDefinition(const char* file, const char* directories, const char* name, pathName& pathOut,
                        const char* stimulusKind, stringList* list) {
    // Without a list the search ends at the first definition of exactly this name. With a list it
    // goes through all files and also gathers every defined name that begins with it, while the
    // result is still the first exact match, as a line number from 1.
    if (!name) return 0;
    const bool stimulus = stimulusKind != nullptr;
    std::vector<std::string> files;
    if (file) {
        files.emplace_back(file);
    } else {
        for (const std::string& value : netlistLines()) {
            std::string keyword, target;
            firstWords(value.c_str(), " \t\n", keyword, target);
            // The kind of search decides which settings lines supply the starting files. Inside
            // the files themselves all three directives are followed.
            const bool wanted =
                stimulus ? isKeyword(keyword, ".stmlib") : isKeyword(keyword, ".lib") || isKeyword(keyword, ".inc");
            if (!wanted) continue;
            if (target.empty()) {
                // A bare .lib stands for the default library; the other directives mean nothing
                // without a file name.
                if (isKeyword(keyword, ".lib")) files.emplace_back("nom.lib");
                continue;
            }
            files.push_back(target);
        }
    }

    int result = 0;
    bool found = false;
    bool cancelled = false;
    // Files are searched once each, however often the libraries name them (two libraries that
    // include each other would otherwise be searched without end).
    std::vector<std::string> searched;
    // The callback below appends to files while this loop runs, so it goes by index and reads the
    // size afresh each time.
    for (std::size_t f = 0; f < files.size() && !cancelled && !(found && !list); ++f) {
        if (searchCancelled()) {
            cancelled = true;
            break;
        }
        pathName where;
        if (!locate(files[f], directories, where)) {
            // A stimulus search passes over missing files without a message.
            if (!stimulus) nameutilErrorBox(msgCannotOpenFile, files[f].c_str());
            continue;
        }
        if (std::find(searched.begin(), searched.end(), where.path) != searched.end()) continue;
        searched.push_back(where.path);
        zfile input(where, "r");
        if (input.state() == zfile::stateFailed) {
            if (!stimulus) nameutilErrorBox(msgCannotOpenFile, files[f].c_str());
            continue;
        }
        // Starts anew for each file, so a subcircuit without an .ends hides at most the rest of
        // its own file.
        bool skippingSubckt = false;
        readLines(input, [&](const char* text, int number) {
            if (searchCancelled()) {
                cancelled = true;
                return false;
            }
            // Everything in a subcircuit's body is passed over, so models defined there are not
            // found and library lines there are not followed. The first line starting with .ends
            // closes it.
            if (skippingSubckt) {
                if (std::strlen(text) >= 5 && startsWithNoCase(text, ".ends")) skippingSubckt = false;
                return true;
            }
            std::string keyword, word;
            firstWords(text, kWordBreaks, keyword, word);
            const bool subckt = !stimulus && isKeyword(keyword, ".subckt");
            const bool defines = stimulus ? isKeyword(keyword, ".stimulus") : subckt || isKeyword(keyword, ".model");
            if (defines && !word.empty()) {
                if (foldCompare(word.c_str(), name) == 0 && !found) {
                    found = true;
                    result = number;
                    pathOut = where;
                    if (!list) return false;
                }
                // This is a prefix test: "Q2N" gathers "Q2N2222" as well. The list must already be
                // in byte order for insertSortedUnique, which returns null for a name it holds,
                // and the copy is then freed here.
                if (list && startsWithNoCase(word.c_str(), name)) {
                    char* copy = heapCopy(word);
                    if (!list->insertSortedUnique(copy)) delete[] copy;
                }
                if (subckt) skippingSubckt = true;
                return true;
            }
            if ((isKeyword(keyword, ".lib") || isKeyword(keyword, ".inc") || isKeyword(keyword, ".stmlib")) &&
                !word.empty())
                files.push_back(word);
            return true;
        });
    }
    if (cancelled) {
        // A cancelled search reports nothing found even if it had a match, so the path already
        // stored is wiped. Names already put in the list stay there.
        if (found) pathOut.clear();
        return 0;
    }
    return found ? result : 0;
}

void addIncludeDirective(const char* line, stringList& list) {
    if (!line) return;
    std::string keyword, target;
    firstWords(line, kWordBreaks, keyword, target);
    if (keyword.empty() || keyword[0] != '.') return;
    const char* extension = nullptr;
    if (isKeyword(keyword, ".lib")) extension = ".lib";
    else if (isKeyword(keyword, ".inc")) extension = ".inc";
    else if (isKeyword(keyword, ".stmlib")) extension = ".stl";
    else return;
    // A missing target, or one that begins with '*', falls back to the default library for .lib
    // and is ignored for the other two.
    if (target.empty() || target[0] == '*') {
        if (std::strcmp(extension, ".lib") != 0) return;
        target = "nom.lib";
    } else if (!hasExtensionText(target)) {
        // ".lib parts" adds "parts.lib", and ".stmlib parts" adds "parts.stl".
        target += extension;
    }
    char* copy = heapCopy(target);
    // Getting another pointer back means that the list already had the name and did not take the
    // copy.
    if (list.addUniqueExact(copy) != copy) delete[] copy;
}

void collectIncludeFiles(const char* file, const char* directories, stringList& list, int allLevels) {
    // last + 1 is the index the next entry will get. Entries that were there before are not
    // opened, and if the file is already among them nothing is read at all.
    const int before = list.last + 1;
    if (file) {
        if (!list.findExact(file)) list.append(strDup(file));
    } else {
        for (const std::string& value : netlistLines()) addIncludeDirective(value.c_str(), list);
    }
    const int firstLevelEnd = list.last + 1;
    // The bound is worked out anew on each pass. With allLevels it grows as names are added, so
    // references are followed to the end; otherwise files named by the first level are listed but
    // not opened.
    for (int i = before; i < (allLevels ? list.last + 1 : firstLevelEnd); ++i) {
        // A separate iterator is used because adding names moves the list's own cursor through
        // findExact.
        list2pIter walk(&list);
        const char* name = static_cast<const char*>(walk.nth(i));
        if (!name) break;
        pathName where;
        const std::string wanted = name;
        if (!locate(wanted, directories, where)) {
            nameutilErrorBox(msgCannotOpenFile, wanted.c_str());
            // The name stays in the list even though its file could not be read.
            continue;
        }
        zfile input(where, "r");
        if (input.state() == zfile::stateFailed) {
            nameutilErrorBox(msgCannotOpenFile, wanted.c_str());
            continue;
        }
        readLines(input, [&](const char* text, int) {
            addIncludeDirective(text, list);
            return true;
        });
    }
}

int collectStimulusNames(const char* path, const char* stimulusKind, const char* pattern, stringList& list) {
    (void)stimulusKind;  // the kind decides nothing here
    if (!path || !*path) return -1;
    const pathName where{std::string(path)};
    if (fileSpec(path).isFile() != 1) return -1;
    zfile input(where, "r");
    if (input.state() == zfile::stateFailed) return -1;
    // Once the file is open, the result is the error code of the last read, so -1 from the checks
    // above means that nothing was read.
    return readLines(input, [&](const char* text, int) {
        std::string keyword, word;
        // Parentheses also separate words here, so a name written directly against a '(' is still
        // cut off cleanly.
        firstWords(text, " \t\r\n()", keyword, word);
        // A null pattern accepts every name.
        if (isKeyword(keyword, ".stimulus") && !word.empty() && wildcardMatch(pattern ? pattern : "*", word.c_str())) {
            char* copy = heapCopy(word);
            // Names that differ only in case are kept once, in the spelling met first; a copy that
            // was not taken is freed.
            if (list.addUniqueNoCase(copy) != copy) delete[] copy;
        }
        return true;
    });
}
