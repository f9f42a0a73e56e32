// Library change propagation over the open designs (see libchange.h).
#include "editor/document/libchange.h"

#include <strings.h>

#include <algorithm>

#include "editor/document/designlookup.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/libraries/liblist.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/symlib.h"
#include "editor/model/editcommand.h"
#include "editor/model/symitems.h"
#include "runtime/pathname.h"

namespace {

// Libraries a page could not let go of (an item whose symbol is missing with no "UNKNOWN" to
// stand in keeps its old definition): kept until the process ends rather than deleted under it.
std::vector<genericLib*>& keptLibraries() {
    static auto* kept = new std::vector<genericLib*>;  // never destroyed, as what it holds
    return *kept;
}

// Adds `lib` to `list` unless it is null or already there (a library must be deleted once).
void addOnce(std::vector<genericLib*>* list, genericLib* lib) {
    if (list && lib && std::find(list->begin(), list->end(), lib) == list->end()) list->push_back(lib);
}

int unresolvedPages = 0;  // pages left with an old definition by the last reloadChangedSymbols

// A new library object of a file takes the old one's place in the manager's lists; the manager
// owns it. The old object, or null when the manager had none of that file.
template <class Manager>
genericLib* swapIn(Manager& mgr, genericLib* fresh) {
    const std::string file = fresh->fileName();
    genericLib* old = mgr.cache.findByFileName(file);
    if (!old) old = mgr.findByFileName(file);
    mgr.replaceSameFile(fresh);
    auto& owned = mgr.cache.libraries;
    if (std::find(owned.begin(), owned.end(), fresh) == owned.end()) mgr.addToCache(fresh);
    return old;
}

int ask(openDesigns& shell, cfgbool& setting, int message, const char* text) {
    int checked = 0;
    const int result = shell.askDontShowAgain(message, text, &checked);
    // The box checked turns the question off, unchecked on; setValue marks a real change.
    setting.setValue(checked ? 0 : 1);
    return result == 2 ? 0 : 1;
}

}  // namespace

int refreshPageSymbols(openDesigns& shell, schematic& design, page* pg) {
    if (!pg) return 0;
    // The items' symbols may change below without an edit step.
    pg->touch();
    designLibraryLookup source(design, shell.markerLibraries());
    int result = 0, changed = 0;
    auto each = [&](pageItemList& list) {
        std::vector<basepart*> items;
        pageItemListIter it(list);
        for (schitem* item = it.first(); item; item = it.next())
            if (!item->isSuperseded()) items.push_back(static_cast<basepart*>(item));
        // An item may be replaced on the page by one of another class while it is looked up.
        for (basepart* item : items) {
            const int rc = item->resolveSymbolFrom(&source, pg, 1);
            if (rc == msgSymbolChanged || rc == msgSymbolTypeChanged) changed = 1;
            else if (rc == msgNoUnknownSymbol) ++unresolvedPages;
            if (rc && rc != msgSymbolChanged && !result) result = rc;
        }
    };
    each(pg->parts);
    each(pg->ports);
    if (!changed) return result;
    // Earlier versions of the items refer to the definitions that are about to go.
    editCommand::commitFlagged(pg);
    pg->clearHistory();
    return msgSymbolChanged;
}

int reloadChangedSymbols(openDesigns& shell) {
    shell.markLibrariesChanged();
    unresolvedPages = 0;
    const std::vector<schematic*> designs = shell.designs();
    int result = 0;
    for (schematic* d : designs)
        if (int rc = d->reloadLibraries(); rc && !result) result = rc;
    int changed = 0;
    for (schematic* d : designs) {
        for (auto& record : d->pageLocations) {
            if (!record->pg) continue;
            const int rc = refreshPageSymbols(shell, *d, record->pg);
            if (rc == msgSymbolChanged) changed = 1;
            else if (rc && !result) result = rc;
        }
    }
    if (changed) {
        // Only loaded pages are shown; a page read later takes the new definitions as it is read.
        result = 0;
        for (schematic* d : designs)
            for (auto& record : d->pageLocations)
                if (record->pg) shell.invalidateWindowsShowing(record->pg);
    }
    shell.refreshWindows();
    if (int rc = shell.resyncWindows(); rc && !result) result = rc;
    return result == msgSymbolChanged ? 0 : result;
}

