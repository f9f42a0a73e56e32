// The schematic window's action manager: one fixed transition table decides, from the window's
// action state and the event, which editing action runs and which state follows; the manager
// also takes Esc and the mode keys F4-F9, paints the page with the feedback of the operation
// under way, keeps the window's title (and the bridge's dirty flag of the design file) and
// auto-saves the design.
//
// The actions are the editing subsystems' (selection, moving, wires, shapes...): each installs
// its handlers by number (`setActionHandler`); an action without a handler runs nothing and lets
// the row's next state apply. What the application keeps (run mode, other windows of a design or
// page, view numbers, the save prompt) is reached through `actionHost`.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "editor/window/actionmgr.h"
#include "editor/window/edstate.h"
#include "platform/base/types.h"

class editCommand;
class attribute;
class attrList;
class copper;
class epart;
class page;
class pageView;
class schematic;
class schitem;
class rbDragSession;
class segment;
class schAct;
class schWnd;

// The actions' own message.
namespace schActMessages {
constexpr int offPage = 2631;
constexpr const char* offPageText = "Placement not done. Items were about to be placed off the page.";
// A zoom step the device refused (the zoom at its limit): the view stays and the status line says so.
constexpr const char* zoomInLimit = "Cannot zoom in any further";
constexpr const char* zoomOutLimit = "Cannot zoom out any further";
constexpr const char* movingItems = "Moving items...";
}  // namespace schActMessages

namespace schedit {
// The states of a design's editing window (its state's `actionState`) as the transition table
// names them.
enum machineStates : unsigned {
    stStays = 0,  // a row's next state: the state stays
    stIdle = 1,
    stWireFirst = 2,
    stWireDrawing = 3,
    stRewirePick = 4,
    stRewireMoving = 5,
    stBusFirst = 6,
    stBusDrawing = 7,
    stPlacing = 8,
    stPlacingMarkers = 9,
    stPasting = 10,
    stSelectionBox = 11,
    stMoving = 12,
    stZoomInPick = 13,
    stZoomOutPick = 14,
    stZoomAreaWait = 15,
    stZoomAreaBox = 16,
    stPanPick = 17,
    stLayoutHighlightPick = 18,
    stMoveCancelled = 19,
    stBoxFirst = 20,
    stBoxSecond = 21,
    stCircleCentre = 22,
    stCircleRadius = 23,
    stPolylineFirst = 24,
    stPolylineNext = 25,
    stArcFirst = 26,
    stArcSecond = 27,
    stArcThird = 28,
    stVertexMove = 29,
    stTextBoxFirst = 30,
    stTextBoxSecond = 31,
};

// The actions of the table; each is a handler registered under its name (`installActions`,
// `installShapeActions`).
enum actions : unsigned {
    actNone = 0,
    actSelectAt = 1,
    actClearSelection = 2,
    actToggleAt = 3,
    actDragTrack = 4,
    actPlaceSelection = 5,
    actDrop = 6,
    actEndPlacing = 7,
    actBeginDrag = 8,
    actBoxSelect = 9,
    actCancelSelectionBox = 10,
    actTrackSelectionBox = 11,
    actBeginWire = 12,
    actAddWireSegment = 13,
    actEndWire = 14,
    actTrackWire = 15,
    actFinishWire = 16,
    actViewPick = 21,
    actCancelViewPick = 22,
    actUnhandled23 = 23,  // no handler: the row changes nothing
    actCancelMove = 24,
    actStartRewire = 26,
    actRewireClick = 27,
    actEndRewire = 28,
    actTrackRewire = 29,
    actFinishRewire = 30,
    actStartBus = 31,
    actBeginSelectionBox = 32,
    actEditAt = 33,
    actPlaceClick = 34,
    actPickAt = 35,
    actArrowCursor = 45,
    actStartBox = 70,
    actFinishBox = 71,
    actCancelBox = 72,
    actTrackCorner = 73,
    actStartArc = 75,
    actFinishArc = 76,
    actSetArcEnd = 77,
    actCancelArc = 78,
    actTrackArc = 79,
    actStartCircle = 80,
    actFinishCircle = 81,
    actCancelCircle = 82,
    actTrackRadius = 83,
    actStartPolyline = 85,
    actAddPolylineVertex = 86,
    actEndPolyline = 87,
    actTrackVertex = 88,
    actFinishPolylineAtPoint = 89,
    actFinishVertexMove = 90,
    actStartTextBox = 95,
    actFinishTextBox = 96,
    actCancelTextBox = 97,
    actTrackTextBoxCorner = 98,
    actRefreshIdle = 99,
    actHoverFeedback = 150,
};
}  // namespace schedit

