// The editing context of a symbol-editor window: what is being edited (the symbol library with its
// companion package library, the current symbol and package), the machine state of the action
// table, the drawing origin, the naming of the next pin, the three selection sets, the shapes being
// drawn and the zoom. The window's action manager (`symAct`) makes and owns it; the symbol-editor
// commands receive it; the window asks it for its settings and its scroll extent.
//
// Coordinates: window points are page units of the window; a symbol point is a window point minus
// the drawing origin. Drawing actions clamp their points so that nothing lies left of or above the
// origin.
//
// The text grid of a symbol window is the symbol editor's own (`symTextGridSize`): a symbol window
// never changes the schematic editor's "TEXTGRIDSIZE".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "editor/foundation/geometry.h"
#include "editor/model/pinrenames.h"
#include "editor/symbols/symselection.h"
#include "editor/window/edstate.h"

class drawenv;
class genericLib;
class gprim;
class libsymdef;
class pindef;
class pkgdef;
class pkglib;
class schWnd;
class symlib;

namespace symeditor {
// The grid texts of a symbol snap to (while "symTextStayOnGrid" is on).
constexpr int symTextGridSize = 2;
// Machine states of the symbol editor's action table.
enum machineStates : int {
    stStays = 0,  // a row's next state: the state stays as the action left it
    stIdle = 1,
    stPolylineFirst = 2,
    stPolylineNext = 3,
    stPin = 4,
    stArcFirst = 6,
    stArcSecond = 7,
    stArcThird = 8,
    stBoxFirst = 9,
    stBoxSecond = 10,
    stCircleCentre = 11,
    stCircleRadius = 12,
    stPolylineVertex = 14,
    stBBoxWait = 15,
    stBBoxCorner = 16,
    stOriginWait = 17,
    stOriginMove = 18,
    stPlaceFloating = 20,
    stPlacePasted = 22,
    stSelectBox = 23,
    stDrag = 24,
    stZoomIn = 25,
    stZoomOut = 26,
    stZoomAreaWait = 27,
    stZoomAreaBox = 28,
    stPan = 29,
    stDragCancelled = 30,
};
}  // namespace symeditor

class symState : public state {
public:
    // The three selection sets are made for no window and then given this one.
    explicit symState(schWnd* window);
    ~symState() override;
    symState(const symState&) = delete;
    symState& operator=(const symState&) = delete;

    int actionState = symeditor::stIdle;  // the machine state of the action table
    point origin{20, 20};                 // window point of symbol point (0, 0)
    std::string nextPinName = "pin0";     // at most 100 characters
    std::string nextPinNumber;            // the "PIN" value of the next new pin
    std::string lastText;                 // offered again by the next Graphics > Text
    // Pins renamed in Part > Pin List since the library was last written: the open designs carry
    // their connections to the new names when they take the written library.
    std::vector<pinRename> pinRenames;
    bool hasLastText = false;
    std::unique_ptr<symlib> library;  // the symbol library being edited
    libsymdef* symbol = nullptr;      // the symbol on the drawing area
    bool ownsSymbol = false;          // a symbol of no library entry is the state's own
    std::string libraryName;          // kept by a snapshot (at most 100 characters)
    std::string partName;
    std::unique_ptr<pkglib> packageLibrary;
    std::unique_ptr<pkgdef> package;
    symSelection deleted{nullptr};     // what Delete and Cut removed last, for Undelete
    symSelection lastPlaced{nullptr};  // what the last click of a placing mode placed
    symSelection selection{nullptr};   // the selection, and the floating items while placing
    gprim* currentGraphic = nullptr;   // not owned
    pindef* lastPlacedPin = nullptr;   // not owned
    std::unique_ptr<gprim> polylineInProgress, arcInProgress, circleInProgress, rectangleInProgress;
    std::unique_ptr<gprim> reshapeCopy;            // working copy of the graphic being reshaped
    gprim* reshaped = nullptr;                     // the symbol graphic whose handle is dragged; not owned
    int zoomFactor = 400;                          // from "symZoomfactor"
    int configureOffered = 0;                      // the user was asked to add the library to "PART LIBS"
    int pinType = 'n';                             // type letter of new pins
    int hiddenPinDisplay = 0, hiddenPinPrint = 0;  // the HIDDENPINS switches before the window
    schWnd* window = nullptr;
    // The window area the symbol covered at the last edit or view notice (symedit.h), which the
    // next edit damages with the area it covers then.
    box shownArea{};
    bool shownAreaKnown = false;

    // --- the window's questions --------------------------------------------------------------
    // The scroll extent (the symbol's box with room, or the origin + 100); no margins.
    void pageExtent(int* w, int* h, int* marginX, int* marginY) override;
    void extent(int* x, int* y);
    int hiddenSnapOption() override;  // "symSnapToGrid"
    int snapOption() override;        // "symStayOnGrid"
    int textSnapOption() override;    // "symTextStayOnGrid"
    int autoPanOption() override;     // "symAutoPan"
    int coarsePanPercent() override;  // "symCoarsePanDelta"
    int finePanPercent() override;    // "symFinePanDelta"
    int textGridSize() override { return symeditor::symTextGridSize; }
    // The library's folder when it exists, else the working directory.
    const char* workingDirectory(std::string* out) override;
    void fileDirectory(std::string& out) { workingDirectory(&out); }
    int machineState() const override { return actionState; }
    const char* editedSymbolName() const override;
    levelWindowState* copyFor(levelWindow* window) const override;

    // --- editing ------------------------------------------------------------------------------
    // Lets go of everything being edited; a second call finds nothing to release.
    void release();
    // A snapshot: names, pin naming, press point, machine state and origin, and the symbol
    // editor's settings as the other state answers them; "viewfitpercent" within 50..100.
    void copyFrom(const state* other);
    // The machine state of a reshape kind (1 arc 8, 2 rectangle 10, 3 circle 12, 4 polyline 14,
    // any other 1); the previous machine state.
    int setReshapeState(int kind);
    // Puts a symbol on the drawing area (owned by the state when `owned`); the selection sets are
    // emptied first.
    void setSymbol(libsymdef* sym, bool owned);

    // The device the window draws on (a test or preview may put another in its place).
    drawenv* device() const;
    void setDevice(drawenv* dev) { deviceOverride_ = dev; }
    point toSymbol(point windowPoint) const { return point{windowPoint.x - origin.x, windowPoint.y - origin.y}; }
    // Moves a point that lies left of or above the drawing origin onto it.
    void clampToOrigin(point* p) const;
    // Grid snapping of a window point: to "symgridsize" while "symStayOnGrid" and "symSnapToGrid"
    // are on; texts to the symbol text grid while "symTextStayOnGrid" and "symSnapToGrid" are on.
    void snapPoint(point* p) const;
    void snapTextPoint(point* p) const;
    // 1 when the current symbol is a kind of another symbol.
    int symbolIsAko() const;
    // The library's open mode is 2; the symbol's change state is 4.
    int libraryModified() const;
    int symbolModified() const;
    // The symbol's change state and the library's auto-save mark; the edit door's (symedit.h).
    void markSymbolModified();

private:
    drawenv* deviceOverride_ = nullptr;
};

// Where the window draws its symbol: the anchor that puts the symbol's point (0, 0) at a window
// point. The symbol's own origin is where a placed part's anchor goes on a page; the window's hit
// tests, its selection and the shapes drawn all count from the drawing origin (symbol point (0, 0)),
// so the symbol is drawn at the drawing origin moved by its own origin.
point symbolAnchor(const symState& st, point windowOrigin);
