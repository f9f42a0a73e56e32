#include "platform/maker/aliasstore.h"

#include "platform/base/atomicfile.h"
#include "platform/base/smallcopy.h"
#include "platform/base/textescape.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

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

constexpr std::uint64_t lowBytes = 0x0101010101010101ull;
constexpr std::uint64_t highBits = lowBytes * 0x80;

// Eight bytes at once with the ASCII letters a-z in upper case (bytes above 127 as they are).
inline std::uint64_t upper8(std::uint64_t x) {
    const std::uint64_t seven = x & ~highBits;
    const std::uint64_t fromA = seven + lowBytes * (0x80 - 'a');      // high bit: at least 'a'
    const std::uint64_t pastZ = seven + lowBytes * (0x80 - 'z' - 1);  // high bit: above 'z'
    return x ^ ((fromA & ~pastZ & ~x & highBits) >> 2);
}

// Up to eight bytes of `s` from `at`, the missing ones zero.
inline std::uint64_t word(std::string_view s, std::size_t at) {
    std::uint64_t w = 0;
    // A whole word is one load; only the last, short one is copied byte by byte.
    if (s.size() - at >= 8) std::memcpy(&w, s.data() + at, 8);
    else std::memcpy(&w, s.data() + at, s.size() - at);
    return w;
}

// The high bit of every byte of `x` below `n` (n at most 128) set; a byte above a marked one may be
// marked too (the borrow), so callers look at each marked byte. Bytes of 128 and more never are.
inline std::uint64_t bytesBelow(std::uint64_t x, unsigned n) { return (x - lowBytes * n) & ~x & highBits; }

// The high bit of every byte of `x` that may be a character the file escapes: none marked means
// none is one (a byte below 14, or '\\': see bytesBelow).
inline std::uint64_t escapeSuspects(std::uint64_t x) {
    return bytesBelow(x, 14) | bytesBelow(x ^ (lowBytes * '\\'), 1);
}

// The characters the file escapes.
constexpr auto escapedChar = [] {
    std::array<bool, 256> escaped{};
    escaped['\\'] = escaped['\t'] = escaped['\n'] = escaped['\r'] = true;
    return escaped;
}();

// Whether the eight bytes hold a character the file escapes: every byte below 14 or equal to '\\'
// is looked at closely, the others pass at once.
inline bool wordMayNeedEscape(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    std::uint64_t marks = escapeSuspects(w);
    while (marks) {
        if (escapedChar[static_cast<unsigned char>(p[__builtin_ctzll(marks) / 8])]) return true;
        marks &= marks - 1;
    }
    return false;
}

// Whether the text holds a character the file escapes ('\\', TAB, LF, CR): a short text byte by
// byte (most fields are a few bytes), a longer one eight bytes a step, its last eight bytes last
// (they may overlap the step before: looked at twice, answered alike).
inline bool mayNeedEscape(std::string_view s) {
    const char* p = s.data();
    const std::size_t n = s.size();
    if (n < 8) {
        if (n < 4) {
            for (std::size_t i = 0; i < n; ++i)
                if (escapedChar[static_cast<unsigned char>(p[i])]) return true;
            return false;
        }
        // Four to seven bytes: its first four and its last four (they may overlap) as one word.
        char both[8];
        std::memcpy(both, p, 4);
        std::memcpy(both + 4, p + n - 4, 4);
        return wordMayNeedEscape(both);
    }
    std::size_t at = 0;
    for (; at + 8 <= n; at += 8)
        if (wordMayNeedEscape(p + at)) return true;
    return at < n && wordMayNeedEscape(p + n - 8);
}

