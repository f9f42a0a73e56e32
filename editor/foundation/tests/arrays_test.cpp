/*
 * Exercises the slot arrays and the case-insensitive string set through their public calls,
 * comparing sizes, slot contents, pointers and return values. The array tests grow, shrink and
 * copy arrays, then read every copy back to show that a change in one does not reach another. The
 * set tests pick the bit count to steer the path taken: one bit sends lookups on to the stored
 * text, while 16384 bits lets the hash bit decide more often. Several of them also walk the block
 * list from firstBlock() to see where the text was put.
 */
#include "editor/foundation/arrays.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runtime/textutil.h"

namespace {

std::vector<int> firstWords(scalarArray& a) {
    std::vector<int> v;
    for (int i = 0; i < a.size(); ++i) v.push_back(a.at(i)->words.first);
    return v;
}

// The rows run in order on one array, so each expected list depends on all rows before it; a row
// added in the middle changes the lists after it. Refused rows repeat the previous list, which
// shows that a bad index changes nothing.
TEST(ScalarArray, InsertAndRemoveTable) {
    enum opKind { append, insert, remove };
    struct {
        opKind op;
        int index;
        int value;
        std::vector<int> after;
    } steps[] = {
        {append, 0, 1, {1}},
        {append, 0, 2, {1, 2}},
        {append, 0, 3, {1, 2, 3}},
        {insert, 0, 9, {9, 1, 2, 3}},     // first: the others move up
        {insert, 4, 8, {9, 1, 2, 3, 8}},  // at the size: appends
        {insert, 2, 7, {9, 1, 7, 2, 3, 8}},
        {insert, -1, 5, {9, 1, 7, 2, 3, 8}},  // refused
        {insert, 7, 5, {9, 1, 7, 2, 3, 8}},   // refused
        {remove, 0, 0, {1, 7, 2, 3, 8}},
        {remove, 4, 0, {1, 7, 2, 3}},
        {remove, 1, 0, {1, 2, 3}},
        {remove, -1, 0, {1, 2, 3}},  // refused
        {remove, 3, 0, {1, 2, 3}},   // refused
    };
    scalarArray a;
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(a.first(), nullptr);
    for (const auto& s : steps) {
        switch (s.op) {
        case append: a.append(s.value, -s.value); break;
        case insert: a.insertAt(s.index, s.value, -s.value); break;
        case remove: a.removeAt(s.index); break;
        }
        EXPECT_EQ(firstWords(a), s.after) << "step op " << s.op << " at " << s.index;
        // The second word is stored as the negated first, so a shift that moved only half of a
        // slot would break the pair.
        for (int i = 0; i < a.size(); ++i) EXPECT_EQ(a.atConst(i)->words.second, -a.atConst(i)->words.first);
    }
}

// A long run of appends leaves spare slots: copies, assignments and removals down to nothing must
// each keep their own block and count right.
TEST(ScalarArray, SpareSlotsAfterLongAppendsStayPrivate) {
    scalarArray a;
    std::vector<int> expected;
    for (int i = 0; i < 1000; ++i) {
        a.append(i, -i);
        expected.push_back(i);
    }
    EXPECT_EQ(firstWords(a), expected);
    scalarArray copy(a);
    scalarArray assigned;
    // Gives the target a slot of its own, so the assignment has to replace old contents and not
    // add to them.
    assigned.append(42, -42);
    assigned = a;
    a.append(1000, -1000);
    // The insertion moves 0 to 999 up by one, so 999 lands at index 1000, the same index where the
    // original has just put 1000. A block shared by the two would show the wrong value in one of
    // them.
    copy.insertAt(0, -1, 1);
    assigned.removeAt(999);
    EXPECT_EQ(a.size(), 1001);
    EXPECT_EQ(a.at(1000)->words.first, 1000);
    ASSERT_EQ(copy.size(), 1001);
    EXPECT_EQ(copy.at(0)->words.first, -1);
    EXPECT_EQ(copy.at(1000)->words.first, 999);
    expected.pop_back();
    EXPECT_EQ(firstWords(assigned), expected);
    while (a.size() > 0) a.removeAt(a.size() - 1);
    EXPECT_EQ(a.first(), nullptr);
    a.append(7, -7);
    EXPECT_EQ(firstWords(a), std::vector<int>{7});
}

TEST(ScalarArray, IndexOutsideGivesNoSlot) {
    // The count makes three slots that exist at once, so index 2 is valid before anything is
    // appended.
    scalarArray a(3);
    EXPECT_EQ(a.size(), 3);
    EXPECT_NE(a.at(2), nullptr);
    EXPECT_EQ(a.at(3), nullptr);
    EXPECT_EQ(a.at(-1), nullptr);
    // The smallest int, written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(a.at(-2147483647 - 1), nullptr);
    EXPECT_EQ(a.atConst(3), nullptr);
    EXPECT_EQ(a.first(), a.at(0));

    scalarArray negative(-4);
    EXPECT_EQ(negative.size(), 0);
    EXPECT_EQ(negative.first(), nullptr);

    scalarArray one;
    one.append(4, 5);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.first()->words.first, 4);
    EXPECT_EQ(one.first()->words.second, 5);
    one.removeAt(0);
    EXPECT_EQ(one.size(), 0);
    EXPECT_EQ(one.first(), nullptr);
}