int librariesChanged(openDesigns& shell, retiredLibraries* retired) {
    shell.showStatus(msgUpdatingDesigns);
    closeLibraryFiles(nullptr);
    const int result = reloadChangedSymbols(shell);
    shell.showStatus(0);
    if (retired) {
        for (genericLib* lib : *retired) {
            if (unresolvedPages) keptLibraries().push_back(lib);
            else delete lib;
        }
        retired->clear();
    }
    return result;
}

int reloadLibraryFiles(genericLib* symbols, genericLib* packages, int* changed, retiredLibraries* retired,
                       curlibs* markers) {
    if (changed) *changed = 0;
    std::unique_ptr<symlib> newSymbols;
    std::unique_ptr<pkglib> newPackages;
    // Both are read before either replaces anything: a library that cannot be read leaves the
    // old ones in place.
    if (symbols) {
        newSymbols = std::make_unique<symlib>();
        if (int rc = newSymbols->load(symbols->fileName())) return rc;
    }
    if (packages) {
        newPackages = std::make_unique<pkglib>();
        if (int rc = newPackages->load(packages->fileName())) return rc;
    }
    if (newSymbols) {
        genericLib* fresh = newSymbols.release();
        if (genericLib* old = swapIn(theSymbolLibraries(), fresh)) {
            if (changed) *changed = 1;
            addOnce(retired, old);
            if (markers) markers->replaceSameFile(fresh);
        }
    }
    if (newPackages) {
        genericLib* fresh = newPackages.release();
        if (genericLib* old = swapIn(thePackageLibraries(), fresh)) {
            if (changed) *changed = 1;
            addOnce(retired, old);
        }
    }
    return 0;
}

int libraryFileChanged(openDesigns& shell, const std::string& path, int* changed, retiredLibraries* retired) {
    if (changed) *changed = 0;
    curlibs* markers = shell.markerLibraries();
    genericLib* symbols = theSymbolLibraries().cache.findByFileName(path);
    if (!symbols) symbols = theSymbolLibraries().findByFileName(path);
    if (!symbols && markers) symbols = markers->findByFileName(path);
    genericLib* packages = thePackageLibraries().cache.findByFileName(path);
    if (!packages) packages = thePackageLibraries().findByFileName(path);
    if (!symbols && !packages) return 0;
    return reloadLibraryFiles(symbols, packages, changed, retired, markers);
}

int libraryFileDeleted(openDesigns& shell, const std::string& path, int* changed, retiredLibraries* retired) {
    if (changed) *changed = 0;
    curlibs* markers = shell.markerLibraries();
    symlibmgr& symbolMgr = theSymbolLibraries();
    pkglibmgr& packageMgr = thePackageLibraries();
    // The manager's current list first, then the marker list, then any other library the
    // manager holds (a design's own): only the marker list's own case does not mark a change by
    // itself.
    genericLib* symbols = symbolMgr.findByFileName(path);
    bool symbolFound = symbols != nullptr;
    if (!symbols && markers) symbols = markers->findByFileName(path);
    if (!symbols) symbolFound = (symbols = symbolMgr.cache.findByFileName(path)) != nullptr;
    if (symbols) {
        // Out of every list that could still reach it: the library is deleted afterwards.
        symbolMgr.removeAll(symbols);
        if (markers) markers->removeAll(symbols);
        symbols->closeFile();
        addOnce(retired, symbols);
        if (symbolFound && changed) *changed = 1;
    }
    genericLib* packages = packageMgr.findByFileName(path);
    if (!packages) packages = packageMgr.cache.findByFileName(path);
    if (packages) {
        packageMgr.removeAll(packages);
        packages->closeFile();
        addOnce(retired, packages);
        if (changed) *changed = 1;
    }
    const std::vector<schematic*> designs = shell.designs();
    for (schematic* d : designs) d->removeLibraries(symbols, packages);
    if (!designs.empty() && (symbols || packages) && changed) *changed = 1;
    return 0;
}

