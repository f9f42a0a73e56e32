#include "runtime/list2p.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "runtime/fixedpool.h"

#if defined(__SANITIZE_ADDRESS__)
#define LIST2P_POISONED_NODES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LIST2P_POISONED_NODES 1
#endif
#endif
#ifdef LIST2P_POISONED_NODES
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Nodes are the most numerous objects of a read design (about fourteen a part: the page's item
// lists, every attribute list, a wire's segments). They come from blocks of the process's own,
// one node after the other, and a released node goes onto a free list that the next node is taken
// from: 24 bytes a node instead of a heap block of 32 with its own header. The free list is linked
// through the nodes' own `next`, so a list that is cleared joins it whole, its chain as it stands
// (a page's teardown clears some hundred thousand lists), and its nodes are used again in their
// order. Blocks are kept (a design read again reuses them) until their nodes are all free and
// `releaseUnusedNodeBlocks` is asked (a netlist run, once a page it read is let go of); each block's
// first word chains it to the one before, so every block stays reachable. Under the
// address sanitizer a free node is poisoned: using one after it was released, or releasing it
// twice (the unlinking reads it first), stops the program as a heap misuse does.
struct nodeBlock {
    nodeBlock* previous;
};
constexpr std::size_t nodeBlockBytes = 64 * 1024;
constexpr std::size_t nodesPerBlock = (nodeBlockBytes - sizeof(nodeBlock)) / sizeof(list2pNode);

nodeBlock* lastBlock = nullptr;
list2pNode* unusedNodes = nullptr;  // the rest of the last block, never handed out yet
std::size_t unusedCount = 0;
list2pNode* freeNodes = nullptr;
// Nodes released since the free list was last put in address order (orderFreeNodes).
std::size_t freedSinceOrdered = 0;

void poison(void* node) {
#ifdef LIST2P_POISONED_NODES
    ASAN_POISON_MEMORY_REGION(node, sizeof(list2pNode));
#else
    (void)node;
#endif
}

void unpoison(void* node) {
#ifdef LIST2P_POISONED_NODES
    ASAN_UNPOISON_MEMORY_REGION(node, sizeof(list2pNode));
#else
    (void)node;
#endif
}

// A fresh block's nodes become the unused run.
void takeFreshBlock() {
    auto* block = static_cast<nodeBlock*>(std::malloc(nodeBlockBytes));
    if (!block) throw std::bad_alloc();
    if (lastBlock) populateFreshBlock(block, nodeBlockBytes);  // as a pool's second block on
    block->previous = lastBlock;
    lastBlock = block;
    unusedNodes = reinterpret_cast<list2pNode*>(block + 1);
    unusedCount = nodesPerBlock;
    for (std::size_t i = 0; i < unusedCount; ++i) poison(unusedNodes + i);
}

// Raw storage for a node, the caller setting all three fields; null when a fresh block is needed
// first (takeFreshBlock).
list2pNode* newNode() {
    if (freeNodes) {
        list2pNode* f = freeNodes;
        unpoison(f);
        freeNodes = f->next;
        return f;
    }
    if (unusedCount == 0) return nullptr;
    list2pNode* n = unusedNodes++;
    --unusedCount;
    unpoison(n);
    return n;
}

void releaseNode(list2pNode* n) {
    n->~list2pNode();
    n->next = freeNodes;
    freeNodes = n;
    ++freedSinceOrdered;
    poison(n);
}

// A free node's `prev` is never read: while the free list is put in order it tells a free node
// from one in use, whose `prev` is null or a node.
list2pNode* const freeMark = reinterpret_cast<list2pNode*>(std::uintptr_t{1});

}  // namespace

std::size_t list2p::releaseUnusedNodeBlocks() {
    void* free = freeNodes;
    const std::size_t gone = releaseFreeBlocks(lastBlock, free, sizeof(nodeBlock), sizeof(list2pNode), nodesPerBlock);
    freeNodes = static_cast<list2pNode*>(free);
    return gone;
}

std::size_t list2p::orderFreeNodes() {
    // Worth a sweep only once a good share of the nodes held went free since the last one: a large
    // page let go of, not a small block's page (each sweep reads every node held). A small page,
    // let go of once a block instance, is told from the count alone.
    if (freedSinceOrdered < orderingMinimum) return 0;
    std::vector<list2pNode*> starts;
    for (nodeBlock* b = lastBlock; b; b = b->previous) starts.push_back(reinterpret_cast<list2pNode*>(b + 1));
    if (freedSinceOrdered * 2 < starts.size() * nodesPerBlock) return 0;
    freedSinceOrdered = 0;
    std::size_t marked = 0;
    for (list2pNode* n = freeNodes; n;) {
        unpoison(n);
        list2pNode* next = n->next;
        n->prev = freeMark;
        n = next;
        ++marked;
    }
    // Blocks in address order; in each, the nodes handed out at some time (the last block's unused
    // run never was) are swept and the marked ones chained one after the other.
    std::sort(starts.begin(), starts.end());
    list2pNode* first = nullptr;
    list2pNode** link = &first;
    for (list2pNode* start : starts) {
        list2pNode* end = start == reinterpret_cast<list2pNode*>(lastBlock + 1) ? unusedNodes : start + nodesPerBlock;
        for (list2pNode* n = start; n < end; ++n) {
            if (n->prev != freeMark) continue;
            *link = n;
            link = &n->next;
        }
    }
    *link = nullptr;
    freeNodes = first;
#ifdef LIST2P_POISONED_NODES
    for (list2pNode* n = freeNodes; n;) {
        list2pNode* next = n->next;
        poison(n);
        n = next;
    }
#endif
    return marked;
}

