/*
 * Turns drawing calls into DXF pairs of group code and value, collected in a buffer and written
 * out in blocks. Points pass through toOutput, which clamps, offsets and mirrors them; dxfScale is
 * applied afterwards, as the entities are built. The shape methods choose between plain entities
 * and wide polylines by pen width, while the colour, style and width setters keep ready-made DXF
 * values for later entities. The order is beginDraw, the drawing, endDraw, then finish; after a
 * failed open or write, put drops whatever follows.
 */
#include "editor/draw/dxf.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "editor/foundation/geometry.h"
#include "editor/foundation/zfile.h"
#include "platform/base/atomicfile.h"

namespace {

// "%g" of the C locale.
std::string g(double v) {
    // Minus zero compares equal to 0 and is replaced by plain 0. Other values keep six significant
    // digits: 1234567 becomes 1.23457e+06.
    if (v == 0) v = 0;  // no "-0"
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

std::string i(int v) { return std::to_string(v); }

int clampInt(long long v) { return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v)); }

// The names must match the LTYPE entries beginDraw writes, because entities refer to their line
// type by name.
const char* styleName(int style) {
    switch (style) {
    case DASHEDLINE: return "DASHEDLINE";
    case DOTTEDLINE: return "DOTTEDLINE";
    default: return "SOLIDLINE";
    }
}

// Texts go into one line of the file: line ends and other control characters become blanks.
std::string oneLine(const char* text) {
    std::string t = text ? text : "";
    // Without the unsigned cast, bytes from 0x80 up could count as negative where char is signed
    // and be blanked too.
    for (char& c : t)
        if ((unsigned char)c < 0x20 || c == 0x7F) c = ' ';
    return t;
}

// Direction from the centre to the point in degrees, counter-clockwise from the positive x axis
// with y up. First a is the acute angle to the x axis, then the signs pick the quadrant: dx = -1,
// dy = 1 gives 45 and so 135. Coinciding points give 0.
double angleOf(double cx, double cy, double px, double py) {
    const double dx = px - cx, dy = py - cy;
    if (dx == 0) return dy > 0 ? 90 : (dy < 0 ? 270 : 0);
    double a = 90 - std::atan2(std::fabs(dx), std::fabs(dy)) * 180.0 / M_PI;
    if (a < 0) a = 0;
    if (dx < 0 && dy > 0) return 180 - a;
    if (dx < 0) return 180 + a;
    if (dy < 0) return 360 - a;
    return a;
}

// Compares the cross products of a and of b with the direction from a to c; they are equal when b
// lies on the line through both. The products need 64 bits, as int would overflow at large
// coordinates.
bool collinear(const point& a, const point& b, const point& c) {
    long long dx = (long long)c.x - a.x, dy = (long long)c.y - a.y;
    return (long long)a.x * dy - (long long)a.y * dx == (long long)b.x * dy - (long long)b.y * dx;
}

constexpr std::size_t flushSize = 1 << 16;

}  // namespace

grDXF::grDXF(const std::string& path, double scale)
    : dxfScale(scale), fillACI(colorToACI(0)), out_(std::make_unique<plat::ReplaceFile>()) {
    if (out_->open(path) != 0) {
        error_ = msgCannotOpenFile;
        // Without out_, hasFile is false, so the drawing methods write nothing and finish returns
        // the stored error.
        out_.reset();
    }
}

grDXF::~grDXF() {
    if (out_ && !finished_) out_->abandon();
}

void grDXF::put(const std::string& text) {
    if (!hasFile()) return;
    buffer_ += text;
    if (buffer_.size() >= flushSize) flushBuffer();
}

void grDXF::flushBuffer() {
    if (!out_ || buffer_.empty()) return;
    // The first failure sticks: later blocks are discarded unwritten, so the file never continues
    // after a hole.
    if (error_ == 0 && out_->write(buffer_) != 0) error_ = msgDiskWriteFailed;
    buffer_.clear();
}

int grDXF::finish() {
    // A second call only repeats the first result. The end marks come from endDraw, which must
    // therefore run before this.
    if (finished_) return error_;
    finished_ = true;
    if (!out_) return error_ ? error_ : msgCannotOpenFile;
    flushBuffer();
    if (error_ == 0 && out_->commit() != 0) error_ = msgDiskWriteFailed;
    if (error_) out_->abandon();
    return error_;
}

