// Selection sets: membership and highlight state, picked attributes and pins, the ghost of a
// move, handle marks, the menu questions and the per-item edit.
#include "editor/window/selection.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "editor/document/schematic.h"
#include "editor/draw/drawenv.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/trace.h"
#include "editor/model/editcommand.h"
#include "editor/model/attribute.h"
#include "editor/model/blocksym.h"
#include "editor/model/conductorarea.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/symdef.h"
#include "editor/model/symitems.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "editor/window/selectionnotice.h"
#include "platform/ui/dialog.h"

namespace {
// Replaces the selection bits and keeps the other flags. The value is not masked, so `st` has to
// fit inside ITEM_SELECTION; in this code 0 is plain and 1 is picked.
void setState(schitem* item, int st) { item->flags = (item->flags & ~ITEM_SELECTION) | static_cast<unsigned>(st); }
bool inFlux(const schitem* s) { return (s->flags & ITEM_TRANSIENT) != 0; }
// Walks the live list and ends at the first null element. A caller that replaces or removes items
// on the way first copies them into a vector, as setLayerVisible, applyAttributes and editItems
// do.
template <class F>
void eachItem(const list2p& l, F f) {
    list2pIter it(&l);
    for (void* e = it.first(); e; e = it.next()) f(static_cast<schitem*>(e));
}
// Stops at the first item that answers yes, so later items are not asked. An empty list gives 0.
template <class F>
int anyItem(const list2p& l, F f) {
    list2pIter it(&l);
    for (void* e = it.first(); e; e = it.next())
        if (f(static_cast<schitem*>(e))) return 1;
    return 0;
}
// The page a set shows, when the set is its window's picked items.
page* shownPageOf(const selection& sel) {
    // The set is recognised by its address: it must be the very `first` of its window's schematic
    // state. Copies, and sets without a window, get null and are drawn directly on the current
    // device instead of through page notices.
    schState* st = sel.window ? sel.window->schematicEditState() : nullptr;
    return st && &st->first == &sel ? st->pg : nullptr;
}
// A few pixels of the current device in page units (at least 2): pens, the selected look and the
// frame run a little past the boxes the items report.
int pixelMargin() {
    int margin = 2;
    if (drawenv* dev = currentDevice) {
        int dx = 100, dy = 0;
        dev->logicalToDeviceDistance(&dx, &dy);
        // 100 page units are measured in pixels and turned back into the size of four pixels, plus
        // one against the rounding down. With 100 units on 50 pixels this is 400 / 50 + 1 = 9
        // units. At 500 pixels the quotient is 0 and the lower limit of 2 holds; a distance of 0
        // is taken as 1, so nothing divides by zero.
        margin = std::max(2, 400 / std::max(1, dx) + 1);
    }
    return margin;
}
// The frame's area with the pen's margin.
box frameAreaOf(const selection& sel) {
    box b = sel.dragBox;
    b.normalize();
    b.inflate(pixelMargin());
    return b;
}
// The wire or bus of a segment, else the item itself.
schitem* ownerOrSelf(schitem* item) {
    // An `ownerCopper` that is null or not a `copper` leaves the item itself as the answer.
    // setLayerVisible compares this with the version it got, to tell whether a new one was really
    // made.
    auto* c = dynamic_cast<copper*>(item->ownerCopper());
    return c ? c : item;
}

// The item's version for the step. A segment has none of its own: its wire or bus is versioned
// (`*whole`) and the segment's copy at the same place in the version's list is answered.
schitem* versionWithOwner(schitem* item, page* pg, schitem** whole) {
    // Both results matter to the caller: `*whole` is what must be reverted on failure, and it can
    // be set even when the returned item is null. For an item that is no segment the two are the
    // same pointer.
    auto* c = dynamic_cast<copper*>(item->ownerCopper());
    if (!c || c == item) return *whole = item->makeNewVersion(pg);
    int place = 0;
    // The place is counted in the old wire before the version is made: the third segment has place
    // 2, and two steps from the new list's head reach its copy. This relies on the version keeping
    // the segments' order. A segment that is not in the list gets the list's length as its place,
    // and the second walk then ends at null.
    for (list2pNode* n = c->segments.head; n && n->data != item; n = n->next) ++place;
    *whole = c->makeNewVersion(pg);
    auto* version = dynamic_cast<copper*>(*whole);
    list2pNode* n = version ? version->segments.head : nullptr;
    for (int i = 0; n && i < place; ++i) n = n->next;
    return n ? static_cast<schitem*>(n->data) : nullptr;
}
}  // namespace

void replaceInList(selectionItems& list, schitem* oldItem, schitem* newItem) { list.replace(oldItem, newItem); }

// --- the picked items' list -------------------------------------------------------------------------

selectionItems::~selectionItems() {
    if (head) list2p::clear();
}

// Head, tail and last index serve as a cheap fingerprint of the list the index was built for. Call
// this only when the index really matches the nodes, since sync() trusts it and skips the rebuild.
void selectionItems::noteSynced() const {
    indexedHead_ = head;
    indexedTail_ = tail;
    indexedLast_ = last;
}

// Rebuilds the index from the nodes when the list was altered through the plain list interface.
// Each element gets its number of nodes and its first node. A change that leaves head, tail and
// last as they were, such as another item written into a node, goes unnoticed here and needs
// changed().
void selectionItems::sync() const {
    if (indexedLast_ == last && indexedHead_ == head && indexedTail_ == tail) return;
    clearPlaces();
    for (list2pNode* n = head; n; n = n->next) {
        place& p = placeFor(n->data);
        if (!p.count++) p.first = n;
    }
    noteSynced();
}

// The index is brought up to date before the node is added. Were it done the other way round,
// noteSynced() would record the new fingerprint over an index that still lacked earlier plain-list
// changes.
list2pNode* selectionItems::append(void* element) {
    ++edits_;
    sync();
    list2pNode* n = list2p::append(element);
    place& p = placeFor(element);
    if (!p.count++) p.first = n;
    noteSynced();
    return n;
}

// Must run while the node is still linked, since it may walk on from `node->next`. With an element
// in nodes 2 and 5, dropping node 2 leaves a count of 1 and node 5 as the first; dropping node 5
// leaves node 2 as the first.
void selectionItems::dropNode(list2pNode* node) {
    place* at = placeOf(node->data);
    if (!at) return;
    place& p = *at;
    if (--p.count == 0) {
        forgetPlace(node->data);
    } else if (p.first == node) {
        // Another node holds it further on (rare): the next one is its first now.
        list2pNode* n = node->next;
        while (n && n->data != node->data) n = n->next;
        p.first = n;
    }
}

// The index gives up the node before the list unlinks it, because the node's data and its
// successor are still needed. A null position skips the index and goes on to the list as it is.
void selectionItems::removeAt(list2pPos& pos) {
    ++edits_;
    sync();
    if (pos) dropNode(pos);
    list2p::removeAt(pos);
    noteSynced();
}

void selectionItems::clear() {
    ++edits_;
    list2p::clear();
    clearPlaces();
    noteSynced();
}

// Answers from the index instead of walking the nodes, and sets `pos` to the element's first node.
// When the element is not held, `pos` keeps its old value.
int selectionItems::find(const void* element, list2pPos& pos) const {
    sync();
    const place* at = placeOf(element);
    if (!at) return 0;
    // -2 matches no `last`, which is -1 for an empty list, so the following sync() has to rebuild.
    // Only an element the index already knows gets this second look; one written straight into a
    // node is found after changed().
    if (at->first->data != element) {
        // A node given another item as a plain list: looked at again.
        indexedLast_ = -2;
        sync();
        at = placeOf(element);
        if (!at) return 0;
    }
    pos = at->first;
    return 1;
}

int selectionItems::holds(const void* element) const {
    list2pPos pos = nullptr;
    return find(element, pos);
}

// Returns 0 and leaves the list alone when the element is already there. With a null position the
// element goes to the end and `pos` receives its node; otherwise it goes right behind `pos`.
int selectionItems::addUnique(void* element, list2pPos& pos) {
    if (holds(element)) return 0;
    if (!pos) {
        pos = append(element);
        return 1;
    }
    // This insertion goes past the index, unlike append(), so changed() has to follow it.
    list2p::insertAfter(element, pos);
    changed();
    return 1;
}

