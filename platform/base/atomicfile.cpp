#include "platform/base/atomicfile.h"

#include "platform/base/system.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdint>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

void splitPath(const std::string& path, std::string& folder, std::string& name) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

int closeChecked(int fd) {
    int rc = ::close(fd);
    return (rc != 0 && errno != EINTR) ? errno : 0;
}

int writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

// The part of the file's name that the names of its temporary files carry: the name itself, or,
// for a name too long to take the rest of a temporary name within the 255 bytes a name holds
// (".", "." and a process id of up to 10 digits, ".", 8 letters and ".tmp" leave 230), its first
// 198 and last 32 bytes, so that the extension stays. temporaryOf gives back this stem.
std::string temporaryStem(const std::string& name) {
    constexpr std::size_t room = 255 - 25, end = 32;
    if (name.size() <= room) return name;
    return name.substr(0, room - end) + name.substr(name.size() - end);
}

}  // namespace

std::string temporaryPrefix(const std::string& name) {
    return "." + temporaryStem(name) + "." + std::to_string(::getpid()) + ".";
}

bool temporaryOf(const std::string& entry, std::string& name, long& writer) {
    // ".<name>." digits "." 8 letters or digits ".tmp"
    const std::string end = ".tmp";
    const std::size_t tail = 8 + end.size();
    if (entry.size() < 1 + 1 + 1 + 1 + 1 + tail || entry[0] != '.' ||
        entry.compare(entry.size() - end.size(), end.size(), end) != 0) {
        return false;
    }
    const std::size_t letters = entry.size() - tail;
    if (entry[letters - 1] != '.' || !std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(letters),
                                                  entry.end() - static_cast<std::ptrdiff_t>(end.size()), [](char c) {
                                                      return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
                                                  })) {
        return false;
    }
    const std::size_t dot = entry.rfind('.', letters - 2);
    if (dot == std::string::npos || dot < 2 || letters - 1 - dot < 2 || letters - 1 - dot > 10) return false;
    const std::string digits = entry.substr(dot + 1, letters - 2 - dot);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    name = entry.substr(1, dot - 1);
    writer = std::stol(digits);
    return true;
}

int removeStaleTemporaries(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    std::string target;
    long pid = 0;
    while (const dirent* e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        if (!temporaryOf(entry, target, pid) || target != temporaryStem(name)) continue;
        // A process that runs (or that we may not signal: another user's) keeps its file.
        if (pid <= 0 || pid > INT_MAX || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        const std::string path = (folder == "/" ? std::string() : folder) + "/" + entry;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

std::string resolveFileLinks(const std::string& path) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::vector<char> buf(PATH_MAX + 1);
        ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size() - 1);
        if (n <= 0) return p;
        std::string target(buf.data(), static_cast<size_t>(n));
        if (target[0] != '/') {
            std::string folder, name;
            splitPath(p, folder, name);
            target = folder + "/" + target;
        }
        p = target;
    }
    return p;
}

int readWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    // Opened without waiting: a pipe named as the file would otherwise hold the open until some
    // writer came. Only a regular file is read; a folder, pipe or device is refused.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = e;
        return e;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The file's size and one byte more: a file that did not grow since is then read to its end in
    // one read, and the read that finds the end asks for little, as the room asked for is filled
    // before the read (a settings file is read this way many times at start).
    size_t chunk = st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096;
    for (;;) {
        size_t have = bytes.size();
        bytes.resize(have + chunk);
        ssize_t n = ::read(fd, bytes.data() + have, chunk);
        bytes.resize(have + (n > 0 ? static_cast<size_t>(n) : 0));
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            bytes.clear();
            return e;
        }
        if (n == 0) break;
        chunk = static_cast<size_t>(n) < chunk ? 4096 : 65536;
    }
    ::close(fd);
    return 0;
}

