/*
 * Keeps the file items of one workspace directory and runs the client's operations over them.
 * Opening resolves the directory, registers the new workspace and scans it; the scan feeds each
 * listed file to addItem, which finds, refreshes or creates its item. The main list stays sorted
 * by locality and folded path, and two indexes beside it must change whenever it does. Library
 * items live in a separate, unindexed list. Queries hand out new lists that point to items the
 * workspace still owns, so prune or deleting the workspace leaves such pointers dangling.
 */
#include "workspace/engine/workspace.h"

#include <algorithm>
#include <set>

#include "platform/base/nocase.h"
#include "workspace/engine/library.h"
#include "workspace/engine/operations.h"
#include "workspace/engine/paths.h"
#include "workspace/engine/subgroups.h"

namespace {

// Insertion, lookup and erasure in both indexes go through this same folding; a key built any
// other way would miss its entry. Letters outside ASCII are left as they are, so two paths
// differing in the case of such a letter stay two keys.
std::string folded(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = plat::foldAsciiCase(c);
    return out;
}

// Locality compares first and the path only breaks ties, so items of one locality stand together
// in the main list, ordered by path within the group.
std::pair<int, std::string> orderKey(fileItem* item) { return {item->getLocality().value(), folded(item->getPath())}; }

// Repeats the resolving steps of openWorkspaceAt, so a workspace constructed directly also holds a
// long-form path ending in a separator. A null directory is treated as an empty string.
std::string workspaceDirectory(const char* directory) {
    std::string p = directory ? directory : "";
    normalizePath(p, true);
    std::string longForm;
    getLongPathForm(p, longForm);
    appendPathSeparator(longForm);
    return longForm;
}

workspace* openWorkspaceAt(DME_Status& status, const char* given, bool create) {
    if (!given || !*given) {
        status = DME_Status::NoPathGiven;
        return nullptr;
    }
    status = DME_Status::NoError;
    // The path is made a full path first: the engine never depends on (or changes) the process's
    // current folder.
    std::string p = given;
    normalizePath(p, true);
    std::string dir;
    getLongPathForm(p, dir);
    // Given C:/work/kelbor.mdf, the file name matches in any letter case and the directory becomes
    // C:/work. This comes before the separator is appended, while the last part can still be read
    // as a file name.
    if (plat::equalNoCase(fileNamePart(dir), "kelbor.mdf")) dir = directoryPart(dir);
    appendPathSeparator(dir);
    if (!isDirectoryPath(dir)) {
        if (create) createDirectoryPath(dir);
        // The directory is tested again instead of relying on a result from the creation, so a
        // creation that failed ends here as DirectoryNotFound.
        if (!isDirectoryPath(dir)) {
            status = DME_Status::DirectoryNotFound;
            return nullptr;
        }
    }
    auto* ws = new DesignWorkspace(dir.c_str());
    // Registration happens here and not in the constructor, while the destructor takes the
    // workspace out again. The caller therefore closes a workspace simply by deleting it.
    openWorkspaces().push_back(ws);
    ws->scan();
    return ws;
}

// An item already listed: it takes the entry of its file when one was found (`data`).
fileItem* takeFindData(fileItem* found, const WIN32_FIND_DATAA* data) {
    // Without an entry the item keeps both its old data and its present flag; a plain lookup
    // through addItem or addLibraryItem changes nothing.
    if (data) {
        auto* item = static_cast<DesignFileItem*>(found);
        item->setFindData(*data);
        item->setPresent(true);
    }
    return found;
}

// The entry of the file for a new item: the one found (`data`), else the file system's; a file
// that is not there (or is a folder) gets an entry of its name alone. True when the file is there.
bool findDataFor(const std::string& file, const WIN32_FIND_DATAA* data, WIN32_FIND_DATAA& fd) {
    if (data) {
        fd = *data;
        return !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    // A folder of that name keeps the entry just found; only the result says that no file is
    // there.
    if (findFileData(file, fd)) return !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    fd = WIN32_FIND_DATAA{};
    setFindDataName(fd, fileNamePart(file));
    return false;
}

}  // namespace

std::list<workspace*>& openWorkspaces() {
    // Built on the first call, so it is ready however early another part of the program asks for
    // it.
    static std::list<workspace*> open;
    return open;
}

workspace* OpenWorkspace(DME_Status& status, const char* path) { return openWorkspaceAt(status, path, false); }
workspace* CreateWorkspace(DME_Status& status, const char* path) { return openWorkspaceAt(status, path, true); }

DesignWorkspace::DesignWorkspace(const char* directory) : path(workspaceDirectory(directory)) {}

DesignWorkspace::~DesignWorkspace() {
    for (fileItem* i : libraries) delete i;
    for (fileItem* i : items) delete i;
    openWorkspaces().remove(this);
}

// The order index stores list iterators, which stay valid while other items are inserted or
// erased. Call this once the item is in the list, with the iterator that insert returned.
void DesignWorkspace::indexItem(std::list<fileItem*>::iterator at) {
    byPath[folded((*at)->getPath())] = *at;
    byOrder[orderKey(*at)] = at;
}

// Both keys are computed again from the item, so it must still be alive and have the path and
// locality it was indexed under. Otherwise the erasures miss and stale entries remain.
void DesignWorkspace::forgetIndexOf(fileItem* item) {
    byPath.erase(folded(item->getPath()));
    byOrder.erase(orderKey(item));
}

void DesignWorkspace::scan() {
    // Every main item starts as absent, and the listing below turns the flag back on for files it
    // meets. What is still absent afterwards lies outside the directory, is gone or is not a plain
    // file, and is looked up singly. Nothing is removed here; that is left to prune.
    for (fileItem* i : items) static_cast<DesignFileItem*>(i)->setPresent(false);
    std::string dir = path;
    normalizePath(dir, false);
    std::vector<WIN32_FIND_DATAA> entries;
    if (listFolderFiles(dir, entries)) {
        for (const WIN32_FIND_DATAA& e : entries) {
            std::string file = dir;
            appendPathName(file, e.cFileName);
            addItem(file.c_str(), &e);
        }
    }
    // For a missing file the flag decides: a main item keeps its last entry and classification,
    // while a library item is marked absent and classified again. Main items need no marking,
    // since they come here only when already absent.
    auto refresh = [](fileItem* i, bool reclassifyMissing) {
        auto* item = static_cast<DesignFileItem*>(i);
        WIN32_FIND_DATAA data;
        if (findFileData(item->pathString(), data)) {
            item->setFindData(data);
            item->setPresent(!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY));
            item->classifyFile();
        } else if (reclassifyMissing) {
            item->setPresent(false);
            item->classifyFile();
        }
    };
    for (fileItem* i : items)
        if (!i->isPresent()) refresh(i, false);
    for (fileItem* i : libraries) refresh(i, true);
}

