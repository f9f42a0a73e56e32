/*
 * Turns library text into editable text and back, and edits the library lines kept in settings
 * values. loadDefinition cuts one definition with its leading comments out of split lines and
 * notes its extent; modelPieces lays a model statement out one parameter a line. saveModelText
 * goes the other way: it reads the name, packs a model through packModelText, then picks
 * replaceDefinition or appendDefinition to write the file. Line numbers passed between these
 * functions are 1-based and count lines as splitLines does, so an extent holds only for the
 * content it was taken from.
 */
#include "editor/dialogs/modeltext.h"

#include "editor/foundation/modelscan.h"
#include "platform/base/atomicfile.h"

#include <cctype>
#include <cerrno>

namespace modeltext {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string lower(std::string s) {
    // tolower is undefined for a negative char, so each byte goes through unsigned char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool startsNoCase(const std::string& s, const char* prefix) {
    // Only `s` is lowered, so callers must pass the prefix in lower case.
    const std::string p(prefix);
    return s.size() >= p.size() && lower(s.substr(0, p.size())) == p;
}

// A separator also begins with "*", so isComment is true for it as well; code that treats the two
// differently has to ask both.
bool isSeparator(const std::string& line) { return line.rfind("*$", 0) == 0; }
bool isComment(const std::string& line) { return !line.empty() && line[0] == '*'; }
bool isBlankLine(const std::string& line) {
    for (char c : line)
        if (!isBlank(c)) return false;
    return true;
}

// The word that follows the first seven characters of a statement line (after ".MODEL " or
// ".SUBCKT"), with where it starts and ends.
std::string wordAfterSeven(const std::string& line, std::size_t* begin = nullptr, std::size_t* end = nullptr) {
    // ".MODEL " with its blank and ".SUBCKT" both take seven characters. A shorter line starts at
    // its own end and gives an empty word. "(" ends the word as a blank does: ".MODEL D1(IS=1)"
    // gives "D1".
    std::size_t at = line.size() < 7 ? line.size() : 7;
    while (at < line.size() && isBlank(line[at])) ++at;
    std::size_t stop = at;
    while (stop < line.size() && !isBlank(line[stop]) && line[stop] != '(') ++stop;
    if (begin) *begin = at;
    if (end) *end = stop;
    return line.substr(at, stop - at);
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < s.size()) {
        while (at < s.size() && isBlank(s[at])) ++at;
        std::size_t stop = at;
        while (stop < s.size() && !isBlank(s[stop])) ++stop;
        // No empty word is stored, which lets modelPieces read the first and last character of a
        // word unchecked.
        if (stop > at) out.push_back(s.substr(at, stop - at));
        at = stop;
    }
    return out;
}

bool isTolerance(const std::string& word) {
    if (!startsNoCase(word, "dev") && !startsNoCase(word, "lot")) return false;
    // The prefix test guarantees three characters, so word[3] exists once the size is not 3.
    // "dev", "dev=5%" and "lot/gauss=1%" pass; "device" does not.
    return word.size() == 3 || word[3] == '=' || word[3] == '/';
}

