// The library side of the scanners: symbols and packages of a schematic's parts looked up in the
// design's own libraries and the part libraries of the library context, the view schematics and
// packages named in symbol bodies, and the model index of the last simulation.
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/base/nocase.h"
#include "workspace/engine/fileitem.h"
#include "workspace/engine/library.h"
#include "workspace/engine/paths.h"
#include "workspace/engine/scan_internal.h"
#include "workspace/engine/scanner.h"
#include "workspace/engine/scanvisitor.h"
#include "workspace/engine/workspace.h"

namespace {

// The first record whose names match without regard to case is taken, and null records are passed
// over. On nullptr the two find functions go on to look elsewhere.
libraryEntry* findRecordNamed(const libraryEntryList& list, const char* name) {
    for (libraryEntry* e : list)
        if (e && plat::equalNoCase(e->names, name)) return e;
    return nullptr;
}

void report(InternalFunctionObject* visitor, int action, const char* text, fileItem* about) {
    if (visitor) visitor->reportAction(action, text, about);
}

// Follows the "ako" bases of an entry within its library, adding a record for each base. A chain
// that comes back to a name already followed, or runs on beyond the limit, is reported and ends.
void followBases(DesignFileItem& item, libraryEntryList& list, libraryEntry* record, bool reportMissing,
                 InternalFunctionObject* visitor) {
    libraryIndexEntry* current = record->element;
    LibraryFileItem* library = record->library;
    // The set starts with the entry's own names, so a chain that returns to its start is caught
    // too. With A based on B and B based on A, the first step adds B; the second finds A already
    // in the set, reports the library and stops.
    std::set<std::string> seen{current ? current->names : std::string()};
    for (int steps = 0; current && !current->base.empty(); ++steps) {
        const std::string base = current->base;
        libraryIndexEntry* hit = library ? library->findIndexEntry(base.c_str(), visitor) : nullptr;
        if (!hit) {
            if (reportMissing && visitor && visitor->wantsLibrarySearch())
                report(visitor, DME_callBackAction::CannotFindSymbol, base.c_str(), &item);
            return;
        }
        // The test comes before the record is added, so one call puts at most akoChainLimit bases
        // into the list, and an entry that closes a circle is not added again.
        if (steps >= akoChainLimit || !seen.insert(hit->names).second) {
            report(visitor, DME_callBackAction::LibraryMayBeCorrupt, library->pathString().c_str(), library);
            return;
        }
        addEntryOnce(list, new libraryEntry(library, hit, base));
        current = hit;
    }
}

// Reads an entry's body from its library; false (reported) when it cannot be read or its index
// line names bytes the file does not hold.
bool readBody(LibraryFileItem* library, const libraryIndexEntry& entry, std::string& body,
              InternalFunctionObject* visitor) {
    std::FILE* f = openForReading(library->pathString());
    if (!f) {
        report(visitor, DME_callBackAction::CannotReadFile, nullptr, library);
        return false;
    }
    // An entry's position counts from the end of the index, not from the start of the file: with
    // indexEnd 400, position 120 and length 300 the body is bytes 520 to 819.
    const bool ok = readFileRange(f, static_cast<long>(library->indexEnd) + entry.position, entry.length, body);
    std::fclose(f);
    if (!ok) report(visitor, DME_callBackAction::ErrorReadingFile, nullptr, library);
    return ok;
}

}  // namespace

