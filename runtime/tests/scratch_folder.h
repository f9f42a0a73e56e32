// A private folder for one test, removed with everything in it when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/base/system.h"

// Reads the bytes unchanged, without newline translation. A file that cannot be opened gives an
// empty string, just like an empty file.
inline std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Owns its folder, so copying is disabled: a second owner would delete the folder while the first
// still used it.
class scratchFolder {
public:
    scratchFolder() {
        std::string templ = plat::tempFolder() + "/runtime-test-XXXXXX";
        // mkdtemp fills in the X characters inside templ itself. On failure path_ stays empty,
        // which callers must check before using the folder.
        if (char* made = ::mkdtemp(templ.data())) path_ = made;
    }
    ~scratchFolder() {
        if (path_.empty()) return;
        std::error_code ec;
        // Give back write permission to anything a test made read-only, then remove it all.
        for (auto& e : std::filesystem::recursive_directory_iterator(path_, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    scratchFolder(const scratchFolder&) = delete;
    scratchFolder& operator=(const scratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // The parent folder must already exist, since opening a stream creates none, and a failed
    // write is not reported. The temporary stream closes before the path is returned.
    std::string file(const std::string& name, const std::string& content = std::string()) const {
        std::string p = *this / name;
        std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    std::string folder(const std::string& name) const {
        std::string p = *this / name;
        std::filesystem::create_directories(p);
        return p;
    }

private:
    std::string path_;
};
