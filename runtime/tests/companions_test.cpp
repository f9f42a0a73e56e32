#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/registry.h"
#include "platform/base/system.h"
#include "runtime/companions.h"
#include "runtime/tests/settingstest.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string>& messages() {
    static std::vector<std::string> list;
    return list;
}
std::vector<std::string>& reports() {
    static std::vector<std::string> list;
    return list;
}

int recordingEmitter(std::string* out, const char* module, unsigned long id, const char* p1, const char* p2) {
    *out = std::string(module) + "-" + std::to_string(id) + " " + p1 + " " + p2;
    messages().push_back(*out);
    return 0;
}
void recordReport(const char* text) { reports().push_back(text); }

constexpr const char* classId = "E0AADA7D-FDB7-437F-AE07-8FB00DDA6544";  // the simulator's row
const std::string entry = std::string("Software\\Classes\\CLSID\\{") + classId + "}";

// Server registration as an ordinary user (HKEY_CURRENT_USER), with the outcome texts recorded.
class CompanionServers : public settingsTest {
protected:
    void SetUp() override {
        settingsTest::SetUp();
        ASSERT_TRUE(plat::putEnv("KVN_QUARO_DISABLE_ADMIN_MODE", "1"));
        messages().clear();
        reports().clear();
        setServerMessageText(recordingEmitter);
    }
    void TearDown() override {
        setServerMessageText(nullptr);
        settingsTest::TearDown();
    }

    std::string installed(const std::string& folder, const std::string& file) {
        sandbox.folder("install/tools/" + folder);
        return sandbox.file("install/tools/" + folder + "/" + file, "server");
    }
    void registerAs(HKEY root, const std::string& value, const char* serverKey = "LocalServer32") {
        ASSERT_EQ(plat::regSetString(root, entry + "\\" + serverKey, "", value), ERROR_SUCCESS);
    }
};

