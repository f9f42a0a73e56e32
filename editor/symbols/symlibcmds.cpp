/*
 * Opens, creates, stores and saves the symbol library and companion package library that a
 * symState edits, and maintains the configured library list. An open claims the files, checks
 * autosave, loads, and then hands the libraries to the state. A save first stores the symbol being
 * edited into its library, then writes the files, and last brings other loaded copies and open
 * designs up to date. File claims, design updates and window notices pass through the one object
 * behind host(), and claims are kept per path, not per library object.
 */
#include "editor/symbols/symlibcmds.h"

#include <climits>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/draw/drawenv.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/cfgstore.h"
#include "editor/foundation/gui/commondlg.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/foundation/gui/sysenv.h"
#include "editor/foundation/nameutil.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/symlib.h"
#include "editor/symbols/symstate.h"
#include "editor/window/schwnd.h"
#include "platform/base/profile.h"
#include "platform/base/system.h"
#include "platform/ui/commdlg.h"
#include "runtime/bridgeclient.h"

namespace fs = std::filesystem;
using namespace symlibcmd;

namespace {

symLibraryHost& host() { return theSymLibraryHost(); }

HWND ownerOf(const symState* st) { return st && st->window ? st->window->window : 0; }

int showError(const symState* st, const std::string& text) { return errorBox(text.c_str(), ownerOf(st)); }

// Replaces each %s in the pattern and copies all else unchanged, so a percent sign inside the
// value is never read as a format. "Duplicate pin name (%s)." with A1 gives "Duplicate pin name
// (A1)."
std::string formatted(const char* pattern, const std::string& value) {
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            out += value;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// stat follows symbolic links, so a link to a regular file counts as one. The size is written only
// when the answer is true.
bool isRegularFile(const std::string& path, long long* size = nullptr) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (size) *size = static_cast<long long>(st.st_size);
    return true;
}

using waitCursor = symWaitCursor;
std::string filterPairs(const char* text) { return symFilterPairs(text); }

// The desktop's file chooser; "" when cancelled.
std::string chooseFile(const symState* st, bool open, const std::string& initialFolder) {
    std::vector<char> buffer(4096, '\0');
    // Must stay alive until the dialog call returns, because ofn keeps only a pointer into it.
    const std::string filter = filterPairs(fileFilter);
    OPENFILENAME ofn;
    ofn.hwndOwner = ownerOf(st);
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
    // The field takes the extension without its dot, so the pointer skips one character: ".slb" is
    // passed as "slb".
    ofn.lpstrDefExt = symbolExtension + 1;
    ofn.lpstrTitle = open ? nullptr : saveAsTitle;
    // The save dialog lets any folder through: the command checks it and says what is wrong.
    ofn.Flags =
        OFN_HIDEREADONLY | OFN_NOCHANGEDIR | (open ? OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
    const BOOL ok = open ? GetOpenFileName(&ofn) : GetSaveFileName(&ofn);
    return ok ? std::string(buffer.data()) : std::string();
}

// Takes the bridge's hold on both files (the package file only when `packageToo`); on a refusal
// shows 2610 with the refused path, lets go of what was taken and answers false.
bool claimPair(const symState* st, const std::string& symbolPath, const std::string& packagePath, bool packageToo) {
    if (!host().claimFile(symbolPath)) {
        showError(st, fileInUseText + symbolPath);
        return false;
    }
    if (packageToo && !host().claimFile(packagePath)) {
        showError(st, fileInUseText + packagePath);
        host().releaseFile(symbolPath);
        return false;
    }
    return true;
}

// packageToo must be the value that was given to claimPair, so that exactly the holds taken are
// given back.
void releasePair(const std::string& symbolPath, const std::string& packagePath, bool packageToo) {
    host().releaseFile(symbolPath);
    if (packageToo) host().releaseFile(packagePath);
}

// Copies of a file loaded elsewhere in the program (the managers' caches, the marker list).
genericLib* loadedSymbolCopy(const std::string& path, const symState* st) {
    // The last match in the manager's cache wins, and the marker list is searched only when the
    // cache has none. A match that is the state's own library is turned into null, so that callers
    // never close or delete the library being edited.
    genericLib* found = nullptr;
    for (genericLib* l : theSymbolLibraries().cache.libraries)
        if (symSamePath(l->fileName(), path)) found = l;
    if (!found)
        if (curlibs* markers = host().markerLibraries())
            for (genericLib* l : markers->libraries)
                if (symSamePath(l->fileName(), path)) found = l;
    if (found && st && found == st->library.get()) found = nullptr;
    return found;
}

// Skips the state's own package library during the search and returns the first other match. Only
// the manager's cache is searched, not the marker list.
genericLib* loadedPackageCopy(const std::string& path, const symState* st) {
    for (genericLib* l : thePackageLibraries().cache.libraries)
        if (symSamePath(l->fileName(), path) && !(st && l == st->packageLibrary.get())) return l;
    return nullptr;
}

// A stale copy goes from the lists that hold it and is deleted, unless a page of an open design
// still points into it (then it is left for the rest of the run rather than freed under the page).
void dropCopy(genericLib* copy) {
    if (!copy) return;
    if (auto* markers = host().markerLibraries()) markers->removeAll(copy);
    // The real type decides which manager lets go of the copy: anything that is not a symlib is
    // treated as a package library. The test reads the object, so it has to come before the
    // delete.
    if (dynamic_cast<symlib*>(copy)) {
        theSymbolLibraries().removeAll(copy);
    } else {
        thePackageLibraries().removeAll(copy);
    }
    if (!host().replacedCopyInUse(copy)) delete copy;
}

// A name the file system takes: no part longer than a file name may be, the whole within the
// longest path.
bool validFileName(const std::string& path) {
    // PATH_MAX counts the ending NUL and NAME_MAX does not, hence >= here and > below. Both limits
    // are in bytes, so a character of several bytes counts more than once.
    if (path.size() >= PATH_MAX) return false;
    for (const auto& part : fs::path(path))
        if (part.string().size() > NAME_MAX) return false;
    return true;
}

// A new empty symbol on the drawing area and the state's editing fields as after open or new.
void startEmptySymbol(symState* st) {
    auto* sym = new libsymdef("", nullptr, nullptr);
    sym->entry->name.clear();  // no name yet: the first store asks for one
    sym->width = 40;
    sym->height = 20;
    st->setSymbol(sym, true);
    // These three are reset together with the symbol so that nothing from the previous one carries
    // over into the new one.
    st->package.reset();
    st->currentGraphic = nullptr;
    st->lastPlacedPin = nullptr;
}

// Needs st->symbol, so startEmptySymbol comes first. Without a device the drawing is skipped and
// the fields are still set. Putting configureOffered back to 0 lets symOfferPartLibs ask again for
// the library now being edited.
void showEmptySymbol(symState* st) {
    host().updateTitle(st);
    if (drawenv* dev = st->device()) st->symbol->drawPlaced(dev, symbolAnchor(*st, st->origin), 0, 0, 0, 0);
    st->nextPinName = "pin0";
    st->nextPinNumber = "0";
    st->configureOffered = 0;
}

// Changes the current folder of the whole process, against which symNormalPath resolves relative
// paths from then on. A bare file name has no parent and changes nothing; a failure ends up in ec
// and is ignored.
void changeToFolderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty()) fs::current_path(folder, ec);
}

}  // namespace

