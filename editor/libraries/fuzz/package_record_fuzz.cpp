// libFuzzer target for the package record reader: any bytes as the record of a package. Reading
// ends with 0 or one of the reader's numbers, the package binds or is refused, and whatever was
// read can be written, listed and read back from what was written.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/libraries/pkgdef.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    pkglib library;
    pkgdef package("FUZZ", nullptr, nullptr);
    const int rc = package.readText(input, &library);
    if (rc != 0 && rc != msgPkgReadFailed && rc != msgPkgNoAkoBase && rc != msgPkgAkoReadError) std::abort();
    std::string unknown;
    if (package.resolveGateTypes(&unknown) == 0) {
        std::string number, gate, pin, text;
        package.pinNumberOf("", "A", "1", &number);
        package.gatePinOfNumber("", "", "1", &gate, &pin);
        package.gateText("", &text);
        package.reportText();
        std::string preferred;
        package.preferredPackageType(
            &preferred, 100, {"SMD"}, [](std::string_view) { return std::string("SMD"); }, true);
        const std::string written = package.recordText("FUZZ");
        pkgdef again("FUZZ", nullptr, nullptr);
        again.readText(written, nullptr);
    }
    return 0;
}
