/*
 * Checks a height-balanced binary tree and a bounded stack, both holding untyped pointers. The
 * tree's locate finds a key or makes an empty node, and the caller must then store the element;
 * walk visits elements in ascending order, and an optional release function frees them. The stack
 * releases its oldest elements when a push exceeds its limit. Release order is recorded in
 * vectors, for the tree through a global pointer that must be set before elements are released.
 */
#include "editor/foundation/treestack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// The key comes first and the stored element second. Subtracting two comparisons gives -1, 0 or 1
// without the overflow that k - e could have: 3 against 5 gives 0 - 1.
int compareInts(const void* key, const void* element) {
    int k = *static_cast<const int*>(key);
    int e = *static_cast<const int*>(element);
    return (k > e) - (k < e);
}

void collect(void* element, void* argument) {
    static_cast<std::vector<int>*>(argument)->push_back(*static_cast<int*>(element));
}

// The release function receives the element and nothing else, so the log is reached through this
// pointer. It must stay set until the tree is destroyed.
std::vector<int>* released = nullptr;
void recordRelease(void* element) {
    released->push_back(*static_cast<int*>(element));
    delete static_cast<int*>(element);
}

// Counts levels: an empty tree is 0, a single node 1.
int heightOf(const bTreeNode* n) { return n ? 1 + std::max(heightOf(n->left), heightOf(n->right)) : 0; }

// Locates each key and stores a heap copy in a new node; answers how many nodes were new.
int addAll(bTree& t, const std::vector<int>& keys) {
    int made = 0;
    for (int k : keys) {
        bTreeNode* n = t.locate(&k, compareInts);
        // A null element marks a node that locate has just made. It must be filled before the next
        // locate, because compareInts reads through the element of each node it meets.
        if (!n->element) {
            n->element = new int(k);
            ++made;
        }
    }
    return made;
}

TEST(BTree, LocateFindsOrMakes) {
    int keys[] = {5, 3, 8};
    bTree t;
    bTreeNode* made[3];
    for (int i = 0; i < 3; ++i) {
        made[i] = t.locate(&keys[i], compareInts);
        ASSERT_NE(made[i], nullptr);
        EXPECT_EQ(made[i]->element, nullptr);
        made[i]->element = &keys[i];
    }
    int three = 3;
    // Finding 3 gives the very node made for it earlier, so callers may keep node pointers while
    // the tree grows.
    EXPECT_EQ(t.locate(&three, compareInts), made[1]);
    std::vector<int> seen;
    t.walk(collect, &seen);
    EXPECT_EQ(seen, (std::vector<int>{3, 5, 8}));
    t.walk(collect, &seen);  // the walk stack is empty again between walks
    EXPECT_EQ(seen.size(), 6u);
}

TEST(BTree, AnyInsertionOrderWalksAscendingWithBoundedDepth) {
    const int n = 5000;
    std::vector<int> ascending(n);
    for (int i = 0; i < n; ++i) ascending[i] = i;
    std::vector<int> descending(ascending.rbegin(), ascending.rend());
    std::vector<int> shuffled = ascending;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    std::vector<int> zigzag;
    for (int i = 0; i < n / 2; ++i) {
        // Alternates between both ends: 0, 4999, 1, 4998 and so on, closing in on the middle.
        zigzag.push_back(i);
        zigzag.push_back(n - 1 - i);
    }
    // A height-balanced tree is never deeper than 1.44 log2(n + 2).
    const int bound = static_cast<int>(1.4405 * std::log2(n + 2.0));
    for (const auto* order : {&ascending, &descending, &shuffled, &zigzag}) {
        std::vector<int> log;
        released = &log;
        {
            bTree t(recordRelease);
            EXPECT_EQ(addAll(t, *order), n);
            EXPECT_EQ(addAll(t, *order), 0);  // every key found again
            // For 5000 keys the bound is 17: log2(5002) is about 12.29, times 1.4405 is about
            // 17.7, cut to a whole number. An unbalanced tree fed ascending keys would be 5000
            // levels deep.
            EXPECT_LE(heightOf(t.rootNode()), bound);
            std::vector<int> seen;
            t.walk(collect, &seen);
            EXPECT_EQ(seen, ascending);
        }
        // Destruction releases every element once, in ascending order.
        EXPECT_EQ(log, ascending);
        released = nullptr;
    }
}

