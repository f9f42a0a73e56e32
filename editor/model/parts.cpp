// Parts: the colours of implemented and stimulated parts and the stimulus a part carries.
#include <cstdio>
#include <strings.h>

#include <algorithm>
#include <vector>

#include "editor/draw/layers.h"
#include "editor/foundation/arrays.h"
#include "editor/foundation/nameutil.h"
#include "editor/model/page.h"
#include "editor/model/attribute.h"
#include "editor/model/pindef.h"
#include "editor/model/symitems.h"

int part::isImplementedBy(const char* name) {
    if (hasViews()) {
        // The view the implementation tool names, when the design has one and the symbol has it;
        // else DEFAULT. Its file is an implementation when it has the program's implementation
        // extension.
        const char* file = nullptr;
        char tool[256] = {};
        if (onPage) onPage->translatorValue("KELBOR", tool, sizeof tool);
        if (tool[0]) file = symbol->viewValue(tool);
        if (!file) file = symbol->viewValue("DEFAULT");
        return file && extensionMatchesSetting(file) ? 1 : 0;
    }
    const char* impl = attributes ? attributes->getValueById(ATTR_IMPL) : nullptr;
    return impl && name && strcasecmp(impl, name) == 0 ? 1 : 0;
}

int part::colourLayer() {
    if (isImplementedBy("MORIK")) return LAYER_MORIK;
    if (attributes && attributes->findById(ATTR_STIMULUS)) return LAYER_STIMULUS;
    return 0;
}

int part::draw(drawenv* dev, int) {
    drawClipped(dev, nullptr, colourLayer());
    drawPinNumbers(dev);
    return 0;
}

int part::pinNumberTexts(constStringArray* out) {
    // The package gives the pins their numbers. A record keeps its number when the package goes
    // until numbering runs again, and the netlist names the pin by it meanwhile: such a number
    // is shown too, so that what is erased is what was drawn.
    if (!out || !pins) return 0;
    bool numbered = packageData != nullptr;
    for (int i = 0; i < pinCount && !numbered; ++i) numbered = pins[i].pinNumber != nullptr;
    if (!numbered) return 0;
    for (int i = 0; i < pinCount; ++i) out->appendString(pins[i].pinNumber);
    return 1;
}

void part::drawPinNumbers(drawenv* dev) {
    const int obsolete = resultsAreObsolete();
    for (int i = 0; i < pinCount; ++i) pins[i].drawAttributes(dev, obsolete);
}

int part::showSelected(drawenv* dev, int selected) {
    // Deselecting outside box-highlight mode gives a stimulated part the STIMULUS colours and an
    // implemented one the implementation colours.
    if (!selected && symbol && !boxHighlightMode(dev)) {
        const int layer = attributes && attributes->findById(ATTR_STIMULUS) ? LAYER_STIMULUS
                          : isImplementedBy("MORIK")                        ? LAYER_MORIK
                                                                            : 0;
        if (layer) {
            drawSymbolAt(dev, anchor, symdef::drawNormal, layer);
            return 0;
        }
    }
    return epart::showSelected(dev, selected);
}

int part::stimulusInfo(char* buf, int size, int* width, char* typeBuf, int typeSize) {
    if (buf && size > 0) buf[0] = 0;
    if (typeBuf && typeSize > 0) typeBuf[0] = 0;
    if (width) *width = 0;
    const attribute* stimulus = attributes ? attributes->findById(ATTR_STIMULUS) : nullptr;
    if (!stimulus) return 0;
    if (buf && size > 0) std::snprintf(buf, static_cast<size_t>(size), "%s", stimulus->value);
    const attribute* type = attributes->findByName("STIMTYPE");
    if (typeBuf && typeSize > 0)
        std::snprintf(typeBuf, static_cast<size_t>(typeSize), "%s", type ? type->value : "ANALOG");
    if (width) {
        for (int i = 0; i < pinCount; ++i) {
            if (pins[i].pin && !pins[i].pin->hidden) {
                *width = getPinMultiplicity(i);
                break;
            }
        }
    }
    return 1;
}

int part::displaceAttribute(attribute* a) {
    if (!a) return 0;
    if (a->isInstanceAttribute() && static_cast<targetAttr*>(a)->hasDeeperLevel()) {
        attrList* others = otherInstanceAttributes();
        if (!others) setOtherInstanceAttributes(others = new attrList);
        others->append(a);
        return 0;
    }
    if (!attributes) attributes = new attrList;
    attrList* saved = savedAttributes();
    if (!saved) setSavedAttributes(saved = new attrList);
    attribute* overridden = a->isPredefined() ? attributes->findById(a->id) : nullptr;
    if (!overridden) overridden = attributes->findByName(a->name());
    if (overridden && overridden != a) {
        a->copyPlacement(overridden);
        a->flags |= ATTR_CHANGEABLE | ATTR_DELETABLE;
        attributes->remove(overridden);
        if (overridden->isInstanceAttribute()) static_cast<targetAttr*>(overridden)->giveUp();
        else saved->list2p::prepend(overridden);
    }
    attributes->list2p::prepend(a);
    if (!attributes->mark) attributes->mark = a;
    if (a->isPredefined()) {
        if (a->id == ATTR_PKGREF || a->id == ATTR_GATE) deriveRefdes(0);
        if (a->id == ATTR_GATE || a->id == ATTR_PKGTYPE || a->id == ATTR_COMPONENT || a->id == ATTR_SWAP)
            assignPinNumbers(0);
    }
    return 0;
}

