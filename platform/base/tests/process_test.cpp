/*
 * Starts real child programs through plat::Process and checks how their start, readiness, exit and
 * output are reported; the show command taken from the environment and the single-instance lock
 * are covered too. The first argument given to the peer program picks its behaviour, and the tests
 * judge it from outside, by its exit code, its window or the file it wrote. Tests that look for
 * another process's window call connectProcesses first. A start answers 0 or an errno value, and
 * death by a signal reads as 128 plus the signal's number.
 */
#include "platform/base/atomicfile.h"
#include "platform/base/instance.h"
#include "platform/base/tests/xproctest.h"
#include "platform/base/xproc_internal.h"

#include <sys/stat.h>
#include <sys/wait.h>

using namespace xproctest;

namespace {

// The start value must come from the same monotonicMs clock. The subtraction is unsigned, so a
// start later than now would give a huge number instead of a negative one.
std::uint64_t elapsedSince(std::uint64_t start) { return plat::detail::monotonicMs() - start; }

using StartingPrograms = CrossProcessTest;

// The start blocks for up to 10 s until the window exists, so the FindWindow after it needs no
// retry. The child reports what it received in its window title.
TEST_F(StartingPrograms, HiddenProgramSeesParentAndTheWaitEndsWhenItsWindowExists) {
    ASSERT_EQ(0, plat::connectProcesses());
    // The blank in the folder's name shows that the path reaches the child whole.
    const std::string folder = root + "/work folder";
    ASSERT_TRUE(plat::makeFolders(folder));
    plat::StartOptions o;
    o.arguments = {peerPath(), "report", "ReportClass"};
    o.folder = folder;
    o.environment = {"PARENT=1a2b"};
    o.showCommand = SW_HIDE;
    o.readyTimeoutMs = 10000;
    plat::Process p;
    ASSERT_EQ(0, p.start(o));
    EXPECT_EQ(plat::ReadyState::Ready, p.readyState());
    // SW_HIDE is 0, hence show=0. The title is matched as a whole, so a wrong show command,
    // variable or folder makes FindWindow return 0.
    const std::string title = "show=0 parent=1a2b folder=" + folder;
    const HWND h = FindWindow("ReportClass", title.c_str());
    EXPECT_NE(0u, h);
    EXPECT_EQ(0, SendMessage(h, WM_CLOSE, 0, 0));
    int code = -1;
    EXPECT_TRUE(p.waitForExit(5000, &code));
    EXPECT_EQ(0, code);
}

TEST_F(StartingPrograms, ReadyWaitTimesOutCleanly) {
    plat::StartOptions o;
    o.arguments = {peerPath(), "silent", "20000"};
    o.readyTimeoutMs = 200;
    plat::Process p;
    const std::uint64_t start = plat::detail::monotonicMs();
    ASSERT_EQ(0, p.start(o));
    EXPECT_EQ(plat::ReadyState::TimedOut, p.readyState());
    // The lower bound lies 10 ms under the 200 ms timeout to leave room for rounding between
    // clocks.
    EXPECT_GE(elapsedSince(start), 190u);
    EXPECT_LT(elapsedSince(start), 1000u);
    // Running out of time does not end the program: it still runs, so the test has to kill it.
    EXPECT_FALSE(p.ended());
    EXPECT_FALSE(p.waitForExit(50));
    ::kill(p.pid(), SIGKILL);
    int code = -1;
    EXPECT_TRUE(p.waitForExit(5000, &code));
    // SIGKILL is 9, so the code is 137.
    EXPECT_EQ(128 + SIGKILL, code);
    // Once the program has ended, a further wait for readiness answers Exited and not TimedOut.
    EXPECT_EQ(plat::ReadyState::Exited, p.waitUntilReady(100));
}

TEST_F(StartingPrograms, TerminateEndsAProgramThatStillRuns) {
    plat::StartOptions o;
    o.arguments = {peerPath(), "silent", "20000"};
    plat::Process p;
    ASSERT_EQ(0, p.start(o));
    const std::uint64_t start = plat::detail::monotonicMs();
    EXPECT_TRUE(p.terminate());
    EXPECT_LT(elapsedSince(start), 5000u);
    // The exit code is there without a waitForExit, so terminate has also collected the program's
    // end.
    EXPECT_EQ(128 + SIGKILL, p.exitCode());
    EXPECT_TRUE(p.terminate());  // an ended program: nothing more to do
}

TEST_F(StartingPrograms, ProgramThatEndsBeforeItIsReadyEndsTheWait) {
    plat::StartOptions o;
    o.arguments = {peerPath(), "exit", "3"};
    o.readyTimeoutMs = 10000;
    plat::Process p;
    const std::uint64_t start = plat::detail::monotonicMs();
    // Ending early is no failed start: start still returns 0, and the readiness state tells what
    // happened.
    ASSERT_EQ(0, p.start(o));
    EXPECT_EQ(plat::ReadyState::Exited, p.readyState());
    EXPECT_LT(elapsedSince(start), 5000u);
    EXPECT_TRUE(p.ended());
    EXPECT_EQ(3, p.exitCode());
}

TEST_F(StartingPrograms, ArgumentsArriveAsTheyStandWithoutAShell) {
    const std::string out = root + "/args.txt";
    // A shell would change or split these: quotes, a variable, separators and backticks. The empty
    // last argument must arrive too and not be dropped.
    const std::vector<std::string> args = {"args", out, "two words", "\"quoted\"", "$HOME", "a;b|c", "`x`", ""};
    plat::StartOptions o;
    o.arguments = {peerPath()};
    o.arguments.insert(o.arguments.end(), args.begin(), args.end());
    plat::Process p;
    ASSERT_EQ(0, p.start(o));
    int code = -1;
    ASSERT_TRUE(p.waitForExit(10000, &code));
    EXPECT_EQ(0, code);
    // The peer writes its own path first and then one argument to a line, so the empty last
    // argument shows as a bare line end.
    std::string expected = peerPath() + "\n";
    for (const auto& a : args) expected += a + "\n";
    std::string written;
    ASSERT_EQ(0, plat::readWholeFile(out, written));
    EXPECT_EQ(expected, written);
}

TEST_F(StartingPrograms, BareNamesAreLookedUpAlongThePath) {
    const std::string bin = root + "/bin";
    ASSERT_TRUE(plat::makeFolders(bin));
    ASSERT_EQ(0, ::symlink(peerPath().c_str(), (bin + "/kelbor-peer").c_str()));
    const std::string oldPath = plat::getEnvOr("PATH");
    // The first folder does not exist, so the lookup has to go on to the second one.
    plat::putEnv("PATH", root + "/nothing-here:" + bin);
    plat::StartOptions o;
    o.arguments = {"kelbor-peer", "exit", "7"};
    plat::Process p;
    // The result is kept and checked after PATH is restored, because a failing ASSERT leaves the
    // test at once and the changed PATH would reach the tests after it.
    const int rc = p.start(o);
    plat::putEnv("PATH", oldPath);
    ASSERT_EQ(0, rc);
    int code = -1;
    EXPECT_TRUE(p.waitForExit(10000, &code));
    EXPECT_EQ(7, code);
}

TEST_F(StartingPrograms, FailedStartsSayWhy) {
    const std::string noExec = root + "/not-a-program";
    ASSERT_EQ(0, plat::writeFileAtomic(noExec, "data"));
    struct Case {
        std::vector<std::string> arguments;
        std::string folder;
        std::vector<std::string> environment;
        int error;
    };
    // A missing working folder gives the same ENOENT as a missing program. A file that exists but
    // may not be executed gives EACCES. An environment entry needs an equals sign with a name
    // before it, else EINVAL.
    const Case cases[] = {
        {{}, "", {}, EINVAL},
        {{root + "/missing"}, "", {}, ENOENT},
        {{"kelbor-no-such-program-anywhere"}, "", {}, ENOENT},
        {{peerPath(), "exit", "0"}, root + "/no-folder", {}, ENOENT},
        {{noExec}, "", {}, EACCES},
        {{peerPath(), "exit", "0"}, "", {"NOEQUALS"}, EINVAL},
        {{peerPath(), "exit", "0"}, "", {"=value"}, EINVAL},
    };
    for (const auto& c : cases) {
        plat::StartOptions o;
        o.arguments = c.arguments;
        o.folder = c.folder;
        o.environment = c.environment;
        plat::Process p;
        EXPECT_EQ(c.error, p.start(o)) << (c.arguments.empty() ? "-" : c.arguments[0]);
        // A failed start leaves no process id behind.
        EXPECT_EQ(0, p.pid());
    }
}

// A program given an output file writes both its outputs there, in the order written, into a file
// only its user can read; an output file that cannot be made fails the start with the reason.
TEST_F(StartingPrograms, AnOutputFileTakesBothOutputs) {
    const std::string output = root + "/output.txt";
    plat::StartOptions o;
    // The line to the error output comes between two to the standard output, so the file has the
    // right order only if neither output overwrites or delays the other.
    o.arguments = {"/bin/sh", "-c", "echo one; echo two >&2; echo three; exit 4"};
    o.outputFile = output;
    plat::Process p;
    ASSERT_EQ(0, p.start(o));
    int code = -1;
    ASSERT_TRUE(p.waitForExit(10000, &code));
    EXPECT_EQ(4, code);
    std::string written;
    ASSERT_EQ(0, plat::readWholeFile(output, written));
    EXPECT_EQ("one\ntwo\nthree\n", written);
    struct stat st {};
    ASSERT_EQ(0, ::stat(output.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);

    // The options are used again with one change, so the missing folder is the sole reason for the
    // failure.
    o.outputFile = root + "/no-folder/output.txt";
    plat::Process missing;
    EXPECT_EQ(ENOENT, missing.start(o));
    EXPECT_EQ(0, missing.pid());
}

TEST_F(StartingPrograms, DetachedProgramsLeaveNoZombie) {
    // The id is kept outside the block because the Process object is gone when the child is looked
    // for.
    int pid = 0;
    {
        plat::StartOptions o;
        o.arguments = {peerPath(), "exit", "0"};
        plat::Process p;
        ASSERT_EQ(0, p.start(o));
        pid = p.pid();
    }  // dropped while it may still run
    // With WNOHANG, waitpid answers 0 while the child still runs; the loop keeps servicing the
    // wait sources for up to 5 s meanwhile.
    const std::uint64_t start = plat::detail::monotonicMs();
    while (::waitpid(pid, nullptr, WNOHANG) == 0 && elapsedSince(start) < 5000) plat::serviceWaitSources(50);
    // Reaped by the loop: it is no child of ours any more.
    EXPECT_EQ(-1, ::waitpid(pid, nullptr, WNOHANG));
    EXPECT_EQ(ECHILD, errno);
}

TEST(StartupShowCommand, IsTakenOnceFromTheEnvironment) {
    struct Case {
        const char* value;
        int expected;
    };
    // Win32 show commands end at 11, so 12 falls back to the default just as text and an empty
    // value do.
    const Case cases[] = {
        {"0", SW_HIDE}, {"7", SW_SHOWMINNOACTIVE}, {"12", SW_SHOWDEFAULT}, {"x", SW_SHOWDEFAULT}, {"", SW_SHOWDEFAULT}};
    for (const auto& c : cases) {
        plat::putEnv("KELBOR_SHOW_COMMAND", c.value);
        EXPECT_EQ(c.expected, plat::takeStartupShowCommand()) << c.value;
        // The first call used the value up, so a second one gets the default.
        EXPECT_EQ(SW_SHOWDEFAULT, plat::takeStartupShowCommand());
    }
}

using SingleInstances = CrossProcessTest;

TEST_F(SingleInstances, SecondInstanceFindsTheFirst) {
    plat::SingleInstance first("draft well");
    EXPECT_TRUE(first.first());
    // Tries the lock in a forked child, which can answer only through its exit status: 1 for
    // first, 0 for not. A child that crashes counts as not first because of WIFEXITED.
    auto runsAsFirst = [](const std::string& program) {
        const pid_t pid = ::fork();
        // _exit leaves without running the exit handlers and stream flushes copied from the test
        // program.
        if (pid == 0) ::_exit(plat::SingleInstance(program).first() ? 1 : 0);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 1;
    };
    // The lock goes by program name: the held name is refused while another is free.
    EXPECT_FALSE(runsAsFirst("draft well"));
    EXPECT_TRUE(runsAsFirst("heraldo"));
    // Started programs do not inherit the lock.
    plat::StartOptions o;
    o.arguments = {peerPath(), "silent", "20000"};
    plat::Process child;
    ASSERT_EQ(0, child.start(o));
    // The child is still running here. Had it inherited the lock, the name would stay taken after
    // this release.
    first.release();
    EXPECT_TRUE(runsAsFirst("draft well"));
    ::kill(child.pid(), SIGKILL);
    child.waitForExit(5000);

    // The first instance's window may come a little after its lock.
    ASSERT_EQ(0, plat::connectProcesses());
    EXPECT_EQ(0u, plat::findRunningInstance("InstanceClass", "Viewer", 50));
    startPeer({"serve", "InstanceClass", "Viewer"}, -1);
    EXPECT_NE(0u, plat::findRunningInstance("InstanceClass", "Viewer", 10000));
}

}  // namespace
