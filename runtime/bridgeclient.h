// The client side of the link to the application bridge: connecting (starting the bridge when its
// window is missing), the link endpoint each program owns, and the typed requests.
//
// A program joins the other processes (plat::connectProcesses) before it makes its first window,
// makes the window that receives its bridge messages, and then creates its endpoint (a subclass of
// `ipc`) on that window. The window passes every message to bridgeReceive and, for a bridge
// message, calls the endpoint's handle and then bridgeReleaseRecord (bridgetransport.h).
#pragma once

#include "platform/base/types.h"
#include "runtime/bridgetransport.h"

#include <string>

// Command codes (wParam) of the requests the programs and the bridge send.
enum ipcCode : WORD {
    IPC_CONNECT = 10,
    IPC_DISCONNECT = 11,
    IPC_FIND_APP = 13,
    IPC_APP_NAME = 14,
    IPC_CHILD_STARTED = 15,
    IPC_WATCH_APP = 16,
    IPC_APP_ENDED = 17,
    IPC_START_APP = 18,
    IPC_PUTENV = 19,
    IPC_FILE_OPEN = 20,
    IPC_FILE_HOLDER = 21,
    IPC_FILE_CLOSE = 22,
    IPC_FILE_SET_FLAGS = 24,
    IPC_FILE_CLEAR_FLAGS = 25,
    IPC_FILE_QUERY_FLAGS = 26,
    IPC_COMMAND = 30,
    IPC_APP_ALIVE = 31,
    IPC_TOOL_STATUS = 50,
    IPC_START_APP_WAIT = 71,
};

// The link version the bridge compares with its own.
inline constexpr int bridgeLinkVersion = 117707;
// The bridge's program, beside the running program's own.
inline constexpr const char* bridgeProgramName = "liaisor";
// The catalogue message shown when the bridge cannot be started.
inline constexpr const char* bridgeMessageModule = "QOCOMMN";
inline constexpr unsigned long bridgeMsgCannotStart = 1821;

// Shows that the bridge could not be started; `error` is the system's error code. The runtime is
// below the message catalogues and the windows, so the program installs the reporter at start-up
// (messagesInstallRuntimeHooks: the catalogue's message bridgeMsgCannotStart in a task-modal box
// captioned "Error <code in hex>"); until then a failed start is reported by the result alone.
using bridgeStartFailureReport = void (*)(int error);
// Installs the reporter (null: none); returns the one it replaces.
bridgeStartFailureReport setBridgeStartFailureReport(bridgeStartFailureReport report);

// Shows that the bridge cannot start for a reason of this system that the user must put right
// (no private runtime folder: another user made the folder first, it is open to others...); `why`
// says what is wrong in words for the user. Installed like the start failure's reporter
// (messagesInstallRuntimeHooks); said once a process, at the first connection asked to report.
using bridgeUnavailableReport = void (*)(const std::string& why);
bridgeUnavailableReport setBridgeUnavailableReport(bridgeUnavailableReport report);

// A program's link endpoint. Creating it connects; destroying it disconnects.
class ipc {
public:
    // Connects with bridgeConnect. With a name buffer length of 0 or less the endpoint offers a
    // capacity of 60 into a buffer of its own; otherwise the unique name goes into the caller's
    // buffer, offering its length.
    ipc(const char* appName, HWND ownWindow, char* nameBuffer, int nameBufferLength, int reportStartError);
    virtual ~ipc();
    ipc(const ipc&) = delete;
    ipc& operator=(const ipc&) = delete;

    // Called by the program's receiving window for every bridge message; the result is the
    // message's result. A request is answered by writing the reply into the record's text and its
    // length (with the NUL, at most the capacity in `reply`) into `reply`.
    virtual long handle(WORD code, ipcRecord* record) = 0;

    // The own id the connection gave (0 when it failed, and in the bridge).
    DWORD id() const { return id_; }
    // The unique name the bridge gave ("name;N"), and its length as the reply gave it.
    const std::string& name() const { return name_; }
    int nameLength() const { return nameLength_; }

private:
    DWORD id_ = 0;
    int nameLength_ = 0;
    std::string name_;
};

// Connects this program (own window `ownWindow`) to the bridge as `appName`. The bridge's reply
// "<id> <unique name>" is read; the unique name goes into `nameOut` (at most *nameCapacity - 1
// characters and a NUL) and *nameCapacity receives the reply's length. Returns the own id; 0 on
// failure (no bridge and none could be started, a refused connection, no reply) and in the bridge
// itself, which only opens the block and takes `ownWindow` as the bridge window. A program that
// PARENT names as started on another's behalf tells that program once that it is up, and PARENT is
// taken out of the environment.
DWORD bridgeConnect(const char* appName, HWND ownWindow, char* nameOut, unsigned* nameCapacity, int reportStartError);
// Tells the bridge this program goes and closes the block; every later send returns 0. The
// bridge's result, 0 when nothing was sent.
long bridgeDisconnect();
// 1 when the bridge window exists or the bridge was started (hidden, from the running program's
// own folder, with this program's arguments, waited for up to 5 s); else 0, after a message box
// when `reportFailure` is set.
int bridgeLaunch(int reportFailure);

// The id of a program by application name ("name" or "name;N"); 0 when none.
DWORD bridgeFindApp(const char* appName);
// The unique name of program `id` into `reply` (capacity *replyLength in, length out); 1 when the
// bridge knows the id.
int bridgeAppName(DWORD id, char* reply, unsigned* replyLength);
// File claims; modes: 1 read, 2 write, 3 both.
long bridgeClaimFile(const char* path, int mode, int* granted, DWORD* holder);
DWORD bridgeFileHolder(const char* path, int mode, int* isFree, DWORD* holder);
long bridgeSetFileFlags(const char* path, int bits);
long bridgeClearFileFlags(const char* path, int bits);
long bridgeReleaseFile(const char* path, int mode);
// Which program holds `path` with flag bits *bits (and id *id, 0 any): the holder's id, with *bits
// and *id set from the reply; 0 (and *bits 0) when none.
DWORD bridgeFileInfo(const char* path, int* bits, DWORD* id);
long bridgeWatchAppById(DWORD id);
// Starts `program` with `arguments` (null: none) through the bridge, in this program's current
// folder; `show` passes unchanged (0: minimised). 0 = started, else the start's error code; 1 when
// the current folder cannot be read (nothing is sent). The Wait form also waits until the program is
// ready.
long bridgeStartProgram(const char* program, const char* arguments, int show);
long bridgeStartProgramWait(const char* program, const char* arguments, int show);
// Starts the program and waits for it, then finds it by `appName`: the id; *status 0 found, 1 the
// start failed (nothing is looked for), 2 started but not found.
DWORD bridgeStartAndFind(const char* program, const char* arguments, int show, const char* appName, int* status);
// One-way texts through the bridge to program `targetId`.
long bridgePostCommand(const char* text, DWORD targetId);
long bridgePostToolStatus(DWORD targetId, const char* text, int value);
