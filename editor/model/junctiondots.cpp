// The junction dot on the screen, and the copies of a junction that a split bus gives its new half.
#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/model/junction.h"
#include "editor/model/page.h"

namespace {
// The dot shows when more than two connection ends meet and the JUNCTION layer is visible.
bool dotShows(drawenv* dev, const junction& j) { return !j.dotHidden && dev && theLayers().isVisible(LAYER_JUNCTION); }
}  // namespace

int junction::draw(drawenv* dev, int) {
    if (!dotShows(dev, *this)) return 0;
    drawenv* d = dev;
    const COLORREF colour = theLayers().layer(LAYER_JUNCTION).info.LineColor;
    const int oldOp = d->setRasterOp(ROP_COPY);
    const COLORREF oldPen = d->setPenColor(colour);
    point at = anchor;
    d->fillCircle(&at, 2, &colour);
    d->setPenColor(oldPen);
    d->setRasterOp(oldOp);
    return 0;
}

int junction::erase(drawenv* dev, int) {
    if (!dotShows(dev, *this)) return 0;
    point at = anchor;
    dev->eraseFilledCircle(&at, 2);
    return 0;
}

void junction::invalidateArea(drawenv* dev) {
    if (!dev || !theLayers().isVisible(LAYER_JUNCTION)) return;
    box b;
    bounds(&b);
    if (b.x1 == 0 && b.y1 == 0 && b.x2 == 0 && b.y2 == 0) return;
    dev->invalidate(&b, 0);
}

int junction::duplicateFor(page* pg, schitem* newItem) {
    if (!newItem) return 1;
    for (int s = 0; s < 2; ++s) {
        schitem* item = side[s].item;
        const schitem* opposite = side[1 - s].item;
        if (!item || !opposite) continue;
        // Already joined to the new item here: nothing to copy.
        bool joined = false;
        if (const jnlist* list = item->junctionsConst()) {
            for (list2pNode* n = list->head; n && !joined; n = n->next) {
                const auto* j = static_cast<const junction*>(n->data);
                const schitem* across = j->getConnectionsOf(item);
                joined = j->anchor.equals(anchor) && across && across->itemId == newItem->itemId;
            }
        }
        if (joined) continue;
        if (pg && item->stamp > 0 && item->stamp < pg->currentStamp) {
            if (schitem* current = item->makeNewVersion(pg)) item = current;
        }
        auto* copy = new junction;
        if (copy->copyJunction(pg, *this)) {
            delete copy;
            return 1;
        }
        // The copy keeps this side's item and gives the new item the side of the item it stands
        // for (the other half of the split).
        copy->side[s].item = item;
        copy->side[1 - s].item = newItem;
        newItem->addJunction(copy);
        item->addJunction(copy);
        copy->matchSignals(newItem);
        if (pg) copy->addToPage(pg, 0);
        else copy->updateDot();
    }
    return 0;
}
