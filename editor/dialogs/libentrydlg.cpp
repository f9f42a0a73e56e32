// Get, Copy Part, Remove, Get Symbol Graphics and Export Parts (see libentrydlg.h).
#include "editor/dialogs/libentrydlg.h"

#include "editor/dialogs/dlgpattern.h"
#include "editor/dialogs/libentrynames.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/nameutil.h"
#include "editor/libraries/genericlib.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/symlib.h"
#include "platform/base/nocase.h"
#include "runtime/filenames.h"
#include "runtime/textutil.h"

#include <cstring>
#include <filesystem>

using namespace dlglayout;
using namespace libentry;

// ---- Shared helpers ---------------------------------------------------------------------------------

namespace libentry {

// Cuts a row or field text at its first blank: "R2 x" gives "R2", a text that starts with a blank
// gives "", and null counts as empty.
std::string namePart(const char* text) {
    std::string s = text ? text : "";
    const std::size_t blank = s.find(' ');
    return blank == std::string::npos ? s : s.substr(0, blank);
}

// Reads at most size - 1 characters and drops what follows the first blank, so the result compares
// directly with the name part of a row. The size must be greater than zero.
std::string fieldName(dialog& d, int id, int size) {
    std::vector<char> buffer(static_cast<std::size_t>(size));
    d.getItemText(id, buffer.data(), size);
    return namePart(buffer.data());
}

// Returns the first row whose name part matches, ignoring case, or -1. An empty name is refused at
// once, as it would otherwise match a row without text. Parentheses count as part of the name, so
// "R1" does not find "(R1)".
int rowOfName(const choiceEntry* rows, int count, const std::string& name) {
    if (name.empty()) return -1;
    for (int i = 0; i < count; ++i)
        if (plat::equalNoCase(namePart(rows[i].text), name)) return i;
    return -1;
}

// Removes one outer pair only: "(R1)" gives "R1" and "()" gives "", while "(R1" stays as it is.
// The length test keeps a single "(" out of substr().
std::string withoutParentheses(const std::string& name) {
    if (name.size() >= 2 && name.front() == '(' && name.back() == ')') return name.substr(1, name.size() - 2);
    return name;
}

// The path is inserted by string operations instead of printf, so its length has no limit here and
// a percent sign in it has no effect. "Library: %s" with "/lib/a" gives "Library: /lib/a"; a
// format without "%s" gets the path at its end.
std::string stringWithPath(unsigned id, const std::string& path) {
    std::string format = resText(id);
    const std::size_t at = format.find("%s");
    return at == std::string::npos ? format + path : format.substr(0, at) + path + format.substr(at + 2);
}

std::string resText(unsigned id) {
    char buffer[256];
    return loadResString(id, buffer, sizeof buffer);
}

// Stores the result in the dialog object and passes the same value to EndDialog. The fixed return
// value 1 lets the command handlers return this call directly.
int closeWith(dialog& d, int result) {
    d.result = result;
    EndDialog(d.window, result);
    return 1;
}

// An empty field leaves the selection where it is, instead of searching for a text that each row
// would match.
void selectTyped(dialog& d, int fieldId, int listId) {
    char typed[41];  // the first 40 characters
    d.getItemText(fieldId, typed, sizeof typed);
    if (typed[0]) d.listSelectString(listId, typed);
}

// Only the target can appear as "<new>", when it is missing, has no file or has no path. A missing
// source gives an empty text.
std::string libraryShown(genericLib* library, bool isTarget) {
    const std::string path = library ? library->fileName() : std::string();
    if (isTarget && (!library || !library->file() || path.empty())) return resText(msgNewLibrary);
    return path;
}

// Shared command handling for the Get, Copy Part and Get Symbol Graphics dialogs. The virtual
// apply() does the work of each dialog, and its result 1 for IDOK is what closes the window.
int entryListCommand(dialog& d, int id, WPARAM code, bool typingSelects) {
    switch (id) {
    case entryName:
        if (typingSelects) selectTyped(d, entryName, entryList);
        return 0;
    case entryList:
        if (code == LBN_SELCHANGE) d.apply(entryList);
        else if (code == LBN_DBLCLK && d.apply(IDOK)) return closeWith(d, IDOK);
        return 0;
    // Select Lib closes without calling apply(), so no field is checked; the control id is the
    // result by which the caller recognises the button. The Get dialog has no such button and
    // passes false.
    case entrySelectLib: return typingSelects ? closeWith(d, entrySelectLib) : 0;
    case IDOK: return d.apply(IDOK) ? closeWith(d, IDOK) : 0;
    case IDCANCEL: return closeWith(d, IDCANCEL);
    default: return 0;
    }
}

int fillTargetAndSource(dialog& d, mgrUtils& lists, genericLib* target, genericLib* source, choiceEntry** targetNames,
                        int* targetCount, choiceEntry** sourceNames, int* sourceCount) {
    // Without a source the source rows are left untouched, and the dialogs then pick from the
    // target's rows. With a source both sets are read: its rows are the ones picked from, while
    // Copy Part needs the target's names to notice a clash.
    if (!source) return lists.fillPartNames(&d, entryList, target, targetNames, targetCount, 1, 1);
    lists.fillPartNames(&d, entryList, target, targetNames, targetCount, 1, 0);
    return lists.fillPartNames(&d, entryList, source, sourceNames, sourceCount, 1, 1);
}

}  // namespace libentry

