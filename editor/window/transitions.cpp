// The schematic transition table, row for row: {state, event, action, next state}, by the names of
// schact.h (the row numbers of the comments count from 0).
#include "editor/window/schact.h"

using namespace schedit;

// clang-format off
const transitionRow schematicTransitions[] = {
    // 0-7: idle
    {stIdle, evLeftUp, actSelectAt, stIdle},
    {stIdle, evPickOnly, actPickAt, stIdle},
    {stIdle, evDoubleClick, actEditAt, stIdle},
    {stIdle, evShiftLeftUp, actToggleAt, stIdle},
    {stIdle, evUnsent7, actUnhandled23, stStays},
    {stIdle, evLeftDrag, actBeginDrag, stMoving},
    {stIdle, evMove, actHoverFeedback, stIdle},
    {stIdle, evRightUp, actRefreshIdle, stIdle},
    // 8-11: layout highlight pick
    {stLayoutHighlightPick, evLeftUp, actSelectAt, stLayoutHighlightPick},
    {stLayoutHighlightPick, evDoubleClick, actArrowCursor, stIdle},
    {stLayoutHighlightPick, evRightUp, actArrowCursor, stIdle},
    {stLayoutHighlightPick, evShiftLeftUp, actToggleAt, stLayoutHighlightPick},
    // 12-16: wire, first point
    {stWireFirst, evLeftUp, actBeginWire, stWireDrawing},
    {stWireFirst, evRightUp, actEndWire, stIdle},
    {stWireFirst, evDoubleClick, actEndWire, stIdle},
    {stWireFirst, evShiftLeftUp, actBeginWire, stWireDrawing},
    {stWireFirst, evMove, actTrackWire, stWireFirst},
    // 17-21: wire, drawing
    {stWireDrawing, evLeftUp, actAddWireSegment, stWireDrawing},
    {stWireDrawing, evRightUp, actEndWire, stIdle},
    {stWireDrawing, evDoubleClick, actFinishWire, stIdle},
    {stWireDrawing, evLeftDrag, actTrackWire, stWireDrawing},
    {stWireDrawing, evMove, actTrackWire, stWireDrawing},
    // 22-25: rewire, pick a segment
    {stRewirePick, evLeftUp, actStartRewire, stRewireMoving},
    {stRewirePick, evRightUp, actEndRewire, stIdle},
    {stRewirePick, evDoubleClick, actEndRewire, stIdle},
    {stRewirePick, evShiftLeftUp, actStartRewire, stRewireMoving},
    // 26-30: rewire, moving
    {stRewireMoving, evLeftUp, actRewireClick, stRewireMoving},
    {stRewireMoving, evRightUp, actEndRewire, stIdle},
    {stRewireMoving, evDoubleClick, actFinishRewire, stIdle},
    {stRewireMoving, evLeftDrag, actTrackRewire, stRewireMoving},
    {stRewireMoving, evMove, actTrackRewire, stRewireMoving},
    // 31-35: bus, first point
    {stBusFirst, evLeftUp, actStartBus, stBusDrawing},
    {stBusFirst, evRightUp, actEndWire, stIdle},
    {stBusFirst, evDoubleClick, actEndWire, stIdle},
    {stBusFirst, evShiftLeftUp, actStartBus, stBusDrawing},
    {stBusFirst, evMove, actTrackWire, stBusFirst},
    // 36-40: bus, drawing
    {stBusDrawing, evLeftUp, actAddWireSegment, stBusDrawing},
    {stBusDrawing, evRightUp, actEndWire, stIdle},
    {stBusDrawing, evDoubleClick, actFinishWire, stIdle},
    {stBusDrawing, evLeftDrag, actTrackWire, stBusDrawing},
    {stBusDrawing, evMove, actTrackWire, stBusDrawing},
    // 41-45: placing markers
    {stPlacingMarkers, evLeftUp, actPlaceClick, stPlacingMarkers},
    {stPlacingMarkers, evRightUp, actEndPlacing, stIdle},
    {stPlacingMarkers, evDoubleClick, actEndPlacing, stIdle},
    {stPlacingMarkers, evLeftDrag, actDragTrack, stPlacingMarkers},
    {stPlacingMarkers, evMove, actDragTrack, stPlacingMarkers},
    // 46-50: placing
    {stPlacing, evLeftUp, actPlaceClick, stPlacing},
    {stPlacing, evRightUp, actEndPlacing, stIdle},
    {stPlacing, evDoubleClick, actEndPlacing, stIdle},
    {stPlacing, evLeftDrag, actDragTrack, stPlacing},
    {stPlacing, evMove, actDragTrack, stPlacing},
    // 51-55: pasting
    {stPasting, evLeftUp, actPlaceClick, stPasting},
    {stPasting, evRightUp, actEndPlacing, stIdle},
    {stPasting, evDoubleClick, actEndPlacing, stIdle},
    {stPasting, evLeftDrag, actDragTrack, stPasting},
    {stPasting, evMove, actDragTrack, stPasting},
    // 56-60: selection box
    {stSelectionBox, evLeftUp, actBoxSelect, stIdle},
    {stSelectionBox, evShiftLeftUp, actBoxSelect, stIdle},
    {stSelectionBox, evRightUp, actCancelSelectionBox, stIdle},
    {stSelectionBox, evDoubleClick, actBoxSelect, stIdle},
    {stSelectionBox, evLeftDrag, actTrackSelectionBox, stSelectionBox},
    // 61-64: moving the selection
    {stMoving, evLeftUp, actDrop, stIdle},
    {stMoving, evShiftLeftUp, actDrop, stIdle},
    {stMoving, evRightUp, actCancelMove, stMoveCancelled},
    {stMoving, evLeftDrag, actDragTrack, stMoving},
    // 65-67: zoom in at a point
    {stZoomInPick, evLeftUp, actViewPick, stIdle},
    {stZoomInPick, evRightUp, actCancelViewPick, stIdle},
    {stZoomInPick, evDoubleClick, actViewPick, stZoomInPick},
    // 68-70: zoom out at a point
    {stZoomOutPick, evLeftUp, actViewPick, stIdle},
    {stZoomOutPick, evRightUp, actCancelViewPick, stIdle},
    {stZoomOutPick, evDoubleClick, actViewPick, stZoomOutPick},
    // 71-74: zoom area, waiting for the drag
    {stZoomAreaWait, evLeftUp, actCancelViewPick, stIdle},
    {stZoomAreaWait, evRightUp, actCancelViewPick, stIdle},
    {stZoomAreaWait, evDoubleClick, actCancelViewPick, stIdle},
    {stZoomAreaWait, evLeftDrag, actBeginSelectionBox, stZoomAreaBox},
    // 75-78: zoom area, box
    {stZoomAreaBox, evLeftUp, actViewPick, stIdle},
    {stZoomAreaBox, evRightUp, actCancelSelectionBox, stIdle},
    {stZoomAreaBox, evDoubleClick, actNone, stIdle},
    {stZoomAreaBox, evLeftDrag, actTrackSelectionBox, stZoomAreaBox},
    // 79-81: pan to a point
    {stPanPick, evLeftUp, actViewPick, stIdle},
    {stPanPick, evRightUp, actCancelViewPick, stIdle},
    {stPanPick, evDoubleClick, actViewPick, stPanPick},
    // 82-83: move cancelled, waiting for the left release
    {stMoveCancelled, evLeftUp, actNone, stIdle},
    {stMoveCancelled, evShiftLeftUp, actNone, stIdle},
    // 84-87: box, first corner
    {stBoxFirst, evLeftUp, actStartBox, stBoxSecond},
    {stBoxFirst, evRightUp, actCancelBox, stIdle},
    {stBoxFirst, evDoubleClick, actStartBox, stBoxSecond},
    {stBoxFirst, evShiftLeftUp, actStartBox, stBoxSecond},
    // 88-95: box, second corner
    {stBoxSecond, evLeftUp, actFinishBox, stIdle},
    {stBoxSecond, evRightUp, actCancelBox, stIdle},
    {stBoxSecond, evDoubleClick, actFinishBox, stIdle},
    {stBoxSecond, evShiftLeftUp, actFinishBox, stIdle},
    {stBoxSecond, evShiftRightUp, actFinishBox, stIdle},
    {stBoxSecond, evShiftRightDrag, actTrackCorner, stBoxSecond},
    {stBoxSecond, evLeftDrag, actTrackCorner, stBoxSecond},
    {stBoxSecond, evMove, actTrackCorner, stBoxSecond},
    // 96-99: circle, centre
    {stCircleCentre, evLeftUp, actStartCircle, stCircleRadius},
    {stCircleCentre, evRightUp, actCancelCircle, stIdle},
    {stCircleCentre, evDoubleClick, actStartCircle, stCircleRadius},
    {stCircleCentre, evShiftLeftUp, actStartCircle, stCircleRadius},
    // 100-107: circle, radius
    {stCircleRadius, evLeftUp, actFinishCircle, stIdle},
    {stCircleRadius, evRightUp, actCancelCircle, stIdle},
    {stCircleRadius, evDoubleClick, actFinishCircle, stIdle},
    {stCircleRadius, evShiftLeftUp, actFinishCircle, stIdle},
    {stCircleRadius, evShiftRightUp, actFinishCircle, stIdle},
    {stCircleRadius, evShiftRightDrag, actTrackRadius, stCircleRadius},
    {stCircleRadius, evLeftDrag, actTrackRadius, stCircleRadius},
    {stCircleRadius, evMove, actTrackRadius, stCircleRadius},
    // 108-111: arc, first point
    {stArcFirst, evLeftUp, actStartArc, stArcSecond},
    {stArcFirst, evRightUp, actCancelArc, stIdle},
    {stArcFirst, evDoubleClick, actStartArc, stArcSecond},
    {stArcFirst, evShiftLeftUp, actStartArc, stArcSecond},
    // 112-117: arc, second point
    {stArcSecond, evLeftUp, actSetArcEnd, stArcThird},
    {stArcSecond, evRightUp, actCancelArc, stIdle},
    {stArcSecond, evDoubleClick, actSetArcEnd, stArcThird},
    {stArcSecond, evShiftLeftUp, actSetArcEnd, stArcThird},
    {stArcSecond, evLeftDrag, actTrackArc, stArcSecond},
    {stArcSecond, evMove, actTrackArc, stArcSecond},
    // 118-125: arc, third point
    {stArcThird, evLeftUp, actFinishArc, stIdle},
    {stArcThird, evRightUp, actCancelArc, stIdle},
    {stArcThird, evDoubleClick, actFinishArc, stIdle},
    {stArcThird, evShiftLeftUp, actFinishArc, stIdle},
    {stArcThird, evShiftRightUp, actFinishArc, stIdle},
    {stArcThird, evShiftRightDrag, actTrackArc, stArcThird},
    {stArcThird, evLeftDrag, actTrackArc, stArcThird},
    {stArcThird, evMove, actTrackArc, stArcThird},
    // 126-130: polyline, first point
    {stPolylineFirst, evLeftUp, actStartPolyline, stPolylineNext},
    {stPolylineFirst, evRightUp, actEndPolyline, stIdle},
    {stPolylineFirst, evDoubleClick, actEndPolyline, stIdle},
    {stPolylineFirst, evShiftLeftUp, actStartPolyline, stPolylineNext},
    {stPolylineFirst, evMove, actTrackVertex, stPolylineFirst},
    // 131-135: polyline, next points
    {stPolylineNext, evLeftUp, actAddPolylineVertex, stPolylineNext},
    {stPolylineNext, evRightUp, actEndPolyline, stIdle},
    {stPolylineNext, evDoubleClick, actFinishPolylineAtPoint, stIdle},
    {stPolylineNext, evLeftDrag, actTrackVertex, stPolylineNext},
    {stPolylineNext, evMove, actTrackVertex, stPolylineNext},
    // 136-140: polyline, moving a vertex
    {stVertexMove, evLeftUp, actFinishVertexMove, stIdle},
    {stVertexMove, evRightUp, actEndPolyline, stIdle},
    {stVertexMove, evShiftRightUp, actFinishVertexMove, stIdle},
    {stVertexMove, evShiftRightDrag, actTrackVertex, stVertexMove},
    {stVertexMove, evLeftDrag, actTrackVertex, stVertexMove},
    // 141-144: text box, first corner
    {stTextBoxFirst, evLeftUp, actStartTextBox, stTextBoxSecond},
    {stTextBoxFirst, evRightUp, actCancelTextBox, stIdle},
    {stTextBoxFirst, evDoubleClick, actStartTextBox, stTextBoxSecond},
    {stTextBoxFirst, evShiftLeftUp, actStartTextBox, stTextBoxSecond},
    // 145-152: text box, second corner
    {stTextBoxSecond, evLeftUp, actFinishTextBox, stIdle},
    {stTextBoxSecond, evRightUp, actCancelTextBox, stIdle},
    {stTextBoxSecond, evDoubleClick, actFinishTextBox, stIdle},
    {stTextBoxSecond, evShiftLeftUp, actFinishTextBox, stIdle},
    {stTextBoxSecond, evShiftRightUp, actFinishTextBox, stIdle},
    {stTextBoxSecond, evShiftRightDrag, actTrackTextBoxCorner, stTextBoxSecond},
    {stTextBoxSecond, evLeftDrag, actTrackTextBoxCorner, stTextBoxSecond},
    {stTextBoxSecond, evMove, actTrackTextBoxCorner, stTextBoxSecond},
    // 153: end of the table
    {0, 12, 0, 0},
};
// clang-format on

