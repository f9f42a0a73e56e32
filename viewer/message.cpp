/*
 * Fills in the derived fields of a message and converts whole lists to and from the bytes of a
 * ".MVL" file. The writers append little-endian numbers and length-prefixed strings to a string;
 * the `reader` class takes them back, checking the bytes left before it reads. Both file forms
 * share `readBody`, and the automatic form merely puts a short class record in front. The order of
 * fields in `mvlWriteBody` and `readBody` must stay the same, since nothing in the bytes names a
 * field.
 */
#include "viewer/message.h"

#include "platform/base/cp1252.h"
#include "viewer/strings.h"

#include <cstring>
#include <ctime>

// The icon depends on `extendedText`, so that must be set first: severity 2 gives icon 4 without
// extended text and 5 with it. An index outside 0 to 3 leaves the word and icon as they were.
void mwMsg::setSeverity(int index) {
    severity = index;
    if (index < 0 || index > 3) return;
    severityWord = ::severityWord(index);
    iconIndex = 2 * index + (extendedText.empty() ? 0 : 1);
}

void mwMsg::setSender(const std::string& name) {
    sender = name;
    // Without a ';' `find` gives npos and the whole name is kept; "name;1" gives "name".
    senderBase = name.substr(0, name.find(';'));
}

void mwMsg::stampTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char buf[32];
    if (localtime_r(&now, &local) && std::strftime(buf, sizeof buf, "%I:%M%p", &local) > 0) time = buf;
    else time.clear();
}

namespace {

constexpr const char* className = "CMwmdiDoc";

void putU16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void putU32(std::string& out, std::uint32_t v) {
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}
// Lengths up to 254 take one byte. From 255 a 0xFF byte comes first, then 16 bits: 300 is written
// FF 2C 01. Lengths from 65534 on go to the 32-bit form, because 0xFFFE in the 16-bit place tells
// the reader that wide characters follow and 0xFFFF that a longer length does.
void putString(std::string& out, const std::string& s) {
    const std::size_t n = s.size();
    if (n < 255) {
        out += static_cast<char>(n);
    } else if (n < 65534) {
        out += static_cast<char>(0xFF);
        putU16(out, static_cast<unsigned>(n));
    } else {
        out += static_cast<char>(0xFF);
        putU16(out, 0xFFFF);
        putU32(out, static_cast<std::uint32_t>(n));
    }
    out += s;
}

// A reader that never reads past its bytes.
class reader {
public:
    // Keeps a view and no copy, so the bytes must outlive the reader.
    explicit reader(std::string_view bytes) : bytes_(bytes) {}
    bool u8(unsigned& v) {
        if (left() < 1) return false;
        v = static_cast<unsigned char>(bytes_[at_++]);
        return true;
    }
    bool u16(unsigned& v) {
        unsigned lo, hi;
        // Checked for both bytes at once, so the two `u8` calls cannot fail and a short input
        // leaves the position where it was.
        if (left() < 2) return false;
        u8(lo);
        u8(hi);
        v = lo | (hi << 8);
        return true;
    }
    bool u32(std::uint32_t& v) {
        unsigned lo, hi;
        if (left() < 4) return false;
        u16(lo);
        u16(hi);
        v = static_cast<std::uint32_t>(lo) | (static_cast<std::uint32_t>(hi) << 16);
        return true;
    }
    bool i32(int& v) {
        std::uint32_t u;
        if (!u32(u)) return false;
        v = static_cast<int>(u);
        return true;
    }
    // A length in the string form; `wide` is set when it announced 16-bit characters.
    bool length(std::size_t& n, bool& wide) {
        wide = false;
        unsigned b;
        if (!u8(b)) return false;
        if (b < 255) {
            n = b;
            return true;
        }
        unsigned w;
        if (!u16(w)) return false;
        // The real length follows the mark in the same form: FF FE FF 05 announces five 16-bit
        // characters.
        if (w == 0xFFFE) {
            wide = true;
            bool again;
            if (!length(n, again) || again) return false;
            return true;
        }
        if (w < 0xFFFF) {
            n = w;
            return true;
        }
        std::uint32_t l;
        if (!u32(l)) return false;
        n = l;
        return true;
    }
    bool string(std::string& s) {
        std::size_t n;
        bool wide;
        if (!length(n, wide)) return false;
        if (!wide) {
            if (n > left()) return false;
            s.assign(bytes_.substr(at_, n));
            at_ += n;
            return true;
        }
        // `n` counts characters of two bytes each. Dividing what is left, instead of doubling `n`,
        // cannot overflow, and it bounds the `reserve` below by the input's size.
        if (n > left() / 2) return false;
        s.clear();
        s.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            unsigned c;
            u16(c);
            const int b = plat::cp1252OfUnicode(c);
            // A character with no place in code page 1252 becomes '?', so the string keeps one
            // byte per character.
            s += b < 0 ? '?' : static_cast<char>(b);
        }
        return true;
    }
    std::size_t left() const { return bytes_.size() - at_; }
    std::string_view remaining() const { return bytes_.substr(at_); }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// The smallest message record: six integers and nine empty strings.
constexpr std::size_t smallestRecord = 6 * 4 + 9;

// Fills a local `c` and moves it to `out` at the very end, so a failure halfway leaves the
// caller's content untouched.
mvlStatus readBody(reader& in, mvlContent& out) {
    std::uint32_t tag, version;
    if (!in.u32(tag)) return mvlStatus::damaged;
    if (tag != 1) return mvlStatus::versionMismatch;
    if (!in.u32(version)) return mvlStatus::damaged;  // the version is not compared
    mvlContent c;
    if (!in.string(c.pathName)) return mvlStatus::damaged;
    for (int& w : c.columnWidths)
        if (!in.i32(w)) return mvlStatus::damaged;
    std::uint32_t senders;
    // A sender takes at least its length byte, so a count above the bytes left cannot be true.
    if (!in.u32(senders) || senders > in.left()) return mvlStatus::damaged;
    for (std::uint32_t i = 0; i < senders; ++i) {
        std::string name;
        if (!in.string(name)) return mvlStatus::damaged;
        c.senders.push_back(std::move(name));
    }
    std::uint32_t count;
    // Checked before `reserve`, so a false count cannot ask for a huge allocation: with 100 bytes
    // left, at most 100 / 33 = 3 messages are accepted.
    if (!in.u32(count) || count > in.left() / smallestRecord) return mvlStatus::damaged;
    c.messages.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        auto m = std::make_unique<mwMsg>();
        // The bitmap number is read to get past it and then dropped; the icon index is worked out
        // again from the severity.
        int severity, bitmap;
        if (!in.i32(m->sequence) || !in.i32(m->located) || !in.i32(severity) || !in.i32(bitmap) || !in.i32(m->flag) ||
            !in.i32(m->helpId))
            return mvlStatus::damaged;
        std::string sender;
        if (!in.string(m->severityWord) || !in.string(m->text) || !in.string(m->extendedText) || !in.string(sender) ||
            !in.string(m->helpRef) || !in.string(m->target) || !in.string(m->object) || !in.string(m->locateCommand) ||
            !in.string(m->time))
            return mvlStatus::damaged;
        m->setSender(sender);
        // Comes after the extended text is read, since the icon depends on it. For severities 0 to
        // 3 this replaces the stored word; for others the stored word stays and the icon index
        // remains 0.
        m->setSeverity(severity);
        c.messages.push_back(std::move(m));
    }
    out = std::move(c);
    return mvlStatus::ok;
}

}  // namespace

