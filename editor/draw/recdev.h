// Two screenless devices. `nullDevice` keeps the drawing state (its setters store the new value and
// return the previous one), measures text with fixed metrics and draws nothing: a netlister or a
// batch job can let items draw without a window. `recordingDevice` adds a log of every drawing call
// as one text line each ("line 0 0 10 10"), so that tests can check what an item drew.
//
// Fixed text metrics, for a text of n characters at size s: height s, width n * s / 2, ascent
// s * 4 / 5, descent s - ascent, character width s / 2, no internal leading.
#pragma once

#include <string>
#include <vector>

#include "editor/draw/drawenv.h"

class nullDevice : public drawenv {
public:
    int deviceWidth = 280;  // millimetres, as a window device reports its surface
    int deviceHeight = 200;

    COLORREF setPenColor(COLORREF c) override;
    COLORREF setFillColor(COLORREF c) override;
    int setLineStyle(int style) override;
    int setRasterOp(int op) override;
    int setLineWidth(int width) override;
    void getDeviceSize(int* width, int* height) override;
    void setViewportOrigin(int x, int y) override;
    void textExtent(const char* text, int size, int angle, int* height, int* width, int* ascent, int* charWidth,
                    int* ascentAgain, int* descent, int* internalLeading, const fontSpec* fspec,
                    int fullWidth) override;
    int isTextLegible(int height) override;
    int drawText(const char* text, int x, int y, int size, int hJust, int vJust, int angle, int mirrored,
                 int ignored) override;
    int drawTextClipped(const char* text, int x, int y, int hJust, int vJust, const fontSpec* fspec, box* clip,
                        int ignored) override;
    int fillTriangle(point* a, point* b, point* c, const COLORREF* fill) override;
};

class recordingDevice : public nullDevice {
public:
    std::vector<std::string> calls;

    void clear() { calls.clear(); }
    // The calls joined with "\n".
    std::string text() const;
    // Number of logged calls that begin with the word.
    int count(const std::string& word) const;

    COLORREF setPenColor(COLORREF c) override;
    COLORREF setFillColor(COLORREF c) override;
    int setLineStyle(int style) override;
    int setRasterOp(int op) override;
    int setLineWidth(int width) override;
    void setFont(const fontSpec* fspec) override;
    int drawLine(int x1, int y1, int x2, int y2) override;
    int lineTo(int x, int y) override;
    int drawGappedLine(int x1, int y1, int x2, int y2) override;
    int drawArc(point* start, point* mid, point* end) override;
    int drawRect(box* r) override;
    int drawCircle(point* centre, int radius) override;
    int drawText(const char* text, int x, int y, int size, int hJust, int vJust, int angle, int mirrored,
                 int ignored) override;
    int drawTextClipped(const char* text, int x, int y, int hJust, int vJust, const fontSpec* fspec, box* clip,
                        int ignored) override;
    int fillTriangle(point* a, point* b, point* c, const COLORREF* fill) override;
    int fillRect(box* r, const COLORREF* fill) override;
    int fillPolygon(point* pts, int n, const COLORREF* fill) override;
    int drawPolyline(point* pts, int n) override;
    int fillCircle(point* centre, int radius, const COLORREF* fill) override;
    int eraseLine(int x1, int y1, int x2, int y2) override;
    int eraseRect(box* r) override;
    int eraseCircle(point* centre, int radius) override;
    int eraseText(const char* text, int x, int y, int size, int hJust, int vJust, int angle, int mirrored) override;
    int drawHandle(point* p, int w, int h) override;
    void invalidate(box* area, int erase) override;

private:
    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// Makes a device the current and the measuring device for one scope and puts the previous ones
// back (tests draw on it and lay texts out with its fixed metrics).
class currentDeviceScope {
public:
    explicit currentDeviceScope(drawenv* device)
        : previous_(setCurrentDevice(device)), previousMeasuring_(setMeasuringDevice(device)) {}
    ~currentDeviceScope() {
        setMeasuringDevice(previousMeasuring_);
        setCurrentDevice(previous_);
    }
    currentDeviceScope(const currentDeviceScope&) = delete;
    currentDeviceScope& operator=(const currentDeviceScope&) = delete;

private:
    drawenv* previous_;
    drawenv* previousMeasuring_;
};
