#include "platform/base/xproc.h"

#include "platform/base/atomicfile.h"
#include "platform/base/msgloop.h"
#include "platform/base/runtimedir.h"
#include "platform/base/system.h"
#include "platform/base/textescape.h"
#include "platform/base/window_internal.h"
#include "platform/base/xproc_internal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

using plat::detail::Frame;

namespace {

constexpr const char* kTableName = "windows";
// Bytes waiting to go to one process; beyond them PostMessage fails, as a full queue does.
constexpr std::size_t kMaxPendingBytes = 10000 * sizeof(Frame);
// Bytes read from one connection before the frames read are handled.
constexpr std::size_t kReadChunkLimit = 1 << 20;
// Connections taken from the listening socket in one round; what waits beyond them is taken at the
// next round of the loop, so that a process that keeps connecting cannot hold this one there.
constexpr int kAcceptsPerRound = 64;

// ---- The table of process parts and published windows -----------------------------------------
//
// One line each, written whole under the file's lock:
//     N <part>                      the part to try first next time
//     P <part> <pid> <start time>   a process and its part
//     W <handle, 8 hex digits> <class>TAB<title>
// Class and title are bytes with backslash, tab, CR and LF written as \\, \t, \r, \n.

struct ProcessEntry {
    unsigned part = 0;
    long pid = 0;
    std::uint64_t start = 0;
};

struct WindowEntry {
    HWND hwnd = 0;
    std::string cls;
    std::string title;
};

std::string escapeText(const std::string& s) {
    std::string out;
    plat::appendEscapedField(out, s);
    return out;
}

std::string unescapeText(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

struct Table {
    unsigned next = 1;
    std::vector<ProcessEntry> processes;
    std::vector<WindowEntry> windows;

    void parse(const std::string& bytes) {
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            std::size_t end = bytes.find('\n', pos);
            if (end == std::string::npos) end = bytes.size();
            const std::string line = bytes.substr(pos, end - pos);
            pos = end + 1;
            if (line.size() < 3 || line[1] != ' ') continue;
            if (line[0] == 'N') {
                const unsigned long n = std::strtoul(line.c_str() + 2, nullptr, 10);
                if (n >= 1 && n <= plat::kMaxProcessPart) next = static_cast<unsigned>(n);
            } else if (line[0] == 'P') {
                unsigned part = 0;
                long pid = 0;
                unsigned long long start = 0;
                if (std::sscanf(line.c_str() + 2, "%u %ld %llu", &part, &pid, &start) == 3 && part >= 1 &&
                    part <= plat::kMaxProcessPart && pid > 0) {
                    processes.push_back(ProcessEntry{part, pid, start});
                }
            } else if (line[0] == 'W') {
                const std::size_t space = line.find(' ', 2);
                const std::size_t tab = line.find('\t');
                if (space == std::string::npos || tab == std::string::npos || tab < space) continue;
                char* stop = nullptr;
                const std::string hex = line.substr(2, space - 2);
                const unsigned long h = std::strtoul(hex.c_str(), &stop, 16);
                if (hex.empty() || *stop != '\0' || h == 0 || h > 0xFFFFFFFFul) continue;
                windows.push_back(WindowEntry{static_cast<HWND>(h),
                                              unescapeText(line.substr(space + 1, tab - space - 1)),
                                              unescapeText(line.substr(tab + 1))});
            }
        }
    }

    std::string format() const {
        std::string out = "N " + std::to_string(next) + "\n";
        for (const auto& p : processes) {
            out += "P " + std::to_string(p.part) + " " + std::to_string(p.pid) + " " + std::to_string(p.start) + "\n";
        }
        char hex[16];
        for (const auto& w : windows) {
            std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(w.hwnd));
            out += std::string("W ") + hex + " " + escapeText(w.cls) + "\t" + escapeText(w.title) + "\n";
        }
        return out;
    }

    const ProcessEntry* processOf(unsigned part) const {
        for (const auto& p : processes) {
            if (p.part == part) return &p;
        }
        return nullptr;
    }

