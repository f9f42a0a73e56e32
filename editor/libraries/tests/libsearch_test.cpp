// Search expressions: how a typed text becomes terms, and which descriptions they match.
#include <gtest/gtest.h>

#include "editor/libraries/libsearch.h"

namespace {

// Flattens the parsed terms into one string: & or | for the operator that ties a term to those
// before it, quotes around a phrase, (w) after a wildcard, then a blank. The first term gets no
// mark, since its op is neither opAnd nor opOr.
std::string describe(const libSearchExpressions& e) {
    std::string out;
    for (const auto& t : e.terms()) {
        out += t.op == libSearchTerm::opAnd ? "&" : t.op == libSearchTerm::opOr ? "|" : "";
        out += t.quoted ? "\"" + t.pattern + "\"" : t.pattern;
        if (t.wildcard) out += "(w)";
        out += " ";
    }
    return out;
}

// A bare blank joins with OR, & with or without blanks joins with AND, and a quote left open runs
// to the end. Quoted text keeps its case, while unquoted text is upper-cased. An empty query still
// gives one term with an empty pattern, hence " " and not "".
TEST(SearchParse, Terms) {
    const std::pair<const char*, const char*> cases[] = {
        {"op amp", "OP |AMP "},
        {"op&amp low", "OP &AMP |LOW "},
        {"  op   & amp ", "OP &AMP "},
        {"\"dual op\" & low*", "\"dual op\" &LOW*(w) "},
        {"\"dual op", "\"dual op\" "},
        {"", " "},
        {"   ", " "},
    };
    for (const auto& [query, terms] : cases) {
        SCOPED_TRACE(query);
        EXPECT_EQ(describe(libSearchExpressions(query)), terms);
    }
}

// Terms are applied from left to right: "a b & c" on "a" gives (1 OR 0) AND 0 = 0. An unquoted
// term must match a whole word, and the hyphen splits OP-AMP into two, so op-amp needs quotes to
// match.
TEST(SearchEvaluate, Matches) {
    struct Case {
        const char* query;
        const char* text;
        int match;
    };
    const Case cases[] = {
        {"op", "Dual OP-AMP", 1},
        {"op", "OPAMP", 0},
        {"op*", "Dual OP-AMP", 1},
        {"op*", "OPAMP", 1},
        {"\"op-amp\"", "Dual OP-AMP", 1},
        {"op-amp", "Dual OP-AMP", 0},
        {"a & b c", "c", 1},
        // No precedence: (a OR b) AND c.
        {"a b & c", "c", 0},
        {"a b & c", "b c", 1},
        {"a b & c", "a", 0},
        {"op amp", "an amplifier amp", 1},
        {"op&amp low", "low noise", 1},
        {"op&amp", "op only", 0},
        {"\"dual op\" & low*", "DUAL   OP lowpower", 1},
        {"\"dual  op\"", "DUAL   OP", 0},  // a quoted phrase keeps its blanks; the text's are collapsed
        {"\"dual op", "a dual op amp", 1},
        {"", "anything at all", 0},
        {"r?s", "a RES here", 1},
        {"caf\xe9", "caf\xe9", 0},  // bytes from 128 up cut words: no word holds them
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " / " + c.text);
        EXPECT_EQ(libSearchExpressions(c.query).evaluate(c.text), c.match);
    }
}

// A matcher answers 0 for a kind other than its own, and also when it has no expressions at all.
TEST(SearchMatcher, AnswersOnlyForItsKind) {
    libSearchExpressions e("amp");
    libSearchMatcher m(7, &e);
    EXPECT_EQ(m.matches(7, "op amp"), 1);
    EXPECT_EQ(m.matches(8, "op amp"), 0);
    EXPECT_EQ(libSearchMatcher(7, nullptr).matches(7, "op amp"), 0);
}

}  // namespace
