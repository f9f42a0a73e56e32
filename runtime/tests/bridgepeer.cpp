// The test peer of the bridge tests, a program with a link endpoint:
//   bridgepeer serve <application name> [more arguments]
// joins the other processes, makes its receiving window (class kPeerClass, titled with the
// application name), connects to the bridge (starting it when it is missing, with a message box on
// failure), publishes the window and serves until WM_CLOSE, or a minute has passed. One-way
// records are written to its journal "<code> <sender> <text length field> <characters> <hash>";
// it answers kDescribe, kEcho, kJournal, kHoldSlots and kSilent (bridgekit.h).
// Exit codes: 2 wrong command line, 10 could not join, 11 could not connect.
#include "platform/base/msgloop.h"
#include "platform/base/xproc.h"
#include "runtime/tests/bridgekit.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace bridgekit;

namespace {

std::string journal;

class peerLink : public ipc {
public:
    peerLink(const char* name, HWND window) : ipc(name, window, nullptr, 0, 1) {}

    long handle(WORD code, ipcRecord* r) override {
        const std::string text = r->text;
        if (r->reply == -1) {
            char sender[20];
            std::snprintf(sender, sizeof sender, "%lx", static_cast<unsigned long>(r->sender));
            journal += std::to_string(code) + " " + sender + " " + describe(r->textLength, text) + "\n";
            return 1;
        }
        long result = 0;
        if (answerTestCode(code, r, text, journal, result)) return result;
        if (code != kHoldSlots) return 0;
        int taken = 0;
        for (int i = std::atoi(text.c_str()); i > 0; --i) taken += ipcSlotAlloc(0) != nullptr;
        writeReply(r, std::to_string(taken));
        return taken;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::string(argv[1]) != "serve") return 2;
    if (plat::connectProcesses() != 0) return 10;
    const HWND window = makeLinkWindow(kPeerClass, argv[2], programWindowProc);
    peerLink link(argv[2], window);
    if (link.id() == 0) return 11;
    handler = [&link](WORD code, ipcRecord* r) { return link.handle(code, r); };
    SetTimer(window, 1, 60000, nullptr);
    plat::publishWindow(window);
    const int code = plat::runMessageLoop();
    handler = nullptr;
    return code;
}
