#include "platform/maker/aliasstore.h"

#include "platform/base/atomicfile.h"
#include "platform/base/textescape.h"

#include <cerrno>
#include <charconv>
#include <cstring>

namespace aliasvc {

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool tooLong(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    return a.size() > maxFieldBytes || b.size() > maxFieldBytes || c.size() > maxFieldBytes;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && (isBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

template <typename Number>
bool readNumber(std::string_view text, Number& value) {
    if (text.empty() || text.size() > 19) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string errnoText(int error) { return std::strerror(error); }

}  // namespace

// --- AliasTables -------------------------------------------------------------------------------

namespace {

// FNV-1a over the upper-case form of `name`.
std::uint64_t hashName(std::string_view name) {
    std::uint64_t h = 14695981039346656037ull;
    for (char c : name) h = (h ^ static_cast<unsigned char>(upper(c))) * 1099511628211ull;
    return h ^ (h >> 29);
}

// `stored` is in upper case already.
bool sameName(std::string_view stored, std::string_view name) {
    if (stored.size() != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (stored[i] != upper(name[i])) return false;
    return true;
}

}  // namespace

namespace {

constexpr std::uint64_t offsetMask = (std::uint64_t(1) << 40) - 1;
constexpr std::uint64_t tagMask = ~offsetMask;

std::size_t readLength(const std::string& arena, std::size_t at) {
    return static_cast<unsigned char>(arena[at]) | (std::size_t(static_cast<unsigned char>(arena[at + 1])) << 8);
}

void appendLength(std::string& arena, std::size_t length) {
    arena += char(length & 0xff);
    arena += char((length >> 8) & 0xff);
}

}  // namespace

void AliasTables::NameIndex::grow() {
    const std::size_t capacity = slots_.empty() ? 64 : slots_.size() * 2;
    std::vector<std::uint64_t> slots(capacity, 0);
    for (std::uint64_t slot : slots_) {
        if (slot == 0) continue;
        const std::size_t offset = (slot & offsetMask) - 1;
        const std::string_view key = std::string_view(arena_).substr(offset + 6, readLength(arena_, offset));
        std::size_t at = hashName(key) & (capacity - 1);
        while (slots[at] != 0) at = (at + 1) & (capacity - 1);
        slots[at] = slot;
    }
    slots_.swap(slots);
}

void AliasTables::NameIndex::insert(std::string_view key, std::string_view value, std::string_view extra) {
    if (find(key, nullptr, nullptr)) return;
    if ((count_ + 1) * 2 > slots_.size()) grow();
    const std::uint64_t h = hashName(key);
    std::size_t at = h & (slots_.size() - 1);
    while (slots_[at] != 0) at = (at + 1) & (slots_.size() - 1);
    slots_[at] = (h & tagMask) | (arena_.size() + 1);
    appendLength(arena_, key.size());
    appendLength(arena_, value.size());
    appendLength(arena_, extra.size());
    arena_.append(key).append(value).append(extra);
    ++count_;
}

bool AliasTables::NameIndex::find(std::string_view name, std::string_view* value, std::string_view* extra) const {
    if (slots_.empty()) return false;
    const std::uint64_t h = hashName(name);
    for (std::size_t at = h & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
        const std::uint64_t slot = slots_[at];
        if (slot == 0) return false;
        if ((slot & tagMask) != (h & tagMask)) continue;
        const std::size_t offset = (slot & offsetMask) - 1;
        const std::size_t keyLength = readLength(arena_, offset);
        const std::size_t valueLength = readLength(arena_, offset + 2);
        const std::string_view record = std::string_view(arena_).substr(offset + 6);
        if (!sameName(record.substr(0, keyLength), name)) continue;
        if (value) *value = record.substr(keyLength, valueLength);
        if (extra) *extra = record.substr(keyLength + valueLength, readLength(arena_, offset + 4));
        return true;
    }
}

void AliasTables::NameIndex::clear() {
    arena_.clear();
    arena_.shrink_to_fit();
    count_ = 0;
    slots_.clear();
    slots_.shrink_to_fit();
}

std::string AliasTables::key(std::string_view name) const {
    std::string k = scopes_.empty() ? std::string() : scopes_.back();
    k.reserve(k.size() + name.size());
    for (char c : name) k += upper(c);
    return k;
}

void AliasTables::journalLine(std::initializer_list<std::string_view> fields) {
    if (!journal) return;
    bool first = true;
    for (std::string_view f : fields) {
        if (!first) *journal += '\t';
        first = false;
        plat::appendEscapedField(*journal, f);
    }
    *journal += '\n';
}

int AliasTables::addDevice(std::string_view device, std::string_view reference, std::string_view model) {
    if (tooLong(device, reference, model)) return EINVAL;
    devices_.insert(key(reference), device);
    if (model.empty())
        journalLine({"device", device, reference});
    else
        journalLine({"device", device, reference, model});
    ++records_;
    return 0;
}

int AliasTables::addPin(std::string_view reference, std::string_view pin, std::string_view node) {
    if (tooLong(reference, pin, node)) return EINVAL;
    std::string k = key(reference);
    k += ':';
    for (char c : pin) k += upper(c);
    pins_.insert(k, node, pin);
    journalLine({"pin", reference, pin, node});
    ++records_;
    return 0;
}

int AliasTables::addNet(std::string_view net, std::string_view node) {
    if (tooLong(net, node)) return EINVAL;
    nets_.insert(key(net), node);
    journalLine({"net", net, node});
    ++records_;
    return 0;
}

int AliasTables::beginScope(std::string_view name, long pinCount) {
    if (tooLong(name) || pinCount < 0 || scopes_.size() >= std::size_t(maxScopeDepth)) return EINVAL;
    std::string prefix = key(name);
    prefix += '.';
    scopes_.push_back(std::move(prefix));
    journalLine({"subckt", name, std::to_string(pinCount)});
    ++records_;
    return 0;
}

int AliasTables::endScope() {
    if (scopes_.empty()) return EINVAL;
    scopes_.pop_back();
    journalLine({"ends"});
    ++records_;
    return 0;
}

bool AliasTables::lookup(std::string_view name, LookupKind kind, std::string& out) const {
    const NameIndex& index = kind == LookupKind::deviceOfPart ? devices_ : kind == LookupKind::nodeOfNet ? nets_ : pins_;
    std::string_view value;
    if (!index.find(name, &value, nullptr)) return false;
    out.assign(value);
    return true;
}

bool AliasTables::terminal(std::string_view pin, std::string& out) const {
    std::string_view terminal;
    if (!pins_.find(pin, nullptr, &terminal)) return false;
    out.assign(terminal);
    return true;
}

void AliasTables::clear() {
    devices_.clear();
    nets_.clear();
    pins_.clear();
    scopes_.clear();
    records_ = 0;
}

// --- The reader --------------------------------------------------------------------------------

bool parseAliasFile(std::string_view bytes, AliasTables& out, int& errorLine, std::string& error) {
    out.clear();
    std::string* journal = out.journal;
    out.journal = nullptr;
    errorLine = 0;
    error.clear();
    auto fail = [&](int line, std::string what) {
        out.clear();
        out.journal = journal;
        errorLine = line;
        error = std::move(what);
        return false;
    };
    if (bytes.size() > maxAliasFileBytes) return fail(0, "the file is larger than 1 GiB");
    if (bytes.empty()) return fail(0, "the file is empty");

    std::vector<std::string_view> fields;
    std::vector<std::string> values;
    bool header = false, ended = false;
    int line = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        std::string_view text = bytes.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? bytes.size() : nl + 1;
        if (line == 2147483647) return fail(0, "the file has too many lines");
        ++line;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (!header) {
            if (text != "aliases\t1") {
                if (text.substr(0, 8) == "aliases\t") return fail(line, "the format version is not 1");
                return fail(line, "the file does not begin with the line \"aliases\" 1: not an alias file");
            }
            header = true;
            continue;
        }
        if (trim(text).empty() || text.front() == '#') continue;
        if (ended) return fail(line, "a record follows the \"end\" line");

        fields.clear();
        std::size_t start = 0;
        for (;;) {
            std::size_t tab = text.find('\t', start);
            fields.push_back(text.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        std::string_view kind = fields[0];
        values.resize(fields.size());
        for (std::size_t i = 1; i < fields.size(); ++i) {
            if (fields[i].size() > 2 * maxFieldBytes) return fail(line, "a field is longer than 4096 bytes");
            if (!plat::unescapeField(fields[i], values[i])) return fail(line, "a backslash escapes nothing known");
            if (values[i].size() > maxFieldBytes) return fail(line, "a field is longer than 4096 bytes");
        }
        auto fieldCount = [&](std::size_t least, std::size_t most) {
            return fields.size() >= least + 1 && fields.size() <= most + 1;
        };
        int status = 0;
        if (kind == "device") {
            if (!fieldCount(2, 3) || values[1].empty() || values[2].empty())
                return fail(line, "a device record needs a device and a part reference");
            status = out.addDevice(values[1], values[2], fields.size() > 3 ? std::string_view(values[3]) : std::string_view());
        } else if (kind == "pin") {
            if (!fieldCount(3, 3) || values[1].empty() || values[2].empty() || values[3].empty())
                return fail(line, "a pin record needs a part reference, a pin and a node");
            status = out.addPin(values[1], values[2], values[3]);
        } else if (kind == "net") {
            if (!fieldCount(2, 2) || values[1].empty() || values[2].empty())
                return fail(line, "a net record needs a net name and a node");
            status = out.addNet(values[1], values[2]);
        } else if (kind == "subckt") {
            long count = 0;
            if (!fieldCount(2, 2) || values[1].empty() || !readNumber(values[2], count) || count > 1000000000L)
                return fail(line, "a subckt record needs a name and a pin count");
            if (out.openScopes() >= maxScopeDepth) return fail(line, "subcircuits are nested more than 64 deep");
            status = out.beginScope(values[1], count);
        } else if (kind == "ends") {
            if (fields.size() != 1) return fail(line, "an ends record has no fields");
            if (out.openScopes() == 0) return fail(line, "\"ends\" without a subcircuit");
            status = out.endScope();
        } else if (kind == "end") {
            unsigned long long count = 0;
            if (!fieldCount(1, 1) || !readNumber(values[1], count))
                return fail(line, "the end record needs the number of records");
            if (count != out.records())
                return fail(line, "the file holds " + std::to_string(out.records()) +
                                      " records where its end line counts " + std::to_string(count));
            if (out.openScopes() != 0) return fail(line, "a subcircuit is not ended");
            ended = true;
        } else {
            return fail(line, "unknown record \"" + std::string(kind.substr(0, 40)) + "\"");
        }
        if (status != 0) return fail(line, "the record cannot be kept");
    }
    if (!header) return fail(0, "the file is empty");
    if (!ended) return fail(0, "the file ends before its \"end\" line (cut short?)");
    out.journal = journal;
    return true;
}

// --- AliasStore --------------------------------------------------------------------------------

AliasStore::~AliasStore() {
    if (mode_ == 'w') close();
}

void AliasStore::reset() {
    tables_.clear();
    tables_.journal = nullptr;
    text_.clear();
    text_.shrink_to_fit();
    mode_ = 0;
}

int AliasStore::open(const std::string& path, std::string_view mode) {
    if (mode_) close();
    error_.clear();
    path_ = path;
    if (mode == "w") {
        text_ = "aliases\t1\n# written by the alias store; one record a line, fields separated by TAB\n";
        tables_.journal = &text_;
        mode_ = 'w';
        return 0;
    }
    if (mode != "r") {
        error_ = "unknown open mode for the alias file \"" + path + "\"";
        return EINVAL;
    }
    std::string bytes;
    if (int rc = plat::readWholeFile(path, bytes); rc != 0) {
        error_ = "cannot read the alias file \"" + path + "\": " + errnoText(rc);
        return rc;
    }
    int line = 0;
    std::string what;
    if (!parseAliasFile(bytes, tables_, line, what)) {
        error_ = "the alias file \"" + path + "\" is damaged";
        if (line > 0) error_ += " at line " + std::to_string(line);
        error_ += ": " + what + "; it was not read";
        return EINVAL;
    }
    mode_ = 'r';
    return 0;
}

int AliasStore::close() {
    int rc = 0;
    if (mode_ == 'w') {
        while (tables_.openScopes() > 0) tables_.endScope();
        text_ += "end\t" + std::to_string(tables_.records()) + "\n";
        rc = plat::writeFileAtomic(path_, text_, plat::NewFile::followUmask);
        error_ = rc == 0 ? std::string() : "cannot write the alias file \"" + path_ + "\": " + errnoText(rc);
    }
    reset();
    return rc;
}

int AliasStore::addDevice(std::string_view device, std::string_view reference, std::string_view model,
                          const std::vector<std::string>& pins, const std::vector<std::string>& nodes) {
    if (mode_ != 'w') return EBADF;
    if (device.empty() || reference.empty()) return EINVAL;
    int status = tables_.addDevice(device, reference, model);
    for (std::size_t i = 0; i < pins.size() && i < nodes.size(); ++i) {
        if (pins[i].empty() || nodes[i].empty()) continue;
        if (int rc = tables_.addPin(reference, pins[i], nodes[i]); rc != 0 && status == 0) status = rc;
    }
    return status;
}

int AliasStore::addNet(std::string_view net, std::string_view node) {
    if (mode_ != 'w') return EBADF;
    if (net.empty() || node.empty()) return EINVAL;
    return tables_.addNet(net, node);
}

int AliasStore::beginSubcircuit(std::string_view name, int pinCount) {
    if (mode_ != 'w') return EBADF;
    if (name.empty()) return EINVAL;
    return tables_.beginScope(name, pinCount);
}

int AliasStore::endSubcircuit() {
    if (mode_ != 'w') return EBADF;
    return tables_.endScope();
}

int AliasStore::addText(std::string_view text) {
    if (mode_ != 'w') return EBADF;
    int status = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line = trim(text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        if (line.empty()) continue;
        std::size_t blank = 0;
        while (blank < line.size() && !isBlank(line[blank])) ++blank;
        std::string_view device = line.substr(0, blank);
        std::string_view rest = trim(line.substr(blank));
        std::size_t open = rest.find('(');
        std::size_t close = rest.rfind(')');
        std::string_view reference = open == std::string_view::npos ? std::string_view() : trim(rest.substr(0, open));
        if (device.empty() || reference.empty() || close == std::string_view::npos || close < open ||
            !trim(rest.substr(close + 1)).empty()) {
            if (status == 0) status = EINVAL;
            continue;
        }
        std::vector<std::string> pins, nodes;
        std::string_view pairs = rest.substr(open + 1, close - open - 1);
        bool sound = true;
        std::size_t p = 0;
        while (p < pairs.size()) {
            while (p < pairs.size() && isBlank(pairs[p])) ++p;
            std::size_t e = p;
            while (e < pairs.size() && !isBlank(pairs[e])) ++e;
            if (e == p) break;
            std::string_view pair = pairs.substr(p, e - p);
            p = e;
            std::size_t eq = pair.find('=');
            if (eq == 0 || eq == std::string_view::npos || eq + 1 == pair.size()) {
                sound = false;
                continue;
            }
            pins.emplace_back(pair.substr(0, eq));
            nodes.emplace_back(pair.substr(eq + 1));
        }
        int rc = addDevice(device, reference, {}, pins, nodes);
        if (!sound && rc == 0) rc = EINVAL;
        if (rc != 0 && status == 0) status = rc;
    }
    return status;
}

bool AliasStore::lookup(std::string_view name, LookupKind kind, std::string& out) const {
    return mode_ != 0 && tables_.lookup(name, kind, out);
}

bool AliasStore::lookupTerminal(std::string_view pin, std::string& out) const {
    return mode_ != 0 && tables_.terminal(pin, out);
}

std::unique_ptr<AliasStore> createAliasInterface() { return std::make_unique<AliasStore>(); }

}  // namespace aliasvc
