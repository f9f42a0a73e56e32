// The package wizard's pages.
#include "editor/symbols/wizards/pkgpages.h"
#include "editor/symbols/wizards/wizresources.h"

#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/pkgwizard.h"
#include "editor/symbols/wizards/fpbrowser.h"
#include "runtime/textutil.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

namespace ids = pkgPageIds;

// The pages' explanations.
namespace pageTexts {
constexpr const char* setup =
    "This Wizard will help you define the packaging information for a component and the corresponding physical pin "
    "number assignments (pinouts).  \n    Note: Multiple gate type packages are not supported.";
constexpr const char* footprint =
    "Specify the Footprint  in which this device is available.  Multiple footprints can be entered, separated by "
    "commas, provided each has the same pin assignments.  ";
constexpr const char* swaps =
    "Specify which pins are functionally equivalent and can be swapped with one another.  Select two or more pin "
    "names and then press assign.";
}  // namespace pageTexts

// Case is ignored, so two names that differ only in upper and lower case count as the same name.
// The full set-up page relies on this to let a package keep its own name or change just its case.
bool sameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Callers compare the result with IDOK; on any other answer they return 1 from storeData before
// they have stored the value being asked about.
int askWarning(int message, HWND owner) { return warnOkCancel("Warning", wizText(message).c_str(), owner); }

// Proposes the next name or number in a series. When incrementNumberSuffix returns nonzero, the
// buffer is written again from the untouched text with a 1 added, so "GND" would become "GND1" and
// whatever the call left in the buffer is dropped. The buffer holds 127 characters and longer text
// is cut.
std::string stepped(const std::string& text) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
    if (incrementNumberSuffix(buffer, sizeof buffer)) std::snprintf(buffer, sizeof buffer, "%s1", text.c_str());
    return buffer;
}

// Counts entries as commas plus one: "14,15,16" has two commas and gives 3. The empty cell needs
// its own test, since the formula would give it 1 and a pin without numbers would look as if it
// had one.
int countNumbers(const std::string& cell) {
    if (cell.empty()) return 0;
    return 1 + static_cast<int>(std::count(cell.begin(), cell.end(), ','));
}

// Messages of the libraries' driver shown over no page.
class pageHost : public pkgWizardHost {
public:
    // Keeps a reference, so the data must outlive the host. The pages made below get a pointer to
    // that same data and none to the host, which is why the host may be gone while they are still
    // open.
    explicit pageHost(pkgWizData& d) : data(d) {}
    void messageBox(int id) override { errorBox(packageWizardMessageText(id), 0); }
    // The data argument of the driver is left unnamed and unused: the page works on the pkgWizData
    // that the host was built with, as the later pages do.
    mgrWizIf* makeSetupPage(pkgWizardData&, int context, int flag) override {
        return new mgrWizPkgSetup(&data, static_cast<unsigned>(context), static_cast<unsigned>(flag));
    }
    mgrWizIf* makeSetupFullPage(pkgWizardData&, int context, int flag) override {
        return new mgrWizPkgSetupFull(&data, static_cast<unsigned>(context), static_cast<unsigned>(flag));
    }
    pkgWizData& data;
};

}  // namespace

// ---- pkgWizPage -----------------------------------------------------------------------------------

pkgWizPage::pkgWizPage(const char* name, int help, pkgWizData* d, unsigned context, unsigned flag, pkgWizStage s)
    : mgrWiz(name, help, context, flag), data(d), stage(s) {}

// The stage to follow is worked out from the data as it stands at this call, so a page's answers
// must be stored before it is asked for the next page. Context and flag are passed on unchanged,
// which gives the pages of one run the same values.
mgrWizIf* pkgWizPage::nextPage() { return makePackagePage(pkgWizNextStage(stage, *data, flag), data, context, flag); }

// Tells the user why the input was not taken and puts the focus on the field, with its text
// selected so that typing replaces it. A fieldId of 0 leaves the focus alone. It changes no data;
// the caller must still return its own failure value and undo what it had already done.
void pkgWizPage::refuse(int message, const std::string& append, int fieldId) {
    errorBox((wizText(message) + append).c_str(), window);
    if (fieldId) {
        focusItem(fieldId);
        selectAllText(fieldId);
    }
}

// The one place that ties a stage to its page class, so a new stage needs a case here. A stage
// without a page gives null. The closing page gets no data, just its template and help id, as it
// has nothing to store.
mgrWizIf* makePackagePage(pkgWizStage stage, pkgWizData* data, unsigned context, unsigned flag) {
    switch (stage) {
    case pkgWizStage::setup: return new mgrWizPkgSetup(data, context, flag);
    case pkgWizStage::gates: return new mgrWizPkgMultiGate(data, context, flag);
    case pkgWizStage::footprint: return new mgrWizSelPkgType(data, context, flag);
    case pkgWizStage::sharedPins: return new mgrWizPkgSharedPins(data, context, flag);
    case pkgWizStage::singleGatePins: return new mgrWizPkgAddPins(data, context, flag);
    case pkgWizStage::multiGatePins: return new mgrWizPkgAddMGPins(data, context, flag);
    case pkgWizStage::swaps: return new mgrWizPkgSwaps(data, context, flag);
    case pkgWizStage::finished: return new mgrWizFinish(wizFinishPages::packageTemplate, wizFinishPages::packageHelp);
    default: return nullptr;
    }
}

// ---- Set-up pages ---------------------------------------------------------------------------------

mgrWizPkgSetup::mgrWizPkgSetup(pkgWizData* d, unsigned context, unsigned flag, const char* name)
    : pkgWizPage(name, 58632, d, context, flag, pkgWizStage::setup) {}

// The buttons are set from the data and not from fixed defaults, so answers given earlier show
// again when the page is opened anew.
int mgrWizPkgSetup::initDialog() {
    setItemText(ids::explanation, pageTexts::setup);
    checkItem(data->multiGate ? ids::yesGates : ids::noGates);
    checkItem(data->swaps ? ids::yesSwaps : ids::noSwaps);
    return mgrWiz::initDialog();
}

// Reads just the two Yes buttons: a group with nothing checked therefore counts as No. This
// version never refuses, so the full page can end with it once its own checks have passed.
int mgrWizPkgSetup::storeData() {
    data->setMultiGate(isItemChecked(ids::yesGates) == BST_CHECKED ? 1 : 0);
    data->setSwaps(isItemChecked(ids::yesSwaps) == BST_CHECKED ? 1 : 0);
    return 0;
}

// Shares the help id and the stage of the plain set-up page, so Next leads the same way from both.
// The template is what differs, with a field for the package name.
mgrWizPkgSetupFull::mgrWizPkgSetupFull(pkgWizData* d, unsigned context, unsigned flag)
    : mgrWizPkgSetup(d, context, flag, "DLGWIZPACKSETUPFULL") {}

