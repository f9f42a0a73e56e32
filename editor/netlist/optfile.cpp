#include "editor/netlist/optfile.h"

#include <cstdlib>

#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"

namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The file's lines with their line ends, so that lines the editor does not own go back byte for
// byte.
std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < bytes.size()) {
        std::size_t end = bytes.find('\n', from);
        end = end == std::string::npos ? bytes.size() : end + 1;
        lines.push_back(bytes.substr(from, end - from));
        from = end;
    }
    return lines;
}

std::string bare(const std::string& line) {
    std::size_t end = line.size();
    while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r')) --end;
    return line.substr(0, end);
}

bool startsNoCase(const std::string& s, const char* word) {
    std::size_t i = 0;
    for (; word[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != word[i]) return false;
    return true;
}

// A field as splitOptFields reads it back: as it is when it holds no separator and does not begin
// with a quote; otherwise in quotes (a quote inside such a field cannot be written and is dropped).
std::string field(const std::string& text) {
    bool quote = text.empty() || text[0] == '"';
    for (char c : text) quote = quote || isSeparator(c);
    if (!quote) return text;
    std::string out = "\"";
    for (char c : text)
        if (c != '"') out += c;
    return out + "\"";
}

}  // namespace

std::vector<std::string> splitOptFields(const std::string& line, std::size_t maximum) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    while (fields.size() < maximum) {
        while (i < line.size() && isSeparator(line[i])) ++i;
        if (i >= line.size()) break;
        if (line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos) break;
            fields.push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            const std::size_t from = i;
            while (i < line.size() && !isSeparator(line[i])) ++i;
            fields.push_back(line.substr(from, i - from));
        }
    }
    return fields;
}

int readOptParams(const std::string& path, optimizerParamList& list) {
    std::string bytes;
    if (plat::readWholeFile(path, bytes)) return -1;
    const std::vector<std::string> lines = linesOf(bytes);
    std::size_t i = 0;
    while (i < lines.size() && bare(lines[i]) != "@params") ++i;
    if (i == lines.size()) return -1;
    list.clear();
    for (++i; i < lines.size(); ++i) {
        const std::string line = bare(lines[i]);
        if (line.empty() || line[0] == '#') continue;  // as the line reader passes over them
        if (startsNoCase(line, "changed")) continue;
        const std::vector<std::string> head = splitOptFields(line, 4);
        // The keywords are checked too: the next section's heading line must not pass for a
        // parameter because it happens to have three fields.
        if (head.size() != 3 || !plat::equalNoCase(head[0], "param") || i + 1 >= lines.size()) break;
        const std::vector<std::string> vals = splitOptFields(bare(lines[i + 1]), 7);
        if (vals.size() != 6 || !plat::equalNoCase(vals[0], "val")) break;
        optimizerParam p;
        p.name = head[1];
        p.enable = std::atoi(head[2].c_str());
        p.current = vals[1];
        p.initial = vals[2];
        p.low = vals[3];
        p.high = vals[4];
        p.tolerance = vals[5];
        list.push_back(std::move(p));
        ++i;
    }
    return 0;
}

int writeOptParams(const std::string& path, const optimizerParamList& list) {
    std::string old;
    const bool existed = plat::readWholeFile(path, old) == 0;
    const std::vector<std::string> lines = linesOf(old);
    std::string out;
    std::size_t i = 0;
    if (!existed) {
        out = "* Version 1.0\n";
    } else {
        for (; i < lines.size() && bare(lines[i]).rfind("@params", 0) != 0; ++i) out += lines[i];
        if (!out.empty() && out.back() != '\n') out += '\n';
    }
    out += "@params\nchanged\n";
    for (const optimizerParam& p : list) {
        out += "param " + field(p.name) + " " + std::to_string(p.enable) + "\n";
        out += "val " + field(p.current) + " " + field(p.initial) + " " + field(p.low) + " " + field(p.high) + " " +
               field(p.tolerance) + "\n";
    }
    // The old section ends at the next line that begins with "@"; that line and the rest stay.
    if (i < lines.size()) {
        for (++i; i < lines.size() && lines[i].rfind('@', 0) != 0; ++i) {}
        for (; i < lines.size(); ++i) out += lines[i];
    }
    return plat::writeFileAtomic(path, out) == 0 ? 0 : -1;
}

std::string paramLines(const optimizerParamList& list, bool current) {
    std::string out;
    for (const optimizerParam& p : list) out += ".param " + p.name + " = " + (current ? p.current : p.initial) + "\n";
    return out;
}