// Copies `text` as plat::copySmall does, and adds to `suspects` the marks of its bytes that may need
// escaping (see escapeSuspects), read from the words the copy loads (a text of three bytes and
// fewer: a mark where one does): none added means none does. A text longer than sixteen bytes is
// looked at as mayNeedEscape does.
[[gnu::always_inline]] inline char* copyNoting(char* to, std::string_view text, std::uint64_t& suspects) {
    const char* from = text.data();
    const std::size_t n = text.size();
    if (n >= 8) {
        if (n > 16) {
            std::memcpy(to, from, n);
            if (mayNeedEscape(text)) suspects |= highBits;
            return to + n;
        }
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
        suspects |= escapeSuspects(head) | escapeSuspects(tail);
    } else if (n >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
        suspects |= escapeSuspects(head | (std::uint64_t{tail} << 32));
    } else if (n) {
        // One to three bytes: the first, the middle and the last, each looked up.
        const unsigned char first = from[0], middle = from[n / 2], last = from[n - 1];
        to[0] = char(first);
        to[n / 2] = char(middle);
        to[n - 1] = char(last);
        suspects |= escapedChar[first] | escapedChar[middle] | escapedChar[last];
    }
    return to + n;
}

// The hash of the upper-case form of `name`, eight bytes a step.
std::uint64_t hashName(std::string_view name) {
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ name.size();
    for (std::size_t at = 0; at < name.size(); at += 8) {
        h ^= upper8(word(name, at));
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 29);
}

// `stored` is in upper case already.
bool sameName(std::string_view stored, std::string_view name) {
    if (stored.size() != name.size()) return false;
    for (std::size_t at = 0; at < name.size(); at += 8)
        if (word(stored, at) != upper8(word(name, at))) return false;
    return true;
}

constexpr std::uint64_t offsetMask = (std::uint64_t(1) << 40) - 1;
constexpr std::uint64_t tagMask = ~offsetMask;
// A block holds many records (a record is at most three fields and six bytes of lengths).
constexpr std::size_t blockBytes = std::size_t(1) << 16;
static_assert(6 + 3 * maxFieldBytes <= blockBytes);

std::size_t readLength(const char* at) {
    return static_cast<unsigned char>(at[0]) | (std::size_t(static_cast<unsigned char>(at[1])) << 8);
}

void writeLength(char* at, std::size_t length) {
    at[0] = char(length & 0xff);
    at[1] = char((length >> 8) & 0xff);
}

// The slot where a probe for `hash` begins, in a table of `capacity` slots (any size).
inline std::size_t homeSlot(std::uint64_t hash, std::size_t capacity) {
    return static_cast<std::size_t>((static_cast<unsigned __int128>(hash << 24) * capacity) >> 64);
}

}  // namespace

AliasTables::NameIndex::Record AliasTables::NameIndex::recordAt(std::uint64_t offset) const {
    const char* at = blocks_[offset / blockBytes].get() + offset % blockBytes;
    const std::size_t k = readLength(at), v = readLength(at + 2), e = readLength(at + 4);
    return {{at + 6, k}, {at + 6 + k, v}, {at + 6 + k + v, e}};
}

void AliasTables::NameIndex::insert(std::string_view key, std::string_view value, std::string_view extra) {
    const std::size_t size = 6 + key.size() + value.size() + extra.size();
    if (blocks_.empty() || used_.back() + size > blockBytes) {
        blocks_.push_back(std::make_unique<char[]>(blockBytes));
        used_.push_back(0);
    }
    char* at = blocks_.back().get() + used_.back();
    writeLength(at, key.size());
    writeLength(at + 2, value.size());
    writeLength(at + 4, extra.size());
    at += 6;
    for (std::string_view text : {key, value, extra}) {
        if (!text.empty()) std::memcpy(at, text.data(), text.size());  // an empty view may have no data
        at += text.size();
    }
    used_.back() += static_cast<std::uint32_t>(size);
    ++added_;
}

// False when the key is there already (the first record of a name is the one kept).
bool AliasTables::NameIndex::placeOne(std::uint64_t offset, std::uint64_t hash) const {
    const std::size_t capacity = slots_.size();
    const std::string_view key = recordAt(offset).key;
    for (std::size_t at = homeSlot(hash, capacity);; at = at + 1 == capacity ? 0 : at + 1) {
        const std::uint64_t slot = slots_[at];
        if (slot == 0) {
            slots_[at] = (hash & tagMask) | (offset + 1);
            return true;
        }
        if ((slot & tagMask) == (hash & tagMask) && recordAt((slot & offsetMask) - 1).key == key) return false;
    }
}

