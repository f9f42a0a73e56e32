/*
 * Builds a symbol definition from pins and default attributes that the symbol owns, and works out
 * the box it covers once placed.
 */
#include "editor/model/testing/testsymbol.h"

#include <strings.h>

namespace modeltest {

const char* testSymbol::viewValue(const char* viewName) const {
    for (const auto& [name, value] : views)
        if (viewName && strcasecmp(name.c_str(), viewName) == 0) return value.c_str();
    return nullptr;
}

testSymbol::~testSymbol() {
    for (int i = 0; i < pins.count(); ++i) delete pins.pinAt(i);
    defaults.deleteAll(0);
}

pindef* testSymbol::addPin(const char* name, int x, int y, int direction, const char* number) {
    auto* p = new pindef(name, 'n', number);
    p->moveTo(point{x, y});
    p->direction = direction;
    pins.add(p);
    return p;
}

attribute* testSymbol::addDefault(const char* name, const char* value) {
    // A negative id means the name is not predefined, and the attribute is then made by name.
    const int id = predefinedIdOf(name);
    attribute* a = id >= 0 ? attribute::attributeById(id, value) : attribute::attributeByName(name, value);
    a->flags |= ATTR_ELSEWHERE;
    defaults.append(a);
    return a;
}

void testSymbol::placedBox(box* out, point anchor, int mirror, int angle) const {
    if (!out) return;
    // Shifts the box so that the symbol's origin falls on the anchor: anchor (100, 100) and origin
    // (10, 5) with size 40 by 20 give (90, 95) to (130, 115).
    point a{anchor.x - originPoint.x, anchor.y - originPoint.y};
    point b{a.x + width, a.y + height};
    rotatePoint(&a, anchor, 0, 0, angle, mirror);
    rotatePoint(&b, anchor, 0, 0, angle, mirror);
    *out = box{a.x, a.y, b.x, b.y};
    // Turning or mirroring can swap the corners, so they are put in order again.
    out->normalize();
}

}  // namespace modeltest
