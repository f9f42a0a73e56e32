// The program's design windows as navigation sees them: the places other programs of the suite
// name (the message viewer's "GoTo" of a message, a "Find" of a net, a "Locate" of a simulator
// device, a "Clear_Selection") shown in the windows of the open designs. A window is the editing
// state of a design window; the child designs behind parts' views come from the program's design
// list (a design already open is shared).
#pragma once

#include <string>
#include <vector>

#include "editor/designview/edit/editcommands.h"
#include "editor/document/navigate.h"

class designPageView;
class schState;
class schematicListMgr;

class programNavigation : public navigationWindows, public childDesigns {
public:
    explicit programNavigation(schematicListMgr& designs) : designs_(designs) {}
    ~programNavigation() override;

    void* findWindow(schematic* design, int pageNumber) override;
    void* openWindow(schematic* root, schematic* design, int pageNumber) override;
    void bringToFront(void* window) override;
    void* currentWindow() override;
    void activate(void* window) override;
    void clearSelection(void* window) override;
    void select(void* window, schitem* item) override;
    int selectionBounds(void* window, box* out) override;
    void zoomTo(void* window, const box& view) override;
    void showSelection(void* window) override;
    void* windowForDesign(schematic* design) override;
    void centreOn(void* window, point at) override;
    schematic* findInstance(const std::string& file, const std::string& instanceText) override;

    int open(part* p, const char* viewName, schematic** child) override;
    void release(schematic* child) override;

private:
    schematicListMgr& designs_;
    std::vector<schematic*> held_;  // children opened here and not given back yet
};

// The windows that show the design (any page), and their editing states.
std::vector<designPageView*> designViewsOf(schematic* design);
std::vector<schState*> windowsOfDesign(schematic* design);

// Find's windows in the program: the views of the design's document.
class viewFindWindows : public findWindows {
public:
    schState* windowOn(schematic* design, int pageNumber) override;
    schState* openOn(schState* from, int pageNumber) override;
    void bringToFront(schState* st) override;
};
