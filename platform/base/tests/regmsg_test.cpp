/*
 * Tests the numbers RegisterWindowMessage hands out and the private folder through which processes
 * agree on them. Each test starts with the runtime folder variable pointing into a fresh sandbox,
 * then checks return values, the table file or folder modes. The two-process tests bring a child's
 * numbers back as text through a pipe, which startChild opens and finishChild drains, and compare
 * them with the parent's. The folder tests change environment variables between calls of
 * plat::runtimeFolder and expect its answer to follow.
 */
#include "platform/base/atomicfile.h"
#include "testsupport/sandbox.h"
#include "platform/base/msgloop.h"
#include "platform/base/runtimedir.h"
#include "platform/base/system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::resetWindowsForTests();
        sandbox = std::make_unique<testsupport::Sandbox>();
        ASSERT_TRUE(sandbox->ok());
        root = sandbox->path();
        runtime = root + "/runtime";  // made by the code under test
        sandbox->setEnv(plat::kRuntimeFolderVariable, runtime);
    }
    void TearDown() override {
        plat::resetWindowsForTests();
        sandbox.reset();
    }
    // lstat looks at a link itself, not at its target. Failure gives 0, which matches no mode
    // expected here, so a missing path fails the check.
    static unsigned modeOf(const std::string& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }
    std::unique_ptr<testsupport::Sandbox> sandbox;
    std::string root;
    std::string runtime;
};

// Runs `body` in a child process and returns what it wrote to the pipe.
template <class Body>
pid_t startChild(Body body, int& readFd) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    // The child leaves by _exit, so it never runs the fixture's TearDown or destructors, which
    // belong to the parent.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        plat::resetWindowsForTests();  // nothing inherited from the parent's cache
        std::string out = body();
        // A short or failed write turns into exit code 1, which finishChild reports as a test
        // failure.
        ssize_t n = ::write(fds[1], out.data(), out.size());
        ::_exit(n == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    // The parent's write end is closed before this; left open, it would keep finishChild's read
    // from ever reaching end of file.
    readFd = fds[0];
    return pid;
}

// Reads to end of file before waiting, because a child blocked on a full pipe would never exit. It
// closes fd and reaps pid, so call it once per child.
std::string finishChild(pid_t pid, int fd) {
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    ::close(fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return out;
}

}  // namespace

using RegisteredMessages = RuntimeTest;

TEST_F(RegisteredMessages, SameNameSameNumberInAnotherProcess) {
    int fd = -1;
    pid_t pid = startChild(
        [] {
            const UINT first = RegisterWindowMessage("trowMsg16.6.0");
            const UINT second = RegisterWindowMessage("WM_DRAFTWORKS");
            return std::to_string(first) + " " + std::to_string(second);
        },
        fd);
    ASSERT_GT(pid, 0);
    // Waiting here lets the child register both names before the parent asks for either, which
    // fixes who gets which number.
    const std::string child = finishChild(pid, fd);

    const UINT draft = RegisterWindowMessage("wm_draftworks");  // case does not matter
    const UINT trow = RegisterWindowMessage("TROWMSG16.6.0");
    // The child's text is "49152 49153", decimal for C000 and C001. The parent asked in the
    // opposite order, so a match shows that the numbers don't depend on each process's own order.
    EXPECT_EQ(child, std::to_string(trow) + " " + std::to_string(draft));
    EXPECT_EQ(0xC000u, trow);
    EXPECT_EQ(0xC001u, draft);
    const UINT other = RegisterWindowMessage("WM_CWksTreeViewHeraldoerPrompt");
    EXPECT_EQ(0xC002u, other);
    EXPECT_EQ(other, RegisterWindowMessage("WM_CWksTreeViewHeraldoerPrompt"));

    std::string table;
    ASSERT_EQ(0, plat::readWholeFile(runtime + "/registered-messages", table));
    // The table keeps the spelling of the first registration, although the parent asked in another
    // case.
    EXPECT_EQ("C000 trowMsg16.6.0\nC001 WM_DRAFTWORKS\nC002 WM_CWksTreeViewHeraldoerPrompt\n", table);
    EXPECT_EQ(0600u, modeOf(runtime + "/registered-messages"));
}

