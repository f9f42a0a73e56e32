/*
 * Links a program to the bridge process and sends it text requests and one-way posts. Connecting
 * looks for the bridge's window, starts the bridge if there is none, opens the shared slots and
 * trades the program's name for an id. What it learns is kept in the record behind bridgeLink(),
 * which connecting, launching and disconnecting share. The later calls format their arguments as
 * text and pass them to bridgeRequest or bridgePost, so bridgeConnect has to have succeeded before
 * they are of use. The ipc class ties the connection to an object's lifetime.
 */
#include "runtime/bridgeclient.h"

#include "platform/base/runtimedir.h"
#include "runtime/textutil.h"

#include "platform/base/msgloop.h"
#include "platform/base/process.h"
#include "platform/base/system.h"
#include "platform/base/window.h"
#include "platform/base/xproc.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// With a 600 ms pause after each miss, 50 polls give a started bridge about 30 seconds to show its
// window, beyond the time the launch itself takes.
constexpr int kConnectPolls = 50;
constexpr int kPollPauseMs = 600;
constexpr int kLaunchReadyMs = 5000;
constexpr std::size_t kLaunchLineLimit = 1040;
constexpr unsigned kShortReply = 2;
constexpr unsigned kStartReply = 1040;
constexpr unsigned kOwnNameCapacity = 60;

// The attribute lets the compiler check the arguments against the format, so a DWORD printed with
// %lx has to be cast to unsigned long, as the callers do.
__attribute__((format(printf, 1, 2))) std::string textOf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = formatTextV(format, args);
    va_end(args);
    return out;
}

const char* orEmpty(const char* text) { return text ? text : ""; }

// Waits up to `ms` while other processes' sends to this program's windows are served.
void pauseServing(int ms) {
    using clock = std::chrono::steady_clock;
    // The deadline is fixed once: a wait that comes back early is followed by one for the time
    // left, not by a whole new pause.
    const auto end = clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Cut to whole milliseconds, so a remainder under 1 ms counts as 0 and ends the pause.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock::now()).count();
        if (left <= 0) return;
        plat::serviceWaitSources(static_cast<int>(left));
    }
}

HWND findBridgeWindow() { return FindWindow(bridgeWindowClass, bridgeWindowTitle); }

// This program's own command-line arguments after its name.
std::vector<std::string> ownArguments() {
    // Linux ends each argument here with a NUL, so empty arguments and ones with spaces survive:
    // "app\0-x\0\0" gives app, -x and an empty one. If the file cannot be read the list is empty.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\0', start);
        // A last argument without its NUL runs to the end of the data.
        if (end == std::string::npos) end = all.size();
        args.emplace_back(all, start, end - start);
        start = end + 1;
    }
    if (!args.empty()) args.erase(args.begin());
    return args;
}

// Back to "not connected": every later send returns 0.
DWORD connectFailed() {
    bridgeLinkState& link = bridgeLink();
    ipcSlotsClose();
    link.messageId = 0;
    // This value means no id. It must not be 0, which marks the bridge itself and would send a
    // later bridgeConnect down the bridge's branch.
    link.ownId = 0xFFFFFFFFu;
    return 0;
}

// A hexadecimal id that is the whole of `text`; 0 when it is not one.
DWORD hexId(const std::string& text) {
    // Eight hexadecimal digits fill a 32-bit DWORD; a longer text could lose its upper digits in
    // the cast.
    if (text.empty() || text.size() > 8) return 0;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str(), &end, 16);
    // "1a2b" gives 6699, while "12 x" stops at the blank and gives 0.
    return (end && *end == '\0') ? static_cast<DWORD>(v) : 0;
}

// Asks the bridge (target 0) something whose answer is the result number alone; the reply text is
// dropped, so two bytes are room enough.
long shortRequest(WORD code, const std::string& text) {
    char reply[kShortReply];
    unsigned length = kShortReply;
    return bridgeRequest(code, text.c_str(), 0, reply, &length);
}

