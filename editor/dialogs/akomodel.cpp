/*
 * Fills a derived model's text with the parameters it takes from its bases. expand drives the
 * rest: akoReference finds the base's name, the lookup gives its place, the library is read and
 * the definition loaded, and parameterPieces cuts that into lines. setsParameter then drops the
 * ones already set before insertParameters writes the others into the growing text. The base's own
 * reference starts the next round, until a definition names no base, a name repeats or a base
 * cannot be loaded.
 */
#include "editor/dialogs/akomodel.h"

#include "editor/dialogs/modeltext.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/modelscan.h"
#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"

#include <cctype>
#include <set>

namespace akomodel {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// The cast matters: isalnum is undefined for negative values, which a plain char above 127 can
// give.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Folds byte by byte, so length and positions stay the same; akoReference relies on this to cut a
// name out of the unfolded line.
std::string lower(std::string s) {
    for (char& c : s) c = plat::foldAsciiCase(c);
    return s;
}

// The lines of an edit-control text ("\r\n" or "\n" ends a line).
std::vector<std::string> lines(const std::string& text) { return modeltext::splitLines(text); }

// What of a line is statement text: nothing of a comment line, the part before a ";".
std::string codeOf(const std::string& line) {
    if (!line.empty() && line[0] == '*') return {};
    // Without a ";" find gives npos, and substr then returns the whole line.
    return line.substr(0, line.find(';'));
}

bool isBlankText(const std::string& s) {
    for (char c : s)
        if (!isBlank(c)) return false;
    return true;
}

// A piece's parameter name: the text before "=" (blanks trimmed); empty when it holds no "=".
std::string pieceName(const std::string& piece) {
    const std::string code = codeOf(piece);
    const std::size_t eq = code.find('=');
    if (eq == std::string::npos) return {};
    std::size_t b = 0, e = eq;
    while (b < e && isBlank(code[b])) ++b;
    while (e > b && isBlank(code[e - 1])) --e;
    const std::string name = code.substr(b, e - b);
    // A blank or parenthesis in the name means the "=" belongs to something longer, such as a
    // statement head "Q1 NPN(BF=100", so the line does not count as a piece.
    for (char c : name)
        if (isBlank(c) || c == '(' || c == ')') return {};
    return name;
}

}  // namespace

std::string akoReference(const std::string& text) {
    for (const std::string& line : lines(text)) {
        const std::string code = lower(codeOf(line));
        for (std::size_t at = code.find("ako:"); at != std::string::npos; at = code.find("ako:", at + 1)) {
            // Skips longer words ending in the same letters: "mako:X" has a word character before
            // the match.
            if (at > 0 && isWordChar(code[at - 1])) continue;
            std::size_t b = at + 4;
            while (b < code.size() && isBlank(code[b])) ++b;
            std::size_t e = b;
            while (e < code.size() && !isBlank(code[e]) && code[e] != '(' && code[e] != ')') ++e;
            // The search ran on the folded copy, but the name is returned in the case the user
            // typed. An "ako:" with no name after it is passed over and the search goes on.
            if (e > b) return codeOf(line).substr(b, e - b);
        }
    }
    return {};
}

bool setsParameter(const std::string& text, const std::string& name) {
    if (name.empty()) return false;
    const std::string key = lower(name);
    for (const std::string& line : lines(text)) {
        const std::string code = lower(codeOf(line));
        for (std::size_t at = code.find(key); at != std::string::npos; at = code.find(key, at + 1)) {
            const char before = at == 0 ? ' ' : code[at - 1];
            const std::size_t end = at + key.size();
            const char after = end < code.size() ? code[end] : ' ';  // the line's end is a blank
            // Both neighbours must fit: for "IS", "(IS=1" matches, while "BIS=1" fails on the
            // character before and "ISE=1" on the one after.
            if ((isBlank(before) || before == '(' || before == '+') && (after == '=' || isBlank(after))) return true;
        }
    }
    return false;
}

