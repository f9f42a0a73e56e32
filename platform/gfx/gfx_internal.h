// Inside the drawing layer: objects, the handle table, device contexts, geometry and the pixel
// operations shared by the .cpp files of platform/gfx. Not for use outside this folder.
// Cairo's types appear only as incomplete structures; the .cpp files include Cairo itself.
#pragma once

#include "platform/gfx/device.h"
#include "platform/gfx/gdi.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _cairo;  // cairo_t

namespace plat::gfx::detail {

// ---- Surfaces ---------------------------------------------------------------------------------

constexpr int maxSide = 32767;
constexpr long long maxPixels = 1LL << 27;
bool sizeAllowed(long long width, long long height);

inline std::uint32_t pixelOf(COLORREF c) {
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
inline COLORREF colorOf(std::uint32_t p) {
    return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}

// A surface's pixels: on the heap, or for a screen buffer in the memory the presentation backend
// gives (setScreenPixelMemory), which the display reads directly.
class PixelStore {
public:
    PixelStore() = default;
    // width x height pixels of `fill`; `screen`: in the backend's memory where it gives some.
    PixelStore(int width, int height, std::uint32_t fill, bool screen);
    ~PixelStore();
    PixelStore(const PixelStore&) = delete;
    PixelStore& operator=(const PixelStore&) = delete;

    std::uint32_t* data() { return given_ ? given_ : heap_.data(); }
    const std::uint32_t* data() const { return given_ ? given_ : heap_.data(); }
    std::size_t size() const { return size_; }
    std::uint32_t* begin() { return data(); }
    std::uint32_t* end() { return data() + size_; }
    void swap(PixelStore& other) noexcept;
    // The pixels copied to the heap and the backend's memory given back.
    void moveToHeap();

private:
    std::vector<std::uint32_t> heap_;
    std::uint32_t* given_ = nullptr;
    std::size_t size_ = 0;
};

// An image of opaque 0xFFRRGGBB pixels, rows of `width` pixels, top to bottom.
struct Surface {
    int width = 0;
    int height = 0;
    PixelStore px;
    bool screen = false;  // a window's screen buffer: its pixels where the display reads them
    bool dirty = false;
    RECT dirtyRect{};

    std::uint32_t* row(int y) { return px.data() + static_cast<std::size_t>(y) * width; }
    const std::uint32_t* row(int y) const { return px.data() + static_cast<std::size_t>(y) * width; }
    bool resize(int w, int h, std::uint32_t fill);  // keeps the overlapping part
    void markDirty(const RECT& r);                  // r already within the surface
    RECT bounds() const { return RECT{0, 0, width, height}; }
};

// ---- Objects and handles ----------------------------------------------------------------------

enum class Kind : std::uint8_t { pen = 1, brush, font, bitmap, region, palette, dc };

struct Object {
    explicit Object(Kind k);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    Kind kind;
    HGDIOBJ handle = 0;
    bool stock = false;
};

struct Pen : Object {
    Pen() : Object(Kind::pen) {}
    int style = PS_SOLID;  // without PS_INSIDEFRAME, which is `insideFrame`
    bool insideFrame = false;
    int width = 0;  // logical units; 0 = one pixel
    COLORREF color = 0;
};

struct Brush : Object {
    Brush() : Object(Kind::brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
};

struct Font : Object {
    Font() : Object(Kind::font) {}
    LOGFONT lf;
};

struct Bitmap : Object {
    Bitmap() : Object(Kind::bitmap) {}
    std::shared_ptr<Surface> surface;
    HDC selectedIn = 0;  // the memory device holding it (now or in a saved state)
};

struct Region : Object {
    Region() : Object(Kind::region) {}
    RECT rect{};  // empty = null region
};

struct Palette : Object {
    Palette() : Object(Kind::palette) {}
    std::vector<PALETTEENTRY> entries;
};

// The coordinate mapping: logical -> (window/viewport) -> outer scale and offset -> device.
// The outer step is identity except while a metafile plays.
struct Mapping {
    int mode = MM_TEXT;
    POINT wOrg{};
    POINT vOrg{};
    SIZE wExt{1, 1};
    SIZE vExt{1, 1};
};
struct Outer {
    double sx = 1.0;
    double sy = 1.0;
    double ox = 0.0;
    double oy = 0.0;
};

struct DcState {
    std::shared_ptr<Pen> pen;
    std::shared_ptr<Brush> brush;
    std::shared_ptr<Font> font;
    std::shared_ptr<Bitmap> bitmap;  // memory devices
    std::shared_ptr<Palette> palette;
    COLORREF textColor = 0;
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFill = ALTERNATE;
    int arcDirection = AD_COUNTERCLOCKWISE;
    int stretchMode = BLACKONWHITE;
    UINT textAlign = 0;
    Mapping map;
    Outer outer;
    POINT cur{};  // logical
    bool clipped = false;
    RECT clip{};  // device units
};

enum class DcKind { memory, window, printer };

struct PrintJob;  // print.cpp

struct Dc : Object {
    Dc() : Object(Kind::dc) {}
    ~Dc() override;
    DcKind dcKind = DcKind::memory;
    DcState st;
    std::vector<DcState> saved;
    std::shared_ptr<Surface> windowSurface;  // window devices
    std::shared_ptr<PrintJob> job;           // printing devices

    Surface* raster();  // the image drawn into, or null (printing devices)
    bool isPrinter() const { return dcKind == DcKind::printer; }
};

HGDIOBJ addObject(std::shared_ptr<Object> object);
std::shared_ptr<Object> findObject(HGDIOBJ handle);
template <class T>
std::shared_ptr<T> findAs(HGDIOBJ handle, Kind kind) {
    auto o = findObject(handle);
    if (!o || o->kind != kind) return nullptr;
    return std::static_pointer_cast<T>(o);
}
Dc* findDc(HDC handle);
void removeObject(HGDIOBJ handle);                      // takes the handle out of the table
const std::shared_ptr<Object>& stockObject(int index);  // null for no such object
std::shared_ptr<Bitmap> defaultBitmap();
void initState(DcState& st);  // default objects and attributes
HDC newDc(DcKind kind, std::shared_ptr<Surface> windowSurface);
void releaseBitmapIfUnused(Dc& dc, const std::shared_ptr<Bitmap>& bitmap);

// ---- Screen, capabilities ---------------------------------------------------------------------

struct ScreenMetrics {
    int width = 1920;
    int height = 1080;
    int dpi = 96;
};
ScreenMetrics& screen();
COLORREF sysColor(int index);
int deviceCaps(const Dc& dc, int index);
int printerCaps(const PrintJob& job, int index);

// ---- Coordinates ------------------------------------------------------------------------------

constexpr double coordLimit = 134217727.0;  // device coordinates are kept within 27 bits
// Every point drawn passes through here: kept inline.
inline void lpToDp(const DcState& st, double x, double y, double& dx, double& dy) {
    const Mapping& m = st.map;
    double px = (x - m.wOrg.x) * static_cast<double>(m.vExt.cx) / m.wExt.cx + m.vOrg.x;
    double py = (y - m.wOrg.y) * static_cast<double>(m.vExt.cy) / m.wExt.cy + m.vOrg.y;
    dx = px * st.outer.sx + st.outer.ox;
    dy = py * st.outer.sy + st.outer.oy;
}
void dpToLp(const DcState& st, double dx, double dy, double& x, double& y);
POINT toDevice(const DcState& st, int x, int y);  // rounded and kept within range
POINT toLogical(const DcState& st, int x, int y);
double scaleX(const DcState& st);  // device units per logical unit (signed)
double scaleY(const DcState& st);
// Every coordinate drawn passes through here, several times an item: kept inline.
inline int roundCoord(double v) {
    if (!(v == v)) return 0;  // NaN
    v = std::floor(v + 0.5);
    if (v > coordLimit) return static_cast<int>(coordLimit);
    if (v < -coordLimit) return static_cast<int>(-coordLimit);
    return static_cast<int>(v);
}
int deviceLength(const DcState& st, int logical, bool vertical);  // |logical| in device units
int logicalLength(const DcState& st, int device, bool vertical);
RECT normalized(const RECT& r);
RECT intersect(const RECT& a, const RECT& b);
bool isEmpty(const RECT& r);
// The device rectangle that drawing may change: the clip within the surface (or printable page).
RECT drawableBox(Dc& dc);

// ---- Geometry ---------------------------------------------------------------------------------

struct PtD {
    double x;
    double y;
};

// Subpaths of points. A stroke path is in pixel units (pixel (x, y) is centred on (x, y)); a
// fill path is in edge units (pixel (x, y) covers the square from (x, y) to (x + 1, y + 1)), so
// a pixel is filled when its centre lies inside.
struct Path {
    struct Sub {
        std::size_t first;
        std::size_t count;
        bool closed;
    };
    std::vector<PtD> pts;
    std::vector<Sub> subs;

    void begin() { subs.push_back(Sub{pts.size(), 0, false}); }
    void clear() {
        pts.clear();
        subs.clear();
    }
    void add(double x, double y) {
        pts.push_back(PtD{x, y});
        ++subs.back().count;
    }
    void close() { subs.back().closed = true; }
    bool empty() const { return pts.empty(); }
    Path shifted(double d) const;
    bool isBox(RECT& r) const;       // one axis-aligned rectangle with whole-number corners
    RECT bounds(double grow) const;  // integer box holding every point, grown by `grow`
};

// Points of an elliptic arc, in pixel units: centre, radii, from angle a0 through a sweep
// (radians, counter-clockwise as seen on the device when positive).
void addArcPoints(Path& path, double cx, double cy, double rx, double ry, double a0, double sweep, bool includeFirst);

// What a shape is drawn with.
struct StrokeStyle {
    bool none = true;
    bool thin = true;                      // one device pixel
    double width = 1;                      // device units when not thin
    const std::uint8_t* dashes = nullptr;  // cosmetic pattern, in pixels; null = solid
    int dashCount = 0;
    COLORREF color = 0;
    bool opaqueGaps = false;
    COLORREF gapColor = 0;
};
struct FillStyle {
    bool none = true;
    int hatch = -1;  // -1 solid
    COLORREF color = 0;
    bool opaqueBk = false;
    COLORREF bkColor = 0;
    int rule = ALTERNATE;
};
StrokeStyle strokeOf(const Dc& dc);
FillStyle fillOf(const Dc& dc);
FillStyle fillOfBrush(const Brush& brush, const DcState& st);

// Draws a shape with the device's raster operation: the fill (edge units) first, then the
// outline (pixel units), each pixel changed once.
void drawShape(Dc& dc, const Path* fill, const FillStyle& fs, const Path* stroke, const StrokeStyle& ss);
// The same for one straight line (pixel units), without building a path where none is needed.
void drawLineSegment(Dc& dc, const PtD& a, const PtD& b, const StrokeStyle& ss);

// ---- Pixel operations -------------------------------------------------------------------------

// Applies a binary raster operation (R2_*) of pen value p to destination d.
std::uint32_t rop2(int code, std::uint32_t p, std::uint32_t d);
// Applies a ternary raster operation (its index byte) to pattern, source and destination.
std::uint32_t rop3(std::uint8_t index, std::uint32_t p, std::uint32_t s, std::uint32_t d);
bool hatchBit(int hatch, int x, int y);

// An 8-bit coverage mask over a device box; a pixel is covered when its value is >= 128.
struct Mask {
    RECT box{};
    int stride = 0;
    std::vector<std::uint8_t> a;

    bool reset(const RECT& r);  // clears; false when the box is empty
    std::uint8_t* row(int y) { return a.data() + static_cast<std::size_t>(y - box.top) * stride; }
    const std::uint8_t* row(int y) const { return a.data() + static_cast<std::size_t>(y - box.top) * stride; }
};
void maskFill(Mask& m, const Path& edgePath, int rule);
void maskStroke(Mask& m, const Path& pixelPath, double width);
void maskRect(Mask& m, const RECT& r);
void maskSubtract(Mask& m, const Mask& cut);  // uncovers in m what `cut` covers
// Paints covered pixels of `m` into the surface with the operation (and hatch of `fs`).
void paintMask(Surface& s, const Mask& m, const FillStyle& fs, int rop);
// The Cairo context drawing into a mask (A8), its origin at device (0, 0); caller destroys it.
_cairo* maskContext(Mask& m);
void destroyContext(_cairo* cr);
// The Cairo context drawing glyphs for a mask into `pixels` (ARGB32 at the mask's box), and the
// glyphs taken into the mask when drawn (destroys the context).
_cairo* glyphContext(const Mask& m, std::vector<std::uint32_t>& pixels);
void takeGlyphs(_cairo* cr, Mask& m, std::vector<std::uint32_t>& pixels);

// Source pixels for blits: a copy of part of a surface, or a decoded DIB.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> px;
};
// Stretches src (its rectangle sx, sy, sw, sh; negative sizes mirror) onto device rectangle
// (dx, dy, dw, dh) with the ternary raster operation, within the drawable box.
bool blit(Dc& dest, const Image* src, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh, DWORD rop);

// Reads a whole file of at most maxBytes: 0 read, 1 cannot be opened, 2 too large, 3 read error.
int readFileBytes(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out);

// ---- Printing devices (print.cpp) -------------------------------------------------------------

_cairo* printContext(Dc& dc);  // null when no page can be drawn now
void vectorShape(Dc& dc, const Path* fill, const FillStyle& fs, const Path* stroke, const StrokeStyle& ss);
void vectorImage(Dc& dc, const Image& src, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh);
RECT printableBox(const PrintJob& job);

// ---- Text (text.cpp) --------------------------------------------------------------------------

std::string toUtf8(const char* text, std::size_t length);  // Windows-1252 bytes to UTF-8
// Draws UTF-16 text (metafiles) at a logical point, as ExtTextOut does.
bool extTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, const std::u16string& text, const int* dx);
// The advance in device pixels of one character laid out alone in the DC's font, as measuring
// takes it when the font's line of them all cannot give it.
int advanceAlone(HDC hdc, char32_t c);
// The em in pixels at which a font asked for by its cell height (LOGFONT height 0 or more) is
// realised for a cell of `h` pixels. `probeEach` loads a font at every size the search looks at,
// the reference for the quicker search that loads only the answer's.
double cellHeightEm(const LOGFONT& lf, double h, bool probeEach = false);

}  // namespace plat::gfx::detail