// ---- Get ------------------------------------------------------------------------------------------------

mgrParts::mgrParts(genericLib* library, const char* caption, const char* nameLabel)
    : dlgMgr(0), library_(library), caption_(caption), nameLabel_(nameLabel) {
    setTemplate("DLGPARTS");
}

mgrParts::~mgrParts() {
    freeChoices(names_, count_);
    delete[] chosen_;
}

// Export Parts calls this too, from its own initDialog(), to fill the list and clear the name
// field.
int mgrParts::initDialog() {
    if (caption_) setTitle(caption_);
    if (nameLabel_) setItemText(entryLabel1, nameLabel_);
    mgrUtils lists;
    lists.fillPartNames(this, entryList, library_, &names_, &count_, 0, 1);
    setItemText(entryName, "");
    focusItem(entryName);
    return 0;
}

int mgrParts::findRow(const std::string& name) const { return rowOfName(names_, count_, name); }

int mgrParts::apply(int id) {
    if (id == entryList) {
        selected_ = listCurSel(entryList);
        // listCurSel() is negative when nothing is selected, so the row is checked before it is
        // used as an index.
        if (selected_ >= 0 && selected_ < count_) setItemText(entryName, namePart(names_[selected_].text).c_str());
        return 0;
    }
    if (id != IDOK) return 0;
    // OK goes by the field and not by the selected row, so a name can be typed without touching
    // the list.
    const std::string name = fieldName(*this, entryName, 100);
    const int row = findRow(name);
    if (row < 0) {
        errorBoxId(msgPartNotFound, window);
        return 0;
    }
    // A non-zero enabled marks a name that already appeared earlier in the library. It cannot be
    // chosen here, whereas Remove and Export Parts accept such rows.
    if (names_[row].enabled) {
        errorBoxId(msgNameRepeated, window);
        return 0;
    }
    // The previous choice is replaced only after the checks. The stored name has the case the user
    // typed, not that of the row.
    delete[] chosen_;
    chosen_ = strDup(name.c_str());
    return 1;
}

int mgrParts::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    return entryListCommand(*this, id, code, false);
}

// ---- Copy Part ---------------------------------------------------------------------------------------

mgrCpSym::mgrCpSym(genericLib* target, genericLib* source, const char* caption, unsigned newLabel,
                   unsigned existingLabel, unsigned listLabel)
    : dlgMgr(0), target_(target), source_(source), caption_(caption), labels_{newLabel, existingLabel, listLabel} {
    setTemplate("DLGCPSYM");
}

mgrCpSym::~mgrCpSym() {
    freeChoices(targetNames_, targetCount_);
    freeChoices(sourceNames_, sourceCount_);
    delete[] newName_;
}

