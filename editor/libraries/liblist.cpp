/*
 * Opens symbol and package libraries by name, keeps them in ordered lists and looks symbols and
 * packages up through them. A name is resolved to a file, then findLoaded is asked for an object
 * already held, and only failing that does newLibrary make one, which setUpLibrary hands to the
 * manager's cache list. The caller puts the pointer in its own list afterwards, so a pointer must
 * leave the lists before its object is deleted. At start-up loadIndexCache builds libraries from
 * saved records while these agree with the files, and otherwise sets the dirty flag that
 * saveIndexCache needs to write.
 */
#include "editor/libraries/liblist.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/symlib.h"
#include "platform/base/nocase.h"

using plat::equalNoCase;

namespace {

// File names compare without regard to case, a slash read as a backslash.
bool sameFileName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Both characters are changed in copies, so "LIB\a.slb" equals "lib/A.slb" while the
        // stored names keep their own form.
        char x = a[i] == '\\' ? '/' : a[i];
        char y = b[i] == '\\' ? '/' : b[i];
        if (!equalNoCase(std::string_view(&x, 1), std::string_view(&y, 1))) return false;
    }
    return true;
}

// Longest record path the cache reader takes (a longer one gives the cache up).
constexpr std::size_t kMaxRecordPath = 259;

// "*symlib <start> <major>.<minor> <time> "<path>" [<size>]": false when it is no record.
bool parseRecord(const char* line, libCacheRecord& out) {
    unsigned long start = 0, time = 0;
    int major = 0, minor = 0, used = 0;
    // The four numbers can convert although the opening quote is missing; %n is then not reached,
    // so used staying 0 is what tells that case.
    if (std::sscanf(line, "*symlib %lu %d.%d %lu \"%n", &start, &major, &minor, &time, &used) != 4 || used == 0)
        return false;
    const char* path = line + used;
    const char* quote = std::strchr(path, '"');
    // An unclosed or empty path is refused; a path of 259 characters still passes, one of 260 does
    // not.
    if (!quote || static_cast<std::size_t>(quote - path) > kMaxRecordPath || quote == path) return false;
    out.path.assign(path, quote);
    out.bodiesStart = static_cast<std::uint32_t>(start);
    out.fileTime = static_cast<std::uint32_t>(time);
    out.major = major;
    out.minor = minor;
    long long size = -1;
    // A missing or negative size becomes -1, which cannot equal the size of a file on disk, so the
    // record is read but does not pass the check in loadIndexCache.
    out.fileSize = std::sscanf(quote + 1, " %lld", &size) == 1 && size >= 0 ? size : -1;
    return true;
}

}  // namespace

// On failure time and size keep what the caller put there, which is why callers set them first.
// The time is cut to 32 bits just as parseRecord cuts it, so that the two can be compared for
// equality.
bool libraryFileStamp(const std::string& path, std::uint32_t& time, long long& size) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    time = static_cast<std::uint32_t>(st.st_mtime);
    size = static_cast<long long>(st.st_size);
    return true;
}

void liblist::reportProblem(int id, const std::string& text) {
    libReport r{id, text, std::string()};
    reports.push_back(r);
    reportLibraryProblem(r);
}

// The other list must not be this one, since push_back would then change the vector being walked.
// Libraries already in the other list are added again.
void liblist::appendTo(liblist& other) const {
    for (genericLib* l : libraries) other.libraries.push_back(l);
}

// Takes out every occurrence, since a list may hold the same pointer more than once, and returns
// how many went. The library itself is not deleted.
int liblist::removeAll(genericLib* library) {
    const auto before = libraries.size();
    libraries.erase(std::remove(libraries.begin(), libraries.end(), library), libraries.end());
    return static_cast<int>(before - libraries.size());
}

// Leaves *library null on every failure. Success puts a new library in the manager's cache list
// but not in this list; adding it here is the caller's step.
int liblist::openLibrary(const std::string& name, genericLib** library, bool report, const char* folder) {
    *library = nullptr;
    pathName found;
    std::uint32_t time = 0;
    long long size = 0;
    const std::string searchPath = cfg_LIBPATH.value;
    int rc = 0;
    // The order matters: the stamp needs the resolved path, and the size is valid only after the
    // stamp succeeded. An empty file counts as not found.
    if (!findInSearchPath(folder, searchPath.c_str(), name.c_str(), nullptr, found) ||
        !libraryFileStamp(found.path, time, size) || size <= 0) {
        rc = msgLibNotFound;
    } else if (genericLib* held = findLoaded(found.path)) {
        *library = held;
        // A library already held is handed out as it is, without reading its file again.
        return 0;
    } else {
        rc = newLibrary(found.path, library, nullptr, true);
        if (rc == msgLibCannotOpen) rc = msgLibLoadFailed;
    }
    if (rc != 0 && report) reportProblem(rc, name);
    return rc;
}

