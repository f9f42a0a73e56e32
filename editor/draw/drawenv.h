// The editor's one drawing interface. Every item, the grid, selection handles, rubber-band outlines,
// printed pages and DXF files are produced by calling the operations of `drawenv`; nothing above
// this layer talks to a drawing system. `drawenv` holds the drawing state (colours, line style and
// width, raster operation, font, view and zoom, units) and gives every operation a neutral body, so
// that a device overrides only what it supports. The concrete devices (window, dialog preview,
// printer, DXF file) live in their own libraries above this one; this library stays free of any
// window or drawing system so that the page model can link it without a screen.
//
// Some operations are known by other names in the wire, bus, block and library code:
// logicalToDevice = toDevicePoint, zoomToArea = zoomToBox.
//
// Setters return the previous value so that callers restore it. The base setters keep the state as
// it is and return it: a device that does not support a setting keeps the neutral default.
#pragma once

#include <cstdint>
#include <string>

#include "editor/foundation/geometry.h"
#include "platform/base/types.h"

class list2p;
class XDibImage;  // picture data, defined with the image support
class XMetafile;
struct deviceFont;  // the drawing system's description of a chosen font (devices define it)

// Line styles and raster operations of the drawing state.
enum : int { SOLIDLINE = 0, DASHEDLINE = 1, DOTTEDLINE = 2 };
enum : int {
    ROP_COPY = 0,
    ROP_MERGE = 1,
    ROP_XOR = 2,
    ROP_MASKNOTPEN = 3,
    ROP_NOTCOPY = 4,
    ROP_NOTMERGE = 5,
    ROP_NOTXOR = 6,
    ROP_MASK = 7,
    ROP_INVERT = 8
};

// Face, nominal size and angle (tenths of a degree) of a text. Equal when the faces are equal
// without regard to case and size and angle are equal.
struct fontSpec {
    std::string face;
    int size = 0;
    int angle = 0;

    bool operator==(const fontSpec& other) const;
    bool operator!=(const fontSpec& other) const { return !(*this == other); }
};

// What a window shows of the drawing: the part of the page in view, the zoom and the units. It is
// apart from the pen so that a window keeps (and saves, and gives back) its view while the items it
// draws change the pen as they please; two windows on one page have two views.
struct viewState {
    point viewOrigin;   // logical coordinate at the top-left corner of the view
    int viewWidth = 0;  // logical size of the view at the current zoom
    int viewHeight = 0;
    int pageWidth = 0;  // logical size of the drawing at zoom 100
    int pageHeight = 0;
    int zoom = 100;          // percent; below 10 only where a zoom to an area needs it
    int reservedBottom = 0;  // device pixels at the bottom of a window that are not view
    int unitLetter = 'i';    // 'i' inches; any other letter metric
    int scale = 10;          // units scale; never below 1

    // The visible area in logical coordinates (origin to origin + size).
    box visibleArea() const;
};

// The pen: what the next drawing operation paints with. Items set it and put it back.
struct penState {
    COLORREF penColor = 0;
    COLORREF fillColor = 0;
    int lineStyle = SOLIDLINE;
    int lineWidth = 1;
    int rasterOp = ROP_COPY;
    int fontCharWidth = 0;    // character width asked for when the font was made (0: the font's own)
    int fontHeight = 0;       // pixel height of the current font
    fontSpec font;            // font of the next text operation
    int highlightDashed = 0;  // rubber-band outlines dashed instead of in their layer's style
    int fontFaceMatched = 0;  // the device really chose the requested face
};

// A device: the view, the pen and the operations. Every drawing operation of an item takes the
// device it draws on; nothing below the program's windows reaches a device on its own.
class drawenv : public viewState, public penState {
public:
    viewState& view() { return *this; }
    const viewState& view() const { return *this; }
    penState& pen() { return *this; }
    const penState& pen() const { return *this; }

    // The font starts as the face and size of the TEXT1 layer.
    drawenv();
    virtual ~drawenv();
    drawenv(const drawenv&) = delete;
    drawenv& operator=(const drawenv&) = delete;

