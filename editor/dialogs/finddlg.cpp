// The Find and Replace Part dialogs (see finddlg.h).
#include "editor/dialogs/finddlg.h"

#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/symlib.h"
#include "editor/model/attribute.h"
#include "platform/base/nocase.h"
#include "platform/ui/dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace dlglayout;

// ---- searchCriteria ---------------------------------------------------------------------------

searchCriteria::searchCriteria() : criteria(new attrList) {}

// The list is owned, so the copy gets a new list and new attributes. Sharing the pointer would
// make both destructors delete the same criteria.
searchCriteria::searchCriteria(const searchCriteria& other)
    : clearSelection(other.clearSelection),
      selectAll(other.selectAll),
      criteria(new attrList),
      allPages(other.allPages) {
    for (list2pNode* n = other.criteria->head; n; n = n->next) criteria->append(new attribute(*other.criteria->at(n)));
}

// The attributes are deleted first, while the list that leads to them still exists.
searchCriteria::~searchCriteria() {
    clearCriteria();
    delete criteria;
}

// Null counts as an empty text. Names are not compared with those present, so adding one twice
// leaves two criteria.
void searchCriteria::addCriterion(const char* name, const char* value) {
    criteria->append(attribute::attributeByName(name ? name : "", value ? value : ""));
}

void searchCriteria::clearCriteria() { criteria->deleteAll(0); }

int searchCriteria::count() const { return criteria->count(); }

// ---- Find -------------------------------------------------------------------------------------

mgrSrch::mgrSrch(const searchCriteria* from) : dlgMgr(0), criteria_(from ? *from : searchCriteria()) {
    // The dialog works on its own copy of the criteria, so Cancel leaves the caller's untouched.
    setTemplate("DLGSRCH");
}

// While its text is in the fields, shown_ is outside the list and criteria_ would not free it.
// After it has gone back to the list the pointer is null, and this does nothing.
mgrSrch::~mgrSrch() { delete shown_; }

// The rows are for display and are never parsed back; criteria_ holds the real name and value.
void mgrSrch::listCriterion(const attribute* a) {
    const std::string line = std::string(a->name()) + "=" + a->value;
    listAddString(idCriteria, line.c_str());
}

void mgrSrch::emptyFields() {
    setItemText(idName, "");
    setItemText(idValue, "");
    focusItem(idName);
}

// Splits the criteria between the fields and the list box. With A=1, B=2 and C=3 the list shows
// A=1 and B=2, and the fields hold C and 3. Taking the last one keeps the order, because OK
// appends it again.
int mgrSrch::initDialog() {
    attrList* list = criteria_.criteria;
    if (list->tail) {
        shown_ = list->at(list->tail);
        // Removed before the loop below, or the criterion would appear in the list box as well as
        // in the fields.
        list->remove(shown_);
    }
    for (list2pNode* n = list->head; n; n = n->next) listCriterion(list->at(n));
    setItemText(idName, shown_ ? shown_->name() : "");
    setItemText(idValue, shown_ ? shown_->value : "");
    focusItem(idName);
    if (criteria_.clearSelection == 1) checkItem(idClearSelection);
    checkItem(criteria_.selectAll == 1 ? idSelectAll : idSelectNext);
    if (criteria_.allPages) {
        // Runs the same code as a press of the button, which also overrides the Select choice just
        // made from selectAll.
        apply(idAllPages);
    } else {
        checkItem(idCurrentPage);
    }
    return 0;
}

