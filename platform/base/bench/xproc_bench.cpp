// Round trips per second of a cross-process send that carries a 1,024-byte record, the way the
// suite's programs talk: the sender writes the record into a slot of a shared block and sends the
// slot's offset to a window of the other process; the receiver reads the record there and answers
// with its checksum, which the sender checks. Beside it, in the same run and between the same two
// processes, the yardstick: a bare ping-pong of 1,024 bytes over a Unix socket, the receiver
// sending back the checksum. The two go in turns of a hundred round trips. Last, the send's rate
// over the ping-pong's.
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
#include <sys/un.h>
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
UINT rawTurnMessage = 0;
int rawFd = -1;  // the receiver's end of the bare socket

std::uint32_t checksum(const unsigned char* p) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < kSlotSize; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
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

// The receiver's end of the ping-pong: each 1,024-byte record read is answered with its checksum,
// `count` times, in a plain blocking loop.
void echoChecksums(long count) {
    unsigned char record[kSlotSize];
    for (long i = 0; i < count && exactly(rawFd, record, sizeof record, true); ++i) {
        std::uint32_t sum = checksum(record);
        if (!exactly(rawFd, &sum, sizeof sum, false)) break;
    }
}

LRESULT receiverProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == benchMessage && benchMessage != 0) {
        const auto offset = static_cast<std::size_t>(lp);
        if (offset < kMapSize || offset + kSlotSize > block.size()) return 0;
        return checksum(static_cast<const unsigned char*>(block.data()) + offset);
    }
    if (m == rawTurnMessage && rawTurnMessage != 0) {
        echoChecksums(static_cast<long>(lp));
        return 0;
    }
    if (m == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProc(h, m, wp, lp);
}

sockaddr_un rawAddress(const std::string& path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::snprintf(a.sun_path, sizeof a.sun_path, "%s", path.c_str());
    return a;
}

