// 100,000 messages arriving in one burst: each MW_DISPLAY packet is handled as the receiving
// window handles one bridge message (parsed, the list found, the message made and appended, the
// window told), so the longest time spent on one packet is the longest the window cannot paint.
// Two runs: the list logic alone, and the viewer's windows (headless: the list window, its rows,
// the status bar, painting) with the message queue pumped after each packet, as the program's
// loop does between two bridge messages. Also at a tenth of the size, to show linear growth.
#include "platform/base/msgloop.h"
#include "platform/ui/backend.h"
#include "viewer/viewerapp.h"
#include "viewer/window/heraldo.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct countingHost : viewerHost {
    std::size_t shown = 0;
    std::string status;
    void listUpdated(messageList& list, int hint) override {
        // What the window does for new rows: the row texts and the counts line.
        for (; shown < list.size(); ++shown) status = list.message(shown).text;
        if (hint > 0) status = list.countsLine();
    }
};

struct noBridge : viewerBridge {
    DWORD findApp(const std::string&) override { return 0; }
    DWORD fileHolder(const std::string&) override { return 0; }
    long postCommand(const std::string&, DWORD) override { return 0; }
    long postObjectText(const std::string&, DWORD) override { return 0; }
    long startProgram(const std::string&, const std::string&, int) override { return 0; }
    std::string appName(DWORD) override { return {}; }
};

std::vector<std::string> makePackets(int count) {
    std::vector<std::string> packets;
    packets.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        char buf[512];
        std::snprintf(buf, sizeof buf,
                      "CMD~=MW_DISPLAY\nAPP~=draftwell;1\nDES~=<bench>\nHLP~=dw.hlp\nSEV~=%s\nHID~=%X\n"
                      "TXT~=Net N%d has only one connection\nEXT~=\"%s\"CMD~=~SELECT N%d~OBJ~=/d/amp.sch\n"
                      "TGT~=Draftworks\nFLG~=2",
                      i % 4 == 0 ? "ERROR" : "WARNING", i, i, i % 10 ? "" : "Detail line one\nDetail line two", i);
        packets.emplace_back(buf);
    }
    return packets;
}

void run(int count) {
    const std::vector<std::string> packets = makePackets(count);
    countingHost host;
    noBridge bridge;
    viewerApp app(host, bridge, "");
    using clock = std::chrono::steady_clock;
    double longest = 0;
    const auto start = clock::now();
    for (const auto& p : packets) {
        const auto t0 = clock::now();
        app.receive(30, 1, p);
        longest = std::max(longest, std::chrono::duration<double>(clock::now() - t0).count());
    }
    const double total = std::chrono::duration<double>(clock::now() - start).count();
    std::printf("logic   %7d messages: listed in %.3f s (%.2f us a message), longest pause %.3f ms, %zu rows\n", count,
                total, total * 1e6 / count, longest * 1e3, host.shown);
}

void runWindows(int count, const std::string& folder) {
    const std::vector<std::string> packets = makePackets(count);
    ui::resetForTests();
    noBridge bridge;
    int rows = 0;
    double longest = 0, total = 0;
    {
        heraldo::HeraldoApp app(folder + "/Kelbor.ini", bridge);
        ui::MainFrame* frame = app.createMainWindow();
        ShowWindow(frame->hwnd(), SW_SHOWNORMAL);
        plat::pumpPending();
        using clock = std::chrono::steady_clock;
        const auto start = clock::now();
        for (const auto& p : packets) {
            const auto t0 = clock::now();
            app.viewer().receive(30, 1, p);
            plat::pumpPending();
            longest = std::max(longest, std::chrono::duration<double>(clock::now() - t0).count());
        }
        // The last step of rows, as the view's timer shows them.
        const auto t0 = clock::now();
        auto* view = dynamic_cast<heraldo::ListView*>(frame->activeView());
        if (view) view->showNewRows();
        plat::pumpPending();
        longest = std::max(longest, std::chrono::duration<double>(clock::now() - t0).count());
        total = std::chrono::duration<double>(clock::now() - start).count();
        if (view) rows = view->shown();
        DestroyWindow(frame->hwnd());
        delete frame;
        app.setMainFrame(nullptr);
    }
    ui::resetForTests();
    std::printf("windows %7d messages: listed in %.3f s (%.2f us a message), longest pause %.3f ms, %d rows\n", count,
                total, total * 1e6 / count, longest * 1e3, rows);
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    run(10000);
    run(100000);
    char folder[] = "/tmp/viewer-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    runWindows(10000, folder);
    runWindows(100000, folder);
    std::filesystem::remove_all(folder);
    return 0;
}
