// Attributes and Pin List (see attrlistdlg.h).
#include "editor/dialogs/attrlistdlg.h"

#include "editor/dialogs/dlgpattern.h"
#include "editor/dialogs/libentrynames.h"
#include "editor/dialogs/questions.h"
#include "editor/draw/layers.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/nameutil.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "platform/base/nocase.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

using namespace dlglayout;
using namespace libentry;

namespace {

// Rows are counted from the list head, so row 2 is the third node. This matches the list box only
// because fillList adds one row per node in the same order; filtering or sorting there would make
// this return the wrong attribute. A null list, a negative row or a row past the end gives null.
attribute* attributeAt(attrList* list, int row) {
    if (!list || row < 0) return nullptr;
    int i = 0;
    for (list2pNode* n = list->head; n; n = n->next, ++i)
        if (i == row) return list->at(n);
    return nullptr;
}

// The buffer holds 1024 bytes including the terminator, which bounds the length of a name or value
// read from the form.
std::string longField(dialog& d, int id) {
    char buffer[1024];
    d.getItemText(id, buffer, sizeof buffer);
    return buffer;
}

// strtol reads leading digits and ignores the rest, so "12abc" gives 12. An empty field, "abc",
// "0" and "-5" all give the fallback, so the result is below 1 only if the fallback is.
long sizeField(dialog& d, int id, long fallback) {
    char buffer[100];
    d.getItemText(id, buffer, sizeof buffer);
    const long n = std::strtol(buffer, nullptr, 10);
    return n >= 1 ? n : fallback;
}

// The callers append the result at once to a pin's attribute list, which then owns it.
attribute* newHiddenAttribute(int id, const char* value) {
    attribute* a = attribute::attributeById(id, value, LAYER_ATTRIBUTES);
    a->resetDisplay();  // shown on no layer
    return a;
}

}  // namespace

// Turns the chosen radio button into the pair of layers an attribute stores, where layer 0 means
// that part is not shown. With LAYER_TEXT1, attrNameOnly gives value layer 0 and name layer
// LAYER_TEXT1. optionOf is the inverse, so a new option needs a case in both.
void layersOf(int option, int layer, int* valueLayer, int* nameLayer) {
    switch (option) {
    case attrValueOnly:
        *valueLayer = layer;
        *nameLayer = 0;
        break;
    case attrNameOnly:
        *valueLayer = 0;
        *nameLayer = layer;
        break;
    case attrBoth:
        *valueLayer = layer;
        *nameLayer = layer;
        break;
    // The "only if defined" condition has no flag of its own: it is carried by the name layer, and
    // the chosen layer applies to the value alone.
    case attrBothIfDefined:
        *valueLayer = layer;
        *nameLayer = LAYER_VALUEDEF;
        break;
    default:
        *valueLayer = 0;
        *nameLayer = 0;
        break;
    }
}

// LAYER_VALUEDEF has to be tested first. Later in the chain, a value layer together with that name
// layer would already have been taken for attrBoth, and the condition would be lost on the next
// save.
int optionOf(int valueLayer, int nameLayer) {
    if (nameLayer == LAYER_VALUEDEF) return attrBothIfDefined;
    if (valueLayer && nameLayer) return attrBoth;
    if (valueLayer) return attrValueOnly;
    return nameLayer ? attrNameOnly : attrNone;
}

// The layers on which saveAttribute accepts an attribute with no predefined layer without asking.
bool freeTextLayer(int layer) {
    return layer == LAYER_ATTRIBUTES || layer == LAYER_TEXT1 || layer == LAYER_TEXT2 || layer == LAYER_TEXT3 ||
           layer == LAYER_TEXT4;
}

// ---- Attributes -------------------------------------------------------------------------------------

mgrAlist::mgrAlist(attributeHolder* holder, libsymdef* owner) : dlgMgr(0), holder_(holder), owner_(owner) {
    setTemplate("DLGALIST");
}

// Rebuilds the rows from the list after each change, because a row is only text and does not
// follow its attribute. A null value shows as "name=" with nothing after it.
void mgrAlist::fillList() {
    listFill(attrRows, nullptr, 0, 0);
    if (!holder_->list) return;
    for (list2pNode* n = holder_->list->head; n; n = n->next) {
        const attribute* a = holder_->list->at(n);
        listAddString(attrRows, (std::string(a->name()) + "=" + (a->value ? a->value : "")).c_str());
    }
    // A negative selected_ leaves the rebuilt list without a selection, as after the last
    // attribute has been deleted.
    if (selected_ >= 0) listSetCurSel(attrRows, selected_);
}

