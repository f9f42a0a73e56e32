#include "platform/base/runtimedir.h"

#include "platform/base/system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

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

namespace {

// The user's own runtime folder of the system: $XDG_RUNTIME_DIR, else the one the login made
// (/run/user/<uid>) where there is one. Only the user can make a folder in either, so nobody else
// can take the suite's folder there first.
std::string systemRuntimeFolder() {
    std::string dir;
    if (!getEnv("XDG_RUNTIME_DIR", dir) || dir.empty() || dir[0] != '/')
        dir = "/run/user/" + std::to_string(::geteuid());
    dir = withoutTrailingSlash(dir);
    return ownFolder(dir, S_IWGRP | S_IWOTH) ? dir : std::string();
}

std::string folderInside(const std::string& dir, const char* name) {
    return (dir == "/" ? std::string() : dir) + "/" + name;
}

// A folder of this user's that others may not write, following links (a home reached through one
// is common): what it holds, nobody else can take or replace.
bool ownedBase(const std::string& path) {
    struct stat st {};
    return !path.empty() && path[0] == '/' && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string homeFolder() {
    std::string home;
    if (getEnv("HOME", home) && !home.empty() && home[0] == '/') return withoutTrailingSlash(home);
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return withoutTrailingSlash(found->pw_dir);
    return std::string();
}

// Without a system runtime folder: one in the user's cache folder ($XDG_CACHE_HOME, else
// ~/.cache, made when missing), which nobody else can make first, as they could a name in /tmp. Its name carries the
// machine's, as a home may be shared by machines whose programs must not meet. "" when the user has
// no such folder, or when the sockets' paths in it would be longer than a socket's address holds.
std::string cacheRuntimeFolder() {
    std::string cache;
    if (!getEnv("XDG_CACHE_HOME", cache) || cache.empty() || cache[0] != '/') {
        const std::string home = homeFolder();
        if (!ownedBase(home)) return std::string();
        cache = home + "/.cache";
    }
    cache = withoutTrailingSlash(cache);
    if (::mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
    if (!ownedBase(cache)) return std::string();
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0' || std::strchr(host, '/'))
        std::strcpy(host, "host");
    const std::string dir = folderInside(cache, "kelbor-runtime-") + host;
    constexpr std::size_t kLongestSocketName = sizeof "/p1023.sock";
    if (dir.size() + kLongestSocketName > sizeof(sockaddr_un{}.sun_path)) return std::string();
    return dir;
}

std::string tmpFolder() { return "/tmp/kelbor-" + std::to_string(::geteuid()); }

// The candidate the search ends at: the one whose refusal leaves the programs without a folder.
std::string lastCandidate() {
    std::string dir;
    if (getEnv(kRuntimeFolderVariable, dir)) return withoutTrailingSlash(dir);
    if (const std::string system = systemRuntimeFolder(); !system.empty()) return folderInside(system, "kelbor");
    if (std::string cached = cacheRuntimeFolder(); !cached.empty()) return cached;
    return tmpFolder();
}

}  // namespace

std::string runtimeFolder() {
    std::string dir;
    if (getEnv(kRuntimeFolderVariable, dir)) {
        dir = withoutTrailingSlash(dir);
        return ensurePrivateFolder(dir) ? dir : std::string();
    }
    if (const std::string system = systemRuntimeFolder(); !system.empty()) {
        const std::string ours = folderInside(system, "kelbor");
        if (ensurePrivateFolder(ours)) return ours;
    }
    if (const std::string cached = cacheRuntimeFolder(); !cached.empty()) {
        return ensurePrivateFolder(cached) ? cached : std::string();
    }
    std::string fallback = tmpFolder();
    return ensurePrivateFolder(fallback) ? fallback : std::string();
}

std::string runtimeFolderProblem() {
    if (!runtimeFolder().empty()) return std::string();
    const std::string path = lastCandidate();
    struct stat st {};
    if (path.empty() || path[0] != '/') return "the runtime folder \"" + path + "\" is not a full path";
    if (::lstat(path.c_str(), &st) != 0) {
        // What keeps it from being made (the folder above it missing or closed to the user).
        const int error = ::mkdir(path.c_str(), 0700) == 0 ? 0 : errno;
        if (error == 0) ::rmdir(path.c_str());
        return "the runtime folder " + path + " cannot be made (" + std::strerror(error ? error : ENOENT) + ")";
    }
    if (S_ISLNK(st.st_mode)) return "the runtime folder " + path + " is a link, which the programs never follow";
    if (!S_ISDIR(st.st_mode)) return "the runtime folder " + path + " is taken by something that is not a folder";
    if (st.st_uid != ::geteuid())
        return "the runtime folder " + path + " belongs to another user (user id " + std::to_string(st.st_uid) +
               "), who made it first";
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return "the runtime folder " + path + " may be used by other users (mode " + mode + "; it must be 0700)";
}

}  // namespace plat
