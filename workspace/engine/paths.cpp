/*
 * Rewrites, compares and looks up path texts in which slash and backslash both separate and a
 * drive or UNC prefix may stand in front. Rewriting takes two steps, cleaning the separators and
 * then folding the dots; the relative and containment functions run both on copies and then
 * compare component by component without regard to case. Disk lookups try the path as written
 * first, then the spelling found by walking its folders, and refuse drive and UNC paths. The time
 * and mode setters change the file under the name that lookup found. No state is kept between
 * calls. The rest converts file times and splits library lines.
 */
#include "workspace/engine/paths.h"

#include <cctype>
#include <sys/stat.h>
#include <vector>

#include "platform/base/nocase.h"
#include "runtime/filequeries.h"
#include "runtime/tokenizer.h"

namespace {

bool isSep(char c) { return c == '/' || c == '\\'; }
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A path split into its fixed prefix (drive, UNC root or root separator), the components after it
// and whether it ended with a separator.
struct splitPath {
    std::string prefix;
    std::vector<std::string> parts;
    bool trailing = false;
};

// The prefix keeps its own separator, so the parts can be joined straight onto it:
// "//srv/share/a/b/" gives prefix "//srv/share/", parts "a" and "b", and trailing true. "C:a"
// gives prefix "C:" without a separator, which keeps it apart from the rooted "C:/a".
splitPath splitForFolding(const std::string& path, size_t& fixedCount) {
    splitPath s;
    size_t i = 0;
    fixedCount = 0;
    const size_t n = path.size();
    if (n >= 2 && isSep(path[0]) && isSep(path[1])) {
        // UNC: the server and the share are fixed.
        i = 2;
        while (i < n && isSep(path[i])) ++i;
        s.prefix = "//";
        for (int k = 0; k < 2 && i < n; ++k) {
            size_t e = i;
            while (e < n && !isSep(path[e])) ++e;
            s.prefix += path.substr(i, e - i);
            i = e;
            if (i < n) {
                s.prefix += '/';
                while (i < n && isSep(path[i])) ++i;
            }
        }
    } else if (n >= 2 && path[1] == ':') {
        s.prefix = path.substr(0, 2);
        i = 2;
        if (i < n && isSep(path[i])) {
            s.prefix += '/';
            while (i < n && isSep(path[i])) ++i;
        }
    } else if (n >= 1 && isSep(path[0])) {
        s.prefix = "/";
        while (i < n && isSep(path[i])) ++i;
    }
    while (i < n) {
        size_t e = i;
        while (e < n && !isSep(path[e])) ++e;
        if (e > i) s.parts.push_back(path.substr(i, e - i));
        i = e;
        while (i < n && isSep(path[i])) ++i;
    }
    // A path that is only a prefix, such as "/", does not count as trailing: its separator is
    // already in the prefix and would be written twice.
    s.trailing = n > 0 && isSep(path[n - 1]) && !s.parts.empty();
    return s;
}

bool onlyDots(const std::string& c) { return !c.empty() && c.find_first_not_of('.') == std::string::npos; }

// Components as the path functions count them: the drive is component 0; a UNC root gives its
// server and share; empty segments do not count.
std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> out;
    size_t i = 0;
    if (hasDrive(path)) {
        out.push_back(path.substr(0, 2));
        i = 2;
    }
    const size_t n = path.size();
    while (i < n) {
        size_t e = i;
        while (e < n && !isSep(path[e])) ++e;
        if (e > i) out.push_back(path.substr(i, e - i));
        i = e + 1;
    }
    return out;
}

// End (exclusive) of the first m components in the text, with the separator after them.
size_t prefixEnd(const std::string& path, int m) {
    size_t i = 0;
    int seen = 0;
    const size_t n = path.size();
    if (hasDrive(path)) {
        i = 2;
        seen = 1;
    }
    while (seen < m && i < n) {
        while (i < n && isSep(path[i])) ++i;
        if (i >= n) break;
        while (i < n && !isSep(path[i])) ++i;
        ++seen;
    }
    while (i < n && isSep(path[i])) ++i;
    return i;
}