int symReleaseOtherLibrary(genericLib* lib, symState* st) {
    if (!lib) return 0;
    const std::string path = lib->fileName();
    if (path.empty()) return 0;
    // Paths are compared, not pointers: a second copy of the edited file must not release the
    // claim, because that claim is the one the state relies on.
    if (st && st->library && symSamePath(st->library->fileName(), path)) return 0;
    host().releaseFile(path);
    const std::string plb = symCompanionPath(path);
    std::error_code ec;
    // The package file is released only if it exists on disk, in line with symOpenLibrary, which
    // claims it only when it is there.
    if (std::filesystem::exists(plb, ec)) host().releaseFile(plb);
    return 0;
}

// ---- paths --------------------------------------------------------------------------------------------

std::string symNormalPath(const std::string& path) {
    // Works on the text of the path once it is absolute and does not resolve symbolic links, so
    // two links to one file stay different. With /work as the current folder, "lib\..\a.slb"
    // becomes "/work/a.slb". If no absolute path can be made, the path is tidied as it stands.
    if (path.empty()) return path;
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    std::error_code ec;
    fs::path abs = fs::absolute(fs::path(p), ec);
    if (ec) abs = fs::path(p);
    return abs.lexically_normal().string();
}

// An empty path matches nothing, not even another empty one, so two libraries that have never been
// saved are not taken for the same file.
bool symSamePath(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    return symNormalPath(a) == symNormalPath(b);
}