static_assert(sizeof schematicTransitions / sizeof schematicTransitions[0] == schematicTransitionCount + 1);

// Gives the table row that answers an event in a state, by a walk from row 0 in which the first
// match wins; a second row for the same pair further down would never be reached. The result
// points into the constant table itself, so it stays valid for the whole run and the caller must
// not free it. For example, stIdle with evLeftDrag stops at row 5 and yields actBeginDrag with
// next state stMoving. The lookup neither runs the action nor changes a state, and it hands out
// the next-state field as written, so stStays in row 4 reaches the caller untranslated.
const transitionRow* findTransition(unsigned state, unsigned event) {
    // The walk is bounded only by the row whose state is 0, not by schematicTransitionCount, so
    // that row must stay last: without it the loop would read past the array, and a state 0 row
    // placed earlier would hide every row behind it. The static_assert above checks the number of
    // rows, not which one ends the table, so a new row goes before the terminator and the count is
    // raised by one with it. The test comes before the comparison below, so a lookup for state 0
    // finds nothing, even with event 12, which the terminator itself carries.
    for (const transitionRow* r = schematicTransitions; r->state != 0; ++r) {
        // Both fields must be equal; there is no wildcard row and no fallback to another state.
        // The same event therefore needs its own row in each state that reacts to it: evLeftUp
        // gives actBeginWire in stWireFirst (row 12) but actAddWireSegment in stWireDrawing (row
        // 17). Because a match needs the pair, the order of the state groups does not affect the
        // result as long as no pair occurs twice.
        if (r->state == state && r->event == event) return r;
    }
    // Null says that the state has no row for the event, as for stMoving with evDoubleClick, where
    // rows 61-64 list four other events. This differs from a row holding actNone, which is a real
    // match and still carries a next state: stZoomAreaBox with evDoubleClick finds row 77 and
    // names stIdle. A caller has to test for null before reading the row and must not treat the
    // two cases alike.
    return nullptr;
}

// Decides by the action number alone, without the state or event that led to it, so an action
// shared by several states gets one answer for all of them: actPlaceClick is true for markers,
// placing and pasting (rows 41, 46 and 51), and actAddWireSegment for wires and buses alike (rows
// 17 and 36). The parameter is a plain unsigned, as in findTransition, so a state or event number
// passed by mistake would compile and be compared as if it were an action.
bool actionEndsStep(unsigned action) {
    // The list is closed: an action not named here gives false, including a newly added one and
    // the finishing actions of rewires, boxes, circles, arcs, polylines and text boxes. Traced
    // through the table for a wire of one segment: the first click is row 12, actBeginWire, false;
    // the second is row 17, actAddWireSegment, true; the right button is then row 18, actEndWire,
    // true. The answer can thus be true several times within one drawing, not just at its end.
    return action == actAddWireSegment || action == actEndWire || action == actFinishWire || action == actEditAt ||
           action == actPlaceClick;
}