std::size_t list2p::nodeBlockCount() {
    std::size_t n = 0;
    for (const nodeBlock* b = lastBlock; b; b = b->previous) ++n;
    return n;
}

list2pNode* list2p::link(void* element, list2pNode* before, list2pNode* after) {
    list2pNode* n = newNode();
    if (!n) [[unlikely]] {
        // Out of line and reached by a jump: the node's linking, the most frequent call of a page
        // read, then keeps its arguments where they came and saves no register.
        const auto afterFreshBlock =
            [](list2p * list, void* e, list2pNode* b, list2pNode* a) __attribute__((noinline)) {
            takeFreshBlock();
            return list->link(e, b, a);
        };
        return afterFreshBlock(this, element, before, after);
    }
    n->data = element;
    n->prev = before;
    n->next = after;
    if (before) before->next = n;
    else head = n;
    if (after) after->prev = n;
    else tail = n;
    ++last;
    return n;
}

list2pNode* list2p::insertAfter(void* element, list2pPos& pos) {
    pos = pos ? link(element, pos, pos->next) : append(element);
    return pos;
}

list2pNode* list2p::insertBefore(void* element, list2pPos& pos) {
    pos = pos ? link(element, pos->prev, pos) : append(element);
    return pos;
}

void list2p::removeAt(list2pPos& pos) {
    if (!pos) return;
    list2pNode* n = pos;
    if (n->prev) n->prev->next = n->next;
    else head = n->next;
    if (n->next) n->next->prev = n->prev;
    else tail = n->prev;
    pos = n->next;
    releaseNode(n);
    if (--last < 0) {
        last = -1;
        head = tail = nullptr;
    }
}

int list2p::find(const void* element, list2pPos& pos) const {
    for (list2pNode* n = head; n; n = n->next) {
        if (n->data == element) {
            pos = n;
            return 1;
        }
    }
    return 0;
}

int list2p::addUnique(void* element, list2pPos& pos) {
    list2pPos probe = nullptr;
    if (find(element, probe)) return 0;
    insertAfter(element, pos);
    return 1;
}

int list2p::indexOf(list2pPos& pos) const {
    if (!pos) return -1;
    int i = 0;
    for (list2pNode* n = head; n; n = n->next, ++i) {
        if (n->data == pos->data) return i;
    }
    return -1;
}

void list2p::moveToFront(list2pPos& pos) {
    if (!pos || pos == head) return;
    list2pNode* n = pos;
    n->prev->next = n->next;
    if (n->next) n->next->prev = n->prev;
    else tail = n->prev;
    n->prev = nullptr;
    n->next = head;
    head->prev = n;
    head = n;
}

void* list2p::nextAt(list2pPos& pos) {
    if (!pos || !pos->next) return nullptr;
    pos = pos->next;
    return pos->data;
}

void* list2p::prevAt(list2pPos& pos) {
    if (!pos || !pos->prev) return nullptr;
    pos = pos->prev;
    return pos->data;
}

list2pPos* list2p::newPosition() const { return new list2pPos(head); }

void list2p::clear() {
#ifdef LIST2P_POISONED_NODES
    // Each node is poisoned on its own.
    list2pNode* n = head;
    while (n) {
        list2pNode* next = n->next;
        releaseNode(n);
        n = next;
    }
#else
    if (head) {
        tail->next = freeNodes;
        freeNodes = head;
        freedSinceOrdered += static_cast<std::size_t>(last) + 1;
    }
#endif
    head = tail = nullptr;
    last = -1;
}

void list2p::sort(list2pCompare compare) {
    if (last + 1 < 2 || !compare) return;
    std::vector<void*> elements;
    elements.reserve(static_cast<size_t>(last) + 1);
    // Elements are never null; should one be, it is dropped rather than ending the copy, so that
    // no element after it is lost.
    for (list2pNode* n = head; n; n = n->next) {
        if (n->data) elements.push_back(n->data);
    }
    if (elements.size() > 1) std::qsort(elements.data(), elements.size(), sizeof(void*), compare);
    clear();
    for (void* e : elements) append(e);
}

void* list2pIter::first() {
    current = list ? list->head : nullptr;
    return current ? current->data : nullptr;
}

void* list2pIter::next() {
    if (!current) return nullptr;
    current = current->next;
    return current ? current->data : nullptr;
}

void* list2pIter::prev() {
    if (!list) {
        current = nullptr;
        return nullptr;
    }
    current = current ? current->prev : list->tail;
    return current ? current->data : nullptr;
}

void* list2pIter::nth(int i) {
    current = list ? list->head : nullptr;
    for (int k = 0; k < i && current; ++k) current = current->next;
    return current ? current->data : nullptr;
}