int mgrCpSym::initDialog() {
    if (caption_) setTitle(caption_);
    // Relies on entryLabel1 to entryLabel3 having consecutive ids, in the order new name, existing
    // name, list. A label id of 0 keeps the text of the layout.
    for (int i = 0; i < 3; ++i)
        if (labels_[i]) setItemText(entryLabel1 + i, resText(labels_[i]).c_str());
    // The line under the list names the library the parts are picked from, which is the target
    // when there is no source.
    genericLib* shown = source_ ? source_ : target_;
    fillTargetAndSource(*this, *this, target_, source_, &targetNames_, &targetCount_, &sourceNames_, &sourceCount_);
    setItemText(entryLibraryLabel, stringWithPath(msgLibraryLabel, libraryShown(shown, shown == target_)).c_str());
    setItemText(entryName, "");
    setItemText(entryExisting, "");
    focusItem(entryName);
    return 0;
}

int mgrCpSym::apply(int id) {
    // With no source the part is copied inside the target, so its rows serve both as the choice
    // and for the check of the new name.
    const choiceEntry* source = source_ ? sourceNames_ : targetNames_;
    const int sourceCount = source_ ? sourceCount_ : targetCount_;
    if (id == entryList) {
        selected_ = listCurSel(entryList);
        if (selected_ >= 0 && selected_ < sourceCount) {
            const std::string name = namePart(source[selected_].text);
            // Both fields get the picked name. When copying inside one library, picking "R1" and
            // pressing OK therefore leads to the overwrite question, as the target already has
            // "R1".
            setItemText(entryName, name.c_str());
            setItemText(entryExisting, name.c_str());
        }
        return 0;
    }
    if (id != IDOK) return 0;
    const std::string existing = fieldName(*this, entryExisting, 100);
    const int row = rowOfName(source, sourceCount, existing);
    if (row < 0) {
        errorBoxId(msgPartNotFound, window);
        focusItem(entryExisting);
        return 0;
    }
    if (source[row].enabled) {
        errorBoxId(msgNameRepeated, window);
        focusItem(entryExisting);
        return 0;
    }
    char typed[100];
    // The new name is read whole, not cut at a blank as the existing one is, so that checkName()
    // sees a blank in it. Its result is 0 for a good name, else the number of the message.
    getItemText(entryName, typed, sizeof typed);
    if (int message = checkName(typed)) {
        errorBoxId(static_cast<unsigned>(message), window);
        focusItem(entryName);
        return 0;
    }
    // A new name the target has already is copied over only after the user was told and pressed
    // OK again for that same name; a name changed after the question is asked about again.
    if (rowOfName(targetNames_, targetCount_, typed) >= 0 &&
        !(overwrite_ && plat::equalNoCase(overwriteName_, typed))) {
        errorBox((resText(msgNameInTarget) + resText(msgChangeNameOrOk)).c_str(), window);
        // Records which name the user was told about. After a warning for "R1", OK with "r1" goes
        // through, as case is ignored; "R2" is asked about in its turn if the target has it, and
        // then replaces "R1" here.
        overwrite_ = 1;
        overwriteName_ = typed;
        focusItem(entryName);
        return 0;
    }
    delete[] newName_;
    newName_ = strDup(typed);
    // Taken from the row rather than the field, so the caller gets the library's spelling of the
    // existing name.
    existing_ = namePart(source[row].text);
    return 1;
}

int mgrCpSym::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    return entryListCommand(*this, id, code, true);
}

// ---- Remove -------------------------------------------------------------------------------------------

mgrDel::mgrDel(genericLib* library, libdef* open) : mgrDel(library, open, false) {}

mgrDel::mgrDel(genericLib* library, libdef* open, bool packages)
    : dlgMgr(0), library_(library), open_(open), packages_(packages) {
    setTemplate("DLGDEL");
}

mgrDel::~mgrDel() { freeChoices(names_, count_); }

