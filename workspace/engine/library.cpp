/*
 * Finds part libraries by name over a directory list, keeps the set of libraries named in the
 * settings, and reads the index lines of a library file to locate its entries. SetIniFileContext
 * creates or reloads the one shared context; loading fills the search path first and the library
 * lists after it, since names are resolved through that path. Symbol and package lookups then walk
 * the part libraries in order, and a library's index is read at its first lookup. The context owns
 * its items and workspaces, so records pointing into them must be dropped before a reload or
 * removal.
 */
#include "workspace/engine/library.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "editor/foundation/zfile.h"
#include "editor/libraries/libformat.h"
#include "platform/base/nocase.h"
#include "runtime/profilepaths.h"
#include "runtime/tokenizer.h"
#include "workspace/engine/callback.h"
#include "workspace/engine/finddata.h"
#include "workspace/engine/paths.h"
#include "workspace/engine/scan_internal.h"
#include "workspace/engine/workspace.h"

namespace {
// The process-wide copy of the search path, used by searchFile and isSystemLibraryPath. Loading
// writes it together with the context's own copy, while setLibrarySearchPathText changes this one
// alone.
std::string searchPathText;
libraryContext* context = nullptr;
std::string* storedIniPath = nullptr;
std::string externalsName = "sys_libs";
constexpr std::size_t searchPathLimit = 3072;
}  // namespace

// ---- Shared line and file helpers ----

bool readRawLine(std::FILE* file, std::string& line, bool& tooLong) {
    // The newline stays in the line, and a last line without one is still returned. At
    // scanLineLimit bytes the piece read so far comes back with tooLong set, and the next call
    // would continue inside the same line.
    line.clear();
    tooLong = false;
    int c;
    while ((c = std::fgetc(file)) != EOF) {
        line.push_back(static_cast<char>(c));
        if (c == '\n') return true;
        if (line.size() >= scanLineLimit) {
            tooLong = true;
            return true;
        }
    }
    return !line.empty();
}

std::string cutLineEnd(const std::string& raw) {
    // The last carriage return decides before any newline is looked for, so "ab\r\n" becomes "ab"
    // in one cut.
    const std::size_t cr = raw.rfind('\r');
    if (cr != std::string::npos) return raw.substr(0, cr);
    const std::size_t lf = raw.rfind('\n');
    return lf == std::string::npos ? raw : raw.substr(0, lf);
}

