// libFuzzer target for the registry store reader and writer: any bytes as the user's store file.
// Every key and value that can be read is walked; then one change is made, which must succeed (a
// damaged store is kept aside and what could be read is written), and the store written then must
// read back whole, with the change in it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/base/atomicfile.h"
#include "platform/base/registry.h"
#include "platform/base/system.h"

namespace {

const std::string& storeFolder() {
    static std::string folder = [] {
        std::string templ = plat::tempFolder() + "/registry-fuzz-XXXXXX";
        char* made = ::mkdtemp(templ.data());
        if (!made || !plat::putEnv("KELBOR_REGISTRY_ROOT", made)) std::abort();
        return std::string(made);
    }();
    return folder;
}

// Reads every key below `path` (a bounded number of them) with all its values.
void walk(const std::string& path, int& budget) {
    std::vector<std::string> names;
    if (plat::regValueNames(HKEY_CURRENT_USER, path, names) == ERROR_SUCCESS) {
        for (const auto& n : names) {
            plat::RegValue value;
            plat::regRead(HKEY_CURRENT_USER, path, n, value);
        }
    }
    std::vector<std::string> subkeys;
    if (plat::regSubkeys(HKEY_CURRENT_USER, path, subkeys) != ERROR_SUCCESS) return;
    for (const auto& k : subkeys) {
        if (--budget < 0) return;
        walk(path.empty() ? k : path + "\\" + k, budget);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = storeFolder();
    const std::string store = folder + "/user.reg";
    if (plat::writeFileAtomic(store, std::string(reinterpret_cast<const char*>(data), size)) != 0) std::abort();
    plat::regResetHandles();

    int budget = 64;
    walk("", budget);

    if (plat::regSetString(HKEY_CURRENT_USER, "Fuzz\\Probe", "v", "written") != ERROR_SUCCESS) std::abort();
    std::string text;
    if (plat::regGetString(HKEY_CURRENT_USER, "Fuzz\\Probe", "v", text) != ERROR_SUCCESS || text != "written")
        std::abort();
    // What the writer wrote is a sound store: a change that changes nothing leaves it as it is.
    std::string written, again;
    plat::readWholeFile(store, written);
    if (plat::regSetString(HKEY_CURRENT_USER, "Fuzz\\Probe", "v", "written") != ERROR_SUCCESS) std::abort();
    plat::readWholeFile(store, again);
    if (written != again) std::abort();
    budget = 64;
    walk("", budget);

    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (e.path().filename().string().rfind(".user.reg.lock", 0) != 0) std::filesystem::remove(e.path(), ec);
    }
    return 0;
}
