// The create-subcircuit page and the subcircuit sub-wizards.
#include "editor/symbols/wizards/subcktpages.h"
#include "editor/symbols/wizards/wizresources.h"

#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/genericlib.h"
#include "editor/libraries/subcktsym.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/wizards/genpages.h"
#include "editor/symbols/wizards/libpages.h"
#include "editor/symbols/wizards/modelpages.h"
#include "editor/symbols/wizards/symbrowse.h"

#include <filesystem>
#include <system_error>

namespace {

namespace ids = subcktPageIds;

// Ends up inside each group row after the terminal count, so its leading and trailing blanks are
// the separators: count 3 gives ">> 3 Nodes: IN OUT GND".
const char* const nodesLabel = " Nodes: ";

// A page can run without a host window (subcircuitFirstPage passes null when it has no data), and
// then the message is dropped.
void status(symWizardWindow* host, unsigned message) {
    if (host) host->setStatusText(wizText(message).c_str());
}

// The group a row belongs to: from its group row up to the next empty row.
std::pair<int, int> groupOf(const std::vector<subcktListRow>& rows, int row) {
    // The row passed in must not be an empty one; subcktListClick deals with empty rows before it
    // gets here and subcktListTidy passes only group rows. With rows 0 group, 1 name, 2 name, 3
    // empty, 4 group, 5 name, 6 empty, row 5 gives {4, 5} and row 1 gives {0, 2}. Both ends are
    // inclusive.
    int first = row, last = row;
    while (first > 0 && rows[static_cast<std::size_t>(first)].kind != subcktListRow::group &&
           rows[static_cast<std::size_t>(first - 1)].kind != subcktListRow::empty)
        --first;
    while (last + 1 < static_cast<int>(rows.size()) &&
           rows[static_cast<std::size_t>(last + 1)].kind != subcktListRow::empty)
        ++last;
    return {first, last};
}

// The symbol names of a library read under the bridge's claim; false when the file exists but
// cannot be claimed or read. A missing file holds no symbols.
bool claimedNames(const std::string& path, std::vector<std::string>& names) {
    // The names are appended, so one vector can collect the symbols of several libraries in turn.
    if (!wizIsFile(path)) return true;
    if (!wizLibraryClaims::claim(path)) return false;
    bool read = false;
    {
        // The inner block destroys the library object before the claim is released, so the file is
        // not given up while it is still open here. The names are copied into strings because they
        // must outlive that object.
        symlib lib;
        if (lib.load(path) == 0) {
            read = true;
            for (const libNameRecord& r : lib.listSymbols(0, true))
                if (r.name && *r.name) names.emplace_back(r.name);
        }
    }
    wizLibraryClaims::release(path);
    return read;
}

// The page's explanations, put in when it opens (a text in the template would make its cell as
// wide as the whole sentence on one line).
struct pageText {
    // The id is that of a message cell in the page's layout, which is created without text.
    int id;
    const char* text;
};
const pageText pageTexts[] = {
    {601,
     "The symbol wizard created symbols for the subcircuits it recognized.  In the lists, the subcircuits are "
     "arranged into groups that have the same terminal node names (pins) in the same order."},
    {602,
     "You can do either of the following for one group (or subset of a group) at a time: (1) create symbols "
     "for subcircuits without symbols, or (2) replace the symbols for subcircuits with symbols."},
    {603, "Click here to create new symbols based on an existing symbol."},
    {605, "Click here to create new symbols in the shape of a rectangle."},
};

}  // namespace

// ---- Rows and selection -------------------------------------------------------------------------

