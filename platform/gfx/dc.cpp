// Device contexts: surfaces, state and its saving, attributes, mapping modes, clipping and
// device capabilities.

#include "platform/gfx/gfx_internal.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

namespace plat::gfx::detail {

// Keeps the pixel memory behind surfaces and the drawing state of device contexts. Pixels live on
// the heap or in memory lent by a backend, and a registry of the lent ones lets them be brought
// back before the backend changes. The public functions look up a context by handle, answer a
// failed lookup with their failure value, and otherwise read or change its current state, which
// SaveDC copies whole. Mapping extents and origins in that state drive the coordinate conversions,
// while the clip rectangle is held in device units and is therefore unaffected by later mapping
// changes.
bool sizeAllowed(long long width, long long height) {
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
}

namespace {
// Built on first use, so a surface created while other files' statics are being set up finds it
// ready.
ScreenPixelMemory& screenMemory() {
    static ScreenPixelMemory memory;
    return memory;
}
// The stores whose pixels are in the backend's memory: moved to the heap when it takes it back.
// Never destroyed: screen buffers held by statics of the layers above go when the program ends,
// after this file's statics would.
std::unordered_set<PixelStore*>& givenStores() {
    static auto* stores = new std::unordered_set<PixelStore*>;
    return *stores;
}
}  // namespace

// Lent memory is used only for screen stores, and only when both functions are set, because
// whatever is allocated must be released later. If allocate returns null the pixels go to the
// heap, so one of `given_` and `heap_` holds them.
PixelStore::PixelStore(int width, int height, std::uint32_t fill, bool screen)
    : size_(static_cast<std::size_t>(width) * height) {
    const ScreenPixelMemory& m = screenMemory();
    if (screen && m.allocate && m.release) given_ = m.allocate(width, height);
    if (given_) {
        std::fill_n(given_, size_, fill);
        givenStores().insert(this);
    } else {
        heap_.assign(size_, fill);
    }
}

// Releasing through the current functions is correct because setScreenPixelMemory moves every lent
// store to the heap before it replaces them.
PixelStore::~PixelStore() {
    if (!given_) return;
    givenStores().erase(this);
    screenMemory().release(given_);
}

void PixelStore::swap(PixelStore& other) noexcept {
    heap_.swap(other.heap_);
    std::swap(given_, other.given_);
    std::swap(size_, other.size_);
    // The registry holds object addresses, but the swap moves pixels between objects, so both
    // entries are set again. After a lent store is swapped with a heap store, the first must leave
    // the registry and the second must enter it.
    auto& stores = givenStores();
    for (PixelStore* p : {this, &other}) {
        if (p->given_) {
            stores.insert(p);
        } else {
            stores.erase(p);
        }
    }
}

// The copy must come before the release, which ends the lent memory's life. Clearing `given_`
// keeps the destructor from releasing it twice. Pixel pointers taken earlier are stale afterwards.
void PixelStore::moveToHeap() {
    if (!given_) return;
    heap_.assign(given_, given_ + size_);
    givenStores().erase(this);
    screenMemory().release(std::exchange(given_, nullptr));
}

// Keeps the top left part that fits both sizes and fills the rest. A refused size returns before
// anything has changed.
bool Surface::resize(int w, int h, std::uint32_t fill) {
    if (!sizeAllowed(w, h)) return false;
    PixelStore next(w, h, fill | 0xFF000000u, screen);
    int cw = std::min(w, width);
    int ch = std::min(h, height);
    // Rows are copied one at a time because the row length differs. Going from 4 x 3 to 6 x 2
    // copies two rows of 4 pixels, the second from offset 4 to offset 6. `width` must still hold
    // the old value here.
    for (int y = 0; y < ch; ++y)
        std::copy_n(px.data() + static_cast<std::size_t>(y) * width, cw, next.data() + static_cast<std::size_t>(y) * w);
    px.swap(next);
    width = w;
    height = h;
    dirty = true;
    dirtyRect = RECT{0, 0, w, h};
    return true;
}

// Only one bounding box is kept, so distant changes also cover what lies between them: (0,0,10,10)
// and (90,90,100,100) become (0,0,100,100). Empty rectangles are skipped because they would
// stretch the box for nothing.
void Surface::markDirty(const RECT& r) {
    if (isEmpty(r)) return;
    if (!dirty) {
        dirty = true;
        dirtyRect = r;
        return;
    }
    dirtyRect.left = std::min(dirtyRect.left, r.left);
    dirtyRect.top = std::min(dirtyRect.top, r.top);
    dirtyRect.right = std::max(dirtyRect.right, r.right);
    dirtyRect.bottom = std::max(dirtyRect.bottom, r.bottom);
}

ScreenMetrics& screen() {
    static ScreenMetrics m;
    return m;
}

namespace {
// Null selects the fixed colours in sysColor.
plat::gfx::SysColorFunction g_sysColor = nullptr;
}

COLORREF sysColor(int index) {
    if (g_sysColor) return g_sysColor(index) & 0xFFFFFF;
    switch (index) {
    case 5:   // window
    case 14:  // highlighted text
        return RGB(255, 255, 255);
    case 6:   // window frame
    case 7:   // menu text
    case 8:   // window text
    case 18:  // button text
        return RGB(0, 0, 0);
    case 13: return RGB(0, 0, 128);      // highlight
    case 1: return RGB(0, 128, 128);     // desktop
    default: return RGB(192, 192, 192);  // faces and borders
    }
}

// Contexts that are not printers, memory ones included, report the screen's metrics and not the
// size of their own surface. Millimetres follow from pixels and dpi: 1920 pixels at 96 dpi give
// 1920 * 25.4 / 96 = 508.
int deviceCaps(const Dc& dc, int index) {
    if (dc.isPrinter()) return printerCaps(*dc.job, index);
    const ScreenMetrics& s = screen();
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZSIZE: return static_cast<int>(std::lround(s.width * 25.4 / s.dpi));
    case VERTSIZE: return static_cast<int>(std::lround(s.height * 25.4 / s.dpi));
    case HORZRES: return s.width;
    case VERTRES: return s.height;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case ASPECTX:
    case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX:
    case LOGPIXELSY: return s.dpi;
    case COLORRES: return 24;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    default: return 0;
    }
}