std::string mvlWriteBody(const std::string& pathName, const std::array<int, 4>& widths,
                         const std::vector<std::string>& senders, const std::vector<const mwMsg*>& messages) {
    std::string out;
    // The format tag, which `readBody` insists on; the 2 after it is the version.
    putU32(out, 1);
    putU32(out, 2);
    putString(out, pathName);
    for (int w : widths) putU32(out, static_cast<std::uint32_t>(w));
    putU32(out, static_cast<std::uint32_t>(senders.size()));
    for (const auto& s : senders) putString(out, s);
    putU32(out, static_cast<std::uint32_t>(messages.size()));
    for (const mwMsg* m : messages) {
        putU32(out, static_cast<std::uint32_t>(m->sequence));
        putU32(out, 0);
        putU32(out, static_cast<std::uint32_t>(m->severity));
        // Keeps the index within the table of eight bitmap numbers; anything outside is written as
        // icon 0.
        const int icon = m->iconIndex >= 0 && m->iconIndex < 8 ? m->iconIndex : 0;
        putU32(out, iconBitmapIds[static_cast<std::size_t>(icon)]);
        putU32(out, static_cast<std::uint32_t>(m->flag));
        putU32(out, static_cast<std::uint32_t>(m->helpId));
        for (const std::string* s : {&m->severityWord, &m->text, &m->extendedText, &m->sender, &m->helpRef, &m->target,
                                     &m->object, &m->locateCommand, &m->time})
            putString(out, *s);
    }
    return out;
}

// The record is 0xFFFF, schema 1, the name's length and the name without a closing zero: 6 + 9 =
// 15 bytes in front of the body.
std::string mvlWriteAutomatic(const std::string& body) {
    std::string out;
    putU16(out, 0xFFFF);
    putU16(out, 1);
    putU16(out, static_cast<unsigned>(std::strlen(className)));
    out += className;
    out += body;
    return out;
}

mvlStatus mvlReadBody(std::string_view bytes, mvlContent& out) {
    reader in(bytes);
    return readBody(in, out);
}

mvlStatus mvlReadAutomatic(std::string_view bytes, mvlContent& out) {
    reader in(bytes);
    unsigned tag, schema, length;
    if (!in.u16(tag)) return mvlStatus::damaged;
    // A body form starts with the bytes 01 00, so it is reported as not automatic instead of
    // damaged.
    if (tag != 0xFFFF) return mvlStatus::notAutomatic;
    if (!in.u16(schema) || !in.u16(length)) return mvlStatus::damaged;
    if (length > in.left()) return mvlStatus::damaged;
    if (schema != 1 || in.remaining().substr(0, length) != className) return mvlStatus::notAutomatic;
    // The body gets a reader of its own, starting just after the class name.
    reader body(in.remaining().substr(length));
    return readBody(body, out);
}
