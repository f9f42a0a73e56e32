#include "editor/document/schematiclist.h"

#include <sys/stat.h>

#include <cerrno>

#include <algorithm>

#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/targetpath.h"
#include "runtime/bridgeclient.h"
#include "runtime/filenames.h"
#include "runtime/filequeries.h"
#include "runtime/pathname.h"

namespace {

std::string keyOf(const schematic* d) { return designPathKey(d->filePath()); }

bool sameInstance(const schematic* d, const char* instancePath) {
    return d->instancePathText() == (instancePath ? instancePath : "");
}

// A design of the path that has no file yet, or only an empty one: an empty design named so. A
// missing file is made by the design's first save, never by opening.
int initialiseEmpty(schematic& d, const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return d.nameNew(path.c_str());
    d.flags = designNewFile;
    if (d.open(path.c_str(), "rb")) return msgCannotOpenForWriting;
    if (d.isRoot()) {
        d.xref = std::make_unique<xrefList>();
        return d.xref->open(d.pathWithExtension(".xrf").c_str(), 0);
    }
    return 0;
}

}  // namespace

std::string designPathKey(const std::string& path) {
    if (path.empty()) return std::string();
    return replacedExtension(pathName(path).path, ".sch");
}

std::string designFilePath(const std::string& path) {
    if (path.empty()) return std::string();
    const std::string p = pathName(path).path;
    const std::size_t slash = p.rfind('/');
    const std::size_t dot = p.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? p : p + ".sch";
}

int designDepth(const schematic* design) {
    int depth = 0;
    for (const schematic* s = design; s && !s->isRoot(); s = s->parent) ++depth;
    return depth;
}

std::string replacedExtension(std::string path, const char* extension) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
    return path + extension;
}

// ---- the list -------------------------------------------------------------------------------------

void schematicList::remove(schematic* design) {
    items_.erase(std::remove(items_.begin(), items_.end(), design), items_.end());
}

int schematicList::find(const schematic* design) const {
    const auto it = std::find(items_.begin(), items_.end(), design);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// ---- the manager ----------------------------------------------------------------------------------

schematicListMgr::~schematicListMgr() {
    // The deepest designs first: a design refers to its parent while it goes.
    std::vector<std::pair<int, schematic*>> left;
    for (schematic* d : items_) {
        left.emplace_back(designDepth(d), d);
    }
    items_.clear();
    std::stable_sort(left.begin(), left.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [depth, d] : left) delete d;
}

int schematicListMgr::openSchematic(const std::string& path, schematic* parent, const char* instancePath,
                                    const hierPath* hier, schematic** out, int forceNew) {
    *out = nullptr;
    if (schematic* found = findByPath(path, instancePath)) {
        ++found->refCount;
        *out = found;
        return 0;
    }
    std::vector<schematic*> same;
    countByPath(path, &same);
    if (!forceNew) {
        for (schematic* d : same) {
            if (d->instanceEdit == 0) {
                ++d->refCount;
                *out = d;
                return msgDefinitionBeingEdited;
            }
        }
    }
    // Designs are matched by the key, which names a design by any of its files (its autosave
    // copy too); the file read is the one named.
    const std::string file = designFilePath(path);
    // Only a regular file is a design: a folder or a device is refused, and a pipe is never
    // opened (opening one would wait for a writer). Only a path that does not exist is a new
    // design: one that cannot be examined (a loop of links, a folder that may not be searched) is
    // refused too, rather than opened empty under that name.
    if (struct stat info{}; ::stat(file.c_str(), &info) == 0 ? !S_ISREG(info.st_mode) : errno != ENOENT)
        return msgCannotOpenSchematic;
    if (same.empty()) {
        if (int refused = claimFile(designPathKey(path))) return refused;
    }
    attrList* targets = nullptr;
    if (parent && instancePath) {
        if (*instancePath) {
            // The key of the values inside the instance: "<instance path>\"<name>\";".
            std::string key = instancePath;
            std::string name;
            pathName(file).baseName(name);
            formatQuotedValue(key, name.c_str(), 1);
            if (key.size() > 1024) key.resize(1024);
            targets = parent->findTargets(key.c_str());
        }
    }
    auto* design = new schematic(targets, parent);
    if (targets && targets->head) design->applyTargets(1);
    design->setInstance(hier, instancePath);
    struct stat st {};
    int result;
    if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) result = design->read(file.c_str());
    else result = initialiseEmpty(*design, file);
    append(design);
    ++design->refCount;
    *out = design;
    return result;
}

int schematicListMgr::createUntitled(schematic** out) {
    auto* design = new schematic;
    design->flags |= designNewFile;
    append(design);
    ++design->refCount;
    *out = design;
    return 0;
}

int schematicListMgr::addRef(schematic* design) {
    if (!design || !contains(design)) return -1;
    ++design->refCount;
    return 0;
}

