/*
 * Decides whether class registration goes to the machine or to the user, and makes small registry
 * edits. perUserComBegin and perUserComEnd bracket a registration, and each asks again whether it
 * stays machine-wide, so the variables and the effective user have to be the same at both calls
 * for the mapping to be removed.
 */
#include "runtime/regscope.h"

#include <cstring>
#include <unistd.h>

#include "platform/base/system.h"

namespace {

// Presence alone counts: the value is read and dropped, so a variable set to "0" counts as set.
bool isSet(const char* name) {
    std::string value;
    return plat::getEnv(name, value);
}

// Registration stays machine-wide: nothing to redirect or undo.
bool machineWide() { return isSet("QUARO_REGISTER_IN_HKLM") || isAdministrator() == 1; }

}  // namespace

int isAdministrator() {
    if (isSet("KVN_QUARO_DISABLE_ADMIN_MODE")) return 0;
    return ::geteuid() == 0 ? 1 : 0;
}

int perUserComBegin() {
    if (machineWide()) return 1;
    plat::putEnv("OAPERUSERTLIBREG", "1");
    HKEY clsid = 0;
    LSTATUS result = RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\CLASSES\\CLSID", 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    KEY_ALL_ACCESS, nullptr, &clsid, nullptr);
    // The handle is not needed further; the mapping below is tried even when this step failed.
    if (result == ERROR_SUCCESS) RegCloseKey(clsid);
    HKEY classes = 0;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Classes", 0, KEY_ALL_ACCESS, &classes) == ERROR_SUCCESS) {
        RegOverridePredefKey(HKEY_CLASSES_ROOT, classes);
        RegCloseKey(classes);
    }
    return result;
}

int perUserComEnd() {
    if (machineWide()) return 1;
    return RegOverridePredefKey(HKEY_CLASSES_ROOT, 0);
}

int regDeleteTree(HKEY root, std::string& path) {
    // An empty path would name the root itself and empty the whole store: never meant.
    if (path.empty()) return 0;
    if (RegDeleteKey(root, path.c_str()) == ERROR_SUCCESS) return 1;
    HKEY key = 0;
    LSTATUS opened = RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key);
    if (opened != ERROR_SUCCESS) return opened == ERROR_FILE_NOT_FOUND ? 1 : 0;

    const size_t givenLength = path.size();
    if (path.back() != '\\') path += '\\';
    const size_t subkeyStart = path.size();
    for (;;) {
        char name[260];
        DWORD nameSize = sizeof name;
        // The index stays 0 because each pass deletes the first subkey and the next one takes its
        // place. A subkey that cannot be deleted has to end the loop, or it would be found again
        // forever.
        if (RegEnumKeyEx(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        path.resize(subkeyStart);
        path.append(name, nameSize);
        if (!regDeleteTree(root, path)) break;
    }
    // From "A" the buffer goes to "A\" and then "A\B"; this takes off both the separator and the
    // last subkey name.
    path.resize(givenLength);
    RegCloseKey(key);
    return RegDeleteKey(root, path.c_str()) == ERROR_SUCCESS ? 1 : 0;
}

int regDeleteTreeCopy(HKEY root, const char* path) {
    std::string copy = path ? path : "";
    return regDeleteTree(root, copy);
}

int regSetDefaultValue(HKEY root, const char* path, const char* text) {
    if (!text) return 0;
    HKEY key = 0;
    if (RegOpenKeyEx(root, path, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS &&
        RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
        return 0;
    LSTATUS result = RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                   static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? 1 : 0;
}

int isWow64() { return 0; }

std::string classesKeyPath() { return isWow64() ? "Software\\Classes\\Wow6432Node" : "Software\\Classes"; }
