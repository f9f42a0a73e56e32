#include "workspace/engine/librarycontext.h"

#include <gtest/gtest.h>

#include <string>

#include "testsupport/sandbox.h"
#include "workspace/engine/library.h"

namespace {

int notified = 0;
int countNotify() { return ++notified; }

class LibraryContextTest : public testsupport::SandboxTest {
protected:
    void TearDown() override { RemoveIniFileContext(); }
};

TEST_F(LibraryContextTest, LoadsTheSearchPathNotifiesEachLoadAndForgetsItWhenRemoved) {
    notified = 0;
    const std::string ini = sandbox.file("kelbor.ini", "[KELBOR]\nLIBPATH=\"/opt/kelbor/lib\";/home/u/my libs\\parts\n");
    EXPECT_EQ(GetIniFileContext(), nullptr);
    SetIniFileContext(ini.c_str(), &countNotify);
    EXPECT_EQ(notified, 1);
    EXPECT_STREQ(GetIniFileContext(), ini.c_str());
    EXPECT_EQ(librarySearchPathText(), "\"/opt/kelbor/lib\";\"/home/u/my libs/parts\"");
    EXPECT_TRUE(isSystemLibraryPath("/home/u/my libs/parts/"));

    // A later call without a path keeps the stored one and the callback, and loads again.
    SetIniFileContext(nullptr, nullptr);
    EXPECT_EQ(notified, 2);
    EXPECT_STREQ(GetIniFileContext(), ini.c_str());

    RemoveIniFileContext();
    EXPECT_FALSE(hasIniFileContext());
    EXPECT_EQ(librarySearchPathText(), "");
    EXPECT_STREQ(GetIniFileContext(), ini.c_str());

    // Without LIBPATH the context stays unloaded, but the client still hears of the load.
    const std::string bare = sandbox.file("bare.ini", "[KELBOR]\nOTHER=1\n");
    SetIniFileContext(bare.c_str(), &countNotify);
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(librarySearchPathText(), "");
}

}  // namespace