std::FILE* openForReading(const std::string& path) {
    if (path.empty()) return nullptr;
    std::FILE* f = std::fopen(onDiskPath(path).c_str(), "rb");
    if (!f) return nullptr;
    WIN32_FIND_DATAA data;
    // On POSIX systems fopen can open a folder for reading, and the failure would show up only at
    // the first read, so folders are turned away here.
    if (findFileData(path, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        std::fclose(f);
        return nullptr;
    }
    return f;
}

long openFileSize(std::FILE* file) {
    const long here = std::ftell(file);
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(file);
    // The caller's position is put back, so asking for the size does not disturb a read in
    // progress.
    std::fseek(file, here < 0 ? 0 : here, SEEK_SET);
    return size;
}

bool readFileRange(std::FILE* file, long offset, long length, std::string& out) {
    out.clear();
    const long size = openFileSize(file);
    // The length is compared with what is left, not added to the offset, so the sum cannot
    // overflow. With size 100 and offset 90, length 10 passes and length 20 fails.
    if (offset < 0 || length < 0 || size < 0 || offset > size || length > size - offset) return false;
    if (std::fseek(file, offset, SEEK_SET) != 0) return false;
    out.resize(static_cast<std::size_t>(length));
    return length == 0 || std::fread(out.data(), 1, out.size(), file) == out.size();
}

std::string lowerText(std::string text) {
    // tolower is undefined for negative values other than EOF, so bytes above 127 must go through
    // unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool startsNoCase(const std::string& text, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    return text.size() >= n && plat::equalNoCase(std::string_view(text).substr(0, n), prefix);
}

std::string searchFile(const std::string& firstDir, const std::string& name, const char* defaultExtension) {
    pathName found;
    std::string dir = firstDir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    const int hit =
        findInSearchPath(dir.empty() ? nullptr : dir.c_str(), searchPathText.empty() ? nullptr : searchPathText.c_str(),
                         name.c_str(), defaultExtension, found);
    // Not found: the name as written (with the default extension), taken relative to the file
    // that names it by whoever resolves it, never to the process's current folder.
    std::string out = name;
    if (hit == 1 && !found.path.empty()) out = found.path;
    else if (defaultExtension && extensionPart(name).empty()) out += defaultExtension;
    normalizePath(out, false);
    return out;
}

// ---- Library items and their index ----

LibraryFileItem::LibraryFileItem(const WIN32_FIND_DATAA* data, const char* dir, workspace* owner)
    : DesignFileItem(data, dir, owner) {}

LibraryFileItem::~LibraryFileItem() { freeIndexList(); }

void LibraryFileItem::freeIndexList() {
    for (libraryIndexEntry* e : index) delete e;
    index.clear();
}

// Rebuilds the index from the first run of index lines: lines before it are skipped and the first
// other line after it ends the reading. An index line that does not parse, or has no name, still
// belongs to the run but gives no entry. Entries of an earlier build are deleted, so pointers from
// findIndexEntry do not outlive this call. When the file cannot be opened the index stays empty.
void LibraryFileItem::generateIndexList() {
    freeIndexList();
    std::FILE* f = openForReading(path);
    if (!f) return;
    std::string raw;
    bool tooLong = false, seen = false;
    long lineStart = 0;
    while (readRawLine(f, raw, tooLong)) {
        const std::string line = cutLineEnd(raw);
        if (!tooLong && isIndexLine(line)) {
            libIndexLine parsed;
            seen = true;
            if (parseIndexLine(line, parsed) == 0 && !parsed.field.name.empty()) {
                auto* e = new libraryIndexEntry;
                e->library = this;
                // Name and aliases are kept between commas so that a plain substring search
                // matches whole names. LM741 with alias UA741 becomes ",lm741,ua741,", in which
                // ",lm741," is found but ",lm7," is not.
                std::string names = "," + parsed.field.name + ",";
                for (const std::string& a : parsed.field.aliases) names += a + ",";
                e->names = lowerText(names);
                e->extra = parsed.field.extra;
                e->base = parsed.field.ako;
                e->position = static_cast<int>(parsed.position);
                e->length = static_cast<int>(parsed.length);
                e->flagB = parsed.hidden;
                index.push_back(e);
            }
        } else if (seen) {
            // lineStart is where this first non-index line begins. Entry positions count from
            // here, not from the start of the file.
            indexEnd = static_cast<std::uint32_t>(lineStart);
            break;
        }
        if (tooLong) break;
        lineStart = std::ftell(f);
    }
    if (!seen || std::feof(f)) indexEnd = static_cast<std::uint32_t>(std::max(0L, seen ? std::ftell(f) : 0L));
    std::fclose(f);
}

libraryIndexEntry* LibraryFileItem::findIndexEntry(const char* name, InternalFunctionObject* operation) {
    if (!name || !*name) return nullptr;
    // An empty index counts as not yet read, so a library that yielded no entries is read again at
    // each lookup.
    if (index.empty()) {
        if (operation) operation->reportAction(DME_callBackAction::SearchingLibrary, nullptr, this);
        generateIndexList();
    }
    const std::string key = lowerText("," + std::string(name) + ",");
    for (libraryIndexEntry* e : index)
        if (e->names.find(key) != std::string::npos) return e;
    return nullptr;
}

bool LibraryFileItem::entryInFile(const libraryIndexEntry& e) const {
    WIN32_FIND_DATAA data;
    if (!findFileData(path, data)) return false;
    const long long size = (static_cast<long long>(data.nFileSizeHigh) << 32) + data.nFileSizeLow;
    const long long start = static_cast<long long>(indexEnd) + e.position;
    // Both tests are needed in this order: start <= size keeps the subtraction from going
    // negative. With size 1000, indexEnd 200 and position 700, start is 900, so length 100 fits
    // and 101 does not.
    return e.position >= 0 && e.length >= 0 && start <= size && e.length <= size - start;
}

// ---- The context ----

libraryContext::~libraryContext() { clearLists(); }

void libraryContext::clearLists() {
    // The items go before the workspaces, which were handed to them as owners in newLibraryItem.
    for (LibraryFileItem* l : partLibraries) delete l;
    for (LibraryFileItem* l : specialLibraries) delete l;
    partLibraries.clear();
    specialLibraries.clear();
    for (DesignWorkspace* w : libraryWorkspaces) delete w;
    libraryWorkspaces.clear();
}

libraryContext* currentLibraryContext() { return context; }
const std::string& librarySearchPathText() { return searchPathText; }
void setLibrarySearchPathText(const std::string& text) { searchPathText = text; }

namespace {

bool hasDirectoryPart(const std::string& name) { return name.find_first_of("/\\:") != std::string::npos; }

LibraryFileItem* newLibraryItem(libraryContext* ctx, const std::string& path, bool mustExist) {
    DesignWorkspace* ws = getLibraryWorkspace(ctx, directoryPart(path));
    WIN32_FIND_DATAA data;
    const bool exists = findFileData(path, data);
    if (!exists) {
        if (mustExist) return nullptr;
        // A library that is not there gets an otherwise empty record with its name, and is marked
        // not present below.
        data = WIN32_FIND_DATAA{};
        setFindDataName(data, fileNamePart(path));
    }
    auto* item = new LibraryFileItem(&data, ws ? ws->getPath() : directoryPart(path).c_str(), ws);
    if (!exists) item->setPresent(false);
    return item;
}

void addPartLibrary(libraryContext* ctx, const std::string& name) {
    std::string found;
    if (!findLibraryFile(ctx, name, found, nullptr)) return;
    // A library named twice (or by the marker entry and again) is listed once.
    if (findPartLibrary(ctx, found)) return;
    LibraryFileItem* item = newLibraryItem(ctx, found, true);
    if (!item) return;
    const std::string lower = lowerText(found);
    item->libraryKind = lower.find(".slb") != std::string::npos   ? LibraryFileItem::kindSymbol
                        : lower.find(".plb") != std::string::npos ? LibraryFileItem::kindPackage
                        : lower.find(".lib") != std::string::npos ? LibraryFileItem::kindModel
                        : lower.find(".flb") != std::string::npos ? LibraryFileItem::kindFootprint
                                                                  : LibraryFileItem::kindNone;
    item->classifyFile();
    ctx->partLibraries.push_back(item);
}

void addLibraryEntry(libraryContext* ctx, const std::string& text) {
    if (text.empty()) return;
    // The first token is the base name and the rest are joined as extensions: "MARKER [.SLB]" asks
    // for MARKER.slb. An entry listing both extensions can add two libraries, and one with neither
    // adds none.
    tokenizer t(text.c_str(), " ", 1, "\"");
    if (t.count < 1) return;
    const std::string base = t.getToken(0);
    std::string exts;
    for (int i = 1; i < t.count; ++i) exts += t.getToken(i);
    exts = lowerText(exts);
    if (exts.find(".slb") != std::string::npos) addPartLibrary(ctx, base + ".slb");
    if (exts.find(".plb") != std::string::npos) addPartLibrary(ctx, base + ".plb");
}

void addSpecialLibrary(libraryContext* ctx, const std::string& value) {
    std::string path = value;
    std::string found;
    if (findInLibraryPath(ctx, value, found)) path = found;
    normalizePath(path, true);
    // mustExist is false, so a special library without a file is still listed, whereas
    // addPartLibrary drops such a name.
    LibraryFileItem* item = newLibraryItem(ctx, path, false);
    item->libraryKind = LibraryFileItem::kindSymbol;
    item->classifyFile();
    ctx->specialLibraries.push_back(item);
}

void loadLibraryContext(libraryContext* ctx) {
    char buffer[searchPathLimit + 1];
    const char* file = ctx->settingsFile.empty() ? nullptr : ctx->settingsFile.c_str();
    kelborIniGetString("KELBOR", "LIBPATH", "*", buffer, sizeof buffer, file);
    // "*" is the default passed in, so it means the key is absent. Returning before clearLists
    // leaves the lists and search path of an earlier load as they were.
    if (std::strcmp(buffer, "*") == 0) return;
    // A reload starts from nothing: the libraries of the earlier load are not listed again.
    ctx->clearLists();
    std::string text;
    tokenizer dirs(buffer, ";", 1, "\"");
    for (int i = 0; i < dirs.count; ++i) {
        std::string d = dirs.getToken(i);
        if (d.empty()) continue;
        normalizePath(d, false);
        const std::string quoted = "\"" + d + "\"";
        // The 1 is for the separator. At 3060 characters a quoted directory of 12 makes 3073, over
        // the limit of 3072, and ends the list there, even if a later directory were shorter.
        if (text.size() + quoted.size() + 1 > searchPathLimit) break;
        if (!text.empty()) text += ";";
        text += quoted;
    }
    // Both copies must be set before the first addLibraryEntry call, because bare library names
    // are looked up through ctx->searchPath.
    ctx->searchPath = text;
    searchPathText = text;
    addLibraryEntry(ctx, "MARKER [.SLB]");
    char value[1025];
    // Numbering must have no gaps: with LIB1, LIB2 and LIB4, reading stops at the absent LIB3.
    for (int n = 1;; ++n) {
        const std::string key = "LIB" + std::to_string(n);
        kelborIniGetString("Part Libs", key.c_str(), "*", value, sizeof value);
        if (std::strcmp(value, "*") == 0) break;
        addLibraryEntry(ctx, value);
    }
    ctx->loaded = true;
    for (int n = 1;; ++n) {
        const std::string key = "LIB" + std::to_string(n);
        kelborIniGetString("Special Libs", key.c_str(), "*", value, sizeof value);
        if (std::strcmp(value, "*") == 0) break;
        // An empty value is passed over without ending the numbering; only an absent key does
        // that.
        if (*value) addSpecialLibrary(ctx, value);
    }
}

void reloadLibraryContext(libraryContext* ctx, const char* iniPath, libraryNotifyCallback notify) {
    // Taken before settingsFile is overwritten, because the test below asks about the previous
    // path.
    const bool hadPath = !ctx->settingsFile.empty();
    ctx->settingsFile = iniPath ? iniPath : "";
    if (notify) ctx->notify = notify;
    if (ctx->loaded && !hadPath) return;
    loadLibraryContext(ctx);
    if (ctx->notify) ctx->notify();
}

}  // namespace

namespace {
void forgetOpenWorkspaceDependencies() {
    for (workspace* w : openWorkspaces())
        if (auto* dw = dynamic_cast<DesignWorkspace*>(w)) dw->forgetAllDependencies();
}
}  // namespace

void SetIniFileContext(const char* iniPath, libraryNotifyCallback notify) {
    // A null or empty path leaves the remembered one in place, although the context itself is
    // given an empty path.
    if (iniPath && *iniPath) {
        delete storedIniPath;
        storedIniPath = new std::string(iniPath);
    }
    const char* ini = iniPath ? iniPath : "";
    if (!context) {
        context = new libraryContext;
        reloadLibraryContext(context, ini, notify);
        return;
    }
    // The designs' symbol and package records point into the libraries a reload replaces: they go
    // first, and the lookups are made again after the reload.
    forgetOpenWorkspaceDependencies();
    reloadLibraryContext(context, ini, notify);
    forgetOpenWorkspaceDependencies();
}

// The pointer is good until SetIniFileContext stores another path, which deletes this string.
// RemoveIniFileContext does not touch it.
const char* GetIniFileContext() { return storedIniPath ? storedIniPath->c_str() : nullptr; }

void RemoveIniFileContext() {
    if (!context) return;
    // Must come before the delete, while the libraries these records point into still exist.
    forgetOpenWorkspaceDependencies();
    delete context;
    context = nullptr;
    searchPathText.clear();
}

LibraryFileItem* findPartLibrary(libraryContext* ctx, const std::string& path) {
    if (!ctx) return nullptr;
    for (LibraryFileItem* l : ctx->partLibraries)
        if (plat::equalNoCase(l->pathString(), path)) return l;
    return nullptr;
}

bool isPartLib(const char* path) {
    if (!context || !path) return false;
    std::string p = path;
    // Library paths were normalized when they were listed, and findPartLibrary ignores nothing but
    // case, so the path needs the same treatment first.
    normalizePath(p, false);
    return findPartLibrary(context, p) != nullptr;
}

bool isPartLib(const fileItem* item) { return item && isPartLib(const_cast<fileItem*>(item)->getPath()); }

const char* GetNameOfExternalsSubdirectory() { return externalsName.c_str(); }
void SetNameOfExternalsSubdirectory(const char* name) { externalsName = (name && *name) ? name : "sys_libs"; }

// A bare name is tried in each directory in list order and the first file wins; folders of that
// name are passed over. Without a context the process-wide search path is used.
bool findInLibraryPath(libraryContext* ctx, const std::string& name, std::string& out) {
    out.clear();
    if (name.empty()) return false;
    if (hasDirectoryPart(name)) return pathExists(name);
    const std::string& list = ctx ? ctx->searchPath : searchPathText;
    tokenizer dirs(list.c_str(), ";", 1, "\"");
    for (int i = 0; i < dirs.count; ++i) {
        std::string candidate = dirs.getToken(i);
        if (candidate.empty()) continue;
        normalizePath(candidate, false);
        appendPathName(candidate, name);
        // Set before the test, so after a failed search out holds the last candidate tried.
        out = candidate;
        WIN32_FIND_DATAA data;
        if (findFileData(candidate, data) && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            getLongPathForm(candidate, out);
            return true;
        }
    }
    return false;
}

bool findLibraryFile(libraryContext* ctx, const std::string& name, std::string& out, DesignWorkspace** ws) {
    bool found;
    if (hasDirectoryPart(name)) {
        out = name;
        normalizePath(out, false);
        found = pathExists(out);
    } else {
        found = findInLibraryPath(ctx, name, out);
    }
    // The workspace is created on demand here; when nothing is found *ws is left as it was.
    if (found && ws) *ws = getLibraryWorkspace(ctx, directoryPart(out));
    return found;
}

// Finds or creates the single workspace of a folder, comparing without regard to case. The context
// keeps ownership, so callers must not delete the result, and it ends with clearLists.
DesignWorkspace* getLibraryWorkspace(libraryContext* ctx, const std::string& directory) {
    if (!ctx) return nullptr;
    std::string dir = directory;
    normalizePath(dir, true);
    appendPathSeparator(dir);
    for (DesignWorkspace* w : ctx->libraryWorkspaces)
        if (plat::equalNoCase(std::string(w->getPath()), dir)) return w;
    auto* w = new DesignWorkspace(dir.c_str());
    ctx->libraryWorkspaces.push_back(w);
    return w;
}

namespace {
libraryEntry* findInPartLibraries(libraryContext* ctx, int kind, const char* name, InternalFunctionObject* op) {
    if (!ctx || !name || !*name) return nullptr;
    // List order decides: the first library of the wanted kind that has the name hides later ones.
    // The caller owns the new entry.
    for (LibraryFileItem* l : ctx->partLibraries) {
        if (l->libraryKind != kind) continue;
        if (libraryIndexEntry* e = l->findIndexEntry(name, op)) {
            e->library = l;
            return new libraryEntry(l, e, name);
        }
    }
    return nullptr;
}
}  // namespace

libraryEntry* findSymbolInPartLibraries(libraryContext* ctx, const char* name, InternalFunctionObject* op) {
    return findInPartLibraries(ctx, LibraryFileItem::kindSymbol, name, op);
}
libraryEntry* findPackageInPartLibraries(libraryContext* ctx, const char* name, InternalFunctionObject* op) {
    return findInPartLibraries(ctx, LibraryFileItem::kindPackage, name, op);
}

bool isSystemLibraryPath(const char* directory) {
    if (!directory || searchPathText.empty()) return false;
    tokenizer dirs(searchPathText.c_str(), ";", 1, "\"");
    for (int i = 0; i < dirs.count; ++i) {
        std::string d = dirs.getToken(i);
        if (d.empty()) continue;
        normalizePath(d, false);
        appendPathSeparator(d);
        // Only the listed directory gets a trailing separator; the argument is compared as passed.
        // For a listed "/libs", "/libs/" matches and "/libs" does not.
        if (plat::equalNoCase(d, directory)) return true;
    }
    return false;
}
