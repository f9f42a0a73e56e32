/*
 * Answers questions about the file a path names, changes or removes that file, and lists folders.
 * Status questions and disk operations first pass through locate, which turns the stored path into
 * the spelling that exists on disk; the simple questions reach it through fileSpec::stat and read
 * one field of the record. Volume questions climb from the path to the nearest folder that
 * answers, and isValidName feeds the result into the component rules. No answer is cached, so two
 * calls in a row can differ when the disk changes between them.
 */
#include "runtime/filequeries.h"

#include <climits>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "platform/base/clock.h"
#include "platform/base/nocase.h"
#include "platform/base/system.h"
#include "runtime/filenames.h"

namespace {

bool sep(char c) { return pathName::isSeparator(c); }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void setMessage(int* message, int value) {
    if (message) *message = value;
}

// '*' matches any run, '?' one character; letters without regard to case.
bool wildMatch(const char* p, const char* s) {
    // Only the latest '*' is remembered. On a mismatch it takes in one more character and matching
    // resumes behind it: "*.txt" against "a.b.txt" first tries the period after "a", fails at "b",
    // and succeeds from the second period.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*s) {
        if (*p == '*') {
            star = p++;
            resume = s;
        } else if (*p && (*p == '?' || plat::foldAsciiCase(*p) == plat::foldAsciiCase(*s))) {
            ++p;
            ++s;
        } else if (star) {
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    // Leftover stars match an empty run; anything else left means the name was too short, as "a?"
    // is for "a".
    return !*p;
}

std::string withSeparator(const std::string& folder) {
    if (!folder.empty() && sep(folder.back())) return folder;
    return folder + "/";
}

bool statPath(const std::string& p, struct stat& st) { return !p.empty() && ::stat(p.c_str(), &st) == 0; }

// The one status call with its one retry (without a trailing separator), and then the lookup of
// the last name without regard to case. `used` receives the name that answered.
bool locate(const std::string& path, std::string& used, struct stat& st) {
    if (path.empty()) return false;
    if (statPath(path, st)) {
        used = path;
        return true;
    }
    std::string trimmed = path;
    // The size test keeps "/" whole. For a regular file written as "notes/" the first status call
    // fails, and the trimmed "notes" answers.
    if (path.size() >= 2 && sep(path.back())) {
        trimmed.pop_back();
        if (statPath(trimmed, st)) {
            used = trimmed;
            return true;
        }
    }
    std::string found;
    // An entry found in the folder may still be a link whose target is gone, so it has to pass the
    // status call as well.
    if (findNameIgnoringCase(trimmed, found) && statPath(found, st)) {
        used = found;
        return true;
    }
    return false;
}

}  // namespace

// Only the last name is matched without regard to case; the folders before it must open as
// written. found is left alone when the result is 0.
int findNameIgnoringCase(const std::string& path, std::string& found) {
    std::string p = path;
    while (p.size() > 1 && sep(p.back())) p.pop_back();
    size_t s = p.find_last_of("/\\");
    std::string folder, prefix, name;
    if (s == std::string::npos) {
        folder = ".";
        name = p;
    } else {
        // For "/readme" the only separator is at 0, and cutting there would leave an empty folder
        // name instead of the root.
        folder = s == 0 ? std::string("/") : p.substr(0, s);
        prefix = p.substr(0, s + 1);
        name = p.substr(s + 1);
    }
    if (name.empty() || name == "." || name == "..") return 0;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return 0;
    std::string best;
    bool exact = false;
    while (const dirent* e = ::readdir(d)) {
        if (!plat::equalNoCase(name, e->d_name)) continue;
        if (name == e->d_name) {
            best = name;
            exact = true;
            break;
        }
        // Without an exact match the smallest name in byte order wins, so the answer does not
        // depend on the order readdir delivers: "README" comes before "ReadMe".
        if (best.empty() || best.compare(e->d_name) > 0) best = e->d_name;
    }
    ::closedir(d);
    if (best.empty() && !exact) return 0;
    found = prefix + best;
    return 1;
}

fileSpec::fileSpec(const pathName& p) {
    path = p.path;
    given = p.path;
}

fileSpec::fileSpec(const char* name) { assign(name); }

fileSpec::fileSpec(const std::string& text) { assign(text); }

fileSpec& fileSpec::operator=(const pathName& p) {
    const std::string copy = p.path;
    path = copy;
    given = copy;
    return *this;
}

void fileSpec::assign(const std::string& text) {
    path = text.empty() ? std::string() : normalise(text);
    given = path;
}

void fileSpec::assign(const char* name) { assign(std::string(name ? name : "")); }

// Falls back to the path as written when nothing is found, which lets callers use the result for
// something still to be created.
std::string fileSpec::onDisk() const {
    std::string used;
    struct stat st {};
    return locate(path, used, st) ? used : path;
}

int fileSpec::stat(fileStatus* status) const {
    if (path.empty() || !status) return -1;
    std::string used;
    struct stat st {};
    if (!locate(path, used, st)) return -1;
    status->size = static_cast<std::int64_t>(st.st_size);
    status->accessTime = static_cast<std::int64_t>(st.st_atime);
    status->modifyTime = static_cast<std::int64_t>(st.st_mtime);
    status->changeTime = static_cast<std::int64_t>(st.st_ctime);
    // The type becomes this class's own flags, and only the nine permission bits are kept: a
    // regular file with 0644 gives 0x81a4. A device or socket sets neither flag, so it exists but
    // is neither file nor folder.
    status->mode = (S_ISREG(st.st_mode) ? fileModeRegular : 0u) | (S_ISDIR(st.st_mode) ? fileModeDirectory : 0u) |
                   static_cast<unsigned>(st.st_mode & 0777);
    return 0;
}

int fileSpec::exists() const {
    fileStatus st;
    return stat(&st) == 0 ? 1 : 0;
}

int fileSpec::isFile() const {
    fileStatus st;
    return stat(&st) == 0 && (st.mode & fileModeRegular) ? 1 : 0;
}

int fileSpec::isDirectory() const {
    fileStatus st;
    return stat(&st) == 0 && (st.mode & fileModeDirectory) ? 1 : 0;
}

std::int64_t fileSpec::size() const {
    fileStatus st;
    return stat(&st) == 0 ? st.size : -1;
}

std::int64_t fileSpec::accessTime() const {
    fileStatus st;
    return stat(&st) == 0 ? st.accessTime : 0;
}

std::int64_t fileSpec::modifyTime() const {
    fileStatus st;
    return stat(&st) == 0 ? st.modifyTime : 0;
}

std::int64_t fileSpec::creationTime() const {
    fileStatus st;
    // The status change time also moves when permissions change or the file is renamed, so it is
    // not fixed at the file's birth.
    return stat(&st) == 0 ? st.changeTime : 0;
}

int fileSpec::isReadOnly() const {
    fileStatus st;
    if (stat(&st) != 0) return -1;
    // This tests the owner's write bit alone, not whether the calling process may write.
    return (st.mode & S_IWUSR) ? 0 : 1;
}

int fileSpec::hasLongNames() const {
    int maxComponent = 0;
    std::string name;
    if (volumeInfo(&maxComponent, &name) != 1) return -1;
    return maxComponent > 12 ? 1 : 0;
}

void fileSpec::shortPath(fileSpec& out) const {
    std::string used;
    struct stat st {};
    if (!locate(path, used, st)) {
        out.clear();
        return;
    }
    out.assign(used);
}

void fileSpec::title(std::string& out, int withDir, int shorten, int width, int* length) const {
    out.clear();
    if (path.empty()) return;
    // The shell's display title is the file name as it stands: this system hides no extensions.
    std::string name;
    fileName(name);
    if (!withDir) {
        if (!shorten || static_cast<int>(name.size()) <= width) {
            out = name;
            if (length) *length = static_cast<int>(name.size());
        } else if (width >= 8) {
            // The three periods count towards the width: "quarterly.txt" at width 10 becomes
            // "quarter...". Below 8 the name stays whole and the length reports -8 instead.
            out = name.substr(0, static_cast<size_t>(width - 3)) + "...";
            if (length) *length = width;
        } else {
            out = name;
            if (length) *length = -8;
        }
        return;
    }
    std::string dir;
    directory(dir);
    if (shorten) {
        pathName(dir + name).abbreviate(out, width, length);
    } else {
        out = dir + name;
    }
}

int fileSpec::setAccessTime(std::int64_t seconds) {
    std::string used;
    struct stat st {};
    if (!locate(path, used, st) || st.st_mtime == 0) return -1;
    if (seconds == 0) seconds = plat::wallSeconds();
    struct timespec times[2];
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = 0;
    times[1].tv_sec = 0;
    times[1].tv_nsec = UTIME_OMIT;  // the modification time stays as read
    return ::utimensat(AT_FDCWD, used.c_str(), times, 0) == 0 ? 0 : -1;
}

int fileSpec::setModifyTime(std::int64_t seconds) {
    std::string used;
    struct stat st {};
    if (!locate(path, used, st) || st.st_atime == 0) return -1;
    if (seconds == 0) seconds = plat::wallSeconds();
    return plat::setFileModifiedTime(used, seconds) ? 0 : -1;
}

int fileSpec::remove() const {
    std::string used;
    struct stat st {};
    // The status call follows links but unlink does not: for a link to a regular file the link
    // goes and its target stays.
    if (!locate(path, used, st) || !S_ISREG(st.st_mode)) return 1;
    return ::unlink(used.c_str()) == 0 ? 0 : 1;
}

// Not a pure question: for a missing file, success leaves a new empty file on disk.
int fileSpec::canCreate() const {
    if (path.empty()) return 1;
    std::string used;
    struct stat st {};
    if (locate(path, used, st)) return S_ISREG(st.st_mode) ? 0 : 1;
    // Exclusive: a file that appears meanwhile is never truncated.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        return 0;
    }
    // The name was taken after locate missed it, so it is judged like any existing file. A link
    // without a target also gives EEXIST, but fails the status call and ends in 1.
    if (errno == EEXIST && statPath(path, st)) return S_ISREG(st.st_mode) ? 0 : 1;
    return 1;
}

