// Picking at a point and redrawing a 100 x 100 region through the page's spatial index, against the
// walk of every list that both did before the index. Pages of n, 10n and 100n rectangles at one
// density (a rectangle every 100 units), so that the area looked at holds the same few items.
// Usage: editor_model_pickregion_bench [n]   (default 1000; runs n, 10n and 100n)
// The index's times should stay flat as the page grows; the walk's grow tenfold per size.
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editor/draw/recdev.h"
#include "editor/draw/zrect.h"
#include "editor/model/bench/benchsupport.h"
#include "editor/model/page.h"
#include "editor/model/schgraph.h"
#include "runtime/list2p.h"

namespace {

using modelbench::benchDesign;
using modelbench::since;

constexpr int queries = 2000;

// The pick as it was: every visible item of every list asked in turn.
schitem* walkPick(page& pg, point p) {
    const int tolerance = page::pickTolerance();
    pageItemList* lists[] = {&pg.graphics, &pg.wires,       &pg.buses,      &pg.parts,
                             &pg.ports,    &pg.annotations, &pg.viewPoints, &pg.markers};
    schitem* winner = nullptr;
    pickRecord best;
    for (pageItemList* l : lists) {
        pageItemListIter it(l);
        for (schitem* item = it.first(); item; item = it.next()) {
            list2p picks;
            int distance = INT_MAX;
            schitem* hit = item->pickAt(&p, tolerance, &distance, &picks);
            for (list2pNode* n = picks.head; n; n = n->next) delete static_cast<pickRecord*>(n->data);
            picks.clear();
            if (hit && !winner) winner = hit;
        }
    }
    (void)best;
    return winner;
}

// The redraw of a region as it was: every visible item's bounds tested, those meeting it drawn.
int walkRedraw(page& pg, drawenv* dev, const box& area) {
    int drawn = 0;
    pageItemListIter it(&pg.graphics);
    for (schitem* item = it.first(); item; item = it.next()) {
        box b;
        item->fullBounds(&b);
        if (b.xmax() < area.x1 || b.xmin() > area.x2 || b.ymax() < area.y1 || b.ymin() > area.y2) continue;
        item->draw(dev, 0);
        ++drawn;
    }
    return drawn;
}

struct result {
    double build, pickIndex, pickWalk, redrawIndex, redrawWalk;
};

result run(long n) {
    benchDesign design;
    page pg(0, &design, nullptr);
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    for (long i = 0; i < n; ++i) {
        zrect r;
        const int x = -32000 + static_cast<int>(i % columns) * 100, y = -32000 + static_cast<int>(i / columns) * 100;
        r.corner1 = point{x, y};
        r.corner2 = point{x + 60, y + 40};
        auto* g = new schGraph(&r);
        g->itemId = design.nextItemId();
        g->addToPage(&pg, 0);
    }
    std::vector<point> at;
    std::srand(7);
    const int span = columns * 100;
    for (int i = 0; i < queries; ++i) at.push_back(point{-32000 + std::rand() % span, -32000 + std::rand() % span});

    result r{};
    auto t0 = std::chrono::steady_clock::now();
    pg.spatialIndex();
    r.build = since(t0);
    long hitsIndex = 0, hitsWalk = 0;
    for (point p : at) hitsIndex += pg.pickAt(&p, nullptr) ? 1 : 0;
    r.pickIndex = since(t0) / queries;
    const int walkQueries = n >= 100000 ? queries / 20 : queries;
    for (int i = 0; i < walkQueries; ++i) hitsWalk += walkPick(pg, at[static_cast<std::size_t>(i)]) ? 1 : 0;
    r.pickWalk = since(t0) / walkQueries;
    if (hitsIndex == 0 || hitsWalk == 0) std::fprintf(stderr, "no hits (%ld, %ld)\n", hitsIndex, hitsWalk);

    nullDevice dev;
    long drawnIndex = 0, drawnWalk = 0;
    for (point p : at) {
        const box area{p.x, p.y, p.x + 100, p.y + 100};
        std::vector<schitem*> near;
        pg.itemsIn(area, near);
        for (schitem* item : near) item->draw(&dev, 0);
        drawnIndex += static_cast<long>(near.size());
    }
    r.redrawIndex = since(t0) / queries;
    for (int i = 0; i < walkQueries; ++i) {
        const point p = at[static_cast<std::size_t>(i)];
        drawnWalk += walkRedraw(pg, &dev, box{p.x, p.y, p.x + 100, p.y + 100});
    }
    r.redrawWalk = since(t0) / walkQueries;
    if (drawnIndex == 0 || drawnWalk == 0) std::fprintf(stderr, "nothing drawn\n");
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    long n = argc > 1 ? std::atol(argv[1]) : 1000;
    if (n < 1) n = 1000;
    nullDevice measuring;
    setMeasuringDevice(&measuring);
    std::printf("%10s %12s %14s %14s %16s %16s\n", "items", "index build", "pick (index)", "pick (walk)",
                "region (index)", "region (walk)");
    for (long size : {n, 10 * n, 100 * n}) {
        const result r = run(size);
        std::printf("%10ld %10.3f ms %11.2f us %11.2f us %13.2f us %13.2f us\n", size, r.build * 1e3, r.pickIndex * 1e6,
                    r.pickWalk * 1e6, r.redrawIndex * 1e6, r.redrawWalk * 1e6);
    }
    setMeasuringDevice(nullptr);
    return 0;
}
