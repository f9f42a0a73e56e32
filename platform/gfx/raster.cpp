// Pixels: raster operations, coverage masks (rendered by Cairo without antialiasing), one-pixel
// lines, shapes and block transfers on image surfaces. Every shape is turned into the set of
// pixels it covers first and the operation is then applied once to each of them, so drawing a
// shape twice in XOR, NOT-XOR or NOT mode gives back every pixel, and only the shape's box (within
// the clip) is ever touched.

#include "platform/gfx/gfx_internal.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace plat::gfx::detail {

// ---- Raster operations ------------------------------------------------------------------------

std::uint32_t rop2(int code, std::uint32_t p, std::uint32_t d) {
    std::uint32_t r;
    switch (code) {
    case R2_BLACK: r = 0; break;
    case R2_NOTMERGEPEN: r = ~(p | d); break;
    case R2_MASKNOTPEN: r = ~p & d; break;
    case R2_NOTCOPYPEN: r = ~p; break;
    case R2_MASKPENNOT: r = p & ~d; break;
    case R2_NOT: r = ~d; break;
    case R2_XORPEN: r = p ^ d; break;
    case R2_NOTMASKPEN: r = ~(p & d); break;
    case R2_MASKPEN: r = p & d; break;
    case R2_NOTXORPEN: r = ~(p ^ d); break;
    case R2_NOP: r = d; break;
    case R2_MERGENOTPEN: r = ~p | d; break;
    case R2_MERGEPENNOT: r = p | ~d; break;
    case R2_MERGEPEN: r = p | d; break;
    case R2_WHITE: r = 0xFFFFFFFFu; break;
    default: r = p; break;  // R2_COPYPEN
    }
    return r | 0xFF000000u;
}

std::uint32_t rop3(std::uint8_t index, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
    switch (index) {
    case 0xCC: return s | 0xFF000000u;
    case 0x66: return (s ^ d) | 0xFF000000u;
    case 0xEE: return (s | d) | 0xFF000000u;
    case 0x88: return (s & d) | 0xFF000000u;
    case 0xF0: return p | 0xFF000000u;
    case 0x55: return ~d | 0xFF000000u;
    default: break;
    }
    std::uint32_t r = 0;
    for (int m = 0; m < 8; ++m) {
        if (!((index >> m) & 1)) continue;
        r |= ((m & 4) ? p : ~p) & ((m & 2) ? s : ~s) & ((m & 1) ? d : ~d);
    }
    return r | 0xFF000000u;
}

namespace {

// Applying an idempotent operation twice to a pixel gives what applying it once gives, so a
// pixel reached twice by one shape needs no care; the others must be applied exactly once.
bool idempotentOf(int code) {
    for (std::uint32_t p = 0; p < 2; ++p)
        for (std::uint32_t d = 0; d < 2; ++d) {
            std::uint32_t once = rop2(code, p, d) & 1;
            if ((rop2(code, p, once) & 1) != once) return false;
        }
    return true;
}

// Asked for every shape: the sixteen operations' answers worked out once.
bool idempotent(int code) {
    static const auto known = [] {
        std::array<bool, 17> t{};
        for (int c = 1; c <= 16; ++c) t[static_cast<std::size_t>(c)] = idempotentOf(c);
        return t;
    }();
    return code >= 1 && code <= 16 ? known[static_cast<std::size_t>(code)] : idempotentOf(code);
}

// With the pen fixed, a binary raster operation is, bit by bit, one of 0, 1, d or not d: so it is
// (d & a) ^ x for two masks worked out once per colour.
struct RopMask {
    std::uint32_t a;
    std::uint32_t x;
    std::uint32_t operator()(std::uint32_t d) const { return (d & a) ^ x; }
};
RopMask ropMask(int code, std::uint32_t p) {
    std::uint32_t r0 = rop2(code, p, 0), r1 = rop2(code, p, 0xFFFFFFFFu);
    return RopMask{r0 ^ r1, r0};
}

bool usesSource(std::uint8_t i) { return ((i ^ (i >> 2)) & 0x33) != 0; }
bool usesPattern(std::uint8_t i) { return ((i ^ (i >> 4)) & 0x0F) != 0; }

}  // namespace

bool hatchBit(int hatch, int x, int y) {
    bool h = (y & 7) == 0;
    bool v = (x & 7) == 0;
    bool f = ((x - y) & 7) == 0;
    bool b = ((x + y) & 7) == 0;
    switch (hatch) {
    case HS_HORIZONTAL: return h;
    case HS_VERTICAL: return v;
    case HS_FDIAGONAL: return f;
    case HS_BDIAGONAL: return b;
    case HS_CROSS: return h || v;
    case HS_DIAGCROSS: return f || b;
    default: return true;
    }
}

// ---- Paths ------------------------------------------------------------------------------------

Path Path::shifted(double d) const {
    Path p = *this;
    for (PtD& q : p.pts) {
        q.x += d;
        q.y += d;
    }
    return p;
}

