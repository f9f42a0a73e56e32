// A copper's connections copied from another copper's junctions, new segments drawn for a copper,
// and a copper meeting a hierarchical block (pins made where its segment ends touch the box).
#include "editor/model/conductors.h"
#include "editor/model/junction.h"
#include "editor/model/page.h"
#include "editor/model/symitems.h"

schitem* copper::versionForStep(schitem* item, page* pg) {
    if (!pg || !item || item->stamp < 1 || item->stamp >= pg->currentStamp) return item;
    return item->makeNewVersion(pg);
}

int copper::ownsJunction(const junction* j) const {
    for (list2pNode* n = junctionList.head; n; n = n->next)
        if (n->data == j) return 1;
    return 0;
}

junction* copper::connectLike(page* pg, const junction* source, schitem* other) {
    if (!source || !other || hasJunctionWith(other, source->anchor)) return nullptr;
    // Without a version for the step the connection still goes to the item as it is.
    if (schitem* current = versionForStep(other, pg)) other = current;
    auto* copy = new junction;
    if (copy->copyJunction(pg, *source)) {
        delete copy;
        return nullptr;
    }
    // The side that named the third copper (the item across from `other`) now names this one.
    if (schitem* third = source->getConnectionsOf(other)) copy->replaceSideItem(third, this, 0);
    addJunction(copy);
    other->addJunction(copy);
    copy->matchSignals(this);
    copy->addToPage(pg, 0);
    return copy;
}

segment* copper::createSegment(const lineSeg* line, page* pg, list2p* made) {
    if (!line) return nullptr;
    const point from{line->x1, line->y1};
    segment* s = newSegment(&from);
    s->endPoint = point{line->x2, line->y2};
    if (pg) {
        s->itemId = pg->nextItemId();
        pg->addTouched(s);
    }
    if (made) made->append(s);
    s->invalidate(pageDamage(pg));
    return s;
}

copper* copper::attachToBlock(block** b, page* pg) {
    if (!b || !*b) return nullptr;
    box area;
    (*b)->bounds(&area);
    area.normalize();
    bool meets = false;
    for (list2pNode* n = segments.head; n; n = n->next) {
        auto* s = static_cast<segment*>(n->data);
        if (s->flags & ITEM_TRANSIENT) continue;
        const bool startOn = area.onOutline(s->anchor) != 0;
        if (!startOn && !area.onOutline(s->endPoint)) {
            box own{s->anchor.x, s->anchor.y, s->endPoint.x, s->endPoint.y};
            own.normalize();
            if (own.intersect(area)) meets = true;
            continue;
        }
        meets = true;
        const point at = startOn ? s->anchor : s->endPoint;
        if ((*b)->hasPinAt(at)) continue;
        schitem* current = versionForStep(*b, pg);
        if (!current) return nullptr;
        *b = static_cast<block*>(current);
        copper* self = currentVersionOn(pg);
        if (!self) return nullptr;
        if (self != this) return self->attachToBlock(b, pg);
        (*b)->addPinAt(at);
    }
    return meets ? this : nullptr;
}
