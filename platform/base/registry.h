// The registry: a store of keys and values kept in files under the user's configuration folder.
//
// Roots and files (the folder is $KELBOR_REGISTRY_ROOT when set, else registry/ in
// userConfigFolder()):
//   HKEY_LOCAL_MACHINE  machine.reg
//   HKEY_CURRENT_USER   user.reg
//   HKEY_CLASSES_ROOT   no file of its own: a key path P under it is the key
//                       HKEY_CURRENT_USER\Software\Classes\P when that key exists, else
//                       HKEY_LOCAL_MACHINE\Software\Classes\P (where new keys are made). A handle
//                       stays with the key it was opened on. RegOverridePredefKey maps a root
//                       onto another key for the rest of the process (or until undone).
//
// Keys and value names compare without regard to case and keep the spelling they were made with;
// key paths are separated by '\' (a leading '\' is refused). Subkeys are listed in name order,
// values in the order they were first set. Any value type is kept with its bytes exactly as set;
// REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ and REG_DWORD values are stored readably.
//
// Every change takes the store file's lock, reads the file as it is now, applies the change and
// replaces the file whole (see atomicfile.h), so programs changing different keys at the same time
// all keep their changes, and a crash never leaves a half-written store. A handle names its key by
// path: another process's changes are seen at once, and a handle whose key was deleted answers
// ERROR_KEY_DELETED.
//
// A store file that cannot be read as a store is damaged: every call on its root answers
// ERROR_BADDB and nothing is written, until a change is made there; that change first keeps the
// damaged file aside as "<file>.damaged-XXXXXXXX", then writes what could still be read plus the
// change.
//
// The access rights asked for are kept with a handle: setting or deleting values needs
// KEY_SET_VALUE, reading them KEY_QUERY_VALUE, listing subkeys KEY_ENUMERATE_SUB_KEYS, making a new
// subkey KEY_CREATE_SUB_KEY (ERROR_ACCESS_DENIED otherwise). The roots allow everything.
// KEY_WOW64_32KEY and KEY_WOW64_64KEY are accepted and change nothing: there is one view.
// Handles are for the calling process only and are not shared between threads.
#pragma once

#include "platform/base/errors.h"
#include "platform/base/types.h"

#include <string>
#include <vector>

using HKEY = std::uintptr_t;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;

constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_EXECUTE = 0x20019;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens an existing key (subKey null or "": a new handle on hKey's own key). *result is 0 on failure.
LSTATUS RegOpenKeyEx(HKEY hKey, const char* subKey, DWORD options, REGSAM access, PHKEY result);
// Opens a key, making it and its missing parents first. className and security are ignored.
LSTATUS RegCreateKeyEx(HKEY hKey, const char* subKey, DWORD reserved, char* className, DWORD options, REGSAM access,
                       const void* security, PHKEY result, DWORD* disposition);
// Reads a value (name null or "": the key's default value). data null: only *type and *size.
// A buffer too small: ERROR_MORE_DATA and *size = the size needed. A string value that was stored
// without its NUL gets one in the buffer when there is room (not counted in *size).
LSTATUS RegQueryValueEx(HKEY hKey, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LSTATUS RegSetValueEx(HKEY hKey, const char* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LSTATUS RegDeleteValue(HKEY hKey, const char* name);
// Deletes a key that has no subkeys; a key with subkeys is refused with ERROR_ACCESS_DENIED.
LSTATUS RegDeleteKey(HKEY hKey, const char* subKey);
// Deletes a key with all its subkeys and values; subKey null: empties hKey's key instead.
LSTATUS RegDeleteTree(HKEY hKey, const char* subKey);
// The index-th subkey name (in name order); *nameSize: the buffer's size in, the name's length out.
LSTATUS RegEnumKeyEx(HKEY hKey, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, char* className,
                     DWORD* classSize, FILETIME* lastWrite);
// The index-th value: its name as RegEnumKeyEx gives names, its type and data as RegQueryValueEx.
LSTATUS RegEnumValue(HKEY hKey, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* size);
LSTATUS RegCloseKey(HKEY hKey);
// Maps a root (HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE) onto the key of an open
// handle for this process; newKey 0 restores the root.
LSTATUS RegOverridePredefKey(HKEY hKey, HKEY newKey);

namespace plat {

// The registry's folder ("" when the user has no home folder: nothing can be stored then), and the
// store file behind a root ("" for HKEY_CLASSES_ROOT).
std::string registryFolder();
std::string registryStoreFile(HKEY root);

struct RegValue {
    DWORD type = REG_NONE;
    std::string data;  // the value's bytes as stored
};

// The C++ form: `key` is a root or an open handle, `path` a subkey path below it ("" for the key
// itself). Results are the same error codes as above.
LONG regRead(HKEY key, const std::string& path, const std::string& name, RegValue& value);
// Sets a value, making the key when it is missing.
LONG regWrite(HKEY key, const std::string& path, const std::string& name, const RegValue& value);
// Typed reads answer ERROR_UNSUPPORTED_TYPE for a value of another type. A text is a REG_SZ or
// REG_EXPAND_SZ value up to its first NUL (not expanded), or the first string of a REG_MULTI_SZ.
LONG regGetString(HKEY key, const std::string& path, const std::string& name, std::string& text);
LONG regSetString(HKEY key, const std::string& path, const std::string& name, const std::string& text,
                  DWORD type = REG_SZ);
LONG regGetDword(HKEY key, const std::string& path, const std::string& name, DWORD& number);
LONG regSetDword(HKEY key, const std::string& path, const std::string& name, DWORD number);
LONG regGetMultiString(HKEY key, const std::string& path, const std::string& name, std::vector<std::string>& texts);
LONG regSetMultiString(HKEY key, const std::string& path, const std::string& name,
                       const std::vector<std::string>& texts);
LONG regDeleteValue(HKEY key, const std::string& path, const std::string& name);
// Deletes the key at path with everything below it.
LONG regDeleteTree(HKEY key, const std::string& path);
LONG regSubkeys(HKEY key, const std::string& path, std::vector<std::string>& names);
LONG regValueNames(HKEY key, const std::string& path, std::vector<std::string>& names);
bool regKeyExists(HKEY key, const std::string& path);

// Forgets every open handle and root mapping (tests).
void regResetHandles();

}  // namespace plat
