// The program itself, started from an argument vector as a user's command line would: with a
// library named it processes it and ends without anyone answering its dialog (on the screen
// under the test run's X server, or headless without one).
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/base/process.h"
#include "testsupport/sandbox.h"

namespace {

std::string fixture(const std::string& name) { return testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/" + name); }

class ProgramTest : public testsupport::SandboxTest {};

TEST_F(ProgramTest, ExpandsThenFixesAndEnds) {
    const std::string libs = sandbox.folder("libs");
    sandbox.file("libs/a.slb", fixture("broken.slb"));
    const std::string program = std::string(SUITE_BIN_DIR) + "/glyphkeep";
    ASSERT_EQ(::access(program.c_str(), X_OK), 0) << program;
    {
        plat::Process p;
        plat::StartOptions o;
        o.arguments = {program, "/x", "libs/a.slb"};
        o.folder = sandbox.path();
        ASSERT_EQ(p.start(o), 0);
        int code = -1;
        ASSERT_TRUE(p.waitForExit(60000, &code));
        EXPECT_EQ(code, 0);
    }
    EXPECT_EQ(sandbox.read("libs/a.lst"), "R.sym \tR\nC.sym \tC\nRV.sym \tRV\n");
    {
        plat::Process p;
        plat::StartOptions o;
        o.arguments = {program, "-f", libs + "/a.slb"};
        ASSERT_EQ(p.start(o), 0);
        int code = -1;
        ASSERT_TRUE(p.waitForExit(60000, &code));
        EXPECT_EQ(code, 0);
    }
    EXPECT_EQ(sandbox.read("libs/a.slb"), fixture("good.slb"));
}

TEST_F(ProgramTest, FixingEveryFileOfADesignFolderTouchesOnlyItsLibraries) {
    const std::string designText =
        "*version 16.6 0\nu 40\n@attributes\n@index\npageloc 1 0 63 main\n@status\n*page 1 0 0 0 iB\n@parts\n"
        "block 5 blocksym5 500 300 h\n*symbol blocksym5\nd \n*end blocksym\n";
    sandbox.file("design/b_top.sch", designText);
    sandbox.file("design/a.slb", fixture("broken.slb"));
    const std::string program = std::string(SUITE_BIN_DIR) + "/glyphkeep";
    plat::Process p;
    plat::StartOptions o;
    o.arguments = {program, "/f", "*"};
    o.folder = sandbox / "design";
    ASSERT_EQ(p.start(o), 0);
    int code = -1;
    ASSERT_TRUE(p.waitForExit(60000, &code));
    EXPECT_EQ(sandbox.read("design/b_top.sch"), designText);
    EXPECT_FALSE(::access((sandbox / "design/b_top.lst").c_str(), F_OK) == 0);
    EXPECT_EQ(sandbox.read("design/a.slb"), fixture("good.slb"));
}

}  // namespace
