// The symbol browser page of the existing-symbol sub-wizard.
#include "editor/symbols/wizards/symbrowse.h"
#include "editor/symbols/wizards/wizresources.h"

#include "editor/dialogs/libbrowsedlg.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/vlist.h"
#include "editor/libraries/liblist.h"
#include "editor/symbols/symlibcmds.h"
#include "editor/symbols/wizards/matchpins.h"
#include "editor/symbols/wizards/subcktpages.h"
#include "runtime/textutil.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <strings.h>
#include <system_error>

namespace {

namespace ids = browsePageIds;

// The order of the editor's list is kept, because find() takes the first library that has a name.
// Entries that are not symbol libraries are left out by the cast. The pointers are borrowed, not
// owned.
std::vector<symlib*> loadedEditorLibraries() {
    // The browser may be the first to need the editor's libraries (no design opened yet).
    theSymLibraryHost().loadPartLibraries();
    std::vector<symlib*> out;
    for (genericLib* l : theSymbolLibraries().libraries)
        if (auto* s = dynamic_cast<symlib*>(l)) out.push_back(s);
    return out;
}

// The sort and the removal of duplicates in buildEntries() need these two to agree on what counts
// as equal, so both ignore case the same way.
bool lessNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }
bool sameNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The page's texts with numbers, kept here: a text in the template would make its cell as wide as
// the whole sentence.
const char* const needsFormat = "Make sure it has %d pins and %d hidden pins.";
// The first number is the pins that are not hidden and the second the hidden ones; updateTexts()
// passes them in that order.
const char* const invalidFormat = "The selected symbol is invalid. It has\n  %d pins and\n  %d hidden pins.";
const char* const validFormat = "The selected symbol is valid.";
const char* const pickText = "From the symbol list, select the one you want to use.";
const char* const validOnlyText = "Click here to display only the valid symbols in the current list.";

}  // namespace

// Replaces each "%d" in turn: "%d pins and %d hidden" with {3, 1} becomes "3 pins and 1 hidden".
// The search goes on behind the inserted number. Surplus numbers are ignored and surplus places
// stay as they are, so a text with the wrong number of places does no harm as it could with
// printf.
std::string fillNumbers(std::string text, std::initializer_list<long> numbers) {
    std::size_t from = 0;
    for (long n : numbers) {
        const std::size_t at = text.find("%d", from);
        if (at == std::string::npos) break;
        const std::string value = std::to_string(n);
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}

// Only the first "%s" is replaced, and a value that itself contains "%s" is not looked at again.
std::string fillText(std::string text, const std::string& value) {
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

// A replaceable source of libraries; when it is null, initDialog() starts with an empty list.
std::vector<symlib*> (*mgrWizSymBrowse::editorLibraries)() = loadedEditorLibraries;

// The page gets the address of the wizard's symbol slot, so the wizard has to outlive it. The
// generated library is passed as the extra one, which makes symbols written by an earlier
// sub-wizard available for picking.
mgrWizIf* symbolBrowserPage(existingSubWiz* w) {
    return new mgrWizSymBrowse(w->current(), w->setup.models, &w->symbol, w->setup.generatedLibrary, w->setup.host);
}

mgrWizSymBrowse::mgrWizSymBrowse(const std::string& name, subcktLibrary* m, wizSymbolSlot* s, const std::string& extra,
                                 symWizardWindow* h)
    : mgrWizPicture("DLGWIZ_SYMBOL_BROWSER", ids::pageHelp, ids::picture),
      subcircuit(name),
      models(m),
      slot(s),
      extraLibrary(extra),
      host(h) {}

// Only the chosen copy and the library loaded for this page are given up; the other pointers in
// libraries_ belong to the editor.
mgrWizSymBrowse::~mgrWizSymBrowse() {
    chosen.reset();
    extra_.reset();
}

void mgrWizSymBrowse::buildEntries() {
    symWaitCursor wait;
    setItemText(ids::listState, wizText(ids::building).c_str());
    std::vector<std::string> names;
    for (symlib* lib : libraries_)
        for (const libNameRecord& r : lib->listSymbols(0, true))
            if (r.name && *r.name) names.emplace_back(r.name);
    // The sort is stable and std::unique keeps the first of equal names, so the spelling from the
    // earliest library wins: "lm741" in the first library and "LM741" in the second leave one
    // entry, "lm741". Sorting must come first, as std::unique only compares neighbours.
    std::stable_sort(names.begin(), names.end(), lessNoCase);
    names.erase(std::unique(names.begin(), names.end(), sameNoCase), names.end());
    entries.clear();
    // A new list starts with everything shown; applyFilter() narrows it afterwards.
    for (const std::string& n : names) entries.push_back({n, true});
}

std::vector<std::string> mgrWizSymBrowse::shownNames() const {
    std::vector<std::string> out;
    for (const entry& e : entries)
        if (e.shown) out.push_back(e.name);
    return out;
}

void mgrWizSymBrowse::showEntries() {
    // Maps list positions to entries: if only entries 1 and 3 are shown, this holds {1, 3} and
    // position 1 means entries[3]. It has to be rebuilt whenever a `shown` flag changes, and
    // before the reload below, because the list's questions are answered from it.
    shownEntries_.clear();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].shown) shownEntries_.push_back(static_cast<int>(i));
    if (!window) return;
    // The list asks for the rows it puts on screen; the entries are never copied into it.
    SendDlgItemMessage(window, ids::entries, vlmReload, 0, 0);
    // The list counts as full when nothing is hidden, whatever the filter says; otherwise the text
    // names the filter.
    const std::string state = shownEntries_.size() == entries.size() ? wizText(ids::fullList)
                                                                     : fillText(wizText(ids::partialList), nameFilter);
    setItemText(ids::listState, state.c_str());
}

