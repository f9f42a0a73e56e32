// The attribute and view dialogs of placed items and the Global Edit command (see attreditdlg.h).
#include "editor/dialogs/attreditdlg.h"

#include "editor/dialogs/changedlg.h"
#include "editor/dialogs/dlgpattern.h"
#include "editor/dialogs/libentrynames.h"
#include "editor/dialogs/questions.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/commondlg.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/model/attribute.h"
#include "editor/model/conductors.h"
#include "editor/model/editcommand.h"
#include "editor/model/page.h"
#include "editor/model/pindef.h"
#include "editor/model/schitem.h"
#include "editor/model/symdef.h"
#include "editor/model/symitems.h"
#include "platform/base/nocase.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace dlglayout;
using namespace libentry;

namespace {

// Null until setAttributeStatusReceiver installs a receiver; showNotice then drops notices
// silently.
statusTextFn g_status = nullptr;

// Notices are the mild results of checkAttributeValue: the value is accepted and the text only
// goes to the status receiver. Id 0 means there is nothing to say.
void showNotice(unsigned notice) {
    if (notice && g_status) g_status(resText(notice).c_str());
}

// The buffer starts zeroed, so a field that yields nothing comes back as an empty string. The size
// includes the terminator: a call with 100 leaves room for 99 characters.
std::string fieldText(dialog& d, int id, int size = 1024) {
    std::vector<char> buffer(static_cast<std::size_t>(size));
    d.getItemText(id, buffer.data(), size);
    return buffer.data();
}

// The changed mark: fixed by the user, no longer automatic.
void markChanged(attribute* a) {
    a->flags |= ATTR_FIXED;
    a->flags &= ~ATTR_AUTOMATIC;
}

// A private copy: no longer shared with the symbol, and the user may delete it.
void makePrivate(attribute* a) {
    a->flags &= ~(ATTR_SYMBOL_OWNED | ATTR_BORROWED);
    a->flags |= ATTR_DELETABLE;
}

// The attribute of the list that stands for the symbol's: by id when predefined, else by name.
attribute* matchOf(const attrList* list, const attribute* a) {
    // A null list counts as one without a match. fillList relies on this: when the item has no
    // symbol defaults, each attribute of the working list is taken as the item's own.
    if (!list) return nullptr;
    return a->isPredefined() ? list->findById(a->id) : list->findByName(a->name());
}

}  // namespace

// Hands back the receiver that was set before, so that a caller can install its own for a while
// and then restore the old one.
statusTextFn setAttributeStatusReceiver(statusTextFn fn) {
    statusTextFn previous = g_status;
    g_status = fn;
    return previous;
}

// ---- Attributes ---------------------------------------------------------------------------------

mgrEdAt::mgrEdAt(schitem* item, page* pg, attrList* working, const char* caption, int filtered)
    : dlgMgr(0), attributes_(working), item_(item), page_(pg), caption_(caption ? caption : ""), filtered_(filtered) {
    // Both show settings start from the configuration, but they hide rows only when the dialog was
    // made with filtered_ set; applyShowSetting writes them back.
    setTemplate("DLGEDAT");
    showSystem_ = cfg_attrshowsystem.value;
    showNonChangeable_ = cfg_attrshownonchange.value;
}

// The attributes in made_ are not freed here. After OK they stay in the working list and belong to
// the caller; Cancel has already removed and deleted them in apply.
mgrEdAt::~mgrEdAt() = default;

// Without a page or a design the answer is false, and edits then go to ordinary attributes instead
// of ones tied to an instance path.
bool mgrEdAt::editingInstance() const { return page_ && page_->design && page_->design->editingInstance(); }

// The marks are "a" for an instance attribute and "*" for one the user may not change, padded to
// three columns. An unchangeable instance attribute R with value 1k gives "a*   R=1k". A row
// longer than 1199 characters is cut.
std::string mgrEdAt::formatRow(const attribute* a) const {
    std::string flags = a->isInstanceAttribute() ? "a" : "";
    if (!(a->flags & ATTR_CHANGEABLE)) flags += "*";
    char row[1200];
    std::snprintf(row, sizeof row, "%-3s  %s=%s", flags.c_str(), a->name(), a->value);
    return row;
}

// Merges the symbol's defaults with the working list: the defaults come first in their own order,
// each replaced by the working attribute that matches it, and then the working attributes without
// a default. Defaults A, B and a working list B, C give A (the symbol's), B and C (the item's).
// rows_ runs parallel to the list box and only borrows its pointers, so it must be refilled or
// patched whenever an attribute is deleted.
void mgrEdAt::fillList() {
    listFill(edAtRows, nullptr, 0, 0);
    rows_.clear();
    std::vector<const attribute*> candidates;
    const symdef* symbol = item_ ? item_->symbolDef() : nullptr;
    const attrList* defaults = symbol ? symbol->defaultAttributes() : nullptr;
    for (list2pNode* n = defaults ? defaults->head : nullptr; n; n = n->next) {
        const attribute* own = matchOf(attributes_, defaults->at(n));
        candidates.push_back(own ? own : defaults->at(n));
    }
    for (list2pNode* n = attributes_ ? attributes_->head : nullptr; n; n = n->next)
        if (!matchOf(defaults, attributes_->at(n))) candidates.push_back(attributes_->at(n));
    for (const attribute* a : candidates) {
        // The filters compare against the show settings only in filtered mode; the view dialogs
        // pass 0 and list everything.
        if (filtered_ && a->isPredefined() && !showSystem_) continue;
        if (filtered_ && !(a->flags & ATTR_CHANGEABLE) && !showNonChangeable_) continue;
        listAddString(edAtRows, formatRow(a).c_str());
        rows_.push_back(a);
    }
    rowCount_ = static_cast<int>(rows_.size());
}

