/*
 * Keeps registry keys and values in two text files, one for the machine and one for the user, and
 * serves the Reg* calls and the std::string functions of namespace plat from them. A call turns
 * its handle or root and subkey into a Target (locate), then parses the store into a fresh Key
 * tree to read it (readKey), or runs one change on such a tree inside a locked update of the file
 * (changeKey, changeHive). No tree outlives its call, so the next call sees what other programs
 * wrote meanwhile. What stays in memory is the handle table: open handles and root overrides, both
 * held as paths, so a handle may name a key that has since been deleted.
 */
#include "platform/base/registry.h"

#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"
#include "platform/base/system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

namespace plat {

namespace {

// ---- the tree ----

struct Value {
    // An empty name is the key's default value, the "@" line of the store.
    std::string name;
    DWORD type = REG_NONE;
    // The raw bytes as the caller gave them: a text includes its closing NUL, a REG_DWORD is four
    // bytes in memory order.
    std::string data;
};

// The deepest a key may lie below its root. A store nested deeper is damaged; freeing and writing a
// tree go key by key without recursion all the same.
constexpr std::size_t kMaxKeyDepth = 512;

// One key of the tree, owning everything below it. Names match without regard to case but keep the
// spelling they were first given.
struct Key {
    std::string name;
    std::vector<Value> values;                  // in the order they were first set
    std::vector<std::unique_ptr<Key>> subkeys;  // in name order

    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    // Frees the keys below with a list of its own, not one call per level.
    ~Key() {
        std::vector<std::unique_ptr<Key>> pending = std::move(subkeys);
        while (!pending.empty()) {
            std::unique_ptr<Key> k = std::move(pending.back());
            pending.pop_back();
            for (auto& sub : k->subkeys) pending.push_back(std::move(sub));
            // Needed: the moved-from pointers are null but still in the vector. Left there, the
            // destructor of `k` would put them on its own list and follow a null pointer.
            k->subkeys.clear();
        }
    }

    // Null when there is no such key. The pointer outlives later additions, because the vector
    // holds pointers and the keys themselves do not move.
    Key* child(std::string_view n) const {
        for (const auto& k : subkeys) {
            if (equalNoCase(k->name, n)) return k.get();
        }
        return nullptr;
    }
    // Does not look for an existing key of that name, so the caller must have done so (see make).
    // Inserting at the lower bound keeps the name order that listing and writing rely on.
    Key& addChild(const std::string& n) {
        auto at = std::lower_bound(
            subkeys.begin(), subkeys.end(), n,
            [](const std::unique_ptr<Key>& k, const std::string& x) { return lessNoCase(k->name, x); });
        auto made = std::make_unique<Key>();
        made->name = n;
        return **subkeys.insert(at, std::move(made));
    }
    // Frees the key with all that lies below it; a name that is not there changes nothing.
    void removeChild(std::string_view n) {
        subkeys.erase(std::remove_if(subkeys.begin(), subkeys.end(),
                                     [&](const std::unique_ptr<Key>& k) { return equalNoCase(k->name, n); }),
                      subkeys.end());
    }
    // The pointer leads into the vector: adding or erasing a value may invalidate it.
    Value* value(std::string_view n) {
        for (auto& v : values) {
            if (equalNoCase(v.name, n)) return &v;
        }
        return nullptr;
    }
    // An existing value keeps its place and its spelling: setting "COUNT" over "Count" changes the
    // data, and the name stays "Count".
    void setValue(const std::string& n, DWORD type, std::string data) {
        if (Value* v = value(n)) {
            v->type = type;
            v->data = std::move(data);
        } else {
            values.push_back(Value{n, type, std::move(data)});
        }
    }
};

using Path = std::vector<std::string>;

// Follows the first `depth` parts of the path, which must not exceed path.size(); depth 0 gives
// the root itself. Null as soon as a part is missing.
Key* find(Key& root, const Path& path, size_t depth) {
    Key* k = &root;
    for (size_t i = 0; i < depth && k; ++i) k = k->child(path[i]);
    return k;
}

// Keys already there are reused, so a store with the same header twice ends up with one key
// holding the values of both.
Key& make(Key& root, const Path& path) {
    Key* k = &root;
    for (const auto& part : path) {
        Key* c = k->child(part);
        k = c ? c : &k->addChild(part);
    }
    return *k;
}

bool isText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// ---- the store file ----
//
//   KELBOR REGISTRY 1
//   [Software\Quaro\Kelbor Bridge]       a key; '%', '[', ']' and control bytes of a name as %HH
//   @=sz:"text"                          the default value
//   "Name"=expand:"%HOME%\\x"            '\\', '"' and control bytes of a text as \\, \" and \xHH
//   "List"=multi:"a","b"
//   "Count"=dword:0000002a
//   "Other"=hex(3):01,ff                 any other type, or a value not in its type's usual form

const char kSignature[] = "KELBOR REGISTRY 1";
const char kHexDigits[] = "0123456789abcdef";

void appendHexByte(std::string& out, unsigned char c) {
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 15];
}

// Takes capital digits too, though appendHexByte writes small ones; -1 for any other character.
int hexValue(char c) {
    c = foldAsciiCase(c);
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Fails when fewer than two characters are left, so callers may pass a position at or past the end
// of the text.
bool readHexByte(std::string_view s, size_t pos, unsigned char& out) {
    if (pos + 2 > s.size()) return false;
    int hi = hexValue(s[pos]), lo = hexValue(s[pos + 1]);
    if (hi < 0 || lo < 0) return false;
    out = static_cast<unsigned char>(hi * 16 + lo);
    return true;
}

// Bytes from 0x80 up are not counted, so UTF-8 text goes into the store unescaped.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// Escaping the control bytes keeps a value on one line: parseStore cuts at line feeds before it
// looks at quotes. The letter a, a line feed and the letter b become "a\x0ab".
void appendQuoted(std::string& out, std::string_view s) {
    out += '"';
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (isControl(c)) {
            out += "\\x";
            appendHexByte(out, c);
        } else {
            out += ch;
        }
    }
    out += '"';
}

// Reads a quoted text starting at s[pos] == '"'; pos ends after the closing quote.
bool readQuoted(std::string_view s, size_t& pos, std::string& out) {
    if (pos >= s.size() || s[pos] != '"') return false;
    out.clear();
    for (++pos; pos < s.size(); ++pos) {
        char ch = s[pos];
        if (ch == '"') {
            ++pos;
            return true;
        }
        if (ch != '\\') {
            out += ch;
            continue;
        }
        if (++pos >= s.size()) return false;
        if (s[pos] == '\\' || s[pos] == '"') {
            out += s[pos];
        } else if (s[pos] == 'x') {
            unsigned char c = 0;
            if (!readHexByte(s, pos + 1, c)) return false;
            out += static_cast<char>(c);
            // Leaves `pos` on the second hex digit; the loop's own step then moves past it.
            pos += 2;
        } else {
            return false;
        }
    }
    // The text ended before its closing quote.
    return false;
}

// '%' is escaped as well, or a name such as "50%20" would come back changed. A '\' is left alone:
// in a header it parts the names, and splitKeyPath puts none into a name.
std::string encodeName(std::string_view name) {
    std::string out;
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        if (isControl(c) || ch == '%' || ch == '[' || ch == ']') {
            out += '%';
            appendHexByte(out, c);
        } else {
            out += ch;
        }
    }
    return out;
}

