// libFuzzer target for the board netlist's inputs. The first byte picks what the rest is: a PADS or
// a PCAD component dump, or an alternate pin-model file whose blocks are looked up for a few
// devices and pins and written as buffer devices. Lookups answer 0, 2452 or 2456 only, and every
// device written is a whole "buf" device.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/tools/signal/boardinputs.h"
#include "testsupport/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string path = testsupport::fuzzScratchFolder("board-inputs-fuzz") + "/board.in";
    testsupport::writeFuzzInput(path, data + 1, size - 1);
    const boardReporter quiet = [](int, const std::string&) {};
    switch (data[0] % 3) {
    case 0:
    case 1: {
        std::vector<boardDumpLine> lines;
        if (readComponentDump(path, data[0] % 3 + 1, lines, quiet) != 0) std::abort();
        for (const boardDumpLine& d : lines)
            if (d.reference.empty() || d.packageType.find(':') != std::string::npos) std::abort();
        break;
    }
    default: {
        alternateModelFile models;
        if (!models.load(path)) std::abort();
        const std::vector<modellessPin> pins = {
            {"U1", "1", "7400", "N1"}, {"U1", "2", "7400", "N2"}, {"U2", "A", "X", "N3"}, {"U3", "1", "", "N4"}};
        for (const modellessPin& p : pins) {
            std::string type;
            const logicFamily* family = &logicFamilies[0];
            const int status = models.lookup(p.partName, p.pin, type, family);
            if (status != 0 && status != boardmsg::noModel && status != boardmsg::invalidApm) std::abort();
            if (!family || !family->name) std::abort();
        }
        std::string out;
        const logicFamily* family = nullptr;
        writeAlternateModels(out, path, pins, family, quiet);
        for (std::size_t at = out.find("\nU_"); at != std::string::npos; at = out.find("\nU_", at + 1)) {
            const std::size_t end = out.find('\n', at + 1);
            if (end == std::string::npos || out.compare(end - 4, 4, " buf") != 0) std::abort();
        }
        break;
    }
    }
    return 0;
}