LRESULT mgrWizSymBrowse::onListNotify(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Messages about rows that are gone carry the control's id in wParam, the others in the
    // request that lParam points to. A null request gives id 0.
    const bool rowsGone = msg == vlnRowGone || msg == vlnAllRowsGone;
    const int id = rowsGone ? static_cast<int>(wParam)
                   : lParam ? reinterpret_cast<const vlistReq*>(lParam)->controlId
                            : 0;
    // -2 is the answer for messages that concern another control.
    if (id != ids::entries) return -2;
    return vlistAnswerByPosition(msg, lParam, static_cast<int>(shownEntries_.size()), [this](int position) {
        const int at = shownEntries_[static_cast<std::size_t>(position)];
        // The pointer goes straight into the entry's string, so it is good only until `entries` is
        // changed.
        return at >= 0 && at < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(at)].name.c_str()
                                                                : "";
    });
}

int mgrWizSymBrowse::listRows() const {
    return window ? static_cast<int>(SendDlgItemMessage(window, ids::entries, LB_GETCOUNT, 0, 0)) : 0;
}

// Looks among the shown entries only, so showEntries() must have run after the last change. A name
// that is filtered out or unknown sets the selection to -1.
void mgrWizSymBrowse::selectShown(const std::string& name) {
    int position = -1;
    for (std::size_t p = 0; p < shownEntries_.size() && position < 0; ++p)
        if (sameNoCase(entries[static_cast<std::size_t>(shownEntries_[p])].name, name)) position = static_cast<int>(p);
    vlistSetCurSel(ids::entries, position);
}

void mgrWizSymBrowse::applyFilter(const std::string& filter) {
    nameFilter = filter;
    // The flags are set afresh for the whole list, so a new filter replaces the last filter or
    // search instead of narrowing it.
    for (entry& e : entries) e.shown = filter == "*" || wildcardMatch(filter.c_str(), e.name.c_str());
    showEntries();
}

libsymdef* mgrWizSymBrowse::find(const std::string& name, std::string* libraryFile) {
    for (symlib* lib : libraries_)
        if (libsymdef* d = lib->loadSymbol(name)) {
            // Only the file name without its folder is handed out, for the page's library field.
            // When nothing is found the caller's string is left untouched.
            if (libraryFile) *libraryFile = std::filesystem::path(lib->fileName()).filename().string();
            return d;
        }
    return nullptr;
}

