/*
 * Runs the Change command on a symbol's selection by letting a dialog edit a clone of each item
 * and copying the clone back only when the dialog returns 1. Pins, texts and attributes are
 * handled in three passes that share the selection's parallel item and owner lists, with tests
 * that leave a pin to the later pass when its name or attributes are selected too. The dialogs are
 * replaceable, and the defaults accept nothing. The selection's drawing is removed before the
 * passes and restored after them, and the symbol is reported as edited once at the end.
 */
#include "editor/symbols/symchange.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "editor/draw/layers.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/model/text.h"
#include "editor/symbols/symact.h"
#include "editor/symbols/symedit.h"
#include "editor/symbols/symstate.h"

namespace {

symChangeDialogs defaultDialogs;
// Not owned here. Null means that the default dialogs are in use.
symChangeDialogs* installed = nullptr;

// In these states the selection is drawn floating instead of highlighted, so symEditChange must
// erase and redraw it in that form.
bool floatingState(const symState* st) {
    const int s = st->actionState;
    return s == symeditor::stPin || s == symeditor::stPlaceFloating || s == symeditor::stPlacePasted ||
           s == symeditor::stDrag;
}

bool ownsSelectedAttribute(const symSelection& sel, const pindef* pin) {
    return std::find(sel.attributeOwners.begin(), sel.attributeOwners.end(), pin) != sel.attributeOwners.end();
}

bool nameSelected(const symSelection& sel, const pindef* pin) {
    return std::find(sel.graphicOwners.begin(), sel.graphicOwners.end(), pin) != sel.graphicOwners.end();
}

void refreshPinTexts(pindef* pin) {
    // A pin may have no attribute list at all. Extents are recomputed because the text or its look
    // may have changed with the assignment.
    if (!pin->attributes) return;
    for (auto* n = pin->attributes->head; n; n = n->next)
        if (attribute* a = pin->attributes->at(n)) a->updateExtent();
}

// The free text takes the edited copy's look and text; an orientation other than the four letters
// becomes "h".
void takeText(text* t, const text* copy) {
    const int o = copy->orient;
    const int orient = (o == 'd' || o == 'h' || o == 'u' || o == 'v') ? o : 'h';
    // The text keeps its own anchor, so an edit never moves it. A null string is stored as an
    // empty one.
    t->setPlacement(copy->layer, t->anchor.x, t->anchor.y, orient, copy->hJust, copy->vJust, copy->size,
                    copy->str ? copy->str : "");
}

// Shown in its value layer or its name layer (not the layers' visibility of the moment).
bool hasDisplayLayer(const attribute* a) {
    int v = 0, n = 0, o = 0, h = 0, vj = 0;
    long size = 0;
    // getDisplay fills in all six values, but only the value layer and the name layer matter here.
    a->getDisplay(&v, &n, &o, &h, &vj, &size);
    return v != 0 || n != 0;
}

}  // namespace

// The default dialogs return 0, which the command treats as cancelled, so nothing changes until
// others are installed.
int symChangeDialogs::changePin(symState*, pindef*, const std::string&, libsymdef*) { return 0; }
int symChangeDialogs::changeText(symState*, text*, int) { return 0; }
int symChangeDialogs::changeAttribute(symState*, attribute*, int) { return 0; }

symChangeDialogs& theSymChangeDialogs() { return installed ? *installed : defaultDialogs; }

// Returns the previous pointer so that a caller can put it back later. Passing null returns to the
// defaults. The caller keeps ownership and must keep the object alive while it is installed.
symChangeDialogs* setSymChangeDialogs(symChangeDialogs* dialogs) {
    symChangeDialogs* before = installed;
    installed = dialogs;
    return before;
}

void installSymChangeCommand() {
    theSymSelectionCommands().change = [](symState& st) { symEditChange(&st); };
}