// A missing package or entry shows as an empty name, which storeData then refuses until the user
// types one.
int mgrWizPkgSetupFull::initDialog() {
    setItemText(ids::packageName, data->package && data->package->entry ? data->package->entry->name.c_str() : "");
    return mgrWizPkgSetup::initDialog();
}

// The first failing check decides the message: "My Pkg,1" holds both a blank and a comma and gets
// 1628, as blanks are tested first. A name already in the library's index gives 1618, unless it is
// the package's own, so Next works when the name was left as it was.
int mgrWizPkgSetupFull::storeData() {
    char name[1024] = {};
    getItemText(ids::packageName, name, sizeof name);
    int message = 0;
    if (!*name) message = 1627;
    else if (std::strpbrk(name, " \t")) message = 1628;
    else if (std::strchr(name, ',')) message = 1629;
    else if (data->packageLibrary && data->packageLibrary->index().find(name) &&
             !(data->package->entry && sameText(data->package->entry->name, name)))
        message = 1618;
    // Returns before the rename and before the base class stores the two answers, so a refused
    // name leaves the data as it was.
    if (message) {
        refuse(message, "", ids::packageName);
        return 1;
    }
    if (data->package->entry) data->package->entry->rename(name, data->packageLibrary);
    return mgrWizPkgSetup::storeData();
}

// ---- Gates page -----------------------------------------------------------------------------------

mgrWizPkgMultiGate::mgrWizPkgMultiGate(pkgWizData* d, unsigned context, unsigned flag)
    : pkgWizPage("DLGWIZPACKMULTIGATE", 58625, d, context, flag, pkgWizStage::gates) {}

// The lower limits shown here match those storeData accepts: a package with one gate shows 2, so
// the proposed values pass without editing. For an existing package the pins per gate can be seen
// but not changed.
int mgrWizPkgMultiGate::initDialog() {
    checkItem(data->sharedPins ? ids::yesShared : ids::noShared);
    checkItem(data->numericGateNames ? ids::numbers : ids::letters);
    setItemText(ids::pinsPerGate, std::to_string(std::max(1, data->pinsPerGate)).c_str());
    setItemText(ids::gateCount, std::to_string(std::max(2, data->gateCount())).c_str());
    if (!data->newPackage) disableItem(ids::pinsPerGate);
    return mgrWiz::initDialog();
}

// Both numbers are checked and both questions asked before anything is written, so a refusal or a
// Cancel leaves the data untouched. Keep that order when adding a check. Text that is no number
// reads as 0 through strtol and so falls below the lower limits.
int mgrWizPkgMultiGate::storeData() {
    const long gates = std::strtol(itemText(ids::gateCount).c_str(), nullptr, 10);
    const long pins = std::strtol(itemText(ids::pinsPerGate).c_str(), nullptr, 10);
    if (gates < 2 || gates > 9999) {
        refuse(1608, "", ids::gateCount);
        return 1;
    }
    if (pins < 1 || pins > 9999) {
        refuse(1609, "", ids::pinsPerGate);
        return 1;
    }
    // Asks only when gates would be lost, for example going from 4 to 2; adding gates needs no
    // consent.
    if (gates < data->gateCount() && askWarning(1611, window) != IDOK) return 1;
    // An unchanged count skips both the question and the setter. A changed one asks if it is
    // smaller than the number of pin names already entered: with 8 names, typing 6 asks and typing
    // 10 does not.
    if (pins != data->pinsPerGate) {
        if (pins < static_cast<long>(data->pinNames().size()) && askWarning(1610, window) != IDOK) return 1;
        data->setPinsPerGate(static_cast<int>(pins));
    }
    data->setSharedPins(isItemChecked(ids::yesShared) == BST_CHECKED ? 1 : 0);
    data->numericGateNames = isItemChecked(ids::numbers) == BST_CHECKED ? 1 : 0;
    data->setGateCount(static_cast<int>(gates));
    return 0;
}

// ---- Footprint page -------------------------------------------------------------------------------

mgrWizSelPkgType::mgrWizSelPkgType(pkgWizData* d, unsigned context, unsigned flag)
    : pkgWizPage("DLGWIZPACKSELFOOT", 58626, d, context, flag, pkgWizStage::footprint) {}

// Finish is offered here only when context is 0 and the data is already complete. The footprint
// list must be built before its libraries are looked at, since an empty list is what turns Browse
// off.
int mgrWizSelPkgType::initDialog() {
    setItemText(ids::explanation, pageTexts::footprint);
    setItemText(ids::footprint, data->packageTypeName().c_str());
    if (context || !data->isComplete()) disableItem(wizButtons::finish);
    else enableItem(wizButtons::finish);
    data->footprints->ensureBuilt();
    if (data->footprints->libraries.empty()) disableItem(ids::browse);
    return mgrWiz::initDialog();
}

// Handles Browse alone. The chosen footprint goes into the edit field and not into the data; it is
// checked and stored with the rest of the text in storeData. Cancelling the browser or choosing
// nothing leaves the field as it is.
int mgrWizSelPkgType::apply(int id) {
    if (id != ids::browse) return 0;
    mgrFPBrowser browser(data->footprints.get());
    if (browser.runModalHwnd(window) != 1 || !*browser.chosenName()) return 0;
    const std::string text = itemText(ids::footprint);
    // With null pointers EM_GETSEL still returns the selection packed in one value: the start in
    // the low word and the position after the last selected character in the high word.
    const LRESULT sel = SendDlgItemMessage(window, ids::footprint, EM_GETSEL, 0, 0);
    const int from = LOWORD(sel), to = HIWORD(sel);
    std::string result;
    // Without a selection the name is added at the end of the text, wherever the caret stands:
    // "DIP14" becomes "DIP14,SO14". With a selection it replaces that part: in "DIP14,SO14" with 6
    // to 10 selected, choosing "SO16" gives "DIP14,SO16".
    if (from == to) result = text.empty() ? browser.chosenName() : text + "," + browser.chosenName();
    else
        result = text.substr(0, static_cast<std::size_t>(from)) + browser.chosenName() +
                 text.substr(static_cast<std::size_t>(to));
    setItemText(ids::footprint, result.c_str());
    return 0;
}

