#include "editor/netlist/textset.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// The set answers as a set of whole texts: byte for byte, no folding, the empty text and texts
// holding NUL included, whatever the growth of the table and the arena in between.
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
    };
    textSet set;
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(set.count(""), 0u);
    for (const step& s : steps) EXPECT_EQ(set.insert(s.text), s.added) << s.text;
    EXPECT_EQ(set.size(), 8u);
    for (const step& s : steps) EXPECT_EQ(set.count(s.text), 1u) << s.text;
    for (const char* absent : {"$N_0002", "$N_00", "B", "a"}) EXPECT_FALSE(set.contains(absent)) << absent;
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
// gives a fresh value, a later one the value as it was left, through the growths of the table.
TEST(TextTable, KeepsTheValueBesideEachTextThroughGrowth) {
    textTable<int> table;
    std::map<std::string, int> reference;
    std::mt19937 random(128);
    std::uniform_int_distribution<int> pick(0, 2999);
    for (int i = 0; i < 10000; ++i) {
        const std::string text = "X" + std::to_string(pick(random)) + ".0";
        bool added = false;
        int& value = table.insert(text, added);
        auto [at, fresh] = reference.try_emplace(text, 0);
        ASSERT_EQ(added, fresh) << text;
        ASSERT_EQ(value, at->second) << text;
        value = at->second = i;
    }
    EXPECT_EQ(table.size(), reference.size());
}

}  // namespace
