/*
 * Climbs the hierarchy records from a window, collects the windows of the levels to close, and
 * brings the window of the level above them forward.
 */
#include "editor/designview/page/levelnav.h"

#include <vector>

#include "editor/document/hierstate.h"
#include "platform/base/types.h"
#include "platform/ui/msgbox.h"

namespace {

levelWindow* windowOf(const hierLevelState* record) { return record->shownIn ? record->shownIn : record->originWindow; }

}  // namespace

int popToTop(levelWindow* window, levelNavigator& navigator) {
    hierLevelState* record = window ? window->windowRecord : nullptr;
    if (!record) return msgNoLevelRecord;
    // The windows are taken before anything closes: closing a view lets its record go.
    std::vector<levelWindow*> levels;
    hierLevelState* top = record;
    // With C entered from B and B from A, all schematic levels, the windows of C and B are
    // collected and A becomes top. A parent of another kind ends the climb but still becomes top.
    while (top->parent) {
        if (levelWindow* w = windowOf(top)) levels.push_back(w);
        top = top->parent;
        if (top->kind != 1) break;
    }
    if (levels.empty()) {
        // Already at the top: nothing to close.
        navigator.activateFrame(window);
        return 0;
    }
    levelWindow* topWindow = windowOf(top);
    int result = 0;
    if (levels.size() == 1) {
        if (window->mode() == 1) {
            if (navigator.askSaveSymbol(window) == 0) result = navigator.closeView(window);
        } else {
            result = navigator.closeView(window);
        }
    } else if (navigator.askCloseIntermediate() == IDYES) {
        for (levelWindow* w : levels) {
            result = navigator.closeView(w);
            if (result) break;
        }
    } else {
        result = navigator.closeView(window);
    }
    // The top window comes forward even when a close failed or was cancelled.
    if (topWindow) navigator.activateFrame(topWindow);
    return result;
}