// Text equal to the stored name passes at once, before any check, so a package that came with an
// empty or unknown footprint can be paged through without questions. Changed text must be
// non-empty, free of blanks and made of known names, or of unknown ones the user accepts.
int mgrWizSelPkgType::storeData() {
    const std::string text = itemText(ids::footprint);
    if (text == data->packageTypeName()) return 0;
    if (text.empty()) {
        refuse(1633, "", ids::footprint);
        return 1;
    }
    // Blanks are refused and not stripped, and the first run of them is selected for the user to
    // delete. In "DIP14, SO14" the blank is at 6 and the next character at 7, so 6 to 7 is
    // selected; blanks at the end are selected up to the end of the text.
    if (const std::size_t blank = text.find_first_of(" \t"); blank != std::string::npos) {
        errorBox(wizText(1619).c_str(), window);
        const std::size_t end = text.find_first_not_of(" \t", blank);
        setEditSel(ids::footprint, static_cast<int>(blank),
                   static_cast<int>(end == std::string::npos ? text.size() : end));
        focusItem(ids::footprint);
        return 1;
    }
    std::size_t start = 0;
    // The test is <= so that text ending in a comma gives one last empty piece, which substr
    // allows at start == size. Empty pieces are skipped without a question.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        const std::string one = text.substr(start, end - start);
        if (!one.empty() && !data->footprints->findFootprint(one)) {
            std::string question = wizText(1632);
            // The name is put in by replacement and not by a printf call, so a percent sign in
            // what the user typed has no effect. A message text without the placeholder is shown
            // as it is.
            if (const std::size_t at = question.find("%s"); at != std::string::npos) question.replace(at, 2, one);
            // Any answer other than 701 keeps the page open with just the doubtful name selected.
            // Accepting one name goes on to the next, so several unknown names bring several
            // questions.
            if (askYesNo("Warning", question.c_str(), window) != 701) {
                setEditSel(ids::footprint, static_cast<int>(start), static_cast<int>(end));
                focusItem(ids::footprint);
                return 1;
            }
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // The setter has the last word: a nonzero result is the number of the message to show, and the
    // page stays.
    if (int rc = data->setPackageTypeName(text.c_str())) {
        refuse(rc, "", ids::footprint);
        return 1;
    }
    return 0;
}

// Text beyond 1023 characters is cut. The buffer starts zeroed, so a field from which nothing is
// read gives an empty string.
std::string pkgWizPage::itemText(int id) {
    char buffer[1024] = {};
    getItemText(id, buffer, sizeof buffer);
    return buffer;
}

// ---- Pin assignment base --------------------------------------------------------------------------

mgrWizPinAssignment::mgrWizPinAssignment(const char* name, int help, pkgWizData* d, unsigned context, unsigned flag,
                                         pkgWizStage s, int columns)
    : pkgWizPage(name, help, d, context, flag, s),
      editIds(static_cast<std::size_t>(columns), 0),
      columnCount(columns),
      table(-1, ids::pinList, this, columns) {}

// Ties a table column to the edit field that shows it, and learns which columns hold names and
// numbers from the field's id. An edit id of 0 makes a column without a field, which showRow
// skips. The constructors must call this for their columns before rows are used, as the shared
// code finds cells through namesColumn and numbersColumn. On failure nothing is recorded.
int mgrWizPinAssignment::defineColumn(int column, int left, int right, int width, int editId) {
    if (column < 0 || column >= columnCount || table.defineColumn(column, left, right, width) != 0) return -1;
    editIds[static_cast<std::size_t>(column)] = editId;
    if (editId == ids::pinName) namesColumn = column;
    if (editId == ids::pinNumbers) numbersColumn = table.numbersColumn = column;
    return 0;
}

// The buffer has room for every row of the table, so no selection can be too long for it. An error
// result below zero gives an empty list, and an empty table is not asked at all.
std::vector<int> mgrWizPinAssignment::selectedRows() {
    std::vector<int> rows(static_cast<std::size_t>(table.rowCount()));
    const int n = rows.empty() ? 0 : listGetSelIndices(ids::pinList, static_cast<int>(rows.size()), rows.data());
    rows.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return rows;
}

// Builds the table anew from the data, so the page can be shown again without doubling its rows.
// The first row is selected as a fallback, then goToNextIncomplete moves on to the first row
// lacking numbers. For an existing package the names are fixed: the name field is disabled, and
// New, Delete and the hint are hidden.
int mgrWizPinAssignment::initDialog() {
    setItemText(ids::footprint, data->packageTypeName().c_str());
    table.clear();
    fillRows();
    if (table.rowCount() > 0) {
        table.selectOnly(0);
        showRow(0);
    }
    goToNextIncomplete(0);
    if (!data->newPackage) {
        disableItem(ids::pinName);
        hideItem(ids::newPin);
        hideItem(ids::deletePins);
        hideItem(ids::hint);
    }
    return mgrWiz::initDialog();
}

// Searches from start to the end and then round from the top: with 5 rows and start 3 the order is
// 3, 4, 0, 1, 2. A start outside the table counts as 0. The result is -1 when no row lacks
// numbers, which includes the empty table, where the loop and its modulo never run.
int mgrWizPinAssignment::firstIncompleteRow(int start) {
    const int n = table.rowCount();
    if (start < 0 || start >= n) start = 0;
    for (int i = 0; i < n; ++i) {
        const int row = (start + i) % n;
        if (table.cell(row, numbersColumn).empty()) return row;
    }
    return -1;
}

// Sets up the page for the next thing to type. While a row lacks numbers, it is selected, the
// number field has the focus and Assign is the default button, so the user can type and press
// Enter row after row; Finish stays off. Once none is left, the default moves to Next, or to New
// for a new package with no rows.
void mgrWizPinAssignment::goToNextIncomplete(int row) {
    const int k = firstIncompleteRow(row);
    if (k >= 0) {
        table.selectOnly(k);
        showRow(k);
        setDefaultButton(ids::assign);
        focusItem(ids::pinNumbers);
        selectAllText(ids::pinNumbers);
        disableItem(wizButtons::finish);
        return;
    }
    // Picks a row only if nothing at all is selected, so a selection of several rows survives. The
    // index is brought into range: after deleting row 4 of five rows, 4 is past the end and row 3
    // is taken.
    if (table.selectedRow() < 0 && table.rowCount() > 0 && selectedRows().empty())
        table.selectOnly(std::min(std::max(row, 0), table.rowCount() - 1));
    showRow(table.selectedRow());
    setDefaultButton(table.rowCount() == 0 && data->newPackage ? ids::newPin : wizButtons::next);
    // Complete rows on this page are not enough for Finish: the data as a whole must be complete
    // and context must be 0.
    if (!context && data->isComplete()) enableItem(wizButtons::finish);
    else disableItem(wizButtons::finish);
}

// Brings the fields and buttons in line with a row. A negative row empties the fields and turns
// Assign off. Delete needs a new package and a selection; the shared-pin page loosens this in its
// own version.
void mgrWizPinAssignment::showRow(int row) {
    for (int c = 0; c < columnCount; ++c)
        if (int id = editIds[static_cast<std::size_t>(c)]) setItemText(id, row >= 0 ? table.cell(row, c).c_str() : "");
    if (row >= 0) enableItem(ids::assign);
    else disableItem(ids::assign);
    if (data->newPackage && !selectedRows().empty()) enableItem(ids::deletePins);
    else disableItem(ids::deletePins);
}

// Fills the fields for the pin after this one. It must run after showRow, which would put the
// row's own name back. The base version steps only the name; the derived pages decide what becomes
// of the numbers.
void mgrWizPinAssignment::prepareNext(int row) {
    setItemText(ids::pinName, stepped(table.cell(row, namesColumn)).c_str());
    focusItem(ids::pinName);
    selectAllText(ids::pinName);
}

// The row is not needed, since the fields already show the selected one. storeData calls this too,
// to take the user to a row without numbers.
void mgrWizPinAssignment::onRowDoubleClick(int) {
    focusItem(ids::pinNumbers);
    selectAllText(ids::pinNumbers);
    setDefaultButton(ids::assign);
}

// Assign, New and Delete go to virtual methods that change the data and the table and return a
// row, or a negative value if they refused or had nothing to do. On a negative result the fields
// are left as typed, so the user can correct the entry.
int mgrWizPinAssignment::onCommand(int id, WPARAM code, LPARAM lParam) {
    switch (id) {
    case ids::assign: {
        // Remembered before the assignment so that the search for the next gap goes on from where
        // the user was, and not from the row number that assignRow returns.
        const int before = table.selectedRow();
        const int row = assignRow();
        if (row >= 0) {
            table.selectOnly(row);
            showRow(row);
            goToNextIncomplete(before);
        }
        return 0;
    }
    // After a pin is added, the fields hold a proposal for the next one and New is the default
    // button, so a series of pins can be entered by pressing Enter repeatedly.
    case ids::newPin: {
        const int row = newRow();
        if (row >= 0) {
            table.selectOnly(row);
            showRow(row);
            prepareNext(row);
            setDefaultButton(ids::newPin);
        }
        return 0;
    }
    case ids::deletePins: {
        // The result is the first deleted index, now taken by the row that followed it, so the
        // search for gaps continues at the place of the deletion.
        const int row = deleteRows();
        if (row >= 0) goToNextIncomplete(row);
        return 0;
    }
    case ids::pinList:
        if (code == LBN_SELCHANGE) showRow(table.selectedRow());
        if (code == LBN_DBLCLK) onRowDoubleClick(table.selectedRow());
        return 0;
    default: return mgrWiz::onCommand(id, code, lParam);
    }
}

// Checks but writes nothing, since New, Assign and Delete have already changed the data. Missing
// numbers are dealt with first, with the cursor put in the row concerned; duplicates are looked
// for once the rows are filled in.
int mgrWizPinAssignment::storeData() {
    const int incomplete = firstIncompleteRow(0);
    if (incomplete >= 0) {
        errorBox(wizText(pkgWizMessages::incomplete).c_str(), window);
        table.selectOnly(incomplete);
        showRow(incomplete);
        onRowDoubleClick(incomplete);
        return 1;
    }
    std::vector<std::string> twice;
    if (data->checkPinNumbers(&twice)) {
        for (const std::string& number : twice) {
            std::vector<int> rows(static_cast<std::size_t>(table.rowCount()));
            const int n = table.rowsWithNumber(number.c_str(), rows.data(), static_cast<int>(rows.size()));
            // A number that is not in two rows of this table has no pair to point out on this
            // page, so it is passed over.
            if (n < 2) continue;
            errorBox((wizText(pkgWizMessages::duplicateAssignment) + number).c_str(), window);
            // Selects exactly the rows that share the number and empties the fields, since they
            // can show one row and several are selected. Only the first such number is reported;
            // others turn up at the next attempt.
            listSelectAll(ids::pinList, 0);
            for (int i = 0; i < n; ++i) listSelectItem(ids::pinList, rows[static_cast<std::size_t>(i)]);
            for (int c = 0; c < columnCount; ++c)
                if (int e = editIds[static_cast<std::size_t>(c)]) setItemText(e, "");
            return 1;
        }
    }
    return 0;
}

// ---- Single-gate page -----------------------------------------------------------------------------

mgrWizPkgAddPins::mgrWizPkgAddPins(pkgWizData* d, unsigned context, unsigned flag)
    : mgrWizPinAssignment("DLGWIZPACKASSIGNPINS", 58628, d, context, flag, pkgWizStage::singleGatePins, 2) {
    // newRow, assignRow and deleteRows read and build rows by these positions, name first and
    // number second, so a change of column order must be carried through them.
    defineColumn(0, 2, 74, 20, ids::pinName);
    defineColumn(1, 81, 130, 12, ids::pinNumbers);
}

void mgrWizPkgAddPins::fillRows() {
    for (const std::string& pin : data->pinNames()) table.selectOnly(table.addRow({pin, data->pinNumbersText(pin)}));
}

// The pin has to exist before it can be given a number, so it is added first and taken out again
// if the number is refused. That keeps the data free of pins that have no row. Name and number are
// cut to 99 characters. The name is added to the message only for a duplicate.
int mgrWizPkgAddPins::newRow() {
    const std::string name = itemText(ids::pinName).substr(0, 99), number = itemText(ids::pinNumbers).substr(0, 99);
    if (int m = data->addPin(name.c_str())) {
        refuse(m, m == pkgWizMessages::duplicatePinName ? name : "", ids::pinName);
        return -1;
    }
    if (int m = data->setPinNumbers(name.c_str(), number.c_str())) {
        refuse(m, "", ids::pinNumbers);
        data->removePin(name.c_str());
        return -1;
    }
    return table.addRow({name, number});
}

// Renames first, because the number is then set under the new name. A refused rename has changed
// nothing and just returns.
int mgrWizPkgAddPins::assignRow() {
    const int row = table.selectedRow();
    if (row < 0) return -1;
    const std::string name = itemText(ids::pinName).substr(0, 99), number = itemText(ids::pinNumbers).substr(0, 99);
    const std::string oldName = table.cell(row, 0), oldNumber = table.cell(row, 1);
    if (name != oldName)
        if (int m = data->renamePin(oldName.c_str(), name.c_str())) {
            refuse(m, m == pkgWizMessages::duplicatePinName ? name : "", ids::pinName);
            return -1;
        }
    // Undoes in reverse order: the old name must be back before the old number can be set under
    // it. An empty old number is not restored, as there was none to lose.
    if (int m = data->setPinNumbers(name.c_str(), number.c_str())) {
        refuse(m, "", ids::pinNumbers);
        if (name != oldName) data->renamePin(name.c_str(), oldName.c_str());
        if (!oldNumber.empty()) data->setPinNumbers(oldName.c_str(), oldNumber.c_str());
        return -1;
    }
    const int made = table.addRow({name, number});
    table.deleteRow(row);
    return made > row ? made - 1 : made;
}

// The data is changed while the table is still whole, since the names come from its cells. The
// rows then go from last to first: with 1, 3 and 4 selected, deleting 1 first would move the
// others to 2 and 3.
int mgrWizPkgAddPins::deleteRows() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty()) return -1;
    for (int r : rows) data->removePin(table.cell(r, 0).c_str());
    for (auto r = rows.rbegin(); r != rows.rend(); ++r) table.deleteRow(*r);
    return rows.front();
}

