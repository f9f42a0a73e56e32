// Text: DejaVu metrics that stay the same, measuring, alignment, clipping, DrawText line
// breaks and character placement.

#include "platform/gfx/gfx_internal.h"
#include "platform/gfx/tests/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using gfxtest::Canvas;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

struct Font {
    HDC dc;
    HFONT font;
    HGDIOBJ old;
    Font(HDC d, int height, const char* face, int weight = FW_NORMAL, int escapement = 0, int width = 0)
        : dc(d),
          font(CreateFont(height, width, escapement, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face)),
          old(SelectObject(d, font)) {}
    ~Font() {
        SelectObject(dc, old);
        DeleteObject(font);
    }
};

SIZE extent(HDC dc, const std::string& s) {
    SIZE sz{};
    GetTextExtentPoint32(dc, s.data(), static_cast<int>(s.size()), &sz);
    return sz;
}

}  // namespace

TEST(GfxTextMetrics, DejaVuFacesGiveTheSameNumbersEveryTime) {
    struct Case {
        int height;
        const char* face;
        int weight;
        LONG h, a, d, il, ave, max;
        BYTE pitch;
    };
    const Case cases[] = {
        {-12, "Arial", FW_NORMAL, 15, 12, 3, 3, 6, 12, 0x27},
        {-16, "Arial", FW_NORMAL, 19, 15, 4, 3, 8, 16, 0x27},
        {20, "Arial", FW_NORMAL, 20, 16, 4, 3, 9, 17, 0x27},
        {-13, "Courier New", FW_NORMAL, 17, 13, 4, 4, 8, 8, 0x36},
        {-12, "Times New Roman", FW_BOLD, 15, 12, 3, 3, 7, 13, 0x17},
    };
    for (int round = 0; round < 2; ++round) {
        Canvas cv(10, 10);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
            Font f(cv.dc, c.height, c.face, c.weight);
            TEXTMETRIC tm;
            ASSERT_TRUE(GetTextMetrics(cv.dc, &tm));
            EXPECT_EQ(c.h, tm.tmHeight);
            EXPECT_EQ(c.a, tm.tmAscent);
            EXPECT_EQ(c.d, tm.tmDescent);
            EXPECT_EQ(c.il, tm.tmInternalLeading);
            EXPECT_EQ(0, tm.tmExternalLeading);
            EXPECT_EQ(c.ave, tm.tmAveCharWidth);
            EXPECT_EQ(c.max, tm.tmMaxCharWidth);
            EXPECT_EQ(c.pitch, tm.tmPitchAndFamily);
            EXPECT_EQ(c.weight, tm.tmWeight);
            EXPECT_EQ(tm.tmHeight, extent(cv.dc, "Xg").cy);
            char face[LF_FACESIZE];
            EXPECT_EQ(static_cast<int>(std::strlen(c.face)), GetTextFace(cv.dc, LF_FACESIZE, face));
            EXPECT_STREQ(c.face, face);
        }
    }
    Canvas cv(10, 10);
    Font f(cv.dc, -12, "No Such Face At All");
    char face[LF_FACESIZE];
    GetTextFace(cv.dc, LF_FACESIZE, face);
    EXPECT_STREQ("DejaVu Sans", face);
    char tiny[4];
    EXPECT_EQ(3, GetTextFace(cv.dc, 4, tiny));
    EXPECT_STREQ("Dej", tiny);
}

// A font asked for by its cell height is realised at the size the search finds when it loads a
// font at every size it looks at, though it loads only the answer's: faces, weights and slants at
// the cell heights of dialogs, captions and a page's texts.
TEST(GfxTextMetrics, ACellHeightGivesTheSizeASearchOfLoadedFontsFinds) {
    struct Kind {
        const char* face;
        LONG weight;
        BYTE italic;
    };
    const Kind kinds[] = {
        {"System", FW_BOLD, 0},
        {"Arial", FW_NORMAL, 0},
        {"Courier New", FW_NORMAL, 1},
        {"Times New Roman", FW_BOLD, 1},
    };
    for (const Kind& k : kinds) {
        LOGFONT lf{};
        lf.lfWeight = k.weight;
        lf.lfItalic = k.italic;
        std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", k.face);
        for (int h = 2; h <= 40; ++h) {
            lf.lfHeight = h;
            SCOPED_TRACE(std::string(k.face) + " " + std::to_string(h));
            const double quick = plat::gfx::detail::cellHeightEm(lf, h);
            EXPECT_EQ(plat::gfx::detail::cellHeightEm(lf, h, true), quick);
        }
    }
}

