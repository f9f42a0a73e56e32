// Feeds arbitrary bytes to the bias-point results reader.
#include "editor/document/biaspoint.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!f) return 0;
    biasPointResults r("", 3);
    r.read(f);
    std::fclose(f);
    return 0;
}
