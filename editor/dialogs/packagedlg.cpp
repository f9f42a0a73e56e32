// The Configure Tools, Package and Class Priorities dialogs (see packagedlg.h).
#include "editor/dialogs/packagedlg.h"

#include "editor/dialogs/dlgpattern.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/tools/tooldesc.h"
#include "platform/base/nocase.h"
#include "platform/ui/dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace dlglayout;

// ---- Configure Tools --------------------------------------------------------------------------

mgrTools::mgrTools(const toolsRecord& record) : dlgMgr(0), record_(record) {
    // Must match the name toolsLayout registers; the other two dialogs depend on their names in
    // the same way.
    setTemplate("DLGTOOLS");
    // The record is the dialog's own copy, and its fixed buffers may arrive full. Ending them here
    // lets the later comparison and display treat them as C strings.
    record_.commandLine[sizeof record_.commandLine - 1] = 0;
    record_.layoutFormat[sizeof record_.layoutFormat - 1] = 0;
}

void mgrTools::showExtensions() {
    // Without a current format, or with a null extension, the fields are shown empty.
    setItemText(idNetlistExt, current_ && current_->EXT ? current_->EXT : "");
    setItemText(idEcoExt, current_ && current_->ECOEXT ? current_->ECOEXT : "");
}

int mgrTools::initDialog() {
    for (std::size_t i = 0; i < record_.descriptions.size(); ++i) {
        toolDesc* d = record_.descriptions[i];
        // A description without a name still gets an empty row, so that the row number equals the
        // index into descriptions; apply() relies on this.
        comboAddString(idFormat, d->name ? d->name : "");
        // The first description whose name matches, ignoring case, becomes current. If none does,
        // current_ stays as it was and the combo gets no selection.
        if (!current_ && d->name && plat::equalNoCase(d->name, record_.layoutFormat)) {
            current_ = d;
            comboSetCurSel(idFormat, static_cast<int>(i));
        }
    }
    if (current_) showExtensions();
    setItemText(idCommandLine, record_.commandLine);
    return 1;
}

int mgrTools::preCommand(int id, WPARAM wParam) {
    if (id == IDOK || id == IDCANCEL) {
        // apply() returns nonzero when the dialog may close. The button is kept in result, since
        // EndDialog is given 1 for OK and Cancel alike.
        if (apply(id)) {
            result = id;
            EndDialog(window, 1);
        }
        return 1;
    }
    // Other notices from the combo, such as opening its list, must not reach apply(), which would
    // reload the extension fields and drop what was typed.
    if (id == idFormat && HIWORD(wParam) == CBN_SELCHANGE) apply(id);
    return 1;
}

int mgrTools::apply(int id) {
    if (id == idFormat) {
        const int row = comboCurSel(idFormat);
        if (row >= 0 && row < static_cast<int>(record_.descriptions.size())) {
            // What was typed for the description shown before is dropped.
            current_ = record_.descriptions[static_cast<std::size_t>(row)];
            showExtensions();
        }
        return 0;
    }
    if (id == IDCANCEL) return 1;
    if (id != IDOK) return 0;
    // The command line is the user's whether or not a format is chosen.
    getItemText(idCommandLine, record_.commandLine, sizeof record_.commandLine);
    // Without a chosen format, the stored name is cleared and both extension fields are ignored.
    if (!current_) {
        record_.layoutFormat[0] = 0;
        return 1;
    }
    char ext[20];
    // The extensions are written through the pointer into the tool description itself, not into
    // the dialog's copy of the record. Because this happens only on OK, Cancel leaves the
    // descriptions unchanged.
    current_->setExt(getItemText(idNetlistExt, ext, sizeof ext));
    current_->setEcoExt(getItemText(idEcoExt, ext, sizeof ext));
    copyOut(current_->name, record_.layoutFormat, sizeof record_.layoutFormat);
    return 1;
}

// ---- Package ----------------------------------------------------------------------------------

mgrAnno::mgrAnno(packageRecord& record) : dlgMgr(0), record_(record) {
    setTemplate("DLGANNO");
    helpContext = packageHelpTopic;
}

void mgrAnno::fillPriorities() {
    // Clears the combo first, as this runs again after the nested dialog. The combo only displays
    // the order; apply() reads nothing back from it.
    SendDlgItemMessage(window, idPriorities, CB_RESETCONTENT, 0, 0);
    for (const std::string& name : record_.priorities) comboAddString(idPriorities, name.c_str());
    comboSetCurSel(idPriorities, 0);
}

