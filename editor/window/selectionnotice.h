// What the user has picked shows on every window of its page: a change of its look goes out as
// the page's change notice, as an edit's commit does.
#pragma once

#include "editor/foundation/geometry.h"

class schitem;
class selection;

// An item whose selected look changed, or an area (the frame's): put on the page's damage and
// sent as its notice when the set is its window's picked items on a page; a set that shows no
// page (the clipboard's, floating copies) asks its window's device.
void announcePicked(selection& sel, schitem* item);
void announcePicked(selection& sel, box area);
// The frame around the picked items shows the box (its old place and the new one repainted).
void setSelectionFrame(selection& sel, const box& b);
// Where the ghost of floating items shows, from their own places (the offset snapped as drawn).
point ghostOffsetOf(const selection& sel);