// Rebuilding the list or a row drops the highlight, so callers set it again from selection_
// afterwards. An empty list has nothing to select.
void mgrEdAt::reselect() {
    if (rowCount_ > 0) listSetCurSel(edAtRows, selection_);
}

int mgrEdAt::initDialog() {
    if (!caption_.empty()) setTitle(caption_.c_str());
    if (filtered_) {
        if (showNonChangeable_) checkItem(edAtNonChangeable);
        if (showSystem_) checkItem(edAtSystem);
    }
    fillList();
    reselect();
    showCurrent();
    focusItem(edAtRows);
    return 0;
}

// Brings selection_ into range, finds the attribute behind that row and loads it into the
// controls. Calling it overwrites what the user has typed, so callers first settle a pending
// change or skip the call.
void mgrEdAt::showCurrent() {
    // With no rows the upper bound is max(-1, 0) = 0, so selection_ becomes 0 and the row test
    // below fails. A list box answer of -1 (no selection) also becomes 0.
    selection_ = std::clamp(selection_, 0, std::max(rowCount_ - 1, 0));
    current_ = nullptr;
    if (selection_ < rowCount_ && attributes_) {
        const attribute* shown = rows_[static_cast<std::size_t>(selection_)];
        // The row's attribute when it is in the working list; a symbol's row stands for the
        // working list's attribute of its name.
        current_ =
            attributes_->contains(shown) ? const_cast<attribute*>(shown) : attributes_->findByName(shown->name());
    }
    // Nothing editable stands behind the row: the list is empty, or the row is a symbol default
    // without a counterpart in the working list.
    if (!current_) {
        disableItem(edAtDisplay);
        disableItem(edAtDelete);
        setItemText(edAtName, "");
        setItemText(edAtValue, "");
        return;
    }
    if (current_->flags & ATTR_CHANGEABLE) enableItem(edAtDisplay);
    else disableItem(edAtDisplay);
    // A part may offer fixed choices for an attribute; the value is then shown in the combo box
    // instead of the plain field. Just one of the two controls is visible, and valueIsEdit_
    // records which, so that valueText reads the right one.
    std::vector<std::string> choices;
    if (auto* p = dynamic_cast<part*>(item_)) p->packageChoices(current_->name(), &choices);
    valueIsEdit_ = choices.empty() ? 1 : 0;
    if (valueIsEdit_) {
        hideItem(edAtValueChoice);
        showItem(edAtValue);
        setItemText(edAtValue, current_->value);
    } else {
        hideItem(edAtValue);
        showItem(edAtValueChoice);
        comboFill(edAtValueChoice, nullptr, 0);
        for (const std::string& c : choices) comboAddString(edAtValueChoice, c.c_str());
        setItemText(edAtValueChoice, current_->value);
    }
    setItemText(edAtName, current_->name());
    if (current_->flags & ATTR_DELETABLE) enableItem(edAtDelete);
    else disableItem(edAtDelete);
}

std::string mgrEdAt::valueText() { return fieldText(*this, valueIsEdit_ ? edAtValue : edAtValueChoice); }

// Tells whether the fields hold something saveAttribute would have to store: an unknown name is a
// new attribute, and a known one counts when it is changeable and its value differs. Case is
// ignored here, so 1K typed over 1k raises no question, while saveAttribute compares exactly and
// does store it when the user presses Save.
bool mgrEdAt::changePending() {
    const std::string name = namePart(fieldText(*this, edAtName).c_str());
    if (name.empty() || !attributes_) return false;
    const attribute* a = attributes_->findByName(name.c_str());
    if (!a) return true;
    return (a->flags & ATTR_CHANGEABLE) && !plat::equalNoCase(valueText(), a->value);
}

// True means the caller may go on: nothing was pending, the user dropped the change, or it was
// saved. A save that was refused, or any answer other than Yes and No, gives false, and the caller
// must leave the selection and the dialog as they are.
bool mgrEdAt::settlePending() {
    if (!changePending()) return true;
    const std::string message = resText(23850);
    const std::string caption = resText(23849);
    const int answer = mgrYNC(message.c_str(), caption.c_str()).ask(window);
    if (answer == answerYes) return saveAttribute() == 0;
    if (answer == answerNo) return true;
    bringToFront();
    return false;
}

// made_ lists the attributes this dialog allocated and still owns. Only those are deleted; any
// other pointer is left alone. The caller must have unlinked the attribute from the working list
// before.
void mgrEdAt::forget(attribute* a) {
    auto it = std::find(made_.begin(), made_.end(), a);
    if (it == made_.end()) return;  // the item's own: the item lets it go when it takes the list
    made_.erase(it);
    delete a;
}

// Swaps an attribute for its edited copy in the working list, in made_ and in the visible row. The
// copy goes to the end of the working list but keeps its row on screen. From here on the dialog
// owns the copy and Cancel will delete it.
void mgrEdAt::replaceInList(attribute* old, attribute* copy) {
    attributes_->remove(old);
    attributes_->append(copy);
    made_.push_back(copy);
    current_ = copy;
    // The row is looked up before the old attribute is let go, because rows_ still points to it
    // and the loop reads its name.
    int row = -1;
    for (int i = 0; i < rowCount_; ++i)
        if (plat::equalNoCase(rows_[static_cast<std::size_t>(i)]->name(), copy->name())) row = i;
    forget(old);
    // The name has no visible row, so there is no single row to patch and the list is rebuilt.
    if (row < 0) {
        fillList();
        return;
    }
    rows_[static_cast<std::size_t>(row)] = copy;
    listDeleteString(edAtRows, row);
    listInsertString(edAtRows, formatRow(copy).c_str(), row);
    selection_ = row;
}

// The attribute is stored all the same, but the filter keeps it out of the list, so the user is
// told why it does not appear.
void mgrEdAt::warnIfSystemHidden(const attribute* a) {
    if (filtered_ && !showSystem_ && a->isPredefined()) errorBoxId(msgSystemHidden, window);
}

