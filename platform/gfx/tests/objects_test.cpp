// Drawing objects: selection, ownership, stock objects, stale handles, device capabilities and
// the screen buffers windows paint into.

#include "platform/base/system.h"
#include "testsupport/sandbox.h"
#include "platform/gfx/tests/canvas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

using gfxtest::Canvas;

// Follows drawing objects through their handles: they are created, selected into a device, swapped
// out and deleted, and the handle that SelectObject returns shows what the device held before.
// Tests that watch ownership read liveObjectCount() first and expect the same number at the end,
// so an object left behind fails them. Later tests read device capabilities and draw through the
// devices of a ScreenBuffer to check its dirty rectangle, its resizing and where its pixels are
// stored. Screen metrics and screen pixel memory are settings shared beyond one device, so the
// tests that change them set them back.
TEST(GfxObjects, SelectReturnsThePreviousObjectOfItsKind) {
    Canvas cv(4, 4);
    HPEN a = CreatePen(PS_SOLID, 1, RGB(1, 0, 0));
    HPEN b = CreatePen(PS_DASH, 0, RGB(0, 1, 0));
    HBRUSH br = CreateHatchBrush(HS_CROSS, RGB(0, 0, 1));
    // A new device already holds stock objects, so the first pen swap returns the stock black pen
    // and not 0.
    EXPECT_EQ(GetStockObject(BLACK_PEN), SelectObject(cv.dc, a));
    EXPECT_EQ(a, SelectObject(cv.dc, b));
    EXPECT_EQ(b, SelectObject(cv.dc, b));  // selected again: itself
    EXPECT_EQ(b, GetCurrentObject(cv.dc, OBJ_PEN));
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), SelectObject(cv.dc, br));
    EXPECT_EQ(GetStockObject(SYSTEM_FONT), GetCurrentObject(cv.dc, OBJ_FONT));
    EXPECT_EQ(OBJ_PEN, GetObjectType(a));
    EXPECT_EQ(OBJ_MEMDC, GetObjectType(cv.dc));
    LOGPEN lp;
    // GetObject returns the number of bytes it wrote: the whole LOGPEN here, and 0 for the
    // two-byte buffer further down.
    EXPECT_EQ(static_cast<int>(sizeof lp), GetObject(b, sizeof lp, &lp));
    EXPECT_EQ(static_cast<UINT>(PS_DASH), lp.lopnStyle);
    EXPECT_EQ(RGB(0, 1, 0), lp.lopnColor);
    LOGBRUSH lb;
    GetObject(br, sizeof lb, &lb);
    EXPECT_EQ(BS_HATCHED, lb.lbStyle);
    EXPECT_EQ(static_cast<std::uintptr_t>(HS_CROSS), lb.lbHatch);
    EXPECT_EQ(0, GetObject(br, 2, &lb));  // too small a buffer
    // The stock objects go back in first, so the device holds none of the three created objects
    // and DeleteObject can free them at once.
    SelectObject(cv.dc, GetStockObject(BLACK_PEN));
    SelectObject(cv.dc, GetStockObject(WHITE_BRUSH));
    for (HGDIOBJ o : {a, b, br}) EXPECT_TRUE(DeleteObject(o));
    EXPECT_EQ(0u, GetObjectType(a));
}

