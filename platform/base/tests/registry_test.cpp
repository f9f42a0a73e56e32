/*
 * Drives a registry kept in text files through the Win32 Reg calls and the shorter plat::reg
 * functions. The user's root is stored in user.reg and the machine's in machine.reg, both below a
 * folder that the fixture sets through KELBOR_REGISTRY_ROOT before it resets the handles. Several
 * tests read or write these files directly, so they fix the stored format as well as the calls'
 * results. The later ones put damage into a store on purpose, and check that it is reported and
 * that the readable part survives.
 */
#include "platform/base/registry.h"

#include "filetest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

using namespace std::string_literals;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(plat::putEnv("KELBOR_REGISTRY_ROOT", dir.file("reg")));
        // Comes after the root is set, so that a test starts with no handle left over from another
        // store.
        plat::regResetHandles();
    }
    // Tests may leave keys open; the reset here keeps those handles from reaching the next test.
    void TearDown() override { plat::regResetHandles(); }

    // Makes the missing keys along the path too. A failure is noted with EXPECT, because gtest's
    // ASSERT cannot be used in a function that returns a value; the caller then goes on with
    // whatever the handle holds.
    HKEY create(HKEY root, const char* path, REGSAM access = KEY_ALL_ACCESS) {
        HKEY k = 0;
        EXPECT_EQ(ERROR_SUCCESS,
                  RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &k, nullptr));
        return k;
    }
    // Stores exactly the bytes given. A text gets its closing NUL only if the caller puts it into
    // the data, as in "x\0"s.
    static LONG set(HKEY k, const char* name, DWORD type, const std::string& data) {
        return RegSetValueEx(k, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<DWORD>(data.size()));
    }
    // The value's type and bytes, or the error code as text.
    static std::string query(HKEY k, const char* name, DWORD* typeOut = nullptr) {
        DWORD type = 0, size = 0;
        // Asks without a buffer first to learn the size; the second call then fetches that many
        // bytes.
        LONG rc = RegQueryValueEx(k, name, nullptr, &type, nullptr, &size);
        if (rc != ERROR_SUCCESS) return "error " + std::to_string(rc);
        std::string data(size, '\0');
        rc = RegQueryValueEx(k, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
        if (rc != ERROR_SUCCESS) return "error " + std::to_string(rc);
        if (typeOut) *typeOut = type;
        // The second call may change the size, so the text is cut to what it reported.
        return data.substr(0, size);
    }

    FileSandbox dir;
};

}  // namespace

