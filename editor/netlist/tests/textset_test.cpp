#include "editor/netlist/textset.h"

#include <gtest/gtest.h>

#include <map>
#include <string_view>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// The set answers as a set of whole texts: byte for byte, no folding, the empty text and texts
// holding NUL included, whatever the growth of the table and the arena in between. Texts of the
// lengths where the length kept before a text takes one more byte, and texts of bytes with the
// high bit set, are told apart from their neighbours one byte shorter or longer.
TEST(TextSet, AnswersAsASetOfWholeTexts) {
    struct step {
        std::string text;
        bool added;  // what insert answers
    };
    const std::vector<step> steps = {
        {"$N_0001", true},
        {"$N_0001", false},
        {"$n_0001", true},
        {"$N_000", true},
        {"$N_00010", true},
        {"", true},
        {"", false},
        {std::string("A\0B", 3), true},
        {"A", true},
        {std::string("A\0C", 3), true},
        {std::string("A\0B", 3), false},
        {std::string(127, 'L'), true},
        {std::string(128, 'L'), true},
        {std::string(129, 'L'), true},
        {std::string(128, 'L'), false},
        {std::string(16383, 'L'), true},
        {std::string(16384, 'L'), true},
        {std::string(16384, 'L'), false},
        {std::string(200000, 'L'), true},
        {std::string(2, '\x80'), true},
        {std::string(1, '\x80'), true},
        {std::string(2, '\x80'), false},
        {std::string(127, 'L'), false},
    };
    textSet set;
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(set.count(""), 0u);
    for (const step& s : steps) EXPECT_EQ(set.insert(s.text), s.added) << s.text.size() << ' ' << s.text.substr(0, 20);
    EXPECT_EQ(set.size(), 16u);
    for (const step& s : steps) EXPECT_EQ(set.count(s.text), 1u) << s.text.substr(0, 20);
    for (const char* absent : {"$N_0002", "$N_00", "B", "a"}) EXPECT_FALSE(set.contains(absent)) << absent;
    for (std::size_t length : {126, 130, 16382, 16385, 199999})
        EXPECT_FALSE(set.contains(std::string(length, 'L'))) << length;
    EXPECT_FALSE(set.contains(std::string(3, '\x80')));
}

// Many texts inserted in mixed order, with repeats, through several growths and after a reserve
// and a clear: every answer is the answer of a node set fed the same texts.
TEST(TextSet, AgreesWithANodeSetThroughGrowthReserveAndClear) {
    std::mt19937 random(69);
    std::uniform_int_distribution<int> pick(0, 19999);
    for (const std::size_t reserved : {std::size_t{0}, std::size_t{5}, std::size_t{30000}}) {
        textSet set;
        std::unordered_set<std::string> reference;
        set.reserve(reserved);
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 30000; ++i) {
                // Short texts sharing prefixes and lengths, as generated and label names do.
                const std::string text = (i % 3 ? "$N_" : "NET") + std::to_string(pick(random));
                ASSERT_EQ(set.insert(text), reference.insert(text).second) << text;
            }
            ASSERT_EQ(set.size(), reference.size());
            for (int i = 0; i < 20000; ++i) {
                for (const char* head : {"$N_", "NET", "$n_"}) {
                    const std::string text = head + std::to_string(i);
                    ASSERT_EQ(set.count(text), reference.count(text)) << text;
                }
            }
            set.clear();
            reference.clear();
            EXPECT_TRUE(set.empty());
            EXPECT_FALSE(set.contains("$N_1"));
        }
    }
}

// A table keeps beside each text the value its holder put there: the first insertion of a text
// gives a fresh value, a later one the value as it was left, through the growths of the table; a
// visit of the table meets every text once, whole, with its value.
TEST(TextTable, KeepsTheValueBesideEachTextThroughGrowth) {
    textTable<int> table;
    std::map<std::string, int> reference;
    std::mt19937 random(128);
    std::uniform_int_distribution<int> pick(0, 2999);
    for (int i = 0; i < 10000; ++i) {
        // Some texts long enough for their kept length to take more than one byte.
        const int n = pick(random);
        const std::string text = "X" + std::to_string(n) + (n % 7 ? ".0" : std::string(130 + n % 50, '.'));
        bool added = false;
        int& value = table.insert(text, added);
        auto [at, fresh] = reference.try_emplace(text, 0);
        ASSERT_EQ(added, fresh) << text;
        ASSERT_EQ(value, at->second) << text;
        value = at->second = i;
    }
    EXPECT_EQ(table.size(), reference.size());
    std::map<std::string, int> visited;
    table.forEach([&](std::string_view text, int& value) {
        EXPECT_TRUE(visited.emplace(std::string(text), value).second) << text;
    });
    EXPECT_EQ(visited, reference);
}

