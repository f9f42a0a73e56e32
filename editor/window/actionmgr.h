// What an editing window needs of its action manager: the table-driven machine that does the
// editing. The window turns each mouse message into an event code with a point in page units and
// hands it here; keys, repaints, refreshes and the title go here too. The manager owns the
// window's editing state.
//
// Event codes the window sends:
//   0 left release, 2 right release (also the cancel sent when another window becomes current,
//   with a null point), 3 the left release that ends a double click, 4 left release with Shift,
//   8 move with the left button pressed, 9 right press with Shift, 10 move with the right button
//   pressed and Shift held, 11 right release with Shift, 12 move with no button counted.
#pragma once

#include "editor/foundation/geometry.h"

class state;

enum editEventCode : int {
    evLeftUp = 0,
    evPickOnly = 1,  // in the transition tables only: a pick that changes no selection (never sent)
    evRightUp = 2,
    evDoubleClick = 3,
    evShiftLeftUp = 4,
    evUnsent7 = 7,  // in the transition tables only (never sent)
    evLeftDrag = 8,
    evShiftRightDown = 9,
    evShiftRightDrag = 10,
    evShiftRightUp = 11,
    evMove = 12,
};

class actionMgr {
public:
    virtual ~actionMgr() = default;
    // An event at a point in page units (null for the cancel of event 2).
    virtual int event(int code, point* at) = 0;
    // A key (virtual-key code), once per repeat.
    virtual int keyDown(int vk) = 0;
    // Draws the area (page units) on the window's device, which is open for drawing.
    virtual int paint(box* area) = 0;
    // Brings what the actions show up to date before the view scrolls.
    virtual void refresh() {}
    // Rebuilds the window's title.
    virtual void updateTitle() {}
    // The editing state; never null while the manager exists.
    virtual state* editState() = 0;
    // Auto-saves the window's design: 0, or the message number of a failure.
    virtual int autoSave() { return 0; }
};
