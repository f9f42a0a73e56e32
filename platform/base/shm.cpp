#include "platform/base/shm.h"

#include "platform/base/runtimedir.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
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