// The figures without the widest character are GetTextMetrics' own but for that one, in the
// sizes, faces, weights and widths a page, a bar and a dialog use.
TEST(GfxTextMetrics, TheFiguresWithoutTheWidestAreTheMetricsButForIt) {
    struct Case {
        int height;
        const char* face;
        int weight;
        int width;
    };
    const Case cases[] = {
        {-12, "Arial", FW_NORMAL, 0}, {20, "Arial", FW_NORMAL, 0},        {13, "System", FW_BOLD, 0},
        {-1, "Arial", FW_NORMAL, 0},  {-13, "Courier New", FW_NORMAL, 0}, {-14, "Arial", FW_NORMAL, 4},
    };
    Canvas cv(10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
        Font f(cv.dc, c.height, c.face, c.weight, 0, c.width);
        TEXTMETRIC without{};
        without.tmMaxCharWidth = 99;
        ASSERT_TRUE(plat::gfx::textMetricsWithoutWidest(cv.dc, &without));
        EXPECT_EQ(0, without.tmMaxCharWidth);
        TEXTMETRIC whole{};
        ASSERT_TRUE(GetTextMetrics(cv.dc, &whole));
        EXPECT_GT(whole.tmMaxCharWidth, 0);
        auto figures = [](const TEXTMETRIC& t) {
            return std::vector<long>{t.tmHeight,           t.tmAscent,           t.tmDescent,   t.tmInternalLeading,
                                     t.tmExternalLeading,  t.tmAveCharWidth,     t.tmWeight,    t.tmOverhang,
                                     t.tmDigitizedAspectX, t.tmDigitizedAspectY, t.tmFirstChar, t.tmLastChar,
                                     t.tmDefaultChar,      t.tmBreakChar,        t.tmItalic,    t.tmUnderlined,
                                     t.tmStruckOut,        t.tmPitchAndFamily,   t.tmCharSet};
        };
        EXPECT_EQ(figures(whole), figures(without));
    }
    TEXTMETRIC none{};
    EXPECT_FALSE(plat::gfx::textMetricsWithoutWidest(0, &none));
}

namespace {

// The figures of a few fonts as one line: aliased faces, an installed face found by its name, a text.
std::string someFontFigures() {
    std::string out;
    Canvas cv(10, 10);
    for (const char* face : {"Arial", "Courier New", "Nimbus Sans"}) {
        Font f(cv.dc, -13, face);
        TEXTMETRIC tm{};
        GetTextMetrics(cv.dc, &tm);
        char name[LF_FACESIZE] = {};
        GetTextFace(cv.dc, LF_FACESIZE, name);
        const SIZE sz = extent(cv.dc, "Draftworks 0123");
        out += std::string(name) + " " + std::to_string(tm.tmHeight) + " " + std::to_string(tm.tmAscent) + " " +
               std::to_string(tm.tmAveCharWidth) + " " + std::to_string(tm.tmMaxCharWidth) + " " +
               std::to_string(sz.cx) + ";";
    }
    return out;
}

}  // namespace