// The form starts ready for a new attribute rather than showing an existing one: name and value
// are blank, the size is the holder's default and nothing is displayed. Pressing OK straight away
// therefore closes without a question, since apply treats an empty name as nothing to save.
int mgrAlist::initDialog() {
    setItemText(attrName, "");
    setItemText(attrValue, "");
    setItemText(attrSize, std::to_string(holder_->size).c_str());
    checkItem(attrChangeable);
    checkItem(attrNone);
    fillList();
    fillOrientations(this, 0, attrOrientation);
    fillHorizontalJust(this, 0, attrHorizontal);
    fillVerticalJust(this, 0, attrVertical);
    fillLayers(this, LAYER_ATTRIBUTES, attrLayer);
    focusItem(attrName);
    return 0;
}

// Finds the layer on which an attribute of this name normally goes and reports through
// `predefined` whether the name dictates it. An unknown name gets LAYER_ATTRIBUTES with
// `predefined` false, which makes saveAttribute apply its looser layer rule.
int mgrAlist::defaultLayerOf(const std::string& name, bool* predefined) {
    *predefined = true;
    // Tested ahead of the table, so "pin" in any case gets LAYER_PINNO whatever the table holds
    // for it.
    if (plat::equalNoCase(name, "pin")) return LAYER_PINNO;
    const int id = predefinedIdOf(name.c_str());
    if (id >= 0) return predefinedRow(id).layer;
    *predefined = false;
    return LAYER_ATTRIBUTES;
}

// The loop needs the radio ids to run without gaps from attrValueOnly to attrNone; showAttribute
// relies on the same. With no button checked the answer is attrNone.
int mgrAlist::chosenOption() {
    for (int id = attrValueOnly; id <= attrNone; ++id)
        if (isItemChecked(id)) return id;
    return attrNone;
}

// Loads one attribute into the form. A row without an attribute leaves the form and selected_ as
// they were.
void mgrAlist::showAttribute(int row) {
    attribute* a = attributeAt(holder_->list, row);
    if (!a) return;
    selected_ = row;
    int valueLayer = 0, nameLayer = 0, o = 0, h = 0, v = 0;
    long size = 0;
    a->getDisplay(&valueLayer, &nameLayer, &o, &h, &v, &size);
    setItemText(attrName, a->name());
    setItemText(attrValue, a->value ? a->value : "");
    setItemText(attrSize, std::to_string(size).c_str());
    const int option = optionOf(valueLayer, nameLayer);
    for (int id = attrValueOnly; id <= attrNone; ++id)
        if (id == option) checkItem(id);
        else uncheckItem(id);
    if (a->flags & ATTR_RELATIVE) checkItem(attrKeepRotation);
    else uncheckItem(attrKeepRotation);
    if (a->flags & ATTR_CHANGEABLE) checkItem(attrChangeable);
    else uncheckItem(attrChangeable);
    bool predefined = false;
    // An attribute whose value is not displayed has value layer 0, which is no choice in the
    // combo. Its normal layer is offered instead, ready for when the user turns the display on.
    fillLayers(this, valueLayer ? valueLayer : defaultLayerOf(a->name(), &predefined), attrLayer);
    struct pick {
        int which;
        const choiceCode* table;
        int letter;
        int id;
    };
    // Each entry ties a combo to its code table and the attribute's stored letter, so the three
    // are handled alike.
    for (const pick& p : {pick{listOrientations, orientationCodes, o, attrOrientation},
                          pick{listHorizontal, horizontalCodes, h, attrHorizontal},
                          pick{listVertical, verticalCodes, v, attrVertical}}) {
        // A letter missing from the table selects row 0. The row goes into both lists[] and the
        // combo because shownDiffersFrom reads lists[] while saveAttribute reads the combo;
        // setting just one would make the two disagree.
        const int r = codeRow(p.table, p.letter);
        lists[p.which].selected = r >= 0 ? r : 0;
        comboSetCurSel(p.id, lists[p.which].selected);
    }
}

