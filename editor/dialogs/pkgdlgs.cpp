// The package list dialogs and the package class dialogs (see pkgdlgs.h).
#include "editor/dialogs/pkgdlgs.h"

#include "editor/dialogs/dlgpattern.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/pkgedit.h"
#include "platform/base/nocase.h"

#include <algorithm>
#include <cctype>

using namespace dlglayout;
using plat::equalNoCase;

namespace {

// A list box sends its notifications as WM_COMMAND, with the notification code in the high word of
// wParam, so the control id alone does not tell a new selection from a double click.
bool isSelection(WPARAM wParam) { return HIWORD(wParam) == LBN_SELCHANGE; }
bool isDoubleClick(WPARAM wParam) { return HIWORD(wParam) == LBN_DBLCLK; }

// Reads at most size characters of a field. The extra byte holds the terminator, and since the
// vector starts zero-filled, the result is an empty string if nothing is copied into it.
std::string fieldText(dialog& d, int id, int size) {
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
    d.getItemText(id, buffer.data(), size + 1);
    return buffer.data();
}

// The index of a name equal (without regard to case) to the text, skipping `except`; -1 when none.
int findName(const std::vector<std::string>& names, const std::string& text, int except = -1) {
    // The first match wins. The default of -1 for except equals no index, so nothing is skipped; a
    // rename passes its own row, so that changing just the case of a name is not taken for a
    // duplicate.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (static_cast<int>(i) != except && equalNoCase(names[i], text)) return static_cast<int>(i);
    return -1;
}

void exclaim(dialog& d, const std::string& text) { errorBox(text.c_str(), d.window); }

// Splits at every comma and keeps empty fields: "A,B" gives A and B, "A,,B" gives three fields,
// and an empty text gives one empty field, so the result has at least one element.
std::vector<std::string> commaFields(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

}  // namespace

// The cast is needed because isspace is undefined for negative values, which a plain char above
// 127 can have.
std::string pkgdlg::withoutWhiteSpace(const std::string& text) {
    std::string out;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) out += c;
    return out;
}

// ---- Edit Package Types ---------------------------------------------------------------------------

mgrPack1::mgrPack1(packageTypesRecord& record) : dlgMgr(0), record_(record) { setTemplate("DLGPACK1"); }

// Row i of the list is entry i of record_.names, and the blank row after the last name stands for
// "append here". The handlers use the selected row directly as an index, so the rows must keep the
// order of the vector.
void mgrPack1::fill() {
    SendDlgItemMessage(window, idList, LB_RESETCONTENT, 0, 0);
    for (const std::string& n : record_.names) listAddString(idList, ("  " + n).c_str());
    listAddString(idList, "");
    listSetCurSel(idList, current_);
}

// Selects a row and brings the field and buttons in line with it. The blank row, or no selection
// (-1), empties the name field and turns Change and Delete off, as there is no entry for them to
// work on.
void mgrPack1::showRow(int row) {
    current_ = row;
    listSetCurSel(idList, row);
    const bool typeRow = row >= 0 && row < static_cast<int>(record_.names.size());
    setItemText(idName, typeRow ? record_.names[static_cast<std::size_t>(row)].c_str() : "");
    if (typeRow) {
        enableItem(idChange);
        enableItem(idDelete);
    } else {
        disableItem(idChange);
        disableItem(idDelete);
    }
}

// The dialog starts on the blank row, so a first Add appends. Its index equals the number of
// names, and current_ must be set before fill(), which selects it.
int mgrPack1::initDialog() {
    current_ = static_cast<int>(record_.names.size());
    fill();
    for (const std::string& c : record_.configured) comboAddString(idConfigured, c.c_str());
    comboSetCurSel(idConfigured, 0);
    disableItem(idChange);
    disableItem(idDelete);
    return 1;
}

// Leaves *name untouched when it returns false, having told the user and put the focus back on the
// field. White space is removed here so that add() and change() compare and store names in the
// same form.
bool mgrPack1::readName(std::string* name) {
    const std::string typed = fieldText(*this, idName, 1024);
    if (typed.empty()) {
        exclaim(*this, pkgdlg::missingType);
        focusItem(idName);
        return false;
    }
    *name = pkgdlg::withoutWhiteSpace(typed);
    return true;
}

// Inserts before the selected row, or at the end from the blank row. With A, B listed and B
// selected, adding X gives A, X, B and leaves B selected, so further names also land in front of B
// in the order they are typed.
bool mgrPack1::add() {
    std::string name;
    if (!readName(&name)) return false;
    if (findName(record_.names, name) >= 0) {
        exclaim(*this, pkgdlg::entryInList);
        return false;
    }
    const int count = static_cast<int>(record_.names.size());
    const int at = current_ < 0 || current_ >= count ? count : current_;
    record_.names.insert(record_.names.begin() + at, name);
    // names and objects are parallel vectors and have to be changed together at the same index.
    // The null pointer marks an entry that has no object behind it yet.
    record_.objects.insert(record_.objects.begin() + at, nullptr);
    current_ = at + 1;
    fill();
    showRow(current_);
    // showRow() has just put the next row's name in the field. Putting the added name back means
    // that OK finds it in the list and closes without asking about unsaved input.
    setItemText(idName, name.c_str());
    focusItem(idName);
    return true;
}

// Renames in place and leaves record_.objects alone, so the object of this row stays tied to it
// under the new name. Returns true as well when there was nothing to change, which lets OK close.
bool mgrPack1::change() {
    const int count = static_cast<int>(record_.names.size());
    if (current_ < 0 || current_ >= count) return false;
    std::string name;
    if (!readName(&name)) return false;
    std::string& old = record_.names[static_cast<std::size_t>(current_)];
    if (name == old) return true;
    // The current row is left out of the search, so a change from "dip" to "DIP" is accepted
    // although the names are equal without regard to case.
    if (findName(record_.names, name, current_) >= 0) {
        exclaim(*this, pkgdlg::entryInList);
        return false;
    }
    old = name;
    fill();
    showRow(current_);
    return true;
}