// The quotes keep a path with spaces in one piece: /tmp/a b.txt with 2 becomes "/tmp/a b.txt" 2. A
// null path becomes an empty pair of quotes.
std::string fileText(const char* path, int number) { return textOf("\"%s\" %i", orEmpty(path), number); }

// Show command 1, folder /home/u, program edit and argument a.txt travel as: 1 "/home/u" edit
// a.txt. Just the folder is quoted here; program and arguments go as given. Without a current
// folder nothing is sent and the result is 1, which bridgeStartAndFind takes for a failed start.
long startRequest(WORD code, const char* program, const char* arguments, int show) {
    const std::string folder = plat::currentFolder();
    if (folder.empty()) return 1;
    const std::string text = textOf("%d \"%s\" %s %s", show, folder.c_str(), orEmpty(program), orEmpty(arguments));
    std::vector<char> reply(kStartReply);
    unsigned length = kStartReply;
    return bridgeRequest(code, text.c_str(), 0, reply.data(), &length);
}

bridgeStartFailureReport& startFailureReport() {
    static bridgeStartFailureReport report = nullptr;
    return report;
}

// The launch failure goes to the program's reporter (the catalogue's box, installed by the messages
// subsystem); with none installed nothing is shown.
void bridgeReportStartFailure(int error) {
    if (bridgeStartFailureReport report = startFailureReport()) report(error);
}

bridgeUnavailableReport& unavailableReport() {
    static bridgeUnavailableReport report = nullptr;
    return report;
}

// The bridge cannot start while the programs have no private place to meet: the user is told why,
// once a process, rather than the programs running alone without a word.
void reportBridgeUnavailable(const std::string& why) {
    static bool said = false;
    if (said) return;
    if (bridgeUnavailableReport report = unavailableReport()) {
        // Set once a reporter is there to be called, so a failure before one is installed does not
        // use up the single report.
        said = true;
        report(why);
    }
}

}  // namespace

// Hands back the reporter it replaces, so a caller can put it back later; null removes the present
// one.
bridgeUnavailableReport setBridgeUnavailableReport(bridgeUnavailableReport report) {
    bridgeUnavailableReport previous = unavailableReport();
    unavailableReport() = report;
    return previous;
}

bridgeStartFailureReport setBridgeStartFailureReport(bridgeStartFailureReport report) {
    bridgeStartFailureReport previous = startFailureReport();
    startFailureReport() = report;
    return previous;
}

// ---- Connecting ---------------------------------------------------------------------------------

int bridgeLaunch(int reportFailure) {
    // Returns 1 in two cases: a bridge is already there and its window is recorded, or one was
    // just started and its window is still to be found, which bridgeConnect does by polling.
    bridgeLinkState& link = bridgeLink();
    if (HWND w = findBridgeWindow()) {
        link.bridgeWindow = w;
        return 1;
    }
    // The bridge beside this program, by its full path: never one that a search finds elsewhere.
    const std::string folder = plat::programFolder();
    if (folder.empty()) {
        if (reportFailure) bridgeReportStartFailure(ENOENT);
        return 0;
    }
    plat::StartOptions options;
    options.arguments.push_back(folder + "/" + bridgeProgramName);
    std::size_t line = options.arguments[0].size() + 1;
    for (const std::string& arg : ownArguments()) {
        // Counts a blank for each argument and keeps one byte spare: at 1000, an argument of 38
        // characters still fits (1040) and one of 39 does not. Stopping at the first that is too
        // long, rather than skipping it, hands on an unbroken run of arguments from the front.
        if (line + arg.size() + 2 > kLaunchLineLimit) break;
        options.arguments.push_back(arg);
        line += arg.size() + 1;
    }
    options.showCommand = SW_HIDE;
    options.readyTimeoutMs = kLaunchReadyMs;
    plat::Process bridge;
    const int error = bridge.start(options);
    // Just the start's error counts here. Whether the bridge really came up shows when
    // bridgeConnect finds its window.
    if (error != 0) {
        if (reportFailure) bridgeReportStartFailure(error);
        return 0;
    }
    // The Process object ends with this function while the bridge has to go on running.
    bridge.detach();
    return 1;
}

