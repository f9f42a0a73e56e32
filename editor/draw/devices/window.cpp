/*
 * Draws page content into a window through a device context that beginDraw obtains and endDraw
 * gives up, with outer contexts kept on a stack while passes nest. The mapping between page units
 * and pixels comes from the view extents, viewOrigin and a viewport shift; zooming and scrolling
 * change these and need an open pass. Scrolling past the page's corner is held in overscroll,
 * bounded by scrollMargin, while viewOrigin stays at zero. Conversions and invalidation also work
 * outside a pass by borrowing a context. A kept copy of the window's pixels can stand in for
 * redrawing while the view is unchanged. grODWin does the same drawing on a context attached
 * beforehand.
 */
#include "editor/draw/devices/window.h"

#include <algorithm>
#include <cstring>

#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "platform/gfx/device.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/cursor.h"

// Raised by the constructor and lowered by the destructor, so a count above zero tells that a
// device is still alive.
int liveWindowDevices = 0;

namespace {
// A zero or negative setting falls back to 10. Callers divide by the step, so it must never be
// zero.
int gridStep() { return cfg_GRIDSIZE.value > 0 ? cfg_GRIDSIZE.value : 10; }
// Rounds to the nearest multiple, halves upward: with g = 10, 24 gives 20 and 25 gives 30.
// Division cuts toward zero, so this holds for v >= 0 only; the callers pass values of at least 1.
int snap(int v, int g) { return (v + g / 2) / g * g; }
}  // namespace

grWindow::grWindow(HWND w) : window(w) { ++liveWindowDevices; }

grWindow::~grWindow() {
    --liveWindowDevices;
    dcStack.clear();
    dropBackdrop();
}

// Without a window the size is 0 by 0. The strip reserved at the bottom counts against the height
// only and cannot push it below zero: 600 pixels with 24 reserved give 576. Either pointer may be
// null.
void grWindow::getClientSize(int* width, int* height) {
    RECT rc{};
    if (window) GetClientRect(window, &rc);
    if (width) *width = rc.right - rc.left;
    if (height) *height = std::max(0, static_cast<int>(rc.bottom - rc.top) - reservedBottom);
}

// Runs f with a mapped context: the open pass's if there is one, otherwise one borrowed from the
// window for the length of the call. With no window or no context f does not run at all, so
// callers set their results beforehand. While f runs dc is set, so nested calls share the borrowed
// context.
template <class F>
void grWindow::withContext(F f) {
    if (dc) {
        f();
        return;
    }
    if (!window) return;
    dc = GetDC(window);
    if (!dc) return;
    // The borrowed context does not carry this view's mapping yet; conversions in f would use the
    // wrong scale and origin without it.
    applyMapping();
    f();
    ReleaseDC(window, dc);
    // Back to zero, since a nonzero dc is how the other methods recognise an open pass.
    dc = 0;
}

// Converts the two corners of the client area to page units. With no client area both corners are
// the same point and the box is empty.
box grWindow::visibleLogical() {
    int w = 0, h = 0;
    getClientSize(&w, &h);
    point a{0, 0}, b{w, h};
    deviceToLogical(&a);
    deviceToLogical(&b);
    return box{a.x, a.y, b.x, b.y};
}

// The origin is the corner that really shows, so it is negative while the margin past the page is
// in view. That differs from viewOrigin, which scrolling holds at zero or above.
void grWindow::getView(point* origin, point* size, int) {
    box v = visibleLogical();
    if (origin) *origin = point{v.x1, v.y1};
    if (size) *size = point{v.x2 - v.x1, v.y2 - v.y1};
}

// In millimetres, as HORZSIZE and VERTSIZE give them; 0 by 0 when no context can be had.
void grWindow::getDeviceSize(int* width, int* height) {
    int w = 0, h = 0;
    withContext([&] {
        w = GetDeviceCaps(dc, HORZSIZE);
        h = GetDeviceCaps(dc, VERTSIZE);
    });
    if (width) *width = w;
    if (height) *height = h;
}

