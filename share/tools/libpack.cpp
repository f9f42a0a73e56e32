// libpack: makes one of the libraries the suite ships from its readable sources, at build time.
// The sources are member files (one symbol or package record each) and a list file naming them,
// the form the library utility expands a library into; the library is made by the utility's own
// compress, so it has the index and checksum every reader of the suite expects.
//   libpack <list file> <library>
// Exit status 0 when the library was written, 1 otherwise (the utility's lines on standard error).
#include <cstdio>
#include <string>

#include "libutil/libops.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: libpack <list file> <library>\n");
        return 1;
    }
    libraryOperations ops;
    bool failed = false;
    ops.report = [&failed](const std::string& line) {
        // The utility says "error" in every line that means the library was not made whole.
        if (line.find("error") != std::string::npos) {
            failed = true;
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    };
    if (ops.compressLibrary(argv[1], argv[2], false) != 0) failed = true;
    return failed ? 1 : 0;
}