// A null folder is replaced by the current directory, or by an empty string when getcwd fails.
// There is no check for duplicates: adding a file twice gives two entries with the same pointer.
int liblist::addLibraryFrom(const std::string& name, bool atFront, bool report, const char* folder) {
    std::string here;
    if (!folder) {
        char buffer[4096];
        if (::getcwd(buffer, sizeof buffer)) here = buffer;
        folder = here.c_str();
    }
    genericLib* lib = nullptr;
    int rc = openLibrary(name, &lib, report, folder);
    if (rc == 0) libraries.insert(atFront ? libraries.begin() : libraries.end(), lib);
    return rc;
}

// Differs from addLibraryFrom in passing the null folder on unchanged, so the current directory is
// not put in its place, and in reporting each failure.
int liblist::addLibrary(const std::string& name, bool atFront) {
    genericLib* lib = nullptr;
    int rc = openLibrary(name, &lib, true, nullptr);
    if (rc == 0) libraries.insert(atFront ? libraries.begin() : libraries.end(), lib);
    return rc;
}

// Compares without regard to case but, unlike sameFileName, keeps slash and backslash apart; the
// first match in list order wins.
genericLib* liblist::findByFileName(const std::string& fileName) const {
    for (genericLib* l : libraries)
        if (equalNoCase(l->fileName(), fileName)) return l;
    return nullptr;
}

// Puts the library in every slot holding another object of the same file, keeping the list order.
// Returns the last object replaced, or null when there was none, and deletes nothing.
genericLib* liblist::replaceSameFile(genericLib* library) {
    genericLib* replaced = nullptr;
    const std::string name = library->fileName();
    for (auto& l : libraries)
        if (l != library && sameFileName(l->fileName(), name)) {
            replaced = l;
            l = library;
        }
    return replaced;
}

// Order counts as well as content: a, b and b, a are different lists.
bool liblist::sameAs(const liblist& other) const {
    if (libraries.size() != other.libraries.size()) return false;
    for (std::size_t i = 0; i < libraries.size(); ++i)
        if (!equalNoCase(libraries[i]->fileName(), other.libraries[i]->fileName())) return false;
    return true;
}

int liblist::writeLibLines(zfile& file) const {
    for (genericLib* l : libraries)
        if (int rc = file.printf("lib \"%s\" %lu%s", l->fileName().c_str(), static_cast<unsigned long>(l->id), "\n"))
            return rc;
    return 0;
}

// Deletes the objects themselves, so it suits only a list that owns its libraries and holds each
// once. Other lists with the same pointers must be emptied first, as libmanager::clear does with
// the current list.
void liblist::deleteAll() {
    for (genericLib* l : libraries) delete l;
    libraries.clear();
}

