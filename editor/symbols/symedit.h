// The end of every edit of the symbol window's symbol, and the window's notices.
//
// The symbol editor keeps no undo history: an edit changes the symbol in place (Undelete brings
// back what Delete and Cut took). What every edit shares at its end is this door's business: the
// symbol and the library's auto-save mark are set, and the window is damaged over the area the
// symbol covered before the edit and the area it covers now, so that the window's next paint shows
// what View > Redraw would show. A body changes the symbol and calls `symEdited`; it marks nothing
// modified and repaints no window (scripts/check-editor-rules.py refuses those calls outside this
// door). The selection and the window's view send notices of their own. The door is the window
// state's (symstate.cpp), which keeps the area the last notice saw.
#pragma once

#include "editor/foundation/geometry.h"

class symState;

// An edit of the symbol ended: the symbol marked modified (and the library's auto-save mark), the
// window damaged over what the symbol covered before and covers now. Nothing without a symbol.
void symEdited(symState* st);
// The selection changed (items picked or dropped, their marks drawn or taken away): the window is
// damaged over the symbol's area so that the marks it shows are the selection's. Marks nothing.
void symSelectionChanged(symState* st);
// All the window shows changed, not the symbol: another symbol or library on the drawing area, a
// new mapping (zoom, pan, the drawing origin moved), display settings. The window's visible area
// is damaged; marks nothing.
void symShowAnew(symState* st);
// The window area (window units) the symbol covers now: its drawn extent and bounding box from the
// drawing origin, grown by room for the selection marks; empty without a symbol.
box symShownArea(symState& st);
