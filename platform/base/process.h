// Starting programs of the suite (and others) and waiting for them.
//
// A program is started from an argument vector, never through a shell: each argument reaches the
// program as it stands. The program inherits this process's environment with the given entries
// added or replaced, and no descriptor of this process but standard input, output and error.
//
// Show command. How the started program should show its main window (SW_HIDE, SW_SHOWNORMAL,
// SW_SHOWMINIMIZED, SW_SHOWMINNOACTIVE...) travels in its environment as KELBOR_SHOW_COMMAND=<n>;
// the program's presentation backend reads it once at start-up with takeStartupShowCommand().
//
// Ready. With a ready limit, the starter waits until the program is ready: it has published its
// first window for other processes (xproc.h publishWindow) or called plat::announceReady(). The
// program learns where to announce from KELBOR_READY_FD, the number of a socket descriptor it
// inherits for this alone; connecting to the other processes (or the first announcement) takes the
// variable out of its environment and keeps the descriptor from its own children. While waiting
// (for readiness or for the end), the starter serves messages that other processes send to its
// windows, so a program that talks to its starter while it starts does not hang.
//
// Ended programs are reaped: one whose Process object was dropped (or detached) before it ended is
// reaped when it ends (through the message loop's wait sources) or at the next start.
#pragma once

#include <string>
#include <vector>

namespace plat {

// Whether a program of that name would start: a path to an executable file, or a bare name found
// along PATH as a start looks it up.
bool programFound(const std::string& name);

struct StartOptions {
    // arguments[0] names the program: a path (a relative one is taken from this process's current
    // folder), or a bare name looked up along PATH.
    std::vector<std::string> arguments;
    std::string folder;                    // the program's current folder; "" for this process's
    std::vector<std::string> environment;  // "NAME=value" entries added or replacing inherited ones
    int showCommand = 1;                   // SW_SHOWNORMAL
    int readyTimeoutMs = -1;               // >= 0: wait up to this long for the program to be ready
    // Not empty: the program's standard output and error go to this file (made, or emptied, with
    // mode 0600) instead of this process's; the start fails with what opening it reports.
    std::string outputFile;
};

enum class ReadyState {
    NotWatched,  // no ready limit was given
    Waiting,     // not ready yet (waitUntilReady may wait longer)
    Ready,
    TimedOut,  // the limit passed before the program was ready
    Exited,    // the program ended before it was ready
};

class Process {
public:
    Process() = default;
    // A program still running goes on without this object (detach).
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts the program (after detaching one this object still had). Returns 0 (the program runs;
    // with a ready limit, readyState() tells how the wait ended) or an errno value: EINVAL for no
    // arguments or an environment entry without "=", ENOENT for a program or folder that does not
    // exist, EACCES for one that may not be run or entered, or what the system reports.
    int start(const StartOptions& options);

    int pid() const { return pid_; }
    ReadyState readyState() const { return ready_; }
    // Waits up to timeoutMs more (negative: no limit) for a program started with a ready limit.
    ReadyState waitUntilReady(int timeoutMs);

    // Whether the program has ended (then exitCode() tells how), reaping it when it has.
    bool ended();
    // Waits up to timeoutMs (0: does not wait; negative: no limit) for the program to end; true when
    // it has ended, with its exit code in `exitCode`.
    bool waitForExit(int timeoutMs, int* exitCode = nullptr);
    // The exit status: the program's exit code, or 128 + the signal that ended it; -1 while it runs.
    int exitCode() const { return exitCode_; }

    // Lets the program go on alone; it is reaped when it ends.
    void detach();
    // Ends a program that still runs (SIGKILL) and reaps it; true when it has ended.
    bool terminate();

private:
    bool reap(bool wait);
    void closeChannels();

    int pid_ = 0;
    int pidFd_ = -1;    // readable once the program has ended, where the system offers it
    int readyFd_ = -1;  // our end of the ready announcement
    ReadyState ready_ = ReadyState::NotWatched;
    int exitCode_ = -1;
    bool reaped_ = false;
};

// The show command this program was started with (KELBOR_SHOW_COMMAND), SW_SHOWDEFAULT when none
// was given or it is not a show command. The variable is taken out of the environment, so that the
// programs this one starts do not inherit it: call it once, at start-up.
int takeStartupShowCommand();

}  // namespace plat