// ---- Coordinates ------------------------------------------------------------------------------

void dpToLp(const DcState& st, double dx, double dy, double& x, double& y) {
    const Mapping& m = st.map;
    // The outer offset and scale are undone first, then the viewport to window mapping. With no
    // outer change, viewport origin 10, window origin 5, viewport extent 200 and window extent
    // 100, device 50 becomes (50 - 10) * 100 / 200 + 5 = 25. The viewport extents are divisors and
    // must not be zero.
    double px = (dx - st.outer.ox) / st.outer.sx;
    double py = (dy - st.outer.oy) / st.outer.sy;
    x = (px - m.vOrg.x) * static_cast<double>(m.wExt.cx) / m.vExt.cx + m.wOrg.x;
    y = (py - m.vOrg.y) * static_cast<double>(m.wExt.cy) / m.vExt.cy + m.wOrg.y;
}

// The mapping runs in doubles and is rounded once at the end. Where several logical units share a
// pixel, converting back need not return the starting point.
POINT toDevice(const DcState& st, int x, int y) {
    double dx, dy;
    lpToDp(st, x, y, dx, dy);
    return POINT{roundCoord(dx), roundCoord(dy)};
}

POINT toLogical(const DcState& st, int x, int y) {
    double lx, ly;
    dpToLp(st, x, y, lx, ly);
    return POINT{roundCoord(lx), roundCoord(ly)};
}

// Device pixels per logical unit, with a sign: negative where the axis is flipped, as y is in the
// metric modes.
double scaleX(const DcState& st) { return static_cast<double>(st.map.vExt.cx) / st.map.wExt.cx * st.outer.sx; }
double scaleY(const DcState& st) { return static_cast<double>(st.map.vExt.cy) / st.map.wExt.cy * st.outer.sy; }

// Lengths have no direction, so the signs of both the value and the scale are dropped.
int deviceLength(const DcState& st, int logical, bool vertical) {
    double s = std::fabs(vertical ? scaleY(st) : scaleX(st));
    return roundCoord(std::fabs(static_cast<double>(logical)) * s);
}

int logicalLength(const DcState& st, int device, bool vertical) {
    double s = std::fabs(vertical ? scaleY(st) : scaleX(st));
    if (s == 0) return 0;
    return roundCoord(std::fabs(static_cast<double>(device)) / s);
}

