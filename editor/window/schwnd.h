// The editing window of a schematic or symbol view. It wraps the view's window handle, owns the
// view's screen device and its action manager, and turns the mouse, key, scroll and timer
// messages the view forwards into event codes with points in page units (see actionmgr.h). It
// also gives every action its services: becoming current (device, grid, hidden pins), grid
// snapping, scrolling and the scroll bars (range 0..100), page units and the status texts.
//
// Clicks: a press and release give event 0 (4 with Shift). A double click arrives as press,
// release, double click, release and gives 0 then 3; a toolkit may deliver a further press before
// the double click (press, release, press, double click, release), which gives 0 then 3 as well
// and lets go of the mouse grab that press took. The second release of a right double click is
// swallowed. A move of less than 2 pixels from the press while a button is held sends nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/document/hierstate.h"
#include "editor/foundation/geometry.h"
#include "editor/foundation/gui/wnd.h"

class actionMgr;
class attrList;
class schitem;
class grWindow;
class page;
class schematic;
class schState;
class state;

// The main frame's status bar as the editing windows use it.
class editStatusBar {
public:
    virtual ~editStatusBar() = default;
    virtual void setText(const char* text) = 0;
    virtual void setTextId(int id) = 0;
    // The cursor pane: the point in display units (hundredths).
    virtual void setCursorPos(int x, int y) = 0;
};
// The program's status bar (null: none); the windows take it when they are made.
editStatusBar* mainStatusBar();
void setMainStatusBar(editStatusBar* bar);

// Grid snapping of one coordinate: to the nearest multiple, halves away from zero; a grid of 0
// or less is taken as 10.
int snapToGrid(int v, int grid);
// A scroll code's distance in page units on one axis (see hScrollStep).
int scrollDistance(int code, int pos, int origin, int size, int finePercent, int coarsePercent, int extent, int margin);
// The thumb position 0..100 of a visible origin in a page extent: exact halves round down; an
// empty extent gives 100.
int thumbPosition(int origin, int margin, int extent);

class schWnDef : public wnd {
public:
    // kind 0 schematic window, 1 symbol-editor window. Makes the device on the window and gives
    // the window the keyboard focus.
    schWnDef(int kind, HWND window);
    ~schWnDef() override;

    int timer(int id) override;
    // Closes the frame around the view.
    int close() override;
    // 1 when a window next to this one in z-order (either way) has the title, without regard to
    // case.
    int findSiblingWindow(const char* title);

    int kind = 0;
    grWindow* device = nullptr;  // owned
};

// The program's editing windows measure the pages' texts, so that texts have extents (a click
// finds a part's designator) and every window lays them out alike: the oldest window given here
// measures, and when it closes the oldest one left takes over (none left: texts measure empty).
void measureTextsWith(schWnDef* window);

class schWnd : public schWnDef, public levelWindow {
public:
    schWnd(int kind, HWND window, HWND view, hierLevelState* record, int unused);
    ~schWnd() override;

    // --- messages of the view ---------------------------------------------------------------
    void leftButtonDown(int x, int y, int keys) override;
    void rightButtonDown(int x, int y, int keys) override;
    void leftButtonUp(int x, int y, int keys) override;
    void rightButtonUp(int x, int y, int keys) override;
    void mouseMove(int x, int y, int keys) override;
    void leftDoubleClick(int x, int y, int keys) override;
    void rightDoubleClick(int x, int y, int keys) override;
    void keyDown(int vk, int flags) override;
    int hScroll(int code, int position) override;
    int vScroll(int code, int position) override;
    void size(int kind, int cx, int cy) override;
    int resetState() override;
    int makeCurrent() override;
    void scrollBy(int hCode, int hPosition, int vCode, int vPosition) override;

    // --- services ---------------------------------------------------------------------------
    // Makes the window current (device, hidden pins, grid); the window that was current.
    schWnd* activate();
    using wnd::paint;
    // Draws the area of the paint (null: what the paint asks for) through the action manager.
    void paint(const box* area);
    void snapPoint(point* p, const point* ref);
    void snapTextPoint(point* p, const point* ref);
    int stateOption2();
    void updateScrollBars();
    int hScrollStep(int code, int pos, int origin, int size);
    int vScrollStep(int code, int pos, int origin, int size);
    void showStatusId(int id);
    void showStatusText(const char* text);
    void clearStatus();
    void refreshTitle();
    void toDisplayUnits(point p, int* x, int* y);
    void pageToWindow(point* p);
    void setPageUnits(int metric, int scale);
    int showsDesign(schematic* design);
    int showsPage(schematic* design, page* pg);
    schState* schematicEditState();
    state* symEditState();
    state* editState();
    int setToolCommand(int command);
    // 1 when the program holding the file through the bridge is one of the suite's simulators.
    int isHeldBySimulator(const char* path);
    // Zooms by the configured factor, `steps` times (negative: out), keeping the page point under
    // the client pixel (x, y) where it is; the view is remembered first.
    void zoomAbout(int steps, int x, int y);

