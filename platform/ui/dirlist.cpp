// Lists of a folder's files for list and combo boxes (LB_DIR, CB_DIR, DlgDirList).
#include "platform/ui/ui_internal.h"

#include "platform/base/system.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ui::detail {

namespace {

// Turns the contents of a folder into sorted text entries for list and combo boxes, and reads a
// chosen entry back. Both directoryEntries and dirList first normalise backslashes and split the
// path into folder and pattern. dirList then checks the folder, empties the control and sends it
// the directory message with the rebuilt path. DlgDirSelectEx undoes the bracket form that
// directoryEntries gives to folders, so the two must agree on it. Nothing is kept between calls:
// the entries live in the control.
std::string slashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// Splits "dir/pattern" into the folder (empty: the current one) and the pattern ("*" when none).
void splitPattern(const std::string& pathPattern, std::string& folder, std::string& pattern) {
    const std::size_t slash = pathPattern.rfind('/');
    if (slash == std::string::npos) {
        folder.clear();
        pattern = pathPattern;
    } else {
        folder = pathPattern.substr(0, slash + 1);
        pattern = pathPattern.substr(slash + 1);
    }
    if (pattern.empty()) pattern = "*";
    // "*.*" means every file, as it did where names had to have a dot.
    if (pattern == "*.*") pattern = "*";
}

}  // namespace

// ok tells a folder that cannot be opened (false) from one with nothing to list (true with an
// empty result). The pattern filters files only; folders depend on DDL_DIRECTORY alone.
std::vector<std::string> directoryEntries(const char* pathPattern, UINT attributes, bool& ok) {
    ok = false;
    std::vector<std::string> files, folders;
    std::string folder, pattern;
    splitPattern(slashes(pathPattern ? pathPattern : "*"), folder, pattern);
    const std::string dir = folder.empty() ? plat::currentFolder() : folder;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return {};
    ok = true;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name == ".") continue;
        struct stat st {};
        const std::string full = dir + (dir.empty() || dir.back() == '/' ? "" : "/") + name;
        // stat follows symbolic links, so a link to a folder counts as a folder and a dangling
        // link is left out.
        if (::stat(full.c_str(), &st) != 0) continue;
        const bool isDir = S_ISDIR(st.st_mode);
        const bool hidden = name[0] == '.' && name != "..";
        if (hidden && !(attributes & DDL_HIDDEN)) continue;
        if (isDir) {
            if ((attributes & DDL_DIRECTORY) && name != "..") folders.push_back("[" + name + "]");
            else if ((attributes & DDL_DIRECTORY) && name == ".." && dir != "/") folders.push_back("[..]");
            continue;
        }
        if (attributes & DDL_EXCLUSIVE) {
            // Only the kinds asked for: files only when read-only or hidden files were asked.
            const bool readOnly = ::access(full.c_str(), W_OK) != 0;
            if (!((attributes & DDL_READONLY) && readOnly) && !((attributes & DDL_HIDDEN) && hidden)) continue;
        }
        // Without FNM_PERIOD a "*" also matches a leading dot, so hidden files are kept out by the
        // DDL_HIDDEN test above, not by the pattern.
        if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) files.push_back(name);
    }
    ::closedir(d);
    // readdir gives no useful order. Files and folders are sorted apart so that the folders follow
    // the files as one block.
    auto byName = [](const std::string& a, const std::string& b) { return compareNoCase(a, b) < 0; };
    std::sort(files.begin(), files.end(), byName);
    std::sort(folders.begin(), folders.end(), byName);
    files.insert(files.end(), folders.begin(), folders.end());
    return files;
}

}  // namespace ui::detail

namespace {

BOOL dirList(HWND dialog, char* pathSpec, int controlId, int labelId, UINT fileType, UINT resetMsg, UINT dirMsg) {
    using namespace ui::detail;
    if (!pathSpec) return FALSE;
    std::string folder, pattern;
    splitPattern(slashes(pathSpec), folder, pattern);
    const std::string dir = folder.empty() ? plat::currentFolder() : folder;
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return FALSE;
    if (controlId) {
        HWND list = GetDlgItem(dialog, controlId);
        if (!list) return FALSE;
        SendMessage(list, resetMsg, 0, 0);
        const std::string pathPattern = dir + (dir.back() == '/' ? "" : "/") + pattern;
        // A negative answer to the directory message is not yet a failure: when the control can
        // still report its count, the call goes on and succeeds with whatever the list holds.
        if (SendMessage(list, dirMsg, fileType & ~DDL_POSTMSGS, reinterpret_cast<LPARAM>(pathPattern.c_str())) < 0 &&
            SendMessage(list, resetMsg == LB_RESETCONTENT ? LB_GETCOUNT : CB_GETCOUNT, 0, 0) < 0) {
            return FALSE;
        }
    }
    if (labelId) SetDlgItemText(dialog, labelId, dir.c_str());
    // The path buffer keeps the pattern without its folder (it is never longer than what was there).
    std::strncpy(pathSpec, pattern.c_str(), std::strlen(pathSpec));
    pathSpec[std::min(pattern.size(), std::strlen(pathSpec))] = '\0';
    return TRUE;
}

}  // namespace

BOOL DlgDirList(HWND dialog, char* pathSpec, int listId, int labelId, UINT fileType) {
    return dirList(dialog, pathSpec, listId, labelId, fileType, LB_RESETCONTENT, LB_DIR);
}

BOOL DlgDirListComboBox(HWND dialog, char* pathSpec, int comboId, int labelId, UINT fileType) {
    return dirList(dialog, pathSpec, comboId, labelId, fileType, CB_RESETCONTENT, CB_DIR);
}

// FALSE stands both for a selected file and for no selection; an empty buffer marks the second
// case. "[src]" comes back as "src/" with TRUE.
BOOL DlgDirSelectEx(HWND dialog, char* buffer, int size, int listId) {
    if (!buffer || size <= 0) return FALSE;
    buffer[0] = '\0';
    const int sel = static_cast<int>(SendDlgItemMessage(dialog, listId, LB_GETCURSEL, 0, 0));
    if (sel < 0) return FALSE;
    const int len = static_cast<int>(SendDlgItemMessage(dialog, listId, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0));
    if (len < 0) return FALSE;
    std::string text(static_cast<std::size_t>(len) + 1, '\0');
    SendDlgItemMessage(dialog, listId, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(len));
    bool folder = false;
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        text = text.substr(1, text.size() - 2) + "/";
        folder = true;
    }
    // One byte is kept for the terminator. A longer name is cut, and for a folder the trailing
    // slash is the first thing lost.
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return folder ? TRUE : FALSE;
}