// The path cleaned and folded, for comparing.
std::string comparable(const std::string& path) {
    std::string p = path;
    // Cleaning has to come first: it removes quotes and the blanks after a separator, so that "a/
    // ../b" shows its ".." to the folding.
    cleanPathSeparators(p);
    foldPathDots(p);
    return p;
}

// Drive and UNC paths name nothing on this system.
bool namesNoPlace(const std::string& path) { return path.empty() || hasDrive(path) || isUncPath(path); }

// The status of a path and the name it was found under: as written, else its last name looked
// up without regard to case in its folder.
bool statLastName(const std::string& path, std::string* actual, fileStatus* status) {
    if (namesNoPlace(path)) return false;
    pathName raw;
    raw.assignRaw(path);
    fileSpec fspec(raw);
    fileStatus st;
    if (fspec.stat(&st) != 0) return false;
    if (actual) *actual = fspec.onDisk();
    if (status) *status = st;
    return true;
}

// The same, also when folders along the path differ in letter case from the disk's spelling.
bool statOnDisk(const std::string& path, std::string* actual, fileStatus* status) {
    if (statLastName(path, actual, status)) return true;
    if (namesNoPlace(path)) return false;
    std::string longForm;
    getLongPathForm(path, longForm);
    // The walk changed nothing, so a second lookup would fail in the same way.
    if (longForm == path) return false;
    return statLastName(longForm, actual, status);
}

size_t lastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

// Start of the file-name part.
size_t fileNameStart(const std::string& path) {
    const size_t s = lastSeparator(path);
    if (s != std::string::npos) return s + 1;
    if (hasDrive(path)) return 2;
    return 0;
}

}  // namespace

// Builds the result in one pass, deciding each character by what the output already ends with:
// "C:\My Docs \\a" becomes "C:/My Docs/a". Quotes vanish, other white space than a line feed
// becomes a space, and blanks are dropped at the start and around separators and colons. Blanks at
// the very end of the text stay.
void cleanPathSeparators(std::string& path) {
    std::string out;
    out.reserve(path.size());
    auto dropTrailingBlanks = [&] {
        while (!out.empty() && out.back() == ' ') out.pop_back();
    };
    for (char c : path) {
        if (c == '"') continue;
        // A line feed is part of a name here: no reference read from a line can hold one, and a
        // file on this system may be called so.
        if (isBlank(c) && c != '\n') {
            if (out.empty() || out.back() == '/' || out.back() == ':') continue;
            out += ' ';
        } else if (isSep(c)) {
            dropTrailingBlanks();
            // Repeated separators collapse, except that a second one directly after a leading "/"
            // is kept, since "//" marks a UNC path. A third is dropped again: "///srv" becomes
            // "//srv".
            if (!out.empty() && out.back() == '/' && out != "/") continue;
            out += '/';
        } else if (c == ':') {
            dropTrailingBlanks();
            out += ':';
        } else {
            out += c;
        }
    }
    path.swap(out);
}

// Works on the text alone, without asking the disk, so a link on the way is not followed before
// ".." removes it. "a/b/../c" becomes "a/c", and "a/.." becomes the empty text.
void foldPathDots(std::string& path) {
    size_t fixed = 0;
    splitPath s = splitForFolding(path, fixed);
    std::vector<std::string> parts;
    for (const std::string& c : s.parts) {
        if (onlyDots(c) && c.size() > 2) {
            // A run of n dots climbs n - 1 levels: "..." turns into two ".." parts.
            // makePathRelative relies on this.
            for (size_t k = 0; k + 1 < c.size(); ++k) parts.push_back("..");
        } else {
            parts.push_back(c);
        }
    }
    std::vector<std::string> out;
    // Number of leading ".." entries in out that nothing can cancel. For "a/../../b" the first
    // ".." removes "a", the second finds nothing left, stays and raises this to 1, and the result
    // is "../b". Without it a later ".." would remove an earlier one and lose a level.
    size_t firstFoldable = 0;
    for (const std::string& c : parts) {
        if (c == ".") continue;
        if (c == "..") {
            if (out.size() > firstFoldable) {
                out.pop_back();
            } else {
                out.push_back(c);
                firstFoldable = out.size();
            }
            continue;
        }
        out.push_back(c);
    }
    std::string result = s.prefix;
    for (size_t i = 0; i < out.size(); ++i) {
        if (i) result += '/';
        result += out[i];
    }
    if (s.trailing && !out.empty()) result += '/';
    path.swap(result);
}

