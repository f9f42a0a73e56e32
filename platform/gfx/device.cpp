// C++ access for the layers above: memory devices, pixels, PNG images and screen buffers.

#include "platform/gfx/device.h"

#include "platform/gfx/gfx_internal.h"
#include "platform/base/atomicfile.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>

namespace plat::gfx {

using namespace detail;

namespace {

// Resolves device and bitmap handles to the surfaces behind them, then lends out or encodes their
// pixels. A view copies nothing: it points into the surface's own array. PNG export collects the
// encoder's output in a byte vector, which is either returned or written to a file in one go. A
// screen buffer keeps one surface for its whole life, and its contexts, views and dirty rectangle
// all refer to it.
const Surface* surfaceOf(HDC hdc) {
    Dc* dc = findDc(hdc);
    return dc ? dc->raster() : nullptr;
}

PixelView viewOf(const Surface& s) {
    PixelView v;
    v.data = s.px.data();
    v.width = s.width;
    v.height = s.height;
    v.stride = s.width * 4;
    return v;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

bool png(const Surface* s, cairo_write_func_t write, void* closure) {
    if (!s || s->width <= 0 || s->height <= 0) return false;
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(s->px.data()));
    // Cairo borrows the pixel array instead of copying it, so the array must stay put until the
    // destroy below. The 0xAARRGGBB words fit ARGB32 as they are: that format is premultiplied,
    // which changes nothing when alpha is 0xFF.
    cairo_surface_t* cs =
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, s->width, s->height, s->width * 4);
    cairo_status_t st = cairo_surface_write_to_png_stream(cs, write, closure);
    cairo_surface_destroy(cs);
    return st == CAIRO_STATUS_SUCCESS;
}

bool pngFile(const Surface* s, const std::string& path) {
    if (!s) return false;
    std::vector<std::uint8_t> bytes;
    if (!png(s, appendBytes, &bytes)) return false;
    // Replaced whole, and never written through a link in its place.
    return plat::writeFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) ==
           0;
}

}  // namespace

// Returns 0 for a whole read, 1 when the file does not open, 2 when it holds more than maxBytes, 3
// on a read error; `out` is empty after a failure. A file of exactly maxBytes still passes.
int detail::readFileBytes(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out) {
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 1;
    std::uint8_t buf[65536];
    std::size_t n;
    int result = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (out.size() + n > maxBytes) {
            result = 2;
            break;
        }
        out.insert(out.end(), buf, buf + n);
    }
    // fread gives 0 both at the end of the file and on an error; ferror tells the two apart.
    if (result == 0 && std::ferror(f)) result = 3;
    std::fclose(f);
    if (result) out.clear();
    return result;
}

HDC createMemoryDevice(int width, int height, COLORREF fill) {
    if (!sizeAllowed(width, height)) return 0;
    HBITMAP bmp = CreateCompatibleBitmap(0, width, height);
    if (!bmp) return 0;
    auto b = findAs<Bitmap>(bmp, Kind::bitmap);
    std::fill(b->surface->px.begin(), b->surface->px.end(), pixelOf(fill));
    HDC dc = CreateCompatibleDC(0);
    // Selecting has to come before the delete: from then on the device's hold is what keeps the
    // bitmap alive.
    SelectObject(dc, bmp);
    DeleteObject(bmp);  // freed with the device that holds it
    return dc;
}

bool devicePixels(HDC hdc, PixelView& view) {
    const Surface* s = surfaceOf(hdc);
    if (!s) return false;
    view = viewOf(*s);
    return true;
}

bool bitmapPixels(HBITMAP bitmap, PixelView& view) {
    auto b = findAs<Bitmap>(bitmap, Kind::bitmap);
    if (!b) return false;
    view = viewOf(*b->surface);
    return true;
}

bool writePng(HDC hdc, const std::string& path) { return pngFile(surfaceOf(hdc), path); }

bool writeBitmapPng(HBITMAP bitmap, const std::string& path) {
    auto b = findAs<Bitmap>(bitmap, Kind::bitmap);
    return b && pngFile(b->surface.get(), path);
}

std::vector<std::uint8_t> encodePng(HDC hdc) {
    std::vector<std::uint8_t> out;
    if (!png(surfaceOf(hdc), appendBytes, &out)) out.clear();
    return out;
}

// ---- Screen buffers ---------------------------------------------------------------------------

struct ScreenBuffer::Impl {
    std::shared_ptr<Surface> surface = std::make_shared<Surface>();
};

ScreenBuffer::ScreenBuffer(int width, int height, COLORREF fill) : impl_(new Impl) {
    impl_->surface->screen = true;
    // A refused size falls back to a single pixel, since a constructor cannot return false as
    // resize does.
    if (!impl_->surface->resize(width, height, pixelOf(fill))) impl_->surface->resize(1, 1, pixelOf(fill));
    impl_->surface->dirty = false;
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
ScreenBuffer::~ScreenBuffer() = default;

bool ScreenBuffer::resize(int width, int height, COLORREF fill) {
    return impl_->surface->resize(width, height, pixelOf(fill));
}

int ScreenBuffer::width() const { return impl_->surface->width; }
int ScreenBuffer::height() const { return impl_->surface->height; }

HDC ScreenBuffer::getDC() { return newDc(DcKind::window, impl_->surface); }

PixelView ScreenBuffer::pixels() const { return viewOf(*impl_->surface); }

bool ScreenBuffer::takeDirty(RECT& rect) {
    Surface& s = *impl_->surface;
    if (!s.dirty) return false;
    // The recorded rectangle may reach past the image, so it is clipped: columns 50 to 120 on a
    // buffer 100 wide come back as 50 to 100. If nothing is left, the flag is still cleared and
    // the result is false.
    rect = intersect(s.dirtyRect, s.bounds());
    s.dirty = false;
    return !isEmpty(rect);
}

bool ScreenBuffer::writePng(const std::string& path) const { return pngFile(impl_->surface.get(), path); }

}  // namespace plat::gfx
