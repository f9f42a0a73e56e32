/*
 * Runs a table-driven state machine that turns window events into selecting, dragging, reshaping,
 * zooming and panning on one symbol definition. An event and the current state pick a row. The
 * row's action works on the shared symState, and its return value decides whether the row's next
 * state is applied. The selection object in that state carries the anchor, displacement and
 * rectangle from the action that starts a gesture to those that continue, finish or cancel it.
 * Hovering prepares a later drag by remembering the handle under the mouse. Installed handlers and
 * hooks replace or extend the built-in behaviour.
 */
#include "editor/symbols/symact.h"
#include "editor/symbols/symservices.h"

#include <cstdlib>
#include <map>
#include <string>

#include "editor/draw/devices/window.h"
#include "editor/draw/gprim.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/sysenv.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/symbols/symedit.h"
#include "editor/window/schwnd.h"
#include "platform/base/window.h"
#include "platform/base/winmsg.h"

using namespace symeditor;

namespace {

// Built on first call, so handlers can be installed even during static initialisation. The table
// is shared by all symAct objects, not held per window.
std::map<unsigned, symActionHandler>& handlers() {
    static std::map<unsigned, symActionHandler> table;
    return table;
}

// The cursor kind of a handle kind.
int cursorOfHandle(int kind) {
    switch (kind) {
    case 0:
    case 1: return curSizeWE;
    case 2:
    case 3: return curSizeNS;
    case 4:
    case 7: return curSizeNWSE;
    case 5:
    case 6: return curSizeNESW;
    default: return curSizeAll;
    }
}

// Keeps the cursor hidden for the lifetime of a scope, so that each hide is matched by a show on
// whichever path leaves it. The manager is looked up again at the end and may be null both times.
struct hiddenCursor {
    hiddenCursor() {
        if (cursorMgr* c = cursorMgr::current()) c->hide();
    }
    ~hiddenCursor() {
        if (cursorMgr* c = cursorMgr::current()) c->show();
    }
};

}  // namespace

// Empty functions are erased, not stored, so an entry found in the table is callable. Both
// runAction and the count test in event rely on that.
void setSymActionHandler(unsigned action, symActionHandler handler) {
    if (handler) handlers()[action] = std::move(handler);
    else handlers().erase(action);
}

void clearSymActionHandlers() { handlers().clear(); }

symSelectionCommands& theSymSelectionCommands() {
    static symSelectionCommands commands;
    return commands;
}

symAct::symAct(schWnd* w) : st(w), window(w) {}

symAct::~symAct() = default;

// ---- dispatch -----------------------------------------------------------------------------------

int symAct::event(int code, point* at) {
    // Both flags are read before the action and compared afterwards, so the title is refreshed
    // when an action changes one of them, not on each mouse move.
    const int libraryWas = st.libraryModified();
    const int symbolWas = st.symbolModified();
    // The row is chosen from the state before the action runs. An action may set actionState
    // itself, but if it returns 0 and the row has a nonzero next state, that state overwrites it.
    const symTransitionRow* row =
        findSymbolTransition(static_cast<unsigned>(st.actionState), static_cast<unsigned>(code));
    if (!row) return 0;
    // Actions get a local copy, so one that alters its point doesn't alter the caller's.
    point p = at ? *at : point{};
    // A remembered handle turns the drag start into a reshape, but an installed handler for this
    // action takes precedence and then the handle is left untouched.
    if (row->action == actBeginDrag && pendingHandle && !handlers().count(actBeginDrag)) {
        const point handle = *pendingHandle;
        // Forgotten before it is tried, so one hover can start at most one reshape.
        pendingHandle.reset();
        point h = handle;
        // On success reshapeStart has already set the machine state for the handle kind, so the
        // row's next state must not be applied.
        if (reshapeStart(&h) == 0) {
            // The handle names no graphic (any more): the press drags the selection instead.
            if (beginDrag(&p) == 0 && row->next != 0) st.actionState = static_cast<int>(row->next);
        }
    } else if (row->action == actStateOnly) {
        if (row->next != 0) st.actionState = static_cast<int>(row->next);
    } else if (runAction(row->action, &p) == 0 && row->next != 0) {
        st.actionState = static_cast<int>(row->next);
    }
    if (st.libraryModified() != libraryWas || st.symbolModified() != symbolWas) updateTitle();
    return 0;
}