int mgrPack1::preCommand(int id, WPARAM wParam) {
    if (id == idList) {
        if (isSelection(wParam)) showRow(listCurSel(idList));
        return 0;
    }
    // Choosing a configured type just copies its text to the name field; the list changes when Add
    // or Change is pressed.
    if (id == idConfigured) {
        if (HIWORD(wParam) == CBN_SELCHANGE) {
            char text[1025];
            comboGetSelectedText(idConfigured, text, sizeof text);
            setItemText(idName, text);
        }
        return 0;
    }
    return -1;
}

// The return value decides whether the dialog may close: 1 lets OK finish, 0 keeps it open. Add,
// Change and Delete therefore return 0 whether they succeed or not.
int mgrPack1::apply(int id) {
    switch (id) {
    case idAdd: add(); return 0;
    case idChange: change(); return 0;
    case idDelete: {
        const int count = static_cast<int>(record_.names.size());
        if (current_ < 0 || current_ >= count) return 0;
        if (askYesNoCancel(pkgdlg::typesCaption, pkgdlg::typeGoes, window) != answerYes) return 0;
        record_.names.erase(record_.names.begin() + current_);
        record_.objects.erase(record_.objects.begin() + current_);
        // current_ keeps its value after the erase and so names the following entry, or the blank
        // row when the last entry went: with 3 names and row 2 deleted, row 2 is now the blank
        // one.
        fill();
        showRow(current_);
        return 0;
    }
    case IDOK: {
        const std::string typed = pkgdlg::withoutWhiteSpace(fieldText(*this, idName, 1024));
        // OK looks for a typed name that has not reached the list. An empty field or a listed name
        // leaves nothing pending, so the dialog closes at once.
        if (typed.empty() || findName(record_.names, typed) >= 0) return 1;
        const bool typeRow = current_ >= 0 && current_ < static_cast<int>(record_.names.size());
        const int answer =
            askYesNoCancel(pkgdlg::saveCaption, typeRow ? pkgdlg::saveTypeChanges : pkgdlg::addNewType, window);
        if (answer == IDCANCEL) return 0;
        if (answer != answerYes) return 1;
        // Yes does what the Change or Add button would have done, chosen by the selected row. If
        // that fails, for instance on a duplicate name, the dialog stays open.
        return (typeRow ? change() : add()) ? 1 : 0;
    }
    default: return 0;
    }
}

// ---- Edit Gate Types --------------------------------------------------------------------------------

mgrGType::mgrGType(gateTypesRecord& record) : dlgMgr(0), record_(record) { setTemplate("DLGGTYPE"); }

// Rebuilds the list as "name = gates" rows plus the blank append row, and makes select the current
// row. Callers pass an index from 0 to the number of names, the upper end being the blank row.
void mgrGType::fill(int select) {
    SendDlgItemMessage(window, idList, LB_RESETCONTENT, 0, 0);
    for (std::size_t i = 0; i < record_.names.size(); ++i)
        listAddString(idList, (record_.names[i] + " = " + record_.gates[i]).c_str());
    listAddString(idList, "");
    current_ = select;
    listSetCurSel(idList, select);
    // A package keeps at least one gate type, so Delete is turned off when a single one is left.
    if (record_.names.size() == 1) disableItem(idDelete);
    else enableItem(idDelete);
}

int mgrGType::initDialog() {
    fill(static_cast<int>(record_.names.size()));
    focusItem(idName);
    // 0 because the focus was set here; as with WM_INITDIALOG, a nonzero result asks for the
    // default focus.
    return 0;
}

int mgrGType::preCommand(int id, WPARAM wParam) {
    if (id != idList) return -1;
    if (isSelection(wParam)) {
        current_ = listCurSel(idList);
        const bool typeRow = current_ >= 0 && current_ < static_cast<int>(record_.names.size());
        setItemText(idName, typeRow ? record_.names[static_cast<std::size_t>(current_)].c_str() : "");
        setItemText(idGates, typeRow ? record_.gates[static_cast<std::size_t>(current_)].c_str() : "");
    }
    return 0;
}

int mgrGType::apply(int id) {
    const int count = static_cast<int>(record_.names.size());
    const bool typeRow = current_ >= 0 && current_ < count;
    switch (id) {
    case idAdd: {
        const std::string name = fieldText(*this, idName, 100);
        if (name.empty()) return 0;
        if (findName(record_.names, name) >= 0) {
            exclaim(*this, pkgdlg::entryInList);
            return 0;
        }
        // The three vectors names, gates and objects share one index, so each insert uses the same
        // position. The blank row appends; any other row gets the new type in front of it.
        const int at = typeRow ? current_ : count;
        record_.names.insert(record_.names.begin() + at, name);
        record_.gates.insert(record_.gates.begin() + at, fieldText(*this, idGates, 1024));
        record_.objects.insert(record_.objects.begin() + at, nullptr);
        // The insert moved the old row down by one, so at + 1 selects the same entry as before, or
        // the blank row after an append.
        fill(at + 1);
        setItemText(idName, "");
        setItemText(idGates, "");
        focusItem(idName);
        return 0;
    }
    case idChange: {
        if (!typeRow) return 0;
        const std::string name = fieldText(*this, idName, 100);
        const std::string gates = fieldText(*this, idGates, 1024);
        if (name.empty()) return 0;
        if (findName(record_.names, name, current_) >= 0) {
            exclaim(*this, pkgdlg::entryInList);
            return 0;
        }
        // Name and gate text are replaced separately, and the stored spelling stays when the typed
        // one differs in case alone. The object of the row is not touched.
        auto i = static_cast<std::size_t>(current_);
        if (!equalNoCase(record_.names[i], name)) record_.names[i] = name;
        if (!equalNoCase(record_.gates[i], gates)) record_.gates[i] = gates;
        fill(current_);
        return 0;
    }
    case idDelete: {
        if (!typeRow) return 0;
        if (askYesNoCancel(pkgdlg::gateTypesCaption, pkgdlg::gateTypeGoes, window) != answerYes) return 0;
        record_.names.erase(record_.names.begin() + current_);
        record_.gates.erase(record_.gates.begin() + current_);
        record_.objects.erase(record_.objects.begin() + current_);
        fill(std::min(current_, static_cast<int>(record_.names.size())));
        setItemText(idName, "");
        setItemText(idGates, "");
        return 0;
    }
    case IDOK:
        // An empty list is replaced by one gate type named "1" without gate names, so that whoever
        // takes the result finds at least one entry in each of the three vectors.
        if (record_.names.empty()) {
            record_.names.push_back("1");
            record_.gates.push_back("");
            record_.objects.push_back(nullptr);
        }
        return 1;
    default: return 0;
    }
}