bool mgrWizSymBrowse::choose(const std::string& name) {
    chosen.reset();
    // The name is kept even when the symbol cannot be loaded. typeAhead() skips a text equal to
    // it, so the same failure is not reported twice in a row.
    chosenName = name;
    chosenLibrary.clear();
    libsymdef* d = find(name, &chosenLibrary);
    // The page holds its own copy under the entry's name, so the library's symbol is not altered
    // by what happens to the chosen one.
    if (d) chosen = heldSymbol::copyOf(*d, name);
    if (!chosen) {
        errorBox(wizText(ids::notFound).c_str(), window);
        chosenLibrary.clear();
    }
    showChosen();
    return chosen != nullptr;
}

// Without a chosen symbol the description and the picture are cleared. It ends in updateTexts(),
// so the Next button follows each change of the choice.
void mgrWizSymBrowse::showChosen() {
    if (!window) return;
    setItemText(ids::description, chosen ? chosen->symbol()->description.c_str() : "");
    setItemText(ids::library, chosenLibrary.c_str());
    chosen ? showSymbol(chosen->symbol()) : clearPicture();
    updateTexts();
}

// The pin count includes the hidden pins, just as the terminal count includes the optional ones. A
// subcircuit with 5 terminals, 2 of them optional, needs a symbol with 5 pins in all, 2 of them
// hidden.
bool mgrWizSymBrowse::fits() const {
    if (!chosen || !models) return false;
    subcktCursor cursor = models->cursor();
    if (!cursor.find(subcircuit)) return false;
    const auto [pins, hidden] = fittingPinCounts(*chosen->symbol());
    return pins == cursor.terminalCount() && hidden == cursor.optionalCount();
}

void mgrWizSymBrowse::updateTexts() {
    if (!window) return;
    subcktCursor cursor = models ? models->cursor() : subcktCursor();
    const bool known = models && cursor.find(subcircuit);
    // Without a known subcircuit there is nothing to compare with, so both texts are empty. With
    // one but no symbol, the requirement is still shown. Next is off in either case.
    if (!known || !chosen) {
        setItemText(ids::needs, known ? fillNumbers(needsText_, {cursor.terminalCount() - cursor.optionalCount(),
                                                                 cursor.optionalCount()})
                                            .c_str()
                                      : "");
        setItemText(ids::validity, "");
        disableItem(wizButtons::next);
        return;
    }
    const int n = cursor.terminalCount(), h = cursor.optionalCount();
    // The texts give visible and hidden pins apart, so the hidden ones are taken off the total: 5
    // terminals with 2 optional read as 3 pins and 2 hidden pins.
    setItemText(ids::needs, fillNumbers(needsText_, {n - h, h}).c_str());
    const auto [pins, hidden] = fittingPinCounts(*chosen->symbol());
    if (fits()) {
        setItemText(ids::validity, validText_.c_str());
        enableItem(wizButtons::next);
    } else {
        setItemText(ids::validity, fillNumbers(invalidText_, {pins - hidden, hidden}).c_str());
        disableItem(wizButtons::next);
    }
}

void mgrWizSymBrowse::typeAhead(const std::string& text) {
    // Patterns are left to the filter, and a name that is already chosen is not loaded again.
    if (hasWildcard(text.c_str()) || sameNoCase(text, chosenName)) return;
    // The entries are taken in their order (no sorting assumed): the first that begins with the text.
    for (std::size_t p = 0; p < shownEntries_.size(); ++p) {
        const std::string name = entries[static_cast<std::size_t>(shownEntries_[p])].name;
        // An empty text matches any name, so emptying the field while a symbol is chosen picks the
        // first shown entry. The name field itself is not rewritten, so the user can go on typing.
        // Without a match the earlier choice stays.
        if (strncasecmp(name.c_str(), text.c_str(), text.size()) != 0) continue;
        vlistSetCurSel(ids::entries, static_cast<int>(p));
        choose(name);
        return;
    }
}