// The buffer line is carried from name to name: on entry to each round it holds the record line to
// be matched with that name. Records and names must therefore run in the same order, and the first
// mismatch ends the use of the cache, because there is no searching ahead for a later record.
int liblist::loadIndexCache(zfile* cacheFile, const std::vector<std::string>& names, const libCacheStatus& status) {
    char line[1024];
    bool inUse = cacheFile && cacheFile->state() == zfile::stateOpen && cacheFile->readLine(line, sizeof line);
    // Without a readable first line the cache counts as given up from the start, so the list
    // becomes dirty even when no names are configured.
    bool gaveUp = !inUse;
    int failed = 0;
    const std::string searchPath = cfg_LIBPATH.value;
    for (const auto& name : names) {
        if (status.show) status.show("Loading Indexes for " + name);
        bool served = false;
        if (inUse) {
            pathName found;
            libCacheRecord record;
            std::uint32_t time = 0;
            long long size = -1;
            const bool resolved = findInSearchPath(nullptr, searchPath.c_str(), name.c_str(), nullptr, found) &&
                                  libraryFileStamp(found.path, time, size);
            // The cheap checks on path, time and size come before any object is made, so a stale
            // record leaves nothing to undo. A name that does not resolve fails here too and is
            // then reported by openLibrary below.
            if (!resolved || !parseRecord(line, record) || !equalNoCase(record.path, found.path) ||
                record.fileTime != time || record.fileSize != size) {
                inUse = false;
            } else {
                genericLib* lib = nullptr;
                // With load false no library file is read, but the new object already sits in the
                // manager's cache list, so a later failure has to go through discardLoaded.
                int rc = newLibrary(record.path, &lib, &record, false);
                std::vector<std::string> lines;
                bool more = false;
                // Stops at the next line starting with "*", which stays in the buffer for the
                // following name, or at the end of the file, where more becomes false.
                while (rc == 0 && (more = cacheFile->readLine(line, sizeof line) != nullptr) && line[0] != '*')
                    lines.emplace_back(line);
                if (rc == 0) {
                    // All lines are gathered first so that their count is known and line i fills
                    // entry i; a line that is no index line fails the whole record.
                    lib->index().reserve(static_cast<int>(lines.size()));
                    for (std::size_t i = 0; i < lines.size() && rc == 0; ++i)
                        rc = isIndexLine(lines[i])
                                 ? lib->index().blockEntry(static_cast<int>(i))->parseIndexLine(lines[i], lib)
                                 : msgLibBadIndexEntry;
                }
                // The file has to be open before rebase, which is given its handle along with the
                // record's bodiesStart.
                if (rc == 0) rc = lib->openFile(record.path, "rb");
                if (rc == 0) {
                    lib->index().rebase(static_cast<long>(record.bodiesStart), lib->file());
                    libraries.push_back(lib);
                    served = true;
                    // The cache ended with this record. The library is still served, and only a
                    // further name would make the cache count as given up.
                    if (!more) inUse = false;
                } else {
                    if (status.error) status.error(rc, record.path);
                    if (lib) discardLoaded(lib);
                    inUse = false;
                }
            }
            if (!inUse && !served) gaveUp = true;
        }
        if (!served) {
            gaveUp = gaveUp || !inUse;
            genericLib* lib = nullptr;
            if (openLibrary(name, &lib, true, nullptr) == 0) libraries.push_back(lib);
            else failed = 1;
        }
    }
    // Dirty is set only when some name had to do without the cache, or there was none; a full run
    // of good records leaves the flag as it was.
    if (gaveUp) dirty = true;
    return failed;
}

// Writes the records in list order, the order loadIndexCache expects. If b of a, b, c failed to
// open, the file holds a and c, so the next load stops using it at b and reads c from its own
// file.
int liblist::saveIndexCache(zfile& cacheFile) {
    if (!dirty) return 0;
    for (genericLib* l : libraries) {
        std::uint32_t time = 0;
        long long size = -1;
        // The result can be ignored because size starts at -1: a file that cannot be examined gets
        // a record that no later load will match.
        libraryFileStamp(l->fileName(), time, size);
        std::string text;
        char head[64];
        std::snprintf(head, sizeof head, "*symlib %lu %d.%d %lu \"", static_cast<unsigned long>(l->bodiesStart),
                      l->versionMajor, l->versionMinor, static_cast<unsigned long>(time));
        text = head + l->fileName() + "\" " + std::to_string(size) + "\n";
        l->index().writeIndexLines(text);
        if (int rc = cacheFile.write(text.data(), 1, text.size())) return rc;
    }
    return 0;
}

// Takes ownership of lib: it ends either in the cache list or deleted, with *out null. A record
// with load false cannot fail, since only load returns an error.
int liblist::setUpLibrary(genericLib* lib, const std::string& path, const libCacheRecord* record, bool load,
                          liblist& cache, genericLib** out) {
    *out = nullptr;
    if (record) {
        lib->bodiesStart = record->bodiesStart;
        lib->versionMajor = record->major;
        lib->versionMinor = record->minor;
        lib->mode = genericLib::modeInStep;
        lib->id = 0;
    }
    if (load) {
        // The number is copied out before the delete, because the reports belong to the library.
        if (int rc = lib->load(path)) {
            // The load's own first problem says why (1028 when the file would not open).
            int why = lib->reports().empty() ? rc : lib->reports().front().id;
            delete lib;
            return why;
        }
    }
    // Reached only on success, so findLoaded cannot hand out a library whose load failed.
    cache.libraries.push_back(lib);
    *out = lib;
    return 0;
}

// symbol lists -----------------------------------------------------------------------------------

