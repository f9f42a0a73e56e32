// zfile: the editor's file object. It names a file by path and open mode and keeps its stream open
// while it can: all zfile objects share one pool of at most five open streams. When a sixth is
// needed the least recently used stream is closed ("parked") with its position remembered, and
// the next operation on that file reopens it there, so callers never notice.
//
// Operations return 0 or a file error code (801 to 825); the codes are also the string-table
// numbers of their messages, so callers report them through the editor's message functions.
//
// Rewriting: a file opened with a mode containing "w" (and a file emptied with reopenEmpty) is
// written into a temporary file beside it, which replaces the file by a rename when the zfile is
// closed, destroyed or given another mode. Until then the old file stays whole on the disk, so a
// failure half-way leaves it as it was. A zfile destroyed after writing nothing leaves no new file
// behind: a file it created is removed, a file that existed before is emptied.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/atomicfile.h"
#include "runtime/list2p.h"
#include "runtime/pathname.h"

class fileSpec;

// File error codes (string-table numbers). 815 to 817 and 823 to 825 are the file-name messages of
// runtime/filenames.h.
constexpr int msgDiskWriteFailed = 801;      // "Unable to write to disk:  check if disk is full"
constexpr int msgReadImproperMode = 802;     // "Unable to read from file - improper mode"
constexpr int msgWriteImproperMode = 803;    // "Unable to write to file - improper mode"
constexpr int msgElementTooLong = 804;       // "Element in list exceeds maximum length: "
constexpr int msgCannotOpenFile = 805;       // "Cannot open file: "
constexpr int msgCannotOpenBackupDir = 806;  // "Cannot open directory for backup: "
constexpr int msgSeekFailed = 807;           // "File error, fseek failed"
constexpr int msgTellFailed = 808;           // "File error, ftell failed"
constexpr int msgCannotReopen = 809;         // "File error, cannot reopen"
constexpr int msgCannotReadItems = 810;      // "File error, cannot read requested items"
constexpr int msgPreviousOpenError = 811;    // "Previous error in opening file"
constexpr int msgBackupPermission = 812;     // "Backup failed: Permission denied to file"
constexpr int msgBackupBadFile = 813;        // "Backup failed: Bad file number"
constexpr int msgBackupCannotWrite = 814;    // "Backup failed: Cannot write to file"
constexpr int msgBlanksInFileName = 818;     // "Blanks are not allowed in file names: "
constexpr int msgNoFileName = 819;           // "No filename?!: "
constexpr int msgFileAlreadyOpen = 820;      // "File has already been opened: "
constexpr int msgDirectoryMissing = 821;     // "Directory in path does not exist: "
constexpr int msgCannotOpenTemp = 822;       // "Cannot open temporary file"

// At most this many streams of zfile objects are open at once.
constexpr int zfileOpenLimit = 5;

class zfile {
public:
    enum { stateOpen = 0, stateParked = 1, stateFailed = 2, stateClosed = 3 };
    enum { notShared = 0, openFailed = 1, sharedReader = 2 };

    // Opens the file. *error = 821 when the path is not a valid file name; a second zfile on a path
    // that a writer holds fails with 820 and leaves the writer as it is; otherwise 0, also when the
    // open itself failed: callers test state() for stateFailed. Readers of one path share it:
    // every one of them, and the new one, may then only read.
    zfile(const pathName& path, const char* mode, int* error = nullptr);
    ~zfile();
    zfile(const zfile&) = delete;
    zfile& operator=(const zfile&) = delete;

    // Leaves the pool, flushes and closes the stream and puts a rewrite in place; 801 when that
    // failed (a rewrite that cannot be put in place is dropped and the old file kept).
    int close();

