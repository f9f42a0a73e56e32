/*
 * Small steps for commands that edit the selected items of a page. A command collects the items
 * with selectedItems, passes each changed one to takeVersion, and closes with endStep, which
 * finishes the edit before the selection is matched to the page again.
 */
#include "editor/designview/selectionsteps.h"

#include "editor/document/schematic.h"
#include "editor/model/editcommand.h"
#include "editor/model/page.h"
#include "editor/model/schitem.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "editor/window/selection.h"
#include "platform/base/window.h"

namespace selsteps {

HWND ownerOf(schState* st) { return st && st->window ? st->window->view : 0; }

// The state is or-ed in unmasked, so it must lie within the ITEM_SELECTION bits or it would alter
// other flags.
void setSelectionState(schitem* item, int s) {
    if (item) item->flags = (item->flags & ~static_cast<std::uint32_t>(ITEM_SELECTION)) | static_cast<std::uint32_t>(s);
}

std::vector<schitem*> selectedItems(const selection& sel) {
    std::vector<schitem*> out;
    for (list2pNode* n = sel.items.head; n; n = n->next) {
        auto* i = static_cast<schitem*>(n->data);
        if (i->selection() == 1) out.push_back(i);
    }
    return out;
}

void takeVersion(selection& sel, page* pg, schitem* item, schitem* version) {
    // An item changed in place is its own version and needs just the redraw.
    if (version != item) {
        setSelectionState(item, 0);
        replaceInList(sel.items, item, version);
        setSelectionState(version, 1);
    }
    version->invalidate(pageDamage(pg));
}

void endStep(schState* st, editCommand& scope, int changed) {
    scope.finish(changed);
    st->first.resync(st->pg);
}

}  // namespace selsteps