// Returns the id the bridge gave, or 0. The caller's role is read from ownId: 0, set beforehand,
// means the bridge itself; anything else is a client.
DWORD bridgeConnect(const char* appName, HWND ownWindow, char* nameOut, unsigned* nameCapacity, int reportStartError) {
    bridgeLinkState& link = bridgeLink();
    if (link.ownId == 0) {
        // The bridge itself: it only opens the block; its sends go to its own window.
        link.messageId = RegisterWindowMessage(ipcMessageName);
        // The message id and the open slots go together: if the slots fail, the id is cleared
        // again.
        if (link.messageId == 0 || !ipcSlotsOpen()) {
            link.messageId = 0;
            return 0;
        }
        link.bridgeWindow = ownWindow;
        // The bridge gets 0 on success as well, so this result does not tell it whether the slots
        // opened.
        return 0;
    }

    // A provisional id, replaced by the one in the bridge's reply or cleared by connectFailed.
    link.ownId = ownWindow;
    HWND bridge = findBridgeWindow();
    if (!bridge && plat::runtimeFolder().empty()) {
        // Without the runtime folder no bridge can run nor be reached: nothing is started.
        if (reportStartError) reportBridgeUnavailable(plat::runtimeFolderProblem());
        return connectFailed();
    }
    if (!bridge) {
        if (!bridgeLaunch(reportStartError)) return connectFailed();
        for (int poll = 0; poll < kConnectPolls && !bridge; ++poll) {
            MSG msg;
            // The program's own messages are handled between polls, so its windows still respond
            // while the bridge comes up.
            if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    // The quit has been taken off the queue, so it is posted again for the
                    // program's main loop, now with exit code 1.
                    PostQuitMessage(1);
                    return connectFailed();
                }
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            bridge = findBridgeWindow();
            // Paused after a miss only, so a window that has appeared is used at once.
            if (!bridge) pauseServing(kPollPauseMs);
        }
        if (!bridge) return connectFailed();
    }
    link.bridgeWindow = bridge;

    // A registered name yields the same number in each process that registers it, which lets both
    // ends recognise the message. This and the slots must be ready before the first request below.
    link.messageId = RegisterWindowMessage(ipcMessageName);
    if (link.messageId == 0) return connectFailed();
    if (!ipcSlotsOpen()) {
        if (reportStartError) reportBridgeUnavailable("the bridge's shared memory cannot be opened");
        return connectFailed();
    }

    const std::string text = textOf("%s %d", orEmpty(appName), bridgeLinkVersion);
    // Zeroed and one byte longer than the limit, which leaves room for the NUL after a reply of
    // full length.
    char reply[ipcInlineLimit + 1] = {};
    // The caller's capacity is offered for the whole reply, id and name together, and is capped at
    // the inline limit; without a capacity the full limit is offered.
    unsigned length = nameCapacity ? std::min(*nameCapacity, static_cast<unsigned>(ipcInlineLimit))
                                   : static_cast<unsigned>(ipcInlineLimit);
    // Kept because the request writes the reply's length over the original.
    const unsigned offered = length;
    const long result = bridgeRequest(IPC_CONNECT, text.c_str(), 0, reply, &length);
    // A refused connection (result 0) leaves the request's own text where the reply would be:
    // it is never read as a reply.
    if (result == 0 || length == 0 || offered == 0) return connectFailed();
    reply[length] = '\0';

    char* end = nullptr;
    // A reply of "1f3 Editor2" gives id 0x1f3 (499) and name Editor2. A reply that does not begin
    // with a number fails the connection.
    const unsigned long id = std::strtoul(reply, &end, 16);
    if (end == reply) return connectFailed();
    link.ownId = static_cast<DWORD>(id);
    while (*end == ' ' || *end == '\t') ++end;
    const std::size_t nameLength = std::strcspn(end, " \t\r\n");
    if (nameOut && nameCapacity && *nameCapacity > 0) {
        // The last byte of the caller's buffer is held back for the NUL.
        const std::size_t n = std::min(nameLength, static_cast<std::size_t>(*nameCapacity - 1));
        std::memcpy(nameOut, end, n);
        nameOut[n] = '\0';
    }
    if (nameCapacity) *nameCapacity = length;

    std::string parent;
    if (plat::getEnv("PARENT", parent)) {
        // Programs this one starts must not take this program's parent for theirs.
        plat::unsetEnv("PARENT");
        // A value that is not a hexadecimal id gives 0: no parent is remembered and no notice is
        // posted.
        link.parentId = hexId(parent);
        if (link.parentId != 0) bridgePost(IPC_CHILD_STARTED, nullptr, link.parentId);
    }
    return link.ownId;
}