// Compares the form with a stored attribute, so that OK asks about saving only when there is
// something to save. The display options are first converted to layers, as saving would do. A null
// value equals an empty field, and an unusable size counts as the holder's default. The layer
// comes from the recorded choice, so the caller refreshes lists[listLayers] first.
bool mgrAlist::shownDiffersFrom(const attribute* a) {
    int valueLayer = 0, nameLayer = 0;
    layersOf(chosenOption(), layerFromChoice(), &valueLayer, &nameLayer);
    const bool changeable = isItemChecked(attrChangeable) != 0;
    const bool keep = isItemChecked(attrKeepRotation) != 0;
    const std::string value = longField(*this, attrValue);
    return valueLayer != a->valueLayer || nameLayer != a->layer || changeable != ((a->flags & ATTR_CHANGEABLE) != 0) ||
           keep != ((a->flags & ATTR_RELATIVE) != 0) || !plat::equalNoCase(value, a->value ? a->value : "") ||
           sizeField(*this, attrSize, holder_->size) != a->size ||
           letterAt(listOrientations, lists[listOrientations].selected) != a->orient ||
           letterAt(listHorizontal, lists[listHorizontal].selected) != a->hJust ||
           letterAt(listVertical, lists[listVertical].selected) != a->vJust;
}

// Answers 0 when there is nothing it can store, 1 when stored and 2 when the user backed out of
// the layer question. Only 2 makes apply keep the dialog open.
int mgrAlist::saveAttribute() {
    const std::string name = namePart(longField(*this, attrName).c_str());
    if (name.empty() || name.find('=') != std::string::npos || !holder_->list) return 0;
    bool predefined = false;
    const int defaultLayer = defaultLayerOf(name, &predefined);
    lists[listLayers].selected = comboCurSel(attrLayer);
    const int option = chosenOption();
    int layer = layerFromChoice();
    // A layer is questioned only if something will be displayed. "pin" on LAYER_TEXT1 asks because
    // its name has a predefined layer; an unknown name on LAYER_TEXT1 passes as free text; an
    // unknown name on LAYER_PINNO asks because that layer is not a free one.
    if (option != attrNone && layer != defaultLayer && (predefined || !freeTextLayer(layer))) {
        const std::string message = resText(predefined ? msgPredefinedLayer : msgSystemLayer);
        const std::string caption = resText(msgChangeAttributes);
        const int answer = mgrYNC(message.c_str(), caption.c_str()).ask(window);
        // Neither Yes nor No means the user backed out. The list has not been touched at this
        // point, so leaving here needs no undo.
        if (answer != answerYes && answer != answerNo) return 2;
        if (answer == answerNo) {
            // No means "save, but on the normal layer". The combo is refilled too, so the form
            // shows the layer that is actually stored.
            fillLayers(this, defaultLayer, attrLayer);
            layer = defaultLayer;
        }
    }
    int valueLayer = 0, nameLayer = 0;
    layersOf(option, layer, &valueLayer, &nameLayer);

    // The typed name decides between changing and adding, not the highlighted row. Showing "A",
    // typing "B" over the name and saving leaves "A" alone and adds "B", or changes a "B" that
    // already exists.
    attribute* a = holder_->list->findByName(name.c_str());
    if (a) {
        a->flags &= ~ATTR_DERIVED;  // an inherited attribute becomes the symbol's own
    } else {
        a = attribute::attributeByName(name.c_str(), "");
        a->flags |= ATTR_ELSEWHERE;
        // The offset grows by 10 with each addition, so attributes added in the same dialog do not
        // share an anchor.
        placed_ += 10;
        a->anchor = point{0, placed_};
        holder_->list->append(a);
    }
    // Looked up again because a new attribute goes to the end, and a changed one need not be the
    // highlighted row. fillList then highlights the saved one.
    selected_ = holder_->list->indexOf(a);
    a->setValue(longField(*this, attrValue).c_str());
    if (isItemChecked(attrChangeable)) a->flags |= ATTR_CHANGEABLE;
    else a->flags &= ~ATTR_CHANGEABLE;
    if (isItemChecked(attrKeepRotation)) a->flags |= ATTR_RELATIVE;
    else a->flags &= ~ATTR_RELATIVE;
    a->setDisplay(valueLayer, nameLayer, letterAt(listOrientations, comboCurSel(attrOrientation)),
                  letterAt(listHorizontal, comboCurSel(attrHorizontal)),
                  letterAt(listVertical, comboCurSel(attrVertical)), sizeField(*this, attrSize, holder_->size));
    fillList();
    return 1;
}