// A program that starts reading the font configuration first thing (twice, even) measures every
// font as one that never did. Run in a fresh process, where no font was measured before the start.
TEST(GfxTextMetrics, FontsMeasureAlikeWhenTheirConfigurationWasStartedFirst) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr const char* kFigures = "GFX_TEST_FONT_FIGURES";
    // The fresh process runs this test again: the figures are the first run's.
    const char* measured = std::getenv(kFigures);
    const std::string expected = measured ? measured : someFontFigures();
    ASSERT_EQ(0, setenv(kFigures, expected.c_str(), 1));
    EXPECT_EXIT(
        {
            plat::gfx::startFontConfiguration();
            plat::gfx::startFontConfiguration();
            std::exit(someFontFigures() == expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(GfxTextMetrics, ExtentsAddUpCharacterByCharacter) {
    Canvas cv(10, 10);
    Font f(cv.dc, -14, "Arial");
    const std::string s = "Wire W12 carries 10mA, fig.\x80";
    int sum = 0;
    for (char c : s) sum += extent(cv.dc, std::string(1, c)).cx;
    EXPECT_EQ(sum, extent(cv.dc, s).cx);
    EXPECT_GT(extent(cv.dc, "\x80").cx, 0);  // the euro sign of the code page
    EXPECT_EQ(extent(cv.dc, " ").cx, extent(cv.dc, "\t").cx);
    EXPECT_EQ(0, extent(cv.dc, "").cx);
    EXPECT_FALSE(GetTextExtentPoint32(cv.dc, nullptr, 3, nullptr));
    // A width asked for narrows the font.
    Font narrow(cv.dc, -14, "Arial", FW_NORMAL, 0, 4);
    TEXTMETRIC tm;
    GetTextMetrics(cv.dc, &tm);
    EXPECT_EQ(4, tm.tmAveCharWidth);
    EXPECT_LT(extent(cv.dc, s).cx, sum * 3 / 4);
}

// A font's advances come from one line of the characters not measured yet (a new text's, or all
// its Latin ones for its metrics): each is what that character laid out alone measures, in faces,
// weights, slants and sizes that a page and a dialog use (sizes no other test realises, so the
// line is what measures them), and the widest is the metrics'.
TEST(GfxTextMetrics, EachCharacterOfTheLineMeasuresAsLaidOutAlone) {
    struct Case {
        int height;
        const char* face;
        int weight;
        BYTE italic;
    };
    const Case cases[] = {
        {-1, "Arial", FW_NORMAL, 0},          {-3, "Arial", FW_NORMAL, 0},  {-11, "MS Shell Dlg", FW_NORMAL, 0},
        {-23, "Arial", FW_BOLD, 0},           {-37, "Arial", FW_NORMAL, 1}, {-29, "Courier New", FW_NORMAL, 0},
        {-31, "Times New Roman", FW_BOLD, 1}, {41, "Arial", FW_NORMAL, 0},  {-97, "Arial", FW_NORMAL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height));
        Canvas cv(10, 10);
        HFONT font = CreateFont(c.height, 0, 0, 0, c.weight, c.italic, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, c.face);
        HGDIOBJ old = SelectObject(cv.dc, font);
        // A text measured first lays out its own characters together.
        const std::string text = "Wire W12, R7 \xe9t\xe9 10mA ~ fig.";
        int sum = 0;
        for (char ch : text) sum += plat::gfx::detail::advanceAlone(cv.dc, static_cast<unsigned char>(ch));
        EXPECT_EQ(sum, extent(cv.dc, text).cx);
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(cv.dc, &tm));
        int widest = 0;
        for (int b = 0x20; b < 0x100; ++b) {
            if ((b >= 0x7F && b < 0xA0) || b == 0xAD) continue;
            const int alone = plat::gfx::detail::advanceAlone(cv.dc, static_cast<char32_t>(b));
            EXPECT_EQ(alone, extent(cv.dc, std::string(1, static_cast<char>(b))).cx) << "character " << b;
            widest = std::max(widest, alone);
        }
        EXPECT_EQ(widest, tm.tmMaxCharWidth);
        SelectObject(cv.dc, old);
        DeleteObject(font);
    }
}

TEST(GfxTextOut, InkStaysInTheMeasuredCellForEachAlignment) {
    const std::string s = "Ugly Q";
    struct Case {
        UINT align;
        int x0, x1, y0, y1;  // expected cell relative to the reference point, from the extent
    };
    Canvas probe(10, 10);
    Font pf(probe.dc, -16, "Arial");
    SIZE e = extent(probe.dc, s);
    TEXTMETRIC tm;
    GetTextMetrics(probe.dc, &tm);
    const Case cases[] = {
        {TA_LEFT | TA_TOP, 0, e.cx, 0, e.cy},
        {TA_RIGHT | TA_TOP, -e.cx, 0, 0, e.cy},
        {TA_CENTER | TA_TOP, -e.cx / 2, e.cx - e.cx / 2, 0, e.cy},
        {TA_LEFT | TA_BOTTOM, 0, e.cx, -e.cy, 0},
        {TA_LEFT | TA_BASELINE, 0, e.cx, -tm.tmAscent, tm.tmDescent},
    };
    for (const Case& c : cases) {
        Canvas cv(200, 80);
        Font f(cv.dc, -16, "Arial");
        SetBkMode(cv.dc, TRANSPARENT);
        SetTextAlign(cv.dc, c.align);
        EXPECT_TRUE(TextOut(cv.dc, 100, 40, s.data(), static_cast<int>(s.size())));
        RECT ink = cv.inkBox(kWhite);
        SCOPED_TRACE(c.align);
        EXPECT_GE(ink.left, 100 + c.x0);
        EXPECT_LE(ink.right, 100 + c.x1 + 1);
        EXPECT_GE(ink.top, 40 + c.y0);
        EXPECT_LE(ink.bottom, 40 + c.y1);
        EXPECT_GT(ink.right - ink.left, e.cx * 3 / 4);
        // The 'g' and 'y' reach below the baseline; capitals reach near the ascent.
        EXPECT_GT(ink.bottom, 40 + c.y0 + tm.tmAscent);
        EXPECT_LT(ink.top, 40 + c.y0 + tm.tmInternalLeading + 3);
    }
    // An opaque background is exactly the cell.
    Canvas cv(200, 80, kBlack);
    Font f(cv.dc, -16, "Arial");
    SetBkColor(cv.dc, RGB(0, 0, 255));
    SetTextColor(cv.dc, kWhite);
    TextOut(cv.dc, 20, 30, s.data(), static_cast<int>(s.size()));
    RECT cell = cv.inkBox(kBlack);
    EXPECT_EQ(20, cell.left);
    EXPECT_EQ(30, cell.top);
    EXPECT_EQ(20 + e.cx, cell.right);
    EXPECT_EQ(30 + e.cy, cell.bottom);
    EXPECT_EQ(e.cx * e.cy, cv.count(RGB(0, 0, 255)) + cv.count(kWhite));
}

TEST(GfxTextOut, CurrentPositionRotationAndClipping) {
    Canvas cv(200, 200);
    Font f(cv.dc, -14, "Arial");
    SetBkMode(cv.dc, TRANSPARENT);
    SetTextAlign(cv.dc, TA_UPDATECP);
    MoveToEx(cv.dc, 10, 10, nullptr);
    TextOut(cv.dc, 0, 0, "ab", 2);
    TextOut(cv.dc, 0, 0, "cd", 2);
    POINT p;
    GetCurrentPositionEx(cv.dc, &p);
    EXPECT_EQ(10 + extent(cv.dc, "abcd").cx, p.x);
    EXPECT_EQ(10, p.y);

    // At 90 degrees the text runs upwards from the reference point, its top to the left.
    Canvas rot(200, 200);
    Font r(rot.dc, -14, "Arial", FW_NORMAL, 900);
    SetBkMode(rot.dc, TRANSPARENT);
    TextOut(rot.dc, 100, 150, "Vertical", 8);
    RECT ink = rot.inkBox(kWhite);
    SIZE e = extent(rot.dc, "Vertical");
    EXPECT_GE(ink.left, 100);
    EXPECT_LE(ink.right, 100 + e.cy);
    EXPECT_LE(ink.bottom, 151);
    EXPECT_GE(ink.top, 150 - e.cx - 1);
    EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);

    // ExtTextOut clips to its rectangle and can fill it first.
    Canvas clip(200, 60);
    Font c(clip.dc, -20, "Arial");
    RECT box{30, 10, 60, 40};
    SetBkMode(clip.dc, TRANSPARENT);
    ExtTextOut(clip.dc, 20, 15, ETO_CLIPPED, &box, "WWWWWW", 6, nullptr);
    ink = clip.inkBox(kWhite);
    EXPECT_GE(ink.left, 30);
    EXPECT_LE(ink.right, 60);
    SetBkColor(clip.dc, RGB(0, 255, 0));
    RECT fill{100, 10, 150, 50};
    ExtTextOut(clip.dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &fill, "", 0, nullptr);
    EXPECT_EQ(50 * 40, clip.count(RGB(0, 255, 0)));
    // Spacing given per character places each one.
    Canvas spaced(200, 40);
    Font s(spaced.dc, -12, "Courier New");
    int dx[] = {30, 30, 30};
    SetBkMode(spaced.dc, TRANSPARENT);
    ExtTextOut(spaced.dc, 10, 10, 0, nullptr, "iii", 3, dx);
    ink = spaced.inkBox(kWhite);
    EXPECT_GE(ink.right - ink.left, 61);
}

