// Page lists at netlist scale: n parts added to a page, walked visibly ten times, each given a new
// version in one edit step, the step undone and redone, then the page deleted.
// Usage: editor_model_pagelist_bench [n]   (default 1000; runs n, 10n and 100n)
// Every phase should grow linearly: the ratios between the sizes should stay near 10.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editor/model/bench/benchsupport.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"

namespace {

using modelbench::benchDesign;
using modelbench::since;

constexpr int phases = 5;
const char* const phaseNames[phases] = {"add", "walk x10", "new versions", "undo+redo", "delete"};

void run(long n, double out[phases]) {
    benchDesign design;
    auto* pg = new page(0, &design, nullptr);
    std::vector<part*> items;
    items.reserve(static_cast<size_t>(n));

    auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i) {
        auto* p = new part;
        p->itemId = design.nextItemId();
        p->anchor = point{static_cast<int>(i % 30000), static_cast<int>(i / 30000)};
        pg->parts.append(p);
        items.push_back(p);
    }
    out[0] = since(t0);

    long seen = 0, sum = 0;
    for (int pass = 0; pass < 10; ++pass) {
        partiter it(pg->parts);
        for (part* p = it.first(); p; p = it.next()) {
            ++seen;
            sum += p->anchor.x;
        }
    }
    out[1] = since(t0);
    if (seen != 10 * n || sum < 0) std::fprintf(stderr, "walk saw %ld items\n", seen);

    pg->scopeOpen = 1;
    for (part* p : items) {
        auto* v = static_cast<part*>(p->makeNewVersion(pg));
        if (v) v->anchor.x += 10;
    }
    pg->commitStep();
    out[2] = since(t0);
    if (pg->parts.count() != n) std::fprintf(stderr, "count %d after versions\n", pg->parts.count());

    pg->undo();
    pg->redo();
    out[3] = since(t0);

    delete pg;
    out[4] = since(t0);
}

}  // namespace

int main(int argc, char** argv) {
    long base = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
    if (base < 1) base = 1000;
    long sizes[3] = {base, base * 10, base * 100};
    double t[3][phases];
    for (int i = 0; i < 3; ++i) run(sizes[i], t[i]);
    std::printf("%-14s %12s %12s %12s %9s %9s\n", "phase", "n", "10n", "100n", "10n/n", "100n/10n");
    for (int p = 0; p < phases; ++p) {
        std::printf("%-14s %11.4fs %11.4fs %11.4fs %9.1f %9.1f\n", phaseNames[p], t[0][p], t[1][p], t[2][p],
                    t[0][p] > 0 ? t[1][p] / t[0][p] : 0.0, t[1][p] > 0 ? t[2][p] / t[1][p] : 0.0);
    }
    std::printf("sizes: %ld %ld %ld parts\n", sizes[0], sizes[1], sizes[2]);
    return 0;
}
