/*
 * Compares the class entries of the companion servers with the paths where their files are
 * expected, and passes a server that does not match to a step chosen by its kind.
 * registerLocalServers hands the built-in table to registerServerTable, which works out the paths;
 * registerServerRow filters a row, asks comServerRegistered and then picks the step. That check is
 * not read-only, since it deletes an entry that fails it. The steps leave the registry alone and
 * speak only through the emitter kept in messageText(), so setServerMessageText must run before
 * the walk for an outcome to be heard.
 */
#include "runtime/companions.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/base/nocase.h"
#include "platform/base/registry.h"
#include "platform/base/system.h"
#include "runtime/filequeries.h"
#include "runtime/pathname.h"
#include "runtime/regscope.h"
#include "runtime/settingsfile.h"

namespace {

constexpr const char* outcomeModule = "QOCOMMN";
constexpr int maxServerValue = 4096;  // bytes of a server key's default value, with its NUL

// Returns a reference so that setServerMessageText can assign through it; while it is null,
// reportOutcome does nothing.
serverMessageText& messageText() {
    static serverMessageText emitter = nullptr;
    return emitter;
}

const char* scopeWord() { return isAdministrator() ? "admin" : "user"; }

HKEY scopeRoot() { return isAdministrator() ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

// Builds the outcome message and hands it to the callback; the emitter also copies it to the
// message log.
void reportOutcome(unsigned long id, const char* fullPath, serverReportCallback report) {
    // The emitter runs even when report is null, as in the start-up call, so the log still gets
    // its copy. A nonzero result leaves no text to pass on, and the callback is skipped.
    serverMessageText emitter = messageText();
    if (!emitter) return;
    std::string text;
    if (emitter(&text, outcomeModule, id, scopeWord(), fullPath) == 0 && report) report(text.c_str());
}

// realpath takes a backslash for an ordinary character, so separators are turned into slashes
// before a path is looked up on disk.
std::string diskForm(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

bool fileExists(const char* path) { return path && *path && fileSpec(std::string(path)).exists() == 1; }

// The path with every link resolved ("" when it does not exist): this system's long form of a name.
std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(diskForm(path).c_str(), buffer) ? std::string(buffer) : std::string();
}

bool samePath(const std::string& a, const std::string& b) {
    return plat::equalNoCase(pathName::normalise(a), pathName::normalise(b));
}

// There is nothing to register on this system: a server file that exists is reported as not
// registered, a missing one is passed over silently.
int noRegistrationStep(const char* fullPath, serverReportCallback report) {
    if (!fileExists(fullPath)) return 0;
    reportOutcome(serverNotRegisteredMessage, fullPath, report);
    return 0;
}

std::string installRootOrNear() {
    std::string root = kvoInstallRoot();
    return root.empty() ? plat::programFolder() + "/../.." : root;
}

std::string fileNameOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

serverMessageText setServerMessageText(serverMessageText emitter) {
    serverMessageText previous = messageText();
    messageText() = emitter;
    return previous;
}

const std::vector<serverRow>& localServerRows() {
    static const std::vector<serverRow> rows = {
        {"EXE", "kelbor", "kelbor.exe", "LocalServer32", "E0AADA7D-FDB7-437F-AE07-8FB00DDA6544"},
        {"EXE", "kelbor", "gavrin.exe", "LocalServer32", "1E82C459-54F1-4B53-BB4C-1C10B83FB29C"},
        {"EXE", "kelbor", "ostle.exe", "LocalServer32", "FA4B5143-A0CE-42F2-AF12-5169FA5ED3CC"},
        {"EXE", "kelbor", "wavor.exe", "LocalServer32", "8FF73A85-5A6B-4B4F-A038-0DCFE3F76FC5"},
        {"EXE", "kelbor", "fettle.exe", "LocalServer32", "20FBD1A4-21D6-4859-84BB-F5EBCB91950E"},
        {"EXE", "kelbor", "morik.exe", "LocalServer32", "F73ACDDC-BD2B-4F63-9250-1374000390AF"},
        {"EXE", "kelbor", "tunewise.exe", "LocalServer32", "3C26D832-2BC4-4FFE-ADCF-E0C2E2ADD80C"},
        {"EXE", "bin", "kvoserver.exe", "LocalServer32", "A70F9475-250F-4901-A1C0-51A278B854FB"},
    };
    return rows;
}

int registerLocalServers(int force, int reg, serverReportCallback report) {
    const std::vector<serverRow>& rows = localServerRows();
    return registerServerTable(force, reg, rows.data(), static_cast<int>(rows.size()), report);
}

int registerServerTable(int force, int reg, const serverRow* rows, int count, serverReportCallback report) {
    std::string root = installRootOrNear();
    std::string programName = fileNameOf(plat::programPath());

    // A program run from the build's own output folder finds its servers beside it.
    std::string buildFolder;
    std::string binRoot;
    if (plat::getEnv("BINROOTDIR", binRoot)) {
        std::string candidate = binRoot + "/wint/";
        std::string candidateLong = resolved(candidate);
        // The paths are compared as written first, then with links resolved. The empty test is
        // needed because resolved gives "" for a missing folder, and two missing folders would
        // otherwise count as the same one.
        if (samePath(candidate, plat::programFolder() + "/") ||
            (!candidateLong.empty() && candidateLong == resolved(plat::programFolder())))
            buildFolder = candidate;
    }

    for (int i = 0; rows && i < count; ++i) {
        const serverRow& row = rows[i];
        // Only the bare file name is compared, so the running program's row is skipped whichever
        // folder it was started from.
        if (plat::equalNoCase(row.file, programName)) continue;
        std::string installed = root + "/tools/" + row.folder + "/" + row.file;
        std::string fullPath = buildFolder.empty() ? installed : buildFolder + row.file;
        int result = registerServerRow(force, reg, row.kind.c_str(), fullPath.c_str(), row.classId.c_str(),
                                       row.serverKey.c_str(), report);
        // The steps answer 0, so a 1 can come only from comServerRegistered accepting the build
        // folder's path. Otherwise the row is tried again as installed: with BINROOTDIR=/b, first
        // /b/wint/gavrin.exe, then <root>/tools/kelbor/gavrin.exe.
        if (!buildFolder.empty() && result != 1)
            registerServerRow(force, reg, row.kind.c_str(), installed.c_str(), row.classId.c_str(),
                              row.serverKey.c_str(), report);
    }
    return 1;
}

int registerServerRow(int force, int reg, const char* kind, const char* fullPath, const char* classId,
                      const char* serverKey, serverReportCallback report) {
    // The whole path is searched, so a folder such as /my_gear excludes its servers too. Because
    // this comes before the entry check, an excluded server's class entry is never deleted from
    // here.
    if (!kind || !fullPath || std::strstr(fullPath, "_g")) return 0;
    // A nonzero force, or reg other than 1, bypasses the check and with it the deletion of a stale
    // entry.
    if (force == 0 && reg == 1 && comServerRegistered(classId, serverKey, fullPath) == 1) return 1;
    std::string k = kind;
    if (k == "DLL") return registerDllServer(reg, fullPath, report);
    if (k == "OCX") return registerOcxServer(reg, fullPath, report);
    if (k == "EXE") return registerExeServer(reg, fullPath, report);
    return 0;
}

int comServerRegistered(const char* classId, const char* serverKey, const char* expectedPath) {
    if (!classId || !serverKey || !expectedPath) return 0;
    const HKEY root = scopeRoot();
    const std::string entry = classesKeyPath() + "\\CLSID\\{" + classId + "}";
    HKEY classKey = 0;
    if (RegOpenKeyEx(root, entry.c_str(), 0, KEY_QUERY_VALUE, &classKey) != ERROR_SUCCESS) return 0;

    bool registered = false;
    HKEY serverSubkey = 0;
    if (RegOpenKeyEx(classKey, serverKey, 0, KEY_QUERY_VALUE, &serverSubkey) == ERROR_SUCCESS) {
        // Zero-filled and one byte larger than the size offered to the query, so the text is
        // terminated even when the stored value has no NUL.
        char buffer[maxServerValue + 1] = {};
        DWORD type = REG_NONE;
        DWORD size = maxServerValue;
        if (RegQueryValueEx(serverSubkey, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) ==
                ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ)) {
            std::string value(buffer, ::strnlen(buffer, maxServerValue));
            std::string unquoted;
            for (char c : value)
                if (c != '"') unquoted += c;
            registered = samePath(expectedPath, unquoted);
            // The path as written did not match, so links are followed. A value naming a missing
            // file resolves to "" and stays unmatched.
            if (!registered) {
                std::string longForm = resolved(unquoted);
                if (!longForm.empty()) {
                    std::string expectedLong = resolved(expectedPath);
                    registered =
                        samePath(expectedPath, longForm) || (!expectedLong.empty() && samePath(expectedLong, longForm));
                }
            }
        }
        RegCloseKey(serverSubkey);
    }
    RegCloseKey(classKey);
    // Both keys are closed before the tree goes. A missing serverKey subkey, a value that cannot
    // be read and one that is not text also arrive here as unregistered, so those entries are
    // deleted as well.
    if (!registered) regDeleteTreeCopy(root, entry.c_str());
    return registered ? 1 : 0;
}

int registerExeServer(int /*reg*/, const char* fullPath, serverReportCallback report) {
    return noRegistrationStep(fullPath, report);
}

int registerOcxServer(int /*reg*/, const char* fullPath, serverReportCallback report) {
    std::string systemRoot;
    // Without a systemroot variable even an existing file is passed over with no message.
    if (!fileExists(fullPath) || !plat::getEnv("systemroot", systemRoot)) return 0;
    return noRegistrationStep(fullPath, report);
}

int registerDllServer(int /*reg*/, const char* fullPath, serverReportCallback report) {
    return noRegistrationStep(fullPath, report);
}
