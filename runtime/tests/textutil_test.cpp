/*
 * Exercises the field, wildcard, number, name-stepping and ordering functions of the text
 * utilities, largely through tables of inputs and expected results. Output buffers and variables
 * are filled with marker values first, so that a test can tell a result that was written from one
 * left alone. Sizes and limits in the tables count the terminator. The time test changes the time
 * zone and drives the clock, so it has to release the clock before it ends.
 */
#include "runtime/textutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/system.h"
#include "runtime/strex.h"

namespace {

// ---- fields and tokens ----

struct fieldCase {
    const char* text;
    char delimiter;
    // Passed on as the buffer size, terminator included: 4 keeps three characters.
    int size;
    const char* field;  // null: no field
    const char* rest;   // null: no rest
};

// The rows separate a missing rest from an empty one. "x" has no delimiter, so its rest is null;
// "a;" has one with nothing behind it, so its rest is "" and a walk would go on to one more, empty
// field.
TEST(NextField, SplitsTrimsAndCuts) {
    const fieldCase cases[] = {
        {"  a b ;c", ';', 64, "a b", "c"}, {"x", ';', 64, "x", nullptr},     {nullptr, ';', 64, nullptr, nullptr},
        {" \t ", ';', 64, "", nullptr},    {"a;", ';', 64, "a", ""},         {";b", ';', 64, "", "b"},
        {" \t;b", ';', 64, "", "b"},       {"abcdef;g", ';', 4, "abc", "g"},  // at most size - 1 characters
        {"ab   \t;c", ';', 4, "ab", "c"},                                     // cut first, then trimmed
        {"a,b;c", ',', 64, "a", "b;c"},
    };
    for (const fieldCase& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        char buffer[64];
        // With a buffer of zeros a forgotten terminator would go unnoticed; the filler makes it
        // show.
        std::memset(buffer, 'Z', sizeof buffer);
        // Starts non-null, so the rows without a rest prove that nextField stores the null itself.
        const char* rest = "unchanged";
        char* got = nextField(c.text, &rest, c.delimiter, buffer, c.size);
        if (!c.field) {
            EXPECT_EQ(got, nullptr);
        } else {
            ASSERT_EQ(got, buffer);
            EXPECT_STREQ(got, c.field);
        }
        if (!c.rest) {
            EXPECT_EQ(rest, nullptr);
        } else {
            ASSERT_NE(rest, nullptr);
            EXPECT_STREQ(rest, c.rest);
        }
    }
}

// Case is ignored and blanks around a field are trimmed, while blanks inside it count: "a b"
// matches the field " A B ".
TEST(NextField, WalksAListAndFindsWords) {
    EXPECT_EQ(inDelimitedList("B", "a; b ;c", ';'), 1);
    EXPECT_EQ(inDelimitedList("c", "a; b ;c", ';'), 1);
    EXPECT_EQ(inDelimitedList("d", "a; b ;c", ';'), 0);
    EXPECT_EQ(inDelimitedList("a b", "x, A B ,y", ','), 1);
    EXPECT_EQ(inDelimitedList(nullptr, "a", ';'), 0);
    EXPECT_EQ(inDelimitedList("a", nullptr, ';'), 0);
    // A field as long as the whole list is compared whole.
    std::string longWord(300, 'q');
    // The list has 302 characters, and its field of 300 must not be cut, or the long word would
    // not equal it.
    EXPECT_EQ(inDelimitedList(longWord.c_str(), ("x;" + longWord).c_str(), ';'), 1);
}

TEST(NextToken, SkipsDelimitersAndBoundsTheBuffer) {
    char buf[16];
    const char* p = nextToken("  ab,cd,,", " ,", buf, sizeof buf);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(buf, "ab");
    p = nextToken(p, " ,", buf, sizeof buf);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(buf, "cd");
    // Here p points at ",,". With nothing but delimiters left the answer is null, not an empty
    // token.
    EXPECT_EQ(nextToken(p, " ,", buf, sizeof buf), nullptr);

    char small[4];
    p = nextToken("abcdefg h", " ", small, sizeof small);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(small, "abc");
    EXPECT_STREQ(p, " h");  // the position is after the whole token
}

// ---- wildcards ----

TEST(Wildcard, MatchTable) {
    struct {
        const char* pattern;
        const char* text;
        int expected;
    } cases[] = {
        {"a*c", "ABBC", 1},       {"a\\*", "a*", 1},     {"a\\*", "ab", 0},    {"a?", "a", 0},
        {"a?", "Ab", 1},          {"*", "", 1},          {"", "", 1},          {"", "a", 0},
        {"a**", "a", 1},          {"*.sch", "x.SCH", 1}, {"*.sch", "x.sc", 0}, {"a*b*c", "aXbYbZc", 1},
        {"a*b*c", "aXbYbZ", 0},   {"?", "", 0},          {"\\?", "?", 1},      {"\\?", "x", 0},
        {"R*\\[?]", "R12[3]", 1}, {"a\\", "a\\", 1},  // a lone backslash at the end stands for itself
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wildcardMatch(c.pattern, c.text), c.expected) << c.pattern << " / " << c.text;
    }
    EXPECT_EQ(wildcardMatch(nullptr, "a"), 0);
    EXPECT_EQ(hasWildcard("ab?"), 1);
    EXPECT_EQ(hasWildcard("a*"), 1);
    EXPECT_EQ(hasWildcard("ab"), 0);
    EXPECT_EQ(hasWildcard(nullptr), 0);
}