// Stores the name and value fields in the working list. It returns 0 when the value was stored or
// was already there, and otherwise the id of the message just shown; settlePending takes any
// nonzero result as a reason to stay. An unknown name makes a new attribute, a known one is
// replaced by a changed clone.
int mgrEdAt::saveAttribute() {
    const std::string name = namePart(fieldText(*this, edAtName).c_str());
    if (name.empty()) {
        errorBoxId(msgNameRequired, window);
        return static_cast<int>(msgNameRequired);
    }
    if (name.find('=') != std::string::npos) {
        errorBoxId(msgEqualSignInName, window);
        return static_cast<int>(msgEqualSignInName);
    }
    if (!attributes_) return 0;
    const std::string value = valueText();
    char target[1025] = "";
    attribute* a = attributes_->findByName(name.c_str());
    if (!a) {
        attribute* made = nullptr;
        // While an instance is edited, a new attribute must be tied to the item's path. An item
        // without a path text cannot take one, so the addition is refused before anything is
        // allocated.
        if (editingInstance()) {
            if (!item_ || !item_->pathText(target, sizeof target, 0)) {
                errorBoxId(msgInstanceNoAdd, window);
                return static_cast<int>(msgInstanceNoAdd);
            }
            made = new targetAttr(target, name.c_str(), value.c_str());
        } else {
            made = attribute::attributeByName(name.c_str(), value.c_str());
        }
        warnIfSystemHidden(made);
        made->flags |= ATTR_DELETABLE;
        attributes_->append(made);
        made_.push_back(made);
        current_ = made;
        fillList();
        // A new attribute that matches no symbol default is listed after all others, so the last
        // row is selected.
        selection_ = rowCount_ - 1;
        enableItem(edAtDisplay);
        enableItem(edAtDelete);
        return 0;
    }
    if (!(a->flags & ATTR_CHANGEABLE)) {
        errorBoxId(msgNotChangeable, window);
        return static_cast<int>(msgNotChangeable);
    }
    if (value == a->value) return 0;
    attribute* copy = nullptr;
    // An ordinary attribute is not changed for all instances here: an instance attribute with the
    // same name, tied to the item's path, takes its place in the working list. copyFrom brings
    // over the settings of the original.
    if (editingInstance() && !a->isInstanceAttribute()) {
        if (!item_ || !item_->pathText(target, sizeof target, 0)) {
            errorBoxId(msgInstanceNoChange, window);
            return static_cast<int>(msgInstanceNoChange);
        }
        copy = new targetAttr(target, a->name(), a->value);
        copy->copyFrom(a, 1);
    } else {
        copy = a->cloneAttribute();
    }
    makePrivate(copy);
    // The value is set on the copy and checked there. Until replaceInList runs, the copy is in
    // neither the working list nor made_, so a refusal must delete it here and leaves the old
    // attribute as it was. Without an item there is no check.
    copy->setValue(value.c_str());
    int notice = 0;
    if (const unsigned refused = item_ ? item_->checkAttributeValue(copy, 0, &notice) : 0) {
        delete copy;
        errorBoxId(refused, window);
        return static_cast<int>(refused);
    }
    showNotice(static_cast<unsigned>(notice));
    markChanged(copy);
    replaceInList(a, copy);
    return 0;
}

// Removes the current attribute and puts back what it was covering. Answers 0 also when there is
// nothing deletable, so 0 does not prove that something was removed.
int mgrEdAt::deleteAttribute() {
    attribute* a = current_;
    if (!a || !(a->flags & ATTR_DELETABLE) || !attributes_) return 0;
    if (editingInstance() && !a->isInstanceAttribute()) {
        errorBoxId(msgInstanceNoDelete, window);
        return static_cast<int>(msgInstanceNoDelete);
    }
    // Only unlinks the attribute; its name and kind are still needed to find what lay behind it,
    // so forget comes last.
    attributes_->remove(a);
    current_ = nullptr;
    // What showed before comes back: the item's own attribute behind an instance attribute, else
    // the symbol's.
    const attribute* behind = nullptr;
    if (const attrList* saved = a->isInstanceAttribute() && item_ ? item_->savedAttributes() : nullptr)
        behind = saved->findByName(a->name());
    const symdef* symbol = item_ ? item_->symbolDef() : nullptr;
    if (!behind && symbol && symbol->defaultAttributes()) behind = symbol->defaultAttributes()->findByName(a->name());
    if (behind) {
        // The restored attribute is a clone without the shared marks, because the symbol or the
        // saved list keeps its own. It joins made_ so that Cancel takes it out again.
        attribute* back = behind->cloneAttribute();
        back->flags &= ~(ATTR_SYMBOL_OWNED | ATTR_BORROWED);
        attributes_->list2p::prepend(back);
        made_.push_back(back);
    }
    forget(a);
    // rows_ may still hold the deleted pointer at this point; the refill empties rows_ before
    // reading any row.
    fillList();
    // Deleting the last of three rows leaves two, so selection_ goes from 2 to 1. When no rows are
    // left it becomes -1, which showCurrent brings back to 0.
    if (selection_ >= rowCount_) --selection_;
    return 0;
}

// Runs the display dialog on a clone, so that its Cancel costs nothing but the clone.
int mgrEdAt::changeDisplay() {
    if (!current_) return 0;
    attribute* clone = current_->cloneAttribute();
    // While busy is set, onCommand hands commands to the base class, and apply answers OK and
    // Cancel with a message instead of closing. It must be cleared once the nested dialog ends, or
    // this dialog could no longer be closed.
    busy = 1;
    auto* d = new mgrChgA(clone, item_, page_, 0);
    const int r = d->runModal(this);
    delete d;
    busy = 0;
    if (r == IDOK) {
        // The comparison has to come before replaceInList, which may delete the attribute current_
        // points to. A change of display alone does not mark the value as fixed by the user.
        if (std::strcmp(clone->value, current_->value) != 0) markChanged(clone);
        makePrivate(clone);
        replaceInList(current_, clone);
        warnIfSystemHidden(clone);
        fillList();
        reselect();
        showCurrent();
    } else {
        delete clone;
    }
    bringToFront();
    return 0;
}

