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
// The look of many picked items changes at once (Select All, the whole set let go, the set brought
// up to date after an undo): the page's windows hear of it in one notice when the scope ends, not in
// one for each item, and past the page's `wholeViewDamage` they repaint all they show instead of
// the many items' areas.
class heldPickNotices {
public:
    explicit heldPickNotices(selection& sel);
    ~heldPickNotices();
    heldPickNotices(const heldPickNotices&) = delete;
    heldPickNotices& operator=(const heldPickNotices&) = delete;

private:
    selection& sel_;
};
// The frame around the picked items shows the box (its old place and the new one repainted).
void setSelectionFrame(selection& sel, const box& b);
// Where the ghost of floating items shows, from their own places (the offset snapped as drawn).
point ghostOffsetOf(const selection& sel);
