// Options > Page Size and Options > Editor Configuration on a design's window. Page Size gives the
// current page a new sheet and the window the sheet's units and scale; Editor Configuration runs
// the configuration dialog and, after OK, reloads the design when its libraries changed and applies
// the page settings to the window. What they need of the program (the dialogs, the message viewer,
// the part libraries, the window) comes through `pageSetupHost`; the page changes go through the
// page commands' host, so that the tests give every answer directly.
#pragma once

#include <memory>

#include "editor/dialogs/pagesizedlg.h"

class designPageView;
namespace ui {
class View;
}
class pageCommandHost;
class schState;
class schematic;

namespace pagesetupmsg {
constexpr int librariesChanged = 2618;
constexpr const char* librariesChangedText =
    "The list of libraries has changed.  The current schematic will be reloaded";
constexpr int pageLoadStops[2] = {2801, 2809};  // page loads after which the viewer stays where it is
}  // namespace pagesetupmsg

class pageSetupHost {
public:
    virtual ~pageSetupHost() = default;
    // The dialogs: true for OK. Editor Configuration tells whether the library settings changed
    // and whether Page Settings ended with OK.
    virtual bool runPageSize(pageSizeRecord& record);
    virtual bool runEditorConfiguration(schState& st, bool* librariesChanged, bool* pageSettingsChanged);
    // An information box with a string-table message.
    virtual void inform(int /*message*/) {}
    // The message viewer: its list cleared, and brought to the front (through the design's link
    // when `designLink`, else the error handler's).
    virtual void clearViewerMessages() {}
    virtual void viewerToFront(bool /*designLink*/) {}
    // The part libraries let go and loaded again (1 when the load reported something).
    virtual void releaseLibraries() {}
    virtual int loadPartLibraries() { return 0; }
    // The design's own libraries read again (1 when that reported something).
    virtual int reloadDesignLibraries(schematic& design);
    // The page of `number` unloaded when no other window shows it.
    virtual void unloadPageIfLastWindow(schematic& /*design*/, int /*number*/) {}
    virtual void invalidateCurrentWindow() {}
};

namespace optcmd {
// The window takes the sheet of its page: units and scale (the sheet's pin-to-pin spacing), the
// view pushed, the zoom reset; a border moved away from the sheet's corner is put back there.
// True when the border moved.
bool applySheetToWindow(schState& st);
// Page Size: nothing without a page; OK gives the page the sheet, the window its units; Cancel
// changes nothing.
int pageSize(pageSetupHost& host, schState& st);
// Editor Configuration (the dialog stores the settings itself); 0.
int editorConfiguration(pageSetupHost& host, pageCommandHost& pages, schState& st);
}  // namespace optcmd

// Options > Page Size and Editor Configuration as the design window's table names them.
namespace optbody {
void pageSize(ui::View& view, UINT id, int repeat);
void editorConfiguration(ui::View& view, UINT id, int repeat);
}  // namespace optbody