int symAct::runAction(unsigned action, point* at) {
    // Installed handlers are looked up first, which is how they replace a built-in action of the
    // same number.
    if (auto it = handlers().find(action); it != handlers().end()) return it->second(*this, at);
    switch (action) {
    case actSelect: return selectAt(at);
    case actToggle: return toggleAt(at);
    case actDragTo: return dragToPoint(at);
    case actDrop: return drop(at);
    case actBeginDrag: return beginDrag(at);
    case actSelectInBox: return selectInBox(at);
    case actCancelBox: return cancelBox(at);
    case actStretchBox: return stretchBox(at);
    case actZoomOrPan: return zoomOrPan(at);
    case actCancelViewMode: return cancelViewMode(at);
    case actCancelDrag: return cancelDrag(at);
    case actProperties: return selectionProperties(at);
    case actBeginBox: return beginBox(at);
    case actDeselect: return deselectAt(at);
    case actHover: return hover(at);
    default:
        // An action of the drawing modes that nobody installed, or a number naming no action.
        setCursor(curArrow);
        return 0;
    }
}

void symAct::setCursor(int kind) {
    // The kind is remembered even when there is no cursor manager to show it.
    cursorKind = kind;
    if (cursorMgr* c = cursorMgr::current()) c->setKind(kind);
}

// ---- hit test and selection ---------------------------------------------------------------------

symHit symAct::hitAt(point windowPoint) {
    symHit hit;
    libsymdef* sym = st.symbol;
    if (!sym) return hit;
    const point s = st.toSymbol(windowPoint);
    const int gravity = cfg_gravity.value;
    // The largest 32-bit signed value stands for "nothing found", so a real distance compares as
    // nearer.
    constexpr long far = 2147483647L;

    // The attribute under the point: its text holds the point.
    pindef* attrOwner = nullptr;
    attribute* attr = sym->findTextAt(s, &attrOwner, nullptr);
    const long attrDistance = attr ? 0 : far;

    // The graphic nearest within gravity: from the last drawn to the first, then the pins' names.
    gprim* graphic = nullptr;
    pindef* graphicOwner = nullptr;
    long graphicDistance = far;
    if (sym->body) {
        auto& list = sym->body->graphics;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            pickRecord r;
            // hitTest takes a pointer to a modifiable point, so each graphic is given a fresh copy
            // of the tested point.
            point q = s;
            if (!(*it)->hitTest(&q, gravity, &r)) continue;
            // A negative or unset rank counts as distance 0, a direct hit. Because the comparison
            // below is strict and the list is walked backwards, the graphic drawn last wins among
            // equals.
            const long d = r.rank < 0 || r.rank == pickUnset ? 0 : r.rank;
            if (d < graphicDistance) {
                graphicDistance = d;
                graphic = it->get();
            }
        }
        for (int i = 0; i < sym->body->pins.count(); ++i) {
            pindef* pin = sym->body->pins.pinAt(i);
            const int d = pin->nameDistance(&s, point{}, point{}, 0, 0);
            // A name text must be strictly nearer than the best graphic so far, so a free graphic
            // wins a tie. Negative distances are skipped as no hit.
            if (d < 0 || d > gravity || d >= graphicDistance) continue;
            graphicDistance = d;
            graphic = &pin->name;
            graphicOwner = pin;
        }
    }

    // The pin nearest within gravity.
    pindef* pin = nullptr;
    long pinDistance = far;
    if (sym->body) {
        for (int i = 0; i < sym->body->pins.count(); ++i) {
            pindef* candidate = sym->body->pins.pinAt(i);
            int d = 0;
            // Among pins at equal distance the first in the list is kept.
            if (!candidate->hitDistance(s, gravity, 0, &d, nullptr) || d >= pinDistance) continue;
            pinDistance = d;
            pin = candidate;
        }
    }

    if (attr && attrDistance < graphicDistance && attrDistance < pinDistance) {
        hit.kind = symHit::anAttribute;
        hit.attr = attr;
        hit.pin = attrOwner;
    } else if (graphic && graphicDistance < pinDistance) {
        hit.kind = symHit::aGraphic;
        hit.graphic = graphic;
        hit.pin = graphicOwner;
    } else if (pin) {
        hit.kind = symHit::aPin;
        hit.pin = pin;
    }
    return hit;
}

