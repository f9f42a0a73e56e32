// What the dialog-driven commands of a design's window share when they change the selected items
// in one step of the page: the selected items, a changed version taking its older one's place in
// the selection, and the end of the step.
#pragma once

#include <vector>

#include "platform/base/types.h"

class editCommand;
class page;
class schitem;
class schState;
class selection;

namespace selsteps {

// The window's handle, the owner of the commands' dialogs and boxes (0 without a window).
HWND ownerOf(schState* st);
// The low bits of the item's flags that say how it is selected.
void setSelectionState(schitem* item, int s);
// The items of the selection picked whole (selection state 1), in selection order.
std::vector<schitem*> selectedItems(const selection& sel);
// The changed version takes its older one's place in the selection and is redrawn.
void takeVersion(selection& sel, page* pg, schitem* item, schitem* version);
// Ends the step of a selection edit, the one end every command over the selection takes: kept when
// anything changed (the command's commit joins the touched items, marks the page and design and
// sends the notice that repaints what changed), the selection following the page (a segment taken
// into a wire, a version in its item's place).
void endStep(schState* st, editCommand& scope, int changed);

}  // namespace selsteps
