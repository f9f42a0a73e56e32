// What the user has picked on a window's page: whole items (segments one by one) and, apart,
// single attributes and pins of items that are not picked whole. The set keeps the items'
// highlight state (the low four bits of the flag word: 1 selected) in step with its membership,
// moves its members as a ghost while the user drags (snapped, clamped at the page origin, redrawn
// only when the snapped offset changes), follows the page after undo and redo, answers the
// questions the menu commands are enabled by, and carries the edits several commands share. With
// one item picked it shows that item's handle points as small square marks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/foundation/geometry.h"
#include "editor/model/pointermap.h"
#include "runtime/list2p.h"

class attrList;
class attribute;
class drawenv;
class page;
class editCommand;
class pindef;
class pinInstance;
class schematic;
class schitem;
class schState;
class schWnd;

// One picked attribute (of the item, or of one of its pins) or pin.
struct selectionEntry {
    attribute* attr = nullptr;
    pindef* pin = nullptr;
    pinInstance* pinInst = nullptr;
    schitem* owner = nullptr;
    std::uint32_t ownerId = 0;

    int sameAs(const selectionEntry& o) const {
        return attr ? (attr == o.attr && pinInst == o.pinInst && ownerId == o.ownerId)
                    : (pin == o.pin && ownerId == o.ownerId);
    }
    void invalidate(drawenv* dev);
};

struct selectionMark {
    int x = 0, y = 0;
    int size = 9;
    std::uint32_t value = 0;
    // The square's extent in page units on the device (all zero without one).
    box extent(drawenv* dev) const;
    int draw(drawenv* dev, point offset, bool erase) const;
};

class selectionMarks {
public:
    std::vector<selectionMark> marks;
    point offset;

    void add(const point* points, const std::uint32_t* values, int count);
    const selectionMark* find(drawenv* dev, point p) const;
    int drawAll(drawenv* dev) const;
    // Erases the marks and invalidates their area: whole, or only the frame between the marks'
    // outer extent and the box their points span.
    int invalidate(drawenv* dev, int whole);
};

// The handle points an item shows as marks: segment ends, the corners of a block or graphic.
int itemHandlePoints(schitem* item, std::vector<point>& points, std::vector<std::uint32_t>& values);

// The picked items in the order picked, with each one's place known without a search of the list
// (a selection of a whole large page is asked about each of its items in turn). The list's own
// changes below keep the look-up; the list changed as a plain `list2p` (a page filling it) is
// looked at again when its length or its ends differ from what the look-up was made from.
class selectionItems : public list2p {
public:
    selectionItems() = default;
    ~selectionItems();
    list2pNode* append(void* element);
    void removeAt(list2pPos& pos);
    void clear();
    int find(const void* element, list2pPos& pos) const;
    int addUnique(void* element, list2pPos& pos);
    // 1 when the item is in the list.
    int holds(const void* element) const;
    // Every node holding `oldItem` holds `newItem` instead.
    void replace(const void* oldItem, void* newItem);
    // The list was changed from outside (its nodes' items set): the look-up is made again.
    void changed() {
        indexedLast_ = -2;
        ++edits_;
    }
    // How many changes the list has had through the calls above.
    std::uint64_t edits() const { return edits_; }

private:
    struct place {
        list2pNode* first = nullptr;  // the item's first node
        int count = 0;                // nodes holding it
    };
    // By item, in one array, with a filter of the items it may hold: a selection of a whole large
    // page is asked about every version a save lets go, none of which it holds, where a table of
    // nodes missed the cache at each. A null item (never picked) has its place beside the table.
    mutable pointerMap<place> places_;
    mutable pointerFilter held_;
    mutable place nullPlace_;
    place* placeOf(const void* element) const {
        if (!element) return nullPlace_.count ? &nullPlace_ : nullptr;
        return held_.mayHold(element) ? places_.find(element) : nullptr;
    }
    place& placeFor(const void* element) const {
        if (!element) return nullPlace_;
        const auto [at, added] = places_.emplace(element, place{});
        if (!added) return *at;
        if (held_.active() ? places_.size() > held_.room() : places_.size() >= 4096) {
            held_.reset(2 * places_.size());
            places_.forEachKey([this](const void* key) { held_.add(key); });
        } else {
            held_.add(element);
        }
        return *at;
    }
    void forgetPlace(const void* element) const {
        if (element) places_.erase(element);
        else nullPlace_ = place{};
    }
    void clearPlaces() const {
        places_.clear();
        held_.clear();
        nullPlace_ = place{};
    }
    mutable list2pNode* indexedHead_ = nullptr;
    mutable list2pNode* indexedTail_ = nullptr;
    mutable std::int32_t indexedLast_ = -2;
    std::uint64_t edits_ = 0;
    void sync() const;
    void noteSynced() const;
    void dropNode(list2pNode* node);
};

