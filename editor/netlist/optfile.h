// The design's ".opt" file, shared with the suite's optimizer: the editor owns its "@params"
// section (a "param <name> <enable>" and a "val <current> <initial> <low> <high> <tolerance>" line
// per parameter) and keeps every other line of the file as it is, comments and empty lines
// included. The file is rewritten through a temporary file and a rename, so a failed write leaves
// the user's file as it was.
#pragma once

#include <string>
#include <vector>

#include "editor/document/optparams.h"

// The fields of a line: separated by blanks, tabs and line ends; a field that begins with a double
// quote runs to the next one (without the quotes; an unclosed quote ends the line uncounted). At
// most `maximum` fields.
std::vector<std::string> splitOptFields(const std::string& line, std::size_t maximum);

// 0 when an "@params" section was found and read (the list replaced; a line that breaks the
// pattern ends the reading, the records before it stay); -1 when the file cannot be read or has
// no such section (the list untouched).
int readOptParams(const std::string& path, optimizerParamList& list);
// Rewrites the "@params" section (a new file starts with "* Version 1.0"): 0, or -1 when the file
// cannot be written (the old file then stays as it was).
int writeOptParams(const std::string& path, const optimizerParamList& list);
// One ".param <name> = <value>\n" line per parameter: the current value with `current`, else the
// initial one.
std::string paramLines(const optimizerParamList& list, bool current);

// The document's view of the file.
class optFileStore : public optimizerParamFile {
public:
    int read(const std::string& path, optimizerParamList& list) override { return readOptParams(path, list); }
    int write(const std::string& path, const optimizerParamList& list) override { return writeOptParams(path, list); }
};
