/*
 * Runs the picture codec on fixture files and checks what callers rely on: the status of every
 * kind of file, the sharing of loaded data between copies, drawing into a memory device, and the
 * message number for each load failure. The fixture class installs the codec before each test and
 * catches the messages in a vector.
 */
#include "editor/draw/pictures/pictures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/draw/drawhooks.h"
#include "editor/draw/recdev.h"
#include "editor/draw/zrect.h"
#include "platform/gfx/device.h"
#include "platform/gfx/dib.h"

namespace {

std::string fixture(const char* name) { return std::string(SUITE_TEST_FIXTURES) + "/" + name; }

// At namespace scope because the reporter is a plain function without a context argument; SetUp
// empties it so that no test sees another's messages.
std::vector<unsigned> messages;
void capture(const drawReport& r) {
    if (r.kind == drawReport::stringMessage) messages.push_back(r.number);
}

class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        installPictureCodec();
        messages.clear();
        previous = setDrawReporter(capture);
    }
    // Puts the earlier reporter back, so reports made after the test no longer reach this vector.
    void TearDown() override { setDrawReporter(previous); }
    drawReportFn previous = nullptr;
};

// A failed load must leave width, height and colour count at 0 and the header kind at 2. Only the
// 8-bit file has a palette here; the 24-bit files report no colours.
TEST_F(Pictures, BitmapStatusTable) {
    const struct {
        const char* file;
        int status, width, height, colors, headerKind;
    } cases[] = {
        {"core24.bmp", 0, 2, 2, 0, 0},   {"info24.bmp", 0, 2, 2, 0, 1},    {"info8.bmp", 0, 4, 2, 16, 1},
        {"v5header.bmp", 5, 0, 0, 0, 2}, {"truncated.bmp", 4, 0, 0, 0, 2}, {"badoffset.bmp", 4, 0, 0, 0, 2},
        {"garbage.bmp", 4, 0, 0, 0, 2},  {"missing.bmp", 3, 0, 0, 0, 2},   {"standard.wmf", 4, 0, 0, 0, 2},
    };
    for (const auto& c : cases) {
        XDibImage image;
        EXPECT_EQ(c.status, image.load(fixture(c.file))) << c.file;
        EXPECT_EQ(c.status, image.status) << c.file;
        EXPECT_EQ(c.width, image.width()) << c.file;
        EXPECT_EQ(c.height, image.height()) << c.file;
        EXPECT_EQ(c.colors, image.colorCount()) << c.file;
        // Four bytes for each palette entry: 16 colours make 64 bytes.
        EXPECT_EQ(c.colors * 4, image.logPaletteSize) << c.file;
        EXPECT_EQ(c.headerKind, image.headerKind) << c.file;
    }
}

// Kind 3 goes with every failure, while 0, 1 and 2 tell the readable formats apart.
TEST_F(Pictures, MetafileStatusTable) {
    const struct {
        const char* file;
        int status, kind;
    } cases[] = {
        {"standard.wmf", 0, 0},  {"placeable.wmf", 0, 2}, {"minimal.emf", 0, 1}, {"truncated.wmf", 4, 3},
        {"truncated.emf", 4, 3}, {"garbage.bmp", 4, 3},   {"missing.emf", 3, 3},
    };
    for (const auto& c : cases) {
        XMetafile picture;
        EXPECT_EQ(c.status, picture.load(fixture(c.file))) << c.file;
        EXPECT_EQ(c.kind, picture.kind) << c.file;
        EXPECT_EQ(c.status == 0, picture.isLoaded()) << c.file;
    }
    XMetafile none;
    // An empty path answers 4, as unreadable content does, and not the 3 of a missing file.
    EXPECT_EQ(4, none.load(""));
}

TEST_F(Pictures, LoadTwiceCopyAndRelease) {
    XDibImage image;
    ASSERT_EQ(0, image.load(fixture("info8.bmp")));
    EXPECT_EQ(2, image.load(fixture("info24.bmp")));  // the old picture stays
    EXPECT_EQ(4, image.width());
    XDibImage copy;
    copy = image;
    // Comparing addresses shows that the copy refers to the same object and not to an equal one.
    EXPECT_EQ(dibOf(image), dibOf(copy));  // copies share the pixels
    image.release();
    EXPECT_EQ(1, image.status);
    EXPECT_EQ(nullptr, dibOf(image));
    // Releasing the first image drops only its own share, so the copy still answers with the
    // 4-pixel width.
    EXPECT_EQ(4, copy.width());
    EXPECT_EQ(16, copy.colorCount());

    XMetafile m;
    ASSERT_EQ(0, m.load(fixture("placeable.wmf")));
    XMetafile m2(m);
    m.release();
    EXPECT_EQ(3, m.kind);
    EXPECT_EQ(2, m2.kind);
    EXPECT_NE(nullptr, metafileOf(m2));
}

TEST_F(Pictures, DrawsIntoAMemoryDevice) {
    XDibImage image;
    ASSERT_EQ(0, image.load(fixture("info24.bmp")));
    HDC dc = plat::gfx::createMemoryDevice(8, 8);
    ASSERT_NE(HDC(0), dc);
    EXPECT_EQ(1, drawDibImage(dc, image, 0, 0, 2, 2));
    plat::gfx::PixelView view;
    ASSERT_TRUE(plat::gfx::devicePixels(dc, view));
    // A COLORREF holds blue in its high byte, so FF0000 is blue and not red.
    EXPECT_EQ(0xFF0000u, view.colorAt(0, 0));  // blue, as the file says
    // Pixel 5,5 lies outside the 2 by 2 target and must keep the white of the new device.
    EXPECT_EQ(0xFFFFFFu, view.colorAt(5, 5));
    XMetafile m;
    ASSERT_EQ(0, m.load(fixture("standard.wmf")));
    EXPECT_EQ(1, playMetafile(dc, m, 0, 0, 8, 8));
    XDibImage empty;
    EXPECT_EQ(0, drawDibImage(dc, empty, 0, 0, 2, 2));
    DeleteDC(dc);
}

TEST_F(Pictures, PictureItemsReportLoadFailures) {
    recordingDevice dev;
    // Makes the recorder the current and measuring device until the test ends, so the items need
    // no window.
    currentDeviceScope scope(&dev);
    const struct {
        // The messages follow the load status: 4 gives 3028, 5 gives 3027 and 3 gives 3029.
        const char* file;
        unsigned message;
    } cases[] = {{"info24.bmp", 0}, {"garbage.bmp", 3028}, {"v5header.bmp", 3027}, {"missing.bmp", 3029}};
    for (const auto& c : cases) {
        messages.clear();
        std::unique_ptr<dibitmap> p(dibitmap::dibitmapFromFile(fixture(c.file), 34));
        if (c.message == 0) {
            EXPECT_TRUE(messages.empty()) << c.file;
            EXPECT_EQ('b', p->pictureKind);
            EXPECT_EQ(2, p->corner2.x);
            EXPECT_EQ(1, p->isCreated());
        } else {
            ASSERT_EQ(1u, messages.size()) << c.file;
            EXPECT_EQ(c.message, messages[0]) << c.file;
            EXPECT_EQ('-', p->pictureKind);
            EXPECT_EQ(0, p->isCreated());
        }
    }
    std::unique_ptr<metafile> m(metafile::metafileFromFile(fixture("minimal.emf"), 34));
    EXPECT_EQ('m', m->pictureKind);
    std::unique_ptr<gprim> copy(m->clone());
    // The copy is made through the base class and must still count as created.
    EXPECT_EQ(1, static_cast<metafile*>(copy.get())->isCreated());
}

}  // namespace