// Pure colours are matched first, with 241 and above as full and below 15 as none; near-greys
// follow, and the rest is placed by hue, value and saturation. COLORREF holds red in the lowest
// byte, then green, then blue.
int grDXF::colorToACI(COLORREF c) {
    const int r = int(c & 0xFF), gr = int((c >> 8) & 0xFF), b = int((c >> 16) & 0xFF);
    auto high = [](int v) { return v >= 241; };
    auto low = [](int v) { return v < 15; };
    if (high(r) && high(gr) && high(b)) return 7;
    if (high(r) && high(gr) && low(b)) return 2;
    if (high(r) && low(gr) && high(b)) return 6;
    if (high(r) && low(gr) && low(b)) return 1;
    if (low(r) && high(gr) && high(b)) return 4;
    if (low(r) && high(gr) && low(b)) return 3;
    if (low(r) && low(gr) && high(b)) return 5;
    if (low(r) && low(gr) && low(b)) return 249;
    // The grey sum runs up to 750 here, so the result stays within 249 to 255: 128, 128, 128 gives
    // 249 + 384 / 110 = 252.
    if (std::abs(r - gr) < 16 && std::abs(gr - b) < 16 && std::abs(r - b) < 16) return 249 + (r + gr + b) / 110;
    const double R = r / 255.0, G = gr / 255.0, B = b / 255.0;
    auto eq = [](double x, double y) { return std::fabs(x - y) < 0.000001; };
    const double V = std::max({R, G, B}), m = std::min({R, G, B});
    double H = 0, S = 1;
    if (!eq(V, 0)) S = (V - m) / V;
    // Hue needs V and m to differ, or the divisions below would be by zero. H is a fraction of the
    // colour circle, starting at red.
    if (!eq(S, 0)) {
        const double rc = (V - R) / (V - m), gc = (V - G) / (V - m), bc = (V - B) / (V - m);
        if (eq(R, V)) H = eq(G, m) ? (5 + bc) / 6 : (1 - gc) / 6;
        else if (eq(G, V)) H = eq(B, m) ? (1 + rc) / 6 : (3 - bc) / 6;
        else H = eq(R, m) ? (3 + gc) / 6 : (5 - rc) / 6;
    }
    int h = 1 + int(std::floor(24 * H));
    // Hue 1 is red again: 200, 0, 0 has H = 1, so h is 25 and wraps to 1. With v = 2 and s = 0 the
    // result is 12.
    if (h == 25) h = 1;
    // Five brightness steps, 0 for the brightest and 8 for the darkest; V = 1 would give -2 and is
    // raised to 0. The odd numbers, with s = 1, are the paler colours.
    int v = 2 * (4 - int(std::floor(5 * V)));
    if (v < 0) v = 0;
    int s = S < 0.5 ? 1 : 0;
    return 10 * h + v + s;
}

void grDXF::getDeviceSize(int* width, int* height) {
    if (width) *width = viewWidth - viewOrigin.x;
    if (height) *height = viewHeight - viewOrigin.y;
}

int grDXF::beginDraw(int, box* L, void*) {
    // The header goes out once per file; a later call writes nothing and returns 0.
    if (!hasFile() || !headerPending) return 0;
    const double s = dxfScale;
    box lim = L ? *L : box{};
    put("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n 1\nAC1009\n  9\n$INSBASE\n 10\n0\n 20\n0\n 30\n0\n");
    put("  9\n$LIMMIN\n 10\n" + g(lim.x1 * s) + "\n 20\n" + g(lim.y1 * s) + "\n  9\n$LIMMAX\n 10\n" + g(lim.x2 * s) +
        "\n 20\n" + g(lim.y2 * s) + "\n");
    put("  0\nENDSEC\n");
    put("  0\nSECTION\n  2\nTABLES\n");
    // In each LTYPE entry group 40 is the pattern length and the 49 values are its parts, positive
    // for a dash and negative for a gap: 3.5 and 1.5 make up the dashed 5, 1 and 1 the dotted 2.
    // They are scaled like the coordinates.
    put("  0\nTABLE\n  2\nLTYPE\n 70\n 25\n  0\nLTYPE\n  2\nSOLIDLINE\n 70\n64\n  3\nSolid line\n 72\n65\n"
        " 73\n 0\n 40\n0.0\n  0\nLTYPE\n  2\nDASHEDLINE\n 70\n64\n  3\nDashed line\n 72\n65\n 73\n2\n 40\n" +
        g(5 * s) + "\n 49\n" + g(3.5 * s) + "\n");
    put(" 49\n" + g(-1.5 * s) + "\n");
    put("  0\nLTYPE\n  2\nDOTTEDLINE\n 70\n64\n  3\nDotted line\n 72\n65\n 73\n2\n 40\n" + g(2 * s) + "\n 49\n" + g(s) +
        "\n 49\n" + g(-s) + "\n  0\nENDTAB\n");
    put("  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\n0\n  6\nSOLIDLINE\n 62\n7\n 70\n0\n  0\nENDTAB\n");
    put("  0\nTABLE\n  2\nSTYLE\n 70\n1\n  0\nSTYLE\n  2\nSTANDARD\n 70\n0\n 40\n0.0\n 41\n1.0\n 50\n0.0\n"
        " 71\n0\n 42\n0.2\n  3\nTXT\n  0\nENDTAB\n");
    put("  0\nENDSEC\n");
    put("  0\nSECTION\n  2\nBLOCKS\n  0\nENDSEC\n");
    put("  0\nSECTION\n  2\nENTITIES\n");
    headerPending = 0;
    return 1;
}

