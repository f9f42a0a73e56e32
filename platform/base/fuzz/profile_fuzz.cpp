// libFuzzer target for the profile-file reader and writer: any bytes as the file. The first bytes
// pick a section, a key and a value (section and key from a small alphabet, so that they meet the
// names in the file); the rest is the file. Everything is read with buffers of every kind of size,
// then the key is written: a write that succeeds must read back, and must leave the file's other
// sections as they were.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"
#include "platform/base/profile.h"
#include "platform/base/system.h"

namespace {

const std::string& scratchFile() {
    static std::string path = [] {
        std::string templ = plat::tempFolder() + "/profile-fuzz-XXXXXX";
        char* made = ::mkdtemp(templ.data());
        if (!made) std::abort();
        return std::string(made) + "/input.ini";
    }();
    return path;
}

std::string nameFrom(const std::uint8_t*& data, std::size_t& size) {
    static const char alphabet[] = "aAbB1 _.";
    std::string out;
    const std::size_t n = size ? (data[0] & 3) + 1 : 0;
    if (size) {
        ++data;
        --size;
    }
    for (std::size_t i = 0; i < n && size; ++i, ++data, --size) out += alphabet[data[0] & 7];
    return out;
}

// As the reader takes names and values: without surrounding blanks.
std::string trimBlanks(const std::string& s) {
    const char* blanks = " \t\v\f\r\n";
    const auto b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

void checkList(const char* section, DWORD size, const std::string& file) {
    std::vector<char> buffer(size + 1, '#');
    const DWORD n = GetPrivateProfileString(section, nullptr, "default", buffer.data(), size, file.c_str());
    if (buffer[size] != '#') std::abort();  // written past the size given
    if (size >= 2 && n > size - 2) std::abort();
    // Each name ends with a NUL, the list with one more (a list cut short: size - 2, its last name
    // cut and ended).
    if (size >= 2 && buffer[n] != '\0') std::abort();
    if (size >= 2 && n < size - 2 && n > 0 && buffer[n - 1] != '\0') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string section = nameFrom(data, size);
    const std::string key = nameFrom(data, size);
    std::string value;
    const std::size_t valueLength = size ? data[0] & 15 : 0;
    if (size) {
        ++data;
        --size;
    }
    for (std::size_t i = 0; i < valueLength && size; ++i, ++data, --size) value += static_cast<char>(data[0]);
    const std::string file = scratchFile();
    if (plat::writeFileAtomic(file, std::string(reinterpret_cast<const char*>(data), size)) != 0) std::abort();

    for (DWORD bufferSize : {0u, 1u, 2u, 3u, 7u, 64u}) {
        checkList(nullptr, bufferSize, file);
        checkList(section.c_str(), bufferSize, file);
        std::vector<char> buffer(bufferSize + 1, '#');
        const DWORD n =
            GetPrivateProfileString(section.c_str(), key.c_str(), "dflt", buffer.data(), bufferSize, file.c_str());
        if (buffer[bufferSize] != '#') std::abort();
        if (bufferSize > 0 && (n >= bufferSize || buffer[n] != '\0')) std::abort();
    }
    std::vector<std::string> sections = plat::profileSections(file);
    for (const auto& s : sections) {
        for (const auto& k : plat::profileKeys(file, s)) plat::profileGet(file, s, k);
    }
    GetPrivateProfileInt(section.c_str(), key.c_str(), 7, file.c_str());

    // Other sections than the one written keep what they held.
    std::vector<std::pair<std::string, std::string>> others;
    for (const auto& s : sections) {
        if (plat::equalNoCase(trimBlanks(s), trimBlanks(section))) continue;
        for (const auto& k : plat::profileKeys(file, s))
            others.emplace_back(s + "\n" + k, plat::profileGet(file, s, k));
    }
    const int rc = plat::profileSet(file, section, key, value);
    if (rc == 0) {
        std::string got;
        if (!plat::profileRead(file, section, key, got)) std::abort();
        const std::string trimmed = trimBlanks(value);
        const bool quoted = trimmed.size() >= 2 && (trimmed.front() == '"' || trimmed.front() == '\'') &&
                            trimmed.back() == trimmed.front();
        if (!quoted && got != trimmed) std::abort();
    }
    for (const auto& [where, before] : others) {
        const auto nl = where.find('\n');
        if (plat::profileGet(file, where.substr(0, nl), where.substr(nl + 1)) != before) std::abort();
    }
    plat::profileDeleteKey(file, section, key);
    std::string got;
    if (rc == 0 && plat::profileRead(file, section, key, got)) std::abort();
    return 0;
}