// Looks from near to far: the symbols already recorded for the design, then its own symbol
// libraries, then, if the visitor wants library searches, the part libraries. A hit is recorded
// together with its bases and the view schematics of its body, also when the record was there
// before. Returns nullptr for a null or empty name and when nothing is found.
libraryIndexEntry* findSymbol(DesignFileItem& item, const char* name, InternalFunctionObject* visitor) {
    if (!name || !*name) return nullptr;
    const bool search = visitor && visitor->wantsLibrarySearch();
    libraryEntry* record = findRecordNamed(item.symbolRefs(), name);
    if (!record) {
        for (LibraryFileItem* lib : item.libraryDeps()) {
            if (lib->libraryKind != LibraryFileItem::kindSymbol) continue;
            if (libraryIndexEntry* e = lib->findIndexEntry(name, visitor)) {
                record = new libraryEntry(lib, e, name);
                break;
            }
        }
    }
    if (!record && search) record = findSymbolInPartLibraries(currentLibraryContext(), name, visitor);
    if (!record) {
        if (search) report(visitor, DME_callBackAction::CannotFindSymbol, name, &item);
        return nullptr;
    }
    // From here on the record that addEntryOnce returns is used, not the one passed in, because
    // the list may already hold an equal one.
    record = addEntryOnce(item.symbolRefs(), record);
    followBases(item, item.symbolRefs(), record, true, visitor);
    // Callers get the entry without its record and read the library from the entry itself, as
    // scanSymbolDefinition does, so the link must be set before returning.
    record->element->library = record->library;
    scanSymbolViews(item, record, visitor);
    return record->element;
}

// symbolLibrary is changed for the caller: it comes back in lower case and, when a search is
// wanted and it holds ".slb", as the package library of the same name. "C:/Lib/Amp.SLB" becomes
// "c:/lib/amp.plb". Pass a copy where the symbol library's path is still needed.
libraryIndexEntry* findPackage(DesignFileItem& item, const char* name, std::string& symbolLibrary,
                               InternalFunctionObject* visitor) {
    if (!name || !*name) return nullptr;
    const bool search = visitor && visitor->wantsLibrarySearch();
    symbolLibrary = lowerText(symbolLibrary);
    libraryEntry* record = nullptr;
    const std::size_t slb = symbolLibrary.find(".slb");
    // The package library beside the symbol's library is asked first, so its package wins over one
    // of the same name that is already recorded. Without a library search just the recorded
    // packages are consulted.
    if (slb != std::string::npos && search) {
        symbolLibrary.replace(slb, 4, ".plb");
        symbolLibrary.resize(slb + 4);
        if (LibraryFileItem* lib = findPartLibrary(currentLibraryContext(), symbolLibrary))
            if (libraryIndexEntry* e = lib->findIndexEntry(name, visitor))
                record = addEntryOnce(item.packageRefs(), new libraryEntry(lib, e, name));
    }
    if (!record) record = findRecordNamed(item.packageRefs(), name);
    if (!record && search)
        if (libraryEntry* found = findPackageInPartLibraries(currentLibraryContext(), name, visitor))
            record = addEntryOnce(item.packageRefs(), found);
    if (!record) return nullptr;
    // Unlike for symbols, a base missing from a package library ends the chain without a report.
    followBases(item, item.packageRefs(), record, false, visitor);
    return record->element;
}

void scanSymbolViews(DesignFileItem& item, libraryEntry* record, InternalFunctionObject* visitor) {
    if (!record || !record->library || !record->element) return;
    LibraryFileItem* lib = record->library;
    std::string body;
    if (!readBody(lib, *record->element, body, visitor)) return;
    // The keyword is sought in a lower-case copy, but the lines are cut from body itself, so the
    // view paths keep their letter case. The copy has the same length, which makes the position
    // valid in both.
    const std::size_t views = lowerText(body).find("@views");
    if (views == std::string::npos) return;
    DesignWorkspace* ws = item.ownerWorkspace();
    const bool system = lib->isSystemLibrary() || isPartLib(lib->getPath());
    std::size_t pos = body.find('\n', views);
    while (pos != std::string::npos && pos + 1 < body.size()) {
        const std::size_t start = pos + 1;
        const std::size_t end = body.find('\n', start);
        // The piece includes its line feed, because cutLineEnd looks for a carriage return or line
        // feed to cut at.
        std::string line =
            cutLineEnd(body.substr(start, end == std::string::npos ? std::string::npos : end - start + 1));
        if (!line.empty() && line[0] == '@') break;
        const std::size_t eq = line.find('=');
        // A view line counts when something follows its '=' and that does not begin with '*'. In
        // "normal=amp" the value is "amp", which is searched from the library's directory with
        // ".sch" as the default extension.
        if (eq != std::string::npos && eq + 1 < line.size() && line[eq + 1] != '*') {
            std::string value = line.substr(eq + 1);
            normalizePath(value, false);
            const std::string path = searchFile(lib->directoryString(), value, ".sch");
            std::string full = path;
            makePathAbsolute(full, lib->directoryString());
            fileItem* view = ws ? ws->addItem(full.c_str(), nullptr) : nullptr;
            if (system) item.addSystemDependency(view);
            else item.addDependency(view);
        }
        pos = end;
    }
}