// The flag passed here promises that the library is a pkglib, and deleteEntry() casts to that type
// without a check. The parameter type of this constructor keeps the promise.
mgrDelPkg::mgrDelPkg(pkglib* library, libdef* open) : mgrDel(library, open, true) {}

int mgrDel::initDialog() {
    if (packages_) {
        setTitle(resText(msgRemovePackageCaption).c_str());
        setItemText(entryLabel1, resText(msgPkgNameLabel).c_str());
    }
    fillPartNames(this, entryList, library_, &names_, &count_, 1, 1);
    setItemText(entryName, "");
    focusItem(entryName);
    return 0;
}

int mgrDel::apply(int id) {
    if (id == entryList) {
        selected_ = listCurSel(entryList);
        if (selected_ >= 0 && selected_ < count_) {
            std::snprintf(selectedText_, sizeof selectedText_, "%s", names_[selected_].text);
            setItemText(entryName, namePart(names_[selected_].text).c_str());
        }
        return 0;
    }
    // The result is 1 only when no entry is left, and onCommand() then closes the dialog; after
    // other deletions it stays open for the next one.
    return id == IDOK ? deleteEntry() : 0;
}

// Finds the row and its index entry, asks once more for an AKO base, detaches what refers to the
// entry, removes it and refills the list. Returns 1 when the list has run empty, else 0, also
// after a refusal or a question.
int mgrDel::deleteEntry() {
    char typed[100];
    getItemText(entryName, typed, sizeof typed);
    std::string name = namePart(typed);
    const int row = rowOfName(names_, count_, name);
    if (row < 0) {
        errorBoxIdAppend(msgPartNotFound, name.c_str());
        return 0;
    }
    // The index knows a marked row by its bare name, so "(R1)" is looked up as "R1". A name in an
    // unmarked row keeps its parentheses, as they belong to it.
    if (names_[row].enabled) name = withoutParentheses(name);
    indexlib* entry = library_ ? library_->index().find(name) : nullptr;
    if (!entry) {
        errorBoxIdAppend(msgPartNotFound, name.c_str());
        return 0;
    }
    // A confirmation holds for one entry only. If the user was warned about base A and then tries
    // base B, B gets its own warning, and going back to A asks again.
    if (entry != confirmedFor_) confirmed_ = 0;
    if (library_->isAkoBase(entry->name)) {
        if (!confirmed_) {
            errorBoxId(msgAkoBaseDelete, window);
            confirmed_ = 1;
            confirmedFor_ = entry;
            return 0;
        }
        // Its AKO entries keep the base's name and look it up again when next loaded.
        if (packages_) static_cast<pkglib*>(library_)->relinkAkoAliases(entry->name.c_str(), nullptr);
        else if (auto* symbols = dynamic_cast<symlib*>(library_))
            symbols->relinkAkoAliases(entry->name.c_str(), nullptr);
        // Compares with entry->name and so must run before the entry is removed. It notes for the
        // caller that the open symbol has lost its base.
        if (!packages_ && open_ && open_->akoBaseName() && plat::equalNoCase(open_->akoBaseName(), entry->name))
            baseRemoved_ = 1;
    }
    if (open_ && entry->definition == open_) open_ = nullptr;  // the caller learns it through openDefinition
    confirmed_ = 0;
    // Cleared before the removal so that no pointer to a deleted entry stays behind for the
    // comparison on the next call.
    confirmedFor_ = nullptr;
    // The object handed back by markDeleted() is freed at once. The uses of entry all stand above
    // this line, and new ones must too.
    delete library_->index().markDeleted(entry);
    library_->index().namesChanged();
    // The removal happens in memory only; this method writes no library file and just leaves the
    // flag set.
    library_->dirty = 1;

    const int before = count_;
    fillPartNames(this, entryList, library_, &names_, &count_, 1, 1);
    // Returning here also protects the lines below: with no rows left, keep would become -1 and be
    // used as an index.
    if (before == 1 || count_ == 0) return 1;
    // Keeps the selection in place: of five rows, deleting row 1 selects the one that moved up to
    // 1, and deleting row 4 selects row 3, now the last.
    const int keep = row < count_ ? row : count_ - 1;
    listSetCurSel(entryList, keep);
    selected_ = keep;
    setItemText(entryName, namePart(names_[keep].text).c_str());
    return 0;
}