// Deletes by the name in the field, not by the highlighted row. The answer is 0 in every case,
// because deleting never closes the dialog.
int mgrAlist::deleteAttribute() {
    const std::string name = namePart(longField(*this, attrName).c_str());
    attribute* a = holder_->list ? holder_->list->findByName(name.c_str()) : nullptr;
    if (!a) {
        errorBoxId(msgNoSuchAttribute, window);
        return 0;
    }
    // An inherited attribute belongs to the base symbol. Saving it first clears this flag and
    // makes it an override, which can then be deleted to get the base's version back.
    if (a->flags & ATTR_DERIVED) {
        errorBoxId(msgAkoAttribute, window);
        return 0;
    }
    // Without an owner, as when a pin's attributes are edited, there is no base to fall back on
    // and the attribute is simply removed.
    const auto* base = owner_ ? dynamic_cast<const libsymdef*>(owner_->akoBase) : nullptr;
    if (const attribute* inherited = base ? base->attributes.findByName(a->name()) : nullptr) {
        // The override ends: the base's attribute shows through again.
        a->copyFrom(inherited, 1);
        // Marks it as inherited again, so another delete is refused until saveAttribute overrides
        // it once more.
        a->flags |= ATTR_DERIVED;
    } else {
        const int row = holder_->list->indexOf(a);
        holder_->list->deleteOne(a);
        if (selected_ >= holder_->list->count() || (row >= 0 && selected_ > row))
            selected_ = holder_->list->count() - 1;
    }
    fillList();
    // Blank fields keep a following OK from offering to save the attribute just deleted, since its
    // name would no longer be found in the list.
    setItemText(attrName, "");
    setItemText(attrValue, "");
    return 0;
}

// A nonzero answer lets the dialog close. Save and Delete answer 0 whatever their outcome, so the
// user can go on with further attributes.
int mgrAlist::apply(int id) {
    switch (id) {
    case attrRows: showAttribute(listCurSel(attrRows)); return 0;
    case attrLayer: lists[listLayers].selected = comboCurSel(attrLayer); return 0;
    case attrOrientation: lists[listOrientations].selected = comboCurSel(id); return 0;
    case attrHorizontal: lists[listHorizontal].selected = comboCurSel(id); return 0;
    case attrVertical: lists[listVertical].selected = comboCurSel(id); return 0;
    case attrSave: saveAttribute(); return 0;
    case attrDelete: deleteAttribute(); return 0;
    case IDCANCEL: return 1;
    case IDOK: break;
    default: return 0;
    }
    const std::string name = namePart(longField(*this, attrName).c_str());
    if (name.empty()) return 1;
    // Recorded here because the comparison below takes the layer from lists[], not from the combo.
    lists[listLayers].selected = comboCurSel(attrLayer);
    const attribute* a = holder_->list ? holder_->list->findByName(name.c_str()) : nullptr;
    // A name not yet in the list always counts as an unsaved change; a known one only when the
    // form differs from it.
    if (a && !shownDiffersFrom(a)) return 1;
    const std::string message = resText(msgSaveAttribute);
    const std::string caption = resText(msgSaveCaption);
    const int answer = mgrYNC(message.c_str(), caption.c_str()).ask(window);
    // No drops just what is pending in the form. Changes already made with Save or Delete stay in
    // the list.
    if (answer == answerNo) return 1;
    if (answer != answerYes) {
        bringToFront();
        return 0;
    }
    // Backing out of the layer question returns the user to the form with the entry still there.
    return saveAttribute() == 2 ? 0 : 1;
}

int mgrAlist::onCommand(int id, WPARAM code, LPARAM lParam) {
    // While busy is set the base class takes the command, so none of the cases below can change
    // the attributes.
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    switch (id) {
    case attrRows:
        // List boxes and combos send other notifications as well; only a changed selection is
        // acted on.
        if (code == LBN_SELCHANGE) apply(id);
        return 0;
    case attrOrientation:
    case attrHorizontal:
    case attrVertical:
    case attrLayer:
        if (code == CBN_SELCHANGE) apply(id);
        return 0;
    case attrSave:
    case attrDelete: apply(id); return 0;
    case IDOK:
    case IDCANCEL: return apply(id) ? closeWith(*this, id) : 0;
    default: return 0;
    }
}

// ---- Pin List ------------------------------------------------------------------------------------