    // Drops the processes found ended (`ended`, see endedProcesses), this process's earlier entries
    // and the windows of parts that no remaining process holds.
    void purge(pid_t self, const std::vector<ProcessEntry>& ended) {
        std::vector<ProcessEntry> live;
        for (const auto& p : processes) {
            if (p.pid == self ||
                live.end() != std::find_if(live.begin(), live.end(), [&](auto& l) { return l.part == p.part; })) {
                continue;
            }
            const bool gone = ended.end() != std::find_if(ended.begin(), ended.end(), [&](const ProcessEntry& e) {
                                  return e.pid == p.pid && e.start == p.start;
                              });
            if (!gone) live.push_back(p);
        }
        processes = std::move(live);
        windows.erase(std::remove_if(windows.begin(), windows.end(),
                                     [&](const WindowEntry& w) { return !processOf(plat::handleProcessPart(w.hwnd)); }),
                      windows.end());
    }
};

// The processes of a table that have ended. Looking each one up in /proc takes long on a busy
// machine, so it is done before the table's lock is taken, on the table as read without it: a
// process that has ended stays ended (its start time tells a later process with the same id apart),
// so what is found still holds under the lock, and others never wait on the look-ups. A process
// that joins meanwhile is not in the list, and stays.
std::vector<ProcessEntry> endedProcesses(const Table& t) {
    std::vector<ProcessEntry> ended;
    for (const auto& p : t.processes) {
        if (plat::detail::processStartTime(static_cast<pid_t>(p.pid)) != p.start) ended.push_back(p);
    }
    return ended;
}

// ---- Connections --------------------------------------------------------------------------------

struct Conn {
    std::uint64_t id = 0;
    int fd = -1;
    bool outgoing = false;  // to another process's socket: carries our requests and their replies
    unsigned part = 0;      // of an outgoing connection
    std::string in;         // bytes read and not yet handled, from inPos on
    std::size_t inPos = 0;
    std::string out;  // bytes waiting to be written
    bool watchingOut = false;
    bool dead = false;
    std::uint32_t nextSeq = 0;
    std::map<std::uint32_t, std::optional<LRESULT>> waits;  // sends waiting for their replies
};
using ConnPtr = std::shared_ptr<Conn>;

class Transport final : public plat::RemoteWindowProvider {
public:
    int connect();
    void disconnect();
    bool connected() const { return connected_; }
    bool publish(HWND hwnd);
    bool unpublish(HWND hwnd);
    void announceReady();
    int pollServing(pollfd* fds, nfds_t count, int timeoutMs);

    LRESULT send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    bool post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    bool isWindow(HWND hwnd) override;
    HWND findWindow(const char* className, const char* windowName) override;
    std::vector<HWND> topLevelWindows() override;
    void localWindowTextChanged(HWND hwnd) override;
    void localWindowFreed(HWND hwnd) override;

private:
    std::string tablePath() const { return folder_ + "/" + kTableName; }
    std::string socketPath(unsigned part) const { return folder_ + "/p" + std::to_string(part) + ".sock"; }
    int changeTable(const std::function<void(Table&)>& change);
    Table readTable() const;
    std::vector<HWND> remoteWindows(const char* className, const char* windowName, bool firstOnly);
    bool writeListing(HWND hwnd);

    void takeReadyChannel();
    void armWaitSource();
    // Handles what is ready, waiting up to timeoutMs for something to be (-1: no limit).
    void serve(int timeoutMs = 0);
    void acceptAll();
    void refuseWaitingConnection();
    void listenAgain();
    void receive(const ConnPtr& c);
    void handle(const ConnPtr& c, const Frame& f);
    void queue(const ConnPtr& c, const Frame& f);
    void flush(const ConnPtr& c);
    void watchOut(const ConnPtr& c, bool on);
    void kill(const ConnPtr& c);
    ConnPtr addConn(int fd, bool outgoing, unsigned part);
    ConnPtr outgoingTo(unsigned part);
    // Writes f to the process holding `part` (numbering it first when a reply is awaited); the
    // connection it went on, dead if it could not go, or null when there is none.
    ConnPtr queueFrame(unsigned part, Frame& f, bool awaitReply);
    LRESULT call(unsigned part, Frame f);
    bool ownsWindow(HWND hwnd) const {
        return plat::handleProcessPart(hwnd) == part_ && plat::detail::find(hwnd) != nullptr;
    }