void AliasTables::NameIndex::place() const {
    if (placed_ == added_) return;
    // At most two thirds of the slots in use. A table too small is made anew for every record,
    // sized for all of them at once: reading a file places every record in one go.
    if (added_ * 3 > slots_.size() * 2) {
        const std::size_t capacity = std::max<std::size_t>({added_ + added_ / 2 + 16, slots_.size() * 2});
        std::vector<std::uint64_t>().swap(slots_);
        slots_.assign(capacity, 0);
        placed_ = 0;
        nextToPlace_ = 0;
    }
    std::uint64_t offset = nextToPlace_;
    for (; placed_ < added_; ++placed_) {
        if (offset % blockBytes >= used_[offset / blockBytes]) offset = (offset / blockBytes + 1) * blockBytes;
        const Record r = recordAt(offset);
        placeOne(offset, hashName(r.key));
        offset += 6 + r.key.size() + r.value.size() + r.extra.size();
    }
    nextToPlace_ = offset;
}

bool AliasTables::NameIndex::find(std::string_view name, std::string_view* value, std::string_view* extra) const {
    place();
    if (slots_.empty()) return false;
    const std::uint64_t h = hashName(name);
    const std::size_t capacity = slots_.size();
    for (std::size_t at = homeSlot(h, capacity);; at = at + 1 == capacity ? 0 : at + 1) {
        const std::uint64_t slot = slots_[at];
        if (slot == 0) return false;
        if ((slot & tagMask) != (h & tagMask)) continue;
        const Record r = recordAt((slot & offsetMask) - 1);
        if (!sameName(r.key, name)) continue;
        if (value) *value = r.value;
        if (extra) *extra = r.extra;
        return true;
    }
}

void AliasTables::NameIndex::clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    used_.clear();
    used_.shrink_to_fit();
    added_ = placed_ = 0;
    nextToPlace_ = 0;
    std::vector<std::uint64_t>().swap(slots_);
}

std::string AliasTables::key(std::string_view name) const {
    std::string k = scopes_.empty() ? std::string() : scopes_.back();
    k.reserve(k.size() + name.size());
    for (char c : name) k += upper(c);
    return k;
}

namespace {

// Appends the fields as one line of the file, none of them holding a character to escape.
void appendPlainLine(std::string& out, std::initializer_list<std::string_view> fields, std::size_t size) {
    const std::size_t at = out.size();
    out.resize(at + size);
    char* p = out.data() + at;
    bool first = true;
    for (std::string_view f : fields) {
        if (!first) *p++ = '\t';
        first = false;
        p = plat::copySmall(p, f.data(), f.size());
    }
    *p = '\n';
}

}  // namespace

void AliasTables::journalLine(std::initializer_list<std::string_view> fields) {
    if (!journal) return;
    // A netlist run journals hundreds of thousands of records, whose fields seldom hold a
    // character to escape: such a line is measured, checked eight bytes at a time and copied in
    // one go.
    std::size_t size = fields.size();  // the TABs and the LF
    bool toEscape = false;
    for (std::string_view f : fields) {
        size += f.size();
        toEscape = toEscape || mayNeedEscape(f);
    }
    if (!toEscape) {
        appendPlainLine(*journal, fields, size);
        return;
    }
    bool first = true;
    for (std::string_view f : fields) {
        if (!first) *journal += '\t';
        first = false;
        plat::appendEscapedField(*journal, f);
    }
    *journal += '\n';
}

