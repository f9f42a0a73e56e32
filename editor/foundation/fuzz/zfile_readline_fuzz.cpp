// libFuzzer target for the line reader of zfile: any bytes, any buffer size, raw or not.
// The first byte of the input picks the buffer size (2 to 129) and the raw flag; the rest is the
// file. Lines must fit the buffer and, unless raw, never be empty or hold a line end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "editor/foundation/zfile.h"
#include "platform/base/system.h"

namespace {

const std::string& scratchFile() {
    static std::string path = [] {
        std::string templ = plat::tempFolder() + "/zfile-fuzz-XXXXXX";
        char* made = ::mkdtemp(templ.data());
        if (!made) std::abort();
        return std::string(made) + "/input.txt";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int bufferSize = 2 + (data[0] & 0x7F);
    const int raw = data[0] >> 7;
    {
        std::FILE* f = std::fopen(scratchFile().c_str(), "wb");
        if (!f) std::abort();
        if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    }
    {
        zfile file(pathName(scratchFile()), "rb");
        if (file.state() != zfile::stateOpen) std::abort();
        std::vector<char> buffer(static_cast<std::size_t>(bufferSize));
        int error = 0;
        while (char* line = file.readLine(buffer.data(), bufferSize, &error, raw)) {
            const std::size_t n = std::strlen(line);
            if (n >= static_cast<std::size_t>(bufferSize)) std::abort();
            if (!raw && (n == 0 || std::strchr(line, '\r') || std::strchr(line, '\n'))) std::abort();
        }
        if (error != 0) std::abort();
        file.checksum(0);
    }
    zfilePool::destroyAll();
    return 0;
}
