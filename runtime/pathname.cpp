/*
 * Turns file names into full paths with '/' separators and answers questions about them by
 * scanning the text anew on each call. normalise converts separators, collapses doubled ones,
 * picks a root and lets resolveSegments rebuild the rest; a name given with a directory goes
 * through foldDots instead and may stay relative. The queries read path and leave given alone, and
 * the larger ones are built from directory, fileName and baseName. assignRaw skips normalising, so
 * the scans accept both separators.
 */
#include "runtime/pathname.h"

#include <vector>

#include "platform/base/system.h"

namespace {

bool isSep(char c) { return pathName::isSeparator(c); }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool hasDrive(const std::string& p) { return p.size() >= 2 && isLetter(p[0]) && p[1] == ':'; }

bool startsUNC(const std::string& p) { return p.size() >= 2 && isSep(p[0]) && isSep(p[1]); }

void toSlashes(std::string& t) {
    for (char& c : t) {
        if (c == '\\') c = '/';
    }
}

// Index just after the drive (0 without one), and the index of the last separator (npos for none).
size_t driveEnd(const std::string& p) { return hasDrive(p) ? 2 : 0; }

size_t lastSep(const std::string& p) {
    // The test comes before the decrement, so the unsigned index reaches 0 without wrapping and an
    // empty text skips the loop.
    for (size_t i = p.size(); i-- > 0;) {
        if (isSep(p[i])) return i;
    }
    return std::string::npos;
}

// Where the file name starts: after the last separator, else after the drive.
size_t nameStart(const std::string& p) {
    size_t s = lastSep(p);
    return s == std::string::npos ? driveEnd(p) : s + 1;
}

// Splits the text after `from` at separators into segments, resolving "." and ".." (never
// climbing above the start). Returns whether the text ended with a separator.
bool resolveSegments(const std::string& t, size_t from, std::vector<std::string>& segs) {
    std::string seg;
    auto flush = [&]() {
        // With nothing left to pop, ".." is dropped, which keeps the result from climbing above
        // the root. Empty segments are dropped too, so `from` may point at a separator.
        if (seg == "..") {
            if (!segs.empty()) segs.pop_back();
        } else if (!seg.empty() && seg != ".") {
            segs.push_back(seg);
        }
        seg.clear();
    };
    for (size_t i = from; i < t.size(); ++i) {
        if (t[i] == '/') flush();
        else seg += t[i];
    }
    // The last segment has no separator after it, so the loop has not stored it yet.
    flush();
    return t.size() > from && t.back() == '/';
}

}  // namespace

pathName::pathName(const std::string& text) : path(normalise(text)), given(text) {}

pathName::pathName(const char* name, const char* directory) {
    given = name ? name : "";
    if (directory) {
        // An empty directory still contributes the separator, so the result is then rooted. "a/b"
        // with "../c.txt" becomes "a/b/../c.txt", which foldDots turns into "a/c.txt".
        std::string t = std::string(directory) + "/" + given;
        toSlashes(t);
        collapseSeparators(t);
        foldDots(t);
        path = t;
    } else if (!given.empty()) {
        path = normalise(given);
    }
}

void pathName::assignRaw(const std::string& text) {
    path = text;
    given = text;
}

void pathName::clear() {
    path.clear();
    given.clear();
}

void pathName::collapseSeparators(std::string& text) {
    if (text.size() < 4) return;
    std::string out;
    out.reserve(text.size());
    // The first character is copied unconditionally, so the two leading separators of a UNC path
    // survive. Of a later run the last separator is kept: "a//b//" becomes "a/b/".
    out += text[0];
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        if (isSep(text[i]) && isSep(text[i + 1])) continue;
        out += text[i];
    }
    out += text.back();
    text = out;
}

void pathName::foldDots(std::string& text) {
    size_t scan = 0;
    for (;;) {
        size_t b = std::string::npos;
        for (size_t i = scan; i + 1 < text.size(); ++i) {
            if (isSep(text[i]) && text[i + 1] == '.') {
                b = i;
                break;
            }
        }
        if (b == std::string::npos) return;
        size_t n = 0;
        while (b + 1 + n < text.size() && text[b + 1 + n] == '.') ++n;
        size_t e = b + 1 + n;  // the character after the dots
        if (e >= text.size()) return;
        // The dots begin a name such as "/.git", so the search resumes after them.
        if (!isSep(text[e])) {
            scan = e;
            continue;
        }
        size_t found = 0;
        size_t k = e;
        // Walks back over as many separators as there are dots, counting the one just before the
        // dots. In "a/b/../c" the dots end at 6 and the second separator found is at 1, so erasing
        // 5 characters leaves "a/c"; a single dot removes just itself and its separator.
        while (k > 0 && found < n) {
            --k;
            if (isSep(text[k])) ++found;
        }
        if (found < n) return;
        text.erase(k, e - k);
        scan = k;
    }
}