// ---- Pin Assignments --------------------------------------------------------------------------------

mgrPinAssign::mgrPinAssign(const gateDesc* gateType, pinAssignRecord& record, const std::string& title)
    : dlgMgr(0), gateType_(gateType), record_(record), title_(title) {
    // With a gate type the dialog edits that type's pins per gate; with a null pointer it edits
    // shared pins, whose template has no gate or package type field. Later uses of idGate and
    // idType are therefore guarded by gateType_.
    setTemplate(gateType ? "DLGPACK2" : "DLGPACK3");
    // A gate type without gate names still counts as one gate, so each pin has at least one number
    // slot.
    gates_ = gateType ? std::max<int>(1, static_cast<int>(gateType->gates.size())) : 1;
    // Turns the pins, which hold one number per gate, into rows grouped by gate. Gates A and B
    // with IN {1, 4} and OUT {2, 5} become A IN 1, A OUT 2, B IN 4, B OUT 5. A pin with too few
    // numbers gets an empty one. The rows must stay sorted by gate, as firstRowOf() and
    // lastRowOf() depend on it.
    for (int g = 0; g < gates_; ++g) {
        for (const pinAssignEntry& e : record_.pins) {
            const auto at = static_cast<std::size_t>(g);
            rows_.push_back({g, e.name, at < e.numbers.size() ? e.numbers[at] : std::string()});
        }
        // Without pins, each of several gates gets an empty row, so that the list shows every gate
        // and saveAssignment() has a row to fill.
        if (record_.pins.empty() && gates_ > 1) rows_.push_back({g, "", ""});
    }
}

// Looks for the first row of this gate or a later one, so for a gate without rows it gives the
// place where its first row belongs. Past the last gate that is the end of the list.
int mgrPinAssign::firstRowOf(int gate) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].gate >= gate) return static_cast<int>(i);
    return static_cast<int>(rows_.size());
}

// For a gate without rows this is firstRowOf(gate) - 1, which makes a loop from first to last run
// zero times. With rows of gates 0, 0, 1, 1 the last row of gate 0 is 1 and of gate 1 is 3.
int mgrPinAssign::lastRowOf(int gate) const { return firstRowOf(gate + 1) - 1; }

std::string mgrPinAssign::gateName(int gate) const {
    if (!gateType_ || gate < 0 || gate >= static_cast<int>(gateType_->gates.size())) return "?";
    return gateType_->gates[static_cast<std::size_t>(gate)];
}

// True when there is one gate and it has no name, in which case a "GATE" heading in the list would
// say nothing.
bool mgrPinAssign::unnamedSingleGate() const {
    return gateType_ && gates_ == 1 && (gateType_->gates.empty() || gateType_->gates.front().empty());
}

// The tabs put pins in their own column. For gate A the rows read "GATE A", tab, "IN = 1", then a
// blank, tab, "OUT = 2": the gate heads its first row and is not repeated. Shared pins have no
// gate column and show as the name, a tab and "=14".
std::string mgrPinAssign::rowText(std::size_t i) const {
    const row& r = rows_[i];
    const std::string sep = r.name.empty() && r.number.empty() ? " " : "=";
    if (!gateType_) return r.name + "\t" + sep + r.number;
    const std::string pin = r.name + " " + sep + " " + r.number;
    if (unnamedSingleGate()) return "\t" + pin;
    if (static_cast<int>(i) == firstRowOf(r.gate)) return "GATE " + gateName(r.gate) + "\t" + pin;
    return " \t" + pin;
}

// Callers may pass an index past the end, as saveAssignment() does with the row after the saved
// one; it is cut back to the blank row at the end.
void mgrPinAssign::fill(int select) {
    SendDlgItemMessage(window, idList, LB_RESETCONTENT, 0, 0);
    for (std::size_t i = 0; i < rows_.size(); ++i) listAddString(idList, rowText(i).c_str());
    listAddString(idList, "");
    showRow(std::min(select, static_cast<int>(rows_.size())));
}

void mgrPinAssign::showRow(int at) {
    current_ = at;
    listSetCurSel(idList, at);
    // On the blank row the gate field keeps its text, so the next pin typed goes to the gate used
    // last.
    if (at < 0 || at >= static_cast<int>(rows_.size())) {
        setItemText(idPinName, "");
        setItemText(idPinNumber, "");
        return;
    }
    const row& r = rows_[static_cast<std::size_t>(at)];
    if (gateType_) setItemText(idGate, gateName(r.gate).c_str());
    setItemText(idPinName, r.name.c_str());
    setItemText(idPinNumber, r.number.c_str());
}

int mgrPinAssign::initDialog() {
    setTitle(title_.c_str());
    if (gateType_) {
        setItemText(idType, record_.packageTypeName.c_str());
        // With one gate there is nothing to choose, so its name is filled in ahead.
        if (gateType_->gates.size() == 1) setItemText(idGate, gateType_->gates.front().c_str());
    }
    fill(0);
    focusItem(idPinName);
    selectAllText(idPinName);
    return 0;
}

