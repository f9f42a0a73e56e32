// The netlist walk and naming of generated flat designs: a chain of R, C and NMOS parts, 1,000
// parts a page, every connection a drawn wire (the chain crosses pages through a wire label, the
// NMOS gates all meet on one labelled net). For 1,000, 10,000 and 100,000 parts it times the part
// records alone, the whole walk (records, ports, junctions, labels, pin checks) and the naming
// pass, next to the time taken to build the pages in memory, and the peak memory of each size
// (each size runs in a child process of its own, so the peak is that size's alone). Ten times the
// parts should cost about ten times the time.
//
// Times are CPU times of the process (the machine may be shared); wall times vary with its load.
//
//   netlist_walk_bench [largest count] [only]      (default 100000; "only": that size alone, in
//                                                   this process, e.g. under an instruction counter)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/netlist/netnaming.h"
#include "editor/netlist/tests/netlistfake.h"

namespace {

// CPU time of the process, in seconds.
struct Clock {
    using time_point = double;
    static double now() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
};
double seconds(double from) { return Clock::now() - from; }

struct chainDesign {
    nltest::board b;
    std::unique_ptr<modeltest::testSymbol> r, c, m;

    explicit chainDesign(int parts) {
        r = nltest::twoPinSymbol('p');
        c = nltest::twoPinSymbol('p');
        m = std::make_unique<modeltest::testSymbol>('p');
        m->addPin("D", -10, 0);
        m->addPin("S", 10, 0);
        m->addPin("G", 0, 10);
        constexpr int perPage = 1000;
        page* pg = nullptr;
        wire* carry = nullptr;  // the wire from the previous part's second pin
        int pageNo = 0;
        for (int i = 0; i < parts; ++i) {
            if (i % perPage == 0) {
                pg = &b.addPage();
                ++pageNo;
                if (carry) {
                    // The chain leaves the page through a label and enters the next one by it.
                    const std::string label = "CHAIN" + std::to_string(pageNo);
                    if (!carry->attributes) carry->attributes = new attrList;
                    carry->attributes->append(attribute::attributeById(ATTR_LABEL, label.c_str()));
                    carry = b.addWire(*pg, point{0, 0}, point{5, 0}, label.c_str());
                }
            }
            const int x = (i % perPage) * 40 + 20;
            const int kind = i % 3;
            modeltest::testSymbol& sym = kind == 0 ? *r : kind == 1 ? *c : *m;
            const std::string ref = (kind == 0 ? "R" : kind == 1 ? "C" : "M") + std::to_string(i + 1);
            part* p = b.addPart(*pg, sym, point{x, 100}, ref.c_str());
            if (carry) b.join(*pg, p, 0, carry);
            carry = b.addWire(*pg, point{x + 10, 100}, point{x + 30, 100});
            b.join(*pg, p, 1, carry);
            if (kind == 2) b.join(*pg, p, 2, b.addWire(*pg, point{x, 110}, point{x, 130}, "VG"));
        }
        b.design.setup = setupConnectViaLabel;
    }
};

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void measure(int parts) {
    const auto t0 = Clock::now();
    chainDesign d(parts);
    const double build = seconds(t0);
    const long afterBuild = peakKb();

    // The records alone.
    double records;
    {
        netList nets;
        textSet refs;
        nlPartRecList list;
        partRecordRun run;
        run.toolType = 1;
        run.design = &d.b.design;
        run.nets = &nets;
        const auto t1 = Clock::now();
        for (int i = 1; i <= d.b.design.pageCount(); ++i) list.addPage(d.b.design.pageAt(i), i, run, refs, nullptr);
        records = seconds(t1);
    }

    connCtx ctx;
    ctx.toolType = 1;
    ctx.unconnectedPins = true;
    const auto t2 = Clock::now();
    const int status = buildConnectivity(ctx, d.b.design, nullptr);
    const double walk = seconds(t2);
    namingState names;
    const auto t3 = Clock::now();
    nameNets(ctx.nets, defaultNetTemplate, names, false);
    const double naming = seconds(t3);
    std::printf(
        "%7d parts %4d pages: build %8.3f s  records %8.3f s  walk %8.3f s  naming %8.3f s  nets %7zu"
        "  status %d  peak %7ld kB (pages alone %7ld kB)\n",
        parts, d.b.design.pageCount(), build, records, walk, naming, ctx.nets.countLive(), status, peakKb(),
        afterBuild);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int largest = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (argc > 2 && std::string(argv[2]) == "only") {
        measure(largest);
        return 0;
    }
    for (int n = 1000; n <= largest; n *= 10) {
        const pid_t child = fork();
        if (child == 0) {
            measure(n);
            std::_Exit(0);
        }
        int st = 0;
        waitpid(child, &st, 0);
    }
    return 0;
}