// An item must pass four tests: category, local, present and primary design. The miscellaneous
// category then gets a second group appended, so that list as a whole is not in item order.
std::list<fileItem*>* DesignWorkspace::getItemsByCategory(const DME_fileCategoryEnum& category) {
    auto* list = new std::list<fileItem*>;
    for (fileItem* i : items) {
        if (i->getCategory().value() == category.value() && i->getLocality() == DME_Locality::Local && i->isPresent() &&
            i->isPrimaryDesign())
            list->push_back(i);
    }
    if (category.value() == DME_fileCategoryEnum::MiscellaneousFiles) collectMiscellaneous(*list);
    return list;
}

// Filters by type alone, so absent files and files outside the workspace directory are returned
// too.
std::list<fileItem*>* DesignWorkspace::getItemsByType(const DME_fileTypeEnum& type) {
    auto* list = new std::list<fileItem*>;
    for (fileItem* i : items)
        if (i->getFileType().value() == type.value()) list->push_back(i);
    return list;
}

std::list<fileItem*>* DesignWorkspace::getLocalItems() {
    auto* list = new std::list<fileItem*>;
    for (fileItem* i : items)
        if (i->getLocality() == DME_Locality::Local) list->push_back(i);
    return list;
}

std::list<fileItem*>* DesignWorkspace::getSelectedItems() {
    auto* list = new std::list<fileItem*>;
    for (fileItem* i : items)
        if (i->isSelected()) list->push_back(i);
    return list;
}

std::list<fileItem*>* DesignWorkspace::getSelectedWorkspaceItems() {
    auto* list = new std::list<fileItem*>;
    for (fileItem* i : items)
        if (i->isSelected() && i->isInWorkspace()) list->push_back(i);
    return list;
}

fileItem* DesignWorkspace::findItem(const char* p) {
    // Paths compare without regard to letter case, so the file system's spelling of the path
    // (its long form) would not change the answer and is not looked up.
    const pathString wanted(p);
    auto it = byPath.find(folded(wanted));
    return it == byPath.end() ? nullptr : it->second;
}

