// Library lists and the symbol and package library managers. A list is an ordered set of libraries
// it never owns; every symbol library and every package library the process opens is owned by the
// one manager of its kind, which keeps the editor's current list of that kind and a cache list of
// every library of that kind loaded so far, so that a library file named by two designs is one
// object shared by both.
//
// Index cache: a file holding, per configured library, a record line and the library's index
// lines, so that start-up need not read every library's index:
//     *symlib <bodies start> <major>.<minor> <file time> "<path>" <file size>
//     symloc ...                      the index lines, positions from 0 as in the library
// A record is trusted only when the library resolves to the same path and its file has the same
// modification time and the same size; from the first record that differs on, every library is
// read from its own file and the cache is written again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/libraries/genericlib.h"

class libsymdef;
class pkgdef;
class pkglib;
class zfile;

constexpr int msgLibLoadFailed = 1026;       // "Error loading library. Check if configured twice. "
constexpr int msgLibNotFound = 1027;         // "Library not found: "
constexpr int msgLibLoadingIndexes = 31302;  // "Loading Indexes for %s"

// What a cache record says of its library.
struct libCacheRecord {
    std::string path;
    std::uint32_t bodiesStart = 0;
    std::uint32_t fileTime = 0;
    long long fileSize = -1;  // -1: the record gives none (never trusted)
    int major = 0;
    int minor = 0;
};

// The modification time (seconds) and size of a file; false when it cannot be read.
bool libraryFileStamp(const std::string& path, std::uint32_t& time, long long& size);

// Where the index cache reader shows its progress and reports its problems.
struct libCacheStatus {
    std::function<void(const std::string& text)> show;
    std::function<void(int id, const std::string& text)> error;
};

class liblist {
public:
    virtual ~liblist() = default;

    // A library object of the list's kind: from its file (load) or from a cache record.
    virtual int newLibrary(const std::string& path, genericLib** library, const libCacheRecord* record, bool load) = 0;
    // A library of that file the process already holds, or null.
    virtual genericLib* findLoaded(const std::string& fileName) = 0;
    virtual void appendTo(liblist& other) const;
    virtual int removeAll(genericLib* library);

    // Resolves the name (folder first, then each LIBPATH folder) and returns the library the
    // process holds for that file or loads it. 0, 1027 (not found or empty), 1026, or a load code.
    int openLibrary(const std::string& name, genericLib** library, bool report, const char* folder);
    int addLibraryFrom(const std::string& name, bool atFront, bool report, const char* folder);
    int addLibrary(const std::string& name, bool atFront);
    genericLib* findByFileName(const std::string& fileName) const;
    bool containsFile(const std::string& fileName) const { return findByFileName(fileName) != nullptr; }
    genericLib* replaceSameFile(genericLib* library);
    bool sameAs(const liblist& other) const;
    // One "lib "<file>" <id>" line per library.
    int writeLibLines(zfile& file) const;
    void deleteAll();

    // Reads the index cache for the configured names in order; names it cannot serve are opened
    // from their files. 1 when a library failed to open, else 0.
    int loadIndexCache(zfile* cacheFile, const std::vector<std::string>& names, const libCacheStatus& status);
    // Writes the cache when the list is dirty. 0 or a write error.
    int saveIndexCache(zfile& cacheFile);

    std::vector<genericLib*> libraries;
    bool dirty = false;
    // Problems of opening, with their numbers (also passed to the libraries' report hook).
    std::vector<libReport> reports;

protected:
    void reportProblem(int id, const std::string& text);
    // Takes a library out of the manager's cache list and deletes it (a failed cache record).
    virtual void discardLoaded(genericLib* library) = 0;
    // Sets a new library object up from a cache record or loads it from its file, then hands it
    // to the manager's cache list. On failure the object is deleted and the load's first problem
    // returned (1028 when the file would not open).
    static int setUpLibrary(genericLib* lib, const std::string& path, const libCacheRecord* record, bool load,
                            liblist& cache, genericLib** out);
};

// What both library managers share: the cache list that owns every library of the kind.
template <class List>
class libmanager : public List {
public:
    ~libmanager() override { clear(); }
    int removeAll(genericLib* library) override { return liblist::removeAll(library) + cache.removeAll(library); }
    void addToCache(genericLib* library) { cache.libraries.push_back(library); }
    // Parks every cached library's file, so that none holds an open handle.
    void closeAllFiles() {
        for (genericLib* l : cache.libraries) l->closeFile();
    }
    // Deletes every library and empties both lists (the application's teardown; tests).
    void clear() {
        this->libraries.clear();
        cache.deleteAll();
        this->dirty = false;
        this->reports.clear();
    }

    List cache;
};

// A list of symbol libraries.
class curlibs : public liblist {
public:
    int newLibrary(const std::string& path, genericLib** library, const libCacheRecord* record, bool load) override;
    genericLib* findLoaded(const std::string& fileName) override;
    // This list's libraries, then (withGlobal, when this is not the manager) the manager's.
    void collectInto(curlibs& list, bool withGlobal) const;
    // The symbol of a name or alias: from the first library of the list whose index has it (the
    // scan stops there even when its record cannot be read), else (searchGlobal) from the
    // manager's current list. *created is set when this call read the symbol from its library
    // (always 0 for a symbol of the manager's list).
    libsymdef* findSymbol(const std::string& name, bool searchGlobal, bool* created);

protected:
    void discardLoaded(genericLib* library) override;
};

// The process-wide symbol library manager: itself the editor's current symbol list, and the owner
// of every symbol library loaded (its cache list).
class symlibmgr : public libmanager<curlibs> {
public:
    // Replaces in both lists; the library replaced in the cache list, or null.
    genericLib* replaceSameFile(genericLib* library);
    // Takes the library of that file out of both lists and deletes it.
    void closeLibrary(const std::string& fileName);
};

symlibmgr& theSymbolLibraries();
// The process-wide marker-symbol library list (the "markerlib" setting's library, loaded with the
// configured libraries): marker commands place its symbols and the page reader finds them there
// again. It owns no library (the symbol manager's cache does).
curlibs& theMarkerLibraries();

class pkgliblist : public liblist {
public:
    int newLibrary(const std::string& path, genericLib** library, const libCacheRecord* record, bool load) override;
    genericLib* findLoaded(const std::string& fileName) override;
    // This list's libraries, then (withGlobal, when this is not the manager) the manager's.
    void collectInto(pkgliblist& list, bool withGlobal) const;
    // The package of that name: from the library of libraryPath when given and holding it, else
    // along this list, else (searchGlobal) along the manager's current list. A load error goes to
    // *error (null when the package was found and read).
    pkgdef* findPackage(const std::string& name, int* error, bool searchGlobal, const char* libraryPath);

protected:
    void discardLoaded(genericLib* library) override;
};

// The process-wide package library manager: itself the current package list, and the owner of
// every package library loaded (its cache list).
class pkglibmgr : public libmanager<pkgliblist> {
public:
    // Replaces in both lists; the library replaced in the current list, or null.
    genericLib* replaceSameFile(genericLib* library);
};

pkglibmgr& thePackageLibraries();

// Splits one entry of a library list ("name [.slb,.plb]", "\"my lib\" [.slb,.plb]", "a.slb")
// into the symbol and package library file names and the name shown. Returns 0.
int parseLibraryListEntry(const std::string& text, std::string* symbolLibrary, std::string* packageLibrary,
                          std::string* displayName);