std::vector<std::string> parameterPieces(const std::string& text) {
    std::vector<std::string> out;
    bool inStatement = false;
    for (const std::string& line : lines(text)) {
        if (!inStatement) {
            // The line starting with "." is itself skipped, so a parameter written on the head
            // line is not returned.
            inStatement = !line.empty() && line[0] == '.';
            continue;  // what stands before the statement, and its head
        }
        if (!pieceName(line).empty()) out.push_back(line);
    }
    return out;
}

std::string insertParameters(const std::string& text, const std::vector<std::string>& pieces) {
    if (pieces.empty()) return text;
    std::string block;
    for (const std::string& p : pieces) block += p + "\r\n";

    // The statement's closing parenthesis: the last ")" outside comments.
    std::size_t lineStart = 0, closeAt = std::string::npos, closeLineStart = 0, lastCodeEnd = std::string::npos;
    while (lineStart < text.size()) {
        std::size_t end = text.find('\n', lineStart);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(lineStart, (end == std::string::npos ? text.size() : end) - lineStart);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string code = codeOf(line);
        const std::size_t c = code.rfind(')');
        // codeOf returns a prefix of the line, so an offset in the code is also an offset in the
        // text. Later lines overwrite earlier ones, which leaves the last parenthesis.
        if (c != std::string::npos) closeAt = lineStart + c, closeLineStart = lineStart;
        if (!isBlankText(code) && !(line.rfind("*$", 0) == 0)) lastCodeEnd = next;
        lineStart = next;
    }
    std::string out = text;
    if (closeAt != std::string::npos) {
        // A parenthesis alone on its line gets the block above it. Otherwise the line is split:
        // "BF=100)" with the piece "IS=1" becomes "BF=100", "IS=1" and ")" on three lines.
        if (isBlankText(text.substr(closeLineStart, closeAt - closeLineStart))) out.insert(closeLineStart, block);
        else out.insert(closeAt, "\r\n" + block);
        return out;
    }
    if (lastCodeEnd == std::string::npos) return out + block;
    // The last statement line may end the text without a line break; one is added first so that
    // the block does not run on from it.
    if (lastCodeEnd > 0 && out[lastCodeEnd - 1] != '\n') {
        out.insert(lastCodeEnd, "\r\n" + block);
        return out;
    }
    out.insert(lastCodeEnd, block);
    return out;
}

expansion expand(const std::string& text, const lookup& find) {
    expansion r;
    r.text = text;
    std::set<std::string> seen;
    std::string base = akoReference(text);
    // The insert into seen fails for a name already visited in any case, which ends a circle of
    // bases. When the loop breaks on an error, what nearer bases added stays in the text.
    while (!base.empty() && seen.insert(lower(base)).second) {
        const definitionPlace place = find ? find(base) : definitionPlace{};
        if (place.line < 1) {
            r.missing = base;
            break;
        }
        std::string bytes;
        if (plat::readWholeFile(place.file, bytes) != 0) {
            r.unreadable = place.file;
            break;
        }
        modeltext::loadedDefinition d;
        if (!modeltext::loadDefinition(modeltext::splitLines(bytes), place.line, "", d) || !d.isModel) {
            r.missing = base;  // a subcircuit is no base of a model
            break;
        }
        std::vector<std::string> added;
        for (const std::string& piece : parameterPieces(d.text))
            if (!setsParameter(r.text, pieceName(piece))) added.push_back(piece);
        r.text = insertParameters(r.text, added);
        r.expanded = true;
        base = akoReference(d.text);
    }
    return r;
}

definitionPlace findAlongLibraryPath(const std::string& name) {
    std::string path;
    const int at = scanIncludeFiles(nullptr, cfg_LIBPATH.value, name, path, nullptr, 1);
    if (at < 2) return {};
    return {path, at - 1};
}

}  // namespace akomodel