    bool connected_ = false;
    std::string folder_;
    unsigned part_ = 0;
    pid_t pid_ = 0;
    int listenFd_ = -1;
    int epollFd_ = -1;
    int sourceId_ = 0;
    std::uint64_t nextConnId_ = 1;  // 0 names the listening socket in the epoll set
    std::map<std::uint64_t, ConnPtr> conns_;
    // Connections other processes made to this one, and how many of them are served at once: half
    // the descriptors the process may open (the rest stay for its files, windows and programs),
    // at most one for each process part.
    std::size_t incoming_ = 0;
    std::size_t incomingLimit_ = 0;
    // A descriptor held in reserve: when the process has none left, it is let go to take a waiting
    // connection off the listening socket and close it at once. Otherwise the connection would stay
    // waiting, and the listening socket ready for ever, with the loop coming back to it at once.
    int spareFd_ = -1;
    bool listenPaused_ = false;  // out of the epoll set until a connection closes
    std::map<unsigned, ConnPtr> byPart_;
    std::set<HWND> published_;
    int readyFd_ = -2;  // -2: not looked for yet
};

Transport& transport() {
    static Transport t;
    return t;
}

// The program's own messages from WM_USER up that carry only numbers (allowMessageAcrossProcesses).
std::set<UINT>& declaredMessages() {
    static std::set<UINT> declared;
    return declared;
}

bool isControlWindow(HWND hwnd) {
    const plat::detail::Window* w = plat::detail::find(hwnd);
    return w && w->cls && (w->cls->wc.style & CS_GLOBALCLASS) != 0;
}

bool peerIsSameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

bool fillAddress(const std::string& path, sockaddr_un& addr) {
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

Frame messageFrame(std::uint32_t kind, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Frame f;
    f.kind = kind;
    f.hwnd = hwnd;
    f.msg = msg;
    f.wParam = wParam;
    f.lParam = lParam;
    return f;
}

// ---- Joining ------------------------------------------------------------------------------------

int Transport::changeTable(const std::function<void(Table&)>& change) {
    return plat::updateFileLocked(
        tablePath(),
        [&](std::string& bytes, bool& changed) {
            Table t;
            t.parse(bytes);
            change(t);
            // A change that leaves the table as it stands (a title set again to the one listed, a
            // window published anew) is not written: a rewrite is a new file and a rename each.
            std::string made = t.format();
            changed = made != bytes;
            bytes = std::move(made);
            return 0;
        },
        plat::NewFile::privateToUser, plat::Flush::notNeeded);
}

Table Transport::readTable() const {
    std::string bytes;
    plat::readWholeFile(tablePath(), bytes);
    Table t;
    t.parse(bytes);
    return t;
}

int Transport::connect() {
    if (connected_) return 0;
    if (plat::windowCount() != 0) return EBUSY;
    folder_ = plat::runtimeFolder();
    if (folder_.empty()) return EACCES;
    pid_ = ::getpid();
    const std::uint64_t start = plat::detail::processStartTime(pid_);
    unsigned part = 0;
    const std::vector<ProcessEntry> ended = endedProcesses(readTable());
    int rc = plat::updateFileLocked(
        tablePath(),
        [&](std::string& bytes, bool& changed) {
            Table t;
            t.parse(bytes);
            t.purge(pid_, ended);
            for (unsigned i = 0; i < plat::kMaxProcessPart && part == 0; ++i) {
                const unsigned candidate = (t.next - 1 + i) % plat::kMaxProcessPart + 1;
                if (!t.processOf(candidate)) part = candidate;
            }
            if (part == 0) return EUSERS;
            t.processes.push_back(ProcessEntry{part, static_cast<long>(pid_), start});
            t.next = part % plat::kMaxProcessPart + 1;
            bytes = t.format();
            changed = true;
            return 0;
        },
        plat::NewFile::privateToUser, plat::Flush::notNeeded);
    if (rc != 0) return rc;
    part_ = part;

    auto undo = [&](int error) {
        if (epollFd_ >= 0) ::close(epollFd_);
        if (listenFd_ >= 0) ::close(listenFd_);
        epollFd_ = listenFd_ = -1;
        changeTable([&](Table& t) {
            t.processes.erase(
                std::remove_if(t.processes.begin(), t.processes.end(), [&](auto& p) { return p.pid == pid_; }),
                t.processes.end());
        });
        part_ = 0;
        return error;
    };
    sockaddr_un addr;
    const std::string path = socketPath(part_);
    if (!fillAddress(path, addr)) return undo(ENAMETOOLONG);
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd_ < 0) return undo(errno);
    ::unlink(path.c_str());  // left by an earlier holder of the part that ended
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::chmod(path.c_str(), 0600) != 0 ||
        ::listen(listenFd_, 128) != 0) {
        return undo(errno);
    }
    epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (epollFd_ < 0) return undo(errno);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = 0;
    if (::epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &ev) != 0) return undo(errno);
    if (!plat::setProcessPart(part_)) return undo(EBUSY);
    rlimit files{};
    const rlim_t open = ::getrlimit(RLIMIT_NOFILE, &files) == 0 ? files.rlim_cur : 1024;
    incomingLimit_ = static_cast<std::size_t>(std::clamp<rlim_t>(open / 2, 8, plat::kMaxProcessPart));
    incoming_ = 0;
    listenPaused_ = false;
    spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    plat::setRemoteWindowProvider(this);
    connected_ = true;
    armWaitSource();
    takeReadyChannel();
    return 0;
}