// Returns 0 on success, unlike the drawing methods. The text may still be in the buffer until
// finish.
int grDXF::endDraw(int, box*) {
    if (!hasFile()) return 1;
    put("  0\nENDSEC\n  0\nEOF\n");
    return 0;
}

int grDXF::beginPage() {
    // A page begun before beginDraw stays at the bottom; each one begun after the header moves up
    // by one view height.
    if (!headerPending) pageOffsetY += viewHeight;
    return 1;
}

int grDXF::endPage(int) {
    pageOffsetY += lastOffsetY;
    return 0;
}

COLORREF grDXF::setPenColor(COLORREF c) {
    COLORREF previous = penColor;
    if (c != penColor) {
        penColor = c;
        // The number is worked out only on a change, so the starting penACI of 7 holds until a
        // different colour is set.
        penACI = colorToACI(c);
    }
    return previous;
}

COLORREF grDXF::setFillColor(COLORREF c) {
    COLORREF previous = fillColor;
    if (c != fillColor) {
        fillColor = c;
        fillACI = colorToACI(c);
    }
    return previous;
}

int grDXF::setLineStyle(int style) {
    int previous = lineStyle;
    if (style != lineStyle) {
        lineStyle = style;
        std::snprintf(lineTypeName, sizeof lineTypeName, "%s", styleName(style));
    }
    return previous;
}

int grDXF::setLineWidth(int width) {
    int previous = lineWidth;
    if (width != lineWidth) {
        lineWidth = width;
        // Widths 0 and 1 both give 0, which selects plain LINE, ARC and CIRCLE entities; 3 gives a
        // polyline 2 wide.
        widthOut = width > 0 ? width - 1 : width;
    }
    return previous;
}

int grDXF::setView(point* origin, point* size) {
    drawenv::setView(origin, size);
    return 1;
}

int grDXF::setClip(box* area) {
    if (!area) {
        clipBox_.reset();
        return 1;
    }
    if (!clipBox_) clipBox_ = std::make_unique<box>();
    *clipBox_ = *area;
    // std::clamp in toOutput requires the lower bound not to exceed the upper one, so the corners
    // must be in order.
    clipBox_->normalize();
    return 1;
}

// The x offset is replaced but y is added to the running page offset; endPage adds the same y once
// more.
void grDXF::setViewportOrigin(int x, int y) {
    offsetX = x;
    pageOffsetY += y;
    lastOffsetY = y;
}

// Estimates the extent from the font size alone, as no real font is measured: size 10 gives
// characters 6 wide, so "abc" is 18 wide. The length counts bytes.
void grDXF::textExtent(const char* text, int, int, int* height, int* width, int* ascent, int* charWidth,
                       int* ascentAgain, int* descent, int* internalLeading, const fontSpec* fspec, int) {
    const int f = fspec ? fspec->size : font.size;
    // The outputs stay untouched for size 0, so callers must set them beforehand, as textEntity
    // does.
    if (f == 0) return;
    const int cw = f / 2 + 1;
    const long long n = text ? (long long)std::strlen(text) : 0;
    if (height) *height = f;
    if (charWidth) *charWidth = cw;
    if (width) *width = clampInt(cw * n);
    if (ascent) *ascent = f;
    if (ascentAgain) *ascentAgain = f;
    if (descent) *descent = 0;
    if (internalLeading) *internalLeading = 0;
}

