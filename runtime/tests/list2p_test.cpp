/*
 * Checks a doubly linked list of untyped element pointers, its positions and its iterators, mostly
 * by comparing them with simpler containers. The random test drives a list and a vector through
 * the same operations, then compares links, elements, positions and the iterator after each step.
 * A few short tests pin down edge cases with fixed inputs. The later tests watch the storage of
 * nodes, which the lists share in blocks: they record node addresses and block counts around
 * clearing, releasing and regrowing. Because a removed node's address can come back, the model
 * follows nodes by numbers it never reuses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "runtime/list2p.h"

namespace {

// Elements are addresses in this array. With 24 slots and hundreds of steps the same address often
// sits in a list more than once, which exercises the operations that look for a first occurrence.
int g_pool[24];

// The sort hands over pointers to element pointers, hence the double dereference. The two
// comparisons give 1, 0 or -1 without the overflow a subtraction could have: for 3 and 1 it is 1 -
// 0 = 1.
int byValue(const void* a, const void* b) {
    int x = **static_cast<int* const*>(a);
    int y = **static_cast<int* const*>(b);
    return (x > y) - (x < y);
}

// The list against a plain model: a vector of (element, node id); positions and the iterator's
// current node are node ids (-1 for none).
class ListModel {
public:
    // Declared before iter, whose initialiser takes this member's address.
    list2p list;
    std::vector<std::pair<void*, int>> model;
    // Keyed by address, so an entry must go when its node is released; otherwise a stale address
    // could still pass for a live node.
    std::map<list2pNode*, int> ids;  // node -> id
    // Grows and is not reset, even when the list is cleared, so an id left over from a removed
    // node can't match a later one.
    int nextId = 0;
    static constexpr int kPositions = 3;
    // pos[j] and posId[j] describe the same place, one as the list sees it and one as the model
    // does. A change to either needs the matching change to the other, or check() fails.
    list2pPos pos[kPositions] = {};
    int posId[kPositions] = {-1, -1, -1};
    list2pIter iter{&list};
    int iterId = -1;

    // Returns -1 for an id that is not in the model. Ids are unique there, so the first match is
    // the one.
    int indexOfId(int id) const {
        for (size_t i = 0; i < model.size(); ++i) {
            if (model[i].second == id) return static_cast<int>(i);
        }
        return -1;
    }
    // Uses at(), which throws for an address the model has not registered, so a position left on
    // an unknown node shows up instead of quietly gaining an entry.
    int idOf(list2pNode* n) const { return n ? ids.at(n) : -1; }
    // Overwrites an existing entry on purpose: a node just taken may have the address of one that
    // was released.
    int newNode(list2pNode* n) {
        ids[n] = nextId;
        return nextId++;
    }
    // Clears what still refers to a released node. The list only updates the position passed to
    // it, so the other positions and the iterator would keep dangling pointers.
    void forget(int id) {
        for (int j = 0; j < kPositions; ++j) {
            if (posId[j] == id) {
                posId[j] = -1;
                pos[j] = nullptr;
            }
        }
        if (iterId == id) {
            iterId = -1;
            iter.current = nullptr;
        }
    }
    // The model must already be in its new order and as long as the list, since the nodes are
    // matched to its entries by index. Positions and the iterator are dropped because the nodes
    // they pointed to are no longer in the list.
    void renumber() {  // every node was replaced
        ids.clear();
        int i = 0;
        for (list2pNode* n = list.head; n; n = n->next) {
            ids[n] = nextId;
            model[static_cast<size_t>(i++)].second = nextId++;
        }
        for (int j = 0; j < kPositions; ++j) {
            pos[j] = nullptr;
            posId[j] = -1;
        }
        iter.current = nullptr;
        iterId = -1;
    }

    // Returns void because the ASSERT macros need it. A failure leaves only this function, so the
    // caller has to ask whether one happened.
    void check() const {
        // last is the index of the final element, not a count: -1 for an empty list, 2 for three
        // elements.
        ASSERT_EQ(list.last + 1, static_cast<int>(model.size()));
        ASSERT_EQ(list.head == nullptr, model.empty());
        ASSERT_EQ(list.tail == nullptr, model.empty());
        list2pNode* prev = nullptr;
        size_t i = 0;
        for (list2pNode* n = list.head; n; n = n->next, ++i) {
            // Stops before model[i] is read out of range if the list has too many nodes or its
            // links form a loop.
            ASSERT_LT(i, model.size());
            ASSERT_EQ(n->prev, prev);
            ASSERT_EQ(n->data, model[i].first);
            ASSERT_EQ(idOf(n), model[i].second);
            prev = n;
        }
        // Catches a chain that ends early; the bound inside the loop catches only one that is too
        // long.
        ASSERT_EQ(i, model.size());
        ASSERT_EQ(list.tail, prev);
        for (int j = 0; j < kPositions; ++j) ASSERT_EQ(idOf(pos[j]), posId[j]);
        ASSERT_EQ(idOf(iter.current), iterId);
    }

    // Applies one random operation to the list and to the model. The element and the position are
    // drawn before the operation is chosen, and all draws come from the one generator, so a seed
    // replays the same sequence.
    void step(std::mt19937& rng) {
        void* e = &g_pool[rng() % 24];
        int j = static_cast<int>(rng() % kPositions);
        // The position's index before the operation, -1 for none. The cases below work out their
        // expected result from it after the list has already changed.
        int at = posId[j] < 0 ? -1 : indexOfId(posId[j]);
        switch (rng() % 16) {
        case 0: {
            int id = newNode(list.append(e));
            model.push_back({e, id});
            break;
        }
        case 1: {
            int id = newNode(list.prepend(e));
            model.insert(model.begin(), {e, id});
            break;
        }
        case 2:
        case 3: {
            bool after = rng() % 2;
            list2pNode* n = after ? list.insertAfter(e, pos[j]) : list.insertBefore(e, pos[j]);
            int id = newNode(n);
            // Without a position both kinds of insertion go to the end. With the position at index
            // 2, inserting after gives index 3, and inserting before gives 2, pushing the old
            // element to 3.
            size_t where = at < 0 ? model.size() : static_cast<size_t>(after ? at + 1 : at);
            model.insert(model.begin() + static_cast<long>(where), {e, id});
            // Either way the position ends up on the new node, not on the one it was given.
            posId[j] = id;
            ASSERT_EQ(pos[j], n);
            break;
        }
        case 4: {
            // Kept because posId[j] is about to move to the successor, while the removed id is
            // still needed to clean up the map and the other positions.
            int removed = posId[j];
            list.removeAt(pos[j]);
            if (at >= 0) {
                model.erase(model.begin() + at);
                // After the erase, the same index holds the successor. With ids 5, 7, 9 and the
                // position on 7, index 1 now holds 9; removing 9 instead leaves index 2 past the
                // end, so the position becomes none.
                posId[j] = static_cast<size_t>(at) < model.size() ? model[static_cast<size_t>(at)].second : -1;
                // Searched by id, since pos[j] has moved on and no longer gives the removed node's
                // address.
                for (auto it = ids.begin(); it != ids.end(); ++it) {
                    if (it->second == removed) {
                        ids.erase(it);
                        break;
                    }
                }
                forget(removed);  // other positions on that node are gone with it
            }
            break;
        }
        case 5: {
            int found = list.find(e, pos[j]);
            auto it = std::find_if(model.begin(), model.end(), [&](auto& m) { return m.first == e; });
            ASSERT_EQ(found, it != model.end() ? 1 : 0);
            // A hit moves the position to the first occurrence. A miss leaves it where it was,
            // which check() confirms because posId[j] stays unchanged.
            if (found) posId[j] = it->second;
            break;
        }
        case 6: {
            bool present = std::any_of(model.begin(), model.end(), [&](auto& m) { return m.first == e; });
            list2pPos before = pos[j];
            // Adds after the position, or at the end without one, but only if the address is not
            // in the list yet. When it is, the position does not move to the existing occurrence.
            int r = list.addUnique(e, pos[j]);
            ASSERT_EQ(r, present ? 0 : 1);
            if (present) {
                ASSERT_EQ(pos[j], before);
            } else {
                int id = newNode(pos[j]);
                size_t where = at < 0 ? model.size() : static_cast<size_t>(at + 1);
                model.insert(model.begin() + static_cast<long>(where), {e, id});
                posId[j] = id;
            }
            break;
        }
        case 7: {
            // The index belongs to the element, not to the node: with elements A, B, A and the
            // position on the last one, the answer is 0. No position gives -1.
            int expect = -1;
            if (at >= 0) {
                void* el = model[static_cast<size_t>(at)].first;
                for (size_t i = 0; i < model.size(); ++i) {
                    if (model[i].first == el) {
                        expect = static_cast<int>(i);
                        break;
                    }
                }
            }
            ASSERT_EQ(list.indexOf(pos[j]), expect);
            break;
        }
        case 8:
            list.moveToFront(pos[j]);
            // Index 0 and no position change nothing. Otherwise the pair moves with its id,
            // because the node is relinked and not replaced, and the position stays on it.
            if (at > 0) {
                auto m = model[static_cast<size_t>(at)];
                model.erase(model.begin() + at);
                model.insert(model.begin(), m);
            }
            break;
        case 9:
        case 10: {
            bool forward = rng() % 2;
            void* got = forward ? list2p::nextAt(pos[j]) : list2p::prevAt(pos[j]);
            // Stepping off either end returns null and leaves the position on its node, so
            // posId[j] is not touched in that branch. The iterator behaves differently: it loses
            // its place there.
            int to = at < 0 ? -1 : (forward ? at + 1 : at - 1);
            if (to < 0 || to >= static_cast<int>(model.size())) {
                ASSERT_EQ(got, nullptr);
            } else {
                ASSERT_EQ(got, model[static_cast<size_t>(to)].first);
                posId[j] = model[static_cast<size_t>(to)].second;
            }
            break;
        }
        case 11:
            // Sorting comes up about once in 64 steps. It takes the positions away, so a higher
            // rate would leave the other cases fewer positions to work with.
            if (rng() % 4 == 0) {
                list.sort(byValue);
                // The pool's values differ from one another, so equal values mean the same address
                // and the order among them can't show in the elements.
                std::stable_sort(model.begin(), model.end(), [](auto& a, auto& b) {
                    return *static_cast<int*>(a.first) < *static_cast<int*>(b.first);
                });
                // A list of fewer than two elements keeps its node through a sort, so its id and
                // the positions on it must stay valid.
                if (model.size() >= 2) renumber();
            }
            break;
        case 12:
            if (rng() % 8 == 0) {
                list.clear();
                model.clear();
                ids.clear();
                // The list does not know these positions, so they are reset here; their nodes were
                // released by the clear.
                for (int k = 0; k < kPositions; ++k) {
                    pos[k] = nullptr;
                    posId[k] = -1;
                }
                iter.current = nullptr;
                iterId = -1;
            }
            break;
        case 13: {  // place a position anywhere
            if (model.empty() || rng() % 4 == 0) {
                pos[j] = nullptr;
                posId[j] = -1;
            } else {
                size_t k = rng() % model.size();
                list2pNode* n = list.head;
                // Walks to the node at index k by the links, so that it pairs with model[k] even
                // when the same element occurs several times.
                for (size_t s = 0; s < k; ++s) n = n->next;
                pos[j] = n;
                posId[j] = model[k].second;
            }
            break;
        }
        case 14: {
            int itAt = iterId < 0 ? -1 : indexOfId(iterId);
            int n = static_cast<int>(model.size());
            int to;
            void* got;
            switch (rng() % 4) {
            case 0:
                got = iter.first();
                to = n > 0 ? 0 : -1;
                break;
            case 1:
                got = iter.next();
                // From no current node, next() stays at none; from the last element it becomes
                // none.
                to = itAt < 0 || itAt + 1 >= n ? -1 : itAt + 1;
                break;
            case 2:
                got = iter.prev();
                // From no current node, prev() starts at the last element. For an empty list n - 1
                // is -1, which already means none, and so does going back from index 0.
                to = itAt < 0 ? n - 1 : itAt - 1;
                break;
            default: {
                // Gives indexes from -1 to n + 1, so both sides of the valid range are tried: for
                // two elements, -1 to 3.
                int i = static_cast<int>(rng() % static_cast<unsigned>(n + 3)) - 1;
                got = iter.nth(i);
                // Zero and negative indexes give the first element, while an index at or past the
                // end gives none. The two sides are not treated alike.
                to = i <= 0 ? (n > 0 ? 0 : -1) : (i < n ? i : -1);
                break;
            }
            }
            if (to < 0) {
                ASSERT_EQ(got, nullptr);
                iterId = -1;
            } else {
                ASSERT_EQ(got, model[static_cast<size_t>(to)].first);
                iterId = model[static_cast<size_t>(to)].second;
            }
            break;
        }
        default: {
            // The position comes from the heap and belongs to the caller, hence the delete. It
            // starts at the head, which is null for an empty list.
            list2pPos* p = list.newPosition();
            ASSERT_EQ(*p, list.head);
            delete p;
            break;
        }
        }
    }
};

TEST(List2pModel, RandomOperationSequences) {
    for (int k = 0; k < 24; ++k) g_pool[k] = k;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        ListModel m;
        for (int s = 0; s < 400; ++s) {
            m.step(rng);
            m.check();
            // A failed ASSERT in step() or check() returns only from that function. Without this
            // test the loop would go on with a list and a model that already disagree.
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(List2p, EndsAndSingleNodes) {
    int a = 1, b = 2, c = 3;
    list2p l;
    EXPECT_EQ(l.last, -1);
    EXPECT_EQ(l.head, nullptr);
    list2pPos none = nullptr;
    l.removeAt(none);  // nothing happens
    EXPECT_EQ(l.last, -1);
    list2pNode* n = l.append(&a);
    EXPECT_EQ(l.head, n);
    EXPECT_EQ(l.tail, n);
    EXPECT_EQ(l.last, 0);
    // A separate variable, because removeAt changes the position it is given. Removing the only
    // node leaves no successor, so it becomes null.
    list2pPos p = n;
    l.removeAt(p);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(l.head, nullptr);
    EXPECT_EQ(l.tail, nullptr);
    EXPECT_EQ(l.last, -1);

    l.append(&a);
    l.append(&b);
    p = l.tail;
    EXPECT_EQ(list2p::nextAt(p), nullptr);  // at the tail: stays there
    EXPECT_EQ(p, l.tail);
    l.moveToFront(p);  // the tail: the previous node becomes the tail
    EXPECT_EQ(l.head->data, &b);
    EXPECT_EQ(l.tail->data, &a);
    list2pNode* head = l.head;
    p = head;
    l.moveToFront(p);
    EXPECT_EQ(l.head, head);
    p = l.head;
    l.insertBefore(&c, p);  // before the head: the new head
    EXPECT_EQ(l.head->data, &c);
    EXPECT_EQ(p, l.head);
}

TEST(List2p, SortKeepsShortListsAndRenewsLongOnes) {
    int v[3] = {3, 1, 2};
    list2p one;
    // Remembered so that the comparison below is on the node itself and not just on its element.
    list2pNode* only = one.append(&v[0]);
    one.sort(byValue);
    EXPECT_EQ(one.head, only);

    list2p three;
    for (int& x : v) three.append(&x);
    three.sort(byValue);
    std::vector<int> values;
    for (list2pNode* n = three.head; n; n = n->next) values.push_back(*static_cast<int*>(n->data));
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(three.last, 2);
}

TEST(List2pIter, IteratorStates) {
    int a = 1, b = 2;
    list2p l;
    l.append(&a);
    l.append(&b);
    list2pIter it(&l);
    EXPECT_EQ(it.current, nullptr);
    EXPECT_EQ(it.first(), &a);
    EXPECT_EQ(it.next(), &b);
    EXPECT_EQ(it.next(), nullptr);  // ran off the end
    EXPECT_EQ(it.current, nullptr);
    EXPECT_EQ(it.next(), nullptr);
    EXPECT_EQ(it.prev(), &b);  // from the end: the last element
    EXPECT_EQ(it.nth(0), &a);
    EXPECT_EQ(it.nth(-3), &a);
    EXPECT_EQ(it.nth(2), nullptr);
    EXPECT_EQ(it.current, nullptr);

    // An iterator without a list answers null to each of these calls instead of following the
    // pointer.
    list2pIter none(nullptr);
    EXPECT_EQ(none.first(), nullptr);
    EXPECT_EQ(none.prev(), nullptr);
    EXPECT_EQ(none.nth(0), nullptr);
    constList2pIter ro(&l);
    EXPECT_EQ(ro.first(), &a);
}

TEST(List2pNodes, ManyListsOverManyBlocksKeepTheirElementsAndReuseReleasedNodes) {
    // Lists grown side by side over several blocks of nodes, half released and grown again: each
    // keeps its own elements in order, and the nodes released are the ones taken next.
    std::vector<int> values(30000);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int>(i);
    std::vector<list2p> lists(3);
    // Dealing the values out in turn mixes the nodes of the three lists within the blocks, so
    // clearing one list leaves gaps between nodes still in use.
    for (std::size_t i = 0; i < values.size(); ++i) lists[i % 3].append(&values[i]);
    std::vector<list2pNode*> released;
    // The addresses are noted before the clear and afterwards only compared, not followed.
    for (list2pNode* n = lists[1].head; n; n = n->next) released.push_back(n);
    lists[1].clear();
    // Takes 10,000 elements, exactly as many as the list held before, so the released nodes
    // suffice and a match can be complete.
    for (std::size_t i = 0; i < values.size(); i += 3) lists[1].append(&values[i]);
    std::vector<list2pNode*> reused;
    for (list2pNode* n = lists[1].head; n; n = n->next) reused.push_back(n);
    // The order in which released nodes come back is left open here; sorting reduces the
    // comparison to which nodes they are.
    std::sort(released.begin(), released.end());
    std::sort(reused.begin(), reused.end());
    EXPECT_EQ(reused, released);
    for (int k : {0, 2}) {
        std::size_t i = static_cast<std::size_t>(k);
        for (list2pNode* n = lists[static_cast<std::size_t>(k)].head; n; n = n->next, i += 3)
            ASSERT_EQ(n->data, &values[i]);
        // The walk ends at 30,000 for list 0 and at 30,002 for list 2, hence at least and not
        // equal. A list that had lost nodes would stop below.
        EXPECT_GE(i, values.size());
    }
    std::size_t i = 0;
    for (list2pNode* n = lists[1].head; n; n = n->next, i += 3) ASSERT_EQ(n->data, &values[i]);
}

TEST(List2pNodes, BlocksWhollyFreeGoBackOnRequestAndTheNodesInUseKeepTheirs) {
    // A list whose nodes share blocks with another's, then the other grown alone over many more
    // blocks and cleared: the blocks it held alone go (a second request finds none), those shared
    // stay with the first list's nodes in them, and nodes taken afterwards come from kept blocks or
    // new ones: grown again as large, the other list needs about as many new blocks as went.
    std::vector<int> values(80000);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int>(i);
    list2p kept, other;
    // The first 4,000 nodes alternate between the lists, 2,000 each, so blocks holding them can't
    // become wholly free while kept is alive.
    for (std::size_t i = 0; i < 4000; ++i) (i % 2 ? other : kept).append(&values[i]);
    for (std::size_t i = 4000; i < values.size(); ++i) other.append(&values[i]);
    other.clear();
    const std::size_t held = list2p::nodeBlockCount();
    const std::size_t gone = list2p::releaseUnusedNodeBlocks();
    EXPECT_GE(gone, 20u);  // 76,000 nodes of the other list alone, 2,730 a block
    EXPECT_EQ(list2p::nodeBlockCount(), held - gone);
    EXPECT_EQ(list2p::releaseUnusedNodeBlocks(), 0u) << "a second request finds nothing";
    std::size_t i = 0;
    for (list2pNode* n = kept.head; n; n = n->next, i += 2) ASSERT_EQ(n->data, &values[i]);
    EXPECT_EQ(i, 4000u);
    for (std::size_t k = 0; k < values.size(); ++k) other.append(&values[k]);
    // If 27 of 30 blocks went, 3 remain and the count must climb back to at least 30 - 13 = 17. A
    // count that stayed low would mean nodes came from a released block.
    EXPECT_GE(list2p::nodeBlockCount(), held - gone / 2) << "no node is taken from a block that went";
    i = 0;
    for (list2pNode* n = other.head; n; n = n->next, ++i) ASSERT_EQ(n->data, &values[i]);
    EXPECT_EQ(i, values.size());
}

TEST(List2pNodes, NodesTakenAsFreshBlocksBeginLinkBothWaysAtEitherEndAndInTheMiddle) {
    // Prepended, appended and put before a moving position in turn until two fresh blocks have
    // been begun (the nodes released earlier are taken first): walked either way, the list is its
    // model, so no node taken where a block begins keeps a link of its own from before.
    std::vector<int> values(400000);
    list2p l;
    std::list<int*> model;
    list2pPos at = nullptr;
    // Mirrors at. Inserting into a std::list leaves its iterators valid, so this one can be kept
    // across the other insertions.
    std::list<int*>::iterator modelAt = model.end();
    const std::size_t blocksBefore = list2p::nodeBlockCount();
    std::size_t i = 0;
    for (; list2p::nodeBlockCount() < blocksBefore + 2; ++i) {
        // Fails the test instead of running past the values, should the block count not rise.
        ASSERT_LT(i, values.size());
        int* v = &values[i];
        if (i % 3 == 0) {
            l.prepend(v);
            model.push_front(v);
        } else if (i % 3 == 1) {
            l.append(v);
            model.push_back(v);
        } else if (!at) {
            // The first turn that gets here, i = 2, only sets the position, on the second of two
            // elements, and adds nothing. From i = 5 on, each insertion goes before the previous
            // one, as both insertions hand back the new place.
            at = l.tail;
            modelAt = std::prev(model.end());
        } else {
            l.insertBefore(v, at);
            modelAt = model.insert(modelAt, v);
        }
    }
    ASSERT_NE(at, nullptr);
    ASSERT_EQ(static_cast<std::size_t>(l.last + 1), model.size());
    ASSERT_EQ(l.head->prev, nullptr);
    ASSERT_EQ(l.tail->next, nullptr);
    // Walking forward reads only the next links and walking backward only the prev links, so a
    // fault in one direction can't hide behind the other.
    auto forward = model.begin();
    for (list2pNode* n = l.head; n; n = n->next, ++forward) ASSERT_EQ(n->data, *forward);
    EXPECT_EQ(forward, model.end());
    auto backward = model.rbegin();
    for (list2pNode* n = l.tail; n; n = n->prev, ++backward) ASSERT_EQ(n->data, *backward);
    EXPECT_EQ(backward, model.rend());
    l.clear();
    list2p::releaseUnusedNodeBlocks();
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro and Clang through __has_feature. That query sits in its
// own nested #if because a preprocessor lacking it could not parse the expression.
#define LIST2P_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LIST2P_TEST_ASAN 1
#endif
#endif
#ifdef LIST2P_TEST_ASAN
TEST(List2pNodesDeathTest, ANodeUsedAfterItsReleaseIsAMisuseTheSanitizerReports) {
    int a = 1, b = 2;
    // The statement runs in a child process, which must die with this text in its output. n keeps
    // the old address while p is updated by the removal, and the volatile read keeps the compiler
    // from dropping the access.
    EXPECT_DEATH(
        {
            list2p l;
            list2pNode* n = l.append(&a);
            l.append(&b);
            list2pPos p = n;
            l.removeAt(p);
            volatile void* const* data = &n->data;
            std::fprintf(stderr, "%p\n", const_cast<void*>(*data));
        },
        "use-after-poison");
}
#endif

}  // namespace

TEST(List2pNodes, AfterALargeReleaseFreeNodesAreTakenInAddressOrderAndAFewAreNotWorthIt) {
    // Small lists, as a page's items hold, cleared in a shuffled order with every tenth kept: once
    // ordered, the free nodes are taken one after another in address order, each exactly once and
    // none of a kept list's; a handful released afterwards is not worth another sweep.
    std::vector<int> values(200000);
    std::vector<list2p> lists(values.size() / 4);
    for (std::size_t i = 0; i < values.size(); ++i) lists[i / 4].append(&values[i]);
    std::vector<std::size_t> order(lists.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    // A fixed seed makes the shuffled order the same on each run with a given library.
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    std::set<list2pNode*> released;
    for (std::size_t k : order) {
        // Leaves 5,000 of the 50,000 lists alone, so 45,000 lists of four give back 180,000 nodes.
        if (k % 10 == 0) continue;
        for (list2pNode* n = lists[k].head; n; n = n->next) released.insert(n);
        lists[k].clear();
    }
    const std::size_t ordered = list2p::orderFreeNodes();
    // At least, not equal: nodes freed before this test may be counted too.
    ASSERT_GE(ordered, released.size());
    // Sized to the number of ordered free nodes, so that growing the list uses up exactly those.
    std::vector<int> more(ordered);
    list2p grown;
    for (int& v : more) grown.append(&v);
    std::size_t taken = 0;
    for (list2pNode* n = grown.head; n; n = n->next, ++taken) {
        // Strictly rising addresses also prove that no node was handed out twice.
        if (n->next) ASSERT_LT(n, n->next) << "taken at " << taken;
        released.erase(n);
    }
    EXPECT_EQ(taken, ordered);
    EXPECT_TRUE(released.empty()) << released.size() << " released nodes not taken";
    for (std::size_t k = 0; k < lists.size(); k += 10) {
        // List k holds the values from k * 4 on: list 10 has 40 to 43.
        std::size_t i = k * 4;
        for (list2pNode* n = lists[k].head; n; n = n->next, ++i) ASSERT_EQ(n->data, &values[i]);
        ASSERT_EQ(i, k * 4 + 4);
    }
    list2p few;
    for (std::size_t i = 0; i < 10; ++i) few.append(&values[i]);
    few.clear();
    EXPECT_EQ(list2p::orderFreeNodes(), 0u);
}
