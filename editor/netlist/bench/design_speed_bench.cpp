// Reading and netlisting large designs, at one size and at ten times it, in one run: the
// generated designs (testing/designgen.h: a chain of R 1k, C 1p and NMOS parts, every connection
// a drawn wire; as heavy as a real page, every part with its footprint, tolerance and part number,
// every net labelled, the NMOS with four pins; with --light first, the bare chain of three-pin
// parts and unlabelled nets, whose netlists stay as they were for comparing a netlister change)
//   flat      N parts, 15,000 a page (100,000 parts: 7 pages), the flat simulator netlist;
//   distinct  N / 100 distinct blocks of 100 parts, the hierarchical netlist;
//   copies    N / 1,000 copies of one 100-part block, the hierarchical netlist;
//   flatcopies    N / 100 copies of one 100-part block, the flat netlist of the hierarchy (every
//                 instance expanded, as the editor's Create Netlist does);
//   flatdistinct  N / 100 distinct blocks of 100 parts, the flat netlist of the hierarchy.
// (At the default N, the flattened cases are 100 and 1,000 blocks.)
// For each design and size: its files' bytes and the time of a plain copy of them; reading it
// (the design file and every page, every block's design in turn, as the editor's document opens
// them) and the whole run, each in a child process of its own, with their peak memory
// (getrusage's maxrss). Each measure is the median of the repeats; the repeats go round the sizes
// and designs in turn, so that a busy moment of the machine spreads over all of them. Last, the
// ten-times ratios of time and memory.
//
//   design_speed_bench [--light] ...      every form below, on the light designs
//   design_speed_bench [N [repeats]]      (default 10000 and 3; N at least 1000)
//   design_speed_bench flat N             one flat run in-process, for a profiler
//   design_speed_bench read N             reading that design alone, in-process
//   design_speed_bench readdistinct N     reading the design of N / 100 distinct blocks and every
//                                         block's, in-process
//   design_speed_bench distinct N         one hierarchical run of N / 100 distinct blocks in-process
//   design_speed_bench copies N           one hierarchical run of N / 100 copies of a block in-process
//   design_speed_bench flatcopies N       one flat run of N / 100 copies of a block in-process
//   design_speed_bench flatdistinct N     one flat run of N / 100 distinct blocks in-process
//   design_speed_bench resave N FOLDER    reads the flat design of N parts and writes every page
//                                         again from the model into FOLDER/flatN.pages, each
//                                         compared with its bytes in the design file (a change of
//                                         the model must keep what a save writes)
//   design_speed_bench <case> N FOLDER    the same with the case's files kept in FOLDER (written
//                                         when not there): for timing the whole process from outside
#include <fcntl.h>
#include <sys/resource.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/foundation/timestamp.h"
#include "editor/netlist/bench/benchchild.h"
#include "editor/netlist/docsource.h"
#include "editor/netlist/hierrun.h"
#include "editor/netlist/netlistdriver.h"
#include "editor/netlist/testing/designgen.h"

// pageresave.cpp
int resaveDesign(const std::string& path, const std::string& out);