int AliasTables::addEntry(std::string_view device, std::string_view reference, const AliasPin* pins,
                          std::size_t count) {
    // The device line and its pin lines in one go, when none of them is left out and nothing is
    // indexed: the fields are looked at for characters to escape as they are copied, and only an
    // entry with a byte that may be one is looked at closely (one that is goes record by record).
    bool whole = journal && !indexing && !tooLong(device, reference);
    std::size_t size = 0;
    for (std::size_t i = 0; whole && i < count; ++i) {
        const AliasPin& p = pins[i];
        whole = !p.pin.empty() && !p.node.empty() && !tooLong(p.pin, p.node);
        size += 7 + reference.size() + p.pin.size() + p.node.size();  // "pin", three TABs and the LF
    }
    if (whole) {
        std::string& out = *journal;
        const std::size_t at = out.size();
        size += 9 + device.size() + reference.size();  // "device", two TABs and the LF
        out.resize(at + size);
        char* o = out.data() + at;
        std::uint64_t suspects = 0;
        const auto put = [&o](std::string_view text) { o = plat::copySmall(o, text.data(), text.size()); };
        put("device\t");
        o = copyNoting(o, device, suspects);
        *o++ = '\t';
        o = copyNoting(o, reference, suspects);
        *o++ = '\n';
        // Each pin line begins "pin", the reference and a TAB: the first is made, the others copied.
        const char* const prefix = o;
        const std::size_t prefixSize = 5 + reference.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i == 0) {
                put("pin\t");
                put(reference);
                *o++ = '\t';
            } else {
                o = plat::copySmall(o, prefix, prefixSize);
            }
            o = copyNoting(o, pins[i].pin, suspects);
            *o++ = '\t';
            o = copyNoting(o, pins[i].node, suspects);
            *o++ = '\n';
        }
        bool plain = !suspects;
        if (!plain) {
            plain = !mayNeedEscape(device) && !mayNeedEscape(reference);
            for (std::size_t i = 0; plain && i < count; ++i)
                plain = !mayNeedEscape(pins[i].pin) && !mayNeedEscape(pins[i].node);
        }
        if (plain) {
            records_ += 1 + count;
            return 0;
        }
        out.resize(at);
    }
    int status = addDevice(device, reference);
    for (std::size_t i = 0; i < count; ++i) {
        const int rc =
            pins[i].pin.empty() || pins[i].node.empty() ? EINVAL : addPin(reference, pins[i].pin, pins[i].node);
        if (rc != 0 && status == 0) status = rc;
    }
    return status;
}

int AliasTables::addDevice(std::string_view device, std::string_view reference, std::string_view model) {
    if (tooLong(device, reference, model)) return EINVAL;
    if (indexing) devices_.insert(key(reference), device);
    if (devices) devices->push_back({key(device), key(reference), {}});
    if (model.empty()) journalLine({"device", device, reference});
    else journalLine({"device", device, reference, model});
    ++records_;
    return 0;
}

int AliasTables::addPin(std::string_view reference, std::string_view pin, std::string_view node) {
    if (tooLong(reference, pin, node)) return EINVAL;
    if (indexing) {
        std::string k = key(reference);
        k += ':';
        for (char c : pin) k += upper(c);
        pins_.insert(k, node, pin);
    }
    if (devices) {
        const std::string owner = key(reference);
        for (auto d = devices->rbegin(); d != devices->rend(); ++d)
            if (d->reference == owner) {
                std::string& name = d->pins.emplace_back();
                for (char c : pin) name += upper(c);
                break;
            }
    }
    journalLine({"pin", reference, pin, node});
    ++records_;
    return 0;
}

