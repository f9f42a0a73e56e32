// The settings file that every program of the suite shares with the simulator ("Kelbor.ini"), and
// the user's own copy of it.
//
// Where the file is (looked up anew on every call of kelborIniPath; nothing is cached):
//   1. The registry value "KelborConfigFile" of the key
//      HKEY_LOCAL_MACHINE\SOFTWARE\Quorvan\Interchange\16.6.0\ProductConfiguration\Shared,
//      read from the file-backed registry (platform/base/registry.h). When that key exists, its
//      value decides alone: a key without the value, or with a value that is not text or is longer
//      than 260 characters, means "no settings file".
//   2. Otherwise the environment variable KELBORINIPATH.
//   3. Otherwise <install root>/tools/kelbor/Kelbor.ini (install root: platform/maker/kvocommon.h)
//      when that file exists.
//   4. Otherwise Kelbor.ini in the user's configuration folder (userSettingsFilePath), whether or
//      not there is an install root. That file is the user's own: it is the answer itself.
// When no file exists at the chosen path, the answer is "". Otherwise (1 to 3) the programs work on
// the user's copy of it (kvoUserCopy), and the installed file stays untouched; when no copy can be
// had, the installed file itself is the answer.
//
// The user's copy lies in the per-user setup tree
//     <HOME>/kvosetup/Quaro_Kelbor/16.6.0/Kelbor.ini      (the copy, named as the installed file)
//     <HOME>/kvosetup/Quaro_Kelbor/backup/                 (made beside the version folder)
// HOME is the environment variable; when it is unset and HOMEPATH is set, HOME becomes HOMEDRIVE
// (or "C:") followed by HOMEPATH (without the drive when HOMEPATH holds a ':'), and is put into the
// environment for the rest of the run. Neither set: no copy. A copy is made only when none exists
// (it is never overwritten, also when the installed file is newer); it is written whole beside its
// final name and then linked into place, so two programs making it at once both see one whole file.
//
// When the version folder cannot be made usable (it is not a folder, or not readable and writable
// even after giving its owner read, write and search permission), the copy goes to a private folder
// made for this process with mkdtemp (mode 0700) in the temporary folder, laid out as the setup tree
// (<private>/Quaro_Kelbor/16.6.0/, backup beside it); the process keeps using that folder while it
// exists. No shared or guessable name under the temporary folder is ever used.
#pragma once

#include <string>

// The settings file to use: the user's copy, or the installed file, or "" when there is none.
// Callers must cope with "".
std::string kelborIniPath();

// What the user is told when the settings file `path` cannot be used as it is (damaged, a folder in
// its place, unreadable): "The settings file <path> is damaged: ... The program uses its default
// settings and leaves the file as it is." (a damaged file is never written: see profile.h). ""
// when the file is sound or not there.
std::string settingsFileWarning(const std::string& path);

// The user's own settings file: Kelbor.ini in the user's configuration folder
// (plat::userConfigFolder(), ~/.config/kelbor), whether it exists or not; "" when the user has no
// configuration folder. The editor makes it from the shipped defaults on its first start.
std::string userSettingsFilePath();

// The install root that kvoCommon gives, after initialising the library (as "kvo_root.exe") when
// the root is not known yet; "" when it is still not known.
std::string kvoInstallRoot();

// Finds or makes the user's copy of `sourceFile` in <HOME>/kvosetup/<folder>/<version>/ (see above):
// true and `out` = the copy's path, which the user can open for appending; false otherwise (`out`
// unchanged).
bool kvoUserCopy(const char* folder, const char* version, const char* sourceFile, std::string& out);

// Looks for `relativePath` ('/' between its parts) along the suite's folders (kvocommon.h): true and
// `out` = the full path found; false when nothing is found (`out` unchanged).
bool kvoSearch(const std::string& relativePath, std::string& out);

// kvoSearch of "<name>/16.6.0" or, with a file name, "<name>/16.6.0/<fileName>", after setting HOME
// from HOMEDRIVE and HOMEPATH when HOME is unset (see above).
bool homeSearch(const char* name, const char* fileName, std::string& out);
