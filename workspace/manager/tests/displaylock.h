// On-screen tests share one display: the lock that makes them take it one at a time.
#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

// On-screen tests move the one pointer and focus of the display: one at a time.
namespace testscreen {

class DisplayLock {
public:
    DisplayLock() {
        const char* display = std::getenv("DISPLAY");
        std::string name = "/tmp/kelbor-screen-" + std::to_string(::getuid()) + "-";
        for (const char* p = display ? display : ""; *p; ++p) name += (*p == '/' ? '_' : *p);
        fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~DisplayLock() {
        if (fd_ >= 0) ::close(fd_);
    }

private:
    int fd_ = -1;
};

}  // namespace testscreen
