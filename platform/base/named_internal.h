// What the named objects of shm.h and namedmutex.h share: their names outside the process, and the
// mark that tells whether any process still has an object open. Not for use outside platform/base.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

namespace plat::detail {

// The key of a named object of `kind` ("shm", "mutex", "sem", "lock"):
// "/kelbor-<uid>-<kind>-<32 hex digits>", the digits a hash of the runtime folder and the name, so
// that users, runtime folders (tests) and kinds never meet, whatever bytes the name holds. "" when
// there is no runtime folder. The mark file of the object is named after it. The POSIX object
// itself is named by its maker: the key, "-" and 16 random hex digits (see NamedUse), so that no
// other user can take its name first and keep the programs from meeting.
std::string posixObjectName(const char* kind, const std::string& name);

// Names in /dev/shm outlive their processes, while a named object should live only while some
// process has it open (a crashed program must not leave a slot map or a semaphore count behind for
// the next run). The mark is a lock file "<runtime folder>/named/<key>.lock": every process that
// has the object open holds a shared lock on its byte 1; byte 0 guards making, opening and closing.
// The first opener (no other holder of byte 1) removes whatever an ended run left and makes the
// object afresh under a name of this start's (the key and a random part), which it writes into the
// mark file; later openers read the name there. The mark lies in the user's private runtime folder,
// so the name the programs meet on is one only the user can have written. The last closer removes
// the object.
class NamedUse {
public:
    NamedUse() = default;
    ~NamedUse();
    NamedUse(const NamedUse&) = delete;
    NamedUse& operator=(const NamedUse&) = delete;

    // `make` runs when no other process has the object open, with a fresh POSIX name (it returns
    // EEXIST when something holds that name already: another name is tried), `attach` otherwise with
    // the name the maker wrote; `discard` is given the name an ended run left in the mark. All run
    // under the guard, so no other process makes, opens or removes the object meanwhile. Returns 0,
    // the value `make` or `attach` returned, or an errno value (EACCES: no safe runtime folder).
    int open(const char* kind, const std::string& name, const std::function<int(const std::string&)>& make,
             const std::function<int(const std::string&)>& attach,
             const std::function<void(const std::string&)>& discard);
    // `destroy` runs when this was the last process to have it open. A process that inherited the
    // mark through fork() only lets go of its copy.
    void close(const std::function<void()>& destroy);

    bool isOpen() const { return fd_ >= 0; }
    bool created() const { return created_; }
    // The POSIX name of the object while it is open.
    const std::string& objectName() const { return object_; }

private:
    int fd_ = -1;
    pid_t owner_ = 0;
    bool created_ = false;
    std::string path_;
    std::string object_;
};

// Refuses an object that is not this user's alone (made by someone else, or readable by others).
int checkOwnObject(uid_t uid, mode_t mode);

}  // namespace plat::detail
