// The editor configuration dialogs (see confgdlg.h).
#include "editor/dialogs/confgdlg.h"

#include "editor/dialogs/dlgpattern.h"
#include "editor/dialogs/pagesizedlg.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/dialog.h"
#include "runtime/settingsfile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

using namespace dlglayout;
using namespace confgmsg;

namespace {

// Editor Configuration controls.
constexpr int cfgLibraries = 401, cfgLibPath = 301, cfgTitleSym = 303, cfgAutosave = 304, cfgMono = 201;
constexpr int cfgLibSettings = 501, cfgPageSettings = 502, cfgAppSettings = 503;
// Library Settings controls.
constexpr int lbList = 401, lbName = 301, lbSymExt = 302, lbPkgExt = 303, lbSymbol = 201, lbPackage = 202;
constexpr int lbAddGlobal = 501, lbAddLocal = 502, lbChange = 503, lbDelete = 504, lbBrowse = 505;
// App Settings controls.
constexpr int adKelbor = 103, adKelborAd = 104, adDefaultIni = 101, adOtherIni = 102;
constexpr int adSimCmd = 301, adOtherCmd = 302, adIniFile = 303, adOthers = 401;

// The longest text a field may hold, without the terminator; fieldText adds one for it.
constexpr int typedLimit = 1023;
// Used both as the typing limit of the extension fields and as the cut in formatEntry.
constexpr int extensionLimit = 9;

bool sameText(std::string_view a, std::string_view b) {
    // The sizes must be compared first, because this form of std::equal reads as many characters
    // of b as a has. tolower is undefined for negative values, hence the casts to unsigned char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    // Text of blanks only has no first character to keep and gives an empty string; the length
    // computed below needs this check.
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1));
}

// Puts the fill in place of the first "%s", or at the end when the format has none. The fill is
// not read as a format, so a path with a percent sign comes through unchanged.
std::string filled(const std::string& format, const std::string& fill) {
    const auto at = format.find("%s");
    if (at == std::string::npos) return format + fill;
    return format.substr(0, at) + fill + format.substr(at + 2);
}