int libraryEdited(openDesigns& shell, genericLib* symbols, genericLib* packages) {
    int changed = 0;
    retiredLibraries retired;
    int result = reloadLibraryFiles(symbols, packages, &changed, &retired, shell.markerLibraries());
    if (result) {
        shell.markLibrariesChanged();
        return result;
    }
    // The replaced libraries go once no page refers to them; the objects the caller handed in
    // stay its own.
    retired.erase(std::remove_if(retired.begin(), retired.end(),
                                 [&](genericLib* lib) { return lib == symbols || lib == packages; }),
                  retired.end());
    if (changed) result = librariesChanged(shell, &retired);
    for (genericLib* lib : retired) delete lib;
    shell.markLibrariesChanged();
    return result;
}

int pagesLeftOnOldDefinitions() { return unresolvedPages; }

void keepLibraryForTheRun(genericLib* lib) { addOnce(&keptLibraries(), lib); }

int libraryListChanged(openDesigns& shell) {
    if (shell.takeListsNeedRebuild()) {
        theSymbolLibraries().libraries.clear();
        thePackageLibraries().libraries.clear();
        if (curlibs* markers = shell.markerLibraries()) markers->libraries.clear();
    }
    int reported = shell.reloadLibraryLists();
    if (int rc = reloadChangedSymbols(shell)) reported |= shell.reportError(rc);
    if (reported) shell.raiseViewer();
    return 0;
}

int closeLibraryFiles(const char*) {
    theSymbolLibraries().closeAllFiles();
    thePackageLibraries().closeAllFiles();
    return 0;
}

void notifyLibPathChanged(openDesigns& shell) { shell.updateLibraryPath(cfgStore::activeSettingsPath()); }

int isLibraryInSymbolEditor(openDesigns& shell, const char* path) {
    const std::string open = shell.symbolEditorLibrary();
    return !open.empty() && path && strcasecmp(open.c_str(), path) == 0 ? 1 : 0;
}

static int filesRequest(openDesigns& shell, const std::vector<std::string>& files,
                        int (*each)(openDesigns&, const std::string&, int*, retiredLibraries*)) {
    retiredLibraries retired;
    int any = 0, result = 0;
    for (const std::string& file : files) {
        int changed = 0;
        if (int rc = each(shell, file, &changed, &retired); rc && !result) result = rc;
        any |= changed;
    }
    if (any) {
        if (int rc = librariesChanged(shell, &retired); rc && !result) result = rc;
    } else {
        // Nothing to refresh: what was taken out of use refers to no page.
        for (genericLib* lib : retired) delete lib;
    }
    return result;
}

int libraryFilesChangedRequest(openDesigns& shell, const std::vector<std::string>& files) {
    return filesRequest(shell, files, libraryFileChanged);
}

int libraryFilesDeletedRequest(openDesigns& shell, const std::vector<std::string>& files) {
    return filesRequest(shell, files, libraryFileDeleted);
}

int confirmIrreversible(openDesigns& shell) {
    if (!cfg_WarnUndoRedo.value) return 1;
    return ask(shell, cfg_WarnUndoRedo, msgIrreversible, "This operation cannot be undone.\r\nContinue?");
}

int confirmLoseUndo(openDesigns& shell, page* editedPage) {
    if (!cfg_WarnUndoRedoLoseUndo.value) return 1;
    if (editedPage && editedPage->currentStamp >= 2)
        return ask(shell, cfg_WarnUndoRedoLoseUndo, msgLosesUndo,
                   "This operation cannot be undone and undo information will be lost.\r\nContinue?");
    return confirmIrreversible(shell);
}

int confirmLibraryEdit(openDesigns& shell) {
    if (!cfg_WarnUndoRedoSymlib.value) return 1;
    return ask(shell, cfg_WarnUndoRedoSymlib, msgLibraryEditLosesUndo,
               "Making changes to a library used by any displayed pages will result in undo/redo information "
               "being lost.  Continue?");
}