void Transport::disconnect() {
    if (!connected_) return;
    connected_ = false;
    changeTable([&](Table& t) {
        t.processes.erase(
            std::remove_if(t.processes.begin(), t.processes.end(), [&](auto& p) { return p.pid == pid_; }),
            t.processes.end());
        t.windows.erase(std::remove_if(t.windows.begin(), t.windows.end(),
                                       [&](auto& w) { return plat::handleProcessPart(w.hwnd) == part_; }),
                        t.windows.end());
    });
    published_.clear();
    const auto all = conns_;
    for (const auto& [id, c] : all) kill(c);
    if (sourceId_) plat::removeWaitSource(sourceId_);
    sourceId_ = 0;
    ::close(epollFd_);
    ::close(listenFd_);
    epollFd_ = listenFd_ = -1;
    if (spareFd_ >= 0) ::close(spareFd_);
    spareFd_ = -1;
    ::unlink(socketPath(part_).c_str());
    if (plat::remoteWindowProvider() == this) plat::setRemoteWindowProvider(nullptr);
    if (plat::windowCount() == 0) plat::setProcessPart(0);
    part_ = 0;
}

// The loop does not call a wait source again while its callback runs; but a procedure that
// handles another process's message may pump messages (a modal loop, a long operation), and must
// go on serving other processes meanwhile. So the source is registered anew, under a new id,
// before anything is served.
void Transport::armWaitSource() {
    if (sourceId_) plat::removeWaitSource(sourceId_);
    sourceId_ = plat::addWaitSource(epollFd_, POLLIN, [this](int, short) {
        if (!connected_) return;
        armWaitSource();
        serve();
    });
}

void Transport::takeReadyChannel() {
    if (readyFd_ != -2) return;
    readyFd_ = -1;
    std::string value;
    if (!plat::getEnv(plat::detail::kReadyVariable, value)) return;
    plat::unsetEnv(plat::detail::kReadyVariable);  // not for the programs this one starts
    char* stop = nullptr;
    const long fd = std::strtol(value.c_str(), &stop, 10);
    struct stat st {};
    if (value.empty() || *stop != '\0' || fd < 3 || fd > 0x7FFFFFFF || ::fstat(static_cast<int>(fd), &st) != 0 ||
        !S_ISSOCK(st.st_mode)) {
        return;
    }
    readyFd_ = static_cast<int>(fd);
    ::fcntl(readyFd_, F_SETFD, FD_CLOEXEC);
}