int mgrDel::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    switch (id) {
    case entryList:
        if (code == LBN_SELCHANGE) apply(entryList);
        else if (code == LBN_DBLCLK) deleteEntry();  // deletes like the button, never closes
        return 0;
    case IDOK: return apply(IDOK) ? closeWith(*this, IDOK) : 0;
    case IDCANCEL: return closeWith(*this, IDCANCEL);
    default: return 0;
    }
}

// ---- Get Symbol Graphics -----------------------------------------------------------------------

mgrMerge::mgrMerge(genericLib* target, genericLib* source) : dlgMgr(0), target_(target), source_(source) {
    setTemplate("DLGMERGE");
}

mgrMerge::~mgrMerge() {
    freeChoices(targetNames_, targetCount_);
    freeChoices(sourceNames_, sourceCount_);
}

int mgrMerge::initDialog() {
    genericLib* shown = source_ ? source_ : target_;
    fillTargetAndSource(*this, *this, target_, source_, &targetNames_, &targetCount_, &sourceNames_, &sourceCount_);
    setItemText(entryLabel1, stringWithPath(msgLibraryLabel, libraryShown(shown, shown == target_)).c_str());
    setItemText(entryName, "");
    focusItem(entryName);
    return 0;
}

int mgrMerge::apply(int id) {
    const choiceEntry* rows = source_ ? sourceNames_ : targetNames_;
    const int count = source_ ? sourceCount_ : targetCount_;
    if (id == entryList) {
        selected_ = listCurSel(entryList);
        // Puts the whole row text into the field, suffix included, because OK compares whole
        // texts. For a row "R2 x" typing only "R2" is not enough.
        if (selected_ >= 0 && selected_ < count) setItemText(entryName, rows[selected_].text);
        return 0;
    }
    if (id != IDOK) return 0;
    // The whole typed text against the whole row texts (an AKO row with its suffix).
    char typed[100];
    getItemText(entryName, typed, sizeof typed);
    int row = -1;
    // The loop ends at the first match, and a row without text is compared as an empty string.
    for (int i = 0; i < count && row < 0; ++i)
        if (plat::equalNoCase(rows[i].text ? rows[i].text : "", typed)) row = i;
    // The second test refuses a row without a name, which an empty field could otherwise match.
    if (row < 0 || namePart(rows[row].text).empty()) {
        errorBoxId(msgPartNotFound, window);
        return 0;
    }
    if (rows[row].enabled) {
        errorBoxId(msgNameRepeated, window);
        return 0;
    }
    // Only the name before the first blank is passed on, although the comparison used the full row
    // text.
    chosen_ = namePart(rows[row].text);
    return 1;
}

int mgrMerge::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    return entryListCommand(*this, id, code, true);
}

// ---- Export Parts ------------------------------------------------------------------------------

mgrExpt::mgrExpt(symlib* library) : mgrExpt(library, nullptr, false) {}

mgrExpt::mgrExpt(genericLib* library, const char* caption, bool packages)
    : mgrParts(library, caption, nullptr), packages_(packages) {
    // The base constructor has already set "DLGPARTS", and this later call replaces it. The base
    // also gets a null name label, since entryLabel1 is the status line in this layout and not the
    // label of the name field.
    setTemplate("DLGEXPT");
}

mgrExptPkg::mgrExptPkg(pkglib* library, const char* caption) : mgrExpt(library, caption, true) {}

// Keeps the end of a long path, the part that tells folders apart. A path of 40 characters loses
// its first 11 and becomes "..." plus 29 characters, 32 in total; one of 32 is shown whole.
std::string exportFolderText(const std::string& folder) {
    constexpr std::size_t width = 32;
    return folder.size() <= width ? folder : "..." + folder.substr(folder.size() - (width - 3));
}