// Returns 0 to keep the dialog open and 1 to end it with the criteria ready for the caller. The
// buffers limit a name to 99 characters and a value to 1023.
int mgrSrch::apply(int id) {
    char name[100];
    char value[1024];
    switch (id) {
    // A search of all pages goes with selecting every hit, so Select All is forced and both Select
    // buttons are locked until Current Page Only is pressed.
    case idAllPages:
        checkItem(idAllPages);
        uncheckItem(idCurrentPage);
        checkItem(idSelectAll);
        uncheckItem(idSelectNext);
        disableItem(idSelectAll);
        disableItem(idSelectNext);
        return 0;
    // Unlocks the two Select buttons but leaves Select All checked if All Pages had set it.
    case idCurrentPage:
        enableItem(idSelectAll);
        enableItem(idSelectNext);
        return 0;
    case idAddCriterion:
        getItemText(idName, name, sizeof name);
        getItemText(idValue, value, sizeof value);
        // Just the name is required; a criterion with an empty value is accepted.
        if (!*name) {
            errorBoxId(msgSpecifyCriterionName, 0);
            return 0;
        }
        criteria_.addCriterion(name, value);
        // addCriterion appends, so the tail is the criterion just made. shown_ is left alone here
        // and stays owned by the dialog.
        listCriterion(criteria_.criteria->at(criteria_.criteria->tail));
        emptyFields();
        changed_ = 1;
        return 0;
    case idDeleteAll:
        criteria_.clearCriteria();
        // The shown criterion is not in the list, so clearCriteria misses it. It is set to null so
        // that a later OK does not compare the fields with a deleted attribute.
        delete shown_;
        shown_ = nullptr;
        SendDlgItemMessage(window, idCriteria, LB_RESETCONTENT, 0, 0);
        emptyFields();
        changed_ = 1;
        return 0;
    case IDOK: break;
    default: return 0;
    }
    // The choices are stored before the fields are checked. After a refused OK they are simply
    // read again at the next one.
    criteria_.clearSelection = isItemChecked(idClearSelection) ? 1 : 0;
    criteria_.selectAll = isItemChecked(idSelectAll) ? 1 : 0;
    criteria_.allPages = isItemChecked(idAllPages) ? 1 : 0;
    getItemText(idName, name, sizeof name);
    getItemText(idValue, value, sizeof value);
    if (!*name) {
        if (*value) {
            errorBoxId(msgSpecifyCriterionName, 0);
            return 0;
        }
        // With both fields empty the listed criteria are enough, but there must be at least one.
        // Each criterion in the list has a row, so the row count stands for the number of
        // criteria.
        if (listCount(idCriteria) <= 0) {
            errorBoxId(msgEnterSearchCriteria, 0);
            return 0;
        }
        return 1;
    }
    // Case is ignored: typing "r1" over a stored "R1" counts as unchanged, and "R1" is kept.
    if (shown_ && plat::equalNoCase(name, shown_->name()) && plat::equalNoCase(value, shown_->value)) {
        // Unchanged: the criterion goes back as it was stored (its own case).
        criteria_.criteria->append(shown_);
        // The list owns the attribute again, so the destructor must not delete it too.
        shown_ = nullptr;
        return 1;
    }
    // The edited text replaces the old criterion, which is dropped here; the new one is appended
    // below and takes the same last place.
    if (shown_) {
        delete shown_;
        shown_ = nullptr;
        changed_ = 1;
    }
    criteria_.addCriterion(name, value);
    return 1;
}

// ---- Replace Part -----------------------------------------------------------------------------

replaceRecord replaceRecord::forCommand(curlibs* libraries) {
    // The struct's own defaults are 1 for both numbers, so they have to be set to 0 here.
    replaceRecord r;
    r.keepAttributes = 0;
    r.scope = 0;
    r.libraries = libraries;
    return r;
}

