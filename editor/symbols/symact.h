// The action manager of a symbol-editor window. The window turns mouse and key messages into
// event codes (actionmgr.h) and hands them, with the window point, to `symAct::event`; the pair
// (machine state, event) is looked up in a fixed table, the action named there runs on the symbol
// being edited and the row's next state follows. Commands start the drawing and view modes by
// setting the machine state directly (`symState::actionState`); the table does the rest until the
// machine is back in state 1.
//
// Unlike the schematic window's machine this one works on one symbol definition: no undo history
// (changes go straight into the definition and mark it modified), no wires, and nothing is drawn
// left of or above the drawing origin.
//
// What is built here: the table and its dispatch, the selection actions (click, Shift+click, box
// and Shift+box select), dragging the selection or the drawing origin, cancelling a drag, the
// reshape start by a handle, and the zoom and pan modes. The drawing and placing actions (polyline,
// arc, box, circle, bounding box, origin, pins, placing and pasting) are installed by number with
// `setSymActionHandler`; a number without a handler sets the arrow cursor and takes the row's
// next state.
#pragma once

#include <functional>
#include <memory>

#include "editor/symbols/symstate.h"
#include "editor/window/actionmgr.h"

class schWnd;
class symAct;

// One row of the transition table: in `state`, `event` runs `action`, then the state becomes
// `next` (0: stays as the action left it).
struct symTransitionRow {
    unsigned state, event, action, next;
};
// The table in search order, ended by a row whose state is 0.
extern const symTransitionRow symbolTransitions[];
constexpr int symbolTransitionCount = 126;
// The first row of the state and event; null when none (the event is ignored).
const symTransitionRow* findSymbolTransition(unsigned state, unsigned event);

// An action: 0 lets the row's next state apply, 1 keeps the state the action left.
using symActionHandler = std::function<int(symAct& manager, point* at)>;
// Installs the handler of an action number (an empty handler removes it). An installed handler
// takes the place of the manager's own action of that number.
void setSymActionHandler(unsigned action, symActionHandler handler);
void clearSymActionHandlers();

// The commands a double click on the selection runs (action 31): Graphics Properties when the
// selection is shapes only, Change otherwise. Installed by the command layer; none: nothing runs.
struct symSelectionCommands {
    std::function<void(symState&)> graphicsProperties;
    std::function<void(symState&)> change;
};
symSelectionCommands& theSymSelectionCommands();

namespace symeditor {
// Message shown when pins or graphics of a kind of another symbol would be dragged; the base
// symbol's name follows it.
constexpr int msgAkoNoModify = 3005;
constexpr const char* akoNoModifyText = "Cannot modify pins or graphics - current symbol is A Kind Of (AKO): ";
// Action numbers built here.
enum actions : unsigned {
    actNone = 0,  // the row only changes the state
    actSelect = 1,
    actToggle = 3,
    actDragTo = 4,
    actDrop = 6,
    actBeginDrag = 8,
    actSelectInBox = 9,
    actCancelBox = 10,
    actStretchBox = 11,
    actZoomOrPan = 22,
    actCancelViewMode = 23,
    actStateOnly = 24,
    actCancelDrag = 25,
    actProperties = 31,
    actBeginBox = 32,
    actDeselect = 35,
    actHover = 54,
};
}  // namespace symeditor

// What a hit test found at a point: one kind, or nothing.
struct symHit {
    enum : int { none = 0, anAttribute = 1, aGraphic = 2, aPin = 3 };
    int kind = none;
    attribute* attr = nullptr;
    gprim* graphic = nullptr;
    pindef* pin = nullptr;  // the hit pin, or the owner of the hit attribute or name text
};

class symAct : public actionMgr {
public:
    explicit symAct(schWnd* window);
    ~symAct() override;

    int event(int code, point* at) override;
    // Esc sends event 2 at the press point; other keys go to the key handler when one is set.
    int keyDown(int vk) override;
    // Erases the area, draws the symbol clipped to it and what the machine state has in progress
    // (symservices.h).
    int paint(box* area) override;
    ::state* editState() override { return &st; }
    symState* state() { return &st; }
    void updateTitle() override;
    // Closing the window: 1 to go on, 0 when the user cancelled (withCancel offers Cancel).
    int queryClose(int withCancel);
    int autoSave() override;

    // Runs an action: an installed handler, else the manager's own, else the arrow cursor and 0.
    virtual int runAction(unsigned action, point* at);

    // --- the actions built here (window points) ------------------------------------------------
    int selectAt(point* at);
    int toggleAt(point* at);
    int deselectAt(point* at);
    int selectionProperties(point* at);
    int hover(point* at);
    int beginDrag(point* at);
    // The drag of a handle remembered by the hover: 1 when a reshape started, 0 when the handle
    // names no graphic.
    int reshapeStart(point* at);
    int dragToPoint(point* at);
    int drop(point* at);
    int cancelDrag(point* at);
    int beginBox(point* at);
    int stretchBox(point* at);
    int selectInBox(point* at);
    int cancelBox(point* at);
    int zoomOrPan(point* at);
    int cancelViewMode(point* at);

    // The attribute, graphic (pin name texts included) or pin at a window point.
    symHit hitAt(point windowPoint);
    // Redraws the selection normally, invalidates its graphics and empties it.
    void clearSelection();
    void setCursor(int kind);

    symState st;
    schWnd* window = nullptr;
    std::unique_ptr<point> pendingHandle;  // the handle under the mouse, consumed by a drag start
    int cursorKind = 0;                    // the cursor the actions set last
    bool cursorChanged = false;            // the hover changed the cursor
    // Hooks of the window services built with the window's commands: the keys other than Esc
    // and the title.
    std::function<int(symAct&, int vk)> keyHandler;
    std::function<void(symAct&)> titleHandler;
    std::function<int(symAct&, int withCancel)> closeHandler;
    std::function<int(symAct&)> autosaveHandler;

private:
    void selectHit(const symHit& hit);
    int isSelected(const symHit& hit) const;
};