int grWindow::setUnits(int unit, int newScale) {
    if (unit != unitLetter) {
        unitLetter = unit;
        viewWidth = toLogical(viewWidth);
        viewHeight = toLogical(viewHeight);
    }
    // A larger scale shrinks the extents in proportion: 1000 at scale 1 becomes 500 at scale 2.
    // The product is formed in double so that it cannot overflow an int. A scale below 1 is
    // ignored.
    if (newScale != scale && newScale >= 1) {
        viewWidth = static_cast<int>(static_cast<double>(viewWidth) * scale / newScale);
        viewHeight = static_cast<int>(static_cast<double>(viewHeight) * scale / newScale);
        scale = newScale;
    }
    if (dc) SetWindowExtEx(dc, viewWidth, viewHeight, nullptr);
    return 1;
}

int grWindow::beginDraw(int ownDC, box* paintArea, void* context) {
    if (dc) {
        // A nested pass: the outer context is put aside for endDraw to bring back. Stock objects
        // are selected into it first, because a pen or brush still selected in a context cannot be
        // deleted.
        dcStack.push_back({dc, dcIsOwn});
        selectStockObjects();
        dropObjects();
    }
    if (ownDC) {
        if (context) {
            dc = static_cast<HDC>(reinterpret_cast<std::uintptr_t>(context));
        } else {
            // A window not on screen yet (a design bound before its frame is shown and sized)
            // measures and maps on a screen DC: its pixel buffer is made once, at the size it is
            // shown at, and the whole window is painted then.
            dc = !window ? 0 : IsWindowVisible(window) ? GetDC(window) : GetDC(0);
            if (dc) ++ownDCCount;
        }
        dcIsOwn = 1;
    } else {
        if (context) {
            // The caller has already begun the paint. Its structure is copied so that rcPaint is
            // at hand for the paint area below.
            paintInfo = *static_cast<PAINTSTRUCT*>(context);
            dc = paintInfo.hdc;
        } else {
            dc = window ? BeginPaint(window, &paintInfo) : 0;
        }
        dcIsOwn = 0;
    }
    if (!dc) {
        // A nested pass that gets no context hands the outer one back, so that drawing can go on
        // there. The answer is 0 and drawDepth is not raised, so a failed begin takes no endDraw.
        if (!dcStack.empty()) {
            dc = dcStack.back().dc;
            dcIsOwn = dcStack.back().own;
            dcStack.pop_back();
            applyMapping();
        }
        return 0;
    }
    // The context just obtained does not have this device's font selected.
    if (gdiFont) SelectObject(dc, gdiFont);
    applyMapping();
    SetROP2(dc, R2_COPYPEN);
    // Kept in step with the mode set in the context on the line before.
    rasterOp = ROP_COPY;
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, backgroundColor());
    if (!ownDC && paintArea) {
        // The area reaches a pixel past the painted one on each side: zoomed out, a pixel holds
        // several page units, and an item whose point rounds into the painted pixels from just
        // outside them was left out (its pixels erased, not drawn again).
        const RECT& r = paintInfo.rcPaint;
        point inner{r.left, r.top}, a{r.left - 1, r.top - 1}, b{r.right + 1, r.bottom + 1};
        deviceToLogical(&inner);
        deviceToLogical(&a);
        deviceToLogical(&b);
        // Widens by at least one unit, but never past the scroll margin. With no margin, an inner
        // 40 whose outer pixel maps to 36 gives 36; zoomed in, where that pixel still maps to 40,
        // it gives 39; an inner 3 with outer -1 stops at 0. An inner edge already at the margin
        // stays as it is.
        a.x = inner.x > -scrollMargin.x ? std::max(std::min(a.x, inner.x - 1), -scrollMargin.x) : inner.x;
        a.y = inner.y > -scrollMargin.y ? std::max(std::min(a.y, inner.y - 1), -scrollMargin.y) : inner.y;
        *paintArea = box{a.x, a.y, b.x, b.y};
    }
    ++drawDepth;
    return 1;
}