// Only the last extension is replaced: "/w/amps.v2.slb" gives "/w/amps.v2.plb". An empty extension
// strips it, which symAddToPartLibs uses to get the base name for its list entry.
std::string symCompanionPath(const std::string& path, const char* extension) {
    fs::path p(path);
    p.replace_extension(extension);
    return p.string();
}

std::string symlibcmd::pinCheckQuestion(int code, const std::string& name,
                                        const std::vector<libsymdef::pinFinding>& findings) {
    // The findings are said in the question itself: nothing else shows them to the user.
    const char* found = nullptr;
    const char* remedy = nullptr;
    switch (code) {
    case 1:
        found = "Pins not integral grids from origin or not in bbox (%s).";
        remedy = "Move each pin onto the grid, or widen the bounding box round it (Graphics > BBox).";
        break;
    case 2:
        found = "Duplicate pin name (%s).";
        remedy = "Give each pin a name of its own (Part > Pin List).";
        break;
    case 4:
        found = "Duplicate pin number (%s).";
        remedy = "Give each pin a number of its own (Part > Pin List).";
        break;
    case 8:
        found = "Coincident pin connection points (%s).";
        remedy = "Move one pin of each pair: a design would join them.";
        break;
    case 16:
        found = "Pin Name (%s) not within two grid space units of its pin.";
        remedy = "Move the name next to its pin.";
        break;
    default: return std::string();
    }
    std::string text = formatted(found, name) + "\n";
    // With 10 findings the loop stops once shown is 8, and the line after it reads "... and 2
    // more." With 8 or fewer that line is left out.
    std::size_t shown = 0;
    for (const libsymdef::pinFinding& f : findings) {
        if (shown == shownFindings) break;
        text += f.detail + ".\n";
        ++shown;
    }
    if (findings.size() > shown) text += "... and " + std::to_string(findings.size() - shown) + " more.\n";
    return text + remedy + "\nContinue save?";
}

// ---- open and new -----------------------------------------------------------------------------------

