// The program itself, started from an argument vector as a user's command line would: with a
// library named it processes it and ends without anyone answering its dialog (on the screen
// under the test run's X server, or headless without one).
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/process.h"
#include "testsupport/sandbox.h"

namespace {

std::string fixture(const std::string& name) {
    return testsupport::readFile(std::string(SUITE_TEST_FIXTURES) + "/" + name);
}

// Runs the program in `folder` with its standard error going to `errors`; its exit code, or -1.
int runWithErrors(const std::vector<std::string>& args, const std::string& folder, const std::string& errors) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, 2) < 0 || ::chdir(folder.c_str()) != 0) ::_exit(126);
        // A program that hangs is ended by the alarm (it outlives the exec) rather than the test.
        ::alarm(120);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A run of the program that fails: the arguments and what standard error must say.
struct refusal {
    std::vector<std::string> args;
    const char* said;
};

class ProgramTest : public testsupport::SandboxTest {
protected:
    // The program run in the sandbox with the refusal's arguments ends with 1 and says why.
    void expectRefused(const refusal& c) {
        std::vector<std::string> args{std::string(SUITE_BIN_DIR) + "/glyphkeep"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const std::string errors = sandbox / "errors.txt";
        EXPECT_EQ(runWithErrors(args, sandbox.path(), errors), 1) << c.args.back();
        EXPECT_NE(testsupport::readFile(errors).find(c.said), std::string::npos)
            << c.args.back() << ": " << testsupport::readFile(errors);
    }
};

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

// An automatic run ends without anyone reading its dialog: a library that fails says why on
// standard error and the program ends with a non-zero code.
TEST_F(ProgramTest, AutomaticRunReportsFatalErrorsAndFails) {
    sandbox.file("libs/noindex.slb", "*version 16.0 0\n*symbol R\nline\n");
    sandbox.file("libs/good.slb", fixture("good.slb"));
    sandbox.folder("libs/blocked.lst");  // the list file's name is taken by a folder
    sandbox.file("libs/blocked.slb", fixture("good.slb"));
    const refusal cases[] = {
        {{"/x", "libs/nosuch.slb"}, "Expand: fatal error: can't open library: "},
        {{"/x", "libs/noindex.slb"}, "Expand: fatal error: no index"},
        {{"/c", "/n", "libs/good.slb"}, "Compress: fatal error: can't open list file: "},
        {{"/f", "libs/blocked.slb"}, "Expand: fatal error: can't open listfile: "},
    };
    for (const refusal& c : cases) expectRefused(c);
    EXPECT_EQ(sandbox.read("libs/good.slb"), fixture("good.slb"));
    // A run that succeeds still ends with 0 and says nothing.
    const std::string program = std::string(SUITE_BIN_DIR) + "/glyphkeep";
    const std::string errors = sandbox / "errors.txt";
    EXPECT_EQ(runWithErrors({program, "/f", "libs/good.slb"}, sandbox.path(), errors), 0);
    EXPECT_EQ(testsupport::readFile(errors).find("error"), std::string::npos) << testsupport::readFile(errors);
}

// A flag the program does not know: the usage on standard error, a non-zero exit, and the
// library named with it untouched (no member files, no list file).
TEST_F(ProgramTest, AnUnknownFlagIsRefusedWithTheUsageAndNothingIsWritten) {
    sandbox.file("libs/a.slb", fixture("broken.slb"));
    const std::string program = std::string(SUITE_BIN_DIR) + "/glyphkeep";
    const std::string errors = sandbox / "errors.txt";
    EXPECT_EQ(runWithErrors({program, "-q", "libs/a.slb"}, sandbox.path(), errors), 2);
    const std::string said = testsupport::readFile(errors);
    EXPECT_NE(said.find("unknown flag \"-q\""), std::string::npos) << said;
    EXPECT_NE(said.find("Usage: glyphkeep"), std::string::npos) << said;
    EXPECT_EQ(sandbox.read("libs/a.slb"), fixture("broken.slb"));
    EXPECT_FALSE(::access((sandbox / "libs/a.lst").c_str(), F_OK) == 0);
}

// A pipe, folder or device named as a library, list or member is refused at once with its name:
// the program never waits in an open for a writer that does not come.
TEST_F(ProgramTest, AnythingButARegularFileIsRefusedWithoutWaiting) {
    sandbox.folder("libs");
    ASSERT_EQ(0, ::mkfifo((sandbox / "libs/pipe.slb").c_str(), 0600));
    ASSERT_EQ(0, ::mkfifo((sandbox / "libs/listed.lst").c_str(), 0600));
    sandbox.file("libs/listed.slb", fixture("good.slb"));
    ASSERT_EQ(0, ::mkfifo((sandbox / "libs/member.sym").c_str(), 0600));
    sandbox.file("libs/members.lst", "member.sym \tR\n");
    sandbox.folder("libs/folder.slb");
    const refusal cases[] = {
        {{"/x", "libs/pipe.slb"}, "Expand: fatal error: can't open library: "},
        {{"/x", "libs/folder.slb"}, "Expand: fatal error: can't open library: "},
        {{"/c", "/n", "libs/listed.slb"}, "Compress: fatal error: can't open list file: "},
        {{"/c", "/n", "libs/members.slb"}, "Compress: fatal error: can't open: "},
    };
    for (const refusal& c : cases) expectRefused(c);
    EXPECT_EQ(sandbox.read("libs/listed.slb"), fixture("good.slb"));
    EXPECT_FALSE(::access((sandbox / "libs/members.slb").c_str(), F_OK) == 0);
}

// A library that ends inside a member (a copy cut short) is an error naming the member, which is
// not written nor listed, so that a compress after it cannot pack the cut member as sound.
TEST_F(ProgramTest, AMemberCutShortIsAnErrorAndIsNotWritten) {
    const std::string whole = fixture("good.slb");
    const std::size_t insideC = whole.find("p 1 0 10 1") + 4;
    const std::string cuts[] = {whole.substr(0, insideC), whole.substr(0, whole.find('\n', insideC) + 1)};
    const std::string program = std::string(SUITE_BIN_DIR) + "/glyphkeep";
    for (const std::string& cut : cuts) {
        SCOPED_TRACE(cut.size());
        sandbox.file("libs/cut.slb", cut);
        for (const char* member : {"libs/R.sym", "libs/C.sym"}) std::remove((sandbox / member).c_str());
        const std::string errors = sandbox / "errors.txt";
        EXPECT_EQ(runWithErrors({program, "/x", "libs/cut.slb"}, sandbox.path(), errors), 1);
        EXPECT_NE(testsupport::readFile(errors).find("symbol C is cut short"), std::string::npos)
            << testsupport::readFile(errors);
        EXPECT_EQ(sandbox.read("libs/cut.lst"), "R.sym \tR\n");
        EXPECT_FALSE(::access((sandbox / "libs/C.sym").c_str(), F_OK) == 0);
        EXPECT_EQ(sandbox.read("libs/cut.slb"), cut);
    }
}

// Links in the library's folder where the expand puts its list file and a member file: each gives
// way to the file the expand writes, and what they led to outside the folder stays as it was.
TEST_F(ProgramTest, ExpandReplacesLinksInTheLibrarysFolderAndNeverWritesThroughThem) {
    sandbox.file("libs/a.slb", fixture("broken.slb"));
    const std::string kept = sandbox.file("outside/kept.txt", "not a list\n");
    ASSERT_EQ(0, ::symlink(kept.c_str(), (sandbox / "libs/a.lst").c_str()));
    ASSERT_EQ(0, ::symlink((sandbox / "outside/made.sym").c_str(), (sandbox / "libs/R.sym").c_str()));
    const std::string program = std::string(SUITE_BIN_DIR) + "/glyphkeep";
    const std::string errors = sandbox / "errors.txt";
    EXPECT_EQ(runWithErrors({program, "/x", "libs/a.slb"}, sandbox.path(), errors), 0) << testsupport::readFile(errors);
    EXPECT_EQ(sandbox.read("outside/kept.txt"), "not a list\n");
    EXPECT_FALSE(::access((sandbox / "outside/made.sym").c_str(), F_OK) == 0);
    struct stat st {};
    for (const char* own : {"libs/a.lst", "libs/R.sym"}) {
        ASSERT_EQ(::lstat((sandbox / own).c_str(), &st), 0) << own;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << own;
    }
    EXPECT_EQ(sandbox.read("libs/a.lst"), "R.sym \tR\nC.sym \tC\nRV.sym \tRV\n");
}

// A settings file of random bytes, or a folder in its place, named with "-i": the run says what is
// wrong on standard error, does its work with the defaults and leaves the file as it was.
TEST_F(ProgramTest, ADamagedSettingsFileIsNamedAndLeftAsItIs) {
    std::string noise(400, '\0');
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 61 + 11) % 256);
    const struct {
        const char* what;
        std::string path;
        const char* said;
    } cases[] = {
        {"random bytes", sandbox.file("noise.ini", noise), " is damaged: "},
        {"a folder", sandbox.folder("folder.ini"), " is a folder, not a settings file."},
    };
    const std::string program = std::string(SUITE_BIN_DIR) + "/glyphkeep";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sandbox.file("libs/a.slb", fixture("broken.slb"));
        const std::string errors = sandbox / "errors.txt";
        EXPECT_EQ(runWithErrors({program, "-i", c.path, "/f", "libs/a.slb"}, sandbox.path(), errors), 0);
        const std::string said = testsupport::readFile(errors);
        EXPECT_NE(said.find("The settings file " + c.path + c.said), std::string::npos) << said;
        EXPECT_EQ(sandbox.read("libs/a.slb"), fixture("good.slb"));
    }
    EXPECT_EQ(sandbox.read("noise.ini"), noise);
}

