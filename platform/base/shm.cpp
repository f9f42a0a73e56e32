#include "platform/base/shm.h"

#include "platform/base/runtimedir.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <utility>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::detail {

namespace {

std::uint64_t fnv1a(const std::string& bytes, std::uint64_t seed) {
    std::uint64_t h = seed;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

// Locks (or unlocks) one byte of the mark file; the lock belongs to this open file description.
int lockByte(int fd, short type, off_t byte, bool wait) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) != 0) {
        if (errno == EINTR) continue;
        return errno == EACCES ? EAGAIN : errno;
    }
    return 0;
}

constexpr off_t kGuardByte = 0;
constexpr off_t kUsersByte = 1;

// The POSIX name the maker wrote into the mark ("" when none, or not one of `key`'s names).
std::string markedName(int fd, const std::string& key) {
    char buf[256] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return std::string();
    std::string name(buf, static_cast<std::size_t>(n));
    if (name.size() != key.size() + 17 || name.compare(0, key.size(), key) != 0 || name[key.size()] != '-')
        return std::string();
    return name;
}

bool writeMark(int fd, const std::string& name) {
    if (::ftruncate(fd, 0) != 0) return false;
    return ::pwrite(fd, name.data(), name.size(), 0) == static_cast<ssize_t>(name.size());
}

// The key and 16 random hex digits: a name nobody can know before this start made it.
std::string freshName(const std::string& key) {
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits)) {
        timespec t{};
        ::clock_gettime(CLOCK_MONOTONIC, &t);
        bits = static_cast<std::uint64_t>(t.tv_nsec) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(::getpid());
    }
    char buf[20];
    std::snprintf(buf, sizeof buf, "-%016llx", static_cast<unsigned long long>(bits));
    return key + buf;
}

// ---- What killed programs left ----------------------------------------------------------------
//
// The next opener of a name removes what an ended run left under it (see NamedUse), but an object
// whose name is never opened again in its runtime folder (a folder that went, a program that ran
// once) would stay in /dev/shm for good. So a process, at its first named object, looks at all of
// this user's objects there and removes those no process has open. A process has an object open
// while it holds it mapped, or, between making it and mapping it, holds a descriptor of it; both
// are read from /proc, the descriptors first (so an object mapped and its descriptor closed
// meanwhile is still seen). The look is made at most once a minute for each runtime folder.

using FileId = std::pair<dev_t, ino_t>;

// The objects (and semaphores) of this user in /dev/shm, their names there by the file each is.
std::map<FileId, std::string> usersObjects() {
    std::map<FileId, std::string> found;
    const std::string prefix = "kelbor-" + std::to_string(::geteuid()) + "-";
    DIR* dir = ::opendir("/dev/shm");
    if (!dir) return found;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        const bool semaphore = name.compare(0, 4, "sem.") == 0;
        if (name.compare(semaphore ? 4 : 0, prefix.size(), prefix) != 0) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid()) {
            continue;
        }
        found[{st.st_dev, st.st_ino}] = name;
    }
    ::closedir(dir);
    return found;
}

// Takes out of `objects` those the process `pid` has open.
void dropHeldBy(const std::string& pid, std::map<FileId, std::string>& objects, dev_t shmDevice) {
    const std::string fdDir = "/proc/" + pid + "/fd";
    if (DIR* fds = ::opendir(fdDir.c_str())) {
        while (const dirent* e = ::readdir(fds)) {
            struct stat st {};
            if (e->d_name[0] != '.' && ::fstatat(::dirfd(fds), e->d_name, &st, 0) == 0 && st.st_dev == shmDevice)
                objects.erase({st.st_dev, st.st_ino});
        }
        ::closedir(fds);
    }
    FILE* maps = std::fopen(("/proc/" + pid + "/maps").c_str(), "re");
    if (!maps) return;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        if (!std::strstr(line, "/dev/shm/")) continue;
        unsigned long long inode = 0;
        if (std::sscanf(line, "%*s %*s %*s %*s %llu", &inode) == 1)
            objects.erase({shmDevice, static_cast<ino_t>(inode)});
    }
    std::fclose(maps);
}

