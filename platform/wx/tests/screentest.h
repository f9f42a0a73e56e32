// What the on-screen tests share: the lines of a program's log, the places of windows it logged
// ("at <name> x y w h"), and running an outside tool (xdotool) with a bound on the wait.
#pragma once

#include "platform/base/process.h"
#include "testsupport/screen.h"

#include <csignal>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace screentest {

inline std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

struct Place {
    int x = 0, y = 0, w = 0, h = 0;
    int cx() const { return x + w / 2; }
    int cy() const { return y + h / 2; }
};

// The last place logged for each name.
inline std::map<std::string, Place> placesIn(const std::string& logPath) {
    std::map<std::string, Place> out;
    for (const std::string& l : readLines(logPath)) {
        std::istringstream in(l);
        std::string at, what;
        Place p;
        if (in >> at >> what >> p.x >> p.y >> p.w >> p.h && at == "at") out[what] = p;
    }
    return out;
}

// Runs a tool and waits at most `ms`, with the environment's entries ("NAME=value") added: its exit
// code, -1 when it could not start, -2 when it had to be killed.
inline int runTool(const std::vector<std::string>& args, int ms = 15000,
                   const std::vector<std::string>& environment = {}) {
    // xdotool as every on-screen test runs it (a move with --sync as testsupport::movePointer).
    if (environment.empty() && !args.empty() && args[0] == "xdotool") return testsupport::runTool(args, ms).code;
    plat::Process p;
    plat::StartOptions o;
    o.arguments = args;
    o.environment = environment;
    if (p.start(o) != 0) return -1;
    int code = -1;
    if (!p.waitForExit(ms, &code)) {
        ::kill(p.pid(), SIGKILL);
        p.waitForExit(2000);
        return -2;
    }
    return code;
}

// Runs a program that shows its window with the wx backend at a text scale (GDK_DPI_SCALE), its
// output and errors into the file `out`, waiting at most `ms`: as runTool.
inline int runAtScale(const std::vector<std::string>& args, const std::string& scale, const std::string& out,
                      int ms = 60000) {
    std::vector<std::string> command{"/bin/sh", "-c", "exec \"$0\" \"$@\" > '" + out + "' 2>&1"};
    command.insert(command.end(), args.begin(), args.end());
    return runTool(command, ms, {"KELBOR_UI_BACKEND=wx", "NO_AT_BRIDGE=1", "GDK_DPI_SCALE=" + scale});
}

}  // namespace screentest
