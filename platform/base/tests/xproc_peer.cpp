// The other side of the cross-process tests (see xproctest.h for its messages):
//   platform_base_peer serve <class> <title>   publishes one window and answers until WM_CLOSE
//   platform_base_peer report <class>          publishes a window titled with what it was started
//                                              with: "show=<n> parent=<PARENT> folder=<current>"
//   platform_base_peer args <file>             writes its arguments to <file>, one a line
//   platform_base_peer find <class> <title>... exit code: bit i set when a window of another
//                                              process with the class and the i-th title is found
//   platform_base_peer silent <ms>             connects, publishes nothing, sleeps
//   platform_base_peer exit <code>
#include "platform/base/msgloop.h"
#include "platform/base/process.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/base/xproc.h"
#include "platform/base/tests/peermessages.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace xproctest;

namespace {

std::vector<WPARAM> records;
bool echoed = false;

LRESULT peerProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    switch (m) {
    case kEcho: echoed = true; return static_cast<LRESULT>(wp) + lp;
    case kPumpFor: {
        // A long operation that pumps messages inside the handling of another process's message.
        echoed = false;
        SendMessage(static_cast<HWND>(wp), kCallBackLater, h, 0);
        for (int i = 0; i < 500 && !echoed; ++i) {
            plat::pumpPending();
            ::usleep(10 * 1000);
        }
        return echoed ? 1 : 0;
    }
    case kCallBackLater: PostMessage(h, kCallBackNow, wp, 0); return 0;
    case kMakeWindow:
        return CreateWindow(wp == 1 ? kPeerControlClass : "Unlisted", "abc", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    case kDestroyWindow: return DestroyWindow(static_cast<HWND>(wp));
    case kCallBackNow: SendMessage(static_cast<HWND>(wp), kEcho, 1, 1); return 0;
    case kRelay: {
        const HWND next = static_cast<HWND>(wp);
        const HWND after = static_cast<HWND>(lp);
        return SendMessage(next, after ? kRelay : kAsk, after, 0) + 1000;
    }
    case kRecord: records.push_back(wp); return 0;
    case kReport: {
        bool rising = true;
        for (std::size_t i = 1; i < records.size(); ++i) rising = rising && records[i] > records[i - 1];
        PostMessage(static_cast<HWND>(wp), kReported, records.size(), rising ? 1 : 0);
        return 0;
    }
    case kDie: ::kill(::getpid(), SIGKILL); return 0;
    case kSleep: ::usleep(static_cast<useconds_t>(wp) * 1000); return 8;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default:
        if (m >= WM_USER) return kStray;
        return DefWindowProc(h, m, wp, lp);
    }
}

int serve(const std::string& cls, const std::string& title) {
    if (plat::connectProcesses() != 0) return 10;
    WNDCLASS wc;
    wc.lpfnWndProc = peerProc;
    wc.lpszClassName = cls.c_str();
    if (!RegisterClass(&wc)) return 11;
    wc.style = CS_GLOBALCLASS;
    wc.lpszClassName = kPeerControlClass;
    RegisterClass(&wc);
    wc.style = 0;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Unlisted";
    RegisterClass(&wc);
    HWND h = CreateWindow(cls.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0, 0, nullptr);
    if (!h || !plat::publishWindow(h)) return 12;
    const int code = plat::runMessageLoop();
    plat::disconnectProcesses();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    allowPeerMessages();
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() == 3 && a[0] == "serve") return serve(a[1], a[2]);
    if (a.size() == 2 && a[0] == "report") {
        const int show = plat::takeStartupShowCommand();
        const std::string title = "show=" + std::to_string(show) + " parent=" + plat::getEnvOr("PARENT", "none") +
                                  " folder=" + plat::currentFolder();
        return serve(a[1], title);
    }
    if (a.size() >= 2 && a[0] == "args") {
        FILE* f = std::fopen(a[1].c_str(), "w");
        if (!f) return 10;
        for (int i = 0; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
        std::fclose(f);
        return 0;
    }
    if (a.size() >= 3 && a.size() <= 8 && a[0] == "find") {
        if (plat::connectProcesses() != 0) return 100;
        int found = 0;
        for (std::size_t i = 2; i < a.size(); ++i) {
            if (FindWindow(a[1].c_str(), a[i].c_str())) found |= 1 << (i - 2);
        }
        plat::disconnectProcesses();
        return found;
    }
    if (a.size() == 2 && a[0] == "silent") {
        if (plat::connectProcesses() != 0) return 10;
        ::usleep(static_cast<useconds_t>(std::atoi(a[1].c_str())) * 1000);
        return 0;
    }
    if (a.size() == 2 && a[0] == "exit") return std::atoi(a[1].c_str());
    std::fprintf(stderr, "platform_base_peer: unknown role\n");
    return 2;
}