void Transport::announceReady() {
    takeReadyChannel();
    if (readyFd_ < 0) return;
    ::send(readyFd_, "R", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(readyFd_);
    readyFd_ = -1;
}

// ---- Publishing ---------------------------------------------------------------------------------

bool Transport::writeListing(HWND hwnd) {
    plat::detail::Window* w = plat::detail::find(hwnd);
    if (!w) return false;
    const std::string cls = w->cls ? w->cls->name : std::string();
    const std::string title = w->text;
    const std::vector<ProcessEntry> ended = endedProcesses(readTable());
    return changeTable([&](Table& t) {
               t.purge(0, ended);
               auto it = std::find_if(t.windows.begin(), t.windows.end(), [&](auto& e) { return e.hwnd == hwnd; });
               if (it != t.windows.end()) {
                   it->cls = cls;
                   it->title = title;
               } else {
                   t.windows.push_back(WindowEntry{hwnd, cls, title});
               }
           }) == 0;
}

bool Transport::publish(HWND hwnd) {
    if (!connected_ || !ownsWindow(hwnd) || !writeListing(hwnd)) return false;
    published_.insert(hwnd);
    announceReady();
    return true;
}

bool Transport::unpublish(HWND hwnd) {
    if (!connected_ || published_.erase(hwnd) == 0) return false;
    changeTable([&](Table& t) {
        t.windows.erase(std::remove_if(t.windows.begin(), t.windows.end(), [&](auto& w) { return w.hwnd == hwnd; }),
                        t.windows.end());
    });
    return true;
}

void Transport::localWindowTextChanged(HWND hwnd) {
    if (connected_ && published_.count(hwnd)) writeListing(hwnd);
}

void Transport::localWindowFreed(HWND hwnd) { unpublish(hwnd); }

std::vector<HWND> Transport::remoteWindows(const char* className, const char* windowName, bool firstOnly) {
    std::vector<HWND> found;
    if (!connected_) return found;
    const Table t = readTable();
    const std::string cls = className ? plat::detail::foldCase(className) : std::string();
    const std::string title = windowName ? plat::detail::foldCase(windowName) : std::string();
    std::map<unsigned, bool> alive;
    // Newest first, as the window made last lies on top.
    for (auto it = t.windows.rbegin(); it != t.windows.rend(); ++it) {
        const unsigned part = plat::handleProcessPart(it->hwnd);
        if (part == part_) continue;
        if (className && plat::detail::foldCase(it->cls) != cls) continue;
        if (windowName && plat::detail::foldCase(it->title) != title) continue;
        auto known = alive.find(part);
        if (known == alive.end()) {
            const ProcessEntry* p = t.processOf(part);
            const bool live = p && plat::detail::processStartTime(static_cast<pid_t>(p->pid)) == p->start;
            known = alive.emplace(part, live).first;
        }
        if (!known->second) continue;
        found.push_back(it->hwnd);
        if (firstOnly) break;
    }
    return found;
}

HWND Transport::findWindow(const char* className, const char* windowName) {
    const auto found = remoteWindows(className, windowName, true);
    return found.empty() ? 0 : found.front();
}

std::vector<HWND> Transport::topLevelWindows() { return remoteWindows(nullptr, nullptr, false); }

bool Transport::isWindow(HWND hwnd) {
    if (!connected_) return false;
    const unsigned part = plat::handleProcessPart(hwnd);
    const Table t = readTable();
    const ProcessEntry* p = t.processOf(part);
    if (!p || plat::detail::processStartTime(static_cast<pid_t>(p->pid)) != p->start) return false;
    // A process that is ending has closed its socket before /proc shows it ended; connecting does
    // not wait for the owner to take the connection, so a busy owner does not hold this up.
    if (!outgoingTo(part)) return false;
    // A published window leaves the table when it is destroyed; others only the owner knows.
    for (const auto& w : t.windows) {
        if (w.hwnd == hwnd) return true;
    }
    return call(part, messageFrame(plat::detail::kFrameIsWindow, hwnd, 0, 0, 0)) != 0;
}

// ---- Sending ------------------------------------------------------------------------------------

ConnPtr Transport::addConn(int fd, bool outgoing, unsigned part) {
    auto c = std::make_shared<Conn>();
    c->id = nextConnId_++;
    c->fd = fd;
    c->outgoing = outgoing;
    c->part = part;
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP;
    ev.data.u64 = c->id;
    if (::epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev) != 0) {
        ::close(fd);
        return nullptr;
    }
    conns_[c->id] = c;
    if (outgoing) byPart_[part] = c;
    else ++incoming_;
    return c;
}

