// The part browser's working state (partbrowser.h).
#include "editor/libraries/partbrowser.h"

#include <algorithm>

#include "editor/libraries/libsearch.h"
#include "editor/libraries/symlib.h"
#include "platform/base/nocase.h"
#include "runtime/textutil.h"

namespace {

struct messageText {
    int id;
    const char* text;
};

// The placeholders must agree in order and type with the arguments at each formatText call:
// msgPbSearching, for instance, takes the library's file name and then the count.
constexpr messageText kMessages[] = {
    {msgPbFound, "Found %d items"},
    {msgPbBuilding, "Building new part list"},
    {msgPbFullList, "Full List"},
    {msgPbPartialList, "Partial List - %s"},
    {msgPbStartingSearch, "Starting Search"},
    {msgPbSearching, "Searching %s\n%d matches so far"},
    {msgPbMatchesSoFar, "%d matches so far"},
    {msgPbRestoreList, "There were %d matches\nDo you want to restore back to the previous list?"},
    {msgPbNotInList, "Part Name '%s' exists, but is not in the current list.\nDo you want to place anyways?"},
    {msgPbPartNotFound, "Part not found"},
    {msgPbEditAko, "%s is an AKO part.\nDo you want to edit the part it references (%s)?"},
};

bool hasWild(const std::string& s) { return s.find_first_of("?*") != std::string::npos; }

bool beginsNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && plat::equalNoCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

// The symbol of a name from the first library whose index has it.
libsymdef* findIn(const std::vector<symlib*>& libraries, const std::string& name, symlib** from) {
    // Library order decides which definition wins. Once an index has the name, the search ends
    // with that library's loadSymbol result, and later libraries are not tried even if it is null.
    // `from` is left untouched when no index has the name.
    for (symlib* lib : libraries) {
        if (!lib || !lib->mayHold(name) || !lib->index().find(name)) continue;
        if (from) *from = lib;
        return lib->loadSymbol(name);
    }
    return nullptr;
}

}  // namespace

// An unknown id gives an empty text instead of null, so the result can go straight into formatText
// or a std::string.
const char* partBrowserMessageText(int id) {
    for (const auto& m : kMessages)
        if (m.id == id) return m.text;
    return "";
}

// An empty name or "Place" in any case keeps the browser open after placing; every other name
// selects place and close.
partBrowser::partBrowser(partBrowserHost& host, const std::string& commandName) : host_(host) {
    configuredCommand_ =
        commandName.empty() || plat::equalNoCase(commandName, "Place") ? pbCommandPlace : pbCommandPlaceClose;
}

void partBrowser::buildPartList() {
    status_ = partBrowserMessageText(msgPbBuilding);
    libraries_ = host_.browseLibraries();
    records_.clear();
    for (symlib* lib : libraries_) {
        if (!lib) continue;
        for (const auto& r : lib->getNameList(true, false))
            if (r.name) records_.push_back({r.name, true});
    }
    // The stable sort keeps equal names in library order, so unique retains the first library's
    // spelling: "LM324" from the first and "lm324" from the second leave "LM324". findRecord's
    // binary search depends on this same order.
    std::stable_sort(records_.begin(), records_.end(),
                     [](const record& a, const record& b) { return plat::lessNoCase(a.name, b.name); });
    records_.erase(std::unique(records_.begin(), records_.end(),
                               [](const record& a, const record& b) { return plat::equalNoCase(a.name, b.name); }),
                   records_.end());
    built_ = true;
    // The old index means nothing in the rebuilt list. All records are visible again too, so
    // ensurePartList applies the name filter after this call.
    selection_ = -1;
    status_.clear();
    // The part shown belongs to the libraries as they were read before, which may be gone now: it
    // is looked up again by its name in these.
    if (!previewName_.empty()) {
        symlib* from = nullptr;
        if (libsymdef* def = findIn(libraries_, previewName_, &from)) showDefinition(previewName_, def, from);
        else dropPreview();
    }
}

// Rebuilds when no list exists, when the host reports a change, or when its set of libraries
// differs from the one the list was made from. Otherwise the records, selection and preview stay
// as they are.
void partBrowser::ensurePartList() {
    const bool changed = host_.librariesChanged();
    if (built_ && !changed && host_.browseLibraries() == libraries_) return;
    buildPartList();
    applyNameFilter();
}

