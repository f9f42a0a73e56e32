/*
 * Answers questions about a symbol's pins and default attributes through the accessors a derived
 * symbol supplies, draws its pins at a placement, and keeps hidden pins' nets as attributes in a
 * list. A missing pin array or attribute list reads as empty. Finding and setting a net build the
 * same key from the pin name, so one finds what the other stored.
 */
#include "editor/model/symdef.h"

#include <string>

#include "editor/draw/layers.h"
#include "editor/foundation/arrays.h"
#include "editor/model/attribute.h"
#include "editor/model/implicitpins.h"
#include "editor/model/pindef.h"

int symdef::pinCount() const {
    const pindefArray* pins = pinArray();
    return pins ? pins->count() : 0;
}

pindef* symdef::pinAt(int i) const {
    const pindefArray* pins = pinArray();
    return pins ? pins->pinAt(i) : nullptr;
}

// A null `out` also gives -1, and on -1 nothing is written.
int symdef::pinPosition(int i, point anchor, int mirror, int angle, point* out) const {
    const pindef* pin = pinAt(i);
    if (!pin || !out) return -1;
    pin->placedPoint(out, origin(), anchor, mirror, angle);
    return 0;
}

const char* symdef::defaultValue(int predefinedId) const {
    const attrList* list = defaultAttributes();
    return list ? list->getValueById(predefinedId) : nullptr;
}

void symdef::drawPlaced(drawenv* dev, point anchor, int mirror, int angle, int mode, int colourLayer) const {
    drawPlacedNumbered(dev, anchor, mirror, angle, mode, colourLayer, nullptr);
}

void symdef::drawPlacedNumbered(drawenv* dev, point anchor, int mirror, int angle, int mode, int colourLayer,
                                const constStringArray* pinNumbers) const {
    // With origin (10, 20) and anchor (110, 70) the offset is (100, 50).
    const point o = origin();
    const point offset{anchor.x - o.x, anchor.y - o.y};
    // A given colour layer wins even over selection; erasing without one uses the pin layer.
    const int layer = colourLayer ? colourLayer : mode == drawSelected ? LAYER_SELECTION : LAYER_PIN;
    for (int i = 0; i < pinCount(); ++i) {
        pindef* pin = pinAt(i);
        const char* number = pinNumbers ? pinNumbers->stringAt(i) : nullptr;
        if (mode == drawErase) pin->erase(dev, offset, o, angle, mirror, 0, layer, 0, number, nullptr);
        else pin->draw(dev, offset, o, angle, mirror, 0, layer, 0, number, nullptr);
    }
}

namespace {

// "ipin(<pin>)", the name of a hidden pin's net attribute.
std::string implicitPinKey(const char* pinName) { return std::string("ipin(") + (pinName ? pinName : "") + ")"; }

}  // namespace

attribute* findImplicitPin(const attrList& list, const char* pinName) {
    return list.findByName(implicitPinKey(pinName).c_str());
}

// Removing an absent net changes nothing; a null value is stored as empty text, which keeps the
// attribute.
void setImplicitPinIn(attrList& list, const char* pinName, const char* value, bool remove) {
    const std::string key = implicitPinKey(pinName);
    attribute* a = list.findByName(key.c_str());
    if (remove) {
        if (a) list.deleteOne(a);
    } else if (a) {
        a->setValue(value ? value : "");
    } else {
        // Only a new attribute gets the flag and layer here; an existing one just takes the value.
        a = attribute::attributeByName(key.c_str(), value ? value : "");
        a->flags |= ATTR_ELSEWHERE;
        a->valueLayer = 0;
        list.append(a);
    }
}
