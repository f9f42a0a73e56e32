/*
 * Tests which part of the registry class registrations reach, and the helpers that delete key
 * trees and set default values. Each test runs in the settingsTest fixture, which drops open
 * registry handles before and after it. The per-user tests call perUserComBegin, write through
 * HKEY_CLASSES_ROOT, then look under the user and machine hives to see where the key landed.
 * perUserComEnd closes the pair.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "platform/base/registry.h"
#include "platform/base/system.h"
#include "runtime/regscope.h"
#include "runtime/tests/settingstest.h"

namespace {

using RegistryScope = settingsTest;

TEST_F(RegistryScope, AdministratorAndTheSwitchThatTurnsItOff) {
    // Only effective user id 0 counts as administrator, so the expected value depends on who runs
    // the tests. Once the variable below is set, the answer is 0 even for root.
    EXPECT_EQ(isAdministrator(), ::geteuid() == 0 ? 1 : 0);
    ASSERT_TRUE(plat::putEnv("KVN_QUARO_DISABLE_ADMIN_MODE", ""));
    EXPECT_EQ(isAdministrator(), 0);
    EXPECT_EQ(isWow64(), 0);
    EXPECT_EQ(classesKeyPath(), "Software\\Classes");
}

// With both variables set, the machine-wide request wins. Begin and end return 1 instead of
// ERROR_SUCCESS, no Classes key appears for the user and OAPERUSERTLIBREG stays unset, so a class
// write still lands in HKEY_LOCAL_MACHINE.
TEST_F(RegistryScope, MachineWideRegistrationChangesNothing) {
    ASSERT_TRUE(plat::putEnv("QUARO_REGISTER_IN_HKLM", "1"));
    ASSERT_TRUE(plat::putEnv("KVN_QUARO_DISABLE_ADMIN_MODE", "1"));
    EXPECT_EQ(perUserComBegin(), 1);
    EXPECT_FALSE(plat::regKeyExists(HKEY_CURRENT_USER, "Software\\Classes"));
    EXPECT_EQ(plat::getEnvOr("OAPERUSERTLIBREG", "unset"), "unset");
    ASSERT_EQ(plat::regSetString(HKEY_CLASSES_ROOT, "CLSID\\{x}", "", "m"), ERROR_SUCCESS);
    EXPECT_TRUE(plat::regKeyExists(HKEY_LOCAL_MACHINE, "Software\\Classes\\CLSID\\{x}"));
    EXPECT_EQ(perUserComEnd(), 1);
}

TEST_F(RegistryScope, PerUserRegistrationMapsTheClassesRoot) {
    ASSERT_TRUE(plat::putEnv("KVN_QUARO_DISABLE_ADMIN_MODE", "1"));
    EXPECT_EQ(perUserComBegin(), ERROR_SUCCESS);
    EXPECT_TRUE(plat::regKeyExists(HKEY_CURRENT_USER, "SOFTWARE\\CLASSES\\CLSID"));
    EXPECT_EQ(plat::getEnvOr("OAPERUSERTLIBREG"), "1");
    // New classes go to the user while the mapping holds...
    ASSERT_EQ(plat::regSetString(HKEY_CLASSES_ROOT, "Kelbor.Test\\CLSID", "", "{u}"), ERROR_SUCCESS);
    EXPECT_TRUE(plat::regKeyExists(HKEY_CURRENT_USER, "Software\\Classes\\Kelbor.Test\\CLSID"));
    EXPECT_FALSE(plat::regKeyExists(HKEY_LOCAL_MACHINE, "Software\\Classes\\Kelbor.Test"));
    // The mapping has to be undone before the next write, which would otherwise go to the user's
    // hive as well.
    EXPECT_EQ(perUserComEnd(), ERROR_SUCCESS);
    // ...and to the machine once it is undone, unless the user has that class already.
    ASSERT_EQ(plat::regSetString(HKEY_CLASSES_ROOT, "Other.Test", "", "{m}"), ERROR_SUCCESS);
    EXPECT_TRUE(plat::regKeyExists(HKEY_LOCAL_MACHINE, "Software\\Classes\\Other.Test"));
}

TEST_F(RegistryScope, DeleteTree) {
    std::string missing = "Software\\Missing\\Key";
    // A key that does not exist counts as deleted, so the result is 1, and the caller's path
    // string must come back unchanged.
    EXPECT_EQ(regDeleteTree(HKEY_CURRENT_USER, missing), 1);
    EXPECT_EQ(missing, "Software\\Missing\\Key");
    EXPECT_EQ(regDeleteTreeCopy(HKEY_CURRENT_USER, "Software\\Missing"), 1);

    // T gets branches of different depth, a\b\c, a\d and e, so the deletion has to descend and
    // come back up; Keep is a sibling that must survive.
    for (const char* key : {"Software\\T\\a\\b\\c", "Software\\T\\a\\d", "Software\\T\\e", "Software\\Keep"})
        ASSERT_EQ(plat::regSetString(HKEY_CURRENT_USER, key, "v", key), ERROR_SUCCESS);
    ASSERT_EQ(plat::regSetString(HKEY_CURRENT_USER, "Software\\T", "top", "1"), ERROR_SUCCESS);
    std::string path = "Software\\T";
    EXPECT_EQ(regDeleteTree(HKEY_CURRENT_USER, path), 1);
    EXPECT_EQ(path, "Software\\T");
    EXPECT_FALSE(plat::regKeyExists(HKEY_CURRENT_USER, "Software\\T"));
    std::vector<std::string> left;
    ASSERT_EQ(plat::regSubkeys(HKEY_CURRENT_USER, "Software", left), ERROR_SUCCESS);
    // An exact comparison also shows that the earlier calls on Software\Missing did not create
    // that key.
    EXPECT_EQ(left, std::vector<std::string>{"Keep"});

    // A key without subkeys, and a path given with a trailing separator.
    EXPECT_EQ(regDeleteTreeCopy(HKEY_CURRENT_USER, "Software\\Keep"), 1);
    ASSERT_EQ(plat::regSetString(HKEY_CURRENT_USER, "Software\\U\\v", "", "x"), ERROR_SUCCESS);
    EXPECT_EQ(regDeleteTreeCopy(HKEY_CURRENT_USER, "Software\\U\\"), 1);
    EXPECT_FALSE(plat::regKeyExists(HKEY_CURRENT_USER, "Software\\U"));

    // The root itself is never emptied.
    EXPECT_EQ(regDeleteTreeCopy(HKEY_CURRENT_USER, ""), 0);
    EXPECT_TRUE(plat::regKeyExists(HKEY_CURRENT_USER, "Software"));
}

TEST_F(RegistryScope, SetDefaultValue) {
    // None of the keys on this path exist yet, so the call has to create them all. Success is 1
    // here, while the plat calls report ERROR_SUCCESS.
    EXPECT_EQ(regSetDefaultValue(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{c}\\LocalServer32", "/opt/k.exe"), 1);
    plat::RegValue value;
    ASSERT_EQ(plat::regRead(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{c}\\LocalServer32", "", value),
              ERROR_SUCCESS);
    EXPECT_EQ(value.type, REG_SZ);
    // The path has 10 characters; the explicit length of 11 keeps the terminator in the expected
    // string.
    EXPECT_EQ(value.data, std::string("/opt/k.exe", 11));  // with its NUL
    EXPECT_EQ(regSetDefaultValue(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{c}\\LocalServer32", "/b"), 1);
    std::string text;
    ASSERT_EQ(plat::regGetString(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{c}\\LocalServer32", "", text),
              ERROR_SUCCESS);
    EXPECT_EQ(text, "/b");
}

}  // namespace
