/*
 * Gives the library commands a host to call at all times: file claims go to the bridge, the other
 * operations answer that nothing was done, and an installed host takes the default's place until
 * null is set.
 */
#include "editor/symbols/symlibhost.h"

#include "runtime/bridgeclient.h"

namespace {
symLibraryHost defaultHost;
symLibraryHost* installedHost = nullptr;
}  // namespace

bool symLibraryHost::claimFile(const std::string& path) {
    int granted = 0;
    DWORD holder = 0;
    // The holder is dropped, so callers learn only whether the claim was granted.
    bridgeClaimFile(path.c_str(), 3, &granted, &holder);
    return granted != 0;
}

void symLibraryHost::releaseFile(const std::string& path) { bridgeReleaseFile(path.c_str(), 3); }

int symLibraryHost::autosaveCheck(const std::string&, const std::string&) { return 0; }

bool symLibraryHost::setDocumentPath(symState*, const std::string&) { return false; }

int symLibraryHost::replaceLoadedLibraries(genericLib*, genericLib*) { return 0; }

int symLibraryHost::libraryInOpenDesign(const std::string&) { return 0; }

symLibraryHost& theSymLibraryHost() { return installedHost ? *installedHost : defaultHost; }

symLibraryHost* setSymLibraryHost(symLibraryHost* h) {
    symLibraryHost* previous = installedHost;
    installedHost = h;
    return previous;
}
