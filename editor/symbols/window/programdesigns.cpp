/*
 * Finds the running program's open designs and answers whether one of them uses a given library.
 * Both questions go through programDesigns(), which hands out the program's design shell, or an
 * object that lists nothing when there is none, so callers need no null check. One question
 * compares libraries by file path, the other by object identity.
 */
#include "editor/symbols/window/programdesigns.h"

#include <vector>

#include "editor/commandframe/commandcontext.h"
#include "editor/document/schematic.h"
#include "editor/libraries/genericlib.h"
#include "editor/symbols/symlibcmds.h"

namespace {

// The open designs as a library change sees them, without a program: none, and nothing to show.
class noDesigns : public openDesigns {
public:
    std::vector<schematic*> designs() override { return {}; }
    void showStatus(int) override {}
    void invalidateWindowsShowing(page*) override {}
    void refreshWindows() override {}
    int resyncWindows() override { return 0; }
    void markLibrariesChanged() override {}
    curlibs* markerLibraries() override { return nullptr; }
    bool takeListsNeedRebuild() override { return false; }
    int reloadLibraryLists() override { return 0; }
    int reportError(int) override { return 1; }
    void raiseViewer() override {}
    std::string symbolEditorLibrary() override { return std::string(); }
    int askDontShowAgain(int, const char*, int*) override { return 1; }
    void updateLibraryPath(const std::string&) override {}
    designView* firstView(schematic*) override { return nullptr; }
    void autosaveSymbolEditor() override {}
};

}  // namespace

openDesigns& programDesigns() {
    // One static object serves the calls without a shell, so the returned reference stays valid
    // after the call.
    static noDesigns none;
    commandContext* program = programContext();
    openDesigns* shell = program ? program->designShell() : nullptr;
    return shell ? *shell : none;
}

bool openDesignUsesLibrary(const std::string& path) {
    for (schematic* d : programDesigns().designs())
        for (genericLib* l : d->symbolLibraries.libraries)
            if (l && symSamePath(l->fileName(), path)) return true;
    return false;
}

bool openDesignListsLibrary(const genericLib* library) {
    if (!library) return false;
    // Both lists are cast to their common base so that one loop can walk them. The match is by
    // address: another object loaded from the same file does not count.
    for (schematic* d : programDesigns().designs())
        for (const liblist* list :
             {static_cast<const liblist*>(&d->symbolLibraries), static_cast<const liblist*>(&d->packageLibraries)})
            for (const genericLib* l : list->libraries)
                if (l == library) return true;
    return false;
}
