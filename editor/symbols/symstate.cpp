#include "editor/symbols/symstate.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "editor/draw/devices/window.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/libraries/pkgdef.h"
#include "editor/libraries/symlib.h"
#include "editor/window/schwnd.h"
#include "editor/symbols/symedit.h"
#include "editor/symbols/symextent.h"
#include "editor/symbols/symlibhost.h"

namespace {

constexpr std::size_t nameBufferMax = 100;  // the name buffers hold 101 characters with the end

std::string cut(std::string s, std::size_t max) {
    if (s.size() > max) s.resize(max);
    return s;
}

// Sets an item from another state's answer: changed, and marked changed, only when it differs.
void takeSetting(cfgbool& item, int value) {
    value = value ? 1 : 0;
    if (item.value == value) return;
    item.setValue(value);
}

void takeSetting(cfgint& item, int value) {
    if (item.value == value) return;
    item.setValue(value);
}

}  // namespace

symState::symState(schWnd* w) : window(w) {
    zoomFactor = cfg_symZoomfactor.value;
    // The schematic editor's "TEXTGRIDSIZE" is left alone: the text grid of a symbol window is
    // symTextGridSize, answered by textGridSize().
    deleted.window = w;
    lastPlaced.window = w;
    selection.window = w;
}

symState::~symState() {
    // The window is going: the sets are emptied without drawing on its device.
    deviceOverride_ = nullptr;
    window = nullptr;
    release();
}

void symState::release() {
    currentGraphic = nullptr;
    pinRenames.clear();
    lastPlacedPin = nullptr;
    // The deleted set holds copies kept for Undelete: they go with it (asked without the state,
    // whose symbol may be gone already).
    deleted.discardFloating(nullptr);
    lastPlaced.clear(1, this);
    selection.clear(1, this);
    if (!library) {
        if (ownsSymbol) delete symbol;
        symbol = nullptr;
        ownsSymbol = false;
        packageLibrary.reset();
        package.reset();
        return;
    }
    // The hold goes through the library commands' host, which the application (or a test) owns.
    const std::string path = library->fileName();
    if (!path.empty()) theSymLibraryHost().releaseFile(path);
    if (packageLibrary) {
        const std::string pkgPath = packageLibrary->fileName();
        if (!pkgPath.empty()) theSymLibraryHost().releaseFile(pkgPath);
    }
    if (ownsSymbol) delete symbol;
    symbol = nullptr;
    ownsSymbol = false;
    library.reset();
    packageLibrary.reset();
    package.reset();
}

void symState::setSymbol(libsymdef* sym, bool owned) {
    selection.clear(1, this);
    lastPlaced.clear(1, this);
    deleted.discardFloating(nullptr);
    currentGraphic = nullptr;
    lastPlacedPin = nullptr;
    if (ownsSymbol && symbol != sym) delete symbol;
    symbol = sym;
    ownsSymbol = sym && owned;
    shownAreaKnown = false;  // what the window shows is for its paint to say
}

void symState::copyFrom(const state* other) {
    if (!other) return;
    auto* o = const_cast<state*>(other);
    if (const auto* s = dynamic_cast<const symState*>(other)) {
        if (!s->libraryName.empty()) {
            libraryName = s->libraryName;
        } else if (s->library && !s->library->fileName().empty()) {
            libraryName = cut(s->library->fileName(), nameBufferMax);
        }
        if (!s->partName.empty()) {
            partName = s->partName;
        } else if (s->symbol && s->symbol->entry) {
            partName = cut(s->symbol->entry->name, nameBufferMax);
        }
        nextPinName = s->nextPinName;
        nextPinNumber = s->nextPinNumber;
        actionState = s->actionState;
        origin = s->origin;
    }
    x = other->x;
    y = other->y;
    takeSetting(cfg_symAutoPan, o->autoPanOption());
    takeSetting(cfg_symSnapToGrid, o->hiddenSnapOption());
    takeSetting(cfg_symStayOnGrid, o->snapOption());
    takeSetting(cfg_symTextStayOnGrid, o->textSnapOption());
    takeSetting(cfg_symCoarsePanDelta, o->coarsePanPercent());
    takeSetting(cfg_symFinePanDelta, o->finePanPercent());
    const int fit = cfg_symViewfitpercent.value;
    if (fit < 50 || fit > 100) cfg_symViewfitpercent.setValue(std::clamp(fit, 50, 100));
}

levelWindowState* symState::copyFor(levelWindow* w) const {
    auto* copy = new symState(dynamic_cast<schWnd*>(w));
    copy->copyFrom(this);
    return copy;
}

int symState::setReshapeState(int kind) {
    static const int table[][2] = {{1, symeditor::stArcThird},
                                   {2, symeditor::stBoxSecond},
                                   {3, symeditor::stCircleRadius},
                                   {4, symeditor::stPolylineVertex},
                                   {0, symeditor::stIdle}};
    const int previous = actionState;
    int next = symeditor::stIdle;
    for (const auto& row : table) {
        if (row[0] == kind) {
            next = row[1];
            break;
        }
    }
    actionState = next;
    return previous;
}

void symState::extent(int* ex, int* ey) {
    int w = origin.x + 100, h = origin.y + 100;
    if (symbol) {
        w = symbol->width + origin.x + 40;
        h = symbol->height + origin.y + 40;
        if (w < 2) w = origin.x + 100;
        if (h < 2) h = origin.y + 100;
    }
    if (ex) *ex = w;
    if (ey) *ey = h;
}