TEST_F(RegisteredMessages, TwoProcessesRegisteringAtOnceAgree) {
    constexpr int kNames = 40;
    auto registerAll = [](bool backwards) {
        std::string out;
        for (int i = 0; i < kNames; ++i) {
            // The child counts up and the parent down: at i = 0 they ask for name0 and name39, so
            // each meets names the other may have added already.
            const int k = backwards ? kNames - 1 - i : i;
            out += std::to_string(k) + "=" +
                   std::to_string(RegisterWindowMessage(("name" + std::to_string(k)).c_str())) + "\n";
        }
        return out;
    };
    int fd = -1;
    pid_t pid = startChild([&] { return registerAll(false); }, fd);
    ASSERT_GT(pid, 0);
    registerAll(true);
    const std::string child = finishChild(pid, fd);

    std::set<UINT> numbers;
    for (int k = 0; k < kNames; ++k) {
        const UINT mine = RegisterWindowMessage(("NAME" + std::to_string(k)).c_str());
        EXPECT_NE(std::string::npos, child.find(std::to_string(k) + "=" + std::to_string(mine) + "\n")) << k;
        EXPECT_GE(mine, 0xC000u);
        // Two names sharing a number would leave the set smaller than kNames.
        numbers.insert(mine);
    }
    EXPECT_EQ(static_cast<size_t>(kNames), numbers.size());
}

TEST_F(RegisteredMessages, BadNamesAndADamagedTable) {
    EXPECT_EQ(0u, RegisterWindowMessage(nullptr));
    EXPECT_EQ(0u, RegisterWindowMessage(""));
    EXPECT_EQ(0u, RegisterWindowMessage("two\nlines"));
    // Asking for the folder also makes it, so the table below has somewhere to go.
    ASSERT_FALSE(plat::runtimeFolder().empty());
    // Of these lines just "C005 Known" is expected to count; the others have no valid number, one
    // below C000, or no name. The next new name gets C006, one past the highest, not the free
    // C000.
    ASSERT_EQ(0, plat::writeFileAtomic(runtime + "/registered-messages",
                                       "garbage\nC005 Known\n12 x\nBFFF below\nC00Z bad\r\nC001 \n"));
    EXPECT_EQ(0xC005u, RegisterWindowMessage("KNOWN"));
    EXPECT_EQ(0xC006u, RegisterWindowMessage("Fresh"));
}

TEST_F(RegisteredMessages, WithoutASafeFolderNumbersHoldWithinTheProcess) {
    ASSERT_EQ(0, ::mkdir(runtime.c_str(), 0755));  // others may enter: refused
    EXPECT_EQ("", plat::runtimeFolder());
    EXPECT_EQ(0755u, modeOf(runtime));  // left as it was
    const UINT a = RegisterWindowMessage("a");
    const UINT b = RegisterWindowMessage("b");
    EXPECT_GE(a, 0xC000u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, RegisterWindowMessage("A"));
}

using RuntimeFolder = RuntimeTest;