// A part hidden by the current filter counts as not found. `shown` decides whether the name field
// takes over the list's spelling; the selection and preview change either way.
bool partBrowser::showPart(const std::string& name, bool shown) {
    ensurePartList();
    const int at = findRecord(name);
    if (at < 0 || !records_[static_cast<std::size_t>(at)].visible) return false;
    selection_ = at;
    if (!selectPart(records_[static_cast<std::size_t>(at)].name)) return false;
    if (shown) nameField_ = records_[static_cast<std::size_t>(at)].name;
    return true;
}

// host_ stays this browser's own. The library and symbol pointers are shared with the other
// browser, not duplicated, and clearing lastTyped_ makes the next typed name search from the top.
void partBrowser::copyState(const partBrowser& other) {
    records_ = other.records_;
    built_ = other.built_;
    libraries_ = other.libraries_;
    filter_ = other.filter_;
    nameField_ = other.nameField_;
    selection_ = other.selection_;
    status_ = other.status_;
    previewName_ = other.previewName_;
    description_ = other.description_;
    libraryName_ = other.libraryName_;
    previewWidth_ = other.previewWidth_;
    previewHeight_ = other.previewHeight_;
    previewSymbol_ = other.previewSymbol_;
    configuredCommand_ = other.configuredCommand_;
    lastTyped_.clear();
}

// Lets go of every library and symbol pointer held here. The filter and name field survive, and
// the cleared built_ makes the next ensurePartList read the libraries again.
void partBrowser::releaseAll() {
    records_.clear();
    built_ = false;
    libraries_.clear();
    selection_ = -1;
    dropPreview();
}

// The status depends on the outcome, not on the pattern: a filter that hides no record still
// reports the full list.
void partBrowser::applyNameFilter() {
    bool all = true;
    for (auto& r : records_) {
        r.visible = filter_ == "*" || wildcardMatch(filter_.c_str(), r.name.c_str());
        all = all && r.visible;
    }
    status_ = all ? partBrowserMessageText(msgPbFullList)
                  : formatText(partBrowserMessageText(msgPbPartialList), filter_.c_str());
}

std::vector<std::string> partBrowser::visibleNames() const {
    std::vector<std::string> out;
    for (const auto& r : records_)
        if (r.visible) out.push_back(r.name);
    return out;
}

// A start of -1, meaning no selection, is raised to 0, and an empty prefix accepts the first
// visible record.
int partBrowser::firstVisibleFrom(int start, const std::string& prefix) const {
    for (int i = std::max(start, 0); i < static_cast<int>(records_.size()); ++i)
        if (records_[static_cast<std::size_t>(i)].visible &&
            (prefix.empty() || beginsNoCase(records_[static_cast<std::size_t>(i)].name, prefix)))
            return i;
    return -1;
}

void partBrowser::dropPreview() {
    previewName_.clear();
    description_.clear();
    libraryName_.clear();
    previewWidth_ = previewHeight_ = 0;
    previewSymbol_ = nullptr;
}

void partBrowser::nameEdited(const std::string& text) {
    nameField_ = text;
    if (hasWild(text)) {
        // Without this test, an edit event that repeats the current pattern would filter again and
        // move the selection back to the top.
        if (text == filter_) return;
        filter_ = text;
        dropPreview();
        applyNameFilter();
        selection_ = firstVisibleFrom(0, "");
        if (selection_ >= 0) selectPart(records_[static_cast<std::size_t>(selection_)].name);
        return;
    }
    if (plat::equalNoCase(text, lastTyped_)) return;
    // While the text grows the search goes on from the selection; otherwise from the top.
    const bool grows = text.size() > lastTyped_.size() && beginsNoCase(text, lastTyped_) && !lastTyped_.empty();
    lastTyped_ = text;
    // Names are sorted, so when "LM3" grows to "LM32" nothing before the first "LM3" match can
    // fit. A click may have moved the selection further down, though, so a failed search is
    // repeated from the top.
    int found = firstVisibleFrom(grows ? selection_ : 0, text);
    if (found < 0 && grows) found = firstVisibleFrom(0, text);
    if (found < 0) return;
    selection_ = found;
    selectPart(records_[static_cast<std::size_t>(found)].name);
    nameField_ = text;  // the focus stays in the name field with what was typed
}

// Looks in the libraries the list was built from, or asks the host for them when there are none
// yet. On failure the previous preview stays in place, so callers must test the result before
// relying on it.
bool partBrowser::selectPart(const std::string& name) {
    symlib* from = nullptr;
    libsymdef* def = findIn(libraries_.empty() ? host_.browseLibraries() : libraries_, name, &from);
    if (!def) {
        host_.messageBox(msgPbPartNotFound, partBrowserMessageText(msgPbPartNotFound));
        return false;
    }
    showDefinition(name, def, from);
    return true;
}

