// One running instance of a program per user.
//
// The instance is the process that holds the lock file "instance-<program>.lock" in the runtime
// folder (an exclusive flock, let go when the process ends, however it ends). A second instance
// finds the first's window through FindWindow (the first publishes it, xproc.h) and asks it to
// come forward with a message of the program's own; findRunningInstance waits a little for that
// window, since the first instance may still be starting.
#pragma once

#include "platform/base/types.h"

#include <string>

namespace plat {

class SingleInstance {
public:
    // Tries the program's lock without waiting. The name is any bytes.
    explicit SingleInstance(const std::string& program);
    ~SingleInstance() { release(); }
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process is the instance: it holds the lock, or there is no runtime folder to
    // keep one in (then every process counts as first, rather than none starting at all).
    bool first() const { return first_; }
    // Lets another process become the instance.
    void release();

private:
    int fd_ = -1;
    bool first_ = false;
};

// The window of the running instance (class and title as FindWindow takes them), waiting up to
// timeoutMs for it to appear while serving other processes' messages. 0 when none appears.
HWND findRunningInstance(const char* className, const char* windowName, int timeoutMs);

}  // namespace plat