int mgrWizSymBrowse::initDialog() {
    mgrWiz::initDialog();
    if (host) host->setStatusText(wizText(ids::prompt).c_str());
    setItemText(601, pickText);
    setItemText(603, validOnlyText);
    // Libraries and entries are gathered on the first showing only. When the user comes back to
    // the page, the filter, the shown flags and the chosen symbol are still there and just have to
    // be displayed again.
    if (showings++ == 0) {
        needsText_ = needsFormat;
        invalidText_ = invalidFormat;
        validText_ = validFormat;
        chosen.reset();
        clearPicture();
        libraries_ = editorLibraries ? editorLibraries() : std::vector<symlib*>();
        if (wizIsFile(extraLibrary)) {
            auto extra = std::make_unique<symlib>();
            // A library that does not load is left out and the page works with the editor's
            // libraries alone.
            if (extra->load(extraLibrary) == 0) {
                extra_ = std::move(extra);
                // It goes to the end, so for a name found in both places the editor's symbol is
                // the one taken.
                libraries_.push_back(extra_.get());
            }
        }
        SendDlgItemMessage(window, ids::entries, vlmStart, 0, 0);
        buildEntries();
        // This also fills shownEntries_, which typeAhead() and selectShown() need further down.
        applyFilter(nameFilter);
    } else {
        clearPicture();
        SendDlgItemMessage(window, ids::entries, vlmStart, 0, 0);
        showEntries();
    }
    disableItem(wizButtons::next);
    disableItem(wizButtons::back);
    SendDlgItemMessage(window, ids::operation, CB_RESETCONTENT, 0, 0);
    // The order matters: the position in the box is the operation number searchDescriptions()
    // uses, 0 for a new list, 1 for adding and 2 for searching within the list.
    for (unsigned s : {ids::newList, ids::addToList, ids::withinList})
        comboAddString(ids::operation, wizText(s).c_str());
    comboSetCurSel(ids::operation, listOperation);
    setItemText(ids::searchText, searchFor.c_str());
    // The field starts with the last choice, else the subcircuit's own name, so that a symbol
    // whose name begins with it is offered at once, else the filter.
    const std::string start = !chosenName.empty() ? chosenName : !subcircuit.empty() ? subcircuit : nameFilter;
    // Setting the text makes the edit control send EN_CHANGE. The flag makes onCommand ignore it,
    // so the page's own changes are not taken for typing.
    settingName_ = true;
    setItemText(ids::name, start.c_str());
    settingName_ = false;
    // A kept choice is shown directly, because typeAhead() returns at once for the name that is
    // already chosen.
    if (!chosenName.empty()) {
        selectShown(chosenName);
        showChosen();
    } else {
        typeAhead(start);
    }
    focusItem(ids::name);
    selectAllText(ids::name);
    updateTexts();
    return 0;
}

int mgrWizSymBrowse::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (id == ids::name && code == EN_CHANGE) {
        if (settingName_) return 0;
        char text[100] = {};
        getItemText(ids::name, text, sizeof text);
        // A new pattern such as "LM*" filters the list and chooses its first match, while the
        // field keeps the pattern. A pattern equal to the current filter goes to typeAhead(),
        // which ignores it, so the list is not rebuilt.
        if (text != nameFilter && hasWildcard(text)) {
            chosen.reset();
            chosenName.clear();
            applyFilter(text);
            if (!shownEntries_.empty()) {
                vlistSetCurSel(ids::entries, 0);
                choose(entries[static_cast<std::size_t>(shownEntries_.front())].name);
            } else {
                // Nothing matches, so the old symbol's picture and texts are cleared.
                showChosen();
            }
        } else {
            typeAhead(text);
        }
        updateTexts();
        return 0;
    }
    if (id == ids::entries && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        char name[200] = {};
        // The name is copied into the field under the flag; otherwise the change would start a
        // type-ahead in the middle of this choice.
        if (vlistGetSelectedText(ids::entries, name, sizeof name) >= 0 && *name) {
            settingName_ = true;
            setItemText(ids::name, name);
            settingName_ = false;
            choose(name);
        }
        return 0;
    }
    if (id == ids::search) {
        char text[100] = {};
        getItemText(ids::searchText, text, sizeof text);
        // Kept even when empty, so the field shows the same text when the page is opened again.
        searchFor = text;
        const int op = comboCurSel(ids::operation);
        // No selection in the box counts as operation 0, a new list. An empty text starts no
        // search.
        if (*text) searchDescriptions(text, op < 0 ? 0 : op);
        return 0;
    }
    if (id == ids::validOnly) {
        keepValidSymbols();
        return 0;
    }
    if (id == ids::libraries) {
        browseLibraries();
        return 0;
    }
    return mgrWizPicture::onCommand(id, code, lParam);
}

