// Numbering the reference designators of a generated flat design (every part's REFDES the
// symbol's "R?", 1,000 parts a page) against the page input and output the pass cannot avoid:
// every page read, written to its page file and dropped again. Two sizes in one run, n and 10 n,
// to show how the time grows. The designs are made in a temporary folder and removed afterwards.
// Usage: document_annotate_bench [parts] (default 10000).
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/document/annotate.h"
#include "editor/document/schematic.h"
#include "editor/foundation/timestamp.h"
#include "editor/foundation/zfile.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/testsymbol.h"

namespace {

// Every symbol name resolves to the one resistor held here, so reading the pages back needs no
// symbol library. Its REFDES default "R?" is the template the numbering works from.
class benchDesign : public schematic {
public:
    modeltest::testSymbol resistor{'p'};
    benchDesign() {
        resistor.addPin("1", -10, 0);
        resistor.addPin("2", 10, 0);
        resistor.addDefault("REFDES", "R?");
    }
    symdef* findSymbol(const char*) override { return &resistor; }
};

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct timings {
    double annotate = 0, pageIo = 0;
    int next = 0;
};

// Runs three phases, each on a design object of its own: build and save, the plain page round
// trip, then the numbering. The first non-zero code ends the run, so the timings are complete only
// when 0 comes back.
int measure(const std::string& folder, int parts, timings& t) {
    // At least one page, whatever the size: 500 parts give 1 page of 500, 2500 give 2 pages of
    // 1250, 10000 give 10 pages of 1000.
    const int pages = parts / 1000 > 0 ? parts / 1000 : 1;
    const std::string path = folder + "/flat" + std::to_string(parts) + ".sch";
    {
        benchDesign d;
        if (int rc = d.createNew(path.c_str())) return rc;
        for (int n = 1; n <= pages; ++n) {
            page* pg = d.insertPage(n, "generated");
            for (int i = 0; i < parts / pages; ++i) {
                auto* p = new part;
                p->itemId = d.nextItemId();
                p->setSymbolName("R");
                // Lays the parts out in rows of 40, so none share a position: part 41 of a page (i
                // = 41) sits at x 500, y 300.
                p->anchor = point{100 + (i % 40) * 400, 100 + (i / 40) * 200};
                p->setSymbol(&d.resistor, 1);
                p->recomputePinPositions();
                p->addToPage(pg, 0);
                p->attributes->append(attribute::attributeByName("VALUE", "10k"));
            }
        }
        if (int rc = d.save(path.c_str())) return rc;
    }
    // The block above has ended, so its design is gone before the pool is emptied; the next phase
    // then opens the saved file afresh.
    zfilePool::destroyAll();

    {
        benchDesign d;
        if (int rc = d.read(path.c_str())) return rc;
        // The clock starts after the design itself is read, here and in the numbering phase, so
        // both times cover page work and can be divided by each other.
        const auto start = std::chrono::steady_clock::now();
        for (int n = 1; n <= d.pageCount(); ++n) {
            page* pg = nullptr;
            if (int rc = d.loadPage(n, &pg)) return rc;
            long length = 0;
            if (int rc = pg->write(nullptr, &length)) return rc;
            d.unloadPage(n);
        }
        t.pageIo = seconds(start);
    }
    zfilePool::destroyAll();

    {
        benchDesign d;
        if (int rc = d.read(path.c_str())) return rc;
        const auto start = std::chrono::steady_clock::now();
        if (int rc = assignReferenceDesignators(d, refdesEveryPart, 1)) return rc;
        t.annotate = seconds(start);
        // The design has a single template, hence one counter, which holds the next free number:
        // starting at 1, 10000 numbered parts leave it at 10001.
        t.next = d.counters.counters().empty() ? 0 : d.counters.counters()[0].next;
        if (t.next != parts + 1) std::fprintf(stderr, "numbered %d parts of %d\n", t.next - 1, parts);
    }
    zfilePool::destroyAll();
    std::remove(path.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int parts = argc > 1 ? std::atoi(argv[1]) : 10000;
    timeStamp::zeroTime = 1;
    // mkdtemp replaces the X's in place, so this must be a writable array; the returned folder
    // points into it.
    char pattern[] = "/tmp/annotate-bench-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    if (!folder) return 1;
    timings small, large;
    // Pointers are paired with the sizes so that measure fills small and large themselves, not
    // copies.
    for (auto [n, t] : {std::pair{parts, &small}, std::pair{parts * 10, &large}}) {
        if (int rc = measure(folder, n, *t)) {
            std::fprintf(stderr, "failed: %d\n", rc);
            ::rmdir(folder);
            return 1;
        }
    }
    std::printf("%-8s %12s %12s %14s %10s\n", "parts", "annotate s", "page i/o s", "annotate/io", "numbered");
    for (const auto& [n, t] : {std::pair{parts, small}, std::pair{parts * 10, large}})
        std::printf("%-8d %12.3f %12.3f %14.2f %10d\n", n, t.annotate, t.pageIo, t.annotate / t.pageIo, t.next - 1);
    // Time in proportion to the design shows a growth near 10 here; quadratic time would show near
    // 100.
    std::printf("growth x10 size: annotate %.1f, page i/o %.1f\n", large.annotate / small.annotate,
                large.pageIo / small.pageIo);
    ::rmdir(folder);
    return 0;
}
