/*
 * Turns a routed board file into the list of net names offered for selection. layoutSignalNames
 * checks the tool name, loads the exclusion list and gives one reader the board path and a
 * signalCollector; the reader passes each name it accepts to take, which filters it and appends it
 * to the caller's vector. Three readers work line by line on layoutTokens, while the PDIF reader
 * pulls tokens from braceTextScanner, which keeps its place in the line between calls.
 */
#include "editor/tools/signal/layoutsignals.h"

#include <filesystem>
#include <string_view>
#include <unordered_set>

#include "editor/tools/signal/tlnfile.h"
#include "editor/tools/tooldesc.h"
#include "platform/base/nocase.h"

namespace {

// Collects the names taken, leaving out the excluded ones.
class signalCollector {
public:
    // Excluded names are kept as lower-case keys and take looks up the same kind of key, so "GND"
    // in the list drops "gnd" from the board. The name appended keeps the board's spelling.
    signalCollector(const std::vector<std::string>& excluded, std::vector<std::string>& names) : names_(names) {
        for (const std::string& e : excluded) excluded_.insert(tlnLowerKey(e));
    }
    void take(std::string_view name) {
        // Repeats are not filtered: a name the reader passes twice is appended twice.
        if (!excluded_.count(tlnLowerKey(std::string(name)))) names_.emplace_back(name);
    }

private:
    std::unordered_set<std::string> excluded_;
    // The caller's own vector, so the collector must not outlive it.
    std::vector<std::string>& names_;
};

// "*SIGNAL* name": the signal is routed when the third word of the next line begins with "R".
void readPadsSignals(const std::string& path, signalCollector& out, layoutReadNotes* notes) {
    layoutLineReader lines(path, true);
    std::string line, following;
    while (lines.next(line)) {
        const auto tokens = layoutTokens(line);
        if (tokens.empty() || !plat::equalNoCase(tokens[0], "*SIGNAL*")) continue;
        if (tokens.size() < 2) {
            lines.skip(notes, line);
            continue;
        }
        const std::string name(tokens[1]);
        // The line after the heading is consumed here, so the outer loop does not test it as a
        // heading. A heading on the last line of the file ends the reading without a name.
        if (!lines.next(following)) break;
        const auto next = layoutTokens(following);
        if (next.size() < 3) {
            lines.skip(notes, following);
            continue;
        }
        if (next[2][0] == 'R' || next[2][0] == 'r') out.take(name);
    }
}

// "{N name": the word after a "{" that is followed by the word N.
void readPdifSignals(const std::string& path, signalCollector& out) {
    braceTextScanner scan(path);
    std::string text;
    // "{N GND" goes 0, 1, 2 and then takes GND and returns to 0. "{NET GND" drops back to 0 at
    // NET, since the word must be exactly N in upper case. In "{N N" the second N is the name,
    // because state 2 takes whatever word comes next.
    int state = 0;  // 1 after "{", 2 after "{N"
    for (auto k = scan.next(text); k != braceTextScanner::end; k = scan.next(text)) {
        if (k == braceTextScanner::open) {
            state = 1;
        } else if (k == braceTextScanner::word && state == 1 && text == "N") {
            state = 2;
        } else {
            if (k == braceTextScanner::word && state == 2) out.take(text);
            state = 0;
        }
    }
}

// After ".CON", the quoted text of every line's first word that holds a double quote.
void readCadstarSignals(const std::string& path, signalCollector& out, layoutReadNotes* notes) {
    layoutLineReader lines(path, true);
    std::string line;
    bool connections = false;
    while (lines.next(line)) {
        const auto tokens = layoutTokens(line);
        if (tokens.empty()) continue;
        if (!connections) {
            // The ".CON" line only switches the flag and is not searched for a name itself. The
            // flag is not cleared again, so everything to the end of the file counts as
            // connections.
            connections = plat::equalNoCase(tokens[0], ".CON");
            continue;
        }
        const std::string_view first = tokens[0];
        const std::size_t open = first.find('"');
        if (open == std::string_view::npos) continue;
        const std::size_t close = first.rfind('"');
        if (close == open) {  // one quote: no name between
            lines.skip(notes, line);
            continue;
        }
        // The name lies between the first and the last quote of the word: N"CLK"1 has them at 1
        // and 5, so three characters from position 2 give CLK.
        out.take(first.substr(open + 1, close - open - 1));
    }
}

// ".signal name".
void readTangoSignals(const std::string& path, signalCollector& out, layoutReadNotes* notes) {
    layoutLineReader lines(path, true);
    std::string line;
    while (lines.next(line)) {
        const auto tokens = layoutTokens(line);
        if (tokens.empty() || !plat::equalNoCase(tokens[0], ".signal")) continue;
        if (tokens.size() < 2) {
            lines.skip(notes, line);
            continue;
        }
        out.take(tokens[1]);
    }
}

}  // namespace

