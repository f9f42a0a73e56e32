// Feeds arbitrary text to the two template stages: the first line is the template, each further
// line "NAME=value" an attribute of the part (values may refer to one another and to themselves).
// The part has two plain pins, a star pin and a parent instance.
#include "editor/netlist/templatepins.h"
#include "editor/netlist/tests/templatefake.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static messageRecorder quiet;
    quiet.messages.clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    templateNet a, b, bad;
    a.name = "N1";
    b.name = "N.2[0]";
    bad.name = "N(3)";
    fakePart block;
    block.set("refdes", "X1").set("GAIN", "@GAIN");
    fakePart part;
    part.up = &block;
    part.path = "X1.";
    part.parameters["TAU"] = "1u";
    part.pin("1", &a).pin("2", &bad);
    part.groups.push_back({"*D", {{"D0", &a}, {"D1", &b}}});
    std::size_t end = text.find('\n');
    const std::string tmpl = text.substr(0, end);
    while (end != std::string::npos) {
        const std::size_t start = end + 1;
        end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos && eq > 0) part.set(line.substr(0, eq), line.substr(eq + 1));
    }
    std::string expanded, netlist, alias;
    expandTemplate(part, tmpl, expanded, 4096, nullptr, false);
    if (!expansionStack().empty()) __builtin_trap();
    substitutePins(part, expanded, netlist, alias, nullptr);
    return 0;
}
