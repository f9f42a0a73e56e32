// The bill of materials of flat designs of 10,000 and 100,000 parts: the board tool's layout
// netlist of the design (as the layout netlist writer gives it: a component line, attribute lines
// and the nets) is generated into a temporary folder; measured are reading and grouping it with
// its descriptions, and writing the text report and the database form; beside it the time to copy
// the netlist's bytes, the floor of any reader.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/eco/bomreport.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/timestamp.h"

namespace {

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Resistors, capacitors and ICs of a few values each, so that the report has some hundred lines.
void writeNetlist(const std::string& path, int parts) {
    std::ofstream out(path, std::ios::binary);
    out << "*Larkspan Netlist Version 16.6.0: Format 1.0\n*timestamp: netlist 0\n";
    for (int i = 0; i < parts; ++i) {
        const char* part = i % 3 == 0 ? "RES" : i % 3 == 1 ? "CAP" : "IC";
        out << "*component " << part << " PK" << (i % 7) << " " << part[0] << i << "\n";
        out << "@attribute COMP_X=" << (i % 1000) * 10 << "\n@attribute COMP_Y=" << (i / 1000) * 10 << "\n";
        out << "@attribute VALUE=" << (i % 50) << "k\n";
        if (i % 5 == 0) out << "@attribute TOLERANCE=1%\n";
    }
    for (int i = 0; i + 1 < parts; ++i) out << "*net N" << i << "\n+ R" << i << ".2\n+ R" << i + 1 << ".1\n";
    out << "*End\n";
}

}  // namespace

int main() {
    timeStamp::zeroTime = 1;
    char pattern[] = "/tmp/bom-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) return 1;
    const std::string folder = made;
    std::ofstream(folder + "/bench.cdf") << "RES,PK1,ERJ1,VALUE,1k;\nRES,PK1,ERJ1,DESC,thick film, 1%;\n";
    cfg_COMPDESCFILE.fromString("bench");
    cfg_LIBPATH.fromString(folder.c_str());
    cfg_BOMATTRS.fromString("@PKGTYPE,@VALUE,Tol: @TOLERANCE,@DESC");
    for (int parts : {10000, 100000}) {
        const std::string netlist = folder + "/design" + std::to_string(parts) + ".tmp";
        writeNetlist(netlist, parts);
        auto t0 = std::chrono::steady_clock::now();
        std::filesystem::copy_file(netlist, netlist + ".copy", std::filesystem::copy_options::overwrite_existing);
        const double copy = since(t0);
        t0 = std::chrono::steady_clock::now();
        bomReport report;
        const int status = report.load(netlist, "design.sch");
        const double load = since(t0);
        t0 = std::chrono::steady_clock::now();
        report.writeText(folder + "/report.txt");
        const double text = since(t0);
        t0 = std::chrono::steady_clock::now();
        report.writeDatabase(folder + "/report.db");
        const double db = since(t0);
        std::printf(
            "%7d parts  netlist %9ld bytes  load+group+describe %7.3f s  text %6.3f s  database %6.3f s  "
            "(copy of the netlist %6.3f s)  %zu items  status %d\n",
            parts, static_cast<long>(std::filesystem::file_size(netlist)), load, text, db, copy, report.items.size(),
            status);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