// A relative path is resolved against the workspace directory, not the process's current folder:
// sub/a.x in a workspace at C:/work/ is looked up as C:/work/sub/a.x.
fileItem* DesignWorkspace::findItemByPath(const char* p) {
    std::string full = p ? p : "";
    makePathAbsolute(full, path);
    return findItem(full.c_str());
}

void DesignWorkspace::selectWorkspaceItems() {
    for (fileItem* i : items)
        if (i->isInWorkspace()) i->select();
}

void DesignWorkspace::selectAll() {
    for (fileItem* i : items) i->select();
}

// Clears library items as well, although selectAll and selectWorkspaceItems reach the main list
// alone.
void DesignWorkspace::deselectAll() {
    for (fileItem* i : items) i->deselect();
    for (fileItem* i : libraries) i->deselect();
}

// Each slot runs its operation to the end; the operation object reports the finished action when
// it goes.
bool DesignWorkspace::copySelectedCompleted(callBack* cb, const char* destination, copyOptions* options) {
    IFOcopy op(cb, destination, options, this);
    op.run();
    return op.completed();
}

// Drops the result; engine code that needs to know whether the copy was complete calls
// copySelectedCompleted.
void DesignWorkspace::copySelected(callBack* cb, const char* destination, copyOptions* options) {
    copySelectedCompleted(cb, destination, options);
}

void DesignWorkspace::moveSelected(callBack* cb, const char* destination, copyOptions* options) {
    IFOmove op(cb, destination, options, this);
    op.run();
}

void DesignWorkspace::archiveSelected(callBack* cb, const char* archive, copyOptions* options) {
    IFOarchive op(cb, archive, options, this);
    op.run();
}

// Writes its fixed choices into the caller's own options object, which keeps them after the call.
// With null options nothing is restored.
void DesignWorkspace::restoreArchive(callBack* cb, const char* archive, copyOptions* options) {
    if (!options) return;
    options->localize = DME_localizeEnum::IncludeLocal;
    options->includeCheckpoints = true;
    options->includeOutputs = true;
    IFOrestore op(cb, archive, options, this);
    op.run();
}

fileItem* DesignWorkspace::addItem(const char* p, const WIN32_FIND_DATAA* data) {
    if (!p || !*p) return nullptr;
    if (fileItem* found = findItem(p)) return takeFindData(found, data);
    std::string file = pathString(p);
    // Files listed from the workspace directory already carry the file system's spelling.
    if (!(data && pathsEqual(directoryPart(file), path))) {
        std::string longForm;
        getLongPathForm(file, longForm);
        file = longForm;
    }
    WIN32_FIND_DATAA fd;
    const bool present = findDataFor(file, data, fd);
    // The item is built before the second duplicate test because the order key needs its locality
    // and final path.
    auto* item = new DesignFileItem(&fd, directoryPart(file).c_str(), this);
    item->setPresent(present);
    item->classifyFile();

    const auto key = orderKey(item);
    // Catches a path the first lookup missed because it was spelled differently, such as a short
    // name whose long form is already listed. The new item is in no list or index yet, so it can
    // simply be deleted.
    auto same = byOrder.find(key);
    if (same != byOrder.end()) {
        // An item of the same place and path (letter case aside) stays; it takes the entry of a
        // file that is there.
        auto* kept = static_cast<DesignFileItem*>(*same->second);
        if (present) kept->setFindData(fd);
        delete item;
        return kept;
    }
    // Finds the first item that sorts after the new one: with paths a and c listed under one
    // locality, b goes in before c. With no such item it goes to the end.
    auto next = byOrder.upper_bound(key);
    auto at = items.insert(next == byOrder.end() ? items.end() : next->second, item);
    indexItem(at);
    return item;
}

// Compares against the long form in a linear walk, as library items have no index. findItem never
// returns them.
fileItem* DesignWorkspace::findLibraryItem(const char* p) {
    std::string file = pathString(p);
    std::string longForm;
    getLongPathForm(file, longForm);
    for (fileItem* i : libraries)
        if (pathsEqual(i->getPath(), longForm)) return i;
    return nullptr;
}

// Works like addItem but appends, so library items stay in the order they were added and no index
// needs updating.
fileItem* DesignWorkspace::addLibraryItem(const char* p, const WIN32_FIND_DATAA* data) {
    if (!p || !*p) return nullptr;
    if (fileItem* found = findLibraryItem(p)) return takeFindData(found, data);
    std::string file = pathString(p);
    std::string longForm;
    getLongPathForm(file, longForm);
    WIN32_FIND_DATAA fd;
    const bool present = findDataFor(longForm, data, fd);
    auto* item = new LibraryFileItem(&fd, directoryPart(longForm).c_str(), this);
    item->setPresent(present);
    item->classifyFile();
    libraries.push_back(item);
    return item;
}