TEST(GfxObjects, DeletingASelectedObjectFreesItOnlyWhenTheDeviceLetsGo) {
    // The count covers objects still in use, whether or not their handle is valid. The device
    // counts too, so device, pen and font make base + 3.
    std::size_t base = plat::gfx::liveObjectCount();
    HDC dc = CreateCompatibleDC(0);
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
    HFONT font = CreateFont(-12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(dc, pen);
    SelectObject(dc, font);
    EXPECT_EQ(base + 3, plat::gfx::liveObjectCount());
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));                    // the handle is gone at once
    EXPECT_EQ(0, SelectObject(dc, pen));                // and cannot be selected again
    EXPECT_EQ(base + 3, plat::gfx::liveObjectCount());  // but the pen is still in use
    // The swap still returns the old handle value, although that handle already names nothing.
    // Only now does the device let go of the pen, and the count falls from base + 3 to base + 2.
    EXPECT_EQ(pen, SelectObject(dc, GetStockObject(WHITE_PEN)));
    EXPECT_EQ(base + 2, plat::gfx::liveObjectCount());
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_TRUE(DeleteDC(dc));  // the device lets go of the font it still held
    EXPECT_EQ(base, plat::gfx::liveObjectCount());
    EXPECT_FALSE(DeleteDC(dc));
    // Stock objects are never freed; DCs are not deleted as objects.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    // Deleting a stock object reports success but has no effect: the handle still has a type
    // afterwards.
    EXPECT_NE(0u, GetObjectType(GetStockObject(BLACK_BRUSH)));
    HDC other = CreateCompatibleDC(0);
    // DeleteObject refuses a device and leaves it alive, so DeleteDC must still be called to bring
    // the count back to base.
    EXPECT_FALSE(DeleteObject(other));
    DeleteDC(other);
    EXPECT_EQ(0u, GetStockObject(99));
    EXPECT_EQ(base, plat::gfx::liveObjectCount());
}

// Devices drawn on in turn keep their own state, and the handle of a device deleted right after
// its last drawing names nothing, also once its slot holds a new device.
TEST(GfxObjects, EachHandleNamesItsOwnDeviceOnlyWhileItLives) {
    // The two devices are used in turn with different y values, 10 and 20, so a position stored
    // for the wrong device would show up at once.
    HDC a = CreateCompatibleDC(0), b = CreateCompatibleDC(0);
    POINT at{};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(MoveToEx(a, i, 10, nullptr));
        EXPECT_TRUE(MoveToEx(b, i, 20, nullptr));
        ASSERT_TRUE(GetCurrentPositionEx(a, &at));
        EXPECT_EQ(i, at.x);
        EXPECT_EQ(10, at.y);
    }
    // This makes a the device used last just before it is deleted, so a lookup that remembered the
    // last device would wrongly still find it.
    EXPECT_TRUE(MoveToEx(a, 1, 1, nullptr));
    EXPECT_TRUE(DeleteDC(a));
    EXPECT_FALSE(MoveToEx(a, 2, 2, nullptr));
    EXPECT_FALSE(GetCurrentPositionEx(a, &at));
    HDC again = CreateCompatibleDC(0);  // the freed slot again, under a new handle
    EXPECT_NE(a, again);
    EXPECT_TRUE(MoveToEx(again, 3, 3, nullptr));
    EXPECT_FALSE(MoveToEx(a, 4, 4, nullptr));
    // Reading x = 3 shows that the call through the stale handle did not move the new device to
    // (4, 4).
    ASSERT_TRUE(GetCurrentPositionEx(again, &at));
    EXPECT_EQ(3, at.x);
    ASSERT_TRUE(GetCurrentPositionEx(b, &at));
    EXPECT_EQ(20, at.y);
    DeleteDC(again);
    DeleteDC(b);
}

