/*
 * Holds what an editing window remembers: a history of views, the working directory, and the state
 * of editing on a schematic page. The view stack compares the device's present view with its top
 * entry, both when saving and when going back. The schematic state mixes borrowed pointers to page
 * items with objects it owns, such as floating copies and half-drawn shapes. Borrowed pointers are
 * cleared by the item-gone notice or on leaving the page, which must happen while the design still
 * exists; owned objects are deleted.
 */
#include "editor/window/edstate.h"

#include <unistd.h>

#include <filesystem>

#include "editor/document/schematic.h"
#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/schitem.h"
#include "editor/model/zborder.h"
#include "editor/window/schwnd.h"

// ---- viewStack ----------------------------------------------------------------------------------

int viewStack::match(const void* key, const void* element) {
    return static_cast<const viewEntry*>(key)->sameView(*static_cast<const viewEntry*>(element)) ? 1 : 0;
}

// The stack owns its entries, which pushCurrent allocates; popping alone does not free them.
void viewStack::release(void* element) { delete static_cast<viewEntry*>(element); }

viewEntry viewStack::viewOf(drawenv* device) {
    viewEntry e;
    if (!device) return e;
    point origin;
    device->getView(&origin, nullptr, 0);
    e.x = origin.x;
    e.y = origin.y;
    e.zoom = device->zoom;
    return e;
}

viewEntry* viewStack::pushCurrent(state& st, drawenv* device) {
    viewEntry now = viewOf(device);
    // An unchanged view adds no second entry; the existing one is returned. Either way the pointer
    // stays the stack's.
    if (viewEntry* t = top(); t && t->sameView(now)) return t;
    now.id = st.pageVersion();
    auto* e = new viewEntry(now);
    push(e);
    return e;
}

int viewStack::restorePrevious(state&, drawenv* device) {
    if (!device) return 0;
    const viewEntry now = viewOf(device);
    viewEntry* e = top();
    // Entries equal to the present view are thrown away first, since going back to them would show
    // no change.
    while (e && e->sameView(now)) {
        release(pop());
        e = top();
    }
    if (!e) return 0;
    // The zoom values must be positive because each may be the divisor. From 100 back to 50 the
    // step is (50 - 100) * 100 / 50 = -100; from 100 back to 150 it is 50.
    if (e->zoom != now.zoom && e->zoom > 0 && now.zoom > 0) {
        // A step down divides the present zoom, a step up multiplies it: the step up is taken
        // from the present zoom, so that Previous after a zoom-out lands on the remembered one.
        const int percent =
            e->zoom < now.zoom ? (e->zoom - now.zoom) * 100 / e->zoom : (e->zoom - now.zoom) * 100 / now.zoom;
        device->zoomBy(percent, nullptr);
    }
    device->scrollBy(e->x - now.x, e->y - now.y);
    // This frees the entry, so its position has to be read before.
    release(pop());
    return 1;
}

// ---- state --------------------------------------------------------------------------------------

state::state() {
    // The error code form does not throw; if the directory cannot be read, workingDir stays as it
    // was initialised.
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (!ec) workingDir = here.string().substr(0, 1024);
}

int state::textGridSize() { return cfg_TEXTGRIDSIZE.value; }

// With a null argument the text belongs to the state and lasts only until workingDir changes;
// otherwise it lives in the caller's string.
const char* state::workingDirectory(std::string* out) {
    if (!out) return workingDir.c_str();
    *out = workingDir;
    return out->c_str();
}

// ---- schState -----------------------------------------------------------------------------------

int schState::newDesignCounter = 1;

schState::~schState() {
    // Watching ends before anything is deleted, so no item notice reaches a state that is half
    // torn down.
    unwatchItems(this);
    dropDrawing();
    for (schitem* copy : second.takeItems()) delete copy;
    second.clearLists();
}

// Removes each borrowed pointer to the item so that later steps cannot follow it. The second set
// is left out: it holds the state's own copies, which the destructor deletes.
void schState::itemGone(schitem* item) {
    first.forget(item);
    third.forget(item);
    if (currentGraphic == item) currentGraphic = nullptr;
    std::erase(lastPlaced, item);
    if (wireBuilt == item) wireBuilt = nullptr;
    if (lastFixed == item) lastFixed = nullptr;
    if (previousWire == item) previousWire = nullptr;
}

void schState::leavePage() {
    dropDrawing();
    // This must run before actionState is reset below: it reads that value to tell floating
    // copies, which it deletes, from page items, which it only lets go.
    dropPlacement(false);
    third.clear();
    currentGraphic = nullptr;
    lastPlaced.clear();
    wireBuilt = nullptr;
    lastFixed = nullptr;
    previousWire = nullptr;
    actionState = 1;
}

void schState::dropPlacement(bool erase) {
    // While a part, text, block or paste is placed the working set holds the floating copies,
    // the state's own; the saved selection holds the page's items.
    if (actionState == 8 || actionState == 9 || actionState == 10) {
        // The moving image is taken off the screen while its items still exist.
        if (erase) first.eraseMoving();
        for (schitem* copy : first.takeItems()) delete copy;
        actionState = 1;
    }
    // In the other action states the set holds items of the page, so they are forgotten and not
    // deleted.
    first.clear();
}

void schState::dropDrawing() {
    delete leg;
    delete elbowLeg;
    delete stretched;
    // Nulling the pointers makes a second call harmless, as when leavePage is followed by the
    // destructor.
    leg = elbowLeg = stretched = nullptr;
    for (segment* s : autoRepeat) delete s;
    autoRepeat.clear();
    delete shapeInProgress;
    delete savedShape;
    delete reshapeCopy;
    shapeInProgress = savedShape = reshapeCopy = nullptr;
}

