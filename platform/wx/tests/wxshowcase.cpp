// wxshowcase: the presentation backend's demonstration and end-to-end subject. It opens the
// showcase dialog over a painted window; what the ui layer saw is written, one line an event, to
// standard output or to the file given with --log. With --screenshot PATH the Apply button writes
// a PNG of the screen there; with --errors FILE its standard error goes to that file. When the
// dialog shows, the log tells where each control is and whether its native text fits. With
// --columns it shows the columns dialog instead and logs where its headings and rows are, and where
// its list is scrolled to and which row is chosen whenever either changes; its OK writes the
// screenshot and ends the program. With --still it opens no dialog: the painted window stays as it
// came up, and the log tells every 200 ms how many times the toolkit has drawn it.
//
//     wxshowcase [--log FILE] [--screenshot FILE.png] [--errors FILE] [--columns] [--multiple] [--still]
// (--multiple: the lists take several rows)
#include "platform/wx/presentation.h"
#include "platform/wx/tests/showcase.h"
#include "platform/wx/tests/testicon.h"

#include "platform/ui/paint.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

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

void logFit(const std::string& what, HWND hwnd) {
    std::string detail;
    const bool fits = wxui::nativeTextFits(hwnd, detail);
    logLine("fits " + what + (fits ? " yes " : " no ") + detail);
}

}  // namespace

int main(int argc, char** argv) {
    std::string logPath, shotPath, errPath;
    bool columns = false, multiple = false, still = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--columns") {
            columns = true;
        } else if (a == "--multiple") {
            multiple = true;
        } else if (a == "--still") {
            still = true;
        } else if ((a == "--log" || a == "--screenshot" || a == "--errors") && i + 1 < argc) {
            (a == "--log" ? logPath : a == "--screenshot" ? shotPath : errPath) = argv[++i];
        } else {
            std::fprintf(
                stderr,
                "wxshowcase: unknown argument \"%s\"\n"
                "usage: wxshowcase [--log FILE] [--screenshot FILE.png] [--errors FILE] [--columns] [--multiple] "
                "[--still]\n",
                a.c_str());
            return 2;
        }
    }
    if (!errPath.empty() && !std::freopen(errPath.c_str(), "w", stderr)) return 2;
    if (!wxui::start(argc, argv)) return 1;
    const std::vector<std::uint32_t> icon = testicon::pixels();
    wxui::setProgramIcon(testicon::kSize, testicon::kSize, icon.data());
    if (!logPath.empty()) {
        g_log = std::fopen(logPath.c_str(), "w");
        if (!g_log) {
            std::fprintf(stderr, "wxshowcase: cannot write \"%s\"\n", logPath.c_str());
            wxui::stop();
            return 2;
        }
    }
    logLine(std::string("backend ") + (wxui::started() ? "screen" : "headless"));

    showcase::registerResources(multiple);
    showcase::Hooks hooks;
    hooks.log = logLine;
    hooks.dialogShown = [](HWND dialog) {
        for (int id : {showcase::kNameEdit, showcase::kGridCheck, showcase::kLayerList, showcase::kApplyButton, IDOK,
                       IDCANCEL}) {
            logPlace(std::to_string(id), GetDlgItem(dialog, id));
        }
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            logFit(std::to_string(GetDlgCtrlID(c)), c);
        }
        logLine("screen " + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " " +
                std::to_string(GetSystemMetrics(SM_CYSCREEN)));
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
    hooks.columnsShown = [](HWND dialog) {
        logPlace("head1", GetDlgItem(dialog, showcase::kFirstHeading));
        logPlace("head2", GetDlgItem(dialog, showcase::kSecondHeading));
        HWND list = GetDlgItem(dialog, showcase::kColumnList);
        logPlace("list", list);
        // The part that shows the rows: narrower than the list by the toolkit's scroll bar.
        if (SIZE shown; wxui::nativeClientSize(list, shown)) {
            logLine("list shows " + std::to_string(shown.cx) + " " + std::to_string(shown.cy));
        }
        // The part the list itself draws its rows in.
        if (RECT inner{}; GetClientRect(list, &inner)) {
            logLine("list client " + std::to_string(inner.right) + " " + std::to_string(inner.bottom));
        }
        RECT client;
        if (wxui::screenRect(list, client)) {
            const int rows = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < rows; ++i) {
                RECT r{};
                SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
                logLine("at row" + std::to_string(i) + " " + std::to_string(client.left + r.left) + " " +
                        std::to_string(client.top + r.top) + " " + std::to_string(r.right - r.left) + " " +
                        std::to_string(r.bottom - r.top));
            }
        }
        logLine("columns shown");
    };
    HWND canvas = showcase::createCanvas(hooks);
    if (!canvas) {
        std::fprintf(stderr, "wxshowcase: the window could not be made\n");
        wxui::stop();
        return 1;
    }
    ShowWindow(canvas, wxui::startupShowCommand(SW_SHOWNORMAL));
    if (still) {
        SetTimer(canvas, 1, 200,
                 [](HWND hwnd, UINT, UINT_PTR, DWORD) { logLine("drawn " + std::to_string(wxui::timesDrawn(hwnd))); });
    } else {
        PostMessage(canvas, columns ? showcase::kOpenColumns : showcase::kOpenDialog, 0, 0);
    }
    const int code = wxui::runMessageLoop();
    logLine("exit " + std::to_string(code));
    wxui::stop();
    if (g_log != stdout) std::fclose(g_log);
    return code;
}