// One row of the transition table: in `state`, `event` runs `action`, then the state becomes
// `next` (0: stays).
struct transitionRow {
    unsigned state, event, action, next;
};
// The table in row order, ended by a row whose state is 0.
extern const transitionRow schematicTransitions[];
constexpr int schematicTransitionCount = 153;  // rows before the end row
// The first row for the state and event; null when none.
const transitionRow* findTransition(unsigned state, unsigned event);
// Actions after which the page's edit step ends, whatever they returned.
bool actionEndsStep(unsigned action);

// An action: 0 lets the row's next state apply; non-zero keeps the state the handler left.
using actionHandler = std::function<int(schAct& manager, point* at)>;
// The pins of a part just put on the page joined to the wires and buses that pass there (new
// versions of them in the page's step) and to the other parts' pins lying on them, as a placed or
// dropped part is.
void joinPlacedPins(page* pg, epart* p);
// The references the parts and blocks of a design carry, read from its pages on first use and
// kept for one placement: a paste of many parts reads the pages once.
class referencesInUseOnce {
public:
    explicit referencesInUseOnce(schematic* design) : design_(design) {}
    // 1 when a part or block of the design carries the name (without regard to case).
    bool taken(const char* name);
    // A name an item of the placement took.
    void add(const char* name);

private:
    schematic* design_;
    bool gathered_ = false;
    std::unordered_set<std::string> names_;  // lower case
};
// An item about to go on the page takes the id and, with "autorefdes", its reference designator
// from the design's counters (a copy of R1 becomes the next R); a part or block passes over the
// names the design's parts and blocks already have (`inUse`: those of the placement it belongs
// to; null: gathered for this item alone).
void numberPlacedItem(schState& st, page* pg, schitem* item, std::uint32_t id, referencesInUseOnce* inUse = nullptr);

void setActionHandler(unsigned action, actionHandler handler);  // an empty handler removes it
void clearActionHandlers();

// What the application answers for the action manager.
class actionHost {
public:
    virtual ~actionHost() = default;
    // 1 while Create Netlist runs, 2 in the other run that blocks editing; 0 otherwise.
    virtual int runMode() { return 0; }
    // The windows showing the design are refreshed.
    virtual void refreshWindowsOf(schematic*) {}
    // Every window of the design (of its parent) is repainted.
    virtual void invalidateWindowsOf(schematic*) {}
    // The window's number among the views of its document showing the same page; 0 when it is
    // the only one.
    virtual int viewNumber(schWnd*) { return 0; }
    // The title of the window's document for a design without a path.
    virtual std::string documentTitle(schWnd*) { return "new1"; }
    // The window's hierarchy path as text.
    virtual std::string hierarchyPath(schWnd*) { return ""; }
    // The bridge's dirty flag of a design file: the bridge's answer, 0 when the call failed.
    virtual long setFileDirty(const char* path, bool dirty);
};
actionHost& theActionHost();
void setActionHost(actionHost* host);  // null: the default answers

class schAct : public actionMgr {
public:
    explicit schAct(schWnd* window);
    ~schAct() override;

    int event(int code, point* at) override;
    int keyDown(int vk) override;
    int paint(box* area) override;
    state* editState() override { return &st; }
    void updateTitle() override;
    // 0, or the message number of a failure (also reported).
    int autoSave() override;
    // The part to place next (recent parts): taken and the title rebuilt when it differs.
    void setPartName(const char* name);
    // The operation under way re-laid when orthogonal mode is switched (wire drawing, a move).
    virtual void orthogonalOn();
    virtual void orthogonalOff();
    // Runs an action's handler; 0 without one.
    virtual int runAction(unsigned action, point* at);
    // The feedback of the operation under way (selection, ghost, rubber legs, shapes) over the
    // area; the editing subsystems draw it.
    virtual void drawFeedback(box* area);
    // 0 keeps a large selection's move from painting the page under its outline from the pixels
    // kept at its first paint: every paint draws the page (a Redraw to compare with).
    static int movesPaintFromBackdrop;