int mgrAnno::initDialog() {
    if (record_.function > undoPackaging) record_.function = packageAndAssign;
    // The function value is added to the first radio's identifier, so the three identifiers must
    // follow the order of the function values. An out-of-range value has just been replaced to
    // keep the sum within them.
    checkItem(idPackageAndAssign + static_cast<int>(record_.function));
    // Indexed by scope: 0 is only unpackaged, 1 all but user-assigned, 2 all. The layout shows the
    // radios in another order, hence a table instead of an offset. A scope of 7 becomes 1 before
    // the lookup.
    static const int scopeButtons[] = {idOnlyUnpackaged, idAllButUser, idAll};
    if (record_.scope > 2) record_.scope = 1;
    checkItem(scopeButtons[record_.scope]);
    setItemText(idStart, std::to_string(record_.refStart).c_str());
    setItemText(idPageIncrement, std::to_string(record_.pageIncrement).c_str());
    setItemText(idLevelIncrement, std::to_string(record_.levelIncrement).c_str());
    fillPriorities();
    focusItem(IDOK);
    return 0;
}

int mgrAnno::apply(int id) {
    // Answers with an error box and changes nothing in the record. The busy flag is set just
    // around the nested priorities dialog below.
    if (id == applyBusy) {
        errorBoxId(msgNestedDialogOpen, 0);
        return 0;
    }
    if (id == idSetupPriorities) {
        busy = 1;
        auto* priorities = new mgrClassPr(record_);
        if (priorities->runModal(this) == IDOK) {
            // Set on each OK of the nested dialog, even if the list ends up the same.
            record_.prioritiesChanged = 1;
            fillPriorities();
        }
        delete priorities;
        busy = 0;
        bringToFront();
        // After Cancel the combo was not refilled, so its selection is put back to the first row
        // here.
        comboSetCurSel(idPriorities, 0);
        return 0;
    }
    if (id != IDOK) return 0;
    // With no radio checked, scope falls back to 1 and function to packageAndAssign, the same
    // defaults initDialog uses.
    record_.scope = isItemChecked(idAllButUser)       ? 1
                    : isItemChecked(idOnlyUnpackaged) ? 0
                    : isItemChecked(idAll)            ? 2
                                                      : 1;
    record_.function = isItemChecked(idPackageAndAssign) ? packageAndAssign
                       : isItemChecked(idAssignOnly)     ? assignOnly
                       : isItemChecked(idUndoPackaging)  ? undoPackaging
                                                         : packageAndAssign;
    // Each number field with its lowest accepted value and its destination: the starting
    // designator must be at least 1, while the increments may be 0.
    const struct {
        int field;
        long low;
        std::int32_t* value;
    } numbers[] = {{idStart, 1, &record_.refStart},
                   {idPageIncrement, 0, &record_.pageIncrement},
                   {idLevelIncrement, 0, &record_.levelIncrement}};
    for (const auto& n : numbers) {
        char text[100];
        if (!*getItemText(n.field, text, sizeof text)) continue;  // an empty field keeps the value
        long value = 0;
        // A field that fails the check returns 0, which keeps the dialog open. The narrowing to 32
        // bits after it relies on referenceLimit fitting that type.
        if (!readNumberField(*this, n.field, n.low, referenceLimit, &value)) return 0;
        *n.value = static_cast<std::int32_t>(value);
    }
    return 1;
}

// ---- Class priorities -------------------------------------------------------------------------

mgrClassPr::mgrClassPr(packageRecord& record) : dlgMgr(0), record_(record), working_(record.priorities) {
    // Add, Delete and Insert change working_, a copy of the priorities; the record's list is
    // replaced only on OK.
    setTemplate("DLGPRIORITIES");
}

// Refills the whole list from working_, so rows and indexes agree again after each change. A
// select of -1 is passed for an empty list at the start.
void mgrClassPr::rebuild(int select) {
    SendDlgItemMessage(window, idPriorities, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : working_) listAddString(idPriorities, name.c_str());
    listSetCurSel(idPriorities, select);
}

// Removes the first entry equal to the name, ignoring case, and returns the index it had, or -1.
// Add and Insert call it first so that placing a listed class moves it instead of repeating it.
int mgrClassPr::removeClass(const std::string& name) {
    for (std::size_t i = 0; i < working_.size(); ++i) {
        if (plat::equalNoCase(working_[i], name)) {
            working_.erase(working_.begin() + static_cast<long>(i));
            return static_cast<int>(i);
        }
    }
    return -1;
}

int mgrClassPr::initDialog() {
    for (const std::string& name : record_.classes) listAddString(idClasses, name.c_str());
    listSetCurSel(idClasses, 0);
    if (!record_.classes.empty()) setItemText(idClassName, record_.classes.front().c_str());
    rebuild(working_.empty() ? -1 : 0);
    focusItem(IDOK);
    return 0;
}