void grWindow::textExtent(const char* text, int size, int angle, int* height, int* width, int* ascent, int* charWidth,
                          int* ascentAgain, int* descent, int* internalLeading, const fontSpec* fspec, int fullWidth) {
    // Measuring needs a context, so outside a pass one is opened just for this call and closed
    // again after it. Inside a pass, or when none can be opened, ownPass is false and nothing is
    // closed.
    const bool ownPass = !dc && window && beginDraw(1, nullptr, nullptr);
    grMSWBase::textExtent(text, size, angle, height, width, ascent, charWidth, ascentAgain, descent, internalLeading,
                          fspec, fullWidth);
    if (ownPass) endDraw(1, nullptr);
}

int grWindow::endDraw(int release, box* invalidateArea) {
    // Answers 1 when no pass is open. A pass that was ended answers 0, whether nested or
    // outermost.
    if (!dc) return 1;
    --drawDepth;
    selectStockObjects();
    if (release && window) {
        ReleaseDC(window, dc);
        --ownDCCount;
    }
    if (dcStack.empty()) {
        dc = 0;
    } else {
        dc = dcStack.back().dc;
        dcIsOwn = dcStack.back().own;
        dcStack.pop_back();
        // The outer pass goes on with its own context: objects are made anew for it, and the
        // mapping is set again because the inner pass may have zoomed or scrolled.
        dropObjects();
        applyMapping();
        SetTextColor(dc, penColor);
        SetROP2(dc, R2_COPYPEN);
        rasterOp = ROP_COPY;
    }
    // The box serves only as a flag; whatever it holds, the whole window is invalidated.
    if (invalidateArea && window) InvalidateRect(window, nullptr, TRUE);
    return 0;
}

// Works out the new zoom and both extents first and stores them together, so a refused step leaves
// the view as it was. At 10 percent or less only steps upward are taken.
bool grWindow::stepZoom(int percent) {
    if (!dc) return false;
    if (zoom <= 10 && percent < 0) return false;
    const int z = steppedZoom(percent);
    int w = 0, h = 0;
    // An extent below 10 units, or one that does not fit 16 bits, is refused.
    if (!extentsAt(z, &w, &h) || w < 10 || h < 10) return false;
    zoom = z;
    viewWidth = w;
    viewHeight = h;
    return true;
}

void grWindow::zoomBy(int percent, point* centre) {
    if (!stepZoom(percent)) return;
    viewportWidth = GetDeviceCaps(dc, HORZRES);
    viewportHeight = GetDeviceCaps(dc, VERTRES);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, viewWidth, viewHeight, nullptr);
    SetViewportExtEx(dc, viewportWidth, viewportHeight, nullptr);
    if (centre) {
        // The visible size is read after the new extents are set, since it has to be the size at
        // the new zoom.
        point size;
        getView(nullptr, &size, 0);
        // The allowance past the page's corner is set afresh from the new centre.
        viewOrigin = point{centre->x - size.x / 2, centre->y - size.y / 2};
        // A centre near the corner gives a negative origin. Centre 100 with 400 units visible
        // gives -100: the origin becomes 0 and overscroll takes the -100, shown as a viewport
        // shift of at most scrollMargin.
        if (viewOrigin.x < 0) {
            overscroll.x = viewOrigin.x;
            viewOrigin.x = 0;
        } else {
            overscroll.x = 0;
        }
        if (viewOrigin.y < 0) {
            overscroll.y = viewOrigin.y;
            viewOrigin.y = 0;
        } else {
            overscroll.y = 0;
        }
        // The base method is called on purpose: this class's own setViewportOrigin would take the
        // shift as the new scrollMargin.
        grMSWBase::setViewportOrigin(std::min(-overscroll.x, scrollMargin.x), std::min(-overscroll.y, scrollMargin.y));
    }
    SetWindowOrgEx(dc, viewOrigin.x, viewOrigin.y, nullptr);
}

