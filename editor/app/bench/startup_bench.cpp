// Start-up to the first drawn page: designs of n parts written as text (each part a resistor from a
// library beside the design, with its reference and a wire to its first pin), then for each a fresh
// process of this program runs the editor's start-up on it (the headless window layer) until the
// design's window has drawn page 1. The child reports the time from the start of the start-up to
// that drawing, and the parent the time from starting the process to the report.
//
//   1. n parts, 1,000 a page          3. 10 n parts, 1,000 a page (only page 1 is read and drawn)
//   2. n parts on page 1               4. 10 n parts on page 1     (the page read and drawn is 10x)
//   5. n parts, 1,000 a page, every page visited in turn after the first (as Page > Next would)
//   6. 10 n parts, 1,000 a page, every page visited
// Each with the peak memory of its process (maxrss).
//
// Usage: editor_app_startup_bench [parts] (default 10000).
//        editor_app_startup_bench write PARTS PER_PAGE FOLDER [packed]   writes FOLDER/design.sch, its
//                                                             library and settings (for timing from
//                                                             outside; `packed`: 10,000 parts fit an
//                                                             E sheet)
//        editor_app_startup_bench open FOLDER [all]           one process: the start-up on
//                                                             FOLDER/design.sch to page 1 (with
//                                                             `all`, every page visited), then exit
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
#include "editor/designview/editdesignview.h"
#include "editor/document/schematic.h"
#include "platform/base/msgloop.h"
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
// each wire going down from the first pin, on E sheets: a page of 10,000 parts within its sheet.
long writeDesign(const std::string& path, int parts, int perPage, bool packed = false) {
    const int perRow = packed ? 100 : 40, dx = packed ? 42 : 100, dy = packed ? 32 : 60;
    std::string data, index;
    int id = 1, page = 0;
    for (int first = 0; first < parts; first += perPage) {
        std::string block =
            "*page " + std::to_string(++page) + (packed ? " 0 0 0 iE\n" : " 0 0 0 iB\n") + "@ports\n@parts\n";
        const int last = std::min(parts, first + perPage);
        for (int i = first; i < last; ++i) {
            const int x = 100 + ((i - first) % perRow) * dx, y = 100 + ((i - first) / perRow) * dy;
            block += "part " + std::to_string(id++) + " R " + std::to_string(x) + " " + std::to_string(y) + " h\n";
            block += "a 0 ap 13 0 0 0 hln 100 REFDES=R" + std::to_string(i + 1) + "\n";
        }
        block += "@conn\n";
        for (int i = first; i < last; ++i) {
            const int x = 100 + ((i - first) % perRow) * dx, y = 105 + ((i - first) / perRow) * dy;
            const int wireId = id++, segmentId = id++;
            const int x1 = packed ? x : x - 30, y1 = packed ? y + 15 : y;
            block += "w " + std::to_string(wireId) + "\ns " + std::to_string(x1) + " " + std::to_string(y1) + " " +
                     std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(segmentId) + "\n";
        }
        block += "@junction\n@attributes\na 0 s 0:13 0 0 0 hln 100 PAGENO=" + std::to_string(page) + "\n@graphics\n";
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
        for (int n = 2; n <= pages && drawn; ++n) {
            drawn = false;
            if (auto* edit = dynamic_cast<editDesignView*>(view)) edit->showPage(n);
            else view->setPageNumber(n);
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
        ::execl(self, self, allPages ? "--measure-all" : "--measure", (folder + "/bench.ini").c_str(), design.c_str(),
                static_cast<char*>(nullptr));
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
    if (argc == 4 && std::string(argv[1]) == "--measure") return measure(argv[2], argv[3], false);
    if (argc == 4 && std::string(argv[1]) == "--measure-all") return measure(argv[2], argv[3], true);
    if ((argc == 5 || argc == 6) && std::string(argv[1]) == "write") {
        const std::string folder = argv[4];
        std::filesystem::create_directories(folder);
        writeSetting(folder);
        const bool packed = argc == 6 && std::string(argv[5]) == "packed";
        return writeDesign(folder + "/design.sch", std::atoi(argv[2]), std::atoi(argv[3]), packed) > 0 ? 0 : 1;
    }
    if (argc >= 3 && std::string(argv[1]) == "open") {
        const std::string folder = argv[2];
        childEnvironment(folder);
        const bool all = argc > 3 && std::string(argv[3]) == "all";
        ::execl(argv[0], argv[0], all ? "--measure-all" : "--measure", (folder + "/bench.ini").c_str(),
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
