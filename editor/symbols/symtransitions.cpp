// The symbol editor's transition table: {state, event, action, next}, searched in this order, by
// the names of symstate.h (states), actionmgr.h (events), symact.h and symdraw.h (actions); next
// `stStays` leaves the state as the action left it.
#include "editor/symbols/symact.h"
#include "editor/symbols/symdraw.h"
#include "editor/symbols/symstate.h"

using namespace symeditor;

const symTransitionRow symbolTransitions[] = {
    // stIdle
    {stIdle, evLeftUp, actSelect, stIdle},           // left release: select at point
    {stIdle, evPickOnly, actDeselect, stIdle},       // event 1: deselect at point
    {stIdle, evDoubleClick, actProperties, stIdle},  // double click: properties of selection
    {stIdle, evShiftLeftUp, actToggle, stIdle},      // shift+left release: toggle at point
    {stIdle, evUnsent7, actStateOnly, stStays},      // event 7: (state change only)
    {stIdle, evLeftDrag, actBeginDrag, stDrag},      // move, left held: begin drag
    {stIdle, evMove, actHover, stIdle},              // move, no button: hover
    // stPolylineFirst
    {stPolylineFirst, evLeftUp, actPolylineFirst, stPolylineNext},       // left release: polyline: first point
    {stPolylineFirst, evRightUp, actPolylineEnd, stIdle},                // right release: polyline: end
    {stPolylineFirst, evDoubleClick, actPolylineFinish, stIdle},         // double click: polyline: finish
    {stPolylineFirst, evShiftLeftUp, actPolylineFirst, stPolylineNext},  // shift+left release: polyline: first point
    // stPolylineNext
    {stPolylineNext, evLeftUp, actPolylineAdd, stPolylineNext},       // left release: polyline: add point
    {stPolylineNext, evRightUp, actPolylineEnd, stIdle},              // right release: polyline: end
    {stPolylineNext, evDoubleClick, actPolylineFinish, stIdle},       // double click: polyline: finish
    {stPolylineNext, evLeftDrag, actPolylineRubber, stPolylineNext},  // move, left held: polyline: rubber
    {stPolylineNext, evMove, actPolylineRubber, stPolylineNext},      // move, no button: polyline: rubber
    // stPolylineVertex
    {stPolylineVertex, evLeftUp, actPolylineVertexSet, stIdle},        // left release: polyline vertex: set
    {stPolylineVertex, evRightUp, actPolylineEnd, stIdle},             // right release: polyline: end
    {stPolylineVertex, evShiftRightUp, actPolylineVertexSet, stIdle},  // shift+right release: polyline vertex: set
    {stPolylineVertex, evShiftRightDrag, actPolylineRubber, stPolylineVertex},  // move, right held: polyline: rubber
    {stPolylineVertex, evLeftDrag, actPolylineRubber, stPolylineVertex},        // move, left held: polyline: rubber
    // stPin
    {stPin, evLeftUp, actPinPlace, stPin},      // left release: pin: place and next
    {stPin, evRightUp, actPinEnd, stIdle},      // right release: pin: end placement
    {stPin, evDoubleClick, actPinEnd, stIdle},  // double click: pin: end placement
    {stPin, evLeftDrag, actDragTo, stPin},      // move, left held: drag to point
    {stPin, evMove, actDragTo, stPin},          // move, no button: drag to point
    // stPlaceFloating
    {stPlaceFloating, evLeftUp, actPlaceAndContinue, stPlaceFloating},  // left release: place and continue
    {stPlaceFloating, evRightUp, actEndPlacement, stIdle},              // right release: end placement
    {stPlaceFloating, evDoubleClick, actEndPlacement, stIdle},          // double click: end placement
    {stPlaceFloating, evLeftDrag, actDragTo, stPlaceFloating},          // move, left held: drag to point
    {stPlaceFloating, evMove, actDragTo, stPlaceFloating},              // move, no button: drag to point
    // stPlacePasted
    {stPlacePasted, evLeftUp, actPlaceAndContinue, stPlacePasted},  // left release: place and continue
    {stPlacePasted, evRightUp, actEndPlacement, stIdle},            // right release: end placement
    {stPlacePasted, evDoubleClick, actEndPlacement, stIdle},        // double click: end placement
    {stPlacePasted, evLeftDrag, actDragTo, stPlacePasted},          // move, left held: drag to point
    {stPlacePasted, evMove, actDragTo, stPlacePasted},              // move, no button: drag to point
    // stSelectBox
    {stSelectBox, evLeftUp, actSelectInBox, stIdle},        // left release: select in box
    {stSelectBox, evShiftLeftUp, actSelectInBox, stIdle},   // shift+left release: select in box
    {stSelectBox, evRightUp, actCancelBox, stIdle},         // right release: cancel box
    {stSelectBox, evDoubleClick, actSelectInBox, stIdle},   // double click: select in box
    {stSelectBox, evLeftDrag, actStretchBox, stSelectBox},  // move, left held: stretch box
    // stDrag
    {stDrag, evLeftUp, actDrop, stIdle},                  // left release: drop selection
    {stDrag, evRightUp, actCancelDrag, stDragCancelled},  // right release: cancel drag
    {stDrag, evLeftDrag, actDragTo, stDrag},              // move, left held: drag to point
    // stZoomIn
    {stZoomIn, evLeftUp, actZoomOrPan, stIdle},         // left release: zoom or pan at point
    {stZoomIn, evRightUp, actCancelViewMode, stIdle},   // right release: cancel view mode
    {stZoomIn, evDoubleClick, actZoomOrPan, stZoomIn},  // double click: zoom or pan at point
    {stZoomIn, evLeftDrag, actDragTo, stZoomIn},        // move, left held: drag to point
    // stZoomOut
    {stZoomOut, evLeftUp, actZoomOrPan, stIdle},          // left release: zoom or pan at point
    {stZoomOut, evRightUp, actCancelViewMode, stIdle},    // right release: cancel view mode
    {stZoomOut, evDoubleClick, actZoomOrPan, stZoomOut},  // double click: zoom or pan at point
    // stZoomAreaWait
    {stZoomAreaWait, evLeftUp, actCancelViewMode, stIdle},       // left release: cancel view mode
    {stZoomAreaWait, evRightUp, actCancelViewMode, stIdle},      // right release: cancel view mode
    {stZoomAreaWait, evDoubleClick, actCancelViewMode, stIdle},  // double click: cancel view mode
    {stZoomAreaWait, evLeftDrag, actBeginBox, stZoomAreaBox},    // move, left held: begin box
    // stZoomAreaBox
    {stZoomAreaBox, evLeftUp, actZoomOrPan, stIdle},            // left release: zoom or pan at point
    {stZoomAreaBox, evRightUp, actCancelBox, stIdle},           // right release: cancel box
    {stZoomAreaBox, evDoubleClick, actNone, stIdle},            // double click: arrow cursor
    {stZoomAreaBox, evLeftDrag, actStretchBox, stZoomAreaBox},  // move, left held: stretch box
    // stArcFirst
    {stArcFirst, evLeftUp, actArcFirst, stArcSecond},       // left release: arc: first point
    {stArcFirst, evRightUp, actArcCancel, stIdle},          // right release: arc: cancel
    {stArcFirst, evDoubleClick, actArcFirst, stArcSecond},  // double click: arc: first point
    {stArcFirst, evShiftLeftUp, actArcFirst, stArcSecond},  // shift+left release: arc: first point
    // stArcSecond
    {stArcSecond, evLeftUp, actArcSecond, stArcThird},       // left release: arc: second point
    {stArcSecond, evRightUp, actArcCancel, stIdle},          // right release: arc: cancel
    {stArcSecond, evDoubleClick, actArcSecond, stArcThird},  // double click: arc: second point
    {stArcSecond, evShiftLeftUp, actArcSecond, stArcThird},  // shift+left release: arc: second point
    {stArcSecond, evLeftDrag, actArcRubber, stArcSecond},    // move, left held: arc: rubber
    {stArcSecond, evMove, actArcRubber, stArcSecond},        // move, no button: arc: rubber
    // stArcThird
    {stArcThird, evLeftUp, actArcThird, stIdle},               // left release: arc: third point
    {stArcThird, evRightUp, actArcCancel, stIdle},             // right release: arc: cancel
    {stArcThird, evDoubleClick, actArcThird, stIdle},          // double click: arc: third point
    {stArcThird, evShiftLeftUp, actArcThird, stIdle},          // shift+left release: arc: third point
    {stArcThird, evShiftRightUp, actArcThird, stIdle},         // shift+right release: arc: third point
    {stArcThird, evShiftRightDrag, actArcRubber, stArcThird},  // move, right held: arc: rubber
    {stArcThird, evLeftDrag, actArcRubber, stArcThird},        // move, left held: arc: rubber
    {stArcThird, evMove, actArcRubber, stArcThird},            // move, no button: arc: rubber
    // stBoxFirst
    {stBoxFirst, evLeftUp, actBoxFirst, stBoxSecond},       // left release: box: first corner
    {stBoxFirst, evRightUp, actRectangleCancel, stIdle},    // right release: rectangle cancel
    {stBoxFirst, evDoubleClick, actBoxFirst, stBoxSecond},  // double click: box: first corner
    {stBoxFirst, evShiftLeftUp, actBoxFirst, stBoxSecond},  // shift+left release: box: first corner
    // stBoxSecond
    {stBoxSecond, evLeftUp, actBoxSecond, stIdle},                     // left release: box: second corner
    {stBoxSecond, evRightUp, actRectangleCancel, stIdle},              // right release: rectangle cancel
    {stBoxSecond, evDoubleClick, actBoxSecond, stIdle},                // double click: box: second corner
    {stBoxSecond, evShiftLeftUp, actBoxSecond, stIdle},                // shift+left release: box: second corner
    {stBoxSecond, evShiftRightUp, actBoxSecond, stIdle},               // shift+right release: box: second corner
    {stBoxSecond, evShiftRightDrag, actRectangleRubber, stBoxSecond},  // move, right held: rectangle rubber
    {stBoxSecond, evLeftDrag, actRectangleRubber, stBoxSecond},        // move, left held: rectangle rubber
    {stBoxSecond, evMove, actRectangleRubber, stBoxSecond},            // move, no button: rectangle rubber
    // stCircleCentre
    {stCircleCentre, evLeftUp, actCircleCentre, stCircleRadius},       // left release: circle: centre
    {stCircleCentre, evRightUp, actCircleCancel, stIdle},              // right release: circle: cancel
    {stCircleCentre, evDoubleClick, actCircleCentre, stCircleRadius},  // double click: circle: centre
    {stCircleCentre, evShiftLeftUp, actCircleCentre, stCircleRadius},  // shift+left release: circle: centre
    // stCircleRadius
    {stCircleRadius, evLeftUp, actCircleRadius, stIdle},                  // left release: circle: radius
    {stCircleRadius, evRightUp, actCircleCancel, stIdle},                 // right release: circle: cancel
    {stCircleRadius, evDoubleClick, actCircleRadius, stIdle},             // double click: circle: radius
    {stCircleRadius, evShiftLeftUp, actCircleRadius, stIdle},             // shift+left release: circle: radius
    {stCircleRadius, evShiftRightUp, actCircleRadius, stIdle},            // shift+right release: circle: radius
    {stCircleRadius, evShiftRightDrag, actCircleRubber, stCircleRadius},  // move, right held: circle: rubber
    {stCircleRadius, evLeftDrag, actCircleRubber, stCircleRadius},        // move, left held: circle: rubber
    {stCircleRadius, evMove, actCircleRubber, stCircleRadius},            // move, no button: circle: rubber
    // stBBoxWait
    {stBBoxWait, evLeftUp, actNone, stBBoxCorner},        // left release: arrow cursor
    {stBBoxWait, evRightUp, actRectangleCancel, stIdle},  // right release: rectangle cancel
    {stBBoxWait, evDoubleClick, actNone, stBBoxCorner},   // double click: arrow cursor
    {stBBoxWait, evShiftLeftUp, actNone, stBBoxCorner},   // shift+left release: arrow cursor
    // stBBoxCorner
    {stBBoxCorner, evLeftUp, actBBoxSet, stIdle},                  // left release: bounding box: set corner
    {stBBoxCorner, evRightUp, actRectangleCancel, stIdle},         // right release: rectangle cancel
    {stBBoxCorner, evDoubleClick, actBBoxSet, stIdle},             // double click: bounding box: set corner
    {stBBoxCorner, evShiftLeftUp, actBBoxSet, stIdle},             // shift+left release: bounding box: set corner
    {stBBoxCorner, evLeftDrag, actRectangleRubber, stBBoxCorner},  // move, left held: rectangle rubber
    {stBBoxCorner, evMove, actRectangleRubber, stBBoxCorner},      // move, no button: rectangle rubber
    // stOriginWait
    {stOriginWait, evLeftUp, actNone, stOriginMove},        // left release: arrow cursor
    {stOriginWait, evRightUp, actRectangleCancel, stIdle},  // right release: rectangle cancel
    {stOriginWait, evDoubleClick, actNone, stOriginMove},   // double click: arrow cursor
    {stOriginWait, evShiftLeftUp, actNone, stOriginMove},   // shift+left release: arrow cursor
    // stOriginMove
    {stOriginMove, evLeftUp, actOriginSet, stIdle},             // left release: origin: set
    {stOriginMove, evRightUp, actRectangleCancel, stIdle},      // right release: rectangle cancel
    {stOriginMove, evDoubleClick, actOriginSet, stIdle},        // double click: origin: set
    {stOriginMove, evShiftLeftUp, actOriginSet, stIdle},        // shift+left release: origin: set
    {stOriginMove, evLeftDrag, actOriginRubber, stOriginMove},  // move, left held: origin: rubber
    {stOriginMove, evMove, actOriginRubber, stOriginMove},      // move, no button: origin: rubber
    // stPan
    {stPan, evLeftUp, actZoomOrPan, stIdle},        // left release: zoom or pan at point
    {stPan, evRightUp, actCancelViewMode, stIdle},  // right release: cancel view mode
    // A double click pans and stays in the pan mode, as the zoom modes' double clicks stay in theirs.
    {stPan, evDoubleClick, actZoomOrPan, stPan},  // double click: zoom or pan at point
    // stDragCancelled
    {stDragCancelled, evLeftUp, actNone, stIdle},       // left release: arrow cursor
    {stDragCancelled, evShiftLeftUp, actNone, stIdle},  // shift+left release: arrow cursor
    {0, 12, 0, 0},                                      // end
};

const symTransitionRow* findSymbolTransition(unsigned state, unsigned event) {
    for (const symTransitionRow* r = symbolTransitions; r->state != 0; ++r) {
        if (r->state == state && r->event == event) return r;
    }
    return nullptr;
}
