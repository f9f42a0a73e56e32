// A stand-in for the editor's shell: the open designs, their first views and what the library
// change propagation and the autosave ask of the windows, recorded for the tests.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/document/opendesigns.h"
#include "editor/libraries/liblist.h"

namespace doctest {

// Keeps what it is asked to show in the order of the calls; a test sets schematicWindow to 0 to
// have the view answer that it is no schematic window.
class fakeView : public designView {
public:
    int schematicWindow = 1;
    std::vector<std::string> statuses;
    int waitCursors = 0;
    std::vector<int> errors;
    std::function<void()> onStatus;  // runs at each status text (a message loop meanwhile)

    int isSchematicWindow() override { return schematicWindow; }
    void showStatus(const std::string& text) override {
        // The text is stored before the callback runs, so the callback already finds it in
        // statuses.
        statuses.push_back(text);
        if (onStatus) onStatus();
    }
    // Counts only the calls that switch the cursor on; it does not tell whether the cursor is
    // still on.
    void setWaitCursor(bool on) override { waitCursors += on ? 1 : 0; }
    void reportError(int message) override { errors.push_back(message); }
};

// Answers come from fields the test fills in beforehand, and calls are counted or listed for
// checking afterwards. The designs, views and marker libraries are plain pointers that the shell
// never deletes, so the test must keep them alive.
class fakeShell : public openDesigns {
public:
    std::vector<schematic*> open;
    std::map<schematic*, std::vector<fakeView*>> views;  // in window order
    std::vector<int> statuses;
    std::map<page*, int> invalidated;
    int refreshes = 0, resyncs = 0, partListMarks = 0;
    curlibs* markers = nullptr;
    bool needsRebuild = false;
    // Succeeds with 0 unless a test puts in its own function, to return an error or to act during
    // the reload.
    std::function<int()> reloadLists = [] { return 0; };
    std::vector<int> errors;
    int raised = 0;
    std::string editorLibrary;
    int answer = 1, checkBox = 0;
    std::vector<int> asked;
    std::vector<std::string> libraryPaths;
    int symbolEditorSaves = 0;

    std::vector<schematic*> designs() override { return open; }
    void showStatus(int message) override { statuses.push_back(message); }
    // The first call for a page creates its entry at 0 and then counts it as 1.
    void invalidateWindowsShowing(page* pg) override { ++invalidated[pg]; }
    void refreshWindows() override { ++refreshes; }
    int resyncWindows() override {
        ++resyncs;
        return 0;
    }
    void markLibrariesChanged() override { ++partListMarks; }
    curlibs* markerLibraries() override { return markers; }
    // Reading the flag clears it, so one request for a rebuild is answered with true once.
    bool takeListsNeedRebuild() override {
        const bool was = needsRebuild;
        needsRebuild = false;
        return was;
    }
    int reloadLibraryLists() override { return reloadLists(); }
    int reportError(int message) override {
        errors.push_back(message);
        return 1;
    }
    void raiseViewer() override { ++raised; }
    std::string symbolEditorLibrary() override { return editorLibrary; }
    int askDontShowAgain(int message, const char*, int* checked) override {
        asked.push_back(message);
        *checked = checkBox;
        return answer;
    }
    void updateLibraryPath(const std::string& settingsPath) override { libraryPaths.push_back(settingsPath); }
    designView* firstView(schematic* design) override {
        // Uses find rather than the index operator, so asking about an unknown design adds no
        // entry; an unknown design and one with an empty list both give null.
        auto found = views.find(design);
        return found == views.end() || found->second.empty() ? nullptr : found->second.front();
    }
    void autosaveSymbolEditor() override { ++symbolEditorSaves; }
};

}  // namespace doctest
