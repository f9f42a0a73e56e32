// File locks: holders in this process (each object is a holder) and in another process, the
// states they see of each other, time-outs, and a lock given back when its holder dies.
#include "bridge/filelock.h"
#include "bridge/tests/bridgecore.h"
#include "platform/base/process.h"
#include "testsupport/sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

namespace {

using FileLockTest = testsupport::SandboxTest;

long long msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
}

TEST_F(FileLockTest, StatusesOfMisuse) {
    fileLock none(nullptr);
    EXPECT_EQ(FL_NO_PATH, none.lock(nullptr, 0, 1));
    EXPECT_EQ(FL_BAD_KIND, none.lock("/x/f.lib", 0, 3));
    EXPECT_EQ(FL_NOT_HELD, none.unlock());
    fileLock a("/x/f.lib");
    EXPECT_EQ(FL_NOT_HELD, a.changeKind(2, 0));
    EXPECT_EQ(FL_DONE, a.lock(nullptr, 0, 1));
    EXPECT_EQ(FL_HELD, a.lock(nullptr, 0, 1));
    EXPECT_EQ(FL_BAD_KIND, a.changeKind(0, 0));
    EXPECT_EQ(FL_DONE, a.changeKind(1, 0));
    bool held = false;
    EXPECT_EQ(FL_BAD_KIND, a.takeSemaphore('x', 0, &held));
    EXPECT_EQ(FL_NO_HANDLE, a.takeSemaphore('m', 0, nullptr));
    EXPECT_EQ(FL_DONE, a.unlock());
    EXPECT_EQ(FL_NOT_HELD, a.unlock());
}

TEST_F(FileLockTest, NamesIgnoreLetterCaseAndSeparators) {
    fileLock a("C:\\Designs\\Parts.LIB");
    EXPECT_EQ("c:/designs/parts.libw", a.semaphoreName('w'));
    EXPECT_EQ("c:/designs/parts.libm", a.semaphoreName('m'));
    fileLock b("c:/designs/PARTS.lib");
    ASSERT_EQ(FL_DONE, a.lock(nullptr, 0, 2));
    EXPECT_EQ(FLS_OTHER_WRITES, b.state());
    EXPECT_EQ(FL_BUSY, b.lock(nullptr, 0, 1));
}

TEST_F(FileLockTest, HoldersInOneProcess) {
    const std::string path = sandbox / "models.lib";
    fileLock r1(path.c_str()), r2(path.c_str()), w(path.c_str()), probe(path.c_str());
    EXPECT_EQ(0, probe.state());
    ASSERT_EQ(FL_DONE, r1.lock(nullptr, 100, 1));
    ASSERT_EQ(FL_DONE, r2.lock(nullptr, 100, 1));
    EXPECT_EQ(FLS_READ | FLS_OTHERS_READ, r1.state());
    EXPECT_EQ(FLS_OTHERS_READ, probe.state());
    // Readers present: a writer is refused at once, without waiting out its time-out.
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(FL_BUSY, w.lock(nullptr, 1000, 2));
    EXPECT_LT(msSince(t0), 500);
    EXPECT_EQ(FL_DONE, r1.unlock());
    EXPECT_EQ(FL_DONE, r2.unlock());
    ASSERT_EQ(FL_DONE, w.lock(nullptr, 100, 2));
    EXPECT_EQ(FLS_WRITE, w.state());
    EXPECT_EQ(FLS_OTHER_WRITES, probe.state());
    // A reader waits out its time-out behind a writer.
    t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(FL_BUSY, r1.lock(nullptr, 200, 1));
    EXPECT_GE(msSince(t0), 190);
    // Modify marks: one's own and another's.
    EXPECT_EQ(FL_DONE, r2.setModify(1));
    EXPECT_EQ(FL_DONE, r2.setModify(1));
    EXPECT_EQ(FLS_OTHER_MODIFIES | FLS_OTHER_WRITES, probe.state());
    EXPECT_EQ(FLS_MODIFY | FLS_OTHER_WRITES, r2.state());
    EXPECT_EQ(FL_DONE, r2.setModify(0));
    EXPECT_EQ(FLS_OTHER_WRITES, probe.state());
    // Changing the kind does not wait for readers.
    EXPECT_EQ(FL_DONE, w.changeKind(1, 0));
    EXPECT_EQ(FLS_READ, w.state());
    EXPECT_EQ(FL_DONE, r1.lock(nullptr, 0, 1));
    EXPECT_EQ(FL_DONE, w.changeKind(2, 0));
}

