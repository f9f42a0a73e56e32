/*
 * Ties command ids of a design view to the free functions that edit, zoom, mark and draw, and
 * gives the find command its way to look up, open and raise windows. A command installed here
 * fetches the view's current schState when it runs and hands it to its body with the repeat flag.
 * The window helpers go the other way, from a schState through its window handle back to the view,
 * its document and its frame.
 */
#include "editor/app/commandbodies.h"

#include <utility>

#include "editor/app/about.h"
#include "editor/app/drawcommands.h"
#include "editor/app/editdesignview.h"
#include "editor/app/itemcommands.h"
#include "editor/app/optionbodies.h"
#include "editor/app/recentparts.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "platform/ui/frame.h"
#include "platform/ui/resources.h"

namespace {

// The handle leads to a general window, so the cast decides: a null state, a missing window or a
// view of another kind all give null.
editDesignView* viewShowing(schState* st) {
    if (!st || !st->window) return nullptr;
    ui::Window* w = ui::Window::fromHandle(st->window->view);
    return dynamic_cast<editDesignView*>(w);
}

// Compares the design in the view's editing state, not its document's, because Push or Pop can
// leave a window on another level. Without an application the list is empty.
std::vector<editDesignView*> designViews(schematic* design) {
    std::vector<editDesignView*> out;
    ui::Application* app = ui::Application::instance();
    if (!app) return out;
    for (const auto& t : app->templates()) {
        for (ui::Document* d : t->documents()) {
            for (ui::View* v : d->views()) {
                auto* e = dynamic_cast<editDesignView*>(v);
                if (e && e->editState() && e->editState()->design == design) out.push_back(e);
            }
        }
    }
    return out;
}

}  // namespace

// When several windows show the page, the first in template, document and view order wins; null
// means that no window shows it.
schState* viewFindWindows::windowOn(schematic* design, int pageNumber) {
    for (editDesignView* v : designViews(design)) {
        if (v->editState()->pageNumber == pageNumber) return v->editState();
    }
    return nullptr;
}

// The new window is a further frame on the document behind `from`, turned to the page before its
// state is returned. Null when any link from `from` to the new view is missing.
schState* viewFindWindows::openOn(schState* from, int pageNumber) {
    editDesignView* source = viewShowing(from);
    ui::Document* doc = source ? source->document() : nullptr;
    ui::DocTemplate* t = doc ? doc->docTemplate() : nullptr;
    ui::ChildFrame* frame = t ? t->newWindow(*doc) : nullptr;
    auto* view = frame ? dynamic_cast<editDesignView*>(frame->view()) : nullptr;
    if (!view) return nullptr;
    view->showPage(pageNumber);
    return view->editState();
}

void viewFindWindows::bringToFront(schState* st) {
    editDesignView* v = viewShowing(st);
    ui::ChildFrame* frame = v ? v->frame() : nullptr;
    if (frame && frame->mainFrame()) frame->mainFrame()->mdiActivate(frame);
}

void registerCommandBodyStrings() {
    ui::registerStrings({
        {recentmsg::partNotFound, "Part not found"},
        {recentmsg::basePartQuestion, "Warning:  this is a base part symbol.Use anyways?    "},
        {recentmsg::startingBrowser, "Starting Part Browser"},
    });
}

// The state is looked up when the command runs, not when it is installed, and without one the
// command does nothing. The handler keeps a bare pointer to the view, so it must not outlive the
// view. The body's result is dropped.
void installBody(editDesignView& view, UINT id, std::function<int(schState*, int)> body) {
    editDesignView* v = &view;
    v->onCommand(id, [v, body] {
        if (schState* st = v->editState()) body(st, v->repeatFlag());
    });
}

void installCommandBodies(editDesignView& view) {
    editDesignView* v = &view;
    auto body = [v](UINT id, std::function<int(schState*, int)> f) { installBody(*v, id, std::move(f)); };
    body(57643, [](schState* st, int) { return editUndo(st); });
    body(57644, [](schState* st, int) { return editRedo(st); });
    body(57635, [](schState* st, int) { return editCut(st); });
    body(57634, [](schState* st, int) { return editCopy(st); });
    body(57637, [](schState* st, int r) { return editPaste(st, r); });
    body(4358, [](schState* st, int) { return editDelete(st); });
    body(57642, [](schState* st, int) { return editSelectAll(st); });
    body(4357, [](schState* st, int) { return editCopyToClipboard(st); });
    body(4363, [](schState* st, int) { return editRotate(st); });
    body(4364, [](schState* st, int) { return editFlip(st); });
    body(4365, [](schState* st, int) { return editAlign(st, 0); });
    body(4366, [](schState* st, int) { return editAlign(st, 1); });
    body(57636, [](schState* st, int r) {
        viewFindWindows windows;
        return editFind(st, r, windows);
    });
    body(57641, [](schState* st, int) { return editReplace(st); });
    body(4360, [](schState* st, int) { return editLabel(st); });
    body(5121, [](schState* st, int) { return zoomToFit(st, 0, 0); });
    body(5122, [](schState* st, int r) { return viewZoomInOut(st, 1, 0, r); });
    body(5123, [](schState* st, int r) { return viewZoomInOut(st, 0, 0, r); });
    body(33010, [](schState* st, int r) { return viewZoomInOut(st, 1, 1, r); });
    body(33011, [](schState* st, int r) { return viewZoomInOut(st, 0, 1, r); });
    body(5124, [](schState* st, int) { return viewArea(st); });
    body(5125, [](schState* st, int) { return viewPrevious(st); });
    body(5126, [](schState* st, int) { return viewEntirePage(st); });
    body(5128, [](schState* st, int) { return drawRedraw(st); });
    body(5129, [](schState* st, int) { return viewPan(st); });
    body(32861, [](schState* st, int r) { return markerPlace(st, 0, r); });
    body(32862, [](schState* st, int r) { return markerPlace(st, 1, r); });
    body(32863, [](schState* st, int r) { return markerPlace(st, 2, r); });
    body(32865, [](schState* st, int) { return markerClearAll(st); });
    // These share one body that tells them apart by the command id, captured by value because the
    // handler runs long after the loop variable is gone.
    for (UINT id : {4612u, 4613u, 4615u, 4618u, 4617u, 4619u, 33054u, 33055u})
        body(id, [id](schState* st, int r) { return drawMode(st, id, r); });
    body(4610, [](schState* st, int r) { return drawPlacePart(st, r); });
    body(4614, [](schState* st, int) {
        // An empty part name is passed as null, not as "".
        if (recentParts* recent = theRecentParts()) recent->browse(st->partName[0] ? st->partName : nullptr, 0);
        return 0;
    });
    // Attributes, Graphics Properties, Mark Advanced, Text and Block.
    installItemCommandBodies(view);
    // Options, Display Preferences, bias display and Insert Picture's file.
    installOptionBodies(view);
}