void partBrowser::showDefinition(const std::string& name, libsymdef* def, symlib* from) {
    previewName_ = name;
    description_ = def->description;
    if (from) {
        const std::string file = from->fileName();
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole file name
        // is kept.
        libraryName_ = file.substr(file.find_last_of('/') + 1);
    } else {
        libraryName_.clear();
    }
    previewWidth_ = def->width;
    previewHeight_ = def->height;
    // The pointer is borrowed from the library and is good only until that library is read again;
    // buildPartList therefore looks the part up anew by previewName_.
    previewSymbol_ = def;
}

// The index counts all records, hidden ones included, so it is not a position in visibleNames().
void partBrowser::selectionChanged(int index) {
    if (index < 0 || index >= static_cast<int>(records_.size())) return;
    selection_ = index;
    const std::string& name = records_[static_cast<std::size_t>(index)].name;
    if (selectPart(name)) nameField_ = name;
}

void partBrowser::doubleClick(int index) {
    selectionChanged(index);
    if (previewName_.empty() || !host_.canPlace()) return;
    // Closing comes last and only after a successful placement, so a failed one leaves the browser
    // open for another try.
    if (host_.placePart(previewName_) && configuredCommand_ == pbCommandPlaceClose) host_.closeBrowser();
}

bool partBrowser::editSymbol() {
    if (!previewSymbol_ || previewName_.empty() || !host_.confirmLibraryEdit()) return false;
    // Another window may have read a library again while the question waited (or since the part
    // was shown), letting go of the definition shown: the part is taken from the libraries as they
    // are now.
    ensurePartList();
    // ensurePartList drops the preview if the part is no longer in any library, so the pointer has
    // to be tested a second time.
    if (!previewSymbol_) {
        host_.messageBox(msgPbPartNotFound, partBrowserMessageText(msgPbPartNotFound));
        return false;
    }
    const libsymdef* definition = previewSymbol_;
    // The cast gives null for a part without a base, which is then edited itself. For an AKO part
    // the answer decides: yes opens the base, no opens the part.
    if (auto* base = dynamic_cast<const libsymdef*>(definition->akoBase)) {
        const char* baseName = definition->akoBaseName();
        if (host_.ask(msgPbEditAko,
                      formatText(partBrowserMessageText(msgPbEditAko), previewName_.c_str(), baseName ? baseName : "")))
            definition = base;
    }
    if (!host_.openSymbolEditor(definition)) return false;
    host_.closeBrowser();
    return true;
}

// When the host cannot place, the default becomes the libraries command, on which defaultButton
// does nothing.
int partBrowser::currentDefaultCommand() const { return host_.canPlace() ? configuredCommand_ : pbCommandLibraries; }

void partBrowser::defaultButton() {
    if (hasWild(nameField_)) {
        // Enter on a pattern takes the selected entry into the field instead of placing.
        if (selection_ >= 0) {
            nameField_ = records_[static_cast<std::size_t>(selection_)].name;
            selectPart(nameField_);
        }
        return;
    }
    const int command = currentDefaultCommand();
    if (command == pbCommandPlace || command == pbCommandPlaceClose) place(command);
}

bool partBrowser::place(int command) {
    if (!host_.canPlace()) return false;
    std::string name = nameField_;
    // A pattern is no part name, so the selected record stands in for it; with no selection the
    // name becomes empty and nothing is placed.
    if (hasWild(name)) name = selection_ >= 0 ? records_[static_cast<std::size_t>(selection_)].name : std::string();
    if (name.empty()) return false;
    const std::string* selected = selection_ >= 0 ? &records_[static_cast<std::size_t>(selection_)].name : nullptr;
    // A typed beginning stands for the whole selected name: "LM3" with LM324 selected places
    // LM324. Any other name must exist in a library and be confirmed by the user first.
    if (selected && beginsNoCase(*selected, name)) {
        name = *selected;
        if (!selectPart(name)) return false;
    } else {
        if (!selectPart(name)) return false;
        if (!host_.ask(msgPbNotInList, formatText(partBrowserMessageText(msgPbNotInList), name.c_str()))) {
            dropPreview();
            return false;
        }
    }
    nameField_ = name;
    const bool placed = host_.placePart(name);
    // Typing the same name again after placing would otherwise be ignored by nameEdited as
    // unchanged text.
    lastTyped_.clear();
    if (placed && command == pbCommandPlaceClose) host_.closeBrowser();
    return placed;
}