int AliasTables::addNet(std::string_view net, std::string_view node) {
    if (tooLong(net, node)) return EINVAL;
    if (indexing) nets_.insert(key(net), node);
    ++records_;
    if (!journal) return 0;
    // A run journals a line for every name of every net: it is put together in place, looked at for
    // characters to escape as it is copied (see addEntry), and made anew escaped when it needs to be.
    std::string& out = *journal;
    const std::size_t at = out.size();
    out.resize(at + 6 + net.size() + node.size());  // "net", two TABs and the LF
    char* o = out.data() + at;
    std::memcpy(o, "net\t", 4);
    o += 4;
    std::uint64_t suspects = 0;
    o = copyNoting(o, net, suspects);
    *o++ = '\t';
    o = copyNoting(o, node, suspects);
    *o = '\n';
    if (suspects && (mayNeedEscape(net) || mayNeedEscape(node))) {
        out.resize(at);
        journalLine({"net", net, node});
    }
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
    const NameIndex& index = kind == LookupKind::deviceOfPart ? devices_
                             : kind == LookupKind::nodeOfNet  ? nets_
                                                              : pins_;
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

namespace {

// The records of an alias file, line by line: the same reader takes a file's bytes held whole, a
// file read in blocks, and the lines a store open for writing has written so far.
class RecordReader {
public:
    explicit RecordReader(AliasTables& out) : out_(out) {}

    // One line, without its LF. False at the first fault (`errorLine` and `error` say which).
    bool line(std::string_view text) {
        if (lines_ == 2147483647) return fail(0, "the file has too many lines");
        ++lines_;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (!header_) {
            if (text != "aliases\t1") {
                if (text.substr(0, 8) == "aliases\t") return fail(lines_, "the format version is not 1");
                return fail(lines_, "the file does not begin with the line \"aliases\" 1: not an alias file");
            }
            header_ = true;
            return true;
        }
        if (trim(text).empty() || text.front() == '#') return true;
        if (ended_) return fail(lines_, "a record follows the \"end\" line");

        fields_.clear();
        std::size_t start = 0;
        for (;;) {
            std::size_t tab = text.find('\t', start);
            fields_.push_back(text.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        std::string_view kind = fields_[0];
        if (values_.size() < fields_.size()) values_.resize(fields_.size());
        for (std::size_t i = 1; i < fields_.size(); ++i) {
            if (fields_[i].size() > 2 * maxFieldBytes) return fail(lines_, "a field is longer than 4096 bytes");
            if (!plat::unescapeField(fields_[i], values_[i])) return fail(lines_, "a backslash escapes nothing known");
            if (values_[i].size() > maxFieldBytes) return fail(lines_, "a field is longer than 4096 bytes");
        }
        auto fieldCount = [&](std::size_t least, std::size_t most) {
            return fields_.size() >= least + 1 && fields_.size() <= most + 1;
        };
        int status = 0;
        if (kind == "device") {
            if (!fieldCount(2, 3) || values_[1].empty() || values_[2].empty())
                return fail(lines_, "a device record needs a device and a part reference");
            status = out_.addDevice(values_[1], values_[2],
                                    fields_.size() > 3 ? std::string_view(values_[3]) : std::string_view());
        } else if (kind == "pin") {
            if (!fieldCount(3, 3) || values_[1].empty() || values_[2].empty() || values_[3].empty())
                return fail(lines_, "a pin record needs a part reference, a pin and a node");
            status = out_.addPin(values_[1], values_[2], values_[3]);
        } else if (kind == "net") {
            if (!fieldCount(2, 2) || values_[1].empty() || values_[2].empty())
                return fail(lines_, "a net record needs a net name and a node");
            status = out_.addNet(values_[1], values_[2]);
        } else if (kind == "subckt") {
            long count = 0;
            if (!fieldCount(2, 2) || values_[1].empty() || !readNumber(values_[2], count) || count > 1000000000L)
                return fail(lines_, "a subckt record needs a name and a pin count");
            if (out_.openScopes() >= maxScopeDepth) return fail(lines_, "subcircuits are nested more than 64 deep");
            status = out_.beginScope(values_[1], count);
        } else if (kind == "ends") {
            if (fields_.size() != 1) return fail(lines_, "an ends record has no fields");
            if (out_.openScopes() == 0) return fail(lines_, "\"ends\" without a subcircuit");
            status = out_.endScope();
        } else if (kind == "end") {
            unsigned long long count = 0;
            if (!fieldCount(1, 1) || !readNumber(values_[1], count))
                return fail(lines_, "the end record needs the number of records");
            if (count != out_.records())
                return fail(lines_, "the file holds " + std::to_string(out_.records()) +
                                        " records where its end line counts " + std::to_string(count));
            if (out_.openScopes() != 0) return fail(lines_, "a subcircuit is not ended");
            ended_ = true;
        } else {
            return fail(lines_, "unknown record \"" + std::string(kind.substr(0, 40)) + "\"");
        }
        if (status != 0) return fail(lines_, "the record cannot be kept");
        return true;
    }

    // After the last line: false for a file without its header or its "end" line.
    bool finish() {
        if (!header_) return fail(0, "the file is empty");
        if (!ended_) return fail(0, "the file ends before its \"end\" line (cut short?)");
        return true;
    }

    bool fail(int line, std::string what) {
        errorLine = line;
        error = std::move(what);
        return false;
    }

    int errorLine = 0;
    std::string error;

private:
    AliasTables& out_;
    std::vector<std::string_view> fields_;
    std::vector<std::string> values_;
    bool header_ = false, ended_ = false;
    int lines_ = 0;
};

// Each line of `bytes` (LF-ended; a last line without LF counts too) until `line` says stop.
// `rest` receives an unfinished last line when `whole` is false (more bytes follow).
template <typename Line>
bool eachLine(std::string_view bytes, Line&& line, bool whole, std::string* rest) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t nl = bytes.find('\n', pos);
        if (nl == std::string_view::npos && !whole) {
            rest->assign(bytes.substr(pos));
            return true;
        }
        const std::string_view text =
            bytes.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? bytes.size() : nl + 1;
        if (!line(text)) return false;
    }
    if (rest) rest->clear();
    return true;
}

// The lines of the open file `fd` from its beginning, read in blocks (by offset, so that a file
// can be read again). 0, or the errno value of the read; `stopped` is set when `line` said stop.
// With `unfinished`, a last line without LF is left there (more bytes follow it elsewhere) instead.
template <typename Line>
int eachLineOf(int fd, Line&& line, bool& stopped, off_t limit = std::numeric_limits<off_t>::max(),
               std::string* unfinished = nullptr) {
    stopped = false;
    std::string block(std::size_t(1) << 16, '\0');
    std::string carried, joined;
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, block.data(), std::min<off_t>(off_t(block.size()), limit - offset), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) {
            if (unfinished) unfinished->swap(carried);
            else if (!carried.empty() && !line(std::string_view(carried))) stopped = true;
            return 0;
        }
        offset += n;
        std::string_view bytes(block.data(), static_cast<std::size_t>(n));
        // A line begun in the block before: its rest first.
        if (!carried.empty()) {
            const std::size_t nl = bytes.find('\n');
            if (nl == std::string_view::npos) {
                carried.append(bytes);
                continue;
            }
            carried.append(bytes.substr(0, nl));
            if (!line(std::string_view(carried))) {
                stopped = true;
                return 0;
            }
            carried.clear();
            bytes.remove_prefix(nl + 1);
        }
        if (!eachLine(bytes, line, false, &joined)) {
            stopped = true;
            return 0;
        }
        carried.swap(joined);
    }
}

