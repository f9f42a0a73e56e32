/*
 * Answers questions about one file on disk: what it is, where it lies relative to the workspace,
 * what it uses and whether it is selected. Type and dependencies are worked out lazily: a query
 * compares a stored stamp with the one from the find data and classifies or rescans when they
 * differ. A scan fills the dependency lists through the add functions, and the collect, select and
 * mark functions then walk those lists from item to item. Dependency graphs may contain cycles, so
 * the walks rely on mark bits or on the result list to end. The item owns its subcategory groups
 * and reference entries, but not the items in its dependency lists.
 */
#include "workspace/engine/fileitem.h"

#include <algorithm>
#include <cstdio>

#include "workspace/engine/enginestrings.h"
#include "workspace/engine/library.h"
#include "workspace/engine/paths.h"
#include "workspace/engine/scan_internal.h"
#include "workspace/engine/scanner.h"
#include "workspace/engine/scanvisitor.h"
#include "workspace/engine/subgroups.h"
#include "workspace/engine/workspace.h"

// Without a directory the item keeps only its find data: the path stays empty, present stays false
// and the locality keeps its default value.
DesignFileItem::DesignFileItem(const WIN32_FIND_DATAA* data, const char* dir, workspace* ws) : owner(ws) {
    if (data) findData = *data;
    if (!dir || !*dir) return;
    path = dir;
    normalizePath(path, false);
    appendPathName(path, findData.cFileName);
    name = fileNamePart(path);
    directory = directoryPart(path);
    present = true;
    selected = false;
    markBits = 0;
    const std::string wsPath = ws ? ws->getPath() : "";
    // The order of the tests decides. The workspace's own directory is tested first, so it counts
    // as Local even if it is also a library path. The system test comes before the subdirectory
    // test, so a library directory inside the workspace counts as System, not Local_subdir.
    if (!wsPath.empty() && pathsEqual(directory, wsPath)) locality = DME_Locality::Local;
    else if (isSystemLibraryPath(directory.c_str())) locality = DME_Locality::System;
    else if (!wsPath.empty() && isPathWithin(directory, wsPath)) locality = DME_Locality::Local_subdir;
    else locality = DME_Locality::External;
}

// Deletes what the item owns. The dependency lists are left alone because other items share the
// objects in them.
DesignFileItem::~DesignFileItem() {
    for (libraryEntry* e : symbolReferences) delete e;
    for (libraryEntry* e : modelReferences) delete e;
    for (libraryEntry* e : packageReferences) delete e;
    for (fileItem* g : subcategoryGroups) delete g;
}

// Null when there is no owner or when it is some other kind of workspace, so callers test the
// result.
DesignWorkspace* DesignFileItem::ownerWorkspace() const { return dynamic_cast<DesignWorkspace*>(owner); }

// The values follow the member order of fileStamp: time low, time high, size high, size low.
// Swapping two of them would make unequal stamps look equal or the reverse.
fileStamp DesignFileItem::currentStamp() const {
    return {findData.ftLastWriteTime.dwLowDateTime, findData.ftLastWriteTime.dwHighDateTime, findData.nFileSizeHigh,
            findData.nFileSizeLow};
}

// Classifies again when the find data has a new time or size. The reference is to the member, so a
// later classification changes what the caller sees through it.
const DME_fileCategoryEnum& DesignFileItem::getCategory() {
    if (!(classificationStamp == currentStamp())) classifyFile();
    return category;
}

const DME_fileTypeEnum& DesignFileItem::getFileType() {
    if (!(classificationStamp == currentStamp())) classifyFile();
    return fileType;
}

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
// High 1 and low 5 give 4294967301.
std::uint64_t DesignFileItem::getSize() {
    return (static_cast<std::uint64_t>(findData.nFileSizeHigh) << 32) + findData.nFileSizeLow;
}

// True after any of the forget functions has cleared the stamp, unless the file's own stamp is all
// zero too.
bool DesignFileItem::hasChangedSinceScan() const { return !(scanStamp == currentStamp()); }

