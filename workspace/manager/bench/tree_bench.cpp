// Opens workspaces of 2,000 and 20,000 files and builds their trees: the root by category with every
// category expanded, and the root by name. Prints the times per size so growth can be compared; the
// folders are made in the temporary folder and removed.
#include "workspace/engine/workspace.h"
#include "platform/base/msgloop.h"
#include "platform/ui/comctl.h"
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
    InitCommonControls();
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
        // What the window adds: the tree control gets one item per node of the root by name, as the
        // view mirrors its model; one pass of the message loop must stay short after it.
        start = std::chrono::steady_clock::now();
        HWND tree = CreateWindowEx(0, WC_TREEVIEW, "", WS_OVERLAPPEDWINDOW | TVS_HASBUTTONS | TVS_HASLINES, 0, 0, 400,
                                   600, 0, 0, 0, nullptr);
        TVINSERTSTRUCT ins;
        ins.hParent = TVI_ROOT;
        ins.hInsertAfter = TVI_LAST;
        ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM;
        ins.item.pszText = byName.root().text.data();
        const HTREEITEM rootItem =
            static_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
        for (auto& child : byName.root().children) {
            ins.hParent = rootItem;
            ins.item.pszText = child->text.data();
            ins.item.iImage = child->image;
            ins.item.lParam = reinterpret_cast<LPARAM>(child.get());
            SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins));
        }
        SendMessage(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(rootItem));
        const double window = seconds(start);
        start = std::chrono::steady_clock::now();
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        const double pump = seconds(start);
        const long items = static_cast<long>(SendMessage(tree, TVM_GETCOUNT, 0, 0));
        DestroyWindow(tree);
        std::printf(
            "%6d files: open %.3f s, root by category %.4f s, all categories filled %.3f s (%zu nodes), "
            "root by name %.3f s (%zu nodes), tree control filled %.3f s (%ld items), next message pass %.4f s\n",
            count, open, root, categories, shown, names, byName.root().children.size(), window, items, pump);
    }
    std::filesystem::remove_all(pattern);
    return 0;
}
