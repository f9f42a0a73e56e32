// The real bridge program, started from a copy of the build's liaisor in the test's sandbox (with a
// stand-in workspace manager beside it), talked to by this process's fake clients and by other
// client processes.
#include "bridge/ipcdes.h"
#include "bridge/shell.h"
#include "bridge/tests/bridgecore.h"
#include "platform/base/msgloop.h"
#include "platform/base/process.h"
#include "platform/base/runtimedir.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/base/xproc.h"
#include "runtime/bridgeclient.h"
#include "platform/gfx/device.h"
#include "platform/gfx/gdi.h"
#include "testsupport/sandbox.h"
#include "testsupport/screen.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using bridgecore::hexOf;

class LiaisorTest : public testsupport::SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        plat::resetWindowsForTests();
        bridgeLink() = bridgeLinkState();
        current = this;
        bin = sandbox.folder("bin");
        fs::copy_file(std::string(SUITE_BIN_DIR) + "/liaisor", bin + "/liaisor");
        fs::copy_file(std::string(SUITE_TESTS_DIR) + "/bridge/bridge_standin_foliant", bin + "/foliant");
        managerLog = sandbox / "foliant.log";
        sandbox.setEnv("STANDIN_FOLIANT_LOG", managerLog);
        ASSERT_EQ(0, plat::connectProcesses());
        WNDCLASS c;
        c.lpfnWndProc = clientProc;
        c.lpszClassName = "LiaisorTestClient";
        RegisterClass(&c);
    }

    void TearDown() override {
        if (bridgeLink().messageId != 0) {
            for (HWND w : connected) ask(w, IPC_DISCONNECT, "");
        }
        ipcSlotsClose();
        bridgeLink() = bridgeLinkState();
        for (auto& p : processes) {
            if (p.pid() > 0 && !p.waitForExit(0)) ::kill(p.pid(), SIGKILL);
            p.waitForExit(5000);
        }
        processes.clear();
        plat::disconnectProcesses();
        plat::resetWindowsForTests();
        current = nullptr;
    }

    plat::Process& start(const std::vector<std::string>& arguments, int readyMs = 10000) {
        plat::StartOptions o;
        o.arguments = arguments;
        o.readyTimeoutMs = readyMs;
        processes.emplace_back();
        EXPECT_EQ(0, processes.back().start(o)) << arguments[0];
        if (readyMs >= 0) {
            EXPECT_EQ(plat::ReadyState::Ready, processes.back().readyState()) << arguments[0];
        }
        return processes.back();
    }
    plat::Process& startBridge(const std::vector<std::string>& args = {}) {
        std::vector<std::string> argv = {bin + "/liaisor"};
        argv.insert(argv.end(), args.begin(), args.end());
        return start(argv);
    }

    // A fake client: a window of this process; the first one opens the link.
    HWND connect(const std::string& name, std::string* unique = nullptr) {
        HWND w = CreateWindow("LiaisorTestClient", name.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        plat::publishWindow(w);
        if (bridgeLink().messageId == 0) {
            char buffer[64] = {};
            unsigned capacity = sizeof buffer;
            EXPECT_EQ(w, bridgeConnect(name.c_str(), w, buffer, &capacity, 0));
            if (unique) *unique = buffer;
        } else {
            std::string reply;
            EXPECT_EQ(1, ask(w, IPC_CONNECT, name + " 117707", &reply));
            if (unique) *unique = reply.substr(reply.find(' ') + 1);
        }
        connected.push_back(w);
        return w;
    }
    long ask(HWND as, WORD code, const std::string& text, std::string* reply = nullptr, DWORD target = 0) {
        const DWORD saved = bridgeLink().ownId;
        bridgeLink().ownId = as;
        std::vector<char> buffer(1001, '\0');
        unsigned length = 1000;
        const long r = bridgeRequest(code, text.c_str(), target, buffer.data(), &length);
        bridgeLink().ownId = saved;
        if (reply) *reply = std::string(buffer.data(), std::min(length, 1000u)).c_str();
        return r;
    }
    static std::string file(const std::string& path, int n) { return "\"" + path + "\" " + std::to_string(n); }

    static bool pumpUntil(const std::function<bool()>& done, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            plat::pumpPending();
            plat::serviceWaitSources(10);
        }
        return true;
    }
    std::vector<std::string> managerStarts() const {
        std::vector<std::string> out;
        std::istringstream in(testsupport::readFile(managerLog));
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    static int freeSlots() {
        const unsigned char* map = ipcSlotBase();
        int n = 0;
        for (int i = 0; map && i < ipcSlotCount; ++i) n += map[i] == 1;
        return n;
    }

    static LRESULT clientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        return bridgecore::journalingClientProc(current ? &current->journal : nullptr,
                                                current ? &current->closes : nullptr, hwnd, msg, wParam, lParam);
    }

    static inline LiaisorTest* current = nullptr;
    std::string bin;
    std::string managerLog;
    std::list<plat::Process> processes;
    std::vector<HWND> connected;
    std::map<HWND, std::vector<std::string>> journal;
    std::map<HWND, int> closes;
};

