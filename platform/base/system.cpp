/*
 * Thin wrappers over POSIX and C library calls that hold no state of their own: what they change,
 * such as environment, current folder, locale and heap settings, belongs to the whole process.
 * Failure comes back as false, -1 or an empty string, and nothing is thrown for a failed system
 * call. The folder lookups read the environment afresh at each call, so a variable changed in
 * between shows in the next answer. Paths are cut of trailing separators before a name is joined
 * on, which keeps doubled slashes out of the results.
 */
#include "platform/base/system.h"

#include <clocale>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <pwd.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {

bool getEnv(const std::string& name, std::string& value) {
    const char* v = ::getenv(name.c_str());
    if (!v) return false;
    value = v;
    return true;
}

// The fallback stands in only for a variable that is not set; one set to nothing gives "".
std::string getEnvOr(const std::string& name, const std::string& fallback) {
    std::string v;
    return getEnv(name, v) ? v : fallback;
}

bool putEnv(const std::string& name, const std::string& value) {
    // An equals sign would end the name early in the environment's name=value form, so such a name
    // is refused before the library sees it.
    if (name.empty() || name.find('=') != std::string::npos) return false;
    return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool unsetEnv(const std::string& name) {
    if (name.empty() || name.find('=') != std::string::npos) return false;
    return ::unsetenv(name.c_str()) == 0;
}

static bool isFolder(const std::string& p) {
    struct stat st {};
    return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The length test keeps the root whole: "/a//" becomes "/a", while "/" stays "/".
static std::string stripTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

std::string tempFolder() {
    std::string t;
    if (getEnv("TMPDIR", t) && isFolder(t)) return stripTrailingSlash(t);
    return "/tmp";
}

int openUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix, std::string& path) {
    if (folder.empty()) {
        errno = ENOENT;
        return -1;
    }
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device rd;
    std::mt19937_64 gen((static_cast<std::uint64_t>(rd()) << 32) ^ rd() ^ static_cast<std::uint64_t>(::getpid()));
    std::string base = stripTrailingSlash(folder);
    if (base != "/") base += '/';
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string name = prefix;
        // The array's size counts its closing zero byte, so one is taken off: the remainder runs
        // from 0 to 35 and picks a letter or digit.
        for (int i = 0; i < 8; ++i) name += alphabet[gen() % (sizeof(alphabet) - 1)];
        name += suffix;
        std::string candidate = base + name;
        // The exclusive open is what makes the name unique, as it fails on an existing name, even
        // a dangling link; the random letters only make a clash rare.
        int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            path = candidate;
            return fd;
        }
        // Only a taken name is worth another draw. Any other error, such as a missing folder,
        // would come back each time, so it ends the loop with errno left for the caller.
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

std::string createUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix) {
    std::string path;
    int fd = openUniqueFile(folder, prefix, suffix, path);
    if (fd < 0) return {};
    ::close(fd);
    return path;
}

namespace {
// <$variable>/kelbor when the variable holds an absolute path, else <home>/<underHome>/kelbor.
std::string userFolder(const char* variable, const char* underHome) {
    std::string base;
    if (getEnv(variable, base) && !base.empty() && base[0] == '/') {
        return stripTrailingSlash(base) + "/kelbor";
    }
    std::string home;
    // An unset, empty or relative HOME falls back to the home folder in the user database.
    if (!getEnv("HOME", home) || home.empty() || home[0] != '/') {
        const struct passwd* pw = ::getpwuid(::getuid());
        if (!pw || !pw->pw_dir || pw->pw_dir[0] != '/') return {};
        home = pw->pw_dir;
    }
    home = stripTrailingSlash(home);
    // A home of "/" is dropped to nothing first, giving "/.config/kelbor" and not
    // "//.config/kelbor".
    return (home == "/" ? std::string() : home) + "/" + underHome + "/kelbor";
}
}  // namespace

std::string userConfigFolder() { return userFolder("XDG_CONFIG_HOME", ".config"); }

std::string userStateFolder() { return userFolder("XDG_STATE_HOME", ".local/state"); }

bool makeFolders(const std::string& folder, unsigned mode) {
    if (folder.empty()) return false;
    if (isFolder(folder)) return true;
    std::string p = stripTrailingSlash(folder);
    auto slash = p.rfind('/');
    // Parents are made first, by recursion: "/a/b/c" asks for "/a/b", which asks for "/a". That
    // one has its slash at 0, so the descent stops there, as it does for a relative name without a
    // slash.
    if (slash != std::string::npos && slash > 0 && !makeFolders(p.substr(0, slash), mode)) return false;
    if (::mkdir(p.c_str(), static_cast<mode_t>(mode)) == 0) return true;
    // Another process may have made the folder since the check above, which counts as success; a
    // plain file of that name does not.
    return errno == EEXIST && isFolder(p);
}

std::string programPath() {
    std::vector<char> buf(PATH_MAX + 1);
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    // readlink writes no closing zero, so the length it returned sets the end of the string.
    return std::string(buf.data(), static_cast<size_t>(n));
}

std::string programFolder() {
    std::string p = programPath();
    auto slash = p.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : p.substr(0, slash);
}

std::string currentFolder() {
    std::vector<char> buf(PATH_MAX + 1);
    if (!::getcwd(buf.data(), buf.size())) return {};
    return buf.data();
}

bool setCurrentFolder(const std::string& folder) { return ::chdir(folder.c_str()) == 0; }

bool fileModifiedTime(const std::string& path, std::int64_t& seconds) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    seconds = static_cast<std::int64_t>(st.st_mtime);
    return true;
}

bool setFileModifiedTime(const std::string& path, std::int64_t seconds) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is, so only the modification time changes.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds);
    times[1].tv_nsec = 0;
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

std::int64_t fileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool useDesktopDateFormat() {
    // A toolkit may have taken the whole locale from the environment: numbers stay the C way.
    std::setlocale(LC_NUMERIC, "C");
    return std::setlocale(LC_TIME, "") != nullptr;
}

bool growHeapInSteps(std::size_t reserve) {
    // mallopt takes an int, so a larger reserve would not survive the cast below.
    if (reserve == 0 || reserve > static_cast<std::size_t>(INT_MAX)) return false;
    if (mallopt(M_TOP_PAD, static_cast<int>(reserve)) != 1) return false;
    // Setting the pad stops the allocator from raising its mapping threshold as large blocks are
    // freed, which it otherwise does up to 32 MB: left at 128 kB, every table of a large page (a
    // few hundred kB to some MB) was mapped anew at each edit and its pages faulted in again.
    return mallopt(M_MMAP_THRESHOLD, heapBlockLimit) == 1;
}

}  // namespace plat
