#include "platform/base/atomicfile.h"
#include "platform/base/clock.h"
#include "platform/base/tests/xproctest.h"
#include "platform/base/xproc_internal.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>

using namespace xproctest;

namespace {

constexpr const char* kOwnClass = "TestSide";

// The test's own window: answers kAsk with 5 and notes kReported.
WPARAM reportedCount = 0;
LPARAM reportedRising = -1;

LRESULT ownProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == kAsk) return 5;
    if (m == kReported) {
        reportedCount = wp;
        reportedRising = lp;
        return 0;
    }
    return DefWindowProc(h, m, wp, lp);
}

HWND makeOwnWindow(const char* title = "test side") {
    WNDCLASS wc;
    wc.lpfnWndProc = ownProc;
    wc.lpszClassName = kOwnClass;
    RegisterClass(&wc);
    return CreateWindow(kOwnClass, title, WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0, 0, nullptr);
}

std::uint64_t elapsedSince(std::uint64_t start) { return plat::detail::monotonicMs() - start; }

// Pumps this process's queue until `done` or about five seconds have passed.
template <class Done>
bool pumpUntil(Done done) {
    const std::uint64_t start = plat::detail::monotonicMs();
    while (!done() && elapsedSince(start) < 5000) {
        plat::serviceWaitSources(50);
        plat::pumpPending();
    }
    return done();
}

class CrossProcessWindows : public CrossProcessTest {
protected:
    void SetUp() override {
        CrossProcessTest::SetUp();
        ASSERT_EQ(0, plat::connectProcesses());
        own = makeOwnWindow();
        ASSERT_NE(0u, own);
    }
    // The peer's published window, by its class.
    HWND startServingPeer(const std::string& cls, const std::string& title) {
        plat::Process& p = startPeer({"serve", cls, title});
        EXPECT_EQ(plat::ReadyState::Ready, p.readyState());
        return FindWindow(cls.c_str(), title.c_str());
    }
    // A connection of our own to the socket of the process that owns `window`, for writing frames
    // by hand as a hostile process would.
    int connectRawTo(HWND window) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string path = runtime + "/p" + std::to_string(plat::handleProcessPart(window)) + ".sock";
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(0, ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
        return fd;
    }
    HWND own = 0;
};