TEST_F(LiaisorTest, OneBridgePerUserAndTheWorkspaceManagerStartedOnce) {
    sandbox.setEnv("PARENT", "1234");  // what the bridge inherits is not passed on
    plat::Process& bridge = startBridge({"-Embedding", "design.sch"});
    EXPECT_TRUE(managerStarts().empty()) << "started for automation: no workspace manager yet";
    EXPECT_NE(0u, FindWindow(bridgeWindowClass, bridgeWindowTitle));

    // A second bridge ends at once, and so does a registration run.
    plat::Process& second = start({bin + "/liaisor"}, -1);
    int code = -1;
    EXPECT_TRUE(second.waitForExit(5000, &code));
    EXPECT_EQ(0, code);
    EXPECT_FALSE(bridge.ended());

    // The first connection starts the workspace manager beside the bridge, minimised without
    // activation, with the bridge's own arguments; later ones find it running.
    HWND a = connect("a");
    connect("b");
    connect("c");
    ASSERT_TRUE(pumpUntil([&] { return !managerStarts().empty(); }, 10000));
    ask(a, IPC_COMMAND, "LIAISOR_ANY_APPS_RUNNING");  // one more turn of the bridge's loop
    ASSERT_EQ(1u, managerStarts().size());
    EXPECT_EQ("start design.sch show=" + std::to_string(SW_SHOWMINNOACTIVE) + " parent=-", managerStarts()[0]);
}

TEST_F(LiaisorTest, ARegistrationRunOnlyRegisters) {
    for (const char* word : {"/Regserver", "-rEgSeRvEr"}) {
        plat::Process& p = start({bin + "/liaisor", word, "more"}, -1);
        int code = -1;
        EXPECT_TRUE(p.waitForExit(5000, &code)) << word;
        EXPECT_EQ(0, code);
    }
    EXPECT_TRUE(managerStarts().empty());
    EXPECT_EQ(0u, FindWindow(bridgeWindowClass, bridgeWindowTitle));
}

TEST_F(LiaisorTest, EndsWithinASweepOfTheLastDisconnect) {
    plat::Process& bridge = startBridge();
    HWND a = connect("a");
    // Programs registered keep it up across sweeps.
    EXPECT_FALSE(bridge.waitForExit(4500));
    EXPECT_EQ(1, ask(a, IPC_DISCONNECT, ""));
    connected.clear();
    const auto t0 = std::chrono::steady_clock::now();
    int code = -1;
    EXPECT_TRUE(bridge.waitForExit(6000, &code));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LE(ms, 5500);  // one sweep period and the time to end
    EXPECT_EQ(0, code);
}