ConnPtr Transport::outgoingTo(unsigned part) {
    if (!connected_ || part == 0 || part > plat::kMaxProcessPart || part == part_) return nullptr;
    // A process gone away is found out by the write to it (queueFrame), not by a look before each
    // frame: that look was a system call in every send.
    if (auto it = byPart_.find(part); it != byPart_.end() && !it->second->dead) return it->second;
    sockaddr_un addr;
    if (!fillAddress(socketPath(part), addr)) return nullptr;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0 || !peerIsSameUser(fd) || ::fcntl(fd, F_SETFL, O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    return addConn(fd, true, part);
}

ConnPtr Transport::queueFrame(unsigned part, Frame& f, bool awaitReply) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool kept = byPart_.count(part) != 0;
        ConnPtr c = outgoingTo(part);
        if (!c) return nullptr;
        if (awaitReply) {
            if (++c->nextSeq == 0) ++c->nextSeq;
            f.seq = c->nextSeq;
            c->waits[f.seq] = std::nullopt;
        }
        queue(c, f);
        // A connection kept from earlier frames whose write failed: its process went away before
        // the frame left, and the part may belong to a new process by now. Once afresh.
        if (!c->dead || !kept) return c;
    }
    return nullptr;
}

LRESULT Transport::call(unsigned part, Frame f) {
    ConnPtr c = queueFrame(part, f, true);
    if (!c) return 0;
    const std::uint32_t seq = f.seq;
    for (;;) {
        auto it = c->waits.find(seq);
        if (it->second) {
            const LRESULT r = *it->second;
            c->waits.erase(it);
            return r;
        }
        if (c->dead || !connected_) {
            c->waits.erase(it);
            return 0;
        }
        serve(-1);
    }
}

LRESULT Transport::send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!connected_ || !plat::messageCrossesProcesses(msg)) return 0;
    return call(plat::handleProcessPart(hwnd), messageFrame(plat::detail::kFrameSend, hwnd, msg, wParam, lParam));
}

bool Transport::post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!connected_ || !plat::messageCrossesProcesses(msg)) return false;
    const unsigned part = plat::handleProcessPart(hwnd);
    if (auto it = byPart_.find(part); it != byPart_.end() && it->second->out.size() >= kMaxPendingBytes) return false;
    Frame f = messageFrame(plat::detail::kFramePost, hwnd, msg, wParam, lParam);
    const ConnPtr c = queueFrame(part, f, false);
    return c && !c->dead;
}

// ---- Serving ------------------------------------------------------------------------------------

void Transport::queue(const ConnPtr& c, const Frame& f) {
    if (c->dead) return;
    if (!c->outgoing && c->out.size() >= kMaxPendingBytes) {
        kill(c);  // a process that sends and never reads its answers is not served further
        return;
    }
    c->out.append(reinterpret_cast<const char*>(&f), sizeof f);
    flush(c);
}

void Transport::flush(const ConnPtr& c) {
    while (!c->dead && !c->out.empty()) {
        const ssize_t n = ::send(c->fd, c->out.data(), c->out.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            c->out.erase(0, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            watchOut(c, true);  // the rest goes when the socket has room (serve)
            return;
        } else {
            // The other end is gone: what it answered before going is still to be taken (a send
            // further out may be waiting for it).
            if (c->outgoing) receive(c);
            kill(c);
            return;
        }
    }
    if (!c->dead) watchOut(c, false);
}

void Transport::watchOut(const ConnPtr& c, bool on) {
    if (c->watchingOut == on || c->dead) return;
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP | (on ? EPOLLOUT : 0u);
    ev.data.u64 = c->id;
    if (::epoll_ctl(epollFd_, EPOLL_CTL_MOD, c->fd, &ev) == 0) c->watchingOut = on;
}

void Transport::kill(const ConnPtr& c) {
    if (c->dead) return;
    c->dead = true;
    ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, c->fd, nullptr);
    ::close(c->fd);
    c->fd = -1;
    c->out.clear();
    c->in.clear();
    c->inPos = 0;
    conns_.erase(c->id);
    if (c->outgoing) {
        auto it = byPart_.find(c->part);
        if (it != byPart_.end() && it->second == c) byPart_.erase(it);
    } else if (incoming_ > 0) {
        --incoming_;
    }
    listenAgain();  // a descriptor is free again
}

void Transport::acceptAll() {
    for (int round = 0; round < kAcceptsPerRound; ++round) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            // Out of descriptors (this process's or the system's) or of memory: the connection
            // waiting is refused, and those being served go on.
            refuseWaitingConnection();
            return;
        }
        // Another user's process is not served; past the limit, a process of this user that keeps
        // connecting is refused rather than let take every descriptor of this one.
        if (!peerIsSameUser(fd) || incoming_ >= incomingLimit_) {
            ::close(fd);
            continue;
        }
        addConn(fd, false, 0);
    }
}