TEST_F(CrossProcessWindows, FindsWindowsOfOtherProcessesByClassAndTitle) {
    const HWND peer = startServingPeer("PeerClass", "Peer One");
    ASSERT_NE(0u, peer);
    EXPECT_NE(0u, plat::handleProcessPart(peer));
    EXPECT_NE(plat::processPart(), plat::handleProcessPart(peer));

    struct Case {
        const char* cls;
        const char* title;
        HWND expected;
    };
    const Case cases[] = {
        {"peerclass", "PEER ONE", peer},  // without regard to case
        {nullptr, "Peer One", peer},      // any class
        {"PeerClass", nullptr, peer},     // any title
        {"PeerClass", "Peer Two", 0},    {"Other", nullptr, 0},
        {kOwnClass, nullptr, own},  // this process's windows first
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, FindWindow(c.cls, c.title)) << (c.cls ? c.cls : "-") << "/" << (c.title ? c.title : "-");
    }
    EXPECT_TRUE(IsWindow(peer));
    std::vector<HWND> all;
    EnumWindows(
        [](HWND h, LPARAM lp) {
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    EXPECT_EQ((std::vector<HWND>{own, peer}), all);

    // Once the process has ended, its window is found no more.
    ::kill(peers.front().pid(), SIGKILL);
    ASSERT_TRUE(peers.front().waitForExit(5000));
    EXPECT_EQ(0u, FindWindow("PeerClass", nullptr));
    EXPECT_FALSE(IsWindow(peer));
    EXPECT_EQ(0, SendMessage(peer, kEcho, 1, 2));
}

TEST_F(CrossProcessWindows, UnlistedWindowsOfOtherProcessesAreAskedFor) {
    const HWND b = startServingPeer("PeerB", "B");
    ASSERT_NE(0u, b);
    const HWND unlisted = static_cast<HWND>(SendMessage(b, kMakeWindow, 0, 0));
    ASSERT_NE(0u, unlisted);
    EXPECT_EQ(plat::handleProcessPart(b), plat::handleProcessPart(unlisted));
    EXPECT_TRUE(IsWindow(unlisted));
    EXPECT_EQ(0u, FindWindow("Unlisted", nullptr));
    EXPECT_EQ(3, SendMessage(unlisted, WM_GETTEXTLENGTH, 0, 0));
    EXPECT_EQ(TRUE, SendMessage(b, kDestroyWindow, unlisted, 0));
    EXPECT_FALSE(IsWindow(unlisted));
    EXPECT_EQ(0, SendMessage(unlisted, WM_GETTEXTLENGTH, 0, 0));
    EXPECT_TRUE(IsWindow(b));
}

TEST_F(CrossProcessWindows, ListingFollowsTextAndDestruction) {
    ASSERT_TRUE(plat::publishWindow(own));
    // Which of the titles a peer finds among this process's windows of class kOwnClass (bit i for
    // titles[i]).
    auto peerFinds = [&](std::vector<std::string> titles) {
        plat::StartOptions o;
        o.arguments = {peerPath(), "find", kOwnClass};
        o.arguments.insert(o.arguments.end(), titles.begin(), titles.end());
        plat::Process p;
        EXPECT_EQ(0, p.start(o));
        int code = -1;
        EXPECT_TRUE(p.waitForExit(10000, &code));
        return code;
    };
    SetWindowText(own, "renamed\tside\\");
    EXPECT_EQ(0b10, peerFinds({"test side", "renamed\tside\\"}));
    DestroyWindow(own);
    EXPECT_EQ(0b00, peerFinds({"test side", "renamed\tside\\"}));
    EXPECT_FALSE(plat::publishWindow(own));
}

// The table is rewritten only when a change changes it: the listing of a title set again as it
// stands keeps the file (its inode), a new title replaces it.
TEST_F(CrossProcessWindows, TheTableIsRewrittenOnlyWhenItChanges) {
    ASSERT_TRUE(plat::publishWindow(own));
    auto tableFile = [&] {
        struct stat st {};
        EXPECT_EQ(0, ::stat((runtime + "/windows").c_str(), &st));
        std::string bytes;
        plat::readWholeFile(runtime + "/windows", bytes);
        return std::make_pair(st.st_ino, bytes);
    };
    struct step {
        const char* title;
        bool rewritten;
    };
    const step steps[] = {
        {"test side", false},  // the title listed
        {"renamed side", true},
        {"renamed side", false},
        {"test side", true},
    };
    for (const step& s : steps) {
        const auto before = tableFile();
        SetWindowText(own, s.title);
        const auto after = tableFile();
        EXPECT_EQ(s.rewritten, after.first != before.first) << s.title;
        EXPECT_NE(std::string::npos, after.second.find(std::string("\t") + s.title + "\n")) << s.title;
    }
    // Publishing a window already listed leaves the table as it is.
    const auto before = tableFile();
    ASSERT_TRUE(plat::publishWindow(own));
    EXPECT_EQ(before, tableFile());
}

TEST_F(CrossProcessWindows, SendChainsComeBackWithoutDeadlock) {
    const HWND b = startServingPeer("PeerB", "B");
    const HWND c = startServingPeer("PeerC", "C");
    ASSERT_NE(0u, b);
    ASSERT_NE(0u, c);
    EXPECT_EQ(42, SendMessage(b, kEcho, 40, 2));
    // A -> B -> A: B asks this process while this process waits for B.
    EXPECT_EQ(1005, SendMessage(b, kRelay, own, 0));
    // A -> B -> C -> A, the way a request goes through the bridge to another program and back.
    EXPECT_EQ(2005, SendMessage(b, kRelay, c, static_cast<LPARAM>(own)));
    // Large numbers come through whole.
    const LPARAM big = static_cast<LPARAM>(0x123456789ALL);
    EXPECT_EQ(big + 7, SendMessage(b, kEcho, 7, big));
}

// B handles this process's message with a long operation that pumps messages; C sends to B
// meanwhile, and B serves it from inside its pump.
TEST_F(CrossProcessWindows, LongOperationsServeOtherProcessesWhilePumping) {
    const HWND b = startServingPeer("PeerB", "B");
    const HWND c = startServingPeer("PeerC", "C");
    ASSERT_NE(0u, b);
    ASSERT_NE(0u, c);
    const std::uint64_t start = plat::detail::monotonicMs();
    EXPECT_EQ(1, SendMessage(b, kPumpFor, c, 0));
    EXPECT_LT(elapsedSince(start), 4000u);
}

TEST_F(CrossProcessWindows, SendToProcessKilledMidwayReturnsZeroAtOnce) {
    const HWND b = startServingPeer("PeerB", "B");
    ASSERT_NE(0u, b);
    std::uint64_t start = plat::detail::monotonicMs();
    EXPECT_EQ(0, SendMessage(b, kDie, 0, 0));
    EXPECT_LT(elapsedSince(start), 1000u);
    start = plat::detail::monotonicMs();
    EXPECT_EQ(0, SendMessage(b, kEcho, 1, 1));
    EXPECT_FALSE(IsWindow(b));
    EXPECT_LT(elapsedSince(start), 1000u);

    // Killed from outside while its procedure runs.
    const HWND c = startServingPeer("PeerC", "C");
    ASSERT_NE(0u, c);
    const int pid = peers.back().pid();
    std::thread killer([pid] {
        ::usleep(100 * 1000);
        ::kill(pid, SIGKILL);
    });
    start = plat::detail::monotonicMs();
    EXPECT_EQ(0, SendMessage(c, kSleep, 20000, 0));
    killer.join();
    EXPECT_LT(elapsedSince(start), 1000u);
}

// The connection kept from earlier sends finds out at the next send or post that its process has
// ended, with no pumping in between: zero and FALSE at once, and the next process is reached.
TEST_F(CrossProcessWindows, KeptConnectionToAnEndedProcessFailsAtOnce) {
    const HWND b = startServingPeer("PeerB", "B");
    ASSERT_NE(0u, b);
    ASSERT_EQ(3, SendMessage(b, kEcho, 1, 2));
    ::kill(peers.back().pid(), SIGKILL);
    ASSERT_TRUE(peers.back().waitForExit(5000));
    std::uint64_t start = plat::detail::monotonicMs();
    EXPECT_FALSE(PostMessage(b, kEcho, 0, 0));
    EXPECT_EQ(0, SendMessage(b, kEcho, 1, 2));
    EXPECT_LT(elapsedSince(start), 1000u);

    const HWND c = startServingPeer("PeerC", "C");
    ASSERT_NE(0u, c);
    EXPECT_EQ(9, SendMessage(c, kEcho, 4, 5));
    EXPECT_TRUE(PostMessage(c, kEcho, 0, 0));
    EXPECT_EQ(0, SendMessage(b, kEcho, 1, 2));
}

TEST_F(CrossProcessWindows, PostsArriveInTheOrderPosted) {
    const HWND b = startServingPeer("PeerB", "B");
    ASSERT_NE(0u, b);
    // More than the socket holds at once, so that some wait in this process to be written.
    constexpr WPARAM kCount = 3000;
    for (WPARAM i = 1; i <= kCount; ++i) ASSERT_TRUE(PostMessage(b, kRecord, i, 0));
    ASSERT_TRUE(PostMessage(b, kReport, own, 0));
    ASSERT_TRUE(pumpUntil([] { return reportedRising != -1; }));
    EXPECT_EQ(kCount, reportedCount);
    EXPECT_EQ(1, reportedRising);
}

TEST_F(CrossProcessWindows, AddressCarryingMessagesDoNotCross) {
    const HWND b = startServingPeer("PeerB", "B");
    ASSERT_NE(0u, b);
    EXPECT_EQ(0, SendMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("changed")));
    EXPECT_FALSE(PostMessage(b, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("changed")));
    EXPECT_EQ(b, FindWindow("PeerB", "B"));

    struct Case {
        UINT msg;
        bool crosses;
    };
    // From WM_USER up: registered messages, and the number-only messages a program declared (the
    // tests' own); the controls' messages there (tab 0x1307, list view 0x1007, tree view 0x1100,
    // tool bar buttons WM_USER + 20) carry addresses and never cross.
    const Case cases[] = {{WM_SETTEXT, false},   {WM_GETTEXT, false},  {WM_CREATE, false}, {WM_NCCREATE, false},
                          {WM_TIMER, false},     {WM_DRAWITEM, false}, {WM_NOTIFY, false}, {WM_CLOSE, true},
                          {WM_SYSCOMMAND, true}, {WM_COMMAND, true},   {WM_KEYDOWN, true}, {WM_LBUTTONDOWN, true},
                          {WM_USER, false},      {0xC123, true},       {kEcho, true},      {kDestroyWindow, true},
                          {0x1307, false},       {0x1007, false},      {0x1100, false},    {WM_USER + 20, false},
                          {WM_APP, false},       {0x10000, false}};
    for (const auto& c : cases) EXPECT_EQ(c.crosses, plat::messageCrossesProcesses(c.msg)) << c.msg;
}