// Stores a changed show setting in the configuration as well, so the next dialog opens with it,
// and refills the list under the new filter.
void mgrEdAt::applyShowSetting(int id) {
    const int state = isItemChecked(id) ? 1 : 0;
    int& setting = id == edAtSystem ? showSystem_ : showNonChangeable_;
    if (state == setting) return;
    // Text typed but not yet saved survives the refill: the fields are reloaded from the selected
    // row only when nothing was pending.
    const bool pending = changePending();
    setting = state;
    (id == edAtSystem ? cfg_attrshowsystem : cfg_attrshownonchange).setValue(state);
    fillList();
    selection_ = std::clamp(selection_, 0, std::max(rowCount_ - 1, 0));
    if (!pending) showCurrent();
    reselect();
}

// Carries out one command. Only OK and Cancel can answer nonzero, which onCommand takes as leave
// to close; the other commands answer 0 whether or not they succeeded.
int mgrEdAt::apply(int id) {
    switch (id) {
    case edAtRows:
        // The pending change belongs to the old row, so it is settled before the new selection is
        // read and loaded over it.
        if (!settlePending()) return 0;
        selection_ = listCurSel(edAtRows);
        showCurrent();
        return 0;
    case edAtSave:
        saveAttribute();
        reselect();
        focusItem(edAtRows);
        return 0;
    case edAtDisplay:
        if (current_ && !(current_->flags & ATTR_CHANGEABLE)) {
            errorBoxId(msgNotChangeable, window);
            return 0;
        }
        // changeDisplay clones the stored attribute, not the typed text, so the typed value has to
        // be saved or dropped first.
        if (!settlePending()) return 0;
        changeDisplay();
        if (item_) item_->updateAttributeExtents();
        reselect();
        focusItem(edAtRows);
        return 0;
    case edAtDelete: {
        // A pending change of another attribute stays in the fields.
        const std::string typed = namePart(fieldText(*this, edAtName).c_str());
        // Worked out before the deletion, which clears current_. If B is typed in the name field
        // while A is selected, A is deleted and the text for B stays.
        const bool otherPending = changePending() && current_ && !plat::equalNoCase(typed, current_->name());
        deleteAttribute();
        if (!otherPending) {
            setItemText(edAtName, "");
            setItemText(edAtValue, "");
            showCurrent();
            reselect();
        }
        return 0;
    }
    case edAtNonChangeable:
    case edAtSystem: applyShowSetting(id); return 0;
    case IDOK:
        if (busy) {
            errorBoxId(msgNestedDialogOpen, window);
            return 0;
        }
        if (readOnly_) return 1;
        return settlePending() ? 1 : 0;
    case IDCANCEL:
        if (busy) {
            errorBoxId(msgNestedDialogOpen, window);
            return 0;
        }
        // The attributes this dialog made go; the caller keeps the item's own.
        for (attribute* a : made_) {
            // Each attribute is unlinked before it is deleted, so the caller's list is not left
            // with a dead pointer.
            attributes_->remove(a);
            delete a;
        }
        made_.clear();
        return 1;
    default: return 0;
    }
}

// Filters the notifications down to the ones that matter. A single click selects a row, a double
// click moves the focus to whichever value control is visible. OK and Cancel close the dialog only
// when apply agrees.
int mgrEdAt::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    switch (id) {
    case edAtRows:
        if (code == LBN_SELCHANGE) apply(id);
        else if (code == LBN_DBLCLK) focusItem(valueIsEdit_ ? edAtValue : edAtValueChoice);
        return 0;
    case IDOK:
    case IDCANCEL: return apply(id) ? closeWith(*this, id) : 0;
    case edAtNonChangeable:
    case edAtSystem:
    case edAtSave:
    case edAtDisplay:
    case edAtDelete:
    case edAtBrowse: apply(id); return 0;
    default: return 0;
    }
}

// ---- Views ----------------------------------------------------------------------------------------

mgrEdVw::mgrEdVw(attrList* views, const char* caption, int readOnly) : mgrEdAt(nullptr, nullptr, views, caption, 0) {
    // With no item, no page and no filter, the base class lists the views alone, in list order,
    // without symbol defaults or instance paths. showCurrent and saveAttribute below count on row
    // numbers being list positions.
    readOnly_ = readOnly;
    setTemplate(readOnly ? "DLGSHVW" : "DLGEDVW");
}

int mgrEdVw::initDialog() {
    if (!readOnly_) setItemText(edAtValueLabel, resText(23902).c_str());
    mgrEdAt::initDialog();
    // An empty view list starts with a suggested name, so the user only has to enter the file.
    if (!readOnly_ && rowCount_ == 0) {
        setItemText(edAtName, "DEFAULT");
        focusItem(edAtValue);
    }
    return 0;
}

// Finds the view by counting along the list, which works because its rows are in list order.
void mgrEdVw::showCurrent() {
    selection_ = std::clamp(selection_, 0, std::max(rowCount_ - 1, 0));
    current_ = nullptr;
    int i = 0;
    for (list2pNode* n = attributes_ ? attributes_->head : nullptr; n; n = n->next, ++i)
        if (i == selection_) current_ = attributes_->at(n);
    setItemText(edAtName, current_ ? current_->name() : "");
    setItemText(edAtValue, current_ ? current_->value : "");
    // The read-only template has no Delete button, so the method ends before touching it.
    if (readOnly_) return;
    if (current_) enableItem(edAtDelete);
    else disableItem(edAtDelete);
}