// Puts the new item into each node that held the old one. The nodes themselves stay, so the
// fingerprint remains valid and noteSynced() is not needed. The old item's flags are the caller's
// business.
void selectionItems::replace(const void* oldItem, void* newItem) {
    sync();
    const place* at = placeOf(oldItem);
    if (!at || oldItem == newItem) return;
    ++edits_;
    // A copy, not a reference: the entry is forgotten on the next line, and its count and first
    // node are still needed for the walk.
    const place was = *at;
    forgetPlace(oldItem);
    int left = was.count;
    for (list2pNode* n = was.first; n && left > 0; n = n->next) {
        if (n->data != oldItem) continue;
        n->data = newItem;
        --left;
        place& p = placeFor(newItem);
        if (!p.count++ || p.first == nullptr) p.first = n;
    }
    // The new item may have stood before: its first node is the earlier of the two.
    place* now = placeOf(newItem);
    // A count above the old item's means the new item was in the list before. With the old item in
    // node 3 and the new one in node 4, the loop leaves node 4 as the first although node 3 now
    // holds it too; the walk from the head corrects that to node 3.
    if (now && now->count > was.count) {
        for (list2pNode* n = head; n; n = n->next)
            if (n->data == newItem) {
                now->first = n;
                break;
            }
    }
}

// --- marks ----------------------------------------------------------------------------------------

box selectionMark::extent(drawenv* dev) const {
    // The handle's size is in pixels, so its extent in page units depends on the zoom. Converting
    // two points and subtracting cancels the window's origin. At 2 units per pixel a size of 9
    // becomes 18, half of it 9, and the box reaches 9 units to each side of the point. The half is
    // at least 1, so a mark can still be hit when zoomed in far.
    if (!dev) return box{};
    int w = size, h = size;
    point o{0, 0}, v{size, size};
    dev->deviceToLogical(&o);
    dev->deviceToLogical(&v);
    w = v.x - o.x;
    (void)h;
    int half = std::max(w / 2, 1);
    return box{x - half, y - half, x + half, y + half};
}

int selectionMark::draw(drawenv* dev, point offset, bool erase) const {
    if (!dev) return 0;
    // Erasing paints the handle in the background colour, which also covers whatever lay beneath
    // it; selectionMarks::invalidate therefore asks for a repaint afterwards. The pen, fill, width
    // and raster operation found on the device are put back at the end.
    COLORREF fill = erase ? dev->backgroundColor() : 0xffffff;
    COLORREF pen = dev->setPenColor(erase ? dev->backgroundColor() : 0);
    COLORREF oldFill = dev->setFillColor(fill);
    int width = dev->setLineWidth(0);
    int op = dev->setRasterOp(ROP_COPY);
    point p{x + offset.x, y + offset.y};
    dev->drawHandle(&p, size, size);
    dev->setRasterOp(op);
    dev->setLineWidth(width);
    dev->setPenColor(pen);
    dev->setFillColor(oldFill);
    return 1;
}

// Points that coincide give one mark, and the first value stays. A segment whose two ends meet
// thus has a single handle with value 1.
void selectionMarks::add(const point* points, const std::uint32_t* values, int n) {
    for (int i = 0; i < n; ++i) {
        bool seen = std::any_of(marks.begin(), marks.end(),
                                [&](const selectionMark& m) { return m.x == points[i].x && m.y == points[i].y; });
        if (!seen) marks.push_back(selectionMark{points[i].x, points[i].y, 9, values[i]});
    }
}

const selectionMark* selectionMarks::find(drawenv* dev, point p) const {
    // Marks are stored without the move's offset, so it is taken off the point instead of being
    // added to each mark. Where handles overlap, the one added first is found.
    point q{p.x - offset.x, p.y - offset.y};
    for (const selectionMark& m : marks)
        if (m.extent(dev).containsPoint(q)) return &m;
    return nullptr;
}

int selectionMarks::drawAll(drawenv* dev) const {
    for (const selectionMark& m : marks) m.draw(dev, offset, false);
    return 1;
}

// `u` becomes the box around the handles' full extents and `p` the box through their centres; both
// are shifted by the offset once they are complete. A nonzero `whole` repaints all of `u`,
// otherwise only the ring between the two boxes is repainted.
int selectionMarks::invalidate(drawenv* dev, int whole) {
    if (!dev) return 0;
    if (marks.empty()) return 1;
    box u{}, p{marks[0].x, marks[0].y, marks[0].x, marks[0].y};
    bool first = true;
    for (const selectionMark& m : marks) {
        m.draw(dev, offset, true);
        box e = m.extent(dev);
        if (first) u = e;
        else
            u.x1 = std::min(u.x1, e.x1), u.y1 = std::min(u.y1, e.y1), u.x2 = std::max(u.x2, e.x2),
            u.y2 = std::max(u.y2, e.y2);
        first = false;
        p.x1 = std::min(p.x1, m.x), p.y1 = std::min(p.y1, m.y), p.x2 = std::max(p.x2, m.x), p.y2 = std::max(p.y2, m.y);
    }
    for (box* b : {&u, &p}) b->x1 += offset.x, b->x2 += offset.x, b->y1 += offset.y, b->y2 += offset.y;
    if (whole) {
        dev->invalidate(&u, 0);
        return 1;
    }
    // Four strips go round the ring without overlapping. With centres (0,0)-(100,50) and a half
    // size of 9 they are left (-9,-9)-(0,50), top (0,-9)-(109,0), right (100,0)-(109,59) and
    // bottom (-9,50)-(100,59). The inside of a large item is not asked to paint again.
    box strips[4] = {
        {u.x1, u.y1, p.x1, p.y2}, {p.x1, u.y1, u.x2, p.y1}, {p.x2, p.y1, u.x2, u.y2}, {u.x1, p.y2, p.x2, u.y2}};
    for (box& s : strips) dev->invalidate(&s, 0);
    return 1;
}

// The values tell a caller which handle was hit: 1 and 2 are a segment's anchor and end, 1 to 4
// the corners of a block or graphic, beginning at (x2, y1). For other items the vectors are left
// as they came, so pass them in empty: the result is simply the number of points they hold.
int itemHandlePoints(schitem* item, std::vector<point>& points, std::vector<std::uint32_t>& values) {
    if (auto* s = dynamic_cast<segment*>(item)) {
        points = {s->anchor, s->endPoint};
        values = {1, 2};
    } else if (item->isBlock() || item->graphic()) {
        box b;
        item->bounds(&b);
        b.normalize();
        points = {{b.x2, b.y1}, {b.x2, b.y2}, {b.x1, b.y2}, {b.x1, b.y1}};
        values = {1, 2, 3, 4};
    }
    return static_cast<int>(points.size());
}

// --- membership -----------------------------------------------------------------------------------

selection::~selection() {
    // No notices are sent and no flags are reset here. Call clear() first when the items live on
    // and should look plain again.
    clearLists();
    delete marks;
}

// This is the process-wide current device, not one kept per set. The window the set belongs to has
// to be current when the set draws or invalidates.
drawenv* selection::device() const { return currentDevice; }

schWnd* selection::ownerWindow() const { return window ? window : schWnd::current(); }

int selection::contains(schitem* item) const { return items.holds(item); }

// Picks a whole item. Its separately picked attributes and pins are given up first, as the item
// now stands for them; addAttribute() keeps the same rule from its side. With `withAttached` the
// remaining segments of the item's wire are picked too. The result is 0 whether or not something
// was added.
int selection::add(schitem* item, int withAttached) {
    if (!item) return 0;
    // The old handles must be wiped now, because rebuildMarks() at the end deletes them without
    // touching the screen.
    if (marks) marks->invalidate(device(), 1);
    for (list2pNode* n = entries.head; n;) {
        auto* e = static_cast<selectionEntry*>(n->data);
        // The step to the next node comes first, since the removal below deletes this entry and
        // its node.
        n = n->next;
        if (e->owner == item) {
            if (e->attr || e->pinInst) removeAttribute(item, e->attr, e->pinInst);
            else removePin(item, e->pin);
        }
    }
    if (!contains(item)) {
        items.append(item);
        setState(item, 1);
        // Among many picked at once, each shows selected when the held notice repaints it.
        if (!noticesHeld || !shownPageOf(*this)) item->showSelected(device(), 1);
        if (shownPageOf(*this)) announcePicked(*this, item);
    }
    if (withAttached) {
        if (auto* c = dynamic_cast<copper*>(item->ownerCopper())) {
            list2pIter it(&c->segments);
            for (void* e = it.first(); e; e = it.next()) {
                auto* s = static_cast<schitem*>(e);
                // Transient segments are left out. A segment that was not selected yet is
                // announced, while state 1 is set in either case, so one in another state becomes
                // picked as well.
                if (inFlux(s)) continue;
                if (!s->selection() && shownPageOf(*this)) announcePicked(*this, s);
                setState(s, 1);
                if (!contains(s)) items.append(s);
            }
        }
    }
    rebuildMarks();
    return 0;
}