void grWindow::scrollBy(int dx, int dy) {
    if (!dc) return;
    point origin;
    getView(&origin, nullptr, 0);
    // Once the whole margin shows, a further step back is dropped. The test uses the corner that
    // shows, since viewOrigin is already 0 there.
    if (viewOrigin.x + dx < 0 && origin.x <= -scrollMargin.x) dx = 0;
    if (viewOrigin.y + dy < 0 && origin.y <= -scrollMargin.y) dy = 0;
    // Keeps the far edge of the view at 32700 or less. With width 30000 and origin 2000, a step of
    // 1000 is cut to 700. The sum is formed in long long so that it cannot overflow.
    if (static_cast<long long>(viewWidth) + viewOrigin.x + dx > 32700)
        dx = std::max(0, 32700 - viewWidth - viewOrigin.x);
    if (static_cast<long long>(viewHeight) + viewOrigin.y + dy > 32700)
        dy = std::max(0, 32700 - viewHeight - viewOrigin.y);
    if (dx == 0 && dy == 0) return;
    // A view past the page's corner moves from where it shows: forward, the allowance is used up
    // first and only the remainder moves the origin.
    viewOrigin.x += overscroll.x + dx;
    viewOrigin.y += overscroll.y + dy;
    overscroll = point{0, 0};
    // With overscroll -30 and a step of 50 the origin ends at 20 and no allowance is left. A sum
    // of -100 with a margin of 40 leaves the origin at 0 and an allowance of -40.
    if (viewOrigin.x < 1) {
        overscroll.x = std::max(viewOrigin.x, -scrollMargin.x);
        viewOrigin.x = 0;
    }
    if (viewOrigin.y < 1) {
        overscroll.y = std::max(viewOrigin.y, -scrollMargin.y);
        viewOrigin.y = 0;
    }
    SetWindowOrgEx(dc, viewOrigin.x, viewOrigin.y, nullptr);
    grMSWBase::setViewportOrigin(std::min(-overscroll.x, scrollMargin.x), std::min(-overscroll.y, scrollMargin.y));
    if (window) InvalidateRect(window, nullptr, TRUE);
}

// Moves the view by a third of its size when the point lies near or beyond an edge, and answers 1;
// a point well inside answers 0. One axis moves per call, the horizontal one first, so a point off
// both ways needs a second call.
int grWindow::scrollToShow(point* p) {
    if (!dc || !p) return 0;
    const int g = gridStep();
    box v = visibleLogical();
    int mx = std::max(1, GetSystemMetrics(SM_CXHTHUMB) / 4), my = std::max(1, GetSystemMetrics(SM_CYVTHUMB) / 4);
    {
        // The edge zone is a quarter of a scroll thumb in pixels. Converting two points and
        // subtracting turns it into page units whatever the origin is.
        point a{0, 0}, b{mx, my};
        deviceToLogical(&a);
        deviceToLogical(&b);
        mx = b.x - a.x;
        my = b.y - a.y;
    }
    point o = viewOrigin;
    const int w3 = (v.x2 - v.x1) / 3, h3 = (v.y2 - v.y1) / 3;
    bool horizontal = true;
    // At origin 0 there is nothing further left to show, so the test fails and the other edges get
    // their turn.
    if (p->x <= v.x1 + mx && viewOrigin.x >= 1) {
        o.x = std::max(0, v.x1 - w3);
    } else if (p->x >= v.x2 - mx) {
        // With 0 to 900 visible and a zone of 10, a point at 895 moves the origin to 300, which
        // then shows 300 to 1200.
        o.x = v.x1 + w3;
    } else if (p->y <= v.y1 + my && viewOrigin.y >= 1) {
        o.y = std::max(0, v.y1 - h3);
        horizontal = false;
    } else if (p->y >= v.y2 - my) {
        o.y = v.y1 + h3;
        horizontal = false;
    } else {
        return 0;
    }
    if (horizontal) {
        o.x = std::max(0, o.x);
        if (o.x >= 1) o.x = snap(o.x, g);
    } else {
        o.y = std::max(0, o.y);
        if (o.y >= 1) o.y = snap(o.y, g);
    }
    viewOrigin = o;
    SetWindowOrgEx(dc, viewOrigin.x, viewOrigin.y, nullptr);
    if (window) {
        InvalidateRect(window, nullptr, FALSE);
        // Painted at once, so that the new view is on screen before the pointer is moved onto the
        // point.
        UpdateWindow(window);
        // Converted on a copy, because logicalToDevice writes into its argument and the caller's
        // point must stay in page units.
        point q = *p;
        logicalToDevice(&q);
        POINT s{q.x, q.y};
        ClientToScreen(window, &s);
        SetCursorPos(s.x, s.y);  // pointer warping: where the display allows it
    }
    return 1;
}

