// The lines of the simulator's circuit file that carry commands and library references: long
// command lines are wrapped with "+ " continuation lines, and library, include and stimulus-library
// lines get their file name in double quotes, split into quoted pieces of a fixed width when long.
#pragma once

#include <string>
#include <string_view>

class zfile;

// True when the text, after leading blanks and tabs, begins with ".lib", ".inc" or ".stmlib"
// (any case).
bool isLibraryLine(const std::string& text);

// Trims blanks and tabs at both ends. A line holding a double quote is left as it is (true);
// otherwise the file name (what follows the first blank or tab and the white space after it) is
// put in double quotes (true); false, the line trimmed only, when there is no blank or tab.
bool quoteLibraryFile(std::string& line);

// Writes the text, breaking a line before a blank, tab or "{" when the next word would pass column
// 78; every continuation line begins with "+ ". The text always ends with a newline in the file.
// 0 or the file's write status.
int writeWrapped(zfile& file, const std::string& text);

// One configuration or command line. A library line gets its file name quoted; a quoted line is
// split every 132 characters into quoted pieces (each continuation line begins "+ \""), so a file
// name of any length reaches the simulator whole. Other lines are written wrapped. The text always
// ends with a newline in the file. 0 or the file's write status.
int writeLibraryLine(zfile& file, const std::string& line);

// ".INC \"<path>\"" through writeLibraryLine.
int writeIncludeLine(zfile& file, const std::string& path);

// The same texts as they go into a file, for writers that gather their lines in memory first.
std::string wrappedText(const std::string& text);
// wrappedText appended to `out`: a writer putting many lines into one buffer makes no copy of each.
void appendWrappedText(std::string& out, std::string_view text);
std::string libraryLineText(const std::string& line);
