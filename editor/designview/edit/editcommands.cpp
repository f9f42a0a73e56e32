#include "editor/designview/edit/editcommands.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "editor/commandframe/commandcontext.h"
#include "editor/designview/selectionsteps.h"
#include "editor/dialogs/finddlg.h"
#include "editor/dialogs/questions.h"
#include "editor/document/schematic.h"
#include "editor/draw/devices/window.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/symlib.h"
#include "editor/model/editcommand.h"
#include "editor/model/attribute.h"
#include "editor/model/blocksym.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/pagelists.h"
#include "editor/model/pindef.h"
#include "editor/model/schitem.h"
#include "editor/model/symitems.h"
#include "editor/window/edstate.h"
#include "editor/window/schact.h"
#include "editor/window/schwnd.h"
#include "editor/window/selectionnotice.h"
#include "editor/window/showanew.h"
#include "platform/base/window.h"
#include "platform/ui/cursor.h"
#include "platform/ui/msgbox.h"
#include "runtime/textutil.h"

namespace {

std::unordered_map<schState*, std::unique_ptr<commandMemory>>& memories() {
    static std::unordered_map<schState*, std::unique_ptr<commandMemory>> all;
    return all;
}

drawenv* deviceOf(schState* st) { return st && st->window ? st->window->device : nullptr; }

void setSelectionState(schitem* item, int s) {
    if (item) item->flags = (item->flags & ~static_cast<std::uint32_t>(ITEM_SELECTION)) | static_cast<std::uint32_t>(s);
}

// The items of a list, copied, so that a walk survives changes to the list.
std::vector<schitem*> itemsOf(const list2p& list) {
    std::vector<schitem*> out;
    for (list2pNode* n = list.head; n; n = n->next) out.push_back(static_cast<schitem*>(n->data));
    return out;
}

// The selection's box (every item's bounds): the box is valid while anything is selected.
bool selectionBox(schState* st, box* out) {
    if (!st || st->first.items.last < 0) return false;
    st->first.computeBounds();
    setSelectionFrame(st->first, st->first.boundsBox);
    if (out) *out = st->first.boundsBox;
    return true;
}

bool isWireOrBus(schitem* i) { return dynamic_cast<segment*>(i) || dynamic_cast<copper*>(i); }

bool placingState(int s) { return s == 8 || s == 9 || s == 10; }

// The device opened for the window's work outside its input handlers.
struct openDevice {
    explicit openDevice(schState* st) : dev(deviceOf(st)) {
        if (dev) dev->beginDraw(1, nullptr, nullptr);
    }
    ~openDevice() {
        if (dev) dev->endDraw(1, nullptr);
    }
    drawenv* dev;
};

}  // namespace

commandMemory::commandMemory() = default;
commandMemory::~commandMemory() = default;

commandMemory& memoryOf(schState* st) {
    auto& m = memories()[st];
    if (!m) m = std::make_unique<commandMemory>();
    return *m;
}

void forgetCommandMemory(schState* st) { memories().erase(st); }

selection& clipboardSet() {
    static selection set(nullptr);
    return set;
}

void clearClipboardSet() {
    selection& set = clipboardSet();
    for (schitem* i : itemsOf(set.items)) delete i;
    set.clearLists();
    set.refPoint = set.offset = point{};
    set.boxValid = 0;
}

commandFeedback& feedback() {
    static commandFeedback f;
    return f;
}

void beepExclamation() {
    if (feedback().beep) feedback().beep();
    else MessageBeep(MB_ICONEXCLAMATION);
}

void showStatus(schState* st, const std::string& text) {
    if (feedback().status) feedback().status(text);
    else if (st && st->window) st->window->showStatusText(text.c_str());
}

bool confirmUndoLoss(schState* st) {
    const bool history = st && st->pg && st->pg->currentStamp >= 2;
    const HWND owner = st && st->window ? st->window->view : 0;
    // Each question has its "Don't show this dialog again." box, which turns its item off.
    if (cfg_WarnUndoRedoLoseUndo.value && history)
        return askUnlessTurnedOff(cfg_WarnUndoRedoLoseUndo, msgCannotUndoLosesUndo, 0, 1, owner) != 0;
    return askUnlessTurnedOff(cfg_WarnUndoRedo, msgCannotUndo, 0, 1, owner) != 0;
}

// --- undo and redo --------------------------------------------------------------------------------

namespace {

int undoRedo(schState* st, bool undo) {
    if (!st || !st->pg) return 1;
    page* pg = st->pg;
    st->dropPlacement();
    // The texts of the items the step takes back or brings back are measured on the window's
    // device, opened once for them all.
    openDevice open(st);
    const int done = undo ? editCommand::undo(pg) : editCommand::redo(pg);
    if (undo) {
        memoryOf(st).markerSides = 0;
        st->actionState = 1;
    }
    if (st->window) st->window->refreshSelection();
    return done ? 0 : 1;
}

}  // namespace