TEST(GfxObjects, ABitmapIsSelectedIntoOneMemoryDeviceAtATime) {
    std::size_t base = plat::gfx::liveObjectCount();
    HDC a = CreateCompatibleDC(0);
    HDC b = CreateCompatibleDC(0);
    HBITMAP bmp = CreateCompatibleBitmap(a, 5, 4);
    BITMAP bm;
    GetObject(bmp, sizeof bm, &bm);
    EXPECT_EQ(5, bm.bmWidth);
    EXPECT_EQ(4, bm.bmHeight);
    HGDIOBJ old = SelectObject(a, bmp);
    // A memory device starts with a bitmap of its own, so there is a handle to put back later.
    EXPECT_NE(0u, old);
    EXPECT_EQ(0u, SelectObject(b, bmp));
    SelectObject(a, old);
    // The refused selection left b as it was. Both devices also start with the same default bitmap
    // handle, since b now returns the one that a returned; the one-device rule therefore does not
    // apply to that bitmap.
    EXPECT_EQ(old, SelectObject(b, bmp));
    // Sizes are refused with 0: an empty side, a side of 40000, and 30000 by 30000, which is 900
    // million pixels or 3.6 billion bytes at four bytes each.
    EXPECT_EQ(0u, CreateCompatibleBitmap(a, 0, 4));
    EXPECT_EQ(0u, CreateCompatibleBitmap(a, 40000, 4));
    EXPECT_EQ(0u, CreateCompatibleBitmap(a, 30000, 30000));
    DeleteDC(b);  // the bitmap is free again and can go to another device
    EXPECT_NE(0u, SelectObject(a, bmp));
    // The bitmap is still selected into a here, so it is freed only when DeleteDC lets go of it,
    // which the count below confirms.
    DeleteObject(bmp);
    DeleteDC(a);
    EXPECT_EQ(base, plat::gfx::liveObjectCount());
    // A window device draws into its buffer and holds no bitmap.
    plat::gfx::ScreenBuffer buf(3, 3);
    HDC w = buf.getDC();
    HBITMAP other = CreateCompatibleBitmap(w, 2, 2);
    EXPECT_EQ(0u, SelectObject(w, other));
    DeleteObject(other);
    DeleteDC(w);
}

TEST(GfxObjects, PalettesAreKeptAndAnswered) {
    Canvas cv(2, 2);
    // LOGPALETTE declares room for a single entry. The array right behind it holds the other two,
    // so that three entries lie in a row as palNumEntries says.
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[2];
    } lp;
    lp.head.palVersion = 0x300;
    lp.head.palNumEntries = 3;
    lp.head.palPalEntry[0] = PALETTEENTRY{255, 0, 0, 0};
    lp.more[0] = PALETTEENTRY{0, 255, 0, 0};
    lp.more[1] = PALETTEENTRY{0, 0, 255, 0};
    HPALETTE pal = CreatePalette(&lp.head);
    ASSERT_NE(0u, pal);
    // Without a buffer the call answers how many entries the palette has.
    EXPECT_EQ(3u, GetPaletteEntries(pal, 0, 0, nullptr));
    PALETTEENTRY e[3];
    // Five entries are asked for from index 1, but only 1 and 2 exist, so two are copied and e[1]
    // is palette entry 2, the blue one.
    EXPECT_EQ(2u, GetPaletteEntries(pal, 1, 5, e));
    EXPECT_EQ(255, e[1].peBlue);
    // Green is nearest: by squared distance it is 100 + 3025 + 900 = 4025 away, against 100925 for
    // red and 90725 for blue.
    EXPECT_EQ(1u, GetNearestPaletteIndex(pal, RGB(10, 200, 30)));
    HPALETTE old = SelectPalette(cv.dc, pal, TRUE);
    EXPECT_EQ(GetStockObject(DEFAULT_PALETTE), old);
    EXPECT_EQ(3u, RealizePalette(cv.dc));
    // The device shows full colour, so a colour that is not among the three realized entries comes
    // back unchanged.
    EXPECT_EQ(RGB(12, 34, 56), GetNearestColor(cv.dc, RGB(12, 34, 56)));
    SelectPalette(cv.dc, old, TRUE);
    DeleteObject(pal);
}