// The item's picked attributes and pins are not touched. The state goes to 0 before the notice, so
// that the repaint finds the item plain. An item that is not in the set only has its handles
// rebuilt.
int selection::remove(schitem* item) {
    if (marks) marks->invalidate(device(), 1);
    list2pPos pos = nullptr;
    if (items.find(item, pos)) {
        items.removeAt(pos);
        setState(item, 0);
        item->invalidate(device());
        announcePicked(*this, item);
    }
    rebuildMarks();
    return 0;
}

// Empties the set and has the screen follow. The held notices go out when `held` is destroyed on
// return, which is after the flags are reset and the lists emptied; the windows then paint the
// items plain and without the frame.
int selection::clear() {
    if (marks) {
        marks->invalidate(device(), 0);
        delete marks;
        marks = nullptr;
    }
    // What was picked is drawn plain again, and the frame goes.
    heldPickNotices held(*this);
    // The areas must be announced while the items are still listed and the frame is still valid,
    // because both are gone a few lines further on.
    if (shownPageOf(*this)) {
        eachItem(items, [&](schitem* i) {
            if (i->selection()) announcePicked(*this, i);
        });
        if (boxValid) announcePicked(*this, frameAreaOf(*this));
    }
    eachItem(items, [](schitem* i) { setState(i, 0); });
    clearLists();
    refPoint = offset = point{};
    boxValid = 0;
    return 0;
}

// The entries belong to the set and are deleted. The items do not: takeItems() hands them on after
// the same `items.clear()`.
void selection::clearLists() {
    for (list2pNode* n = entries.head; n; n = n->next) delete static_cast<selectionEntry*>(n->data);
    entries.clear();
    items.clear();
}

// Removes each trace of an item, including repeated nodes, and returns 1 if there was one. The
// item is compared by address only; its flags are not changed and nothing is drawn.
int selection::forget(schitem* item) {
    int held = 0;
    list2pPos pos = nullptr;
    while (items.find(item, pos)) {
        items.removeAt(pos);
        pos = nullptr;
        held = 1;
    }
    for (list2pNode* n = entries.head; n;) {
        list2pNode* next = n->next;
        auto* e = static_cast<selectionEntry*>(n->data);
        if (e->owner == item) {
            list2pPos at = n;
            entries.removeAt(at);
            delete e;
            held = 1;
        }
        n = next;
    }
    // The marks were the handles of one item; they are taken down with it, undrawn.
    if (held && marks) {
        delete marks;
        marks = nullptr;
    }
    return held;
}

// A number that changes whenever one of the two lists has changed since the last call. The edit
// counters are part of the comparison because a removal followed by an insertion can leave heads,
// tails and lengths alike. The counter is shared by all sets, so two sets never get the same
// number; the first is 1, and 0 means not numbered yet.
std::uint64_t selection::revision() const {
    const shape now{items.head, items.tail,   entries.head,  entries.tail,
                    items.last, entries.last, items.edits(), entries.edits()};
    if (!(now == shape_) || !revision_) {
        static std::uint64_t last = 0;
        shape_ = now;
        revision_ = ++last;
    }
    return revision_;
}

// Hands the items over and empties the list. Their selection flags stay as they are, and so do the
// picked attributes, the frame and the marks.
std::vector<schitem*> selection::takeItems() {
    std::vector<schitem*> taken;
    for (list2pNode* n = items.head; n; n = n->next) taken.push_back(static_cast<schitem*>(n->data));
    items.clear();
    return taken;
}

// Brings the set in line with the page after versions were made, undone or redone. Items are
// traced by their id: a stale one is replaced by the page's current version or dropped when there
// is none. The result is 1 when an item or entry was replaced or dropped.
int selection::resync(page* pg) {
    int changed = 0;
    heldPickNotices held(*this);
    pageItemFinder current(pg);
    for (list2pNode* n = items.head; n;) {
        list2pNode* next = n->next;
        auto* item = static_cast<schitem*>(n->data);
        schitem* c = item->ownerCopper();
        // A version an undo took back is not flagged superseded: it is later than the page's step.
        bool undone = pg && (item->stamp > pg->currentStamp || (c && c->stamp > pg->currentStamp));
        bool stale =
            (item->flags & (ITEM_SUPERSEDED | ITEM_TRANSIENT)) || (c && (c->flags & ITEM_SUPERSEDED)) || undone;
        if (stale) {
            setState(item, 0);
            changed = 1;
            // The finder may answer a segment's id with the wire that holds it. The segment of
            // that id is then taken from the wire, as the set holds segments and not their wire in
            // that case.
            schitem* now = current.find(item->itemId);
            if (auto* wire = dynamic_cast<copper*>(now); wire && dynamic_cast<segment*>(item))
                now = wire->segmentById(item->itemId);
            if (now && !now->isDeletionRecord()) {
                // The item's current version takes its place, and shows what it now is.
                n->data = now;
                announcePicked(*this, now);
            } else {
                list2pPos pos = n;
                // The plain list's removal is used on purpose: nodes rewritten above already
                // differ from the index, and a single changed() after the loop covers replacements
                // and removals together.
                items.list2p::removeAt(pos);
            }
        }
        n = next;
    }
    // Nodes took other items: the look-up is made again when next asked.
    if (changed) items.changed();
    for (list2pNode* n = entries.head; n;) {
        list2pNode* next = n->next;
        auto* e = static_cast<selectionEntry*>(n->data);
        // A picked attribute survives when the owner's current version has a matching one. Picked
        // pins and attributes of pin instances are not traced and leave the set once their owner
        // is superseded.
        if (e->owner && e->owner->isSuperseded()) {
            changed = 1;
            schitem* now = current.find(e->ownerId);
            attribute* match = nullptr;
            if (now && !now->isDeletionRecord() && e->attr && !e->pinInst && now->attributes)
                match = now->attributes->findMatch(e->attr);
            if (match) {
                e->owner = now;
                e->attr = match;
            } else {
                delete e;
                list2pPos pos = n;
                entries.removeAt(pos);
            }
        }
        n = next;
    }
    return changed;
}

// A consistency check that repairs nothing. Each listed item must be current, not transient and in
// state 1, and each entry needs a current owner. An empty set passes; each fault found writes one
// trace line.
int selection::verify() {
    int ok = 1;
    auto fault = [&ok]() {
        theTrace.debugTrace(1, "Select, invalid object in undo/redo");
        ok = 0;
    };
    eachItem(items, [&](schitem* i) {
        if (i->isSuperseded() || i->selection() != 1 || inFlux(i)) fault();
    });
    for (list2pNode* n = entries.head; n; n = n->next) {
        auto* e = static_cast<selectionEntry*>(n->data);
        if (!e->owner || e->owner->isSuperseded() || inFlux(e->owner)) fault();
    }
    return ok;
}

// The result is kept in `boundsBox`, which moveTo() reads for its clamping without computing it
// again. It therefore has to be refreshed, here or through bounds(), after the set changes and
// before a clamped move.
void selection::computeBounds() {
    boundsBox = box{};
    eachItem(items, [&](schitem* i) {
        box b;
        i->bounds(&b);
        b.normalize();
        boundsBox.unite(b);
    });
    boundsBox.normalize();
}

int selection::bounds(box* out) {
    // `last` is the index of the last element, so a negative value means an empty set. `*out` is
    // then left untouched.
    if (!out || items.last < 0) return 0;
    computeBounds();
    *out = boundsBox;
    return 1;
}

// Only items in state 1 are cloned, and picked attributes and pins are not carried over. The
// clones are added to whatever the other set already holds.
void selection::copyTo(selection& other) {
    eachItem(items, [&](schitem* i) {
        if (i->selection() == 1) other.items.append(i->clone());
    });
    other.refPoint = refPoint, other.offset = offset, other.boxValid = boxValid, other.dragBox = dragBox;
}