std::string fieldText(dialog& d, int id) {
    // The buffer starts as zeros, so the result is an empty string when nothing is written into
    // it.
    std::vector<char> buffer(typedLimit + 1);
    d.getItemText(id, buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

bool isDirectory(const std::string& path) {
    // The error_code form reports an unreadable or malformed path as "not a directory" instead of
    // throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

// The size test keeps a lone quote from counting as a pair, which would make the length in
// unquoted wrap below zero.
bool isQuoted(const std::string& s) { return s.size() >= 2 && s.front() == '"' && s.back() == '"'; }
std::string unquoted(const std::string& s) { return isQuoted(s) ? s.substr(1, s.size() - 2) : s; }

// The elements of a path at ";", double quotes grouping (the quotes kept), each trimmed.
std::vector<std::string> pathElements(const std::string& path) {
    std::vector<std::string> out;
    std::string current;
    bool quoted = false;
    for (char c : path) {
        // The quote switches grouping and is kept in the element. "C:\a;b";D:\c with the quotes as
        // shown gives two elements, the first still quoted; an unclosed quote makes the rest of
        // the path one element.
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) {
            out.push_back(trimmed(current));
            current.clear();
        } else {
            current += c;
        }
    }
    // The last element has no ";" after it and is added here. An empty path therefore gives one
    // empty element, not an empty list.
    out.push_back(trimmed(current));
    return out;
}

// Rebuilds the text of elements from to to, both included. Blanks next to a ";" were trimmed by
// pathElements and do not come back.
std::string joined(const std::vector<std::string>& parts, size_t from, size_t to) {
    std::string s;
    for (size_t k = from; k <= to; ++k) s += (k > from ? ";" : "") + parts[k];
    return s;
}

void writeNow(cfgstr& item, const std::string& value) {
    item.assign(value.c_str());
    theCfgStore.writeItem(&item);
}

// An entry compared the way Library Settings' OK does: without double quotes, blanks and case.
std::string comparable(const std::string& entry) {
    // *"ttl" [.slb] and *TTL[.SLB] both become *ttl[.slb]. The leading "*" stays and counts in the
    // comparison, while the blank that marks a local entry drops out.
    std::string out;
    for (char c : entry)
        if (c != '"' && c != ' ' && c != '\t') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void fillList(dialog& d, int id, const std::vector<std::string>& texts) {
    while (d.listCount(id) > 0) d.listDeleteString(id, 0);
    for (const std::string& t : texts) d.listAddString(id, t.c_str());
}

// Position i belongs to values[i] of a toolCommandRecord, so the order here must follow that
// record's index constants. Both functions below dereference every slot, so none may be left null.
cfgstr* const toolItems[toolCommandRecord::count] = {
    &cfg_simulator,   &cfg_KELBORCMD,  &cfg_KELBORADCMD, &cfg_WAVORCMD,    &cfg_FETTLECMD,
    &cfg_OSTLECMD,    &cfg_MORIKCMD,   &cfg_TESSARYCMD,  &cfg_TESSTRANCMD, &cfg_OPTIMIZERCMD,
    &cfg_TEXTEDITCMD, &cfg_HERALDOCMD, &cfg_XNF2KLCMD,   &cfg_inifile};

}  // namespace

toolCommandRecord toolCommandsFromConfig() {
    toolCommandRecord r;
    for (int i = 0; i < toolCommandRecord::count; ++i) r.values[i] = toolItems[i]->value;
    return r;
}

int storeToolCommands(const toolCommandRecord& record) {
    int failed = 0;
    for (int i = 0; i < toolCommandRecord::count; ++i) {
        cfgstr& item = *toolItems[i];
        // The comparison is exact, so a change of case alone is stored too. One failed write does
        // not stop the others; it only makes the result 801 at the end.
        if (record.values[i] == item.value) continue;
        item.assign(record.values[i].c_str());
        if (!theCfgStore.writeItem(&item)) failed = 1;
    }
    return failed ? 801 : 0;
}

// ---- Library path ------------------------------------------------------------------------------

int checkLibraryPath(const std::string& typed, HWND owner, std::string* out) {
    if (trimmed(typed).empty()) {
        errorBoxId(emptyLibPath, owner);
        return 0;
    }
    const std::vector<std::string> parts = pathElements(typed);
    std::vector<std::string> taken;
    bool quotesAdded = false;
    // The step is inside the body, because one folder may use up several elements.
    for (size_t i = 0; i < parts.size();) {
        if (parts[i].empty()) {
            ++i;
            continue;
        }
        // The element itself, else joined with the following ones (a folder whose name holds ";").
        size_t last = i;
        // Typed without quotes, C:\a;b arrives as C:\a and b. If C:\a is no folder, C:\a;b is
        // tried, then longer joins up to the end of the path; the shortest join that is a folder
        // wins.
        bool found = isDirectory(unquoted(parts[i]));
        for (size_t k = i + 1; !found && k < parts.size(); ++k)
            if (isDirectory(unquoted(joined(parts, i, k)))) {
                found = true;
                last = k;
            }
        const std::string typedText = joined(parts, i, last);
        i = last + 1;
        if (!found) {
            // Yes means the user wants to correct the path, so the check fails and *out is left
            // alone. No keeps the element as typed, and the search goes on with the next one,
            // since last is still i here.
            if (askYesNo(resourceText(productCaption).c_str(),
                         filled(resourceText(directoryMissing), typedText).c_str(), owner) == answerYes)
                return 0;
            taken.push_back(typedText);
            continue;
        }
        const std::string folder = unquoted(typedText);
        // Only an unquoted folder with a ";" or a blank in its name raises the question below.
        if (folder.find_first_of("; ") == std::string::npos || isQuoted(typedText)) {
            taken.push_back(typedText);
            continue;
        }
        const int answer = askYesNoCancel(resourceText(productCaption).c_str(),
                                          filled(resourceText(needsQuotes), folder).c_str(), owner);
        if (answer == IDCANCEL) return 0;
        if (answer == answerYes) {
            taken.push_back("\"" + folder + "\"");
            quotesAdded = true;
        } else {
            taken.push_back(folder);
        }
    }
    // With no quotes to add, the typed text is returned exactly, empty elements and blanks
    // included. Otherwise the path is rebuilt from taken: C:\my libs;;D:\x becomes "C:\my
    // libs";D:\x, without the empty element.
    if (!quotesAdded) {
        *out = typed;
        return 1;
    }
    out->clear();
    for (const std::string& t : taken) *out += (out->empty() ? "" : ";") + t;
    return 1;
}

// ---- Editor Configuration ------------------------------------------------------------------------

mgrConfg::mgrConfg(const configTarget& target) : dlgMgr(0), target_(target), tools_(toolCommandsFromConfig()) {
    // tools_ is a copy of the configured commands. App Settings changes the copy, and only OK in
    // this dialog stores it, so Cancel drops those changes too.
    setTemplate("DLGCONFG");
}

mgrConfg::~mgrConfg() = default;

int mgrConfg::initDialog() {
    std::vector<std::string> entries;
    if (target_.design) {
        std::vector<std::string> specs;
        target_.design->copyLibrarySpecs(specs);
        // The first character of a list line tells its kind: a blank for a library of the design,
        // "*" for one used in every design. Library Settings and writeLibraries rely on it.
        for (const std::string& s : specs) entries.push_back(" " + s);
    }
    // The global libraries are numbered from LIB1 without gaps; the first number getPlainString
    // fails for ends the list.
    for (int n = 1;; ++n) {
        char value[cfgstr::capacity];
        const std::string key = "LIB" + std::to_string(n);
        if (!theCfgStore.getPlainString("PART LIBS", key.c_str(), value, sizeof value)) break;
        entries.push_back(std::string("*") + value);
    }
    fillList(*this, cfgLibraries, entries);
    // Counts local and global entries together, so it is at least the number of LIB keys read.
    // writeLibraries uses it as the upper bound when it empties keys.
    initialEntryCount_ = static_cast<int>(entries.size());
    limitText(cfgLibPath, typedLimit);
    setItemText(cfgLibPath, cfg_LIBPATH.value);
    setItemText(cfgTitleSym, cfg_dfltTitleSym.value);
    setItemText(cfgAutosave, std::to_string(cfg_AUTOSAVE.value).c_str());
    if (cfg_FORCEMONO.value) checkItem(cfgMono);
    listSetCurSel(cfgLibraries, 0);
    focusItem(cfgLibraries);
    return 0;
}

// The list box itself holds the current entries between Library Settings and OK; there is no
// second copy in the dialog.
std::vector<std::string> mgrConfg::listTexts() {
    std::vector<std::string> out;
    const int n = listCount(cfgLibraries);
    for (int i = 0; i < n; ++i) {
        // Large enough for the longest entry formatEntry can make: prefix, quotes, blank, brackets
        // and comma take 7 characters, the name up to 1023 and the two extensions 9 each, 1048 in
        // all.
        char t[1100] = {};
        listGetText(cfgLibraries, i, t, sizeof t);
        out.emplace_back(t);
    }
    return out;
}

// Divides the entries by their first character: global ones are numbered anew from LIB1 in list
// order, the others go to the design. With 2 local and 3 global entries at the start and 2 global
// ones left, LIB1 and LIB2 are written and LIB3 to LIB5 emptied.
void mgrConfg::writeLibraries(const std::vector<std::string>& entries) {
    std::vector<std::string> local;
    int written = 0;
    for (const std::string& e : entries) {
        if (!e.empty() && e[0] == '*') {
            const std::string key = "LIB" + std::to_string(++written);
            theCfgStore.writePlainString("PART LIBS", key.c_str(), e.c_str() + 1);
        } else {
            local.push_back(!e.empty() && e[0] == ' ' ? e.substr(1) : e);
        }
    }
    // The keys the removed entries held are emptied, so that the list ends where it now ends.
    for (int n = written + 1; n <= initialEntryCount_; ++n)
        theCfgStore.writePlainString("PART LIBS", ("LIB" + std::to_string(n)).c_str(), "");
    if (target_.design) {
        std::vector<std::string> old;
        target_.design->copyLibrarySpecs(old);
        // The comparison includes the order, so moving a library in the list counts as a change of
        // the design.
        if (old != local) target_.design->setLibrarySpecs(local);
    }
    // Called last, when the keys and the design's list are both in place, so that the receiver
    // finds the new state. It also runs when only the library path changed.
    if (target_.libraryPathChanged) target_.libraryPathChanged();
}

int mgrConfg::onCommand(int id, WPARAM code, LPARAM lParam) {
    // While a nested dialog runs only a click is refused; the notices of the fields losing the
    // focus to it are not the user's doing.
    if (busy && code != BN_CLICKED) return 0;
    return dlgMgr::onCommand(id, code, lParam);
}

int mgrConfg::apply(int id) {
    if (id == applyBusy) {
        errorBoxId(msgNestedDialogOpen, window);
        return 0;
    }
    if (id == cfgLibSettings || id == cfgPageSettings || id == cfgAppSettings) {
        // Set for as long as a nested dialog runs, and reset on the common way out below; left
        // set, it would make onCommand drop the notices of the fields.
        busy = 1;
        if (id == cfgLibSettings) {
            // Library Settings gets copies of the lines. Its Cancel leaves the list box as it was,
            // and its OK replaces the lines without storing them yet.
            auto d = std::make_unique<mgrLbSet>(listTexts());
            if (d->runModalHwnd(window) == IDOK) {
                fillList(*this, cfgLibraries, d->entries());
                listSetCurSel(cfgLibraries, 0);
                librariesChanged_ = true;
            }
        } else if (id == cfgPageSettings) {
            // Made on first use and kept, so a second opening runs the same object again.
            if (!pageSettings_) pageSettings_ = std::make_unique<mgrPgSet>(target_.sheetLetter);
            pageSettingsAccepted_ = pageSettings_->runModalHwnd(window) == IDOK;
        } else {
            auto d = std::make_unique<mgrAdCfg>(tools_);
            if (d->runModalHwnd(window) == IDOK) d->getResult(&tools_);
        }
        busy = 0;
        bringToFront();
        return 0;
    }
    if (id != IDOK) return 0;

    // Every field is checked before anything is stored, so a refusal leaves the configuration as
    // it was.
    std::string path;
    if (!checkLibraryPath(fieldText(*this, cfgLibPath), window, &path)) {
        focusItem(cfgLibPath);
        return 0;
    }
    // Measured after the check, since quotes added there lengthen the path by two characters for
    // each folder.
    if (static_cast<int>(path.size()) > maxLibraryPathLength) {
        errorBoxId(libPathTooLong, window);
        focusItem(cfgLibPath);
        return 0;
    }
    const std::string minutesText = fieldText(*this, cfgAutosave);
    // A text such as 1.5 is refused here rather than cut to a whole number.
    if (minutesText.find('.') != std::string::npos) {
        errorBoxId(fractionMinutes, window);
        focusItem(cfgAutosave);
        return 0;
    }
    // A negative number becomes 0.
    const int minutes = std::max(0, typedInteger(minutesText.c_str()));

    // Paths that differ only in case count as equal. The new path is stored before writeLibraries
    // runs, so that its libraryPathChanged call already finds it.
    if (!sameText(path, cfg_LIBPATH.value)) {
        writeNow(cfg_LIBPATH, path);
        librariesChanged_ = true;
    }
    if (minutes != cfg_AUTOSAVE.value) {
        cfg_AUTOSAVE.setValue(minutes);
        // The callback is optional. A result other than 0 is the number of a message to show; the
        // new interval stays set and OK goes on.
        if (target_.setAutoSaveInterval)
            if (const int m = target_.setAutoSaveInterval(minutes)) errorBoxId(static_cast<unsigned>(m), window);
    }
    const int mono = isItemChecked(cfgMono) ? 1 : 0;
    if (mono != cfg_FORCEMONO.value) cfg_FORCEMONO.setValue(mono);
    if (librariesChanged_) writeLibraries(listTexts());
    const std::string titleSym = fieldText(*this, cfgTitleSym);
    if (!sameText(titleSym, cfg_dfltTitleSym.value)) cfg_dfltTitleSym.assign(titleSym.c_str());
    storeToolCommands(tools_);
    if (pageSettingsAccepted_) storePageSizeTable();
    return 1;
}

// ---- Library Settings ------------------------------------------------------------------------------

mgrLbSet::mgrLbSet(std::vector<std::string> entries) : dlgMgr(0), entries_(std::move(entries)) {
    setTemplate("DLGLIBSET");
}

// Takes an entry apart for the fields. *"ttl.slb" [.slb,.plb] gives global, name ttl, symbol
// extension .slb and package extension .plb. The first character is taken as the prefix whatever
// it is, so an entry must have one.
mgrLbSet::entryParts mgrLbSet::splitEntry(const std::string& entry) {
    entryParts p;
    if (entry.empty()) return p;
    p.global = entry[0] == '*';
    const std::string rest = entry.substr(1);
    // Tokens at blanks, tabs, line ends and square brackets; double quotes group.
    std::vector<std::string> tokens;
    std::string current;
    bool quoted = false;
    for (char c : rest) {
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && std::strchr(" \t\r\n[]", c)) {
            if (!current.empty()) tokens.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) tokens.push_back(current);
    const auto open = rest.find('[');
    // Without a bracketed part the whole rest is the name, with its quotes and blanks, and both
    // extensions stay empty.
    if (tokens.size() < 2 || open == std::string::npos) {
        p.name = rest;
        return p;
    }
    p.hasExtensions = true;
    std::string ext = rest.substr(open + 1);
    if (const auto close = ext.rfind(']'); close != std::string::npos) ext.erase(close);
    const auto comma = ext.find(',');
    p.symbolExt = trimmed(ext.substr(0, comma));
    // No comma means that only a symbol extension was given; the package extension then stays
    // empty, which unticks Package in showEntry.
    if (comma != std::string::npos) p.packageExt = trimmed(ext.substr(comma + 1));
    const std::filesystem::path first(tokens[0]);
    // The extension is cut from the file name only; a folder in front of it is kept.
    p.name = first.has_parent_path() ? (first.parent_path() / first.stem()).string() : first.stem().string();
    return p;
}

// The reverse of splitEntry. For the name ttl and a blank prefix, Symbol alone gives "ttl" [.slb],
// Package alone "ttl" [,.plb], and neither gives plain ttl, each after the blank. The comma in the
// second case keeps .plb from being read as the symbol extension. An empty name gives an empty
// string, which callers take as nothing entered.
std::string mgrLbSet::formatEntry(char prefix, const std::string& name, bool symbol, const std::string& symbolExt,
                                  bool package, const std::string& packageExt) {
    if (name.empty()) return {};
    const std::string sym = symbol ? symbolExt.substr(0, extensionLimit) : std::string();
    const std::string pkg = package ? packageExt.substr(0, extensionLimit) : std::string();
    const std::string head = std::string(1, prefix) + "\"" + name + "\" [";
    if (package) return head + sym + "," + pkg + "]";
    if (symbol) return head + sym + "]";
    return std::string(1, prefix) + name;
}

// The number of entries when none is global, so that Add Local then may use any position up to the
// end.
int mgrLbSet::firstGlobal() const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].empty() && entries_[i][0] == '*') return static_cast<int>(i);
    return static_cast<int>(entries_.size());
}

