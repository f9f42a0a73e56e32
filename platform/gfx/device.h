// C++ access to the drawing layer for the layers above it (platform/ui, platform/wx, tests):
// memory devices and their pixels, PNG export, the screen buffer a window paints into, the
// printing device, and the screen's metrics. The GDI-style calls themselves are in gdi.h.
#pragma once

#include "platform/gfx/gdi.h"

#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plat::gfx {

// Pixels of an image surface: 32-bit values 0xAARRGGBB (alpha always 0xFF), `stride` bytes from
// one row to the next, rows top to bottom. Valid until the surface is resized or freed.
struct PixelView {
    const std::uint32_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;

    std::uint32_t at(int x, int y) const {
        return reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(data) +
                                                      static_cast<std::ptrdiff_t>(y) * stride)[x];
    }
    // The pixel as a COLORREF (0x00BBGGRR).
    COLORREF colorAt(int x, int y) const {
        std::uint32_t p = at(x, y);
        return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
    }
};

// A memory device of width x height pixels filled with `fill`, holding its own bitmap: DeleteDC
// frees both. 0 when the size is not positive or too large (more than 32767 a side or 2^27
// pixels).
HDC createMemoryDevice(int width, int height, COLORREF fill = RGB(255, 255, 255));

// Pixels of what a device draws into: the bitmap selected into a memory device or a screen
// buffer's image. False for printing devices and bad handles.
bool devicePixels(HDC hdc, PixelView& view);
bool bitmapPixels(HBITMAP bitmap, PixelView& view);

// PNG image of a device's pixels (or of a bitmap): written to a file, or returned as bytes.
bool writePng(HDC hdc, const std::string& path);
bool writeBitmapPng(HBITMAP bitmap, const std::string& path);
std::vector<std::uint8_t> encodePng(HDC hdc);

// The image a window paints into. The window owns it; the presentation backend blits its pixels
// and refreshes the rectangle that changed. Any number of device contexts may draw into it at
// once (a paint and feedback drawn outside the paint); each is freed with DeleteDC.
// Where screen buffers keep their pixels: on the heap unless the presentation backend gives memory
// the display reads directly (a shared image), so that showing a buffer copies nothing on the
// program's side and holds no second image for the upload. `allocate` returns room for
// width x height pixels in rows of exactly `width` (or null: the heap is used), `release` takes
// back what it gave. Buffers made earlier stay where they are; setting it again (empty when the
// display goes) first moves every buffer in the memory given so far to the heap.
struct ScreenPixelMemory {
    std::uint32_t* (*allocate)(int width, int height) = nullptr;
    void (*release)(std::uint32_t* pixels) = nullptr;
};
void setScreenPixelMemory(const ScreenPixelMemory& memory);

class ScreenBuffer {
public:
    explicit ScreenBuffer(int width = 1, int height = 1, COLORREF fill = RGB(255, 255, 255));
    ~ScreenBuffer();
    ScreenBuffer(const ScreenBuffer&) = delete;
    ScreenBuffer& operator=(const ScreenBuffer&) = delete;

    // New size; the part that stays keeps its pixels, the rest is filled. False when too large.
    bool resize(int width, int height, COLORREF fill = RGB(255, 255, 255));
    int width() const;
    int height() const;

    // A device context on this image with the screen's capabilities (MM_TEXT, no clipping).
    HDC getDC();
    PixelView pixels() const;
    // The rectangle drawn since the last call (device pixels); false when nothing changed.
    bool takeDirty(RECT& rect);
    bool writePng(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Starts reading the system's font configuration, which the text library does on a thread of its
// own: the first font a program measures waits for it (some 15 ms), so a program calls this early
// and does its other start-up work meanwhile. Call it after the program's last setlocale: the
// thread reads the locale, and setting it while another thread reads it is not safe. Nothing is
// measured; calling it again, or after a text was measured, does nothing.
void startFontConfiguration();

// A device context with the screen's capabilities that draws nowhere useful (a 1x1 image):
// for measuring text and reading the screen's metrics.
HDC createScreenDC();

// GetTextMetrics without the widest character's advance (tmMaxCharWidth 0, every other figure as
// GetTextMetrics gives it): the widest measures each character of the font, which a text's height
// and placing do not need.
BOOL textMetricsWithoutWidest(HDC hdc, TEXTMETRIC* tm);

// The screen as the presentation backend sees it; device capabilities of screen and memory
// devices follow it. Default 1920 x 1080 pixels at 96 pixels per inch.
void setScreenMetrics(int width, int height, int dpi);

// System colours for FillRect with a colour index + 1 in place of a brush (set by platform/ui).
using SysColorFunction = COLORREF (*)(int index);
void setSysColorFunction(SysColorFunction function);

// ---- Printing ---------------------------------------------------------------------------------

enum class PrintFormat { pdf, postscript };

// A printing device: pages go to a PDF or PostScript file written when the document ends
// (through a temporary file in the same folder, so a failed or aborted job leaves any old file
// whole). Device units are printer dots at `dpi`; (0, 0) is the top-left corner of the printable
// area, which is the paper less the margins.
struct PrintSetup {
    std::string outputPath;  // DOCINFO::lpszOutput, when given, takes its place
    PrintFormat format = PrintFormat::pdf;
    double paperWidthMm = 210.0;  // as the paper is held in portrait
    double paperHeightMm = 297.0;
    bool landscape = false;
    double marginLeftMm = 5.0;
    double marginTopMm = 5.0;
    double marginRightMm = 5.0;
    double marginBottomMm = 5.0;
    int dpi = 600;
    bool monochrome = false;  // NUMCOLORS 2 instead of a true-colour device
    // Called once a document was written whole (EndDoc), with the file and the document's name:
    // a job for a printer of the desktop hands its file over from here.
    std::function<void(const std::string& file, const std::string& title)> written;
};

// 0 when the setup is unusable (no paper, margins larger than the paper, dpi outside 72..2400).
HDC createPrinterDC(const PrintSetup& setup);

// ---- Tests and diagnostics --------------------------------------------------------------------

// Drawing objects and device contexts alive now (stock objects not counted): an object deleted
// while still selected counts until it is let go.
std::size_t liveObjectCount();

// The lines DrawText would draw with DT_WORDBREAK (and the other `format` flags) in a rectangle
// `width` logical units wide, in the device's current font: the texts after prefix processing.
std::vector<std::string> wrapTextLines(HDC hdc, const std::string& text, int width, UINT format);
// The same lines as byte ranges [first, second) of `text` (no prefix processing): the line ends
// and the blanks where a line was broken lie between the ranges.
std::vector<std::pair<std::size_t, std::size_t>> wrapTextRanges(HDC hdc, const std::string& text, int width,
                                                                UINT format);

}  // namespace plat::gfx