// The text has no "b", so the first pattern fails only after its stars have been given every
// chance. A matcher that tried each split of each star would seem to hang here instead of failing.
TEST(Wildcard, ManyStarsStayFast) {
    std::string text(2000, 'a');
    EXPECT_EQ(wildcardMatch("*a*a*a*a*a*a*a*a*a*a*a*b", text.c_str()), 0);
    EXPECT_EQ(wildcardMatch("*a*a*a*a*a*a*a*a*a*a*a*a", text.c_str()), 1);
}

// The size has to cover the terminator: "bbc.sch" has 7 characters, so 8 is enough and 7 is
// refused.
TEST(Wildcard, RenameTable) {
    struct {
        const char* name;
        const char* source;
        const char* target;
        int size;
        unsigned rc;
        const char* result;
    } cases[] = {
        {"abc.sch", "a*", "b*", 64, 0, "bbc.sch"},
        {"abc.sch", "a*", "b*x", 64, msgInvalidReplacementPattern, nullptr},
        {"abc.sch", "a*.sch", "b*", 64, 0, "bbc"},
        {"R12", "R??", "U??", 64, 0, "U12"},
        {"ABC", "a*", "*", 64, 0, "BC"},
        {"a*c", "a\\**", "z*", 64, 0, "zc"},
        {"abc.sch", "a*", "b*", 8, 0, "bbc.sch"},
        {"abc.sch", "a*", "b*", 7, msgInvalidReplacementPattern, nullptr},  // would fill the buffer
        {"xyz", "a*", "b*", 64, msgInvalidReplacementPattern, nullptr},     // name does not match
        {"abc", "a*", "b**", 64, msgInvalidReplacementPattern, nullptr},    // a target wildcard left
        {"abc", "a*", "b", 64, msgInvalidReplacementPattern, nullptr},      // no target wildcard
        {"abcd", "abc", "x*", 64, msgInvalidReplacementPattern, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.source + " -> " + c.target);
        // A refused rename must not write to the buffer, not even in part; the marker text shows
        // whether it did.
        char buf[64] = "untouched";
        unsigned rc = wildcardRename(c.name, c.source, c.target, buf, c.size);
        EXPECT_EQ(rc, c.rc);
        if (c.result) {
            EXPECT_STREQ(buf, c.result);
        } else {
            EXPECT_STREQ(buf, "untouched");
        }
    }
}

// ---- numbers ----

TEST(IntHypot, MatchesRoundedHypotOverAGrid) {
    // Covers all sign combinations and both axes, where short lengths make a rounding mistake easy
    // to see.
    for (int dx = -70; dx <= 70; ++dx) {
        for (int dy = -70; dy <= 70; ++dy) {
            ASSERT_EQ(intHypot(dx, dy), std::lround(std::hypot(dx, dy))) << dx << "," << dy;
        }
    }
    // Coarse, unequal steps sample a large area with many different ratios of the sides at little
    // cost.
    for (int dx = 0; dx <= 40000; dx += 313) {
        for (int dy = 0; dy <= 40000; dy += 419) {
            ASSERT_EQ(intHypot(dx, dy), std::lround(std::hypot(dx, dy))) << dx << "," << dy;
        }
    }
    EXPECT_EQ(intHypot(3, 4), 5);
    // The root of 2 is about 1.41 and rounds down to 1.
    EXPECT_EQ(intHypot(1, 1), 1);
    EXPECT_EQ(intHypot(30000, 40000), 50000);
    // Far beyond the page: no overflow, and a length beyond int is clamped.
    EXPECT_EQ(intHypot(INT32_MIN, 0), INT32_MAX);
    // This length is about 3037000500, which does not fit in an int, so it is checked through the
    // wide form.
    EXPECT_EQ(intHypotWide(INT32_MIN, INT32_MIN), std::llround(std::hypot(2147483648.0, 2147483648.0)));
    EXPECT_EQ(intHypot(2000000000, 0), 2000000000);
}

