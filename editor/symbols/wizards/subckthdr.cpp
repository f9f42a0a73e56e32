/*
 * Turns model library text into a list of subcircuit headers, answers questions about them and
 * writes symbol templates from them. scan reads the file and scanText walks its lines, while
 * readSubckt and skipModelStatement take whole statements from the same lineReader and hand back
 * the line they stopped at. A subcktCursor holds only a pointer to a header list and an index, and
 * splits the header anew for each question, so the list must outlive it. The template functions
 * work on plain strings; the text from buildSubcktTemplate ends in the "@MODEL" that
 * addSubcktParams looks for.
 */
#include "editor/symbols/wizards/subckthdr.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <set>

namespace {

bool separator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Both strings must end together, so "PARAMS" does not equal "PARAMS:". The casts are needed
// because tolower is undefined for negative char values, which bytes above 127 can be.
bool sameNoCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

bool equalNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && sameNoCase(a, b.c_str());
}

bool startsNoCase(const std::string& a, const char* prefix) {
    std::size_t n = std::char_traits<char>::length(prefix);
    return a.size() >= n && sameNoCase(a.substr(0, n), prefix);
}

// The first token of a line, empty when the line holds only separators.
std::string firstToken(const std::string& line) {
    std::size_t b = 0;
    while (b < line.size() && separator(line[b])) ++b;
    std::size_t e = b;
    while (e < line.size() && !separator(line[e])) ++e;
    // With only separators b has reached the size, where substr is still allowed and gives an
    // empty string.
    return line.substr(b, e - b);
}

bool endsTerminals(const std::string& token) { return sameNoCase(token, "PARAMS:") || sameNoCase(token, "TEXT:"); }

// The lines of a text, each with its line end (the last one may have none).
class lineReader {
public:
    // Only a reference is kept, so the text must outlive the reader.
    explicit lineReader(const std::string& text) : text_(text) {}
    bool next(std::string& line) {
        if (pos_ >= text_.size()) return false;
        std::size_t e = text_.find('\n', pos_);
        // The line end stays in the line, so a delivered line holds at least one character and
        // callers may read line[0] unchecked. "a\nb" gives "a\n" and then "b".
        e = e == std::string::npos ? text_.size() : e + 1;
        line.assign(text_, pos_, e - pos_);
        pos_ = e;
        return true;
    }

private:
    const std::string& text_;
    std::size_t pos_ = 0;
};

// Lines of a ".model" statement's continuation are passed over; answers false at the end of the
// text, else leaves the first other line in `line`.
bool skipModelStatement(lineReader& in, std::string& line) {
    while (in.next(line)) {
        // Here "*" counts only in the first column. An indented one is handed back as a line, and
        // scanText then steps over it because it does not start with ".".
        if (line[0] == '*' || line[0] == ';') continue;
        std::string t = firstToken(line);
        if (t.empty() || t[0] == ';' || t[0] == '+') continue;
        return true;
    }
    return false;
}

// Without a ";" find gives npos and the whole text is returned, line end included; subcktTokens
// later treats that line end as a separator.
std::string beforeComment(const std::string& text) { return text.substr(0, text.find(';')); }

// "R = 1k" becomes "R=1k": blanks next to "=" go, one on each side at a time, until none is left.
void removeBlanksAroundEquals(std::string& h) {
    std::string out;
    out.reserve(h.size());
    for (std::size_t i = 0; i < h.size(); ++i) {
        // A run of blanks is judged as a whole from i to j. In "R  = 1k" the first run stands
        // before "=" and is dropped, and the second is dropped because the output already ends in
        // "=", giving "R=1k". Other runs are copied blank by blank, and tabs are left alone.
        if (h[i] == ' ') {
            std::size_t j = i;
            while (j < h.size() && h[j] == ' ') ++j;
            if (j < h.size() && h[j] == '=') {
                // One less than j, since the loop's own step moves on to j.
                i = j - 1;  // the blanks before "=" are dropped
                continue;
            }
            if (!out.empty() && out.back() == '=') {
                i = j - 1;  // and those after it
                continue;
            }
        }
        out += h[i];
    }
    h.swap(out);
}

