/*
 * Uses an exclusive flock on a file per program to decide whether this process is the first
 * instance, and lets a later one wait for the first one's window. The open descriptor carries the
 * lock, so fd_ has to stay open for as long as the claim is to last.
 */
#include "platform/base/instance.h"

#include "platform/base/runtimedir.h"
#include "platform/base/window.h"
#include "platform/base/xproc_internal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace plat {

namespace {

// Letters, digits, '.', '-' and '_' stand as they are; every other byte as %XX, so that any name
// gives one plain file name in the runtime folder.
std::string fileNamePart(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        // A leading dot is escaped too, and so is '%' itself, which keeps different names apart:
        // ".a b" becomes "%2Ea%20b".
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || (c == '.' && !out.empty());
        if (plain) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

SingleInstance::SingleInstance(const std::string& program) {
    const std::string folder = runtimeFolder();
    if (folder.empty()) {
        first_ = true;
        return;
    }
    const std::string path = folder + "/instance-" + fileNamePart(program) + ".lock";
    // O_CLOEXEC keeps the descriptor out of programs started from here, which would otherwise hold
    // the lock on after this process ends.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        first_ = true;
        return;
    }
    int rc;
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    first_ = rc == 0;
    if (!first_) {
        ::close(fd_);
        fd_ = -1;
    }
}

void SingleInstance::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

HWND findRunningInstance(const char* className, const char* windowName, int timeoutMs) {
    // A timeout of zero or less still gives one look for the window.
    const std::uint64_t until = detail::monotonicMs() + static_cast<std::uint64_t>(std::max(timeoutMs, 0));
    for (;;) {
        if (HWND h = FindWindow(className, windowName)) return h;
        const std::uint64_t now = detail::monotonicMs();
        if (now >= until) return 0;
        // Waits at most 25 ms between two looks, and less when the deadline is nearer.
        detail::pollServing(nullptr, 0, static_cast<int>(std::min<std::uint64_t>(until - now, 25)));
    }
}

}  // namespace plat