int mgrLbSet::initDialog() {
    std::vector<std::string> shown = entries_;
    // The list has one empty line more than entries_. Its index equals entries_.size() and stands
    // for a new library, so selected_ must be compared with the size before it is used as an
    // index.
    shown.emplace_back();
    fillList(*this, lbList, shown);
    limitText(lbSymExt, extensionLimit);
    limitText(lbPkgExt, extensionLimit);
    select(static_cast<int>(entries_.size()));
    focusItem(lbName);
    return 0;
}

void mgrLbSet::select(int index) {
    // The upper bound is the size itself, not size - 1, because the empty line may be selected.
    selected_ = std::clamp(index, 0, static_cast<int>(entries_.size()));
    listSetCurSel(lbList, selected_);
    showEntry(selected_);
    if (selected_ < static_cast<int>(entries_.size())) {
        enableItem(lbChange);
        enableItem(lbDelete);
    } else {
        disableItem(lbChange);
        disableItem(lbDelete);
    }
}

void mgrLbSet::showEntry(int index) {
    const entryParts p = index < static_cast<int>(entries_.size()) ? splitEntry(entries_[index]) : entryParts{};
    setItemText(lbName, p.name.c_str());
    const bool empty = p.name.empty();
    // A new library starts with Symbol ticked. An existing entry without a symbol extension shows
    // it unticked, though the field still offers the default extension.
    const bool symbol = empty || !p.symbolExt.empty();
    setItemText(lbSymExt, !p.symbolExt.empty() ? p.symbolExt.c_str() : resourceText(symbolExtension).c_str());
    setItemText(lbPkgExt, !p.packageExt.empty() ? p.packageExt.c_str() : resourceText(packageExtension).c_str());
    if (symbol) checkItem(lbSymbol);
    else uncheckItem(lbSymbol);
    if (!p.packageExt.empty()) checkItem(lbPackage);
    else uncheckItem(lbPackage);
}