RECT normalized(const RECT& r) {
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// Right and bottom are exclusive, so 0..10 and 10..20 do not overlap. An empty result is returned
// as the all-zero rectangle, whatever the inputs were.
RECT intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return RECT{};
    return r;
}

bool isEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// The result is in device units. A context with neither a surface nor a print job has an empty
// box.
RECT drawableBox(Dc& dc) {
    RECT full{};
    if (Surface* s = dc.raster()) full = s->bounds();
    else if (dc.job) full = printableBox(*dc.job);
    return dc.st.clipped ? intersect(full, dc.st.clip) : full;
}

namespace {

// Keeps one unit of window the same size on the device in x and y (square device pixels):
// the viewport extent of the direction that would stretch more is shrunk.
void fixIsotropic(Mapping& m) {
    // With a 100 x 100 window and a 400 x 200 viewport the scales are 4 and 2, so the viewport
    // width becomes 100 * 2 = 200. The sign is kept to preserve the axis direction, and the lower
    // limit of 1 keeps later divisions away from zero.
    double xs = std::fabs(static_cast<double>(m.vExt.cx) / m.wExt.cx);
    double ys = std::fabs(static_cast<double>(m.vExt.cy) / m.wExt.cy);
    if (xs > ys) {
        int sign = m.vExt.cx < 0 ? -1 : 1;
        long v = std::lround(std::fabs(static_cast<double>(m.wExt.cx)) * ys);
        m.vExt.cx = sign * static_cast<LONG>(std::max(1L, std::min(v, 0x7FFFFFFFL)));
    } else if (ys > xs) {
        int sign = m.vExt.cy < 0 ? -1 : 1;
        long v = std::lround(std::fabs(static_cast<double>(m.wExt.cy)) * xs);
        m.vExt.cy = sign * static_cast<LONG>(std::max(1L, std::min(v, 0x7FFFFFFFL)));
    }
}

void metricExtents(const Dc& dc, Mapping& m, int mode) {
    long hs = deviceCaps(dc, HORZSIZE);
    long vs = deviceCaps(dc, VERTSIZE);
    long hr = deviceCaps(dc, HORZRES);
    long vr = deviceCaps(dc, VERTRES);
    // The window extent is the device size in the mode's units, starting here with tenths of a
    // millimetre, and the viewport extent is the same size in pixels. A width of 508 mm gives 5080
    // units, or 508 * 14400 / 254 = 28800 twips. Multiplying before dividing keeps the precision.
    long wx = hs * 10, wy = vs * 10;
    switch (mode) {
    case MM_HIMETRIC:
        wx = hs * 100;
        wy = vs * 100;
        break;
    case MM_LOENGLISH:
        wx = hs * 1000 / 254;
        wy = vs * 1000 / 254;
        break;
    case MM_HIENGLISH:
        wx = hs * 10000 / 254;
        wy = vs * 10000 / 254;
        break;
    case MM_TWIPS:
        wx = hs * 14400 / 254;
        wy = vs * 14400 / 254;
        break;
    default: break;
    }
    m.wExt = SIZE{static_cast<LONG>(std::max(1L, wx)), static_cast<LONG>(std::max(1L, wy))};
    // The negative height makes logical y grow upwards in these modes.
    m.vExt = SIZE{static_cast<LONG>(std::max(1L, hr)), static_cast<LONG>(-std::max(1L, vr))};
}

bool scalable(const Mapping& m) { return m.mode == MM_ISOTROPIC || m.mode == MM_ANISOTROPIC; }

}  // namespace

}  // namespace plat::gfx::detail

namespace plat::gfx {

void setScreenPixelMemory(const ScreenPixelMemory& memory) {
    // The buffers in the memory given so far go back to the heap before its giver goes.
    const std::vector<detail::PixelStore*> given(detail::givenStores().begin(), detail::givenStores().end());
    // The loop runs over a copy of the registry because moveToHeap erases entries from the set
    // itself. Moved stores stay on the heap; only stores created later use the new memory.
    for (detail::PixelStore* store : given) store->moveToHeap();
    detail::screenMemory() = memory;
}

// A value of zero or less leaves that metric as it was.
void setScreenMetrics(int width, int height, int dpi) {
    detail::ScreenMetrics& s = detail::screen();
    if (width > 0) s.width = width;
    if (height > 0) s.height = height;
    if (dpi > 0) s.dpi = dpi;
}

void setSysColorFunction(SysColorFunction function) { detail::g_sysColor = function; }

// The surface starts as a single white pixel. GetDeviceCaps on this context still reports the
// screen metrics, not that size.
HDC createScreenDC() {
    auto surface = std::make_shared<detail::Surface>();
    surface->resize(1, 1, 0xFFFFFFFFu);
    return detail::newDc(detail::DcKind::window, surface);
}

}  // namespace plat::gfx