void removeObjectsOfEndedPrograms() {
    std::map<FileId, std::string> objects = usersObjects();
    if (objects.empty()) return;
    const dev_t shmDevice = objects.begin()->first.first;
    DIR* proc = ::opendir("/proc");
    if (!proc) return;
    while (const dirent* e = ::readdir(proc)) {
        if (e->d_name[0] < '1' || e->d_name[0] > '9') continue;
        struct stat st {};
        // Another user's process cannot have this user's objects (mode 0600) open.
        if (::fstatat(::dirfd(proc), e->d_name, &st, 0) != 0 || st.st_uid != ::geteuid()) continue;
        dropHeldBy(e->d_name, objects, shmDevice);
        if (objects.empty()) break;
    }
    ::closedir(proc);
    for (const auto& [id, name] : objects) ::unlink(("/dev/shm/" + name).c_str());
}

// At the first named object of this process (of a child after fork too), unless another process
// of the runtime folder looked within the last minute.
void removeLeftObjectsOnce(const std::string& namedFolder) {
    static pid_t doneBy = 0;
    if (doneBy == ::getpid()) return;
    doneBy = ::getpid();
    const std::string stamp = namedFolder + "/.left-objects-removed";
    struct stat st {};
    if (::lstat(stamp.c_str(), &st) == 0 && std::time(nullptr) - st.st_mtime < 60) return;
    const int fd = ::open(stamp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::futimens(fd, nullptr);
        ::close(fd);
    }
    removeObjectsOfEndedPrograms();
}

}  // namespace

std::string posixObjectName(const char* kind, const std::string& name) {
    const std::string folder = runtimeFolder();
    if (folder.empty()) return std::string();
    const std::string key = folder + '\0' + kind + '\0' + name;
    char buf[96];
    std::snprintf(buf, sizeof buf, "/kelbor-%u-%s-%016llx%016llx", static_cast<unsigned>(::geteuid()), kind,
                  static_cast<unsigned long long>(fnv1a(key, 0xCBF29CE484222325ull)),
                  static_cast<unsigned long long>(fnv1a(key, 0x84222325CBF29CE4ull)));
    return buf;
}

int checkOwnObject(uid_t uid, mode_t mode) { return (uid == ::geteuid() && (mode & 077) == 0) ? 0 : EACCES; }

NamedUse::~NamedUse() {
    if (fd_ >= 0) close([] {});
}

int NamedUse::open(const char* kind, const std::string& name, const std::function<int(const std::string&)>& make,
                   const std::function<int(const std::string&)>& attach,
                   const std::function<void(const std::string&)>& discard) {
    if (fd_ >= 0) return EBUSY;
    const std::string runtime = runtimeFolder();
    if (runtime.empty() || !ensurePrivateFolder(runtime + "/named")) return EACCES;
    removeLeftObjectsOnce(runtime + "/named");
    const std::string key = posixObjectName(kind, name);
    path_ = runtime + "/named/" + key.substr(1) + ".lock";

    int fd = -1;
    // The last closer removes the mark file; an opener that locked a file removed meanwhile tries
    // again with the new one, so that all openers always meet on the same file.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return errno;
        int rc = lockByte(fd, F_WRLCK, kGuardByte, true);
        struct stat held {
        }, named{};
        if (rc == 0 && ::fstat(fd, &held) == 0 && ::stat(path_.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev) {
            break;
        }
        ::close(fd);
        fd = -1;
        if (rc != 0) return rc;
    }
    if (fd < 0) return EAGAIN;

    int rc = 0;
    if (lockByte(fd, F_WRLCK, kUsersByte, false) == 0) {
        created_ = true;
        // What an ended run left goes; then the object is made under a name of this start's.
        if (const std::string left = markedName(fd, key); !left.empty()) discard(left);
        rc = EEXIST;
        for (int attempt = 0; attempt < 8 && rc == EEXIST; ++attempt) {
            object_ = freshName(key);
            rc = make(object_);
        }
        if (rc == EEXIST) rc = EACCES;
        if (rc == 0 && !writeMark(fd, object_)) {
            rc = errno ? errno : EIO;
            discard(object_);
        }
        if (rc == 0) rc = lockByte(fd, F_RDLCK, kUsersByte, false);  // from sole holder to one of many
        if (rc != 0) ::unlink(path_.c_str());
    } else {
        created_ = false;
        rc = lockByte(fd, F_RDLCK, kUsersByte, true);
        if (rc == 0) {
            object_ = markedName(fd, key);
            rc = object_.empty() ? EAGAIN : attach(object_);
        }
    }
    if (rc != 0) object_.clear();
    if (rc != 0) {
        ::close(fd);  // lets go of both bytes
        created_ = false;
        return rc;
    }
    lockByte(fd, F_UNLCK, kGuardByte, false);
    fd_ = fd;
    owner_ = ::getpid();
    return 0;
}