// The four setters here only record the value and raise a flag, and only when it differs, so
// repeating a value does not force a new pen or brush. Each answers the previous value, which lets
// a caller put it back.
COLORREF grWindow::setPenColor(COLORREF c) {
    const COLORREF previous = penColor;
    if (c != penColor) {
        penColor = c;
        penChanged = 1;
    }
    return previous;
}

COLORREF grWindow::setFillColor(COLORREF c) {
    const COLORREF previous = fillColor;
    if (c != fillColor) {
        fillColor = c;
        brushChanged = 1;
    }
    return previous;
}

int grWindow::setLineStyle(int style) {
    const int previous = lineStyle;
    if (style != lineStyle) {
        lineStyle = style;
        penChanged = 1;
    }
    return previous;
}

int grWindow::setLineWidth(int width) {
    const int previous = lineWidth;
    if (width != lineWidth) {
        lineWidth = width;
        penChanged = 1;
    }
    return previous;
}

// The finer the grid, the higher the zoom it needs: a step of 10 shows above zoom 50, a step of 5
// only above 100.
bool grWindow::gridShows() const { return cfg_GRIDON.value && zoom > 500 / gridStep(); }

int grWindow::eraseBackground(box* area) {
    if (!dc) return 0;
    box r = area ? *area : visibleLogical();
    // FillRect leaves out the right and bottom edges, so the copy is widened by one unit; the
    // caller's box stays as it was.
    r.x2 += 1;
    r.y2 += 1;
    HBRUSH b = CreateSolidBrush(backgroundColor());
    RECT rc{r.x1, r.y1, r.x2, r.y2};
    FillRect(dc, &rc, b);
    DeleteObject(b);
    if (gridShows()) drawGrid(area);
    return 0;
}

int grWindow::drawGrid(box* area) {
    if (!dc || !gridShows()) return 0;
    const int g = gridStep();
    box r = area ? *area : visibleLogical();
    r.normalize();
    // Gives the first multiple of g strictly above v, negatives included: for g = 10, 23 and 20
    // both give 30, and -23 gives -20.
    auto first = [g](int v) {
        int f = (v >= 0 ? v / g : -((-v + g - 1) / g)) * g;
        return f <= v ? f + g : f;
    };
    const int xs = first(r.x1), ys = first(r.y1);
    // No column fits. Past this point the loop below adds at least one, which front() and back()
    // rely on.
    if (r.x2 - xs < 1) return 0;
    const COLORREF gridColor = theLayers().layer(LAYER_GRID).info.LineColor;
    // The dot columns in device pixels, once; each row is then two block transfers: the mask
    // (white dots on black) ORed in, then the colour row (grid dots on white) ANDed in.
    std::vector<int> columns;
    // Counted in long long so that adding the step near the top of the int range cannot wrap
    // round.
    for (long long x = xs; x <= r.x2; x += g) {
        point q{static_cast<int>(x), ys};
        logicalToDevice(&q);
        columns.push_back(q.x);
    }
    point left{xs, ys};
    logicalToDevice(&left);
    const int x0 = columns.front();
    const int width = columns.back() - x0 + 1;
    if (width <= 0) return 0;
    HDC colourRow = plat::gfx::createMemoryDevice(width, 1, RGB(255, 255, 255));
    HDC maskRow = plat::gfx::createMemoryDevice(width, 1, RGB(0, 0, 0));
    if (!colourRow || !maskRow) {
        if (colourRow) DeleteDC(colourRow);
        if (maskRow) DeleteDC(maskRow);
        return 0;
    }
    for (int cx : columns) {
        // At a dot the mask makes the pixel white and the colour row then leaves exactly the grid
        // colour. Elsewhere ORing black and ANDing white change nothing, so the drawing below is
        // kept.
        SetPixel(colourRow, cx - x0, 0, gridColor);
        SetPixel(maskRow, cx - x0, 0, RGB(255, 255, 255));
    }
    const int savedMode = GetMapMode(dc);
    (void)savedMode;
    for (long long y = ys; y <= r.y2; y += g) {
        point q{xs, static_cast<int>(y)};
        logicalToDevice(&q);
        // The block transfers count in pixels. The mapping has to be back before the next row,
        // whose logicalToDevice would otherwise convert in pixel mode.
        pixelMode();
        BitBlt(dc, x0, q.y, width, 1, maskRow, 0, 0, SRCPAINT);
        BitBlt(dc, x0, q.y, width, 1, colourRow, 0, 0, SRCAND);
        applyMapping();
    }
    DeleteDC(colourRow);
    DeleteDC(maskRow);
    return 0;
}

