#include "editor/designview/commandbodies.h"
#include "editor/designview/commandids.h"

#include <utility>

#include "editor/designview/drawcommands.h"
#include "editor/designview/editdesignview.h"
#include "editor/designview/itemcommands.h"
#include "editor/designview/navwindows.h"
#include "editor/designview/optionbodies.h"
#include "editor/designview/recentparts.h"
#include "editor/document/schematic.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "platform/ui/frame.h"
#include "platform/ui/resources.h"

namespace {

editDesignView* viewShowing(schState* st) {
    if (!st || !st->window) return nullptr;
    ui::Window* w = ui::Window::fromHandle(st->window->view);
    return dynamic_cast<editDesignView*>(w);
}

}  // namespace

schState* viewFindWindows::windowOn(schematic* design, int pageNumber) {
    for (editDesignView* v : designViewsOf(design)) {
        if (v->editState()->pageNumber == pageNumber) return v->editState();
    }
    return nullptr;
}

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

void installBody(editDesignView& view, UINT id, std::function<int(schState*, int)> body) {
    editDesignView* v = &view;
    v->onCommand(id, [v, body] {
        if (schState* st = v->editState()) body(st, v->repeatFlag());
    });
}

void installCommandBodies(editDesignView& view) {
    editDesignView* v = &view;
    auto body = [v](UINT id, std::function<int(schState*, int)> f) { installBody(*v, id, std::move(f)); };
    body(cmd::editUndo, [](schState* st, int) { return editUndo(st); });
    body(cmd::editRedo, [](schState* st, int) { return editRedo(st); });
    body(cmd::editCut, [](schState* st, int) { return editCut(st); });
    body(cmd::editCopy, [](schState* st, int) { return editCopy(st); });
    body(cmd::editPaste, [](schState* st, int r) { return editPaste(st, r); });
    body(cmd::editDelete, [](schState* st, int) { return editDelete(st); });
    body(cmd::editSelectAll, [](schState* st, int) { return editSelectAll(st); });
    body(cmd::editCopyToClipboard, [](schState* st, int) { return editCopyToClipboard(st); });
    body(cmd::editRotate, [](schState* st, int) { return editRotate(st); });
    body(cmd::editFlip, [](schState* st, int) { return editFlip(st); });
    body(cmd::editAlignHorizontal, [](schState* st, int) { return editAlign(st, 0); });
    body(cmd::editAlignVertical, [](schState* st, int) { return editAlign(st, 1); });
    body(cmd::editFind, [](schState* st, int r) {
        viewFindWindows windows;
        return editFind(st, r, windows);
    });
    body(cmd::editReplace, [](schState* st, int) { return editReplace(st); });
    body(cmd::editLabel, [](schState* st, int) { return editLabel(st); });
    body(cmd::viewFit, [](schState* st, int) { return zoomToFit(st, 0, 0); });
    body(cmd::viewIn, [](schState* st, int r) { return viewZoomInOut(st, 1, 0, r); });
    body(cmd::viewOut, [](schState* st, int r) { return viewZoomInOut(st, 0, 0, r); });
    body(cmd::zoomInCentre, [](schState* st, int r) { return viewZoomInOut(st, 1, 1, r); });
    body(cmd::zoomOutCentre, [](schState* st, int r) { return viewZoomInOut(st, 0, 1, r); });
    body(cmd::viewArea, [](schState* st, int) { return viewArea(st); });
    body(cmd::viewPrevious, [](schState* st, int) { return viewPrevious(st); });
    body(cmd::viewEntirePage, [](schState* st, int) { return viewEntirePage(st); });
    body(cmd::viewRedraw, [](schState* st, int) { return drawRedraw(st); });
    body(cmd::viewPanNewCenter, [](schState* st, int) { return viewPan(st); });
    body(cmd::markersMarkVoltageLevel, [](schState* st, int r) { return markerPlace(st, 0, r); });
    body(cmd::markersMarkVoltageDifferential, [](schState* st, int r) { return markerPlace(st, 1, r); });
    body(cmd::markersMarkCurrentIntoPin, [](schState* st, int r) { return markerPlace(st, 2, r); });
    body(cmd::markersClearAll, [](schState* st, int) { return markerClearAll(st); });
    for (UINT id : {cmd::drawWire, cmd::drawBus, cmd::drawRewire, cmd::drawBox, cmd::drawCircle, cmd::drawPolyline,
                    cmd::drawArc, cmd::drawTextBox})
        body(id, [id](schState* st, int r) { return drawMode(st, id, r); });
    body(cmd::drawPlacePart, [](schState* st, int r) { return drawPlacePart(st, r); });
    body(cmd::drawGetNewPart, [](schState* st, int) {
        if (recentParts* recent = theRecentParts()) recent->browse(st->partName[0] ? st->partName : nullptr, 0);
        return 0;
    });
    // Attributes, Graphics Properties, Mark Advanced, Text and Block.
    installItemCommandBodies(view);
    // Options, Display Preferences, bias display and Insert Picture's file.
    installOptionBodies(view);
}
