// One on-screen test at a time on a display: the tests move the one pointer and keyboard focus of
// the X server, so two of them at once (ctest -j) would disturb each other. Each holds an exclusive
// lock on a file named after the user and the display while it runs.
#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace screentest {

class ScreenLock {
public:
    ScreenLock() {
        const char* display = std::getenv("DISPLAY");
        std::string name = "/tmp/kelbor-screen-" + std::to_string(::getuid()) + "-";
        for (const char* p = display ? display : ""; *p; ++p) name += (*p == '/' ? '_' : *p);
        fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~ScreenLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    ScreenLock(const ScreenLock&) = delete;
    ScreenLock& operator=(const ScreenLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace screentest