void Transport::refuseWaitingConnection() {
    if (spareFd_ >= 0) {
        ::close(spareFd_);
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) ::close(fd);
        spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd >= 0) return;
    }
    // No descriptor to take it with: the listening socket is left out of the loop until one of
    // this process's connections closes, rather than found ready again and again meanwhile.
    if (!listenPaused_ && ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr) == 0) listenPaused_ = true;
}

void Transport::listenAgain() {
    if (spareFd_ < 0 && connected_) spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (!listenPaused_ || epollFd_ < 0 || listenFd_ < 0) return;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = 0;
    if (::epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &ev) == 0) listenPaused_ = false;
}

void Transport::serve(int timeoutMs) {
    // Bounded, so that a process that keeps sending cannot hold this one here for ever.
    for (int round = 0; round < 16 && connected_; ++round) {
        epoll_event events[32];
        const int n = ::epoll_wait(epollFd_, events, 32, round == 0 ? timeoutMs : 0);
        if (n <= 0) return;
        for (int i = 0; i < n && connected_; ++i) {
            // The kernel's event record is packed: its 64-bit field is copied out, never bound to
            // a reference, which would be a misaligned one.
            const std::uint64_t id = events[i].data.u64;
            if (id == 0) {
                acceptAll();
                continue;
            }
            auto it = conns_.find(id);
            if (it == conns_.end()) continue;
            const ConnPtr c = it->second;
            if (events[i].events & EPOLLOUT) flush(c);
            if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP)) receive(c);
        }
        if (n < 32) return;  // what became ready meanwhile is still ready next time
    }
}

