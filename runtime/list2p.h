// The suite's general-purpose container: a doubly linked list of untyped pointers with positions
// held by the caller, and its iterator. The list owns its nodes only, never the elements: an owner
// that keeps objects in a list deletes them itself before it empties the list.
#pragma once

#include <cstdint>

struct list2pNode {
    list2pNode* next = nullptr;
    list2pNode* prev = nullptr;
    void* data = nullptr;
};

// A position is a node pointer owned by the caller; null names no node. Operations that insert
// move the caller's position to the new node. A position stays valid until its node is removed,
// or the list is cleared or sorted.
using list2pPos = list2pNode*;

// Comparison for list2p::sort: receives the addresses of two element pointers (as qsort does).
using list2pCompare = int (*)(const void* a, const void* b);

class list2p {
public:
    // The count last: a list that is a class's base leaves its tail free for a small member of
    // the class (a page's item lists, held by every wire and part, are 8 bytes smaller).
    list2pNode* head = nullptr;
    list2pNode* tail = nullptr;
    std::int32_t last = -1;  // number of elements minus 1; -1 when empty

    list2p() = default;
    // Frees the nodes that are left, never the elements. Most lists are empty when they go (a
    // page's items empty theirs first): those pay no call.
    ~list2p() {
        if (head) clear();
    }
    list2p(const list2p&) = delete;
    list2p& operator=(const list2p&) = delete;

    // Inline: the most frequent calls of a page read go straight to the linking.
    list2pNode* append(void* element) { return link(element, tail, nullptr); }
    list2pNode* prepend(void* element) { return link(element, nullptr, head); }
    // A null position appends (as the only node when the list is empty).
    list2pNode* insertAfter(void* element, list2pPos& pos);
    list2pNode* insertBefore(void* element, list2pPos& pos);
    // Unlinks and frees the node; the position moves to the node that followed it (null at the tail).
    void removeAt(list2pPos& pos);

    // 1 and the position on the first node holding exactly that pointer; 0 and the position unchanged.
    int find(const void* element, list2pPos& pos) const;
    // 0 when the pointer is present (position unchanged); else inserts as insertAfter and gives 1.
    int addUnique(void* element, list2pPos& pos);
    // Index of the first node whose element equals the one at the position; -1 for none.
    int indexOf(list2pPos& pos) const;
    void moveToFront(list2pPos& pos);

    // Step a position without a list: the element of the next (previous) node, or null and the
    // position unchanged at the end or for a null position.
    static void* nextAt(list2pPos& pos);
    static void* prevAt(list2pPos& pos);
    // A heap position (delete it with delete) on the head node; null on an empty list.
    list2pPos* newPosition() const;

    void clear();
    // The node blocks whose nodes are all free go back to the heap, the newest kept (a page of a
    // large design let go of frees a good many); answers how many went.
    static std::size_t releaseUnusedNodeBlocks();
    // Puts the free nodes in address order, block after block, so that the lists made next take
    // them as they lie in memory rather than in the order the last lists were cleared (a page of a
    // large design read after another was let go of). Only when at least `orderingMinimum` nodes,
    // and half the nodes held, went free since the last time; answers how many were ordered.
    static std::size_t orderFreeNodes();
    static constexpr std::size_t orderingMinimum = 64 * 1024;
    // The node blocks held now (for tests and figures).
    static std::size_t nodeBlockCount();
    // Sorts the elements; every node is replaced, so earlier positions no longer name nodes.
    void sort(list2pCompare compare);

private:
    // A new node for the element between two neighbours (null at an end).
    list2pNode* link(void* element, list2pNode* before, list2pNode* after);
};

class list2pIter {
public:
    const list2p* list = nullptr;
    list2pNode* current = nullptr;  // the node last returned; null before the first step and at the end

    explicit list2pIter(const list2p* l = nullptr) : list(l) {}

    // The first element (current on the head), null when the list is empty or missing.
    void* first();
    void* next();
    void* prev();
    // Restarts at the head and steps i times; i of 0 or below gives the first element.
    void* nth(int i);
};

// The same iterator for read-only walks.
class constList2pIter : public list2pIter {
public:
    using list2pIter::list2pIter;
};
