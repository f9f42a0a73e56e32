// Feeds arbitrary bytes as a design's ".opt" file (the optimizer writes it too): reading must never
// fail hard, and the parameters read, once written, must read back the same.
#include "editor/netlist/optfile.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/base/atomicfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/optfile_fuzz." + std::to_string(::getpid()) + ".opt";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (plat::writeFileAtomic(path, bytes)) return 0;
    optimizerParamList list;
    readOptParams(path, list);
    if (writeOptParams(path, list) == 0) {
        optimizerParamList back;
        if (readOptParams(path, back) != 0 || back != list) __builtin_trap();
    }
    std::remove(path.c_str());
    return 0;
}