int mgrExpt::initDialog() {
    // With an error code given, current_path() returns an empty path on failure instead of
    // throwing, and the dialog still opens.
    std::error_code ec;
    setItemText(entryLabel3, exportFolderText(std::filesystem::current_path(ec).string()).c_str());
    if (packages_) setItemText(entryLabel2, resText(msgPkgNameLabel).c_str());
    mgrParts::initDialog();
    setItemText(entryFile, "");
    return 0;
}

int mgrExpt::apply(int id) {
    if (id == entryList) {
        selected_ = listCurSel(entryList);
        if (selected_ < 0 || selected_ >= count_) return 0;
        const std::string name = namePart(names_[selected_].text);
        setItemText(entryName, name.c_str());
        // A file name proposed from the entry name: no folder separators in it.
        std::string file = withoutParentheses(name);
        // The parentheses of a repeated name are dropped first and separators replaced next, so
        // "(A/B)" is proposed as "A_B.sym", or "A_B.pkg" for a package. The user can still change
        // it in the field.
        for (char& c : file)
            if (c == '/' || c == '\\') c = '_';
        file += packages_ ? ".pkg" : ".sym";
        setItemText(entryFile, file.c_str());
        return 0;
    }
    if (id != IDOK) return 0;
    std::string name = fieldName(*this, entryName, 100);
    if (name.empty()) {
        errorBoxId(msgNameNotSpecified, window);
        return 0;
    }
    const int row = findRow(name);
    // A marked row can be exported: its name without parentheses is looked up, and the definition
    // is the one the index returns for that bare name.
    if (row >= 0 && names_[row].enabled) name = withoutParentheses(name);
    // The name must be among the listed rows before the index is asked, so a name that only the
    // index knows is reported as not found.
    indexlib* entry = row >= 0 ? library_->index().find(name) : nullptr;
    if (!entry) {
        errorBoxId(msgPartNotFound, window);
        return 0;
    }
    char file[1024];
    getItemText(entryFile, file, sizeof file);
    if (!file[0]) {
        errorBoxId(msgNameNotSpecified, window);
        return 0;
    }
    int message = 0;
    if (fileSpec(file).isValidName(&message) == 0) {
        errorBoxIdAppend(static_cast<unsigned>(message), file);
        return 0;
    }
    libdef* definition = entry->definition;
    // A definition already in memory is written as it is. Otherwise it is loaded first, by the
    // index entry itself for a package and by the library for a symbol.
    if (!definition) {
        int rc = 0;
        if (packages_) {
            pkgdef* p = nullptr;
            if (auto* e = dynamic_cast<indexpkg*>(entry)) rc = e->load(library_, &p);
            definition = p;
        } else if (auto* symbols = dynamic_cast<symlib*>(library_)) {
            definition = symbols->loadEntry(entry, &rc);
        }
        if (!definition) {
            errorBoxIdAppend(msgInvalidFormat, packages_ ? "" : "Symbol read failed");
            return 0;
        }
    }
    // This label is the status line of the dialog and goes from "saving..." to "...done" or
    // "...error".
    setItemText(entryLabel1, "saving...");
    const int rc = definition->saveAsFile(file, library_, nullptr, packages_ ? ".pkg" : ".sym");
    if (rc) {
        setItemText(entryLabel1, "...error");
        const char* text = libraryMessageText(rc);
        // A result without a message text still names its number: 7 would give "Error 7: "
        // followed by the file name.
        errorBox(((text && *text ? std::string(text) : "Error " + std::to_string(rc) + ": ") + file).c_str(), window);
        return 0;
    }
    // Counts only files that were written. Clearing both fields below means that pressing OK again
    // without a new choice reports a missing name and does not export the same entry twice.
    ++exported;
    setItemText(entryLabel1, "...done");
    setItemText(entryName, "");
    setItemText(entryFile, "");
    return 0;  // stays open for the next entry; Close ends it
}

