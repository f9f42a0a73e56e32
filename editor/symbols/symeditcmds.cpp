/*
 * Carries out edit commands on the symbol window's selection, several of them changing the symbol
 * in place and then reporting through symEdited. Copy fills the shared clipboard and delete fills
 * st->deleted with copies, while undelete hands the deleted set's own objects back to the symbol.
 * Paste and picture placing put nothing into the symbol: they load the selection with floating
 * items and set actionState, so the placing comes later. Rotate and flip share turnSelection,
 * which serves placed and floating items alike. A graphic with an entry in graphicOwners belongs
 * to a pin and is left out where the symbol's own graphics list is changed.
 */
#include "editor/symbols/symeditcmds.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/draw/layers.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/symbols/symedit.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/symstate.h"
#include "editor/window/schwnd.h"

using namespace symeditcmd;

namespace {

HWND ownerOf(const symState* st) { return st && st->window ? st->window->window : 0; }

// In these states the selected items follow the mouse, so turnSelection must erase and draw them
// with the floating calls instead of eraseItems and highlight.
bool floatingState(const symState* st) {
    const int s = st->actionState;
    return s == symeditor::stPin || s == symeditor::stPlaceFloating || s == symeditor::stPlacePasted ||
           s == symeditor::stDrag;
}

// Null when there is no symbol, no base, or a base that is not a libsymdef.
libsymdef* baseOf(const symState* st) { return st->symbol ? dynamic_cast<libsymdef*>(st->symbol->akoBase) : nullptr; }

std::string baseName(const symState* st) {
    const char* n = st->symbol ? st->symbol->akoBaseName() : nullptr;
    return n ? n : "";
}

// The highlight comes after the symbol, otherwise drawing the symbol would cover the selection's
// marks.
void redraw(symState* st) {
    if (!st->symbol) return;
    if (drawenv* dev = st->device()) st->symbol->drawPlaced(dev, symbolAnchor(*st, st->origin), 0, 0, 0, 0);
    st->selection.highlight(st, LAYER_SELECTION);
}

// Returns 0 for an empty selection and 1 for a refusal or a partial failure. The refusal check
// runs before anything is erased, so a refused turn leaves the screen as it was.
int turnSelection(symState* st, bool flip) {
    symSelection& sel = st->selection;
    theSymLibraryHost().showStatus("");
    if (sel.empty() || !st->symbol) return 0;
    if (!(flip ? sel.canMirror(st) : sel.canRotate(st))) {
        theSymLibraryHost().showStatus(flip ? flipRefused : rotateRefused);
        return 1;
    }
    const bool floating = floatingState(st);
    if (floating) sel.eraseFloating(st);
    else sel.eraseItems(st);
    // Stays unused when no rectangle is shown: mirror and rotate then get a null centre.
    point centreInSymbol;
    const point* centre = nullptr;
    if (sel.rectangleShown) {
        box r = sel.rectangle;
        if (r.x1 > r.x2) std::swap(r.x1, r.x2);
        if (r.y1 > r.y2) std::swap(r.y1, r.y2);
        point c{(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2};
        st->snapPoint(&c);
        // Maps a point about c. With c at (50,50), the point (60,50) flips to (40,50) and rotates
        // to (50,60).
        auto turn = [&](point p) {
            return flip ? point{2 * c.x - p.x, p.y} : point{c.x - (p.y - c.y), c.y + (p.x - c.x)};
        };
        // Two opposite corners are enough, but a turn can swap their order, hence the min and max
        // below. A box from (20,30) to (40,80) with its centre left at (30,55) by the snap rotates
        // to corners (55,45) and (5,65), so 20 x 50 becomes 50 x 20.
        const point a = turn(point{r.x1, r.y1}), b = turn(point{r.x2, r.y2});
        if (a.x < 0 || a.y < 0 || b.x < 0 || b.y < 0) {
            errorBox(flip ? flipAreaOut : rotateAreaOut, ownerOf(st));
            // The items were erased above, so they must be drawn again before leaving.
            if (floating) sel.drawFloating(st);
            else sel.highlight(st, LAYER_SELECTION);
            return 1;
        }
        sel.drawRect(st);  // the old mark goes
        sel.rectangle = box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        sel.drawRect(st);
        // The rectangle is in window units, while the items turn about a point in the symbol's own
        // coordinates.
        centreInSymbol = st->toSymbol(c);
        centre = &centreInSymbol;
    }
    const int failures = flip ? sel.mirror(centre, st) : sel.rotate(centre, st);
    if (failures == 1) errorBox(flip ? flipItemOff : rotateItemOff, ownerOf(st));
    else if (failures > 1) errorBox(flip ? flipSomeOff : rotateSomeOff, ownerOf(st));
    if (floating) sel.drawFloating(st);
    else sel.highlight(st, LAYER_SELECTION);
    // Called even after failures, because other items of the selection may have turned.
    symEdited(st);
    return failures ? 1 : 0;
}

// The selected graphics that are the symbol's own (not a pin's name text), in selection order.
std::vector<gprim*> ownGraphics(const symSelection& sel) {
    // graphicOwners runs parallel to graphics, index by index; a null owner marks the symbol's own
    // graphic.
    std::vector<gprim*> out;
    for (std::size_t i = 0; i < sel.graphics.size(); ++i)
        if (!sel.graphicOwners[i]) out.push_back(sel.graphics[i]);
    return out;
}

}  // namespace

symSelection& theSymClipboard() {
    static symSelection clipboard(nullptr);
    return clipboard;
}

int symCopySelection(symState* st) {
    if (!st || st->selection.empty()) return 1;
    // A new copy replaces the former contents. An empty selection has already returned, so it
    // leaves the clipboard as it was.
    theSymClipboard().discardFloating(nullptr);
    st->selection.copyTo(theSymClipboard(), st->symbol);
    return 0;
}

int symDeleteSelection(symState* st) {
    if (!st || !st->symbol || st->selection.empty()) return 0;
    symSelection& sel = st->selection;
    libsymdef* sym = st->symbol;
    if (sym->isAko()) {
        bool refused = false;
        // Walks a copy of the list, since deselecting takes entries out of the original.
        for (gprim* g : std::vector<gprim*>(sel.graphics)) {
            sel.deselectGraphic(g, st);
            refused = true;
        }
        for (pindef* p : std::vector<pindef*>(sel.pins)) {
            sel.deselectPin(p, st);
            refused = true;
        }
        for (attribute* a : std::vector<attribute*>(sel.attributes)) {
            // Only derived attributes are refused; the symbol's own attributes can be deleted even
            // when it is A Kind Of another.
            if (a->flags & ATTR_DERIVED) {
                sel.deselectAttribute(a, st);
                refused = true;
            }
        }
        if (refused) errorBox((std::string(akoText) + baseName(st)).c_str(), ownerOf(st));
    }
    // A pin's name text and attributes go only with their pin.
    for (std::size_t i = sel.graphics.size(); i-- > 0;)
        if (sel.graphicOwners[i]) sel.deselectGraphic(sel.graphics[i], st);
    // Counting down keeps the indices still to be visited valid when an entry is removed.
    for (std::size_t i = sel.attributes.size(); i-- > 0;)
        if (sel.attributeOwners[i]) sel.deselectAttribute(sel.attributes[i], st);
    // An own attribute of a kind of another symbol hides the base's attribute of that name: the
    // base's shows again once the own one is deleted.
    std::vector<attribute*> inherited;
    if (libsymdef* base = sym->isAko() ? baseOf(st) : nullptr) {
        for (attribute* a : sel.attributes) {
            if (attribute* b = a->name() ? base->attributes.findByName(a->name()) : nullptr) {
                // Cloned before the delete, while the selection still names the attributes; the
                // base keeps its own object.
                attribute* copy = b->cloneAttribute();
                copy->flags |= ATTR_DERIVED;
                inherited.push_back(copy);
            }
        }
    }
    if (sel.empty()) return 0;
    // The pointers are kept aside because the items must still be reachable for deletion once they
    // have left the symbol.
    const std::vector<gprim*> graphics = ownGraphics(sel);
    const std::vector<pindef*> pins = sel.pins;
    sel.eraseItems(st);
    st->deleted.discardFloating(st);
    // Copies must be taken before deleteFromSymbol, while the items are still in place.
    sel.copyTo(st->deleted, sym);
    sel.deleteFromSymbol(sym, st);
    // The deleted set holds copies; the items taken out of the symbol go.
    for (gprim* g : graphics) delete g;
    for (pindef* p : pins) delete p;
    sel.clear(1, st);
    symEdited(st);
    for (attribute* a : inherited) {
        sym->attributes.append(a);
        a->updateExtent();
    }
    if (!inherited.empty()) redraw(st);
    return 0;
}

int symUndelete(symState* st) {
    if (!st || !st->symbol) return 1;
    symSelection& sel = st->selection;
    // The current selection is dropped first, even when there turns out to be nothing to restore.
    sel.highlight(st, LAYER_SYMBOLS);
    sel.clear(1, st);
    symSelection& gone = st->deleted;
    if (gone.empty()) return 1;
    libsymdef* sym = st->symbol;
    if (sym->body) {
        for (std::size_t i = 0; i < gone.graphics.size(); ++i) {
            if (gone.graphicOwners[i]) continue;
            // The symbol takes over this very object, not a copy; the selection only points to it.
            sym->body->graphics.push_back(std::unique_ptr<gprim>(gone.graphics[i]));
            sel.addGraphic(gone.graphics[i], nullptr);
        }
        for (pindef* p : gone.pins) {
            sym->body->pins.add(p);
            sel.addPin(p);
        }
    }
    for (attribute* a : gone.attributes) {
        // An inherited copy shown after the delete gives way to the restored attribute.
        if (attribute* there = a->name() ? sym->attributes.findByName(a->name()) : nullptr)
            sym->attributes.deleteOne(there);
        sym->attributes.append(a);
        sel.addAttribute(a, nullptr);
    }
    // The items now belong to the symbol, so the set must let go of them without deleting them. A
    // second undelete finds it empty and returns 1.
    gone.clear(0, st);
    symEdited(st);
    redraw(st);
    return 0;
}

int symPaste(symState* st) {
    if (!st || !st->symbol) return 1;
    symSelection& sel = st->selection;
    sel.highlight(st, LAYER_SYMBOLS);
    sel.clear(1, st);
    const symSelection& clip = theSymClipboard();
    if (clip.empty()) return 1;
    // The clipboard keeps its contents, so the same items can be pasted again.
    sel.copyFrom(clip);
    point ref;
    if (!sel.graphics.empty()) sel.graphics.front()->anchorPoint(&ref);
    else if (!sel.pins.empty()) ref = point{sel.pins.front()->x, sel.pins.front()->y};
    else if (!sel.attributes.empty()) sel.attributes.front()->anchorPoint(&ref);
    // The reference point comes from the first graphic, else the first pin, else the first
    // attribute. A reference of (30,40) with the origin at (100,100) gives the anchor (130,140).
    sel.anchor = point{ref.x + st->origin.x, ref.y + st->origin.y};
    sel.displacement = point{0, 0};
    // No symEdited here, as the copies are not part of the symbol yet.
    st->actionState = symeditor::stPlacePasted;
    return 0;
}

int symRotateSelection(symState* st) { return st ? turnSelection(st, false) : 0; }
int symFlipSelection(symState* st) { return st ? turnSelection(st, true) : 0; }

// The end of the list is the front. Moving the items one by one keeps their selection order: with
// A B C D and A, C selected, the list becomes B D A C.
int symBringToFront(symState* st) {
    if (!st || !st->symbol || !st->symbol->body || st->symbol->isAko()) return 0;
    auto& list = st->symbol->body->graphics;
    for (gprim* g : ownGraphics(st->selection)) {
        auto it = std::find_if(list.begin(), list.end(), [g](const std::unique_ptr<gprim>& p) { return p.get() == g; });
        if (it == list.end()) continue;
        // Ownership moves out before the erase, which would otherwise delete the graphic.
        std::unique_ptr<gprim> held = std::move(*it);
        list.erase(it);
        list.push_back(std::move(held));
    }
    symEdited(st);
    redraw(st);
    return 0;
}

int symSendToBack(symState* st) {
    if (!st || !st->symbol || !st->symbol->body || st->symbol->isAko()) return 0;
    auto& list = st->symbol->body->graphics;
    // Kept for the deselect loop below, which changes the selection as it goes.
    const std::vector<gprim*> moved = ownGraphics(st->selection);
    for (gprim* g : moved) {
        auto it = std::find_if(list.begin(), list.end(), [g](const std::unique_ptr<gprim>& p) { return p.get() == g; });
        if (it == list.end()) continue;
        std::unique_ptr<gprim> held = std::move(*it);
        list.erase(it);
        // Each item goes in before the previous one, so the last selected ends up furthest back:
        // with C then D selected, A B C D becomes D C A B.
        list.insert(list.begin(), std::move(held));
    }
    symEdited(st);
    for (gprim* g : moved) st->selection.deselectGraphic(g, st);
    redraw(st);
    return 0;
}

int symPlacePicture(symState* st, const char* path, const char* librarySearchPath) {
    if (!st || !st->symbol || !path || !*path || st->symbolIsAko()) return 1;
    symSelection& sel = st->selection;
    sel.highlight(st, LAYER_SYMBOLS);
    // Cleared before the file is tried, so a picture that fails to load still leaves an empty
    // selection.
    sel.clear(1, st);
    std::string name = path;
    std::error_code ec;
    // The error_code form reports a bad path as false instead of throwing, and the search along
    // the library path follows.
    if (!std::filesystem::is_regular_file(name, ec)) zPicture::resolveFileName(name, librarySearchPath);
    const int format = zPicture::formatOfFile(name);  // reports an unknown format itself
    if (format == 2) return 1;
    std::unique_ptr<imagePicture> picture;
    if (format == 1) picture.reset(dibitmap::dibitmapFromFile(name, LAYER_SYMBOLS));
    else picture.reset(metafile::metafileFromFile(name, LAYER_SYMBOLS));
    if (!picture || !picture->isCreated()) return 1;
    // The floating picture is the selection's until it is placed (the placing hands it to the
    // symbol) or the mode ends (the selection's discard deletes it).
    sel.addGraphic(picture.release(), nullptr);
    sel.anchor = point{20, 20};
    sel.displacement = point{0, 0};
    st->actionState = symeditor::stPlaceFloating;
    return 0;
}
