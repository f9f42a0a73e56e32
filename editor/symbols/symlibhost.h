// What the symbol window's library commands need of the application (the bridge's claims, the open
// designs, the status line), installed by the program; every operation has a harmless default.
// Apart from the commands (symlibcmds.h) so that the window's state reaches the host without them.
#pragma once

#include <string>
#include <vector>

#include "editor/libraries/genericlib.h"

class curlibs;
class symState;

// What the library commands need of the application. Every operation has a harmless default.
class symLibraryHost {
public:
    virtual ~symLibraryHost() = default;
    // The bridge's hold on a library file for reading and writing (claim kind 3): true when granted.
    virtual bool claimFile(const std::string& path);
    virtual void releaseFile(const std::string& path);
    // The editing window's auto-save check for the pair (".slv", ".plv"): nonzero when the user
    // cancelled.
    virtual int autosaveCheck(const std::string& symbolPath, const std::string& packagePath);
    // The message list window on the collected messages, the message viewer on top.
    virtual void showMessageList() {}
    // A library file that did not load: its problems (and, without any, the load's result with the
    // path) go to the collected messages, which are shown.
    virtual void libraryLoadFailed(const std::string& path, int result, const std::vector<libReport>& reports) {
        (void)path;
        (void)result;
        (void)reports;
        showMessageList();
    }
    virtual void addRecentFile(const std::string& path) { (void)path; }
    virtual void showStatus(const std::string& text) { (void)text; }
    virtual void recentPartsStale() {}
    // The symbol window's title brought up to date.
    virtual void updateTitle(symState* st) { (void)st; }
    // The symbol document holding the state takes the path as its path name: false when no
    // document holds it.
    virtual bool setDocumentPath(symState* st, const std::string& path);
    // The open designs switch from the given library objects to the ones just written.
    virtual int replaceLoadedLibraries(genericLib* oldSymbols, genericLib* oldPackages);
    // True when a page still refers into a library object replaced by the last
    // replaceLoadedLibraries (a symbol gone from the library with nothing to stand in for it): the
    // object then leaves the lists but is not deleted.
    virtual bool replacedCopyInUse(genericLib* copy) {
        (void)copy;
        return false;
    }
    // 1 when an open design's library list names the library.
    virtual int libraryInOpenDesign(const std::string& path);
    // The open designs re-read the symbols that changed in their libraries.
    virtual int reloadChangedSymbols() { return 0; }
    // The workspace engine learns that the library path changed.
    virtual void libraryPathChanged() {}
    // The marker-library list (null: none).
    virtual curlibs* markerLibraries() { return nullptr; }
    // The editor's part libraries of the settings loaded, when no design has needed them yet.
    virtual void loadPartLibraries() {}
};

symLibraryHost& theSymLibraryHost();
// Installs a host (null: the default one again); the previous one.
symLibraryHost* setSymLibraryHost(symLibraryHost* host);
