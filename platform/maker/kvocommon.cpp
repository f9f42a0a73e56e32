/*
 * Finds the install root and looks up files beneath it or in the user's setup folder. The
 * environment is asked on each call and wins over the root that kvoInit stored, so a changed
 * variable takes effect at once. Only the stored root is kept between calls.
 */
#include "platform/maker/kvocommon.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "platform/base/system.h"

namespace {

// The root that kvoInit found; empty before it ran.
std::string& initRoot() {
    static std::string root;
    return root;
}

// The last character is never removed, so "/" stays "/" instead of turning into the empty text
// that means no root.
std::string withoutTrailingSeparators(std::string p) {
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    return p;
}

std::string currentRoot() {
    std::string root;
    if (plat::getEnv(kvoInstallRootVariable, root) && !root.empty()) return withoutTrailingSeparators(root);
    return initRoot();
}

// '\' reads as a separator in every path the suite is given.
bool exists(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

struct kvoSearchPath {
    int unused = 0;
};

char* kvoGetInstallRoot() {
    std::string root = currentRoot();
    return root.empty() ? nullptr : ::strdup(root.c_str());
}

void kvoInit(int* /*argc*/, char** /*argv*/) {
    std::string folder = plat::programFolder();
    // An unknown program folder leaves the stored root as it was.
    if (folder.empty()) return;
    if (folder == "/") {
        initRoot() = folder;
        return;
    }
    auto slash = folder.rfind('/');
    // "/opt/x/bin" gives "/opt/x"; for "/bin" the slash is at index 0, where substr would give an
    // empty root, hence the explicit "/".
    initRoot() = slash == 0 ? std::string("/") : folder.substr(0, slash);
}

int kvoInitSearchPath(kvoSearchHandle* handle) {
    if (!handle) return 1;
    static kvoSearchPath path;
    *handle = &path;
    return 0;
}

int kvoFindOnSearchPath(kvoSearchHandle handle, const char* relativePath, char* buffer, int size) {
    if (!handle || !relativePath || !*relativePath || !buffer || size <= 0) return 1;
    // Emptied before the search, so the failures below leave an empty string.
    buffer[0] = '\0';
    std::string relative = relativePath;
    for (char& c : relative)
        if (c == '\\') c = '/';
    while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    if (relative.empty()) return 1;

    std::string folders[2];
    std::string home;
    if (plat::getEnv("HOME", home) && !home.empty()) folders[0] = withoutTrailingSeparators(home) + "/kvosetup";
    folders[1] = currentRoot();
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        // The root "/" is dropped here to avoid a path that starts with "//".
        std::string full = (folder == "/" ? std::string() : folder) + "/" + relative;
        if (!exists(full)) continue;
        // The terminating NUL needs room too: a path of 10 characters takes a size of 11. A first
        // match that is too long ends the search; the next folder is not tried.
        if (full.size() >= static_cast<size_t>(size)) return 1;
        std::memcpy(buffer, full.c_str(), full.size() + 1);
        return 0;
    }
    return 1;
}