// The picked attributes and pins, counting the changes made through it.
class selectionEntries : public list2p {
public:
    list2pNode* append(void* element) {
        ++edits_;
        return list2p::append(element);
    }
    void removeAt(list2pPos& pos) {
        ++edits_;
        list2p::removeAt(pos);
    }
    void clear() {
        ++edits_;
        list2p::clear();
    }
    std::uint64_t edits() const { return edits_; }

private:
    std::uint64_t edits_ = 0;
};

class selection {
public:
    selectionItems items;      // schitem*, not owned (except in a state's copy buffer)
    selectionEntries entries;  // selectionEntry*, owned
    point refPoint;
    point offset;
    box dragBox;
    int boxValid = 0;
    schWnd* window = nullptr;
    box boundsBox;
    selectionMarks* marks = nullptr;  // owned
    // Set while the look of many picked items changes in one go (`heldPickNotices`): the page's
    // windows hear of it once at the end; `noticeDue` when there is something to tell.
    int noticesHeld = 0;
    bool noticeDue = false;

    explicit selection(schWnd* w = nullptr) : window(w) {}
    ~selection();
    selection(const selection&) = delete;
    selection& operator=(const selection&) = delete;

    int add(schitem* item, int withAttached);
    int remove(schitem* item);
    int clear();
    void clearLists();
    // An item about to be deleted leaves the set at once, with the entries it owns: nothing of
    // the item is read or drawn (its page may be going too). 1 when the set held it.
    int forget(schitem* item);
    // Empties the item list and gives back what it held (the copies a placement or a buffer owns,
    // for the owner to delete once no set names them).
    std::vector<schitem*> takeItems();
    int resync(page* pg);
    // 1 when every item is current, selected and not in flux and every entry's owner too; each
    // fault is reported on the levelled trace ("Select, invalid object in undo/redo").
    int verify();
    int bounds(box* out);
    void computeBounds();
    schWnd* ownerWindow() const;
    void copyTo(selection& other);
    void copyFrom(selection& other);
    int count() const { return items.last + 1; }
    // A number that changes whenever the members may have changed (items or entries added,
    // removed or replaced by their versions), unique over every set of the run: with the page's
    // revision it keys what the menus work out from the members, so that a large set is walked
    // once per change rather than at every update of the menus and bars.
    std::uint64_t revision() const;
    int contains(schitem* item) const;

    int addAttribute(schitem* owner, attribute* a, pinInstance* pin);
    int addPin(schitem* owner, pindef* pin);
    selectionEntry* findAttribute(schitem* owner, attribute* a, pinInstance* pin);
    selectionEntry* findPin(schitem* owner, pindef* pin);
    int removeAttribute(schitem* owner, attribute* a, pinInstance* pin);
    int removePin(schitem* owner, pindef* pin);

    // Moves the picked attributes by the offset, each on a new version of its owner, in the
    // page's current step (opened here when `startStep`; the caller commits it). An owner whose
    // attributes could not be moved gets its version back. The number moved.
    int moveAttributes(page* pg, point by, int startStep);

    void draw();
    void undraw();
    // The ghost follows the pointer; with `clamp` the selection stops at the page origin.
    void moveTo(point pointer, int clamp);
    void drawMoving(int force);
    void eraseMoving();
    // The window's paint, clipped to its area: the picked items in their selected look with the
    // marks (and the box when asked), and the ghost at the offset with its box.
    void paintSelected(drawenv* dev, bool withBox);
    void paintGhost(drawenv* dev);
    void drawDragBox();
    void invalidateDragBox();
    int dragBoxContains(point p) const;
    int hitTest(point p, int tolerance);

