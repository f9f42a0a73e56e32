// The PADS netlist against the flat simulator netlist of the same design, in the same run:
//   - 100 copies of one block of 100 parts (10,000 parts once expanded), and
//   - flat chains of 10,000 and 100,000 two-pin parts, 1,000 a page, every pin on a labelled wire.
// Every design is written and every run made in a child process of its own (its own time and
// peak memory; the generator's heap never reaches a measured run). The block's parts carry the
// same references in every instance, as a design not yet packaged does; the PADS run of the
// copies gives each instance's parts their own references (as packaging would) between the walk
// and the writer, inside the measured time.
//
//   layout_netlist_bench          every case
//   layout_netlist_bench copies   only the block copies
//   layout_netlist_bench large    only the PADS run of the 100,000-part chain
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/foundation/timestamp.h"
#include "editor/netlist/bench/benchchild.h"
#include "editor/netlist/docsource.h"
#include "editor/netlist/layout/layoutformats.h"
#include "editor/netlist/testing/designgen.h"

namespace {

using netlistbench::benchShell;
using netlistbench::inChild;
using netlistbench::result;

// A reference PADS takes (a letter, then at most five digits): A00000 .. J99999.
std::string reference(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%05d", 'A' + i / 100000, i % 100000);
    return text;
}

nlgen::partSpec resistor(const std::string& ref, const std::string& a, const std::string& b) {
    return {"P", ref, {a, b}, {{"PART", "RES:0805"}, {"VALUE", "1k"}, {"TEMPLATE", nlgen::resistorTemplate}}};
}

// A chain of two-pin parts from IN to OUT (blocks: interface ports IN and OUT).
int writeChain(const std::string& path, int parts, bool block) {
    std::vector<std::vector<nlgen::partSpec>> pages(1);
    if (block) {
        pages[0].push_back({"PORT", "IN", {}, {}});
        pages[0].push_back({"PORT", "OUT", {}, {}});
    }
    for (int i = 0; i < parts; ++i) {
        if (i > 0 && i % 1000 == 0) pages.emplace_back();
        const std::string a = i == 0 ? "IN" : "N" + std::to_string(i);
        const std::string b = i == parts - 1 ? "OUT" : "N" + std::to_string(i + 1);
        pages.back().push_back(resistor(block ? "R" + std::to_string(i + 1) : reference(i), a, b));
    }
    if (!block)
        pages[0].push_back(
            {"P", "V1", {"IN", "OUT"}, {{"PART", "SRC"}, {"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}});
    return nlgen::writeDesign(path, pages);
}

int writeTop(const std::string& path, int copies) {
    std::vector<nlgen::partSpec> page;
    for (int i = 0; i < copies; ++i)
        page.push_back(
            {"LBLK", "X" + std::to_string(i + 1), {"T" + std::to_string(i), "T" + std::to_string(i + 1)}, {}});
    page.push_back({"P",
                    "V1",
                    {"T0", "T" + std::to_string(copies)},
                    {{"PART", "SRC"}, {"VALUE", "DC 1"}, {"TEMPLATE", nlgen::sourceTemplate}}});
    return nlgen::writeDesign(path, {page});
}

long fileSize(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<long>(n);
}

// The layout run: the walk (expanding blocks when `expand`), then, for an expanded design, every
// record inside an instance gets a reference of its own, then the PADS writer.
int layoutRun(const std::string& design, bool expand) {
    netlistTool tool;
    tool.type = toolLayout;
    tool.name = "PADS";
    tool.ext = ".asc";
    nlgen::openedDesign d;
    if (int rc = d.open(design)) return rc;
    documentDesignSource source(d.document(), d.design(), nlgen::newDocument);
    benchShell shell;
    netlistRunOptions o;
    o.report = false;
    o.write = false;
    if (expand) o.blockSource = &source;
    connCtx ctx;
    int status = runNetlister(tool, d.design(), shell, o, &ctx);
    if (status != 0 && status != msgNetlistWarnings) return status;
    int serial = 0;
    for (auto& r : ctx.parts.records)
        if (!r->path.empty()) r->setAttr("REFDES", reference(serial++));
    auto writer = makeLayoutNetlist(tool, design);
    netlistRunData run{d.design(), tool, shell, ctx,        false,   false,   0,  nullptr,
                       nullptr,    {},   {},    "{1/GMIN}", nullptr, nullptr, {}, false};
    const int w = writer->write(run);
    return w ? w : status;
}

int simulatorRun(const std::string& design, bool expand) {
    netlistTool tool;
    tool.name = "KELBOR";
    nlgen::openedDesign d;
    if (int rc = d.open(design)) return rc;
    documentDesignSource source(d.document(), d.design(), nlgen::newDocument);
    benchShell shell;
    netlistRunOptions o;
    o.report = false;
    if (expand) o.blockSource = &source;
    return runNetlister(tool, d.design(), shell, o);
}

void measure(const char* label, const std::string& design, int parts, bool expand) {
    const std::string base = design.substr(0, design.size() - 4);
    const result pads = inChild([&] { return layoutRun(design, expand); });
    const result sim = inChild([&] { return simulatorRun(design, expand); });
    std::printf(
        "%-22s %7d parts  PADS %7.3f s %8ld kB %9ld bytes (status %d)   simulator %7.3f s %8ld kB %9ld bytes "
        "(status %d)   PADS/simulator %5.2f\n",
        label, parts, pads.seconds, pads.peakKb, fileSize(base + ".asc"), pads.status, sim.seconds, sim.peakKb,
        fileSize(base + ".net"), sim.status, sim.seconds > 0 ? pads.seconds / sim.seconds : 0.0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // "copies": only the design of block copies (for a profiler).
    const bool copiesOnly = argc > 1 && std::string(argv[1]) == "copies";
    // "large": only the PADS run of the 100,000-part chain.
    const bool largeOnly = argc > 1 && std::string(argv[1]) == "large";
    timeStamp::zeroTime = 1;
    char pattern[] = "/tmp/layout-netlist-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) return 1;
    const std::string folder = made;
    nlgen::defineBlockSymbol("LBLK", {"IN", "OUT"}, "blk.sch");

    auto written = [](auto work) { return inChild(work).status == 0; };
    if (!written([&] { return writeChain(folder + "/blk.sch", 100, true) || writeTop(folder + "/copies.sch", 100); }))
        return 1;
    if (!largeOnly) measure("100 copies of a block", folder + "/copies.sch", 100 * 100, true);
    for (int parts : {10000, 100000}) {
        if (copiesOnly) break;
        if (largeOnly && parts < 100000) continue;
        const std::string design = folder + "/flat" + std::to_string(parts) + ".sch";
        if (!written([&] { return writeChain(design, parts, false); })) return 1;
        if (largeOnly) {
            std::printf("PADS %.3f s\n", inChild([&] { return layoutRun(design, false); }).seconds);
            continue;
        }
        measure("flat chain", design, parts, false);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