// Returns 0 for a hit of no kind, so deselectAt needs no separate test for empty space.
int symAct::isSelected(const symHit& hit) const {
    switch (hit.kind) {
    case symHit::anAttribute: return st.selection.hasAttribute(hit.attr);
    case symHit::aGraphic: return st.selection.hasGraphic(hit.graphic);
    case symHit::aPin: return st.selection.hasPin(hit.pin);
    default: return 0;
    }
}

void symAct::selectHit(const symHit& hit) {
    // Lives until the function returns, so the cursor stays hidden through the drawing and the
    // change notification as well.
    hiddenCursor hidden;
    switch (hit.kind) {
    case symHit::anAttribute: st.selection.selectAttribute(hit.attr, &st, hit.pin); break;
    case symHit::aGraphic: st.selection.selectGraphic(hit.graphic, &st, hit.pin); break;
    case symHit::aPin: st.selection.selectPin(hit.pin, &st); break;
    default: break;
    }
    symSelectionChanged(&st);
}

void symAct::clearSelection() {
    symSelection& sel = st.selection;
    // Must be read before the set is emptied. Clearing an already empty selection sends no change
    // notification.
    const bool had = !sel.empty();
    sel.highlight(&st, LAYER_SYMBOLS);
    sel.clear(1, &st);
    if (had) symSelectionChanged(&st);
}

// A press on empty space clears the selection, and a press on an unselected item makes it the only
// one selected. Each path returns 0, so the row's next state follows even after a miss.
int symAct::selectAt(point* at) {
    if (!st.symbol || !at) return 0;
    const symHit hit = hitAt(*at);
    if (hit.kind == symHit::none) {
        clearSelection();
        return 0;
    }
    if (isSelected(hit)) return 0;  // a following drag moves the whole selection
    clearSelection();
    selectHit(hit);
    return 0;
}

// Unlike selectAt, this leaves the other selected items alone, and a miss changes nothing.
int symAct::toggleAt(point* at) {
    if (!st.symbol || !at) return 0;
    const symHit hit = hitAt(*at);
    if (hit.kind == symHit::none) return 0;
    if (!isSelected(hit)) {
        selectHit(hit);
        return 0;
    }
    switch (hit.kind) {
    case symHit::anAttribute: st.selection.deselectAttribute(hit.attr, &st); break;
    case symHit::aGraphic: st.selection.deselectGraphic(hit.graphic, &st); break;
    default: st.selection.deselectPin(hit.pin, &st); break;
    }
    symSelectionChanged(&st);
    return 0;
}

int symAct::deselectAt(point* at) {
    if (!st.symbol || !at) return 0;
    const symHit hit = hitAt(*at);
    if (!isSelected(hit)) return 0;
    switch (hit.kind) {
    case symHit::anAttribute: st.selection.deselectAttribute(hit.attr, &st); break;
    case symHit::aGraphic: st.selection.deselectGraphic(hit.graphic, &st); break;
    default: st.selection.deselectPin(hit.pin, &st); break;
    }
    symSelectionChanged(&st);
    return 0;
}

int symAct::selectionProperties(point*) {
    symSelectionCommands& commands = theSymSelectionCommands();
    const symSelection& sel = st.selection;
    // Kind 1 goes only to the graphics command. If that one isn't installed nothing runs, and the
    // change command isn't tried in its place.
    if (sel.propertiesKind() == 1) {
        if (commands.graphicsProperties) commands.graphicsProperties(st);
    } else if (commands.change) {
        commands.change(st);
    }
    return 0;
}

