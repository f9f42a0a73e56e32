// Text at the screen's edge. The suite keeps text as Windows-1252 bytes; the toolkit speaks UTF-8.
// These conversions are the only place where one becomes the other, in both directions.
#pragma once

#include "platform/base/cp1252.h"

#include <string>
#include <string_view>

namespace wxui {

using plat::cp1252FromUtf8;
using plat::isValidUtf8;
using plat::utf8FromCp1252;

// File paths are the file system's bytes, not text: a path that is valid UTF-8 is shown as it is;
// one that is not is read as Windows-1252 so that it still shows.
std::string displayPath(std::string_view path);

}  // namespace wxui