// A process that writes frames of its own to a peer's socket: the peer must neither crash on a
// message whose parameter would be an address nor keep talking on a connection that sends garbage.
TEST_F(CrossProcessWindows, PeerRefusesForgedFrames) {
    const HWND b = startServingPeer("PeerB", "B");
    ASSERT_NE(0u, b);
    int fd = connectRawTo(b);
    plat::detail::Frame f;
    f.kind = plat::detail::kFrameSend;
    f.seq = 9;
    f.hwnd = b;
    f.msg = WM_SETTEXT;
    f.lParam = 0x10;  // not an address of the peer's
    ASSERT_EQ(static_cast<ssize_t>(sizeof f), ::send(fd, &f, sizeof f, MSG_NOSIGNAL));
    plat::detail::Frame reply;
    ASSERT_EQ(static_cast<ssize_t>(sizeof reply), ::recv(fd, &reply, sizeof reply, MSG_WAITALL));
    EXPECT_EQ(plat::detail::kFrameReply, reply.kind);
    EXPECT_EQ(9u, reply.seq);
    EXPECT_EQ(0, reply.result);

    f.kind = 77;
    ASSERT_EQ(static_cast<ssize_t>(sizeof f), ::send(fd, &f, sizeof f, MSG_NOSIGNAL));
    EXPECT_EQ(0, ::recv(fd, &reply, sizeof reply, MSG_WAITALL));  // dropped
    ::close(fd);
    EXPECT_EQ(3, SendMessage(b, kEcho, 1, 2));  // still serving others
}

