// A client of the bridge, for the bridge's tests:
//   stressclient <application name> <file> <mode> <slots> <milliseconds> [leave]
// joins the other processes, connects to the running bridge, claims the file with the mode, takes
// as many shared slots as asked and keeps them, tells its starter it is ready, and after the given
// time kills itself (SIGKILL), leaving its entries and slots for the bridge to reclaim. With
// "leave" it ends as a program does instead: releases the file, disconnects from the bridge, leaves
// the other processes and exits with 0.
// Exit codes: 2 wrong command line, 10 could not join, 11 could not connect, 12 claim refused.
#include "platform/base/msgloop.h"
#include "platform/base/xproc.h"
#include "runtime/tests/bridgekit.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

using namespace bridgekit;

namespace {

class stressLink : public ipc {
public:
    stressLink(const char* name, HWND window) : ipc(name, window, nullptr, 0, 0) {}
    long handle(WORD, ipcRecord*) override { return 1; }
};

}  // namespace

int main(int argc, char** argv) {
    const bool leave = argc == 7 && std::string(argv[6]) == "leave";
    if (argc != 6 && !leave) return 2;
    if (plat::connectProcesses() != 0) return 10;
    const HWND window = makeLinkWindow("BridgeStressClient", argv[1]);
    stressLink link(argv[1], window);
    if (link.id() == 0) return 11;
    handler = [&link](WORD code, ipcRecord* r) { return link.handle(code, r); };
    int granted = 0;
    DWORD holder = 0;
    bridgeClaimFile(argv[2], std::atoi(argv[3]), &granted, &holder);
    if (!granted) return 12;
    for (int i = std::atoi(argv[4]); i > 0; --i) ipcSlotAlloc(0);
    // Published last: the first window published tells the starter this program is ready.
    plat::publishWindow(window);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(argv[5]));
    while (std::chrono::steady_clock::now() < end) {
        plat::pumpPending();
        plat::serviceWaitSources(10);
    }
    if (!leave) ::raise(SIGKILL);
    bridgeReleaseFile(argv[2], std::atoi(argv[3]));
    handler = nullptr;
    bridgeDisconnect();
    DestroyWindow(window);
    plat::disconnectProcesses();
    return 0;
}
