// File locks of programs that hold their documents outside the bridge's table: a read or write lock
// and a modify mark on one file, shared by every process of the user that names the same file.
//
// Each file has three marks: "w" (a writer holds it for as long as it holds the file; a reader
// holds it for a moment while it takes its read count), "r" (one count for every reader) and "m"
// (one count for every holder of a modify mark). They are places of one named lock set
// (platform/base/namedlock.h) named after the file: the path lower-cased, '\' turned into '/'. The
// set belongs to the user alone, and a holder that dies lets go of its marks, so the next waiter
// gets the file.
#pragma once

#include "platform/base/namedlock.h"

#include <memory>
#include <string>

// Status codes of the operations.
enum fileLockStatus {
    FL_DONE = 0,
    FL_SYSTEM = 1,    // the lock could not be made or given back
    FL_BUSY = 3,      // not taken within the time-out, or (write) readers are present
    FL_HELD = 4,      // this object holds a lock already
    FL_NOT_HELD = 5,  // this object holds no lock
    FL_NO_MEMORY = 6,
    FL_NO_PATH = 7,
    FL_BAD_KIND = 8,  // kind not 1 or 2, letter not r, w or m
    FL_NO_HANDLE = 9,
};

// Bits of fileLock::state.
enum fileLockState {
    FLS_READ = 1,  // this object reads
    FLS_OTHERS_READ = 2,
    FLS_WRITE = 4,  // this object writes
    FLS_OTHER_WRITES = 8,
    FLS_MODIFY = 16,  // this object holds a modify mark
    FLS_OTHER_MODIFIES = 32,
};

class fileLock {
public:
    explicit fileLock(const char* path);
    ~fileLock();
    fileLock(const fileLock&) = delete;
    fileLock& operator=(const fileLock&) = delete;

    // Takes a read (1) or write (2) lock; a path given replaces the kept one.
    int lock(const char* path, int timeoutMs, int kind);
    int unlock();
    int changeKind(int kind, int timeoutMs);
    int setModify(int on);
    // Takes one hold of mark `letter` ('r', 'w' or 'm'), waiting up to timeoutMs; `held` is set.
    int takeSemaphore(char letter, int timeoutMs, bool* held);
    bool isHeldByOthers(char letter);
    int state();

    // The name of one of the file's marks: the lower-cased path with '/' for '\', and the letter.
    std::string semaphoreName(char letter) const;
    const std::string& path() const { return path_; }
    int kind() const { return kind_; }
    int modify() const { return modify_; }

private:
    int openSet();
    void releaseAll();

    std::string path_;
    std::unique_ptr<plat::NamedLockSet> set_;  // open while a lock or a trial needs it
    bool heldW_ = false;
    bool heldR_ = false;
    int kind_ = 0;
    int modify_ = 0;
};
