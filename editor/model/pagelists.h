// The page's item lists and their iterators. A `pageItemList` is a `list2p` of item pointers that
// knows where its page's time stamp is found; it never owns its items (the page deletes them). The iterators apply the
// visibility rule: an item is visible when it is not superseded, its time stamp is not later than
// the page's current time stamp and, where the caller asks, it is not a deletion record. A list
// without a page (the parked junctions, a wire's own junction list) is iterated raw.
//
// The lists are walked for every netlist of a large design, so iteration is inline and keeps no
// state on the heap: an iterator is two pointers on the caller's stack.
#pragma once

#include <cstdint>

#include "editor/model/schitem.h"
#include "runtime/list2p.h"

class annotation;
class copper;
class junction;
class marker;
class page;
class part;
class port;
class schGraph;
class setviewpt;

class pageItemList : public list2p {
private:
    // In the base's free tail, so that the list is no larger than a `list2p`: every wire and part
    // holds one. Whether the list keeps a look-up of its nodes (`keepNodeIndex`) and has one made
    // now (the look-ups live beside the lists, keyed by the list), and the number under which its
    // page's time stamp is found (0: no page).
    std::uint32_t indexable_ : 1 = 0;
    mutable std::uint32_t indexed_ : 1 = 0;
    std::uint32_t stampSlot_ : 30 = 0;

    // The time stamps of the pages of lists that have one, by number; number 0 is never given.
    static const std::int32_t* const* stampSlots_;

public:
    pageItemList() = default;
    explicit pageItemList(page* pg) { setPage(pg); }
    ~pageItemList() {
        if (indexed_ || stampSlot_) letGo();
    }
    // Each visible item passes its own check and no item pointer occurs twice; 1 when sound.
    int verify(page* pg);

    void setPage(page* pg);
    // The page's current time stamp; null without a page.
    const std::int32_t* currentStamp() const { return stampSlot_ ? stampSlots_[stampSlot_] : nullptr; }
    // The list's own changes keep the look-up of `find` (below) in step.
    list2pNode* append(void* element) {
        list2pNode* n = list2p::append(element);
        if (indexed_) noteAdded(n);
        return n;
    }
    list2pNode* prepend(void* element) {
        list2pNode* n = list2p::prepend(element);
        if (indexed_) noteAdded(n);
        return n;
    }
    list2pNode* insertAfter(void* element, list2pPos& pos);
    list2pNode* insertBefore(void* element, list2pPos& pos);
    void removeAt(list2pPos& pos) {
        nodeIndex* index = indexed_ && pos ? noteRemoving(pos) : nullptr;
        list2p::removeAt(pos);
        if (index) noteSynced(*index);
        else if (indexed_) noteSynced();
    }
    void clear() {
        list2p::clear();
        if (indexed_) dropIndex();
    }
    // 1 and the position on the node holding that pointer; 0 and the position unchanged. A long
    // list answers from a look-up of its items' nodes, made at the first question and kept by
    // the list's changes (a page's lists are asked for each of thousands of items an edit takes
    // off); a list changed as a plain `list2p` meanwhile is looked at again.
    int find(const void* element, list2pPos& pos) const;
    int addUnique(void* element, list2pPos& pos);
    // The page's own lists keep that look-up; an item's lists (its junctions, a wire's ancestors)
    // are short and searched.
    void keepNodeIndex() { indexable_ = true; }

    // The visibility rule; a list without a page shows every item.
    bool isVisible(const schitem* item, bool skipDeletionRecords) const {
        if (!stampSlot_) return true;
        if (item->flags & ITEM_SUPERSEDED) return false;
        if (item->stamp > *stampSlots_[stampSlot_]) return false;
        return !(skipDeletionRecords && (item->flags & ITEM_DELETION_RECORD));
    }
    // Free-standing visible walk (deletion records skipped); null at the end.
    schitem* firstVisible(list2pPos* pos) const;
    schitem* nextVisible(list2pPos* pos) const;
    // Visible items, deletion records skipped; without a page the element count.
    int count() const;
    // 1 when a visible item of the list has that item id.
    int hasItemId(std::uint32_t id) const {
        list2pPos pos = nullptr;
        for (schitem* item = firstVisible(&pos); item; item = nextVisible(&pos)) {
            if (item->itemId == id) return 1;
        }
        return 0;
    }

    // The look-up of a long list's nodes by item (page.cpp).
    struct nodeIndex;

private:
    // The list's look-up (indexed_ set), made anew, let go of.
    nodeIndex& nodeIndexOf() const;
    nodeIndex& newNodeIndex() const;
    void dropIndex() const;
    // Lets go of the look-up and the page's number as the list goes.
    void letGo();
    void noteAdded(list2pNode* n);
    // The look-up, still kept, for the removal's noteSynced; null when it was let go of.
    nodeIndex* noteRemoving(list2pNode* n);
    void noteSynced() const { noteSynced(nodeIndexOf()); }
    void noteSynced(nodeIndex& index) const;
};
static_assert(sizeof(pageItemList) == sizeof(list2p), "the flags and page number fit in the base's tail");

class pageItemListIter : public list2pIter {
public:
    explicit pageItemListIter(const pageItemList* l = nullptr) : list2pIter(l) {}
    explicit pageItemListIter(const pageItemList& l) : list2pIter(&l) {}