void NamedUse::close(const std::function<void()>& destroy) {
    if (fd_ < 0) return;
    if (owner_ == ::getpid() && lockByte(fd_, F_WRLCK, kGuardByte, true) == 0 &&
        lockByte(fd_, F_WRLCK, kUsersByte, false) == 0) {
        destroy();
        ::unlink(path_.c_str());
    }
    ::close(fd_);
    fd_ = -1;
    created_ = false;
    object_.clear();
}

}  // namespace plat::detail

namespace plat {

int SharedBlock::open(const std::string& name, std::size_t size, const Init& init) {
    return openKind("shm", name, size, init);
}

int SharedBlock::openKind(const char* kind, const std::string& name, std::size_t size, const Init& init) {
    if (data_) return EBUSY;
    if (size == 0) return EINVAL;
    if (detail::posixObjectName(kind, name).empty()) return EACCES;
    void* data = nullptr;
    auto mapFd = [&](int fd) {
        void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        const int e = errno;
        ::close(fd);
        if (p == MAP_FAILED) return e;
        data = p;
        return 0;
    };
    auto make = [&](const std::string& object) -> int {
        // A name someone else holds is never used: the exclusive creation fails (EEXIST) and the
        // mark tries another.
        const int fd = ::shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return errno;
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            const int e = errno;
            ::close(fd);
            ::shm_unlink(object.c_str());
            return e;
        }
        const int rc = mapFd(fd);
        if (rc != 0) {
            ::shm_unlink(object.c_str());
            return rc;
        }
        if (init) init(data, size);
        return 0;
    };
    auto attach = [&](const std::string& object) -> int {
        const int fd = ::shm_open(object.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0);
        if (fd < 0) return errno;
        struct stat st {};
        int rc = ::fstat(fd, &st) == 0 ? detail::checkOwnObject(st.st_uid, st.st_mode) : errno;
        if (rc == 0 && static_cast<std::size_t>(st.st_size) < size) rc = EINVAL;
        if (rc != 0) {
            ::close(fd);
            return rc;
        }
        return mapFd(fd);
    };
    // What an ended run left is removed only when it is this user's (another's cannot be anyway).
    auto discard = [](const std::string& object) { ::shm_unlink(object.c_str()); };
    const int rc = use_.open(kind, name, make, attach, discard);
    if (rc != 0) return rc;
    data_ = data;
    size_ = size;
    posixName_ = use_.objectName();
    return 0;
}

void SharedBlock::close() {
    if (!data_) return;
    ::munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
    use_.close([this] { ::shm_unlink(posixName_.c_str()); });
    posixName_.clear();
}

}  // namespace plat
