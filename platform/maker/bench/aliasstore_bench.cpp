// The alias store with many aliases: for 10,000, 100,000 and 1,000,000 aliases (a quarter of them
// devices with two pins, the rest nets), the time to write the file, to read it back, and the time
// of one lookup: random names over the whole file (found and not found), and 1,000 names asked
// again and again. A lookup hashes the name and touches one slot and one record, at every size;
// random lookups over a large file still wait for memory the processor cache no longer holds.
// Writing and reading grow with the file, and are set against a plain copy of the file's bytes.
//
//   aliasstore_bench [largest count]      (default 1000000)
//
// The files go into a folder of its own under the temporary folder, removed at the end.
#include "platform/base/atomicfile.h"
#include "platform/maker/aliasstore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

std::string netName(std::size_t i) { return "NET_" + std::to_string(i); }
std::string partName(std::size_t i) { return "R" + std::to_string(i); }

int run(const std::string& folder, std::size_t count) {
    const std::string path = folder + "/bench" + std::to_string(count) + ".als";
    const std::size_t devices = count / 4 / 3;  // a device and its two pins are three aliases
    const std::size_t nets = count - devices * 3;

    aliasvc::AliasStore store;
    auto start = Clock::now();
    if (store.open(path, "w") != 0) return 1;
    for (std::size_t i = 0; i < nets; ++i) store.addNet(netName(i), "N" + std::to_string(i));
    std::vector<std::string> pins{"1", "2"};
    for (std::size_t i = 0; i < devices; ++i) {
        std::vector<std::string> nodes{"N" + std::to_string(i), "N" + std::to_string(i + 1)};
        store.addDevice("R_" + partName(i), partName(i), "", pins, nodes);
    }
    if (store.close() != 0) {
        std::fprintf(stderr, "%s\n", store.errorText().c_str());
        return 1;
    }
    const double writeTime = seconds(start);

    start = Clock::now();
    std::string bytes;
    if (plat::readWholeFile(path, bytes) != 0) return 1;
    if (plat::writeFileAtomic(folder + "/copy.als", bytes) != 0) return 1;
    const double copyTime = seconds(start);

    start = Clock::now();
    if (store.open(path, "r") != 0) {
        std::fprintf(stderr, "%s\n", store.errorText().c_str());
        return 1;
    }
    const double readTime = seconds(start);

    // The names are made before the clock starts, so only the lookups are timed.
    constexpr std::size_t lookups = 200000;
    std::mt19937 random(12345);
    std::vector<std::string> known, unknown;
    known.reserve(lookups);
    unknown.reserve(lookups);
    for (std::size_t i = 0; i < lookups; ++i) {
        std::size_t n = random() % nets;
        known.push_back(i % 2 ? netName(n) : partName(random() % devices) + ":2");
        unknown.push_back("NOT_" + std::to_string(random()));
    }
    std::string out;
    std::size_t found = 0;
    start = Clock::now();
    for (std::size_t i = 0; i < lookups; ++i)
        found += store.lookup(known[i], i % 2 ? aliasvc::LookupKind::nodeOfNet : aliasvc::LookupKind::nodeOfPin, out);
    const double knownTime = seconds(start);
    start = Clock::now();
    for (std::size_t i = 0; i < lookups; ++i) found += store.lookup(unknown[i], aliasvc::LookupKind::nodeOfNet, out);
    const double unknownTime = seconds(start);
    // The same 1,000 names over and over: what a lookup costs once its memory is at hand.
    start = Clock::now();
    for (std::size_t i = 0; i < lookups; ++i) {
        std::size_t k = (i % 1000) * 2 + 1;
        found += store.lookup(known[k], aliasvc::LookupKind::nodeOfNet, out);
    }
    const double hotTime = seconds(start);
    if (found != 2 * lookups) {
        std::fprintf(stderr, "lookups found %zu of %zu\n", found, lookups);
        return 1;
    }
    store.close();

    std::printf(
        "%9zu aliases %7.1f MB  write %7.3f s  read %7.3f s  (plain copy %6.3f s, read/copy %5.1fx)"
        "  lookup: random found %6.1f ns, random not found %6.1f ns, 1,000 names repeated %5.1f ns\n",
        count, bytes.size() / 1e6, writeTime, readTime, copyTime, readTime / copyTime, knownTime / lookups * 1e9,
        unknownTime / lookups * 1e9, hotTime / lookups * 1e9);
    std::filesystem::remove(path);
    std::filesystem::remove(folder + "/copy.als");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t largest = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    if (largest < 10000) largest = 10000;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/aliasstore-bench.XXXXXX";
    if (!mkdtemp(pattern.data())) return 1;
    int rc = 0;
    for (std::size_t count = 10000; count <= largest && rc == 0; count *= 10) rc = run(pattern, count);
    std::filesystem::remove_all(pattern);
    return rc;
}
