/*
 * Holds the set of graphics, attributes and pins picked in the symbol editor, and draws, drags,
 * copies, moves, turns, aligns and deletes them as one. The set keeps plain pointers in three
 * lists; two parallel lists name the pin that owns a picked name text or pin attribute, and such
 * an item leaves the set once its pin is in it. Selected items, pin frames, handle marks and the
 * floating image appear directly on the device, mostly by inverting, so each drawing must be
 * undone by an identical one before positions or membership change. Moves and turns work in symbol
 * coordinates, limited by the symbol's origin.
 */
#include "editor/symbols/symselection.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "editor/draw/drawenv.h"
#include "editor/draw/gprim.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/symbols/symedit.h"
#include "editor/symbols/symstate.h"
#include "editor/window/schwnd.h"
#include "runtime/list2p.h"

namespace {

// Compares addresses, not contents, so a clone of a selected item does not count as selected. The
// result also serves as the index into the parallel owner list; -1 means absent.
template <class T>
int indexIn(const std::vector<T*>& v, const T* item) {
    const auto it = std::find(v.begin(), v.end(), item);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

drawenv* deviceOf(const symState* st) { return st ? st->device() : nullptr; }
// Without a state the origin falls back to (20, 20), which makes the limit used for moves (-20,
// -20).
point originOf(const symState* st) { return st ? st->origin : point{20, 20}; }
bool akoOf(const symState* st) { return st && st->symbolIsAko(); }

// The kind of a graphic: 0 shape, 1 text, 2 picture. A text answers 1 whatever its own override
// says (the base's question is asked through the graphic's base class).
int graphicKind(gprim* g) { return dynamic_cast<text*>(g) ? 1 : g->kind(); }

// The position by which an item is aligned and turned (symbol coordinates).
point positionOf(gprim* g) {
    point p;
    g->anchorPoint(&p);
    return p;
}

// The overload is picked by the static type of the pointer. An attribute passed as a gprim* would
// get this version and with it bounds relative to its anchor, so loops over attributes must keep
// the attribute* type. All three overloads normalize, because heldBack and insideRect read x1 and
// y1 as the left and top edges.
box boundsOf(gprim* g) {
    box b;
    g->getBounds(&b.x1, &b.y1, &b.x2, &b.y2);
    b.normalize();
    return b;
}

// An attribute's box as it is laid out (its own bounds are relative to its anchor).
box boundsOf(attribute* a) {
    box b;
    point zero;
    a->layout(&zero, &zero, 0, 0, &b);
    b.normalize();
    return b;
}

box boundsOf(pindef* p) {
    box b;
    p->lineBox(&b, point{}, point{}, 0, 0, 0, 0);
    b.normalize();
    return b;
}

// A move towards the left or the top reduced so that the box moved by it keeps x1 >= limit.x and
// y1 >= limit.y (a box already beyond the limit does not move further; nothing moves it the
// other way).
point heldBack(point delta, const box& b, point limit) {
    // With b.x1 = 30, limit.x = -20 and delta.x = -60 the box would land at -30, so the delta
    // becomes -50 and the box stops at -20. With b.x1 = -25 the difference is +5, and the min with
    // 0 turns that into no move instead of a push to the right.
    if (delta.x < 0 && b.x1 + delta.x < limit.x) delta.x = std::min(0, limit.x - b.x1);
    if (delta.y < 0 && b.y1 + delta.y < limit.y) delta.y = std::min(0, limit.y - b.y1);
    return delta;
}

// Touching edges count as inside. Both boxes must be normalized beforehand, or the comparisons
// mean nothing.
bool insideRect(const box& b, const box& r) { return b.x1 >= r.x1 && b.y1 >= r.y1 && b.x2 <= r.x2 && b.y2 <= r.y2; }

int snapped(int v, int grid) { return snapToGrid(v, grid); }

}  // namespace

symSelection::symSelection(schWnd* w) : window(w) {}

symSelection::~symSelection() { clear(0); }

int symSelection::hasGraphic(const gprim* g) const { return indexIn(graphics, g) >= 0 ? 1 : 0; }
int symSelection::hasAttribute(const attribute* a) const { return indexIn(attributes, a) >= 0 ? 1 : 0; }
int symSelection::hasPin(const pindef* p) const { return indexIn(pins, p) >= 0 ? 1 : 0; }

// Drawing the handles a second time with ROP_INVERT restores the pixels beneath them. The marks
// keep the drawing area positions they were drawn at, so this works even if the item or the origin
// has changed since. Without a device the marks are simply forgotten.
void symSelection::eraseMarks(symState* st) {
    if (marksShown) {
        if (drawenv* dev = deviceOf(st)) {
            const int op = dev->setRasterOp(ROP_INVERT);
            for (symHandleMark& m : marks) dev->drawHandle(&m.at, 0, 0);
            dev->setRasterOp(op);
        }
    }
    marksShown = 0;
    marks.clear();
}

// Empties the set without deleting an item: in an ordinary selection the symbol still holds them.
// Floating clones have to go through discardFloating instead, or they leak.
void symSelection::clear(int redraw, symState* st) {
    eraseMarks(st);
    graphics.clear();
    graphicOwners.clear();
    attributes.clear();
    attributeOwners.clear();
    pins.clear();
    // The rectangle is inverted away at its displaced position, so this has to come before
    // displacement is reset below.
    if (rectangleShown && redraw) drawRect(st);
    rectangleShown = 0;
    originDrag = 0;
    anchor = point{};
    displacement = point{};
}

// Keeps the rule that an item and its owner pin are not both in the set; otherwise a move would
// shift the item once with the pin and once by itself. The item and owner lists are erased at the
// same index to stay parallel, and i advances only when nothing was removed, since the next entry
// slides into place.
void symSelection::dropCarried() {
    for (std::size_t i = 0; i < graphics.size();) {
        if (graphicOwners[i] && hasPin(graphicOwners[i])) {
            graphics.erase(graphics.begin() + static_cast<long>(i));
            graphicOwners.erase(graphicOwners.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    for (std::size_t i = 0; i < attributes.size();) {
        if (attributeOwners[i] && hasPin(attributeOwners[i])) {
            attributes.erase(attributes.begin() + static_cast<long>(i));
            attributeOwners.erase(attributeOwners.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

// A graphic already in the set keeps the owner recorded the first time. The sweep is needed only
// for an owned item, because a free one cannot be carried by a pin.
void symSelection::addGraphic(gprim* g, pindef* owner) {
    if (!g) return;
    if (!hasGraphic(g)) {
        graphics.push_back(g);
        graphicOwners.push_back(owner);
    }
    if (owner) dropCarried();
}

void symSelection::addAttribute(attribute* a, pindef* owner) {
    if (!a) return;
    if (!hasAttribute(a)) {
        attributes.push_back(a);
        attributeOwners.push_back(owner);
    }
    if (owner) dropCarried();
}

void symSelection::addPin(pindef* p) {
    if (!p) return;
    if (!hasPin(p)) pins.push_back(p);
    // The new pin may own a name text or attributes picked earlier; from now on it carries them.
    dropCarried();
}

// 1 when the owner pin shows its frame for another of its items than `except`: its name text or
// an attribute of it is in the set.
int symSelection::ownerCarriesOther(const pindef* owner, const void* except) const {
    // Owner must not be null here: free items have a null owner and would match it. With `except`
    // null every item of the pin counts.
    for (std::size_t i = 0; i < graphics.size(); ++i)
        if (graphicOwners[i] == owner && graphics[i] != except) return 1;
    for (std::size_t i = 0; i < attributes.size(); ++i)
        if (attributeOwners[i] == owner && attributes[i] != except) return 1;
    return 0;
}

// One call shows the frame and the next removes it, so callers must toggle exactly when a pin
// gains its first selected item or loses its last one. An extra call leaves the screen reversed.
void symSelection::toggleOwnerFrame(symState* st, pindef* owner) {
    drawenv* dev = deviceOf(st);
    if (!dev || !owner) return;
    const int op = dev->setRasterOp(ROP_INVERT);
    owner->drawOutline(dev, originOf(st), point{}, 0, 0, 0, 0);
    dev->setRasterOp(op);
}

void symSelection::selectGraphic(gprim* g, symState* st, pindef* owner) {
    if (!g) return;
    eraseMarks(st);
    if (owner && hasPin(owner)) return;  // the pin carries the item
    // Asked before the item is added: if another item of the same pin is already selected, the
    // frame is on the screen and a second toggle would erase it.
    if (owner && !ownerCarriesOther(owner, g)) toggleOwnerFrame(st, owner);
    addGraphic(g, owner);
    point o = originOf(st);
    if (drawenv* dev = deviceOf(st)) g->drawSelected(dev, &o, nullptr);
    rebuildMarks(st);
}

void symSelection::selectAttribute(attribute* a, symState* st, pindef* owner) {
    if (!a) return;
    eraseMarks(st);
    if (owner && hasPin(owner)) return;
    if (owner && !ownerCarriesOther(owner, a)) toggleOwnerFrame(st, owner);
    addAttribute(a, owner);
    point o = originOf(st);
    // An attribute with neither a value layer nor a layer joins the set but is not drawn.
    if (drawenv* dev = deviceOf(st); dev && (a->valueLayer || a->layer)) a->drawSelected(dev, &o, nullptr);
    rebuildMarks(st);
}

void symSelection::selectPin(pindef* p, symState* st) {
    if (!p) return;
    drawenv* dev = deviceOf(st);
    const point o = originOf(st);
    // Items of this pin are selected, so its frame is showing. It is toggled off and the pin
    // redrawn in its normal layer before addPin drops those items; afterwards nothing would tell
    // that a frame was there.
    if (ownerCarriesOther(p, nullptr)) {
        toggleOwnerFrame(st, p);
        if (dev) p->draw(dev, o, point{}, 0, 0, 0, LAYER_PIN, 0, nullptr, nullptr);
    }
    addPin(p);
    if (dev) p->draw(dev, o, point{}, 0, 0, 0, LAYER_SELECTION, 0, nullptr, nullptr);
}

void symSelection::deselectGraphic(gprim* g, symState* st) {
    eraseMarks(st);
    const int i = indexIn(graphics, g);
    if (i >= 0) {
        // The owner is read before the erase, and ownerCarriesOther is asked after it, so that a
        // null `except` covers just the remaining items. The frame goes away with the last of
        // them.
        pindef* owner = graphicOwners[static_cast<std::size_t>(i)];
        graphics.erase(graphics.begin() + i);
        graphicOwners.erase(graphicOwners.begin() + i);
        point o = originOf(st);
        if (drawenv* dev = deviceOf(st)) g->draw(dev, &o, nullptr, 0, 0, 0, 0, 0, nullptr);
        if (owner && !hasPin(owner) && !ownerCarriesOther(owner, nullptr)) toggleOwnerFrame(st, owner);
    }
    rebuildMarks(st);
}

void symSelection::deselectAttribute(attribute* a, symState* st) {
    eraseMarks(st);
    const int i = indexIn(attributes, a);
    if (i >= 0) {
        pindef* owner = attributeOwners[static_cast<std::size_t>(i)];
        attributes.erase(attributes.begin() + i);
        attributeOwners.erase(attributeOwners.begin() + i);
        point o = originOf(st), zero;
        if (drawenv* dev = deviceOf(st)) a->draw(dev, &o, &zero, 0, 0, nullptr, 1);
        if (owner && !hasPin(owner) && !ownerCarriesOther(owner, nullptr)) toggleOwnerFrame(st, owner);
    }
    rebuildMarks(st);
}

void symSelection::deselectPin(pindef* p, symState* st) {
    const int i = indexIn(pins, p);
    if (i < 0) return;
    if (drawenv* dev = deviceOf(st)) p->draw(dev, originOf(st), point{}, 0, 0, 0, LAYER_PIN, 0, nullptr, nullptr);
    pins.erase(pins.begin() + i);
}

void symSelection::drawItemsNormally(symState* st) {
    drawenv* dev = deviceOf(st);
    if (!dev) return;
    point o = originOf(st), zero;
    for (gprim* g : graphics) g->draw(dev, &o, nullptr, 0, 0, 0, 0, 0, nullptr);
    for (attribute* a : attributes) a->draw(dev, &o, &zero, 0, 0, nullptr, 1);
}

// Shows the whole set as selected for LAYER_SELECTION and as normal for other layers. The owner
// frames are toggled either way, so calls have to alternate between the two, as setPinType does
// around its change.
void symSelection::highlight(symState* st, int layer, int) {
    if (layer != LAYER_SELECTION) eraseMarks(st);
    drawenv* dev = deviceOf(st);
    if (dev) {
        dev->setRasterOp(ROP_COPY);
        point o = originOf(st), zero;
        for (gprim* g : graphics) {
            if (layer == LAYER_SELECTION) g->drawSelected(dev, &o, nullptr);
            else g->draw(dev, &o, nullptr, 0, 0, 0, 0, 0, nullptr);
        }
        for (attribute* a : attributes) {
            if (layer == LAYER_SELECTION) {
                if (a->isDisplayed()) a->drawSelected(dev, &o, nullptr);
            } else {
                a->draw(dev, &o, &zero, 0, 0, nullptr, 1);
            }
        }
    }
    // Each owner is listed once even if several of its items are selected. A pin with both its
    // name and one attribute picked would otherwise be toggled twice and end up without a frame.
    std::vector<pindef*> owners;
    for (pindef* p : graphicOwners)
        if (p && std::find(owners.begin(), owners.end(), p) == owners.end()) owners.push_back(p);
    for (pindef* p : attributeOwners)
        if (p && std::find(owners.begin(), owners.end(), p) == owners.end()) owners.push_back(p);
    for (pindef* p : owners) toggleOwnerFrame(st, p);
    if (dev) {
        for (pindef* p : pins) {
            p->draw(dev, originOf(st), point{}, 0, 0, 0, LAYER_PIN, 0, nullptr, nullptr);
            if (layer == LAYER_SELECTION)
                p->draw(dev, originOf(st), point{}, 0, 0, 0, LAYER_SELECTION, 0, nullptr, nullptr);
        }
    }
    if (layer == LAYER_SELECTION) rebuildMarks(st);
}

void symSelection::rebuildMarks(symState* st) {
    if (akoOf(st)) return;
    eraseMarks(st);
    // Handles are offered for a single graphic only; a set with two or more shows none, and
    // selected pins or attributes do not matter here.
    if (graphics.size() != 1) return;
    point* pts = nullptr;
    int* kinds = nullptr;
    const int n = graphics.front()->getHandles(&pts, &kinds);
    const point o = originOf(st);
    // The handles come in symbol coordinates and are stored with the origin added, so markAt can
    // compare them directly with a drawing area point. A missing kinds array gives kind 0.
    for (int i = 0; i < n && pts; ++i)
        marks.push_back(symHandleMark{point{pts[i].x + o.x, pts[i].y + o.y}, kinds ? kinds[i] : 0});
    // getHandles hands over both arrays to the caller; delete[] on a null pointer does nothing, so
    // no test is needed.
    delete[] pts;
    delete[] kinds;
    if (drawenv* dev = deviceOf(st); dev && !marks.empty()) {
        const int op = dev->setRasterOp(ROP_INVERT);
        for (symHandleMark& m : marks) dev->drawHandle(&m.at, 0, 0);
        dev->setRasterOp(op);
        marksShown = 1;
    }
}

void symSelection::drawRect(symState* st) {
    drawenv* dev = deviceOf(st);
    if (!dev) return;
    // A copy of the displacement is snapped, so the outline jumps along the grid while the member
    // keeps the exact mouse offset. The drawing is inverted: calling again with the same
    // displacement erases it.
    point d = displacement;
    if (st) st->snapPoint(&d);
    box r{rectangle.x1 + d.x, rectangle.y1 + d.y, rectangle.x2 + d.x, rectangle.y2 + d.y};
    const int op = dev->setRasterOp(ROP_INVERT);
    dev->drawRect(&r);
    dev->setRasterOp(op);
}

// Limits the drag so the rectangle does not pass the left or top edge of the drawing area. A left
// edge at 10 with displacement.x = -25 would reach -15, so the displacement becomes -10. The
// corners may be stored in either order, hence the min.
void symSelection::correctForRectangle() {
    const int left = std::min(rectangle.x1, rectangle.x2);
    const int top = std::min(rectangle.y1, rectangle.y2);
    if (left + displacement.x < 0) displacement.x = -left;
    if (top + displacement.y < 0) displacement.y = -top;
}

int symSelection::rectContains(point p) const {
    if (!rectangleShown) return 0;
    box r = rectangle;
    r.normalize();
    return p.x >= r.x1 && p.x <= r.x2 && p.y >= r.y1 && p.y <= r.y2 ? 1 : 0;
}

// The rectangle is tested with p as given, in drawing area coordinates, while the items are tested
// with the point converted by toSymbol. Passing an already converted point would break the first
// test.
int symSelection::touches(symState* st, point p, int tolerance) const {
    if (rectContains(p)) return 1;
    point s = st ? st->toSymbol(p) : p, zero;
    for (gprim* g : graphics) {
        pickRecord r;
        if (g->hitTest(&s, tolerance, &r)) return 1;
    }
    for (attribute* a : attributes) {
        pickRecord r;
        if (a->hitTest(&s, &zero, &zero, 0, 0, &r)) return 1;
    }
    for (pindef* pin : pins) {
        int d = 0;
        if (pin->hitDistance(s, tolerance, 0, &d, nullptr)) return 1;
    }
    return 0;
}

gprim* symSelection::handleAt(symState* st, point p, int tolerance, int* kind) const {
    if (kind) *kind = 0;
    point s = st ? st->toSymbol(p) : p;
    for (gprim* g : graphics) {
        pickRecord r;
        if (!g->hitTest(&s, tolerance, &r)) continue;
        // beginResize serves as the question whether s lies on a handle: 0 means the graphic was
        // hit elsewhere, and the search goes on with the next one.
        const int k = g->beginResize(&s, 0);
        if (k == 0) continue;
        if (kind) *kind = k;
        return g;
    }
    return nullptr;
}

// Accepts a square of 2 units each way: a mark at (100, 50) answers for (102, 48) but not for
// (103, 50). The pointer leads into `marks` and dies with the next eraseMarks or rebuildMarks.
const symHandleMark* symSelection::markAt(point p) const {
    for (const symHandleMark& m : marks) {
        if (std::abs(m.at.x - p.x) <= 2 && std::abs(m.at.y - p.y) <= 2) return &m;
    }
    return nullptr;
}

// Draws the set inverted at origin plus displacement. The items' own coordinates stay unchanged
// during the drag, so the same call with the same displacement takes the image off again.
void symSelection::drawFloating(symState* st) {
    drawenv* dev = deviceOf(st);
    if (!dev) return;
    const point o = originOf(st);
    point d{o.x + displacement.x, o.y + displacement.y};
    const int op = dev->setRasterOp(ROP_INVERT);
    for (gprim* g : graphics) g->drawInverted(dev, &d, nullptr, 0, 0);
    for (pindef* p : pins) p->drawInverted(dev, d, nullptr, 0, 0);
    for (attribute* a : attributes) a->drawInverted(dev, &d, nullptr, 0, 0);
    dev->setRasterOp(op);
    if (rectangleShown) drawRect(st);
}

void symSelection::dragTo(point p, symState* st) {
    const point next{p.x - anchor.x, p.y - anchor.y};
    // While the origin is dragged, displacement holds the snapped position itself and not an
    // offset from anchor. Comparing after the snap avoids redrawing the symbol while the mouse
    // stays within one grid step.
    if (originDrag) {
        point at = p;
        if (st) st->snapPoint(&at);
        if (at.x == displacement.x && at.y == displacement.y) return;
        drawenv* dev = deviceOf(st);
        if (dev && st && st->symbol) {
            st->symbol->drawPlaced(dev, symbolAnchor(*st, displacement), 0, 0, symdef::drawErase, 0);
            st->symbol->drawPlaced(dev, symbolAnchor(*st, at), 0, 0, symdef::drawNormal, 0);
        }
        displacement = at;
        return;
    }
    if (next.x == displacement.x && next.y == displacement.y) return;
    // The old image must be erased while displacement still has its old value; swapping these
    // steps would leave a ghost behind.
    eraseFloating(st);
    displacement = next;
    drawFloating(st);
}

void symSelection::setDisplacement(const point* p) {
    // With anchor (30, 40) and p (50, 45) the displacement is (20, 5). A null point resets it to
    // zero.
    displacement = p ? point{p->x - anchor.x, p->y - anchor.y} : point{};
}

// Puts clones of the free items into the other set. Items owned by a pin are left out: a name text
// is a member of its pin, and a selected pin is cloned as a whole. The clones are not in a symbol,
// so the other set has to be placed or given to discardFloating.
void symSelection::copyTo(symSelection& other, libsymdef* symbol) const {
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        if (attributeOwners[i]) continue;
        attribute* copy = attributes[i]->cloneAttribute();
        // The copy becomes an attribute in its own right. The flag also decides in
        // discardFloating, which would not delete a copy that still had it.
        copy->flags &= ~ATTR_DERIVED;
        other.addAttribute(copy, nullptr);
    }
    other.anchor = anchor;
    other.displacement = displacement;
    other.rectangleShown = rectangleShown;
    other.rectangle = rectangle;
    if (symbol && symbol->isAko()) return;
    for (std::size_t i = 0; i < graphics.size(); ++i)
        if (!graphicOwners[i]) other.addGraphic(graphics[i]->clone(), nullptr);
    for (pindef* p : pins) other.addPin(p->clone());
}

void symSelection::copyFrom(const symSelection& other) {
    // Read before the member is overwritten below: it asks whether this set had a rectangle, not
    // the other one.
    const bool hadRectangle = rectangleShown != 0;
    gprim* lastGraphic = nullptr;
    pindef* lastPin = nullptr;
    attribute* lastAttribute = nullptr;
    for (std::size_t i = 0; i < other.graphics.size(); ++i) {
        lastGraphic = other.graphics[i]->clone();
        addGraphic(lastGraphic, other.graphicOwners[i]);
    }
    for (pindef* p : other.pins) {
        lastPin = p->clone();
        addPin(lastPin);
    }
    for (std::size_t i = 0; i < other.attributes.size(); ++i) {
        lastAttribute = new attribute(*other.attributes[i]);
        addAttribute(lastAttribute, other.attributeOwners[i]);
    }
    if (!hadRectangle) {
        // The point the mouse will hold is that of the last pin copied, else the last graphic,
        // else the last attribute. If nothing was copied, anchor stays as it was.
        if (lastPin) anchor = point{lastPin->x, lastPin->y};
        else if (lastGraphic) anchor = positionOf(lastGraphic);
        else if (lastAttribute) anchor = positionOf(lastAttribute);
    } else {
        anchor = other.anchor;
    }
    displacement = other.displacement;
    rectangleShown = other.rectangleShown;
    rectangle = other.rectangle;
}

// Takes the free items out of the symbol and empties the lists as it goes. The graphics and pins
// are no longer reachable through this set afterwards, so a caller that wants them back must note
// them before the call. For an AKO symbol, or one without a body, only the attributes are handled
// and the other lists stay filled.
void symSelection::deleteFromSymbol(libsymdef* symbol, symState* st) {
    if (!symbol) return;
    eraseMarks(st);
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        if (attributeOwners[i]) continue;
        attribute* a = attributes[i];
        // The state's shortcut pointers are reset before the item leaves the symbol, so that they
        // do not point to something that is gone. The same is done below for graphics and pins.
        if (st && st->currentGraphic == a) st->currentGraphic = nullptr;
        symbol->attributes.deleteOne(a);
    }
    attributes.clear();
    attributeOwners.clear();
    if (symbol->isAko() || !symbol->body) return;
    auto& list = symbol->body->graphics;
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        if (graphicOwners[i]) continue;
        gprim* g = graphics[i];
        if (st && st->currentGraphic == g) st->currentGraphic = nullptr;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() == g) {
                (void)it->release();  // the caller keeps it, for Undelete
                list.erase(it);
                break;
            }
        }
    }
    graphics.clear();
    graphicOwners.clear();
    pindefArray& symbolPins = symbol->body->pins;
    for (pindef* p : pins) {
        if (st && st->lastPlacedPin == p) st->lastPlacedPin = nullptr;
        const int i = symbolPins.indexOf(p);
        if (i >= 0) symbolPins.removeAt(i);
    }
    pins.clear();
}

// Deletes the items themselves, so it fits only a set of clones. Used on items still in a symbol,
// it would leave that symbol with pointers to freed memory.
void symSelection::discardFloating(symState* st) {
    eraseMarks(st);
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        // An attribute of a pin, or one still marked ATTR_DERIVED, is not this set's to free.
        if (!attributeOwners[i] && !(attributes[i]->flags & ATTR_DERIVED)) {
            if (st && st->currentGraphic == attributes[i]) st->currentGraphic = nullptr;
            delete attributes[i];
        }
    }
    // copyTo stops after the attributes for such a symbol, so graphics and pins are only dropped
    // from the lists here, not deleted.
    if (akoOf(st)) {
        clear(1, st);
        return;
    }
    for (pindef* p : pins) {
        if (st && st->lastPlacedPin == p) st->lastPlacedPin = nullptr;
        delete p;
    }
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        // The pins are already freed at this point. The owner pointer is therefore only tested for
        // null and must not be followed.
        if (graphicOwners[i]) continue;
        if (st && st->currentGraphic == graphics[i]) st->currentGraphic = nullptr;
        delete graphics[i];
    }
    graphics.clear();
    graphicOwners.clear();
    attributes.clear();
    attributeOwners.clear();
    pins.clear();
}

// Removes the items from the screen only; the lists stay as they are. Owner frames are toggled
// off, once for each pin.
void symSelection::eraseItems(symState* st) {
    eraseMarks(st);
    drawenv* dev = deviceOf(st);
    if (!dev) return;
    point o = originOf(st), zero;
    for (gprim* g : graphics) {
        g->eraseAt(dev, &o, nullptr, 0, 0);
        g->resetDisplay();
    }
    for (attribute* a : attributes) {
        a->draw(dev, &o, &zero, 0, 0, nullptr, 0);
        a->invalidate(dev, &o, &zero, 0, 0, nullptr);
    }
    std::vector<pindef*> owners;
    for (pindef* p : graphicOwners)
        if (p && std::find(owners.begin(), owners.end(), p) == owners.end()) owners.push_back(p);
    for (pindef* p : attributeOwners)
        if (p && std::find(owners.begin(), owners.end(), p) == owners.end()) owners.push_back(p);
    for (pindef* p : owners) toggleOwnerFrame(st, p);
    for (pindef* p : pins) p->erase(dev, o, point{}, 0, 0, 0, LAYER_PIN, 0, nullptr, nullptr);
}

// Rotates or mirrors the items around one centre and returns how many could not be turned. A
// failing item stays behind while the others are still turned, so a result above 0 can mean a
// partly changed set. An empty set without a centre returns 0, as does an AKO symbol.
int symSelection::turn(const point* centre, symState* st, bool mirrorIt) {
    if (akoOf(st)) return 0;
    point c;
    if (centre) c = *centre;
    else if (!attributes.empty()) c = positionOf(attributes.front());
    else if (!graphics.empty()) c = positionOf(graphics.front());
    else if (!pins.empty()) c = point{pins.front()->x, pins.front()->y};
    else return 0;
    const point o = originOf(st);
    // The lowest symbol coordinates allowed: with the origin at (20, 20) an item may reach -20,
    // which is 0 on the drawing area.
    point min{-o.x, -o.y};
    int failures = 0;
    auto turnGraphic = [&](gprim* g) {
        const int fits = mirrorIt ? g->mirrorFits(&c, nullptr, &min) : g->rotateFits(&c, nullptr, &min);
        if (!fits) {
            ++failures;
            return;
        }
        if (mirrorIt) {
            int minX = min.x;
            if (g->mirror(&c, &minX)) ++failures;
        } else if (g->rotate90(&c, 0)) {
            ++failures;
        }
    };
    for (attribute* a : attributes) turnGraphic(a);
    for (gprim* g : graphics) turnGraphic(g);
    for (pindef* p : pins) failures += mirrorIt ? p->mirror(c, min) : p->rotate90(c, min);
    return failures;
}

int symSelection::rotate(const point* centre, symState* st) { return turn(centre, st, false); }
int symSelection::mirror(const point* centre, symState* st) { return turn(centre, st, true); }

int symSelection::canTurn(symState* st, bool mirrorIt) const {
    // While items float or are dragged the answer is 1 without asking them. Otherwise one item
    // that fits is enough, and a pin always counts, so a 1 does not promise that turn will report
    // no failures.
    if (st && (st->actionState == symeditor::stPlaceFloating || st->actionState == symeditor::stPlacePasted ||
               st->actionState == symeditor::stDrag))
        return 1;
    if (empty()) return 0;
    auto fits = [mirrorIt](gprim* g) {
        return mirrorIt ? g->mirrorFits(nullptr, nullptr, nullptr) : g->rotateFits(nullptr, nullptr, nullptr);
    };
    for (attribute* a : attributes)
        if (fits(a)) return 1;
    for (gprim* g : graphics)
        if (fits(g)) return 1;
    return pins.empty() ? 0 : 1;
}

int symSelection::canRotate(symState* st) const { return canTurn(st, false); }
int symSelection::canMirror(symState* st) const { return canTurn(st, true); }

// Answers 1 when the set is shapes alone, 2 when it is texts alone, and 0 for pictures, mixed
// kinds, an empty set or one with pins or attributes. The -1 in k marks that no graphic has been
// looked at yet.
int symSelection::propertiesKind() const {
    if (!pins.empty() || !attributes.empty() || graphics.empty()) return 0;
    int k = -1;
    for (std::size_t i = 0; i < graphics.size(); ++i) {
        if (graphicOwners[i]) return 0;  // a pin's name text
        const int gk = graphicKind(graphics[i]);
        if (k < 0) k = gk;
        else if (gk != k) return 0;
    }
    return k == 0 ? 1 : k == 1 ? 2 : 0;
}

void symSelection::moveItems(symState* st, point delta, int snap) {
    const point o = originOf(st);
    const point limit{-o.x, -o.y};
    // Texts and other items can follow different grids, so two deltas are derived from the same
    // mouse move. A text and a shape moved together may therefore shift by slightly different
    // amounts.
    point gridDelta = delta, textDelta = delta;
    if (snap && st) {
        if (cfg_symStayOnGrid.value) {
            gridDelta = point{snapped(delta.x, cfg_symgridsize.value), snapped(delta.y, cfg_symgridsize.value)};
        }
        if (cfg_symTextStayOnGrid.value) {
            textDelta =
                point{snapped(delta.x, symeditor::symTextGridSize), snapped(delta.y, symeditor::symTextGridSize)};
        }
    }
    for (gprim* g : graphics) {
        // Each item is held back by its own box, so near the left or top limit one item may stop
        // while the others go on.
        point d = heldBack(graphicKind(g) == 1 ? textDelta : gridDelta, boundsOf(g), limit);
        g->translate(&d);
    }
    for (attribute* a : attributes) {
        point d = heldBack(textDelta, boundsOf(a), limit);
        a->translate(&d);
        // Once moved, the attribute has a position of its own and no longer counts as derived.
        a->flags &= ~ATTR_DERIVED;
    }
    for (pindef* p : pins) p->translate(heldBack(gridDelta, boundsOf(p), limit));
    if (rectangleShown) {
        rectangle.x1 += gridDelta.x;
        rectangle.x2 += gridDelta.x;
        rectangle.y1 += gridDelta.y;
        rectangle.y2 += gridDelta.y;
    }
    if (st) symEdited(st);
}

void symSelection::alignBy(symState* st, int axis, point ref) {
    const point o = originOf(st);
    const point limit{-o.x, -o.y};
    // Axis 'v' changes x alone, other values y alone. With ref (40, 10) an item at (55, 30) gets
    // (-15, 0) for 'v' and (0, -20) otherwise.
    auto deltaFor = [&](point at) { return axis == 'v' ? point{ref.x - at.x, 0} : point{0, ref.y - at.y}; };
    for (attribute* a : attributes) {
        point d = heldBack(deltaFor(positionOf(a)), boundsOf(a), limit);
        a->translate(&d);
        a->flags &= ~ATTR_DERIVED;
    }
    if (!akoOf(st)) {
        for (gprim* g : graphics) {
            point d = heldBack(deltaFor(positionOf(g)), boundsOf(g), limit);
            g->translate(&d);
        }
        for (pindef* p : pins) p->translate(heldBack(deltaFor(point{p->x, p->y}), boundsOf(p), limit));
    }
    if (st) symEdited(st);
}

void symSelection::align(int axis, symState* st) {
    const bool ako = akoOf(st);
    if (ako && attributes.empty()) return;
    bool found = false;
    point ref;
    auto consider = [&](point p) {
        // For 'v' the topmost item gives the reference, otherwise the leftmost. The strict
        // comparison keeps the first one on a tie, in the order attributes, graphics, pins. The
        // test of `found` lets the first point in, since ref has no meaningful value before it.
        const bool better = axis == 'v' ? p.y < ref.y : p.x < ref.x;
        if (!found || better) ref = p;
        found = true;
    };
    for (attribute* a : attributes) consider(positionOf(a));
    if (!ako) {
        for (gprim* g : graphics) consider(positionOf(g));
        for (pindef* p : pins) consider(point{p->x, p->y});
    }
    if (!found) return;
    alignBy(st, axis, ref);
}

// Reports the type of the first selected pin, else of the first pin owning a selected item, else
// the state's current type.
int symSelection::pinType(const symState* st) const {
    if (!pins.empty()) return pins.front()->getPinType();
    for (pindef* p : graphicOwners)
        if (p) return p->getPinType();
    for (pindef* p : attributeOwners)
        if (p) return p->getPinType();
    return st ? st->pinType : 'n';
}

void symSelection::setPinType(symState* st) {
    if (!st || akoOf(st)) return;
    const int s = st->actionState;
    const bool floating = s == symeditor::stPin || s == symeditor::stPlaceFloating || s == symeditor::stPlacePasted ||
                          s == symeditor::stDrag;
    // The set is taken off the screen while the pins still have their old type; an inverted image
    // disappears only when exactly the same thing is drawn again.
    if (floating) eraseFloating(st);
    else highlight(st, LAYER_SYMBOLS);
    // Picking just a pin's name or attribute also changes that pin. Each pin is listed once,
    // however many of its items are selected.
    std::vector<pindef*> targets = pins;
    for (pindef* p : graphicOwners)
        if (p && std::find(targets.begin(), targets.end(), p) == targets.end()) targets.push_back(p);
    for (pindef* p : attributeOwners)
        if (p && std::find(targets.begin(), targets.end(), p) == targets.end()) targets.push_back(p);
    for (pindef* p : targets) p->setPinType(st->pinType, 1);
    if (!targets.empty()) symEdited(st);
    if (floating) drawFloating(st);
    else highlight(st, LAYER_SELECTION);
}

// Returns 0 on success and 1 when the old item is not in the set. The owner entry at the same
// index is kept, and the old item is not deleted.
int symSelection::replaceGraphic(gprim* oldItem, gprim* newItem) {
    const int i = indexIn(graphics, oldItem);
    if (i < 0) return 1;
    graphics[static_cast<std::size_t>(i)] = newItem;
    return 0;
}

int symSelection::replaceAttribute(attribute* oldItem, attribute* newItem) {
    const int i = indexIn(attributes, oldItem);
    if (i < 0) return 1;
    attributes[static_cast<std::size_t>(i)] = newItem;
    return 0;
}

// Adds what lies fully inside r, in symbol coordinates, without drawing anything. The result is
// the net change of count(), so items that were already selected add nothing.
int symSelection::selectInRect(libsymdef* symbol, box r) {
    if (!symbol) return 0;
    r.normalize();
    const int before = count();
    if (symbol->body) {
        for (auto& g : symbol->body->graphics)
            if (g->insideBox(&r)) addGraphic(g.get(), nullptr);
        for (int i = 0; i < symbol->body->pins.count(); ++i) {
            pindef* p = symbol->body->pins.pinAt(i);
            if (p->insideBox(r)) {
                addPin(p);
                // An enclosed pin brings its name and attributes along, so these are looked at
                // only for pins that are not wholly inside.
                continue;
            }
            // The name is a member of the pin and not an object of its own. Passing p as owner is
            // what keeps the deleting and copying methods from treating it as a free graphic.
            if (p->name.isShown() && p->name.str && *p->name.str && p->name.insideBox(&r)) addGraphic(&p->name, p);
            if (!p->attributes) continue;
            for (list2pNode* n = p->attributes->head; n; n = n->next) {
                attribute* a = p->attributes->at(n);
                if (a && a->isDisplayed() && insideRect(boundsOf(a), r)) addAttribute(a, p);
            }
        }
    }
    for (list2pNode* n = symbol->attributes.head; n; n = n->next) {
        attribute* a = symbol->attributes.at(n);
        if (a && a->isDisplayed() && insideRect(boundsOf(a), r)) addAttribute(a, nullptr);
    }
    return count() - before;
}