int curlibs::newLibrary(const std::string& path, genericLib** out, const libCacheRecord* record, bool load) {
    // Whichever symbol list asks, the new object goes to the one manager's cache, where findLoaded
    // looks for it on behalf of all symbol lists.
    return setUpLibrary(new symlib(), path, record, load, theSymbolLibraries().cache, out);
}

genericLib* curlibs::findLoaded(const std::string& fileName) {
    return theSymbolLibraries().cache.findByFileName(fileName);
}

// Clears the pointer from the cache list alone, so it must be called before the library is put in
// any other list, as loadIndexCache does.
void curlibs::discardLoaded(genericLib* library) {
    theSymbolLibraries().cache.removeAll(library);
    delete library;
}

// The check against the manager keeps its libraries from being added twice when the manager itself
// is asked. A library that is in both lists still appears twice.
void curlibs::collectInto(curlibs& list, bool withGlobal) const {
    appendTo(list);
    if (withGlobal && this != &theSymbolLibraries()) theSymbolLibraries().appendTo(list);
}

namespace {

// The first library of the list whose index has the name decides: its symbol, or null when the
// record cannot be read. *decided tells whether any library had the name.
libsymdef* scanForSymbol(const liblist& list, const std::string& name, bool* created, bool* decided) {
    *decided = false;
    for (genericLib* l : list.libraries) {
        auto* lib = dynamic_cast<symlib*>(l);
        // Entries that are no symbol library are passed over, and mayHold spares the index search
        // where it answers no.
        if (!lib || !l->mayHold(name)) continue;
        indexlib* e = l->index().find(name);
        if (!e) continue;
        *decided = true;
        // Must be noted before loadEntry, after which an entry read just now looks like one that
        // was loaded earlier.
        const bool wasLoaded = e->definition != nullptr;
        libsymdef* def = lib->loadEntry(e);
        if (created) *created = def && !wasLoaded;
        return def;
    }
    return nullptr;
}

}  // namespace

libsymdef* curlibs::findSymbol(const std::string& name, bool searchGlobal, bool* created) {
    if (created) *created = false;
    bool decided = false;
    if (libsymdef* def = scanForSymbol(*this, name, created, &decided)) return def;
    if (!searchGlobal) return nullptr;
    libsymdef* def = scanForSymbol(theSymbolLibraries(), name, nullptr, &decided);
    return def;
}

// Hides the base method, which is not virtual: a call through a liblist reference would change
// that one list only. The object returned has left the owning cache list, so nothing here will
// delete it any more.
genericLib* symlibmgr::replaceSameFile(genericLib* library) {
    liblist::replaceSameFile(library);
    return cache.replaceSameFile(library);
}

// Does nothing when no library has that name. The cache is searched too, as a library may be
// loaded without being in the current list.
void symlibmgr::closeLibrary(const std::string& fileName) {
    genericLib* lib = findByFileName(fileName);
    if (!lib) lib = cache.findByFileName(fileName);
    if (!lib) return;
    // This is the manager's override, which clears both of its lists. Other lists, such as
    // theMarkerLibraries(), are not searched and must have dropped the pointer before.
    removeAll(lib);
    delete lib;
}

// Built at the first call and destroyed at program exit, when the destructor deletes the cached
// libraries; pointers to them must not be used after that.
symlibmgr& theSymbolLibraries() {
    static symlibmgr manager;
    return manager;
}

curlibs& theMarkerLibraries() {
    static curlibs markers;
    return markers;
}

// package lists ----------------------------------------------------------------------------------

int pkgliblist::newLibrary(const std::string& path, genericLib** out, const libCacheRecord* record, bool load) {
    return setUpLibrary(new pkglib(), path, record, load, thePackageLibraries().cache, out);
}

genericLib* pkgliblist::findLoaded(const std::string& fileName) {
    return thePackageLibraries().cache.findByFileName(fileName);
}

void pkgliblist::discardLoaded(genericLib* library) {
    thePackageLibraries().cache.removeAll(library);
    delete library;
}

void pkgliblist::collectInto(pkgliblist& list, bool withGlobal) const {
    appendTo(list);
    if (withGlobal && this != &thePackageLibraries()) thePackageLibraries().appendTo(list);
}

