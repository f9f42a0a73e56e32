// libFuzzer target for the graphic-item reader of the "@graphics" section: any bytes as a file of
// item records, each read by a graphic item (which reads on to the next record), then written
// again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "editor/foundation/zfile.h"
#include "editor/model/schgraph.h"
#include "platform/base/system.h"

namespace {

std::string scratch(const char* name) {
    static std::string folder = [] {
        std::string templ = plat::tempFolder() + "/model-graphics-fuzz-XXXXXX";
        char* made = ::mkdtemp(templ.data());
        if (!made) std::abort();
        return std::string(made);
    }();
    return folder + "/" + name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string in = scratch("in.txt"), out = scratch("out.txt");
    {
        std::FILE* f = std::fopen(in.c_str(), "wb");
        if (!f) std::abort();
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    zfile file(pathName(in), "rb");
    zfile written(pathName(out), "w");
    char line[128];
    int err = 0;
    char* at = file.readLine(line, sizeof line, &err);
    for (int guard = 0; at && guard < 10000; ++guard) {
        schGraph item;
        int message = 0;
        at = item.read(&file, line, sizeof line, &message);
        item.write(&written, 0);
    }
    return 0;
}
