// Lists of used library entries and the writers of localized libraries: a symbol or package
// library holding only the definitions a design uses, and a model library of the models it uses.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/base/atomicfile.h"
#include "platform/base/nocase.h"
#include "workspace/engine/fileitem.h"
#include "workspace/engine/finddata.h"
#include "workspace/engine/library.h"
#include "workspace/engine/paths.h"
#include "workspace/engine/scan_internal.h"

namespace {

// The outer commas make a text search match whole names: ",r," occurs in ",r,res," but not in
// ",res,". A text that starts with a comma is taken as wrapped already.
std::string withCommas(const std::string& names) {
    if (!names.empty() && names[0] == ',') return names;
    return "," + names + ",";
}

libraryEntry* copyOf(const libraryEntry* e) { return e ? new libraryEntry(*e) : nullptr; }

// The copied entries belong to the caller, but their element and library pointers still lead to
// the same index entries and libraries as the originals.
libraryEntryList* copyList(const libraryEntryList& list) {
    auto* out = new libraryEntryList;
    for (const libraryEntry* e : list)
        if (e) out->push_back(copyOf(e));
    return out;
}

// A model definition may be widened back to this many bytes before it (its comment block).
constexpr long modelCommentLimit = 1L << 20;

}  // namespace

// Texts of equal length must match as a whole, letter case ignored. Otherwise the shorter one,
// wrapped in commas, must occur in the longer one: "res" finds the entry ",r,res,", while "res,r"
// does not, since the order of the names counts.
libraryEntry* findEntryByName(const std::string& name, const libraryEntryList& list) {
    const std::string b = withCommas(name);
    for (libraryEntry* e : list) {
        if (!e) continue;
        const std::string a = withCommas(e->names);
        if (a.size() == b.size()) {
            if (plat::equalNoCase(a, b)) return e;
            continue;
        }
        const std::string la = lowerText(a), lb = lowerText(b);
        const std::string& shorter = la.size() < lb.size() ? la : lb;
        const std::string& longer = la.size() < lb.size() ? lb : la;
        if (longer.find(shorter) != std::string::npos) return e;
    }
    return nullptr;
}

// Frees the entries but leaves their nodes in the list as null pointers. A caller that goes on
// using the list must clear it or test each entry for null.
void deleteEntries(libraryEntryList& list) {
    for (libraryEntry*& e : list) {
        delete e;
        e = nullptr;
    }
}