long bridgeDisconnect() {
    bridgeLinkState& link = bridgeLink();
    long result = 0;
    // Only a connected client takes its leave: 0 is the bridge itself and 0xFFFFFFFF is no
    // connection. A second call therefore sends nothing and returns 0.
    if (link.bridgeWindow != 0 && link.ownId != 0 && link.ownId != 0xFFFFFFFFu) {
        result = shortRequest(IPC_DISCONNECT, std::string());
    }
    // Closed after the request, since a send needs the link still open.
    ipcSlotsClose();
    link.messageId = 0;
    link.ownId = 0xFFFFFFFFu;
    link.parentId = 0;
    return result;
}

ipc::ipc(const char* appName, HWND ownWindow, char* nameBuffer, int nameBufferLength, int reportStartError) {
    // Without a buffer length the name is received in a local array, zeroed so that it reads as an
    // empty string when connecting fails.
    if (nameBufferLength <= 0) {
        char own[kOwnNameCapacity + 1] = {};
        unsigned capacity = kOwnNameCapacity;
        id_ = bridgeConnect(appName, ownWindow, own, &capacity, reportStartError);
        name_ = own;
        nameLength_ = id_ != 0 ? static_cast<int>(capacity) : 0;
    } else {
        unsigned capacity = static_cast<unsigned>(nameBufferLength);
        id_ = bridgeConnect(appName, ownWindow, nameBuffer, &capacity, reportStartError);
        // A failed connection may leave the caller's buffer unwritten, so it is not read then.
        if (id_ != 0) {
            name_ = nameBuffer;
            nameLength_ = static_cast<int>(capacity);
        }
    }
}

// Ends the link held in the shared record, so other users of that record in the process lose it
// too.
ipc::~ipc() { bridgeDisconnect(); }

// ---- Requests -----------------------------------------------------------------------------------

DWORD bridgeFindApp(const char* appName) { return static_cast<DWORD>(shortRequest(IPC_FIND_APP, orEmpty(appName))); }

int bridgeAppName(DWORD id, char* reply, unsigned* replyLength) {
    // Saved first because the request changes *replyLength. A null reply or length counts as no
    // capacity, and the termination below is skipped.
    const unsigned capacity = (reply && replyLength) ? *replyLength : 0;
    const long result =
        bridgeRequest(IPC_APP_NAME, textOf("%lx", static_cast<unsigned long>(id)).c_str(), 0, reply, replyLength);
    // A name cut to the capacity comes without its NUL: the caller still gets a C string.
    if (result != 0 && capacity > 0 && std::memchr(reply, 0, *replyLength) == nullptr) {
        // With a capacity of 8, five bytes received put the NUL at index 5; eight received put it
        // at index 7, over the last character.
        reply[std::min(*replyLength, capacity - 1)] = '\0';
    }
    return result != 0 ? 1 : 0;
}

// A result of 0 means the claim was granted; any other value is the id of the program holding the
// file. On a grant *holder is left as it was, and either pointer may be null.
long bridgeClaimFile(const char* path, int mode, int* granted, DWORD* holder) {
    const long result = shortRequest(IPC_FILE_OPEN, fileText(path, mode));
    if (granted) *granted = result == 0 ? 1 : 0;
    if (result != 0 && holder) *holder = static_cast<DWORD>(result);
    return result;
}