// A .MODEL statement (its source lines) shown with one piece a line: the head with the opening
// parenthesis, each parameter with "=" and its value and the tolerances that follow it, the closing
// parenthesis. Comment lines stay on lines of their own; a ";" comment stays with the last piece of
// its line.
std::vector<std::string> modelPieces(const std::vector<std::string>& source) {
    struct piece {
        std::string text;
        bool comment = false;  // a comment line, never joined with others
    };
    // Find the statement's first "(" and last ")" outside comments: they bracket the parameters.
    int openLine = -1, closeLine = -1;
    std::size_t openAt = 0, closeAt = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const std::string& l = source[i];
        if (isComment(l)) continue;
        const std::size_t semi = l.find(';');
        const std::string code = l.substr(0, semi);
        const std::size_t o = code.find('(');
        if (openLine < 0 && o != std::string::npos) openLine = static_cast<int>(i), openAt = o;
        const std::size_t c = code.rfind(')');
        if (c != std::string::npos) closeLine = static_cast<int>(i), closeAt = c;
    }
    // A closing parenthesis that stands before the opening one brackets nothing and is treated as
    // absent.
    if (closeLine >= 0 && (closeLine < openLine || (closeLine == openLine && closeAt < openAt))) closeLine = -1;

    std::vector<piece> out;
    std::vector<std::string> tokens;
    // Counts the head words taken so far: 3 means keyword, name and type are in and a "(" may
    // still join them; 4 means that parameters follow.
    int headWords = 0;
    bool akoName = false;  // the base's name is the next word
    bool closed = false;
    for (std::size_t i = 0; i < source.size(); ++i) {
        std::string l = source[i];
        if (isBlankLine(l)) continue;
        if (isComment(l)) {
            out.push_back({l, true});
            continue;
        }
        std::string note;
        const std::size_t semi = l.find(';');
        if (semi != std::string::npos) note = l.substr(semi), l.erase(semi);
        // The ")" is blanked before the "(" is widened: that replacement makes the line two
        // characters longer, and closeAt would then point at the wrong place when both stand on
        // one line.
        if (static_cast<int>(i) == closeLine) l[closeAt] = ' ';
        if (static_cast<int>(i) == openLine) l.replace(openAt, 1, " ( ");
        if (i > 0 && !l.empty() && l[0] == '+') l[0] = ' ';
        // "name = value" and "name= value" become one word.
        tokens.clear();
        // "IS = 1e-14" arrives as three words: "=" joins "IS", and "1e-14" joins because the word
        // before it now ends in "=", giving "IS=1e-14".
        for (const std::string& w : words(l)) {
            if (!tokens.empty() && (w[0] == '=' || tokens.back().back() == '=')) tokens.back() += w;
            else tokens.push_back(w);
        }
        std::size_t firstOfLine = out.size();
        for (const std::string& t : tokens) {
            // ".MODEL Q2 ako:Q1 NPN (BF=50)" shows the steps: "ako:Q1" is added without being
            // counted, so "NPN" still counts as the third word, "(" closes the head line, and
            // "BF=50" starts a piece of its own.
            if (headWords < 3) {  // ".MODEL", the name, the type
                if (headWords == 0) out.push_back({t, false});
                else out.back().text += " " + t;
                // The base of a kind of another model ("ako:BASE", or "ako:" and the name) stands
                // between the name and the type, and stays on the head line.
                if (headWords == 2 && startsNoCase(t, "ako:")) {
                    // A bare "ako:" is four characters long, so the base's name is still to come
                    // as the next word and must not be counted as the type either.
                    akoName = t.size() == 4;
                    continue;
                }
                if (headWords == 2 && akoName) {
                    akoName = false;
                    continue;
                }
                ++headWords;
                continue;
            }
            if (headWords == 3 && t == "(") {
                out.back().text += " (";
                ++headWords;
                continue;
            }
            // Reached by the first parameter even when there was no "(", so a model without
            // parentheses is split in the same way.
            headWords = 4;
            // The size test keeps a tolerance off the head line: it needs some piece after the
            // head to attach to.
            if (isTolerance(t) && !out.empty() && !out.back().comment && out.size() > 1) out.back().text += " " + t;
            else out.push_back({t, false});
        }
        if (!note.empty()) {
            // A line holding nothing but a ";" comment joins the piece above it, unless that is a
            // "*" line, which must stay alone; then the note becomes its own piece.
            if (out.size() > firstOfLine || (!out.empty() && !out.back().comment)) out.back().text += " " + note;
            else out.push_back({note, false});
        }
        if (static_cast<int>(i) == closeLine) closed = true;
    }
    std::vector<std::string> lines;
    for (const piece& p : out) lines.push_back(p.text);
    // The ")" blanked above is put back on a line of its own, and none is invented for a statement
    // that had none.
    if (closed) lines.push_back(")");
    return lines;
}

}  // namespace

std::vector<std::string> splitLines(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t at = 0;
    // A final line end adds no empty line: "a\r\nb\n" gives "a" and "b", and empty input gives no
    // lines.
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        at = end + 1;
    }
    return out;
}

