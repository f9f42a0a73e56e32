// Dragging a selection of n parts whose 2n wires stretch to 2n parts standing still (and 10n in
// the same run): the start of the drag (the page's rubber band collected, classified and the Z
// wires built) and the time per pointer move (translation, Z-wire lanes, the conflict check and
// the inverted feedback drawn and taken away on a device). A user feels a move above a frame
// (about 16 ms). An ordinary program, run by hand: editor_window_drag_bench [n] (default 1000).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editor/draw/recdev.h"
#include "editor/model/testing/pagefixture.h"
#include "editor/window/rubberband.h"

using namespace modeltest;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct figures {
    double beginMs, moveMs;
    size_t objects;
    int conflicts;
};

// Row i: a still part at x 100, the dragged part at x 1000 and a still part at x 2000, the dragged
// part's two pins wired to the still parts' nearer pins.
figures run(int n, int moves) {
    testDesign design;
    pageLocation where;
    page pg{0, &design, &where};
    pageBuilder b(pg);
    std::vector<schitem*> lifted;
    for (int i = 0; i < n; ++i) {
        const int y = 100 + 40 * i;
        b.addPart("R", {100, y});
        lifted.push_back(b.addPart("R", {1000, y}));
        b.addPart("R", {2000, y});
        b.addWire({110, y}, {990, y});
        b.addWire({1010, y}, {1990, y});
    }
    nullDevice device;
    auto t = Clock::now();
    rbDragSession drag(1, 1, 10);
    collectRubberBand(drag, pg, lifted);
    drag.begin({1000, 100}, nullptr);
    figures f{msSince(t), 0, drag.objects.size(), 0};
    t = Clock::now();
    for (int k = 1; k <= moves; ++k) drag.moveTo(&device, {1000 + 3 * k, 100 + 2 * k});
    drag.erase();
    f.moveMs = msSince(t) / moves;
    f.conflicts = static_cast<int>(drag.conflicts.size());
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (n <= 0) {
        std::fprintf(stderr, "usage: %s [parts]\n", argv[0]);
        return 2;
    }
    for (int k : {1, 10}) {
        const figures f = run(n * k, 30);
        std::printf("%6d parts, %6d wires (%zu drag objects): start %.1f ms, per move %.2f ms (%d conflicts)\n", n * k,
                    2 * n * k, f.objects, f.beginMs, f.moveMs, f.conflicts);
    }
    return 0;
}
