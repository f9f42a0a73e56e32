// Text at the screen's edge. The suite keeps text as Windows-1252 bytes; the toolkit speaks UTF-8.
// These conversions are the only place where one becomes the other, in both directions.
#pragma once

#include <string>
#include <string_view>

namespace wxui {

// Every byte has a character: the five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) stand for the control characters U+0081... of the same number, so a text survives the
// way there and back unchanged.
std::string utf8FromCp1252(std::string_view bytes);
// Characters without a Windows-1252 byte become `replacement`; a malformed UTF-8 sequence counts as
// one such character per byte it spoils.
std::string cp1252FromUtf8(std::string_view utf8, char replacement = '?');
bool isValidUtf8(std::string_view text);

// File paths are the file system's bytes, not text: a path that is valid UTF-8 is shown as it is;
// one that is not is read as Windows-1252 so that it still shows.
std::string displayPath(std::string_view path);

}  // namespace wxui
