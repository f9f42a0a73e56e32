/*
 * Starts the drawing modes, puts new objects on the pointer and redoes the last drawing for
 * auto-repeat. The commands share the window's editing state: its action state tells the mouse
 * handling what comes next, and its first selection holds the object being placed. What a repeat
 * needs is kept in the state's command memory, as clones of the segments drawn last and the id of
 * the item placed last. Each repeat updates that memory, so the next one starts from the newest
 * copy.
 */
#include "editor/designview/draw/drawcommands.h"
#include "editor/commandframe/commandids.h"

#include <strings.h>

#include <cstring>
#include <memory>

#include "editor/designview/edit/editcommands.h"
#include "editor/document/schematic.h"
#include "editor/draw/zrect.h"
#include "editor/foundation/cfgcatalogue.h"
#include "editor/foundation/gui/msgboxes.h"
#include "editor/libraries/symlib.h"
#include "editor/model/editcommand.h"
#include "editor/model/conductors.h"
#include "editor/model/page.h"
#include "editor/model/schgraph.h"
#include "editor/model/schitem.h"
#include "editor/window/edstate.h"
#include "editor/window/schwnd.h"
#include "editor/window/showanew.h"
#include "platform/base/window.h"

namespace {

// Clears the selection bits before setting the new ones, so an older selection state cannot mix
// with it; the other flags are kept.
void setSelectionState(schitem* item, int s) {
    if (item) item->flags = (item->flags & ~static_cast<std::uint32_t>(ITEM_SELECTION)) | static_cast<std::uint32_t>(s);
}

// Items with a position reference of their own are placed by it, the others by their anchor.
point positionOf(schitem* item) { return item->positionRef() ? *item->positionRef() : item->anchor; }

}  // namespace

int placeNewObject(schState* st, schitem* item, int repeat) {
    setSelectionState(item, 1);
    st->first.add(item, 0);
    st->first.refPoint = positionOf(item);
    commandMemory& mem = memoryOf(st);
    // Recorded before the two ways part, so repeatPlaced can find the item whether it was put down
    // at once or floats first.
    mem.placedId = item->itemId;
    if (repeat && cfg_autoRpt.value) {
        // With lastPaste (100, 50) and offsets 10 and 20 the target is (110, 70). An object whose
        // reference point is (30, 40) is then moved by (80, 30), as placeSelectionBy takes a
        // distance and not a position.
        const point at{mem.lastPaste.x + cfg_autoRptX.value, mem.lastPaste.y + cfg_autoRptY.value};
        mem.lastPaste = at;
        placeSelectionBy(st, point{at.x - st->first.refPoint.x, at.y - st->first.refPoint.y});
        return 0;
    }
    st->actionState = 8;
    // The distance from the object's reference point to the pointer: with the pointer at (120, 80)
    // and the reference point at (100, 50) it is (20, 30).
    st->first.offset = point{st->x - st->first.refPoint.x, st->y - st->first.refPoint.y};
    st->first.computeBounds();
    // The new object floats at the pointer: the status line says what the next click does.
    showStatus(st, kPlacePrompt);
    return 0;
}

namespace {

// Auto-repeat of the wire or bus drawn last: each template moves one offset further and a copy of
// it goes on the page, all in one step.
int repeatSegments(schState* st) {
    commandMemory& mem = memoryOf(st);
    if (mem.wireTemplates.empty() || !st->pg) return 1;
    page* pg = st->pg;
    editCommand scope("Repeat", pg);
    scope.begin();
    const point by{cfg_autoRptX.value, cfg_autoRptY.value};
    int added = 0;
    for (auto& t : mem.wireTemplates) {
        auto* s = dynamic_cast<segment*>(t.get());
        if (!s) continue;
        // The template itself moves, not just the copy, so the repeats step onward: with an offset
        // of 10, a wire starting at x 100 is repeated at 110, then at 120.
        s->setStart(point{s->anchor.x + by.x, s->anchor.y + by.y});
        s->setEnd(point{s->endPoint.x + by.x, s->endPoint.y + by.y});
        schitem* copy = s->clone();
        // A clone needs an id of its own, given before it joins the page, or it would share the
        // template's.
        if (st->design) copy->setId(st->design->nextItemId(), false);
        setSelectionState(copy, 1);
        copy->addToPage(pg, 0);
        pg->stampItem(copy);
        scope.add(pg, copy);
        ++added;
    }
    // Nothing drawn: the step is abandoned and leaves no trace.
    if (!added) return 1;
    scope.commit();
    scope.end();
    st->first.clear();
    return 0;
}

// Auto-repeat of the shape or picture placed last: a copy one offset beyond it.
int repeatPlaced(schState* st) {
    commandMemory& mem = memoryOf(st);
    if (!st->pg || !mem.placedId) return 1;
    // Looked up by id and not by a kept pointer, as the item may have been deleted since; then
    // there is nothing to repeat and the result is 1.
    schitem* last = st->pg->findItem(mem.placedId);
    if (!last) return 1;
    page* pg = st->pg;
    editCommand scope("Repeat", pg);
    scope.begin();
    schitem* copy = last->clone();
    if (st->design) copy->setId(st->design->nextItemId(), false);
    copy->addToPage(pg, 0);
    copy->moveBy(point{cfg_autoRptX.value, cfg_autoRptY.value});
    pg->stampItem(copy);
    scope.add(pg, copy);
    scope.commit();
    scope.end();
    // The copy becomes the item placed last, so the next repeat lands one offset beyond it and not
    // on top of it.
    mem.placedId = copy->itemId;
    st->first.clear();
    st->first.add(copy, 0);
    return 0;
}

struct modeRow {
    unsigned command;
    int state;
    const char* prompt;
    bool shape;  // the repeat draws the last placed item again (else the last wire or bus)
};
// The table decides three things for each command: the action state, the prompt and which kind of
// repeat applies. A new mode needs only a row here, unless it must not repeat, which drawMode
// checks itself.
constexpr modeRow kModes[] = {
    {cmd::drawWire, 2, "Select point to start segment or <ESC> to abort", false},
    {cmd::drawBus, 6, "Select point to start segment or <ESC> to abort", false},
    {cmd::drawRewire, 4, "Select point on a segment or <ESC> to abort", false},
    {cmd::drawBox, 20, "Select point to start a box", true},
    {cmd::drawCircle, 22, "Select point to start a circle", true},
    {cmd::drawPolyline, 24, "Select point to start a polyline", true},
    {cmd::drawArc, 26, "Select point to start an arc", true},
    {cmd::drawTextBox, 30, "Select point to start a box", true},
};

}  // namespace

