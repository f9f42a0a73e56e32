// Registration of the companion servers: programs of the simulator family, installed beside the
// suite, that serve automation objects. At an ordinary start the editor walks a table of them and
// makes sure each one's class entry, in the classes key of the registration scope (regscope.h),
// names the file of this installation; a stale entry is removed and the server is registered anew.
//
// On this system there are no such servers to register: the walk and the check of the class entries
// (in the file-backed registry) run as described, so that start-up behaves the same and the entries
// can be inspected, but the registration step itself starts nothing, loads nothing and waits on
// nothing. For a server file that exists it reports message 11078 of module "QOCOMMN" (with the
// scope word and the file's path), which goes to the message log, and answers 0; for a missing file
// it answers 0 and says nothing.
//
// Server files: <install root>/tools/<folder>/<file> (install root: kvocommon.h; two folders above
// the running program when it is not known), or the program's own folder when BINROOTDIR names the
// folder above it ("<BINROOTDIR>/wint/" is the running program's folder).
#pragma once

#include <string>
#include <vector>

struct serverRow {
    std::string kind;       // "EXE", "OCX" or "DLL"
    std::string folder;     // below <install root>/tools
    std::string file;       // the server's file name with extension
    std::string serverKey;  // "LocalServer32" or "InprocServer32"
    std::string classId;    // 36 characters, without braces
};

// Receives the text of each outcome message.
using serverReportCallback = void (*)(const char* text);

// The text emitter of catalogue messages with two text parameters (the messages subsystem's
// msgText_ss form): 0 and *out = the message's text, or -1 and *out unchanged when there is no such
// message. The runtime is below the messages subsystem, so the program installs it at start-up;
// until then no outcome text is made (and none is reported or logged).
using serverMessageText = int (*)(std::string* out, const char* module, unsigned long id, const char* p1,
                                  const char* p2);
// Installs the emitter (null: none); returns the one it replaces.
serverMessageText setServerMessageText(serverMessageText emitter);

// Catalogue ids of the outcome messages (module "QOCOMMN"): the registration step ran / it did not.
constexpr unsigned long serverRegisteredMessage = 11077;
constexpr unsigned long serverNotRegisteredMessage = 11078;

// The table of local servers (eight programs).
const std::vector<serverRow>& localServerRows();

// registerServerTable over the table of local servers. Start-up calls (0, 1, nullptr).
int registerLocalServers(int force, int reg, serverReportCallback report);
// Registers (reg 1) or unregisters (reg 0) every row but the running program's own; with force 0 a
// registration first checks whether the server is registered already. Returns 1.
int registerServerTable(int force, int reg, const serverRow* rows, int count, serverReportCallback report);
// One server: 1 when it is registered (already, or by this call), 0 when it was skipped or failed.
// A path holding "_g" is never registered.
int registerServerRow(int force, int reg, const char* kind, const char* fullPath, const char* classId,
                      const char* serverKey, serverReportCallback report);
// 1 when the class entry CLSID\{classId} in the scope's classes key names expectedPath in the
// default value of its serverKey subkey (quotes, letter case and links do not matter); otherwise 0,
// and an entry that exists but does not name the file is deleted with all its subkeys.
int comServerRegistered(const char* classId, const char* serverKey, const char* expectedPath);
// The registration steps by kind (see above): 1 when the step ran, else 0.
int registerExeServer(int reg, const char* fullPath, serverReportCallback report);
int registerOcxServer(int reg, const char* fullPath, serverReportCallback report);
int registerDllServer(int reg, const char* fullPath, serverReportCallback report);
