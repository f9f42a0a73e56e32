/*
 * Implements two devices without a screen. The null device stores pen, fill, line and raster
 * settings and measures text by fixed arithmetic, so layouts come out the same on every machine.
 * The recording device writes one text line per call into `calls`; its state setters also pass the
 * value to the null device, so state and log stay in step. Tests read the log whole with `text` or
 * by first word with `count`.
 */
#include "editor/draw/recdev.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
// Returning the old value is what lets a caller change a setting, draw, and hand the old value
// back to the same setter.
template <typename T>
T swapIn(T& field, T value) {
    T previous = field;
    field = value;
    return previous;
}
}  // namespace

COLORREF nullDevice::setPenColor(COLORREF c) { return swapIn(penColor, c); }
COLORREF nullDevice::setFillColor(COLORREF c) { return swapIn(fillColor, c); }
int nullDevice::setLineStyle(int style) { return swapIn(lineStyle, style); }
int nullDevice::setRasterOp(int op) { return swapIn(rasterOp, op); }
int nullDevice::setLineWidth(int width) { return swapIn(lineWidth, width); }

void nullDevice::getDeviceSize(int* width, int* height) {
    // Either pointer may be null when the caller wants only one of the two sizes.
    if (width) *width = deviceWidth;
    if (height) *height = deviceHeight;
}

void nullDevice::setViewportOrigin(int, int) {}

// Four characters at size 10 give height 10, width 20, ascent 8, descent 2 and character width 5.
// Null or empty text measures 0 throughout, and any output pointer may be null. Angle and font do
// not change the result.
void nullDevice::textExtent(const char* text, int size, int, int* height, int* width, int* ascent, int* charWidth,
                            int* ascentAgain, int* descent, int* internalLeading, const fontSpec*, int) {
    const long n = text ? static_cast<long>(std::strlen(text)) : 0;
    const int h = n ? size : 0;
    const int a = h * 4 / 5;
    if (height) *height = h;
    // Multiplies before halving, so an odd size loses at most half a unit for the whole text: 3
    // characters at size 5 give 7, where 3 times a halved 2 would give 6.
    if (width) *width = static_cast<int>(n * size / 2);
    if (ascent) *ascent = a;
    if (charWidth) *charWidth = n ? size / 2 : 0;
    if (ascentAgain) *ascentAgain = a;
    // Taken as the remainder, so ascent and descent add up to the height despite rounding: size 12
    // gives 9 and 3.
    if (descent) *descent = h - a;
    if (internalLeading) *internalLeading = 0;
}

int nullDevice::isTextLegible(int height) { return height >= 4 ? 1 : 0; }
int nullDevice::drawText(const char*, int, int, int, int, int, int, int, int) { return 0; }
// Answers 1 where `drawText` answers 0; the recording device returns the same values, so callers
// take the same path on both devices.
int nullDevice::drawTextClipped(const char*, int, int, int, int, const fontSpec*, box*, int) { return 1; }
int nullDevice::fillTriangle(point*, point*, point*, const COLORREF*) { return 0; }

// A line is cut at 511 characters. The polygon and polyline calls, whose length grows with the
// number of points, build their own strings instead.
void recordingDevice::log(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    calls.emplace_back(line);
}

std::string recordingDevice::text() const {
    std::string all;
    for (const std::string& c : calls) {
        // The newline goes between entries only, so the text has none at its end and an empty log
        // gives an empty string.
        if (!all.empty()) all += '\n';
        all += c;
    }
    return all;
}

int recordingDevice::count(const std::string& word) const {
    int n = 0;
    for (const std::string& c : calls) {
        if (c.compare(0, word.size(), word) == 0 && (c.size() == word.size() || c[word.size()] == ' ')) ++n;
    }
    return n;
}

