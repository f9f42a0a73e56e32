/*
 * Runs the symbol editor's drawing, placing, properties, redraw and align commands. The shape, pin
 * and text commands empty the selection and then either set a machine state, so that the following
 * clicks do the drawing, or, with auto repeat on, add the next item at once, a fixed offset
 * further on. The text and properties commands ask through a replaceable dialog object whose
 * default answers 0, which they take as a cancel. Commands that add or restyle items report the
 * change with symEdited.
 */
#include "editor/symbols/symdrawcmds.h"

#include <memory>
#include <string>
#include <vector>

#include "editor/draw/drawenv.h"
#include "editor/draw/gprim.h"
#include "editor/draw/layers.h"
#include "editor/draw/shapes.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/sysenv.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/model/text.h"
#include "editor/symbols/symact.h"
#include "editor/symbols/symedit.h"
#include "editor/symbols/symstate.h"
#include "editor/window/schwnd.h"

using namespace symdrawcmd;

namespace {

symDrawDialogs defaultDialogs;
// A borrowed pointer: whoever installs an object must keep it alive until another is set. Null
// means the default dialogs.
symDrawDialogs* installed = nullptr;

HWND ownerOf(const symState* st) { return st && st->window ? st->window->window : 0; }

// The cast yields null when the window's action manager is of another class, and setCursor then
// does nothing.
symAct* managerOf(const symState* st) {
    return st && st->window ? dynamic_cast<symAct*>(st->window->actions()) : nullptr;
}

void setCursor(symState* st, int kind) {
    if (symAct* m = managerOf(st)) m->setCursor(kind);
}

// Repeating needs both the caller's request and the user's setting; with either missing the
// command starts by hand.
bool autoRepeat(int repeat) { return repeat && cfg_symAutoRpt.value; }
point repeatOffset() { return point{cfg_symAutoRptX.value, cfg_symAutoRptY.value}; }

// Every drawing command starts with the selection drawn normally and emptied.
void dropSelection(symState* st) {
    // The items are redrawn in the normal layer before the selection is cleared, since afterwards
    // nothing tells which ones were highlighted.
    st->selection.highlight(st, LAYER_SYMBOLS);
    st->selection.clear(1, st);
}

bool inSymbol(const symState* st, const gprim* g) {
    if (!g || !st->symbol || !st->symbol->body) return false;
    for (const auto& own : st->symbol->body->graphics)
        if (own.get() == g) return true;
    return false;
}

// The shape commands: a repeated shape is a moved copy of the current graphic of the same class.
template <class shapeClass>
int drawShape(symState* st, int repeat, int machineState) {
    if (!st || !st->symbol) return 0;
    dropSelection(st);
    // The cast finds a graphic to repeat only if it has the command's own class, so the box
    // command never repeats an arc.
    auto* current = dynamic_cast<shapeClass*>(st->currentGraphic);
    if (current && current->kind() == 2) current = nullptr;  // a picture is no box
    if (autoRepeat(repeat) && current && inSymbol(st, current) && !st->symbol->isAko()) {
        std::unique_ptr<gprim> copy(current->clone());
        point d = repeatOffset();
        copy->translate(&d);
        gprim* g = copy.get();
        st->symbol->body->graphics.push_back(std::move(copy));
        // The copy becomes the current graphic, so repeats step onward: with an offset of 10 in x,
        // a shape at 50 is followed by one at 60 and then one at 70.
        st->currentGraphic = g;
        st->selection.selectGraphic(g, st, nullptr);
        symEdited(st);
        return 0;
    }
    st->actionState = machineState;
    setCursor(st, curPencil);
    return 0;
}

void drawHighlighted(symState* st) { st->selection.highlight(st, LAYER_SELECTION); }

// 0 shape, 1 text, 2 picture (a text asked through the primitive's own kind answers 0).
int kindOf(gprim* g) { return dynamic_cast<text*>(g) ? 1 : g->kind(); }

}  // namespace

// ---- the dialogs ------------------------------------------------------------------------------------

int symDrawDialogs::addText(symState*, std::string*) { return 0; }
int symDrawDialogs::properties(symState*, int, displayInfo*, displayMask, displayMask*, displayMask*) { return 0; }

symDrawDialogs& theSymDrawDialogs() { return installed ? *installed : defaultDialogs; }

