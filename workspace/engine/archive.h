// The engine's archive file: one file that holds a directory tree, each file's bytes compressed
// (platform/dcl). Layout, all numbers little-endian: a 44-byte header (the magic text padded with
// zero bytes to 36, the number 10, the entry count), then per entry a 32-byte record (reserved,
// name length with its zero, last-write time as FILETIME, attributes, compressed size,
// uncompressed size, CRC-32), the name with its zero, and for a file its compressed bytes.
#pragma once

#include <cstdint>
#include <string>

// Result codes of the writer and the reader (0 = success).
enum archiveResult : int {
    archOk = 0,
    archSourceOpenError = -1,
    archTempOpenWError = -2,
    archImplodeError = -3,
    archTargetOpenError = -4,
    archExplodeError = -5,
    archCrcError = -6,
    archSourceDirError = -7,
    archDirIncError = -8,
    archSourceAccessError = -9,
    archTempOpenRError = -10,
    archFileAppendError = -11,
    archAHeaderWriteError = -12,
    archAHeaderReadError = -13,
    archFHeaderWriteError = -14,
    archFHeaderReadError = -15,
    archTargetDirError = -16,
    archTargEqSrcError = -17,
    archArchOpenWError = -18,
    archSourceAttribError = -19,
    archTargetAttribError = -20,
    archTargetNotDir = -21,
    archArchOpenRError = -22,
};

inline constexpr const char* archiveMagic = "Kelbor Compressed Archive";
inline constexpr const char* archiveOldMagic = "Tellurow Compressed Archive";
inline constexpr std::size_t archiveHeaderSize = 44;
inline constexpr std::size_t archiveRecordSize = 32;
// Longest entry name with its terminating zero that the reader takes.
inline constexpr std::uint32_t archiveMaxNameLength = 260;

// What one write or read of an archive concerns.
struct archiveFile {
    std::string archivePath;
    // The path the last step concerns: on success the archive, on failure what failed (the
    // operations show it in their reports).
    std::string subject;
    // Entries written or read by this run.
    std::uint32_t entryCount = 0;
};

// Writes an archive of the source file or directory. The archive is replaced whole only when
// everything was written (a failed run leaves an existing archive as it was and no partial one).
// A member is compressed straight into the archive, so `temporaryDirectory` is not used; it stays
// for callers that name one.
int createArchive(archiveFile& archive, const char* source, const char* archivePath,
                  const char* temporaryDirectory = nullptr);

// Recreates every entry below the target directory. Entry names that are absolute, name a drive
// or climb out of the target ("..") are refused (archFHeaderReadError) before anything of theirs
// is made; a member that expands past its recorded size is refused (archExplodeError).
int extractArchive(archiveFile& archive, const char* archivePath, const char* targetDirectory);
