/*
 * Runs parseDimension over a table of texts and units, checking both the returned code and the
 * value written through the pointer, then tries overlong and null text.
 */
#include "editor/document/dimension.h"

#include <gtest/gtest.h>

namespace {

TEST(Dimension, Table) {
    struct Case {
        const char* text;
        char unit;
        int value;
        int result;
    };
    // The value is cut, not rounded, and is written even with a nonzero code: "1.255" as 'i' gives
    // 125 with 1206, "0.3" as 'm' gives 1 with 1207.
    const Case cases[] = {
        {"1.25", 'i', 125, 0},
        {"1.5", 'i', 150, 0},
        {"2", 'i', 200, 0},
        {"-1.25", 'i', -125, 0},
        {"1.255", 'i', 125, 1206},
        {"1.255", 'm', 5, 1207},
        {"0.75", 'm', 3, 0},
        {"0.3", 'm', 1, 1207},
        {"1.", 'i', 100, 0},
        {" 11", 'i', 1100, 0},
        {"abc", 'i', 0, 0},
        {"", 'm', 0, 0},
        {"99999999999999", 'i', 2147483600, 0},  // held within range, never overflowing
    };
    for (const Case& c : cases) {
        // No row expects -7, so a call that leaves v unwritten fails its row.
        int v = -7;
        EXPECT_EQ(c.result, parseDimension(c.text, c.unit, &v)) << c.text << " " << c.unit;
        EXPECT_EQ(c.value, v) << c.text << " " << c.unit;
    }
}

TEST(Dimension, OnlyTheFirst99CharactersCount) {
    std::string longText(98, '1');
    longText += ".55";  // the decimals fall beyond the 99th character
    int v = 0;
    EXPECT_EQ(0, parseDimension(longText.c_str(), 'i', &v));
    // Null text gives 0 without an error, as empty text does.
    EXPECT_EQ(0, parseDimension(nullptr, 'i', &v));
    EXPECT_EQ(0, v);
}

}  // namespace