// With full set, a path that can exist here also goes through pathName::normalise. An empty answer
// leaves the cleaned and folded text in place, and a separator at the end is put back if the call
// dropped it.
void normalizePath(std::string& path, bool full) {
    cleanPathSeparators(path);
    foldPathDots(path);
    if (full && !path.empty() && !namesNoPlace(path)) {
        const bool trailing = isSep(path.back());
        std::string f = pathName::normalise(path);
        if (!f.empty()) {
            if (trailing && !isSep(f.back())) f += '/';
            path = f;
            cleanPathSeparators(path);
        }
    }
}

void appendPathName(std::string& path, const std::string& name) {
    // Adding the separator without a test is enough, because the cleaning collapses a double one:
    // "a/" and "b" give "a//b" and then "a/b". The cleaning covers the whole path, not just the
    // added part.
    path += '/';
    path += name;
    cleanPathSeparators(path);
}

void appendPathSeparator(std::string& path) {
    path += '/';
    cleanPathSeparators(path);
}

// Takes the extension with or without its dot and uses only what follows the last one, so "tar.gz"
// sets "gz". An empty extension removes the present one together with its dot.
void setPathExtension(std::string& path, const std::string& extension) {
    const size_t dot = extension.rfind('.');
    const std::string ext = dot == std::string::npos ? extension : extension.substr(dot + 1);
    const size_t start = fileNameStart(path);
    const size_t own = path.rfind('.');
    // A dot counts only inside the file name: for "a.b/c" the name starts at 4 and the dot is at
    // 1, so "txt" is appended and gives "a.b/c.txt".
    const bool hasExt = own != std::string::npos && own >= start;
    if (ext.empty()) {
        if (hasExt) path.erase(own);
    } else if (hasExt) {
        path.replace(own + 1, std::string::npos, ext);
    } else {
        path += '.';
        path += ext;
    }
}

void moveToDirectoryOf(std::string& path, const std::string& other) {
    const std::string dir = directoryPart(other);
    const std::string name = fileNamePart(path);
    if (dir.empty()) {
        path = name;
        return;
    }
    path = dir + "/" + name;
    cleanPathSeparators(path);
}

// The path is cleaned and folded even when it is then left without a base. What it lacks decides
// what the base supplies: a relative path takes the whole base, a rooted one only the base's
// drive, and "C:x" against "C:/w" becomes "C:/w/x". The base is used as given, not made absolute
// itself.
void makePathAbsolute(std::string& path, const std::string& base) {
    cleanPathSeparators(path);
    foldPathDots(path);
    if (isUncPath(path)) return;
    std::string baseText;
    std::string rest;
    if (hasDrive(path)) {
        if (path.size() > 2 && isSep(path[2])) return;
        // Drive-relative: only against a base on the same drive, or one without a drive.
        if (isUncPath(base)) return;
        if (hasDrive(base) && !plat::equalNoCase(drivePart(base), drivePart(path))) return;
        // A base without a drive gets the path's own, so "C:x" against "/w" becomes "C:/w/x".
        baseText = hasDrive(base) ? base : drivePart(path) + base;
        rest = path.substr(2);
    } else if (!path.empty() && isSep(path[0])) {
        baseText = drivePart(base);
        rest = path;
    } else {
        baseText = base;
        rest = path;
    }
    if (baseText.empty()) return;
    path = baseText + "/" + rest;
    cleanPathSeparators(path);
    foldPathDots(path);
}

