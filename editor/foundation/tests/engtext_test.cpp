/*
 * Checks the formatting of numbers as short engineering text with a scale letter and unit, and the
 * two functions that tidy white space in place. engValueText hands out its results from a ring of
 * eight shared buffers, so a text it returns is overwritten by the eighth call after it.
 * formatEngValue writes to a buffer of the caller instead.
 */
#include "editor/foundation/engtext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(EngValueText, Table) {
    // A mantissa that rounds to 1000 moves up a step, so 999.6 gives 1.00K. A negative digit count
    // drops trailing zeros: 1.5 and 2 with -3 give 1.5V and 2V. The unit 'x' is left out of the
    // text.
    struct {
        double value;
        char unit;
        int digits;
        const char* text;
    } cases[] = {
        {1500, 'V', 3, "1.50KV"},  {0.0047, 'A', 3, "4.70mA"}, {-2.5e-7, 'V', 3, "-250.0nV"},
        {999.6, 'V', 3, "1.00KV"}, {2, 'x', 3, "2.00"},        {0, 'V', 3, "0V"},
        {1.25, 'V', 2, "1.3V"},  // halves round up
        {1.5, 'V', -3, "1.5V"},    {2, 'V', -3, "2V"},         {3e-20, ' ', 3, "30.0e-21"},
        {5e14, ' ', 3, "500.0T"},  {5e15, ' ', 3, "5.00e+15"}, {1e34, ' ', 3, "10000.0e+30"},
        {1e6, 'H', 3, "1.00MHz"},  {1e-15, 'A', 3, "1.00fA"},  {-0.0047, 'A', 3, "-4.70mA"},
        {12, 'V', 3, "12.0V"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(engValueText(c.value, c.unit, c.digits), c.text) << c.value;
    }
}

TEST(EngValueText, RingOfEightBuffers) {
    char* first = engValueText(1, 'V', 3);
    EXPECT_STREQ(first, "1.00V");
    char* seen[8] = {first};
    for (int i = 1; i < 8; ++i) {
        seen[i] = engValueText(i + 1, 'V', 3);
        for (int j = 0; j < i; ++j) EXPECT_NE(seen[i], seen[j]);
    }
    EXPECT_STREQ(first, "1.00V");  // eight texts live together
    char* ninth = engValueText(9, 'A', 3);
    EXPECT_EQ(ninth, first);
    EXPECT_STREQ(first, "9.00A");
}

TEST(EngValueText, EveryTextFitsItsBuffer) {
    const double values[] = {1e300, -1e300, 1e-300, 1.7976931348623157e308, 1e40, 123456789.0};
    // The lowest int is among the counts because its negation does not fit an int.
    const int digits[] = {3, -3, 20, -20, 1000, -1000, 2147483647, -2147483647 - 1, 0, 1};
    for (double v : values) {
        for (int d : digits) {
            const char* t = engValueText(v, 'H', d);
            EXPECT_LT(std::strlen(t), engTextBufferSize) << v << " " << d;
            EXPECT_NE(std::strstr(t, "Hz"), nullptr) << t;
        }
    }
    // Past e+30 only when the e+30 text would not fit.
    EXPECT_STREQ(engValueText(1e40, ' ', 3), "10000000000.0e+30");
    EXPECT_STREQ(engValueText(1e300, 'V', 3), "1.00e+300V");
    EXPECT_STREQ(engValueText(-2.5e100, 'V', -3), "-25e+99V");

    // Six bytes hold five characters and the terminator, so the V of 1.50KV is lost.
    char small[6];
    formatEngValue(1500, 1500, 'V', 3, small, sizeof small);
    EXPECT_STREQ(small, "1.50K");  // cut to the caller's buffer
}

TEST(WhiteSpace, TrimAndSqueeze) {
    struct {
        const char* text;
        const char* trimmed;
        const char* squeezed;
    } cases[] = {
        {"\tab  cd\n", "ab  cd", "ab cd"}, {" \t x y \n", "x y", "x y"}, {"", "", ""}, {" \n\t ", "", ""},
        {"a\r\nb", "a\r\nb", "a b"},       {"one", "one", "one"},
    };
    for (const auto& c : cases) {
        std::string t = c.text;
        // The text is shortened in place while the string keeps its old size, hence the comparison
        // through c_str().
        trimWhite(t.data());
        EXPECT_STREQ(t.c_str(), c.trimmed);
        std::string s = c.text;
        squeezeWhite(s.data());
        EXPECT_STREQ(s.c_str(), c.squeezed);
    }
    trimWhite(nullptr);
    squeezeWhite(nullptr);
}

}  // namespace
