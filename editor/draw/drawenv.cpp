/*
 * Gives drawenv its neutral base behaviour, so that a device which overrides only simple
 * operations still draws composite shapes. Arrows, rounded rectangles and gapped lines are broken
 * down here into virtual calls such as drawLine, drawArc and fillTriangle, which reach the
 * device's own versions. The view, units, page size and font are really stored by the base
 * setters, while the pen setters merely report the current state. Beside the class stand two
 * process-wide device pointers, one for drawing and one for measuring texts, and the arithmetic
 * shared by drawing code: unit conversion, the circle through three points and a list merge.
 */
#include "editor/draw/drawenv.h"

#include <climits>
#include <cmath>
#include <strings.h>

#include "editor/draw/layers.h"
#include "runtime/list2p.h"
#include "runtime/textutil.h"

drawenv* currentDevice = nullptr;

drawenv* setCurrentDevice(drawenv* device) {
    drawenv* previous = currentDevice;
    currentDevice = device;
    return previous;
}

namespace {
// Null until setMeasuringDevice is called; code outside reaches it only through the two functions
// below.
drawenv* measuring = nullptr;
}

drawenv* measuringDevice() { return measuring; }

drawenv* setMeasuringDevice(drawenv* device) {
    drawenv* previous = measuring;
    measuring = device;
    return previous;
}

box viewState::visibleArea() const {
    box b;
    b.x1 = viewOrigin.x;
    b.y1 = viewOrigin.y;
    b.x2 = viewOrigin.x + viewWidth;
    b.y2 = viewOrigin.y + viewHeight;
    return b;
}

bool fontSpec::operator==(const fontSpec& other) const {
    // Faces are mostly the very same name: compared as bytes first, without case only then.
    return size == other.size && angle == other.angle &&
           (face == other.face || strcasecmp(face.c_str(), other.face.c_str()) == 0);
}

// Copies the TEXT1 layer's values once, so the layer table must be usable before a device is
// constructed, and a later change to that layer does not reach this font.
drawenv::drawenv() {
    const displayInfo& text = theLayers().layer(LAYER_TEXT1).info;
    font.face = text.FontName;
    font.size = text.FontHeight;
    font.angle = 0;
}

drawenv::~drawenv() = default;

// The background is the layer's line colour, not its fill colour. It is looked up at each call, so
// a changed layer takes effect at the next use.
COLORREF drawenv::backgroundColor() { return theLayers().layer(LAYER_BACKGROUND).info.LineColor; }

void drawenv::getView(point* origin, point* size, int) {
    if (origin && origin != &viewOrigin) *origin = viewOrigin;
    if (size) {
        size->x = viewWidth;
        size->y = viewHeight;
    }
}

// Asks the virtual getView rather than reading the fields as visibleArea does, so a device that
// maps its view differently is answered for correctly.
box drawenv::shownArea() {
    point origin, size;
    getView(&origin, &size, 0);
    return box{origin.x, origin.y, origin.x + size.x, origin.y + size.y};
}

void drawenv::getDeviceSize(int*, int*) {}

// A scale of zero or less keeps the old one, which holds the rule that scale never drops below 1.
// The result is 0, not the previous unit, so a caller that wants to restore must save both values
// first.
int drawenv::setUnits(int unit, int newScale) {
    unitLetter = unit;
    if (newScale > 0) scale = newScale;
    return 0;
}

void drawenv::setPageOffset(double, double, int) {}
int drawenv::beginDraw(int, box*, void*) { return 0; }
int drawenv::endDraw(int, box*) { return 0; }
int drawenv::beginPage() { return 0; }
int drawenv::endPage(int) { return 1; }
void drawenv::zoomToArea(box*) {}
void drawenv::zoomBy(int, point*) {}
int drawenv::scrollToShow(point*) { return 0; }
void drawenv::scrollBy(int, int) {}

int drawenv::setPageSize(int width, int height) {
    pageWidth = width;
    pageHeight = height;
    return 0;
}

// The argument is ignored and the state stays as it is. A save and restore pair, as in
// fillRoundRect, therefore works unchanged on a device without colours.
COLORREF drawenv::setPenColor(COLORREF) { return penColor; }
COLORREF drawenv::setFillColor(COLORREF) { return fillColor; }

// Unlike the pen setters this one stores its value, and it returns nothing: a caller that restores
// the font must copy it beforehand. Null keeps the current font.
void drawenv::setFont(const fontSpec* fspec) {
    if (fspec && fspec != &font) font = *fspec;
}