// Each point is clamped to the clip box by itself, so a line leaving the box is bent to its edge,
// not cut. With view height 1000, origin 0 and page offset 1000, y = 200 becomes 1800.
point grDXF::toOutput(int x, int y) const {
    long long cx = x, cy = y;
    if (clipBox_) {
        cx = std::clamp<long long>(cx, clipBox_->x1, clipBox_->x2);
        cy = std::clamp<long long>(cy, clipBox_->y1, clipBox_->y2);
    }
    return point{clampInt(offsetX + cx), clampInt((long long)pageOffsetY + viewHeight + viewOrigin.y - cy)};
}

bool grDXF::outsideClip(int x, int y) const { return clipBox_ && !clipBox_->containsPoint(point{x, y}); }

// Opens a polyline that must be followed by its vertex calls and one seqEnd, since group 66
// announces them. A negative width gets no width groups, and group 70 = 1 joins the last vertex to
// the first.
void grDXF::polylineHead(int aci, double width, bool closed) {
    std::string t = std::string("  0\nPOLYLINE\n  8\n0\n  6\n") + lineTypeName + "\n 62\n" + i(aci) +
                    "\n 66\n  1\n 10\n0.0\n 20\n0.0\n 30\n0.0\n";
    if (width > 0) t += " 40\n" + g(width * dxfScale) + "\n 41\n" + g(width * dxfScale) + "\n";
    if (closed) t += " 70\n1\n";
    put(t);
}

// The bulge bends the segment to the next vertex: it is the tangent of a quarter of the arc's
// angle, positive for counter-clockwise, so 1 is a half circle.
void grDXF::vertex(double x, double y, double bulge) {
    std::string t = "  0\nVERTEX\n  8\n0\n 10\n" + g(x * dxfScale) + "\n 20\n" + g(y * dxfScale) + "\n 30\n0.0\n";
    if (bulge != 0) t += " 42\n" + g(bulge) + "\n";
    put(t);
}

void grDXF::seqEnd() { put("  0\nSEQEND\n"); }

void grDXF::lineEntity(point a, point b) {
    if (widthOut == 0) {
        put(std::string("  0\nLINE\n  8\n0\n  6\n") + lineTypeName + "\n 62\n" + i(penACI) + "\n 10\n" +
            g(a.x * dxfScale) + "\n 20\n" + g(a.y * dxfScale) + "\n 11\n" + g(b.x * dxfScale) + "\n 21\n" +
            g(b.y * dxfScale) + "\n");
    } else {
        polylineHead(penACI, widthOut, false);
        vertex(a.x, a.y, 0);
        vertex(b.x, b.y, 0);
        seqEnd();
    }
    // Kept in output coordinates, so lineTo must not pass it through toOutput again.
    current = b;
}

int grDXF::drawLine(int x1, int y1, int x2, int y2) {
    if (!hasFile()) return 0;
    lineEntity(toOutput(x1, y1), toOutput(x2, y2));
    return 1;
}

int grDXF::lineTo(int x, int y) {
    if (!hasFile()) return 0;
    lineEntity(current, toOutput(x, y));
    return 1;
}

int grDXF::drawArrow(point* from, point* to, int width, int length, int ends, int style, int noShaft) {
    if (!hasFile()) return 0;
    return drawenv::drawArrow(from, to, width, length, ends, style, noShaft);
}

int grDXF::drawRoundRect(box* r, int rx, int ry) {
    if (!hasFile() || !r) return 0;
    return drawenv::drawRoundRect(r, rx, ry);
}

int grDXF::drawGappedLine(int x1, int y1, int x2, int y2) {
    // Draws the outer thirds and leaves the middle open: from 0 to 30 it draws 0 to 10 and 20 to
    // 30.
    drawLine(x1, y1, clampInt((2LL * x1 + x2) / 3), clampInt((2LL * y1 + y2) / 3));
    drawLine(clampInt((x1 + 2LL * x2) / 3), clampInt((y1 + 2LL * y2) / 3), x2, y2);
    return 1;
}

