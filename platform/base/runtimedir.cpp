#include "platform/base/runtimedir.h"

#include "platform/base/system.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

std::string withoutTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// A real folder of this user; `othersMask` are the permission bits nobody else may have.
bool ownFolder(const std::string& path, mode_t othersMask) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & othersMask) == 0;
}

}  // namespace

bool ensurePrivateFolder(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    // Whoever made it, it is used only when it is ours alone: a folder someone else prepared (or a
    // link to one) could let them read or replace what the suite's programs exchange.
    return ownFolder(path, S_IRWXG | S_IRWXO);
}

std::string runtimeFolder() {
    std::string dir;
    if (getEnv(kRuntimeFolderVariable, dir)) {
        dir = withoutTrailingSlash(dir);
        return ensurePrivateFolder(dir) ? dir : std::string();
    }
    if (getEnv("XDG_RUNTIME_DIR", dir) && !dir.empty() && dir[0] == '/') {
        dir = withoutTrailingSlash(dir);
        if (ownFolder(dir, S_IWGRP | S_IWOTH)) {
            std::string ours = (dir == "/" ? std::string() : dir) + "/kelbor";
            if (ensurePrivateFolder(ours)) return ours;
        }
    }
    std::string fallback = "/tmp/kelbor-" + std::to_string(::geteuid());
    return ensurePrivateFolder(fallback) ? fallback : std::string();
}

}  // namespace plat