int editUndo(schState* st) { return undoRedo(st, true); }
int editRedo(schState* st) { return undoRedo(st, false); }

// --- clipboard ---------------------------------------------------------------------------------------

int editCopy(schState* st) {
    if (!st || st->first.items.last < 0) return 1;
    clearClipboardSet();
    // Copies of bus segments carry their member names.
    if (st->pg) st->pg->propagateBusLabels(1);
    selectionBox(st, nullptr);
    st->first.copyTo(clipboardSet());
    if (st->pg) st->pg->resetBusLabelSegments();
    return 0;
}

int editDelete(schState* st) {
    if (!st || !st->pg) return 1;
    selection& sel = st->first;
    if (sel.items.last < 0 && sel.entries.last < 0) return 1;
    page* pg = st->pg;
    openDevice open(st);  // the deleted items' texts measured on it, opened once for them all
    sel.computeBounds();
    editCommand scope("Delete", pg);
    scope.begin();
    int changed = 0;
    // Picked attributes and pins first, each on its owner's version for the step.
    for (list2pNode* n = sel.entries.head; n; n = n->next) {
        auto* e = static_cast<selectionEntry*>(n->data);
        schitem* owner = pg->findItem(e->ownerId);
        if (!owner) continue;
        pageModifiedState saved;
        pg->saveModifiedState(&saved);
        schitem* version = scope.versionOf(pg, owner);
        if (!version) continue;
        bool removed = false;
        if (e->attr && e->pinInst) {
            pinInstance* pin = version->pinInstanceOfName(e->pinInst->pinName());
            removed = pin && version->removePinAttribute(pin, e->attr) == 0;
        } else if (e->attr) {
            // The version holds its own copy of the attribute when it made one.
            auto* b = dynamic_cast<basepart*>(version);
            attribute* a = e->attr;
            if (b && b->attributes && !b->attributes->contains(a)) {
                if (attribute* match = b->attributes->findMatch(a)) a = match;
            }
            // The answer is the attribute that takes its place (the symbol's default) or null;
            // the attribute itself when the item keeps it.
            removed = version->removeAttribute(a, pg, st->design) != a;
        } else if (auto* b = e->pin ? dynamic_cast<block*>(version) : nullptr) {
            // A block's pin is the user's own: it goes with the junctions at it.
            const blockSymbol* own = b->privateSymbol();
            const int index = own ? own->findPin(e->pin->getName()) : -1;
            removed = index >= 0 && b->deletePin(index, pg) == 0;
            if (removed) b->invalidate(pageDamage(pg));
        }
        if (removed) {
            ++changed;
        } else {
            if (version != owner) version->revertVersion(pg);
            pg->restoreModifiedState(&saved);
        }
    }
    for (list2pNode* n = sel.entries.head; n; n = n->next) delete static_cast<selectionEntry*>(n->data);
    sel.entries.clear();
    // Then the items picked whole.
    for (schitem* item : itemsOf(sel.items)) {
        if (item->selection() != 1 || (item->flags & ITEM_TRANSIENT)) continue;
        setSelectionState(item, 0);
        if (pg->deleteInStep(item)) return 1;
        ++changed;
    }
    sel.clear();
    scope.finish(changed);
    st->actionState = 1;
    return changed ? 0 : 1;
}

int editCut(schState* st) {
    editCopy(st);
    return editDelete(st);
}

int placeSelectionBy(schState* st, point by) {
    if (!st || !st->pg) return 0;
    page* pg = st->pg;
    editCommand scope("Place", pg);
    scope.begin();
    int placed = 0;
    referencesInUseOnce inUse(st->design);
    for (schitem* item : itemsOf(st->first.items)) {
        item->moveBy(by);
        // Numbered as the mouse's placement numbers them: repeated blocks and parts never share
        // a name.
        if (dynamic_cast<part*>(item)) numberPlacedItem(*st, pg, item, item->itemId, &inUse);
        item->addToPage(pg, 0);
        pg->stampItem(item);
        scope.add(pg, item);
        ++placed;
    }
    // Segments may have been taken into wires: the selection names what stands on the page.
    selsteps::endStep(st, scope, placed);
    st->first.offset = point{};
    if (schitem* f = st->first.items.head ? static_cast<schitem*>(st->first.items.head->data) : nullptr)
        st->first.refPoint = f->positionRef() ? *f->positionRef() : f->anchor;
    return placed;
}