bool Path::isBox(RECT& r) const {
    if (subs.size() != 1 || subs[0].count != 4 || pts.size() != 4) return false;
    for (const PtD& q : pts)
        if (q.x != std::floor(q.x) || q.y != std::floor(q.y) || std::fabs(q.x) > coordLimit ||
            std::fabs(q.y) > coordLimit)
            return false;
    const PtD* p = pts.data();
    bool across = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
    bool down = p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
    if (!across && !down) return false;
    r = normalized(RECT{static_cast<LONG>(p[0].x), static_cast<LONG>(p[0].y), static_cast<LONG>(p[2].x),
                        static_cast<LONG>(p[2].y)});
    return true;
}

RECT Path::bounds(double grow) const {
    if (pts.empty()) return RECT{};
    double x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const PtD& q : pts) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return RECT{roundCoord(std::floor(x0 - grow)), roundCoord(std::floor(y0 - grow)),
                roundCoord(std::ceil(x1 + grow)) + 1, roundCoord(std::ceil(y1 + grow)) + 1};
}

void addArcPoints(Path& path, double cx, double cy, double rx, double ry, double a0, double sweep, bool includeFirst) {
    // A point about every two pixels along the curve, so that one-pixel outlines follow it
    // closely; very large curves get fewer, still close enough that no chord strays more than a
    // tenth of a pixel.
    double r = std::max(std::fabs(rx), std::fabs(ry));
    double full = std::max(3.14159265358979 * r, std::ceil(3.14159265358979 * std::sqrt(5.0 * r)));
    full = std::clamp(std::ceil(full), 16.0, 65536.0);
    int n = static_cast<int>(std::ceil(full * std::fabs(sweep) / (2 * 3.14159265358979)));
    n = std::max(n, 1);
    for (int k = includeFirst ? 0 : 1; k <= n; ++k) {
        double t = a0 + sweep * k / n;
        path.add(cx + rx * std::cos(t), cy - ry * std::sin(t));
    }
}

// ---- Styles -----------------------------------------------------------------------------------

namespace {
const std::uint8_t dashPattern[] = {18, 6};
const std::uint8_t dotPattern[] = {3, 3};
const std::uint8_t dashDotPattern[] = {9, 6, 3, 6};
const std::uint8_t dashDotDotPattern[] = {9, 3, 3, 3, 3, 3};
}  // namespace

StrokeStyle strokeOf(const Dc& dc) {
    StrokeStyle ss;
    const Pen& pen = *dc.st.pen;
    if (pen.style == PS_NULL) return ss;
    ss.none = false;
    ss.color = pen.color;
    int w = pen.width == 0 ? 0 : deviceLength(dc.st, pen.width, false);
    ss.thin = w <= 1;
    ss.width = std::max(1, w);
    if (ss.thin) {
        switch (pen.style) {
        case PS_DASH:
            ss.dashes = dashPattern;
            ss.dashCount = 2;
            break;
        case PS_DOT:
            ss.dashes = dotPattern;
            ss.dashCount = 2;
            break;
        case PS_DASHDOT:
            ss.dashes = dashDotPattern;
            ss.dashCount = 4;
            break;
        case PS_DASHDOTDOT:
            ss.dashes = dashDotDotPattern;
            ss.dashCount = 6;
            break;
        default: break;
        }
    }
    ss.opaqueGaps = dc.st.bkMode == OPAQUE;
    ss.gapColor = dc.st.bkColor;
    return ss;
}

FillStyle fillOfBrush(const Brush& brush, const DcState& st) {
    FillStyle fs;
    fs.rule = st.polyFill;
    if (brush.style == BS_NULL) return fs;
    fs.none = false;
    fs.color = brush.color;
    if (brush.style == BS_HATCHED) {
        fs.hatch = brush.hatch;
        fs.opaqueBk = st.bkMode == OPAQUE;
        fs.bkColor = st.bkColor;
    }
    return fs;
}

FillStyle fillOf(const Dc& dc) { return fillOfBrush(*dc.st.brush, dc.st); }

// ---- Masks ------------------------------------------------------------------------------------

bool Mask::reset(const RECT& r) {
    if (isEmpty(r)) {
        box = RECT{};
        return false;
    }
    box = r;
    stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, r.right - r.left);
    a.assign(static_cast<std::size_t>(stride) * (r.bottom - r.top), 0);
    return true;
}

namespace {
// Drawing into `s`, which holds the pixels of `box`: opaque, without antialiasing.
_cairo* contextOver(cairo_surface_t* s, const RECT& box) {
    cairo_t* cr = cairo_create(s);
    cairo_surface_destroy(s);
    cairo_translate(cr, -box.left, -box.top);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    return cr;
}
}  // namespace

_cairo* maskContext(Mask& m) {
    return contextOver(cairo_image_surface_create_for_data(m.a.data(), CAIRO_FORMAT_A8, m.box.right - m.box.left,
                                                           m.box.bottom - m.box.top, m.stride),
                       m.box);
}

