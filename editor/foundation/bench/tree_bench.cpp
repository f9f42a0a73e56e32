// Inserting sorted names into bTree, as the netlist writers do with part and net names.
// Usage: editor_foundation_tree_bench [n ...]   (default: 250000 1000000)
// For each n: the time to locate and store n names that arrive in ascending order, the depth of
// the tree, and the time per name. Between two sizes, n log n growth shows as a ratio a little
// above the ratio of the sizes; quadratic growth would show as its square.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/foundation/treestack.h"

namespace {

int compareNames(const void* key, const void* element) {
    return std::strcmp(static_cast<const char*>(key), static_cast<const char*>(element));
}

int depthOf(const bTreeNode* n) {
    if (!n) return 0;
    int l = depthOf(n->left);
    int r = depthOf(n->right);
    return 1 + (l > r ? l : r);
}

struct result {
    long n;
    double seconds;
    int depth;
};

result run(long n) {
    std::vector<std::string> names(static_cast<size_t>(n));
    char buf[32];
    for (long i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "U%09ld", i);
        names[static_cast<size_t>(i)] = buf;
    }
    bTree tree;
    auto start = std::chrono::steady_clock::now();
    for (const std::string& name : names) {
        bTreeNode* node = tree.locate(name.c_str(), compareNames);
        if (!node) {
            std::fprintf(stderr, "out of memory\n");
            std::exit(1);
        }
        node->element = const_cast<char*>(name.c_str());
    }
    auto stop = std::chrono::steady_clock::now();
    return {n, std::chrono::duration<double>(stop - start).count(), depthOf(tree.rootNode())};
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::strtol(argv[i], nullptr, 10));
    if (sizes.empty()) sizes = {250000, 1000000};
    std::vector<result> results;
    for (long n : sizes) {
        if (n < 2) continue;
        result r = run(n);
        results.push_back(r);
        std::printf("n=%-9ld sorted inserts: %8.3f s  %7.1f ns/insert  depth %d\n", r.n, r.seconds,
                    r.seconds * 1e9 / static_cast<double>(r.n), r.depth);
    }
    for (size_t i = 1; i < results.size(); ++i) {
        const result& a = results[i - 1];
        const result& b = results[i];
        double sizeRatio = static_cast<double>(b.n) / static_cast<double>(a.n);
        double nlogn = sizeRatio * std::log2(static_cast<double>(b.n)) / std::log2(static_cast<double>(a.n));
        std::printf("n %ld -> %ld: time x%.2f  (n log n predicts x%.2f, n^2 would be x%.1f)\n", a.n, b.n,
                    b.seconds / a.seconds, nlogn, sizeRatio * sizeRatio);
    }
    return 0;
}