// Returns the object installed before, possibly null, so that a caller can put it back later.
symDrawDialogs* setSymDrawDialogs(symDrawDialogs* dialogs) {
    symDrawDialogs* before = installed;
    installed = dialogs;
    return before;
}

// ---- shapes -----------------------------------------------------------------------------------------

int symDrawArc(symState* st, int repeat) { return drawShape<arc>(st, repeat, symeditor::stArcFirst); }
int symDrawBox(symState* st, int repeat) { return drawShape<zrect>(st, repeat, symeditor::stBoxFirst); }
int symDrawCircle(symState* st, int repeat) { return drawShape<circle>(st, repeat, symeditor::stCircleCentre); }
int symDrawPolyline(symState* st, int repeat) { return drawShape<polyline>(st, repeat, symeditor::stPolylineFirst); }

// ---- pins and texts ---------------------------------------------------------------------------------

int symPlacePin(symState* st, int repeat) {
    if (!st || !st->symbol) return 0;
    libsymdef* sym = st->symbol;
    if (sym->isAko()) return 0;  // the pins are the base's
    dropSelection(st);
    std::string name, number;
    // These texts are used when the symbol offers no next name, so a pin never starts without one.
    if (sym->nextPinName(&name, &number) != 0 || name.empty()) {
        name = "pin1";
        number = "1";
    }
    // The last placed pin only counts while it is still one of the symbol's pins.
    pindef* last = st->lastPlacedPin;
    if (last && (!sym->body || sym->body->pins.indexOf(last) < 0)) last = nullptr;
    const int erc = last ? last->getErcType() : 'x';
    pindef* pin = nullptr;
    if (last) {
        pin = last->clone();
        pin->setName(name.c_str());
    } else {
        pin = new pindef(name.c_str(), st->pinType, number.c_str());
    }
    // The number is kept in an attribute, so the pin gets one unless it already has it, as a clone
    // may.
    if (!pin->attributes || !pin->attributes->findById(ATTR_PIN)) {
        if (!pin->attributes) pin->attributes = new attrList();
        attribute* a = attribute::attributeById(ATTR_PIN, number.c_str());
        point at{-2, 2};
        a->moveTo(&at);
        pin->attributes->append(a);
    }
    pin->setPinNumber(number.c_str());
    // An ERC attribute the pin already has is kept; otherwise the last pin's type is used, or 'x'
    // without a last pin.
    if (!pin->attributes->findById(ATTR_ERC)) pin->setErcType(erc);
    st->nextPinName = pin->getName();
    st->nextPinNumber = number;
    // The type now chosen in the state replaces the one a clone brought from the last pin.
    pin->setPinType(st->pinType, 1);
    symSelection& sel = st->selection;
    // A repeat needs a last pin because the clone still stands at that pin's place, from which the
    // offset takes it one step further.
    if (autoRepeat(repeat) && last) {
        pin->translate(repeatOffset());
        if (!sym->body) sym->body = std::make_shared<symbolBody>();
        sym->body->pins.add(pin);
        sel.addPin(pin);
        sel.anchor = repeatOffset();
        sel.displacement = point{};
        drawHighlighted(st);
        st->lastPlacedPin = pin;
        symEdited(st);
        return 0;
    }
    st->actionState = symeditor::stPin;
    point mouse{st->x, st->y};
    st->snapPoint(&mouse);
    st->clampToOrigin(&mouse);
    pin->moveTo(st->toSymbol(mouse));
    sel.addPin(pin);
    // The anchor is the same snapped and held point the pin was moved to, so the click's offset is
    // measured from the pin's real place.
    sel.anchor = mouse;
    sel.displacement = point{};
    sel.drawFloating(st);
    setCursor(st, curPencil);
    return 0;
}