// Logs the new colour, then lets the base class store it and return the previous one; the other
// state setters work the same way.
COLORREF recordingDevice::setPenColor(COLORREF c) {
    log("pen %06X", static_cast<unsigned>(c));
    return nullDevice::setPenColor(c);
}
COLORREF recordingDevice::setFillColor(COLORREF c) {
    log("fillcolor %06X", static_cast<unsigned>(c));
    return nullDevice::setFillColor(c);
}
int recordingDevice::setLineStyle(int style) {
    log("linestyle %d", style);
    return nullDevice::setLineStyle(style);
}
int recordingDevice::setRasterOp(int op) {
    log("rop %d", op);
    return nullDevice::setRasterOp(op);
}
int recordingDevice::setLineWidth(int width) {
    log("linewidth %d", width);
    return nullDevice::setLineWidth(width);
}
void recordingDevice::setFont(const fontSpec* fspec) {
    // A null font leaves no line in the log but is still passed on to the base class.
    if (fspec) log("font %s %d %d", fspec->face.c_str(), fspec->size, fspec->angle);
    nullDevice::setFont(fspec);
}
int recordingDevice::drawLine(int x1, int y1, int x2, int y2) {
    log("line %d %d %d %d", x1, y1, x2, y2);
    return 0;
}
int recordingDevice::lineTo(int x, int y) {
    log("lineto %d %d", x, y);
    return 0;
}
int recordingDevice::drawGappedLine(int x1, int y1, int x2, int y2) {
    log("gappedline %d %d %d %d", x1, y1, x2, y2);
    return 0;
}
int recordingDevice::drawArc(point* s, point* m, point* e) {
    log("arc %d %d %d %d %d %d", s->x, s->y, m->x, m->y, e->x, e->y);
    return 0;
}
int recordingDevice::drawRect(box* r) {
    log("rect %d %d %d %d", r->x1, r->y1, r->x2, r->y2);
    return 0;
}
int recordingDevice::drawCircle(point* c, int radius) {
    log("circle %d %d %d", c->x, c->y, radius);
    return 0;
}
int recordingDevice::drawText(const char* text, int x, int y, int size, int hJust, int vJust, int angle, int mirrored,
                              int) {
    // The justifications are character codes and are printed as letters; null text is logged as
    // empty.
    log("text %d %d %d %c%c %d %d %s", x, y, size, hJust, vJust, angle, mirrored, text ? text : "");
    return 0;
}
int recordingDevice::drawTextClipped(const char* text, int x, int y, int hJust, int vJust, const fontSpec*, box*, int) {
    log("cliptext %d %d %c%c %s", x, y, hJust, vJust, text ? text : "");
    return 1;
}
// Without a fill colour the line shows the device's current one, so the log always holds the
// colour that applies. The other fill calls do the same.
int recordingDevice::fillTriangle(point* a, point* b, point* c, const COLORREF* fill) {
    log("triangle %d %d %d %d %d %d %06X", a->x, a->y, b->x, b->y, c->x, c->y,
        static_cast<unsigned>(fill ? *fill : fillColor));
    return 0;
}
int recordingDevice::fillRect(box* r, const COLORREF* fill) {
    log("fillrect %d %d %d %d %06X", r->x1, r->y1, r->x2, r->y2, static_cast<unsigned>(fill ? *fill : fillColor));
    return 0;
}
// The whole polygon is one entry however many points it has, as in "fillpolygon 0 0 10 0 10 10
// 0000FF".
int recordingDevice::fillPolygon(point* pts, int n, const COLORREF* fill) {
    std::string line = "fillpolygon";
    for (int i = 0; i < n; ++i) line += " " + std::to_string(pts[i].x) + " " + std::to_string(pts[i].y);
    char colour[16];
    std::snprintf(colour, sizeof colour, " %06X", static_cast<unsigned>(fill ? *fill : fillColor));
    calls.push_back(line + colour);
    return 0;
}
int recordingDevice::drawPolyline(point* pts, int n) {
    std::string line = "polyline";
    for (int i = 0; i < n; ++i) line += " " + std::to_string(pts[i].x) + " " + std::to_string(pts[i].y);
    calls.push_back(line);
    return 0;
}
int recordingDevice::fillCircle(point* c, int radius, const COLORREF* fill) {
    log("fillcircle %d %d %d %06X", c->x, c->y, radius, static_cast<unsigned>(fill ? *fill : fillColor));
    return 0;
}
int recordingDevice::eraseLine(int x1, int y1, int x2, int y2) {
    log("eraseline %d %d %d %d", x1, y1, x2, y2);
    return 0;
}
int recordingDevice::eraseRect(box* r) {
    log("eraserect %d %d %d %d", r->x1, r->y1, r->x2, r->y2);
    return 0;
}
int recordingDevice::eraseCircle(point* c, int radius) {
    log("erasecircle %d %d %d", c->x, c->y, radius);
    return 0;
}
int recordingDevice::eraseText(const char* text, int x, int y, int size, int hJust, int vJust, int angle,
                               int mirrored) {
    log("erasetext %d %d %d %c%c %d %d %s", x, y, size, hJust, vJust, angle, mirrored, text ? text : "");
    return 0;
}
int recordingDevice::drawHandle(point* p, int w, int h) {
    log("handle %d %d %d %d", p->x, p->y, w, h);
    return 0;
}
// A null area stands for the whole surface and is logged as "invalidate all" with the erase flag.
void recordingDevice::invalidate(box* area, int erase) {
    if (area) log("invalidate %d %d %d %d %d", area->x1, area->y1, area->x2, area->y2, erase);
    else log("invalidate all %d", erase);
}