void mgrWizSymBrowse::browseLibraries() {
    // A list of the page's libraries for the dialog; the libraries stay the editor's and the page's.
    curlibs list;
    for (symlib* l : libraries_) list.libraries.push_back(l);
    partRequest request;
    request.libraries = &list;
    request.part = chosenName;
    auto* browser = new mgrGetp(&request, "Library Browser", 0);
    const int r = browser->runModalHwnd(window);
    delete browser;
    // The list is emptied before it goes out of scope, so it holds none of the borrowed libraries
    // when it is destroyed.
    list.libraries.clear();
    if (r != IDOK || request.part.empty()) return;
    // The picked symbol may be hidden by the current filter or search. It is marked as shown
    // before showEntries() rebuilds the positions, so that selectShown() can find it.
    for (entry& e : entries)
        if (sameNoCase(e.name, request.part)) e.shown = true;
    showEntries();
    selectShown(request.part);
    settingName_ = true;
    setItemText(ids::name, request.part.c_str());
    settingName_ = false;
    choose(request.part);
}

// Combines the symbols whose description matches with the list as it stands. The choice is dropped
// first, since its entry may leave the list. The operation is remembered for the next showing.
void mgrWizSymBrowse::searchDescriptions(const std::string& text, int operation) {
    listOperation = operation;
    chosen.reset();
    chosenName.clear();
    settingName_ = true;
    setItemText(ids::name, "");
    settingName_ = false;
    // "*" brings back the full list for a new list or an addition; a search within the list must
    // not widen it and goes on below.
    if (text == "*" && operation != 2) {
        applyFilter("*");
        showChosen();
        return;
    }
    // Kept so that the list can be put back if the search finds nothing.
    const std::vector<entry> before = entries;
    std::vector<std::string> matching;
    for (symlib* lib : libraries_) {
        const std::vector<std::string> found = lib->findByDescription(text, false);
        matching.insert(matching.end(), found.begin(), found.end());
    }
    auto matches = [&matching](const std::string& name) {
        return std::any_of(matching.begin(), matching.end(), [&](const std::string& m) { return sameNoCase(m, name); });
    };
    int count = 0;
    for (entry& e : entries) {
        const bool hit = matches(e.name);
        // With A shown and only B matching, a new list shows B, adding shows A and B, and
        // searching within the list shows nothing.
        if (operation == 0) e.shown = hit;
        else if (operation == 1) e.shown = e.shown || hit;
        else e.shown = e.shown && hit;
        // Counts the matches that are visible afterwards, not the whole list: an addition without
        // matches gives 0 although the earlier entries are still shown.
        count += hit && e.shown ? 1 : 0;
    }
    if (count == 0) {
        const std::string question = fillNumbers(wizText(ids::restore), {count});
        if (askYesNo(defaultCaption(), question.c_str(), window, 2) == answerYes) entries = before;
    }
    const std::vector<std::string> shown = shownNames();
    // A partial list made by a search has no pattern that describes it, so the filter becomes
    // empty; a pattern typed later then differs from it and is applied.
    nameFilter = shown.size() == entries.size() ? "*" : "";
    showEntries();
    // Must follow showEntries(), which writes its own text into the same item.
    setItemText(ids::listState, fillNumbers(wizText(ids::found), {static_cast<long>(shown.size())}).c_str());
    showChosen();
}