void selection::copyFrom(selection& other) {
    schitem* lastClone = nullptr;
    eachItem(other.items, [&](schitem* i) {
        schitem* c = i->clone();
        setState(c, 1);
        items.append(c);
        lastClone = c;
    });
    // Without a frame of its own the set is held by the last clone's position, so that the pointer
    // grips that item. `boxValid` here is still this set's value; the next line overwrites it, so
    // the two lines cannot change places.
    refPoint = (!boxValid && lastClone && lastClone->positionRef()) ? *lastClone->positionRef() : other.refPoint;
    offset = other.offset, boxValid = other.boxValid, dragBox = other.dragBox;
}

// --- picked attributes and pins -------------------------------------------------------------------

void selectionEntry::invalidate(drawenv* dev) {
    // An attribute has its own area repainted. A picked pin has none here, so its whole owner is
    // repainted.
    if (owner && attr) owner->invalidateAttribute(dev, attr, 0);
    else if (owner) owner->invalidate(dev);
}

// Does nothing when the owner itself is picked, and still returns 0. The owner's id is stored
// beside the pointer so that later steps can find the owner's current version. Duplicates are not
// checked: the same attribute added twice takes two removals.
int selection::addAttribute(schitem* owner, attribute* a, pinInstance* pin) {
    if (contains(owner)) return 0;
    auto* e = new selectionEntry{a, nullptr, pin, owner, owner ? owner->itemId : 0};
    for (list2pNode* n = entries.head; n; n = n->next) static_cast<selectionEntry*>(n->data)->invalidate(device());
    entries.append(e);
    e->invalidate(device());
    return 0;
}

int selection::addPin(schitem* owner, pindef* pin) {
    entries.append(new selectionEntry{nullptr, pin, nullptr, owner, owner ? owner->itemId : 0});
    if (owner) owner->invalidate(device());
    return 0;
}

selectionEntry* selection::findAttribute(schitem* owner, attribute* a, pinInstance* pin) {
    selectionEntry probe{a, nullptr, pin, owner, owner ? owner->itemId : 0};
    for (list2pNode* n = entries.head; n; n = n->next)
        if (static_cast<selectionEntry*>(n->data)->sameAs(probe)) return static_cast<selectionEntry*>(n->data);
    return nullptr;
}

selectionEntry* selection::findPin(schitem* owner, pindef* pin) {
    selectionEntry probe{nullptr, pin, nullptr, owner, owner ? owner->itemId : 0};
    for (list2pNode* n = entries.head; n; n = n->next)
        if (static_cast<selectionEntry*>(n->data)->sameAs(probe)) return static_cast<selectionEntry*>(n->data);
    return nullptr;
}

int selection::removeAttribute(schitem* owner, attribute* a, pinInstance* pin) {
    // With neither an attribute nor a pin instance given, this looks for the entry that names the
    // owner and a null pin.
    selectionEntry* e = (a || pin) ? findAttribute(owner, a, pin) : findPin(owner, nullptr);
    if (!e) return 0;
    list2pPos pos = nullptr;
    entries.find(e, pos);
    // The entry leaves the list first but is deleted last, because its owner and attribute are
    // still needed to invalidate the area.
    entries.removeAt(pos);
    e->invalidate(device());
    delete e;
    return 1;
}

int selection::removePin(schitem* owner, pindef* pin) {
    selectionEntry* e = findPin(owner, pin);
    if (!e) return 0;
    list2pPos pos = nullptr;
    entries.find(e, pos);
    entries.removeAt(pos);
    e->invalidate(device());
    delete e;
    return 1;
}

// Moves the picked attributes by `by` and returns how many moved. Each owner gets a new version,
// and the entry is pointed at that version and its attribute. An attribute that cannot be moved
// has its version taken back and the page's modified state restored.
int selection::moveAttributes(page* pg, point by, int startStep) {
    if (!pg) return 0;
    int moved = 0;
    bool opened = false;
    for (list2pNode* n = entries.head; n; n = n->next) {
        auto* e = static_cast<selectionEntry*>(n->data);
        if (!e->attr) continue;
        schitem* owner = pg->findItem(e->ownerId);
        if (!owner || inFlux(owner)) continue;
        // The step is opened at the first attribute whose owner is on the page, so a call with
        // nothing to move opens none. With `startStep` 0 no step is opened here.
        if (startStep && !opened) {
            editCommand::beginManual(pg, "Move");
            opened = true;
        }
        pageModifiedState saved;
        pg->saveModifiedState(&saved);
        schitem* version = owner->makeNewVersion(pg);
        if (!version) continue;
        e->invalidate(device());
        attribute* now = nullptr;
        if (e->pinInst) {
            // The old version's pin instance is of no use on the new one, so its counterpart is
            // looked up by pin name and the attribute is matched on that.
            pinInstance* pin = version->pinInstanceOfName(e->pinInst->pinName());
            attribute* a = pin ? pin->findAttribute(e->attr) : nullptr;
            if (a) {
                version->movePinAttribute(pin, a, by.x, by.y);
                now = a;
                e->pinInst = pin;
            }
        } else {
            now = version->moveAttribute(e->attr, by.x, by.y);
        }
        if (!now) {
            // makeNewVersion can answer the owner itself, which must not be reverted: it was not
            // made for this attribute.
            if (version != owner) version->revertVersion(pg);
            pg->restoreModifiedState(&saved);
            continue;
        }
        e->owner = version;
        e->attr = now;
        owner->invalidate(device());
        e->invalidate(device());
        ++moved;
    }
    return moved;
}

// --- drawing and the ghost --------------------------------------------------------------------------

void selection::draw() {
    // The window's own set asks the page's windows to paint. Other sets, such as floating copies,
    // draw themselves straight on the device. Items marked as deleted are passed over in both
    // cases.
    if (shownPageOf(*this)) {
        // The page's windows repaint the picked items (a paint draws them selected), in one notice.
        heldPickNotices held(*this);
        eachItem(items, [&](schitem* i) {
            if (!(i->flags & ITEM_MARKED_DELETE)) announcePicked(*this, i);
        });
    } else {
        eachItem(items, [&](schitem* i) {
            if (!(i->flags & ITEM_MARKED_DELETE)) i->showSelected(device(), 1);
        });
    }
    for (list2pNode* n = entries.head; n; n = n->next) static_cast<selectionEntry*>(n->data)->invalidate(device());
    if (marks) rebuildMarks();
}

void selection::undraw() {
    if (marks) marks->invalidate(device(), 0);
    for (list2pNode* n = entries.head; n; n = n->next) static_cast<selectionEntry*>(n->data)->invalidate(device());
    // The frame is drawn by inverting pixels, so drawing it once more at the same offset takes it
    // away.
    if (boxValid) drawDragBox();
    eachItem(items, [&](schitem* i) {
        i->showSelected(device(), 0);
        i->invalidate(device());
    });
}

// The offset on the grid, both ways (a reference point would hold the ghost to one axis).
point selection::snapped(point p, bool text) const {
    // Without a window, or with the window's snapping option off, the point comes back unchanged.
    // Items and texts snap through different calls, so the same offset can give two different
    // results.
    schWnd* w = ownerWindow();
    if (!w || !w->stateOption2()) return p;
    text ? w->snapTextPoint(&p, nullptr) : w->snapPoint(&p, nullptr);
    return p;
}

namespace {

// A margin of three pixels on the device, in page units (at least 2): pens and text run a little
// past the boxes the items report.
int ghostMargin(drawenv* dev) {
    // As an example, 100 units on 50 pixels give 300 / 50 + 1 = 7 units, which is three pixels of
    // 2 units plus one for rounding.
    int dx = 100, dy = 0;
    dev->logicalToDeviceDistance(&dx, &dy);
    return std::max(2, 300 / std::max(1, dx) + 1);
}

// A rectangle's edges inverted. `fixedPen`: with a thin solid line whatever the paint drew before
// it, so that inverted once more with the same pen they are taken away to the pixel (a move of an
// outline keeps the page's pixels so).
void invertEdges(drawenv* dev, box b, bool fixedPen) {
    const int op = dev->setRasterOp(ROP_INVERT);
    const int width = fixedPen ? dev->setLineWidth(0) : 0;
    const int style = fixedPen ? dev->setLineStyle(SOLIDLINE) : 0;
    dev->drawRect(&b);
    if (fixedPen) {
        dev->setLineStyle(style);
        dev->setLineWidth(width);
    }
    dev->setRasterOp(op);
}

void invalidateMoved(drawenv* dev, box b, point o, int margin) {
    // Must come before the margin: on a box with swapped corners the margin would shrink the area
    // instead of widening it.
    b.normalize();
    b.x1 += o.x - margin, b.y1 += o.y - margin, b.x2 += o.x + margin, b.y2 += o.y + margin;
    dev->invalidate(&b, 0);
}

}  // namespace

