// Parts: the colours of implemented and stimulated parts and the stimulus a part carries.
#include <cstdio>
#include <strings.h>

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

int part::draw(int) {
    drawClipped(nullptr, colourLayer());
    drawPinNumbers();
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

void part::drawPinNumbers() {
    const int obsolete = resultsAreObsolete();
    for (int i = 0; i < pinCount; ++i) pins[i].drawAttributes(obsolete);
}

int part::showSelected(int selected) {
    // Deselecting outside box-highlight mode gives a stimulated part the STIMULUS colours and an
    // implemented one the implementation colours.
    if (!selected && symbol && !boxHighlightMode()) {
        const int layer = attributes && attributes->findById(ATTR_STIMULUS) ? LAYER_STIMULUS
                          : isImplementedBy("MORIK")                        ? LAYER_MORIK
                                                                             : 0;
        if (layer) {
            drawSymbolAt(anchor, symdef::drawNormal, layer);
            return 0;
        }
    }
    return epart::showSelected(selected);
}

int part::stimulusInfo(char* buf, int size, int* width, char* typeBuf, int typeSize) {
    if (buf && size > 0) buf[0] = 0;
    if (typeBuf && typeSize > 0) typeBuf[0] = 0;
    if (width) *width = 0;
    const attribute* stimulus = attributes ? attributes->findById(ATTR_STIMULUS) : nullptr;
    if (!stimulus) return 0;
    if (buf && size > 0) std::snprintf(buf, static_cast<size_t>(size), "%s", stimulus->value);
    const attribute* type = attributes->findByName("STIMTYPE");
    if (typeBuf && typeSize > 0) std::snprintf(typeBuf, static_cast<size_t>(typeSize), "%s", type ? type->value : "ANALOG");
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
        if (!otherInstanceAttributes) otherInstanceAttributes = new attrList;
        otherInstanceAttributes->append(a);
        return 0;
    }
    if (!attributes) attributes = new attrList;
    if (!savedAttributes) savedAttributes = new attrList;
    attribute* overridden = a->isPredefined() ? attributes->findById(a->id) : nullptr;
    if (!overridden) overridden = attributes->findByName(a->name());
    if (overridden && overridden != a) {
        a->copyPlacement(overridden);
        a->flags |= ATTR_CHANGEABLE | ATTR_DELETABLE;
        attributes->remove(overridden);
        if (overridden->isInstanceAttribute()) static_cast<targetAttr*>(overridden)->giveUp();
        else savedAttributes->list2p::prepend(overridden);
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
    if (otherInstanceAttributes) otherInstanceAttributes->releaseAll();
    epart::removeTargetAttributes();
    // The part's own PKGREF and GATE are back: REFDES and the pin numbers follow them.
    deriveRefdes(0);
    assignPinNumbers(0);
    return 0;
}

int part::keepTargetAttributes() {
    if (otherInstanceAttributes) {
        otherInstanceAttributes->releaseAll();
        delete otherInstanceAttributes;
        otherInstanceAttributes = nullptr;
    }
    return epart::keepTargetAttributes();
}
