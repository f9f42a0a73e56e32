// Texts of any characters as one field of a line-oriented file whose fields are separated by TAB:
// a backslash escapes "\\" (backslash), "\t" (TAB), "\n" (LF) and "\r" (CR).
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Appends `text` to `out` with backslash, TAB, LF and CR escaped.
void appendEscapedField(std::string& out, std::string_view text);

// The text of an escaped field. False (and `out` unspecified) for a backslash that escapes nothing
// of the four, or ends the field.
bool unescapeField(std::string_view field, std::string& out);

}  // namespace plat