// A text hashed once is put in one table and looked up in another with that hash: the hashed calls
// answer as the plain ones do, through the growths of both tables, and a text put in by either
// call is found by the other.
TEST(TextTable, AHashMadeOnceServesTwoTables) {
    textTable<int> names;
    textSet index;
    for (int i = 0; i < 3000; ++i) {
        const std::string text = "X" + std::to_string(i) + ".GND";
        const std::uint32_t hash = textTableHash(text);
        bool added = false;
        names.insert(text, hash, added) = i;
        ASSERT_TRUE(added) << text;
        ASSERT_FALSE(index.contains(text, hash)) << text;
        if (i % 2) index.insert(text);
        else ASSERT_TRUE(index.insert(text));
    }
    for (int i = 0; i < 3000; ++i) {
        const std::string text = "X" + std::to_string(i) + ".GND";
        const std::string near = "X" + std::to_string(i) + ".GNE";
        EXPECT_TRUE(index.contains(text, textTableHash(text))) << text;
        EXPECT_FALSE(index.contains(near, textTableHash(near))) << near;
        bool added = true;
        EXPECT_EQ(names.insert(text, added), i) << text;
        EXPECT_FALSE(added) << text;
    }
}

// The texts a table is asked about one by one are asked in the order they were put in, each whole
// (texts whose kept length takes two bytes, the empty text, a text holding NUL among them), until
// one answers true; a text put in twice is asked once, and a table holding none answers false.
TEST(TextTable, AnyTextAsksTheTextsInTheOrderPutInUntilOneHolds) {
    const std::vector<std::string> texts = {"X1.N1", std::string(130, 'L'), "",    std::string("A\0B", 3),
                                            "x1.n1", std::string(128, 'M'), "LAST"};
    textTable<int> table;
    EXPECT_FALSE(table.anyText([](std::string_view) { return true; }));
    for (const std::string& t : texts) {
        bool added = false;
        table.insert(t, added);
        table.insert(t, added);  // again: still one text
    }
    std::vector<std::string> asked;
    EXPECT_FALSE(table.anyText([&](std::string_view t) {
        asked.emplace_back(t);
        return false;
    }));
    EXPECT_EQ(asked, texts);
    struct stopCase {
        std::string at;
        std::size_t asked;  // how many were asked before the answer
    };
    for (const stopCase& c :
         {stopCase{"X1.N1", 1}, stopCase{"", 3}, stopCase{std::string(128, 'M'), 6}, stopCase{"LAST", 7}}) {
        std::size_t count = 0;
        EXPECT_TRUE(table.anyText([&](std::string_view t) {
            ++count;
            return t == c.at;
        })) << c.at.size();
        EXPECT_EQ(count, c.asked) << c.at.size();
    }
}

// A table started over holds none of its texts, whether it keeps its slots (as many asked for) or
// makes others (more or fewer): a text put in again is new, with a fresh value, and the texts asked
// about are the new ones only. Given back when over a size, it starts over as a new table would;
// kept, it holds its texts until it starts over.
TEST(TextTable, StartingOverLeavesNoTextWhateverRoomItKeeps) {
    struct round {
        int texts;      // put in before the table starts over for the next round
        bool giveBack;  // asked to give its room back when over 64 slots after the round
    };
    const std::vector<round> rounds = {{10, false},  {10, false}, {5000, false}, {40, true},
                                       {5000, true}, {3, false},  {0, false},    {12, false}};
    textTable<int> table;
    std::vector<std::string> before;
    for (std::size_t r = 0; r < rounds.size(); ++r) {
        SCOPED_TRACE(r);
        table.startOver(static_cast<std::size_t>(rounds[r].texts));
        EXPECT_TRUE(table.empty());
        for (const std::string& t : before) ASSERT_FALSE(table.contains(t)) << t;
        EXPECT_FALSE(table.anyText([](std::string_view) { return true; }));
        std::vector<std::string> now;
        for (int i = 0; i < rounds[r].texts; ++i) {
            // Every round the same first texts, and the rounds' values differ.
            now.push_back("X" + std::to_string(i) + (i % 9 ? ".N" : std::string(140, '.')));
            bool added = false;
            int& value = table.insert(now.back(), added);
            ASSERT_TRUE(added) << now.back();
            ASSERT_EQ(value, 0) << now.back();
            value = static_cast<int>(r) + 1;
        }
        EXPECT_EQ(table.size(), now.size());
        for (const std::string& t : now) {
            bool added = true;
            ASSERT_EQ(table.insert(t, added), static_cast<int>(r) + 1) << t;
            ASSERT_FALSE(added) << t;
        }
        std::vector<std::string> asked;
        table.anyText([&](std::string_view t) {
            asked.emplace_back(t);
            return false;
        });
        EXPECT_EQ(asked, now);
        table.clearWhenOver(rounds[r].giveBack ? 64 : std::size_t{1} << 20);
        const bool kept = !rounds[r].giveBack || rounds[r].texts <= 48;
        EXPECT_EQ(table.size(), kept ? now.size() : 0u);
        if (!now.empty()) EXPECT_EQ(table.contains(now.front()), kept);
        before = now;
    }
}

}  // namespace
