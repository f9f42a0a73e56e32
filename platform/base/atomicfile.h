// The one way the suite replaces a file the user keeps (settings files, profiles, the registry
// store, designs, libraries, netlists, printed files, archives), and an inter-process lock for files
// that several programs of the suite read and write.
//
// Replacement: the new contents go into a temporary file in the same folder (exclusive open, named
// ".<name>.<writer's pid>.XXXXXXXX.tmp"), are flushed to disk, and the temporary file is renamed over
// the old one. A reader therefore sees either the old file or the new one, whole; a crash leaves at
// worst a stray temporary file beside it, which the next writer of the same file removes once that
// process no longer runs. The rules, the same for every writer:
//   - Links: what a program makes (netlists, listings, reports, backups, checkpoints, exports, the
//     members of a library) is never written through a symbolic link: a link at the file's name
//     gives way to the new file, and nothing reaches the place it leads to (Links::replaced, the
//     rule unless a writer asks otherwise). A writer that puts a file into a folder below one it
//     was given (a backup folder beside the design) names that folder as `within`: a link among
//     the folders between is refused (ELOOP). Only the files a user keeps under a name of his own
//     choosing (his design, his libraries, the settings, profiles and the registry store, a file
//     printed to a name he typed) follow a link there (Links::followed): the link stays a link and
//     the file it leads to is replaced (and locked).
//   - Owner and mode: an existing file keeps its mode, and its owner and group where the system
//     lets us (else it becomes ours, without set-id bits). A new file follows the umask, unless the
//     caller asks for a private one (NewFile::privateToUser: 0600).
//   - Read-only: a file without any write permission is refused (EACCES), also for a user whom the
//     system would let write it; so is a file the user may not write. A folder or a device is
//     refused too (EISDIR, EINVAL).
// Two forms: writeFileAtomic for contents held whole, and ReplaceFile for a writer that streams
// (open, write as often as needed, then commit, or abandon to leave the old file as it was).
//
// Lock: an advisory flock() on a lock file beside the file, ".<name>.lock". The file itself cannot
// carry the lock, because each replacement gives it a new inode: a process waiting on the old
// inode would then hold a lock nobody else sees. The lock file is made once and left in place
// (removing it would let two writers lock two different files). Only writers need the lock:
// readers read without it, since a replacement never shows a half-written file. The lock is
// released when its owner closes it or dies. It is not re-entrant: a process must not lock the
// same file twice at once.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace plat {

// Reads a whole regular file into `bytes`, never waiting to open it. Returns 0, or an errno value
// (ENOENT when there is no file, EISDIR for a folder, EINVAL for a pipe, device or socket).
int readWholeFile(const std::string& path, std::string& bytes);

// The mode of a file that does not exist yet (an existing file keeps its own).
enum class NewFile {
    followUmask,    // 0666 less the umask, like any file the user makes
    privateToUser,  // 0600: stores that may hold what only the user should read
};

// Whether the new contents are flushed to disk before they take the old ones' place. Files the user
// keeps always are; the tables of the runtime folder, which only the programs running now share and
// which end with them, need not be, and are changed so often by so many programs that the flush
// would hold every other writer waiting on their lock.
enum class Flush {
    toDisk,
    notNeeded,
};

// What a symbolic link at the path means to a replacement.
enum class Links {
    followed,  // the file the link leads to is replaced; the link stays (files the user keeps)
    replaced,  // the link itself gives way to the new file (everything a program makes)
};

// The streaming form. open makes the temporary file beside the file `path` leads to; write adds to
// it; commit puts it in place of the file; abandon (or destruction before commit) removes it and
// leaves the old file as it was. Every call returns 0 or an errno value.
class ReplaceFile {
public:
    ReplaceFile() = default;
    ~ReplaceFile();
    ReplaceFile(const ReplaceFile&) = delete;
    ReplaceFile& operator=(const ReplaceFile&) = delete;

