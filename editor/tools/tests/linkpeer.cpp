// A program of the tool link's end-to-end tests, on the real bridge.
//
//   linkpeer editor <log>            the editor's side: an ipcDraftwell named "Draftworks" whose
//                                    editor writes each call to <log>; "CheckNetlist" answers 7.
//   linkpeer tool <name> <log> <command>
//                                    a tool registered as <name>: writes its arguments to <log>,
//                                    sends <command> to "Draftworks" and writes each answer.
// Either ends by itself after 20 s.
#include "editor/tools/toollink.h"
#include "platform/base/msgloop.h"
#include "platform/base/window.h"
#include "platform/base/xproc.h"
#include "runtime/bridgeclient.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

// Runs one side of the link as a process of its own, with a window, a bridge registration tied to
// it, and a message loop that brings in calls or answers. peerProc turns a bridge message into a
// record and hands it to handler, which main sets only after the registration has given a non-zero
// id. What happened is read from the log and the exit code: 2 for bad arguments or no connection,
// 3 for a failed registration, 4 when no editor was found or the command was not posted.
std::string logPath;
// Empty until main has registered; peerProc tests it first, since calling an empty std::function
// throws.
std::function<long(WORD, ipcRecord*)> handler;

void writeLog(const std::string& line) {
    // Opened and closed for each line, so a line is in the file once writeLog returns, even if the
    // process is killed later.
    std::ofstream out(logPath, std::ios::app);
    out << line << "\n";
}

LRESULT peerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ipcRecord* record = nullptr;
    WORD code = 0;
    if (bridgeReceive(msg, wParam, lParam, &record, &code)) {
        if (!record || !handler) return 0;
        const long result = handler(code, record);
        // Released only after the handler has run, because toolEnd::handle still reads the
        // record's text.
        bridgeReleaseRecord(record);
        return result;
    }
    if (msg == WM_TIMER) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class loggingEditor : public toolLinkHost {
public:
    void showMessage(int id, const std::string& text) override { writeLog("box " + std::to_string(id) + " " + text); }
    int checkPldNetlist(const std::string& design, const std::string& tool) override {
        writeLog("checkNetlist " + design + " " + tool);
        return 7;
    }
    int backAnnotate(const std::string& design, const std::string& tool, const std::string& changes) override {
        writeLog("backAnnotate " + design + " " + tool + " " + changes);
        return 0;
    }
};

class toolEnd : public ipc {
public:
    toolEnd(const char* name, HWND window) : ipc(name, window, nullptr, 0, 0) {}
    long handle(WORD code, ipcRecord* r) override {
        writeLog("answer " + std::to_string(code) + " " + r->text);
        return 1;
    }
};

HWND makeWindow(const char* title) {
    WNDCLASS wc;
    wc.lpfnWndProc = peerProc;
    wc.lpszClassName = "ToolLinkPeer";
    RegisterClass(&wc);
    HWND w = CreateWindow("ToolLinkPeer", title, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    SetTimer(w, 1, 20000, nullptr);
    // Ready for a starter that waits, before the bridge is asked anything.
    plat::publishWindow(w);
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || plat::connectProcesses() != 0) return 2;
    const std::string mode = argv[1];
    if (mode == "editor") {
        logPath = argv[2];
        HWND window = makeWindow("Draftworks");
        loggingEditor editor;
        ipcDraftwell link("Draftworks", window, editor, toolLinkSettings());
        if (link.id() == 0) return 3;
        handler = [&link](WORD code, ipcRecord* r) { return link.handle(code, r); };
        // Written once handler is set, so whoever sees this line can send a call and have it
        // handled.
        writeLog("ready");
        return plat::runMessageLoop();
    }
    if (mode == "tool" && argc >= 5) {
        logPath = argv[3];
        std::string args;
        // The bar keeps arguments that contain blanks apart: tool A a.log X gives "args
        // tool|A|a.log|X".
        for (int i = 1; i < argc; ++i) args += std::string(i > 1 ? "|" : "") + argv[i];
        writeLog("args " + args);
        HWND window = makeWindow(argv[2]);
        toolEnd end(argv[2], window);
        if (end.id() == 0) return 3;
        handler = [&end](WORD code, ipcRecord* r) { return end.handle(code, r); };
        DWORD editor = 0;
        // 200 tries 50 ms apart are about 10 s, half the window's 20 s; pumping between tries
        // keeps this window answering meanwhile.
        for (int i = 0; i < 200 && editor == 0; ++i) {
            editor = bridgeFindApp("Draftworks");
            if (editor == 0) {
                plat::pumpPending();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        if (editor == 0 || bridgePostCommand(argv[4], editor) == 0) return 4;
        return plat::runMessageLoop();
    }
    return 2;
}
