#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/registry.h"
#include "platform/base/system.h"
#include "runtime/settingsfile.h"
#include "runtime/tests/settingstest.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* sharedKey = "SOFTWARE\\Quorvan\\Interchange\\16.6.0\\ProductConfiguration\\Shared";

bool isFolder(const std::string& path) { return fs::is_directory(path); }

// The same file named by a path of exactly `length` characters ("/." segments, then '/'s).
std::string padded(const std::string& file, size_t length) {
    std::string folder = file.substr(0, file.rfind('/'));
    std::string name = file.substr(file.rfind('/'));
    while (folder.size() + name.size() + 2 <= length) folder += "/.";
    while (folder.size() + name.size() < length) folder += '/';
    return folder + name;
}

using SettingsFile = settingsTest;

TEST_F(SettingsFile, UserCopyIsMadeOnceAndNeverOverwritten) {
    sandbox.folder("cfg");
    std::string installed = sandbox.file("cfg/my.ini", "[A]\nk=installed\n");
    ASSERT_TRUE(plat::putEnv("KELBORINIPATH", installed));

    EXPECT_EQ(kelborIniPath(), userCopy("my.ini"));
    EXPECT_EQ(testsupport::readFile(userCopy("my.ini")), "[A]\nk=installed\n");
    EXPECT_TRUE(isFolder(home() + "/kvosetup/Quaro_Kelbor/backup"));
    struct stat st {};
    ASSERT_EQ(::stat(userCopy("my.ini").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);

    // A newer installed file and the user's own changes: the copy stays the user's.
    sandbox.file("cfg/my.ini", "[A]\nk=newer\n");
    std::ofstream(userCopy("my.ini"), std::ios::app) << "user=1\n";
    EXPECT_EQ(kelborIniPath(), userCopy("my.ini"));
    EXPECT_EQ(testsupport::readFile(userCopy("my.ini")), "[A]\nk=installed\nuser=1\n");
    EXPECT_EQ(testsupport::readFile(installed), "[A]\nk=newer\n");
    // Nothing but the copy was left in its folder.
    int entries = 0;
    for (auto& e : fs::directory_iterator(home() + "/kvosetup/Quaro_Kelbor/16.6.0")) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(SettingsFile, RegistryKeyDecidesAlone) {
    sandbox.folder("cfg");
    std::string named = sandbox.file("cfg/Kelbor.ini", "[A]\n");
    ASSERT_TRUE(plat::putEnv("KELBORINIPATH", sandbox.file("cfg/other.ini", "[B]\n")));

    // A key with the value: the user's copy of the file it names (an existing copy is kept).
    ASSERT_EQ(plat::regSetString(HKEY_LOCAL_MACHINE, sharedKey, "KelborConfigFile", named), ERROR_SUCCESS);
    ASSERT_TRUE(plat::makeFolders(home() + "/kvosetup/Quaro_Kelbor/16.6.0"));
    std::ofstream(userCopy()) << "[mine]\n";
    EXPECT_EQ(kelborIniPath(), userCopy());
    EXPECT_EQ(testsupport::readFile(userCopy()), "[mine]\n");

    // The key without a usable value: no settings file, and the variable is not asked.
    const struct {
        const char* what;
        plat::RegValue value;
    } cases[] = {
        {"not text", {REG_DWORD, std::string("\x01\x00\x00\x00", 4)}},
        {"longer than 260", {REG_SZ, padded(named, 261)}},
        {"longer than 260, stored with its NUL", {REG_SZ, padded(named, 261) + '\0'}},
        {"names no file", {REG_SZ, sandbox / "cfg/missing.ini"}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(plat::regWrite(HKEY_LOCAL_MACHINE, sharedKey, "KelborConfigFile", c.value), ERROR_SUCCESS);
        EXPECT_EQ(kelborIniPath(), "") << c.what;
    }
    // 260 characters still do.
    ASSERT_EQ(plat::regSetString(HKEY_LOCAL_MACHINE, sharedKey, "KelborConfigFile", padded(named, 260)), ERROR_SUCCESS);
    EXPECT_EQ(kelborIniPath(), userCopy());
    ASSERT_EQ(plat::regDeleteValue(HKEY_LOCAL_MACHINE, sharedKey, "KelborConfigFile"), ERROR_SUCCESS);
    EXPECT_EQ(kelborIniPath(), "");
    ASSERT_EQ(plat::regDeleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE"), ERROR_SUCCESS);
    EXPECT_EQ(kelborIniPath(), userCopy("other.ini"));
}

TEST_F(SettingsFile, InstallRootThenTheUsersOwnFile) {
    sandbox.folder("install/tools/kelbor");
    EXPECT_EQ(kelborIniPath(), "");  // neither the root's file nor the user's
    // The user's own file is read whether or not there is an install root, as it is (no copy).
    const std::string own = plat::userConfigFolder() + "/Kelbor.ini";
    ASSERT_EQ(own, userSettingsFilePath());
    ASSERT_TRUE(plat::makeFolders(plat::userConfigFolder()));
    std::ofstream(own) << "[own]\n";
    EXPECT_EQ(kelborIniPath(), own);
    ASSERT_TRUE(plat::unsetEnv("KELBOR_INSTALL_ROOT"));
    EXPECT_EQ(kelborIniPath(), own);
    sandbox.useOwnInstallRoot("install");
    EXPECT_FALSE(isFolder(home() + "/kvosetup/Quaro_Kelbor/16.6.0"));
    // The installation's file comes first when there is one.
    sandbox.file("install/tools/kelbor/Kelbor.ini", "[root]\n");
    EXPECT_EQ(kelborIniPath(), userCopy());
    EXPECT_EQ(testsupport::readFile(userCopy()), "[root]\n");

    ASSERT_TRUE(plat::putEnv("KELBORINIPATH", sandbox / "nowhere.ini"));
    EXPECT_EQ(kelborIniPath(), "");
}

TEST_F(SettingsFile, WithoutHomeTheInstalledFileIsUsed) {
    std::string installed = sandbox.file("Kelbor.ini", "[A]\n");
    ASSERT_TRUE(plat::putEnv("KELBORINIPATH", installed));
    ASSERT_TRUE(plat::unsetEnv("HOME"));
    EXPECT_EQ(kelborIniPath(), installed);

    // The copy would be a folder that cannot be opened for appending: the installed file again.
    ASSERT_TRUE(plat::putEnv("HOME", home()));
    sandbox.folder("home/kvosetup/Quaro_Kelbor/16.6.0/Kelbor.ini");
    EXPECT_EQ(kelborIniPath(), installed);
}

TEST_F(SettingsFile, HomeFromHomeDriveAndHomePath) {
    std::string installed = sandbox.file("Kelbor.ini", "[A]\n");
    ASSERT_TRUE(plat::putEnv("KELBORINIPATH", installed));
    ASSERT_TRUE(plat::unsetEnv("HOME"));
    ASSERT_TRUE(plat::putEnv("HOMEDRIVE", sandbox.path()));
    ASSERT_TRUE(plat::putEnv("HOMEPATH", "/u"));
    sandbox.folder("u");
    EXPECT_EQ(kelborIniPath(), sandbox.path() + "/u/kvosetup/Quaro_Kelbor/16.6.0/Kelbor.ini");
    EXPECT_EQ(plat::getEnvOr("HOME"), sandbox.path() + "/u");

    // Without HOMEDRIVE the drive is "C:"; a HOMEPATH with a ':' stands alone.
    const struct {
        const char* drive;
        const char* homePath;
        const char* home;
    } cases[] = {{nullptr, "\\Users\\u", "C:\\Users\\u"}, {"D:", "E:\\x", "E:\\x"}, {"D:", "\\y", "D:\\y"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(plat::unsetEnv("HOME"));
        if (c.drive) ASSERT_TRUE(plat::putEnv("HOMEDRIVE", c.drive));
        else ASSERT_TRUE(plat::unsetEnv("HOMEDRIVE"));
        ASSERT_TRUE(plat::putEnv("HOMEPATH", c.homePath));
        std::string found;
        EXPECT_FALSE(homeSearch("Quaro_Kelbor", "Kelbor.ini", found));
        EXPECT_EQ(plat::getEnvOr("HOME"), c.home);
    }
}

TEST_F(SettingsFile, UnusableUserFolderFallsBackToAPrivateFolder) {
    std::string installed = sandbox.file("Kelbor.ini", "[A]\n");
    ASSERT_TRUE(plat::putEnv("KELBORINIPATH", installed));
    // Something that is not a folder stands where the version folder belongs.
    sandbox.folder("home/kvosetup/Quaro_Kelbor");
    sandbox.file("home/kvosetup/Quaro_Kelbor/16.6.0", "not a folder");

    std::string path = kelborIniPath();
    const std::string tmp = sandbox / "tmp";
    ASSERT_EQ(path.rfind(tmp + "/kvosetup-", 0), 0u) << path;
    ASSERT_GE(path.size(), std::string("/Quaro_Kelbor/16.6.0/Kelbor.ini").size());
    EXPECT_EQ(path.substr(path.size() - 31), "/Quaro_Kelbor/16.6.0/Kelbor.ini");
    EXPECT_EQ(testsupport::readFile(path), "[A]\n");

    std::string privateFolder = path.substr(0, path.size() - 31);
    struct stat st {};
    ASSERT_EQ(::lstat(privateFolder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_TRUE(isFolder(privateFolder + "/Quaro_Kelbor/backup"));
    // No shared name in the temporary folder: only the private folder was made there.
    EXPECT_FALSE(fs::exists(tmp + "/16.6.0"));
    EXPECT_FALSE(fs::exists(tmp + "/backup"));

    // The same process keeps its copy, with the changes made to it.
    std::ofstream(path, std::ios::app) << "k=v\n";
    EXPECT_EQ(kelborIniPath(), path);
    EXPECT_EQ(testsupport::readFile(path), "[A]\nk=v\n");
}

TEST_F(SettingsFile, SearchAlongTheSuiteFolders) {
    sandbox.folder("home/kvosetup/Quaro_Kelbor/16.6.0");
    sandbox.folder("install/Quaro_Kelbor/16.6.0");
    sandbox.file("install/Quaro_Kelbor/16.6.0/Kelbor.ini");
    std::string found;
    // The home tree comes first; the install root is searched after it.
    EXPECT_TRUE(homeSearch("Quaro_Kelbor", nullptr, found));
    EXPECT_EQ(found, home() + "/kvosetup/Quaro_Kelbor/16.6.0");
    EXPECT_TRUE(homeSearch("Quaro_Kelbor", "Kelbor.ini", found));
    EXPECT_EQ(found, sandbox.path() + "/install/Quaro_Kelbor/16.6.0/Kelbor.ini");
    found = "kept";
    EXPECT_FALSE(kvoSearch("Quaro_Kelbor/16.6.0/none.ini", found));
    EXPECT_EQ(found, "kept");

    // A copy that the search finds and the user may write is the copy.
    std::string installed = sandbox.file("Kelbor.ini", "[A]\n");
    std::string copy;
    EXPECT_TRUE(kvoUserCopy("Quaro_Kelbor", "16.6.0", installed.c_str(), copy));
    EXPECT_EQ(copy, sandbox.path() + "/install/Quaro_Kelbor/16.6.0/Kelbor.ini");
}

}  // namespace
