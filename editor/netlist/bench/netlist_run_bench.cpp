// The whole netlisting run against reading the same design alone: generated flat designs (a chain
// of R 1k, C 1p and NMOS parts, 1,000 a page, every connection a drawn wire; see
// testing/designgen.h) of 1,000, 10,000 and 100,000 parts, and 1,000 distinct blocks of 100 parts
// each. For each design one child process reads it (the design file and every page) and another
// runs the netlister on it (read, part records, connectivity, naming, the flat simulator writer),
// so each peak memory is that work's alone. The whole run should stay within three times the read,
// and ten times the parts should cost about ten times the time. A chain of buffers is run twice,
// as programmable logic (the EDIF writer) and as ordinary devices, for the EDIF writer's cost.
//
//   netlist_run_bench [largest count]      (default 100000)
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "editor/foundation/timestamp.h"
#include "editor/netlist/bench/benchchild.h"
#include "editor/netlist/netlistdriver.h"
#include "editor/netlist/testing/designgen.h"

namespace {

using netlistbench::benchShell;
using netlistbench::inChild;
using netlistbench::result;

// Reads and runs the design at the path; the run's seconds.
double measurePath(const std::string& path, const char* label, int parts);

void measure(const std::string& folder, const char* label, int parts, int blockParts) {
    const std::string path = folder + "/chain" + std::to_string(parts) + "_" + std::to_string(blockParts) + ".sch";
    // Written from a child too: the writer's freed heap would otherwise be inherited by every
    // measured child, whose first allocations then walk (and copy on write) the parent's free lists.
    if (int rc = inChild([&] { return nlgen::writeChain(path, parts, 1000, blockParts); }).status) {
        std::fprintf(stderr, "cannot write %s: %d\n", path.c_str(), rc);
        return;
    }
    measurePath(path, label, parts);
}

// A chain of buffers, 1,000 a page, between two resistors: with `logic` every buffer is
// programmable logic (the EDIF netlist, its side file and the one device are written), otherwise
// each has a device line of its own. The ratio of the two runs is the cost of the EDIF writer.
double measureGates(const std::string& folder, int parts, bool logic) {
    using nlgen::partSpec;
    const std::string path = folder + "/gates" + std::to_string(parts) + (logic ? "l" : "p") + ".sch";
    const int written =
        inChild([&] {
            std::vector<std::vector<partSpec>> pages(static_cast<std::size_t>((parts + 999) / 1000));
            pages[0].push_back({"R", "R1", {"0", "N0"}, {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}});
            for (int i = 0; i < parts; ++i) {
                const std::string in = "N" + std::to_string(i), out = "N" + std::to_string(i + 1);
                const std::string ref = "U" + std::to_string(i + 1);
                std::vector<std::pair<std::string, std::string>> attrs;
                if (logic) attrs = {{"IMPL", "MORIK"}, {"PLMODEL", "BUF"}, {"PKGREF", ref}};
                else attrs = {{"TEMPLATE", "X^@REFDES %A %B %Y BUF"}};
                pages[static_cast<std::size_t>(i / 1000)].push_back({"L", ref, {in, in, out}, attrs});
            }
            pages.back().push_back({"R",
                                    "R2",
                                    {"N" + std::to_string(parts), "0"},
                                    {{"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}});
            return nlgen::writeDesign(path, pages);
        }).status;
    if (written) {
        std::fprintf(stderr, "cannot write %s: %d\n", path.c_str(), written);
        return 0;
    }
    return measurePath(path, logic ? "gates, logic (EDIF)" : "gates, device lines", parts);
}

double measurePath(const std::string& path, const char* label, int parts) {
    const result readOnly = inChild([&] {
        nlgen::openedDesign d;
        if (int rc = d.open(path)) return rc;
        return d.loadAll();
    });
    const result whole = inChild([&] {
        nlgen::openedDesign d;
        if (int rc = d.open(path)) return rc;
        netlistTool tool;
        tool.name = "KELBOR";
        benchShell shell;
        netlistRunOptions o;
        o.report = false;
        return runNetlister(tool, d.design(), shell, o);
    });
    std::printf("%-22s %7d  read %7.3f s %8ld kB   run %7.3f s %8ld kB   run/read %4.2f  status %d/%d\n", label, parts,
                readOnly.seconds, readOnly.peakKb, whole.seconds, whole.peakKb,
                readOnly.seconds > 0 ? whole.seconds / readOnly.seconds : 0.0, readOnly.status, whole.status);
    std::fflush(stdout);
    const std::string base = path.substr(0, path.size() - 4);
    for (const char* ext : {".sch", ".cir", ".net", ".als", ".edf", ".cnl"}) std::remove((base + ext).c_str());
    return whole.seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const int largest = argc > 1 ? std::atoi(argv[1]) : 100000;
    timeStamp::zeroTime = 1;
    char pattern[] = "/tmp/netlist-run-bench-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    if (!folder) return 1;
    for (int n = 1000; n <= largest; n *= 10) measure(folder, "chain", n, 0);
    measure(folder, "1000 blocks of 100", 100000 < largest ? 100000 : largest, 100);
    for (int n = 1000; n <= largest; n *= 10) {
        const double logic = measureGates(folder, n, true), plain = measureGates(folder, n, false);
        std::printf("%-22s %7d  logic/device lines %4.2f\n", "gates", n, plain > 0 ? logic / plain : 0.0);
    }
    ::rmdir(folder);
    return 0;
}