void destroyContext(_cairo* cr) {
    cairo_surface_flush(cairo_get_target(cr));
    cairo_destroy(cr);
}

// One-bit glyphs go onto a surface with colour channels by the image library's direct way; onto a
// bare alpha surface they take its general way, which clears large scratch buffers for each glyph
// run. So the glyphs are drawn in colour, and their alpha (all or nothing, as the glyphs are not
// antialiased) is what the mask takes.
_cairo* glyphContext(const Mask& m, std::vector<std::uint32_t>& pixels) {
    const int width = m.box.right - m.box.left, height = m.box.bottom - m.box.top;
    pixels.assign(static_cast<std::size_t>(width) * height, 0);
    return contextOver(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                           CAIRO_FORMAT_ARGB32, width, height, width * 4),
                       m.box);
}

void takeGlyphs(_cairo* cr, Mask& m, std::vector<std::uint32_t>& pixels) {
    destroyContext(cr);
    const int width = m.box.right - m.box.left;
    const std::uint32_t* from = pixels.data();
    for (int y = m.box.top; y < m.box.bottom; ++y, from += width) {
        std::uint8_t* to = m.row(y);
        for (int x = 0; x < width; ++x) to[x] = static_cast<std::uint8_t>(from[x] >> 24);
    }
    // The pixels are kept for the next text; those of a very large one (a title at a close zoom)
    // are not kept for the page's small texts.
    constexpr std::size_t kKept = std::size_t{1} << 18;  // 1 MB
    if (pixels.capacity() > kKept) std::vector<std::uint32_t>().swap(pixels);
}

namespace {

// Cairo keeps coordinates in 24.8 fixed point: geometry far outside the mask is cut down to a
// margin around it first. Paths near the mask pass as they are.
bool nearBox(const Path& p, const RECT& box) {
    const double limit = 4.0e6;
    for (const PtD& q : p.pts)
        if (std::fabs(q.x - box.left) > limit || std::fabs(q.y - box.top) > limit) return false;
    return true;
}

std::vector<PtD> clipPolygon(const std::vector<PtD>& in, double x0, double y0, double x1, double y1) {
    std::vector<PtD> poly = in, out;
    for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
        auto inside = [&](const PtD& p) {
            switch (edge) {
            case 0: return p.x >= x0;
            case 1: return p.x <= x1;
            case 2: return p.y >= y0;
            default: return p.y <= y1;
            }
        };
        auto cross = [&](const PtD& a, const PtD& b) {
            double t;
            switch (edge) {
            case 0: t = (x0 - a.x) / (b.x - a.x); break;
            case 1: t = (x1 - a.x) / (b.x - a.x); break;
            case 2: t = (y0 - a.y) / (b.y - a.y); break;
            default: t = (y1 - a.y) / (b.y - a.y); break;
            }
            return PtD{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        };
        out.clear();
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const PtD& cur = poly[i];
            const PtD& prev = poly[(i + poly.size() - 1) % poly.size()];
            bool ci = inside(cur), pi = inside(prev);
            if (ci) {
                if (!pi) out.push_back(cross(prev, cur));
                out.push_back(cur);
            } else if (pi) {
                out.push_back(cross(prev, cur));
            }
        }
        poly.swap(out);
    }
    return poly;
}

bool clipSegment(PtD& a, PtD& b, double x0, double y0, double x1, double y1) {
    double t0 = 0, t1 = 1, dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    PtD na{a.x + dx * t0, a.y + dy * t0}, nb{a.x + dx * t1, a.y + dy * t1};
    a = na;
    b = nb;
    return true;
}

}  // namespace