// The first pair differs by about 1e-7, under the tolerance of 1e-6, and must give exactly 0. The
// other two differ by more than 0.5 and keep their difference with its sign.
TEST(SnapToZero, ZeroWithinTolerance) {
    EXPECT_EQ(snapToZero(1.0, 1.0000001, 1e-6), 0.0);
    EXPECT_DOUBLE_EQ(snapToZero(2.0, 1.0, 0.5), 1.0);
    EXPECT_DOUBLE_EQ(snapToZero(1.0, 2.0, 0.5), -1.0);
}

// Case does not matter, so "1M" is a thousandth and a million has to be written "meg". Text after
// the suffix is ignored: "2n2" reads as 2e-9. An unknown letter, as in "7x", leaves the number
// unscaled.
TEST(ParseEngValue, Table) {
    struct {
        const char* text;
        unsigned rc;
        double value;
    } cases[] = {
        {"10k", 0, 10000.0}, {"2.2meg", 0, 2.2e6}, {"5mil", 0, 1.27e-4},    {"3m", 0, 0.003}, {"7x", 0, 7.0},
        {"1MEG", 0, 1e6},    {"1M", 0, 1e-3},      {"  -4.7u", 0, -4.7e-6}, {"1e3k", 0, 1e6}, {"100f", 0, 1e-13},
        {"1T", 0, 1e12},     {"33p", 0, 33e-12},   {"2n2", 0, 2e-9},        {"5G", 0, 5e9},   {".5", 0, 0.5},
        {"10 k", 0, 10.0},  // the suffix must follow the number
        {"0x10", 0, 0.0},   // decimal only
    };
    for (const auto& c : cases) {
        // No row expects -1, so a value that was not stored is noticed.
        double v = -1.0;
        EXPECT_EQ(parseEngValue(c.text, &v), c.rc) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
    const char* bad[] = {"abc", "inf", "nan", "info", ".", "-", "k10"};
    for (const char* text : bad) {
        double v = 42.0;
        EXPECT_EQ(parseEngValue(text, &v), msgIncorrectNumberFormat) << text;
        EXPECT_EQ(v, 42.0) << text;  // unchanged
    }
    // Empty and null text fail with the same code as malformed text, but set the output to 0
    // instead of leaving it alone.
    double v = 42.0;
    EXPECT_EQ(parseEngValue("", &v), msgIncorrectNumberFormat);
    EXPECT_EQ(v, 0.0);
    v = 42.0;
    EXPECT_EQ(parseEngValue(nullptr, &v), msgIncorrectNumberFormat);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(parseEngValue("10k", nullptr), msgIncorrectNumberFormat);
}

// ---- name stepping ----

enum stepKind { incName, decName, incSuffix, decSuffix };

// A return of 0 does not always mean a changed name: decrementing "a" or "_a" succeeds and leaves
// it as it is, since there is no letter before it to borrow from. A return of 1 goes with an
// unchanged name in all rows.
TEST(NameStepping, Table) {
    struct {
        stepKind kind;
        const char* name;
        int limit;
        int rc;
        const char* result;
    } cases[] = {
        {incName, "Az", 32, 0, "Aaa"},
        {incName, "U9", 32, 0, "U10"},
        {incName, "R09", 32, 0, "R10"},
        {incName, "D[3]", 32, 0, "D[4]"},
        {incName, "B_", 32, 1, "B_"},
        {incName, "a", 32, 0, "b"},
        {incName, "Z", 32, 0, "AA"},
        {incName, "Az", 4, 0, "Aaa"},
        {incName, "Az", 3, 1, "Az"},  // "Aaa" does not fit
        {incName, "", 32, 1, ""},
        {incSuffix, "LINE", 32, 0, "LINE1"},
        {incSuffix, "R09", 32, 0, "R10"},
        {incSuffix, "R99", 5, 0, "R100"},
        {incSuffix, "R99", 4, 1, "R99"},
        {incSuffix, "D[9]", 32, 0, "D[10]"},
        {incSuffix, "D[]", 32, 1, "D[]"},
        {incSuffix, "D]", 32, 1, "D]"},
        {incSuffix, "x[3]y", 32, 0, "x[3]y1"},
        {incSuffix, "N99999999999999999999", 32, 0, "N100000000000000000000"},
        {decSuffix, "R10", 32, 0, "R9"},
        {decSuffix, "R010", 32, 0, "R9"},
        {decSuffix, "R1", 32, 0, "R"},
        {decSuffix, "R0", 32, 0, "R"},
        {decSuffix, "D[1]", 32, 0, "D[0]"},
        {decSuffix, "D[0]", 32, 1, "D[0]"},
        {decSuffix, "R", 32, 1, "R"},
        {decName, "b", 32, 0, "a"},
        {decName, "Aaa", 32, 0, "Az"},
        {decName, "AA", 32, 0, "Z"},
        {decName, "Ba", 32, 0, "Az"},
        {decName, "_a", 32, 0, "_a"},
        {decName, "a", 32, 0, "a"},
        {decName, "U10", 32, 0, "U9"},
        {decName, "D[4]", 32, 0, "D[3]"},
        {decName, "X_", 32, 1, "X_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds 64 characters whatever limit the row passes, so a function that ignored a small
        // limit would show up as a wrong result and not as a write past the buffer.
        char buf[64];
        std::strcpy(buf, c.name);
        int rc = 0;
        switch (c.kind) {
        case incName: rc = incrementName(buf, c.limit); break;
        case decName: rc = decrementName(buf, c.limit); break;
        case incSuffix: rc = incrementNumberSuffix(buf, c.limit); break;
        case decSuffix: rc = decrementNumberSuffix(buf, c.limit); break;
        }
        EXPECT_EQ(rc, c.rc);
        EXPECT_STREQ(buf, c.result);
    }
}

// ---- natural order ----

int sign(int v) { return (v > 0) - (v < 0); }

// Compares signs, because the function returns differences of varying size. The rows with 20 and
// 21 digits exceed what a 64-bit integer holds, and "R01" against "R1" shows that leading zeros do
// not count.
TEST(NaturalCompare, Table) {
    struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"U2", "u10", -1},
        {"$X", "Z", 1},
        {"R10", "R10", 0},
        {"r10", "R10", 0},
        {"R01", "R1", 0},
        {"R2", "R2A", -1},
        {"A", "B", -1},
        {"", "a", -1},
        {"a", "", 1},
        {"R2C", "R10A", -1},
        {"a100000000000000000000", "a99999999999999999999", 1},
        {"a99999999999999999999x", "a99999999999999999999y", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(naturalCompare(c.a, c.b)), c.sign) << c.a << " / " << c.b;
        // Swapping the names must turn the sign round; std::sort relies on such a consistent
        // order.
        EXPECT_EQ(sign(naturalCompare(c.b, c.a)), -c.sign) << c.b << " / " << c.a;
    }
    // No two of these names compare equal, so the expected order is the one possible result
    // although std::sort is not stable.
    std::vector<std::string> names{"R10", "$G", "r2", "C3", "R1", "R2a"};
    std::sort(names.begin(), names.end(),
              [](const std::string& x, const std::string& y) { return naturalCompare(x.c_str(), y.c_str()) < 0; });
    EXPECT_EQ(names, (std::vector<std::string>{"C3", "R1", "r2", "R2a", "R10", "$G"}));
}

