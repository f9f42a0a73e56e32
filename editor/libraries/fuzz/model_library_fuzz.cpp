// libFuzzer target for the model library index: any bytes as a model file. The scan must end, every
// entry's range must lie in the file, and every text fetched must be that range's bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "editor/libraries/modelindex.h"
#include "editor/libraries/subcktsym.h"
#include "testsupport/fuzzinput.h"

namespace {

const std::string& scratchFolder() { return testsupport::fuzzScratchFolder("model-fuzz"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = scratchFolder() + "/m.lib";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    testsupport::writeFuzzInput(path, bytes.data(), bytes.size());
    modLib lib(path);
    for (auto m = lib.firstModel(1); m; m = lib.nextModel(1)) {}
    for (const auto& e : lib.entries()) {
        if (e.offset < 0 || e.length < 0 || static_cast<std::size_t>(e.offset + e.length) > size) std::abort();
        auto text = lib.modelText(e.name);
        if (!text) std::abort();
        // The first entry of a name is the one fetched.
        const modLib::entry* first = nullptr;
        for (const auto& other : lib.entries())
            if (other.name == e.name) {
                first = &other;
                break;
            }
        if (first == &e &&
            *text != bytes.substr(static_cast<std::size_t>(e.offset), static_cast<std::size_t>(e.length)))
            std::abort();
        // The subcircuit symbol is built from any text.
        std::string line;
        for (std::size_t pos = 0; pos < text->size();) {
            pos = nextNetlistLine(*text, pos, line);
            if (line.empty()) break;
            (void)subcktSymbolRecord(e.name, parseSubcktLine(line));
        }
    }
    return 0;
}