std::string mgrLbSet::entryFromFields(char prefix) {
    return formatEntry(prefix, trimmed(fieldText(*this, lbName)), isItemChecked(lbSymbol) != 0,
                       trimmed(fieldText(*this, lbSymExt)), isItemChecked(lbPackage) != 0,
                       trimmed(fieldText(*this, lbPkgExt)));
}

int mgrLbSet::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy || id != lbList) return dlgMgr::onCommand(id, code, lParam);
    // A selection change throws away what was typed in the fields, since select fills them from
    // the entry. Other notices of the list are dropped.
    if (code == LBN_SELCHANGE && listCurSel(lbList) >= 0) select(listCurSel(lbList));
    return 0;
}

int mgrLbSet::apply(int id) {
    if (id == applyBusy) {
        errorBoxId(msgNestedDialogOpen, window);
        return 0;
    }
    const int count = static_cast<int>(entries_.size());
    const bool onEntry = selected_ < count;
    // Indices shift after every edit, so the list is refilled from entries_ as a whole. The
    // selection is set last, because refilling removes the selected line.
    auto refill = [&](int next) {
        std::vector<std::string> shown = entries_;
        shown.emplace_back();
        fillList(*this, lbList, shown);
        select(next);
    };
    if (id == lbAddGlobal || id == lbAddLocal || id == lbChange) {
        // Change keeps the kind of the entry it replaces; only the Add buttons choose it. onEntry
        // guards the index, since the empty line has no entry.
        const bool global = id == lbAddGlobal || (id == lbChange && onEntry && entries_[selected_][0] == '*');
        const std::string e = entryFromFields(global ? '*' : ' ');
        if (e.empty()) {
            errorBoxId(noLibraryName, window);
            focusItem(lbName);
            return 0;
        }
        if (id == lbChange) {
            if (!onEntry) return 0;
            entries_[selected_] = e;
            refill(selected_);
            return 0;
        }
        // Add Local goes no further down than the first global entry. With one local entry at 0,
        // global ones at 1 and 2 and the empty line selected, a local library is inserted at 1 and
        // a global one at 3.
        const int at = id == lbAddLocal ? std::min(selected_, firstGlobal()) : std::min(selected_, count);
        entries_.insert(entries_.begin() + at, e);
        // Selects the line after the new entry, so libraries added one after another with the same
        // button end up in the order they were typed.
        refill(at + 1);
        return 0;
    }
    if (id == lbDelete) {
        if (!onEntry) return 0;
        entries_.erase(entries_.begin() + selected_);
        // The entry that moved up is selected. After deleting index 2 of three, no entry is left
        // there and 1 is selected; after deleting the only entry, 0 is the empty line.
        const int next = selected_ >= static_cast<int>(entries_.size()) && selected_ > 0 ? selected_ - 1 : selected_;
        refill(next);
        return 0;
    }
    if (id == lbBrowse) {
        char file[1024] = {};
        const std::vector<std::string> dirs = pathElements(cfg_LIBPATH.value);
        const std::string start = dirs.empty() ? std::string() : unquoted(dirs[0]);
        std::string filter = resourceText(libraryFilter);
        // GetOpenFileName wants its filter parts separated by zero characters and an empty part at
        // the end. The text ends in "|", which together with the string's own terminator makes
        // that end.
        std::replace(filter.begin(), filter.end(), '|', '\0');
        const std::string title = resourceText(browseTitle);
        OPENFILENAME ofn;
        ofn.hwndOwner = window;
        ofn.lpstrFilter = filter.c_str();
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrTitle = title.c_str();
        ofn.lpstrDefExt = "slb";
        // The dialog starts in the first library folder; the process's working folder stays.
        ofn.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
        ofn.Flags = OFN_HIDEREADONLY;
        if (GetOpenFileName(&ofn)) {
            std::filesystem::path chosen(file);
            // The name field holds the library without its extension; formatEntry takes the
            // extensions from their own fields.
            chosen.replace_extension();
            setItemText(lbName, chosen.string().c_str());
        }
        return 0;
    }
    if (id != IDOK) return 0;
    // The typed text gets the prefix of the selected entry, as a different one would make an
    // unchanged entry look edited. On the empty line the choice does not matter, because any name
    // there counts as not added.
    const char prefix = onEntry && entries_[selected_][0] != '*' ? ' ' : '*';
    const std::string typed = entryFromFields(prefix);
    // The fields are not part of the result: only Add and Change move them into entries_. This
    // question therefore comes up when they hold something OK would drop; any answer but Yes keeps
    // the dialog open.
    if (!typed.empty() && (!onEntry || comparable(typed) != comparable(entries_[selected_])) &&
        askYesNo(resourceText(productCaption).c_str(), resourceText(notAdded).c_str(), window) != answerYes)
        return 0;
    // The whole entries are compared, prefix included, so the same library once as local and once
    // as global is accepted. Only the first pair found is reported.
    for (int i = 0; i < count; ++i)
        for (int k = i + 1; k < count; ++k)
            if (sameText(entries_[i], entries_[k])) {
                errorBoxIdAppend(libraryTwice, entries_[i].c_str());
                return 0;
            }
    return 1;
}