// ---- time and strEx operations ----

TEST(CurrentTimeText, AsctimeForm) {
    // The text is in local time, so the zone is fixed to make the expected strings hold on any
    // machine. tzset makes the C library read the changed variable.
    ASSERT_TRUE(plat::putEnv("TZ", "UTC"));
    tzset();
    plat::driveClock(0, 741400148);  // 1993-06-30 00:29:08 UTC
    EXPECT_STREQ(currentTimeText(), "Wed Jun 30 00:29:08 1993\n");
    // A day below 10 is padded to two places, which gives the double blank in "Jan  1".
    plat::driveClock(0, 0);
    EXPECT_STREQ(currentTimeText(), "Thu Jan  1 00:00:00 1970\n");
    // Without this, later tests would go on reading the driven time of 1970.
    plat::releaseClock();
}

// Slashes in either direction and letters in either case compare equal. A path that continues
// another sorts after it, and a null path counts as an empty one.
TEST(StrExPaths, SlashesAndComparison) {
    strEx s("a/b/c");
    s.slashesToBackslashes();
    EXPECT_EQ(s, "a\\b\\c");
    EXPECT_EQ(strEx("D:/A/b.sch").comparePathNoCase("d:\\a\\B.SCH"), 0);
    EXPECT_EQ(strEx("D:\\A\\b.sch").comparePathNoCase("d:/a/B.SCH"), 0);
    EXPECT_LT(strEx("a/b").comparePathNoCase("a/c"), 0);
    EXPECT_GT(strEx("a/b/c").comparePathNoCase("a/b"), 0);
    EXPECT_NE(strEx("a").comparePathNoCase(nullptr), 0);
}

}  // namespace
