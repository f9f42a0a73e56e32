// The Options menu's bodies for display and grid, pan and zoom and the design's restricted
// operations. Each runs its dialog on a record filled from the settings items (and the design), and
// on OK stores what the user changed; Cancel changes nothing. What they need of the program (the
// dialogs, repainting, the status bar's cursor pane, the edge-scroll controller) comes through
// `optionsHost`, so that the tests give the dialogs' results directly.
#pragma once

#include "editor/dialogs/optiondlg.h"

class schematic;

class optionsHost {
public:
    virtual ~optionsHost() = default;
    // The dialogs: true for OK with the record as the user left it.
    virtual bool runDisplayOptions(schematicDisplayRecord& record, char unit);
    virtual bool runPanZoom(panZoomRecord& record);
    virtual bool runRestrictedOperations(restrictedOpsRecord& record);
    // Every view of every document is repainted.
    virtual void repaintAllViews() {}
    // The current window's status bar shows or hides its cursor-position pane.
    virtual void showCursorPane(bool /*on*/) {}
    // The edge-scroll controller's step (per cent of the window) and delay (milliseconds).
    virtual void setAutoPanStep(int /*percent*/) {}
    virtual void setAutoPanDelay(int /*milliseconds*/) {}
};

namespace optcmd {
// Display Options on the page's units ('i' without a page).
void displayOptions(optionsHost& host, char unit = 'i');
void panZoom(optionsHost& host);
// `shown` holds the two netlisting switches, its root the other three; nothing without a root.
void restrictedOperations(optionsHost& host, schematic* shown);
}  // namespace optcmd