// Asked for the screen where there is none, the program says so and ends with a failure, having
// touched nothing: a caller never takes the run for done.
TEST_F(ProgramTest, WithoutTheDisplayItFailsAndWritesNothing) {
    sandbox.file("libs/a.slb", fixture("broken.slb"));
    plat::Process p;
    plat::StartOptions o;
    o.arguments = {std::string(SUITE_BIN_DIR) + "/glyphkeep", "/x", "libs/a.slb"};
    o.folder = sandbox.path();
    o.environment = {"KELBOR_UI_BACKEND=screen", "DISPLAY=:4093"};
    ASSERT_EQ(p.start(o), 0);
    int code = 0;
    ASSERT_TRUE(p.waitForExit(60000, &code));
    EXPECT_NE(code, 0);
    EXPECT_FALSE(::access((sandbox / "libs/a.lst").c_str(), F_OK) == 0);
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

// A symbol library of `count` members P00001, P00002...; member `large` (when not 0) holds
// `largeBytes` bytes, the others a few lines each.
std::string manyMembers(int count, int large = 0, std::size_t largeBytes = 0) {
    std::string text = "*version 16.0 0\n@index\n";
    char name[16];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(name, sizeof name, "P%05d", i);
        text += std::string("*symbol ") + name + "\nd 0 0 40 10\nl 0 5 40 5\np 1 0 5 1\n";
        if (i == large)
            for (std::size_t n = 0; n < largeBytes; n += 14) text += "l 0 5 40 5 0\n";
    }
    return text;
}

