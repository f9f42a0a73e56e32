// The application's side of binding editing windows to designs: the window host over the
// open-design list (opening with auto-save recovery, references, hierarchy records, Top), and the
// frame numbers of a design's windows.
#pragma once

#include <functional>
#include <vector>

#include "editor/app/designopen.h"
#include "editor/window/windowhost.h"

class hierLevelList;
class levelNavigator;
class schematicListMgr;

// A window host over the process's open designs. The document bookkeeping and the opening of the
// level above are the program's (`onDocumentDesign`, `onOpenParentLevel`; unset: nothing).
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
    int checkAutosave(schWnd* window, const std::string& path, const char* autosaveExtension,
                      int noQuestion) override;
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