// The ghost is drawn by the window's paint (`paintGhost`) and only there: drawing or erasing it
// here asks the window to paint again where the ghost stands at the present offset, the items
// whole with their attribute texts and the drag box. A ghost drawn straight on the window and
// taken away by drawing the items over it in their own colours left copies behind (the trail),
// and a paint in between left pieces of it.
int selection::ghostOutlineItems = 10000;

// The items' extent is asked of every item once for each change of the set (a drag's steps share
// it): each item's full bounds measure its texts.
void selection::takeGhostExtent() {
    // Comparing the revision keeps the extent across a drag, where only the offset changes. The
    // extent is stored without the offset, which the users add.
    const std::uint64_t now = revision();
    if (now == ghostExtentRevision_) return;
    ghostExtentRevision_ = now;
    ghostAny_ = false;
    ghostExtent_ = box{};
    eachItem(items, [&](schitem* i) {
        // Transient items and segments of a wire are left out. `ghostAny_` stays false when
        // nothing else is picked, and no outline is drawn then.
        if (inFlux(i) || i->ownerCopper()) return;
        box b;
        i->fullBounds(&b);
        b.normalize();
        // The first box is taken over as it is, so that the empty starting box has no part in the
        // union.
        if (ghostAny_) ghostExtent_.unite(b);
        else ghostExtent_ = b;
        ghostAny_ = true;
    });
}

// Asks for a repaint of the ghost's area at the present offset. `erase` makes no difference to
// that area, it only picks the counter: moveTo() calls this once before and once after changing
// the offset, so the old and the new place are both painted.
void selection::drawItemsMoving(bool erase) {
    point o = snapped(offset, false);
    if (drawenv* dev = device()) {
        // One area for the whole ghost: a large selection asks for one paint, not one per item.
        box all{};
        bool any = false;
        auto take = [&](box b) {
            b.normalize();
            if (any) all.unite(b);
            else all = b;
            any = true;
        };
        const int margin = ghostMargin(dev);
        if (ghostIsOutline()) {
            // Only the edges of the outline and of the frame are painted again: both are drawn
            // as rectangles' edges.
            auto edges = [&](box e) {
                e.normalize();
                // An edge is a box without thickness that the margin widens to a strip. For an
                // extent (0,0)-(200,100), an offset of (10,0) and a margin of 4, the top strip is
                // (6,-4)-(214,4). During moveTo() the strips are collected instead of being
                // invalidated at once.
                for (box edge : {box{e.x1, e.y1, e.x2, e.y1}, box{e.x1, e.y2, e.x2, e.y2}, box{e.x1, e.y1, e.x1, e.y2},
                                 box{e.x2, e.y1, e.x2, e.y2}}) {
                    if (!holdStrips_) {
                        invalidateMoved(dev, edge, o, margin);
                        continue;
                    }
                    heldStrips_.push_back(box{edge.x1 + o.x - margin, edge.y1 + o.y - margin, edge.x2 + o.x + margin,
                                              edge.y2 + o.y + margin});
                }
            };
            takeGhostExtent();
            if (ghostAny_ && (o.x != 0 || o.y != 0)) edges(ghostExtent_);
            if (boxValid) edges(dragBox);
        } else {
            eachItem(items, [&](schitem* i) {
                if (inFlux(i) || i->ownerCopper()) return;
                // An item that has not moved is covered by its normal drawing, unless it is marked
                // as deleted. paintGhost() skips by the same conditions, so the two have to be
                // changed together.
                if (o.x == 0 && o.y == 0 && !(i->flags & ITEM_MARKED_DELETE)) return;
                box b;
                i->fullBounds(&b);
                take(b);
            });
            if (boxValid) take(dragBox);
            if (any) invalidateMoved(dev, all, o, margin);
        }
    }
    ++(erase ? ghostErases : ghostDraws);
}

void selection::drawAttributesMoving(bool erase, int force) {
    point o = snapped(offset, true);
    // Texts that have not moved need no ghost, so a plain draw can stop here. Erasing and forced
    // calls go on, since something may still stand there.
    if (!erase && !force && o.x == 0 && o.y == 0) return;
    drawenv* dev = device();
    if (!dev) return;
    const int margin = ghostMargin(dev);
    for (list2pNode* n = entries.head; n; n = n->next) {
        auto* e = static_cast<selectionEntry*>(n->data);
        if (!e->owner || !e->attr) continue;
        box b;
        // The owner's full bounds are shifted, not just the attribute's box, so the area is larger
        // than the text needs.
        e->owner->fullBounds(&b);
        invalidateMoved(dev, b, o, margin);
    }
}

// Meant for a window's paint: it draws on the device it is given and invalidates nothing. Only
// items in state 1 that are neither transient nor marked as deleted are shown selected; the frame
// is drawn without the move's offset.
void selection::paintSelected(drawenv* dev, bool withBox) {
    if (!dev) return;
    eachItem(items, [&](schitem* i) {
        if (i->selection() == 1 && !inFlux(i) && !(i->flags & ITEM_MARKED_DELETE)) i->showSelected(dev, 1);
    });
    if (withBox && boxValid) invertEdges(dev, dragBox, false);
    if (marks) marks->drawAll(dev);
}

// The one place where the ghost is really drawn. Items use the offset on the item grid and
// attributes the one on the text grid; a large set shows the outline of its extent instead of its
// items.
void selection::paintGhost(drawenv* dev) {
    if (!dev) return;
    point o = snapped(offset, false);
    if (ghostIsOutline()) {
        takeGhostExtent();
        if (ghostAny_ && (o.x != 0 || o.y != 0)) {
            invertEdges(dev,
                        box{ghostExtent_.x1 + o.x, ghostExtent_.y1 + o.y, ghostExtent_.x2 + o.x, ghostExtent_.y2 + o.y},
                        true);
        }
    } else {
        eachItem(items, [&](schitem* i) {
            if (inFlux(i) || i->ownerCopper()) return;
            if (o.x == 0 && o.y == 0 && !(i->flags & ITEM_MARKED_DELETE)) return;
            i->drawSelectedAt(dev, o.x, o.y);
        });
    }
    // Segments are not drawn here: the drag's rubber band draws the moving ones with their wires.
    if (boxValid) {
        invertEdges(dev, box{dragBox.x1 + o.x, dragBox.y1 + o.y, dragBox.x2 + o.x, dragBox.y2 + o.y}, ghostIsOutline());
    }
    point t = snapped(offset, true);
    // With a snapped text offset of (0, 0) the loop starts at null, so no drag images are drawn
    // over texts that have not moved.
    for (list2pNode* n = t.x || t.y ? entries.head : nullptr; n; n = n->next) {
        auto* e = static_cast<selectionEntry*>(n->data);
        if (e->owner && e->attr) e->owner->drawAttributeDragImage(dev, t, e->attr);
    }
}

void selection::paintHeldStrips() {
    // Holding is switched off first, and the strips are moved to a local list before painting.
    // Should a paint set off by update() lead back here, it finds nothing left to do.
    holdStrips_ = false;
    if (heldStrips_.empty()) return;
    std::vector<box> strips;
    strips.swap(heldStrips_);
    drawenv* dev = device();
    if (!dev) return;
    for (box& b : strips) {
        dev->invalidate(&b, 0);
        // The update follows each strip, so that it is painted by itself instead of being gathered
        // with the others into one large area.
        dev->update();
    }
}

