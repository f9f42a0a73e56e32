// wxframedemo: the frame layer's demonstration and end-to-end subject (see framedemo.h). Files
// named on the command line open through their document templates. What the program saw goes, one
// line an event, to standard output or the --log file; once the window has been up for a moment it
// writes where its parts are on screen ("at NAME x y w h") and "ready". Ctrl+P writes a PNG of the
// screen to the --screenshot file. --errors sends standard error to a file (the test reads it).
// Help > Busy (Ctrl+F7) keeps the program at work until the --busy-until file is there.
//
//     wxframedemo [--log FILE] [--screenshot FILE.png] [--errors FILE] [--busy-until FILE] [FILE...]
#include "platform/wx/presentation.h"
#include "platform/wx/tests/testicon.h"
#include "platform/wx/tests/framedemo.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::FILE* g_log = stdout;
ui::MainFrame* g_frame = nullptr;

void logLine(const std::string& line) {
    std::fprintf(g_log, "%s\n", line.c_str());
    std::fflush(g_log);
}

void logPlace(const std::string& what, HWND hwnd, RECT part) {
    RECT r;
    if (!wxui::screenRect(hwnd, r)) return;
    logLine("at " + what + " " + std::to_string(r.left + part.left) + " " + std::to_string(r.top + part.top) + " " +
            std::to_string(part.right - part.left) + " " + std::to_string(part.bottom - part.top));
}

void logPlaces(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(0, id);
    if (!g_frame) return;
    RECT whole;
    GetClientRect(g_frame->hwnd(), &whole);
    logPlace("frame", g_frame->hwnd(), whole);
    if (!g_frame->toolBars().empty()) {
        const HWND bar = g_frame->toolBars().front();
        const std::vector<ui::ToolButton> buttons = ui::toolButtons(bar);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            RECT r;
            if (buttons[i].id && ui::toolButtonRect(bar, static_cast<int>(i), r))
                logPlace("tool-" + std::to_string(buttons[i].id), bar, r);
        }
    }
    int n = 0;
    for (ui::ChildFrame* c : g_frame->children()) {
        RECT r;
        GetClientRect(c->hwnd(), &r);
        r.bottom = ui::ChildFrame::kCaptionHeight;
        logPlace("child-" + std::to_string(++n), c->hwnd(), r);
    }
    logLine("ready");
}

}  // namespace

int main(int argc, char** argv) {
    std::string logPath, shotPath, errPath, busyPath;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--log" || a == "--screenshot" || a == "--errors" || a == "--busy-until") && i + 1 < argc) {
            (a == "--log"          ? logPath
             : a == "--screenshot" ? shotPath
             : a == "--errors"     ? errPath
                                   : busyPath) = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "wxframedemo: unknown argument \"%s\"\n", a.c_str());
            return 2;
        } else {
            files.push_back(a);
        }
    }
    if (!errPath.empty() && !std::freopen(errPath.c_str(), "w", stderr)) return 2;
    if (!logPath.empty()) {
        g_log = std::fopen(logPath.c_str(), "w");
        if (!g_log) return 2;
    }
    if (!wxui::start(argc, argv)) return 1;
    const std::vector<std::uint32_t> icon = testicon::pixels();
    wxui::setProgramIcon(testicon::kSize, testicon::kSize, icon.data());
    logLine(std::string("backend ") + (wxui::started() ? "screen" : "headless"));
    framedemo::Hooks hooks;
    hooks.log = logLine;
    hooks.screenshot = [shotPath] {
        if (!shotPath.empty()) logLine(wxui::saveScreenshot(shotPath) ? "screenshot written" : "screenshot failed");
    };
    hooks.busy = [busyPath] {
        // Nothing of the program runs meanwhile: the input that comes waits for it.
        for (int i = 0; i < 6000 && !busyPath.empty() && ::access(busyPath.c_str(), F_OK) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    std::unique_ptr<ui::Application> app = framedemo::makeApplication(hooks);
    int show = SW_SHOWNORMAL;
    g_frame = framedemo::createMainFrame(*app, wxui::startupShowCommand(SW_SHOWNORMAL), &show);
    if (!g_frame) {
        std::fprintf(stderr, "wxframedemo: the main window could not be made\n");
        wxui::stop();
        return 1;
    }
    ShowWindow(g_frame->hwnd(), show);
    for (const std::string& f : files) app->openDocumentFile(f);
    g_frame->tile(false);
    app->installLoopHooks();
    SetTimer(0, 0, 1000, logPlaces);
    const int code = wxui::runMessageLoop();
    logLine("exit " + std::to_string(code));
    if (IsWindow(g_frame->hwnd())) DestroyWindow(g_frame->hwnd());
    delete g_frame;
    g_frame = nullptr;
    app.reset();
    wxui::stop();
    if (g_log != stdout) std::fclose(g_log);
    return code;
}