// Unlike the attribute version, a view must have a value, and an existing view is changed in place
// instead of being replaced by a clone, so it keeps its row. The checks stop at the first failure,
// in the order name, equal sign, value. A working list is required.
int mgrEdVw::saveAttribute() {
    const std::string name = namePart(fieldText(*this, edAtName).c_str());
    const std::string value = fieldText(*this, edAtValue);
    const unsigned refused = name.empty()                          ? msgNameRequired
                             : name.find('=') != std::string::npos ? msgEqualSignInName
                             : value.empty()                       ? msgSpecifyValue
                                                                   : 0;
    if (refused) {
        errorBoxId(refused, window);
        return static_cast<int>(refused);
    }
    attribute* a = attributes_->findByName(name.c_str());
    if (!a) {
        a = attribute::attributeByName(name.c_str(), value.c_str());
        a->flags |= ATTR_DELETABLE;
        attributes_->append(a);
        made_.push_back(a);
        fillList();
        selection_ = rowCount_ - 1;
    } else if (value != a->value) {
        // A value typed by the user no longer counts as derived.
        a->flags &= ~ATTR_DERIVED;
        a->setValue(value.c_str());
        selection_ = attributes_->indexOf(a);
        listDeleteString(edAtRows, selection_);
        listInsertString(edAtRows, formatRow(a).c_str(), selection_);
    }
    current_ = a;
    enableItem(edAtDelete);
    return 0;
}

// Browse only puts the chosen path into the value field; the view itself changes on Save, or when
// OK settles the pending change. Other commands go to the base class.
int mgrEdVw::apply(int id) {
    if (readOnly_ && id == IDOK) return 1;
    if (id != edAtBrowse) return mgrEdAt::apply(id);
    auto* open = new mgrOpen(resText(29321).c_str(), nullptr, nullptr, 29312, 1);
    if (open->runCommonDialog(window) == 1) {
        char path[1024];
        if (open->getPathText(path, sizeof path)) setItemText(edAtValue, path);
    }
    delete open;
    return 0;
}

mgrSelVw::mgrSelVw(attrList* list, const char* caption) : mgrEdAt(nullptr, nullptr, list, caption, 0) {
    setTemplate("DLGSELVW");
}

// With an empty list current_ stays null while OK stays enabled, so a caller must test current()
// even after an OK result, as mgrGblEdAt::apply does.
void mgrSelVw::showCurrent() {
    selection_ = std::clamp(selection_, 0, std::max(rowCount_ - 1, 0));
    current_ = nullptr;
    int i = 0;
    for (list2pNode* n = attributes_ ? attributes_->head : nullptr; n; n = n->next, ++i)
        if (i == selection_) current_ = attributes_->at(n);
    // A view whose file is "*" names no schematic: it cannot be chosen.
    if (current_ && std::strcmp(current_->value, "*") == 0) disableItem(IDOK);
    else enableItem(IDOK);
}

int mgrSelVw::apply(int id) {
    if (id == edAtRows) {
        selection_ = listCurSel(edAtRows);
        showCurrent();
    }
    return id == IDOK || id == IDCANCEL ? 1 : 0;
}

// A double click chooses the row at once. Windows reports the selection change before the double
// click, so current_ is already the clicked row when it is tested against "*".
int mgrSelVw::onCommand(int id, WPARAM code, LPARAM) {
    if (id == edAtRows && code == LBN_SELCHANGE) apply(id);
    if (id == edAtRows && code == LBN_DBLCLK && current_ && std::strcmp(current_->value, "*") != 0)
        return closeWith(*this, IDOK);
    if (id == IDOK || id == IDCANCEL) return closeWith(*this, id);
    return 0;
}

// ---- Set Attribute Value -----------------------------------------------------------------------

mgrAttr::mgrAttr(attribute** a, schitem* item, int, int context) : dlgMgr(0), attr_(a), item_(item), context_(context) {
    setTemplate("DLGEDIT1");
}

// The template is a general one-line prompt, so the title and the label are filled in here, the
// label with the attribute's name.
int mgrAttr::initDialog() {
    setTitle(resText(23803).c_str());
    setItemText(edAtNameLabel, (*attr_)->name());
    setItemText(edAtName, (*attr_)->value);
    focusItem(edAtName);
    return 0;
}

// An unchanged value closes the dialog without setting changed_. Otherwise the value is written
// first and checked afterwards, since checkAttributeValue looks at the attribute itself, and a
// refusal has to undo the write.
int mgrAttr::apply(int id) {
    if (id != IDOK) return id == IDCANCEL ? 1 : 0;
    const std::string value = fieldText(*this, edAtName);
    attribute* before = *attr_;
    if (value == before->value) return 1;
    // A shared attribute is not changed in place: the user's value goes into a private clone.
    const bool shared = (before->flags & ATTR_SYMBOL_OWNED) != 0;
    attribute* work = shared ? before->cloneAttribute() : before;
    // Copied before setValue, which replaces the text that before->value refers to when the
    // attribute is edited in place.
    const std::string old = before->value;
    if (shared) work->flags &= ~ATTR_SYMBOL_OWNED;
    work->setValue(value.c_str());
    int notice = 0;
    if (const unsigned refused = item_ ? item_->checkAttributeValue(work, context_, &notice) : 0) {
        // Two ways to undo: a clone is thrown away, an attribute edited in place gets its old text
        // back.
        if (shared) delete work;
        else work->setValue(old.c_str());
        errorBoxId(refused, window);
        focusItem(edAtName);
        return 0;
    }
    showNotice(static_cast<unsigned>(notice));
    markChanged(work);
    *attr_ = work;
    // When the attribute was shared, the caller's pointer now leads to the clone, which the caller
    // owns; the shared attribute itself is untouched.
    changed_ = 1;
    return 1;
}

// ---- Edit Pin ERC -----------------------------------------------------------------------------

