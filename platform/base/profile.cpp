#include "platform/base/profile.h"

#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"
#include "platform/base/system.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>

namespace plat {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

bool sameName(std::string_view a, std::string_view b) { return equalNoCase(a, b); }

// One line of a profile file, by byte offsets into the file's text.
struct Line {
    enum Kind { blank, comment, header, entry, other };
    size_t begin = 0;  // first byte
    size_t end = 0;    // end of the text, before CR LF or LF
    size_t next = 0;   // first byte of the following line
    Kind kind = other;
    std::string name;   // section or key name, trimmed
    std::string value;  // an entry's value, trimmed, quotes kept
};

struct Profile {
    std::vector<Line> lines;
    std::string eol = "\n";  // line ending for lines we add
};

Profile parse(const std::string& text) {
    Profile p;
    bool eolSeen = false;
    size_t pos = 0;
    while (pos < text.size()) {
        Line l;
        l.begin = pos;
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) {
            l.end = l.next = text.size();
        } else {
            l.end = nl;
            l.next = nl + 1;
            if (l.end > l.begin && text[l.end - 1] == '\r') --l.end;
            if (!eolSeen) {
                p.eol = (l.end < nl) ? "\r\n" : "\n";
                eolSeen = true;
            }
        }
        pos = l.next;
        std::string_view s(text.data() + l.begin, l.end - l.begin);
        size_t b = 0;
        while (b < s.size() && isBlank(s[b])) ++b;
        s.remove_prefix(b);
        if (s.empty()) {
            l.kind = Line::blank;
        } else if (s[0] == ';') {
            l.kind = Line::comment;
        } else if (s[0] == '[') {
            size_t close = s.rfind(']');
            if (close != std::string_view::npos) {
                l.kind = Line::header;
                l.name = trim(s.substr(1, close - 1));
            }
        } else if (size_t eq = s.find('='); eq != std::string_view::npos) {
            l.name = trim(s.substr(0, eq));
            if (!l.name.empty()) {
                l.kind = Line::entry;
                l.value = trim(s.substr(eq + 1));
            }
        }
        p.lines.push_back(std::move(l));
    }
    return p;
}

constexpr size_t npos = static_cast<size_t>(-1);

size_t findSection(const Profile& p, const std::string& section, size_t from = 0) {
    for (size_t i = from; i < p.lines.size(); ++i) {
        if (p.lines[i].kind == Line::header && sameName(p.lines[i].name, section)) return i;
    }
    return npos;
}

// The line after the last line of the section that starts at `header`.
size_t sectionEnd(const Profile& p, size_t header) {
    size_t i = header + 1;
    while (i < p.lines.size() && p.lines[i].kind != Line::header) ++i;
    return i;
}

size_t findEntry(const Profile& p, size_t header, const std::string& key) {
    size_t end = sectionEnd(p, header);
    for (size_t i = header + 1; i < end; ++i) {
        if (p.lines[i].kind == Line::entry && sameName(p.lines[i].name, key)) return i;
    }
    return npos;
}

std::string unquote(const std::string& v) {
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
    return v;
}

bool lookup(const std::string& text, const std::string& section, const std::string& key, std::string& value) {
    Profile p = parse(text);
    size_t h = findSection(p, trim(section));
    if (h == npos) return false;
    size_t e = findEntry(p, h, trim(key));
    if (e == npos) return false;
    value = unquote(p.lines[e].value);
    return true;
}

std::vector<std::string> sectionNames(const std::string& text) {
    Profile p = parse(text);
    std::vector<std::string> names;
    for (const Line& l : p.lines) {
        if (l.kind != Line::header || l.name.empty()) continue;
        bool seen = false;
        for (const auto& n : names) seen = seen || sameName(n, l.name);
        if (!seen) names.push_back(l.name);
    }
    return names;
}

std::vector<std::string> keyNames(const std::string& text, const std::string& section) {
    Profile p = parse(text);
    std::vector<std::string> names;
    size_t h = findSection(p, trim(section));
    if (h == npos) return names;
    size_t end = sectionEnd(p, h);
    for (size_t i = h + 1; i < end; ++i) {
        if (p.lines[i].kind == Line::entry) names.push_back(p.lines[i].name);
    }
    return names;
}

