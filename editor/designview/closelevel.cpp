// Closing a schematic level (see closelevel.h).
#include "editor/designview/closelevel.h"

#include "editor/dialogs/pagesizedlg.h"
#include "editor/document/schematic.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/model/page.h"
#include "editor/window/edstate.h"
#include "platform/ui/dialog.h"

using namespace closelevelmsg;

// Returns 0 whether the document was closed or the user declined, so the result does not tell the
// two apart. Only the root design with a child level open is asked about first.
int closeSchematicDocument(schState* st, levelCloseHost& host) {
    if (!st || !st->design) return 0;
    schematic* design = st->design;
    if (design == st->rootDesign && host.hasOpenChild(design)) {
        const std::string caption = resourceText(29055);
        if (askYesNo(caption.c_str(), resourceText(hierarchyCloses).c_str(), 0) == answerNo) return 0;
    }
    host.closeDocument(design);
    return 0;
}

// Two results come back: the return value is 0, samePageShown or whatever writePage gave, and
// `answer` stays 0 when no question was put. Any reply other than yes or no is handed back as
// IDCANCEL with the page untouched.
int askSavePage(schState* st, unsigned captionMessage, int* answer, levelCloseHost& host) {
    *answer = 0;
    if (!st || !st->design) return 0;
    // Tested before the page's state, so a page that another window still shows is neither asked
    // about nor deleted here.
    if (host.countWindows(st->design, st->pageNumber) > 1) return static_cast<int>(samePageShown);
    page* pg = st->pg;
    if (!pg || !(pg->state & (PAGE_NEW | PAGE_MODIFIED))) return 0;
    const std::string caption = captionMessage ? resourceText(captionMessage) : std::string();
    *answer = askYesNoCancel(caption.c_str(), resourceText(savePage).c_str(), 0);
    if (*answer == answerYes) {
        host.status(savingPage, true);
        const int r = host.writePage(st);
        host.status(pageSaved, false);
        return r;
    }
    if (*answer == answerNo) {
        if (pg->state & PAGE_NEW) {
            // A new page that is not kept leaves the design, so the state must drop its pointer to
            // it; a second call then stops at the null page test.
            st->first.clear();
            st->design->deletePage(st->pageNumber);
            st->pg = nullptr;
        }
        return 0;
    }
    *answer = IDCANCEL;
    return 0;
}

int closeSchematicLevel(schState* st, levelCloseHost& host) {
    if (!st) return 0;
    if (host.countWindows(st->design, 0) == 1) return closeSchematicDocument(st, host);
    int answer = 0;
    const int r = askSavePage(st, 0, &answer, host);
    // Cancel also returns 0, so only `answer` tells it from a page that needed no saving. A failed
    // write gives another nonzero result and leaves the window open.
    if (r == 0 && answer == IDCANCEL) return 0;
    // The window whose level closes is the state's own, which need not be the current one (the
    // levels between a window and the top close one after the other).
    if (r == 0 || r == static_cast<int>(samePageShown)) host.closeWindow(st);
    else errorBoxIdAppend(static_cast<unsigned>(r), nullptr);
    return 0;
}

void registerCloseLevelStrings(HINSTANCE instance) {
    ui::registerStrings({{hierarchyCloses, "Closing this schematic closes every level of the hierarchy opened below it.\n"
                                           "Do you want to continue?    "},
                         {savePage, "Save changes to current page?    "},
                         {savingPage, "Saving page..."},
                         {pageSaved, "Page saved."},
                         {samePageShown, "The page is shown in another window."}},
                        instance);
}
