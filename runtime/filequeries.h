// fileSpec: a pathName that also asks the file system about its file. Every status question goes
// through one status call (fileSpec::stat); an empty name or a missing file gives the
// question's neutral answer, never an error report.
//
// A name that does not exist as written is looked up once, without regard to case, in its folder
// (findNameIgnoringCase), so that names written on a system that ignores case still find their
// files; the answers and the disk operations then concern the file found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/pathname.h"

// Status of a file; times in seconds since 1970 (64-bit), size in bytes (64-bit).
struct fileStatus {
    std::int64_t size = 0;
    std::int64_t accessTime = 0;
    std::int64_t modifyTime = 0;
    std::int64_t changeTime = 0;
    unsigned mode = 0;  // fileModeRegular or fileModeDirectory, and the permission bits
};
constexpr unsigned fileModeRegular = 0x8000;
constexpr unsigned fileModeDirectory = 0x4000;

// Entry attributes for fileSpec::scanDirectory. Hidden entries are dot-files; read-only ones have
// no write permission for their owner; system and archive are never set on this system.
constexpr unsigned fileAttrReadOnly = 0x01;
constexpr unsigned fileAttrHidden = 0x02;
constexpr unsigned fileAttrSystem = 0x04;
constexpr unsigned fileAttrDirectory = 0x10;
constexpr unsigned fileAttrArchive = 0x20;

class fileSpec : public pathName {
public:
    fileSpec() = default;
    fileSpec(const pathName& p);          // both fields = p.path
    explicit fileSpec(const char* name);  // both fields = the name normalised
    explicit fileSpec(const std::string& text);
    fileSpec& operator=(const pathName& p);
    void assign(const std::string& text);
    void assign(const char* name);
    void copyTo(fileSpec& out) const { out = *this; }
    void copyOut(fileSpec& out) const { out = *this; }

    // 0 and the record filled; -1 when empty, no record, or missing.
    int stat(fileStatus* status) const;
    int exists() const;
    int isFile() const;
    int isDirectory() const;
    std::int64_t size() const;        // -1 when empty or missing
    std::int64_t accessTime() const;  // 0 when empty or missing
    std::int64_t modifyTime() const;
    std::int64_t creationTime() const;  // the status change time
    int isReadOnly() const;             // -1 when empty or missing
    // 1 when the volume allows components over 12 characters, 0 when not, -1 when it cannot be asked.
    int hasLongNames() const;
    // This system makes no short names: the path itself when the file exists, else empty.
    void shortPath(fileSpec& out) const;
    // The file's name for display (see runtime/README.md, "Paths"); *length may be null.
    void title(std::string& out, int withDir, int shorten, int width, int* length) const;

    // Times of 0 mean now. 0 on success, -1 when empty, missing, the other time reads 0, or failing.
    int setAccessTime(std::int64_t seconds);
    int setModifyTime(std::int64_t seconds);
    // Deletes a regular file: 0; 1 for a folder, anything not a regular file, or failure.
    int remove() const;
    // 1 when empty; existing: 0 for a regular file, 1 otherwise; missing: creates it empty, 0, or 1.
    int canCreate() const;

    // File-name rules of the volume. Message numbers are those of runtime/filenames.h.
    // 1 valid; 0 not valid (*message set, 0 when there is no message); -1 empty or no volume answer.
    // `onDiskPath`, when given, receives onDisk() as the volume's look-up found it.
    int isValidName(int* message, std::string* onDiskPath = nullptr) const;
    // 1 when every component obeys the rule of the file-system kind (0 to 6); 0; -1 when empty.
    int validateComponents(int kind, int* message) const;
    // 1 for a letter and ':' at the start, 0 otherwise, -1 when empty or UNC.
    int hasDriveLetter() const;
    int makeDirectory() const;  // 0 made, 1 not (only the last level is made)
    // 1 and the volume's maximum component length and file-system name (at most 23 characters);
    // -1 when empty, an output is missing, or the volume cannot be asked. `onDiskPath`, when given,
    // receives onDisk(), which the look-up of the volume starts from.
    int volumeInfo(int* maxComponent, std::string* fsName, std::string* onDiskPath = nullptr) const;
    // Entries of this folder that match the pattern ('*', '?', letters without regard to case;
    // "*.*" matches every name) and have every wanted attribute and no excluded one (wanted wins),
    // never "." or "..", sorted by name. 1 with entries, 0 none, -1 bad arguments, not a folder or
    // the folder cannot be read.
    int scanDirectory(const std::string& pattern, std::vector<pathName>& entries, unsigned wanted,
                      unsigned excluded) const;

    // The path that the disk operations use: path itself, or the name found without regard to case.
    std::string onDisk() const;
};

// Looks for the path's last name in its folder without regard to (ASCII) case: 1 and found =
// folder + '/' + the entry (the exact name when present, else the first such entry in byte order);
// 0 when the folder cannot be read or holds no such name.
int findNameIgnoringCase(const std::string& path, std::string& found);