// Reads the result as bridgeClaimFile does: 0 for a free file, otherwise the holder's id.
DWORD bridgeFileHolder(const char* path, int mode, int* isFree, DWORD* holder) {
    const auto result = static_cast<DWORD>(shortRequest(IPC_FILE_HOLDER, fileText(path, mode)));
    if (isFree) *isFree = result == 0 ? 1 : 0;
    if (result != 0 && holder) *holder = result;
    return result;
}

long bridgeSetFileFlags(const char* path, int bits) { return shortRequest(IPC_FILE_SET_FLAGS, fileText(path, bits)); }

long bridgeClearFileFlags(const char* path, int bits) {
    return shortRequest(IPC_FILE_CLEAR_FLAGS, fileText(path, bits));
}

long bridgeReleaseFile(const char* path, int mode) { return shortRequest(IPC_FILE_CLOSE, fileText(path, mode)); }

// Both bits and id are input and output: their values go into the request and the answer replaces
// them, so neither may be null. With a result of 0 the bits are cleared and *id keeps its value.
DWORD bridgeFileInfo(const char* path, int* bits, DWORD* id) {
    const std::string text = textOf("\"%s\" %i %lx", orEmpty(path), *bits, static_cast<unsigned long>(*id));
    char reply[ipcInlineLimit + 1] = {};
    unsigned length = ipcInlineLimit;
    const long result = bridgeRequest(IPC_FILE_QUERY_FLAGS, text.c_str(), 0, reply, &length);
    if (result == 0) {
        *bits = 0;
        return 0;
    }
    reply[std::min(length, static_cast<unsigned>(ipcInlineLimit))] = '\0';
    char heldPath[ipcInlineLimit];
    // Starts from the caller's id, so a reply that breaks off before the id leaves it unchanged.
    unsigned long heldId = *id;
    // For the reply "/tmp/a.txt" 3 1f the blanks and opening quote are skipped, the path is read
    // up to the closing quote, %*c drops that quote, then bits becomes 3 and the id 0x1f (31).
    std::sscanf(reply, "%*[ \"] %999[^\"] %*c %i %lx", heldPath, bits, &heldId);
    *id = static_cast<DWORD>(heldId);
    return *id;
}

long bridgeWatchAppById(DWORD id) {
    // Id 31 is sent as x1f, where bridgeAppName sends a bare 1f.
    return shortRequest(IPC_WATCH_APP, textOf("x%lx", static_cast<unsigned long>(id)));
}

long bridgeStartProgram(const char* program, const char* arguments, int show) {
    return startRequest(IPC_START_APP, program, arguments, show);
}

long bridgeStartProgramWait(const char* program, const char* arguments, int show) {
    return startRequest(IPC_START_APP_WAIT, program, arguments, show);
}

// The status tells the outcomes apart: 0 for found, 1 for a failed start, 2 for a start after
// which no program of that name was found.
DWORD bridgeStartAndFind(const char* program, const char* arguments, int show, const char* appName, int* status) {
    // The waiting form matters because the lookup follows at once and is not repeated.
    if (bridgeStartProgramWait(program, arguments, show) != 0) {
        if (status) *status = 1;
        return 0;
    }
    const DWORD id = bridgeFindApp(appName);
    if (status) *status = id != 0 ? 0 : 2;
    return id;
}

long bridgePostCommand(const char* text, DWORD targetId) { return bridgePost(IPC_COMMAND, orEmpty(text), targetId); }

long bridgePostToolStatus(DWORD targetId, const char* text, int value) {
    // The value goes last, after a blank, so the text may hold blanks itself: Saving with 40
    // becomes "Saving 40".
    return bridgePost(IPC_TOOL_STATUS, textOf("%s %i", orEmpty(text), value).c_str(), targetId);
}
