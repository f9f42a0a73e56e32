/*
 * Runs two dialogs, one for a reference designator with its gate and package type, the other for a
 * list of optimizer parameters. The first works on bounded copies of the caller's texts, which OK
 * replaces and getResults() copies out. The second edits a working copy, params_, and OK writes
 * that over the caller's vector. Its list box rows stand in the same order as params_, and
 * current_ with hasRecord_ says which entry the fields show, so every change to one has to be
 * matched in the others. The layouts and message texts are registered at the end and have to be in
 * place before a dialog is opened.
 */
#include "editor/dialogs/partrefdlg.h"

#include "editor/dialogs/pagesizedlg.h"
#include "editor/dialogs/questions.h"
#include "editor/foundation/gui/msgboxes.h"
#include "platform/ui/dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <strings.h>

using namespace dlglayout;

namespace {

// Longest text, without its terminator, that the reference designator dialog takes; buffers add
// one to it.
constexpr std::size_t kTextMax = 100;

// Null gives an empty string. strnlen stops at max, so no terminator is needed within the first
// max characters.
std::string bounded(const char* s, std::size_t max = kTextMax) {
    return s ? std::string(s, strnlen(s, max)) : std::string();
}

// The buffer has one place beyond size for the terminator and starts zeroed, so it reads as an
// empty string if nothing is written to it.
std::string itemText(dialog& d, int id, int size) {
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
    d.getItemText(id, buffer.data(), size + 1);
    return buffer.data();
}

// A combo's edit text (what was typed or chosen), else its selected row's text.
std::string comboText(dialog& d, int id) {
    char buffer[kTextMax + 1] = {};
    d.getItemText(id, buffer, sizeof buffer);
    if (buffer[0]) return buffer;
    if (d.comboGetSelectedText(id, buffer, sizeof buffer) >= 0) return buffer;
    return "";
}

// Cuts the text to fit and always terminates it: with size 8, "ABCDEFGHIJ" gives "ABCDEFG". A null
// buffer or a size of 0 or less is left alone, so a caller can pass null for a result it does not
// want.
void copyBounded(const std::string& s, char* out, int size) {
    if (!out || size <= 0) return;
    const std::size_t n = std::min(s.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(out, s.data(), n);
    out[n] = '\0';
}

// Ignores case, unlike find() and sameValues(): retyping "1k" as "1K" does not count as an unsaved
// change in askUnsaved(), yet Save stores it.
bool sameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The parameter list's columns (name, initial value, current value) start at these stops, in
// dialog units; its headings stand at the same places.
constexpr int optimizerTabStops[2] = {85, 140};

// Over 1024 characters in total the row is blank instead of missing, since callers still insert it
// and list indices have to go on matching params_.
std::string rowText(const optParam& p) {
    if (p.name.size() + p.initval.size() + p.curval.size() > 1024) return "";
    return p.name + "\t" + p.initval + "\t" + p.curval;
}

}  // namespace

// ---- Edit Reference Designator -----------------------------------------------------------------------
mgrEdRef::mgrEdRef(const char* refdes, const char* gate, const char* packageType, const char* gateType,
                   const packageView* package, unsigned captionId)
    : dlgMgr(0),
      caption_(captionId ? bounded(resourceText(captionId).c_str()) : std::string()),
      refdes_(bounded(refdes)),
      gate_(bounded(gate)),
      packageType_(bounded(packageType)),
      gateType_(bounded(gateType)),
      package_(package) {
    setTemplate("DLGEDREF");
}

// Fills both combos from the package, if there is one, then shows the starting texts. The package
// is read here and not in the constructor, so the pointer must still be valid when the dialog
// opens.
int mgrEdRef::initDialog() {
    if (!caption_.empty()) setTitle(caption_.c_str());
    if (package_) {
        std::vector<std::string> gates;
        // gatesOf() returns 0 or the id of a message. On a message the gate list stays empty and
        // the dialog carries on, so a gate can still be typed.
        if (const int message = package_->gatesOf(gateType_.empty() ? nullptr : gateType_.c_str(), &gates))
            errorBoxIdAppend(static_cast<unsigned>(message), nullptr);
        else
            for (const std::string& g : gates) comboAddString(gateCombo, g.c_str());
        // Splits the comma-separated list. "A,,B" adds "A" and "B": the empty field is skipped,
        // and the last field ends at types.size(). An empty list makes one pass, adds nothing and
        // ends with from at 1.
        const std::string types = package_->packageTypeList();
        std::size_t from = 0;
        while (from <= types.size()) {
            std::size_t comma = types.find(',', from);
            if (comma == std::string::npos) comma = types.size();
            // Each name is cut to the length comboText() can read back.
            const std::string field = types.substr(from, std::min(comma - from, kTextMax));
            if (!field.empty()) comboAddString(packageTypeCombo, field.c_str());
            from = comma + 1;
        }
    }
    setItemText(refdesField, refdes_.c_str());
    setItemText(gateCombo, gate_.c_str());
    setItemText(packageTypeCombo, packageType_.c_str());
    // A starting value that the list does not offer is still shown: when no row can be selected,
    // the text goes into the edit part again.
    if (comboSelectString(gateCombo, gate_.c_str()) < 0) setItemText(gateCombo, gate_.c_str());
    if (comboSelectString(packageTypeCombo, packageType_.c_str()) < 0)
        setItemText(packageTypeCombo, packageType_.c_str());
    focusItem(refdesField);
    selectAllText(refdesField);
    return 0;
}

// White space in the designator is refused before any member changes, so getResults() goes on
// giving the earlier values. An empty designator is accepted, and gate and package type are taken
// unchecked.
int mgrEdRef::apply(int id) {
    if (id != IDOK) return 1;
    const std::string typed = itemText(*this, refdesField, static_cast<int>(kTextMax));
    // The cast matters: isspace is undefined for a negative char, which letters beyond ASCII can
    // be.
    if (std::any_of(typed.begin(), typed.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); })) {
        errorBoxIdAppend(partrefmsg::refdesSpaces, nullptr);
        return 0;
    }
    refdes_ = typed;
    gate_ = comboText(*this, gateCombo);
    packageType_ = comboText(*this, packageTypeCombo);
    return 1;
}

