// Change Attribute, Change Text and Change Pin (see changedlg.h).
#include "editor/dialogs/changedlg.h"

#include "editor/dialogs/dlgpattern.h"
#include "editor/dialogs/libentrynames.h"
#include "editor/dialogs/questions.h"
#include "editor/draw/layers.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/model/schitem.h"
#include "platform/base/nocase.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace dlglayout;
using namespace libentry;

namespace {

// Runs the modal dialogs that edit an attribute, a text or a pin. In each, initDialog fills the
// controls from the object, onCommand passes OK and Cancel to apply, and a nonzero result from
// apply closes the dialog while 0 keeps it open for correction. The attribute is edited on a copy,
// the text is written directly once its string has passed, and the pin goes through form_. Combo
// positions are turned back into letters through the lists filled at the start, so filling must
// come first. The templates are described at the end and referred to by name in the constructors.
std::string fieldText(dialog& d, int id) {
    char buffer[1024];
    d.getItemText(id, buffer, sizeof buffer);
    return buffer;
}

// Reads the leading decimal digits, so "12abc" gives 12. An empty field, "0" or "-5" gives the
// fallback of 100.
long sizeOf(dialog& d, int id) {
    const long n = std::strtol(fieldText(d, id).c_str(), nullptr, 10);
    return n >= 1 ? n : 100;
}

// The letter if it is one of `allowed`, else the fallback.
int checkedLetter(int letter, const char* allowed, int fallback) {
    // The test for zero comes first because strchr also finds the terminating null, which would
    // make letter 0 count as allowed.
    return letter && std::strchr(allowed, letter) ? letter : fallback;
}

}  // namespace

// ---- Change Attribute -----------------------------------------------------------------------

mgrChgA::mgrChgA(attribute* a, schitem* item, page* pg, int) : dlgMgr(0), attr_(a), item_(item), page_(pg) {
    setTemplate("DLGCHGA");
}

int mgrChgA::initDialog() {
    // These letters and the size of 100 hold for whatever getDisplay leaves unset; 100 is also
    // what sizeOf falls back to.
    int valueLayer = 0, nameLayer = 0, o = 'h', h = 'c', v = 'n';
    long size = 100;
    attr_->getDisplay(&valueLayer, &nameLayer, &o, &h, &v, &size);
    setItemText(chgAttrName, attr_->name());
    setItemText(chgAttrValue, attr_->value);
    setItemText(chgAttrSize, std::to_string(size).c_str());
    if (attr_->flags & ATTR_CHANGEABLE) checkItem(chgAttrChangeable);
    // Whether an attribute may change in the schematic is the symbol editor's to say.
    if (item_) disableItem(chgAttrChangeable);
    // The pair of layers is shown as one radio button; on OK layersOf makes the pair again from
    // that button and the chosen layer.
    checkItem(optionOf(valueLayer, nameLayer));
    if (attr_->flags & ATTR_RELATIVE) checkItem(chgAttrKeepRotation);
    fillOrientations(this, o, chgAttrOrientation);
    fillHorizontalJust(this, h, chgAttrHorizontal);
    fillVerticalJust(this, v, chgAttrVertical);
    bool predefined = false;
    // With a value layer of 0 the list starts at the default layer for the attribute's name.
    fillLayers(this, valueLayer ? valueLayer : mgrAlist::defaultLayerOf(attr_->name(), &predefined), chgAttrLayer);
    focusItem(chgAttrValue);
    return 0;
}

// Scans the radio buttons by number, so their ids must stay consecutive from attrValueOnly to
// attrNone. With none checked the attribute is not displayed.
int mgrChgA::chosenOption() {
    for (int id = attrValueOnly; id <= attrNone; ++id)
        if (isItemChecked(id)) return id;
    return attrNone;
}