int symAct::hover(point* at) {
    symSelection& sel = st.selection;
    if (sel.empty() || !at) return 0;
    // Handle marks are tested before the selection itself, so a mark lying on a selected item
    // offers the reshape instead of the move.
    if (const symHandleMark* mark = sel.markAt(*at)) {
        // Stores the mark's own position, not the mouse's, because reshapeStart later uses this
        // point to look the handle up again.
        pendingHandle = std::make_unique<point>(mark->at);
        setCursor(cursorOfHandle(mark->kind));
        cursorChanged = true;
        return 0;
    }
    if (sel.touches(&st, *at, cfg_gravity.value)) {
        pendingHandle.reset();
        if (!st.symbolIsAko()) {
            setCursor(curMove4);
            cursorChanged = true;
        }
        return 0;
    }
    pendingHandle.reset();
    // The flag limits the reset to cursors set by this function, so moving over empty space
    // doesn't replace a cursor set elsewhere with the arrow.
    if (cursorChanged) {
        setCursor(curArrow);
        cursorChanged = false;
    }
    return 0;
}

// ---- dragging -----------------------------------------------------------------------------------

int symAct::beginDrag(point* at) {
    symSelection& sel = st.selection;
    // The press point decides what is dragged. The point passed in is where the mouse has got to
    // since, and is used only for the first movement and the box's far corner.
    const point press{st.x, st.y};
    const point p = at ? *at : press;
    if (st.symbolIsAko()) {
        // The pins and graphics come from the base symbol and must not change.
        bool removed = false;
        // Counts down so that removing an entry doesn't shift those still to be visited. Only
        // attributes owned by a pin are dropped; the symbol's own attributes stay selected and can
        // be dragged.
        for (std::size_t i = sel.attributes.size(); i-- > 0;) {
            if (sel.attributeOwners[i]) {
                sel.deselectAttribute(sel.attributes[i], &st);
                removed = true;
            }
        }
        while (!sel.graphics.empty()) {
            sel.deselectGraphic(sel.graphics.back(), &st);
            removed = true;
        }
        while (!sel.pins.empty()) {
            sel.deselectPin(sel.pins.back(), &st);
            removed = true;
        }
        // Removing anything refuses this whole drag, even if attributes of the symbol remain
        // selected. Those can be dragged by a later press.
        if (removed) {
            const char* base = st.symbol->akoBaseName();
            const std::string text = std::string(akoNoModifyText) + (base ? base : "");
            cursorMgr* c = cursorMgr::current();
            // The message needs a visible cursor. It is hidden again afterwards only if it was
            // hidden before.
            const bool hidden = c && !c->isVisible();
            if (hidden) c->show();
            errorBox(text.c_str(), window ? window->window : 0);
            if (hidden) c->hide();
            if (window) window->leftButtonUp(0, 0, 0);
            return 1;
        }
    }
    bool startDrag = false;
    if (sel.rectangleShown && sel.rectContains(press)) {
        sel.displacement = point{};
        sel.drawFloating(&st);
        startDrag = true;
    } else {
        const symHit hit = hitAt(press);
        if (hit.kind != symHit::none && isSelected(hit)) {
            sel.displacement = point{};
            if (hit.kind != symHit::aPin) sel.drawFloating(&st);
            startDrag = true;
        }
    }
    if (!startDrag) {
        const int gravity = cfg_gravity.value;
        // The press must be within gravity on both axes. With gravity 5 and the origin at (100,
        // 100), a press at (104, 97) takes the origin and one at (106, 100) doesn't.
        if (std::abs(press.x - st.origin.x) <= gravity && std::abs(press.y - st.origin.y) <= gravity) {
            sel.originDrag = 1;
            // For an origin drag the displacement holds a window position, not an offset: drop
            // stores it as the new origin and cancelDrag erases the symbol there.
            sel.displacement = st.origin;
        } else {
            point q = p;
            beginBox(&q);
            return 1;  // the machine stays in state 23, set by the box
        }
    }
    sel.anchor = press;
    sel.dragTo(p, &st);
    return 0;
}