// The names in a folder, those of the suite's atomic temporaries left out.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// /x where a member file cannot be written (the file-size limit of the process stands for a disk
// that fills up at the 808th member; a small file system of its own, where the system lets a user
// make one, is a disk that is full): the run ends with the file named and the reason, and no
// member file or list file of the run stays beside the library.
TEST_F(ProgramTest, AnExpandThatCannotWriteAMemberNamesTheReasonAndLeavesNoFiles) {
    const std::string library = manyMembers(1000, 808, 64 << 10);
    sandbox.file("libs/big.slb", library);
    const std::string program = std::string(SUITE_BIN_DIR) + "/glyphkeep";
    const std::string errors = sandbox / "errors.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, 2) < 0 || ::chdir(sandbox.path().c_str()) != 0) ::_exit(126);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{32 << 10, 32 << 10};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
        ::alarm(120);
        ::execl(program.c_str(), program.c_str(), "/x", "libs/big.slb", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string said = testsupport::readFile(errors);
    EXPECT_NE(said.find("can't open: P00808.sym (the file is larger than the system allows"), std::string::npos)
        << said;
    EXPECT_EQ(namesIn(sandbox / "libs"), std::vector<std::string>{"big.slb"});
    EXPECT_EQ(sandbox.read("libs/big.slb"), library);

    // A full disk: a file system of 256 KiB of its own, where the system lets an ordinary user
    // make one (a namespace of the user's own); the library and what is left of the run are looked
    // at inside it.
    if (std::system("unshare -Urm true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no file system of our own to fill";
    sandbox.file(
        "small/script.sh",
        "set -e\nmount -t tmpfs -o size=256k tmpfs \"$1/disk\"\ncp \"$1/big.slb\" \"$1/disk/\"\n"
        "\"$2\" /x \"$1/disk/big.slb\" 2>\"$1/said.txt\" && echo 0 >\"$1/code.txt\" || echo $? >\"$1/code.txt\"\n"
        "ls -A \"$1/disk\" >\"$1/left.txt\"\n");
    sandbox.folder("small/disk");
    sandbox.file("small/big.slb", manyMembers(1800));
    const std::string command = "unshare -Urm sh " + (sandbox / "small/script.sh") + " " + (sandbox / "small") + " " +
                                program + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << testsupport::readFile(sandbox / "small/said.txt");
    EXPECT_EQ(testsupport::readFile(sandbox / "small/code.txt"), "1\n");
    const std::string full = testsupport::readFile(sandbox / "small/said.txt");
    EXPECT_NE(full.find(" (no space left on the disk"), std::string::npos) << full;
    EXPECT_EQ(testsupport::readFile(sandbox / "small/left.txt"), "big.slb\n");
}

// /f killed half-way (the members expanded, the list written, the library not yet rebuilt): none
// of the run's member files nor its list file is beside the library, which is as it was.
TEST_F(ProgramTest, AFixKilledHalfWayLeavesNothingBesideTheLibrary) {
    const std::string library = manyMembers(2000);
    sandbox.file("libs/big.slb", library);
    const std::string work = sandbox.folder("tmp");
    plat::Process p;
    plat::StartOptions o;
    o.arguments = {std::string(SUITE_BIN_DIR) + "/glyphkeep", "/f", "libs/big.slb"};
    o.folder = sandbox.path();
    o.environment = {"TMPDIR=" + work};
    ASSERT_EQ(p.start(o), 0);
    // Killed once the run has written member files (wherever it puts them).
    auto membersWritten = [&] {
        std::vector<std::string> places{sandbox / "libs"};
        for (const std::string& n : namesIn(work)) places.push_back(work + "/" + n);
        for (const std::string& place : places)
            for (const std::string& n : namesIn(place))
                if (n.size() > 4 && n.compare(n.size() - 4, 4, ".sym") == 0) return true;
        return false;
    };
    bool seen = false;
    for (int i = 0; i < 60000 && !seen && !p.ended(); ++i) {
        seen = membersWritten();
        if (!seen) ::usleep(1000);
    }
    ASSERT_TRUE(seen) << "the run wrote no member file";
    ::kill(p.pid(), SIGKILL);
    p.waitForExit(60000);
    for (const std::string& n : namesIn(sandbox / "libs"))
        EXPECT_TRUE(n == "big.slb" || n.rfind(".big.", 0) == 0) << n << " left beside the library";
    EXPECT_EQ(sandbox.read("libs/big.slb"), library);
}

}  // namespace