// Reads which package a symbol names in its body and records it for the design. A package library
// beside the symbol library that the workspace already holds gives an ordinary dependency; a
// package found through findPackage gives a system dependency. A symbol that names no package adds
// nothing.
void scanSymbolDefinition(DesignFileItem& item, libraryIndexEntry* entry, InternalFunctionObject* visitor) {
    if (!entry || !entry->library) return;
    LibraryFileItem* lib = entry->library;
    std::string body;
    if (!readBody(lib, *entry, body, visitor)) return;
    body = lowerText(body);
    // "component=" is preferred over "part=" wherever the two stand in the body. The numbers 10
    // and 5 are the lengths of the keywords, so from is the first character of the value, which
    // runs to the line end and is then trimmed.
    std::size_t at = body.find("component=");
    std::size_t from = at == std::string::npos ? std::string::npos : at + 10;
    if (at == std::string::npos && (at = body.find("part=")) != std::string::npos) from = at + 5;
    if (from == std::string::npos) return;
    const std::size_t end = body.find_first_of("\r\n", from);
    std::string name = body.substr(from, end == std::string::npos ? std::string::npos : end - from);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.erase(0, 1);
    if (name.empty()) return;
    DesignWorkspace* ws = item.ownerWorkspace();
    std::string packagePath = lowerText(lib->pathString());
    const std::size_t slb = packagePath.find(".slb");
    if (slb != std::string::npos) packagePath.replace(slb, 4, ".plb");
    auto* packages = ws ? dynamic_cast<LibraryFileItem*>(ws->findLibraryItem(packagePath.c_str())) : nullptr;
    libraryIndexEntry* pe = packages ? packages->findIndexEntry(name.c_str(), visitor) : nullptr;
    if (pe) {
        std::string path = packages->pathString();
        // The visitor is told of the path through a local copy; a change it makes there is not
        // used, since the dependency is added from the library item's own path.
        if (visitor) visitor->resolveReference(path, false, 0);
        fileItem* dep = ws->addItem(packages->getPath(), nullptr);
        addEntryOnce(item.packageRefs(), new libraryEntry(packages, pe, name));
        item.addDependency(dep);
        return;
    }
    std::string libraryPath = lib->pathString();
    if (libraryIndexEntry* found = findPackage(item, name.c_str(), libraryPath, visitor)) {
        std::string path = found->library->pathString();
        if (visitor) visitor->resolveReference(path, true, 0);
        if (ws) item.addSystemDependency(ws->addItem(found->library->getPath(), nullptr));
    }
}

