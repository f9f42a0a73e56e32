/*
 * Converts text between Windows-1252 bytes, Unicode characters and UTF-8. One 32-entry table
 * covers the only stretch where the code page and Unicode can differ, 0x80 to 0x9F; everywhere
 * else a byte and its character have the same number. The UTF-8 readers and the validity check
 * share one strict decoder, so they agree on what is malformed, and the screen functions use that
 * check to choose the encoding of the bytes they get.
 */
#include "platform/base/cp1252.h"

#include <array>
#include <cstdint>

namespace plat {

namespace {

// Unicode of the bytes 0x80..0x9F.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// Decodes one character at `i`; false (and i moved past one byte) for a malformed sequence.
bool decode(std::string_view s, std::size_t& i, char32_t& c) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        c = b0;
        ++i;
        return true;
    }
    int len = 0;
    char32_t min = 0;
    // The lead byte's high bits give the length and its low bits the top of the character; min is
    // the smallest character that needs that length. A stray continuation byte (0x80..0xBF) fits
    // none of the patterns and fails alone.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        c = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        c = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        c = b0 & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return false;
    }
    if (i + static_cast<std::size_t>(len) > s.size()) {
        ++i;
        return false;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        // i still stands on the lead byte, so only that byte is given up and decoding resumes
        // right behind it: E2 41 42 gives one failure, then A and B.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // Rejects overlong forms (C0 80 would give 0, below the min of 0x80), surrogates, and numbers
    // beyond Unicode's last character.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += static_cast<std::size_t>(len);
    return true;
}

}  // namespace

char32_t unicodeOfCp1252(unsigned char byte) {
    return (byte >= 0x80 && byte < 0xA0) ? kHigh[byte - 0x80] : static_cast<char32_t>(byte);
}

// The table is searched for anything outside the two ranges that map to themselves: 0x20AC is
// entry 0 and gives 0x80, 0x81 finds itself at entry 1, and 0x80 is in no entry and gives -1.
int cp1252OfUnicode(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (std::size_t k = 0; k < kHigh.size(); ++k) {
        if (kHigh[k] == c) return static_cast<int>(0x80 + k);
    }
    return -1;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // Two bytes carry 5 + 6 bits: 0xE9 becomes C3 A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string utf8FromCp1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += ch;
        } else if (b < 0xA0) {
            appendUtf8(out, kHigh[b - 0x80]);
        } else {
            appendUtf8(out, b);
        }
    }
    return out;
}

std::string cp1252FromUtf8(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = 0;
        if (!decode(utf8, i, c)) {
            out += replacement;
            continue;
        }
        const int b = cp1252OfUnicode(c);
        out += b < 0 ? replacement : static_cast<char>(b);
    }
    return out;
}

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        if (!decode(text, i, c)) return false;
    }
    return true;
}

bool isUtf8Name(std::string_view bytes) {
    bool beyondAscii = false;
    for (char ch : bytes) {
        if (static_cast<unsigned char>(ch) >= 0x80) {
            beyondAscii = true;
            break;
        }
    }
    // Pure ASCII answers false because both encodings read it alike.
    return beyondAscii && isValidUtf8(bytes);
}

std::string utf8ForScreen(std::string_view bytes) {
    return isUtf8Name(bytes) ? std::string(bytes) : utf8FromCp1252(bytes);
}

std::u32string charactersForScreen(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    // The whole text has passed the decoder once here, so the loop below runs to its end without a
    // failure.
    if (isUtf8Name(bytes)) {
        std::size_t i = 0;
        char32_t c = 0;
        while (i < bytes.size() && decode(bytes, i, c)) out += c;
    } else {
        for (char ch : bytes) out += unicodeOfCp1252(static_cast<unsigned char>(ch));
    }
    return out;
}

}  // namespace plat
