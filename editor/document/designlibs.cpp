// The design's own symbol and package libraries ("@libraries"): the entries, the two lists built
// from them through the process-wide managers, and the look-ups that climb the design tree.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "editor/document/schematic.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/libformat.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/symlib.h"

namespace {

// The library name of an entry: a quoted name whole (it may hold blanks), else the text up to
// its first blank, trimmed.
std::string entryName(const std::string& entry) {
    std::size_t first = entry.find_first_not_of(" \t");
    // A quoted name ends at its closing quote, so "My Parts" [.slb] gives My Parts; with no
    // closing quote the entry is read as an unquoted one.
    if (first != std::string::npos && entry[first] == '"') {
        std::size_t close = entry.find('"', first + 1);
        if (close != std::string::npos) return entry.substr(first + 1, close - first - 1);
    }
    // Cuts off the kinds after the blank: std.slb [.slb] gives std.slb. An entry without a blank
    // is taken whole.
    std::string name = entry.substr(0, entry.find(' '));
    std::size_t b = name.find_first_not_of(" \t");
    std::size_t e = name.find_last_not_of(" \t");
    name = b == std::string::npos ? std::string() : name.substr(b, e - b + 1);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    return name;
}

}  // namespace

// Both lists are emptied first, so a second call rebuilds them instead of adding to them. A
// library that fails does not stop the others; the first nonzero code is answered.
int schematic::loadLibraries() {
    symbolLibraries.libraries.clear();
    packageLibraries.libraries.clear();
    libraryFailure.clear();
    missingLibraries.clear();
    if (!librarySpecs) return 0;
    // Relative names resolve against the design's folder.
    std::string folder;
    if (file) file->path().directory(folder);
    const char* in = folder.empty() ? nullptr : folder.c_str();
    int result = 0;
    for (const std::string& entry : *librarySpecs) {
        std::string symbols, packages, shown;
        parseLibraryListEntry(entry, &symbols, &packages, &shown);
        auto one = [&](liblist& list, const std::string& name) {
            if (name.empty()) return;
            int rc = list.addLibraryFrom(name, false, false, in);
            // Every missing library is reported and collected here, while of the other failures
            // just the first leaves its text in libraryFailure.
            if (rc == msgLibNotFound) {
                char text[2200];
                std::snprintf(text, sizeof text, "Local library '%s' not found for '%s'", name.c_str(),
                              filePath().c_str());
                documentReport(msgLocalLibraryMissing, text);
                missingLibraries.push_back(name);
            }
            if (rc && rc != msgLibNotFound && libraryFailure.empty()) {
                // The library message's text ends where the library's name goes.
                const char* known = libraryMessageText(rc);
                libraryFailure =
                    (known && *known ? std::string(known) : "Library error " + std::to_string(rc) + ": ") + name;
            }
            if (rc && !result) result = rc;
        };
        one(symbolLibraries, symbols);
        one(packageLibraries, packages);
    }
    return result;
}

int schematic::reloadLibraries() { return loadLibraries(); }

// Changes the entries only; the two lists follow at the next loadLibraries. Entries are compared
// by position and without regard to case, so a new order is a change, while a difference in case
// alone keeps the old text.
int schematic::setLibrarySpecs(const std::vector<std::string>& entries) {
    if (librarySpecs && librarySpecs->size() == entries.size()) {
        bool same = true;
        for (std::size_t i = 0; i < entries.size() && same; ++i)
            same = strcasecmp((*librarySpecs)[i].c_str(), entries[i].c_str()) == 0;
        if (same) return 0;
    }
    flags |= designNeedsSave;
    autosaveDirty = 1;
    if (entries.empty()) librarySpecs.reset();
    else librarySpecs = std::make_unique<std::vector<std::string>>(entries);
    return 0;
}

void schematic::copyLibrarySpecs(std::vector<std::string>& out) const {
    if (librarySpecs) out.insert(out.end(), librarySpecs->begin(), librarySpecs->end());
}

bool schematic::hasLibrarySpec(const char* path) const {
    if (!librarySpecs || !path) return false;
    const pathName wanted{std::string(path)};
    for (const std::string& e : *librarySpecs)
        if (strcasecmp(pathName(e).cstr(), wanted.cstr()) == 0) return true;
    return false;
}

// Adds the text of the entry without opening the library or looking for a duplicate; setFamily
// does that check before it calls and loads the lists afterwards.
int schematic::addSymbolLibrarySpec(const char* name) {
    if (!librarySpecs) librarySpecs = std::make_unique<std::vector<std::string>>();
    librarySpecs->push_back(std::string(name ? name : "") + " [.slb]");
    flags |= designNeedsSave;
    autosaveDirty = 1;
    return 0;
}

// Takes libraries that are already open, so the entry and the lists change together without a
// reload. With both given, the one entry is named after the symbol library.
int schematic::addLibraries(genericLib* symbols, genericLib* packages) {
    genericLib* named = symbols ? symbols : packages;
    if (!named) return 0;
    pathName file(named->fileName());
    std::string base;
    file.baseName(base);
    const char* kinds = symbols && packages ? "[.slb,.plb]" : symbols ? "[.slb]" : "[,.plb]";
    if (!librarySpecs) librarySpecs = std::make_unique<std::vector<std::string>>();
    librarySpecs->push_back("\"" + base + "\" " + kinds);
    // The managers own every library opened: one they do not know yet joins their cache.
    if (symbols) {
        // The cache is asked by file name, so a library whose file it knows is not added twice;
        // the design's own list gets the given pointer either way.
        if (!theSymbolLibraries().cache.containsFile(symbols->fileName())) theSymbolLibraries().addToCache(symbols);
        symbolLibraries.libraries.push_back(symbols);
    }
    if (packages) {
        if (!thePackageLibraries().cache.containsFile(packages->fileName())) thePackageLibraries().addToCache(packages);
        packageLibraries.libraries.push_back(packages);
    }
    flags |= designNeedsSave;
    autosaveDirty = 1;
    return 0;
}