int drawenv::setLineStyle(int) { return lineStyle; }
int drawenv::setRasterOp(int) { return rasterOp; }
int drawenv::setLineWidth(int) { return lineWidth; }
// Origin and size are independent, and a null one keeps its old value. Zoom and page size are not
// adjusted here.
int drawenv::setView(point* origin, point* size) {
    if (origin) viewOrigin = *origin;
    if (size) {
        viewWidth = size->x;
        viewHeight = size->y;
    }
    return 0;
}
int drawenv::setClip(box*) { return 0; }
int drawenv::eraseBackground(box*) { return 0; }
void drawenv::deviceToLogical(point*) {}
void drawenv::logicalToDevice(point*) {}
void drawenv::setViewportOrigin(int, int) {}

void drawenv::textExtent(const char*, int, int, int* height, int* width, int* ascent, int* charWidth, int*, int*, int*,
                         const fontSpec*, int) {
    if (height) *height = 0;
    if (width) *width = 0;
    if (ascent) *ascent = 0;
    if (charWidth) *charWidth = 0;
}

void drawenv::textExtentBound(const char* text, int size, int angle, int* height, int* width, int* ascent,
                              int* charWidth, int* ascentAgain, int* descent, int* internalLeading,
                              const fontSpec* fspec, int fullWidth) {
    // Virtual call: a device that overrides only textExtent gets its exact extent as the bound.
    textExtent(text, size, angle, height, width, ascent, charWidth, ascentAgain, descent, internalLeading, fspec,
               fullWidth);
}

void drawenv::logicalToDeviceDistance(int*, int*) {}
void drawenv::getFontMetrics(const fontSpec*, deviceFont*, int) {}
COLORREF drawenv::nearestColor(COLORREF c) { return c; }
void drawenv::getResolution(int*, int*) {}
int drawenv::drawGrid(box*) { return 0; }
int drawenv::isTextLegible(int) { return 0; }
int drawenv::copyToClipboard(box*) { return 0; }
void drawenv::invalidate(box*, int) {}
void drawenv::update() {}
int drawenv::keepBackdrop() { return 0; }
int drawenv::paintFromBackdrop(const box&) { return 0; }
void drawenv::dropBackdrop() {}

int drawenv::drawLine(int, int, int, int) { return 0; }
int drawenv::lineTo(int, int) { return 0; }

// Style 1 fills the head in the pen colour, 2 draws a closed outline, 3 an open one, and any other
// value fills it with the background colour.
int drawenv::drawArrowHead(point* a, point* b, point* tip, int style) {
    switch (style) {
    case 1: {
        COLORREF pen = penColor;
        fillTriangle(a, b, tip, &pen);
        break;
    }
    case 2: {
        // The first point is repeated because drawPolyline is given no flag to close the shape.
        point pts[4] = {*a, *b, *tip, *a};
        drawPolyline(pts, 4);
        break;
    }
    case 3:
        drawLine(a->x, a->y, tip->x, tip->y);
        // Continues from the tip, where drawLine ended, so no other drawing may come between the
        // two calls.
        lineTo(b->x, b->y);
        break;
    default: {
        COLORREF back = backgroundColor();
        fillTriangle(a, b, tip, &back);
        break;
    }
    }
    return 1;
}

namespace {

int truncToInt(double v) {
    // Only NaN differs from itself. The range is tested before the cast because converting an
    // out-of-range double to int is undefined.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);  // toward zero
}

// A point turned half a turn about (mx, my), clamped to the 32-bit range.
point halfTurn(const point& p, std::int64_t mx, std::int64_t my) {
    auto clamp = [](std::int64_t v) {
        return static_cast<std::int32_t>(v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : v));
    };
    return point{clamp(2 * mx - p.x), clamp(2 * my - p.y)};
}

}  // namespace

// Both barbs are worked out for a head at `from`, then turned about the shaft's midpoint for one
// at `to`. Ends 2 puts a head at `from`, 1 at `to`, 3 at both, other values at neither. With from
// (0,0), to (100,0), width 6 and length 4, h is 3 and r is 5, so the barbs lie at about (4,-3) and
// (4,3); the half turn about (50,0) gives (96,3) and (96,-3).
int drawenv::drawArrow(point* from, point* to, int width, int length, int ends, int style, int noShaft) {
    if (!noShaft) drawLine(from->x, from->y, to->x, to->y);
    double h = width * 0.5;
    double spread = std::atan2(h, static_cast<double>(length));
    double r = std::sqrt(h * h + static_cast<double>(length) * length);
    // The y difference is reversed because y grows downward, and the barbs subtract the sine for
    // the same reason. Coinciding ends give direction 0, so the head then lies along the x axis.
    double direction = std::atan2(static_cast<double>(from->y) - to->y, static_cast<double>(to->x) - from->x);
    point barb1{truncToInt(from->x + std::cos(direction + spread) * r),
                truncToInt(from->y - std::sin(direction + spread) * r)};
    point barb2{truncToInt(from->x + std::cos(direction - spread) * r),
                truncToInt(from->y - std::sin(direction - spread) * r)};
    if (ends == 2 || ends == 3) drawArrowHead(&barb1, &barb2, from, style);
    if (ends == 1 || ends == 3) {
        // Summed in 64 bits, since two large 32-bit coordinates could overflow an int.
        std::int64_t mx = (static_cast<std::int64_t>(from->x) + to->x) / 2;
        std::int64_t my = (static_cast<std::int64_t>(from->y) + to->y) / 2;
        point b1 = halfTurn(barb1, mx, my);
        point b2 = halfTurn(barb2, mx, my);
        drawArrowHead(&b1, &b2, to, style);
    }
    return 1;
}

