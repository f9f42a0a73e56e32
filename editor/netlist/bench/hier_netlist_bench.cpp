// The schematic-by-schematic (hierarchical) netlist against the flat netlist of the same parts:
//   - one block of 100 parts used 100 times (10,000 parts once expanded), and
//   - 1,000 distinct blocks of 100 parts each (100,000 parts),
// each netlisted three ways, every run in a child process of its own (its own peak memory):
//   hier   the hierarchical run (one ".SUBCKT" section per schematic file),
//   expand the flat run that expands every block instance,
//   chain  the flat run of a design without blocks holding as many parts (see testing/designgen.h).
// A block used many times is written once, so the hierarchical run of 100 copies costs about one
// block, while the flat runs grow with the instances; distinct blocks cost every part in every run.
//
//   hier_netlist_bench          every case, each run in a child process
//   hier_netlist_bench hier     only the hierarchical run of the distinct blocks, in-process (for a
//                               profiler)
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/foundation/timestamp.h"
#include "editor/netlist/bench/benchchild.h"
#include "editor/netlist/docsource.h"
#include "editor/netlist/hierrun.h"
#include "editor/netlist/testing/designgen.h"

namespace {

using netlistbench::benchShell;
using netlistbench::inChild;
using netlistbench::result;

long fileSize(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<long>(n);
}

int countText(const std::string& path, const std::string& what) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

void print(const char* label, const char* how, int parts, const result& r, long netBytes, int sections) {
    std::printf("%-24s %-6s %7d parts  %7.3f s %8ld kB  netlist %9ld bytes  %4d .SUBCKT  status %d\n", label, how,
                parts, r.seconds, r.peakKb, netBytes, sections, r.status);
    std::fflush(stdout);
}

void measure(const std::string& folder, const char* label, const std::string& top, int parts) {
    netlistTool tool;
    tool.name = "KELBOR";
    const std::string base = top.substr(0, top.size() - 4);
    const result hier = inChild([&] {
        nlgen::openedDesign d;
        if (int rc = d.open(top)) return rc;
        documentDesignSource source(d.document(), d.design(), nlgen::newDocument);
        benchShell shell;
        return createHierarchicalNetlist(tool, d.design(), source, shell, hierRunOptions{});
    });
    print(label, "hier", parts, hier, fileSize(base + ".net"), countText(base + ".net", ".SUBCKT"));
    const result expand = inChild([&] {
        nlgen::openedDesign d;
        if (int rc = d.open(top)) return rc;
        documentDesignSource source(d.document(), d.design(), nlgen::newDocument);
        benchShell shell;
        netlistRunOptions o;
        o.report = false;
        o.blockSource = &source;
        return runNetlister(tool, d.design(), shell, o);
    });
    print(label, "expand", parts, expand, fileSize(base + ".net"), countText(base + ".net", ".SUBCKT"));
    const std::string chain = folder + "/chain.sch";
    std::filesystem::remove(chain);
    nlgen::writeChain(chain, parts);
    const result flat = inChild([&] {
        nlgen::openedDesign d;
        if (int rc = d.open(chain)) return rc;
        benchShell shell;
        netlistRunOptions o;
        o.report = false;
        return runNetlister(tool, d.design(), shell, o);
    });
    print(label, "chain", parts, flat, fileSize(folder + "/chain.net"), 0);
    std::printf("%-24s hier/expand %5.2f   hier/chain %5.2f\n", label,
                expand.seconds > 0 ? hier.seconds / expand.seconds : 0.0,
                flat.seconds > 0 ? hier.seconds / flat.seconds : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    const bool hierOnly = argc > 1 && std::string(argv[1]) == "hier";
    timeStamp::zeroTime = 1;
    char pattern[] = "/tmp/hier-netlist-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) return 1;
    const std::string folder = made;

    // One block used 100 times.
    nlgen::defineBlockSymbol("BLK", {"IN", "OUT"}, "blk.sch");
    if (nlgen::writeChainBlock(folder + "/blk.sch", 100) ||
        nlgen::writeBlockRow(folder + "/copies.sch", std::vector<std::string>(100, "BLK")))
        return 1;
    if (!hierOnly) measure(folder, "100 copies of 1 block", folder + "/copies.sch", 100 * 100);

    // 1,000 distinct blocks.
    std::vector<std::string> symbols;
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "B" + std::to_string(i);
        nlgen::defineBlockSymbol(name, {"IN", "OUT"}, "b" + std::to_string(i) + ".sch");
        if (nlgen::writeChainBlock(folder + "/b" + std::to_string(i) + ".sch", 100)) return 1;
        symbols.push_back(name);
    }
    if (nlgen::writeBlockRow(folder + "/distinct.sch", symbols)) return 1;
    if (hierOnly) {
        netlistTool tool;
        tool.name = "KELBOR";
        nlgen::openedDesign d;
        if (d.open(folder + "/distinct.sch")) return 1;
        documentDesignSource source(d.document(), d.design(), nlgen::newDocument);
        benchShell shell;
        const auto t0 = std::chrono::steady_clock::now();
        const int st = createHierarchicalNetlist(tool, d.design(), source, shell, hierRunOptions{});
        std::printf("hier only: %.3f s, status %d\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), st);
    } else {
        measure(folder, "1000 distinct blocks", folder + "/distinct.sch", 1000 * 100);
    }

    std::filesystem::remove_all(folder);
    return 0;
}
