#include "editor/model/itemsupport.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "editor/foundation/nameutil.h"
#include "editor/model/pindef.h"

int revertFromList(schitem* item, pageItemList& list) {
    list2pPos pos = nullptr;
    if (list.find(item, pos)) list.removeAt(pos);
    if (item->older) item->older->flags &= ~ITEM_SUPERSEDED;
    item->flags |= ITEM_TRANSIENT | ITEM_REVERTED;
    return 0;
}

namespace {

// The blanks between record fields. ASCII is decided here, as every locale decides it; other
// bytes are left to the locale as before. (A design's read tests every byte of its records, so a
// byte's kind is one look in a table.)
enum : unsigned char { fieldByte = 0, blankByte = 1, endByte = 2, localeByte = 3 };

constexpr auto recordByteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    kinds[0] = endByte;
    kinds[' '] = blankByte;
    for (int c = '\t'; c <= '\r'; ++c) kinds[static_cast<std::size_t>(c)] = blankByte;
    for (std::size_t c = 0x80; c < 256; ++c) kinds[c] = localeByte;
    return kinds;
}();

inline bool isRecordBlank(unsigned char c) {
    const unsigned char kind = recordByteKinds[c];
    return kind == blankByte || (kind == localeByte && std::isspace(c) != 0);
}

// A byte that ends a field: a blank or the text's end.
inline bool endsRecordField(unsigned char c) {
    const unsigned char kind = recordByteKinds[c];
    return kind != fieldByte && (kind != localeByte || std::isspace(c) != 0);
}

}  // namespace

namespace {

// The next token of *s: its start and length, or null when there is none or it is size or more
// characters long (then *s stays as it was).
inline const char* scanRecordToken(const char** s, int size, int* length) {
    if (!s || !*s || size <= 0) return nullptr;
    const char* p = *s;
    while (isRecordBlank(static_cast<unsigned char>(*p))) ++p;
    if (!*p) return nullptr;
    int n = 1;
    while (!endsRecordField(static_cast<unsigned char>(p[n]))) ++n;
    if (n >= size) return nullptr;
    *s = p + n;
    *length = n;
    return p;
}

}  // namespace

int nextRecordView(const char** s, std::string_view* out, int size) {
    int n = 0;
    const char* p = out ? scanRecordToken(s, size, &n) : nullptr;
    if (!p) return 0;
    *out = std::string_view(p, static_cast<std::size_t>(n));
    return 1;
}

int nextRecordToken(const char** s, char* out, int size) {
    int n = 0;
    const char* p = out ? scanRecordToken(s, size, &n) : nullptr;
    if (!p) return 0;
    std::memcpy(out, p, static_cast<std::size_t>(n));
    out[n] = 0;
    return 1;
}

int nextRecordLong(const char** s, long* out) {
    // A plain number (sign, up to 18 digits, then a blank or the line's end: nearly every number
    // of a design) is added up straight from the line; anything else goes through a copy of the
    // token, as before.
    if (s && *s && out) {
        const char* p = *s;
        while (isRecordBlank(static_cast<unsigned char>(*p))) ++p;
        const auto* const d = reinterpret_cast<const unsigned char*>(p + (*p == '-' || *p == '+'));
        const unsigned char* q = d;
        long v = 0;
        for (unsigned digit; q != d + 18 && (digit = *q - 48u) <= 9; ++q) v = v * 10 + digit;
        if (q != d && endsRecordField(*q)) {
            *out = *p == '-' ? -v : v;
            *s = reinterpret_cast<const char*>(q);
            return 1;
        }
    }
    char buf[32];
    if (!nextRecordToken(s, buf, sizeof buf)) return 0;
    long v = 0;
    if (plainDecimal(buf, &v)) {
        *out = v;
        return 1;
    }
    char* end = nullptr;
    errno = 0;
    v = std::strtol(buf, &end, 10);
    if (end == buf || *end || errno == ERANGE) return 0;
    *out = v;
    return 1;
}

int checkRecordToken(const char* textValue) {
    if (!textValue || !*textValue) return msgNoNameSpecified;
    for (const char* p = textValue; *p; ++p) {
        if (std::isspace(static_cast<unsigned char>(*p))) return msgBlanksNotAllowed;
    }
    if (std::strlen(textValue) > static_cast<size_t>(recordTokenMax)) return msgNameTooLong;
    return 0;
}
