#include "platform/base/namedmutex.h"
#include "testsupport/sandbox.h"
#include "platform/base/runtimedir.h"
#include "platform/base/shm.h"
#include "platform/base/system.h"
#include "platform/base/xproc_internal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child process that runs `body`, which tells the parent when it is ready (tell()) and may wait
// for the parent's word (hear()).
class Child {
public:
    explicit Child(const std::function<int(Child&)>& body) {
        if (::pipe(up_) != 0 || ::pipe(down_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(up_[0]);
            ::close(down_[1]);
            ::_exit(body(*this));
        }
        ::close(up_[1]);
        ::close(down_[0]);
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(up_[0]);
        ::close(down_[1]);
    }
    // In the child.
    void tell() { EXPECT_EQ(1, ::write(up_[1], "x", 1)); }
    void hear() {
        char c;
        EXPECT_EQ(1, ::read(down_[0], &c, 1));
    }
    // In the parent.
    bool ready() {
        char c;
        return ::read(up_[0], &c, 1) == 1;
    }
    void go() { EXPECT_EQ(1, ::write(down_[1], "x", 1)); }
    void killNow() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    int exitCode() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int up_[2] = {-1, -1};
    int down_[2] = {-1, -1};
};

class NamedObjects : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox.ok());
        root = sandbox.path();  // the runtime folder is root + "/run"
    }
    testsupport::Sandbox sandbox;
    std::string root;
};

constexpr const char* kSlots = "trow@mem.tmp";

