// The drawing and placing actions of the symbol editor's action machine: polylines, arcs, boxes and
// circles drawn with rubber images, the reshape of one of them by a handle, the bounding-box corner
// and the origin point, pins placed one after another with rising names and numbers, and floating
// items (texts, pictures, pasted items) placed click by click.
//
// The actions are installed into the machine by number (`setSymActionHandler`); the commands start
// a mode by setting the machine state (and, for pins and floating items, by filling the selection
// first). Every point is taken the same way: snapped to the grid while "symStayOnGrid" is on, then
// held at the drawing origin, and stored in symbol coordinates. New shapes go on display layer 10.
#pragma once

#include <string>

#include "editor/foundation/geometry.h"

class symAct;
class symState;

namespace symeditor {
// Action numbers of the drawing and placing modes.
enum drawActions : unsigned {
    actEndPlacement = 7,
    actPolylineFirst = 12,
    actPolylineAdd = 13,
    actPolylineEnd = 14,
    actPolylineRubber = 15,
    actPolylineFinish = 16,
    actPinPlace = 17,
    actPinEnd = 19,
    actPlaceAndContinue = 34,
    actArcFirst = 36,
    actArcThird = 37,
    actArcSecond = 38,
    actArcCancel = 39,
    actArcRubber = 40,
    actBoxFirst = 41,
    actBoxSecond = 42,
    actRectangleCancel = 43,
    actRectangleRubber = 44,
    actCircleCentre = 45,
    actCircleRadius = 46,
    actCircleCancel = 47,
    actCircleRubber = 48,
    actBBoxSet = 50,
    actOriginSet = 52,
    actOriginRubber = 53,
    actPolylineVertexSet = 55,
};
// Text limit of the next pin's name and number.
constexpr std::size_t pinTextLimit = 100;
}  // namespace symeditor

// Installs every drawing and placing action into the symbol-editor machine.
void installSymDrawActions();

// The next pin text: the trailing decimal number raised by one, "1" appended to a text without
// one; at most 100 characters (the text stays as it was when the result would not fit).
std::string nextPinText(const std::string& text);

// Starts the bounding-box and origin modes (the BBox and Origin commands): the selection is cleared,
// the rubber rectangle drawn and the machine put in state 15 or 17.
void symEditBBox(symAct& manager);
void symMoveOrigin(symAct& manager);

// Places the floating items of the selection into the symbol at a window point: attributes on the
// text grid (one of the same name is replaced), graphics and pins on the grid unless the symbol is
// a kind of another. The selection rectangle moves with them.
void symPlaceFloating(symState& st, point at);
