/*
 * Sorts the command line into a settings file, flags and plain arguments, makes missing folders,
 * and offers small text and path helpers. parse decides for each argument whether it is a flag and
 * ParseParam files it, with m_expectPath as the state carried from one argument to the next.
 * makeFolderPath works through a path component by component and ends with the process standing in
 * the folder it reached, so a caller that must stay where it was has to save and restore the
 * current directory. The other functions leave the process as it is.
 */
#include "workspace/manager/mgrutil.h"

#include "platform/base/nocase.h"
#include "platform/ui/resources.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace mgr {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Search permission is part of the test because makeFolderPath has to enter the folder: one that
// exists but cannot be entered goes on to mkdir, fails there with EEXIST and ends in 101.
bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string trimmed(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b])) ++b;
    while (e > b && isSpace(text[e - 1])) --e;
    return text.substr(b, e - b);
}

void CDmCmdLineInfo::ParseParam(const std::string& text, bool isFlag, bool isLast) {
    (void)isLast;
    if (isFlag) {
        // A lone "i" makes the next argument the file name, while "iwork.cfg" carries the name
        // "work.cfg" itself. Either way m_expectPath returns to -1 once a name is stored, and a
        // later "i" flag replaces it.
        if (text.size() == 1 && (text[0] == 'i' || text[0] == 'I')) {
            m_expectPath = 0;
        } else if (!text.empty() && (text[0] == 'i' || text[0] == 'I')) {
            m_settingsFile = text.substr(1);
            m_expectPath = -1;
        } else {
            otherFlags.push_back(text);
        }
        return;
    }
    if (m_expectPath == 0) {
        m_settingsFile = text;
        m_expectPath = -1;
        return;
    }
    plainArguments.push_back(text);
}

void CDmCmdLineInfo::parse(const std::vector<std::string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const bool last = i + 1 == arguments.size();
        // While a file name is awaited nothing counts as a flag, so "-i" followed by "-x" stores
        // "-x" as the settings file. A single "-" or "/" is a plain argument.
        const bool flag =
            m_expectPath != 0 && a.size() > 1 && (a[0] == '-' || (a[0] == '/' && a.find('/', 1) == std::string::npos));
        ParseParam(flag ? a.substr(1) : a, flag, last);
    }
}

int makeFolderPath(const std::string& given, std::string& out) {
    const std::string path = trimmed(given);
    std::size_t i = 0;
    while (i < path.size() && !isSeparator(path[i])) ++i;
    if (i == path.size()) return 101;
    // A drive or a network share names no place on this system: nothing is made for it.
    if ((path.size() >= 2 && path[1] == ':') || (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])))
        return 101;

    std::string result;
    bool created = false;
    std::size_t pos = 0;
    // Each round appends one component and its separator to result. "/w//x" gives "/", "/w/", then
    // "/w//" cut back to "/w/", and finally "/w/x".
    while (pos < path.size()) {
        std::size_t end = pos;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        std::string part = path.substr(pos, end - pos);
        const bool withSeparator = end < path.size();
        if (withSeparator) part += '/';
        pos = withSeparator ? end + 1 : end;
        // Blanks at the component's start go; blanks just before its separator stay.
        std::size_t b = 0;
        while (b < part.size() && isSpace(part[b])) ++b;
        part = part.substr(b);
        if (!withSeparator) part = trimmed(part);
        result += part;
        if (result.size() >= 2 && result[result.size() - 1] == '/' && result[result.size() - 2] == '/')
            result.pop_back();
        if (result.empty() || isFolder(result)) continue;
        // EEXIST is accepted only if an enterable folder is there now, as when another process
        // made it after the test above.
        if (::mkdir(result.c_str(), 0777) != 0 && !(errno == EEXIST && isFolder(result))) return 101;
        created = true;
    }
    if (result.size() > 1 && result.back() == '/') result.pop_back();
    if (result.empty() || ::chdir(result.c_str()) != 0) return 101;
    out = result;
    return created ? 100 : 102;
}

bool isRemoteOpenAllowed(const std::string& path, int remoteOpenSetting, int openWorkspaces) {
    if (remoteOpenSetting == 0 || openWorkspaces >= 10) return false;
    std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The dot is sought in the last component alone, so "/w.sch/amp" has no extension and is
    // refused.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = name.substr(dot + 1);
    for (const char* allowed : {"sch", "dsl", "cir", "dat", "txt", "opt", "pca"}) {
        if (plat::equalNoCase(ext, allowed)) return true;
    }
    return false;
}

}  // namespace mgr

namespace mgr {

std::string mgrText(unsigned id) {
    const std::string* s = ui::findString(0, id);
    return s ? *s : std::string();
}

std::string withInserts(const std::string& text, const std::vector<std::string>& inserts) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Inserted text is not scanned again, so a "%1" inside a file name stays as it is. "%10"
        // reads as %1 followed by "0", and a "%" without a digit from 1 to 9 after it is copied.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(text[i + 1] - '1');
            if (n < inserts.size()) out += inserts[n];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string lastComponent(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string extensionWithDot(const std::string& path) {
    const std::string name = lastComponent(path);
    const std::size_t dot = name.rfind('.');
    // A name ending in a dot gives ".", which is not empty, so callers that add a missing
    // extension leave it alone.
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string withoutTrailingSeparators(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    return path;
}

}  // namespace mgr