TEST_F(LiaisorTest, AKilledClientIsNoticedAndItsSlotsReclaimed) {
    startBridge({"-Embedding"});
    std::string watcherName;
    HWND watcher = connect("watcher", &watcherName);
    const std::string path = sandbox.file("held.sch", "x");
    plat::Process& victim =
        start({std::string(SUITE_TESTS_DIR) + "/bridge/bridge_stressclient", "victim", path, "3", "5", "60000"});
    const DWORD victimId = static_cast<DWORD>(ask(watcher, IPC_FIND_APP, "victim"));
    ASSERT_NE(0u, victimId);
    EXPECT_EQ(1, ask(watcher, IPC_WATCH_APP, "avictim"));
    EXPECT_EQ(victimId, static_cast<DWORD>(ask(watcher, IPC_FILE_OPEN, file(path, 1))));
    EXPECT_EQ(ipcSlotCount - 5, freeSlots());

    ::kill(victim.pid(), SIGKILL);
    victim.waitForExit(5000);
    ASSERT_TRUE(pumpUntil([&] { return !journal[watcher].empty(); }, 6000));
    EXPECT_EQ("17 0 0," + hexOf(victimId) + ",victim;0", journal[watcher][0]);
    EXPECT_EQ(0, ask(watcher, IPC_FIND_APP, "victim"));
    EXPECT_EQ(0, ask(watcher, IPC_FILE_OPEN, file(path, 3)));
    EXPECT_EQ(ipcSlotCount, freeSlots());
    EXPECT_EQ(1, ask(watcher, IPC_COMMAND, "liaisor_any_apps_running"));
}

TEST_F(LiaisorTest, CloseAllAsksEveryOtherProgramOnce) {
    startBridge({"-Embedding"});
    HWND a = connect("a");
    HWND b = connect("b");
    HWND c = connect("c");
    ASSERT_EQ(0, ask(b, IPC_FILE_OPEN, file(sandbox / "one.sch", 1)));
    ASSERT_EQ(0, ask(b, IPC_FILE_OPEN, file(sandbox / "two.sch", 1)));
    EXPECT_EQ(4, ask(a, IPC_COMMAND, "LIAISOR_ANY_APPS_RUNNING"));
    EXPECT_EQ(0, ask(a, IPC_COMMAND, "LIAISOR_CLOSE_ALL_APPS"));
    EXPECT_EQ(0, closes[a]);
    EXPECT_EQ(1, closes[b]) << "once, though it holds two entries";
    EXPECT_EQ(1, closes[c]);
}

TEST_F(LiaisorTest, StartedProgramsAnnounceToTheirOwnRequester) {
    startBridge({"-Embedding"});
    HWND a = connect("a");
    HWND b = connect("b");
    const std::string peer = std::string(SUITE_TESTS_DIR) + "/bridgekit/bridgepeer";
    EXPECT_EQ(0, ask(a, IPC_START_APP, "1 \"" + sandbox.path() + "\" \"" + peer + "\" serve first"));
    ASSERT_TRUE(pumpUntil([&] { return !journal[a].empty(); }, 10000));
    const DWORD first = static_cast<DWORD>(ask(a, IPC_FIND_APP, "first"));
    EXPECT_EQ("15 " + hexOf(first) + " ", journal[a][0]);

    // A later start from another program announces to that program alone.
    EXPECT_EQ(0, ask(b, IPC_START_APP_WAIT, "0 " + sandbox.path() + " " + peer + " serve second"));
    ASSERT_TRUE(pumpUntil([&] { return !journal[b].empty(); }, 10000));
    const DWORD second = static_cast<DWORD>(ask(b, IPC_FIND_APP, "second"));
    EXPECT_EQ("15 " + hexOf(second) + " ", journal[b][0]);
    EXPECT_EQ(1u, journal[a].size());
    for (DWORD peerId : {first, second}) PostMessage(peerId, WM_CLOSE, 0, 0);
}

TEST_F(LiaisorTest, ClientsThatDieAtRandomLeaveTheBridgeServing) {
    startBridge({"-Embedding"});
    HWND observer = connect("observer");
    std::mt19937 random(42);
    std::vector<plat::Process*> clients;
    for (int i = 0; i < 32; ++i) {
        const std::string path = sandbox.file("f" + std::to_string(i % 8) + ".sch", "x");
        const int lifeMs = 200 + static_cast<int>(random() % 1500);
        clients.push_back(&start({std::string(SUITE_TESTS_DIR) + "/bridge/bridge_stressclient", "stress", path, "1",
                                  std::to_string(random() % 2), std::to_string(lifeMs)},
                                 -1));
    }
    for (plat::Process* p : clients) {
        p->waitForExit(20000);
        EXPECT_TRUE(p->ended());
    }
    // Every entry and slot of the dead comes back within a sweep or two.
    EXPECT_TRUE(pumpUntil([&] { return ask(observer, IPC_COMMAND, "LIAISOR_ANY_APPS_RUNNING") == 1; }, 10000));
    EXPECT_EQ(ipcSlotCount, freeSlots());
    EXPECT_EQ(0, ask(observer, IPC_FILE_OPEN, file(sandbox / "f0.sch", 3)));
    std::string name;
    connect("stress", &name);
    EXPECT_EQ(1, ask(observer, IPC_APP_ALIVE, hexOf(static_cast<DWORD>(ask(observer, IPC_FIND_APP, "stress")))));
}