// A common control reads a structure at lParam for its messages (a tab control's insert item, 0x1307,
// here): another process's frame carrying one must never reach a window procedure.
TEST_F(CrossProcessWindows, ControlMessagesInForgedFramesAreRefused) {
    const HWND b = startServingPeer("PeerB", "B");
    ASSERT_NE(0u, b);
    const int fd = connectRawTo(b);
    for (UINT msg : {0x1307u, 0x1007u, 0x1100u, static_cast<UINT>(WM_USER), 0x10000u}) {
        plat::detail::Frame f;
        f.kind = plat::detail::kFrameSend;
        f.seq = msg;
        f.hwnd = b;
        f.msg = msg;
        f.lParam = 0x4141414141;  // a wild address
        ASSERT_EQ(static_cast<ssize_t>(sizeof f), ::send(fd, &f, sizeof f, MSG_NOSIGNAL));
        plat::detail::Frame reply;
        ASSERT_EQ(static_cast<ssize_t>(sizeof reply), ::recv(fd, &reply, sizeof reply, MSG_WAITALL));
        EXPECT_EQ(msg, reply.seq);
        EXPECT_EQ(0, reply.result) << msg;  // kStray would mean the procedure saw it
    }
    ::close(fd);
    EXPECT_EQ(3, SendMessage(b, kEcho, 1, 2));
}