// Finds the longest run of leading components both paths share and replaces it by the climb from
// the base, which is taken as a folder. For "/w/a/x.txt" and base "/w/b/c" one component is
// shared, and the result is "../../a/x.txt".
void makePathRelative(std::string& path, const std::string& base) {
    const std::vector<std::string> p = components(comparable(path));
    const std::vector<std::string> b = components(comparable(base));
    int m = static_cast<int>(std::min(p.size(), b.size()));
    for (; m > 0; --m) {
        bool same = true;
        for (int i = 0; i < m && same; ++i)
            same = plat::equalNoCase(p[static_cast<size_t>(i)], b[static_cast<size_t>(i)]);
        if (same) break;
    }
    // Nothing in common, for example different drives: the path stays exactly as it was passed in,
    // not even cleaned.
    if (m == 0) return;
    // One dot stands for the base itself and each further dot for one level up. In the example
    // above k = 3 - 1 + 1 = 3, giving ".../a/x.txt", which the folding below expands to
    // "../../a/x.txt". With k = 1 the "./" disappears.
    const int k = static_cast<int>(b.size()) - m + 1;
    std::string cleaned = comparable(path);
    const size_t end = prefixEnd(cleaned, m);
    path = std::string(static_cast<size_t>(k), '.') + "/" + cleaned.substr(end);
    cleanPathSeparators(path);
    foldPathDots(path);
}

// Replaces each component by the name the disk has for it, going down from the root or from ".". A
// relative path therefore comes back with "./" in front. Drive and UNC paths are only cleaned.
void getLongPathForm(const std::string& path, std::string& out) {
    std::string p = path;
    cleanPathSeparators(p);
    const bool trailing = !p.empty() && p.back() == '/';
    std::vector<std::string> parts = components(p);
    size_t from = 0;
    std::string built;
    if (hasDrive(p) || isUncPath(p)) {
        // Drives and shares name no place here: nothing can be looked up below them.
        out = p;
        return;
    }
    if (!p.empty() && p[0] == '/') {
        built = "/";
    } else {
        built = ".";
    }
    if (parts.empty()) {
        out = p;
        return;
    }
    for (size_t i = from; i < parts.size(); ++i) {
        std::string candidate = built == "/" ? "/" + parts[i] : built + "/" + parts[i];
        std::string actual;
        // One lookup by last name is enough, as the folders before it already carry their disk
        // spelling. It must not be statOnDisk, which calls this function and would recurse.
        if (!statLastName(candidate, &actual, nullptr)) {
            // Below a missing component nothing can be found, so the rest is appended as written.
            // This lets createDirectoryPath use the result for folders yet to be made.
            for (size_t k = i; k < parts.size(); ++k) {
                if (!built.empty() && built.back() != '/') built += '/';
                built += parts[k];
            }
            if (trailing) built += '/';
            out = built;
            return;
        }
        if (!built.empty() && built.back() != '/') built += '/';
        built += fileNamePart(actual);
    }
    if (trailing) built += '/';
    out = built;
}

void getShortPathForm(const std::string& path, std::string& out) { out = path; }

// Creates the missing folders of a path and succeeds if the whole path is a directory at the end.
// Folders made before a failure are left in place.
bool createDirectoryPath(const std::string& path) {
    if (namesNoPlace(path)) return false;
    std::string p;
    // Takes over the disk's spelling of the folders that exist, so that "Data/new" goes into a
    // present "data" instead of a second folder beside it.
    getLongPathForm(path, p);
    cleanPathSeparators(p);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const int count = countPathComponents(p);
    // The deepest existing prefix.
    int existing = count;
    for (; existing > 0; --existing) {
        std::string prefix = p.substr(0, prefixEnd(p, existing));
        while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
        fileStatus st;
        if (statOnDisk(prefix, nullptr, &st)) {
            // The deepest existing entry is a file, so no folder can be made below it.
            if (!(st.mode & fileModeDirectory)) return false;
            break;
        }
    }
    for (int i = existing + 1; i <= count; ++i) {
        std::string prefix = p.substr(0, prefixEnd(p, i));
        while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
        // mkdir also fails when someone else made the folder since the search above; that is
        // accepted as long as a directory is there now.
        if (::mkdir(prefix.c_str(), 0777) != 0 && !isDirectoryPath(prefix)) return false;
    }
    return isDirectoryPath(p);
}

int countPathComponents(const std::string& path) { return static_cast<int>(components(path).size()); }