int editPaste(schState* st, int repeat) {
    if (!st || !st->pg) return 1;
    st->dropPlacement();
    if (drawenv* dev = deviceOf(st)) dev->update();
    selection& clip = clipboardSet();
    if (clip.items.last < 0) return 1;
    st->first.copyFrom(clip);
    // The copies are new items of the design. A part copy is numbered when it is placed, as a
    // placed part is: the reference its source's user fixed names the source, not the copy.
    for (schitem* item : itemsOf(st->first.items)) {
        if (st->design) item->setId(st->design->nextItemId(), false);
        auto* copy = dynamic_cast<part*>(item);
        if (!copy || !copy->attributes) continue;
        for (int id : {ATTR_PKGREF, ATTR_REFDES}) {
            attribute* reference = copy->attributes->findById(id);
            if (!reference || !(reference->flags & ATTR_FIXED) || copy->attributes->isShared(reference)) continue;
            reference->flags &= ~ATTR_FIXED;
            reference->flags |= ATTR_AUTOMATIC;
        }
    }
    st->first.computeBounds();
    point ref;
    if (clip.boxValid) {
        ref = point{st->first.boundsBox.x1, st->first.boundsBox.y1};
    } else {
        auto* lastItem = static_cast<schitem*>(st->first.items.tail->data);
        ref = lastItem->positionRef() ? *lastItem->positionRef() : lastItem->anchor;
    }
    st->first.refPoint = ref;
    commandMemory& mem = memoryOf(st);
    if (repeat && cfg_autoRpt.value) {
        const point at{mem.lastPaste.x + cfg_autoRptX.value, mem.lastPaste.y + cfg_autoRptY.value};
        mem.lastPaste = at;
        placeSelectionBy(st, point{at.x - ref.x, at.y - ref.y});
        return 0;
    }
    // The copies follow the pointer from where it stands now (the menu or key that chose Paste
    // left it there), and show at once.
    st->actionState = 10;
    point at{st->x, st->y};
    if (st->window) {
        openDevice open(st);
        at = st->window->pointerOnPage();
    }
    st->first.offset = point{at.x - ref.x, at.y - ref.y};
    st->first.drawMoving(1);
    return 0;
}

int editSelectAll(schState* st) {
    if (!st || !st->pg) return 0;
    st->dropPlacement();
    openDevice open(st);  // the picked items' texts measured on it, opened once for them all
    list2p found;
    st->pg->selectAll(&found);
    {
        heldPickNotices held(st->first);
        for (list2pNode* n = found.head; n; n = n->next) st->first.add(static_cast<schitem*>(n->data), 0);
    }
    selectionBox(st, nullptr);
    return st->first.count();
}

int editCopyToClipboard(schState* st) {
    box area;
    if (!selectionBox(st, &area) || !st->window || !st->window->device) return 1;
    schWnd* w = st->window;
    // The picture is the page as drawn, without the selection's marks: the items are drawn plain
    // and the window painted before its pixels are taken.
    w->markSelection(0, 1);
    if (w->view) {
        showAnew(w->view);
        UpdateWindow(w->view);
    }
    int ok = 0;
    {
        openDevice open(st);
        ok = w->device->copyToClipboard(&area);
    }
    // The marks back on: each picked item's look changed again, and its notice repaints it.
    w->markSelection(1, 1);
    heldPickNotices held(st->first);
    for (schitem* item : itemsOf(st->first.items)) announcePicked(st->first, item);
    announcePicked(st->first, area);
    return ok ? 0 : 1;
}

// --- rotate, flip, align ------------------------------------------------------------------------------

