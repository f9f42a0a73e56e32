// Round trips per second of a cross-process send that carries a 1,024-byte record, the way the
// suite's programs talk: the sender writes the record into a slot of a shared block and sends the
// slot's offset to a window of the other process; the receiver reads the record there and answers
// with its checksum, which the sender checks. Beside it, in the same run and in turns of a hundredth of
// the round trips each, the yardstick: a bare ping-pong of 1,024 bytes over a Unix socket pair
// with a child process that sends back the checksum. Last, the send's rate over the ping-pong's.
//
//   xproc_bench [round trips]      (default 100000)
//
// It runs in a runtime folder of its own under the temporary folder, so it meets no running
// program, and starts its own receiver (itself, with --receiver).
#include "platform/base/msgloop.h"
#include "platform/base/process.h"
#include "platform/base/runtimedir.h"
#include "platform/base/shm.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/base/xproc.h"

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kClass = "XprocBenchReceiver";
constexpr const char* kBlockName = "xproc-bench-slots";
constexpr std::size_t kSlotSize = 1024;
constexpr std::size_t kSlots = 64;
constexpr std::size_t kMapSize = 64;
constexpr std::size_t kBlockSize = kMapSize + kSlots * kSlotSize;

plat::SharedBlock block;
UINT benchMessage = 0;

std::uint32_t checksum(const unsigned char* p) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < kSlotSize; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

LRESULT receiverProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == benchMessage && benchMessage != 0) {
        const auto offset = static_cast<std::size_t>(lp);
        if (offset < kMapSize || offset + kSlotSize > block.size()) return 0;
        return checksum(static_cast<const unsigned char*>(block.data()) + offset);
    }
    if (m == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProc(h, m, wp, lp);
}

int receiver() {
    if (plat::connectProcesses() != 0 || block.open(kBlockName, kBlockSize) != 0) return 10;
    benchMessage = RegisterWindowMessage("xprocBench");
    WNDCLASS wc;
    wc.lpfnWndProc = receiverProc;
    wc.lpszClassName = kClass;
    RegisterClass(&wc);
    HWND h = CreateWindow(kClass, "receiver", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    if (!h || !plat::publishWindow(h)) return 11;
    const int code = plat::runMessageLoop();
    plat::disconnectProcesses();
    return code;
}

bool exactly(int fd, void* p, std::size_t n, bool reading) {
    auto* c = static_cast<char*>(p);
    while (n > 0) {
        const ssize_t k = reading ? ::read(fd, c, n) : ::write(fd, c, n);
        if (k <= 0) return false;
        c += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

// The other end of the ping-pong: each 1,024-byte record read is answered with its checksum.
[[noreturn]] void echoChecksums(int fd) {
    unsigned char record[kSlotSize];
    while (exactly(fd, record, sizeof record, true)) {
        std::uint32_t sum = checksum(record);
        if (!exactly(fd, &sum, sizeof sum, false)) break;
    }
    std::_Exit(0);
}

int sender(long rounds) {
    std::string folder = plat::tempFolder() + "/xproc-bench-XXXXXX";
    if (!::mkdtemp(folder.data())) return 1;
    plat::putEnv(plat::kRuntimeFolderVariable, folder + "/run");
    int rc = plat::connectProcesses();
    if (rc == 0) rc = block.open(kBlockName, kBlockSize);
    if (rc != 0) {
        std::fprintf(stderr, "xproc_bench: cannot connect (%s)\n", std::strerror(rc));
        return 1;
    }
    benchMessage = RegisterWindowMessage("xprocBench");

    plat::Process peer;
    plat::StartOptions o;
    o.arguments = {plat::programPath(), "--receiver"};
    o.readyTimeoutMs = 10000;
    if (peer.start(o) != 0 || peer.readyState() != plat::ReadyState::Ready) {
        std::fprintf(stderr, "xproc_bench: the receiver did not start\n");
        return 1;
    }
    const HWND target = FindWindow(kClass, nullptr);

    auto* bytes = static_cast<unsigned char*>(block.data());
    long failures = 0;
    auto roundTrip = [&](long i) {
        const std::size_t offset = kMapSize + static_cast<std::size_t>(i % kSlots) * kSlotSize;
        unsigned char* record = bytes + offset;
        for (std::size_t k = 0; k < kSlotSize; k += sizeof i) std::memcpy(record + k, &i, sizeof i);
        record[0] = static_cast<unsigned char>(i);
        const LRESULT r = SendMessage(target, benchMessage, 1, static_cast<LPARAM>(offset));
        if (static_cast<std::uint32_t>(r) != checksum(record)) ++failures;
    };
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return 1;
    const pid_t echo = ::fork();
    if (echo == 0) {
        ::close(pair[0]);
        echoChecksums(pair[1]);
    }
    ::close(pair[1]);
    unsigned char raw[kSlotSize];
    auto pingPong = [&](long i) {
        for (std::size_t k = 0; k < kSlotSize; k += sizeof i) std::memcpy(raw + k, &i, sizeof i);
        raw[0] = static_cast<unsigned char>(i);
        std::uint32_t sum = 0;
        if (!exactly(pair[0], raw, sizeof raw, false) || !exactly(pair[0], &sum, sizeof sum, true) ||
            sum != checksum(raw))
            ++failures;
    };
    for (long i = 0; i < 2000; ++i) roundTrip(i), pingPong(i);  // warm up
    // Turns of a hundredth each, so that a busy moment of the machine falls on both alike (with
    // tenths, one turn's ratio ranged over a factor of ten on a machine shared with other work).
    const long turn = std::max(1L, rounds / 100);
    double seconds = 0, rawSeconds = 0;
    std::vector<double> ratios;
    for (long done = 0; done < rounds; done += turn) {
        const long n = std::min(turn, rounds - done);
        auto t0 = std::chrono::steady_clock::now();
        for (long i = 0; i < n; ++i) roundTrip(done + i);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        t0 = std::chrono::steady_clock::now();
        for (long i = 0; i < n; ++i) pingPong(done + i);
        const double r = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        seconds += s;
        rawSeconds += r;
        ratios.push_back(r / s);
    }
    ::close(pair[0]);
    ::waitpid(echo, nullptr, 0);
    std::sort(ratios.begin(), ratios.end());

    std::printf("%ld round trips of a 1,024-byte record in %.3f s: %.0f round trips per second (%.1f us each)%s\n",
                rounds, seconds, rounds / seconds, seconds * 1e6 / rounds, failures ? ", WITH WRONG ANSWERS" : "");
    std::printf("%ld socket ping-pongs of 1,024 bytes in %.3f s: %.0f per second (%.1f us each)\n", rounds, rawSeconds,
                rounds / rawSeconds, rawSeconds * 1e6 / rounds);
    std::printf("send / ping-pong rate: %.2f overall, %.2f median of %zu turns (%.2f - %.2f)\n", rawSeconds / seconds,
                ratios[ratios.size() / 2], ratios.size(), ratios.front(), ratios.back());
    SendMessage(target, WM_CLOSE, 0, 0);
    peer.waitForExit(5000);
    plat::disconnectProcesses();
    block.close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--receiver") == 0) return receiver();
    const long rounds = argc == 2 ? std::atol(argv[1]) : 100000;
    return sender(rounds > 0 ? rounds : 100000);
}