void DesignFileItem::scanDependencies(InternalFunctionObject* visitor) {
    // The old stamp and lists go first, so an item that is absent or cannot have dependencies ends
    // up with empty lists. libraryDependencies is not cleared here and carries over from earlier
    // scans.
    scanStamp = {};
    fileDependencies.clear();
    systemDependencies.clear();
    if (present && getFileType().canHaveDependencies() && !isSubcategory()) {
        if (std::FILE* f = openForReading(path)) {
            readReferences(*this, f, visitor, nullptr);
            std::fclose(f);
        } else if (visitor) {
            visitor->reportAction(DME_callBackAction::CannotReadFile, nullptr, nullptr);
        }
    }
    // A file that could not be read is not asked again until it changes.
    scanStamp = currentStamp();
    // An item found in both lists stays among the file dependencies, so callers that join the two
    // lists don't get it twice.
    for (fileItem* d : fileDependencies) systemDependencies.remove(d);
}

void DesignFileItem::rescanIfChanged(callBack* cb) {
    if (!hasChangedSinceScan()) return;
    IFOscanDependencies visitor(cb, this);
    scanDependencies(&visitor);
}

// Below a parent the item is a leaf, which keeps a tree of files from growing without end through
// cycles. The type tests come before the scan because they can answer without reading the file.
// They don't look at the groups' contents, so true is no promise that getChildren returns
// anything.
bool DesignFileItem::hasChildren(fileItem* parent, callBack* cb) {
    if (parent || !present) return false;
    const DME_fileTypeEnum& type = getFileType();
    if (!type.canHaveDependencies()) return false;
    if (type.value() == DME_fileTypeEnum::SCH || type.value() == DME_fileTypeEnum::SCV) return true;
    if (type.canHaveSubcategories()) return true;
    rescanIfChanged(cb);
    return !fileDependencies.empty() || !systemDependencies.empty();
}

// With a parent the result is an empty list, not null, so the caller has a list to delete in
// either case.
std::list<fileItem*>* DesignFileItem::getDependencies(callBack* cb, fileItem* parent) {
    auto* list = new std::list<fileItem*>;
    if (!parent) collectAllDependencies(*list, cb);
    return list;
}

std::list<fileItem*>* DesignFileItem::getChildren(callBack* cb, fileItem* parent) {
    auto* list = new std::list<fileItem*>;
    if (parent || !present) return list;
    // Types without subcategories list their direct dependencies, file ones before system ones.
    // The others list their groups instead, leaving out groups that have no children.
    if (!getFileType().canHaveSubcategories()) {
        rescanIfChanged(cb);
        list->insert(list->end(), fileDependencies.begin(), fileDependencies.end());
        list->insert(list->end(), systemDependencies.begin(), systemDependencies.end());
        return list;
    }
    createSubcategoryGroups();
    for (fileItem* g : subcategoryGroups)
        if (g->hasChildren(nullptr, cb)) list->push_back(g);
    return list;
}

// selectRecursive stops at an item with any mark set, so old marks must be cleared first or parts
// of the graph would be skipped. They are cleared again afterwards for the next pass. The flags
// are 1 for workspace dependencies, plus 4 for system-file groups.
void DesignFileItem::selectWithDependencies(bool withSystemFileGroups) {
    DesignWorkspace* ws = ownerWorkspace();
    if (ws) ws->clearMarks();
    selectRecursive(withSystemFileGroups ? 5 : 1);
    if (ws) ws->clearMarks();
}

void DesignFileItem::selectWithAllDependencies(bool withSystemFileGroups) {
    DesignWorkspace* ws = ownerWorkspace();
    if (ws) ws->clearMarks();
    // 2 takes all dependencies, and 6 is 2 plus 4 for the system-file groups.
    selectRecursive(withSystemFileGroups ? 6 : 2);
    if (ws) ws->clearMarks();
}

bool DesignFileItem::isInWorkspace() {
    return locality == DME_Locality::Local || locality == DME_Locality::Local_subdir;
}
bool DesignFileItem::isInSubdirectory() { return locality == DME_Locality::Local_subdir; }
bool DesignFileItem::isExternal() { return locality == DME_Locality::External; }
bool DesignFileItem::isSystem() { return locality == DME_Locality::System; }
bool DesignFileItem::isSystemLibrary() { return isSystem() && getFileType().isLibraryFile(); }