int receiver(const char* rawPath) {
    if (plat::connectProcesses() != 0 || block.open(kBlockName, kBlockSize) != 0) return 10;
    benchMessage = RegisterWindowMessage("xprocBench");
    rawTurnMessage = RegisterWindowMessage("xprocBenchRawTurn");
    rawFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un a = rawAddress(rawPath);
    if (rawFd < 0 || ::connect(rawFd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) return 12;
    WNDCLASS wc;
    wc.lpfnWndProc = receiverProc;
    wc.lpszClassName = kClass;
    RegisterClass(&wc);
    HWND h = CreateWindow(kClass, "receiver", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    if (!h || !plat::publishWindow(h)) return 11;
    const int code = plat::runMessageLoop();
    plat::disconnectProcesses();
    ::close(rawFd);
    return code;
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
    rawTurnMessage = RegisterWindowMessage("xprocBenchRawTurn");
    const std::string rawPath = folder + "/raw.sock";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un a = rawAddress(rawPath);
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener, 1) != 0) {
        std::fprintf(stderr, "xproc_bench: cannot listen at %s (%s)\n", rawPath.c_str(), std::strerror(errno));
        return 1;
    }

    plat::Process peer;
    plat::StartOptions o;
    o.arguments = {plat::programPath(), "--receiver", rawPath};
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
    // The receiver connected before it published its window, so it waits in the backlog now.
    const int rawSocket = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ::close(listener);
    if (rawSocket < 0) return 1;
    unsigned char raw[kSlotSize];
    auto pingPong = [&](long i) {
        for (std::size_t k = 0; k < kSlotSize; k += sizeof i) std::memcpy(raw + k, &i, sizeof i);
        raw[0] = static_cast<unsigned char>(i);
        std::uint32_t sum = 0;
        if (!exactly(rawSocket, raw, sizeof raw, false) || !exactly(rawSocket, &sum, sizeof sum, true) ||
            sum != checksum(raw))
            ++failures;
    };
    // A turn of the ping-pong: the receiver is asked (a posted message) to answer n + 1 records on
    // the bare socket; the first, which waits for the receiver to take the message, is not timed.
    using clock = std::chrono::steady_clock;
    std::vector<double> sends, raws;
    sends.reserve(static_cast<std::size_t>(rounds));
    raws.reserve(static_cast<std::size_t>(rounds));
    // Round trips first .. first + n - 1 of one kind, each timed on its own (kept when `out` is given).
    auto timedRun = [&](const auto& one, long first, long n, std::vector<double>* out) {
        auto t = clock::now();
        for (long i = first; i < first + n; ++i) {
            one(i);
            const auto t1 = clock::now();
            if (out) out->push_back(std::chrono::duration<double>(t1 - t).count());
            t = t1;
        }
    };
    auto sendTurn = [&](long first, long n, bool timed) { timedRun(roundTrip, first, n, timed ? &sends : nullptr); };
    auto rawTurn = [&](long first, long n, bool timed) {
        if (!PostMessage(target, rawTurnMessage, 0, static_cast<LPARAM>(n + 1))) {
            ++failures;
            return;
        }
        pingPong(first);
        timedRun(pingPong, first, n, timed ? &raws : nullptr);
    };
    for (long i = 0; i < 2000; i += 100) sendTurn(i, 100, false), rawTurn(i, 100, false);  // warm up
    // The same two processes, the same two threads, take turns of a hundred round trips (a
    // millisecond or two) of each, so that a busy moment of the machine falls on both alike and
    // both meet the same placement on the processors. (With a separate echo process and turns of a
    // hundredth of the run, one turn's ratio ranged from 0.05 to 17 on a machine shared with other
    // work, whole runs from 0.1 to 2.4: which processor each partner of each pair sat on decided.)
    // Under load a few round trips of either wait milliseconds for a processor and make much of
    // the sums: beside the ratio of the sums, that of the median round trips and the median of the
    // ratios over blocks of a hundredth of the run.
    constexpr long kTurn = 100;
    const long perBlock = std::max(kTurn, rounds / 100 / kTurn * kTurn);
    std::vector<double> ratios;
    for (long done = 0; done < rounds; done += kTurn) {
        const long n = std::min(kTurn, rounds - done);
        sendTurn(done, n, true);
        rawTurn(done, n, true);
    }
    double seconds = 0, rawSeconds = 0;
    for (std::size_t i = 0; i < sends.size() && i < raws.size(); i += static_cast<std::size_t>(perBlock)) {
        double s = 0, r = 0;
        for (std::size_t k = i; k < i + static_cast<std::size_t>(perBlock) && k < sends.size() && k < raws.size();
             ++k) {
            s += sends[k];
            r += raws[k];
        }
        seconds += s;
        rawSeconds += r;
        ratios.push_back(r / s);
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double sendMedian = median(sends), rawMedian = median(raws);
    ::close(rawSocket);
    std::sort(ratios.begin(), ratios.end());

    std::printf("%ld round trips of a 1,024-byte record in %.3f s: %.0f round trips per second (%.1f us each)%s\n",
                rounds, seconds, rounds / seconds, seconds * 1e6 / rounds, failures ? ", WITH WRONG ANSWERS" : "");
    std::printf("%ld socket ping-pongs of 1,024 bytes in %.3f s: %.0f per second (%.1f us each)\n", rounds, rawSeconds,
                rounds / rawSeconds, rawSeconds * 1e6 / rounds);
    std::printf("median round trip: send %.1f us, ping-pong %.1f us\n", sendMedian * 1e6, rawMedian * 1e6);
    std::printf(
        "send / ping-pong rate: %.2f overall, %.2f of the median round trips, %.2f median of %zu blocks"
        " (%.2f - %.2f)\n",
        rawSeconds / seconds, rawMedian / sendMedian, ratios[ratios.size() / 2], ratios.size(), ratios.front(),
        ratios.back());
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
    if (argc == 3 && std::strcmp(argv[1], "--receiver") == 0) return receiver(argv[2]);
    const long rounds = argc == 2 ? std::atol(argv[1]) : 100000;
    return sender(rounds > 0 ? rounds : 100000);
}