// ---- App Settings ------------------------------------------------------------------------------------

const std::array<mgrAdCfg::otherCommand, 10>& mgrAdCfg::otherCommands() {
    using R = toolCommandRecord;
    // The position in this table is also the row in the list box, and shown_ indexes both. A new
    // command needs an entry here and the larger array size.
    static const std::array<otherCommand, 10> table{{{"Ostle", R::ostleCmd},
                                                     {"Wavor", R::wavorCmd},
                                                     {"Parts", R::partsCmd},
                                                     {"Tessary", R::tessaryCmd},
                                                     {"Tesstran", R::tesstranCmd},
                                                     {"Morik", R::morikCmd},
                                                     {"Optimizer", R::optimizerCmd},
                                                     {"XNF2KL", R::xnf2klCmd},
                                                     {"Text Editor", R::textEditCmd},
                                                     {"Heraldoer", R::heraldoCmd}}};
    return table;
}

mgrAdCfg::mgrAdCfg(const toolCommandRecord& record) : dlgMgr(0), record_(record) { setTemplate("DLGADCFG"); }

int mgrAdCfg::initDialog() {
    for (int id : {adSimCmd, adOtherCmd, adIniFile}) limitText(id, typedLimit);
    // The simulator the settings name stays ticked; a simulator neither radio stands for ticks
    // neither and edits the KelborAD command.
    const std::string& sim = record_.values[toolCommandRecord::simulator];
    const bool kelbor = sameText(sim, "KELBOR");
    if (kelbor) checkItem(adKelbor);
    else if (sameText(sim, "KELBORAD")) checkItem(adKelborAd);
    setItemText(adSimCmd,
                record_.values[kelbor ? toolCommandRecord::kelborCmd : toolCommandRecord::kelborAdCmd].c_str());
    const int stops[] = {40};
    // Label and command are one text with a tab between them; the stop lines up the commands as a
    // second column.
    listSetTabStops(adOthers, 1, stops);
    for (const otherCommand& c : otherCommands())
        listAddString(adOthers, (std::string(c.label) + "\t" + record_.values[c.index]).c_str());
    // shown_ is the row whose command stands in the edit field. It changes only together with the
    // field's text, or storeShown would write a command under the wrong label.
    shown_ = 0;
    listSetCurSel(adOthers, 0);
    setItemText(adOtherCmd, record_.values[otherCommands()[0].index].c_str());
    const std::string settings =
        cfgStore::activeSettingsPath().empty() ? kelborIniPath() : cfgStore::activeSettingsPath();
    setItemText(adDefaultIni, filled("Use default (%s)", settings).c_str());
    const std::string& ini = record_.values[toolCommandRecord::iniFile];
    // An empty name in the record stands for the default settings file; apply writes it back the
    // same way.
    if (ini.empty()) {
        checkItem(adDefaultIni);
    } else {
        checkItem(adOtherIni);
        setItemText(adIniFile, ini.c_str());
    }
    focusItem(adSimCmd);
    selectAllText(adSimCmd);
    return 0;
}

