// The editing state of a window: what the actions and commands work on. `state` is shared by
// schematic and symbol windows (current point, view centre, tool command, working folder and the
// view history); `schState` is a schematic window's (design and page shown, the action machine's
// state number, the actions' name buffers, the saved zoom) and answers the window's questions
// about snapping, panning and edge scrolling from the configuration.
//
// The view history (`viewStack`) keeps up to 20 views {origin, zoom, page version}; scrolling and
// every zoom push the view first, View > Previous walks back.
#pragma once

#include <string>
#include <vector>

#include "editor/document/hierstate.h"
#include "editor/foundation/geometry.h"
#include "editor/foundation/treestack.h"
#include "editor/model/modelhooks.h"
#include "editor/window/selection.h"

class copper;
class drawenv;
class gprim;
class page;
class segment;
class schematic;
class schWnd;
class state;

struct viewEntry {
    int x = 0;
    int y = 0;
    int zoom = 0;
    int id = 0;  // the page's version when the view was remembered; not compared
    bool sameView(const viewEntry& o) const { return x == o.x && y == o.y && zoom == o.zoom; }
};

class viewStack : public stack {
public:
    viewStack() : stack(0) {}
    ~viewStack() override { releaseAll(); }
    int match(const void* key, const void* element) override;
    void release(void* element) override;

    // The device must be open for drawing (the window's input handlers open it).
    // The device's view (origin of the visible area and zoom) as an entry.
    static viewEntry viewOf(drawenv* device);
    // Remembers the device's view unless the top entry is the same view; the top entry.
    viewEntry* pushCurrent(state& st, drawenv* device);
    // Goes back to the newest remembered view that differs from the present one, dropping the
    // ones equal to it: 1 when the view changed, 0 when there was none.
    int restorePrevious(state& st, drawenv* device);
    viewEntry* top() const { return static_cast<viewEntry*>(peek(1)); }
};

class state : public levelWindowState {
public:
    state();
    ~state() override = default;

    int x = 0, y = 0;              // current point in page units
    int work[4] = {};              // the actions' own
    int centreX = 0, centreY = 0;  // centre of the visible area, kept by the scroll bars
    int toolCommand = 0;           // menu command of the last tool chosen
    int spare = 0;
    std::string workingDir;  // the current folder when the state was made
    viewStack history;

    // Page size in window units and the border margins; nothing is written without a page.
    virtual void pageExtent(int* w, int* h, int* marginX, int* marginY) = 0;
    virtual int hiddenSnapOption() { return 0; }
    virtual int snapOption() { return 0; }
    virtual int textSnapOption() { return 0; }
    // The grid texts snap to: the configuration's "TEXTGRIDSIZE" (a symbol window keeps its own).
    virtual int textGridSize();
    virtual int autoPanOption() { return 0; }
    virtual int coarsePanPercent() { return 75; }
    virtual int finePanPercent() { return 10; }
    virtual int pageVersion() { return 0; }
    // The folder the window works in (copied into out); out's text.
    virtual const char* workingDirectory(std::string* out);
    // The action machine's state number; 1 is idle.
    virtual int machineState() const { return 1; }
    // A symbol editor's state: the name of the symbol edited ("" for a new one); null for a
    // schematic state.
    virtual const char* editedSymbolName() const { return nullptr; }
};

// The state watches the items it points at (the working and saved selections, the current
// graphic, the wire being drawn): an item deleted anywhere leaves them before it goes.
class schState : public state, public itemWatcher {
public:
    explicit schState(schWnd* window);
    // The copies in the buffer set are the state's own.
    ~schState() override;
    schState(const schState&) = delete;
    schState& operator=(const schState&) = delete;

    schematic* design = nullptr;
    schematic* rootDesign = nullptr;
    std::string fileName;
    int newDesignNumber = 0;
    int pageNumber = 0;
    page* pg = nullptr;
    int actionState = 1;
    char partName[101] = {};
    char symbolName[201] = {};
    char labelName[101] = {};
    char markedSymbolName[201] = {};
    int savedZoom = 120;
    int searchPosition = 0;
    schWnd* window = nullptr;
    // The working selection (also the floating copies of a placement), the buffer of copies
    // (owned clones) and the selection saved while a placement or paste runs.
    selection first{window};
    selection second{window};
    selection third{window};
    bool holdsDesign = false;  // the design's reference is this state's (a bound window's)

    // Wire and bus drawing: the leg under construction and the second leg of the elbow (both the
    // state's own while drawing; no elbow leg in straight mode), the wire or bus that took the
    // last fixed segment, that segment, the stretched segment of a rewire with the wire its
    // picked segment came from, and copies of the segments the last drawing fixed (owned).
    segment* leg = nullptr;
    segment* elbowLeg = nullptr;
    copper* wireBuilt = nullptr;
    segment* lastFixed = nullptr;
    segment* stretched = nullptr;
    copper* previousWire = nullptr;
    std::vector<segment*> autoRepeat;
    // The side a two-sided marker places next (1 first, 0 second); -1 for a one-sided marker.
    int markerSide = -1;
    // The item whose text a click picked (the graphic of in-place text entry).
    schitem* currentGraphic = nullptr;
    // The items the last placement put on the page (a segment placed may have been taken into a
    // wire and deleted since: the watch takes it out).
    std::vector<schitem*> lastPlaced;
    // The free graphics' drawing (boxes, circles, arcs, text boxes, polylines), all owned: the
    // primitive being drawn; during a reshape the primitive as it was and the working copy that
    // follows the pointer; during in-place text entry `savedShape` is the text box taking the
    // typed text (no reshape copy then).
    gprim* shapeInProgress = nullptr;
    gprim* savedShape = nullptr;
    gprim* reshapeCopy = nullptr;
    // Deletes the legs, the stretched segment, the auto-repeat copies and the shapes under way.
    void dropDrawing();
    // Lets go of every pointer into the page shown, before the page or design is let go or
    // replaced: the selections are cleared (the items deselected while they still live), the
    // current graphic and the wire being drawn forgotten, the drawing under way dropped and the
    // action machine idle.
    void leavePage();
    // Ends a placement under way (a part, text, block or paste following the pointer): its
    // floating copies, the state's own, are deleted and the machine is idle. The working set is
    // cleared either way; commands that fill it afresh start here. With `erase` the copies' ghost
    // is taken off the screen first (the window is there and stays).
    void dropPlacement(bool erase = true);
    void itemGone(schitem* item) override;

    // The counter of untitled designs (File > New moves it on).
    static int newDesignCounter;

    void pageExtent(int* w, int* h, int* marginX, int* marginY) override;
    int hiddenSnapOption() override;
    int snapOption() override;
    int textSnapOption() override;
    int autoPanOption() override;
    int coarsePanPercent() override;
    int finePanPercent() override;
    int pageVersion() override;
    const char* workingDirectory(std::string* out) override;
    int machineState() const override { return actionState; }
    levelWindowState* copyFor(levelWindow* window) const override;

    // Lets go of the design (its reference too when the state holds one) and page; the state
    // stays usable.
    int reset();
    // Takes another schematic state's settings (hierarchy levels, rebinding).
    void copyFrom(const schState& other);
    // The action state of a shape kind (1-4; any other: idle); the previous state.
    int setShapeState(int kind);
};

// Configuration the schematic actions read: "viewfitpercent" within 50..100.
int viewFitPercent();