// The combo cases just note the new selection and return 0, so they never close the dialog. OK
// checks the name, then the value, then the layer, and each refusal returns before attr_ is
// touched.
int mgrChgA::apply(int id) {
    switch (id) {
    case chgAttrOrientation: lists[listOrientations].selected = comboCurSel(id); return 0;
    case chgAttrHorizontal: lists[listHorizontal].selected = comboCurSel(id); return 0;
    case chgAttrVertical: lists[listVertical].selected = comboCurSel(id); return 0;
    case chgAttrLayer: lists[listLayers].selected = comboCurSel(id); return 0;
    case IDCANCEL: return 1;
    case IDOK: break;
    default: return 0;
    }
    const std::string name = fieldText(*this, chgAttrName);
    if (name.empty()) {
        errorBoxId(msgInvalidName, window);
        focusItem(chgAttrName);
        return 0;
    }
    if (name.find('=') != std::string::npos) {
        errorBoxId(msgEqualSignInName, window);
        focusItem(chgAttrName);
        return 0;
    }
    // Everything happens on a copy: the attribute changes only when OK passed.
    std::unique_ptr<attribute> work(attr_->cloneAttribute());
    // The comparison ignores case, so retyping "abc" as "ABC" does not count as a new name and the
    // spelling already stored stays.
    if (!plat::equalNoCase(name, attr_->name())) {
        // A new name gives the attribute the identity of a fresh one (predefined for a table name).
        std::unique_ptr<attribute> fresh(attribute::attributeByName(name.c_str(), ""));
        work->copyFrom(fresh.get(), 1);
    }
    // The value is set after the possible change of name, because the fresh attribute was made
    // with an empty value.
    work->setValue(fieldText(*this, chgAttrValue).c_str());
    if (item_) {
        int notice = 0;
        // The check sees the new name and value together on the copy. The return value is the
        // number of a refusal, while notice receives that of a warning. Without an item there is
        // nothing to check against and the step is skipped.
        const unsigned refused = item_->checkAttributeValue(work.get(), 0, &notice);
        // A refused value never passes; a warning is said once, and the second OK accepts it.
        const unsigned said = refused ? refused : (notice && !warned_ ? static_cast<unsigned>(notice) : 0);
        if (said) {
            // A refusal leaves warned_ alone, so a warning that comes up after the value is
            // corrected is still shown once.
            if (!refused) warned_ = 1;
            errorBox((resText(said) + continueSuffix).c_str(), window);
            focusItem(chgAttrValue);
            return 0;
        }
    }
    const long size = sizeOf(*this, chgAttrSize);
    bool predefined = false;
    const int defaultLayer = mgrAlist::defaultLayerOf(work->name(), &predefined);
    if (work->isPredefined() && (work->id == ATTR_REFDES || work->id == ATTR_TEMPLATE)) work->mask |= 1;
    // The derived mark goes on every OK that gets this far, even when the value was not altered.
    work->flags &= ~ATTR_DERIVED;
    // With an item the box is disabled but still holds the state set in initDialog, so reading it
    // here carries the attribute's flag over.
    if (isItemChecked(chgAttrChangeable)) work->flags |= ATTR_CHANGEABLE;
    else work->flags &= ~ATTR_CHANGEABLE;

    const int option = chosenOption();
    // The selection is taken from the control again because layerFromChoice has no argument and
    // works from the stored lists.
    lists[listLayers].selected = comboCurSel(chgAttrLayer);
    int layer = layerFromChoice();
    // Asks only when something is displayed on a layer other than the default. A predefined
    // attribute always leads to the question then; another one does so only if the layer is not a
    // free text layer.
    if (option != attrNone && layer != defaultLayer && (predefined || !freeTextLayer(layer))) {
        const std::string message = resText(predefined ? msgPredefinedLayer : msgSystemLayer);
        const std::string caption = resText(msgChangeAttributes);
        const int answer = mgrYNC(message.c_str(), caption.c_str()).ask(window);
        // Yes keeps the chosen layer and No takes the default one. Any other answer returns to the
        // open dialog with the attribute unchanged.
        if (answer != answerYes && answer != answerNo) return 0;
        if (answer == answerNo) layer = defaultLayer;
    }
    int valueLayer = 0, nameLayer = 0;
    layersOf(option, layer, &valueLayer, &nameLayer);
    work->setDisplay(valueLayer, nameLayer, letterAt(listOrientations, comboCurSel(chgAttrOrientation)),
                     letterAt(listHorizontal, comboCurSel(chgAttrHorizontal)),
                     letterAt(listVertical, comboCurSel(chgAttrVertical)), size);
    if (isItemChecked(chgAttrKeepRotation)) work->flags |= ATTR_RELATIVE;
    else work->flags &= ~ATTR_RELATIVE;
    attr_->copyFrom(work.get(), 1);
    return 1;
}

