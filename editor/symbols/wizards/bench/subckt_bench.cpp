// Scanning a model library of 10,000 subcircuits (between them ".model" statements with
// continuation lines, comments and a long header now and then), beside a plain read of the same
// bytes; then the group walk that the wizard's pages make over the headers. The library is made
// here in a temporary file and removed at the end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "editor/symbols/wizards/subckthdr.h"

namespace {

double seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

std::string makeLibrary(int subcircuits) {
    static const char* const terminals[] = {"IN OUT", "IN+ IN- OUT VCC VEE",          "A B C",
                                            "D G S",  "IN OUT OPTIONAL: VDD=$G_DPWR", "P Q R S T U"};
    std::string text = "* bench model library\n";
    for (int i = 0; i < subcircuits; ++i) {
        if (i % 4 == 0) text += ".MODEL DM" + std::to_string(i) + " D(IS=1E-14\n+ RS=0.5 N=1.1\n* note\n+ BV=100)\n";
        text += "*$\n.SUBCKT S" + std::to_string(i) + " " + terminals[i % 6];
        if (i % 5 == 0) text += "\n+ PARAMS: GAIN = 2 F0=1k ; comment";
        if (i % 97 == 0)
            for (int k = 0; k < 200; ++k) text += "\n+ X" + std::to_string(k) + "=" + std::to_string(k);
        text += "\nR1 1 2 1K\nR2 2 3 1K\nE1 3 0 2 0 2\nC1 3 0 1N\n.ENDS S" + std::to_string(i) + "\n";
    }
    return text;
}

}  // namespace

int main() {
    const int count = 10000;
    const std::string text = makeLibrary(count);
    char path[] = "/tmp/subckt_bench-XXXXXX";
    int fd = ::mkstemp(path);
    if (fd < 0) return 1;
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return 1;
    ::close(fd);

    // Best of five runs each, the plain read and the scan taking turns.
    double plain = 1e9, scan = 1e9;
    std::size_t bytes = 0;
    subcktLibrary lib;
    for (int run = 0; run < 5; ++run) {
        auto t0 = std::chrono::steady_clock::now();
        {
            std::ifstream in(path, std::ios::binary);
            std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            bytes = all.size();
        }
        plain = std::min(plain, seconds(t0));
        t0 = std::chrono::steady_clock::now();
        lib = subcktLibrary{std::string(path)};
        scan = std::min(scan, seconds(t0));
    }

    auto t0 = std::chrono::steady_clock::now();
    subcktCursor cur = lib.cursor();
    std::size_t groups = 0, members = 0;
    for (int c = cur.firstGroup(); c; c = cur.nextGroup(c)) {
        ++groups;
        subcktCursor m = cur;
        ++members;
        while (m.nextInGroup()) ++members;
    }
    const double walk = seconds(t0);
    ::unlink(path);

    std::printf("model library: %zu bytes, %zu subcircuit headers\n", bytes, lib.headers().size());
    std::printf("plain read:    %.4f s\n", plain);
    std::printf("header scan:   %.4f s (file read included)\n", scan);
    std::printf("group walk:    %.4f s (%zu groups, %zu headers)\n", walk, groups, members);
    return lib.headers().size() == static_cast<std::size_t>(count) && members == lib.headers().size() ? 0 : 2;
}