// Answers how many arguments were not null (0 to 2), not how many libraries the lists held. The
// entries stay; removeLibrarySpec takes those out.
int schematic::removeLibraries(genericLib* symbols, genericLib* packages) {
    int given = 0;
    if (symbols) {
        symbolLibraries.removeAll(symbols);
        ++given;
    }
    if (packages) {
        packageLibraries.removeAll(packages);
        ++given;
    }
    return given;
}

int schematic::removeLibrarySpec(const char* name) {
    if (!librarySpecs) return -1;
    for (auto it = librarySpecs->begin(); it != librarySpecs->end(); ++it) {
        // Only the first match goes, and the loop must end there because erase invalidates its
        // iterator. 0 is answered whether or not a name matched; -1 means there was no list.
        if (strcasecmp(entryName(*it).c_str(), name ? name : "") == 0) {
            librarySpecs->erase(it);
            break;
        }
    }
    flags |= designNeedsSave;
    autosaveDirty = 1;
    return 0;
}

int schematic::setFamily(const std::string& family, const familyLibraries& librariesOf) {
    if (family.empty() || !librariesOf) return 0;
    std::vector<std::string> added;
    // The new family is looked up before anything is changed, so an error here leaves the
    // attribute and the entries as they were.
    if (const int rc = librariesOf(family, &added)) return rc;
    // The entries of the family the design had go, by name (written with or without quotes).
    const char* old = attributeValue("FAMILY");
    std::vector<std::string> removed;
    // The old value is used up before setAttribute writes the new one. If the old family cannot be
    // looked up, its entries stay and the change goes on.
    if (old && *old && librariesOf(old, &removed) == 0)
        for (const std::string& name : removed) removeLibrarySpec(name.c_str());
    setAttribute("FAMILY", family.c_str());
    auto listed = [this](const std::string& name) {
        if (librarySpecs)
            for (const std::string& e : *librarySpecs)
                if (strcasecmp(entryName(e).c_str(), name.c_str()) == 0) return true;
        return false;
    };
    // The entries are searched afresh for each name, so one that occurs twice in the new family,
    // or that the design already lists, is not added again.
    for (const std::string& name : added)
        if (!listed(name)) addSymbolLibrarySpec(name.c_str());
    return loadLibraries();
}

// The nearest design wins: a symbol in this design's lists hides one of the same name higher up.
// The climb ends at the design that calls itself root, or at a null parent.
libsymdef* schematic::findSymbolDef(const char* name) {
    if (!name) return nullptr;
    for (schematic* s = this; s; s = s->parent) {
        const bool atRoot = s->isRoot();
        if (libsymdef* def = s->symbolLibraries.findSymbol(name, atRoot, nullptr)) return def;
        if (atRoot) break;
    }
    return nullptr;
}

pkgdef* schematic::findPackageDef(const char* name, const char* preferredLibrary) {
    if (!name) return nullptr;
    for (schematic* s = this; s; s = s->parent) {
        const bool atRoot = s->isRoot();
        int error = 0;
        if (pkgdef* def = s->packageLibraries.findPackage(name, &error, atRoot, preferredLibrary)) return def;
        if (atRoot) break;
    }
    return nullptr;
}

namespace {

// The design tree's package lists as the model asks them: each look-up climbs from the design to
// the root, so that a list changed since the last look-up is the one asked.
class designPackageChain : public ::packageLibraries {
public:
    explicit designPackageChain(schematic& design) : design_(design) {}
    int findPackage(const char* name, const char* hintPath, packageView** out) override {
        if (out) *out = nullptr;
        // An empty name answers 0 with *out null, so 0 alone does not mean that a package was
        // found.
        if (!name || !*name) return 0;
        int error = 0;
        for (schematic* s = &design_; s; s = s->parent) {
            const bool atRoot = s->isRoot();
            int found = 0;
            if (pkgdef* def = s->packageLibraries.findPackage(name, &found, atRoot, hintPath)) {
                if (out) *out = def;
                return found;
            }
            // Kept only for a climb that finds nothing: if the child's list gives 5 and the root
            // then finds the package, the root's own code is answered and the 5 is dropped.
            if (found && !error) error = found;
            if (atRoot) break;
        }
        return error;
    }

private:
    schematic& design_;
};

}  // namespace

::packageLibraries* schematic::packageLibs() {
    // The object holds a reference to the design and no lists of its own, so one serves for good,
    // even when the libraries change.
    if (!packageChain_) packageChain_ = std::make_unique<designPackageChain>(*this);
    return packageChain_.get();
}

void schematic::collectSymbolLibraries(curlibs& list) const {
    for (const schematic* s = this; s; s = s->parent) {
        s->symbolLibraries.collectInto(list, s->isRoot());
        if (s->isRoot()) break;
    }
}

void schematic::collectPackageLibraries(pkgliblist& list) const {
    for (const schematic* s = this; s; s = s->parent) {
        s->packageLibraries.collectInto(list, s->isRoot());
        if (s->isRoot()) break;
    }
}