using namespace plat::gfx::detail;

// The handle is only checked: a null one is accepted, and the new context takes no state from it.
HDC CreateCompatibleDC(HDC hdc) {
    if (hdc && !findDc(hdc)) return 0;
    return newDc(DcKind::memory, nullptr);
}

BOOL DeleteDC(HDC hdc) {
    if (!findDc(hdc)) return FALSE;
    removeObject(hdc);  // objects the device held are let go with it
    return TRUE;
}

// Returns the new depth, 1 for the first save, which is the level RestoreDC takes. 0 means
// failure.
int SaveDC(HDC hdc) {
    Dc* dc = findDc(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->st);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int level) {
    Dc* dc = findDc(hdc);
    if (!dc) return FALSE;
    int n = static_cast<int>(dc->saved.size());
    // Negative levels count back from the newest save. With three saved, -1 becomes 3 and -3
    // becomes 1, while -4 becomes 0 and is refused below.
    if (level < 0) level = n + 1 + level;
    if (level < 1 || level > n) return FALSE;
    // This reference keeps the selected bitmap alive while the state is overwritten, so that it
    // can still be examined for release afterwards.
    std::shared_ptr<Bitmap> old = dc->st.bitmap;
    dc->st = dc->saved[static_cast<std::size_t>(level - 1)];
    // The restored level is dropped along with the newer ones: going back to level 1 of 3 leaves
    // nothing saved.
    dc->saved.resize(static_cast<std::size_t>(level - 1));
    releaseBitmapIfUnused(*dc, old);
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
    Dc* dc = findDc(hdc);
    return dc ? deviceCaps(*dc, index) : 0;
}

// ---- Attributes -------------------------------------------------------------------------------

namespace {
// Shared body of the attribute setters: returns the previous value, or `fail` with the state
// untouched when the handle or the value is refused. A null `valid` accepts every value.
template <class T, class F>
T setAttr(HDC hdc, T value, T fail, F member, bool (*valid)(T)) {
    Dc* dc = findDc(hdc);
    if (!dc || (valid && !valid(value))) return fail;
    T& field = member(dc->st);
    T prev = field;
    field = value;
    return prev;
}
}  // namespace

int SetROP2(HDC hdc, int rop2) {
    return setAttr<int>(
        hdc, rop2, 0, [](DcState& s) -> int& { return s.rop2; }, [](int v) { return v >= R2_BLACK && v <= R2_WHITE; });
}
int GetROP2(HDC hdc) {
    Dc* dc = findDc(hdc);
    return dc ? dc->st.rop2 : 0;
}
COLORREF SetTextColor(HDC hdc, COLORREF color) {
    // Dropping the top byte also keeps a stored colour from ever equalling CLR_INVALID, the
    // failure result.
    return setAttr<COLORREF>(
        hdc, color & 0xFFFFFF, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.textColor; }, nullptr);
}
COLORREF GetTextColor(HDC hdc) {
    Dc* dc = findDc(hdc);
    return dc ? dc->st.textColor : CLR_INVALID;
}
COLORREF SetBkColor(HDC hdc, COLORREF color) {
    return setAttr<COLORREF>(
        hdc, color & 0xFFFFFF, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.bkColor; }, nullptr);
}
COLORREF GetBkColor(HDC hdc) {
    Dc* dc = findDc(hdc);
    return dc ? dc->st.bkColor : CLR_INVALID;
}
int SetBkMode(HDC hdc, int mode) {
    return setAttr<int>(
        hdc, mode, 0, [](DcState& s) -> int& { return s.bkMode; },
        [](int v) { return v == TRANSPARENT || v == OPAQUE; });
}
int GetBkMode(HDC hdc) {
    Dc* dc = findDc(hdc);
    return dc ? dc->st.bkMode : 0;
}
UINT SetTextAlign(HDC hdc, UINT align) {
    // Zero is a valid alignment (left and top), so failure needs a separate value.
    return setAttr<UINT>(
        hdc, align, GDI_ERROR, [](DcState& s) -> UINT& { return s.textAlign; }, nullptr);
}
UINT GetTextAlign(HDC hdc) {
    Dc* dc = findDc(hdc);
    return dc ? dc->st.textAlign : GDI_ERROR;
}
int SetPolyFillMode(HDC hdc, int mode) {
    return setAttr<int>(
        hdc, mode, 0, [](DcState& s) -> int& { return s.polyFill; },
        [](int v) { return v == ALTERNATE || v == WINDING; });
}
int GetPolyFillMode(HDC hdc) {
    Dc* dc = findDc(hdc);
    return dc ? dc->st.polyFill : 0;
}
int SetArcDirection(HDC hdc, int direction) {
    return setAttr<int>(
        hdc, direction, 0, [](DcState& s) -> int& { return s.arcDirection; },
        [](int v) { return v == AD_COUNTERCLOCKWISE || v == AD_CLOCKWISE; });
}
int GetArcDirection(HDC hdc) {
    Dc* dc = findDc(hdc);
    return dc ? dc->st.arcDirection : 0;
}
int SetStretchBltMode(HDC hdc, int mode) {
    return setAttr<int>(
        hdc, mode, 0, [](DcState& s) -> int& { return s.stretchMode; },
        [](int v) { return v >= BLACKONWHITE && v <= HALFTONE; });
}
int GetStretchBltMode(HDC hdc) {
    Dc* dc = findDc(hdc);
    return dc ? dc->st.stretchMode : 0;
}