std::vector<subcktListRow> subcktListRows(const std::vector<std::string>& headers, const std::string& label) {
    std::vector<subcktListRow> rows;
    // The cursor walks the headers group by group. Each count it returns is passed back to
    // nextGroup to move on, and a count of 0 ends the loop, so no headers give no rows.
    subcktCursor cursor(&headers);
    for (int count = cursor.firstGroup(); count; count = cursor.nextGroup(count)) {
        rows.push_back({subcktListRow::group, ">> " + std::to_string(count) + label + cursor.terminalText(false)});
        // The members are walked with a copy, because the outer cursor has to stay at the start of
        // the group for nextGroup. The first name is pushed before the loop since nextInGroup
        // steps before it answers.
        subcktCursor member = cursor;
        rows.push_back({subcktListRow::name, member.name()});
        while (member.nextInGroup()) rows.push_back({subcktListRow::name, member.name()});
        // The last group gets its empty row too. groupOf relies on these rows as the borders
        // between groups.
        rows.push_back({subcktListRow::empty, ""});
    }
    return rows;
}

void subcktListTidy(const std::vector<subcktListRow>& rows, std::vector<bool>& selected) {
    // A selection shorter than the list is filled up with unselected rows, so the indexing below
    // stays in range.
    selected.resize(rows.size());
    int count = 0, last = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind == subcktListRow::empty) selected[i] = false;
        if (selected[i]) ++count, last = static_cast<int>(i);
    }
    // A group row alone stands for no subcircuit. This comes before the group rows are filled in:
    // with one group holding only A, switching A off leaves just the group row marked, and it is
    // cleared here instead of staying behind.
    if (count == 1 && rows[static_cast<std::size_t>(last)].kind == subcktListRow::group)
        selected[static_cast<std::size_t>(last)] = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind != subcktListRow::group) continue;
        const auto [first, end] = groupOf(rows, static_cast<int>(i));
        // A group row with nothing under it has end equal to first and is not marked by this loop.
        // Otherwise one unselected name is enough to leave the row as it was.
        bool all = end > first;
        for (int r = first + 1; r <= end; ++r) all = all && selected[static_cast<std::size_t>(r)];
        if (all) selected[i] = true;
    }
}

void subcktListClick(const std::vector<subcktListRow>& rows, std::vector<bool>& selected, int clicked,
                     std::vector<bool>& other) {
    // The list box has already toggled the clicked row, so selected[clicked] is the state after
    // the click. A click outside the rows changes nothing more.
    selected.resize(rows.size());
    if (clicked < 0 || clicked >= static_cast<int>(rows.size())) return;
    const std::size_t at = static_cast<std::size_t>(clicked);
    // An empty row only loses its own mark; the selections in this list and in the other one are
    // kept.
    if (rows[at].kind == subcktListRow::empty) {
        selected[at] = false;
    } else {
        // One group of one list at a time.
        std::fill(other.begin(), other.end(), false);
        // Names picked in another group of the same list are dropped, because the sub-wizards make
        // one symbol for all selected names and that needs equal terminals. With groups at rows
        // 0-2 and 4-5, a click on row 5 clears rows 0 to 3 and 6.
        const auto [first, last] = groupOf(rows, clicked);
        for (int i = 0; i < static_cast<int>(rows.size()); ++i)
            if (i < first || i > last) selected[static_cast<std::size_t>(i)] = false;
        // A group row acts as a switch for its names: turned on it selects the whole group, turned
        // off it clears the list.
        if (rows[at].kind == subcktListRow::group) {
            const bool on = selected[at];
            if (on) {
                for (int i = first; i <= last; ++i) selected[static_cast<std::size_t>(i)] = true;
            } else {
                std::fill(selected.begin(), selected.end(), false);
            }
        }
    }
    // Tidying comes last, so that picking the final missing name of a group also marks its group
    // row.
    subcktListTidy(rows, selected);
}

std::vector<std::string> subcktSelectedNames(const std::vector<subcktListRow>& rows,
                                             const std::vector<bool>& selected) {
    // Group rows are skipped, since their text is a heading and not a name. The names come out in
    // row order, which makes the topmost one the front name that current() returns.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < rows.size() && i < selected.size(); ++i)
        if (selected[i] && rows[i].kind == subcktListRow::name) names.push_back(rows[i].text);
    return names;
}

// ---- The sub-wizards ----------------------------------------------------------------------------

symFromModSubWiz::symFromModSubWiz(HWND parent, std::vector<std::string> n, const subcktRun& r)
    : wizMgr(parent, 0, 0, 1), names(std::move(n)), setup(r) {}

