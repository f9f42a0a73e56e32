// What the netlist benchmarks share: a shell that says nothing and never cancels, and the run of
// one piece of work in a child process of its own, so that the peak memory measured is that
// work's alone.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "editor/netlist/netlistdriver.h"

namespace netlistbench {

class benchShell : public netlistShell {
public:
    void progressText(const std::string&) override {}
    bool cancelled(int) override { return false; }
    void message(int, const std::string&) override {}
    void box(int, const std::string&, const std::string&) override {}
};

struct result {
    double seconds = 0;
    double cpuSeconds = 0;  // user and system time: what a loaded machine does not stretch
    long peakKb = 0;
    int status = 0;
};

// Runs the work in a child process and brings back its time and peak memory through a pipe.
template <class Work>
result inChild(Work work) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const auto t0 = std::chrono::steady_clock::now();
        result r;
        r.status = work();
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        r.peakKb = u.ru_maxrss;
        r.cpuSeconds = static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                       static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
        if (write(fds[1], &r, sizeof r) != sizeof r) std::_Exit(1);
        std::_Exit(0);
    }
    close(fds[1]);
    result r;
    if (read(fds[0], &r, sizeof r) != sizeof r) r.status = -1;
    close(fds[0]);
    int st = 0;
    waitpid(child, &st, 0);
    return r;
}

}  // namespace netlistbench
