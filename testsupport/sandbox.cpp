/*
 * Gives a test a private folder tree, points the process environment into it and undoes both at
 * the end. The constructor makes the folders before it changes any variable. Changes made through
 * setEnv and unsetEnv are first recorded in saved_, from which the destructor restores them before
 * it deletes the tree. The environment belongs to the whole process, so sandboxes that overlap
 * must go in the reverse order of their making.
 */
#include "testsupport/sandbox.h"

#include "testsupport/paths.h"

#include "platform/base/system.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace testsupport {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Flushed before the test, since a failed write of buffered bytes may show only then.
    return bool(out.flush());
}

// The parent of the build's bin folder: /b/bin gives /b.
std::string buildInstallRoot() { return fs::path(buildPath("bin")).parent_path().string(); }

// Variables that choose the settings file, the registration scope or logging: a test starts with
// none of them, whatever the developer's shell has.
static const char* const kSteeringVariables[] = {
    "KELBORINIPATH",
    "HOMEPATH",
    "HOMEDRIVE",
    "KLIB",
    "QUARO_REGISTER_IN_HKLM",
    "KVN_QUARO_DISABLE_ADMIN_MODE",
    "BINROOTDIR",
    "systemroot",
    "OAPERUSERTLIBREG",
    "QUARO_LOG_SMI_MESSAGES",
    "QUARO_DUMP_MSGBOX_MESSAGES_IN_SESSION_LOG",
    "PARENT",
    "KELBOR_READY_FD",
    "KELBOR_SHOW_COMMAND",
};

Sandbox::Sandbox() {
    // Made under the temporary folder the test process started with, before TMPDIR moves inside.
    std::string templ = plat::tempFolder() + "/suite-test-XXXXXX";
    // mkdtemp writes the name it chose into templ itself. On failure path_ stays empty, which ok()
    // reports, and the environment is left alone.
    if (!::mkdtemp(templ.data())) return;
    path_ = templ;
    for (const char* sub : {"home", "config", "data", "cache", "tmp", "registry", "run"}) {
        std::error_code ec;
        fs::create_directories(*this / sub, ec);
        ::chmod((*this / sub).c_str(), 0700);
    }
    setEnv("HOME", home());
    setEnv("XDG_CONFIG_HOME", configFolder());
    setEnv("XDG_DATA_HOME", *this / "data");
    setEnv("XDG_CACHE_HOME", *this / "cache");
    setEnv("XDG_STATE_HOME", *this / "state");
    setEnv("TMPDIR", tempFolder());
    setEnv("KELBOR_REGISTRY_ROOT", registryFolder());
    setEnv("KELBOR_RUNTIME_DIR", runtimeFolder());
    setEnv("KELBOR_INSTALL_ROOT", buildInstallRoot());
    for (const char* name : kSteeringVariables) unsetEnv(name);
}

Sandbox::~Sandbox() {
    // Put the environment back in reverse order, so a variable changed twice ends as it began.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second.first) plat::putEnv(it->first, it->second.second);
        else plat::unsetEnv(it->first);
    }
    // Comes after the restoring, because a test can change variables even when the folder was
    // never made.
    if (path_.empty()) return;
    std::error_code ec;
    // Give back write permission to anything a test made read-only, then remove it all.
    for (auto& e : fs::recursive_directory_iterator(path_, ec))
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // The loop above visits only what lies below path_, and a folder without write permission
    // would keep its entries from being removed.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string Sandbox::file(const std::string& name, const std::string& content) const {
    std::string p = *this / name;
    std::error_code ec;
    // Opening a file makes no folders, so file("a/b.txt") needs "a" made first.
    fs::create_directories(fs::path(p).parent_path(), ec);
    writeFile(p, content);
    return p;
}

std::string Sandbox::folder(const std::string& name) const {
    std::string p = *this / name;
    std::error_code ec;
    fs::create_directories(p, ec);
    return p;
}

// Only the first change of a variable is recorded: HOME, set by the constructor and again by a
// test, still goes back to its value from before the sandbox.
void Sandbox::remember(const std::string& name) {
    for (const auto& s : saved_)
        if (s.first == name) return;
    const char* value = std::getenv(name.c_str());
    // The flag tells an unset variable from an empty one, so the destructor knows whether to unset
    // it or put "" back. The value is copied because later changes to the environment may
    // invalidate getenv's pointer.
    saved_.push_back({name, {value != nullptr, value ? value : ""}});
}

void Sandbox::setEnv(const std::string& name, const std::string& value) {
    // Has to precede the change, or the new value would be saved as the old one.
    remember(name);
    plat::putEnv(name, value);
}

void Sandbox::unsetEnv(const std::string& name) {
    remember(name);
    plat::unsetEnv(name);
}

std::string Sandbox::useOwnInstallRoot(const std::string& name) {
    std::string root = folder(name);
    setEnv("KELBOR_INSTALL_ROOT", root);
    return root;
}

}  // namespace testsupport