// A CIR file is not primary while a present file of the same base name with the schematic
// extension exists in its directory. Other types are primary, and so is a CIR file whose workspace
// can't be asked.
bool DesignFileItem::isPrimaryDesign() {
    if (getFileType().value() != DME_fileTypeEnum::CIR) return true;
    DesignWorkspace* ws = ownerWorkspace();
    if (!ws) return true;
    char ext[10];
    engineLoadString(engStrSchematicExt, ext, sizeof ext);
    std::string sibling = path;
    setPathExtension(sibling, ext);
    fileItem* s = ws->findItem(sibling.c_str());
    return !(s && s->isPresent());
}

std::list<fileItem*>* DesignFileItem::getSystemFileSubcategories() {
    auto* list = new std::list<fileItem*>;
    if (!getFileType().canHaveSubcategories()) return list;
    createSubcategoryGroups();
    for (fileItem* g : subcategoryGroups)
        if (subcategoryHoldsSystemFiles(g->getCategory())) list->push_back(g);
    return list;
}

std::list<fileItem*>* DesignFileItem::getOutputSubcategories() {
    auto* list = new std::list<fileItem*>;
    if (!getFileType().canHaveSubcategories()) return list;
    createSubcategoryGroups();
    for (fileItem* g : subcategoryGroups)
        if (subcategoryHoldsOutputs(g->getCategory())) list->push_back(g);
    return list;
}

// The table row is looked up by subcategory and this file's type together, so the same subcategory
// can differ between types. No row means false.
bool DesignFileItem::subcategoryHoldsSystemFiles(const DME_fileCategoryEnum& subcategory) {
    const subcategoryRow* row = findSubcategoryRow(subcategory.value(), getFileType().value());
    return row && (row->flags & subcategoryHoldsSystem);
}

bool DesignFileItem::subcategoryHoldsOutputs(const DME_fileCategoryEnum& subcategory) {
    const subcategoryRow* row = findSubcategoryRow(subcategory.value(), getFileType().value());
    return row && (row->flags & subcategoryHoldsOutput);
}

void DesignFileItem::selectRecursive(int flags) {
    if (markBits) return;
    // Marked before descending, so a cycle back to this item returns at once.
    markBits |= markSelect;
    selected = true;
    if (flags & 3) {
        std::list<fileItem*> deps;
        dummyCallback quiet;
        // The collected list is already transitive. If A uses B and B uses C, A collects B and C;
        // B's own call selects C, and A's later call on C returns at its mark.
        if (flags & 2) collectAllDependencies(deps, &quiet);
        else collectWorkspaceDependencies(deps, &quiet);
        for (fileItem* d : deps)
            if (auto* item = dynamic_cast<DesignFileItem*>(d)) item->selectRecursive(flags);
    }
    if ((flags & 4) && getFileType().canHaveSubcategories()) {
        createSubcategoryGroups();
        for (fileItem* g : subcategoryGroups)
            if (subcategoryHoldsSystemFiles(g->getCategory()))
                if (auto* group = dynamic_cast<DesignFileItem*>(g)) group->selectRecursive(flags);
    }
}

const std::list<fileItem*>& DesignFileItem::getFileDependencies(callBack* cb) {
    rescanIfChanged(cb);
    return fileDependencies;
}

const std::list<fileItem*>& DesignFileItem::getSystemDependencies(callBack* cb) {
    rescanIfChanged(cb);
    return systemDependencies;
}

namespace {
bool contains(const std::list<fileItem*>& list, fileItem* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}
}  // namespace

// An item joins the list before its own dependencies are visited, which ends cycles. If A uses B
// and B uses A, a call on A gives B, then A: the starting item can appear in its own result. The
// client's callback serves just the first item's rescan; deeper ones use the quiet one.
void DesignFileItem::collectAllDependencies(std::list<fileItem*>& list, callBack* cb) {
    rescanIfChanged(cb);
    dummyCallback quiet;
    for (const std::list<fileItem*>* deps : {&fileDependencies, &systemDependencies}) {
        for (fileItem* d : *deps) {
            if (contains(list, d)) continue;
            list.push_back(d);
            if (auto* item = dynamic_cast<DesignFileItem*>(d)) item->collectAllDependencies(list, &quiet);
        }
    }
}