namespace {

mode_t umaskMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

ReplaceFile::~ReplaceFile() { abandon(); }

std::string writeFailureReason(int error) {
    switch (error) {
    case ENOSPC: return "no space left on the disk";
    case EDQUOT: return "the disk quota is used up";
    case EFBIG: return "the file is larger than the system allows";
    case ENAMETOOLONG: return "the file name is too long";
    case ELOOP: return "a folder of its path is a link to elsewhere";
    case EACCES:
    case EPERM: return "permission denied";
    case EROFS: return "the disk is read-only";
    case ENOENT: return "its folder does not exist";
    case EIO: return "the disk reported an error";
    default: return std::strerror(error);
    }
}

std::string linkedFolderBelow(const std::string& within, const std::string& path) {
    std::string base = within;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base.empty() || path.size() <= base.size() + 1 || path.compare(0, base.size(), base) != 0 ||
        (base != "/" && path[base.size()] != '/'))
        return {};
    // Each folder after `within`, up to the file's own folder; the file's name is the caller's rule.
    for (std::size_t slash = path.find('/', base.size() + 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        struct stat st {};
        if (::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return folder;
    }
    return {};
}

int ReplaceFile::open(const std::string& path, NewFile newFile, Flush flush, Links links, const std::string& within) {
    if (isOpen()) return EBUSY;
    if (path.empty()) return ENOENT;
    if (!within.empty() && !linkedFolderBelow(within, path).empty()) return ELOOP;
    const std::string target = links == Links::followed ? resolveFileLinks(path) : path;
    std::string folder, name;
    splitPath(target, folder, name);
    if (name.empty()) return EISDIR;

    struct stat old {};
    bool exists = false;
    if (links == Links::replaced) {
        // A link that gives way is not looked through: the new file takes its name as a new file.
        if (::lstat(target.c_str(), &old) == 0) exists = !S_ISLNK(old.st_mode);
        else if (errno != ENOENT) return errno;
    } else {
        exists = ::stat(target.c_str(), &old) == 0;
        if (!exists && errno != ENOENT) return errno;
    }
    if (exists) {
        if (!S_ISREG(old.st_mode)) return S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
        // A read-only file stays as it is, also for a user whom the system would let write it.
        if ((old.st_mode & 0222) == 0) return EACCES;
        if (::access(target.c_str(), W_OK) != 0) return errno;
    }

    // What writers of this file killed in the middle left behind goes first.
    removeStaleTemporaries(folder, name);
    std::string tmp;
    const int fd = openUniqueFile(folder, temporaryPrefix(name), ".tmp", tmp);
    if (fd < 0) return errno;
    fd_ = fd;
    tempPath_ = tmp;
    target_ = target;
    existed_ = exists;
    oldMode_ = exists ? (old.st_mode & 07777) : 0;
    oldUid_ = old.st_uid;
    oldGid_ = old.st_gid;
    oldSize_ = exists ? static_cast<long long>(old.st_size) : 0;
    newFile_ = newFile;
    flush_ = flush;
    return 0;
}

// A file flushed at its commit has what was written of it sent to the disk as it grows, a MiB at
// a time, without waiting: the flush then waits for the last piece only, where it waited for the
// whole of a large file (a netlist of megabytes) while the writer had nothing else to do. Whether
// the system takes the hint changes nothing but when the bytes reach the disk.
constexpr off_t sentAhead = off_t{1} << 20;

int ReplaceFile::write(std::string_view bytes) {
    if (fd_ < 0) return EBADF;
    const int rc = writeAll(fd_, bytes);
    if (rc == 0 && flush_ == Flush::toDisk && !bytes.empty()) {
        const off_t end = ::lseek(fd_, 0, SEEK_CUR);
        if (end > 0 && end / sentAhead != (end - static_cast<off_t>(bytes.size())) / sentAhead)
            ::sync_file_range(fd_, 0, end / sentAhead * sentAhead, SYNC_FILE_RANGE_WRITE);
    }
    return rc;
}

void ReplaceFile::closeDescriptor() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Mode, owner and data of the temporary file, made ready to take the file's place.
int ReplaceFile::finish() {
    if (!isOpen()) return EBADF;
    if (fd_ < 0) {
        fd_ = ::open(tempPath_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd_ < 0) return errno;
    }
    mode_t mode = existed_ ? static_cast<mode_t>(oldMode_)
                           : (newFile_ == NewFile::privateToUser ? static_cast<mode_t>(0600) : umaskMode());
    if (existed_ && (oldUid_ != ::geteuid() || oldGid_ != ::getegid())) {
        // Keeps a shared file's owner and group where the system lets us; else it becomes ours.
        if (::fchown(fd_, oldUid_, oldGid_) != 0) mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    }
    int rc = ::fchmod(fd_, mode) == 0 ? 0 : errno;
    if (rc == 0 && flush_ == Flush::toDisk && ::fsync(fd_) != 0) rc = errno;
    const int closeRc = closeChecked(fd_);
    fd_ = -1;
    return rc != 0 ? rc : closeRc;
}

int ReplaceFile::prepare() {
    if (prepared_) return 0;
    const int rc = finish();
    prepared_ = rc == 0;
    return rc;
}

namespace {

// A file replaced gives its blocks back when its last reference goes, in the rename that takes its
// name: the system frees its cached pages and its extents then (and, on a file system mounted to
// tell the disk, waits for the disk to hear of them), milliseconds for a netlist of megabytes. A
// file that large is held open across the rename and let go on a thread of its own, so that the
// writer goes on meanwhile. A smaller one goes in the rename, unless one let go so is still being
// given back: its few blocks would wait for that one's in the rename (the files of a run are put
// in place one after another), so it is let go the same way.
constexpr long long releasedAside = 1LL << 20;
std::atomic<int> releasing{0};  // files let go aside and not yet closed

int holdReplaced(const std::string& target, long long size) {
    if (size < releasedAside && releasing.load(std::memory_order_relaxed) == 0) return -1;
    // Not readable (a file only its writers may write): it goes in the rename.
    return ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
}

void* closeReleased(void* held) {
    ::close(static_cast<int>(reinterpret_cast<std::intptr_t>(held)));
    releasing.fetch_sub(1, std::memory_order_relaxed);
    return nullptr;
}

// The thread only closes: it takes no heap memory (a thread's first allocation gives it a heap of
// its own) and a small stack.
void releaseAside(int held) {
    releasing.fetch_add(1, std::memory_order_relaxed);
    pthread_attr_t attr;
    bool started = false;
    if (::pthread_attr_init(&attr) == 0) {
        ::pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        ::pthread_attr_setstacksize(&attr, std::max<std::size_t>(PTHREAD_STACK_MIN, std::size_t{64} << 10));
        pthread_t thread;
        started = ::pthread_create(&thread, &attr, closeReleased, reinterpret_cast<void*>(std::intptr_t{held})) == 0;
        ::pthread_attr_destroy(&attr);
    }
    if (!started) closeReleased(reinterpret_cast<void*>(std::intptr_t{held}));
}

}  // namespace

int ReplaceFile::commit() {
    int rc = prepare();
    const int held = rc == 0 && existed_ ? holdReplaced(target_, oldSize_) : -1;
    if (rc == 0 && ::rename(tempPath_.c_str(), target_.c_str()) != 0) rc = errno;
    if (held >= 0) {
        if (rc == 0) releaseAside(held);
        else ::close(held);  // still named: its close frees nothing
    }
    if (rc == 0) {
        tempPath_.clear();
        prepared_ = false;
    }
    // The folder is not flushed: after a power cut the rename may be lost, which leaves the old
    // file whole. The data was flushed before the rename, so the new name never shows a torn file.
    return rc;
}

int ReplaceFile::commitAsNew() {
    int rc = prepare();
    if (rc == 0 && ::link(tempPath_.c_str(), target_.c_str()) != 0) rc = errno;
    if (rc == 0) abandon();  // the file has its name; the temporary name goes
    return rc;
}

void ReplaceFile::abandon() {
    closeDescriptor();
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
    prepared_ = false;
}

int writeFileAtomic(const std::string& path, std::string_view bytes, NewFile newFile, Flush flush, Links links,
                    const std::string& within) {
    ReplaceFile file;
    int rc = file.open(path, newFile, flush, links, within);
    if (rc == 0) rc = file.write(bytes);
    if (rc == 0) rc = file.commit();
    return rc;  // a failed replacement's temporary file goes with `file`
}

std::string FileLock::lockPathFor(const std::string& path) {
    std::string folder, name;
    splitPath(resolveFileLinks(path), folder, name);
    return (folder == "/" ? std::string() : folder) + "/." + name + ".lock";
}

FileLock::FileLock(const std::string& path) {
    const std::string lockPath = lockPathFor(path);
    // Locking needs only an open descriptor, so a lock file made by another user still serves.
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0 && errno == EACCES) fd_ = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        error_ = errno;
        ::close(fd_);
        fd_ = -1;
        return;
    }
}

FileLock::~FileLock() { release(); }

void FileLock::release() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

int updateFileLocked(const std::string& path, const std::function<int(std::string& bytes, bool& changed)>& change,
                     NewFile newFile, Flush flush) {
    FileLock lock(path);
    if (!lock.held()) return lock.error();
    std::string bytes;
    int rc = readWholeFile(path, bytes);
    if (rc == ENOENT) {
        bytes.clear();
    } else if (rc != 0) {
        return rc;
    }
    bool changed = false;
    rc = change(bytes, changed);
    if (rc != 0 || !changed) return rc;
    // The stores kept under a name of their own (profiles, the registry store) follow a link there.
    return writeFileAtomic(path, bytes, newFile, flush, Links::followed);
}

}  // namespace plat
