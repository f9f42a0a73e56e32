/*
 * Reads the parts of a board and the pin count of each from the files of several layout tools, one
 * reader per format behind readLayoutParts(). The sectioned format is read by a class that carries
 * terminal counts from decals to part types to parts, so a definition must come before its use.
 * The second format is a small state machine that counts pins, and the third looks the count up
 * from the package name. A reader returns 0 at the end of the file and 1 for a record it cannot go
 * on from; parts found before that stay in the vector.
 */
#include "editor/tools/signal/layoutparts.h"

#include <string_view>
#include <unordered_map>

#include "editor/tools/signal/tlnfile.h"
#include "editor/tools/tooldesc.h"
#include "platform/base/nocase.h"

namespace {

// The sections of the PADS database and the reading state shared by them.
class padsReader {
public:
    padsReader(layoutLineReader& lines, std::vector<layoutPartPins>& parts, layoutReadNotes* notes)
        : lines_(lines), parts_(parts), notes_(notes) {}

    int run() {
        // While have is true, line_ holds a line not yet handled. section() stops on the header of
        // the next section and leaves it there, so the loop must look at it again before reading
        // on.
        bool have = lines_.next(line_);
        while (have) {
            const auto tokens = layoutTokens(line_);
            const std::string_view first = tokens.empty() ? std::string_view() : tokens[0];
            int status = 0;
            if (first == "*PARTDECAL*") status = section(&padsReader::decal, have);
            else if (first == "*PARTTYPE*") status = section(&padsReader::partType, have);
            else if (first == "*PART*") status = section(&padsReader::part, have);
            else have = lines_.next(line_);
            if (status) return status;
        }
        return 0;
    }

private:
    using entryReader = int (padsReader::*)(bool& have);

    // Reads the entries of a section up to the next line beginning with "*" (left in line_, have
    // true) or the end of the file. Each entry reader starts on its header line in line_ and leaves
    // the line after its entry there.
    int section(entryReader entry, bool& have) {
        have = lines_.next(line_);
        while (have) {
            // Only an asterisk in the first column ends the section. A remark line is passed over,
            // so the entries after it still belong to the same section.
            if (line_[0] == '*') {
                const auto tokens = layoutTokens(line_);
                if (!tokens.empty() && tokens[0] == "*REMARK*") {
                    have = lines_.next(line_);
                    continue;
                }
                return 0;
            }
            if (layoutTokens(line_).empty()) {
                have = lines_.next(line_);
                continue;
            }
            if (const int status = (this->*entry)(have)) return status;
        }
        return 0;
    }

    // A decal header: name ... terminal count (8th word), pad stacks (9th); each stack a "PAD" line
    // whose third word counts the lines that follow it.
    int decal(bool& have) {
        const auto tokens = layoutTokens(line_);
        // A header that is too short, or has no terminals, ends the whole reading with 1, since
        // the pad lines after it could not be counted off.
        if (tokens.size() < 9) return 1;
        const int terminals = layoutNumber(tokens[7]);
        if (terminals == 0) return 1;
        const int stacks = layoutNumber(tokens[8]);
        // The tokens are views into line_, so everything needed from the header must be taken
        // before the next read overwrites it. A later decal of the same name replaces the count.
        decals_[tlnLowerKey(std::string(tokens[0]))] = terminals;
        for (int s = 0; s < stacks; ++s) {
            std::vector<std::string_view> pad;
            do {
                // The end of the file inside an entry is not an error: have turns false, which
                // ends section() and run() with 0, and the decal stays stored.
                if (!lines_.next(line_)) return have = false, 0;
                pad = layoutTokens(line_);
            } while (pad.empty() || pad[0] != "PAD");
            if (pad.size() < 3) return 1;
            // The count is read once, before the loop overwrites the line that pad points into.
            for (int n = layoutNumber(pad[2]); n > 0; --n)
                if (!lines_.next(line_)) return have = false, 0;
        }
        have = lines_.next(line_);
        return 0;
    }