TEST_F(RegistryTest, EveryValueKindRoundTripsThroughTheStoreFile) {
    struct Kind {
        const char* name;
        DWORD type;
        std::string data;
    };
    // The rows after the ordinary kinds are those a store could easily mend by mistake: a list
    // with no strings, a text without its NUL, a number of two bytes and an unknown type without
    // data. All must come back with the same bytes and type.
    const Kind kinds[] = {
        {"CmdLine", REG_SZ, " a \"b\" C:\\x\\y \n\t\xe9\0"s},
        {"", REG_SZ, "default\0"s},
        {"Path", REG_EXPAND_SZ, "%HOME%\\lib\0"s},
        {"List", REG_MULTI_SZ, "one\0two words\0\0"s},
        {"NoStrings", REG_MULTI_SZ, "\0"s},
        {"Count", REG_DWORD, "\x2a\0\0\x80"s},
        {"Blob", REG_BINARY, "\0\x01\xff"s},
        {"Bare", REG_SZ, "no terminator"s},
        {"Short", REG_DWORD, "\x01\x02"s},
        {"Odd", 0x12345, ""s},
    };
    HKEY k = create(HKEY_CURRENT_USER, "software\\Quaro\\Kelbor Bridge\\16.6.0\\Kelbor");
    for (const Kind& v : kinds) ASSERT_EQ(ERROR_SUCCESS, set(k, v.name, v.type, v.data)) << v.name;
    ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(k));

    HKEY again = 0;
    // Opens the key in other capitals, so the lookup must ignore case. The 32-bit view flag must
    // not lead to a different key.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\quaro\\KELBOR BRIDGE\\16.6.0\\kelbor", 0,
                                          KEY_READ | KEY_WOW64_32KEY, &again));
    for (const Kind& v : kinds) {
        DWORD type = 0;
        EXPECT_EQ(v.data, query(again, v.name, &type)) << v.name;
        EXPECT_EQ(v.type, type) << v.name;
    }
    // A null name and an empty one both mean the key's default value.
    EXPECT_EQ("default\0"s, query(again, nullptr));
    RegCloseKey(again);

    const std::string store = dir.read("reg/user.reg");
    // The header keeps the spelling the key was made with, not that of the later open.
    EXPECT_NE(std::string::npos, store.find("[software\\Quaro\\Kelbor Bridge\\16.6.0\\Kelbor]\n"));
    // Quotes and backslashes get a backslash, and control bytes are written as \x and two digits.
    // The byte e9 stays as it is, and the closing NUL is implied by the sz form.
    EXPECT_NE(std::string::npos, store.find("\"CmdLine\"=sz:\" a \\\"b\\\" C:\\\\x\\\\y \\x0a\\x09\xe9\"\n"));
    EXPECT_NE(std::string::npos, store.find("\"List\"=multi:\"one\",\"two words\"\n"));
    // The bytes 2a 00 00 80 are a number with its lowest byte first, hence 8000002a.
    EXPECT_NE(std::string::npos, store.find("\"Count\"=dword:8000002a\n"));
    // The sz form implies a closing NUL, so a text stored without one is kept as raw bytes with
    // its type number, 1 for REG_SZ.
    EXPECT_NE(std::string::npos, store.find("\"Bare\"=hex(1):"));
    EXPECT_EQ("", dir.read("reg/machine.reg"));  // the machine scope is a file of its own
}

TEST_F(RegistryTest, QueryBufferRules) {
    HKEY k = create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvan\\Shared");
    ASSERT_EQ(ERROR_SUCCESS, set(k, "KelborConfigFile", REG_SZ, "/opt/k/Kelbor.ini\0"s));
    ASSERT_EQ(ERROR_SUCCESS, set(k, "Bare", REG_SZ, "abc"));
    char buf[32];
    // The size goes in as the room in the buffer and comes out as the bytes the value needs.
    DWORD type = 0, size = 4;
    EXPECT_EQ(ERROR_MORE_DATA,
              RegQueryValueEx(k, "kelborconfigfile", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size));
    // The path has 17 characters, and its NUL makes 18.
    EXPECT_EQ(18u, size);
    EXPECT_EQ(REG_SZ, type);
    // Set again before the next call, because the last one overwrote it.
    size = sizeof buf;
    EXPECT_EQ(ERROR_SUCCESS,
              RegQueryValueEx(k, "KelborConfigFile", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size));
    EXPECT_STREQ("/opt/k/Kelbor.ini", buf);
    // A text stored without its NUL still reads as a terminated text when there is room.
    std::memset(buf, '#', sizeof buf);
    size = sizeof buf;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(k, "Bare", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size));
    // The size stays at the 3 stored bytes. The NUL comes on top, and since the buffer was filled
    // with marks, the call must have written it.
    EXPECT_EQ(3u, size);
    EXPECT_STREQ("abc", buf);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueEx(k, "missing", nullptr, &type, nullptr, &size));
    // A buffer without a size cannot be filled within bounds and is refused. With both left out,
    // as below, the call just tells whether the value exists.
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              RegQueryValueEx(k, "Bare", nullptr, &type, reinterpret_cast<BYTE*>(buf), nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(k, "Bare", nullptr, nullptr, nullptr, nullptr));
}

