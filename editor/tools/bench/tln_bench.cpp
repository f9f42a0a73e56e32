// Reading, preparing and writing a transmission-line file, as the signal-integrity netlist does.
// Usage: editor_tools_tln_bench [segments]   (default: 100000)
// Makes files of segments / 100, segments / 10 and segments line segments (ten per signal: long
// lines coupled to the neighbouring signals, a run of short ones that join in series, vias and
// device pins), and times for each the whole flow from the file to the netlist, and a plain copy of
// the file's bytes. Linear growth shows as time ratios close to the size ratios (10x, 100x).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "editor/foundation/zfile.h"
#include "editor/tools/signal/tlnfile.h"
#include "platform/base/atomicfile.h"
#include "platform/base/system.h"

namespace {

using clock_type = std::chrono::steady_clock;

double since(clock_type::time_point start) { return std::chrono::duration<double>(clock_type::now() - start).count(); }

void makeFile(const std::string& path, long segments) {
    std::ofstream out(path);
    const long signals = segments / 10;
    for (long s = 0; s < signals; ++s) {
        out << "*SIG" << s << "\n";
        out << "T" << s << "_0 U" << s << ".1 0 N1 0 len=300mil r=0.5 l=300n g=0 c=100p\n";
        for (int k = 1; k <= 6; ++k)
            out << "T" << s << "_" << k << " N" << k << " 0 N" << k + 1 << " 0 len=50mil r=0.5 l=300n g=0 c=100p\n";
        out << "T" << s << "_7 N7 0 N8 0 len=400mil r=0.5 l=310n g=0 c=110p\n";
        out << "T" << s << "_8 N8 0 N9 0 len=400mil r=0.5 l=310n g=0 c=110p\n";
        out << "T" << s << "_9 N9 0 U" << s + 1 << ".2 0 len=60mil r=0.5 l=300n g=0 c=100p\n";
        out << "VIA N3 c=0.4\nVIA N8 c=0.6\n";
        out << "DEVICE U" << s << ".1 PIN1=U" << s << "-1\n";
        out << "DEVICE U" << s + 1 << ".2 PIN1=U" << s + 1 << "-2\n";
    }
    for (long s = 0; s + 1 < signals; ++s) {
        out << "K" << s << "a T" << s << "_0 T" << s + 1 << "_0 lm=50n cm=10p\n";
        if (s % 3 != 2) out << "K" << s << "b T" << s << "_7 T" << s + 1 << "_7 lm=40n cm=8p\n";
        if (s % 2 == 0) out << "K" << s << "c T" << s + 1 << "_0 T" << s << "_0 lm=5n cm=1p\n";  // duplicate
    }
}

double runFlow(const std::string& input, const std::string& output) {
    const auto start = clock_type::now();
    {
        int status = 0;
        tlnFile f(pathName(input), "250mils", nullptr, &status, "");
        readAndPrepareTln(f);
        f.nameDevicePins();
        zfile out(pathName(output), "wt");
        int rc = f.writeLines(out);
        rc |= f.writeVias(out);
        rc |= f.writeDummyResistors(out);
        if (rc) std::fprintf(stderr, "write failed: %d\n", rc);
    }
    return since(start);
}

double copyBytes(const std::string& input, const std::string& output) {
    const auto start = clock_type::now();
    std::string bytes;
    plat::readWholeFile(input, bytes);
    plat::writeFileAtomic(output, bytes);
    return since(start);
}

}  // namespace

int main(int argc, char** argv) {
    const long largest = argc > 1 ? std::atol(argv[1]) : 100000;
    if (largest < 1000) {
        std::fprintf(stderr, "usage: %s [segments, at least 1000]\n", argv[0]);
        return 2;
    }
    std::string folder = plat::tempFolder() + "/tln-bench-XXXXXX";
    if (!::mkdtemp(folder.data())) return 1;
    const std::string input = folder + "/board.tln";
    const std::string output = folder + "/board.cir";
    const std::string copy = folder + "/copy.tln";

    std::printf("%10s %12s %12s %12s %10s %10s\n", "segments", "flow ms", "copy ms", "us/segment", "vs 1x", "size x");
    double base = 0;
    long baseN = 0;
    for (long n : {largest / 100, largest / 10, largest}) {
        makeFile(input, n);
        double best = 1e9, bestCopy = 1e9;
        for (int round = 0; round < 3; ++round) {
            best = std::min(best, runFlow(input, output));
            bestCopy = std::min(bestCopy, copyBytes(input, copy));
        }
        if (!base) {
            base = best;
            baseN = n;
        }
        std::printf("%10ld %12.2f %12.2f %12.3f %10.1f %10.1f\n", n, best * 1e3, bestCopy * 1e3, best * 1e6 / n,
                    best / base, static_cast<double>(n) / baseN);
    }
    std::remove(input.c_str());
    std::remove(output.c_str());
    std::remove(copy.c_str());
    ::rmdir(folder.c_str());
    zfilePool::destroyAll();
    return 0;
}
