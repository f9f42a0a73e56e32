/*
 * Keeps a height-balanced binary tree and a size-limited last-in, first-out stack, both built on
 * list2p. A search that finds no match adds a node and rebalances upward along the links it
 * recorded on the way down. Walking and deleting keep their pending nodes in the shared walkStack
 * instead of recursing, so a visit or release callback must not start another walk or deletion on
 * the same tree.
 */
#include "editor/foundation/treestack.h"

#include <cstddef>
#include <new>

namespace {

int heightOf(const bTreeNode* n) { return n ? n->height : 0; }

void updateHeight(bTreeNode* n) {
    int l = heightOf(n->left);
    int r = heightOf(n->right);
    n->height = 1 + (l > r ? l : r);
}

bTreeNode* rotateRight(bTreeNode* y) {
    bTreeNode* x = y->left;
    y->left = x->right;
    x->right = y;
    // y now hangs below x, so its height must be settled before x's is computed from it.
    updateHeight(y);
    updateHeight(x);
    return x;
}

bTreeNode* rotateLeft(bTreeNode* x) {
    bTreeNode* y = x->right;
    x->right = y->left;
    y->left = x;
    updateHeight(x);
    updateHeight(y);
    return y;
}

// Restores the height balance at *link (the two subtrees differ by at most one level).
// Rotations keep the order of the elements, so a walk still visits them ascending.
void rebalance(bTreeNode** link) {
    bTreeNode* n = *link;
    updateHeight(n);
    int balance = heightOf(n->left) - heightOf(n->right);
    if (balance > 1) {
        // A left child that leans right is turned first, or the single rotation would leave the
        // imbalance. Adding 3, 1, 2 turns 1 under 2, then 3 under 2.
        if (heightOf(n->left->left) < heightOf(n->left->right)) n->left = rotateLeft(n->left);
        *link = rotateRight(n);
    } else if (balance < -1) {
        if (heightOf(n->right->right) < heightOf(n->right->left)) n->right = rotateRight(n->right);
        *link = rotateLeft(n);
    }
}

// Takes the node at the front of the walk stack off it.
bTreeNode* takeFront(list2p& walkStack) {
    list2pPos pos = walkStack.head;
    auto* n = static_cast<bTreeNode*>(pos->data);
    walkStack.removeAt(pos);
    return n;
}

// Leaves the subtree's smallest node at the front, with its ancestors behind it in ascending
// order.
void pushLeftEdge(list2p& walkStack, bTreeNode* n) {
    for (; n; n = n->left) walkStack.prepend(n);
}

}  // namespace

// ---- bTree ----

bTree::bTree(bTreeRelease releaseFn) : release(releaseFn) {}

bTree::~bTree() {
    if (root) deleteAll(root);
    walkStack.clear();
}

// Returns the matching node or a new one, whose element the caller must fill before the next
// search compares it. The path holds addresses of links, so a rotation can replace the node there.
bTreeNode* bTree::locate(const void* key, bTreeCompare compare) {
    path_.clear();
    bTreeNode** link = &root;
    while (*link) {
        int r = compare(key, (*link)->element);
        if (r == 0) return *link;
        path_.push_back(link);
        link = r > 0 ? &(*link)->right : &(*link)->left;
    }
    auto* node = new (std::nothrow) bTreeNode;
    if (!node) return nullptr;
    *link = node;
    // Works bottom up because each height depends on those below; a rotation leaves the links
    // higher up valid.
    for (std::size_t i = path_.size(); i > 0; --i) rebalance(path_[i - 1]);
    return node;
}

void bTree::walk(bTreeVisit visit, void* argument) {
    walkStack.clear();
    pushLeftEdge(walkStack, root);
    while (walkStack.last >= 0) {
        bTreeNode* n = takeFront(walkStack);
        if (visit) visit(n->element, argument);
        // The right link is read after the visit, so the callback must not free the node.
        pushLeftEdge(walkStack, n->right);
    }
}

void bTree::deleteAll(bTreeNode* subtree) {
    if (!subtree) return;
    // Unlink the subtree so the tree never points at a freed node.
    if (subtree == root) {
        root = nullptr;
    } else {
        // Nodes have no parent link, so the parent is searched for from the root.
        walkStack.clear();
        walkStack.prepend(root);
        while (walkStack.last >= 0) {
            bTreeNode* n = takeFront(walkStack);
            if (!n) continue;
            if (n->left == subtree) {
                n->left = nullptr;
                break;
            }
            if (n->right == subtree) {
                n->right = nullptr;
                break;
            }
            if (n->left) walkStack.prepend(n->left);
            if (n->right) walkStack.prepend(n->right);
        }
    }
    // Drops nodes left over from the search, which would otherwise be freed too.
    walkStack.clear();
    pushLeftEdge(walkStack, subtree);
    while (walkStack.last >= 0) {
        bTreeNode* n = takeFront(walkStack);
        bTreeNode* right = n->right;
        if (release) release(n->element);
        delete n;
        pushLeftEdge(walkStack, right);
    }
}

// ---- stack ----

stack::stack(int limit) {
    // 0 means 20, -1 means unlimited, and other values below 1 become 1.
    if (limit == 0) {
        limit_ = 20;
    } else if (limit == -1) {
        limit_ = -1;
    } else {
        limit_ = limit < 1 ? 1 : limit;
    }
    list = new list2p;
    cursor = new list2pIter(list);
}

stack::~stack() {
    delete cursor;
    delete list;
}

int stack::push(void* element) {
    if (!element) return 0;
    list->append(element);
    // last + 1 is the count: with limit 3, a fourth push releases the oldest element.
    while (limit_ != -1 && list->last + 1 > limit_) {
        list2pPos oldest = list->head;
        release(oldest->data);
        list->removeAt(oldest);
    }
    return 1;
}

void* stack::pop() {
    list2pPos top = list->tail;
    if (!top) return nullptr;
    void* e = top->data;
    list->removeAt(top);
    return e;
}

// Counts from 1 at the top and gives null once the elements run out.
void* stack::peek(int n) const {
    cursor->current = nullptr;
    void* e = cursor->prev();
    for (int i = 1; i < n && e; ++i) e = cursor->prev();
    return e;
}

void stack::releaseAll() {
    while (void* e = pop()) release(e);
}