void symEditChange(symState* st) {
    if (!st || !st->symbol) return;
    symSelection& sel = st->selection;
    symChangeDialogs& dlg = theSymChangeDialogs();
    const int ako = st->symbolIsAko();
    const bool floating = floatingState(st);
    if (floating) sel.eraseFloating(st);
    else sel.highlight(st, LAYER_SYMBOLS);
    bool changed = false;

    // Whole pins whose name text and attributes are not selected on their own.
    for (pindef* pin : std::vector<pindef*>(sel.pins)) {
        // Such a pin is left to the passes below, so the same pin's dialog doesn't open again for
        // its name or attributes.
        if (nameSelected(sel, pin) || ownsSelectedAttribute(sel, pin)) continue;
        std::unique_ptr<pindef> copy(pin->clone());
        // For a symbol of another's kind the dialog still opens, but its result is dropped, so the
        // values can be looked at and not changed.
        if (dlg.changePin(st, copy.get(), st->nextPinNumber, st->symbol) != 1 || ako) continue;
        pin->assign(*copy);
        refreshPinTexts(pin);
        changed = true;
    }

    // Texts: a pin's name text (its pin's dialog, unless the pin's attributes come later), or a
    // free text.
    for (std::size_t i = 0; i < sel.graphics.size(); ++i) {
        gprim* g = sel.graphics[i];
        if (pindef* pin = sel.graphicOwners[i]) {
            if (ownsSelectedAttribute(sel, pin)) continue;
            std::unique_ptr<pindef> copy(pin->clone());
            if (dlg.changePin(st, copy.get(), st->nextPinNumber, st->symbol) != 1 || ako) continue;
            // The name text is a member of the pin, so the selection's pointer to it stays valid
            // after the assignment.
            pin->assign(*copy);
            refreshPinTexts(pin);
            changed = true;
            if (pin->name.layer == 0 && !floating) {  // the name is no longer shown
                sel.graphics.erase(sel.graphics.begin() + static_cast<long>(i));
                sel.graphicOwners.erase(sel.graphicOwners.begin() + static_cast<long>(i));
                // The next entry has moved into this index, so the loop must visit it again. At
                // index 0 the unsigned value wraps round and the loop's increment brings it back
                // to 0.
                --i;
            }
            continue;
        }
        auto* t = dynamic_cast<text*>(g);
        // Graphics other than texts have no dialog in this command and are passed over.
        if (!t) continue;
        std::unique_ptr<gprim> copyItem(t->clone());
        auto* copy = dynamic_cast<text*>(copyItem.get());
        if (!copy || dlg.changeText(st, copy, ako) != 1 || ako) continue;
        takeText(t, copy);
        changed = true;
    }

    // Attributes: one dialog for each run of attributes of the same pin; the selection moves to
    // the pin's new attributes of the same names, and drops those no longer shown.
    for (std::size_t i = 0; i < sel.attributes.size();) {
        pindef* pin = sel.attributeOwners[i];
        if (!pin) {
            attribute* a = sel.attributes[i];
            std::unique_ptr<attribute> copy(a->cloneAttribute());
            copy->flags &= ~ATTR_DERIVED;
            if (dlg.changeAttribute(st, copy.get(), ako) == 1 && !ako) {
                a->copyFrom(copy.get(), 1);
                a->updateExtent();
                changed = true;
                if (!hasDisplayLayer(a)) {
                    sel.attributes.erase(sel.attributes.begin() + static_cast<long>(i));
                    sel.attributeOwners.erase(sel.attributeOwners.begin() + static_cast<long>(i));
                    // No increment here, because the erased entry's successor now has this index.
                    continue;
                }
            }
            ++i;
            continue;
        }
        // With the owners A, A, B and i at 0, end becomes 2: one dialog covers both attributes of
        // A, and B gets its own.
        std::size_t end = i;
        while (end < sel.attributes.size() && sel.attributeOwners[end] == pin) ++end;
        std::unique_ptr<pindef> copy(pin->clone());
        if (dlg.changePin(st, copy.get(), st->nextPinNumber, st->symbol) != 1 || ako) {
            i = end;
            continue;
        }
        // Names are kept as strings because the attributes themselves are replaced by the
        // assignment. They are checked in the edited copy, so an attribute that was deleted or is
        // no longer shown isn't selected again.
        std::vector<std::string> names;
        for (std::size_t k = i; k < end; ++k) {
            const char* n = sel.attributes[k]->name();
            attribute* edited = n && copy->attributes ? copy->attributes->findByName(n) : nullptr;
            if (edited && hasDisplayLayer(edited)) names.push_back(n);
        }
        // The old attributes go with the assignment: their entries leave the set first.
        sel.attributes.erase(sel.attributes.begin() + static_cast<long>(i),
                             sel.attributes.begin() + static_cast<long>(end));
        sel.attributeOwners.erase(sel.attributeOwners.begin() + static_cast<long>(i),
                                  sel.attributeOwners.begin() + static_cast<long>(end));
        pin->assign(*copy);
        refreshPinTexts(pin);
        changed = true;
        std::size_t at = i;
        for (const std::string& n : names) {
            if (attribute* now = pin->attributes ? pin->attributes->findByName(n.c_str()) : nullptr) {
                // Both lists get their entry at the same index, which keeps each attribute paired
                // with its owner and the names in their earlier order.
                sel.attributes.insert(sel.attributes.begin() + static_cast<long>(at), now);
                sel.attributeOwners.insert(sel.attributeOwners.begin() + static_cast<long>(at), pin);
                ++at;
            }
        }
        // Continues behind the entries just inserted, so the same pin isn't offered again. If the
        // run began at 1 and one of two names was found, the next index is 2.
        i = at;
    }

    if (changed) symEdited(st);
    if (floating) sel.drawFloating(st);
    else sel.highlight(st, LAYER_SELECTION);
}