    // --- state and view ---------------------------------------------------------------------
    virtual COLORREF backgroundColor();  // the colour of the BACKGROUND layer
    virtual void getView(point* origin, point* size, int ignored);
    // What the device shows of the page, as it maps it (getView's origin and size). A window keeps
    // the zoom the same across and down, so it may show more than the extent the view was asked
    // to take in.
    box shownArea();
    virtual void getDeviceSize(int* width, int* height);  // physical size; base: nothing written
    virtual int setUnits(int unit, int newScale);
    virtual void setPageOffset(double x, double y, int isMetric);
    virtual int beginDraw(int ownDC, box* paintArea, void* context);
    virtual int endDraw(int release, box* invalidateArea);
    virtual int beginPage();
    virtual int endPage(int again);
    virtual void zoomToArea(box* area);
    virtual void zoomBy(int percent, point* centre);
    virtual int scrollToShow(point* p);
    virtual void scrollBy(int dx, int dy);
    virtual int setPageSize(int width, int height);
    virtual COLORREF setPenColor(COLORREF c);
    virtual COLORREF setFillColor(COLORREF c);
    virtual void setFont(const fontSpec* fspec);
    virtual int setLineStyle(int style);
    virtual int setRasterOp(int op);
    virtual int setLineWidth(int width);
    virtual int setView(point* origin, point* size);
    virtual int setClip(box* area);
    virtual int eraseBackground(box* area);
    virtual void deviceToLogical(point* p);
    virtual void logicalToDevice(point* p);
    virtual void setViewportOrigin(int x, int y);  // base: nothing (every device supplies it)
    // Logical size and metrics of a text; the first four out-values are always written (all 0 for
    // an empty text), the last three only when given. Base: all 0.
    virtual void textExtent(const char* text, int size, int angle, int* height, int* width, int* ascent, int* charWidth,
                            int* ascentAgain, int* descent, int* internalLeading, const fontSpec* fspec, int fullWidth);
    // An extent at least as large as `text`'s in height and in width (of the same signs), with the
    // font's figures the same: a box laid out with it holds the box `text` itself has there. Bounds
    // found without measuring each text (a fit's extents) ask for it. Base: the text's own extent.
    virtual void textExtentBound(const char* text, int size, int angle, int* height, int* width, int* ascent,
                                 int* charWidth, int* ascentAgain, int* descent, int* internalLeading,
                                 const fontSpec* fspec, int fullWidth);
    virtual void logicalToDeviceDistance(int* dx, int* dy);
    virtual void getFontMetrics(const fontSpec* fspec, deviceFont* out, int size);
    virtual COLORREF nearestColor(COLORREF c);
    virtual void getResolution(int* dpiX, int* dpiY);
    virtual int drawGrid(box* area);
    virtual int isTextLegible(int height);
    virtual int copyToClipboard(box* area);
    virtual void invalidate(box* area, int erase);
    virtual void update();
    // A copy of the device's pixels as they stand, to paint an area from again while what lies
    // under a drag does not change (`paintFromBackdrop`) instead of drawing the items there once
    // more. The copy holds only for the view it was taken at: a paint after a scroll or a zoom
    // gets 0 and draws. Base: none is kept (0).
    virtual int keepBackdrop();
    virtual int paintFromBackdrop(const box& area);
    virtual void dropBackdrop();

    // --- drawing ----------------------------------------------------------------------------
    virtual int drawLine(int x1, int y1, int x2, int y2);
    virtual int lineTo(int x, int y);
    virtual int drawArrowHead(point* a, point* b, point* tip, int style);
    virtual int drawArrow(point* from, point* to, int width, int length, int ends, int style, int noShaft);
    virtual int drawGappedLine(int x1, int y1, int x2, int y2);
    virtual int drawArc(point* start, point* mid, point* end);
    virtual int drawRect(box* r);
    virtual int drawCircle(point* centre, int radius);
    // hJust 'l', 'c' or 'r'; vJust 'b', 't' or any other letter for the baseline.
    virtual int drawText(const char* text, int x, int y, int size, int hJust, int vJust, int angle, int mirrored,
                         int ignored);
    virtual int drawTextClipped(const char* text, int x, int y, int hJust, int vJust, const fontSpec* fspec, box* clip,
                                int ignored);
    virtual int drawRoundRect(box* r, int rx, int ry);
    virtual int fillRoundRect(box* r, int radius, const COLORREF* fill);
    virtual int fillTriangle(point* a, point* b, point* c, const COLORREF* fill);
    virtual int fillRect(box* r, const COLORREF* fill);
    virtual int fillPolygon(point* pts, int n, const COLORREF* fill);
    virtual int drawPolyline(point* pts, int n);
    virtual int fillCircle(point* centre, int radius, const COLORREF* fill);
    virtual int drawBitmap(XDibImage* image, box* r);
    virtual int drawMetafile(XMetafile* picture, box* r);

    // Erase forms: the same shape in the background colour with the copy raster operation; the pen
    // colour and raster operation found are put back. The base forms do nothing.
    virtual int eraseLine(int x1, int y1, int x2, int y2);
    virtual int eraseLineTo(int x, int y);
    virtual int eraseGappedLine(int x1, int y1, int x2, int y2);
    virtual int eraseArc(point* start, point* mid, point* end);
    virtual int eraseRect(box* r);
    virtual int eraseRoundRect(box* r, int rx, int ry);
    virtual int eraseFilledRect(box* r);
    virtual int eraseFilledRoundRect(box* r, int radius);
    virtual int eraseFilledCircle(point* centre, int radius);
    virtual int eraseCircle(point* centre, int radius);
    virtual int eraseText(const char* text, int x, int y, int size, int hJust, int vJust, int angle, int mirrored);
    virtual int paintBackgroundOn(void* deviceContext, box* r);
    virtual int drawHandle(point* p, int w, int h);

    // A length in the drawing's nominal unit as logical units: value x 10, x 4 more on metric
    // drawings, divided by the scale (truncating).
    int toLogical(int value) const;
};

// The device of the window being drawn, which the program's window sets while it draws (print,
// export and previews put the previous one back when they are done). The page model never reads
// it: every drawing operation of an item is given its device.
extern drawenv* currentDevice;
drawenv* setCurrentDevice(drawenv* device);

// The device that measures texts in logical units for the layout of texts and the bounds of items
// (null: texts measure empty). Bounds must not depend on the window that happens to draw, or two
// windows and the page's spatial index would disagree on where an item lies; the program sets one
// device for the run (the editor its first window's, tests a null device).
drawenv* measuringDevice();
drawenv* setMeasuringDevice(drawenv* device);

// Centre and radius of the circle through three points. Collinear or repeated points give radius 0
// and centre p2. The products are formed in 64 bits, so any 32-bit coordinates are safe; a centre
// or radius beyond the 32-bit range is clamped. Returns 0.
int circleThrough3Points(const point* p1, const point* p2, const point* p3, int* cx, int* cy, int* radius);

// Thousandths of an inch as typographic points.
double milsToPoints(double value);

// Appends to `into` each element of `from` that `into` does not hold yet, then empties `from`
// (its nodes, never the elements).
void listMergeUnique(list2p* into, list2p* from);
