// Lines, shapes, pixels, rectangle fills and block transfers: logical coordinates are turned
// into device geometry here and handed to the raster or printing side.

#include "platform/gfx/gfx_internal.h"

#include <algorithm>
#include <cmath>

using namespace plat::gfx::detail;

namespace {

constexpr double pi = 3.14159265358979323846;

// Rounds to whole device pixels although the result is held in doubles, so shape vertices land on
// the pixel grid in the type that paths take.
PtD deviceD(const DcState& st, int x, int y) {
    double dx, dy;
    lpToDp(st, x, y, dx, dy);
    return PtD{static_cast<double>(roundCoord(dx)), static_cast<double>(roundCoord(dy))};
}

Path devicePath(const DcState& st, const POINT* points, int count) {
    Path p;
    p.begin();
    for (int i = 0; i < count; ++i) {
        PtD q = deviceD(st, points[i].x, points[i].y);
        p.add(q.x, q.y);
    }
    return p;
}

// Maps two opposite corners and then orders them, so a mapping that flips an axis still gives left
// <= right and top <= bottom.
RECT deviceRect(const DcState& st, int l, int t, int r, int b) {
    POINT a = toDevice(st, l, t);
    POINT c = toDevice(st, r, b);
    return normalized(RECT{a.x, a.y, c.x, c.y});
}

// The box a shape's outline follows: pens drawn inside the frame keep within the box.
RECT frameBox(const Dc& dc, RECT d, const StrokeStyle& ss) {
    // Insetting by half the pen width keeps the outer edge of the stroke on the box. With width 5,
    // a box 0..20 becomes 2..18. With width 4 the inset is also 2, but right and bottom get one
    // pixel back, giving 2..19. Thin and absent pens leave the box as it is.
    if (dc.st.pen->insideFrame && !ss.none && !ss.thin) {
        int inset = static_cast<int>(ss.width) / 2;
        d.left += inset;
        d.top += inset;
        d.right -= inset;
        d.bottom -= inset;
        if (ss.width >= 2 && static_cast<int>(ss.width) % 2 == 0) {
            d.right += 1;
            d.bottom += 1;
        }
    }
    return d;
}

// The device a shape is drawn on, its pen and the device box it is drawn in.
struct ShapeBox {
    Dc* dc = nullptr;
    StrokeStyle ss;
    RECT d{};
    bool empty = true;
};
// Common start of the boxed shapes. An unknown handle leaves dc null and empty true, so callers
// can return dc != nullptr: FALSE for a bad handle, TRUE for a box with nothing to draw.
ShapeBox shapeBox(HDC hdc, int left, int top, int right, int bottom) {
    ShapeBox b;
    b.dc = findDc(hdc);
    if (!b.dc) return b;
    b.ss = strokeOf(*b.dc);
    b.d = frameBox(*b.dc, deviceRect(b.dc->st, left, top, right, bottom), b.ss);
    // Tested after the pen inset, because an inside-frame pen wider than the box can turn its
    // edges inside out.
    b.empty = b.d.right - b.d.left < 1 || b.d.bottom - b.d.top < 1;
    return b;
}

void rectPath(Path& p, double l, double t, double r, double b) {
    p.begin();
    p.add(l, t);
    p.add(r, t);
    p.add(r, b);
    p.add(l, b);
    p.close();
}

// The ellipse inscribed in a device box, in pixel units.
struct Oval {
    double cx, cy, rx, ry;
};
// Right and bottom are exclusive, hence the -1: a box 0..10 gives centre 4.5 and radius 4.5, so
// the curve runs from pixel 0 to pixel 9. A box one pixel wide gives radius 0.
Oval ovalOf(const RECT& d) {
    return Oval{(d.left + d.right - 1) / 2.0, (d.top + d.bottom - 1) / 2.0, (d.right - d.left - 1) / 2.0,
                (d.bottom - d.top - 1) / 2.0};
}

enum class ArcKind { arc, pie, chord };

// Shared body of Arc, Pie and Chord. The start and end points only give directions from the
// centre; they need not lie on the ellipse.
BOOL arcShape(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye, ArcKind kind) {
    auto [dc, ss, d, empty] = shapeBox(hdc, left, top, right, bottom);
    if (!dc || empty) return dc != nullptr;
    FillStyle fs = fillOf(*dc);
    Oval o = ovalOf(d);
    double sx, sy, ex, ey;
    lpToDp(dc->st, xs, ys, sx, sy);
    lpToDp(dc->st, xe, ye, ex, ey);
    // A one-pixel box has radius 0, which would divide by zero below. The floor of 0.5 serves the
    // angles only; the curve itself is drawn with the real radii.
    double rx = std::max(o.rx, 0.5), ry = std::max(o.ry, 0.5);
    // Dividing by the radii turns the ellipse into a circle, so the angle is the curve's own
    // parameter. The y term is negated because device y grows downwards while angles grow
    // counterclockwise.
    double a0 = std::atan2(-(sy - o.cy) / ry, (sx - o.cx) / rx);
    double a1 = std::atan2(-(ey - o.cy) / ry, (ex - o.cx) / rx);
    // The direction is as seen on the device, whatever the mapping does to the axes.
    bool ccw = dc->st.arcDirection == AD_COUNTERCLOCKWISE;
    double sweep = a1 - a0;
    // Brings the sweep to the sign of the direction. From 90 to 0 degrees the difference is -90:
    // clockwise keeps it, counterclockwise makes it 270. Coinciding start and end directions give
    // a full turn instead of nothing.
    if (ccw) {
        while (sweep <= 1e-9) sweep += 2 * pi;
    } else {
        while (sweep >= -1e-9) sweep -= 2 * pi;
    }
    Path stroke;
    stroke.begin();
    // With the centre as first point, closing the path draws both radii of a pie. A chord has no
    // centre point, so closing it joins the arc's two ends directly.
    if (kind == ArcKind::pie) stroke.add(o.cx, o.cy);
    addArcPoints(stroke, o.cx, o.cy, o.rx, o.ry, a0, sweep, true);
    if (kind != ArcKind::arc) stroke.close();
    if (kind == ArcKind::arc) {
        drawShape(*dc, nullptr, FillStyle{}, &stroke, ss);
        return TRUE;
    }
    // The outline is in pixel positions while the fill counts from pixel corners; half a pixel
    // brings the fill's edge onto the middle of the outline's pixels.
    Path fill = stroke.shifted(0.5);
    drawShape(*dc, &fill, fs, &stroke, ss);
    return TRUE;
}

// A device rectangle painted with a fill style, the raster operation given.
void paintRect(Dc& dc, const RECT& d, const FillStyle& fs, int rop) {
    if (isEmpty(d) || fs.none) return;
    int keep = dc.st.rop2;
    // The drawing mode is read from the device state, so it is swapped for this one call and put
    // back afterwards. The early return above comes before the swap and needs no restore.
    dc.st.rop2 = rop;
    Path p;
    rectPath(p, d.left, d.top, d.right, d.bottom);
    drawShape(dc, &p, fs, nullptr, StrokeStyle{});
    dc.st.rop2 = keep;
}

// ok tells a handle that isn't a brush from a brush that paints nothing; both can yield a style
// with none set. Small values are taken as colour indices before any handle lookup, so brush 6
// means system colour 5.
FillStyle brushStyle(Dc& dc, HBRUSH brush, bool& ok) {
    ok = true;
    if (brush >= 1 && brush <= 31) {  // a system colour index + 1
        FillStyle fs;
        fs.none = false;
        fs.color = sysColor(static_cast<int>(brush) - 1);
        return fs;
    }
    auto b = findAs<Brush>(brush, Kind::brush);
    if (!b) {
        ok = false;
        return FillStyle{};
    }
    return fillOfBrush(*b, dc.st);
}

// A copy of a raster device's pixels in a device rectangle (kept within the surface).
bool sourceImage(Dc& src, RECT r, Image& img, int& ox, int& oy) {
    Surface* s = src.raster();
    if (!s) return false;
    RECT c = intersect(r, s->bounds());
    // The device position of the copy's first pixel. After clipping it can differ from the corner
    // asked for, so callers must subtract it to find their place in the image.
    ox = c.left;
    oy = c.top;
    img.width = c.right - c.left;
    img.height = c.bottom - c.top;
    img.px.resize(static_cast<std::size_t>(img.width) * img.height);
    for (int y = 0; y < img.height; ++y)
        std::copy_n(s->row(c.top + y) + c.left, img.width, img.px.data() + static_cast<std::size_t>(y) * img.width);
    return true;
}

}  // namespace

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
    Dc* dc = findDc(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->st.cur;
    // The position is kept in logical units, so a mapping changed before the next LineTo also
    // moves where that line starts.
    dc->st.cur = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* position) {
    Dc* dc = findDc(hdc);
    if (!dc || !position) return FALSE;
    *position = dc->st.cur;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    Dc* dc = findDc(hdc);
    if (!dc) return FALSE;
    drawLineSegment(*dc, deviceD(dc->st, dc->st.cur.x, dc->st.cur.y), deviceD(dc->st, x, y), strokeOf(*dc));
    dc->st.cur = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    Dc* dc = findDc(hdc);
    // The current position is neither used nor moved here, unlike in LineTo.
    if (!dc || !points || count < 2) return FALSE;
    Path p = devicePath(dc->st, points, count);
    drawShape(*dc, nullptr, FillStyle{}, &p, strokeOf(*dc));
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    Dc* dc = findDc(hdc);
    if (!dc || !points || count < 2) return FALSE;
    Path p = devicePath(dc->st, points, count);
    p.close();
    // Vertices are pixel corners for the fill: a pixel is inside when its centre is.
    drawShape(*dc, &p, fillOf(*dc), &p, strokeOf(*dc));
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    auto [dc, ss, d, empty] = shapeBox(hdc, left, top, right, bottom);
    if (!dc || empty) return dc != nullptr;
    // A page draws thousands: the paths' storage is kept from one to the next.
    static thread_local Path stroke, fill;
    // The paths outlive the call, so the previous rectangle's points must go before new ones are
    // added.
    stroke.clear();
    fill.clear();
    // The outline passes through the last pixel inside the box: for 0..10 it runs from 0 to 9,
    // while the fill under a pen covers the full 0..10.
    rectPath(stroke, d.left, d.top, d.right - 1, d.bottom - 1);
    // Without a pen the filled area is one pixel smaller to the right and below.
    if (ss.none) rectPath(fill, d.left, d.top, d.right - 1, d.bottom - 1);
    else rectPath(fill, d.left, d.top, d.right, d.bottom);
    drawShape(*dc, &fill, fillOf(*dc), &stroke, ss);
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    auto [dc, ss, d, empty] = shapeBox(hdc, left, top, right, bottom);
    if (!dc || empty) return dc != nullptr;
    int w = d.right - d.left, h = d.bottom - d.top;
    // Corner ellipses are limited to the box size, so arcs on opposite sides can meet but not
    // overlap.
    int ew = std::min(deviceLength(dc->st, width, false), w);
    int eh = std::min(deviceLength(dc->st, height, true), h);
    // Corners of one pixel or less are square. The original logical arguments are passed on, since
    // Rectangle works out the device box and pen inset itself.
    if (ew <= 1 || eh <= 1) return Rectangle(hdc, left, top, right, bottom);
    double rx = (ew - 1) / 2.0, ry = (eh - 1) / 2.0;
    double l = d.left, t = d.top, r = d.right - 1, b = d.bottom - 1;
    Path stroke;
    stroke.begin();
    // Four quarter turns, clockwise on the device from the left edge: top left, top right, bottom
    // right, bottom left. The order matters, because the straight sides are just the joins between
    // one arc's end and the next one's start. For a box 0..20 and a corner width of 5, rx is 2 and
    // the centres lie at x = 2 and 17.
    addArcPoints(stroke, l + rx, t + ry, rx, ry, pi, -pi / 2, true);
    addArcPoints(stroke, r - rx, t + ry, rx, ry, pi / 2, -pi / 2, true);
    addArcPoints(stroke, r - rx, b - ry, rx, ry, 0, -pi / 2, true);
    addArcPoints(stroke, l + rx, b - ry, rx, ry, -pi / 2, -pi / 2, true);
    stroke.close();
    Path fill = stroke.shifted(0.5);
    drawShape(*dc, &fill, fillOf(*dc), &stroke, ss);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    auto [dc, ss, d, empty] = shapeBox(hdc, left, top, right, bottom);
    if (!dc || empty) return dc != nullptr;
    Oval o = ovalOf(d);
    Path stroke;
    stroke.begin();
    addArcPoints(stroke, o.cx, o.cy, o.rx, o.ry, 0, 2 * pi, true);
    stroke.close();
    Path fill = stroke.shifted(0.5);
    drawShape(*dc, &fill, fillOf(*dc), &stroke, ss);
    return TRUE;
}

BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return arcShape(hdc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, ArcKind::arc);
}

BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return arcShape(hdc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, ArcKind::pie);
}

BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return arcShape(hdc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, ArcKind::chord);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    Dc* dc = findDc(hdc);
    if (!dc) return CLR_INVALID;
    // Dropping the high byte also keeps the returned colour distinct from CLR_INVALID, which
    // SetPixelV relies on to detect failure.
    color &= 0xFFFFFF;
    POINT p = toDevice(dc->st, x, y);
    FillStyle fs;
    fs.none = false;
    fs.color = color;
    // On a printer the pixel becomes a one-by-one filled rectangle, and the colour is returned
    // without any check against the drawable box.
    if (dc->isPrinter()) {
        paintRect(*dc, RECT{p.x, p.y, p.x + 1, p.y + 1}, fs, R2_COPYPEN);
        return color;
    }
    Surface* s = dc->raster();
    RECT box = drawableBox(*dc);
    // This test must precede the row access, which indexes the surface directly. The write also
    // bypasses the drawing mode in the device state.
    if (!s || p.x < box.left || p.x >= box.right || p.y < box.top || p.y >= box.bottom) return CLR_INVALID;
    s->row(p.y)[p.x] = pixelOf(color);
    s->markDirty(RECT{p.x, p.y, p.x + 1, p.y + 1});
    return color;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y) {
    Dc* dc = findDc(hdc);
    if (!dc) return CLR_INVALID;
    Surface* s = dc->raster();
    if (!s) return CLR_INVALID;
    POINT p = toDevice(dc->st, x, y);
    RECT box = drawableBox(*dc);
    if (p.x < box.left || p.x >= box.right || p.y < box.top || p.y >= box.bottom) return CLR_INVALID;
    return colorOf(s->row(p.y)[p.x]);
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Dc* dc = findDc(hdc);
    if (!dc || !rect) return 0;
    bool ok;
    FillStyle fs = brushStyle(*dc, brush, ok);
    if (!ok) return 0;
    // Copy mode is given explicitly, so the drawing mode set on the device has no effect. An empty
    // rectangle or a brush that paints nothing still counts as success.
    paintRect(*dc, deviceRect(dc->st, rect->left, rect->top, rect->right, rect->bottom), fs, R2_COPYPEN);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    Dc* dc = findDc(hdc);
    if (!dc || !rect) return 0;
    bool ok;
    FillStyle fs = brushStyle(*dc, brush, ok);
    if (!ok) return 0;
    RECT d = deviceRect(dc->st, rect->left, rect->top, rect->right, rect->bottom);
    if (isEmpty(d)) return 1;
    // The border is one logical unit thick in each direction, but at least one device pixel when
    // the mapping shrinks it.
    int tx = std::max(1, deviceLength(dc->st, 1, false));
    int ty = std::max(1, deviceLength(dc->st, 1, true));
    // The strips are cut so that they don't overlap. At height 10 and thickness 3 the top takes
    // 0..3, the bottom 7..10 and the sides 3..7. At height 5 the bottom starts at 3 rather than 2,
    // and no sides are left.
    paintRect(*dc, RECT{d.left, d.top, d.right, std::min(d.bottom, d.top + ty)}, fs, R2_COPYPEN);
    if (d.bottom - d.top > ty) {
        paintRect(*dc, RECT{d.left, std::max(d.top + ty, d.bottom - ty), d.right, d.bottom}, fs, R2_COPYPEN);
    }
    RECT mid{d.left, d.top + ty, d.right, d.bottom - ty};
    if (!isEmpty(mid)) {
        paintRect(*dc, RECT{mid.left, mid.top, std::min(mid.right, mid.left + tx), mid.bottom}, fs, R2_COPYPEN);
        if (mid.right - mid.left > tx)
            paintRect(*dc, RECT{std::max(mid.left + tx, mid.right - tx), mid.top, mid.right, mid.bottom}, fs,
                      R2_COPYPEN);
    }
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    Dc* dc = findDc(hdc);
    if (!dc || !rect) return FALSE;
    RECT d = deviceRect(dc->st, rect->left, rect->top, rect->right, rect->bottom);
    return blit(*dc, nullptr, 0, 0, 0, 0, d.left, d.top, d.right - d.left, d.bottom - d.top, DSTINVERT);
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    Dc* dc = findDc(hdc);
    if (!dc || !rect) return FALSE;
    Surface* s = dc->raster();
    if (!s) return TRUE;  // nothing to show on paper
    RECT d = deviceRect(dc->st, rect->left, rect->top, rect->right, rect->bottom);
    if (isEmpty(d)) return TRUE;
    RECT box = drawableBox(*dc);
    // Every other pixel of the one-pixel border is inverted; each pixel once.
    auto flip = [&](int x, int y) {
        if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return;
        // The pattern depends on device coordinates, not on the rectangle's corner, so drawing the
        // same rectangle again flips the same pixels and restores them.
        if ((x + y) & 1) return;
        s->row(y)[x] ^= 0x00FFFFFFu;
    };
    for (int x = d.left; x < d.right; ++x) {
        flip(x, d.top);
        // In a rectangle one pixel high the top and bottom rows coincide; flipping both would undo
        // the first. The column loop guards width likewise and skips the corner rows.
        if (d.bottom - 1 > d.top) flip(x, d.bottom - 1);
    }
    for (int y = d.top + 1; y < d.bottom - 1; ++y) {
        flip(d.left, y);
        if (d.right - 1 > d.left) flip(d.right - 1, y);
    }
    s->markDirty(intersect(d, box));
    return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    Dc* dc = findDc(hdc);
    if (!dc) return FALSE;
    POINT a = toDevice(dc->st, x, y);
    POINT b = toDevice(dc->st, x + width, y + height);
    // The extents are differences of mapped corners and are not put in order, so a flipped axis
    // passes a negative width or height to blit.
    return blit(*dc, nullptr, 0, 0, 0, 0, a.x, a.y, b.x - a.x, b.y - a.y, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int widthSrc, int heightSrc,
                DWORD rop) {
    Dc* d = findDc(dest);
    if (!d) return FALSE;
    POINT a = toDevice(d->st, x, y);
    POINT b = toDevice(d->st, x + width, y + height);
    Dc* s = src ? findDc(src) : nullptr;
    // A null source is allowed and means a transfer without one; a source handle that isn't found
    // is an error.
    if (src && !s) return FALSE;
    if (!s) return blit(*d, nullptr, 0, 0, 0, 0, a.x, a.y, b.x - a.x, b.y - a.y, rop);
    POINT sa = toDevice(s->st, xSrc, ySrc);
    POINT sb = toDevice(s->st, xSrc + widthSrc, ySrc + heightSrc);
    Image img;
    int ox, oy;
    // The source pixels are copied before anything is drawn, so a transfer within one surface
    // reads the old pixels even where the areas overlap.
    if (!sourceImage(*s, normalized(RECT{sa.x, sa.y, sb.x, sb.y}), img, ox, oy)) return FALSE;
    // The source origin is made relative to the clipped copy. If the source starts at x = -5 and
    // the copy at 0, the origin passed is -5, so the visible part keeps its place. Signed extents
    // carry mirroring on both sides.
    return blit(*d, &img, sa.x - ox, sa.y - oy, sb.x - sa.x, sb.y - sa.y, a.x, a.y, b.x - a.x, b.y - a.y, rop);
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    // Sizes are equal in logical units only; two devices with different mappings can still give a
    // scaled transfer.
    return StretchBlt(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}