void removeEntriesOfOwnLibraries(libraryEntryList& list, DesignFileItem* item) {
    if (!item) return;
    for (auto it = list.begin(); it != list.end();) {
        libraryEntry* e = *it;
        if (e && e->library && item->findLibraryDependency(e->library->pathString())) {
            delete e;
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

// Drops from b what a already covers by the rule of findEntryByName, so an entry "R" of b goes
// when a holds ",r,res,". The dropped entries are freed; a stays unchanged.
void removeEntriesNamedIn(const libraryEntryList& a, libraryEntryList& b) {
    for (auto it = b.begin(); it != b.end();) {
        libraryEntry* e = *it;
        if (e && findEntryByName(e->names, a)) {
            delete e;
            it = b.erase(it);
        } else {
            ++it;
        }
    }
}

// Joins entries that point to the same index entry, so that one definition is written once under
// all the names it was used by: "R" and "res" become "R,res". Pointers are compared, so equal
// definitions from two separately read indexes stay apart.
void mergeAliases(libraryEntryList& list) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        libraryEntry* a = *it;
        if (!a) continue;
        for (auto jt = std::next(it); jt != list.end();) {
            libraryEntry* b = *jt;
            if (b && b->element == a->element) {
                a->names += "," + b->names;
                delete b;
                jt = list.erase(jt);
            } else {
                ++jt;
            }
        }
    }
}

libraryEntryList* copySymbolReferences(DesignFileItem* item) { return copyList(item->symbolRefs()); }
libraryEntryList* copyModelReferences(DesignFileItem* item) { return copyList(item->modelRefs()); }
libraryEntryList* copyPackageReferences(DesignFileItem* item) { return copyList(item->packageRefs()); }

// The entries point into the library's own index, so the library and its index must outlive them.
// A null library gives an empty list, never null.
libraryEntryList* entriesOfLibrary(LibraryFileItem* library) {
    auto* out = new libraryEntryList;
    if (!library) return out;
    if (library->indexEntries().empty()) library->generateIndexList();
    for (libraryIndexEntry* e : library->indexEntries()) out->push_back(new libraryEntry(library, e, e->names));
    return out;
}

// The entries of a take precedence: one of b is copied only when findEntryByName finds nothing for
// it in the result so far. Both inputs stay unchanged, and the caller frees the result with its
// entries.
libraryEntryList* unionOfEntries(const libraryEntryList& a, const libraryEntryList& b) {
    libraryEntryList* out = copyList(a);
    for (const libraryEntry* e : b)
        if (e && !findEntryByName(e->names, *out)) out->push_back(copyOf(e));
    mergeAliases(*out);
    return out;
}

// The nodes change lists without any copying; source is empty afterwards and its entries belong to
// destination.
void moveEntries(libraryEntryList& destination, libraryEntryList& source) {
    destination.splice(destination.end(), source);
}

libraryEntryList* newUsageList() { return new libraryEntryList; }

libraryEntry* addEntryOnce(libraryEntryList& list, libraryEntry* entry) {
    if (!entry) return nullptr;
    for (libraryEntry* e : list) {
        // An entry that is already in the list is returned before the duplicate test below, which
        // would free it and leave a dangling pointer in the list.
        if (e == entry) return e;
        if (e && e->library == entry->library && plat::equalNoCase(e->names, entry->names)) {
            delete entry;
            return e;
        }
    }
    list.push_back(entry);
    return entry;
}

namespace {

// The views of a symbol body name schematics: each value is looked up and handed to the
// operation, which makes sure the schematic goes along and gives its new path.
void rewriteViews(std::string& body, LibraryFileItem* library, InternalFunctionObject* operation) {
    const std::size_t views = lowerText(body).find("@views");
    if (views == std::string::npos) return;
    std::size_t pos = views;
    bool first = true;
    while (pos < body.size()) {
        std::size_t end = body.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = body.size();
        // The first line is the one with "@views" itself; a later line that begins with "@" opens
        // another section and ends the walk.
        if (!first && body[pos] == '@') break;
        first = false;
        const std::size_t eq = body.find('=', pos);
        // The search may run past the end of this line, so an equals sign counts only when it lies
        // before end.
        if (eq != std::string::npos && eq < end) {
            std::string value = body.substr(eq + 1, end - eq - 1);
            std::string path = searchFile(library->directoryString(), value, ".sch");
            makePathAbsolute(path, library->directoryString());
            if (operation) operation->resolveReference(path, false, 0);
            body.replace(eq + 1, end - eq - 1, path);
            // The new path can be longer or shorter than the old value, so the line end is worked
            // out again; the old one could point into the path or beyond the line.
            end = eq + 1 + path.size();
        }
        pos = end;
        while (pos < body.size() && (body[pos] == '\r' || body[pos] == '\n')) ++pos;
    }
}

}  // namespace

// Reads each entry's text from its own library, appends it to definitions and adds a matching
// symloc line to index; the two are joined only at the end. Entries that cannot be read are left
// out, and the result is false when none could be read, the list is empty or the extension is
// neither slb nor plb.
bool writeSymbolLibrary(const std::string& destination, libraryEntryList& list, InternalFunctionObject* operation) {
    const std::string ext = extensionText(destination);
    const bool symbols = plat::equalNoCase(ext, "slb");
    if (!symbols && !plat::equalNoCase(ext, "plb")) return false;
    if (list.empty()) return false;
    createDirectoryPath(directoryNoSeparator(destination));
    // This changes the caller's list. It has to come before the loop, or aliases of one definition
    // would each get a copy and a symloc line.
    mergeAliases(list);
    std::string index = "*version 8.0 0000000000\n@index\n";
    std::string definitions;
    // Offset of the next definition, counted from the end of the index. Reading uses the same
    // base, which is why indexEnd is added to an entry's position below.
    long position = 0;
    bool written = false;
    for (libraryEntry* e : list) {
        if (!e || !e->element || !e->library) continue;
        std::FILE* f = openForReading(e->library->pathString());
        if (!f) continue;
        std::string buffer;
        // The index line's numbers are checked against the file before anything is read.
        const bool ok = readFileRange(f, static_cast<long>(e->library->indexEnd) + e->element->position,
                                      e->element->length, buffer);
        std::fclose(f);
        if (!ok) continue;
        std::string names = e->names;
        // The symloc line takes the names without outer commas: ",r,res," becomes "r,res".
        if (!names.empty() && names.front() == ',') names.erase(0, 1);
        if (!names.empty() && names.back() == ',') names.pop_back();
        if (names.empty()) continue;
        const std::size_t firstEnd = buffer.find_first_of("\r\n");
        std::string first = buffer.substr(0, firstEnd);
        std::string body = firstEnd == std::string::npos ? std::string() : buffer.substr(firstEnd + 1);
        rewriteViews(body, e->library, operation);
        if (!body.empty() && body.back() != '\n') body += '\n';
        const std::string& base = e->element->base;
        const std::string basePart = base.empty() ? std::string(" ") : ":" + base + " ";
        char flag = ' ';
        if (symbols) {
            // A symbol's first line is built anew from the names in use, its base and its b flag;
            // a package keeps the first line it had.
            first = "*symbol " + names;
            if (!base.empty()) first += " ako " + base;
            if (e->element->flagB) {
                first += " b";
                flag = 'b';
            }
        }
        // The 1 is the line break put between first and body. A first line of 12 characters and a
        // body of 30 give 43, so the next definition starts 43 further on.
        const long length = static_cast<long>(first.size() + 1 + body.size());
        definitions += first + "\n" + body;
        // Names "r,res" with base "two", position 0 and length 43 give "symloc r,res:two 0 43 "
        // and then the flag, which is a blank unless the symbol has its b flag set.
        index +=
            "symloc " + names + basePart + std::to_string(position) + " " + std::to_string(length) + " " + flag + "\n";
        position += length;
        written = true;
    }
    if (!written) return false;
    // The whole library or nothing: a failed write leaves the destination as it was and is a failure.
    return plat::writeFileAtomic(onDiskPath(destination), index + definitions) == 0;
}

// Changes position and length in place and returns 0, or -1 after a read error. Going backwards,
// only a "*$" line moves position; a line with a leading dot, the start of the file or the size
// limit leaves it where it was.
int modelExtent(std::FILE* file, long& position, long& length) {
    // Backwards: the comment block before the definition, back to its "*$" separator. Lines are
    // looked at from the nearest one back; each only once however many pieces are read.
    const long p = position;
    std::string before;
    long from = p;
    long examinedFrom = p;  // the earliest line start looked at so far
    bool settled = false;
    while (!settled && from > 0 && p - from < modelCommentLimit) {
        const long chunk = std::min<long>(1024, from);
        from -= chunk;
        std::string piece;
        if (!readFileRange(file, from, chunk, piece)) return -1;
        // Each piece goes in front of the earlier ones, so before[i] is the byte at file offset
        // from + i throughout.
        before.insert(0, piece);
        std::vector<long> starts;
        if (from == 0) starts.push_back(0);
        // A line counts only once the line break before it has been read. A line cut off at the
        // front of a piece therefore waits for the next piece.
        for (std::size_t i = 0; i + 1 < before.size(); ++i)
            if (before[i] == '\n') starts.push_back(from + static_cast<long>(i) + 1);
        for (std::size_t k = starts.size(); k-- > 0 && !settled;) {
            const long start = starts[k];
            if (start >= examinedFrom) continue;
            const long end = k + 1 < starts.size() ? starts[k + 1] : p;
            const std::string text =
                before.substr(static_cast<std::size_t>(start - from), static_cast<std::size_t>(end - start));
            examinedFrom = start;
            if (text.rfind("*$", 0) == 0) {
                // With a definition at 500 of length 80 and the separator at 420, length grows by
                // 80 to 160 and position becomes 420, so the end stays at 580.
                length += position - start;
                position = start;
                settled = true;
            } else if (!text.empty() && text[0] == '.') {
                settled = true;
            }
        }
    }
    // Forwards: the comment lines after the definition, up to the next definition or separator.
    if (std::fseek(file, position + length - 1, SEEK_SET) != 0) return -1;
    std::string raw;
    bool tooLong = false;
    // Reading starts at the definition's last byte, so this call only finishes the definition's
    // own last line; the lines after it are the ones to test.
    if (!readRawLine(file, raw, tooLong)) return 0;
    while (readRawLine(file, raw, tooLong)) {
        if (raw[0] == '.' || raw.rfind("*$", 0) == 0) break;
        const long after = std::ftell(file);
        if (after < 0) return -1;
        // The length reaches to the end of the line just read: position 420 and a file offset of
        // 640 give 220.
        length = after - position;
    }
    return std::ferror(file) ? -1 : 0;
}

// A model library gets no index: the widened texts follow each other in list order. A model whose
// extent or bytes cannot be read is left out, and the result is false when none was read.
bool writeModelLibrary(const std::string& destination, libraryEntryList& list) {
    if (!plat::equalNoCase(extensionText(destination), "lib") || list.empty()) return false;
    createDirectoryPath(directoryNoSeparator(destination));
    mergeAliases(list);
    std::string text;
    bool written = false;
    for (libraryEntry* e : list) {
        if (!e || !e->element || !e->library) continue;
        std::FILE* f = openForReading(e->library->pathString());
        if (!f) continue;
        long position = e->element->position, length = e->element->length;
        std::string body;
        if (modelExtent(f, position, length) == 0 && readFileRange(f, position, length, body)) {
            text += body;
            written = true;
        }
        std::fclose(f);
    }
    if (!written) return false;
    return plat::writeFileAtomic(onDiskPath(destination), text) == 0;
}