TEST(GfxCapabilities, ScreenMemoryAndPrinterDevices) {
    Canvas cv(10, 10);
    EXPECT_EQ(DT_RASDISPLAY, GetDeviceCaps(cv.dc, TECHNOLOGY));
    EXPECT_EQ(96, GetDeviceCaps(cv.dc, LOGPIXELSX));
    EXPECT_EQ(1920, GetDeviceCaps(cv.dc, HORZRES));
    EXPECT_EQ(1080, GetDeviceCaps(cv.dc, VERTRES));
    // The size in millimetres follows from pixels and resolution: 1920 / 96 * 25.4 = 508.
    EXPECT_EQ(508, GetDeviceCaps(cv.dc, HORZSIZE));
    EXPECT_EQ(-1, GetDeviceCaps(cv.dc, NUMCOLORS));
    EXPECT_EQ(0, GetDeviceCaps(cv.dc, RASTERCAPS) & RC_PALETTE);
    // New metrics reach a device that already exists. The width becomes 1280 / 120 * 25.4 = 270.9,
    // rounded to 271.
    plat::gfx::setScreenMetrics(1280, 1024, 120);
    EXPECT_EQ(1280, GetDeviceCaps(cv.dc, HORZRES));
    EXPECT_EQ(120, GetDeviceCaps(cv.dc, LOGPIXELSY));
    EXPECT_EQ(271, GetDeviceCaps(cv.dc, HORZSIZE));
    plat::gfx::setScreenMetrics(1920, 1080, 96);

    plat::gfx::PrintSetup a4;  // 210 x 297 mm, 5 mm margins, 600 dots per inch
    HDC p = plat::gfx::createPrinterDC(a4);
    ASSERT_NE(0u, p);
    EXPECT_EQ(DT_RASPRINTER, GetDeviceCaps(p, TECHNOLOGY));
    EXPECT_EQ(600, GetDeviceCaps(p, LOGPIXELSX));
    // Millimetres become dots by rounding: 210 / 25.4 * 600 = 4960.6 gives 4961, 297 gives 7016,
    // and the 5 mm margin gives 118. HORZRES and VERTRES leave out both margins, 2 * 118 = 236.
    EXPECT_EQ(4961, GetDeviceCaps(p, PHYSICALWIDTH));
    EXPECT_EQ(7016, GetDeviceCaps(p, PHYSICALHEIGHT));
    EXPECT_EQ(118, GetDeviceCaps(p, PHYSICALOFFSETX));
    EXPECT_EQ(4961 - 236, GetDeviceCaps(p, HORZRES));
    EXPECT_EQ(7016 - 236, GetDeviceCaps(p, VERTRES));
    EXPECT_EQ(200, GetDeviceCaps(p, HORZSIZE));
    EXPECT_EQ(287, GetDeviceCaps(p, VERTSIZE));
    EXPECT_EQ(-1, GetDeviceCaps(p, NUMCOLORS));
    int q = GETPHYSPAGESIZE;
    // QUERYESCSUPPORT takes the number of another escape as input and answers 1 or 0 for whether
    // the device knows it.
    EXPECT_EQ(1, Escape(p, QUERYESCSUPPORT, sizeof q, &q, nullptr));
    q = POSTSCRIPT_PASSTHROUGH;
    EXPECT_EQ(0, Escape(p, QUERYESCSUPPORT, sizeof q, &q, nullptr));
    POINT pt;
    EXPECT_EQ(1, Escape(p, GETPRINTINGOFFSET, 0, nullptr, &pt));
    EXPECT_EQ(118, pt.x);
    DeleteDC(p);

    plat::gfx::PrintSetup land = a4;
    land.landscape = true;
    land.monochrome = true;
    land.dpi = 300;
    p = plat::gfx::createPrinterDC(land);
    // Landscape swaps the sides, and at 300 dots per inch 297 mm gives 3508 and 210 mm gives 2480.
    EXPECT_EQ(3508, GetDeviceCaps(p, PHYSICALWIDTH));
    EXPECT_EQ(2480, GetDeviceCaps(p, PHYSICALHEIGHT));
    EXPECT_EQ(2, GetDeviceCaps(p, NUMCOLORS));
    EXPECT_EQ(0, Escape(cv.dc, GETPHYSPAGESIZE, 0, nullptr, &pt));
    DeleteDC(p);

    plat::gfx::PrintSetup bad = a4;
    // A left margin of 300 mm is wider than the 210 mm page and leaves nothing to print on, so no
    // device is made.
    bad.marginLeftMm = 300;
    EXPECT_EQ(0u, plat::gfx::createPrinterDC(bad));
    bad = a4;
    bad.dpi = 10;
    EXPECT_EQ(0u, plat::gfx::createPrinterDC(bad));
}