// Reads one subcircuit whose ".subckt" line is `line`. Answers false at the end of the text; else
// `line` holds the line it stopped at, to be looked at as a statement.
bool readSubckt(lineReader& in, std::string& line, std::vector<std::string>& headers) {
    std::string header = beforeComment(line);
    bool ended = false;
    while (in.next(line)) {
        std::string t = firstToken(line);
        // Blank and comment lines between the continuation lines do not end the header.
        if (t.empty() || t[0] == '*' || t[0] == ';') continue;
        if (t[0] == '+') {
            // The first token starts with "+", so the first "+" in the line is the continuation
            // mark and not one inside a value.
            std::size_t plus = line.find('+');
            header += beforeComment(line.substr(plus + 1));
            continue;
        }
        ended = true;
        break;
    }
    if (!ended) return false;  // the file ends inside the header: the subcircuit is dropped
    // A header with a "*" anywhere keeps its blanks as written.
    if (header.find('*') == std::string::npos) removeBlanksAroundEquals(header);
    headers.push_back(std::move(header));
    // The line that ended the header is tested before another is read, since it may itself be the
    // ".ends". The test is for a prefix, so ".ENDS name" matches too, but only from the first
    // column. Other statements in the body, a nested ".subckt" included, are passed over. If the
    // text ends first, the header stored above is kept.
    do {
        if (startsNoCase(line, ".ends")) return true;
    } while (in.next(line));
    return false;
}

}  // namespace

std::vector<std::string> subcktTokens(const std::string& text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && separator(text[i])) ++i;
        std::size_t b = i;
        while (i < text.size() && !separator(text[i])) ++i;
        // Separators at the end of the text leave i equal to b; the test keeps them from adding an
        // empty token.
        if (i > b) out.emplace_back(text, b, i - b);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The library

subcktLibrary::subcktLibrary(std::string path) : path_(std::move(path)) { scan(); }