std::vector<std::string> layoutExcludedSignals(const std::string& boardPath) {
    std::vector<std::string> out;
    // The list has the board's path with another extension: "b/main.pcb" looks for "b/main.snf".
    // If no first line can be read, nothing is excluded.
    layoutLineReader lines(std::filesystem::path(boardPath).replace_extension(".snf").string(), true);
    std::string line;
    if (!lines.next(line)) return out;  // the title
    // For an empty line, line[0] is the terminating null character, so a blank line neither ends
    // the list nor adds a name.
    while (lines.next(line) && line[0] != '.') {
        const auto tokens = layoutTokens(line);
        if (!tokens.empty()) out.emplace_back(tokens[0]);
    }
    return out;
}

int layoutSignalNames(const std::string& boardPath, const std::string& toolName, std::vector<std::string>& names,
                      layoutReadNotes* notes) {
    // Cleared before the tool name is checked, so a refused tool also leaves the caller with an
    // empty list.
    names.clear();
    const std::string tool = tlnLowerKey(toolName);
    if (tool != "pads" && tool != "pcad" && tool != "cadstar" && tool != "tango" && tool != "larkspan") return -1;
    const std::vector<std::string> excluded = layoutExcludedSignals(boardPath);
    signalCollector out(excluded, names);
    // The tool name was checked above, so the final else is reached only by "tango" and
    // "larkspan", which share one format.
    if (tool == "pads") readPadsSignals(boardPath, out, notes);
    else if (tool == "pcad") readPdifSignals(boardPath, out);
    else if (tool == "cadstar") readCadstarSignals(boardPath, out, notes);
    else readTangoSignals(boardPath, out, notes);
    return 0;
}

int layoutSignalNames(const std::string& boardPath, const toolDesc* tool, std::vector<std::string>& names,
                      layoutReadNotes* notes) {
    // A null tool or a null name becomes the empty string, which the other overload refuses with
    // -1.
    return layoutSignalNames(boardPath, tool && tool->name ? std::string(tool->name) : std::string(), names, notes);
}

braceTextScanner::braceTextScanner(const std::string& path) : lines_(path, false) {}

braceTextScanner::kind braceTextScanner::next(std::string& text) {
    while (true) {
        // The line and the position in it survive between calls, so the tokens of one line come
        // out over several calls. A new line is fetched only after the old one is used up.
        if (!haveLine_) {
            if (!lines_.next(line_)) return end;
            haveLine_ = true;
            at_ = 0;
        }
        while (at_ < line_.size() && (line_[at_] == ' ' || line_[at_] == '\t')) ++at_;
        // A "%" starts a comment only where a token could begin; inside a word it is an ordinary
        // character, so "A%B" is one word.
        if (at_ >= line_.size() || line_[at_] == '%') {
            haveLine_ = false;
            continue;
        }
        const char c = line_[at_];
        if (c == '\\') {  // hides the next character (nothing at the line's end)
            // For a backslash in the last column this steps one past the line's end, which the >=
            // test above accepts as a finished line.
            at_ += 2;
            continue;
        }
        if (c == '{' || c == '}') {
            ++at_;
            return c == '{' ? open : close;
        }
        const std::size_t from = at_;
        while (at_ < line_.size() && line_[at_] != ' ' && line_[at_] != '\t' && line_[at_] != '{' && line_[at_] != '}')
            ++at_;
        text.assign(line_, from, at_ - from);
        return word;
    }
}
