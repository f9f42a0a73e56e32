// The other side of the save test: opens a design and saves it over and over, changing its title
// and rewriting its second page each time, until it is killed (or, with a count, that many times).
// After each save it writes one byte to its standard output.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/document/tests/designfixture.h"
#include "editor/foundation/timestamp.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <design> [saves]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const long count = argc > 2 ? std::strtol(argv[2], nullptr, 10) : -1;
    // Every run writes the same bytes for the same title: no clock in the change records.
    timeStamp::zeroTime = 1;
    doctest::testSchematic design;
    if (int rc = design.read(path.c_str())) {
        std::fprintf(stderr, "read: %d\n", rc);
        return 3;
    }
    for (long i = 0; count < 0 || i < count; ++i) {
        design.setAttribute("TITLE", i % 2 ? "second title, longer than the first one" : "first");
        page* pg = nullptr;
        if (int rc = design.loadPage(2, &pg)) {
            std::fprintf(stderr, "load: %d\n", rc);
            return 4;
        }
        pg->markModified(0);
        if (int rc = design.save(path.c_str())) {
            std::fprintf(stderr, "save: %d\n", rc);
            return 5;
        }
        if (::write(1, ".", 1) != 1) return 6;
    }
    return 0;
}