mgrPlist::mgrPlist(pinFormRecord* record, pindefArray* copies, libsymdef* symbol)
    : dlgMgr(0), record_(record), copies_(copies), symbol_(symbol) {
    setTemplate("DLGPLIST");
    // The record and the dialog work on the same copied pins, which belong to the caller.
    record_->pins = copies_;
    // The nets of the hidden pins as they are now, for Cancel to put back.
    for (int i = 0; copies_ && i < copies_->count(); ++i) {
        // One entry per copied pin, in the same order, since restoreImplicitPins looks them up by
        // index. A pin that is visible or has no implicit attribute gets an empty optional to keep
        // the positions aligned.
        const pindef* pin = copies_->pinAt(i);
        const attribute* a = pin && pin->hidden && symbol_ ? symbol_->findImplicitPinAttr(pin->getName()) : nullptr;
        savedNets_.push_back(a ? std::optional<std::string>(a->value ? a->value : "") : std::nullopt);
    }
    // These are the flags of the symbol's own pins, not of the copies, and are indexed by the
    // symbol's pin order.
    if (const pindefArray* pins = symbol_ ? symbol_->pinArray() : nullptr)
        for (int i = 0; i < pins->count(); ++i) savedHidden_.push_back(pins->pinAt(i)->hidden);
}

// Refilling drops the highlight, so the caller says which row to select afterwards.
void mgrPlist::fillNames(int select) {
    listFill(pinListNames, nullptr, 0, 0);
    for (int i = 0; copies_ && i < copies_->count(); ++i) listAddString(pinListNames, copies_->pinAt(i)->getName());
    listSetCurSel(pinListNames, select);
}

int mgrPlist::initDialog() {
    if (copies_ && copies_->count() > 0) showPin(copies_->pinAt(0), symbol_, this, record_, 1);
    // The pins of such a symbol come from its base and storePin does not store them, so there is
    // nothing for OK to confirm.
    if (symbol_ && symbol_->isAko()) disableItem(IDOK);
    fillNames(0);
    focusItem(pinFormName);
    return 0;
}

// Moves the form into the record and the pin. Answers 0, with a message and the focus on the name,
// if the name is empty or has blanks; both checks come before any change, so a refusal leaves the
// pin as it was. `editable` false leaves the pin's type, hidden state and net alone. `renamed` may
// be empty and is called only when the name changed.
int storePinForm(dialog& d, pinFormRecord* record, pindef* pin, symdef* symbol, bool editable,
                 const std::function<void()>& renamed) {
    char name[pinFormRecord::textSize];
    d.getItemText(pinFormName, name, sizeof name);
    if (!name[0]) {
        errorBoxId(msgPinNameRequired, d.window);
        d.focusItem(pinFormName);
        return 0;
    }
    if (int message = checkNoBlanks(name)) {
        errorBoxId(static_cast<unsigned>(message), d.window);
        d.focusItem(pinFormName);
        return 0;
    }
    if (std::strcmp(name, pin->getName()) != 0) {
        // The net of a hidden pin is filed in the symbol under the pin's name. The entry has to go
        // while the pin still answers the old name, or it would stay behind; the new name gets its
        // entry further down.
        if (pin->hidden) symbol->setImplicitPin(pin->getName(), "", true);
        pin->setName(name);
        if (renamed) renamed();
    }
    std::snprintf(record->name, sizeof record->name, "%s", name);
    if (!pin->attributes) pin->attributes = new attrList;
    attrList& attrs = *pin->attributes;

    d.getItemText(pinFormNumber, record->pinNumber, sizeof record->pinNumber);
    // Clearing the number empties an existing attribute but does not create one for a pin that
    // never had it.
    if (attribute* a = attrs.findById(ATTR_PIN)) {
        if (!plat::equalNoCase(a->value, record->pinNumber)) a->setValue(record->pinNumber);
    } else if (record->pinNumber[0]) {
        attrs.append(attribute::attributeById(ATTR_PIN, record->pinNumber, LAYER_ATTRIBUTES));
    }

    const char erc[2] = {record->erc, 0};
    if (attribute* a = attrs.findById(ATTR_ERC)) a->setValue(erc);
    else attrs.append(newHiddenAttribute(ATTR_ERC, erc));

    // A pin that is not modelled is stored as 'u', whatever mode the float combo still shows.
    const char floatMode[2] = {record->modelled ? record->floatMode : 'u', 0};
    if (attribute* a = attrs.findById(ATTR_FLOAT)) a->setValue(floatMode);
    else if (!(record->modelled && floatMode[0] == floatCodes[0].letter))
        attrs.append(newHiddenAttribute(ATTR_FLOAT, floatMode));

    if (editable) {
        d.getItemText(pinFormNet, record->net, sizeof record->net);
        // The symbol's implicit entry and the pin's flag change together: a hidden pin has an
        // entry with its net, a visible one has none.
        if (record->hidden) {
            symbol->setImplicitPin(name, record->net, false);
            pin->hidden = 1;
        } else {
            pin->hidden = 0;
            symbol->setImplicitPin(name, "", true);
        }
        pin->type = record->type;
    }

    d.getItemText(pinFormSize, record->size, sizeof record->size);
    pin->name.setLayer(record->nameLayer ? LAYER_PINNAME : 0);
    const char o = record->orientation;
    // Only 'd', 'h', 'u' and 'v' are kept as orientations; any other letter becomes 'h'.
    pin->name.orient = (o == 'd' || o == 'h' || o == 'u' || o == 'v') ? o : 'h';
    pin->name.hJust = record->horizontal;
    pin->name.vJust = record->vertical;
    const long size = std::strtol(record->size, nullptr, 10);
    // An empty, non-numeric, zero or negative size becomes 100.
    pin->name.size = size >= 1 ? size : 100;
    return 1;
}

