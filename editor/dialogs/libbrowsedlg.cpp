// Import and the Library Browser (see libbrowsedlg.h).
#include "editor/dialogs/libbrowsedlg.h"

#include "editor/dialogs/libentrydlg.h"
#include "editor/dialogs/libentrynames.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/symlib.h"
#include "platform/base/nocase.h"
#include "runtime/textutil.h"

#include <cstring>
#include <filesystem>

using namespace dlglayout;
using namespace libentry;

namespace {

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// An empty tail counts as no match, so takePath() cuts nothing off when the library has no
// extension. The length is compared before substr(), because the unsigned subtraction would wrap
// for a text shorter than the tail.
bool endsWithNoCase(const std::string& s, const std::string& tail) {
    return !tail.empty() && s.size() >= tail.size() && plat::equalNoCase(s.substr(s.size() - tail.size()), tail);
}

}  // namespace

// ---- Import -------------------------------------------------------------------------------------------

mgrImpt::mgrImpt(genericLib* library, const char* extension, const char* title, const char* partLabel)
    : mgrOpen(extension, nullptr, title, 0, 0), library_(library), partLabel_(partLabel) {
    setTemplate("DLGIMPT");
}

// partName() hands out this buffer, so a caller has to copy the name before the dialog object goes
// away.
mgrImpt::~mgrImpt() { delete[] partName_; }

int mgrImpt::initDialog() {
    if (title_) setTitle(title_);
    if (partLabel_) setItemText(importPartLabel, partLabel_);
    // The added "*" makes takePath() treat the path as a pattern: it lists the starting folder and
    // returns before it sets a file name.
    takePath(std::string(record_.directory) + "*");
    setItemText(importPath, "");
    focusItem(importPath);
    return 0;
}

// Splits the path into folder and file, moves the list to that folder and, for a plain file name,
// builds path_. The folder and the list change even when 0 is returned; record_.fileName and path_
// then keep their earlier values. Whether the file exists is not checked here.
int mgrImpt::takePath(const std::string& typed) {
    std::filesystem::path p(typed);
    std::string folder = p.has_parent_path() ? p.parent_path().string() : std::string();
    // A relative path starts from the folder listed last, not from the working directory of the
    // process: with "/lib/" listed, "sub/a" leads to "/lib/sub/" and a bare "a" stays in "/lib/".
    if (folder.empty() || p.is_relative()) {
        const std::string base = record_.directory;
        folder = folder.empty() ? base : (std::filesystem::path(base) / folder).string();
    }
    // The folder is later put directly in front of patterns and file names, so it must end in a
    // slash. The root folder already does and gets no second one.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::string file = p.filename().string();
    const std::string extension = record_.extension;
    const bool wildcard = hasWildcard(file);
    std::snprintf(record_.directory, sizeof record_.directory, "%s", folder.c_str());
    // The list: the folder's files with the library's extension, filtered by a pattern.
    std::string pattern = file;
    // The format below appends the extension again. Without this cut "a*.sym" would become
    // "a*.sym.sym" and match nothing useful.
    if (endsWithNoCase(pattern, extension)) pattern.resize(pattern.size() - extension.size());
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "%s%s%s", folder.c_str(), wildcard ? pattern.c_str() : "*", extension.c_str());
    // The control id 0 means DlgDirList shows no path of its own; importFolder is set separately
    // on the next line.
    DlgDirList(window, buffer, importFiles, 0, DDL_READWRITE);
    setItemText(importFolder, folder.c_str());
    // The file part is empty when the text ends in a slash: "/lib/sub/" only moves the list to
    // that folder.
    if (wildcard || file.empty()) return 0;
    // The extension is added only to a name that has none: with ".sym", "nand" becomes "nand.sym"
    // while "nand.txt" stays as typed.
    if (std::filesystem::path(file).extension().empty()) file += extension;
    std::snprintf(record_.fileName, sizeof record_.fileName, "%s", file.c_str());
    std::snprintf(path_, sizeof path_, "%s%s", folder.c_str(), file.c_str());
    return 1;
}

