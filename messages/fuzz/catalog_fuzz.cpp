// libFuzzer target for the catalogue file reader: any bytes as a catalogue file; what reads is
// checked against the format's limits.

#include "platform/maker/catalogfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    notecat::CatalogFile file;
    int line = 0;
    std::string error;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (notecat::parseCatalog(bytes, file, line, error)) {
        if (!notecat::isModuleName(file.module)) std::abort();
        for (const notecat::CatalogMessage& m : file.messages)
            if (m.text.size() > notecat::maxMessageText || m.line < 1) std::abort();
    } else if (error.empty() || line < 0) {
        std::abort();
    }
    return 0;
}
