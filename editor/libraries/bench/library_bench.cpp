// Opening an indexed library and looking names up: a library of 10,000 (and 100,000) entries is
// written, opened (version line and index only) and asked for 100,000 names, half of them
// absent. The time of reading the same bytes plainly is printed beside it. Then the 100,000 names
// are looked up as symbols: each found symbol's record (attributes, pins, graphics) is read on its
// first use and handed out from its entry afterwards.
#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "editor/foundation/zfile.h"
#include "editor/libraries/genericlib.h"
#include "editor/libraries/symlib.h"
#include "platform/base/atomicfile.h"
#include "platform/base/system.h"

namespace {

double seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

std::string makeLibrary(int entries) {
    std::string index, bodies;
    for (int i = 0; i < entries; ++i) {
        std::string body = "*symbol SYM" + std::to_string(i) +
                           "\nd resistor\n@type p 16.6\n@attributes\na 0 sp 0 0 0 10 hlb 100 PART=R\n"
                           "@pins\np 2 12 12 hln 100 A n 0 10 h\na 0 s 1 0 9 -2 hrn 100 PIN=1\n"
                           "@graphics 40 20 0 10 10\nr 0 10 0 40 20\nv 0 10 10\n0 10\n;\n";
        index += formatIndexLine("SYM" + std::to_string(i), {"ALT" + std::to_string(i)}, "", "",
                                 static_cast<long>(bodies.size()), static_cast<long>(body.size()), false);
        bodies += body;
    }
    return formatVersionLine(16, 6, checksumBytes(checksumStart, bodies.data(), bodies.size())) + "@index\n" + index +
           bodies;
}

void run(const std::string& folder, int entries, int lookups) {
    const std::string path = folder + "/bench" + std::to_string(entries) + ".slb";
    const std::string bytes = makeLibrary(entries);
    plat::writeFileAtomic(path, bytes);

    auto t0 = std::chrono::steady_clock::now();
    std::string plain;
    plat::readWholeFile(path, plain);
    const double plainRead = seconds(t0);

    t0 = std::chrono::steady_clock::now();
    symlib library;
    if (library.load(path) != 0) {
        std::fprintf(stderr, "load failed\n");
        return;
    }
    const double open = seconds(t0);

    t0 = std::chrono::steady_clock::now();
    int found = 0;
    for (int i = 0; i < lookups; ++i) {
        // Half the names are there (names and aliases), half are not.
        const int n = (i * 7919) % (2 * entries);
        const std::string name =
            n < entries ? (i % 2 ? "sym" : "ALT") + std::to_string(n) : "MISSING" + std::to_string(n);
        if (library.mayHold(name) && library.index().find(name)) ++found;
    }
    const double lookup = seconds(t0);

    t0 = std::chrono::steady_clock::now();
    std::string body;
    long total = 0;
    int cursor = 0;
    for (indexlib* e = library.index().first(cursor); e; e = library.index().next(cursor)) {
        e->readBody(body);
        total += static_cast<long>(body.size());
    }
    const double bodies = seconds(t0);

    t0 = std::chrono::steady_clock::now();
    int symbols = 0;
    for (int i = 0; i < lookups; ++i) {
        const int n = (i * 7919) % (2 * entries);
        const std::string name =
            n < entries ? (i % 2 ? "sym" : "ALT") + std::to_string(n) : "MISSING" + std::to_string(n);
        if (library.mayHold(name) && library.loadSymbol(name)) ++symbols;
    }
    const double symbolLookups = seconds(t0);

    std::printf(
        "%7d entries (%8zu bytes): open %.4f s (plain read %.4f s), %d lookups %.4f s (%.2f us each, %d found), "
        "every body read %.4f s (%ld bytes), %d symbol lookups %.4f s (%d found)\n",
        entries, bytes.size(), open, plainRead, lookups, lookup, lookup * 1e6 / lookups, found, bodies, total, lookups,
        symbolLookups, symbols);
    ::unlink(path.c_str());
}

}  // namespace

int main() {
    std::string templ = plat::tempFolder() + "/libbench-XXXXXX";
    char* folder = ::mkdtemp(templ.data());
    if (!folder) return 1;
    run(folder, 1000, 100000);
    run(folder, 10000, 100000);
    run(folder, 100000, 100000);
    zfilePool::destroyAll();
    ::rmdir(folder);
    return 0;
}