// Until OK has been accepted these are the constructor's texts, cut to kTextMax.
void mgrEdRef::getResults(char* refdes, int refdesSize, char* gate, int gateSize, char* packageType,
                          int packageTypeSize) const {
    copyBounded(refdes_, refdes, refdesSize);
    copyBounded(gate_, gate, gateSize);
    copyBounded(packageType_, packageType, packageTypeSize);
}

// ---- Optimizer Parameters ----------------------------------------------------------------------------
mgrEdOP::mgrEdOP(std::vector<optParam>* params, const char* caption)
    : dlgMgr(0),
      target_(params),
      params_(params ? *params : std::vector<optParam>()),
      caption_(caption ? caption : "") {
    setTemplate("DLGEDOP");
}

// The tab stops are set before the rows go in, and fill() has to come before the selection because
// a row must exist to be selected.
int mgrEdOP::initDialog() {
    if (!caption_.empty()) setTitle(caption_.c_str());
    listSetTabStops(paramList, 2, optimizerTabStops);
    fill();
    listSetCurSel(paramList, current_);
    showCurrent();
    focusItem(paramList);
    return 0;
}

// Rebuilds the whole list from params_, deleting row 0 until none is left, and then settles
// whether current_ points at an entry.
void mgrEdOP::fill() {
    while (listCount(paramList) > 0) listDeleteString(paramList, 0);
    for (const optParam& p : params_) listAddString(paramList, rowText(p).c_str());
    hasRecord_ = current_ >= 0 && current_ < static_cast<int>(params_.size());
}

// The button follows the count, but addParam() checks the limit itself because saveParam() and
// askUnsaved() reach it without the button.
void mgrEdOP::enableAdd() {
    static_cast<int>(params_.size()) < maxParameters ? enableItem(addButton) : disableItem(addButton);
}

// Brings current_ back into range and loads the fields from that entry. After the last of three
// rows is deleted, current_ is 2 with a count of 2 and becomes 1; with no entries it becomes -1,
// the fields are cleared and Delete is disabled. The list selection is left to the caller.
void mgrEdOP::showCurrent() {
    const int count = static_cast<int>(params_.size());
    if (count > 0) {
        current_ = std::clamp(current_, 0, count - 1);
        hasRecord_ = true;
    } else {
        current_ = -1;
        hasRecord_ = false;
    }
    const int fields[6] = {nameField, initialField, currentField, lowerField, upperField, toleranceField};
    if (hasRecord_) {
        const optParam& p = params_[static_cast<std::size_t>(current_)];
        const std::string* texts[6] = {&p.name, &p.initval, &p.curval, &p.loval, &p.hival, &p.tol};
        for (int i = 0; i < 6; ++i) setItemText(fields[i], texts[i]->c_str());
        enableItem(deleteButton);
    } else {
        for (int f : fields) setItemText(f, "");
        disableItem(deleteButton);
    }
    enableAdd();
}