// Moves the edited command into the record. The row is deleted and inserted again at the same
// place to show the new text; an unchanged command leaves the list alone.
void mgrAdCfg::storeShown() {
    const otherCommand& c = otherCommands()[static_cast<size_t>(shown_)];
    const std::string typed = fieldText(*this, adOtherCmd);
    if (typed == record_.values[c.index]) return;
    record_.values[c.index] = typed;
    listDeleteString(adOthers, shown_);
    listInsertString(adOthers, (std::string(c.label) + "\t" + typed).c_str(), shown_);
}

int mgrAdCfg::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy || id != adOthers) return dlgMgr::onCommand(id, code, lParam);
    if (code != LBN_SELCHANGE) return 0;
    const int picked = listCurSel(adOthers);
    if (picked < 0 || picked == shown_) return 0;
    // The typed text belongs to the old row, so it has to be stored before shown_ moves on to the
    // picked one.
    storeShown();
    shown_ = picked;
    // storeShown may have replaced a row, so the picked row is selected again.
    listSetCurSel(adOthers, shown_);
    setItemText(adOtherCmd, record_.values[otherCommands()[static_cast<size_t>(shown_)].index].c_str());
    return 0;
}

int mgrAdCfg::apply(int id) {
    // A click on a radio only shows that simulator's command from the record; which simulator is
    // meant is read from the radios at OK.
    if (id == adKelbor || id == adKelborAd) {
        const int index = id == adKelbor ? toolCommandRecord::kelborCmd : toolCommandRecord::kelborAdCmd;
        setItemText(adSimCmd, record_.values[index].c_str());
        return 0;
    }
    if (id != IDOK) return 0;
    using R = toolCommandRecord;
    record_.values[R::iniFile] = isItemChecked(adDefaultIni) ? std::string() : fieldText(*this, adIniFile);
    // A radio the user ticked names the simulator; untouched, the simulator stays as it was.
    std::string& sim = record_.values[R::simulator];
    // A name that already stands for the ticked simulator keeps its spelling, whatever its case.
    if (isItemChecked(adKelbor) && !sameText(sim, "KELBOR")) sim = "KELBOR";
    else if (isItemChecked(adKelborAd) && !sameText(sim, "KELBORAD")) sim = "KELBORAD";
    // This must follow the choice above, since the new simulator decides which command the field
    // belongs to. As in initDialog, anything other than KELBOR uses the KelborAD command.
    record_.values[sameText(sim, "KELBOR") ? R::kelborCmd : R::kelborAdCmd] = fieldText(*this, adSimCmd);
    // The command being edited has not been stored unless another row was picked, so OK stores it
    // here.
    storeShown();
    return 1;
}