// Moves the ghost so that its reference point follows the pointer. The offset is kept unsnapped
// and snapped anew at each use. A nonzero `clamp` keeps the items from going below 0 on either
// axis.
void selection::moveTo(point pointer, int clamp) {
    point cand{pointer.x - refPoint.x, pointer.y - refPoint.y};
    if (cand.equals(offset)) return;
    // An outline's edges are painted strip by strip once the step is made.
    holdStrips_ = ghostIsOutline();
    // The destructor paints the held strips on both ways out of the function. By then `offset`
    // holds the new value, so a strip at the old place is painted without the outline instead of
    // with it.
    struct paintAtEnd {
        selection& s;
        ~paintAtEnd() { s.paintHeldStrips(); }
    } atEnd{*this};
    schWnd* w = ownerWindow();
    int snap = w ? w->stateOption2() : 0;
    if (clamp && items.last >= 0) {
        // The test uses the snapped position, as that is where the items will be shown. With
        // bounds starting at x = 30 and an offset of -40 the left edge would be at -10, so the
        // offset becomes -30 and the edge 0. Only the low sides are limited.
        point t = snap ? snapped(cand, false) : cand;
        if (boundsBox.x1 + t.x < 0) cand.x = -boundsBox.x1;
        if (boundsBox.y1 + t.y < 0) cand.y = -boundsBox.y1;
    }
    if (!snap) {
        drawItemsMoving(true);
        drawAttributesMoving(true, 1);
        offset = cand;
        drawItemsMoving(false);
        drawAttributesMoving(false, 1);
        return;
    }
    // Items and texts are compared separately, since their grids can differ. On a grid of 10 the
    // offsets 12 and 14 both snap to 10 and nothing is repainted; 16 snaps to 20 and moves the
    // ghost.
    point oldItems = snapped(offset, false), newItems = snapped(cand, false);
    point oldText = snapped(offset, true), newText = snapped(cand, true);
    bool itemsMove = !oldItems.equals(newItems);
    bool textMoves = entries.last >= 0 && !oldText.equals(newText);
    if (itemsMove) drawItemsMoving(true);
    if (textMoves) drawAttributesMoving(true, 1);
    offset = cand;
    if (itemsMove) drawItemsMoving(false);
    if (textMoves) drawAttributesMoving(false, 1);
}

void selection::drawMoving(int force) {
    drawItemsMoving(false);
    drawAttributesMoving(false, force);
}

void selection::eraseMoving() {
    drawItemsMoving(true);
    drawAttributesMoving(true, 1);
}

// Inverts the frame's edges directly on the device. A second call removes them, provided the
// offset and the box are the same as in the first.
void selection::drawDragBox() {
    drawenv* dev = device();
    if (!dev) return;
    point o = snapped(offset, false);
    invertEdges(dev, box{dragBox.x1 + o.x, dragBox.y1 + o.y, dragBox.x2 + o.x, dragBox.y2 + o.y}, false);
}

void selection::invalidateDragBox() {
    drawenv* dev = device();
    if (!dev) return;
    box b = dragBox;
    b.normalize();
    b.inflate(2);
    b.x1 += offset.x, b.x2 += offset.x, b.y1 += offset.y, b.y2 += offset.y;
    dev->invalidate(&b, 0);
}

int selection::dragBoxContains(point p) const { return boxValid && dragBox.containsPoint(p); }

// A point inside the valid frame counts as a hit even where no item lies. Otherwise the first item
// within the tolerance decides.
int selection::hitTest(point p, int tolerance) {
    if (dragBoxContains(p)) return 1;
    return anyItem(items, [&](schitem* i) {
        int d = 0;
        return i->pickAt(&p, tolerance, &d, nullptr) != nullptr;
    });
}

// Gives the set new handles when it holds exactly one item, which is what `last` equal to 0 means.
// The old marks are deleted without being wiped, so whoever changes the set invalidates them
// first, as add() and remove() do.
void selection::rebuildMarks() {
    delete marks;
    marks = nullptr;
    if (items.last != 0) return;
    marks = new selectionMarks;
    auto* item = static_cast<schitem*>(items.head->data);
    // An item marked as deleted gets a marks object without handles, so findMark() finds nothing
    // on it.
    if (!(item->flags & ITEM_MARKED_DELETE)) {
        std::vector<point> pts;
        std::vector<std::uint32_t> vals;
        if (itemHandlePoints(item, pts, vals) > 0) marks->add(pts.data(), vals.data(), static_cast<int>(pts.size()));
    }
    marks->drawAll(device());
    // The marks are part of what the page's windows show of the pick.
    if (shownPageOf(*this) && device()) {
        for (const selectionMark& m : marks->marks) {
            box b = m.extent(device());
            b.inflate(2);
            announcePicked(*this, b);
        }
    }
}

void selection::hideMarks() {
    if (!marks) return;
    marks->invalidate(device(), 0);
    // The object stays, only without handles, until the next rebuildMarks(); findMark() answers
    // null meanwhile.
    marks->marks.clear();
}

const selectionMark* selection::findMark(point p) { return marks ? marks->find(device(), p) : nullptr; }

// --- questions of the menu commands ---------------------------------------------------------------

int selection::anyHasModel() {
    return anyItem(items, [](schitem* i) { return i->attributes && i->attributes->findById(11); });
}
int selection::anyEditableSymbol() {
    // Items with a symbol definition count, except blocks.
    return anyItem(items, [](schitem* i) { return i->symbolDef() && !i->isBlock(); });
}
int selection::anyHasViews() {
    return anyItem(items, [](schitem* i) { return i->isBlock() || i->hasViews(); });
}
int selection::anyStimulus() {
    return anyItem(items, [](schitem* i) { return i->stimulusInfo(nullptr, 0, nullptr, nullptr, 0); });
}
int selection::anyBlock() {
    return anyItem(items, [](schitem* i) { return i->isBlock(); });
}
int selection::anyRotatable() {
    return anyItem(items, [](schitem* i) { return i->canRotate(); });
}
int selection::anyMirrorable() {
    return anyItem(items, [](schitem* i) { return i->canMirror(); });
}
int selection::canRotateHere(int st) {
    // In these states the answer is yes without asking the items, so it holds for an empty set
    // too. canMirrorHere() uses the same list.
    if (st == 8 || st == 9 || st == 10 || st == 12) return 1;
    return anyItem(items, [](schitem* i) { return i->canRotateAt(nullptr, nullptr); });
}
int selection::canMirrorHere(int st) {
    if (st == 8 || st == 9 || st == 10 || st == 12) return 1;
    return anyItem(items, [](schitem* i) { return i->canMirrorAt(nullptr, nullptr); });
}

// Returns 0 when the set is empty or when an item without a graphic is among the picked ones. The
// list's kinds 0 and 1 are answered as 1 and 2, which keeps 0 free for "no"; other kinds give 0 as
// well.
int selection::graphicsKind() {
    if (items.last < 0) return 0;
    list2p prims;
    bool missing = false;
    eachItem(items, [&](schitem* i) {
        if (gprim* g = i->graphic()) prims.append(g);
        else missing = true;
    });
    if (missing) return 0;
    int kind = graphicsListKind(prims);
    return kind == 0 ? 1 : kind == 1 ? 2 : 0;
}

// `*state` gathers one answer over items and entries: -1 nothing seen yet, 0 hidden, 1 shown, 2
// mixed. Start it at -1. If the items leave 1 and a picked attribute is hidden, it becomes 2 and
// stays so. `savedLayer` names an attribute's layer even while `valueLayer` is 0, which is how a
// hidden one is still counted.
int selection::countOnLayer(int layer, int* state) {
    int n = 0;
    eachItem(items, [&](schitem* i) { n += i->countAttributesOnLayer(layer, state); });
    for (list2pNode* node = entries.head; node; node = node->next) {
        auto* e = static_cast<selectionEntry*>(node->data);
        if (!e->attr || e->attr->savedLayer != layer) continue;
        ++n;
        int shown = e->attr->valueLayer != 0 ? 1 : 0;
        if (*state == -1) *state = shown;
        else if (*state != shown) *state = 2;
    }
    return n;
}

// Collects the changeable attributes by name. An attribute found on just one item is listed too,
// so the result is the union of the names and not only those the items share.
int selection::commonAttributes(attrList* out) {
    if (!out) return 0;
    eachItem(items, [&](schitem* i) {
        if (!i->attributes) return;
        list2pIter it(i->attributes);
        for (void* e = it.first(); e; e = it.next()) {
            auto* a = static_cast<attribute*>(e);
            if (!(a->flags & ATTR_CHANGEABLE)) continue;
            attribute* have = out->findByName(a->name());
            if (!have) out->append(attribute::attributeByName(a->name(), a->value));
            else if (std::strcmp(have->value, a->value) != 0) have->setValue("");
        }
    });
    return 0;
}

