// What every fuzz target that reads files needs: a private scratch folder for the process, and the
// fuzzer's bytes written whole to a file there.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/base/system.h"

namespace testsupport {

// Made once per process under the temporary folder, named after the target (`prefix`).
inline const std::string& fuzzScratchFolder(const char* prefix) {
    static const std::string path = [prefix] {
        std::string templ = plat::tempFolder() + "/" + prefix + "-XXXXXX";
        const char* made = ::mkdtemp(templ.data());
        if (!made) std::abort();
        return std::string(made);
    }();
    return path;
}

// The bytes as the whole file at `path`; a file that cannot be written stops the run, since the
// reader would otherwise be fed what an earlier input left there.
inline void writeFuzzInput(const std::string& path, const void* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace testsupport