// Stores the fields as one row of the typed gate. The checks come first and leave rows_ unchanged
// when they fail, so a false return means that nothing was saved.
bool mgrPinAssign::saveAssignment() {
    int gate = 0;
    if (gateType_) {
        const std::string typed = fieldText(*this, idGate, 100);
        gate = -1;
        for (std::size_t i = 0; i < gateType_->gates.size(); ++i)
            if (equalNoCase(gateType_->gates[i], typed)) gate = static_cast<int>(i);
        if (gateType_->gates.empty() && typed.empty()) gate = 0;
        if (gate < 0) {
            // The refusal lists the gates that would be accepted, joined with commas; for a gate
            // type without any there is a plain message instead.
            std::string known;
            for (const std::string& g : gateType_->gates) known += (known.empty() ? "" : ",") + g;
            exclaim(*this, known.empty() ? pkgdlg::gateNotRecognized : std::string(pkgdlg::validGates) + known);
            return false;
        }
    }
    const std::string number = fieldText(*this, idPinNumber, 100);
    const std::string name = fieldText(*this, idPinName, 100);
    if (number.find(',') != std::string::npos) {
        exclaim(*this, pkgdlg::noCommas);
        return false;
    }
    if (name.empty()) {
        exclaim(*this, pkgdlg::pinNameRequired);
        return false;
    }
    // A null symbolPins means there is no symbol to compare with. A pin the symbol lacks is a
    // warning, and OK on it goes on with saving.
    if (record_.symbolPins && findName(*record_.symbolPins, name) < 0 &&
        warnOkCancel(title_.c_str(), pkgdlg::pinNotOnSymbol, window) != IDOK)
        return false;
    // The place is searched in three steps within this gate: a row with the same pin name, then an
    // empty row, then a new row. The pin name decides, not the selection, so typing another name
    // over a selected row does not rename that row.
    const int first = firstRowOf(gate), last = lastRowOf(gate);
    int saved = -1;
    for (int i = first; i <= last && saved < 0; ++i)
        if (equalNoCase(rows_[static_cast<std::size_t>(i)].name, name)) saved = i;
    for (int i = first; i <= last && saved < 0; ++i)
        if (rows_[static_cast<std::size_t>(i)].name.empty()) saved = i;
    if (saved >= 0) {
        rows_[static_cast<std::size_t>(saved)].name = name;
        rows_[static_cast<std::size_t>(saved)].number = number;
    } else {
        // The new row goes before the selected one if that belongs to the gate, else after the
        // gate's last row. With gate A in rows 0-1, gate B in rows 2-3 and row 3 selected, a new
        // pin of A is inserted at 2, which keeps the rows sorted by gate.
        saved = current_ >= first && current_ <= last ? current_ : last + 1;
        rows_.insert(rows_.begin() + saved, row{gate, name, number});
    }
    // Moves on to the following row and back to the name field, so that assignments can be entered
    // one after another.
    fill(saved + 1);
    focusItem(idPinName);
    return true;
}

void mgrPinAssign::deleteRow() {
    if (current_ < 0 || current_ >= static_cast<int>(rows_.size())) return;
    const int gate = rows_[static_cast<std::size_t>(current_)].gate;
    // The last row of a gate is emptied instead of removed, so the gate stays visible in the list
    // and saveAssignment() can fill the row again. getResult() passes over such nameless rows.
    if (firstRowOf(gate) == lastRowOf(gate)) {
        rows_[static_cast<std::size_t>(current_)].name.clear();
        rows_[static_cast<std::size_t>(current_)].number.clear();
    } else {
        rows_.erase(rows_.begin() + current_);
    }
    fill(current_);
}

int mgrPinAssign::preCommand(int id, WPARAM wParam) {
    if (id != idList) return -1;
    if (isSelection(wParam)) showRow(listCurSel(idList));
    // A double click goes straight to the pin number with its text selected, ready to be
    // overtyped.
    if (isDoubleClick(wParam)) {
        focusItem(idPinNumber);
        selectAllText(idPinNumber);
    }
    return 0;
}

int mgrPinAssign::apply(int id) {
    switch (id) {
    case idSave: saveAssignment(); return 0;
    case idDelete: deleteRow(); return 0;
    case IDOK: break;
    default: return 0;
    }
    // OK first settles input not yet saved, then the package type name, then duplicate numbers.
    // Each step can keep the dialog open by returning 0. An empty pin name counts as no pending
    // input.
    const std::string name = fieldText(*this, idPinName, 100);
    if (!name.empty()) {
        // On the blank row there is no stored row to compare with, so a typed name there is
        // unsaved by definition.
        bool differs = current_ < 0 || current_ >= static_cast<int>(rows_.size());
        if (!differs) {
            const row& r = rows_[static_cast<std::size_t>(current_)];
            differs = !equalNoCase(r.name, name) || !equalNoCase(r.number, fieldText(*this, idPinNumber, 100)) ||
                      (gateType_ && !equalNoCase(gateName(r.gate), fieldText(*this, idGate, 100)));
        }
        if (differs) {
            const int answer = askYesNoCancel(pkgdlg::saveCaption, pkgdlg::saveCurrentPin, window);
            if (answer == IDCANCEL) return 0;
            if (answer == answerYes && !saveAssignment()) return 0;
        }
    }
    if (gateType_) {
        const std::string type = fieldText(*this, idType, 100);
        if (type.empty()) {
            exclaim(*this, pkgdlg::missingType);
            return 0;
        }
        record_.packageTypeName = type;
    }
    // Numbers are compared across all gates, as they belong to one package. The break gives at
    // most one message per row: three rows with number 7 give two, for the first and the second.
    // The user may then still keep the assignments.
    bool warned = false;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        for (std::size_t j = i + 1; j < rows_.size(); ++j)
            if (equalNoCase(rows_[i].number, rows_[j].number)) {
                exclaim(*this, pkgdlg::duplicateNumber + rows_[i].number);
                warned = true;
                break;
            }
    if (warned && confirmOkCancel(title_.c_str(), pkgdlg::savePinAssignment, window) != IDOK) return 0;
    return 1;
}