int drawenv::drawGappedLine(int x1, int y1, int x2, int y2) { return drawLine(x1, y1, x2, y2); }
int drawenv::drawArc(point*, point*, point*) { return 0; }
int drawenv::drawRect(box*) { return 0; }
int drawenv::drawCircle(point*, int) { return 0; }
int drawenv::drawText(const char*, int, int, int, int, int, int, int, int) { return 0; }
int drawenv::drawTextClipped(const char*, int, int, int, int, const fontSpec*, box*, int) { return 0; }

int drawenv::drawRoundRect(box* r, int rx, int ry) {
    const int x1 = r->x1, y1 = r->y1, x2 = r->x2, y2 = r->y2;
    // A third of the radius approximates the arc's middle point in whole numbers: for radius 30 it
    // lies 10 in from each side, where a true quarter circle passes at about 8.8.
    const int tx = rx / 3, ty = ry / 3;
    auto arc = [this](int ax, int ay, int bx, int by, int cx, int cy) {
        point s{ax, ay}, m{bx, by}, e{cx, cy};
        drawArc(&s, &m, &e);
    };
    // All four arcs run counterclockwise on the screen from start to end; keep that direction when
    // changing a corner. The straight edges need a box at least two radii wide and high.
    arc(x1 + rx, y1, x1 + tx, y1 + ty, x1, y1 + ry);
    drawLine(x1 + rx, y1, x2 - rx, y1);
    arc(x2, y1 + ry, x2 - tx, y1 + ty, x2 - rx, y1);
    drawLine(x2, y1 + ry, x2, y2 - ry);
    arc(x1, y2 - ry, x1 + tx, y2 - ty, x1 + rx, y2);
    drawLine(x2 - rx, y2, x1 + rx, y2);
    arc(x2 - rx, y2, x2 - tx, y2 - ty, x2, y2 - ry);
    drawLine(x1, y2 - ry, x1, y1 + ry);
    return 1;
}

int drawenv::fillRoundRect(box* r, int radius, const COLORREF* fill) {
    // Taken before the setters below can change fillColor.
    COLORREF c = fill ? *fill : fillColor;
    COLORREF oldPen = setPenColor(c);
    COLORREF oldFill = setFillColor(c);
    // The two overlapping bars leave just the corner squares, which the circles round off. For a
    // box 0,0 to 100,60 with radius 10 the bars are 0,10 to 100,50 and 10,0 to 90,60, and the
    // first circle is centred on 10,10.
    box horizontal{r->x1, r->y1 + radius, r->x2, r->y2 - radius};
    box vertical{r->x1 + radius, r->y1, r->x2 - radius, r->y2};
    fillRect(&horizontal, &c);
    fillRect(&vertical, &c);
    point corners[4] = {{r->x1 + radius, r->y1 + radius},
                        {r->x2 - radius, r->y1 + radius},
                        {r->x1 + radius, r->y2 - radius},
                        {r->x2 - radius, r->y2 - radius}};
    for (point& centre : corners) fillCircle(&centre, radius, &c);
    // Restored before the outline, so that drawRoundRect uses the caller's pen colour and not the
    // fill.
    setFillColor(oldFill);
    setPenColor(oldPen);
    drawRoundRect(r, radius, radius);
    return 1;
}