// Clones are kept because the page's own segments may be changed or deleted before the repeat.
// Null entries are skipped, and a call with count 0 empties the memory, after which repeatSegments
// returns 1.
void rememberDrawnSegments(schState* st, schitem* const* segments, int count, int bus) {
    if (!st) return;
    commandMemory& mem = memoryOf(st);
    mem.wireTemplates.clear();
    for (int i = 0; i < count; ++i) {
        if (segments[i]) mem.wireTemplates.emplace_back(segments[i]->clone());
    }
    mem.wireTemplatesAreBus = bus;
}

void rememberPlacedItem(schState* st, schitem* item) {
    if (st && item) memoryOf(st).placedId = item->itemId;
}

int drawMode(schState* st, unsigned command, int repeat) {
    if (!st || !st->pg) return 1;
    for (const modeRow& m : kModes) {
        if (m.command != command) continue;
        // Done only once the command is found, so an unknown id leaves a placement under way
        // untouched.
        st->dropPlacement();
        // Rewire does not repeat.
        if (repeat && cfg_autoRpt.value && command != cmd::drawRewire)
            return m.shape ? repeatPlaced(st) : repeatSegments(st);
        st->actionState = m.state;
        showStatus(st, m.prompt);
        return 0;
    }
    return 1;
}

int drawInsertPicture(schState* st, const std::string& file, int repeat) {
    if (!st || !st->pg) return 1;
    st->dropPlacement();
    // A repeat copies the picture placed last and does not look at `file`.
    if (repeat && cfg_autoRpt.value) return repeatPlaced(st);
    // The part from the last dot on decides the kind, in any letter case: "logo.old.BMP" gives
    // ".BMP" and loads as a bitmap. A name without a dot gives an empty extension, which matches
    // neither kind.
    const std::size_t dot = file.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : file.substr(dot);
    std::unique_ptr<gprim> picture;
    if (strcasecmp(ext.c_str(), ".bmp") == 0 || strcasecmp(ext.c_str(), ".dib") == 0)
        picture.reset(dibitmap::dibitmapFromFile(file, 34));
    else if (strcasecmp(ext.c_str(), ".wmf") == 0 || strcasecmp(ext.c_str(), ".emf") == 0)
        picture.reset(metafile::metafileFromFile(file, 34));
    // Neither kind, or a picture that did not load (the picture said why): nothing to place.
    if (!picture || !static_cast<imagePicture*>(picture.get())->isCreated()) return 1;
    auto* item = new schGraph(picture.get());
    if (st->design) item->setId(st->design->nextItemId(), false);
    memoryOf(st).lastPaste = point{};
    setSelectionState(item, 1);
    st->first.add(item, 0);
    st->first.refPoint = positionOf(item);
    memoryOf(st).placedId = item->itemId;
    point mouse{st->x, st->y};
    // The pointer is snapped first, so the offset is measured from the snapped point and not from
    // the raw mouse position.
    if (st->window) st->window->snapPoint(&mouse, nullptr);
    st->first.offset = point{mouse.x - st->first.refPoint.x, mouse.y - st->first.refPoint.y};
    st->actionState = 8;
    return 0;
}

int drawRedraw(schState* st) {
    if (!st || !st->window || !st->window->view) return 1;
    showAnew(st->window->view);
    return 0;
}
