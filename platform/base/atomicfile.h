// Whole-file replacement and an inter-process lock for files that several programs of the suite
// read and write (settings files, the registry store, and later designs, libraries, lists).
//
// Replacement: the new contents go into a temporary file in the same folder (exclusive open,
// mode 0600, then the old file's mode), are flushed to disk, and the temporary file is renamed
// over the old one. A reader therefore sees either the old file or the new one, whole; a crash
// leaves at worst a stray temporary file named ".<name>.<writer's pid>.XXXXXXXX.tmp" beside it,
// which the next writer of the same file removes once that process no longer runs.
//
// Lock: an advisory flock() on a lock file beside the file, ".<name>.lock". The file itself cannot
// carry the lock, because each replacement gives it a new inode: a process waiting on the old
// inode would then hold a lock nobody else sees. The lock file is made once and left in place
// (removing it would let two writers lock two different files). Only writers need the lock:
// readers read without it, since a replacement never shows a half-written file. The lock is
// released when its owner closes it or dies. It is not re-entrant: a process must not lock the
// same file twice at once.
//
// Both follow a symbolic link to the file it names, so a settings file that is a link stays a link
// and two names of one file share one lock.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace plat {

// Reads a whole file into `bytes`. Returns 0, or an errno value (ENOENT when there is no file).
int readWholeFile(const std::string& path, std::string& bytes);

// Replaces the whole contents of `path` as described above. A new file gets `newMode`; an existing
// one keeps its mode. A file the user may not write (read-only) is not replaced: EACCES.
// Returns 0, or an errno value; on failure the old file is untouched.
int writeFileAtomic(const std::string& path, std::string_view bytes, unsigned newMode = 0600);

// The beginning of the names of the temporary files this process makes beside the file `name`
// (".<name>.<pid>."; 8 letters or digits and ".tmp" follow).
std::string temporaryPrefix(const std::string& name);
// Removes from `folder` the temporary files of `name` (named as above) whose writers no longer
// run, of this user's; writers that run, other files and names of any other form are left alone.
// Returns how many were removed.
int removeStaleTemporaries(const std::string& folder, const std::string& name);

// The file that reading and writing `path` reach: symbolic links followed, as far as they lead.
std::string resolveFileLinks(const std::string& path);

// Holds the exclusive lock of one file from construction to destruction; waits for it.
class FileLock {
public:
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // 0 when held, else the errno value that kept the lock file from being made or locked.
    int error() const { return error_; }
    void release();

    // The lock file that guards `path`.
    static std::string lockPathFor(const std::string& path);

private:
    int fd_ = -1;
    int error_ = 0;
};

// Locks `path`, reads it, lets `change` edit the bytes and, when it sets `changed`, writes them back
// with writeFileAtomic. A missing file reads as empty. `change` returns 0 to go on, or an error
// value that ends the update with the file left as it was. Returns 0, that value, or an errno value.
int updateFileLocked(const std::string& path,
                     const std::function<int(std::string& bytes, bool& changed)>& change,
                     unsigned newMode = 0600);

}  // namespace plat