// An alias file opened for reading: its descriptor and size, or the errno value.
int openForReading(const std::string& path, int& fd, long long& size) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    int rc = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
    if (rc != 0) {
        ::close(fd);
        fd = -1;
    }
    size = st.st_size;
    return rc;
}

}  // namespace

bool parseAliasFile(std::string_view bytes, AliasTables& out, int& errorLine, std::string& error) {
    out.clear();
    std::string* journal = out.journal;
    out.journal = nullptr;
    RecordReader reader(out);
    bool sound = false;
    if (bytes.size() > maxAliasFileBytes) reader.fail(0, "the file is larger than 1 GiB");
    else if (bytes.empty()) reader.fail(0, "the file is empty");
    else
        sound = eachLine(
                    bytes, [&reader](std::string_view line) { return reader.line(line); }, true, nullptr) &&
                reader.finish();
    if (!sound) out.clear();
    out.journal = journal;
    errorLine = sound ? 0 : reader.errorLine;
    error = sound ? std::string() : std::move(reader.error);
    return sound;
}

bool readAliasDevices(const std::string& path, std::vector<AliasDevice>& out) {
    out.clear();
    AliasTables tables;
    tables.indexing = false;
    tables.devices = &out;
    RecordReader reader(tables);
    bool stopped = false;
    long long size = 0;
    int fd = -1;
    int rc = openForReading(path, fd, size);
    if (rc == 0 && (size == 0 || size > static_cast<long long>(maxAliasFileBytes))) rc = EINVAL;
    if (rc == 0)
        rc = eachLineOf(
            fd, [&reader](std::string_view line) { return reader.line(line); }, stopped);
    if (fd >= 0) ::close(fd);
    if (rc != 0 || stopped || !reader.finish()) {
        out.clear();
        return false;
    }
    return true;
}