// Compares the two letters class by class; the first class that holds just one of them decides the
// message. Both 'o' replaced by 'p' and 'p' replaced by 'o' stop at the first row and give
// msgReplacePort, so the message may name the class of the replacement. Two letters found in no
// row pass with 0.
unsigned symbolClassMismatch(int target, int replacement) {
    static const struct {
        const char* letters;
        unsigned message;
    } classes[] = {{"ogh", msgReplacePort},
                   {"pmindscr", msgReplacePart},
                   {"akb", msgReplaceAnnotation},
                   {"vj", msgReplaceViewpoint},
                   {"e", msgReplaceMarker}};
    // The test for zero is needed because strchr also finds the terminating NUL, which would put
    // letter 0 in every class.
    auto in = [](const char* letters, int c) { return c && std::strchr(letters, c) != nullptr; };
    for (const auto& c : classes)
        if (in(c.letters, target) != in(c.letters, replacement)) return c.message;
    return 0;
}

mgrRepl::mgrRepl(const replaceRecord* record, int selectedCount) : dlgMgr(0), selected_(selectedCount) {
    setTemplate("DLGREPL");
    if (record) {
        record_ = *record;
        // Both names are used as C strings from here on, so an end is forced in case the caller
        // filled an array completely.
        record_.targetPart[sizeof record_.targetPart - 1] = 0;
        record_.replacement[sizeof record_.replacement - 1] = 0;
    }
}

void mgrRepl::enableTarget(bool on) {
    if (on) {
        enableItem(idTarget);
        enableItem(idTargetLabel);
    } else {
        disableItem(idTarget);
        disableItem(idTargetLabel);
    }
}

int mgrRepl::initDialog() {
    if (record_.keepAttributes == 1) checkItem(idKeepAttributes);
    setItemText(idTarget, record_.targetPart);
    setItemText(idReplacement, record_.replacement);
    // The ids of the three radio buttons follow the scope numbers: scope 2 gives 101 + 2 = 103,
    // All Pages.
    int radio = idSelectedOnly + record_.scope;
    // Without a selection, Selected Parts Only is disabled and scope 0 moves to the current page.
    // With one, that scope is chosen whatever the record says, and the target field is disabled
    // because the selection itself says what to replace.
    if (selected_ <= 0) {
        disableItem(idSelectedOnly);
        focusItem(idTarget);
        if (record_.scope == 0) radio = idCurrentPage;
    } else {
        record_.scope = 0;
        radio = idSelectedOnly;
        enableTarget(false);
        focusItem(idReplacement);
    }
    // A scope outside 0 to 2 in the record would check a button that does not exist, so it becomes
    // the current page.
    if (radio < idSelectedOnly || radio > idAllPages) radio = idCurrentPage;
    checkItem(radio);
    return 0;
}

namespace {

// No libraries or an empty name count as not found, so the caller has a single null case to
// handle.
libsymdef* lookUp(curlibs* libraries, const char* name) {
    if (!libraries || !name || !*name) return nullptr;
    return libraries->findSymbol(name, true, nullptr);
}

}  // namespace

// A press of a scope button just switches the target field and keeps the dialog open. OK runs the
// checks in order and returns 1 once the record is filled.
int mgrRepl::apply(int id) {
    if (id == idSelectedOnly) enableTarget(false);
    if (id == idCurrentPage || id == idAllPages) enableTarget(true);
    if (id != IDOK) return 0;
    const int keep = isItemChecked(idKeepAttributes) ? 1 : 0;
    const int scope = isItemChecked(idSelectedOnly)  ? 0
                      : isItemChecked(idCurrentPage) ? 1
                      : isItemChecked(idAllPages)    ? 2
                                                     : 0;
    char target[100];
    char replacement[100];
    getItemText(idTarget, target, sizeof target);
    getItemText(idReplacement, replacement, sizeof replacement);
    libsymdef* targetSymbol = nullptr;
    if (scope != 0) {
        if (!*target) {
            errorBoxId(msgEnterPartToReplace, 0);
            return 0;
        }
        // A target that is not found is not refused: targetSymbol stays null, and the class
        // comparison is skipped.
        targetSymbol = lookUp(record_.libraries, target);
    }
    libsymdef* replacementSymbol = lookUp(record_.libraries, replacement);
    // A replacement with ? or * is accepted although no symbol has that name. An empty one has
    // neither and is refused.
    if (!replacementSymbol && !std::strpbrk(replacement, "?*")) {
        errorBoxIdAppend(msgReplacementNotFound, (std::string(" ") + replacement).c_str());
        return 0;
    }
    if (targetSymbol && replacementSymbol) {
        if (unsigned m = symbolClassMismatch(targetSymbol->typeLetter(), replacementSymbol->typeLetter())) {
            errorBoxId(m, 0);
            return 0;
        }
    }
    // Written after the last check, so a refused OK leaves the record as it was. The field buffers
    // and the record's arrays are both 100 characters, so no name is cut here.
    record_.keepAttributes = keep;
    record_.scope = scope;
    std::snprintf(record_.targetPart, sizeof record_.targetPart, "%s", target);
    std::snprintf(record_.replacement, sizeof record_.replacement, "%s", replacement);
    return 1;
}

