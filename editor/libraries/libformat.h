// The indexed library file, line by line: the version line, the "@index" section line, the index
// lines and their name fields, and the messages of the libraries. Pure text functions with no
// library object behind them, so that every reader and writer of the format (the editor's
// libraries, the workspace engine, the library utility) reads and writes the same lines.
//
// A library file:
//     *version 16.6 1889055682          version major.minor and the checksum of the bodies
//     @index
//     symloc R,RES;x:RBASE 0 120 b      name[,alias...][;extra][:ako base] position length [b]
//     *symbol R ...                     the bodies, one after another; positions count from the
//                                       byte after the index's last line end
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Message numbers of the libraries (the editor's string table; libraryMessageText gives the text).
constexpr int msgLibBackupFailed = 1002;      // "Backup failed"
constexpr int msgLibBadIndexEntry = 1003;     // "Invalid entry in index subsection in library file: "
constexpr int msgLibNoBodyStream = 1007;      // "Cannot open file with symbol data:"
constexpr int msgLibFileExists = 1017;        // "File already exists"
constexpr int msgLibCannotOpen = 1028;        // "Unable to open library"
constexpr int msgLibBackupWrittenTo = 1031;   // "Unable to back up the old library: written to: "
constexpr int msgLibBlockCannotBeAko = 1032;  // "Error reading block:  Blocks cannot be AKO."
constexpr int msgLibCannotOpenFile = 1033;    // "Cannot open file: "
constexpr int msgLibCannotWrite = 1034;       // "Cannot open file for writing "
constexpr int msgLibNoFileName = 1036;        // "No file name "
constexpr int msgLibNoIndex = 1038;           // "No index "
constexpr int msgLibNotNew = 1045;            // "Not new "
constexpr int msgLibReadFailed = 1050;        // "Error during symbol readin. See Current Errors  "
constexpr int msgLibBadIndexSection = 1051;   // "Cannot read index subsection in library file: "
constexpr int msgLibNoVersion = 1054;         // "Cannot read version in library file: "
constexpr int msgLibUnexpectedEnd = 1055;     // "Unexpected end of file, reading "

// The text of a library message, or of a file error (801 to 825); "" for another number.
const char* libraryMessageText(int id);

// The format version this program writes.
constexpr int libFormatMajor = 16;
constexpr int libFormatMinor = 6;

// Longest line of the index (without its line end); a longer one is a bad entry.
constexpr std::size_t libMaxIndexLine = 1023;

struct libVersion {
    int major = 0;
    int minor = 0;
    std::uint32_t id = 0;
};

// Reads "*version <major>.<minor> <id>". A three-part version ("*version 16.0.0 <id>", as older
// copies of the library utility wrote) is read too: its first two parts are major and minor.
// Returns the number of values read (3 for a good line); numbers out of range count as unread.
int parseVersionLine(std::string_view line, libVersion& out);
// "*version <major>.<minor> <id>\n"
std::string formatVersionLine(int major, int minor, std::uint32_t id);

// The parts of an index line's name field.
struct libNameField {
    std::string name;                  // "?" when empty
    std::vector<std::string> aliases;  // empty pieces dropped
    std::string extra;                 // after ";", kept and written back unchanged
    std::string ako;                   // after ":": the definition this one is a kind of
};
libNameField splitNameField(std::string_view field);

struct libIndexLine {
    libNameField field;
    long position = 0;
    long length = 0;
    bool hidden = false;  // a fourth token beginning with "b"
};

// True when the line begins with "symloc" (any case).
bool isIndexLine(std::string_view line);
// Parses one index line (without its line end): 0, or 1003 for fewer than three tokens or a line
// longer than libMaxIndexLine.
int parseIndexLine(std::string_view line, libIndexLine& out);
// "symloc <name>[,alias...][;extra][:ako] <position> <length>[ <tail>]\n"; the tail is "b" for
// a hidden entry, or whatever words the writer keeps after the length ("" for none).
std::string formatIndexLine(const std::string& name, const std::vector<std::string>& aliases, const std::string& extra,
                            const std::string& ako, long position, long length, std::string_view tail);
inline std::string formatIndexLine(const std::string& name, const std::vector<std::string>& aliases,
                                   const std::string& extra, const std::string& ako, long position, long length,
                                   bool hidden) {
    return formatIndexLine(name, aliases, extra, ako, position, length, std::string_view(hidden ? "b" : ""));
}

// Reads a decimal number as the index does: leading white space and a sign, then digits; no digits
// read as 0; a magnitude beyond 2^31 - 1 is held there.
long readIndexNumber(std::string_view token);
