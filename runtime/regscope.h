// Registration scope (machine-wide or per user) and the small registry functions that class
// registration uses, on the suite's file-backed registry (platform/base/registry.h).
//
// On this system:
// - An administrator is a process whose effective user is root. KVN_QUARO_DISABLE_ADMIN_MODE set
//   (to any value) makes every process an ordinary user.
// - Per-user registration maps HKEY_CLASSES_ROOT onto HKEY_CURRENT_USER\Software\Classes for this
//   process; there is no automation run-time library to tell, only OAPERUSERTLIBREG=1 is put into
//   the environment (inherited by programs started afterwards).
// - The registry has one view: no process is a 32-bit process on a 64-bit system, and the classes
//   key is always "Software\Classes".
#pragma once

#include "platform/base/registry.h"

#include <string>

// 1 when the process is an administrator (see above), else 0.
int isAdministrator();

// Starts a registration. 1 when it stays machine-wide (QUARO_REGISTER_IN_HKLM set, or an
// administrator): nothing is changed. Otherwise redirects it to the user (OAPERUSERTLIBREG=1;
// HKEY_CURRENT_USER\SOFTWARE\CLASSES\CLSID opened or made; HKEY_CLASSES_ROOT mapped onto
// HKEY_CURRENT_USER\Software\Classes) and returns the result of opening or making that CLSID key:
// 0 (ERROR_SUCCESS) or an error code.
int perUserComBegin();
// Ends it: 1 under the same two conditions (nothing to undo); otherwise removes the mapping of
// HKEY_CLASSES_ROOT and returns that result (0 on success).
int perUserComEnd();

// Deletes the key at `path` below `root` and everything below it: 1 when it is gone afterwards
// (also when it did not exist), else 0. An empty path (the root itself) is refused: 0. `path` is a
// working buffer: subkey names are appended while the tree is walked, and it holds the given path
// again when the call returns.
int regDeleteTree(HKEY root, std::string& path);
// regDeleteTree on a copy of the path.
int regDeleteTreeCopy(HKEY root, const char* path);
// Sets the default value of the key at `path` (opened, or made when it cannot be opened) to `text`
// as a REG_SZ value with its NUL: 1 when set, else 0.
int regSetDefaultValue(HKEY root, const char* path, const char* text);

// 0: there is no 32-bit view of the registry here (see above).
int isWow64();
// "Software\Classes\Wow6432Node" when isWow64 says 1, else "Software\Classes".
std::string classesKeyPath();