// ---- Layouts -----------------------------------------------------------------------------------

const dialogLayout& configLayout() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid; the two layouts below work the same way.
    static const dialogLayout layout{
        "DLGCONFG",
        "Editor Configuration",
        {{label("&Libraries:").over(3)},
         {list(cfgLibraries, 44, 8).over(3)},
         {label("Librar&y Path:"), field(cfgLibPath, 34).over(2)},
         {label("&Title Block Symbol:"), field(cfgTitleSym, 34).over(2)},
         {label("Autosave &interval:"), field(cfgAutosave, 5), label("min.")},
         {check("&Monochrome Mode", cfgMono).over(3)}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Library Settings...", cfgLibSettings),
         button("&Page Settings...", cfgPageSettings), button("&App Settings...", cfgAppSettings)}};
    return layout;
}

const dialogLayout& librarySettingsLayout() {
    static const dialogLayout layout{"DLGLIBSET",
                                     "Library Settings",
                                     {{list(lbList, 44, 8).over(3)},
                                      {label("Library Name:"), field(lbName, 30).over(2)},
                                      {check("Symbol", lbSymbol), label("File Extension:"), field(lbSymExt, 10)},
                                      {check("Package", lbPackage), label("File Extension:"), field(lbPkgExt, 10)},
                                      {message(601, 44, 2, "A \"*\" marks a library used in every design.").over(3)}},
                                     {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Add*", lbAddGlobal),
                                      button("Add &Local", lbAddLocal), button("&Change", lbChange),
                                      button("&Delete", lbDelete), button("&Browse...", lbBrowse)}};
    return layout;
}

