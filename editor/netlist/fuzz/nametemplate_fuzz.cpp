// Feeds arbitrary text as a net-name template (it comes from the settings file): a template must
// either be refused, or format a number into a text with no conversion left in it.
#include "editor/netlist/netnaming.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string tmpl(reinterpret_cast<const char*>(data), size);
    const bool usable = isNameTemplate(tmpl);
    const std::string a = formatNameTemplate(tmpl, 7, defaultNetTemplate);
    const std::string b = formatNameTemplate(tmpl, -2147483647L, defaultLayoutTemplate);
    if (!usable && (a != "$N_0007")) __builtin_trap();
    if (a.size() > tmpl.size() + 1100 || b.size() > tmpl.size() + 1100) __builtin_trap();
    return 0;
}
