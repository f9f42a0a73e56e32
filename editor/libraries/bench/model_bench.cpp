// Scanning a model library and making its symbols: model files of 1,000, 10,000 and 100,000
// models (a third subcircuits) are scanned into the index, beside a plain read of the same bytes;
// then 1,000 model texts are fetched, and the symbols of all device models are generated into a
// symbol library.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "editor/libraries/modelindex.h"
#include "editor/libraries/subcktsym.h"
#include "platform/base/atomicfile.h"
#include "platform/base/system.h"

namespace {

// Times four steps on generated model files and prints one line per file size. main makes a
// temporary folder and calls run for each size; run writes the text from makeModels to disk, then
// times a plain read, the scan, the fetches and the symbol generation in turn. The fetches use the
// index that the scan built, while generation starts again from the file's path.
double seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

std::string makeModels(int count) {
    std::string text = "* bench models\n";
    for (int i = 0; i < count; ++i) {
        // The remainder picks the kind: 0 gives a diode, 1 a transistor continued on a "+" line, 2
        // a subcircuit, so M0, M1, SUB2, M3.
        if (i % 3 == 2) {
            text += "*$\n.SUBCKT SUB" + std::to_string(i) + " IN OUT VCC GND\nR1 IN MID 1K\nR2 MID GND 1K\n" +
                    "E1 OUT GND MID GND 2\n.ENDS\n";
        } else {
            text += ".MODEL M" + std::to_string(i) + (i % 3 ? " NPN(BF=100 IS=1E-15\n+ VAF=80)\n" : " D(IS=1E-14)\n");
        }
    }
    return text;
}

void run(const std::string& folder, int count) {
    const std::string path = folder + "/bench" + std::to_string(count) + ".lib";
    const std::string bytes = makeModels(count);
    plat::writeFileAtomic(path, bytes);

    auto t0 = std::chrono::steady_clock::now();
    std::string plain;
    plat::readWholeFile(path, plain);
    const double plainRead = seconds(t0);

    t0 = std::chrono::steady_clock::now();
    modLib lib(path);
    const double scan = seconds(t0);

    t0 = std::chrono::steady_clock::now();
    std::size_t fetched = 0;
    for (int i = 0; i < 1000; ++i) {
        // The stride scatters the fetches instead of walking the file in order: with 1000 entries,
        // i = 1, 2, 3 gives 919, 838, 757.
        const auto& e = lib.entries()[static_cast<std::size_t>((i * 7919) % lib.count())];
        if (auto text = lib.modelText(e.name)) fetched += text->size();
    }
    const double fetch = seconds(t0);

    const std::string symbols = folder + "/bench" + std::to_string(count) + ".slb";
    t0 = std::chrono::steady_clock::now();
    // Above 10000 models generation is skipped, so rc -1 is printed beside a time near zero.
    const int rc = count <= 10000 ? generateModelSymbols(path, symbols, "") : -1;
    const double generate = seconds(t0);

    std::printf(
        "%7d models, %9zu bytes: plain read %8.2f ms, scan %8.2f ms (%d entries), 1000 fetches %8.2f ms"
        " (%zu bytes), generate %8.2f ms (rc %d)\n",
        count, bytes.size(), plainRead * 1e3, scan * 1e3, lib.count(), fetch * 1e3, fetched, generate * 1e3, rc);
}

}  // namespace

int main() {
    std::string templ = plat::tempFolder() + "/model-bench-XXXXXX";
    // mkdtemp replaces the X's inside templ itself, so templ names the real folder from here on.
    if (!::mkdtemp(templ.data())) return 1;
    for (int count : {1000, 10000, 100000}) run(templ, count);
    std::error_code ec;
    std::filesystem::remove_all(templ, ec);
    return 0;
}
