// Annotations: placed symbols with drawing and text but no electrical meaning. Title blocks and
// borders (type letters 'k' and 'b') follow the TITLEBLOCK layer's switch; the page copies its
// PAGESIZE, PAGETITLE, PAGENO and PAGECOUNT values into them (page::addAnnotation and
// page::setAttributeValue).
#include <cstring>

#include "editor/draw/drawenv.h"
#include "editor/draw/layers.h"
#include "editor/model/attribute.h"
#include "editor/model/symitems.h"

int annotation::isShownNow() const {
    const int type = symbol ? symbol->typeLetter() : 0;
    if (type != 'k' && type != 'b') return 1;
    return theLayers().isVisible(LAYER_TITLEBLOCK);
}

int annotation::draw(drawenv* dev, int mode) { return isShownNow() ? basepart::draw(dev, mode) : 0; }

int annotation::erase(drawenv* dev, int mode) { return isShownNow() ? basepart::erase(dev, mode) : 0; }

int annotation::invalidate(drawenv* dev) {
    if (!dev) return 0;
    box b = placedBox;
    b.normalize();
    b.inflate(2);
    dev->invalidate(&b, 0);
    return 0;
}

int annotation::replaceSymbol(const char* name, symdef* definition, int keep) {
    if (!attributes) attributes = new attrList;
    if (keep) {
        // The attributes the old symbol gave go; the annotation's own stay.
        for (list2pNode* n = attributes->head; n;) {
            attribute* a = attributes->at(n);
            n = n->next;
            if (a->isSymbolOwned()) attributes->remove(a);
        }
    } else {
        attributes->dropAppended();
    }
    if (definition && definition->defaultAttributes()) {
        const attrList* defaults = definition->defaultAttributes();
        for (list2pNode* n = defaults->tail; n; n = n->prev) {
            attribute* d = defaults->at(n);
            if (!attributes->findMatch(d)) attributes->prependMarked(d);
        }
    }
    setSymbolName(name);
    attribute* partAttr = attributes->findById(ATTR_PART);
    if (!partAttr) {
        attributes->append(attribute::attributeById(ATTR_PART, name ? name : "", LAYER_ATTRIBUTES));
    } else {
        attribute* own = partAttr->cloneAttribute();
        own->flags &= ~ATTR_SYMBOL_OWNED;
        own->setValue(name ? name : "");
        const bool shared =
            partAttr->isSymbolOwned() || attributes->isShared(partAttr) || (partAttr->flags & ATTR_BORROWED);
        attributes->remove(partAttr);
        if (!shared) delete partAttr;
        attributes->append(own);
    }
    symbol = definition;
    recomputeBox();
    return 0;
}