// Undoes encodeName for a whole path; `path` is meaningful only when the result is true.
// "[Software\a%5bb]" gives the two parts "Software" and "a[b".
bool decodeHeader(std::string_view line, Path& path) {
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
    std::string_view inner = line.substr(1, line.size() - 2);
    path.clear();
    if (inner.empty()) return true;  // the root's own values
    std::string part;
    // Runs one step beyond the last character so that the end of the text closes the last part
    // just as a '\' closes the others.
    for (size_t i = 0; i <= inner.size(); ++i) {
        if (i == inner.size() || inner[i] == '\\') {
            // Refuses empty parts, as in "a\\b" or a trailing '\', and a 513th part: the test
            // comes before the push, so 512 parts still pass.
            if (part.empty() || path.size() >= kMaxKeyDepth) return false;
            path.push_back(part);
            part.clear();
        } else if (inner[i] == '%') {
            unsigned char c = 0;
            if (!readHexByte(inner, i + 1, c)) return false;
            part += static_cast<char>(c);
            i += 2;
        } else if (inner[i] == '[' || inner[i] == ']' || isControl(static_cast<unsigned char>(inner[i]))) {
            return false;  // the writer spells these as %HH
        } else {
            part += inner[i];
        }
    }
    return true;
}

// True when the first NUL is the last byte. The test for empty data matters: size() - 1 would wrap
// around to npos and equal find's "not found".
bool isPlainText(const std::string& d) { return !d.empty() && d.find('\0') == d.size() - 1; }

// The strings of a REG_MULTI_SZ in its usual form ("a\0b\0\0", or "\0" for none).
bool splitMulti(const std::string& d, std::vector<std::string>& parts) {
    parts.clear();
    if (d.size() == 1 && d[0] == '\0') return true;
    if (d.size() < 3 || d[d.size() - 1] != '\0' || d[d.size() - 2] != '\0') return false;
    // Stops before the NUL that ends the list. For "a\0b\0\0" (5 bytes) the parts start at 0 and
    // 2; pos is then 4, which is size() - 1.
    for (size_t pos = 0; pos < d.size() - 1;) {
        size_t z = d.find('\0', pos);
        // An empty string inside the list would read as its end, so such data is not in the usual
        // form and formatData writes it as hex.
        if (z == pos) return false;
        parts.push_back(d.substr(pos, z - pos));
        pos = z + 1;
    }
    return true;
}

// The reverse of splitMulti, provided no part is empty or holds a NUL; callers see to that. No
// parts at all give a single NUL.
std::string joinMulti(const std::vector<std::string>& parts) {
    std::string d;
    for (const auto& p : parts) {
        d += p;
        d += '\0';
    }
    d += '\0';
    return d;
}

