#include "platform/base/runtimedir.h"

#include "platform/base/system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// The candidate the search ends at: the one whose refusal leaves the programs without a folder.
std::string lastCandidate() {
    std::string dir;
    if (getEnv(kRuntimeFolderVariable, dir)) return withoutTrailingSlash(dir);
    if (const std::string system = systemRuntimeFolder(); !system.empty()) return folderInside(system, "kelbor");
    return "/tmp/kelbor-" + std::to_string(::geteuid());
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
    std::string fallback = "/tmp/kelbor-" + std::to_string(::geteuid());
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
