// Requests per second through the application bridge's transport, between three processes: this
// program (a client), the test bridge, and a second client (this program again, with --peer).
//
//   bridge_bench [rounds]      (default 20000 a measurement)
//
// Measured, each as round trips per second:
//   request to the bridge       client -> bridge, a 64-character text and its echo back
//   relay through the bridge    client -> bridge -> other client (a one-way record the bridge copies
//                               and posts), and back: the other client answers with a request to
//                               the sender, whose arrival ends the round
//   request to another client   client -> client directly, a 64-character text and its echo
//   long request                the same with a 2,000-character text, which travels in a file
// It runs in a runtime folder and a temporary folder of its own, so it meets no running program.
#include "platform/base/msgloop.h"
#include "platform/base/process.h"
#include "platform/base/runtimedir.h"
#include "platform/base/system.h"
#include "platform/base/xproc.h"
#include "runtime/tests/bridgekit.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

using namespace bridgekit;

namespace {

constexpr WORD kRelay = 950;  // one-way: answer the sender with kAck
constexpr WORD kAck = 951;
constexpr const char* kBenchClass = "BridgeBench";

long acks = 0;

class benchLink : public ipc {
public:
    benchLink(const char* name, HWND window) : ipc(name, window, nullptr, 0, 0) {}
    long handle(WORD code, ipcRecord* r) override {
        if (code == kRelay) {
            char reply[4];
            unsigned length = sizeof reply;
            return bridgeRequest(kAck, "ack", r->sender, reply, &length);
        }
        if (code == kAck) {
            ++acks;
            return 1;
        }
        if (code == kEcho) {
            writeReply(r, r->text);
            return 1;
        }
        return 0;
    }
};

int peer() {
    if (plat::connectProcesses() != 0) return 10;
    const HWND window = makeLinkWindow(kBenchClass, "BenchPeer");
    benchLink link("BenchPeer", window);
    if (link.id() == 0) return 11;
    handler = [&link](WORD code, ipcRecord* r) { return link.handle(code, r); };
    plat::publishWindow(window);
    return plat::runMessageLoop();
}

double measure(const char* what, long rounds, const std::function<bool()>& round) {
    for (long i = 0; i < rounds / 10; ++i) round();  // warm up
    long failures = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < rounds; ++i) failures += round() ? 0 : 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%-26s %8.0f round trips per second (%6.1f us each)%s\n", what, rounds / seconds,
                seconds * 1e6 / rounds, failures ? "  WITH FAILURES" : "");
    return rounds / seconds;
}

int bench(long rounds) {
    std::string folder = plat::tempFolder() + "/bridge-bench-XXXXXX";
    if (!::mkdtemp(folder.data())) return 1;
    plat::putEnv(plat::kRuntimeFolderVariable, folder + "/run");
    std::filesystem::create_directories(folder + "/tmp");
    plat::putEnv("TMPDIR", folder + "/tmp");
    if (plat::connectProcesses() != 0) return 1;

    plat::Process bridge, other;
    plat::StartOptions o;
    o.arguments = {BRIDGE_BENCH_BRIDGE};
    o.readyTimeoutMs = 10000;
    if (bridge.start(o) != 0 || bridge.readyState() != plat::ReadyState::Ready) {
        std::fprintf(stderr, "bridge_bench: the test bridge %s did not start\n", BRIDGE_BENCH_BRIDGE);
        return 1;
    }
    o.arguments = {plat::programPath(), "--peer"};
    if (other.start(o) != 0 || other.readyState() != plat::ReadyState::Ready) {
        std::fprintf(stderr, "bridge_bench: the other client did not start\n");
        return 1;
    }
    const HWND window = makeLinkWindow(kBenchClass, "Bench");
    int rc = 1;
    {
        benchLink link("Bench", window);
        handler = [&link](WORD code, ipcRecord* r) { return link.handle(code, r); };
        const DWORD target = bridgeFindApp("BenchPeer");
        if (link.id() != 0 && target != 0) {
            const std::string shortText(64, 'q');
            const std::string longText(2000, 'q');
            auto echo = [](const std::string& text, DWORD to) {
                char reply[80];
                unsigned length = sizeof reply;
                return bridgeRequest(kEcho, text.c_str(), to, reply, &length) == 1 &&
                       std::strncmp(reply, text.c_str(), std::min<std::size_t>(length, 64)) == 0;
            };
            measure("request to the bridge", rounds, [&] { return echo(shortText, 0); });
            measure("relay through the bridge", rounds, [&] {
                const long before = acks;
                if (bridgePost(kRelay, shortText.c_str(), target) != 1) return false;
                while (acks == before) {
                    plat::pumpPending();
                    if (acks == before) plat::serviceWaitSources(100);
                }
                return true;
            });
            measure("request to another client", rounds, [&] { return echo(shortText, target); });
            measure("long request (file)", rounds / 4, [&] { return echo(longText, target); });
            rc = 0;
        } else {
            std::fprintf(stderr, "bridge_bench: could not connect\n");
        }
        handler = nullptr;
    }
    ::kill(other.pid(), SIGTERM);
    ::kill(bridge.pid(), SIGTERM);
    other.waitForExit(5000);
    bridge.waitForExit(5000);
    plat::disconnectProcesses();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--peer") == 0) return peer();
    const long rounds = argc == 2 ? std::atol(argv[1]) : 20000;
    return bench(rounds > 0 ? rounds : 20000);
}
