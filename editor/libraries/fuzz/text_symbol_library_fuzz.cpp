// libFuzzer target for the text-level symbol library (ptSymLib): any bytes as a symbol library.
// Every body must read within the file, and a library that writes back must read back with the
// same names and bodies, the generated record added.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

#include "editor/libraries/subcktsym.h"
#include "platform/base/nocase.h"
#include "platform/base/system.h"
#include "testsupport/fuzzinput.h"

namespace {

const std::string& scratchFolder() { return testsupport::fuzzScratchFolder("ptsym-fuzz"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = scratchFolder() + "/s.slb";
    testsupport::writeFuzzInput(path, data, size);
    ptSymLib lib(path);
    if (lib.state() != 0) return 0;
    // A body is fetched by name, so only the first node of a name is checked against its length.
    std::vector<std::string> seen;
    bool repeated = false;
    for (const auto& n : lib.nodes()) {
        bool first = true;
        for (const auto& s : seen) first = first && !plat::equalNoCase(s, n.name);
        seen.push_back(n.name);
        repeated = repeated || !first;
        if (!first) continue;
        if (auto body = lib.body(n.name))
            if (static_cast<long>(body->size()) != n.length) std::abort();
    }
    const std::string record = "*symbol FUZZ\nd generated\n";
    lib.replace("FUZZ", record);
    std::vector<std::string> names;
    for (auto n = lib.firstName(); n; n = lib.nextName()) names.push_back(*n);
    std::vector<std::string> bodies;
    for (const auto& name : names) bodies.push_back(lib.body(name).value_or(""));
    if (lib.writeBack() != 0) return 0;
    ptSymLib again(path);
    if (again.state() != 0) std::abort();
    std::vector<std::string> namesAgain;
    for (auto n = again.firstName(); n; n = again.nextName()) namesAgain.push_back(*n);
    if (namesAgain != names) std::abort();
    // Bodies that are records (each beginning with "*symbol") read back as they were. (A body
    // hidden behind a repeated name is not seen here, so such libraries are left out.)
    bool allRecords = !repeated;
    for (const auto& b : bodies) allRecords = allRecords && b.compare(0, 7, "*symbol") == 0;
    for (std::size_t i = 0; allRecords && i < names.size(); ++i)
        if (again.body(names[i]).value_or("") != bodies[i]) std::abort();
    return 0;
}
