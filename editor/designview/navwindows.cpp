/*
 * Gives the navigation code its access to the editor's windows, and keeps track of the child
 * designs opened on the way. Windows travel as untyped pointers that are really schState pointers,
 * and each is turned back with stateOf. Lookups go through designViewsOf, which walks the running
 * application's views afresh, so no window list is kept that could go stale. Child designs that
 * open() hands out stay in held_ until release() or the destructor gives them back through the
 * subschematic hook.
 */
#include "editor/designview/navwindows.h"

#include <algorithm>

#include "editor/designview/edit/editcommands.h"
#include "editor/designview/designpageview.h"
#include "editor/document/schematic.h"
#include "editor/document/schematiclist.h"
#include "editor/model/modelhooks.h"
#include "editor/model/symitems.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "platform/ui/frame.h"

namespace {

// The cast is unchecked: only pointers that began as schState pointers may be passed in, or null,
// which stays null.
schState* stateOf(void* window) { return static_cast<schState*>(window); }

}  // namespace

// Views are matched by design pointer, so an instance of the same file is a different design here.
// Views of other types or without an edit state are skipped, which lets callers use editState() of
// a result unchecked.
std::vector<designPageView*> designViewsOf(schematic* design) {
    std::vector<designPageView*> out;
    ui::Application* app = ui::Application::instance();
    if (!app) return out;
    for (const auto& t : app->templates()) {
        for (ui::Document* d : t->documents()) {
            for (ui::View* v : d->views()) {
                auto* e = dynamic_cast<designPageView*>(v);
                if (e && e->editState() && e->editState()->design == design) out.push_back(e);
            }
        }
    }
    return out;
}

std::vector<schState*> windowsOfDesign(schematic* design) {
    std::vector<schState*> out;
    for (designPageView* v : designViewsOf(design)) out.push_back(v->editState());
    return out;
}

// Gives back what was opened and never released. The hook is asked for each time because there may
// be none.
programNavigation::~programNavigation() {
    for (schematic* child : held_)
        if (subschematicHook* hook = currentSubschematicHook()) hook->release(child);
}

void* programNavigation::findWindow(schematic* design, int pageNumber) {
    viewFindWindows windows;
    return windows.windowOn(design, pageNumber);
}

// A new window is made from one that already shows the design, so a design without windows gives
// null.
void* programNavigation::openWindow(schematic*, schematic* design, int pageNumber) {
    const std::vector<schState*> shown = windowsOfDesign(design);
    if (shown.empty()) return nullptr;
    viewFindWindows windows;
    return windows.openOn(shown.front(), pageNumber);
}

void programNavigation::bringToFront(void* window) {
    viewFindWindows windows;
    windows.bringToFront(stateOf(window));
}

void* programNavigation::currentWindow() {
    ui::Application* app = ui::Application::instance();
    ui::MainFrame* frame = app ? app->mainFrame() : nullptr;
    auto* view = frame ? dynamic_cast<designPageView*>(frame->activeView()) : nullptr;
    return view ? view->editState() : nullptr;
}

void programNavigation::activate(void* window) { bringToFront(window); }

void programNavigation::clearSelection(void* window) {
    schState* st = stateOf(window);
    if (!st) return;
    st->first.clear();
}

// An item already selected is left alone, so selecting it twice does not add it twice.
void programNavigation::select(void* window, schitem* item) {
    schState* st = stateOf(window);
    if (!st || !item || st->first.contains(item)) return;
    st->first.add(item, 0);
}

// With no selection this returns 0 and leaves `out` unwritten, so check the result before using
// the box.
int programNavigation::selectionBounds(void* window, box* out) {
    schState* st = stateOf(window);
    if (!st || st->first.count() == 0) return 0;
    return st->first.bounds(out);
}

void programNavigation::zoomTo(void* window, const box& view) { zoomViewTo(stateOf(window), view); }

void programNavigation::showSelection(void* window) { showSelectionInView(stateOf(window)); }

void* programNavigation::windowForDesign(schematic* design) {
    const std::vector<schState*> shown = windowsOfDesign(design);
    return shown.empty() ? nullptr : shown.front();
}

void programNavigation::centreOn(void* window, point at) { centreViewOn(stateOf(window), at); }

schematic* programNavigation::findInstance(const std::string& file, const std::string& instanceText) {
    return designs_.findByPath(file, instanceText.c_str());
}

// The child is null after every failure, and the part's own error code is passed on unchanged.
// Each success adds one entry to held_, so a child opened twice needs two releases.
int programNavigation::open(part* p, const char* viewName, schematic** child) {
    *child = nullptr;
    if (!p) return msgNoPhysicalNode;
    void* opened = nullptr;
    if (const int rc = p->openSubschematic(viewName, &opened)) return rc;
    if (!opened) return msgNoPhysicalNode;
    *child = static_cast<schematic*>(opened);
    held_.push_back(*child);
    return 0;
}

// Designs not opened through open() are ignored. The entry is removed before the hook runs, so the
// destructor cannot release it a second time.
void programNavigation::release(schematic* child) {
    auto it = std::find(held_.begin(), held_.end(), child);
    if (it == held_.end()) return;
    held_.erase(it);
    if (subschematicHook* hook = currentSubschematicHook()) hook->release(child);
}

namespace {

designPageView* viewShowing(schState* st) {
    if (!st || !st->window) return nullptr;
    ui::Window* w = ui::Window::fromHandle(st->window->view);
    return dynamic_cast<designPageView*>(w);
}

}  // namespace

schState* viewFindWindows::windowOn(schematic* design, int pageNumber) {
    for (designPageView* v : designViewsOf(design)) {
        if (v->editState()->pageNumber == pageNumber) return v->editState();
    }
    return nullptr;
}

// The new window is opened on the same document as `from`, through its template, and then turned
// to the page. A missing link anywhere in that chain gives null.
schState* viewFindWindows::openOn(schState* from, int pageNumber) {
    designPageView* source = viewShowing(from);
    ui::Document* doc = source ? source->document() : nullptr;
    ui::DocTemplate* t = doc ? doc->docTemplate() : nullptr;
    ui::ChildFrame* frame = t ? t->newWindow(*doc) : nullptr;
    auto* view = frame ? dynamic_cast<designPageView*>(frame->view()) : nullptr;
    if (!view) return nullptr;
    view->showPage(pageNumber);
    return view->editState();
}

// Activates the child frame within the main frame. Raising the main window itself is a separate
// step, done by programLinkRequests::bringToFront.
void viewFindWindows::bringToFront(schState* st) {
    designPageView* v = viewShowing(st);
    ui::ChildFrame* frame = v ? v->frame() : nullptr;
    if (frame && frame->mainFrame()) frame->mainFrame()->mdiActivate(frame);
}