// The reverse of the constructor: merges the rows of all gates into one entry per pin name. A IN
// 1, A OUT 2 and B IN 4 give IN {1, 4} and OUT {2, empty}. Pins come out in the order they first
// appear, spelled as in that first row. The record's pins are replaced here, not in apply().
void mgrPinAssign::getResult() {
    std::vector<pinAssignEntry> out;
    for (const row& r : rows_) {
        if (r.name.empty()) continue;
        auto it =
            std::find_if(out.begin(), out.end(), [&](const pinAssignEntry& e) { return equalNoCase(e.name, r.name); });
        if (it == out.end()) {
            // Every entry gets a slot for each gate at once, so the index r.gate below is in range
            // and a gate without this pin keeps an empty number.
            out.push_back({r.name, std::vector<std::string>(static_cast<std::size_t>(gates_))});
            // push_back may move the vector's storage, so the iterator has to be taken anew.
            it = out.end() - 1;
        }
        it->numbers[static_cast<std::size_t>(r.gate)] = r.number;
    }
    record_.pins = std::move(out);
}

// ---- Pin Swaps ----------------------------------------------------------------------------------------

mgrPinSwap::mgrPinSwap(const std::string& gateType, pkgdef* package)
    : dlgMgr(0), gateType_(gateType), package_(package) {
    setTemplate("DLGPSWAP");
    // The dialog works on its own copy of the swap entries; the package is written when OK calls
    // setSwapEntries(). Without a package or a matching gate type the list starts empty.
    if (const gateDesc* d = package_ ? package_->findGateType(gateType_) : nullptr) swaps_ = d->swaps;
}

std::vector<std::string> mgrPinSwap::allPins() const {
    std::vector<std::string> pins;
    if (package_) package_->pinsOfGate(pins, gateType_, {});
    return pins;
}