int mgrClassPr::apply(int id) {
    // Guards Add and Insert against an empty class list or a row outside it.
    const bool haveClass = classRow_ >= 0 && classRow_ < static_cast<int>(record_.classes.size());
    switch (id) {
    case idClasses:
        // A list without a selection leaves the last known row in force.
        if (listCurSel(idClasses) >= 0) classRow_ = listCurSel(idClasses);
        if (classRow_ < static_cast<int>(record_.classes.size()))
            setItemText(idClassName, record_.classes[static_cast<std::size_t>(classRow_)].c_str());
        return 0;
    case idPriorities:
        if (listCurSel(idPriorities) >= 0) priorityRow_ = listCurSel(idPriorities);
        return 0;
    case idAdd:
        if (!haveClass) return 0;
        // With A, B, C listed, adding A gives B, C, A and selects row 2.
        removeClass(record_.classes[static_cast<std::size_t>(classRow_)]);
        working_.push_back(record_.classes[static_cast<std::size_t>(classRow_)]);
        priorityRow_ = static_cast<int>(working_.size()) - 1;
        rebuild(priorityRow_);
        return 0;
    case idDelete:
        if (priorityRow_ < 0 || priorityRow_ >= static_cast<int>(working_.size())) return 0;
        working_.erase(working_.begin() + priorityRow_);
        // Selects the row above the deleted one; deleting row 0 stays at 0. The check above makes
        // Delete do nothing on an empty list.
        priorityRow_ = std::max(0, priorityRow_ - 1);
        rebuild(priorityRow_);
        return 0;
    case idInsert: {
        if (!haveClass) return 0;
        const std::string name = record_.classes[static_cast<std::size_t>(classRow_)];
        const int was = removeClass(name);
        // Taking out an earlier entry shifts the target up by one. With A, B, C and row 2
        // selected, inserting A leaves B, C and row 1, then gives B, A, C.
        if (was >= 0 && was < priorityRow_) --priorityRow_;
        // The row can equal the list size after an insert at the end; the limit then makes the
        // next insert append.
        const int at = std::min(priorityRow_, static_cast<int>(working_.size()));
        working_.insert(working_.begin() + at, name);
        // Moves on to the entry that was selected before, so repeated inserts line up in front of
        // it in the order they were made.
        priorityRow_ = at + 1;
        rebuild(priorityRow_);
        return 0;
    }
    case IDOK: record_.priorities = working_; return 1;
    default: return 0;
    }
}

// ---- Templates --------------------------------------------------------------------------------

const dialogLayout& toolsLayout() {
    static const dialogLayout layout{"DLGTOOLS",
                                     "Configure Tools",
                                     {{label("&Layout Netlist Format:"), combo(mgrTools::idFormat, 20)},
                                      {label("&Netlist File Extension:"), field(mgrTools::idNetlistExt, 10)},
                                      {label("&ECO File Extension:"), field(mgrTools::idEcoExt, 10)},
                                      {label("Layout Editor &Command Line:"), field(mgrTools::idCommandLine, 40)}},
                                     {defButton("OK", IDOK), button("Cancel", IDCANCEL)}};
    return layout;
}

const dialogLayout& packageLayout() {
    // The first scope radio stands for value 1, not 0, so reordering these rows does not alter the
    // stored scope values.
    static const dialogLayout layout{
        "DLGANNO",
        "Package",
        {{group("Function", {{radio("&Package and Assign Reference Designators.", mgrAnno::idPackageAndAssign, true)},
                             {radio("&Assign Reference Designators Only.", mgrAnno::idAssignOnly)},
                             {radio("&Undo Packaging", mgrAnno::idUndoPackaging)}})
              .over(2)},
         {group("Set Values for:", {{radio("All &Except User-Assigned.", mgrAnno::idAllButUser, true)},
                                    {radio("&Only Unpackaged", mgrAnno::idOnlyUnpackaged)},
                                    {radio("A&ll", mgrAnno::idAll)}}),
          group("Package Class Priorities",
                {{combo(mgrAnno::idPriorities, 16)}, {button("&Setup Priorities", mgrAnno::idSetupPriorities)}})},
         {label("Starting &Designator:"), number(mgrAnno::idStart, 8)},
         {label("Pa&ge Increment:"), number(mgrAnno::idPageIncrement, 8)},
         {label("Le&vel Increment:"), number(mgrAnno::idLevelIncrement, 8)}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL)}};
    return layout;
}

const dialogLayout& classPrioritiesLayout() {
    // Both lists sit side by side, with the name of the selected class below the left one; apply()
    // updates that name when the class selection changes.
    static const dialogLayout layout{
        "DLGPRIORITIES",
        "Setup Package Class Priorities",
        {{label("Package Classes"), label("Class Priorities")},
         {list(mgrClassPr::idClasses, 18, 8), list(mgrClassPr::idPriorities, 18, 8)},
         {message(mgrClassPr::idClassName, 18, 1), gap()}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Add", mgrClassPr::idAdd),
         button("&Delete", mgrClassPr::idDelete), button("&Insert", mgrClassPr::idInsert)}};
    return layout;
}

// Makes available the three templates that the dialog constructors refer to by name.
void registerPackageDialogs(HINSTANCE instance) {
    registerLayout(toolsLayout(), instance);
    registerLayout(packageLayout(), instance);
    registerLayout(classPrioritiesLayout(), instance);
}
