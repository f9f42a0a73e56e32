// Metafiles: standard, placeable and enhanced pictures played into a rectangle; damaged files
// refused; the device left as it was.

#include "platform/gfx/metafile.h"
#include "platform/gfx/tests/canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using gfxtest::Canvas;
using plat::gfx::Metafile;

namespace {

std::string fixture(const char* name) { return std::string(SUITE_TEST_FIXTURES) + "/" + name; }

std::vector<std::uint8_t> bytesOf(const std::string& path) {
    std::vector<std::uint8_t> b;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) b.push_back(static_cast<std::uint8_t>(c));
        std::fclose(f);
    }
    return b;
}

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The standard picture drawn at a scale: a red line, a blue rectangle and ellipse outlined in
// red, black text.
void expectStandardDrawing(const Canvas& cv, int s, int ox, int oy) {
    for (int x = 12; x < 88; x += 7) EXPECT_EQ(kRed, cv.at(ox + x * s, oy + 5 * s)) << x;
    EXPECT_EQ(kRed, cv.at(ox + 10 * s, oy + 30 * s));  // rectangle's left side
    EXPECT_EQ(kBlue, cv.at(ox + 30 * s, oy + 30 * s));
    EXPECT_EQ(kBlue, cv.at(ox + 75 * s, oy + 75 * s));
    EXPECT_EQ(kRed, cv.at(ox + 75 * s, oy + 60 * s));  // ellipse's top
    EXPECT_EQ(kWhite, cv.at(ox + 5 * s, oy + 95 * s));
    EXPECT_GT(cv.count(RGB(0, 0, 0), ox + 10 * s, oy + 60 * s, ox + 40 * s, oy + 78 * s), 10 * s);
}

}  // namespace

TEST(GfxMetafile, StandardAndPlaceablePicturesPlayIntoTheirRectangle) {
    Metafile wmf, apm;
    ASSERT_EQ(plat::gfx::mfLoaded, wmf.load(fixture("drawing.wmf")));
    ASSERT_EQ(plat::gfx::mfLoaded, apm.load(fixture("drawing_placeable.wmf")));
    EXPECT_EQ(plat::gfx::mfStandard, wmf.kind());
    EXPECT_EQ(plat::gfx::mfPlaceable, apm.kind());
    EXPECT_EQ(100, wmf.width());
    EXPECT_EQ(13, apm.width());         // 200 units at 1440 a inch, on a 96-pixel-per-inch screen
    EXPECT_EQ(17u, wmf.recordCount());  // the unknown record is counted and skipped
    for (const Metafile* m : {&wmf, &apm}) {
        Canvas cv(100, 100);
        EXPECT_TRUE(m->play(cv.dc, RECT{0, 0, 100, 100}));
        expectStandardDrawing(cv, 1, 0, 0);
        Canvas big(230, 230);
        EXPECT_TRUE(m->play(big.dc, RECT{20, 20, 220, 220}));
        expectStandardDrawing(big, 2, 20, 20);
        EXPECT_EQ(kWhite, big.at(10, 30));  // nothing outside the rectangle
    }
}

TEST(GfxMetafile, EnhancedPicturePlaysAndTheDeviceIsLeftAsItWas) {
    Metafile emf;
    ASSERT_EQ(plat::gfx::mfLoaded, emf.load(fixture("drawing.emf")));
    EXPECT_EQ(plat::gfx::mfEnhanced, emf.kind());
    EXPECT_EQ(100, emf.width());
    EXPECT_EQ(100, emf.height());
    Canvas cv(100, 100);
    HPEN pen = CreatePen(PS_DOT, 0, RGB(1, 2, 3));
    SelectObject(cv.dc, pen);
    SetMapMode(cv.dc, MM_ANISOTROPIC);
    SetTextColor(cv.dc, RGB(9, 8, 7));
    std::size_t live = plat::gfx::liveObjectCount();
    EXPECT_TRUE(emf.play(cv.dc, RECT{0, 0, 100, 100}));
    EXPECT_EQ(live, plat::gfx::liveObjectCount());  // what the picture made is gone
    EXPECT_EQ(pen, GetCurrentObject(cv.dc, OBJ_PEN));
    EXPECT_EQ(MM_ANISOTROPIC, GetMapMode(cv.dc));
    EXPECT_EQ(RGB(9, 8, 7), GetTextColor(cv.dc));
    RECT clip;
    GetClipBox(cv.dc, &clip);
    EXPECT_EQ(100, clip.right);
    SetMapMode(cv.dc, MM_TEXT);
    for (int x = 12; x < 88; x += 7) EXPECT_EQ(kRed, cv.at(x, 5)) << x;
    EXPECT_EQ(kGreen, cv.at(30, 30));
    EXPECT_EQ(kRed, cv.at(10, 30));
    EXPECT_EQ(kWhite, cv.at(75, 75));  // the ellipse is hollow
    EXPECT_EQ(kRed, cv.at(60, 75));
    EXPECT_EQ(kRed, cv.at(30, 95));  // polyline
    EXPECT_GT(cv.count(RGB(0, 0, 0), 10, 60, 40, 78), 10);
    SelectObject(cv.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);

    // Played into a clip of its own and at another scale.
    Canvas half(60, 60);
    IntersectClipRect(half.dc, 0, 0, 30, 60);
    emf.play(half.dc, RECT{5, 5, 55, 55});
    EXPECT_GT(half.count(kRed, 10, 6, 30, 10), 10);
    EXPECT_EQ(0, half.count(kRed, 30, 0, 60, 60));  // cut by the device's own clip
    EXPECT_EQ(kGreen, half.at(20, 20));
}

