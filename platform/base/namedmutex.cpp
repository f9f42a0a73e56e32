/*
 * Implements a recursive mutex and a counting semaphore that several processes can reach by name,
 * each with waits that try once, block without limit or stop at a deadline. The mutex lives as a
 * pthread object in a shared block, and a count of this object's successful waits decides how many
 * releases it may make. The semaphore is a POSIX named one, whose making, opening and removal run
 * as callbacks under the guard of its use mark. Both must be opened first; until then waits fail
 * and releases return false.
 */
#include "platform/base/namedmutex.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/stat.h>

namespace plat {

namespace {

// Expects a timeout of zero or more. The nanoseconds can pass one second by less than a second, so
// a single carry is enough: 2700 ms from 10 s + 400000000 ns gives 12 s + 1100000000 ns, which
// becomes 13 s + 100000000 ns. The monotonic clock matches the one named in the timed waits, so
// setting the wall clock does not move a deadline.
timespec deadlineAfter(int timeoutMs) {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    t.tv_sec += timeoutMs / 1000;
    t.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (t.tv_nsec >= 1000000000L) {
        t.tv_sec += 1;
        t.tv_nsec -= 1000000000L;
    }
    return t;
}

// Process sharing lets the mutex work from shared memory, robustness reports an owner that died
// instead of blocking forever, and recursion lets the owning thread lock again, each lock needing
// its own unlock.
void initMutex(void* data, std::size_t) {
    pthread_mutexattr_t attr;
    ::pthread_mutexattr_init(&attr);
    ::pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    ::pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    ::pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    ::pthread_mutex_init(static_cast<pthread_mutex_t*>(data), &attr);
    ::pthread_mutexattr_destroy(&attr);
}

sem_t* asSem(void* p) { return static_cast<sem_t*>(p); }

}  // namespace

// ---- NamedMutex -------------------------------------------------------------------------------

int NamedMutex::open(const std::string& name) {
    return block_.openKind("mutex", name, sizeof(pthread_mutex_t), initMutex);
}

void NamedMutex::close() {
    if (!block_.isOpen()) return;
    // A robust mutex that stays locked sits in this thread's list of robust mutexes; its memory
    // must not be unmapped while it is there.
    while (held_ > 0 && release()) {}
    block_.close();
    held_ = 0;
}

WaitResult NamedMutex::wait(int timeoutMs) {
    if (!block_.isOpen()) return WaitResult::Failed;
    auto* m = static_cast<pthread_mutex_t*>(block_.data());
    int rc;
    if (timeoutMs == 0) {
        rc = ::pthread_mutex_trylock(m);
    } else if (timeoutMs < 0) {
        rc = ::pthread_mutex_lock(m);
    } else {
        const timespec until = deadlineAfter(timeoutMs);
        rc = ::pthread_mutex_clocklock(m, CLOCK_MONOTONIC, &until);
    }
    switch (rc) {
    case 0: ++held_; return WaitResult::Acquired;
    case EOWNERDEAD:
        ::pthread_mutex_consistent(m);
        // An abandoned lock is still ours and needs a release like any other. It was marked
        // consistent first, since unlocking without that would leave the mutex unusable for
        // everyone.
        ++held_;
        return WaitResult::Abandoned;
    case EBUSY:
    case ETIMEDOUT: return WaitResult::TimedOut;
    default: return WaitResult::Failed;
    }
}

bool NamedMutex::release() {
    if (!block_.isOpen() || held_ == 0) return false;
    if (::pthread_mutex_unlock(static_cast<pthread_mutex_t*>(block_.data())) != 0) return false;
    // Lowered only after the unlock succeeded, so a refused unlock leaves the count as it was.
    --held_;
    return true;
}

// ---- NamedSemaphore ---------------------------------------------------------------------------

int NamedSemaphore::open(const std::string& name, long initial, long maximum) {
    if (sem_) return EBUSY;
    if (maximum < 1 || maximum > static_cast<long>(SEM_VALUE_MAX) || initial < 0 || initial > maximum) return EINVAL;
    if (detail::posixObjectName("sem", name).empty()) return EACCES;
    sem_t* sem = SEM_FAILED;
    // glibc keeps a named semaphore as /dev/shm/sem.<name>; its owner and mode are checked there.
    auto checkOwner = [&](const std::string& object) -> int {
        struct stat st {};
        // The object name starts with a slash, which the file name under /dev/shm does not have.
        const std::string file = "/dev/shm/sem." + object.substr(1);
        if (::stat(file.c_str(), &st) != 0) return 0;
        return detail::checkOwnObject(st.st_uid, st.st_mode);
    };
    auto make = [&](const std::string& object) -> int {
        // O_EXCL turns an existing name into EEXIST rather than joining it. The initial count is
        // applied only here, so a later opener finds the count as it stands.
        sem = ::sem_open(object.c_str(), O_CREAT | O_EXCL, 0600, static_cast<unsigned>(initial));
        if (sem == SEM_FAILED) return errno;
        return 0;
    };
    auto attach = [&](const std::string& object) -> int {
        sem = ::sem_open(object.c_str(), 0);
        if (sem == SEM_FAILED) return errno;
        if (const int rc = checkOwner(object); rc != 0) {
            ::sem_close(sem);
            sem = SEM_FAILED;
            return rc;
        }
        return 0;
    };
    auto discard = [](const std::string& object) { ::sem_unlink(object.c_str()); };
    const int rc = use_.open("sem", name, make, attach, discard);
    if (rc != 0) return rc;
    // Set only on success, so a failed open leaves this object closed.
    sem_ = sem;
    posixName_ = use_.objectName();
    maximum_ = maximum;
    return 0;
}

void NamedSemaphore::close() {
    if (!sem_) return;
    ::sem_close(asSem(sem_));
    sem_ = nullptr;
    // The callback reads posixName_, so the name is cleared only afterwards.
    use_.close([this] { ::sem_unlink(posixName_.c_str()); });
    posixName_.clear();
}

WaitResult NamedSemaphore::wait(int timeoutMs) {
    if (!sem_) return WaitResult::Failed;
    // Computed once before the loop, so a wait resumed after a signal keeps its first deadline.
    const timespec until = deadlineAfter(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        int rc;
        if (timeoutMs == 0) {
            rc = ::sem_trywait(asSem(sem_));
        } else if (timeoutMs < 0) {
            rc = ::sem_wait(asSem(sem_));
        } else {
            rc = ::sem_clockwait(asSem(sem_), CLOCK_MONOTONIC, &until);
        }
        if (rc == 0) return WaitResult::Acquired;
        if (errno == EINTR) continue;
        return (errno == EAGAIN || errno == ETIMEDOUT) ? WaitResult::TimedOut : WaitResult::Failed;
    }
}

bool NamedSemaphore::release(long count, long* previous) {
    if (!sem_ || count < 1) return false;
    int value = 0;
    if (::sem_getvalue(asSem(sem_), &value) != 0) return false;
    // All or nothing: with maximum 5 and value 3, a count of 3 exceeds the 2 left and nothing is
    // posted.
    if (count > maximum_ - value) return false;
    for (long i = 0; i < count; ++i) {
        if (::sem_post(asSem(sem_)) != 0) return false;
    }
    if (previous) *previous = value;
    return true;
}

}  // namespace plat