mgrEdERC::mgrEdERC(pindefArray* pins, const char*, int readOnly) : dlgMgr(0), pins_(pins), readOnly_(readOnly) {
    setTemplate("DLGPERC");
    // The dialog works on copied letters, and the pins stay as they are until commit. A pin
    // without a type is shown as 'x' and also gets 'x' as its original, so leaving it alone writes
    // nothing and the pin keeps its 0.
    for (int i = 0; pins_ && i < pins_->count(); ++i) {
        const pindef* p = pins_->pinAt(i);
        const char letter = static_cast<char>(p->getErcType() ? p->getErcType() : 'x');
        rows_.push_back({p->getName(), letter, letter});
    }
}

// A letter missing from the code table is shown as it stands instead of being looked up.
std::string mgrEdERC::rowText(const row& r) const {
    const int i = codeRow(ercCodes, r.letter);
    return r.name + "\t= " + (i < 0 ? std::string(1, r.letter) : codeText(ercCodes[i].textId));
}

// In this dialog edAtRows is the type combo box and 402 the list of pins, unlike the attribute
// dialogs, where edAtRows is the list.
void mgrEdERC::showSelected() {
    if (rows_.empty()) return;
    const row& r = rows_[static_cast<std::size_t>(selected_)];
    setItemText(edAtName, r.name.c_str());
    fillErcTypes(this, r.letter, edAtRows);
}

int mgrEdERC::initDialog() {
    listFill(402, nullptr, 0, 0);
    for (const row& r : rows_) listAddString(402, rowText(r).c_str());
    listSetCurSel(402, selected_);
    if (readOnly_) {
        disableItem(IDOK);
        disableItem(edAtRows);
        focusItem(IDCANCEL);
    } else {
        focusItem(IDOK);
    }
    showSelected();
    return 0;
}

// A new type goes into the row's letter only. OK just closes; the caller runs commit afterwards to
// change the pins.
int mgrEdERC::apply(int id) {
    if (id == 402) {
        const int i = listCurSel(402);
        if (i >= 0 && i < static_cast<int>(rows_.size())) selected_ = i;
        showSelected();
    } else if (id == edAtRows && !rows_.empty()) {
        row& r = rows_[static_cast<std::size_t>(selected_)];
        // No usable choice in the combo box gives letter 0, and the row keeps its old type.
        if (char c = letterAt(listErc, comboCurSel(edAtRows))) r.letter = c;
        // The list text is renewed by deleting and inserting the row at the same index; this loses
        // the highlight, which is set again.
        listDeleteString(402, selected_);
        listInsertString(402, rowText(r).c_str(), selected_);
        listSetCurSel(402, selected_);
    }
    return id == IDOK || id == IDCANCEL ? 1 : 0;
}

int mgrEdERC::onCommand(int id, WPARAM code, LPARAM) {
    if ((id == 402 && code == LBN_SELCHANGE) || (id == edAtRows && code == CBN_SELCHANGE)) apply(id);
    if (id == IDOK || id == IDCANCEL) return closeWith(*this, id);
    return 0;
}

// Writes back only the letters that differ from the original and returns 1 if there were any. Row
// i stands for pin i, so the pin array must not be reordered or shortened between opening the
// dialog and this call.
int mgrEdERC::commit() {
    int changed = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].letter == rows_[i].original) continue;
        pins_->pinAt(static_cast<int>(i))->setErcType(rows_[i].letter);
        changed = 1;
    }
    return changed;
}

// ---- Reconcile Duplicate Attributes ------------------------------------------------------------

mgrDupAt::mgrDupAt(const std::vector<std::string>& values, int, schitem* item, attribute* a, int applyArg, page* pg)
    : dlgMgr(0), values_(values), item_(item), attr_(a), applyArg_(applyArg), page_(pg) {
    setTemplate("DLGDUPAT");
}

int mgrDupAt::initDialog() {
    // The first of the competing values is offered as the answer.
    if (!values_.empty() && !values_[0].empty()) setItemText(edAtName, values_[0].c_str());
    setItemText(edAtNameLabel, (std::string(attr_->name()) + "=").c_str());
    listFill(edAtRows, nullptr, 0, 0);
    for (const std::string& v : values_) listAddString(edAtRows, v.c_str());
    focusItem(edAtName);
    return 0;
}

// A click in the list copies that value to the field. OK writes the typed value into the
// attribute, has the item check it, and puts the old value back if the dialog stays open.
int mgrDupAt::apply(int id) {
    if (id == edAtRows) {
        char chosen[1024];
        if (listGetSelectedText(edAtRows, chosen, sizeof chosen) >= 0) setItemText(edAtName, chosen);
        return 0;
    }
    if (id != IDOK) return 0;
    // At most 99 characters are taken from the field.
    const std::string typed = fieldText(*this, edAtName, 100);
    const std::string old = attr_->value;
    attr_->setValue(typed.c_str());
    int notice = 0;
    const unsigned refused = item_ ? item_->checkAttributeValue(attr_, applyArg_, &notice) : 0;
    const bool listed =
        std::any_of(values_.begin(), values_.end(), [&](const std::string& v) { return plat::equalNoCase(v, typed); });
    // A refused value never passes; a warning is said once (a label already on the page is none
    // when it is one of the values being reconciled).
    const bool warn = notice && !(notice == msgLabelInUse && listed) && !warned_;
    if (refused || warn) {
        // Only a warning is remembered, so pressing OK again gets past it, whereas a refused value
        // is turned down each time.
        if (!refused) warned_ = 1;
        attr_->setValue(old.c_str());
        errorBox((resText(refused ? refused : static_cast<unsigned>(notice)) + continueSuffix).c_str(), window);
        focusItem(edAtName);
        return 0;
    }
    // Without an item, as in reconcileValues, there is nothing to replace and the result is simply
    // left in the attribute.
    replaced_ = item_ ? item_->replaceAttributes(nullptr, attr_, page_, nullptr) : 0;
    return 1;
}