bool breaksLine(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool validKey(const std::string& key) {
    return !key.empty() && key[0] != '[' && key[0] != ';' && key.find('=') == std::string::npos && !breaksLine(key);
}

// The edits below return true when they changed `text`.

bool setEntry(std::string& text, const std::string& section, const std::string& key, const std::string& value) {
    Profile p = parse(text);
    size_t h = findSection(p, section);
    if (h == npos) {
        std::string add;
        if (!text.empty() && text.back() != '\n') add += p.eol;
        add += "[" + section + "]" + p.eol + key + "=" + value + p.eol;
        text += add;
        return true;
    }
    size_t e = findEntry(p, h, key);
    if (e != npos) {
        const Line& l = p.lines[e];
        if (l.value == value) return false;
        text.replace(l.begin, l.end - l.begin, l.name + "=" + value);
        return true;
    }
    size_t last = h;  // the last non-blank line of the section
    const size_t end = sectionEnd(p, h);
    for (size_t i = h + 1; i < end; ++i) {
        if (p.lines[i].kind != Line::blank) last = i;
    }
    const Line& l = p.lines[last];
    if (l.next == l.end) {
        text.insert(l.end, p.eol + key + "=" + value);  // the file's last line had no line ending
    } else {
        text.insert(l.next, key + "=" + value + p.eol);
    }
    return true;
}

bool deleteEntry(std::string& text, const std::string& section, const std::string& key) {
    bool changed = false;
    for (;;) {  // a key written twice in its section goes entirely
        Profile p = parse(text);
        size_t h = findSection(p, section);
        if (h == npos) return changed;
        size_t e = findEntry(p, h, key);
        if (e == npos) return changed;
        text.erase(p.lines[e].begin, p.lines[e].next - p.lines[e].begin);
        changed = true;
    }
}

bool deleteSection(std::string& text, const std::string& section) {
    bool changed = false;
    for (;;) {  // every occurrence of the section
        Profile p = parse(text);
        size_t h = findSection(p, section);
        if (h == npos) return changed;
        size_t end = sectionEnd(p, h);
        // The section's lines up to its last entry go; comments and blank lines after it stay, as
        // they may belong to the next section.
        size_t last = h;
        for (size_t i = h + 1; i < end; ++i) {
            if (p.lines[i].kind == Line::entry || p.lines[i].kind == Line::other) last = i;
        }
        size_t from = p.lines[h].begin;
        size_t to = p.lines[last].next;
        bool blankBefore = h == 0 || p.lines[h - 1].kind == Line::blank;
        if (blankBefore) {  // keep one separator, not two
            size_t i = last + 1;
            while (i < end && p.lines[i].kind == Line::blank) to = p.lines[i++].next;
        }
        text.erase(from, to - from);
        changed = true;
    }
}

// The text of the profile file read last, given again while the file stays as it was: the editor
// reads each of its settings by itself at start, some four hundred reads of one file. The file is
// the same when its device, inode, size and change and modification times are. Its text is kept only
// when the file was last changed more than a second before it was read: a file's times advance in steps
// of the clock's tick, so a change in place made after that read always gives it a newer time.
struct KeptProfile {
    std::mutex lock;
    bool valid = false;
    std::string path;
    struct stat st {};
    std::string text;
};

KeptProfile& keptProfile() {
    static KeptProfile kept;
    return kept;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

void forgetKeptProfile() {
    KeptProfile& kept = keptProfile();
    const std::lock_guard<std::mutex> hold(kept.lock);
    kept.valid = false;
    kept.text.clear();
}

// Where a damaged file shows it: bytes that no settings file holds (NUL, a control character other
// than tab, line and page ends), several of them. One or two stray ones are a hand-edited file's,
// whose lines are still read (a value ends at its NUL); a run of random bytes holds one in nine.
// The offset of the first of them, or npos for a file that is settings.
constexpr int kForeignBytesOfADamagedFile = 4;

std::size_t foreignByte(const std::string& text) {
    std::size_t first = std::string::npos;
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') || c == 0x7f) {
            if (first == std::string::npos) first = i;
            if (++seen >= kForeignBytesOfADamagedFile) return first;
        }
    }
    return std::string::npos;
}

