// Two small containers on the pointer list: a binary search tree ordered by a comparison that
// the caller gives with each lookup (the netlist writers emit their records in its order), and
// a stack of untyped elements that drops its oldest elements beyond a depth limit (hierarchy
// path, view history, wizards).
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/list2p.h"

// Negative, 0 or positive as `key` sorts below, with or above `element`.
using bTreeCompare = int (*)(const void* key, const void* element);
using bTreeVisit = void (*)(void* element, void* argument);
using bTreeRelease = void (*)(void* element);

class bTreeNode {
public:
    bTreeNode() = default;
    virtual ~bTreeNode() = default;  // frees the node only
    bTreeNode(const bTreeNode&) = delete;
    bTreeNode& operator=(const bTreeNode&) = delete;

    void* element = nullptr;  // null in a node that was just made
    bTreeNode* left = nullptr;
    bTreeNode* right = nullptr;
    // Height of the subtree, kept by the tree: it rebalances itself as nodes are added, so input
    // that arrives sorted (as part and net names do) still gives a tree of logarithmic depth.
    int height = 1;
};

class bTree {
public:
    explicit bTree(bTreeRelease release = nullptr);
    virtual ~bTree();
    bTree(const bTree&) = delete;
    bTree& operator=(const bTree&) = delete;

    // The node whose element compares equal to `key`, or a new node with a null element linked
    // where the key belongs: the caller stores its element there before the next lookup. Null
    // when a node cannot be allocated.
    bTreeNode* locate(const void* key, bTreeCompare compare);
    // Calls `visit` for every element in ascending order. A visit must not walk, change or
    // delete this tree.
    void walk(bTreeVisit visit, void* argument);
    // Frees every node of the subtree (unlinking it from the tree first), calling the release
    // function on each element, in ascending order.
    void deleteAll(bTreeNode* subtree);

    bTreeNode* rootNode() const { return root; }

protected:
    bTreeNode* root = nullptr;
    list2p walkStack;  // the explicit stack of a walk; empty between walks
    bTreeRelease release = nullptr;

private:
    std::vector<bTreeNode**> path_;  // links followed by locate, for rebalancing
};

// A stack of untyped elements, oldest at the bottom, with a depth limit: pushing beyond it hands
// the oldest elements to release(). Elements leave by pop (to the caller), by trimming or
// releaseAll (through release), and are not touched by the destructor.
class stack {
public:
    // limit 0 means 20; -1 means no limit; any other value is the limit (at least 1).
    explicit stack(int limit);
    virtual ~stack();
    stack(const stack&) = delete;
    stack& operator=(const stack&) = delete;

    // Non-zero when `element` matches `key`; given by each derived class for its own searches.
    virtual int match(const void* key, const void* element) = 0;
    // Called for every element the stack drops.
    virtual void release(void* element) = 0;

    // Pushes a non-null element as the new top (1) and trims to the limit; null is ignored (0).
    int push(void* element);
    void* pop();  // the top, removed; null when empty
    // The element n places from the top (1 or less: the top); null past the bottom.
    void* peek(int n) const;
    // Pops and releases every element, top first.
    void releaseAll();
    int depth() const { return list->last + 1; }
    int limit() const { return limit_; }

protected:
    std::int32_t limit_ = 20;
    list2p* list = nullptr;
    list2pIter* cursor = nullptr;
};
