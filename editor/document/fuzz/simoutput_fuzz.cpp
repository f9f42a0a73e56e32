// Feeds arbitrary bytes, as a file, to the readers of simulator side files written by other
// programs: the stimulus-name scan of a ".stl" file and the bias-point heading search of a ".out"
// file (which then reads the ".1op" values beside it when there are any).
#include "editor/document/portstimuli.h"
#include "editor/document/simresults.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        char pattern[] = "/tmp/simoutput_fuzz.XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    const std::string design = folder + "/d.sch";
    const std::string out = folder + "/d.out";
    if (std::FILE* f = std::fopen(out.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::set<std::string> names;
    readStimulusNames(out, "*", names);
    simulationResults results(design);
    results.simulationLaunched();
    results.readBiasPoint();
    return 0;
}
