/*
 * Fills the process-wide symbol and package managers from the settings file, after the marker
 * list, because each configured entry is checked against the markers already loaded. The accepted
 * names go into two lists without duplicates, and each list takes the same path: load through the
 * cache, pass on the manager's reports, rewrite the cache if needed. Problems reach the host as
 * they arise and are folded into the 0 or 1 result. A marker name without a library path, or no
 * first entry, ends the work before the part libraries are loaded.
 */
#include "editor/designview/partlibs.h"

#include <algorithm>
#include <vector>

#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/zfile.h"
#include "editor/libraries/liblist.h"
#include "platform/base/profile.h"
#include "runtime/pathname.h"
#include "runtime/textutil.h"

namespace {

std::string lastComponent(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Loads one kind's libraries with its index cache `<BACKUP>/global.<extension>` and writes the
// cache again when the manager found it out of date. 1 when something was reported.
int loadWithCache(liblist& manager, const std::vector<std::string>& names, const char* extension, int cacheMessage,
                  const char* loading, const char* saving, partLibraryHost& host) {
    int reported = 0;
    host.showStatus(loading);
    const std::string cache = std::string(cfg_BACKUP.value) + "/global." + extension;
    libCacheStatus status;
    status.show = [&](const std::string& text) { host.showStatus(text); };
    status.error = [&](int id, const std::string& text) {
        host.report(id, text);
        reported = 1;
    };
    {
        // The inner block ends the reader's life before the same path is opened for writing below.
        zfile in(pathName(cache), "rb");
        if (manager.loadIndexCache(&in, names, status)) reported = 1;
    }
    for (const libReport& r : manager.reports) {
        host.report(r.id, r.text);
        reported = 1;
    }
    // The manager outlives this call, so reports left in it would be delivered again by a later
    // load.
    manager.reports.clear();
    if (!manager.dirty) return reported;
    int error = 0;
    zfile out(pathName(cache), "wb", &error);
    if (error || out.state() == zfile::stateFailed) {
        host.report(cacheMessage, cache);
        return 1;
    }
    host.showStatus(saving);
    // The close counts as part of the save: if either fails, the manager stays dirty.
    if (manager.saveIndexCache(out) != 0 || out.close() != 0) {
        host.report(cacheMessage, cache);
        return 1;
    }
    manager.dirty = false;
    return reported;
}

}  // namespace

int loadPartLibraries(const std::string& settingsFile, curlibs& markers, partLibraryHost& host) {
    int reported = 0;
    const std::string marker = cfg_markerlib.value;
    if (!marker.empty()) {
        if (!cfg_LIBPATH.value[0]) {
            host.report(msgNoLibraryPath, "");
            return 1;
        }
        if (markers.addLibrary(marker, false) != 0) {
            host.report(msgMarkersUnavailable, "");
            reported = 1;
        }
    } else {
        host.report(msgNoMarkerLibraries, "");
        reported = 1;
    }

    char key[16] = "LIB1";
    char entry[1024] = {};
    // A zero length means a missing or an empty value, so an empty LIB1 also counts as no list.
    if (!GetPrivateProfileString("PART LIBS", key, "", entry, sizeof entry, settingsFile.c_str())) {
        host.report(msgNoLibrarySection, "");
        host.showStatus("");
        return 1;
    }
    std::vector<std::string> symbols, packages;
    auto join = [](std::vector<std::string>& list, const std::string& name) {
        if (!name.empty() && std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
    };
    while (GetPrivateProfileString("PART LIBS", key, "", entry, sizeof entry, settingsFile.c_str())) {
        std::string symbol, package, shown;
        parseLibraryListEntry(entry, &symbol, &package, &shown);
        const bool isMarker = std::any_of(markers.libraries.begin(), markers.libraries.end(), [&](genericLib* l) {
            // Folders are ignored: a marker "a/m.slb" matches an entry "b\m.slb", and that entry's
            // package is then skipped too.
            return !symbol.empty() && lastComponent(l->fileName()) == lastComponent(symbol);
        });
        if (isMarker) {
            host.report(msgMarkerInConfigured, symbol);
            reported = 1;
        } else {
            join(symbols, symbol);
            join(packages, package);
        }
        // The key is advanced in place, LIB1 to LIB2; a key that cannot be advanced ends the list.
        if (incrementNumberSuffix(key, sizeof key) != 0) break;
    }
    reported |= loadWithCache(theSymbolLibraries(), symbols, "six", msgSymbolCacheUnsaved,
                              "Loading Cached Symbol Indexes", "Saving Cached Symbol Indexes", host);
    // Packages are loaded even when the symbols reported something, since |= does not
    // short-circuit.
    reported |= loadWithCache(thePackageLibraries(), packages, "pix", msgPackageCacheUnsaved,
                              "Loading Cached Package Indexes", "Saving Cached Package Indexes", host);
    host.showStatus("");
    return reported;
}