TEST(ScalarArray, CopiesAreIndependent) {
    scalarArray a;
    a.append(1, 2);
    scalarArray b(a);
    b.at(0)->words.first = 99;
    EXPECT_EQ(a.at(0)->words.first, 1);
    scalarArray c;
    c = b;
    c.append(3, 4);
    EXPECT_EQ(c.size(), 2);
    EXPECT_EQ(b.size(), 1);
    c = c;  // self-assignment keeps the slots
    EXPECT_EQ(c.at(1)->words.second, 4);
}

TEST(StringArrays, DeepAndSharedCopies) {
    stringArray owned;
    owned.appendString(strDup("R1"));
    owned.appendString(strDup("C2"));
    stringArray copy(owned);
    // Writes into the text itself, so the original keeps "R1" only if the copy duplicated the
    // characters and not just the pointers.
    copy.stringAt(0)[0] = 'X';
    EXPECT_STREQ(owned.stringAt(0), "R1");
    EXPECT_STREQ(copy.stringAt(0), "X1");
    EXPECT_EQ(copy.stringAt(2), nullptr);
    copy.clear();
    owned.clear();
    EXPECT_EQ(owned.size(), 0);

    const char* a = "alpha";
    constStringArray shared;
    shared.appendString(a);
    constStringArray other(shared);
    // Compares addresses, not text: this array type hands on the caller's pointer.
    EXPECT_EQ(other.stringAt(0), a);
    EXPECT_EQ(other.stringAt(-1), nullptr);
}

// ---- stringSet ----

TEST(StringSet, CaseInsensitiveMembership) {
    stringSet set(1024, 16384);
    // A second argument of 0 only asks and 1 also stores; the result is 1 when the name was
    // absent. The next line gets 1 again because the question stored nothing.
    EXPECT_EQ(set.insert("Vdd", 0), 1);
    EXPECT_EQ(set.insert("Vdd", 1), 1);
    EXPECT_EQ(set.insert("VDD", 1), 0);
    EXPECT_EQ(set.insert("vdd", 0), 0);
    EXPECT_EQ(set.insert("vd", 0), 1);
    EXPECT_EQ(set.collisions(), 0u);
    EXPECT_EQ(set.markHash("GND"), 0);
    EXPECT_EQ(set.markHash("gnd"), 1);
    EXPECT_EQ(set.insert("GND", 0), 1);  // marked, never stored
}

TEST(StringSet, HashIgnoresCase) {
    stringSet set(0, 16384);
    EXPECT_EQ(set.hash("net$12"), set.hash("NET$12"));
    EXPECT_LT(set.hash("x"), 16384u);
}

TEST(StringSet, CollisionsWithASmallBitCount) {
    // One bit: every name shares it, so every question goes to the stored names.
    stringSet tiny(1024, 1);
    EXPECT_EQ(tiny.insert("a", 1), 1);
    EXPECT_EQ(tiny.collisions(), 0u);
    EXPECT_EQ(tiny.insert("b", 1), 1);
    EXPECT_EQ(tiny.collisions(), 1u);
    EXPECT_EQ(tiny.insert("B", 1), 0);
    // The shared bit is set but no stored text matches, so the name is reported absent. As it is
    // only a question, the collision count stays at 1.
    EXPECT_EQ(tiny.insert("c", 0), 1);
    EXPECT_EQ(tiny.insert("A", 0), 0);
    EXPECT_EQ(tiny.collisions(), 1u);

    // Sixteen bits: two different names that fall on the same bit are both stored.
    stringSet small(1024, 16);
    std::string first = "N0", second;
    // Looks for the colliding name at run time, so the test does not depend on the hash formula.
    for (int i = 1; i < 1000 && second.empty(); ++i) {
        std::string n = "N" + std::to_string(i);
        if (small.hash(n.c_str()) == small.hash(first.c_str())) second = n;
    }
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(small.insert(first.c_str(), 1), 1);
    EXPECT_EQ(small.insert(second.c_str(), 1), 1);
    EXPECT_EQ(small.collisions(), 1u);
    EXPECT_EQ(small.insert(first.c_str(), 0), 0);
    EXPECT_EQ(small.insert(second.c_str(), 0), 0);
}

