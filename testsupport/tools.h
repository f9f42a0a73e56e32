// Outside tools a test runs (validators, xdotool): whether one is on PATH, so the test can skip
// with a reason where it is missing.
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

namespace testsupport {

inline bool onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string d; std::getline(dirs, d, ':');) {
        if (!d.empty() && ::access((d + "/" + name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

}  // namespace testsupport