// ---- Templates --------------------------------------------------------------------------------

const dialogLayout& findLayout() {
    // Built at the first call and kept for the rest of the run, so the returned reference stays
    // valid. The Name row sets up three columns, which the wider cells below span with over(3).
    static const dialogLayout layout{
        "DLGSRCH",
        "Find",
        {{label("&Name"), gap(), label("&Value")},
         {field(mgrSrch::idName, 20), label("="), field(mgrSrch::idValue, 24)},
         {label("Additional C&riteria:").over(3)},
         {list(mgrSrch::idCriteria, 46, 4).over(3)},
         {group("Select", {{check("&Clear current selection", mgrSrch::idClearSelection)},
                           {radio("Select A&ll", mgrSrch::idSelectAll, true)},
                           {radio("Select Ne&xt", mgrSrch::idSelectNext)}}),
          gap(),
          group("Search What", {{radio("Current &Page Only", mgrSrch::idCurrentPage, true)},
                                {radio("All Pa&ges", mgrSrch::idAllPages)}})}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Add Criterion", mgrSrch::idAddCriterion),
         button("&Delete All Criteria", mgrSrch::idDeleteAll)}};
    return layout;
}

const dialogLayout& replaceLayout() {
    // The radio buttons stand in the order of their ids, which initDialog computes from the scope.
    static const dialogLayout layout{
        "DLGREPL",
        "Replace Part",
        {{label("&Target Part:", mgrRepl::idTargetLabel), field(mgrRepl::idTarget, 24)},
         {label("&Replacement:", mgrRepl::idReplacementLabel), field(mgrRepl::idReplacement, 24)},
         {gap(), check("&Keep Attribute Values", mgrRepl::idKeepAttributes)},
         {gap(), radio("&Selected Parts Only", mgrRepl::idSelectedOnly, true)},
         {gap(), radio("&Current Page Only", mgrRepl::idCurrentPage)},
         {gap(), radio("&All Pages", mgrRepl::idAllPages)}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL)}};
    return layout;
}

void registerFindDialogs(HINSTANCE instance) {
    // "Part not found" has no full stop because mgrRepl appends a blank and the name typed.
    ui::registerStrings({{msgSpecifyCriterionName, "Please specify a name"},
                         {msgEnterSearchCriteria, "Please enter search criteria or press CANCEL"},
                         {msgEnterPartToReplace, "You must enter the name of the part to replace"},
                         {msgReplacementNotFound, "Part not found"},
                         {msgReplacePort, "Port symbols must be replaced by another port symbol"},
                         {msgReplacePart, "Part symbols must be replaced by another part symbol"},
                         {msgReplaceAnnotation, "Annotation symbols must be replaced by another annotation symbol"},
                         {msgReplaceViewpoint, "Viewpoint symbols must be replaced by another viewpoint symbol"},
                         {msgReplaceMarker, "Marker symbols must be replaced by another marker symbol"}},
                        instance);
    registerLayout(findLayout(), instance);
    registerLayout(replaceLayout(), instance);
}
