/*
 * Moves files to the desktop trash by renaming them, which works only within one file system. The
 * target folder is therefore chosen by device number: the home trash when it shares the file's
 * device, otherwise a trash at the top of the file's own file system. moveToTrash first claims a
 * free name by creating the record, then writes it, and renames the file last. When the writing or
 * the renaming fails, the record is removed again.
 */
#include "workspace/manager/trash.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mgr {

namespace {

// Uses lstat, so a link to a folder is not accepted as a folder. EEXIST counts as ready because
// another process may make the folder between the two calls.
bool folderReady(const std::string& folder, mode_t mode) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    return ::mkdir(folder.c_str(), mode) == 0 || errno == EEXIST;
}

// The outer folder must come first, since mkdir makes one level at a time.
bool trashReady(const std::string& trash) {
    return folderReady(trash, 0700) && folderReady(trash + "/files", 0700) && folderReady(trash + "/info", 0700);
}

// Gives the path of the home trash without making the Trash folder itself. A relative
// XDG_DATA_HOME is ignored in favour of HOME; if that is not absolute either, the result is empty.
std::string homeTrash() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (data && *data == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || *home != '/') return std::string();
        base = std::string(home) + "/.local/share";
        std::string partial = std::string(home) + "/.local";
        folderReady(partial, 0700);
    }
    folderReady(base, 0700);
    return base + "/Trash";
}

// "/a/b" gives "/a", "/a" gives "/", and a bare name gives ".".
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The nearest existing folder at or above `path`, and its device.
bool deviceOf(std::string path, dev_t& device) {
    struct stat st {};
    while (!path.empty()) {
        if (::stat(path.c_str(), &st) == 0) {
            device = st.st_dev;
            return true;
        }
        // The parent of "/" is "/" again, so the climb has to end here.
        if (path == "/") break;
        path = parentOf(path);
    }
    return false;
}

// The top folder of the file system that holds `path`: the last folder upwards on the same device.
std::string topFolderOf(const std::string& path, dev_t device) {
    // Climbs while the parent stays on the same device. With a disk mounted at /mnt/usb,
    // /mnt/usb/docs/a.sch goes from docs to /mnt/usb and stops there, because /mnt is on another
    // device.
    std::string top = parentOf(path);
    while (top != "/") {
        const std::string up = parentOf(top);
        dev_t d{};
        if (!deviceOf(up, d) || d != device) break;
        top = up;
    }
    return top;
}

std::string deletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

}  // namespace

std::string trashPathText(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned so that bytes above 127 give a table index from 0 to 15. A blank becomes
    // %20, and a UTF-8 letter gets one %XX for each of its bytes.
    for (unsigned char c : path) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string trashFolderFor(const std::string& path) {
    dev_t fileDevice{};
    // Asks for the parent's device, because the path itself may be a link that leads to another
    // file system.
    if (!deviceOf(parentOf(path), fileDevice)) return std::string();
    const std::string home = homeTrash();
    if (!home.empty()) {
        dev_t homeDevice{};
        folderReady(home, 0700);
        // Once the devices match, the home trash is the one choice: if it cannot be prepared, the
        // answer is "" and no other trash is tried.
        if (deviceOf(home, homeDevice) && homeDevice == fileDevice) return trashReady(home) ? home : std::string();
    }
    // Another file system: its own trash at the top folder.
    const std::string top = topFolderOf(path, fileDevice);
    const std::string uid = std::to_string(::getuid());
    const std::string shared = (top == "/" ? std::string() : top) + "/.Trash";
    struct stat st {};
    // The administrator's shared trash counts only as a real sticky folder, never through a link.
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const std::string own = shared + "/" + uid;
        if (trashReady(own)) return own;
    }
    const std::string own = (top == "/" ? std::string() : top) + "/.Trash-" + uid;
    if (trashReady(own)) {
        // The folder may have existed before, so it is used only if it is a real folder that
        // belongs to this user.
        if (::lstat(own.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()) return own;
    }
    return std::string();
}

bool moveToTrash(const std::string& path, std::string& error) {
    struct stat st {};
    // lstat looks at a link itself, so a link goes to the trash even when its target is gone.
    if (path.empty() || path[0] != '/' || ::lstat(path.c_str(), &st) != 0) {
        error = std::strerror(errno ? errno : ENOENT);
        return false;
    }
    const std::string trash = trashFolderFor(path);
    if (trash.empty()) {
        error = "no trash folder can be used for this file";
        return false;
    }
    std::string name = path.substr(path.find_last_of('/') + 1);
    // The number for a taken name goes before the last extension: "top.sch" becomes "top.2.sch". A
    // name whose only dot is its first character, such as ".profile", counts as having no
    // extension.
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    // The record is made first, exclusively, so that its name is ours: that name is the file's name
    // in the trash.
    std::string info;
    int fd = -1;
    for (int n = 1; n < 10000 && fd < 0; ++n) {
        if (n > 1) name = stem + "." + std::to_string(n) + ext;
        info = trash + "/info/" + name + ".trashinfo";
        fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a taken name is worth another try; other errors would come back for each number.
        if (fd < 0 && errno != EEXIST) {
            error = std::strerror(errno);
            return false;
        }
        if (fd >= 0) {
            struct stat taken {};
            // A file may lie in "files" without a record, and the rename below would replace it.
            // The new record is dropped and the next number tried.
            if (::lstat((trash + "/files/" + name).c_str(), &taken) == 0) {
                ::close(fd);
                ::unlink(info.c_str());
                fd = -1;
            }
        }
    }
    if (fd < 0) {
        error = "no free name in the trash";
        return false;
    }
    // Records of a file system's own trash name the file relative to its top folder.
    std::string recorded = path;
    // "/mnt/usb/.Trash-1000" gives "/mnt/usb", so /mnt/usb/docs/a.sch is recorded as docs/a.sch.
    // For a trash directly under "/" this is empty and the path stays absolute.
    const std::string trashTop = trash.substr(0, trash.rfind("/.Trash"));
    const bool homeRecord = trash.find("/.Trash") == std::string::npos;
    if (!homeRecord && !trashTop.empty() && recorded.rfind(trashTop + "/", 0) == 0)
        recorded = recorded.substr(trashTop.size() + 1);
    const std::string record =
        "[Trash Info]\nPath=" + trashPathText(recorded) + "\nDeletionDate=" + deletionDate() + "\n";
    const bool written = ::write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
    // Some write errors are reported only at close, so its result counts too.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        error = std::strerror(errno);
        ::unlink(info.c_str());
        return false;
    }
    // Comes last, so that the file does not enter the trash before its record is complete.
    if (::rename(path.c_str(), (trash + "/files/" + name).c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(info.c_str());
        return false;
    }
    return true;
}

}  // namespace mgr