// A double click first copies the value to the field and then acts like OK, including the checks,
// so the dialog may stay open.
int mgrDupAt::onCommand(int id, WPARAM code, LPARAM) {
    if (id == edAtRows && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) apply(id);
    if (id == IDOK || (id == edAtRows && code == LBN_DBLCLK)) return apply(IDOK) ? closeWith(*this, IDOK) : 0;
    // The close box or Escape: nothing is set.
    if (id == IDCANCEL) return closeWith(*this, IDCANCEL);
    return 0;
}

// ---- Global Edit Attributes ---------------------------------------------------------------------

mgrGblEdAt::mgrGblEdAt(attrList* collected) : dlgMgr(0), collected_(collected) { setTemplate("DLGGBLED"); }

int mgrGblEdAt::initDialog() {
    focusItem(edAtName);
    return 0;
}

int mgrGblEdAt::apply(int id) {
    // edAtSave is the Browse button in this template. It lets the user pick one of the collected
    // attributes and copies its name and value into the fields, where both can still be changed.
    if (id == edAtSave) {
        const std::string caption = resText(23903);
        auto* d = new mgrSelVw(collected_, caption.c_str());
        if (d->runModal(this) == IDOK && d->current()) {
            setItemText(edAtName, d->current()->name());
            setItemText(edAtValue, d->current()->value);
            focusItem(edAtValue);
        }
        delete d;
        return 0;
    }
    if (id != IDOK) return id == IDCANCEL ? 1 : 0;
    const std::string name = fieldText(*this, edAtName, 100);
    // Setting an attribute without a name on every selected item would write nameless records.
    if (name.find_first_not_of(' ') == std::string::npos) {
        errorBoxId(msgNameRequired, window);
        focusItem(edAtName);
        return 0;
    }
    name_ = name;
    value_ = fieldText(*this, edAtValue, 200);
    return 1;
}

int mgrGblEdAt::onCommand(int id, WPARAM, LPARAM) {
    if (id == edAtSave) apply(id);
    if (id == IDOK || id == IDCANCEL) return apply(id) ? closeWith(*this, id) : 0;
    return 0;
}

// Sets one attribute on each selected item within a single edit command and returns how many items
// changed. Items that already have exactly this value, whose check refuses it, or for which the
// command gives no version are passed over without a message.
int globalEditAttribute(page* pg, const std::vector<schitem*>& selection, const char* name, const char* value,
                        schematic* design) {
    editCommand command("Global Edit");
    int updated = 0;
    for (schitem* item : selection) {
        // A fresh attribute for each item, because the item that accepts it takes it over; on the
        // skip paths the unique_ptr frees it.
        std::unique_ptr<attribute> given(attribute::attributeByName(name, value));
        const attribute* existing = item->attributes ? item->attributes->findMatch(given.get()) : nullptr;
        if (existing && std::strcmp(existing->value, value) == 0) continue;
        int notice = 0;
        // Only a refusal skips the item; a notice is ignored here.
        if (item->checkAttributeValue(given.get(), 0, &notice)) continue;
        // All changes go to the version the command supplies, not to the selected item, which was
        // only read for the checks.
        schitem* version = command.versionOf(pg, item);
        if (!version) continue;
        if (!version->attributes) version->attributes = new attrList;
        if (const attribute* own = version->attributes->findMatch(given.get())) {
            // Takes over the settings of the item's existing attribute. The value is set again
            // afterwards, so the new one stands whatever the copy brought along.
            given->copyFrom(own, 1);
            given->setValue(value);
        }
        makePrivate(given.get());
        markChanged(given.get());
        // release hands the attribute to the item, so it must not be used here afterwards.
        version->replaceAttributes(nullptr, given.release(), pg, design);
        version->updateAttributeExtents();
        ++updated;
    }
    command.setJoins(editCommand::joins::asPlanned);  // values changed: no connection moves
    command.commit();
    return updated;
}

// Returns the number of items changed, or -1 when the user cancelled; 0 means OK was pressed but
// no item took the value. The status text is set only after OK.
int runGlobalEdit(page* pg, const std::vector<schitem*>& selection, schematic* design, std::string* status) {
    attrList collected;
    for (schitem* item : selection)
        for (list2pNode* n = item->attributes ? item->attributes->head : nullptr; n; n = n->next) {
            const attribute* a = item->attributes->at(n);
            // One clone for each name, from the first item that has it: with R=1k on the first
            // item and R=2k on the second, Browse offers R=1k.
            if (!collected.findByName(a->name())) collected.append(a->cloneAttribute());
        }
    auto* d = new mgrGblEdAt(&collected);
    const int r = d->runModalHwnd(0);
    int updated = -1;
    if (r == IDOK) {
        updated = globalEditAttribute(pg, selection, d->name().c_str(), d->value().c_str(), design);
        char text[64];
        std::snprintf(text, sizeof text, "%d item(s) updated", updated);
        if (status) *status = text;
    }
    delete d;
    // The clones belong to this function and go only after the dialog, which refers to the list
    // while it runs.
    collected.deleteAll(0);
    return updated;
}

// ---- The model's hook -----------------------------------------------------------------------------

int editorAttributeDialogs::editList(attrList* working, schitem* item, page* pg, const char* description) {
    // This is the filtered form, which obeys the two show settings. An empty description is passed
    // as null, so the template's own title stays.
    auto* d = new mgrEdAt(item, pg, working, description && *description ? description : nullptr, 1);
    const int r = d->runModalHwnd(0);
    delete d;
    return r == IDOK ? 1 : 0;
}

