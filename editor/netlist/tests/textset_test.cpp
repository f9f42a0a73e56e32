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

}  // namespace
