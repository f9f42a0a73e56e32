// wxshowcase: the presentation backend's demonstration and end-to-end subject. It opens the
// showcase dialog over a painted window; what the ui layer saw is written, one line an event, to
// standard output or to the file given with --log. With --screenshot PATH the Apply button writes
// a PNG of the screen there. Escape in the painted window ends the program.
//
//     wxshowcase [--log FILE] [--screenshot FILE.png]
#include "platform/wx/presentation.h"
#include "platform/wx/tests/showcase.h"

#include "platform/ui/paint.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::FILE* g_log = stdout;

void logLine(const std::string& line) {
    std::fprintf(g_log, "%s\n", line.c_str());
    std::fflush(g_log);
}

void logPlace(const std::string& what, HWND hwnd) {
    RECT r;
    if (wxui::screenRect(hwnd, r)) {
        logLine("at " + what + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
                std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top));
    }
}

}  // namespace

int main(int argc, char** argv) {
    wxui::start(argc, argv);
    std::string logPath, shotPath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--log" && i + 1 < argc) {
            logPath = argv[++i];
        } else if (a == "--screenshot" && i + 1 < argc) {
            shotPath = argv[++i];
        } else {
            std::fprintf(stderr, "wxshowcase: unknown argument \"%s\"\nusage: wxshowcase [--log FILE] [--screenshot FILE.png]\n",
                         a.c_str());
            wxui::stop();
            return 2;
        }
    }
    if (!logPath.empty()) {
        g_log = std::fopen(logPath.c_str(), "w");
        if (!g_log) {
            std::fprintf(stderr, "wxshowcase: cannot write \"%s\"\n", logPath.c_str());
            wxui::stop();
            return 2;
        }
    }
    logLine(std::string("backend ") + (wxui::started() ? "screen" : "headless"));

    showcase::registerResources();
    showcase::Hooks hooks;
    hooks.log = logLine;
    hooks.dialogShown = [](HWND dialog) {
        for (int id : {showcase::kNameEdit, showcase::kGridCheck, showcase::kLayerList, showcase::kApplyButton, IDOK,
                       IDCANCEL}) {
            logPlace(std::to_string(id), GetDlgItem(dialog, id));
        }
        logLine("dialog ready");
    };
    hooks.apply = [shotPath](HWND) {
        if (shotPath.empty()) return;
        logLine(wxui::saveScreenshot(shotPath) ? "screenshot written" : "screenshot failed");
    };
    hooks.canvasReady = [](HWND canvas) {
        logPlace("canvas", canvas);
        logLine("canvas ready");
    };
    HWND canvas = showcase::createCanvas(hooks);
    if (!canvas) {
        std::fprintf(stderr, "wxshowcase: the window could not be made\n");
        wxui::stop();
        return 1;
    }
    ShowWindow(canvas, wxui::startupShowCommand(SW_SHOWNORMAL));
    PostMessage(canvas, showcase::kOpenDialog, 0, 0);
    const int code = wxui::runMessageLoop();
    logLine("exit " + std::to_string(code));
    wxui::stop();
    if (g_log != stdout) std::fclose(g_log);
    return code;
}