// A readable form is chosen only when parseData can rebuild the very same bytes from it; anything
// else goes out as hex with its type number. A REG_SZ holding "ab" without a closing NUL therefore
// ends in "61,62" and comes back without one.
std::string formatData(const Value& v) {
    std::string out;
    std::vector<std::string> parts;
    if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ) && isPlainText(v.data)) {
        out = v.type == REG_SZ ? "sz:" : "expand:";
        // Leaves out the closing NUL, which parseData puts back.
        appendQuoted(out, std::string_view(v.data).substr(0, v.data.size() - 1));
    } else if (v.type == REG_MULTI_SZ && splitMulti(v.data, parts) &&
               std::none_of(parts.begin(), parts.end(),
                            [](const std::string& p) { return p.find('\0') != std::string::npos; })) {
        out = "multi:";
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i) out += ',';
            appendQuoted(out, parts[i]);
        }
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
        out = "dword:";
        // Last byte first, so the bytes 2a 00 00 00 are written as 0000002a.
        for (int i = 3; i >= 0; --i) appendHexByte(out, static_cast<unsigned char>(v.data[static_cast<size_t>(i)]));
    } else {
        out = "hex(" + std::to_string(v.type) + "):";
        for (size_t i = 0; i < v.data.size(); ++i) {
            if (i) out += ',';
            appendHexByte(out, static_cast<unsigned char>(v.data[i]));
        }
    }
    return out;
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The reverse of formatData. On false, `type` and `data` may already be partly filled, so the
// caller must drop them.
bool parseData(std::string_view s, DWORD& type, std::string& data) {
    data.clear();
    size_t pos = 0;
    if (startsWith(s, "sz:") || startsWith(s, "expand:")) {
        type = s[0] == 's' ? REG_SZ : REG_EXPAND_SZ;
        pos = s.find(':') + 1;
        // The quoted text must reach to the end of the line. A NUL spelled \x00 is refused, since
        // formatData writes such data as hex.
        if (!readQuoted(s, pos, data) || pos != s.size() || data.find('\0') != std::string::npos) return false;
        data += '\0';
        return true;
    }
    if (startsWith(s, "multi:")) {
        type = REG_MULTI_SZ;
        pos = 6;
        std::vector<std::string> parts;
        while (pos < s.size()) {
            // A comma is due before each part but the first. One at the end of the line fails too,
            // because no quoted text follows it; nothing at all after "multi:" is the empty list.
            if (!parts.empty() && s[pos++] != ',') return false;
            std::string part;
            if (!readQuoted(s, pos, part) || part.empty() || part.find('\0') != std::string::npos) return false;
            parts.push_back(part);
        }
        data = joinMulti(parts);
        return true;
    }
    if (startsWith(s, "dword:")) {
        type = REG_DWORD;
        // 14 is the 6 characters of "dword:" plus 8 hex digits.
        if (s.size() != 14) return false;
        unsigned char b[4];
        for (int i = 0; i < 4; ++i) {
            // The first pair of digits is the highest byte and goes to b[3], undoing the order
            // formatData writes.
            if (!readHexByte(s, 6 + static_cast<size_t>(i) * 2, b[3 - i])) return false;
        }
        data.assign(reinterpret_cast<const char*>(b), 4);
        return true;
    }
    if (startsWith(s, "hex(")) {
        size_t close = s.find("):");
        // The digits start at 4, so this demands one to ten of them. Ten are enough for the
        // largest 32-bit number, and they cannot overflow the 64-bit sum below.
        if (close == std::string_view::npos || close == 4 || close > 14) return false;
        std::uint64_t t = 0;
        for (size_t i = 4; i < close; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            t = t * 10 + static_cast<unsigned>(s[i] - '0');
        }
        if (t > 0xFFFFFFFFu) return false;
        type = static_cast<DWORD>(t);
        for (pos = close + 2; pos < s.size(); pos += 2) {
            // Steps over the comma before every byte but the first. With nothing after the colon
            // the loop does not run and the data is empty.
            if (pos > close + 2 && s[pos++] != ',') return false;
            unsigned char c = 0;
            if (!readHexByte(s, pos, c)) return false;
            data += static_cast<char>(c);
        }
        return pos == s.size();
    }
    return false;
}

bool parseValueLine(std::string_view line, Value& v) {
    size_t pos = 0;
    if (startsWith(line, "@=")) {
        v.name.clear();
        // Points at the '=', so both spellings of a name go through the same check below.
        pos = 1;
    } else if (!readQuoted(line, pos, v.name) || v.name.empty()) {
        return false;
    }
    if (pos >= line.size() || line[pos] != '=') return false;
    return parseData(line.substr(pos + 1), v.type, v.data);
}

// Reads a store into `root`. True when every line was read; otherwise `root` holds what could be.
bool parseStore(const std::string& bytes, Key& root) {
    bool clean = true;
    bool first = true;
    // Null until a good header was read: value lines before it belong to no key and count as
    // damage.
    Key* current = nullptr;
    for (size_t pos = 0; pos < bytes.size();) {
        size_t nl = bytes.find('\n', pos);
        size_t end = nl == std::string::npos ? bytes.size() : nl;
        std::string_view line(bytes.data() + pos, end - pos);
        pos = nl == std::string::npos ? bytes.size() : nl + 1;
        // Lets a store with CR LF line endings be read; serialize writes LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            first = false;
            if (line == kSignature) continue;
            // No `continue` here: a wrong first line is still read as an ordinary one, so a store
            // that lost its signature gives up its keys even though it counts as damaged.
            clean = false;
        }
        if (line.empty() || line[0] == ';') continue;
        Path path;
        Value v;
        if (line[0] == '[') {
            // After a bad header `current` is null, so the lines that follow are dropped rather
            // than put under the key before it.
            current = decodeHeader(line, path) ? &make(root, path) : nullptr;
            clean = clean && current;
        } else if (current && parseValueLine(line, v)) {
            // Goes through setValue, so when a name occurs twice under one key the later line's
            // data counts.
            current->setValue(v.name, v.type, std::move(v.data));
        } else {
            clean = false;
        }
    }
    return clean;
}

void writeValues(std::string& out, const Key& k) {
    for (const auto& v : k.values) {
        if (v.name.empty()) {
            out += "@";
        } else {
            appendQuoted(out, v.name);
        }
        out += "=" + formatData(v) + "\n";
    }
}