int symOpenLibrary(symState* st, genericLib** out, const char* pathArg) {
    // Cleared before anything can fail, so the caller finds null after each unsuccessful return.
    if (out) *out = nullptr;
    std::string path = pathArg ? pathArg : "";
    if (path.empty()) {
        if (st && st->library) st->library->closeFile();
        path = chooseFile(st, true, plat::currentFolder() + "/");
        if (path.empty()) return 1;
    }
    if (!isRegularFile(path)) {
        showError(st, cannotOpenText + path);
        return msgCannotOpen;
    }
    path = symNormalPath(path);
    // Asked only when the state itself is to take the library. Cancel or a failed save stops here,
    // before release(), with the state's libraries still in place.
    if (!out && st) {
        if (symAskSavePart(st, 0) || symAskSaveLibrary(st, 0)) return 1;
        st->release();
    }
    const std::string packagePath = symCompanionPath(path);
    // Determined once and reused, so that the claim and the releases below agree on whether the
    // package file is held, even if the file appears or vanishes in between.
    const bool packageExists = isRegularFile(packagePath);
    // The state's own library (an out-pointer open of the file being edited) is claimed already.
    const bool claim = !(st && st->library && symSamePath(st->library->fileName(), path));
    if (claim) {
        if (!claimPair(st, path, packagePath, packageExists)) return msgFileInUse;
        // Runs while the files are held and before anything is read from them. A nonzero answer
        // ends the open, and the claims just taken are given back.
        if (host().autosaveCheck(path, packagePath) != 0) {
            releasePair(path, packagePath, packageExists);
            return 1;
        }
    }
    // Held by a local owner until the load has succeeded, so a failed load frees the library on
    // return and neither the state nor the caller ever sees it half loaded.
    auto lib = std::make_unique<symlib>();
    int rc = 0;
    {
        waitCursor wait;
        rc = lib->load(path);
    }
    if (rc != 0) {
        host().libraryLoadFailed(path, rc, lib->reports());
        if (claim) releasePair(path, packagePath, packageExists);
        return rc;
    }
    // The claims stay in force for the caller; symReleaseOtherLibrary is the function that gives
    // them back. The package library is not loaded on this route, and neither the recent-file list
    // nor the current folder changes.
    if (out) {
        *out = lib.release();
        return 0;
    }
    if (!st) {
        if (claim) releasePair(path, packagePath, packageExists);
        return msgInitError;
    }
    host().addRecentFile(path);
    st->library = std::move(lib);
    startEmptySymbol(st);
    // A package file that is missing, of zero length or unreadable does not fail the open: the
    // state then gets an empty package library. After a load error the object is replaced by a new
    // one, so nothing partly read is kept.
    auto pkg = std::make_unique<pkglib>();
    long long size = 0;
    if (isRegularFile(packagePath, &size) && size > 0) {
        waitCursor wait;
        if (const int failed = pkg->load(packagePath); failed != 0) {
            host().libraryLoadFailed(packagePath, failed, pkg->reports());
            pkg = std::make_unique<pkglib>();
        }
    }
    // An empty package library in place of an empty or unreadable file stands on that file, so
    // that the file's claim goes with the library and a save writes there.
    if (packageExists && pkg->fileName().empty()) pkg->openFile(packagePath, "rb");
    st->packageLibrary = std::move(pkg);
    if (!st->library || !st->symbol) {
        showError(st, initErrorText);
        return msgInitError;
    }
    changeToFolderOf(path);
    showEmptySymbol(st);
    return 0;
}

int symNewLibrary(symState* st, int ask) {
    if (!st) return msgInitError;
    if (ask && (symAskSavePart(st, 0) || symAskSaveLibrary(st, 0))) return 0;
    st->release();
    st->library = std::make_unique<symlib>();
    st->packageLibrary = std::make_unique<pkglib>();
    startEmptySymbol(st);
    // Without a window there is no title to update and nothing to draw, so only the fields that
    // showEmptySymbol sets are set here. The two places have to be kept alike.
    if (st->window) {
        showEmptySymbol(st);
    } else {
        st->nextPinName = "pin0";
        st->nextPinNumber = "0";
        st->configureOffered = 0;
    }
    return 0;
}

// ---- storing and saving -----------------------------------------------------------------------------