// Texts of common characters are drawn from their glyphs without a layout; a soft hyphen at the
// end (which a layout hides) sends the same text through the layout. Both must give the same
// pixels, in every face, size, slant, stretch, alignment and background.
TEST(GfxTextOut, CommonCharactersDrawAsTheLaidOutLine) {
    struct FontCase {
        int height;
        const char* face;
        int weight;
        int escapement;
        int width;
    };
    const FontCase fonts[] = {
        {-3, "Arial", FW_NORMAL, 0, 0},
        {-7, "Arial", FW_NORMAL, 0, 0},
        {-12, "Arial", FW_BOLD, 0, 0},
        {20, "Times New Roman", FW_NORMAL, 0, 0},
        {-13, "Courier New", FW_NORMAL, 0, 0},
        {-16, "Arial", FW_NORMAL, 900, 0},
        {-15, "Arial", FW_NORMAL, 450, 0},
        {-14, "Arial", FW_NORMAL, 0, 4},
        {-31, "Times New Roman", FW_BOLD, 2700, 9},
    };
    const char* texts[] = {"R1234", "1k", "Wg \xC9\xE9 \xFF|", "AVAT  x", "~!@#$%^&*()_+{}"};
    const UINT aligns[] = {TA_LEFT | TA_TOP, TA_CENTER | TA_BASELINE, TA_RIGHT | TA_BOTTOM};
    for (const FontCase& fc : fonts)
        for (const char* t : texts)
            for (UINT align : aligns) {
                SCOPED_TRACE(std::string(fc.face) + " " + std::to_string(fc.height) + " " +
                             std::to_string(fc.escapement) + " " + t + " " + std::to_string(align));
                const std::string direct = t, laidOut = direct + "\xAD";
                Canvas a(240, 240), b(240, 240);
                for (Canvas* cv : {&a, &b}) {
                    SelectObject(cv->dc, CreateFont(fc.height, fc.width, fc.escapement, 0, fc.weight, 0, 0, 0,
                                                    ANSI_CHARSET, 0, 0, 0, 0, fc.face));
                    SetTextAlign(cv->dc, align);
                    SetBkColor(cv->dc, RGB(0, 0, 255));
                    SetBkMode(cv->dc, align == (TA_LEFT | TA_TOP) ? OPAQUE : TRANSPARENT);
                }
                ASSERT_EQ(extent(a.dc, direct).cx, extent(b.dc, laidOut).cx);
                TextOut(a.dc, 120, 120, direct.data(), static_cast<int>(direct.size()));
                TextOut(b.dc, 120, 120, laidOut.data(), static_cast<int>(laidOut.size()));
                EXPECT_GT(a.count(kBlack), 0);
                EXPECT_EQ(a.snapshot(), b.snapshot());
                DeleteObject(SelectObject(a.dc, GetStockObject(SYSTEM_FONT)));
                DeleteObject(SelectObject(b.dc, GetStockObject(SYSTEM_FONT)));
            }
}