// Row i of the pin list is free_[i]; assign() relies on this when it turns selected rows into pin
// names.
void mgrPinSwap::fill() {
    SendDlgItemMessage(window, idPins, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(window, idSwaps, LB_RESETCONTENT, 0, 0);
    for (const std::string& p : free_) listAddString(idPins, p.c_str());
    for (const std::string& s : swaps_) listAddString(idSwaps, s.c_str());
    if (swaps_.empty()) disableItem(idClear);
    else enableItem(idClear);
}

// Splits the gate type's pins: those named in some swap entry stay there, the rest go to free_.
// With pins A, B, C, D and the entry "A,C" the free ones are B and D.
int mgrPinSwap::initDialog() {
    for (const std::string& p : allPins()) {
        bool swapped = false;
        for (const std::string& s : swaps_)
            for (const std::string& f : commaFields(s)) swapped = swapped || equalNoCase(f, p);
        if (!swapped) free_.push_back(p);
    }
    fill();
    setItemText(idPackage, package_ && package_->entry ? package_->entry->name.c_str() : "");
    std::string gates;
    if (package_) package_->gateText(gateType_, &gates);
    setItemText(idGates, gates.c_str());
    return 1;
}

// Joins the selected free pins into one comma-separated entry and takes them off the free list, so
// that a pin cannot be chosen for a second swap. Fewer than two pins make no swap.
bool mgrPinSwap::assign() {
    int chosen[512];
    const int n = listGetSelIndices(idPins, 512, chosen);
    if (n < 2) {
        exclaim(*this, pkgdlg::twoPinsForSwap);
        return false;
    }
    std::string entry;
    for (int i = 0; i < n; ++i) entry += (i ? "," : "") + free_[static_cast<std::size_t>(chosen[i])];
    // Erases from the highest index down, since each erase shifts the pins behind it. With A, B,
    // C, D and rows 0 and 2 chosen, C goes first and then A, leaving B and D.
    for (int i = n - 1; i >= 0; --i) free_.erase(free_.begin() + chosen[i]);
    swaps_.push_back(entry);
    fill();
    return true;
}

int mgrPinSwap::apply(int id) {
    switch (id) {
    case idAssign: assign(); return 0;
    case idClear:
        // With no swaps left every pin is free again, so the list is taken afresh from the
        // package, which also restores the pins' original order.
        swaps_.clear();
        free_ = allPins();
        fill();
        return 0;
    case IDOK: {
        // Two or more pins still selected suggest a swap that was not assigned. Yes assigns it
        // first, No drops the selection and Cancel returns to the dialog.
        if (listSelCount(idPins) >= 2) {
            const int answer = askYesNoCancel(pkgdlg::swapCaption, pkgdlg::addSwapForSelected, window);
            if (answer == IDCANCEL) return 0;
            if (answer == answerYes && !assign()) return 0;
        }
        // setSwapEntries() returns 0 on success, otherwise a message number whose text is shown
        // while the dialog stays open for correction.
        const int rc = package_ ? package_->setSwapEntries(gateType_, &swaps_) : 0;
        if (rc != 0) {
            exclaim(*this, packageEditMessageText(rc));
            return 0;
        }
        return 1;
    }
    default: return 0;
    }
}

// ---- Configure Package Types ------------------------------------------------------------------------

mgrPackageClasses::mgrPackageClasses(std::vector<classEntry>& entries) : dlgMgr(0), entries_(entries) {
    setTemplate("DLGPACKT");
}

// Null when class_ is out of range, as with an empty class list, so callers test it. The pointer
// goes into entries_ and must not be kept across editClasses(), which replaces that vector.
classEntry* mgrPackageClasses::currentClass() {
    return class_ >= 0 && class_ < static_cast<int>(entries_.size()) ? &entries_[static_cast<std::size_t>(class_)]
                                                                     : nullptr;
}

void mgrPackageClasses::fillClasses() {
    SendDlgItemMessage(window, idClass, CB_RESETCONTENT, 0, 0);
    for (const classEntry& e : entries_) comboAddString(idClass, e.name.c_str());
    comboSetCurSel(idClass, class_);
}

// Shows the types of the current class and selects one. Here the blank row is held as type_ = -1,
// not as an index past the end, so anything outside the list, -1 included, selects the blank row
// and turns Change and Delete off.
void mgrPackageClasses::fillTypes(int select) {
    SendDlgItemMessage(window, idTypes, LB_RESETCONTENT, 0, 0);
    const classEntry* c = currentClass();
    const int count = c ? static_cast<int>(c->types.size()) : 0;
    if (c)
        for (const std::string& t : c->types) listAddString(idTypes, t.c_str());
    listAddString(idTypes, "");
    type_ = select >= 0 && select < count ? select : -1;
    listSetCurSel(idTypes, type_ >= 0 ? type_ : count);
    if (type_ >= 0) {
        enableItem(idChange);
        enableItem(idDelete);
    } else {
        disableItem(idChange);
        disableItem(idDelete);
    }
}

// Edit Classes and Cancel are left out on purpose of this set: with no class yet, they are the
// ways to create one or to leave.
void mgrPackageClasses::enableAll(bool on) {
    // The control ids are enumerators while IDOK is a plain integer constant; the casts give the
    // braced list a single element type, which the loop needs.
    for (int id :
         {static_cast<int>(idClass), static_cast<int>(idTypes), static_cast<int>(idAdd), static_cast<int>(idChange),
          static_cast<int>(idDelete), static_cast<int>(IDOK), static_cast<int>(idText)})
        if (on) enableItem(id);
        else disableItem(id);
}

int mgrPackageClasses::initDialog() {
    fillClasses();
    fillTypes(-1);
    if (entries_.empty()) {
        enableAll(false);
        infoBox(pkgdlg::typesCaption, pkgdlg::enterClassFirst, window);
    }
    return 1;
}

// The new type goes before the selected one, or to the end when none is selected, and becomes the
// current row. The emptied text field tells OK that nothing is pending.
bool mgrPackageClasses::add() {
    classEntry* c = currentClass();
    const std::string text = fieldText(*this, idText, 1024);
    if (!c || text.empty()) return false;
    if (findName(c->types, text) >= 0) {
        exclaim(*this, pkgdlg::typeInList);
        return false;
    }
    const int at = type_ >= 0 ? type_ : static_cast<int>(c->types.size());
    c->types.insert(c->types.begin() + at, text);
    fillTypes(at);
    setItemText(idText, "");
    focusItem(idText);
    return true;
}

bool mgrPackageClasses::change() {
    classEntry* c = currentClass();
    const std::string text = fieldText(*this, idText, 1024);
    if (!c || type_ < 0 || text.empty()) return false;
    // The same text is a success without any change, so OK can close on it.
    if (text == c->types[static_cast<std::size_t>(type_)]) return true;
    if (findName(c->types, text, type_) >= 0) {
        exclaim(*this, pkgdlg::typeInList);
        return false;
    }
    c->types[static_cast<std::size_t>(type_)] = text;
    fillTypes(type_);
    return true;
}

// Runs the class name list on two parallel vectors: the names, and for each the index of its class
// in entries_. The indices let renamed, moved and deleted classes be matched to their types
// afterwards.
void mgrPackageClasses::editClasses() {
    std::vector<int> objects;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        objects.push_back(static_cast<int>(i));
        names.push_back(entries_[i].name);
    }
    // While the nested dialog is open, preCommand() refuses a second Edit Classes, which would
    // work on the same entries.
    busy = 1;
    auto* d = new mgrPackClasses(objects, names, entries_);
    const int r = d->runModal(this);
    delete d;
    busy = 0;
    if (r == IDOK) {
        std::vector<classEntry> rebuilt;
        for (std::size_t i = 0; i < names.size(); ++i) {
            classEntry e;
            // An index of -1 marks a class added in the list, which starts without types. From
            // classes P, Q with P deleted and X added in front, the objects are {-1, 1}: X is
            // empty and Q keeps its types. The entry is copied, so entries_ stays whole until the
            // exchange below.
            if (objects[i] >= 0) e = entries_[static_cast<std::size_t>(objects[i])];
            e.name = names[i];
            rebuilt.push_back(std::move(e));
        }
        entries_ = std::move(rebuilt);
        // Set on every OK of the name list, without comparing old and new names.
        classesChanged_ = true;
        // Keeps the index in range: with 3 classes, class_ = 2 and one deleted, it becomes 1. An
        // empty list gives -1, which is raised to 0, and currentClass() then returns null.
        if (class_ >= static_cast<int>(entries_.size())) class_ = static_cast<int>(entries_.size()) - 1;
        if (class_ < 0) class_ = 0;
        fillClasses();
        fillTypes(-1);
    }
    if (!entries_.empty()) {
        // This also turns on Change and Delete, so fillTypes() has to follow to switch them off
        // again when no type is selected.
        enableAll(true);
        fillTypes(type_);
    }
}