void maskFill(Mask& m, const Path& edgePath, int rule) {
    if (isEmpty(m.box) || edgePath.empty()) return;
    cairo_t* cr = maskContext(m);
    bool near = nearBox(edgePath, m.box);
    const double x0 = m.box.left - 4.0, y0 = m.box.top - 4.0;
    const double x1 = m.box.right + 4.0, y1 = m.box.bottom + 4.0;
    for (const Path::Sub& sub : edgePath.subs) {
        if (sub.count < 3) continue;
        std::vector<PtD> pts(edgePath.pts.begin() + static_cast<std::ptrdiff_t>(sub.first),
                             edgePath.pts.begin() + static_cast<std::ptrdiff_t>(sub.first + sub.count));
        if (!near) pts = clipPolygon(pts, x0, y0, x1, y1);
        if (pts.size() < 3) continue;
        cairo_move_to(cr, pts[0].x, pts[0].y);
        for (std::size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
        cairo_close_path(cr);
    }
    cairo_set_fill_rule(cr, rule == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    destroyContext(cr);
}

namespace {

// The distance from p to the segment a-b.
double distanceToSegment(const PtD& p, const PtD& a, const PtD& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Whether one segment's stroke of that width holds every pixel of the box: the stroke of a segment is
// convex, so it does when it holds the box's four corners.
bool strokeCoversBox(const Path& pixelPath, double width, const RECT& box) {
    const PtD corners[4] = {{box.left - 0.5, box.top - 0.5},
                            {box.right + 0.5, box.top - 0.5},
                            {box.left - 0.5, box.bottom + 0.5},
                            {box.right + 0.5, box.bottom + 0.5}};
    for (const Path::Sub& sub : pixelPath.subs) {
        const PtD* pts = pixelPath.pts.data() + sub.first;
        const std::size_t n = sub.count < 2 ? sub.count : (sub.closed ? sub.count : sub.count - 1);
        for (std::size_t i = 0; i < n; ++i) {
            const PtD a = pts[i], b = pts[(i + 1) % sub.count];
            bool all = true;
            for (const PtD& c : corners) all = all && distanceToSegment(c, a, b) <= width / 2;
            if (all) return true;
        }
    }
    return false;
}

}  // namespace

void maskStroke(Mask& m, const Path& pixelPath, double width) {
    if (isEmpty(m.box) || pixelPath.empty()) return;
    // A pen far wider than the box (a picture's damaged pen) is drawn in time bounded by the box:
    // when one segment's stroke holds the whole box the box is filled, and otherwise no more of the
    // width is stroked than the box can show.
    const double diagonal = std::hypot(m.box.right - m.box.left, m.box.bottom - m.box.top);
    if (width > 2 * diagonal + 8) {
        if (strokeCoversBox(pixelPath, width, m.box)) {
            maskRect(m, m.box);
            return;
        }
        width = 2 * diagonal + 8;
    }
    cairo_t* cr = maskContext(m);
    bool near = nearBox(pixelPath, m.box);
    const double g = width + 4.0;
    const double x0 = m.box.left - g, y0 = m.box.top - g;
    const double x1 = m.box.right + g, y1 = m.box.bottom + g;
    for (const Path::Sub& sub : pixelPath.subs) {
        if (sub.count < 2) continue;
        const PtD* pts = pixelPath.pts.data() + sub.first;
        if (near) {
            cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
            for (std::size_t i = 1; i < sub.count; ++i) cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
            if (sub.closed) cairo_close_path(cr);
            continue;
        }
        std::size_t n = sub.closed ? sub.count : sub.count - 1;
        for (std::size_t i = 0; i < n; ++i) {
            PtD a = pts[i], b = pts[(i + 1) % sub.count];
            if (!clipSegment(a, b, x0, y0, x1, y1)) continue;
            cairo_move_to(cr, a.x + 0.5, a.y + 0.5);
            cairo_line_to(cr, b.x + 0.5, b.y + 0.5);
        }
    }
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    destroyContext(cr);
}

void maskRect(Mask& m, const RECT& r) {
    RECT c = intersect(m.box, r);
    if (isEmpty(c)) return;
    for (int y = c.top; y < c.bottom; ++y)
        std::memset(m.row(y) + (c.left - m.box.left), 0xFF, static_cast<std::size_t>(c.right - c.left));
}

void maskSubtract(Mask& m, const Mask& cut) {
    RECT both = intersect(m.box, cut.box);
    for (int y = both.top; y < both.bottom; ++y) {
        std::uint8_t* to = m.row(y) - m.box.left;
        const std::uint8_t* k = cut.row(y) - cut.box.left;
        for (int x = both.left; x < both.right; ++x)
            if (k[x] >= 128) to[x] = 0;
    }
}

void paintMask(Surface& s, const Mask& m, const FillStyle& fs, int rop) {
    RECT box = intersect(m.box, s.bounds());
    if (isEmpty(box)) return;
    const RopMask color = ropMask(rop, pixelOf(fs.color));
    const RopMask bk = ropMask(rop, pixelOf(fs.bkColor));
    RECT touched{box.right, box.bottom, box.left, box.top};
    for (int y = box.top; y < box.bottom; ++y) {
        const std::uint8_t* mr = m.row(y) - m.box.left;
        std::uint32_t* pr = s.row(y);
        int x = box.left;
        while (x < box.right) {
            if (x + 8 <= box.right) {
                std::uint64_t word;
                std::memcpy(&word, mr + x, 8);
                if (word == 0) {
                    x += 8;
                    continue;
                }
            }
            if (mr[x] >= 128) {
                const RopMask* m = &color;
                if (fs.hatch >= 0 && !hatchBit(fs.hatch, x, y)) {
                    if (!fs.opaqueBk) {
                        ++x;
                        continue;
                    }
                    m = &bk;
                }
                pr[x] = (*m)(pr[x]);
                touched.left = std::min<LONG>(touched.left, x);
                touched.right = std::max<LONG>(touched.right, x + 1);
                touched.top = std::min<LONG>(touched.top, y);
                touched.bottom = std::max<LONG>(touched.bottom, y + 1);
            }
            ++x;
        }
    }
    if (touched.right > touched.left) s.markDirty(touched);
}

// ---- One-pixel lines --------------------------------------------------------------------------

namespace {

struct Dash {
    const std::uint8_t* pattern = nullptr;
    int count = 0;
    int index = 0;
    int left = 0;  // pixels left in the current dash or gap

    void start() {
        index = 0;
        left = pattern ? pattern[0] : 0;
    }
    bool gap() const { return pattern && (index & 1); }
    void step() {
        if (!pattern) return;
        if (--left <= 0) {
            index = (index + 1) % count;
            left = pattern[index];
        }
    }
    void skip(long long n) {
        if (!pattern || n <= 0) return;
        int total = 0;
        for (int i = 0; i < count; ++i) total += pattern[i];
        n %= total;
        while (n-- > 0) step();
    }
};

struct Hit {
    int x;
    int y;
    bool gap;
};

// Pixels of the line from (x0, y0) towards (x1, y1), the last point left out: along the major
// axis one pixel a step, the minor coordinate rounded to nearest (halves towards the start).
template <class Emit>
void linePixels(long long x0, long long y0, long long x1, long long y1, const RECT& clip, Dash& dash, Emit&& emit) {
    long long dx = x1 - x0, dy = y1 - y0;
    long long adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    bool xMajor = adx >= ady;
    long long n = xMajor ? adx : ady;
    if (n == 0) return;
    long long dMaj = n, dMin = xMajor ? ady : adx;
    int sMaj = (xMajor ? dx : dy) < 0 ? -1 : 1;
    int sMin = (xMajor ? dy : dx) < 0 ? -1 : 1;
    long long a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
    long long aLo = xMajor ? clip.left : clip.top, aHi = xMajor ? clip.right : clip.bottom;
    long long bLo = xMajor ? clip.top : clip.left, bHi = xMajor ? clip.bottom : clip.right;

    // Steps whose major coordinate lies within the clip.
    long long iLo, iHi;
    if (sMaj > 0) {
        iLo = aLo - a0;
        iHi = aHi - a0;
    } else {
        iLo = a0 - aHi + 1;
        iHi = a0 - aLo + 1;
    }
    iLo = std::max(iLo, 0LL);
    iHi = std::min(iHi, n);
    // Narrow by the minor coordinate too (with a margin; each pixel is checked below).
    if (dMin > 0 && iLo < iHi) {
        double o0 = sMin > 0 ? static_cast<double>(bLo - b0) : static_cast<double>(b0 - bHi + 1);
        double o1 = sMin > 0 ? static_cast<double>(bHi - b0) : static_cast<double>(b0 - bLo + 1);
        double lo = (o0 - 1) * dMaj / dMin - 2, hi = (o1 + 1) * dMaj / dMin + 2;
        if (lo > static_cast<double>(iLo)) iLo = std::min(iHi, static_cast<long long>(lo));
        if (hi < static_cast<double>(iHi)) iHi = std::max(iLo, static_cast<long long>(hi));
    } else if (dMin == 0 && (b0 < bLo || b0 >= bHi)) {
        iHi = iLo;
    }
    if (iLo >= iHi) {
        dash.skip(n);
        return;
    }
    dash.skip(iLo);
    const long long twoMaj = 2 * dMaj;
    long long num = 2 * iLo * dMin + dMaj - 1;
    long long off = num / twoMaj, rem = num % twoMaj;
    for (long long i = iLo; i < iHi; ++i) {
        long long a = a0 + sMaj * i, b = b0 + sMin * off;
        if (b >= bLo && b < bHi) {
            bool g = dash.gap();
            if (xMajor) emit(static_cast<int>(a), static_cast<int>(b), g);
            else emit(static_cast<int>(b), static_cast<int>(a), g);
        }
        dash.step();
        rem += 2 * dMin;
        if (rem >= twoMaj) {
            rem -= twoMaj;
            ++off;
        }
    }
    dash.skip(n - iHi);
}

long long pixelCoord(double v) { return roundCoord(v); }

// Every pixel of a one-pixel outline, in drawing order; consecutive equal points are dropped.
template <class Emit>
void thinPath(const Path& path, const RECT& clip, const StrokeStyle& ss, Emit&& emit) {
    Dash dash;
    dash.pattern = ss.dashes;
    dash.count = ss.dashCount;
    dash.start();
    for (const Path::Sub& sub : path.subs) {
        if (sub.count == 0) continue;
        const PtD* pts = path.pts.data() + sub.first;
        long long px = pixelCoord(pts[0].x), py = pixelCoord(pts[0].y);
        long long fx = px, fy = py;
        bool moved = false;
        for (std::size_t i = 1; i <= sub.count; ++i) {
            long long qx, qy;
            if (i < sub.count) {
                qx = pixelCoord(pts[i].x);
                qy = pixelCoord(pts[i].y);
            } else {
                if (!sub.closed) break;
                qx = fx;
                qy = fy;
            }
            if (qx == px && qy == py) continue;
            linePixels(px, py, qx, qy, clip, dash, emit);
            moved = true;
            px = qx;
            py = qy;
        }
        // A closed outline that shrank to one point is that pixel.
        if (!moved && sub.closed && fx >= clip.left && fx < clip.right && fy >= clip.top && fy < clip.bottom)
            emit(static_cast<int>(fx), static_cast<int>(fy), false);
    }
}

void applyHit(Surface& s, const Hit& h, const RopMask& color, const RopMask& gapColor, bool opaqueGaps) {
    if (h.gap && !opaqueGaps) return;
    std::uint32_t& px = s.row(h.y)[h.x];
    px = (h.gap ? gapColor : color)(px);
}

RECT hitBox(const std::vector<Hit>& hits) {
    if (hits.empty()) return RECT{};
    RECT r{hits[0].x, hits[0].y, hits[0].x + 1, hits[0].y + 1};
    for (const Hit& h : hits) {
        r.left = std::min(r.left, h.x);
        r.right = std::max(r.right, h.x + 1);
        r.top = std::min(r.top, h.y);
        r.bottom = std::max(r.bottom, h.y + 1);
    }
    return r;
}

// A single straight line needs no list: its pixels are distinct.
bool singleSegment(const Path& p) { return p.subs.size() == 1 && !p.subs[0].closed && p.subs[0].count == 2; }

// One straight one-pixel line within the box: its pixels are distinct and run monotonically, so
// the first and the last give the changed box.
void thinSegment(Surface& s, const RECT& box, int rop, const PtD& a, const PtD& b, const StrokeStyle& ss) {
    const long long x0 = pixelCoord(a.x), y0 = pixelCoord(a.y), x1 = pixelCoord(b.x), y1 = pixelCoord(b.y);
    if (!ss.dashes && (x0 == x1 || y0 == y1)) {
        // A solid line along a row or a column (pins, wires, texts too small to read): the run of
        // pixels from the start up to the end, the end left out, cut to the box.
        if (x0 == x1 && y0 == y1) return;
        const bool across = y0 == y1;
        const long long from = across ? x0 : y0, to = across ? x1 : y1, other = across ? y0 : x0;
        const long long otherLo = across ? box.top : box.left, otherHi = across ? box.bottom : box.right;
        if (other < otherLo || other >= otherHi) return;
        const long long lo = std::max<long long>(from < to ? from : to + 1, across ? box.left : box.top);
        const long long hi = std::min<long long>(from < to ? to : from + 1, across ? box.right : box.bottom);
        if (lo >= hi) return;
        const auto l = [](long long v) { return static_cast<LONG>(v); };
        const RECT run =
            across ? RECT{l(lo), l(other), l(hi), l(other + 1)} : RECT{l(other), l(lo), l(other + 1), l(hi)};
        const RopMask color = ropMask(rop, pixelOf(ss.color));
        for (int y = run.top; y < run.bottom; ++y) {
            std::uint32_t* row = s.row(y);
            for (int x = run.left; x < run.right; ++x) row[x] = color(row[x]);
        }
        s.markDirty(run);
        return;
    }
    const RopMask color = ropMask(rop, pixelOf(ss.color)), gapColor = ropMask(rop, pixelOf(ss.gapColor));
    Dash dash;
    dash.pattern = ss.dashes;
    dash.count = ss.dashCount;
    dash.start();
    POINT first{}, last{};
    bool any = false;
    linePixels(x0, y0, x1, y1, box, dash, [&](int x, int y, bool gap) {
        applyHit(s, Hit{x, y, gap}, color, gapColor, ss.opaqueGaps);
        if (!any) first = POINT{x, y};
        any = true;
        last = POINT{x, y};
    });
    if (any)
        s.markDirty(RECT{std::min(first.x, last.x), std::min(first.y, last.y), std::max(first.x, last.x) + 1,
                         std::max(first.y, last.y) + 1});
}

// The solid one-pixel outline of a box whose corners are pixels (left < right, top < bottom, both
// inclusive), cut to the clip: the pixels the walk of its four sides gives, each once, in rows and
// columns. Only for an operation a pixel may meet twice (the walk meets each corner twice).
void thinBoxOutline(Surface& s, const RECT& clip, const RopMask& color, const RECT& o) {
    RECT touched{clip.right, clip.bottom, clip.left, clip.top};  // empty until a pixel within the clip
    auto run = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
        x0 = std::max(x0, clip.left);
        y0 = std::max(y0, clip.top);
        x1 = std::min<LONG>(x1, clip.right - 1);
        y1 = std::min<LONG>(y1, clip.bottom - 1);
        if (x0 > x1 || y0 > y1) return;
        for (LONG y = y0; y <= y1; ++y) {
            std::uint32_t* row = s.row(y);
            for (LONG x = x0; x <= x1; ++x) row[x] = color(row[x]);
        }
        touched.left = std::min(touched.left, x0);
        touched.top = std::min(touched.top, y0);
        touched.right = std::max<LONG>(touched.right, x1 + 1);
        touched.bottom = std::max<LONG>(touched.bottom, y1 + 1);
    };
    run(o.left, o.top, o.right, o.top);
    run(o.left, o.bottom, o.right, o.bottom);
    run(o.left, o.top + 1, o.left, o.bottom - 1);
    run(o.right, o.top + 1, o.right, o.bottom - 1);
    if (touched.right > touched.left) s.markDirty(touched);
}

}  // namespace

// ---- Shapes -----------------------------------------------------------------------------------

void drawLineSegment(Dc& dc, const PtD& a, const PtD& b, const StrokeStyle& ss) {
    if (ss.none) return;
    Surface* s = dc.isPrinter() ? nullptr : dc.raster();
    if (!s || !ss.thin) {
        Path p;
        p.begin();
        p.add(a.x, a.y);
        p.add(b.x, b.y);
        drawShape(dc, nullptr, FillStyle{}, &p, ss);
        return;
    }
    const int rop = dc.st.rop2;
    if (rop == R2_NOP) return;
    const RECT box = drawableBox(dc);
    if (isEmpty(box)) return;
    thinSegment(*s, box, rop, a, b, ss);
}

void drawShape(Dc& dc, const Path* fill, const FillStyle& fs, const Path* stroke, const StrokeStyle& ss) {
    if (dc.isPrinter()) {
        vectorShape(dc, fill, fs, stroke, ss);
        return;
    }
    Surface* s = dc.raster();
    if (!s) return;
    const int rop = dc.st.rop2;
    if (rop == R2_NOP) return;
    RECT box = drawableBox(dc);
    if (isEmpty(box)) return;
    const bool haveStroke = stroke && !stroke->empty() && !ss.none;
    const bool haveFill = fill && !fill->empty() && !fs.none;
    const RopMask color = ropMask(rop, pixelOf(ss.color)), gapColor = ropMask(rop, pixelOf(ss.gapColor));

    if (!haveFill && haveStroke && ss.thin && singleSegment(*stroke)) {
        thinSegment(*s, box, rop, stroke->pts[stroke->subs[0].first], stroke->pts[stroke->subs[0].first + 1], ss);
        return;
    }
    // A solid box with no outline (window backgrounds, filled rectangles) is painted row by row:
    // the pixels a mask of it would cover, without the mask.
    RECT solid;
    if (haveFill && !haveStroke && fs.hatch < 0 && fill->isBox(solid)) {
        const RECT r = intersect(intersect(solid, box), s->bounds());
        if (isEmpty(r)) return;
        const RopMask paint = ropMask(rop, pixelOf(fs.color));
        for (int y = r.top; y < r.bottom; ++y) {
            std::uint32_t* row = s->row(y);
            if (paint.a == 0) std::fill(row + r.left, row + r.right, paint.x);
            else
                for (int x = r.left; x < r.right; ++x) row[x] = paint(row[x]);
        }
        s->markDirty(r);
        return;
    }

    if (!haveFill && haveStroke && ss.thin && idempotent(rop)) {
        // A solid outline of a box (the rectangles of symbols, frames) is painted by rows and
        // columns, not walked pixel by pixel.
        RECT outline;
        if (!ss.dashes && stroke->subs[0].closed && stroke->isBox(outline) && outline.left < outline.right &&
            outline.top < outline.bottom) {
            thinBoxOutline(*s, box, color, outline);
            return;
        }
        // No fill to keep apart and an operation a pixel may meet twice: each pixel as it comes.
        RECT touched{box.right, box.bottom, box.left, box.top};  // empty until a pixel within the box
        thinPath(*stroke, box, ss, [&](int x, int y, bool gap) {
            applyHit(*s, Hit{x, y, gap}, color, gapColor, ss.opaqueGaps);
            touched.left = std::min<LONG>(touched.left, x);
            touched.right = std::max<LONG>(touched.right, x + 1);
            touched.top = std::min<LONG>(touched.top, y);
            touched.bottom = std::max<LONG>(touched.bottom, y + 1);
        });
        if (touched.right > touched.left) s->markDirty(touched);
        return;
    }

    static thread_local Mask fillMask, strokeMask;
    static thread_local std::vector<Hit> hits;
    bool fillReady = false, strokeMaskReady = false;
    hits.clear();

    if (haveFill && fillMask.reset(intersect(fill->bounds(1), box))) {
        RECT r;
        if (fill->isBox(r)) maskRect(fillMask, r);  // the common case needs no rasteriser
        else maskFill(fillMask, *fill, fs.rule);
        fillReady = true;
    }
    if (haveStroke) {
        if (ss.thin) {
            thinPath(*stroke, box, ss, [&](int x, int y, bool gap) { hits.push_back(Hit{x, y, gap}); });
            if (!idempotent(rop) || fillReady) {
                // Each pixel once; where a dash and a gap meet, the dash wins.
                std::sort(hits.begin(), hits.end(), [](const Hit& p, const Hit& q) {
                    if (p.y != q.y) return p.y < q.y;
                    if (p.x != q.x) return p.x < q.x;
                    return !p.gap && q.gap;
                });
                hits.erase(std::unique(hits.begin(), hits.end(),
                                       [](const Hit& p, const Hit& q) { return p.x == q.x && p.y == q.y; }),
                           hits.end());
            }
            if (fillReady)
                for (const Hit& h : hits)
                    if (h.x >= fillMask.box.left && h.x < fillMask.box.right && h.y >= fillMask.box.top &&
                        h.y < fillMask.box.bottom)
                        fillMask.row(h.y)[h.x - fillMask.box.left] = 0;
        } else if (strokeMask.reset(intersect(stroke->bounds(ss.width / 2 + 2), box))) {
            maskStroke(strokeMask, *stroke, ss.width);
            strokeMaskReady = true;
            if (fillReady) maskSubtract(fillMask, strokeMask);
        }
    }
    if (fillReady) paintMask(*s, fillMask, fs, rop);
    if (strokeMaskReady) {
        FillStyle pen;
        pen.none = false;
        pen.color = ss.color;
        paintMask(*s, strokeMask, pen, rop);
    }
    if (!hits.empty()) {
        for (const Hit& h : hits) applyHit(*s, h, color, gapColor, ss.opaqueGaps);
        s->markDirty(hitBox(hits));
    }
}

// ---- Block transfers --------------------------------------------------------------------------

bool blit(Dc& dest, const Image* src, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh, DWORD rop) {
    const std::uint8_t index = static_cast<std::uint8_t>(rop >> 16);
    const bool needS = usesSource(index), needP = usesPattern(index);
    if (dw == 0 || dh == 0) return TRUE;
    if (needS && (!src || sw == 0 || sh == 0)) return FALSE;
    if (dest.isPrinter()) {
        if (needS) {
            vectorImage(dest, *src, sx, sy, sw, sh, dx, dy, dw, dh);
        } else if (index == 0xF0 || index == 0x00 || index == 0xFF) {
            Path p;
            RECT r = normalized(RECT{dx, dy, dx + dw, dy + dh});
            p.begin();
            p.add(r.left, r.top);
            p.add(r.right, r.top);
            p.add(r.right, r.bottom);
            p.add(r.left, r.bottom);
            FillStyle fs = fillOf(dest);
            if (index != 0xF0) {
                fs = FillStyle{};
                fs.none = false;
                fs.color = index == 0xFF ? RGB(255, 255, 255) : 0;
            }
            vectorShape(dest, &p, fs, nullptr, StrokeStyle{});
        }
        return TRUE;
    }
    Surface* s = dest.raster();
    if (!s) return FALSE;
    // A negative size runs back from the point given, that point included (so the usual way to
    // mirror an image of width w is to start at x + w - 1 with -w).
    RECT d{dw < 0 ? dx + dw + 1 : dx, dh < 0 ? dy + dh + 1 : dy, dw < 0 ? dx + 1 : dx + dw, dh < 0 ? dy + 1 : dy + dh};
    RECT box = intersect(d, drawableBox(dest));
    if (isEmpty(box)) return TRUE;
    FillStyle pat = fillOf(dest);
    if (needP && pat.none) return TRUE;  // a hollow brush paints nothing
    const std::uint32_t pColor = pixelOf(pat.color), pBk = pixelOf(pat.bkColor);
    const int adw = std::abs(dw), adh = std::abs(dh), asw = std::abs(sw), ash = std::abs(sh);
    const bool mirrorX = (dw < 0) != (sw < 0), mirrorY = (dh < 0) != (sh < 0);
    const int sx0 = sw < 0 ? sx + sw + 1 : sx, sy0 = sh < 0 ? sy + sh + 1 : sy;
    // Source column for each destination column: nearest sample, rows and columns dropped or
    // repeated, never blended.
    std::vector<int> cols(static_cast<std::size_t>(box.right - box.left));
    for (int x = box.left; x < box.right; ++x) {
        long long c = x - d.left;
        long long k = needS ? (2 * c + 1) * asw / (2LL * adw) : 0;
        if (mirrorX) k = asw - 1 - k;
        cols[static_cast<std::size_t>(x - box.left)] = static_cast<int>(sx0 + k);
    }
    for (int y = box.top; y < box.bottom; ++y) {
        std::uint32_t* row = s->row(y);
        const std::uint32_t* srow = nullptr;
        if (needS) {
            long long r = y - d.top;
            long long k = (2 * r + 1) * ash / (2LL * adh);
            if (mirrorY) k = ash - 1 - k;
            long long syy = sy0 + k;
            if (syy < 0 || syy >= src->height) continue;
            srow = src->px.data() + static_cast<std::size_t>(syy) * src->width;
        }
        for (int x = box.left; x < box.right; ++x) {
            std::uint32_t sv = 0;
            if (needS) {
                int c = cols[static_cast<std::size_t>(x - box.left)];
                if (c < 0 || c >= src->width) continue;
                sv = srow[c];
            }
            std::uint32_t pv = pColor;
            if (needP && pat.hatch >= 0 && !hatchBit(pat.hatch, x, y)) {
                if (!pat.opaqueBk) continue;
                pv = pBk;
            }
            row[x] = rop3(index, pv, sv, row[x]);
        }
    }
    s->markDirty(box);
    return TRUE;
}

}  // namespace plat::gfx::detail