int mgrChgA::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    switch (id) {
    case chgAttrOrientation:
    case chgAttrHorizontal:
    case chgAttrVertical:
    case chgAttrLayer:
        if (code == CBN_SELCHANGE) apply(id);
        return 0;
    case IDOK:
    case IDCANCEL: return apply(id) ? closeWith(*this, id) : 0;
    default: return 0;
    }
}

// ---- Change Text ----------------------------------------------------------------------------

mgrChgT::mgrChgT(text* t, int readOnly) : dlgMgr(0), text_(t), readOnly_(readOnly) { setTemplate("DLGCHGT"); }

int mgrChgT::initDialog() {
    setItemText(chgTextString, text_->str ? text_->str : "");
    setItemText(chgTextSize, std::to_string(text_->size).c_str());
    fillOrientations(this, text_->orient, chgTextOrientation);
    fillHorizontalJust(this, text_->hJust, chgTextHorizontal);
    fillVerticalJust(this, text_->vJust, chgTextVertical);
    // Cancel stays enabled, so a read-only text can still be viewed and closed; apply also ignores
    // OK in this mode.
    if (readOnly_)
        for (int id : {IDOK, int(chgTextString), int(chgTextSize), int(chgTextOrientation), int(chgTextHorizontal),
                       int(chgTextVertical)})
            disableItem(id);
    selectAllText(chgTextString);
    focusItem(chgTextString);
    return 0;
}

int mgrChgT::apply(int id) {
    if (id == IDCANCEL) return 1;
    if (id != IDOK || readOnly_) return 0;
    const std::string s = fieldText(*this, chgTextString);
    // An empty string and one of blanks only both give npos, so both are refused.
    if (s.find_first_not_of(' ') == std::string::npos) {
        errorBoxId(msgTextRequired, window);
        focusItem(chgTextString);
        return 0;
    }
    // The string is replaced only when it differs or when there was none before. No check follows,
    // so from here on the fields can be written straight into the text.
    if (!text_->str || s != text_->str) text_->setString(s.c_str());
    text_->size = sizeOf(*this, chgTextSize);
    // A letter outside the allowed set becomes the fallback, so the text never receives an unknown
    // orientation or justification.
    text_->orient = checkedLetter(letterAt(listOrientations, comboCurSel(chgTextOrientation)), "dhuv", 'h');
    text_->vJust = checkedLetter(letterAt(listVertical, comboCurSel(chgTextVertical)), "bnt", 'n');
    text_->hJust = checkedLetter(letterAt(listHorizontal, comboCurSel(chgTextHorizontal)), "clr", 'c');
    text_->extent = box{};  // measured again at the next layout
    return 1;
}

int mgrChgT::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    if (id == IDOK || id == IDCANCEL) return apply(id) ? closeWith(*this, id) : 0;
    return 0;
}

// ---- Change Pin -----------------------------------------------------------------------------

mgrChgP::mgrChgP(pindef* pin, int, symdef* symbol, int editable)
    : dlgMgr(0), pin_(pin), symbol_(symbol), editable_(editable) {
    setTemplate("DLGCHGP");
}

int mgrChgP::initDialog() {
    showPin(pin_, symbol_, this, &form_, 1);
    // A pin that is not editable keeps its name, number and other display controls usable; only
    // hidden, net and type are locked. The same flag goes to storePinForm on OK.
    if (!editable_)
        for (int id :
             {int(pinFormHidden), int(pinFormNet), int(chgPinNetLabel), int(pinFormType), int(chgPinTypeLabel)})
            disableItem(id);
    selectAllText(pinFormName);
    focusItem(pinFormName);
    return 0;
}

int mgrChgP::apply(int id) {
    switch (id) {
    case pinFormAttributes:
        // The number is copied from the control first, since the attribute editor is given form_
        // and would otherwise work with an older number.
        getItemText(pinFormNumber, form_.pinNumber, sizeof form_.pinNumber);
        editPinFormAttributes(this, this, &form_, pin_, symbol_, attributeDefaults);
        return 0;
    case IDCANCEL: return 1;
    case IDOK:
        // Without a pin or symbol there is nowhere to store the form, so OK just closes.
        if (!pin_ || !symbol_) return 1;
        return storePinForm(*this, &form_, pin_, symbol_, editable_ != 0, nullptr);
    default: return 0;
    }
}