// Finds hidden records as well, so callers check `visible` themselves. Halving an int range takes
// at most 31 steps, so the limit of 64 does not cut short a search of a sorted list.
int partBrowser::findRecord(const std::string& name) const {
    int lo = 0, hi = static_cast<int>(records_.size()) - 1;
    for (int steps = 0; lo <= hi && steps < 64; ++steps) {
        int mid = lo + (hi - lo) / 2;
        const std::string& n = records_[static_cast<std::size_t>(mid)].name;
        if (plat::equalNoCase(n, name)) return mid;
        if (plat::lessNoCase(n, name)) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

int partBrowser::descriptionSearch(const std::string& text, int mode) {
    if (text.empty()) return 0;
    dropPreview();
    nameField_.clear();
    filter_.clear();
    // Shows every part without reading any description and returns the size of the list. Within
    // the current list "*" is not a shortcut, since that mode must not bring hidden parts back.
    if (text == "*" && mode != searchWithinList) {
        filter_ = "*";
        applyNameFilter();
        return static_cast<int>(records_.size());
    }
    // Kept for two uses: the restore offered at the end, and adding the earlier list back in
    // addToList mode.
    const std::vector<record> kept = records_;
    libSearchExpressions expressions(text);
    status_ = partBrowserMessageText(msgPbStartingSearch);
    int matches = 0;
    bool aborted = false;
    if (mode == createList || mode == addToList) {
        for (auto& r : records_) r.visible = false;
        for (std::size_t l = 0; l < libraries_.size() && !aborted; ++l) {
            symlib* lib = libraries_[l];
            if (!lib) continue;
            const int percent = static_cast<int>(100 * l / libraries_.size());
            // A cancel stops the loop before the next library; the matches of this one are still
            // taken.
            if (!host_.progress(formatText(partBrowserMessageText(msgPbSearching), lib->fileName().c_str(), matches),
                                percent))
                aborted = true;
            for (const auto& name : lib->findByDescription(text, false)) {
                int at = findRecord(name);
                // A part found in two libraries is already visible the second time, so it counts
                // once.
                if (at < 0 || records_[static_cast<std::size_t>(at)].visible) continue;
                records_[static_cast<std::size_t>(at)].visible = true;
                ++matches;
            }
        }
        // No record was added or moved since the copy, so index i means the same part in both
        // lists. `matches` counts only what this search found, not the parts brought back here.
        if (mode == addToList)
            for (std::size_t i = 0; i < records_.size(); ++i)
                if (kept[i].visible) records_[i].visible = true;
    } else {
        const std::size_t total = records_.size();
        for (std::size_t i = 0; i < total && !aborted; ++i) {
            record& r = records_[i];
            // Hidden parts are passed over, so this mode can only narrow the list. After a cancel,
            // the parts not yet reached stay visible.
            if (!r.visible) continue;
            libsymdef* def = findIn(libraries_, r.name, nullptr);
            r.visible = def && expressions.evaluate(def->description) != 0;
            if (r.visible) ++matches;
            // With fewer than 100 records total / 100 is 0 and the remainder would divide by zero,
            // so short lists report no progress. With 250 records the host is called at every
            // second one, 125 times at most.
            if (total >= 100 && i % (total / 100) == 0 &&
                !host_.progress(formatText(partBrowserMessageText(msgPbMatchesSoFar), matches),
                                static_cast<int>(100 * i / total)))
                aborted = true;
        }
    }
    if ((aborted || matches == 0) &&
        host_.ask(msgPbRestoreList, formatText(partBrowserMessageText(msgPbRestoreList), matches)))
        records_ = kept;
    status_ = formatText(partBrowserMessageText(msgPbFound), matches);
    const bool all = std::all_of(records_.begin(), records_.end(), [](const record& r) { return r.visible; });
    // The visible set no longer comes from a name pattern, so the filter is emptied unless
    // everything is shown. An empty filter_ also lets nameEdited accept the next pattern typed,
    // even the one used before the search.
    filter_ = all ? "*" : "";
    selection_ = -1;
    return matches;
}

partPreviewView partBrowser::previewView() const {
    partPreviewView v;
    // The margin is a tenth of the larger side in whole units, with results under 3 replaced by 2.
    // A 100 by 40 symbol gets 10, giving -10 to 110 across and -10 to 50 down; a symbol of size
    // zero still gets a 4 by 4 view.
    int margin = std::max(previewWidth_ / 10, previewHeight_ / 10);
    if (margin < 3) margin = 2;
    v.left = -margin;
    v.top = -margin;
    v.right = previewWidth_ + margin;
    v.bottom = previewHeight_ + margin;
    return v;
}
