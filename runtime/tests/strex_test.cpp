/*
 * Checks the searches, deletions and clean-up operations of the string class, and its lookup of
 * resource texts. Searches begin at a given index but return an index counted from the start of
 * the string, or -1. The resource test installs a reader that outlives the test body, so it has to
 * take it out again.
 */
#include <gtest/gtest.h>

#include "runtime/strex.h"

namespace {

TEST(StrEx, Searches) {
    strEx s("abcabc");
    EXPECT_EQ(s.findCharFrom(0, 'b'), 1);
    EXPECT_EQ(s.findCharFrom(2, 'b'), 4);
    EXPECT_EQ(s.findCharFrom(-1, 'b'), -1);
    EXPECT_EQ(s.findCharFrom(5, 'b'), -1);
    EXPECT_EQ(strEx().findCharFrom(0, 'a'), -1);

    EXPECT_EQ(s.findStrFrom(1, "abc"), 3);
    EXPECT_EQ(s.findStrFrom(0, ""), -1);
    EXPECT_EQ(s.findStrFrom(0, nullptr), -1);
    EXPECT_EQ(s.findStrFrom(-2, "a"), -1);

    EXPECT_EQ(s.findOneOfFrom(1, "ca"), 2);
    EXPECT_EQ(s.findOneOfFrom(6, "a"), -1);  // start equal to the length
    EXPECT_EQ(s.findOneOfFrom(0, "xyz"), -1);
    EXPECT_EQ(s.findOneOfFrom(-1, "a"), -1);
}

// An empty string accepts a position and count that a filled one refuses: 5 at 3 gives 0 on "",
// while 3 at 4 on "abcdef" would end at 7, past 6, and gives -1 with the text unchanged.
TEST(StrEx, DeleteAt) {
    struct {
        const char* text;
        int count;
        int pos;
        int result;
        const char* after;
    } cases[] = {
        {"abcdef", 2, 1, 0, "adef"}, {"abcdef", 0, 1, -1, "abcdef"},  {"abcdef", 3, 4, -1, "abcdef"},  // passes the end
        {"abcdef", 2, 4, 0, "abcd"}, {"abcdef", 1, -1, -1, "abcdef"}, {"", 0, 0, 0, ""},
        {"", 5, 3, 0, ""},
    };
    for (const auto& c : cases) {
        strEx s(c.text);
        EXPECT_EQ(s.deleteAt(c.count, c.pos), c.result) << c.text << " " << c.count << "@" << c.pos;
        EXPECT_EQ(s, c.after);
    }
}

TEST(StrEx, ReplaceAndRemove) {
    strEx s("a.b.c");
    s.replaceChar('.', '/');
    EXPECT_EQ(s, "a/b/c");
    s.removeChar('/');
    EXPECT_EQ(s, "abc");
    strEx q("\"My Parts\".slb");
    q.removeChars("\"'");
    EXPECT_EQ(q, "My Parts.slb");
    strEx w(" a\tb\nc\vd\fe\rf ");
    w.removeSpaces();
    EXPECT_EQ(w, "abcdef");
    strEx z("  a \t b  ");
    z.squeezeSpaces();
    EXPECT_EQ(z, "a b");
    strEx blank(" \t ");
    blank.squeezeSpaces();
    EXPECT_EQ(blank, "");
}

bool fakeTable(unsigned id, std::string& text) {
    if (id != 815) return false;
    text = "Extension can only have up to three characters: ";
    return true;
}

TEST(StrEx, FromResource) {
    EXPECT_EQ(strEx::fromResource(815), "");  // no string table installed
    setStringTableReader(fakeTable);
    EXPECT_EQ(strEx::fromResource(815), "Extension can only have up to three characters: ");
    EXPECT_EQ(strEx::fromResource(1), "");
    // Goes back to having no reader, the state the first expectation of this test depends on.
    setStringTableReader(nullptr);
}

}  // namespace
