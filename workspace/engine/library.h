// The engine's view of library files and the library context: the item of a symbol, package,
// model or footprint library with the index read from it, the record of one library entry a
// design uses, and the one process-wide context read from the settings file (the library search
// path, the part libraries, the special libraries and a workspace per library directory).
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <string>

#include "workspace/engine/fileitem.h"

class LibraryFileItem;
struct InternalFunctionObject;

// One index line of a library: its names (lower case, ",name,alias,"), its extra text (after
// ";", kept for writers), its base ("ako"; empty for none), position, length and the b flag.
struct libraryIndexEntry {
    LibraryFileItem* library = nullptr;
    std::string names;
    std::string extra;
    std::string base;
    int position = 0;
    int length = 0;
    bool flagB = false;
};

class LibraryFileItem : public DesignFileItem {
public:
    enum { kindNone = 0, kindSymbol = 1, kindModel = 2, kindPackage = 3, kindFootprint = 4 };

    LibraryFileItem(const WIN32_FIND_DATAA* findData, const char* directory, workspace* owner);
    ~LibraryFileItem() override;

    // A library item counts as a system library wherever it lies on the search path.
    bool isSystemLibrary() override { return locality == DME_Locality::System; }

    // Reads the index lines of the file (a file that cannot be read leaves the list empty).
    void generateIndexList();
    // Drops the index read from the file, so that the next lookup reads it again.
    void freeIndexList();
    // The entry of a name (case ignored); the index is read first when there is none yet, with
    // SearchingLibrary reported through the operation when one is given.
    libraryIndexEntry* findIndexEntry(const char* name, InternalFunctionObject* operation);
    std::list<libraryIndexEntry*>& indexEntries() { return index; }
    // True when position and length name bytes that lie inside the file.
    bool entryInFile(const libraryIndexEntry& entry) const;

    int libraryKind = kindNone;
    std::uint32_t indexEnd = 0;  // offset of the first line after the index

private:
    std::list<libraryIndexEntry*> index;
};

// One entry of a library that a design uses: the index entry, its library, the names it was
// looked up by and whether the design uses it.
struct libraryEntry {
    libraryIndexEntry* element = nullptr;
    LibraryFileItem* library = nullptr;
    std::string names;
    std::uint32_t used = 0;
    libraryEntry() = default;
    libraryEntry(LibraryFileItem* lib, libraryIndexEntry* el, std::string n)
        : element(el), library(lib), names(std::move(n)) {}
};

using libraryEntryList = std::list<libraryEntry*>;

// ---- The library context ----
using libraryNotifyCallback = int (*)();

struct libraryContext {
    bool loaded = false;
    libraryNotifyCallback notify = nullptr;
    std::string searchPath;    // "\"dir\";\"dir\"" (at most 3072 characters)
    std::string settingsFile;  // empty: the suite's settings file
    std::list<LibraryFileItem*> partLibraries;
    std::list<LibraryFileItem*> specialLibraries;
    std::list<DesignWorkspace*> libraryWorkspaces;
    ~libraryContext();
    // Drops what a load found, so that a reload does not list a library twice.
    void clearLists();
};

// The current context, or null.
libraryContext* currentLibraryContext();

void SetIniFileContext(const char* iniPath, libraryNotifyCallback notify);
const char* GetIniFileContext();
void RemoveIniFileContext();
bool isPartLib(const char* path);
bool isPartLib(const fileItem* item);
const char* GetNameOfExternalsSubdirectory();
void SetNameOfExternalsSubdirectory(const char* name);

// The search of a name along the context's search path (a name with a directory part is only
// tested); true and out the path found.
bool findInLibraryPath(libraryContext* context, const std::string& name, std::string& out);
bool findLibraryFile(libraryContext* context, const std::string& name, std::string& out, DesignWorkspace** ws);
DesignWorkspace* getLibraryWorkspace(libraryContext* context, const std::string& directory);
LibraryFileItem* findPartLibrary(libraryContext* context, const std::string& path);
libraryEntry* findSymbolInPartLibraries(libraryContext* context, const char* name, InternalFunctionObject* op);
libraryEntry* findPackageInPartLibraries(libraryContext* context, const char* name, InternalFunctionObject* op);

// True when the directory (with its trailing separator, as items hold it) is one of the library
// search path's directories, letter case ignored.
bool isSystemLibraryPath(const char* directory);

// The search-path text of the library context: its directories, each in double quotes, separated
// by ";" (empty while no context is loaded).
const std::string& librarySearchPathText();
void setLibrarySearchPathText(const std::string& text);

// ---- Lists of used library entries ----
libraryEntry* findEntryByName(const std::string& name, const libraryEntryList& list);
void deleteEntries(libraryEntryList& list);
void removeEntriesOfOwnLibraries(libraryEntryList& list, DesignFileItem* item);
void removeEntriesNamedIn(const libraryEntryList& a, libraryEntryList& b);
void mergeAliases(libraryEntryList& list);
libraryEntryList* copySymbolReferences(DesignFileItem* item);
libraryEntryList* copyModelReferences(DesignFileItem* item);
libraryEntryList* copyPackageReferences(DesignFileItem* item);
libraryEntryList* entriesOfLibrary(LibraryFileItem* library);
libraryEntryList* unionOfEntries(const libraryEntryList& a, const libraryEntryList& b);
void moveEntries(libraryEntryList& destination, libraryEntryList& source);
libraryEntryList* newUsageList();
// Adds the entry (the list owns it) unless one of the same names and library is there, in which
// case the entry is freed; returns the entry of the list.
libraryEntry* addEntryOnce(libraryEntryList& list, libraryEntry* entry);

// Writes a library of the entries' definitions (destination ".slb" or ".plb"): true when written.
bool writeSymbolLibrary(const std::string& destination, libraryEntryList& list, InternalFunctionObject* operation);
// Writes the entries' model texts (destination ".lib"): true when written.
bool writeModelLibrary(const std::string& destination, libraryEntryList& list);
// Widens a model definition to its comment block before and its comment lines after.
int modelExtent(std::FILE* file, long& position, long& length);