int mgrPackageClasses::preCommand(int id, WPARAM wParam) {
    if (id == idClass) {
        if (HIWORD(wParam) == CBN_SELCHANGE && comboCurSel(idClass) >= 0) {
            class_ = comboCurSel(idClass);
            // The old row index means nothing in another class, so the type selection is dropped.
            fillTypes(-1);
        }
        return 0;
    }
    if (id == idTypes) {
        if (isSelection(wParam)) {
            const int row = listCurSel(idTypes);
            const classEntry* c = currentClass();
            const bool typeRow = c && row >= 0 && row < static_cast<int>(c->types.size());
            // A click on the blank row is turned into -1, the value add() takes as "append".
            fillTypes(typeRow ? row : -1);
            setItemText(idText, typeRow ? c->types[static_cast<std::size_t>(row)].c_str() : "");
        }
        return 0;
    }
    if (id == idEditClasses && busy) {
        exclaim(*this, pkgdlg::nestedOpen);
        return 0;
    }
    return -1;
}

int mgrPackageClasses::apply(int id) {
    switch (id) {
    case idEditClasses: editClasses(); return 0;
    case idAdd: add(); return 0;
    case idChange: change(); return 0;
    case idDelete: {
        classEntry* c = currentClass();
        if (!c || type_ < 0) return 0;
        c->types.erase(c->types.begin() + type_);
        // The same index now names the type that followed; if the last one was deleted it is out
        // of range and fillTypes() falls back to no selection.
        fillTypes(type_);
        setItemText(idText, "");
        return 0;
    }
    case IDOK: {
        const std::string text = fieldText(*this, idText, 1024);
        const classEntry* c = currentClass();
        const std::string row = c && type_ >= 0 ? c->types[static_cast<std::size_t>(type_)] : std::string();
        // Text equal to the selected type, as after a click or a Change, is not pending input.
        // With no type selected row is empty, so any typed text leads to the question.
        if (text.empty() || equalNoCase(text, row)) return 1;
        const int answer =
            askYesNoCancel(pkgdlg::saveCaption, type_ >= 0 ? pkgdlg::saveTypeChanges : pkgdlg::addNewType, window);
        if (answer == IDCANCEL) return 0;
        if (answer != answerYes) return 1;
        return (type_ >= 0 ? change() : add()) ? 1 : 0;
    }
    default: return 0;
    }
}

// ---- The list of class names --------------------------------------------------------------------------

mgrPackClasses::mgrPackClasses(std::vector<int>& objects, std::vector<std::string>& names,
                               const std::vector<classEntry>& entries)
    : dlgMgr(0), objects_(objects), names_(names), entries_(entries) {
    setTemplate("DLGSTRS");
}

// Rebuilds the list and makes select current. The blank row has the index names_.size() and is a
// valid current_, unlike in mgrPackageClasses, which uses -1 for it.
void mgrPackClasses::fill(int select) {
    SendDlgItemMessage(window, idList, LB_RESETCONTENT, 0, 0);
    for (const std::string& n : names_) listAddString(idList, n.c_str());
    listAddString(idList, "");
    current_ = select;
    listSetCurSel(idList, select);
    const bool nameRow = select >= 0 && select < static_cast<int>(names_.size());
    if (nameRow) {
        enableItem(idChange);
        enableItem(idDelete);
    } else {
        disableItem(idChange);
        disableItem(idDelete);
    }
}

int mgrPackClasses::initDialog() {
    setTitle("Edit");
    setItemText(idLabel, pkgdlg::classLabel);
    fill(static_cast<int>(names_.size()));
    return 1;
}

bool mgrPackClasses::add() {
    const std::string text = fieldText(*this, idText, 100);
    if (text.empty()) return false;
    if (findName(names_, text) >= 0) {
        exclaim(*this, pkgdlg::entryInList);
        return false;
    }
    const int count = static_cast<int>(names_.size());
    const int at = current_ >= 0 && current_ <= count ? current_ : count;
    names_.insert(names_.begin() + at, text);
    // objects_ runs parallel to names_; -1 says that no existing class lies behind this name, so
    // the caller gives it an empty type list.
    objects_.insert(objects_.begin() + at, -1);
    fill(at + 1);
    focusItem(idText);
    return true;
}

bool mgrPackClasses::change() {
    const std::string text = fieldText(*this, idText, 100);
    if (current_ < 0 || current_ >= static_cast<int>(names_.size()) || text.empty()) return false;
    if (text == names_[static_cast<std::size_t>(current_)]) return true;
    if (findName(names_, text, current_) >= 0) {
        exclaim(*this, pkgdlg::entryInList);
        return false;
    }
    // The object index of the row stays as it is, so the renamed class keeps its package types
    // when the caller rebuilds its entries.
    names_[static_cast<std::size_t>(current_)] = text;
    fill(current_);
    return true;
}

int mgrPackClasses::preCommand(int id, WPARAM wParam) {
    if (id != idList) return -1;
    if (isSelection(wParam)) {
        const int row = listCurSel(idList);
        const bool nameRow = row >= 0 && row < static_cast<int>(names_.size());
        fill(row);
        setItemText(idText, nameRow ? names_[static_cast<std::size_t>(row)].c_str() : "");
    }
    return 0;
}

int mgrPackClasses::apply(int id) {
    const bool nameRow = current_ >= 0 && current_ < static_cast<int>(names_.size());
    switch (id) {
    case idAdd: add(); return 0;
    case idChange: change(); return 0;
    case idDelete: {
        if (!nameRow) return 0;
        const int object = objects_[static_cast<std::size_t>(current_)];
        // Asks before dropping a class that has package types, since they go with it. A class
        // added in this dialog has the object -1 and no types, so it goes without a question.
        if (object >= 0 && object < static_cast<int>(entries_.size()) &&
            !entries_[static_cast<std::size_t>(object)].types.empty() &&
            confirmOkCancel(pkgdlg::classesCaption, pkgdlg::classTypesGo, window) != IDOK)
            return 0;
        names_.erase(names_.begin() + current_);
        objects_.erase(objects_.begin() + current_);
        fill(std::min(current_, static_cast<int>(names_.size())));
        return 0;
    }
    case IDOK: {
        const std::string text = fieldText(*this, idText, 100);
        if (text.empty()) return 1;
        // The name of the selected row, left in the field by a click, is not pending input. Other
        // text is offered as a rename of that row, or as a new class on the blank row.
        if (nameRow && equalNoCase(text, names_[static_cast<std::size_t>(current_)])) return 1;
        const int answer =
            askYesNoCancel(pkgdlg::saveCaption, nameRow ? pkgdlg::saveClassChanges : pkgdlg::addNewClass, window);
        if (answer == IDCANCEL) return 0;
        if (answer != answerYes) return 1;
        return (nameRow ? change() : add()) ? 1 : 0;
    }
    default: return 0;
    }
}

