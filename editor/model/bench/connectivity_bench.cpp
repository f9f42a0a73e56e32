// Connectivity of a whole page at netlist scale: a page of n parts in rows, each part's right pin
// wired to the next part's left pin by two wires meeting half way (2n wires); the pass joins every
// pin lying on a wire and groups the touching wires into nets.
// Usage: editor_model_connectivity_bench [n]   (default 10000; runs n/100, n/10 and n)
// The times should grow linearly: the ratios between the sizes should stay near 10 (each size
// is run three times and the fastest pass shown).
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "editor/model/connectivity.h"
#include "editor/model/bench/benchsupport.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"

namespace {

using modelbench::benchDesign;
using modelbench::since;

wire* newWire(page* pg, point a, point b) {
    auto* w = new wire;
    w->itemId = pg->nextItemId();
    auto* s = new wireseg(&a);
    s->endPoint = b;
    s->itemId = pg->nextItemId();
    w->addSegment(s);
    w->addToPage(pg, 0);
    return w;
}

struct result {
    double build, index, pins, nets;
    int junctions, netCount;
};

result run(long parts) {
    benchDesign design;
    auto* pg = new page(0, &design, nullptr);
    const long perRow = 100;
    auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < parts; ++i) {
        const point at{static_cast<std::int32_t>(100 + (i % perRow) * 100),
                       static_cast<std::int32_t>(100 + (i / perRow) * 100)};
        auto* p = new part;
        p->itemId = pg->nextItemId();
        p->anchor = at;
        p->placedBox = box{at.x - 10, at.y - 10, at.x + 10, at.y + 10};
        p->allocatePins(2);
        p->pins[0].at = point{at.x - 10, at.y};
        p->pins[1].at = point{at.x + 10, at.y};
        p->addToPage(pg, 0);
        newWire(pg, point{at.x + 10, at.y}, point{at.x + 50, at.y});
        newWire(pg, point{at.x + 50, at.y}, point{at.x + 90, at.y});
    }
    result r{};
    r.build = since(t0);
    pageConnectivity pass(pg);
    r.index = since(t0);
    r.junctions = pass.connectPins();
    r.pins = since(t0);
    r.netCount = pass.countNets();
    r.nets = since(t0);
    delete pg;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 10000;
    if (n < 100) {
        std::fprintf(stderr, "usage: editor_model_connectivity_bench [parts >= 100]\n");
        return 2;
    }
    std::printf("%8s %8s %10s %10s %10s %10s %10s %8s\n", "parts", "wires", "build s", "index s", "pins s", "nets s",
                "pass s", "nets");
    double previous = 0;
    for (long size : {n / 100, n / 10, n}) {
        // The fastest of three runs: the small sizes take well under a millisecond.
        result r = run(size);
        for (int again = 0; again < 2; ++again) {
            const result other = run(size);
            if (other.index + other.pins + other.nets < r.index + r.pins + r.nets) r = other;
        }
        const double pass = r.index + r.pins + r.nets;
        std::printf("%8ld %8ld %10.4f %10.4f %10.4f %10.4f %10.4f %8d", size, 2 * size, r.build, r.index, r.pins,
                    r.nets, pass, r.netCount);
        if (previous > 0) std::printf("  x%.1f", pass / previous);
        std::printf("  (%d junctions)\n", r.junctions);
        previous = pass;
    }
    return 0;
}
