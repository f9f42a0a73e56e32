// What process.cpp and the tests share with xproc.cpp. Not for use outside platform/base.
#pragma once

#include "platform/base/types.h"

#include <cstdint>
#include <poll.h>
#include <sys/types.h>

namespace plat::detail {

// The environment variable through which a starter hands a program the descriptor on which it
// announces that it is ready (one byte, then closed).
inline constexpr const char* kReadyVariable = "KELBOR_READY_FD";
// The show command a starter gives a program (plat::takeStartupShowCommand).
inline constexpr const char* kShowVariable = "KELBOR_SHOW_COMMAND";

// Milliseconds on the monotonic clock, whatever a test does with the suite's clock (clock.h): the
// limits of waits for other processes are real time.
std::uint64_t monotonicMs();

// Polls `fds` (may be none), waiting up to timeoutMs (-1: no limit), and serves other processes'
// messages to this process's windows meanwhile. Returns how many of `fds` are ready, 0 when the
// time ran out, -1 on error.
int pollServing(pollfd* fds, nfds_t count, int timeoutMs);

// One message on a connection between two processes, in the byte order of the machine.
struct Frame {
    std::uint32_t kind = 0;  // FrameKind
    std::uint32_t seq = 0;   // pairs a reply with its request
    std::uint32_t hwnd = 0;
    std::uint32_t msg = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    std::int64_t result = 0;
};
static_assert(sizeof(Frame) == 40);

enum FrameKind : std::uint32_t { kFrameSend = 1, kFramePost = 2, kFrameIsWindow = 3, kFrameReply = 4 };

// The start time of a process (clock ticks after boot, from /proc), 0 when it has ended (a zombie
// has ended). With the pid it names one process even after the pid is used again.
std::uint64_t processStartTime(pid_t pid);

}  // namespace plat::detail