grWindow::backdropView grWindow::viewNow() {
    backdropView v;
    // Two points far apart identify the mapping: a scroll moves both, a zoom changes the distance
    // between them. Together with the client size they tell whether kept pixels still fit.
    point a{0, 0}, b{1 << 14, 1 << 14};
    logicalToDevice(&a);
    logicalToDevice(&b);
    v.originX = a.x, v.originY = a.y, v.farX = b.x, v.farY = b.y;
    RECT rc{};
    if (window) GetClientRect(window, &rc);
    v.width = rc.right - rc.left;
    v.height = rc.bottom - rc.top;
    return v;
}

int grWindow::keepBackdrop() {
    // The old copy goes first, so after any failure below there is none, and paintFromBackdrop
    // answers 0.
    dropBackdrop();
    if (!dc) return 0;
    const backdropView v = viewNow();
    if (v.width <= 0 || v.height <= 0) return 0;
    backdrop_ = plat::gfx::createMemoryDevice(v.width, v.height);
    if (!backdrop_) return 0;
    pixelMode();
    // Copies what the window shows at this moment, so the drawing to be kept has to be finished.
    BitBlt(backdrop_, 0, 0, v.width, v.height, dc, 0, 0, SRCCOPY);
    applyMapping();
    backdropView_ = v;
    return 1;
}

int grWindow::paintFromBackdrop(const box& area) {
    // 0 tells the caller to draw the area itself: no pass, no copy, or a view that has moved,
    // zoomed or been resized since the copy was made.
    if (!dc || !backdrop_ || !(viewNow() == backdropView_)) return 0;
    point a{area.x1, area.y1}, b{area.x2, area.y2};
    logicalToDevice(&a);
    logicalToDevice(&b);
    // The area's pixels and one more on each side, as the drawing of the area covers them; the
    // paint's clip keeps the copy inside what the paint was asked for.
    const int x1 = std::max(0, std::min(a.x, b.x) - 1), y1 = std::max(0, std::min(a.y, b.y) - 1);
    // The right edge is exclusive, hence 2 for one extra pixel: pixels 10 to 20 are copied as 9 up
    // to but not including 22.
    const int x2 = std::min(backdropView_.width, std::max(a.x, b.x) + 2);
    const int y2 = std::min(backdropView_.height, std::max(a.y, b.y) + 2);
    // The area lies wholly outside the window; nothing needs copying, so it counts as done.
    if (x2 <= x1 || y2 <= y1) return 1;
    pixelMode();
    BitBlt(dc, x1, y1, x2 - x1, y2 - y1, backdrop_, x1, y1, SRCCOPY);
    applyMapping();
    return 1;
}