// Reads the six fields without touching params_. The values come in the order initial, current,
// lower, upper, tolerance, which sameValues() and takeValues() rely on. The name ends at its first
// space, so "gain x" gives "gain"; an empty name is refused with a box.
bool mgrEdOP::readFields(std::string* name, std::string values[5]) {
    std::string typed = itemText(*this, nameField, 1024);
    *name = typed.substr(0, typed.find(' '));
    if (name->empty()) {
        errorBoxIdAppend(partrefmsg::specifyName, nullptr);
        return false;
    }
    const int fields[5] = {initialField, currentField, lowerField, upperField, toleranceField};
    for (int i = 0; i < 5; ++i) {
        values[i] = itemText(*this, fields[i], 1024);
        // An empty value is stored as "0", so a saved parameter has text in all five values.
        if (values[i].empty()) values[i] = "0";
    }
    return true;
}

// Exact, case-sensitive match; gives the index of the first entry with that name, or -1.
int mgrEdOP::find(const std::string& name) const {
    for (std::size_t i = 0; i < params_.size(); ++i)
        if (params_[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {
// Compares text and not numbers, so "1" and "1.0" count as different.
bool sameValues(const optParam& p, const std::string v[5]) {
    return p.initval == v[0] && p.curval == v[1] && p.loval == v[2] && p.hival == v[3] && p.tol == v[4];
}
void takeValues(optParam& p, const std::string v[5]) {
    p.initval = v[0];
    p.curval = v[1];
    p.loval = v[2];
    p.hival = v[3];
    p.tol = v[4];
}
}  // namespace

// Takes the row out and puts it back at the same index with its new text. params_[i] has to be
// updated first, and apply() selects current_ again afterwards.
void mgrEdOP::replaceRow(int i) {
    listDeleteString(paramList, i);
    listInsertString(paramList, rowText(params_[static_cast<std::size_t>(i)]).c_str(), i);
}

// Names act as keys here: a known name updates its entry and makes it current, and a new one is
// appended. Identical values leave modified as it was.
void mgrEdOP::addParam() {
    std::string name, values[5];
    if (!readFields(&name, values)) return;
    const int found = find(name);
    if (found >= 0) {
        optParam& p = params_[static_cast<std::size_t>(found)];
        if (!sameValues(p, values)) {
            current_ = found;
            takeValues(p, values);
            replaceRow(found);
            modified = 1;
        }
    } else if (static_cast<int>(params_.size()) < maxParameters) {
        // A part stores eight parameters: a ninth would be lost when the dialog writes them back.
        optParam p;
        p.name = name;
        p.enable = true;
        takeValues(p, values);
        params_.push_back(p);
        current_ = static_cast<int>(params_.size()) - 1;
        hasRecord_ = true;
        // Appending to both params_ and the list keeps their indices equal; this needs a list box
        // that adds at the end and does not sort.
        listAddString(paramList, rowText(p).c_str());
        listSetCurSel(paramList, current_);
        enableItem(deleteButton);
        modified = 1;
    }
    enableAdd();
}

// Differs from addParam() in what a new name does: it renames the shown entry instead of adding
// one. With "gain" shown and "gain2" typed, that entry becomes "gain2" and the count stays the
// same. A name that already exists updates the entry that has it, whichever is shown.
void mgrEdOP::saveParam() {
    if (!hasRecord_) {
        addParam();
        return;
    }
    std::string name, values[5];
    if (!readFields(&name, values)) return;
    const int found = find(name);
    if (found >= 0) {
        optParam& p = params_[static_cast<std::size_t>(found)];
        if (!sameValues(p, values)) {
            current_ = found;
            takeValues(p, values);
            modified = 1;
        }
    } else {
        optParam& p = params_[static_cast<std::size_t>(current_)];
        p.name = name;
        p.enable = true;
        takeValues(p, values);
        modified = 1;
    }
    // Runs after params_ has changed, since the row text is built from the entry; showCurrent()
    // then reloads the fields with the values as stored.
    replaceRow(current_);
    showCurrent();
}

// Erases the same index from params_ and the list so later rows still line up, then lets
// showCurrent() choose the neighbour. Deleting row 0 of 3 shows the former row 1.
void mgrEdOP::deleteParam() {
    if (!hasRecord_ || current_ < 0 || current_ >= static_cast<int>(params_.size())) return;
    params_.erase(params_.begin() + current_);
    listDeleteString(paramList, current_);
    modified = 1;
    showCurrent();
}

// Returns false when the user cancels, and the caller must then stop what it was doing. Otherwise
// it returns true, with the typed text stored if the answer was 701 and dropped if not.
bool mgrEdOP::askUnsaved() {
    std::string typed = itemText(*this, nameField, 1024);
    bool differs = !hasRecord_;
    if (hasRecord_) {
        const optParam& p = params_[static_cast<std::size_t>(current_)];
        const int fields[5] = {initialField, currentField, lowerField, upperField, toleranceField};
        const std::string* values[5] = {&p.initval, &p.curval, &p.loval, &p.hival, &p.tol};
        differs = (typed.empty() && !p.name.empty()) || !sameText(typed, p.name);
        // Stops at the first difference, so no further fields are read once one is found.
        for (int i = 0; i < 5 && !differs; ++i) differs = !sameText(itemText(*this, fields[i], 1024), *values[i]);
    }
    if (!differs) return true;
    const std::string message = resourceText(partrefmsg::saveParameter);
    const std::string caption = resourceText(partrefmsg::saveCaption);
    const int answer = mgrYNC(message.c_str(), caption.c_str()).ask(window);
    if (answer == IDCANCEL) {
        bringToFront();
        return false;
    }
    if (answer == 701) {
        // Add below eight parameters (the count check of Add keeps a ninth out), else save over the
        // parameter shown.
        if (static_cast<int>(params_.size()) < maxParameters) addParam();
        else saveParam();
    }
    return true;
}

// Handles list selection and OK itself and passes other commands to the base class, which also
// gets everything while busy is set.
int mgrEdOP::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    if (id == paramList) {
        if (code == LBN_SELCHANGE) {
            // Asked while current_ still names the old entry, because the fields are compared with
            // that one. On cancel, current_ and the typed text stay as they are.
            if (!askUnsaved()) return 0;
            current_ = listCurSel(paramList);
            hasRecord_ = current_ >= 0;
            showCurrent();
        } else if (code == LBN_DBLCLK) {
            focusItem(initialField);
        }
        return 0;
    }
    if (id == IDOK) {
        if (!askUnsaved()) return 0;
        // The caller's vector is replaced as a whole before the dialog ends. With a null target
        // the edits are dropped.
        if (target_) *target_ = params_;
        result = IDOK;
        EndDialog(window, IDOK);
        return 1;
    }
    return dlgMgr::onCommand(id, code, lParam);
}

// Handles the three buttons and returns 0 for them; ids not listed here get 1.
int mgrEdOP::apply(int id) {
    switch (id) {
    case applyBusy: errorBoxIdAppend(partrefmsg::nestedOpen, nullptr); return 0;
    case addButton: addParam(); break;
    case saveButton: saveParam(); break;
    case deleteButton: deleteParam(); break;
    default: return 1;
    }
    // The add, save and delete steps can replace or remove the selected row, so the selection is
    // set again from current_. Delete leaves the focus alone, so it can be pressed again for the
    // next row.
    listSetCurSel(paramList, current_);
    if (id != deleteButton) focusItem(paramList);
    return 0;
}

// ---- layouts -----------------------------------------------------------------------------------------
const dialogLayout& editRefLayout() {
    static const dialogLayout layout{
        "DLGEDREF",
        "Edit Reference Designator",
        {{label("Reference Designator:"), field(mgrEdRef::refdesField, 16)},
         {label("Gate:"), editCombo(mgrEdRef::gateCombo, 16)},
         {group("Package", {{label("Package Type: (Footprint)"), editCombo(mgrEdRef::packageTypeCombo, 16)}}).over(2)}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL)}};
    return layout;
}

// The headings take the same optimizerTabStops that initDialog() gives the list, so the columns
// line up. LBS_USETABSTOPS is needed too: without it a list box does not expand the tabs that
// rowText() puts between the columns.
const dialogLayout& optimizerLayout() {
    static const dialogLayout layout{
        "DLGEDOP",
        "Optimizer Parameters",
        {{label("Name"), field(mgrEdOP::nameField, 16), label("Initial Value"), field(mgrEdOP::initialField, 12)},
         {label("Current Value"), field(mgrEdOP::currentField, 12), label("Lower Limit"),
          field(mgrEdOP::lowerField, 12)},
         {label("Upper Limit"), field(mgrEdOP::upperField, 12), label("Tolerance"), field(mgrEdOP::toleranceField, 12)},
         {headings({"Name", "Initial Value", "Current Value"},
                   {std::begin(optimizerTabStops), std::end(optimizerTabStops)})
              .over(4)},
         {list(mgrEdOP::paramList, 56, 8).with(LBS_USETABSTOPS).over(4)}},
        {defButton("&OK", IDOK), button("Cancel", IDCANCEL), button("&Add Param", mgrEdOP::addButton),
         button("&Save Param", mgrEdOP::saveButton), button("&Delete", mgrEdOP::deleteButton)}};
    return layout;
}

// Has to run before either dialog is constructed or opened: the layouts are found by the names the
// constructors give to setTemplate(), and the messages are looked up by these ids.
void registerPartRefDialogs(HINSTANCE instance) {
    ui::registerStrings({{partrefmsg::refdesSpaces, "Reference designators can not have spaces in them"},
                         {partrefmsg::specifyName, "Please specify a name"},
                         {partrefmsg::saveParameter, "Save changes to current optimizer parameter?"},
                         {partrefmsg::saveCaption, "Save"}},
                        instance);
    registerLayout(editRefLayout(), instance);
    registerLayout(optimizerLayout(), instance);
}
