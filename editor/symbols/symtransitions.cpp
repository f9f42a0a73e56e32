// The symbol editor's transition table: {state, event, action, next}, searched in this order; next 0
// leaves the state as the action left it.
#include "editor/symbols/symact.h"

const symTransitionRow symbolTransitions[] = {
    // state 1
    {1, 0, 1, 1},  // left release: select at point
    {1, 1, 35, 1},  // event 1: deselect at point
    {1, 3, 31, 1},  // double click: properties of selection
    {1, 4, 3, 1},  // shift+left release: toggle at point
    {1, 7, 24, 0},  // event 7: (state change only)
    {1, 8, 8, 24},  // move, left held: begin drag
    {1, 12, 54, 1},  // move, no button: hover
    // state 2
    {2, 0, 12, 3},  // left release: polyline: first point
    {2, 2, 14, 1},  // right release: polyline: end
    {2, 3, 16, 1},  // double click: polyline: finish
    {2, 4, 12, 3},  // shift+left release: polyline: first point
    // state 3
    {3, 0, 13, 3},  // left release: polyline: add point
    {3, 2, 14, 1},  // right release: polyline: end
    {3, 3, 16, 1},  // double click: polyline: finish
    {3, 8, 15, 3},  // move, left held: polyline: rubber
    {3, 12, 15, 3},  // move, no button: polyline: rubber
    // state 14
    {14, 0, 55, 1},  // left release: polyline vertex: set
    {14, 2, 14, 1},  // right release: polyline: end
    {14, 11, 55, 1},  // shift+right release: polyline vertex: set
    {14, 10, 15, 14},  // move, right held: polyline: rubber
    {14, 8, 15, 14},  // move, left held: polyline: rubber
    // state 4
    {4, 0, 17, 4},  // left release: pin: place and next
    {4, 2, 19, 1},  // right release: pin: end placement
    {4, 3, 19, 1},  // double click: pin: end placement
    {4, 8, 4, 4},  // move, left held: drag to point
    {4, 12, 4, 4},  // move, no button: drag to point
    // state 20
    {20, 0, 34, 20},  // left release: place and continue
    {20, 2, 7, 1},  // right release: end placement
    {20, 3, 7, 1},  // double click: end placement
    {20, 8, 4, 20},  // move, left held: drag to point
    {20, 12, 4, 20},  // move, no button: drag to point
    // state 22
    {22, 0, 34, 22},  // left release: place and continue
    {22, 2, 7, 1},  // right release: end placement
    {22, 3, 7, 1},  // double click: end placement
    {22, 8, 4, 22},  // move, left held: drag to point
    {22, 12, 4, 22},  // move, no button: drag to point
    // state 23
    {23, 0, 9, 1},  // left release: select in box
    {23, 4, 9, 1},  // shift+left release: select in box
    {23, 2, 10, 1},  // right release: cancel box
    {23, 3, 9, 1},  // double click: select in box
    {23, 8, 11, 23},  // move, left held: stretch box
    // state 24
    {24, 0, 6, 1},  // left release: drop selection
    {24, 2, 25, 30},  // right release: cancel drag
    {24, 8, 4, 24},  // move, left held: drag to point
    // state 25
    {25, 0, 22, 1},  // left release: zoom or pan at point
    {25, 2, 23, 1},  // right release: cancel view mode
    {25, 3, 22, 25},  // double click: zoom or pan at point
    {25, 8, 4, 25},  // move, left held: drag to point
    // state 26
    {26, 0, 22, 1},  // left release: zoom or pan at point
    {26, 2, 23, 1},  // right release: cancel view mode
    {26, 3, 22, 26},  // double click: zoom or pan at point
    // state 27
    {27, 0, 23, 1},  // left release: cancel view mode
    {27, 2, 23, 1},  // right release: cancel view mode
    {27, 3, 23, 1},  // double click: cancel view mode
    {27, 8, 32, 28},  // move, left held: begin box
    // state 28
    {28, 0, 22, 1},  // left release: zoom or pan at point
    {28, 2, 10, 1},  // right release: cancel box
    {28, 3, 0, 1},  // double click: arrow cursor
    {28, 8, 11, 28},  // move, left held: stretch box
    // state 6
    {6, 0, 36, 7},  // left release: arc: first point
    {6, 2, 39, 1},  // right release: arc: cancel
    {6, 3, 36, 7},  // double click: arc: first point
    {6, 4, 36, 7},  // shift+left release: arc: first point
    // state 7
    {7, 0, 38, 8},  // left release: arc: second point
    {7, 2, 39, 1},  // right release: arc: cancel
    {7, 3, 38, 8},  // double click: arc: second point
    {7, 4, 38, 8},  // shift+left release: arc: second point
    {7, 8, 40, 7},  // move, left held: arc: rubber
    {7, 12, 40, 7},  // move, no button: arc: rubber
    // state 8
    {8, 0, 37, 1},  // left release: arc: third point
    {8, 2, 39, 1},  // right release: arc: cancel
    {8, 3, 37, 1},  // double click: arc: third point
    {8, 4, 37, 1},  // shift+left release: arc: third point
    {8, 11, 37, 1},  // shift+right release: arc: third point
    {8, 10, 40, 8},  // move, right held: arc: rubber
    {8, 8, 40, 8},  // move, left held: arc: rubber
    {8, 12, 40, 8},  // move, no button: arc: rubber
    // state 9
    {9, 0, 41, 10},  // left release: box: first corner
    {9, 2, 43, 1},  // right release: rectangle cancel
    {9, 3, 41, 10},  // double click: box: first corner
    {9, 4, 41, 10},  // shift+left release: box: first corner
    // state 10
    {10, 0, 42, 1},  // left release: box: second corner
    {10, 2, 43, 1},  // right release: rectangle cancel
    {10, 3, 42, 1},  // double click: box: second corner
    {10, 4, 42, 1},  // shift+left release: box: second corner
    {10, 11, 42, 1},  // shift+right release: box: second corner
    {10, 10, 44, 10},  // move, right held: rectangle rubber
    {10, 8, 44, 10},  // move, left held: rectangle rubber
    {10, 12, 44, 10},  // move, no button: rectangle rubber
    // state 11
    {11, 0, 45, 12},  // left release: circle: centre
    {11, 2, 47, 1},  // right release: circle: cancel
    {11, 3, 45, 12},  // double click: circle: centre
    {11, 4, 45, 12},  // shift+left release: circle: centre
    // state 12
    {12, 0, 46, 1},  // left release: circle: radius
    {12, 2, 47, 1},  // right release: circle: cancel
    {12, 3, 46, 1},  // double click: circle: radius
    {12, 4, 46, 1},  // shift+left release: circle: radius
    {12, 11, 46, 1},  // shift+right release: circle: radius
    {12, 10, 48, 12},  // move, right held: circle: rubber
    {12, 8, 48, 12},  // move, left held: circle: rubber
    {12, 12, 48, 12},  // move, no button: circle: rubber
    // state 15
    {15, 0, 0, 16},  // left release: arrow cursor
    {15, 2, 43, 1},  // right release: rectangle cancel
    {15, 3, 0, 16},  // double click: arrow cursor
    {15, 4, 0, 16},  // shift+left release: arrow cursor
    // state 16
    {16, 0, 50, 1},  // left release: bounding box: set corner
    {16, 2, 43, 1},  // right release: rectangle cancel
    {16, 3, 50, 1},  // double click: bounding box: set corner
    {16, 4, 50, 1},  // shift+left release: bounding box: set corner
    {16, 8, 44, 16},  // move, left held: rectangle rubber
    {16, 12, 44, 16},  // move, no button: rectangle rubber
    // state 17
    {17, 0, 0, 18},  // left release: arrow cursor
    {17, 2, 43, 1},  // right release: rectangle cancel
    {17, 3, 0, 18},  // double click: arrow cursor
    {17, 4, 0, 18},  // shift+left release: arrow cursor
    // state 18
    {18, 0, 52, 1},  // left release: origin: set
    {18, 2, 43, 1},  // right release: rectangle cancel
    {18, 3, 52, 1},  // double click: origin: set
    {18, 4, 52, 1},  // shift+left release: origin: set
    {18, 8, 53, 18},  // move, left held: origin: rubber
    {18, 12, 53, 18},  // move, no button: origin: rubber
    // state 29
    {29, 0, 22, 1},  // left release: zoom or pan at point
    {29, 2, 23, 1},  // right release: cancel view mode
    // A double click pans and stays in the pan mode, as the zoom modes' double clicks stay in theirs.
    {29, 3, 22, 29},  // double click: zoom or pan at point
    // state 30
    {30, 0, 0, 1},  // left release: arrow cursor
    {30, 4, 0, 1},  // shift+left release: arrow cursor
    {0, 12, 0, 0},  // end
};

const symTransitionRow* findSymbolTransition(unsigned state, unsigned event) {
    for (const symTransitionRow* r = symbolTransitions; r->state != 0; ++r) {
        if (r->state == state && r->event == event) return r;
    }
    return nullptr;
}