void grWindow::dropBackdrop() {
    if (backdrop_) DeleteDC(backdrop_);
    // Zeroed so that a second call, such as the destructor's, does not delete the context twice.
    backdrop_ = 0;
}

int grWindow::copyToClipboard(box* area) {
    if (!dc || !area) return 0;
    box r = *area;
    r.normalize();
    // The pixels come from what the window shows, so the part left of or above the view's origin
    // is cut off.
    if (r.x1 < viewOrigin.x) r.x1 = viewOrigin.x;
    if (r.y1 < viewOrigin.y) r.y1 = viewOrigin.y;
    int w = r.x2 - r.x1 + 2, h = r.y2 - r.y1 + 2;
    logicalToDeviceDistance(&w, &h);
    if (w <= 0 || h <= 0) return 0;
    point at{r.x1, r.y1};
    logicalToDevice(&at);
    HDC mem = plat::gfx::createMemoryDevice(w, h);
    if (!mem) return 0;
    pixelMode();
    BitBlt(mem, 0, 0, w, h, dc, at.x, at.y, SRCCOPY);
    applyMapping();
    plat::gfx::PixelView px;
    int ok = 0;
    if (plat::gfx::devicePixels(mem, px)) {
        // The area as a device-independent bitmap: header, then 32-bit rows bottom-up.
        const std::size_t rowBytes = static_cast<std::size_t>(w) * 4;
        HGLOBAL block = GlobalAlloc(0, sizeof(BITMAPINFOHEADER) + rowBytes * static_cast<std::size_t>(h));
        if (auto* bytes = static_cast<unsigned char*>(block ? GlobalLock(block) : nullptr)) {
            BITMAPINFOHEADER hdr;
            hdr.biWidth = w;
            hdr.biHeight = h;
            hdr.biBitCount = 32;
            std::memcpy(bytes, &hdr, sizeof hdr);
            for (int y = 0; y < h; ++y) {
                // A positive biHeight means the bottom row comes first, so row 0 of the picture
                // goes to the last place, h - 1.
                unsigned char* row = bytes + sizeof hdr + rowBytes * static_cast<std::size_t>(h - 1 - y);
                for (int x = 0; x < w; ++x) {
                    const std::uint32_t p = px.at(x, y);
                    row[4 * x] = static_cast<unsigned char>(p);
                    row[4 * x + 1] = static_cast<unsigned char>(p >> 8);
                    row[4 * x + 2] = static_cast<unsigned char>(p >> 16);
                    row[4 * x + 3] = 0;
                }
            }
            GlobalUnlock(block);
            const BOOL opened = OpenClipboard(window);
            const BOOL emptied = opened && EmptyClipboard();
            // Once handed over, the block belongs to the clipboard and must not be freed here; if
            // the clipboard could not be opened or emptied, it is still ours.
            if (emptied) SetClipboardData(CF_DIB, block);
            else GlobalFree(block);
            const BOOL closed = opened && CloseClipboard();
            ok = opened && emptied && closed ? 1 : 0;
        } else if (block) {
            GlobalFree(block);
        }
    }
    DeleteDC(mem);
    return ok;
}