    // Checks the rules above and makes the (empty) temporary file. ENOENT for an empty path or a
    // missing folder; EBUSY when this replacement is open already; ELOOP when a folder of `path`
    // below `within` is a symbolic link.
    int open(const std::string& path, NewFile newFile = NewFile::followUmask, Flush flush = Flush::toDisk,
             Links links = Links::replaced, const std::string& within = {});
    int write(std::string_view bytes);  // EBADF when not open or the descriptor was closed
    // Flushes the temporary file, gives it the mode (and owner) the rules say and renames it over
    // the file. On failure the old file is untouched and the temporary file stays until abandon.
    int commit();
    // What commit does before its rename, done now: the temporary file gets its mode (and owner), is
    // flushed and its descriptor closed; nothing may be written to it after. A commit then only
    // renames. For files put in place together: each is made ready before the first of them is
    // renamed, and flushed once.
    int prepare();
    // As commit, but never replaces: the temporary file is linked to the file's name, EEXIST when a
    // file of that name is there (then the temporary file stays until abandon). For a copy that two
    // programs may make at once: both see one whole file.
    int commitAsNew();
    void abandon();

    bool isOpen() const { return !tempPath_.empty(); }
    // The temporary file's descriptor (-1 when closed). A writer with a stream of its own writes
    // through a duplicate or by the temporary file's path; it may close the descriptor in between
    // (closeDescriptor) and commit opens the temporary file again.
    int descriptor() const { return fd_; }
    void closeDescriptor();
    const std::string& temporaryPath() const { return tempPath_; }
    // The file that commit replaces: `path` with its links followed.
    const std::string& targetPath() const { return target_; }

private:
    int finish();
    int fd_ = -1;
    std::string tempPath_;
    std::string target_;
    bool existed_ = false;
    unsigned oldMode_ = 0;
    unsigned oldUid_ = 0;
    unsigned oldGid_ = 0;
    long long oldSize_ = 0;
    NewFile newFile_ = NewFile::followUmask;
    Flush flush_ = Flush::toDisk;
    bool prepared_ = false;
};

// The whole-file form: replaces the contents of `path` with `bytes` under the rules above.
// Returns 0, or an errno value; on failure the old file is untouched and no temporary file stays.
int writeFileAtomic(const std::string& path, std::string_view bytes, NewFile newFile = NewFile::followUmask,
                    Flush flush = Flush::toDisk, Links links = Links::replaced, const std::string& within = {});

// Why a file could not be written, in words the programs show after its name: "no space left on
// the disk" for ENOSPC, "the file name is too long" for ENAMETOOLONG, and so on.
std::string writeFailureReason(int error);

// The first folder of `path` below the folder `within` that is a symbolic link ("" when none is, or
// when `path` does not lie below `within`).
std::string linkedFolderBelow(const std::string& within, const std::string& path);

// The beginning of the names of the temporary files this process makes beside the file `name`
// (".<name>.<pid>."; 8 letters or digits and ".tmp" follow).
std::string temporaryPrefix(const std::string& name);
// Removes from `folder` the temporary files of `name` (named as above) whose writers no longer
// run, of this user's; writers that run, other files and names of any other form are left alone.
// Returns how many were removed.
int removeStaleTemporaries(const std::string& folder, const std::string& name);
// Whether a folder entry is such a temporary file: then `name` receives the file it stood for and
// `writer` the id of the process that made it.
bool temporaryOf(const std::string& entry, std::string& name, long& writer);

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
// with writeFileAtomic. Its users are the stores several programs change together (profiles, the
// registry store, the tables of the runtime folder), so a new file is private unless asked otherwise. A missing file
// reads as empty. `change` returns 0 to go on, or an error value that ends the update with the file left as it was.
// Returns 0, that value, or an errno value.
int updateFileLocked(const std::string& path, const std::function<int(std::string& bytes, bool& changed)>& change,
                     NewFile newFile = NewFile::privateToUser, Flush flush = Flush::toDisk);

}  // namespace plat
