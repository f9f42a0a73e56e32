// The "already in use" rule of a bus label: a page of n labelled wires and a bus whose label names
// 64 members, none of them in use. The check gathers the page's labels once and looks each member
// up; the walk it replaces compared every label of the page once per member. Both are timed in one run at n,
// 10 n and 100 n wires.
// Usage: editor_model_labelcheck_bench [n]   (default 1000)
// The check should grow linearly with the page (ratios near 10) and beat the walk per member by
// about the member count.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/foundation/nameutil.h"
#include "editor/model/attribute.h"
#include "editor/model/bench/benchsupport.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"

namespace {

using modelbench::benchDesign;
using modelbench::since;

struct result {
    double check, walk;
    unsigned answer;
};

result run(long wires) {
    benchDesign design;
    auto* pg = new page(0, &design, nullptr);
    for (long i = 0; i < wires; ++i) {
        point a{static_cast<std::int32_t>(i % 1000) * 10, static_cast<std::int32_t>(i / 1000) * 10};
        point b{a.x + 5, a.y};
        auto* w = new wire;
        w->itemId = pg->nextItemId();
        auto* s = new wireseg(&a);
        s->endPoint = b;
        s->itemId = pg->nextItemId();
        w->addSegment(s);
        w->attributes = new attrList;
        w->attributes->append(attribute::attributeById(ATTR_LABEL, ("N" + std::to_string(i)).c_str()));
        w->addToPage(pg, 0);
    }
    auto* b = new bus;
    b->itemId = pg->nextItemId();
    const char* label = "X[0-63]";
    result r{};
    auto t0 = std::chrono::steady_clock::now();
    // The best of three, so that the first run's cold caches do not count.
    r.check = 1e9;
    for (int k = 0; k < 3; ++k) {
        r.answer = b->checkLabel(label, pg);
        const double s = since(t0);
        if (s < r.check) r.check = s;
    }
    // The walk per member, as the check did it before: every wire, bus and port compared.
    t0 = std::chrono::steady_clock::now();
    int used = 0;
    for (int i = 0; i < bitRangeCount(label); ++i) {
        char member[101];
        busMemberName(label, i, member, sizeof member);
        for (pageItemList* list : {static_cast<pageItemList*>(&pg->wires), static_cast<pageItemList*>(&pg->buses),
                                   static_cast<pageItemList*>(&pg->ports)}) {
            pageItemListIter it(list);
            for (schitem* item = it.first(); item; item = it.next()) {
                int isPin = 0;
                const char* name = item->signalName(list == &pg->ports ? 0 : -1, &isPin);
                if (name && compareBusNames(name, member) == 0) ++used;
            }
        }
    }
    r.walk = since(t0);
    if (used) std::printf("unexpected: %d members in use\n", used);
    delete b;
    pg->deleteEveryItem();
    delete pg;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 1000;
    result previous{};
    for (long size : {n, n * 10, n * 100}) {
        const result r = run(size);
        std::printf("%8ld wires: check %.4f s, walk per member %.4f s (%.1f x), answer %u", size, r.check, r.walk,
                    r.check > 0 ? r.walk / r.check : 0.0, r.answer);
        if (previous.check > 0) std::printf(", check ratio to previous size %.1f", r.check / previous.check);
        std::printf("\n");
        previous = r;
    }
    return 0;
}