// A pin of a single-gate package has one number, so stepping it along with the name gives a usable
// proposal.
void mgrWizPkgAddPins::prepareNext(int row) {
    mgrWizPinAssignment::prepareNext(row);
    setItemText(ids::pinNumbers, stepped(table.cell(row, 1)).c_str());
}

// ---- Multi-gate page ------------------------------------------------------------------------------

mgrWizPkgAddMGPins::mgrWizPkgAddMGPins(pkgWizData* d, unsigned context, unsigned flag)
    : mgrWizPinAssignment("DLGWIZPACKASSIGNMGPINS", 58629, d, context, flag, pkgWizStage::multiGatePins, 3) {
    // Column 0 holds the mark "*" for a shared pin and is empty for a gate pin. It has no edit
    // field; the Shared check box stands in for it.
    defineColumn(0, 7, 12, 1, 0);
    defineColumn(1, 29, 100, 20, ids::pinName);
    defineColumn(2, 107, 200, 30, ids::pinNumbers);
}

// Both kinds of pin share one table, although the data keeps them apart. The mark put in here
// later decides which of the two a deletion or a change goes to, and how many numbers a row needs.
void mgrWizPkgAddMGPins::fillRows() {
    for (const std::string& pin : data->pinNames())
        table.selectOnly(table.addRow({"", pin, data->pinNumbersText(pin)}));
    for (const std::string& pin : data->sharedPinNames())
        table.selectOnly(table.addRow({"*", pin, data->sharedPinNumber(pin)}));
}