void symState::pageExtent(int* w, int* h, int* marginX, int* marginY) {
    extent(w, h);
    if (marginX) *marginX = 0;
    if (marginY) *marginY = 0;
}

int symState::hiddenSnapOption() { return cfg_symSnapToGrid.value; }
int symState::snapOption() { return cfg_symStayOnGrid.value; }
int symState::textSnapOption() { return cfg_symTextStayOnGrid.value; }
int symState::autoPanOption() { return cfg_symAutoPan.value; }
int symState::coarsePanPercent() { return cfg_symCoarsePanDelta.value; }
int symState::finePanPercent() { return cfg_symFinePanDelta.value; }

const char* symState::workingDirectory(std::string* out) {
    std::string dir;
    if (library && !library->fileName().empty()) {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::path(library->fileName()).parent_path();
        if (!folder.empty() && std::filesystem::is_directory(folder, ec)) dir = folder.string() + "/";
    }
    if (dir.empty()) return state::workingDirectory(out);
    if (!out) {
        workingDir = dir;
        return workingDir.c_str();
    }
    *out = dir;
    return out->c_str();
}

const char* symState::editedSymbolName() const {
    if (symbol && symbol->entry) return symbol->entry->name.c_str();
    return partName.c_str();
}

drawenv* symState::device() const {
    if (deviceOverride_) return deviceOverride_;
    return window ? window->device : nullptr;
}

void symState::clampToOrigin(point* p) const {
    if (!p) return;
    p->x = std::max(p->x, origin.x);
    p->y = std::max(p->y, origin.y);
}

void symState::snapPoint(point* p) const {
    if (!p || !cfg_symStayOnGrid.value || !cfg_symSnapToGrid.value) return;
    *p = point{snapToGrid(p->x, cfg_symgridsize.value), snapToGrid(p->y, cfg_symgridsize.value)};
}

void symState::snapTextPoint(point* p) const {
    if (!p || !cfg_symTextStayOnGrid.value || !cfg_symSnapToGrid.value) return;
    *p = point{snapToGrid(p->x, symeditor::symTextGridSize), snapToGrid(p->y, symeditor::symTextGridSize)};
}

int symState::symbolIsAko() const { return symbol && symbol->isAko() ? 1 : 0; }
int symState::libraryModified() const { return library && library->mode == 2 ? 1 : 0; }
int symState::symbolModified() const { return symbol && symbol->state == libdef::stateModified ? 1 : 0; }

void symState::markSymbolModified() {
    if (symbol) symbol->state = libdef::stateModified;
    // The library's auto-save mark: the next auto-save pass writes the change.
    if (symbol && library) library->dirty = 1;
}

// ---- the edit door and the window's notices (symedit.h) -------------------------------------------

namespace {

// Room around the symbol for what is drawn beside its items: handle marks, pen widths, the
// selection's highlight. At least this many window units, and at least this many device pixels.
constexpr int marginUnits = 10;
constexpr int marginPixels = 8;

int marginOf(drawenv& dev) {
    point a{0, 0}, b{marginPixels, marginPixels};
    dev.deviceToLogical(&a);
    dev.deviceToLogical(&b);
    return std::max({marginUnits, std::abs(b.x - a.x), std::abs(b.y - a.y)});
}

box unite(const box& a, const box& b) {
    return box{std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

// Damages the area the symbol covered at the last notice and the area it covers now, and keeps
// the latter for the next one. Before any notice the whole visible area is damaged.
void damageSymbol(symState& st) {
    drawenv* dev = st.device();
    if (!dev) return;
    const box now = symShownArea(st);
    if (!st.shownAreaKnown) {
        dev->invalidate(nullptr, 1);
    } else {
        box area = st.shownArea;
        if (st.symbol) area = unite(area, now);
        dev->invalidate(&area, 1);
    }
    st.shownArea = now;
    st.shownAreaKnown = st.symbol != nullptr;
}

}  // namespace

box symShownArea(symState& st) {
    if (!st.symbol) return box{};
    drawenv* dev = st.device();
    const int margin = dev ? marginOf(*dev) : marginUnits;
    box extent = symDrawnExtent(*st.symbol);
    const point anchor = symbolAnchor(st, st.origin);
    box area{extent.x1 + anchor.x, extent.y1 + anchor.y, extent.x2 + anchor.x, extent.y2 + anchor.y};
    // The bounding box is drawn from the drawing origin.
    area = unite(area, box{st.origin.x, st.origin.y, st.origin.x + st.symbol->width, st.origin.y + st.symbol->height});
    return box{area.x1 - margin, area.y1 - margin, area.x2 + margin, area.y2 + margin};
}

point symbolAnchor(const symState& st, point windowOrigin) {
    const point o = st.symbol ? st.symbol->origin() : point{};
    return point{windowOrigin.x + o.x, windowOrigin.y + o.y};
}

void symEdited(symState* st) {
    if (!st || !st->symbol) return;
    st->markSymbolModified();
    damageSymbol(*st);
}

void symSelectionChanged(symState* st) {
    if (!st || !st->symbol) return;
    damageSymbol(*st);
}

void symShowAnew(symState* st) {
    drawenv* dev = st ? st->device() : nullptr;
    if (!dev) return;
    dev->invalidate(nullptr, 1);
    st->shownArea = symShownArea(*st);
    st->shownAreaKnown = st->symbol != nullptr;
}
