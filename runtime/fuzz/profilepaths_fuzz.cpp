// libFuzzer target for the path lists of settings files: macro, relative and plain items read with
// their expansion and written back with the user's shorthand restored. The input is
//   flags byte, FZA's value NUL FZB's value NUL a value to write NUL the settings file
// (the flags pick the quote flag and a buffer size). Every read must end inside its buffer; a
// plain list that was written must read back as the same paths.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/base/atomicfile.h"
#include "platform/base/system.h"
#include "runtime/profilepaths.h"

namespace {

const std::string& scratchFile() {
    static std::string path = [] {
        std::string templ = plat::tempFolder() + "/profilepaths-fuzz-XXXXXX";
        char* made = ::mkdtemp(templ.data());
        if (!made) std::abort();
        return std::string(made) + "/paths.ini";
    }();
    return path;
}

// The next part of the input, up to a NUL (or the end).
std::string part(const std::uint8_t*& data, std::size_t& size) {
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const std::size_t n = end ? static_cast<std::size_t>(end - data) : size;
    std::string out(reinterpret_cast<const char*>(data), n);
    data += n < size ? n + 1 : n;
    size -= n < size ? n + 1 : n;
    return out;
}

std::set<std::string> items(const std::string& list) {
    std::set<std::string> out;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) out.insert(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// A list whose every item stands for itself: no macro, relative item, quote, blank at an end of
// an item, or control byte.
bool plainList(const std::string& list) {
    if (list.empty() || list.size() > 1000) return false;
    for (char c : list) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\'') return false;
    }
    for (const std::string& item : items(list)) {
        if (item[0] == '$' || item[0] == '.' || item[0] == ' ' || item.back() == ' ') return false;
    }
    return true;
}

// Reads into a buffer of `size` bytes with a guard byte behind it; the text must end inside.
std::string readChecked(const char* section, const char* key, int size, int quote, const std::string& file) {
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '#');
    profileGetString(section, key, "dflt;$FZA", buffer.data(), size, file.c_str(), quote);
    if (buffer[static_cast<std::size_t>(size)] != '#') std::abort();
    if (size > 0 && !std::memchr(buffer.data(), 0, static_cast<std::size_t>(size))) std::abort();
    return size > 0 ? std::string(buffer.data()) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int quote = data[0] & 1;
    const int bufferSize = 1 + ((data[0] >> 1) & 0x7F) * 9;
    ++data;
    --size;
    plat::putEnv("FZA", part(data, size));
    plat::putEnv("FZB", part(data, size));
    const std::string toWrite = part(data, size);
    const std::string file = scratchFile();
    if (plat::writeFileAtomic(file, std::string(reinterpret_cast<const char*>(data), size)) != 0) std::abort();

    readChecked("s", "k", bufferSize, quote, file);
    readChecked("s", "k", 1, quote, file);
    readChecked("s", "missing", bufferSize, quote, file);
    std::vector<char> list(static_cast<std::size_t>(bufferSize) + 1, '#');
    kelborIniGetString(nullptr, nullptr, nullptr, list.data(), bufferSize, file.c_str(), quote);
    if (list[static_cast<std::size_t>(bufferSize)] != '#') std::abort();
    kelborIniGetString("s", nullptr, nullptr, list.data(), bufferSize, file.c_str(), quote);
    if (list[static_cast<std::size_t>(bufferSize)] != '#') std::abort();

    const int written = profileWriteString("s", "k", toWrite.c_str(), file.c_str(), 0);
    if (written == 1 && plainList(toWrite)) {
        const std::string back = readChecked("s", "k", 4096, 0, file);
        if (back.size() < 4000 && items(back) != items(toWrite)) std::abort();
    }
    kelborIniWriteString("s", nullptr, nullptr, file.c_str(), quote);
    return 0;
}