int symAct::reshapeStart(point* at) {
    symSelection& sel = st.selection;
    if (!at) return 0;
    int kind = 0;
    // The handle is looked up while the selection still exists, since clearing comes next. A
    // failed lookup returns before anything is changed, which lets event fall back to beginDrag
    // with the selection intact.
    gprim* g = sel.handleAt(&st, *at, cfg_gravity.value, &kind);
    if (!g) return 0;
    sel.highlight(&st, LAYER_SYMBOLS);
    if (sel.rectangleShown) sel.drawRect(&st);
    sel.clear(0, &st);
    // The state owns this clone and the reshape is drawn with it, while st.reshaped merely points
    // at the graphic in the symbol.
    st.reshapeCopy.reset(g->clone());
    st.reshaped = g;
    st.setReshapeState(kind);
    if (drawenv* dev = st.device()) {
        point o = st.origin;
        st.reshapeCopy->eraseAt(dev, &o, nullptr, 0, 0);
        st.reshapeCopy->drawRubberBand(dev, &o);
    }
    return 1;
}

int symAct::dragToPoint(point* at) {
    if (at) st.selection.dragTo(*at, &st);
    return 0;
}

int symAct::drop(point*) {
    symSelection& sel = st.selection;
    if (!sel.originDrag) sel.eraseFloating(&st);
    if (sel.rectangleShown) sel.correctForRectangle();
    if (sel.originDrag) {
        sel.originDrag = 0;
        if (sel.displacement.x != 0 || sel.displacement.y != 0) {
            // Clamped first so that the origin can't lie left of or above the window's zero, then
            // snapped. A displacement of (-12, 47) reaches snapPoint as (0, 47).
            point o{std::max(0, sel.displacement.x), std::max(0, sel.displacement.y)};
            st.snapPoint(&o);
            st.origin = o;
            sel.highlight(&st, LAYER_SELECTION);
            // Everything drawn hangs from the origin: the whole window shows anew.
            symShowAnew(&st);
        }
        sel.anchor = sel.displacement = point{};
        return 0;
    }
    // A drag that ended where it began returns before moveItems, so it doesn't count as an edit.
    if (sel.displacement.x == 0 && sel.displacement.y == 0) {
        sel.anchor = point{};
        return 0;
    }
    // The move is an edit: the door damages where the items were and where they are.
    sel.moveItems(&st, sel.displacement, 1);
    sel.anchor = sel.displacement = point{};
    sel.highlight(&st, LAYER_SELECTION);
    if (sel.rectangleShown) sel.drawRect(&st);
    return 0;
}

int symAct::cancelDrag(point*) {
    symSelection& sel = st.selection;
    if (sel.originDrag) {
        if (drawenv* dev = st.device(); dev && st.symbol) {
            // The symbol is erased at the dragged place and drawn again at st.origin, which still
            // holds the old place because only drop stores a new one.
            st.symbol->drawPlaced(dev, symbolAnchor(st, sel.displacement), 0, 0, symdef::drawErase, 0);
            st.symbol->drawPlaced(dev, symbolAnchor(st, st.origin), 0, 0, symdef::drawNormal, 0);
        }
        sel.originDrag = 0;
    } else {
        sel.eraseFloating(&st);
    }
    sel.anchor = sel.displacement = point{};
    sel.highlight(&st, LAYER_SELECTION);
    if (sel.rectangleShown) sel.drawRect(&st);
    return 0;
}

// ---- the selection rectangle --------------------------------------------------------------------

int symAct::beginBox(point* at) {
    symSelection& sel = st.selection;
    const point press{st.x, st.y};
    const point p = at ? *at : press;
    sel.anchor = press;
    // Choosing an area to zoom to leaves the selection alone. Otherwise a plain press empties it,
    // and Shift keeps it.
    if (st.actionState != stZoomAreaWait) {
        if (!(schWnd::keyFlags & MK_SHIFT)) {
            sel.highlight(&st, LAYER_SYMBOLS);
            sel.clear(1, &st);
        } else if (sel.rectangleShown) {
            sel.drawRect(&st);  // erased; the selection stays and the new rectangle adds to it
        }
    }
    // The rectangle runs from the press to the point the drag has reached.
    sel.rectangle = box{press.x, press.y, p.x, p.y};
    sel.displacement = point{};
    sel.rectangleShown = 1;
    // Needed when beginDrag calls this directly and returns 1 to keep the state. Run from the
    // table, the 0 returned here lets the row's next state replace it.
    st.actionState = stSelectBox;
    sel.drawRect(&st);
    return 0;
}