// A holder in another process: what this process sees, what it may take, and the lock given back
// when that process is killed.
TEST_F(FileLockTest, HoldersInAnotherProcess) {
    const std::string path = sandbox / "stimulus.stl";
    struct row {
        int kind;
        int modify;
        int state;       // what a fresh object here sees
        int readStatus;  // a read lock asked here with a 150 ms time-out
        int writeStatus;
    } rows[] = {
        {1, 0, FLS_OTHERS_READ, FL_DONE, FL_BUSY},
        {2, 0, FLS_OTHER_WRITES, FL_BUSY, FL_BUSY},
        {0, 1, FLS_OTHER_MODIFIES, FL_DONE, FL_DONE},
        {1, 1, FLS_OTHERS_READ | FLS_OTHER_MODIFIES, FL_DONE, FL_BUSY},
    };
    for (const row& r : rows) {
        SCOPED_TRACE("kind " + std::to_string(r.kind) + " modify " + std::to_string(r.modify));
        plat::StartOptions o;
        o.arguments = {std::string(SUITE_TESTS_DIR) + "/bridge/bridge_lockholder", path, std::to_string(r.kind),
                       std::to_string(r.modify)};
        o.readyTimeoutMs = 10000;
        plat::Process holder;
        ASSERT_EQ(0, holder.start(o));
        ASSERT_EQ(plat::ReadyState::Ready, holder.readyState());
        fileLock probe(path.c_str());
        EXPECT_EQ(r.state, probe.state());
        fileLock reader(path.c_str());
        EXPECT_EQ(r.readStatus, reader.lock(nullptr, 150, 1));
        reader.unlock();
        fileLock writer(path.c_str());
        EXPECT_EQ(r.writeStatus, writer.lock(nullptr, 150, 2));
        writer.unlock();

        // Killed while holding: the next waiter gets the file.
        ::kill(holder.pid(), SIGKILL);
        EXPECT_TRUE(holder.waitForExit(5000));
        EXPECT_EQ(0, probe.state());
        EXPECT_EQ(FL_DONE, writer.lock(nullptr, 1000, 2));
    }
}

// The bridge counts a file locked by an outside program of the simulator family (found in the
// table under its link name by the file's extension) as held by that program.
class OutsideLockTest : public bridgecore::CoreTest {};

TEST_F(OutsideLockTest, LockedFilesOfOutsideProgramsCountAsHeld) {
    HWND a = connect("a");
    HWND parts = newClient();
    ASSERT_NE(nullptr, link->registerApp("Parts", parts));
    const std::string lib = sandbox / "Models.LIB";
    const std::string other = sandbox / "models.sch";

    fileLock editor(lib.c_str());
    ASSERT_EQ(FL_DONE, editor.lock(nullptr, 0, 1));
    EXPECT_EQ(0, ask(a, IPC_FILE_OPEN, file(lib, 1))) << "reading beside an outside reader";
    EXPECT_EQ(parts, static_cast<HWND>(ask(a, IPC_FILE_OPEN, file(lib, 2))));
    EXPECT_EQ(0, ask(a, IPC_FILE_OPEN, file(other, 2))) << "not an extension of theirs";
    ASSERT_EQ(FL_DONE, editor.changeKind(2, 0));
    EXPECT_EQ(1, ask(a, IPC_FILE_CLOSE, file(lib, 1)));
    EXPECT_EQ(parts, static_cast<HWND>(ask(a, IPC_FILE_OPEN, file(lib, 1))));

    // The modify mark answers a flag query for bit 1.
    std::string reply;
    EXPECT_EQ(0, ask(a, IPC_FILE_QUERY_FLAGS, file(lib, 1) + " 0", &reply));
    ASSERT_EQ(FL_DONE, editor.setModify(1));
    EXPECT_EQ(parts, static_cast<HWND>(ask(a, IPC_FILE_QUERY_FLAGS, file(lib, 1) + " 0", &reply)));
    EXPECT_EQ("\"" + lib + "\" 1 " + bridgecore::hexOf(parts), reply);
    EXPECT_EQ(0, ask(a, IPC_FILE_QUERY_FLAGS, file(lib, 1) + " " + bridgecore::hexOf(a), &reply));
    EXPECT_EQ(0, ask(a, IPC_FILE_QUERY_FLAGS, file(lib, 2) + " 0", &reply));
    editor.unlock();
    EXPECT_EQ(0, ask(a, IPC_FILE_OPEN, file(lib, 3)));
}

}  // namespace
