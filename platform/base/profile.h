// Profile (.ini) files: sections "[name]" holding lines "key=value".
//
// The suite's code calls the familiar private-profile functions below; our own code may use the
// std::string forms in namespace plat. Both run on one implementation:
// - Sections and keys match without regard to case (ASCII); the names asked for and the names in
//   the file are taken without surrounding blanks. A value is read without surrounding blanks, and
//   a value wrapped in a matching pair of double or single quotes is read without them.
// - Lines beginning with ';' are comments. Lines that are neither a section header, nor a comment,
//   nor "key=value" are ignored. Where a section occurs twice, its first occurrence counts, and
//   within it the first line of a key.
// - A write changes only the line it concerns (or adds one): comments, order, blank lines, the
//   spelling of every other line and its CR LF or LF ending stay byte for byte. New lines take the
//   file's line ending (that of its first line; LF in a new file). A new key goes after the last
//   non-blank line of its section; a new section goes at the end of the file.
// - Every write takes the file's lock, reads the file as it is now, applies the one change and
//   replaces the file whole (see atomicfile.h). Two programs writing different keys of one file
//   both keep their keys, and a crash never leaves a half-written file. Reads take no lock.
// - A write that would change nothing (the same value again, deleting what is not there) leaves
//   the file untouched.
// - Texts that would break the file's lines are refused: a section, key or value holding a line
//   break, a key holding '=' or beginning with '[' or ';', an empty key.
//
// File names: a name without any folder ('/' or '\') lies in the user's configuration folder
// (userConfigFolder() in system.h), as a bare name lay in the system folder of old; '\' is read as
// a separator. When the named file does not exist, a file of its folder whose name differs only in
// case is used instead. A null name means the system profile (systemProfilePath()).
#pragma once

#include "platform/base/types.h"

#include <string>
#include <vector>

// Reads key of section into buffer (at most size - 1 characters and a NUL) and returns the number
// of characters copied. A missing key gives `defaultValue` (null: ""), without its trailing blanks.
// A null section gives the file's section names, a null key the key names of the section: each
// name ended by a NUL, the list by one more; when the list does not fit, the last name is cut, the
// buffer ends with two NULs and the result is size - 2. Lists ignore the default.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, DWORD size,
                              const char* file);
// Sets key of section to value. A null value deletes the key, a null key the whole section (every
// occurrence of it); "" leaves "key=". TRUE when the file holds the change afterwards.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file);
// The value read as an integer (decimal, or hexadecimal after "0x"; an optional sign; reading stops
// at the first other character; a negative number comes back as its unsigned form); a missing or
// empty value gives `defaultValue`.
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file);

// The same on the system profile.
DWORD GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, DWORD size);
BOOL WriteProfileString(const char* section, const char* key, const char* value);
UINT GetProfileInt(const char* section, const char* key, int defaultValue);

namespace plat {

// The system profile: "system-profile.ini" in the user's configuration folder.
std::string systemProfilePath();
// The file a profile function reaches for `file` (see the rules above); "" for an empty name.
std::string profileFilePath(const char* file);

// What is wrong with the settings file `file` reaches, in words that follow its path ("is a folder,
// not a settings file", "is damaged: ..."); "" when it is sound or not there yet. A damaged file
// (bytes that no settings file holds: NUL and other control characters) reads as empty, so the
// programs keep their defaults, and every write to it is refused (EILSEQ): it stays as it was.
std::string profileFileProblem(const char* file);

// True and the value (as read above) when the key exists; false otherwise.
bool profileRead(const std::string& file, const std::string& section, const std::string& key, std::string& value);
std::string profileGet(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& defaultValue = std::string());
std::vector<std::string> profileSections(const std::string& file);
std::vector<std::string> profileKeys(const std::string& file, const std::string& section);

// Writes: 0, or an errno value (EINVAL for a refused text, EACCES for a read-only file...).
int profileSet(const std::string& file, const std::string& section, const std::string& key, const std::string& value);
int profileDeleteKey(const std::string& file, const std::string& section, const std::string& key);
int profileDeleteSection(const std::string& file, const std::string& section);

}  // namespace plat
