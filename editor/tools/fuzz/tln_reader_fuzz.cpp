// libFuzzer target for the transmission-line file reader: any bytes are read as a ".tln" file,
// prepared and written out as a signal-integrity netlist. The netlist must never hold a number that
// is not finite. The first byte picks the minimum line length (0 to 255 mil).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "editor/foundation/zfile.h"
#include "editor/tools/signal/tlnfile.h"
#include "platform/base/atomicfile.h"
#include "platform/base/system.h"
#include "testsupport/fuzzinput.h"

namespace {

const std::string& scratchFolder() { return testsupport::fuzzScratchFolder("tln-fuzz"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string input = scratchFolder() + "/input.tln";
    const std::string output = scratchFolder() + "/output.cir";
    testsupport::writeFuzzInput(input, data + 1, size > 1 ? size - 1 : 0);
    const std::string minLength = std::to_string(data[0]) + "mil";
    {
        int status = 0;
        tlnFile f(pathName(input), minLength.c_str(), nullptr, &status, "");
        if (status != 0) std::abort();
        readAndPrepareTln(f);
        f.summarize(data[0] % 6, data[0] & 1);
        f.nameDevicePins();
        zfile out(pathName(output), "wt");
        f.writeLines(out);
        f.writeVias(out);
        f.writeDummyResistors(out);
    }
    zfilePool::destroyAll();
    std::string written;
    plat::readWholeFile(output, written);
    // Names in the netlist are generated ($$P..., _P_...) or prefixed (K__P...), so a token that is
    // exactly a non-finite number's text can only be a value.
    std::size_t at = 0;
    while (at < written.size()) {
        const std::size_t end = written.find_first_of(" \n", at);
        const std::string token = written.substr(at, end == std::string::npos ? std::string::npos : end - at);
        for (const char* bad : {"inf", "-inf", "nan", "-nan"}) {
            if (token == bad) std::abort();
        }
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return 0;
}
