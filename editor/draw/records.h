// Reading and writing the one-line records of the graphic primitives. Fields are split at blanks
// into owned strings, so no field can overrun a buffer; numbers are read whole or not at all.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

class zfile;

namespace primrecord {

// The blank-separated items of a line.
std::vector<std::string> fields(const char* line);
// A whole decimal integer in the int range.
bool number(const std::string& text, int* out);
// Numbers from fields[first] on, as many as read in a row (at most `want`); their count.
int numbers(const std::vector<std::string>& f, std::size_t first, int want, int* out);
// The next line of the file into line (1), or 0 at the end / without a file.
int readNext(zfile* f, char* line, int len);
// The same, keeping the first read error in *err (when it holds none yet).
int readNext(zfile* f, char* line, int len, int* err);

}  // namespace primrecord