int mgrExpt::onCommand(int id, WPARAM code, LPARAM lParam) {
    if (busy) return dlgMgr::onCommand(id, code, lParam);
    switch (id) {
    case entryList:
        if (code == LBN_SELCHANGE) apply(entryList);
        else if (code == LBN_DBLCLK) apply(IDOK);
        return 0;
    // The result of apply() is ignored here and for a double click, so cancelling is the one
    // command in this handler that ends the dialog.
    case IDOK: apply(IDOK); return 0;
    case IDCANCEL: return closeWith(*this, IDCANCEL);
    default: return 0;
    }
}

// ---- Layouts and strings --------------------------------------------------------------------

std::vector<dialogLayout> libraryEntryLayouts() {
    // The same ids serve different purposes: entryLabel1 is the name label in Get, Copy Part and
    // Remove, the library line in Get Symbol Graphics and the status line in Export Parts. A
    // change to an id here must be matched in the initDialog() of that dialog.
    return {
        {"DLGPARTS",
         "Get",
         {{label("&Part Name:", entryLabel1), field(entryName, 32)}, {gap(), list(entryList, 32, 12)}},
         {defButton("&Edit", IDOK), button("Cancel", IDCANCEL)}},
        {"DLGCPSYM",
         "Copy Part",
         {{label("&New Part Name:", entryLabel1), field(entryName, 32)},
          {label("&Existing Part Name:", entryLabel2), field(entryExisting, 32)},
          {label("&Part:", entryLabel3), list(entryList, 32, 10)},
          {message(entryLibraryLabel, 44, 2, "Library").over(2)}},
         {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Select Lib", entrySelectLib)}},
        {"DLGDEL",
         "Remove",
         {{label("&Part Name:", entryLabel1), field(entryName, 32)}, {gap(), list(entryList, 32, 12)}},
         {defButton("&Delete", IDOK), button("&Close", IDCANCEL)}},
        {"DLGMERGE",
         "Get Symbol Graphics",
         {{label("&Part Name:"), field(entryName, 32)},
          {label("P&art:"), list(entryList, 32, 10)},
          {message(entryLabel1, 44, 2, "Library").over(2)}},
         {defButton("OK", IDOK), button("Cancel", IDCANCEL), button("&Select Lib", entrySelectLib)}},
        {"DLGEXPT",
         "Export Parts",
         {{label("&Part Name:", entryLabel2), field(entryName, 32)},
          {label("&File Name:"), field(entryFile, 32)},
          {label("Folder:"), message(entryLabel3, 32, 2)},
          {gap(), list(entryList, 32, 10)},
          {gap(), message(entryLabel1, 32, 1)}},
         {defButton("OK", IDOK), button("Close", IDCANCEL)}},
    };
}

// Some texts depend on how they are used. msgChangeNameOrOk starts with a full stop because it is
// joined to the end of msgNameInTarget, and the "%s" in msgLibraryLabel marks where
// stringWithPath() inserts the path.
void registerLibraryEntryResources(HINSTANCE instance) {
    ui::registerStrings({{msgPartNotFound, "Part not found"},
                         {msgNameRepeated, "This symbol name or alias appears previously in this library"},
                         {msgNameInTarget, "This symbol name or alias appears previously in the current library"},
                         {msgChangeNameOrOk, ".  Change new name or press OK in dialog to continue."},
                         {msgLibraryLabel, "Library: %s"},
                         {msgNewLibrary, "<new>"},
                         {msgAkoBaseDelete, "This is an AKO base part.  Press Delete in dialog to continue"},
                         {msgNameNotSpecified, "Symbol name not specified"},
                         {msgInvalidFormat, "Invalid format: "},
                         {msgRemovePackageCaption, "Remove Package Definition"},
                         {msgPkgNameLabel, "Pkg Name:"},
                         {msgNewPkgNameLabel, "New Pkg Name:"},
                         {msgExistingPkgNameLabel, "Existing Pkg Name:"},
                         {1213, "No name specified"},
                         {1212, "Spaces are not allowed in symbol or package names"}},
                        instance);
    for (const dialogLayout& l : libraryEntryLayouts()) registerLayout(l, instance);
}