    // Reads lines until `count` words were counted; false at the end of the file.
    bool skipWords(long count) {
        // Lines are consumed whole, so the last one may bring the count below zero: 5 words over
        // lines of three words go from 5 to 2 to -1 and take two lines. A count of zero or less
        // reads nothing.
        while (count > 0) {
            if (!lines_.next(line_)) return false;
            count -= static_cast<long>(layoutTokens(line_).size());
        }
        return true;
    }

    // A part type header: name decal[:alternates] ... gates (4th field), signal pins (5th),
    // alphanumeric pins (6th); then its gates, alphanumeric pins and signal pins.
    int partType(bool& have) {
        const std::string header = line_;
        const std::string_view text = header;
        std::size_t at = text.find_first_not_of(" \t");
        std::size_t end = text.find_first_of(" \t", at);
        const std::string_view name =
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        std::string_view decalName, rest;
        if (end != std::string_view::npos) {
            at = text.find_first_not_of(" \t", end);
            if (at != std::string_view::npos) {
                end = text.find_first_of(" \t:", at);
                if (end == std::string_view::npos) end = text.size();
                decalName = text.substr(at, end - at);
                rest = text.substr(end);
                // The decal name ended at the colon, so the word after it is cut off to keep the
                // field positions. "T1 D14:S14 X 4 2 0 0" leaves the fields X, 4, 2, 0 and 0,
                // which means 4 gates, 2 signal pins and no alphanumeric pins.
                if (text.find(':') != std::string_view::npos) {  // the alternates' word as well
                    const std::size_t from = rest.find_first_not_of(" \t:");
                    const std::size_t to =
                        from == std::string_view::npos ? rest.size() : rest.find_first_of(" \t", from);
                    rest = rest.substr(to == std::string_view::npos ? rest.size() : to);
                }
            }
        }
        const auto fields = layoutTokens(rest);  // fields 3 to 7
        if (decalName.empty() || fields.size() < 4) {
            lines_.skip(notes_, header);
            have = lines_.next(line_);
            return 0;
        }
        // A type whose decal is unknown is not stored, but its lines are still read. Only a part
        // that uses the type makes the reading fail, in part().
        if (const auto d = decals_.find(tlnLowerKey(std::string(decalName))); d != decals_.end())
            types_[tlnLowerKey(std::string(name))] = d->second;
        const int gates = layoutNumber(fields[1]);
        const int signalPins = layoutNumber(fields[2]);
        const int alphaPins = layoutNumber(fields[3]);
        for (int g = 0; g < gates; ++g) {
            std::vector<std::string_view> gate;
            do {
                if (!lines_.next(line_)) return have = false, 0;
                gate = layoutTokens(line_);
            } while (gate.empty() || gate[0] != "G");
            // A gate line without its pin count is noted and taken as having no pins; the search
            // for the next "G" line then passes over its pin lines.
            if (gate.size() < 3) lines_.skip(notes_, line_);
            if (!skipWords(gate.size() < 3 ? 0 : layoutNumber(gate[2]))) return have = false, 0;
        }
        if (!skipWords(alphaPins)) return have = false, 0;
        for (int seen = 0; seen < signalPins;) {
            if (!lines_.next(line_)) return have = false, 0;
            // Only lines with SIGPIN in the first column count; others in between are read and
            // ignored.
            if (line_.compare(0, 6, "SIGPIN") == 0) ++seen;
        }
        have = lines_.next(line_);
        return 0;
    }

    // A part: reference and part type; a type not kept stops the reading.
    int part(bool& have) {
        const auto tokens = layoutTokens(line_);
        if (tokens.size() < 2) {
            lines_.skip(notes_, line_);
        } else {
            const auto t = types_.find(tlnLowerKey(std::string(tokens[1])));
            if (t == types_.end()) return 1;
            parts_.push_back({std::string(tokens[0]), t->second});
        }
        have = lines_.next(line_);
        return 0;
    }

    layoutLineReader& lines_;
    std::vector<layoutPartPins>& parts_;
    layoutReadNotes* notes_;
    std::string line_;
    std::unordered_map<std::string, int> decals_;  // lower-case name -> terminal count
    std::unordered_map<std::string, int> types_;   // lower-case name -> its decal's terminal count
};

}  // namespace