// Stores the form into the current pin. `selectAfter` is the row to highlight if a rename forces
// the names to be refilled: when the user is moving from row 2 to row 5, current_ is still 2 but
// row 5 must stay highlighted.
int mgrPlist::storePin(int selectAfter) {
    pindef* pin = copies_ ? copies_->pinAt(current_) : nullptr;
    // An AKO symbol's pins are its base's: shown, never stored.
    if (!pin || !symbol_ || symbol_->isAko()) return 1;
    return storePinForm(*this, record_, pin, symbol_, true, [&] { fillNames(selectAfter); });
}

int mgrPlist::editPinAttributes() {
    // The form is stored first, so the attribute list starts from what the user sees. A refused
    // name keeps the list from opening.
    if (!storePin(current_)) return 0;
    pindef* pin = copies_ ? copies_->pinAt(current_) : nullptr;
    if (!pin) return 0;
    editPinFormAttributes(this, this, record_, pin, symbol_, attributeDefaults);
    return 1;
}

// Edits clones of the pin's attributes in the Attributes dialog. On OK the clones replace the
// originals and the form is shown anew; otherwise they are freed and the pin keeps its list.
// Answers 1 only after OK.
int editPinFormAttributes(dlgMgr* owner, mgrUtils* form, pinFormRecord* record, pindef* pin, symdef* symbol,
                          const attributeHolder& defaults) {
    auto* copies = new attrList;
    if (pin->attributes)
        for (list2pNode* n = pin->attributes->head; n; n = n->next)
            copies->append(pin->attributes->at(n)->cloneAttribute());
    // The form's float mode, number and ERC letter are written into the clones, so the dialog
    // opens with the current choices even if the pin does not hold them yet.
    const char floatMode[2] = {record->modelled ? record->floatMode : 'u', 0};
    if (attribute* a = copies->findById(ATTR_FLOAT)) a->setValue(floatMode);
    else if (floatMode[0] != floatCodes[0].letter) copies->append(newHiddenAttribute(ATTR_FLOAT, floatMode));
    if (attribute* a = copies->findById(ATTR_PIN)) {
        if (std::strcmp(a->value, record->pinNumber) != 0) a->setValue(record->pinNumber);
    } else {
        copies->append(attribute::attributeById(ATTR_PIN, record->pinNumber, LAYER_ATTRIBUTES));
    }
    const char erc[2] = {record->erc, 0};
    if (attribute* a = copies->findById(ATTR_ERC)) a->setValue(erc);

    // The defaults supply everything except the list, which must be the clones, so that Cancel
    // leaves the pin untouched.
    attributeHolder holder = defaults;
    holder.list = copies;
    auto* d = new mgrAlist(&holder, nullptr);
    const int r = d->runModal(owner);
    delete d;
    if (r == IDOK) {
        // The old attributes are deleted before their list. From here on the pin owns the clones,
        // so they must not be freed on this path.
        if (pin->attributes) pin->attributes->deleteAll(0);
        delete pin->attributes;
        pin->attributes = copies;
        // Name, number, ERC or float may have been edited in the list, so the form and the record
        // are reloaded from the pin; otherwise the next store would write the old values back.
        form->showPin(pin, symbol, owner, record, 0);
        return 1;
    }
    copies->deleteAll(0);
    delete copies;
    return 0;
}