    // The next line, or null at the end of the file (or with *error 809 or 802). Unless raw is set,
    // lines beginning with "#", Ctrl-Z or a line feed are skipped, the text is cut at its first
    // carriage return or line feed, and lines left empty are skipped. A line longer than size - 1
    // characters comes in pieces; a piece that continues a line is never judged as a comment, and
    // the rest of a skipped line is skipped with it.
    char* readLine(char* buffer, int size, int* error = nullptr, int raw = 0);
    // The next byte (0 to 255), -1 at the end, or 809 / 802.
    int getChar();
    int read(void* buffer, std::size_t itemSize, std::size_t itemCount, unsigned* countRead);
    int write(const void* buffer, std::size_t itemSize, std::size_t itemCount);
    int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes the bytes as they are, with the checks and codes of printf.
    int putBytes(const char* bytes, std::size_t count);
    int seek(long offset, int origin);  // origin SEEK_SET, SEEK_CUR or SEEK_END
    int tell(long* position);
    // The file's length in bytes, the position left where it is: a seek to the end would drop the
    // stream's buffer, and a small file held whole in it would be read from the disk again.
    int size(long* bytes);
    int flush();
    int park();
    // Copies count bytes (0: the whole source from its start) from the source's position.
    int copyFrom(zfile* source, long count);
    int reopenEmpty();
    int setMode(const char* mode);
    std::string getMode() const { return mode_; }
    int state() const { return state_; }
    int shareKind() const { return shareKind_; }
    const pathName& path() const { return path_; }
    std::string& fileName(std::string& out) const;
    int samePath(const pathName& other) const;
    // The editor's checksum of the file from the offset to its end (see zfile.cpp).
    std::uint32_t checksum(long offset);

    static int modeCanRead(const std::string& mode);
    static int modeCanWrite(const std::string& mode);

private:
    friend class zfilePool;
    friend int openTempZfile(const char*, zfile**, const char*, const char*, const char*, const char*);
    friend int saveBackupCopy(zfile&, const pathName&);

    std::string diskPath() const;
    // readLine past its usual case, in every step.
    char* readLineInSteps(char* buffer, int size, int* error, int raw);
    bool bringBack(bool keepWrite);
    // `onDisk`: the file's path on the disk when the caller has just looked it up (diskPath()).
    bool openStream(bool rewrite, const std::string* onDisk = nullptr);
    void bufferWholeFile();
    void closeStream();
    int commitRewrite();
    void dropRewrite();
    void releaseTwins(bool all);
    void switchTo(bool writing);

    pathName path_;
    std::string mode_;
    std::FILE* fp_ = nullptr;
    std::unique_ptr<char[]> readBuffer_;  // the stream's buffer when reading only; outlives fp_
    std::size_t readBufferSize_ = 0;
    int state_ = stateParked;
    int shareKind_ = notShared;
    long parkedPosition_ = 0;
    std::unique_ptr<plat::ReplaceFile> rewrite_;  // the replacement in progress, until committed
    std::string pendingTemp() const;              // its temporary file; empty when there is none
    bool ownsFile_ = false;                       // the file did not exist before this object wrote it
    bool lastWasWrite_ = false;                   // update streams need a seek between writing and reading
    bool midLine_ = false;                        // readLine stopped inside a line
    bool skippingLine_ = false;                   // ... of a line that is being skipped
};

// A record line built field by field and handed to the file in whole pieces: writing a page puts
// out several small numbers and texts a record for every item, and formatting each through printf
// cost more than the writing. A line longer than the buffer goes out in pieces as it fills, so a
// value of any length is written whole. `end` writes what is left and answers as printf does: 0 or
// the code of the first piece that failed (nothing more is written after a failure).
class zfileLine {
public:
    explicit zfileLine(zfile* f) : file_(f) {}
    zfileLine(const zfileLine&) = delete;
    zfileLine& operator=(const zfileLine&) = delete;