// ---- Mapping ----------------------------------------------------------------------------------

int SetMapMode(HDC hdc, int mode) {
    Dc* dc = findDc(hdc);
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    Mapping& m = dc->st.map;
    int prev = m.mode;
    // Selecting the current mode again must not reset extents that the caller has set.
    if (mode == prev) return prev;
    if (mode == MM_TEXT) {
        m.wExt = SIZE{1, 1};
        m.vExt = SIZE{1, 1};
    } else if (mode == MM_ISOTROPIC) {
        metricExtents(*dc, m, MM_LOMETRIC);
    } else if (mode != MM_ANISOTROPIC) {
        metricExtents(*dc, m, mode);
    }
    m.mode = mode;
    if (mode == MM_ISOTROPIC) fixIsotropic(m);
    return prev;
}

int GetMapMode(HDC hdc) {
    Dc* dc = findDc(hdc);
    return dc ? dc->st.map.mode : 0;
}

namespace {
BOOL setPoint(HDC hdc, bool window, int x, int y, POINT* prev, bool offset) {
    Dc* dc = findDc(hdc);
    if (!dc) return FALSE;
    POINT& p = window ? dc->st.map.wOrg : dc->st.map.vOrg;
    // `p` refers to the live origin, so the old value has to be handed out before it is
    // overwritten. An offset of (5,-5) on (10,20) stores (15,15).
    if (prev) *prev = p;
    if (offset) {
        x += p.x;
        y += p.y;
    }
    p = POINT{x, y};
    return TRUE;
}

BOOL setExtent(HDC hdc, bool window, int cx, int cy, SIZE* prev) {
    Dc* dc = findDc(hdc);
    if (!dc) return FALSE;
    Mapping& m = dc->st.map;
    SIZE& e = window ? m.wExt : m.vExt;
    // The old extent is reported even when the call then changes nothing.
    if (prev) *prev = e;
    if (!scalable(m)) return TRUE;  // fixed modes keep their extents
    // Extents serve as divisors in the conversions, so zero is refused. A fixed mode has already
    // returned TRUE by now, even for zero.
    if (cx == 0 || cy == 0) return FALSE;
    e = SIZE{cx, cy};
    // The viewport is only ever shrunk, so order matters: set the window extent first. From a 100
    // x 100 window, setting window 200 x 100 and then viewport 400 x 200 keeps 400 x 200, while
    // the reverse order shrinks the viewport to 200 x 200 and then to 200 x 100.
    if (m.mode == MM_ISOTROPIC) fixIsotropic(m);
    return TRUE;
}

BOOL getPoint(HDC hdc, bool window, POINT* out) {
    Dc* dc = findDc(hdc);
    if (!dc || !out) return FALSE;
    *out = window ? dc->st.map.wOrg : dc->st.map.vOrg;
    return TRUE;
}

BOOL getExtent(HDC hdc, bool window, SIZE* out) {
    Dc* dc = findDc(hdc);
    if (!dc || !out) return FALSE;
    *out = window ? dc->st.map.wExt : dc->st.map.vExt;
    return TRUE;
}
}  // namespace

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous) { return setPoint(hdc, true, x, y, previous, false); }
BOOL GetWindowOrgEx(HDC hdc, POINT* origin) { return getPoint(hdc, true, origin); }
BOOL SetWindowExtEx(HDC hdc, int cx, int cy, SIZE* previous) { return setExtent(hdc, true, cx, cy, previous); }
BOOL GetWindowExtEx(HDC hdc, SIZE* extent) { return getExtent(hdc, true, extent); }
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous) { return setPoint(hdc, false, x, y, previous, false); }
BOOL GetViewportOrgEx(HDC hdc, POINT* origin) { return getPoint(hdc, false, origin); }
BOOL SetViewportExtEx(HDC hdc, int cx, int cy, SIZE* previous) { return setExtent(hdc, false, cx, cy, previous); }
BOOL GetViewportExtEx(HDC hdc, SIZE* extent) { return getExtent(hdc, false, extent); }
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* previous) { return setPoint(hdc, true, dx, dy, previous, true); }
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* previous) {
    return setPoint(hdc, false, dx, dy, previous, true);
}

