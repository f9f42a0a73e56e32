/*
 * Chooses the settings file and gives the user a writable copy of it. kelborIniPath settles on one
 * source path and hands it to kvoUserCopy, which first searches for a copy that can be used, then
 * builds the folder tree under HOME, and falls back to a private temporary folder. The lookup can
 * change the process: HOME may be put into the environment, and the search handle and the private
 * folder's name are kept in function statics for later calls.
 */
#include "runtime/settingsfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/atomicfile.h"
#include "platform/base/profile.h"
#include "platform/base/registry.h"
#include "platform/base/system.h"
#include "platform/maker/kvocommon.h"
#include "runtime/filequeries.h"

namespace {

constexpr const char* sharedConfigKey = "SOFTWARE\\Quorvan\\Interchange\\16.6.0\\ProductConfiguration\\Shared";
constexpr const char* configFileValue = "KelborConfigFile";
constexpr const char* settingsFileName = "Kelbor.ini";
constexpr const char* setupFolder = "Quaro_Kelbor";
constexpr const char* suiteVersion = "16.6.0";
constexpr int maxConfigPath = 260;  // characters of the registry value, without its NUL

// Paths the suite is given may use '\' between their parts; the file system wants '/'.
std::string diskForm(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// A variable that is set and not empty.
bool envValue(const char* name, std::string& value) { return plat::getEnv(name, value) && !value.empty(); }

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(diskForm(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Does not follow links, so a dangling link counts as existing and nothing is copied over it.
bool fileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(diskForm(path).c_str(), &st) == 0;
}

bool userMayReadWrite(const std::string& path) {
    struct stat st {};
    std::string disk = diskForm(path);
    return ::stat(disk.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(disk.c_str(), R_OK | W_OK) == 0;
}

bool folderUsable(const std::string& path) {
    return isFolder(path) && ::access(diskForm(path).c_str(), R_OK | W_OK | X_OK) == 0;
}

// The result is dropped because the folder may already exist; callers test the folder afterwards.
// Only one level is made, so parents have to come first.
void makeFolder(const std::string& path) { ::mkdir(diskForm(path).c_str(), 0700); }

// HOME made from HOMEDRIVE and HOMEPATH and put into the environment; false without HOMEPATH.
bool homeFromHomePath(std::string& home) {
    std::string homePath;
    if (!envValue("HOMEPATH", homePath)) return false;
    std::string drive;
    if (!envValue("HOMEDRIVE", drive)) drive = "C:";
    // With HOMEDRIVE unset, a HOMEPATH of "\Users\x" gives "C:\Users\x", while "D:\x" is taken as
    // it stands.
    home = homePath.find(':') != std::string::npos ? homePath : drive + homePath;
    plat::putEnv("HOME", home);
    return true;
}

// The private folder that stands in for an unusable per-user folder: made once for this process
// with mkdtemp, and made again only when it is gone or no longer private to this user.
std::string privateSetupFolder() {
    static std::string made;
    if (!made.empty()) {
        struct stat st {};
        // lstat is used so that a link now standing at the remembered name is not accepted; the
        // mask 077 rejects a folder with any group or other permission.
        if (::lstat(made.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
            (st.st_mode & 077) == 0)
            return made;
        made.clear();
    }
    std::string templ = plat::tempFolder() + "/kvosetup-XXXXXX";
    // mkdtemp writes the final name into templ itself. When it fails, made stays empty, which the
    // caller takes as failure.
    if (char* folder = ::mkdtemp(templ.data())) made = folder;  // mode 0700
    return made;
}

// Copies source to a new file dest and never replaces a file that is there: the copy is written
// whole beside dest and then linked to its name, which fails when another program got there first.
// True when dest exists afterwards.
bool copyWithoutOverwrite(const std::string& source, const std::string& dest) {
    std::string bytes;
    if (plat::readWholeFile(fileSpec(source).onDisk(), bytes) != 0) return false;
    plat::ReplaceFile copy;
    int rc = copy.open(diskForm(dest), plat::NewFile::privateToUser);
    if (rc == 0) rc = copy.write(bytes);
    if (rc == 0) rc = copy.commitAsNew();  // EEXIST: another program made it first
    // The answer rests on the file being there, not on rc: losing the race to another program
    // still leaves a usable copy.
    return fileExists(dest);
}

}  // namespace

std::string kvoInstallRoot() {
    char* root = kvoGetInstallRoot();
    if (!root) {
        char programName[] = "kvo_root.exe";
        char* argv[] = {programName, nullptr};
        int argc = 1;
        kvoInit(&argc, argv);
        root = kvoGetInstallRoot();
    }
    std::string text = root ? root : "";
    // The library's string is released here, after its text was copied; a null root is harmless to
    // free.
    std::free(root);
    return text;
}

bool kvoSearch(const std::string& relativePath, std::string& out) {
    static bool tried = false;
    static kvoSearchHandle handle = nullptr;
    if (!tried) {
        // Marked before the attempt, so a failed initialisation is remembered too and later calls
        // return false without trying again.
        tried = true;
        if (kvoInitSearchPath(&handle) != 0) handle = nullptr;
    }
    if (!handle) return false;
    char buffer[2048];
    if (kvoFindOnSearchPath(handle, relativePath.c_str(), buffer, static_cast<int>(sizeof buffer)) != 0) return false;
    out = buffer;
    return true;
}

bool homeSearch(const char* name, const char* fileName, std::string& out) {
    std::string relative = std::string(name ? name : "") + "/" + suiteVersion;
    if (fileName) relative += std::string("/") + fileName;
    std::string home;
    // The result is not needed: the search goes ahead even when no HOME can be made.
    if (!envValue("HOME", home)) homeFromHomePath(home);
    return kvoSearch(relative, out);
}

bool kvoUserCopy(const char* folder, const char* version, const char* sourceFile, std::string& out) {
    if (!folder || !version || !sourceFile) return false;
    std::string source = sourceFile;
    std::string fileName = source;
    // A backslash separates only when the path has no '/': "C:\a\Kelbor.ini" gives "Kelbor.ini",
    // but "a/b\c" gives "b\c".
    if (auto slash = source.rfind('/'); slash != std::string::npos) fileName = source.substr(slash + 1);
    else if (auto backslash = source.rfind('\\'); backslash != std::string::npos)
        fileName = source.substr(backslash + 1);

    std::string found;
    // This search uses suiteVersion whatever `version` says; the one further down uses `version`.
    // A copy that is found but not readable and writable is passed over.
    if (homeSearch(folder, fileName.c_str(), found) && userMayReadWrite(found)) {
        out = found;
        return true;
    }

    std::string home;
    if (!envValue("HOME", home) && !homeFromHomePath(home)) return false;

    if (kvoSearch(std::string(folder) + "/" + version + "/" + fileName, found) && userMayReadWrite(found)) {
        out = found;
        return true;
    }

    std::string setup = home + "/kvosetup";
    std::string versionFolder = setup + "/" + folder + "/" + version;
    makeFolder(setup);
    makeFolder(setup + "/" + folder);
    makeFolder(versionFolder);
    if (!folderUsable(versionFolder)) {
        struct stat st {};
        std::string disk = diskForm(versionFolder);
        // Only an existing folder is repaired. The mask 07777 drops the file-type bits, and the
        // owner's rights are added to the rest: 0550 becomes 0750. Whether that helped is judged
        // by the second folderUsable call.
        if (::stat(disk.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            ::chmod(disk.c_str(), (st.st_mode & 07777) | S_IRWXU);
        if (!folderUsable(versionFolder)) {
            std::string privateFolder = privateSetupFolder();
            if (privateFolder.empty()) return false;
            makeFolder(privateFolder + "/" + folder);
            versionFolder = privateFolder + "/" + folder + "/" + version;
            makeFolder(versionFolder);
        }
    }

    std::string copy = versionFolder + "/" + fileName;
    if (!fileExists(copy) && copyWithoutOverwrite(source, copy)) {
        struct stat st {};
        std::string disk = diskForm(copy);
        // Adds owner read and write to whatever mode the new copy has; a copy that was there
        // before keeps its mode.
        if (::stat(disk.c_str(), &st) == 0) ::chmod(disk.c_str(), (st.st_mode & 07777) | S_IRUSR | S_IWUSR);
    }

    // The final test is a real open for appending. Without O_CREAT it fails when no copy could be
    // made, and nothing is written.
    int fd = ::open(diskForm(copy).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    out = copy;
    return true;
}

std::string userSettingsFilePath() {
    const std::string folder = plat::userConfigFolder();
    return folder.empty() ? std::string() : folder + "/" + settingsFileName;
}

std::string kelborIniPath() {
    std::string root = kvoInstallRoot();
    std::string path;

    HKEY key = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, sharedConfigKey, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        char buffer[maxConfigPath + 2] = {};
        DWORD type = REG_NONE;
        // One byte less than the buffer, which is zeroed, so a NUL always follows the data. A
        // value of 260 characters and its NUL just fits; 261 characters give a length of 261 and
        // are refused below.
        DWORD size = maxConfigPath + 1;
        LSTATUS rc = RegQueryValueEx(key, configFileValue, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        RegCloseKey(key);
        size_t length = ::strnlen(buffer, maxConfigPath + 1);
        // The length stops at the first NUL, so a REG_MULTI_SZ value yields its first string; a
        // REG_EXPAND_SZ value is used without expanding it.
        if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_MULTI_SZ || type == REG_EXPAND_SZ) &&
            length <= static_cast<size_t>(maxConfigPath))
            path.assign(buffer, length);
    } else if (!envValue("KELBORINIPATH", path)) {
        if (!root.empty()) path = root + "/tools/kelbor/" + settingsFileName;
        if (path.empty() || !fileSpec(path).isFile()) {
            // The user's own file in the user's configuration folder, with or without an
            // installation: it is already the user's, so it is used as it is, never copied.
            const std::string own = userSettingsFilePath();
            return !own.empty() && fileSpec(own).isFile() ? own : std::string();
        }
    }

    // Reached with a path from the registry, from KELBORINIPATH or from the installation. The
    // first two do not fall back to another place when their file is missing.
    if (path.empty() || !fileSpec(path).isFile()) return std::string();

    std::string copy;
    if (kvoUserCopy(setupFolder, suiteVersion, path.c_str(), copy)) {
        path = copy;
        std::string copyFolder = copy.substr(0, copy.find_last_of("/\\"));
        // For a copy in <HOME>/kvosetup/Quaro_Kelbor/16.6.0 this is Quaro_Kelbor/backup; a copy
        // found elsewhere by the search gets its backup folder beside its own folder.
        std::string backup = copyFolder + "/../backup";
        if (!isFolder(backup)) makeFolder(backup);
    }
    return path;
}

std::string settingsFileWarning(const std::string& path) {
    if (path.empty()) return std::string();
    const std::string problem = plat::profileFileProblem(path.c_str());
    if (problem.empty()) return std::string();
    return "The settings file " + plat::profileFilePath(path.c_str()) + " " + problem +
           ". The program uses its default settings and leaves the file as it is.";
}