int symStoreSymbol(symState* st) {
    // An unmodified symbol counts as success, so both save commands can call this without checking
    // first.
    if (!st || !st->symbol || !st->symbolModified() || !st->library) return 0;
    libsymdef* sym = st->symbol;
    if (!sym->entry || sym->entry->name.empty()) {
        // The library's index cannot hold a name with a blank in it (the file would not read back):
        // such a name is refused with its reason and asked again.
        for (;;) {
            mgrEdit1 ask(symbolNamePrompt, saveAsTitle, "", 81, 0);
            // Cancel and an empty answer both end the store with 1, and a save that called it
            // stops there before writing.
            if (ask.runModalHwnd(ownerOf(st)) != IDOK || !ask.text() || !*ask.text()) return 1;
            if (const int refused = checkName(ask.text())) {
                errorBoxIdAppend(static_cast<unsigned>(refused), ask.text());
                continue;
            }
            if (!sym->entry) return 1;
            sym->entry->rename(ask.text(), st->library.get());
            break;
        }
    }
    if (!sym->entry || sym->entry->name.empty()) return 1;
    std::string name;
    std::vector<libsymdef::pinFinding> findings;
    // A code that has no question, such as 0, gives an empty text and the store goes on without
    // asking. Any answer but Yes returns before the library has been touched.
    const int code = sym->checkPins(cfg_GRIDSIZE.value, &name, &findings);
    if (const std::string text = pinCheckQuestion(code, name, findings); !text.empty()) {
        if (askYesNo(warningCaption, text.c_str(), ownerOf(st), 1) != answerYes) return 1;
    }
    const int rc = sym->saveAsFile(nullptr, st->library.get(), nullptr, ".sym");
    // Said before rc is looked at, so it also happens after a store that failed.
    host().recentPartsStale();
    if (rc != 0) {
        showError(st, "Error " + std::to_string(rc) + " storing symbol " + sym->entry->name);
        return rc;
    }
    // The library's entry of that name holds the symbol from now on. A symbol stored under the
    // name of an entry the library already had gave its body to that entry: the symbol takes the
    // entry's place and the definition it held before goes.
    indexlib* held = st->library->index().find(sym->entry->name);
    // Example: a symbol with its own entry is stored as R1 while the library already has an R1.
    // From here on sym must use the library's entry, and both its former entry and the old R1
    // definition have to be disposed of.
    if (held && held != sym->entry) {
        libdef* before = held->definition;
        indexlib* own = sym->entry;
        // The former entry stops pointing at sym before it may be deleted, and it is deleted only
        // when the flag says the symbol owns it. The flag is then cleared, because the entry sym
        // now uses belongs to the library.
        own->definition = nullptr;
        if (sym->flags & libdef::flagOwnsEntry) delete own;
        sym->entry = held;
        sym->flags &= ~static_cast<unsigned>(libdef::flagOwnsEntry);
        held->definition = sym;
        // The old definition is cut loose from the entry before it is deleted, since that entry
        // now serves sym. The second test guards against deleting sym itself when the entry
        // already pointed to it.
        if (before && before != sym) {
            before->entry = nullptr;
            delete before;
        }
    }
    // Once the library's entry points at the symbol, the state gives up its ownership, so that the
    // symbol does not have two owners.
    if (sym->entry && sym->entry->definition == sym) st->ownsSymbol = false;
    return 0;
}

// previous_ stays -1 when there is no cursor manager, which tells the destructor to leave the
// cursor alone. A hidden cursor that was shown here is not hidden again afterwards.
symWaitCursor::symWaitCursor() {
    if (cursorMgr* c = cursorMgr::current()) {
        if (!c->isVisible()) c->show();
        previous_ = c->setKind(curWait);
    }
}

// The manager is looked up anew, as it may have gone since the constructor ran. Nested scopes
// unwind in order: the inner one puts back the wait cursor, the outer one the original.
symWaitCursor::~symWaitCursor() {
    if (cursorMgr* c = cursorMgr::current(); c && previous_ >= 0) c->setKind(previous_);
}

// "Text|*.txt|" becomes Text, NUL, *.txt, NUL, and the added NUL forms the double NUL that ends
// the chooser's list. The result holds NULs inside, so copying it as a C string would keep only
// the first piece.
std::string symFilterPairs(const char* text) {
    std::string out = text;
    for (char& c : out)
        if (c == '|') c = '\0';
    out.push_back('\0');
    return out;
}

genericLib* symLoadedLibraryCopy(const std::string& path, const symState* st) { return loadedSymbolCopy(path, st); }
void symDropLibraryCopy(genericLib* copy) { dropCopy(copy); }

int symReplaceLoadedLibraries(symState*, genericLib* oldSymbols, genericLib* oldPackages) {
    const int rc = host().replaceLoadedLibraries(oldSymbols, oldPackages);
    host().recentPartsStale();
    return rc;
}

