// Reading and writing whole designs against copying their bytes: a generated design of n parts
// (each with two attributes and a wire joined to its first pin) on n / 1000 pages, and one ten
// times as large, in one run. Read: the header and every page; write: every page through the page
// writer and the save; search: the design-wide item search for the last part's REFDES on the
// design as read (no page in memory), which reads every page and keeps only the one with the hit;
// read, rel. read: every page read by the design's absolute file name, and by its name relative
// to the working folder (each twice in turn, the faster kept).
// Usage: document_schematic_bench [parts] (default 10000).
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/document/designops.h"
#include "editor/document/schematic.h"
#include "editor/foundation/timestamp.h"
#include "editor/foundation/zfile.h"
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/symitems.h"
#include "editor/model/testing/testsymbol.h"
#include "platform/base/atomicfile.h"

namespace {

class benchDesign : public schematic {
public:
    modeltest::testSymbol resistor{'p'};
    benchDesign() {
        resistor.addPin("1", -10, 0);
        resistor.addPin("2", 10, 0);
    }
    symdef* findSymbol(const char*) override { return &resistor; }
};

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void fillPage(benchDesign& d, page& pg, int parts, int& refdes) {
    for (int i = 0; i < parts; ++i) {
        const int x = 100 + (i % 40) * 400;
        const int y = 100 + (i / 40) * 200;
        auto* p = new part;
        p->itemId = d.nextItemId();
        p->setSymbolName("R");
        p->anchor = point{x, y};
        p->setSymbol(&d.resistor, 1);
        p->recomputePinPositions();
        p->addToPage(&pg, 0);
        p->setRefdes(("R" + std::to_string(++refdes)).c_str());
        p->attributes->append(attribute::attributeByName("VALUE", "10k"));
        auto* w = new wire;
        w->itemId = d.nextItemId();
        point from{x - 10, y};
        w->anchor = from;
        segment* s = w->newSegment(&from);
        s->endPoint = point{x - 10, y + 100};
        s->itemId = d.nextItemId();
        w->addSegment(s);
        w->addToPage(&pg, 0);
        auto* j = new junction;
        j->anchor = from;
        j->addConnection(0, p, 0, -1);
        j->addConnection(1, w, -1, -1);
        p->addJunction(j);
        w->addJunction(j);
        j->addToPage(&pg, 0);
    }
}

struct timings {
    long bytes = 0;
    double make = 0, copy = 0, read = 0, readRelative = 0, write = 0, search = 0;
    int pagesKept = 0;
};

int measure(const std::string& folder, int parts, timings& t) {
    const int pages = parts / 1000 > 0 ? parts / 1000 : 1;
    const std::string path = folder + "/gen" + std::to_string(parts) + ".sch";
    auto start = std::chrono::steady_clock::now();
    {
        benchDesign d;
        if (int rc = d.createNew(path.c_str())) return rc;
        int refdes = 0;
        for (int n = 1; n <= pages; ++n) {
            page* pg = d.insertPage(n, "generated");
            fillPage(d, *pg, parts / pages, refdes);
        }
        if (int rc = d.save(path.c_str())) return rc;
    }
    zfilePool::destroyAll();
    t.make = seconds(start);

    start = std::chrono::steady_clock::now();
    std::string bytes;
    if (plat::readWholeFile(path, bytes)) return 1;
    if (plat::writeFileAtomic(folder + "/copy.sch", bytes)) return 1;
    t.copy = seconds(start);
    t.bytes = static_cast<long>(bytes.size());

    {
        benchDesign searched;
        if (int rc = searched.read(path.c_str())) return rc;
        for (int n = 1; n <= searched.pageCount(); ++n) searched.unloadPage(n);
        attrList criteria;
        criteria.append(attribute::attributeByName("REFDES", ("R" + std::to_string(parts)).c_str()));
        searchHitList hits;
        int count = 0;
        start = std::chrono::steady_clock::now();
        if (int rc = searchItems(searched, &criteria, &hits, &count)) return rc;
        t.search = seconds(start);
        if (count != 1) std::fprintf(stderr, "search found %d\n", count);
        for (int n = 1; n <= searched.pageCount(); ++n) t.pagesKept += searched.findRecord(n)->pg ? 1 : 0;
        criteria.deleteAll(0);
    }

    // Every page read by the design's absolute file name and by its name relative to the working
    // folder (as a user's command line gives it), each twice in turn, the faster of each kept: the
    // first read of a run also pays for the memory the process takes afresh.
    auto readAll = [](benchDesign& design, const char* name) {
        int rc = design.read(name);
        for (int n = 1; rc == 0 && n <= design.pageCount(); ++n) {
            page* pg = nullptr;
            rc = design.loadPage(n, &pg);
        }
        return rc;
    };
    char here[4096];
    if (!::getcwd(here, sizeof here)) return 1;
    const std::string name = path.substr(folder.size() + 1);
    t.read = t.readRelative = 1e9;
    for (int round = 0; round < 2; ++round) {
        for (const bool relative : {false, true}) {
            if (relative && ::chdir(folder.c_str()) != 0) return 1;
            int rc = 0;
            {
                benchDesign read;
                start = std::chrono::steady_clock::now();
                rc = readAll(read, relative ? name.c_str() : path.c_str());
                double& best = relative ? t.readRelative : t.read;
                best = std::min(best, seconds(start));
            }
            if (relative && ::chdir(here) != 0) return 1;
            if (rc) return rc;
        }
    }

    benchDesign d;
    if (int rc = readAll(d, path.c_str())) return rc;

    start = std::chrono::steady_clock::now();
    for (auto& r : d.pageLocations) r->pg->markModified(0);
    const std::string out = folder + "/written.sch";
    if (int rc = d.save(out.c_str())) return rc;
    t.write = seconds(start);
    std::string again;
    plat::readWholeFile(out, again);
    if (again.size() != bytes.size()) std::fprintf(stderr, "written design differs in size\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int parts = argc > 1 ? std::atoi(argv[1]) : 10000;
    timeStamp::zeroTime = 1;
    char pattern[] = "/tmp/schematic-bench-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    if (!folder) return 1;
    timings small, large;
    if (int rc = measure(folder, parts, small)) {
        std::fprintf(stderr, "failed: %d\n", rc);
        return 1;
    }
    if (int rc = measure(folder, parts * 10, large)) {
        std::fprintf(stderr, "failed: %d\n", rc);
        return 1;
    }
    std::printf("%-8s %10s %9s %9s %10s %9s %9s %9s %10s %11s %12s %5s\n", "parts", "bytes", "copy s", "read s",
                "rel. read", "write s", "search s", "make s", "read/copy", "write/copy", "search/read", "kept");
    for (const auto& [n, t] : {std::pair{parts, small}, std::pair{parts * 10, large}})
        std::printf("%-8d %10ld %9.3f %9.3f %10.3f %9.3f %9.3f %9.3f %10.1f %11.1f %12.2f %5d\n", n, t.bytes, t.copy,
                    t.read, t.readRelative, t.write, t.search, t.make, t.read / t.copy, t.write / t.copy,
                    t.search / t.read, t.pagesKept);
    std::printf("growth x10 size: read %.1f, write %.1f, search %.1f, copy %.1f\n", large.read / small.read,
                large.write / small.write, large.search / small.search, large.copy / small.copy);
    for (const char* name : {"copy.sch", "written.sch"}) std::remove((std::string(folder) + "/" + name).c_str());
    std::remove((std::string(folder) + "/gen" + std::to_string(parts) + ".sch").c_str());
    std::remove((std::string(folder) + "/gen" + std::to_string(parts * 10) + ".sch").c_str());
    ::rmdir(folder);
    return 0;
}