schState::schState(schWnd* w) : window(w) {
    watchItems(this);
    newDesignNumber = newDesignCounter;
    savedZoom = cfg_zoomfactor.value;
}

// Gives the sheet size in window units, margins included. Without a page nothing is written, and
// the margin outputs are written only when the border is shown, so callers must preset them.
void schState::pageExtent(int* w, int* h, int* marginX, int* marginY) {
    if (!pg) return;
    int width = 0, height = 0, letter = 'A';
    pg->getSheetSize(&width, &height, &letter, nullptr);
    point size{width, height};
    if (window) window->pageToWindow(&size);
    int mx = 0, my = 0;
    if (theLayers().isVisible(LAYER_PAGEBOUNDARY) && pg->border) {
        // The margins of the page's own sheet letter.
        getBorderMetrics(letter, nullptr, nullptr, nullptr, nullptr, &mx, &my, nullptr, nullptr, nullptr, nullptr);
        point margin{mx, my};
        if (window) window->pageToWindow(&margin);
        mx = margin.x;
        my = margin.y;
        // A margin lies on both sides: a 1000 x 800 sheet with margins 10 and 20 becomes 1020 x
        // 840.
        size.x += 2 * mx;
        size.y += 2 * my;
        if (marginX) *marginX = mx;
        if (marginY) *marginY = my;
    }
    if (w) *w = size.x;
    if (h) *h = size.y;
}

int schState::hiddenSnapOption() { return cfg_hiddenSnapToGrid.value; }
int schState::snapOption() { return cfg_stayOnGrid.value; }
int schState::textSnapOption() { return cfg_textStayOnGrid.value; }
int schState::autoPanOption() { return cfg_autoPan.value; }
int schState::coarsePanPercent() { return cfg_CoarsePanDelta.value; }
int schState::finePanPercent() { return cfg_FinePanDelta.value; }
int schState::pageVersion() { return pg ? pg->currentStamp : 0; }

const char* schState::workingDirectory(std::string* out) {
    std::string dir;
    if (design && !design->filePath().empty()) {
        // A bare file name has an empty parent path and so falls back to the base directory below.
        dir = std::filesystem::path(design->filePath()).parent_path().string();
    }
    if (dir.empty()) return state::workingDirectory(out);
    if (!out) {
        // Storing the directory keeps the returned pointer valid, and also changes what the base
        // fallback gives later.
        workingDir = dir;
        return workingDir.c_str();
    }
    *out = dir;
    return out->c_str();
}

// The caller owns the copy. It comes without design or page, because copyFrom takes neither.
levelWindowState* schState::copyFor(levelWindow* w) const {
    auto* copy = new schState(dynamic_cast<schWnd*>(w));
    copy->copyFrom(*this);
    return copy;
}

int schState::reset() {
    // A held reference goes back through the window, which also leaves the page; a design that is
    // not held is merely forgotten.
    if (holdsDesign && window) {
        window->releaseDesign(this);
    } else {
        design = nullptr;
    }
    pg = nullptr;
    return 0;
}

namespace {

// A two-valued item set to the value of another state: a change inverts the changed flag, so an
// item set back to the stored value is not written at exit.
void takeSwitch(cfgbool& item, int value) {
    value = value ? 1 : 0;
    // Without this early return, setting an equal value would flip the changed flag.
    if (item.value == value) return;
    item.value = value;
    item.changed = !item.changed;
}

}  // namespace

// Copies names, position and settings, but not the design, page, selections or drawing. Whoever
// wants the design shared must set it and take a reference, as bindDesign does.
void schState::copyFrom(const schState& other) {
    if (other.fileName.empty() && other.design && !other.design->filePath().empty()) {
        fileName = other.design->filePath();
    } else {
        fileName = other.fileName;
    }
    rootDesign = other.rootDesign;
    x = other.x;
    y = other.y;
    pageNumber = other.pageNumber;
    actionState = other.actionState;
    std::copy(std::begin(other.partName), std::end(other.partName), std::begin(partName));
    std::copy(std::begin(other.symbolName), std::end(other.symbolName), std::begin(symbolName));
    std::copy(std::begin(other.labelName), std::end(other.labelName), std::begin(labelName));
    std::copy(std::begin(other.markedSymbolName), std::end(other.markedSymbolName), std::begin(markedSymbolName));
    centreX = other.centreX;
    centreY = other.centreY;
    savedZoom = other.savedZoom;
    // The option readers are not const members, hence the cast.
    auto& o = const_cast<schState&>(other);
    takeSwitch(cfg_hiddenSnapToGrid, o.hiddenSnapOption());
    takeSwitch(cfg_stayOnGrid, o.snapOption());
    takeSwitch(cfg_textStayOnGrid, o.textSnapOption());
    // Called for its side effect of bringing the stored percentage into range.
    viewFitPercent();
    newDesignNumber = other.newDesignNumber;
}

int schState::setShapeState(int kind) {
    static const int states[] = {1, 28, 21, 23, 29};
    const int previous = actionState;
    // Kinds 1 to 4 give states 28, 21, 23 and 29, any other kind gives 1. The former state is
    // returned so that a caller can put it back.
    actionState = kind >= 1 && kind <= 4 ? states[kind] : 1;
    return previous;
}

int viewFitPercent() {
    // A reference, so the correction lands in the configuration item itself: 30 becomes 50, 130
    // becomes 100, and the item is marked changed.
    int& v = cfg_viewfitpercent.value;
    if (v < 50 || v > 100) {
        v = v < 50 ? 50 : 100;
        cfg_viewfitpercent.changed = 1;
    }
    return v;
}