// Writes the one finished symbol once per selected name. The pages are deleted first, because they
// were given the address of the symbol slot that is emptied here. The return value is 1 on each
// path; failures are told by message boxes and show in `written`.
int symFromModSubWiz::finish() {
    while (pageCount() > 0) delete static_cast<mgrWizIf*>(pop());
    written = 0;
    if (!symbol || names.empty() || !setup.models) {
        symbol.reset();
        return 1;
    }
    // The per-subcircuit attributes are made again for each name.
    removeFreeAttributes(*symbol->symbol());
    const std::string& path = setup.generatedLibrary;
    if (!wizLibraryClaims::claim(path)) {
        errorBox((wizText(descPageIds::fileHeld) + path).c_str(), parentWnd);
        symbol.reset();
        return 1;
    }
    {
        // The library object lives only in this block, so it is gone before the claim on its path
        // is released.
        ptSymLib generated(path);  // made when missing
        if (generated.state() != 0) {
            errorBox((wizText(3008) + path).c_str(), parentWnd);
        } else {
            for (const std::string& name : names) {
                std::vector<std::string> skipped;
                // The record is built from the shared symbol for this name and its entry in the
                // model library. Tokens that had to be left out come back in `skipped` and are
                // reported one by one without stopping the symbol.
                const std::string record = subcircuitSymbolRecord(*symbol->symbol(), name, *setup.models, &skipped);
                for (const std::string& token : skipped)
                    reportLibraryProblem({ids::pipeInParam, wizText(ids::pipeInParam) + token, setup.models->path()});
                // A name that fails is reported and passed over, so the remaining names still get
                // their symbols.
                if (record.empty() || generated.replace(name, record) != 0) {
                    errorBox((wizText(1034) + name).c_str(), parentWnd);
                    continue;
                }
                ++written;
            }
            // The library is written back once, after all names have been put in.
            if (generated.writeBack() != 0) errorBox((wizText(1034) + path).c_str(), parentWnd);
        }
    }
    wizLibraryClaims::release(path);
    symbol.reset();
    return 1;
}

// Nothing has been written at this point, since only finish() touches the generated library;
// dropping the symbol is enough.
int symFromModSubWiz::cancel() {
    symbol.reset();
    return 1;
}

// Generates the symbol into a temporary library, reads its record back and holds it in `symbol`
// for the description page. Null is returned when any of these steps gives nothing.
mgrWizIf* genericSubWiz::firstPage() {
    symWaitCursor wait;
    const std::string temp = makeWizardTempFile();
    // current() takes the front of `names`, so an empty list has to be turned away before it is
    // used.
    if (temp.empty() || names.empty() || !setup.models) return nullptr;
    std::error_code ec;
    std::filesystem::remove(temp, ec);  // the generator starts its own library
    mgrWizIf* page = nullptr;
    const int made = generateModelSymbol(setup.models->path(), temp, current());
    if (made == symGenTooWide) {
        // Said here: a sub-wizard without a first page ends without a word.
        errorBox(("The symbol for " + current() +
                  " cannot be made: the call of its subcircuit with all its terminals is longer than a symbol's "
                  "TEMPLATE line may be.")
                     .c_str(),
                 parentWnd);
    } else if (made != symGenOk) {
        errorBox(("The symbol for " + current() + " cannot be made from the model library.").c_str(), parentWnd);
    }
    if (made == symGenOk) {
        std::optional<std::string> record;
        {
            // The block closes the temporary library before its file is removed below.
            ptSymLib made(temp);
            if (made.state() == 0) record = made.body(current());
        }
        if (record) symbol = heldSymbol::fromRecord(current(), *record);
        // The page edits the wizard's own slot through this address, and finish() then reads the
        // result from there.
        if (symbol) page = new mgrWizSymbolDesc(&symbol, false, setup.host);
    }
    std::filesystem::remove(temp, ec);
    return page;
}

// The page is reached through a pointer, so another function can be put in its place; firstPage()
// takes null to mean no page.
mgrWizIf* (*existingSubWiz::browserPage)(existingSubWiz*) = symbolBrowserPage;

