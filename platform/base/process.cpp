/*
 * Starts child programs with posix_spawn and follows each one until it ends or is let go. start()
 * finds the program, builds its environment and descriptors, spawns it and, given a ready limit,
 * waits on a socket pair for its announcement. The waits for readiness and for the end both run
 * through detail::pollServing, and reap() is where a Process collects its own child and settles
 * the exit code. A child let go while it runs passes to a message-loop wait source, or else to a
 * process-wide list that the next start() sweeps.
 */
#include "platform/base/process.h"

#include "platform/base/winmsg.h"
#include "platform/base/msgloop.h"
#include "platform/base/system.h"
#include "platform/base/xproc_internal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Children let go of before they ended, where no descriptor tells when they end.
std::vector<pid_t>& detachedChildren() {
    static std::vector<pid_t> pids;
    return pids;
}

void reapDetached() {
    auto& pids = detachedChildren();
    // waitpid gives 0 only while the child still runs, so that pid stays listed. A reaped pid, or
    // -1 for one that is no longer our child, drops out, as its number may later belong to another
    // process.
    pids.erase(
        std::remove_if(pids.begin(), pids.end(), [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
        pids.end());
}

// A descriptor that becomes readable when the child ends; -1 where the system has none.
int openPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    // A kernel without this call gives -1, and the callers then look for the end with waitpid at
    // short intervals.
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) return static_cast<int>(fd);  // close-on-exec already
#else
    (void)pid;
#endif
    return -1;
}

// Returns 0 with `path` set, or an errno value. A name with a slash is not checked here: whether
// it exists and may run shows only at the spawn, or at the access() in programFound().
int resolveProgram(const std::string& name, std::string& path) {
    if (name.empty()) return ENOENT;
    if (name.find('/') != std::string::npos) {
        // The path is made absolute because the child changes to its own folder before the exec,
        // and a relative path would then be looked up from there.
        path = name[0] == '/' ? name : plat::currentFolder() + "/" + name;
        return 0;
    }
    const std::string search = plat::getEnvOr("PATH", "/usr/local/bin:/usr/bin:/bin");
    int result = ENOENT;
    std::size_t pos = 0;
    // `pos` may equal the size, so that an empty last element counts: "/bin:" leaves pos at 5, its
    // size, and the next round yields an empty element, which means the current folder.
    while (pos <= search.size()) {
        std::size_t end = search.find(':', pos);
        if (end == std::string::npos) end = search.size();
        std::string dir = search.substr(pos, end - pos);
        pos = end + 1;
        if (dir.empty()) dir = plat::currentFolder();
        const std::string candidate = dir + "/" + name;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::access(candidate.c_str(), X_OK) == 0) {
            path = candidate;
            return 0;
        }
        // A file that may not be run does not stop the search; EACCES is the answer only when no
        // later folder has one that may.
        result = EACCES;
    }
    return result;
}

std::string entryName(const std::string& entry) { return entry.substr(0, entry.find('=')); }

std::vector<std::string> childEnvironment(const plat::StartOptions& options, int readyFd) {
    std::vector<std::string> added;
    for (const auto& e : options.environment) {
        const std::string name = entryName(e);
        // The last entry given for a name wins: "A=1" followed by "A=2" leaves only "A=2".
        added.erase(std::remove_if(added.begin(), added.end(), [&](auto& a) { return entryName(a) == name; }),
                    added.end());
        added.push_back(e);
    }
    added.push_back(std::string(plat::detail::kShowVariable) + "=" + std::to_string(options.showCommand));
    if (readyFd >= 0) added.push_back(std::string(plat::detail::kReadyVariable) + "=" + std::to_string(readyFd));
    std::vector<std::string> env;
    for (char** p = environ; p && *p; ++p) {
        const std::string e(*p);
        const std::string name = entryName(e);
        if (name == plat::detail::kReadyVariable) continue;  // never one of ours passed on by mistake
        if (std::none_of(added.begin(), added.end(), [&](auto& a) { return entryName(a) == name; })) env.push_back(e);
    }
    env.insert(env.end(), added.begin(), added.end());
    return env;
}

// The pointers lead into the strings themselves, so `strings` must stay alive and unchanged until
// the spawn is done. The closing null ends the list for posix_spawn.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

int remainingMs(std::uint64_t until) {
    const std::uint64_t now = plat::detail::monotonicMs();
    // The test comes first because the unsigned difference would wrap once the limit has passed;
    // the cap keeps the result within an int.
    return now >= until ? 0 : static_cast<int>(std::min<std::uint64_t>(until - now, 0x7FFFFFFF));
}

}  // namespace