    schState st;
    schWnd* window;
    int stepFlag = 2;           // the step flag of wire and bus drawing
    point* keptMark = nullptr;  // owned

    // --- the editing actions (schactions.cpp, wireactions.cpp) ------------------------------
    // Each answers 0 (the table's next state applies) or non-zero (the state stays as left).
    // Picking and the selection box.
    struct hit {
        int kind = 0;             // 0 nothing, 1 a pin, 2 an attribute, 3 an item
        schitem* item = nullptr;  // the item, the pin's part or the attribute's owner
        int pin = -1;             // the pin's index
        attribute* attr = nullptr;
        int index = 0;  // the attribute's position index
    };
    static hit hitTest(schState& st, point p);
    static int selectAt(schAct& m, schState& st, point* p);
    static int clearSelection(schAct& m, schState& st, point* p);
    static int toggleAt(schAct& m, schState& st, point* p);
    static int pickAt(schAct& m, schState& st, point* p);
    static int beginSelectionBox(schAct& m, schState& st, point* p);
    static int trackSelectionBox(schAct& m, schState& st, point* p);
    static int boxSelect(schAct& m, schState& st, point* p);
    static int cancelSelectionBox(schAct& m, schState& st, point* p);
    static int viewPick(schAct& m, schState& st, point* p);
    static int cancelViewPick(schAct& m, schState& st, point* p);
    static int editAt(schAct& m, schState& st, point* p);
    // Moving the selection.
    static int beginDrag(schAct& m, schState& st, point* p);
    static int beginMoveDrag(schAct& m, schState& st, point* p);
    static int dragTrack(schAct& m, schState& st, point* p);
    // The drop of a move; with a target, the alignment of the selection: every selected item
    // takes the target's y (a target x of 0) or x, the wires joined to it following.
    static int dropDrag(schAct& m, schState& st, point* target);
    // The alignment itself, the axis given: vertical, every item takes the target's x, else its
    // y (so that an alignment on x = 0 is not read as one on y). 0 when the items moved or had
    // nothing to move; one edit step when they moved.
    static int alignTo(schAct& m, schState& st, point target, int vertical);
    // A reshape by the selection mark at `mark`: the state keeps the primitive as it was and a
    // working copy and enters the shape's reshape state (21 box or block, 23 circle, 28 arc, 29
    // polyline vertex); 1 then, 0 when the single selected item has no handle there.
    static int beginHandleDrag(schAct& m, schState& st, point mark);
    static int cancelMove(schAct& m, schState& st, point* p);
    static void beginRubberBand(schAct& m, schState& st, point p);
    // The wire (or bus) made again in the page's step from the segments given, the older version
    // staying for undo; its attributes go to the wire that takes the segments.
    static void remakeWire(page* pg, copper* w, const std::vector<std::pair<point, point>>& legs);
    // Several wires made again at once: every one leaves the page before any is placed again, so
    // that no wire takes a leg of another still to go (its junctions would name a version the
    // history lets go).
    using wireLegs = std::pair<copper*, std::vector<std::pair<point, point>>>;
    // `going` (when given) is asked after each wire: false stops the remaking (the caller gives
    // the step up).
    static void remakeWires(page* pg, const std::vector<wireLegs>& wires, const std::function<bool()>& going = nullptr);
    // A drop of this many items or more shows the program's progress box ("Moving items...")
    // with its Cancel while it remakes the page; a Cancel gives the move up, the page and its
    // undo history as before the drag. `dropProgressShown` hears of the box once it is open.
    static int dropProgressItems;
    static void (*dropProgressShown)(HWND box);
    // The page a drop is remaking while its progress box answers the user: a paint of a window
    // showing it meanwhile draws nothing (the window is painted again once the drop ends).
    static const page* paintsHeldOn;
    // A paint of a large selection's move from the kept pixels: the area copied from them, the
    // ghost drawn over it. False: the paint draws the page.
    bool paintMoveFromBackdrop(const box& area);
    // Keeps the window's pixels of the page and the pick under a large selection's move, once a
    // step of it has been painted.
    void keepMoveBackdrop();
    // Placing new, pasted or marker items that follow the mouse: 0, 1 with nothing to place, or
    // 2631 when an item would land off the page (nothing is placed then).
    static int placeSelection(schAct& m, schState& st, point* p);
    static int placeClick(schAct& m, schState& st, point* p);
    static int endPlacing(schAct& m, schState& st, point* p);
    // Wires and buses.
    static int beginWire(schAct& m, schState& st, point* p);
    static int startBus(schAct& m, schState& st, point* p);
    static int addWireSegment(schAct& m, schState& st, point* p);
    static int endWire(schAct& m, schState& st, point* p);
    static int trackWire(schAct& m, schState& st, point* p);
    static int finishWire(schAct& m, schState& st, point* p);
    static int endRewire(schAct& m, schState& st, point* p);
    static int startRewire(schAct& m, schState& st, point* p);
    static int trackRewire(schAct& m, schState& st, point* p);
    static int rewireClick(schAct& m, schState& st, point* p);
    static int finishRewire(schAct& m, schState& st, point* p);
    // The cursor over the selection's marks and items in the idle state.
    static int hoverFeedback(schAct& m, schState& st, point* p);
    // Boxes, circles, arcs, text boxes and polylines drawn with the mouse, the reshape of a
    // graphic by its mark finished, and in-place text entry (shapeactions.cpp).
    static int startBox(schAct& m, schState& st, point* p);
    static int trackCorner(schAct& m, schState& st, point* p);
    static int finishBox(schAct& m, schState& st, point* p);
    static int cancelBox(schAct& m, schState& st, point* p);
    static int startCircle(schAct& m, schState& st, point* p);
    static int trackRadius(schAct& m, schState& st, point* p);
    static int finishCircle(schAct& m, schState& st, point* p);
    static int cancelCircle(schAct& m, schState& st, point* p);
    static int startArc(schAct& m, schState& st, point* p);
    static int setArcEnd(schAct& m, schState& st, point* p);
    static int trackArc(schAct& m, schState& st, point* p);
    static int finishArc(schAct& m, schState& st, point* p);
    static int cancelArc(schAct& m, schState& st, point* p);
    static int startTextBox(schAct& m, schState& st, point* p);
    static int finishTextBox(schAct& m, schState& st, point* p);
    static int startPolyline(schAct& m, schState& st, point* p);
    static int addPolylineVertex(schAct& m, schState& st, point* p);
    static int finishPolylineAtPoint(schAct& m, schState& st, point* p);
    static int endPolyline(schAct& m, schState& st, point* p);
    static int trackVertex(schAct& m, schState& st, point* p);
    static int finishVertexMove(schAct& m, schState& st, point* p);
    // The common cancel of a shape whose drawing starts in `startState` (20, 22 or 26). 0.
    static int discardShape(schAct& m, schState& st, point* p, int startState);
    // Opens in-place text entry on the saved text box (not while instance attributes show).
    static void startTextEntry(schAct& m, schState& st);
    static void installShapeActions();
    // Commits a pending in-place text entry as a new version of the text box's item.
    void refresh() override;
    // The shape under way drawn again over a repainted area.
    void drawShapeFeedback();
    // Installs the handlers above by their action numbers.
    static void installActions();

    // Fields of the operations under way: the rubber-band drag of a move, the earlier versions
    // of the moved items at a drop, the cursor kind the actions last set (kept for a window
    // without a cursor manager) and whether the hover changed it.
    std::unique_ptr<rbDragSession> drag;
    editCommand* rewireScope = nullptr;  // owned, from the rewire's pick to its end
    attrList* rewireKept = nullptr;      // owned: the picked wire's attributes, for the stretched one
    point pickedFrom, pickedTo;          // the picked segment's ends
    int hasPicked = 0;
    int cursorKind = 0;
    int hoverChanged = 0;
    void setCursor(int kind);
    void showStatus(const char* text);

private:
    void syncOtherWindows();
    pageView* viewOf(page* pg);

    std::unique_ptr<pageView> view_;
    int bridgeDirty_ = -1;  // the dirty flag the bridge was last told (-1: not known)
    std::string bridgePath_;
};
