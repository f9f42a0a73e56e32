// Feeds arbitrary bytes as a digital procedure file and an old programmable-logic side file (the
// two parts split at the first "\n@@\n"): the ports of every procedure become EDIF ports, and the
// side files are compared. Nothing may fail hard, every bundle must be closed, and a range of any
// width may cost no more than the part's pins.
#include "editor/netlist/pldedif.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/document/dsl.h"
#include "platform/base/atomicfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/pldedif_fuzz." + std::to_string(::getpid()) + ".dsl";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find("\n@@\n");
    const std::string procedures = bytes.substr(0, split);
    const std::string side = split == std::string::npos ? std::string() : bytes.substr(split + 4);
    if (plat::writeFileAtomic(path, procedures)) return 0;
    dslFile file{pathName(path.c_str())};
    const std::size_t pinMembers = 8;
    // Short names are the part's pins.
    const pinDirectionLookup lookup = [](const std::string& member, bool& found) -> const char* {
        found = member.size() <= 2;
        return found ? "input" : "unknown";
    };
    for (const dslProcedure& proc : std::vector<dslProcedure>(file.procedures())) {
        std::vector<dslPin> ports;
        if (file.procedurePorts(proc.name, ports)) continue;
        edifFile out;
        std::vector<std::string> missing;
        writeProcedurePortLines(ports, lookup, pinMembers, out, missing);
        std::size_t lines = 0;
        for (char c : out.text()) lines += c == '\n' ? 1 : 0;
        if (out.depth() != 0 || lines > ports.size() * (pinMembers + 2)) __builtin_trap();
    }
    if (textsDiffer(side, side) != 0) __builtin_trap();
    textsDiffer(procedures, side);
    std::remove(path.c_str());
    return 0;
}
