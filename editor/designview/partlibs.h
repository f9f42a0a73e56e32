// The editor's part libraries, loaded once when the first design is opened: the marker library
// ("markerlib") into the marker list, then the symbol and package libraries of the settings file's
// "PART LIBS" section ("LIB1", "LIB2", ... up to the first missing key), served from the index
// caches "global.six" and "global.pix" in the BACKUP folder when they are still current, and the
// caches written again when they were not.
#pragma once

#include <string>

class curlibs;

// Message numbers of the loading.
enum : int {
    msgMarkersUnavailable = 2626,  // "Warning:  markers are unavailable due to errors loading library"
    msgNoMarkerLibraries = 2625,   // "Warning:  no marker libraries are configured"
    msgMarkerInConfigured = 2632,  // "Warning:  marker libraries should not be in configured list. Ignoring "
    msgNoLibraryPath = 2680,       // "The Library Path is not specified in Options/Editor Configuration..."
    msgNoLibrarySection =
        2706,  // "There was no configured libraries or no library section, [PART LIBS], in the .INI file"
    msgPackageCacheUnsaved = 2708,
    msgSymbolCacheUnsaved = 2709,
};

// Where the loading reports its messages and progress (the editor's error handler and status bar).
class partLibraryHost {
public:
    virtual ~partLibraryHost() = default;
    virtual void report(int message, const std::string& detail) = 0;
    virtual void showStatus(const std::string& text) = 0;
};

// Loads the libraries into the process's symbol and package library managers and the marker list
// (settings: the editor's configuration items "markerlib", "LIBPATH", "BACKUP"; "PART LIBS" read
// from `settingsFile`). 1 when anything was reported (the caller then raises the message viewer).
int loadPartLibraries(const std::string& settingsFile, curlibs& markers, partLibraryHost& host);
