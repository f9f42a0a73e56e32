#include "editor/tools/settingssection.h"

#include <cstring>
#include <utility>

#include "editor/foundation/cfgstore.h"

namespace {
// Settings values are at most a few kilobytes; the bound only stops a runaway loop.
constexpr int firstSize = 1024;
constexpr int largestSize = 1 << 20;
}  // namespace

std::vector<std::string> settingsSectionKeys(const cfgStore& store, const char* section, int prefixed) {
    std::vector<std::string> keys;
    for (int size = firstSize; size <= largestSize; size *= 4) {
        std::vector<char> buffer(size, '\0');
        if (!store.getSectionKeys(section, buffer.data(), size, prefixed)) return keys;
        std::vector<std::string> found;
        int at = 0;
        while (at < size && buffer[at]) {
            const std::size_t len = strnlen(buffer.data() + at, size - at);
            found.emplace_back(buffer.data() + at, len);
            at += static_cast<int>(len) + 1;
        }
        // A list that fills the buffer may have been cut: read it again into a larger one.
        if (at >= size - 2 && size < largestSize) continue;
        keys = std::move(found);
        return keys;
    }
    return keys;
}

std::string settingsSectionValue(const cfgStore& store, const char* section, const char* key, int prefixed) {
    for (int size = firstSize; size <= largestSize; size *= 4) {
        std::vector<char> buffer(size, '\0');
        if (!store.getString(section, key, buffer.data(), size, prefixed)) return std::string();
        const std::size_t len = strnlen(buffer.data(), size);
        if (len + 1 >= static_cast<std::size_t>(size) && size < largestSize) continue;
        return std::string(buffer.data(), len);
    }
    return std::string();
}