// Undoes what storing the form did directly to the symbol. If hidden pin "VCC" was renamed "VDD",
// the entry under "VDD" is removed and the one under "VCC" comes back with its saved net. Copies
// and the symbol's pins are matched by index, so their order must not change while the dialog is
// open.
void mgrPlist::restoreImplicitPins() {
    const pindefArray* pins = symbol_ ? symbol_->pinArray() : nullptr;
    if (!pins || !copies_ || symbol_->isAko()) return;
    for (int i = 0; i < copies_->count(); ++i) {
        const pindef* copy = copies_->pinAt(i);
        const pindef* original = i < pins->count() ? pins->pinAt(i) : nullptr;
        // A copy with no counterpart in the symbol has no earlier state, so its entry is just
        // removed.
        if (!original) {
            if (copy->hidden) symbol_->setImplicitPin(copy->getName(), "", true);
            continue;
        }
        // The entry under the new name goes first; the code below then sets up the original name.
        if (std::strcmp(copy->getName(), original->getName()) != 0 && copy->hidden)
            symbol_->setImplicitPin(copy->getName(), "", true);
        if (savedHidden_[static_cast<std::size_t>(i)]) {
            const std::optional<std::string>& net = savedNets_[static_cast<std::size_t>(i)];
            symbol_->setImplicitPin(original->getName(), net ? net->c_str() : "", false);
        } else {
            symbol_->setImplicitPin(original->getName(), "", true);
        }
    }
    // Done last, so the saved flags stand whatever the calls above did to the pins.
    for (int i = 0; i < pins->count() && i < static_cast<int>(savedHidden_.size()); ++i)
        pins->pinAt(i)->hidden = savedHidden_[static_cast<std::size_t>(i)];
}

// Handles the combos and check boxes of a pin form by writing the choice into the record. Answers
// 1 when the id was one of them, so the caller stops there, and 0 when the caller should handle
// it. The text fields are not followed here; storePinForm reads them. `netLabel` is 0 for a form
// whose net label has no id.
int pinFormCommand(mgrUtils& form, dialog& d, int id, WPARAM code, pinFormRecord* record, int netLabel) {
    struct choice {
        int id;
        int list;
        char* letter;
    };
    const choice all[] = {{pinFormType, mgrUtils::listPinTypes, &record->type},
                          {pinFormOrientation, mgrUtils::listOrientations, &record->orientation},
                          {pinFormHorizontal, mgrUtils::listHorizontal, &record->horizontal},
                          {pinFormVertical, mgrUtils::listVertical, &record->vertical},
                          {pinFormErc, mgrUtils::listErc, &record->erc},
                          {pinFormFloat, mgrUtils::listFloat, &record->floatMode}};
    for (const choice& c : all) {
        if (c.id != id) continue;
        // Other notifications of these combos are still answered 1, so they do not reach the
        // caller's own cases.
        if (code != CBN_SELCHANGE) return 1;
        // A zero letter means no valid row, and the record keeps its previous choice.
        if (char letter = form.letterAt(c.list, d.comboCurSel(id))) *c.letter = letter;
        return 1;
    }
    const int checked = d.isItemChecked(id) ? 1 : 0;
    auto enable = [&](int control, int on) {
        if (!control) return;
        if (on) d.enableItem(control);
        else d.disableItem(control);
    };
    switch (id) {
    case pinFormShowName: record->nameLayer = checked ? LAYER_PINNAME : 0; return 1;
    // The net matters only for a hidden pin, so its field follows the check box. Its text is kept
    // while disabled.
    case pinFormHidden:
        record->hidden = checked;
        enable(pinFormNet, checked);
        enable(netLabel, checked);
        return 1;
    case pinFormModelled:
        record->modelled = checked;
        enable(pinFormFloat, checked);
        return 1;
    default: return 0;
    }
}

int mgrPlist::apply(int id) { return id == IDOK ? storePin(current_) : 0; }