    schitem* first(bool skipDeletionRecords = true) {
        current = list ? list->head : nullptr;
        return settleForward(skipDeletionRecords);
    }
    schitem* last(bool skipDeletionRecords = true) {
        current = list ? list->tail : nullptr;
        return settleBackward(skipDeletionRecords);
    }
    schitem* next(bool skipDeletionRecords = true) {
        current = current ? current->next : (list ? list->head : nullptr);
        return settleForward(skipDeletionRecords);
    }
    schitem* prev(bool skipDeletionRecords = true) {
        current = current ? current->prev : (list ? list->tail : nullptr);
        return settleBackward(skipDeletionRecords);
    }
    // The item at the iterator when it is visible, else null (the iterator's `current`).
    schitem* currentItem(bool skipDeletionRecords = true) const {
        if (!current) return nullptr;
        auto* item = static_cast<schitem*>(current->data);
        return plist()->isVisible(item, skipDeletionRecords) ? item : nullptr;
    }

    schitem* rawFirst() { return step(list ? list->head : nullptr); }
    schitem* rawLast() { return step(list ? list->tail : nullptr); }
    schitem* rawNext() { return step(current ? current->next : (list ? list->head : nullptr)); }
    schitem* rawPrev() { return step(current ? current->prev : (list ? list->tail : nullptr)); }
    // Positions on the node holding exactly that pointer; the item, or null when absent.
    schitem* find(const schitem* item);
    // Unlinks the current node (never the item); the iterator then stands before the next node,
    // so that next() returns the item that followed.
    void removeCurrent();

protected:
    const pageItemList* plist() const { return static_cast<const pageItemList*>(list); }
    schitem* step(list2pNode* n) {
        current = n;
        return n ? static_cast<schitem*>(n->data) : nullptr;
    }
    schitem* settleForward(bool skip) {
        while (current && !plist()->isVisible(static_cast<schitem*>(current->data), skip)) current = current->next;
        return current ? static_cast<schitem*>(current->data) : nullptr;
    }
    schitem* settleBackward(bool skip) {
        while (current && !plist()->isVisible(static_cast<schitem*>(current->data), skip)) current = current->prev;
        return current ? static_cast<schitem*>(current->data) : nullptr;
    }
};

// The read-only twin.
class constPageItemListIter : public pageItemListIter {
public:
    using pageItemListIter::pageItemListIter;
};

// A list that holds one item kind, and its iterators returning that kind.
template <class T>
class typedItemList : public pageItemList {
public:
    using pageItemList::pageItemList;
    void append(T* item) { pageItemList::append(item); }
};

template <class T>
class typedItemIter : public pageItemListIter {
public:
    using pageItemListIter::pageItemListIter;
    T* first(bool skip = true) { return static_cast<T*>(pageItemListIter::first(skip)); }
    T* last(bool skip = true) { return static_cast<T*>(pageItemListIter::last(skip)); }
    T* next(bool skip = true) { return static_cast<T*>(pageItemListIter::next(skip)); }
    T* prev(bool skip = true) { return static_cast<T*>(pageItemListIter::prev(skip)); }
    T* rawFirst() { return static_cast<T*>(pageItemListIter::rawFirst()); }
    T* rawLast() { return static_cast<T*>(pageItemListIter::rawLast()); }
    T* rawNext() { return static_cast<T*>(pageItemListIter::rawNext()); }
    T* rawPrev() { return static_cast<T*>(pageItemListIter::rawPrev()); }
};

class jnlist : public typedItemList<junction> {
public:
    using typedItemList::typedItemList;
};
class partlist : public typedItemList<part> {  // parts and blocks
public:
    using typedItemList::typedItemList;
};
class portlist : public typedItemList<port> {
public:
    using typedItemList::typedItemList;
    // The first current port whose net name equals the name without regard to case; null when none.
    port* findByName(const char* name) const;
};
class culist : public typedItemList<copper> {  // wires, or buses
public:
    using typedItemList::typedItemList;
};
class graphlst : public typedItemList<schGraph> {
public:
    using typedItemList::typedItemList;
};
class simlist : public typedItemList<setviewpt> {
public:
    using typedItemList::typedItemList;
};
class annlist : public typedItemList<annotation> {
public:
    using typedItemList::typedItemList;
};
class markerlist : public typedItemList<marker> {
public:
    using typedItemList::typedItemList;
};

using jctsIter = typedItemIter<junction>;
using constJctsIter = typedItemIter<junction>;
using partiter = typedItemIter<part>;
using constPartIter = typedItemIter<part>;
using portiter = typedItemIter<port>;
using constPortIter = typedItemIter<port>;
using cuiter = typedItemIter<copper>;
using constCuIter = typedItemIter<copper>;
using graphiter = typedItemIter<schGraph>;
using constGraphIter = typedItemIter<schGraph>;
using simiter = typedItemIter<setviewpt>;
using constSimVPIter = typedItemIter<setviewpt>;
using anniter = typedItemIter<annotation>;
using constAnnotationIter = typedItemIter<annotation>;
using markeriter = typedItemIter<marker>;
using constMarkerIter = typedItemIter<marker>;