// Every key in the order of a depth-first walk (a key, then its subkeys in name order), with a
// list of its own rather than one call per level.
std::string serialize(const Key& root) {
    std::string out = std::string(kSignature) + "\n";
    // The root needs a header of its own only when it has values, since parseStore takes no value
    // line before a header.
    if (!root.values.empty()) out += "[]\n";
    writeValues(out, root);
    struct Pending {
        const Key* key;
        std::string path;
    };
    std::vector<Pending> pending;
    // Pushed in reverse, because the list is taken from its back. With A, A\x and B, the list
    // starts as B, A; A is written and adds A\x, which comes out before B.
    for (auto it = root.subkeys.rbegin(); it != root.subkeys.rend(); ++it)
        pending.push_back({it->get(), encodeName((*it)->name)});
    while (!pending.empty()) {
        Pending p = std::move(pending.back());
        pending.pop_back();
        // Written for a key without values too, so an empty key survives the round trip.
        out += "[" + p.path + "]\n";
        writeValues(out, *p.key);
        for (auto it = p.key->subkeys.rbegin(); it != p.key->subkeys.rend(); ++it) {
            // `p` was moved out of the list, so growing the list here does not disturb it.
            pending.push_back({it->get(), p.path + "\\" + encodeName((*it)->name)});
        }
    }
    return out;
}

// ---- hives, handles and locations ----

enum Hive { machineHive, userHive, classesView };

// A place in the tree, with the path counted from the hive's root. classesView has no file of its
// own; concretize replaces it with one of the other two before a store is read.
struct Location {
    Hive hive = machineHive;
    Path path;
};

// What a call works on: the key at `loc`, reached from a handle or root whose own key is the
// first `baseDepth` parts of the path.
struct Target {
    Location loc;
    size_t baseDepth = 0;
    bool checkBase = false;  // the base is an open key that may have been deleted meanwhile
    // Set for a root without an override; deleteKey then refuses the root itself.
    bool baseIsRoot = false;
    REGSAM access = KEY_ALL_ACCESS;
};

// Holds a place, not a key: when the key is deleted and made again under the same path, the old
// handle reaches the new one.
struct OpenKey {
    Location loc;
    REGSAM access = 0;
};

struct HandleTable {
    std::map<HKEY, OpenKey> open;
    // Where a root leads instead of its own hive, set by RegOverridePredefKey.
    std::map<HKEY, Location> overrides;
    // regResetHandles leaves this as it is, so a handle from before the reset does not match one
    // given out after it.
    HKEY next = 0x1000;
};

HandleTable& table() {
    static HandleTable t;
    return t;
}

bool isRootKey(HKEY k) { return k == HKEY_CLASSES_ROOT || k == HKEY_CURRENT_USER || k == HKEY_LOCAL_MACHINE; }

// "" when the user has no home folder and no registry folder is set: then nothing is stored.
std::string hiveFile(Hive h) {
    // The folder is asked for on every call. Only machineHive is told apart here, so a Location
    // must have gone through concretize before it comes this far.
    std::string folder = registryFolder();
    return folder.empty() ? folder : folder + (h == machineHive ? "/machine.reg" : "/user.reg");
}

LONG loadHive(Hive h, Key& root) {
    const std::string file = hiveFile(h);
    if (file.empty()) return ERROR_SUCCESS;
    std::string bytes;
    int rc = readWholeFile(file, bytes);
    // No store yet is an empty one: the caller gets success and finds no keys in it.
    if (rc == ENOENT) return ERROR_SUCCESS;
    if (rc != 0) return rc == EACCES ? ERROR_ACCESS_DENIED : ERROR_CANTREAD;
    // `root` may hold part of a damaged store, but readKey stops at this error. changeHive parses
    // for itself and does work on that part.
    return parseStore(bytes, root) ? ERROR_SUCCESS : ERROR_BADDB;
}

// Copies the bytes into a new file beside the store and leaves the store itself to the update that
// is running. 0 or an errno value; EIO stands in when errno was not set, so a failure cannot pass
// for 0.
int keepAside(const std::string& file, const std::string& bytes) {
    auto slash = file.rfind('/');
    std::string aside = createUniqueFile(file.substr(0, slash), file.substr(slash + 1) + ".damaged-");
    if (aside.empty()) return errno ? errno : EIO;
    return writeFileAtomic(aside, bytes, NewFile::privateToUser);
}

// Runs `change` on the hive's tree under the store's lock and writes the tree back when it
// changed. A damaged store: the change works on what could be read, the file is kept aside first.
LONG changeHive(Hive h, const std::function<LONG(Key& root, bool& changed)>& change) {
    const std::string file = hiveFile(h);
    // With no folder to store in, a change fails here, while loadHive shows readers an empty
    // store.
    if (file.empty() || !makeFolders(registryFolder())) return ERROR_CANTWRITE;
    LONG result = ERROR_SUCCESS;
    int rc = updateFileLocked(file, [&](std::string& bytes, bool& write) {
        Key root;
        const bool clean = parseStore(bytes, root);
        bool changed = false;
        result = change(root, changed);
        // Nothing to change in a damaged store is still reported as ERROR_BADDB, because readers
        // could not get at the value anyway.
        if (result == ERROR_SUCCESS && !changed && !clean) result = ERROR_BADDB;
        if (result != ERROR_SUCCESS) {
            // Replaces the error of `change`: a key "not found" may just have been on a line that
            // could not be read.
            if (!clean) result = ERROR_BADDB;
            return -1;
        }
        if (!changed) return 0;
        // The copy must succeed before the store is rewritten, since the new text holds only what
        // could be parsed and the unreadable lines would be lost.
        if (!clean && keepAside(file, bytes) != 0) {
            result = ERROR_CANTWRITE;
            return -1;
        }
        // The file is written anew from the tree, so ';' comments and blank lines do not survive a
        // change.
        bytes = serialize(root);
        write = true;
        return 0;
    });
    // -1 comes from the function above and means that `result` holds the reason; other values are
    // errno values of the update itself.
    if (rc == -1) return result;
    if (rc == 0) return ERROR_SUCCESS;
    return (rc == EACCES || rc == EPERM) ? ERROR_ACCESS_DENIED : ERROR_CANTWRITE;
}

