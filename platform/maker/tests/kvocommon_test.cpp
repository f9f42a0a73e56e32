#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/base/system.h"
#include "testsupport/sandbox.h"
#include "platform/maker/kvocommon.h"

namespace {

namespace fs = std::filesystem;

std::string takeRoot() {
    char* root = kvoGetInstallRoot();
    std::string text = root ? root : "<none>";
    std::free(root);
    return text;
}

class KvoCommon : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        testsupport::SandboxTest::SetUp();
        dir = sandbox.path();  // HOME is dir + "/home"
        sandbox.unsetEnv(kvoInstallRootVariable);
    }
    std::string dir;
};

TEST_F(KvoCommon, InstallRoot) {
    // The variable names the root; a trailing separator is dropped.
    ASSERT_TRUE(plat::putEnv(kvoInstallRootVariable, dir + "/install/"));
    EXPECT_EQ(takeRoot(), dir + "/install");
    // Without it, the root is known once the library is initialised: above the program's folder.
    ASSERT_TRUE(plat::unsetEnv(kvoInstallRootVariable));
    char name[] = "kvo_root.exe";
    char* argv[] = {name, nullptr};
    int argc = 1;
    kvoInit(&argc, argv);
    EXPECT_EQ(takeRoot(), fs::path(plat::programFolder()).parent_path().string());
    ASSERT_TRUE(plat::putEnv(kvoInstallRootVariable, ""));  // empty: not named
    EXPECT_EQ(takeRoot(), fs::path(plat::programFolder()).parent_path().string());
}

TEST_F(KvoCommon, SearchHomeTreeThenInstallRoot) {
    ASSERT_TRUE(plat::putEnv(kvoInstallRootVariable, dir + "/install"));
    fs::create_directories(dir + "/home/kvosetup/F/1");
    fs::create_directories(dir + "/install/F/1/only");
    fs::create_directories(dir + "/install/F/1");
    kvoSearchHandle handle = nullptr;
    ASSERT_EQ(kvoInitSearchPath(&handle), 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_NE(kvoInitSearchPath(nullptr), 0);

    char buffer[256];
    ASSERT_EQ(kvoFindOnSearchPath(handle, "F/1", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, (dir + "/home/kvosetup/F/1").c_str());
    ASSERT_EQ(kvoFindOnSearchPath(handle, "F\\1\\only", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, (dir + "/install/F/1/only").c_str());
    EXPECT_NE(kvoFindOnSearchPath(handle, "F/none", buffer, sizeof buffer), 0);
    EXPECT_NE(kvoFindOnSearchPath(handle, "", buffer, sizeof buffer), 0);

    // A full path that does not fit is not found, and nothing is written past the buffer.
    char small[8];
    std::memset(small, '#', sizeof small);
    EXPECT_NE(kvoFindOnSearchPath(handle, "F/1", small, 4), 0);
    EXPECT_EQ(small[0], '\0');
    EXPECT_EQ(small[4], '#');

    // Without HOME only the install root is searched.
    ASSERT_TRUE(plat::unsetEnv("HOME"));
    ASSERT_EQ(kvoFindOnSearchPath(handle, "F/1", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, (dir + "/install/F/1").c_str());
}

}  // namespace