bool mgrWizSymBrowse::keepValidSymbols() {
    const std::vector<std::string> shown = shownNames();
    // Each shown symbol has to be loaded to count its pins, so a list of more than 1000 asks
    // first. Declining returns false and leaves the list as it is.
    if (shown.size() > 1000) {
        const std::string question = fillNumbers(wizText(ids::manyQuestion), {static_cast<long>(shown.size())});
        if (confirmOkCancel(wizText(ids::manyCaption).c_str(), question.c_str(), window) != IDOK) return false;
    }
    symWaitCursor wait;
    subcktCursor cursor = models ? models->cursor() : subcktCursor();
    const bool known = models && cursor.find(subcircuit);
    for (entry& e : entries) {
        // Hidden entries stay hidden, so the result is a narrowing of the current list.
        if (!e.shown) continue;
        // If the subcircuit is not in the model library, no symbol is looked up and the whole list
        // becomes empty.
        libsymdef* d = known ? find(e.name, nullptr) : nullptr;
        const auto [pins, hidden] = d ? fittingPinCounts(*d) : std::make_pair(-1, -1);
        e.shown = d && pins == cursor.terminalCount() && hidden == cursor.optionalCount();
    }
    showEntries();
    const std::vector<std::string> left = shownNames();
    if (left.empty()) {
        chosen.reset();
        chosenName.clear();
        showChosen();
    } else {
        // Position 0 and left.front() are the same entry, as both follow the order of `entries`.
        vlistSetCurSel(ids::entries, 0);
        settingName_ = true;
        setItemText(ids::name, left.front().c_str());
        settingName_ = false;
        choose(left.front());
    }
    return true;
}

int mgrWizSymBrowse::storeData() {
    // Returns 1 without touching the slot when the symbol is missing or its pins do not fit, and 0
    // once the slot is filled.
    if (!chosen || !fits()) return 1;
    // The sub-wizard's symbol is a copy named after the subcircuit; the browser keeps its own.
    wizSymbolSlot copy = heldSymbol::copyOf(*chosen->symbol(), subcircuit);
    if (!copy) return 1;
    *slot = std::move(copy);
    return 0;
}

// Needs storeData() to have filled the slot, because the pin matching page works on the copy in it
// and not on `chosen`.
mgrWizIf* mgrWizSymBrowse::nextPage() {
    return chosen && slot && *slot ? new mgrWizMatchPins(subcircuit, models, slot, host) : nullptr;
}

// The messages 601 and 603 and the pin texts have no wording here; the page sets them when it
// runs. Description and library are read-only since they only mirror the chosen symbol. The list
// is a virtual one, which gets its rows through onListNotify().
dlglayout::dialogLayout symbolBrowserLayout() {
    using namespace dlglayout;
    // The fields and the list on the left, the picture on the right.
    dialogLayout l{"DLGWIZ_SYMBOL_BROWSER",
                   "Symbol Wizard: Select an existing symbol",
                   {{message(601, 70, 1).over(2)},
                    {group("", {{label("Symbol &Name:"), field(ids::name, 24)},
                                {label("Description:"), field(ids::description, 24).with(ES_READONLY)},
                                {label("Symbol List"), virtualList(ids::entries, 24, 8).with(LBS_NOTIFY | WS_VSCROLL)},
                                {label("Library"), field(ids::library, 24).with(ES_READONLY)},
                                {message(ids::listState, 36, 1).over(2)}}),
                     group("Symbol", {{message(ids::picture, 26, 9).with(SS_OWNERDRAW)},
                                      {button("&Libraries...", ids::libraries)}})},
                    {group("&Description Search",
                           {{field(ids::searchText, 24), combo(ids::operation, 24, 3), button("&Search", ids::search)}})
                         .over(2)},
                    {button("&Valid Symbols", ids::validOnly), message(603, 50, 2)},
                    {message(ids::needs, 60, 1).over(2)},
                    {message(ids::validity, 60, 3).over(2)}},
                   wizPageButtons({wizButtons::finish, wizButtons::next})};
    l.place = buttonPlace::below;
    return l;
}