// Selecting a row copies the file into the path field and proposes its stem as the part name,
// "nand.sym" giving "nand". OK reads only the two fields, checks the path first and the name
// second, and returns 1 when both are there.
int mgrImpt::apply(int id) {
    if (id == importFiles) {
        char file[260];
        if (listGetSelectedText(importFiles, file, sizeof file) < 0) return 0;
        setItemText(importPath, file);
        setItemText(importPart, std::filesystem::path(file).stem().string().c_str());
        return 0;
    }
    if (id != IDOK) return 0;
    char typed[1024];
    getItemText(importPath, typed, sizeof typed);
    // takePath() would also return 0 for an empty text, but without a word to the user, so this
    // case gets its message here.
    if (!typed[0]) {
        errorBoxId(msgSpecifyFileName, window);
        focusItem(importPath);
        return 0;
    }
    if (!takePath(typed)) return 0;  // a pattern only filters the list
    char part[100];
    getItemText(importPart, part, sizeof part);
    if (!part[0]) {
        errorBoxId(msgSpecifyName, window);
        focusItem(importPart);
        return 0;
    }
    // The old name is released only after both fields passed their checks, so a refused OK leaves
    // partName() as it was.
    delete[] partName_;
    partName_ = strDup(part);
    return 1;
}

int mgrImpt::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    switch (id) {
    case importFiles:
        // A double click confirms through apply(IDOK), which reads the fields and not the row. It
        // therefore depends on the selection change having filled them.
        if (code == LBN_SELCHANGE) apply(importFiles);
        else if (code == LBN_DBLCLK && apply(IDOK)) return closeWith(*this, IDOK);
        return 0;
    case importBrowse: {
        // The desktop's file chooser, in the listed folder, for files of the library's kind.
        openFileRecord r = record_;
        // The pattern goes into a copy of the record, so cancelling the chooser leaves the
        // dialog's own folder and file name alone.
        std::snprintf(r.fileName, sizeof r.fileName, "*");
        mgrOpen chooser(record_.extension, &r, title_, 0, 0);
        if (chooser.runCommonDialog(window) != 1 || !chooser.chosenPath()[0]) return 0;
        const std::string chosen = chooser.chosenPath();
        setItemText(importPath, chosen.c_str());
        setItemText(importPart, std::filesystem::path(chosen).stem().string().c_str());
        // Called for the list and the folder line; the result can be ignored because OK takes the
        // path from the field again.
        takePath(chosen);
        return 0;
    }
    case IDOK: return apply(IDOK) ? closeWith(*this, IDOK) : 0;
    case IDCANCEL: return closeWith(*this, IDCANCEL);
    default: return 0;
    }
}

// ---- Library Browser --------------------------------------------------------------------------------

mgrGetp::mgrGetp(partRequest* request, const char* caption, int filter)
    : dlgMgr(0), request_(request), caption_(caption) {
    setTemplate("DLGGETP");
    // The dialog works directly in the caller's record, which must outlive it. Selections change
    // library, part and the row numbers even if the dialog is then cancelled; found is written
    // only while OK is handled.
    request_->filter = filter;
    // A part given by the caller moves the request to the first library whose index has it. If
    // none has it, the caller's libraryRow stays and initDialog() checks its range.
    if (!request_->part.empty() && request_->libraries) {
        const auto& all = request_->libraries->libraries;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i] && all[i]->index().find(request_->part)) {
                request_->libraryRow = static_cast<int>(i);
                break;
            }
    }
}

mgrGetp::~mgrGetp() {
    freeChoices(parts_, partCount_);
    freeChoices(libraries_, libraryCount_);
}

// Gives null for a row out of range, an empty place in the list and a library that is not a
// symlib, so callers have to test the result.
symlib* mgrGetp::libraryAt(int row) const {
    if (!request_->libraries) return nullptr;
    const auto& all = request_->libraries->libraries;
    return row >= 0 && row < static_cast<int>(all.size()) ? dynamic_cast<symlib*>(all[static_cast<std::size_t>(row)])
                                                          : nullptr;
}

// Looks only at the rows before the given one, so nothing in the first library counts as repeated.
// The index is searched only when mayHold() does not rule the name out.
bool mgrGetp::inEarlierLibrary(const std::string& name, int row) const {
    for (int i = 0; i < row; ++i)
        if (genericLib* l = libraryAt(i); l && l->mayHold(name) && l->index().find(name)) return true;
    return false;
}