void Transport::receive(const ConnPtr& c) {
    bool ended = false;
    char buf[8192];
    std::size_t got = 0;
    while (!c->dead && got < kReadChunkLimit) {
        const ssize_t n = ::recv(c->fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            c->in.append(buf, static_cast<std::size_t>(n));
            got += static_cast<std::size_t>(n);
            if (static_cast<std::size_t>(n) < sizeof buf) break;  // all there was
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        ended = !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
        break;
    }
    // Frames are taken one by one from the front; a procedure called for one of them may serve
    // again and take the next ones itself. A bad frame kills the connection, and nothing read
    // behind it is acted on.
    while (!c->dead && c->in.size() - c->inPos >= sizeof(Frame)) {
        Frame f;
        std::memcpy(&f, c->in.data() + c->inPos, sizeof f);
        c->inPos += sizeof f;
        if (c->inPos == c->in.size()) {
            c->in.clear();
            c->inPos = 0;
        }
        handle(c, f);
    }
    if (c->inPos > 65536) {
        c->in.erase(0, c->inPos);
        c->inPos = 0;
    }
    if (ended) kill(c);
}

void Transport::handle(const ConnPtr& c, const Frame& f) {
    using namespace plat::detail;
    if (c->outgoing) {
        auto it = c->waits.find(f.seq);
        if (f.kind != kFrameReply) {
            kill(c);
        } else if (it != c->waits.end() && !it->second) {
            it->second = static_cast<LRESULT>(f.result);
        }
        return;
    }
    Frame reply;
    reply.kind = kFrameReply;
    reply.seq = f.seq;
    const HWND hwnd = f.hwnd;
    // Only numbers arrive: a message whose parameters would be taken for addresses here is refused,
    // whatever the sender let through. The controls' classes (registered global, as the ui layer
    // registers them) give their own meanings to the numbers from WM_USER up, with addresses: a
    // program's declared messages never reach them.
    const bool deliver = ownsWindow(hwnd) && plat::messageCrossesProcesses(f.msg) &&
                         !(f.msg < WM_REGISTERED_FIRST && f.msg >= WM_USER && isControlWindow(hwnd));
    switch (f.kind) {
    case kFrameSend:
        if (deliver) {
            reply.result = ::SendMessage(hwnd, f.msg, static_cast<WPARAM>(f.wParam), static_cast<LPARAM>(f.lParam));
        }
        queue(c, reply);
        break;
    case kFramePost:
        if (deliver) ::PostMessage(hwnd, f.msg, static_cast<WPARAM>(f.wParam), static_cast<LPARAM>(f.lParam));
        break;
    case kFrameIsWindow:
        reply.result = ownsWindow(hwnd) ? 1 : 0;
        queue(c, reply);
        break;
    default:
        kill(c);  // not one of ours: the connection is dropped
        break;
    }
}

int Transport::pollServing(pollfd* fds, nfds_t count, int timeoutMs) {
    const std::uint64_t until =
        timeoutMs >= 0 ? plat::detail::monotonicMs() + static_cast<std::uint64_t>(timeoutMs) : 0;
    std::vector<pollfd> all;
    for (;;) {
        all.assign(fds, fds + count);
        if (connected_) all.push_back(pollfd{epollFd_, POLLIN, 0});
        int wait = -1;
        if (timeoutMs >= 0) {
            const std::uint64_t now = plat::detail::monotonicMs();
            wait = now >= until ? 0 : static_cast<int>(std::min<std::uint64_t>(until - now, 0x7FFFFFFF));
        }
        const int rc = ::poll(all.data(), all.size(), wait);
        if (rc < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        int ready = 0;
        for (nfds_t i = 0; i < count; ++i) {
            fds[i].revents = all[i].revents;
            if (fds[i].revents) ++ready;
        }
        if (all.size() > count && all[count].revents) serve();
        if (ready > 0) return ready;
        if (rc == 0 && wait == 0) return 0;
        if (timeoutMs >= 0 && plat::detail::monotonicMs() >= until) return 0;
    }
}

}  // namespace

// ---- Public -------------------------------------------------------------------------------------

namespace plat {

int connectProcesses() { return transport().connect(); }
void disconnectProcesses() { transport().disconnect(); }
bool processesConnected() { return transport().connected(); }
bool publishWindow(HWND hwnd) { return transport().publish(hwnd); }
bool unpublishWindow(HWND hwnd) { return transport().unpublish(hwnd); }
void announceReady() { transport().announceReady(); }

void allowMessageAcrossProcesses(UINT msg) {
    if (msg >= WM_USER && msg < WM_REGISTERED_FIRST) declaredMessages().insert(msg);
}

bool messageCrossesProcesses(UINT msg) {
    // Registered messages are made for talk between programs; the numbers from WM_USER below them
    // are the controls' (with addresses) unless the program declared one of its own.
    if (msg >= WM_REGISTERED_FIRST) return msg <= 0xFFFF;
    if (msg >= WM_USER) return declaredMessages().count(msg) != 0;
    switch (msg) {
    case WM_NULL:
    case WM_MOVE:
    case WM_SIZE:
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_GETTEXTLENGTH:
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
    case WM_ENDSESSION:
    case WM_SHOWWINDOW:
    case WM_ACTIVATEAPP:
    case WM_CANCELMODE:
    case WM_CHILDACTIVATE:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CAPTURECHANGED:
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO: return true;
    default: return (msg >= WM_KEYDOWN && msg <= WM_SYSDEADCHAR) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST);
    }
}

namespace detail {

std::uint64_t monotonicMs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000u + static_cast<std::uint64_t>(t.tv_nsec) / 1000000u;
}

int pollServing(pollfd* fds, nfds_t count, int timeoutMs) { return transport().pollServing(fds, count, timeoutMs); }

std::uint64_t processStartTime(pid_t pid) {
    std::string bytes;
    if (pid <= 0 || readWholeFile("/proc/" + std::to_string(pid) + "/stat", bytes) != 0) return 0;
    // The command name in parentheses may hold blanks and parentheses: the fields start after the
    // last ')'. They are: state, then 18 more, then the start time (field 22 of the line).
    const std::size_t close = bytes.rfind(')');
    if (close == std::string::npos) return 0;
    const char* p = bytes.c_str() + close + 1;
    char state = 0;
    if (std::sscanf(p, " %c", &state) != 1 || state == 'Z' || state == 'X' || state == 'x') return 0;
    for (int field = 3; field < 22; ++field) {
        p = std::strchr(p + 1, ' ');
        if (!p) return 0;
    }
    return std::strtoull(p + 1, nullptr, 10);
}

}  // namespace detail

}  // namespace plat
