// Start-up to the first drawn page: designs of n parts written as text (each part a resistor from a
// library beside the design, with its reference and a wire to its first pin), then for each a fresh
// process of this program runs the editor's start-up on it (the headless window layer) until the
// design's window has drawn page 1. The child reports the time from the start of the start-up to
// that drawing, and the parent the time from starting the process to the report.
//
//   1. n parts, 1,000 a page          3. 10 n parts, 1,000 a page (only page 1 is read and drawn)
//   2. n parts on page 1               4. 10 n parts on page 1     (the page read and drawn is 10x)
//   5. n parts, 1,000 a page, every page visited in turn after the first (Navigate > Next Page)
//   6. 10 n parts, 1,000 a page, every page visited
// Each with the peak memory of its process (maxrss).
//
// Usage: editor_app_startup_bench [parts] (default 10000).
//        editor_app_startup_bench write PARTS PER_PAGE FOLDER [packed|labelled]   writes
//                                                             FOLDER/design.sch, its library and
//                                                             settings (for timing from outside;
//                                                             `packed`: 10,000 parts fit an E sheet;
//                                                             `labelled`: packed, each part with its
//                                                             value, each wire with a net name)
//        editor_app_startup_bench open FOLDER [all]           one process: the start-up on
//                                                             FOLDER/design.sch to page 1 (with
//                                                             `all`, every page visited), then exit
//        editor_app_startup_bench edit FOLDER                 one process: FOLDER/design.sch opened,
//                                                             then the edits of a large page as the
//                                                             user makes them (Select All, Delete,
//                                                             Undo, Redo, Undo, Save, a drag of the
//                                                             selection, Save, Copy and Paste of
//                                                             the first 10 rows, Save), each timed
//                                                             to its
//                                                             window drawn; the processor time of
//                                                             each is printed
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/app/draftwell.h"
#include "editor/commandframe/commandids.h"
#include "editor/designview/editdesignview.h"
#include "editor/document/schematic.h"
#include "editor/draw/devices/window.h"
#include "editor/model/page.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "platform/ui/frame.h"
#include "platform/base/msgloop.h"
#include "platform/base/system.h"
#include "platform/base/window.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* kLibrary =
    "*symbol R\nd resistor\n@type p\n@attributes\na 0 sp 9 0 12 -4 hln 100 REFDES=R?\n"
    "a 0 sp 11 0 12 18 hln 100 VALUE=1k\na 0 s 0 0 0 0 hln 100 PART=R\n@pins\n"
    "p 2 2 3 hln 100 1 n 0 5 h\na 0 u 0 0 0 10 hln 100 PIN=1\np 2 38 3 hrn 100 2 n 40 5 u\n"
    "a 0 u 0 0 0 10 hln 100 PIN=2\n@graphics 40 10 0 0\nr 0 10 0 30 10\n";

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A design of `parts` resistors, `perPage` to a page, 40 to a row (100 apart, rows 60 apart, on
// B sheets, a wire to the left of each first pin). `packed`: 100 to a row, 42 apart, rows 32 apart,
// each wire going down from the first pin, on E sheets (a page of 10,000 parts within its sheet; a
// larger page on a user sheet that holds it). `labelled`: each part with a value of its own and each
// wire with a net name, as the parts and nets of a real page are.
long writeDesign(const std::string& path, int parts, int perPage, bool packed = false, bool labelled = false) {
    const int perRow = packed ? 100 : 40, dx = packed ? 42 : 100, dy = packed ? 32 : 60;
    std::string data, index;
    int id = 1, page = 0;
    for (int first = 0; first < parts; first += perPage) {
        const int last = std::min(parts, first + perPage);
        const int rows = (last - first + perRow - 1) / perRow;
        std::string sheet = packed ? " 0 0 0 iE\n" : " 0 0 0 iB\n";
        if (packed && rows > 100) sheet = " 0 4400 " + std::to_string(rows * dy + 300) + " iX\n";
        std::string block = "*page " + std::to_string(++page) + sheet + "@ports\n@parts\n";
        for (int i = first; i < last; ++i) {
            const int x = 100 + ((i - first) % perRow) * dx, y = 100 + ((i - first) / perRow) * dy;
            block += "part " + std::to_string(id++) + " R " + std::to_string(x) + " " + std::to_string(y) + " h\n";
            block += "a 0 ap 13 0 0 0 hln 100 REFDES=R" + std::to_string(i + 1) + "\n";
            if (labelled) block += "a 0 sp 11 0 12 18 hln 100 VALUE=" + std::to_string(1 + i % 97) + "k\n";
        }
        block += "@conn\n";
        // A page the editor saved lists each wire's end on a pin as a junction: the labelled page,
        // the one edited, has them as such a page has.
        std::string junctions;
        const int firstPart = id - (last - first);
        for (int i = first; i < last; ++i) {
            const int x = 100 + ((i - first) % perRow) * dx, y = 105 + ((i - first) / perRow) * dy;
            const int wireId = id++, segmentId = id++;
            const int x1 = packed ? x : x - 30, y1 = packed ? y + 15 : y;
            block += "w " + std::to_string(wireId) + "\n";
            if (labelled) block += "a 0 sr 3 0 0 0 hln 100 LABEL=N" + std::to_string(i + 1) + "\n";
            block += "s " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x) + " " +
                     std::to_string(y) + " " + std::to_string(segmentId) + "\n";
            if (labelled)
                junctions += "j " + std::to_string(x) + " " + std::to_string(y) + "\n+ p " +
                             std::to_string(firstPart + (i - first)) + " 1\n+ w " + std::to_string(wireId) + "\n";
        }
        block += "@junction\n" + junctions + "@attributes\na 0 s 0:13 0 0 0 hln 100 PAGENO=" + std::to_string(page) +
                 "\n@graphics\n";
        index += "pageloc " + std::to_string(page) + " " + std::to_string(data.size()) + " " +
                 std::to_string(block.size()) + " generated\n";
        data += block;
    }
    const std::string head = "*version 16.6 0\nlib \"parts.slb\" 0\nu " + std::to_string(id) + "\nR? " +
                             std::to_string(parts + 1) +
                             "\n@libraries\nparts [.slb]\n@analysis\n@tessary\n@targets\n@attributes\n@translators\n"
                             "@setup\n@index\n";
    writeFile(path, head + index + "@status\n" + data);
    return static_cast<long>(head.size() + index.size() + data.size());
}

