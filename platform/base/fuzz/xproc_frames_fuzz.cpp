// libFuzzer target for the reader of frames that other processes write to this process's socket.
// The input is written, as another process of the user would, on a connection to our own socket,
// and the frames are served. A frame's window field, unless its top bit is set, picks one of three
// windows: a plain one, one of a control's (global) class, or none; frames behind the first one of
// unknown kind are sent to the plain window with a message of their own. No procedure may see a message
// whose parameter could be an address, a control's window no message from WM_USER up but a
// registered one, and nothing after a frame of unknown kind.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "platform/base/msgloop.h"
#include "platform/base/runtimedir.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/base/xproc.h"
#include "platform/base/xproc_internal.h"

namespace {

using plat::detail::Frame;

constexpr UINT kDeclared = WM_USER + 1;
// Every frame behind the first one of unknown kind carries this message: it must never arrive.
constexpr UINT kBehindBadFrame = 0xC000;
bool serving = false;

LRESULT plainProc(HWND, UINT m, WPARAM, LPARAM) {
    if (serving && (!plat::messageCrossesProcesses(m) || m == kBehindBadFrame)) std::abort();
    return 1;
}

LRESULT controlProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (serving && m >= WM_USER && m < WM_REGISTERED_FIRST) std::abort();
    return plainProc(h, m, w, l);
}

struct Setup {
    std::string socketPath;
    HWND windows[3] = {0, 0, 0};
    Setup() {
        std::string templ = plat::tempFolder() + "/xproc-fuzz-XXXXXX";
        char* made = ::mkdtemp(templ.data());
        if (!made || !plat::putEnv(plat::kRuntimeFolderVariable, std::string(made) + "/run")) std::abort();
        if (plat::connectProcesses() != 0) std::abort();
        plat::allowMessageAcrossProcesses(kDeclared);
        WNDCLASS wc;
        wc.lpfnWndProc = plainProc;
        wc.lpszClassName = "FuzzPlain";
        RegisterClass(&wc);
        wc.lpfnWndProc = controlProc;
        wc.style = CS_GLOBALCLASS;
        wc.lpszClassName = "FuzzControl";
        RegisterClass(&wc);
        windows[0] = CreateWindow("FuzzPlain", "plain", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        windows[1] = CreateWindow("FuzzControl", "control", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
        if (!windows[0] || !windows[1] || !plat::publishWindow(windows[0])) std::abort();
        socketPath = std::string(made) + "/run/p" + std::to_string(plat::processPart()) + ".sock";
    }
};

void drain(int fd) {
    char buf[4096];
    while (::recv(fd, buf, sizeof buf, MSG_DONTWAIT) > 0) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    if (size > 64 * sizeof(Frame)) return 0;  // what one socket buffer takes at once
    std::vector<std::uint8_t> bytes(data, data + size);
    bool behindBad = false;
    for (std::size_t at = 0; at + sizeof(Frame) <= bytes.size(); at += sizeof(Frame)) {
        Frame f;
        std::memcpy(&f, bytes.data() + at, sizeof f);
        if (!(f.hwnd & 0x80000000u)) f.hwnd = setup.windows[f.hwnd % 3];
        if (f.msg == kBehindBadFrame) f.msg = kDeclared;
        if (behindBad) {
            f.hwnd = setup.windows[0];
            f.msg = kBehindBadFrame;
        }
        behindBad = behindBad || f.kind < plat::detail::kFrameSend || f.kind > plat::detail::kFrameIsWindow;
        std::memcpy(bytes.data() + at, &f, sizeof f);
    }

    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", setup.socketPath.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) std::abort();
    if (!bytes.empty() && ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size())) {
        std::abort();
    }
    // Served as the message loop serves it, then the posted messages are dispatched.
    serving = true;
    for (int round = 0; round < 4; ++round) {
        plat::serviceWaitSources(round == 0 ? 50 : 0);
        plat::pumpPending();
        drain(fd);
    }
    serving = false;
    ::close(fd);
    plat::serviceWaitSources(0);
    plat::pumpPending();
    return 0;
}