std::string pathName::normalise(const std::string& text) {
    std::string t = text;
    toSlashes(t);
    collapseSeparators(t);
    if (t.empty() || t.size() > static_cast<size_t>(maxPath)) return t;
    // Kept for the two fallbacks below, because t is overwritten once the current folder is put in
    // front.
    const std::string collapsed = t;

    std::string root;
    size_t from = 0;
    // Must be tested before the single leading separator, which a UNC path has as well. For
    // "//srv/share/../x" the root ends at 11, the ".." finds nothing to pop, and the result is
    // "//srv/share/x".
    if (startsUNC(t)) {
        // The root is //server/share; ".." never climbs above it.
        size_t serverEnd = t.find('/', 2);
        if (serverEnd == std::string::npos) {
            root = t;
            from = t.size();
        } else {
            size_t shareEnd = t.find('/', serverEnd + 1);
            if (shareEnd == std::string::npos) shareEnd = t.size();
            root = t.substr(0, shareEnd);
            from = shareEnd;
        }
    } else if (hasDrive(t)) {
        // No current folder per drive here: a drive-relative name stands at the drive's root.
        root = t.substr(0, 2) + "/";
        from = 2;
    } else if (t[0] == '/') {
        root = "/";
        from = 1;
    } else {
        std::string cwd = plat::currentFolder();
        if (cwd.empty()) return collapsed;
        t = cwd + "/" + t;
        // Resolving starts at index 1, which counts on the current folder beginning with '/'.
        root = "/";
        from = 1;
    }

    std::vector<std::string> segs;
    bool trailing = resolveSegments(t, from, segs);
    std::string out = root;
    bool rootEndsWithSep = !out.empty() && out.back() == '/';
    for (size_t i = 0; i < segs.size(); ++i) {
        // A UNC root has no separator at its end and needs one before the first segment; "D:/" and
        // "/" already have theirs.
        if (i > 0 || !rootEndsWithSep) out += '/';
        out += segs[i];
    }
    if (trailing && out.back() != '/') out += '/';
    // Checked again because the current folder can push a short relative name over the limit; the
    // caller then gets the relative text back.
    if (out.size() > static_cast<size_t>(maxPath)) return collapsed;
    return out;
}

int pathName::isUNC() const { return startsUNC(path) ? 1 : 0; }

void pathName::drive(std::string& out) const { out = hasDrive(path) ? path.substr(0, 2) : std::string(); }

void pathName::folder(std::string& out) const {
    size_t d = driveEnd(path);
    size_t s = lastSep(path);
    out = (s == std::string::npos || s < d) ? std::string() : path.substr(d, s + 1 - d);
}

void pathName::directory(std::string& out) const {
    size_t s = lastSep(path);
    out = s == std::string::npos ? path.substr(0, driveEnd(path)) : path.substr(0, s + 1);
}

void pathName::fileName(std::string& out) const { out = path.substr(nameStart(path)); }

void pathName::baseName(std::string& out) const {
    fileName(out);
    // Searching the name alone keeps a dot in a folder name from counting. The last dot decides:
    // "a.tar.gz" gives "a.tar", and ".profile" gives an empty base name.
    size_t dot = out.rfind('.');
    if (dot != std::string::npos) out.erase(dot);
}

void pathName::extension(std::string& out, int keepDot) const {
    std::string name;
    fileName(name);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        out.clear();
        return;
    }
    out = name.substr(keepDot ? dot : dot + 1);
}

void pathName::withoutExtension(std::string& out) const {
    std::string dir, base;
    directory(dir);
    baseName(base);
    out = dir + base;
}

void pathName::directoryPath(pathName& out) const {
    // out must be a different object from this one, since it is emptied before path is read.
    out.clear();
    if (path.empty()) return;
    std::string dir;
    directory(dir);
    if (dir.empty()) return;
    out.given = dir;
    out.path = dir;
    // This system's root keeps its separator: without it there would be no path at all.
    if (isSep(out.path.back()) && out.path.size() > 1) out.path.pop_back();
}