int symSaveLibrary(symState* st) {
    if (!st || !st->library) return symSaveLibraryAs(st);
    // A library without a file name has nowhere to be written, so Save As has to ask for one.
    if (st->library->fileName().empty()) return symSaveLibraryAs(st);
    // Comes before libraryModified() is asked below, so that the answer takes the symbol just
    // stored into account.
    if (int rc = symStoreSymbol(st)) return rc;
    waitCursor wait;
    const std::string path = st->library->fileName();
    genericLib* symbolCopy = nullptr;
    genericLib* packageCopy = nullptr;
    int rc = 0;
    bool wrote = false;
    if (st->libraryModified()) {
        symbolCopy = loadedSymbolCopy(path, st);
        // The copy closes its file before that file is rewritten. The object itself must live on
        // until symReplaceLoadedLibraries has received it as the old library; only then may
        // dropCopy delete it.
        if (symbolCopy) symbolCopy->closeFile();
        host().recentPartsStale();
        rc = st->library->rewrite();
        wrote = true;
    }
    std::string failedPath = path;
    // The package file is written only after the symbol file succeeded or needed no writing.
    // failedPath moves along with the file being written, so that the error message names the
    // right one.
    if (rc == 0 && st->packageLibrary && st->packageLibrary->mode == genericLib::modeBodyAttached) {
        std::string packagePath = st->packageLibrary->fileName();
        // A package library that has no file yet takes the companion name of the symbol library,
        // and that name is claimed before anything is written to it.
        if (packagePath.empty()) {
            packagePath = symCompanionPath(path);
            if (!host().claimFile(packagePath)) {
                showError(st, fileInUseText + packagePath);
                return 1;
            }
        } else {
            packageCopy = loadedPackageCopy(packagePath, st);
            if (packageCopy) packageCopy->closeFile();
        }
        failedPath = packagePath;
        rc = st->packageLibrary->rewriteTo(packagePath);
        wrote = true;
    }
    if (!wrote) host().showStatus(notModifiedText);
    // Reached only when the writes succeeded. A failure while updating the designs is shown but
    // does not turn the save into a failed one, because the files are already on disk. The rename
    // scope lasts to the end of this block and so spans the replacement.
    if (rc == 0 && (symbolCopy || packageCopy)) {
        const pinRenameScope renames(st->pinRenames);
        if (int r = symReplaceLoadedLibraries(st, symbolCopy, packageCopy))
            showError(st, "Error " + std::to_string(r) + " updating the open designs");
        dropCopy(symbolCopy);
        dropCopy(packageCopy);
    }
    // The renames are kept when a write fails, so that a repeated save can still apply them to the
    // open designs.
    if (rc == 0) st->pinRenames.clear();
    if (rc != 0) {
        showError(st, "Error " + std::to_string(rc) + " writing " + failedPath);
        host().showMessageList();
        return 1;
    }
    host().updateTitle(st);
    symOfferPartLibs(st);
    return 0;
}