const Path& classesPrefix() {
    static const Path p{"Software", "Classes"};
    return p;
}

// A key of the classes view lies in the user's classes when it exists there, else in the machine's.
LONG concretize(Target& t) {
    // A handle opened through the classes root already has a real hive, so keys reached from it
    // stay in that hive.
    if (t.loc.hive != classesView) return ERROR_SUCCESS;
    Path full = classesPrefix();
    full.insert(full.end(), t.loc.path.begin(), t.loc.path.end());
    Key user;
    LONG rc = loadHive(userHive, user);
    if (rc != ERROR_SUCCESS) return rc;
    // The whole path must exist in the user's hive, not just its beginning. A classes key that
    // exists in neither is therefore looked for, and created, in the machine's.
    t.loc.hive = find(user, full, full.size()) ? userHive : machineHive;
    t.loc.path = std::move(full);
    // The path grew by two parts at its front, so the base must move along to go on naming the
    // same key.
    t.baseDepth += classesPrefix().size();
    return ERROR_SUCCESS;
}

// Appends to `out`, which already holds the base. Doubled and trailing '\' are dropped, so "a\\b\"
// adds "a" and "b"; null or "" adds nothing and names the base itself.
LONG splitKeyPath(const char* subKey, Path& out) {
    if (!subKey || !*subKey) return ERROR_SUCCESS;
    if (subKey[0] == '\\') return ERROR_BAD_PATHNAME;
    std::string part;
    for (const char* p = subKey;; ++p) {
        if (*p == '\\' || *p == '\0') {
            if (!part.empty()) out.push_back(part);
            part.clear();
            // Checked while splitting, so an overlong name stops early instead of filling the
            // list.
            if (out.size() > kMaxKeyDepth) return ERROR_BAD_PATHNAME;
            if (*p == '\0') break;
        } else {
            part += *p;
        }
    }
    return ERROR_SUCCESS;
}

// The key that (hKey, subKey) names.
LONG locate(HKEY hKey, const char* subKey, Target& t) {
    HandleTable& tab = table();
    if (isRootKey(hKey)) {
        auto o = tab.overrides.find(hKey);
        // The override takes the place of the root's own hive. Its target is an ordinary key that
        // may have been deleted, hence checkBase.
        if (o != tab.overrides.end()) {
            t.loc = o->second;
            t.checkBase = true;
        } else {
            t.loc.hive = hKey == HKEY_LOCAL_MACHINE ? machineHive : hKey == HKEY_CURRENT_USER ? userHive : classesView;
            t.baseIsRoot = true;
        }
        t.access = KEY_ALL_ACCESS;
    } else {
        auto it = tab.open.find(hKey);
        if (it == tab.open.end()) return ERROR_INVALID_HANDLE;
        t.loc = it->second.loc;
        t.access = it->second.access;
        t.checkBase = true;
    }
    // Taken before the subkey is added. A handle on "Software\Quaro" with subkey "Kelbor
    // Bridge\Recent" gives baseDepth 2 and a path of 4 parts.
    t.baseDepth = t.loc.path.size();
    LONG rc = splitKeyPath(subKey, t.loc.path);
    // Needs the full path to choose the hive, and may add two parts, which is why the depth is
    // checked once more below.
    if (rc == ERROR_SUCCESS) rc = concretize(t);
    // A key deeper than a store may hold could be made but never read back.
    if (rc == ERROR_SUCCESS && t.loc.path.size() > kMaxKeyDepth) rc = ERROR_BAD_PATHNAME;
    return rc;
}

