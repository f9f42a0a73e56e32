// Text encodings. The suite keeps text as Windows-1252 bytes (its files are 8-bit text); the
// screen's toolkit and the font engine speak Unicode. These are the only conversions between the two.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// The character of a Windows-1252 byte. Every byte has one: the five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same number,
// so a text survives the way there and back unchanged.
char32_t unicodeOfCp1252(unsigned char byte);
// The Windows-1252 byte of a character, or -1 when the code page has none.
int cp1252OfUnicode(char32_t c);

void appendUtf8(std::string& out, char32_t c);
std::string utf8FromCp1252(std::string_view bytes);
// Characters without a Windows-1252 byte become `replacement`; a malformed UTF-8 sequence counts as
// one such character per byte it spoils.
std::string cp1252FromUtf8(std::string_view utf8, char replacement = '?');
bool isValidUtf8(std::string_view text);

// Text on the screen. File and folder names are the file system's bytes, which the desktop writes
// as UTF-8, while the suite's own text is Windows-1252: bytes that are valid UTF-8 and hold a
// character beyond US ASCII are a name from the file system and show as UTF-8; any other bytes are
// Windows-1252. (Windows-1252 text that happens to be valid UTF-8 needs a letter such as "Ã" right
// before one of the code page's symbols, which design text does not hold.)
bool isUtf8Name(std::string_view bytes);
std::string utf8ForScreen(std::string_view bytes);
// The characters of bytes as the screen shows them.
std::u32string charactersForScreen(std::string_view bytes);

}  // namespace plat