TEST_F(LiaisorTest, AHundredClientsAtOnceUnderLoad) {
    // Every client joins, connects, claims a file, waits half a second and leaves as a program
    // does: none may wait on another's table lock longer than the work under it takes. On an idle
    // machine they are all gone within seconds; the limit leaves room for a machine busy with
    // builds, where a client that waits on a lock held over lengthy work stays for minutes.
    startBridge({"-Embedding"});
    HWND observer = connect("observer");
    constexpr int kClients = 100;
    std::vector<plat::Process*> clients;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kClients; ++i) {
        const std::string path = sandbox.file("load" + std::to_string(i) + ".sch", "x");
        clients.push_back(&start(
            {std::string(SUITE_TESTS_DIR) + "/bridge/bridge_stressclient", "load", path, "1", "0", "500", "leave"},
            -1));
    }
    int clean = 0;
    std::map<int, int> codes;  // exit code -> clients
    for (plat::Process* p : clients) {
        int code = -1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t0 + std::chrono::seconds(90) -
                                                                                std::chrono::steady_clock::now());
        if (p->waitForExit(std::max<int>(0, static_cast<int>(left.count())), &code) && code == 0) ++clean;
        ++codes[code];
    }
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - t0).count();
    std::string ends;
    for (const auto& [code, n] : codes) ends += " " + std::to_string(n) + " x " + std::to_string(code);
    EXPECT_EQ(kClients, clean) << "clients ended cleanly within 90 s (" << s << " s); exit codes:" << ends;
    // The bridge still serves, and no entry of the clients is left behind.
    EXPECT_EQ(0, ask(observer, IPC_FIND_APP, "load"));
    EXPECT_EQ(0, ask(observer, IPC_FILE_OPEN, file(sandbox / "load0.sch", 3)));
}

// The processor time the process has had so far, in clock ticks (user and system).
long long processorTicks(pid_t pid) {
    std::istringstream in(testsupport::readFile("/proc/" + std::to_string(pid) + "/stat"));
    std::string field;
    long long ticks = 0;
    // Fields 14 and 15 (after the command's name in parentheses, which holds no space here).
    for (int i = 1; i <= 15 && in >> field; ++i) {
        if (i >= 14) ticks += std::atoll(field.c_str());
    }
    return ticks;
}

TEST_F(LiaisorTest, AProcessHoldingMoreConnectionsThanTheBridgeMayOpenIsRefusedAndTheOthersServed) {
    // The bridge may open 64 descriptors here; a process of the same user makes ten times as many
    // connections to its socket and holds them.
    plat::Process& bridge =
        start({"/bin/sh", "-c", "ulimit -n 64 && exec \"$0\" \"$@\"", bin + "/liaisor", "-Embedding"});
    HWND a = connect("a");
    ASSERT_NE(0u, bridgeLink().bridgeWindow);
    const std::string socketPath =
        sandbox.runtimeFolder() + "/p" + std::to_string(plat::handleProcessPart(bridgeLink().bridgeWindow)) + ".sock";
    rlimit files{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_NOFILE, &files));
    const rlimit saved = files;
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, 2048);
    ASSERT_EQ(0, ::setrlimit(RLIMIT_NOFILE, &files));
    std::vector<int> held;
    int refusedAtOnce = 0;
    for (int i = 0; i < 640; ++i) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        // A connection the bridge does not take waits in its socket's queue; when that is full the
        // connect fails: the queue is given time to be taken before the next one.
        bool made = false;
        pumpUntil(
            [&] {
                return (made = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) ||
                       errno != EAGAIN;
            },
            30000);
        if (!made) {
            ::close(fd);
            ++refusedAtOnce;
            break;
        }
        held.push_back(fd);
    }
    EXPECT_EQ(0, refusedAtOnce) << "connections left waiting in the bridge's queue until it was full (after "
                                << held.size() << ")";
    // The bridge still serves the program connected before, and idles: it does not come back to
    // its socket again and again (a second of processor time over a hundred requests and a pause).
    const long long before = processorTicks(bridge.pid());
    for (int i = 0; i < 100; ++i) ASSERT_GE(ask(a, IPC_COMMAND, "LIAISOR_ANY_APPS_RUNNING"), 1) << i;
    pumpUntil([] { return false; }, 3000);
    EXPECT_LT(processorTicks(bridge.pid()) - before, ::sysconf(_SC_CLK_TCK)) << "the bridge spins";
    EXPECT_FALSE(bridge.waitForExit(0)) << "the bridge ended";
    // Once they close, a program starting later is served.
    for (int fd : held) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    const std::string path = sandbox.file("later.sch", "x");
    start({std::string(SUITE_TESTS_DIR) + "/bridge/bridge_stressclient", "later", path, "1", "0", "60000"});
    EXPECT_NE(0, ask(a, IPC_FIND_APP, "later"));
}