TEST_F(CompanionServers, ClassEntryNamesTheFile) {
    std::string path = installed("kelbor", "kelbor.exe");
    fs::create_symlink(sandbox / "install", sandbox / "linked");
    std::string upper = path;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const struct {
        std::string value;
        int registered;
    } cases[] = {
        {path, 1},
        {upper, 1},
        {"\"" + path + "\"", 1},
        {sandbox.path() + "/linked/tools/kelbor/kelbor.exe", 1},
        {sandbox.path() + "/install/tools/kelbor/../kelbor/kelbor.exe", 1},
        {sandbox.path() + "/old/kelbor.exe", 0},
    };
    for (const auto& c : cases) {
        registerAs(HKEY_CURRENT_USER, c.value);
        ASSERT_EQ(plat::regSetString(HKEY_CURRENT_USER, entry + "\\ProgID", "", "Kelbor.Simulator"), ERROR_SUCCESS);
        EXPECT_EQ(comServerRegistered(classId, "LocalServer32", path.c_str()), c.registered) << c.value;
        // A stale entry goes with all its subkeys; a good one stays.
        EXPECT_EQ(plat::regKeyExists(HKEY_CURRENT_USER, entry + "\\ProgID"), c.registered == 1) << c.value;
    }
    // The server key is missing: the entry goes.
    registerAs(HKEY_CURRENT_USER, path, "InprocServer32");
    EXPECT_EQ(comServerRegistered(classId, "LocalServer32", path.c_str()), 0);
    EXPECT_FALSE(plat::regKeyExists(HKEY_CURRENT_USER, entry));
    // No entry at all: 0 and nothing else.
    EXPECT_EQ(comServerRegistered(classId, "LocalServer32", path.c_str()), 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(CompanionServers, StartUpWalkChecksEveryServer) {
    std::string simulator = installed("kelbor", "kelbor.exe");
    std::string viewer = installed("kelbor", "wavor.exe");
    installed("bin", "kvoserver.exe");
    registerAs(HKEY_CURRENT_USER, simulator);  // registered already
    const std::string viewerEntry = "Software\\Classes\\CLSID\\{8FF73A85-5A6B-4B4F-A038-0DCFE3F76FC5}";
    ASSERT_EQ(plat::regSetString(HKEY_CURRENT_USER, viewerEntry + "\\LocalServer32", "", "/elsewhere/wavor.exe"),
              ERROR_SUCCESS);

    EXPECT_EQ(registerLocalServers(0, 1, recordReport), 1);
    // The stale viewer entry is gone; the registration step ran for it and for the server that had no
    // entry, and said that nothing was registered. Missing server files are passed over in silence.
    EXPECT_TRUE(plat::regKeyExists(HKEY_CURRENT_USER, entry));
    EXPECT_FALSE(plat::regKeyExists(HKEY_CURRENT_USER, viewerEntry));
    const std::vector<std::string> expected = {
        "QOCOMMN-11078 user " + viewer,
        "QOCOMMN-11078 user " + sandbox.path() + "/install/tools/bin/kvoserver.exe",
    };
    EXPECT_EQ(reports(), expected);
    EXPECT_EQ(messages(), expected);

    // Without a callback the texts are still made (and logged by the emitter), not reported.
    reports().clear();
    messages().clear();
    EXPECT_EQ(registerLocalServers(0, 1, nullptr), 1);
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_TRUE(reports().empty());
    // Forced, the registration step runs for the registered server too.
    messages().clear();
    EXPECT_EQ(registerLocalServers(1, 1, nullptr), 1);
    EXPECT_EQ(messages().size(), 3u);
    // Without an emitter no text is made at all.
    setServerMessageText(nullptr);
    EXPECT_EQ(registerLocalServers(0, 1, recordReport), 1);
    EXPECT_TRUE(reports().empty());
}

TEST_F(CompanionServers, RowsThatAreNeverRegistered) {
    std::string path = installed("dev_gen", "kelbor.exe");
    registerAs(HKEY_CURRENT_USER, "/elsewhere/kelbor.exe");
    EXPECT_EQ(registerServerRow(0, 1, "EXE", path.c_str(), classId, "LocalServer32", recordReport), 0);
    EXPECT_TRUE(plat::regKeyExists(HKEY_CURRENT_USER, entry));  // not even looked at

    // The running program's own row is skipped.
    std::string self = fs::path(plat::programPath()).filename().string();
    installed("kelbor", self);
    const serverRow rows[] = {{"EXE", "kelbor", self, "LocalServer32", classId}};
    EXPECT_EQ(registerServerTable(0, 1, rows, 1, recordReport), 1);
    EXPECT_TRUE(plat::regKeyExists(HKEY_CURRENT_USER, entry));

    // Unknown kinds do nothing; the other kinds have no step here either.
    std::string control = installed("kelbor", "k.ocx");
    EXPECT_EQ(registerServerRow(0, 1, "ZIP", control.c_str(), classId, "InprocServer32", recordReport), 0);
    EXPECT_EQ(registerOcxServer(1, control.c_str(), recordReport), 0);  // no systemroot: silent
    ASSERT_TRUE(plat::putEnv("systemroot", "C:\\Windows"));
    EXPECT_EQ(registerOcxServer(1, control.c_str(), recordReport), 0);
    EXPECT_EQ(registerDllServer(0, control.c_str(), recordReport), 0);
    EXPECT_EQ(registerDllServer(0, (sandbox / "missing.dll").c_str(), recordReport), 0);
    EXPECT_EQ(registerExeServer(1, (sandbox / "missing.exe").c_str(), recordReport), 0);
    EXPECT_EQ(reports().size(), 2u);
}

TEST_F(CompanionServers, ScopeFollowsTheAdministratorSwitch) {
    std::string path = installed("kelbor", "kelbor.exe");
    ASSERT_TRUE(plat::unsetEnv("KVN_QUARO_DISABLE_ADMIN_MODE"));
    const bool admin = ::geteuid() == 0;
    const HKEY own = admin ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    const HKEY other = admin ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    registerAs(HKEY_LOCAL_MACHINE, "/old/kelbor.exe");
    registerAs(HKEY_CURRENT_USER, "/old/kelbor.exe");
    EXPECT_EQ(comServerRegistered(classId, "LocalServer32", path.c_str()), 0);
    EXPECT_FALSE(plat::regKeyExists(own, entry));
    EXPECT_TRUE(plat::regKeyExists(other, entry));
    EXPECT_EQ(registerExeServer(1, path.c_str(), recordReport), 0);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0], std::string("QOCOMMN-11078 ") + (admin ? "admin " : "user ") + path);

    // The switch makes an administrator an ordinary user: the user's classes are checked.
    ASSERT_TRUE(plat::putEnv("KVN_QUARO_DISABLE_ADMIN_MODE", "1"));
    registerAs(HKEY_LOCAL_MACHINE, "/old/kelbor.exe");
    registerAs(HKEY_CURRENT_USER, "/old/kelbor.exe");
    EXPECT_EQ(comServerRegistered(classId, "LocalServer32", path.c_str()), 0);
    EXPECT_FALSE(plat::regKeyExists(HKEY_CURRENT_USER, entry));
    EXPECT_TRUE(plat::regKeyExists(HKEY_LOCAL_MACHINE, entry));
}

TEST_F(CompanionServers, BuildFolderFirstThenInstallRoot) {
    // BINROOTDIR names the folder whose "wint" is the running program's folder.
    fs::create_directories(sandbox / "build");
    fs::create_directory_symlink(plat::programFolder(), sandbox / "build/wint");
    ASSERT_TRUE(plat::putEnv("BINROOTDIR", sandbox / "build"));
    std::string path = installed("kelbor", "kelbor.exe");
    const serverRow rows[] = {{"EXE", "kelbor", "kelbor.exe", "LocalServer32", classId}};

    // Registered to the build folder's file: found at the first look.
    registerAs(HKEY_CURRENT_USER, sandbox.path() + "/build/wint/kelbor.exe");
    EXPECT_EQ(registerServerTable(0, 1, rows, 1, recordReport), 1);
    EXPECT_TRUE(plat::regKeyExists(HKEY_CURRENT_USER, entry));
    EXPECT_TRUE(reports().empty());

    // Not there: the installed file is tried next.
    registerAs(HKEY_CURRENT_USER, "/old/kelbor.exe");
    EXPECT_EQ(registerServerTable(0, 1, rows, 1, recordReport), 1);
    EXPECT_FALSE(plat::regKeyExists(HKEY_CURRENT_USER, entry));
    EXPECT_EQ(reports(), std::vector<std::string>{"QOCOMMN-11078 user " + path});
}

}  // namespace