mgrWizIf* existingSubWiz::firstPage() { return browserPage ? browserPage(this) : nullptr; }

// ---- The page -----------------------------------------------------------------------------------

mgrWizCrSubcktSym::mgrWizCrSubcktSym(const subcktRun& r) : mgrWiz("DLGWIZ_CRSUBCKTSYM", ids::help), setup(r) {}

// The base class goes first, then the texts, then the lists. updateButtons() comes last because it
// reads the selection of the freshly filled lists.
int mgrWizCrSubcktSym::initDialog() {
    mgrWiz::initDialog();
    for (const pageText& t : pageTexts) setItemText(t.id, t.text);
    // A library of device models alone comes here too (its symbols were made on the page before):
    // its empty lists are said to be so.
    if (setup.models && setup.models->headers().empty())
        setItemText(601,
                    "The model library holds no subcircuits, so there are none to make symbols for here. Click "
                    "Next to continue.");
    buildSubcktLists();
    updateButtons();
    return 1;
}

// Sorts the model library's subcircuits by whether a symbol of that name exists in the target or
// the generated library. It runs when the page opens and again after a sub-wizard, when newly
// written symbols move their names to the other list.
void mgrWizCrSubcktSym::buildSubcktLists() {
    symWaitCursor wait;
    status(setup.host, ids::building);
    std::vector<std::string> names;
    const bool targetRead = claimedNames(setup.targetLibrary, names);
    const bool generatedRead = claimedNames(setup.generatedLibrary, names);
    (void)targetRead;  // an unreadable target holds no symbols
    // If the generated library exists but cannot be read, the lists stay as they were; otherwise
    // subcircuits that already have a symbol there could be shown as having none.
    if (setup.models && generatedRead) {
        subcktLibrary& models = *setup.models;
        const std::vector<std::string> without = models.withoutSymbols(names);
        std::vector<std::string> with;
        models.withSymbols(names, with);
        // rows[0] and rows[1] must match the list boxes row for row, because selection() and the
        // click rules use the same index for both.
        rows[0] = subcktListRows(without, nodesLabel);
        rows[1] = subcktListRows(with, nodesLabel);
        if (window) {
            const int lists[2] = {ids::without, ids::with};
            for (int l = 0; l < 2; ++l) {
                SendDlgItemMessage(window, lists[l], LB_RESETCONTENT, 0, 0);
                for (const subcktListRow& r : rows[l]) listAddString(lists[l], r.text.c_str());
            }
        }
    }
    status(setup.host, ids::choose);
}

std::vector<bool> mgrWizCrSubcktSym::selection(int list) {
    const int id = list == 0 ? ids::without : ids::with;
    std::vector<bool> s(rows[list].size());
    // Zero and negative answers both count as not selected.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = listIsSelected(id, static_cast<int>(i)) > 0;
    return s;
}

