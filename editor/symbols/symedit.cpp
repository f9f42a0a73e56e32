#include "editor/symbols/symedit.h"

#include <algorithm>
#include <cstdlib>

#include "editor/draw/drawenv.h"
#include "editor/libraries/symlib.h"
#include "editor/symbols/symanchor.h"
#include "editor/symbols/symstate.h"
#include "editor/symbols/symviewcmds.h"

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