int symSaveLibraryAs(symState* st) {
    // Nothing to save is not a save.
    if (!st || !st->library) return 1;
    // Both old names are noted now, because the libraries take on their new files further down and
    // the old claims are released by path at the end.
    const std::string oldPath = st->library->fileName();
    const std::string oldPackagePath = st->packageLibrary ? st->packageLibrary->fileName() : std::string();
    st->library->closeFile();
    std::string path = chooseFile(st, false, plat::currentFolder() + "/");
    if (path.empty()) return 1;
    if (!validFileName(path)) {
        showError(st, errorText + std::string(" ") + path);
        return 1;
    }
    // A name without an extension gets one, "amps" becoming "amps.slb", while "amps.lib" is kept
    // as typed. This precedes normalising and the companion path, so that both work on the final
    // name.
    if (fs::path(path).extension().empty()) path += symbolExtension;
    path = symNormalPath(path);
    {
        std::error_code ec;
        const fs::path folder = fs::path(path).parent_path();
        if (!fs::is_directory(folder, ec)) {
            showError(st, noDirectoryText + path);
            return 1;
        }
    }
    const std::string packagePath = symCompanionPath(path);
    // When saving over the pair being edited, its claims are neither taken again nor released on
    // failure; letGoOfNew tests the same value for that reason.
    const bool samePair = symSamePath(path, oldPath);
    // The pair being edited is held already; the new pair is claimed before anything is written.
    if (!samePair && !claimPair(st, path, packagePath, true)) return 1;
    auto letGoOfNew = [&] {
        if (!samePair) releasePair(path, packagePath, true);
    };

    waitCursor wait;
    // Looked up and closed before saveAs writes to this path. It may be a library from elsewhere
    // in the program whose file the user chose to overwrite.
    genericLib* symbolCopy = loadedSymbolCopy(path, st);
    if (symbolCopy) symbolCopy->closeFile();
    if (int rc = symStoreSymbol(st)) {
        letGoOfNew();
        return rc;
    }
    // The symbol library is first copied to the new name (the library itself stays on its old
    // file), then the package library is written there, and only then does the symbol library
    // move to its new file: a failure on the way leaves the edited pair on the old files.
    std::error_code ec;
    // Remembered so that a failed package write can remove a symbol file that this save created,
    // while a file that was there beforehand is left in place.
    const bool symbolFileWasThere = fs::exists(path, ec);
    int rc = st->library->saveAs(path);
    std::string failedPath = path;
    genericLib* packageCopy = nullptr;
    // Unlike in symSaveLibrary, the package library's mode does not matter here: the new name
    // needs its package file even when no package has changed.
    if (rc == 0 && st->packageLibrary) {
        packageCopy = loadedPackageCopy(packagePath, st);
        if (packageCopy) packageCopy->closeFile();
        failedPath = packagePath;
        rc = st->packageLibrary->rewriteTo(packagePath);
        if (rc != 0 && !symbolFileWasThere) fs::remove(path, ec);
    }
    if (rc == 0) {
        failedPath = path;
        rc = st->library->rewriteTo(path);
    }
    if (rc != 0) {
        showError(st, "Error " + std::to_string(rc) + " writing " + failedPath);
        host().showMessageList();
        // The old pair stays the edited one, held as before; the new names are let go.
        letGoOfNew();
        return 1;
    }
    changeToFolderOf(path);
    if (symbolCopy || packageCopy) {
        const pinRenameScope renames(st->pinRenames);
        if (int r = symReplaceLoadedLibraries(st, symbolCopy, packageCopy))
            showError(st, "Error " + std::to_string(r) + " updating the open designs");
        dropCopy(symbolCopy);
        dropCopy(packageCopy);
    }
    st->pinRenames.clear();
    // Only now, with the new pair safely written, does the old pair go.
    if (!samePair) {
        if (!oldPath.empty()) host().releaseFile(oldPath);
        // The package path can stay the same while the symbol path changes: "/w/a.lib" saved as
        // "/w/a.slb" has "/w/a.plb" both times. Releasing it then would give up the claim on a
        // file still being edited.
        if (!oldPackagePath.empty() && !symSamePath(oldPackagePath, packagePath)) host().releaseFile(oldPackagePath);
    }
    symOfferPartLibs(st);
    host().updateTitle(st);
    if (!host().setDocumentPath(st, path)) host().addRecentFile(path);
    return 0;
}

// ---- the questions ------------------------------------------------------------------------------------

namespace {
// No means go on without saving and gives 0. Yes runs the full symSaveLibrary even when the
// question was about a single part, and a save that did not succeed stops the caller just as
// Cancel does.
int askSave(symState* st, int yesNo, const std::string& text) {
    const int answer = yesNo ? askYesNo(editorCaption, text.c_str(), ownerOf(st), 1)
                             : askYesNoCancel(editorCaption, text.c_str(), ownerOf(st), 1);
    if (answer == IDCANCEL) return 1;
    if (answer == answerYes) return symSaveLibrary(st) != 0 ? 1 : 0;
    return 0;
}
}  // namespace

int symAskSavePart(symState* st, int yesNo) {
    if (!st || !st->symbolModified()) return 0;
    const std::string name = st->symbol->entry ? st->symbol->entry->name : std::string();
    return askSave(st, yesNo, formatted(savePartQuestion, name));
}

int symAskSaveLibrary(symState* st, int yesNo) {
    if (!st) return 0;
    // The same test by which symSaveLibrary decides to write the package file. The two must stay
    // alike, or the question would be asked about packages that Yes then does not write.
    const bool packagesModified = st->packageLibrary && st->packageLibrary->mode == genericLib::modeBodyAttached;
    if (!st->libraryModified() && !packagesModified) return 0;
    const std::string path = st->library ? st->library->fileName() : std::string();
    return askSave(st, yesNo, formatted(saveLibraryQuestion, path));
}

// ---- the configured library list ----------------------------------------------------------------------

int symLibraryInOpenDesign(const std::string& path) { return host().libraryInOpenDesign(path); }