int runConfigurePackageTypes(std::vector<classEntry>& entries, bool& classSetChanged) {
    // The dialog edits a copy, so after Cancel both entries and classSetChanged are as the caller
    // left them.
    std::vector<classEntry> working = entries;
    auto* d = new mgrPackageClasses(working);
    const int r = d->runModalHwnd(0);
    // Must be read before the dialog is deleted.
    const bool changed = d->classesChanged();
    delete d;
    if (r != IDOK) return IDCANCEL;
    entries = std::move(working);
    classSetChanged = changed;
    return IDOK;
}

// ---- Templates ------------------------------------------------------------------------------------------

std::vector<dialogLayout> packageEditLayouts() {
    std::vector<dialogLayout> all;
    // The names here have to match those given to setTemplate() in the constructors, and the
    // control ids those used by the handlers. over(n) lets a control span n columns of the grid.
    all.push_back({"DLGPACK1",
                   "Edit Package Types",
                   {{label("Configured Package Types:"), combo(mgrPack1::idConfigured, 20)},
                    {label("Packages Type(s) per Pin Assigment:").over(2)},
                    {field(mgrPack1::idName, 30).over(2)},
                    {list(mgrPack1::idList, 30, 8).over(2)}},
                   {defButton("&OK", IDOK), button("Cancel", IDCANCEL), button("&Add", mgrPack1::idAdd),
                    button("&Change", mgrPack1::idChange), button("&Delete ", mgrPack1::idDelete)}});
    all.push_back({"DLGGTYPE",
                   "Edit Gate Types ",
                   {{label("Gate &Type:"), gap(), label("&Gates:")},
                    {field(mgrGType::idName, 12), label("="), field(mgrGType::idGates, 20)},
                    {list(mgrGType::idList, 36, 8).over(3)}},
                   {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Add", mgrGType::idAdd),
                    button("&Change", mgrGType::idChange), button("&Delete", mgrGType::idDelete)}});
    all.push_back({"DLGPACK2",
                   " Pin Assignments - Gate Type ",
                   {{label("&Package Types:"), field(mgrPinAssign::idType, 16).over(4)},
                    {label("&Gate:"), field(mgrPinAssign::idGate, 8).over(4)},
                    {label("Pin &Name:"), field(mgrPinAssign::idPinName, 12), label("="), label("Pin N&o.:"),
                     field(mgrPinAssign::idPinNumber, 8)},
                    {list(mgrPinAssign::idList, 36, 10).over(5)}},
                   {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Save Assignment", mgrPinAssign::idSave),
                    button("&Delete", mgrPinAssign::idDelete)}});
    // Shares its pin, number, list and button ids with DLGPACK2, which lets mgrPinAssign run both
    // templates with the same handlers.
    all.push_back({"DLGPACK3",
                   " Shared Pin Assignments ",
                   {{label("&Pin Name:"), gap(), label("Pin &No.:")},
                    {field(mgrPinAssign::idPinName, 12), label("="), field(mgrPinAssign::idPinNumber, 8)},
                    {list(mgrPinAssign::idList, 30, 10).over(3)}},
                   {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Save Assignment", mgrPinAssign::idSave),
                    button("&Delete", mgrPinAssign::idDelete)}});
    // The pin list allows several selected rows, which assign() needs to build a swap from two or
    // more pins; the swap list is for display.
    all.push_back(
        {"DLGPSWAP",
         "Pin Swaps",
         {{label("Package:"), message(mgrPinSwap::idPackage, 20, 1), label("Gates:"),
           message(mgrPinSwap::idGates, 16, 1)},
          {label("Pin Names").over(2), label("Pin Swaps").over(2)},
          {list(mgrPinSwap::idPins, 20, 10).with(LBS_MULTIPLESEL).over(2), list(mgrPinSwap::idSwaps, 24, 10).over(2)}},
         {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Assign", mgrPinSwap::idAssign),
          button("&Clear", mgrPinSwap::idClear)}});
    all.push_back({"DLGPACKT",
                   "Configure Package Types",
                   {{label("Class:"), combo(mgrPackageClasses::idClass, 24)},
                    {gap(), field(mgrPackageClasses::idText, 24)},
                    {label("Package Types:"), list(mgrPackageClasses::idTypes, 24, 10)}},
                   {defButton("OK", IDOK), button("Cancel", IDCANCEL),
                    button("&Edit Classes", mgrPackageClasses::idEditClasses), button("&Add", mgrPackageClasses::idAdd),
                    button("C&hange", mgrPackageClasses::idChange), button("&Delete", mgrPackageClasses::idDelete)}});
    // The label has an id because initDialog() sets its text, along with the title.
    all.push_back({"DLGSTRS",
                   "Edit",
                   {{label("Package Class", mgrPackClasses::idLabel)},
                    {field(mgrPackClasses::idText, 24)},
                    {list(mgrPackClasses::idList, 24, 8)}},
                   {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Add", mgrPackClasses::idAdd),
                    button("C&hange", mgrPackClasses::idChange), button("&Delete", mgrPackClasses::idDelete)}});
    return all;
}

// Registers every template of the dialogs above, so it has to run before one of them is opened.
void registerPackageEditDialogs(HINSTANCE instance) {
    for (const dialogLayout& l : packageEditLayouts()) registerLayout(l, instance);
}
