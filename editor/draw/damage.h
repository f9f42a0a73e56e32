// The areas an edit changed on the page, gathered while the edit runs. The page model draws its
// edits on nothing that a user sees: where an item used to erase itself or invalidate its area on
// the screen, it now does so on the page's `damageRecorder`, which paints nothing and keeps the
// boxes. The page hands them to the windows that show it with its change notice, and each window
// repaints what it shows of them.
#pragma once

#include <vector>

#include "editor/draw/drawenv.h"

// A list of boxes without repeats: a box inside one held adds nothing, and boxes inside a new one
// go. Boxes are kept with x1 <= x2 and y1 <= y2; beyond `maxBoxes` they become the one box
// around them all.
class boxList {
public:
    static constexpr std::size_t maxBoxes = 64;
    void add(const box& area);
    void clear() { boxes_.clear(); }
    bool empty() const { return boxes_.empty(); }
    const std::vector<box>& boxes() const { return boxes_; }

private:
    std::vector<box> boxes_;
};

// A device that paints nothing and keeps, as a box each, what it was asked to invalidate, erase or
// draw (a line inflated by its width, a text by its measured extent in every direction). Texts are
// measured by the measuring device, so that items lay themselves out here as they do in a window.
class damageRecorder : public drawenv {
public:
    boxList damaged;

    void invalidate(box* area, int erase) override;
    void textExtent(const char* text, int size, int angle, int* height, int* width, int* ascent, int* charWidth,
                    int* ascentAgain, int* descent, int* internalLeading, const fontSpec* fspec,
                    int fullWidth) override;
    int isTextLegible(int height) override;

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
    int drawRoundRect(box* r, int rx, int ry) override;
    int fillRoundRect(box* r, int radius, const COLORREF* fill) override;
    int fillTriangle(point* a, point* b, point* c, const COLORREF* fill) override;
    int fillRect(box* r, const COLORREF* fill) override;
    int fillPolygon(point* pts, int n, const COLORREF* fill) override;
    int drawPolyline(point* pts, int n) override;
    int fillCircle(point* centre, int radius, const COLORREF* fill) override;
    int drawBitmap(XDibImage* image, box* r) override;
    int drawMetafile(XMetafile* picture, box* r) override;
    int drawHandle(point* p, int w, int h) override;

    int eraseLine(int x1, int y1, int x2, int y2) override;
    int eraseLineTo(int x, int y) override;
    int eraseGappedLine(int x1, int y1, int x2, int y2) override;
    int eraseArc(point* start, point* mid, point* end) override;
    int eraseRect(box* r) override;
    int eraseRoundRect(box* r, int rx, int ry) override;
    int eraseFilledRect(box* r) override;
    int eraseFilledRoundRect(box* r, int radius) override;
    int eraseFilledCircle(point* centre, int radius) override;
    int eraseCircle(point* centre, int radius) override;
    int eraseText(const char* text, int x, int y, int size, int hJust, int vJust, int angle, int mirrored) override;

private:
    point last_;  // where lineTo goes on from
    void addBox(int x1, int y1, int x2, int y2, int margin);
    void addPoints(const point* pts, int n, int margin);
    void addText(const char* text, int x, int y, int size);
    int margin() const { return (lineWidth > 0 ? lineWidth : 1) + 1; }
};