void DesignWorkspace::clearMarks() {
    for (fileItem* i : items) static_cast<DesignFileItem*>(i)->setMarks(0);
    for (fileItem* i : libraries) static_cast<DesignFileItem*>(i)->setMarks(0);
}

void DesignWorkspace::forgetDependencies(bool all) {
    // Library indexes are freed only when a single workspace is open, since another one's
    // references may lead to the same libraries.
    const bool onlyWorkspace = openWorkspaces().size() == 1;
    auto freeIndexes = [&](std::list<libraryEntry*>& refs) {
        if (!onlyWorkspace) return;
        for (libraryEntry* e : refs)
            if (e && e->library) e->library->freeIndexList();
    };
    for (fileItem* i : items) {
        auto* item = static_cast<DesignFileItem*>(i);
        if (!item->symbolRefs().empty()) {
            // Must come before the references are forgotten, because they are the way to the
            // libraries whose indexes are freed.
            freeIndexes(item->symbolRefs());
            item->forgetSymbolReferences();
        }
        if (!item->modelRefs().empty()) item->forgetModelReferences();
        if (!item->packageRefs().empty()) {
            freeIndexes(item->packageRefs());
            item->forgetPackageReferences();
        }
        if (all) item->forgetDependencyLists();
    }
}

// A mark and sweep: marks are zeroed, spread from the local items of both lists through what they
// refer to, and items still at zero are dropped. An outside file used by a local design survives;
// once no local item leads to it, it goes.
void DesignWorkspace::prune() {
    clearMarks();
    for (const std::list<fileItem*>* list : {&items, &libraries})
        for (fileItem* i : *list)
            if (i->getLocality() == DME_Locality::Local) static_cast<DesignFileItem*>(i)->markRecursively(1);
    std::set<fileItem*> removed;
    for (auto it = items.begin(); it != items.end();) {
        if (static_cast<DesignFileItem*>(*it)->marks() == 0) {
            // Has to precede the list erase, which invalidates the iterator held in the order
            // index.
            forgetIndexOf(*it);
            removed.insert(*it);
            it = items.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = libraries.begin(); it != libraries.end();) {
        if (static_cast<DesignFileItem*>(*it)->marks() == 0) {
            removed.insert(*it);
            it = libraries.erase(it);
        } else {
            ++it;
        }
    }
    // Deletion waits until both lists have been swept, so no list still holds a freed item, and
    // the set frees each pointer once.
    for (fileItem* i : removed) delete i;
    for (const std::list<fileItem*>* list : {&items, &libraries})
        for (fileItem* i : *list)
            if (i->getLocality() == DME_Locality::Local) static_cast<DesignFileItem*>(i)->unmarkRecursively(~0u);
}

// Merges two sorted sequences, so a non-empty list must already be in compareItems order. On a tie
// the list's item goes first and append skips a pointer equal to the last one. For A, C merged
// with selected A, B: A is added, the second A is skipped, then B and C follow.
void DesignWorkspace::addSelectedTo(std::list<fileItem*>& list) {
    std::list<fileItem*> selected;
    for (fileItem* i : items)
        if (i->isSelected()) selected.push_back(i);
    if (list.empty()) {
        list = selected;
        return;
    }
    std::list<fileItem*> merged;
    auto a = list.begin(), b = selected.begin();
    auto append = [&](fileItem* i) {
        if (merged.empty() || merged.back() != i) merged.push_back(i);
    };
    while (a != list.end() || b != selected.end()) {
        if (b == selected.end() || (a != list.end() && DesignFileItem::compareItems(*a, *b) <= 0)) append(*a++);
        else append(*b++);
    }
    list.swap(merged);
}

void DesignWorkspace::collectMiscellaneous(std::list<fileItem*>& list) {
    // Built once for the whole walk, then asked about each candidate: a local file whose type
    // belongs to no category. Files claimed by a design are left out, and the rest are added
    // behind whatever the list already holds.
    designClaims claimed(this);
    for (fileItem* i : items) {
        if (i->getLocality() != DME_Locality::Local) continue;
        if (DME_fileTypeEnum(i->getFileType().value()).getCategory() != DME_fileCategoryEnum::invalid) continue;
        if (!claimed.claims(i)) list.push_back(i);
    }
}