Clock::time_point began;
bool drawn = false;

// Runs the message loop until the active view has drawn its page.
void untilDrawn(draftwell& app) {
    while (!drawn) {
        if (!plat::pumpPending()) break;
        if (!drawn) UpdateWindow(app.frame()->hwnd());
        if (!drawn && app.frame()->activeView()) UpdateWindow(app.frame()->activeView()->hwnd());
    }
}

// The child: the start-up on the design until page 1 is drawn (with `allPages`, then every other
// page shown and drawn in turn); prints the milliseconds and the peak memory in kB.
int measure(const std::string& settings, const std::string& design, bool allPages) {
    editDesignView::pageDrawn = [](editDesignView*) { drawn = true; };
    draftwell app;
    began = Clock::now();
    if (!app.initInstance({"-i", settings, design}, SW_SHOWNORMAL)) return 1;
    untilDrawn(app);
    if (drawn && allPages) {
        auto* view = dynamic_cast<editDesignView*>(app.frame()->activeView());
        schematic* d = view ? view->design() : nullptr;
        const int pages = d ? d->pageCount() : 0;
        // Navigate > Next Page, as the user turns the pages: the page left goes as it goes then.
        for (int n = 2; n <= pages && drawn; ++n) {
            drawn = false;
            app.frame()->routeCommand(cmd::navigateNextPage);
            untilDrawn(app);
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("%.1f %ld\n", ms, u.ru_maxrss);
    std::fflush(stdout);
    std::_Exit(drawn ? 0 : 1);  // the exit is not what is measured
}

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The child of `edit`: the design opened, then each edit made through the window as the user makes
// it (its menu command, the mouse on the view), the queue emptied and the window painted after it.
int editSteps(const std::string& settings, const std::string& design) {
    editDesignView::pageDrawn = [](editDesignView*) { drawn = true; };
    draftwell app;
    if (!app.initInstance({"-i", settings, design}, SW_SHOWNORMAL)) return 1;
    untilDrawn(app);
    auto* view = dynamic_cast<editDesignView*>(app.frame()->activeView());
    schState* st = view ? view->editState() : nullptr;
    if (!st || !st->pg || !view->editing()) return 1;
    HWND hwnd = view->hwnd();
    auto settleWindow = [&] {
        for (int i = 0; i < 8; ++i) {
            plat::pumpPending();
            UpdateWindow(app.frame()->hwnd());
            UpdateWindow(hwnd);
        }
    };
    auto pixelOf = [&](point p) {
        schWnd* w = view->editing();
        w->device->beginDraw(1, nullptr, nullptr);
        w->device->logicalToDevice(&p);
        w->device->endDraw(1, nullptr);
        return p;
    };
    auto mouse = [&](UINT msg, point p, int keys) {
        SendMessage(hwnd, msg, static_cast<WPARAM>(keys), MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    };
    auto visibleParts = [&] {
        int n = 0;
        partiter it(&st->pg->parts);
        for (part* p = it.first(); p; p = it.next()) ++n;
        return n;
    };
    settleWindow();
    std::printf("%-22s %10s %8s\n", "step", "CPU ms", "parts");
    auto step = [&](const char* name, const auto& body) {
        const double before = cpuSeconds();
        body();
        settleWindow();
        std::printf("%-22s %10.1f %8d\n", name, (cpuSeconds() - before) * 1000.0, visibleParts());
        std::fflush(stdout);
    };
    auto command = [&](UINT id) { return [&app, id] { app.frame()->routeCommand(id); }; };
    // The first part's middle, where a drag of the selection starts, and the box around the first
    // ten rows of parts (the first 1,000 on a packed page), from the page's own items.
    box first;
    {
        partiter it(&st->pg->parts);
        part* p = it.first();
        if (!p) return 1;
        p->bounds(&first);
        first.normalize();
    }
    const point grab{(first.x1 + first.x2) / 2, (first.y1 + first.y2) / 2};
    // File > Save lets the history go: each save follows the steps it lets go.
    step("Select All", command(cmd::editSelectAll));
    step("Delete", command(cmd::editDelete));
    step("Undo", command(cmd::editUndo));
    step("Redo", command(cmd::editRedo));
    step("Undo", command(cmd::editUndo));
    step("Save", command(cmd::fileSave));
    {
        // Not timed: a click on the empty page, as the user's hand first does, so that the window
        // takes the press that starts the drag (the first click on it only makes it the current).
        const point empty = pixelOf(point{first.x1 - 20, first.y1 - 20});
        mouse(WM_LBUTTONDOWN, empty, MK_LBUTTON);
        mouse(WM_LBUTTONUP, empty, 0);
        settleWindow();
    }
    step("Select All", command(cmd::editSelectAll));
    // The drag's pieces as well: the press, the first pointer step (which lifts the selection and
    // works out what its wires do), each later step, and the drop.
    std::string pieces;
    step("Move (drag)", [&] {
        const point from = pixelOf(grab);
        auto piece = [&](const char* name, const auto& body) {
            const double before = cpuSeconds();
            body();
            settleWindow();
            char text[64];
            std::snprintf(text, sizeof text, "  %-20s %10.1f\n", name, (cpuSeconds() - before) * 1000.0);
            pieces += text;
        };
        piece("press", [&] { mouse(WM_LBUTTONDOWN, from, MK_LBUTTON); });
        for (int i = 1; i <= 4; ++i)
            piece(i == 1 ? "first step" : "later step", [&] {
                mouse(WM_MOUSEMOVE, point{from.x + 10 * i, from.y + 10 * i}, MK_LBUTTON);
            });
        piece("drop", [&] { mouse(WM_LBUTTONUP, point{from.x + 40, from.y + 40}, 0); });
    });
    std::fputs(pieces.c_str(), stdout);
    step("Save", command(cmd::fileSave));
    step("Select 10 rows", [&] {
        // A click on empty page first: the box then picks afresh.
        const point corner = pixelOf(point{first.x1 - 20, first.y1 - 20});
        mouse(WM_LBUTTONDOWN, corner, MK_LBUTTON);
        mouse(WM_LBUTTONUP, corner, 0);
        const point to = pixelOf(point{first.x1 + 100 * 42, first.y1 + 10 * 32 - 8});
        mouse(WM_LBUTTONDOWN, corner, MK_LBUTTON);
        mouse(WM_MOUSEMOVE, point{(corner.x + to.x) / 2, (corner.y + to.y) / 2}, MK_LBUTTON);
        mouse(WM_MOUSEMOVE, to, MK_LBUTTON);
        mouse(WM_LBUTTONUP, to, 0);
    });
    std::printf("%-22s %10s %8d\n", "  selected", "", st->first.count());
    step("Copy", command(cmd::editCopy));
    step("Paste and place", [&] {
        app.frame()->routeCommand(cmd::editPaste);
        const point at = pixelOf(point{first.x1, first.y1 + 20 * 32});
        mouse(WM_MOUSEMOVE, at, 0);
        mouse(WM_LBUTTONDOWN, at, MK_LBUTTON);
        mouse(WM_LBUTTONUP, at, 0);
    });
    step("Save", command(cmd::fileSave));
    std::_Exit(0);
}

struct result {
    double inside = -1, whole = -1;
    long peakKb = 0;
};

// What a child of this program needs around it: the headless window layer and a home of its own.
void childEnvironment(const std::string& folder) {
    ::setenv("KELBOR_UI_BACKEND", "headless", 1);
    ::setenv("HOME", folder.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    ::setenv("KELBOR_REGISTRY_ROOT", (folder + "/registry").c_str(), 1);
    ::setenv("KELBOR_RUNTIME_DIR", (folder + "/run").c_str(), 1);
    // The child works where its design is: a save's backup copy goes beside it, not where the
    // bench was started.
    if (::chdir(folder.c_str()) != 0) std::perror(folder.c_str());
}

// The settings and the part library beside the designs.
void writeSetting(const std::string& folder) {
    ::mkdir((folder + "/run").c_str(), 0700);
    writeFile(folder + "/bench.ini", "[Draftworks]\nAUTOSAVE=0\n");
    writeFile(folder + "/parts.slb",
              "*version 16.6 0\n@index\nsymloc R 0 " + std::to_string(std::string(kLibrary).size()) + "\n" + kLibrary);
}

result runChild(const char* self, const std::string& folder, const std::string& design, bool allPages) {
    result r;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return r;
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::close(pipeFds[0]);
        childEnvironment(folder);
        ::execl("/proc/self/exe", self, allPages ? "--measure-all" : "--measure", (folder + "/bench.ini").c_str(),
                design.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(pipeFds[1]);
    char buffer[64] = {};
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer - 1);
    r.whole = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (n > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        r.inside = std::atof(buffer);
        const char* space = std::strchr(buffer, ' ');
        if (space) r.peakKb = std::atol(space + 1);
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    // The heap as draftwell's own main sets it, so that the editor measured here allocates as the
    // program does.
    plat::growHeapInSteps(std::size_t{16} << 20);
    if (argc == 4 && std::string(argv[1]) == "--measure") return measure(argv[2], argv[3], false);
    if (argc == 4 && std::string(argv[1]) == "--measure-all") return measure(argv[2], argv[3], true);
    if ((argc == 5 || argc == 6) && std::string(argv[1]) == "write") {
        const std::string folder = argv[4];
        std::filesystem::create_directories(folder);
        writeSetting(folder);
        const std::string shape = argc == 6 ? argv[5] : "";
        const bool labelled = shape == "labelled";
        return writeDesign(folder + "/design.sch", std::atoi(argv[2]), std::atoi(argv[3]),
                           shape == "packed" || labelled, labelled) > 0
                   ? 0
                   : 1;
    }
    if (argc == 4 && std::string(argv[1]) == "--edit") return editSteps(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "edit") {
        const std::string folder = std::filesystem::absolute(argv[2]).string();
        childEnvironment(folder);
        ::execl("/proc/self/exe", argv[0], "--edit", (folder + "/bench.ini").c_str(), (folder + "/design.sch").c_str(),
                static_cast<char*>(nullptr));
        return 127;
    }
    if (argc >= 3 && std::string(argv[1]) == "open") {
        const std::string folder = std::filesystem::absolute(argv[2]).string();
        childEnvironment(folder);
        const bool all = argc > 3 && std::string(argv[3]) == "all";
        ::execl("/proc/self/exe", argv[0], all ? "--measure-all" : "--measure", (folder + "/bench.ini").c_str(),
                (folder + "/design.sch").c_str(), static_cast<char*>(nullptr));
        return 127;
    }
    const int parts = argc > 1 ? std::atoi(argv[1]) : 10000;
    char pattern[] = "/tmp/startup-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) return 1;
    const std::string folder = made;
    writeSetting(folder);
    struct design {
        const char* what;
        int parts, perPage;
        bool allPages;
    };
    const design designs[] = {
        {"n parts, 1,000 a page", parts, 1000, false},
        {"n parts on page 1", parts, parts, false},
        {"10 n parts, 1,000 a page", parts * 10, 1000, false},
        {"10 n parts on page 1", parts * 10, parts * 10, false},
        {"n parts, every page", parts, 1000, true},
        {"10 n parts, every page", parts * 10, 1000, true},
    };
    constexpr int count = sizeof designs / sizeof designs[0];
    std::printf("%-26s %8s %11s %16s %18s %12s\n", "design", "parts", "bytes", "start-up ms", "process ms", "peak kB");
    result results[count];
    for (int i = 0; i < count; ++i) {
        const design& d = designs[i];
        const std::string path = folder + "/d" + std::to_string(i) + ".sch";
        const long bytes = writeDesign(path, d.parts, d.perPage);
        // The best of three fresh processes.
        for (int round = 0; round < 3; ++round) {
            const result r = runChild(argv[0], folder, path, d.allPages);
            if (results[i].inside < 0 || (r.inside >= 0 && r.inside < results[i].inside)) results[i] = r;
        }
        std::printf("%-26s %8d %11ld %16.1f %18.1f %12ld\n", d.what, d.parts, bytes, results[i].inside,
                    results[i].whole, results[i].peakKb);
        std::remove(path.c_str());
    }
    std::printf(
        "x10 parts, 1,000 a page: %.2f; x10 parts on page 1: %.2f; x10 parts, every page: %.2f time %.2f memory\n",
        results[2].inside / results[0].inside, results[3].inside / results[1].inside,
        results[5].inside / results[4].inside,
        results[4].peakKb ? static_cast<double>(results[5].peakKb) / static_cast<double>(results[4].peakKb) : 0.0);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
