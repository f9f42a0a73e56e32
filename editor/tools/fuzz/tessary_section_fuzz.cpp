// libFuzzer target for the "@tessary" section reader: any bytes after a "@tessary" line, read from
// a file as the schematic reader does, written, read again and written again; the two sections
// written must be the same (a re-save keeps what was read).

#include "editor/foundation/zfile.h"
#include "editor/tools/tessary.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string folder() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tessary-fuzz.XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return path;
}

void readInto(const std::string& path, tessarySettings& settings) {
    zfile file(pathName(path), "r");
    char buffer[64];
    std::string line = file.readLine(buffer, sizeof buffer) ? buffer : "";
    int status = 0;
    settings.read(file, line, status);
}

std::string writeFrom(const std::string& path, tessarySettings& settings) {
    {
        zfile file(pathName(path), "w");
        settings.setChanged();  // always a section, so an empty one reads back too
        if (settings.write(file) != 0) std::abort();
        file.close();
    }
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
        std::fclose(f);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = folder() + "/in.sch", first = folder() + "/first.sch", second = folder() + "/second.sch";
    {
        FILE* f = std::fopen(input.c_str(), "wb");
        if (!f) std::abort();
        std::fputs("@tessary\n", f);
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    tessarySettings once;
    readInto(input, once);
    const std::string written = writeFrom(first, once);
    tessarySettings twice;
    readInto(first, twice);
    if (writeFrom(second, twice) != written) std::abort();
    return 0;
}
