// libFuzzer target for the "@analysis" section reader: any bytes after an "@analysis" line, read
// from a file as the schematic reader does, then written back; reading must end with status 0 and
// what was read must write.

#include "editor/foundation/zfile.h"
#include "editor/netlist/aliasclient.h"
#include "editor/tools/analysisset.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/analysis-fuzz.XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    static const bool quiet = (setMessageReporter([](const ReportedMessage&) {}), true);
    (void)quiet;
    const std::string input = folder + "/in.sch", output = folder + "/out.sch";
    {
        FILE* f = std::fopen(input.c_str(), "wb");
        if (!f) std::abort();
        std::fputs("@analysis\n", f);
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    analysisSetupSet set;
    {
        zfile file(pathName(input), "r");
        analysisLines lines(file);
        std::string line;
        if (!lines.next(line, true)) std::abort();
        int status = 0;
        set.readSection(file, line, status, {});
        if (status != 0) std::abort();
    }
    {
        zfile file(pathName(output), "w");
        if (set.writeSection(file) != 0) std::abort();
        file.close();
    }
    return 0;
}