// Nothing that follows a frame of unknown kind in the same read is acted on: a WM_CLOSE behind it
// must not close the program.
TEST_F(CrossProcessWindows, NothingAfterABadFrameIsDelivered) {
    const HWND b = startServingPeer("PeerB", "B");
    ASSERT_NE(0u, b);
    const int fd = connectRawTo(b);
    plat::detail::Frame frames[3];
    frames[0].kind = 77;
    frames[1].kind = plat::detail::kFramePost;
    frames[1].hwnd = b;
    frames[1].msg = WM_CLOSE;
    frames[2].kind = plat::detail::kFrameSend;
    frames[2].seq = 5;
    frames[2].hwnd = b;
    frames[2].msg = kEcho;
    ASSERT_EQ(static_cast<ssize_t>(sizeof frames), ::send(fd, frames, sizeof frames, MSG_NOSIGNAL));
    plat::detail::Frame reply;
    EXPECT_EQ(0, ::recv(fd, &reply, sizeof reply, MSG_WAITALL));  // dropped, nothing answered
    ::close(fd);
    EXPECT_EQ(3, SendMessage(b, kEcho, 1, 2));
    EXPECT_FALSE(peers.front().waitForExit(200));
}

// A program's own number-only messages reach its own windows, never those of the controls' classes,
// whose messages of the same numbers carry addresses.
TEST_F(CrossProcessWindows, DeclaredMessagesDoNotReachControls) {
    const HWND b = startServingPeer("PeerB", "B");
    ASSERT_NE(0u, b);
    const auto control = static_cast<HWND>(SendMessage(b, kMakeWindow, 1, 0));
    ASSERT_NE(0u, control);
    EXPECT_TRUE(IsWindow(control));
    EXPECT_EQ(0, SendMessage(control, kEcho, 1, 2));  // same procedure as b, a control's class
    EXPECT_EQ(3, SendMessage(b, kEcho, 1, 2));
}

TEST_F(CrossProcessWindows, EndedProcessesLeaveTheTable) {
    const HWND b = startServingPeer("PeerB", "B");
    ASSERT_NE(0u, b);
    const int pid = peers.front().pid();
    auto table = [&] {
        std::string bytes;
        plat::readWholeFile(runtime + "/windows", bytes);
        return bytes;
    };
    const std::string entry = "P " + std::to_string(plat::handleProcessPart(b)) + " " + std::to_string(pid) + " ";
    EXPECT_NE(std::string::npos, table().find(entry));
    ::kill(pid, SIGKILL);
    ASSERT_TRUE(peers.front().waitForExit(5000));
    // The next change of the table drops what the ended process left.
    HWND second = CreateWindow(kOwnClass, "second", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    ASSERT_TRUE(plat::publishWindow(second));
    EXPECT_EQ(std::string::npos, table().find(entry));
    EXPECT_EQ(std::string::npos, table().find("\tB\n"));
    // A new process gets another part than the one just given up.
    const HWND c = startServingPeer("PeerC", "C");
    EXPECT_NE(plat::handleProcessPart(b), plat::handleProcessPart(c));
}

TEST_F(CrossProcessTest, ConnectingNeedsNoWindowsAndAPrivateFolder) {
    {
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "Early";
        RegisterClass(&wc);
        HWND h = CreateWindow("Early", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        EXPECT_EQ(EBUSY, plat::connectProcesses());
        DestroyWindow(h);
    }
    ASSERT_TRUE(plat::ensurePrivateFolder(runtime));
    ::chmod(runtime.c_str(), 0755);  // others could read what the programs exchange
    EXPECT_EQ(EACCES, plat::connectProcesses());
    ::chmod(runtime.c_str(), 0700);
    EXPECT_EQ(0, plat::connectProcesses());
    EXPECT_EQ(0, plat::connectProcesses());
    EXPECT_NE(0u, plat::processPart());
    plat::disconnectProcesses();
    EXPECT_FALSE(plat::processesConnected());
    EXPECT_EQ(0u, plat::processPart());
}

}  // namespace