    void rebuildMarks();
    void hideMarks();
    const selectionMark* findMark(point p);

    int anyHasModel();
    int anyEditableSymbol();
    int anyHasViews();
    int anyStimulus();
    int anyBlock();
    int anyRotatable();
    int anyMirrorable();
    int canRotateHere(int actionState);
    int canMirrorHere(int actionState);
    // 0 when an item has no graphic or the graphics differ in kind (or are pictures); 1 all
    // shapes, 2 all text (Graphics Properties...).
    int graphicsKind();
    // The attributes of a layer over the items and the picked attributes; *state (start at -1)
    // becomes 0 all hidden, 1 all shown, 2 mixed.
    int countOnLayer(int layer, int* state);
    // Shows or hides the attributes of a layer on the selected items (a new version each) and,
    // when hiding, the picked attributes of that layer, which leave the selection: one step, or
    // none when nothing changed. The number of items changed.
    int setLayerVisible(page* pg, int layer, int show);
    // The changeable attributes of the items by name; a name whose values differ gets "".
    int commonAttributes(attrList* out);
    // Gives every selected item's changeable attribute of each name in the list that name's value
    // (Global Edit Attributes): one edit step for all; a value an item refuses is reported in an
    // error box and leaves that item as it was. *applied: the number of attributes changed.
    int applyAttributes(page* pg, schematic* design, attrList* values, int* applied);
    // Runs the item editor on every selected item; see selection.cpp. 1 when anything changed.
    int editItems(schematic* design, page* pg);

    // The editor of a picked attribute in `editItems` (null: the owner's `applyAttribute`, the
    // attribute dialog): gets the owner's version for the step and the attribute, and on a change
    // points *a at the attribute that now stands in the list; 1 when it changed.
    std::function<int(schitem* version, attribute** a, schematic* design, page* pg)> attributeEditor;

    // The item editor of `editItems` (null: the item's own `schitem::edit`); tests and the
    // per-item attribute command put theirs here. 1 when the item changed.
    std::function<int(schitem* version, schematic* design, page* pg)> itemEditor;

    // How often the ghost's items and attribute outlines were drawn and erased (the window's
    // drawing is counted, for the redraw rule and its tests).
    int ghostDraws = 0;
    int ghostErases = 0;

    // From this many items on, the ghost of a move is the outline of the items' extent rather
    // than every item: a step of the pointer then paints the outline's edges, not the whole
    // page under a ghost that covers it.
    static int ghostOutlineItems;
    // 1 when a move of the set shows its ghost as the outline.
    int ghostIsOutline() const { return count() >= ghostOutlineItems; }

private:
    struct shape {
        const void* itemsHead = nullptr;
        const void* itemsTail = nullptr;
        const void* entriesHead = nullptr;
        const void* entriesTail = nullptr;
        int itemsLast = -2;
        int entriesLast = -2;
        std::uint64_t itemEdits = 0;
        std::uint64_t entryEdits = 0;
        bool operator==(const shape&) const = default;
    };
    mutable shape shape_;
    mutable std::uint64_t revision_ = 0;
    // The extent of the ghost's items (their full bounds), for the revision it was taken at.
    box ghostExtent_{};
    bool ghostAny_ = false;
    std::uint64_t ghostExtentRevision_ = 0;
    void takeGhostExtent();
    // While a step of the pointer moves the outline, the strips along its edges that want painting:
    // painted one by one once it stands at the new offset (the window keeps one area to paint, and
    // the four edges of an outline around the whole page made that area the whole window).
    bool holdStrips_ = false;
    std::vector<box> heldStrips_;
    void paintHeldStrips();
    // The picked attributes edited first by `editItems`; 1 when one changed.
    int editAttributes(schematic* design, page* pg, editCommand& scope, int& remaining, bool& stop);
    void drawItemsMoving(bool erase);
    void drawAttributesMoving(bool erase, int force);
    point snapped(point p, bool text) const;
    drawenv* device() const;
};

// A picked item's place in the set is taken by its newer version (same node).
void replaceInList(selectionItems& list, schitem* oldItem, schitem* newItem);
