// Device-independent bitmaps: the kinds read, drawing them, and damaged files refused.

#include "platform/gfx/dib.h"
#include "platform/gfx/tests/canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using gfxtest::Canvas;
using plat::gfx::Dib;

namespace {

std::string fixture(const char* name) { return std::string(SUITE_TEST_FIXTURES) + "/" + name; }

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kGrey = RGB(128, 128, 128);

}  // namespace

TEST(GfxDib, ReadsEveryKindWithItsColours) {
    struct Case {
        const char* file;
        int width, height, bits, colors;
        bool topDown;
        // Rows are listed as seen, so for the bottom-up cases the first row here is the last one
        // stored in the file.
        std::vector<std::vector<COLORREF>> rows;  // top row first
    };
    // Nine pixels at one bit spill into a second byte, and five at four bits leave half a byte
    // unused, so row ends that fall inside a byte are covered. The 24 and 32 bit cases expect no
    // palette at all.
    const std::vector<Case> cases = {
        {"rgb24.bmp", 3, 2, 24, 0, false, {{kRed, kGreen, kBlue}, {kWhite, kBlack, kGrey}}},
        {"rgb32.bmp", 2, 2, 32, 0, false, {{kRed, kGreen}, {kBlue, kWhite}}},
        {"bitfields32.bmp", 2, 1, 32, 0, false, {{kRed, kBlue}}},
        {"offbits.bmp", 3, 2, 24, 0, false, {{kRed, kGreen, kBlue}, {kWhite, kBlack, kGrey}}},
        {"pal4.bmp",
         5,
         2,
         4,
         16,
         false,
         {{kBlack, kRed, kGreen, kBlue, kWhite}, {kWhite, kBlue, kGreen, kRed, kBlack}}},
        {"mono1.bmp",
         9,
         2,
         1,
         2,
         false,
         {{kWhite, kBlack, kWhite, kBlack, kWhite, kBlack, kWhite, kBlack, kWhite},
          {kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack}}},
        {"core1.bmp",
         9,
         2,
         1,
         2,
         false,
         {{kWhite, kBlack, kWhite, kBlack, kWhite, kBlack, kWhite, kBlack, kWhite},
          {kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Dib d;
        // A failed load ends the whole test, not just this case, because the pixel checks below
        // need a picture. The trace above names the file in each failure.
        ASSERT_EQ(plat::gfx::dibLoaded, d.load(fixture(c.file)));
        EXPECT_EQ(c.width, d.width());
        EXPECT_EQ(c.height, d.height());
        EXPECT_EQ(c.bits, d.layout().bitCount);
        EXPECT_EQ(c.topDown, d.layout().topDown);
        EXPECT_EQ(c.colors, d.colorCount());
        EXPECT_EQ(static_cast<std::size_t>(c.colors), d.palette().size());
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) EXPECT_EQ(c.rows[y][x], d.pixel(x, y)) << x << "," << y;
        // Valid columns run from 0 to width - 1, so x equal to the width is the first one outside
        // and answers CLR_INVALID instead of a neighbouring byte.
        EXPECT_EQ(CLR_INVALID, d.pixel(c.width, 0));
    }
    // Eight bits, rows top-down, a used-colour count of 16: a palette of 16 entries.
    Dib d;
    ASSERT_EQ(0, d.load(fixture("pal8_topdown.bmp")));
    EXPECT_TRUE(d.layout().topDown);
    EXPECT_EQ(16, d.colorCount());
    ASSERT_EQ(16u, d.palette().size());
    // Pixels here hold their own index, y * 4 + x, and entry i is (16i, 255 - 16i, 8i). Pixel (3,
    // 2) has index 11, giving (176, 79, 88); rows read in the wrong order would give another
    // entry.
    EXPECT_EQ(RGB(16, 255 - 16, 8), d.pixel(1, 0));
    EXPECT_EQ(RGB(11 * 16, 255 - 11 * 16, 88), d.pixel(3, 2));
    // Four pixels of one byte fill the four-byte row unit exactly, so there is no padding.
    EXPECT_EQ(4u, d.layout().rowBytes);
}

TEST(GfxDib, DrawsStretchedOrAtItsOwnSize) {
    Dib d;
    ASSERT_EQ(0, d.load(fixture("rgb24.bmp")));
    Canvas same(5, 4);
    // The right and bottom corners are exclusive: 1..4 by 1..3 is three by two, the picture's own
    // size. Canvas pixel (3, 2) is therefore picture pixel (2, 1), and (4, 3) keeps the
    // background.
    EXPECT_TRUE(d.draw(same.dc, 1, 1, 4, 3));
    EXPECT_EQ(kRed, same.at(1, 1));
    EXPECT_EQ(kBlue, same.at(3, 1));
    EXPECT_EQ(kGrey, same.at(3, 2));
    EXPECT_EQ(kWhite, same.at(4, 3));
    EXPECT_EQ(kWhite, same.at(0, 0));
    Canvas twice(6, 4);
    // Swapped corners do not mirror the picture. Each source pixel becomes a two by two block, so
    // (1, 1) is still the red top left pixel and (5, 3) the grey bottom right one.
    EXPECT_TRUE(d.draw(twice.dc, 6, 4, 0, 0));  // corners in any order
    EXPECT_EQ(kRed, twice.at(1, 1));
    EXPECT_EQ(kGreen, twice.at(2, 0));
    EXPECT_EQ(kGreen, twice.at(3, 1));
    EXPECT_EQ(kGrey, twice.at(5, 3));
    Dib copy = d;  // copies share the picture
    EXPECT_EQ(kBlue, copy.pixel(2, 0));
    Dib none;
    EXPECT_FALSE(none.draw(same.dc, 0, 0, 2, 2));
}

TEST(GfxDib, DamagedFilesAreRefusedWithAStatus) {
    struct Case {
        const char* file;
        int status;
    };
    const Case cases[] = {
        {"truncated.bmp", plat::gfx::dibDamaged},
        {"bad_offset.bmp", plat::gfx::dibDamaged},
        {"offset_in_table.bmp", plat::gfx::dibDamaged},
        {"huge.bmp", plat::gfx::dibDamaged},
        {"too_wide.bmp", plat::gfx::dibTooLarge},
        {"v5header.bmp", plat::gfx::dibUnknownHeader},
        {"notbmp.bmp", plat::gfx::dibDamaged},
        {"palette_overflow.bmp", plat::gfx::dibDamaged},
        {"negative_width.bmp", plat::gfx::dibDamaged},
        {"header_only.bmp", plat::gfx::dibDamaged},
        {"rle8.bmp", plat::gfx::dibDamaged},
        {"no_such_file.bmp", plat::gfx::dibCannotOpen},
    };
    for (const Case& c : cases) {
        Dib d;
        EXPECT_EQ(c.status, d.load(fixture(c.file))) << c.file;
        // A refused load must leave nothing half read behind: the object stays empty and reports a
        // width of zero.
        EXPECT_TRUE(d.empty()) << c.file;
        EXPECT_EQ(0, d.width());
    }
    // Every prefix of a good file is refused, never read past.
    Dib good;
    ASSERT_EQ(0, good.load(fixture("pal8_topdown.bmp")));
    std::vector<std::uint8_t> bytes = good.fileBytes();
    // The loop stops one byte short of the whole file, since the full length is the good file
    // itself. Each prefix gets a fresh Dib, because one that had loaded would answer dibBusy
    // whatever the bytes were.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        Dib d;
        EXPECT_NE(0, d.loadBytes(bytes.data(), n)) << n;
    }
    // A loaded picture stays until released.
    EXPECT_EQ(plat::gfx::dibBusy, good.load(fixture("rgb24.bmp")));
    EXPECT_EQ(4, good.width());
    good.release();
    EXPECT_EQ(plat::gfx::dibEmpty, good.status());
    EXPECT_EQ(0, good.load(fixture("rgb24.bmp")));
}

TEST(GfxDib, PackedBitsDrawThroughStretchDIBits) {
    // Two by two, 24 bits, bottom-up: bottom row blue white, top row red green.
    struct {
        BITMAPINFOHEADER h;
        std::uint8_t rows[2][8];
    } dib{};
    dib.h.biWidth = 2;
    dib.h.biHeight = 2;
    dib.h.biBitCount = 24;
    // Pixels are stored blue, green, red, so 255, 0, 0 is blue. Two pixels take six bytes, and the
    // last two pad the row to a multiple of four.
    const std::uint8_t bottom[8] = {255, 0, 0, 255, 255, 255, 0, 0};
    const std::uint8_t top[8] = {0, 0, 255, 0, 255, 0, 0, 0};
    std::copy(bottom, bottom + 8, dib.rows[0]);
    std::copy(top, top + 8, dib.rows[1]);
    plat::gfx::DibLayout layout;
    EXPECT_EQ(0, plat::gfx::checkPackedDib(reinterpret_cast<const std::uint8_t*>(&dib), sizeof dib, layout));
    EXPECT_EQ(40u, layout.bitsOffset);
    // The missing byte is only padding of the last row, yet 55 bytes are refused: each row must be
    // present in full.
    EXPECT_EQ(plat::gfx::dibDamaged,
              plat::gfx::checkPackedDib(reinterpret_cast<const std::uint8_t*>(&dib), sizeof dib - 1, layout));
    const auto* info = reinterpret_cast<const BITMAPINFO*>(&dib.h);
    Canvas cv(4, 4);
    // The result counts source rows, 2, not the 4 destination rows. Each source pixel covers a two
    // by two block, and the top row lands on top although it is stored second.
    EXPECT_EQ(2, StretchDIBits(cv.dc, 0, 0, 4, 4, 0, 0, 2, 2, dib.rows, info, DIB_RGB_COLORS, SRCCOPY));
    EXPECT_EQ(kRed, cv.at(0, 0));
    EXPECT_EQ(kGreen, cv.at(3, 1));
    EXPECT_EQ(kBlue, cv.at(1, 3));
    EXPECT_EQ(kWhite, cv.at(2, 2));
    // Source rows of a bottom-up bitmap count from the bottom: row 0 is the blue-white one.
    Canvas one(2, 1, kBlack);
    StretchDIBits(one.dc, 0, 0, 2, 1, 0, 0, 2, 1, dib.rows, info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(kBlue, one.at(0, 0));
    EXPECT_EQ(kWhite, one.at(1, 0));
    Canvas same(2, 2, kBlack);
    // The last two numbers before the bits are the first scan line and the count of lines
    // supplied; the result is the number of lines set.
    EXPECT_EQ(2, SetDIBitsToDevice(same.dc, 0, 0, 2, 2, 0, 0, 0, 2, dib.rows, info, DIB_RGB_COLORS));
    EXPECT_EQ(kGreen, same.at(1, 0));
    // Without pixel data the call reports zero rows.
    EXPECT_EQ(0, StretchDIBits(cv.dc, 0, 0, 1, 1, 0, 0, 1, 1, nullptr, info, DIB_RGB_COLORS, SRCCOPY));
}
