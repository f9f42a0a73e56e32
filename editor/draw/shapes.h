// Polylines, arcs and circles: the line shapes of symbol graphics and of graphic items on pages.
//
// Records (the first number is written 0 and not read; " d_info:... " only with own display
// properties):
//   polyline  "v 0 x y", then one "x y" line per further vertex, then ";"
//   arc       "a 0 sx sy mx my ex ey "
//   circle    "c 0 cx cy r"
#pragma once

#include <vector>

#include "editor/draw/gprim.h"

class polyline : public gprim {
public:
    int grabbedVertex = -1;  // the vertex an interactive resize drags

    explicit polyline(int layer = 34) : gprim(layer) {}
    int vertexCount() const { return int(vertices_.size()); }
    point* vertex(int i);  // the vertex itself (null outside the list)
    void appendVertex(point p) { vertices_.push_back(p); }
    void deleteVertex(int i);

    gprim* clone() const override;
    point* originRef() override { return vertices_.empty() ? nullptr : &vertices_[0]; }
    void setOrigin(point*) override {}
    char recordLetter() const override { return 'v'; }
    int supportsArrowHeads() override { return 1; }
    int translate(point* delta) override;
    int moveTo(point* p) override;
    int rotate90(point* pivot, int ignored) override;
    int mirror(point* pivot, int* minX) override;
    int getBounds(int* x1, int* y1, int* x2, int* y2) override;
    box* boundsBox(box* out) override;
    int insideBox(box* r) override;
    int hitTest(point* p, int tolerance, pickRecord* out) override;
    int distanceToShape(point* p, point* offset, point* pivot, int angle, int mirrored) override;
    int getHandles(point** points, int** kinds) override;
    int beginResize(point* grab, int kind) override;
    int resizeTo(point* p, int kind) override;
    int drawWith(drawenv* dev, const displayInfo* d, point* offset, point* pivot, int angle, int mirrored, int copyMode,
                 int keepColour, int fill, box* clip) override;
    int drawRubberBand(drawenv* dev, point* offset) override;
    int eraseAt(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) override;
    int invalidate(drawenv* dev, point* offset) override;
    int parseRecord(zfile* f, char* line, int len, int* err) override;
    int writeRecord(zfile* f) override;

private:
    std::vector<point> placed(point* offset, point* pivot, int angle, int mirrored) const;
    void drawArrows(drawenv* dev, const displayInfo& d, std::vector<point>& pts);
    std::vector<point> vertices_;
};

class arc : public gprim {
public:
    point start, mid, end;

    explicit arc(int layer = 34) : gprim(layer) {}
    gprim* clone() const override;
    point* originRef() override { return &start; }
    void setOrigin(point* p) override {
        if (p) start = *p;
    }
    char recordLetter() const override { return 'a'; }
    int supportsFill() override { return 0; }
    // 1 when p lies on the arc within t (a degenerate arc is its straight line).
    int isOnArc(const point& p, int t, pickRecord* out);
    int translate(point* delta) override;
    int moveTo(point* p) override;
    int rotate90(point* pivot, int ignored) override;
    int mirror(point* pivot, int* minX) override;
    int getBounds(int* x1, int* y1, int* x2, int* y2) override;
    box* boundsBox(box* out) override;
    int insideBox(box* r) override;
    int hitTest(point* p, int tolerance, pickRecord* out) override;
    int distanceToShape(point* p, point* offset, point* pivot, int angle, int mirrored) override;
    int getHandles(point** points, int** kinds) override;
    int beginResize(point* grab, int kind) override;
    int resizeTo(point* p, int tolerance) override;
    int drawWith(drawenv* dev, const displayInfo* d, point* offset, point* pivot, int angle, int mirrored, int copyMode,
                 int keepColour, int fill, box* clip) override;
    int drawRubberBand(drawenv* dev, point* offset) override;
    int rotateFits(point* pivot, point* anchor, point* min) override;
    int mirrorFits(point* pivot, point* anchor, point* min) override;
    int parseRecord(zfile* f, char* line, int len, int* err) override;
    int writeRecord(zfile* f) override;

private:
    bool degenerate() const;
};

class circle : public gprim {
public:
    point centre;
    int radius = 0;

    explicit circle(int layer = 34) : gprim(layer) {}
    gprim* clone() const override;
    point* originRef() override { return &centre; }
    void setOrigin(point* p) override {
        if (p) centre = *p;
    }
    char recordLetter() const override { return 'c'; }
    int translate(point* delta) override;
    int moveTo(point* p) override;
    int rotate90(point* pivot, int ignored) override;
    int mirror(point* pivot, int* minX) override;
    int getBounds(int* x1, int* y1, int* x2, int* y2) override;
    box* boundsBox(box* out) override;
    int insideBox(box* r) override;
    int hitTest(point* p, int tolerance, pickRecord* out) override;
    int distanceToShape(point* p, point* offset, point* pivot, int angle, int mirrored) override;
    int getHandles(point** points, int** kinds) override;
    int beginResize(point*, int) override { return 3; }
    int resizeTo(point* p, int kind) override;
    int drawWith(drawenv* dev, const displayInfo* d, point* offset, point* pivot, int angle, int mirrored, int copyMode,
                 int keepColour, int fill, box* clip) override;
    int drawRubberBand(drawenv* dev, point* offset) override;
    int eraseAt(drawenv* dev, point* offset, point* pivot, int angle, int mirrored) override;
    int eraseWith(drawenv* dev, const displayInfo* d, point* offset, point* pivot, int angle, int mirrored) override;
    int parseRecord(zfile* f, char* line, int len, int* err) override;
    int writeRecord(zfile* f) override;
};

// Device state that a primitive sets while it draws and puts back when it is done.
class penScope {
public:
    penScope(drawenv* dev, const displayInfo& d, int keepColour);
    ~penScope();
    penScope(const penScope&) = delete;
    penScope& operator=(const penScope&) = delete;

private:
    drawenv* dev_;
    COLORREF pen_ = 0, fill_ = 0;
    int width_ = 0, style_ = 0, keep_ = 0;
};

// Rubber-band state: not-xor, the RUBBERBAND layer's colour and width (or width 0), and its style
// (dashed when the device asks for it or FORCEMONO is on).
class rubberBandScope {
public:
    explicit rubberBandScope(drawenv* dev, bool zeroWidth = false);
    ~rubberBandScope();
    rubberBandScope(const rubberBandScope&) = delete;
    rubberBandScope& operator=(const rubberBandScope&) = delete;

private:
    drawenv* dev_;
    COLORREF pen_ = 0;
    int width_ = 0, style_ = 0, rop_ = 0;
};
