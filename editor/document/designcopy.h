// What a design file held when the editor read it or last saved it: a private copy of its bytes in
// the temporary folder, which the pages not loaded yet are read and copied from, and the file's
// identity at that moment. Another program (or another user's editor) may write over the design
// while it is open; the pages then still come from what this editor read, and a save over the
// file can tell that what it would replace is no longer what it read.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <memory>
#include <string>

class zfile;

// A file as the system describes it: the same device, inode, size and modification time mean
// the same contents as far as the editor can tell without reading them.
struct diskStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const diskStamp& other) const;
};
// The stamp of the file `path` leads to; false when there is none, it is no regular file, or it
// cannot be asked.
bool stampOfFile(const std::string& path, diskStamp* out);

class designFileCopy {
public:
    designFileCopy() = default;
    ~designFileCopy();  // the copy goes with it
    designFileCopy(const designFileCopy&) = delete;
    designFileCopy& operator=(const designFileCopy&) = delete;

    // Notes the stamp of `path` and copies its bytes, again while the file changes during the
    // copy (a few times at most). True when the stamp was taken; `file()` is null when no copy
    // could be made (a full or missing temporary folder): the pages then come from the design
    // file itself.
    bool take(const std::string& path);
    zfile* file() const { return copy_.get(); }
    const diskStamp& stamp() const { return stamp_; }
    bool hasStamp() const { return stamped_; }
    // The file `path` leads to is not the one copied: another file in its place, or the same one
    // written over. A file that is gone has changed nothing that a save would replace.
    bool changedOnDisk(const std::string& path) const;

private:
    void drop();
    std::unique_ptr<zfile> copy_;
    std::string copyPath_;
    diskStamp stamp_;
    bool stamped_ = false;
};
