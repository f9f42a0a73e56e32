#include "platform/base/namedlock.h"

#include "platform/base/named_internal.h"
#include "platform/base/runtimedir.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace plat {

namespace {

// Byte 0 is every holder's presence (shared while open); the places are the bytes after it.
constexpr off_t kPresenceByte = 0;
off_t placeByte(int place) { return 1 + place; }

int setLock(int fd, short type, off_t byte, bool wait) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) != 0) {
        if (errno == EINTR) continue;
        return (errno == EACCES || errno == EAGAIN) ? EAGAIN : errno;
    }
    return 0;
}

// The type of a lock another open file description holds on `byte` that conflicts with `type`.
short conflicting(int fd, short type, off_t byte) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return F_UNLCK;
    return fl.l_type;
}

bool sameFile(int fd, const std::string& path) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
           held.st_dev == named.st_dev;
}

}  // namespace

int NamedLockSet::open(const std::string& name) {
    if (fd_ >= 0) return EBUSY;
    const std::string runtime = runtimeFolder();
    if (runtime.empty() || !ensurePrivateFolder(runtime + "/locks")) return EACCES;
    const std::string object = detail::posixObjectName("lock", name);
    if (object.empty()) return EACCES;
    const std::string path = runtime + "/locks/" + object.substr(1) + ".lock";
    // The last holder removes the file; one that opened it just before then meets a removed file
    // and tries again with the new one, so all holders always meet on the same file.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return errno;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || detail::checkOwnObject(st.st_uid, st.st_mode) != 0) {
            ::close(fd);
            return EACCES;
        }
        const int rc = setLock(fd, F_RDLCK, kPresenceByte, true);
        if (rc == 0 && sameFile(fd, path)) {
            fd_ = fd;
            path_ = path;
            return 0;
        }
        ::close(fd);
        if (rc != 0) return rc;
    }
    return EAGAIN;
}

void NamedLockSet::close() {
    if (fd_ < 0) return;
    for (int place = 0; place < kPlaces; ++place) setLock(fd_, F_UNLCK, placeByte(place), false);
    // The only holder left removes the file while it still holds it alone.
    if (setLock(fd_, F_WRLCK, kPresenceByte, false) == 0 && sameFile(fd_, path_)) ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

WaitResult NamedLockSet::lock(int place, bool exclusive, int timeoutMs) {
    if (fd_ < 0 || place < 0 || place >= kPlaces) return WaitResult::Failed;
    const short type = exclusive ? F_WRLCK : F_RDLCK;
    if (timeoutMs < 0)
        return setLock(fd_, type, placeByte(place), true) == 0 ? WaitResult::Acquired : WaitResult::Failed;
    // A timed wait: trials a few milliseconds apart (the system offers no timed lock).
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int rc = setLock(fd_, type, placeByte(place), false);
        if (rc == 0) return WaitResult::Acquired;
        if (rc != EAGAIN) return WaitResult::Failed;
        if (std::chrono::steady_clock::now() >= end) return WaitResult::TimedOut;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool NamedLockSet::unlock(int place) {
    if (fd_ < 0 || place < 0 || place >= kPlaces) return false;
    return setLock(fd_, F_UNLCK, placeByte(place), false) == 0;
}

bool NamedLockSet::heldByOthers(int place) const {
    if (fd_ < 0 || place < 0 || place >= kPlaces) return false;
    return conflicting(fd_, F_WRLCK, placeByte(place)) != F_UNLCK;
}

bool NamedLockSet::heldExclusiveByOthers(int place) const {
    if (fd_ < 0 || place < 0 || place >= kPlaces) return false;
    return conflicting(fd_, F_RDLCK, placeByte(place)) != F_UNLCK;
}

}  // namespace plat