TEST(GfxScreenBuffer, DevicesDrawIntoTheWindowImageAndReportWhatChanged) {
    plat::gfx::ScreenBuffer buf(50, 40);
    RECT dirty;
    EXPECT_FALSE(buf.takeDirty(dirty));
    HDC paint = buf.getDC();
    HDC feedback = buf.getDC();
    EXPECT_EQ(OBJ_DC, GetObjectType(paint));
    MoveToEx(paint, 5, 6, nullptr);
    LineTo(paint, 20, 6);
    // The line covers x 5 to 19 on row 6, as its end point is not drawn. The dirty rectangle
    // excludes its right and bottom edges, hence 20 and 7. Taking it also clears it, so the next
    // call answers false.
    ASSERT_TRUE(buf.takeDirty(dirty));
    EXPECT_EQ(5, dirty.left);
    EXPECT_EQ(6, dirty.top);
    EXPECT_EQ(20, dirty.right);
    EXPECT_EQ(7, dirty.bottom);
    EXPECT_FALSE(buf.takeDirty(dirty));
    SetROP2(feedback, R2_NOT);
    Rectangle(feedback, 10, 10, 30, 30);
    ASSERT_TRUE(buf.takeDirty(dirty));
    EXPECT_EQ(10, dirty.left);
    EXPECT_EQ(30, dirty.right);
    plat::gfx::PixelView v = buf.pixels();
    EXPECT_EQ(50, v.width);
    // Four bytes a pixel: 50 * 4 = 200. The raw pixel below also carries 0xFF in its top byte,
    // which colorAt leaves out.
    EXPECT_EQ(200, v.stride);
    EXPECT_EQ(RGB(0, 0, 0), v.colorAt(7, 6));
    EXPECT_EQ(0xFF000000u, v.at(7, 6));
    EXPECT_EQ(RGB(0, 0, 0), v.colorAt(10, 15));  // white inverted
    // Resizing keeps what stays and the devices follow.
    EXPECT_TRUE(buf.resize(60, 20, RGB(0, 0, 255)));
    // The view is fetched again because a resize may move the pixels. Column 55 lies beyond the
    // old width of 50 and so shows the fill colour.
    v = buf.pixels();
    EXPECT_EQ(RGB(0, 0, 0), v.colorAt(7, 6));
    EXPECT_EQ(RGB(0, 0, 255), v.colorAt(55, 10));
    MoveToEx(paint, 50, 0, nullptr);
    LineTo(paint, 60, 0);
    EXPECT_EQ(RGB(0, 0, 0), buf.pixels().colorAt(59, 0));
    EXPECT_FALSE(buf.resize(0, 20));
    DeleteDC(paint);
    DeleteDC(feedback);
}

namespace {

// Memory a presentation backend would give screen buffers: blocks of its own, counted.
struct GivenBlocks {
    // Released blocks stay in this list, so holds() still recognises a block that was given back,
    // and its memory remains readable.
    static inline std::vector<std::vector<std::uint32_t>> blocks;
    static inline int live = 0;
    static std::uint32_t* allocate(int width, int height) {
        // The blocks start with a non-zero pattern, so a buffer that forgot to fill its pixels
        // would be noticed. Widening before the multiplication keeps the product out of int.
        blocks.emplace_back(static_cast<std::size_t>(width) * height, 0x12345678u);
        ++live;
        return blocks.back().data();
    }
    static void release(std::uint32_t*) { --live; }
    static bool holds(const std::uint32_t* p) {
        for (auto& b : blocks) {
            if (b.data() == p) return true;
        }
        return false;
    }
};

}  // namespace