int part::removeTargetAttributes() {
    if (attrList* others = otherInstanceAttributes()) others->releaseAll();
    epart::removeTargetAttributes();
    // The part's own PKGREF and GATE are back: REFDES and the pin numbers follow them.
    deriveRefdes(0);
    assignPinNumbers(0);
    return 0;
}

// --- the page's lists of the part's instance attributes -------------------------------------------

namespace {

// The part's instance attributes, each once: those it shows and those it keeps for instances
// below it.
std::vector<targetAttr*> instanceAttributesOf(const part& p) {
    std::vector<targetAttr*> out;
    for (const attrList* list :
         {static_cast<const attrList*>(p.attributes), static_cast<const attrList*>(p.otherInstanceAttributes())}) {
        if (!list) continue;
        for (list2pNode* n = list->head; n; n = n->next) {
            attribute* a = list->at(n);
            if (!a->isInstanceAttribute()) continue;
            auto* t = static_cast<targetAttr*>(a);
            if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
        }
    }
    return out;
}

bool holds(const schitem* item, const targetAttr* t) {
    const auto* p = dynamic_cast<const part*>(item);
    if (!p) return false;
    return (p->attributes && p->attributes->contains(t)) ||
           (p->otherInstanceAttributes() && p->otherInstanceAttributes()->contains(t));
}

// Another version of any part of the page (current, in the history or touched in the step) still
// shows or keeps the attribute.
bool heldByAnotherPart(page& pg, const part* self, const targetAttr* t) {
    for (list2pNode* n = pg.parts.head; n; n = n->next)
        if (n->data != self && holds(static_cast<schitem*>(n->data), t)) return true;
    for (list2pNode* n = pg.touched.head; n; n = n->next)
        if (n->data != self && holds(static_cast<schitem*>(n->data), t)) return true;
    return false;
}

void unlinkAll(attrList* list, attribute* a) {
    if (!list) return;
    while (list->remove(a) == 0) {}
}

}  // namespace

void part::parkInstanceAttributes(page* pg) {
    if (!pg) return;
    if (!pg->retiredInstanceAttributes) pg->retiredInstanceAttributes = new attrList;
    for (targetAttr* t : instanceAttributesOf(*this)) {
        if (t->flags & ATTR_ELSEWHERE) {
            // The design's: it stays in the design's list, silent while the part is away.
            if (pg->addRetired(t) == 0) t->removed = 1;
        } else {
            unlinkAll(pg->heldInstanceAttributes, t);
            pg->addRetired(t);
        }
    }
}

void part::returnInstanceAttributes(page* pg) {
    if (!pg) return;
    for (targetAttr* t : instanceAttributesOf(*this)) {
        pg->removeRetired(t);
        if (t->flags & ATTR_ELSEWHERE) {
            t->removed = 0;
        } else {
            if (!pg->heldInstanceAttributes) pg->heldInstanceAttributes = new attrList;
            if (!pg->heldInstanceAttributes->contains(t)) pg->heldInstanceAttributes->append(t);
        }
    }
}

int part::parkJunctions(page* pg, int flag) {
    parkInstanceAttributes(pg);
    return epart::parkJunctions(pg, flag);
}

int part::addJunctionsToPage(page* pg) {
    returnInstanceAttributes(pg);
    return epart::addJunctionsToPage(pg);
}

int part::dropInstanceAttributes(page* pg) {
    const std::vector<targetAttr*> instances = instanceAttributesOf(*this);
    for (targetAttr* t : instances) {
        unlinkAll(attributes, t);
        unlinkAll(otherInstanceAttributes(), t);
    }
    if (!pg) return 0;
    for (targetAttr* t : instances) {
        if (heldByAnotherPart(*pg, this, t)) continue;
        attrList* retired = pg->retiredInstanceAttributes;
        const bool wasRetired = retired && retired->contains(t);
        unlinkAll(retired, t);
        if (t->flags & ATTR_ELSEWHERE) {
            // No version is left to bring it back: the part's value is gone for good.
            if (t->removed) {
                t->removed = 0;
                t->superseded = 1;
            }
            continue;
        }
        if ((pg->heldInstanceAttributes && pg->heldInstanceAttributes->contains(t)) ||
            (pg->definedInstanceAttributes && pg->definedInstanceAttributes->contains(t)))
            continue;
        if (wasRetired) {
            delete t;
        } else {
            // Nothing of the page lists it: the held list takes it rather than losing it.
            t->giveUp();
            if (!pg->heldInstanceAttributes) pg->heldInstanceAttributes = new attrList;
            pg->heldInstanceAttributes->append(t);
        }
    }
    return 0;
}

int part::keepTargetAttributes() {
    if (attrList* others = otherInstanceAttributes()) {
        setOtherInstanceAttributes(nullptr);
        others->releaseAll();
        delete others;
    }
    return epart::keepTargetAttributes();
}