// Rebuilds the rows for request_->libraryRow, which must be set beforehand, and makes that library
// the current one. The old rows are freed and the pointer and count reset first, so a missing
// library leaves an empty list and no stale rows. Earlier row numbers mean nothing afterwards.
void mgrGetp::fillParts() {
    freeChoices(parts_, partCount_);
    parts_ = nullptr;
    partCount_ = 0;
    symlib* lib = libraryAt(request_->libraryRow);
    request_->current = lib;
    if (lib) {
        const std::vector<libNameRecord> names = lib->listSymbols(request_->filter, false);
        parts_ = new choiceEntry[names.size() + 1];
        for (const libNameRecord& r : names) {
            const std::string name = r.name ? r.name : "";
            const bool repeated = r.duplicate || inEarlierLibrary(name, request_->libraryRow);
            choiceEntry& e = parts_[partCount_++];
            e.text = strDup((repeated ? "(" + name + ")" : name).c_str());
            e.owned = 1;
            // A non-zero value marks a row that OK refuses. If "R" is in the first and the third
            // library, the third one lists it as "(R)" with 1 here.
            e.enabled = repeated ? 1 : 0;
        }
    }
    listFill(browserParts, parts_, partCount_, 0);
}

// Writing the field sends EN_CHANGE back to onCommand(). Without the flag selectTyped() would run
// then and could move the selection to another row that begins with the same text.
void mgrGetp::showName(const std::string& name) {
    settingName_ = 1;  // the typing rule waits while the program sets the field
    setItemText(browserName, name.c_str());
    settingName_ = 0;
}

// Works from request_->partRow, so that must be set before the call. The field is written in each
// case and becomes empty when there is no row or no index entry.
void mgrGetp::describe() {
    std::string text;
    symlib* lib = request_->current;
    const int row = request_->partRow;
    if (lib && row >= 0 && row < partCount_)
        if (indexlib* e = lib->index().find(withoutParentheses(namePart(parts_[row].text)))) lib->description(e, text);
    setItemText(browserDescription, text.c_str());
}

int mgrGetp::initDialog() {
    const int n = request_->libraries ? static_cast<int>(request_->libraries->libraries.size()) : 0;
    libraries_ = new choiceEntry[static_cast<std::size_t>(n) + 1];
    for (int i = 0; i < n; ++i) {
        genericLib* l = request_->libraries->libraries[static_cast<std::size_t>(i)];
        // A missing library still gets a row, with an empty text. Row numbers must equal positions
        // in the library list, because libraryAt() uses them as such.
        libraries_[libraryCount_].text = strDup(l ? l->fileName().c_str() : "");
        libraries_[libraryCount_++].owned = 1;
    }
    listFill(browserLibraries, libraries_, libraryCount_, 0);
    if (!libraryCount_) disableItem(IDOK);
    if (request_->libraryRow < 0 || request_->libraryRow >= libraryCount_) request_->libraryRow = 0;
    if (libraryCount_) {
        listSetCurSel(browserLibraries, request_->libraryRow);
        request_->library = libraries_[request_->libraryRow].text;
    }
    fillParts();
    int row = request_->partRow;
    if (!request_->part.empty()) {
        // Selects the first row that begins with the requested part, ignoring case and the
        // parentheses of repeated names: "74" selects "7400" or "(7400)", whichever comes first.
        // Without a match the first row is taken.
        row = 0;
        for (int i = 0; i < partCount_; ++i) {
            const std::string shown = withoutParentheses(parts_[i].text);
            if (shown.size() >= request_->part.size() &&
                plat::equalNoCase(shown.substr(0, request_->part.size()), request_->part)) {
                row = i;
                break;
            }
        }
    }
    if (row < 0 || row >= partCount_) row = 0;
    request_->partRow = row;
    if (partCount_) listSetCurSel(browserParts, row);
    // The field keeps the part as it was asked for, even when the selected row is longer. OK
    // compares the two and treats a difference as a typed name.
    showName(request_->part);
    describe();
    if (caption_) setTitle(caption_);
    focusItem(browserName);
    return 0;
}