TEST_F(RegistryTest, OpenCreateAndAccess) {
    HKEY k = 0;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvan", 0, KEY_READ, &k));
    // A failed open leaves no handle that could be used by mistake.
    EXPECT_EQ(0u, k);
    DWORD how = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvan\\A", 0, nullptr, 0, KEY_ALL_ACCESS,
                                            nullptr, &k, &how));
    EXPECT_EQ(REG_CREATED_NEW_KEY, how);
    HKEY same = 0;
    // Other capitals and a backslash at the end still name the same key, so it is opened and not
    // made.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_LOCAL_MACHINE, "software\\quorvan\\a\\", 0, nullptr, 0, KEY_READ,
                                            nullptr, &same, &how));
    EXPECT_EQ(REG_OPENED_EXISTING_KEY, how);
    // Each open gives a handle of its own, with its own access rights.
    EXPECT_NE(k, same);
    // The right to write belongs to the handle: this one was opened for reading, though k may
    // write to the same key.
    EXPECT_EQ(ERROR_ACCESS_DENIED, set(same, "v", REG_SZ, "x\0"s));
    HKEY sub = 0;
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegCreateKeyEx(same, "new", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegCreateKeyEx(k, "new", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr));
    // A path starts below its root, so a leading backslash is an error and is not skipped.
    EXPECT_EQ(ERROR_BAD_PATHNAME, RegOpenKeyEx(HKEY_LOCAL_MACHINE, "\\SOFTWARE", 0, KEY_READ, &sub));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(same));
    // A closed handle is gone at once, for a second close as well as for the write below.
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(same));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegSetValueEx(same, "v", 0, REG_SZ, nullptr, 0));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(HKEY_LOCAL_MACHINE));
}

TEST_F(RegistryTest, EnumeratesSubkeysInNameOrderAndValuesInSetOrder) {
    HKEY k = create(HKEY_CURRENT_USER, "Software\\Enum");
    // Made out of order and in mixed case, so that the sorted result cannot come from the order of
    // creation.
    for (const char* n : {"beta", "Alpha", "gamma", "ALPHA2"}) RegCloseKey(create(k, n));
    for (const char* n : {"zed", "Ann", "mid"}) set(k, n, REG_DWORD, "\x01\0\0\0"s);
    std::vector<std::string> names;
    char name[64];
    for (DWORD i = 0;; ++i) {
        // The call replaces the size with the name's length, so it is set to the full buffer again
        // on each turn.
        DWORD size = sizeof name;
        LONG rc = RegEnumKeyEx(k, i, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(ERROR_SUCCESS, rc);
        EXPECT_EQ(std::strlen(name), size);
        names.push_back(name);
    }
    // Sorting ignores case, and the shorter name comes first. By plain byte values ALPHA2 would
    // stand before Alpha.
    EXPECT_EQ((std::vector<std::string>{"Alpha", "ALPHA2", "beta", "gamma"}), names);
    // Alpha has 5 characters and needs 6 bytes with its NUL, so 5 is one too few.
    DWORD small = 5;
    EXPECT_EQ(ERROR_MORE_DATA, RegEnumKeyEx(k, 0, name, &small, nullptr, nullptr, nullptr, nullptr));

    names.clear();
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name, type = 0, number = 0, dataSize = sizeof number;
        LONG rc = RegEnumValue(k, i, name, &size, nullptr, &type, reinterpret_cast<BYTE*>(&number), &dataSize);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(ERROR_SUCCESS, rc);
        EXPECT_EQ(REG_DWORD, type);
        EXPECT_EQ(1u, number);
        names.push_back(name);
    }
    // Values keep the order they were set in, unlike the subkeys.
    EXPECT_EQ((std::vector<std::string>{"zed", "Ann", "mid"}), names);
    std::vector<std::string> viaPlat;
    EXPECT_EQ(ERROR_SUCCESS, plat::regSubkeys(HKEY_CURRENT_USER, "software\\enum", viaPlat));
    EXPECT_EQ(4u, viaPlat.size());
}