// The library of libraryPath is only a preference: if it is not in the lists or lacks the name,
// the normal search follows. It is looked for in the manager's current list even when searchGlobal
// is false.
pkgdef* pkgliblist::findPackage(const std::string& name, int* error, bool searchGlobal, const char* libraryPath) {
    if (error) *error = 0;
    indexpkg* entry = nullptr;
    genericLib* owner = nullptr;
    if (libraryPath && *libraryPath) {
        owner = findByFileName(libraryPath);
        if (!owner) owner = thePackageLibraries().findByFileName(libraryPath);
        if (owner) entry = dynamic_cast<indexpkg*>(owner->index().find(name));
    }
    // Sets entry and owner together, because load needs the very library the entry was found in.
    auto scan = [&](const liblist& list) {
        for (genericLib* l : list.libraries) {
            if (!l->mayHold(name)) continue;
            if (auto* e = dynamic_cast<indexpkg*>(l->index().find(name))) {
                entry = e;
                owner = l;
                return;
            }
        }
    };
    if (!entry) scan(*this);
    if (!entry && searchGlobal) scan(thePackageLibraries());
    if (!entry) return nullptr;
    pkgdef* def = nullptr;
    int rc = entry->load(owner, &def);
    if (rc != 0) {
        // A caller that passes error handles the number itself; otherwise the problem is kept in
        // this list's reports and passed to the hook.
        if (error) *error = rc;
        else reportProblem(rc, name);
    }
    return def;
}

genericLib* pkglibmgr::replaceSameFile(genericLib* library) {
    genericLib* current = liblist::replaceSameFile(library);
    cache.replaceSameFile(library);
    return current;
}

pkglibmgr& thePackageLibraries() {
    static pkglibmgr manager;
    return manager;
}

// library list entries ---------------------------------------------------------------------------

namespace {

// Tokens split at blanks, tabs, line ends, "[" and "]"; a double-quoted run may hold them.
std::vector<std::string> entryTokens(const std::string& text) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            // Marks a token as begun even if nothing stands between the quotes, so "" gives an
            // empty token instead of none.
            any = true;
        } else if (!quoted && std::strchr(" \t\r\n[]", c)) {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any) out.push_back(cur);
    return out;
}

std::string trimBlanks(std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

// Any output pointer may be null, and a kind the entry does not name comes back as an empty
// string. For example "parts [,.plb]" gives no symbol library and the package library "parts.plb".
int parseLibraryListEntry(const std::string& text, std::string* symbolLibrary, std::string* packageLibrary,
                          std::string* displayName) {
    const auto tokens = entryTokens(text);
    std::string sym, pkg, shown;
    if (tokens.size() >= 2 && !tokens[1].empty()) {
        std::string kinds;
        if (tokens.size() == 2) {
            kinds = tokens[1];
        } else {
            // A blank after the comma splits the kinds into several tokens, so they are taken from
            // the raw text between the brackets. "parts [.slb, .plb]" has three tokens, yet kinds
            // becomes ".slb, .plb" and yields "parts.slb" and "parts.plb". A missing "]" lets the
            // kinds run to the end.
            std::size_t open = text.find('[', std::min(tokens[0].size(), text.size()));
            std::size_t close = text.rfind(']');
            if (open == std::string::npos) kinds = text.substr(std::min(tokens[0].size(), text.size()));
            else
                kinds = text.substr(open + 1,
                                    close == std::string::npos || close < open ? std::string::npos : close - open - 1);
        }
        // The kinds: symbol library extension, package library extension.
        std::vector<std::string> parts;
        std::string cur;
        bool quoted = false;
        for (char c : kinds) {
            if (c == '"') quoted = !quoted;
            else if (c == ',' && !quoted) {
                parts.push_back(cur);
                cur.clear();
            } else cur += c;
        }
        // The last piece has no comma after it, so it is added here; parts[0] therefore exists
        // even for empty kinds.
        parts.push_back(cur);
        const std::string first = trimBlanks(parts[0]);
        const std::string second = parts.size() > 1 ? trimBlanks(parts[1]) : std::string();
        if (!first.empty()) sym = tokens[0] + first;
        if (!second.empty()) pkg = tokens[0] + second;
        shown = tokens[0];
        std::size_t slash = shown.find_last_of("/\\");
        std::size_t dot = shown.rfind('.');
        // Only a dot after the last slash starts an extension: "lib/parts.old" is shown as
        // "lib/parts", while "lib.v2/parts" stays whole.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) shown.erase(dot);
    } else {
        sym = text;
        shown = text;
    }
    if (symbolLibrary) *symbolLibrary = sym;
    if (packageLibrary) *packageLibrary = pkg;
    if (displayName) *displayName = shown;
    return 0;
}
