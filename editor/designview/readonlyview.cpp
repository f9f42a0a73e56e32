/*
 * Paints one page of a design into a window's device context, scaled to fit the client area. A
 * paint message reaches onDraw, which finds the design through the window's document and hands it
 * to drawPage with the current page number. drawPage works on any context and size it is given and
 * reports failure as a nonzero result, which onDraw turns into a plain white window. The pageDrawn
 * hook runs after a successful paint.
 */
#include "editor/designview/readonlyview.h"

#include "editor/designview/programframe.h"
#include "editor/document/schematic.h"
#include "editor/draw/devices/window.h"
#include "editor/draw/recdev.h"
#include "editor/model/page.h"
#include "platform/ui/paint.h"

void (*readOnlyPageView::pageDrawn)(readOnlyPageView* view) = nullptr;

schematic* readOnlyPageView::design() const {
    auto* doc = dynamic_cast<designDocument*>(document());
    return doc ? doc->design : nullptr;
}

void readOnlyPageView::onActivateView(bool active) { draftwellViewActivated(this, active); }

void readOnlyPageView::setPageNumber(int n) {
    page_ = n;
    if (hwnd()) InvalidateRect(hwnd(), nullptr, TRUE);
}

int readOnlyPageView::drawPage(schematic& design, int n, HDC hdc, int width, int height) {
    page* pg = nullptr;
    if (int rc = design.loadPage(n, &pg)) return rc;
    if (!pg || width <= 0 || height <= 0) return 1;
    int left = 0, top = 0, right = 0, bottom = 0;
    // A nonzero result from extents means there is no usable box, so the whole sheet, measured
    // from 0,0, is shown instead.
    if (pg->extents(&left, &top, &right, &bottom)) {
        pg->getSheetSize(&right, &bottom, nullptr, nullptr);
        left = top = 0;
    }
    // A margin of a twentieth of the drawing on every side, never less than one grid step.
    const int margin = std::max(10, std::max(right - left, bottom - top) / 20);
    grODWin dev(0);
    dev.attachDC(hdc);
    dev.beginDraw(1, nullptr, nullptr);
    // For a drawing from 0,0 to 1000,600 the margin is 50, so the view starts at -50,-50 and
    // measures 1100 by 700.
    dev.viewOrigin = point{left - margin, top - margin};
    dev.pageWidth = dev.viewWidth = std::max(1, right - left + 2 * margin);
    dev.pageHeight = dev.viewHeight = std::max(1, bottom - top + 2 * margin);
    dev.viewportWidth = width;
    dev.viewportHeight = height;
    dev.applyMapping();
    {
        currentDeviceScope scope(&dev);
        dev.eraseBackground(nullptr);
        pg->draw(&dev, 0);
    }
    dev.endDraw(0, nullptr);
    return 0;
}

void readOnlyPageView::onDraw(HDC hdc) {
    RECT r{};
    GetClientRect(hwnd(), &r);
    schematic* d = design();
    if (!d || drawPage(*d, page_, hdc, r.right - r.left, r.bottom - r.top) != 0) {
        FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return;
    }
    if (pageDrawn) pageDrawn(this);
}