TEST_F(RegistryTest, DeletesValuesKeysAndTrees) {
    HKEY k = create(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{1234}");
    RegCloseKey(create(k, "LocalServer32\\deeper\\still"));
    set(k, "v", REG_SZ, "x\0"s);
    // Value names ignore case: V removes v, and the second deletion finds nothing.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteValue(k, "V"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValue(k, "v"));

    // A key with subkeys goes only as a whole tree.
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKey(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{1234}"));
    // The lowest key has no subkeys, so it can be deleted alone, by a path of several parts below
    // the handle.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKey(k, "LocalServer32\\deeper\\still"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKey(k, "LocalServer32\\deeper\\still"));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteTree(HKEY_CURRENT_USER, "software\\classes\\clsid\\{1234}"));
    EXPECT_FALSE(plat::regKeyExists(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{1234}"));
    // The tree goes from the named key downward; the key above it stays.
    EXPECT_TRUE(plat::regKeyExists(HKEY_CURRENT_USER, "Software\\Classes\\CLSID"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteTree(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{1234}"));
    // The handle on the deleted key says so.
    EXPECT_EQ(ERROR_KEY_DELETED, set(k, "v", REG_SZ, "x\0"s));
    HKEY sub = 0;
    EXPECT_EQ(ERROR_KEY_DELETED, RegOpenKeyEx(k, "LocalServer32", 0, KEY_READ, &sub));
    // A null subkey empties the key itself; a root cannot be deleted.
    HKEY classes = create(HKEY_CURRENT_USER, "Software\\Classes");
    set(classes, "", REG_SZ, "x\0"s);
    // The key and its handle stay valid, so the next calls can look into the emptied key.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteTree(classes, nullptr));
    std::vector<std::string> left;
    EXPECT_EQ(ERROR_SUCCESS, plat::regSubkeys(classes, "", left));
    EXPECT_TRUE(left.empty());
    // 2 is ERROR_FILE_NOT_FOUND: the default value went along with the subkeys.
    EXPECT_EQ("error 2", query(classes, ""));
    // The empty path names the root itself.
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegDeleteKey(HKEY_CURRENT_USER, ""));
}

TEST_F(RegistryTest, ClassesRootPrefersUserClassesAndFollowsOverride) {
    // htmlfile exists for the machine alone and txtfile in both places, so the reads below show
    // both the fallback and the user's precedence.
    plat::regSetString(HKEY_LOCAL_MACHINE, "Software\\Classes\\htmlfile\\shell\\open\\command", "", "browser \"%1\"");
    plat::regSetString(HKEY_LOCAL_MACHINE, "Software\\Classes\\txtfile", "", "machine");
    plat::regSetString(HKEY_CURRENT_USER, "Software\\Classes\\txtfile", "", "user");
    std::string text;
    EXPECT_EQ(ERROR_SUCCESS, plat::regGetString(HKEY_CLASSES_ROOT, "htmlfile\\shell\\open\\command", "", text));
    EXPECT_EQ("browser \"%1\"", text);
    EXPECT_EQ(ERROR_SUCCESS, plat::regGetString(HKEY_CLASSES_ROOT, "TXTFILE", "", text));
    EXPECT_EQ("user", text);
    // New keys go to the machine's classes.
    EXPECT_EQ(ERROR_SUCCESS, plat::regSetString(HKEY_CLASSES_ROOT, "CLSID\\{A}", "", "m"));
    EXPECT_TRUE(plat::regKeyExists(HKEY_LOCAL_MACHINE, "Software\\Classes\\CLSID\\{A}"));
    // Mapped onto the user's classes, the root sees and writes only those.
    HKEY userClasses = create(HKEY_CURRENT_USER, "Software\\Classes");
    ASSERT_EQ(ERROR_SUCCESS, RegOverridePredefKey(HKEY_CLASSES_ROOT, userClasses));
    // The mapping has to hold after the handle it was made with is closed.
    RegCloseKey(userClasses);
    EXPECT_EQ(ERROR_SUCCESS, plat::regSetString(HKEY_CLASSES_ROOT, "CLSID\\{B}", "", "u"));
    EXPECT_TRUE(plat::regKeyExists(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{B}"));
    // htmlfile belongs to the machine, so it is hidden while the mapping lasts.
    EXPECT_FALSE(plat::regKeyExists(HKEY_CLASSES_ROOT, "htmlfile"));
    // A zero key ends the mapping and brings back the joint view.
    ASSERT_EQ(ERROR_SUCCESS, RegOverridePredefKey(HKEY_CLASSES_ROOT, 0));
    EXPECT_TRUE(plat::regKeyExists(HKEY_CLASSES_ROOT, "htmlfile"));
    // Only a predefined root can be mapped; this number is none.
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegOverridePredefKey(0x1234, 0));
}

TEST_F(RegistryTest, TypedForms) {
    EXPECT_EQ(ERROR_SUCCESS, plat::regSetDword(HKEY_CURRENT_USER,
                                               "Software\\Quaro\\Workspace Manager\\16.6.0\\Settings", "MainHwnd", 77));
    DWORD n = 0;
    EXPECT_EQ(ERROR_SUCCESS, plat::regGetDword(HKEY_CURRENT_USER,
                                               "software\\quaro\\workspace manager\\16.6.0\\settings", "mainhwnd", n));
    EXPECT_EQ(77u, n);
    // The empty text is left out when the list is read below, since an empty text marks the end of
    // such a list; b after it must not be lost.
    EXPECT_EQ(ERROR_SUCCESS, plat::regSetMultiString(HKEY_CURRENT_USER, "S", "M", {"a", "", "b"}));
    std::vector<std::string> texts;
    EXPECT_EQ(ERROR_SUCCESS, plat::regGetMultiString(HKEY_CURRENT_USER, "S", "M", texts));
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), texts);
    std::string text;
    EXPECT_EQ(ERROR_SUCCESS, plat::regGetString(HKEY_CURRENT_USER, "S", "M", text));
    // Reading a list as a single text gives its first entry.
    EXPECT_EQ("a", text);
    // The typed reads do not convert: a list is no number, and the number read next is no text.
    EXPECT_EQ(ERROR_UNSUPPORTED_TYPE, plat::regGetDword(HKEY_CURRENT_USER, "S", "M", n));
    EXPECT_EQ(ERROR_UNSUPPORTED_TYPE,
              plat::regGetString(HKEY_CURRENT_USER, "software\\quaro\\workspace manager\\16.6.0\\settings", "MainHwnd",
                                 text));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, plat::regGetString(HKEY_CURRENT_USER, "S", "none", text));
    // A missing key and a missing value give the same error.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, plat::regGetString(HKEY_CURRENT_USER, "none", "none", text));
    std::vector<std::string> names;
    EXPECT_EQ(ERROR_SUCCESS, plat::regValueNames(HKEY_CURRENT_USER, "S", names));
    EXPECT_EQ(std::vector<std::string>{"M"}, names);
    EXPECT_EQ(ERROR_SUCCESS, plat::regDeleteValue(HKEY_CURRENT_USER, "S", "m"));
    EXPECT_EQ(ERROR_SUCCESS, plat::regDeleteTree(HKEY_CURRENT_USER, "Software"));
    EXPECT_EQ(dir.file("reg/user.reg"), plat::registryStoreFile(HKEY_CURRENT_USER));
    // Key names keep every character but the separator.
    const std::string odd = "Software\\we[ir]d %41;\"x\" ";
    EXPECT_EQ(ERROR_SUCCESS, plat::regSetString(HKEY_CURRENT_USER, odd, "\\v\n", "1"));
    EXPECT_EQ(ERROR_SUCCESS, plat::regGetString(HKEY_CURRENT_USER, odd, "\\V\n", text));
    EXPECT_EQ("1", text);
    // The brackets would end the header early, so they become %5b and %5d. The percent sign
    // becomes %25, so that the %41 in the name is not read back as the letter A.
    EXPECT_NE(std::string::npos,
              dir.read("reg/user.reg").find("[Software\\we%5bir%5dd %2541;\"x\" ]\n\"\\\\v\\x0a\"=sz:\"1\"\n"));
}

TEST_F(RegistryTest, DamagedStoreIsReportedAndKeptAside) {
    plat::regSetString(HKEY_CURRENT_USER, "Software\\Good", "v", "kept");
    // The added line is neither a header nor a value, while all before it is sound.
    std::string damaged = dir.read("reg/user.reg") + "[Software\\Bad]\nthis is not a value\n";
    dir.write("reg/user.reg", damaged);

    HKEY k = 0;
    // Even a key that could be read whole is refused, so a caller cannot mistake the remains for
    // the full store.
    EXPECT_EQ(ERROR_BADDB, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Good", 0, KEY_READ, &k));
    std::string text;
    EXPECT_EQ(ERROR_BADDB, plat::regGetString(HKEY_CURRENT_USER, "Software\\Good", "v", text));
    // A change that changes nothing writes nothing.
    EXPECT_EQ(ERROR_BADDB,
              RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Good", 0, nullptr, 0, KEY_READ, nullptr, &k, nullptr));
    // The value already reads "kept", so there is nothing to write, and the call reports the
    // damage and leaves the file alone.
    EXPECT_EQ(ERROR_BADDB, plat::regSetString(HKEY_CURRENT_USER, "Software\\Good", "v", "kept"));
    EXPECT_EQ(damaged, dir.read("reg/user.reg"));
    // The machine scope is not touched by the user file's damage.
    EXPECT_EQ(ERROR_SUCCESS, plat::regSetString(HKEY_LOCAL_MACHINE, "Software\\M", "v", "1"));

    // A real change keeps the damaged file aside, then writes what could be read plus the change.
    EXPECT_EQ(ERROR_SUCCESS, plat::regSetString(HKEY_CURRENT_USER, "Software\\New", "v", "1"));
    std::string aside;
    // The name carries more after this beginning, so the folder is searched for the prefix.
    for (const auto& e : std::filesystem::directory_iterator(dir.file("reg"))) {
        if (e.path().filename().string().rfind("user.reg.damaged-", 0) == 0) aside = e.path().string();
    }
    ASSERT_FALSE(aside.empty());
    std::string asideBytes;
    ASSERT_EQ(0, plat::readWholeFile(aside, asideBytes));
    EXPECT_EQ(damaged, asideBytes);
    // The store has been written anew in sound form, so the reads that failed above now work.
    EXPECT_EQ(ERROR_SUCCESS, plat::regGetString(HKEY_CURRENT_USER, "Software\\Good", "v", text));
    EXPECT_EQ("kept", text);
    // The header of Bad was sound, so the key survives without the line that could not be read.
    EXPECT_TRUE(plat::regKeyExists(HKEY_CURRENT_USER, "Software\\Bad"));
    EXPECT_TRUE(plat::regKeyExists(HKEY_CURRENT_USER, "Software\\New"));

    // A store without its first line is damaged too.
    dir.write("reg/machine.reg", "[Software]\n");
    EXPECT_FALSE(plat::regKeyExists(HKEY_LOCAL_MACHINE, "Software"));
}

TEST_F(RegistryTest, TwoProcessesChangingDifferentValuesKeepAll) {
    constexpr int kWrites = 50;
    EXPECT_TRUE(runInChildren(2, [&](int p) {
        bool ok = true;
        for (int i = 0; i < kWrites; ++i) {
            // The call stands before "&& ok", so the remaining writes are still made after a
            // failed one.
            ok = plat::regSetDword(HKEY_CURRENT_USER, "Software\\P" + std::to_string(p), "v" + std::to_string(i),
                                   static_cast<DWORD>(i)) == ERROR_SUCCESS &&
                 ok;
        }
        return ok;
    }));
    for (int p = 0; p < 2; ++p) {
        std::vector<std::string> names;
        EXPECT_EQ(ERROR_SUCCESS, plat::regValueNames(HKEY_CURRENT_USER, "Software\\P" + std::to_string(p), names));
        // Both processes change the same file; had one written back an outdated copy, values of
        // the other would be missing here.
        EXPECT_EQ(static_cast<size_t>(kWrites), names.size());
    }
}

// A store nested far deeper than any real one must be refused as damaged, not crash every program
// that reads it (freeing or writing such a tree key by key would run out of stack).
TEST_F(RegistryTest, StoreDeeperThanTheLimitIsDamagedAndNeverCrashes) {
    std::string path;
    // One header of 100000 levels, each named k.
    for (int i = 0; i < 100000; ++i) path += i ? "\\k" : "k";
    ASSERT_TRUE(plat::makeFolders(dir.file("reg")));
    dir.write("reg/user.reg",
              "KELBOR REGISTRY 1\n[" + path + "]\n@=sz:\"deep\"\n[Software\\Good]\n\"v\"=sz:\"kept\"\n");
    std::string text;
    // The depth of one key makes the whole store count as damaged, so the sound key beside it is
    // refused too.
    EXPECT_EQ(ERROR_BADDB, plat::regGetString(HKEY_CURRENT_USER, "Software\\Good", "v", text));
    // A change keeps the damaged store aside and writes what lies within the limit.
    EXPECT_EQ(ERROR_SUCCESS, plat::regSetString(HKEY_CURRENT_USER, "Software\\New", "v", "1"));
    EXPECT_EQ(ERROR_SUCCESS, plat::regGetString(HKEY_CURRENT_USER, "Software\\Good", "v", text));
    EXPECT_EQ("kept", text);

    // The deepest key a store may hold is still read and written; one level more is refused.
    std::string limit;
    // 512 levels are the most that may be stored; the name with one more \d has 513.
    for (int i = 0; i < 512; ++i) limit += i ? "\\d" : "d";
    EXPECT_EQ(ERROR_SUCCESS, plat::regSetString(HKEY_CURRENT_USER, limit, "v", "bottom"));
    EXPECT_EQ(ERROR_SUCCESS, plat::regGetString(HKEY_CURRENT_USER, limit, "v", text));
    EXPECT_EQ("bottom", text);
    EXPECT_NE(ERROR_SUCCESS, plat::regSetString(HKEY_CURRENT_USER, limit + "\\d", "v", "too deep"));
    EXPECT_FALSE(plat::regKeyExists(HKEY_CURRENT_USER, limit + "\\d"));
    // The refused write must leave the store readable.
    EXPECT_EQ(ERROR_SUCCESS, plat::regGetString(HKEY_CURRENT_USER, "Software\\Good", "v", text));
}

// The writer spells control bytes of a key name as %HH; a header holding them raw (or a NUL) was
// not written by it and gives names that could never be opened.
TEST_F(RegistryTest, RawControlBytesInAKeyHeaderMakeTheStoreDamaged) {
    // The store file is written directly here, so its folder has to be made first.
    ASSERT_TRUE(plat::makeFolders(dir.file("reg")));
    // A tab, the byte 01, a NUL and the byte 7f. The s suffix keeps the NUL from ending the text.
    for (const std::string bad :
         {"[Software\\a\tb]"s, "[Software\\a\x01z]"s, "[Software\\a\0z]"s, "[Software\\a\x7fz]"s}) {
        // The first line and the value are sound, so the header is the one thing that can make the
        // store damaged.
        dir.write("reg/user.reg", "KELBOR REGISTRY 1\n" + bad + "\n\"v\"=sz:\"x\"\n");
        // Not even the plain parent key is found, as the damage closes the whole store to reading.
        EXPECT_FALSE(plat::regKeyExists(HKEY_CURRENT_USER, "Software")) << bad;
    }
    // Escaped, the same names are sound and come back as written.
    EXPECT_EQ(ERROR_SUCCESS, plat::regSetString(HKEY_CURRENT_USER, "Software\\a\tb", "v", "x"));
    // The tab is byte 09, hence %09 in the header.
    EXPECT_NE(std::string::npos, dir.read("reg/user.reg").find("[Software\\a%09b]"));
    std::string text;
    EXPECT_EQ(ERROR_SUCCESS, plat::regGetString(HKEY_CURRENT_USER, "Software\\a\tb", "v", text));
}
