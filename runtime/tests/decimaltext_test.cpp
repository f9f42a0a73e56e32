/*
 * Checks the conversion of doubles to text and back. fixedToText cuts surplus digits instead of
 * rounding, and parseDouble reads a leading number and returns the rest of the text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/decimaltext.h"

namespace {

// A count of 0 or less still gives one decimal, a zero: -12.9 becomes -12.0. A result of zero
// loses its sign, so -0.001 becomes 0.00.
TEST(DecimalText, FixedToText) {
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {12.3456, 2, "12.34"},    {1.05, 2, "1.05"},   {7, 0, "7.0"},         {0.29, 2, "0.29"},
        {0.5, 2, "0.50"},         {5, -1, "5.0"},      {123, 3, "123.000"},   {-1.25, 1, "-1.2"},
        {-0.001, 2, "0.00"},      {-12.9, 0, "-12.0"}, {6.9999999, 0, "6.0"}, {1e20, 1, "100000000000000000000.0"},
        {0.000123, 5, "0.00012"},
    };
    for (const auto& c : cases) {
        char buf[64];
        EXPECT_STREQ(fixedToText(c.value, c.decimals, buf, sizeof buf), c.text) << c.value << " " << c.decimals;
    }
    // Three characters and the NUL fit.
    char small[4];
    EXPECT_STREQ(fixedToText(12.345, 2, small, sizeof small), "12.");
    char big[400];
    // 301 digits, the point and two decimals.
    EXPECT_EQ(std::string(fixedToText(1e300, 2, big, sizeof big)).size(), 304u);
}

// An e without digits after it is no exponent: 3ex gives 3 and leaves ex. Blanks after the number
// are skipped.
TEST(DecimalText, ParseDouble) {
    const struct {
        const char* text;
        double value;
        const char* rest;
    } cases[] = {
        {" -1.5e2 x", -150, "x"}, {"+.5", 0.5, ""}, {"42", 42, ""}, {"2E+3  ", 2000, ""},     {"1e-2", 0.01, ""},
        {"3e", 3, "e"},           {"3ex", 3, "ex"}, {"x", 0, "x"},  {"  7.25mm", 7.25, "mm"},
    };
    for (const auto& c : cases) {
        // The odd start value shows that text without a number still stores 0.
        double v = -99;
        const char* rest = parseDouble(c.text, &v);
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        EXPECT_STREQ(rest, c.rest) << c.text;
        EXPECT_DOUBLE_EQ(strToDouble(c.text), c.value);
    }
    double v = 1;
    EXPECT_EQ(parseDouble(nullptr, &v), nullptr);
    EXPECT_EQ(v, 0);
    EXPECT_STREQ(parseDouble("5 rest", nullptr), "rest");
    // Huge exponents end quickly.
    parseDouble("1e999999999999", &v);
    EXPECT_TRUE(std::isinf(v));
    parseDouble("0e99999999999", &v);
    EXPECT_EQ(v, 0);
    parseDouble("1e-99999999", &v);
    EXPECT_EQ(v, 0);
}

}  // namespace