int schematicListMgr::release(schematic*& design, int closeLink) {
    (void)closeLink;  // the design keeps no viewer link of its own yet: nothing to detach
    if (!design) return 0;
    if (design->refCount > 0) --design->refCount;
    if (design->refCount > 0) return 0;
    schematic* gone = design;
    design = nullptr;
    // A design that designs still listed lie below waits for them: they refer to it (their
    // parent, their root) until they go; the last of them takes it along.
    while (gone && gone->refCount == 0 && !hasListedChildren(gone)) {
        schematic* parent = gone->isRoot() ? nullptr : gone->parent;
        gone->setTargetsMark(0);
        const std::string file = keyOf(gone);
        remove(gone);
        // The hold goes with the last design of the file (an instance shares its definition's hold).
        if (!file.empty() && countByPath(file, nullptr) == 0) releaseFile(file);
        delete gone;
        gone = parent && contains(parent) ? parent : nullptr;
    }
    return 0;
}

bool schematicListMgr::hasListedChildren(const schematic* design) const {
    return std::any_of(items_.begin(), items_.end(),
                       [design](const schematic* d) { return d != design && !d->isRoot() && d->parent == design; });
}

schematic* schematicListMgr::findByName(const std::string& path) const {
    const std::string key = pathName(path).path;
    for (schematic* d : items_) {
        if (!key.empty() && d->filePath() == key) return d;
    }
    return nullptr;
}

schematic* schematicListMgr::findByPath(const std::string& path, const char* instancePath) const {
    const std::string key = designPathKey(path);
    if (key.empty()) return nullptr;
    for (schematic* d : items_) {
        if (keyOf(d) == key && sameInstance(d, instancePath)) return d;
    }
    return nullptr;
}

schematic* schematicListMgr::findUnmodifiedByPath(const std::string& path) const {
    const std::string key = designPathKey(path);
    for (schematic* d : items_) {
        if (!key.empty() && keyOf(d) == key && d->instanceEdit == 0) return d;
    }
    return nullptr;
}

schematic* schematicListMgr::findHierarchy(const std::string& path, std::vector<schematic*>* out) const {
    schematic* root = findByPath(path, nullptr);
    if (root && out) {
        out->push_back(root);
        countBelow(root, out);
    }
    return root;
}

int schematicListMgr::countByPath(const std::string& path, std::vector<schematic*>* out) const {
    const std::string key = designPathKey(path);
    int n = 0;
    for (schematic* d : items_) {
        if (key.empty() || keyOf(d) != key) continue;
        ++n;
        if (out) out->push_back(d);
    }
    return n;
}

int schematicListMgr::countBelow(const schematic* root, std::vector<schematic*>* out) const {
    int n = 0;
    for (schematic* d : items_) {
        if (d == root || d->root() != root) continue;
        ++n;
        if (out) out->push_back(d);
    }
    return n;
}

schematic* schematicListMgr::findByFileName(const std::string& name) const {
    const std::string key = designPathKey(name);
    for (schematic* d : items_) {
        if (!key.empty() && keyOf(d) == key) return d;
    }
    return nullptr;
}

void schematicListMgr::clearInstanceAttributes(schematic* root) {
    if (!root) return;
    std::vector<schematic*> designs{root};
    countBelow(root, &designs);
    for (schematic* d : designs) {
        for (auto& r : d->pageLocations) {
            if (r->pg) r->pg->removeTargetAttributes();
        }
        if (d != root) d->clearTargets();
    }
}

void schematicListMgr::reapplyTargets(schematic* root) {
    if (!root) return;
    std::vector<schematic*> below;
    countBelow(root, &below);
    std::vector<schematic*> shown{root};
    for (schematic* d : below) {
        if (!d->instanceEdit) continue;
        std::unique_ptr<attrList> found(root->findTargets(d->instancePathText().c_str()));
        d->retarget(found.get());
        shown.push_back(d);
    }
    for (schematic* d : shown) {
        for (auto& r : d->pageLocations) {
            if (!r->pg) continue;
            r->pg->removeTargetAttributes();
            d->applyTargetsToPage(r->pg);
        }
    }
}

int schematicListMgr::removeLibraryEverywhere(genericLib* symbols, genericLib* packages) {
    int result = 0;
    for (schematic* d : items_) {
        if (int n = d->removeLibraries(symbols, packages)) result = n;
    }
    return result;
}

int schematicListMgr::resolveDesignFile(const schematic* design, const std::string& fileName, std::string* out) const {
    std::string name;
    pathName(fileName).fileName(name);
    name = replacedExtension(name, ".sch");
    std::string folder;
    if (design) pathName(design->filePath()).directory(folder);
    if (!folder.empty()) {
        const std::string candidate = pathName((folder + "/" + name).c_str(), nullptr).path;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            *out = candidate;
            return 1;
        }
    }
    fileSpec found;
    if (findFileOnPath(found, cfg_LIBPATH.value, name.c_str())) {
        *out = found.path;
        return 1;
    }
    return 0;
}

// ---- the editor's manager -------------------------------------------------------------------------

draftwellSchematicListMgr::~draftwellSchematicListMgr() {
    std::vector<std::string> held;
    for (schematic* d : items_) {
        const std::string file = keyOf(d);
        if (!file.empty() && std::find(held.begin(), held.end(), file) == held.end()) held.push_back(file);
    }
    for (const std::string& f : held) releaseFile(f);
}

int draftwellSchematicListMgr::claimFile(const std::string& path) {
    int granted = 0;
    DWORD holder = 0;
    bridgeClaimFile(path.c_str(), 3, &granted, &holder);
    return granted ? 0 : msgFileHeldElsewhere;
}

void draftwellSchematicListMgr::releaseFile(const std::string& path) { bridgeReleaseFile(path.c_str(), 3); }