int grDXF::drawArc(point* start, point* mid, point* end) {
    if (!hasFile() || !start || !mid || !end) return 0;
    if (outsideClip(start->x, start->y) || outsideClip(mid->x, mid->y) || outsideClip(end->x, end->y)) return 0;
    point s = toOutput(start->x, start->y), m = toOutput(mid->x, mid->y), e = toOutput(end->x, end->y);
    // Three points on one line have no circle. The original coordinates are passed on because
    // drawLine converts them itself; s and e would be mirrored twice.
    if (m.equals(s) || m.equals(e) || collinear(s, m, e)) return drawLine(start->x, start->y, end->x, end->y);
    int cx, cy, r;
    circleThrough3Points(&s, &m, &e, &cx, &cy, &r);
    const double a1 = angleOf(cx, cy, s.x, s.y), a2 = angleOf(cx, cy, e.x, e.y);
    if (widthOut == 0) {
        put(std::string("  0\nARC\n  8\n0\n  6\n") + lineTypeName + "\n 62\n" + i(penACI) + "\n 10\n" +
            g(cx * dxfScale) + "\n 20\n" + g(cy * dxfScale) + "\n 40\n" + g(r * dxfScale) + "\n 50\n" + g(a1) +
            "\n 51\n" + g(a2) + "\n");
    } else {
        // The sweep is brought into 0 to 360: from 350 to 80 the difference is -270 and becomes
        // 90, giving a bulge of tan(22.5 degrees), about 0.414.
        double d = std::fmod(a2 - a1, 360.0);
        if (d < 0) d += 360;
        polylineHead(penACI, widthOut, false);
        vertex(s.x, s.y, std::tan(d / 4 * 0.01745329252));
        vertex(e.x, e.y, 0);
        seqEnd();
    }
    return 1;
}

int grDXF::drawRect(box* r) {
    if (!hasFile() || !r) return 0;
    const int x1 = r->x1, y1 = r->y1, x2 = r->x2, y2 = r->y2;
    // With no width or no height, this one line covers the whole rectangle.
    if (x1 == x2 || y1 == y2) return drawLine(x1, y2, x2, y1);
    if (widthOut == 0) {
        // drawLine leaves its end in current, from which the three lineTo calls continue round the
        // rectangle.
        drawLine(x1, y2, x2, y2);
        lineTo(x2, y1);
        lineTo(x1, y1);
        lineTo(x1, y2);
    } else {
        polylineHead(penACI, widthOut, true);
        for (point p : {toOutput(x1, y2), toOutput(x2, y2), toOutput(x2, y1), toOutput(x1, y1)}) vertex(p.x, p.y, 0);
        seqEnd();
    }
    return 1;
}

int grDXF::drawCircle(point* centre, int radius) {
    if (!hasFile() || !centre || outsideClip(centre->x, centre->y)) return 0;
    point c = toOutput(centre->x, centre->y);
    if (widthOut == 0) {
        put(std::string("  0\nCIRCLE\n  8\n0\n  6\n") + lineTypeName + "\n 62\n" + i(penACI) + "\n 10\n" +
            g(c.x * dxfScale) + "\n 20\n" + g(c.y * dxfScale) + "\n 30\n0.0\n 40\n" + g(radius * dxfScale) + "\n");
    } else {
        polylineHead(penACI, widthOut, true);
        // Two half circles, each with bulge 1, closed into a ring; double avoids int overflow at
        // the edge of the range.
        vertex(double(c.x) - radius, c.y, 1.0);
        vertex(double(c.x) + radius, c.y, 1.0);
        seqEnd();
    }
    return 1;
}

int grDXF::fillCircle(point* centre, int radius, const COLORREF* fill) {
    if (!hasFile() || !centre || outsideClip(centre->x, centre->y)) return 0;
    // Set before polylineHead, which takes fillACI, and before the comparison with the pen colour
    // below.
    COLORREF previous = fill ? setFillColor(*fill) : fillColor;
    point c = toOutput(centre->x, centre->y);
    // A ring as wide as the radius round a circle of half the radius covers the whole disc.
    polylineHead(fillACI, radius, true);
    // With radius 10 the path has radius 5 and width 10, so it covers 0 to 10 from the centre.
    vertex(c.x - radius / 2.0, c.y, 1.0);
    vertex(c.x + radius / 2.0, c.y, 1.0);
    seqEnd();
    int r = 0;
    if (fillColor != penColor) r = drawCircle(centre, radius);
    if (fill) setFillColor(previous);
    return r;
}

