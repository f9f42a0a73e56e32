// Named shared/exclusive locks that the programs of one user take on a name, and that the system
// gives back when a holder ends, however it ends.
//
// A lock set is one name with a few places (0..7). A holder takes a place shared (many holders at
// once) or exclusive (one holder, no shared ones), waiting up to a time-out, and may ask whether
// another holder has a place. Each opened set is one holder: two objects of one process on the
// same name are two holders, as two processes are.
//
// The names follow the rules of the other named objects (namedmutex.h): they are the user's own
// (kept under the private runtime folder), any bytes, and compared exactly. Under them lies one
// lock file "<runtime folder>/locks/<hash>.lock" with an open-file-description lock on one byte a
// place: a holder that dies lets go of every place it had, and the next waiter gets it. The last
// holder to close removes the file.
#pragma once

#include "platform/base/namedmutex.h"

#include <string>

namespace plat {

class NamedLockSet {
public:
    static constexpr int kPlaces = 8;

    NamedLockSet() = default;
    ~NamedLockSet() { close(); }
    NamedLockSet(const NamedLockSet&) = delete;
    NamedLockSet& operator=(const NamedLockSet&) = delete;

    // Opens the set as a holder of nothing. 0, or an errno value (EACCES without a runtime folder).
    int open(const std::string& name);
    // Gives back every place this holder has.
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Takes `place` shared or exclusive, waiting up to timeoutMs (0: does not wait; negative: no
    // limit). Taking a place this holder has already changes how it holds it (when that is possible
    // now). Acquired, TimedOut, or Failed (not open, bad place, the system refused).
    WaitResult lock(int place, bool exclusive, int timeoutMs);
    // Gives the place back; false when not open or a bad place.
    bool unlock(int place);
    // Whether another holder has `place` (shared or exclusive). False when not open.
    bool heldByOthers(int place) const;
    // Whether another holder has `place` exclusive. False when not open.
    bool heldExclusiveByOthers(int place) const;

private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace plat
