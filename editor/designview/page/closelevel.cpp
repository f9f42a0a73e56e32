// Closing a schematic level (see closelevel.h).
#include "editor/designview/page/closelevel.h"

#include "editor/commandframe/commandcontext.h"
#include "editor/designview/designpageview.h"
#include "editor/document/schematiclist.h"
#include "platform/ui/cursor.h"
#include "platform/ui/frame.h"

#include "editor/dialogs/pagesizedlg.h"
#include "editor/document/schematic.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/model/page.h"
#include "editor/window/edstate.h"
#include "platform/ui/dialog.h"

using namespace closelevelmsg;

int closeSchematicDocument(schState* st, levelCloseHost& host) {
    if (!st || !st->design) return 0;
    schematic* design = st->design;
    // The top of the window's hierarchy: the design it first showed, else (a window that was never
    // pushed down) the root of its design.
    const schematic* top = st->rootDesign ? st->rootDesign : design->root();
    if (design == top && host.hasOpenChild(design)) {
        const std::string caption = resourceText(29055);
        if (askYesNo(caption.c_str(), resourceText(hierarchyCloses).c_str(), 0) == answerNo) return 0;
    }
    host.closeDocument(design);
    return 0;
}

int askSavePage(schState* st, unsigned captionMessage, int* answer, levelCloseHost& host) {
    *answer = 0;
    if (!st || !st->design) return 0;
    if (host.countWindows(st->design, st->pageNumber) > 1) return static_cast<int>(samePageShown);
    page* pg = st->pg;
    // Only what the user changed is asked about.
    if (!pg || !(pg->state & PAGE_MODIFIED)) return 0;
    const std::string caption = captionMessage ? resourceText(captionMessage) : std::string();
    *answer = askYesNoCancel(caption.c_str(), resourceText(savePage).c_str(), 0);
    if (*answer == answerYes) {
        host.status(savingPage, true);
        const int r = host.writePage(st);
        host.status(pageSaved, false);
        return r;
    }
    // No writes nothing: the page (a new one too) stays one of the design's pages, its changes
    // left to the design's own save question.
    if (*answer == answerNo) return 0;
    *answer = IDCANCEL;
    return 0;
}

int closeSchematicLevel(schState* st, levelCloseHost& host) {
    if (!st) return 0;
    if (host.countWindows(st->design, 0) == 1) return closeSchematicDocument(st, host);
    int answer = 0;
    const int r = askSavePage(st, 0, &answer, host);
    if (r == 0 && answer == IDCANCEL) return 0;
    // The window whose level closes is the state's own, which need not be the current one (the
    // levels between a window and the top close one after the other).
    if (r == 0 || r == static_cast<int>(samePageShown)) host.closeWindow(st);
    else errorBoxIdAppend(static_cast<unsigned>(r), nullptr);
    return 0;
}

namespace {

// The level of a design's window as the program shows it: the windows of the view's document, the
// open-design list, the document's own save question.
class windowLevelHost : public levelCloseHost {
public:
    explicit windowLevelHost(designPageView& view) : view_(view) {}
    int countWindows(const schematic* design, int pageNumber) override {
        int n = 0;
        ui::Document* doc = view_.document();
        for (ui::View* v : doc ? doc->views() : std::vector<ui::View*>{}) {
            auto* e = dynamic_cast<designPageView*>(v);
            schState* st = e ? e->editState() : nullptr;
            if (st && st->design == design && (pageNumber == 0 || st->pageNumber == pageNumber)) ++n;
        }
        return n;
    }
    bool hasOpenChild(const schematic* design) override {
        commandContext* program = programContext();
        schematicListMgr* list = program ? program->designList() : nullptr;
        for (schematic* d : list ? list->designs() : std::vector<schematic*>{})
            if (d != design && d->parent == design) return true;
        return false;
    }
    // The document's own question (once, for the whole design) comes before its windows close;
    // Cancel keeps them.
    void closeDocument(schematic*) override {
        ui::Document* doc = view_.document();
        if (doc && doc->saveModified()) doc->closeAllViews();
    }
    void closeWindow(schState*) override { view_.closeWindow(); }
    int writePage(schState* st) override {
        if (!st || !st->pg) return 0;
        int rc = st->pg->write(nullptr, nullptr);
        if (rc == pageNotWritten) rc = 0;  // instance values shown: the page stays in memory
        if (rc == 0) st->pg->clearHistory();
        return rc;
    }
    void status(unsigned message, bool busy) override {
        if (commandContext* program = programContext()) program->status(resourceText(message));
        SetCursor(LoadCursor(0, busy ? IDC_WAIT : IDC_ARROW));
    }

private:
    designPageView& view_;
};

}  // namespace

bool closeWindowLevel(designPageView& view) {
    schState* st = view.editState();
    if (!st || !st->design) return false;
    windowLevelHost host(view);
    closeSchematicLevel(st, host);
    return true;
}

int closeDesignWindows(designPageView& view) {
    schState* st = view.editState();
    if (!st || !st->design) return 0;
    windowLevelHost host(view);
    return closeSchematicDocument(st, host);
}

void registerCloseLevelStrings(HINSTANCE instance) {
    ui::registerStrings({{hierarchyCloses,
                          "Closing this schematic closes every level of the hierarchy opened below it.\n"
                          "Do you want to continue?    "},
                         {savePage, "Save changes to current page?    "},
                         {savingPage, "Saving page..."},
                         {pageSaved, "Page saved."},
                         {samePageShown, "The page is shown in another window."}},
                        instance);
}