BOOL DPtoLP(HDC hdc, POINT* points, int count) {
    Dc* dc = findDc(hdc);
    // A null array is accepted only together with a count of zero.
    if (!dc || (!points && count > 0) || count < 0) return FALSE;
    for (int i = 0; i < count; ++i) points[i] = toLogical(dc->st, points[i].x, points[i].y);
    return TRUE;
}

BOOL LPtoDP(HDC hdc, POINT* points, int count) {
    Dc* dc = findDc(hdc);
    if (!dc || (!points && count > 0) || count < 0) return FALSE;
    for (int i = 0; i < count; ++i) points[i] = toDevice(dc->st, points[i].x, points[i].y);
    return TRUE;
}

// ---- Clipping ---------------------------------------------------------------------------------

int SelectClipRgn(HDC hdc, HRGN region) {
    Dc* dc = findDc(hdc);
    if (!dc) return ERROR;
    // A null region removes the clip, which differs from an empty region: that one leaves nothing
    // drawable.
    if (!region) {
        dc->st.clipped = false;
        return SIMPLEREGION;
    }
    auto r = findAs<Region>(region, Kind::region);
    if (!r) return ERROR;
    dc->st.clipped = true;
    // The rectangle is taken as device units without mapping, unlike the logical corners given to
    // IntersectClipRect.
    dc->st.clip = r->rect;
    return isEmpty(drawableBox(*dc)) ? NULLREGION : SIMPLEREGION;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    Dc* dc = findDc(hdc);
    if (!dc) return ERROR;
    POINT a = toDevice(dc->st, left, top);
    POINT b = toDevice(dc->st, right, bottom);
    // A flipped axis can swap the mapped corners, so they are put in order before intersecting.
    RECT r = normalized(RECT{a.x, a.y, b.x, b.y});
    // An unclipped context takes the new rectangle as it is. An empty result is stored with
    // `clipped` set, so it blocks all drawing and is not mistaken for having no clip. Clip
    // (0,0,100,100) with (50,50,200,200) leaves (50,50,100,100).
    dc->st.clip = dc->st.clipped ? intersect(dc->st.clip, r) : (isEmpty(r) ? RECT{} : r);
    dc->st.clipped = true;
    return isEmpty(drawableBox(*dc)) ? NULLREGION : SIMPLEREGION;
}

int GetClipBox(HDC hdc, RECT* rect) {
    Dc* dc = findDc(hdc);
    if (!dc || !rect) return ERROR;
    RECT box = drawableBox(*dc);
    if (isEmpty(box)) {
        *rect = RECT{};
        return NULLREGION;
    }
    // The box is handed back in logical units, so its corners need ordering again under a flipped
    // axis.
    POINT a = toLogical(dc->st, box.left, box.top);
    POINT b = toLogical(dc->st, box.right, box.bottom);
    *rect = normalized(RECT{a.x, a.y, b.x, b.y});
    return SIMPLEREGION;
}