// Shows or hides the attributes of one layer on the picked items as a single undoable step, and
// returns the number of changes. Each item that changes gets a new version, which takes its place
// in the set.
int selection::setLayerVisible(page* pg, int layer, int show) {
    if (!pg) return 0;
    int changes = 0;
    {
        editCommand scope("Show Results", pg);
        std::vector<schitem*> list, older;
        eachItem(items, [&](schitem* i) { list.push_back(i); });
        for (schitem* item : list) {
            int st = -1;
            // Passes over items without attributes on the layer and those already as wanted. A
            // mixed state of 2 equals neither 0 nor 1, so such items are worked on.
            if (item->countAttributesOnLayer(layer, &st) < 1 || st == (show ? 1 : 0)) continue;
            pageModifiedState saved;
            pg->saveModifiedState(&saved);
            scope.begin();
            schitem* whole = nullptr;
            schitem* version = versionWithOwner(item, pg, &whole);
            if (!version) {
                // `whole` may exist although the segment's copy was not found. It is reverted only
                // when it is a new version and not the wire or item itself.
                if (whole && whole != ownerOrSelf(item)) whole->revertVersion(pg);
                pg->restoreModifiedState(&saved);
                continue;
            }
            const int turned = version->setLayerVisible(layer, show, 0, 0);
            // A wire keeps its values itself as well as on the segment that shows them.
            if (turned > 0 && whole != version) whole->setLayerVisible(layer, show, 0, 0);
            if (turned > 0) {
                if (version != item) {
                    replaceInList(items, item, version);
                    setState(version, 1);
                    item->draw(device(), 0);
                    item->invalidate(device());
                    older.push_back(item);
                }
                version->invalidate(device());
                ++changes;
            } else if (whole != ownerOrSelf(item)) {
                whole->revertVersion(pg);
                pg->restoreModifiedState(&saved);
            }
        }
        // The replaced versions lose their selection state, and for a segment so do all segments
        // of its old wire, not just the one that was picked.
        for (schitem* old : older) {
            setState(old, 0);
            if (auto* c = dynamic_cast<copper*>(old->ownerCopper())) {
                list2pIter it(&c->segments);
                for (void* e = it.first(); e; e = it.next()) setState(static_cast<schitem*>(e), 0);
            }
        }
        // Hiding takes the layer's picked attributes out of the selection as well.
        for (list2pNode* n = entries.head; n && !show;) {
            auto* e = static_cast<selectionEntry*>(n->data);
            n = n->next;
            if (!e->attr || e->pinInst || e->attr->savedLayer != layer || e->attr->valueLayer == 0 || !e->owner)
                continue;
            scope.begin();
            schitem* owner = e->owner;
            schitem* version = scope.versionOf(pg, owner);
            // Looked up before removeAttribute(), which deletes the entry `e` that the look-up
            // needs. The entry leaves the set even when no such attribute is found.
            attribute* own = version ? version->ownAttributeFor(e->attr) : nullptr;
            e->invalidate(device());
            removeAttribute(owner, e->attr, nullptr);
            if (!own) continue;
            own->valueLayer = 0;
            if (version != owner) {
                owner->invalidate(device());
                version->invalidate(device());
                ++changes;
            }
        }
        if (changes > 0) {
            scope.setJoins(editCommand::joins::asPlanned);  // texts shown or hidden: no connection moves
            scope.commit();
        }
    }
    // Runs after the block has closed the edit scope, so the set is matched against the page as
    // the finished or abandoned step left it.
    resync(pg);
    pg->updateTextExtents();
    return changes;
}

// Sets the given values on the picked items that already have a changeable attribute of that name
// with another value; attributes are not added. It returns 0 in any case, and the number of values
// applied goes out through `applied`.
int selection::applyAttributes(page* pg, schematic* design, attrList* values, int* applied) {
    int count = 0;
    if (pg && values) {
        editCommand scope("Attributes", pg);
        std::vector<schitem*> list;
        eachItem(items, [&](schitem* i) { list.push_back(i); });
        for (schitem* item : list) {
            schitem* current = item;
            list2pIter vi(values);
            for (void* v = vi.first(); v; v = vi.next()) {
                auto* wanted = static_cast<attribute*>(v);
                attribute* have = current->attributes ? current->attributes->findByName(wanted->name()) : nullptr;
                if (!have || !(have->flags & ATTR_CHANGEABLE) || std::strcmp(have->value, wanted->value) == 0) continue;
                pageModifiedState saved;
                pg->saveModifiedState(&saved);
                scope.begin();
                schitem* version = scope.versionOf(pg, current);
                if (!version) continue;
                // Only a version made for this very value may be reverted. When an earlier value
                // of the same item was accepted, `current` is already that version, and reverting
                // it would lose that value too.
                const bool madeNow = version != current;
                attribute* target = version->attributes ? version->attributes->findByName(wanted->name()) : nullptr;
                // The value is tried on a copy, so a refused one leaves the version's attribute as
                // it was. An accepted copy is handed to replaceAttributes(); a refused one is
                // deleted here.
                auto* copy = target ? new attribute(*target) : nullptr;
                int textId = 0;
                unsigned refused =
                    copy ? (copy->setValue(wanted->value), version->checkAttributeValue(copy, 0, &textId)) : 1;
                if (copy && !refused) {
                    // An accepted value can still come with a message number, which goes to the
                    // status bar and does not stop the change.
                    if (textId) {
                        if (schWnd* w = ownerWindow()) w->showStatusId(textId);
                    }
                    version->replaceAttributes(nullptr, copy, pg, design);
                    ++count;
                    if (madeNow) {
                        replaceInList(items, current, version);
                        setState(current, 0);
                        setState(version, 1);
                        current->invalidate(device());
                        version->invalidate(device());
                        // The next value is applied to this version, so an item with several
                        // changes ends up with one place in the set.
                        current = version;
                    }
                    continue;
                }
                if (refused && copy) errorBoxIdAppend(refused, nullptr);
                delete copy;
                if (madeNow) version->revertVersion(pg);
                pg->restoreModifiedState(&saved);
            }
        }
        // A step in which nothing was applied is abandoned: no undo step, nothing modified.
        if (count > 0) {
            scope.setJoins(editCommand::joins::asPlanned);  // values changed: no connection moves
            scope.commit();
        }
    }
    if (applied) *applied = count;
    return 0;
}

// --- the per-item edit -------------------------------------------------------------------------------