TEST(GfxMetafile, DamagedFilesAreRefusedWithAStatus) {
    const char* damaged[] = {
        "truncated.wmf",   "zero_record.wmf",   "record_past_end.wmf",    "huge_polyline.wmf",   "long_text.wmf",
        "bad_header.wmf",  "size_past_end.wmf", "truncated.emf",          "bad_record_size.emf", "huge_count.emf",
        "text_offset.emf", "nbytes_large.emf",  "polypolygon_counts.emf", "rgb24.bmp",
    };
    for (const char* f : damaged) {
        Metafile m;
        EXPECT_EQ(plat::gfx::mfDamaged, m.load(fixture(f))) << f;
        EXPECT_TRUE(m.empty()) << f;
        EXPECT_EQ(plat::gfx::mfNone, m.kind());
        Canvas cv(4, 4);
        EXPECT_FALSE(m.play(cv.dc, RECT{0, 0, 4, 4}));
    }
    Metafile m;
    EXPECT_EQ(plat::gfx::mfCannotOpen, m.load(fixture("no_such.wmf")));
    EXPECT_EQ(plat::gfx::mfDamaged, m.load(""));
    // Every prefix of the good files is refused (or, where records end on a boundary, read as
    // far as it goes), and none is read past its end.
    for (const char* f : {"drawing.wmf", "drawing_placeable.wmf", "drawing.emf"}) {
        std::vector<std::uint8_t> b = bytesOf(fixture(f));
        ASSERT_FALSE(b.empty());
        for (std::size_t n = 0; n < b.size(); ++n) {
            Metafile p;
            int st = p.loadBytes(b.data(), n);
            if (st == plat::gfx::mfLoaded) {
                Canvas cv(20, 20);
                p.play(cv.dc, RECT{0, 0, 20, 20});
            }
        }
    }
    Metafile busy;
    ASSERT_EQ(0, busy.load(fixture("drawing.wmf")));
    EXPECT_EQ(plat::gfx::mfBusy, busy.load(fixture("drawing.emf")));
    EXPECT_EQ(plat::gfx::mfStandard, busy.kind());
    busy.release();
    EXPECT_EQ(plat::gfx::mfEmpty, busy.status());
}

namespace {

void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void record(std::vector<std::uint8_t>& b, std::uint32_t type, const std::vector<std::int32_t>& words) {
    put32(b, type);
    put32(b, static_cast<std::uint32_t>(8 + 4 * words.size()));
    for (std::int32_t w : words) put32(b, static_cast<std::uint32_t>(w));
}

// An enhanced picture of 100 by 100 units whose pen and ellipse are far beyond anything its
// rectangle can show.
std::vector<std::uint8_t> hugePenPicture() {
    std::vector<std::uint8_t> body;
    record(body, 38, {1, 0, 134217727, 0, 0x0000FF});            // CREATEPEN ih1, solid, red
    record(body, 37, {1});                                       // SELECTOBJECT
    record(body, 37, {static_cast<std::int32_t>(0x80000005u)});  // the stock null brush
    record(body, 42, {-2850000, -2850000, 2850000, 2850000});    // ELLIPSE
    record(body, 14, {0, 16, 20});                               // EOF
    std::vector<std::uint8_t> b;
    put32(b, 1);
    put32(b, 88);
    for (std::int32_t v : {0, 0, 99, 99, 0, 0, 2646, 2646}) put32(b, static_cast<std::uint32_t>(v));
    put32(b, 0x464D4520);
    put32(b, 0x10000);
    put32(b, static_cast<std::uint32_t>(88 + body.size()));
    put32(b, 6);
    put32(b, 4);  // handles, and the two reserved bytes
    for (int i = 0; i < 3; ++i) put32(b, 0);
    for (std::int32_t v : {960, 960, 254, 254}) put32(b, static_cast<std::uint32_t>(v));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

}  // namespace

// A pen about a hundred million pixels wide round an ellipse millions of pixels across plays in a
// moment: the pen covers the whole rectangle, and is drawn as that. Played in a child that an alarm
// ends, so that a slow playback fails the test instead of holding it.
TEST(GfxMetafile, APenAndShapeFarBeyondTheRectanglePlayInBoundedTime) {
    const std::vector<std::uint8_t> bytes = hugePenPicture();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(20);
        Metafile m;
        if (m.loadBytes(bytes.data(), bytes.size()) != plat::gfx::mfLoaded) ::_exit(2);
        Canvas cv(100, 100);
        m.play(cv.dc, RECT{0, 0, 100, 100});
        ::_exit(cv.count(kRed) == 100 * 100 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << "the playback was ended by the alarm";
    EXPECT_EQ(0, WEXITSTATUS(status)) << "2: not loaded, 3: the rectangle not covered by the pen";
}
