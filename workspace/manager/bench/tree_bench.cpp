// Opens workspaces of 2,000 and 20,000 files and builds their trees: the root by category with every
// category expanded, and the root by name. Prints the times per size so growth can be compared; the
// folders are made in the temporary folder and removed.
#include "workspace/engine/workspace.h"
#include "workspace/manager/treefill.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const char* const extensions[] = {"sch", "out", "net", "edf", "cir", "txt", "bom", "dat", "log", "d07"};

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tree-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) return 1;
    for (int count : {2000, 20000}) {
        const std::string dir = pattern + "/ws" + std::to_string(count);
        std::filesystem::create_directories(dir);
        for (int i = 0; i < count; ++i) {
            const std::string path = dir + "/design" + std::to_string(i / 10) + "." + extensions[i % 10];
            if (std::FILE* f = std::fopen(path.c_str(), "w")) {
                std::fputs(i % 10 == 0 ? "*version 16.6 0\n" : "data\n", f);
                std::fclose(f);
            }
        }
        auto start = std::chrono::steady_clock::now();
        DME_Status status;
        std::unique_ptr<workspace> ws(OpenWorkspace(status, dir.c_str()));
        const double open = seconds(start);
        if (!ws) return 1;
        start = std::chrono::steady_clock::now();
        mgr::WksTree byCategory(ws.get(), 0);
        const double root = seconds(start);
        start = std::chrono::steady_clock::now();
        size_t shown = 0;
        for (auto& category : byCategory.root().children) {
            byCategory.fillNode(*category);
            shown += category->children.size();
        }
        const double categories = seconds(start);
        start = std::chrono::steady_clock::now();
        mgr::WksTree byName(ws.get(), 1);
        const double names = seconds(start);
        std::printf("%6d files: open %.3f s, root by category %.4f s, all categories filled %.3f s (%zu nodes), "
                    "root by name %.3f s (%zu nodes)\n",
                    count, open, root, categories, shown, names, byName.root().children.size());
    }
    std::filesystem::remove_all(pattern);
    return 0;
}