// A text's ink is its first characters' ink followed by the rest: the glyphs of texts of every
// length (so of every width of the area they are drawn in) land in their own columns and rows.
TEST(GfxTextOut, ATextsInkBeginsWithTheInkOfItsFirstCharacters) {
    struct FontCase {
        int height;
        const char* face;
        int weight;
    };
    const FontCase fonts[] = {{-9, "Courier New", FW_NORMAL}, {-13, "Arial", FW_NORMAL}, {-22, "Arial", FW_BOLD}};
    const std::string text = "R1234567k";
    for (const FontCase& fc : fonts)
        for (int x : {7, 10}) {
            std::vector<std::vector<std::uint32_t>> rows;  // each prefix's pixels, row by row
            std::vector<int> widths;
            for (std::size_t n = 1; n <= text.size(); ++n) {
                Canvas cv(240, 60);
                Font f(cv.dc, fc.height, fc.face, fc.weight);
                SetBkMode(cv.dc, TRANSPARENT);
                TextOut(cv.dc, x, 20, text.data(), static_cast<int>(n));
                rows.push_back(cv.snapshot());
                widths.push_back(extent(cv.dc, text.substr(0, n)).cx);
            }
            for (std::size_t n = 1; n < text.size(); ++n) {
                SCOPED_TRACE(std::string(fc.face) + " " + std::to_string(fc.height) + " at " + std::to_string(x) +
                             ": " + text.substr(0, n));
                int ink = 0, differ = 0;
                // The columns of the shorter text's cell, short of its last pixel (where the next
                // glyph may begin), hold the same pixels in the longer one.
                for (int y = 0; y < 60; ++y)
                    for (int c = 0; c < x + widths[n - 1] - 1; ++c) {
                        const std::size_t at = static_cast<std::size_t>(y) * 240 + c;
                        ink += rows[n - 1][at] != rows[0][0];
                        differ += rows[n - 1][at] != rows[n][at];
                    }
                EXPECT_GT(ink, 0);
                EXPECT_EQ(0, differ);
            }
        }
}

