// libFuzzer target for the part readers of the layout tools' files. The first byte picks the format
// (PADS, PDIF, Tango); the rest is the file. The result is 0 or 1, every part has a reference, and
// a Tango part has a pin count of its package table.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/tools/signal/layoutparts.h"
#include "testsupport/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const tools[] = {"pads", "pcad", "tango"};
    const char* tool = tools[data[0] % 3];
    const std::string path = testsupport::fuzzScratchFolder("layout-parts-fuzz") + "/board.txt";
    testsupport::writeFuzzInput(path, data + 1, size - 1);
    std::vector<layoutPartPins> parts;
    layoutReadNotes notes;
    const int result = readLayoutParts(path, tool, parts, &notes);
    if (result != 0 && result != 1) std::abort();
    for (const layoutPartPins& p : parts) {
        if (p.reference.empty()) std::abort();
        if (tool[0] == 't' && tangoPackagePins("DIP" + std::to_string(p.pinCount)) == 0 && p.pinCount != 8)
            std::abort();
    }
    return 0;
}