// Descends through workspace files only, so a workspace file reached solely through an external
// one is not found. Unlike collectAllDependencies, it passes the caller's callback down.
void DesignFileItem::collectWorkspaceDependencies(std::list<fileItem*>& list, callBack* cb) {
    rescanIfChanged(cb);
    for (fileItem* d : fileDependencies) {
        if (!d->isInWorkspace() || contains(list, d)) continue;
        list.push_back(d);
        if (auto* item = dynamic_cast<DesignFileItem*>(d)) item->collectWorkspaceDependencies(list, cb);
    }
}

// Adds direct dependencies only, without descending. The list may already hold items from other
// files, but must be in item order for insertItemSorted to merge into it. Other values of localize
// add nothing.
void DesignFileItem::collectDependencies(std::list<fileItem*>& list, const DME_localizeEnum& localize, callBack* cb) {
    rescanIfChanged(cb);
    switch (localize.value()) {
    case DME_localizeEnum::IncludeLocal:
        for (fileItem* d : fileDependencies)
            if (d->isInWorkspace()) insertItemSorted(list, d);
        break;
    case DME_localizeEnum::IncludeGlobal:
        for (fileItem* d : fileDependencies) insertItemSorted(list, d);
        break;
    case DME_localizeEnum::LocalizeAll:
        for (fileItem* d : fileDependencies) insertItemSorted(list, d);
        for (fileItem* d : systemDependencies) insertItemSorted(list, d);
        break;
    default: break;
    }
}

// Files the item by its locality and ignores null and the item itself.
void DesignFileItem::addDependency(fileItem* item) {
    if (!item || item == this) return;
    if (item->isSystem()) {
        insertItemSorted(systemDependencies, item);
        return;
    }
    insertItemSorted(fileDependencies, item);
    // The item may have been filed earlier through addSystemDependency; removing it keeps it out
    // of both lists. A library is also recorded among the library dependencies, but this point is
    // not reached for system ones.
    systemDependencies.remove(item);
    if (item->getFileType().isLibraryFile()) addLibraryDependencyPath(item->getPath());
}

LibraryFileItem* DesignFileItem::addLibraryDependencyPath(std::string libraryPath) {
    DesignWorkspace* ws = ownerWorkspace();
    if (!ws || libraryPath.empty()) return nullptr;
    if (directoryPart(libraryPath).empty()) moveToDirectoryOf(libraryPath, ws->getPath());
    auto* library = dynamic_cast<LibraryFileItem*>(ws->addLibraryItem(libraryPath.c_str(), nullptr));
    if (!library) return nullptr;
    // Reset first, so a type outside the switch leaves the kind at none instead of keeping an
    // older value. The direct classifyFile call classifies even when the stamp has not changed.
    library->libraryKind = LibraryFileItem::kindNone;
    library->classifyFile();
    switch (library->getFileType().value()) {
    case DME_fileTypeEnum::SLB: library->libraryKind = LibraryFileItem::kindSymbol; break;
    case DME_fileTypeEnum::LIB: library->libraryKind = LibraryFileItem::kindModel; break;
    case DME_fileTypeEnum::PLB: library->libraryKind = LibraryFileItem::kindPackage; break;
    case DME_fileTypeEnum::FLB: library->libraryKind = LibraryFileItem::kindFootprint; break;
    default: break;
    }
    addLibraryDependency(library);
    return library;
}

// An item already among the file dependencies is refused, so the result doesn't depend on which
// add function came first.
void DesignFileItem::addSystemDependency(fileItem* item) {
    if (!item || item == this || contains(fileDependencies, item)) return;
    insertItemSorted(systemDependencies, item);
}

void DesignFileItem::addLibraryDependency(LibraryFileItem* library) {
    if (library &&
        std::find(libraryDependencies.begin(), libraryDependencies.end(), library) == libraryDependencies.end())
        libraryDependencies.push_back(library);
}

