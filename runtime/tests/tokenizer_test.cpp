#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/tokenizer.h"

namespace {

const char* const kEmpty = "<empty>";

std::vector<std::string> tokensOf(const tokenizer& t) {
    std::vector<std::string> out;
    for (int i = 0; i < t.count; ++i) {
        std::string s;
        EXPECT_EQ(t.getToken(i, s), 1);
        out.push_back(t.tokenStart(i) < 0 ? kEmpty : s);
    }
    return out;
}

struct SplitCase {
    const char* text;
    const char* delimiters;
    int skipEmpty;
    const char* quotes;
    std::vector<std::string> tokens;
};

TEST(Tokenizer, Splits) {
    const SplitCase cases[] = {
        // quotes keep delimiters and are removed from the token
        {"lib \"My Parts.slb\"  x", " \t", 1, "\"", {"lib", "My Parts.slb", "x"}},
        {"lib \"My Parts.slb\"  x", " \t", 0, "\"", {"lib", "My Parts.slb", kEmpty, "x"}},
        // empty tokens, also a trailing one
        {"a,,b,", ",", 0, nullptr, {"a", kEmpty, "b", kEmpty}},
        {"a,,b,", ",", 1, nullptr, {"a", "b"}},
        {",", ",", 0, nullptr, {kEmpty, kEmpty}},
        // an unclosed quote keeps every later delimiter in the last token
        {"a \"b c d", " ", 1, "\"", {"a", "b c d"}},
        {"a\"b c", " ", 1, "\"", {"ab c"}},
        // any quote character closes a stretch opened by another
        {"'a b\" c", " ", 1, "'\"", {"a b", "c"}},
        // a quoted empty token is a token, empty once its quotes are gone
        {"x \"\" y", " ", 1, "\"", {"x", "", "y"}},
        // no quote characters: quotes are ordinary
        {"\"a b\"", " ", 1, nullptr, {"\"a", "b\""}},
        {"tab\tsep", " \t", 1, "\"", {"tab", "sep"}},
        // nothing to split
        {"", " ", 1, "\"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        tokenizer t(c.text, c.delimiters, c.skipEmpty, c.quotes);
        EXPECT_EQ(tokensOf(t), c.tokens);
        EXPECT_EQ(t.count, static_cast<int>(c.tokens.size()));
    }
}

TEST(Tokenizer, MissingTextOrDelimiters) {
    tokenizer a(nullptr, " ", 1, nullptr);
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.tokens, nullptr);
    tokenizer b("a b", "", 1, nullptr);
    EXPECT_EQ(b.count, 0);
    EXPECT_TRUE(b.text.empty());
    tokenizer c("a b", nullptr, 1, nullptr);
    EXPECT_EQ(c.count, 0);
}

TEST(Tokenizer, IndexReadsAndStarts) {
    tokenizer t("ab  cd,ef", " ,", 1, nullptr);
    ASSERT_EQ(t.count, 3);
    EXPECT_EQ(t.tokenStart(1), 4);  // before any read by index: walks the list
    std::string s = "stale";
    EXPECT_EQ(t.getToken(-1, s), 0);
    EXPECT_EQ(s, "");
    s = "stale";
    EXPECT_EQ(t.getToken(3, s), 0);
    EXPECT_EQ(s, "");
    EXPECT_EQ(t.getToken(2), "ef");
    EXPECT_EQ(t.tokenStart(2), 7);  // through the index
    EXPECT_EQ(t.tokenStart(3), -1);
    EXPECT_EQ(t.tokenText(nullptr, s), 0);
    EXPECT_EQ(t.tokens->quoted, 0);
}

TEST(TokenizerIter, Walks) {
    tokenizer t("a b c", " ", 1, nullptr);
    tokenizerIter it(&t);
    EXPECT_EQ(it.state, tokenizerIter::valid);
    std::string s;
    EXPECT_EQ(it.current(s), 1);
    EXPECT_EQ(s, "a");
    EXPECT_EQ(it.next(s), 1);
    EXPECT_EQ(s, "b");
    EXPECT_EQ(it.next(s), 1);
    EXPECT_EQ(it.next(s), 0);  // past the last token
    EXPECT_EQ(s, "");
    EXPECT_EQ(it.currentToken, nullptr);
    EXPECT_EQ(it.next(s), 0);
    EXPECT_EQ(it.first(s), 1);
    EXPECT_EQ(s, "a");

    tokenizerIter none(nullptr);
    EXPECT_EQ(none.state, tokenizerIter::detached);
    EXPECT_EQ(none.first(s), 0);
    EXPECT_EQ(none.next(s), 0);
    EXPECT_EQ(none.current(s), 0);
}

TEST(TokenizerIter, ResetInvalidatesAndDestructionDetaches) {
    auto t = std::make_unique<tokenizer>("a b", " ", 1, nullptr);
    tokenizerIter before(t.get());
    t->attachIter(&before);  // entered once only
    t->reset("x y z", " ", 1, nullptr);
    EXPECT_EQ(t->count, 3);
    std::string s;
    EXPECT_EQ(before.state, tokenizerIter::invalidated);
    EXPECT_EQ(before.first(s), 0);
    EXPECT_EQ(before.next(s), 0);
    EXPECT_EQ(before.current(s), 0);

    tokenizerIter after(t.get());
    EXPECT_EQ(after.first(s), 1);
    EXPECT_EQ(s, "x");

    {
        tokenizerIter shortLived(t.get());  // detaches itself when it ends
    }
    t.reset();  // the tokenizer goes first
    EXPECT_EQ(before.state, tokenizerIter::detached);
    EXPECT_EQ(before.owner, nullptr);
    EXPECT_EQ(after.state, tokenizerIter::detached);
    EXPECT_EQ(after.first(s), 0);
    EXPECT_EQ(after.next(s), 0);
    // the iterators' own destruction must not touch the freed tokenizer (ASan watches)
}

}  // namespace