TEST_F(LiaisorTest, WithoutASystemRuntimeFolderTheProgramsMeetInTheUsersCache) {
    // No runtime folder named for the test and none of the system's: the folder every program of
    // the user finds is one in the user's cache, which no other user can make first.
    plat::disconnectProcesses();
    sandbox.unsetEnv(plat::kRuntimeFolderVariable);
    sandbox.setEnv("XDG_RUNTIME_DIR", sandbox / "no-such-folder");
    const std::string folder = plat::runtimeFolder();
    ASSERT_EQ(0u, folder.rfind(sandbox / "cache/", 0)) << folder << ": " << plat::runtimeFolderProblem();
    ASSERT_EQ(0, plat::connectProcesses());
    plat::Process& bridge = startBridge();
    HWND a = connect("a");
    ASSERT_NE(0u, bridgeLink().bridgeWindow);
    const std::string socket =
        folder + "/p" + std::to_string(plat::handleProcessPart(bridgeLink().bridgeWindow)) + ".sock";
    EXPECT_TRUE(fs::is_socket(socket)) << socket;
    const std::string path = sandbox.file("met.sch", "x");
    start({std::string(SUITE_TESTS_DIR) + "/bridge/bridge_stressclient", "met", path, "1", "0", "60000"});
    EXPECT_NE(0, ask(a, IPC_FIND_APP, "met"));
    EXPECT_FALSE(bridge.waitForExit(0));
}

TEST_F(LiaisorTest, AClientStartsTheBridgeBesideItself) {
    // The client program lives beside the bridge and starts it, hidden, when it finds none.
    fs::copy_file(std::string(SUITE_TESTS_DIR) + "/bridgekit/bridgepeer", bin + "/bridgepeer");
    plat::Process& peer = start({bin + "/bridgepeer", "serve", "Draftworks"});
    const HWND bridgeWindow = FindWindow(bridgeWindowClass, bridgeWindowTitle);
    ASSERT_NE(0u, bridgeWindow);
    HWND a = connect("a");
    EXPECT_NE(0, ask(a, IPC_FIND_APP, "Draftworks"));
    // The bridge is the real one: it answers its own words.
    EXPECT_EQ(1, ask(a, IPC_COMMAND, "LIAISOR_IS_DRAFTWELL_RUNNING"));
    EXPECT_EQ(2, ask(a, IPC_COMMAND, "LIAISOR_ANY_APPS_RUNNING"));
    // It started the workspace manager too.
    EXPECT_TRUE(pumpUntil([&] { return managerStarts().size() == 1; }, 10000));
    // Both programs gone: the bridge goes.
    PostMessage(static_cast<HWND>(ask(a, IPC_FIND_APP, "Draftworks")), WM_CLOSE, 0, 0);
    EXPECT_TRUE(peer.waitForExit(5000));
    ask(a, IPC_DISCONNECT, "");
    connected.clear();
    EXPECT_TRUE(pumpUntil([&] { return !IsWindow(bridgeWindow); }, 6000));
}