int mgrWizPkgAddMGPins::initDialog() {
    setItemText(ids::gateNamesText, data->gateNames().c_str());
    if (!data->sharedPins) disableItem(ids::sharedCheck);
    return mgrWizPinAssignment::initDialog();
}

// The check box is read once, and the add, the numbering and the undo follow that one value, so a
// refused pin is removed from the same kind it was added to.
int mgrWizPkgAddMGPins::newRow() {
    const std::string name = itemText(ids::pinName).substr(0, 99), numbers = itemText(ids::pinNumbers).substr(0, 99);
    const bool shared = isItemChecked(ids::sharedCheck) == BST_CHECKED;
    if (int m = shared ? data->addSharedPin(name.c_str()) : data->addPin(name.c_str())) {
        refuse(m, m == pkgWizMessages::duplicatePinName ? name : "", ids::pinName);
        return -1;
    }
    if (int m = shared ? data->setSharedPinNumber(name.c_str(), numbers.c_str())
                       : data->setPinNumbers(name.c_str(), numbers.c_str())) {
        refuse(m, "", ids::pinNumbers);
        if (shared) data->removeSharedPin(name.c_str());
        else data->removePin(name.c_str());
        return -1;
    }
    return table.addRow({shared ? "*" : "", name, numbers});
}

// Handles a change of kind, of name and of numbers in one step. The three helpers take the kind as
// an argument because the old and the new pin may be of different kinds.
int mgrWizPkgAddMGPins::assignRow() {
    const int row = table.selectedRow();
    if (row < 0) return -1;
    const std::string name = itemText(ids::pinName).substr(0, 99), numbers = itemText(ids::pinNumbers).substr(0, 99);
    const bool shared = isItemChecked(ids::sharedCheck) == BST_CHECKED;
    const bool wasShared = table.cell(row, 0) == "*";
    const std::string oldName = table.cell(row, 1), oldNumbers = table.cell(row, 2);
    auto removeAs = [this](bool s, const std::string& n) {
        if (s) data->removeSharedPin(n.c_str());
        else data->removePin(n.c_str());
    };
    auto addAs = [this](bool s, const std::string& n) {
        return s ? data->addSharedPin(n.c_str()) : data->addPin(n.c_str());
    };
    auto numberAs = [this](bool s, const std::string& n, const std::string& v) {
        return s ? data->setSharedPinNumber(n.c_str(), v.c_str()) : data->setPinNumbers(n.c_str(), v.c_str());
    };
    // A rename cannot turn a gate pin into a shared one, so the pin is removed as the old kind and
    // added as the new. If the add is refused, the old pin and its numbers are put back before
    // returning.
    if (shared != wasShared) {
        removeAs(wasShared, oldName);
        if (int m = addAs(shared, name)) {
            refuse(m, m == pkgWizMessages::duplicatePinName ? name : "", ids::pinName);
            addAs(wasShared, oldName);
            if (!oldNumbers.empty()) numberAs(wasShared, oldName, oldNumbers);
            return -1;
        }
    } else if (name != oldName) {
        if (int m = shared ? data->renameSharedPin(oldName.c_str(), name.c_str())
                           : data->renamePin(oldName.c_str(), name.c_str())) {
            refuse(m, m == pkgWizMessages::duplicatePinName ? name : "", ids::pinName);
            return -1;
        }
    }
    // The undo removes the pin under its new kind and name and adds the old one again. This one
    // path serves whether the kind, the name or just the numbers had been changed.
    if (int m = numberAs(shared, name, numbers)) {
        refuse(m, "", ids::pinNumbers);
        removeAs(shared, name);
        addAs(wasShared, oldName);
        if (!oldNumbers.empty()) numberAs(wasShared, oldName, oldNumbers);
        return -1;
    }
    const int made = table.addRow({shared ? "*" : "", name, numbers});
    table.deleteRow(row);
    return made > row ? made - 1 : made;
}

// Kind and name are both read from the cells, so the data must be changed before the first row is
// deleted from the table.
int mgrWizPkgAddMGPins::deleteRows() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty()) return -1;
    for (int r : rows) {
        if (table.cell(r, 0) == "*") data->removeSharedPin(table.cell(r, 1).c_str());
        else data->removePin(table.cell(r, 1).c_str());
    }
    for (auto r = rows.rbegin(); r != rows.rend(); ++r) table.deleteRow(*r);
    return rows.front();
}

// The check box follows the selected row, because assignRow takes a difference between the two as
// a wish to change the pin's kind. With no row it is cleared.
void mgrWizPkgAddMGPins::showRow(int row) {
    mgrWizPinAssignment::showRow(row);
    if (row >= 0 && table.cell(row, 0) == "*") checkItem(ids::sharedCheck);
    else uncheckItem(ids::sharedCheck);
}