void symOfferPartLibs(symState* st) {
    if (!st || !st->library || st->configureOffered) return;
    const std::string path = st->library->fileName();
    if (path.empty()) return;
    for (genericLib* l : theSymbolLibraries().libraries)
        if (symSamePath(l->fileName(), path)) return;
    if (curlibs* markers = host().markerLibraries())
        for (genericLib* l : markers->libraries)
            if (symSamePath(l->fileName(), path)) return;
    if (symLibraryInOpenDesign(path)) return;
    // Set only when the question is really about to be asked, so the returns above leave a later
    // save free to offer. Set before the answer is known, so a No is not followed by the same
    // question at the next save.
    st->configureOffered = 1;
    if (askYesNo(configureCaption, configureQuestion, ownerOf(st), 1) != answerYes) return;
    symAddToPartLibs(path, st->packageLibrary ? symCompanionPath(path) : std::string());
}

void symAddToPartLibs(std::string symbolPath, std::string packagePath) {
    symbolPath = symNormalPath(symbolPath);
    for (genericLib* l : theSymbolLibraries().libraries)
        if (symSamePath(l->fileName(), symbolPath)) return;
    // Read and written as the library loader reads the list at start-up.
    const std::string settings = cfgStore::activeSettingsPath();
    std::vector<std::string> entries;
    // Keys run LIB1, LIB2 and so on, and the first missing or empty one ends the list, so entries
    // behind a gap are not read.
    for (int i = 1;; ++i) {
        char value[1025] = {};
        const std::string key = "LIB" + std::to_string(i);
        if (!GetPrivateProfileString(partLibsSection, key.c_str(), "", value, sizeof value, settings.c_str()) ||
            !*value)
            break;
        entries.push_back(value);
    }
    long long size = 0;
    // A package file that is absent or of zero length is left out, both from the entry's text and
    // from the package libraries loaded below.
    const bool withPackages = !packagePath.empty() && isRegularFile(packagePath, &size) && size > 0;
    const std::string base = symCompanionPath(symbolPath, "");
    char entry[1200];
    // "/w/amps.slb" with a filled package file beside it gives "/w/amps" in quotes followed by
    // [.slb, .plb]; without one only [.slb] follows.
    std::snprintf(entry, sizeof entry, withPackages ? "\"%s\"  [.slb, .plb]" : "\"%s\"  [.slb]", base.c_str());
    // The new library goes to the front, so each older entry moves up one number, LIB1 becoming
    // LIB2. That is why all the keys are written again and not just one.
    entries.insert(entries.begin(), entry);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string key = "LIB" + std::to_string(i + 1);
        WritePrivateProfileString(partLibsSection, key.c_str(), entries[i].c_str(), settings.c_str());
    }

    symlibmgr& symbols = theSymbolLibraries();
    // A copy that is already loaded is used again; otherwise one is loaded and handed to the
    // cache. If that load fails, the settings entry stays and only the list in memory goes without
    // the library.
    genericLib* lib = symbols.findLoaded(symbolPath);
    if (!lib) {
        auto made = std::make_unique<symlib>();
        if (made->load(symbolPath) == 0) {
            lib = made.release();
            symbols.addToCache(lib);
        }
    }
    // Put first, to match its place as LIB1 in the settings.
    if (lib) symbols.libraries.insert(symbols.libraries.begin(), lib);
    if (withPackages) {
        pkglibmgr& packages = thePackageLibraries();
        // The package library may be listed already although the symbol library was not, so it has
        // a check of its own against being added twice.
        if (!packages.containsFile(packagePath)) {
            genericLib* pkg = packages.findLoaded(packagePath);
            if (!pkg) {
                auto made = std::make_unique<pkglib>();
                if (made->load(packagePath) == 0) {
                    pkg = made.release();
                    packages.addToCache(pkg);
                }
            }
            if (pkg) packages.libraries.insert(packages.libraries.begin(), pkg);
        }
    }
    // Comes after both lists have been changed, so that the reload works with the new libraries in
    // place. An error is shown, but the additions to the list stay.
    if (int rc = host().reloadChangedSymbols())
        errorBox(("Error " + std::to_string(rc) + " reloading symbols").c_str(), 0);
    host().libraryPathChanged();
}
