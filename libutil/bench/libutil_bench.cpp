// Expanding and compressing a symbol library of 1,000 and 10,000 symbols: the times of both
// operations, and of copying the library's bytes plainly into as many files, for comparison.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "editor/foundation/zfile.h"
#include "editor/libraries/libformat.h"
#include "libutil/libops.h"
#include "platform/base/atomicfile.h"
#include "platform/base/system.h"

namespace {

// Uses the steady clock, so a change of the system time during a run cannot distort the result,
// given in fractional seconds.
double seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void run(const std::string& root, int symbols) {
    const std::string folder = root + "/lib" + std::to_string(symbols);
    std::filesystem::create_directories(folder);
    std::string index, bodies;
    std::vector<std::string> bodyList;
    for (int i = 0; i < symbols; ++i) {
        std::string body = "*symbol S" + std::to_string(i) + "\nd 0 0 100 100\nl 0 0 100 0\np 1 0 0 pin\n";
        // The offset is the length of the bodies gathered so far, so the index line must be made
        // before the body is appended. S0 takes 49 bytes at offset 0, which puts S1 at 49.
        index += formatIndexLine("S" + std::to_string(i), {}, "", "", static_cast<long>(bodies.size()),
                                 static_cast<long>(body.size()), false);
        bodies += body;
        bodyList.push_back(body);
    }
    const std::string library = folder + "/big.slb";
    // The checksum covers the bodies alone, not the index, and needs all of them, so the file is
    // put together only after the loop.
    plat::writeFileAtomic(
        library, formatVersionLine(16, 0, checksumBytes(checksumStart, bodies.data(), bodies.size())) + "@index\n" +
                     index + bodies);
    libraryOperations ops;
    int lines = 0;
    // One counter serves all three timed operations, so the printed figure is their total of
    // reported lines.
    ops.report = [&lines](const std::string&) { ++lines; };

    auto t0 = std::chrono::steady_clock::now();
    const int expanded = ops.expandLibrary(library);
    const double expand = seconds(t0);

    t0 = std::chrono::steady_clock::now();
    // Passing false keeps the member files, which the second compress below needs as its input.
    const int compressed = ops.compressLibrary(libraryOperations::listFileFor(library), library, false);
    const double compress = seconds(t0);
    // Again, deleting the member files afterwards.
    t0 = std::chrono::steady_clock::now();
    ops.compressLibrary(libraryOperations::listFileFor(library), library, true);
    const double compressDelete = seconds(t0);

    // The same bytes written plainly, one file per symbol, through the same replacement service.
    const std::string plainFolder = folder + "/plain";
    std::filesystem::create_directories(plainFolder);
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < symbols; ++i)
        plat::writeFileAtomic(plainFolder + "/m" + std::to_string(i) + ".sym", bodyList[static_cast<std::size_t>(i)]);
    const double plain = seconds(t0);

    std::printf(
        "%6d symbols (%8zu bytes): expand %.3f s (rc %d), compress %.3f s (rc %d), "
        "compress deleting the members %.3f s, %d report lines; "
        "plain write of %d files %.3f s\n",
        symbols, bodies.size(), expand, expanded, compress, compressed, compressDelete, lines, symbols, plain);
    // Removes this size's folder once its figures are printed, so its files do not stay on disk
    // during the next run.
    std::filesystem::remove_all(folder);
}

}  // namespace

int main() {
    std::string templ = plat::tempFolder() + "/libutil-bench-XXXXXX";
    // mkdtemp fills in the template in place and returns a pointer into it, so templ must outlive
    // root.
    char* root = ::mkdtemp(templ.data());
    if (!root) return 1;
    run(root, 1000);
    run(root, 10000);
    std::filesystem::remove_all(root);
    return 0;
}