// ---- Names, volumes and folder listings --------------------------------------------------------

int fileSpec::hasDriveLetter() const {
    // Because -1 is nonzero, callers compare the result with 1 rather than test it for truth.
    if (path.empty() || isUNC()) return -1;
    return path.size() >= 2 && isLetter(path[0]) && path[1] == ':' ? 1 : 0;
}

int fileSpec::validateComponents(int kind, int* message) const {
    if (path.empty()) return -1;
    // A path rooted at this system's root counts as anchored, as a drive path does; its
    // component 0 is the empty text before the root separator.
    const bool rooted = sep(path[0]) && !isUNC();
    // Checking starts past the anchor: two components for a UNC path, one for a drive or the root.
    // Other paths are refused with message 0, except for fsKindPosix, which checks them from
    // component 0.
    int start = 0;
    if (kind != fsKindPosix) {
        if (isUNC()) {
            start = 2;
        } else if (hasDriveLetter() == 1 || rooted) {
            start = 1;
        } else {
            setMessage(message, 0);
            return 0;
        }
    } else if (rooted) {
        start = 1;
    }
    for (int i = start;; ++i) {
        const std::string c = component(i);
        if (c.empty()) break;
        int ok = kind == fsKindFat83 ? isValid83Name(c, message) : isValidLongName(c, message);
        if (ok != 1) return 0;
    }
    return 1;
}