int mgrGetp::apply(int id) {
    if (id == browserLibraries) {
        const int row = listCurSel(browserLibraries);
        // Choosing the library already shown changes nothing, which keeps the selected part. For
        // another one, libraryRow has to be set before fillParts() and partRow before describe(),
        // as those read them.
        if (row < 0 || row == request_->libraryRow) return 0;
        request_->libraryRow = row;
        request_->library = libraries_[row].text;
        request_->partRow = 0;
        fillParts();
        if (partCount_) {
            listSetCurSel(browserParts, 0);
            request_->part = withoutParentheses(namePart(parts_[0].text));
        } else {
            request_->part.clear();
        }
        showName(request_->part);
        describe();
        return 0;
    }
    if (id == browserParts) {
        const int row = listCurSel(browserParts);
        if (row < 0 || row >= partCount_) return 0;
        request_->partRow = row;
        request_->part = withoutParentheses(namePart(parts_[row].text));
        showName(request_->part);
        describe();
        return 0;
    }
    if (id != IDOK) return 0;
    if (!libraryCount_) return 1;
    char typed[100];
    getItemText(browserName, typed, sizeof typed);
    const std::string name = typed;
    if (name.empty()) {
        errorBoxId(msgEnterPartName, window);
        return 0;
    }
    const int row = listCurSel(browserParts);
    // The selected row counts only while the field still holds its name. A repeated part is then
    // refused, rather than replaced quietly by the one of the earlier library.
    if (row >= 0 && row < partCount_ && plat::equalNoCase(withoutParentheses(parts_[row].text), name)) {
        if (parts_[row].enabled) {
            errorBoxId(msgInEarlierLibrary, window);
            return 0;
        }
        int error = 0;
        request_->found = request_->current ? request_->current->loadSymbol(name, &error) : nullptr;
        if (!request_->found) {
            errorBoxIdAppend(static_cast<unsigned>(error ? error : msgPartNotFound), name.c_str());
            return 0;
        }
        request_->part = name;
        return 1;
    }
    // A typed name: the first library of the list that holds it.
    for (int i = 0; i < libraryCount_; ++i) {
        // This search uses the index directly, so the type filter of the list does not apply to a
        // typed name.
        symlib* lib = libraryAt(i);
        indexlib* e = lib ? lib->index().find(name) : nullptr;
        if (!e) continue;
        int error = 0;
        libsymdef* s = lib->loadEntry(e, &error);
        // The first library that has the name decides: when its entry cannot be loaded, later
        // libraries are not tried.
        if (!s) {
            errorBoxIdAppend(static_cast<unsigned>(error ? error : msgPartNotFound), name.c_str());
            return 0;
        }
        request_->libraryRow = i;
        request_->library = libraries_[i].text;
        request_->current = lib;
        // The part gets the spelling of the index entry here, while the branch for a selected row
        // keeps the text as typed.
        request_->part = e->name;
        request_->found = s;
        return 1;
    }
    errorBoxId(msgPartNotFound, window);
    return 0;
}

int mgrGetp::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    switch (id) {
    case browserName:
        // Typing moves only the selection in the list. The request is not changed until a row is
        // picked or OK is pressed.
        if (!settingName_ && code == EN_CHANGE) selectTyped(*this, browserName, browserParts);
        return 0;
    case browserParts:
    case browserLibraries:
        if (code == LBN_SELCHANGE) apply(id);
        else if (code == LBN_DBLCLK && id == browserParts && apply(IDOK)) return closeWith(*this, IDOK);
        return 0;
    case IDOK: return apply(IDOK) ? closeWith(*this, IDOK) : 0;
    case IDCANCEL: return closeWith(*this, IDCANCEL);
    default: return 0;
    }
}

// ---- Layouts and strings --------------------------------------------------------------------

std::vector<dialogLayout> libraryBrowseLayouts() {
    // The layout names must equal those given to setTemplate() in the constructors. The part label
    // of the import dialog has an id because initDialog() may replace its text.
    return {
        {"DLGIMPT",
         "Import",
         {{label("File Name:"), field(importPath, 36)},
          {label("Part Name:", importPartLabel), field(importPart, 36)},
          {label("Folder:"), message(importFolder, 36, 1).with(SS_PATHELLIPSIS)},
          {label("Files:"), list(importFiles, 36, 10)}},
         {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Browse...", importBrowse)}},
        {"DLGGETP",
         "Library Browser",
         {{label("&Part Name:"), gap()},
          {field(browserName, 24), gap()},
          {label("P&art"), label("&Library")},
          {list(browserParts, 24, 10), list(browserLibraries, 32, 10)},
          {label("Description:").over(2)},
          {field(browserDescription, 24).with(ES_READONLY).over(2)}},
         {defButton("OK", IDOK), button("Cancel", IDCANCEL)}},
    };
}

// The browser also uses msgPartNotFound, whose text is registered by
// registerLibraryEntryResources(), so both functions are needed for its messages.
void registerLibraryBrowseResources(HINSTANCE instance) {
    ui::registerStrings({{msgSpecifyFileName, "Please specify a valid file name"},
                         {msgSpecifyName, "Please specify a name"},
                         {msgEnterPartName, "Please enter a part name or select one from the list"},
                         {msgInEarlierLibrary, "This symbol also appears in a previous library"}},
                        instance);
    for (const dialogLayout& l : libraryBrowseLayouts()) registerLayout(l, instance);
}
