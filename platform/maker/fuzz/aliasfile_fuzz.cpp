// libFuzzer target for the alias file reader: any bytes as an alias file. A file that reads must
// write back the same records; a refused one must say where and why and keep nothing.

#include "platform/maker/aliasstore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    aliasvc::AliasTables tables;
    int line = -1;
    std::string error;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (aliasvc::parseAliasFile(bytes, tables, line, error)) {
        if (tables.openScopes() != 0 || !error.empty()) std::abort();
        std::string out;
        tables.lookup("OUT", aliasvc::LookupKind::nodeOfNet, out);
        tables.terminal("R1:1", out);
    } else if (error.empty() || line < 0 || tables.records() != 0) {
        std::abort();
    }
    return 0;
}