void pathName::component(int i, std::string& out) const {
    out.clear();
    if (i < 0 || path.empty()) return;
    // Skipping both leading separators makes the server component 0. A path with one leading
    // separator has an empty component 0, so "a" of "/a/b" is component 1.
    size_t pos = startsUNC(path) ? 2 : 0;
    for (int k = 0;; ++k) {
        size_t end = pos;
        while (end < path.size() && !isSep(path[end])) ++end;
        if (k == i) {
            out = path.substr(pos, end - pos);
            return;
        }
        if (end >= path.size()) return;
        pos = end + 1;
    }
}

std::string pathName::component(int i) const {
    std::string out;
    component(i, out);
    return out;
}

void pathName::uncRoot(std::string& out) const {
    out.clear();
    if (!isUNC()) return;
    out = "//" + component(0) + "/" + component(1);
}

void pathName::abbreviate(std::string& out, int width, int* length) const {
    out.clear();
    if (width == 0 || path.empty()) {
        if (length) *length = 0;
        return;
    }
    if (!length) return;
    const int L = static_cast<int>(path.size());
    *length = L;
    if (L <= width) {
        out = path;
        return;
    }
    // r: the root's separator (after "D:", the leading one of a rooted path, after a UNC server).
    int r = 2;
    if (startsUNC(path)) {
        size_t s = path.find_first_of("/\\", 2);
        if (s == std::string::npos) return;
        r = static_cast<int>(s);
    } else if (isSep(path[0])) {
        r = 0;
    }
    // The result is r + 1 root characters, three dots and the tail from k, so it fits when k is at
    // least s. For "/home/user/docs/file.txt" (24 characters) and width 20, s is 8, the next
    // separator is at 10, and the result is "/.../docs/file.txt", 18 characters.
    const int s = L - width + r + 4;
    if (s >= L) {
        int k = r;
        // Starts before the last character so that a trailing separator does not count as the
        // start of the last part. With the same path and width 4, k is 15 and the length reported
        // is -13, the size of "/.../file.txt".
        for (int i = L - 2; i > r; --i) {
            if (isSep(path[static_cast<size_t>(i)])) {
                k = i;
                break;
            }
        }
        *length = -(L - k + r + 4);
        return;
    }
    size_t k = path.find_first_of("/\\", static_cast<size_t>(s));
    if (k != std::string::npos) {
        out = path.substr(0, static_cast<size_t>(r) + 1) + "..." + path.substr(k);
        *length = static_cast<int>(out.size());
        return;
    }
    std::string name;
    fileName(name);
    // No tail fits whole, so the name itself is cut, but not below five characters, or all of a
    // shorter name. The r + 8 is the root part, ".../" and the closing dots.
    int m = static_cast<int>(name.size()) < 5 ? static_cast<int>(name.size()) : 5;
    if (width < r + 8 + m) {
        *length = -(r + 8 + m);
        return;
    }
    // The name is longer than the room left for it, or a separator would have been found above, so
    // the result fills width exactly. "/verylongname.txt" at width 13 gives "/.../veryl...".
    out = path.substr(0, static_cast<size_t>(r) + 1) + ".../" + name.substr(0, static_cast<size_t>(width - r - 8)) +
          "...";
    *length = width;
}

void pathName::replaceExtension(std::string& oldExt, const std::string& newExt) {
    // Read before path is rebuilt, as the old extension is gone afterwards. An empty path gives an
    // empty oldExt and stays empty.
    extension(oldExt, 0);
    if (path.empty()) return;
    std::string dir, base;
    directory(dir);
    baseName(base);
    path = dir + base;
    if (!newExt.empty()) {
        if (newExt[0] != '.') path += '.';
        path += newExt;
    }
}

void pathName::changeDirectory(pathName& out, const std::string& dirText) {
    const std::string dir = dirText;  // may be a field of out
    // Taken while path still holds the old location; an empty path leaves out cleared and changes
    // nothing else.
    directoryPath(out);
    if (path.empty()) return;
    std::string name;
    fileName(name);
    // A dir that already ends in a separator is fine here, because normalise collapses the doubled
    // one.
    path = normalise(dir + "/" + name);
    given = path;
}

// dir may be out or this object, since the overload called here copies the text before changing
// either.
void pathName::changeDirectory(pathName& out, const pathName& dir) { changeDirectory(out, dir.path); }