namespace {

using netlistbench::benchShell;
using netlistbench::inChild;
using netlistbench::result;

constexpr int flatPerPage = 15000;

// The designs as a real page has them (designgen's heavy chains), or the bare chains (--light).
bool heavy = true;

enum class kind { flat, distinct, copies, flatCopies, flatDistinct };

const char* kindName(kind k) {
    switch (k) {
    case kind::flat: return "flat";
    case kind::distinct: return "distinct";
    case kind::copies: return "copies";
    case kind::flatCopies: return "flatcopies";
    case kind::flatDistinct: return "flatdistinct";
    }
    return "";
}

bool copiesOfOne(kind k) { return k == kind::copies || k == kind::flatCopies; }

struct caseFiles {
    kind what = kind::flat;
    int parts = 0;
    std::string top;
    std::vector<std::string> blocks;  // the block designs, each once
    long bytes = 0;
};

struct figures {
    std::vector<double> copy, read, run, readCpu, runCpu;
    std::vector<long> readKb, runKb;
    int status = 0;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

long median(std::vector<long> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

long fileSize(const std::string& path) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<long>(n);
}

// The time of reading the file's bytes and writing them to another file, as a plain copy does.
double copySeconds(const std::string& path) {
    const auto t0 = std::chrono::steady_clock::now();
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const std::string copy = path + ".copy";
    const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    static std::vector<char> block(1 << 20);
    if (in >= 0 && out >= 0) {
        for (;;) {
            const ssize_t n = ::read(in, block.data(), block.size());
            if (n <= 0 || ::write(out, block.data(), static_cast<std::size_t>(n)) != n) break;
        }
    }
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ::unlink(copy.c_str());
    return s;
}

netlistTool kelbor() {
    netlistTool tool;
    tool.name = "KELBOR";
    return tool;
}

// Opens the design and reads every page; 0 or the first error.
int readDesign(const std::string& path) {
    nlgen::openedDesign d;
    if (int rc = d.open(path)) return rc;
    return d.loadAll();
}

int runFlat(const std::string& path) {
    nlgen::openedDesign d;
    if (int rc = d.open(path)) return rc;
    benchShell shell;
    netlistRunOptions o;
    o.report = false;
    return runNetlister(kelbor(), d.design(), shell, o);
}

// The flat netlist of a hierarchy: every block instance expanded into one netlist.
int runFlatExpanded(const std::string& path) {
    nlgen::openedDesign d;
    if (int rc = d.open(path)) return rc;
    documentDesignSource source(d.document(), d.design(), nlgen::newDocument);
    benchShell shell;
    netlistRunOptions o;
    o.report = false;
    o.blockSource = &source;
    return runNetlister(kelbor(), d.design(), shell, o);
}

int runHierarchical(const std::string& path) {
    nlgen::openedDesign d;
    if (int rc = d.open(path)) return rc;
    documentDesignSource source(d.document(), d.design(), nlgen::newDocument);
    benchShell shell;
    return createHierarchicalNetlist(kelbor(), d.design(), source, shell, hierRunOptions{});
}

int runCase(kind k, const std::string& top) {
    switch (k) {
    case kind::flat: return runFlat(top);
    case kind::flatCopies:
    case kind::flatDistinct: return runFlatExpanded(top);
    default: return runHierarchical(top);
    }
}

// Writes the case's files from a child process: the writer's freed heap would otherwise be
// inherited by every measured child.
// With `reuse`, files written before in the folder are kept (the symbols are defined all the same).
bool writeCase(const std::string& folder, caseFiles& c, bool reuse = false) {
    const std::string tag = std::string(kindName(c.what)) + std::to_string(c.parts);
    c.top = folder + "/" + tag + ".sch";
    std::vector<std::string> symbols;
    if (c.what == kind::distinct || c.what == kind::flatDistinct) {
        for (int i = 0; i < c.parts / 100; ++i) {
            symbols.push_back(tag + "B" + std::to_string(i));
            c.blocks.push_back(folder + "/" + symbols.back() + ".sch");
        }
    } else if (copiesOfOne(c.what)) {
        symbols.assign(static_cast<std::size_t>(c.parts / 100), tag + "B");
        c.blocks.push_back(folder + "/" + tag + "B.sch");
    }
    // Defined in this process as well: the measured children find the symbols by name.
    for (std::size_t i = 0; i < c.blocks.size(); ++i)
        nlgen::defineBlockSymbol(copiesOfOne(c.what) ? symbols[0] : symbols[i], {"IN", "OUT"},
                                 std::filesystem::path(c.blocks[i]).filename().string());
    std::error_code ec;
    const bool written = reuse && std::filesystem::exists(c.top, ec);
    const int rc = written ? 0 : inChild([&] {
                                     if (c.what == kind::flat)
                                         return nlgen::writeChain(c.top, c.parts, flatPerPage, 0, heavy);
                                     for (const std::string& b : c.blocks)
                                         if (int e = nlgen::writeChainBlock(b, 100, heavy)) return e;
                                     return nlgen::writeBlockRow(c.top, symbols);
                                 }).status;
    if (rc) {
        std::fprintf(stderr, "cannot write %s: %d\n", c.top.c_str(), rc);
        return false;
    }
    c.bytes = fileSize(c.top);
    for (const std::string& b : c.blocks) c.bytes += fileSize(b);
    return true;
}

void measureOnce(const caseFiles& c, figures& f) {
    double copy = copySeconds(c.top);
    for (const std::string& b : c.blocks) copy += copySeconds(b);
    f.copy.push_back(copy);
    const result read = inChild([&] {
        if (int rc = readDesign(c.top)) return rc;
        for (const std::string& b : c.blocks)
            if (int rc = readDesign(b)) return rc;
        return 0;
    });
    const result run = inChild([&] { return runCase(c.what, c.top); });
    f.read.push_back(read.seconds);
    f.readCpu.push_back(read.cpuSeconds);
    f.runCpu.push_back(run.cpuSeconds);
    f.readKb.push_back(read.peakKb);
    f.run.push_back(run.seconds);
    f.runKb.push_back(run.peakKb);
    if (read.status || run.status) f.status = read.status ? read.status : run.status;
}

void printFigures(const caseFiles& c, const figures& f) {
    const double mb = static_cast<double>(c.bytes) / 1e6;
    const double copy = median(f.copy), read = median(f.read);
    std::printf(
        "%-12s %7d %7.2f MB  copy %6.3f s  read %7.3f s (cpu %7.3f) %6.1f MB/s x%-4.0f %7ld kB  "
        "run %7.3f s (cpu %7.3f) %7ld kB %5.2f kB/part  status %d\n",
        kindName(c.what), c.parts, mb, copy, read, median(f.readCpu), read > 0 ? mb / read : 0.0,
        copy > 0 ? read / copy : 0.0, median(f.readKb), median(f.run), median(f.runCpu), median(f.runKb),
        c.parts ? static_cast<double>(median(f.runKb)) / c.parts : 0.0, f.status);
}

}  // namespace

int main(int argc, char** argv) {
    timeStamp::zeroTime = 1;
    if (argc > 1 && std::string(argv[1]) == "--light") {
        heavy = false;
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    // A folder given after a single case's size keeps that case's files: a timing from outside
    // runs the command again and again, the files written by the first run.
    const bool given = argc > 3;
    char pattern[] = "/tmp/design-speed-bench-XXXXXX";
    const char* made = given ? argv[3] : ::mkdtemp(pattern);
    if (!made) return 1;
    const std::string folder = made;
    if (given) std::filesystem::create_directories(folder);
    // "flat N" runs the flat netlist of N parts in this process, "read N" only reads its design,
    // "distinct N" runs the hierarchical netlist of N / 100 distinct blocks, "flatcopies N" and
    // "flatdistinct N" the flat netlist of N / 100 blocks.
    const std::string single = argc > 2 ? argv[1] : "";
    if (single == "flat" || single == "read" || single == "readdistinct" || single == "distinct" ||
        single == "copies" || single == "flatcopies" || single == "flatdistinct" || single == "resave") {
        const kind k = single == "distinct" || single == "readdistinct" ? kind::distinct
                       : single == "copies"                             ? kind::copies
                       : single == "flatcopies"                         ? kind::flatCopies
                       : single == "flatdistinct"                       ? kind::flatDistinct
                                                                        : kind::flat;
        caseFiles c{k, std::atoi(argv[2]), {}, {}, 0};
        int rc = writeCase(folder, c, given) ? 0 : 1;
        if (!rc) {
            const auto t0 = std::chrono::steady_clock::now();
            if (single == "resave") {
                rc = resaveDesign(c.top, folder + "/" + kindName(k) + std::to_string(c.parts) + ".pages");
            } else if (single == "read" || single == "readdistinct") {
                rc = readDesign(c.top);
                for (const std::string& b : c.blocks)
                    if (!rc) rc = readDesign(b);
            } else {
                rc = runCase(k, c.top);
            }
            // The run's own CPU time and peak: the files were written by a child.
            rusage u{};
            getrusage(RUSAGE_SELF, &u);
            std::printf("%s %d: %.3f s (cpu %.3f s), peak %ld kB, status %d\n", single.c_str(), c.parts,
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
                        static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                            static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6,
                        u.ru_maxrss, rc);
        }
        if (!given) std::filesystem::remove_all(folder);
        return rc;
    }
    // The copies case has N / 1,000 copies of its block: at least one.
    const int n = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 10000;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::vector<caseFiles> cases;
    for (kind k : {kind::flat, kind::distinct, kind::copies, kind::flatCopies, kind::flatDistinct})
        for (int parts : {n, 10 * n}) cases.push_back({k, k == kind::copies ? parts / 10 : parts, {}, {}, 0});
    for (caseFiles& c : cases)
        if (!writeCase(folder, c)) return 1;
    std::vector<figures> all(cases.size());
    for (int r = 0; r < repeats; ++r)
        for (std::size_t i = 0; i < cases.size(); ++i) measureOnce(cases[i], all[i]);
    for (std::size_t i = 0; i < cases.size(); ++i) printFigures(cases[i], all[i]);
    for (std::size_t i = 0; i + 1 < cases.size(); i += 2) {
        const figures &a = all[i], &b = all[i + 1];
        auto ratio = [](double x, double y) { return x > 0 ? y / x : 0.0; };
        std::printf("%-12s x10: read %5.2f time %5.2f cpu %5.2f memory   run %5.2f time %5.2f cpu %5.2f memory\n",
                    kindName(cases[i].what), ratio(median(a.read), median(b.read)),
                    ratio(median(a.readCpu), median(b.readCpu)),
                    ratio(static_cast<double>(median(a.readKb)), static_cast<double>(median(b.readKb))),
                    ratio(median(a.run), median(b.run)), ratio(median(a.runCpu), median(b.runCpu)),
                    ratio(static_cast<double>(median(a.runKb)), static_cast<double>(median(b.runKb))));
    }
    std::fflush(stdout);
    std::filesystem::remove_all(folder);
    return 0;
}
