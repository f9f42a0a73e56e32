// Registered window messages. The table that gives every process of the user the same number for
// a name is a small text file in the runtime folder, one "XXXX name" line a message (the number in
// four hexadecimal digits), extended under the file's lock and replaced whole, so that two programs
// registering at once never hand out one number twice or lose a name.

#include "platform/base/atomicfile.h"
#include "platform/base/msgloop.h"
#include "platform/base/runtimedir.h"
#include "platform/base/window_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kTableName = "registered-messages";

// Reads the table into `known` (folded name -> number) and returns the highest number in it (or
// one below the first). Lines that do not parse are passed over.
unsigned parseTable(const std::string& bytes, std::map<std::string, UINT>& known) {
    unsigned highest = WM_REGISTERED_FIRST - 1;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 6 || line[4] != ' ') continue;
        const std::string hex = line.substr(0, 4);
        char* stop = nullptr;
        const unsigned long n = std::strtoul(hex.c_str(), &stop, 16);
        if (stop != hex.c_str() + 4 || n < WM_REGISTERED_FIRST || n > 0xFFFF) continue;
        known.emplace(plat::detail::foldCase(line.substr(5)), static_cast<UINT>(n));
        if (n > highest) highest = static_cast<unsigned>(n);
    }
    return highest;
}

}  // namespace

UINT RegisterWindowMessage(const char* name) {
    if (!name || !*name) return 0;
    const std::string text(name);
    if (text.find_first_of("\r\n") != std::string::npos) return 0;
    const std::string key = plat::detail::foldCase(text);
    auto& s = plat::detail::state();
    if (auto it = s.registered.find(key); it != s.registered.end()) return it->second;

    const std::string folder = plat::runtimeFolder();
    if (folder.empty()) {
        // No safe place to share the table: numbers still hold within this process.
        if (s.nextLocalRegistered > 0xFFFF) return 0;
        const UINT n = s.nextLocalRegistered++;
        s.registered.emplace(key, n);
        return n;
    }

    UINT result = 0;
    std::map<std::string, UINT> known;
    const int rc = plat::updateFileLocked(folder + "/" + kTableName, [&](std::string& bytes, bool& changed) {
        const unsigned highest = parseTable(bytes, known);
        if (auto it = known.find(key); it != known.end()) {
            result = it->second;
            return 0;
        }
        if (highest >= 0xFFFF) return ENOSPC;
        char number[8];
        std::snprintf(number, sizeof number, "%04X", highest + 1);
        if (!bytes.empty() && bytes.back() != '\n') bytes += '\n';
        bytes += number;
        bytes += ' ';
        bytes += text;
        bytes += '\n';
        changed = true;
        result = highest + 1;
        return 0;
    });
    if (rc != 0) return 0;
    for (const auto& k : known) s.registered.insert(k);
    s.registered[key] = result;
    return result;
}
