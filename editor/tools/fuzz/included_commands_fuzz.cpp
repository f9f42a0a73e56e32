// libFuzzer target for the look through the files a simulator run reads: any bytes as an included
// file of a circuit (which includes itself, a missing file and the file again), and as the run
// folder's ".spiceinit". Every place found names a file looked at and a line of it.

#include "editor/tools/includedcommands.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/included-fuzz.XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    auto write = [](const std::string& path, const std::string& text) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) std::abort();
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    };
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    write(folder + "/in.inc", bytes);
    write(folder + "/.spiceinit", bytes);
    write(folder + "/top.cir", "* top\n.include \"in.inc\"\n.lib in.inc sect\n.inc missing.inc\n.end\n");
    for (const includedCommand& found : commandsInIncludedFiles(folder + "/top.cir", folder)) {
        if (found.line < 1 || found.file.empty()) std::abort();
        if (!includedCommandQuestion(found).size()) std::abort();
    }
    return 0;
}
