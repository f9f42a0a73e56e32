// Opens workspaces of 2,000 and 20,000 files (a tenth of them schematics whose signature is read)
// and compares the time with a plain listing of the same directories (names and status of every
// entry). Prints one line per size; the folders are made in the temporary folder and removed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "workspace/engine/workspace.h"

namespace {

// makeFiles picks the extension with i % 10, so the table must keep ten entries, and "sch" must
// stay first because only files with i % 10 == 0 get the schematic's version line.
const char* const extensions[] = {"sch", "out", "net", "edf", "cir", "txt", "bom", "dat", "log", "d07"};

void makeFiles(const std::string& dir, int count) {
    std::filesystem::create_directories(dir);
    for (int i = 0; i < count; ++i) {
        const char* ext = extensions[i % 10];
        // Ten files share a base name: i = 0 to 9 give design0.sch to design0.d07, and i = 10
        // starts design1.sch, so no path repeats.
        const std::string path = dir + "/design" + std::to_string(i / 10) + "." + ext;
        if (std::FILE* f = std::fopen(path.c_str(), "w")) {
            std::fputs(i % 10 == 0 ? "*version 16.6 0\n" : "data\n", f);
            std::fclose(f);
        }
    }
}

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double plainListing(const std::string& dir) {
    const auto start = std::chrono::steady_clock::now();
    DIR* d = ::opendir(dir.c_str());
    size_t n = 0;
    // A failed opendir ends the loop at once and leaves n at 0, which is returned as time 0; main
    // then prints a ratio of 0.0 instead of dividing by it.
    while (const dirent* e = d ? ::readdir(d) : nullptr) {
        struct stat st {};
        if (::stat((dir + "/" + e->d_name).c_str(), &st) == 0) ++n;
    }
    if (d) ::closedir(d);
    return n ? seconds(start) : 0;
}

}  // namespace

int main() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/engine-bench-XXXXXX";
    // mkdtemp replaces the X characters in place, so root may be copied from pattern only
    // afterwards.
    if (!::mkdtemp(pattern.data())) return 1;
    const std::string root = pattern;
    double perFile[2] = {0, 0};
    int k = 0;
    for (int count : {2000, 20000}) {
        const std::string dir = root + "/ws" + std::to_string(count);
        makeFiles(dir, count);
        const double listing = plainListing(dir);
        const auto start = std::chrono::steady_clock::now();
        DME_Status status;
        workspace* ws = OpenWorkspace(status, dir.c_str());
        // The clock is read before getLocalItems, which keeps the building of the list out of the
        // measured time.
        const double open = seconds(start);
        std::list<fileItem*>* items = ws ? ws->getLocalItems() : nullptr;
        std::printf("%6d files: open %.3f s (%.1f us a file), plain listing %.3f s, ratio %.1f, items %zu\n", count,
                    open, open / count * 1e6, listing, listing > 0 ? open / listing : 0.0, items ? items->size() : 0u);
        perFile[k++] = open / count;
        delete items;
        delete ws;
    }
    // About 1 means the time grows in line with the file count; 0.02 s for 2,000 and 0.4 s for
    // 20,000 are 10 and 20 us a file and print 2.00.
    std::printf("time a file at 20,000 / at 2,000: %.2f\n", perFile[0] > 0 ? perFile[1] / perFile[0] : 0.0);
    std::filesystem::remove_all(root);
    return 0;
}