int symAct::stretchBox(point* at) {
    symSelection& sel = st.selection;
    if (!at) return 0;
    // Drawing the rectangle a second time removes it, so the old outline must be drawn before its
    // corners change. Otherwise it would stay on the screen.
    if (sel.rectangleShown) sel.drawRect(&st);
    // Only the second corner follows the mouse; the first stays at the press. The corners may
    // therefore be in reverse order, and selectInBox and zoomOrPan normalise a copy before using
    // it.
    sel.rectangle.x2 = at->x;
    sel.rectangle.y2 = at->y;
    sel.rectangleShown = 1;
    sel.drawRect(&st);
    return 0;
}

int symAct::selectInBox(point*) {
    symSelection& sel = st.selection;
    if (!st.symbol || !sel.rectangleShown) return 0;
    box r = sel.rectangle;
    r.normalize();
    // Items are stored relative to the drawing origin. With the origin at (50, 50), a window
    // rectangle from (80, 60) to (120, 90) becomes (30, 10) to (70, 40).
    box inSymbol{r.x1 - st.origin.x, r.y1 - st.origin.y, r.x2 - st.origin.x, r.y2 - st.origin.y};
    if (sel.selectInRect(st.symbol, inSymbol) == 0) return 0;  // the rectangle stays shown
    sel.drawRect(&st);
    sel.anchor = sel.displacement = point{};
    // The normalised rectangle stays shown around the new selection, so a later press inside it
    // drags everything selected.
    sel.rectangle = r;
    sel.highlight(&st, LAYER_SELECTION);
    sel.drawRect(&st);
    symSelectionChanged(&st);
    return 0;
}

int symAct::cancelBox(point*) {
    symSelection& sel = st.selection;
    if (sel.rectangleShown) {
        sel.drawRect(&st);
        sel.rectangleShown = 0;
    }
    if (window) window->clearStatus();
    return 0;
}

// ---- zoom and pan -------------------------------------------------------------------------------

int symAct::zoomOrPan(point* at) {
    drawenv* dev = st.device();
    point p = at ? *at : point{};
    if (dev) {
        // Saved before the view changes, so the history receives the view being left.
        st.history.pushCurrent(st, dev);
        const int delta = cfg_symZoomdelta.value;
        // One action serves all the view modes. It can still tell them apart because event applies
        // the next state only after the action has returned.
        switch (st.actionState) {
        case stZoomIn: dev->zoomBy(delta, &p); break;
        case stZoomOut: dev->zoomBy(-delta, &p); break;
        case stPan: dev->zoomBy(0, &p); break;
        case stZoomAreaBox:
            if (st.selection.rectangleShown) {
                box r = st.selection.rectangle;
                r.normalize();
                // Taken off the screen before the zoom, while the device still has the scale it
                // was drawn with.
                st.selection.drawRect(&st);
                st.selection.rectangleShown = 0;
                dev->zoomToArea(&r);
                st.selection.highlight(&st, LAYER_SYMBOLS);
                st.selection.clear(0, &st);
            }
            break;
        default: break;
        }
    }
    {
        // The inner block ends the hiding as soon as the redraw is done, before the arrow cursor
        // is set.
        hiddenCursor hidden;
        symShowAnew(&st);
    }
    setCursor(curArrow);
    if (window) {
        window->updateScrollBars();
        window->clearStatus();
    }
    return 0;
}

int symAct::cancelViewMode(point*) {
    setCursor(curArrow);
    if (window) window->clearStatus();
    return 0;
}

// ---- window services ----------------------------------------------------------------------------

int symAct::keyDown(int vk) {
    if (vk == VK_ESCAPE) {
        point p{st.x, st.y};
        // Esc uses the table rows of the right button's release, so what it cancels depends on the
        // current machine state.
        return event(evRightUp, &p);
    }
    return keyHandler ? keyHandler(*this, vk) : 0;
}

int symAct::paint(box* area) { return symPaint(*this, area); }

void symAct::updateTitle() {
    if (titleHandler) titleHandler(*this);
}

// Without a handler the answer is 1, so the window closes without asking.
int symAct::queryClose(int withCancel) { return closeHandler ? closeHandler(*this, withCancel) : 1; }

int symAct::autoSave() { return autosaveHandler ? autosaveHandler(*this) : 0; }
