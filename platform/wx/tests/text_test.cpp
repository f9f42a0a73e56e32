#include "platform/wx/text_internal.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenText, EveryByteSurvivesTheWayThereAndBack) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = wxui::utf8FromCp1252(all);
    EXPECT_TRUE(wxui::isValidUtf8(utf8));
    EXPECT_EQ(wxui::cp1252FromUtf8(utf8), all);
}

TEST(ScreenText, CharactersOfTheCodePage) {
    struct Case {
        std::string cp1252;
        std::string utf8;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"\x80", "\xE2\x82\xAC"},                    // euro sign
        {"caf\xE9", "caf\xC3\xA9"},                  // e acute
        {"\x93q\x94", "\xE2\x80\x9Cq\xE2\x80\x9D"},  // curly quotes
        {"\xB5", "\xC2\xB5"},                        // micro sign
        {"\x9F", "\xC5\xB8"},                        // Y diaeresis
        {"\x81", "\xC2\x81"},                        // undefined byte: the control character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wxui::utf8FromCp1252(c.cp1252), c.utf8) << c.cp1252;
        EXPECT_EQ(wxui::cp1252FromUtf8(c.utf8), c.cp1252) << c.utf8;
    }
}

TEST(ScreenText, WhatTheCodePageCannotHoldIsReplaced) {
    EXPECT_EQ(wxui::cp1252FromUtf8("\xE2\x86\x92"), "?");  // arrow
    EXPECT_EQ(wxui::cp1252FromUtf8("a\xF0\x9F\x98\x80"
                                   "b"),
              "a?b");                                        // outside the BMP
    EXPECT_EQ(wxui::cp1252FromUtf8("x\xC3"), "x?");          // cut short
    EXPECT_EQ(wxui::cp1252FromUtf8("\xC0\xAF", '_'), "__");  // overlong form
    EXPECT_EQ(wxui::cp1252FromUtf8("\xED\xA0\x80"), "???");  // surrogate
    EXPECT_FALSE(wxui::isValidUtf8("\xFF"));
}

TEST(ScreenText, PathsKeepTheirBytes) {
    EXPECT_EQ(wxui::displayPath("/tmp/caf\xC3\xA9.sch"), "/tmp/caf\xC3\xA9.sch");
    EXPECT_EQ(wxui::displayPath("/tmp/caf\xE9.sch"), "/tmp/caf\xC3\xA9.sch");
}

// A name the file system gave (UTF-8) shows as the desktop shows it; the suite's own text stays
// Windows-1252, whole strings and character by character alike.
TEST(ScreenText, FileNamesShowAsTheDesktopShowsThem) {
    struct Case {
        std::string bytes;
        bool name;
        std::string shown;
        std::u32string characters;
    };
    const Case cases[] = {
        {"/home/u/\xC3\x9Cml\xC3\xA4ut design A", true, "/home/u/\xC3\x9Cml\xC3\xA4ut design A",
         U"/home/u/\u00DCml\u00E4ut design A"},
        {"ws \xCE\xA9", true, "ws \xCE\xA9", U"ws \u03A9"},  // beyond the code page
        {"10\xB5"
         "F caf\xE9",
         false,
         "10\xC2\xB5"
         "F caf\xC3\xA9",
         U"10\u00B5F caf\u00E9"},  // design text
        {"\x93q\x94", false, "\xE2\x80\x9Cq\xE2\x80\x9D", U"\u201Cq\u201D"},
        {"plain", false, "plain", U"plain"},
        {"x\xC3", false, "x\xC3\x83", U"x\u00C3"},  // cut short: not UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::isUtf8Name(c.bytes), c.name) << c.bytes;
        EXPECT_EQ(plat::utf8ForScreen(c.bytes), c.shown) << c.bytes;
        EXPECT_EQ(plat::charactersForScreen(c.bytes), c.characters) << c.bytes;
    }
}

}  // namespace
