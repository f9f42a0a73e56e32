// Device-independent bitmaps: checking, decoding and drawing them.

#include "platform/gfx/dib.h"

#include "platform/gfx/gfx_internal.h"

#include <algorithm>
#include <cstring>

namespace plat::gfx {

using namespace detail;

namespace {

// Turns bitmap bytes into opaque 32-bit images, top row first, and draws those. The header is read
// into a layout of sizes and offsets, the layout is checked against the number of bytes at hand,
// and only then are the rows decoded. Dib keeps the file bytes, layout and decoded image together
// and takes no new load until it is released. StretchDIBits decodes afresh on each call and,
// knowing no byte count, goes without the check against one.
constexpr std::size_t maxFileBytes = std::size_t{256} << 20;

// Builds the little-endian value byte by byte, so neither the alignment of `p` nor the host's byte
// order matters. The caller makes sure that four bytes are there.
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Reads the header at `h` (with `avail` bytes from it) and the sizes it implies. The bits'
// offset is left to the caller.
int readHeader(const std::uint8_t* h, std::size_t avail, DibLayout& l) {
    if (avail < 4) return dibDamaged;
    std::uint32_t hs = u32(h);
    // The header's first field is its own size, which selects the form: 12 for the core header
    // with unsigned 16-bit sizes and 3-byte colours, 40 for the info header with signed 32-bit
    // sizes and 4-byte colours. Other sizes are refused.
    if (hs != 12 && hs != 40) return dibUnknownHeader;
    if (avail < hs) return dibDamaged;
    l.headerSize = hs;
    long long w, hgt;
    int planes;
    std::uint32_t used = 0;
    if (hs == 12) {
        w = u16(h + 4);
        hgt = u16(h + 6);
        planes = u16(h + 8);
        l.bitCount = u16(h + 10);
        l.compression = BI_RGB;
        l.colorEntrySize = 3;
    } else {
        w = static_cast<std::int32_t>(u32(h + 4));
        hgt = static_cast<std::int32_t>(u32(h + 8));
        planes = u16(h + 12);
        l.bitCount = u16(h + 14);
        l.compression = u32(h + 16);
        used = u32(h + 32);
        l.colorEntrySize = 4;
    }
    (void)planes;
    if (w <= 0 || hgt == 0) return dibDamaged;
    l.topDown = hgt < 0;
    // The height is held in 64 bits, so even the lowest 32-bit value, -2147483648, can be negated
    // without overflow.
    if (hgt < 0) hgt = -hgt;
    if (l.bitCount != 1 && l.bitCount != 4 && l.bitCount != 8 && l.bitCount != 24 && l.bitCount != 32)
        return dibDamaged;
    if (l.compression != BI_RGB && !(l.compression == BI_BITFIELDS && l.bitCount == 32)) return dibDamaged;
    // A top-down bitmap cannot be compressed; the core header has no top-down form.
    if (l.topDown && hs == 12) return dibDamaged;
    std::size_t masks = 0;
    if (l.compression == BI_BITFIELDS) {
        // Three 32-bit masks sit between the header and the colour table, so with a 40-byte header
        // the table starts at 52.
        masks = 12;
        if (avail < hs + masks) return dibDamaged;
        for (int i = 0; i < 3; ++i) l.masks[i] = u32(h + hs + 4 * i);
        if (!l.masks[0] || !l.masks[1] || !l.masks[2]) return dibDamaged;
    }
    long long entries = 0;
    // Up to 8 bits per pixel, a count of 0 means the full table, 16 entries for 4 bits. At 24 and
    // 32 bits a table is optional; it is still counted, because it shifts the place where the
    // pixel bits may begin.
    if (l.bitCount <= 8) entries = used ? used : (1LL << l.bitCount);
    else entries = used;
    if (entries > 256) return dibDamaged;
    l.tableEntries = static_cast<int>(entries);
    l.colorsOffset = hs + masks;
    // Rows are padded to a multiple of 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32
    // gives 8 words, hence 32 bytes.
    unsigned long long row = (static_cast<unsigned long long>(w) * l.bitCount + 31) / 32 * 4;
    l.rowBytes = static_cast<std::size_t>(row);
    l.width = static_cast<int>(std::min<long long>(w, 0x7FFFFFFF));
    l.height = static_cast<int>(std::min<long long>(hgt, 0x7FFFFFFF));
    return dibLoaded;
}

int finish(DibLayout& l, std::size_t size, std::size_t bitsOffset) {
    std::size_t tableEnd = l.colorsOffset + static_cast<std::size_t>(l.tableEntries) * l.colorEntrySize;
    // These tests also keep `size - bitsOffset` below from going under zero, so they have to come
    // first.
    if (tableEnd > size || bitsOffset < tableEnd || bitsOffset > size) return dibDamaged;
    unsigned long long need = static_cast<unsigned long long>(l.rowBytes) * static_cast<unsigned>(l.height);
    // Dividing the product back exposes a multiplication that wrapped around. The divisor is at
    // least 4, because readHeader refuses a width of 0.
    if (need / l.rowBytes != static_cast<unsigned>(l.height) || need > size - bitsOffset) return dibDamaged;
    if (!sizeAllowed(l.width, l.height)) return dibTooLarge;
    l.bitsOffset = bitsOffset;
    return dibLoaded;
}

// readHeader counts offsets from the header, while a file's offsets count from its first byte. The
// bits' offset is not moved, as finish sets it afterwards from a value that already counts from
// the start of the data.
void shiftOffsets(DibLayout& l, std::size_t by) {
    l.headerOffset += by;
    l.colorsOffset += by;
}

// Extracts the field under the mask and scales it to 0..255. With mask 0x7C00 the shift is 10 and
// the largest value 31, so a field of 16 becomes 16 * 255 / 31 = 131.
std::uint8_t channel(std::uint32_t v, std::uint32_t mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    std::uint32_t m = mask >> shift;
    std::uint32_t x = (v >> shift) & m;
    return static_cast<std::uint8_t>(x * 255u / m);
}

// Decodes checked rows into opaque top-down pixels. `colors` holds `entries` table entries of
// the layout's entry size (or palette indices through `pal` for DIB_PAL_COLORS).
void decode(const DibLayout& l, const std::uint8_t* colors, int entries, const std::uint8_t* bits, int rows,
            const std::vector<PALETTEENTRY>* pal, Image& out) {
    out.width = l.width;
    out.height = rows;
    out.px.assign(static_cast<std::size_t>(l.width) * rows, 0xFF000000u);
    std::uint32_t table[256];
    int n = std::min(entries, 256);
    // All 256 slots start as opaque black, so a pixel whose index lies beyond a short colour
    // table, or whose entry points outside the palette, comes out black instead of reading stray
    // memory.
    for (int i = 0; i < 256; ++i) table[i] = 0xFF000000u;
    for (int i = 0; i < n; ++i) {
        if (pal) {
            std::uint16_t k = u16(colors + 2 * i);
            if (k < pal->size()) {
                const PALETTEENTRY& e = (*pal)[k];
                table[i] = pixelOf(RGB(e.peRed, e.peGreen, e.peBlue));
            }
        } else {
            const std::uint8_t* c = colors + static_cast<std::size_t>(i) * l.colorEntrySize;
            // Colours are stored blue, green, red; a fourth byte, where there is one, is ignored.
            table[i] = pixelOf(RGB(c[2], c[1], c[0]));
        }
    }
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* src = bits + static_cast<std::size_t>(r) * l.rowBytes;
        // Bottom-up bitmaps store the last row first: of 3 rows, stored row 0 lands in image row
        // 2.
        int y = l.topDown ? r : rows - 1 - r;
        std::uint32_t* dst = out.px.data() + static_cast<std::size_t>(y) * l.width;
        for (int x = 0; x < l.width; ++x) {
            switch (l.bitCount) {
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts it by 5. With
            // 4 bits per pixel, even x likewise takes the high half of the byte.
            case 1: dst[x] = table[(src[x >> 3] >> (7 - (x & 7))) & 1]; break;
            case 4: dst[x] = table[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
            case 8: dst[x] = table[src[x]]; break;
            case 24: {
                const std::uint8_t* p = src + 3 * static_cast<std::size_t>(x);
                dst[x] = pixelOf(RGB(p[2], p[1], p[0]));
                break;
            }
            default: {
                const std::uint8_t* p = src + 4 * static_cast<std::size_t>(x);
                if (l.compression == BI_BITFIELDS) {
                    std::uint32_t v = u32(p);
                    dst[x] = pixelOf(RGB(channel(v, l.masks[0]), channel(v, l.masks[1]), channel(v, l.masks[2])));
                } else {
                    dst[x] = pixelOf(RGB(p[2], p[1], p[0]));
                }
                break;
            }
            }
        }
    }
}

bool drawImage(HDC hdc, const Image& img, int x1, int y1, int x2, int y2) {
    Dc* dc = findDc(hdc);
    if (!dc) return false;
    // Corners are sorted before mapping, so passing them swapped draws the same picture and does
    // not mirror it.
    POINT a = toDevice(dc->st, std::min(x1, x2), std::min(y1, y2));
    POINT b = toDevice(dc->st, std::max(x1, x2), std::max(y1, y2));
    return blit(*dc, &img, 0, 0, img.width, img.height, a.x, a.y, b.x - a.x, b.y - a.y, SRCCOPY);
}

}  // namespace

// In a packed bitmap the pixel bits follow the colour table directly, so the table's end serves as
// their offset. Use the layout only after dibLoaded: a failure can leave it partly filled.
int checkPackedDib(const std::uint8_t* data, std::size_t size, DibLayout& layout) {
    layout = DibLayout{};
    if (!data) return dibDamaged;
    int st = readHeader(data, size, layout);
    if (st != dibLoaded) return st;
    std::size_t tableEnd = layout.colorsOffset + static_cast<std::size_t>(layout.tableEntries) * layout.colorEntrySize;
    return finish(layout, size, tableEnd);
}

int checkBmpFile(const std::uint8_t* data, std::size_t size, DibLayout& layout) {
    layout = DibLayout{};
    if (!data || size < 14 || data[0] != 'B' || data[1] != 'M') return dibDamaged;
    std::uint32_t offBits = u32(data + 10);
    int st = readHeader(data + 14, size - 14, layout);
    if (st != dibLoaded) return st;
    shiftOffsets(layout, 14);
    std::size_t tableEnd = layout.colorsOffset + static_cast<std::size_t>(layout.tableEntries) * layout.colorEntrySize;
    // An offset of 0 in the file header is taken to mean that the bits follow the table. Another
    // value may leave a gap after the table, but finish refuses one that points into it.
    return finish(layout, size, offBits == 0 ? tableEnd : offBits);
}

struct Dib::Data {
    std::vector<std::uint8_t> bytes;
    DibLayout layout;
    Image image;
};

// Everything is built in a local object and stored only after success, so a failed load leaves the
// Dib empty with the reason in status_. While an image is held, the call changes nothing but the
// status, to dibBusy.
int Dib::loadBytes(const std::uint8_t* data, std::size_t size) {
    if (data_) return status_ = dibBusy;
    if (size > maxFileBytes) return status_ = dibTooLarge;
    auto d = std::make_shared<Data>();
    int st = checkBmpFile(data, size, d->layout);
    if (st != dibLoaded) return status_ = st;
    d->bytes.assign(data, data + size);
    const DibLayout& l = d->layout;
    // Above 8 bits the pixels carry their own colours, so decode is told of no table entries even
    // if the file has some.
    decode(l, d->bytes.data() + l.colorsOffset, l.bitCount <= 8 ? l.tableEntries : 0, d->bytes.data() + l.bitsOffset,
           l.height, nullptr, d->image);
    data_ = std::move(d);
    return status_ = dibLoaded;
}

int Dib::load(const std::string& path) {
    if (data_) return status_ = dibBusy;
    std::vector<std::uint8_t> bytes;
    switch (readFileBytes(path, maxFileBytes, bytes)) {
    case 0: return loadBytes(bytes.data(), bytes.size());
    case 1: return status_ = dibCannotOpen;
    case 2: return status_ = dibTooLarge;
    default: return status_ = dibDamaged;
    }
}

void Dib::release() {
    data_.reset();
    status_ = dibEmpty;
}

int Dib::width() const { return data_ ? data_->layout.width : 0; }
int Dib::height() const { return data_ ? data_->layout.height : 0; }

// Counts outside 2..256 are reported as 0, which covers both a 24-bit image without a table and a
// table with a single entry. palette() is empty in those cases too.
int Dib::colorCount() const {
    if (!data_) return 0;
    const DibLayout& l = data_->layout;
    long long n = l.tableEntries ? l.tableEntries : (l.bitCount <= 8 ? (1LL << l.bitCount) : 0);
    return (n >= 2 && n <= 256) ? static_cast<int>(n) : 0;
}

std::vector<PALETTEENTRY> Dib::palette() const {
    std::vector<PALETTEENTRY> out;
    if (!data_) return out;
    const DibLayout& l = data_->layout;
    int n = std::min(colorCount(), l.tableEntries);
    for (int i = 0; i < n; ++i) {
        const std::uint8_t* c = data_->bytes.data() + l.colorsOffset + static_cast<std::size_t>(i) * l.colorEntrySize;
        out.push_back(PALETTEENTRY{c[2], c[1], c[0], 0});
    }
    return out;
}

// With an image loaded, the reference points into its data, so do not keep it past release(). The
// same goes for fileBytes().
const DibLayout& Dib::layout() const {
    static const DibLayout none;
    return data_ ? data_->layout : none;
}

const std::vector<std::uint8_t>& Dib::fileBytes() const {
    static const std::vector<std::uint8_t> none;
    return data_ ? data_->bytes : none;
}

// Row 0 is the top of the picture whichever way the file stores its rows, because this reads the
// decoded image.
COLORREF Dib::pixel(int x, int y) const {
    if (!data_ || x < 0 || y < 0 || x >= data_->image.width || y >= data_->image.height) return CLR_INVALID;
    return colorOf(data_->image.px[static_cast<std::size_t>(y) * data_->image.width + x]);
}

bool Dib::draw(HDC hdc, int x1, int y1, int x2, int y2) const {
    return data_ && drawImage(hdc, data_->image, x1, y1, x2, y2);
}

}  // namespace plat::gfx

