/*
 * Parses a search query into terms joined by "and" or "or" and tests texts against them without
 * regard to case. The constructor cuts the query up and addTerm prepares each piece as a quoted
 * run or a word pattern. evaluate then tidies a text's white space, asks each term whether it
 * matches and joins the answers strictly from left to right. libSearchMatcher puts a tag check in
 * front of this.
 */
#include "editor/libraries/libsearch.h"

#include "platform/base/nocase.h"
#include "runtime/textutil.h"

namespace {

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Every run of white space made one blank, none at either end.
std::string collapseWhite(std::string_view text) {
    std::string out;
    bool pending = false;
    for (char c : text) {
        if (isWhite(c)) {
            // A blank is only owed here and written before the next visible character, so none
            // appears at either end: "  a   b " becomes "a b".
            pending = !out.empty();
            continue;
        }
        if (pending) out.push_back(' ');
        pending = false;
        out.push_back(c);
    }
    return out;
}

// The result is a view into the caller's text and must not outlive it.
std::string_view trimmed(std::string_view text, const char* chars) {
    while (!text.empty() && std::string_view(chars).find(text.front()) != std::string_view::npos) text.remove_prefix(1);
    while (!text.empty() && std::string_view(chars).find(text.back()) != std::string_view::npos) text.remove_suffix(1);
    return text;
}

bool isWordChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool containsNoCase(std::string_view text, std::string_view part) {
    // Must come first, so that the loop is not entered with a part longer than the text.
    if (part.size() > text.size()) return false;
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
        if (plat::equalNoCase(text.substr(i, part.size()), part)) return true;
    return false;
}

}  // namespace

// A quoted term is found anywhere, even inside a word, while any other term must match a whole
// word: quoted "cat" is found in "concatenate", plain cat is not.
bool libSearchTerm::matches(std::string_view text) const {
    if (quoted) return containsNoCase(text, pattern);
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && separators[static_cast<unsigned char>(text[pos])]) ++pos;
        std::size_t start = pos;
        while (pos < text.size() && !separators[static_cast<unsigned char>(text[pos])]) ++pos;
        // Happens when the text ends in separators; pos has then reached the end and the outer
        // loop stops.
        if (pos == start) continue;
        std::string_view word = text.substr(start, pos - start);
        if (pattern.empty()) continue;  // an empty pattern matches no word
        if (plat::equalNoCase(word, pattern)) return true;
        if (wildcard && wildcardMatch(pattern.c_str(), std::string(word).c_str())) return true;
    }
    return false;
}

libSearchExpressions::libSearchExpressions(std::string_view query) {
    query = query.substr(0, maxText);
    // With a quote in the query only the ends are trimmed, as collapsing would alter the white
    // space inside the quotes.
    std::string text =
        query.find('"') != std::string_view::npos ? std::string(trimmed(query, " \t\n")) : collapseWhite(query);
    // An empty query still gets one term, whose empty pattern matches no word, so it finds
    // nothing.
    if (text.empty()) {
        addTerm(std::string(), libSearchTerm::opNone, false);
        return;
    }
    std::string current;
    bool quoted = false;
    int op = libSearchTerm::opNone;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // An unclosed quote runs to the end of the query. Quoted and plain characters standing
            // together form one term, and the quoted flag then holds for all of it.
            std::size_t close = text.find('"', i + 1);
            if (close == std::string::npos) close = text.size();
            current += text.substr(i + 1, close - i - 1);
            quoted = true;
            i = close;
        } else if (c == '&') {
            addTerm(current, op, quoted);
            current.clear();
            quoted = false;
            op = libSearchTerm::opAnd;
            if (i + 1 < text.size() && text[i + 1] == ' ') ++i;
        } else if (isWhite(c)) {
            // A blank before "&" ends no term; the "&" does that itself, else the two would be
            // joined by "or".
            if (i + 1 < text.size() && text[i + 1] == '&') continue;
            addTerm(current, op, quoted);
            current.clear();
            quoted = false;
            op = libSearchTerm::opOr;
        } else {
            current.push_back(c);
        }
    }
    // The last term has no separator after it. "a b & c" thus gives A, then B with "or", then C
    // with "and".
    addTerm(current, op, quoted);
}

void libSearchExpressions::addTerm(const std::string& text, int op, bool quoted) {
    libSearchTerm term;
    term.op = op;
    term.quoted = quoted;
    if (quoted) {
        // Kept as written: "?" and "*" inside quotes are ordinary characters, and the separator
        // table is not needed for a substring search.
        term.pattern = text;
    } else {
        term.wildcard = text.find_first_of("?*") != std::string::npos;
        std::string_view t = trimmed(text, " \t\n");
        for (char c : t) term.pattern.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
        // The counter is an int because an unsigned char could not reach 256 and the loop would
        // not end.
        for (int c = 0; c < 256; ++c)
            term.separators[static_cast<std::size_t>(c)] = !isWordChar(static_cast<unsigned char>(c));
        // Lets these two characters belong to words of the text as well, so that A*B in a text is
        // tested as one word against a wildcard pattern.
        if (term.wildcard) term.separators['?'] = term.separators['*'] = false;
    }
    terms_.push_back(std::move(term));
}

// There is no precedence: "a b & c" means (a or b) and c, so a text holding only a gives 1, then
// 1, then 0. The first term carries opNone and sets the starting value.
int libSearchExpressions::evaluate(std::string_view text) const {
    const std::string normal = collapseWhite(text.substr(0, maxText));
    bool result = false;
    for (const auto& term : terms_) {
        const bool m = term.matches(normal);
        switch (term.op) {
        case libSearchTerm::opAnd: result = result && m; break;
        case libSearchTerm::opOr: result = result || m; break;
        default: result = m; break;
        }
    }
    return result ? 1 : 0;
}

// Gives 0 for a text under another tag, and also when there are no expressions or they hold no
// terms, so the pointer is checked before it is used.
int libSearchMatcher::matches(unsigned tag, std::string_view text) const {
    if (tag != tag_ || !expressions_ || expressions_->terms().empty()) return 0;
    return expressions_->evaluate(text);
}