int fileSpec::isValidName(int* message, std::string* onDiskPath) const {
    if (path.empty()) return -1;
    // A path as long as this system takes (PATH_MAX bytes with the closing NUL); the names along
    // it are held to the volume's own limit below.
    if (path.size() >= PATH_MAX) {
        setMessage(message, msgPathTooLong);
        return 0;
    }
    int maxComponent = 0;
    std::string fsName;
    if (volumeInfo(&maxComponent, &fsName, onDiskPath) != 1) return -1;
    // fileSystemName has no entry that gives fsKindPosix, so a relative path is refused here with
    // message 0.
    return validateComponents(fileSystemKind(fsName, maxComponent), message) == 1 ? 1 : 0;
}

int fileSpec::makeDirectory() const {
    if (path.empty()) return 1;
    // When the name already exists in another case, onDisk returns that spelling and mkdir fails,
    // so "Data" is not made beside "data".
    return ::mkdir(onDisk().c_str(), 0777) == 0 ? 0 : 1;
}

int fileSpec::volumeInfo(int* maxComponent, std::string* fsName, std::string* onDiskPath) const {
    if (path.empty() || !maxComponent || !fsName) return -1;
    // Drives and network shares are names of another system: no volume here answers for them.
    if (isUNC() || hasDriveLetter() == 1) return -1;
    // The volume that holds the path: the nearest folder along it that exists.
    std::string p = onDisk();
    // Filled before the volume is asked, so the caller has it even when the result is then -1.
    if (onDiskPath) *onDiskPath = p;
    struct statfs fs {};
    // Each failure drops the last name: with only "/data" present, "/data/new/a.txt" is tried,
    // then "/data/new", then "/data". A relative path ends at "." and an absolute one at "/",
    // which stops the loop.
    while (::statfs(p.c_str(), &fs) != 0) {
        if (p == "/" || p == ".") return -1;
        while (p.size() > 1 && sep(p.back())) p.pop_back();
        size_t s = p.find_last_of("/\\");
        p = s == std::string::npos ? std::string(".") : (s == 0 ? std::string("/") : p.substr(0, s));
    }
    *maxComponent = static_cast<int>(fs.f_namelen);
    *fsName = fileSystemName(static_cast<long>(fs.f_type)).substr(0, 23);
    return 1;
}