bool loadDefinition(const std::vector<std::string>& library, int line, const std::string& copyAs,
                    loadedDefinition& out) {
    out = loadedDefinition{};
    if (line < 1 || line > static_cast<int>(library.size())) return false;
    const auto at = [&library](int n) -> const std::string& { return library[static_cast<std::size_t>(n - 1)]; };

    // Comments and blank lines directly above the definition belong to it.
    std::vector<std::string> taken;
    int first = line;
    // Reading runs downwards from at most lookBack lines above, and each line that is neither
    // comment nor blank starts the collection over. What is left at the end is the unbroken run
    // touching the statement, with `first` at its top.
    for (int n = line - lookBack < 1 ? 1 : line - lookBack; n < line; ++n) {
        const std::string& l = at(n);
        if (!isSeparator(l) && (isComment(l) || isBlankLine(l))) {
            if (taken.empty()) first = n;
            taken.push_back(l);
        } else {
            taken.clear();
            first = line;
        }
    }

    std::string head = at(line);
    out.isModel = startsNoCase(head, ".model");
    std::string oldName;
    if (!copyAs.empty()) {
        std::size_t b = 0, e = 0;
        // The old name is kept so that the ".ends" line can be compared with it further down.
        oldName = wordAfterSeven(head, &b, &e);
        head.replace(b, e - b, copyAs);
    }

    std::vector<std::string> body{head};
    int n = line + 1;
    const int count = static_cast<int>(library.size());
    if (out.isModel) {
        while (n <= count && !(at(n).rfind('.', 0) == 0) && !isSeparator(at(n))) body.push_back(at(n++));
    } else {
        bool ended = false;
        while (n <= count) {
            std::string l = at(n);
            if (!ended) {
                // The first ".ends" ends the subcircuit. In a copy, an ending that repeats the old
                // name is cut to a bare ".ends", so it cannot disagree with the new name.
                if (startsNoCase(l, ".ends")) {
                    ended = true;
                    const std::vector<std::string> w = words(l);
                    if (!oldName.empty() && w.size() >= 2 && lower(w[1]) == lower(oldName)) l = ".ends";
                }
            } else if (!isComment(l) || isSeparator(l)) {
                break;
            }
            body.push_back(l);
            ++n;
        }
    }
    // The ending line stays in the library unless it is a separator or blank line.
    if (n > count) out.lastLine = count;
    else out.lastLine = (isSeparator(at(n)) || isBlankLine(at(n))) ? n : n - 1;
    out.firstLine = first;

    if (out.isModel) body = modelPieces(body);
    body.push_back("*$");
    taken.insert(taken.end(), body.begin(), body.end());
    for (const std::string& l : taken) {
        // The 2 stands for "\r\n". Loading stops at the first line that does not fit, so later
        // lines are dropped even if they are short.
        if (out.text.size() + l.size() + 2 >= textLimit) {
            out.truncated = true;
            break;
        }
        out.text += l;
        out.text += "\r\n";
    }
    return true;
}

std::string definitionName(const std::string& text, bool* isModel) {
    for (const std::string& l : splitLines(text)) {
        if (l.rfind('.', 0) != 0) continue;
        if (isModel) *isModel = startsNoCase(l, ".model");
        return wordAfterSeven(l);
    }
    if (isModel) *isModel = false;
    return {};
}