TEST_F(LiaisorTest, OutsideProgramsAreNotThereAndTheirStartsFailAtOnce) {
    // The simulator family's programs cannot be had on this system: asking for one is answered
    // with an error at once, and none of their names is found.
    startBridge({"-Embedding"});
    HWND a = connect("a");
    for (const char* program : {"kelbor", "Gavrin.exe", "ostle", "optimize", "shapery", "wavor"}) {
        const std::string text = "1 \"" + sandbox.path() + "\" \"" + bin + "/" + program + "\" -r file.cir";
        EXPECT_EQ(ENOENT, ask(a, IPC_START_APP_WAIT, text)) << program;
    }
    for (const char* name : {"Kelbor", "Gavrin", "Ostle", "Optimizer", "Parts", "Wavor"}) {
        EXPECT_EQ(0, ask(a, IPC_FIND_APP, name)) << name;
    }
    EXPECT_EQ(1, ask(a, IPC_COMMAND, "LIAISOR_ANY_APPS_RUNNING"));
}

TEST_F(LiaisorTest, AskedToShowWithoutADisplayItSaysSoAndGoesOnRelaying) {
    // The bridge runs without a screen; asked to show its window where there is no display, it
    // says why on its standard error and serves the programs as before, also when asked again.
    const std::string errors = sandbox / "liaisor-errors.txt";
    sandbox.setEnv("DISPLAY", "");
    sandbox.setEnv("WAYLAND_DISPLAY", "");
    sandbox.unsetEnv("KELBOR_UI_BACKEND");
    plat::Process& bridge =
        start({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>'" + errors + "'", bin + "/liaisor", "-Embedding"});
    HWND a = connect("a");
    HWND b = connect("b");
    const std::string held = sandbox.file("held.sch", "x");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_EQ(0, ask(b, IPC_COMMAND, "SW_SHOW"));
        const auto said = [&] {
            const std::string text = testsupport::readFile(errors);
            std::size_t n = 0;
            for (std::size_t at = text.find("cannot be shown without a display"); at != std::string::npos;
                 at = text.find("cannot be shown without a display", at + 1))
                ++n;
            return n == static_cast<std::size_t>(attempt);
        };
        ASSERT_TRUE(pumpUntil(said, 10000)) << testsupport::readFile(errors);
        EXPECT_FALSE(bridge.ended());
        // Requests are still answered, files claimed and records forwarded.
        EXPECT_EQ(static_cast<long>(a), ask(b, IPC_FIND_APP, "a"));
        EXPECT_EQ(attempt == 1 ? 0 : static_cast<long>(a), ask(a, IPC_FILE_OPEN, file(held, 3)));
        EXPECT_EQ(static_cast<long>(a), ask(b, IPC_FILE_OPEN, file(held, 1)));
        const DWORD saved = bridgeLink().ownId;
        bridgeLink().ownId = b;
        EXPECT_NE(0, bridgePost(IPC_COMMAND, ("hello " + std::to_string(attempt)).c_str(), a));
        bridgeLink().ownId = saved;
        ASSERT_TRUE(pumpUntil([&] { return journal[a].size() == static_cast<std::size_t>(attempt); }, 5000));
        EXPECT_EQ("30 " + hexOf(b) + " hello " + std::to_string(attempt), journal[a].back());
    }
    EXPECT_NE(std::string::npos, testsupport::readFile(errors).find("liaisor: cannot open the display"));
    // It still ends as it does when the programs have gone.
    ask(a, IPC_DISCONNECT, "");
    ask(b, IPC_DISCONNECT, "");
    connected.clear();
    int code = -1;
    EXPECT_TRUE(bridge.waitForExit(10000, &code));
    EXPECT_EQ(0, code) << testsupport::readFile(errors);
}

// The bridge's windows on the test's display (the test script runs this under Xvfb): the main
// dialog the word SW_SHOW brings, its activity list with the programs' files, and the About box
// from the menu the desktop shows for the dialog's system-menu entry. Their pictures are kept in
// <build>/screen-tests/bridge.
class LiaisorOnScreen : public LiaisorTest {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
        if (testsupport::runTool({"xdotool", "version"}).code != 0) GTEST_SKIP() << "xdotool is not installed";
        LiaisorTest::SetUp();
        sandbox.setEnv("KELBOR_UI_BACKEND", "wx");
        sandbox.setEnv("NO_AT_BRIDGE", "1");
        pictures = std::string(SUITE_TESTS_DIR) + "/../screen-tests/bridge";
        fs::create_directories(pictures);
    }
    // The screen as it shows now, kept as <pictures>/<name>.png.
    void keepPicture(const std::string& name) {
        const testsupport::ScreenPicture picture = testsupport::grabScreen();
        ASSERT_TRUE(picture.ok()) << picture.error;
        const HDC image = plat::gfx::createMemoryDevice(picture.width, picture.height);
        ASSERT_TRUE(image);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const std::uint32_t p = picture.at(x, y);
                SetPixelV(image, x, y, RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
            }
        EXPECT_TRUE(plat::gfx::writePng(image, pictures + "/" + name + ".png"));
        DeleteDC(image);
    }
    // Waits for the window and for what it shows to settle.
    testsupport::ScreenOf::Box settled(const testsupport::ScreenOf& screen, const std::string& title) {
        testsupport::ScreenOf::Box box;
        EXPECT_TRUE(screen.waitForWindow(title));
        EXPECT_TRUE(screen.box(title, box));
        EXPECT_TRUE(testsupport::waitForSteadyScreen(box.x, box.y, box.width, box.height));
        return box;
    }
    std::string pictures;
};