int grDXF::solid(point a, point b, point c, point d) {
    const double s = dxfScale;
    put(std::string("  0\nSOLID\n  8\n0\n  6\n") + lineTypeName + "\n 62\n" + i(fillACI) + "\n 10\n" + g(a.x * s) +
        "\n 20\n" + g(a.y * s) + "\n 30\n0.0\n 11\n" + g(b.x * s) + "\n 21\n" + g(b.y * s) + "\n 31\n0.0\n 12\n" +
        g(c.x * s) + "\n 22\n" + g(c.y * s) + "\n 32\n0.0\n 13\n" + g(d.x * s) + "\n 23\n" + g(d.y * s) +
        "\n 33\n0.0\n");
    return hasFile() ? 1 : 0;
}

int grDXF::fillRect(box* r, const COLORREF* fill) {
    if (!hasFile() || !r) return 0;
    COLORREF previous = fill ? setFillColor(*fill) : fillColor;
    // SOLID takes its corners in zigzag order, the last two swapped against a walk round the
    // outline; walking round would fill a bow tie.
    int ok = solid(toOutput(r->x1, r->y1), toOutput(r->x1, r->y2), toOutput(r->x2, r->y1), toOutput(r->x2, r->y2));
    if (fillColor != penColor) ok &= drawRect(r);
    if (fill) setFillColor(previous);
    return ok && hasFile() ? 1 : 0;
}

int grDXF::fillTriangle(point* a, point* b, point* c, const COLORREF* fill) {
    if (!hasFile() || !a || !b || !c) return 0;
    point A = toOutput(a->x, a->y), B = toOutput(b->x, b->y), C = toOutput(c->x, c->y);
    COLORREF previous = fill ? setFillColor(*fill) : fillColor;
    // Repeating the third corner makes the four-cornered SOLID a triangle.
    int r = solid(A, B, C, C);
    if (fill && (*fill != penColor || lineWidth > 0 || lineStyle != 0)) {
        polylineHead(penACI, widthOut, true);
        for (point p : {A, B, C}) vertex(p.x, p.y, 0);
        seqEnd();
    }
    if (fill) setFillColor(previous);
    return r;
}

// Cuts off one corner at a time as a triangle until three points remain. A square 0, 1, 2, 3 gives
// triangle 0, 1, 2 and then 0, 2, 3. Each round removes one point, so the loop ends.
int grDXF::triangulate(const point* pts, int n, const COLORREF* fill) {
    std::vector<point> p(pts, pts + n);
    if (p.size() > 1 && p.back().equals(p.front())) p.pop_back();
    int ok = 1;
    while (p.size() >= 3) {
        const std::size_t m = p.size();
        if (m == 3) return fillTriangle(&p[0], &p[1], &p[2], fill) && ok;
        polygon shape(p.data(), int(m));
        long chosen = -1, last = -1;
        for (std::size_t a = 0; a < m; ++a) {
            const std::size_t b = (a + 1) % m, c = (b + 1) % m;
            lineSeg e1{p[a].x, p[a].y, p[b].x, p[b].y}, e2{p[b].x, p[b].y, p[c].x, p[c].y};
            // Equal slopes mean a straight corner, whose triangle would have no area.
            if (e1.slope() == e2.slope()) continue;
            last = long(a);
            lineSeg diagonal{p[a].x, p[a].y, p[c].x, p[c].y};
            bool crosses = false;
            for (std::size_t q = 0; q < m && !crosses; ++q) {
                const point& u = p[q];
                const point& w = p[(q + 1) % m];
                point at;
                if (lineSeg{u.x, u.y, w.x, w.y}.intersect(diagonal, &at) && !at.equals(p[a]) && !at.equals(p[c]))
                    crosses = true;
            }
            if (crosses) continue;
            // A diagonal that meets no side may still run outside the shape, at an inward corner;
            // its midpoint tells.
            point midpoint{clampInt(((long long)p[a].x + p[c].x) / 2), clampInt(((long long)p[a].y + p[c].y) / 2)};
            if (shape.containsPoint(midpoint)) {
                chosen = long(a);
                break;
            }
        }
        // When no corner passes both tests, the last one that is not straight is cut, so that the
        // loop still advances.
        if (chosen < 0) chosen = last;
        if (chosen < 0) return ok;  // every corner straight: nothing to fill
        const std::size_t a = std::size_t(chosen), b = (a + 1) % m, c = (b + 1) % m;
        ok &= fillTriangle(&p[a], &p[b], &p[c], fill);
        p.erase(p.begin() + long(b));
    }
    return ok;
}

