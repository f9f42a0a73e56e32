// The private copy of a design file and its stamp (see designcopy.h).
#include "editor/document/designcopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "editor/foundation/zfile.h"
#include "platform/base/system.h"
#include "runtime/filequeries.h"

namespace {

std::string onDisk(const std::string& path) {
    const std::string found = fileSpec(path).onDisk();
    return found.empty() ? path : found;
}

diskStamp stampOf(const struct stat& st) {
    diskStamp s;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified = st.st_mtim;
    return s;
}

// Every byte of `from` into `to`; false on a read or write error.
bool copyDescriptor(int from, int to) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += put;
        }
    }
}

}  // namespace

bool diskStamp::operator==(const diskStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

bool stampOfFile(const std::string& path, diskStamp* out) {
    // Only a file can be another version of the design: a folder or a device in its place is none
    // (the save then fails on it as on any path it cannot write).
    struct stat st {};
    if (path.empty() || ::stat(onDisk(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *out = stampOf(st);
    return true;
}

designFileCopy::~designFileCopy() { drop(); }

void designFileCopy::drop() {
    if (copy_) copy_->close();
    copy_.reset();
    if (!copyPath_.empty()) ::unlink(copyPath_.c_str());
    copyPath_.clear();
}

bool designFileCopy::take(const std::string& path) {
    drop();
    stamped_ = false;
    // A file written while it is copied is copied again: the copy and the stamp must name the same
    // bytes. A file that never holds still is stamped as it was first seen and not copied.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int in = ::open(onDisk(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (in < 0) return false;
        struct stat before {};
        if (::fstat(in, &before) != 0 || !S_ISREG(before.st_mode)) {
            ::close(in);
            return false;
        }
        stamp_ = stampOf(before);
        stamped_ = true;
        std::string made;
        const int out = plat::openUniqueFile(plat::tempFolder(), "schcopy", ".tmp", made);
        if (out < 0) {
            ::close(in);
            return true;
        }
        const bool copied = copyDescriptor(in, out);
        struct stat after {};
        const bool still = ::fstat(in, &after) == 0 && stampOf(after) == stamp_;
        ::close(in);
        const bool closed = ::close(out) == 0;
        if (!copied || !closed) {
            ::unlink(made.c_str());
            return true;
        }
        if (!still) {
            ::unlink(made.c_str());
            continue;
        }
        int error = 0;
        auto f = std::make_unique<zfile>(pathName(made), "rb", &error);
        if (error || f->state() == zfile::stateFailed) {
            ::unlink(made.c_str());
            return true;
        }
        copy_ = std::move(f);
        copyPath_ = made;
        return true;
    }
    return stamped_;
}

bool designFileCopy::changedOnDisk(const std::string& path) const {
    if (!stamped_) return false;
    diskStamp now;
    if (!stampOfFile(path, &now)) return false;
    return !(now == stamp_);
}
