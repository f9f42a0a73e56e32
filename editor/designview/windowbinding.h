// The application's side of binding editing windows to designs: the window host over the
// open-design list (opening with auto-save recovery, references, hierarchy records, Top), and the
// frame numbers of a design's windows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/designview/designopen.h"
#include "editor/window/schact.h"
#include "editor/window/windowhost.h"

class hierLevelList;
class levelNavigator;
class schematicListMgr;

// When the window has gone down a level (Push; its new record made): the record keeps the design
// left (with a reference on it, so that a design not yet saved stays in memory) and its page.
void keepLevelForPop(schWnd* window, schState* left);
// Navigate > Pop in the window itself: the design and page the level's record kept open in the
// window again (the record goes, with its reference). 0, or 1 (or the opening's message) when
// there is nothing to go back to (the window stays where it is).
int openParentInWindow(schWnd* window, hierLevelState* parent, hierLevelList& levels);

// A window host over the process's open designs. The document bookkeeping and the opening of the
// level above are the program's (`onDocumentDesign`; `onOpenParentLevel`, unset: the window itself
// shows the level above).
class listWindowHost : public windowHost {
public:
    listWindowHost(schematicListMgr& list, designOpenHost& opening, hierLevelList& levels,
                   levelNavigator* navigator = nullptr)
        : list_(list), opening_(opening), levels_(levels), navigator_(navigator) {}

    int openDesign(schWnd* window, const std::string& name, schematic* root, const char* instancePath,
                   const hierPath* hier, int pageNumber, windowDesign& out) override;
    schematic* createUntitled() override;
    void addRef(schematic* design) override;
    void release(schematic*& design) override;
    int checkAutosave(schWnd* window, const std::string& path, const char* autosaveExtension, int noQuestion) override;
    void setDocumentDesign(schWnd* window, schematic* design) override;
    hierLevelState* newLevelRecord(schWnd* window, hierLevelState* parent) override;
    int openParentLevel(schWnd* window, hierLevelState* parent) override;
    // Through `popToTop` (levelnav.h) with the navigator; 0 without one.
    int popToTop(schWnd* window) override;

    std::function<void(schWnd*, schematic*)> onDocumentDesign;
    std::function<int(schWnd*, hierLevelState*)> onOpenParentLevel;

private:
    schematicListMgr& list_;
    designOpenHost& opening_;
    hierLevelList& levels_;
    levelNavigator* navigator_;
};

// The frame number of each of the windows (see `frameNumbers`): a window showing another design,
// or none, counts as a window of another view.
std::vector<int> windowFrameNumbers(schematic* design, const std::vector<schWnd*>& windows);

// The title answers of the program's windows: the view number is the window's ordinal among the
// windows of its page (0 when alone there), the hierarchy path the window's ("X1.X2."), the title
// of a design without a path its document's. `windowsOf` lists the windows of a design's
// document; `titleOf` the document's title (unset: the action manager's defaults).
class listActionHost : public actionHost {
public:
    int viewNumber(schWnd* window) override;
    std::string documentTitle(schWnd* window) override;
    std::string hierarchyPath(schWnd* window) override;
    // The titles (the repaint) of every window of the design's document.
    void refreshWindowsOf(schematic* design) override;
    void invalidateWindowsOf(schematic* design) override;

    std::function<std::vector<schWnd*>(schematic*)> windowsOf;
    std::function<std::string(schWnd*)> titleOf;
};