// Splits a self-crossing outline into simple loops for triangulate. The list holds the corners in
// order with the crossings inserted along each side. For the bow tie (0,0), (10,10), (10,0),
// (0,10), the crossing (5,5) enters twice and yields two triangles.
int grDXF::fillPolygon(point* pts, int n, const COLORREF* fill) {
    if (!hasFile() || !pts || n < 1) return 0;
    std::vector<point> p(pts, pts + n);
    if (p.size() > 1 && p.back().equals(p.front())) p.pop_back();
    const std::size_t m = p.size();
    struct entry {
        point at;
        bool crossing;
        long long order;
    };
    std::vector<entry> list;
    bool anyCrossing = false;
    for (std::size_t a = 0; a < m; ++a) {
        const point& s = p[a];
        const point& e = p[(a + 1) % m];
        list.push_back({s, false, 0});
        lineSeg edge{s.x, s.y, e.x, e.y};
        std::vector<entry> found;
        for (std::size_t b = 0; b < m; ++b) {
            if (b == a || m < 4) continue;
            const point& u = p[b];
            const point& w = p[(b + 1) % m];
            point at;
            if (!edge.intersect(lineSeg{u.x, u.y, w.x, w.y}, &at)) continue;
            if (at.equals(s) || at.equals(e)) continue;
            // The squared distance from the side's start is enough to sort its crossings, and
            // needs no root.
            long long dx = (long long)at.x - s.x, dy = (long long)at.y - s.y;
            found.push_back({at, true, dx * dx + dy * dy});
        }
        std::sort(found.begin(), found.end(), [](const entry& x, const entry& y) { return x.order < y.order; });
        for (const entry& f : found) list.push_back(f);
        anyCrossing = anyCrossing || !found.empty();
    }
    const COLORREF fillValue = fill ? *fill : fillColor;
    // The pen takes the fill colour so that any outlines of the single triangles blend into the
    // area.
    COLORREF pen = setPenColor(fillValue);
    int ok = 1;
    if (!anyCrossing) {
        ok = triangulate(p.data(), int(p.size()), fill);
    } else {
        const std::size_t size = list.size();
        std::vector<bool> visited(size, false);
        std::size_t k = 0;
        while (!list[k].crossing) ++k;
        // Each loop runs from one crossing over the corners to the next crossing, where the
        // following loop starts. The walk stops at a corner already used or at two crossings in a
        // row.
        for (std::size_t steps = 0; steps <= size; ++steps) {
            const std::size_t next = (k + 1) % size;
            if (!list[k].crossing || list[next].crossing || visited[next]) break;
            std::vector<point> loop{list[k].at};
            std::size_t j = next;
            while (!list[j].crossing) {
                loop.push_back(list[j].at);
                visited[j] = true;
                j = (j + 1) % size;
            }
            loop.push_back(list[j].at);
            if (loop.size() >= 3) ok &= triangulate(loop.data(), int(loop.size()), fill);
            k = j;
        }
    }
    // Restored first, because the comparison and the contour below need the caller's pen.
    setPenColor(pen);
    if (fillValue != penColor && ok) drawPolyline(pts, n);
    return ok && hasFile() ? 1 : 0;
}

int grDXF::drawPolyline(point* pts, int n) {
    if (!hasFile() || !pts) return 0;
    if (widthOut != 0) {
        polylineHead(penACI, widthOut, false);
        for (int k = 0; k < n; ++k) {
            point o = toOutput(pts[k].x, pts[k].y);
            vertex(o.x, o.y, 0);
        }
        seqEnd();
        return 1;
    }
    if (n < 2) return 1;
    drawLine(pts[0].x, pts[0].y, pts[1].x, pts[1].y);
    for (int k = 2; k < n; ++k) lineTo(pts[k].x, pts[k].y);
    return 1;
}