namespace {

// An edit of a selected item on the page: a new version takes the item's place in the selection
// and is changed while it is off its connections. Null when the item cannot be versioned.
schitem* changeSelectedVersion(editCommand& scope, selection& sel, page* pg, schitem* item,
                               const std::function<void(schitem*)>& change) {
    schitem* version = scope.versionOf(pg, item);
    if (!version) return nullptr;
    setSelectionState(item, 0);
    replaceInList(sel.items, item, version);
    setSelectionState(version, 1);
    version->disconnect(nullptr, 0);
    change(version);
    version->connect(nullptr, 0);
    return version;
}

int turn(schState* st, bool rotate) {
    if (!st || !st->pg) return 1;
    const char* offPage = rotate ? editmsg::rotateOffPage : editmsg::flipOffPage;
    showStatus(st, "");
    selection& sel = st->first;
    const int canTurn = rotate ? sel.canRotateHere(st->actionState) : sel.canMirrorHere(st->actionState);
    if (!canTurn || sel.items.last < 0) {
        beepExclamation();
        showStatus(st, offPage);
        return 1;
    }
    box b;
    selectionBox(st, &b);
    // Floating copies turn about the pointer, which stands at their reference point moved by the
    // offset; anything else about the middle of its box.
    point pivot{(b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2};
    if (placingState(st->actionState)) pivot = point{sel.refPoint.x + sel.offset.x, sel.refPoint.y + sel.offset.y};
    if (st->window && st->snapOption()) st->window->snapPoint(&pivot, nullptr);
    const bool rubber = cfg_rubberband.value != 0;
    std::vector<schitem*> items;
    for (schitem* i : itemsOf(sel.items)) {
        if (i->selection() == 1 || rubber) items.push_back(i);
    }
    // Floating copies keep their own places and show at the ghost's offset: they turn about the
    // point under the pointer taken back into their own places, and are tested where they land.
    const bool floating = placingState(st->actionState);
    const point landing = floating ? ghostOffsetOf(sel) : point{};
    if (floating) pivot = point{pivot.x - landing.x, pivot.y - landing.y};
    // Every item is tested before any is turned: nothing ends up partly off the page.
    for (schitem* i : items) {
        if (rotate ? !i->canRotate() : !i->canMirror()) continue;
        point shift = landing;
        if (!(rotate ? i->canRotateAt(&pivot, &shift) : i->canMirrorAt(&pivot, &shift))) {
            beepExclamation();
            if (floating) showStatus(st, offPage);
            else errorBox(offPage, 0);
            return 1;
        }
    }
    if (floating) {
        openDevice open(st);
        sel.eraseMoving();
        for (schitem* i : items) rotate ? i->rotate(&pivot) : i->mirror(&pivot);
        if (sel.boxValid) {
            // A paste's box turns with its copies.
            point a{sel.dragBox.x1, sel.dragBox.y1}, b{sel.dragBox.x2, sel.dragBox.y2};
            for (point* p : {&a, &b}) {
                if (rotate) rotatePoint(p, pivot, 0, 0, 900, 0);
                else p->x = 2 * pivot.x - p->x;
            }
            sel.dragBox = box{a.x, a.y, b.x, b.y};
            sel.dragBox.normalize();
        }
        sel.computeBounds();
        sel.drawMoving(1);
        return 0;
    }
    page* pg = st->pg;
    editCommand scope(rotate ? "Rotate" : "Flip", pg);
    scope.begin();
    int changed = 0;
    for (schitem* i : items) {
        if (rotate ? !i->canRotate() : !i->canMirror()) continue;
        // A part is taken off its connections, turned and joined where its pins now lie: its
        // junctions would otherwise stay where the pins were.
        auto turnIt = [&](schitem* v) {
            auto* p = dynamic_cast<epart*>(v);
            if (p) p->detachPinJunctions(pg);
            rotate ? v->rotate(&pivot) : v->mirror(&pivot);
            if (p) joinPlacedPins(pg, p);
        };
        if (changeSelectedVersion(scope, sel, pg, i, turnIt)) ++changed;
    }
    for (schitem* i : itemsOf(sel.items)) {
        if (i->selection() != 1 || (i->flags & ITEM_TRANSIENT)) sel.remove(i);
    }
    selsteps::endStep(st, scope, changed);
    // The frame goes round the items where they now stand.
    if (sel.boxValid && sel.bounds(&b)) setSelectionFrame(sel, b);
    return changed ? 0 : 1;
}

}  // namespace

int editRotate(schState* st) { return turn(st, true); }
int editFlip(schState* st) { return turn(st, false); }

int editAlign(schState* st, int vertical) {
    if (!st || !st->pg) return 1;
    selection& sel = st->first;
    if (sel.items.last < 0 && sel.entries.last < 0) return 1;
    bool droppedSegments = false;
    for (schitem* i : itemsOf(sel.items)) {
        if (!isWireOrBus(i)) continue;
        sel.remove(i);
        droppedSegments = true;
    }
    if (droppedSegments) showStatus(st, editmsg::cannotAlign);
    // The reference: the leftmost (horizontal) or topmost (vertical) position, the first found on
    // a tie.
    bool found = false;
    point ref;
    auto consider = [&](point p) {
        if (!found || (vertical ? p.y < ref.y : p.x < ref.x)) ref = p, found = true;
    };
    for (schitem* i : itemsOf(sel.items)) consider(i->positionRef() ? *i->positionRef() : i->anchor);
    if (!found) return 1;
    // In a window with the editing actions the items move as a drop moves them: their wires follow.
    if (auto* acts = st->window ? dynamic_cast<schAct*>(st->window->actions()) : nullptr; acts && &acts->st == st) {
        const int stamp = st->pg->currentStamp;
        schAct::alignTo(*acts, *st, vertical ? point{ref.x, 0} : point{0, ref.y}, vertical);
        return st->pg->currentStamp != stamp ? 0 : 1;
    }
    page* pg = st->pg;
    editCommand scope("Align", pg);
    scope.begin();
    int moved = 0;
    for (schitem* i : itemsOf(sel.items)) {
        const point at = i->positionRef() ? *i->positionRef() : i->anchor;
        const point by = vertical ? point{ref.x - at.x, 0} : point{0, ref.y - at.y};
        if (by.x == 0 && by.y == 0) continue;
        if (changeSelectedVersion(scope, sel, pg, i, [&](schitem* v) { v->moveBy(by); })) ++moved;
    }
    selsteps::endStep(st, scope, moved);
    return moved ? 0 : 1;
}

// --- label -------------------------------------------------------------------------------------------

int editLabel(schState* st) {
    if (!st || !st->pg) return 1;
    page* pg = st->pg;
    selection& sel = st->first;
    editCommand scope("Label", pg);
    scope.begin();
    std::vector<schitem*> items;
    std::vector<segment*> segments;
    for (schitem* i : itemsOf(sel.items)) {
        if (i->selection() != 1) continue;
        if (auto* s = dynamic_cast<segment*>(i)) segments.push_back(s);
        else if (!isWireOrBus(i)) items.push_back(i);
    }
    int remaining = static_cast<int>(items.size() + segments.size());
    int changedAny = 0;
    // A relabelled item's version takes its place in the selection, the step counts.
    auto adopt = [&](schitem* item, schitem* version) {
        ++changedAny;
        scope.commit();
        setSelectionState(item, 0);
        replaceInList(sel.items, item, version);
        setSelectionState(version, 1);
    };
    // A wire or bus takes its label through a segment of it, which shows the label.
    for (segment* s : segments) {
        --remaining;
        int changed = 0;
        if (segment* version = s->relabel(pg, nullptr, &changed); changed && version) adopt(s, version);
    }
    for (schitem* item : items) {
        --remaining;
        pageModifiedState saved;
        pg->saveModifiedState(&saved);
        schitem* version = scope.versionOf(pg, item);
        if (!version || (version->flags & ITEM_TRANSIENT && version->isDeletionRecord())) continue;
        const bool automatic = cfg_autolabel.value && st->labelName[0];
        int changed = 0, replaced = 0;
        version->assignLabel(st->design, 0, automatic ? st->labelName : nullptr, &changed, &replaced);
        auto* labelled = dynamic_cast<basepart*>(version);
        attribute* label = labelled && labelled->attributes ? labelled->attributes->findByName("LABEL") : nullptr;
        if (changed && cfg_autolabel.value && label) {
            std::snprintf(st->labelName, sizeof st->labelName, "%s", label->value ? label->value : "");
            incrementNumberSuffix(st->labelName, static_cast<int>(sizeof st->labelName) - 1);
        }
        if (changed) {
            adopt(item, version);
        } else {
            version->revertVersion(pg);
            pg->restoreModifiedState(&saved);
            if (remaining > 0 && !automatic && confirmOkCancelText(editmsg::continueEditing, 29055) != IDOK) break;
        }
    }
    scope.end();
    sel.resync(pg);
    return changedAny ? 0 : 1;
}

// --- find and replace ------------------------------------------------------------------------------

int findOnPages(schState* st, attrList* criteria, int allPages, int clearFirst, findWindows& windows) {
    if (!st || !st->design || !st->pg) return 0;
    schematic* design = st->design;
    int total = 0;
    auto selectIn = [&](schState* target) {
        if (!target || !target->window) return 0;
        const int n = target->window->findSelect(clearFirst, nullptr, criteria);
        if (n > 0) {
            selectionBox(target, nullptr);
            zoomToFit(target, 0, 0);
            windows.bringToFront(target);
        }
        return n;
    };
    if (!allPages) {
        total = selectIn(st);
    } else {
        for (int n = 1; n <= design->pageCount(); ++n) {
            if (n == st->pageNumber) {
                total += selectIn(st);
                continue;
            }
            page* pg = nullptr;
            design->getPage(n, &pg);
            const bool loadedHere = pg == nullptr;
            if (!pg) {
                if (const int rc = design->loadPage(n, &pg)) {
                    errorBoxIdAppend(static_cast<unsigned>(rc), nullptr);
                    if (!pg) continue;
                }
            }
            list2p found;
            if (pg->findMatching(criteria, &found, nullptr, true) <= 0) {
                // A page read only for the search goes again.
                if (loadedHere) design->unloadPage(n);
                continue;
            }
            schState* target = windows.windowOn(design, n);
            if (!target) target = windows.openOn(st, n);
            total += selectIn(target);
        }
    }
    char text[64];
    std::snprintf(text, sizeof text, editmsg::itemsSelected, total);
    showStatus(st, text);
    editCommand::commitFlagged(st->pg);
    return total;
}

int editFind(schState* st, int repeat, findWindows& windows) {
    if (!st || !st->pg) return 1;
    commandMemory& mem = memoryOf(st);
    if (!repeat || !mem.search) {
        mgrSrch dialog(mem.search.get());
        if (dialog.runModalHwnd(st->window ? st->window->view : 0) != 1) return 1;
        mem.search = std::make_unique<searchCriteria>(dialog.criteria());
        if (dialog.changed()) st->searchPosition = 0;
    }
    findOnPages(st, mem.search->criteria, mem.search->allPages, mem.search->clearSelection, windows);
    return 0;
}

int replaceOnPages(schState* st, const char* target, const char* replacement, int keepValues, int scope) {
    if (!st || !st->design || !st->pg) return 0;
    schematic* design = st->design;
    int total = 0;
    auto replaceOn = [&](page* pg, bool selectedOnly, int* count) {
        *count = 0;
        const int rc = pg->replaceSymbol(count, selectedOnly ? nullptr : target, replacement, 0, keepValues != 0,
                                         design->referenceCounters(), selectedOnly);
        if (*count > 0) {
            // The items changed in place: their earlier versions are no longer theirs.
            pg->clearHistory();
            pg->notifyWholePage();
        }
        return rc;
    };
    if (scope == 2) {
        for (int n = 1; n <= design->pageCount(); ++n) {
            if (n == st->pageNumber) continue;
            page* pg = nullptr;
            design->getPage(n, &pg);
            const bool loadedHere = pg == nullptr;
            if (!pg && design->loadPage(n, &pg) && !pg) continue;
            int count = 0;
            if (const int rc = replaceOn(pg, false, &count)) {
                if (loadedHere) design->unloadPage(n);
                return -rc;
            }
            // A changed page stays in the open design, loaded, until the user saves it; one that
            // did not change and was read only for this goes again.
            if (count == 0 && loadedHere) design->unloadPage(n);
            total += count;
        }
    }
    int count = 0;
    if (const int rc = replaceOn(st->pg, scope == 0, &count)) return -rc;
    total += count;
    return total;
}

int editReplace(schState* st) {
    if (!st || !st->design || !st->pg) return 1;
    commandMemory& mem = memoryOf(st);
    curlibs libraries;
    st->design->collectSymbolLibraries(libraries);
    if (!mem.replace) mem.replace = std::make_unique<replaceRecord>(replaceRecord::forCommand(&libraries));
    mem.replace->libraries = &libraries;
    mgrRepl dialog(mem.replace.get(), st->first.count());
    const int answer = dialog.runModalHwnd(st->window ? st->window->view : 0);
    mem.replace->libraries = nullptr;
    if (answer != 1) return 1;
    *mem.replace = dialog.record();
    mem.replace->libraries = nullptr;
    if (!confirmUndoLoss(st)) return 1;
    st->dropPlacement();
    const int n = replaceOnPages(st, mem.replace->targetPart, mem.replace->replacement, mem.replace->keepAttributes,
                                 mem.replace->scope);
    if (n < 0) {
        errorBoxIdAppend(static_cast<unsigned>(-n), mem.replace->replacement);
        return 1;
    }
    char text[64];
    std::snprintf(text, sizeof text, editmsg::itemsReplaced, n);
    showStatus(st, text);
    return 0;
}

// --- view --------------------------------------------------------------------------------------------

box fitBox(const box& extent, int percent) {
    percent = std::clamp(percent, 50, 100);
    const double p = std::sqrt(percent / 100.0);
    const double f = 1.0 - p;
    box b = extent;
    b.normalize();
    const int w = b.x2 - b.x1, h = b.y2 - b.y1;
    box out;
    out.x1 = std::max(0, static_cast<int>(b.x1 - w * f / 2));
    out.x2 = out.x1 + static_cast<int>(w / p);
    out.y1 = std::max(0, static_cast<int>(b.y1 - h * f / 2));
    out.y2 = out.y1 + static_cast<int>(h / p);
    return out;
}

namespace {

// A zoom, a pan or View > Redraw: the window's mapping (or the user's wish) changes every pixel,
// with no change of the page for a notice to carry.
void repaintView(schState* st) {
    if (st && st->window) showAnew(st->window->view, false);
}

void afterViewChange(schState* st, int noRedraw) {
    if (!st->window) return;
    st->window->updateScrollBars();
    if (!noRedraw) {
        repaintView(st);
        if (st->window->device) st->savedZoom = st->window->device->zoom;
    }
}

}  // namespace

int zoomToFit(schState* st, int, int noRedraw) {
    if (!st || !st->pg || !st->window || !st->window->device || !IsWindowVisible(st->window->view)) return 1;
    openDevice open(st);
    drawenv* dev = open.dev;
    int l = 0, t = 0, r = 0, b = 0;
    bool cut = false;
    st->history.pushCurrent(*st, dev);
    if (st->pg->extents(&l, &t, &r, &b)) {
        point origin{0, 0};
        dev->zoomBy(st->savedZoom - dev->zoom, &origin);
    } else {
        box area = fitBox(box{l, t, r, b}, cfg_viewfitpercent.value);
        dev->zoomToArea(&area);
        st->centreX = (area.x1 + area.x2) / 2;
        st->centreY = (area.y1 + area.y2) / 2;
        // The device's least zoom may not take in items spread wider than its extents reach.
        point origin, size;
        dev->getView(&origin, &size, 0);
        cut = l < origin.x || t < origin.y || r > origin.x + size.x || b > origin.y + size.y;
    }
    afterViewChange(st, noRedraw);
    if (cut) showStatus(st, editmsg::fitTooLarge);
    return 0;
}

int showSelectionInView(schState* st) {
    box b;
    if (!selectionBox(st, &b) || !st->window || !st->window->device) return 0;
    openDevice open(st);
    drawenv* dev = open.dev;
    point origin, size;
    dev->getView(&origin, &size, 0);
    const bool inside = b.x1 >= origin.x && b.y1 >= origin.y && b.x2 <= origin.x + size.x && b.y2 <= origin.y + size.y;
    if (!inside) {
        st->history.pushCurrent(*st, dev);
        if (b.x2 - b.x1 <= size.x && b.y2 - b.y1 <= size.y) {
            point centre{(b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2};
            dev->scrollToShow(&centre);
        } else {
            dev->zoomToArea(&b);
        }
        st->centreX = (b.x1 + b.x2) / 2;
        st->centreY = (b.y1 + b.y2) / 2;
    }
    afterViewChange(st, 0);
    return 0;
}

int zoomViewTo(schState* st, const box& area) {
    if (!st || !st->pg || !st->window || !st->window->device) return 1;
    openDevice open(st);
    st->history.pushCurrent(*st, open.dev);
    box shown = area;
    open.dev->zoomToArea(&shown);
    st->centreX = (area.x1 + area.x2) / 2;
    st->centreY = (area.y1 + area.y2) / 2;
    afterViewChange(st, 0);
    return 0;
}

int centreViewOn(schState* st, point at) {
    if (!st || !st->pg || !st->window || !st->window->device) return 1;
    openDevice open(st);
    st->history.pushCurrent(*st, open.dev);
    point centre = at;
    open.dev->scrollToShow(&centre);
    st->centreX = at.x;
    st->centreY = at.y;
    afterViewChange(st, 0);
    return 0;
}

namespace {
// The pointer's pixel in the window when it stands over the window's client area.
bool pointerInside(schWnd* w, POINT* at) {
    if (!w || !w->window) return false;
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(w->window, &p);
    RECT r{};
    GetClientRect(w->window, &r);
    if (p.x < r.left || p.y < r.top || p.x >= r.right || p.y >= r.bottom) return false;
    *at = p;
    return true;
}

// The device refused the step (the zoom at its limit, or an extent it cannot map): the view stays
// as it was and the status line says why.
int zoomRefused(schState* st, int in) {
    showStatus(st, in ? schActMessages::zoomInLimit : schActMessages::zoomOutLimit);
    return 0;
}
}  // namespace

int viewZoomInOut(schState* st, int in, int aboutCentre, int repeat) {
    if (!st || !st->pg || !st->window) return 1;
    const int s = st->actionState;
    POINT pointer{};
    const bool atPointer = !aboutCentre && st->window->device && pointerInside(st->window, &pointer);
    if (!aboutCentre && !repeat && !atPointer && (s == 1 || s == 13 || s == 14 || s == 15 || s == 17)) {
        st->actionState = in ? 13 : 14;
        showStatus(st, in ? "Select point to zoom in about" : "Select point to zoom out about");
        return 0;
    }
    // A key pressed with the pointer over the window zooms about the pointer: the page point
    // under it stays under it.
    if (atPointer) {
        openDevice open(st);
        drawenv* dev = open.dev;
        st->history.pushCurrent(*st, dev);
        point before{pointer.x, pointer.y};
        dev->deviceToLogical(&before);
        const int zoomBefore = dev->zoom;
        dev->zoomBy(in ? cfg_zoomdelta.value : -cfg_zoomdelta.value, nullptr);
        if (dev->zoom == zoomBefore) return zoomRefused(st, in);
        point after{pointer.x, pointer.y};
        dev->deviceToLogical(&after);
        dev->scrollBy(before.x - after.x, before.y - after.y);
        st->savedZoom = dev->zoom;
        st->pg->updateTextExtents();
        afterViewChange(st, 0);
        return 0;
    }
    openDevice open(st);
    drawenv* dev = open.dev;
    if (!dev) return 1;
    // The bar's buttons keep the middle of what the window shows in the middle.
    point origin, size;
    dev->getView(&origin, &size, 0);
    point centre{origin.x + size.x / 2, origin.y + size.y / 2};
    if (s != 1 && !aboutCentre) centre = point{st->x, st->y};
    const int zoomBefore = dev->zoom;
    st->history.pushCurrent(*st, dev);
    dev->zoomBy(in ? cfg_zoomdelta.value : -cfg_zoomdelta.value, &centre);
    if (dev->zoom == zoomBefore) return zoomRefused(st, in);
    st->savedZoom = dev->zoom;
    st->pg->updateTextExtents();
    afterViewChange(st, 0);
    return 0;
}

int viewArea(schState* st) {
    if (!st || !st->pg || !st->window) return 1;
    box b;
    if (!selectionBox(st, &b)) {
        st->actionState = 15;
        showStatus(st, "Drag the mouse to select the area to zoom");
        return 0;
    }
    openDevice open(st);
    st->history.pushCurrent(*st, open.dev);
    open.dev->zoomToArea(&b);
    st->first.clear();
    st->centreX = (b.x1 + b.x2) / 2;
    st->centreY = (b.y1 + b.y2) / 2;
    afterViewChange(st, 0);
    return 0;
}

int viewPrevious(schState* st) {
    if (!st || !st->window || !st->window->device) return 1;
    openDevice open(st);
    const int changed = st->history.restorePrevious(*st, open.dev);
    afterViewChange(st, 0);
    return changed ? 0 : 1;
}

int viewEntirePage(schState* st) {
    if (!st || !st->pg || !st->window || !st->window->device) return 1;
    int w = 0, h = 0;
    st->pg->getSheetSize(&w, &h, nullptr, nullptr);
    box b{0, 0, w, h};
    openDevice open(st);
    st->history.pushCurrent(*st, open.dev);
    open.dev->zoomToArea(&b);
    afterViewChange(st, 0);
    return 0;
}

int viewPan(schState* st) {
    if (!st || !st->pg) return 1;
    st->actionState = 17;
    showStatus(st, "Select point to pan in to");
    return 0;
}

int viewRedraw(schState* st) {
    if (!st) return 1;
    repaintView(st);
    return 0;
}

// --- markers -----------------------------------------------------------------------------------------

int markerPlace(schState* st, int kind, int repeat) {
    if (!st || !st->design || !st->pg) return 1;
    const char* name = kind == 0   ? cfg_nodeMarkerName.value
                       : kind == 1 ? cfg_vDiffMarkerName.value
                                   : cfg_iMarkerName.value;
    return markerPlaceNamed(st, name, repeat);
}

int markerPlaceNamed(schState* st, const char* name, int repeat) {
    if (!st || !st->design || !st->pg || !name) return 1;
    // The program's marker libraries; a design's own lookup only when the program has none.
    symdef* symbol = nullptr;
    commandContext* program = programContext();
    if (program) program->loadPartLibraries();  // not yet loaded when the first design is untitled
    if (curlibs* markers = program ? program->markerLibraries() : nullptr; markers && !markers->libraries.empty())
        symbol = markers->findSymbol(name, false, nullptr);
    if (!symbol) symbol = st->design->findMarkerSymbol(name);
    if (!symbol) {
        errorBoxIdAppend(0, (std::string(editmsg::markerMissing) + name).c_str());
        return 1;
    }
    // A view point (voltage 'v', current 'j') is placed as a marker is.
    if (const int type = symbol->typeLetter(); type != 'e' && type != 'v' && type != 'j') {
        errorBoxIdAppend(0, (std::string(editmsg::notMarkerSymbol) + name).c_str());
        return 1;
    }
    st->dropPlacement();
    schitem* m = page::makeItemForSymbol(st->design->nextItemId(), symbol, name);
    if (!m) return 1;
    setSelectionState(m, 1);
    st->first.add(m, 0);
    st->first.refPoint = m->anchor;
    commandMemory& mem = memoryOf(st);
    if (repeat && cfg_autoRpt.value) {
        const point at{mem.lastPaste.x + cfg_autoRptX.value, mem.lastPaste.y + cfg_autoRptY.value};
        mem.lastPaste = at;
        placeSelectionBy(st, point{at.x - m->anchor.x, at.y - m->anchor.y});
        return 0;
    }
    st->actionState = 9;
    st->first.offset = point{st->x - m->anchor.x, st->y - m->anchor.y};
    const int type = static_cast<marker*>(m)->kind();
    // The placing action asks for the two sides of a pair in turn.
    st->markerSide = type == MARKER_VOLTAGEDIFF ? 1 : -1;
    if (type == MARKER_VOLTAGEDIFF) {
        mem.markerSides = 1;
        showStatus(st, "Connect first side to a pin or wire");
    } else if (type == MARKER_CURRENT || type == MARKER_DEVICE) {
        showStatus(st, "Connect to a pin on a 2,3 or 4 terminal semiconductor device");
    } else {
        showStatus(st, "Connect to a pin or wire");
    }
    return 0;
}

int markerClearAll(schState* st) {
    if (!st || !st->design || !st->pg) return 1;
    schematic* design = st->design;
    showStatus(st, editmsg::searchingMarkers);
    int removed = 0;
    for (int n = 1; n <= design->pageCount(); ++n) {
        page* pg = nullptr;
        design->getPage(n, &pg);
        const bool loadedHere = pg == nullptr;
        if (!pg) {
            if (const int rc = design->loadPage(n, &pg); rc && !pg) {
                errorBoxIdAppend(static_cast<unsigned>(rc), nullptr);
                break;
            }
        }
        std::vector<schitem*> markers;
        typedItemIter<marker> it(&pg->markers);
        for (marker* m = it.first(); m; m = it.next()) markers.push_back(m);
        if (markers.empty()) {
            if (loadedHere) design->unloadPage(n);
            continue;
        }
        // One undoable step on each page; a page read for this stays loaded with its step, so the
        // change waits in the open design for the user's save and can be undone there.
        editCommand scope("Clear Markers", pg);
        scope.begin();
        for (schitem* m : markers) {
            if (pg == st->pg) st->first.remove(m);
            if (pg->deleteInStep(m) == 0) ++removed;
        }
        scope.commit();
        scope.end();
    }
    st->first.resync(st->pg);
    showStatus(st, "");
    return removed ? 0 : 1;
}
