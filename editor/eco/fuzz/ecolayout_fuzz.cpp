// Feeds arbitrary bytes to one layout tool's change-file reader (the tool named by FUZZ_TOOL at
// build time: PADS, TANGO, SCICARDS or CADSTAR), with design operations that fail now and then,
// as a back-annotation from that tool does.
#include <cstdint>
#include <cstring>
#include <string>

#include "editor/eco/ecotranslate.h"
#include "editor/foundation/zfile.h"
#include "testsupport/fuzzinput.h"

namespace {

// Succeeds or fails by the names it is given, so that both paths are taken.
class fuzzDesign : public ecoDesign {
public:
    static int answer(const char* a, const char* b) { return (std::strlen(a) + std::strlen(b)) % 3 ? 0 : 2884; }
    int setInstanceAttribute(const char* name, const char* value, const char* ref) override {
        return answer(value, ref) + (name ? 0 : 1);
    }
    int swapPins(const char* pin, const char* pin2, const char* ref) override { return answer(pin, pin2) + !ref; }
    int swapGates(const char* ref, const char* pin, const char* ref2, const char* pin2) override {
        return answer(ref, pin) + !ref2 + !pin2;
    }
    int swapGatesByName(const char* ref, const char* gate, const char* ref2, const char* gate2) override {
        return answer(ref2, gate) + !ref + !gate2;
    }
    int swapGatesInPart(const char* pin, const char* pin2, const char* ref) override {
        return answer(pin2, ref) + !pin;
    }
    int writeXref() override { return 0; }
    int readXref() override { return 0; }
    int checkXref() override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = testsupport::fuzzScratchFolder("eco_layout_fuzz_" FUZZ_TOOL);
    const std::string input = folder + "/in.eco";
    testsupport::writeFuzzInput(input, data, size);
    {
        zfile file(pathName(input.c_str()), "r");
        ecoTranslatorHandle handle(nullptr, &file, FUZZ_TOOL);
        fuzzDesign ops;
        handle.translator->setOperations(&ops);
        int status = 0;
        handle.translator->translate(&status);
    }
    zfilePool::destroyAll();
    return 0;
}
