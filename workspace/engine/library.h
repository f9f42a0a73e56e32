// The engine's view of library files: the item of a symbol, package, model or footprint library,
// the record of one library entry a design uses, and the test whether a directory is on the
// library search path.
#pragma once

#include <cstdint>
#include <string>

#include "workspace/engine/fileitem.h"

struct libraryIndexEntry;

class LibraryFileItem : public DesignFileItem {
public:
    enum { kindNone = 0, kindSymbol = 1, kindModel = 2, kindPackage = 3, kindFootprint = 4 };

    LibraryFileItem(const WIN32_FIND_DATAA* findData, const char* directory, workspace* owner);
    ~LibraryFileItem() override;

    // A library item counts as a system library wherever it lies on the search path.
    bool isSystemLibrary() override { return locality == DME_Locality::System; }

    // Drops the index read from the file, so that the next lookup reads it again.
    void freeIndexList();

    int libraryKind = kindNone;
    std::uint32_t indexEnd = 0;  // offset of the first line after the index
};

// One entry of a library that a design uses: the index entry, its library, the names it was
// looked up by and whether the design uses it.
struct libraryEntry {
    libraryIndexEntry* element = nullptr;
    LibraryFileItem* library = nullptr;
    std::string names;
    std::uint32_t used = 0;
};

// True when the directory (with its trailing separator, as items hold it) is one of the library
// search path's directories, letter case ignored.
bool isSystemLibraryPath(const char* directory);

// The search-path text of the library context: its directories, each in double quotes, separated
// by ";" (empty while no context is loaded).
const std::string& librarySearchPathText();
void setLibrarySearchPathText(const std::string& text);