// A text far larger than the page's (a title at a close zoom) draws whole, and the small texts
// after it draw as they did before it.
TEST(GfxTextOut, SmallTextsDrawAlikeBeforeAndAfterAVeryLargeOne) {
    auto small = [] {
        Canvas cv(80, 40);
        Font f(cv.dc, -13, "Arial");
        SetBkMode(cv.dc, TRANSPARENT);
        TextOut(cv.dc, 5, 10, "R12", 3);
        return cv.snapshot();
    };
    const std::vector<std::uint32_t> before = small();
    Canvas large(1400, 500);
    {
        Font f(large.dc, -360, "Arial", FW_BOLD);
        SetBkMode(large.dc, TRANSPARENT);
        TextOut(large.dc, 10, 20, "WWW", 3);
        const RECT ink = large.inkBox(kWhite);
        EXPECT_GT(ink.right - ink.left, 900);
        EXPECT_GT(ink.bottom - ink.top, 250);
    }
    EXPECT_EQ(before, small());
}

TEST(GfxDrawText, WordBreaksFollowTheTable) {
    Canvas cv(10, 10);
    Font f(cv.dc, -13, "Courier New");  // every character 8 pixels wide
    ASSERT_EQ(8, extent(cv.dc, "x").cx);
    struct Case {
        const char* text;
        int chars;  // width of the rectangle in characters
        UINT format;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"one two three", 13, 0, {"one two three"}},
        {"one two three", 12, 0, {"one two", "three"}},
        {"one two three", 7, 0, {"one two", "three"}},
        {"one two three", 6, 0, {"one", "two", "three"}},
        {"one two three", 3, 0, {"one", "two", "thr", "ee"}},
        {"word  spaced", 5, 0, {"word", "space", "d"}},
        {"trailing   ", 8, 0, {"trailing"}},
        {"  lead", 4, 0, {"  le", "ad"}},
        {"a\nb c", 10, 0, {"a", "b c"}},
        {"a\r\n\r\nb", 10, 0, {"a", "", "b"}},
        {"x", 0, 0, {"x"}},
        {"", 5, 0, {""}},
        {"&File &&Edit", 20, 0, {"File &Edit"}},
        {"&File &&Edit", 20, DT_NOPREFIX, {"&File &&Edit"}},
        {"a b c d", 1, DT_SINGLELINE, {"a b c d"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.lines, plat::gfx::wrapTextLines(cv.dc, c.text, c.chars * 8, c.format))
            << '"' << c.text << "\" in " << c.chars;
    }
}

