// The bodies of the Draw commands of a design's window: each prepares what the mouse then places
// (a part, port, annotation, view point or picture) or chooses a drawing mode, sets the window's
// action state with its cursor and prompt, and returns; with auto-repeat the last drawn object is
// drawn again at once, one offset ("autoRptX", "autoRptY") further.
#pragma once

#include <string>

class schState;
class schitem;

namespace drawmsg {
constexpr const char* markerSymbol = "Use the Markers menu to place marker symbols";
constexpr const char* unknownType = "Unrecognized part type";
}  // namespace drawmsg

// The mode commands (Wire 4612, Bus 4613, Rewire 4615, Box 4618, Circle 4617, Polyline 4619,
// Arc 33054, Text Box 33055): the action state, cursor and prompt, or the repeat of the last
// wire, bus or shape. 1 for another id.
int drawMode(schState* st, unsigned command, int repeat);
// Insert Picture with the file the view's dialog chose (.bmp/.dib bitmaps, .wmf/.emf metafiles).
int drawInsertPicture(schState* st, const std::string& file, int repeat);
int drawRedraw(schState* st);
// The object under way (made by the caller, now the selection's) becomes the only member of the
// selection and follows the mouse (state 8), or with auto-repeat is put at once one offset beyond
// the last position. While it follows the mouse the status line shows `kPlacePrompt`.
constexpr const char* kPlacePrompt = "Select point to place or <ESC> to abort";
int placeNewObject(schState* st, schitem* item, int repeat);

// What the wire and bus drawing leave for auto-repeat: the segments just drawn (cloned here).
void rememberDrawnSegments(schState* st, schitem* const* segments, int count, int bus);
// The item placed last (for the repeat of a shape or picture).
void rememberPlacedItem(schState* st, schitem* item);