// Compares with both the normalized path and its long form, so a library stored under either
// spelling is found.
LibraryFileItem* DesignFileItem::findLibraryDependency(const std::string& libraryPath) {
    std::string p = libraryPath;
    normalizePath(p, false);
    std::string longForm;
    getLongPathForm(p, longForm);
    for (LibraryFileItem* l : libraryDependencies)
        if (pathsEqual(l->pathString(), longForm) || pathsEqual(l->pathString(), p)) return l;
    return nullptr;
}

// May be called repeatedly: a group that exists is kept and only missing ones are made, so
// pointers handed out earlier stay valid. The table ends at the row whose subcategory is invalid.
void DesignFileItem::createSubcategoryGroups() {
    const int type = getFileType().value();
    for (const subcategoryRow* row = subcategoryTable; row->subcategory != DME_fileCategoryEnum::invalid; ++row) {
        if (row->parentType != type) continue;
        bool have = false;
        for (fileItem* g : subcategoryGroups)
            if (g->getCategory().value() == row->subcategory) have = true;
        if (have) continue;
        if (fileItem* g = createSubcategoryItem(row->subcategory, this, &findData, path.c_str(), owner))
            subcategoryGroups.push_back(g);
    }
}

// Zero bits must return here: the visited test would never succeed and a cycle would recurse
// without end. The walk uses the lists as they stand, without a rescan. An item that has any of
// the given bits is passed over, along with whatever is reachable only through it.
void DesignFileItem::markRecursively(std::uint32_t bits) {
    if (!bits) return;
    markBits |= bits;
    auto visit = [bits](fileItem* d) {
        auto* item = dynamic_cast<DesignFileItem*>(d);
        if (item && !(item->markBits & bits)) item->markRecursively(bits);
    };
    for (fileItem* d : fileDependencies) visit(d);
    for (fileItem* d : systemDependencies) visit(d);
    for (LibraryFileItem* d : libraryDependencies) visit(d);
}

// Follows only items that still have one of the bits. Clearing before descending ends cycles, and
// an unmarked item stops the walk along that branch.
void DesignFileItem::unmarkRecursively(std::uint32_t bits) {
    markBits &= ~bits;
    auto visit = [bits](fileItem* d) {
        auto* item = dynamic_cast<DesignFileItem*>(d);
        if (item && (item->markBits & bits)) item->unmarkRecursively(bits);
    };
    for (fileItem* d : fileDependencies) visit(d);
    for (fileItem* d : systemDependencies) visit(d);
    for (LibraryFileItem* d : libraryDependencies) visit(d);
}

// Deletes the entries, so pointers to them become invalid. Clearing the scan stamp makes the next
// dependency query read the file again; the other forget functions do the same.
void DesignFileItem::forgetSymbolReferences() {
    for (libraryEntry* e : symbolReferences) delete e;
    symbolReferences.clear();
    scanStamp = {};
}
void DesignFileItem::forgetModelReferences() {
    for (libraryEntry* e : modelReferences) delete e;
    modelReferences.clear();
    scanStamp = {};
}
void DesignFileItem::forgetPackageReferences() {
    for (libraryEntry* e : packageReferences) delete e;
    packageReferences.clear();
    scanStamp = {};
}
void DesignFileItem::forgetDependencyLists() {
    fileDependencies.clear();
    systemDependencies.clear();
    scanStamp = {};
}

// Two different items with equal locality and path compare as 0, so 0 does not prove identity.
int DesignFileItem::compareItems(fileItem* a, fileItem* b) {
    if (a == b) return 0;
    const int la = a->getLocality().value(), lb = b->getLocality().value();
    if (la == lb) return comparePaths(a->getPath(), b->getPath());
    return la < lb ? -1 : 1;
}

fileItem* findItemWithPath(const std::list<fileItem*>& list, const std::string& path) {
    for (fileItem* i : list)
        if (pathsEqual(i->getPath(), path)) return i;
    return nullptr;
}

// The list must already be in item order: the search ends at the first greater item and would miss
// a duplicate beyond it. Within one locality, b put into a, c goes before c. An item equal in
// order to others goes after them.
bool insertItemSorted(std::list<fileItem*>& list, fileItem* item) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == item) return false;
        if (DesignFileItem::compareItems(*it, item) > 0) {
            list.insert(it, item);
            return true;
        }
    }
    list.push_back(item);
    return true;
}