TEST(GfxDrawText, MeasuresPlacesAndClipsLines) {
    Canvas cv(300, 200);
    Font f(cv.dc, -13, "Courier New");
    TEXTMETRIC tm;
    GetTextMetrics(cv.dc, &tm);
    const char* text = "one two three";
    RECT r{10, 20, 10 + 7 * 8, 20};
    EXPECT_EQ(2 * tm.tmHeight, DrawText(cv.dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK));
    EXPECT_EQ(10, r.left);
    EXPECT_EQ(10 + 7 * 8, r.right);
    EXPECT_EQ(20 + 2 * tm.tmHeight, r.bottom);
    RECT one{0, 0, 0, 0};
    DrawText(cv.dc, text, 3, &one, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(24, one.right);
    EXPECT_EQ(tm.tmHeight, one.bottom);
    EXPECT_EQ(kWhite, cv.at(12, 25));  // measuring draws nothing
    EXPECT_EQ(0, cv.count(kBlack));

    SetBkMode(cv.dc, TRANSPARENT);
    RECT box{50, 50, 250, 150};
    int h = DrawText(cv.dc, "centre", -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    RECT ink = cv.inkBox(kWhite);
    EXPECT_NEAR(150, (ink.left + ink.right) / 2, 2);
    EXPECT_NEAR(100, (ink.top + ink.bottom) / 2, 3);
    EXPECT_EQ((100 - tm.tmHeight) / 2 + tm.tmHeight, h);

    Canvas clip(100, 40);
    Font g(clip.dc, -13, "Courier New");
    RECT small{10, 10, 30, 30};
    DrawText(clip.dc, "WWWWWWWW", -1, &small, DT_SINGLELINE);
    ink = clip.inkBox(kWhite);
    EXPECT_LE(ink.right, 30);
    Canvas noclip(100, 40);
    Font n(noclip.dc, -13, "Courier New");
    DrawText(noclip.dc, "WWWWWWWW", -1, &small, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(noclip.inkBox(kWhite).right, 60);
    // The character after '&' is underlined: more ink below the baseline than without.
    Canvas u1(100, 30), u2(100, 30);
    Font a(u1.dc, -13, "Courier New");
    Font b(u2.dc, -13, "Courier New");
    RECT line{0, 0, 100, 30};
    DrawText(u1.dc, "&File", -1, &line, DT_SINGLELINE);
    DrawText(u2.dc, "&File", -1, &line, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_GT(u1.count(kBlack, 0, tm.tmAscent, 8, 30), 0);
    EXPECT_EQ(0, u1.count(kBlack, 8, tm.tmAscent + 1, 100, 30));
    EXPECT_GT(u2.count(kBlack), u1.count(kBlack));  // "&File" has one character more
}

TEST(GfxCharacterPlacement, FitsCharactersIntoAnExtent) {
    Canvas cv(10, 10);
    Font f(cv.dc, -13, "Courier New");
    int dx[8] = {};
    int caret[8] = {};
    char out[8] = {};
    GCP_RESULTS r;
    r.lpDx = dx;
    r.lpCaretPos = caret;
    r.lpOutString = out;
    r.nGlyphs = 8;
    DWORD size = GetCharacterPlacement(cv.dc, "abcdef", 6, 30, &r, GCP_MAXEXTENT);
    EXPECT_EQ(3, r.nMaxFit);
    EXPECT_EQ(3u, r.nGlyphs);
    EXPECT_EQ(24u, LOWORD(size));
    EXPECT_EQ(8, dx[0]);
    EXPECT_EQ(16, caret[2]);
    EXPECT_EQ('c', out[2]);
    // The arrays hold what nGlyphs says and no more.
    int two[2] = {0, 0};
    GCP_RESULTS small;
    small.lpDx = two;
    small.nGlyphs = 2;
    GetCharacterPlacement(cv.dc, "abcdef", 6, 0, &small, 0);
    EXPECT_EQ(6, small.nMaxFit);
    EXPECT_EQ(2u, small.nGlyphs);
}