int mgrPlist::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    // The shared form gets the command first; only what it does not know reaches the cases below.
    if (pinFormCommand(*this, *this, id, code, record_, 0)) return 0;
    switch (id) {
    case pinListNames: {
        if (code != LBN_SELCHANGE) return 0;
        const int row = listCurSel(pinListNames);
        // Clicking the row already shown must not store or reload the form.
        if (row < 0 || row == current_) return 0;
        // The pin being left is stored before the new one is shown, because showing it overwrites
        // the form. If the name is refused, the highlight goes back to the current pin so that
        // list and form agree.
        if (storePin(row)) {
            current_ = row;
            showPin(copies_->pinAt(row), symbol_, this, record_, 0);
        } else {
            listSetCurSel(pinListNames, current_);
        }
        return 0;
    }
    case pinFormAttributes: editPinAttributes(); return 0;
    case IDOK: return apply(IDOK) ? closeWith(*this, IDOK) : 0;
    // Renames and net changes reach the symbol as soon as a pin is stored, for instance on moving
    // to another row, so dropping the copies alone would not cancel them.
    case IDCANCEL: restoreImplicitPins(); return closeWith(*this, IDCANCEL);
    default: return 0;
    }
}

// ---- Layouts and strings --------------------------------------------------------------------

std::vector<dialogLayout> attributeListLayouts() {
    // The names must match those the constructors give to setTemplate, and the control ids are the
    // ones the handlers above read and switch on.
    return {
        {"DLGALIST",
         "Attributes",
         {{label("&Name:"), field(attrName, 22), label("La&yer:"), combo(attrLayer, 18, 12)},
          {label("&Value:"), field(attrValue, 22), label("&Orient:"), combo(attrOrientation, 18)},
          {button("&Save Attr", attrSave), button("&Del Attr", attrDelete), label("&Hjust:"),
           combo(attrHorizontal, 18)},
          {gap(), gap(), label("Vjust:"), combo(attrVertical, 18)},
          {list(attrRows, 22, 9).over(2),
           group("What to Display", {{radio("Va&lue only", attrValueOnly, true)},
                                     {radio("Na&me only", attrNameOnly)},
                                     {radio("&Both name and value", attrBoth)},
                                     {radio("Bo&th name and value only if value defined", attrBothIfDefined)},
                                     {radio("N&one", attrNone)}})
               .over(2)},
          {check("&Changeable in schematic", attrChangeable).over(2), label("Si&ze:"), number(attrSize, 6)},
          {check("&Keep relative rotation", attrKeepRotation).over(2)}},
         {defButton("&OK", IDOK), button("Cancel", IDCANCEL)}},
        {"DLGPLIST",
         "Pin List",
         {{list(pinListNames, 14, 14),
           group("Pin Attributes",
                 {{label("Pin &Name:"), field(pinFormName, 16), check("&Display Name", pinFormShowName).over(2)},
                  {label("&Type:"), combo(pinFormType, 16, 12), label("Si&ze:"), number(pinFormSize, 6)},
                  {label("P&in="), field(pinFormNumber, 16), label("&Orient:"), combo(pinFormOrientation, 14)},
                  {label("E&RC="), combo(pinFormErc, 16), label("&Hjust:"), combo(pinFormHorizontal, 14)},
                  {check("&Modelled", pinFormModelled).over(2), label("&Vjust:"), combo(pinFormVertical, 14)},
                  {label("&Float="), combo(pinFormFloat, 16), check("Hidd&en", pinFormHidden).over(2)},
                  {label("If unconnected:").over(2), label("&Net:"), field(pinFormNet, 14)},
                  {button("Edit &Attributes", pinFormAttributes).over(2)}})}},
         {defButton("OK", IDOK), button("Cancel", IDCANCEL)}},
    };
}

void registerAttributeListResources(HINSTANCE instance) {
    // The texts are found by number when a message is shown, so a new message needs an entry here
    // as well as its constant.
    ui::registerStrings({{msgNoSuchAttribute, "There is no attribute of that name in the list"},
                         {msgAkoAttribute, "This is an AKO attribute and can be overridden, but not deleted"},
                         {msgPredefinedLayer, "This attribute normally goes on a predefined layer.  Override?"},
                         {msgChangeAttributes, "Change Attributes"},
                         {msgSystemLayer, "This layer is normally used for system attribute.  Use anyway?"},
                         {msgSaveAttribute, "Save changes to current attribute?"},
                         {msgSaveCaption, "Save"},
                         {msgPinNameRequired, "Pin name is required"},
                         {1208, "Blanks are not allowed"}},
                        instance);
    for (const dialogLayout& l : attributeListLayouts()) registerLayout(l, instance);
}