int drawenv::fillTriangle(point*, point*, point*, const COLORREF*) { return 0; }
int drawenv::fillRect(box*, const COLORREF*) { return 0; }
int drawenv::fillPolygon(point*, int, const COLORREF*) { return 0; }
int drawenv::drawPolyline(point*, int) { return 0; }
int drawenv::fillCircle(point*, int, const COLORREF*) { return 0; }
int drawenv::drawBitmap(XDibImage*, box*) { return 0; }
int drawenv::drawMetafile(XMetafile*, box*) { return 0; }
int drawenv::eraseLine(int, int, int, int) { return 0; }
int drawenv::eraseLineTo(int, int) { return 0; }
int drawenv::eraseGappedLine(int x1, int y1, int x2, int y2) { return eraseLine(x1, y1, x2, y2); }
int drawenv::eraseArc(point*, point*, point*) { return 0; }
int drawenv::eraseRect(box*) { return 0; }
int drawenv::eraseRoundRect(box*, int, int) { return 0; }
int drawenv::eraseFilledRect(box*) { return 0; }
int drawenv::eraseFilledRoundRect(box*, int) { return 0; }
int drawenv::eraseFilledCircle(point*, int) { return 0; }
int drawenv::eraseCircle(point*, int) { return 0; }
int drawenv::eraseText(const char*, int, int, int, int, int, int, int) { return 0; }
int drawenv::paintBackgroundOn(void*, box*) { return 0; }
int drawenv::drawHandle(point*, int, int) { return 0; }

// With scale 10, a value of 5 gives 50 / 10 = 5 on an inch drawing and 200 / 10 = 20 on a metric
// one. The product is formed in 64 bits and clamped, and a scale below 1 counts as 1, which also
// prevents division by zero.
int drawenv::toLogical(int value) const {
    std::int64_t v = static_cast<std::int64_t>(value) * 10;
    if (unitLetter != 'i') v *= 4;
    v /= (scale >= 1 ? scale : 1);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

namespace {

using wide = __int128;

// numerator / denominator rounded to the nearest integer, halves away from zero.
wide roundedQuotient(wide numerator, wide denominator) {
    // Works on magnitudes and restores the sign last, so halves round alike on both sides of zero:
    // 7/2 gives (7 + 1) / 2 = 4 and -7/2 gives -4. The denominator must not be zero.
    wide n = numerator < 0 ? -numerator : numerator;
    wide d = denominator < 0 ? -denominator : denominator;
    wide q = (n + d / 2) / d;
    return ((numerator < 0) != (denominator < 0)) ? -q : q;
}

int clampInt(wide v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

int circleThrough3Points(const point* p1, const point* p2, const point* p3, int* cx, int* cy, int* radius) {
    // Every product is formed in 128 bits: with 32-bit coordinates the squares need 64 bits and
    // the cross products of squares and differences up to about 100.
    const wide x1 = p1->x, y1 = p1->y, x2 = p2->x, y2 = p2->y, x3 = p3->x, y3 = p3->y;
    // The centre is equally far from all three points, which gives a*x + b*y = e and c*x + d*y =
    // f, solved by determinants. For (0,0), (10,0), (10,10): a = -20, b = 0, c = 0, d = -20, e = f
    // = -100, so D = -800 and both numerators are -4000, giving centre (5,5).
    const wide a = 2 * (x1 - x2), b = 2 * (y1 - y2), c = 2 * (x2 - x3), d = 2 * (y2 - y3);
    const wide e = (x1 * x1 - x2 * x2) + (y1 * y1 - y2 * y2);
    const wide f = (x2 * x2 - x3 * x3) + (y2 * y2 - y3 * y3);
    const wide D = 2 * (c * b - d * a);
    // The two equations have no single solution. This must be tested before roundedQuotient
    // divides by D; the return value is 0 here too.
    if (D == 0) {
        if (cx) *cx = p2->x;
        if (cy) *cy = p2->y;
        if (radius) *radius = 0;
        return 0;
    }
    const wide centreX = roundedQuotient(2 * (f * b - e * d), D);
    const wide centreY = roundedQuotient(2 * (e * c - f * a), D);
    const int ix = clampInt(centreX), iy = clampInt(centreY);
    if (cx) *cx = ix;
    if (cy) *cy = iy;
    if (radius) {
        // Measured from p1 to the rounded and clamped centre, so the radius fits the centre handed
        // out rather than the exact one.
        std::int64_t r = intHypotWide(static_cast<std::int64_t>(p1->x) - ix, static_cast<std::int64_t>(p1->y) - iy);
        *radius = r > INT_MAX ? INT_MAX : static_cast<int>(r);
    }
    return 0;
}

// An inch is 1000 mils or 72 points, and 1000 / 72 is the divisor.
double milsToPoints(double value) { return value / 13.88888888888889; }

void listMergeUnique(list2p* into, list2p* from) {
    if (!into || !from) return;
    for (list2pNode* n = from->head; n; n = n->next) {
        list2pPos probe = nullptr;
        // The search also sees elements appended earlier in this loop, so a duplicate within
        // `from` is added once. New elements keep their order. If either list is null, nothing is
        // merged or emptied.
        if (!into->find(n->data, probe)) into->append(n->data);
    }
    from->clear();
}