int mgrChgP::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    // The pin itself changes only when OK stores the form.
    if (pinFormCommand(*this, *this, id, code, &form_, chgPinNetLabel)) return 0;
    if (id == pinFormAttributes) return apply(id);
    if (id == IDOK || id == IDCANCEL) return apply(id) ? closeWith(*this, id) : 0;
    return 0;
}

// Runs the dialog over the active window with the pin fully editable. Any result but IDOK is
// reported as cancel.
int blockPinChange::run(pindef* pin, blockSymbol* symbol) {
    auto* d = new mgrChgP(pin, 0, symbol, 1);
    const int r = d->runModalHwnd(GetActiveWindow());
    delete d;
    return r == IDOK ? ok : cancel;
}

// ---- Layouts and strings --------------------------------------------------------------------

std::vector<dialogLayout> changeDialogLayouts() {
    // Template names must match those given to setTemplate, and control ids those used by the
    // dialog classes. The radio group must hold the whole id range that chosenOption scans.
    return {
        {"DLGCHGA",
         "Change Attribute",
         {{label("&Name:"), field(chgAttrName, 24), label("La&yer:"), combo(chgAttrLayer, 18, 12)},
          {label("&Value:"), field(chgAttrValue, 24), label("&Orient:"), combo(chgAttrOrientation, 18)},
          {label("Si&ze:"), number(chgAttrSize, 6), label("&Hjust:"), combo(chgAttrHorizontal, 18)},
          {gap(), gap(), label("Vjust:"), combo(chgAttrVertical, 18)},
          {group("What to Display", {{radio("V&alue only", attrValueOnly, true)},
                                     {radio("Na&me only", attrNameOnly)},
                                     {radio("&Both name and value", attrBoth)},
                                     {radio("Both name and value only &if value defined", attrBothIfDefined)},
                                     {radio("Non&e", attrNone)}})
               .over(2),
           check("&Changeable in schematic", chgAttrChangeable).over(2)},
          {gap(), gap(), check("&Keep relative orientation", chgAttrKeepRotation).over(2)}},
         {defButton("OK", IDOK), button("Cancel", IDCANCEL)}},
        {"DLGCHGT",
         "Change Text",
         {{label("&Text:"), field(chgTextString, 40).over(3)},
          {label("&Size:"), number(chgTextSize, 6), label("&Orient:"), combo(chgTextOrientation, 16)},
          {gap(), gap(), label("&Hjust:"), combo(chgTextHorizontal, 16)},
          {gap(), gap(), label("&Vjust:"), combo(chgTextVertical, 16)}},
         {defButton("OK", IDOK), button("Cancel", IDCANCEL)}},
        {"DLGCHGP",
         "Change Pin",
         {{label("Pin &Name:"), field(pinFormName, 16), check("&Display Name", pinFormShowName).over(2)},
          {label("&Type:", chgPinTypeLabel), combo(pinFormType, 16, 12), label("Si&ze:"), number(pinFormSize, 6)},
          {label("P&in="), field(pinFormNumber, 16), label("&Orient:"), combo(pinFormOrientation, 14)},
          {label("E&RC="), combo(pinFormErc, 16), label("&Hjust:"), combo(pinFormHorizontal, 14)},
          {check("&Modelled", pinFormModelled).over(2), label("&Vjust:"), combo(pinFormVertical, 14)},
          {label("&Float="), combo(pinFormFloat, 16), check("Hi&dden", pinFormHidden).over(2)},
          {label("If unconnected:").over(2), label("&Net:", chgPinNetLabel), field(pinFormNet, 14)}},
         {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("Edit &Attributes", pinFormAttributes)}},
    };
}

void registerChangeDialogResources(HINSTANCE instance) {
    ui::registerStrings({{msgInvalidName, "Invalid name"},
                         {msgEqualSignInName, "Attribute names can not have equal signs (=) in them."},
                         {msgTextRequired, "You must specify text.  To delete text, use Edit/Delete"},
                         {msgOutOfMemory, "Out of memory"}},
                        instance);
    // Each layout in the list is registered, so a dialog added to changeDialogLayouts needs no
    // further step here.
    for (const dialogLayout& l : changeDialogLayouts()) registerLayout(l, instance);
}