// --- AliasStore --------------------------------------------------------------------------------

namespace {
// The pending lines of a store open for writing go into its temporary file in blocks this large.
constexpr std::size_t spillBytes = std::size_t(1) << 16;
const char* const fileHeader = "aliases\t1\n# written by the alias store; one record a line, fields separated by TAB\n";
}  // namespace

AliasStore::~AliasStore() {
    if (mode_ == 'w') close();
}

void AliasStore::reset() {
    tables_.clear();
    tables_.journal = nullptr;
    tables_.indexing = true;
    text_.clear();
    text_.shrink_to_fit();
    file_.reset();  // a temporary file not put in place is removed; the old file stays
    writeError_ = 0;
    writtenBytes_ = 0;
    mode_ = 0;
}

int AliasStore::open(const std::string& path, std::string_view mode) {
    if (mode_) close();
    error_.clear();
    path_ = path;
    if (mode == "w") {
        text_ = fileHeader;
        tables_.journal = &text_;
        tables_.indexing = false;
        // A file that may not be replaced is reported when the store is closed, as a write
        // that failed; the records are still taken (and kept here) until then.
        file_ = std::make_unique<plat::ReplaceFile>();
        writeError_ = file_->open(path);  // a netlist file like any other: the umask decides
        if (writeError_) file_.reset();
        mode_ = 'w';
        return 0;
    }
    if (mode != "r") {
        error_ = "unknown open mode for the alias file \"" + path + "\"";
        return EINVAL;
    }
    // The file is checked and indexed in one pass: whoever opens a file for reading asks it (a
    // netlist run reads back the file it wrote only for a tool's analysis commands).
    tables_.clear();
    tables_.indexing = true;
    RecordReader reader(tables_);
    bool stopped = false;
    long long size = 0;
    int fd = -1;
    int rc = openForReading(path, fd, size);
    if (rc == 0 && size > static_cast<long long>(maxAliasFileBytes))
        stopped = !reader.fail(0, "the file is larger than 1 GiB");
    else if (rc == 0 && size == 0) stopped = !reader.fail(0, "the file is empty");
    else if (rc == 0)
        rc = eachLineOf(
            fd, [&reader](std::string_view line) { return reader.line(line); }, stopped);
    if (fd >= 0) ::close(fd);
    if (rc != 0) {
        reset();
        error_ = "cannot read the alias file \"" + path + "\": " + errnoText(rc);
        return rc;
    }
    if (!stopped) stopped = !reader.finish();
    if (stopped) {
        reset();
        error_ = "the alias file \"" + path + "\" is damaged";
        if (reader.errorLine > 0) error_ += " at line " + std::to_string(reader.errorLine);
        error_ += ": " + reader.error + "; it was not read";
        return EINVAL;
    }
    mode_ = 'r';
    return 0;
}

void AliasStore::spill() {
    if (text_.size() < spillBytes || !file_) return;
    // Whole blocks, each where one begins in the file (the system keeps such writes in pages of the
    // block's size, half again as cheap as writes across them); the rest waits for the next.
    const std::size_t whole = text_.size() / spillBytes * spillBytes;
    writeError_ = file_->write(std::string_view(text_).substr(0, whole));
    if (writeError_ == 0) {
        writtenBytes_ += whole;
        text_.erase(0, whole);
        return;
    }
    // The close will report the failure. Until then look-ups still answer: what the temporary
    // file holds and the pending lines are indexed before the file goes, and the records from
    // now on as they come.
    indexRecords();
    file_.reset();
}