int readPadsParts(layoutLineReader& lines, std::vector<layoutPartPins>& parts, layoutReadNotes* notes) {
    return padsReader(lines, parts, notes).run();
}

int readPdifParts(layoutLineReader& lines, std::vector<layoutPartPins>& parts, layoutReadNotes* notes) {
    enum { outside, seekingPins, inPins } state = outside;
    int pins = 0;
    std::string line;
    while (lines.next(line)) {
        // Square brackets are stripped only inside a definition; outside, "[COMP_DEF" is a
        // different word and starts nothing.
        const char* delimiters = state == outside ? " \t{}" : " \t{}[]";
        const std::string_view text = line;
        const std::size_t at = text.find_first_not_of(delimiters);
        if (at == std::string_view::npos) continue;
        std::size_t end = text.find_first_of(delimiters, at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view first = text.substr(at, end - at);
        if (first == "COMP_DEF") {
            state = seekingPins;
            pins = 0;
        } else if (state == seekingPins) {
            if (first == "PIN_DEF") state = inPins;
        } else if (state == inPins) {
            if (first == "P") {
                ++pins;
            } else if (first == "I") {
                const auto rest = layoutTokens(text.substr(end));
                if (rest.size() < 2) lines.skip(notes, line);
                else parts.push_back({std::string(rest[1]), pins});
            }
        }
    }
    return 0;
}

// The table is built once, on the first call. Case is ignored, so "DIP14" gives 14, while a size
// outside the list, such as "dip8", gives 0, which readTangoParts() takes as a failure.
int tangoPackagePins(const std::string& package) {
    static const std::unordered_map<std::string, int> table = [] {
        std::unordered_map<std::string, int> t;
        for (const int n : {14, 16, 18, 20, 24, 32, 36, 48, 64, 72}) {
            t["dip" + std::to_string(n)] = n;
            t["lcc" + std::to_string(n)] = n;
            t["smt" + std::to_string(n)] = n;
        }
        t["smt8"] = 8;
        return t;
    }();
    const auto found = table.find(tlnLowerKey(package));
    return found == table.end() ? 0 : found->second;
}

int readTangoParts(layoutLineReader& lines, std::vector<layoutPartPins>& parts, layoutReadNotes*) {
    std::string line;
    while (lines.next(line)) {
        const std::string_view text = line;
        const auto tokens = layoutTokens(text);
        if (tokens.empty() || tokens[0] != ".part") continue;
        if (tokens.size() < 4) return 1;  // no package
        // The package is the rest of the line after the third word, up to a tab.
        const std::size_t afterThird = static_cast<std::size_t>(tokens[2].data() + tokens[2].size() - text.data());
        const std::size_t from = text.find_first_not_of(" \t", afterThird);
        const std::size_t to = text.find('\t', from);
        const std::string package(text.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
        const int pins = tangoPackagePins(package);
        if (pins == 0) return 1;
        parts.push_back({std::string(tokens[1]), pins});
    }
    return 0;
}

// The tool name picks the reader, ignoring case, and two names share the first one. An unknown
// name gives 0 and no parts, and so does a file that cannot be opened, because next() then returns
// false at once. Callers must therefore not take 0 as proof that parts were read.
int readLayoutParts(const std::string& path, const std::string& toolName, std::vector<layoutPartPins>& parts,
                    layoutReadNotes* notes) {
    const std::string tool = tlnLowerKey(toolName);
    layoutLineReader lines(path, true);
    if (tool == "pads" || tool == "cadstar") return readPadsParts(lines, parts, notes);
    if (tool == "pcad") return readPdifParts(lines, parts, notes);
    if (tool == "tango") return readTangoParts(lines, parts, notes);
    return 0;
}

// A null tool or one without a name becomes an empty name, which matches no reader and leaves
// parts unchanged.
int readLayoutParts(const std::string& path, const toolDesc* tool, std::vector<layoutPartPins>& parts,
                    layoutReadNotes* notes) {
    return readLayoutParts(path, tool && tool->name ? std::string(tool->name) : std::string(), parts, notes);
}
