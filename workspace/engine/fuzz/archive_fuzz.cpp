// libFuzzer target for the archive reader: any bytes as an archive file, unpacked into a private
// folder of the run. Whatever the bytes say, nothing may appear outside that folder.

#include "workspace/engine/archive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct privateArea {
    std::string root;
    privateArea() {
        std::string t = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/archfuzz.XXXXXX");
        if (!mkdtemp(t.data())) std::abort();
        root = t;
    }
    ~privateArea() {
        std::error_code ec;
        fs::remove_all(root, ec);  // the folder this run made
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static privateArea area;
    const std::string archivePath = area.root + "/in.arc", target = area.root + "/t/u";
    std::error_code ec;
    fs::remove_all(area.root + "/t", ec);
    fs::create_directories(target);
    if (std::FILE* f = std::fopen(archivePath.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    archiveFile a;
    const int r = extractArchive(a, archivePath.c_str(), target.c_str());
    if (r > 0 || r < -22) std::abort();
    // Only the target may have gained entries.
    for (const auto& e : fs::directory_iterator(area.root + "/t"))
        if (e.path().filename() != "u") std::abort();
    for (const auto& e : fs::directory_iterator(area.root))
        if (e.path().filename() != "t" && e.path().filename() != "in.arc") std::abort();
    return 0;
}