    // Every item of the working selection not in highlight state 2 or 3 gets state 1 (mark) or 0;
    // unless noRedraw it draws itself again.
    void markSelection(int mark, int noRedraw);
    // After edits, undo and redo: the working selection names the page's current items (those
    // gone leave it), the copy buffer keeps only items of the page; the view is repainted.
    void refreshSelection();
    // Adds the page's items matching the criteria to the working selection (emptied first when
    // `clearFirst`), continuing from the state's search position; the number found.
    int findSelect(int clearFirst, schitem* start, attrList* criteria);

    // The action manager, owned; set when a design or symbol is bound to the window.
    void setActions(actionMgr* manager);
    actionMgr* actions() const { return actions_.get(); }

    // --- binding a design and the hierarchy levels (binding.cpp) ----------------------------
    // Binds the window: a new action manager and state, the design `name` (null or "": none) or
    // the design and page of `source`, the page shown. 0 or the opening's message number.
    int bindDesign(const char* name, schState* source);
    // A new action manager (and state) in place of the window's: 0, 1 when it could not be made.
    int createActionMgr();
    // Loads the design file into the state (the state's page number, 1 beyond the count); unless
    // `keep`, the design shown so far is let go first. 0 or a message number.
    int openDesign(schState* st, const char* name, int keep);
    // Makes sure the state has a design (untitled when none) and a page, and shows the page:
    // 0, or 2812 when no page could be shown.
    int attachDesign(schState* st, schState* source);
    // The state's design and its reference let go (the document's too when this was its last
    // window).
    void releaseDesign(schState* st);
    // The auto-save copy of `path` offered in its place: 1 when the user cancelled, else 0.
    int checkAutosave(const char* path, const char* autosaveExtension, int noQuestion);
    // A root design without a viewer link is linked under its document's title. 0.
    int linkDesignToViewer();
    // A record for this window one level below its present record, entered through `parentItem`
    // (may be null); null when none could be made.
    hierLevelState* makeWindowRecord(const hierPath* path, schitem* parentItem);
    // The record's path becomes its own followed by the design path's innermost level.
    void setLevelPath(const hierPath* designPath);
    // The window's hierarchy path; with `text` the window's instance key ("<page>;<id>:" per
    // level from the top, each level below the first preceded by the quoted name of its
    // schematic and ';'), at most size - 1 characters.
    void hierarchyPath(hierPath* path, std::string* text, std::size_t size);
    // One title per record from the window's upwards; the count.
    int levelTitles(std::vector<std::string>* titles);
    // The mouse operation under way (a placement, a wire, a box drag) cancelled on the window's
    // own device, as Esc cancels it; nothing when idle.
    void cancelOperation();
    // Navigate > Pop: 0, 1 when no window could be opened, 2602 without a record. The operation
    // under way ends first (a placement's floating copies go with it).
    int popLevel();
    // Navigate > Top: 0, 2602 without a record, or the first close's failure. The operation under
    // way ends first.
    int popToTop();

    // --- levelWindow ------------------------------------------------------------------------
    int mode() const override { return kind; }
    levelWindowState* copyCurrentState() override;

    editStatusBar* statusBar = nullptr;
    int leftPresses = 0;
    int rightPresses = 0;
    int pageScale = 10;
    int base = 10;
    int metric = 0;

    // Process-wide input state: the last left (or Shift+right) press, the double-click flags and
    // the key flags of the event being handled.
    static point pressPoint;
    static int leftDouble;
    static int rightDouble;
    static int keyFlags;

    // Where the mouse pointer is, in page units (over the window or not).
    point pointerOnPage();

    // The application's current editing window.
    static schWnd* current();
    static schWnd* setCurrent(schWnd* w);

private:
    // The common frame of an input handler: current window, drawing open, key flags, f, drawing
    // closed, previous window back.
    template <class F>
    void framed(int keys, F f);
    point toPage(int x, int y);
    void send(int code, point at);
    void scrollAxis(int code, int pos, bool vertical);
    void beginDrawing();
    void endDrawing();
    // A new design's view: zoomed in until a part's reference text is readable, the sheet's top
    // left corner at the window's. Kept so through the frame's layout until the user changes the
    // zoom (the zoom it set is remembered; 0 when none holds, -1 until the window has a size).
    void zoomToReadableStart();

    std::unique_ptr<actionMgr> actions_;
    int readableStartZoom_ = 0;
};