// X, Y and H are already scaled; the angle is in tenths of a degree.
int grDXF::textEntity(const char* text, double X, double Y, double H, int angle, int hJust, int vJust, int mirrored) {
    // Upside-down text is written upright, shifted left and down by its height.
    if (angle == 1800) {
        X -= H;
        Y -= H;
        angle = 0;
    }
    if (mirrored) {
        // The letters themselves are not mirrored; only the reading direction and the side of the
        // anchor change.
        if (angle == 2700) angle = 900;
        else if (angle == 900) angle = 2700;
        if (hJust == 'l') hJust = 'r';
        else if (hJust == 'r') hJust = 'l';
    }
    const int degrees = angle / 10;
    double sn = 0, cs = 1;
    // Right angles get exact values, because std::cos of 90 degrees leaves a tiny remainder that
    // would show up in the file.
    switch (degrees) {
    case 0: break;
    case 90:
        sn = 1;
        cs = 0;
        break;
    case 180:
        sn = 0;
        cs = -1;
        break;
    case 270:
        sn = -1;
        cs = 0;
        break;
    default:
        sn = std::sin(degrees * M_PI / 180);
        cs = std::cos(degrees * M_PI / 180);
        break;
    }
    const double mx = mirrored ? -1 : 1;
    // Moves the anchor 0.2 of the height below the text's up direction: at 0 degrees, Y = 100 and
    // H = 10 give 98.
    double ax = X + 0.2 * H * sn * mx, ay = Y - 0.2 * H * cs;
    double sx = ax, sy = ay;
    if (vJust == 't') {
        sx += H * sn * mx;
        sy -= H * cs;
    } else if (vJust == 'b') {
        sx -= 0.33 * H * sn * mx;
        sy += 0.33 * H * cs;
    }
    if (hJust == 'c' || hJust == 'r') {
        int th = 0, tw = 0, asc = 0, cw = 0;
        textExtent(text, 0, 0, &th, &tw, &asc, &cw, nullptr, nullptr, nullptr, nullptr, 0);
        // Brings the estimated width from font units to the height H; for font size 0, th stays 0
        // and the division is avoided.
        const double L = th ? double(tw) * H / th : 0;
        const double f = hJust == 'c' ? 0.5 : 1.0;
        sx += L * cs * f * mx;
        sy += L * sn * f;
    }
    const int hcode = hJust == 'c' ? 1 : (hJust == 'r' ? 2 : 0);
    const int vcode = vJust == 'b' ? 1 : (vJust == 't' ? 3 : 0);
    // DXF readers place the text by point 10/20 when codes 72 and 73 are both 0, otherwise by
    // point 11/21, so both are written. A line end inside the text would shift all later pairs,
    // hence oneLine.
    put("  0\nTEXT\n  8\n0\n 62\n" + i(penACI) + "\n 10\n" + g(sx) + "\n 20\n" + g(sy) + "\n 30\n0.0\n 40\n" + g(H) +
        "\n  1\n" + oneLine(text) + "\n 50\n" + i(degrees) + "\n 41\n1.098\n 72\n" + i(hcode) + "\n 11\n" + g(ax) +
        "\n 21\n" + g(ay) + "\n 31\n0\n 73\n" + i(vcode) + "\n");
    return 1;
}

int grDXF::drawText(const char* text, int x, int y, int size, int hJust, int vJust, int angle, int mirrored, int) {
    if (!hasFile() || !text || outsideClip(x, y)) return 0;
    point o = toOutput(x, y);
    // Here size is a percentage of the font size: font 20 at 150 gives 30, times 0.588 is 17.64 at
    // scale 1.
    const double H = (double(font.size) * size) / 100.0 * dxfScale * 0.588;
    return textEntity(text, o.x * dxfScale, o.y * dxfScale, H, angle, hJust, vJust, mirrored);
}

int grDXF::drawTextClipped(const char* text, int x, int y, int hJust, int vJust, const fontSpec* fspec, box*, int) {
    if (!hasFile() || !text || !fspec || outsideClip(x, y)) return 0;
    point o = toOutput(x, y);
    // The height comes straight from fspec, without a percentage; the box passed in is not used,
    // only the clip set by setClip.
    const double H = fspec->size * dxfScale * 0.588;
    return textEntity(text, o.x * dxfScale, o.y * dxfScale, H, fspec->angle, hJust, vJust, 0);
}

// The picture itself is not exported: a blue rectangle marks its place, and drawMetafile uses a
// red one. COLORREF has blue in the high byte, so 0xFF0000 is blue.
int grDXF::drawBitmap(XDibImage*, box* r) {
    const COLORREF blue = 0xFF0000;
    return fillRect(r, &blue);
}

int grDXF::drawMetafile(XMetafile*, box* r) {
    const COLORREF red = 0x0000FF;
    return fillRect(r, &red);
}