void grWindow::invalidate(box* area, int erase) {
    if (!window) return;
    withContext([&] {
        box r = area ? *area : visibleLogical();
        point a{r.x1, r.y1}, b{r.x2, r.y2};
        logicalToDevice(&a);
        logicalToDevice(&b);
        // Ordered by min and max, since the box may be given with its corners either way round.
        RECT rc{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        InvalidateRect(window, &rc, erase);
    });
}

void grWindow::update() {
    if (window) UpdateWindow(window);
}

void grWindow::deviceToLogical(point* p) {
    // Outside a pass the base conversion runs on a borrowed context; with no window either, the
    // point is left unchanged.
    withContext([&] { grMSWBase::deviceToLogical(p); });
}

void grWindow::logicalToDevice(point* p) {
    withContext([&] { grMSWBase::logicalToDevice(p); });
}

void grWindow::setViewportOrigin(int x, int y) {
    // The values given are the most the view may be shifted, not the shift itself. With no
    // overscroll the shift is 0; an overscroll of -30 against a margin of 20 shifts by 20.
    scrollMargin = point{x, y};
    grMSWBase::setViewportOrigin(std::min(-overscroll.x, x), std::min(-overscroll.y, y));
}

int grWindow::paintBackgroundOn(void* deviceContext, box* r) {
    if (!deviceContext || !r) return 0;
    HDC other = static_cast<HDC>(reinterpret_cast<std::uintptr_t>(deviceContext));
    // Rectangle outlines with the current pen, so the pen takes the background colour too; a
    // border would show otherwise. The context's own pen and brush go back in before these two are
    // deleted.
    HPEN p = CreatePen(PS_SOLID, 0, backgroundColor());
    HBRUSH b = CreateSolidBrush(backgroundColor());
    HGDIOBJ op = SelectObject(other, p), ob = SelectObject(other, b);
    Rectangle(other, r->x1, r->y1, r->x2, r->y2);
    SelectObject(other, op);
    SelectObject(other, ob);
    DeleteObject(p);
    DeleteObject(b);
    return 1;
}

int grWindow::drawHandle(point* p, int w, int h) {
    if (!dc || !p) return 0;
    if (p->x < viewOrigin.x || p->y < viewOrigin.y || p->x > viewOrigin.x + viewWidth ||
        p->y > viewOrigin.y + viewHeight)
        return 0;
    point q = *p;
    // Converted before pixelMode replaces the mapping. The handle is then drawn in pixels, so w
    // and h give the same size on screen at every zoom.
    logicalToDevice(&q);
    pixelMode();
    selectPen();
    selectBrush();
    Rectangle(dc, q.x - w / 2, q.y - h / 2, q.x + w / 2, q.y + h / 2);
    applyMapping();
    return 0;
}

// ---- grODWin ------------------------------------------------------------------------------------

void grODWin::getClientSize(int* width, int* height) {
    if (window) {
        grWindow::getClientSize(width, height);
        return;
    }
    // No control: the attached context's own surface (a memory device).
    plat::gfx::PixelView px;
    // Without a window the size is read from the attached context's pixels, or is 0 by 0 when
    // there is no context or its pixels cannot be reached.
    const bool known = dc && plat::gfx::devicePixels(dc, px);
    if (width) *width = known ? px.width : 0;
    if (height) *height = known ? std::max(0, px.height - reservedBottom) : 0;
}

int grODWin::beginDraw(int, box*, void*) {
    // The context has to be attached before the call; none is obtained here, the arguments are
    // ignored, and passes do not nest.
    if (!dc) return 0;
    selectStockObjects();
    dropObjects();
    applyMapping();
    SetROP2(dc, R2_COPYPEN);
    rasterOp = ROP_COPY;
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, backgroundColor());
    return 1;
}

int grODWin::endDraw(int, box*) {
    if (!dc) return 1;
    selectStockObjects();
    dropObjects();
    // The context is let go but not released, since this class did not obtain it. Another pass
    // needs it attached again.
    dc = 0;
    return 0;
}

void grODWin::zoomBy(int percent, point* centre) {
    if (!stepZoom(percent)) return;
    SetWindowExtEx(dc, viewWidth, viewHeight, nullptr);
    // The viewport follows the client size rather than the screen's resolution. It is set before
    // getView, which measures the visible size through it.
    getClientSize(&viewportWidth, &viewportHeight);
    SetViewportExtEx(dc, viewportWidth, viewportHeight, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    if (centre) {
        point size;
        getView(nullptr, &size, 0);
        // The origin may become negative here: it is neither held at zero nor turned into
        // overscroll as in grWindow.
        viewOrigin = point{centre->x - size.x / 2, centre->y - size.y / 2};
    }
    SetWindowOrgEx(dc, viewOrigin.x, viewOrigin.y, nullptr);
}
