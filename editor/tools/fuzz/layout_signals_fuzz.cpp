// libFuzzer target for the routed-signal readers of the layout tools' board files. The first byte
// picks the format (PADS, PDIF, CADSTAR, Tango); the rest is the board file, and what follows a
// form feed in it is the board's exclusion list. No excluded name may come back, and the words of
// the line-based formats never hold a blank or a line end.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/tools/signal/layoutsignals.h"
#include "platform/base/nocase.h"
#include "testsupport/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const tools[] = {"pads", "pcad", "cadstar", "tango"};
    const char* tool = tools[data[0] % 4];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t feed = bytes.find('\f');
    const std::string& folder = testsupport::fuzzScratchFolder("layout-signals-fuzz");
    const std::string board = folder + "/board.asc";
    const std::string exclusions = folder + "/board.snf";
    testsupport::writeFuzzInput(board, bytes.data(), feed == std::string::npos ? bytes.size() : feed);
    const std::string snf = feed == std::string::npos ? std::string() : bytes.substr(feed + 1);
    testsupport::writeFuzzInput(exclusions, snf.data(), snf.size());

    std::vector<std::string> names;
    layoutReadNotes notes;
    if (layoutSignalNames(board, tool, names, &notes) != 0) std::abort();
    const std::vector<std::string> excluded = layoutExcludedSignals(board);
    for (const std::string& name : names) {
        for (const std::string& e : excluded)
            if (plat::equalNoCase(name, e)) std::abort();
        if (name.find_first_of("\r\n") != std::string::npos) std::abort();
        if (tool[0] != 'c' && name.find_first_of(" \t") != std::string::npos) std::abort();
    }
    return 0;
}