int symPlaceText(symState* st, int repeat) {
    if (!st || !st->symbol) return 1;
    // Only a repeat with a remembered text skips the dialog. A cancel or an empty answer returns
    // before anything is stored or deselected.
    if (!repeat || !st->hasLastText || st->lastText.empty()) {
        std::string t = st->lastText;
        if (!theSymDrawDialogs().addText(st, &t)) return 1;
        // A text of textLimit characters or more is cut to one less than the limit.
        if (t.size() >= static_cast<std::size_t>(textLimit)) t.resize(textLimit - 1);
        if (t.empty()) return 1;
        st->lastText = t;
        st->hasLastText = true;
    }
    dropSelection(st);
    auto* item = new text(st->lastText.c_str());
    item->setLayer(LAYER_SYMTEXT);
    symSelection& sel = st->selection;
    if (autoRepeat(repeat) && !st->symbol->isAko()) {
        const point d = repeatOffset();
        // The stepped anchor is stored again so that repeats go on from it: from (100,50) with an
        // offset of (0,10) the texts land at (100,60) and (100,70).
        point at{st->lastPlaced.anchor.x + d.x, st->lastPlaced.anchor.y + d.y};
        st->lastPlaced.anchor = at;
        point p = st->toSymbol(at);
        item->moveTo(&p);
        if (!st->symbol->body) st->symbol->body = std::make_shared<symbolBody>();
        st->symbol->body->graphics.emplace_back(item);
        sel.addGraphic(item, nullptr);
        drawHighlighted(st);
        st->currentGraphic = item;
        symEdited(st);
        return 0;
    }
    sel.addGraphic(item, nullptr);
    // The text rests at symbol point 0,0 with a fixed anchor, and the displacement carries it to
    // the mouse: at (120,70) it is (100,50).
    sel.anchor = point{20, 20};
    point at{0, 0};
    item->moveTo(&at);
    sel.displacement = point{st->x - sel.anchor.x, st->y - sel.anchor.y};
    st->actionState = symeditor::stPlaceFloating;
    st->currentGraphic = item;
    sel.drawFloating(st);
    return 0;
}

// ---- properties, redraw, align ------------------------------------------------------------------------

int symGraphicsProperties(symState* st) {
    if (!st || !st->symbol || st->symbol->isAko()) return 0;
    symSelection& sel = st->selection;
    std::vector<gprim*> items;
    for (std::size_t i = 0; i < sel.graphics.size(); ++i)
        if (!sel.graphicOwners[i]) items.push_back(sel.graphics[i]);
    if (items.empty()) {
        errorBox(noGraphicsText, ownerOf(st));
        return 0;
    }
    const int kind = kindOf(items.front());
    for (gprim* g : items) {
        // All items must be of one kind, as one dialog serves them all; pictures are refused even
        // alone.
        if (kindOf(g) != kind || kind == 2) {
            errorBox(mixedKindsText, ownerOf(st));
            return 0;
        }
    }
    std::vector<displayInfo> records;
    for (gprim* g : items) records.push_back(g->display.effective());
    std::vector<const displayInfo*> pointers;
    // The pointers are taken only once records is complete, since a growing vector moves its
    // elements.
    for (const displayInfo& d : records) pointers.push_back(&d);
    displayInfo values;
    displayMask shared = 0;
    commonDisplay(&shared, pointers.data(), static_cast<int>(pointers.size()), &values);
    displayMask set = 0, inherit = 0;
    if (!theSymDrawDialogs().properties(st, kind, &values, shared, &set, &inherit)) return 0;
    drawenv* dev = st->device();
    point o = st->origin;
    for (gprim* g : items) {
        // Each item is erased in its old style before the new values go in; drawHighlighted then
        // shows them all again, still selected.
        if (dev) g->eraseAt(dev, &o, nullptr, 0, 0);
        g->applyDisplay(&values, set, inherit);
    }
    drawHighlighted(st);
    symEdited(st);
    constexpr COLORREF white = 0xFFFFFF;
    // The notice appears only if this dialog set the line colour and the line is on; the change is
    // already made by then.
    if ((set & DM_LINECOLOR) && values.LineOn && values.LineColor == white)
        infoBox(defaultCaption(), whiteOutlineText, ownerOf(st));
    return 0;
}

int symRedraw(symState* st) {
    if (!st) return 0;
    drawenv* dev = st->device();
    if (dev) {
        // The order matters: the background wipes everything, the symbol is drawn on it, and the
        // highlight and the selection rectangle go on top.
        dev->eraseBackground(nullptr);
        if (st->symbol) st->symbol->drawPlaced(dev, symbolAnchor(*st, st->origin), 0, 0, 0, 0);
    }
    drawHighlighted(st);
    if (st->selection.rectangleShown) st->selection.drawRect(st);
    return 0;
}

int symAlignSelection(symState* st, int axis) {
    // An axis other than 'h' or 'v' leaves the selection as it is.
    if (!st || st->selection.empty() || (axis != 'h' && axis != 'v')) return 0;
    st->selection.align(axis, st);
    return 0;
}
