#include "editor/designview/commandbodies.h"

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

schState* designStateOf(ui::View& view) {
    auto* v = dynamic_cast<editDesignView*>(&view);
    return v ? v->editState() : nullptr;
}

void drawModeBody(ui::View& view, UINT id, int repeat) {
    if (schState* st = designStateOf(view)) drawMode(st, id, repeat);
}

void findBody(ui::View& view, UINT, int repeat) {
    schState* st = designStateOf(view);
    if (!st) return;
    viewFindWindows windows;
    editFind(st, repeat, windows);
}

void getNewPartBody(ui::View& view, UINT, int) {
    schState* st = designStateOf(view);
    if (!st) return;
    if (recentParts* recent = theRecentParts()) recent->browse(st->partName[0] ? st->partName : nullptr, 0);
}