std::string readProfileText(const std::string& path) {
    std::string text;
    if (path.empty()) return text;
    KeptProfile& kept = keptProfile();
    struct stat st {};
    const bool known = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (known) {
        const std::lock_guard<std::mutex> hold(kept.lock);
        if (kept.valid && kept.path == path && sameFile(kept.st, st)) return kept.text;
    }
    // A damaged file holds no settings: what might read as a line of it is chance.
    if (readWholeFile(path, text) != 0 || foreignByte(text) != std::string::npos) text.clear();
    struct timespec now {};
    constexpr time_t settled = 1;  // second: many clock ticks
    if (known && ::clock_gettime(CLOCK_REALTIME, &now) == 0 && st.st_mtim.tv_sec + settled < now.tv_sec &&
        st.st_ctim.tv_sec + settled < now.tv_sec) {
        const std::lock_guard<std::mutex> hold(kept.lock);
        kept.valid = true;
        kept.path = path;
        kept.st = st;
        kept.text = text;
    }
    return text;
}

int writeProfile(const std::string& file, const std::function<bool(std::string&)>& edit) {
    const std::string path = profileFilePath(file.c_str());
    if (path.empty()) return ENOENT;
    const std::string config = userConfigFolder();
    if (!config.empty() && path.compare(0, config.size() + 1, config + "/") == 0 &&
        path.find('/', config.size() + 1) == std::string::npos) {
        makeFolders(config);  // the configuration folder appears on its first write
    }
    const int rc = updateFileLocked(path, [&](std::string& bytes, bool& changed) {
        // A damaged file is left as it is for the user to look at: never written over with a change.
        if (foreignByte(bytes) != std::string::npos) return EILSEQ;
        const std::string before = bytes;
        changed = edit(bytes) && bytes != before;
        return 0;
    });
    forgetKeptProfile();
    return rc;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// A file of the same folder whose name differs from `path`'s only in case, or `path` itself.
std::string matchCase(const std::string& path) {
    if (exists(path)) return path;
    auto slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* d = ::opendir(folder.c_str());
    if (!d) return path;
    std::string found;
    while (const dirent* e = ::readdir(d)) {
        if (sameName(e->d_name, name)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    if (found.empty()) return path;
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + found;
}

// Fills `buffer` with a NUL-separated list, as the profile functions do for section and key names.
DWORD copyList(const std::vector<std::string>& names, char* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    char* out = buffer;
    size_t room = size - 1;  // one place is always kept for the list's final NUL
    for (const auto& n : names) {
        size_t need = n.size() + 1;
        if (need >= room) {
            if (room > 0) {
                std::memcpy(out, n.data(), room - 1);
                out += room - 1;
                *out++ = '\0';
            }
            *out = '\0';
            return size - 2;
        }
        std::memcpy(out, n.data(), n.size());
        out += n.size();
        *out++ = '\0';
        room -= need;
    }
    *out = '\0';
    if (names.empty()) out[1] = '\0';  // an empty list is two NULs too (size is 2 or more here)
    return static_cast<DWORD>(out - buffer);
}

DWORD copyValue(const std::string& value, char* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    size_t n = value.size() < size - 1 ? value.size() : size - 1;
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

// Decimal, or hexadecimal / octal / binary after 0x / 0o / 0b, with an optional sign.
UINT parseProfileInt(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    unsigned base = 10;
    if (i + 1 < s.size() && s[i] == '0') {
        char m = foldAsciiCase(s[i + 1]);
        base = m == 'x' ? 16 : m == 'o' ? 8 : m == 'b' ? 2 : 10;
        if (base != 10) i += 2;
    }
    UINT v = 0;
    for (; i < s.size(); ++i) {
        char c = foldAsciiCase(s[i]);
        unsigned d = (c >= '0' && c <= '9')   ? static_cast<unsigned>(c - '0')
                     : (c >= 'a' && c <= 'z') ? static_cast<unsigned>(c - 'a' + 10)
                                              : 99u;
        if (d >= base) break;
        v = v * base + d;
    }
    return negative ? 0u - v : v;
}

}  // namespace

std::string systemProfilePath() {
    std::string config = userConfigFolder();
    return config.empty() ? std::string() : config + "/system-profile.ini";
}

std::string profileFilePath(const char* file) {
    if (!file) return systemProfilePath();
    std::string p(file);
    if (p.empty()) return {};
    for (char& c : p) {
        if (c == '\\') c = '/';
    }
    if (p.back() == '/') return {};
    if (p.find('/') == std::string::npos) {
        std::string config = userConfigFolder();
        if (config.empty()) return {};
        p = config + "/" + p;
    }
    return matchCase(p);
}

std::string profileFileProblem(const char* file) {
    const std::string path = profileFilePath(file);
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::string();  // none yet: the defaults
    if (S_ISDIR(st.st_mode)) return "is a folder, not a settings file";
    if (!S_ISREG(st.st_mode)) return "is not a file";
    std::string text;
    if (const int rc = readWholeFile(path, text); rc != 0)
        return std::string("cannot be read (") + std::strerror(rc) + ")";
    const std::size_t at = foreignByte(text);
    if (at == std::string::npos) return std::string();
    return "is damaged: it holds bytes that no settings file holds (from byte " + std::to_string(at + 1) + " on)";
}

bool profileRead(const std::string& file, const std::string& section, const std::string& key, std::string& value) {
    return lookup(readProfileText(profileFilePath(file.c_str())), section, key, value);
}

std::string profileGet(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& defaultValue) {
    std::string v;
    return profileRead(file, section, key, v) ? v : defaultValue;
}

std::vector<std::string> profileSections(const std::string& file) {
    return sectionNames(readProfileText(profileFilePath(file.c_str())));
}

std::vector<std::string> profileKeys(const std::string& file, const std::string& section) {
    return keyNames(readProfileText(profileFilePath(file.c_str())), section);
}

int profileSet(const std::string& file, const std::string& section, const std::string& key, const std::string& value) {
    const std::string s = trim(section), k = trim(key);
    if (breaksLine(s) || !validKey(k) || breaksLine(value)) return EINVAL;
    return writeProfile(file, [&](std::string& text) { return setEntry(text, s, k, value); });
}

int profileDeleteKey(const std::string& file, const std::string& section, const std::string& key) {
    const std::string s = trim(section), k = trim(key);
    return writeProfile(file, [&](std::string& text) { return deleteEntry(text, s, k); });
}

int profileDeleteSection(const std::string& file, const std::string& section) {
    const std::string s = trim(section);
    return writeProfile(file, [&](std::string& text) { return deleteSection(text, s); });
}

}  // namespace plat

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, DWORD size,
                              const char* file) {
    if (!buffer || size == 0) return 0;
    const std::string text = plat::readProfileText(plat::profileFilePath(file));
    if (!section) return plat::copyList(plat::sectionNames(text), buffer, size);
    if (!key) return plat::copyList(plat::keyNames(text, section), buffer, size);
    std::string value;
    if (!plat::lookup(text, section, key, value)) {
        value = defaultValue ? defaultValue : "";
        while (!value.empty() && value.back() == ' ') value.pop_back();
    }
    return plat::copyValue(value, buffer, size);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file) {
    if (!section) return (!key && !value) ? TRUE : FALSE;  // all null: nothing is cached to flush
    std::string f = file ? std::string(file) : plat::systemProfilePath();
    int rc = !key     ? plat::profileDeleteSection(f, section)
             : !value ? plat::profileDeleteKey(f, section, key)
                      : plat::profileSet(f, section, key, value);
    return rc == 0 ? TRUE : FALSE;
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* file) {
    if (!section || !key) return static_cast<UINT>(defaultValue);
    std::string value;
    const std::string text = plat::readProfileText(plat::profileFilePath(file));
    if (!plat::lookup(text, section, key, value) || value.empty()) return static_cast<UINT>(defaultValue);
    return plat::parseProfileInt(value);
}

DWORD GetProfileString(const char* section, const char* key, const char* defaultValue, char* buffer, DWORD size) {
    return GetPrivateProfileString(section, key, defaultValue, buffer, size, nullptr);
}

BOOL WriteProfileString(const char* section, const char* key, const char* value) {
    return WritePrivateProfileString(section, key, value, nullptr);
}

UINT GetProfileInt(const char* section, const char* key, int defaultValue) {
    return GetPrivateProfileInt(section, key, defaultValue, nullptr);
}
