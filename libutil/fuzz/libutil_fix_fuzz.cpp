// libFuzzer target for the library utility's reading of outside files: any bytes as a library,
// fixed (expanded into member files, then compressed back). Whatever the input, a library that
// compress wrote must load in the libraries' reader.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "editor/foundation/zfile.h"
#include "editor/libraries/genericlib.h"
#include "libutil/libops.h"
#include "testsupport/fuzzinput.h"

namespace {

const std::string& scratchFolder() { return testsupport::fuzzScratchFolder("libutil-fuzz"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = scratchFolder() + "/run";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string library = folder + "/in.slb";
    testsupport::writeFuzzInput(library, data, size);
    libraryOperations ops;
    bool memberErrors = false;  // then the library was left as it was: the input itself
    ops.report = [&memberErrors](const std::string& line) {
        if (line.find(" error(s)") != std::string::npos) memberErrors = true;
    };
    const int rc = ops.fixIndex(library, false);
    if (rc < 0 || rc > 3) std::abort();
    std::string bytes;
    {
        std::FILE* f = std::fopen(library.c_str(), "rb");
        char buffer[9] = {0};
        if (f) {
            std::fread(buffer, 1, 8, f);
            std::fclose(f);
        }
        bytes = buffer;
    }
    if (rc == 0 && !memberErrors && bytes == "*version") {
        genericLib reread;
        if (reread.load(library) != 0) std::abort();  // compress wrote what the reader refuses
    }
    zfilePool::destroyAll();
    return 0;
}
