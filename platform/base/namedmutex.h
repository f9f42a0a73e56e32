// Named mutexes and semaphores shared by the programs of one user.
//
// Both live, like shared blocks (shm.h), while some process has them open: the first opener makes
// them (created() tells), the last closer removes them, and a crashed run leaves nothing behind.
// Names are any bytes and are compared exactly (letter case counts).
//
// A named mutex is a robust process-shared mutex in a small shared block. It belongs to the
// process that acquired it until that process releases it; it is recursive (the owner may acquire
// it again and then releases it as often). When the owner ends while holding it, the next process
// to wait for it gets it with the result Abandoned (the mutex is then sound again), so that a
// program can tell that the data it guards may be half-changed.
//
// A named semaphore is a POSIX named semaphore (mode 0600) with a count from 0 up to a maximum.
#pragma once

#include "platform/base/shm.h"

#include <string>

namespace plat {

enum class WaitResult {
    Acquired,   // taken
    Abandoned,  // taken, but its previous owner ended while holding it (mutexes only)
    TimedOut,   // not taken within the time allowed
    Failed,     // not open, or the system refused
};

class NamedMutex {
public:
    NamedMutex() = default;
    ~NamedMutex() { close(); }
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Opens (or makes) the mutex, not owned. 0 or an errno value (EACCES without a runtime folder).
    int open(const std::string& name);
    // Closing releases what this object still holds.
    void close();
    bool isOpen() const { return block_.isOpen(); }
    // Whether this open made the mutex: false when another process had it open (is running).
    bool created() const { return block_.created(); }

    // Waits up to timeoutMs (0: does not wait; negative: no limit).
    WaitResult wait(int timeoutMs);
    // False when this process does not hold it.
    bool release();

private:
    SharedBlock block_;
    int held_ = 0;
};

class NamedSemaphore {
public:
    NamedSemaphore() = default;
    ~NamedSemaphore() { close(); }
    NamedSemaphore(const NamedSemaphore&) = delete;
    NamedSemaphore& operator=(const NamedSemaphore&) = delete;

    // Opens the semaphore, or makes it with `initial` counts when no process has it open.
    // 0 <= initial <= maximum, 1 <= maximum <= 2147483647, else EINVAL. The maximum is this
    // opener's: it is what release() checks against.
    int open(const std::string& name, long initial, long maximum);
    // Counts taken and not given back are not given back by closing (as nobody owns a count).
    void close();
    bool isOpen() const { return sem_ != nullptr; }
    bool created() const { return use_.created(); }

    // Takes one count, waiting up to timeoutMs (0: does not wait; negative: no limit).
    WaitResult wait(int timeoutMs);
    // Gives back `count` counts; false (nothing given) when that would pass the maximum. `previous`
    // receives the count before the release. The check and the count read are not one step with
    // the release: with other processes releasing at the same moment they may be off by those.
    bool release(long count = 1, long* previous = nullptr);

private:
    detail::NamedUse use_;
    std::string posixName_;
    void* sem_ = nullptr;  // sem_t*
    long maximum_ = 0;
};

}  // namespace plat
