// The window device: draws into one editing window (each schematic and symbol window owns one for
// its life) and adds what only a screen has: painting passes begun by the window's paint or by a
// direct context, nested passes, scrolling with an allowance past the top-left of the page, zoom
// about a centre, edge scrolling that follows the mouse, the grid, selection handles, background
// painting and copying an area to the clipboard. `grODWin` is the same device for a dialog
// control that shows a preview: the dialog attaches the context it is given for each drawing (a
// memory device works too, which is how pages are rendered without a screen).
//
// The screens here are true colour: the shared palette of palette-based displays does nothing.
#pragma once

#include <vector>

#include "editor/draw/devices/gdibase.h"
#include "platform/ui/paint.h"

// Window and preview devices alive now.
extern int liveWindowDevices;

class grWindow : public grMSWBase {
public:
    HWND window = 0;
    int drawDepth = 0;
    int ownDCCount = 0;
    PAINTSTRUCT paintInfo;
    int dcIsOwn = 0;
    point overscroll;    // how far the view has been scrolled past logical 0 (zero or negative)
    point scrollMargin;  // the largest allowed overscroll, in logical units

    explicit grWindow(HWND w);
    ~grWindow() override;

    void getView(point* origin, point* size, int ignored) override;
    void getDeviceSize(int* width, int* height) override;
    int setUnits(int unit, int newScale) override;
    int beginDraw(int ownDC, box* paintArea, void* context) override;
    int endDraw(int release, box* invalidateArea) override;
    void zoomBy(int percent, point* centre) override;
    int scrollToShow(point* p) override;
    void scrollBy(int dx, int dy) override;
    COLORREF setPenColor(COLORREF c) override;
    COLORREF setFillColor(COLORREF c) override;
    int setLineStyle(int style) override;
    int setLineWidth(int width) override;
    int eraseBackground(box* area) override;
    void deviceToLogical(point* p) override;
    void logicalToDevice(point* p) override;
    void setViewportOrigin(int x, int y) override;
    int drawGrid(box* area) override;
    int copyToClipboard(box* area) override;
    void invalidate(box* area, int erase) override;
    void update() override;
    int keepBackdrop() override;
    int paintFromBackdrop(const box& area) override;
    void dropBackdrop() override;
    int paintBackgroundOn(void* deviceContext, box* r) override;
    int drawHandle(point* p, int w, int h) override;
    void getClientSize(int* width, int* height) override;
    // Measured outside a drawing pass (a command sizing a new text before it is drawn), the text
    // gets a pass of the window's own: without a context every extent would be 0.
    void textExtent(const char* text, int size, int angle, int* height, int* width, int* ascent, int* charWidth,
                    int* ascentAgain, int* descent, int* internalLeading, const fontSpec* fspec,
                    int fullWidth) override;

protected:
    // The client area less the reserved strip, in logical units.
    box visibleLogical();
    // Runs f with a context: the held one, or a temporary one of the window.
    template <class F>
    void withContext(F f);
    // The zoom step shared by both devices: false when refused (the zoom stays).
    bool stepZoom(int percent);
    // The grid step and whether the grid shows at the current zoom.
    bool gridShows() const;

    struct stacked {
        HDC dc;
        int own;
    };
    std::vector<stacked> dcStack;

private:
    // The kept pixels (a memory device of the client's size) and the view they were taken at:
    // where two page points fell in pixels, and the client's size.
    struct backdropView {
        int originX = 0, originY = 0, farX = 0, farY = 0;
        int width = 0, height = 0;
        bool operator==(const backdropView&) const = default;
    };
    backdropView viewNow();
    HDC backdrop_ = 0;
    backdropView backdropView_;
};

class grODWin : public grWindow {
public:
    explicit grODWin(HWND w) : grWindow(w) {}

    // The context of the next pass; a null one changes nothing.
    void attachDC(HDC context) {
        if (context) dc = context;
    }
    int beginDraw(int ownDC, box* paintArea, void* context) override;
    int endDraw(int release, box* invalidateArea) override;
    void zoomBy(int percent, point* centre) override;
    void getClientSize(int* width, int* height) override;
};