TEST(BTree, DeleteAllUnlinksWhatItFrees) {
    std::vector<int> log;
    released = &log;
    {
        bTree t(recordRelease);
        addAll(t, {4, 2, 6, 1, 3, 5, 7});
        bTreeNode* left = t.rootNode()->left;
        ASSERT_NE(left, nullptr);
        // Frees the subtree below 4 and clears the link to it as well. If the link stayed, the
        // next walk would step into freed nodes.
        t.deleteAll(left);
        EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
        std::vector<int> seen;
        t.walk(collect, &seen);
        EXPECT_EQ(seen, (std::vector<int>{4, 5, 6, 7}));
        log.clear();
        t.deleteAll(t.rootNode());
        EXPECT_EQ(log, (std::vector<int>{4, 5, 6, 7}));
        EXPECT_EQ(t.rootNode(), nullptr);
        seen.clear();
        t.walk(collect, &seen);
        EXPECT_TRUE(seen.empty());
        // Emptied while the tree still exists, so anything its destructor released a second time
        // would show after the scope.
        log.clear();
    }
    EXPECT_TRUE(log.empty());  // nothing released twice
    released = nullptr;

    bTree keeps;  // no release function: the elements stay the caller's
    int a = 1;
    keeps.locate(&a, compareInts)->element = &a;
}

// ---- stack ----

class intStack : public stack {
public:
    using stack::stack;
    // Matches by address, not by value.
    int match(const void* key, const void* element) override { return key == element; }
    // Only records the value. The elements are variables or vector entries of the tests, so
    // nothing may be deleted here.
    void release(void* element) override { releasedOrder.push_back(*static_cast<int*>(element)); }
    std::vector<int> releasedOrder;
};

TEST(Stack, TrimsAtTwentyByDefault) {
    std::vector<int> values(25);
    for (int i = 0; i < 25; ++i) values[i] = i;
    // A limit of 0 selects the default of 20.
    intStack s(0);
    EXPECT_EQ(s.limit(), 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(s.push(&values[i]), 1);
    EXPECT_EQ(s.depth(), 20);
    EXPECT_TRUE(s.releasedOrder.empty());
    // The push succeeds first and then the bottom element goes, so depth stays at 20 and value 0
    // is released.
    s.push(&values[20]);
    EXPECT_EQ(s.depth(), 20);
    EXPECT_EQ(s.releasedOrder, (std::vector<int>{0}));
    s.push(&values[21]);
    EXPECT_EQ(s.releasedOrder, (std::vector<int>{0, 1}));
    // peek counts from 1 at the top. With 21 on top, position 20 holds 21 - 19 = 2.
    EXPECT_EQ(s.peek(20), &values[2]);  // the oldest left
    EXPECT_EQ(s.peek(21), nullptr);
}

TEST(Stack, LimitsGivenAndNone) {
    std::vector<int> values(100);
    // -1 means no limit, so nothing is released however much is pushed.
    intStack unlimited(-1);
    for (int& v : values) unlimited.push(&v);
    EXPECT_EQ(unlimited.depth(), 100);
    EXPECT_TRUE(unlimited.releasedOrder.empty());

    intStack three(3);
    for (int i = 0; i < 5; ++i) {
        values[i] = i;
        three.push(&values[i]);
    }
    EXPECT_EQ(three.releasedOrder, (std::vector<int>{0, 1}));
    EXPECT_EQ(three.depth(), 3);

    intStack odd(-7);  // a limit below -1 still keeps the newest element
    odd.push(&values[0]);
    odd.push(&values[1]);
    EXPECT_EQ(odd.depth(), 1);
    EXPECT_EQ(odd.peek(1), &values[1]);
}

TEST(Stack, PeekPopAndRelease) {
    int a = 1, b = 2, c = 3;
    intStack s(0);
    EXPECT_EQ(s.pop(), nullptr);
    EXPECT_EQ(s.peek(1), nullptr);
    EXPECT_EQ(s.push(nullptr), 0);
    EXPECT_EQ(s.depth(), 0);
    s.push(&a);
    s.push(&b);
    EXPECT_EQ(s.peek(1), &b);
    EXPECT_EQ(s.peek(0), &b);
    // Zero and negative positions are treated as the top element; a position below the bottom
    // gives null.
    EXPECT_EQ(s.peek(-5), &b);
    EXPECT_EQ(s.peek(2), &a);
    EXPECT_EQ(s.peek(3), nullptr);
    // pop hands the element back without releasing it, which is why 2 appears only once in the
    // release order below.
    EXPECT_EQ(s.pop(), &b);
    EXPECT_EQ(s.depth(), 1);
    s.push(&b);
    s.push(&c);
    s.releaseAll();
    EXPECT_EQ(s.releasedOrder, (std::vector<int>{3, 2, 1}));  // top first
    EXPECT_EQ(s.depth(), 0);
    s.push(&a);  // the destructor leaves this one alone
}

}  // namespace