// The numbers are emptied and not stepped: a gate pin takes a list with one number per gate, and
// stepping "3,6,8" would touch just its end. The check box keeps the kind of the pin just added,
// so a run of shared pins needs one click.
void mgrWizPkgAddMGPins::prepareNext(int row) {
    mgrWizPinAssignment::prepareNext(row);
    setItemText(ids::pinNumbers, "");
    if (table.cell(row, 0) == "*") checkItem(ids::sharedCheck);
    else uncheckItem(ids::sharedCheck);
}

// Replaces the test for an empty cell with a count: one number for a shared pin, one per gate
// otherwise. With 4 gates "1,4,9" counts 3 and is incomplete, and a list of five is as well. The
// base class reaches this through its virtual call, so Finish, the cursor and storeData follow the
// same rule.
int mgrWizPkgAddMGPins::firstIncompleteRow(int start) {
    const int n = table.rowCount();
    if (start < 0 || start >= n) start = 0;
    for (int i = 0; i < n; ++i) {
        const int row = (start + i) % n;
        const int expected = table.cell(row, 0) == "*" ? 1 : data->gateCount();
        if (countNumbers(table.cell(row, 2)) != expected) return row;
    }
    return -1;
}

// The user may have entered more or fewer pins than the gates page announced. On OK the real count
// is taken over before the numbers are checked, so if that check then refuses, the next attempt
// does not ask again. Existing packages are not asked.
int mgrWizPkgAddMGPins::storeData() {
    const int actual = static_cast<int>(data->pinNames().size());
    if (data->newPackage && actual != data->pinsPerGate) {
        if (askWarning(actual < data->pinsPerGate ? pkgWizMessages::fewerPins : pkgWizMessages::morePins, window) !=
            IDOK)
            return 1;
        data->setPinsPerGate(actual);
    }
    return mgrWizPinAssignment::storeData();
}

// ---- Shared-pin page ------------------------------------------------------------------------------

mgrWizPkgSharedPins::mgrWizPkgSharedPins(pkgWizData* d, unsigned context, unsigned flag)
    : mgrWizPinAssignment("DLGWIZPACKASSIGNSHARED", 58627, d, context, flag, pkgWizStage::sharedPins, 2) {
    defineColumn(0, 2, 100, 27, ids::pinName);
    defineColumn(1, 107, 200, 12, ids::pinNumbers);
}

void mgrWizPkgSharedPins::fillRows() {
    for (const std::string& pin : data->sharedPinNames())
        table.selectOnly(table.addRow({pin, data->sharedPinNumber(pin)}));
}

// Works as on the single-gate page, but on the shared pins: the pin is added first and removed
// again if its number is refused.
int mgrWizPkgSharedPins::newRow() {
    const std::string name = itemText(ids::pinName).substr(0, 99), number = itemText(ids::pinNumbers).substr(0, 99);
    if (int m = data->addSharedPin(name.c_str())) {
        refuse(m, m == pkgWizMessages::duplicatePinName ? name : "", ids::pinName);
        return -1;
    }
    if (int m = data->setSharedPinNumber(name.c_str(), number.c_str())) {
        refuse(m, "", ids::pinNumbers);
        data->removeSharedPin(name.c_str());
        return -1;
    }
    return table.addRow({name, number});
}

// The order is rename, then number; a refused number brings back the old name first and then the
// old number under it.
int mgrWizPkgSharedPins::assignRow() {
    const int row = table.selectedRow();
    if (row < 0) return -1;
    const std::string name = itemText(ids::pinName).substr(0, 99), number = itemText(ids::pinNumbers).substr(0, 99);
    const std::string oldName = table.cell(row, 0), oldNumber = table.cell(row, 1);
    if (name != oldName)
        if (int m = data->renameSharedPin(oldName.c_str(), name.c_str())) {
            refuse(m, m == pkgWizMessages::duplicatePinName ? name : "", ids::pinName);
            return -1;
        }
    if (int m = data->setSharedPinNumber(name.c_str(), number.c_str())) {
        refuse(m, "", ids::pinNumbers);
        if (name != oldName) data->renameSharedPin(name.c_str(), oldName.c_str());
        if (!oldNumber.empty()) data->setSharedPinNumber(oldName.c_str(), oldNumber.c_str());
        return -1;
    }
    const int made = table.addRow({name, number});
    table.deleteRow(row);
    return made > row ? made - 1 : made;
}

// In an existing package a pin that stops being shared goes back among the gate pins, from which
// Browse took it, so the package loses no pin. In a new package it is simply removed.
int mgrWizPkgSharedPins::deleteRows() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty()) return -1;
    for (int r : rows) {
        data->removeSharedPin(table.cell(r, 0).c_str());
        if (!data->newPackage) data->addPin(table.cell(r, 0).c_str());
    }
    for (auto r = rows.rbegin(); r != rows.rend(); ++r) table.deleteRow(*r);
    return rows.front();
}

// A shared pin has one number for the whole package, so it can be stepped like the name.
void mgrWizPkgSharedPins::prepareNext(int row) {
    mgrWizPinAssignment::prepareNext(row);
    setItemText(ids::pinNumbers, stepped(table.cell(row, 1)).c_str());
}

// An empty table passes the base check, as no row lacks a number, so that case is asked about
// here. OK turns shared pins off for the package; any other answer keeps the page open.
int mgrWizPkgSharedPins::storeData() {
    if (int refused = mgrWizPinAssignment::storeData()) return refused;
    if (data->sharedPinNames().empty()) {
        if (askWarning(pkgWizMessages::noSharedPins, window) != IDOK) return 1;
        data->setSharedPins(0);
    }
    return 0;
}

// Moves chosen gate pins to the shared ones. Cancelling leaves the chooser's result empty, so n is
// 0 and nothing happens. The local list of pins has to stay alive during the run, because the
// dialog holds a pointer to it until it opens.
void mgrWizPkgSharedPins::browse() {
    const std::vector<std::string> pins = data->pinNames();
    mgrSelectList chooser(30802, 30803);
    chooser.runWithList(pins, window);
    std::vector<std::string> chosen;
    const int n = chooser.copyResult(chosen);
    // Choosing every pin leaves none to pick from, so Browse is turned off; deleting a shared pin
    // of an existing package turns it on again.
    if (n > 0 && n == static_cast<int>(pins.size())) disableItem(ids::browseShared);
    for (const std::string& pin : chosen) {
        data->removePin(pin.c_str());
        // The pin leaves the gate pins before it is added as shared. Its row starts without a
        // number, which makes it incomplete, so the call below leads the user to it.
        if (data->addSharedPin(pin.c_str()) == 0) table.selectOnly(table.addRow({pin, ""}));
    }
    if (n > 0) goToNextIncomplete(table.selectedRow());
}

// The base version turns Delete off for an existing package. Here it is turned on again while
// there are rows, as deleting on this page can mean giving a pin back to the gates.
void mgrWizPkgSharedPins::showRow(int row) {
    mgrWizPinAssignment::showRow(row);
    if (table.rowCount() > 0) {
        showItem(ids::deletePins);
        enableItem(ids::deletePins);
    }
}