TEST(GfxScreenBuffer, PixelsLiveInTheMemoryTheBackendGivesUntilItTakesItBack) {
    GivenBlocks::blocks.reserve(16);  // the blocks stay where they are
    plat::gfx::ScreenBuffer before(8, 8, RGB(1, 2, 3));
    plat::gfx::ScreenPixelMemory memory;
    memory.allocate = GivenBlocks::allocate;
    memory.release = GivenBlocks::release;
    plat::gfx::setScreenPixelMemory(memory);
    HDC memoryDevice = plat::gfx::createMemoryDevice(6, 6);
    plat::gfx::ScreenBuffer buf(30, 20, RGB(0, 0, 255));
    // Only screen buffers made from now on: not one made before, not a memory device's bitmap.
    EXPECT_EQ(1, GivenBlocks::live);
    EXPECT_FALSE(GivenBlocks::holds(before.pixels().data));
    ASSERT_TRUE(GivenBlocks::holds(buf.pixels().data));
    EXPECT_EQ(RGB(0, 0, 255), buf.pixels().colorAt(29, 19));  // filled, not left as given
    HDC dc = buf.getDC();
    MoveToEx(dc, 2, 3, nullptr);
    LineTo(dc, 12, 3);
    EXPECT_EQ(RGB(0, 0, 0), buf.pixels().colorAt(5, 3));
    // A resize takes a new block, keeps what stays and gives the old one back.
    EXPECT_TRUE(buf.resize(40, 25, RGB(255, 0, 0)));
    EXPECT_EQ(1, GivenBlocks::live);
    ASSERT_TRUE(GivenBlocks::holds(buf.pixels().data));
    EXPECT_EQ(RGB(0, 0, 0), buf.pixels().colorAt(5, 3));
    EXPECT_EQ(RGB(255, 0, 0), buf.pixels().colorAt(35, 22));
    // The backend takes its memory back (its display goes): the pixels move to the heap.
    plat::gfx::setScreenPixelMemory({});
    EXPECT_EQ(0, GivenBlocks::live);
    EXPECT_FALSE(GivenBlocks::holds(buf.pixels().data));
    EXPECT_EQ(RGB(0, 0, 0), buf.pixels().colorAt(5, 3));
    EXPECT_EQ(RGB(0, 0, 255), buf.pixels().colorAt(29, 19));
    // The current position is still (12, 3) from the earlier line, so this one runs down column 12
    // over rows 3 to 9 and covers row 8.
    LineTo(dc, 12, 10);  // the device draws into the moved pixels
    EXPECT_EQ(RGB(0, 0, 0), buf.pixels().colorAt(12, 8));
    DeleteDC(dc);
    DeleteDC(memoryDevice);
}

TEST(GfxImages, PngOfADeviceAndOfABitmap) {
    Canvas cv(7, 5, RGB(10, 20, 30));
    std::vector<std::uint8_t> png = plat::gfx::encodePng(cv.dc);
    ASSERT_GT(png.size(), 8u);
    // These eight bytes are the signature that starts a PNG file.
    EXPECT_EQ(0, std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8));
    testsupport::Sandbox sandbox;  // the temporary folder is the sandbox's
    std::string path = plat::createUniqueFile(plat::tempFolder(), "gfxpng", ".png");
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(plat::gfx::writePng(cv.dc, path));
    EXPECT_EQ(static_cast<std::int64_t>(png.size()), plat::fileSize(path));
    std::remove(path.c_str());
    EXPECT_FALSE(plat::gfx::writePng(cv.dc, "/no/such/folder/x.png"));
    HDC printer = plat::gfx::createPrinterDC(plat::gfx::PrintSetup{});
    // A printer device has no pixel image to encode, so the result is empty.
    EXPECT_TRUE(plat::gfx::encodePng(printer).empty());
    DeleteDC(printer);
    EXPECT_EQ(0u, plat::gfx::createMemoryDevice(0, 10));
}