void AliasStore::indexRecords() const {
    if (mode_ == 0 || tables_.indexing) return;
    // The lines again, into tables that index them; the scopes and the count come out as they
    // stand. Nothing is journaled twice: the pending lines of a writer stay where they are.
    AliasTables indexed;
    RecordReader reader(indexed);
    auto line = [&reader](std::string_view text) { return reader.line(text); };
    bool stopped = false;
    // A writer's pending lines come after those in the temporary file, which is written in whole
    // blocks: its last line may go on in the pending lines.
    std::string unfinished;
    if (file_) {
        int fd = -1;
        long long size = 0;
        // Only what was written whole: a write that failed may have left part of its lines.
        if (openForReading(file_->temporaryPath(), fd, size) == 0) {
            eachLineOf(fd, line, stopped, static_cast<off_t>(writtenBytes_), &unfinished);
            ::close(fd);
        }
    }
    if (!stopped && !unfinished.empty()) {
        const std::size_t end = text_.find('\n');
        unfinished.append(text_, 0, end);
        stopped = !line(std::string_view(unfinished));
        if (!stopped && end != std::string::npos)
            eachLine(std::string_view(text_).substr(end + 1), line, true, nullptr);
    } else if (!stopped) {
        eachLine(text_, line, true, nullptr);
    }
    std::string* journal = tables_.journal;
    tables_ = std::move(indexed);
    tables_.journal = journal;
    tables_.indexing = true;
}

int AliasStore::close() {
    int rc = 0;
    if (mode_ == 'w') {
        while (tables_.openScopes() > 0) tables_.endScope();
        text_ += "end\t" + std::to_string(tables_.records()) + "\n";
        rc = writeError_;
        if (rc == 0) rc = file_->write(text_);
        if (rc == 0) rc = file_->commit();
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
    spill();
    return status;
}

int AliasStore::addNet(std::string_view net, std::string_view node) {
    if (mode_ != 'w') return EBADF;
    if (net.empty() || node.empty()) return EINVAL;
    const int rc = tables_.addNet(net, node);
    spill();
    return rc;
}

int AliasStore::beginSubcircuit(std::string_view name, int pinCount) {
    if (mode_ != 'w') return EBADF;
    if (name.empty()) return EINVAL;
    const int rc = tables_.beginScope(name, pinCount);
    spill();
    return rc;
}

int AliasStore::endSubcircuit() {
    if (mode_ != 'w') return EBADF;
    const int rc = tables_.endScope();
    spill();
    return rc;
}

void AliasStore::holdRecords(std::string* into) {
    if (mode_ != 'w') return;
    tables_.journal = into ? into : &text_;
}

void AliasStore::addHeldRecords(std::string_view lines) {
    if (mode_ != 'w') return;
    text_ += lines;
    spill();
}

int AliasStore::addEntry(std::string_view device, std::string_view reference, const AliasPin* pins, std::size_t count) {
    if (mode_ != 'w') return EBADF;
    if (device.empty() || reference.empty()) return EINVAL;
    const int status = tables_.addEntry(device, reference, pins, count);
    spill();
    return status;
}

int AliasStore::addText(std::string_view text) {
    if (mode_ != 'w') return EBADF;
    int status = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line =
            trim(text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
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
        // The device, then a pin record for each sound pair, straight from the line's text.
        int rc = tables_.addDevice(device, reference);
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
            if (int r = tables_.addPin(reference, pair.substr(0, eq), pair.substr(eq + 1)); r != 0 && rc == 0) rc = r;
        }
        spill();
        if (!sound && rc == 0) rc = EINVAL;
        if (rc != 0 && status == 0) status = rc;
    }
    return status;
}

bool AliasStore::lookup(std::string_view name, LookupKind kind, std::string& out) const {
    if (mode_ == 0) return false;
    indexRecords();
    return tables_.lookup(name, kind, out);
}

bool AliasStore::lookupTerminal(std::string_view pin, std::string& out) const {
    if (mode_ == 0) return false;
    indexRecords();
    return tables_.terminal(pin, out);
}

std::unique_ptr<AliasStore> createAliasInterface() { return std::make_unique<AliasStore>(); }

}  // namespace aliasvc