// LB_SETSEL sends no LBN_SELCHANGE, so changing the rows from inside onCommand does not call it
// again.
void mgrWizCrSubcktSym::showSelection(int list, const std::vector<bool>& selected) {
    const int id = list == 0 ? ids::without : ids::with;
    // The list keeps its top row: the selection changes, the view does not scroll.
    const LRESULT top = SendDlgItemMessage(window, id, LB_GETTOPINDEX, 0, 0);
    for (std::size_t i = 0; i < selected.size(); ++i)
        SendDlgItemMessage(window, id, LB_SETSEL, selected[i] ? TRUE : FALSE, static_cast<LPARAM>(i));
    SendDlgItemMessage(window, id, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
}

void mgrWizCrSubcktSym::updateButtons() {
    // Only names count, so a selection without any leaves both buttons off. Without a window
    // nothing is read and they are off as well.
    bool any = false;
    for (int l = 0; l < 2 && window; ++l) any = any || !subcktSelectedNames(rows[l], selection(l)).empty();
    any ? enableItem(ids::existing) : disableItem(ids::existing);
    any ? enableItem(ids::generic) : disableItem(ids::generic);
}

int mgrWizCrSubcktSym::onCommand(int id, WPARAM code, LPARAM lParam) {
    if ((id == ids::without || id == ids::with) && code == LBN_SELCHANGE) {
        const int list = id == ids::without ? 0 : 1;
        // Both selections are read from the controls, changed by the click rules and written back,
        // since a click in one list also clears the other. The caret row tells which row was
        // clicked.
        std::vector<bool> mine = selection(list), other = selection(1 - list);
        subcktListClick(rows[list], mine, listCaretIndex(id), other);
        showSelection(list, mine);
        showSelection(1 - list, other);
        updateButtons();
        return 0;
    }
    if (id == ids::existing || id == ids::generic) {
        runSubWizard(id);
        return 0;
    }
    return mgrWiz::onCommand(id, code, lParam);
}

int mgrWizCrSubcktSym::runSubWizard(int which) {
    // The click rules keep the selection in one list, so the second is looked at only when the
    // first has no names. With no names at all the answer is the same as for a cancelled wizard.
    std::vector<std::string> names = subcktSelectedNames(rows[0], selection(0));
    if (names.empty()) names = subcktSelectedNames(rows[1], selection(1));
    if (names.empty()) return wizCancel;
    std::unique_ptr<symFromModSubWiz> sub;
    if (which == ids::generic) sub = std::make_unique<genericSubWiz>(window, names, setup);
    else sub = std::make_unique<existingSubWiz>(window, names, setup);
    const int outcome = sub->run();
    // After a cancel the lists and the user's selection are left alone. Any other outcome may have
    // written symbols, so the lists are built again, which also clears the selection.
    if (outcome != wizCancel) {
        buildSubcktLists();
        updateButtons();
    }
    return outcome;
}

int mgrWizCrSubcktSym::onBack() {
    // Only OK gives 0; closing or cancelling the question gives 1.
    return confirmOkCancelId(ids::reallyBack, ids::reallyBackCaption, window, 2) == IDOK ? 0 : 1;
}

mgrWizIf* mgrWizCrSubcktSym::nextPage() {
    return new mgrWizSaveSymLib(
        {setup.models ? setup.models->path() : std::string(), setup.generatedLibrary, setup.targetLibrary}, setup.host);
}

std::vector<dlglayout::dialogLayout> subcircuitPageLayouts() {
    using namespace dlglayout;
    // LBS_MULTIPLESEL makes a click toggle just its own row, which the click rules build on.
    // LBS_NOTIFY makes the list send LBN_SELCHANGE, without which onCommand would not get to apply
    // them.
    constexpr DWORD multiple = LBS_MULTIPLESEL | LBS_NOTIFY;
    // The message cells 601, 602, 603 and 605 carry no text here; initDialog() fills them from
    // pageTexts.
    dialogLayout page{"DLGWIZ_CRSUBCKTSYM",
                      "Symbol Wizard: Create subcircuit symbols",
                      {{message(601, 70, 3).over(2)},
                       {message(602, 70, 3).over(2)},
                       {label("Subcircuits without Symbols:"), label("Subcircuits with Symbols:")},
                       {list(ids::without, 34, 10).with(multiple), list(ids::with, 34, 10).with(multiple)},
                       {label("Which subcircuits do you want to create a symbol for?").over(2)},
                       {button("Existing Symbol", ids::existing), message(603, 40, 2)},
                       {button("Generic Rectangle", ids::generic), message(605, 40, 2)},
                       {label("Click Next to continue without creating any more symbols.").over(2)}},
                      wizPageButtons({wizButtons::finish})};
    page.place = buttonPlace::below;
    return {page};
}

// The page keeps a copy of this setup, but `models` and `host` in it are plain pointers, so the
// reader and the window must outlive the page and its sub-wizards.
mgrWizIf* subcircuitFirstPage(symWizData* data, const modelGeneration& generation) {
    subcktRun r;
    r.models = generation.reader;
    r.generatedLibrary = generation.tempPath;
    r.targetLibrary = generation.symLibPath;
    r.host = data ? data->state : nullptr;
    return new mgrWizCrSubcktSym(r);
}