using namespace plat::gfx;
using namespace plat::gfx::detail;

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int xSrc, int ySrc, int widthSrc, int heightSrc,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    Dc* dc = findDc(hdc);
    if (!dc || !bits || !info) return 0;
    const auto* h = reinterpret_cast<const std::uint8_t*>(info);
    DibLayout l;
    std::uint32_t hs = u32(h);
    // The header and colour table are trusted to be whole, as the caller checked them.
    if (readHeader(h, hs == 40 ? 40 + 12 : hs, l) != dibLoaded) return 0;
    if (!sizeAllowed(l.width, l.height)) return 0;
    std::vector<PALETTEENTRY> pal;
    // With DIB_PAL_COLORS the bitmap's table holds 16-bit indices into the device's palette in
    // place of colours.
    if (usage == DIB_PAL_COLORS) pal = dc->st.palette->entries;
    Image img;
    decode(l, h + l.colorsOffset, l.bitCount <= 8 ? l.tableEntries : 0, static_cast<const std::uint8_t*>(bits),
           l.height, usage == DIB_PAL_COLORS ? &pal : nullptr, img);
    // Source rows of a bottom-up bitmap count from its last row.
    int sy = l.topDown ? ySrc : l.height - ySrc - heightSrc;
    POINT a = toDevice(dc->st, x, y);
    POINT b = toDevice(dc->st, x + width, y + height);
    if (!blit(*dc, &img, xSrc, sy, widthSrc, heightSrc, a.x, a.y, b.x - a.x, b.y - a.y, rop)) return 0;
    // The result counts source rows, not the rows drawn on the device; a negative source height
    // counts by its size.
    return std::abs(heightSrc);
}

// Accepts only whole images: the scan must start at 0 and scanLines must cover the full height.
// One width and height then serve as both source and destination size.
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage) {
    if (startScan != 0 || !info) return 0;
    const BITMAPINFOHEADER& bh = info->bmiHeader;
    // The core header keeps its height in a different place and width, so the header's size has to
    // be looked at before either height field is read.
    long long rows = bh.biSize == 12 ? reinterpret_cast<const BITMAPCOREHEADER*>(info)->bcHeight
                                     : (bh.biHeight < 0 ? -static_cast<long long>(bh.biHeight) : bh.biHeight);
    if (scanLines < rows) return 0;
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) return 0;
    int w = static_cast<int>(width), h = static_cast<int>(height);
    return StretchDIBits(hdc, x, y, w, h, xSrc, ySrc, w, h, bits, info, usage, SRCCOPY);
}
