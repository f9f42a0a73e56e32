#include "testsupport/paths.h"

#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace testsupport {

namespace {

// Every path asked for, kept for the process, so that a test can hold the text like a literal.
const char* kept(std::string path) {
    static std::mutex lock;
    static std::set<std::string> texts;
    std::lock_guard<std::mutex> hold(lock);
    return texts.insert(std::move(path)).first->c_str();
}

const char* below(const char* root, const char* relative) {
    std::string path = root;
    if (relative && *relative) path += std::string("/") + relative;
    return kept(std::move(path));
}

}  // namespace

const char* sourcePath(const char* relative) { return below(SUITE_SOURCE_ROOT, relative); }

const char* buildPath(const char* relative) { return below(SUITE_BUILD_ROOT, relative); }

}  // namespace testsupport