// Tells a deleted base from a missing subkey. changeKey creates only on ERROR_FILE_NOT_FOUND, so
// an old handle does not bring its deleted key back to life.
LONG findTarget(Key& root, const Target& t, Key*& key) {
    if (t.checkBase && !find(root, t.loc.path, t.baseDepth)) return ERROR_KEY_DELETED;
    key = find(root, t.loc.path, t.loc.path.size());
    return key ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

// The tree is freed on return, so `use` must copy whatever the caller wants to keep.
LONG readKey(const Target& t, const std::function<LONG(Key&)>& use) {
    Key root;
    LONG rc = loadHive(t.loc.hive, root);
    if (rc != ERROR_SUCCESS) return rc;
    Key* key = nullptr;
    rc = findTarget(root, t, key);
    return rc == ERROR_SUCCESS ? use(*key) : rc;
}

// Changes the target key; `create` makes it (and its parents) when missing.
LONG changeKey(const Target& t, bool create, const std::function<LONG(Key&, bool&)>& change,
               DWORD* disposition = nullptr) {
    return changeHive(t.loc.hive, [&](Key& root, bool& changed) {
        Key* key = nullptr;
        LONG rc = findTarget(root, t, key);
        if (rc == ERROR_FILE_NOT_FOUND && create) {
            // The right to create is asked for only when there is something to make; an existing
            // key passes without it.
            if (!(t.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
            key = &make(root, t.loc.path);
            // Set before `change` runs, so a new key is stored even when `change` itself alters
            // nothing. If `change` fails, the new key is dropped with the tree.
            changed = true;
            if (disposition) *disposition = REG_CREATED_NEW_KEY;
        } else if (rc != ERROR_SUCCESS) {
            return rc;
        } else if (disposition) {
            *disposition = REG_OPENED_EXISTING_KEY;
        }
        return change(*key, changed);
    });
}

// Both WOW64 flags are removed from the rights: they pick a view on 64-bit Windows, and here there
// is a single tree for both.
HKEY addHandle(const Location& loc, REGSAM access) {
    HandleTable& tab = table();
    HKEY h = tab.next;
    tab.next += 4;
    tab.open[h] = OpenKey{loc, access & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY)};
    return h;
}

// On entry *size counts the NUL, on success it does not: "abc" needs 4 and returns 3. When the
// buffer is too small, *size and the buffer stay as they were.
LONG copyName(const std::string& n, char* buffer, DWORD* size) {
    if (!buffer || !size) return ERROR_INVALID_PARAMETER;
    if (n.size() + 1 > *size) return ERROR_MORE_DATA;
    std::memcpy(buffer, n.c_str(), n.size() + 1);
    *size = static_cast<DWORD>(n.size());
    return ERROR_SUCCESS;
}

LONG copyData(const Value& v, DWORD* type, BYTE* data, DWORD* size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    // Set before the size is checked, so the caller learns the type even with ERROR_MORE_DATA.
    if (type) *type = v.type;
    const DWORD need = static_cast<DWORD>(v.data.size());
    // Without a buffer the call just asks for the size.
    if (!data) {
        if (size) *size = need;
        return ERROR_SUCCESS;
    }
    if (*size < need) {
        *size = need;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, v.data.data(), need);
    // A text stored without its NUL gets one if there is room, but it is not counted: "ab" in a
    // 3-byte buffer is closed by a NUL and *size becomes 2.
    if (isText(v.type) && (need == 0 || v.data.back() != '\0') && *size > need) data[need] = 0;
    *size = need;
    return ERROR_SUCCESS;
}

// Reads one value of the target key.
LONG queryValue(const Target& t, const std::string& name, Value& out) {
    if (!(t.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    return readKey(t, [&](Key& k) {
        const Value* v = k.value(name);
        if (!v) return ERROR_FILE_NOT_FOUND;
        out = *v;
        return ERROR_SUCCESS;
    });
}

LONG setValue(const Target& t, bool create, const std::string& name, DWORD type, const std::string& data) {
    if (!(t.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    return changeKey(t, create, [&](Key& k, bool& changed) {
        const Value* v = k.value(name);
        // The same type and bytes leave `changed` alone, so the file is not rewritten unless the
        // key itself was just made.
        if (v && v->type == type && v->data == data) return ERROR_SUCCESS;
        k.setValue(name, type, data);
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG deleteValue(const Target& t, const std::string& name) {
    if (!(t.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    return changeKey(t, false, [&](Key& k, bool& changed) {
        auto it =
            std::find_if(k.values.begin(), k.values.end(), [&](const Value& v) { return equalNoCase(v.name, name); });
        if (it == k.values.end()) return ERROR_FILE_NOT_FOUND;
        k.values.erase(it);
        changed = true;
        return ERROR_SUCCESS;
    });
}

// The names come in name order, and RegEnumKeyEx takes its index from that.
LONG listSubkeys(const Target& t, std::vector<std::string>& names) {
    names.clear();
    if (!(t.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
    return readKey(t, [&](Key& k) {
        for (const auto& s : k.subkeys) names.push_back(s->name);
        return ERROR_SUCCESS;
    });
}

// Copies the values in the order they were first set, the order RegEnumValue counts in.
LONG listValues(const Target& t, std::vector<Value>& values) {
    values.clear();
    if (!(t.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    return readKey(t, [&](Key& k) {
        values = k.values;
        return ERROR_SUCCESS;
    });
}

// Deletes the target key; `wholeTree` also when it has subkeys.
LONG deleteKey(const Target& t, bool wholeTree) {
    if (t.loc.path.size() == t.baseDepth && t.baseIsRoot) return ERROR_ACCESS_DENIED;  // a root itself
    // An override may lead to the top of a hive, where baseIsRoot is not set. There is no parent
    // to remove it from, and back() below needs a part.
    if (t.loc.path.empty()) return ERROR_ACCESS_DENIED;
    return changeHive(t.loc.hive, [&](Key& root, bool& changed) {
        Key* key = nullptr;
        LONG rc = findTarget(root, t, key);
        if (rc != ERROR_SUCCESS) return rc;
        if (!wholeTree && !key->subkeys.empty()) return ERROR_ACCESS_DENIED;
        // The parent is there for certain, because findTarget has just walked through it to the
        // key.
        find(root, t.loc.path, t.loc.path.size() - 1)->removeChild(t.loc.path.back());
        changed = true;
        return ERROR_SUCCESS;
    });
}

// The key itself stays. One that is already empty is no change, so the file is left alone.
LONG emptyKey(const Target& t) {
    return changeKey(t, false, [&](Key& k, bool& changed) {
        changed = !k.values.empty() || !k.subkeys.empty();
        k.values.clear();
        k.subkeys.clear();
        return ERROR_SUCCESS;
    });
}

}  // namespace

std::string registryFolder() {
    std::string root;
    // Read on each call, so setting the variable moves the stores at once, for open handles too.
    // Trailing slashes are dropped, but "/" alone is kept.
    if (getEnv("KELBOR_REGISTRY_ROOT", root) && !root.empty()) {
        while (root.size() > 1 && root.back() == '/') root.pop_back();
        return root;
    }
    std::string config = userConfigFolder();
    return config.empty() ? std::string() : config + "/registry";
}

// Names the root's own file whatever override is set. The classes root gives "", as its keys lie
// in the other two stores.
std::string registryStoreFile(HKEY root) {
    if (root == HKEY_LOCAL_MACHINE) return hiveFile(machineHive);
    if (root == HKEY_CURRENT_USER) return hiveFile(userHive);
    return {};
}

// `value` is left untouched on failure.
LONG regRead(HKEY key, const std::string& path, const std::string& name, RegValue& value) {
    Target t;
    LONG rc = locate(key, path.c_str(), t);
    Value v;
    if (rc == ERROR_SUCCESS) rc = queryValue(t, name, v);
    if (rc == ERROR_SUCCESS) value = RegValue{v.type, std::move(v.data)};
    return rc;
}

// Makes the key and its parents when they are missing, unlike RegSetValueEx, which needs an
// existing key.
LONG regWrite(HKEY key, const std::string& path, const std::string& name, const RegValue& value) {
    Target t;
    LONG rc = locate(key, path.c_str(), t);
    return rc == ERROR_SUCCESS ? setValue(t, true, name, value.type, value.data) : rc;
}

LONG regGetString(HKEY key, const std::string& path, const std::string& name, std::string& text) {
    RegValue v;
    LONG rc = regRead(key, path, name, v);
    if (rc != ERROR_SUCCESS) return rc;
    if (!isText(v.type)) return ERROR_UNSUPPORTED_TYPE;
    // Cut at the first NUL, so a REG_MULTI_SZ gives its first string; data without a NUL is taken
    // whole.
    text = v.data.substr(0, v.data.find('\0'));
    return ERROR_SUCCESS;
}

LONG regSetString(HKEY key, const std::string& path, const std::string& name, const std::string& text, DWORD type) {
    // The text is cut at its first NUL and closed with exactly one.
    return regWrite(key, path, name, RegValue{type, text.substr(0, text.find('\0')) + '\0'});
}

LONG regGetDword(HKEY key, const std::string& path, const std::string& name, DWORD& number) {
    RegValue v;
    LONG rc = regRead(key, path, name, v);
    if (rc != ERROR_SUCCESS) return rc;
    if (v.type != REG_DWORD || v.data.size() != 4) return ERROR_UNSUPPORTED_TYPE;
    std::memcpy(&number, v.data.data(), 4);
    return ERROR_SUCCESS;
}

LONG regSetDword(HKEY key, const std::string& path, const std::string& name, DWORD number) {
    return regWrite(key, path, name, RegValue{REG_DWORD, std::string(reinterpret_cast<const char*>(&number), 4)});
}

LONG regGetMultiString(HKEY key, const std::string& path, const std::string& name, std::vector<std::string>& texts) {
    RegValue v;
    LONG rc = regRead(key, path, name, v);
    if (rc != ERROR_SUCCESS) return rc;
    if (v.type != REG_MULTI_SZ) return ERROR_UNSUPPORTED_TYPE;
    // Cleared only after the type was found right, so the caller's list survives an error.
    texts.clear();
    for (size_t pos = 0; pos < v.data.size();) {  // up to the empty string that ends the list
        size_t z = v.data.find('\0', pos);
        if (z == pos) break;
        // Accepts a last string without its NUL; pos then lands beyond the end and the loop stops.
        if (z == std::string::npos) z = v.data.size();
        texts.push_back(v.data.substr(pos, z - pos));
        pos = z + 1;
    }
    return ERROR_SUCCESS;
}

LONG regSetMultiString(HKEY key, const std::string& path, const std::string& name,
                       const std::vector<std::string>& texts) {
    std::vector<std::string> parts;
    for (const auto& t : texts) {  // an empty or NUL-holding text would end the list early
        std::string p = t.substr(0, t.find('\0'));
        if (!p.empty()) parts.push_back(p);
    }
    return regWrite(key, path, name, RegValue{REG_MULTI_SZ, joinMulti(parts)});
}

LONG regDeleteValue(HKEY key, const std::string& path, const std::string& name) {
    Target t;
    LONG rc = locate(key, path.c_str(), t);
    return rc == ERROR_SUCCESS ? deleteValue(t, name) : rc;
}

// An empty path empties `key` but keeps it; otherwise the named key goes as well.
LONG regDeleteTree(HKEY key, const std::string& path) {
    return RegDeleteTree(key, path.empty() ? nullptr : path.c_str());
}

LONG regSubkeys(HKEY key, const std::string& path, std::vector<std::string>& names) {
    Target t;
    LONG rc = locate(key, path.c_str(), t);
    return rc == ERROR_SUCCESS ? listSubkeys(t, names) : rc;
}

LONG regValueNames(HKEY key, const std::string& path, std::vector<std::string>& names) {
    Target t;
    names.clear();
    LONG rc = locate(key, path.c_str(), t);
    std::vector<Value> values;
    if (rc == ERROR_SUCCESS) rc = listValues(t, values);
    for (const auto& v : values) names.push_back(v.name);
    return rc;
}

// False also when the store cannot be read or is damaged, not just when the key is missing.
bool regKeyExists(HKEY key, const std::string& path) {
    Target t;
    return locate(key, path.c_str(), t) == ERROR_SUCCESS &&
           readKey(t, [](Key&) { return ERROR_SUCCESS; }) == ERROR_SUCCESS;
}

// Handles still held by callers then give ERROR_INVALID_HANDLE, and the roots lead to their own
// hives again.
void regResetHandles() {
    HandleTable& tab = table();
    tab.open.clear();
    tab.overrides.clear();
}

}  // namespace plat

using plat::Target;

LSTATUS RegOpenKeyEx(HKEY hKey, const char* subKey, DWORD, REGSAM access, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = 0;
    Target t;
    LONG rc = plat::locate(hKey, subKey, t);
    // Reads the store just to see that the key exists; nothing of the tree is kept.
    if (rc == ERROR_SUCCESS) rc = plat::readKey(t, [](plat::Key&) { return ERROR_SUCCESS; });
    // t.loc names a real hive by now. `access` limits what later calls through this handle may do.
    if (rc == ERROR_SUCCESS) *result = plat::addHandle(t.loc, access);
    return rc;
}

LSTATUS RegCreateKeyEx(HKEY hKey, const char* subKey, DWORD, char*, DWORD, REGSAM access, const void*, PHKEY result,
                       DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = 0;
    Target t;
    LONG rc = plat::locate(hKey, subKey, t);
    if (rc != ERROR_SUCCESS) return rc;
    DWORD how = REG_OPENED_EXISTING_KEY;
    // Looks before changing, so that opening an existing key does not need a store that can be
    // written.
    rc = plat::readKey(t, [](plat::Key&) { return ERROR_SUCCESS; });
    if (rc == ERROR_FILE_NOT_FOUND) {
        // Another program may have made the key since the look above; changeKey checks again and
        // then sets `how` to opened rather than created.
        rc = plat::changeKey(
            t, true, [](plat::Key&, bool&) { return ERROR_SUCCESS; }, &how);
    }
    if (rc != ERROR_SUCCESS) return rc;
    if (disposition) *disposition = how;
    *result = plat::addHandle(t.loc, access);
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueEx(HKEY hKey, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    Target t;
    LONG rc = plat::locate(hKey, nullptr, t);
    plat::Value v;
    if (rc == ERROR_SUCCESS) rc = plat::queryValue(t, name ? name : "", v);
    return rc == ERROR_SUCCESS ? plat::copyData(v, type, data, size) : rc;
}

// Stores the bytes as given, adding no NUL to a text. With a deleted key behind the handle it
// fails instead of making the key again.
LSTATUS RegSetValueEx(HKEY hKey, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    if (!data && size > 0) return ERROR_INVALID_PARAMETER;
    Target t;
    LONG rc = plat::locate(hKey, nullptr, t);
    std::string bytes = data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    return rc == ERROR_SUCCESS ? plat::setValue(t, false, name ? name : "", type, bytes) : rc;
}

LSTATUS RegDeleteValue(HKEY hKey, const char* name) {
    Target t;
    LONG rc = plat::locate(hKey, nullptr, t);
    return rc == ERROR_SUCCESS ? plat::deleteValue(t, name ? name : "") : rc;
}

// Null is refused, but "" names the handle's own key and deletes it if it has no subkeys.
LSTATUS RegDeleteKey(HKEY hKey, const char* subKey) {
    if (!subKey) return ERROR_INVALID_PARAMETER;
    Target t;
    LONG rc = plat::locate(hKey, subKey, t);
    return rc == ERROR_SUCCESS ? plat::deleteKey(t, false) : rc;
}

LSTATUS RegDeleteTree(HKEY hKey, const char* subKey) {
    Target t;
    LONG rc = plat::locate(hKey, subKey, t);
    if (rc != ERROR_SUCCESS) return rc;
    return (!subKey || !*subKey) ? plat::emptyKey(t) : plat::deleteKey(t, true);
}

// Each call reads the store anew and counts in its present name order. Deleting subkey 0 moves the
// next one to 0, so a loop that deletes must keep asking for 0 or count down from the end.
LSTATUS RegEnumKeyEx(HKEY hKey, DWORD index, char* name, DWORD* nameSize, DWORD*, char* className, DWORD* classSize,
                     FILETIME* lastWrite) {
    if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
    Target t;
    std::vector<std::string> names;
    LONG rc = plat::locate(hKey, nullptr, t);
    if (rc == ERROR_SUCCESS) rc = plat::listSubkeys(t, names);
    if (rc != ERROR_SUCCESS) return rc;
    if (index >= names.size()) return ERROR_NO_MORE_ITEMS;
    rc = plat::copyName(names[index], name, nameSize);
    if (rc != ERROR_SUCCESS) return rc;
    // No class or time is stored for a key, so the class comes back empty and the time as zero.
    if (className && classSize && *classSize > 0) className[0] = '\0';
    if (classSize) *classSize = 0;
    if (lastWrite) *lastWrite = FILETIME{};
    return ERROR_SUCCESS;
}

LSTATUS RegEnumValue(HKEY hKey, DWORD index, char* name, DWORD* nameSize, DWORD*, DWORD* type, BYTE* data,
                     DWORD* size) {
    if (!name || !nameSize || (data && !size)) return ERROR_INVALID_PARAMETER;
    Target t;
    std::vector<plat::Value> values;
    LONG rc = plat::locate(hKey, nullptr, t);
    if (rc == ERROR_SUCCESS) rc = plat::listValues(t, values);
    if (rc != ERROR_SUCCESS) return rc;
    if (index >= values.size()) return ERROR_NO_MORE_ITEMS;
    rc = plat::copyName(values[index].name, name, nameSize);
    // The name is already copied when the data turns out not to fit. *nameSize then holds the
    // length without the NUL, so the caller must set it back to the buffer's size before trying
    // again.
    return rc == ERROR_SUCCESS ? plat::copyData(values[index], type, data, size) : rc;
}

LSTATUS RegCloseKey(HKEY hKey) {
    // Roots are not in the table; closing one does nothing and leaves its override in place.
    if (plat::isRootKey(hKey)) return ERROR_SUCCESS;
    return plat::table().open.erase(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegOverridePredefKey(HKEY hKey, HKEY newKey) {
    if (!plat::isRootKey(hKey)) return ERROR_INVALID_HANDLE;
    plat::HandleTable& tab = plat::table();
    if (!newKey) {
        tab.overrides.erase(hKey);
        return ERROR_SUCCESS;
    }
    Target t;
    LONG rc = plat::locate(newKey, nullptr, t);
    if (rc != ERROR_SUCCESS) return rc;
    // Keeps a copy of the place, so `newKey` may be closed afterwards. If `newKey` is a root with
    // an override, the place it leads to now is what counts, not where it leads later.
    tab.overrides[hKey] = t.loc;
    return ERROR_SUCCESS;
}