std::string packModelText(const std::string& text) {
    std::string out;
    // Width used on the current output line; 0 means that the next piece starts a line.
    std::size_t column = 0;
    bool written = false;    // a piece has been written
    bool lineHolds = false;  // the current output line holds a piece
    for (const std::string& l : splitLines(text)) {
        if (l.empty()) {
            out += '\n';
            column = 0;
            lineHolds = false;
            continue;
        }
        if (l[0] == '*') {
            // A comment must begin in the first column, so a half-filled line is ended first.
            if (column > 0) out += '\n';
            out += l;
            out += '\n';
            column = 0;
            lineHolds = false;
            continue;
        }
        // Once the statement has begun, each new line needs "+ " to continue it. A line at column
        // 70 cannot take a piece of 9, as 79 exceeds packWidth, so the piece moves to the next
        // line and starts at column 2.
        if (column == 0 && written) {
            out += "+ ";
            column = 2;
        } else if (lineHolds && l.size() + column > packWidth) {
            out += "\n+ ";
            column = 2;
        }
        out += l;
        column += l.size();
        if (out.back() != ' ') out += ' ', ++column;
        written = lineHolds = true;
        // A ";" comment runs to the end of its line, so a piece placed after it would become part
        // of the comment.
        if (l.find(';') != std::string::npos) {
            out += '\n';
            column = 0;
            lineHolds = false;
        }
    }
    if (out.empty() || out.back() != '\n') out += '\n';
    return out;
}

int findDefinitionLine(const std::vector<std::string>& library, const std::string& name) {
    for (std::size_t i = 0; i < library.size(); ++i) {
        const std::string& l = library[i];
        if (!startsNoCase(l, ".model") && !startsNoCase(l, ".subckt")) continue;
        // The first match wins when a library defines the name twice.
        if (lower(wordAfterSeven(l)) == lower(name)) return static_cast<int>(i) + 1;
    }
    return 0;
}

int replaceDefinition(const std::string& libraryPath, int first, int last, const std::string& text) {
    std::string bytes;
    if (const int err = plat::readWholeFile(libraryPath, bytes)) return err;
    const std::vector<std::string> lines = splitLines(bytes);
    // `last` may be first - 1, which removes nothing and inserts `text` before `first`. Only the
    // bounds are checked here; that the extent still fits the file is up to the caller.
    if (first < 1 || last < first - 1 || last > static_cast<int>(lines.size())) return EINVAL;
    std::string result;
    // Kept lines are written back with "\n" alone, since splitLines has dropped their "\r".
    for (int n = 1; n < first; ++n) result += lines[static_cast<std::size_t>(n - 1)] + "\n";
    result += text;
    if (!result.empty() && result.back() != '\n') result += '\n';
    for (int n = last + 1; n <= static_cast<int>(lines.size()); ++n)
        result += lines[static_cast<std::size_t>(n - 1)] + "\n";
    // The model library is the user's file under its own name: a link there stays a link.
    return plat::writeFileAtomic(libraryPath, result, plat::NewFile::followUmask, plat::Flush::toDisk,
                                 plat::Links::followed);
}

int appendDefinition(const std::string& libraryPath, const std::string& text) {
    std::string bytes;
    const int err = plat::readWholeFile(libraryPath, bytes);
    // Only a missing file counts as an empty library. Any other read error stops here, or the
    // write would replace contents that were never read.
    if (err && err != ENOENT) return err;
    // Without this the first line of `text` would run on from an unfinished last line.
    if (!bytes.empty() && bytes.back() != '\n') bytes += '\n';
    bytes += text;
    return plat::writeFileAtomic(libraryPath, bytes, plat::NewFile::followUmask, plat::Flush::toDisk,
                                 plat::Links::followed);
}

namespace {

bool sameNoCase(const std::string& a, const std::string& b) { return lower(a) == lower(b); }

}  // namespace