TEST_F(NamedObjects, BlockMadeByOneProcessIsSeenWithItsContentsByAnother) {
    Child maker([](Child& self) {
        plat::SharedBlock block;
        if (block.open(kSlots, 4096, [](void* p, std::size_t n) { std::memset(p, 1, n); }) != 0 || !block.created()) {
            return 1;
        }
        std::strcpy(static_cast<char*>(block.data()) + 64, "written by the maker");
        self.tell();
        self.hear();
        return 0;
    });
    ASSERT_TRUE(maker.ready());
    {
        plat::SharedBlock block;
        bool initRan = false;
        ASSERT_EQ(0, block.open(kSlots, 4096, [&](void*, std::size_t) { initRan = true; }));
        EXPECT_FALSE(block.created());
        EXPECT_FALSE(initRan);
        const char* bytes = static_cast<const char*>(block.data());
        EXPECT_EQ(1, bytes[0]);
        EXPECT_STREQ("written by the maker", bytes + 64);
        EXPECT_EQ(EINVAL, plat::SharedBlock().open(kSlots, 8192));  // larger than the block
        // The block is the user's alone, under a name that carries the user's id and a part its
        // maker chose, which nobody could know before.
        const std::string name = block.posixName();
        const std::string key = plat::detail::posixObjectName("shm", kSlots);
        EXPECT_NE(std::string::npos, name.find("-" + std::to_string(::geteuid()) + "-"));
        EXPECT_EQ(name.compare(0, key.size(), key), 0) << name;
        EXPECT_EQ(name.size(), key.size() + 17) << name;
        struct stat st {};
        ASSERT_EQ(0, ::stat(("/dev/shm" + name).c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 0777u);
        maker.go();
        EXPECT_EQ(0, maker.exitCode());
    }
    // Nobody has it open any more: the next opener makes it afresh, and it is gone from /dev/shm
    // when that one closes it.
    plat::SharedBlock again;
    ASSERT_EQ(0, again.open(kSlots, 4096));
    EXPECT_TRUE(again.created());
    EXPECT_EQ(0, static_cast<const char*>(again.data())[64]);
    const std::string name = again.posixName();
    again.close();
    EXPECT_NE(0, ::access(("/dev/shm" + name).c_str(), F_OK));
}

TEST_F(NamedObjects, BlockLeftByACrashedProcessIsMadeAfresh) {
    Child crasher([](Child& self) {
        plat::SharedBlock block;
        if (block.open(kSlots, 128) != 0) return 1;
        std::memset(block.data(), 0x55, 128);
        self.tell();
        self.hear();
        return 0;
    });
    ASSERT_TRUE(crasher.ready());
    crasher.killNow();
    plat::SharedBlock block;
    ASSERT_EQ(0, block.open(kSlots, 128));
    EXPECT_TRUE(block.created());
    EXPECT_EQ(0, static_cast<const unsigned char*>(block.data())[0]);
}

// A killed program's objects whose names are never opened again in its runtime folder (a test's
// folder that went, a program that ran once) are removed at the next start of any program of the
// user, whatever its runtime folder; those a living program holds stay.
TEST_F(NamedObjects, ObjectsOfAKilledProgramGoAtTheNextStart) {
    // The name the mark of `kind` `name` in the current runtime folder gives, as a file of /dev/shm.
    auto markedFile = [](const char* kind, const std::string& name) {
        const std::string key = plat::detail::posixObjectName(kind, name);
        const std::string object = testsupport::readFile(plat::runtimeFolder() + "/named" + key + ".lock");
        if (object.empty()) return std::string();
        return std::string(std::strcmp(kind, "sem") == 0 ? "/dev/shm/sem." : "/dev/shm/") + object.substr(1);
    };
    Child holder([](Child& self) {
        plat::SharedBlock block;
        if (block.open("held@living", 64) != 0) return 1;
        self.tell();
        self.hear();
        return 0;
    });
    ASSERT_TRUE(holder.ready());
    Child killed([](Child& self) {
        plat::SharedBlock block;
        plat::NamedSemaphore sem;
        plat::NamedMutex mutex;
        if (block.open("once@killed", 256) != 0 || sem.open("once@killed", 1, 2) != 0 ||
            mutex.open("once@killed") != 0) {
            return 1;
        }
        self.tell();
        self.hear();
        return 0;
    });
    ASSERT_TRUE(killed.ready());
    const std::vector<std::string> left = {markedFile("shm", "once@killed"), markedFile("sem", "once@killed"),
                                           markedFile("mutex", "once@killed")};
    const std::string held = markedFile("shm", "held@living");
    for (const std::string& path : left) ASSERT_EQ(0, ::access(path.c_str(), F_OK)) << path;
    killed.killNow();
    for (const std::string& path : left) ASSERT_EQ(0, ::access(path.c_str(), F_OK)) << path;

    // A program of another runtime folder starts and opens a name of its own.
    sandbox.setEnv(plat::kRuntimeFolderVariable, root + "/another-run");
    Child later([](Child& self) {
        plat::SharedBlock block;
        if (block.open("other@later", 64) != 0) return 1;
        self.tell();
        self.hear();
        return 0;
    });
    ASSERT_TRUE(later.ready());
    for (const std::string& path : left) EXPECT_NE(0, ::access(path.c_str(), F_OK)) << path << " is still there";
    EXPECT_EQ(0, ::access(held.c_str(), F_OK)) << held << " of a living program went";
    later.go();
    EXPECT_EQ(0, later.exitCode());
    holder.go();
    EXPECT_EQ(0, holder.exitCode());
}

// Another user who takes the names the objects would have had (here: folders squatting them) no
// longer keeps the programs from meeting: each start names its objects afresh, and the programs
// find that name in their private runtime folder.
TEST_F(NamedObjects, NamesTakenFirstByAnotherDoNotKeepTheProgramsApart) {
    const std::string squatted[] = {"/dev/shm" + plat::detail::posixObjectName("shm", kSlots),
                                    "/dev/shm/sem." + plat::detail::posixObjectName("sem", kSlots).substr(1)};
    for (const std::string& path : squatted) ASSERT_EQ(0, ::mkdir(path.c_str(), 0755)) << path;
    std::string firstName;
    {
        Child maker([](Child& self) {
            plat::SharedBlock block;
            plat::NamedSemaphore sem;
            if (block.open(kSlots, 64) != 0 || !block.created() || sem.open(kSlots, 0, 4) != 0) return 1;
            std::strcpy(static_cast<char*>(block.data()), "met");
            if (!sem.release()) return 2;
            self.tell();
            self.hear();
            return 0;
        });
        ASSERT_TRUE(maker.ready());
        plat::SharedBlock block;
        ASSERT_EQ(0, block.open(kSlots, 64));
        EXPECT_FALSE(block.created());
        EXPECT_STREQ("met", static_cast<const char*>(block.data()));
        plat::NamedSemaphore sem;
        ASSERT_EQ(0, sem.open(kSlots, 0, 4));
        EXPECT_EQ(plat::WaitResult::Acquired, sem.wait(0));
        firstName = block.posixName();
        maker.go();
        EXPECT_EQ(0, maker.exitCode());
    }
    // The next start's block has a name of its own.
    plat::SharedBlock again;
    ASSERT_EQ(0, again.open(kSlots, 64));
    EXPECT_TRUE(again.created());
    EXPECT_NE(again.posixName(), firstName);
    again.close();
    for (const std::string& path : squatted) ::rmdir(path.c_str());
}

TEST_F(NamedObjects, BadOpensAreRefused) {
    plat::SharedBlock block;
    EXPECT_EQ(EINVAL, block.open("zero", 0));
    ASSERT_EQ(0, block.open("twice", 16));
    EXPECT_EQ(EBUSY, block.open("twice", 16));
    block.close();
    plat::NamedSemaphore sem;
    EXPECT_EQ(EINVAL, sem.open("s", 2, 1));
    EXPECT_EQ(EINVAL, sem.open("s", -1, 1));
    EXPECT_EQ(EINVAL, sem.open("s", 0, 0));
    // Without a private runtime folder nothing is shared.
    ASSERT_TRUE(plat::ensurePrivateFolder(root + "/run"));
    ::chmod((root + "/run").c_str(), 0755);
    EXPECT_EQ(EACCES, block.open("open", 16));
    EXPECT_EQ(EACCES, plat::NamedMutex().open("m"));
    ::chmod((root + "/run").c_str(), 0700);
}

TEST_F(NamedObjects, MutexOfAKilledOwnerGoesToTheNextWaiterAsAbandoned) {
    plat::NamedMutex mutex;
    ASSERT_EQ(0, mutex.open("TrowMemMapMutexName"));
    EXPECT_TRUE(mutex.created());
    Child owner([](Child& self) {
        plat::NamedMutex m;
        if (m.open("TrowMemMapMutexName") != 0 || m.created()) return 1;
        if (m.wait(1000) != plat::WaitResult::Acquired) return 2;
        self.tell();
        self.hear();
        return 0;
    });
    ASSERT_TRUE(owner.ready());
    const std::uint64_t start = plat::detail::monotonicMs();
    EXPECT_EQ(plat::WaitResult::TimedOut, mutex.wait(100));
    EXPECT_GE(plat::detail::monotonicMs() - start, 90u);
    EXPECT_EQ(plat::WaitResult::TimedOut, mutex.wait(0));
    EXPECT_FALSE(mutex.release());  // not ours
    owner.killNow();
    EXPECT_EQ(plat::WaitResult::Abandoned, mutex.wait(2000));
    EXPECT_EQ(plat::WaitResult::Acquired, mutex.wait(0));  // the owner may take it again
    EXPECT_TRUE(mutex.release());
    EXPECT_TRUE(mutex.release());
    EXPECT_FALSE(mutex.release());

    // Sound again: another process takes it plainly.
    Child next([](Child&) {
        plat::NamedMutex m;
        if (m.open("TrowMemMapMutexName") != 0) return 1;
        return m.wait(1000) == plat::WaitResult::Acquired && m.release() ? 0 : 2;
    });
    EXPECT_EQ(0, next.exitCode());
}

TEST_F(NamedObjects, MutexExistsWhileSomeProcessHasItOpen) {
    plat::NamedMutex first;
    ASSERT_EQ(0, first.open("QuaroKelborDsnMgrFindWnd16.6.0"));
    EXPECT_TRUE(first.created());
    Child second([](Child&) {
        plat::NamedMutex m;
        if (m.open("QuaroKelborDsnMgrFindWnd16.6.0") != 0) return 1;
        return m.created() ? 2 : 0;
    });
    EXPECT_EQ(0, second.exitCode());
    // Closing while holding it lets it go.
    EXPECT_EQ(plat::WaitResult::Acquired, first.wait(0));
    first.close();
    plat::NamedMutex third;
    ASSERT_EQ(0, third.open("QuaroKelborDsnMgrFindWnd16.6.0"));
    EXPECT_TRUE(third.created());
    EXPECT_EQ(plat::WaitResult::Acquired, third.wait(0));
}

TEST_F(NamedObjects, SemaphoreCountsUpToItsMaximum) {
    plat::NamedSemaphore w;
    ASSERT_EQ(0, w.open("c:/designs/amp.schw", 1, 1));
    EXPECT_TRUE(w.created());
    EXPECT_EQ(plat::WaitResult::Acquired, w.wait(0));
    const std::uint64_t start = plat::detail::monotonicMs();
    EXPECT_EQ(plat::WaitResult::TimedOut, w.wait(100));
    EXPECT_GE(plat::detail::monotonicMs() - start, 90u);
    long previous = -1;
    EXPECT_TRUE(w.release(1, &previous));
    EXPECT_EQ(0, previous);
    EXPECT_FALSE(w.release(1, &previous));  // past its maximum

    // A count semaphore: a trial take-and-give-back tells how many others hold counts.
    constexpr long kMax = 2147483647;
    plat::NamedSemaphore r;
    ASSERT_EQ(0, r.open("c:/designs/amp.schr", kMax, kMax));
    Child reader([](Child& self) {
        plat::NamedSemaphore s;
        if (s.open("c:/designs/amp.schr", kMax, kMax) != 0 || s.created()) return 1;
        if (s.wait(0) != plat::WaitResult::Acquired) return 2;
        self.tell();
        self.hear();
        return 0;
    });
    ASSERT_TRUE(reader.ready());
    ASSERT_EQ(plat::WaitResult::Acquired, r.wait(0));
    ASSERT_TRUE(r.release(1, &previous));
    EXPECT_EQ(kMax - 2, previous);  // one reader besides this trial
    reader.go();
    EXPECT_EQ(0, reader.exitCode());
    ASSERT_EQ(plat::WaitResult::Acquired, r.wait(0));
    ASSERT_TRUE(r.release(1, &previous));
    EXPECT_EQ(kMax - 2, previous);  // a count not given back stays taken
}

TEST_F(NamedObjects, SemaphoreTakenInAnotherProcessMakesThisOneWait) {
    Child writer([](Child& self) {
        plat::NamedSemaphore s;
        if (s.open("lock w", 1, 1) != 0 || s.wait(0) != plat::WaitResult::Acquired) return 1;
        self.tell();
        self.hear();
        s.release();
        self.tell();
        self.hear();
        return 0;
    });
    ASSERT_TRUE(writer.ready());
    plat::NamedSemaphore w;
    ASSERT_EQ(0, w.open("lock w", 1, 1));
    EXPECT_FALSE(w.created());
    EXPECT_EQ(plat::WaitResult::TimedOut, w.wait(0));
    writer.go();
    ASSERT_TRUE(writer.ready());
    EXPECT_EQ(plat::WaitResult::Acquired, w.wait(1000));
    writer.go();
    EXPECT_EQ(0, writer.exitCode());
}

}  // namespace
