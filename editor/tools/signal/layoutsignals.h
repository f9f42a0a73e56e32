// The routed signals of a layout tool's own board file, for the signal selection dialogs: the
// nets the tool routed, less those its exclusion list (the board's ".snf" file) names.
#pragma once

#include <string>
#include <vector>

#include "editor/tools/signal/layoutlines.h"

class toolDesc;

// The signal names of the board file in the format of the tool name (ignoring case): "pads",
// "pcad", "cadstar", "tango" or "larkspan"; in file order, a name of the exclusion list (ignoring
// case) never. 0, or -1 (and no names) for another tool name. A missing board file gives no names.
int layoutSignalNames(const std::string& boardPath, const std::string& toolName, std::vector<std::string>& names,
                      layoutReadNotes* notes = nullptr);
int layoutSignalNames(const std::string& boardPath, const toolDesc* tool, std::vector<std::string>& names,
                      layoutReadNotes* notes = nullptr);

// The exclusion list beside the board: its first line is a title; each following line up to one
// beginning with "." gives its first word.
std::vector<std::string> layoutExcludedSignals(const std::string& boardPath);

// The brace-structured text of a PDIF board, token by token: "%" starts a comment to the end of
// the line; between tokens a backslash hides the character after it; "{" and "}" are tokens of
// their own; any other character starts a word that runs to the next blank, tab, brace or line end.
class braceTextScanner {
public:
    enum kind { end, open, close, word };
    explicit braceTextScanner(const std::string& path);
    // The next token (its text in `text` for a word); end at the end of the file.
    kind next(std::string& text);

private:
    layoutLineReader lines_;
    std::string line_;
    std::size_t at_ = 0;
    bool haveLine_ = false;
};
