// The DXF device: everything drawn on it becomes an entity of a text DXF drawing of release 11/12
// ("AC1009") with one layer "0", no blocks, one text style and three line types of its own.
// Colours become colour numbers, wide lines polylines with a width, filled shapes SOLID entities or
// wide polylines. The drawing's y axis points down and the DXF one up, so each page is mirrored
// into its view extent; later pages stack upwards.
//
// The file is written through the suite's file replacement: into a temporary file beside it,
// put in place by `finish` when every write succeeded, so a failed export (a full disk) leaves any
// old file whole and is reported. Numbers are written in the C locale whatever the program's.
#pragma once

#include <memory>
#include <string>

#include "editor/draw/drawenv.h"

namespace plat {
class ReplaceFile;
}

class grDXF : public drawenv {
public:
    double dxfScale;
    double widthOut = 0.0;  // polyline width: lineWidth - 1 when above 0, else lineWidth
    char lineTypeName[100] = "SOLIDLINE";
    int penACI = 7;
    int fillACI;  // the colour number of the initial (black) fill colour to begin with
    int pageOffsetY = 0;
    int offsetX = 0;
    int lastOffsetY = 0;
    point current;  // lineTo's position, in output coordinates before scaling
    int headerPending = 1;

    // Opens the replacement of `path`; error() tells when that failed (nothing is written then).
    grDXF(const std::string& path, double scale);
    ~grDXF() override;  // an export never finished leaves the old file as it was

    // 0, or the string-table number of the first failure (805 cannot open, 801 cannot write).
    int error() const { return error_; }
    // Puts the file in place: 0, or 801 / 805 (the temporary file is removed, the old file kept).
    int finish();

    static int colorToACI(COLORREF c);

    void getDeviceSize(int* width, int* height) override;
    int beginDraw(int ownDC, box* limits, void* context) override;
    int endDraw(int release, box* invalidateArea) override;
    int beginPage() override;
    int endPage(int again) override;
    COLORREF setPenColor(COLORREF c) override;
    COLORREF setFillColor(COLORREF c) override;
    int setLineStyle(int style) override;
    int setLineWidth(int width) override;
    int setView(point* origin, point* size) override;
    int setClip(box* area) override;
    void setViewportOrigin(int x, int y) override;
    void textExtent(const char* text, int size, int angle, int* height, int* width, int* ascent, int* charWidth,
                    int* ascentAgain, int* descent, int* internalLeading, const fontSpec* fspec,
                    int fullWidth) override;
    int drawLine(int x1, int y1, int x2, int y2) override;
    int lineTo(int x, int y) override;
    int drawArrow(point* from, point* to, int width, int length, int ends, int style, int noShaft) override;
    int drawRoundRect(box* r, int rx, int ry) override;
    int drawGappedLine(int x1, int y1, int x2, int y2) override;
    int drawArc(point* start, point* mid, point* end) override;
    int drawRect(box* r) override;
    int drawCircle(point* centre, int radius) override;
    int fillCircle(point* centre, int radius, const COLORREF* fill) override;
    int fillRect(box* r, const COLORREF* fill) override;
    int fillTriangle(point* a, point* b, point* c, const COLORREF* fill) override;
    int fillPolygon(point* pts, int n, const COLORREF* fill) override;
    int drawPolyline(point* pts, int n) override;
    int drawText(const char* text, int x, int y, int size, int hJust, int vJust, int angle, int mirrored,
                 int ignored) override;
    int drawTextClipped(const char* text, int x, int y, int hJust, int vJust, const fontSpec* fspec, box* clip,
                        int ignored) override;
    int drawBitmap(XDibImage* image, box* r) override;
    int drawMetafile(XMetafile* picture, box* r) override;

private:
    bool hasFile() const { return out_ != nullptr && error_ == 0; }
    void put(const std::string& text);
    void flushBuffer();
    struct dpoint {
        double x, y;
    };
    point toOutput(int x, int y) const;  // clamped, mirrored, page-offset; not scaled
    bool outsideClip(int x, int y) const;
    void polylineHead(int aci, double width, bool closed);
    void vertex(double x, double y, double bulge);
    void seqEnd();
    void lineEntity(point a, point b);
    int solid(point a, point b, point c, point d);
    int triangulate(const point* pts, int n, const COLORREF* fill);
    int textEntity(const char* text, double x, double y, double h, int angleTenths, int hJust, int vJust, int mirrored);

    std::unique_ptr<plat::ReplaceFile> out_;
    std::string buffer_;
    int error_ = 0;
    bool finished_ = false;
    std::unique_ptr<box> clipBox_;
};