int editorAttributeDialogs::editOne(attribute** a) {
    // The caller takes a new attribute: the dialog edits a private copy.
    attribute* copy = (*a)->cloneAttribute();
    // With the symbol mark cleared, mgrAttr edits this copy in place instead of cloning it once
    // more, so one object has to be deleted on Cancel or handed over on OK.
    copy->flags &= ~(ATTR_SYMBOL_OWNED | ATTR_BORROWED);
    auto* d = new mgrAttr(&copy, nullptr, 0, 0);
    const int r = d->runModalHwnd(0);
    delete d;
    // On Cancel the caller's pointer is left alone. After OK it gets the copy and a result of 1
    // even if the value is unchanged; the old attribute is not deleted here.
    if (r != IDOK) {
        delete copy;
        return 0;
    }
    *a = copy;
    return 1;
}

int editorAttributeDialogs::reconcileValues(const char* name, const char* const* values, int count,
                                            std::string* chosen) {
    // Needs count valid strings, since each is copied into a std::string.
    std::vector<std::string> shown(values, values + count);
    // The dialog writes its answer into this scratch attribute, so it has to outlive the dialog.
    // With no item given, the typed value is accepted without a check.
    std::unique_ptr<attribute> scratch(attribute::attributeByName(name, ""));
    auto* d = new mgrDupAt(shown, 0, nullptr, scratch.get(), 0, nullptr);
    const int r = d->runModalHwnd(0);
    delete d;
    if (r == IDOK && chosen) *chosen = scratch->value;
    return r == IDOK ? 1 : 0;
}

// ---- Layouts and strings ------------------------------------------------------------------------

std::vector<dialogLayout> attributeEditLayouts() {
    const char* fileLabel = "Schematic or DSL File Name";
    // The same control ids recur with different roles: edAtSave is Save in two templates and
    // Browse in the global edit, and edAtRows is a list except in the pin dialog, where it is a
    // combo box. In the attribute dialog the value field and the value combo box both exist and
    // showCurrent hides one of them.
    return {
        {"DLGEDAT",
         "Attributes",
         {{label("&Name"), field(edAtName, 30), button("&Save Attr", edAtSave)},
          {label("&Value"), field(edAtValue, 30), button("C&hange Display", edAtDisplay)},
          {gap(), editCombo(edAtValueChoice, 30), button("&Delete", edAtDelete)},
          {list(edAtRows, 44, 10).over(3)},
          {check("Include N&on-changeable Attributes", edAtNonChangeable).over(3)},
          {check("Include S&ystem-defined Attributes", edAtSystem).over(3)}},
         {defButton("OK", IDOK), button("Cancel", IDCANCEL)}},
        {"DLGEDVW",
         "Edit Views",
         {{label("&View Name", edAtNameLabel), field(edAtName, 30), button("&Save View", edAtSave)},
          {label(fileLabel, edAtValueLabel), field(edAtValue, 30), button("&Browse...", edAtBrowse)},
          {list(edAtRows, 44, 8).over(2), button("&Delete", edAtDelete)}},
         {defButton("OK", IDOK), button("Cancel", IDCANCEL)}},
        {"DLGSHVW",
         "Show Views",
         {{label("View Name", edAtNameLabel), field(edAtName, 30)},
          {label("Schematic Name", edAtValueLabel), field(edAtValue, 30)},
          {list(edAtRows, 44, 8).over(2)},
          {message(edAtNote, 44, 2, "For non-blocks, views must be changed using the the Symbol Editor.").over(2)}},
         {defButton("OK", IDOK)}},
        {"DLGSELVW", "Select View", {{list(edAtRows, 40, 8)}}, {defButton("OK", IDOK), button("Cancel", IDCANCEL)}},
        {"DLGEDIT1",
         "Set Attribute Value",
         {{message(edAtNameLabel, 16, 1), field(edAtName, 40)}},
         {defButton("OK", IDOK), button("Cancel", IDCANCEL)}},
        {"DLGPERC",
         "Edit Pin ERC",
         {{label("Pin Name"), field(edAtName, 16), label("ERC"), combo(edAtRows, 16)}, {list(402, 40, 10).over(4)}},
         {defButton("OK", IDOK), button("Cancel", IDCANCEL)}},
        {"DLGDUPAT",
         "Reconcile Duplicate Attributes",
         {{message(edAtNameLabel, 40, 1).over(2)},
          {label("Attr &Value:"), field(edAtName, 30)},
          {label("Va&lues:"), list(edAtRows, 30, 6)}},
         {defButton("OK", IDOK)}},
        {"DLGGBLED",
         "Global Edit Attributes",
         {{label("Attribute &Name"), field(edAtName, 30)}, {label("&Value"), field(edAtValue, 30)}},
         {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Browse...", edAtSave)}},
    };
}

void registerAttributeEditResources(HINSTANCE instance) {
    // The dialogs find their templates by name and their messages by id, so this has to run before
    // one of them is opened.
    ui::registerStrings(
        {{msgNameRequired, "Please specify a name"},
         {msgNotChangeable, "This attribute is not changeable from the schematic editor"},
         {msgInstanceNoDelete, "Only annotated attributes may be deleted while editing the instance"},
         {msgInstanceNoAdd, "Attribute may be not added while editing an instance"},
         {msgInstanceNoChange, "Only annotated attributes may be changed while editing an instance"},
         {msgSystemHidden, "Warning: this is a system attribute and display of system attributes is disabled."},
         {msgSpecifyValue, "Please specify a Value"},
         {static_cast<unsigned>(msgLabelInUse), "This label is already in use on the page"},
         {msgRefdesSpaces, "Reference designators can not have spaces in them"},
         {23803, "Set Attribute Value"},
         {23902, "Schematic or DSL File Name"},
         {23903, "Select Attribute"},
         {29312, "Schematic Files (*.sch)|*.sch|DSL Files (*.dsl)|*.dsl|All Files (*.*)|*.*|"},
         {29321, ".dsl"}},
        instance);
    for (const dialogLayout& l : attributeEditLayouts()) registerLayout(l, instance);
}