    // The short pieces of a record go straight into the buffer; these are called for every field.
    zfileLine& operator<<(std::string_view s) {
        if (s.size() > sizeof buffer_ - used_) return appendSpilling(s);
        if (!s.empty()) std::memcpy(buffer_ + used_, s.data(), s.size());
        used_ += s.size();
        return *this;
    }
    zfileLine& operator<<(const char* s) { return *this << std::string_view(s ? s : ""); }
    zfileLine& operator<<(char c) {
        if (used_ == sizeof buffer_) spill();
        buffer_[used_++] = c;
        return *this;
    }
    zfileLine& operator<<(int v) { return number(v); }
    zfileLine& operator<<(unsigned v) { return number(v); }
    zfileLine& operator<<(long v) { return number(v); }
    zfileLine& operator<<(unsigned long v) { return number(v); }
    int end();

private:
    static constexpr std::size_t numberRoom = 24;  // the longest 64-bit number and its sign
    template <class Int>
    zfileLine& number(Int v) {
        if (sizeof buffer_ - used_ < numberRoom) spill();
        used_ = static_cast<std::size_t>(std::to_chars(buffer_ + used_, buffer_ + sizeof buffer_, v).ptr - buffer_);
        return *this;
    }
    zfileLine& appendSpilling(std::string_view s);
    void spill();
    zfile* file_;
    int failed_ = 0;
    std::size_t used_ = 0;
    char buffer_[256];
};

// The process-wide pool of zfile objects, most recently used first.
class zfilePool {
public:
    list2p files;
    int openCount = 0;

    // The pool, made when there is none.
    static zfilePool& instance();
    // Deletes every file still in the pool, then the pool (the editor's teardown; tests).
    static void destroyAll();

    void add(zfile* file);
    void remove(zfile* file);
    // Brings a parked file back at its position; false when it failed or cannot be reopened.
    // Unless keepWrite is set, a "w" of the mode becomes "a" so that earlier output is kept.
    bool ensureOpen(zfile* file, bool keepWrite);
    // Parks the least recently used open file; false when none is open.
    bool parkOldest();
    // The first file from the head that is not closed, is not `skip` and has the same path.
    zfile* findHolder(const pathName& path, const zfile* skip) const;

private:
    zfilePool() = default;
};

// The editor's checksum (the id of a library's bodies) carried on over more bytes: start with
// checksumStart, feed the bytes in any number of pieces. "abc" gives 1889055682; no bytes give
// checksumStart.
constexpr std::uint32_t checksumStart = 0xFFFFFFFFu;
std::uint32_t checksumBytes(std::uint32_t reg, const void* data, std::size_t size);

// A new unique file (runtime/filenames.h makeUniqueFileName; directory null: the temporary folder)
// opened as a zfile in the mode: 0 and *out the file, or 822 and *out null.
int openTempZfile(const char* mode, zfile** out, const char* directory, const char* name, const char* prefix,
                  const char* extension);
// Copies the file into the backup folder (the configured one when usable, else BACKUP below the
// working folder) before it is overwritten. 0; 1 when the file failed or no folder can be used;
// 805 when the file cannot be read; 812, 813, 814 or 801 when the copy cannot be written.
int saveBackupCopy(zfile& file, const pathName& backupDirectory);
// Looks for the name in firstDir and then in each folder of the ";"-separated list. 1 and out the
// file found; 0 and out the name. A name beginning with n >= 3 dots climbs n - 1 folders.
int findInSearchPath(const char* firstDir, const char* dirList, const char* name, const char* defaultExtension,
                     pathName& out);
// 1 when the file exists, is not empty and the system grants the access (0 exists, 2 write,
// 4 read, 6 both); never changes anything on the disk.
int fileAccessible(const fileSpec& file, int accessMode);
// 1 when the path has no drive letter and does not begin with a separator.
int isRelativePath(const char* path);
int isInvalidFileName(const char* path);
// The file name with extension, or the drive and folder with its trailing separator, into the
// buffer; null when an argument is empty or the part does not fit.
char* copyFileNamePart(const char* path, char* buffer, int size);
char* copyDirectoryPart(const char* path, char* buffer, int size);