// These steps must follow the base call, which hides Delete and the hint for an existing package
// and sets the default button. One of the two hints is shown, depending on whether pins can be
// typed in or have to be chosen with Browse.
int mgrWizPkgSharedPins::initDialog() {
    const int result = mgrWizPinAssignment::initDialog();
    if (data->pinNames().empty()) disableItem(ids::browseShared);
    if (table.rowCount() > 0) showItem(ids::deletePins);
    if (data->newPackage) {
        showItem(ids::hint);
        hideItem(ids::sharedHint);
    } else {
        showItem(ids::sharedHint);
        hideItem(ids::hint);
    }
    // With nothing shared yet and pins to choose from, Enter opens the chooser in place of the
    // default set by goToNextIncomplete.
    if (table.rowCount() == 0 && !data->pinNames().empty()) setDefaultButton(ids::browseShared);
    return result;
}

// Browse belongs to this page alone; the rest goes to the base class first. Delete is then set by
// whether rows remain, since the base class judges it by its own stricter rule.
int mgrWizPkgSharedPins::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (id == ids::browseShared) {
        browse();
        return 0;
    }
    const int result = mgrWizPinAssignment::onCommand(id, code, lParam);
    if (id == ids::deletePins && !data->newPackage) enableItem(ids::browseShared);
    if (id == ids::assign || id == ids::newPin || id == ids::deletePins) {
        if (table.rowCount() > 0) {
            showItem(ids::deletePins);
            enableItem(ids::deletePins);
        } else {
            disableItem(ids::deletePins);
        }
    }
    return result;
}

// ---- mgrSelectList --------------------------------------------------------------------------------

mgrSelectList::mgrSelectList(unsigned prompt, unsigned caption) : dlgMgr(0), prompt_(prompt), caption_(caption) {
    setTemplate("DLGSELECTLIST");
}

// Keeps a pointer to the caller's list without copying it. That is enough because the dialog is
// modal and initDialog reads the list as it opens.
int mgrSelectList::runWithList(const std::vector<std::string>& entries, HWND parent) {
    source_ = &entries;
    for (const std::string& e : entries) longest_ = std::max(longest_, e.size());
    return runModalHwnd(parent);
}

// Adds to what the caller already has in out, while the result counts just the entries of this
// dialog. It is 0 unless the dialog was closed with OK or a double click.
int mgrSelectList::copyResult(std::vector<std::string>& out) const {
    out.insert(out.end(), result_.begin(), result_.end());
    return static_cast<int>(result_.size());
}

// A prompt or caption number of 0 gives empty text. The pointer to the caller's list is dropped
// once the box is filled, and OK stays off until something is selected.
int mgrSelectList::initDialog() {
    setItemText(1201, prompt_ ? wizText(static_cast<int>(prompt_)).c_str() : "");
    SetWindowText(window, caption_ ? wizText(static_cast<int>(caption_)).c_str() : "");
    if (source_)
        for (const std::string& e : *source_) listAddString(401, e.c_str());
    source_ = nullptr;
    disableItem(IDOK);
    return 1;
}

// Copies the selected texts out of the list box, so it must run before EndDialog, while the window
// still exists. A negative result for a row counts as not selected.
void mgrSelectList::collect() {
    result_.clear();
    for (int i = 0; i < listCount(401); ++i)
        if (listIsSelected(401, i) > 0) {
            char text[512] = {};
            listGetText(401, i, text, sizeof text);
            result_.push_back(text);
        }
}

// OK can be pressed only while something is selected. A double click takes the selection and
// closes the dialog as OK does.
int mgrSelectList::onCommand(int id, WPARAM code, LPARAM) {
    switch (id) {
    case 401:
        if (code == LBN_SELCHANGE) {
            if (listSelCount(401) > 0) enableItem(IDOK);
            else disableItem(IDOK);
        } else if (code == LBN_DBLCLK) {
            collect();
            result = 1;
            EndDialog(window, 1);
        }
        return 0;
    case IDOK:
        collect();
        result = 1;
        EndDialog(window, 1);
        return 1;
    // Nothing is collected here, and that is how callers using copyResult recognise a cancel:
    // EndDialog gets the same value as for OK, and result is what differs.
    case IDCANCEL:
        result = 2;
        EndDialog(window, 1);
        return 1;
    default: return 0;
    }
}

// ---- Swaps page -----------------------------------------------------------------------------------

mgrWizPkgSwaps::mgrWizPkgSwaps(pkgWizData* d, unsigned context, unsigned flag)
    : pkgWizPage("DLGWIZPACKPINSWAPS", 58630, d, context, flag, pkgWizStage::swaps) {}

// Pins already in a swap group are left out of the first list, so the page cannot put a pin in two
// groups. Refilling loses the selections, which is why the buttons are set again at the end.
void mgrWizPkgSwaps::refill() {
    for (int id : {ids::swapPins, ids::swapGroups})
        while (listCount(id) > 0) listDeleteString(id, 0);
    for (const std::string& pin : data->pinNames())
        if (!data->pinInSwapGroup(pin.c_str())) listAddString(ids::swapPins, pin.c_str());
    for (const std::string& group : data->swapGroups()) listAddString(ids::swapGroups, group.c_str());
    updateButtons();
}

// A group needs two pins, as one has nothing to be swapped with; a single selected group is enough
// for deleting.
void mgrWizPkgSwaps::updateButtons() {
    if (listSelCount(ids::swapPins) >= 2) enableItem(ids::swapAssign);
    else disableItem(ids::swapAssign);
    if (listSelCount(ids::swapGroups) >= 1) enableItem(ids::swapDelete);
    else disableItem(ids::swapDelete);
}

// Finish depends on context alone here, without the completeness test of the footprint and pin
// pages.
int mgrWizPkgSwaps::initDialog() {
    setItemText(ids::explanation, pageTexts::swaps);
    refill();
    if (context) disableItem(wizButtons::finish);
    else enableItem(wizButtons::finish);
    return mgrWiz::initDialog();
}

// The selected texts are copied out before anything changes, since refill empties both lists.
// Groups are removed by the text shown in their row, so that text must stay what swapGroups gives.
// A click in either list changes no data and just updates the buttons.
int mgrWizPkgSwaps::apply(int id) {
    auto selectedTexts = [this](int list) {
        std::vector<std::string> out;
        for (int i = 0; i < listCount(list); ++i)
            if (listIsSelected(list, i) > 0) {
                char text[512] = {};
                listGetText(list, i, text, sizeof text);
                out.push_back(text);
            }
        return out;
    };
    if (id == ids::swapAssign) {
        const std::vector<std::string> pins = selectedTexts(ids::swapPins);
        if (pins.size() >= 2) data->addSwapGroup(pins);
        refill();
    } else if (id == ids::swapDelete) {
        for (const std::string& group : selectedTexts(ids::swapGroups)) data->removeSwapGroup(group.c_str());
        refill();
    } else if (id == ids::swapPins || id == ids::swapGroups) {
        updateButtons();
    }
    return 0;
}