std::string pathComponent(const std::string& path, int i) {
    // An index out of range gives an empty text, so callers can probe without counting first.
    if (path.empty() || i < 0) return {};
    const std::vector<std::string> c = components(path);
    return static_cast<size_t>(i) < c.size() ? c[static_cast<size_t>(i)] : std::string();
}

std::string fileNamePart(const std::string& path) {
    size_t start = fileNameStart(path);
    return path.substr(start);
}

// Cuts at the last dot only: "a.tar.gz" gives "a.tar", and a name whose only dot comes first, such
// as ".rc", gives an empty text.
std::string baseNamePart(const std::string& path) {
    const std::string name = fileNamePart(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The result includes the dot, and a dot in a folder name does not count. withoutExtension cuts
// off exactly this text, so the two joined give the path again.
std::string extensionPart(const std::string& path) {
    const size_t start = fileNameStart(path);
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && dot >= start ? path.substr(dot) : std::string();
}

std::string extensionText(const std::string& path) {
    const std::string e = extensionPart(path);
    return e.empty() ? e : e.substr(1);
}

std::string withoutExtension(const std::string& path) {
    return path.substr(0, path.size() - extensionPart(path).size());
}

// Keeps the separator at the end, so "/x" gives "/" while "x" gives an empty text.
// directoryNoSeparator returns an empty text for both.
std::string directoryPart(const std::string& path) {
    const size_t s = lastSeparator(path);
    return s == std::string::npos ? std::string() : path.substr(0, s + 1);
}

std::string directoryNoSeparator(const std::string& path) {
    const size_t s = lastSeparator(path);
    return s == std::string::npos ? std::string() : path.substr(0, s);
}

std::string folderPart(const std::string& path) {
    const std::string d = directoryPart(path);
    return hasDrive(d) ? d.substr(2) : d;
}

std::string drivePart(const std::string& path) { return hasDrive(path) ? path.substr(0, 2) : std::string(); }

bool pathsEqual(const std::string& a, const std::string& b) { return plat::equalNoCase(a, b); }

// Orders byte by byte after ASCII case folding, and a text that is the start of the other comes
// first. The bytes are compared unsigned, so those above 127 sort after ASCII. Nothing is cleaned
// beforehand: "a/b" and "a//b" differ here.
int comparePaths(const std::string& a, const std::string& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const auto x = static_cast<unsigned char>(plat::foldAsciiCase(a[i]));
        const auto y = static_cast<unsigned char>(plat::foldAsciiCase(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Whole components are compared, so "/work2" is not within "/work", and dots are folded first, so
// "/work/../x" is not either. A directory counts as within itself. Links are not resolved.
bool isPathWithin(const std::string& path, const std::string& dir) {
    const std::vector<std::string> p = components(comparable(path));
    const std::vector<std::string> d = components(comparable(dir));
    if (d.size() > p.size()) return false;
    const std::string cp = comparable(path), cd = comparable(dir);
    // A rooted directory holds only rooted paths, a relative one only relative paths.
    if ((!cp.empty() && cp[0] == '/') != (!cd.empty() && cd[0] == '/')) return false;
    for (size_t i = 0; i < d.size(); ++i)
        if (!plat::equalNoCase(p[i], d[i])) return false;
    return true;
}

bool isUncPath(const std::string& path) {
    // Separators alone, as in "//", do not make a UNC path; some name has to follow.
    return path.size() >= 2 && isSep(path[0]) && isSep(path[1]) && path.find_first_not_of("/\\") != std::string::npos;
}

// Only the colon in second place is tested, not whether a letter stands before it.
bool hasDrive(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

bool pathExists(const std::string& path) { return statOnDisk(path, nullptr, nullptr); }

bool isDirectoryPath(const std::string& path) {
    fileStatus st;
    return statOnDisk(path, nullptr, &st) && (st.mode & fileModeDirectory) != 0;
}

namespace {
constexpr long long fileTimeEpochOffset = 116444736000000000LL;  // 1601 to 1970 in 100 ns
}

// Second 0 gives 116444736000000000, and -11644473600, the start of 1601, gives 0.
FILETIME fileTimeFromSeconds(long long seconds) {
    // In unsigned arithmetic: a time far outside the FILETIME range (an archive's damaged header)
    // wraps instead of overflowing; every time the format can hold comes out the same.
    const unsigned long long v =
        static_cast<unsigned long long>(seconds) * 10000000ULL + static_cast<unsigned long long>(fileTimeEpochOffset);
    FILETIME t;
    t.dwLowDateTime = static_cast<DWORD>(v & 0xFFFFFFFFu);
    t.dwHighDateTime = static_cast<DWORD>(v >> 32);
    return t;
}

long long secondsFromFileTime(const FILETIME& time) {
    const unsigned long long v = (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // Any 64-bit value may come from an archive's header: before 1601 or past 2^63 must not overflow.
    const unsigned long long offset = static_cast<unsigned long long>(fileTimeEpochOffset);
    // The two branches keep the unsigned difference from going below zero. Both drop the fraction
    // of a second towards zero, so a time half a second before 1970 gives 0.
    if (v >= offset) return static_cast<long long>((v - offset) / 10000000ULL);
    return -static_cast<long long>((offset - v) / 10000000ULL);
}

bool setFileWriteTime(const std::string& path, const FILETIME& time) {
    std::string actual;
    fileStatus st;
    // Only regular files are touched; a folder or a missing path returns false.
    if (!statOnDisk(path, &actual, &st) || !(st.mode & fileModeRegular)) return false;
    pathName raw;
    raw.assignRaw(actual);
    fileSpec fspec(raw);
    return fspec.setModifyTime(secondsFromFileTime(time)) == 0;
}

// Read-only is judged by the owner's write bit alone, and nothing is changed if that already
// matches. Setting it clears the write bits of owner, group and others, while clearing it gives
// back only the owner's: 0664 becomes 0444 and then 0644.
bool setFileReadOnly(const std::string& path, bool readOnly) {
    std::string actual;
    fileStatus st;
    if (!statOnDisk(path, &actual, &st)) return false;
    const bool now = (st.mode & S_IWUSR) == 0;
    if (now == readOnly) return true;
    // The status mode also holds the file type; only the permission bits are passed to chmod.
    const mode_t mode = static_cast<mode_t>(st.mode & 07777);
    return ::chmod(actual.c_str(),
                   readOnly ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR)) == 0;
}

// Splits a line such as "lib [.slb,.plb]" into "lib.slb" and "lib.plb". A line without a second
// word is taken whole as the symbol library. An output for which the line gives nothing keeps the
// caller's value, so callers should set both beforehand.
void splitLibraryLine(const std::string& line, std::string& symbolLibrary, std::string& packageLibrary) {
    tokenizer words(line.c_str(), " \t\n[]", 1, "\"");
    if (words.count < 2 || words.getToken(1).empty()) {
        symbolLibrary = line;
        return;
    }
    const std::string base = words.getToken(0);
    std::string list = words.getToken(1);
    // Blanks inside the list, as in "lib [.slb, .plb]", split it into several words, so it is cut
    // from the line again, between the first "[" after the base name and the last "]".
    if (words.count > 2) {
        const size_t firstEnd = static_cast<size_t>(words.tokens->start + words.tokens->length);
        const size_t open = line.find('[', firstEnd);
        if (open == std::string::npos) {
            list = line.substr(firstEnd);
        } else {
            list = line.substr(open + 1);
            const size_t close = list.rfind(']');
            if (close != std::string::npos) list.erase(close);
        }
    }
    tokenizer parts(list.c_str(), ",", 0, "\"");
    auto trimmed = [&](int i) {
        std::string t = parts.getToken(i);
        const size_t a = t.find_first_not_of(" \t");
        if (a == std::string::npos) return std::string();
        const size_t b = t.find_last_not_of(" \t");
        return t.substr(a, b - a + 1);
    };
    const std::string symbolExt = parts.count > 0 ? trimmed(0) : std::string();
    const std::string packageExt = parts.count > 1 ? trimmed(1) : std::string();
    // The extension is appended as it stands, so its dot has to come from the line.
    if (!symbolExt.empty()) symbolLibrary = base + symbolExt;
    if (!packageExt.empty()) packageLibrary = base + packageExt;
}
