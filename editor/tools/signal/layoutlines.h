// Reading the text files a layout tool writes back (board files, part listings, exclusion lists):
// whole lines of any length, and the tokens of a line. A record the format needs more of than the
// line holds is skipped and noted in a `layoutReadNotes`, which the caller shows.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

// What a reader passed over: one text per skipped record, "line N: <the line>".
struct layoutReadNotes {
    std::vector<std::string> skipped;
};

class layoutLineReader {
public:
    // dropComments: lines beginning with "#" or Ctrl-Z, and lines left empty, are never returned
    // (the editor's text-file rule); otherwise every line is.
    layoutLineReader(const std::string& path, bool dropComments);

    bool opened() const { return opened_; }
    // The next line without its carriage return and line feed (cut at the first of them); false at
    // the end of the file.
    bool next(std::string& line);
    long lineNumber() const { return number_; }
    // Notes the line as skipped (when notes is not null).
    void skip(layoutReadNotes* notes, const std::string& line) const;

private:
    std::ifstream in_;
    bool opened_ = false;
    bool dropComments_ = true;
    long number_ = 0;
};

// The tokens of the text separated by blanks and tabs.
std::vector<std::string_view> layoutTokens(std::string_view text);
// The leading decimal number of the token (an optional sign, digits); 0 when it has none.
// Values beyond the range of int are clamped.
int layoutNumber(std::string_view token);