TEST(StringSet, LongStringsGetABlockOfTheirOwn) {
    stringSet set(1024, 16384);
    std::string big(2000, 'q');
    big[0] = 'Q';
    EXPECT_EQ(set.insert(big.c_str(), 1), 1);
    const stringBlock* b = set.firstBlock();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->size, 1024);
    ASSERT_NE(b->next, nullptr);
    // 2000 characters and the terminator need 2001 bytes, more than the 1024 of the first block,
    // which stays in the list ahead of the new one.
    EXPECT_GE(b->next->size, 2001);
    EXPECT_STREQ(b->next->buffer, big.c_str());
    EXPECT_EQ(set.insert(big.c_str(), 1), 0);
    std::string lower(2000, 'q');
    EXPECT_EQ(set.insert(lower.c_str(), 0), 0);
    // Two long strings in a set of one bit are told apart by their text.
    stringSet tiny(0, 1);
    std::string other = big;
    // Only the last character differs, so the comparison has to read the full length.
    other.back() = 'r';
    EXPECT_EQ(tiny.insert(big.c_str(), 1), 1);
    EXPECT_EQ(tiny.insert(other.c_str(), 1), 1);
    EXPECT_EQ(tiny.insert(big.c_str(), 1), 0);
    EXPECT_EQ(tiny.collisions(), 1u);
}

TEST(StringSet, InitialStorageIsCutIntoBlocks) {
    stringSet set(130000, 8);
    std::vector<int> sizes;
    for (const stringBlock* b = set.firstBlock(); b; b = b->next) sizes.push_back(b->size);
    // 130000 is cut as 64000 + 64000 + 2000.
    EXPECT_EQ(sizes, (std::vector<int>{64000, 64000, 2000}));
    stringSet none(0, 8);
    EXPECT_EQ(none.firstBlock(), nullptr);
    char* p = none.intern("x");
    EXPECT_STREQ(p, "x");
    ASSERT_NE(none.firstBlock(), nullptr);
    EXPECT_EQ(none.firstBlock()->size, 1024);
}

TEST(StringSet, ReplaceKeepsLookupsTrue) {
    stringSet set(1024, 1);  // one bit, so every lookup reads the stored names
    EXPECT_EQ(set.insert("ABC_DEF", 1), 1);
    char* stored = set.firstBlock()->buffer;
    ASSERT_STREQ(stored, "ABC_DEF");

    char* p = set.replace(stored, "XY");
    EXPECT_EQ(p, stored);
    EXPECT_STREQ(p, "XY");
    EXPECT_EQ(set.insert("xy", 0), 0);
    // "XY" and its terminator cover only "ABC", so the bytes "_DEF" would remain behind them and
    // could be read as a name of their own if they were not cleared.
    EXPECT_EQ(set.insert("_DEF", 0), 1);  // the old tail is gone
    EXPECT_EQ(set.insert("ABC_DEF", 0), 1);

    char* longer = set.replace(p, "LONGER_NAME");
    // Eleven characters do not fit where "XY" stands, so the name moves and the old pointer must
    // no longer be used for it.
    EXPECT_NE(longer, p);
    EXPECT_STREQ(longer, "LONGER_NAME");
    EXPECT_EQ(set.insert("longer_name", 0), 0);
}

TEST(StringSet, ReplaceSetsTheNewBit) {
    stringSet set(1024, 16384);
    EXPECT_EQ(set.insert("OLDNAME", 1), 1);
    char* stored = set.firstBlock()->buffer;
    char* p = set.replace(stored, "NEW");
    EXPECT_EQ(p, stored);
    // With this many bits a clear bit means absent, so replace must set the bit of the new text;
    // otherwise the name would be missed here and stored twice by the next call.
    EXPECT_EQ(set.insert("new", 0), 0);
    EXPECT_EQ(set.insert("NEW", 1), 0);  // not stored a second time
}

}  // namespace