// Returns a new record that belongs to the caller, or nullptr without a workspace or when the path
// does not lead to a library item. A library named without a directory is placed in the workspace
// file's directory; other relative paths count from the design's directory.
libraryEntry* addModelUse(DesignFileItem& item, std::string library, int offset, int length) {
    DesignWorkspace* ws = item.ownerWorkspace();
    if (!ws) return nullptr;
    if (directoryPart(library).empty()) moveToDirectoryOf(library, ws->getPath());
    makePathAbsolute(library, item.directoryString());
    auto* lib = dynamic_cast<LibraryFileItem*>(ws->addLibraryItem(library.c_str(), nullptr));
    if (!lib) return nullptr;
    lib->libraryKind = LibraryFileItem::kindModel;
    lib->classifyFile();
    libraryIndexEntry* entry = nullptr;
    // A model has no name here, so position and length together identify its entry. If none
    // matches, a new entry is added to the library, and a later use of the same model finds it.
    for (libraryIndexEntry* e : lib->indexEntries())
        if (e->position == offset && e->length == length) entry = e;
    if (!entry) {
        entry = new libraryIndexEntry;
        entry->library = lib;
        entry->position = offset;
        entry->length = length;
        lib->indexEntries().push_back(entry);
    }
    // The offset is part of the record's name, so two models of one library stay apart: offset
    // 2048 in "d:/lib/amp.lib" gives "d:/lib/amp.lib_2048".
    return new libraryEntry(lib, entry, lib->pathString() + "_" + std::to_string(offset));
}

void readModelIndex(DesignFileItem& item, InternalFunctionObject* visitor) {
    std::string indexPath = item.pathString();
    setPathExtension(indexPath, "MIF");
    std::FILE* f = openForReading(indexPath);
    if (!f) {
        setPathExtension(indexPath, "mif");
        f = openForReading(indexPath);
    }
    if (!f) return;
    std::string raw, lastLibrary;
    bool tooLong = false, faulty = false;
    while (readRawLine(f, raw, tooLong)) {
        const std::string line = tooLong ? std::string() : cutLineEnd(raw);
        const std::size_t lib = line.find("lib="), off = line.find("offset="), size = line.find("size=");
        if (lib != std::string::npos) {
            const std::size_t comma = line.find(',', lib + 4);
            lastLibrary = line.substr(lib + 4, comma == std::string::npos ? std::string::npos : comma - lib - 4);
        }
        // A line that is too long or lacks one of the three fields ends the reading. The records
        // taken from earlier lines stay, and one report follows after the file is closed.
        if (tooLong || lib == std::string::npos || off == std::string::npos || size == std::string::npos) {
            faulty = true;
            break;
        }
        const long offset = std::strtol(line.c_str() + off + 7, nullptr, 10);
        const long length = std::strtol(line.c_str() + size + 5, nullptr, 10);
        // The upper bound keeps both values within an int for the casts below, and a length of at
        // least 1 keeps length - 1 from going negative. "lib=amp.lib, offset=2048, size=120"
        // passes and is recorded with offset 2048 and length 119.
        if (offset < 0 || length < 1 || offset > 0x7fffffffL || length > 0x7fffffffL) {
            faulty = true;
            break;
        }
        std::string library = lastLibrary;
        normalizePath(library, false);
        std::string full = library;
        makePathAbsolute(full, item.directoryString());
        // A library that is gone is reported but does not end the reading; the next line is tried.
        if (!pathExists(full)) {
            report(visitor, DME_callBackAction::SimulationMayBeStale, library.c_str(), nullptr);
            continue;
        }
        std::string schematic = item.pathString();
        setPathExtension(schematic, "SCH");
        DesignWorkspace* ws = item.ownerWorkspace();
        auto* sch = ws ? dynamic_cast<DesignFileItem*>(ws->findItem(schematic.c_str())) : nullptr;
        // Libraries that the schematic of the same name already depends on are left out here.
        if (sch && sch->findLibraryDependency(full)) continue;
        libraryEntry* entry = addModelUse(item, library, static_cast<int>(offset), static_cast<int>(length - 1));
        if (entry) {
            // The record from addModelUse is either handed to the design's list or deleted when
            // the list has the same library and name, so it is not leaked or entered twice.
            bool have = false;
            for (libraryEntry* e : item.modelRefs())
                if (e->library == entry->library && e->names == entry->names) have = true;
            if (have) delete entry;
            else item.modelRefs().push_back(entry);
        }
        if (visitor) visitor->resolveReference(library, false, 1);
    }
    std::fclose(f);
    if (faulty) report(visitor, DME_callBackAction::SimulationMayBeStale, lastLibrary.c_str(), nullptr);
}