modelSaveResult saveModelText(const std::string& text, const std::string& saveTo, const modelOrigin& origin,
                              bool (*confirmReplace)(const std::string& name, void* context), void* context) {
    modelSaveResult r;
    bool isModel = false;
    bool anyStatement = false;
    for (const std::string& l : splitLines(text)) anyStatement = anyStatement || l.rfind('.', 0) == 0;
    // Neither a message nor an error is set, so the caller sees only that nothing was saved.
    if (!anyStatement) return r;  // stays, nothing to say
    r.name = definitionName(text, &isModel);
    if (r.name.empty()) {
        r.message = modelmsg::noModelName;
        return r;
    }
    std::string body;
    if (isModel) {
        body = packModelText(text);
    } else {
        for (char c : text)
            if (c != '\r') body += c;
        if (!body.empty() && body.back() != '\n') body += '\n';
    }
    // Unchanged name and library: the loaded extent is replaced without asking. A changed name or
    // another library goes through the search below, where an existing definition needs consent.
    if (sameNoCase(r.name, origin.name) && !origin.library.empty() && origin.library == saveTo) {
        if (origin.protectedBase) {
            r.message = modelmsg::baseModel;
            return r;
        }
        r.error = replaceDefinition(saveTo, origin.firstLine, origin.lastLine, body);
        r.saved = r.error == 0;
        return r;
    }
    std::string bytes;
    // A failed read falls through to appendDefinition, which creates a missing library and reports
    // other errors.
    if (plat::readWholeFile(saveTo, bytes) == 0) {
        const std::vector<std::string> lines = splitLines(bytes);
        if (const int line = findDefinitionLine(lines, r.name)) {
            // Having no callback counts as a refusal; the result then has neither message nor
            // error.
            if (!confirmReplace || !confirmReplace(r.name, context)) return r;
            loadedDefinition old;
            // Called only for the extent, so the old definition's leading comments and its
            // separator are replaced along with it.
            loadDefinition(lines, line, "", old);
            r.error = replaceDefinition(saveTo, old.firstLine, old.lastLine, body);
            r.saved = r.error == 0;
            return r;
        }
    }
    r.error = appendDefinition(saveTo, body);
    r.saved = r.error == 0;
    return r;
}

// ---- Global library lines ----------------------------------------------------------------------
const char* keywordOf(globalKind kind) {
    switch (kind) {
    case globalKind::include: return ".inc";
    case globalKind::stimulus: return ".stmlib";
    default: return ".lib";
    }
}

bool isLibraryLine(const std::string& value) {
    return startsNoCase(value, ".lib") || startsNoCase(value, ".inc") || startsNoCase(value, ".stmlib");
}

std::vector<globalEntry> readGlobalLines(const std::vector<std::string>& values) {
    std::vector<globalEntry> out;
    for (const std::string& v : values) {
        const std::vector<std::string> w = libraryLineWords(v);
        // Lines that name nothing are skipped, so a position in the result is not a LINE number.
        if (w.size() < 2) continue;
        const std::string key = lower(w[0]);
        if (key == ".lib") out.push_back({globalKind::library, w[1].empty() ? "nom.lib" : w[1]});
        else if (key == ".inc" && !w[1].empty()) out.push_back({globalKind::include, w[1]});
        else if (key == ".stmlib" && !w[1].empty()) out.push_back({globalKind::stimulus, w[1]});
    }
    return out;
}

std::string globalLine(const globalEntry& entry) {
    if (entry.file.find_first_of("\"\r\n") != std::string::npos) return {};
    // The keyword alone is not an empty string, so rewriteGlobalLines does not take an entry
    // without a file for a refused one.
    if (entry.file.empty()) return keywordOf(entry.kind);
    return std::string(keywordOf(entry.kind)) + " \"" + entry.file + "\"";
}

std::vector<std::string> rewriteGlobalLines(const std::vector<std::string>& values,
                                            const std::vector<globalEntry>& entries,
                                            std::vector<std::string>* refused) {
    std::vector<std::string> out = values;
    std::size_t key = 0;
    // Keys past the end count as free, so the search for a key always ends.
    const auto freeKey = [&out](std::size_t k) { return k >= out.size() || out[k].empty() || isLibraryLine(out[k]); };
    for (const globalEntry& e : entries) {
        const std::string line = globalLine(e);
        if (line.empty()) {
            if (refused) refused->push_back(e.file);
            continue;
        }
        while (!freeKey(key)) ++key;
        if (key >= out.size()) out.resize(key + 1);
        out[key++] = line;
    }
    // With ".lib a", "X", ".inc b" and one entry, the entry takes the first key, "X" stays, and
    // the third is cleared. An emptied value stands for a removed key, so the others keep their
    // numbers.
    for (; key < out.size() && !out[key].empty(); ++key)
        if (isLibraryLine(out[key])) out[key].clear();
    return out;
}

}  // namespace modeltext