int fileSpec::scanDirectory(const std::string& pattern, std::vector<pathName>& entries, unsigned wanted,
                            unsigned excluded) const {
    entries.clear();
    if (pattern.empty() || path.empty() || isDirectory() != 1) return -1;
    const std::string folder = onDisk();
    DIR* d = ::opendir(folder.c_str());
    if (!d) return -1;
    excluded &= ~wanted;  // an attribute both wanted and excluded counts as wanted
    // wildMatch would demand a period for "*.*" and so miss a name such as "Makefile".
    const bool everything = pattern == "*.*" || pattern == "*";
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (!everything && !wildMatch(pattern.c_str(), name.c_str())) continue;
        struct stat st {};
        // A link is described by its target; one without a target is described by itself, so it is
        // still listed. An entry that fails both calls, such as one deleted meanwhile, is left
        // out.
        if (::fstatat(::dirfd(d), name.c_str(), &st, 0) != 0 &&
            ::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        unsigned attrs = 0;
        if (S_ISDIR(st.st_mode)) attrs |= fileAttrDirectory;
        if (name[0] == '.') attrs |= fileAttrHidden;
        if (!(st.st_mode & S_IWUSR)) attrs |= fileAttrReadOnly;
        if ((attrs & wanted) != wanted || (attrs & excluded) != 0) continue;
        names.push_back(name);
    }
    ::closedir(d);
    // Names that differ only in case fall back to byte order, so "A" and "a" have a fixed order
    // between runs.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return plat::equalNoCase(a, b) ? a < b : plat::lessNoCase(a, b);
    });
    const std::string prefix = withSeparator(folder);
    entries.reserve(names.size());
    for (const std::string& n : names) {
        pathName p;
        p.assignRaw(prefix + n);
        entries.push_back(p);
    }
    return entries.empty() ? 0 : 1;
}
