// File-name rules, searching a folder list, the temporary folder and unique file names.
#pragma once

#include <string>

#include "runtime/filequeries.h"

// Message numbers (string-table texts the caller reports, followed by the offending name).
constexpr int msgExtensionTooLong = 815;  // "Extension can only have up to three characters: "
constexpr int msgFileNameTooLong = 816;   // "Filenames can have only up to eight characters: "
constexpr int msgInvalidCharacter = 817;  // "File name contains an invalid character: "
constexpr int msgTooManyPeriods = 823;    // "File name contains more than one period: "
constexpr int msgComponentTooLong = 824;  // "Path component in file to long: "
constexpr int msgPathTooLong = 825;       // "Path and file name are to long: "

// File-system kinds of a volume.
constexpr int fsKindFat83 = 0;  // "FAT" with components of at most 12 characters: 8.3 names
constexpr int fsKindLong = 1;   // "FAT" with longer components, and any other file system
constexpr int fsKindNtfs = 2;
constexpr int fsKindHpfs = 3;
constexpr int fsKindFat32 = 4;
constexpr int fsKindNetWare = 5;  // "NWCOMPA" / "NWCompat"
constexpr int fsKindPosix = 6;    // the path is not checked for a drive

// The kind of a volume from its file-system name (compared without regard to case) and maximum
// component length.
int fileSystemKind(const std::string& fsName, int maxComponent);
// The file-system name this system reports for a statfs type number ("FAT", "NTFS", "ext4", ...).
std::string fileSystemName(long statfsType);

// 1 valid, 0 not (*message set, 0 when the rule gives no message), -1 for an empty component.
int isValid83Name(const std::string& component, int* message);
int isValidLongName(const std::string& component, int* message);
// 1 when the text holds no character that the 8.3 (long-name) rule forbids.
int isValidFileNameChars(const std::string& text);
int isValidLongNameChars(const std::string& text);

// 1 and out = the first folder/name of the ';'-separated list (double quotes honoured) that is a
// regular file; 0 when none is, or an argument is empty.
int findFileOnPath(fileSpec& out, const char* folderList, const char* name);

// The system's temporary folder when it is an existing folder, else the current folder.
void tempFolder(fileSpec& out);

// Makes a file name that was not in use and creates the file, empty, with an exclusive open (mode
// 0600), so that the name stays taken. Folder null: the temporary folder. Without a name, the name
// is made from the prefix and the time (defaults "Kelbor" and ".Temporary File" on volumes with long
// names, "kbr" and ".tmp" on 8.3 volumes); with one, folder/name gets ".000", ".001", ... (decimal
// flag) or hexadecimal numbers. A name that is already a full path is not joined to the folder.
// 0 and out = the new file; -1 when the folder is missing or no name could be made.
int makeUniqueFileName(fileSpec& out, const char* prefix, const char* folder, const char* name, const char* ending,
                       int decimal);

namespace runtime_detail {
// makeUniqueFileName for a folder whose volume answer (fileSpec::hasLongNames) is given, so that
// the 8.3 naming can be exercised on any volume.
int makeUniqueFileNameIn(fileSpec& out, const char* prefix, const std::string& folder, int longNames, const char* name,
                         const char* ending, int decimal);
}  // namespace runtime_detail