TEST_F(LiaisorOnScreen, ShowWordBringsTheBridgeWithItsActivityAndAbout) {
    plat::Process& bridge = startBridge({"-Embedding"});
    const testsupport::ScreenOf screen(bridge.pid());
    HWND editor = connect("Draftworks");
    HWND manager = connect("foliant");
    ASSERT_EQ(0, ask(editor, IPC_FILE_OPEN, file(sandbox.file("my design.sch", "x"), 2)));
    ASSERT_EQ(0, ask(manager, IPC_FILE_OPEN, file(sandbox.file("plain.sch", "x"), 1)));
    // Nothing on screen until asked.
    EXPECT_TRUE(screen.windows(".").empty());

    EXPECT_EQ(0, ask(manager, IPC_COMMAND, "SW_SHOW"));
    const testsupport::ScreenOf::Box main = settled(screen, "^Application Bridge$");
    keepPicture("main");

    // "&Activity..." (the default button): the list of programs and files.
    ASSERT_TRUE(screen.keys("^Application Bridge$", {"alt+a"}));
    const testsupport::ScreenOf::Box activity = settled(screen, "^Application Activity$");
    // A file claimed now shows while the list is up (in the picture).
    ASSERT_EQ(0, ask(editor, IPC_FILE_OPEN, file(sandbox.file("second.sch", "x"), 3)));
    ASSERT_EQ(static_cast<long>(editor), ask(editor, IPC_FILE_SET_FLAGS, file(sandbox / "second.sch", 1)));
    ASSERT_TRUE(testsupport::waitForSteadyScreen(activity.x, activity.y, activity.width, activity.height));
    keepPicture("activity");
    ASSERT_TRUE(screen.keys("^Application Activity$", {"Escape"}));
    ASSERT_TRUE(screen.waitForNoWindow("^Application Activity$"));

    // "About Application Bridge..." from the dialog's system menu, as the desktop shows it.
    ASSERT_TRUE(testsupport::chooseSystemMenuEntry(main));
    settled(screen, "^About Application Bridge$");
    keepPicture("about");
    ASSERT_TRUE(screen.keys("^About Application Bridge$", {"Return"}));
    ASSERT_TRUE(screen.waitForNoWindow("^About Application Bridge$"));

    // The bridge still serves with its windows up; the programs gone, it ends with its window.
    EXPECT_EQ(3, ask(manager, IPC_COMMAND, "LIAISOR_ANY_APPS_RUNNING"));
    ask(editor, IPC_DISCONNECT, "");
    ask(manager, IPC_DISCONNECT, "");
    connected.clear();
    int code = -1;
    EXPECT_TRUE(bridge.waitForExit(10000, &code));
    EXPECT_EQ(0, code);
    EXPECT_TRUE(screen.waitForNoWindow("^Application Bridge$"));
}

}  // namespace
