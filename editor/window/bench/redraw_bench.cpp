// The editing window's full redraw and zoom step on a page of n, 10n and 100n items (rectangles
// and wires in turn, spread over the visible area) in a 2000 x 1500 window of the headless window
// layer: the paint runs through the window, its action manager and the page view, as on screen.
// An ordinary program, run by hand: editor_window_redraw_bench [n] (default 10000).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editor/draw/devices/window.h"
#include "editor/foundation/gui/sysenv.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/window/editview.h"
#include "editor/window/schwnd.h"
#include "editor/window/tests/browseact.h"
#include "platform/base/window.h"

using namespace modeltest;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct figures {
    double redrawMs, zoomMs;
};

figures run(int n, int rounds) {
    HWND view = createEditView(0, WS_POPUP | WS_VISIBLE, 0, 0, 2000, 1500);
    schWnd window(0, view, view, nullptr, 0);
    attachEditWindow(view, &window);
    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    auto* actions = new browseAct(&window, &pg);
    window.setActions(actions);
    window.activate();
    window.setPageUnits(0, 10);
    point o, s;
    window.device->beginDraw(1, nullptr, nullptr);
    window.device->getView(&o, &s, 0);
    window.device->endDraw(1, nullptr);
    pageBuilder b(pg);
    for (int i = 0; i < n; ++i) {
        const int x = o.x + (i * 37) % std::max(1, s.x - 130), y = o.y + (i * 53) % std::max(1, s.y - 90);
        if (i % 2) {
            b.addRectangle({x, y}, {x + 120, y + 80});
        } else {
            b.addWire({x, y}, {x + 120, y});
        }
    }
    std::vector<schitem*> found;
    pg.itemsIn(box{0, 0, 1, 1}, found);  // the index is built before the timing
    figures f{0, 0};
    for (int r = 0; r < rounds; ++r) {
        InvalidateRect(view, nullptr, TRUE);
        auto t = Clock::now();
        UpdateWindow(view);
        f.redrawMs += msSince(t);
        t = Clock::now();
        window.zoomAbout(r % 2 ? -1 : 1, 1000, 750);
        UpdateWindow(view);
        f.zoomMs += msSince(t);
    }
    attachEditWindow(view, nullptr);
    DestroyWindow(view);
    return {f.redrawMs / rounds, f.zoomMs / rounds};
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (n <= 0) {
        std::fprintf(stderr, "usage: %s [items]\n", argv[0]);
        return 2;
    }
    cursorMgr cursors;
    for (int k : {1, 10}) {
        const figures f = run(n * k, k == 1 ? 6 : 2);
        std::printf("%7d items: full redraw %.1f ms, zoom step with redraw %.1f ms\n", n * k, f.redrawMs, f.zoomMs);
    }
    return 0;
}