const dialogLayout& appSettingsLayout() {
    // The "%s" in the default radio's label is a placeholder; initDialog replaces the label with
    // one that names the settings file.
    static const dialogLayout layout{
        "DLGADCFG",
        "App Settings",
        {{group("Simulate Command", {{radio("Kelbor", adKelbor, true), radio("KelborAD", adKelborAd)},
                                     {label("Command:"), field(adSimCmd, 36)}})},
         {group("Other Commands", {{list(adOthers, 44, 6).over(2)}, {label("Command:"), field(adOtherCmd, 36)}})},
         {group("Configuration File ", {{label("If not specified with -i on command line:").over(2)},
                                        {radio("Use default (%s)", adDefaultIni, true).over(2)},
                                        {radio("Other", adOtherIni), field(adIniFile, 36)}})}},
        {defButton("OK", IDOK), button("Cancel", IDCANCEL)}};
    return layout;
}

void registerConfigDialogs(HINSTANCE instance) {
    // Checks and dialogs fetch these texts by number, so registration has to come before a dialog
    // is opened. The two path questions contain one "%s" each, which filled replaces with the
    // folder; a second one would stay visible.
    ui::registerStrings(
        {{noLibraryName, "Enter a library name before choosing ADD or CHANGE"},
         {libraryTwice, "Library appears more than once:  "},
         {libPathTooLong, "Library Search path must be less than 512 characters"},
         {fractionMinutes, "Fractions of a minute are not allowed"},
         {directoryMissing, "Directory specified in library path does not exist: \n%s\nDo you want to change it?"},
         {needsQuotes, "The library path contains a directory requiring double quotes: \n%s\nInsert double quotes?"},
         {emptyLibPath, "You must specify least one directory for the library path."},
         {notAdded, "Add* or Add Local was not done to add a new library.  Continue exiting without adding?"},
         {browseTitle, "Browse"},
         {productCaption, "Draftworks"},
         {symbolExtension, ".slb"},
         {packageExtension, ".plb"},
         {libraryFilter,
          "Symbol Library Files (*.slb)|*.slb|Package Library Files (*.plb)|*.plb|All Files (*.*)|*.*|"}},
        instance);
    registerLayout(configLayout(), instance);
    registerLayout(librarySettingsLayout(), instance);
    registerLayout(appSettingsLayout(), instance);
}
