// Requests per second through the running application bridge, with 1, 8 and 32 client processes
// at once. Each client connects, holds a file, and for a fixed time sends requests that the bridge
// answers from its table (IPC_FILE_HOLDER of a file another client holds, then IPC_FIND_APP); the
// figure is the sum over the clients.
//
//   liaisor_bench [milliseconds]      (default 2000 a measurement)
//
// It starts the real bridge (for automation, so that no workspace manager is started) in a
// runtime folder and a temporary folder of its own, so it meets no running program.
#include "platform/base/msgloop.h"
#include "platform/base/process.h"
#include "platform/base/runtimedir.h"
#include "platform/base/system.h"
#include "platform/base/xproc.h"
#include "runtime/tests/bridgekit.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <string>
#include <thread>

using namespace bridgekit;

namespace {

namespace fs = std::filesystem;

class benchLink : public ipc {
public:
    benchLink(const char* name, HWND window) : ipc(name, window, nullptr, 0, 0) {}
    long handle(WORD, ipcRecord*) override { return 1; }
};

// One client: connect, hold file <n>, wait for the go file, ask for `ms`, write the count.
int client(const std::string& folder, int n, int ms) {
    if (plat::connectProcesses() != 0) return 10;
    const HWND window = makeLinkWindow("LiaisorBench", ("bench" + std::to_string(n)).c_str());
    benchLink link("bench", window);
    if (link.id() == 0) return 11;
    handler = [&link](WORD code, ipcRecord* r) { return link.handle(code, r); };
    int granted = 0;
    DWORD holder = 0;
    const std::string own = folder + "/file" + std::to_string(n) + ".sch";
    const std::string other = folder + "/file" + std::to_string(n == 0 ? 0 : n - 1) + ".sch";
    bridgeClaimFile(own.c_str(), 2, &granted, &holder);
    plat::announceReady();
    while (!fs::exists(folder + "/go")) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    long count = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        int isFree = 0;
        // The holder may have finished its round and gone already: the answer is not checked.
        bridgeFileHolder(other.c_str(), 2, &isFree, &holder);
        if (bridgeFindApp("bench") == 0) return 13;
        count += 2;
    }
    std::ofstream(folder + "/count" + std::to_string(n)) << count << "\n";
    return 0;
}

double measure(const std::string& folder, int clients, int ms) {
    std::error_code ec;
    fs::remove(folder + "/go", ec);
    std::list<plat::Process> running;
    for (int n = 0; n < clients; ++n) {
        plat::StartOptions o;
        o.arguments = {plat::programPath(), "--client", folder, std::to_string(n), std::to_string(ms)};
        o.readyTimeoutMs = 20000;
        running.emplace_back();
        if (running.back().start(o) != 0 || running.back().readyState() != plat::ReadyState::Ready) {
            std::fprintf(stderr, "client %d did not start\n", n);
            return 0;
        }
    }
    std::ofstream(folder + "/go") << "go\n";
    long total = 0;
    for (int n = 0; n < clients; ++n) {
        plat::Process& p = *std::next(running.begin(), n);
        int code = -1;
        p.waitForExit(ms + 20000, &code);
        if (code != 0) std::fprintf(stderr, "client %d ended with %d\n", n, code);
        std::ifstream in(folder + "/count" + std::to_string(n));
        long count = 0;
        in >> count;
        total += count;
    }
    return total * 1000.0 / ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--client") {
        return argc == 5 ? client(argv[2], std::atoi(argv[3]), std::atoi(argv[4])) : 2;
    }
    const int ms = argc > 1 ? std::atoi(argv[1]) : 2000;

    std::string pattern = plat::tempFolder() + "/liaisor-benchXXXXXX";
    if (!::mkdtemp(pattern.data())) return 1;
    const std::string root = pattern;
    fs::create_directories(root + "/tmp");
    plat::putEnv(plat::kRuntimeFolderVariable, root + "/run");
    plat::putEnv("TMPDIR", root + "/tmp");
    if (plat::connectProcesses() != 0) return 2;

    plat::StartOptions o;
    o.arguments = {LIAISOR_BENCH_BRIDGE, "-Embedding"};
    o.readyTimeoutMs = 10000;
    plat::Process bridge;
    if (bridge.start(o) != 0 || bridge.readyState() != plat::ReadyState::Ready) return 3;

    std::printf("requests per second through the bridge (sum over the clients, %d ms each)\n", ms);
    for (int clients : {1, 8, 32}) {
        const double rate = measure(root, clients, ms);
        std::printf("  %2d client%s  %8.0f  (%.0f per client)\n", clients, clients == 1 ? " " : "s", rate,
                    rate / clients);
    }
    // The bridge ends by itself once its last client has gone.
    int code = -1;
    if (!bridge.waitForExit(10000, &code)) ::kill(bridge.pid(), SIGKILL);
    plat::disconnectProcesses();
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
