// Full redraw of a page into a 2000 x 1500 memory device through the preview device: n, 10n and
// 100n graphic items (rectangles, polylines, arcs and circles in turn, spread over the sheet).
// An ordinary program, run by hand: editor_draw_devices_redraw_bench [n] (default 1000).
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "editor/draw/devices/window.h"
#include "editor/draw/recdev.h"
#include "editor/draw/shapes.h"
#include "editor/draw/zrect.h"
#include "editor/model/testing/pagefixture.h"
#include "platform/gfx/device.h"

using namespace modeltest;

namespace {

// The position follows from i alone, so every run lays out the same page. Item 200 is a rectangle
// (200 % 4 is 0) at x = 7400 and y = 10600 % 7300 = 3300. The moduli stay below 10000 and 7500,
// which leaves room for a shape's size at the right and lower edges.
void fill(page& pg, testDesign& design, int n) {
    for (int i = 0; i < n; ++i) {
        const int x = (i * 37) % 9800, y = (i * 53) % 7300;
        // prim points at one of the four shapes below, which live for this pass only, so the
        // pointer must not be used after it.
        gprim* prim = nullptr;
        zrect r;
        polyline pl;
        arc a;
        circle c;
        switch (i % 4) {
        case 0:
            r.corner1 = {x, y};
            r.corner2 = {x + 120, y + 80};
            prim = &r;
            break;
        case 1:
            for (point p : {point{x, y}, point{x + 60, y + 90}, point{x + 120, y}}) pl.appendVertex(p);
            prim = &pl;
            break;
        case 2:
            a.start = {x, y};
            a.mid = {x + 50, y - 30};
            a.end = {x + 100, y};
            prim = &a;
            break;
        default:
            c.centre = {x, y};
            c.radius = 40;
            prim = &c;
        }
        auto* g = new schGraph(prim);
        g->itemId = design.nextItemId();
        g->addToPage(&pg, 0);
    }
}

// Averages per round, in milliseconds.
struct timing {
    double eraseMs, drawMs;
};

// Building the page and the device stays outside the timed part. rounds must be above 0, as the
// sums are divided by it.
timing redrawMs(int n, int rounds) {
    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    fill(pg, design, n);
    HDC mem = plat::gfx::createMemoryDevice(2000, 1500);
    grODWin dev(0);
    dev.attachDC(mem);
    dev.beginDraw(1, nullptr, nullptr);
    // 10000 by 7500 page units on 2000 by 1500 pixels is 5 units to a pixel both ways, so shapes
    // keep their proportions.
    dev.viewWidth = dev.pageWidth = 10000;
    dev.viewHeight = dev.pageHeight = 7500;
    dev.viewportWidth = 2000;
    dev.viewportHeight = 1500;
    dev.applyMapping();
    currentDeviceScope scope(&dev);
    double erase = 0, draw = 0;
    for (int r = 0; r < rounds; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        dev.eraseBackground(nullptr);
        // One reading ends the background time and starts the item time, so nothing between the
        // two is lost.
        const auto t1 = std::chrono::steady_clock::now();
        pg.draw(currentDevice, 0);
        const auto t2 = std::chrono::steady_clock::now();
        erase += std::chrono::duration<double, std::milli>(t1 - t0).count();
        draw += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    dev.endDraw(0, nullptr);
    DeleteDC(mem);
    return {erase / rounds, draw / rounds};
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number, so such an argument ends in the usage message.
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (n <= 0) {
        std::fprintf(stderr, "usage: %s [items]\n", argv[0]);
        return 2;
    }
    double first = 0;
    for (int k : {1, 10, 100}) {
        const int items = n * k;
        // The largest page is drawn once and the others three times, to keep the run short. If
        // time grows in step with the items, the printed ratio comes near 10 and then 100.
        const timing t = redrawMs(items, k == 100 ? 1 : 3);
        if (k == 1) first = t.drawMs;
        std::printf(
            "%7d items: background %.2f ms + items %.2f ms = full redraw %.2f ms; %.2f us per item; "
            "items ratio to %d: %.1f\n",
            items, t.eraseMs, t.drawMs, t.eraseMs + t.drawMs, t.drawMs * 1000.0 / items, n,
            first > 0 ? t.drawMs / first : 0.0);
    }
    return 0;
}
