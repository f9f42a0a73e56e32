// libFuzzer target for the block record reader: any bytes as the lines after a "block" head line
// (attribute lines, the private symbol's record, "*end blocksym"). Whatever reads without a
// message is written, read back from what was written and written again, which must give the
// same bytes.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "editor/draw/recdev.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/blockrecords.h"
#include "editor/model/symitems.h"

namespace {

const std::string& folder() {
    static std::string dir = [] {
        char templ[] = "/tmp/blockfuzzXXXXXX";
        const char* made = mkdtemp(templ);
        if (!made) std::abort();
        return std::string(made);
    }();
    return dir;
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Reads a block record from the file; null when it does not read cleanly.
block* readBlock(const std::string& path) {
    zfile in(pathName(path), "rt");
    char line[1024];
    int err = 0;
    if (!in.readLine(line, sizeof line, &err)) return nullptr;
    block* b = block::forReading("blocksym1", point{0, 0}, 0, 0, 1);
    int message = -1;
    b->read(&in, line, sizeof line, &message);
    if (message != 0) {
        delete b;
        return nullptr;
    }
    return b;
}

bool writeBlock(block* b, const std::string& path) {
    zfile out(pathName(path), "wt");
    return b->write(&out, 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    installBlockSymbolRecords();
    static nullDevice device;
    currentDeviceScope scope(&device);
    const std::string input = folder() + "/in.txt", first = folder() + "/first.txt", second = folder() + "/second.txt";
    {
        std::ofstream out(input, std::ios::binary);
        out << "block 1 blocksym1 0 0 h\n";
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    block* b = readBlock(input);
    if (!b) return 0;
    const bool wrote = writeBlock(b, first);
    delete b;
    if (!wrote) return 0;
    block* again = readBlock(first);
    if (!again) std::abort();  // what was written must read back
    if (!writeBlock(again, second)) std::abort();
    delete again;
    if (slurp(first) != slurp(second)) std::abort();
    return 0;
}