// The old headers go before the file is opened, so a failed read leaves an empty list rather than
// a stale one. Binary mode keeps the bytes as they are; a carriage return is later split off as a
// separator. The working list changes only in withoutSymbols.
bool subcktLibrary::scan() {
    headers_.clear();
    std::ifstream in(path_, std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    scanText(text);
    return true;
}

void subcktLibrary::scanText(const std::string& text) {
    headers_.clear();
    lineReader in(text);
    std::string line;
    bool have = in.next(line);
    // At the top of the loop `line` is a line not yet looked at as a statement. The two statement
    // readers already return with such a line, so reading another after them would lose a
    // statement that follows directly.
    while (have) {
        // Only a "." in the first column starts a statement; an indented one is skipped.
        if (line[0] != '.') {
            have = in.next(line);
            continue;
        }
        std::string t = firstToken(line);
        if (sameNoCase(t, ".model")) have = skipModelStatement(in, line);
        else if (sameNoCase(t, ".subckt")) have = readSubckt(in, line, headers_);
        else have = in.next(line);
    }
}

// The returned reference is to the working list itself, which the next call overwrites.
const std::vector<std::string>& subcktLibrary::withoutSymbols(const std::vector<std::string>& names) {
    working_.clear();
    for (std::size_t i = 0; i < headers_.size(); ++i) {
        const std::string n = subcktCursor(&headers_, i).name();
        bool has = false;
        for (const auto& s : names)
            if (equalNoCase(s, n)) {
                has = true;
                break;
            }
        if (!has) working_.push_back(headers_[i]);
    }
    return working_;
}

void subcktLibrary::withSymbols(const std::vector<std::string>& names, std::vector<std::string>& out) const {
    // A name given twice (in any case) still lists its subcircuit once.
    std::set<std::size_t> taken;
    // The output follows the order of `names`, not of the file, and is appended to what `out`
    // already holds. The break leaves out later headers with the same name.
    for (const auto& want : names) {
        for (std::size_t i = 0; i < headers_.size(); ++i) {
            if (equalNoCase(subcktCursor(&headers_, i).name(), want)) {
                if (taken.insert(i).second) out.push_back(headers_[i]);
                break;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The cursor

const std::string* subcktCursor::header() const { return at_ < size() ? &at(at_) : nullptr; }

bool subcktCursor::validHeader(const std::string& h) { return sameNoCase(firstToken(h), ".subckt"); }

bool subcktCursor::valid() const { return header() && validHeader(*header()); }

const std::string* subcktCursor::find(const std::string& wanted) {
    // Moves the cursor itself. When no name matches it stays past the end, so header() is null
    // until moveTo or another find.
    for (at_ = 0; at_ < size(); ++at_)
        if (name() == wanted) return &at(at_);
    return nullptr;
}

// Takes the second token, "OPAMP" in ".subckt OPAMP 1 2", without testing the first; a header with
// a single token has an empty name.
std::string subcktCursor::name() const {
    if (!header()) return {};
    auto t = subcktTokens(*header());
    return t.size() > 1 ? t[1] : std::string();
}

// Counts required and optional terminals together, from the token after the name up to "PARAMS:"
// or "TEXT:". ".subckt X A B OPTIONAL: C=0 PARAMS: R=1" gives 3; a text that is no ".subckt"
// header gives 0.
int subcktCursor::countOf(const std::string& h) {
    if (!validHeader(h)) return 0;
    auto t = subcktTokens(h);
    int n = 0;
    for (std::size_t i = 2; i < t.size() && !endsTerminals(t[i]); ++i)
        if (!sameNoCase(t[i], "OPTIONAL:")) ++n;
    return n;
}

// Joins the terminals with single blanks: for ".subckt X A B OPTIONAL: C=0" the result is "A B
// C=0", or "A B >C=0" when marked. The unmarked form is also the key by which nextInGroup and
// nextGroup compare headers, so its format decides what forms a group.
std::string subcktCursor::textOf(const std::string& h, bool marked) {
    if (!validHeader(h)) return {};
    auto t = subcktTokens(h);
    std::string out;
    bool optional = false;
    for (std::size_t i = 2; i < t.size() && !endsTerminals(t[i]); ++i) {
        if (sameNoCase(t[i], "OPTIONAL:")) {
            optional = true;
            continue;
        }
        if (!out.empty()) out += ' ';
        if (optional && marked) out += '>';
        out += t[i];
    }
    return out;
}

int subcktCursor::terminalCount() const { return header() ? countOf(*header()) : 0; }

int subcktCursor::optionalCount() const {
    if (!header() || !validHeader(*header())) return 0;
    auto t = subcktTokens(*header());
    // A repeated "OPTIONAL:" is a keyword, not a terminal: counted, it would give more optional
    // terminals than there are terminals.
    int n = -1;
    // n stays at -1 until the keyword is met, which separates terminals before it from optional
    // ones after it.
    for (std::size_t i = 2; i < t.size() && !endsTerminals(t[i]); ++i) {
        if (sameNoCase(t[i], "OPTIONAL:")) {
            if (n < 0) n = 0;
        } else if (n >= 0) {
            ++n;
        }
    }
    return n < 0 ? 0 : n;
}

std::string subcktCursor::terminalText(bool marked) const {
    return header() ? textOf(*header(), marked) : std::string();
}

// Gives n if some header has that many terminals, else the next larger count present, else 0. With
// counts 2, 5 and 3, asking for 3 gives 3, for 4 gives 5 and for 6 gives 0. As 0 means none, n is
// raised to at least 1 and headers without terminals are never found.
int subcktCursor::findCount(int n) const {
    if (n < 1) n = 1;
    int best = 0;
    for (std::size_t i = 0; i < size(); ++i) {
        int c = countOf(at(i));
        if (c == n) return n;
        if (c > n && (best == 0 || c < best)) best = c;
    }
    return best;
}

// Moves to the first header with the smallest terminal count above zero; the cursor stays put when
// there is none.
int subcktCursor::firstGroup() {
    int c = findCount(1);
    if (c == 0) return 0;
    for (std::size_t i = 0; i < size(); ++i)
        if (countOf(at(i)) == c) {
            at_ = i;
            return c;
        }
    return 0;
}

// Looks only behind the current position, so a walk through a group must start at its first
// header. The terminal texts must agree exactly, case included. At the group's end it answers 0
// and does not move.
int subcktCursor::nextInGroup() {
    if (!header()) return 0;
    std::string text = terminalText(false);
    for (std::size_t i = at_ + 1; i < size(); ++i)
        if (textOf(at(i), false) == text) {
            at_ = i;
            return countOf(at(i));
        }
    return 0;
}

// Groups are visited by rising terminal count and, within a count, in the order their first
// headers appear. With terminals "A B", "C D", "A B", "A B C", nextGroup(2) goes from the first
// header to the second, and from there to the fourth, because the third repeats a known group.
int subcktCursor::nextGroup(int count) {
    auto firstWith = [this](int c) {
        for (std::size_t i = 0; i < size(); ++i)
            if (countOf(at(i)) == c) {
                at_ = i;
                return c;
            }
        return 0;
    };
    int target = findCount(count);
    if (target == 0 || !header()) return 0;
    if (terminalCount() < target) return firstWith(target);
    std::string text = terminalText(false);
    // nextInGroup may have carried the cursor far down the list. Going back to the group's first
    // header keeps groups that begin in between from being missed.
    std::size_t first = at_;
    for (std::size_t i = 0; i < size(); ++i)
        if (textOf(at(i), false) == text) {
            first = i;
            break;
        }
    for (std::size_t i = first + 1; i < size(); ++i) {
        if (countOf(at(i)) != count) continue;
        std::string other = textOf(at(i), false);
        if (other == text) continue;
        bool seen = false;
        // A text that already occurs earlier in the list belongs to a group whose first header was
        // passed before, so it is not a new group.
        for (std::size_t j = 0; j < i && !seen; ++j) seen = textOf(at(j), false) == other;
        if (!seen) {
            at_ = i;
            return count;
        }
    }
    // No new group with this count is left, so the walk goes on at the next larger count present.
    int larger = findCount(count + 1);
    return larger ? firstWith(larger) : 0;
}

// ---------------------------------------------------------------------------------------------
// Templates

subcktTemplate buildSubcktTemplate(const std::vector<std::string>& rows) {
    // Rows "A", tab, "1"; "B"; and ">C=0", tab, ">3" give "X^@REFDES %1 %3 @MODEL", a matched
    // count of 2 and the hidden pin "3" with net "0". The pins keep the order of the rows.
    subcktTemplate t;
    t.text = "X^@REFDES";
    for (const auto& row : rows) {
        std::size_t tab = row.find('\t');
        // A row without a tab has no pin yet and adds nothing, not even to the matched count.
        if (tab == std::string::npos) continue;
        std::string terminal = row.substr(0, tab);
        std::string pin = row.substr(tab + 1);
        ++t.matched;
        if (!pin.empty() && pin[0] == '>') {
            pin.erase(0, 1);
            // The net is what follows the first "=" of the terminal; a terminal without one gives
            // its hidden pin an empty net.
            std::size_t eq = terminal.find('=');
            t.hiddenPins.emplace_back(pin, eq == std::string::npos ? std::string() : terminal.substr(eq + 1));
        }
        t.text += " %" + pin;
    }
    t.text += " @MODEL";
    return t;
}

subcktParams addSubcktParams(const std::string& templateText, const std::string* header) {
    subcktParams r;
    r.templateText = templateText;
    std::size_t at = templateText.find("@MODEL");
    if (at == std::string::npos) at = templateText.find("@model");
    if (at == std::string::npos) return r;
    r.found = true;
    // What stood after "@MODEL" is dropped, so a template that already has parameters gets a fresh
    // set instead of a second one. A lower-case "@model" comes out in capitals.
    r.templateText = templateText.substr(0, at) + "@MODEL";
    if (!header) return r;
    auto tokens = subcktTokens(*header);
    std::size_t i = 0;
    while (i < tokens.size() && !startsNoCase(tokens[i], "optional:")) ++i;
    // If there is no "OPTIONAL:" i is already at the end and no nets are collected. A net needs
    // text on both sides of the "=", which also leaves out the keyword itself.
    for (; i < tokens.size() && !startsNoCase(tokens[i], "params:"); ++i) {
        std::size_t eq = tokens[i].find('=');
        if (eq != std::string::npos && eq > 0 && eq + 1 < tokens[i].size())
            r.optionalNets.emplace_back(tokens[i].substr(0, eq), tokens[i].substr(eq + 1));
    }
    // The search starts over, because the loops above leave i at the end when the header has no
    // "OPTIONAL:".
    i = 0;
    while (i < tokens.size() && !sameNoCase(tokens[i], "params:")) ++i;
    if (i == tokens.size()) return r;
    r.templateText += " PARAMS:";
    for (++i; i < tokens.size(); ++i) {
        const std::string& tk = tokens[i];
        // The parts written below are divided by "|", so a token holding one would break them up.
        // It is put aside for the caller to report, and the tokens after it are still read.
        if (tk.find('|') != std::string::npos) {
            r.skipped.push_back(tk);
            continue;
        }
        if (sameNoCase(tk, "text:")) break;
        std::size_t eq = tk.find('=');
        // Tokens without "=" or without a name are ignored, while an empty value is accepted.
        if (eq == std::string::npos || eq == 0) continue;
        std::string name = tk.substr(0, eq), value = tk.substr(eq + 1);
        // "R=1k" adds " ?R|R=@R||R=1k|" to the text and the pair R and 1k to the parameters, so
        // the default stands both in the template and in the list.
        r.templateText += " ?" + name + "|" + name + "=@" + name + "||" + name + "=" + value + "|";
        r.params.emplace_back(name, value);
    }
    return r;
}