// ---- pkgWizMgr ------------------------------------------------------------------------------------

pkgWizMgr::pkgWizMgr(pkgdef* package, int newPackage, pkglib* library, int back, int next, int finishOk)
    : wizMgr(back, next, finishOk), data(package, newPackage, library, nullptr) {}

pkgWizMgr::~pkgWizMgr() = default;

// Host and driver live just for this call. The page returned keeps a pointer to the data member,
// so the manager has to outlive its pages.
mgrWizIf* pkgWizMgr::firstPage() {
    pageHost host(data);
    pkgCreateWiz driver(host, data.package, data.newPackage, 0, backLeaves, nextLeaves, finishAllowed);
    return driver.firstPage();
}

// ---- Layouts --------------------------------------------------------------------------------------

std::vector<dlglayout::dialogLayout> packagePageLayouts() {
    using namespace dlglayout;
    auto page = [](const char* name, const char* caption, std::vector<row> rows) {
        dialogLayout l{name, caption, std::move(rows), wizPageButtons({wizButtons::finish})};
        l.place = buttonPlace::below;
        return l;
    };
    // The explanations are put in when the pages open (pageTexts): a text in the template would make
    // its cell as wide as the whole sentence on one line, wider than the screen at larger text sizes.
    std::vector<row> setupRows = {
        {message(ids::explanation, 64, 4)},
        {group("Are there multiple gates in this package?",
               {{radio("Yes", ids::yesGates, true), radio("No", ids::noGates)}})},
        {group("Are there swappable pins?", {{radio("Yes", ids::yesSwaps, true), radio("No", ids::noSwaps)}})}};
    // The full page's name row has two columns: the rows above and below span both.
    std::vector<row> fullRows = setupRows;
    for (row& r : fullRows) r.front() = r.front().over(2);
    // Position 1 puts the name between the explanation and the question about gates.
    fullRows.insert(fullRows.begin() + 1, row{label("Package &Name:"), field(ids::packageName, 30)});
    // The three assignment pages share one base class that addresses these controls by id, so they
    // are built from one set of rows. The footprint is shown for information and is disabled;
    // extra is the row by which the pages differ, and an empty one is left out.
    auto assignRows = [](const char* nameLabel, const char* numberLabel, std::vector<cell> extra, int hintId,
                         const char* hint) {
        std::vector<row> rows = {
            {label("Footprint:"), field(ids::footprint, 30).with(WS_DISABLED)},
            {label(nameLabel), field(ids::pinName, 20), label(numberLabel), field(ids::pinNumbers, 20)}};
        if (!extra.empty()) rows.push_back(extra);
        // The list and the hints span the four columns of the name and number row.
        rows.push_back({list(ids::pinList, 60, 8).with(LBS_EXTENDEDSEL | LBS_USETABSTOPS | LBS_NOTIFY).over(4)});
        // The three buttons are in each assignment template; hiding or disabling them according to
        // the package is done by the pages when they open.
        rows.push_back(
            {button("&Assign", ids::assign), button("Ne&w", ids::newPin), button("&Delete", ids::deletePins)});
        rows.push_back({message(hintId, 60, 1, hint).over(4)});
        return rows;
    };
    const char* newHint = "New pins can be created by entering the name and number and pressing <New>.";
    std::vector<row> sharedRows =
        assignRows("Shared Pin Name:", "N&umber:", {button("B&rowse...", ids::browseShared)}, ids::hint, newHint);
    // This template carries both hints, and the page hides one of them when it opens.
    sharedRows.push_back({message(ids::sharedHint, 60, 1, "Shared pins may be added by pressing <Browse>.").over(4)});
    return {
        page("DLGWIZPACKSETUP", "Set Up Packaging", setupRows),
        page("DLGWIZPACKSETUPFULL", "Set Up Packaging", fullRows),
        page("DLGWIZPACKMULTIGATE", "Set Up Multi-Gate Package",
             {{label("Number of &Gates:"), field(ids::gateCount, 6), label("Number &Pins per Gate:"),
               field(ids::pinsPerGate, 6)},
              // The groups span the four columns of the numbers' row.
              {group("Use letters or numbers for Gate Names:",
                     {{radio("&Letters", ids::letters, true), radio("Nu&mbers", ids::numbers)}})
                   .over(4)},
              {group("Are there pins that are shared between gates (e.g. power and ground pins)?",
                     {{radio("&Yes", ids::yesShared, true), radio("N&o", ids::noShared)}})
                   .over(4)}}),
        page("DLGWIZPACKSELFOOT", "Specify Footprint",
             {{message(ids::explanation, 64, 3).over(3)},
              {label("Foot&print:"), field(ids::footprint, 40), button("B&rowse...", ids::browse)}}),
        page("DLGWIZPACKASSIGNPINS", "Assign Pins (Single Gate)",
             assignRows("&Pin Name:", "N&umber:", {}, ids::hint, newHint)),
        page("DLGWIZPACKASSIGNMGPINS", "Assign Pins (Multi Gate)",
             assignRows("&Pin Name:", "N&umbers:",
                        {check("&Shared:", ids::sharedCheck), label("A, B, C, D, E, F, G, H,", ids::gateNamesText)},
                        ids::hint, newHint)),
        page("DLGWIZPACKASSIGNSHARED", "Assign Shared Pins", sharedRows),
        page("DLGWIZPACKPINSWAPS", "Set Up Package Pin Swaps",
             {{message(ids::explanation, 64, 3).over(2)},
              {label("&Pin Names:"), label("Pin &Swaps:")},
              {list(ids::swapPins, 24, 8).with(LBS_EXTENDEDSEL | LBS_SORT | LBS_NOTIFY),
               list(ids::swapGroups, 30, 8).with(LBS_EXTENDEDSEL | LBS_SORT | LBS_NOTIFY)},
              {button("&Assign", ids::swapAssign), button("&Delete", ids::swapDelete)}}),
        [] {
            // The numbers 1201 and 401 are the ones mgrSelectList uses for its prompt and list, so
            // they must change together. The caption is empty because the dialog sets it on
            // opening. The list sorts itself, so chosen entries come back in sorted order and not
            // in the caller's.
            dialogLayout l{"DLGSELECTLIST",
                           "",
                           {{message(1201, 40, 2)}, {list(401, 40, 10).with(LBS_EXTENDEDSEL | LBS_SORT | LBS_NOTIFY)}},
                           {defButton("OK", IDOK), button("Cancel", IDCANCEL)}};
            l.place = buttonPlace::below;
            return l;
        }(),
    };
}
