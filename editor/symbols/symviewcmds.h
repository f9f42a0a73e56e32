// The symbol editor's View menu: zooms and pans of the drawing of the current symbol. Every zoom
// remembers the view on the state's view history first, so that View > Previous goes back, and
// ends by drawing the window again and bringing its scroll bars up to date.
//
// Zoom In and Zoom Out zoom about the state's remembered point (x, y in drawing units). From the
// menu while nothing runs they wait for the user's point (machine states 25 and 26); with the
// at-point flag (the toolbar's centre zooms, or Repeat) they zoom at once about the remembered
// point; otherwise the mouse position becomes the remembered point first.
//
// Results: 0.
#pragma once

#include "editor/foundation/geometry.h"
#include "editor/symbols/symextent.h"

class libsymdef;
class symState;

namespace symviewcmd {
constexpr int msgZoomInPoint = 28423;
constexpr int msgZoomOutPoint = 28424;
constexpr int msgZoomArea = 28425;
constexpr int msgPanPoint = 28438;
inline constexpr const char* zoomInPointText = "Select point to zoom in on";
inline constexpr const char* zoomOutPointText = "Select point to zoom out about";
inline constexpr const char* zoomAreaText = "Drag the mouse to select the area to zoom";
inline constexpr const char* panPointText = "Select a point to pan in to";
// The cursor of the modes that wait for a point.
constexpr int pointCursor = 3;
}  // namespace symviewcmd

// The rectangle Fit zooms to: the extent (its left and top held at 0 at most) with the bounding
// box, grown so that it fills `percent` (held within 50..100) of the window's area, in window
// coordinates (from (0, 0)).
box symFitArea(const box& extent, int bboxWidth, int bboxHeight, point origin, int percent);

int symViewFit(symState* st, int repeatFlag);
int symZoomIn(symState* st, int atPoint);
int symZoomOut(symState* st, int atPoint);
int symZoomArea(symState* st, int repeatFlag);
int symViewPrevious(symState* st, int repeatFlag);
int symViewEntire(symState* st, int repeatFlag);
int symPanToCenter(symState* st, int repeatFlag);
// View > Redraw: the window drawn again.
int symViewRedraw(symState* st, int repeatFlag);