namespace plat {

bool programFound(const std::string& name) {
    std::string path;
    if (resolveProgram(name, path) != 0) return false;
    return ::access(path.c_str(), X_OK) == 0;
}

Process::~Process() { detach(); }

Process::Process(Process&& other) noexcept { *this = std::move(other); }

Process& Process::operator=(Process&& other) noexcept {
    if (this == &other) return *this;
    // The program held so far is let go first, or its pid and descriptors would be overwritten and
    // lost.
    detach();
    pid_ = other.pid_;
    pidFd_ = other.pidFd_;
    readyFd_ = other.readyFd_;
    ready_ = other.ready_;
    exitCode_ = other.exitCode_;
    reaped_ = other.reaped_;
    // `other` goes back to the empty state, so that its destructor neither detaches the child nor
    // closes the descriptors that now belong here.
    other.pid_ = 0;
    other.pidFd_ = other.readyFd_ = -1;
    other.ready_ = ReadyState::NotWatched;
    other.exitCode_ = -1;
    other.reaped_ = false;
    return *this;
}

int Process::start(const StartOptions& options) {
    // This comes before the checks, so even a start that fails with EINVAL has let go of the
    // earlier program.
    detach();
    reapDetached();
    if (options.arguments.empty()) return EINVAL;
    for (const auto& e : options.environment) {
        if (e.find('=') == std::string::npos || e[0] == '=') return EINVAL;
    }
    std::string path;
    if (const int rc = resolveProgram(options.arguments[0], path); rc != 0) return rc;

    int channel[2] = {-1, -1};
    if (options.readyTimeoutMs >= 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) return errno;
    std::vector<std::string> args = options.arguments;
    std::vector<std::string> env = childEnvironment(options, channel[1]);
    std::vector<char*> argv = pointersTo(args);
    std::vector<char*> envp = pointersTo(env);

    // The output file is opened here, so that a folder that is missing or not writable fails the start
    // with its reason instead of leaving a child that cannot write.
    int output = -1;
    if (!options.outputFile.empty()) {
        // Never opened through a link in its place: the program's output is the caller's file alone.
        output = ::open(options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (output < 0) {
            // Kept before the closes, which may change errno.
            const int error = errno;
            if (channel[0] >= 0) ::close(channel[0]);
            if (channel[1] >= 0) ::close(channel[1]);
            return error;
        }
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (output >= 0) {
        ::posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    }
    // The output file is already open by now, so a relative outputFile is taken from this
    // process's folder and not from the child's.
    if (!options.folder.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
    // Duplicating a descriptor onto itself keeps it open across exec: the child gets this one alone.
    if (channel[1] >= 0) ::posix_spawn_file_actions_adddup2(&actions, channel[1], channel[1]);
    posix_spawnattr_t attr;
    ::posix_spawnattr_init(&attr);
    // Blocked and ignored signals survive an exec, so the child is given an empty mask and default
    // handling instead of this process's.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attr, &none);
    ::posix_spawnattr_setsigdefault(&attr, &all);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    // The resolved path is what runs, while the program sees arguments[0] as the caller wrote it.
    const int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attr);
    // Our copy of the child's end has to go: while it is open, recv() on the other end could never
    // report that the child closed its own.
    if (channel[1] >= 0) ::close(channel[1]);
    if (output >= 0) ::close(output);
    if (rc != 0) {
        if (channel[0] >= 0) ::close(channel[0]);
        return rc;
    }
    pid_ = pid;
    pidFd_ = openPidFd(pid);
    exitCode_ = -1;
    reaped_ = false;
    if (channel[0] >= 0) {
        readyFd_ = channel[0];
        ready_ = ReadyState::Waiting;
        waitUntilReady(options.readyTimeoutMs);
    } else {
        ready_ = ReadyState::NotWatched;
    }
    return 0;
}

ReadyState Process::waitUntilReady(int timeoutMs) {
    if (ready_ != ReadyState::Waiting && ready_ != ReadyState::TimedOut) return ready_;
    const std::uint64_t until = detail::monotonicMs() + static_cast<std::uint64_t>(std::max(timeoutMs, 0));
    for (;;) {
        // ended() or waitForExit() may have reaped the program since an earlier wait timed out;
        // its channels are closed then.
        if (reaped_) {
            ready_ = ReadyState::Exited;
            break;
        }
        pollfd fds[2] = {{readyFd_, POLLIN, 0}, {pidFd_, POLLIN, 0}};
        // Without a descriptor for the child's end, its end is looked for every few milliseconds.
        int slice = timeoutMs < 0 ? -1 : remainingMs(until);
        if (pidFd_ < 0) slice = slice < 0 ? 20 : std::min(slice, 20);
        const int n = detail::pollServing(fds, 2, slice);
        if (n < 0) {
            ready_ = ReadyState::TimedOut;
            break;
        }
        // The announcement is looked at before the end, so a program that announces and ends at
        // once counts as Ready, not Exited.
        if (fds[0].revents) {
            char byte = 0;
            const ssize_t got = ::recv(readyFd_, &byte, 1, MSG_DONTWAIT);
            if (got == 1) {
                ready_ = ReadyState::Ready;
                break;
            }
            if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                // Nobody can announce any more; only the end can still come.
                ::close(readyFd_);
                readyFd_ = -1;
            }
        }
        if ((fds[1].revents || pidFd_ < 0) && reap(false)) {
            ready_ = ReadyState::Exited;
            break;
        }
        if (timeoutMs >= 0 && remainingMs(until) == 0) {
            ready_ = ReadyState::TimedOut;
            return ready_;  // the channel stays open for a longer wait
        }
    }
    if (readyFd_ >= 0) ::close(readyFd_);
    readyFd_ = -1;
    return ready_;
}

// True once the child has ended and been collected, also on later calls; false while it runs or
// when there is none. Only the first success calls closeChannels(), so the descriptors are gone
// after it.
bool Process::reap(bool wait) {
    if (reaped_) return true;
    if (pid_ <= 0) return false;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &status, wait ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return false;
    if (r == pid_ && WIFEXITED(status)) {
        exitCode_ = WEXITSTATUS(status);
    } else if (r == pid_ && WIFSIGNALED(status)) {
        // A program ended by SIGKILL, signal 9, gives 137.
        exitCode_ = 128 + WTERMSIG(status);
    } else {
        exitCode_ = -1;  // reaped elsewhere (children ignored by SIGCHLD): its status is lost
    }
    // From here on waitpid is not called for this pid again, as the system may give the number to
    // another process.
    reaped_ = true;
    closeChannels();
    return true;
}

void Process::closeChannels() {
    if (pidFd_ >= 0) ::close(pidFd_);
    if (readyFd_ >= 0) ::close(readyFd_);
    pidFd_ = readyFd_ = -1;
}

bool Process::ended() { return reap(false); }

// With a limit of 0 this reaps once and returns at the first check. `exitCode` is written only
// when the result is true.
bool Process::waitForExit(int timeoutMs, int* exitCode) {
    const std::uint64_t until = detail::monotonicMs() + static_cast<std::uint64_t>(std::max(timeoutMs, 0));
    while (!reap(false)) {
        if (pid_ <= 0 || (timeoutMs >= 0 && remainingMs(until) == 0)) return false;
        int slice = timeoutMs < 0 ? -1 : remainingMs(until);
        if (pidFd_ >= 0) {
            pollfd p{pidFd_, POLLIN, 0};
            detail::pollServing(&p, 1, slice);
        } else {
            // With no descriptor to wake on, the wait runs in rounds of at most 10 ms with a reap
            // between them; other processes' messages are still served.
            detail::pollServing(nullptr, 0, slice < 0 ? 10 : std::min(slice, 10));
        }
    }
    if (exitCode) *exitCode = exitCode_;
    return true;
}

bool Process::terminate() {
    if (pid_ <= 0) return true;
    // The signal goes only to a child not yet reaped, whose pid is therefore still its own.
    // SIGKILL cannot be caught or ignored, so the wait below has no limit.
    if (!reap(false)) ::kill(pid_, SIGKILL);
    return waitForExit(-1);
}

void Process::detach() {
    if (pid_ > 0 && !reap(false)) {
        const pid_t pid = pid_;
        const int fd = pidFd_;
        int id = 0;
        if (fd >= 0) {
            // The callback must remove its own source, but the id is known only after
            // addWaitSource returns, so both share this number. The callback captures no `this`,
            // because the Process may be gone when the child ends.
            auto source = std::make_shared<int>(0);
            id = addWaitSource(fd, POLLIN, [source, fd, pid](int, short) {
                if (::waitpid(pid, nullptr, WNOHANG) == 0) return;
                removeWaitSource(*source);
                ::close(fd);
            });
            *source = id;
        }
        // An id of 0 means no source watches the child, so its pid goes to the list for
        // reapDetached().
        if (id == 0) {
            if (fd >= 0) ::close(fd);
            detachedChildren().push_back(pid);
        }
        // The descriptor now belongs to the wait source or is closed already; closeChannels() must
        // not close it again.
        pidFd_ = -1;
    }
    closeChannels();
    pid_ = 0;
    ready_ = ReadyState::NotWatched;
    exitCode_ = -1;
    reaped_ = false;
}

int takeStartupShowCommand() {
    std::string value;
    if (!getEnv(detail::kShowVariable, value)) return SW_SHOWDEFAULT;
    // Removed before the value is checked, so that a malformed one is not inherited either.
    unsetEnv(detail::kShowVariable);
    char* stop = nullptr;
    const long n = std::strtol(value.c_str(), &stop, 10);
    // The whole text must be a number in the range, both ends included: "3x" stops at the x and
    // gives SW_SHOWDEFAULT.
    if (value.empty() || *stop != '\0' || n < SW_HIDE || n > SW_FORCEMINIMIZE) return SW_SHOWDEFAULT;
    return static_cast<int>(n);
}

}  // namespace plat
