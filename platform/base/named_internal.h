// What the named objects of shm.h and namedmutex.h share: their names outside the process, and the
// mark that tells whether any process still has an object open. Not for use outside platform/base.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

namespace plat::detail {

// A POSIX object name for a named object of `kind` ("shm", "mutex", "sem"):
// "/kelbor-<uid>-<kind>-<32 hex digits>", the digits a hash of the runtime folder and the name, so
// that users, runtime folders (tests) and kinds never meet, whatever bytes the name holds. "" when
// there is no runtime folder.
std::string posixObjectName(const char* kind, const std::string& name);

// Names in /dev/shm outlive their processes, while a named object should live only while some
// process has it open (a crashed program must not leave a slot map or a semaphore count behind for
// the next run). The mark is a lock file "<runtime folder>/named/<key>.lock": every process that
// has the object open holds a shared lock on its byte 1; byte 0 guards making, opening and closing.
// The first opener (no other holder of byte 1) removes whatever an ended run left under the name
// and makes the object afresh; the last closer removes it.
class NamedUse {
public:
    NamedUse() = default;
    ~NamedUse();
    NamedUse(const NamedUse&) = delete;
    NamedUse& operator=(const NamedUse&) = delete;

    // `make` runs when no other process has the object open, `attach` otherwise; both run under the
    // guard, so no other process makes, opens or removes the object meanwhile. Returns 0, the value
    // `make` or `attach` returned, or an errno value (EACCES: no safe runtime folder).
    int open(const char* kind, const std::string& name, const std::function<int()>& make,
             const std::function<int()>& attach);
    // `destroy` runs when this was the last process to have it open. A process that inherited the
    // mark through fork() only lets go of its copy.
    void close(const std::function<void()>& destroy);

    bool isOpen() const { return fd_ >= 0; }
    bool created() const { return created_; }

private:
    int fd_ = -1;
    pid_t owner_ = 0;
    bool created_ = false;
    std::string path_;
};

// Refuses an object that is not this user's alone (made by someone else, or readable by others).
int checkOwnObject(uid_t uid, mode_t mode);

}  // namespace plat::detail