int selection::editAttributes(schematic* design, page* pg, editCommand& scope, int& remaining, bool& stop) {
    int changed = 0;
    for (list2pNode* n = entries.head; n;) {
        list2pNode* next = n->next;
        auto* e = static_cast<selectionEntry*>(n->data);
        schitem* current = pg->findItem(e->ownerId);
        if (stop) {
            // After a stop the loop goes on only to repair entries. If the first of three
            // attributes of one part was edited, the part has a new version, and the third entry
            // would still name the old one. Without a change there is nothing to repair.
            if (!changed) return 0;
            if (current && current != e->owner && e->attr && current->attributes) {
                if (attribute* match = current->attributes->findMatch(e->attr)) e->owner = current, e->attr = match;
            }
            n = next;
            continue;
        }
        e->invalidate(device());
        // A picked pin of a block: the Change Pin dialog on a new version's own pin (a part's pins
        // are its library symbol's, edited in the symbol editor). Not while an instance is edited.
        auto* pinOwner = dynamic_cast<block*>(current);
        if (e->pin && !e->attr && pinOwner && !(design && design->targetsApplied())) {
            pageModifiedState saved;
            pg->saveModifiedState(&saved);
            scope.begin();
            auto* version = dynamic_cast<block*>(scope.versionOf(pg, current));
            blockSymbol* own = version ? version->privateSymbol() : nullptr;
            // The pin is found by name, because the version's private symbol has its own pin
            // objects and the picked pointer belongs to the earlier one.
            const int index = own ? own->findPin(e->pin->getName()) : -1;
            if (index >= 0 && version->editPin(index) == 1) {
                e->owner = version;
                e->pin = own->pins.pinAt(index);
                e->invalidate(device());
                changed = 1;
            } else {
                if (version && version != current) version->revertVersion(pg);
                pg->restoreModifiedState(&saved);
                // `remaining` still counts the present entry, so the question is asked only if at
                // least one more would follow.
                if (remaining >= 2 && confirmOkCancel("Draftworks", "Continue editing selected items?    ", 0) != IDOK)
                    stop = true;
            }
            --remaining;
            n = next;
            continue;
        }
        if (!current || !e->attr || e->pinInst) {
            --remaining;
            n = next;
            continue;
        }
        pageModifiedState saved;
        pg->saveModifiedState(&saved);
        scope.begin();
        schitem* version = scope.versionOf(pg, current);
        const bool madeNow = version && version != current;
        attribute* a = version && version->attributes ? version->attributes->findMatch(e->attr) : nullptr;
        attribute* before = a;
        int removed = 0;
        // An installed `attributeEditor` takes the place of the normal edit. Either may put
        // another attribute into `a`, which is why `before` keeps the first one for comparison.
        int did = a ? (attributeEditor ? attributeEditor(version, &a, design, pg)
                                       : version->applyAttribute(&a, &removed, pg, design))
                    : 0;
        if (did && a) {
            // The attribute the edit replaced is the version's own only when not shared with an
            // older version; the caller of the edit deletes it then.
            if (!attributeEditor && before != a && !version->attributes->contains(before) &&
                !version->attributes->isShared(before) && !(before->flags & ATTR_BORROWED))
                delete before;
            e->owner = version;
            e->attr = a;
            e->invalidate(device());
            changed = 1;
        } else {
            if (madeNow) version->revertVersion(pg);
            pg->restoreModifiedState(&saved);
            if (remaining >= 2 && confirmOkCancel("Draftworks", "Continue editing selected items?    ", 0) != IDOK)
                stop = true;
        }
        --remaining;
        n = next;
    }
    return changed;
}

// Every selected item in turn gets a new version and its editor. An edit that changed nothing
// gives its version back and restores the page's modified state, and a step that changed nothing
// is abandoned: a cancelled edit leaves no undo step and does not mark the design modified.
int selection::editItems(schematic* design, page* pg) {
    if (!pg) return 0;
    editCommand scope("Edit", pg);
    // Counts the whole items and the entries together; `entries.last + 1` is the number of entries
    // and 0 when there are none.
    int remaining = count() + (entries.last + 1);
    int changed = 0;
    bool stop = false;
    if (entries.last >= 0 && editAttributes(design, pg, scope, remaining, stop)) changed = 1;
    std::vector<schitem*> list;
    eachItem(items, [&](schitem* i) { list.push_back(i); });
    for (schitem* item : list) {
        if (stop) break;
        if (item->selection() != 1) {
            --remaining;
            continue;
        }
        for (list2pNode* n = entries.head; n;) {
            auto* e = static_cast<selectionEntry*>(n->data);
            n = n->next;
            // The ids are compared, not the pointers, since an entry may name another version of
            // the same item. The item's own edit covers its attributes, so their separate picks
            // are dropped.
            if (e->ownerId == item->itemId)
                e->attr ? removeAttribute(e->owner, e->attr, e->pinInst) : removePin(e->owner, e->pin);
        }
        if (auto* s = dynamic_cast<segment*>(item); s && !itemEditor) {
            // A segment's edit is its wire's label, which a version of the whole wire takes.
            scope.begin();
            int did = 0;
            if (segment* version = s->relabel(pg, nullptr, &did); did && version) {
                changed = 1;
                setState(item, 0);
                replaceInList(items, item, version);
                setState(version, 1);
            }
            --remaining;
            continue;
        }
        pageModifiedState saved;
        pg->saveModifiedState(&saved);
        scope.begin();
        schitem* version = scope.versionOf(pg, item);
        int did = version ? (itemEditor ? itemEditor(version, design, pg) : version->edit(design, pg)) : 0;
        if (did) {
            changed = 1;
            setState(item, 0);
            if (!inFlux(version)) {
                replaceInList(items, item, version);
                setState(version, 1);
            } else {
                // An edit can leave its version transient. Such a version must not enter the set,
                // so the old item is taken out without a replacement.
                list2pPos pos = nullptr;
                if (items.find(item, pos)) items.removeAt(pos);
            }
        } else {
            // No question after the last item, nor after a graphic, where an unchanged edit simply
            // moves on to the next.
            if (remaining > 1 && !(version && version->graphic())) {
                HWND owner = 0;
                if (confirmOkCancel("Draftworks", "Continue editing selected items?    ", owner) != IDOK) stop = true;
            }
            if (version && version != item) version->revertVersion(pg);
            pg->restoreModifiedState(&saved);
        }
        --remaining;
    }
    if (changed) {
        scope.commit();
        // An edit can give the page further items that are flagged as picked but not listed. They
        // are added, so that flags and list agree.
        list2pIter it(&pg->touched);
        for (void* e = it.first(); e; e = it.next()) {
            auto* t = static_cast<schitem*>(e);
            if (!inFlux(t) && t->selection() == 1 && !contains(t)) items.append(t);
        }
        scope.setJoins(editCommand::joins::asPlanned);  // an edit of attributes and texts moves no connection
    }
    scope.end();
    if (marks) marks->invalidate(device(), 0);
    return changed;
}

// --- what is picked, on the page's windows --------------------------------------------------------

namespace {
// A change of the page's look that is no edit: it goes out as a page-wide notice of its area, at
// once or when the held notices are let go.
void tellPageWindows(selection& sel, page& pg) {
    // While notices are held, any number of changes sets this one flag, and the windows hear of
    // them once.
    if (sel.noticesHeld > 0) sel.noticeDue = true;
    else pg.notifyChange(pageChangeKind::pageWide);
}
}  // namespace

// Has the item's area repainted wherever the set is shown. The area is recorded in the page's
// damage when the page is shown, which reaches all its windows; otherwise only the current device
// is invalidated.
void announcePicked(selection& sel, schitem* item) {
    if (!item) return;
    page* pg = shownPageOf(sel);
    const bool toPage = pg && pg->shown();
    // The page's damage is null once the notice is to be of all the windows show.
    drawenv* on = toPage ? pg->damage() : currentDevice;
    if (on) {
        // The full bounds with a margin are added to the area the item reports itself, so that
        // texts, wide pens and the selected look are covered as well.
        if (!invalidateConductor(on, item)) item->invalidate(on);
        box b;
        item->fullBounds(&b);
        b.normalize();
        b.inflate(pixelMargin());
        on->invalidate(&b, 0);
    }
    if (toPage) tellPageWindows(sel, *pg);
}

void announcePicked(selection& sel, box area) {
    area.normalize();
    page* pg = shownPageOf(sel);
    const bool toPage = pg && pg->shown();
    drawenv* on = toPage ? pg->damage() : currentDevice;
    if (on) on->invalidate(&area, 0);
    if (toPage) tellPageWindows(sel, *pg);
}

heldPickNotices::heldPickNotices(selection& sel) : sel_(sel) { ++sel_.noticesHeld; }

// Holds nest: only the outermost one sends, and only if something was announced meanwhile. The
// page is looked up again at this moment, so the set must still exist and a page no longer shown
// gets no notice.
heldPickNotices::~heldPickNotices() {
    if (--sel_.noticesHeld > 0 || !sel_.noticeDue) return;
    sel_.noticeDue = false;
    if (page* pg = shownPageOf(sel_); pg && pg->shown()) pg->notifyChange(pageChangeKind::pageWide);
}

void setSelectionFrame(selection& sel, const box& b) {
    // The old frame's area has to be announced before `dragBox` is overwritten, or its edges would
    // stay on the screen. Unless the caller holds the notices, the old and the new area go out as
    // two.
    if (sel.boxValid) announcePicked(sel, frameAreaOf(sel));
    sel.dragBox = b;
    sel.boxValid = 1;
    announcePicked(sel, frameAreaOf(sel));
}

// Gives the offset at which the items of the ghost are painted, snapped as in selection::snapped()
// for items. Texts may stand elsewhere, as they follow the text grid.
point ghostOffsetOf(const selection& sel) {
    point p = sel.offset;
    schWnd* w = sel.ownerWindow();
    if (w && w->stateOption2()) w->snapPoint(&p, nullptr);
    return p;
}