TEST_F(RuntimeFolder, OverrideIsMadePrivateOrRefused) {
    EXPECT_EQ(runtime, plat::runtimeFolder());  // made when missing
    EXPECT_EQ(0700u, modeOf(runtime));

    struct Case {
        const char* what;
        unsigned mode;
        bool link;
        bool accepted;
    };
    // The accepted folders give group and others no bits: 0500 & 077 is 0, while 0750 & 077 is
    // 050. A link is refused even when its target is private.
    const Case cases[] = {
        {"private", 0700, false, true},
        {"narrower", 0500, false, true},
        {"group readable", 0750, false, false},
        {"world writable", 0777, false, false},
        {"link to a private folder", 0700, true, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string real = root + "/case" + std::to_string(n++);
        ASSERT_EQ(0, ::mkdir(real.c_str(), 0700));
        // mkdir's mode is cut by the umask, so 0777 could become 0755; chmod sets it exactly.
        ASSERT_EQ(0, ::chmod(real.c_str(), c.mode));
        std::string named = real;
        if (c.link) {
            named = real + ".link";
            ASSERT_EQ(0, ::symlink(real.c_str(), named.c_str()));
        }
        // The trailing slash must be gone from the answer. It matters for the link case too, since
        // lstat on "x.link/" follows the link.
        plat::putEnv(plat::kRuntimeFolderVariable, named + "/");
        EXPECT_EQ(c.accepted ? named : std::string(), plat::runtimeFolder()) << c.what;
        // Accepted or refused, the folder keeps its mode; nothing is tightened to make it pass.
        EXPECT_EQ(c.mode, modeOf(real)) << c.what;
    }
    EXPECT_FALSE(plat::ensurePrivateFolder("relative/path"));
    EXPECT_FALSE(plat::ensurePrivateFolder(root + "/no/such/parent"));
}

TEST_F(RuntimeFolder, XdgRuntimeDirGetsTheSuitesSubfolder) {
    plat::unsetEnv(plat::kRuntimeFolderVariable);
    std::string saved;
    const bool hadXdg = plat::getEnv("XDG_RUNTIME_DIR", saved);
    const std::string xdg = root + "/xdg";
    // A failed assertion returns here before XDG_RUNTIME_DIR is changed. The checks after the
    // change use EXPECT, so the restore below is still reached.
    ASSERT_EQ(0, ::mkdir(xdg.c_str(), 0700));
    plat::putEnv("XDG_RUNTIME_DIR", xdg);
    EXPECT_EQ(xdg + "/kelbor", plat::runtimeFolder());
    EXPECT_EQ(0700u, modeOf(xdg + "/kelbor"));
    if (hadXdg) {
        plat::putEnv("XDG_RUNTIME_DIR", saved);
    } else {
        plat::unsetEnv("XDG_RUNTIME_DIR");
    }
}

// Without a system runtime folder the programs meet in the user's cache folder, where no other
// user can make the folder first (as they could /tmp/kelbor-<uid>); a cache folder others may
// write is not used.
TEST_F(RuntimeFolder, WithoutASystemFolderTheUsersCacheHoldsIt) {
    // The sandbox puts the variables back when it goes.
    sandbox->unsetEnv(plat::kRuntimeFolderVariable);
    // This path is never created, so the search has to move on to the cache folder.
    sandbox->setEnv("XDG_RUNTIME_DIR", root + "/no-system-runtime-folder");
    // Zero filling and the size less one keep the name terminated even if it is cut short.
    char host[256] = {};
    ASSERT_EQ(0, ::gethostname(host, sizeof host - 1));

    const std::string cache = root + "/cache-home";
    sandbox->setEnv("XDG_CACHE_HOME", cache);  // made when missing
    EXPECT_EQ(cache + "/kelbor-runtime-" + host, plat::runtimeFolder());
    EXPECT_EQ(0700u, modeOf(cache + "/kelbor-runtime-" + host));
    EXPECT_EQ("", plat::runtimeFolderProblem());

    sandbox->unsetEnv("XDG_CACHE_HOME");
    const std::string home = root + "/home-of-user";
    // The home folder may be open to readers; the .cache made inside it must still be 0700.
    ASSERT_EQ(0, ::mkdir(home.c_str(), 0755));
    sandbox->setEnv("HOME", home);
    EXPECT_EQ(home + "/.cache/kelbor-runtime-" + host, plat::runtimeFolder());
    EXPECT_EQ(0700u, modeOf(home + "/.cache"));

    const std::string open = root + "/open-cache";
    ASSERT_EQ(0, ::mkdir(open.c_str(), 0700));
    ASSERT_EQ(0, ::chmod(open.c_str(), 0777));
    sandbox->setEnv("XDG_CACHE_HOME", open);
    // Passes for any folder outside the open one, and for an empty answer.
    EXPECT_EQ(std::string::npos, plat::runtimeFolder().find(open)) << "a cache folder others may write";
}
