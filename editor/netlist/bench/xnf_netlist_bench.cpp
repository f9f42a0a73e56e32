// The gate-array netlist against the flat simulator netlist of the same gates: chains of gates
// (1,000 a page, each gate's output the next one's input, the second inputs on one labelled net,
// interface ports at both ends), 1,000, 10,000 and 100,000 gates. The design is written from a
// child process and every run is one of its own (its own peak memory; see benchchild.h).
//
//   xnf_netlist_bench           every size
//   xnf_netlist_bench N         one size of N gates
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/timestamp.h"
#include "editor/netlist/bench/benchchild.h"
#include "editor/netlist/docsource.h"
#include "editor/netlist/testing/designgen.h"
#include "editor/netlist/xnfnetlist.h"

namespace {

using netlistbench::benchShell;
using netlistbench::inChild;
using netlistbench::result;

// With `fpga` the gates and the design are implemented as the gate array; without, the same gates
// are simulator parts (the flat writer leaves gate-array parts to their own netlist).
int writeGates(const std::string& path, int gates, bool fpga) {
    using nlgen::partSpec;
    std::vector<std::vector<partSpec>> pages;
    for (int i = 0; i < gates; ++i) {
        if (i % 1000 == 0) pages.emplace_back();
        const std::string a = i == 0 ? "IN" : "N" + std::to_string(i);
        const std::string y = i == gates - 1 ? "OUT" : "N" + std::to_string(i + 1);
        nlgen::partSpec g{"L",
                          "U" + std::to_string(i + 1),
                          {a, "EN", y},
                          {{"COMPONENT", "AND2"}, {"TEMPLATE", "X^@REFDES %A %B %Y AND2"}}};
        if (fpga) g.attrs.push_back({"IMPL", "XILINX"});
        pages.back().push_back(std::move(g));
    }
    pages.front().push_back({"PORT", "IN", {}, {}});
    pages.front().push_back({"PORT", "OUT", {}, {}});
    if (int rc = nlgen::writeDesign(path, pages)) return rc;
    if (!fpga) return 0;
    nlgen::openedDesign d;
    if (int rc = d.open(path)) return rc;
    if (int rc = d.loadAll()) return rc;
    d.document().setAttribute("IMPL", "XILINX");
    d.document().setAttribute("FAMILY", "XC4000");
    return d.document().save(path.c_str());
}

long fileSize(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<long>(n);
}

void print(const char* how, int gates, const result& r, long bytes) {
    std::printf("%-5s %7d gates  %8.3f s %9ld kB  file %10ld bytes  status %d\n", how, gates, r.seconds, r.peakKb,
                bytes, r.status);
    std::fflush(stdout);
}

void measure(const std::string& folder, int gates) {
    const std::string design = folder + "/gates" + std::to_string(gates) + ".sch";
    const std::string base = design.substr(0, design.size() - 4);
    const std::string simDesign = base + "sim.sch";
    const result made = inChild([&] { return writeGates(design, gates, true) || writeGates(simDesign, gates, false); });
    if (made.status) {
        std::printf("%d gates: the design was not written (%d)\n", gates, made.status);
        return;
    }
    const result xnf = inChild([&] {
        netlistTool tool;
        tool.type = toolFpga;
        tool.name = "XNF";
        tool.ext = ".xnf";
        nlgen::openedDesign d;
        if (int rc = d.open(design)) return rc;
        documentDesignSource source(d.document(), d.design(), nlgen::newDocument);
        benchShell shell;
        return createXnfNetlist(tool, d.design(), source, shell, hierRunOptions{});
    });
    print("xnf", gates, xnf, fileSize(base + "/" + std::filesystem::path(base).filename().string() + ".xnf"));
    const result flat = inChild([&] {
        netlistTool tool;
        tool.name = "KELBOR";
        nlgen::openedDesign d;
        if (int rc = d.open(simDesign)) return rc;
        benchShell shell;
        netlistRunOptions o;
        o.report = false;
        return runNetlister(tool, d.design(), shell, o);
    });
    print("flat", gates, flat, fileSize(base + "sim.net"));
    std::printf("      xnf/flat %5.2f\n", flat.seconds > 0 ? xnf.seconds / flat.seconds : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    timeStamp::zeroTime = 1;
    char pattern[] = "/tmp/xnf-netlist-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) return 1;
    const std::string folder = made;
    // The generator saves each design again over its file: the copy goes into the bench's folder.
    std::filesystem::create_directory(folder + "/backup");
    cfg_BACKUP.fromString((folder + "/backup").c_str());
    std::vector<int> sizes{1000, 10000, 100000};
    if (argc > 1) sizes = {std::atoi(argv[1])};
    for (int n : sizes)
        if (n > 0) measure(folder, n);
    std::filesystem::remove_all(folder);
    return 0;
}
